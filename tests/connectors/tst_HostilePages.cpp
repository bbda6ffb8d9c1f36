#include "ConnectorBench.h"
#include "TestMain.h"

// Keyword pages of hostile shapes, of a few megabytes each, read by the page-reading connectors:
// start markers repeated without their ends (page links, options of a position list) and form
// values of "&" without a ";". Each is read in one pass over the page: the suite's time-out (see
// CMakeLists.txt) is the bound, which a reader that searches the rest of the page again for each
// start marker passes by hours. The page is still read as before: the download ends as it did.
// And login pages gone wrong, the same table through every engine that reads one.

namespace {

const QString user = u"adv"_qs;
const QString password = u"pw-secret"_qs;
constexpr qsizetype pageSize = 2 * 1024 * 1024;

QByteArray repeated(const QByteArray& unit, qsizetype size = pageSize)
{
    return unit.repeated(qMax<qsizetype>(1, size / unit.size()));
}

// The manage-listing page with its form's own fields and its rows.
QByteArray sprinksPage(const QByteArray& fields, const QByteArray& rows)
{
    return "<html><body><h1>Manage listings</h1>\r\n<form name=\"manage\" method=\"post\" "
           "action=\"manage_listings.htm\">" +
           fields +
           "<input type=\"hidden\" name=\"currentPage\" value=\"1\"><input type=\"hidden\" name=\"bidResultHash\" "
           "value=\"h\">\r\n<table class=\"listings\">\r\n<tr><td colspan=\"6\">Your listings</td></tr>\r\n"
           "<tr><th>#</th><th></th><th>Keyword</th><th></th><th>Bid</th><th>Rank</th></tr>\r\n" +
           rows + "</table>\r\n</form>\r\n<p>Showing 1-1 of 1</b></p></body></html>";
}

// A keyword page with its page-size links, page links and keyword rows.
QByteArray lycosPage(const QByteArray& perPage, const QByteArray& pages, const QByteArray& rows)
{
    return "<html><body><div class=\"perpage\">Keywords per page:" + perPage +
           "</div>\r\n<table class=\"pages\"><tr><td>" + pages +
           "</td></tr></table>\r\n<p>Page 1 of 1 (1 keywords)</p>\r\n<form name=\"bids\" method=\"post\" "
           "action=\"update.asp?site=1&page=1\">\r\n<input type=\"hidden\" name=\"session_site\" value=\"1\">\r\n"
           "<table class=\"keywords\">\r\n" +
           rows +
           "</table><!-- /keywords -->\r\n<table class=\"addkeywords\">\r\n</table>\r\n<input type=\"hidden\" "
           "name=\"TermCount\" value=\"1\">\r\n</form></body></html>";
}

// One keyword row whose position list holds the given options.
QByteArray lycosRow(const QByteArray& options)
{
    return "<tr class=\"kw\"><td><input type=\"hidden\" name=\"kwid_1\" value=\"7\"><b>kw 1</b></td><td>Active</td>"
           "<td>$<input type=\"text\" name=\"bid_1\" value=\"0.20\"></td><td>u</td><td><select name=\"pos_1\">" +
           options + "</select></td></tr><!-- /kw -->\r\n";
}

// A bid manager page with its keyword table.
QByteArray sevenSearchPage(const QByteArray& rows)
{
    return "<html><body><h1>Keywords</h1>\r\n<table id=\"bids\">\r\n<tr><th>Keyword</th></tr>\r\n" + rows +
           "</table>\r\n</body></html>";
}

// One keyword row whose opening tag carries the given keyword-row mark.
QByteArray sevenSearchRow(const QByteArray& mark)
{
    return "<tr " + mark +
           "><td><input type=\"hidden\" name=\"urlID_1\" value=\"7\"><input type=\"hidden\" name=\"keywordID_1\" "
           "value=\"1\"><input type=\"hidden\" name=\"oldbid_1\" value=\"0.20\"></td><td><input type=\"checkbox\" "
           "name=\"delete_1\" value=\"1\"></td><td><b>kw 1</b> [u]</td><td>$<input type=\"text\" name=\"bid_1\" "
           "value=\"0.20\"></td><td>2</td><td>0.25</td></tr>\r\n";
}

// One keyword row pair whose bid input has the given value.
QByteArray sprinksRow(const QByteArray& bid)
{
    return "<tr><td>1</td><td></td><td><b>kw 1</b></td><td>Active</td><td>$<input type=\"text\" name=\"bid_1\" "
           "value=\"" +
           bid +
           "\"></td><td>1 of 10</td></tr>\r\n<tr><td>$0.30</td><td>$0.25</td><td>n/a</td><td></td><td></td>"
           "<td>URL: <i>u</i></td></tr>\r\n";
}

} // namespace

class tst_HostilePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

private slots:
    void cleanup()
    {
        if (bench)
            ConnectorBench::close(bench, {password.toUtf8()}, "Error.log holds the password");
    }

    // A login form is posted only where a link of the login page may lead: a form whose action
    // names another port of the engine's host gets neither the user name nor the password, and the
    // log says where it led.
    void aLoginFormIsPostedOnlyToTheEnginesSite_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("7Search") << u"7Search"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs
                                 << QByteArray("frmConnect7Search_GetBids error: ");
        QTest::newRow("Sprinks") << u"Sprinks.com"_qs << u"GetBidsCompleted|200105|Unable to get login page"_qs
                                 << QByteArray("frmConnectSprinks_GetBids error: ");
        QTest::newRow("Xuppa") << u"Xuppa(Bay9)"_qs << u"GetBidsCompleted|200104|Unable to get login page"_qs
                               << QByteArray("frmConnectKanoodle_Connect error:  ");
        QTest::newRow("Lycos") << u"Lycos"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs
                               << QByteArray("frmConnectLycos_GetBids error: ");
        QTest::newRow("Google") << u"Google"_qs << u"GetBidsCompleted|1|Login Failed"_qs
                                << QByteArray("frmConnectGoogle_LogIn error: ");
    }

    void aLoginFormIsPostedOnlyToTheEnginesSite()
    {
        QFETCH(QString, engine);
        QFETCH(QString, completion);
        QFETCH(QByteArray, label);
        SimServer other;
        QVERIFY2(other.listen(), qPrintable(other.errorString()));
        bench = std::make_unique<ConnectorBench>();
        bench->installPageParty(engine, user, password, u"125.40"_qs);
        SimEngineModel& model = bench->engines.model(engine);
        const QString site = u"http://127.0.0.1:"_qs + QString::number(other.port());
        model.faults.loginFormSite = site;
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        QVERIFY(other.requests().isEmpty());
        QCOMPARE(model.logins(), 0);
        const QByteArray line = label + "The login form posts to " + site.toLatin1() +
                                ", which is not the engine's site; the login is not sent.";
        QVERIFY2(bench->env.errorLog().contains(line), bench->env.errorLog().constData());
    }

    void readInOnePass_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("keywords"); // the keywords read, in order
        const QString sprinks = u"Sprinks.com"_qs;
        const QString sprinksList = u"/sprinks/amc/manage_listings.htm"_qs;
        const QString lycos = u"Lycos"_qs;
        const QString lycosList = u"/lycos/adbuyer/keywords.asp"_qs;
        QTest::newRow("Lycos: page-size links without their ends")
            << lycos << lycosList << lycosPage(repeated("<a"), {}, lycosRow({})) << QStringList{u"kw 1"_qs};
        QTest::newRow("Lycos: page links without their ends")
            << lycos << lycosList << lycosPage({}, repeated("<a"), lycosRow({})) << QStringList{u"kw 1"_qs};
        QTest::newRow("Lycos: page links with their text, without their ends")
            << lycos << lycosList << lycosPage({}, repeated("<a href=\"x?page=2\">2"), lycosRow({}))
            << QStringList{u"kw 1"_qs};
        QTest::newRow("Lycos: options without their ends")
            << lycos << lycosList << lycosPage({}, {}, lycosRow(repeated("<option"))) << QStringList{u"kw 1"_qs};
        QTest::newRow("Lycos: a selected option after many without their ends")
            << lycos << lycosList
            << lycosPage({}, {}, lycosRow(repeated("<option value=\"1\">1") + "<option selected>2</option>"))
            << QStringList{u"kw 1"_qs};
        // Rows whose keyword-row mark was damaged, one whole mark at the end: the mark is looked
        // for once, not once a row.
        QTest::newRow("7Search: many rows with a damaged mark, one whole mark at the end")
            << u"7Search"_qs << u"/7search/AdvertiserAllKeywords.asp"_qs
            << sevenSearchPage(repeated(sevenSearchRow("clas=\"kw\"")) + sevenSearchRow("class=\"kw\""))
            << QStringList{u"kw 1"_qs, u"kw 1(1)"_qs, u"kw 1(2)"_qs};
        QTest::newRow("Sprinks: a form field of \"&\" without \";\"")
            << sprinks << sprinksList
            << sprinksPage("<input type=\"hidden\" name=\"x\" value=\"" + repeated("&") + "\">", sprinksRow("0.20"))
            << QStringList{u"kw 1"_qs};
        QTest::newRow("Sprinks: a bid of \"&\" without \";\"")
            << sprinks << sprinksList << sprinksPage({}, sprinksRow(repeated("&"))) << QStringList{u"kw 1"_qs};
        QTest::newRow("Sprinks: many rows of one keyword")
            << sprinks << sprinksList << sprinksPage({}, repeated(sprinksRow("0.20"), 1024 * 1024))
            << QStringList{u"kw 1"_qs, u"kw 1(1)"_qs, u"kw 1(2)"_qs};
    }

    void readInOnePass()
    {
        QFETCH(QString, engine);
        QFETCH(QString, path);
        QFETCH(QByteArray, page);
        QFETCH(QStringList, keywords);
        bench = std::make_unique<ConnectorBench>();
        bench->installPageParty(engine, user, password, u"125.40"_qs);
        bench->engines.model(engine).addKeyword(u"kw 1"_qs, u"0.20"_qs).webSite = u"1"_qs;
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
        bench->server.setFault(path, SimFault::page(200, page));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QStringList read = bench->snapshot();
        QVERIFY(read.size() >= keywords.size());
        for (qsizetype i = 0; i < keywords.size(); ++i)
            QVERIFY2(read.at(i).startsWith(keywords.at(i) + u'|'), qPrintable(read.at(i)));
    }
};

QUORLEN_TEST_MAIN(tst_HostilePages)
#include "tst_HostilePages.moc"
