/*
 * Checks the served engine data file against what the program reads from it. Before each test,
 * init copies the file from the source tree into a new test environment, and the tests then read
 * it key by key through modCommon::ReadINI or as a whole through clsEngine. The fixed list in
 * engineNames() is both the expected order of the engines and the source of the rows for the
 * per-engine test. Which keys an engine must have follows from the EngineName tests that hold for
 * its listed name, so a change to one of those changes what the file has to contain.
 */
#include "EngineName.h"
#include "Globals.h"
#include "IniFile.h"
#include "MessageSink.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsEngine.h"
#include "modCommon.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

// The engine data file the simulator serves (data/rovore.dat): every engine the program ties
// handling to is listed and has the keys the program reads.
class tst_EngineDataFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // The file as it stands on disk, kept because byte-order marks and line ends no longer show
    // once the text is parsed into keys.
    QByteArray m_bytes;

    QString read(const QString& section, const QString& key) const
    {
        return modCommon::ReadINI(g_sEngineDataFile, section, key);
    }

    // The order counts: listsEveryEngine compares the lists place by place. The names are in the
    // file's spelling, so the list has Ah-ha where the program says Enhance.
    static QStringList engineNames()
    {
        return {u"Overture"_qs,      u"Overture(UK)"_qs,  u"Overture(DE)"_qs,  u"Overture(FR)"_qs,  u"Overture(ES)"_qs,
                u"Overture(IT)"_qs,  u"Overture(JP)"_qs,  u"Google"_qs,        u"Google(CN)"_qs,    u"Google(DE)"_qs,
                u"Google(FR)"_qs,    u"Google(IT)"_qs,    u"Google(ES)"_qs,    u"Google(SP)"_qs,    u"FindWhat"_qs,
                u"Kanoodle.com"_qs,  u"Espotting"_qs,     u"Espotting(FR)"_qs, u"Espotting(DE)"_qs, u"Espotting(IT)"_qs,
                u"Espotting(ES)"_qs, u"Espotting(DK)"_qs, u"Espotting(NO)"_qs, u"Espotting(SE)"_qs, u"Xuppa(Bay9)"_qs,
                u"Sprinks.com"_qs,   u"Epilot"_qs,        u"7Search"_qs,       u"Lycos"_qs,         u"Ah-ha"_qs,
                u"SearchFeed"_qs,    u"BrainFox"_qs};
    }

    // An engine for which one of these holds is spared the page markers such as ResultStartString.
    // Overture is left out on purpose of this group, so its editions need the markers as well as a
    // ToolKey.
    static bool hasPartnerLookup(const QString& name)
    {
        return EngineName::hasKanoodleLookup(name) || EngineName::hasEspottingLookup(name) ||
               EngineName::hasEpilotLookup(name) || EngineName::hasSearchFeedLookup(name) ||
               EngineName::hasBrainFoxLookup(name);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        m_bytes = TestEnvironment::readFile(TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs);
        QVERIFY(!m_bytes.isEmpty());
        TestEnvironment::writeFile(g_sEngineDataFile, m_bytes);
        // a settled file is parsed once, not at every read
        QFile file(g_sEngineDataFile);
        // setFileTime needs an open file, and ReadWrite opens it without cutting off the bytes
        // just written, as WriteOnly would.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        IniFile::clearCache();
    }
    void cleanup() { env.reset(); }

    void isIniTextWithCrLf()
    {
        QVERIFY(!m_bytes.startsWith("\xEF\xBB\xBF"));
        // Equal counts mean that no line feed stands without a carriage return; one lone LF would
        // make the left side greater by one.
        QCOMPARE(m_bytes.count('\n'), m_bytes.count("\r\n"));
    }

    void listsEveryEngine()
    {
        const clsEngine engine;
        const std::optional<KeyedCollection<QString>> all = engine.GetAllEngine();
        QVERIFY(all);
        QCOMPARE(all->items(), engineNames());
    }

    void loadsWithoutComplaint()
    {
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        QCOMPARE(engine.recordCount(), int(engineNames().size()));
        // indexOf counts from 0 and the engine index from 1: Ah-ha is at 29 in the list, so
        // Enhance must give 30.
        QCOMPARE(engine.GetEngineIndex(u"Enhance"_qs), int(engineNames().indexOf(u"Ah-ha"_qs)) + 1);
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(env->errorLog(), QByteArray());
    }

    void everyEngineHasItsKeys_data()
    {
        QTest::addColumn<QString>("listed");
        for (const QString& name : engineNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyEngineHasItsKeys()
    {
        QFETCH(QString, listed);
        // Ah-ha becomes Enhance here, while Google stays as it is. The page keys are read under
        // the listed name, the bid keys further down under this one.
        const QString name = EngineName::fromListed(listed);
        QStringList required = {u"EngineURL"_qs, u"LoginURL"_qs, u"SubmitMethod"_qs};
        if (!hasPartnerLookup(listed)) {
            required << u"ResultStartString"_qs << u"ResultEndString"_qs << u"Sectionstart"_qs << u"SectionEnd"_qs
                     << u"beginTitle"_qs << u"endTitle"_qs << u"beginURL"_qs << u"endURL"_qs;
            // These engines need a second set of markers, and in exchange no price markers.
            if (EngineName::isGoogle(listed) || EngineName::isLycosFamily(listed))
                required << u"ResultStartString2"_qs << u"Sectionstart2"_qs << u"SectionEnd2"_qs << u"beginTitle2"_qs
                         << u"endTitle2"_qs << u"beginURL2"_qs << u"endURL2"_qs;
            else
                required << u"beginPrice"_qs << u"endPrice"_qs;
            if (EngineName::isLycosFamily(listed))
                required << u"ResultEndString2"_qs;
        }
        if (EngineName::hasOvertureLookup(listed))
            required << u"ToolKey"_qs;
        if (EngineName::hasKanoodleLookup(listed))
            required << u"ToolId"_qs;
        if (EngineName::hasEspottingLookup(listed) || EngineName::hasEpilotLookup(listed))
            required << u"PartnerId"_qs;
        for (const QString& key : required)
            QVERIFY2(!read(listed, key).isEmpty(), qPrintable(u"["_qs + listed + u"] "_qs + key));
        for (const QString& key : {u"EngineURL"_qs, u"LoginURL"_qs})
            QVERIFY2(read(listed, key).startsWith(u"http://%SIMHOST%/"_qs), qPrintable(key));

        // the keys read by the engine's name in the program
        bool ok = false;
        // Read with a decimal point whatever the user's locale. The conversion sets ok before it
        // is tested, so text that is no number fails too.
        QVERIFY(QLocale::c().toDouble(read(name, u"MinBid"_qs), &ok) > 0 && ok);
        QVERIFY(read(name, u"LastPosition"_qs).toInt(&ok) >= 1 && ok);
        QVERIFY(QStringList({u"0"_qs, u"1"_qs}).contains(read(name, u"URLFromServer"_qs)));
        QVERIFY(read(u"PPCReferalLink"_qs, listed).startsWith(u"http://%SIMHOST%/"_qs));
        QVERIFY(read(u"PPCReferalLink"_qs, name).startsWith(u"http://%SIMHOST%/"_qs));

        // and its lookup can be built
        clsEngine engine;
        QVERIFY(engine.loadEngineData(*MessageSink::user()));
        bool built = false;
        // The text returned is not looked at; built starts as false, so the check passes when the
        // call reports success.
        engine.GetPostString(engine.GetEngineIndex(name), u"red shoes"_qs, 1, LookupLogin{}, &built);
        QVERIFY(built);
        QVERIFY(engine.GetURL(name, u"red shoes"_qs).startsWith(u"http://%SIMHOST%/"_qs));
    }

    void keywordBuilderEnginesHaveTheirSuggestionKeys()
    {
        const QStringList keys = {u"QuerySuggest1"_qs,       u"SuggestStartString"_qs,   u"SuggestEndString"_qs,
                                  u"SuggestSectionStart"_qs, u"SuggestSectionEnd"_qs,    u"beginCountSection"_qs,
                                  u"endCountSection"_qs,     u"begineKeywordSection"_qs, u"endKeywordSection"_qs};
        int listed = 0;
        // The entries are numbered from 1 and the first gap ends the list: with keys 1, 2 and 4,
        // two engines would be checked.
        for (int i = 1;; ++i) {
            const QString engine = read(u"KeywordBuilder"_qs, QString::number(i));
            if (engine.isEmpty())
                break;
            ++listed;
            for (const QString& key : keys)
                QVERIFY2(!read(engine, key).isEmpty(), qPrintable(engine + u" "_qs + key));
            QVERIFY(read(engine, u"QuerySuggest1"_qs).startsWith(u"http://%SIMHOST%/"_qs));
        }
        // Without this an empty section would end the loop at once and pass with nothing checked.
        QVERIFY(listed > 0);
    }
};

QUORLEN_TEST_MAIN(tst_EngineDataFile)
#include "tst_EngineDataFile.moc"
