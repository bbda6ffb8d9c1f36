#include "MarketParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QUrl>

namespace {

// The place (from 1) of the listing of a host in a market; 0 when it has none there.
int placeOf(const QList<SimListing>& listings, const QString& url)
{
    for (qsizetype i = 0; i < listings.size(); ++i) {
        if (QUrl(listings.at(i).url).host() == QUrl(url).host())
            return int(i + 1);
    }
    return 0;
}

// A market as "host bid" lines, in order.
QStringList shown(const QList<SimListing>& listings)
{
    QStringList lines;
    for (const SimListing& l : listings)
        lines << QUrl(l.url).host() + u' ' + l.bid;
    return lines;
}

} // namespace

// The demo's engines and market as the simulator serves them to the demo.
class tst_SimEngines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<SimEngines> engines;
    std::unique_ptr<MarketModel> market;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<SimServer>();
        market = std::make_unique<MarketModel>();
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs);
        engines->installAll(*server);
        engines->demoAccounts(TestEnvironment::sourceDir() + u"/data/demo/Accounts"_qs);
        engines->demoMarket(*market);
    }

    void cleanup()
    {
        engines.reset();
        market.reset();
        server.reset();
        env.reset();
    }

    void theMarketFollowsTheBidsTaken_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("row");   // the model's row whose bid changes (-1: the last)
        QTest::addColumn<int>("place"); // its listing's place in the market made at the start
        QTest::newRow("7Search") << u"7Search"_qs << 0 << 3;
        QTest::newRow("Kanoodle.com") << u"Kanoodle.com"_qs << 1 << 3;
        // Below the listing of the first web site, which bids more for the same text.
        QTest::newRow("FindWhat, the second web site's listing") << u"FindWhat"_qs << -1 << 4;
    }

    // The own listing stands where its bid puts it among rivals that stay where they are, and the
    // engine shows that place as the keyword's position: a bid taken moves both, at the next lookup
    // or page. A text on two web sites has a listing of each, each at its own bid.
    void theMarketFollowsTheBidsTaken()
    {
        QFETCH(QString, engine);
        QFETCH(int, row);
        QFETCH(int, place);
        SimEngineModel& m = engines->model(engine);
        SimKeywordRow& held = m.rows[row < 0 ? m.rows.size() - 1 : row];
        const SimKeywordRow listing = held;
        const QList<SimListing> before = market->listings(engine, listing.keyword);
        QCOMPARE(placeOf(before, listing.url), place);
        QCOMPARE(held.position, QString::number(place));

        const QString top = QString::number(before.first().bid.toDouble() + 0.10, 'f', 2);
        QVERIFY(m.setBid(held, top));
        QCOMPARE(shown(market->listings(engine, listing.keyword)), shown(before)); // not looked up yet
        market->beforeLookup();
        const QList<SimListing> after = market->listings(engine, listing.keyword);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(placeOf(after, listing.url), 1);
        QCOMPARE(after.first().bid, top);
        QCOMPARE(held.position, u"1"_qs);
        QCOMPARE(shown(after.mid(1, 2)), shown(before.mid(0, 2))); // the rivals stay at their bids

        const QString bottom = u"0.01"_qs;
        QVERIFY(m.setBid(held, bottom));
        m.positionsDue();
        QCOMPARE(placeOf(market->listings(engine, listing.keyword), listing.url), int(before.size()));
        QCOMPARE(held.position, QString::number(before.size()));
    }
};

QUORLEN_TEST_MAIN(tst_SimEngines)
#include "tst_SimEngines.moc"
