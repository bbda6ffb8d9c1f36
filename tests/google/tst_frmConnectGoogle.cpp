/*
 * Runs the Google connector against a simulated Google account and checks what a read brings back,
 * and which engine names get that connector at all. start() installs the simulated party, fills
 * its account and hands the connector the campaigns object; runToEnd() then starts an action, and
 * drive() steps the fake clock until the run completes. The results land in the bench's keywords
 * and in the shared campaigns object, which keywordFields() and campaignFields() flatten into text
 * rows for comparison. Each test row gets a new bench from init(), and start() must come before
 * anything that uses the party or the connector.
 */
#include "ConnectorBench.h"
#include "GoogleParty.h"
#include "TestMain.h"
#include "frmConnectGoogle.h"
#include "modCommon.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The party is installed with this pair and the connector is created with the same pair, so both
// sides must keep using these constants. cleanup() also passes the user name to the error log
// check.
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
    // The keyword class has no accessors named after the traffic figures: FirstBid() to FifthBid()
    // carry clicks, impressions, CTR, average CPC and cost, and Count() the average position. The
    // order here must stay that of the format above, or every expected row shifts.
    return QStringList{k.Keyword(),      k.CurBid(),    k.NewBid(),    k.URL(),
                       k.FirstBid(),     k.SecondBid(), k.ThirdBid(),  k.FourthBid(),
                       k.FifthBid(),     k.Count(),     k.ConvRate(),  k.CostConv(),
                       k.UpdateNumber(), k.WebsiteID(), k.ListingId(), QString::number(k.source())}
        .join(QLatin1Char('|'));
}

// An ad group as "name|id|default bid|default URL|flag".
QString groupFields(const clsField& g)
{
    return QStringList{g.sFieldName, g.sFieldValue, g.sFieldValue2, g.sFieldValue3, g.sFieldValue4}.join(
        QLatin1Char('|'));
}

// A day of a keyword's traffic: 10 clicks of 400 impressions for 5.00, position 2.3, one conversion
// (CTR 2.5%, average CPC 0.50, conversion rate 10.0%, cost per conversion 5.00).
SimGoogleStats day()
{
    return SimGoogleStats{10, 400, 5.0, 2.3, 1};
}

} // namespace

// Qt Test runs all rows on one instance of this class, so members keep their values between rows
// unless init() replaces them.
class tst_frmConnectGoogle : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    // Set only by start() and not reset by init(), so it may be used only after start() in the
    // same row.
    GoogleParty* party = nullptr;
    // The connector is given this object's address, so a read fills it in place and
    // campaignFields() can look at it after the run.
    clsAllCampaigns campaigns;

    // Null until the bench holds a connector, and also when that connector is of another class.
    frmConnectGoogle* google() const { return qobject_cast<frmConnectGoogle*>(bench->connector.get()); }
    FakeClock& clock() { return bench->env.clock; }

    // The account of most tests: two campaigns, the second over its budget; three ad groups of one
    // name; keywords with their own bid and URL, the defaults, a URL without a scheme, a negative
    // one, a bid with a thousands mark, rows without their last cells.
    void fillAccount()
    {
        SimGoogleAccount& a = party->account;
        // Each returned reference is finished with before a sibling is added, so nothing here
        // depends on earlier entries staying in place when the account grows.
        SimGoogleCampaign& brand = a.addCampaign(u"11"_qs, u"Brand Terms"_qs, 50);
        brand.cost.insert(u"today"_qs, 12.5);
        SimGoogleAdGroup& shoes = brand.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, u"http://www.shop.example/"_qs);
        shoes.addKeyword(u"red shoes"_qs, u"0.75"_qs, u"http://www.shop.example/red?a=1&b=2"_qs).setDailyStats(day());
        shoes.addKeyword(u"blue shoes"_qs).setDailyStats(day());
        shoes.addKeyword(u"green shoes"_qs, u"0.60"_qs, u"www.shop.example/green"_qs).setDailyStats(day());
        // Has neither traffic nor a bid of its own. It reads back with empty bids, not the group's
        // 0.50, but does take the group's URL.
        shoes.addKeyword(u"-cheap"_qs);
        // The second and third "Shoes" read back as "Shoes(1)" and "Shoes(2)", while their IDs 22
        // and 23 keep them apart.
        brand.addGroup(u"22"_qs, u"Shoes"_qs, u"0.40"_qs, u"http://www.shop.example/2"_qs)
            .addKeyword(u"shoe shop"_qs)
            .setDailyStats(day());
        brand.addGroup(u"23"_qs, u"Shoes"_qs, u"0.30"_qs, u"http://www.shop.example/3"_qs)
            .addKeyword(u"shoe store"_qs)
            .setDailyStats(day());
        SimGoogleCampaign& spring = a.addCampaign(u"110"_qs, u"Spring Sale"_qs, 40);
        // Cost equal to the budget, 40 of 40, already counts as over budget; the first campaign,
        // at 12.5 of 50, does not.
        spring.cost.insert(u"today"_qs, 40);
        SimGoogleAdGroup& garden =
            spring.addGroup(u"31"_qs, u"Garden"_qs, u"1.00"_qs, u"http://www.garden.example/"_qs);
        garden.addKeyword(u"garden chairs"_qs, u"1234.56"_qs).setDailyStats(day());
        SimGoogleKeyword& lanterns = garden.addKeyword(u"garden lanterns"_qs);
        lanterns.setDailyStats(day());
        // With one trailing cell the position 2.3 is still read, but conversion rate and cost per
        // conversion come back empty. With none, as for the next keyword, the position is empty
        // too.
        lanterns.trailingCells = 1;
        SimGoogleKeyword& lights = garden.addKeyword(u"garden lights"_qs);
        lights.setDailyStats(day());
        lights.trailingCells = 0;
    }

    void start(const QString& engine)
    {
        party = bench->installParty<GoogleParty>(engine, user, password, QString());
        fillAccount();
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
        campaigns.setEngine(engine);
        campaigns.setAccountName(u"bench"_qs);
        campaigns.setTimePeriod(u"today"_qs);
        // google() casts the connector that create() has just made, so this cannot move above that
        // call.
        google()->setAllCampaigns(&campaigns);
    }

    // Lets the run go on, moving the clock over each of its waits, until `stop` holds (true) or the
    // run has completed (false).
    bool drive(const std::function<bool()>& stop = nullptr)
    {
        // Real time, unlike the clock of the run. It ends the loop after 20 seconds, and its
        // timeout also wakes the event wait below if nothing else arrives.
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(20000);
        while (guard.isActive()) {
            // Tested before completion, so a condition that already holds returns true without
            // moving the clock, even if the run has ended as well.
            if (stop && stop())
                return true;
            if (!bench->completions().isEmpty())
                return false;
            // Zero means due now and still advances; a negative value means no wait is pending, so
            // the run can only go on through real events.
            const qint64 due = clock().nextDueMs();
            if (due >= 0)
                clock().advance(due);
            else
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        qWarning("tst_frmConnectGoogle: the run did not end");
        // The same answer as for a completed run, which is why runToEnd() checks the completions
        // itself.
        return false;
    }

    // A whole run of the action from an empty record.
    void runToEnd(const QString& action)
    {
        // A completion left from an earlier run would make drive() return at once.
        bench->events.clear();
        // Marks how many requests the server has already had; targets() skips that many.
        bench->seen = bench->server.requests().size();
        bench->run(action);
        drive();
        QVERIFY2(!bench->completions().isEmpty(), bench->env.errorLog().constData());
    }

    QStringList keywordFields() const
    {
        QStringList rows;
        const KeywordCollection& all = bench->keywords.Keywords();
        // The collections count from 1, so Count() itself is a valid index.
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

    // The targets requested since the run began, without the host.
    QStringList targets() const
    {
        QStringList found;
        for (const SimRequest& r : bench->server.requests().mid(bench->seen))
            found << r.method + QLatin1Char(' ') + r.target;
        return found;
    }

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
        // Compares order as well as names, so an edition added to or moved in the data file must
        // be changed here too.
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
        // Sprinks.com has a connector of another kind, so it is expected here although its google
        // flag is false.
        QCOMPARE(ConnectorRegistry::hasConnector(engine), google || engine == u"Sprinks.com"_qs);
        ConnectorPtr made = ConnectorRegistry::create(engine);
        // The cast gives null both for another connector class and for no connector, which covers
        // Sprinks.com and Overture alike.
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
        // Keeps its place as the first row, ahead of "red shoes", which the account lists first;
        // its bid goes from 0.20 to the group default 0.50.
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
        // Average CPC is 5.00 / 10 = 0.50 and CTR 10 / 400 = 2.5%.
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
        // The text must match the log line letter for letter, spelling included.
        QVERIFY(bench->env.errorLog().contains("Over Budget - Campaingn: Spring Sale - Budget: 40, Cost: 40"));
        QVERIFY(!bench->env.errorLog().contains("Campaingn: Brand Terms"));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file
// rather than in a header.
QUORLEN_TEST_MAIN(tst_frmConnectGoogle)
#include "tst_frmConnectGoogle.moc"
