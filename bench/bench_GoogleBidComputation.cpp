// The Google bid computation's scheduled pass (ChangeNewBid) over 10,000 optimised keywords whose
// results files hold 30 listings, against counting the lines of the same 10,000 files alone in the
// same run. The strategies are mixed as accounts hold them: single targets (some out of reach of
// the upper limit, falling back to a range or to the upper limit), ranges, no goal, keywords that
// are not listed, over budget, and hours and days that send some keywords to their back target.
// Best of several runs of each, interleaved.

#include "BenchFolders.h"
#include "BenchListings.h"
#include "GoogleBidComputation.h"
#include "KeywordResultsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString engine = QStringLiteral("Google");
constexpr int keywordCount = 10000;
constexpr int listings = 30;
constexpr int runs = 7;

// The keywords and their results files of 30 listings.
QStringList generate(KeywordCollection& keywords)
{
    QRandomGenerator random(7);
    QStringList texts;
    texts.reserve(keywordCount);
    keywords.reserve(keywordCount);
    for (int i = 0; i < keywordCount; ++i) {
        const QString text = QStringLiteral("running shoes offer ") + QString::number(i);
        writeBenchListings(engine, text, listings, random);

        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text);
        k->setCurPos(random.bounded(8) == 0 ? QString() : QString::number(1 + random.bounded(listings)));
        k->setCurBid(benchCents(20 + int(random.bounded(300))));
        k->setMinBid(QStringLiteral("0.10"));
        k->setMaxBid(benchCents(100 + int(random.bounded(300))));
        k->setPreserveBidValue(benchCents(1 + int(random.bounded(10))));
        switch (random.bounded(10)) {
        case 0: // no goal
            break;
        case 1:
        case 2:
        case 3: // a single target, sometimes out of reach, with a fall-back
            k->setTarget(QString::number(1 + random.bounded(20)));
            k->setTargetRange(random.bounded(2) ? QStringLiteral("5-15") : QStringLiteral("UpperLimit"));
            break;
        case 4:
        case 5:
        case 6: // a range
            k->setTarget(QStringLiteral("%1-%2").arg(1 + random.bounded(5)).arg(6 + random.bounded(30)));
            break;
        case 7:
        case 8: // bidding hours and days with a back target
            k->setTarget(QString::number(1 + random.bounded(5)));
            k->setBackTarget(QString::number(10 + random.bounded(10)));
            k->setStartTime(QStringLiteral("08:00"));
            k->setEndTime(QStringLiteral("18:00"));
            k->setAutoBidDate(QStringLiteral("23456"));
            break;
        default: // over budget
            k->setTarget(QStringLiteral("1"));
            k->setUpdateNumber(QStringLiteral("Over Budget"));
        }
        keywords.Add(k, text);
        texts.append(text);
    }
    return texts;
}

// The lines of a file, counted alone.
qsizetype lineCount(const QString& sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    return std::count(bytes.cbegin(), bytes.cend(), '\n');
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    useBenchFolders(dir);

    KeywordCollection keywords;
    const QStringList texts = generate(keywords);
    GoogleBidComputation computation(keywords, engine);
    computation.setSchedle(true);

    double pass = 1e300;
    double counting = 1e300;
    qsizetype lines = 0;
    qsizetype computed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        lines = 0;
        for (const QString& text : texts)
            lines += lineCount(KeywordResultsFile::path(engine, text));
        counting = std::min(counting, benchElapsedMs(timer));

        timer.restart();
        const GoogleBidPass result = computation.ChangeNewBid(texts);
        pass = std::min(pass, benchElapsedMs(timer));
        computed = std::count_if(result.rows.cbegin(), result.rows.cend(),
                                 [](const GoogleBidRow& row) { return row.bWritten; });
    }
    if (lines != qsizetype(keywordCount) * listings || computed == 0)
        qFatal("counted %lld lines and computed %lld rows", static_cast<long long>(lines),
               static_cast<long long>(computed));

    const int changed = benchChangedBids(keywords);
    std::printf("ChangeNewBid over %d keywords (scheduled, results files of %d listings), best of %d runs, ms\n",
                keywordCount, listings, runs);
    std::printf("%10s %10s %8s %10s %10s\n", "pass", "counting", "ratio", "written", "changed");
    std::printf("%10.1f %10.1f %8.2f %10lld %10d\n", pass, counting, pass / counting, static_cast<long long>(computed),
                changed);
    std::printf("goals: the pass within 1.50 x counting the lines alone, and under 1000 ms\n");
    return 0;
}
