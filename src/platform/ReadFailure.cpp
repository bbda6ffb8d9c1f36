/*
 * Keeps a process-wide table of paths whose reading is to fail with a given reason, and consults
 * it before a file is opened. inject and clear change the table and its flag under one mutex.
 */
#include "ReadFailure.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <atomic>

namespace {

struct Failures
{
    QMutex mutex;
    QHash<QString, QString> reasons;
    std::atomic<bool> any{false}; // read without the lock: the common case costs no lock
};

Failures& failures()
{
    static Failures f;
    return f;
}

QString canonical(const QString& path)
{
    // Makes relative and absolute spellings share one key; symbolic links are not resolved.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

namespace ReadFailure {

void inject(const QString& path, const QString& reason)
{
    Failures& f = failures();
    const QMutexLocker lock(&f.mutex);
    f.reasons.insert(canonical(path), reason);
    f.any.store(true);
}

void clear(const QString& path)
{
    Failures& f = failures();
    const QMutexLocker lock(&f.mutex);
    if (path.isEmpty())
        f.reasons.clear();
    else
        f.reasons.remove(canonical(path));
    // Stays true while other paths remain, so their lookups still reach the table.
    f.any.store(!f.reasons.isEmpty());
}

std::optional<QString> injected(const QString& path)
{
    Failures& f = failures();
    if (!f.any.load())
        return std::nullopt;
    const QMutexLocker lock(&f.mutex);
    const auto it = f.reasons.constFind(canonical(path));
    if (it == f.reasons.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> beforeOpen(const QString& path)
{
    if (std::optional<QString> reason = injected(path))
        return reason;
    const QFileInfo info(path);
    // A missing path passes here and is left to the open itself; an existing folder is refused.
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a file");
    return std::nullopt;
}

} // namespace ReadFailure
