#pragma once

#include "FileDialogService.h"

// The Open and Save dialogs on the desktop (QFileDialog).
class WidgetFileDialogService : public FileDialogService
{
public:
    Answer show(const Request& request) override;

    // The dialog's name filters ("Text files (*.txt)") from the request's filters.
    static QStringList nameFilters(const QList<Filter>& filters);
};
