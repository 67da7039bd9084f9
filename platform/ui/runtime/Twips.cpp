/*
 * Turns lengths from one unit into another, with twips as the common measure in convertScale. The
 * functions that give whole pixels end in roundHalfEven, while the rest keep their fractions.
 * Those named with X or Y ask the primary screen for its dpi on each call and hand it to the
 * versions that take a dpi, so no resolution is stored here.
 */
#include "ui/runtime/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ui {

int64_t roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, which is to-nearest-even unless a
    // caller changed it; compute it explicitly so no global state matters.
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff > 0.5) return int64_t(floorValue) + 1;
    if (diff < 0.5) return int64_t(floorValue);
    // Exactly half: 2.5 has floor 2, which is even and stays, and 3.5 goes from 3 to 4. Negative
    // values follow the same path, as floor goes downwards: -2.5 has floor -3, which is odd, so
    // the result is -2.
    const auto f = int64_t(floorValue);
    return (f % 2 == 0) ? f : f + 1;
}

double twipsPerPixel(double dpi) { return kTwipsPerInch / dpi; }

int twipsToPixels(double twips, double dpi) { return int(roundHalfEven(twips / twipsPerPixel(dpi))); }

double pixelsToTwips(double pixels, double dpi) { return pixels * twipsPerPixel(dpi); }

int pointsToPixels(double points, double dpi) { return int(roundHalfEven(points * dpi / 72.0)); }

double pixelsToPoints(double pixels, double dpi) { return pixels * 72.0 / dpi; }

double twipsPerUnit(ScaleModeConstants mode, Axis axis, double dpi)
{
    switch (mode) {
    case vbTwips: return 1.0;
    case vbPoints: return kTwipsPerPoint;
    case vbPixels: return twipsPerPixel(dpi);
    case vbCharacters: return axis == Axis::X ? 120.0 : 240.0;
    case vbInches: return kTwipsPerInch;
    case vbMillimeters: return kTwipsPerInch / 25.4;
    case vbCentimeters: return kTwipsPerInch / 2.54;
    case vbHimetric: return kTwipsPerInch / kHimetricPerInch;
    case vbUser: break;
    }
    return 0.0;
}

double convertScale(double value, ScaleModeConstants from, ScaleModeConstants to, Axis axis, double dpi)
{
    const double fromTwips = twipsPerUnit(from, axis, dpi);
    const double toTwips = twipsPerUnit(to, axis, dpi);
    // 0 marks a unit without a fixed size. Testing both ends keeps a `from` of 0 from wiping out
    // the value and a `to` of 0 from dividing by zero.
    if (fromTwips == 0.0 || toTwips == 0.0) return value;
    // 2 inches in pixels at 96 dpi: 2 * 1440 / 15 = 192.
    return value * fromTwips / toTwips;
}

namespace {
QScreen *primaryScreen()
{
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

double screenDpiX()
{
    const QScreen *s = primaryScreen();
    // With no application object or no screen, 96 dpi stands in, which makes 15 twips per pixel.
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double screenDpiY()
{
    const QScreen *s = primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

double screenTwipsPerPixelX() { return twipsPerPixel(screenDpiX()); }
double screenTwipsPerPixelY() { return twipsPerPixel(screenDpiY()); }

int twipsToPixelsX(double twips) { return twipsToPixels(twips, screenDpiX()); }
int twipsToPixelsY(double twips) { return twipsToPixels(twips, screenDpiY()); }
double pixelsToTwipsX(double pixels) { return pixelsToTwips(pixels, screenDpiX()); }
double pixelsToTwipsY(double pixels) { return pixelsToTwips(pixels, screenDpiY()); }

} // namespace ui
