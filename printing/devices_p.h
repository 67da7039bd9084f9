#pragma once

// What the page object needs of the world outside its arithmetic: the
// printers, the spreadsheet files, the program's folder, the event pump and
// the message box. Defined beside the surfaces (Qt Gui and Widgets), so that
// the page object itself stays on Qt Core.

#include "printing/ReportSurface.h"

#include <QString>

namespace printing::detail {

/// The printer of that name (modOSWinUtil::GetPrinterByName, made current)
/// as a surface ready to draw; nullptr when no printer is installed.
ReportSurfacePtr openPrinter(const QString &name);
/// A new spreadsheet sheet for one of the two spreadsheet kinds; a workbook
/// to open (`workbookFile` not empty) cannot be read here: the failure
/// raises the automation error that names the file.
ReportSurfacePtr openSheet(const QString &appKind, const QString &workbookFile);
/// The paper of the printer of that name (empty: the default), found
/// without making it current: width and height in millimetres in its own
/// orientation (1 portrait, 2 landscape). False when there is no printer.
bool measuringPaper(const QString &printerName, double &widthMm, double &heightMm, int &orientation);
/// The folder relative names of images are tried against.
QString programFolder();
/// Lets pending window messages run once.
void pumpEvents();
/// A message box with the program's title.
void showMessage(const QString &text, int32_t style);

} // namespace printing::detail
