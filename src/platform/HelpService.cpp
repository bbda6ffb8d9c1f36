/*
 * Shows help through one replaceable service: showTopic() hands the stored path to the virtual
 * open(), and instance() picks the service that was set or else a built-in desktop one. The
 * pointer set is borrowed, never deleted here.
 */
#include "HelpService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

HelpService*& current()
{
    static HelpService* service = nullptr;
    return service;
}

QString& file()
{
    static QString path;
    return path;
}

} // namespace

HelpService::~HelpService()
{
    // A service destroyed while it is current unregisters itself, so instance() falls back to the
    // desktop's instead of a dangling pointer.
    if (current() == this)
        current() = nullptr;
}

QString HelpService::helpFile()
{
    return file();
}

void HelpService::setHelpFile(const QString& path)
{
    file() = path;
}

QString HelpService::notAvailableMessage(const QString& path)
{
    return QStringLiteral("Help is not available on this computer: no help viewer can show the help file '") + path +
           QStringLiteral("'.");
}

bool HelpService::showTopic(int contextId)
{
    const QString path = helpFile();
    return !path.isEmpty() && open(path, contextId);
}

HelpService& HelpService::instance()
{
    static DesktopHelpService desktop;
    return current() ? *current() : desktop;
}

void HelpService::setInstance(HelpService* service)
{
    current() = service;
}

bool DesktopHelpService::open(const QString& path, int contextId)
{
    if (!QFileInfo(path).isFile())
        return false;
#ifdef Q_OS_WIN
    QStringList arguments;
    // Context 12 gives "-mapid 12" before the path; 0 gives the path alone.
    if (contextId != 0)
        arguments << QStringLiteral("-mapid") << QString::number(contextId);
    arguments << path;
    return QProcess::startDetached(QStringLiteral("hh.exe"), arguments);
#else
    Q_UNUSED(contextId);
    // The first viewer found decides the result: if it fails to start, the next is not tried.
    for (const char* viewer : {"kchmviewer", "xchm"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(viewer));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {path});
    }
    return false;
#endif
}
