/*
 * Plays a credential store whose answers depend on the test's clock. Each of the three
 * asynchronous requests first asks atOnce(): if that is true it returns false and leaves the work
 * to the direct calls, otherwise it hands later() one function that touches the store and one that
 * answers. later() puts these on clock timers, so nothing is answered until the clock moves.
 */
#include "MemorySecrets.h"

#include "Clock.h"
#include "ClockTimer.h"

#include <memory>

namespace {

const QString noStore = QStringLiteral("no credential store");
const QString noReply = QStringLiteral("no reply");

// Calls then() once the test's clock has moved by ms.
void after(QObject* owner, qint64 ms, std::function<void()> then)
{
    auto* timer = new ClockTimer(owner);
    timer->setSingleShot(true);
    // The timer is a child of owner, so a callback still waiting goes when owner does and cannot
    // reach a destroyed store. It is deleted through deleteLater because it is still emitting its
    // signal here.
    QObject::connect(timer, &ClockTimer::timeout, owner, [timer, then] {
        timer->deleteLater();
        then();
    });
    timer->start(int(qMax<qint64>(0, ms)));
}

} // namespace

TimedSecrets::TimedSecrets(Behaviour behaviour)
    : m_behaviour(behaviour), m_backAtMs(Clock::instance().elapsedMs() + silentMs)
{}

TimedSecrets::~TimedSecrets() = default;

bool TimedSecrets::atOnce() const
{
    return m_behaviour == Behaviour::Answers || m_behaviour == Behaviour::Absent ||
           (m_behaviour == Behaviour::SilentThenBack && Clock::instance().elapsedMs() >= m_backAtMs);
}

std::optional<QString> TimedSecrets::read(const QString& name, QString* error)
{
    if (m_behaviour != Behaviour::Absent)
        return MemorySecrets::read(name, error);
    *error = noStore;
    return std::nullopt;
}

bool TimedSecrets::write(const QString& name, const QString& secret, QString* error)
{
    if (m_behaviour != Behaviour::Absent)
        return MemorySecrets::write(name, secret, error);
    *error = noStore;
    return false;
}

bool TimedSecrets::remove(const QString& name, QString* error)
{
    if (m_behaviour != Behaviour::Absent)
        return MemorySecrets::remove(name, error);
    *error = noStore;
    return false;
}

void TimedSecrets::later(std::function<void()> take, std::function<void(const QString&)> answer)
{
    switch (m_behaviour) {
    case Behaviour::Slow:
        after(&m_timers, slowMs, [take, answer] {
            take();
            answer(QString());
        });
        return;
    case Behaviour::SilentThenBack: {
        // Shared by both callbacks, so that a request is answered once. For a store made at 0 and
        // back at 60000, a request at 10000 fails at 35000 and is still taken at 60000, with no
        // second answer. One at 40000 is taken and answered at 60000, and its timeout at 65000
        // does nothing.
        const auto timedOut = std::make_shared<bool>(false);
        after(&m_timers, callTimeoutMs, [this, timedOut, answer] {
            if (Clock::instance().elapsedMs() >= m_backAtMs)
                return; // answered when the store came back
            *timedOut = true;
            answer(noReply);
        });
        after(&m_timers, m_backAtMs - Clock::instance().elapsedMs(), [timedOut, take, answer] {
            take();
            if (!*timedOut)
                answer(QString());
        });
        return;
    }
    // Never drops both callbacks; the other two do not get here, because atOnce() is true for
    // them.
    case Behaviour::Answers:
    case Behaviour::Never:
    case Behaviour::Absent:
        return;
    }
}

bool TimedSecrets::readLater(const QString& name, std::function<void(std::optional<QString>, QString)> answer)
{
    if (atOnce())
        return false;
    // Counted only past the test above: read() does its own counting, so a request passed on to it
    // would count twice.
    ++reads[name];
    ++allReads;
    noticeRead(name);
    // Filled when the request is taken, so the answer is what the store holds then and not what it
    // held when asked.
    const auto found = std::make_shared<std::optional<QString>>();
    later([this, name, found] { *found = secrets.contains(name) ? std::optional(secrets.value(name)) : std::nullopt; },
          [found, answer](const QString& error) { answer(error.isEmpty() ? *found : std::nullopt, error); });
    return true;
}

bool TimedSecrets::writeLater(const QString& name, const QString& secret, std::function<void(bool, QString)> done)
{
    if (atOnce())
        return false;
    later([this, name, secret] { secrets.insert(name, secret); },
          [done](const QString& error) { done(error.isEmpty(), error); });
    return true;
}

bool TimedSecrets::removeLater(const QString& name, std::function<void(bool, QString)> done)
{
    if (atOnce())
        return false;
    later([this, name] { secrets.remove(name); }, [done](const QString& error) { done(error.isEmpty(), error); });
    return true;
}
