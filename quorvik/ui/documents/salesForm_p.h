#pragma once

// What the sales form's files share: names of its tables and settings, and
// small helpers over its controls.

#include "ui/plain/Buttons.h"

#include <QString>

namespace quorvik::salesform {

inline const QString kSalesTable = QStringLiteral("Vendite");
inline const QString kAccompanyingTable = QStringLiteral("VenditeAccompagnatorie");
inline const QString kSalesSection = QStringLiteral("Vendite");
inline const QString kFreeArticlesSection = QStringLiteral("ArticoliLiberi");
inline const QString kEditMark = QStringLiteral(" - MODIFICA ");
inline constexpr char16_t CR = u'\r';

/// Ticks or clears a check box; its Click follows when the value changes.
inline void setChecked(ui::CheckBox *box, bool checked) { box->setValue(checked ? ui::vbChecked : ui::vbUnchecked); }
inline bool isChecked(const ui::CheckBox *box) { return box->Value() == ui::vbChecked; }

/// The text without its trailing blanks.
inline QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text;
}

/// The constant selections of the free articles' Tipologia, as a code list.
QString freeArticleKinds();

} // namespace quorvik::salesform
