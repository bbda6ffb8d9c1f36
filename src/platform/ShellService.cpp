/*
 * Decides whether a target may be handed to the desktop and, if so, opens it. execute asks
 * isAllowed first and calls the virtual open for an accepted target; open itself refuses nothing.
 * The set of written files and the pointer to the installed service are function-local statics,
 * shared by the whole process and used without a lock.
 */
#include "ShellService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

ShellService*& current()
{
    static ShellService* service = nullptr;
    return service;
}

QSet<QString>& writtenFiles()
{
    static QSet<QString> files;
    return files;
}

// canonicalFilePath gives an empty string for a file that does not exist, so the cleaned absolute
// path stands in. noteWrittenFile and isAllowed both build their key here, so that two spellings
// of one file, such as out/../a.txt and a.txt, meet in the set.
QString canonicalFile(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A mailto address with recipients and no header fields but subject, cc, bcc and body (a mail
// program may take others, "attach" among them, as orders).
bool isMailAddress(const QUrl& url)
{
    if (url.path().isEmpty())
        return false;
    // Without a query the list is empty and all_of answers true, so recipients alone are enough.
    const QList<std::pair<QString, QString>> fields = QUrlQuery(url).queryItems();
    return std::all_of(fields.cbegin(), fields.cend(), [](const std::pair<QString, QString>& field) {
        for (const char* allowed : {"subject", "cc", "bcc", "body"}) {
            if (field.first.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
}

bool isWebAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return isMailAddress(url);
    return ShellService::isHttpAddress(target);
}

} // namespace

bool ShellService::isHttpAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

ShellService::~ShellService()
{
    // A service that was already replaced leaves its successor installed when it is destroyed.
    if (current() == this)
        current() = nullptr;
}

bool ShellService::execute(const QString& target, int showCode)
{
    if (!isAllowed(target))
        return false;
    return open(target, showCode);
}

bool ShellService::isAllowed(const QString& target)
{
    if (target.trimmed().isEmpty())
        return false;
    if (isWebAddress(target.trimmed()))
        return true;
    QString path = target;
    const QUrl url(target);
    if (url.isLocalFile())
        path = url.toLocalFile();
    const QFileInfo info(path);
    return info.isFile() && writtenFiles().contains(canonicalFile(path));
}

void ShellService::noteWrittenFile(const QString& path)
{
    writtenFiles().insert(canonicalFile(path));
}

ShellService& ShellService::instance()
{
    static DesktopShellService desktop;
    return current() ? *current() : desktop;
}

void ShellService::setInstance(ShellService* service)
{
    // The pointer is stored without taking ownership: the caller keeps the service alive while it
    // is installed.
    current() = service;
}

bool DesktopShellService::open(const QString& target, int)
{
    const QString t = target.trimmed();
    if (isWebAddress(t))
        return QDesktopServices::openUrl(QUrl(t, QUrl::StrictMode));
    QString path = t;
    const QUrl url(t);
    if (url.isLocalFile())
        path = url.toLocalFile();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
