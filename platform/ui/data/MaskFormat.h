#pragma once

// The input mask of the masked edit box, read in the old control's syntax
// and checked by our own rules (Qt's input masks differ in their symbols and
// in how they treat literals, so they are not used):
//
//     #  digit, required            9  digit or blank, optional
//     ?  letter, required           C  any character or blank, optional
//     A  letter or digit, required  a  letter or digit, optional
//     &  any character, required
//     >  the characters that follow become upper case
//     <  the characters that follow become lower case
//     \  the next character of the mask is a literal
//     anything else is a literal shown in place ("##.##.##" keeps its dots)
//
// An entry is a text as long as the mask: literals in their places and, at
// each placeholder, either a character the placeholder accepts or the prompt
// character of an unfilled place.

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class MaskFormat {
public:
    enum class Kind : uint8_t { Literal, Digit, Letter, AlphaNumeric, Character };
    enum class Case : uint8_t { Keep, Upper, Lower };
    struct Slot {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal;
    };

    /// An empty mask: the box takes free text.
    MaskFormat() = default;
    explicit MaskFormat(const QString &mask);

    bool isEmpty() const { return m_slots.empty(); }
    /// Characters of an entry: one per placeholder or literal.
    int length() const { return int(m_slots.size()); }
    const std::vector<Slot> &places() const { return m_slots; }
    bool isPlaceholder(int pos) const;

    /// The entry with nothing typed: prompts at the placeholders.
    QString blank(QChar prompt) const;
    /// The character stored for `typed` at placeholder `pos` (case applied),
    /// or a null QChar when the place refuses it.
    QChar accept(int pos, QChar typed) const;
    /// The first placeholder at or after `from`, or -1.
    int nextPlaceholder(int from) const;
    /// The last placeholder before `before`, or -1.
    int previousPlaceholder(int before) const;

    /// A whole text read as an entry: its case fixed, or nothing when a
    /// literal is out of place, a character does not fit its placeholder or
    /// the length differs. The empty text is the blank entry.
    std::optional<QString> fit(const QString &text, QChar prompt) const;
    /// The characters typed at the placeholders, without literals and prompts.
    QString clipText(const QString &entry, QChar prompt) const;
    /// Whether no placeholder holds a typed character.
    bool isBlank(const QString &entry, QChar prompt) const;
    /// The first required placeholder still showing the prompt, or -1.
    int firstMissing(const QString &entry, QChar prompt) const;

private:
    std::vector<Slot> m_slots;
};

} // namespace ui
