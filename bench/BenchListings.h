#pragma once

#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "clsKeywords.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>

// Results files and keywords of the bid benchmarks.

// A bid of whole cents as money text ("##0.00#").
inline QString benchCents(int value)
{
    return NumberText::formatPattern(value / 100.0, u"##0.00#");
}

// Writes the keyword's results file on the engine: nListings listings whose bids fall from about
// 5.00 by 1 to 30 cents a position (never below 0.05). Returns the bids in cents, position 1 first.
inline QList<int> writeBenchListings(const QString& sEngine, const QString& sKeyword, int nListings,
                                     QRandomGenerator& random)
{
    QList<int> bids;
    KeywordResultsFile::Writer file(sEngine, sKeyword);
    int bid = 450 + int(random.bounded(100));
    for (int p = 1; p <= nListings; ++p) {
        bids.append(bid);
        file.add(QStringLiteral("http://www.competitor") + QString::number(p) + QStringLiteral(".example/shop"),
                 QStringLiteral("Listing ") + QString::number(p), benchCents(bid));
        bid = std::max(5, bid - 1 - int(random.bounded(30)));
    }
    if (!file.close())
        qFatal("cannot write %s", qPrintable(file.filePath()));
    return bids;
}

// The keywords whose new bid differs from their current bid (as texts).
inline int benchChangedBids(const KeywordCollection& keywords)
{
    int changed = 0;
    for (int i = 1; i <= keywords.Count(); ++i)
        changed += keywords.at(i)->NewBid() != keywords.at(i)->CurBid() ? 1 : 0;
    return changed;
}

inline double benchElapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
