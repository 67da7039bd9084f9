#pragma once

// Barcodes drawn as filled black and white boxes on a report surface: Code
// 128 of code set B, and EAN-13 and EAN-8. Bars and spaces only, no text,
// no quiet zone.
//
//     float w = modBarcodeGenerator::DrawBarcodeEAN(surface, u"8001234567890"_s, 20, 10, 10, 0.25f);
//     // w == 101 * 0.25: the next item may start at 10 + w
//
// Failures raise com::ComError before anything is drawn: 5 (source
// "BG_EANToBin") for an EAN code of a wrong length or with a character that
// is not a digit, 6 (overflow) for a Code 128 text whose weighted sum passes
// 32767. Characters outside the Code 128 B alphabet are dropped silently.

#include <QString>

namespace printing {
class ReportSurface;
}

namespace modBarcodeGenerator {

/// Code 128 B: start, the text's characters, the check character, stop.
/// The width drawn: 11 x (characters + 2) + 13 modules.
float DrawBarcode128B(printing::ReportSurface &target, const QString &code, float y, float x, float barHeight,
                      float barUnit);
/// EAN-13 or EAN-8 of an 8- or 13-digit code (blanks around it ignored),
/// its check digit taken as given: 101 or 73 modules.
float DrawBarcodeEAN(printing::ReportSurface &target, const QString &code, float y, float x, float barHeight,
                     float barUnit);
/// The modules of an EAN code as a text of "0" (light) and "1" (dark).
QString BG_EANToBin(const QString &code);
/// The encodable characters of the text followed by its check character.
QString AppendCode128BCheck(const QString &text);
/// Element widths (digits 1-4, bar first) as alternating black and white
/// boxes; the width drawn.
float DrawBarWidthPattern(printing::ReportSurface &target, const QString &widths, float y, float x, float barHeight,
                          float barUnit);

} // namespace modBarcodeGenerator
