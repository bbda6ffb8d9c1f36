#pragma once

#include <QObject>
#include <QThread>

#include <functional>

// The simulator's thread in a benchmark; everything that touches the server runs there, so the
// clients measured have the program's thread to themselves.
class SimThread
{
public:
    SimThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~SimThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    void run(const std::function<void()>& f) { QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection); }

private:
    QThread m_thread;
    QObject m_context;
};
