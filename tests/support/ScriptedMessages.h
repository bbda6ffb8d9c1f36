#pragma once

#include "MessageService.h"

#include <QList>
#include <QQueue>

#include <functional>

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
    // Called with each box as it is shown, before it is answered: a test that looks at the program,
    // or lets it run, while a box is up.
    std::function<void(const Box&)> onShow;

    int show(const QString& prompt, int buttons, const QString& title) override;
};
