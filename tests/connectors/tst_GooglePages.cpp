#include "ConnectorBench.h"
#include "Globals.h"
#include "GoogleParty.h"
#include "HttpClient.h"
#include "ReplyCharset.h"
#include "TestMain.h"
#include "WaitedTransfer.h"
#include "google/GooglePages.h"
#include "google/frmConnectGoogle.h"
#include "modCommon.h"

#include <QTest>

// The readers of the AdWords account pages, over pages the simulated site serves for each edition
// and each broken shape a real site shows.

namespace {

const QString user = u"adv-google"_qs;
const QString password = u"G00gle-secret"_qs;

// A day of a keyword's traffic: 10 clicks of 400 impressions for 5.00, position 2.3, one conversion.
SimGoogleStats day()
{
    return SimGoogleStats{10, 400, 5.0, 2.3, 1};
}

// A keyword row as "text|CurBid|NewBid|URL|clicks|impressions|CTR|avg CPC|cost|avg pos|conv rate|cost/conv".
QString rowText(const clsKeyword& k)
{
    return QStringList{k.Keyword(),  k.CurBid(),    k.NewBid(),   k.URL(),   k.FirstBid(), k.SecondBid(),
                       k.ThirdBid(), k.FourthBid(), k.FifthBid(), k.Count(), k.ConvRate(), k.CostConv()}
        .join(QLatin1Char('|'));
}

// What a broken keyword page answers in place of the whole one.
enum class Shape { Whole, NoBidColumn, CutInTable, CutAfterDefaultBid, Empty, LoginPage, ErrorPage };

} // namespace

Q_DECLARE_METATYPE(Shape)

class tst_GooglePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    GoogleParty* party = nullptr;
    std::unique_ptr<HttpClient> client;

    // The edition served with one account: two campaigns (one name with a character reference),
    // three ad groups of one name, keywords with their own bid and URL, the defaults, a negative
    // one, a bid with a thousands mark, rows without their last cells.
    bool serve(const QString& engine)
    {
        party = bench->installParty<GoogleParty>(engine, user, password, QString());
        SimGoogleAccount& a = party->account;
        SimGoogleCampaign& brand = a.addCampaign(u"11"_qs, u"Brand & Co"_qs, 50);
        brand.cost.insert(u"today"_qs, 12.5);
        SimGoogleAdGroup& shoes = brand.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, u"http://www.shop.example/"_qs);
        shoes.addKeyword(u"red shoes"_qs, u"0.75"_qs, u"http://www.shop.example/red?a=1&b=2"_qs).setDailyStats(day());
        shoes.addKeyword(u"blue shoes"_qs).setDailyStats(day());
        shoes.addKeyword(u"green shoes"_qs, u"1234.56"_qs, u"www.shop.example/green"_qs).setDailyStats(day());
        shoes.addKeyword(u"-cheap"_qs);
        SimGoogleKeyword& short1 = shoes.addKeyword(u"shoe lace"_qs);
        short1.setDailyStats(day());
        short1.trailingCells = 1;
        brand.addGroup(u"22"_qs, u"Shoes"_qs, u"0.40"_qs, u"http://www.shop.example/2"_qs);
        brand.addGroup(u"23"_qs, u"shoes"_qs, u"0.30"_qs, u"http://www.shop.example/3"_qs);
        SimGoogleCampaign& spring = a.addCampaign(u"110"_qs, u"Spring Sale"_qs, 1234.5);
        spring.cost.insert(u"today"_qs, 40);
        if (!bench->start())
            return false;
        // The session: a login post, whose answer sets the cookie.
        client = std::make_unique<HttpClient>();
        client->setURL(bench->server.url(party->loginPostPath()));
        QString reply;
        WaitedTransfer::Post(*client, reply,
                             key(u"LoginUserNameField"_qs) + u"="_qs + user + u"&"_qs + key(u"LoginPasswordField"_qs) +
                                 u"="_qs + password);
        return !client->CookieValues().isEmpty();
    }

    QString key(const QString& name) const
    {
        return modCommon::ReadINI(g_sEngineDataFile, party->model().engineName, name);
    }

    // The readers as the connector makes them for the edition.
    GooglePages readers() const
    {
        QHash<QString, QString> keys;
        for (const QString& name : frmConnectGoogle::engineKeys())
            keys.insert(name, key(name));
        return GooglePages(keys, party->model().engineName);
    }

    // A page of the site as the connector reads it: in the charset it declares (Windows-1252 when
    // none), "" when it could not be read.
    QString page(const QString& pathAndQuery)
    {
        client->setURL(bench->server.url(pathAndQuery));
        QString reply;
        QStringList headers;
        if (!WaitedTransfer::Get(*client, reply, &headers))
            return QString();
        return ReplyCharset::pageText(
            reply, ReplyCharset::declaredPageCharset(reply, headers).value_or(modDSSock::UrlCharset::Windows1252));
    }

    QString groupPage(const QString& groupId)
    {
        return page(party->groupPath() + u"?campaignid=11&adgroupid="_qs + groupId);
    }

private slots:
    void init() { bench = std::make_unique<ConnectorBench>(); }
    void cleanup()
    {
        client.reset();
        ConnectorBench::close(bench);
    }

    void campaignRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("Google") << u"Google"_qs;
        QTest::newRow("Google(DE)") << u"Google(DE)"_qs;
        QTest::newRow("Google(CN)") << u"Google(CN)"_qs;
    }
    // Every campaign row of the list, with its id, name, budget and cost; the header and total rows
    // are no campaigns. Amounts read alike in every edition's number form.
    void campaignRows()
    {
        QFETCH(QString, engine);
        QVERIFY(serve(engine));
        const QList<GooglePages::CampaignRow> rows =
            readers().campaignRows(page(party->campaignListPath() + u"?timeperiod=today"_qs));
        QStringList found;
        for (const GooglePages::CampaignRow& r : rows)
            found << QStringList{r.id, r.name, QString::number(double(r.budget.value_or(-1))),
                                 QString::number(double(r.cost.value_or(-1)))}
                         .join(QLatin1Char('|'));
        QCOMPARE(found, (QStringList{u"11|Brand & Co|50|12.5"_qs, u"110|Spring Sale|1234.5|40"_qs}));
        // Without its table the list gives no campaign.
        QVERIFY(readers().campaignRows(groupPage(u"21"_qs)).isEmpty());
    }

    void groupRows_data() { campaignRows_data(); }
    // The ad-group rows of a campaign page in page order, names as shown (numbering them is the
    // connector's); a page without the ad-group table gives nothing.
    void groupRows()
    {
        QFETCH(QString, engine);
        QVERIFY(serve(engine));
        const std::optional<QList<GooglePages::GroupRow>> rows =
            readers().groupRows(page(party->campaignPath() + u"?campaignid=11"_qs));
        QVERIFY(rows);
        QStringList found;
        for (const GooglePages::GroupRow& r : *rows)
            found << r.id + QLatin1Char('|') + r.name;
        QCOMPARE(found, (QStringList{u"21|Shoes"_qs, u"22|Shoes"_qs, u"23|shoes"_qs}));
        QVERIFY(!readers().groupRows(groupPage(u"21"_qs)));
        QVERIFY(!readers().groupRows(QString()));
    }

    void keywordPage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("bidColumn");
        QTest::addColumn<QString>("defaultBid"); // "" for none
        QTest::addColumn<QString>("defaultURL");
        QTest::addColumn<QStringList>("rows");
        const QString stats = u"10|400|2.5%|0.50|5.00"_qs;
        const QStringList whole{
            u"red shoes|0.75|0.75|http://www.shop.example/red?a=1&b=2|"_qs + stats + u"|2.3|10.0%|5.00"_qs,
            u"blue shoes|0.50|0.50|http://www.shop.example/|"_qs + stats + u"|2.3|10.0%|5.00"_qs,
            u"green shoes|1234.56|1234.56|http://www.shop.example/green|"_qs + stats + u"|2.3|10.0%|5.00"_qs,
            u"-cheap|||http://www.shop.example/||||||||"_qs,
            u"shoe lace|0.50|0.50|http://www.shop.example/|"_qs + stats + u"|2.3||"_qs};
        // Without a bid column every keyword bids the default.
        QStringList defaultBids = whole;
        defaultBids[0].replace(u"|0.75|0.75|"_qs, u"|0.50|0.50|"_qs);
        defaultBids[2].replace(u"|1234.56|1234.56|"_qs, u"|0.50|0.50|"_qs);
        const QString url = u"http://www.shop.example/"_qs;
        for (const QString& engine : {u"Google"_qs, u"Google(DE)"_qs, u"Google(CN)"_qs}) {
            const auto row = [&](const char* shape) -> QTestData& {
                return QTest::addRow("%s %s", qPrintable(engine), shape) << engine;
            };
            row("whole") << Shape::Whole << true << true << u"0.50"_qs << url << whole;
            row("no bid column") << Shape::NoBidColumn << true << false << u"0.50"_qs << url << defaultBids;
            row("cut in its table") << Shape::CutInTable << false << false << u"0.50"_qs << url << QStringList();
            row("cut after the default bid")
                << Shape::CutAfterDefaultBid << false << false << u"0.50"_qs << u""_qs << QStringList();
            row("empty") << Shape::Empty << false << false << u""_qs << u""_qs << QStringList();
            row("login page") << Shape::LoginPage << false << false << u""_qs << u""_qs << QStringList();
            row("error page") << Shape::ErrorPage << false << false << u""_qs << u""_qs << QStringList();
        }
    }
    // A keyword page is whole only with its keyword table there and closed: then its rows are read
    // with the defaults where a column is missing; a cut, empty, login or error page gives no row.
    // The defaults are read from what the page holds of them.
    void keywordPage()
    {
        QFETCH(QString, engine);
        QFETCH(Shape, shape);
        QFETCH(bool, whole);
        QFETCH(bool, bidColumn);
        QFETCH(QString, defaultBid);
        QFETCH(QString, defaultURL);
        QFETCH(QStringList, rows);
        QVERIFY(serve(engine));
        using F = GoogleParty::PageFault;
        const auto fault = [&](F f) { party->faults.pages << GoogleParty::PageFaultRule{u"21"_qs, 1, f, 1}; };
        switch (shape) {
        case Shape::Whole:
            break;
        case Shape::NoBidColumn:
            party->account.bidColumn = false;
            break;
        case Shape::CutInTable:
            fault(F::CutInKeywordTable);
            break;
        case Shape::CutAfterDefaultBid:
            fault(F::CutAfterDefaultBid);
            break;
        case Shape::Empty:
            fault(F::Empty);
            break;
        case Shape::LoginPage:
            fault(F::LoginPage);
            break;
        case Shape::ErrorPage:
            fault(F::ErrorPage);
            break;
        }
        const QString text = groupPage(u"21"_qs);
        const GooglePages pages = readers();
        QCOMPARE(pages.defaultBidOf(text).value_or(QString()), defaultBid);
        QCOMPARE(pages.defaultURLOf(text), defaultURL);
        const GooglePages::KeywordPage read = pages.keywordPage(text, u"0.50"_qs, url());
        QCOMPARE(read.whole, whole);
        QCOMPARE(pages.hasKeywordTable(text), whole);
        QCOMPARE(read.bidColumn, bidColumn);
        QStringList found;
        for (const GooglePages::KeywordRow& r : read.rows)
            found << rowText(*r.keyword);
        QCOMPARE(found, rows);
        QCOMPARE(pages.isLoginPage(text), shape == Shape::LoginPage);
        QCOMPARE(GooglePages::isErrorPage(text), shape == Shape::ErrorPage);
    }

    // A bid is the keyword's bid only when its cell holds an amount in the edition's form: a cell
    // whose number is none in that form, or no amount (a percentage, an exponent, beyond the range
    // of a double), or that holds no digit gives no bid; so does such a default bid. Where the page
    // has no bid column, the default bid given is each keyword's when it is an amount.
    void aBidThatIsNoAmountIsNone_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("bid"); // "" for none
        for (const QString& engine : {u"Google"_qs, u"Google(DE)"_qs}) {
            const bool comma = engine == u"Google(DE)"_qs;
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", qPrintable(engine), name) << engine;
            };
            row("an amount") << (comma ? u"1.234,50 \u20ac"_qs : u"$1,234.50"_qs) << u"1234.50"_qs;
            row("a whole amount") << (comma ? u"12 \u20ac"_qs : u"$12"_qs) << u"12"_qs;
            row("no number in the form") << u"1,00,0"_qs << QString();
            row("no digit") << u"--"_qs << QString();
            row("a percentage") << u"2%"_qs << QString();
            row("an exponent") << u"1e5"_qs << QString();
            row("308 whole digits") << QString(308, u'9') << QString(308, u'9');
            row("309 whole digits within range") << u"1"_qs + QString(308, u'0') << u"1"_qs + QString(308, u'0');
            row("309 whole digits beyond range") << QString(309, u'9') << QString();
        }
    }

    void aBidThatIsNoAmountIsNone()
    {
        QFETCH(QString, engine);
        QFETCH(QString, shown);
        QFETCH(QString, bid);
        QVERIFY(serve(engine));
        const bool comma = engine == u"Google(DE)"_qs;
        // The bid cell of "red shoes" and the default bid, shown as the row gives them.
        const QString bidCell = comma ? u"<td>0,75 \u20ac</td>"_qs : u"<td>$0.75</td>"_qs;
        const QString defaultBid = key(u"DefaultCPCStart"_qs) + (comma ? u"0,50 \u20ac"_qs : u"$0.50"_qs);
        QString text = groupPage(u"21"_qs);
        QCOMPARE(text.count(bidCell), 1);
        QCOMPARE(text.count(defaultBid), 1);
        text.replace(bidCell, u"<td>"_qs + shown + u"</td>"_qs);
        text.replace(defaultBid, key(u"DefaultCPCStart"_qs) + shown);
        const GooglePages pages = readers();
        QCOMPARE(pages.defaultBidOf(text).value_or(QString()), bid);
        const GooglePages::KeywordPage read = pages.keywordPage(text, u"0.50"_qs, url());
        QVERIFY(read.whole && read.bidColumn);
        const clsKeyword& red = *read.rows.at(0).keyword;
        QCOMPARE(red.Keyword(), u"red shoes"_qs);
        QCOMPARE(red.CurBid(), bid);
        QCOMPARE(red.NewBid(), bid);

        party->account.bidColumn = false;
        const GooglePages::KeywordPage noColumn = pages.keywordPage(groupPage(u"21"_qs), shown, url());
        QVERIFY(noColumn.whole && !noColumn.bidColumn);
        for (const GooglePages::KeywordRow& r : noColumn.rows) {
            if (!r.keyword->Keyword().startsWith(QLatin1Char('-')))
                QCOMPARE(r.keyword->CurBid(), bid.isEmpty() ? QString() : shown);
        }
    }

private:
    static QString url() { return u"http://www.shop.example/"_qs; }
};

QUORLEN_TEST_MAIN(tst_GooglePages)
#include "tst_GooglePages.moc"
