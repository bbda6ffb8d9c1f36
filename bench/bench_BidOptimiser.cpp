// The bid optimiser's pass (ChangeNewBid) over 10,000 keywords of a scheduled run, each with the
// bids of positions 1 to 5 and a results file of 30 listings, against reading the 10,000 results
// files alone (KeywordResultsFile::read) in the same run. The strategies are mixed as accounts
// hold them: single targets (some out of reach of the upper limit, falling back to a range or to
// the upper limit), best-value ranges, no goal, hours and days that send some keywords to their
// back target, and keywords that are not optimised. Best of several runs of each, interleaved.

#include "BenchFolders.h"
#include "BenchListings.h"
#include "BidOptimiser.h"
#include "KeywordResultsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString engine = QStringLiteral("Espotting");
constexpr int keywordCount = 10000;
constexpr int listings = 30;
constexpr int runs = 7;

// The keywords and their results files: 30 listings with bids falling from about 5.00.
QStringList generate(KeywordCollection& keywords)
{
    QRandomGenerator random(7);
    QStringList texts;
    texts.reserve(keywordCount);
    keywords.reserve(keywordCount);
    for (int i = 0; i < keywordCount; ++i) {
        const QString text = QStringLiteral("running shoes offer ") + QString::number(i);
        const QList<int> bids = writeBenchListings(engine, text, listings, random);

        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text);
        const int own = 3 + int(random.bounded(20));
        k->setCurPos(QString::number(own));
        k->setCurBid(benchCents(bids[own - 1]));
        k->setNextBid(benchCents(bids[own]));
        k->setFirstBid(benchCents(bids[0]));
        k->setSecondBid(benchCents(bids[1]));
        k->setThirdBid(benchCents(bids[2]));
        k->setFourthBid(benchCents(bids[3]));
        k->setFifthBid(benchCents(bids[4]));
        k->setMinBid(QStringLiteral("0.10"));
        k->setMaxBid(benchCents(150 + int(random.bounded(300))));
        switch (random.bounded(10)) {
        case 0: // no goal: only the gap
            break;
        case 1:
        case 2:
        case 3: // a single target, sometimes out of reach, with a fall-back
            k->setTarget(QString::number(1 + random.bounded(25)));
            k->setTargetRange(random.bounded(2) ? QStringLiteral("5-15") : QStringLiteral("UpperLimit"));
            break;
        case 4:
        case 5:
        case 6: // a best-value range
            k->setTarget(QStringLiteral("%1-%2").arg(1 + random.bounded(5)).arg(10 + random.bounded(20)));
            break;
        case 7:
        case 8: // bidding hours and days with a back target
            k->setTarget(QString::number(1 + random.bounded(5)));
            k->setBackTarget(QString::number(10 + random.bounded(10)));
            k->setStartTime(QStringLiteral("08:00"));
            k->setEndTime(QStringLiteral("18:00"));
            k->setAutoBidDate(QStringLiteral("23456"));
            break;
        default: // not optimised
            k->setShow(false);
        }
        k->setBidType(random.bounded(4) == 0 ? QStringLiteral("auto") : QStringLiteral("Fixed"));
        keywords.Add(k, text);
        texts.append(text);
    }
    return texts;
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
    BidOptimiser optimiser(keywords, engine);
    optimiser.setMinBid(QStringLiteral("0.05"));
    optimiser.setLastPosition(30);
    optimiser.setSchedle(true);

    double pass = 1e300;
    double reading = 1e300;
    qsizetype bidsRead = 0;
    int computed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        bidsRead = 0;
        for (const QString& text : texts)
            bidsRead += KeywordResultsFile::read(engine, text).size();
        reading = std::min(reading, benchElapsedMs(timer));

        timer.restart();
        const QList<BidRow> rows = optimiser.ChangeNewBid(texts);
        pass = std::min(pass, benchElapsedMs(timer));
        computed = int(std::count_if(rows.cbegin(), rows.cend(), [](const BidRow& row) { return row.bComputed; }));
    }
    if (bidsRead != qsizetype(keywordCount) * listings || computed != keywordCount)
        qFatal("read %lld listings and computed %d rows", static_cast<long long>(bidsRead), computed);

    const int changed = benchChangedBids(keywords);
    std::printf("ChangeNewBid over %d keywords (scheduled, results files of %d listings), best of %d runs, ms\n",
                keywordCount, listings, runs);
    std::printf("%10s %10s %8s %10s\n", "pass", "reading", "ratio", "changed");
    std::printf("%10.1f %10.1f %8.2f %10d\n", pass, reading, pass / reading, changed);
    std::printf("goals: the pass within 1.50 x the reading alone, and under 1000 ms\n");
    return 0;
}
