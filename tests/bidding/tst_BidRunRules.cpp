/*
 * Builds small keyword collections in memory, passes them to the BidRunRules functions and
 * compares what is left, selected or logged; the last test drives RunGuard with a counter in place
 * of a real run. Tests with a "_data" partner run once per row, which Qt Test pairs by function
 * name and fetches by column name. The tests share only the environment, which supplies the error
 * log that some of them read, so they don't depend on each other's order.
 */
#include "BidRunRules.h"
#include "RunGuard.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QTest>

#include <stdexcept>

// The rules of the account window's runs without the window: what a download leaves of the
// keywords, where a run goes after a connector job, the one end of a scheduled run.

class tst_BidRunRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    // Qt Test calls this before each test function and again before each data row. The Google test
    // compares the whole error log, so it counts on an environment to which no earlier row has
    // written.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Runs after a failed check too. Resetting here destroys the old environment before the next
    // init() builds another; assignment in init() alone would construct the new one while the old
    // still lived.
    void cleanup() { env.reset(); }

    // The expected lists name the six rows of removeInActiveKeyword() in their order there, each
    // with its source after the call.
    void removeInActiveKeyword_data()
    {
        QTest::addColumn<bool>("keepAll");
        QTest::addColumn<QStringList>("kept"); // "<keyword>:<source>"
        // The source a keyword had on entry decides: "held" comes in with 3 and goes, while
        // "returned" comes in with 2, becomes 3 and stays.
        QTest::newRow("after a download")
            << false << QStringList{u"returned:3"_qs, u"local:1"_qs, u"returned too:3"_qs};
        // Keeping all stops only the removal. The change from 2 to 3 still happens, and "old" and
        // "gone" keep their 0.
        QTest::newRow("after a failed download")
            << true << QStringList{u"old:0"_qs,   u"returned:3"_qs, u"held:3"_qs,
                                   u"local:1"_qs, u"gone:0"_qs,     u"returned too:3"_qs};
    }

    // Sources 0 and 3 go (unless all are kept), 2 becomes 3, 1 stays; a removal does not skip the
    // keyword that moves up into its place.
    void removeInActiveKeyword()
    {
        QFETCH(bool, keepAll);
        QFETCH(QStringList, kept);
        KeywordCollection keywords;
        // "old" and "gone" are each followed by a keyword with source 2. A forward loop that
        // stepped over the keyword after a removal would leave it at 2, and the result would read
        // "returned:2".
        const std::pair<const char16_t*, int> rows[] = {{u"old", 0},   {u"returned", 2}, {u"held", 3},
                                                        {u"local", 1}, {u"gone", 0},     {u"returned too", 2}};
        for (const auto& [text, source] : rows) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(QString::fromUtf16(text));
            k->setsource(source);
            keywords.Add(k, k->Keyword());
        }
        clsAccount account;
        BidRunRules::RemoveInActiveKeyword(keywords, account, keepAll);
        QStringList actual;
        // The list is built in collection order, so the comparison also fails if the call reorders
        // the keywords that stay.
        for (const auto& k : keywords.items())
            actual << k->Keyword() + u':' + QString::number(k->source());
        QCOMPARE(actual, kept);
        // The logged count is the one before the removal: 6 in both rows, although only 3 keywords
        // are left after a download.
        QVERIFY(env->errorLog().contains("TotalKeywordInCollection=6"));
    }

    // Empty limits and URL take the account's, limits written "#0.00"; filled ones stay.
    void removeInActiveKeywordFillsDefaults()
    {
        KeywordCollection keywords;
        auto bare = std::make_shared<clsKeyword>();
        bare->setKeyword(u"bare"_qs);
        // Source 1 keeps both keywords through the removal, so the test sees only the filling of
        // defaults.
        bare->setsource(1);
        auto filled = std::make_shared<clsKeyword>();
        filled->setKeyword(u"filled"_qs);
        filled->setsource(1);
        filled->setURL(u"http://own.example"_qs);
        filled->setMaxBid(u"2.00"_qs);
        filled->setMinBid(u"0.20"_qs);
        keywords.Add(bare, u"bare"_qs);
        keywords.Add(filled, u"filled"_qs);
        clsAccount account;
        account.setMaxBid(0.5f);
        // 0.05 has no exact float form; the expected "0.05" holds because the amount is rounded to
        // two decimals when written.
        account.setMinBid(0.05f);
        account.setURL(u"http://shop.example"_qs);
        BidRunRules::RemoveInActiveKeyword(keywords, account, false);
        // The collection shares ownership of the keyword, so the change is read through the test's
        // own pointer.
        QCOMPARE(bare->MaxBid(), u"0.50"_qs);
        QCOMPARE(bare->MinBid(), u"0.05"_qs);
        QCOMPARE(bare->URL(), u"http://shop.example"_qs);
        // The account's limit is a default and no cap: 2.00 stays although the account allows
        // 0.50.
        QCOMPARE(filled->MaxBid(), u"2.00"_qs);
        QCOMPARE(filled->MinBid(), u"0.20"_qs);
        QCOMPARE(filled->URL(), u"http://own.example"_qs);
    }

    // Lookups take optimised keywords with a URL (or all with a URL); an update the optimised ones
    // whose bids differ as amounts.
    void keywordSelections()
    {
        KeywordCollection keywords;
        // One keyword as raw texts; the bids stay text because their different spellings are what
        // the update rule is tested on.
        struct Row
        {
            const char16_t* text;
            bool show;
            const char16_t* url;
            const char16_t* curBid;
            const char16_t* newBid;
        };
        // Only "a" passes every selection. "b" has a real bid change but is not optimised, "c" has
        // no URL, and the bids of "c" and "d" differ in spelling alone: "$0.40" against "0.4",
        // "0,40" against "0.40".
        const Row rows[] = {{u"a", true, u"http://a.example", u"0.40", u"0.41"},
                            {u"b", false, u"http://b.example", u"0.40", u"0.50"},
                            {u"c", true, u"", u"$0.40", u"0.4"},
                            {u"d", true, u"http://d.example", u"0,40", u"0.40"}};
        for (const Row& r : rows) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(QString::fromUtf16(r.text));
            k->setShow(r.show);
            k->setURL(QString::fromUtf16(r.url));
            k->setCurBid(QString::fromUtf16(r.curBid));
            k->setNewBid(QString::fromUtf16(r.newBid));
            keywords.Add(k, k->Keyword());
        }
        QCOMPARE(BidRunRules::optimisedWithURL(keywords), (QStringList{u"a"_qs, u"d"_qs}));
        QCOMPARE(BidRunRules::withURL(keywords), (QStringList{u"a"_qs, u"b"_qs, u"d"_qs}));
        // A comparison of the bid texts would also list "c" and "d". "b" stays out despite 0.40
        // against 0.50, as it is not optimised.
        QCOMPARE(BidRunRules::toUpdate(keywords), QStringList{u"a"_qs});
    }

    // The Google window's rules: the lower limit stays empty, a negative keyword takes no upper
    // limit, and the count is logged before and after.
    void removeInActiveKeywordGoogleRules()
    {
        KeywordCollection keywords;
        // The first element spells out the pair type so that the list's type can be deduced; the
        // braced ones after it convert to that type.
        for (const auto& [text, source] : {std::pair{u"red shoes"_qs, 2}, {u"-free"_qs, 2}, {u"gone"_qs, 3}}) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(text);
            k->setsource(source);
            keywords.Add(k, text);
        }
        clsAccount account;
        account.setMaxBid(0.5f);
        account.setMinBid(0.05f);
        account.setURL(u"http://shop.example"_qs);
        // The fifth argument replaces the default rules used by the tests above.
        BidRunRules::RemoveInActiveKeyword(keywords, account, false, BidRunRules::InactiveKeywordRules::google());
        // "gone" came in with source 3 and is removed. QCOMPARE leaves the test on a mismatch, so
        // the lookups below run only when two keywords are left.
        QCOMPARE(keywords.Count(), 2);
        const clsKeyword& shoes = **keywords.find(u"red shoes"_qs);
        const clsKeyword& negative = **keywords.find(u"-free"_qs);
        QCOMPARE(shoes.MaxBid(), u"0.50"_qs);
        QCOMPARE(shoes.MinBid(), QString());
        // The leading "-" makes the keyword negative. It misses only the upper limit; the URL is
        // filled as for the other one.
        QCOMPARE(negative.MaxBid(), QString());
        QCOMPARE(negative.URL(), u"http://shop.example"_qs);
        // Compared as a whole and not with contains(), so an extra line, a changed order or a
        // different line end fails too.
        QCOMPARE(env->errorLog(), QByteArray("====== RemoveInActiveKeyword =======\r\nKeywordsBefore=3\r\n"
                                             "KeywordsAfter=2\r\n"));
    }

    // The expected names are those of the four keywords in campaignGroupFilter(); "b" is the one
    // not optimised, so it can appear only in the "withURL" column.
    void campaignGroupFilter_data()
    {
        QTest::addColumn<CampaignGroupChoice>("selector");
        QTest::addColumn<QStringList>("optimised");
        QTest::addColumn<QStringList>("withURL");
        QTest::newRow("every group") << CampaignGroupChoice::everyGroup() << QStringList{u"a"_qs, u"c"_qs, u"d"_qs}
                                     << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        // The keywords carry "Spring" and "Roses", so both names must match without regard to
        // case.
        QTest::newRow("one ad group, any case") << CampaignGroupChoice::group(u"spring"_qs, u"ROSES"_qs)
                                                << QStringList{u"a"_qs} << QStringList{u"a"_qs, u"b"_qs};
        // The ad group "Roses" exists, but under "Spring"; a match on the group alone would return
        // "a" and "b".
        QTest::newRow("a group of another campaign")
            << CampaignGroupChoice::group(u"Autumn"_qs, u"Roses"_qs) << QStringList{} << QStringList{};
        // The names are the campaign's and the ad group's as they stand, " -- " and all.
        QTest::newRow("a campaign name holding \" -- \"")
            << CampaignGroupChoice::group(u"Spring -- Roses"_qs, u"Tulips"_qs) << QStringList{u"d"_qs}
            << QStringList{u"d"_qs};
        // Joined with " -- ", this choice and the names of "d" both give "Spring -- Roses --
        // Tulips". Comparing joined texts would select "d", so campaign and ad group have to be
        // compared separately.
        QTest::newRow("an ad-group name holding \" -- \"")
            << CampaignGroupChoice::group(u"Spring"_qs, u"Roses -- Tulips"_qs) << QStringList{} << QStringList{};
    }

    // The lookups take the keywords of the selected campaign and ad group (WebsiteID, ListingId).
    void campaignGroupFilter()
    {
        QFETCH(CampaignGroupChoice, selector);
        QFETCH(QStringList, optimised);
        QFETCH(QStringList, withURL);
        KeywordCollection keywords;
        const std::tuple<const char16_t*, bool, const char16_t*, const char16_t*> rows[] = {
            {u"a", true, u"Spring", u"Roses"},
            {u"b", false, u"Spring", u"Roses"},
            {u"c", true, u"Spring", u"Tulips"},
            {u"d", true, u"Spring -- Roses", u"Tulips"}};
        for (const auto& [text, show, campaign, group] : rows) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(QString::fromUtf16(text));
            k->setShow(show);
            // All four get a URL, so only the filter and the show flag decide the result.
            k->setURL(u"http://shop.example"_qs);
            k->setWebsiteID(QString::fromUtf16(campaign));
            k->setListingId(QString::fromUtf16(group));
            keywords.Add(k, k->Keyword());
        }
        QCOMPARE(BidRunRules::optimisedWithURL(keywords, selector), optimised);
        QCOMPARE(BidRunRules::withURL(keywords, selector), withURL);
    }

    // The lookup goes on only if engine and code both fit. Case is ignored, but the name must
    // match in full: "Espotting(FR)" with the same code is refused.
    void lookupAfterFailedGetBids_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Espotting 200102") << u"Espotting"_qs << 200102 << true;
        QTest::newRow("another letter case") << u"ESPOTTING"_qs << 200102 << true;
        QTest::newRow("Espotting(FR) 200102") << u"Espotting(FR)"_qs << 200102 << false;
        QTest::newRow("Espotting 200200") << u"Espotting"_qs << 200200 << false;
        QTest::newRow("Kanoodle.com 200102") << u"Kanoodle.com"_qs << 200102 << false;
    }

    void lookupAfterFailedGetBids()
    {
        QFETCH(QString, engine);
        QFETCH(int, code);
        QFETCH(bool, goesOn);
        QCOMPARE(BidRunRules::lookupAfterFailedGetBids(engine, code), goesOn);
    }

    // Unlike the rule for a failed download, "Espotting(DE)" behaves here like "Espotting":
    // neither looks up.
    void lookupAfterUpdate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<bool>("looksUp");
        QTest::newRow("Espotting asked") << u"Espotting"_qs << true << true << false;
        QTest::newRow("Espotting(DE) interactive") << u"Espotting(DE)"_qs << false << false << false;
        QTest::newRow("Lycos asked") << u"Lycos"_qs << true << true << false;
        QTest::newRow("Lycos interactive") << u"lycos"_qs << false << false << false;
        // For this engine a scheduled run looks up only when asked, while an interactive one does
        // so even when not asked, as the three rows show.
        QTest::newRow("Kanoodle.com asked") << u"Kanoodle.com"_qs << true << true << true;
        QTest::newRow("Kanoodle.com not asked") << u"Kanoodle.com"_qs << false << true << false;
        QTest::newRow("Kanoodle.com interactive") << u"Kanoodle.com"_qs << false << false << true;
    }

    void lookupAfterUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(bool, asked);
        QFETCH(bool, scheduled);
        QFETCH(bool, looksUp);
        QCOMPARE(BidRunRules::lookupAfterUpdate(engine, asked, scheduled), looksUp);
    }

    // One end per run, whatever calls it; a step that throws is logged and ends the run; a trapped
    // routine is only logged; a guard without a run raises nothing.
    void runGuard()
    {
        int completed = 0;
        RunGuard guard([&] { ++completed; });
        guard.end();
        // A step's work is run even when no run is open; true means that it did not throw.
        QVERIFY(guard.step(u"idle: "_qs, [] {}));
        QCOMPARE(completed, 0);

        guard.begin();
        // trap() needs no guard object and so cannot end the run: it logs, returns false, and the
        // guard is still open afterwards.
        QVERIFY(!RunGuard::trap(u"frmAutoBid_RemoveInActiveKeyword error: "_qs,
                                [] { throw std::runtime_error("no such keyword"); }));
        QVERIFY(guard.open());
        // In an open run the same kind of exception also ends it, which takes the counter from 0
        // to 1.
        QVERIFY(!guard.step(u"frmAutoBid_GetBidCompleted error: "_qs, [] { throw std::runtime_error("bad reply"); }));
        QCOMPARE(completed, 1);
        QVERIFY(!guard.open());
        guard.end();
        // An end called from inside a step counts no more than a direct one once the run is over.
        guard.step(u"late: "_qs, [&] { guard.end(); });
        QCOMPARE(completed, 1);
        const QByteArray log = env->errorLog();
        QVERIFY(log.contains("frmAutoBid_RemoveInActiveKeyword error: no such keyword"));
        QVERIFY(log.contains("frmAutoBid_GetBidCompleted error: bad reply"));

        // begin() arms the guard again, so the second run reports its own end and the counter goes
        // from 1 to 2.
        guard.begin();
        guard.end();
        QCOMPARE(completed, 2);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the class definition.
QUORLEN_TEST_MAIN(tst_BidRunRules)
#include "tst_BidRunRules.moc"
