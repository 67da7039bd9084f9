/*
 * Fills a request from the control's properties, has prompts() show the dialog and writes the
 * choice back. A cancelled dialog leaves the properties as they were, and raises an error when
 * CancelError is set.
 */
#include "CommonDialog.h"

#include "Printing.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"

#include <QFileInfo>

namespace ui {

CommonDialog::CommonDialog(QObject *parent) : QObject(parent) {}

void CommonDialog::ShowOpen() { show(false); }
void CommonDialog::ShowSave() { show(true); }

void CommonDialog::ShowPrinter()
{
    const PrinterDialogResult result =
        prompts().printerDialog(PrinterDialogRequest{m_title, m_flags, Printer().DeviceName, m_copies});
    if (!result.accepted) {
        if (m_cancelError) throw uiError(uiErrCancel, QStringLiteral("CommonDialog"));
        return;
    }
    // An output file means printing to a file: the current and the default printer then stay as
    // they are.
    if (result.outputFile.isEmpty()) {
        // A printer that is not installed (any more) fails the dialog: the
        // job must not go to the printer chosen before.
        setPrinter(PrinterInfo{result.printer, {}, {}});
        if (m_printerDefault) {
            // Read back because the dialog gives only a name, while the default is stored as
            // device, driver and port.
            const PrinterInfo p = Printer();
            setDefaultPrinterDevice(p.DeviceName + QLatin1Char(',') + p.DriverName + QLatin1Char(',') + p.Port);
        }
    }
    // Set only after setPrinter, so that a printer it refuses leaves the copies and the output
    // file unchanged.
    m_copies = result.copies;
    setPrintToFile(result.outputFile);
}

void CommonDialog::ShowFont()
{
    const FontDialogResult r = prompts().fontDialog(
        FontDialogRequest{m_fontName, m_fontSize, m_fontBold, m_fontItalic, m_fontUnderline});
    if (!r.accepted) {
        if (m_cancelError) throw uiError(uiErrCancel, QStringLiteral("CommonDialog"));
        return;
    }
    m_fontName = r.name;
    m_fontSize = r.size;
    m_fontBold = r.bold;
    m_fontItalic = r.italic;
    m_fontUnderline = r.underline;
}

void CommonDialog::ShowColor()
{
    // The casts keep the bits: red is 0x0000FF both ways.
    const ColorDialogResult r = prompts().colorDialog(uint32_t(m_color));
    if (!r.accepted) {
        if (m_cancelError) throw uiError(uiErrCancel, QStringLiteral("CommonDialog"));
        return;
    }
    m_color = int32_t(r.color);
}

void CommonDialog::show(bool save)
{
    FileDialogRequest request;
    request.kind = save ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open;
    request.title = m_title;
    request.initialDir = m_initDir;
    request.fileName = m_fileName;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.defaultExt = m_defaultExt;
    // Flags of 0x1002 ask for an existing file and for the overwrite prompt, but not for several
    // files.
    request.multiSelect = (m_flags & cdlOFNAllowMultiselect) != 0;
    request.fileMustExist = (m_flags & cdlOFNFileMustExist) != 0;
    request.overwritePrompt = (m_flags & cdlOFNOverwritePrompt) != 0;

    const FileDialogResult result = prompts().fileDialog(request);
    // Accepting without a file counts as Cancel.
    if (!result.accepted || result.fileNames.isEmpty()) {
        if (m_cancelError) throw uiError(uiErrCancel, QStringLiteral("CommonDialog"));
        return;
    }
    m_filterIndex = result.filterIndex;
    // One file gives a plain path even with multiple selection allowed, so a caller can tell
    // several by the NUL.
    if (result.fileNames.size() == 1) {
        m_fileName = result.fileNames.first();
        m_fileTitle = QFileInfo(m_fileName).fileName();
        return;
    }
    // Several files: the folder, then each name, NUL between them.
    QStringList parts{QFileInfo(result.fileNames.first()).absolutePath()};
    // The folder comes from the first file alone: "/a/x.txt" and "/a/y.txt" give "/a", "x.txt" and
    // "y.txt".
    for (const QString &f : result.fileNames) parts << QFileInfo(f).fileName();
    m_fileName = parts.join(QChar(0));
    m_fileTitle.clear();
}

} // namespace ui
