/*
 * Runs a file request as a modal QFileDialog and turns its outcome into an Answer. The list from
 * nameFilters serves twice in show: to preselect a filter and to translate the chosen one back to
 * its number, so it must keep the order of the request's filters.
 */
#include "WidgetFileDialogService.h"

#include <QFileDialog>

QStringList WidgetFileDialogService::nameFilters(const QList<Filter>& filters)
{
    QStringList names;
    for (const Filter& f : filters) {
        QString patterns = f.patterns;
        // "*.txt;*.log" becomes "*.txt *.log", the form in which Qt separates patterns.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already shows its patterns is taken as it is.
        if (f.description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            names.append(f.description);
        else
            names.append(f.description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return names;
}

FileDialogService::Answer WidgetFileDialogService::show(const Request& request)
{
    QFileDialog dialog(request.owner ? QWidget::find(request.owner) : nullptr, request.title, request.folder);
    dialog.setAcceptMode(request.kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == Open && request.fileMustExist ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    const QStringList filters = nameFilters(request.filters);
    dialog.setNameFilters(filters);
    // Filter numbers count from 1; a number outside the list leaves the dialog's own initial
    // choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    Answer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = dialog.selectedFiles().constFirst();
    // indexOf gives -1 for a filter not in the list, which becomes 0 here, and the requested
    // number is then kept.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1)
        answer.filterIndex = request.filterIndex;
    return answer;
}
