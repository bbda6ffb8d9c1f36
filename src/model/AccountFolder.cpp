#include "AccountFolder.h"

#include "AtomicFile.h"
#include "EngineName.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "modCommon.h"

#include <QDir>
#include <QFileInfo>

namespace AccountFolder {

QString nameProblem(const QString& sName)
{
    QString reason;
    if (!EngineName::isSafe(sName, &reason))
        return reason;
    if (modCommon::RemoveInvalidFileChars(sName) != sName)
        return QStringLiteral("it holds a character that file names cannot hold (\\ / : * ? < > | \")");
    if (sName.front().isSpace() || sName.back().isSpace())
        return QStringLiteral("it begins or ends with a blank");
    if (sName.front() == QLatin1Char('.'))
        return QStringLiteral("it begins with a dot");
    return QString();
}

QString path(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    auto refuse = [sProblem](const char* what, const QString& name, const QString& why) {
        if (sProblem)
            *sProblem =
                QLatin1String(what) + QStringLiteral(" \"") + name + QStringLiteral("\" cannot name a folder: ") + why;
        return QString();
    };
    QString why = nameProblem(sEngine);
    if (!why.isEmpty())
        return refuse("The engine name", sEngine, why);
    why = nameProblem(sAccount);
    if (!why.isEmpty())
        return refuse("The account name", sAccount, why);
    return Folders::programPath(QStringLiteral("Accounts/") + sEngine + QLatin1Char('/') + sAccount);
}

QString filePath(const QString& sEngine, const QString& sAccount, const QString& sFileName, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + sFileName;
}

bool create(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir() || PrivateFiles::makePath(folder))
        return true;
    if (sProblem)
        *sProblem =
            QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) + QStringLiteral(" cannot be created");
    return false;
}

bool move(const QString& sEngine, const QString& sFrom, const QString& sTo, QString* sProblem)
{
    const QString from = path(sEngine, sFrom, sProblem);
    const QString to = from.isEmpty() ? QString() : path(sEngine, sTo, sProblem);
    if (to.isEmpty())
        return false;
    if (QFileInfo::exists(to)) {
        if (sProblem)
            *sProblem =
                QStringLiteral("The folder ") + QDir::toNativeSeparators(to) + QStringLiteral(" exists already");
        return false;
    }
    if (!QFileInfo(from).isDir())
        return true;
    AtomicFile::settleAll(); // a file saved in the background is in place before its folder moves
    if (QDir().rename(from, to))
        return true;
    if (sProblem)
        *sProblem = QStringLiteral("The folder ") + QDir::toNativeSeparators(from) +
                    QStringLiteral(" cannot be renamed to ") + QDir::toNativeSeparators(to);
    return false;
}

} // namespace AccountFolder
