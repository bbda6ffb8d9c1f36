/*
 * Tests how clsKeywords reads, merges, saves, backs up and restores the two files of an account,
 * KeywordsSetting.dat and Keywords.dat. Most tests write fixture bytes for the account "Shop",
 * load them through load(), which reads the settings and then merges the stored values into those
 * keywords, change some records and compare the bytes, file times, log and status texts left
 * behind. The plain save is the yardstick: saving when changed, in steps or both files together
 * must leave what it leaves. init() gives each test a new environment and a new status recorder,
 * which the static helpers reach through a static member.
 */
#include "FileSizeLimit.h"
#include "ReadFailure.h"
#include "RunContext.h"
#include "SteppedWork.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeywords.h"
#include "clsKeywords_reading.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Handed to loads and saves as the account's own URL. It turns up in the expected records wherever
// a keyword had none.
const QString defaultURL = QStringLiteral("http://default.example");

QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + u"/tests/model/fixtures/"_qs + name;
}

// A missing fixture gives a warning and empty bytes. QVERIFY cannot stand here, because it leaves
// with a bare return and this function has to return a value.
QByteArray fixtureBytes(const QString& name)
{
    const QByteArray bytes = TestEnvironment::readFile(fixture(name));
    if (bytes.isEmpty())
        qWarning("missing fixture %s", qPrintable(name));
    return bytes;
}

// What the settings file holds of a keyword, with the working copies of the strategy.
QStringList settingsOf(const clsKeyword& k)
{
    // The expected lists in the tests go by position, so a value added here has to be added at the
    // same place in each of them. The 22 entries come from 20 fields of a line: Target and BidTo
    // show the same field, and so do TargetRange and Range.
    return {k.Keyword(),
            k.MaxBid(),
            k.MinBid(),
            k.AutoBid(),
            k.StartTime(),
            k.EndTime(),
            k.FirstUpdateTime(),
            k.UpdateNumber(),
            k.Target(),
            k.BidTo(),
            k.TargetRange(),
            k.Range(),
            k.Show() ? u"True"_qs : u"False"_qs,
            QString::number(k.source()),
            k.URL(),
            k.BidType(),
            k.PreserveBidValue(),
            k.Competitorkiller(),
            k.NewBid(),
            k.AutoBidDate(),
            k.CompetitorAdvanced(),
            k.BackTarget()};
}

// The market values of a keyword.
QStringList marketOf(const clsKeyword& k)
{
    // Goes by position like settingsOf, with 16 entries. NewBid stands in both lists because it
    // belongs to the settings file, yet merging a stored row can fill it from the current bid.
    return {k.Count(),     k.CurBid(),   k.NextBid(),  k.FirstBid(), k.SecondBid(), k.ThirdBid(),
            k.FourthBid(), k.FifthBid(), k.CurPos(),   k.Status(),   k.ListingId(), k.WebsiteID(),
            k.Category(),  k.ConvRate(), k.CostConv(), k.NewBid()};
}

// The collection counts its keywords from 1, hence the loop up to and including Count().
QStringList textsOf(const clsKeywords& col)
{
    QStringList texts;
    for (int i = 1; i <= col.Count(); ++i)
        texts.append(col.GetKeyword(i));
    return texts;
}

QList<QStringList> allSettingsOf(const clsKeywords& col)
{
    QList<QStringList> all;
    for (const auto& k : col.Keywords().items())
        all.append(settingsOf(*k));
    return all;
}

// Sets nothing but the text, so the other fields keep the defaults of a new record. Tests that
// compare whole lines rely on those defaults, such as True for AutoBid and Fixed for BidType.
std::shared_ptr<clsKeyword> keyword(const QString& text)
{
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(text);
    return k;
}

// The status texts of a collection, as the main window's first panel would show them.
struct RecordedStatus : StatusSink
{
    QStringList texts;
    void setPanelText(const QString& sKey, const QString& sText) override
    {
        // When the key is another panel's, the comparison marks the test as failed and returns, so
        // the text is not recorded either.
        QCOMPARE(sKey, StatusSink::Description);
        texts.append(sText);
    }
};

} // namespace

class tst_KeywordFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Static because open() and load() are static and need it. init() replaces it for each test,
    // so statusTexts() may be used from then on but not before.
    static inline std::shared_ptr<RecordedStatus> status;
    static QStringList& statusTexts() { return status->texts; }

    // An empty file name gives the account's folder itself, which some tests use to look at the
    // folder or list its files.
    QString accountPath(const QString& engine, const QString& file) const
    {
        return env->programPath(u"Accounts/"_qs + engine + u"/Shop/"_qs + file);
    }

    // The canonical fixtures as the files of the account "Shop" on Espotting.
    void storeCanonicalFiles() const
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs),
                                   fixtureBytes(u"KeywordsSetting_canonical.dat"_qs));
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs),
                                   fixtureBytes(u"Keywords_canonical.dat"_qs));
    }

    // Engine and account name together decide the folder the files are in, so both have to be set
    // before a load or save. The context carries the recorder that receives the status texts.
    static void open(clsKeywords& col, const QString& engine)
    {
        col.setContext(RunContext::user(status));
        col.setEngine(engine);
        col.setAccountName(u"Shop"_qs);
    }

    // Runs a save, under a file-size limit it cannot keep to when it is to fail: what it logged and
    // the status texts it showed.
    std::pair<QByteArray, QStringList> traced(bool fails, const std::function<void()>& save) const
    {
        statusTexts().clear();
        // The log grows through the whole test. Its length before the save is remembered, and what
        // comes after that point is what this save added.
        const qsizetype logged = env->errorLog().size();
        {
            // 4096 bytes is less than 600 keywords need, so the write breaks off; 1 << 30 is one
            // gibibyte, far more than a test writes. The block ends the limit before the log is
            // read back.
            const FileSizeLimit limit(fails ? 4096 : 1 << 30);
            save();
        }
        return {env->errorLog().mid(logged), statusTexts()};
    }

    // 600 keywords of the account "Shop" on Espotting, the 591st `odd`, every hundredth with fields
    // the settings save fills.
    static std::unique_ptr<clsKeywords> sixHundredKeywords(const QString& odd)
    {
        auto col = std::make_unique<clsKeywords>();
        open(*col, u"Espotting"_qs);
        for (int i = 0; i < 600; ++i) {
            // Near the end on purpose: a letter that needs UTF-8 turns up after 590 lines that did
            // not.
            auto k = keyword(i == 590 ? odd : u"keyword "_qs + QString::number(i));
            k->setCurBid(u"0.40"_qs);
            // Leaves out the numbers 7, 107, 207, 307, 407 and 507. These six have no limits, URL
            // or new bid, so a settings save has something to fill in, which theSavesInSteps
            // checks on keyword 507.
            if (i % 100 != 7) {
                k->setMaxBid(u"1.00"_qs);
                k->setMinBid(u"0.10"_qs);
                k->setURL(u"http://shop.example/"_qs + QString::number(i));
                k->setNewBid(u"0.35"_qs);
            }
            col->AddKeyword(k);
        }
        return col;
    }

    // A collection of the account "Shop" loaded from its files as an account window loads it.
    static std::unique_ptr<clsKeywords> load(const QString& engine)
    {
        auto col = std::make_unique<clsKeywords>();
        open(*col, engine);
        // The settings have to come first. They bring the keywords into the collection, and the
        // stored values are merged into keywords already held; a row for an unknown text is passed
        // over.
        col->LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        col->FillKeywordsLookupValue(true);
        return col;
    }

private slots:
    // A line is split at every "#|#", the search taking many characters at a time: separators and
    // lone "#" at every place around such a stride, runs of "#", a line of ";" fields.
    void fieldsOfALine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // An empty line has one empty field, not none.
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("one field") << u"red shoes"_qs << QStringList{u"red shoes"_qs};
        // Two separators back to back: nothing before, between or after them, so three empty
        // fields.
        QTest::newRow("empty fields") << u"#|##|#"_qs << QStringList{QString(), QString(), QString()};
        // Four # stand on either side of the bar. The separator takes the last one before it and
        // the first one after it, which leaves three with each letter.
        QTest::newRow("a run of #") << u"a####|####b"_qs << QStringList{u"a###"_qs, u"###b"_qs};
        QTest::newRow("#| at the end") << u"abcdefgh#|"_qs << QStringList{u"abcdefgh#|"_qs};
        // An earlier version joined its fields with a semicolon. It separates as long as the line
        // holds no "#|#"; the next row shows that one such separator turns it into ordinary text.
        QTest::newRow("; without #|#") << u"a;b;;c#d"_qs << QStringList{u"a"_qs, u"b"_qs, QString(), u"c#d"_qs};
        QTest::newRow("; beside #|#") << u"a;b#|#c"_qs << QStringList{u"a;b"_qs, u"c"_qs};
        // Moves the separator along by one character at a time. For a stride of 16, 14 characters
        // in front lay it over positions 14 to 16, across the border between two strides, and 16
        // put it right behind the border.
        for (int at = 0; at < 20; ++at) {
            const QString head(at, u'k');
            QTest::addRow("#|# after %d characters", at)
                << head + u"#|#x#y#|#"_qs + head << QStringList{head, u"x#y"_qs, head};
            // The near miss "#|x" and the lone # at the end must not split, so the whole line
            // comes back as one field.
            QTest::addRow("# after %d characters", at)
                << head + u"#|x" + head + u"#" << QStringList{head + u"#|x" + head + u"#"};
        }
    }

    void fieldsOfALine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        // The fields come back as views that own no characters, which is why they are turned into
        // strings of their own before the lists are compared.
        KeywordFiles::Fields split;
        KeywordFiles::splitFields(line, split);
        QStringList got;
        for (const QStringView field : split)
            got.append(field.toString());
        QCOMPARE(got, fields);
    }

    // The texts of the fields read: a value met again shares the text made for it, also after
    // other values in between; values that begin and end alike and have the same length (the
    // hash takes their ends) are told apart; the values held before the table grew still share
    // after; far more values than the table holds each keep their own text.
    void fieldTextsShareValuesMetAgain()
    {
        KeywordFiles::FieldTexts texts;
        KeywordFiles::Fields fields;
        // The whole value is a line of one field, and 1 asks for the first field. The same Fields
        // object is used again for each call, as it is for the lines of a file.
        const auto take = [&](const QString& value) {
            KeywordFiles::splitFields(value, fields);
            return texts.take(fields, 1);
        };
        const SharedText first = take(u"0.50"_qs);
        take(u"0.75"_qs);
        QVERIFY(take(u"0.50"_qs).sharesWith(first));
        // An empty field takes no entry and gives a null text.
        QVERIFY(take(QString()).isNull());

        // The two addresses are equally long and differ in one letter in the middle. A lookup that
        // trusted the hash alone would hand out the first text for the second value.
        const QString a = u"http://www.example.com/a/products/12345678"_qs;
        const QString b = u"http://www.example.com/b/products/12345678"_qs;
        const SharedText atA = take(a);
        const SharedText atB = take(b);
        QCOMPARE(atA.text(), a);
        QCOMPARE(atB.text(), b);
        take(u"x"_qs);
        QVERIFY(take(a).sharesWith(atA));
        QVERIFY(take(b).sharesWith(atB));

        // The table starts small and grows as values come: what it held before still shares after.
        for (int i = 0; i < 800; ++i)
            take(u"w"_qs + QString::number(i));
        // After 800 further values the table has had to grow. Entries lost or misplaced in that
        // step would show here as a second text for a known value.
        QVERIFY(take(u"0.50"_qs).sharesWith(first));
        QVERIFY(take(a).sharesWith(atA));
        QVERIFY(take(b).sharesWith(atB));

        // 20000 different values, each asked for twice: i = 20000 asks for v0 again. Whether a
        // value still shares its text by then is left open; what counts is that the text is right.
        for (int i = 0; i < 40000; ++i) {
            const QString value = u"v"_qs + QString::number(i % 20000);
            QCOMPARE(take(value).text(), value);
        }
    }

    // Runs before each row. A recorder kept from the previous row would still hold its texts, and
    // the comparisons of whole status lists would fail.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        status = std::make_shared<RecordedStatus>();
    }
    void cleanup() { env.reset(); }

    // --- KeywordsSetting.dat ---

    void loadSettingsOfEveryFormat_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("noUpdate"); // what an empty field 8 becomes
        // The same file gives another result by engine: an empty update status becomes 0 here and
        // stays empty for the Overture names below.
        QTest::newRow("Espotting") << u"Espotting"_qs << u"0"_qs;
        QTest::newRow("Overture") << u"Overture"_qs << QString();
        QTest::newRow("Overture edition, any case") << u"OVERTURE(UK)"_qs << QString();
    }

    void loadSettingsOfEveryFormat()
    {
        QFETCH(QString, engine);
        QFETCH(QString, noUpdate);
        TestEnvironment::writeFile(accountPath(engine, u"KeywordsSetting.dat"_qs),
                                   fixtureBytes(u"KeywordsSetting_formats.dat"_qs));
        clsKeywords col;
        open(col, engine);
        // The account's limits and URL go to the lines that lack them: blue shoes gets 0.50 and
        // the default URL, red shoes the lower limit 0.05.
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);

        const QList<QStringList> expected = {
            // 20 fields; "$" removed; an empty lower limit takes the account's
            {"red shoes", "1.25",  "0.05",   "False", "08:00",
             "18:00",     "first", noUpdate, "2",     "2",
             "1-3",       "1-3",   "False",  "2",     "http://shop.example/red",
             "Auto",      "0.02",  "True",   "0.90",  "23456",
             "True",      "4"},
            // 19 fields: no BackTarget; an empty upper limit and URL take the account's; "1" shows
            {"blue shoes", "0.50",  "0.10",       "True",       "",      "",  "",         "Success",
             "3",          "3",     "UpperLimit", "UpperLimit", "True",  "0", defaultURL, "Fixed",
             "0.01",       "False", "0.75",       "1234567",    "False", ""},
            // 15 fields: fields 1 to 10 only, the rest keep the defaults of a new keyword
            {"green shoes", "3.00", "0.20", "True",  "",     "",      "", noUpdate,  "4",     "4", "", "",
             "True",        "3",    "",     "Fixed", "0.01", "False", "", "1234567", "False", ""},
            // an earlier version's line, fields joined by ";"
            {"black shoes",
             "1.50",
             "0.05",
             "True",
             "",
             "",
             "",
             noUpdate,
             "5",
             "5",
             "2-4",
             "2-4",
             "True",
             "3",
             "http://old.example",
             "Fixed",
             "0.01",
             "False",
             "1.20",
             "17",
             "False",
             ""},
        };
        // The keywords are compared in the order of the lines, so one check covers the values of
        // all four formats and their places.
        QCOMPARE(allSettingsOf(col), expected);
        QCOMPARE(env->errorLog(), QByteArray());
        // The second text is empty: a load that ends well clears the panel again.
        QCOMPARE(statusTexts(), (QStringList{"Please wait while loading keyword settings ...", ""}));
    }

    // Equal texts of a file are held once; the rarely set fields take room only in the keywords
    // that hold one of them.
    // A bid limit is read in the form the files wrote it, the point form first, whatever the user's
    // locale: only a field that holds no amount takes the account's default (0.50 here).
    void limitsAreReadInTheFilesForm_data()
    {
        // The locale is the user's and the field is what the file holds; the two are crossed so
        // that the result can be seen to depend on the field alone.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("limit");
        // One locale with a decimal point and two with a decimal comma. The amounts read are
        // expected to be the same in all three.
        for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("point form, %s", locale) << l << u"1.50"_qs << 1.5;
            QTest::addRow("an older decimal comma, %s", locale) << l << u"1,50"_qs << 1.5;
            // Where both marks occur, the last one is the decimal mark, so this row and the next
            // give 1234.5.
            QTest::addRow("grouped by commas, %s", locale) << l << u"1,234.50"_qs << 1234.5;
            QTest::addRow("grouped by points, %s", locale) << l << u"1.234,50"_qs << 1234.5;
            QTest::addRow("no amount, %s", locale) << l << u"n/a"_qs << 0.5;
        }
    }

    void limitsAreReadInTheFilesForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(double, limit);
        // Builds a line of ten fields, the fewest a line may have, with the text under test as the
        // upper limit. Between True and 0 stand three empty fields.
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs),
                                   u"red shoes#|#"_qs.toLatin1() + field.toLatin1() +
                                       "#|#0.10#|#True#|##|##|##|#0#|#1#|#\r\n");
        // The locale is a setting of the whole process, so the one in force is kept here to be put
        // back below.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        // The amount is taken while the foreign locale is still set. If the line was not loaded at
        // all, -1 stands in for it, which matches no expected limit.
        const float read = col.Keywords().Count() == 1
                               ? modCommon::ParseAmount((*col.Keywords().Item(u"red shoes"_qs))->MaxBid())
                               : -1.0f;
        // Put back before the comparison, since a failing QCOMPARE returns at once and the later
        // tests would run with the foreign locale.
        QLocale::setDefault(before);
        QCOMPARE(read, float(limit));
    }

    // A field of a new value on nearly every line (each keyword's own URL) is read as it stands all
    // through a large file, and the fields whose values repeat keep sharing their texts to its end;
    // on Google the keywords of one ad group share its name, given by both files.
    void largeFilesShareWhatRepeats_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("Espotting") << u"Espotting"_qs;
        QTest::newRow("Google") << u"Google"_qs;
    }
    void largeFilesShareWhatRepeats()
    {
        QFETCH(QString, engine);
        const int count = 3000;
        // Gives 90 different limits, 1.10 to 1.99, that come round again: keywords 0 and 90 both
        // have 1.10.
        const auto limitOf = [](int i) -> QString { return u"1."_qs + QString::number(10 + i % 90); };
        {
            // The block ends the life of the saving collection, so what is compared afterwards
            // comes from the files alone.
            clsKeywords saved;
            open(saved, engine);
            for (int i = 0; i < count; ++i) {
                auto k = keyword(u"keyword "_qs + QString::number(i));
                k->setMaxBid(limitOf(i));
                // Different for each keyword, in contrast to the limit and the group. This is the
                // field that gains nothing from shared texts.
                k->setURL(u"http://shop.example/item/"_qs + QString::number(i));
                k->setCurBid(u"0.40"_qs);
                k->setWebsiteID(u"Campaign"_qs);
                k->setListingId(QString(u"Group "_qs + QString::number(i % 7)));
                saved.AddKeyword(k);
            }
            QVERIFY(saved.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString()));
            QVERIFY(saved.SaveKeywords());
        }
        const std::unique_ptr<clsKeywords> col = load(engine);
        QCOMPARE(col->Count(), count);
        for (int i = 1; i <= count; ++i) {
            const clsKeyword& k = *col->Keywords().at(i);
            QCOMPARE(k.URL(), u"http://shop.example/item/"_qs + QString::number(i - 1));
            QCOMPARE(k.MaxBid(), limitOf(i - 1));
        }
        const clsKeyword& early = *col->Keywords().at(11);
        // Place 11 holds number 10 and place 2891 number 2890. Both leave 10 when divided by 90,
        // so both have the limit 1.20.
        const clsKeyword& late = *col->Keywords().at(11 + 90 * 32); // the same limit, lines apart
        QCOMPARE(late.MaxBid(), early.MaxBid());
        // The getters return references, so equal addresses mean one text held once. Equal
        // contents alone would also hold for two copies.
        QCOMPARE(&late.MaxBid(), &early.MaxBid());
        QVERIFY(&late.URL() != &early.URL());
        if (engine == u"Google"_qs) {
            // Place 2994 holds number 2993, which leaves 4 when divided by 7, hence Group 4. Place
            // 2987, seven earlier, falls in the same group.
            const clsKeyword& other = *col->Keywords().at(count - 6); // seven groups apart
            QCOMPARE(other.ListingId(), u"Group 4"_qs);
            QCOMPARE(other.ListingId(), col->Keywords().at(count - 13)->ListingId());
            QCOMPARE(&other.ListingId(), &col->Keywords().at(count - 13)->ListingId());
        }
    }

    void loadedKeywordsShareEqualTexts()
    {
        storeCanonicalFiles();
        const std::unique_ptr<clsKeywords> col = load(u"Espotting"_qs);
        QCOMPARE(col->Count(), 3);
        const clsKeyword& red = *col->Keywords().at(1);
        const clsKeyword& cafe = *col->Keywords().at(2);
        const clsKeyword& blue = *col->Keywords().at(3);
        // Taking the address works because the getter returns a reference; one that returned a
        // value would no longer compile here. The texts compared come from the same field, from
        // neighbouring lines, from two fields of a line and from one field held twice.
        QCOMPARE(&red.MinBid(), &blue.MinBid());                        // "0.05", lines apart
        QCOMPARE(&cafe.BidType(), &blue.BidType());                     // "Fixed", from line to line
        QCOMPARE(&cafe.Competitorkiller(), &cafe.CompetitorAdvanced()); // "False" in two fields
        QCOMPARE(&red.Target(), &red.BidTo());                          // the working copy of the strategy
        QCOMPARE(&cafe.URL() == &blue.URL(), false);                    // texts that differ stay apart
        QVERIFY(red.holdsRareFields());                                 // bidding hours and back target
        QVERIFY(!cafe.holdsRareFields());                               // none of them
        QVERIFY(blue.holdsRareFields());                                // a back target
    }

    // On Google one text can stand in several ad groups, each its own keyword with its own
    // settings: each has a settings line of its own, which names its campaign and ad group, and is
    // held under its place. A line of an earlier version names neither: its keyword is held under
    // its text until the stored row of values (which names them) places it.
    void aGoogleTextInTwoAdGroupsKeepsALineEach()
    {
        clsKeywords saved;
        open(saved, u"Google"_qs);
        // Same text and campaign, different ad group. The limits differ as well, so a keyword that
        // took the other one's settings would be noticed.
        for (const auto& [group, limit] : {std::pair{u"Boots"_qs, u"1.00"_qs}, std::pair{u"Shoes"_qs, u"2.00"_qs}}) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(u"red shoes"_qs);
            k->setWebsiteID(u"Brand Terms"_qs);
            k->setListingId(group);
            k->setMaxBid(limit);
            k->setCurBid(u"0.40"_qs);
            saved.AddKeyword(k);
        }
        QCOMPARE(saved.Count(), 2);
        QVERIFY(saved.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString()));
        QVERIFY(saved.SaveKeywords());
        const QList<QByteArray> lines =
            TestEnvironment::readFile(accountPath(u"Google"_qs, u"KeywordsSetting.dat"_qs)).split('\n');
        // Counts fields by their separators: 22 fields have 21 separators with 42 #, so split
        // gives 43 parts, and 43 / 2 + 1 is 22. This works as long as no field holds a # itself.
        QCOMPARE(lines.first().split('#').size() / 2 + 1, 22); // "#|#" between fields
        // Campaign and ad group come after the 20 usual fields. The carriage return is still there
        // because the file was split at the line feeds.
        QVERIFY(lines.first().endsWith("#|#Brand Terms#|#Boots\r"));

        const std::unique_ptr<clsKeywords> col = load(u"Google"_qs);
        QCOMPARE(col->Count(), 2);
        for (const auto& [group, limit] : {std::pair{u"Boots"_qs, u"1.00"_qs}, std::pair{u"Shoes"_qs, u"2.00"_qs}}) {
            // find gives a pointer to the entry, or null when the key is not held. The check below
            // therefore looks at the pointer first and then at the record in it.
            const std::shared_ptr<clsKeyword>* k =
                col->Keywords().find(clsKeywords::googleKey(u"Brand Terms"_qs, group, u"red shoes"_qs));
            QVERIFY2(k && *k, qPrintable(group));
            QCOMPARE((*k)->MaxBid(), limit);
            QCOMPARE((*k)->ListingId(), group);
        }

        // A settings line of an earlier version, and the row of values that places it.
        QStringList older(20);
        // The indexes count from 0, so older[10] is field 11 of the line. With 20 fields the line
        // ends before the two that would name campaign and ad group.
        older[0] = u"blue shoes"_qs;
        older[1] = u"3.00"_qs;
        older[2] = u"0.05"_qs;
        older[3] = u"True"_qs;
        older[7] = u"0"_qs;
        older[10] = u"-1"_qs;
        older[11] = u"3"_qs;
        older[12] = defaultURL;
        older[16] = u"0.40"_qs;
        TestEnvironment::writeFile(accountPath(u"Google"_qs, u"KeywordsSetting.dat"_qs),
                                   older.join(u"#|#"_qs).toLatin1() + "\r\n");
        // A row of 15 fields, of which row[11] is the ad group and row[12] the campaign. These two
        // tell the merge where the keyword of the older settings line belongs.
        QStringList row(15);
        row[0] = u"blue shoes"_qs;
        row[2] = u"0.40"_qs;
        row[11] = u"Shoes"_qs;
        row[12] = u"Brand Terms"_qs;
        TestEnvironment::writeFile(accountPath(u"Google"_qs, u"Keywords.dat"_qs),
                                   row.join(u"#|#"_qs).toLatin1() + "\r\n");
        const std::unique_ptr<clsKeywords> earlier = load(u"Google"_qs);
        QCOMPARE(earlier->Count(), 1);
        // The key is now made up of campaign, ad group and text. The merge has moved the keyword
        // there from its text alone, and the limit 3.00 from the settings line came with it.
        QCOMPARE(earlier->Keywords().keyAt(1),
                 clsKeywords::googleKey(u"Brand Terms"_qs, u"Shoes"_qs, u"blue shoes"_qs));
        QCOMPARE(earlier->Keywords().at(1)->MaxBid(), u"3.00"_qs);
        QCOMPARE(earlier->Keywords().at(1)->ListingId(), u"Shoes"_qs);
    }

    // On FindWhat one text can stand on several web sites, each its own listing with its own
    // settings. The lines of such a text name the listing's web site and id; a text on one web site
    // keeps the line every engine writes, and Keywords.dat (which names the web site) places it.
    void aFindWhatTextOnTwoWebSitesKeepsALineEach()
    {
        clsKeywords saved;
        open(saved, u"FindWhat"_qs);
        // The first and third text differ in letter case alone and count as one text on two web
        // sites. The middle one stands on a single site, which gives it the ordinary line.
        const QList<std::tuple<QString, QString, QString, QString>> listings{
            {u"cheap hotels"_qs, u"1001"_qs, u"L-1"_qs, u"0.90"_qs},
            {u"hotel deals"_qs, u"1001"_qs, u"L-2"_qs, u"1.10"_qs},
            {u"Cheap Hotels"_qs, u"2002"_qs, u"L-7"_qs, u"0.60"_qs}};
        for (const auto& [text, site, id, limit] : listings) {
            auto k = keyword(text);
            k->setWebsiteID(site);
            k->setListingId(id);
            k->setMaxBid(limit);
            k->setCurBid(u"0.40"_qs);
            saved.AddKeyword(k);
        }
        QCOMPARE(saved.Count(), 3);
        QVERIFY(saved.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString()));
        QVERIFY(saved.SaveKeywords());
        const QList<QByteArray> lines =
            TestEnvironment::readFile(accountPath(u"FindWhat"_qs, u"KeywordsSetting.dat"_qs)).split('\n');
        // Splitting after the last line feed leaves one more, empty part.
        QCOMPARE(lines.size(), 4); // three lines and the end of the last
        QVERIFY(lines[0].endsWith("#|#1001#|#L-1\r"));
        // 20 fields, without web site and id, because hotel deals stands on one site.
        QCOMPARE(lines[1].split('#').size() / 2 + 1, 20); // "#|#" between fields
        QVERIFY(lines[2].endsWith("#|#2002#|#L-7\r"));

        const std::unique_ptr<clsKeywords> col = load(u"FindWhat"_qs);
        QCOMPARE(col->Count(), 3);
        for (const auto& [text, site, id, limit] : listings) {
            // The key uses the web site with an empty ad group. For hotel deals the site is
            // missing from the settings line, so finding it under this key shows that Keywords.dat
            // supplied it.
            const std::shared_ptr<clsKeyword>* k = col->Keywords().find(clsKeywords::googleKey(site, QString(), text));
            QVERIFY2(k && *k, qPrintable(text + u' ' + site));
            QCOMPARE((*k)->MaxBid(), limit);
            QCOMPARE((*k)->ListingId(), id);
        }
    }

    void loadAddsToTheKeywordsHeld()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs),
                                   fixtureBytes(u"KeywordsSetting_formats.dat"_qs));
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.Add(u"typed"_qs, u"typed"_qs);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        // The keyword typed in keeps the first place, and those loaded follow in the order of
        // their lines. A load does not clear the collection.
        QCOMPARE(textsOf(col), (QStringList{"typed", "red shoes", "blue shoes", "green shoes", "black shoes"}));
    }

    void missingFileLoadsNothingAndMakesTheFolder()
    {
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        QCOMPARE(col.Count(), 0);
        // The load creates the account's folder even though there is nothing in it to read, and
        // logs nothing about the missing file.
        QVERIFY(QFileInfo(accountPath(u"Espotting"_qs, QString())).isDir());
        QCOMPARE(env->errorLog(), QByteArray());
    }

    void badLinesAreSkippedOrReadWithDefaultsAndSurviveASave()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs),
                                   fixtureBytes(u"KeywordsSetting_badlines.dat"_qs));
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        // The list shows which lines gave a keyword: ALPHA and the line with 5 fields are absent,
        // while the lines with one bad number are there.
        QCOMPARE(textsOf(col), (QStringList{"alpha", "beta", "omega", "delta", "theta", "zeta", "kappa"}));
        // Two outcomes are told apart. A line whose keyword is already held, or with fewer than 10
        // fields, is skipped; a line with an unusable number is read with a default for that
        // field. Lines are counted from 1, and the message quotes the field as it was found.
        QCOMPARE(env->errorLog(),
                 QByteArray("clsKeywords_loadKeywordsetting error : Line 2 skipped: the keyword \"ALPHA\" is already "
                            "in the list\r\n"
                            "clsKeywords_loadKeywordsetting error : Line 3 read with a default: field 12 \"abc\" is no "
                            "whole number\r\n"
                            "clsKeywords_loadKeywordsetting error : Line 4 skipped: 5 fields, at least 10 are "
                            "needed\r\n"
                            "clsKeywords_loadKeywordsetting error : Line 6 read with a default: field 11 \"99999\" is "
                            "no 16-bit whole number\r\n"
                            "clsKeywords_loadKeywordsetting error : Line 7 read with a default: field 12 \"\" is no "
                            "whole number\r\n"));
        QCOMPARE(statusTexts().last(), u"Error occur while loading keyword settings"_qs);
        // The first of the two alpha lines counts; the later one does not replace its limit.
        QCOMPARE((*col.Keywords().Item(u"alpha"_qs))->MaxBid(), u"1.00"_qs);
        // The field read with its default; the rest of the line as it stands.
        const clsKeyword& beta = **col.Keywords().Item(u"beta"_qs);
        // 3 is the default for field 12. The neighbouring field 9 still has its own value, so the
        // bad field did not shift the others.
        QCOMPARE(beta.source(), 3);
        QCOMPARE(beta.Target(), u"1"_qs);
        const clsKeyword& delta = **col.Keywords().Item(u"delta"_qs);
        // 99999 is beyond the 32767 a signed 16-bit number can hold. The field falls back to its
        // default, which is to show the keyword.
        QVERIFY(delta.Show());
        QCOMPARE(delta.NewBid(), u"0.50"_qs);
        const clsKeyword& theta = **col.Keywords().Item(u"theta"_qs);
        QCOMPARE(theta.source(), 3);
        QCOMPARE(theta.URL(), u"http://shop.example/theta"_qs);

        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        clsKeywords reloaded;
        open(reloaded, u"Espotting"_qs);
        reloaded.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        // After one save the defaults are ordinary values in the file, and loading them again
        // gives the same records.
        QCOMPARE(allSettingsOf(reloaded), allSettingsOf(col));
    }

    void saveFillsEmptyFieldsInTheRecords()
    {
        clsKeywords col;
        open(col, u"Espotting"_qs);
        auto k = keyword(u"shoes"_qs);
        // Cleared on purpose, as a new record starts with True; the save has to fill it in again.
        k->setAutoBid(QString());
        k->setCurBid(u"0.40"_qs);
        k->setShow(false);
        k->setsource(1);
        col.AddKeyword(k);
        auto kept = keyword(u"boots"_qs);
        // The sign here and the comma in the next limit are kept: the save writes a filled field
        // as it stands and does not tidy amounts.
        kept->setMaxBid(u"$3.00"_qs);
        kept->setMinBid(u"0,20"_qs);
        kept->setURL(u"http://boots.example"_qs);
        kept->setNewBid(u"0.33"_qs);
        kept->setsource(0);
        col.AddKeyword(kept);

        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        // The save writes its defaults into the record as well as into the file: the limits, the
        // account's URL, and as new bid the current bid 0.40. The update status is not filled and
        // stays empty.
        QCOMPARE(settingsOf(*k), (QStringList{"shoes", "0.5",   "0.05", "True",    "",      "",  "",         "",
                                              "",      "",      "",     "",        "False", "1", defaultURL, "Fixed",
                                              "0.01",  "False", "0.40", "1234567", "False", ""}));
        // A shown keyword is written as -1 and a hidden one as 0, in field 11. The first line
        // shows the values filled in, the second the values left as they were.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)),
                 QByteArray("shoes#|#0.5#|#0.05#|#True#|##|##|##|##|##|##|#0#|#1#|#http://default.example#|#Fixed#|#"
                            "0.01#|#False#|#0.40#|#1234567#|#False#|#\r\n"
                            "boots#|#$3.00#|#0,20#|#True#|##|##|##|##|##|##|#-1#|#0#|#http://boots.example#|#Fixed#|#"
                            "0.01#|#False#|#0.33#|#1234567#|#False#|#\r\n"));
        // The number logged is one more than the keywords written: 3 for two of them, just as an
        // empty Keywords.dat logs 1 and 600 keywords log 601.
        QCOMPARE(env->errorLog(), QByteArray("SaveKeywordsSetting start ...\r\n"
                                             "SaveKeywordsSetting finished: 3\r\n----------------------------\r\n"));
        QCOMPARE(statusTexts(), (QStringList{"Please wait while saving keyword settings ...", ""}));

        clsKeywords reloaded;
        open(reloaded, u"Espotting"_qs);
        // Loaded with other account values than those saved with, so a limit of 1.00 or an empty
        // URL would betray a field the file did not hold.
        reloaded.LoadKeywordsetting(1.0f, 0.1f, QString());
        // Differs from the record saved in two places: the limit 0.5 is read back as 0.50, and the
        // empty update status becomes 0.
        QCOMPARE(
            settingsOf(**reloaded.Keywords().Item(1)),
            (QStringList{"shoes", "0.50", "0.05",     "True",  "",     "",      "",     "0",       "",      "", "", "",
                         "False", "1",    defaultURL, "Fixed", "0.01", "False", "0.40", "1234567", "False", ""}));
    }

    void savingAnEmptyCollectionKeepsTheSettingsFile()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs), "kept\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        // With no keywords held the save stops before it touches the file, so a failed or
        // forgotten load cannot wipe the settings. The log shows the start and no end.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)),
                 QByteArray("kept\r\n"));
        QCOMPARE(env->errorLog(), QByteArray("SaveKeywordsSetting start ...\r\n"));
    }

    // --- Keywords.dat ---

    void saveKeywordsOfAnEmptyCollectionEmptiesTheFile()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs), "old\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.SaveKeywords();
        // Unlike the settings, the values file is written even for an empty collection and is then
        // left with no bytes.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs)), QByteArray());
        QVERIFY(QFileInfo::exists(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs)));
        QCOMPARE(env->errorLog(), QByteArray("----------------------------\r\nSaveKeywords start ...\r\n"
                                             "SaveKeywords finished: 1\r\n"));
    }

    void saveKeywordsNeedsEngineAndAccount()
    {
        clsKeywords col;
        col.Add(u"shoes"_qs, u"shoes"_qs);
        col.setEngine(u"Espotting"_qs);
        // Has an engine but no account here, and an account but no engine in the second call.
        // Neither creates so much as the Accounts folder.
        col.SaveKeywords();
        col.setEngine(QString());
        col.setAccountName(u"Shop"_qs);
        col.SaveKeywords();
        QVERIFY(!QFileInfo::exists(env->programPath(u"Accounts"_qs)));
    }

    // A keyword file that could not be read, or held not one keyword the reader understood, leaves
    // the keywords without what it holds: its pair is not written from them either (a download's
    // keywords added meanwhile included), until a load reads both files. A settings file not
    // understood is kept as KeywordsSetting.dat.bad when a save replaces it.
    void aFileIsNotSavedOverWhileItsPairCouldNotBeRead_data()
    {
        QTest::addColumn<QString>("unread");   // the file that cannot be read
        QTest::addColumn<QByteArray>("bytes"); // what it holds instead of its fixture; "" : refused
        // Empty bytes do not mean an empty file: the row leaves the fixture in place and makes
        // reading it fail.
        QTest::newRow("settings refused") << u"KeywordsSetting.dat"_qs << QByteArray();
        // The file can be read, but none of its lines gives a keyword.
        QTest::newRow("settings of garbage") << u"KeywordsSetting.dat"_qs << QByteArray("PK\x03\x04\r\n\x01#\r\n");
        QTest::newRow("values refused") << u"Keywords.dat"_qs << QByteArray();
    }

    void aFileIsNotSavedOverWhileItsPairCouldNotBeRead()
    {
        QFETCH(QString, unread);
        QFETCH(QByteArray, bytes);
        storeCanonicalFiles();
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        const bool settingsUnread = unread == u"KeywordsSetting.dat"_qs;
        const QString path = settingsUnread ? settingsPath : valuesPath;
        const QString pair = settingsUnread ? valuesPath : settingsPath;
        if (bytes.isEmpty())
            ReadFailure::inject(path);
        else
            TestEnvironment::writeFile(path, bytes);
        // Both files are remembered as they are before the load, so a write to either of them can
        // be told afterwards.
        const QByteArray before = TestEnvironment::readFile(path);
        const QByteArray pairBefore = TestEnvironment::readFile(pair);

        auto col = load(u"Espotting"_qs);
        col->AddKeyword(keyword(u"lilies"_qs)); // as a download brings it
        // Fails in all three rows, because either this file itself or the settings file beside it
        // was not read. Writing it from the one keyword held would lose the rest.
        QVERIFY(!col->SaveKeywords());
        // The result is kept rather than checked here, as it depends on the row: the save is
        // refused when a read was refused and goes through when the settings were garbage.
        const bool settingsSaved = col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        QCOMPARE(TestEnvironment::readFile(pair), pairBefore);
        const QString log = QString::fromUtf8(env->errorLog());
        // The message names both files, the one not saved and the one to blame for it, in that
        // order.
        QVERIFY2(
            log.contains(pair + u" is not saved: "_qs + path + u" could not be read when the keywords were loaded"_qs),
            qPrintable(log));
        if (bytes.isEmpty()) {
            QVERIFY(!settingsSaved);
            // Reading has to work again before the file is compared and before the second load
            // below, which needs both files.
            ReadFailure::clear();
            QCOMPARE(TestEnvironment::readFile(path), before);
        } else {
            // The settings are written from the keywords held, the file not understood kept first.
            QVERIFY(settingsSaved);
            QCOMPARE(TestEnvironment::readFile(path + u".bad"_qs), bytes);
            // lilies comes first because the garbage gave no keyword, which leaves the one added
            // after the load.
            QVERIFY(TestEnvironment::readFile(path).startsWith("lilies#|#"));
        }

        // Both files read: both are saved again.
        auto again = load(u"Espotting"_qs);
        // A new keyword gives both saves something to write. The line break in front of it,
        // checked below, shows that it was added after lines that were already there.
        again->AddKeyword(keyword(u"asters"_qs));
        QVERIFY(again->SaveKeywords());
        QVERIFY(again->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs));
        QVERIFY(TestEnvironment::readFile(valuesPath).contains("\r\nasters#|#"));
        QVERIFY(TestEnvironment::readFile(settingsPath).contains("\r\nasters#|#"));
    }

    void roundTripIsByteIdentical_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("settings"); // "": the keywords of the values file are added by hand
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("lineFeeds"); // the files are read with LF line ends and saved with CR LF
        QTest::newRow("13 fields, Windows-1252")
            << u"Espotting"_qs << u"KeywordsSetting_canonical.dat"_qs << u"Keywords_canonical.dat"_qs << false;
        QTest::newRow("Google: 15 fields") << u"Google"_qs << QString() << u"Keywords_google.dat"_qs << false;
        QTest::newRow("FindWhat: each text on one web site")
            << u"FindWhat"_qs << u"KeywordsSetting_canonical.dat"_qs << u"Keywords_canonical.dat"_qs << false;
        QTest::newRow("Overture: the category") << u"Overture"_qs << QString() << u"Keywords_overture.dat"_qs << false;
        QTest::newRow("LF line ends") << u"Espotting"_qs << u"KeywordsSetting_canonical.dat"_qs
                                      << u"Keywords_canonical.dat"_qs << true;
    }

    void roundTripIsByteIdentical()
    {
        QFETCH(QString, engine);
        QFETCH(QString, settings);
        QFETCH(QString, values);
        QFETCH(bool, lineFeeds);
        // Changes a copy of the bytes. The originals keep their CR LF and serve as the expected
        // result, even when the file was read with LF.
        auto asRead = [lineFeeds](QByteArray bytes) { return lineFeeds ? bytes.replace("\r\n", "\n") : bytes; };
        const QByteArray valueBytes = fixtureBytes(values);
        TestEnvironment::writeFile(accountPath(engine, u"Keywords.dat"_qs), asRead(valueBytes));
        const QByteArray settingBytes = settings.isEmpty() ? QByteArray() : fixtureBytes(settings);
        if (!settings.isEmpty())
            TestEnvironment::writeFile(accountPath(engine, u"KeywordsSetting.dat"_qs), asRead(settingBytes));

        clsKeywords col;
        open(col, engine);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        // With no settings file the collection would be empty, the merge would find no keyword to
        // fill, and the save would write an empty file. So the texts in front of the first # of
        // each row are added by hand.
        if (settings.isEmpty()) {
            for (const QByteArray& line : valueBytes.split('\n')) {
                if (!line.isEmpty())
                    col.Add(QString::fromLatin1(line.left(line.indexOf('#'))),
                            QString::fromLatin1(line.left(line.indexOf('#'))));
            }
        }
        col.FillKeywordsLookupValue(true);
        col.SaveKeywords();
        QCOMPARE(TestEnvironment::readFile(accountPath(engine, u"Keywords.dat"_qs)), valueBytes);
        if (!settings.isEmpty()) {
            col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
            QCOMPARE(TestEnvironment::readFile(accountPath(engine, u"KeywordsSetting.dat"_qs)), settingBytes);
        }
        QByteArray log = env->errorLog();
        // Reading at LF is reported once for each file, with the word error in it. Both messages
        // are checked and then cut out, so the last check sees whatever else was logged.
        if (lineFeeds) {
            for (const char* line : {"clsKeywords_loadKeywordsetting error : the file holds no CR LF; its lines are "
                                     "read at LF\r\n",
                                     "frmAutoBid_FillKeywordsValueFromLookup error: the file holds no CR LF; its "
                                     "lines are read at LF\r\n"}) {
                QVERIFY(log.contains(line));
                log.replace(line, "");
            }
        }
        QVERIFY(!log.contains("error"));
    }

    void savedKeywordsRoundTrip_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("utf8");
        // Windows-1252 has no Cyrillic or Chinese letters, so the whole file goes over to UTF-8,
        // with a byte-order mark at its start, although café alone would not need it.
        QTest::newRow("non-Latin keywords: UTF-8")
            << QStringList{u"красные туфли"_qs, u"运动鞋"_qs, u"café"_qs} << true;
        // In Windows-1252 the first keyword would be the bytes of a byte-order mark.
        QTest::newRow("a first keyword that begins like a byte-order mark: UTF-8")
            << QStringList{u"\u00EF\u00BB\u00BFcrème"_qs, u"café"_qs} << true;
        // The same text as above in second place. Since a mark counts at the very start of the
        // file alone, the keyword needs no other encoding there.
        QTest::newRow("a keyword that begins like a byte-order mark further down: Windows-1252")
            << QStringList{u"café"_qs, u"\u00EF\u00BB\u00BFcrème"_qs} << false;
        // Letters are written sixteen at a time while they are ASCII: letters beyond it inside and
        // after such a run.
        QTest::newRow("long keywords with Windows-1252 letters beyond ASCII")
            << QStringList{u"a long keyword with an accent: café crème"_qs,
                           u"the euro sign after sixteen letters: €"_qs, u"€ and then sixteen letters and more"_qs,
                           u"é then sixteen letters and more"_qs}
            << false;
        QTest::newRow("a non-Latin letter among sixteen Latin ones: UTF-8")
            << QStringList{u"café"_qs, u"a \u03A9 among sixteen letters"_qs} << true;
        // Files far larger than the pieces they are read and written in.
        QStringList many;
        for (int i = 0; i < 5999; ++i)
            many.append(u"keyword number "_qs + QString::number(i));
        // 6000 keywords each. In the row after this one the last of them forces UTF-8, when the
        // lines before it could all have been Windows-1252.
        QTest::newRow("large, Windows-1252") << (QStringList(many) << u"last café"_qs) << false;
        QTest::newRow("large, a non-Latin keyword at the end: all in UTF-8")
            << (QStringList(many) << u"последний"_qs) << true;
    }

    void savedKeywordsRoundTrip()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, utf8);
        {
            clsKeywords col;
            open(col, u"Espotting"_qs);
            for (int i = 0; i < texts.size(); ++i) {
                auto k = keyword(texts[i]);
                k->setMaxBid(u"1.00"_qs);
                k->setMinBid(u"0.10"_qs);
                k->setUpdateNumber(u"0"_qs);
                // Varies with the place, so a row merged into the wrong keyword would show. For
                // 6000 keywords the last one has 5999 % 100, which gives 99.25.
                k->setCurBid(QString::number(i % 100) + u".25"_qs);
                k->setURL(u"http://shop.example/"_qs + texts[i]);
                k->setListingId(i);
                col.AddKeyword(k);
            }
            col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
            col.SaveKeywords();
        }
        const QByteArray settingBytes =
            TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs));
        const QByteArray valueBytes = TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs));
        // The encoding is chosen for each file, but both hold the same keyword texts, so both must
        // come out alike.
        QCOMPARE(settingBytes.startsWith("\xEF\xBB\xBF"), utf8);
        QCOMPARE(valueBytes.startsWith("\xEF\xBB\xBF"), utf8);
        // One line for each keyword and no line break more, whichever encoding was chosen.
        QCOMPARE(settingBytes.count("\r\n"), texts.size());

        auto col = load(u"Espotting"_qs);
        QCOMPARE(textsOf(*col), texts);
        // Asked for in capitals: a keyword is found by its text in any letter case, beyond ASCII
        // too.
        const clsKeyword& first = **col->Keywords().Item(texts.front().toUpper());
        QCOMPARE(first.URL(), u"http://shop.example/"_qs + texts.front());
        const clsKeyword& last = **col->Keywords().Item(texts.size());
        QCOMPARE(last.CurBid(), QString::number((texts.size() - 1) % 100) + u".25"_qs);
        QCOMPARE(last.ListingId(), QString::number(texts.size() - 1));
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        col->SaveKeywords();
        // Saving what was just loaded gives the same bytes again, so repeated loads and saves do
        // not make the files drift.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)), settingBytes);
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs)), valueBytes);
        QVERIFY(!env->errorLog().contains("error"));
    }

    void lineBreaksAndSeparatorsInAKeyword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<bool>("logged");
        // A line ends at CR LF, so a single LF or CR inside a keyword does no harm and comes back
        // unchanged.
        QTest::newRow("line feed alone") << u"red\nshoes"_qs << u"red\nshoes"_qs << false;
        QTest::newRow("carriage return alone") << u"red\rshoes\r"_qs << u"red\rshoes\r"_qs << false;
        // The pair would end the line in the middle of the keyword. This is the one kind of text
        // that is altered, and the change is logged.
        QTest::newRow("CR LF") << u"red\r\nshoes"_qs << u"red shoes"_qs << true;
        // Written as it stands it would split the line, so it goes into the file in escaped form
        // and is read back whole. A text that holds the escape mark itself has to survive as well,
        // as a later row shows.
        QTest::newRow("separator") << u"red#|#shoes"_qs << u"red#|#shoes"_qs << false;
        QTest::newRow("half a separator at the end") << u"red shoes#|"_qs << u"red shoes#|"_qs << false;
        QTest::newRow("the escape mark") << u"red\x1eshoes\x1e\x1d"_qs << u"red\x1eshoes\x1e\x1d"_qs << false;
        QTest::newRow("a bar that splits nothing") << u"red | shoes"_qs << u"red | shoes"_qs << false;
        // The semicolon is harmless because the line also holds "#|#", and in such a line it
        // separates nothing.
        QTest::newRow("semicolon") << u"red;shoes"_qs << u"red;shoes"_qs << false;
        // The same in a keyword long enough to be written sixteen letters at a time.
        QTest::newRow("CR LF in a long keyword")
            << u"a long keyword with a\r\nline break"_qs << u"a long keyword with a line break"_qs << true;
        QTest::newRow("separator in a long keyword")
            << u"red#|#shoes in a long keyword"_qs << u"red#|#shoes in a long keyword"_qs << false;
        QTest::newRow("the escape mark in a long keyword")
            << u"red\x1e\x1e shoes in a long keyword"_qs << u"red\x1e\x1e shoes in a long keyword"_qs << false;
        QTest::newRow("a bar in a long keyword that splits nothing")
            << u"a keyword long enough | with a bar"_qs << u"a keyword long enough | with a bar"_qs << false;
    }

    void lineBreaksAndSeparatorsInAKeyword()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(bool, logged);
        {
            clsKeywords col;
            open(col, u"Espotting"_qs);
            // The second keyword is there to be damaged: a line broken or split by the first would
            // shift its fields or add a keyword between them.
            for (const QString& t : {text, u"after"_qs}) {
                auto k = keyword(t);
                k->setCurBid(u"0.50"_qs);
                // Target is kept in the settings file and the current bid in the values file, so
                // the two checks at the end look at one field from either file.
                k->setTarget(u"2"_qs);
                col.AddKeyword(k);
            }
            col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
            col.SaveKeywords();
        }
        // Compares in both directions: the message must be there for the CR LF rows and absent for
        // the others.
        QCOMPARE(env->errorLog().contains("held a line break; it is written with a blank in its place"), logged);
        auto col = load(u"Espotting"_qs);
        QCOMPARE(textsOf(*col), (QStringList{readBack, u"after"_qs}));
        for (const auto& k : col->Keywords().items()) {
            QCOMPARE(k->Target(), u"2"_qs);
            QCOMPARE(k->CurBid(), u"0.50"_qs);
        }
    }

    void aFieldThatWouldSplitTheLineReadsBack_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("readBack");
        // Target lies in the middle of the line with fields after it, so a separator left as it is
        // would push the range and URL out of their places.
        QTest::newRow("separator") << u"1#|#2"_qs << u"1#|#2"_qs;
        // The separator that follows would complete the text to "2#|#|#", which splits one
        // character too early unless the field is escaped.
        QTest::newRow("half a separator at the end") << u"2#|"_qs << u"2#|"_qs;
        QTest::newRow("a bar that splits nothing") << u"1|2"_qs << u"1|2"_qs;
    }

    void aFieldThatWouldSplitTheLineReadsBack()
    {
        QFETCH(QString, target);
        QFETCH(QString, readBack);
        // Holds a bar and, as an address would, must come back unchanged, since a bar without its
        // two # separates nothing.
        const QString url = u"http://shop.example/go?to=a|b"_qs;
        const QString range = u"|#3"_qs;      // after a separator a "|#" splits nothing
        const QString backTarget = u"4#|"_qs; // the last field: no separator follows it
        {
            clsKeywords col;
            open(col, u"Espotting"_qs);
            auto k = keyword(u"shoes"_qs);
            k->setTarget(target);
            k->setTargetRange(range);
            k->setURL(url);
            k->setBackTarget(backTarget);
            col.AddKeyword(k);
            col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        }
        auto col = load(u"Espotting"_qs);
        const clsKeyword& k = **col->Keywords().Item(u"shoes"_qs);
        QCOMPARE(k.Target(), readBack);
        QCOMPARE(k.TargetRange(), range);
        QCOMPARE(k.URL(), url);
        QCOMPARE(k.BackTarget(), backTarget);
    }

    void mergeOfAStoredRow_data()
    {
        // overWrite tells the two uses apart: false merges as after a download, true as when an
        // account is opened.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("overWrite");
        QTest::addColumn<QString>("firstBid"); // FirstBid of the keyword before the merge
        QTest::addColumn<QString>("newBid");   // NewBid of the keyword before the merge
        QTest::addColumn<QString>("row");
        // Count, CurBid, NextBid, FirstBid..FifthBid, CurPos, Status, ListingId, WebsiteID, Category,
        // ConvRate, CostConv, NewBid after the merge
        QTest::addColumn<QStringList>("market");

        // 13 fields: text, count, current bid, next bid, the five position bids, position, status
        // and two ids. The $ on the current bid and on the third bid shows where amounts are
        // cleaned and where they are taken as stored.
        const QString row = u"shoes#|#7#|#$1.50#|#0.45#|#0.80#|#0.70#|#$0.65#|#0.55#|#0.50#|#3#|#10:00#|#L1#|#W1"_qs;
        const auto add = [](const char* name, const QString& engine, bool overWrite, const QString& first,
                            const QString& newBid, const QString& r, const QStringList& market) {
            QTest::newRow(name) << engine << overWrite << first << newBid << r << market;
        };
        // Without overWrite the count, current bid, position and ids of the row are passed over,
        // because the keyword already has newer ones. Next bid, status and position bids are
        // taken.
        add("download, Overture: every bid, the third as stored", u"Overture"_qs, false, u"0.60"_qs, QString(), row,
            {"", "", "0.45", "0.80", "0.70", "$0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        add("download, Espotting edition: every bid", u"Espotting(FR)"_qs, false, u"0.60"_qs, QString(), row,
            {"", "", "0.45", "0.80", "0.70", "$0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        // A merge after a download accepts 14 fields and ignores the last. The merge on opening
        // refuses such a row, as faultyRowsAreSkippedAndTheRestMerged shows.
        add("download, a row of 14 fields", u"Espotting"_qs, false, u"0.60"_qs, QString(), row + u"#|#3%"_qs,
            {"", "", "0.45", "0.80", "0.70", "$0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        // The stored first bid 0.80 is not taken. The keyword's own 0.60 is lower than the second
        // bid, so it is raised to that, 0.70.
        add("download, Overture(UK): bids 2 to 5, the first raised", u"Overture(UK)"_qs, false, u"0.60"_qs, QString(),
            row, {"", "", "0.45", "0.70", "0.70", "0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        // 0.90 is above the second bid 0.70, so there is nothing to raise.
        add("download, Overture(UK): a higher first bid stays", u"Overture(UK)"_qs, false, u"0.90"_qs, QString(), row,
            {"", "", "0.45", "0.90", "0.70", "0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        add("download, Epilot: no position bid", u"Epilot"_qs, false, u"0.60"_qs, QString(), row,
            {"", "", "0.45", "0.60", "", "", "", "", "", "10:00", "", "", "", "", "", ""});
        add("download, Enhance: no position bid", u"enhance"_qs, false, u"0.60"_qs, QString(), row,
            {"", "", "0.45", "0.60", "", "", "", "", "", "10:00", "", "", "", "", "", ""});
        // Same bids as for Overture(UK), but the first bid stays at 0.60 although the second is
        // 0.70.
        add("download, Google: bids 2 to 5, no raise", u"Google"_qs, false, u"0.60"_qs, QString(), row,
            {"", "", "0.45", "0.60", "0.70", "0.65", "0.55", "0.50", "", "10:00", "", "", "", "", "", ""});
        // The current bid loses its sign and is kept as 1.50. The empty new bid takes the same
        // amount, in the shorter form 1.5.
        add("opening: current bid, new bid, ids", u"Espotting"_qs, true, u"0.60"_qs, QString(), row,
            {"", "1.50", "0.45", "0.80", "0.70", "0.65", "0.55", "0.50", "3", "10:00", "L1", "W1", "", "", "", "1.5"});
        add("opening: a new bid set stays", u"Espotting"_qs, true, u"0.60"_qs, u"0.99"_qs, row,
            {"", "1.50", "0.45", "0.80", "0.70", "0.65", "0.55", "0.50", "3", "10:00", "L1", "W1", "", "", "", "0.99"});
        // The last field goes into Category for this engine, and WebsiteID stays empty.
        add("opening, Overture: the category", u"Overture"_qs, true, u"0.60"_qs, u"0.99"_qs, row,
            {"", "1.50", "0.45", "0.80", "0.70", "0.65", "0.55", "0.50", "3", "10:00", "L1", "", "W1", "", "", "0.99"});
        // A stored first bid of 0 counts as none. It becomes 0.70, the second bid, rather than the
        // keyword's earlier 0.60.
        add("opening, no first bid stored: raised to the second", u"Espotting"_qs, true, u"0.60"_qs, u"0.99"_qs,
            u"shoes#|##|#1.00#|#0.45#|#0#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00"_qs,
            {"", "1.00", "0.45", "0.70", "0.70", "0.65", "0.55", "0.50", "3", "10:00", "", "", "", "", "", "0.99"});
        // The leading zero goes, a missing digit is added and the comma becomes a point: 00.45,
        // 1.5 and 0,80 are kept as 0.45, 1.50 and 0.80.
        add("opening: amounts not written plainly are cleaned", u"Espotting"_qs, true, u"0.60"_qs, QString(),
            u"shoes#|##|#00.45#|#1.5#|#0,80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00"_qs,
            {"", "0.45", "1.50", "0.80", "0.70", "0.65", "0.55", "0.50", "3", "10:00", "", "", "", "", "", "0.45"});
        // Two more fields make it 15, the length of a Google row. Count, conversion rate and cost
        // are filled here alone, and the third bid keeps its $.
        add("opening, Google: figures as stored", u"Google(DE)"_qs, true, u"0.60"_qs, QString(),
            row + u"#|#3%#|#4,20"_qs,
            {"7", "1.50", "0.45", "0.80", "0.70", "$0.65", "0.55", "0.50", "3", "10:00", "L1", "W1", "", "3%", "4,20",
             "1.5"});
    }

    void mergeOfAStoredRow()
    {
        QFETCH(QString, engine);
        QFETCH(bool, overWrite);
        QFETCH(QString, firstBid);
        QFETCH(QString, newBid);
        QFETCH(QString, row);
        QFETCH(QStringList, market);
        TestEnvironment::writeFile(accountPath(engine, u"Keywords.dat"_qs), row.toLatin1() + "\r\n");
        clsKeywords col;
        open(col, engine);
        // The row says shoes with a small letter, so each row of this test also shows that texts
        // are matched in any letter case.
        auto k = keyword(u"Shoes"_qs);
        k->setFirstBid(firstBid);
        k->setNewBid(newBid);
        col.AddKeyword(k);
        col.FillKeywordsLookupValue(overWrite);
        QCOMPARE(marketOf(*k), market);
        QCOMPARE(env->errorLog(), QByteArray());
        QCOMPARE(statusTexts(), (QStringList{"Please wait while loading keywords ...", ""}));
    }

    void faultyRowsAreSkippedAndTheRestMerged()
    {
        // The rows have 11, 8, 9, 10, 14, none and 11 fields. The first names a keyword that is
        // not held, and the last must be merged in spite of the trouble before it.
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs),
                                   "unknown#|##|#9.99#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00\r\n"
                                   "a#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55\r\n"
                                   "b#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50\r\n"
                                   "c#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3\r\n"
                                   "d#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00#|#L#|#W#|#x\r\n"
                                   "\r\n"
                                   "e#|##|#2.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        for (const char* text : {"a", "b", "c", "d", "e"})
            col.Add(QString::fromLatin1(text), QString::fromLatin1(text));
        col.FillKeywordsLookupValue(true);
        QStringList curBids;
        QStringList nextBids;
        for (const auto& k : col.Keywords().items()) {
            curBids.append(k->CurBid());
            nextBids.append(k->NextBid());
        }
        QCOMPARE(curBids, (QStringList{"", "", "", "", "2.00"}));
        QCOMPARE(nextBids, (QStringList{"", "", "", "", "0.45"}));
        QCOMPARE(env->errorLog(),
                 QByteArray("frmAutoBid_FillKeywordsValueFromLookup error: Line 3 skipped: 9 fields, a row has 11 to "
                            "13 fields or 15\r\n"
                            "frmAutoBid_FillKeywordsValueFromLookup error: Line 4 skipped: 10 fields, a row has 11 to "
                            "13 fields or 15\r\n"
                            "frmAutoBid_FillKeywordsValueFromLookup error: Line 5 skipped: 14 fields, a row has 11 to "
                            "13 fields or 15\r\n"));
        // A single faulty row is enough for the error text at the end, even though the good row
        // was merged.
        QCOMPARE(statusTexts().last(), u"Error occur while loading keywords"_qs);
    }

    // The merge in steps of one line reads as the merge at once: the same values, log lines and
    // status texts, and it says when it is done.
    void theMergeInSteps()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs),
                                   "a#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00\r\n"
                                   "b#|##|#1.00#|#0.45#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50\r\n"
                                   "\r\n"
                                   "c#|##|#2.00#|#0.35#|#0.80#|#0.70#|#0.65#|#0.55#|#0.50#|#3#|#10:00\r\n");
        // 0 lines per step stands for the merge at once. Both ways start from a collection and
        // status list of their own and return values, log and texts as one list, so a single
        // comparison covers them.
        const auto merged = [&](int linesPerStep) {
            const qsizetype logged = env->errorLog().size();
            statusTexts().clear();
            clsKeywords col;
            open(col, u"Espotting"_qs);
            for (const char* text : {"a", "b", "c"})
                col.Add(QString::fromLatin1(text), QString::fromLatin1(text));
            if (linesPerStep == 0) {
                col.FillKeywordsLookupValue(true);
            } else {
                const std::unique_ptr<clsKeywords::LookupValuesMerge> merge = col.mergeLookupValues(true);
                int steps = 0;
                // next answers true as long as it has read lines. With four lines in steps of one
                // that is four times, the empty line included, and then false.
                while (merge->next(linesPerStep))
                    ++steps;
                // QCOMPARE leaves with a bare return, which does not compile in a lambda that
                // returns a list, hence the inner lambda. A failure is recorded, but the merge
                // goes on.
                [&] { QCOMPARE(steps, 4); }(); // four lines, then the end
                [&] { QVERIFY(!merge->next(1)); }();
            }
            QStringList values;
            for (const auto& k : col.Keywords().items())
                values << k->CurBid() + u'/' + k->NextBid();
            values << QString::fromLatin1(env->errorLog().mid(logged)) << statusTexts();
            return values;
        };
        const QStringList atOnce = merged(0);
        // The row for b has 9 fields and is skipped, so both of its bids are empty and just the
        // slash remains.
        QCOMPARE(atOnce.mid(0, 3), (QStringList{u"1.00/0.45"_qs, u"/"_qs, u"2.00/0.35"_qs}));
        QVERIFY(atOnce[3].contains(u"Line 2 skipped"_qs));
        QCOMPARE(merged(1), atOnce);
    }

    // --- Atomic saves ---

    // Leaving an account saves with WhenChanged: a file that already holds what the save would write
    // is not touched (its time stays), any other is written as the plain save writes it.
    void leavingWritesOnlyAChangedFile_data()
    {
        using Edit = std::function<void(clsKeywords&)>;
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("settingsWritten");
        QTest::addColumn<bool>("valuesWritten");
        // Returns a shared pointer to the record in the collection, so the edits below change the
        // keyword itself and not a copy.
        const auto first = [](clsKeywords& col) { return col.Keywords().at(1); };
        QTest::newRow("nothing changed") << Edit([](clsKeywords&) {}) << false << false;
        QTest::newRow("a limit edited in the grid")
            << Edit([=](clsKeywords& col) { first(col)->setMaxBid(u"3.00"_qs); }) << true << false;
        QTest::newRow("the property dialog's strategy")
            << Edit([=](clsKeywords& col) { first(col)->setBidType(u"Fixed"_qs); }) << true << false;
        QTest::newRow("optimise on") << Edit([=](clsKeywords& col) { first(col)->setShow(true); }) << true << false;
        // The new bid is kept in the settings file, while the current bid in the next row belongs
        // to Keywords.dat.
        QTest::newRow("a bid to post") << Edit([=](clsKeywords& col) { first(col)->setNewBid(u"0.77"_qs); }) << true
                                       << false;
        QTest::newRow("a download's engine fields") << Edit([=](clsKeywords& col) {
            first(col)->setCurBid(u"0.61"_qs);
            first(col)->setListingId(u"L-9"_qs);
        }) << false << true;
        // Sets a market value through the collection, by the keyword's text. The change has to be
        // noticed there just as when a setter is called on the record.
        QTest::newRow("a lookup's market value")
            << Edit([](clsKeywords& col) { QVERIFY(col.UpdateObject(col.GetKeyword(2), u"3"_qs, u"0.95"_qs)); })
            << false << true;
        QTest::newRow("a keyword removed") << Edit([](clsKeywords& col) { QVERIFY(col.Remove(2)); }) << true << true;
        QTest::newRow("a keyword added") << Edit([](clsKeywords& col) { col.AddKeyword(keyword(u"green shoes"_qs)); })
                                         << true << true;
        QTest::newRow("the last keyword's last field")
            << Edit([](clsKeywords& col) { col.Keywords().at(col.Count())->setBackTarget(u"1-2"_qs); }) << true
            << false;
        QTest::newRow("a keyword's text")
            << Edit([=](clsKeywords& col) { first(col)->setKeyword(u"Red Shoes"_qs); }) << true << true;
        QTest::newRow("the update status")
            << Edit([=](clsKeywords& col) { first(col)->setUpdateNumber(u"7"_qs); }) << true << false;
        QTest::newRow("where it comes from")
            << Edit([=](clsKeywords& col) { first(col)->setsource(1); }) << true << false;
        QTest::newRow("the site id") << Edit([=](clsKeywords& col) { first(col)->setWebsiteID(77); }) << false << true;
        // The answer differs from the record before in a current bid, kept in the values file, and
        // a URL, kept in the settings file, so both are written.
        QTest::newRow("an engine's answer") << Edit([=](clsKeywords& col) {
            const clsKeyword before = *first(col);
            clsKeyword answered = before;
            answered.setCurBid(u"0.66"_qs);
            answered.setURL(u"http://shop.example/answered"_qs);
            first(col)->takeEngineAnswer(before, answered);
        }) << true << true;
        QTest::newRow("another URL") << Edit([=](clsKeywords& col) {
            first(col)->ChangeURL(u"http://other.example/"_qs, u"Espotting"_qs);
        }) << true << false;
        QTest::newRow("copied over from another keyword")
            << Edit([=](clsKeywords& col) { *first(col) = *col.Keywords().at(3); }) << true << true;
        // The new record has not been changed since it was made, so asking the records for changes
        // is not enough: the collection has to notice that the place holds another one.
        QTest::newRow("another record in a keyword's place")
            << Edit([](clsKeywords& col) { col.Keywords().at(2) = keyword(u"green shoes"_qs); }) << true << true;
        // Taken out and added again, the first keyword becomes the last. No field has changed, but
        // the order of the lines has, in both files.
        QTest::newRow("two keywords change places") << Edit([](clsKeywords& col) {
            const std::shared_ptr<clsKeyword> moved = col.Keywords().at(1);
            QVERIFY(col.Remove(1));
            col.AddKeyword(moved);
        }) << true << true;
        // Changes that leave the bytes as they are: the file is compared, and kept.
        QTest::newRow("a value set again")
            << Edit([=](clsKeywords& col) { first(col)->setMaxBid(u"1.25"_qs); }) << false << false;
        // Category is kept in Keywords.dat for Overture. On Espotting no line holds it, so the
        // bytes stay the same.
        QTest::newRow("a field no file of this engine holds")
            << Edit([=](clsKeywords& col) { first(col)->setCategory(u"Shoes"_qs); }) << false << false;
        // The copy gets a record of its own before the limit is changed, so the keyword in col
        // stays as it was and its files need no write.
        QTest::newRow("a copy of the keywords changed") << Edit([](clsKeywords& col) {
            clsKeywords copy = col;
            copy.Keywords().at(1) = std::make_shared<clsKeyword>(*col.Keywords().at(1));
            copy.Keywords().at(1)->setMaxBid(u"9.00"_qs);
        }) << false << false;
    }

    void leavingWritesOnlyAChangedFile()
    {
        QFETCH(std::function<void(clsKeywords&)>, edit);
        QFETCH(bool, settingsWritten);
        QFETCH(bool, valuesWritten);
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        storeCanonicalFiles();
        // Both files are set back in time, so a write shows as a newer time. The one time kept
        // below is compared with both, which relies on ageFile giving them the same.
        TestEnvironment::ageFile(settingsPath);
        const QDateTime old = TestEnvironment::ageFile(valuesPath);
        auto col = load(u"Espotting"_qs);
        edit(*col);

        col->SaveKeywords(KeywordFileWrite::WhenChanged);
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), KeywordFileWrite::WhenChanged);
        // The time tells whether the file was written at all, even with the same bytes; the byte
        // comparisons below tell whether its contents changed.
        QCOMPARE(QFileInfo(settingsPath).lastModified() != old, settingsWritten);
        QCOMPARE(QFileInfo(valuesPath).lastModified() != old, valuesWritten);
        const QByteArray settingsLeft = TestEnvironment::readFile(settingsPath);
        const QByteArray valuesLeft = TestEnvironment::readFile(valuesPath);
        // In each row a file is written exactly when its contents change, so one expected value
        // serves for time and bytes.
        QCOMPARE(settingsLeft != fixtureBytes(u"KeywordsSetting_canonical.dat"_qs), settingsWritten);
        QCOMPARE(valuesLeft != fixtureBytes(u"Keywords_canonical.dat"_qs), valuesWritten);

        // What was left is what the plain save writes.
        col->SaveKeywords();
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString());
        QCOMPARE(settingsLeft, TestEnvironment::readFile(settingsPath));
        QCOMPARE(valuesLeft, TestEnvironment::readFile(valuesPath));
    }

    // A leave after a change takes the lines before the first change and after the last one from the
    // file, whose mark vouches for them, and leaves what the plain save writes: the same bytes, also
    // when the changed keyword needs UTF-8, and the same log, also when the file's save cleaned a
    // line.
    void aLeaveAfterAChangeWritesWhatTheSaveWrites_data()
    {
        using Edit = std::function<void(clsKeywords&)>;
        QTest::addColumn<QString>("first"); // the first keyword's text
        QTest::addColumn<Edit>("edit");
        // -1 stands for the last keyword, worked out when the edit runs because the collection is
        // not there yet. One field of either file is set, so both files change at the same line.
        const auto bids = [](int at) {
            return Edit([at](clsKeywords& col) {
                const std::shared_ptr<clsKeyword> k = col.Keywords().at(at < 0 ? col.Count() : at);
                k->setMaxBid(u"3.00"_qs);
                k->setCurBid(u"0.77"_qs);
            });
        };
        QTest::newRow("the last keyword") << u"keyword 0"_qs << bids(-1);
        QTest::newRow("a keyword in the middle") << u"keyword 0"_qs << bids(300);
        // The letter does not fit Windows-1252. The lines taken over from the file are in the old
        // encoding, so they cannot simply be copied in front of the new one.
        QTest::newRow("the last keyword, which only UTF-8 holds")
            << u"keyword 0"_qs
            << Edit([](clsKeywords& col) { col.Keywords().at(col.Count())->setKeyword(u"\u03A9"_qs); });
        // The first keyword holds a separator, so its line differs from the plain text. The log of
        // the leave has to match that of the save even when this line is not made again.
        QTest::newRow("after a line cleaned") << u"boots#|#red"_qs << bids(-1);
        QTest::newRow("the first keyword") << u"keyword 0"_qs << bids(1);
        QTest::newRow("a keyword near the start") << u"keyword 0"_qs << bids(20);
        // Leaves unchanged lines before, between and after the two changes, which must come out
        // right as well.
        QTest::newRow("two keywords apart") << u"keyword 0"_qs << Edit([=](clsKeywords& col) {
            bids(20)(col);
            bids(400)(col);
        });
        QTest::newRow("a keyword near the start, which only UTF-8 holds")
            << u"keyword 0"_qs << Edit([](clsKeywords& col) { col.Keywords().at(20)->setKeyword(u"\u03A9"_qs); });
        QTest::newRow("a keyword near the start, after a line cleaned") << u"boots#|#red"_qs << bids(20);
    }

    void aLeaveAfterAChangeWritesWhatTheSaveWrites()
    {
        QFETCH(QString, first);
        QFETCH(std::function<void(clsKeywords&)>, edit);
        clsKeywords col;
        open(col, u"Espotting"_qs);
        for (int i = 0; i < 600; ++i) {
            auto k = keyword(i == 0 ? first : u"keyword "_qs + QString::number(i));
            k->setCurBid(u"0.40"_qs);
            // Ten different bids, 0.50 to 0.59, so that neighbouring rows differ and a row put in
            // the wrong place would be seen.
            k->setFirstBid(u"0.5"_qs + QString::number(i % 10));
            col.AddKeyword(k);
        }
        // Returns what the two saves added to the log. The settings are saved if the values were,
        // and a failure of either gives a text of its own.
        const auto saveBoth = [&](KeywordFileWrite when) {
            const qsizetype logged = env->errorLog().size();
            const bool saved =
                col.SaveKeywords(when) && col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), when);
            return saved ? env->errorLog().mid(logged) : QByteArray("not saved");
        };
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        // Writes both files once from this collection, which gives the later leave a file whose
        // lines it can take over.
        saveBoth(KeywordFileWrite::Always);
        const QByteArray settingsBefore = TestEnvironment::readFile(settingsPath);

        edit(col);
        const QByteArray leaveLog = saveBoth(KeywordFileWrite::WhenChanged);
        const QByteArray settingsLeft = TestEnvironment::readFile(settingsPath);
        const QByteArray valuesLeft = TestEnvironment::readFile(valuesPath);
        // Makes sure that the edit reached the settings file; otherwise the comparisons below
        // would also hold for a leave that did nothing.
        QVERIFY(settingsLeft != settingsBefore);
        // Run after the bytes left have been read, because it overwrites both files with the
        // yardstick.
        const QByteArray saveLog = saveBoth(KeywordFileWrite::Always);
        QCOMPARE(settingsLeft, TestEnvironment::readFile(settingsPath));
        QCOMPARE(valuesLeft, TestEnvironment::readFile(valuesPath));
        QCOMPARE(leaveLog, saveLog);
    }

    // What the lines before a late change are is taken from the file as it is, not made again:
    // shown by a change behind the program's back in the first line that keeps the file's size
    // and time, which such a leave keeps.
    void linesBeforeALateChangeAreTakenFromTheFile()
    {
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        storeCanonicalFiles();
        TestEnvironment::ageFile(settingsPath);
        auto col = load(u"Espotting"_qs);
        const QByteArray stored = TestEnvironment::readFile(settingsPath);
        QByteArray changed = stored;
        const qsizetype at = changed.indexOf("#|#");
        QVERIFY(at > 0);
        // One letter is exchanged for another, so the size stays the same, and ageFile below gives
        // the file its former time back. By size and time it looks like the file that was loaded.
        changed[at - 1] = changed[at - 1] == 'x' ? 'y' : 'x'; // the first keyword's last letter
        TestEnvironment::writeFile(settingsPath, changed);
        TestEnvironment::ageFile(settingsPath);

        // A change in the last line leaves the lines before it to be taken over. Had they been
        // made from the records, the first would have its old letter back.
        col->Keywords().at(col->Count())->setMaxBid(u"3.00"_qs);
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), KeywordFileWrite::WhenChanged);
        const QByteArray left = TestEnvironment::readFile(settingsPath);
        // The search starts three bytes before the end, in front of the last CR LF, and so finds
        // the end of the line before the last. Compared is the part in front of the changed line.
        QCOMPARE(left.left(changed.lastIndexOf("\r\n", changed.size() - 3)),
                 changed.left(changed.lastIndexOf("\r\n", changed.size() - 3)));
        QVERIFY(left.contains("#|#3.00#|#"));
    }

    // What the lines after an early change are is taken from the file as it is, not made again:
    // shown by a change behind the program's back in the last line that keeps the file's size and
    // time, which such a leave keeps.
    void linesAfterAnEarlyChangeAreTakenFromTheFile()
    {
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        storeCanonicalFiles();
        TestEnvironment::ageFile(settingsPath);
        auto col = load(u"Espotting"_qs);
        const QByteArray stored = TestEnvironment::readFile(settingsPath);
        QByteArray changed = stored;
        // Finds the start of the last line as the end of the one before it, then the first
        // separator after that, which follows the last keyword's text.
        const qsizetype at = changed.indexOf("#|#", changed.lastIndexOf("\r\n", changed.size() - 3));
        QVERIFY(at > 0);
        changed[at - 1] = changed[at - 1] == 'x' ? 'y' : 'x'; // the last keyword's last letter
        TestEnvironment::writeFile(settingsPath, changed);
        TestEnvironment::ageFile(settingsPath);

        // Now the first line is the one that changes, and those after it are taken over. The last
        // line therefore has to keep the exchanged letter.
        col->Keywords().at(1)->setMaxBid(u"3.00"_qs);
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), KeywordFileWrite::WhenChanged);
        const QByteArray left = TestEnvironment::readFile(settingsPath);
        // Skips the first line with its CR LF. In the file left behind that line may have another
        // length, so its end is looked for separately below.
        const qsizetype firstLine = changed.indexOf("\r\n") + 2;
        QCOMPARE(left.mid(left.indexOf("\r\n") + 2), changed.mid(firstLine));
        QVERIFY(left.left(left.indexOf("\r\n")).contains("#|#3.00#|#"));
    }

    // A leave with nothing changed since a load that read every byte as a save writes it trusts
    // what it read: it reads the file no more. Shown by a change made behind the program's back
    // that keeps the file's size and time, which such a leave does not see; one that changes the
    // size is seen, and the file is written.
    void unchangedLeaveAfterAnExactLoadDoesNotReadTheFile_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("seen");
        // Both texts have 11 characters, so the size stays the same. The one in the next row has
        // 10, which gives the change away.
        QTest::newRow("same size and time") << QByteArray("10:15:00 AM") << QByteArray("11:16:00 PM") << false;
        QTest::newRow("another size") << QByteArray("10:15:00 AM") << QByteArray("1:16:00 PM") << true;
    }

    void unchangedLeaveAfterAnExactLoadDoesNotReadTheFile()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, seen);
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        const QByteArray values = fixtureBytes(u"Keywords_canonical.dat"_qs);
        storeCanonicalFiles();
        const QDateTime old = TestEnvironment::ageFile(valuesPath);
        auto col = load(u"Espotting"_qs);

        const QByteArray changed = QByteArray(values).replace(from, to);
        QVERIFY(changed != values);
        TestEnvironment::writeFile(valuesPath, changed);
        // Restores the time that the write has just moved. In the second row the size is then the
        // one thing that differs.
        TestEnvironment::ageFile(valuesPath);
        col->SaveKeywords(KeywordFileWrite::WhenChanged);
        // An unseen change stays in the file. A seen one is overwritten from the records, which
        // brings back the bytes that were loaded.
        QCOMPARE(TestEnvironment::readFile(valuesPath), seen ? values : changed);
        QCOMPARE(QFileInfo(valuesPath).lastModified() != old, seen);
    }

    // A load that had to mend or leave out something (the file is not what a save would write)
    // leaves its file to be written on leaving, even with nothing changed since.
    void leavingRewritesAFileNotReadAsItStands_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("stored");
        const QByteArray settings = fixtureBytes(u"KeywordsSetting_canonical.dat"_qs);
        const QByteArray values = fixtureBytes(u"Keywords_canonical.dat"_qs);
        const QString s = u"KeywordsSetting.dat"_qs;
        const QString v = u"Keywords.dat"_qs;
        QTest::newRow("settings: LF line ends") << s << QByteArray(settings).replace("\r\n", "\n");
        // Takes away the CR LF at the end of the file. The line is still read, but a save would
        // write the line end.
        QTest::newRow("settings: the last line without CR LF") << s << settings.chopped(2);
        QTest::newRow("settings: an empty line")
            << s << QByteArray(settings).insert(settings.indexOf("\r\n") + 2, "\r\n");
        // The same texts in another encoding. All of them fit Windows-1252, so a save goes back to
        // that.
        QTest::newRow("settings: UTF-8") << s << "\xEF\xBB\xBF" + QString::fromLatin1(settings).toUtf8();
        // The empty field is read as 0, so a save writes a 0 where the file has nothing.
        QTest::newRow("settings: an empty update status")
            << s << QByteArray(settings).replace("#|#Success#|#", "#|##|#");
        // 1 also means that the keyword is shown, but a save writes -1 for it.
        QTest::newRow("settings: optimise as 1") << s << QByteArray(settings).replace("#|#-1#|#1#|#", "#|#1#|#1#|#");
        // The keyword takes the account's URL, which is then written where the field was empty.
        QTest::newRow("settings: no URL") << s << QByteArray(settings).replace("http://shop.example#|#", "#|#");
        // The second line is skipped because its keyword is already held, so the save writes a
        // line less than the file has.
        QTest::newRow("settings: a keyword twice") << s << settings + settings.left(settings.indexOf("\r\n") + 2);
        const QByteArray firstLine = settings.left(settings.indexOf("\r\n") + 2);
        // The inserted line begins with a separator: it has all its other fields but an empty
        // text.
        QTest::newRow("settings: a line without a keyword")
            << s << QByteArray(settings).insert(firstLine.size(), firstLine.mid(firstLine.indexOf("#|#")));
        // Cuts off the last field, which older lines lack. The save writes the full 20.
        QTest::newRow("settings: 19 fields") << s << QByteArray(settings).replace("#|#3-5\r\n", "\r\n");
        QTest::newRow("settings: a limit with a currency sign")
            << s << QByteArray(settings).replace("#|#0.50#|#0.05#|#", "#|#$0.50#|#0.05#|#");
        // The row finds no keyword and is dropped, while the values file written has one row for
        // each keyword held.
        QTest::newRow("values: a row of a keyword not held")
            << v << values + "green shoes#|##|##|##|##|##|##|##|##|##|##|##|#\r\n";
        // One keyword is left without stored values, and the save adds the row it lacks.
        QTest::newRow("values: a keyword without a row") << v << values.left(values.lastIndexOf("blue shoes"));
        // Puts the rows after the first in front of it. A save follows the order of the keywords,
        // which comes from the settings file. The search stops at caf because the next letter is
        // one byte here, not two.
        QTest::newRow("values: another order")
            << v << values.mid(values.indexOf("caf")) + values.left(values.indexOf("caf"));
        // The row is found in spite of the capitals, but the save writes the text as the keyword
        // has it.
        QTest::newRow("values: a keyword in other letters")
            << v << QByteArray(values).replace("red shoes", "Red Shoes");
        QTest::newRow("values: 12 fields") << v << QByteArray(values).replace("#|#W-2\r\n", "\r\n");
        QTest::newRow("values: a bid with a currency sign")
            << v << QByteArray(values).replace("#|#1.00#|#", "#|#$1.00#|#");
    }

    void leavingRewritesAFileNotReadAsItStands()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, stored);
        storeCanonicalFiles();
        const QString path = accountPath(u"Espotting"_qs, file);
        TestEnvironment::writeFile(path, stored);
        auto col = load(u"Espotting"_qs);

        col->SaveKeywords(KeywordFileWrite::WhenChanged);
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), KeywordFileWrite::WhenChanged);
        const QByteArray left = TestEnvironment::readFile(path);
        // Shows that the file was written although no record was changed after the load. The mere
        // loading had to note that the bytes are not those of a save.
        QVERIFY(left != stored);
        col->SaveKeywords();
        col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString());
        QCOMPARE(left, TestEnvironment::readFile(path));
    }

    // A file that lacks lines, holds more, or is missing is written whole on leaving.
    void leavingRewritesAFileThatDiffersInLength_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray values = fixtureBytes(u"Keywords_canonical.dat"_qs);
        QTest::newRow("a line more") << values + "green shoes#|##|##|##|##|##|##|##|##|##|##|##|#\r\n";
        QTest::newRow("the last line missing") << values.left(values.lastIndexOf("\r\n", values.size() - 3) + 2);
        QTest::newRow("empty") << QByteArray();
        // A dash stands for the missing file, because empty bytes already stand for an empty one.
        QTest::newRow("missing") << QByteArray("-");
    }

    void leavingRewritesAFileThatDiffersInLength()
    {
        QFETCH(QByteArray, stored);
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        storeCanonicalFiles();
        // Loaded while the file was still complete. The records are unchanged, so the save has to
        // find out from the file itself that it no longer holds them.
        auto col = load(u"Espotting"_qs);
        if (stored == "-")
            QVERIFY(QFile::remove(valuesPath));
        else
            TestEnvironment::writeFile(valuesPath, stored);
        col->SaveKeywords(KeywordFileWrite::WhenChanged);
        QCOMPARE(TestEnvironment::readFile(valuesPath), fixtureBytes(u"Keywords_canonical.dat"_qs));
    }

    void failedSavesLeaveThePreviousFiles()
    {
        const QByteArray settings = fixtureBytes(u"KeywordsSetting_canonical.dat"_qs);
        const QByteArray values = fixtureBytes(u"Keywords_canonical.dat"_qs);
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs), settings);
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs), values);
        auto col = load(u"Espotting"_qs);
        // 200 further keywords make each file larger than the 4096 bytes allowed below, so both
        // writes break off.
        for (int i = 0; i < 200; ++i)
            col->Add(u"keyword "_qs + QString::number(i), u"keyword "_qs + QString::number(i));
        statusTexts().clear();
        {
            const FileSizeLimit limit(4096);
            // Where the system sets no such limit, both saves would succeed and the checks below
            // would fail for no good reason.
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
            col->SaveKeywords();
        }
        // The earlier files are still there byte for byte, so the new contents did not go straight
        // into them.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)), settings);
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"Keywords.dat"_qs)), values);
        const QByteArray log = env->errorLog();
        QVERIFY2(log.contains("\r\nclsKeywords_SaveKeywordsSetting: only part of the file could be written\r\n"),
                 log.constData());
        QVERIFY2(log.contains("\r\nclsKeywords_SaveKeywords: only part of the file could be written\r\n"),
                 log.constData());
        QVERIFY(!log.contains("finished"));
        // Both texts belong to the settings save. The save of the values shows none and reports
        // its failure in the log alone.
        QCOMPARE(statusTexts(), (QStringList{"Please wait while saving keyword settings ...",
                                             "Error occur while saving keyword settings"}));
        // Just the two files remain in the folder: what had been written when the limit was
        // reached is gone as well.
        QCOMPARE(QDir(accountPath(u"Espotting"_qs, QString())).entryList(QDir::Files),
                 (QStringList{"Keywords.dat", "KeywordsSetting.dat"}));
    }

    // Either file's save in steps, with events between its slices and the file forced to disk on a
    // thread, writes what the save at once writes: the same bytes (all of them in UTF-8 when a
    // keyword near the end needs it), the same fields filled and lines cleaned, the same status
    // texts and log; a save that fails keeps the file there and says so. With WhenChanged, both
    // leave a file that already holds what they would write as it is, and write any other.
    void theSavesInSteps_data()
    {
        QTest::addColumn<bool>("values"); // Keywords.dat, else KeywordsSetting.dat
        QTest::addColumn<QString>("odd"); // what the keyword near the end is
        QTest::addColumn<bool>("fails");
        QTest::addColumn<KeywordFileWrite>("when");
        QTest::addColumn<bool>("alreadySaved"); // the file holds what the save writes, else an older file
        constexpr KeywordFileWrite always = KeywordFileWrite::Always;
        constexpr KeywordFileWrite whenChanged = KeywordFileWrite::WhenChanged;
        // Runs the same seven cases for either file, which makes 14 rows.
        for (const bool values : {false, true}) {
            const QString file = values ? u"values: "_qs : u"settings: "_qs;
            QTest::newRow(qPrintable(file + u"plain"_qs)) << values << u"keyword 590"_qs << false << always << false;
            QTest::newRow(qPrintable(file + u"a keyword only UTF-8 holds"_qs))
                << values << u"\u03A9 shoes"_qs << false << always << false;
            QTest::newRow(qPrintable(file + u"a field that splits the line"_qs))
                << values << u"boots#|#red"_qs << false << always << false;
            QTest::newRow(qPrintable(file + u"the file cannot be written"_qs))
                << values << u"keyword 590"_qs << true << always << false;
            QTest::newRow(qPrintable(file + u"when changed: an older file"_qs))
                << values << u"keyword 590"_qs << false << whenChanged << false;
            QTest::newRow(qPrintable(file + u"when changed: the file holds what is saved"_qs))
                << values << u"keyword 590"_qs << false << whenChanged << true;
            QTest::newRow(qPrintable(file + u"when changed: UTF-8 the file holds"_qs))
                << values << u"\u03A9 shoes"_qs << false << whenChanged << true;
        }
    }

    void theSavesInSteps()
    {
        QFETCH(bool, values);
        QFETCH(QString, odd);
        QFETCH(bool, fails);
        QFETCH(KeywordFileWrite, when);
        QFETCH(bool, alreadySaved);
        // The limit is set up for a moment to ask whether it works here, and ends with the
        // statement.
        if (fails && !FileSizeLimit(4096).active())
            QSKIP("no file-size limit on this system");
        const auto make = [&] { return sixHundredKeywords(odd); };
        const QString path = accountPath(u"Espotting"_qs, values ? u"Keywords.dat"_qs : u"KeywordsSetting.dat"_qs);
        QByteArray previous = fixtureBytes(values ? u"Keywords_canonical.dat"_qs : u"KeywordsSetting_canonical.dat"_qs);
        if (alreadySaved) {
            // A collection of its own, as saving fills empty fields in the records. The
            // collections compared later have to start without them.
            const std::unique_ptr<clsKeywords> col = make();
            QVERIFY(values ? col->SaveKeywords() : col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs));
            previous = TestEnvironment::readFile(path);
        }
        struct Outcome
        {
            bool saved = false;
            QByteArray file;
            bool touched = false; // the file's time moved
            QByteArray log;
            QStringList status;
            QList<QStringList> settings;
        };
        // Puts the same older file in place, sets it back in time and makes new keywords for each
        // of the two ways, so neither starts from what the other has left.
        const auto save = [&](const std::function<bool(clsKeywords&)>& how) {
            TestEnvironment::writeFile(path, previous);
            const QDateTime old = TestEnvironment::ageFile(path);
            const std::unique_ptr<clsKeywords> col = make();
            Outcome outcome;
            std::tie(outcome.log, outcome.status) = traced(fails, [&] { outcome.saved = how(*col); });
            outcome.file = TestEnvironment::readFile(path);
            outcome.touched = QFileInfo(path).lastModified() != old;
            outcome.settings = allSettingsOf(*col);
            return outcome;
        };

        const Outcome atOnce = save([&](clsKeywords& col) {
            return values ? col.SaveKeywords(when)
                          : col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs, when);
        });
        // Slices of 50 lines, so that the 600 keywords are spread over many turns of the event
        // loop.
        SteppedWork::setSlicing(0, 50);
        int slices = 0;
        const Outcome inSteps = save([&](clsKeywords& col) {
            SteppedWork work;
            QSignalSpy progress(&work, &SteppedWork::progress);
            // Stays empty until the save reports its end, so a save that has not finished is told
            // apart from one that failed.
            std::optional<bool> result;
            const auto done = [&](bool saved) { result = saved; };
            work.start(values ? col.saveKeywordsParts(when, done)
                              : col.saveKeywordsSettingParts(0.5f, 0.05f, defaultURL, when, done));
            // The wait runs the event loop, which the slices need to go on. If it times out, the
            // value returned is the opposite of the success expected below, so the comparison
            // fails.
            if (!QTest::qWaitFor([&] { return result.has_value(); }))
                return fails; // not done: it differs from the save at once
            slices = int(progress.size());
            return *result;
        });
        // The slicing holds for the whole process, so it is reset before the first check that
        // could leave the test early.
        SteppedWork::resetSlicing();

        QVERIFY(slices > 12); // both passes over 600 lines in slices of 50
        QCOMPARE(inSteps.saved, !fails);
        QCOMPARE(atOnce.saved, !fails);
        QCOMPARE(inSteps.file, atOnce.file);
        QCOMPARE(inSteps.touched, atOnce.touched);
        // The file's time moves if the save succeeds and has something new to write. A failed save
        // and one that finds its own bytes leave it alone.
        QCOMPARE(inSteps.touched, !fails && !alreadySaved);
        if (alreadySaved)
            QCOMPARE(inSteps.file, previous);
        QCOMPARE(inSteps.log, atOnce.log);
        QCOMPARE(inSteps.status, atOnce.status);
        QCOMPARE(inSteps.settings, atOnce.settings);
        const QByteArray label = values ? "clsKeywords_SaveKeywords: " : "clsKeywords_SaveKeywordsSetting: ";
        if (fails) {
            QCOMPARE(inSteps.file, previous);
            QVERIFY(inSteps.log.contains(QByteArray(label + "only part of the file could be written")));
        } else {
            // The mark is expected exactly when the odd keyword begins with the letter that
            // Windows-1252 lacks.
            QCOMPARE(inSteps.file.startsWith("\xEF\xBB\xBF"), odd.startsWith(u'\u03A9'));
            const QByteArray field = values ? "#|#0.40#|#" : "#|#1.00#|#";
            // \xCE\xA9 are the two UTF-8 bytes of that letter. In the other rows a plain field
            // from the middle of the lines is looked for.
            QVERIFY(inSteps.file.contains(odd.startsWith(u'\u03A9') ? "\xCE\xA9 shoes#|#" : field));
            QVERIFY(!inSteps.log.contains("held a line break"));
            // 507 is one of the keywords left without limits: its settings line must show the
            // account's 0.5 and 0.05.
            QVERIFY(inSteps.file.contains(values ? "keyword 507#|#" : "keyword 507#|#0.5#|#0.05#|#True#|#"));
            QCOMPARE(inSteps.log.contains(values ? "SaveKeywords finished: 601" : "SaveKeywordsSetting finished: 601"),
                     true);
        }
    }

    // Both files saved together, the values file forced to disk while the settings' lines are made,
    // give what SaveKeywords and then SaveKeywordsSetting give: the same bytes, results, status
    // texts, fields filled and log lines in the same order.
    void bothFilesSavedTogether_data()
    {
        QTest::addColumn<bool>("values");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QString>("odd"); // what the keyword near the end is
        QTest::addColumn<bool>("fails");
        QTest::addColumn<KeywordFileWrite>("when");
        QTest::addColumn<bool>("alreadySaved"); // the files hold what the save writes, else older files
        constexpr KeywordFileWrite always = KeywordFileWrite::Always;
        constexpr KeywordFileWrite whenChanged = KeywordFileWrite::WhenChanged;
        QTest::newRow("plain") << true << true << u"keyword 590"_qs << false << always << false;
        QTest::newRow("the values file alone") << true << false << u"keyword 590"_qs << false << always << false;
        QTest::newRow("the settings file alone") << false << true << u"keyword 590"_qs << false << always << false;
        QTest::newRow("a keyword only UTF-8 holds") << true << true << u"\u03A9 shoes"_qs << false << always << false;
        QTest::newRow("a field that splits the line") << true << true << u"boots#|#red"_qs << false << always << false;
        QTest::newRow("the files cannot be written") << true << true << u"keyword 590"_qs << true << always << false;
        QTest::newRow("when changed: older files")
            << true << true << u"keyword 590"_qs << false << whenChanged << false;
        QTest::newRow("when changed: the files hold what is saved")
            << true << true << u"keyword 590"_qs << false << whenChanged << true;
    }

    void bothFilesSavedTogether()
    {
        QFETCH(bool, values);
        QFETCH(bool, settings);
        QFETCH(QString, odd);
        QFETCH(bool, fails);
        QFETCH(KeywordFileWrite, when);
        QFETCH(bool, alreadySaved);
        if (fails && !FileSizeLimit(4096).active())
            QSKIP("no file-size limit on this system");
        const auto make = [&] { return sixHundredKeywords(odd); };
        const QString valuesPath = accountPath(u"Espotting"_qs, u"Keywords.dat"_qs);
        const QString settingsPath = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        QByteArray previousValues = fixtureBytes(u"Keywords_canonical.dat"_qs);
        QByteArray previousSettings = fixtureBytes(u"KeywordsSetting_canonical.dat"_qs);
        // Both files are written by the plain saves first and then serve as the older files, so
        // the saves under test meet their own bytes.
        if (alreadySaved) {
            const std::unique_ptr<clsKeywords> col = make();
            QVERIFY(col->SaveKeywords() && col->SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString()));
            previousValues = TestEnvironment::readFile(valuesPath);
            previousSettings = TestEnvironment::readFile(settingsPath);
        }
        struct Outcome
        {
            // Holds one result for either file, as one can be saved without the other.
            clsKeywords::SavedFiles saved;
            QByteArray values;
            QByteArray settings;
            QByteArray log;
            QStringList status;
            QList<QStringList> fields;
        };
        const auto save = [&](const std::function<clsKeywords::SavedFiles(clsKeywords&)>& how) {
            TestEnvironment::writeFile(valuesPath, previousValues);
            TestEnvironment::writeFile(settingsPath, previousSettings);
            const std::unique_ptr<clsKeywords> col = make();
            Outcome outcome;
            std::tie(outcome.log, outcome.status) = traced(fails, [&] { outcome.saved = how(*col); });
            outcome.values = TestEnvironment::readFile(valuesPath);
            outcome.settings = TestEnvironment::readFile(settingsPath);
            outcome.fields = allSettingsOf(*col);
            return outcome;
        };

        // Values first, then settings: this order sets the order of the log lines that the joint
        // save has to match. A file not asked for is not saved at all, so it adds nothing to the
        // log.
        const Outcome oneAfterTheOther = save([&](clsKeywords& col) {
            clsKeywords::SavedFiles saved;
            saved.values = values && col.SaveKeywords(when);
            saved.settings = settings && col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, QString(), when);
            return saved;
        });
        const Outcome together = save(
            [&](clsKeywords& col) { return col.saveKeywordFiles(values, settings, 0.5f, 0.05f, defaultURL, when); });

        QCOMPARE(together.saved.values, values && !fails);
        QCOMPARE(together.saved.settings, settings && !fails);
        QCOMPARE(oneAfterTheOther.saved.values, together.saved.values);
        QCOMPARE(oneAfterTheOther.saved.settings, together.saved.settings);
        QCOMPARE(together.values, oneAfterTheOther.values);
        QCOMPARE(together.settings, oneAfterTheOther.settings);
        // The old bytes remain in three cases: the save failed, this file was not asked for, or it
        // already held the same.
        QCOMPARE(together.values == previousValues, fails || !values || alreadySaved);
        QCOMPARE(together.settings == previousSettings, fails || !settings || alreadySaved);
        QCOMPARE(together.log, oneAfterTheOther.log);
        QCOMPARE(together.status, oneAfterTheOther.status);
        // The settings save fills empty fields in the records. The joint save must do so too, and
        // leave them empty when the values file alone is saved.
        QCOMPARE(together.fields, oneAfterTheOther.fields);
        // This text does not occur in the start line of the settings save, where Setting stands
        // before the blank, so the two checks tell the files apart.
        QCOMPARE(together.log.contains("SaveKeywords start"), values);
        QCOMPARE(together.log.contains("SaveKeywordsSetting start"), settings);
    }

    // A keyword changed between the slices of a save in steps, after its line was written, is not
    // taken as saved: the next leave writes it.
    void aKeywordChangedDuringTheSaveInStepsIsWrittenNextTime()
    {
        clsKeywords col;
        open(col, u"Espotting"_qs);
        for (int i = 0; i < 40; ++i) {
            auto k = keyword(u"keyword "_qs + QString::number(i));
            k->setCurBid(u"0.40"_qs); // every field filled: the file is marked as holding them
            col.AddKeyword(k);
        }
        // Fills the empty fields of the records beforehand, so the save in steps changes none of
        // them and the edit below is the one change.
        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        // Slices of four lines for 40 keywords leave enough gaps between them to change a keyword
        // half-way.
        SteppedWork::setSlicing(0, 4);
        SteppedWork work;
        bool saved = false;
        work.start(col.saveKeywordsSettingParts(0.5f, 0.05f, defaultURL, KeywordFileWrite::Always,
                                                [&](bool ok) { saved = ok; }));
        // One slice at a time, until the first keyword's line is written.
        for (int i = 0; i < 1000 && work.doneCount() <= 20; ++i)
            QCoreApplication::processEvents();
        // The save must still be going on here, or the change below would come after it and the
        // test would prove nothing.
        QVERIFY(work.running() && work.doneCount() <= 41);
        (*col.Keywords().Item(1))->setMaxBid(u"7.00"_qs);
        QTRY_VERIFY(!work.running());
        SteppedWork::resetSlicing();
        QVERIFY(saved);
        const QString path = accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs);
        // The file has the old limit, as the line was made before the change.
        QVERIFY(TestEnvironment::readFile(path).startsWith("keyword 0#|#0.5#|#"));
        // Were the first keyword taken as saved when the steps ended, this call would find nothing
        // to do and 7.00 would be lost.
        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs, KeywordFileWrite::WhenChanged);
        QVERIFY(TestEnvironment::readFile(path).startsWith("keyword 0#|#7.00#|#"));
    }

    // --- Backup and restore ---

    void backupCopiesTheSettingsByteForByte()
    {
        const QByteArray bytes = fixtureBytes(u"KeywordsSetting_canonical.dat"_qs);
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs), bytes);
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.bak"_qs), "older backup\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        QVERIFY(col.BackupKeywordsSetting());
        // The older backup is replaced, not kept or added to.
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.bak"_qs)), bytes);
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(statusTexts(), (QStringList{"Please wait while back up keyword settings ...", ""}));
    }

    void backupWithoutSettingsFile_data()
    {
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("keywords held: the user is told") << true << false;
        QTest::newRow("no keywords: nothing to say") << false << false;
        QTest::newRow("keywords held by a hidden run: logged, not shown") << true << true;
    }

    void backupWithoutSettingsFile()
    {
        QFETCH(bool, keywords);
        QFETCH(bool, hidden);
        clsKeywords col;
        open(col, u"Espotting"_qs);
        if (hidden)
            col.setContext(RunContext::hidden(status));
        if (keywords)
            col.Add(u"shoes"_qs, u"shoes"_qs);
        // Returns true even when there is no file to copy; the caller learns of it from the
        // message box or the log, if at all.
        QVERIFY(col.BackupKeywordsSetting());
        // A box appears if keywords are held and the run is the user's. The hidden run sends the
        // same message to the log instead, which the next check covers.
        QCOMPARE(env->messages.boxes.size(), keywords && !hidden ? 1 : 0);
        QCOMPARE(env->errorLog().contains("Keyword setting file is missing."), keywords && hidden);
        QCOMPARE(statusTexts(), (QStringList{"Please wait while back up keyword settings ...", ""}));
        if (keywords && !hidden) {
            QCOMPARE(env->messages.boxes[0].prompt, u"Keyword setting file is missing."_qs);
            QCOMPARE(env->messages.boxes[0].title, u"Back Up Keyword Settings"_qs);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbCritical));
        }
        // No file was there to copy, and no empty backup is made in its place.
        QVERIFY(!QFileInfo::exists(accountPath(u"Espotting"_qs, u"KeywordsSetting.bak"_qs)));
    }

    void restoreCopiesTheBackupBack()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs), "new\r\n");
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.bak"_qs), "backed up\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        col.Add(u"shoes"_qs, u"shoes"_qs);
        QVERIFY(col.RestoreKeywordsSetting());
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)),
                 QByteArray("backed up\r\n"));
        // Restoring copies the file and does not touch the collection, so a load has to follow
        // before the keywords show the restored settings.
        QCOMPARE(textsOf(col), QStringList{"shoes"});
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void restoreWithoutBackupFails()
    {
        TestEnvironment::writeFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs), "kept\r\n");
        clsKeywords col;
        open(col, u"Espotting"_qs);
        // Unlike a backup with no source, this counts as a failure, and the user is told even with
        // no keywords held. The settings file stays.
        QVERIFY(!col.RestoreKeywordsSetting());
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"Keyword setting back up file is missing. You need to reset your keyword settings again."_qs);
        QCOMPARE(env->messages.boxes[0].title, u"Restore keyword settings"_qs);
        QCOMPARE(TestEnvironment::readFile(accountPath(u"Espotting"_qs, u"KeywordsSetting.dat"_qs)),
                 QByteArray("kept\r\n"));
    }

    void unusableAccountNameTouchesNoFile()
    {
        // A file in the engine's own folder, one level above the accounts, stands in for what must
        // not be read or changed.
        TestEnvironment::writeFile(env->programPath(u"Accounts/Espotting/KeywordsSetting.dat"_qs), "outside\r\n");
        clsKeywords col;
        col.setEngine(u"Espotting"_qs);
        col.setAccountName(u".."_qs);
        col.LoadKeywordsetting(0.5f, 0.05f, defaultURL);
        QCOMPARE(col.Count(), 0);
        // Needed for the save below: with an empty collection it would leave the settings alone
        // whatever the account's name.
        col.Add(u"shoes"_qs, u"shoes"_qs);
        col.SaveKeywordsSetting(0.5f, 0.05f, defaultURL, u"Unknow"_qs);
        col.SaveKeywords();
        QVERIFY(!col.BackupKeywordsSetting());
        QVERIFY(!col.RestoreKeywordsSetting());
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Accounts/Espotting/KeywordsSetting.dat"_qs)),
                 QByteArray("outside\r\n"));
        // Lists folders as well as files, so a folder made for the refused name would show up too.
        QCOMPARE(QDir(env->programPath(u"Accounts/Espotting"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"KeywordsSetting.dat"});
        const QByteArray log = env->errorLog();
        const QByteArray problem = "The account name \"..\" cannot name a folder: ";
        // All five operations refuse the name, and each logs the same problem under its own label.
        for (const char* label :
             {"clsKeywords_loadKeywordsetting error : ", "clsKeywords_SaveKeywordsSetting: ",
              "clsKeywords_SaveKeywords: ", "BackupKeywordsSetting_Error: ", "RestoreKeywordsSetting_Error: "})
            QVERIFY2(log.contains(QByteArray(QByteArray(label) + problem)), label);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordFiles)
#include "tst_KeywordFiles.moc"
