#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// A secret store in memory, in place of the real ones while it lives, that counts its reads by name.
// An empty secret written removes the name, as the real stores do. A suite that needs to know more of
// a read overrides noticeRead.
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

// A secret store in memory that answers later, as the system's credential store does: a read is
// answered when the test calls answer() (reads are counted as MemorySecrets counts them).
class LaterSecrets : public MemorySecrets
{
public:
    bool readLater(const QString& name, std::function<void(std::optional<QString>, QString)> answer) override
    {
        ++reads[name];
        ++allReads;
        m_pending.append({name, std::move(answer)});
        return true;
    }

    // Answers every read asked so far; the number answered.
    int answer()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto& [name, give] : pending)
            give(secrets.contains(name) ? std::optional<QString>(secrets.value(name)) : std::nullopt, QString());
        return int(pending.size());
    }

private:
    QList<std::pair<QString, std::function<void(std::optional<QString>, QString)>>> m_pending;
};
