#pragma once

#include "com/Dispatchable.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

namespace ui {

/// A font object as controls and their hosts share it: name, size in points,
/// styles, weight and character set. Bold and Weight follow each other
/// (Bold is a weight of 600 or more; setting Bold gives 700 or 400).
class StdFont final : public com::Dispatchable<StdFont> {
public:
    StdFont();
    StdFont(const QString &name, double size, bool bold = false);

    static const com::DispatchTable<StdFont> &dispatchTable();
    /// A new font object with the same values.
    std::shared_ptr<StdFont> clone() const;

    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    double Size() const { return m_size; }
    void setSize(double points);
    bool Bold() const { return m_weight >= 600; }
    void setBold(bool bold) { m_weight = bold ? 700 : 400; }
    bool Italic() const { return m_italic; }
    void setItalic(bool v) { m_italic = v; }
    bool Underline() const { return m_underline; }
    void setUnderline(bool v) { m_underline = v; }
    bool Strikethrough() const { return m_strikethrough; }
    void setStrikethrough(bool v) { m_strikethrough = v; }
    int16_t Weight() const { return m_weight; }
    void setWeight(int16_t weight);
    int16_t Charset() const { return m_charset; }
    void setCharset(int16_t charset) { m_charset = charset; }

    /// The Qt font with these values (the character set has no Qt counterpart).
    QFont toQFont() const;
    /// Values taken from a Qt font; the character set is kept.
    void assign(const QFont &font);

    friend bool operator==(const StdFont &a, const StdFont &b);

private:
    QString m_name;
    double m_size = 8.25;
    int16_t m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethrough = false;
    int16_t m_charset = 0;
};

using StdFontPtr = std::shared_ptr<StdFont>;

} // namespace ui
