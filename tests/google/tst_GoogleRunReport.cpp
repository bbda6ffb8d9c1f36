#include "AnsiCodePage.h"
#include "GoogleRunReport.h"
#include "KeywordSpec.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TextColumns.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsPreference.h"

#include <memory>

namespace {

QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/google/fixtures/") + name;
}

void saveBranding(const QString& logoPosition, const QString& logoURL)
{
    clsPreference p;
    p.GetSettings(RunContext::user());
    p.setReporterName(u"Report Robot"_qs);
    p.setCompanyName(u"Flowers & Bulbs <Ltd>"_qs);
    p.setEmail(u"robot@example.test"_qs);
    p.setWebSite(u"http://www.flowers.example/"_qs);
    p.setLogoURL(logoURL);
    p.setLogoPosition(logoPosition);
    p.SaveSettings();
}

void addCampaign(clsAllCampaigns& campaigns, const QString& name, float budget, float cost)
{
    clsCampaign campaign;
    campaign.setname(name);
    campaign.setBudget(budget);
    campaign.setCost(cost);
    campaigns.Campaigns().Add(campaign, name);
}

} // namespace

// The e-mailed report of a Google run, both bodies byte for byte against fixtures: the keywords the
// update re-read under their campaign and ad-group headings, or the caller's message without them.
class tst_GoogleRunReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    clsAccount account;
    KeywordCollection keywords;
    clsAllCampaigns campaigns;

    void add(const QString& sKeyword, const QString& spec) { keywords.Add(keywordFromSpec(sKeyword, spec), sKeyword); }

    // An update that re-read two ad groups of "Spring" and one of a campaign the window does not
    // know: a raise, a bid kept at the upper limit off its target and one on it, a lowered bid, a
    // keyword of 45 characters, texts to escape, and a re-read text the collection does not hold.
    QStringList updatedRun()
    {
        addCampaign(campaigns, u"Spring"_qs, 50.0f, 1234.5f);
        const QString roses = u"WebsiteID=Spring; ListingId=Roses; "_qs;
        const QString tulips = u"WebsiteID=spring; ListingId=Tulips & Co; "_qs;
        add(u"red roses"_qs, roses + u"OldBid=0.40; CurBid=0.55; MaxBid=1.00; CurPos=2; BidTo=1-3; "
                                     u"UpdateNumber=Success"_qs);
        add(u"roses <b>cheap</b>"_qs, roses + u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=5; BidTo=1-3; "
                                              u"UpdateNumber=Success"_qs);
        add(u"yellow tulips"_qs, tulips + u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=2; BidTo=1-3; "
                                          u"UpdateNumber=Over Budget"_qs);
        add(u"tulip bulbs for autumn planting in clay soils"_qs,
            tulips + u"OldBid=0.60; CurBid=0.55; MaxBid=1.00; CurPos=4; BidTo=3; UpdateNumber=Success"_qs);
        add(u"pumpkins"_qs, u"WebsiteID=Autumn; ListingId=Gourds; OldBid=0.30; CurBid=0.30; MaxBid=0.50; "
                            u"CurPos=1; BidTo=1; UpdateNumber=Success"_qs);
        return {u"red roses"_qs,
                u"roses <b>cheap</b>"_qs,
                u"deleted meanwhile"_qs,
                u"yellow tulips"_qs,
                u"tulip bulbs for autumn planting in clay soils"_qs,
                u"pumpkins"_qs};
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
        account = clsAccount();
        account.setEngine(u"Google"_qs);
        account.setname(u"Flowers & Bulbs"_qs);
        keywords.clear();
        campaigns = clsAllCampaigns();
    }

    void cleanup() { env.reset(); }

    void bodies_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logoPosition");
        QTest::addColumn<QString>("logoURL");
        QTest::addColumn<QString>("golden"); // the fixtures <golden>.html and <golden>.txt
        QTest::newRow("updated keywords, logo at the bottom")
            << true << QString() << u"bottom"_qs << u"http://www.flowers.example/logo.png"_qs << u"report-updated"_qs;
        QTest::newRow("nothing posted, logo at the top")
            << false << u"No Keyword to be changed during this session or error occured while update bids."_qs
            << u"Top"_qs << u"http://www.flowers.example/logo.png"_qs << u"report-nothing-posted"_qs;
        QTest::newRow("nothing re-read, no logo")
            << false << QString() << u"Bottom"_qs << QString() << u"report-nothing-reread"_qs;
    }

    // Both bodies as the fixtures hold them (the date is the clock's, in the test locale).
    void bodies()
    {
        QFETCH(bool, list);
        QFETCH(QString, message);
        QFETCH(QString, logoPosition);
        QFETCH(QString, logoURL);
        QFETCH(QString, golden);
        saveBranding(logoPosition, logoURL);
        const QStringList updated = list ? updatedRun() : QStringList();
        const GoogleRunReport report(&account, keywords, &campaigns, updated);
        QCOMPARE(report.EmailHTMLReport(message),
                 QString::fromUtf8(TestEnvironment::readFile(fixture(golden + u".html"_qs))));
        QCOMPARE(report.EmailTextReport(message),
                 QString::fromUtf8(TestEnvironment::readFile(fixture(golden + u".txt"_qs))));
        QCOMPARE(env->errorLog(), QByteArray());
    }

    void notPostedGroups_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("golden");
        QTest::newRow("beside the updated keywords") << true << QString() << u"report-not-posted"_qs;
        QTest::newRow("nothing posted") << false << u"Update bids failed. Program will try again in next update."_qs
                                        << u"report-none-posted"_qs;
    }

    // The keywords of the ad groups the update could not post follow those re-read, each ad group
    // under its heading, with the bid the engine still holds, the bid not posted and their status;
    // without keywords re-read they follow the message. An ad group whose keywords the account no
    // longer holds shows nothing.
    void notPostedGroups()
    {
        QFETCH(bool, list);
        QFETCH(QString, message);
        QFETCH(QString, golden);
        saveBranding(u"Bottom"_qs, QString());
        const QStringList updated = list ? updatedRun() : QStringList();
        if (!list)
            addCampaign(campaigns, u"Spring"_qs, 50.0f, 1234.5f);
        const QString lilies = u"WebsiteID=SPRING; ListingId=lilies; CurBid=0.35; MaxBid=1.00; CurPos=3; BidTo=1; "
                               u"UpdateNumber=Failed; NewBid="_qs;
        add(u"white lilies"_qs, lilies + u"0.36"_qs);
        add(u"lilies & <co>"_qs, lilies + u"$0.45"_qs);
        const GoogleRunReport report(
            &account, keywords, &campaigns, updated,
            {{u"Spring"_qs, u"Lilies"_qs, QString(), false}, {u"Spring"_qs, u"Gone"_qs, QString(), false}});
        QCOMPARE(report.EmailHTMLReport(message),
                 QString::fromUtf8(TestEnvironment::readFile(fixture(golden + u".html"_qs))));
        QCOMPARE(report.EmailTextReport(message),
                 QString::fromUtf8(TestEnvironment::readFile(fixture(golden + u".txt"_qs))));
        QCOMPARE(env->errorLog(), QByteArray());
    }

    // Every text of a keyword's line in the text body stands under its heading, whatever the
    // change and the status hold: a raise with its sign, ">UpperLimit", a status of more than ten
    // characters; the line of a plain keyword beside it too.
    void textColumnsStayUnderTheirHeadings_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QStringList>("texts"); // CurBid, NewBid, Change, CurPos, Target, Status
        QTest::newRow("a raise")
            << u"OldBid=0.40; CurBid=0.55; MaxBid=1.00; CurPos=2; BidTo=1-3; UpdateNumber=Success"_qs
            << QStringList{u"0.40"_qs, u"0.55"_qs, u"+0.15"_qs, u"2"_qs, u"1-3"_qs, u"Success"_qs};
        QTest::newRow("held at the upper limit")
            << u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=5; BidTo=1-3; UpdateNumber=Success"_qs
            << QStringList{u"0.80"_qs, u"0.80"_qs, u">UpperLimit"_qs, u"5"_qs, u"1-3"_qs, u"Success"_qs};
        QTest::newRow("a long status")
            << u"OldBid=0.50; CurBid=0.45; MaxBid=1.00; CurPos=4; BidTo=3; UpdateNumber=Over Budget"_qs
            << QStringList{u"0.50"_qs, u"0.45"_qs, u"-0.05"_qs, u"4"_qs, u"3"_qs, u"Over Budget"_qs};
    }

    void textColumnsStayUnderTheirHeadings()
    {
        QFETCH(QString, spec);
        QFETCH(QStringList, texts);
        addCampaign(campaigns, u"Spring"_qs, 50.0f, 1234.5f);
        const QString group = u"WebsiteID=Spring; ListingId=Roses; "_qs;
        add(u"the keyword"_qs, group + spec);
        add(u"plain"_qs, group + u"OldBid=0.30; CurBid=0.30; MaxBid=0.50; CurPos=1; BidTo=1; UpdateNumber=Success"_qs);
        const GoogleRunReport report(&account, keywords, &campaigns, {u"the keyword"_qs, u"plain"_qs});
        const QString body = report.EmailTextReport(QString());
        const QStringList headings = {u"Keyword"_qs, u"CurBid"_qs, u"NewBid"_qs, u"Change"_qs,
                                      u"CurPos"_qs,  u"Target"_qs, u"Status"_qs};
        QCOMPARE(keywordLineTexts(body, headings, u"the keyword"_qs), QStringList{u"the keyword"_qs} + texts);
        QCOMPARE(keywordLineTexts(body, headings, u"plain"_qs),
                 (QStringList{u"plain"_qs, u"0.30"_qs, u"0.30"_qs, u"0.00"_qs, u"1"_qs, u"1"_qs, u"Success"_qs}));
    }

    void change_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("raised");
        QTest::newRow("a raise") << u"OldBid=0.40; CurBid=0.55"_qs << u"0.15"_qs << true;
        QTest::newRow("lowered by five hundredths") << u"OldBid=0.60; CurBid=$0.55"_qs << u"-0.05"_qs << false;
        QTest::newRow("unchanged below the limit")
            << u"OldBid=0.50; CurBid=0.50; MaxBid=1.00; CurPos=5; BidTo=1-3"_qs << u"0.00"_qs << false;
        QTest::newRow("at the limit, off the target range")
            << u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=5; BidTo=1-3"_qs << u">UpperLimit"_qs << false;
        QTest::newRow("at the limit, inside the target range")
            << u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=2; BidTo=1-3"_qs << u"0.00"_qs << false;
        QTest::newRow("at the limit without a position")
            << u"OldBid=0.80; CurBid=0.80; MaxBid=0.80; CurPos=; BidTo=3"_qs << u">UpperLimit"_qs << false;
        QTest::newRow("a half goes to the even digit") << u"OldBid=0.25; CurBid=0.375"_qs << u"0.12"_qs << true;
    }

    // The change value: rounded to two decimals (halves to even), ">UpperLimit" for a bid held at
    // the upper limit while the keyword is off its target.
    void change()
    {
        QFETCH(QString, spec);
        QFETCH(QString, change);
        QFETCH(bool, raised);
        bool bRaised = !raised;
        QCOMPARE(GoogleRunReport::changeText(*keywordFromSpec(u"k"_qs, spec), &bRaised), change);
        QCOMPARE(bRaised, raised);
    }

    // The keywords of a "Google(CN)" account show decoded in both bodies: the stored text holds the
    // UTF-8 bytes of the Chinese text, each as its Windows-1252 character (as the pages were read),
    // and stays the key the list names.
    void chineseKeywordsAreDecoded()
    {
        saveBranding(u"Top"_qs, QString());
        account.setEngine(u"google(cn)"_qs);
        addCampaign(campaigns, u"Spring"_qs, 50.0f, 12.0f);
        const QString chinese = u"鲜花"_qs;
        const QString stored = AnsiCodePage::decode(chinese.toUtf8());
        add(stored, u"WebsiteID=Spring; ListingId=Roses; OldBid=0.40; CurBid=0.40; MaxBid=1.00; CurPos=1; "
                    u"BidTo=1"_qs);
        const GoogleRunReport report(&account, keywords, &campaigns, {stored});
        QVERIFY(report.EmailHTMLReport(QString()).contains(u"<td><font face=arial size=2>"_qs + chinese +
                                                           u"</font></td>"_qs));
        QVERIFY(report.EmailTextReport(QString()).contains(u"\r\n"_qs + chinese + QString(36, u' ') + u"0.40"_qs));
    }

    void noAccountGivesNoBody_data()
    {
        QTest::addColumn<bool>("list");
        QTest::newRow("nothing listed") << false;
        QTest::newRow("keywords re-read and an ad group not posted") << true;
    }

    // Without an account the body cannot begin: one log line under the body's label, no body, and
    // nothing of the list is looked at.
    void noAccountGivesNoBody()
    {
        QFETCH(bool, list);
        const QStringList updated = list ? updatedRun() : QStringList();
        const QList<GoogleGroupNotPosted> notPosted =
            list ? QList<GoogleGroupNotPosted>{{u"Spring"_qs, u"Roses"_qs, u"refused"_qs, false}}
                 : QList<GoogleGroupNotPosted>{};
        const GoogleRunReport report(nullptr, keywords, &campaigns, updated, notPosted);
        QCOMPARE(report.EmailHTMLReport(u"x"_qs), QString());
        QCOMPARE(report.EmailTextReport(u"x"_qs), QString());
        QCOMPARE(env->errorLog(), QByteArray("frmAutoBidGoogle_EmailHTMLReport error: the window has no account\r\n"
                                             "frmAutoBidGoogle_EmailTextReport error: the window has no account\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_GoogleRunReport)
#include "tst_GoogleRunReport.moc"
