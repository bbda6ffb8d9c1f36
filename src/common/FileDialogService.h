#pragma once

#include <QList>
#include <QString>
#include <QtGui/qwindowdefs.h>

class MessageSink;

// The Open and Save dialogs. Every file dialog of the program goes through FileDialogService: the
// desktop shows QFileDialog (WidgetFileDialogService), tests script the chosen path, and without a
// service every dialog counts as cancelled. A caller whose message sink is silent (an object working
// for a hidden scheduled run) gets no dialog either.
class FileDialogService
{
public:
    enum Kind : int {
        Open = 0,
        Save = 1,
    };

    struct Filter
    {
        QString description; // "Text files (*.txt)"
        QString patterns;    // "*.txt", several joined by ";"
    };

    struct Request
    {
        Kind kind = Open;
        QString title;    // "" for the dialog's own title
        QString folder;   // the folder the dialog opens in
        QString fileName; // the file name it proposes
        QList<Filter> filters;
        int filterIndex = 1;   // 1-based
        QString defaultSuffix; // "txt"
        bool fileMustExist = false;
        bool confirmOverwrite = false;
        WId owner = 0;
    };

    struct Answer
    {
        bool accepted = false;
        QString path;
        int filterIndex = 1; // the filter the user left selected, 1-based
    };

    virtual ~FileDialogService();

    virtual Answer show(const Request& request) = 0;

    // The service in use; without one, every dialog is cancelled.
    static FileDialogService* instance();
    static void setInstance(FileDialogService* service);

    // Shows the dialog through the service in use for a caller that asks through the sink caller;
    // cancelled without a service or for a silent caller.
    static Answer ask(const Request& request, const MessageSink& caller);

    // Filters from their "description|pattern|description|pattern" form; a description without
    // its pattern is dropped.
    static QList<Filter> parseFilter(const QString& filter);
};
