#pragma once

#include <QRect>
#include <QSize>

// The layout of an account window: its grid at the top, a splitter bar under it that the user drags,
// and the list of listings below the bar. Laid out on every resize and after every drag, with the
// window's margins (Margins, in twips):
//  - the grid stands at the left, gridTop below the window's top, as wide as the window less
//    gridRight (0 when that is not positive); its height reaches to 20 twips above the bar, and
//    stays as it was when the bar stands above that;
//  - the bar and the list take the grid's left and width; the bar keeps its height, and its top as
//    far as barTop allows;
//  - the list starts 30 twips below the bar's top, or right under the bar where the bar is higher
//    than that (a bar high enough to take hold of); while the window leaves more than listRoom below
//    that top, the list reaches to listBottom above the window's bottom (0 high when that leaves it
//    no height), else it keeps its height.
// The bar stays inside the window, so that it can always be dragged back: however far it is dragged
// or the window shrinks, a few pixels of the grid stay above it and of the list below it.
class SplitterLayout
{
public:
    // The pixels of each pane that stay visible.
    static constexpr int visiblePane = 8;

    // The pay-per-click window's margins are the defaults.
    struct Margins
    {
        int gridTop = 0;
        int gridRight = 100;
        int listRoom = 400;
        int listBottom = 400;
    };

    struct Geometry
    {
        QRect grid;
        QRect splitter;
        QRect list;
        bool operator==(const Geometry&) const = default;
    };

    // current: where the controls stand now; window: the window's inner size; both in pixels.
    static Geometry arrange(const Geometry& current, const QSize& window, double twipsPerPixel, const Margins& margins);
    // The nearest top of the bar to `top` that keeps visiblePane pixels of the grid (below its top)
    // and of the list (above the room left below it) in a window of this height; the grid's pixels
    // win in a window too low for both.
    static int barTop(int top, int windowHeight, double twipsPerPixel, const Margins& margins, int barHeight = 0);
    // The pixels from the bar's top to the list's.
    static int listGap(int barHeight, double twipsPerPixel);
};
