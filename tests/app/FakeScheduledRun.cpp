/*
 * Plays a run that does no work: calls are recorded, and the test decides when it is online or
 * over.
 */
#include "FakeScheduledRun.h"

FakeScheduledRun::FakeScheduledRun(const QString& runName, std::shared_ptr<clsAccount> oAccount,
                                   std::shared_ptr<clsEngine> oEngine, QStringList* sharedLog)
    : name(runName), log(sharedLog), account(std::move(oAccount)), engine(std::move(oEngine))
{
    setObjectName(runName);
}

FakeScheduledRun::~FakeScheduledRun() = default;

void FakeScheduledRun::start()
{
    // Nothing here clears this, so startPending() stays true from now on.
    m_bStartPending = true;
    record(QStringLiteral("start"));
}

void FakeScheduledRun::Disconnect()
{
    record(QStringLiteral("Disconnect"));
    if (completeOnDisconnect) {
        // Cleared before the signal, so directly connected handlers already find Online() false.
        online = false;
        emit Completed();
    }
}

void FakeScheduledRun::unload()
{
    record(QStringLiteral("unload"));
}

void FakeScheduledRun::record(const QString& call)
{
    calls.append(call);
    if (log)
        log->append(name + QLatin1Char('.') + call);
}
