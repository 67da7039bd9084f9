#pragma once

// Private to vy_short_search: the search bar's rules that need no widget,
// tested on their own: the comparisons, the value editor and the typed
// characters by data type, the settings' read rules and section, the order
// toggles and status, the pick by a typed character, the date typing aid
// and the typing pause.

#include "util/KestrelTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

namespace vy::searchbar {

/// One entry of the comparison list, in list order.
struct CompareEntry {
    const char *text;
    Kestrel_MatchCriteria criteria;
    const char *toolTip;  ///< nullptr: choosing it leaves the tool tip as it was
};
std::span<const CompareEntry> compareEntries();
/// The list index of a comparison; 0 (the first entry) for one not offered.
int compareIndexOf(int32_t criteria);

/// Which editor takes the value.
enum ValueEditor : int32_t { veTextBox = 0, veConstList = 1, veYesNoList = 2 };
ValueEditor valueEditorFor(Kestrel_DataType type, bool hasConstSelections);
/// "[A]  Attivo": a constant selection's entry.
QString constEntryText(const QString &value, const QString &description);
/// The value of an entry: the text between "[" and the first "] ", or the
/// whole text when it has no "] ".
QString selectionItemValue(const QString &entryText);

bool isDateType(Kestrel_DataType type);
/// The character code a typed character becomes in a field of that type:
/// itself, its upper case, or 0 when the field refuses it (with a beep).
/// `numeric` is the column's NumericFieldType.
int16_t acceptedTypedChar(int16_t keyAscii, Kestrel_DataType type, bool numeric);

/// The pause before an interactive search, in milliseconds.
int typingPause(int textLength, bool firstComparison);

/// The entry a typed character picks (the earliest position of the
/// character, preferring an entry after the current one), or -1 when none
/// or the current one.
int entryForTypedChar(const QStringList &entries, int current, QChar typed);

/// The date and time typing aid: the text after a change, and whether the
/// aid changed it (the caret then goes to the end).
struct DateTyping {
    QString text;
    bool changed = false;
};
DateTyping dateTimeTyping(const QString &text, const QString &previous, bool caretAtEnd, Kestrel_DataType type);

/// A listed column as the default field's candidate: its text type, its
/// size, whether it belongs to an index at all and to a unique one.
struct CandidateColumn {
    bool text = false;
    int32_t size = 0;
    bool indexed = false;
    bool uniqueIndexed = false;
};
/// Whether `column` may be a candidate: a text column of at most 128
/// characters or of a unique index.
bool mayBeCandidate(const CandidateColumn &column);
/// Whether `column`, listed after `candidate`, takes its place: always
/// over an unindexed candidate, and over one that is shorter than it and
/// shorter than 16 characters.
bool replacesCandidate(const CandidateColumn &candidate, const CandidateColumn &column);

/// The host form's name without any "frm", then "_".
QString contextNameOf(const QString &formName);
/// A stored comparison: a number's nearest whole value, else 257.
int32_t storedCompareType(const QString &text);
/// A stored whole number (nearest, halves to even); none for other text
/// or a number that does not fit.
std::optional<int32_t> storedWholeNumber(const QString &text);
/// The answer to the row-limit question: its absolute nearest whole value;
/// none when it does not fit. `invalid` is set for a text that is no number.
std::optional<int32_t> rowLimitAnswer(const QString &answer, bool &invalid);

/// A state entry's caption: the design text, then "  (*)" when on.
QString markedCaption(const QString &designText, bool on);

/// The order a click on a field gives: the field alone while the rows are
/// not sorted by it, else the field reversed.
QString toggledOrder(const QString &field, const QString &sortOrder);
/// The order of a custom request: a bare field the rows are sorted by is
/// reversed; anything else (a list, a field with a direction, an empty
/// text, a field not in the sort order) is used as it stands.
QString customOrder(const QString &custom, const QString &sortOrder);

/// What the Order button and its menu show for an order.
struct OrderStatus {
    QString image;      ///< "Order", "OrderDesc" or "OrderComplex"
    QString caption;    ///< the "OrderCurrent" entry
    bool enabled = false;
    bool pressed = false;
};
OrderStatus orderStatusOf(const QString &order);

} // namespace vy::searchbar
