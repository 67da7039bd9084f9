#pragma once

#include "vy_command/VyCommandLooks.h"

#include "ui/runtime/Colors.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/StdFont.h"
#include "ui/runtime/UserControl.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace vy {

/// The command button of every form: a glossy bitmap (one of eleven preset
/// looks, or three pictures of the host's choice) shaped by a mask colour, a
/// caption centred over it, picture and caption colour that follow focus,
/// hover and press, and one Click for the host.
///
/// Setters never throw: an error is shown in a message box whose text is the
/// routine's name, ": (", the error number, ") " and the description.
class ctlVyCommand : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyCommand(QWidget *parent = nullptr);
    ~ctlVyCommand() override;

    int32_t PictureView() const;
    /// 0, 1, 2 show the Off, On or focus picture of the current look; other
    /// values are stored and change nothing.
    void setPictureView(int32_t view);
    int32_t CommandType() const;
    /// Applies a look (design time also sizes the control, sets the default
    /// or cancel flag and the caption of the confirm and cancel looks).
    void setCommandType(int32_t type);
    ui::PicturePtr Picture() const;
    void setPicture(ui::PicturePtr picture);
    ui::PicturePtr PictureDown() const;
    void setPictureDown(ui::PicturePtr picture);
    ui::PicturePtr PictureFocus() const;
    void setPictureFocus(ui::PicturePtr picture);
    ui::StdFontPtr Font() const;
    void setFont(ui::StdFontPtr font);
    using QWidget::setFont;
    /// The colour the caption shows now (FocusColor while focused, and so on).
    ui::OleColor Color() const;
    /// The caption's colour at rest.
    void setColor(ui::OleColor color);
    ui::OleColor FocusColor() const;
    void setFocusColor(ui::OleColor color);
    ui::OleColor MoveForeColor() const;
    void setMoveForeColor(ui::OleColor color);
    ui::OleColor MaskColor() const;
    void setMaskColor(ui::OleColor color);
    bool Stretch() const;
    void setStretch(bool stretch);
    /// The surface's enabled state.
    bool Enabled() const;
    void setEnabled(bool enabled);
    QString Caption() const;
    void setCaption(const QString &caption);
    bool BorderOnFocus() const;
    void setBorderOnFocus(bool on);
    bool FocusOnMove() const;
    void setFocusOnMove(bool on);

    /// Loads the pictures of a look without storing it or repainting.
    void ChangeType(int32_t type);
    /// Applies a look with what choosing it in the designer does besides,
    /// for forms made at run time: the confirm and cancel looks take their
    /// caption and make the button the window's Default or Cancel, a custom
    /// look turns Stretch off, and a button that does not stretch takes its
    /// picture's size.
    void applyDesignLook(int32_t type);
    /// Sizes the button to the Off picture of its look (nothing without one).
    void SizeToPicture();
    /// Draws `picture` as the current picture.
    void ChangePicture(ui::PicturePtr picture);
    /// Shows or hides the one-pixel raised border (always shown without a
    /// picture or with BorderOnFocus).
    void ShowBorder(bool show);
    /// True while the host's Click handler runs.
    bool ClickInProgress() const;
    void Refresh();

    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;
    void AccessKeyPress(int16_t keyAscii) override;
    bool takesEnterWhenFocused() const override { return true; }

    // What the surface shows now, for hosts and tests that look at it.
    /// The composed picture; pixels of MaskColor are see-through.
    QImage surfaceImage() const;
    ui::PicturePtr currentPicture() const;
    bool borderVisible() const;
    bool captionVisible() const;
    /// The caption label's text as shown (a caption in the symbol font shows
    /// its symbols; one too long for the button ends in an ellipsis), its
    /// place in the control, and the colour and font it is drawn in.
    QString captionText() const;
    QRect captionRect() const;
    QColor captionColor() const;
    QFont captionFont() const;
    /// Whether the background is see-through now (it is not during Click).
    bool backgroundTransparent() const;

signals:
    void Click();
    void KeyDown(int16_t &KeyCode, int16_t Shift);
    void KeyUp(int16_t &KeyCode, int16_t Shift);
    void KeyPress(int16_t &KeyAscii);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
