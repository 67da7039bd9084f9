#pragma once

// The line and shape controls: drawings placed on a form in twips that take
// no input, and the scroll bar with the old runtime's 16-bit range.
//
//     auto *ln = new ui::Line(form);
//     ln->setPoints(120, 600, 6000, 600);      // X1, Y1, X2, Y2 in twips
//     auto *vs = new ui::ScrollBar(Qt::Vertical, form);
//     vs->setMax(contentHeight - visibleHeight); // kept within -32768..32767
//     connect(vs, &ui::ScrollBar::Change, form, [=] { ui::moveTwips(frmScroll, 0, -vs->Value()); });

#include "ui/runtime/Colors.h"

#include <QPen>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>

namespace ui {

/// Line styles of line and shape borders.
enum BorderStyleLine : int16_t {
    vbTransparent = 0,
    vbBSSolid = 1,
    vbBSDash = 2,
    vbBSDot = 3,
    vbBSDashDot = 4,
    vbBSDashDotDot = 5,
};

enum ShapeConstants : int16_t {
    vbShapeRectangle = 0,
    vbShapeSquare = 1,
    vbShapeOval = 2,
    vbShapeCircle = 3,
    vbShapeRoundedRectangle = 4,
    vbShapeRoundedSquare = 5,
};

enum FillStyleConstants : int16_t { vbFSSolid = 0, vbFSTransparent = 1 };

/// What lines and shapes share: a border drawn over what lies below, and no
/// input.
class Graphic : public QWidget {
    Q_OBJECT
public:
    explicit Graphic(QWidget *parent = nullptr);

    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor color);
    int16_t BorderWidth() const { return m_borderWidth; }
    /// In pixels, 1 to 8192 (else 380).
    void setBorderWidth(int16_t pixels);
    int16_t BorderStyle() const { return m_borderStyle; }
    /// BorderStyleLine (else 380).
    void setBorderStyle(int16_t style);

protected:
    QPen borderPen() const;
    /// The border's width changed the room the drawing needs.
    virtual void borderWidthChanged() {}

private:
    OleColor m_borderColor = vbWindowText;
    int16_t m_borderWidth = 1;
    int16_t m_borderStyle = vbBSSolid;
};

class Line : public Graphic {
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr) : Graphic(parent) {}

    /// The ends in twips, in the container's coordinates.
    void setPoints(double x1, double y1, double x2, double y2);
    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void borderWidthChanged() override { place(); }

private:
    void place();

    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

class Shape : public Graphic {
    Q_OBJECT
public:
    explicit Shape(QWidget *parent = nullptr) : Graphic(parent) {}

    int16_t shape() const { return m_shape; }
    void setShape(int16_t shape);
    OleColor FillColor() const { return m_fillColor; }
    void setFillColor(OleColor color);
    int16_t FillStyle() const { return m_fillStyle; }
    void setFillStyle(int16_t style);
    /// Opaque (1) fills the shape with the back colour under the fill.
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t style);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int16_t m_shape = vbShapeRectangle;
    OleColor m_fillColor = 0;
    int16_t m_fillStyle = vbFSTransparent;
    int16_t m_backStyle = 0;
    OleColor m_backColor = vbWindowBackground;
};

/// A scroll bar whose range and steps, as on the old platform, are 16-bit
/// numbers: larger values are held at -32768 or 32767 instead of failing.
/// A Min above Max turns the bar round.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int16_t Min() const { return m_min; }
    void setMin(int64_t value);
    int16_t Max() const { return m_max; }
    void setMax(int64_t value);
    int16_t Value() const { return int16_t(value()); }
    /// A value outside Min..Max raises 380.
    void setValue(int64_t value);
    using QScrollBar::setValue;
    int16_t SmallChange() const { return int16_t(singleStep()); }
    void setSmallChange(int64_t value);
    int16_t LargeChange() const { return int16_t(pageStep()); }
    void setLargeChange(int64_t value);

    /// The nearest 16-bit number.
    static int16_t clamp16(int64_t value);

signals:
    /// The value changed (by the user, when the thumb is let go, or by code).
    void Change();
    /// The thumb is being dragged.
    void Scroll();

private:
    void applyRange();

    int16_t m_min = 0;
    int16_t m_max = 32767;
};

class VScrollBar : public ScrollBar {
    Q_OBJECT
public:
    explicit VScrollBar(QWidget *parent = nullptr) : ScrollBar(Qt::Vertical, parent) {}
};

class HScrollBar : public ScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QWidget *parent = nullptr) : ScrollBar(Qt::Horizontal, parent) {}
};

} // namespace ui
