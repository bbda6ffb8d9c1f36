// 1,000 requests through a 30-slot request pool against the simulator, each answer 20 ms late,
// against the ideal (1,000 / 30 x 20 ms), the same load on one shared network manager, and curl's
// parallel transfers of the same 1,000 URLs. Prints wall times, ratios and the peak number of
// connections the simulator saw. The simulator runs on a thread of its own, as a site would run
// elsewhere: every client here has the program's thread to itself.

#include "BenchFolders.h"
#include "Folders.h"
#include "Globals.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "SimThread.h"
#include "frmHTTP.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// From these constants comes the ideal of 1000 / 30 x 20 = 666.7 ms. The row labels in main()
// spell out 1000, 30 and 20 as text, so a change here needs the same change there.
constexpr int requestCount = 1000;
constexpr int slotCount = 30;
constexpr int answerDelayMs = 20;
// An odd count leaves one middle run: 3 / 2 is 1, the second of three sorted results.
constexpr int runs = 3;

struct Run
{
    // Stays -1 when poolRun returns before its clock starts.
    qint64 ms = -1;
    int peakConnections = 0;
    int peakInFlight = 0;
    // The two Qt clients count single answers here; a curl run counts as all or nothing.
    int failures = 0;
};

// Set on the simulator's thread once it listens; while empty, it tells main() that listening
// failed.
QString g_baseUrl;

QString itemUrl(int n)
{
    return g_baseUrl + QStringLiteral("/item?n=") + QString::number(n);
}

// Waits until the connections of the previous run are closed, then starts the counters afresh.
void resetServer(SimThread& sim, SimServer& server)
{
    QElapsedTimer waited;
    waited.start();
    // The wait gives up after two seconds and resets the counters anyway, so a connection that
    // lingers delays the bench but can't hang it.
    for (;;) {
        int open = 0;
        sim.run([&] { open = server.openConnections(); });
        if (open == 0 || waited.elapsed() > 2000)
            break;
        // Whatever the last client left to this thread's event loop gets its turn here; sleeping
        // alone would hold it up.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    sim.run([&] {
        server.resetCounters();
        server.clearLog();
    });
}

void readPeaks(SimThread& sim, SimServer& server, Run& run)
{
    // The peaks are read on the simulator's thread, and before the next run, whose resetServer
    // call starts them afresh.
    sim.run([&] {
        run.peakConnections = server.peakConnections();
        run.peakInFlight = server.peakRequestsInFlight();
    });
}

Run poolRun(SimThread& sim, SimServer& server)
{
    resetServer(sim, server);
    Run run;
    frmHTTP pool;
    pool.setConnections(slotCount);
    if (!pool.Load())
        return run;
    QEventLoop loop;
    int next = 0;
    int answered = 0;
    // Each answer refills the slot it came from, which keeps at most 30 requests under way. After
    // k answers next is 30 + k, so the last URL goes out at answer 970; the 30 answers after that
    // start nothing, and answer 1000 ends the loop.
    QObject::connect(&pool, &frmHTTP::Completed, &pool, [&](int index, int status, const QString&) {
        if (status != 200)
            ++run.failures;
        if (++answered == requestCount)
            loop.quit();
        else if (next < requestCount)
            pool.Connect(index, itemUrl(next++), QStringLiteral("GET"));
    });
    // Started after Load(), so making the pool is not part of the wall time.
    QElapsedTimer clock;
    clock.start();
    // The pool's slots are numbered from 1, while the URLs count from 0.
    for (int i = 1; i <= slotCount; ++i)
        pool.Connect(i, itemUrl(next++), QStringLiteral("GET"));
    loop.exec();
    run.ms = clock.elapsed();
    readPeaks(sim, server, run);
    return run;
}

Run sharedManagerRun(SimThread& sim, SimServer& server)
{
    resetServer(sim, server);
    Run run;
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    int next = 0;
    int answered = 0;
    // A std::function, because the lambda has to call itself through its own name. The replies'
    // handlers hold it by reference, which works as the loop ends only after the last answer. Over
    // HTTP/1.1 the manager opens six connections per host by default, so most of the 30 requests
    // wait in its queue.
    std::function<void()> start = [&] {
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(itemUrl(next++))));
        QObject::connect(reply, &QNetworkReply::finished, &manager, [&, reply] {
            // A request that got no answer has no status attribute; that reads as 0 and counts as
            // a failure too.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                ++run.failures;
            // The reply is still emitting its signal here, so its deletion has to wait for the
            // event loop.
            reply->deleteLater();
            if (++answered == requestCount)
                loop.quit();
            else if (next < requestCount)
                start();
        });
    };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < slotCount; ++i)
        start();
    loop.exec();
    run.ms = clock.elapsed();
    readPeaks(sim, server, run);
    return run;
}

// Runs curl with the arguments of a run and the config file; its wall time in ms.
qint64 timeCurl(QProcess& curl, const QString& configFile)
{
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never emits finished; this signal ends the loop in that case.
    QObject::connect(&curl, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--silent"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
                QString::number(slotCount), QStringLiteral("--config"), configFile});
    loop.exec();
    return clock.elapsed();
}

// curl with a config file without URLs: what curl takes to start and end, in ms, which is no part
// of the transfers.
qint64 curlStartUp(const QString& emptyConfig)
{
    QProcess curl;
    // Only the time matters here; how curl exits without a URL is not looked at.
    return timeCurl(curl, emptyConfig);
}

Run curlRun(SimThread& sim, SimServer& server, const QString& configFile)
{
    resetServer(sim, server);
    Run run;
    QProcess curl;
    run.ms = timeCurl(curl, configFile);
    // The exit code speaks for the whole transfer list, so a bad one marks all 1,000 requests as
    // failed.
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        run.failures = requestCount;
    readPeaks(sim, server, run);
    return run;
}

// The run with the median wall time.
template <typename F> Run median(F&& once)
{
    QList<Run> all;
    for (int i = 0; i < runs; ++i)
        all.append(once());
    // Whole runs are sorted, so the peaks and failures printed belong to the run whose time is
    // shown. Times of 720, 690 and 700 give the run of 700.
    std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    return all.at(runs / 2);
}

void print(const char* name, const Run& run, double ideal)
{
    std::printf("%-40s wall %6lld ms   ratio to ideal %5.2f   peak connections %3d   peak in flight %3d%s\n", name,
                static_cast<long long>(run.ms), double(run.ms) / ideal, run.peakConnections, run.peakInFlight,
                run.failures ? qPrintable(QStringLiteral("   FAILED: ") + QString::number(run.failures)) : "");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    // The pool reads the user's connection settings: give it settings of its own.
    QTemporaryDir folder;
    useBenchFolders(folder);

    SimThread sim;
    SimServer* simServer = nullptr;
    QString listenError;
    const QByteArray body(1024, 'x');
    sim.run([&] {
        simServer = new SimServer;
        simServer->addRoute(QStringLiteral("GET"), QStringLiteral("/item"),
                            [body](const SimRequest&) { return SimResponse(200, body); });
        simServer->setFault(QStringLiteral("/item"), SimFault::delay(answerDelayMs));
        if (simServer->listen())
            g_baseUrl = simServer->baseUrl();
        else
            listenError = simServer->errorString();
    });
    // Declared after sim, so it runs before sim is destroyed, on the early returns as well. The
    // server is deleted on the thread that made it.
    const auto stopServer = qScopeGuard([&] { sim.run([&] { delete simServer; }); });
    if (g_baseUrl.isEmpty()) {
        std::fprintf(stderr, "bench_RequestPool: the simulator cannot listen: %s\n", qPrintable(listenError));
        return 1;
    }
    SimServer& server = *simServer;

    const QString configFile = folder.filePath(QStringLiteral("urls.curl"));
    {
        // The inner block flushes the stream and closes the file before curl reads it.
        QFile file(configFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QTextStream out(&file);
        for (int n = 0; n < requestCount; ++n)
            out << "url = \"" << itemUrl(n) << "\"\noutput = \"/dev/null\"\n";
    }

    // The conversion comes first: whole-number division would make 1000 / 30 into 33 and the ideal
    // 660 ms.
    const double ideal = double(requestCount) / slotCount * answerDelayMs;
    std::printf("%d requests, %d at a time, each answer %d ms late; median of %d runs\n", requestCount, slotCount,
                answerDelayMs, runs);
    std::printf("%-40s      %6.0f ms\n", "ideal (1000 / 30 x 20 ms)", ideal);

    const Run pool = median([&] { return poolRun(sim, server); });
    print("request pool (a manager per slot)", pool, ideal);
    const Run shared = median([&] { return sharedManagerRun(sim, server); });
    print("one shared manager, 30 requests queued", shared, ideal);
    const bool haveCurl = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
    if (haveCurl) {
        const QString emptyConfig = folder.filePath(QStringLiteral("none.curl"));
        // Opened and closed only so that an empty file exists.
        QFile none(emptyConfig);
        if (!none.open(QIODevice::WriteOnly))
            return 1;
        none.close();
        QList<qint64> startUps;
        for (int i = 0; i < runs; ++i)
            startUps.append(curlStartUp(emptyConfig));
        std::sort(startUps.begin(), startUps.end());
        const qint64 startUp = startUps.at(runs / 2);
        Run curl = median([&] { return curlRun(sim, server, configFile); });
        // Taken off before printing, so curl's row and the ratio below both rest on the transfers
        // alone: 900 ms with a start-up of 12 counts as 888.
        curl.ms -= startUp;
        print("curl --parallel --parallel-max 30", curl, ideal);
        std::printf("(curl's wall time less its own start-up without URLs, median %lld ms)\n",
                    static_cast<long long>(startUp));
        std::printf("request pool / curl: %.2f\n", double(pool.ms) / double(curl.ms));
    } else {
        std::printf("curl --parallel --parallel-max 30: curl is not installed\n");
    }
    // Below 1 means the pool was the faster of the two.
    std::printf("request pool / shared manager: %.2f\n", double(pool.ms) / double(shared.ms));
    return 0;
}
