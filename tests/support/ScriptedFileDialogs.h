#pragma once

#include "FileDialogService.h"

#include <QList>
#include <QQueue>

// File dialogs answered from a queue; every dialog is recorded. With no answer queued, the dialog
// is cancelled.
class ScriptedFileDialogs : public FileDialogService
{
public:
    QList<Request> requests;
    QQueue<Answer> answers;

    // Queues the choice of a path (and of a filter, 1-based).
    void choose(const QString& path, int filterIndex = 1) { answers.enqueue(Answer{true, path, filterIndex}); }

    Answer show(const Request& request) override;
};
