#pragma once

class QWidget;

// Sizes designed in twips (1440 to the inch: 15 to a pixel at 96 dots per inch), converted at
// the widget's logical resolution (15 per pixel without a widget).
namespace Twips {

double perPixel(const QWidget* widget);
int toPixels(const QWidget* widget, double twips);
// The same at a given logical resolution, before any widget is made (15 per pixel when it is not
// positive).
int toPixelsAt(int dpi, double twips);
int fromPixels(const QWidget* widget, int pixels);

} // namespace Twips
