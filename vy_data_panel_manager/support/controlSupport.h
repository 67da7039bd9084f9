#pragma once

// Small routines the controls of this library share: a key filter for
// numeric typing, a typing aid for date and time boxes, the display text of
// a row made of a code and description fields, and a point of a child
// window in screen coordinates.
//
//     int16_t key = '.';
//     vy::modOSWinUtil::IsNumericKeyAscii(key, true);         // true, key is now ','
//     vy::modForm::AutoFormatDateTimeInput(text, caret, false); // "01" -> "01/"
//
// Errors: GetRowReferenceText raises what the data source raises; the
// others raise nothing.

#include <QString>

#include <cstdint>

class QLineEdit;
class QWidget;
class clsDataSource;

namespace vy::modOSWinUtil {

/// True for a key that numeric typing lets through: digits, "-" and the
/// control keys (below 32); "," and "." only when decimals are allowed, the
/// key then becoming ",".
bool IsNumericKeyAscii(int16_t &KeyAscii, bool p_blnDecimals);

/// A point of `window` given in twips relative to the window's parent, in
/// twips on the screen; a conversion that cannot be made is skipped.
void ClientToScreenPoint(const QWidget *window, int32_t &x, int32_t &y);

} // namespace vy::modOSWinUtil

namespace vy::modForm {

/// After each change of a date or time box: with the caret at the end,
/// adds the separator the next part needs ("/" after the day and the month,
/// a blank after the date, "." after the hours and the minutes) and drops
/// a separator typed right after an added one. A time-only box handles its
/// text as the time part.
void AutoFormatDateTimeInput(QString &text, int &selStart, bool p_blnTimeOnly);
void AutoFormatDateTimeInput(QLineEdit *textBox, bool p_blnTimeOnly);

/// The current row's code, then its descriptions (after " | "; with several
/// names, each further one as " | ", its short presentation name, "=" and
/// the value, skipping those the user may not see, blank ones and zeros),
/// framed as " text      "; empty when nothing was composed.
QString GetRowReferenceText(clsDataSource &ds, const QString &p_strCodeFieldName,
                            const QString &p_strDescriptionFieldNames);

} // namespace vy::modForm
