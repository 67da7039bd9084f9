#pragma once

// The floating notification frmFloatMsg: the latest message of the
// background work with the caption, the program's icon and name, a count of
// consecutive messages, a beep and the text red for a second; it takes no
// focus, closes on Esc, a double click or a click elsewhere, and shows the
// program log ("Log  [F12] ").
//
//     quorvik::modMigrateExport::ShowFloatMessage(u"FATTURAZIONE ELETTRONICA"_s, summary);

#include <QString>

class QWidget;

namespace quorvik::modMigrateExport {

/// Shows the notice (a new one replaces the one still shown); the window.
QWidget *ShowFloatMessage(const QString &caption, const QString &text);

/// The notice's top when it loads, in pixels of the screen's height: over
/// a maximised or minimised active window, centred in the room above that
/// window when the notice fits there, else an eighth down the screen;
/// otherwise (no active window included) centred on the screen.
int FloatMessageTop(int screenHeight, int noticeHeight, bool activeWindow, int activeWindowState, int activeTop);

} // namespace quorvik::modMigrateExport
