/*
 * Runs the reader of engine answers against simulated markets and checks what it leaves behind. A
 * test puts listings into the model of the world w, the party object renders them as the page or
 * feed of an engine, and parse() passes that text to GetResult() of a queued lookup. The outcome
 * is then read from two places: the keyword in w and the lines of the results file, each written
 * as URL, title and bid joined by ";#". Further tests call the results file writer and the static
 * text functions directly, without a lookup.
 */
#include "AnsiCodePage.h"
#include "MarketTestSupport.h"
#include "NumberText.h"
#include "TestMain.h"
#include "clsRanking.h"

#include <QElapsedTimer>
#include <QScopeGuard>

// QtTest pairs each slot with the slot of the same name plus "_data" and runs init() and cleanup()
// around every data row, not just around every function. Rows therefore share nothing, while
// several parse() calls within one function work on the same world and build on each other's
// results.
class tst_clsSearchKeyword : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;

    // A lookup of the keyword prepared as the market lookup prepares it.
    std::unique_ptr<clsRanking> prepared(const QString& engine, const QString& keyword)
    {
        // The collection is filled again only when it lacks the keyword or belongs to another
        // engine. Values that a test has put on the keyword beforehand, such as the bid 0.77 in
        // absentOrTwice(), are thus still there when the answer is read. Switching engine between
        // two calls goes through setKeywords() again.
        if (!w->keywords.Keywords().Exists(keyword) || w->keywords.Engine() != engine)
            w->setKeywords(engine, {keyword});
        // The ranking is given plain pointers to members of w, so it must be gone before cleanup()
        // destroys the world. The tests keep it in a local variable, which ends with the test
        // function.
        auto ranking = std::make_unique<clsRanking>(LookupLogin{}, RunContext::user());
        ranking->setKeywordsObject(&w->keywords);
        ranking->setEngineObject(&w->engine);
        // One keyword is passed, so the lookup to work with is queued(0).
        ranking->SetVariable({keyword});
        return ranking;
    }

    // The ranking ends with this call, so its results have to be read from w or from the results
    // file. A test that needs the lookup object itself, as resultsWritten() does, calls prepared()
    // instead. The const_cast is needed because queued() gives read-only access, while GetResult()
    // changes the lookup.
    void parse(const QString& engine, const QString& keyword, const QString& answer)
    {
        auto ranking = prepared(engine, keyword);
        const_cast<clsSearchKeyword&>(ranking->queued(0)).GetResult(answer, 0);
    }

private slots:
    // A failed check here makes QtTest skip the test function, so no test runs on a world that did
    // not start.
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
    }
    // The old world is destroyed here and not by the next assignment in init(), which would build
    // the new one while the old one still exists.
    void cleanup() { w.reset(); }

    // Three rows for each of five engines. The own position counts from 1: in "third of seven" it
    // is 3, so the own bid is 0.70, the next one 0.60, and the first two 0.90 and 0.80.
    void ownListing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("bids");
        QTest::addColumn<int>("own");
        QTest::addColumn<QStringList>("values"); // CurPos, CurBid, NextBid, FirstBid, SecondBid
        for (const QString engine : {"7Search", "Kanoodle.com", "Espotting", "BrainFox", "Epilot"}) {
            const QString e = engine + " ";
            QTest::newRow(qPrintable(e + "first of three")) << engine << QStringList{"0.50", "0.40", "0.30"} << 1
                                                            << QStringList{"1", "0.50", "0.40", "0.50", "0.40"};
            // Nobody stands below the last listing, and the next bid is then "0.00". It is an
            // empty string only where no own listing was found, as absentOrTwice() shows.
            QTest::newRow(qPrintable(e + "last")) << engine << QStringList{"0.50", "0.40", "0.30"} << 3
                                                  << QStringList{"3", "0.30", "0.00", "0.50", "0.40"};
            QTest::newRow(qPrintable(e + "third of seven"))
                << engine << QStringList{"0.90", "0.80", "0.70", "0.60", "0.50", "0.40", "0.30"} << 3
                << QStringList{"3", "0.70", "0.60", "0.90", "0.80"};
        }
    }

    void ownListing()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, bids);
        QFETCH(int, own);
        QFETCH(QStringList, values);
        // Of the engines in the rows only 7Search is read from its page; the others are read from
        // their feed.
        const bool feed = !engine.startsWith("7");
        w->model.setListings("k", MarketModel::market(bids, own, MarketWorld::ownURL));
        parse(engine, "k", QString::fromUtf8(feed ? w->party->feed(engine, "k") : w->party->page(engine, "k")));
        const auto k = w->keyword("k");
        QCOMPARE(k->CurPos(), values[0]);
        QCOMPARE(k->CurBid(), values[1]);
        QCOMPARE(k->NextBid(), values[2]);
        QCOMPARE(k->FirstBid(), values[3]);
        QCOMPARE(k->SecondBid(), values[4]);
        // Each listing leaves a line, the own one included.
        QCOMPARE(MarketWorld::resultLines(engine, "k").size(), bids.size());
    }

    // A competitor's bid is read in the form its engine writes, whatever the user's locale: "$1,000"
    // is a thousand on an engine whose decimal mark is a point, shown in the user's form.
    void aCompetitorsBidIsReadInTheEnginesForm_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("bid");
        QTest::addColumn<QString>("locale");
        for (const char* engine : {"7Search", "Kanoodle.com", "Espotting", "BrainFox", "Epilot"}) {
            // Espotting writes its amounts in pounds, the other engines of this test in dollars.
            // The grouping comma is the same, so every row has to come out as one thousand.
            const QString bid = QLatin1String(engine) == QLatin1String("Espotting") ? u"\u00A31,000"_qs : u"$1,000"_qs;
            for (const char* locale : {"en_US", "de_DE", "fr_FR"})
                QTest::addRow("%s, %s", engine, locale)
                    << QString::fromLatin1(engine) << bid << QString::fromLatin1(locale);
        }
    }

    void aCompetitorsBidIsReadInTheEnginesForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, bid);
        QFETCH(QString, locale);
        const QLocale before;
        // QLocale::setDefault() acts on the whole process and a failing QCOMPARE returns at once.
        // Only a guard puts the former locale back on every way out, so that later tests don't run
        // under the locale of this row.
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        const bool feed = !engine.startsWith(u'7');
        // The own listing is second, so FirstBid can only be the competitor's amount.
        w->model.setListings(u"k"_qs, MarketModel::market({bid, u"0.80"_qs}, 2, MarketWorld::ownURL));
        parse(engine, u"k"_qs,
              QString::fromUtf8(feed ? w->party->feed(engine, u"k"_qs) : w->party->page(engine, u"k"_qs)));
        const auto k = w->keyword(u"k"_qs);
        QCOMPARE(k->CurPos(), u"2"_qs);
        // The guard has not run yet, so the expected text is built under the same locale as the
        // value it is compared with.
        QCOMPARE(k->FirstBid(), NumberText::formatPattern(1000, u"#0.00"));
    }

    // First a market without the own listing, asked for with position 0: the bid and position set
    // before the lookup stay, and the next bid stays empty. Then a market in which the own site is
    // listed twice.
    void absentOrTwice()
    {
        w->setKeywords("7Search", {"k"});
        w->keyword("k")->setCurBid("0.77");
        w->keyword("k")->setCurPos("4");
        w->model.setListings("k", MarketModel::market({"0.50", "0.40"}, 0, MarketWorld::ownURL));
        parse("7Search", "k", QString::fromLatin1(w->party->page("7Search", "k")));
        QCOMPARE(w->keyword("k")->CurBid(), QStringLiteral("0.77"));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("4"));
        QCOMPARE(w->keyword("k")->NextBid(), QString());

        QList<SimListing> twice = MarketModel::market({"0.50", "0.40", "0.30", "0.20"}, 2, MarketWorld::ownURL);
        // Index 2 is the third listing, directly below the own one at position 2. The first match
        // has to win: position 2, with 0.30 as the next bid although that bid belongs to the own
        // site as well.
        twice[2].url = MarketWorld::ownURL + "/other";
        w->model.setListings("k", twice);
        parse("7Search", "k", QString::fromLatin1(w->party->page("7Search", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("2"));
        QCOMPARE(w->keyword("k")->NextBid(), QStringLiteral("0.30"));
    }

    // Covers listings with parts missing and pages without the comments that frame the results. A
    // missing bid becomes "0.00", and "EUR 1,25" becomes "1.25".
    void genericPageCases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("lines");
        const QString l1 = "<div class=\"listing\"><b class=\"title\">One</b><i class=\"url\">www.one.example</i>"
                           "<em class=\"bid\">EUR 1,25</em></div>";
        const QString l2 =
            "<div class=\"listing\"><b class=\"title\">Two</b><i class=\"url\">www.two.example</i></div>";
        const QString untitled =
            "<div class=\"listing\"><i class=\"url\">www.x.example</i><em class=\"bid\">$2</em></div>";
        const QString noURL = "<div class=\"listing\"><b class=\"title\">Three</b><em class=\"bid\">$0.3</em></div>";
        QTest::newRow("no result markers")
            << l1 + l2 << QStringList{"www.one.example;#One;#1.25", "www.two.example;#Two;#0.00"};
        // Without the end marker the listings are read up to the end of the page.
        QTest::newRow("start without end") << "<!-- results -->" + l1 << QStringList{"www.one.example;#One;#1.25"};
        // A listing without title is left out entirely, while one without URL keeps its line with
        // an empty first field. The bid "$0.3" is filled up to two decimals.
        QTest::newRow("untitled and without URL") << "<!-- results -->" + untitled + noURL + l2 + "<!-- /results -->"
                                                  << QStringList{";#Three;#0.30", "www.two.example;#Two;#0.00"};
        // A ";#" inside the title would look like a field boundary when the line is read back. It
        // loses its "#", so "A;#B" is stored as "A;B" and the line still has three fields.
        QTest::newRow("separator in title")
            << "<div class=\"listing\"><b class=\"title\">A;#B</b><i class=\"url\">u</i></div>" + l2
            << QStringList{"u;#A;B;#0.00", "www.two.example;#Two;#0.00"};
        QTest::newRow("7Search escapes")
            << "<div class=\"listing\"><b class=\"title\">E</b><i class=\"url\">www%2Ee%20x.example</i></div>"
            << QStringList{"www.ex.example;#E;#0.00"};
    }

    void genericPageCases()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, lines);
        parse("7Search", "k", page);
        QCOMPARE(MarketWorld::resultLines("7Search", "k"), lines);
    }

    void resultsFileKeepsEveryListing_data()
    {
        QTest::addColumn<QStringList>("listing"); // URL, title, bid as written
        QTest::addColumn<QString>("line");        // as read back
        // Each break character becomes one blank, so the pair "\r\n" leaves two.
        QTest::newRow("line breaks") << QStringList{"http://a.example/\r\nx", "Red\r\nshoes\n", "0.50\r"}
                                     << "http://a.example/  x;#Red  shoes ;#0.50 ";
        // In the URL and the title a "#" goes when it follows a semicolon, also when doubled:
        // ";#A;#;##B;" is kept as ";A;;B;". The "#" at the start of the bid stays, so the last
        // separator reads ";##0.50".
        QTest::newRow("separators") << QStringList{"http://a.example/;#x", ";#A;#;##B;", "#0.50"}
                                    << "http://a.example/;x;#;A;;B;;##0.50";
    }

    // The neighbours before and after would show an entry that spills into a second line or
    // swallows the next one.
    void resultsFileKeepsEveryListing()
    {
        QFETCH(QStringList, listing);
        QFETCH(QString, line);
        {
            // The block ends the writer before the file is read back. The result of close() is
            // checked first, because a failed write would otherwise show up only as differing
            // lines.
            KeywordResultsFile::Writer file("7Search", "k");
            file.add("http://first.example/", "First", "0.90");
            file.add(listing[0], listing[1], listing[2]);
            file.add("http://last.example/", "Last", "0.10");
            QVERIFY(file.close());
        }
        QCOMPARE(MarketWorld::resultLines("7Search", "k"),
                 (QStringList{"http://first.example/;#First;#0.90", line, "http://last.example/;#Last;#0.10"}));
    }

    // A device name as keyword still gets a file name, but as engine name it is refused. The
    // direction override character is refused in a keyword too.
    void resultsFileNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("named");
        QTest::newRow("plain") << "7Search"
                               << "red shoes" << true;
        QTest::newRow("device name inside") << "7Search"
                                            << "con shoes" << true;
        QTest::newRow("trailing dot") << "7Search"
                                      << "shoes inc." << true;
        QTest::newRow("device, with its digest") << "7Search"
                                                 << "con" << true;
        QTest::newRow("numbered device, with its digest") << "7Search"
                                                          << "LPT1" << true;
        QTest::newRow("direction override") << "7Search" << QString(u"a\u202Eb"_qs) << false;
        QTest::newRow("device engine") << "NUL"
                                       << "shoes" << false;
    }

    void resultsFileNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(bool, named);
        // An empty path is how a refused name is reported.
        QCOMPARE(!KeywordResultsFile::path(engine, keyword).isEmpty(), named);
    }

    // Whether an answer gave the keyword market data: its results file written, also for an empty
    // market; not for a name the system refuses, a feed that is no XML or a page that is no results
    // page of the engine (none of the markers its reader looks for).
    void resultsWritten_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("answer"); // "page", "empty page", "feed", "empty feed" or the text itself
        QTest::addColumn<bool>("written");
        QTest::newRow("page") << "7Search"
                              << "k"
                              << "page" << true;
        QTest::newRow("feed") << "Kanoodle.com"
                              << "k"
                              << "feed" << true;
        QTest::newRow("empty market") << "Kanoodle.com"
                                      << "k"
                                      << "empty feed" << true;
        QTest::newRow("name the system refuses") << "Kanoodle.com" << QString(u"a\u202Eb"_qs) << "feed" << false;
        QTest::newRow("feed that is no XML") << "Kanoodle.com"
                                             << "k"
                                             << "<html>Busy</html" << false;
        // The title of the maintenance page holds the keyword, which must not be enough to take it
        // for a results page.
        const QString maintenance = "<html><head><title>k</title></head><body>Down for maintenance</body></html>";
        for (const QString engine : {"Google", "Lycos", "7Search"}) {
            QTest::addRow("%s page listing nobody", qPrintable(engine)) << engine << "k"
                                                                        << "empty page" << true;
            QTest::addRow("%s page without its markers", qPrintable(engine)) << engine << "k" << maintenance << false;
        }
    }

    void resultsWritten()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QString, answer);
        QFETCH(bool, written);
        // An answer that starts with "empty" asks for a market without listings; the others get
        // one listing at 0.50. The own site is in neither.
        w->model.setListings(keyword,
                             MarketModel::market(answer.startsWith(u"empty"_qs) ? QStringList() : QStringList{"0.50"},
                                                 0, MarketWorld::ownURL));
        auto ranking = prepared(engine, keyword);
        clsSearchKeyword& lookup = const_cast<clsSearchKeyword&>(ranking->queued(0));
        QVERIFY(!lookup.resultsWritten());
        // The last word of the answer selects the rendering, so "empty page" and "page" both take
        // the page. The literal texts end in "</html" or "</html>" and are passed on unchanged.
        const QString text = answer.endsWith(u"page"_qs)   ? QString::fromUtf8(w->party->page(engine, keyword))
                             : answer.endsWith(u"feed"_qs) ? QString::fromUtf8(w->party->feed(engine, keyword))
                                                           : answer;
        lookup.GetResult(text, 0);
        QCOMPARE(lookup.resultsWritten(), written);
        // The flag and the disk have to agree. For a refused name the path is empty, and
        // QFileInfo::exists() gives false for that.
        QCOMPARE(QFileInfo::exists(KeywordResultsFile::path(engine, keyword)), written);
    }

    // All five listings come without a bid and the own one is last, so a count that started again
    // within the page would give less than 5.
    void googleSecondAreaContinuesPositions()
    {
        w->model.setListings("k", MarketModel::market({"", "", "", "", ""}, 5, MarketWorld::ownURL));
        parse("Google", "k", QString::fromLatin1(w->party->page("Google", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("5"));
        QCOMPARE(MarketWorld::resultLines("Google", "k").size(), 5);
        // For Google an answer without the own listing clears the position found by the lookup
        // before. With 7Search the old position stays, as absentOrTwice() shows.
        w->model.setListings("k", MarketModel::market({"", "", "", ""}, 0, MarketWorld::ownURL));
        parse("Google", "k", QString::fromLatin1(w->party->page("Google", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QString());
    }

    // A page that is no results page of the engine is a failed lookup: the own position and the
    // results file of the last lookup stay, and the log names the reader.
    void aPageWithoutItsMarkersLeavesTheLastMarket()
    {
        w->model.setListings("k", MarketModel::market({"", "", ""}, 2, MarketWorld::ownURL));
        parse("Google", "k", QString::fromLatin1(w->party->page("Google", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("2"));
        parse("Google", "k", "<html><body>We'll be back soon.</body></html>");
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("2"));
        QCOMPARE(MarketWorld::resultLines("Google", "k").size(), 3);
        QVERIFY(QString::fromLatin1(w->env.errorLog())
                    .contains("clsRanking_GetResultGoogle: Engine Name = Google, Error= the page holds none of the "
                              "markers of the engine's results page,Path="));
    }

    // For Lycos only the results file is filled. The own site is first in the market, yet the
    // position stays empty and the first bid set beforehand keeps its 0.99.
    void lycosTouchesNoValues()
    {
        w->setKeywords("Lycos", {"k"});
        w->keyword("k")->setFirstBid("0.99");
        w->model.setListings("k", MarketModel::market({"0.5", "0.4", "0.3", "0.2"}, 1, MarketWorld::ownURL));
        parse("Lycos", "k", QString::fromLatin1(w->party->page("Lycos", "k")));
        QCOMPARE(MarketWorld::resultLines("Lycos", "k").size(), 4);
        QCOMPARE(w->keyword("k")->FirstBid(), QStringLiteral("0.99"));
        QCOMPARE(w->keyword("k")->CurPos(), QString());
    }

    void keywordMissingFromCollection()
    {
        // The order matters: prepared() puts a missing keyword back into the collection, so the
        // collection is emptied after it, and GetResult() is called directly because parse() would
        // prepare the lookup again.
        auto ranking = prepared("7Search", "k");
        w->keywords.RemoveAll();
        const_cast<clsSearchKeyword&>(ranking->queued(0))
            .GetResult(QString::fromLatin1(w->party->page("7Search", "k")), 0);
        QVERIFY(QFileInfo::exists(KeywordResultsFile::path("7Search", "k")));
        QCOMPARE(MarketWorld::resultLines("7Search", "k").size(), 0);
        QVERIFY(
            QString::fromLatin1(w->env.errorLog()).contains("clsRanking_GetResult: Engine Name = 7Search, Error= "));
    }

    void feedCases()
    {
        // an HTML error page leaves everything as it was
        w->model.setListings("k", MarketModel::market({"0.50", "0.40"}, 1, MarketWorld::ownURL));
        parse("Kanoodle.com", "k", QString::fromUtf8(w->party->feed("Kanoodle.com", "k")));
        QCOMPARE(w->keyword("k")->CurBid(), QStringLiteral("0.50"));
        // The paragraph is never closed, so the text fails as XML. The bid and both lines of the
        // lookup before must survive it.
        parse("Kanoodle.com", "k", "<html><body><h1>Server error</h1><p>oops</body></html>");
        QCOMPARE(w->keyword("k")->CurBid(), QStringLiteral("0.50"));
        QCOMPARE(MarketWorld::resultLines("Kanoodle.com", "k").size(), 2);
        // a feed without listings empties the file and, for Kanoodle, the current bid
        parse("Kanoodle.com", "k", "<Response><Status>OK</Status></Response>");
        QCOMPARE(MarketWorld::resultLines("Kanoodle.com", "k").size(), 0);
        QCOMPARE(w->keyword("k")->CurBid(), QString());
        QCOMPARE(w->keyword("k")->FirstBid(), QString());

        // a SearchFeed bid keeps its dollar sign; Espotting positions repeat; an Espotting listing
        // without position ends the parse
        parse("SearchFeed", "k", "<R><Position url=\"http://a.example/\" bid=\"$0.30\"/></R>");
        QCOMPARE(MarketWorld::resultLines("SearchFeed", "k"), QStringList{"http://a.example/;#;#$0.30"});
        // Two listings share position 1 and both are kept. The third has no POS and gets no line,
        // but it does not undo the two before it.
        parse("Espotting", "k",
              "<RESULTS><RESULT POS=\"1\"><URL>a</URL><TITLE>A</TITLE><COST>EUR 1,25</COST></RESULT>"
              "<RESULT POS=\"1\"><URL>b</URL><TITLE>B</TITLE><COST>0.80</COST></RESULT>"
              "<RESULT><URL>c</URL><TITLE>C</TITLE><COST>0.70</COST></RESULT></RESULTS>");
        QCOMPARE(MarketWorld::resultLines("Espotting", "k"), (QStringList{"a;#A;#1.25", "b;#B;#0.80"}));
        QVERIFY(QString::fromLatin1(w->env.errorLog())
                    .contains("clsRanking_GetResultEspotting: Engine Name = EspottingError= "));
    }

    // A feed is read from the bytes it came as (the client hands them over one Windows-1252
    // character each), so its declared encoding holds; a feed nested deeper than any feed is is
    // not read, and is refused at once.
    void feedsAreReadByTheirBytes()
    {
        w->model.setListings("k", MarketModel::market({"0.50", "0.40"}, 1, MarketWorld::ownURL));
        parse("Kanoodle.com", "k", QString::fromUtf8(w->party->feed("Kanoodle.com", "k")));
        QCOMPARE(w->keyword("k")->CurBid(), QStringLiteral("0.50"));
        // The Cyrillic letters have no place in Windows-1252, so the title comes out right only if
        // the reader goes back to the bytes and follows the declared UTF-8.
        const QByteArray utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><Position url=\"http://a.example/\" "
                                "title=\"Café жук\" bid=\"0.30\"/></R>"_qs.toUtf8();
        parse("SearchFeed", "k", AnsiCodePage::decode(utf8));
        // The feed holds a title, but a SearchFeed line leaves that field empty. The same bytes
        // are therefore read once more as a Kanoodle feed, which does keep it.
        QCOMPARE(MarketWorld::resultLines("SearchFeed", "k"), QStringList{u"http://a.example/;#;#0.30"_qs});
        parse("Kanoodle.com", "k", AnsiCodePage::decode(utf8));
        QCOMPARE(MarketWorld::resultLines("Kanoodle.com", "k"), QStringList{u"http://a.example/;#Café жук;#0.30"_qs});

        // The listing at 0.90 stands behind 100000 nested elements. If the feed were read after
        // all, its URL would replace the line left by the lookup before.
        const QByteArray deep = "<Response>" + QByteArray("<a>").repeated(100000) +
                                QByteArray("</a>").repeated(100000) +
                                "<Position url=\"http://b.example/\" bid=\"0.90\"/></Response>";
        QElapsedTimer timer;
        timer.start();
        parse("Kanoodle.com", "k", AnsiCodePage::decode(deep));
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(MarketWorld::resultLines("Kanoodle.com", "k"), QStringList{u"http://a.example/;#Café жук;#0.30"_qs});
    }

    // A line break or a tab in a feed value is a blank, so that every listing stays one line of the
    // results file and the own listing keeps its position there.
    void feedValuesWithLineBreaks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QStringList>("lines");
        const QString own = MarketWorld::ownURL;
        // An XML parser turns "\r\n" in element text into one line feed. That gives one blank, and
        // the blank already in front of "flights" makes it two.
        QTest::newRow("Espotting title")
            << u"Espotting"_qs
            << u"<RESULTS><RESULT POS=\"1\"><URL>a.example</URL><TITLE>Cheap\r\n flights</TITLE><COST>0.90</COST>"
               "</RESULT><RESULT POS=\"2\"><URL>\n"_qs +
                   own +
                   u"\t</URL><TITLE>Mine</TITLE><COST>0.80</COST>"
                   "</RESULT></RESULTS>"_qs
            << QStringList{u"a.example;#Cheap  flights;#0.90"_qs, own + u";#Mine;#0.80"_qs};
        // Character references keep their carriage return and line feed apart from the parser's
        // own handling of line ends. Here the pair still becomes a single blank, unlike in the
        // results file writer, and the URL loses the blank and the break around it.
        QTest::newRow("Overture attributes")
            << u"Overture"_qs
            << u"<Results><Listing siteHost=\"a.example\" title=\"Cheap&#13;&#10;flights&#9;now\" bid=\"0.90\"/>"
               "<Listing siteHost=\" www.mysite.example&#10;\" title=\"Mine\" bid=\"0.80\"/></Results>"_qs
            << QStringList{u"a.example;#Cheap flights now;#0.90"_qs, u"www.mysite.example;#Mine;#0.80"_qs};
        // Breaks and tabs at either end of a value are trimmed, so the bid is "0.80"; the one
        // inside the title becomes a blank.
        QTest::newRow("BrainFox children")
            << u"BrainFox"_qs
            << u"<r><results><l><url>a.example</url><title>\tCheap\rflights\n</title><bid>0.90</bid></l>"
               "<l><url>"_qs +
                   own + u"</url><title>Mine</title><bid>\n0.80\n</bid></l></results></r>"_qs
            << QStringList{u"a.example;#Cheap flights;#0.90"_qs, own + u";#Mine;#0.80"_qs};
    }

    void feedValuesWithLineBreaks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, feed);
        QFETCH(QStringList, lines);
        auto ranking = prepared(engine, u"k"_qs);
        const_cast<clsSearchKeyword&>(ranking->queued(0)).GetResult(feed, 1);
        QCOMPARE(MarketWorld::resultLines(engine, u"k"_qs), lines);
        QCOMPARE(w->keyword(u"k"_qs)->CurPos(), u"2"_qs);
        QCOMPARE(w->keyword(u"k"_qs)->CurBid(), u"0.80"_qs);
        // what the results file tells a reader of it: the own listing second
        clsKeyword k;
        k.setKeyword(u"k"_qs);
        // This keyword object took no part in the lookup, so its position comes from the saved
        // lines.
        k.ChangeURL(MarketWorld::ownURL, engine);
        QCOMPARE(k.CurPos(), u"2"_qs);
    }

    void textFunctions()
    {
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("EUR 1,25"), QStringLiteral("1.25"));
        // One decimal is filled up to two, and text without an amount gives "0.00" rather than an
        // empty string.
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK(QString::fromUtf8("€0.5")), QStringLiteral("0.50"));
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("abc"), QStringLiteral("0.00"));
        // A bid of a thousand and more is read whole, grouped as the engine wrote it; one that reads
        // two ways ("1,000": a thousand, or one) is no amount where the engine's form is not known.
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("$1,234.50"), QStringLiteral("1234.50"));
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("1.234,50 EUR"), QStringLiteral("1234.50"));
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("$ 12,345"), QStringLiteral("0.00"));
        // Once the point is known to be the decimal mark, the comma can only group thousands. The
        // same text without that form gives "0.00" in the line above.
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("$ 12,345", modCommon::AmountForm::point()),
                 QStringLiteral("12345.00"));
        // With both marks present the last one must be the decimal mark, so no form has to be
        // given.
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("$12,345.00"), QStringLiteral("12345.00"));
    }

    void decodeHTMLString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // "%20" is dropped. "%25" becomes a percent sign that joins the "2E" after it, and the new
        // escape is decoded to a dot in turn.
        QTest::newRow("listed, unlisted, decoded again") << "a%2Eb%20c%252Ed"
                                                         << "a.bc.d";
        QTest::newRow("letters in either case") << "%2e%2E%7e%7E"
                                                << "..~~";
        // An escape cut off by the end of the text is dropped with what is left of it.
        QTest::newRow("percent near the end") << "ab%2"
                                              << "ab";
        QTest::newRow("not hexadecimal") << "a%zzb%+5c"
                                         << "abc";
        // The first percent sign takes the next two characters, "%2", whatever they are. That is
        // no escape, so all three go and "E41" remains as plain text.
        QTest::newRow("percent after percent") << "x%%2E41"
                                               << "xE41";
        // "%25" gives a percent sign, which forms "%41" with what follows. That escape is not
        // listed and disappears, leaving "b".
        QTest::newRow("decoded percent before an unlisted escape") << "%2541b"
                                                                   << "b";
        QTest::newRow("every listed character")
            << "%7E%2E%2D%21%23%24%5E%26%28%29%2B%3D%7B%7D%7C%5B%5D%5C%5F%3A%27%3B%3C%3E%3F%2C%2F%60"
            << "~.-!#$^&()+={}|[]\\_:';<>?,/`";
    }

    void decodeHTMLString()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(clsSearchKeyword::DecodeHTMLString(text), decoded);
    }

    // A long display URL full of escapes takes one pass, not one pass per escape.
    void decodeHTMLStringOfALongURL()
    {
        // Many different escapes that name no listed character, each followed by "." and "/".
        const QString letters = "ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ";
        QString url = "http://www.shop.example/";
        // The two indexes run through 40 times 40 pairs: i = 0 adds "%gg", i = 40 adds "%gh". A
        // decoder that replaced one distinct escape at a time over the whole text would need a
        // pass for each of them.
        for (int i = 0; url.size() < 240000; ++i)
            url += QStringLiteral("%") + letters[i % 40] + letters[i / 40 % 40] + "%2E%252F";
        QElapsedTimer timer;
        timer.start();
        const QString decoded = clsSearchKeyword::DecodeHTMLString(url);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
        // The first piece "%gg%2E%252F" shrinks to "./": the pair is dropped, the dot decoded, and
        // the slash decoded in two steps.
        QVERIFY(decoded.startsWith("http://www.shop.example/./"));
        QCOMPARE(decoded.count(u'%'), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition.
QUORLEN_TEST_MAIN(tst_clsSearchKeyword)
#include "tst_clsSearchKeyword.moc"
