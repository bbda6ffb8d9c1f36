/*
 * Works in twips per pixel, so a higher resolution gives a smaller factor: at 144 dots per inch it
 * is 10, and 300 twips become 30 pixels.
 */
#include "Twips.h"

#include <QWidget>
#include <QtMath>

namespace Twips {

namespace {

double perPixelAt(int dpi)
{
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

} // namespace

double perPixel(const QWidget* widget)
{
    return perPixelAt(widget ? widget->logicalDpiX() : 0);
}

int toPixels(const QWidget* widget, double twips)
{
    return qRound(twips / perPixel(widget));
}

int toPixelsAt(int dpi, double twips)
{
    return qRound(twips / perPixelAt(dpi));
}

int fromPixels(const QWidget* widget, int pixels)
{
    return qRound(pixels * perPixel(widget));
}

} // namespace Twips
