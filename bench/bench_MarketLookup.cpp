// Market lookups of 1,000 and 10,000 keywords on one engine against the simulator, every answer
// 20 ms late and a page of 30 listings: the wall time against the ideal (keywords / slots x 20 ms).
// Then the program's own time per answer (parsing the page, writing the results file, stamping the
// keyword), outside a run: for a page of 30 listings as the simulator sends it and the same page
// grown to 92 KB, in accounts of 1,000 and 100,000 keywords. Then removing half of an account's
// keywords one by one, at four sizes, against adding them. The simulator runs on a thread of its
// own, as a site would.

#include "AnsiCodePage.h"
#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "MarketParty.h"
#include "MessageSink.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsRanking.h"

#include <QCoreApplication>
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

// The page with markup between its listings, as real result pages have, until it is about the size.
QString grownPage(const QString& page, qsizetype bytes)
{
    const QString listingStart = QStringLiteral("<div class=\"listing\">");
    const qsizetype listings = page.count(listingStart);
    const QString unit = QStringLiteral("<p class=\"ad-extra\"><span>Free shipping on orders over $50, "
                                        "easy returns</span> <a href=\"/more\">more offers</a></p>\n");
    const qsizetype perUnit = qMax<qsizetype>(1, listings) * unit.size();
    const qsizetype units = qMax<qsizetype>(0, (bytes - page.size() + perUnit - 1) / perUnit);
    QString grown = page;
    grown.replace(listingStart, unit.repeated(units) + listingStart);
    return grown;
}

// The program's time per answer, in ms: the lookups of the last 200 keywords of an account of n
// keywords each parse the page, write the results file and stamp the keyword, as a run does.
double answerTime(const clsEngine& engine, int n, const QString& page)
{
    const QStringList texts = keywordTexts(n);
    clsKeywords keywords;
    fill(keywords, texts);
    clsRanking ranking(LookupLogin{}, RunContext::user());
    ranking.setKeywordsObject(&keywords);
    ranking.setEngineObject(&engine);
    ranking.SetVariable(texts.mid(n - 200));
    double fastest = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < ranking.queuedCount(); ++i) {
            auto& lookup = const_cast<clsSearchKeyword&>(ranking.queued(i));
            lookup.GetResult(page, 0);
            keywords.UpdateObject(lookup.Keyword(), QStringLiteral("Status"), QStringLiteral("10:15 AM"));
        }
        fastest = qMin(fastest, double(timer.nsecsElapsed()) / 1e6 / ranking.queuedCount());
    }
    return fastest;
}

// Removing every other keyword by its text, then reading the account in order, against adding the
// keywords; ms.
void removals()
{
    std::printf("Removing half of an account's keywords one by one (every other, by text), then reading it in "
                "order; against adding them; best of 3, ms\n");
    std::printf("%9s %9s %9s %7s\n", "keywords", "remove", "add", "ratio");
    for (const int n : {10000, 20000, 40000, 100000}) {
        const QStringList texts = keywordTexts(n);
        double add = 1e300;
        double remove = 1e300;
        for (int run = 0; run < 3; ++run) {
            clsKeywords keywords;
            QElapsedTimer timer;
            timer.start();
            fill(keywords, texts);
            add = qMin(add, double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            for (int i = 0; i < n; i += 2)
                keywords.Remove(texts[i]);
            int read = 0;
            for (int i = 1; i <= keywords.Count(); ++i)
                read += keywords.Keywords().at(i) ? 1 : 0;
            remove = qMin(remove, double(timer.nsecsElapsed()) / 1e6);
            if (read != n / 2)
                qFatal("%d keywords left of %d", read, n / 2);
        }
        std::printf("%9d %9.1f %9.1f %7.2f\n", n, remove, add, remove / add);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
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

    writeBenchEngineData(dataFile, host);
    clsEngine engine;
    engine.loadEngineData(*MessageSink::user());

    for (const int n : {1000, 10000}) {
        const QStringList texts = keywordTexts(n);
        clsKeywords keywords;
        fill(keywords, texts);
        clsRanking ranking(LookupLogin{}, RunContext::user());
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

        int failed = 0;
        for (const QString& t : texts)
            failed += (*keywords.Keywords().find(t))->Status() == QLatin1String("Failed");
        std::printf("%5d keywords, %d slots: wall %.0f ms, ideal %.0f ms, ratio %.2f; failed %d\n", n,
                    clsRanking::slotsFor(n), wallMs, ideal, wallMs / ideal, failed);
        std::fflush(stdout);
    }

    const QString page = AnsiCodePage::decode(party->page(engineName, QStringLiteral("keyword 1")));
    const QString bigPage = grownPage(page, 92 * 1024);
    std::printf("Time per answer on the program's thread (parse, results file, status), best of 3, ms\n");
    std::printf("%-28s %14s %14s %7s\n", "page (30 listings)", "1,000 keywords", "100,000", "ratio");
    for (const auto& [name, text] : {std::pair{"as sent", page}, std::pair{"grown", bigPage}}) {
        const double small = answerTime(engine, 1000, text);
        const double large = answerTime(engine, 100000, text);
        const QString label = QString::fromLatin1(name) + QStringLiteral(", ") +
                              QString::number(double(text.size()) / 1024, 'f', 1) + QStringLiteral(" KB");
        std::printf("%-28s %14.3f %14.3f %7.2f\n", qPrintable(label), small, large, large / small);
    }
    std::printf("goals: under 1 ms per answer for the 92 KB page; the same time at 1,000 and 100,000 keywords\n");
    std::fflush(stdout);
    removals();
    std::printf("goal: half of 100,000 removed in under 100 ms\n");
    sim.run([&] {
        party.reset();
        server.reset();
    });
    return 0;
}
