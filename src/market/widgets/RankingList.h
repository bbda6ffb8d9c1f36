#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ReportListView;

// A list view of a keyword's competing listings (an account window's lvwRanking) loaded from the
// keyword's results file and coloured (ListingColours) in one pass, painted once.
namespace RankingList {

// Where a list shows what: the URL column, the bid column (-1: the list shows no bid, and has no bid
// gaps), how entry i is keyed ("Key" + i, or i + "Key") and whether an empty line ends the file.
struct Layout
{
    int urlColumn = 2;
    int bidColumn = -1;
    bool numberFirstKeys = false;
    bool stopAtEmptyLine = false;
};

// What a load found: the entries listed, whether an empty line ended the reading (the entries
// before it are listed, and nothing is coloured), and why a file that is there could not be read
// ("" when it was read or is missing).
struct Loaded
{
    int count = 0;
    bool stoppedAtEmptyLine = false;
    QString error;
};

// Clears the list and lists the keyword's listings on the engine, entry i (from 1) with the text i,
// the title in column 1, the URL and (with a bid column) the bid; nothing for an empty engine or
// keyword or a missing file. Then, unless nothing was listed or an empty line ended the reading,
// colours them and paints the list once: bid gaps (with a bid column), the own listing of sOwnURL
// red, the listings of the competitors green (competitors() is asked only then; nothing: the
// account has no competitor list).
Loaded show(ReportListView& list, const Layout& layout, const QString& sEngine, const QString& sKeyword,
            const QString& sOwnURL, const std::function<std::optional<QStringList>()>& competitors);

// Recolours the listings shown after the competitor list changed: nothing without a list (the
// green ones stay), else green as show() paints it.
void paintCompetitors(ReportListView& list, const Layout& layout, const std::optional<QStringList>& competitors);

// Opens the address of the selected entry in the user's browser (show mode 1) under the hourglass:
// one without a scheme gets "http://" in front ("host:port" counts as none); one with a scheme is
// opened only when it is http or https (logged under sRoutine otherwise). Nothing for an empty
// list; without a selected entry, sErrorLabel and why go to the error log.
void openSelected(ReportListView& list, const Layout& layout, const QString& sRoutine, const QString& sErrorLabel);

// The account's competitor URLs (its URLs.dat); nothing when it has none.
std::optional<QStringList> competitorURLs(const QString& sEngine, const QString& sAccountName);

} // namespace RankingList
