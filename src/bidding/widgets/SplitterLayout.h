#pragma once

#include <QRect>
#include <QSize>

// The layout of an account window: its grid at the top, a splitter bar under it that the user drags,
// and the list of listings below the bar. Laid out on every resize and after every drag:
//  - the grid stands at the top left, as wide as the window less 100 twips (0 when that is not
//    positive); its height reaches to 20 twips above the bar, and stays as it was when the bar stands
//    above that;
//  - the bar and the list take the grid's left and width; the bar keeps its top and height;
//  - the list starts 30 twips below the bar's top and reaches to 400 twips above the window's
//    bottom, keeping its height when the window leaves no room for it.
// No bound is put on the bar: dragged above the grid or below the window, it leaves the sizes that
// no longer fit as they were.
class SplitterLayout
{
public:
    struct Geometry
    {
        QRect grid;
        QRect splitter;
        QRect list;
        bool operator==(const Geometry&) const = default;
    };

    // current: where the controls stand now; window: the window's inner size; both in pixels.
    static Geometry arrange(const Geometry& current, const QSize& window, double twipsPerPixel);
};
