/*
 * Provides a sink that asks through MsgBox, one that answers without showing, and one that queues
 * boxes for a later release() to its target.
 */
#include "MessageSink.h"

#include <utility>

namespace {

class UserMessageSink : public MessageSink
{
public:
    int ask(const QString& prompt, int buttons, const QString& title) override
    {
        return MsgBox(prompt, buttons, title);
    }
    bool silent() const override { return false; }
};

class SilentMessageSink : public MessageSink
{
public:
    int ask(const QString& prompt, int buttons, const QString& title) override
    {
        return MessageService::notShown(prompt, buttons, title);
    }
    bool silent() const override { return true; }
};

} // namespace

MessageSink::~MessageSink() = default;

const std::shared_ptr<MessageSink>& MessageSink::user()
{
    static const std::shared_ptr<MessageSink> sink = std::make_shared<UserMessageSink>();
    return sink;
}

const std::shared_ptr<MessageSink>& MessageSink::hidden()
{
    static const std::shared_ptr<MessageSink> sink = std::make_shared<SilentMessageSink>();
    return sink;
}

int HeldMessages::ask(const QString& prompt, int buttons, const QString& title)
{
    // A missing target also counts as silent, so a box is queued only when there is a target for
    // release() to call.
    if (silent())
        return MessageService::notShown(prompt, buttons, title);
    m_held.append(Box{prompt, buttons, title});
    return MessageService::defaultAnswer(buttons);
}

void HeldMessages::release()
{
    // Emptied before the first box is asked: events run while a box waits, and a box queued
    // meanwhile lands in the fresh list.
    const QList<Box> boxes = std::exchange(m_held, {});
    for (const Box& box : boxes)
        m_target->ask(box.prompt, box.buttons, box.title);
}
