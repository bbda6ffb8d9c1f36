#pragma once

#include "MessageService.h"

#include <QList>

#include <memory>

// Where the message boxes of an object go. A window hands the objects that work for it a sink: an
// interactive window the user's (the box is shown through the message service, as MsgBox shows
// it), a hidden scheduled run the silent one (nothing is shown: the box is written to the
// diagnostics and its default button is the answer). The silence belongs to the sink and to those
// who were given it, never to the process: while a hidden run works, the user's own questions are
// still asked.
class MessageSink
{
public:
    virtual ~MessageSink();

    // Asks and returns the answer, a MsgBoxResult. A box without a title gets the default title.
    virtual int ask(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString()) = 0;
    // True when nothing given to this sink reaches the user; its owner gets no file dialog either.
    virtual bool silent() const = 0;

    // The user's sink and the silent sink; both are shared and live as long as the program.
    static const std::shared_ptr<MessageSink>& user();
    static const std::shared_ptr<MessageSink>& hidden();
};

// A sink that holds the boxes asked of it (each answered at once with its default button) until
// release() asks them of the sink it holds them for, in their order: for work done on behalf of a
// caller that must not wait on the user (the scheduler's batch), whose boxes are shown once that
// caller has moved on. Only boxes whose answer changes nothing (a notice) are asked of it.
class HeldMessages : public MessageSink
{
public:
    explicit HeldMessages(std::shared_ptr<MessageSink> target) : m_target(std::move(target)) {}

    int ask(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString()) override;
    bool silent() const override { return !m_target || m_target->silent(); }

    bool isEmpty() const { return m_held.isEmpty(); }
    // Asks the boxes held of the target, and holds none after.
    void release();

private:
    struct Box
    {
        QString prompt;
        int buttons;
        QString title;
    };
    std::shared_ptr<MessageSink> m_target;
    QList<Box> m_held;
};
