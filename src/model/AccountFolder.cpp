#include "AccountFolder.h"

#include "Folders.h"
#include "modCommon.h"

#include <QDir>

namespace AccountFolder {

QString path(const QString& sEngineName, const QString& sAccountName)
{
    const QString engine = modCommon::RemoveInvalidFileChars(sEngineName);
    const QString account = modCommon::RemoveInvalidFileChars(sAccountName);
    if (engine.isEmpty() || account.isEmpty())
        return QString();
    return Folders::programPath(QStringLiteral("Accounts/") + engine + QLatin1Char('/') + account);
}

QString create(const QString& sEngineName, const QString& sAccountName)
{
    const QString folder = path(sEngineName, sAccountName);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

} // namespace AccountFolder
