/*
 * Keeps what a test draws in three lists instead of rasterising it. Plain texts and boxes are
 * stored as values, while turned texts, lines, circles, images and clears become formatted strings
 * in `calls`. Drawing order is therefore known within one list but not between two of them. The
 * setters at most store state, which the getters or later boxes read back, and the measuring
 * methods depend on the two public metrics alone, not on the font.
 */
#pragma once

// A report surface that records what is drawn on it, with simple metrics:
// every character is `charWidth` wide and a line `lineHeight` tall, so that
// tests can work out positions and wraps by hand.

#include "printing/ReportSurface.h"

#include <QStringList>

#include <vector>

namespace printtest {

class RecordingSurface final : public printing::ReportSurface {
public:
    struct Text {
        double x, y;
        QString text;
    };
    struct Box {
        double x1, y1, x2, y2;
        bool filled;
        uint32_t rgb;
    };

    double charWidth = 2;
    double lineHeight = 4;
    /// Fonts the surface does not have: asking for one shows "Courier".
    QStringList missingFonts;

    std::vector<Text> texts;
    std::vector<Box> boxes;
    QStringList calls;

    Kind kind() const override { return Kind::Picture; }
    QString typeName() const override { return QStringLiteral("RecordingPicture"); }
    // Scripts find no members here: every name gets the unknown id, and every invoke raises.
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override { raiseNoSuchMember(); }

    double scaleWidth() const override { return m_scaleW; }
    double scaleHeight() const override { return m_scaleH; }
    void setScale(double w, double h) override
    {
        m_scaleW = w;
        m_scaleH = h;
    }
    double physicalWidth() const override { return m_physW; }
    double physicalHeight() const override { return m_physH; }
    void setPhysicalSize(double w, double h) override
    {
        m_physW = w;
        m_physH = h;
    }
    double pixelSize() const override { return 0.1; }
    // Only logs the call. Texts and boxes recorded earlier stay in their lists.
    void clear() override { calls << QStringLiteral("clear"); }

    // The swap happens on reading, so `m_font` still holds the name asked for and a caller notices
    // a missing font only by reading the name back.
    QString fontName() const override { return missingFonts.contains(m_font) ? QStringLiteral("Courier") : m_font; }
    void setFontName(const QString &name) override { m_font = name; }
    double fontSize() const override { return m_size; }
    void setFontSize(double points) override { m_size = points; }
    bool fontBold() const override { return m_bold; }
    void setFontBold(bool on) override { m_bold = on; }
    bool fontItalic() const override { return false; }
    void setFontItalic(bool) override {}
    bool fontUnderline() const override { return false; }
    void setFontUnderline(bool) override {}
    void setColor(uint32_t rgb) override { m_rgb = rgb; }

    double textWidth(const QString &t) override { return charWidth * double(t.size()); }
    double textHeight(const QString &) override { return lineHeight; }
    void printText(double x, double y, const QString &t) override { texts.push_back({x, y, t}); }
    void printTurnedText(double x, double y, double w, double h, const QString &t, bool downToUp) override
    {
        calls << QStringLiteral("turned %1,%2 %3x%4 %5 %6").arg(x).arg(y).arg(w).arg(h).arg(t).arg(int(downToUp));
    }
    void line(double x1, double y1, double x2, double y2) override
    {
        calls << QStringLiteral("line %1,%2-%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
    }
    void box(double x1, double y1, double x2, double y2, BoxMode mode, int64_t rgb) override
    {
        // A negative `rgb` means the current colour, resolved now: after setColor(255), a box
        // given -1 is stored as 255 and later colour changes leave it alone.
        boxes.push_back({x1, y1, x2, y2, mode == Filled, rgb >= 0 ? uint32_t(rgb) : m_rgb});
    }
    void circle(double x, double y, double r, bool filled) override
    {
        calls << QStringLiteral("circle %1,%2 r%3 %4").arg(x).arg(y).arg(r).arg(int(filled));
    }
    bool drawImage(const QString &file, double x, double y, double w, double h, double, double) override
    {
        calls << QStringLiteral("image %1 %2,%3 %4x%5").arg(file).arg(x).arg(y).arg(w).arg(h);
        return true;
    }
    void imageSize(const QString &, double &w, double &h) override
    {
        // Every file has the same 2:1 size, so no image file is needed.
        w = 20;
        h = 10;
    }

    /// The sum of the widths of the black boxes and of the white ones.
    double barcodeWidth() const
    {
        // Light boxes count as well as dark ones, and so would any other box, so the surface must
        // hold one barcode and nothing else. Boxes 0-1, 1-3 and 3-4 give 4.
        double w = 0;
        for (const Box &b : boxes) w += b.x2 - b.x1;
        return w;
    }

private:
    // The scale stays 0 x 0 until setScale is called.
    double m_scaleW = 0, m_scaleH = 0, m_physW = 100, m_physH = 100;
    QString m_font = QStringLiteral("Arial");
    double m_size = 10;
    bool m_bold = false;
    uint32_t m_rgb = 0;
};

} // namespace printtest
