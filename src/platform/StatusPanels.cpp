/*
 * Keeps the last text per key in one process-wide state and passes each write on to the handler.
 */
#include "StatusPanels.h"

#include <QHash>

namespace {

struct State
{
    QHash<QString, QString> texts;
    StatusPanels::Handler handler;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

namespace StatusPanels {

void setText(const QString& sKey, const QString& sText)
{
    State& s = state();
    s.texts.insert(sKey, sText);
    // The text is stored first, so a handler that calls text() reads the new value.
    if (s.handler)
        s.handler(sKey, sText);
}

QString text(const QString& sKey)
{
    return state().texts.value(sKey);
}

void setHandler(Handler handler)
{
    state().handler = std::move(handler);
}

void reset()
{
    state().texts.clear();
    state().handler = nullptr;
}

} // namespace StatusPanels
