#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// A credential store in memory, in place of the system's while it lives, that counts its reads by
// name. An empty secret written removes the name, as the real stores do. A suite that needs to know
// more of a read overrides noticeRead.
class MemorySecrets : public SecretStore::Replacement
{
public:
    MemorySecrets() { SecretStore::setReplacement(this); }
    ~MemorySecrets() override { SecretStore::setReplacement(nullptr); }
    MemorySecrets(const MemorySecrets&) = delete;
    MemorySecrets& operator=(const MemorySecrets&) = delete;

    std::optional<QString> read(const QString& name, QString*) override
    {
        ++reads[name];
        ++allReads;
        noticeRead(name);
        return secrets.contains(name) ? std::optional<QString>(secrets.value(name)) : std::nullopt;
    }
    bool write(const QString& name, const QString& secret, QString*) override
    {
        if (secret.isEmpty())
            secrets.remove(name);
        else
            secrets.insert(name, secret);
        return true;
    }
    bool remove(const QString& name, QString*) override
    {
        secrets.remove(name);
        return true;
    }

    QHash<QString, QString> secrets;
    QHash<QString, int> reads;
    int allReads = 0;

protected:
    virtual void noticeRead(const QString&) {}
};

// A credential store in memory that answers later, as the system's does: reads, writes and removes
// are answered, in the order they were asked, when the test calls answer(); until then the store
// holds what it held (reads are counted as MemorySecrets counts them). A store that never answers
// is one whose answer() is never called; one that answers after the program's wait has given up is
// one whose answer() comes after the clock has passed that wait.
class LaterSecrets : public MemorySecrets
{
public:
    bool readLater(const QString& name, std::function<void(std::optional<QString>, QString)> answer) override
    {
        ++reads[name];
        ++allReads;
        m_pending.append([this, name, answer] {
            answer(secrets.contains(name) ? std::optional<QString>(secrets.value(name)) : std::nullopt, QString());
        });
        return true;
    }
    bool writeLater(const QString& name, const QString& secret, std::function<void(bool, QString)> done) override
    {
        m_pending.append([this, name, secret, done] {
            secrets.insert(name, secret);
            done(true, QString());
        });
        return true;
    }
    bool removeLater(const QString& name, std::function<void(bool, QString)> done) override
    {
        m_pending.append([this, name, done] {
            secrets.remove(name);
            done(true, QString());
        });
        return true;
    }

    // Answers everything asked so far; the number answered.
    int answer()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto& give : pending)
            give();
        return int(pending.size());
    }
    int waiting() const { return int(m_pending.size()); }

private:
    QList<std::function<void()>> m_pending;
};

// A credential store in memory that behaves as the system's may, on the test's clock (the clock in
// use when it is made):
//  - Answers: every request is answered at once;
//  - Slow: each is taken and answered slowMs after it was asked (longer than the program waits);
//  - SilentThenBack: silent for silentMs from its making, as a store whose service is stopped: a
//    request asked meanwhile fails callTimeoutMs after it was asked (the caller's call times out)
//    unless the store is back by then, and is taken when the store is back (answered too when its
//    call has not timed out); a request asked once it is back is answered at once;
//  - Never: nothing is ever taken or answered;
//  - Absent: every request fails at once, as where there is no credential store.
// Reads are counted as MemorySecrets counts them, when they are asked.
class TimedSecrets : public MemorySecrets
{
public:
    enum class Behaviour { Answers, Slow, SilentThenBack, Never, Absent };
    static constexpr int slowMs = 8000;
    static constexpr int silentMs = 60 * 1000;
    static constexpr int callTimeoutMs = 25 * 1000;

    explicit TimedSecrets(Behaviour behaviour);
    ~TimedSecrets() override;

    std::optional<QString> read(const QString& name, QString* error) override;
    bool write(const QString& name, const QString& secret, QString* error) override;
    bool remove(const QString& name, QString* error) override;
    bool readLater(const QString& name, std::function<void(std::optional<QString>, QString)> answer) override;
    bool writeLater(const QString& name, const QString& secret, std::function<void(bool, QString)> done) override;
    bool removeLater(const QString& name, std::function<void(bool, QString)> done) override;

private:
    // Whether the request is answered at once (by the calls above), else takes and answers it as
    // the behaviour says: take() changes the store, answer(error) answers ("" for no error).
    bool atOnce() const;
    void later(std::function<void()> take, std::function<void(const QString&)> answer);

    const Behaviour m_behaviour;
    const qint64 m_backAtMs;
    QObject m_timers; // owns the timers of the requests under way
};
