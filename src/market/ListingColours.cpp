/*
 * Recolours a list of listings in place, in passes that share no state but the two colours each
 * listing carries. The bid pass sets or clears blue bids, the own-listing pass then paints over
 * them in red, and the competitor pass colours only what is still plain, so it has to come last.
 */
#include "ListingColours.h"

#include "modCommon.h"
#include "modDSSock.h"

#include <cmath>

namespace ListingColours {

namespace {

void paint(Listing& listing, Colour colour)
{
    listing.text = colour;
    listing.bid = colour;
}

bool sameSite(const QString& sListingURL, const QString& sCompetitorURL)
{
    const QString listing = sListingURL.trimmed();
    const QString competitor = sCompetitorURL.trimmed();
    // Every text contains the empty one, so without this test a blank URL would match everything.
    if (listing.isEmpty() || competitor.isEmpty())
        return false;
    return listing.contains(competitor, Qt::CaseInsensitive) || competitor.contains(listing, Qt::CaseInsensitive);
}

} // namespace

void markBidGaps(QList<Listing>& listings)
{
    for (qsizetype i = 0; i + 1 < listings.size(); ++i) {
        const float gap = modCommon::ParseAmount(listings[i].Bid) - modCommon::ParseAmount(listings[i + 1].Bid);
        // Rounding removes float noise: 0.30 over 0.29 gives 0.01 and stays plain, 0.31 over 0.29
        // gives 0.02 and turns blue.
        if (std::round(gap * 100.0f) / 100.0f > 0.01f)
            listings[i].bid = Colour::Blue;
        else if (listings[i].bid == Colour::Blue)
            listings[i].bid = Colour::Plain;
    }
}

void markOwnListing(QList<Listing>& listings, const QString& sOwnURL)
{
    if (sOwnURL.isEmpty())
        return;
    const QString own = sOwnURL.trimmed();
    bool found = false;
    for (Listing& listing : listings) {
        // Only the first match counts; a later one that was red falls through to plain.
        if (!found && modDSSock::URLFound(listing.URL.trimmed(), own)) {
            paint(listing, Colour::Red);
            found = true;
        } else if (listing.text == Colour::Red) {
            paint(listing, Colour::Plain);
        }
    }
}

void markCompetitors(QList<Listing>& listings, const std::optional<QStringList>& competitorURLs)
{
    if (!competitorURLs)
        return;
    for (Listing& listing : listings) {
        if (listing.text == Colour::Green)
            paint(listing, Colour::Plain);
        for (const QString& competitor : *competitorURLs) {
            if (listing.text == Colour::Plain && sameSite(listing.URL, competitor))
                paint(listing, Colour::Green);
        }
    }
}

} // namespace ListingColours
