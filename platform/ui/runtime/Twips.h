#pragma once

#include <cstdint>

namespace ui {

/// Units of a form's coordinate system, with the old runtime's values.
enum ScaleModeConstants : int16_t {
    vbUser = 0,
    vbTwips = 1,
    vbPoints = 2,
    vbPixels = 3,
    vbCharacters = 4,
    vbInches = 5,
    vbMillimeters = 6,
    vbCentimeters = 7,
    vbHimetric = 8,
};

/// Which axis a conversion is for: only characters differ between the two
/// (a character cell is 120 twips wide and 240 twips high).
enum class Axis { X, Y };

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kHimetricPerInch = 2540.0;

/// Rounds to the nearest whole number, a half going to the even neighbour,
/// as the old runtime does when it turns a measure into a whole number.
int64_t roundHalfEven(double value);

/// Twips in one pixel at `dpi` dots per inch: 15 at 96 dpi.
double twipsPerPixel(double dpi);
/// Whole pixels for a length in twips (halves to even).
int twipsToPixels(double twips, double dpi);
/// Twips for a number of pixels.
double pixelsToTwips(double pixels, double dpi);
/// Whole pixels for a font or line size in points (halves to even).
int pointsToPixels(double points, double dpi);
double pixelsToPoints(double pixels, double dpi);

/// Twips in one unit of `mode` (vbPixels at `dpi`). vbUser has no fixed
/// size and gives 0.
double twipsPerUnit(ScaleModeConstants mode, Axis axis, double dpi);
/// A length converted between two units, as the form's ScaleX and ScaleY do.
/// A conversion from or to vbUser gives the value unchanged.
double convertScale(double value, ScaleModeConstants from, ScaleModeConstants to, Axis axis, double dpi);

/// The primary screen's logical dots per inch (96 on the test screen).
/// Needs a QGuiApplication.
double screenDpiX();
double screenDpiY();
/// The screen object's TwipsPerPixelX and TwipsPerPixelY.
double screenTwipsPerPixelX();
double screenTwipsPerPixelY();

/// Conversions at the primary screen's resolution.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(double pixels);
double pixelsToTwipsY(double pixels);

} // namespace ui
