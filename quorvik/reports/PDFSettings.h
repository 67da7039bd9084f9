#pragma once

// The settings of the PDF output (section "PDFPrinting" of the settings store).

#include <QString>

#include <cstdint>

namespace quorvik {

struct PDFSettings {
    int16_t GeneratorType = 0;
    QString Printer = QStringLiteral("PDFCreator");
    /// Default: the archive's work folder (or the default data folder) and "PDF_Docs".
    QString DocumentFolder;
};

/// The settings read by the last LoadPDFSettings.
PDFSettings &pdfSettings();
void LoadPDFSettings();

} // namespace quorvik
