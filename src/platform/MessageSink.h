#pragma once

#include "MessageService.h"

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
