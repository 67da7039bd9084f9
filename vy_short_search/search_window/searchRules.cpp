/*
 * Turns a field's type, size and flags into plain answers that the window acts on, such as which
 * editors a row gets or which search kind covers it. The functions keep no state: what must be
 * remembered between calls, such as the previous text or the selected item, comes in as an
 * argument. composeFieldList tests names with nameInList, and matchEntryFor searches for the
 * comparison codes that matchEntries pairs with its texts. When nothing fits, the item lookups
 * answer -1 and searchKindOf answers None.
 */
#include "vy_short_search/search_window/searchRules.h"

namespace vy::search {

RowEditors editorsFor(Kestrel_DataType type, int size, bool filePath, bool constSelections)
{
    // A size of 127 still gets one line and 128 gets several; a file path of 255 stays on one
    // line, while krxdLargeText is long at any size.
    const bool isLong = type == krxdLargeText || (!filePath && type != krxdBlob && size > 127);
    const bool shortText = size <= 32;
    RowEditors e;
    switch (type) {
    case krxdText:
    case krxdUnicodeText:
    case krxdUCaseText:
    case krxdTextFilePath:
    case krxdImageFilePath:
    case krxdTextFileEmbedded:
    case krxdImageFileEmbedded:
    case krxdTextURL:
    case krxdLargeText:
    case krxdBlob:
        e.value = type == krxdBlob ? EditorKind::Blob : (isLong ? EditorKind::MultiLine : EditorKind::String);
        e.match = MatchKind::Text;
        // The range and its upper editor go together: a text of size 32 gets both, one of 33 gets
        // neither.
        e.fromTo = shortText;
        e.upper = shortText ? UpperKind::Masked : UpperKind::None;
        break;
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt:
        e.value = constSelections ? EditorKind::Selection : EditorKind::Masked;
        e.match = MatchKind::Other;
        e.fromTo = true;
        e.upper = constSelections ? UpperKind::Selection : UpperKind::Masked;
        break;
    // The defaults of RowEditors stay for the rest, so a boolean row has no match list and no
    // range.
    case krxdBoolean:
        e.value = EditorKind::Boolean;
        break;
    case krxdSingle:
    case krxdDouble:
    case krxdCurrency:
        e.value = EditorKind::Masked;
        e.match = MatchKind::Other;
        e.fromTo = true;
        e.upper = UpperKind::Masked;
        break;
    case krxdDate:
    case krxdTime:
    case krxdDateTime:
        e.value = EditorKind::DateTime;
        e.match = MatchKind::Other;
        e.fromTo = true;
        e.upper = UpperKind::DateTime;
        break;
    default: // Password, GUID, user-defined: a plain text without comparisons
        e.value = isLong ? EditorKind::MultiLine : EditorKind::String;
        break;
    }
    return e;
}

// The order counts, because matchEntryFor answers with a position: the range entry, when offered,
// stands at index 3 for a text and at index 1 otherwise.
std::vector<std::pair<QString, int32_t>> matchEntries(bool text, bool fromTo)
{
    std::vector<std::pair<QString, int32_t>> entries;
    if (text) {
        entries = {{QStringLiteral("Parte del campo"), omcStrMatchInternal},
                   {QStringLiteral("Inizio campo"), omcStrMatchInitial},
                   {QStringLiteral("Campo intero"), omcMatchEqual}};
        if (fromTo) entries.push_back({QStringLiteral("<- da valore - a valore ->"), omcMatchFromTo});
        entries.insert(entries.end(), {{QStringLiteral("Maggiore"), omcMatchGreater},
                                       {QStringLiteral("Minore"), omcMatchLess},
                                       {QStringLiteral("Magg. o Uguale"), omcMatchGreaterOrEqual},
                                       {QStringLiteral("Minore o Uguale"), omcMatchLessOrEqual},
                                       {QStringLiteral("Differente"), omcMatchNotEqual},
                                       {QStringLiteral("Differente parte del campo"), omcStrNotMatchInternal},
                                       {QStringLiteral("Differente inizio campo"), omcStrNotMatchInitial}});
        return entries;
    }
    entries = {{QStringLiteral("( = )   Uguale"), omcMatchEqual}};
    if (fromTo) entries.push_back({QStringLiteral("<- Da valore - A valore ->"), omcMatchFromTo});
    entries.insert(entries.end(), {{QStringLiteral("( <> )  Differente"), omcMatchNotEqual},
                                   {QStringLiteral("( > )   Maggiore"), omcMatchGreater},
                                   {QStringLiteral("( < )   Minore"), omcMatchLess},
                                   {QStringLiteral("( >= )  Magg. o Uguale"), omcMatchGreaterOrEqual},
                                   {QStringLiteral("( <= )  Minore o Uguale"), omcMatchLessOrEqual}});
    return entries;
}

SearchKind searchKindOf(Kestrel_DataType type)
{
    switch (type) {
    case krxdText:
    case krxdUnicodeText:
    case krxdTextFilePath:
    case krxdImageFilePath:
    case krxdUCaseText:
    case krxdLargeText:
    case krxdBlob:
        return SearchKind::String;
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt:
    case krxdBoolean:
    case krxdSingle:
    case krxdDouble:
        return SearchKind::Number;
    case krxdDate:
    case krxdTime:
    case krxdDateTime:
        return SearchKind::DateTime;
    case krxdCurrency:
        return SearchKind::Currency;
    default:
        return SearchKind::None;
    }
}

bool nameInList(const QString &name, const QString &list)
{
    // The added commas make only whole entries match: "ID" is not found in "CUSTOMERID,NAME",
    // since ",ID," does not occur there. Spaces are not trimmed, so they count as part of an
    // entry.
    return (QLatin1Char(',') + list.toUpper() + QLatin1Char(','))
        .contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','));
}

QString composeFieldList(const QString &selectedNames, const QString &fixedSelections)
{
    QString list = selectedNames;
    if (fixedSelections.isEmpty()) return list;
    for (const QString &item : fixedSelections.split(QLatin1Char(','))) {
        // Tested against the growing list, so a name repeated within the fixed ones is added once
        // too: "A,B" with "b,C,C" gives "A,B,C".
        if (nameInList(item, list)) continue;
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += item;
    }
    return list;
}

bool isEmptyValue(const com::Variant &value)
{
    if (value.isNullish()) return true;
    // Must come before the numeric test: the text "0" is a value, the number 0 is not.
    if (value.isString()) return value.toString().isEmpty();
    if (value.isNumericType()) return value.toDouble() == 0;
    return false;
}

SeparatedText autoSeparateDateTime(const QString &text, bool caretAtEnd, const QString &last, bool timeOnly)
{
    SeparatedText out{text, false};
    // Only text that continues the previous one is completed. After "12/" a backspace leaves "12",
    // which does not start with "12/", so the slash is not put straight back.
    if (!text.startsWith(last)) return out;
    QString &t = out.text;
    auto lastIs = [&](const QString &chars) { return !t.isEmpty() && chars.contains(t.back()); };
    QString timePart = timeOnly ? t : QString();
    if (!timeOnly) {
        const qsizetype n = t.size();
        // Typing "12" shows "12/", and "12/03" shows "12/03/". A separator typed after the added
        // one is dropped again: "12//" goes back to "12/".
        if ((n == 2 || n == 5) && caretAtEnd && !lastIs(QStringLiteral("/"))) {
            t += QLatin1Char('/');
            out.changed = true;
        } else if ((n == 4 || n == 7) && caretAtEnd && lastIs(QStringLiteral("/-"))) {
            t.chop(1);
            out.changed = true;
        } else if (n >= 9 && t.contains(QLatin1Char(' '))) {
            timePart = t.mid(t.indexOf(QLatin1Char(' ')) + 1);
        }
    }
    // The time part is measured alone but edited at the end of the whole text: "12/03/24 14" has
    // the time part "14" and becomes "12/03/24 14.".
    if (!timePart.isEmpty()) {
        const qsizetype n = timePart.size();
        if ((n == 2 || n == 5) && caretAtEnd) {
            t += QLatin1Char('.');
            out.changed = true;
        } else if ((n == 4 || n == 7) && caretAtEnd && lastIs(QStringLiteral(".:"))) {
            t.chop(1);
            out.changed = true;
        }
    }
    return out;
}

int itemByTypedChar(const QStringList &items, int selected, QChar typed)
{
    int best = -1;
    qsizetype bestPos = -1;
    const QString key = QString(typed).toUpper();
    for (int i = 0; i < items.size(); ++i) {
        const qsizetype pos = items[i].toUpper().indexOf(key) + 1;
        if (pos <= 0) continue;
        // Positions count from 1, with 0 for absent. For "Blue", "Table", "Bar" and a typed "b"
        // they are 1, 3 and 1: with item 0 selected the answer is 2, with item 2 selected it is 0.
        if (best < 0 || pos < bestPos || (pos == bestPos && i > selected)) {
            best = i;
            bestPos = pos;
        }
    }
    return best;
}

int matchEntryFor(const std::vector<int32_t> &itemData, int32_t value)
{
    int chosen = -1;
    for (int i = 0; i < int(itemData.size()); ++i) {
        if (itemData[size_t(i)] == value) return i;
        // Remembers the first range entry but keeps looking, because an exact match further on
        // still wins.
        if (value == omcStrMatchInternal && itemData[size_t(i)] == omcMatchFromTo && chosen < 0) chosen = i;
    }
    return chosen;
}

} // namespace vy::search
