/*
 * Turns a mask into a list of slots, one for each character of an entry, and checks entries
 * against it. A position in the entry is therefore also an index into the slots. The methods after
 * construction only read the slots; the entry and the prompt belong to the caller and are passed
 * in. accept holds the rule for a single place, and fit applies it to a whole text.
 */
#include "MaskFormat.h"

namespace ui {

MaskFormat::MaskFormat(const QString &mask)
{
    // Carried from slot to slot until the next ">" or "<". The mask ">AA<a" gives three slots:
    // upper, upper, lower.
    Case letterCase = Case::Keep;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Slot s;
        s.letterCase = letterCase;
        switch (c.unicode()) {
        case '#': s.kind = Kind::Digit; s.required = true; break;
        case '9': s.kind = Kind::Digit; break;
        case '?': s.kind = Kind::Letter; s.required = true; break;
        case 'A': s.kind = Kind::AlphaNumeric; s.required = true; break;
        case 'a': s.kind = Kind::AlphaNumeric; break;
        case '&': s.kind = Kind::Character; s.required = true; break;
        case 'C': s.kind = Kind::Character; break;
        // continue skips the push_back below, so a case mark takes up no position in the entry.
        case '>': letterCase = Case::Upper; continue;
        case '<': letterCase = Case::Lower; continue;
        // Takes the next mask character along, so "\#" becomes one slot with the literal "#".
        case '\\':
            // A trailing backslash has nothing to escape and shows itself.
            s.literal = i + 1 < mask.size() ? mask[++i] : c;
            break;
        default: s.literal = c; break;
        }
        m_slots.push_back(s);
    }
}

// Positions outside the mask give false, so callers may ask without checking the range first.
bool MaskFormat::isPlaceholder(int pos) const
{
    return pos >= 0 && pos < length() && m_slots[size_t(pos)].kind != Kind::Literal;
}

QString MaskFormat::blank(QChar prompt) const
{
    QString s;
    s.reserve(length());
    for (const Slot &slot : m_slots) s += slot.kind == Kind::Literal ? slot.literal : prompt;
    return s;
}

static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A typed blank is settled before the kinds: "9" stores it, "#" refuses it, and "&" takes it
// although required.
QChar MaskFormat::accept(int pos, QChar typed) const
{
    if (!isPlaceholder(pos)) return {};
    const Slot &slot = m_slots[size_t(pos)];
    // A blank leaves an optional place empty; a required one needs a character.
    if (typed == QLatin1Char(' ')) return slot.required && slot.kind != Kind::Character ? QChar() : typed;
    bool ok = false;
    switch (slot.kind) {
    // Digits are ASCII only, while isLetter takes letters of any script.
    case Kind::Digit: ok = isAsciiDigit(typed); break;
    case Kind::Letter: ok = typed.isLetter(); break;
    case Kind::AlphaNumeric: ok = typed.isLetter() || isAsciiDigit(typed); break;
    case Kind::Character: ok = typed.isPrint(); break;
    case Kind::Literal: break;
    }
    if (!ok) return {};
    switch (slot.letterCase) {
    case Case::Upper: return typed.toUpper();
    case Case::Lower: return typed.toLower();
    case Case::Keep: break;
    }
    return typed;
}

int MaskFormat::nextPlaceholder(int from) const
{
    for (int i = std::max(from, 0); i < length(); ++i)
        if (isPlaceholder(i)) return i;
    return -1;
}

// before itself is not looked at: in "##.##" a search from 3 passes the literal at 2 and returns
// 1.
int MaskFormat::previousPlaceholder(int before) const
{
    for (int i = std::min(before, length()) - 1; i >= 0; --i)
        if (isPlaceholder(i)) return i;
    return -1;
}

std::optional<QString> MaskFormat::fit(const QString &text, QChar prompt) const
{
    if (text.isEmpty()) return blank(prompt);
    if (text.size() != length()) return std::nullopt;
    QString out(text);
    for (int i = 0; i < length(); ++i) {
        const Slot &slot = m_slots[size_t(i)];
        if (slot.kind == Kind::Literal) {
            if (text[i] != slot.literal) return std::nullopt;
        } else if (text[i] != prompt) {
            const QChar c = accept(i, text[i]);
            if (c.isNull()) return std::nullopt;
            // Stores the accepted character with its case fixed: "ab" under ">AA" becomes "AB".
            out[i] = c;
        }
    }
    return out;
}

// Blanks typed at optional places count as typed: "1 .5_" under "99.99" gives "1 5".
QString MaskFormat::clipText(const QString &entry, QChar prompt) const
{
    QString out;
    for (int i = 0; i < length() && i < entry.size(); ++i)
        if (isPlaceholder(i) && entry[i] != prompt) out += entry[i];
    return out;
}

// Unlike clipText, this takes a blank as nothing typed.
bool MaskFormat::isBlank(const QString &entry, QChar prompt) const
{
    for (int i = 0; i < length() && i < entry.size(); ++i)
        if (isPlaceholder(i) && entry[i] != prompt && entry[i] != QLatin1Char(' ')) return false;
    return true;
}

int MaskFormat::firstMissing(const QString &entry, QChar prompt) const
{
    for (int i = 0; i < length(); ++i) {
        const Slot &slot = m_slots[size_t(i)];
        if (slot.kind == Kind::Literal || !slot.required) continue;
        // An entry shorter than the mask is missing the places past its end.
        if (i >= entry.size() || entry[i] == prompt) return i;
        // A blank fills only a required "&", in step with accept.
        if (entry[i] == QLatin1Char(' ') && slot.kind != Kind::Character) return i;
    }
    return -1;
}

} // namespace ui
