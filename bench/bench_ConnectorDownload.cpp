// A connector's download of a large account against the transfer of its pages alone: the simulated
// SearchFeed account holds 100,000 keywords, which the connector reads in 20 pages of 5,000 (the
// preferences' MaxListing) after the balance, merging each into a new collection. One run times the
// whole download by the connector (its start delay let through at once by the clock), then the same
// requests posted again by the program's HTTP client, which only receives the replies. The figure
// is the download's wall time over the transfer's: what reading and merging the pages adds to their
// transfer (goal: at most 3). Each run downloads into an empty account, then again into the account
// it filled (the download's copy of the held keywords and its merge into them), each against the
// same transfer. The simulator runs on a thread of its own, as a site would. One download of each
// kind first warms the process up; then three runs, whose smallest, middle and largest figures are
// printed.

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchGetBids.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "HttpClient.h"
#include "SearchFeedParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
#include "WaitedTransfer.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "clsPreference.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int runs = 3;
constexpr int keywordCount = 100000;
constexpr int pageSize = 5000;
const QString engine = QStringLiteral("SearchFeed");
const QString user = QStringLiteral("bench");
const QString password = QStringLiteral("bench-pw");

// A whole download by the connector into the collection: its wall time in ms, or -1 when it
// failed; *cpu: the processor time of the program's thread.
double download(clsKeywords& collection, double* cpu)
{
    ConnectorPtr connector = ConnectorRegistry::create(engine);
    if (!connector)
        return -1;
    clsAccount account;
    account.setEngine(engine);
    account.setname(QStringLiteral("Bench Shop"));
    account.setUserName(user);
    account.setPassword(password);
    connector->setAccount(account);
    double ms = 0;
    const qint32 code = runGetBids(*connector, collection.Keywords(), &ms, cpu);
    return code == 0 && collection.Keywords().Count() == keywordCount ? ms : -1;
}

// The same requests posted by the HTTP client alone, which only receives the replies: its wall
// time in ms, or -1 when a request failed.
double transfer(const QString& base, const QList<SimRequest>& requests, qint64* bytes)
{
    HttpClient client;
    QElapsedTimer timer;
    timer.start();
    *bytes = 0;
    for (const SimRequest& r : requests) {
        client.setURL(base + r.target);
        QString reply;
        if (!WaitedTransfer::Post(client, reply, QString::fromLatin1(r.body)))
            return -1;
        *bytes += reply.size();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoStartDelayClock clock;
    Clock::setInstance(&clock);
    {
        clsPreference preferences;
        preferences.GetSettings(RunContext::user());
        preferences.setMaxListing(QString::number(pageSize));
        preferences.SaveSettings();
    }

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<SimEngines> engines;
    QString host;
    QString base;
    sim.run([&] {
        server = std::make_unique<SimServer>();
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(dataFile);
        engines->install(*server, engine, [&](SimEngineModel& m) {
            m.userName = user;
            m.password = password;
            m.balance = QStringLiteral("500.00");
            for (int i = 1; i <= keywordCount; ++i)
                m.addKeyword(QStringLiteral("keyword %1").arg(i), QStringLiteral("0.%1").arg(10 + i % 80),
                             QStringLiteral("http://www.shop.example/%1").arg(i % 97));
            return std::make_unique<SearchFeedParty>(m);
        });
        server->listen();
        host = server->hostAndPort();
        base = server->baseUrl();
    });
    writeBenchEngineData(dataFile, host);

    std::printf("A download of %d keywords by the SearchFeed connector (pages of %d) against the same requests "
                "posted by the HTTP client alone; wall time in ms.\n",
                keywordCount, pageSize);
    const auto account = [] {
        auto collection = std::make_unique<clsKeywords>();
        collection->setEngine(engine);
        collection->setAccountName(QStringLiteral("Bench Shop"));
        return collection;
    };
    double cpu = 0;
    {
        // Warm-up: connections, caches, and memory. The first download into a held account is the
        // first in the process to hold two full sets of keywords at once (the account's and the
        // download's copy), and takes its memory from the system: on a virtual machine that pays
        // some tens of microseconds a page, that is a cost of the process, not of the download.
        // Each kind is done once first, so that the three runs measure alike; the warm-up's own
        // figures are printed apart.
        const std::unique_ptr<clsKeywords> collection = account();
        double againCpu = 0;
        const double firstMs = download(*collection, &cpu);
        const double againMs = download(*collection, &againCpu);
        std::printf("  warm-up, the process's first downloads: into an empty account %8.1f ms (busy %.1f ms), "
                    "again %8.1f ms (busy %.1f ms)\n",
                    firstMs, cpu, againMs, againCpu);
    }
    std::array<double, runs> firstMs{};
    std::array<double, runs> againMs{};
    std::array<double, runs> transferMs{};
    std::array<double, runs> firstRatio{};
    std::array<double, runs> againRatio{};
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        const std::unique_ptr<clsKeywords> collection = account();
        QList<SimRequest> requests;
        sim.run([&] { server->clearLog(); });
        firstMs[r] = download(*collection, &cpu);
        sim.run([&] { requests = server->requests(); });
        double againCpu = 0;
        againMs[r] = download(*collection, &againCpu);
        qint64 bytes = 0;
        transferMs[r] = transfer(base, requests, &bytes);
        ok = ok && firstMs[r] > 0 && againMs[r] > 0 && transferMs[r] > 0;
        firstRatio[r] = firstMs[r] / transferMs[r];
        againRatio[r] = againMs[r] / transferMs[r];
        std::printf("  run %d: into an empty account %8.1f ms (the program's thread busy %.1f ms), again %8.1f ms "
                    "(busy %.1f ms); transfer alone %8.1f ms (%lld requests, %lld characters); ratios %.2f, %.2f\n",
                    r + 1, firstMs[r], cpu, againMs[r], againCpu, transferMs[r], qint64(requests.size()), bytes,
                    firstRatio[r], againRatio[r]);
    }
    const auto print = [](const char* name, const std::array<double, runs>& values, const char* unit) {
        const Spread s = spread(values);
        std::printf("%-32s min %8.2f  median %8.2f  max %8.2f %s\n", name, s.min, s.median, s.max, unit);
    };
    print("into an empty account:", firstMs, "ms");
    print("again, into the account:", againMs, "ms");
    print("transfer alone:", transferMs, "ms");
    print("ratio, into an empty account:", firstRatio, "(goal: at most 3)");
    print("ratio, again:", againRatio, "(goal: at most 3)");
    if (!ok)
        std::printf("A RUN FAILED\n");
    Clock::setInstance(nullptr);
    sim.run([&] {
        engines.reset();
        server.reset();
    });
    return ok ? 0 : 1;
}
