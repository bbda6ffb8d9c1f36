/*
 * Fills a list view with the listings from a keyword's results file, colours them and opens the
 * address of the selected one. show reads the file and builds the rows together with a parallel
 * list of colour entries, which the ListingColours functions mark before it is painted.
 * paintCompetitors can add competitor marks later, working from the rows already in the view. The
 * Layout passed in decides the columns and the key form, and has to be the same for calls on one
 * view.
 */
#include "RankingList.h"

#include "KeywordResultsFile.h"
#include "ListingColours.h"
#include "RankingListColours.h"
#include "ReportListView.h"
#include "WaitCursor.h"
#include "clsURL.h"
#include "modCommon.h"

#include <QRegularExpression>

namespace RankingList {

namespace {

// The third entry gets "3Key" or "Key3", depending on the layout.
QString entryKey(const Layout& layout, int i)
{
    return layout.numberFirstKeys ? QString::number(i) + QStringLiteral("Key")
                                  : QStringLiteral("Key") + QString::number(i);
}

// A listing's address as the browser gets it: one without a scheme gets "http://" in front ("a
// host:port" counts as no scheme); one with a scheme stays as it is, so that only http and https
// addresses are opened and "file:", "javascript:" and the like are refused.
QString listingAddress(const QString& sURL)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    const QString url = sURL.trimmed();
    return scheme.match(url).hasMatch() ? url : QStringLiteral("http://") + url;
}

} // namespace

Loaded show(ReportListView& list, const Layout& layout, const QString& sEngine, const QString& sKeyword,
            const QString& sOwnURL, const std::function<std::optional<QStringList>()>& competitors)
{
    // Cleared before the check, so an empty engine or keyword leaves an empty view instead of the
    // previous keyword's rows.
    list.clear();
    Loaded loaded;
    if (sEngine.isEmpty() || sKeyword.isEmpty())
        return loaded;
    const QList<KeywordResultsFile::Listing> listings =
        layout.stopAtEmptyLine
            ? KeywordResultsFile::readToEmptyLine(sEngine, sKeyword, &loaded.stoppedAtEmptyLine, &loaded.error)
            : KeywordResultsFile::read(sEngine, sKeyword, &loaded.error);
    QList<ListingColours::Listing> colours;
    colours.reserve(listings.size());
    for (const KeywordResultsFile::Listing& listing : listings) {
        ++loaded.count;
        list.addItem(entryKey(layout, loaded.count), QString::number(loaded.count));
        // The count was raised first and numbers rows from 1, while the view counts from 0.
        QTreeWidgetItem* item = list.topLevelItem(loaded.count - 1);
        item->setText(1, listing.Title);
        item->setText(layout.urlColumn, listing.URL);
        if (layout.bidColumn >= 0)
            item->setText(layout.bidColumn, listing.Bid);
        // One entry per row in the same order, so that the colours can be matched to the rows when
        // painting.
        colours.append({listing.URL, layout.bidColumn >= 0 ? listing.Bid : QString()});
    }
    // A list cut short at an empty line keeps its rows but gets no colours.
    if (loaded.count == 0 || loaded.stoppedAtEmptyLine)
        return loaded;
    if (layout.bidColumn >= 0)
        ListingColours::markBidGaps(colours);
    ListingColours::markOwnListing(colours, sOwnURL);
    // The callback runs only at this point, so no competitor lookup is made for a list that stays
    // uncoloured. An empty callback counts as an unknown list.
    ListingColours::markCompetitors(colours, competitors ? competitors() : std::nullopt);
    RankingListColours::paint(list, colours, layout.bidColumn);
    return loaded;
}

void paintCompetitors(ReportListView& list, const Layout& layout, const std::optional<QStringList>& competitors)
{
    // No value means that the competitors are not known, and the present colours stay. An empty
    // list is a value and does go on to painting.
    if (!competitors || list.topLevelItemCount() == 0)
        return;
    QList<ListingColours::Listing> colours = RankingListColours::read(list, layout.urlColumn, layout.bidColumn);
    ListingColours::markCompetitors(colours, competitors);
    RankingListColours::paint(list, colours, layout.bidColumn);
}

void openSelected(ReportListView& list, const Layout& layout, const QString& sRoutine, const QString& sErrorLabel)
{
    if (list.topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem* item = list.currentItem();
    if (!item) {
        modCommon::WriteErrorLog(sErrorLabel + QStringLiteral("no listing is selected"));
        return;
    }
    // Has to be a named object: it lives until the function returns and so spans the opening of
    // the address.
    const WaitCursor wait;
    modCommon::OpenWebAddress(listingAddress(item->text(layout.urlColumn)), modCommon::swShowNormal, sRoutine);
}

std::optional<QStringList> competitorURLs(const QString& sEngine, const QString& sAccountName)
{
    const std::optional<URLCollection> colURLs = clsURL().GetURLCollection(sEngine, sAccountName);
    if (!colURLs)
        return std::nullopt;
    return colURLs->items();
}

} // namespace RankingList
