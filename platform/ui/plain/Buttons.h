#pragma once

// The check box, the option button and the plain command button with the
// old runtime's Value and Click.
//
//     auto *chk = new ui::CheckBox(form);
//     chk->setText("Ordinamento &Decrescente");
//     chk->setValue(ui::vbChecked);           // raises Click, as a click would
//     connect(chk, &ui::CheckBox::Click, form, &frm::chkOrder_Click);
//
// Option buttons with the same parent form one group: choosing one clears
// the others. The access key of a caption clicks at once and takes the focus,
// as on the old platform. A Value outside its range raises 380.

#include "ui/runtime/Colors.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/UserControl.h"

#include <QCheckBox>
#include <QRadioButton>

#include <cstdint>

class QPushButton;

namespace ui {

/// Values of a check box.
enum CheckBoxConstants : int16_t { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);

    int16_t Value() const;
    /// Changes the tick and raises Click when it changed. vbGrayed is shown
    /// until the next click, which ticks the box.
    void setValue(int16_t value);

signals:
    void Click();

protected:
    bool event(QEvent *e) override;
    void nextCheckState() override;
};

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

    bool Value() const { return isChecked(); }
    /// True chooses this button in its group and raises Click.
    void setValue(bool value);

signals:
    void Click();

protected:
    bool event(QEvent *e) override;
};

/// Styles of the plain command button.
enum ButtonStyleConstantsPlain : int16_t { vbButtonStandard = 0, vbButtonGraphical = 1 };

/// The plain command button: a caption, in the graphical style a back
/// colour and a picture; Enter reaches it as the window's Default, Esc as its
/// Cancel. Its properties are the element's own in a control array: a loaded
/// element takes the template's caption, style, colour and picture.
class CommandButton : public UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint16 Style READ Style WRITE setStyle)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(ui::PicturePtr Picture READ Picture WRITE setPicture)
public:
    explicit CommandButton(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    /// In the symbol font the caption shows as its symbols (Appearance.h),
    /// now and after a change of font; Caption stays the text given.
    void setCaption(const QString &caption);
    int16_t Style() const { return m_style; }
    void setStyle(int16_t style);
    /// Shown in the graphical style only.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    /// Shown in the graphical style only, before the caption and scaled down
    /// to fit the button's height; null or empty: none.
    PicturePtr Picture() const { return m_picture; }
    void setPicture(PicturePtr picture);
    /// Runs Click as a click of the user does.
    void click();

    bool takesEnterWhenFocused() const override { return true; }
    void AccessKeyPress(int16_t keyAscii) override;

signals:
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void applyColor();
    void showCaption();
    void showPicture();

    QPushButton *m_button;
    QString m_caption;
    int16_t m_style = vbButtonStandard;
    OleColor m_backColor = vbButtonFace;
    PicturePtr m_picture;
};

} // namespace ui
