#pragma once

// The floating notification: a small frameless window in the lower right
// corner of the screen with the caption, the program's icon and name and a
// text, which closes itself after a while or on a click.
//
//     quorvik::modMigrateExport::ShowFloatMessage(u"FATTURAZIONE ELETTRONICA"_s, summary);

#include <QString>

class QWidget;

namespace quorvik::modMigrateExport {

/// Shows the notice (a new one replaces the one still shown); the window.
QWidget *ShowFloatMessage(const QString &caption, const QString &text);

} // namespace quorvik::modMigrateExport
