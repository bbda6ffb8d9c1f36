#include "ScriptedMessages.h"

int ScriptedMessages::show(const QString& prompt, int buttons, const QString& title)
{
    boxes.append(Box{prompt, buttons, title});
    if (onShow)
        onShow(boxes.constLast());
    return answers.isEmpty() ? MessageService::defaultAnswer(buttons) : answers.dequeue();
}
