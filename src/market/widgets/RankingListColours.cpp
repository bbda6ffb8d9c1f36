/*
 * Translates between the listing colours and the text brushes of a tree widget's items. read()
 * collects each top-level item's URL, bid and current colours into listings in row order, and
 * paint() writes colours back by the same row index, so the list must not be sorted or changed
 * between the two.
 */
#include "RankingListColours.h"

#include <QTreeWidget>

namespace RankingListColours {

namespace {

using ListingColours::Colour;

QColor colourOf(Colour colour)
{
    switch (colour) {
    case Colour::Red:
        return {255, 0, 0};
    case Colour::Green:
        return {0, 128, 0};
    case Colour::Blue:
        return {0, 0, 255};
    case Colour::Plain:
        break;
    }
    // An invalid colour stands for Plain; paint() turns it into an empty brush, which gives the
    // item back the view's own text colour.
    return {};
}

Colour colourIn(const QTreeWidgetItem* item, int column)
{
    if (column < 0)
        return Colour::Plain;
    const QBrush brush = item->foreground(column);
    if (brush.style() == Qt::NoBrush)
        return Colour::Plain;
    for (Colour colour : {Colour::Red, Colour::Green, Colour::Blue}) {
        if (brush.color() == colourOf(colour))
            return colour;
    }
    return Colour::Plain;
}

} // namespace

QList<ListingColours::Listing> read(const QTreeWidget& list, int urlColumn, int bidColumn)
{
    QList<ListingColours::Listing> listings;
    listings.reserve(list.topLevelItemCount());
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        listings.append({item->text(urlColumn), bidColumn < 0 ? QString() : item->text(bidColumn), colourIn(item, 0),
                         colourIn(item, bidColumn)});
    }
    return listings;
}

void paint(QTreeWidget& list, const QList<ListingColours::Listing>& listings, int bidColumn)
{
    for (int i = 0; i < list.topLevelItemCount() && i < listings.size(); ++i) {
        QTreeWidgetItem* item = list.topLevelItem(i);
        for (int column = 0; column < list.columnCount(); ++column) {
            // With bidColumn -1 no column matches, so the whole row takes the text colour.
            const QColor colour = colourOf(column == bidColumn ? listings[i].bid : listings[i].text);
            item->setForeground(column, colour.isValid() ? QBrush(colour) : QBrush());
        }
    }
}

} // namespace RankingListColours
