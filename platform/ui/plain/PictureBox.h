#pragma once

// The picture box: a container with a border and a surface to draw on in
// the box's own scale (twips unless set otherwise), and the frame, a
// container with a caption. Contained controls go into `client()`, the inside
// of the border, so their Left and Top count from there.
//
//     auto *pic = new ui::PictureBox(form);
//     pic->setScaleMode(ui::vbPixels);
//     pic->Cls();
//     pic->Line(0, 0, 100, 20, ui::RGB(255, 0, 0), ui::PictureBox::Box);
//     pic->setCurrentX(4);
//     pic->Print("Totale");                 // CurrentY moves to the next line
//
// The drawing is kept (the old AutoRedraw) and survives repaints and resizes.

#include "ui/runtime/Colors.h"
#include "ui/runtime/Twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QImage>

#include <cstdint>

namespace ui {

/// Border styles of picture boxes and frames.
enum ControlBorderStyleConstants : int16_t { vbBSNone = 0, vbFixedSingle = 1 };

class PictureBox : public QFrame {
    Q_OBJECT
public:
    enum LineMode { Plain, Box, FilledBox };

    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    /// The inside of the border: where contained controls go.
    QWidget *client() const;

    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    OleColor BackColor() const { return m_backColor; }
    /// Also clears the drawing, as on the old platform.
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color) { m_foreColor = color; }
    int16_t DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int16_t pixels);

    /// The unit of positions: vbTwips by default; vbUser after setting the
    /// scale's origin or size. vbCharacters and values outside 0..7 raise 380.
    int16_t ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int16_t mode);
    double ScaleLeft() const;
    double ScaleTop() const;
    /// The inside's size in the scale's unit.
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setScaleLeft(double v);
    void setScaleTop(double v);
    void setScaleWidth(double v);
    void setScaleHeight(double v);
    /// A user scale from its corners (the old Scale method).
    void Scale(double x1, double y1, double x2, double y2);

    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    /// Clears the drawing to the back colour; the current position goes to
    /// the scale's origin.
    void Cls();
    /// A line, an outlined box or a filled box from (x1, y1) to (x2, y2) in
    /// `color` (the fore colour when negative); the current position ends at
    /// (x2, y2).
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1, LineMode mode = Plain);
    /// Writes `text` at the current position in the box's font and fore
    /// colour; then the current position goes to the start of the next line,
    /// or past the text when `newLine` is false.
    void Print(const QString &text, bool newLine = true);
    /// A text's size in the scale's unit, in the box's font.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    /// The drawing as it stands, the size of the inside.
    QImage image() const;

private:
    class Client;
    QPointF toPixels(double x, double y) const;
    double unitsPerPixel(Axis axis) const;
    void ensureCanvas();

    Client *m_client;
    QImage m_canvas;
    int16_t m_borderStyle = vbFixedSingle;
    OleColor m_backColor = vbButtonFace;
    OleColor m_foreColor = vbButtonText;
    int16_t m_drawWidth = 1;
    int16_t m_scaleMode = vbTwips;
    double m_userLeft = 0, m_userTop = 0, m_userWidth = 0, m_userHeight = 0;
    double m_currentX = 0;
    double m_currentY = 0;
};

/// The frame: a captioned border around controls; without a border it only
/// groups them (and clips them to its size).
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString &caption) { setTitle(caption); }
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int16_t m_borderStyle = vbFixedSingle;
};

} // namespace ui
