#pragma once

// Barcode scanners type as keyboards: the code into the focused text box,
// ended by a line break. The document forms pass the box's text here on
// every change and act only on a non-empty answer.
//
//     const QString code = modBarcodeReader::FilterScannedCode(box->text());
//     if (!code.isEmpty()) addArticle(code);
//
// A VBScript function "BarCodeFilter(code)" may rewrite a code or cancel it
// (an empty value); the stored filter script is empty, so codes pass
// unchanged and no script engine is made until a script is given.

#include <QString>

namespace quorvik::modBarcodeReader {

/// Empty while the text holds no carriage return or line feed; otherwise
/// the text before the first of them (line breaks at its start dropped one
/// by one first), through the barcode filter.
QString FilterScannedCode(const QString &text);
/// The code through "BarCodeFilter" of `script` (empty: the stored filter
/// script, whose engine is kept between calls); the code itself when there
/// is no script. A failing script is shown and gives an empty text.
QString RunBarCodeFilter(const QString &code, const QString &script);

/// The stored filter script, empty unless set.
QString &StoredFilterScript();
/// Whether an engine of the stored script is kept (tests).
bool HasFilterEngine();
/// Drops the kept engine (tests).
void ResetFilterEngine();

} // namespace quorvik::modBarcodeReader
