#include "TestMain.h"
#include "clsKeywords.h"
#include "google/GoogleRenames.h"

#include <QTest>

// The rules that find again, in what a read of an AdWords account found, the campaigns, ad groups
// and keywords renamed or moved on the engine.

namespace {

// Keywords from "campaign|group|text[|source]" (no campaign and group: held under the text alone),
// each under its key, in order.
KeywordCollection keywordsOf(const QStringList& specs)
{
    KeywordCollection keywords;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(QLatin1Char('|'));
        auto k = std::make_shared<clsKeyword>();
        k->setWebsiteID(parts.at(0));
        k->setListingId(parts.at(1));
        k->setKeyword(parts.at(2));
        if (parts.size() > 3)
            k->setsource(parts.at(3).toInt());
        keywords.Add(k, clsKeywords::keyPartsOf(u"Google"_qs, *k));
    }
    return keywords;
}

// The keys the keywords are held under, in order, as "campaign|group|text" of the place each key
// names; a keyword whose own fields name another place is marked.
QStringList keysOf(const KeywordCollection& keywords)
{
    QStringList keys;
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        const bool own = keywords.keyAt(i) == clsKeywords::googleKey(k.WebsiteID(), k.ListingId(), k.Keyword());
        keys << (own ? QString(k.WebsiteID() + QLatin1Char('|') + k.ListingId() + QLatin1Char('|') + k.Keyword())
                     : QString(u"?"_qs + keywords.keyAt(i)));
    }
    return keys;
}

// The key of "campaign|group|text" (what keysOf shows of a keyword held under it).
QString keyOf(const QString& spec)
{
    const QStringList parts = spec.split(QLatin1Char('|'));
    return clsKeywords::googleKey(parts.at(0), parts.at(1), parts.at(2));
}

} // namespace

class tst_GoogleRenames : public QObject
{
    Q_OBJECT

private slots:
    void applyRenames_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("campaignRenames"); // "former>new"
        QTest::addColumn<QStringList>("groupRenames");    // "campaign|former>campaign now|new"
        QTest::addColumn<QStringList>("after");
        QTest::newRow("campaign renamed")
            << QStringList{u"Brand|Shoes|red shoes"_qs, u"Other|Shoes|red shoes"_qs} << QStringList{u"Brand>Label"_qs}
            << QStringList() << QStringList{u"Label|Shoes|red shoes"_qs, u"Other|Shoes|red shoes"_qs};
        QTest::newRow("ad group renamed, any letter case")
            << QStringList{u"Brand|Shoes|red shoes"_qs, u"Brand|Hats|red shoes"_qs} << QStringList()
            << QStringList{u"BRAND|shoes>Brand|Boots"_qs}
            << QStringList{u"Brand|Boots|red shoes"_qs, u"Brand|Hats|red shoes"_qs};
        QTest::newRow("campaign and its ad group renamed")
            << QStringList{u"Brand|Shoes|red shoes"_qs} << QStringList{u"Brand>Label"_qs}
            << QStringList{u"Brand|Shoes>Label|Boots"_qs} << QStringList{u"Label|Boots|red shoes"_qs};
        // Ad groups of one name swapped between two campaigns, their ids kept: each takes its own
        // keywords with it.
        QTest::newRow("ad groups swapped between campaigns")
            << QStringList{u"C11|Shoes|red shoes"_qs, u"C12|Shoes|red shoes"_qs, u"C11|Hats|cap"_qs} << QStringList()
            << QStringList{u"C11|Shoes>C12|Shoes"_qs, u"C12|Shoes>C11|Shoes"_qs}
            << QStringList{u"C12|Shoes|red shoes"_qs, u"C11|Shoes|red shoes"_qs, u"C11|Hats|cap"_qs};
        QTest::newRow("ad group moved to a renamed campaign")
            << QStringList{u"A|G|k"_qs, u"B|H|k"_qs} << QStringList{u"B>B2"_qs} << QStringList{u"A|G>B2|G"_qs}
            << QStringList{u"B2|G|k"_qs, u"B2|H|k"_qs};
        QTest::newRow("names swapped") << QStringList{u"A|G|k"_qs, u"B|G|k"_qs} << QStringList{u"A>B"_qs, u"B>A"_qs}
                                       << QStringList() << QStringList{u"B|G|k"_qs, u"A|G|k"_qs};
        QTest::newRow("renamed in a chain")
            << QStringList{u"A|G|k"_qs, u"B|G|k"_qs} << QStringList{u"A>B"_qs, u"B>C"_qs} << QStringList()
            << QStringList{u"B|G|k"_qs, u"C|G|k"_qs};
        QTest::newRow("new key held by one not renamed")
            << QStringList{u"A|G|k"_qs, u"B|G|k"_qs} << QStringList{u"A>B"_qs} << QStringList()
            << QStringList{u"A|G|k"_qs, u"B|G|k"_qs};
        QTest::newRow("no renames") << QStringList{u"A|G|k"_qs} << QStringList() << QStringList()
                                    << QStringList{u"A|G|k"_qs};
    }
    // Every keyword takes its new names at once, keeping its place in the list and its object (its
    // strategy); one whose new key is held by a keyword not renamed stays where it was.
    void applyRenames()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, campaignRenames);
        QFETCH(QStringList, groupRenames);
        QFETCH(QStringList, after);
        KeywordCollection keywords = keywordsOf(held);
        QList<const clsKeyword*> objects;
        for (int i = 1; i <= keywords.Count(); ++i)
            objects << keywords.at(i).get();
        GoogleRenames::Renames renames;
        for (const QString& r : campaignRenames)
            renames.campaigns.insert(r.section(QLatin1Char('>'), 0, 0).toCaseFolded(), r.section(QLatin1Char('>'), 1));
        for (const QString& r : groupRenames) {
            const QString former = r.section(QLatin1Char('>'), 0, 0);
            const QString now = r.section(QLatin1Char('>'), 1);
            renames.groups.insert({former.section(QLatin1Char('|'), 0, 0).toCaseFolded(),
                                   former.section(QLatin1Char('|'), 1).toCaseFolded()},
                                  {now.section(QLatin1Char('|'), 0, 0), now.section(QLatin1Char('|'), 1)});
        }
        QVERIFY(GoogleRenames::applyRenames(keywords, renames).isEmpty());
        QCOMPARE(keysOf(keywords), after);
        for (int i = 1; i <= keywords.Count(); ++i)
            QCOMPARE(keywords.at(i).get(), objects.at(i - 1));
    }

    void followMovedKeywords_data()
    {
        QTest::addColumn<QStringList>("held"); // "campaign|group|text|source", the keywords before the read
        QTest::addColumn<QStringList>("read"); // "campaign|group|text", new in the read (source 2)
        QTest::addColumn<QStringList>("returned");
        QTest::addColumn<QStringList>("keys"); // the keys held after, in order
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("moved to another ad group")
            << QStringList{u"A|G1|k|3"_qs, u"A|G1|other|3"_qs} << QStringList{u"A|G2|k"_qs} << QStringList()
            << QStringList{keyOf(u"A|G2|k"_qs), keyOf(u"A|G1|other"_qs)} << QStringList{u"k"_qs};
        QTest::newRow("moved, any letter case")
            << QStringList{u"A|G1|Red Shoes|0"_qs} << QStringList{u"B|G2|red shoes"_qs} << QStringList()
            << QStringList{keyOf(u"B|G2|red shoes"_qs)} << QStringList{u"red shoes"_qs};
        QTest::newRow("an earlier read's keyword this read did not return")
            << QStringList{u"A|G1|k|2"_qs} << QStringList{u"A|G2|k"_qs} << QStringList()
            << QStringList{keyOf(u"A|G2|k"_qs)} << QStringList{u"k"_qs};
        QTest::newRow("returned by this read: no move")
            << QStringList{u"A|G1|k|2"_qs} << QStringList{u"A|G2|k"_qs}
            << QStringList{keyOf(u"A|G1|k"_qs).toCaseFolded()} << QStringList{keyOf(u"A|G1|k"_qs), keyOf(u"A|G2|k"_qs)}
            << QStringList();
        QTest::newRow("added here, not yet posted: no move")
            << QStringList{u"A|G1|k|1"_qs} << QStringList{u"A|G2|k"_qs} << QStringList()
            << QStringList{keyOf(u"A|G1|k"_qs), keyOf(u"A|G2|k"_qs)} << QStringList();
        QTest::newRow("new in two ad groups: no move")
            << QStringList{u"A|G1|k|3"_qs} << QStringList{u"A|G2|k"_qs, u"A|G3|k"_qs} << QStringList()
            << QStringList{keyOf(u"A|G1|k"_qs), keyOf(u"A|G2|k"_qs), keyOf(u"A|G3|k"_qs)} << QStringList();
        QTest::newRow("lost by two ad groups: no move")
            << QStringList{u"A|G1|k|3"_qs, u"A|G3|k|3"_qs} << QStringList{u"A|G2|k"_qs} << QStringList()
            << QStringList{keyOf(u"A|G1|k"_qs), keyOf(u"A|G3|k"_qs), keyOf(u"A|G2|k"_qs)} << QStringList();
        QTest::newRow("held under its text alone: no move")
            << QStringList{u"||k|3"_qs} << QStringList{u"A|G2|k"_qs} << QStringList()
            << QStringList{u"k"_qs, keyOf(u"A|G2|k"_qs)} << QStringList();
        QTest::newRow("nothing new") << QStringList{u"A|G1|k|3"_qs} << QStringList() << QStringList()
                                     << QStringList{keyOf(u"A|G1|k"_qs)} << QStringList();
    }
    // A keyword the read did not return whose text it found new in exactly one other ad group was
    // moved there: the keyword held (its object, its place in the list) takes the new key and the
    // new one goes, to be merged into it.
    void followMovedKeywords()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, read);
        QFETCH(QStringList, returned);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, merged);
        QStringList all = held;
        for (const QString& r : read)
            all << r + u"|2"_qs;
        KeywordCollection keywords = keywordsOf(all);
        const clsKeyword* first = keywords.at(1).get();
        const QSet<QString> returnedKeys(returned.cbegin(), returned.cend());
        const QList<std::shared_ptr<clsKeyword>> gone =
            GoogleRenames::followMovedKeywords(keywords, int(held.size()), &returnedKeys);
        QStringList found;
        for (int i = 1; i <= keywords.Count(); ++i)
            found << keywords.keyAt(i);
        QCOMPARE(found, keys);
        QStringList goneTexts;
        for (const auto& k : gone)
            goneTexts << k->Keyword();
        QCOMPARE(goneTexts, merged);
        QCOMPARE(keywords.at(1).get(), first);
    }

    void heldGroup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("former"); // "" for none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found"); // the name of the ad group held found, "" for none
        QTest::newRow("by its id under another name") << u"21"_qs << u""_qs << u"Boots"_qs << u"Shoes"_qs;
        QTest::newRow("by its key and id") << u"22"_qs << u""_qs << u"Hats"_qs << u"Hats"_qs;
        QTest::newRow("by its former key") << u"99"_qs << u"Shoes"_qs << u"Boots"_qs << u"Shoes"_qs;
        QTest::newRow("its key held by another id") << u"99"_qs << u""_qs << u"Hats"_qs << u""_qs;
        QTest::newRow("its key held without an id") << u"99"_qs << u""_qs << u"Old"_qs << u"Old"_qs;
        QTest::newRow("no id: by its key") << u""_qs << u""_qs << u"Hats"_qs << u"Hats"_qs;
        QTest::newRow("none") << u"98"_qs << u""_qs << u"Caps"_qs << u""_qs;
    }
    // An ad group is found again by its id first, then by the key an earlier version read, then by
    // its key unless the ids tell it is another.
    void heldGroup()
    {
        QFETCH(QString, id);
        QFETCH(QString, former);
        QFETCH(QString, key);
        QFETCH(QString, found);
        AdGroupCollection before;
        for (const auto& [name, groupId] :
             {std::pair{u"Shoes"_qs, u"21"_qs}, std::pair{u"Hats"_qs, u"22"_qs}, std::pair{u"Old"_qs, QString()}}) {
            GoogleAdGroup g;
            g.sName = name;
            g.sId = groupId;
            before.Add(g, name);
        }
        const GoogleAdGroup* held =
            GoogleRenames::heldGroup(before, id, former.isEmpty() ? std::nullopt : std::optional<QString>(former), key);
        QCOMPARE(held ? held->sName : QString(), found);
    }

    void heldGroupInAnyCampaign_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found"); // "campaign|ad group" held found, "" for none
        QTest::newRow("its id in its own campaign") << u"21"_qs << u"Shoes"_qs << u"C11|Shoes"_qs;
        QTest::newRow("its id in another campaign, its name here another's")
            << u"31"_qs << u"Shoes"_qs << u"C12|Shoes"_qs;
        QTest::newRow("its id in another campaign, renamed") << u"32"_qs << u"Sale"_qs << u"C12|Boots"_qs;
        QTest::newRow("no id: by its key here") << u""_qs << u"Shoes"_qs << u"C11|Shoes"_qs;
        QTest::newRow("an id held nowhere, its key another's") << u"99"_qs << u"Shoes"_qs << u""_qs;
    }
    // An ad group is the one its id names, in whatever campaign it stands now.
    void heldGroupInAnyCampaign()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QFETCH(QString, found);
        CampaignCollection held;
        for (const auto& [campaign, groups] :
             {std::pair{u"C11"_qs, QList<std::pair<QString, QString>>{{u"Shoes"_qs, u"21"_qs}}},
              std::pair{u"C12"_qs,
                        QList<std::pair<QString, QString>>{{u"Shoes"_qs, u"31"_qs}, {u"Boots"_qs, u"32"_qs}}}}) {
            clsCampaign c;
            c.setname(campaign);
            for (const auto& [name, groupId] : groups) {
                GoogleAdGroup g;
                g.sName = name;
                g.sId = groupId;
                c.Groups().Add(g, name);
            }
            held.Add(c, campaign);
        }
        const clsCampaign* self = held.find(u"C11"_qs);
        const clsCampaign* from = nullptr;
        const GoogleAdGroup* group = GoogleRenames::heldGroup(self->Groups(), held, self, id, std::nullopt, key, &from);
        const QString campaign = !group ? QString() : from ? from->name() : self->name();
        QCOMPARE(group ? campaign + u'|' + group->sName : QString(), found);
    }
};

QUORLEN_TEST_MAIN(tst_GoogleRenames)
#include "tst_GoogleRenames.moc"
