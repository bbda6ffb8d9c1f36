#pragma once

#include "MessageSink.h"
#include "StatusSink.h"

#include <memory>

// What a window gives the objects that work for it (a load, a save, a lookup, a run): where their
// message boxes go and where their status texts go. A default context asks the user and writes
// its texts nowhere; a hidden scheduled run gives its objects hidden(), so its silence and its
// texts are its own.
struct RunContext
{
    std::shared_ptr<MessageSink> messages = MessageSink::user(); // null counts as silent
    std::shared_ptr<StatusSink> status;                          // null: the texts go nowhere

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

    // The context of a hidden scheduled run: silent, with its own status sink (or none).
    static RunContext hidden(std::shared_ptr<StatusSink> status = {})
    {
        return {MessageSink::hidden(), std::move(status)};
    }
};
