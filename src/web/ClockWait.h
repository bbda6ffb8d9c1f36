#pragma once

#include "ClockTimer.h"

#include <QObject>

#include <qcorotask.h>

// A wait on the program's clock as a step a coroutine awaits, beside the HTTP transfers of
// HttpTransfer: the run is suspended, the event loop goes on (the owner's Stop command, other
// windows), and the run resumes when the time has passed on the clock in use, so a test moves its
// fake clock instead of sleeping. cancel() ends a wait in progress early; the run resumes from the
// event loop, never from inside the call that cancelled it.
//
// One wait at a time. The object must live until the waiting coroutine has resumed.
class ClockWait : public QObject
{
    Q_OBJECT

public:
    ClockWait();

    // Resumes after ms milliseconds on the clock (at once for none), or earlier after cancel().
    QCoro::Task<> wait(qint64 ms);
    // Ends the wait in progress; nothing when none is.
    void cancel();
    bool waiting() const { return m_waiting; }

signals:
    void ended();

private:
    ClockTimer m_timer;
    bool m_waiting = false;
};
