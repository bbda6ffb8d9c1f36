#pragma once

#include "HelpService.h"

#include <QList>

// A help viewer that records the topics it was asked to open. With `available` false it behaves as
// a machine without a viewer: showTopic fails.
class RecordingHelp : public HelpService
{
public:
    struct Call
    {
        QString path;
        int contextId;
    };

    QList<Call> calls;
    bool available = true;

protected:
    bool open(const QString& path, int contextId) override;
};
