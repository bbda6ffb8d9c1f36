/*
 * Decides by path whether a file or folder belongs to the program folder, and creates or restricts
 * it accordingly.
 */
#include "PrivateFiles.h"

#include "Folders.h"

#include <QDir>
#include <QFileInfo>

namespace PrivateFiles {

bool inProgramFolder(const QString& path)
{
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = Folders::programDir();
    // The added slash keeps out siblings: with folder /a/prog, /a/prog2/x does not match.
    return file == folder || file.startsWith(folder + QLatin1Char('/'));
}

bool makeOwnerOnlyPath(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir())
        return true;
#ifdef Q_OS_WIN
    return QDir().mkpath(path);
#else
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != path && !makeOwnerOnlyPath(parent))
        return false;
    // mkdir also fails when the folder has appeared since the check above, which still counts as
    // success.
    return QDir().mkdir(path, ownerOnlyFolder) || QFileInfo(path).isDir();
#endif
}

bool makePath(const QString& folder)
{
    return inProgramFolder(folder) ? makeOwnerOnlyPath(folder) : QDir().mkpath(folder);
}

bool restrictNewFile(QFileDevice& file, const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(path);
    return true;
#else
    return !inProgramFolder(path) || file.setPermissions(ownerOnly);
#endif
}

} // namespace PrivateFiles
