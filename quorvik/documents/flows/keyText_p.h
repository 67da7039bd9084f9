#pragma once

// Private to the document rules: the key text of a kept value, its parts
// joined by '|', written into one buffer. A row's rules ask their kept values
// many times for each event, and a list of part texts joined afterwards made
// a string for every number and every part.

#include "com/Variant.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <charconv>
#include <concepts>
#include <type_traits>

namespace quorvik::modGlobal {

class KeyText {
public:
    /// The key starts with `head`; the parts follow it, each after a '|'.
    explicit KeyText(QLatin1StringView head, qsizetype room = 96)
    {
        m_text.reserve(room);
        m_text += head;
    }
    /// The key starts with `head` (a key made before), the parts follow it.
    explicit KeyText(const QString &head, qsizetype room)
    {
        m_text.reserve(head.size() + room);
        m_text += head;
    }

    KeyText &operator<<(QStringView part)
    {
        m_text += QLatin1Char('|');
        m_text += part;
        return *this;
    }
    KeyText &operator<<(QLatin1StringView part)
    {
        m_text += QLatin1Char('|');
        m_text += part;
        return *this;
    }
    KeyText &operator<<(const QString &part) { return *this << QStringView(part); }
    /// In decimal, as QString::number writes it.
    template <std::integral N>
        requires(!std::same_as<N, bool>)
    KeyText &operator<<(N number)
    {
        char digits[24];
        using Wide = std::conditional_t<std::is_signed_v<N>, long long, unsigned long long>;
        const auto end = std::to_chars(digits, digits + sizeof digits, Wide(number)).ptr;
        return *this << QLatin1StringView(digits, end);
    }
    /// As Variant::toString gives it (a whole number in decimal, with no text
    /// made for it).
    KeyText &operator<<(const com::Variant &value)
    {
        switch (value.kind()) {
        case com::Variant::Kind::Integer: return *this << value.toInteger();
        case com::Variant::Kind::Long: return *this << value.toLong();
        case com::Variant::Kind::Byte: return *this << value.toByte();
        default: return *this << value.toString();
        }
    }

    QString take() { return std::move(m_text); }

private:
    QString m_text;
};

} // namespace quorvik::modGlobal
