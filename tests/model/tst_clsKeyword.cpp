/*
 * Checks a single clsKeyword record: its defaults, the text of its fields, the sharing of texts
 * between records, the reading of market values from a results file, and the merging of a
 * download's answer into a keyword edited meanwhile. The accessors() table drives the tests that
 * run over the fields, and textsOf() walks it in the same order, so a row's index also finds its
 * text. The ChangeURL tests write a results file below the current TestEnvironment, start from
 * lookedUp() and compare marketOf(). The merge tests start from a Download, whose two copies stem
 * from one keyword, and try both ways of merging.
 */
#include "KeywordResultsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeyword.h"

using KeywordSetter = void (clsKeyword::*)(const QString&);
using KeywordGetter = const QString& (clsKeyword::*)() const;
using Field = clsKeyword::Field;
// Qt Test carries column values through the meta-type system, so the member pointers and the enum
// have to be known to it before addColumn and QFETCH can name them.
Q_DECLARE_METATYPE(KeywordSetter)
Q_DECLARE_METATYPE(KeywordGetter)
Q_DECLARE_METATYPE(clsKeyword::Field)

class tst_clsKeyword : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    QString resultsFile(const QString& engine, const QString& fileName) const
    {
        // The path lies below the current environment, so this may be called only between init()
        // and cleanup(), while env holds an object.
        return env->programPath(u"Results/"_qs + engine + u"/"_qs + fileName);
    }

    // A keyword whose market values are known, so that what ChangeURL changes shows.
    static clsKeyword lookedUp(const QString& text)
    {
        // Each market field gets a text of its own that no results file here contains. A value
        // that ChangeURL leaves alone can therefore be told from one it writes, even from one it
        // writes as empty.
        clsKeyword k;
        k.setKeyword(text);
        k.setURL(u"http://old.example"_qs);
        k.setCurBid(u"old bid"_qs);
        k.setCurPos(u"old pos"_qs);
        k.setNextBid(u"old next"_qs);
        return k;
    }

    // The order is that of the "market" column in changeURL_data(): URL, CurBid, CurPos, NextBid.
    // Change both together.
    static QStringList marketOf(const clsKeyword& k) { return {k.URL(), k.CurBid(), k.CurPos(), k.NextBid()}; }

    // Every text field: its setter, its getter and its Field.
    struct Accessors
    {
        // Serves as the name of the data row too, so a failure shows which field it concerns.
        const char* name;
        KeywordSetter set;
        KeywordGetter get;
        Field field;
    };
    static const std::vector<Accessors>& accessors()
    {
// One name yields the row's label, setter, getter and enumerator, so the four cannot be mixed up
// within a row. It relies on the setter being called "set" plus the getter's name and on Field
// using the same name.
#define QUORLEN_FIELD(name)                                                                                            \
    {                                                                                                                  \
#name, &clsKeyword::set##name, &clsKeyword::name, Field::name                                                  \
    }
        // Built once, on the first call. The position of an entry matters:
        // eachFieldHoldsItsOwnText() uses it as an index into the list that textsOf() returns.
        static const std::vector<Accessors> all = {
            QUORLEN_FIELD(Keyword),
            QUORLEN_FIELD(Count),
            QUORLEN_FIELD(CurBid),
            QUORLEN_FIELD(OldBid),
            QUORLEN_FIELD(FirstBid),
            QUORLEN_FIELD(SecondBid),
            QUORLEN_FIELD(ThirdBid),
            QUORLEN_FIELD(Status),
            QUORLEN_FIELD(CurPos),
            QUORLEN_FIELD(NextBid),
            QUORLEN_FIELD(NewBid),
            QUORLEN_FIELD(FourthBid),
            QUORLEN_FIELD(FifthBid),
            QUORLEN_FIELD(MaxBid),
            QUORLEN_FIELD(MinBid),
            QUORLEN_FIELD(StartTime),
            QUORLEN_FIELD(EndTime),
            QUORLEN_FIELD(FirstUpdateTime),
            QUORLEN_FIELD(UpdateNumber),
            QUORLEN_FIELD(AutoBid),
            QUORLEN_FIELD(BidTo),
            QUORLEN_FIELD(Range),
            QUORLEN_FIELD(NewPos),
            QUORLEN_FIELD(URL),
            QUORLEN_FIELD(AutoBidDate),
            QUORLEN_FIELD(BidType),
            QUORLEN_FIELD(Competitorkiller),
            QUORLEN_FIELD(CompetitorAdvanced),
            QUORLEN_FIELD(PreserveBidValue),
            QUORLEN_FIELD(Category),
            QUORLEN_FIELD(Target),
            QUORLEN_FIELD(BackTarget),
            QUORLEN_FIELD(TargetRange),
            QUORLEN_FIELD(ConvRate),
            QUORLEN_FIELD(CostConv),
            QUORLEN_FIELD(BidCost),
        };
#undef QUORLEN_FIELD
        return all;
    }
    static QStringList textsOf(const clsKeyword& k)
    {
        QStringList texts;
        for (const Accessors& a : accessors())
            texts << (k.*a.get)();
        // The two ids are not in the table; their setters also take numbers. They go after the
        // table's texts so that index i of the list stays entry i of accessors(), and they are
        // still watched for unwanted changes.
        texts << k.ListingId() << k.WebsiteID();
        return texts;
    }

    // A keyword whose field held "before" when a download copied it: the download's copy given
    // the engine's text, and the keyword the user gave a text of its own meanwhile.
    struct Download
    {
        Download(KeywordSetter set, const QString& engine, const QString& user)
        {
            (before.*set)(u"before"_qs);
            // Copied only after the field was set to "before": a copy starts with no engine
            // changes of its own, so what it later reports is just what the next setter call gives
            // it.
            answered = before;
            (answered.*set)(engine);
            held = before;
            (held.*set)(user);
        }
        clsKeyword before;
        clsKeyword answered;
        clsKeyword held;
    };

private slots:
    void init()
    {
        // Qt Test calls init() and cleanup() around every data row, not just around every test
        // function. The "no results file" row of changeURL() depends on this, since the rows ahead
        // of it write that very file.
        env = std::make_unique<TestEnvironment>();
    }
    void cleanup()
    {
        env.reset();
    }

    void newRecordHasItsDefaults()
    {
        // Const, so that only getters run on it and the values seen are those of the constructor.
        const clsKeyword k;
        QVERIFY(k.Show());
        QCOMPARE(k.source(), 3);
        QCOMPARE(k.AutoBid(), u"True"_qs);
        QCOMPARE(k.BidType(), u"Fixed"_qs);
        QCOMPARE(k.Competitorkiller(), u"False"_qs);
        QCOMPARE(k.CompetitorAdvanced(), u"False"_qs);
        QCOMPARE(k.PreserveBidValue(), u"0.01"_qs);
        QCOMPARE(k.AutoBidDate(), u"1234567"_qs);
        // All remaining texts start empty. A field that gets a default has to move from this list
        // to a check of its own above.
        const QStringList others = {
            k.Keyword(),  k.ListingId(),       k.WebsiteID(),    k.Count(),      k.CurBid(),      k.OldBid(),
            k.FirstBid(), k.SecondBid(),       k.ThirdBid(),     k.Status(),     k.CurPos(),      k.NextBid(),
            k.NewBid(),   k.FourthBid(),       k.FifthBid(),     k.MaxBid(),     k.MinBid(),      k.StartTime(),
            k.EndTime(),  k.FirstUpdateTime(), k.UpdateNumber(), k.BidTo(),      k.Range(),       k.NewPos(),
            k.URL(),      k.Category(),        k.Target(),       k.BackTarget(), k.TargetRange(), k.ConvRate(),
            k.CostConv(), k.BidCost()};
        for (const QString& text : others)
            QVERIFY(text.isEmpty());
    }

    void eachFieldHoldsItsOwnText_data()
    {
        QTest::addColumn<KeywordSetter>("set");
        QTest::addColumn<KeywordGetter>("get");
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rare");
        // The fields expected to live in the separately allocated block. If a field moves into or
        // out of that block, this list has to follow, as the test compares holdsRareFields() with
        // it for every field.
        static const QList<Field> rare = {Field::Count,    Field::OldBid,     Field::StartTime,      Field::EndTime,
                                          Field::Category, Field::BackTarget, Field::ConvRate,       Field::CostConv,
                                          Field::NewPos,   Field::BidCost,    Field::FirstUpdateTime};
        for (size_t i = 0; i < accessors().size(); ++i) {
            const Accessors& a = accessors()[i];
            // The streamed types must match the declared columns exactly, hence the conversion of
            // the size_t index to int.
            QTest::newRow(a.name) << a.set << a.get << a.field << int(i) << rare.contains(a.field);
        }
    }

    // A text given through the setter, or through setField, is that field's alone; the block of
    // the rare fields is made only for a rare field's text.
    void eachFieldHoldsItsOwnText()
    {
        QFETCH(KeywordSetter, set);
        QFETCH(KeywordGetter, get);
        QFETCH(Field, field);
        QFETCH(int, index);
        QFETCH(bool, rare);
        const clsKeyword untouched;
        const QString text = u"text of the field"_qs;
        // Both ways of writing are run on a fresh keyword, so the second pass cannot pass on what
        // the first left behind.
        for (const bool throughField : {false, true}) {
            clsKeyword k;
            if (throughField)
                k.setField(field, SharedText(text));
            else
                (k.*set)(text);
            QCOMPARE((k.*get)(), text);
            QCOMPARE(k.field(field).text(), text);
            // Starts from the texts of an untouched keyword, not from empty ones, because some
            // fields have defaults such as "True" for AutoBid. Only the entry at index is
            // replaced, so a setter that also touched a neighbour would show.
            QStringList expected = textsOf(untouched);
            expected[index] = text;
            QCOMPARE(textsOf(k), expected);
            QCOMPARE(k.holdsRareFields(), rare);
            // A copy holds its own fields, and the keyword it copied keeps its own: each of them
            // given a text leaves the other as it was (they share their texts until then).
            clsKeyword copy = k;
            (copy.*set)(u"changed"_qs);
            QCOMPARE((k.*get)(), text);
            QCOMPARE((copy.*get)(), u"changed"_qs);
            // Now the other direction: above, the copy was changed and the original had to stay;
            // here the original is changed and the copy has to stay, including its block of rare
            // fields.
            const clsKeyword before = k;
            (k.*set)(u"changed again"_qs);
            QCOMPARE((before.*get)(), text);
            QCOMPARE(textsOf(before), expected);
            QCOMPARE(before.holdsRareFields(), rare);
            (k.*set)(text);
            // Emptied again, it is empty: null as it was given.
            (k.*set)(QString());
            // Asks for isNull() because a null and an empty QString compare equal, so a QCOMPARE
            // with QString() would also accept an empty text.
            QVERIFY((k.*get)().isNull());
        }
    }

    void nullAndEmptyTextsStayApart()
    {
        clsKeyword k;
        k.setCategory(QString());
        // A null text is what a field without the block already reads as, so storing it needs no
        // block. An empty but non-null text differs from that and does make one, as the next step
        // checks.
        QVERIFY(!k.holdsRareFields()); // nothing to hold
        QVERIFY(k.Category().isNull());
        k.setCategory(u""_qs);
        QVERIFY(k.holdsRareFields());
        QVERIFY(!k.Category().isNull());
        QVERIFY(k.Category().isEmpty());
        // The same distinction for URL, a field kept outside the rare block.
        k.setURL(u""_qs);
        QVERIFY(!k.URL().isNull());
        k.setURL(QString());
        QVERIFY(k.URL().isNull());
    }

    void aTextSetThroughItsFieldIsShared()
    {
        clsKeyword a;
        a.setURL(u"http://www.example-shop.com/"_qs);
        a.setCategory(u"Shoes"_qs);
        clsKeyword b;
        b.setField(Field::URL, a.field(Field::URL));
        b.setField(Field::Category, a.field(Field::Category));
        // Compares addresses, not texts: equal contents would also be found in two separate
        // copies. The getters return references, so the same address means both keywords refer to
        // one stored text.
        QCOMPARE(&b.URL(), &a.URL()); // one text for both
        QCOMPARE(&b.Category(), &a.Category());
        // Changed in one keyword, the other keeps its text.
        a.setURL(u"http://other.example/"_qs);
        QCOMPARE(b.URL(), u"http://www.example-shop.com/"_qs);
        // An equal text given to the setter keeps the field's own (and still stamps it).
        const QString* held = &b.URL();
        const quint64 stamp = b.settingsStamp();
        b.setURL(u"http://www.example-shop.com/"_qs);
        QCOMPARE(&b.URL(), held);
        QVERIFY(b.settingsStamp() > stamp);
    }

    // The bid to post set to the current bid shares the current bid's text, as setNewBid(CurBid())
    // would set it otherwise; a NewBid equal to it keeps its own text, and a download's copy given
    // it so takes nothing of an engine's answer.
    void theNewBidSetToTheCurrentBidSharesItsText_data()
    {
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("newBid");
        QTest::newRow("another bid") << u"0.35"_qs << u"0.20"_qs;
        QTest::newRow("no bid to post yet") << u"0.35"_qs << QString();
        QTest::newRow("the same bid") << u"0.35"_qs << u"0.35"_qs;
        QTest::newRow("no current bid") << QString() << u"0.20"_qs;
        // Here == calls the two bids equal, yet one is null and the other is not. The test counts
        // that as a change, so the new bid must become empty and non-null, and hasEngineChanges()
        // must be true.
        QTest::newRow("an empty current bid, not null") << u""_qs << QString();
    }

    void theNewBidSetToTheCurrentBidSharesItsText()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, newBid);
        clsKeyword k;
        k.setCurBid(curBid);
        k.setNewBid(newBid);
        // The copy is made after both bids are set, so those two calls do not count as its
        // changes. Whatever hasEngineChanges() reports below comes from setNewBidToCurBid() alone.
        clsKeyword copy(k);
        const QString* held = &copy.NewBid();
        const quint64 stamp = copy.settingsStamp();
        copy.setNewBidToCurBid();
        QCOMPARE(copy.NewBid(), curBid);
        QCOMPARE(copy.NewBid().isNull(), curBid.isNull());
        QVERIFY(copy.settingsStamp() > stamp);
        // Null against empty counts as different, so both the text and its nullness have to agree
        // before the new bid may keep its own text.
        const bool same = newBid == curBid && newBid.isNull() == curBid.isNull();
        if (same)
            QCOMPARE(&copy.NewBid(), held);
        else if (!curBid.isNull())
            QCOMPARE(&copy.NewBid(), &copy.CurBid()); // one text for both
        QCOMPARE(copy.hasEngineChanges(), !same);
        // The plain setter has to end in the same state as the shortcut. Its argument refers to a
        // text inside the very object being changed.
        clsKeyword set(k);
        set.setNewBid(set.CurBid());
        QCOMPARE(set.NewBid(), copy.NewBid());
        QCOMPARE(set.NewBid().isNull(), copy.NewBid().isNull());
        QCOMPARE(set.hasEngineChanges(), copy.hasEngineChanges());
    }

    void idsKeepTheTextOfAnyScalar()
    {
        clsKeyword k;
        k.setListingId(123456);
        // A float widened to double would print as 0.3100000023841858; the id has to keep the
        // short form that was written.
        k.setWebsiteID(0.31f);
        QCOMPARE(k.ListingId(), u"123456"_qs);
        QCOMPARE(k.WebsiteID(), u"0.31"_qs);
    }

    void changeURL_data()
    {
        QTest::addColumn<QByteArray>("results"); // "<none>": no results file
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("market"); // URL, CurBid, CurPos, NextBid afterwards

        // Each line holds URL, title and bid, separated by ";#", and the line number is the
        // listing's position. In the rows below the bid comes from the matching line and NextBid
        // from a later one.
        const QByteArray five = "http://a.example/;#A;#0.90\r\n"
                                "http://b.example/;#B;#0.80\r\n"
                                "http://www.shop.example/shoes?ref=1;#Shop;#0.70\r\n"
                                "http://c.example/;#C;#0.60\r\n"
                                "http://d.example/;#D;#0.50\r\n";
        QTest::newRow("third listing, part of a longer URL")
            << five << u"shop.example/shoes"_qs << QStringList{"shop.example/shoes", "0.70", "3", "0.60"};
        QTest::newRow("any case, listing URL inside the new URL")
            << five << u"HTTP://C.EXAMPLE/landing"_qs << QStringList{"HTTP://C.EXAMPLE/landing", "0.60", "4", "0.50"};
        // No line follows the fifth, so there is nothing to take NextBid from and the earlier
        // value stays.
        QTest::newRow("last listing keeps NextBid")
            << five << u"d.example"_qs << QStringList{"d.example", "0.50", "5", "old next"};
        QTest::newRow("no listing matches")
            << five << u"elsewhere.example"_qs << QStringList{"elsewhere.example", "old bid", "old pos", "old next"};
        // An empty URL must not be searched for, since an empty text is contained in every
        // listing's URL and the first line would match.
        QTest::newRow("empty URL only empties URL")
            << five << QString() << QStringList{"", "old bid", "old pos", "old next"};
        QTest::newRow("no results file") << QByteArray("<none>") << u"a.example"_qs
                                         << QStringList{"a.example", "old bid", "old pos", "old next"};
        QTest::newRow("two adjacent listings of the account")
            << QByteArray("x.example;#X;#1.00\r\n"
                          "shop.example/a;#S1;#0.90\r\n"
                          "shop.example/b;#S2;#0.85\r\n"
                          "y.example;#Y;#0.40\r\n")
            << u"shop.example"_qs << QStringList{"shop.example", "0.90", "2", "0.40"};
        // The blank line and the lines with two or four fields are passed over without using up a
        // position: shop.example is on the fifth line but second among the listings. The bid
        // "$0.40" is taken as written, with its sign.
        QTest::newRow("lines that are no listing do not count")
            << QByteArray("x.example;#X;#1.00\r\n"
                          "\r\n"
                          "two;#fields\r\n"
                          "four;#fields;#in;#all\r\n"
                          "shop.example;#S;#0.90\r\n"
                          "y.example;#Y;#$0.40\r\n")
            << u"shop.example"_qs << QStringList{"shop.example", "0.90", "2", "$0.40"};
        // A listing without a URL still takes a position, so shop.example is second, and it can
        // still supply NextBid. It just never counts as the account's own.
        QTest::newRow("a listing without URL is nobody's")
            << QByteArray(";#No URL;#1.10\r\n"
                          "shop.example;#S;#0.90\r\n"
                          ";#No URL either;#0.30\r\n")
            << u"shop.example"_qs << QStringList{"shop.example", "0.90", "2", "0.30"};
        // Hosts as an engine that shows only a listing's host writes them.
        const QByteArray lookalikes = "shoes.com;#Shoes;#0.95\r\n"
                                      "a.com;#A;#0.85\r\n"
                                      "www.bestshoes.com;#Best;#0.75\r\n"
                                      "c.example;#C;#0.65\r\n";
        QTest::newRow("a host inside the new host is another site")
            << lookalikes << u"http://bestshoes.com/"_qs << QStringList{"http://bestshoes.com/", "0.75", "3", "0.65"};
        // a.com stands in the path and also ends banana.com, and shoes.com stands in the query.
        // Neither makes the listing the account's, so the market values stay.
        QTest::newRow("a host only in the new URL's path or query is another site")
            << lookalikes << u"http://banana.com/a.com?from=shoes.com"_qs
            << QStringList{"http://banana.com/a.com?from=shoes.com", "old bid", "old pos", "old next"};
        // An empty bid in the matching listing is still an answer and replaces the old bid. The
        // last line has no line end and must be read all the same.
        QTest::newRow("empty title and bid") << QByteArray("shop.example;#;#\r\nz.example;#Z;#0.20")
                                             << u"shop.example"_qs << QStringList{"shop.example", "", "1", "0.20"};
    }

    void changeURL()
    {
        QFETCH(QByteArray, results);
        QFETCH(QString, url);
        QFETCH(QStringList, market);
        // The marker keeps "no file" apart from a file with no content. The file has to be there
        // before ChangeURL is called.
        if (results != "<none>")
            TestEnvironment::writeFile(resultsFile(u"Espotting"_qs, u"red shoes.dat"_qs), results);
        clsKeyword k = lookedUp(u"red shoes"_qs);
        k.ChangeURL(url, u"Espotting"_qs);
        QCOMPARE(marketOf(k), market);
        QVERIFY(env->errorLog().isEmpty());
    }

    void changeURLFindsTheFileOfItsKeyword_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // The characters : ? and " are dropped from the name, and "~" plus a digest of the full
        // keyword is added. The digest keeps keywords apart that would be the same text once those
        // characters are gone.
        QTest::newRow("characters a file name cannot hold")
            << u"shoes: what? \"cheap\""_qs
            << u"shoes what cheap~"_qs + KeywordResultsFile::digest(u"shoes: what? \"cheap\""_qs) + u".dat"_qs
            << QByteArray("shop.example;#S;#0.90\r\n");
        // Letters outside Latin stay in the file name as they are. The bytes start with a UTF-8
        // byte order mark, which must not become part of the first URL.
        QTest::newRow("non-Latin keyword, UTF-8 file")
            << u"красные туфли"_qs << u"красные туфли.dat"_qs
            << QByteArray("\xEF\xBB\xBF") + u"shop.example/обувь;#Обувь;#0.90\r\n"_qs.toUtf8();
    }

    void changeURLFindsTheFileOfItsKeyword()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        TestEnvironment::writeFile(resultsFile(u"Overture(UK)"_qs, fileName), bytes);
        clsKeyword k = lookedUp(keyword);
        k.ChangeURL(u"shop.example"_qs, u"Overture(UK)"_qs);
        // Both files hold one listing, so the position is 1 and NextBid has no line to come from.
        QCOMPARE(marketOf(k), (QStringList{"shop.example", "0.90", "1", "old next"}));
    }

    void anEngineAnswerChangesOnlyTheEngineFields_data()
    {
        // The field, how the user left it meanwhile, what the engine answered; what the keyword
        // holds afterwards. Every field was "before" when the download copied the keyword.
        using Set = KeywordSetter;
        using Get = KeywordGetter;
        QTest::addColumn<Set>("set");
        QTest::addColumn<Get>("get");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("after");
        // The rule behind the rows: for a field the engine may set, its text wins if it differs
        // from "before"; if it is still "before", the user's text stays. For a field that is the
        // user's own, the engine's text is ignored in either case.
        QTest::newRow("engine changed the bid")
            << Set(&clsKeyword::setCurBid) << Get(&clsKeyword::CurBid) << u"before"_qs << u"0.40"_qs << u"0.40"_qs;
        QTest::newRow("both changed the URL: the engine's")
            << Set(&clsKeyword::setURL) << Get(&clsKeyword::URL) << u"http://user"_qs << u"http://engine"_qs
            << u"http://engine"_qs;
        QTest::newRow("the user changed the URL, the engine not")
            << Set(&clsKeyword::setURL) << Get(&clsKeyword::URL) << u"http://user"_qs << u"before"_qs
            << u"http://user"_qs;
        QTest::newRow("upper limit typed meanwhile")
            << Set(&clsKeyword::setMaxBid) << Get(&clsKeyword::MaxBid) << u"2.50"_qs << u"before"_qs << u"2.50"_qs;
        QTest::newRow("the engine never sets a limit")
            << Set(&clsKeyword::setMinBid) << Get(&clsKeyword::MinBid) << u"before"_qs << u"0.01"_qs << u"before"_qs;
        QTest::newRow("nor a target") << Set(&clsKeyword::setTarget) << Get(&clsKeyword::Target) << u"3"_qs << u"1"_qs
                                      << u"3"_qs;
        QTest::newRow("nor the schedule") << Set(&clsKeyword::setAutoBidDate) << Get(&clsKeyword::AutoBidDate)
                                          << u"before"_qs << u"17"_qs << u"before"_qs;
        QTest::newRow("nor the back target")
            << Set(&clsKeyword::setBackTarget) << Get(&clsKeyword::BackTarget) << u"4"_qs << u"2"_qs << u"4"_qs;
        QTest::newRow("a rarely set field: the engine's category")
            << Set(&clsKeyword::setCategory) << Get(&clsKeyword::Category) << u"before"_qs << u"Shoes"_qs
            << u"Shoes"_qs;
        // An emptied field is a change too: the null text differs from "before" and has to be
        // taken over.
        QTest::newRow("a rarely set field the engine empties")
            << Set(&clsKeyword::setBidCost) << Get(&clsKeyword::BidCost) << u"before"_qs << QString() << QString();
    }

    void anEngineAnswerChangesOnlyTheEngineFields()
    {
        using Set = KeywordSetter;
        using Get = KeywordGetter;
        QFETCH(Set, set);
        QFETCH(Get, get);
        QFETCH(QString, user);
        QFETCH(QString, engine);
        QFETCH(QString, after);
        Download d(set, engine, user);
        // Copied before the first merge changes d.held, so that both merges start from the same
        // state of the keyword.
        clsKeyword heldToo = d.held;
        // This merge is handed the state at the time of copying and can compare with it.
        // takeEngineChanges() below gets only the download's copy and has to reach the same result
        // from that.
        d.held.takeEngineAnswer(d.before, d.answered);
        QCOMPARE((d.held.*get)(), after);
        // The copy itself tells what it was given since it was copied.
        heldToo.takeEngineChanges(d.answered);
        QCOMPARE((heldToo.*get)(), after);
    }

    void aCopyTellsWhatOfTheEnginesAnswerItWasGiven_data()
    {
        QTest::addColumn<KeywordSetter>("set");
        QTest::addColumn<KeywordGetter>("get");
        QTest::addColumn<bool>("engines");
        // The fields an engine's answer may change. Those missing here, such as Keyword, MaxBid,
        // MinBid, Target and AutoBid, are the user's, and the test expects them to survive any
        // answer.
        static const QList<Field> engines = {
            Field::Count,           Field::CurBid,       Field::OldBid,    Field::FirstBid,
            Field::SecondBid,       Field::ThirdBid,     Field::Status,    Field::CurPos,
            Field::NextBid,         Field::NewBid,       Field::FourthBid, Field::FifthBid,
            Field::FirstUpdateTime, Field::UpdateNumber, Field::BidTo,     Field::Range,
            Field::NewPos,          Field::URL,          Field::BidType,   Field::Category,
            Field::ConvRate,        Field::CostConv,     Field::BidCost};
        for (const Accessors& a : accessors())
            QTest::newRow(a.name) << a.set << a.get << engines.contains(a.field);
    }

    // A field of an engine's answer that a copy was given another text since it was copied is
    // taken, the user's own fields never; a setter given the text the field holds changes nothing.
    void aCopyTellsWhatOfTheEnginesAnswerItWasGiven()
    {
        QFETCH(KeywordSetter, set);
        QFETCH(KeywordGetter, get);
        QFETCH(bool, engines);
        // The user's text equals the starting one here, so only the engine has changed the field.
        // It ends as "answer" for an engine field and stays "before" for the others.
        Download answer(set, u"answer"_qs, u"before"_qs);
        answer.held.takeEngineChanges(answer.answered);
        QCOMPARE((answer.held.*get)(), engines ? u"answer"_qs : u"before"_qs);

        // The engine repeats "before", so nothing may be recorded as changed. The user's text
        // stays, and the unchanged values stamp shows that the merge did not write at all.
        Download same(set, u"before"_qs, u"user"_qs);
        const quint64 stamp = same.held.valuesStamp();
        same.held.takeEngineChanges(same.answered);
        QCOMPARE((same.held.*get)(), u"user"_qs);
        QCOMPARE(same.held.valuesStamp(), stamp);
    }

    void optimiseIsTheUsersAndTheSourceTheEngines()
    {
        clsKeyword before;
        clsKeyword held = before;
        held.setShow(false); // Disable Optimize while the download ran
        clsKeyword answered = before;
        // Show is true by default, so the answer carries a value that differs from the user's
        // false. The user's still wins, while source, which goes from 3 to 2, is taken from the
        // answer.
        answered.setShow(true);
        answered.setsource(2);
        clsKeyword heldToo = held;
        held.takeEngineAnswer(before, answered);
        QCOMPARE(held.Show(), false);
        QCOMPARE(held.source(), 2);
        heldToo.takeEngineChanges(answered);
        QCOMPARE(heldToo.Show(), false);
        QCOMPARE(heldToo.source(), 2);
    }

    void unusableNamesLookForNoFile()
    {
        // An empty path means that no file is looked for. The first keyword holds U+202E, a
        // control character that reverses the text direction; the engine name in the second call
        // would climb out of its folder.
        QCOMPARE(clsKeyword::resultsFilePath(u"Espotting"_qs, u"a\u202Eb"_qs), QString());
        QCOMPARE(clsKeyword::resultsFilePath(u"../Espotting"_qs, u"shoes"_qs), QString());
        // A file of exactly that name is put in place with a matching listing. If it were read,
        // CurBid would become 0.90 and CurPos 1, so the old values show that it was not opened.
        TestEnvironment::writeFile(resultsFile(u"Espotting"_qs, u"a\u202Eb.dat"_qs), "shop.example;#S;#0.90\r\n");
        clsKeyword k = lookedUp(u"a\u202Eb"_qs);
        k.ChangeURL(u"shop.example"_qs, u"Espotting"_qs);
        QCOMPARE(marketOf(k), (QStringList{"shop.example", "old bid", "old pos", "old next"}));
    }
};

// The class with Q_OBJECT is defined in a source file, so the code that moc generates for it has
// to be included here, after the class definition.
QUORLEN_TEST_MAIN(tst_clsKeyword)
#include "tst_clsKeyword.moc"
