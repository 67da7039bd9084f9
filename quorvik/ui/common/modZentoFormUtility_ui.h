#pragma once

// The program's shared routines for its windows: combo boxes of codes.

#include <QString>

#include <cstdint>

class QComboBox;

namespace modZentoFormUtility {

/// Clears the combo and adds one item per code and description pair of
/// `codeList` ("code|description|code|description..."): the description
/// alone, or the code, " | " and the description. A last code without its
/// description raises Subscript out of range (9).
void FillCodeCombo(QComboBox *combo, const QString &codeList, bool descriptionsOnly);
/// The code of the combo's text: the part before its first "|",
/// right-trimmed; empty when the text holds no "|".
QString GetComboCode(const QComboBox *combo);
/// Selects the last item whose code equals `code` exactly; -1 (and no item
/// selected) when none does. Items without "|" never match.
int16_t SelectComboCode(QComboBox *combo, const QString &code);

} // namespace modZentoFormUtility
