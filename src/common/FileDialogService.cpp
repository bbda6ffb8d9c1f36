/*
 * Passes file dialog requests to the one registered service, whose pointer is shared through
 * current(). The service is not owned here; its destructor withdraws it. When no dialog can be
 * shown, ask logs the request and returns an answer that is not accepted.
 */
#include "FileDialogService.h"

#include "Diagnostics.h"
#include "MessageSink.h"

namespace {

FileDialogService*& current()
{
    static FileDialogService* service = nullptr;
    return service;
}

} // namespace

FileDialogService::~FileDialogService()
{
    // A service that has already been replaced must not unregister its successor.
    if (current() == this)
        current() = nullptr;
}

FileDialogService* FileDialogService::instance()
{
    return current();
}

void FileDialogService::setInstance(FileDialogService* service)
{
    current() = service;
}

FileDialogService::Answer FileDialogService::ask(const Request& request, const MessageSink& caller)
{
    FileDialogService* service = current();
    if (!service || caller.silent()) {
        Diagnostics::write(QStringLiteral("File dialog not shown (") +
                           (request.kind == Save ? QStringLiteral("Save") : QStringLiteral("Open")) +
                           QStringLiteral("): ") + request.title);
        return Answer{};
    }
    return service->show(request);
}

QList<FileDialogService::Filter> FileDialogService::parseFilter(const QString& filter)
{
    QList<Filter> filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "A|*.a|B" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(Filter{parts[i], parts[i + 1]});
    return filters;
}
