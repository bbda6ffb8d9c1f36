/*
 * Computes the next places of the window's controls from their current ones, as pixel arithmetic
 * that keeps no state. The bar is limited first by barTop, and the grid's height and the list's
 * top then follow from that limited bar. Both barTop and arrange take the bar-to-list distance
 * from listGap, so the limit and the layout agree.
 */
#include "SplitterLayout.h"

#include <cmath>

namespace {

int pixels(double twips, double twipsPerPixel)
{
    return int(std::lround(twips / twipsPerPixel));
}

} // namespace

int SplitterLayout::listGap(int barHeight, double twipsPerPixel)
{
    return std::max(pixels(30, twipsPerPixel), barHeight);
}

int SplitterLayout::barTop(int top, int windowHeight, double twipsPerPixel, const Margins& margins, int barHeight)
{
    const int highest = pixels(margins.gridTop + 20, twipsPerPixel) + visiblePane;
    const int lowest =
        windowHeight - pixels(margins.listBottom, twipsPerPixel) - listGap(barHeight, twipsPerPixel) - visiblePane;
    // The outer max lets the upper limit win when lowest falls below highest. At 15 twips a pixel,
    // with the default margins, a 6-pixel bar and a window 400 high, the top stays within 9 and
    // 359.
    return std::max(highest, std::min(top, lowest));
}

SplitterLayout::Geometry SplitterLayout::arrange(const Geometry& current, const QSize& window, double twipsPerPixel,
                                                 const Margins& margins)
{
    // The :: reaches the file's function, which this lambda's own name hides.
    const auto pixels = [twipsPerPixel](double twips) { return ::pixels(twips, twipsPerPixel); };
    Geometry next = current;
    const int top = barTop(current.splitter.top(), window.height(), twipsPerPixel, margins, current.splitter.height());

    next.grid.moveTo(0, pixels(margins.gridTop));
    next.grid.setWidth(std::max(window.width() - pixels(margins.gridRight), 0));
    const int gridHeight = top - next.grid.top() - pixels(20);
    if (gridHeight > 0)
        next.grid.setHeight(gridHeight);

    next.splitter = QRect(next.grid.left(), top, next.grid.width(), current.splitter.height());

    const int listTop = top + listGap(current.splitter.height(), twipsPerPixel);
    const int listHeight = window.height() - listTop - pixels(margins.listBottom);
    const bool room = window.height() - listTop - pixels(margins.listRoom) > 0;
    next.list =
        QRect(next.grid.left(), listTop, next.grid.width(), room ? std::max(listHeight, 0) : current.list.height());
    return next;
}
