#pragma once

#include <QString>

#include <functional>

// The end of a scheduled run. A run goes through several steps, each started by
// an event (the start timer, a connector's completion, a lookup's end or cancel), and may end at
// any of them: done, failed, cancelled, or broken off by a step that threw. Whatever the path, the
// run's owner must hear of its end exactly once, so every end goes through the run's one guard:
// end() raises the run's Completed the first time after begin() and never again; steps that
// come after the end (a late event) see that the run is over and take no further step.
//
// step() runs one step and keeps an exception from leaving it: the step's label, the exception's
// description and sSuffix go to the error log and the run ends; it returns false then. An
// interactive window never begins a run: its steps are trapped and logged the same way and nothing
// is raised. trap() is the same for a routine whose failure the run gets over (logged only).
class RunGuard
{
public:
    explicit RunGuard(std::function<void()> raiseCompleted) : m_raise(std::move(raiseCompleted)) {}

    void begin() { m_open = true; }
    // A run has begun and not yet ended.
    bool open() const { return m_open; }
    void end();
    bool step(const QString& sLabel, const std::function<void()>& fn, const QString& sSuffix = QString());
    static bool trap(const QString& sLabel, const std::function<void()>& fn, const QString& sSuffix = QString());

private:
    std::function<void()> m_raise;
    bool m_open = false;
};
