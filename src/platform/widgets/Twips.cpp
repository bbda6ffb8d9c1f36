#include "Twips.h"

#include <QWidget>
#include <QtMath>

namespace Twips {

double perPixel(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int toPixels(const QWidget* widget, double twips)
{
    return qRound(twips / perPixel(widget));
}

int fromPixels(const QWidget* widget, int pixels)
{
    return qRound(pixels * perPixel(widget));
}

} // namespace Twips
