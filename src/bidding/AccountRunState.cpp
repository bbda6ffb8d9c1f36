/*
 * Holds together the data of one account's run and passes changes of mode or context on to the
 * keywords, the relay and the connector. The account must be set before its campaigns are loaded,
 * because loading reads the engine and name from it.
 */
#include "AccountRunState.h"

#include "UnreadFiles.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsEngine.h"

AccountRunState::AccountRunState(AccountShell* shell, const QString& sLogLabel)
    : held(shell), relay(shell, sLogLabel), connector(relay)
{}

AccountRunState::~AccountRunState() = default;

QString AccountRunState::caption() const
{
    return account ? account->Engine() + QStringLiteral(" - ") + account->name() : QString();
}

void AccountRunState::setScheduled(bool bScheduled, const RunContext& runContext)
{
    bSchedle = bScheduled;
    relay.setScheduled(bScheduled);
    held.setScheduled(bScheduled);
    setContext(runContext);
}

void AccountRunState::setContext(const RunContext& runContext)
{
    context = runContext;
    held.setContext(context);
    // There is no connector before the first make or after a release; one made later gets its
    // context in make.
    if (EngineConnector* c = connector.get())
        c->setContext(context);
}

void AccountRunState::loadCampaigns()
{
    auto oCampaigns = std::make_unique<clsAllCampaigns>();
    oCampaigns->setEngine(account->Engine());
    oCampaigns->setAccountName(account->name());
    oCampaigns->LoadCampaigns();
    // The silent test comes first, so a scheduled run does not take the message. An empty message
    // means there is nothing to tell.
    if (oCampaigns->readFailed() && !context.silent()) {
        if (const QString problem = UnreadFiles::takeMessage(oCampaigns->campaignsFile()); !problem.isEmpty())
            context.ask(problem, vbExclamation, caption());
    }
    campaigns = std::move(oCampaigns);
}

void AccountRunState::saveCampaigns()
{
    if (campaigns && held.mayWrite(campaigns->Engine(), campaigns->AccountName()))
        campaigns->saveWhenChanged();
}

void AccountRunState::saveChanged()
{
    held.save(false, KeywordFileWrite::WhenChanged);
}

void AccountRunState::release()
{
    // The connector, context and limits are left as they are; letting the connector go is a
    // separate call that needs its receiver.
    engine.reset();
    held.release();
    account.reset();
    campaigns.reset();
}
