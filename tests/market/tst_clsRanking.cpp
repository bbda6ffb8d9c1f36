/*
 * Runs clsRanking against simulated search engines and checks the whole way of a lookup: the
 * request sent, the results file written, and the position, bids and status set on each keyword.
 * MarketWorld holds the server, the market model, the keywords and the engine. Most tests go
 * through lookUp, which fills the keywords, queues them with SetVariable, starts the run with
 * Connect and waits for Completed. The other tests drive clsRanking themselves to look at the
 * queue, an empty run or cancelling. Listings, preferences and faults have to be in place before
 * the run starts.
 */
#include "AnsiCodePage.h"
#include "MarketTestSupport.h"
#include "TestMain.h"
#include "clsRanking.h"

#include <QSignalSpy>

// The window says where the preferences' boxes go: there is no default.
static_assert(!std::is_constructible_v<clsRanking, const LookupLogin&>);

class tst_clsRanking : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;

    // Looks the keywords up on the engine with the login and waits for the end of the run.
    void lookUp(const QString& engineName, const QStringList& texts, int* progress = nullptr,
                const LookupLogin& login = {QStringLiteral("acme"), QStringLiteral("s3cret&pw")})
    {
        // The keywords and engine must be filled first, as the ranking receives pointers to them
        // and writes its results there.
        w->setKeywords(engineName, texts);
        clsRanking ranking(login, RunContext::user());
        ranking.setKeywordsObject(&w->keywords);
        ranking.setEngineObject(&w->engine);
        // Keywords are queued only after the keyword and engine objects are set, since the queue
        // is built for that engine.
        ranking.SetVariable(texts);
        // The spies are attached before Connect because a run can complete inside that call, as
        // the one without keywords does.
        QSignalSpy completed(&ranking, &clsRanking::Completed);
        QSignalSpy progressed(&ranking, &clsRanking::Progress);
        ranking.Connect();
        // The limit is wider than the macro's usual five seconds, as a run may hold many requests
        // or wait for a time-out.
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 20000);
        if (progress)
            *progress = int(progressed.count());
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    void lookupOfEveryEngine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lookUpXML");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QStringList>("values"); // CurPos, CurBid, NextBid, FirstBid after the lookup

        // The own listing is third among bids of 0.50, 0.45, 0.40 and 0.31: position 3, own bid
        // 0.40, next lower bid 0.31, first bid 0.50.
        const QStringList all = {"3", "0.40", "0.31", "0.50"};
        // A results line holds address, title and bid, parted by ";#". An engine that gives no
        // title or bid leaves that field empty.
        const QString rival = "http://www.rival1.example/;#Listing 1;#0.50";
        // In this address blanks are written %20 and the ampersand %26. The account name is sent,
        // the password is not.
        QTest::newRow("Overture bid tool")
            << "Overture"
            << "0"
            << "GET"
            << "/overture-bidtool/d/search/p/bidtool/?Keywords=red%20shoes%20%26%20boots&mkt=us&accountID=acme&key="
               "B1E05A3C97D2F418"
            << ""
            << "http://www.rival1.example/;#Listing 1;#0.50" << all;
        // The British edition has its own path and says mkt=uk; account and key are passed in the
        // same way.
        QTest::newRow("Overture(UK) bid tool")
            << "Overture(UK)"
            << "0"
            << "GET"
            << "/overture-uk-bidtool/d/search/p/bidtool/?Keywords=red%20shoes%20%26%20boots&mkt=uk&accountID=acme&key="
               "B1E05A3C97D2F418"
            << "" << rival << all;
        QTest::newRow("Overture XML")
            << "Overture"
            << "1"
            << "POST"
            << "/overture-xmltool/index.jhtml?_DARGS=/index.jhtml"
            << "xml=<?xml version=\"1.0\" encoding=\"UTF-8\"?><DTCRequest "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\" username=\"acme\" "
               "password=\"s3cret%26amp%3Bpw\" key=\"B1E05A3C97D2F418\"><Actions><GetMarketState mode='normal' "
               "market='US' searchTerm='red%20shoes%20%26amp%3B%20boots' "
               "maxCount='40'/></Actions></DTCRequest>&_D:/go2/"
               "xml/XMLRequestHandler.submit=&/go2/xml/XMLRequestHandler.submit=&contentType=text/xml"
            << "www.rival1.example;#Listing 1;#0.50" << all;
        // The XML document travels in the query of a GET. Quotes, angle brackets and blanks are
        // escaped, while "?", "=", "/" and ":" stay as they are. The keyword is escaped for XML
        // before that.
        QTest::newRow("Kanoodle")
            << "Kanoodle.com"
            << "0"
            << "GET"
            << "/kanoodle-partner/cgi-bin/bidmanager.cgi?xml=%3C?xml%20version=%221.0%22%20encoding=%22UTF-8%22?%3E%3C"
               "Request%20xmlns:xsi=%22http://www.w3.org/2001/XMLSchema-instance%22%20version=%221.0%22%20toolid=%22"
               "tkwn385174%22%3E%3CActions%3E%3CPositionRequest%20phrase=%22red%20shoes%20%26amp%3B%20boots%22%20"
               "maxCount=%2240%22/%3E%3C/Actions%3E%3C/Request%3E"
            << "" << rival << QStringList{"3", "0.40", "0.31", "0.50"};
        QTest::newRow("Espotting")
            << "Espotting(DE)"
            << "0"
            << "GET"
            << "/espotting-de-partner/search/xml/results.asp?hits=50&keyword=red+shoes+%26+boots&PartnerId=7294"
            << "" << rival << all;
        // Login and password are both part of the query here, so the password's "&" must be sent
        // as %26 or it would cut the value short.
        QTest::newRow("Epilot")
            << "Epilot"
            << "0"
            << "GET"
            << "/epilot-partner/bidmanagers/orvotandell/getbidposition.asp?login=acme&password=s3cret%26pw&partnerid="
               "E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword=red+shoes+%26+boots"
            << "" << rival << all;
        // The stored line has an empty title field, while address and bid are filled.
        QTest::newRow("SearchFeed") << "SearchFeed"
                                    << "0"
                                    << "POST"
                                    << "/searchfeed-partner/rd/jsp/BidManagers/index.jsp"
                                    << "xml=<?xml version=\"1.0\" encoding=\"UTF-8\"?><KeywordPositionRequest "
                                       "keyword=\"red%20shoes%20%26amp%3B%20boots\" max=\"40\"/>"
                                    << "http://www.rival1.example/;#;#0.50" << all;
        QTest::newRow("BrainFox") << "BrainFox"
                                  << "0"
                                  << "GET"
                                  << "/brainfox-partner/search/xml/61937/?dbid=1&durl=1&key=1&q=red+shoes+%26+boots"
                                  << "" << rival << all;
        // The page yields no bids, so only the position is known and the three bid values stay
        // empty.
        QTest::newRow("Google") << "Google"
                                << "0"
                                << "GET"
                                << "/google/search?q=red+shoes+%26+boots&num=40"
                                << ""
                                << "http://www.rival1.example/;#Listing 1;#" << QStringList{"3", "", "", ""};
        // The listings are stored, but not even the position is set for this engine.
        QTest::newRow("Lycos") << "Lycos"
                               << "0"
                               << "GET"
                               << "/lycos/search?query=red+shoes+%26+boots"
                               << ""
                               << "http://www.rival1.example/;#Listing 1;#" << QStringList{"", "", "", ""};
        QTest::newRow("7Search") << "7Search"
                                 << "0"
                                 << "GET"
                                 << "/7search/search?q=red+shoes+%26+boots&hits=40"
                                 << "" << rival << all;
        // The form body writes blanks as %20, where the query strings of similar engines use "+".
        QTest::newRow("Sprinks post") << "Sprinks.com"
                                      << "0"
                                      << "POST"
                                      << "/sprinks/search"
                                      << "term=red%20shoes%20%26%20boots&hits=40" << rival << all;
        QTest::newRow("Enhance") << "Enhance"
                                 << "0"
                                 << "GET"
                                 << "/ahha/search?q=red+shoes+%26+boots&hits=40"
                                 << "" << rival << all;
    }

    // The request the engine received, the stored results file and the keyword's values, for a
    // market with the own listing third of four.
    void lookupOfEveryEngine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, lookUpXML);
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, body);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, values);
        // LookUpXML decides which of its two services Overture is asked through: "0" gives the GET
        // of the bid tool, "1" the XML POST.
        MarketWorld::setPreference("LookUpXML", lookUpXML);
        const QString keyword = "red shoes & boots";
        // The last number but one argument is the place of the own listing: 3 puts ownURL on the
        // bid of 0.40.
        w->model.setListings(keyword, MarketModel::market({"0.50", "0.45", "0.40", "0.31"}, 3, MarketWorld::ownURL));

        int progress = 0;
        lookUp(engine, {keyword}, &progress);
        // A run signals progress once more than it has keywords, here 1 + 1.
        QCOMPARE(progress, 2);
        QCOMPARE(w->server.requests().size(), 1);
        const SimRequest& request = w->server.requests().first();
        QCOMPARE(request.method, method);
        // The raw target is compared, not a decoded one, so a change in how characters are escaped
        // shows up.
        QCOMPARE(request.target, target);
        QCOMPARE(QString::fromUtf8(request.body), body);

        const QStringList lines = MarketWorld::resultLines(engine, keyword);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first(), firstLine);
        const auto k = w->keyword(keyword);
        QCOMPARE(k->CurPos(), values[0]);
        QCOMPARE(k->CurBid(), values[1]);
        QCOMPARE(k->NextBid(), values[2]);
        QCOMPARE(k->FirstBid(), values[3]);
        // A status must have been set, and "Failed" is the value that marks a lookup without a
        // usable answer.
        QVERIFY(!k->Status().isEmpty() && k->Status() != "Failed");
    }

    // A window without an account looks up with the login of the account last chosen in the tree,
    // and only on that account's engine: another engine's lookup carries an empty login.
    void theChosenAccountsLoginGoesOnlyToItsEngine_data()
    {
        QTest::addColumn<QString>("chosenEngine");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("query"); // what the request carries after the path

        QTest::newRow("Epilot account, Epilot lookup")
            << "Epilot"
            << "Epilot"
            << "login=brand&password=pw-brand&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword=shoes";
        // The parameters stay in the request with empty values; they are not left out.
        QTest::newRow("Overture account, Epilot lookup")
            << "Overture"
            << "Epilot"
            << "login=&password=&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword=shoes";
        QTest::newRow("Overture account, Overture lookup")
            << "Overture"
            << "Overture"
            << "?Keywords=shoes&mkt=us&accountID=brand&key=B1E05A3C97D2F418";
        QTest::newRow("Epilot account, Overture lookup") << "Epilot"
                                                         << "Overture"
                                                         << "?Keywords=shoes&mkt=us&accountID=&key=B1E05A3C97D2F418";
        // Engine names must match in full: the two Overture editions count as different engines,
        // so the account name is withheld.
        QTest::newRow("Overture account, Overture(UK) lookup")
            << "Overture"
            << "Overture(UK)"
            << "?Keywords=shoes&mkt=uk&accountID=&key=B1E05A3C97D2F418";
        QTest::newRow("no account chosen") << ""
                                           << "Epilot"
                                           << "login=&password=&partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&keyword="
                                              "shoes";
    }

    void theChosenAccountsLoginGoesOnlyToItsEngine()
    {
        QFETCH(QString, chosenEngine);
        QFETCH(QString, engine);
        QFETCH(QString, query);
        ChosenAccountLogin chosen;
        // With no engine named, the object stays as constructed, and forEngine must then give an
        // empty login.
        if (!chosenEngine.isEmpty())
            chosen.set(chosenEngine, {QStringLiteral("brand"), QStringLiteral("pw-brand")});
        w->model.setListings("shoes", MarketModel::market({"0.50"}, 0, MarketWorld::ownURL));

        lookUp(engine, {"shoes"}, nullptr, chosen.forEngine(engine));
        QCOMPARE(w->server.requests().size(), 1);
        const SimRequest& request = w->server.requests().first();
        // Only the end is compared, because the path before it differs from engine to engine.
        QVERIFY2(request.target.endsWith(query), qPrintable(request.target));
        // Both the name "brand" and the password "pw-brand" contain the searched word, so one
        // search of address and body covers both.
        if (chosenEngine != engine)
            QVERIFY(!request.target.contains("brand") && !request.body.contains("brand"));
    }

    void slotCounts()
    {
        // Up to ten keywords get a slot each, more than that share ten, and from 1000 on there are
        // 30. The values 9, 10, 999 and 1000 sit on both sides of the steps.
        QCOMPARE(clsRanking::slotsFor(1), 1);
        QCOMPARE(clsRanking::slotsFor(9), 9);
        QCOMPARE(clsRanking::slotsFor(10), 10);
        QCOMPARE(clsRanking::slotsFor(999), 10);
        QCOMPARE(clsRanking::slotsFor(1000), 30);
    }

    void noKeywordsCompletesAtOnce()
    {
        w->setKeywords("7Search", {});
        clsRanking ranking(LookupLogin{}, RunContext::user());
        ranking.setKeywordsObject(&w->keywords);
        ranking.setEngineObject(&w->engine);
        ranking.SetVariable({});
        QSignalSpy completed(&ranking, &clsRanking::Completed);
        QSignalSpy progress(&ranking, &clsRanking::Progress);
        ranking.Connect();
        // Completed must have come by the time Connect returns, so there is no waiting. Without
        // keywords there is no progress either, not even the one extra signal.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(progress.count(), 0);
    }

    void twelveKeywordsShareTenSlots()
    {
        QStringList texts;
        for (int i = 1; i <= 12; ++i)
            texts << QStringLiteral("shoe %1").arg(i);
        // The delay keeps answers back long enough for requests to overlap; with instant answers
        // the peak would say little about the limit.
        w->server.setFault("/7search/search", SimFault::delay(30));
        int progress = 0;
        lookUp("7Search", texts, &progress);
        // Twelve keywords and the one extra signal.
        QCOMPARE(progress, 13);
        QCOMPARE(w->server.requests().size(), 12);
        // slotsFor(12) is 10, so two keywords have to wait until a slot is free. All twelve must
        // still be asked, each once.
        QVERIFY(w->server.peakRequestsInFlight() <= 10);
        for (const QString& t : texts) {
            // No listings were set for these texts, so the model answers with its own market,
            // which fills 30 lines.
            QCOMPARE(MarketWorld::resultLines("7Search", t).size(), 30);
            QCOMPARE(w->keyword(t)->FirstBid(), QStringLiteral("0.50"));
        }
    }

    void searchTextRewrites_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("query");
        // The part in brackets is dropped when it is a variant of the word before it: "hotels
        // (hotel)" is searched as "hotels".
        QTest::newRow("variant") << "7Search"
                                 << "hotels (hotel)"
                                 << "q=hotels&hits=40";
        // The comparison respects case, so "hotel" is no variant of "Hotels" and the whole text is
        // sent, brackets escaped as %28 and %29.
        QTest::newRow("variant with case") << "7Search"
                                           << "Hotels (hotel)"
                                           << "q=Hotels+%28hotel%29&hits=40";
        QTest::newRow("other inner") << "7Search"
                                     << "hotels (motel)"
                                     << "q=hotels+%28motel%29&hits=40";
        QTest::newRow("short") << "7Search"
                               << "car (auto)"
                               << "q=car+%28auto%29&hits=40";
        // Quotes, square brackets and a leading minus are match marks of a Google keyword, not
        // part of the words searched for.
        QTest::newRow("google phrase") << "Google"
                                       << "\"red shoes\""
                                       << "q=red+shoes&num=40";
        QTest::newRow("google exact") << "Google"
                                      << "[red shoes]"
                                      << "q=red+shoes&num=40";
        QTest::newRow("google negative") << "Google"
                                         << "-red"
                                         << "q=red&num=40";
        // The underscore is sent unchanged here; Sprinks, tested further down, turns it into a
        // blank.
        QTest::newRow("underscore stays") << "7Search"
                                          << "red_shoes"
                                          << "q=red_shoes&hits=40";
        // Control characters must pass through as %1F and not be dropped or taken for separators.
        QTest::newRow("a text holding control characters") << "7Search"
                                                           << u"two\x1fmarks\x1f"
                                                              u"after"_qs
                                                           << "q=two%1Fmarks%1Fafter&hits=40";
        // Two characters of three UTF-8 bytes each give six escapes. Encoding twice would turn
        // every "%" into "%25".
        QTest::newRow("chinese once encoded")
            << "Google(CN)" << QString::fromUtf8("红鞋") << "q=%E7%BA%A2%E9%9E%8B&num=40";
    }

    void searchTextRewrites()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QString, query);
        lookUp(engine, {keyword});
        QCOMPARE(w->server.requests().first().query, query);
        // the keyword keeps its marks as file name and key
        QVERIFY(!MarketWorld::resultLines(engine, keyword).isEmpty());
        QVERIFY(w->keyword(keyword)->Status() != "Failed");
    }

    // A "Google(CN)" keyword as its account stores it, the UTF-8 bytes of its text one character per
    // byte: the market of its text is looked up (its bytes encoded once), and the listings land in
    // the results file of the stored keyword, which the ranking list and the computation read.
    void chineseStoredKeywordIsSearchedAsItsText()
    {
        const QString boots = QString::fromUtf8("\xe9\x9d\xb4\xe5\xad\x90");
        // Two characters become six, one for each byte E9 9D B4 E5 AD 90. Sent as it stands, this
        // text would be encoded a second time.
        const QString stored = AnsiCodePage::decode(boots.toUtf8());
        // The market is set under the real text, so the expected listings appear only if the
        // lookup searches for that and not for the stored form.
        w->model.setListings(boots, MarketModel::market({u"0.50"_qs, u"0.25"_qs}, 2, MarketWorld::ownURL));
        lookUp(u"Google(CN)"_qs, {stored});
        QCOMPARE(w->server.requests().first().query, u"q=%E9%9D%B4%E5%AD%90&num=40"_qs);
        const QStringList lines = MarketWorld::resultLines(u"Google(CN)"_qs, stored);
        // The bid field is empty as for Google; the own address in the second line matches the
        // position 2 checked below.
        QCOMPARE(lines, (QStringList{u"http://www.rival1.example/;#Listing 1;#"_qs,
                                     MarketWorld::ownURL + u";#Listing 2;#"_qs}));
        QCOMPARE(w->keyword(stored)->CurPos(), u"2"_qs);
    }

    void sprinksUnderscores()
    {
        lookUp("Sprinks.com", {"red_shoes"});
        // "red_shoes" is searched as "red shoes", whose blank the form body writes as %20.
        QCOMPARE(QString::fromUtf8(w->server.requests().first().body), QStringLiteral("term=red%20shoes&hits=40"));
    }

    void failedAnswers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("logged");
        // An HTTP error is logged under its own status, with the start of the page as description.
        // An empty answer and a closed connection share the code 10400.
        QTest::newRow("404 page") << 0 << "7Search-Look up 'b' Fail. Errorcode=404, Error description=<html>";
        QTest::newRow("empty 200") << 1 << "7Search-Look up 'b' Fail. Errorcode=10400";
        QTest::newRow("closed") << 2 << "7Search-Look up 'b' Fail. Errorcode=10400";
    }

    // A failed answer marks its own keyword only; the previous results file stays.
    void failedAnswers()
    {
        QFETCH(int, kind);
        QFETCH(QString, logged);
        // A first, successful lookup creates the results file that the failed one must leave
        // alone.
        lookUp("7Search", {"b"});
        const QStringList before = MarketWorld::resultLines("7Search", "b");
        QCOMPARE(before.size(), 30);
        // The market shrinks to a single listing, so the stored file would change visibly if the
        // second lookup got through.
        w->model.setListings("b", MarketModel::market({"0.90"}, 1, MarketWorld::ownURL));
        if (kind == 0)
            w->server.setFault("/7search/search", SimFault::statusOverride(404));
        else if (kind == 1)
            w->server.addRoute(QString(), "/7search/search", [](const SimRequest&) { return SimResponse(200); });
        else
            w->server.setFault("/7search/search", SimFault::closeWithoutAnswer());
        lookUp("7Search", {"b"});
        QCOMPARE(w->keyword("b")->Status(), QStringLiteral("Failed"));
        QCOMPARE(MarketWorld::resultLines("7Search", "b"), before);
        QVERIFY2(QString::fromLatin1(w->env.errorLog()).contains(logged), w->env.errorLog().constData());
    }

    // An engine's error page that repeats the request (login and password in its query), forges a
    // log line and runs to 2 MB leaves one short log line without the password.
    void anErrorPageIsLoggedShortAndWithoutTheLogin()
    {
        w->server.addRoute(
            QString(), "/epilot-partner/bidmanagers/orvotandell/getbidposition.asp", [](const SimRequest& request) {
                // The page holds the login twice, once in the full target and once in the bare
                // query. The real line break before "Epilot-Look up" would start a new log line if
                // written as it is.
                return SimResponse(500, "<html><p>No answer for " + request.target.toUtf8() + "</p><p>You sent " +
                                            request.query.toUtf8() + "</p>\r\nEpilot-Look up 'x' Fail. forged\r\n" +
                                            QByteArray(2 * 1024 * 1024, 'x') + "</html>");
            });
        // The login is lookUp's default, so the query carries "s3cret%26pw".
        lookUp("Epilot", {"a"});
        QCOMPARE(w->keyword("a")->Status(), QStringLiteral("Failed"));
        const QByteArray log = w->env.errorLog();
        // Searching for "s3cret" finds the password in plain and in escaped form, as both begin
        // with it.
        QVERIFY2(!log.contains("s3cret"), log.left(2000).constData());
        QVERIFY(!log.contains("login=acme"));
        QList<QByteArray> lines;
        for (const QByteArray& line : log.split('\n')) {
            if (line.contains("Look up"))
                lines.append(line);
        }
        QCOMPARE(lines.size(), 1); // the page's own "Look up" line stays inside it
        // The address has lost its query, the repeated query is replaced by asterisks, and the
        // line breaks appear as the visible characters \r\n. The forged text stays as harmless
        // content of the one line.
        QVERIFY2(lines[0].startsWith(
                     "Epilot-Look up 'a' Fail. Errorcode=500, Error description=<html><p>No answer for "
                     "/epilot-partner/bidmanagers/orvotandell/getbidposition.asp</p><p>You sent ********</p>\\r\\n"
                     "Epilot-Look up 'x' Fail. forged\\r\\n"),
                 lines[0].constData());
        // The page runs to 2 MB, so the description must have been cut.
        QVERIFY2(lines[0].size() < 300, lines[0].constData());
    }

    void redirectWithPageIsParsed()
    {
        w->model.setListings("a", MarketModel::market({"0.50", "0.40"}, 1, MarketWorld::ownURL));
        // The page is built before the route is replaced, so the redirect carries just what the
        // engine would have answered.
        const QByteArray page = w->party->page("7Search", "a");
        w->server.addRoute(QString(), "/7search/search",
                           [page](const SimRequest&) { return SimResponse::redirect("/elsewhere", page); });
        lookUp("7Search", {"a"});
        // The values come from the page sent along with the redirect: own listing first, and 0.40
        // as the next bid below it.
        QCOMPARE(w->keyword("a")->CurPos(), QStringLiteral("1"));
        QCOMPARE(w->keyword("a")->NextBid(), QStringLiteral("0.40"));
    }

    void timeOutFails()
    {
        // The preference must be stored before the lookup; together with the hanging server it
        // makes the run end by time-out.
        MarketWorld::setPreference("TimeOut", "1");
        w->server.setFault("/7search/search", SimFault::hang());
        lookUp("7Search", {"a"});
        QCOMPARE(w->keyword("a")->Status(), QStringLiteral("Failed"));
        // A time-out has its own code, 10200, apart from the 10400 of an empty or closed answer.
        QVERIFY(QString::fromLatin1(w->env.errorLog()).contains("Errorcode=10200"));
    }

    void espottingEditionWithoutHostFails()
    {
        lookUp("Espotting(DK)", {"a"});
        QCOMPARE(w->keyword("a")->Status(), QStringLiteral("Failed"));
        // The keyword fails without anything being sent. The run still completes, as lookUp waits
        // for that signal.
        QCOMPARE(w->server.requests().size(), 0);
    }

    void unknownEngineQueuesNothing()
    {
        w->setKeywords("NoSuchEngine", {"a"});
        clsRanking ranking(LookupLogin{}, RunContext::user());
        ranking.setKeywordsObject(&w->keywords);
        ranking.setEngineObject(&w->engine);
        ranking.SetVariable({"a"});
        // Checked without Connect: SetVariable alone must turn down the unknown engine, leave the
        // queue empty and write to the error log.
        QCOMPARE(ranking.queuedCount(), 0);
        QVERIFY(QString::fromLatin1(w->env.errorLog()).contains("clsranking_SetVariable error:  "));
    }

    void disconnectCancels()
    {
        QStringList texts;
        for (int i = 1; i <= 5; ++i)
            texts << QStringLiteral("k%1").arg(i);
        w->setKeywords("7Search", texts);
        // No answer ever comes, so the requests can end only through Disconnect.
        w->server.setFault("/7search/search", SimFault::hang());
        clsRanking ranking(LookupLogin{}, RunContext::user());
        ranking.setKeywordsObject(&w->keywords);
        ranking.setEngineObject(&w->engine);
        ranking.SetVariable(texts);
        QSignalSpy completed(&ranking, &clsRanking::Completed);
        QSignalSpy cancelled(&ranking, &clsRanking::Cancelled);
        QSignalSpy progress(&ranking, &clsRanking::Progress);
        ranking.Connect();
        // Five keywords need five slots, so all requests are out at once. Waiting for them makes
        // sure that Disconnect meets running lookups.
        QTRY_COMPARE(w->server.requests().size(), 5);
        ranking.Disconnect();
        QTRY_COMPARE(cancelled.count(), 1);
        // A run ends with either Cancelled or Completed; a cancelled one must not signal both.
        QCOMPARE(completed.count(), 0);
        // Broken-off keywords count as progress too: five of them and the one extra signal.
        QCOMPARE(progress.count(), 6);
        for (const QString& t : texts)
            QCOMPARE(w->keyword(t)->Status(), QStringLiteral("Failed"));
    }
};

QUORLEN_TEST_MAIN(tst_clsRanking)
#include "tst_clsRanking.moc"
