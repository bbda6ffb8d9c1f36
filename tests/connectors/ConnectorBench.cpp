/*
 * Runs a connector against a simulated server and gives the tests what it reported and sent. start
 * writes the engine data file with the server's address, create makes the connector and ties its
 * signals to the event list, and run sets it going until waitForCompletion sees a completion. The
 * query and check helpers then read the shared state: the events, the server's requests, the
 * keywords and the mark that parts old requests from new ones. start has to come before a run,
 * because the connectors take their addresses from the file it writes.
 */
#include "ConnectorBench.h"

#include "KeywordOfText.h"

#include "EngineDataParty.h"
#include "Globals.h"
#include "GoogleParty.h"
#include "IniFile.h"
#include "LycosParty.h"
#include "NumberText.h"
#include "SevenSearchParty.h"
#include "SprinksParty.h"
#include "XuppaParty.h"
#include "modCommon.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>

ConnectorBench::ConnectorBench() = default;

ConnectorBench::~ConnectorBench()
{
    // A connector let go goes from the event loop (after its run, when one is armed or in
    // progress): give it the chance before the folders go.
    const QPointer<EngineConnector> going = connector.get();
    // The QPointer turns null only when the object is really destroyed, so it shows the end of a
    // delayed deletion. The bench's members outlive this body, which means the server and the
    // folders still exist while the connector finishes.
    connector.reset();
    if (!QTest::qWaitFor([&] { return going.isNull(); }, 5000))
        qWarning("ConnectorBench: the connector is still there");
}

QString ConnectorBench::dataFile()
{
    return TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat");
}

void ConnectorBench::setEngineKey(const QString& key, const QString& value)
{
    // The section is the account's engine, so create must have set it before a key is written.
    // WriteINI reports success as the text "1".
    QCOMPARE(modCommon::WriteINI(g_sEngineDataFile, account.Engine(), key, value), QStringLiteral("1"));
    IniFile::clearCache();
}

void ConnectorBench::installPageParty(const QString& engineName, const QString& userName, const QString& password,
                                      const QString& balance)
{
    // A name not listed here is served by GoogleParty; there is no failure for an unknown one.
    if (engineName == QLatin1String("7Search"))
        installParty<SevenSearchParty>(engineName, userName, password, balance);
    else if (engineName == QLatin1String("Sprinks.com"))
        installParty<SprinksParty>(engineName, userName, password, balance);
    else if (engineName == QLatin1String("Xuppa(Bay9)"))
        installParty<XuppaParty>(engineName, userName, password, balance);
    else if (engineName == QLatin1String("Lycos"))
        installParty<LycosParty>(engineName, userName, password, balance);
    else
        installParty<GoogleParty>(engineName, userName, password, balance);
}

bool ConnectorBench::start(const QByteArray& extraSections)
{
    // Without the shipped file the connectors would take their built-in addresses: the engines'
    // own hosts on the internet, with the tests' logins.
    if (!QFileInfo::exists(dataFile())) {
        qCritical("ConnectorBench: the engine data file \"%s\" is missing; run the test through ctest or set "
                  "QUORLEN_SOURCE_DIR to the source folder. No connector runs without it.",
                  qPrintable(dataFile()));
        return false;
    }
    if (!server.listen())
        return false;
    // The server has to be listening by now, since its host and port are written into the file.
    // The cache is cleared afterwards so that the next read takes the new content.
    TestEnvironment::writeFile(g_sEngineDataFile,
                               EngineDataParty::rendered(dataFile(), server.hostAndPort(), extraSections));
    IniFile::clearCache();
    return true;
}

bool ConnectorBench::create(const QString& engineName, const QString& userName, const QString& password)
{
    connector = ConnectorRegistry::create(engineName);
    if (!connector)
        return false;
    account.setEngine(engineName);
    account.setname(QStringLiteral("bench"));
    account.setUserName(userName);
    account.setPassword(password);
    // savedAndLoaded gives this engine and account name to a second collection, which is how that
    // one finds the files saved from this one.
    keywords.setEngine(engineName);
    keywords.setAccountName(QStringLiteral("bench"));
    connector->setAccount(account);
    EngineConnector* c = connector.get();
    connect(c, &EngineConnector::State, this, [this](const QString& m, const QString& p, const QString& x) {
        events << QStringLiteral("State|") + m + QLatin1Char('|') + p + QLatin1Char('|') + x;
    });
    connect(c, &EngineConnector::Progress, this, [this] { events << QStringLiteral("Progress"); });
    connect(c, &EngineConnector::ShowBalance, this,
            [this](const QString& b) { events << QStringLiteral("ShowBalance|") + b; });
    connect(c, &EngineConnector::GetBidsCompleted, this, [this](qint32 code, const QString& text) {
        events << QStringLiteral("GetBidsCompleted|") + QString::number(code) + QLatin1Char('|') + text;
        // The event is recorded before the signal goes out: waitForCompletion leaves its loop on
        // the signal and then looks in the list.
        emit completed();
    });
    connect(c, &EngineConnector::UpdateBidsCompleted, this, [this](qint32 code, const QString& text) {
        events << QStringLiteral("UpdateBidsCompleted|") + QString::number(code) + QLatin1Char('|') + text;
        emit completed();
    });
    return true;
}

void ConnectorBench::run(const QString& action)
{
    connector->setKeywordsCollection(&keywords.Keywords());
    connector->setAction(action);
    connector->Prepare();
    // Prepare must have armed the start timer before the clock moves, or this step would have
    // nothing to set off.
    env.clock.advance(1000);
}

bool ConnectorBench::waitForCompletion(int ms)
{
    // A run may already have ended while the clock was moved. Its signal is then past and could
    // not end the loop below, which would wait for the full time.
    if (!completions().isEmpty())
        return true;
    QEventLoop loop;
    // This wait is in real time, not on the clock that run moves. With the loop as its context, a
    // timer still pending when the loop is gone does nothing.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    connect(this, &ConnectorBench::completed, &loop, &QEventLoop::quit);
    loop.exec();
    return !completions().isEmpty();
}

void ConnectorBench::runToEnd(const QString& action, int ms)
{
    // A completion left from an earlier run would end the wait at once. The mark is taken before
    // the run, so the requests it sends lie after it.
    events.clear();
    seen = server.requests().size();
    run(action);
    QVERIFY(waitForCompletion(ms));
}

void ConnectorBench::getBids()
{
    runToEnd(QStringLiteral("GetBids"));
    // The list must hold exactly one completion, with code 0 and no text. A failed check inside
    // runToEnd returns from that function alone, so this one also stops getBids when nothing
    // completed.
    QVERIFY2(completions() == QStringList{QStringLiteral("GetBidsCompleted|0|")}, env.errorLog().constData());
    events.clear();
    seen = server.requests().size();
}

QStringList ConnectorBench::recorded(const QString& kind) const
{
    QStringList found;
    // The bar is part of the prefix: "ShowBalance|12.50" gives "12.50" for "ShowBalance".
    // "Progress" is recorded without a bar and is counted by progressCount instead.
    const QString prefix = kind + QLatin1Char('|');
    for (const QString& e : events) {
        if (e.startsWith(prefix))
            found << e.mid(prefix.size());
    }
    return found;
}

QStringList ConnectorBench::completions() const
{
    QStringList found;
    for (const QString& e : events) {
        if (e.startsWith(QLatin1String("GetBidsCompleted|")) || e.startsWith(QLatin1String("UpdateBidsCompleted|")))
            found << e;
    }
    return found;
}

int ConnectorBench::requestsTo(const QString& path) const
{
    // Counts from the server's first request on, regardless of the mark.
    int n = 0;
    for (const SimRequest& r : server.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

QList<SimRequest> ConnectorBench::requestsSince(const QString& path, const QString& method) const
{
    QList<SimRequest> found;
    // With 5 requests seen out of 8, mid(5) leaves the last three.
    for (const SimRequest& r : server.requests().mid(seen)) {
        if (r.path == path && (method.isEmpty() || r.method == method))
            found << r;
    }
    return found;
}

QList<QUrlQuery> ConnectorBench::formsPostedTo(const QString& path) const
{
    QList<QUrlQuery> bodies;
    for (const SimRequest& r : requestsSince(path, QStringLiteral("POST"))) {
        // Form encoding writes a blank as "+" (a "+" itself as "%2B").
        QString body = QString::fromLatin1(r.body);
        // QUrlQuery does not read "+" as a blank, so it is rewritten before parsing: "a+b%2Bc"
        // becomes "a%20b%2Bc", and the real plus sign stays apart from the blank.
        body.replace(QLatin1Char('+'), QLatin1String("%20"));
        bodies << QUrlQuery(body);
    }
    return bodies;
}

std::shared_ptr<clsKeyword> ConnectorBench::keyword(const QString& text) const
{
    // The pointer returned shares the keyword with the collection, so a change made through it
    // changes the bench's own keyword.
    const std::shared_ptr<clsKeyword>* k = keywordOfText(keywords.Keywords(), text);
    return k ? *k : nullptr;
}

void ConnectorBench::addKeyword(const QString& text, const QString& curBid, const QString& newBid)
{
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(text);
    k->setCurBid(curBid);
    // An empty new bid means an unchanged keyword, with both bids equal.
    k->setNewBid(newBid.isEmpty() ? curBid : newBid);
    keywords.AddKeyword(k);
}

void ConnectorBench::addKeywords(int n, const QString& bid)
{
    for (int i = 1; i <= n; ++i)
        addKeyword(QStringLiteral("keyword %1").arg(i), bid);
}

void ConnectorBench::checkUpdateSize(int n, bool fits, const QString& successText, const QByteArray& label)
{
    addKeywords(n, QStringLiteral("0.25"));
    runToEnd(QStringLiteral("Update"));
    if (fits) {
        QCOMPARE(completions(), QStringList{QStringLiteral("UpdateBidsCompleted|0|") + successText});
        QVERIFY(server.requests().size() > seen);
    } else {
        QCOMPARE(completions(),
                 QStringList{QStringLiteral("UpdateBidsCompleted|200300|Error occured while update bids")});
        // An equal count proves that nothing was sent, not even a login.
        QCOMPARE(server.requests().size(), seen);
        QVERIFY(env.errorLog().contains(QByteArray(label + "Overflow")));
    }
}

void ConnectorBench::checkUpdateAfterFailedDownload(SimEngineModel& model, int failPage, const QString& failure,
                                                    const QString& keyword, const QString& curBid,
                                                    const QString& newBid)
{
    model.faults.failPage = failPage;
    runToEnd(QStringLiteral("GetBids"));
    QCOMPARE(completions(), QStringList{failure});
    model.faults.failPage = 0;
    addKeyword(keyword, curBid, newBid);
    // Counted after the failed download, so that a rise of exactly one shows that the update
    // logged in anew and did so once.
    const int logins = model.logins();
    runToEnd(QStringLiteral("Update"));
    QCOMPARE(completions(), QStringList{QStringLiteral("UpdateBidsCompleted|0|")});
    QCOMPARE(model.logins(), logins + 1);
    // The row comes from the simulated engine, so this proves the bid arrived there and was not
    // just changed in the bench's keywords.
    QCOMPARE(model.row(keyword)->bid, newBid);
}

QStringList ConnectorBench::snapshot() const
{
    QStringList rows;
    const KeywordCollection& all = keywords.Keywords();
    // The collection counts from 1 to Count(), both included.
    for (int i = 1; i <= all.Count(); ++i) {
        const clsKeyword& k = *all.at(i);
        rows << k.Keyword() + QLatin1Char('|') + k.CurBid() + QLatin1Char('|') + k.NewBid() + QLatin1Char('|') +
                    QString::number(k.source()) + QLatin1Char('|') + k.URL();
    }
    return rows;
}

std::unique_ptr<clsKeywords> ConnectorBench::savedAndLoaded()
{
    // The settings are written first, and the keywords are not written when that fails.
    if (!keywords.SaveKeywordsSetting(2.0f, 0.05f, QString(), QString()) || !keywords.SaveKeywords())
        return nullptr;
    auto loaded = std::make_unique<clsKeywords>();
    // Engine and account name choose what is loaded, so they are set before either load call.
    loaded->setEngine(keywords.Engine());
    loaded->setAccountName(keywords.AccountName());
    loaded->LoadKeywordsetting(2.0f, 0.05f, QString());
    loaded->FillKeywordsLookupValue(true);
    return loaded;
}

QStringList ConnectorBench::filesHold()
{
    const std::unique_ptr<clsKeywords> loaded = savedAndLoaded();
    if (!loaded)
        return {QStringLiteral("the keyword files were not written")};
    QStringList rows;
    const KeywordCollection& all = loaded->Keywords();
    for (int i = 1; i <= all.Count(); ++i) {
        const clsKeyword& k = *all.at(i);
        const std::optional<double> bid = modCommon::fileAmount(k.CurBid());
        // Two fixed decimals make the result independent of how the file writes a bid: 0.5 gives
        // "0.50".
        rows << k.Keyword() + QLatin1Char('|') + (bid ? NumberText::formatPointPattern(*bid, u"0.00") : QString());
    }
    return rows;
}

bool ConnectorBench::logIsClean(QString* why) const
{
    const QByteArray log = env.errorLog();
    const QString password = account.Password();
    // Every log contains the empty text, so without this test an account with no password would
    // always fail. The query check below skips empty queries for the same reason.
    if (!password.isEmpty() && log.contains(password.toUtf8())) {
        *why = QStringLiteral("Error.log holds the password");
        return false;
    }
    for (const SimRequest& r : server.requests()) {
        if (!r.query.isEmpty() && log.contains(r.query.toUtf8())) {
            *why = QStringLiteral("Error.log holds the query ") + r.query;
            return false;
        }
    }
    return true;
}

void ConnectorBench::close(std::unique_ptr<ConnectorBench>& bench, const QList<QByteArray>& absent, const char* sWhat)
{
    QString why;
    const bool clean = bench->logIsClean(&why);
    const QByteArray log = bench->env.errorLog();
    bool holds = false;
    for (const QByteArray& text : absent)
        holds = holds || log.contains(text);
    // The log is read before this, since the environment goes with the bench. The checks come
    // after, because a failing QVERIFY2 returns at once and would leave the bench standing.
    bench.reset();
    QVERIFY2(clean, qPrintable(why));
    QVERIFY2(!holds, sWhat);
}
