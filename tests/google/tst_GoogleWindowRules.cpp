/*
 * Checks GoogleColumns, GoogleSelectors and the column order classes on plain data, with no window
 * built. Qt Test runs a slot once for each row of the slot that shares its name plus "_data", and
 * QFETCH reads that row's values by column name. The helpers keyword() and campaigns() build a new
 * object on each call and the class has no fields, so a test can mark or remove things without
 * touching another test. Results are often joined into one text before comparing, which makes a
 * wrong order or a missing item fail as surely as a wrong value.
 */
#include "AnsiCodePage.h"
#include "ColumnOrder.h"
#include "GoogleColumns.h"
#include "GoogleSelectors.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"
#include "clsKeyword.h"

// The rules of the Google account window without the window: what each of the 18 columns shows of a
// keyword, the column widths, the stored column order of 18 items, and what the two selectors offer
// and mean (the periods, the ad groups, the "Balance" panel's text).

class tst_GoogleWindowRules : public QObject
{
    Q_OBJECT

    static clsKeyword keyword(const QString& text, const QString& status)
    {
        // The numbers all differ, so a cell filled from a neighbouring field shows up in
        // cellTexts. The caller picks the text and the status because these two change which cells
        // stay empty.
        clsKeyword k;
        k.setKeyword(text);
        k.setShow(true);
        k.setCurBid(u"0.45"_qs);
        k.setCurPos(u"3"_qs);
        // FirstBid to FifthBid come out under Click, Impr, CTR, Avg CPC and Cost, and Count under
        // Avg Pos: 340 is the Impr cell, 2.4 the Avg Pos cell.
        k.setFirstBid(u"12"_qs);
        k.setSecondBid(u"340"_qs);
        k.setThirdBid(u"3.5%"_qs);
        k.setFourthBid(u"0.41"_qs);
        k.setFifthBid(u"4.92"_qs);
        k.setCount(u"2.4"_qs);
        k.setConvRate(u"1.2%"_qs);
        k.setCostConv(u"4.10"_qs);
        k.setTarget(u"2"_qs);
        k.setBackTarget(u"4"_qs);
        // MaxBid is the UpperLimit cell (1.00); the column captioned Max CPC shows CurBid (0.45).
        k.setMaxBid(u"1.00"_qs);
        k.setNewBid(u"0.50"_qs);
        k.setURL(u"http://shop.example/"_qs);
        k.setUpdateNumber(status);
        return k;
    }

    // Three campaigns with four ad groups, none changed and none given an id, so whatever matches
    // them has to go by name.
    static clsAllCampaigns campaigns()
    {
        clsAllCampaigns all;
        // Captured by reference, so that each call adds to the object returned below. The ad
        // groups go into the campaign before the campaign goes into the collection.
        const auto add = [&all](const QString& name, float budget, float cost, const QStringList& groups) {
            clsCampaign campaign;
            campaign.setname(name);
            campaign.setBudget(budget);
            campaign.setCost(cost);
            for (const QString& group : groups) {
                GoogleAdGroup row;
                row.sName = group;
                row.bChanged = false;
                campaign.Groups().Add(row, group);
            }
            all.Campaigns().Add(campaign, name);
        };
        // "Shoes" is added before "boots" and would also sort before it by character code;
        // groups() expects "boots" first, which takes a sort that ignores case.
        add(u"spring"_qs, 50, 12.5f, {u"Shoes"_qs, u"boots"_qs});
        add(u"Brand"_qs, 1234.56f, 987.65f, {u"Main"_qs});
        // "BRANDS" begins with "Brand" in another case and holds a "main" too. It must sort after
        // "Brand", and its figures 7 and 1 must not turn up when "brand" is asked for.
        add(u"BRAND"_qs.append(u"S"_qs), 7, 1, {u"main"_qs});
        return all;
    }

private slots:
    void cellTexts_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("cells");
        QTest::newRow("a keyword shows every field")
            << u"red shoes"_qs << u"Success"_qs
            << u"red shoes|-1|0.45|3|12|340|3.5%|0.41|4.92|2.4|1.2%|4.10|2|4|1.00|0.50|http://shop.example/|Success"_qs;
        // The twelve cells from Click to New Bid are empty although the keyword holds a value for
        // each; the text, -1, Max CPC, CurPos, URL and status still show.
        QTest::newRow("a negative keyword leaves Click to New Bid empty")
            << u"-free"_qs << u"Over Budget"_qs << u"-free|-1|0.45|3|||||||||||||http://shop.example/|Over Budget"_qs;
        QTest::newRow("status 0 shows an empty cell")
            << u"red shoes"_qs << u"0"_qs
            << u"red shoes|-1|0.45|3|12|340|3.5%|0.41|4.92|2.4|1.2%|4.10|2|4|1.00|0.50|http://shop.example/|"_qs;
        QTest::newRow("a blank before the minus is no negative keyword")
            << u" -free"_qs << u""_qs
            << u" -free|-1|0.45|3|12|340|3.5%|0.41|4.92|2.4|1.2%|4.10|2|4|1.00|0.50|http://shop.example/|"_qs;
    }

    // Reads the cells in logical order, so the expected text also fixes which field belongs to
    // which column.
    void cellTexts()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, status);
        QFETCH(QString, cells);
        // The class name is needed here: the local variable "keyword" made by QFETCH hides the
        // function of the same name.
        const clsKeyword k = tst_GoogleWindowRules::keyword(keyword, status);
        const KeywordColumns::ColumnSet& set = GoogleColumns::columnSet();
        QStringList got;
        for (int column = 0; column < set.count(); ++column)
            got << set.cellText(k, column).text();
        QCOMPARE(got.join(u'|'), cells);
    }

    // Captions, tips, editing, shading and alignment of the 18 columns, in logical order.
    void columns()
    {
        const KeywordColumns::ColumnSet& set = GoogleColumns::columnSet();
        QCOMPARE(set.count(), 18);
        QStringList captions;
        QString editable;
        QString shaded;
        QString left;
        for (int column = 0; column < set.count(); ++column) {
            captions << QString::fromUtf16(set.spec(column).caption);
            // One character per column, so the place in each of the three texts is the logical
            // column number.
            editable += set.spec(column).editable ? u'e' : u'.';
            shaded += set.spec(column).shaded ? u's' : u'.';
            left += set.spec(column).alignLeft ? u'l' : u'.';
        }
        QCOMPARE(captions.join(u','), u"Keyword,Optimize,Max CPC,CurPos,Click,Impr,CTR,Avg CPC,Cost,Avg Pos,Conv.Rate,"
                                      u"Cost/Conv,Target,BackPos,UpperLimit,New Bid,Destination URL,Status"_qs);
        // Editable are column 1 (Optimize) and columns 12 to 16 (Target to Destination URL).
        // Left-aligned are 0 and 16, the same two that get the larger shares of the width.
        QCOMPARE(editable, u".e..........eeeee."_qs);
        QCOMPARE(shaded, u"s.s.ss.sssss.....s"_qs);
        QCOMPARE(left, u"l...............l."_qs);
        QVERIFY(
            QString::fromUtf16(set.spec(GoogleColumns::BackPos).toolTip).endsWith(u"used by schedule update only."));
        // A caption is found whatever its case.
        QCOMPARE(set.fromCaption(u"new bid"_qs), int(GoogleColumns::NewBid));
    }

    // 2550 twips leave 2300 to share in 23rds: 4 for Keyword, 3 for the URL, 1 for every other
    // column; a grid not wider than 250 twips gets no widths (the grid keeps the ones it has).
    void widths_data()
    {
        QTest::addColumn<double>("gridTwips");
        QTest::addColumn<QString>("widths");
        QTest::newRow("2550 twips") << 2550.0
                                    << u"400,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,300,100"_qs;
        QTest::newRow("250 twips") << 250.0 << QString();
        QTest::newRow("narrower") << 100.0 << QString();
    }

    void widths()
    {
        QFETCH(double, gridTwips);
        QFETCH(QString, widths);
        // No widths at all format to the empty text, which is what the two narrow rows expect.
        QCOMPARE(ColumnOrder::Format(GoogleColumns::columnSet().shareWidths(gridTwips)), widths);
    }

    // The stored order is used only with 18 items.
    void columnOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("keywordAt");
        QTest::addColumn<int>("atZero");
        QTest::newRow("nothing stored") << QString() << 0 << int(GoogleColumns::Keyword);
        QTest::newRow("the 17 items of the other window")
            << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << 0 << int(GoogleColumns::Keyword);
        // Item n is the position at which logical column n is shown. Keyword goes to 17 and the 0
        // belongs to item 1, so Optimize is shown first.
        QTest::newRow("Keyword last") << u"17,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << 17
                                      << int(GoogleColumns::Optimize);
        // Eighteen items, but 1 stands twice and 0 is missing, so this is no order of the columns
        // and the logical one is used; taken as stored it would put Keyword at 1.
        QTest::newRow("a repeated position")
            << u"1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"_qs << 0 << int(GoogleColumns::Keyword);
    }

    void columnOrder()
    {
        QFETCH(QString, stored);
        QFETCH(int, keywordAt);
        QFETCH(int, atZero);
        const KeywordColumnMap map(GoogleColumns::columnSet(), ColumnOrder::Parse(stored, GoogleColumns::Count));
        // The map is read both ways: from a logical column to its position, then from a position
        // back to its column.
        QCOMPARE(map[GoogleColumns::Keyword], keywordAt);
        QCOMPARE(map.columnAt(0), atZero);
    }

    void periods()
    {
        QCOMPARE(GoogleSelectors::periods().join(u'|'),
                 u"today|yesterday|last 7 days|last week(Mon-Sun)|last business week(Mon-Fri)|this month|last month|"
                 u"all time"_qs);
        // The index counts from 0 in the list above and ignores case; a text not in the list, the
        // empty one included, gives -1.
        QCOMPARE(GoogleSelectors::periodIndex(u"LAST MONTH"_qs), 6);
        QCOMPARE(GoogleSelectors::periodIndex(u"last year"_qs), -1);
        QCOMPARE(GoogleSelectors::periodIndex(QString()), -1);
    }

    // The selector's items as "shown=stored".
    static QStringList items(const clsAllCampaigns& all)
    {
        // Qt Test does not run this as a test, since it takes an argument and returns a value. The
        // order is left as groupItems gives it, so the callers check the sorting too.
        QStringList out;
        for (const GoogleSelectors::GroupItem& item : GoogleSelectors::groupItems(all))
            out << item.text + u'=' + item.name;
        return out;
    }

    void groups()
    {
        // The item for all groups comes first and begins with a blank; without any campaign it is
        // the only one.
        QCOMPARE(items(campaigns()).join(u'|'), u" ALL= ALL|Brand -- Main=Brand -- Main|BRANDS -- main=BRANDS -- main|"
                                                u"spring -- boots=spring -- boots|spring -- Shoes=spring -- Shoes"_qs);
        QCOMPARE(items(clsAllCampaigns()), QStringList{u" ALL= ALL"_qs});
        QVERIFY(!GoogleSelectors::isGroup(QString()));
        // The blank counts, the case does not: " all" still means all groups.
        QVERIFY(!GoogleSelectors::isGroup(u" all"_qs));
        QVERIFY(GoogleSelectors::isGroup(u"spring -- Shoes"_qs));
    }

    // The names of a "Google(CN)" account hold the UTF-8 bytes of their text, one character per byte:
    // the selector shows them decoded, sorted as shown, and keeps the stored names as their meaning.
    // A name that is no such bytes shows as it is stored.
    void chineseGroupsShowDecoded()
    {
        // Turns readable text into the stored form: each UTF-8 byte becomes one character, so one
        // Chinese character becomes three.
        const auto stored = [](const QString& text) { return AnsiCodePage::decode(text.toUtf8()); };
        clsAllCampaigns all;
        all.setEngine(u"Google(CN)"_qs);
        clsCampaign spring;
        spring.setname(stored(u"春季促销"_qs));
        // Added in the reverse of the order expected below. The third name holds a real Chinese
        // character, which no single byte stands for, so it cannot be turned back into bytes.
        for (const QString& name : {stored(u"鞋子"_qs), stored(u"靴子"_qs), u"靴 boots"_qs}) {
            GoogleAdGroup group;
            group.sName = name;
            spring.Groups().Add(group, name);
        }
        all.Campaigns().Add(spring, spring.name());
        const QString campaign = stored(u"春季促销"_qs);
        // Campaign and ad group are decoded separately: in the second item the campaign is decoded
        // while "靴 boots" beside it stays as stored. Sorted by stored text, that item would come
        // last, because the other two begin with "é".
        QCOMPARE(items(all), (QStringList{u" ALL= ALL"_qs, u"春季促销 -- 靴 boots="_qs + campaign + u" -- 靴 boots"_qs,
                                          u"春季促销 -- 靴子="_qs + campaign + u" -- "_qs + stored(u"靴子"_qs),
                                          u"春季促销 -- 鞋子="_qs + campaign + u" -- "_qs + stored(u"鞋子"_qs)}));
        // Another edition shows the names as stored.
        all.setEngine(u"Google"_qs);
        for (const GoogleSelectors::GroupItem& item : GoogleSelectors::groupItems(all))
            QCOMPARE(item.text, item.name);
    }

    void balance_data()
    {
        QTest::addColumn<CampaignGroupChoice>("selected");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("text");
        QTest::newRow("22 characters") << CampaignGroupChoice::group(u"spring"_qs, u"Shoes"_qs) << true
                                       << u"Budget: 50, Cost: 12.5"_qs;
        // The long form would be "Budget: 1234.56, Cost: 987.65", so the short labels are used.
        // The names are given in lower case and still find "Brand" and "Main".
        QTest::newRow("29 characters in the long form")
            << CampaignGroupChoice::group(u"brand"_qs, u"main"_qs) << true << u"B: 1234.56, C: 987.65"_qs;
        QTest::newRow(" ALL clears") << CampaignGroupChoice::everyGroup() << true << QString();
        // No value means that the panel stays as it is, unlike the empty text of the row above,
        // which clears it.
        QTest::newRow("no such group keeps the panel")
            << CampaignGroupChoice::group(u"spring"_qs, u"Sandals"_qs) << false << QString();
    }

    void balance()
    {
        QFETCH(CampaignGroupChoice, selected);
        QFETCH(bool, changes);
        QFETCH(QString, text);
        const std::optional<QString> got = GoogleSelectors::balanceText(campaigns(), selected);
        QCOMPARE(got.has_value(), changes);
        // Without a value there is nothing to dereference, so the text is compared only where one
        // is expected.
        if (changes)
            QCOMPARE(*got, text);
    }

    // Two ad groups with the same name (any case): the last one visited stands.
    void balanceOfTheLastMatch()
    {
        clsAllCampaigns all = campaigns();
        clsCampaign twin;
        twin.setname(u"Spring"_qs);
        twin.setBudget(9);
        twin.setCost(3);
        GoogleAdGroup row;
        row.sName = u"SHOES"_qs;
        twin.Groups().Add(row, row.sName);
        // The key "Spring2" differs from the campaign's name "Spring"; the test finds the campaign
        // by its name.
        all.Campaigns().Add(twin, u"Spring2"_qs);
        // Both "spring -- Shoes" (50 and 12.5) and "Spring -- SHOES" (9 and 3) match, and the
        // later one gives the text.
        QCOMPARE(*GoogleSelectors::balanceText(all, CampaignGroupChoice::group(u"spring"_qs, u"shoes"_qs)),
                 u"Budget: 9, Cost: 3"_qs);
    }

    // Reading the campaigns again keeps the marks of changed ad groups not yet sent.
    void changedMarksKept()
    {
        clsAllCampaigns before = campaigns();
        before.Campaigns().find(u"spring"_qs)->Groups().find(u"boots"_qs)->bChanged = true;
        before.Campaigns().find(u"Brand"_qs)->Groups().find(u"Main"_qs)->bChanged = true;
        clsAllCampaigns after = campaigns();
        // The mark on "Main" now has no ad group to go to. It is dropped, and the count of 2 below
        // shows that its campaign is not brought back.
        after.Campaigns().Remove(u"Brand"_qs);
        GoogleSelectors::keepChangedMarks(before, after);
        QCOMPARE(after.Campaigns().find(u"spring"_qs)->Groups().find(u"boots"_qs)->bChanged, true);
        QCOMPARE(after.Campaigns().find(u"spring"_qs)->Groups().find(u"Shoes"_qs)->bChanged, false);
        QCOMPARE(after.Campaigns().Count(), 2);
    }

    // A mark follows its ad group's id into whatever campaign the engine moved it to. Campaign 11
    // holds ad group 21 "Shoes", campaign 12 ad group 31 "Shoes"; 21 is marked changed. The list read
    // anew (after) is given as "campaign id/name: group id/name, ...; ...".
    void changedMarksFollowTheIds_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("marked"); // "campaign id/group id" marked after, "" for none
        QTest::newRow("where it was") << u"11/Sale: 21/Shoes; 12/Outlet: 31/Shoes"_qs << u"11/21"_qs;
        // Going by name would mark 11/31; the id leads to 12/21.
        QTest::newRow("swapped with the ad group of its name")
            << u"11/Sale: 31/Shoes; 12/Outlet: 21/Shoes"_qs << u"12/21"_qs;
        QTest::newRow("moved, its campaign gone") << u"12/Outlet: 31/Shoes, 21/Shoes 2"_qs << u"12/21"_qs;
        QTest::newRow("renamed where it was") << u"11/Sale: 21/Boots; 12/Outlet: 31/Shoes"_qs << u"11/21"_qs;
        // Ad group 41 has an id of its own, so sharing campaign and name with the lost 21 does not
        // earn it the mark.
        QTest::newRow("gone, another of its name in its campaign")
            << u"11/Sale: 41/Shoes; 12/Outlet: 31/Shoes"_qs << QString();
        // With an empty id the name decides, within the same campaign: "Shoes" of 11 is marked,
        // "Shoes" of 12 is not.
        QTest::newRow("no id read, by its name") << u"11/Sale: /Shoes; 12/Outlet: 31/Shoes"_qs << u"11/"_qs;
    }

    void changedMarksFollowTheIds()
    {
        QFETCH(QString, after);
        QFETCH(QString, marked);
        // Reads the notation described above: "12/Outlet: 31/Shoes, 21/Shoes 2" becomes campaign
        // 12 "Outlet" with ad groups 31 "Shoes" and 21 "Shoes 2". Names must not contain the
        // separators, and a campaign needs its slash, or head has no second item.
        const auto list = [](const QString& text) {
            clsAllCampaigns all;
            for (const QString& part : text.split(u"; "_qs)) {
                const QStringList head = part.section(u": "_qs, 0, 0).split(u'/');
                clsCampaign campaign;
                campaign.setID(head.at(0));
                campaign.setname(head.at(1));
                for (const QString& item : part.section(u": "_qs, 1).split(u", "_qs)) {
                    GoogleAdGroup row;
                    // For "/Shoes" the part before the slash is empty, which gives the ad group
                    // without an id.
                    row.sId = item.section(u'/', 0, 0);
                    row.sName = item.section(u'/', 1);
                    row.bChanged = false;
                    campaign.Groups().Add(row, row.sName);
                }
                all.Campaigns().Add(campaign, campaign.name());
            }
            return all;
        };
        clsAllCampaigns before = list(u"11/Sale: 21/Shoes; 12/Outlet: 31/Shoes"_qs);
        before.Campaigns().find(u"Sale"_qs)->Groups().find(u"Shoes"_qs)->bChanged = true;
        clsAllCampaigns now = list(after);
        GoogleSelectors::keepChangedMarks(before, now);
        QStringList got;
        // Collects the marks of the whole list, so a mark set on a second ad group fails the test
        // as well as a missing one.
        for (const clsCampaign& campaign : now.Campaigns().items()) {
            for (const GoogleAdGroup& group : campaign.Groups().items()) {
                if (group.bChanged)
                    got << campaign.ID() + u'/' + group.sId;
            }
        }
        // No mark is expected as an empty list; a list holding one empty text would not equal it.
        QCOMPARE(got, marked.isEmpty() ? QStringList() : QStringList{marked});
    }
};

// The moc file included below defines the meta-object of the class above. It is included here
// because a class with Q_OBJECT in a .cpp file has no header through which moc's code could see
// it.
QUORLEN_TEST_MAIN(tst_GoogleWindowRules)
#include "tst_GoogleWindowRules.moc"
