#include "ConnectorBench.h"
#include "XuppaParty.h"

#include "Globals.h"
#include "IniFile.h"
#include "modCommon.h"

#include <QTest>
#include <QUrlQuery>

namespace {

const QString engine = u"Xuppa(Bay9)"_qs;
// A user name and a password that a form body must encode.
const QString user = u"adv xuppa+1&co"_qs;
const QString password = u"Xupp@ secret&1"_qs;

const QString loginPath = u"/xuppa/login"_qs;
const QString signinPath = u"/xuppa/signin"_qs;
const QString reportPath = u"/xuppa/account_manage/text.cgi"_qs;

QString bodyItem(const QByteArray& body, const QString& name)
{
    return QString::fromUtf8(SimRequest::formItem(body, name));
}

// The names of a form body, in order, decoded.
QStringList bodyNames(const QByteArray& body)
{
    QStringList names;
    for (const QByteArray& pair : body.split('&'))
        names << QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(pair.indexOf('='))));
    return names;
}

int countPrefixed(const QStringList& names, const QString& prefix)
{
    int n = 0;
    for (const QString& name : names)
        n += name.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace

class tst_frmConnectXuppa : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    XuppaParty* party = nullptr;
    qsizetype seen = 0; // the requests before the step a test looks at

    SimEngineModel& model() { return bench->engines.model(engine); }

    // Keywords "<prefix> 1" .. "<prefix> n" at 0.20, 0.21, ...
    void addKeywords(const QString& prefix, int count)
    {
        for (int i = 1; i <= count; ++i)
            model().addKeyword(prefix + u" "_qs + QString::number(i).rightJustified(3, u'0'),
                               QString::number(0.20 + 0.01 * (i % 50), 'f', 2));
    }

    void setEngineKey(const QString& key, const QString& value)
    {
        QCOMPARE(modCommon::WriteINI(g_sEngineDataFile, engine, key, value), u"1"_qs);
        IniFile::clearCache();
    }

    QList<const SimRequest*> reportRequests(const QString& method) const
    {
        QList<const SimRequest*> found;
        for (const SimRequest& r : bench->server.requests().mid(seen)) {
            if (r.path == reportPath && r.method == method)
                found << &r;
        }
        return found;
    }

    // The report pages asked for, as "table/report_start".
    QStringList reportGets() const
    {
        QStringList pages;
        for (const SimRequest* r : reportRequests(u"GET"_qs))
            pages << QString::fromUtf8(r->queryItem(u"table"_qs)) + u'/' +
                         QString::fromUtf8(r->queryItem(u"report_start"_qs));
        return pages;
    }

    // The bid posts, as "table/report_start/records".
    QStringList reportPosts() const
    {
        QStringList posts;
        for (const SimRequest* r : reportRequests(u"POST"_qs))
            posts << bodyItem(r->body, u"table"_qs) + u'/' + bodyItem(r->body, u"report_start"_qs) + u'/' +
                         QString::number(countPrefixed(bodyNames(r->body), u"bid_"_qs));
        return posts;
    }

    void run(const QString& action)
    {
        seen = bench->server.requests().size();
        bench->events.clear();
        bench->run(action);
        QVERIFY(bench->waitForCompletion());
    }

    void getBids()
    {
        run(u"GetBids"_qs);
        QVERIFY2(bench->completions() == QStringList{u"GetBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
        bench->events.clear();
        seen = bench->server.requests().size();
    }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        const QString dataFile = TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs;
        bench->engines.install(bench->server, engine, [this, dataFile](SimEngineModel& m) {
            auto p = std::make_unique<XuppaParty>(m, dataFile);
            party = p.get();
            return p;
        });
        model().userName = user;
        model().password = password;
        model().balance = u"37.5"_qs;
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup()
    {
        QString why;
        const bool clean = bench->logIsClean(&why);
        const bool noUser = !bench->env.errorLog().contains(user.toUtf8());
        bench.reset();
        QVERIFY2(clean, qPrintable(why));
        QVERIFY2(noUser, "Error.log holds the user name");
    }

    void getBidsWalksEveryTableAndMerges()
    {
        model().addKeyword(u"2 for 1 deals"_qs, u"0.40"_qs);
        model().addKeyword(u"Banana bread"_qs, u"0.31"_qs);
        model().addKeyword(u"apple pie"_qs, u"0.25"_qs);
        model().addKeyword(u"apple pie"_qs, u"0.27"_qs);
        model().addKeyword(u"zucchini"_qs, u"0.50"_qs);
        bench->addKeyword(u"banana bread"_qs, u"0.10"_qs);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);

        run(u"getbids"_qs); // the action in any letter case
        QVERIFY2(bench->completions() == QStringList{u"GetBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"37.50"_qs});
        const QStringList states = bench->recorded(u"State"_qs);
        QCOMPARE(states.mid(0, 5),
                 (QStringList{u"Connect to Xuppa|0|60"_qs, u"Connect to Xuppa successfully...|NotChange|NotChange"_qs,
                              u"Logging in to your account ... |NotChange|NotChange"_qs,
                              u"Logged in to your account successfully|NotChange|NotChange"_qs,
                              u"Retrieving Keywords from your account...|NotChange|NotChange"_qs}));
        QCOMPARE(states.at(5), u"Retrieving Keywords from your account(page: 1)... |NotChange|NotChange"_qs);
        QCOMPARE(states.last(), u"Retrieve keyword bid data successfully.|0|NotChange"_qs);

        // Table 0 first, then A to Z one page each; the link back to table 0 is not followed.
        QStringList pages{u"0/0"_qs};
        for (int t = 1; t <= 26; ++t)
            pages << QString::number(t) + u"/0"_qs;
        QCOMPARE(reportGets(), pages);
        QCOMPARE(states.size(), 5 + 27 + 1);

        // The login form went with the account's login, form-encoded, and the page's own inputs.
        QCOMPARE(bench->requestsTo(signinPath), 1);
        QCOMPARE(model().logins(), 1);

        QCOMPARE(bench->snapshot(), (QStringList{u"banana bread|0.31|0.31|2|"_qs, u"kept keyword|0.40|0.40|3|"_qs,
                                                 u"2 for 1 deals|0.40|0.40|2|"_qs, u"apple pie|0.25|0.25|2|"_qs,
                                                 u"apple pie(1)|0.27|0.27|2|"_qs, u"zucchini|0.50|0.50|2|"_qs}));
        const auto banana = bench->keyword(u"banana bread"_qs);
        QCOMPARE(banana->CurPos(), u"2"_qs);
        QCOMPARE(banana->FirstBid(), u"0.41"_qs);
    }

    void walks_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<bool>("skipEmptyTables");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QStringList>("firstPages");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("raises");
        const QString ok = u"GetBidsCompleted|0|"_qs;
        QTest::newRow("a second page of a letter table")
            << u"apple"_qs << 101 << u"100"_qs << false << ok
            << QStringList{u"0/0"_qs, u"1/0"_qs, u"1/100"_qs, u"2/0"_qs} << 28 << 0;
        QTest::newRow("a table=0 link before table=26 is followed")
            << u"4"_qs << 101 << u"100"_qs << false << ok << QStringList{u"0/0"_qs, u"0/100"_qs, u"1/0"_qs} << 28 << 0;
        QTest::newRow("the maximum rises before further pages 32, 37")
            << u"mango"_qs << 14 << u"1"_qs << false << ok << QStringList{u"0/0"_qs, u"1/0"_qs, u"2/0"_qs} << 40 << 2;
        QTest::newRow("a report that comes round without table 26")
            << u"cherry"_qs << 3 << u"100"_qs << true << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs
            << QStringList{u"0/0"_qs, u"3/0"_qs} << 2 << 0;
    }

    void walks()
    {
        QFETCH(QString, prefix);
        QFETCH(int, count);
        QFETCH(QString, pageSize);
        QFETCH(bool, skipEmptyTables);
        QFETCH(QString, completion);
        QFETCH(QStringList, firstPages);
        QFETCH(int, pages);
        QFETCH(int, raises);
        addKeywords(prefix, count);
        setEngineKey(u"MaxKeywordSize"_qs, pageSize);
        party->options.skipEmptyTables = skipEmptyTables;

        run(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        const QStringList gets = reportGets();
        QCOMPARE(gets.mid(0, firstPages.size()), firstPages);
        QCOMPARE(gets.size(), pages);
        QCOMPARE(bench->events.count(u"State|NotChange|NotChange|+10"_qs), raises);
        QCOMPARE(bench->snapshot().size(), completion == u"GetBidsCompleted|0|"_qs ? count : 0);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<int>("loginPosts");
        QTest::addColumn<QStringList>("balances");
        const QStringList shown{u"37.50"_qs};
        QTest::newRow("system unavailable")
            << u"unavailable"_qs << u"GetBidsCompleted|200102|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("login page empty")
            << u"empty login page"_qs << u"GetBidsCompleted|200103|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("login page unreachable")
            << u"drop login page"_qs << u"GetBidsCompleted|200103|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("no login form") << u"no login form"_qs << u"GetBidsCompleted|200104|Unable to get login page"_qs
                                       << 0 << QStringList();
        QTest::newRow("login form posting elsewhere")
            << u"foreign form"_qs << u"GetBidsCompleted|200104|Unable to get login page"_qs << 0 << QStringList();
        QTest::newRow("login refused") << u"refuse"_qs << u"GetBidsCompleted|200105|login failed"_qs << 1
                                       << QStringList();
        QTest::newRow("login reply empty")
            << u"empty login reply"_qs
            << u"GetBidsCompleted|200106|Unable to login, please check you user name and password then try again."_qs
            << 2 << QStringList();
        QTest::newRow("report unreachable") << u"drop report"_qs << u"GetBidsCompleted|200107|"_qs << 1 << shown;
        QTest::newRow("first page without its form")
            << u"fail page 1"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
        QTest::newRow("later page without its form")
            << u"fail page 3"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
        QTest::newRow("later page not logged in")
            << u"session lost"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
    }

    void downloadFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, completion);
        QFETCH(int, loginPosts);
        QFETCH(QStringList, balances);
        addKeywords(u"fig"_qs, 3);
        model().addKeyword(u"kiwi"_qs, u"0.30"_qs);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        bench->addKeyword(u"fig 001"_qs, u"0.05"_qs);
        if (setup == u"unavailable"_qs)
            party->options.unavailable = true;
        if (setup == u"empty login page"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop login page"_qs)
            bench->server.setFault(loginPath, SimFault::closeWithoutAnswer());
        if (setup == u"no login form"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, "<html>Advertiser login: later</html>"));
        if (setup == u"foreign form"_qs)
            bench->server.setFault(loginPath,
                                   SimFault::page(200, "<form name=\"login\" action=\"http://elsewhere.example/"
                                                       "signin\"><input name=\"login\" value=\"\"></form>"));
        if (setup == u"refuse"_qs)
            model().faults.refuseLogin = true;
        if (setup == u"empty login reply"_qs)
            bench->server.setFault(signinPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop report"_qs)
            bench->server.setFault(reportPath, SimFault::closeWithoutAnswer());
        if (setup == u"fail page 1"_qs)
            model().faults.failPage = 1;
        if (setup == u"fail page 3"_qs)
            model().faults.failPage = 3;
        if (setup == u"session lost"_qs)
            party->options.sessionPages = 2;

        run(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(signinPath), loginPosts);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), balances);
        // A failed download removes, adds and changes nothing.
        QCOMPARE(bench->snapshot(), (QStringList{u"kept keyword|0.40|0.40|3|"_qs, u"fig 001|0.05|0.05|3|"_qs}));
    }
};

QTEST_MAIN(tst_frmConnectXuppa)
#include "tst_frmConnectXuppa.moc"
