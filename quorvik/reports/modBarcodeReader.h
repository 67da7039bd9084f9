#pragma once

// Barcode scanners type as keyboards: the code into the focused text box,
// ended by a line break. The document forms pass the box's text here on
// every change and act only on a non-empty answer.
//
//     const QString code = modBarcodeReader::FilterScannedCode(box->text());
//     if (!code.isEmpty()) addArticle(code);

#include <QString>

namespace quorvik::modBarcodeReader {

/// Empty while the text holds no carriage return or line feed; otherwise
/// the text before the first of them (line breaks at its start dropped
/// first), through the user's barcode filter (none is configured: the code
/// passes unchanged).
QString FilterScannedCode(const QString &text);

} // namespace quorvik::modBarcodeReader
