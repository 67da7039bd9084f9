/*
 * Reads the PDF output settings from the store into one object shared by the whole process, which
 * holds the struct's defaults until the first load.
 */
#include "quorvik/reports/PDFSettings.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "os/modOSWinUtil.h"

namespace quorvik {

PDFSettings &pdfSettings()
{
    static PDFSettings settings;
    return settings;
}

void LoadPDFSettings()
{
    const SettingsSection store(kProductName, QStringLiteral("PDFPrinting"));
    PDFSettings &s = pdfSettings();
    s.GeneratorType = store.integer(QStringLiteral("GeneratorType"), QStringLiteral("0"));
    s.Printer = store.text(QStringLiteral("Printer"), QStringLiteral("PDFCreator"));
    const QString root = program().profile.RootDir;
    // The profile's root folder comes first; the default data folder serves only when that is
    // empty.
    const QString base = root.isEmpty() ? modOSWinUtil::GetDefaultDataFolder(false) : root;
    s.DocumentFolder = store.text(QStringLiteral("DocumentFolder"), modOSWinUtil::BuildFilePath(base, QStringLiteral("PDF_Docs")));
}

} // namespace quorvik
