#pragma once

// The share of the operating-system services that needs the program's
// windows: its top-level windows by title and in the foreground, the keys of
// a send-keys text, the desktop's handling of files and links, the printers,
// and the folder maker that tells the user why it failed.
//
//     if (QWidget *calc = modOSWinUtil::FindWindowByTitle(u"Calcolatrice"_s))
//         modOSWinUtil::ForceForegroundWindow(calc);
//
// The keyboard state comes from ui::keyboardState() (tests set it); the
// printers from ui::printerCatalog(); the desktop opens files and links
// through QDesktopServices, whose handlers tests may replace, and its table
// of default programs says which types of file it can open
// (SetDesktopProgramLookup replaces it).

#include "os/modOSWinUtil.h"

#include "ui/controls/Printing.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

class QWidget;

namespace modOSWinUtil {

/// The program's top-level window whose caption equals `title` exactly;
/// nullptr when none.
QWidget *FindWindowByTitle(const QString &title);
/// Raises and activates the window; true when it is the active window, or no
/// window of the program is active.
bool ForceForegroundWindow(QWidget *window);
/// FindWindowByTitle then ForceForegroundWindow; false when none has the title.
bool ActivateWindowByTitle(const QString &title);

/// The send-keys text of a key-down code (letters, digits, keypad digits and
/// signs, blank, "." "," "-" "'", Esc, Backspace), lower case unless Shift
/// is down, the choice inverted while Caps Lock is down. False, with `text`
/// left alone, for any other key.
bool KeyCodeToSendKeys(int keyCode, QString &text);

/// Opens a file, folder or link ("mailto:", "http:") with the desktop's
/// program for it; a program file (an executable or a "#!" script) is
/// started instead, with `parameters` split as a shell would and `folder` as
/// its working folder. The verb and the minimised flag have no counterpart on
/// the desktop's interface and change nothing. True when the desktop accepted
/// it, or the program started; False for a name that is no link and no file
/// or folder on disk, and for a file or folder of a type the desktop has no
/// program for (as the desktop's table of default programs says).
bool ShellExecuteFile(const QString &file, const QVariant &verb = QStringLiteral("open"),
                      const QString &parameters = QString(), const QString &folder = QString(),
                      bool minimised = false);
/// Replaces the desktop's table of default programs that ShellExecuteFile
/// asks: the function answers whether a program takes files of a MIME type
/// ("application/pdf"). An empty function asks the desktop again.
void SetDesktopProgramLookup(std::function<bool(const QString &mimeType)> lookup);

/// The program's default printer (the system's cannot be changed here):
/// its name, with its driver and port when they were recorded.
QString GetDefaultPrinterName(QString &driver, QString &port);
void SetDefaultPrinterName(const QString &name, const QString &driver, const QString &port);
/// The printer of that name: an exact name (trimmed, any case) first, else
/// the first that begins with it or whose name it begins with, else the
/// default printer; with `makeCurrent` that printer becomes the current one.
/// The current printer when none is found.
ui::PrinterInfo GetPrinterByName(const QString &name, bool makeCurrent);

/// CreateFileFolders that, with `showMessage` and without `raiseErrors`,
/// tells the user which folder could not be made and why.
bool CreateFileFolders(const QString &path, bool showMessage, bool raiseErrors);

} // namespace modOSWinUtil
