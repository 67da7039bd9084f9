#pragma once

// The search window's rules that need no widget: which editors a field's
// data type gets, the entries of the match lists, the search kind that
// covers a type, the field lists, the date and time typing aid and the
// choice of a list item by a typed character.
//
//     const search::RowEditors e = search::editorsFor(krxdText, 20, false);
//     // e.value == EditorKind::String, e.match == MatchKind::Text, e.fromTo, e.upper == UpperKind::Masked

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace vy::search {

enum class EditorKind { String, MultiLine, Blob, Masked, DateTime, Selection, Boolean };
enum class MatchKind { None, Text, Other };
enum class UpperKind { None, Masked, DateTime, Selection };

struct RowEditors {
    EditorKind value = EditorKind::String;
    MatchKind match = MatchKind::None;
    bool fromTo = false;
    UpperKind upper = UpperKind::None;
};

/// The editors of a field: its data type, its size, whether it is a file
/// path and whether it has constant selections.
RowEditors editorsFor(Kestrel_DataType type, int size, bool filePath, bool constSelections = false);

/// The entries of a match list: text and comparison, in list order.
std::vector<std::pair<QString, int32_t>> matchEntries(bool text, bool fromTo);

/// The menu entry that shows or hides a data type's rows; None for types
/// that no search kind hides.
enum class SearchKind { None, String, Number, DateTime, Currency };
SearchKind searchKindOf(Kestrel_DataType type);

/// Whether `name` is one of the comma-separated entries of `list`, without
/// regard to case.
bool nameInList(const QString &name, const QString &list);

/// The selected names followed by the fixed ones not already among them.
QString composeFieldList(const QString &selectedNames, const QString &fixedSelections);

/// Missing, Null, Empty, "" and a numeric 0 that is not a text.
bool isEmptyValue(const com::Variant &value);

/// The typing aid's answer for a date or time text just changed: the text
/// to show and whether the caret goes to its end. `last` is the text of the
/// previous change; `caretAtEnd` whether the caret is at the end.
struct SeparatedText {
    QString text;
    bool changed = false;
};
SeparatedText autoSeparateDateTime(const QString &text, bool caretAtEnd, const QString &last, bool timeOnly);

/// The item a typed character chooses: the one where the character stands
/// earliest (without regard to case), after the chosen one on a tie; -1
/// when none holds it.
int itemByTypedChar(const QStringList &items, int selected, QChar typed);

/// The entry of a match list that a comparison selects, with the range
/// standing in for "contains" on a list that offers the range first; -1
/// when none does.
int matchEntryFor(const std::vector<int32_t> &itemData, int32_t value);

} // namespace vy::search
