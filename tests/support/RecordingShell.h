#pragma once

#include "ShellService.h"

#include <QList>

// A shell that records what it was asked to open instead of opening it.
class RecordingShell : public ShellService
{
public:
    struct Call
    {
        QString target;
        int showCode;
    };

    QList<Call> calls;
    bool succeed = true;

protected:
    bool open(const QString& target, int showCode) override;
};
