#include "MarketTestSupport.h"
#include "TestMain.h"
#include "clsRanking.h"

class tst_clsSearchKeyword : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;

    // A lookup of the keyword prepared as the market lookup prepares it.
    std::unique_ptr<clsRanking> prepared(const QString& engine, const QString& keyword)
    {
        if (!w->keywords.Keywords().Exists(keyword) || w->keywords.Engine() != engine)
            w->setKeywords(engine, {keyword});
        auto ranking = std::make_unique<clsRanking>(LookupLogin{});
        ranking->setKeywordsObject(&w->keywords);
        ranking->setEngineObject(&w->engine);
        ranking->SetVariable({keyword});
        return ranking;
    }

    void parse(const QString& engine, const QString& keyword, const QString& answer)
    {
        auto ranking = prepared(engine, keyword);
        const_cast<clsSearchKeyword&>(ranking->queued(0)).GetResult(answer, 0);
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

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
        const bool feed = !engine.startsWith("7");
        w->model.setListings("k", MarketModel::market(bids, own, MarketWorld::ownURL));
        parse(engine, "k", QString::fromUtf8(feed ? w->party->feed(engine, "k") : w->party->page(engine, "k")));
        const auto k = w->keyword("k");
        QCOMPARE(k->CurPos(), values[0]);
        QCOMPARE(k->CurBid(), values[1]);
        QCOMPARE(k->NextBid(), values[2]);
        QCOMPARE(k->FirstBid(), values[3]);
        QCOMPARE(k->SecondBid(), values[4]);
        QCOMPARE(MarketWorld::resultLines(engine, "k").size(), bids.size());
    }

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
        twice[2].url = MarketWorld::ownURL + "/other";
        w->model.setListings("k", twice);
        parse("7Search", "k", QString::fromLatin1(w->party->page("7Search", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("2"));
        QCOMPARE(w->keyword("k")->NextBid(), QStringLiteral("0.30"));
    }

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
        QTest::newRow("start without end") << "<!-- results -->" + l1 << QStringList{"www.one.example;#One;#1.25"};
        QTest::newRow("untitled and without URL") << "<!-- results -->" + untitled + noURL + l2 + "<!-- /results -->"
                                                  << QStringList{";#Three;#0.30", "www.two.example;#Two;#0.00"};
        QTest::newRow("separator in title")
            << "<div class=\"listing\"><b class=\"title\">A;#B</b><i class=\"url\">u</i></div>" + l2
            << QStringList{"www.two.example;#Two;#0.00"};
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

    void googleSecondAreaContinuesPositions()
    {
        w->model.setListings("k", MarketModel::market({"", "", "", "", ""}, 5, MarketWorld::ownURL));
        parse("Google", "k", QString::fromLatin1(w->party->page("Google", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QStringLiteral("5"));
        QCOMPARE(MarketWorld::resultLines("Google", "k").size(), 5);
        w->model.setListings("k", MarketModel::market({"", "", "", ""}, 0, MarketWorld::ownURL));
        parse("Google", "k", QString::fromLatin1(w->party->page("Google", "k")));
        QCOMPARE(w->keyword("k")->CurPos(), QString());
    }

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
        parse("Espotting", "k",
              "<RESULTS><RESULT POS=\"1\"><URL>a</URL><TITLE>A</TITLE><COST>EUR 1,25</COST></RESULT>"
              "<RESULT POS=\"1\"><URL>b</URL><TITLE>B</TITLE><COST>0.80</COST></RESULT>"
              "<RESULT><URL>c</URL><TITLE>C</TITLE><COST>0.70</COST></RESULT></RESULTS>");
        QCOMPARE(MarketWorld::resultLines("Espotting", "k"), (QStringList{"a;#A;#1.25", "b;#B;#0.80"}));
        QVERIFY(QString::fromLatin1(w->env.errorLog())
                    .contains("clsRanking_GetResultEspotting: Engine Name = EspottingError= "));
    }

    void textFunctions()
    {
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("EUR 1,25"), QStringLiteral("1.25"));
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK(QString::fromUtf8("€0.5")), QStringLiteral("0.50"));
        QCOMPARE(clsSearchKeyword::RemoveDollorSignSK("abc"), QStringLiteral("0.00"));
        QCOMPARE(clsSearchKeyword::DecodeHTMLString("a%2Eb%20c%252Ed"), QStringLiteral("a.bc.d"));
    }
};

QUORLEN_TEST_MAIN(tst_clsSearchKeyword)
#include "tst_clsSearchKeyword.moc"
