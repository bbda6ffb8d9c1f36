#include "ScriptedMessages.h"

int ScriptedMessages::show(const QString& prompt, int buttons, const QString& title)
{
    boxes.append(Box{prompt, buttons, title});
    // A copy: what runs while the box is up may show further boxes.
    if (onShow)
        onShow(Box(boxes.constLast()));
    return answers.isEmpty() ? MessageService::defaultAnswer(buttons) : answers.dequeue();
}
