#include "ConnectorBench.h"

#include "Globals.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QTest>

ConnectorBench::ConnectorBench() = default;

ConnectorBench::~ConnectorBench()
{
    connector.reset();
    // A connector let go goes from the event loop; give it the chance before the folders go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ConnectorBench::start(const QByteArray& extraSections)
{
    if (!server.listen())
        return false;
    QByteArray data = TestEnvironment::readFile(TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat"));
    data += "\r\n" + extraSections;
    data.replace("%SIMHOST%", server.hostAndPort().toLatin1());
    TestEnvironment::writeFile(g_sEngineDataFile, data);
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
    });
    connect(c, &EngineConnector::UpdateBidsCompleted, this, [this](qint32 code, const QString& text) {
        events << QStringLiteral("UpdateBidsCompleted|") + QString::number(code) + QLatin1Char('|') + text;
    });
    return true;
}

void ConnectorBench::run(const QString& action)
{
    connector->setKeywordsCollection(&keywords.Keywords());
    connector->setAction(action);
    connector->Prepare();
    env.clock.advance(1000);
}

bool ConnectorBench::waitForCompletion(int ms)
{
    return QTest::qWaitFor([this] { return !completions().isEmpty(); }, ms);
}

QStringList ConnectorBench::recorded(const QString& kind) const
{
    QStringList found;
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
    int n = 0;
    for (const SimRequest& r : server.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

std::shared_ptr<clsKeyword> ConnectorBench::keyword(const QString& text) const
{
    const std::shared_ptr<clsKeyword>* k = keywords.Keywords().find(text);
    return k ? *k : nullptr;
}

void ConnectorBench::addKeyword(const QString& text, const QString& curBid, const QString& newBid)
{
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(text);
    k->setCurBid(curBid);
    k->setNewBid(newBid.isEmpty() ? curBid : newBid);
    keywords.AddKeyword(k);
}

bool ConnectorBench::logIsClean(QString* why) const
{
    const QByteArray log = env.errorLog();
    const QString password = account.Password();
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
