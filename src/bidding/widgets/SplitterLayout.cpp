/*
 * Computes new rectangles from the old ones and the window's size, touching no widget; the bar's
 * top decides where the grid ends and the list begins.
 */
#include "SplitterLayout.h"

#include <cmath>

SplitterLayout::Geometry SplitterLayout::arrange(const Geometry& current, const QSize& window, double twipsPerPixel)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips become 7 pixels, 20 become 1
    // and 400 become 27.
    const auto pixels = [twipsPerPixel](double twips) { return int(std::lround(twips / twipsPerPixel)); };
    Geometry next = current;

    next.grid.moveTo(0, 0);
    next.grid.setWidth(std::max(window.width() - pixels(100), 0));
    const int gridHeight = current.splitter.top() - next.grid.top() - pixels(20);
    if (gridHeight > 0)
        next.grid.setHeight(gridHeight);

    next.splitter = QRect(next.grid.left(), current.splitter.top(), next.grid.width(), current.splitter.height());

    const int listTop = current.splitter.top() + pixels(30);
    const int listHeight = window.height() - listTop - pixels(400);
    next.list =
        QRect(next.grid.left(), listTop, next.grid.width(), listHeight > 0 ? listHeight : current.list.height());
    return next;
}
