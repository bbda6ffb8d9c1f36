#include "GoogleKeywordRemoval.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"

#include <QTest>

#include <algorithm>

// Deleting keywords of a Google account: a delete that would leave an ad group without a keyword
// finds nothing; any other finds the keywords and marks their ad groups changed, and the keywords
// leave the collection once taken.
namespace {

// Campaign "Spring" with the ad groups "Boots" (two keywords, one of them filed under other letter
// cases) and "Sandals" (one); campaign "Autumn" with an ad group "Boots" of its own (two).
KeywordCollection account()
{
    const QStringList rows{u"red shoes|Spring|Boots"_qs, u"blue shoes|SPRING|boots"_qs, u"beach|Spring|Sandals"_qs,
                           u"warm boots|Autumn|Boots"_qs, u"wool boots|Autumn|Boots"_qs};
    KeywordCollection keywords;
    for (const QString& row : rows) {
        auto keyword = std::make_shared<clsKeyword>();
        keyword->setKeyword(row.section(u'|', 0, 0));
        keyword->setWebsiteID(row.section(u'|', 1, 1));
        keyword->setListingId(row.section(u'|', 2, 2));
        keywords.Add(keyword, keyword->Keyword());
    }
    return keywords;
}

clsAllCampaigns campaigns()
{
    clsAllCampaigns all;
    for (const QString& name : {u"Spring"_qs, u"Autumn"_qs}) {
        clsCampaign campaign;
        campaign.setname(name);
        for (const QString& groupName : {u"Boots"_qs, u"Sandals"_qs}) {
            GoogleAdGroup group;
            group.sName = groupName;
            group.bChanged = false;
            campaign.Groups().Add(group, groupName);
        }
        all.Campaigns().Add(campaign, name);
    }
    return all;
}

} // namespace

class tst_GoogleKeywordRemoval : public QObject
{
    Q_OBJECT

private slots:
    // A delete that would leave an ad group of one of its keywords without any finds nothing and
    // marks nothing; any other finds each keyword held once, and takes it out when asked.
    void refusedWhenAnAdGroupWouldBeEmpty_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("empties");
        QTest::addColumn<int>("removed");
        QTest::newRow("one of two") << QStringList{u"red shoes"_qs} << false << 1;
        QTest::newRow("the only keyword of an ad group") << QStringList{u"beach"_qs} << true << 0;
        QTest::newRow("both of an ad group, its letter cases apart")
            << QStringList{u"Blue Shoes"_qs, u"red shoes"_qs} << true << 0;
        QTest::newRow("one of each ad group of the same name")
            << QStringList{u"red shoes"_qs, u"warm boots"_qs} << false << 2;
        QTest::newRow("one key twice") << QStringList{u"red shoes"_qs, u"RED SHOES"_qs} << false << 1;
        QTest::newRow("every keyword of the account")
            << QStringList{u"red shoes"_qs, u"blue shoes"_qs, u"beach"_qs, u"warm boots"_qs, u"wool boots"_qs} << true
            << 0;
        QTest::newRow("keys not held") << QStringList{u"green shoes"_qs} << false << 0;
        QTest::newRow("nothing") << QStringList{} << false << 0;
    }

    void refusedWhenAnAdGroupWouldBeEmpty()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, empties);
        QFETCH(int, removed);
        KeywordCollection keywords = account();
        clsAllCampaigns all = campaigns();
        const GoogleKeywordRemoval::Result result = GoogleKeywordRemoval::mark(keywords, keys, &all);
        QCOMPARE(result.bEmptiesAnAdGroup, empties);
        QCOMPARE(result.leaving.size(), removed);
        QCOMPARE(keywords.Count(), 5);
        QCOMPARE(GoogleKeywordRemoval::take(keywords, result.leaving), removed);
        QCOMPARE(keywords.Count(), 5 - removed);
        if (removed == 0) {
            for (const clsCampaign& campaign : all.Campaigns().items()) {
                for (const GoogleAdGroup& group : campaign.Groups().items())
                    QCOMPARE(group.bChanged, false);
            }
        }
    }

    // The keywords of the keys are found in the collection's order and leave it when taken, the
    // others keep their places; the ad group of each (found without regard to case) is marked
    // changed, no other.
    void removeMarksTheAdGroups_data()
    {
        QTest::addColumn<bool>("withCampaigns");
        QTest::addColumn<QStringList>("keys");
        const QStringList keys{u"blue shoes"_qs, u"green shoes"_qs, u"WOOL BOOTS"_qs};
        QTest::newRow("with campaigns") << true << keys;
        QTest::newRow("without campaigns") << false << keys;
        QTest::newRow("keys against the collection's order, one twice")
            << true << QStringList{u"WOOL BOOTS"_qs, u"green shoes"_qs, u"blue shoes"_qs, u"wool boots"_qs};
    }

    void removeMarksTheAdGroups()
    {
        QFETCH(bool, withCampaigns);
        QFETCH(QStringList, keys);
        KeywordCollection keywords = account();
        clsAllCampaigns all = campaigns();
        const GoogleKeywordRemoval::Result result =
            GoogleKeywordRemoval::mark(keywords, keys, withCampaigns ? &all : nullptr);
        QVERIFY(!result.bEmptiesAnAdGroup);
        QStringList leaving;
        for (const std::shared_ptr<clsKeyword>& k : result.leaving)
            leaving << k->Keyword();
        QCOMPARE(leaving, (QStringList{u"blue shoes"_qs, u"wool boots"_qs}));
        QCOMPARE(GoogleKeywordRemoval::take(keywords, result.leaving), 2);
        QStringList left;
        for (int i = 1; i <= keywords.Count(); ++i)
            left << keywords.at(i)->Keyword();
        QCOMPARE(left, (QStringList{u"red shoes"_qs, u"beach"_qs, u"warm boots"_qs}));
        const bool changed = withCampaigns;
        QCOMPARE(all.Campaigns().find(u"Spring"_qs)->Groups().find(u"Boots"_qs)->bChanged, changed);
        QCOMPARE(all.Campaigns().find(u"Spring"_qs)->Groups().find(u"Sandals"_qs)->bChanged, false);
        QCOMPARE(all.Campaigns().find(u"Autumn"_qs)->Groups().find(u"Boots"_qs)->bChanged, changed);
        QCOMPARE(all.Campaigns().find(u"Autumn"_qs)->Groups().find(u"Sandals"_qs)->bChanged, false);
    }

    // Take finds the keywords whatever their order (the collection reordered since they were
    // found), and counts only those it held.
    void takeFindsTheKeywordsInAnyOrder()
    {
        KeywordCollection keywords = account();
        clsAllCampaigns all = campaigns();
        QList<std::shared_ptr<clsKeyword>> leaving =
            GoogleKeywordRemoval::mark(keywords, {u"red shoes"_qs, u"wool boots"_qs}, &all).leaving;
        std::reverse(leaving.begin(), leaving.end());
        leaving.append(std::make_shared<clsKeyword>());
        QCOMPARE(GoogleKeywordRemoval::take(keywords, leaving), 2);
        QStringList left;
        for (int i = 1; i <= keywords.Count(); ++i)
            left << keywords.at(i)->Keyword();
        QCOMPARE(left, (QStringList{u"blue shoes"_qs, u"beach"_qs, u"warm boots"_qs}));
    }
};

QUORLEN_TEST_MAIN(tst_GoogleKeywordRemoval)
#include "tst_GoogleKeywordRemoval.moc"
