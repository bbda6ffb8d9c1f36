#include "ConnectorBench.h"
#include "HttpClient.h"
#include "LycosParty.h"
#include "SevenSearchParty.h"
#include "SprinksParty.h"
#include "TestMain.h"
#include "XuppaParty.h"

// What the connectors make of the replies an engine (or whatever stands between) may send in
// place of its keyword list: keywords in any script, error statuses, other documents, moved
// addresses and hostile replies. The same table runs through each connector of an XML partner
// interface and its simulated engine; the page-reading connectors get the error statuses and the
// page that is not theirs.

Q_DECLARE_METATYPE(SimFault)

namespace {

const QString user = u"adv"_qs;
const QString password = u"pw-secret"_qs;

// One XML connector: its engine, the path of its keyword list, the completion of a keyword list
// whose request failed and of one that came back as something else, and how many requests a
// download makes to that path.
struct Engine
{
    QString name;
    QString listPath;
    QString failed;
    QString malformed;
    int listRequests = 1;
};

QList<Engine> engines()
{
    const QString espotting = u"GetBidsCompleted|200103|Can not get the return data from Espotting."_qs;
    return {
        {u"Espotting"_qs, u"/espotting-api/uk/keywordretrieval.asp"_qs, espotting,
         u"GetBidsCompleted|200104|Return data from Espotting is wrong."_qs},
        {u"BrainFox"_qs, u"/brainfox-api/search/xml/61937/"_qs, espotting,
         u"GetBidsCompleted|200104|Return data from Espotting is wrong."_qs},
        {u"Epilot"_qs, u"/epilot-bidmanager/bidmanagers/orvotandell/getkeyword.asp"_qs, espotting,
         u"GetBidsCompleted|200104|Return data from Epilot is wrong."_qs},
        // The balance is asked at the same address before the list.
        {u"Kanoodle.com"_qs, u"/kanoodle-bidman/cgi-bin/bidmanager.cgi"_qs,
         u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs,
         u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs, 2},
        {u"SearchFeed"_qs, u"/searchfeed-account/rd/jsp/BidManagers/index.jsp"_qs,
         u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs,
         u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs, 2},
        {u"FindWhat"_qs, u"/findwhat-developer/accountmanagement-developer/retrieve_keyword_list.asp"_qs,
         u"GetBidsCompleted|200104|Retrieve Keyword bid Information failed"_qs,
         u"GetBidsCompleted|200104|Retrieve Keyword bid Information failed"_qs},
        {u"Enhance"_qs, u"/enhance-api/accountmanagement/keyword.asmx/KeywordList"_qs,
         u"GetBidsCompleted|200103|Can not get the return data from Ahha."_qs,
         u"GetBidsCompleted|200103|Can not get the return data from Ahha."_qs},
    };
}

Engine engineNamed(const QString& name)
{
    const QList<Engine> all = engines();
    return *std::find_if(all.cbegin(), all.cend(), [&](const Engine& e) { return e.name == name; });
}

// The keywords as "text|CurBid|source", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + QString::number(k.source());
    }
    return rows;
}

// The page a web server writes for a moved address: well-formed, but no keyword list.
const QByteArray objectMoved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\" success=\"true\" status='OK'>"
                               "<head><title>Object moved</title></head><body><h2>Object moved to "
                               "<a href=\"/login\">here</a>.</h2></body></html>";

// A reply nested `depth` levels deep under a root that carries the success markers some engines
// write, so that every connector hands it to its reader.
QByteArray deepReply(int depth)
{
    return QByteArray("<?xml version=\"1.0\"?><r success=\"true\" status='OK'>") + QByteArray("<a>").repeated(depth) +
           QByteArray("</a>").repeated(depth) + QByteArray("</r>");
}

} // namespace

class tst_ConnectorReplies : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    bool startEngine(const Engine& engine, const QString& sPassword = password)
    {
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        SimEngineModel& m = bench->engines.model(engine.name);
        m.userName = user;
        m.password = sPassword;
        m.balance = u"125.40"_qs;
        m.addKeyword(u"café crème"_qs, u"0.40"_qs, u"http://www.mysite.example/cafe"_qs);
        m.addKeyword(u"жук"_qs, u"0.30"_qs, u"http://www.mysite.example/zhuk"_qs);
        m.addKeyword(u"red shoes"_qs, u"0.20"_qs, u"http://www.mysite.example/red"_qs);
        return bench->start() && bench->create(engine.name, user, sPassword);
    }

    // One row per engine for each case the caller adds through `add`.
    template <class Add> static void perEngine(Add add)
    {
        for (const Engine& e : engines())
            add(e);
    }

private slots:
    void cleanup()
    {
        if (bench)
            ConnectorBench::close(bench, {password.toUtf8()}, "Error.log holds the password");
    }

    // Keywords in any script arrive as the engine wrote them and are merged into the stored ones.
    void nonLatinKeywordsArriveWhole_data()
    {
        QTest::addColumn<QString>("engine");
        perEngine([](const Engine& e) { QTest::newRow(qPrintable(e.name)) << e.name; });
    }

    void nonLatinKeywordsArriveWhole()
    {
        QFETCH(QString, engine);
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e));
        bench->addKeyword(u"café crème"_qs, u"0.10"_qs);
        bench->addKeyword(u"жук"_qs, u"0.10"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // (Kanoodle's list does not change the bid of a stored keyword.)
        QStringList texts;
        for (const QString& row : snapshot(bench->keywords.Keywords()))
            texts << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 2, 2);
        QCOMPARE(texts, (QStringList{u"café crème|2"_qs, u"жук|2"_qs, u"red shoes|2"_qs}));
    }

    // The page-reading connectors read each page in the charset it declares and post its forms
    // back in that charset: keywords and a user name in any script arrive whole and go back whole
    // (the login, Xuppa's owner, the keyword texts 7Search and Xuppa post). A page that declares
    // nothing is Windows-1252 and its texts go back as the very bytes it held.
    void pageKeywordsInAnyScriptGoBackWhole_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("undeclared");
        QTest::addColumn<QString>("loginPath");
        // The form field that carries a keyword's text back, as posted ("" for an engine whose posts
        // hold none).
        QTest::addColumn<QString>("keywordField");
        // Each engine's login address, the form field, and where its pages declare UTF-8.
        const QList<std::tuple<QString, QString, QString, const char*>> pageEngines{
            {u"7Search"_qs, u"/7search/login.asp"_qs, u"startkeyword"_qs, "UTF-8 in the Content-Type header"},
            {u"Sprinks.com"_qs, u"/sprinks/amc/login.htm"_qs, QString(), "UTF-8 in a meta charset"},
            {u"Xuppa(Bay9)"_qs, u"/xuppa/signin"_qs, u"kw%5FL1"_qs, "UTF-8 in a meta http-equiv"},
            {u"Lycos"_qs, u"/lycos/login.asp"_qs, QString(), "UTF-8 in the Content-Type header"},
        };
        for (const auto& [engine, loginPath, field, declared] : pageEngines) {
            QTest::addRow("%s: %s", qPrintable(engine), declared) << engine << false << loginPath << field;
            QTest::addRow("%s: Windows-1252 undeclared", qPrintable(engine)) << engine << true << loginPath << field;
        }
    }

    void pageKeywordsInAnyScriptGoBackWhole()
    {
        QFETCH(QString, engine);
        QFETCH(bool, undeclared);
        QFETCH(QString, loginPath);
        QFETCH(QString, keywordField);
        // Xuppa files a keyword under the table of its first character, A to Z or a digit.
        const bool xuppa = engine == u"Xuppa(Bay9)"_qs;
        const QString pageUser = undeclared ? u"adv café"_qs : u"жёлтый café"_qs;
        const QStringList texts = undeclared ? QStringList{u"café crème"_qs, u"crème brûlée"_qs}
                                  : xuppa ? QStringList{u"café crème"_qs, u"2 жёлтых зонта"_qs, u"umbrella 雨伞"_qs}
                                          : QStringList{u"café crème"_qs, u"жёлтый зонт"_qs, u"雨伞"_qs};
        bench = std::make_unique<ConnectorBench>();
        SimPageParty* party = nullptr;
        if (engine == u"7Search"_qs)
            party = bench->installParty<SevenSearchParty>(engine, pageUser, password, u"125.40"_qs);
        else if (engine == u"Sprinks.com"_qs)
            party = bench->installParty<SprinksParty>(engine, pageUser, password, u"125.40"_qs);
        else if (xuppa)
            party = bench->installParty<XuppaParty>(engine, pageUser, password, u"125.40"_qs);
        else
            party = bench->installParty<LycosParty>(engine, pageUser, password, u"125.40"_qs);
        if (undeclared)
            party->charset = SimPageParty::Charset::Windows1252;
        SimEngineModel& model = bench->engines.model(engine);
        for (const QString& text : texts)
            model.addKeyword(text, u"0.20"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, pageUser, password));
        bench->addKeyword(texts.first(), u"0.10"_qs);

        bench->runToEnd(u"GetBids"_qs);
        QVERIFY2(bench->completions() == QStringList{u"GetBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
        QStringList read;
        for (const QString& row : snapshot(bench->keywords.Keywords()))
            read << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 2, 2);
        read.sort();
        QStringList expected;
        for (const QString& text : texts)
            expected << text + u"|2"_qs;
        expected.sort();
        QCOMPARE(read, expected);

        // The login went in the page's charset: UTF-8 bytes, or the code page's own.
        const QByteArray user = undeclared ? "adv+caf%E9" : "%D0%B6%D1%91%D0%BB%D1%82%D1%8B%D0%B9+caf%C3%A9";
        const QList<SimRequest> logins = bench->requestsSince(loginPath, u"POST"_qs);
        QCOMPARE(logins.size(), 1);
        QVERIFY2(logins.first().body.contains(user), logins.first().body.constData());

        QStringList changes;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString bid = QString::number(0.55 + 0.1 * double(i), 'f', 2);
            bench->keyword(texts.at(i))->setNewBid(bid);
            changes << texts.at(i) + u'=' + bid;
        }
        bench->runToEnd(u"Update"_qs);
        QVERIFY2(bench->completions() == QStringList{u"UpdateBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
        QStringList taken = model.bidChanges();
        taken.sort();
        changes.sort();
        QCOMPARE(taken, changes);
        // The pages read back after the posts name the same keywords: nothing new was merged.
        QCOMPARE(bench->keywords.Keywords().Count(), int(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(bench->keyword(texts.at(i))->CurBid(), QString::number(0.55 + 0.1 * double(i), 'f', 2));

        QByteArray posted;
        for (const SimRequest& r : bench->server.requests().mid(bench->seen)) {
            if (r.method == u"POST"_qs)
                posted += r.body + '&';
        }
        if (xuppa)
            QVERIFY(posted.contains(QByteArray("&owner=" + user + '&')));
        if (!keywordField.isEmpty()) {
            const QByteArray cafe = undeclared ? "caf%E9+cr%E8me" : "caf%C3%A9+cr%C3%A8me";
            QVERIFY2(posted.contains(QByteArray(keywordField.toUtf8() + '=' + cafe + '&')), posted.constData());
        }
        // Nothing went back in the other charset.
        QVERIFY(!posted.contains(undeclared ? "caf%C3%A9" : "caf%E9"));
    }

    // A keyword list that comes back as anything else fails the download with the connector's code
    // and leaves the collection as it was: an error status (after the redirections the client
    // follows), another document, a reply nested too deep, one at the size limit that is no
    // document, one larger than the limit, a body that never ends. Each ends (the
    // benchmark bench_HostileReplies times them on a quiet machine), without a crash.
    void wrongRepliesFailTheDownload_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("requestFails");
        const QList<std::tuple<const char*, SimFault, bool>> cases{
            {"302 with an HTML body", SimFault::page(302, "<html>Moved</html>"), true},
            {"503 with an XML body",
             SimFault::page(503, "<?xml version=\"1.0\"?><error><message>Service unavailable</message></error>",
                            u"text/xml"_qs),
             true},
            {"404 page", SimFault::page(404, "<html><body>Not found</body></html>"), true},
            {"200 with another root", SimFault::page(200, objectMoved), false},
            {"100000 levels deep", SimFault::page(200, deepReply(100000), u"text/xml"_qs), false},
            {"16 MB that is no document", SimFault::hugeBody(HttpClient::defaultMaxReplySize), false},
            {"larger than the limit", SimFault::hugeBody(HttpClient::defaultMaxReplySize + 1), true},
            {"endless chunked body", SimFault::endlessChunkedBody(), true},
        };
        perEngine([&](const Engine& e) {
            for (const auto& [name, fault, fails] : cases)
                QTest::addRow("%s: %s", qPrintable(e.name), name) << e.name << fault << fails;
        });
    }

    void wrongRepliesFailTheDownload()
    {
        QFETCH(QString, engine);
        QFETCH(SimFault, fault);
        QFETCH(bool, requestFails);
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e));
        bench->addKeyword(u"café crème"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        bench->server.setFault(e.listPath, fault);
        bench->run(u"GetBids"_qs);
        // A wide guard against a hang only: how fast each case ends is the benchmark's to say (under
        // the sanitizers on two busy cores, a POST's endless body takes seconds to reach the limit).
        QVERIFY(bench->waitForCompletion(90000));
        QCOMPARE(bench->completions(), QStringList{requestFails ? e.failed : e.malformed});
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
    }

    // A keyword list that comes back as a page showing the login: where the connector logs the
    // reply, it stays on its label's line, line breaks written as "\r" and "\n", the login name
    // masked as a password; no connector puts a line of the reply on a line of its own.
    void aLoggedReplyStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("label"); // of the line that logs the reply; none when not logged
        const QHash<QString, QByteArray> labels{
            {u"Espotting"_qs, "Return data from Espotting is wrong. "},
            {u"Kanoodle.com"_qs, "Retrieving keyword bid data failed: "},
        };
        perEngine([&](const Engine& e) { QTest::newRow(qPrintable(e.name)) << e.name << labels.value(e.name); });
    }

    void aLoggedReplyStaysOnItsLine()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, label);
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e));
        bench->server.setFault(
            e.listPath,
            SimFault::page(200, "<html>\r\n<p>Signed in as <b>adv</b></p>\r\n<p>No such request</p>\n</html>"));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{e.malformed});
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(!log.contains("<b>adv</b>"), log.constData());
        int logged = 0;
        for (const QByteArray& line : log.split('\n')) {
            QVERIFY2(!line.startsWith("<p>") && !line.startsWith("</html>"), log.constData());
            if (label.isEmpty() || !line.startsWith(label))
                continue;
            ++logged;
            QCOMPARE(line,
                     label + "<html>\\r\\n<p>Signed in as <b>********</b></p>\\r\\n<p>No such request</p>\\n</html>\r");
        }
        QCOMPARE(logged, label.isEmpty() ? 0 : 1);
    }

    // A reply that echoes the password as a server's encoder writes it (any character the encoder
    // leaves as it is, "_" or "~" say, its hexadecimal digits in capitals or small letters, once or
    // twice) shows it masked where the connector logs the reply: neither readable nor encoded.
    void aPasswordEchoedInAReplyIsMaskedInTheLog_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("echo");
        const QList<std::pair<const char*, QByteArray>> encoders{
            {"a blank as +, _ as it is", "my_pa%24%24+w0rd%2F%C3%A9~"},
            {"a blank as %20, ~ as it is", "my_pa%24%24%20w0rd%2F%C3%A9~"},
            {"small hexadecimal letters", "my_pa%24%24+w0rd%2f%c3%a9%7e"},
            {"every mark escaped", "my%5Fpa%24%24%20w0rd%2F%C3%A9%7E"},
            {"twice", "my_pa%2524%2524%2Bw0rd%252F%25C3%25A9~"},
        };
        for (const auto& [engine, label] :
             {std::pair{"Espotting", QByteArray("Return data from Espotting is wrong. ")},
              std::pair{"Kanoodle.com", QByteArray("Retrieving keyword bid data failed: ")}}) {
            for (const auto& [name, echo] : encoders)
                QTest::addRow("%s, %s", engine, name) << QString::fromLatin1(engine) << label << echo;
        }
    }

    void aPasswordEchoedInAReplyIsMaskedInTheLog()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, echo);
        const QString secret = u"my_pa$$ w0rd/\u00E9~"_qs;
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e, secret));
        bench->server.setFault(e.listPath, SimFault::page(200, "<html><p>Refused: " + echo + " was sent</p></html>"));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{e.malformed});
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(log.contains(QByteArray(label + "<html><p>Refused: ******** was sent</p></html>\r\n")),
                 log.constData());
        QVERIFY2(!log.contains("w0rd"), log.constData());
        ConnectorBench::close(bench, {secret.toUtf8(), echo}, "Error.log holds the password");
    }

    // An engine whose list really holds no keywords still downloads as empty. (FindWhat lists its
    // keywords by web site, and a site without keywords is not one the simulated engine shows.)
    void anEmptyAccountDownloadsAsEmpty_data()
    {
        QTest::addColumn<QString>("engine");
        perEngine([](const Engine& e) {
            if (e.name != QLatin1String("FindWhat"))
                QTest::newRow(qPrintable(e.name)) << e.name;
        });
    }

    void anEmptyAccountDownloadsAsEmpty()
    {
        QFETCH(QString, engine);
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e));
        bench->engines.model(e.name).rows.clear();
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(snapshot(bench->keywords.Keywords()), QStringList{u"red shoes|0.10|3"_qs});
    }

    // A moved keyword list is followed to its new address; a redirection to another host is not
    // followed, and the request is not sent again.
    void redirections_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("toAnotherHost");
        perEngine([](const Engine& e) {
            QTest::addRow("%s: moved on the same host", qPrintable(e.name)) << e.name << false;
            QTest::addRow("%s: moved to another host", qPrintable(e.name)) << e.name << true;
        });
    }

    void redirections()
    {
        QFETCH(QString, engine);
        QFETCH(bool, toAnotherHost);
        const Engine e = engineNamed(engine);
        QVERIFY(startEngine(e));
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        if (toAnotherHost) {
            bench->server.setFault(
                e.listPath,
                SimFault::redirect(302, u"http://localhost:"_qs + QString::number(bench->server.port()) + e.listPath));
        } else {
            bench->server.setFault(e.listPath, SimFault::forNext(1, SimFault::redirectToItself(307)));
        }
        bench->runToEnd(u"GetBids"_qs);
        if (toAnotherHost) {
            QCOMPARE(bench->completions(), QStringList{e.failed});
            QCOMPARE(snapshot(bench->keywords.Keywords()), before);
            QCOMPARE(bench->requestsTo(e.listPath), e.listRequests);
            QVERIFY(bench->env.errorLog().contains("is not followed"));
            return;
        }
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(snapshot(bench->keywords.Keywords()), (QStringList{u"old keyword|0.20|3"_qs, u"café crème|0.40|2"_qs,
                                                                    u"жук|0.30|2"_qs, u"red shoes|0.20|2"_qs}));
        // The request went out again to the address it was sent to, as it was (a POST with its body).
        const QList<SimRequest> list = bench->requestsSince(e.listPath);
        QCOMPARE(list.size(), e.listRequests + 1);
        QCOMPARE(list.at(1).method, list.at(0).method);
        QCOMPARE(list.at(1).body, list.at(0).body);
    }

    // A keyword page that is not one (an error status, another page) fails the page-reading
    // connectors' download as well, and leaves the collection as it was.
    void wrongPagesFailTheDownload_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<QString>("completion");
        // Each engine's list page, and the completions of a page whose request failed and of a
        // page that is not the list.
        const QList<std::tuple<QString, QString, QString, QString>> pages{
            {u"7Search"_qs, u"/7search/AdvertiserAllKeywords.asp"_qs, u"GetBidsCompleted|200106|"_qs,
             u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs},
            {u"Sprinks.com"_qs, u"/sprinks/amc/manage_listings.htm"_qs,
             u"GetBidsCompleted|200106|Get ManageListing page fail"_qs,
             u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs},
            {u"Xuppa(Bay9)"_qs, u"/xuppa/account_manage/text.cgi"_qs, u"GetBidsCompleted|200107|"_qs,
             u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs},
            {u"Lycos"_qs, u"/lycos/adbuyer/keywords.asp"_qs, u"GetBidsCompleted|200105|Unable connect into "_qs,
             u"GetBidsCompleted|200106|Unable to retrieve keyword bids from "_qs},
        };
        for (const auto& [engine, path, failed, wrong] : pages) {
            QTest::addRow("%s: 302 with an HTML body", qPrintable(engine))
                << engine << path << SimFault::page(302, "<html>Moved</html>") << failed;
            QTest::addRow("%s: 503 with an XML body", qPrintable(engine))
                << engine << path
                << SimFault::page(503, "<?xml version=\"1.0\"?><error>Service unavailable</error>", u"text/xml"_qs)
                << failed;
            QTest::addRow("%s: 200 with another page", qPrintable(engine))
                << engine << path << SimFault::page(200, objectMoved) << wrong;
        }
    }

    void wrongPagesFailTheDownload()
    {
        QFETCH(QString, engine);
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(QString, completion);
        bench = std::make_unique<ConnectorBench>();
        bench->installPageParty(engine, user, password, u"125.40"_qs);
        for (int i = 1; i <= 3; ++i)
            bench->engines.model(engine).addKeyword(u"kw "_qs + QString::number(i), u"0.20"_qs).webSite = u"1"_qs;
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
        bench->addKeyword(u"kw 1"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        bench->server.setFault(path, fault);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions().size(), 1);
        QVERIFY2(bench->completions().first().startsWith(completion), qPrintable(bench->completions().first()));
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
    }
};

QUORLEN_TEST_MAIN(tst_ConnectorReplies)
#include "tst_ConnectorReplies.moc"
