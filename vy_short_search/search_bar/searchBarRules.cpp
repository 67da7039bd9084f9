/*
 * Settles the search bar's decisions from plain values, without touching a widget: which
 * comparison, editor or list entry applies, what typed text becomes, which sort order follows and
 * which column suits as default. The functions keep no state between calls and share only a
 * constant comparison table and a caption mark, so they can be called in any order. Text holding a
 * number goes through one converter that yields an empty optional when it can't be used, and the
 * callers decide on the fallback.
 */
#include "vy_short_search/search_bar/searchBarRules.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/Variant.h"

#include <cstdlib>

namespace vy::searchbar {

namespace {

// The position here is the index compareIndexOf returns, and the first entry is also its fallback,
// so reordering changes both.
constexpr CompareEntry kCompareEntries[] = {
    {"", omcStrMatchInternal, "Uguale o contenente"},
    {"~>", omcStrMatchInitial, "Uguale nella parte iniziale"},
    {"==", omcMatchEqual, "Uguale per intero"},
    {">=", omcMatchGreaterOrEqual, "Maggiore o Uguale"},
    {"<=", omcMatchLessOrEqual, "Minore o Uguale"},
    {"!=", omcMatchNotEqual, "Diverso per intero"},
    {"!~>", omcStrNotMatchInitial, nullptr},
    {"!~", omcStrNotMatchInternal, "Diverso nel contenuto"},
};

const QString kMark = QStringLiteral("  (*)");

std::optional<int32_t> wholeNumber(const QString &text)
{
    const com::Variant value(text);
    // Text that is no number is sorted out here; the catch below is for numbers a Long can't hold.
    if (!vb::IsNumeric(value)) return std::nullopt;
    try {
        // CLng: the nearest whole number, halves to the even one.
        return value.toLong();
    } catch (const com::ComError &) {
        return std::nullopt;
    }
}

} // namespace

std::span<const CompareEntry> compareEntries() { return kCompareEntries; }

int compareIndexOf(int32_t criteria)
{
    for (size_t i = 0; i < std::size(kCompareEntries); ++i)
        if (kCompareEntries[i].criteria == criteria) return int(i);
    return 0;
}

ValueEditor valueEditorFor(Kestrel_DataType type, bool hasConstSelections)
{
    // Constant selections win over the type: a boolean column that has them gets the constant
    // list, not yes/no.
    if (hasConstSelections) return veConstList;
    return type == krxdBoolean ? veYesNoList : veTextBox;
}

QString constEntryText(const QString &value, const QString &description)
{
    return QLatin1Char('[') + value + QStringLiteral("]  ") + description;
}

QString selectionItemValue(const QString &entryText)
{
    // For "[A]  Attivo" the bracket is at 2, so mid(1, 1) gives "A". The search relies on the
    // blanks constEntryText puts after the bracket.
    const int p = entryText.indexOf(QStringLiteral("] "));
    if (p < 0) return entryText;
    return entryText.mid(1, p - 1);
}

bool isDateType(Kestrel_DataType type) { return type == krxdDate || type == krxdTime || type == krxdDateTime; }

int16_t acceptedTypedChar(int16_t keyAscii, Kestrel_DataType type, bool numeric)
{
    // Copy, cut, paste and Backspace always pass.
    if (keyAscii == 3 || keyAscii == 8 || keyAscii == 22 || keyAscii == 24) return keyAscii;
    const QChar c = QChar(char16_t(keyAscii));
    // This type refuses nothing and is settled before the numeric test, so `numeric` has no effect
    // on it.
    if (type == krxdUCaseText) return int16_t(c.toUpper().unicode());
    if (isDateType(type)) return c.isDigit() || QStringLiteral("/-. ").contains(c) ? keyAscii : int16_t(0);
    if (numeric) return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') ? keyAscii : int16_t(0);
    return keyAscii;
}

int typingPause(int textLength, bool firstComparison) { return textLength < 2 && firstComparison ? 1000 : 200; }

int entryForTypedChar(const QStringList &entries, int current, QChar typed)
{
    if (typed.unicode() < 32 || typed.unicode() > 126) return -1;
    const QString c = QString(typed).toUpper();
    int best = -1;
    int bestPos = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const int p = entries[i].toUpper().indexOf(c) + 1;
        // The earliest position wins. On a tie a later entry replaces the best only if it lies
        // past the current one: with CODICE, DESCRIZIONE, DATA and "d", current 1 gives 2 (DATA),
        // and current 2 gives 1.
        if (p > 0 && (best < 0 || p < bestPos || (p == bestPos && i > current))) {
            best = i;
            bestPos = p;
        }
    }
    return best == current ? -1 : best;
}

DateTyping dateTimeTyping(const QString &text, const QString &previous, bool caretAtEnd, Kestrel_DataType type)
{
    DateTyping out{text, false};
    // Only text that continues the previous one is helped. Deleting the slash of "12/" leaves
    // "12", which doesn't start with "12/", so the slash isn't put straight back.
    if (!text.startsWith(previous)) return out;
    QString timePart;
    if (type == krxdTime) {
        timePart = text;
    } else {
        const int n = text.size();
        if ((n == 2 || n == 5) && caretAtEnd) {
            out.text += QLatin1Char('/');
            out.changed = true;
            return out;
        }
        // Drops a separator typed by hand after the added one: "12/" plus "/" has length 4 and
        // becomes "12/" again.
        if ((n == 4 || n == 7) && caretAtEnd && (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('-')))) {
            out.text.chop(1);
            out.changed = true;
            return out;
        }
        // The time starts after the first blank once the text is longer than 8: "12/05/24 10"
        // gives "10", which then gets its dot.
        if (n > 8 && text.contains(QLatin1Char(' '))) timePart = text.mid(text.indexOf(QLatin1Char(' ')) + 1);
    }
    if (timePart.isEmpty()) return out;
    const int t = timePart.size();
    if ((t == 2 || t == 5) && caretAtEnd) {
        out.text += QLatin1Char('.');
        out.changed = true;
    } else if ((t == 4 || t == 7) && caretAtEnd
               && (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(':')))) {
        out.text.chop(1);
        out.changed = true;
    }
    return out;
}

QString contextNameOf(const QString &formName)
{
    QString name = formName;
    name.remove(QStringLiteral("frm"), Qt::CaseSensitive);
    return name + QLatin1Char('_');
}

int32_t storedCompareType(const QString &text) { return wholeNumber(text).value_or(omcStrMatchInternal); }

std::optional<int32_t> storedWholeNumber(const QString &text) { return wholeNumber(text); }

std::optional<int32_t> rowLimitAnswer(const QString &answer, bool &invalid)
{
    // Tells two empty results apart: "abc" sets `invalid`, while 99999999999 is a number too large
    // for a Long and leaves it false.
    invalid = !vb::IsNumeric(com::Variant(answer));
    if (invalid) return std::nullopt;
    const std::optional<int32_t> n = wholeNumber(answer);
    // The absolute value of the smallest Long does not fit either.
    if (!n || *n == INT32_MIN) return std::nullopt;
    return std::abs(*n);
}

QString markedCaption(const QString &designText, bool on) { return on ? designText + kMark : designText; }

QString toggledOrder(const QString &field, const QString &sortOrder)
{
    if (field.isEmpty()) return {};
    if (!sortOrder.contains(field)) return field;
    // Successive clicks on COD give "COD", "COD DESC", "COD ASC", then "COD DESC" again. The
    // direction is looked for in the whole sort order, case-sensitively.
    return field + (sortOrder.contains(QStringLiteral(" DESC")) ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

QString customOrder(const QString &custom, const QString &sortOrder)
{
    // A term that already names its direction is taken as it stands: a
    // second direction word after it would be no order at all.
    const QString upper = custom.trimmed().toUpper();
    // The trimmed upper-case copy serves the test only; the caller's text is returned unaltered.
    if (custom.isEmpty() || custom.contains(QLatin1Char(',')) || upper.endsWith(QStringLiteral(" DESC"))
        || upper.endsWith(QStringLiteral(" ASC")))
        return custom;
    return toggledOrder(custom, sortOrder);
}

OrderStatus orderStatusOf(const QString &order)
{
    if (order.isEmpty()) return {QStringLiteral("Order"), QStringLiteral("ORDINAMENTO: [non impostato]"), false, false};
    // A list is tested before the direction, so "A DESC,B" counts as complex: pressed but not
    // enabled.
    if (order.contains(QLatin1Char(',')))
        return {QStringLiteral("OrderComplex"), QStringLiteral("ORDINAMENTO: [complesso]"), false, true};
    return {order.toUpper().contains(QStringLiteral(" DESC")) ? QStringLiteral("OrderDesc") : QStringLiteral("Order"),
            QStringLiteral("ORDINAMENTO: ") + order, true, true};
}

bool mayBeCandidate(const CandidateColumn &column)
{
    return column.text && (column.size <= 128 || column.uniqueIndexed);
}

bool replacesCandidate(const CandidateColumn &candidate, const CandidateColumn &column)
{
    // An indexed candidate of size 10 gives way to a column of 40, but one of 16 or more stays. An
    // unindexed one gives way even to a shorter column.
    return !candidate.indexed || (candidate.size < column.size && candidate.size < 16);
}

} // namespace vy::searchbar
