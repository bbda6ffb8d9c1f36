#include "TestEnvironment.h"
#include "TestMain.h"
#include "google/GoogleKeywordGroups.h"

#include <QTest>

Q_DECLARE_METATYPE(GoogleKeywordGroups::Choice)

namespace {

// The ad group "Spring -- Shoes": default bid 0.40, default URL http://shop.example.
clsCampaign spring(bool bChanged)
{
    clsCampaign campaign;
    campaign.setname(QStringLiteral("Spring"));
    GoogleAdGroup group;
    group.sName = QStringLiteral("Shoes");
    group.sId = QStringLiteral("1");
    group.sDefaultBid = QStringLiteral("0.40");
    group.sDefaultURL = QStringLiteral("http://shop.example");
    group.bChanged = bChanged;
    campaign.Groups().Add(group, group.sName);
    return campaign;
}

std::shared_ptr<clsKeyword> keyword(const QString& sText, const QString& sNewBid, const QString& sCurBid,
                                    const QString& sMaxBid, bool bShow = true)
{
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(sText);
    k->setWebsiteID(QStringLiteral("Spring"));
    k->setListingId(QStringLiteral("Shoes"));
    k->setNewBid(sNewBid);
    k->setCurBid(sCurBid);
    k->setMaxBid(sMaxBid);
    k->setURL(QStringLiteral("http://shop.example"));
    k->setShow(bShow);
    k->setUpdateNumber(QStringLiteral("Success"));
    return k;
}

} // namespace

// An ad group's update: examining it decides what is sent and prepares its keywords (status
// cleared, bids capped); the list text is then built from them without changing any.
class tst_GoogleKeywordGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void choose_data()
    {
        QTest::addColumn<bool>("changedFlag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<bool>("show");
        QTest::addColumn<GoogleKeywordGroups::Choice>("choice");
        QTest::addColumn<QString>("newBidAfter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        using C = GoogleKeywordGroups::Choice;
        // Current bid 0.50, upper limit 1.5.
        QTest::newRow("bid unchanged") << false << u"roses"_qs << u"0.50"_qs << true << C::Nothing << u"0.50"_qs
                                       << QString() << u"roses ** 0.50"_qs;
        QTest::newRow("same cents in another form")
            << false << u"roses"_qs << u"0.5"_qs << true << C::Nothing << u"0.5"_qs << QString() << u"roses ** 0.50"_qs;
        QTest::newRow("bid changed") << false << u"roses"_qs << u"0.60"_qs << true << C::Post << u"0.60"_qs << QString()
                                     << u"roses ** 0.60"_qs;
        QTest::newRow("capped at the upper limit")
            << false << u"roses"_qs << u"2.00"_qs << true << C::Post << u"1.5"_qs << QString() << u"roses ** 1.50"_qs;
        QTest::newRow("the default bid goes without amount")
            << false << u"roses"_qs << u"0.40"_qs << true << C::Post << u"0.40"_qs << QString() << u"roses"_qs;
        QTest::newRow("not shown: quoted, never a change")
            << false << u"roses"_qs << u"0.90"_qs << false << C::Nothing << u"0.90"_qs << QString() << u"\"roses\""_qs;
        QTest::newRow("the ad group's flag")
            << true << u"roses"_qs << u"0.50"_qs << true << C::Post << u"0.50"_qs << QString() << u"roses ** 0.50"_qs;
        QTest::newRow("negative: neither capped nor priced")
            << true << u"-cheap"_qs << u"2.00"_qs << true << C::Post << u"2.00"_qs << QString() << u"-cheap"_qs;
        QTest::newRow("held back by a separator") << false << u"inject ** 4.99"_qs << u"0.60"_qs << true << C::HeldBack
                                                  << u"0.60"_qs << u"Not posted"_qs << u"inject ** 4.99 ** 0.60"_qs;
    }

    void choose()
    {
        QFETCH(bool, changedFlag);
        QFETCH(QString, text);
        QFETCH(QString, newBid);
        QFETCH(bool, show);
        QFETCH(GoogleKeywordGroups::Choice, choice);
        QFETCH(QString, newBidAfter);
        QFETCH(QString, status);
        QFETCH(QString, line);
        const clsCampaign campaign = spring(changedFlag);
        const GoogleAdGroup& group = campaign.Groups().at(1);
        KeywordCollection keywords;
        const std::shared_ptr<clsKeyword> k = keyword(text, newBid, u"0.50"_qs, u"1.5"_qs, show);
        keywords.Add(k, text);
        GoogleKeywordGroups groups(keywords);
        QCOMPARE(groups.choose(campaign, group), choice);
        QCOMPARE(k->NewBid(), newBidAfter);
        QCOMPARE(k->UpdateNumber(), status);
        QCOMPARE(groups.bulkText(campaign, group), line);
    }

    // An ad group whose list the program does not hold whole (its last read did not show every
    // keyword page) is not posted when it would be: its keywords say so; with nothing to send it is
    // passed over.
    void aHeldAdGroupIsNotPosted_data()
    {
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<GoogleKeywordGroups::Choice>("choice");
        QTest::addColumn<QString>("status");
        QTest::newRow("bid changed") << u"0.60"_qs << GoogleKeywordGroups::Choice::NotWhole << u"Not posted"_qs;
        QTest::newRow("nothing to send") << u"0.50"_qs << GoogleKeywordGroups::Choice::Nothing << QString();
    }

    void aHeldAdGroupIsNotPosted()
    {
        QFETCH(QString, newBid);
        QFETCH(GoogleKeywordGroups::Choice, choice);
        QFETCH(QString, status);
        clsCampaign campaign = spring(false);
        campaign.Groups().at(1).bHeld = true;
        KeywordCollection keywords;
        const std::shared_ptr<clsKeyword> k = keyword(u"roses"_qs, newBid, u"0.50"_qs, u"1.5"_qs);
        keywords.Add(k, k->Keyword());
        GoogleKeywordGroups groups(keywords);
        QString reason;
        QCOMPARE(groups.choose(campaign, campaign.Groups().at(1), &reason), choice);
        QCOMPARE(k->UpdateNumber(), status);
        QCOMPARE(reason.isEmpty(), status.isEmpty());
    }

    void theBidALineCarries_data()
    {
        QTest::addColumn<bool>("held"); // an add or a delete: the keywords on the engine keep their bids
        QTest::addColumn<bool>("changedFlag");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<GoogleKeywordGroups::Choice>("choice");
        QTest::addColumn<QString>("line");
        using C = GoogleKeywordGroups::Choice;
        // The engine's minimum is 0.05; the ad group's default bid 0.40.
        QTest::newRow("the new bid") << false << false << 3 << u"0.60"_qs << u"0.50"_qs << C::Post
                                     << u"roses ** 0.60"_qs;
        QTest::newRow("a new bid of 0 goes at the bid the engine holds")
            << false << false << 3 << u"0.00"_qs << u"0.50"_qs << C::Post << u"roses ** 0.50"_qs;
        QTest::newRow("below the minimum goes at the bid the engine holds")
            << false << false << 3 << u"0.04"_qs << u"0.50"_qs << C::Post << u"roses ** 0.50"_qs;
        QTest::newRow("neither an amount: held back")
            << false << true << 3 << u"0.00"_qs << u"$0.00"_qs << C::HeldBack << u"roses ** 0.00"_qs;
        QTest::newRow("an add sends the bid the engine holds")
            << true << true << 3 << u"0.60"_qs << u"0.50"_qs << C::Post << u"roses ** 0.50"_qs;
        QTest::newRow("the keyword added goes at its own bid")
            << true << true << 1 << u"0.70"_qs << QString() << C::Post << u"roses ** 0.70"_qs;
        QTest::newRow("an add with a held bid of 0: held back")
            << true << true << 3 << u"0.60"_qs << u"0.00"_qs << C::HeldBack << u"roses ** 0.60"_qs;
        QTest::newRow("an add leaves an ad group it did not change alone")
            << true << false << 3 << u"0.60"_qs << u"0.50"_qs << C::Nothing << u"roses ** 0.50"_qs;
    }

    // No line carries a bid that is not an amount of at least the engine's minimum: such a keyword
    // goes at the bid the engine holds, or its ad group is held back. An add or a delete sends the
    // bids the engine holds (a keyword added its own) and posts only the ad groups it changed; the
    // NewBids stay as they were.
    void theBidALineCarries()
    {
        QFETCH(bool, held);
        QFETCH(bool, changedFlag);
        QFETCH(int, source);
        QFETCH(QString, newBid);
        QFETCH(QString, curBid);
        QFETCH(GoogleKeywordGroups::Choice, choice);
        QFETCH(QString, line);
        const clsCampaign campaign = spring(changedFlag);
        const GoogleAdGroup& group = campaign.Groups().at(1);
        KeywordCollection keywords;
        const std::shared_ptr<clsKeyword> k = keyword(u"roses"_qs, newBid, curBid, u"1.50"_qs);
        k->setsource(source);
        keywords.Add(k, u"roses"_qs);
        GoogleKeywordGroups groups(keywords);
        groups.setMinimumBid(5);
        groups.setBids(held ? GoogleKeywordGroups::Bids::Held : GoogleKeywordGroups::Bids::New);
        QString reason;
        QCOMPARE(groups.choose(campaign, group, &reason), choice);
        QCOMPARE(reason.isEmpty(), choice != GoogleKeywordGroups::Choice::HeldBack);
        QCOMPARE(groups.bulkText(campaign, group), line);
        QCOMPARE(k->NewBid(), newBid);
    }

    // The list text is read from the keywords as they stand: it neither caps a bid nor clears a
    // status, and lists the keywords in order, a line each.
    void theTextOnlyReads()
    {
        const clsCampaign campaign = spring(false);
        KeywordCollection keywords;
        const std::shared_ptr<clsKeyword> roses = keyword(u"roses"_qs, u"2.00"_qs, u"0.50"_qs, u"1.00"_qs);
        const std::shared_ptr<clsKeyword> tulips = keyword(u"tulips"_qs, u"0.45"_qs, u"0.50"_qs, u"1.00"_qs);
        tulips->setURL(u"http://shop.example/tulips"_qs);
        keywords.Add(roses, u"roses"_qs);
        keywords.Add(tulips, u"tulips"_qs);
        const GoogleKeywordGroups groups(keywords);
        QCOMPARE(groups.bulkText(campaign, campaign.Groups().at(1)),
                 u"roses ** 2.00\r\ntulips ** 0.45 ** http://shop.example/tulips"_qs);
        QCOMPARE(roses->NewBid(), u"2.00"_qs);
        QCOMPARE(roses->UpdateNumber(), u"Success"_qs);
        QCOMPARE(tulips->UpdateNumber(), u"Success"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_GoogleKeywordGroups)
#include "tst_GoogleKeywordGroups.moc"
