#pragma once

#include "MessageService.h"

#include <QList>
#include <QQueue>

// Message boxes answered from a queue; every box is recorded. With no answer queued, the box's
// default button is the answer.
class ScriptedMessages : public MessageService
{
public:
    struct Box
    {
        QString prompt;
        int buttons;
        QString title;
    };

    QList<Box> boxes;
    QQueue<int> answers;

    int show(const QString& prompt, int buttons, const QString& title) override;
};
