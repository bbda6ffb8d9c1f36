/*
 * Tests how clsEngine loads engine records and builds lookup requests from them. A typical test
 * writes the engine data and the enabled flags first, then calls loadEngineData, which reads both,
 * and finally asks the engine for names, indexes, request texts or addresses. Results are compared
 * together with the error log and the recorded message boxes, so a silent result and a logged
 * failure count as different outcomes. Names lead to indexes starting at 1, and those indexes
 * select the record for the accessors.
 */
#include "EngineDataFixture.h"
#include "Globals.h"
#include "MessageSink.h"
#include "RegistryAPI.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsEngine.h"

#include <QDomDocument>
#include <QFile>
#include <QUrl>

using namespace EngineDataFixture;
using namespace RegistryAPI;

namespace {

// A keyword in its three encoded forms: in a query with blanks as "%20", with blanks as "+", and
// XML-escaped inside a query.
struct Keyword
{
    QString text;
    QString query;
    QString plus;
    // The text is XML-escaped first and percent-encoded afterwards, so "&" becomes "&amp;" and
    // then "%26amp%3B". The receiver has to undo the two steps in reverse order.
    QString xml;
};

const Keyword plain{u"red shoes"_qs, u"red%20shoes"_qs, u"red+shoes"_qs, u"red%20shoes"_qs};
// Holds the characters that would break a request if left raw: "&" separates form fields, the
// angle brackets and both kinds of quotes end XML text or attributes, "+" reads as a blank in form
// data, and "%" starts an escape. A real plus sign must therefore be "%2B" even in the form that
// writes blanks as "+".
const Keyword hostile{
    u"a&b <c> \"d\" 'e' +f 100%"_qs, u"a%26b%20%3Cc%3E%20%22d%22%20%27e%27%20%2Bf%20100%25"_qs,
    u"a%26b+%3Cc%3E+%22d%22+%27e%27+%2Bf+100%25"_qs,
    u"a%26amp%3Bb%20%26lt%3Bc%26gt%3B%20%26quot%3Bd%26quot%3B%20%26apos%3Be%26apos%3B%20%2Bf%20100%25"_qs};
// Each character is percent-encoded as its UTF-8 bytes, so the first one gives three escapes,
// "%E6%9D%B1". Nothing here needs XML escaping, which is why the query and XML forms are equal.
const Keyword nonLatin{u"東京 ホテル"_qs, u"%E6%9D%B1%E4%BA%AC%20%E3%83%9B%E3%83%86%E3%83%AB"_qs,
                       u"%E6%9D%B1%E4%BA%AC+%E3%83%9B%E3%83%86%E3%83%AB"_qs,
                       u"%E6%9D%B1%E4%BA%AC%20%E3%83%9B%E3%83%86%E3%83%AB"_qs};

// One engine of every request branch, with the partner values the requests need.
const QByteArray requestEngines = "[Engines]\r\n"
                                  "1=Overture\r\n"
                                  "2=Overture(UK)\r\n"
                                  "3=overture(UK)\r\n"
                                  "4=Kanoodle.com\r\n"
                                  "5=Espotting(FR)\r\n"
                                  "6=Epilot\r\n"
                                  "7=SearchFeed\r\n"
                                  "8=BrainFox\r\n"
                                  "9=FindWhat\r\n"
                                  "10=Sprinks.com\r\n"
                                  "[Overture]\r\n"
                                  "ToolKey=B1E05A3C97D2F418\r\n"
                                  "[Overture(UK)]\r\n"
                                  "ToolKey=B1E05A3C97D2F418\r\n"
                                  "PostString=q=[KEYWORD]\r\n"
                                  "[Kanoodle.com]\r\n"
                                  "ToolId=tkwn385174\r\n"
                                  "[Espotting(FR)]\r\n"
                                  "PartnerId=7294\r\n"
                                  "[Epilot]\r\n"
                                  "PartnerId=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F\r\n"
                                  "[FindWhat]\r\n"
                                  "PostString=q=[KEYWORD]&lang=en us\r\n"
                                  "[Sprinks.com]\r\n"
                                  "PostString=q=[keyword]&x=1 2\r\n";

// An absent collection and an empty one both give an empty list. A test that must tell them apart
// checks the optional itself.
QStringList names(const std::optional<KeyedCollection<QString>>& col)
{
    return col ? col->items() : QStringList();
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in "_data" supplies the rows for
// the slot of the same name without that ending, and the test then runs once for each row.
class tst_clsEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // Usable only between init and cleanup, because env is null outside them.
    QString errorLog() const { return QString::fromLatin1(env->errorLog()); }

private slots:
    // Runs before each test and each data row. Tests that expect an empty log or exactly one
    // message box rely on starting with a new environment.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Destroys the old environment before the next init builds one. Assignment alone would
    // construct the new environment while the old one still existed.
    void cleanup() { env.reset(); }

    // --- Loading ---

    void loadPlacesTheEnabledEngines_data()
    {
        QTest::addColumn<QByteArray>("engines");
        // Each flag is written as "name=value". An engine that is not mentioned has no flag set by
        // the test.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("logged");
        // Key 2 is empty, so reading stops there and Lycos under key 3 is not reached.
        QTest::newRow("a gap ends the list") << QByteArray("[Engines]\r\n1=Google\r\n2=\r\n3=Lycos\r\n")
                                             << QStringList() << QStringList{u"Google"_qs} << QString();
        QTest::newRow("a disabled engine gets no record")
            << QByteArray("[Engines]\r\n1=Google\r\n2=Lycos\r\n") << QStringList{u"Lycos=0"_qs}
            << QStringList{u"Google"_qs} << QString();
        // Google's flag is present but empty and Lycos has none. Both engines must be loaded.
        QTest::newRow("a missing or empty flag counts as enabled")
            << QByteArray("[Engines]\r\n1=Google\r\n2=Lycos\r\n") << QStringList{u"Google="_qs}
            << QStringList{u"Google"_qs, u"Lycos"_qs} << QString();
        QTest::newRow("True and numbers are truth values")
            << QByteArray("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Epilot\r\n")
            << QStringList{u"Google=True"_qs, u"Lycos=False"_qs, u"Epilot=-1"_qs}
            << QStringList{u"Google"_qs, u"Epilot"_qs} << QString();
        QTest::newRow("blanks around a listed name are dropped")
            << QByteArray("[Engines]\r\n1=\"  Google  \"\r\n") << QStringList() << QStringList{u"Google"_qs}
            << QString();
        QTest::newRow("a name listed twice gives two records")
            << QByteArray("[Engines]\r\n1=Google\r\n2=Google\r\n") << QStringList()
            << QStringList{u"Google"_qs, u"Google"_qs} << QString();
        // A refused name does not end the list as an empty one does: keys 1 and 2 are passed over
        // and Lycos under key 3 still gets its record.
        QTest::newRow("an unsafe name is skipped and logged")
            << QByteArray("[Engines]\r\n1=..\\Windows\r\n2=a/b\r\n3=Lycos\r\n") << QStringList()
            << QStringList{u"Lycos"_qs} << u"clsEngine_loadEngineData: the engine listed under key 1"_qs;
        // Having nothing to place is a success: the load returns true, with no records, no message
        // box and no log entry.
        QTest::newRow("no enabled engine")
            << QByteArray("[Engines]\r\n1=Google\r\n") << QStringList{u"Google=0"_qs} << QStringList() << QString();
    }

    void loadPlacesTheEnabledEngines()
    {
        QFETCH(QByteArray, engines);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, expected);
        QFETCH(QString, logged);
        writeEngineData(engines);
        // Splits at the first "=": "Google=" gives the name Google and an empty value, and
        // "Epilot=-1" gives the value "-1".
        for (const QString& f : flags)
            setFlag(f.section(u'=', 0, 0), f.section(u'=', 1));
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(names(engine.GetEngineNameCol()), expected);
        QCOMPARE(engine.recordCount(), int(expected.size()));
        QVERIFY(env->messages.boxes.isEmpty());
        // An empty expectation is a strict one: the log must then hold nothing at all.
        if (logged.isEmpty())
            QCOMPARE(errorLog(), QString());
        else
            QVERIFY2(errorLog().contains(logged), qPrintable(errorLog()));
    }

    // An index of 0 means not found. Of two records with the same name the first wins, so Google
    // is 1 although key 3 lists it again. A prefix such as "Lyc" does not match.
    void engineIndexIsExactAndCaseCounts()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Google\r\n4=Epilot\r\n"
                        "[Google]\r\nEngineURL=first\r\n");
        setFlag(u"Epilot"_qs, u"0"_qs);
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.GetEngineIndex(u"Google"_qs), 1);
        QCOMPARE(engine.GetEngineIndex(u"Lycos"_qs), 2);
        QCOMPARE(engine.GetEngineIndex(u"google"_qs), 0);
        QCOMPARE(engine.GetEngineIndex(u"Epilot"_qs), 0); // disabled
        QCOMPARE(engine.GetEngineIndex(u"Lyc"_qs), 0);
    }

    // The listed name Ah-ha is replaced by Enhance in the record, but the fields are still read
    // from the section [Ah-ha]. The [Enhance] section is a decoy: its address would show up if the
    // new name were used for reading.
    void ahHaBecomesEnhanceWithTheKeysOfAhHa()
    {
        writeEngineData("[Engines]\r\n1=Ah-ha\r\n"
                        "[Ah-ha]\r\nEngineURL=http://ahha/\r\nbeginTitle=<b>\r\n"
                        "[Enhance]\r\nEngineURL=http://wrong/\r\n");
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(names(engine.GetEngineNameCol()), QStringList{u"Enhance"_qs});
        const int i = engine.GetEngineIndex(u"Enhance"_qs);
        QCOMPARE(i, 1);
        QCOMPARE(engine.GetEngineURL(i), u"http://ahha/"_qs);
        QCOMPARE(engine.GetBeginTitle(i), u"<b>"_qs);

        setFlag(u"Enhance"_qs, u"0"_qs); // the flag goes by the program's name
        // Loading again on the same object replaces the earlier record, so switching the flag off
        // brings the count from 1 to 0.
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.recordCount(), 0);
    }

    void recordFieldsComeFromTheirKeys()
    {
        QByteArray section = "[Engines]\r\n1=Lycos\r\n[Lycos]\r\n";
        // This list runs parallel to the getters below: entry k here must be the key behind getter
        // k. Add or move entries in both lists together.
        const QStringList keys = {
            u"EngineURL"_qs,       u"LoginURL"_qs,         u"ResultStartString"_qs, u"ResultStartString2"_qs,
            u"ResultEndString"_qs, u"ResultEndString2"_qs, u"Sectionstart"_qs,      u"SectionEnd"_qs,
            u"Sectionstart2"_qs,   u"SectionEnd2"_qs,      u"beginTitle"_qs,        u"endTitle"_qs,
            u"beginTitle2"_qs,     u"endTitle2"_qs,        u"beginURL"_qs,          u"endURL"_qs,
            u"beginURL2"_qs,       u"endURL2"_qs,          u"beginPrice"_qs,        u"endPrice"_qs,
            u"SubmitMethod"_qs};
        // Each value is its own key name in angle brackets, so a field filled from the wrong key
        // is noticed. The blanks around it must be trimmed: "EngineURL=  <EngineURL>  " has to
        // read back as "<EngineURL>".
        for (const QString& k : keys)
            section += k.toLatin1() + "=  <" + k.toLatin1() + ">  \r\n";
        writeEngineData(section);
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        using Getter = QString (clsEngine::*)(int) const;
        const QList<Getter> getters = {&clsEngine::GetEngineURL,         &clsEngine::GetLoginURL,
                                       &clsEngine::GetResultStartString, &clsEngine::GetResultStartString2,
                                       &clsEngine::GetResultEndString,   &clsEngine::GetResultEndString2,
                                       &clsEngine::GetSectionStart,      &clsEngine::GetSectionEnd,
                                       &clsEngine::GetSectionStart2,     &clsEngine::GetSectionEnd2,
                                       &clsEngine::GetBeginTitle,        &clsEngine::GetEndTitle,
                                       &clsEngine::GetBeginTitle2,       &clsEngine::GetEndTitle2,
                                       &clsEngine::GetBeginURL,          &clsEngine::GetEndURL,
                                       &clsEngine::GetBeginURL2,         &clsEngine::GetEndURL2,
                                       &clsEngine::GetBeginPrice,        &clsEngine::GetEndPrice,
                                       &clsEngine::GetSubmitMethod};
        // The loop is bounded by the keys only. A shorter getter list would be indexed past its
        // end, and extra getters would go untested.
        for (qsizetype k = 0; k < keys.size(); ++k)
            QCOMPARE((engine.*getters[k])(1), u"<"_qs + keys[k] + u">"_qs);
        // a missing key is not a failure: the field is empty
        QCOMPARE(engine.GetPostString(1, u"x"_qs, 0, LookupLogin{}), QString());
        QCOMPARE(errorLog(), QString());
    }

    // Of the 600 characters written, the first 559 come back. The cut does not make the load fail.
    void aValueLongerThanTheReaderTakesIsCut()
    {
        writeEngineData("[Engines]\r\n1=Lycos\r\n[Lycos]\r\nEngineURL=" + QByteArray(600, 'u') + "\r\n");
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.GetEngineURL(1), QString(559, u'u'));
    }

    // The load stops at Lycos, the second engine, so Epilot is not placed either although nothing
    // is wrong with its own entry.
    void aFlagThatIsNoTruthValueEndsTheLoad()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Epilot\r\n[Lycos]\r\nEngineURL=L\r\n");
        setFlag(u"Lycos"_qs, u"maybe"_qs);
        clsEngine engine;
        QVERIFY(!engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(env->messages.boxes.size(), 1);
        // The user sees the same text as for a missing file. Only the log names the flag that
        // caused the failure.
        QCOMPARE(env->messages.boxes[0].prompt, missingFileText);
        QCOMPARE(env->messages.boxes[0].title, u"Error"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, vbOKOnly + vbInformation);
        // the records placed before the failure stay, and no half-filled record follows them
        QCOMPARE(names(engine.GetEngineNameCol()), QStringList{u"Google"_qs});
        // Lycos has a section with an address, so a record begun before its flag was checked would
        // be found here with index 2.
        QCOMPARE(engine.GetEngineIndex(u"Lycos"_qs), 0);
        QVERIFY(errorLog().contains(u"clsEngine_loadEngineData error: the enabled flag of Lycos"_qs));
    }

    // A load that cannot read its file returns false and leaves the records of the previous load
    // in place, unlike a successful load that finds nothing enabled.
    void aMissingFileKeepsTheRecords()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n");
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        // The removal is verified as well, because a file left behind would let the second load
        // succeed.
        QVERIFY(QFile::remove(g_sEngineDataFile));
        QVERIFY(!engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, missingFileText);
        QCOMPARE(names(engine.GetEngineNameCol()), QStringList{u"Google"_qs});
    }

    void aReloadThatPlacesNoRecordEmptiesTheRecords()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n");
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.recordCount(), 2);
        setFlag(u"Google"_qs, u"0"_qs);
        setFlag(u"Lycos"_qs, u"0"_qs);
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.recordCount(), 0);
        // With no records the result is an absent collection, not an empty one, so callers must
        // test it before use.
        QVERIFY(!engine.GetEngineNameCol());
        QCOMPARE(engine.GetEngineIndex(u"Google"_qs), 0);
    }

    void withoutRecords()
    {
        clsEngine engine;
        QVERIFY(!engine.GetEngineNameCol());
        QCOMPARE(engine.GetEngineIndex(u"Google"_qs), 0);
        // This check has to come before GetURL: searching for an index without records is silent,
        // while GetURL without records writes to the log.
        QCOMPARE(errorLog(), QString());
        QCOMPARE(engine.GetURL(u"Google"_qs, u"x"_qs), QString());
        QVERIFY(errorLog().startsWith(u"clsEngine_GetURL error:  "_qs));
    }

    // With one record loaded, 0 lies just below the valid range and 2 just above it. Each accessor
    // returns an empty text and logs under its own name.
    void accessorsRefuseAnIndexOutOfRange()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n[Google]\r\nEngineURL=G\r\n");
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.GetEngineURL(0), QString());
        QCOMPARE(engine.GetSubmitMethod(2), QString());
        // Starts as true so that the call has to set it to false for the test to pass.
        bool ok = true;
        QCOMPARE(engine.GetPostString(2, u"x"_qs, 0, LookupLogin{}, &ok), QString());
        QVERIFY(!ok);
        const QString log = errorLog();
        QVERIFY(log.contains(u"clsEngine_GetEngineURL error: Subscript out of range"_qs));
        QVERIFY(log.contains(u"clsEngine_GetSubmitMethod error: Subscript out of range"_qs));
        QVERIFY(log.contains(u"clsEngine_GetPostString error: Subscript out of range"_qs));
    }

    // --- Lookup requests ---

    void postString_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("nXML");
        QTest::addColumn<QString>("expected");
        // In the expected requests the XML markup stays unencoded. Only the values put into it are
        // escaped.
        const QString xmlDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_qs;
        const QString xsi = u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""_qs;
        const QList<std::pair<const char*, Keyword>> keywords = {
            {"plain", plain}, {"hostile", hostile}, {"non-Latin", nonLatin}};
        // Runs the three keywords through each request branch, which shows that every branch uses
        // its own encoded form of the keyword.
        for (const auto& [label, k] : keywords) {
            // Names the row after the branch and the keyword, and passes the raw text of the
            // current keyword. The encoded form appears only in the expected result.
            auto row = [&](const char* branch, const QString& engine, int xml, const QString& expected) {
                QTest::addRow("%s, %s", branch, label) << engine << k.text << xml << expected;
            };
            // The market is taken from the engine's name: a plain Overture gives "us", and the
            // edition in parentheses gives "uk" here but "UK" in the XML form.
            row("Overture query", u"Overture"_qs, 0,
                u"?Keywords="_qs + k.query + u"&mkt=us&accountID=ann&key=B1E05A3C97D2F418"_qs);
            row("Overture edition query", u"Overture(UK)"_qs, 0,
                u"?Keywords="_qs + k.query + u"&mkt=uk&accountID=ann&key=B1E05A3C97D2F418"_qs);
            // The document is one form field named xml, followed by further fields. A raw "&" from
            // the keyword would end that field too early.
            row("Overture XML", u"Overture(UK)"_qs, 1,
                u"xml="_qs + xmlDeclaration + u"<DTCRequest "_qs + xsi +
                    u" version=\"1.0\" username=\"ann\" password=\"pw\" key=\"B1E05A3C97D2F418\"><Actions>"
                    u"<GetMarketState mode='normal' market='UK' searchTerm='"_qs +
                    k.xml +
                    u"' maxCount='40'/></Actions></DTCRequest>&_D:/go2/xml/XMLRequestHandler.submit="
                    u"&/go2/xml/XMLRequestHandler.submit=&contentType=text/xml"_qs);
            // The Overture branch depends on case, so this name falls through to the PostString
            // template. That template stands under [Overture(UK)], so the section is found
            // regardless of case.
            row("lower-case overture takes the template", u"overture(UK)"_qs, 0, u"q="_qs + k.query);
            // Unlike the Overture and SearchFeed requests, this document is the whole text, with
            // no "xml=" in front.
            row("Kanoodle", u"Kanoodle.com"_qs, 0,
                xmlDeclaration + u"<Request "_qs + xsi +
                    u" version=\"1.0\" toolid=\"tkwn385174\"><Actions><PositionRequest phrase=\""_qs + k.xml +
                    u"\" maxCount=\"40\"/></Actions></Request>"_qs);
            row("Espotting", u"Espotting(FR)"_qs, 0, u"keyword="_qs + k.plus + u"&PartnerId=7294"_qs);
            row("Epilot", u"Epilot"_qs, 0,
                u"login=ann&password=pw&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword="_qs + k.plus);
            row("SearchFeed", u"SearchFeed"_qs, 0,
                u"xml="_qs + xmlDeclaration + u"<KeywordPositionRequest keyword=\""_qs + k.xml + u"\" max=\"40\"/>"_qs);
            // The engine data has no [BrainFox] section, so this request must work without any
            // partner value.
            row("BrainFox", u"BrainFox"_qs, 0, u"dbid=1&durl=1&key=1&q="_qs + k.plus);
            // The keyword replaces [KEYWORD], and blanks in the template itself are encoded too:
            // "lang=en us" becomes "lang=en%20us".
            row("template", u"FindWhat"_qs, 0, u"q="_qs + k.query + u"&lang=en%20us"_qs);
            // The placeholder's case counts: "[keyword]" is left as it stands, so all three
            // keywords give the same request. The blank in "x=1 2" is still encoded.
            row("template without [KEYWORD]", u"Sprinks.com"_qs, 0, u"q=[keyword]&x=1%202"_qs);
        }
        // Any other number, here 2, gives the plain query form.
        QTest::newRow("Overture XML only for 1") << u"Overture"_qs << plain.text << 2
                                                 << u"?Keywords=red%20shoes&mkt=us&accountID=ann"
                                                    u"&key=B1E05A3C97D2F418"_qs;
    }

    void postString()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(int, nXML);
        QFETCH(QString, expected);
        writeEngineData(requestEngines);
        clsEngine engine_;
        QVERIFY(engine_.loadEngineData(*MessageSink::user()));
        const int index = engine_.GetEngineIndex(engine);
        // Fails here if the name was not found, so that a wrong index is not mistaken for a wrong
        // request.
        QVERIFY(index > 0);
        // Starts as false so that success has to be reported by the call.
        bool ok = false;
        QCOMPARE(engine_.GetPostString(index, keyword, nXML, LookupLogin{u"ann"_qs, u"pw"_qs}, &ok), expected);
        QVERIFY(ok);
        QCOMPARE(errorLog(), QString());
    }

    void xmlRequestsCarryTheKeywordIntact_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("keyword");
        for (const Keyword& k : {plain, hostile, nonLatin}) {
            QTest::addRow("Overture %s", qPrintable(k.text))
                << u"Overture"_qs << u"GetMarketState"_qs << u"searchTerm"_qs << k.text;
            QTest::addRow("Kanoodle %s", qPrintable(k.text))
                << u"Kanoodle.com"_qs << u"PositionRequest"_qs << u"phrase"_qs << k.text;
            QTest::addRow("SearchFeed %s", qPrintable(k.text))
                << u"SearchFeed"_qs << u"KeywordPositionRequest"_qs << u"keyword"_qs << k.text;
        }
    }

    // The receiving side decodes the query or form field and parses a well-formed document that holds
    // the keyword and the login exactly.
    void xmlRequestsCarryTheKeywordIntact()
    {
        QFETCH(QString, engine);
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, keyword);
        writeEngineData(requestEngines);
        clsEngine engines;
        QVERIFY(engines.loadEngineData(*MessageSink::user()));
        // Both kinds of quotes, "&" and angle brackets appear in the login, so it would break the
        // attributes if it were inserted without escaping.
        const LookupLogin login{u"o'neil & co"_qs, u"<p\"w>"_qs};
        // The 1 matters for Overture, which would otherwise build a query. Kanoodle and SearchFeed
        // send XML for 0 as well.
        QString text = engines.GetPostString(engines.GetEngineIndex(engine), keyword, 1, login);
        // Drops "xml=" and cuts at the first raw "&", where the next form field begins. This works
        // only because an "&" from the keyword or the login arrives as "%26".
        if (text.startsWith(u"xml="_qs))
            text = text.mid(4).section(u'&', 0, 0);
        QDomDocument document;
        // Percent-decoding comes first and XML parsing second, the reverse of how the values were
        // escaped. A document that is not well formed makes setContent fail.
        QVERIFY2(document.setContent(QUrl::fromPercentEncoding(text.toLatin1())), qPrintable(text));
        // If the element is missing this gives a null element with empty attributes, and the
        // comparison below then fails.
        const QDomElement e = document.elementsByTagName(element).at(0).toElement();
        QCOMPARE(e.attribute(attribute), keyword);
        // Of the three requests tested here, only Overture's carries the login.
        if (engine == u"Overture"_qs) {
            QCOMPARE(document.documentElement().attribute(u"username"_qs), login.sUserName);
            QCOMPARE(document.documentElement().attribute(u"password"_qs), login.sPassword);
        }
    }

    // Within one Epilot request the two encodings differ: blanks in the login become "%20", while
    // blanks in the keyword become "+".
    void aLookupCarriesTheLoginOfItsAccount()
    {
        writeEngineData(requestEngines);
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        const LookupLogin login{u"Bob Lee"_qs, u"p&ss word"_qs};
        QCOMPARE(engine.GetPostString(engine.GetEngineIndex(u"Epilot"_qs), plain.text, 0, login),
                 u"login=Bob%20Lee&password=p%26ss%20word&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F"
                 u"&keyword=red+shoes"_qs);
        QCOMPARE(engine.GetPostString(engine.GetEngineIndex(u"Overture"_qs), plain.text, 0, login),
                 u"?Keywords=red%20shoes&mkt=us&accountID=Bob%20Lee&key=B1E05A3C97D2F418"_qs);
        // an empty login is sent as empty values
        QCOMPARE(engine.GetPostString(engine.GetEngineIndex(u"Epilot"_qs), plain.text, 0, LookupLogin{}),
                 u"login=&password=&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword=red+shoes"_qs);
    }

    void aMissingPartnerValueSkipsTheLookup_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        QTest::newRow("Overture tool key") << u"Overture(DE)"_qs << u"ToolKey"_qs;
        QTest::newRow("Kanoodle tool id") << u"Kanoodle.com"_qs << u"ToolId"_qs;
        QTest::newRow("Espotting partner id") << u"Espotting"_qs << u"PartnerId"_qs;
        QTest::newRow("Epilot partner id") << u"Epilot"_qs << u"PartnerId"_qs;
    }

    void aMissingPartnerValueSkipsTheLookup()
    {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        // The section exists and holds an address, so the only thing absent is the partner value
        // the request needs.
        writeEngineData("[Engines]\r\n1=" + engine.toLatin1() + "\r\n[" + engine.toLatin1() + "]\r\nEngineURL=E\r\n");
        clsEngine engines;
        QVERIFY(engines.loadEngineData(*MessageSink::user()));
        bool ok = true;
        QCOMPARE(engines.GetPostString(1, plain.text, 1, LookupLogin{u"ann"_qs, u"Secret-Pw1"_qs}, &ok), QString());
        QVERIFY(!ok);
        const QString log = errorLog();
        QVERIFY2(log.contains(u"clsEngine_GetPostString error: the key "_qs + key + u" is missing in the section ["_qs +
                              engine + u"]"_qs),
                 qPrintable(log));
        QVERIFY(log.contains(u"skipped"_qs));
        // The log entry names the key and the section, but the password passed with the lookup
        // must not appear in it.
        QVERIFY(!log.contains(u"Secret-Pw1"_qs));
    }

    void lookupAddress_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        // The address ends after QueryKeyword1: both the keyword and QueryKeyword2 are left out.
        QTest::newRow("POST leaves the keyword out")
            << QByteArray("EngineURL=E\r\nQueryKeyword1=/s?q=\r\nQueryKeyword2=&n=1\r\nSubmitMethod=POST\r\n")
            << plain.text << u"E/s?q="_qs;
        // The parts are joined in order: "E", "/s?q=", "red+shoes" and "&n=1".
        QTest::newRow("Get puts the keyword in")
            << QByteArray("EngineURL=E\r\nQueryKeyword1=/s?q=\r\nQueryKeyword2=&n=1\r\nSubmitMethod=Get\r\n")
            << plain.text << u"E/s?q=red+shoes&n=1"_qs;
        // Only the exact spelling "POST" leaves the keyword out. "Post" is treated like Get.
        QTest::newRow("Post in another case puts the keyword in")
            << QByteArray("EngineURL=E\r\nQueryKeyword1=/s?q=\r\nSubmitMethod=Post\r\n") << plain.text
            << u"E/s?q=red+shoes"_qs;
        // When QueryKeyword1 starts with "http" it replaces EngineURL instead of being appended to
        // it.
        QTest::newRow("a whole address in QueryKeyword1")
            << QByteArray("EngineURL=E\r\nQueryKeyword1=http://x/s?q=\r\nSubmitMethod=Get\r\n") << plain.text
            << u"http://x/s?q=red+shoes"_qs;
        // The test for a whole address depends on case, so this value is appended to "E" like any
        // other path.
        QTest::newRow("HTTP in upper case is no whole address")
            << QByteArray("EngineURL=E\r\nQueryKeyword1=HTTP://x/s?q=\r\nSubmitMethod=Get\r\n") << plain.text
            << u"EHTTP://x/s?q=red+shoes"_qs;
        QTest::newRow("hostile keyword") << QByteArray("EngineURL=E\r\nQueryKeyword1=/s?q=\r\nSubmitMethod=Get\r\n")
                                         << hostile.text << u"E/s?q="_qs + hostile.plus;
        QTest::newRow("non-Latin keyword") << QByteArray("EngineURL=E\r\nQueryKeyword1=/s?q=\r\nSubmitMethod=Get\r\n")
                                           << nonLatin.text << u"E/s?q="_qs + nonLatin.plus;
    }

    // With records loaded, an unknown name gives an empty address without a log entry. Without
    // records the same call does log.
    void lookupAddress()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        writeEngineData("[Engines]\r\n1=Lycos\r\n[Lycos]\r\n" + keys);
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.GetURL(u"Lycos"_qs, keyword), expected);
        QCOMPARE(engine.GetURL(u"lycos"_qs, keyword), QString()); // case counts, and no log
        QCOMPARE(errorLog(), QString());
    }

    // --- All listed engines and the check list ---

    void allEngines()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Ah-ha\r\n3=Lycos\r\n");
        setFlag(u"Lycos"_qs, u"0"_qs);
        // No load comes before the call: GetAllEngine reads the list itself. It also ignores the
        // enabled flag, so Lycos is included, and it keeps the listed name Ah-ha instead of
        // Enhance.
        const clsEngine engine;
        QCOMPARE(names(engine.GetAllEngine()), (QStringList{u"Google"_qs, u"Ah-ha"_qs, u"Lycos"_qs}));
        // The returned collection finds its keys regardless of case, unlike GetEngineIndex.
        QVERIFY(engine.GetAllEngine()->Exists(u"ah-ha"_qs));
        QCOMPARE(errorLog(), QString());
    }

    void allEnginesFailures()
    {
        const clsEngine engine;
        QVERIFY(!engine.GetAllEngine()); // no file
        // The entry carries no description after the colon. Comparing the whole log also shows
        // that nothing else was written.
        QCOMPARE(errorLog(), u"GetAllEngine_Error: \r\n"_qs);

        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Google\r\n");
        // Names serve as keys here, so the second Google makes the whole call fail, and the
        // engines already read are not returned. loadEngineData accepts the same list and gives
        // two records.
        QVERIFY(!engine.GetAllEngine());
        // Searches within the log, because the entry of the first failure is still in it.
        QVERIFY(errorLog().contains(u"GetAllEngine_Error: This key is already associated"_qs));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
QUORLEN_TEST_MAIN(tst_clsEngine)
#include "tst_clsEngine.moc"
