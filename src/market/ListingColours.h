#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The colours of a list of competing listings, kept apart from the list that shows them: each
// listing has the colour of its text (number, title and URL) and the colour of its bid. Plain is the
// system's window-text colour. The steps recolour a list in place, in the order a list is loaded:
// bid gaps, then the own listing, then the competitors'.
namespace ListingColours {

enum class Colour { Plain, Red, Green, Blue };

struct Listing
{
    QString URL;
    QString Bid;
    Colour text = Colour::Plain;
    Colour bid = Colour::Plain;
};

// Every listing but the last whose bid is more than 0.01 above the next listing's bid (amounts
// through modCommon::ParseAmount, the difference rounded to two decimals) gets a blue bid; a blue
// bid that no longer stands so far above returns to plain.
void markBidGaps(QList<Listing>& listings);

// The first listing of the own site (modDSSock::URLFound with the trimmed URL) turns red, text and
// bid; every other red listing returns to plain. Nothing when the own URL is empty.
void markOwnListing(QList<Listing>& listings, const QString& sOwnURL);

// Green listings return to plain; then every plain listing whose trimmed URL contains a trimmed
// competitor URL, or is contained in one (without regard to case; empty URLs match nothing), turns
// green, text and bid. The own (red) listing therefore never turns green. Nothing at all changes
// without a competitor list (the account has none).
void markCompetitors(QList<Listing>& listings, const std::optional<QStringList>& competitorURLs);

} // namespace ListingColours
