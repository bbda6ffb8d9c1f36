/*
 * Pins down how engine names are recognised: which tests look for a part of the name and which for
 * the whole, and where letter case counts. Each row of nameTests_data names a function as text,
 * and nameTests finds the function under that text in a table of pointers, so a new name test
 * needs an entry there as well as rows. The remaining slots cover the market of an Overture name,
 * the translation of listed names and the names that may be used for files. The tests share no
 * state and can run in any order.
 */
#include "EngineName.h"
#include "TestMain.h"

// Every name test of the engine vocabulary with the letter-case rule it makes.
class tst_EngineName : public QObject
{
    Q_OBJECT

    using Test = bool (*)(const QString&);

private slots:
    // Qt Test pairs this with nameTests by the _data suffix and runs that slot once for each row.
    void nameTests_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        // The tag is put together from both texts, for example isGoogle(Goggle), so a failing row
        // says which call gave the wrong answer.
        auto row = [](const char* test, const char* name, bool expected) {
            QTest::addRow("%s(%s)", test, name) << QString::fromLatin1(test) << QString::fromUtf8(name) << expected;
        };
        // contains, case counts
        row("hasOvertureLookup", "Overture(UK)", true);
        row("hasOvertureLookup", "overture(UK)", false);
        // Text in front of the engine's name does no harm, while the next row fails for one small
        // letter.
        row("hasKanoodleLookup", "My Kanoodle.com", true);
        row("hasKanoodleLookup", "kanoodle.com", false);
        row("hasEspottingLookup", "Espotting(DK)", true);
        row("hasEspottingLookup", "ESPOTTING", false);
        row("hasEpilotLookup", "Epilot", true);
        row("hasEpilotLookup", "epilot", false);
        row("hasSearchFeedLookup", "SearchFeed", true);
        row("hasSearchFeedLookup", "Searchfeed", false);
        row("hasBrainFoxLookup", "BrainFox", true);
        row("hasBrainFoxLookup", "brainfox", false);
        // contains, any case
        row("isOvertureFamily", "overture(uk)", true);
        row("isEspottingFamily", "espotting(se)", true);
        row("isSprinksFamily", "SPRINKS", true);
        row("is7SearchFamily", "my 7search", true);
        row("isLycosFamily", "lycos europe", true);
        row("isGoogle", "google(cn)", true);
        row("isGoogle", "Goggle", false);
        row("formEncodesLookupKeyword", "overture(jp)", true);
        row("formEncodesLookupKeyword", "GOOGLE(CN)", true);
        // The market decides, not the family: the JP edition passes above and the UK edition does
        // not.
        row("formEncodesLookupKeyword", "Overture(UK)", false);
        // exact, any case
        row("isFindWhat", "findwhat", true);
        // One character more than the name, which a test for a part of the name would let through.
        row("isFindWhat", "FindWhat2", false);
        row("isKanoodle", "KANOODLE.COM", true);
        row("isKanoodle", "Kanoodle", false);
        row("isXuppa", "xuppa(bay9)", true);
        row("isSprinks", "sprinks.com", true);
        row("isEpilot", "EPILOT", true);
        row("is7Search", "7search", true);
        row("isLycos", "LYCOS", true);
        row("isEnhance", "enhance", true);
        // The listed spelling does not count as Enhance; fromListed has to translate it first.
        row("isEnhance", "Ah-ha", false);
        row("isSearchFeed", "searchfeed", true);
        row("isBrainFox", "brainfox", true);
        row("hasEspottingConnector", "espotting(fr)", true);
        // This edition passes hasEspottingLookup above, so the connector test is the narrower of
        // the two.
        row("hasEspottingConnector", "Espotting(DK)", false);
        row("isGoogleChina", "google(cn)", true);
        row("isGoogleChina", "Google(CN)2", false);
        row("usesDecimalComma", "google(sp)", true);
        row("usesDecimalComma", "Google(UK)", false);
        // exact, case counts
        row("lookupTurnsUnderscoresIntoBlanks", "Sprinks.com", true);
        // The same small letters satisfy isSprinks, so the two tests are not interchangeable.
        row("lookupTurnsUnderscoresIntoBlanks", "sprinks.com", false);
        // Google editions in English
        row("isEnglishGoogle", "GOOGLE", true);
        row("isEnglishGoogle", "Google(UK)", true);
        row("isEnglishGoogle", "Google(Ca)", true);
        row("isEnglishGoogle", "Google(DE)", false);
        row("isEnglishGoogle", "Overture(UK)", false);
        // occurs inside a joined list, any case, or names a Google edition
        row("downloadKeepsStoredPosition", "kanoodle.com", true);
        row("downloadKeepsStoredPosition", "GOOGLE", true);
        row("downloadKeepsStoredPosition", "Google(DE)", true);
        row("downloadKeepsStoredPosition", "google(cn)", true);
        row("downloadKeepsStoredPosition", "Lycos", false);
        row("downloadKeepsStoredPosition", "Espotting(DE)", true);
        row("downloadKeepsStoredPosition", "findwhat", true);
        row("downloadKeepsStoredPosition", "SearchFeed", false);
    }

    void nameTests()
    {
        // Built when the first row runs and kept for the later ones. The pointer type fixes the
        // signature: a name test that takes or returns something else does not fit in the table.
        static const QHash<QString, Test> tests = {
            {u"hasOvertureLookup"_qs, &EngineName::hasOvertureLookup},
            {u"hasKanoodleLookup"_qs, &EngineName::hasKanoodleLookup},
            {u"hasEspottingLookup"_qs, &EngineName::hasEspottingLookup},
            {u"hasEpilotLookup"_qs, &EngineName::hasEpilotLookup},
            {u"hasSearchFeedLookup"_qs, &EngineName::hasSearchFeedLookup},
            {u"hasBrainFoxLookup"_qs, &EngineName::hasBrainFoxLookup},
            {u"isOvertureFamily"_qs, &EngineName::isOvertureFamily},
            {u"isEspottingFamily"_qs, &EngineName::isEspottingFamily},
            {u"isSprinksFamily"_qs, &EngineName::isSprinksFamily},
            {u"is7SearchFamily"_qs, &EngineName::is7SearchFamily},
            {u"isLycosFamily"_qs, &EngineName::isLycosFamily},
            {u"isGoogle"_qs, &EngineName::isGoogle},
            {u"formEncodesLookupKeyword"_qs, &EngineName::formEncodesLookupKeyword},
            {u"isFindWhat"_qs, &EngineName::isFindWhat},
            {u"isKanoodle"_qs, &EngineName::isKanoodle},
            {u"isXuppa"_qs, &EngineName::isXuppa},
            {u"isSprinks"_qs, &EngineName::isSprinks},
            {u"isEpilot"_qs, &EngineName::isEpilot},
            {u"is7Search"_qs, &EngineName::is7Search},
            {u"isLycos"_qs, &EngineName::isLycos},
            {u"isEnhance"_qs, &EngineName::isEnhance},
            {u"isSearchFeed"_qs, &EngineName::isSearchFeed},
            {u"isBrainFox"_qs, &EngineName::isBrainFox},
            {u"hasEspottingConnector"_qs, &EngineName::hasEspottingConnector},
            {u"isGoogleChina"_qs, &EngineName::isGoogleChina},
            {u"usesDecimalComma"_qs, &EngineName::usesDecimalComma},
            {u"lookupTurnsUnderscoresIntoBlanks"_qs, &EngineName::lookupTurnsUnderscoresIntoBlanks},
            {u"isEnglishGoogle"_qs, &EngineName::isEnglishGoogle},
            {u"downloadKeepsStoredPosition"_qs, &EngineName::downloadKeepsStoredPosition},
        };
        QFETCH(QString, test);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // For a missing entry value() would give a null pointer, and calling it would crash; this
        // ends the row with the unknown name instead.
        QVERIFY2(tests.contains(test), qPrintable(test));
        QCOMPARE(tests.value(test)(name), expected);
    }

    void overtureMarket_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("market");
        QTest::newRow("the US engine") << u"Overture"_qs << u"US"_qs;
        QTest::newRow("an edition") << u"Overture(UK)"_qs << u"UK"_qs;
        QTest::newRow("Japan") << u"Overture(JP)"_qs << u"JP"_qs;
        // With the closing parenthesis missing no edition is recognised, and the name falls back
        // to the US market.
        QTest::newRow("no closing parenthesis") << u"Overture(UK"_qs << u"US"_qs;
    }

    void overtureMarket()
    {
        QFETCH(QString, name);
        QFETCH(QString, market);
        QCOMPARE(EngineName::overtureMarket(name), market);
    }

    void listedNames()
    {
        QCOMPARE(EngineName::fromListed(u"Ah-ha"_qs), u"Enhance"_qs);
        QCOMPARE(EngineName::fromListed(u"ah-ha"_qs), u"ah-ha"_qs); // only the exact spelling
        QCOMPARE(EngineName::fromListed(u"Google"_qs), u"Google"_qs);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("edition") << u"Espotting(FR)"_qs << true;
        QTest::newRow("dot inside") << u"Kanoodle.com"_qs << true;
        QTest::newRow("non-Latin") << u"Поиск"_qs << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_qs << false;
        QTest::newRow("parent") << u".."_qs << false;
        // Two dots in a row are refused inside a longer name too, not just when they are the whole
        // name.
        QTest::newRow("climbing") << u"a..b"_qs << false;
        QTest::newRow("slash") << u"a/b"_qs << false;
        QTest::newRow("backslash") << u"a\\b"_qs << false;
        QTest::newRow("tab") << u"a\tb"_qs << false;
        // The NUL goes in as a QChar, so it counts as one of three characters and does not end the
        // string.
        QTest::newRow("NUL") << QString(u"a" + QString(QChar(0)) + u"b") << false;
        QTest::newRow("delete") << QString(u"a" + QString(QChar(0x7F))) << false;
        QTest::newRow("device") << u"CON"_qs << false;
        QTest::newRow("device in small letters") << u"nul"_qs << false;
        // The part before the dot decides, in any letter case: Aux.com is judged as Aux, and prn
        // .txt below as prn with its blank dropped.
        QTest::newRow("device with an extension") << u"Aux.com"_qs << false;
        QTest::newRow("device before a blank and an extension") << u"prn .txt"_qs << false;
        QTest::newRow("numbered device") << u"COM1"_qs << false;
        QTest::newRow("numbered device with an extension") << u"lpt9.dat"_qs << false;
        QTest::newRow("port 0 is no device") << u"COM0"_qs << true;
        // A longer word that begins with a device name passes, and so does a device name after the
        // dot, as in the next row.
        QTest::newRow("device name inside") << u"Console"_qs << true;
        QTest::newRow("device name as extension") << u"my.con"_qs << true;
        // Windows drops dots and blanks at the end of a name, so Search. would lead to the same
        // folder as Search.
        QTest::newRow("trailing dot") << u"Search."_qs << false;
        QTest::newRow("trailing blank") << u"Search "_qs << false;
        // This character turns round the direction in which the text after it is shown, so the
        // name on the screen would differ from the one stored.
        QTest::newRow("right-to-left override") << QString(u"ab" + QString(QChar(0x202E)) + u"txt"_qs) << false;
        QTest::newRow("isolate") << QString(u"ab" + QString(QChar(0x2067)) + u"c"_qs) << false;
        QTest::newRow("right-to-left mark") << QString(u"ab" + QString(QChar(0x200F))) << false;
    }

    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QString reason;
        QCOMPARE(EngineName::isSafe(name, &reason), safe);
        // Holds in both directions: a refused name must come with a reason, and an accepted one
        // must leave the text empty.
        QCOMPARE(reason.isEmpty(), safe);
    }
};

QUORLEN_TEST_MAIN(tst_EngineName)
#include "tst_EngineName.moc"
