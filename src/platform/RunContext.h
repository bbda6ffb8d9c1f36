#pragma once

#include "MessageSink.h"
#include "StatusSink.h"

#include <memory>

// What a window gives the objects that work for it (a load, a save, a lookup, a run): where their
// message boxes go and where their status texts go. There is no default: the window says whether
// its user is asked (user()) or nobody is (hidden(), the context of a hidden scheduled run, whose
// silence and texts are its own).
struct RunContext
{
    explicit RunContext(std::shared_ptr<MessageSink> messages, std::shared_ptr<StatusSink> status = {})
        : messages(std::move(messages)), status(std::move(status))
    {}

    std::shared_ptr<MessageSink> messages; // null counts as silent
    std::shared_ptr<StatusSink> status;    // null: the texts go nowhere

    int ask(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString()) const
    {
        return (messages ? messages : MessageSink::hidden())->ask(prompt, buttons, title);
    }
    bool silent() const { return !messages || messages->silent(); }
    void setStatus(const QString& sKey, const QString& sText) const
    {
        if (status)
            status->setPanelText(sKey, sText);
    }

    // The context of a window on screen: its questions go to the user.
    static RunContext user(std::shared_ptr<StatusSink> status = {})
    {
        return RunContext(MessageSink::user(), std::move(status));
    }
    // The context of a hidden scheduled run: silent, with its own status sink (or none).
    static RunContext hidden(std::shared_ptr<StatusSink> status = {})
    {
        return RunContext(MessageSink::hidden(), std::move(status));
    }
};
