#include "RoadWorld.h"

#include "ClockTimer.h"
#include "EngineDataParty.h"
#include "Globals.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "KeywordSpec.h"
#include "MessageSink.h"
#include "SimXml.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsRanking.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"
#include "frmHTTP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace {

// What a request to the simulated AdWords site is, by its route: its login page and login, the
// pages it reads (the period, the campaign, the ad group and its keyword page after the first), the
// edit page of an ad group, the list posted for an ad group (its lines joined by " | ") and a
// lookup on the engine's results page.
QString describeGoogle(const SimRequest& r, const QString& route)
{
    const auto item = [&](const char* name) { return QString::fromUtf8(r.queryItem(QString::fromLatin1(name))); };
    if (route == u"search")
        return QStringLiteral("google lookup ") + item("q");
    if (route == u"login")
        return QStringLiteral("google login page");
    if (route == u"LoginAuth")
        return QStringLiteral("google login");
    if (route == u"CampaignList")
        return QStringLiteral("google campaigns ") + item("timeperiod");
    if (route == u"CampaignDetail")
        return QStringLiteral("google campaign ") + item("campaignid");
    if (route == u"AdGroupDetail")
        return QStringLiteral("google ad group ") + item("adgroupid") +
               (item("page").isEmpty() ? QString() : QStringLiteral(" page ") + item("page"));
    if (route == u"EditKeywords")
        return QStringLiteral("google edit page ") + item("adgroupid");
    if (route == u"EditKeywordsSubmit")
        return QStringLiteral("google post ") + QString::fromUtf8(r.bodyItem(QStringLiteral("adgroupid"))) +
               QStringLiteral(": ") +
               QString::fromUtf8(r.bodyItem(QStringLiteral("keywords")))
                   .split(QStringLiteral("\r\n"))
                   .join(QStringLiteral(" | "));
    return r.method + QStringLiteral(" /google/") + route;
}

// What a request of the road is, by its path: the engines' partner interfaces and their lookups.
QString describe(const SimRequest& r)
{
    const QString p = r.path;
    if (p.startsWith(u"/espotting-api/"))
        return p.endsWith(u"balanceretrieval.asp", Qt::CaseInsensitive) ? QStringLiteral("espotting balance")
               : p.endsWith(u"keywordretrieval.asp", Qt::CaseInsensitive)
                   ? QStringLiteral("espotting keywords")
                   : QStringLiteral("espotting change ") + QString::fromUtf8(r.queryItem(QStringLiteral("keyword"))) +
                         QLatin1Char('=') + QString::fromUtf8(r.queryItem(QStringLiteral("Bid")));
    if (p.startsWith(u"/espotting-partner/"))
        return QStringLiteral("espotting lookup ") + QString::fromUtf8(r.queryItem(QStringLiteral("keyword")));
    const QList<SimXmlElement> xml = SimXml::elements(QString::fromUtf8(r.queryItem(QStringLiteral("xml"))));
    if (p.startsWith(u"/kanoodle-partner/"))
        return QStringLiteral("kanoodle lookup ") +
               SimXml::element(xml, QStringLiteral("PositionRequest")).attribute(QStringLiteral("phrase"));
    if (p.endsWith(u"bidman_key.cool"))
        return QStringLiteral("kanoodle key");
    if (p.startsWith(u"/kanoodle-bidman/")) {
        if (!SimXml::element(xml, QStringLiteral("GetBalance")).name.isEmpty())
            return QStringLiteral("kanoodle balance");
        if (!SimXml::element(xml, QStringLiteral("GetKeywords")).name.isEmpty())
            return QStringLiteral("kanoodle keywords");
        return QStringLiteral("kanoodle change ") +
               SimXml::element(xml, QStringLiteral("SetKeyword")).attribute(QStringLiteral("phrase")) +
               QLatin1Char('=') + SimXml::element(xml, QStringLiteral("Bid")).attribute(QStringLiteral("bid"));
    }
    if (p.startsWith(u"/google/"))
        return describeGoogle(r, p.mid(8));
    return r.method + QLatin1Char(' ') + p;
}

// Counts the events delivered to the objects of the main thread.
class EventCount : public QObject
{
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Delivers the events queued, again while that delivers more; false when they keep coming.
    bool settle()
    {
        for (int round = 0; round < 10; ++round) {
            const qint64 before = m_count;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (m_count == before)
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++m_count;
        return false;
    }

private:
    qint64 m_count = 0;
};

bool isLookup(const QString& entry)
{
    return entry.contains(QLatin1String(" lookup "));
}

} // namespace

RoadWorld::RoadWorld()
{
    WindowFactory::instance().autoBid = [](ShellWindow* shell) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<frmAutoBid>(shell);
    };
    WindowFactory::instance().autoBidGoogle = [](ShellWindow* shell) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<frmAutoBidGoogle>(shell);
    };
}

RoadWorld::~RoadWorld()
{
    m_scheduler.reset();
    m_host.reset();
    WindowFactory::instance().clear();
    // The connectors and lookups let go during the runs go from the event loop.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool RoadWorld::start(bool bOwnScheduler)
{
    const QString dataFile = TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat");
    m_market = std::make_unique<MarketParty>(dataFile, market);
    m_market->install(server);
    engines.setDataFile(dataFile);
    engines.installAll(server);
    engines.install(server, QStringLiteral("Google"), [this, dataFile](SimEngineModel& m) {
        auto party = std::make_unique<GoogleParty>(m, dataFile);
        google = party.get();
        return party;
    });
    if (!server.listen())
        return false;
    TestEnvironment::writeFile(g_sEngineDataFile, EngineDataParty::rendered(dataFile, server.hostAndPort()));
    IniFile::clearCache();
    m_engine = std::make_shared<clsEngine>();
    if (!m_engine->loadEngineData(*MessageSink::user()))
        return false;
    connect(&server, &SimServer::requestReceived, this, [this](const SimRequest& r) {
        if (isLookup(describe(r)))
            refreshMarket();
    });
    if (!bOwnScheduler)
        return true;

    m_host = std::make_unique<AccountWindowHost>(shell, &m_documents);
    m_host->setEngineObject(m_engine);
    m_scheduler = std::make_unique<Scheduler>([this] { return m_tree; }, *m_host);
    connect(m_host.get(), &AccountWindowHost::runCompleted, this, [this] {
        const std::shared_ptr<clsAccount> account = m_scheduler->scheduledAccount();
        completed << (account ? account->name() : QStringLiteral("?"));
    });
    connect(m_host.get(), &AccountWindowHost::runCompleted, m_scheduler.get(), &Scheduler::runCompleted);
    m_scheduler->start();
    return true;
}

void RoadWorld::addAccount(const Account& a)
{
    clsAccount account;
    account.setEngine(a.engine);
    account.setname(a.name);
    account.setUserName(a.userName);
    account.setPassword(a.password);
    account.setMaxBid(2.0f);
    account.setMinBid(0.1f);
    account.setURL(QStringLiteral("http://www.mysite.example/"));
    account.setSchedulerEnable(true);
    account.setHours(24);
    account.setLastLookup(env.clock.now().addDays(-2));
    account.setGetBidBeforeUpdate(a.getBidsFirst ? 1 : 0);
    account.setLookupAfterUpdate(a.lookupAfterUpdate ? 1 : 0);
    account.setSentReport(a.sendReport);
    account.setReportFormat(a.reportFormat);
    account.setMailTO(a.mailTo);
    QVERIFY(account.SaveSettings());
    if (a.first) {
        shell.addAccount(a.engine, a.name);
        m_tree.prepend({a.engine, a.name});
    } else {
        addToTree(a.engine, a.name);
    }
}

void RoadWorld::addToTree(const QString& engine, const QString& name)
{
    shell.addAccount(engine, name);
    m_tree.append({engine, name});
}

void RoadWorld::storeKeywords(const QString& engine, const QString& name, const QStringList& keywords)
{
    clsKeywords store;
    store.setEngine(engine);
    store.setAccountName(name);
    for (const QString& line : keywords) {
        // URL and source are the account's own fields, taken out before the strategy is read.
        QStringList spec;
        QString url;
        int source = 3;
        for (const QString& part : line.section(QLatin1Char(':'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString field = part.section(QLatin1Char('='), 0, 0).trimmed();
            if (field == QLatin1String("URL"))
                url = part.section(QLatin1Char('='), 1).trimmed();
            else if (field == QLatin1String("source"))
                source = part.section(QLatin1Char('='), 1).trimmed().toInt();
            else
                spec << part;
        }
        const std::shared_ptr<clsKeyword> k =
            keywordFromSpec(line.section(QLatin1Char(':'), 0, 0).trimmed(), spec.join(QLatin1Char(';')));
        k->setURL(url);
        k->setsource(source);
        store.AddKeyword(k);
    }
    store.SaveKeywordsSetting(2.0f, 0.1f, QString(), QString());
    store.SaveKeywords();
}

std::unique_ptr<clsKeywords> RoadWorld::storedKeywords(const QString& engine, const QString& name) const
{
    auto stored = std::make_unique<clsKeywords>();
    stored->setEngine(engine);
    stored->setAccountName(name);
    stored->LoadKeywordsetting(0, 0, QString());
    stored->FillKeywordsLookupValue(true);
    return stored;
}

void RoadWorld::setMarket(const QString& engine, const QString& keyword, const QStringList& rivalBids,
                          const QString& ownURL)
{
    m_markets.append({engine, keyword, rivalBids, ownURL});
    refreshMarket();
}

void RoadWorld::refreshMarket()
{
    for (const Market& m : std::as_const(m_markets)) {
        const SimKeywordRow* own = engines.model(m.engine).row(m.keyword);
        QList<SimListing> listings;
        for (qsizetype i = 0; i < m.rivalBids.size(); ++i)
            listings.append({QStringLiteral("http://www.rival%1.example/").arg(i + 1),
                             QStringLiteral("Rival %1").arg(i + 1), m.rivalBids[i]});
        if (own) {
            const SimListing mine{m.ownURL, QStringLiteral("Own listing"), own->bid};
            const auto below = std::find_if(listings.begin(), listings.end(), [&](const SimListing& l) {
                return l.bid.toDouble() < mine.bid.toDouble();
            });
            listings.insert(below, mine);
        }
        market.setListings(m.keyword, listings);
    }
}

bool RoadWorld::runBatch(int ms)
{
    return runBatch(*m_scheduler, ms);
}

bool RoadWorld::runBatch(Scheduler& scheduler, int ms)
{
    env.clock.advance(env.clock.remainingMs(scheduler.findChild<ClockTimer*>(QStringLiteral("tmrScheduler"))));
    QElapsedTimer elapsed;
    elapsed.start();
    EventCount events;
    // The network answers in real time. While a request is on its way, or events keep coming, the
    // clock moves 50 ms a round as the answers come in. Otherwise nothing can happen before the
    // next timer on the clock, and when a run waits on the clock, the clock moves straight to that
    // timer. A transfer's time-out is no such wait and keeps its length; the scheduler's minute tick
    // alone is no reason to move either. A run that raised Completed stays until the scheduler's
    // finishing step, so whatever else it would raise is counted.
    while (scheduler.isRunning() && elapsed.elapsed() < ms) {
        const bool settled = events.settle();
        if (!scheduler.isRunning())
            break;
        if (settled && !transferInFlight() && runWaits()) {
            env.clock.advance(env.clock.nextDueMs());
        } else {
            QTest::qWait(5);
            env.clock.advance(50);
        }
    }
    return !scheduler.isRunning();
}

bool RoadWorld::transferInFlight() const
{
    // A connector's transfer has its time-out on the clock; a request the simulator holds is one
    // too.
    const QList<const ClockTimer*> armed = env.clock.armedTimers();
    if (std::any_of(armed.cbegin(), armed.cend(), HttpClient::isTransferTimeOut) || server.requestsInFlight() > 0)
        return true;
    // The lookups' pools time their requests out in real time.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        for (const clsRanking* ranking : window->findChildren<clsRanking*>()) {
            const frmHTTP* pool = ranking->pool();
            for (int i = 1; pool && i <= pool->Connections(); ++i) {
                if (pool->Http1(i) && pool->Http1(i)->Busy())
                    return true;
            }
        }
    }
    return false;
}

bool RoadWorld::runWaits() const
{
    const QList<const ClockTimer*> armed = env.clock.armedTimers();
    return std::any_of(armed.cbegin(), armed.cend(), [](const ClockTimer* timer) {
        return timer->isSingleShot() && !HttpClient::isTransferTimeOut(timer);
    });
}

void RoadWorld::gardenShopEngine()
{
    SimEngineModel& e = engines.model(QStringLiteral("Espotting"));
    e.userName = QStringLiteral("gardener");
    e.password = QStringLiteral("pw-1");
    e.balance = QStringLiteral("125.40");
    const QList<std::pair<const char*, const char*>> keywords = {
        {"garden tools", "0.50"}, {"hedge trimmer", "0.31"}, {"garden hose", "0.45"}};
    const QList<QStringList> rivals = {{QStringLiteral("0.80"), QStringLiteral("0.30")},
                                       {QStringLiteral("0.80"), QStringLiteral("0.30")},
                                       {QStringLiteral("0.90"), QStringLiteral("0.60")}};
    const QStringList pages = {QStringLiteral("tools"), QStringLiteral("hedge"), QStringLiteral("hose")};
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        const QString url = QStringLiteral("http://www.mysite.example/") + pages[i];
        e.addKeyword(QString::fromLatin1(keywords[i].first), QString::fromLatin1(keywords[i].second), url);
        setMarket(QStringLiteral("Espotting"), QString::fromLatin1(keywords[i].first), rivals[i], url);
    }
}

QStringList RoadWorld::requestLog() const
{
    QStringList entries;
    for (const SimRequest& r : server.requests())
        entries << describe(r);
    // The lookups of one run go out side by side: a run of them is compared in keyword order.
    for (qsizetype i = 0; i < entries.size();) {
        qsizetype end = i;
        while (end < entries.size() && isLookup(entries[end]))
            ++end;
        std::sort(entries.begin() + i, entries.begin() + end);
        i = end > i ? end : i + 1;
    }
    return entries;
}

QStringList RoadWorld::logLines() const
{
    return QString::fromUtf8(env.errorLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
