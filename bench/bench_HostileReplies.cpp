// What hostile replies cost: the time and the process's peak memory of
//  - the HTTP client and the request pool taking a body that never ends (chunked), one larger
//    than the reply limit sent without a length, and one exactly at the limit;
//  - every connector of an XML partner interface downloading a keyword list that comes back
//    100,000 elements deep, as 16 MB that are no document, or as a body that never ends.
// Each case runs three times. Before a case the freed heap is given back to the system and the
// resident high-water mark (VmHWM) is reset; the figures are the case's growth over the resident
// size it started from (what the case cost, against the reply limit) and the process's peak in MB,
// each as the smallest, the middle and the largest of the three runs. The goal: a cost below
// three times the limit, and a case that ends within a second on a quiet machine.

#include "ConnectorBench.h"
#include "HttpClient.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "WaitedTransfer.h"
#include "frmHTTP.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int runs = 3;
constexpr double mb = 1024.0 * 1024.0;

// The resident high-water mark in bytes (0 where the system does not tell).
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

qint64 g_start = 0;

// Gives the freed heap back and starts the high-water mark again from the present resident size.
void resetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    g_start = peakResident();
}

struct Figure
{
    qint64 ms = 0;
    qint64 peak = 0;
    QString outcome;
    qint64 start = g_start;
};

// The smallest, the middle and the largest of the figures.
struct Spread
{
    qint64 min = 0;
    qint64 median = 0;
    qint64 max = 0;
};

Spread spread(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return Spread{values.first(), values.at(values.size() / 2), values.last()};
}

void print(const char* name, const QList<Figure>& figures)
{
    QList<qint64> ms;
    QList<qint64> peaks;
    QList<qint64> costs;
    for (const Figure& f : figures) {
        ms << f.ms;
        peaks << f.peak;
        costs << f.peak - f.start;
    }
    const Spread time = spread(ms);
    const Spread peak = spread(peaks);
    const Spread cost = spread(costs);
    const double limit = double(HttpClient::defaultMaxReplySize);
    std::printf("%-44s %5lld/%5lld/%-5lld ms  cost %.2f/%.2f/%.2f x limit  peak %5.1f/%5.1f/%-5.1f MB  %s\n", name,
                time.min, time.median, time.max, double(cost.min) / limit, double(cost.median) / limit,
                double(cost.max) / limit, double(peak.min) / mb, double(peak.median) / mb, double(peak.max) / mb,
                qPrintable(figures.first().outcome));
    std::fflush(stdout);
}

Figure clientCase(SimServer& server, const SimFault& fault, bool post = false)
{
    server.setFault(QStringLiteral("/body"), fault);
    HttpClient client;
    client.setURL(server.url(QStringLiteral("/body")));
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    QString reply;
    const bool ok =
        post ? WaitedTransfer::Post(client, reply, QStringLiteral("a=1")) : WaitedTransfer::Get(client, reply);
    Figure f{timer.elapsed(), peakResident(),
             ok ? QStringLiteral("whole reply of %1 bytes").arg(reply.size()) : client.LastErrorText()};
    return f;
}

Figure poolCase(SimServer& server, const SimFault& fault)
{
    server.setFault(QStringLiteral("/body"), fault);
    frmHTTP pool;
    pool.setConnections(1);
    pool.Load();
    QEventLoop loop;
    QString outcome;
    QObject::connect(&pool, &frmHTTP::Completed, &loop, [&](int, int status, const QString& data) {
        outcome = QStringLiteral("status %1, %2 characters").arg(status).arg(data.size());
        loop.quit();
    });
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    pool.Connect(1, server.url(QStringLiteral("/body")), QStringLiteral("GET"));
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return Figure{timer.elapsed(), peakResident(), outcome};
}

struct Engine
{
    QString name;
    QString listPath;
};

Figure connectorCase(const Engine& engine, const SimFault& fault)
{
    auto bench = std::make_unique<ConnectorBench>();
    bench->engines.installAll(bench->server);
    SimEngineModel& m = bench->engines.model(engine.name);
    m.userName = QStringLiteral("adv");
    m.password = QStringLiteral("pw");
    m.addKeyword(QStringLiteral("red shoes"), QStringLiteral("0.20"));
    if (!bench->start() || !bench->create(engine.name, QStringLiteral("adv"), QStringLiteral("pw")))
        return Figure{-1, 0, QStringLiteral("the bench did not start")};
    bench->server.setFault(engine.listPath, fault);
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    bench->run(QStringLiteral("GetBids"));
    bench->waitForCompletion(60000);
    Figure f{timer.elapsed(), peakResident(), bench->completions().join(QLatin1Char(' '))};
    bench.reset();
    return f;
}

QByteArray deepReply(int depth)
{
    return QByteArray("<?xml version=\"1.0\"?><r success=\"true\" status='OK'>") + QByteArray("<a>").repeated(depth) +
           QByteArray("</a>").repeated(depth) + QByteArray("</r>");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The bench's own notices would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    const qint64 limit = HttpClient::defaultMaxReplySize;
    std::printf("reply limit %.1f MB; resident at start %.1f MB\n", double(limit) / mb, double(peakResident()) / mb);

    {
        TestEnvironment env; // the pool reads its settings from a registry of its own
        SimServer server;
        server.addRoute(QString(), QStringLiteral("/body"), [](const SimRequest&) { return SimResponse(200, "x"); });
        if (!server.listen())
            return 1;
        const QList<std::pair<const char*, SimFault>> cases{
            {"endless chunked body", SimFault::endlessChunkedBody()},
            {"body of the limit + 1 (announced)", SimFault::hugeBody(limit + 1)},
            {"body of the limit (announced)", SimFault::hugeBody(limit)},
        };
        for (const auto& [name, fault] : cases) {
            QList<Figure> client;
            QList<Figure> posts;
            QList<Figure> pool;
            for (int i = 0; i < runs; ++i) {
                client << clientCase(server, fault);
                posts << clientCase(server, fault, true);
                pool << poolCase(server, fault);
            }
            print(qPrintable(QStringLiteral("client: ") + QLatin1String(name)), client);
            print(qPrintable(QStringLiteral("client, POST: ") + QLatin1String(name)), posts);
            print(qPrintable(QStringLiteral("pool:   ") + QLatin1String(name)), pool);
        }
    }

    const QList<Engine> engines{
        {QStringLiteral("Espotting"), QStringLiteral("/espotting-api/uk/keywordretrieval.asp")},
        {QStringLiteral("BrainFox"), QStringLiteral("/brainfox-api/search/xml/61937/")},
        {QStringLiteral("Epilot"), QStringLiteral("/epilot-bidmanager/bidmanagers/orvotandell/getkeyword.asp")},
        {QStringLiteral("Kanoodle.com"), QStringLiteral("/kanoodle-bidman/cgi-bin/bidmanager.cgi")},
        {QStringLiteral("SearchFeed"), QStringLiteral("/searchfeed-account/rd/jsp/BidManagers/index.jsp")},
        {QStringLiteral("FindWhat"),
         QStringLiteral("/findwhat-developer/accountmanagement-developer/retrieve_keyword_list.asp")},
        {QStringLiteral("Enhance"), QStringLiteral("/enhance-api/accountmanagement/keyword.asmx/KeywordList")},
    };
    const QList<std::pair<const char*, SimFault>> cases{
        {"100,000 levels deep", SimFault::page(200, deepReply(100000), QStringLiteral("text/xml"))},
        {"16 MB that are no document", SimFault::hugeBody(limit)},
        {"endless chunked body", SimFault::endlessChunkedBody()},
    };
    for (const Engine& engine : engines) {
        for (const auto& [name, fault] : cases) {
            QList<Figure> figures;
            for (int i = 0; i < runs; ++i)
                figures << connectorCase(engine, fault);
            print(qPrintable(engine.name + QStringLiteral(": ") + QLatin1String(name)), figures);
        }
    }
    return 0;
}
