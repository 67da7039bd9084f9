#include "ui/runtime/StdFont.h"

#include "ui/runtime/UiErrors.h"

#include <algorithm>

namespace ui {

// The old runtime's default font of new forms and controls. The name stays
// as the forms give it; the runtime's start-up (Appearance.h) shows it, as
// it shows Arial, in Liberation Sans, drawn to Arial's widths: the old bitmap
// face has no free twin, and the desktop's fallback face is wider and would
// clip captions sized for it.
StdFont::StdFont() : m_name(QStringLiteral("MS Sans Serif")) {}

StdFont::StdFont(const QString &name, double size, bool bold) : m_name(name), m_size(size), m_weight(bold ? 700 : 400) {}

const com::DispatchTable<StdFont> &StdFont::dispatchTable()
{
    static const auto t = com::DispatchTable<StdFont>(QStringLiteral("StdFont"))
                              .property(QStringLiteral("Name"), &StdFont::Name, &StdFont::setName)
                              .property(QStringLiteral("Size"), &StdFont::Size, &StdFont::setSize)
                              .property(QStringLiteral("Bold"), &StdFont::Bold, &StdFont::setBold)
                              .property(QStringLiteral("Italic"), &StdFont::Italic, &StdFont::setItalic)
                              .property(QStringLiteral("Underline"), &StdFont::Underline, &StdFont::setUnderline)
                              .property(QStringLiteral("Strikethrough"), &StdFont::Strikethrough,
                                        &StdFont::setStrikethrough)
                              .property(QStringLiteral("Weight"), &StdFont::Weight, &StdFont::setWeight)
                              .property(QStringLiteral("Charset"), &StdFont::Charset, &StdFont::setCharset)
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

std::shared_ptr<StdFont> StdFont::clone() const { return std::make_shared<StdFont>(*this); }

void StdFont::setSize(double points)
{
    if (!(points > 0) || points > 2160) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("Size"));
    m_size = points;
}

void StdFont::setWeight(int16_t weight) { m_weight = std::clamp<int16_t>(weight, 0, 1000); }

QFont StdFont::toQFont() const
{
    QFont f(m_name);
    f.setPointSizeF(m_size);
    f.setWeight(QFont::Weight(std::clamp<int>(m_weight, 1, 1000)));
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setStrikeOut(m_strikethrough);
    return f;
}

void StdFont::assign(const QFont &font)
{
    m_name = font.family();
    if (font.pointSizeF() > 0) m_size = font.pointSizeF();
    m_weight = int16_t(font.weight());
    m_italic = font.italic();
    m_underline = font.underline();
    m_strikethrough = font.strikeOut();
}

bool operator==(const StdFont &a, const StdFont &b)
{
    return a.m_name == b.m_name && a.m_size == b.m_size && a.m_weight == b.m_weight && a.m_italic == b.m_italic &&
           a.m_underline == b.m_underline && a.m_strikethrough == b.m_strikethrough && a.m_charset == b.m_charset;
}

} // namespace ui
