#include "AnsiCodePage.h"
#include "ConnectorBench.h"
#include "EngineName.h"
#include "GoogleParty.h"
#include "HttpClient.h"
#include "KeywordOfText.h"
#include "NumberText.h"
#include "TestMain.h"
#include "clsKeywords.h"
#include "google/frmConnectGoogle.h"
#include "modCommon.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

namespace {

const QString user = u"adv-google"_qs;
const QString password = u"G00gle-secret"_qs;

// The Google sections of the shipped engine data file.
QStringList googleSections()
{
    QStringList names;
    for (const QString& section : modCommon::ReadINISections(ConnectorBench::dataFile())) {
        if (section.contains(u"Google"_qs, Qt::CaseInsensitive))
            names << section;
    }
    return names;
}

// A keyword as
// "text|CurBid|NewBid|URL|Click|Impr|CTR|AvgCPC|Cost|AvgPos|ConvRate|CostConv|status|campaign|group|source".
QString fields(const clsKeyword& k)
{
    return QStringList{k.Keyword(),      k.CurBid(),    k.NewBid(),    k.URL(),
                       k.FirstBid(),     k.SecondBid(), k.ThirdBid(),  k.FourthBid(),
                       k.FifthBid(),     k.Count(),     k.ConvRate(),  k.CostConv(),
                       k.UpdateNumber(), k.WebsiteID(), k.ListingId(), QString::number(k.source())}
        .join(QLatin1Char('|'));
}

// An ad group as "name|id|default bid|default URL|flag".
QString groupFields(const GoogleAdGroup& g)
{
    return QStringList{g.sName, g.sId, g.sDefaultBid, g.sDefaultURL, g.bChanged ? u"True"_qs : u"False"_qs}.join(
        QLatin1Char('|'));
}

// A day of a keyword's traffic: 10 clicks of 400 impressions for 5.00, position 2.3, one conversion
// (CTR 2.5%, average CPC 0.50, conversion rate 10.0%, cost per conversion 5.00).
SimGoogleStats day()
{
    return SimGoogleStats{10, 400, 5.0, 2.3, 1};
}

} // namespace

class tst_frmConnectGoogle : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    GoogleParty* party = nullptr;
    clsAllCampaigns campaigns;

    // The bench's campaigns as the connector shares them (the bench keeps them for its life).
    std::shared_ptr<clsAllCampaigns> heldCampaigns() { return {std::shared_ptr<void>(), &campaigns}; }
    frmConnectGoogle* google() const { return qobject_cast<frmConnectGoogle*>(bench->connector.get()); }
    FakeClock& clock() { return bench->env.clock; }

    // The account of most tests: two campaigns, the second over its budget; three ad groups of one
    // name; keywords with their own bid and URL, the defaults, a URL without a scheme, a negative
    // one, a bid with a thousands mark, rows without their last cells.
    void fillAccount()
    {
        SimGoogleAccount& a = party->account;
        SimGoogleCampaign& brand = a.addCampaign(u"11"_qs, u"Brand Terms"_qs, 50);
        brand.cost.insert(u"today"_qs, 12.5);
        SimGoogleAdGroup& shoes = brand.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, u"http://www.shop.example/"_qs);
        shoes.addKeyword(u"red shoes"_qs, u"0.75"_qs, u"http://www.shop.example/red?a=1&b=2"_qs).setDailyStats(day());
        shoes.addKeyword(u"blue shoes"_qs).setDailyStats(day());
        shoes.addKeyword(u"green shoes"_qs, u"0.60"_qs, u"www.shop.example/green"_qs).setDailyStats(day());
        shoes.addKeyword(u"-cheap"_qs);
        brand.addGroup(u"22"_qs, u"Shoes"_qs, u"0.40"_qs, u"http://www.shop.example/2"_qs)
            .addKeyword(u"shoe shop"_qs)
            .setDailyStats(day());
        brand.addGroup(u"23"_qs, u"Shoes"_qs, u"0.30"_qs, u"http://www.shop.example/3"_qs)
            .addKeyword(u"shoe store"_qs)
            .setDailyStats(day());
        SimGoogleCampaign& spring = a.addCampaign(u"110"_qs, u"Spring Sale"_qs, 40);
        spring.cost.insert(u"today"_qs, 40);
        SimGoogleAdGroup& garden =
            spring.addGroup(u"31"_qs, u"Garden"_qs, u"1.00"_qs, u"http://www.garden.example/"_qs);
        garden.addKeyword(u"garden chairs"_qs, u"1234.56"_qs).setDailyStats(day());
        SimGoogleKeyword& lanterns = garden.addKeyword(u"garden lanterns"_qs);
        lanterns.setDailyStats(day());
        lanterns.trailingCells = 1;
        SimGoogleKeyword& lights = garden.addKeyword(u"garden lights"_qs);
        lights.setDailyStats(day());
        lights.trailingCells = 0;
    }

    // accountPassword: the password the account holds, where it is not the engine's.
    void start(const QString& engine, const QString& accountPassword = password)
    {
        party = bench->installParty<GoogleParty>(engine, user, password, QString());
        fillAccount();
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, accountPassword));
        campaigns.setEngine(engine);
        campaigns.setAccountName(u"bench"_qs);
        campaigns.setTimePeriod(u"today"_qs);
        google()->setAllCampaigns(heldCampaigns());
    }

    // How long until the wait of the run on the clock ends; -1 when it waits for none. A transfer's
    // time-out is no such wait: the run waits for the reply, which comes first.
    qint64 nextWaitMs()
    {
        const ClockTimer* next = clock().nextDue();
        return next && !HttpClient::isTransferTimeOut(next) ? clock().remainingMs(next) : -1;
    }

    // Lets the run go on, moving the clock over each of its waits, until `stop` holds (true) or the
    // run has completed (false).
    bool drive(const std::function<bool()>& stop = nullptr)
    {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(20000);
        while (guard.isActive()) {
            if (stop && stop())
                return true;
            if (!bench->completions().isEmpty())
                return false;
            const qint64 due = nextWaitMs();
            if (due >= 0)
                clock().advance(due);
            else
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        qWarning("tst_frmConnectGoogle: the run did not end");
        return false;
    }

    // A whole run of the action from an empty record.
    void runToEnd(const QString& action)
    {
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        bench->run(action);
        drive();
        QVERIFY2(!bench->completions().isEmpty(), bench->env.errorLog().constData());
    }

    QStringList keywordFields() const
    {
        QStringList rows;
        const KeywordCollection& all = bench->keywords.Keywords();
        for (int i = 1; i <= all.Count(); ++i)
            rows << fields(*all.at(i));
        return rows;
    }

    QStringList campaignFields() const
    {
        QStringList rows;
        const CampaignCollection& all = campaigns.Campaigns();
        for (int i = 1; i <= all.Count(); ++i) {
            const clsCampaign& c = all.at(i);
            rows << c.name() + QLatin1Char('|') + c.ID() + QLatin1Char('|') + QString::number(double(c.Budget())) +
                        QLatin1Char('|') + QString::number(double(c.Cost()));
            for (int j = 1; j <= c.Groups().Count(); ++j)
                rows << u"  "_qs + groupFields(c.Groups().at(j));
        }
        return rows;
    }

    // The events recorded but the Progress steps.
    QStringList steps() const
    {
        QStringList found = bench->events;
        found.removeAll(u"Progress"_qs);
        return found;
    }

    // A campaign list the owner holds before a read: one campaign whose ad group has changes.
    void holdCampaigns()
    {
        clsCampaign held;
        held.setname(u"Held"_qs);
        held.setID(u"99"_qs);
        GoogleAdGroup group;
        group.sName = u"Held Group"_qs;
        group.sId = u"991"_qs;
        group.bChanged = true;
        held.Groups().Add(group, group.sName);
        campaigns.Campaigns().Add(held, held.name());
    }

    // The targets requested since the run began, without the host.
    QStringList targets() const
    {
        QStringList found;
        for (const SimRequest& r : bench->server.requests().mid(bench->seen))
            found << r.method + QLatin1Char(' ') + r.target;
        return found;
    }

    // A read of the fixture account (the campaigns, the keywords and a session), the record emptied.
    void readFirst(const QString& engine = u"Google"_qs)
    {
        start(engine);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
    }

    // An update of the target ("campaign -- group" or " ALL") to its end.
    void update(const QString& target)
    {
        google()->setCampaignGroup(target);
        runToEnd(u"Update"_qs);
    }

    GoogleAdGroup& shoesGroup() { return campaigns.Campaigns().at(1).Groups().at(1); }

    // The lines of the last edit post as the site read them.
    QStringList postedLines() const { return party->posts.isEmpty() ? QStringList() : party->posts.last().lines; }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        campaigns = clsAllCampaigns();
    }
    void cleanup() { ConnectorBench::close(bench, {user.toUtf8()}, "Error.log holds the user name"); }

    // Every edition the engine data file ships gets the connector, and so does one that a
    // downloaded file adds: the rule takes every name that contains "Google".
    void everyGoogleEditionGetsTheConnector_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("google");
        const QStringList shipped = googleSections();
        QCOMPARE(shipped, (QStringList{u"Google"_qs, u"Google(CN)"_qs, u"Google(DE)"_qs, u"Google(FR)"_qs,
                                       u"Google(IT)"_qs, u"Google(ES)"_qs, u"Google(SP)"_qs}));
        for (const QString& name : shipped)
            QTest::newRow(qPrintable(name)) << name << true;
        QTest::newRow("another case") << u"google(de)"_qs << true;
        QTest::newRow("a later edition") << u"Google(UK)"_qs << true;
        QTest::newRow("not Google") << u"Sprinks.com"_qs << false;
        QTest::newRow("no connector") << u"Overture"_qs << false;
    }

    void everyGoogleEditionGetsTheConnector()
    {
        QFETCH(QString, engine);
        QFETCH(bool, google);
        QCOMPARE(ConnectorRegistry::hasConnector(engine), google || engine == u"Sprinks.com"_qs);
        ConnectorPtr made = ConnectorRegistry::create(engine);
        QCOMPARE(qobject_cast<frmConnectGoogle*>(made.get()) != nullptr, google);
    }

    // A whole read: the campaigns with their ad groups, and every keyword field by field, the same
    // on an edition that writes amounts with a decimal comma.
    void aReadTakesCampaignsGroupsAndKeywords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("Google") << u"Google"_qs;
        QTest::newRow("Google(DE)") << u"Google(DE)"_qs;
    }

    void aReadTakesCampaignsGroupsAndKeywords()
    {
        QFETCH(QString, engine);
        start(engine);
        bench->addKeyword(u"blue shoes"_qs, u"0.20"_qs); // held: takes the engine's values
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(campaignFields(), (QStringList{
                                       u"Brand Terms|11|50|12.5"_qs,
                                       u"  Shoes|21|0.50|http://www.shop.example/|False"_qs,
                                       u"  Shoes(1)|22|0.40|http://www.shop.example/2|False"_qs,
                                       u"  Shoes(2)|23|0.30|http://www.shop.example/3|False"_qs,
                                       u"Spring Sale|110|40|40"_qs,
                                       u"  Garden|31|1.00|http://www.garden.example/|False"_qs,
                                   }));
        const QString stats = u"10|400|2.5%|0.50|5.00"_qs;
        QCOMPARE(keywordFields(), (QStringList{
                                      u"blue shoes|0.50|0.50|http://www.shop.example/|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Success|Brand Terms|Shoes|2"_qs,
                                      u"red shoes|0.75|0.75|http://www.shop.example/red?a=1&b=2|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Success|Brand Terms|Shoes|2"_qs,
                                      u"green shoes|0.60|0.60|http://www.shop.example/green|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Success|Brand Terms|Shoes|2"_qs,
                                      u"-cheap|||http://www.shop.example/|||||||||Success|Brand Terms|Shoes|2"_qs,
                                      u"shoe shop|0.40|0.40|http://www.shop.example/2|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Success|Brand Terms|Shoes(1)|2"_qs,
                                      u"shoe store|0.30|0.30|http://www.shop.example/3|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Success|Brand Terms|Shoes(2)|2"_qs,
                                      u"garden chairs|1234.56|1234.56|http://www.garden.example/|"_qs + stats +
                                          u"|2.3|10.0%|5.00|Over Budget|Spring Sale|Garden|2"_qs,
                                      u"garden lanterns|1.00|1.00|http://www.garden.example/|"_qs + stats +
                                          u"|2.3|||Over Budget|Spring Sale|Garden|2"_qs,
                                      u"garden lights|1.00|1.00|http://www.garden.example/|"_qs + stats +
                                          u"||||Over Budget|Spring Sale|Garden|2"_qs,
                                  }));
        QVERIFY(bench->env.errorLog().contains("Over Budget - Campaingn: Spring Sale - Budget: 40, Cost: 40"));
        QVERIFY(!bench->env.errorLog().contains("Campaingn: Brand Terms"));
    }

    // The requests of a read in their order, its State record and its pacing: the login's reply is
    // the campaign list; a keyword page of further pages adds 4 to the progress once 60 keywords
    // are read; each ad group is followed by 3 s and 2 s on the clock.
    void aReadAsksItsPagesInOrder()
    {
        party = bench->installParty<GoogleParty>(u"Google"_qs, user, password, QString());
        SimGoogleAdGroup& g = party->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 50)
                                  .addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, u"http://www.shop.example/"_qs);
        for (int i = 1; i <= 61; ++i)
            g.addKeyword(u"shoe "_qs + QString::number(i));
        party->model().pageSize = 20;
        QVERIFY(bench->start());
        QVERIFY(bench->create(u"Google"_qs, user, password));
        google()->setAllCampaigns(heldCampaigns());
        const qint64 began = clock().elapsedMs();
        runToEnd(u"getbids"_qs); // any letter case
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->keywords.Count(), 61);
        const QString group = u"GET /google/AdGroupDetail?campaignid=11&adgroupid=21"_qs;
        QCOMPARE(targets(), (QStringList{u"GET /google/login"_qs, u"POST /google/LoginAuth"_qs,
                                         u"GET /google/CampaignList?timeperiod=today"_qs,
                                         u"GET /google/CampaignDetail?campaignid=11"_qs, group + u"&adgroupidx=0"_qs,
                                         group + u"&page=2"_qs, group + u"&page=3"_qs, group + u"&page=4"_qs}));
        QCOMPARE(steps(),
                 (QStringList{u"State|Retrieving campaign from your account ....|0|50"_qs,
                              u"State|Logging on to your account ....|NotChange|NotChange"_qs,
                              u"State|Please wait while retrieving campaigns from server ....|NotChange|"
                              "NotChange"_qs,
                              u"State|Retrieving campaigns from your account ...|NotChange|NotChange"_qs,
                              u"State|NotChange|NotChange|26"_qs,
                              u"State|Retrieving campaign data: 1 of 1 campaign(s) ....|NotChange|10"_qs,
                              u"State|NotChange|+4|NotChange"_qs,
                              u"State|Retrieved campaign successfully.|0|NotChange"_qs, u"GetBidsCompleted|0|"_qs}));
        QVERIFY(bench->progressCount() > 0);
        QCOMPARE(clock().elapsedMs() - began, 1000 + 5000); // the start tick, then 3 s and 2 s
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("------------------------------\r\nGoogle_GetBidX for account : 'bench' at "));
        QVERIFY(log.contains(", ********|********\r\n"));
        QVERIFY(log.contains("frmGoogle_GetBids: Retrieved campaign successfully."));
    }

    // The statistics period of the campaigns chooses the campaign list asked for; a list address
    // without "%s" has its "today" replaced.
    void thePeriodChoosesTheCampaignList_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("listURL");
        QTest::addColumn<QStringList>("asked");
        const QString list = u"/google/CampaignList?timeperiod="_qs;
        const QString placeholder = u"http://%SIMHOST%/google/CampaignList?timeperiod=%s"_qs;
        const QStringList periods{u"yesterday"_qs,
                                  u"last 7 days"_qs,
                                  u"last week(Mon-Sun)"_qs,
                                  u"last business week(Mon-Fri)"_qs,
                                  u"this month"_qs,
                                  u"LAST MONTH"_qs,
                                  u"all time"_qs};
        const QStringList tokens{u"yesterday"_qs, u"last7days"_qs, u"lastweek"_qs, u"lastbusinessweek"_qs,
                                 u"thismonth"_qs, u"lastmonth"_qs, u"alltime"_qs};
        // The login's reply is today's list (its costs are what the budgets are compared with);
        // another period's list is asked for after it.
        for (qsizetype i = 0; i < periods.size(); ++i)
            QTest::newRow(qPrintable(periods.at(i)))
                << periods.at(i) << placeholder << QStringList{list + u"today"_qs, list + tokens.at(i)};
        QTest::newRow("another text") << u"last year"_qs << placeholder << QStringList{list + u"today"_qs};
        // Today's list is not where the login led: it is asked for itself.
        QTest::newRow("no placeholder") << u"last month"_qs
                                        << u"http://%SIMHOST%/google/CampaignList?timeperiod=today&x=Today"_qs
                                        << QStringList{list + u"today"_qs, list + u"today&x=today"_qs,
                                                       list + u"lastmonth&x=lastmonth"_qs};
    }

    void thePeriodChoosesTheCampaignList()
    {
        QFETCH(QString, period);
        QFETCH(QString, listURL);
        QFETCH(QStringList, asked);
        start(u"Google"_qs);
        bench->setEngineKey(u"ALLCampaignsURL "_qs,
                            QString(listURL).replace(u"%SIMHOST%"_qs, bench->server.hostAndPort()));
        campaigns.setTimePeriod(period);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QStringList lists = targets().filter(u"/CampaignList"_qs);
        lists.replaceInStrings(u"GET "_qs, QString());
        QCOMPARE(lists, asked);
    }

    // A campaign's daily budget is compared with what it cost today, whatever the period shown:
    // "Brand Terms" (budget 50) cost 12.5 today and 187.5 in the last 7 days, "Spring Sale" (budget
    // 40) 40 today. Today's list is asked before the period's, whose statistics the pages that
    // follow show; an update reads them as a read does. When today's list cannot be read, no
    // keyword takes a new bid.
    void aDailyBudgetIsComparedWithTodaysCost_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("emptyLists");
        QTest::addColumn<QString>("brand");  // the status of "red shoes"
        QTest::addColumn<QString>("spring"); // the status of "garden chairs"
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<float>("cost"); // what "Brand Terms" cost in the period shown
        const QByteArray spring = "Over Budget - Campaingn: Spring Sale - Budget: 40, Cost: 40\r\n";
        QTest::newRow("today") << u"today"_qs << u"GetBids"_qs << 0 << u"Success"_qs << u"Over Budget"_qs
                               << QStringList{u"today"_qs} << spring << 12.5f;
        QTest::newRow("last 7 days") << u"last 7 days"_qs << u"GetBids"_qs << 0 << u"Success"_qs << u"Over Budget"_qs
                                     << QStringList{u"today"_qs, u"last7days"_qs} << spring << 187.5f;
        QTest::newRow("an update, this month")
            << u"this month"_qs << u"Update"_qs << 0 << u"Success"_qs << u"Over Budget"_qs
            << QStringList{u"today"_qs, u"thismonth"_qs} << spring << 350.0f;
        // Each empty list is asked twice by the network layer, and the list once more after 3 s.
        QTest::newRow("today's list not read")
            << u"last 7 days"_qs << u"GetBids"_qs << 4 << u"Over Budget"_qs << u"Over Budget"_qs
            << QStringList{u"today"_qs, u"today"_qs, u"today"_qs, u"today"_qs, u"last7days"_qs}
            << QByteArray("frmGoogle_GetBids: today's campaign list (the costs the budgets are compared with) could "
                          "not be read: the page came back empty\r\n"
                          "Over Budget - Campaingn: Brand Terms - Budget: 50, Cost: not known\r\n")
            << 187.5f;
    }

    void aDailyBudgetIsComparedWithTodaysCost()
    {
        QFETCH(QString, period);
        QFETCH(QString, action);
        QFETCH(int, emptyLists);
        QFETCH(QString, brand);
        QFETCH(QString, spring);
        QFETCH(QStringList, lists);
        QFETCH(QByteArray, log);
        QFETCH(float, cost);
        readFirst(); // the session, so every list is asked for by itself
        campaigns.setTimePeriod(period);
        campaigns.Campaigns().at(1).Groups().at(1).bChanged = true; // Shoes
        campaigns.Campaigns().at(2).Groups().at(1).bChanged = true; // Garden
        for (const QString& text : {u"red shoes"_qs, u"garden chairs"_qs})
            bench->keyword(text)->setUpdateNumber(QString());
        party->faults.emptyCampaignLists = emptyLists;
        const qsizetype logged = bench->env.errorLog().size();
        if (action == u"Update"_qs)
            update(u" ALL"_qs);
        else
            runToEnd(action);
        QCOMPARE(bench->completions().size(), 1);
        QVERIFY2(bench->completions().first().endsWith(u"|0|"_qs), qPrintable(bench->completions().first()));
        QStringList asked = targets().filter(u"/CampaignList"_qs);
        asked.replaceInStrings(QRegularExpression(u"^.*timeperiod="_qs), QString());
        QCOMPARE(asked, lists);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->UpdateNumber(), brand);
        QCOMPARE(bench->keyword(u"garden chairs"_qs)->UpdateNumber(), spring);
        const QByteArray written = bench->env.errorLog().mid(logged);
        QVERIFY2(written.contains(log), written.constData());
        QCOMPARE(written.contains("Campaingn: Brand Terms"), brand == u"Over Budget"_qs);
        // The period shown stays the period's: the campaigns hold what it cost then.
        QCOMPARE(campaigns.Campaigns().at(1).Cost(), cost);
    }

    // The keyword table without its bid or URL column: the cells after it move one place left and
    // the ad group's defaults stand in; a default-URL table without its markers gives "http://".
    void aTableWithoutABidOrURLColumn_data()
    {
        QTest::addColumn<bool>("bidColumn");
        QTest::addColumn<bool>("urlColumn");
        QTest::addColumn<bool>("urlMarkers");
        QTest::addColumn<QString>("red");
        QTest::newRow("no bid column") << false << true << true
                                       << u"red shoes|0.50|0.50|http://www.shop.example/red?a=1&b=2|10|400|2.5%"_qs;
        QTest::newRow("no URL column") << true << false << true
                                       << u"red shoes|0.75|0.75|http://www.shop.example/|10|400|2.5%"_qs;
        QTest::newRow("neither") << false << false << true
                                 << u"red shoes|0.50|0.50|http://www.shop.example/|10|400|2.5%"_qs;
        QTest::newRow("default URL without markers")
            << true << false << false << u"red shoes|0.75|0.75|http://|10|400|2.5%"_qs;
    }

    void aTableWithoutABidOrURLColumn()
    {
        QFETCH(bool, bidColumn);
        QFETCH(bool, urlColumn);
        QFETCH(bool, urlMarkers);
        QFETCH(QString, red);
        start(u"Google"_qs);
        party->account.bidColumn = bidColumn;
        party->account.urlColumn = urlColumn;
        if (!urlMarkers)
            party->faults.defaultUrlWithoutMarkers.insert(u"21"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(fields(*bench->keyword(u"red shoes"_qs)).section(QLatin1Char('|'), 0, 6), red);
        if (!urlMarkers)
            QCOMPARE(campaigns.Campaigns().at(1).Groups().at(1).sDefaultURL, u"http://"_qs);
    }

    // The readers of a page, on their own.
    void theNumberOfACell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");
        QTest::newRow("decimal comma") << u"<b>1.234,56 \u20ac</b>"_qs << u"Google(DE)"_qs << u"1234.56"_qs;
        QTest::newRow("comma edition, any case") << u"0,75 EUR"_qs << u"google(fr)"_qs << u"0.75"_qs;
        QTest::newRow("thousands comma") << u"$1,234.56"_qs << u"Google"_qs << u"1234.56"_qs;
        QTest::newRow("percent kept") << u"2.5%"_qs << u"Google"_qs << u"2.5%"_qs;
        QTest::newRow("comma percent") << u"2,5%"_qs << u"Google(IT)"_qs << u"2.5%"_qs;
        QTest::newRow("a default mark") << u"$0.50 (default)"_qs << u"Google"_qs << u"0.50"_qs;
        QTest::newRow("a cell, decimal comma") << u"<td>1.234,56 \u20ac"_qs << u"Google(ES)"_qs << u"1234.56"_qs;
        QTest::newRow("a cell with attributes") << u"<TD align=\"right\"> 1,234 "_qs << u"Google"_qs << u"1234"_qs;
        QTest::newRow("a cell holding a tag") << u"<td><b>$3.50</b>"_qs << u"Google"_qs << u"3.50"_qs;
        QTest::newRow("french, a blank") << u"1 500,00 \u20ac"_qs << u"Google(FR)"_qs << u"1500.00"_qs;
        QTest::newRow("french, a no-break blank")
            << u"<td>1\u00A0500,00 \u20ac"_qs << u"Google(FR)"_qs << u"1500.00"_qs;
        QTest::newRow("french, a narrow blank as a reference")
            << u"<td>1&#8239;500,00&nbsp;\u20ac"_qs << u"Google(FR)"_qs << u"1500.00"_qs;
        QTest::newRow("a thousand, point edition") << u"$1,000"_qs << u"Google"_qs << u"1000"_qs;
        QTest::newRow("a thousand, comma edition") << u"1.000 \u20ac"_qs << u"Google(DE)"_qs << u"1000"_qs;
        QTest::newRow("digits that are no number") << u"1,00,0"_qs << u"Google"_qs << QString();
        QTest::newRow("a cell without a digit") << u"<td> -- "_qs << u"Google"_qs << u"--"_qs;
        QTest::newRow("no digit") << u"<i> n/a </i>"_qs << u"Google"_qs << u"n/a"_qs;
        QTest::newRow("empty") << QString() << u"Google"_qs << QString();
    }

    void theNumberOfACell()
    {
        QFETCH(QString, cell);
        QFETCH(QString, engine);
        QFETCH(QString, number);
        QCOMPARE(frmConnectGoogle::GetNumericFromHTMLString(cell, engine), number);
    }

    // Every amount a Google page shows is read whole, in the form its edition writes, whatever the
    // user's locale: "$1,500.00", "1.500,00 €", and the French "1 500,00 €", its thousands grouped by
    // a no-break blank (a byte of the page, or the narrow one as the reference "&#8239;") or by a
    // plain blank. A campaign whose cost today passes its budget holds its keywords' bids, one
    // within its budget does not; a bid of a thousand and more is the keyword's bid, and after an
    // update of it the engine and the account's files hold the new one.
    void amountsAreReadInTheEditionsForm_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("locale");
        const QList<std::pair<QString, QString>> editions{{u"Google"_qs, QString()},
                                                          {u"Google(DE)"_qs, QString()},
                                                          {u"Google(FR)"_qs, u"\u00A0"_qs},
                                                          {u"Google(FR)"_qs, u"&#8239;"_qs},
                                                          {u"Google(FR)"_qs, u" "_qs}};
        for (const auto& [engine, mark] : editions) {
            for (const char* locale : {"en_US", "de_DE", "fr_FR"})
                QTest::addRow("%s, mark %s, %s", qPrintable(engine),
                              mark.isEmpty() ? "of the edition" : qPrintable(QString::number(mark.front().unicode())),
                              locale)
                    << engine << mark << QString::fromLatin1(locale);
        }
    }

    void amountsAreReadInTheEditionsForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mark);
        QFETCH(QString, locale);
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        start(engine);
        party->thousandsMark = mark;
        SimGoogleCampaign& spent = party->account.addCampaign(u"12"_qs, u"Big Spend"_qs, 1500);
        spent.cost.insert(u"today"_qs, 1600);
        spent.addGroup(u"41"_qs, u"Tools"_qs, u"2.00"_qs, u"http://www.tools.example/"_qs)
            .addKeyword(u"power drill"_qs, u"1000.00"_qs)
            .setDailyStats(day());
        SimGoogleCampaign& room = party->account.addCampaign(u"13"_qs, u"Big Budget"_qs, 2000);
        room.cost.insert(u"today"_qs, 1500);
        room.addGroup(u"51"_qs, u"Saws"_qs, u"2.00"_qs, u"http://www.tools.example/saws"_qs)
            .addKeyword(u"table saw"_qs, u"1234.56"_qs)
            .setDailyStats(day());

        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const clsCampaign* big = campaigns.Campaigns().find(u"Big Spend"_qs);
        const clsCampaign* roomy = campaigns.Campaigns().find(u"Big Budget"_qs);
        QVERIFY(big && roomy);
        QCOMPARE(big->Budget(), 1500.0f);
        QCOMPARE(big->Cost(), 1600.0f);
        QCOMPARE(roomy->Budget(), 2000.0f);
        QCOMPARE(roomy->Cost(), 1500.0f);
        const std::shared_ptr<clsKeyword> drill = bench->keyword(u"power drill"_qs);
        const std::shared_ptr<clsKeyword> saw = bench->keyword(u"table saw"_qs);
        QVERIFY(drill && saw);
        QCOMPARE(drill->CurBid() + u' ' + drill->UpdateNumber(), u"1000.00 Over Budget"_qs);
        QCOMPARE(saw->CurBid() + u' ' + saw->UpdateNumber(), u"1234.56 Success"_qs);
        QCOMPARE(saw->FifthBid(), u"5.00"_qs); // the day's cost
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(log.contains("Over Budget - Campaingn: Big Spend - Budget: 1500, Cost: 1600"), log.constData());
        QVERIFY2(!log.contains("Big Budget"), log.constData());

        saw->setNewBid(NumberText::formatPattern(1300.5, u"#0.00"));
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        SimGoogleAdGroup* saws = party->account.group(u"13"_qs, u"51"_qs);
        QCOMPARE(saws->bidOf(*saws->keyword(u"table saw"_qs)), u"1300.50"_qs);
        const QStringList files = bench->filesHold();
        QVERIFY2(files.contains(u"table saw|1300.50"_qs), qPrintable(files.join(u'\n')));
        QVERIFY2(files.contains(u"power drill|1000.00"_qs), qPrintable(files.join(u'\n')));
    }

    void theNextPageLink_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("link");
        QTest::newRow("quoted, then attributes")
            << u"<a href=\"Detail?c=1&amp;page=2\" class=\"pager\">Next &gt;</a>"_qs << u"Detail?c=1&page=2"_qs;
        QTest::newRow("single quotes") << u"<a HREF='/d?p=3'>Next &gt;</a>"_qs << u"/d?p=3"_qs;
        QTest::newRow("unquoted") << u"<a href=d?p=4>Next &gt;</a>"_qs << u"d?p=4"_qs;
        QTest::newRow("the last link before the text")
            << u"<a href=\"prev\">Prev</a> <a href=\"next\">next &GT;</a>"_qs << u"next"_qs;
        QTest::newRow("no text") << u"<a href=\"next\">More</a>"_qs << QString();
        QTest::newRow("no link") << u"<b>Next &gt;</b>"_qs << QString();
    }

    void theNextPageLink()
    {
        QFETCH(QString, page);
        QFETCH(QString, link);
        QCOMPARE(frmConnectGoogle::FindNextPageURL(page, u"Next &gt;"_qs), link);
    }

    void theEnglishEditions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("english");
        QTest::newRow("Google") << u"Google"_qs << true;
        QTest::newRow("google") << u"google"_qs << true;
        QTest::newRow("UK") << u"Google(uk)"_qs << true;
        QTest::newRow("AU") << u"Google(AU)"_qs << true;
        QTest::newRow("CA") << u"Google(CA)"_qs << true;
        QTest::newRow("DE") << u"Google(DE)"_qs << false;
        QTest::newRow("CN") << u"Google(CN)"_qs << false;
    }

    void theEnglishEditions()
    {
        QFETCH(QString, engine);
        QFETCH(bool, english);
        QCOMPARE(frmConnectGoogle::IsEnglishEngine(engine), english);
    }

    // A read that fails before the keyword pages ends with its step's code; the owner's campaigns
    // stay as they were.
    void aFailedReadEndsWithItsStep_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("requests");
        const QString loginFailed = u"GetBidsCompleted|1|Login Failed"_qs;
        QTest::newRow("refused login in capitals") << u"Google"_qs << u"refused"_qs << loginFailed
                                                   << u"Incorrect username or password"_qs << QByteArray() << 2;
        QTest::newRow("no login form") << u"Google"_qs << u"no form"_qs << loginFailed << u"Login failed"_qs
                                       << QByteArray() << 1;
        QTest::newRow("a form posting elsewhere")
            << u"Google"_qs << u"elsewhere"_qs << loginFailed << u"Login failed"_qs
            << QByteArray("frmConnectGoogle_LogIn error: The login form posts to http://elsewhere.example, which is "
                          "not the engine's site; the login is not sent.")
            << 1;
        QTest::newRow("a password the login page cannot carry")
            << u"Google"_qs << u"letters"_qs << loginFailed << QString()
            << QByteArray("frmConnectGoogle_LogIn: the password holds letters the login page of Google cannot carry "
                          "(the page is read as Windows-1252); the login is not sent")
            << 1;
        QTest::newRow("English page on Google(DE)")
            << u"Google(DE)"_qs << u"english"_qs
            << u"GetBidsCompleted|2|The language setting in the server is English. It does not match the "
               "engine(Google(DE)) of your account."_qs
            << QString() << QByteArray() << 3;
        QTest::newRow("no campaign") << u"Google"_qs << u"no campaign"_qs
                                     << u"GetBidsCompleted|3|Get Campaigns Failed "_qs << QString()
                                     << QByteArray("Get Campaigns Failed 2") << 3;
    }

    void aFailedReadEndsWithItsStep()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(QString, state);
        QFETCH(QByteArray, log);
        QFETCH(int, requests);
        // A letter the login page, read as Windows-1252, cannot carry.
        start(engine, fault == u"letters"_qs ? password + u"\u5bc6"_qs : password);
        if (fault == u"refused"_qs) {
            party->model().faults.refuseLogin = true;
            party->faults.refusedLoginText = u"INCORRECT USERNAME OR PASSWORD"_qs;
        } else if (fault == u"no form"_qs) {
            party->faults.noLoginForm = true;
        } else if (fault == u"elsewhere"_qs) {
            party->faults.loginAction = u"http://elsewhere.example/login"_qs;
        } else if (fault == u"english"_qs) {
            party->faults.englishPages = true;
        } else if (fault == u"no campaign"_qs) {
            party->account.campaigns.clear();
        }
        holdCampaigns();
        const QStringList held = campaignFields();
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        if (!state.isEmpty())
            QVERIFY2(bench->events.contains(u"State|"_qs + state + u"|NotChange|NotChange"_qs),
                     qPrintable(bench->events.join(u"\n"_qs)));
        if (!log.isEmpty())
            QVERIFY2(bench->env.errorLog().contains(log), bench->env.errorLog().constData());
        QCOMPARE(bench->server.requests().size() - bench->seen, requests);
        QCOMPARE(campaignFields(), held);
        QCOMPARE(bench->keywords.Count(), 0);
    }

    // The campaign list asked for again after 3 s when it came back empty; empty twice ends the read.
    void anEmptyCampaignListIsAskedOnceMore_data()
    {
        QTest::addColumn<int>("empty");
        QTest::addColumn<QString>("completion");
        QTest::newRow("once") << 2 << u"GetBidsCompleted|0|"_qs; // the connector asks each request twice
        QTest::newRow("twice") << 4 << u"GetBidsCompleted|1|Get Campaign Failed - Data empty 2"_qs;
    }

    void anEmptyCampaignListIsAskedOnceMore()
    {
        QFETCH(int, empty);
        QFETCH(QString, completion);
        start(u"Google"_qs);
        runToEnd(u"GetBids"_qs); // the session, so the list is asked for by itself
        holdCampaigns();
        const QStringList held = campaignFields();
        party->faults.emptyCampaignLists = empty;
        const qint64 began = clock().elapsedMs();
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        bench->run(u"GetBids"_qs);
        QVERIFY(
            drive([&] { return bench->requestsSince(party->campaignListPath()).size() == 2 && nextWaitMs() >= 0; }));
        QCOMPARE(nextWaitMs(), 3000);
        drive();
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsSince(party->campaignListPath()).size(), empty == 2 ? 3 : 4);
        QVERIFY(clock().elapsedMs() - began >= 1000 + 3000);
        if (empty == 4)
            QCOMPARE(campaignFields(), held);
    }

    // The site takes the login and sends the client on to the campaign list, which does not come:
    // the login is posted once (the engine took it), the run asks for the list itself, and when the
    // list stays away the run ends with the code of a campaign list not read, its log naming why.
    void aCampaignListLostAfterTheLoginIsNoFailedLogin_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        // The one the login led to (the network layer asks once more on the connection it kept from
        // the login, when that is dropped), then the run's own. A list dropped every time may be
        // asked once more again: Qt sends a request anew on its own when a connection it kept is
        // closed without an answer, as often as that connection still allows, which depends on
        // which connection the request went out on.
        QTest::addColumn<int>("listRequests");
        QTest::addColumn<int>("mostListRequests");
        QTest::addColumn<QByteArray>("log");
        const QByteArray lost = "frmConnectGoogle_LogIn: the engine took the login, but the page it led to could "
                                "not be read: ";
        QTest::newRow("dropped") << u"GetBids"_qs << u"drop"_qs
                                 << u"GetBidsCompleted|1|Get Campaign Failed - Data empty 2"_qs << 6 << 7
                                 << QByteArray("frmGoogle_GetBids: the campaign list could not be read: Connection "
                                               "closed");
        QTest::newRow("server error") << u"GetBids"_qs << u"503"_qs
                                      << u"GetBidsCompleted|1|Get Campaign Failed - Data empty 2"_qs << 5 << 5
                                      << QByteArray("frmGoogle_GetBids: the campaign list could not be read: The "
                                                    "server answered with the status 503");
        QTest::newRow("dropped at the login only") << u"GetBids"_qs << u"drop at the login"_qs
                                                   << u"GetBidsCompleted|0|"_qs << 3 << 3 << lost + "Connection closed";
        QTest::newRow("update, server error")
            << u"Update"_qs << u"503"_qs << u"UpdateBidsCompleted|1|Get Campaign failed"_qs << 5 << 5
            << QByteArray("frmGoogle_UpdateBids: the campaign list could not be read: The server answered with the "
                          "status 503");
    }

    void aCampaignListLostAfterTheLoginIsNoFailedLogin()
    {
        QFETCH(QString, action);
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(int, listRequests);
        QFETCH(int, mostListRequests);
        QFETCH(QByteArray, log);
        if (action == u"Update"_qs) {
            readFirst();
            bench->keyword(u"red shoes"_qs)->setNewBid(u"0.95"_qs);
            google()->setCampaignGroup(u"Brand Terms -- Shoes"_qs);
            clock().advance(481 * 1000); // the session is no longer reused
        } else {
            start(u"Google"_qs);
        }
        if (fault == u"drop"_qs)
            bench->server.setFault(party->campaignListPath(), SimFault::closeWithoutAnswer());
        else if (fault == u"503"_qs)
            bench->server.setFault(party->campaignListPath(), SimFault::statusOverride(503));
        else
            bench->server.setFault(party->campaignListPath(), SimFault::forNext(2, SimFault::closeWithoutAnswer()));
        runToEnd(action);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsSince(party->loginPostPath()).size(), 1);
        const qsizetype asked = bench->requestsSince(party->campaignListPath()).size();
        QVERIFY2(asked >= listRequests && asked <= mostListRequests, QByteArray::number(asked).constData());
        QVERIFY2(bench->env.errorLog().contains(log), bench->env.errorLog().constData());
    }

    // A page the read could not read makes the code 99 and leaves what the owner held of it: the
    // keywords not read keep their values (the engine changed the bid meanwhile), the ad groups
    // keep their changed flags (a read posts nothing). The read goes on.
    void anUnreadablePageLeavesWhatWasHeld_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QByteArray>("log");
        QTest::newRow("campaign page empty")
            << u"campaign"_qs << u"red shoes"_qs << u"True"_qs << QByteArray("GetAllGroups Error: Brand Terms");
        QTest::newRow("error page twice") << u"error twice"_qs << u"red shoes"_qs << u"True"_qs
                                          << QByteArray("Get Google AgGroup error2: page is empty or error");
        QTest::newRow("ad-group page empty") << u"group"_qs << u"red shoes"_qs << u"True"_qs
                                             << QByteArray("Get Google AgGroup error2: page is empty or error");
        QTest::newRow("no default bid") << u"default bid"_qs << u"red shoes"_qs << u"True"_qs
                                        << QByteArray("frmGoogle_GetGroupKeywords_Error: ");
        QTest::newRow("second keyword page empty")
            << u"second page"_qs << u"green shoes"_qs << u"True"_qs << QByteArray();
        QTest::newRow("keyword pages in a cycle")
            << u"cycle"_qs << QString() << u"True"_qs
            << QByteArray("frmGoogle_GetGroupKeywords_Error: A page links back to a page already read.");
    }

    void anUnreadablePageLeavesWhatWasHeld()
    {
        QFETCH(QString, fault);
        QFETCH(QString, keyword);
        QFETCH(QString, flag);
        QFETCH(QByteArray, log);
        start(u"Google"_qs);
        party->model().pageSize = 2;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        campaigns.Campaigns().at(1).Groups().at(1).bChanged = true; // a change not yet sent
        const QStringList before = keywordFields();
        SimGoogleAdGroup& shoes = party->account.campaigns.front().groups.front();
        for (SimGoogleKeyword& k : shoes.keywords) {
            if (!k.isNegative())
                k.bid = u"0.99"_qs;
        }
        if (fault == u"campaign"_qs)
            party->faults.emptyCampaignPages.insert(u"11"_qs);
        else if (fault == u"error twice"_qs)
            party->faults.errorPages.insert(u"21"_qs, 2);
        else if (fault == u"group"_qs)
            party->faults.emptyGroupPages.insert(u"21"_qs);
        else if (fault == u"default bid"_qs)
            party->faults.groupPagesWithoutDefaultBid.insert(u"21"_qs);
        else if (fault == u"second page"_qs)
            party->faults.emptySecondPages.insert(u"21"_qs);
        else if (fault == u"cycle"_qs)
            party->faults.lastPageLinksTo = 1;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|99|"_qs});
        QVERIFY2(bench->env.errorLog().contains(log), bench->env.errorLog().constData());
        // The read went on: the other campaign's keywords were read again.
        QVERIFY(!bench->requestsSince(party->groupPath()).isEmpty());
        if (!keyword.isEmpty())
            QCOMPARE(QStringList{fields(*bench->keyword(keyword))},
                     before.filter(QRegularExpression(u"^"_qs + keyword)));
        const clsCampaign* brand = campaigns.Campaigns().find(u"Brand Terms"_qs);
        QVERIFY(brand);
        QCOMPARE(brand->Groups().Count(), 3);
        QCOMPARE(brand->Groups().at(1).bChanged ? u"True"_qs : u"False"_qs, flag);
        QVERIFY(campaigns.Campaigns().find(u"Spring Sale"_qs));
    }

    // Stop: during the campaign pages the read ends with 3 and leaves the owner's campaigns; between
    // ad groups with 4, keeping the keywords read so far; before the tick it sends nothing and ends
    // at its first step.
    void disconnectEndsTheReadAtItsStep_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("completion");
        QTest::newRow("campaign pages") << u"campaign"_qs << u"GetBidsCompleted|3|Get AdGroups Failed "_qs;
        QTest::newRow("between ad groups") << u"between"_qs << u"GetBidsCompleted|4|Connection Cancelled"_qs;
        QTest::newRow("before the tick") << u"tick"_qs << u"GetBidsCompleted|1|Login Failed"_qs;
        QTest::newRow("before the tick, session fresh")
            << u"tick fresh"_qs << u"GetBidsCompleted|1|Get Campaign Failed - Data empty 2"_qs;
    }

    void disconnectEndsTheReadAtItsStep()
    {
        QFETCH(QString, when);
        QFETCH(QString, completion);
        start(u"Google"_qs);
        if (when == u"tick fresh"_qs)
            runToEnd(u"GetBids"_qs);
        holdCampaigns();
        const QStringList held = campaignFields();
        bench->keywords.Keywords().clear();
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        if (when.startsWith(u"tick"_qs)) {
            bench->connector->setKeywordsCollection(&bench->keywords.Keywords());
            bench->connector->setAction(u"GetBids"_qs);
            bench->connector->Prepare();
            bench->connector->Disconnect();
            clock().advance(1000);
        } else if (when == u"campaign"_qs) {
            bench->server.setFault(party->campaignPath(), SimFault::hang());
            bench->run(u"GetBids"_qs);
            QVERIFY(drive([&] { return !bench->requestsSince(party->campaignPath()).isEmpty(); }));
            bench->connector->Disconnect();
        } else {
            bench->run(u"GetBids"_qs);
            QVERIFY(drive([&] { return !bench->requestsSince(party->groupPath()).isEmpty() && nextWaitMs() >= 0; }));
            bench->connector->Disconnect();
        }
        drive();
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->events.last(), completion);
        if (when.startsWith(u"tick"_qs))
            QCOMPARE(bench->server.requests().size(), bench->seen);
        if (when == u"campaign"_qs) {
            QCOMPARE(campaignFields(), held);
            QVERIFY(bench->env.errorLog().contains("Get Campaigns Failed 3"));
            QCOMPARE(bench->requestsSince(party->campaignPath()).size(), 1);
        }
        if (when == u"between"_qs) {
            // The first ad group's keywords are kept; nothing more was asked for.
            QCOMPARE(bench->requestsSince(party->groupPath()).size(), 1);
            QVERIFY(bench->keyword(u"red shoes"_qs));
            QVERIFY(!bench->keyword(u"shoe shop"_qs));
            QCOMPARE(campaigns.Campaigns().Count(), 2);
        }
        QVERIFY(google()->Cancelled());
    }

    // Another action starts nothing and raises nothing.
    void anotherActionDoesNothing()
    {
        start(u"Google"_qs);
        bench->run(u"Refresh"_qs);
        clock().advance(60000);
        QTest::qWait(0);
        QCOMPARE(bench->events, QStringList());
        QCOMPARE(bench->server.requests().size(), 0);
    }

    // A session is reused for 480 s after the last read: a read within them sends no login, one at
    // 481 s logs in again.
    void theSessionLastsEightMinutes()
    {
        start(u"Google"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(party->model().logins(), 1);
        clock().advance(479000); // the start tick makes it 480 s
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(party->model().logins(), 1);
        QCOMPARE(targets().first(), u"GET /google/CampaignList?timeperiod=today"_qs);
        clock().advance(480000);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(party->model().logins(), 2);
        QCOMPARE(targets().first(), u"GET /google/login"_qs);
    }

    // "Google(CN)" keywords keep the bytes of the page (its UTF-8) as they came.
    void chineseKeywordsKeepTheirBytes()
    {
        start(u"Google(CN)"_qs);
        const QString text = u"\u7ea2\u978b"_qs;
        party->account.campaigns.front().groups.front().addKeyword(text, u"0.80"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QString bytes = AnsiCodePage::decode(text.toUtf8());
        QVERIFY(bench->keyword(bytes));
        QCOMPARE(bench->keyword(bytes)->CurBid(), u"0.80"_qs);
    }

    // Names the pages escape come back as the engine holds them: "&", "<", ">" and double quotes in
    // a keyword, a campaign and an ad-group name, a keyword that holds a reference's text itself,
    // non-Latin text on "Google(CN)" (kept as its bytes); the next post sends them as they are, so
    // the engine keeps every keyword it had.
    void escapedNamesComeBackAsTheyAre_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("bid"); // 0.80 as the edition takes it
        QTest::newRow("Google") << u"Google"_qs << u"a&b <c> \"d\""_qs << u"0.80"_qs;
        QTest::newRow("Google(DE)") << u"Google(DE)"_qs << u"caf\u00e9 & <bar>"_qs << u"0,80"_qs;
        QTest::newRow("Google(CN)") << u"Google(CN)"_qs << u"\u9774 & <\u978b>"_qs << u"0.80"_qs;
    }

    void escapedNamesComeBackAsTheyAre()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QString, bid);
        start(engine);
        const QString campaignName = u"Bed & Bath <b>Sale</b>"_qs;
        const QString groupName = u"Kids' \"Shoes\" & <More>"_qs;
        SimGoogleAdGroup& group =
            party->account.addCampaign(u"12"_qs, campaignName, 50)
                .addGroup(u"41"_qs, groupName, u"0.50"_qs, u"http://www.shop.example/?a=1&b=2"_qs);
        group.addKeyword(keyword, u"0.70"_qs);
        group.addKeyword(u"r&amp;d shoes"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});

        const QString stored = EngineName::isGoogleChina(engine) ? AnsiCodePage::decode(keyword.toUtf8()) : keyword;
        const std::shared_ptr<clsKeyword> read = bench->keyword(stored);
        QVERIFY2(read, qPrintable(keywordFields().join(u'\n')));
        QCOMPARE(read->WebsiteID(), campaignName);
        QCOMPARE(read->ListingId(), groupName);
        QCOMPARE(read->CurBid(), u"0.70"_qs);
        QVERIFY(bench->keyword(u"r&amp;d shoes"_qs));
        clsCampaign* campaign = campaigns.Campaigns().find(campaignName);
        QVERIFY(campaign);
        QVERIFY(campaign->Groups().find(groupName));
        QCOMPARE(campaign->Groups().find(groupName)->sDefaultURL, u"http://www.shop.example/?a=1&b=2"_qs);

        read->setNewBid(u"0.80"_qs);
        update(campaignName + u" -- "_qs + groupName);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(postedLines(), (QStringList{keyword + u" ** "_qs + bid, u"r&amp;d shoes"_qs}));
        QCOMPARE(party->posts.last().refused, QStringList());
        QStringList held;
        for (const SimGoogleKeyword& k : group.keywords)
            held << k.text + u' ' + k.bid;
        QCOMPARE(held, (QStringList{keyword + u" 0.80"_qs, u"r&amp;d shoes "_qs}));
    }

    // A keyword, a campaign and an ad group that an earlier read stored under the page's references
    // ("&lt;", "&gt;"; "&amp;" and "&quot;" were decoded) are found again under the names the page
    // shows: the keyword keeps its strategy, the ad group its changed flag, and no second keyword,
    // campaign or ad group is made.
    void namesStoredUnderReferencesAreFoundAgain()
    {
        start(u"Google"_qs);
        const QString url = u"http://www.shop.example/"_qs;
        party->account.addCampaign(u"12"_qs, u"Bed & Bath <b>Sale</b>"_qs, 50)
            .addGroup(u"41"_qs, u"Kids <Shoes>"_qs, u"0.50"_qs, url)
            .addKeyword(u"a&b <c> \"d\""_qs, u"0.70"_qs);

        // The account's files as the earlier read left them.
        clsAllCampaigns file;
        file.setEngine(u"Google"_qs);
        file.setAccountName(u"bench"_qs);
        file.setTimePeriod(u"today"_qs);
        clsCampaign former;
        former.setname(u"Bed & Bath &lt;b&gt;Sale&lt;/b&gt;"_qs);
        former.setID(u"12"_qs);
        GoogleAdGroup group;
        group.sName = u"Kids &lt;Shoes&gt;"_qs;
        group.sId = u"41"_qs;
        group.sDefaultBid = u"0.50"_qs;
        group.sDefaultURL = url;
        group.bChanged = true;
        former.Groups().Add(group, group.sName);
        file.Campaigns().Add(former, former.name());
        QVERIFY(file.SaveCampaigns());
        QVERIFY(campaigns.LoadCampaigns());
        auto stored = std::make_shared<clsKeyword>();
        stored->setKeyword(u"a&b &lt;c&gt; \"d\""_qs);
        stored->setCurBid(u"0.70"_qs);
        stored->setNewBid(u"0.70"_qs);
        stored->setMaxBid(u"1.50"_qs);
        stored->setTarget(u"3"_qs);
        stored->setTargetRange(u"UpperLimit"_qs);
        stored->setShow(false);
        stored->setWebsiteID(former.name());
        stored->setListingId(group.sName);
        stored->setURL(url);
        bench->keywords.AddKeyword(stored);
        QVERIFY(bench->keywords.SaveKeywordsSetting(2.0f, 0.05f, url, QString()));
        bench->keywords.RemoveAll();
        bench->keywords.LoadKeywordsetting(2.0f, 0.05f, url);
        QVERIFY(bench->keyword(u"a&b &lt;c&gt; \"d\""_qs));

        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const std::shared_ptr<clsKeyword> k = bench->keyword(u"a&b <c> \"d\""_qs);
        QVERIFY2(k, qPrintable(keywordFields().join(u'\n')));
        QVERIFY(!bench->keyword(u"a&b &lt;c&gt; \"d\""_qs));
        QCOMPARE(k->Keyword(), u"a&b <c> \"d\""_qs);
        QCOMPARE(k->Target(), u"3"_qs);
        QCOMPARE(k->TargetRange(), u"UpperLimit"_qs);
        QCOMPARE(k->MaxBid(), u"1.50"_qs);
        QCOMPARE(k->Show(), false);
        QCOMPARE(k->source(), 2);
        QCOMPARE(k->WebsiteID(), u"Bed & Bath <b>Sale</b>"_qs);
        QCOMPARE(k->ListingId(), u"Kids <Shoes>"_qs);
        QVERIFY(!campaigns.Campaigns().find(u"Bed & Bath &lt;b&gt;Sale&lt;/b&gt;"_qs));
        const clsCampaign* campaign = campaigns.Campaigns().find(u"Bed & Bath <b>Sale</b>"_qs);
        QVERIFY(campaign);
        QCOMPARE(campaign->Groups().Count(), 1);
        QCOMPARE(campaign->Groups().at(1).sName, u"Kids <Shoes>"_qs);
        QCOMPARE(campaign->Groups().at(1).bChanged, true);
    }

    // Renamed on the site between two reads, a campaign and an ad group are found again by their
    // ids: their keywords keep their strategies under the new names, re-keyed at their places, and
    // nothing stays under the old names. A keyword moved to another ad group keeps its strategy
    // when the read is whole; a partial read cannot tell a move from a keyword it did not see, so the
    // text found anew is a keyword of its own. The update then posts the ad groups under their ids
    // with the bids of the keywords as the read left them.
    void renamesAndMovesOnTheSite_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole read") << true;
        QTest::newRow("a page of another ad group unread") << false;
    }

    void renamesAndMovesOnTheSite()
    {
        QFETCH(bool, whole);
        readFirst();
        const auto setStrategy = [this](const QString& text, const QString& maxBid, const QString& target) {
            const std::shared_ptr<clsKeyword> k = bench->keyword(text);
            QVERIFY(k);
            k->setMaxBid(maxBid);
            k->setTarget(target);
            k->setsource(3); // as the window leaves the keywords after a read
        };
        setStrategy(u"blue shoes"_qs, u"1.23"_qs, u"4"_qs);
        setStrategy(u"garden chairs"_qs, u"2.50"_qs, u"2"_qs);
        for (int i = 1; i <= bench->keywords.Keywords().Count(); ++i)
            bench->keywords.Keywords().at(i)->setsource(3);
        const int held = bench->keywords.Count();
        QVERIFY(party->account.renameCampaign(u"110"_qs, u"Summer Sale"_qs));
        party->account.campaign(u"110"_qs)->cost.insert(u"today"_qs, 12.5); // within its budget now
        QVERIFY(party->account.renameGroup(u"31"_qs, u"Patio"_qs));
        QVERIFY(party->account.moveKeyword(u"blue shoes"_qs, u"21"_qs, u"31"_qs));
        if (!whole)
            party->faults.emptyGroupPages.insert(u"22"_qs);

        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{whole ? u"GetBidsCompleted|0|"_qs : u"GetBidsCompleted|99|"_qs});
        QStringList names;
        for (int i = 1; i <= campaigns.Campaigns().Count(); ++i)
            names << campaigns.Campaigns().at(i).name() + u'/' + campaigns.Campaigns().at(i).ID();
        QCOMPARE(names, (QStringList{u"Brand Terms/11"_qs, u"Summer Sale/110"_qs}));
        const clsCampaign* summer = campaigns.Campaigns().find(u"Summer Sale"_qs);
        QCOMPARE(summer->Groups().Count(), 1);
        QCOMPARE(groupFields(summer->Groups().at(1)), u"Patio|31|1.00|http://www.garden.example/|False"_qs);

        const KeywordCollection& all = bench->keywords.Keywords();
        const std::shared_ptr<clsKeyword>* chairs =
            all.find(clsKeywords::googleKey(u"Summer Sale"_qs, u"Patio"_qs, u"garden chairs"_qs));
        QVERIFY2(chairs, qPrintable(keywordFields().join(u'\n')));
        QCOMPARE((*chairs)->MaxBid() + u' ' + (*chairs)->Target(), u"2.50 2"_qs);
        QCOMPARE((*chairs)->source(), 2);
        const std::shared_ptr<clsKeyword>* moved =
            all.find(clsKeywords::googleKey(u"Summer Sale"_qs, u"Patio"_qs, u"blue shoes"_qs));
        QVERIFY2(moved, qPrintable(keywordFields().join(u'\n')));
        QCOMPARE(fields(**moved), u"blue shoes|1.00|1.00|http://www.garden.example/|10|400|2.5%|0.50|5.00|2.3|10.0%|"
                                  u"5.00|Success|Summer Sale|Patio|2"_qs);
        const std::shared_ptr<clsKeyword>* left =
            all.find(clsKeywords::googleKey(u"Brand Terms"_qs, u"Shoes"_qs, u"blue shoes"_qs));
        for (int i = 1; i <= all.Count(); ++i)
            QVERIFY2(all.at(i)->WebsiteID() != u"Spring Sale"_qs && all.at(i)->ListingId() != u"Garden"_qs,
                     qPrintable(fields(*all.at(i))));
        if (whole) {
            QCOMPARE((*moved)->MaxBid() + u' ' + (*moved)->Target() + u' ' + QString::number((*moved)->Show()),
                     u"1.23 4 1"_qs);
            QVERIFY(!left);
            QCOMPARE(bench->keywords.Count(), held);
            QCOMPARE(all.indexOf(clsKeywords::googleKey(u"Summer Sale"_qs, u"Patio"_qs, u"blue shoes"_qs)), 2);
        } else {
            QCOMPARE((*moved)->MaxBid() + u' ' + (*moved)->Target() + u' ' + QString::number((*moved)->Show()),
                     u"  1"_qs);
            QVERIFY(left && (*left)->source() == 3 && (*left)->MaxBid() == u"1.23"_qs);
            QCOMPARE(bench->keywords.Count(), held + 1);
            return;
        }

        (*moved)->setNewBid(u"0.66"_qs);
        (*chairs)->setNewBid(u"1.11"_qs);
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        SimGoogleAdGroup* patio = party->account.group(u"110"_qs, u"31"_qs);
        QStringList onSite;
        for (const SimGoogleKeyword& k : patio->keywords)
            onSite << k.text + u' ' + patio->bidOf(k);
        QCOMPARE(onSite, (QStringList{u"blue shoes 0.66"_qs, u"garden chairs 1.11"_qs, u"garden lanterns 1.00"_qs,
                                      u"garden lights 1.00"_qs}));
        QVERIFY(!party->account.group(u"11"_qs, u"21"_qs)->keyword(u"blue shoes"_qs));

        // Renamed again and updated without a read: the update goes on with the held name, and the
        // campaign is not held twice.
        QVERIFY(party->account.renameCampaign(u"110"_qs, u"Autumn Sale"_qs));
        (*moved)->setNewBid(u"0.70"_qs);
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        names.clear();
        for (int i = 1; i <= campaigns.Campaigns().Count(); ++i)
            names << campaigns.Campaigns().at(i).name() + u'/' + campaigns.Campaigns().at(i).ID();
        QCOMPARE(names, (QStringList{u"Brand Terms/11"_qs, u"Summer Sale/110"_qs}));
        QCOMPARE(patio->bidOf(*patio->keyword(u"blue shoes"_qs)), u"0.70"_qs);
    }

    // A campaign list whose rows show no number for a budget or a cost makes one log line, with
    // the count and the first of them, however long the list.
    void figuresNotKnownAreLoggedOneLineAList()
    {
        start(u"Google"_qs);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int i = 1; i <= 40; ++i)
            party->account.addCampaign(u"9"_qs + QString::number(100 + i), u"No Budget "_qs + QString::number(i), nan);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QByteArray log = bench->env.errorLog();
        QCOMPARE(log.count("frmConnectGoogle_GetCampaignCol error: "), 1);
        QVERIFY2(log.contains("frmConnectGoogle_GetCampaignCol error: the campaign list shows no number for the budget "
                              "or the cost of 40 campaigns (the first: the budget of the campaign No Budget 1): their "
                              "keywords keep their bids\r\n"),
                 log.constData());
    }

    // An ad group is the one its id names, in whatever campaign it stands now: two ad groups of one
    // name that the advertiser swapped between two campaigns on the site (their ids kept) take each
    // its own keywords and their strategies along, in the window and in the account's files, and an
    // update posts each keyword's line as its own strategy says.
    void adGroupsSwappedBetweenCampaignsKeepTheirKeywords()
    {
        start(u"Google"_qs);
        party->account.addCampaign(u"12"_qs, u"North"_qs, 50)
            .addGroup(u"41"_qs, u"Shoes"_qs, u"0.30"_qs, u"http://www.shop.example/n"_qs)
            .addKeyword(u"red shoes"_qs, u"0.75"_qs);
        party->account.addCampaign(u"13"_qs, u"South"_qs, 50)
            .addGroup(u"51"_qs, u"Shoes"_qs, u"0.30"_qs, u"http://www.shop.example/s"_qs)
            .addKeyword(u"red shoes"_qs, u"0.20"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const KeywordCollection& all = bench->keywords.Keywords();
        const auto at = [&all](const QString& campaign) -> std::shared_ptr<clsKeyword> {
            const std::shared_ptr<clsKeyword>* k =
                all.find(clsKeywords::googleKey(campaign, u"Shoes"_qs, u"red shoes"_qs));
            return k ? *k : nullptr;
        };
        // The strategies: North's red shoes optimised (target 1, limit 1.50), South's not (limit 0.30).
        QVERIFY(at(u"North"_qs) && at(u"South"_qs));
        at(u"North"_qs)->setShow(true);
        at(u"North"_qs)->setTarget(u"1"_qs);
        at(u"North"_qs)->setMaxBid(u"1.50"_qs);
        at(u"South"_qs)->setShow(false);
        at(u"South"_qs)->setMaxBid(u"0.30"_qs);
        for (int i = 1; i <= all.Count(); ++i)
            all.at(i)->setsource(3);
        const int held = bench->keywords.Count();

        QVERIFY(party->account.moveGroup(u"41"_qs, u"13"_qs));
        QVERIFY(party->account.moveGroup(u"51"_qs, u"12"_qs));
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->keywords.Count(), held);
        const auto strategy = [](const clsKeyword& k) -> QString {
            return k.CurBid() + u' ' + k.MaxBid() + u' ' + k.Target() + u' ' + QString::number(k.Show());
        };
        QVERIFY(at(u"North"_qs) && at(u"South"_qs));
        QCOMPARE(strategy(*at(u"South"_qs)), u"0.75 1.50 1 1"_qs); // ad group 41, now in South
        QCOMPARE(strategy(*at(u"North"_qs)), u"0.20 0.30  0"_qs);  // ad group 51, now in North
        QCOMPARE(campaigns.Campaigns().find(u"South"_qs)->Groups().find(u"Shoes"_qs)->sId, u"41"_qs);
        QCOMPARE(campaigns.Campaigns().find(u"North"_qs)->Groups().find(u"Shoes"_qs)->sId, u"51"_qs);

        // The optimised keyword's new bid goes to its own ad group; the other keeps its bid.
        at(u"South"_qs)->setNewBid(u"0.80"_qs);
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        SimGoogleAdGroup* moved41 = party->account.group(u"13"_qs, u"41"_qs);
        SimGoogleAdGroup* moved51 = party->account.group(u"12"_qs, u"51"_qs);
        QCOMPARE(moved41->bidOf(*moved41->keyword(u"red shoes"_qs)), u"0.80"_qs);
        QCOMPARE(moved51->bidOf(*moved51->keyword(u"red shoes"_qs)), u"0.20"_qs);

        const std::unique_ptr<clsKeywords> files = bench->savedAndLoaded();
        QVERIFY(files);
        const std::shared_ptr<clsKeyword>* south =
            files->Keywords().find(clsKeywords::googleKey(u"South"_qs, u"Shoes"_qs, u"red shoes"_qs));
        const std::shared_ptr<clsKeyword>* north =
            files->Keywords().find(clsKeywords::googleKey(u"North"_qs, u"Shoes"_qs, u"red shoes"_qs));
        QVERIFY(south && north);
        QCOMPARE((*south)->MaxBid() + u' ' + (*south)->Target() + u' ' + QString::number((*south)->Show()),
                 u"1.50 1 1"_qs);
        QCOMPARE((*north)->MaxBid() + u' ' + QString::number((*north)->Show()), u"0.30 0"_qs);
    }

    // A read applies what it found once, at its end. While it waits on its keyword pages, and after
    // it failed before them, the owner's campaigns and keywords are as they were, also where the
    // engine renamed a campaign and an ad group (their keywords are re-keyed only at the end); an ad
    // group the program marks changed while the read runs keeps its mark.
    void aReadAppliesWhatItFoundAtItsEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("completion");
        QTest::newRow("read through") << u"through"_qs << u"GetBidsCompleted|0|"_qs;
        QTest::newRow("stopped on the campaign pages")
            << u"campaign pages"_qs << u"GetBidsCompleted|3|Get AdGroups Failed "_qs;
    }

    void aReadAppliesWhatItFoundAtItsEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, completion);
        readFirst();
        for (int i = 1; i <= bench->keywords.Keywords().Count(); ++i)
            bench->keywords.Keywords().at(i)->setsource(3);
        const QStringList heldCampaigns = campaignFields();
        const QStringList heldKeywords = keywordFields();
        QVERIFY(party->account.renameCampaign(u"110"_qs, u"Summer Sale"_qs));
        QVERIFY(party->account.renameGroup(u"31"_qs, u"Patio"_qs));
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        if (end == u"campaign pages"_qs) {
            bench->server.setFault(party->campaignPath(), SimFault::hang());
            bench->run(u"GetBids"_qs);
            QVERIFY(drive([&] { return !bench->requestsSince(party->campaignPath()).isEmpty(); }));
            QCOMPARE(campaignFields(), heldCampaigns);
            QCOMPARE(keywordFields(), heldKeywords);
            bench->connector->Disconnect();
            drive();
            QCOMPARE(bench->completions(), QStringList{completion});
            QCOMPARE(campaignFields(), heldCampaigns);
            QCOMPARE(keywordFields(), heldKeywords);
            return;
        }
        bench->run(u"GetBids"_qs);
        // Waiting after the last ad group of the renamed campaign: everything read, nothing applied.
        QVERIFY(drive([&] { return bench->requestsSince(party->groupPath()).size() == 4 && nextWaitMs() >= 0; }));
        QCOMPARE(campaignFields(), heldCampaigns);
        QCOMPARE(keywordFields(), heldKeywords);
        QVERIFY(campaigns.markGroupChanged(u"Brand Terms"_qs, u"Shoes(1)"_qs)); // the user adds a keyword
        drive();
        QCOMPARE(bench->completions(), QStringList{completion});
        QVERIFY(!campaigns.Campaigns().find(u"Spring Sale"_qs));
        const clsCampaign* summer = campaigns.Campaigns().find(u"Summer Sale"_qs);
        QVERIFY(summer && summer->Groups().find(u"Patio"_qs));
        QCOMPARE(campaigns.Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes(1)"_qs)->bChanged, true);
        QVERIFY(bench->keywords.Keywords().find(
            clsKeywords::googleKey(u"Summer Sale"_qs, u"Patio"_qs, u"garden chairs"_qs)));
        QCOMPARE(bench->keywords.Count(), heldKeywords.size());
    }

    // A campaign or ad-group name may hold any character the site keeps, the one that joins a
    // keyword's key included: two places that differ only in where it stands are two places, and
    // the text of each keyword is its own.
    void namesHoldingTheKeysMarkAreTwoPlaces()
    {
        start(u"Google"_qs);
        const QChar mark(0x1f);
        party->account.addCampaign(u"12"_qs, u"Hats"_qs + mark + u"Caps"_qs, 50)
            .addGroup(u"41"_qs, u"Straw"_qs, u"0.50"_qs, u"http://www.hats.example/"_qs)
            .addKeyword(u"straw hat"_qs, u"0.61"_qs);
        party->account.addCampaign(u"13"_qs, u"Hats"_qs, 50)
            .addGroup(u"42"_qs, u"Caps"_qs + mark + u"Straw"_qs, u"0.50"_qs, u"http://www.hats.example/"_qs)
            .addKeyword(u"straw hat"_qs, u"0.62"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QStringList read;
        const KeywordCollection& all = bench->keywords.Keywords();
        for (int i = 1; i <= all.Count(); ++i) {
            const clsKeyword& k = *all.at(i);
            if (k.Keyword() != u"straw hat"_qs)
                continue;
            QCOMPARE(clsKeywords::textOfKey(all.keyAt(i)), k.Keyword());
            QCOMPARE(all.keyAt(i), clsKeywords::keyOf(u"Google"_qs, k));
            read << k.WebsiteID() + u'|' + k.ListingId() + u'|' + k.CurBid();
        }
        QCOMPARE(read,
                 (QStringList{u"Hats"_qs + mark + u"Caps|Straw|0.61"_qs, u"Hats|Caps"_qs + mark + u"Straw|0.62"_qs}));
    }

    // A campaign's name reaches the over-budget line of the log as every text from a page does: a
    // line break in it, however the page writes it, cannot begin a line of its own.
    void anOverBudgetNameStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asTyped");
        QTest::newRow("a line break in the name") << u"Brand\r\nFORGED-LINE b"_qs << false;
        QTest::newRow("<br> as typed") << u"Brand<br>FORGED-LINE b"_qs << true;
        QTest::newRow("references as typed") << u"Brand&#13;&#10;FORGED-LINE b"_qs << true;
    }

    void anOverBudgetNameStaysOnItsLine()
    {
        QFETCH(QString, name);
        QFETCH(bool, asTyped);
        start(u"Google"_qs);
        party->faults.namesAsTyped = asTyped;
        party->account.campaigns[1].name = name; // over its budget
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QList<QByteArray> lines = bench->env.errorLog().split('\n');
        int overBudget = 0;
        for (const QByteArray& line : lines) {
            QVERIFY2(!line.startsWith("FORGED-LINE"), bench->env.errorLog().constData());
            if (line.startsWith("Over Budget - Campaingn: Brand")) {
                ++overBudget;
                QVERIFY2(line.contains("FORGED-LINE b - Budget: 40, Cost: 40"), line.constData());
            }
        }
        QCOMPARE(overBudget, 1);
    }

    // The engine's error page is asked for once more after 5 s: a good second answer reads on.
    void anErrorPageIsAskedAgainAfterFiveSeconds()
    {
        start(u"Google"_qs);
        party->faults.errorPages.insert(u"21"_qs, 1);
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        bench->run(u"GetBids"_qs);
        QVERIFY(drive([&] { return !bench->requestsSince(party->groupPath()).isEmpty() && nextWaitMs() >= 0; }));
        QCOMPARE(nextWaitMs(), 5000);
        drive();
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(bench->env.errorLog().contains("Get Google AgGroup error1: <title>Google Adwords: Error Page</title>"));
        QVERIFY(!bench->env.errorLog().contains("error2"));
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.75"_qs);
    }

    // The "keywords" value of an ad group, line by line: the defaults left out, the bid, the URL,
    // a keyword not shown in quotes, a negative keyword bare, a bid above the upper limit sent as the
    // limit (an empty or zero limit leaves the bid).
    void theKeywordsValueLineByLine_data()
    {
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("maxBid");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("held"); // CurBid and NewBid after the read-back
        const QString def = u"http://www.shop.example/"_qs;
        const QString blue = u"http://www.shop.example/blue"_qs;
        QTest::newRow("defaults left out") << u"0.50"_qs << u"2.00"_qs << def << true << u"blue shoes"_qs << u"0.50"_qs;
        QTest::newRow("bid only") << u"0.90"_qs << u"2.00"_qs << def << true << u"blue shoes ** 0.90"_qs << u"0.90"_qs;
        QTest::newRow("URL only") << u"0.50"_qs << u"2.00"_qs << blue << true << u"blue shoes ** "_qs + blue
                                  << u"0.50"_qs;
        QTest::newRow("both") << u"0.90"_qs << u"2.00"_qs << blue << true << u"blue shoes ** 0.90 ** "_qs + blue
                              << u"0.90"_qs;
        QTest::newRow("not shown") << u"0.90"_qs << u"2.00"_qs << def << false << u"\"blue shoes\""_qs << u"0.50"_qs;
        QTest::newRow("above the limit") << u"0.90"_qs << u"0.70"_qs << def << true << u"blue shoes ** 0.70"_qs
                                         << u"0.70"_qs;
        QTest::newRow("no limit") << u"0.90"_qs << QString() << def << true << u"blue shoes ** 0.90"_qs << u"0.90"_qs;
        QTest::newRow("limit 0") << u"0.90"_qs << u"0"_qs << def << true << u"blue shoes ** 0.90"_qs << u"0.90"_qs;
        // Bids are sent by their value, in the edition's form, whatever form they are held in.
        QTest::newRow("bid with a decimal comma")
            << u"0,90"_qs << u"2.00"_qs << def << true << u"blue shoes ** 0.90"_qs << u"0.90"_qs;
        QTest::newRow("the default bid with a decimal comma")
            << u"0,50"_qs << u"2.00"_qs << def << true << u"blue shoes"_qs << u"0.50"_qs;
        QTest::newRow("the default bid written otherwise")
            << u"0.5"_qs << u"2.00"_qs << def << true << u"blue shoes"_qs << u"0.50"_qs;
        QTest::newRow("a third decimal") << u"0.905"_qs << u"2.00"_qs << def << true << u"blue shoes ** 0.91"_qs
                                         << u"0.91"_qs;
    }

    void theKeywordsValueLineByLine()
    {
        QFETCH(QString, newBid);
        QFETCH(QString, maxBid);
        QFETCH(QString, url);
        QFETCH(bool, show);
        QFETCH(QString, line);
        QFETCH(QString, held);
        readFirst();
        shoesGroup().bChanged = true; // posted whatever the bids
        std::shared_ptr<clsKeyword> blue = bench->keyword(u"blue shoes"_qs);
        blue->setNewBid(newBid);
        blue->setMaxBid(maxBid);
        blue->setURL(url);
        blue->setShow(show);
        bench->keyword(u"-cheap"_qs)->setNewBid(u"0.90"_qs); // a negative keyword never carries a bid
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(postedLines(),
                 (QStringList{u"red shoes ** 0.75 ** http://www.shop.example/red?a=1&b=2"_qs, line,
                              u"green shoes ** 0.60 ** http://www.shop.example/green"_qs, u"-cheap"_qs}));
        QCOMPARE(blue->CurBid(), held);
        QCOMPARE(blue->NewBid(), held);
    }

    // A change not yet posted (a keyword added to the group) outlives a read of the group's
    // keywords (the read sends nothing) and a post whose answer shows no rows (the update counts it
    // as failed): the group stays marked, and the next update posts it with the added keyword; the
    // read-back of that post clears the mark.
    void aReadKeepsAChangeNotYetPosted()
    {
        readFirst();
        auto added = std::make_shared<clsKeyword>();
        added->setKeyword(u"pink shoes"_qs);
        added->setWebsiteID(u"Brand Terms"_qs);
        added->setListingId(u"Shoes"_qs);
        added->setCurBid(u"0.50"_qs); // the group's defaults
        added->setNewBid(u"0.50"_qs);
        added->setURL(u"http://www.shop.example/"_qs);
        added->setsource(1);
        bench->keywords.AddKeyword(added);
        shoesGroup().bChanged = true;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(shoesGroup().bChanged, true);
        QCOMPARE(campaigns.Campaigns().at(1).Groups().at(2).bChanged, false);
        party->faults.replyWithoutRows = true;
        update(u" ALL"_qs);
        QCOMPARE(bench->completions().last(), u"UpdateBidsCompleted|1|No keyword to be updated"_qs);
        QCOMPARE(shoesGroup().bChanged, true);
        party->faults.replyWithoutRows = false;
        party->posts.clear();
        update(u" ALL"_qs);
        QCOMPARE(bench->completions().last(), u"UpdateBidsCompleted|0|"_qs);
        QCOMPARE(party->posts.size(), 1);
        QVERIFY(postedLines().contains(u"pink shoes"_qs));
        QCOMPARE(shoesGroup().bChanged, false);
    }

    // The post keeps the form's own fields in their order without "recalculate" and "cancel", then
    // "keywords"; texts with "&", "+", "%" and blanks arrive as they are.
    void thePostKeepsTheFormAndTheTexts()
    {
        start(u"Google"_qs);
        SimGoogleAdGroup& shoes = party->account.campaigns.front().groups.front();
        for (const QString& text : {u"a&b shoes"_qs, u"c+d shoes"_qs, u"50% shoes"_qs, u"two  blanks"_qs})
            shoes.addKeyword(text);
        runToEnd(u"GetBids"_qs);
        QVERIFY(bench->keyword(u"a&b shoes"_qs));
        shoesGroup().bChanged = true;
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(party->posts.size(), 1);
        QStringList names;
        for (const auto& field : party->posts.last().fields)
            names << field.first;
        QCOMPARE(names, (QStringList{u"campaignid"_qs, u"adgroupid"_qs, u"edittoken"_qs, u"save"_qs, u"keywords"_qs}));
        QCOMPARE(postedLines().mid(4),
                 (QStringList{u"a&b shoes"_qs, u"c+d shoes"_qs, u"50% shoes"_qs, u"two  blanks"_qs}));
        QCOMPARE(party->posts.last().refused, QStringList());
        QCOMPARE(shoes.keywords.size(), std::size_t(8));
    }

    // "Google(CN)" keywords go back as the bytes they came in.
    void chineseKeywordsGoBackAsTheyCame()
    {
        start(u"Google(CN)"_qs);
        const QString text = u"\u7ea2\u978b"_qs;
        party->account.campaigns.front().groups.front().addKeyword(text, u"0.80"_qs);
        runToEnd(u"GetBids"_qs);
        bench->keyword(AnsiCodePage::decode(text.toUtf8()))->setNewBid(u"0.85"_qs);
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QVERIFY2(postedLines().contains(text + u" ** 0.85"_qs), qPrintable(postedLines().join(u"\n"_qs)));
        QCOMPARE(party->account.campaigns.front().groups.front().keyword(text)->bid, u"0.85"_qs);
    }

    // Which ad groups are posted: a changed flag or a new bid of a shown keyword; an unchanged group
    // sends nothing; every examined keyword's status is cleared.
    void whichGroupsArePosted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("completion");
        QTest::newRow("flag True, bids unchanged") << u"flag"_qs << 1 << u"UpdateBidsCompleted|0|"_qs;
        QTest::newRow("a new bid") << u"bid"_qs << 1 << u"UpdateBidsCompleted|0|"_qs;
        QTest::newRow("a new bid of a keyword not shown")
            << u"hidden bid"_qs << 0 << u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
        QTest::newRow("nothing changed") << QString() << 0 << u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
        QTest::newRow("the same bid with a decimal comma")
            << u"same bid, comma"_qs << 0 << u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
    }

    void whichGroupsArePosted()
    {
        QFETCH(QString, change);
        QFETCH(int, posts);
        QFETCH(QString, completion);
        readFirst();
        std::shared_ptr<clsKeyword> red = bench->keyword(u"red shoes"_qs);
        if (change == u"flag"_qs)
            shoesGroup().bChanged = true;
        if (change.endsWith(u"bid"_qs))
            red->setNewBid(u"0.95"_qs);
        if (change == u"hidden bid"_qs)
            red->setShow(false);
        if (change == u"same bid, comma"_qs)
            red->setNewBid(u"0,75"_qs); // as the user typed it under a decimal comma
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(int(party->posts.size()), posts);
        QCOMPARE(bench->requestsSince(party->editPath()).size(), posts);
        if (posts == 0)
            QCOMPARE(red->UpdateNumber(), QString());
    }

    // The read-back: each keyword takes the engine's values (its bid before as OldBid), the texts
    // read back are named in order, the ad group's flag is "False"; the success record.
    void theReplyIsReadBack()
    {
        readFirst();
        shoesGroup().bChanged = true;
        std::shared_ptr<clsKeyword> blue = bench->keyword(u"blue shoes"_qs);
        blue->setNewBid(u"0.90"_qs);
        blue->setUpdateNumber(u"old"_qs);
        blue->setsource(3);
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(steps(), (QStringList{u"State|Please wait while updating campaign to the server ....|NotChange|12"_qs,
                                       u"State|NotChange|NotChange|9"_qs, u"State|Update successfully|0|NotChange"_qs,
                                       u"UpdateBidsCompleted|0|"_qs}));
        QCOMPARE(blue->OldBid(), u"0.50"_qs);
        QCOMPARE(fields(*blue), u"blue shoes|0.90|0.90|http://www.shop.example/|10|400|2.5%|0.50|5.00|2.3|10.0%|5.00|"
                                "Success|Brand Terms|Shoes|2"_qs);
        QCOMPARE(textsOf(google()->UpdateKeywords()),
                 (QStringList{u"red shoes"_qs, u"blue shoes"_qs, u"green shoes"_qs, u"-cheap"_qs}));
        QCOMPARE(shoesGroup().bChanged, false);
        QCOMPARE(party->model().logins(), 1); // the session of the read
        QCOMPARE(targets().first(), u"GET /google/CampaignList?timeperiod=today"_qs);
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("frmGoogle_UpdateBids start ..."));
        QVERIFY(log.contains("frmGoogle_UpdateBids completed at "));
    }

    // The answer of a post links its next keyword pages beside the post's own address: every page
    // of the ad group is read back.
    void everyKeywordPageIsReadBackAfterAPost()
    {
        readFirst();
        party->model().pageSize = 2;
        shoesGroup().bChanged = true;
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(textsOf(google()->UpdateKeywords()),
                 (QStringList{u"red shoes"_qs, u"blue shoes"_qs, u"green shoes"_qs, u"-cheap"_qs}));
        QVERIFY2(targets().contains(u"GET /google/AdGroupDetail?campaignid=11&adgroupid=21&page=2"_qs),
                 qPrintable(targets().join(u"\n"_qs)));
    }

    // How an update of one ad group ends.
    void howAnUpdateEnds_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("status"); // of "blue shoes" afterwards
        QTest::addColumn<QByteArray>("log");
        const QString shoes = u"Brand Terms -- Shoes"_qs;
        const QString nothing = u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
        QTest::newRow("no ' -- '") << u"Brand Terms - Shoes"_qs << QString() << nothing << u"old"_qs << QByteArray();
        QTest::newRow("an ad group the account has not")
            << u"Brand Terms -- Socks"_qs << QString() << nothing << u"old"_qs
            << QByteArray("frmConnectGoogle_UpdateSelectedGroup: ");
        QTest::newRow("failed, then read back") << shoes << u"empty once"_qs << u"UpdateBidsCompleted|0|"_qs
                                                << u"Success"_qs << QByteArray("Try again 2...");
        // Nothing was read back: the first outcome that holds is "no keyword".
        QTest::newRow("failed twice") << shoes << u"empty twice"_qs << nothing << u"Failed"_qs
                                      << QByteArray("UpdateSelectGroup Fail 2: ");
        QTest::newRow("no keyword rows") << shoes << u"no rows"_qs << nothing << u"Failed"_qs
                                         << QByteArray("UpdateSelectGroup Fail 1: ");
        QTest::newRow("no edit form") << shoes << u"no form"_qs << nothing << QString() << QByteArray();
        QTest::newRow("a form without its buttons")
            << shoes << u"no buttons"_qs << nothing << QString()
            << QByteArray("frmConnectGoogle_UpdateSelectedGroup: the edit-keywords form has no field recalculate");
    }

    void howAnUpdateEnds()
    {
        QFETCH(QString, target);
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(QString, status);
        QFETCH(QByteArray, log);
        readFirst();
        std::shared_ptr<clsKeyword> blue = bench->keyword(u"blue shoes"_qs);
        blue->setNewBid(u"0.90"_qs);
        blue->setUpdateNumber(u"old"_qs);
        if (fault == u"empty once"_qs)
            party->faults.refusedPosts = 2; // the connector asks an empty reply once more at once
        else if (fault == u"empty twice"_qs)
            party->faults.refusedPosts = 4;
        else if (fault == u"no rows"_qs)
            party->faults.replyWithoutRows = true;
        else if (fault == u"no form"_qs)
            party->faults.noEditForm = true;
        else if (fault == u"no buttons"_qs)
            party->faults.editFormWithoutButtons = true;
        const qint64 began = clock().elapsedMs();
        update(target);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(blue->UpdateNumber(), status);
        QVERIFY2(bench->env.errorLog().contains(log), bench->env.errorLog().constData());
        if (fault.startsWith(u"empty"_qs) || fault == u"no rows"_qs) {
            // An empty reply is asked once more at once; each attempt is one post otherwise.
            const int posts = fault == u"empty once"_qs ? 3 : (fault == u"empty twice"_qs ? 4 : 2);
            QCOMPARE(bench->requestsSince(party->editPostPath()).size(), posts);
            QCOMPARE(clock().elapsedMs() - began, 1000 + 20000); // the start tick and the one retry's wait
        }
        if (fault == u"no form"_qs || fault == u"no buttons"_qs || target != u"Brand Terms -- Shoes"_qs)
            QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 0);
    }

    // " ALL": every ad group with something to send, one after another, 20 s after each; one that
    // fails (twice) leaves the others posted; the progress record of the campaigns.
    void allGroupsGoOneAfterAnother()
    {
        readFirst();
        campaigns.Campaigns().at(1).Groups().at(1).bChanged = true; // Shoes: fails
        campaigns.Campaigns().at(1).Groups().at(2).bChanged = true; // Shoes(1)
        campaigns.Campaigns().at(2).Groups().at(1).bChanged = true; // Garden
        bench->server.setFault(party->editPostPath(), SimFault::forNext(4, SimFault::statusOverride(500)));
        const qint64 began = clock().elapsedMs();
        update(u" ALL"_qs);
        QCOMPARE(steps(), (QStringList{u"State|Please wait while updating campaign to the server ....|NotChange|12"_qs,
                                       u"State|NotChange|NotChange|46"_qs,
                                       u"State|Updating campaign: 1 of 2 campaign(s) ....|NotChange|38"_qs,
                                       u"State|Updating campaign: 2 of 2 campaign(s) ....|NotChange|22"_qs,
                                       u"State|Update successfully|0|NotChange"_qs, u"UpdateBidsCompleted|0|"_qs}));
        QCOMPARE(bench->keyword(u"red shoes"_qs)->UpdateNumber(), u"Failed"_qs);
        QCOMPARE(bench->keyword(u"shoe shop"_qs)->UpdateNumber(), u"Success"_qs);
        QCOMPARE(bench->keyword(u"garden chairs"_qs)->UpdateNumber(), u"Over Budget"_qs);
        // Examined, nothing to send: its status is cleared all the same.
        QCOMPARE(bench->keyword(u"shoe store"_qs)->UpdateNumber(), QString());
        QCOMPARE(textsOf(google()->UpdateKeywords()),
                 (QStringList{u"shoe shop"_qs, u"garden chairs"_qs, u"garden lanterns"_qs, u"garden lights"_qs}));
        QCOMPARE(bench->requestsSince(party->editPath()).size(), 3);
        QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 6);
        QCOMPARE(clock().elapsedMs() - began, 1000 + 4 * 20000); // a retry, then 20 s after each ad group
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("Start update all group ...bench"));
        QVERIFY(log.contains("UpdateAllGroup: UpdateKeywordsStatusFalse 2  - "));
        QCOMPARE(shoesGroup().bChanged, true);
    }

    // Stop: before anything was read back the update ends with 1, after an ad group was read back
    // with 2; the ad groups not reached keep their flags.
    void disconnectEndsTheUpdate_data()
    {
        QTest::addColumn<bool>("afterOne");
        QTest::addColumn<QString>("completion");
        QTest::newRow("before a read-back") << false << u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
        QTest::newRow("after one") << true << u"UpdateBidsCompleted|2|Connection Cancelled"_qs;
    }

    void disconnectEndsTheUpdate()
    {
        QFETCH(bool, afterOne);
        QFETCH(QString, completion);
        readFirst();
        campaigns.Campaigns().at(1).Groups().at(1).bChanged = true;
        campaigns.Campaigns().at(1).Groups().at(2).bChanged = true;
        if (!afterOne)
            bench->server.setFault(party->editPostPath(), SimFault::hang());
        google()->setCampaignGroup(u" ALL"_qs);
        bench->events.clear();
        bench->seen = bench->server.requests().size();
        bench->run(u"Update"_qs);
        QVERIFY(drive([&] {
            return !bench->requestsSince(party->editPostPath()).isEmpty() && (!afterOne || nextWaitMs() >= 0);
        }));
        bench->connector->Disconnect();
        drive();
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 1);
        QCOMPARE(bench->requestsSince(party->editPath()).size(), 1);
        QCOMPARE(campaigns.Campaigns().at(1).Groups().at(2).bChanged, true);
        QCOMPARE(google()->UpdateKeywords().isEmpty(), !afterOne);
    }

    // An engine that stops answering: after two attempts in a row without an answer the update
    // stops with 4, long before a run's watchdog; the ad groups not reached keep their flags and bids.
    void anEngineThatStopsAnsweringEndsTheUpdate()
    {
        readFirst();
        campaigns.Campaigns().at(1).Groups().at(1).bChanged = true;
        campaigns.Campaigns().at(1).Groups().at(2).bChanged = true;
        bench->keyword(u"shoe shop"_qs)->setNewBid(u"0.45"_qs);
        bench->server.setFault(party->editPostPath(), SimFault::contentLength({"4096"})); // cut short
        const qint64 began = clock().elapsedMs();
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|4|Error occured while updating campaign"_qs});
        QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 4); // two attempts, each asked twice
        QCOMPARE(bench->requestsSince(party->editPath()).size(), 1);
        QVERIFY(clock().elapsedMs() - began <= 1000 + 20000);
        QCOMPARE(campaigns.Campaigns().at(1).Groups().at(2).bChanged, true);
        QCOMPARE(bench->keyword(u"shoe shop"_qs)->CurBid(), u"0.40"_qs);
        QVERIFY(bench->env.errorLog().contains("frmGoogle_UpdateBids stopped: The engine left two requests in a row "
                                               "without an answer"));
        QVERIFY(!bench->env.errorLog().contains("frmGoogle_Connect error: "));
    }

    // A post whose connection is dropped after it arrived is sent only by the connector's own
    // attempts: the site takes it at most four times (two attempts, each asked twice).
    void aDroppedPostReachesTheSiteOnlyByTheConnectorsAttempts()
    {
        readFirst();
        shoesGroup().bChanged = true;
        bench->server.setFault(party->editPostPath(), SimFault::closeWithoutAnswer());
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|4|Error occured while updating campaign"_qs});
        QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 4);
    }

    // After a read the update skips the campaign list once (the flag goes back to False); otherwise
    // it reads the list again.
    void aReadBeforeTheUpdateSkipsTheCampaignList_data()
    {
        QTest::addColumn<bool>("readBefore");
        QTest::newRow("read before") << true;
        QTest::newRow("not") << false;
    }

    void aReadBeforeTheUpdateSkipsTheCampaignList()
    {
        QFETCH(bool, readBefore);
        readFirst();
        google()->setGetBidBeforeUpdate(readBefore);
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.95"_qs);
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->requestsSince(party->campaignListPath()).size(), readBefore ? 0 : 1);
        QVERIFY(!google()->GetBidBeforeUpdate());
    }

    void theDemoAccountReadsAndUpdates_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("campaign"); // the one campaign the login manages
        QTest::addColumn<QString>("keyword");  // a keyword of it
        QTest::addColumn<QString>("other");    // a keyword of the campaign it does not manage
        QTest::newRow("demo: Brand Terms")
            << u"demo"_qs << u"Brand Terms"_qs << u"quorlen shop"_qs << u"garden chairs"_qs;
        QTest::newRow("spring: Spring Sale")
            << u"spring"_qs << u"Spring Sale"_qs << u"garden chairs"_qs << u"quorlen shop"_qs;
    }

    // The simulator's demo: each of its two logins to the Google account manages a campaign of its
    // own; it reads that campaign whole, and a change of a bid goes back.
    void theDemoAccountReadsAndUpdates()
    {
        QFETCH(QString, login);
        QFETCH(QString, campaign);
        QFETCH(QString, keyword);
        QFETCH(QString, other);
        bench->engines.setDataFile(ConnectorBench::dataFile());
        bench->engines.installAll(bench->server);
        bench->engines.demoAccounts(TestEnvironment::sourceDir() + u"/data/demo/Accounts"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(u"Google"_qs, login, u"demo"_qs));
        google()->setAllCampaigns(heldCampaigns());
        campaigns.setTimePeriod(u"last 7 days"_qs);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(campaigns.Campaigns().Count(), 1);
        QVERIFY(campaigns.Campaigns().find(campaign));
        QVERIFY(!bench->keyword(other));
        std::shared_ptr<clsKeyword> shop = bench->keyword(keyword);
        QVERIFY(shop);
        shop->setNewBid(u"0.60"_qs);
        google()->setCampaignGroup(u" ALL"_qs);
        runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(shop->CurBid(), u"0.60"_qs);
    }

    // A keyword page is read only when its keyword table is there and closed: the login page, the
    // error page or a cut page at any page of an ad group makes the read partial (99); the group
    // keeps its keywords, defaults and flag, is held back from the next update (which posts the
    // other groups), and a read that sees it whole again lets it go.
    void aPageNotWholeHoldsItsGroupBack_data()
    {
        using F = GoogleParty::PageFault;
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("log");
        QTest::newRow("page 2 the login page") << 2 << int(F::LoginPage) << QByteArray("is the login page");
        QTest::newRow("page 2 the error page") << 2 << int(F::ErrorPage) << QByteArray("is the engine's error page");
        QTest::newRow("page 2 cut in its table") << 2 << int(F::CutInKeywordTable) << QByteArray("is cut short");
        QTest::newRow("page 2 cut after the default bid")
            << 2 << int(F::CutAfterDefaultBid) << QByteArray("is cut short");
        QTest::newRow("page 1 cut after the default bid")
            << 1 << int(F::CutAfterDefaultBid) << QByteArray("keyword page 1 of the ad group Shoes is cut short");
        QTest::newRow("page 1 cut in its table") << 1 << int(F::CutInKeywordTable) << QByteArray("is cut short");
    }

    void aPageNotWholeHoldsItsGroupBack()
    {
        QFETCH(int, page);
        QFETCH(int, fault);
        QFETCH(QByteArray, log);
        start(u"Google"_qs);
        party->model().pageSize = 2;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QStringList before = keywordFields();
        const QString shoesBefore = groupFields(shoesGroup());
        SimGoogleAdGroup& shoes = party->account.campaigns.front().groups.front();
        shoes.defaultUrl = u"http://www.shop.example/new"_qs; // a cut page must not bring it
        shoes.defaultBid = u"0.55"_qs;
        party->faults.pages << GoogleParty::PageFaultRule{u"21"_qs, page, GoogleParty::PageFault(fault), 1};
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|99|"_qs});
        QVERIFY2(bench->env.errorLog().contains(log), bench->env.errorLog().constData());
        // The defaults come only from a whole page: page 1 when it was whole.
        if (page == 1)
            QCOMPARE(groupFields(shoesGroup()), shoesBefore);
        else
            QCOMPARE(groupFields(shoesGroup()), u"Shoes|21|0.55|http://www.shop.example/new|False"_qs);
        QCOMPARE(shoesGroup().bHeld, true);
        for (const QString& text : {u"green shoes"_qs, u"-cheap"_qs}) // on page 2
            QCOMPARE(QStringList{fields(*bench->keyword(text))}, before.filter(QRegularExpression(u"^"_qs + text)));

        // The next update leaves the held group out and posts the others (read back from one page).
        party->model().pageSize = 100;
        shoesGroup().bChanged = true;
        campaigns.Campaigns().at(2).Groups().at(1).bChanged = true; // Garden
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(party->posts.size(), 1);
        QCOMPARE(party->posts.first().groupId, u"31"_qs);
        QVERIFY(bench->env.errorLog().contains(
            "the ad group Brand Terms -- Shoes is not posted: its last read did not show all its keyword pages"));
        QCOMPARE(shoes.keywords.size(), std::size_t(4));
        QCOMPARE(shoesGroup().bChanged, true);
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|1|No keyword to be updated"_qs});
        QCOMPARE(party->posts.size(), 1);

        // A whole read lets it go.
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(shoesGroup().bHeld, false);
        QCOMPARE(shoesGroup().sDefaultURL, u"http://www.shop.example/new"_qs);
    }

    // The hold is kept in the campaigns file with the group, so a window made later (a scheduled
    // run, the next start) still holds the group back; a file without one reads as before.
    void theHoldIsKeptWithTheCampaigns()
    {
        start(u"Google"_qs);
        party->model().pageSize = 2;
        party->faults.pages << GoogleParty::PageFaultRule{u"21"_qs, 2, GoogleParty::PageFault::LoginPage, 1};
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|99|"_qs});
        QVERIFY(campaigns.SaveCampaigns());
        clsAllCampaigns later;
        later.setEngine(u"Google"_qs);
        later.setAccountName(u"bench"_qs);
        QVERIFY(later.LoadCampaigns());
        QCOMPARE(later.Campaigns().at(1).Groups().at(1).bHeld, true);
        QCOMPARE(later.Campaigns().at(1).Groups().at(2).bHeld, false); // read whole: not written
        QCOMPARE(later.Campaigns().at(1).Groups().at(2).bChanged, false);
    }

    // A read-back that stops before its last page is no success for the keywords it did not read:
    // they are "Failed", the group keeps its changed flag, and the texts read are named once.
    void aReadBackThatStopsEarlyKeepsTheFlag()
    {
        start(u"Google"_qs);
        party->model().pageSize = 2;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        shoesGroup().bChanged = true;
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.80"_qs);
        party->faults.pages << GoogleParty::PageFaultRule{u"21"_qs, 2, GoogleParty::PageFault::ErrorPage, 4};
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|4|Error occured while updating campaign"_qs});
        QCOMPARE(shoesGroup().bChanged, true);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->UpdateNumber(), u"Success"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.80"_qs);
        QCOMPARE(bench->keyword(u"green shoes"_qs)->UpdateNumber(), u"Failed"_qs);
        QCOMPARE(bench->keyword(u"-cheap"_qs)->UpdateNumber(), u"Failed"_qs);
        QCOMPARE(textsOf(google()->UpdateKeywords()), (QStringList{u"red shoes"_qs, u"blue shoes"_qs}));
        QCOMPARE(party->account.campaigns.front().groups.front().keywords.size(), std::size_t(4));
    }

    // A keyword sent in quotes (its Optimize unticked) stays on the engine as it was: active, at
    // its bid.
    void aQuotedKeywordStaysAsTheEngineHoldsIt()
    {
        readFirst();
        bench->keyword(u"red shoes"_qs)->setShow(false);
        shoesGroup().bChanged = true;
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QVERIFY(postedLines().contains(u"\"red shoes\""_qs));
        const SimGoogleKeyword* red = party->account.campaigns.front().groups.front().keyword(u"red shoes"_qs);
        QVERIFY(red);
        QVERIFY(!red->paused);
        QCOMPARE(red->bid, u"0.75"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.75"_qs);
    }

    // The engine ends the session in the middle of a read: the pages after it are the login page,
    // the read is partial and names the cause, and the next run logs in again instead of reusing it.
    void aSessionEndingDuringTheReadIsLoggedInAgain()
    {
        start(u"Google"_qs);
        party->model().pageSize = 2;
        // The campaign list, two campaign pages and the first keyword page of Shoes.
        party->faults.sessionEndsAfter = 4;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|99|"_qs});
        QVERIFY2(bench->env.errorLog().contains("keyword page 2 of the ad group Shoes is the login page"),
                 bench->env.errorLog().constData());
        QCOMPARE(shoesGroup().bHeld, true);
        QCOMPARE(party->model().logins(), 1);
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(party->model().logins(), 2);
        QCOMPARE(shoesGroup().bHeld, false);
    }

    // The engine ends the session during an update: the edit page is the login page, nothing is
    // posted ("1 - No keyword to be updated"), the log names the cause, the changed flag stays, and
    // the next update logs in and posts the change.
    void aSessionEndingDuringTheUpdateKeepsTheChanges()
    {
        readFirst();
        shoesGroup().bChanged = true;
        party->faults.sessionEndsAfter = 1; // the campaign list
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|1|No keyword to be updated"_qs});
        QVERIFY2(bench->env.errorLog().contains("the session has ended: the edit page of Brand Terms -- Shoes is the "
                                                "login page; the changes stay for the next update"),
                 bench->env.errorLog().constData());
        QCOMPARE(shoesGroup().bChanged, true);
        QCOMPARE(party->posts.size(), 0);
        update(u" ALL"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(party->model().logins(), 2);
        QCOMPARE(party->posts.size(), 1);
        QCOMPARE(shoesGroup().bChanged, false);
    }

    // Ad groups of one name are numbered as they come: the first free "name(n)" in any letter case.
    void theKeysOfAdGroupsOfOneName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("distinct") << QStringList{u"Hats"_qs, u"Caps"_qs} << QStringList{u"Hats"_qs, u"Caps"_qs};
        QTest::newRow("three of one name")
            << QStringList{u"Hats"_qs, u"Hats"_qs, u"Hats"_qs} << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats(2)"_qs};
        QTest::newRow("a real Hats(1) first") << QStringList{u"Hats(1)"_qs, u"Hats"_qs, u"Hats"_qs}
                                              << QStringList{u"Hats(1)"_qs, u"Hats"_qs, u"Hats(2)"_qs};
        QTest::newRow("a real Hats(1) between") << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats"_qs}
                                                << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats(2)"_qs};
        QTest::newRow("a real Hats(1) after its number was given")
            << QStringList{u"Hats"_qs, u"Hats"_qs, u"Hats(1)"_qs}
            << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats(1)(1)"_qs};
        QTest::newRow("letter case") << QStringList{u"hats"_qs, u"Hats"_qs, u"HATS"_qs, u"hats(1)"_qs}
                                     << QStringList{u"hats"_qs, u"Hats(1)"_qs, u"HATS(2)"_qs, u"hats(1)(1)"_qs};
        QTest::newRow("a gap filled later") << QStringList{u"Hats(2)"_qs, u"Hats"_qs, u"Hats"_qs, u"Hats"_qs}
                                            << QStringList{u"Hats(2)"_qs, u"Hats"_qs, u"Hats(1)"_qs, u"Hats(3)"_qs};
    }

    void theKeysOfAdGroupsOfOneName()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        QCOMPARE(frmConnectGoogle::GroupKeys(names), keys);
    }

    // Numbering many ad groups of one name is one pass: 40,000 take well under a second (numbered
    // from 1 each time, they took minutes).
    void manyAdGroupsOfOneNameAreNumberedInOnePass()
    {
        const QStringList names(40000, u"Hats"_qs);
        QElapsedTimer timer;
        timer.start();
        const QStringList keys = frmConnectGoogle::GroupKeys(names);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(keys.last(), u"Hats(39999)"_qs);
    }

    // A link found on a page is followed only where a redirection may lead: the engine's own site.
    // A next-page link to another site ends the read of the ad group as a partial one, in a read
    // and in the read-back of a post; an edit form that posts to another site gets no post, and
    // its keywords are "Failed". The other site never gets a request, and the log says why.
    void linksToAnotherSiteAreNotFollowed_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("completion");
        QTest::newRow("a read's next-page link") << u"read"_qs << u"GetBidsCompleted|99|"_qs;
        QTest::newRow("a read-back's next-page link")
            << u"read-back"_qs << u"UpdateBidsCompleted|4|Error occured while updating campaign"_qs;
        QTest::newRow("the edit form's action") << u"action"_qs << u"UpdateBidsCompleted|1|No keyword to be updated"_qs;
    }

    void linksToAnotherSiteAreNotFollowed()
    {
        QFETCH(QString, where);
        QFETCH(QString, completion);
        start(u"Google"_qs);
        party->model().pageSize = 2; // Shoes shows its keywords on two pages
        const QString elsewhere = u"http://localhost:"_qs + QString::number(bench->server.port());
        if (where == u"read"_qs) {
            party->faults.nextPageSite = elsewhere;
            runToEnd(u"GetBids"_qs);
            QCOMPARE(shoesGroup().bHeld, true); // held back from the updates
        } else {
            runToEnd(u"GetBids"_qs);
            QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
            if (where == u"read-back"_qs)
                party->faults.nextPageSite = elsewhere;
            else
                party->faults.editFormAction = elsewhere + party->editPostPath();
            shoesGroup().bChanged = true;
            update(u"Brand Terms -- Shoes"_qs);
            QCOMPARE(shoesGroup().bChanged, true); // the changes wait for the next update
            QCOMPARE(bench->keyword(u"green shoes"_qs)->UpdateNumber(), u"Failed"_qs); // on page 2
        }
        QCOMPARE(bench->completions(), QStringList{completion});
        for (const SimRequest& request : bench->server.requests())
            QVERIFY2(request.header(u"Host"_qs).startsWith(u"127.0.0.1:"_qs), qPrintable(request.target));
        if (where == u"action"_qs)
            QCOMPARE(bench->requestsSince(party->editPostPath()).size(), 0);
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(log.contains("The page links to http://localhost, which is not the engine's site; the link is not "
                              "followed."),
                 log.constData());
    }

    // Campaign and ad-group ids read from the pages reach the engine whole in the addresses made
    // of them, whatever they hold ("#", "&", a blank).
    void idsFromThePagesArriveWhole()
    {
        start(u"Google"_qs);
        SimGoogleCampaign& brand = party->account.campaigns.front();
        brand.id = u"11#2"_qs;
        brand.groups.front().id = u"21&b c"_qs;
        runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.75"_qs);
        QCOMPARE(bench->keyword(u"green shoes"_qs)->ListingId(), u"Shoes"_qs);
        const QList<SimRequest> groupPages = bench->requestsSince(party->groupPath());
        QVERIFY(!groupPages.isEmpty());
        QCOMPARE(groupPages.first().queryItem(u"campaignid"_qs), QByteArray("11#2"));
        QCOMPARE(groupPages.first().queryItem(u"adgroupid"_qs), QByteArray("21&b c"));

        shoesGroup().bChanged = true;
        bench->keyword(u"blue shoes"_qs)->setNewBid(u"0.90"_qs);
        update(u"Brand Terms -- Shoes"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->requestsSince(party->editPath()).first().queryItem(u"adgroupid"_qs), QByteArray("21&b c"));
        QCOMPARE(party->posts.size(), 1);
        QCOMPARE(party->posts.first().campaignId, u"11#2"_qs);
        QCOMPARE(party->posts.first().groupId, u"21&b c"_qs);
        QVERIFY(party->posts.first().taken);
    }

    // A reply written to the log stays on the line of its label, its line breaks written as "\r"
    // and "\n", and the login name and the session's cookie that it shows are masked as a password.
    void aLoggedReplyStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("every ad group") << u" ALL"_qs << QByteArray("UpdateAllGroup: UpdateKeywordsStatusFalse 1 - ");
        QTest::newRow("one ad group") << u"Brand Terms -- Shoes"_qs << QByteArray("UpdateSelectGroup Fail 1: ");
    }

    void aLoggedReplyStaysOnItsLine()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, label);
        readFirst();
        shoesGroup().bChanged = true;
        party->faults.replyWithoutRows = true;
        party->faults.postAnswerShowsLogin = true;
        update(target);
        const QList<SimRequest> posts = bench->requestsSince(party->editPostPath());
        QCOMPARE(posts.size(), 2);
        const QString session = SimEngineParty::sessionCookie(posts.first());
        QVERIFY(!session.isEmpty());
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(!log.contains(session.toLatin1()), log.constData());
        QVERIFY2(!log.contains(user.toLatin1()), log.constData());
        const QList<QByteArray> lines = log.split('\n');
        int logged = 0;
        for (const QByteArray& line : lines) {
            QVERIFY2(!line.startsWith("<html>") && !line.startsWith("<p class="), line.constData());
            if (!line.startsWith(label))
                continue;
            ++logged;
            const QByteArray start = label + "<html><head><title>Google AdWords: Shoes</title></head><body>\\r\\n<p "
                                             "class=\"login\">******** - <input type=\"hidden\" name=\"sid\" "
                                             "value=\"********\"> <a href=\"Logout\">Sign out</a></p>\\r\\n<h1>";
            QVERIFY2(line.startsWith(start), line.constData());
            QVERIFY2(line.endsWith("...\r"), line.constData());
        }
        QCOMPARE(logged, 2); // each attempt
    }

    // A Prepare that cannot arm a run (no account) ends the job with 20400 from the event loop, an
    // update job too, so the window leaves its busy state.
    void aPrepareThatFailsEndsTheJob()
    {
        ConnectorPtr made = ConnectorRegistry::create(u"Google"_qs);
        QVERIFY(made);
        QStringList ended;
        connect(made.get(), &EngineConnector::GetBidsCompleted, this,
                [&](qint32 code, const QString& text) { ended << QString::number(code) + u"|"_qs + text; });
        made->setAction(u"Update"_qs);
        made->Prepare();
        QCOMPARE(ended, QStringList()); // not from inside Prepare
        QTRY_COMPARE(ended, QStringList{u"20400|Error occured while initialize connect."_qs});
        QVERIFY(bench->env.errorLog().contains("frmConnectGoogle_Prepare Error:  No account is set"));
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectGoogle)
#include "tst_frmConnectGoogle.moc"
