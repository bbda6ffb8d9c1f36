/*
 * Ends a run at most once and turns exceptions into log entries. step() runs its work through
 * trap() and calls end() on failure, which does nothing unless a run is open.
 */
#include "RunGuard.h"

#include "modCommon.h"

#include <exception>

void RunGuard::end()
{
    if (!m_open)
        return;
    // Closed before the callback, so an end() called from within it does nothing and a begin()
    // there stays in force.
    m_open = false;
    if (m_raise)
        m_raise();
}

bool RunGuard::step(const QString& sLabel, const std::function<void()>& fn, const QString& sSuffix)
{
    if (trap(sLabel, fn, sSuffix))
        return true;
    end();
    return false;
}

bool RunGuard::trap(const QString& sLabel, const std::function<void()>& fn, const QString& sSuffix)
{
    QString sDescription;
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        sDescription = QString::fromLocal8Bit(e.what());
    } catch (...) {
        sDescription = QStringLiteral("Unknown error");
    }
    modCommon::WriteErrorLog(sLabel + sDescription + sSuffix);
    return false;
}
