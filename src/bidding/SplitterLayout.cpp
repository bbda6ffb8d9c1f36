#include "SplitterLayout.h"

#include <cmath>

namespace {

int pixels(double twips, double twipsPerPixel)
{
    return int(std::lround(twips / twipsPerPixel));
}

} // namespace

int SplitterLayout::barTop(int top, int windowHeight, double twipsPerPixel, const Margins& margins)
{
    const int highest = pixels(margins.gridTop + 20, twipsPerPixel) + visiblePane;
    const int lowest =
        windowHeight - pixels(margins.listBottom, twipsPerPixel) - pixels(30, twipsPerPixel) - visiblePane;
    return std::max(highest, std::min(top, lowest));
}

SplitterLayout::Geometry SplitterLayout::arrange(const Geometry& current, const QSize& window, double twipsPerPixel,
                                                 const Margins& margins)
{
    const auto pixels = [twipsPerPixel](double twips) { return ::pixels(twips, twipsPerPixel); };
    Geometry next = current;
    const int top = barTop(current.splitter.top(), window.height(), twipsPerPixel, margins);

    next.grid.moveTo(0, pixels(margins.gridTop));
    next.grid.setWidth(std::max(window.width() - pixels(margins.gridRight), 0));
    const int gridHeight = top - next.grid.top() - pixels(20);
    if (gridHeight > 0)
        next.grid.setHeight(gridHeight);

    next.splitter = QRect(next.grid.left(), top, next.grid.width(), current.splitter.height());

    const int listTop = top + pixels(30);
    const int listHeight = window.height() - listTop - pixels(margins.listBottom);
    const bool room = window.height() - listTop - pixels(margins.listRoom) > 0;
    next.list =
        QRect(next.grid.left(), listTop, next.grid.width(), room ? std::max(listHeight, 0) : current.list.height());
    return next;
}
