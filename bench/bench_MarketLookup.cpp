// Market lookups of 1,000 and 10,000 keywords on one engine against the simulator, every answer
// 20 ms late and a page of 30 listings: the wall time against the ideal (keywords / slots x 20 ms),
// and the time spent parsing the pages and writing the results files per keyword (the same pages
// parsed again outside the run). The simulator runs on a thread of its own, as a site would.

#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "MarketParty.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "BenchFolders.h"
#include "SimThread.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsRanking.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int answerDelayMs = 20;
const QString engineName = QStringLiteral("7Search");

QStringList keywordTexts(int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts << QStringLiteral("keyword %1").arg(i);
    return texts;
}

void fill(clsKeywords& keywords, const QStringList& texts)
{
    keywords.setEngine(engineName);
    for (const QString& text : texts) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text);
        k->setURL(QStringLiteral("http://www.site12.example/"));
        keywords.AddKeyword(k);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    QDir().mkpath(Folders::programDir());
    QDir().mkpath(QFileInfo(g_sEngineDataFile).absolutePath());

    const QString dataFile = QStringLiteral(QUORLEN_DATA_FILE);
    MarketModel model;
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<MarketParty> party;
    QString host;
    sim.run([&] {
        server = std::make_unique<SimServer>();
        party = std::make_unique<MarketParty>(dataFile, model);
        party->install(*server);
        server->setFault(QStringLiteral("/7search/search"), SimFault::delay(answerDelayMs));
        server->listen();
        host = server->hostAndPort();
    });

    QFile in(dataFile);
    in.open(QIODevice::ReadOnly);
    QByteArray data = in.readAll();
    data.replace("%SIMHOST%", host.toLatin1());
    QFile out(g_sEngineDataFile);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    out.close();
    IniFile::clearCache();
    clsEngine engine;
    engine.loadEngineData();

    for (const int n : {1000, 10000}) {
        const QStringList texts = keywordTexts(n);
        clsKeywords keywords;
        fill(keywords, texts);
        clsRanking ranking;
        ranking.setKeywordsObject(&keywords);
        ranking.setEngineObject(&engine);
        QEventLoop loop;
        QObject::connect(&ranking, &clsRanking::Completed, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        ranking.SetVariable(texts);
        ranking.Connect();
        loop.exec();
        const double wallMs = double(wall.elapsed());
        const double ideal = double(n) / clsRanking::slotsFor(n) * answerDelayMs;

        // parsing and writing alone, on the same pages
        const QString page = QString::fromLatin1(party->page(engineName, texts.first()));
        const int parsed = qMin(n, 1000);
        QElapsedTimer parse;
        parse.start();
        for (int i = 0; i < parsed; ++i)
            const_cast<clsSearchKeyword&>(ranking.queued(i)).GetResult(page, 0);
        const double parseMs = double(parse.nsecsElapsed()) / 1e6 / parsed;

        int failed = 0;
        for (const QString& t : texts)
            failed += (*keywords.Keywords().find(t))->Status() == QLatin1String("Failed");
        std::printf("%5d keywords, %d slots: wall %.0f ms, ideal %.0f ms, ratio %.2f; parse+write %.3f ms/keyword "
                    "(30 listings); failed %d\n",
                    n, clsRanking::slotsFor(n), wallMs, ideal, wallMs / ideal, parseMs, failed);
        std::fflush(stdout);
    }
    sim.run([&] {
        party.reset();
        server.reset();
    });
    return 0;
}
