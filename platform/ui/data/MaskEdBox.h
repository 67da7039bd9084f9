#pragma once

// The masked edit box: a text box whose entry follows a mask in the old
// control's syntax (see MaskFormat.h), with its members and events.
//
//     auto *box = new ui::MaskEdBox(form);
//     box->setMask("##.##.##");        // shows "__.__.__"
//     box->setText("12.30.00");
//     box->ClipText();                  // "123000"
//
// With a mask, typing fills the placeholders from the caret on, literals
// are skipped (typing a literal moves past it), Backspace and Delete put the
// prompt back, and a character a place refuses raises ValidationError and
// changes nothing. Leaving the box with a required place unfilled raises
// ValidationError too (an untouched entry does not). Without a mask the box
// takes free text up to MaxLength. A display Format shows the text formatted
// while the box does not have the focus; Text stays what was typed.
//
// KeyDown and KeyPress come first and may consume a key (KeyCode or
// KeyAscii set to 0) or type another character (KeyAscii changed).

#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;

namespace ui {

class MaskEdBox : public QWidget {
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);
    ~MaskEdBox() override;

    QString Mask() const;
    /// A new mask empties the entry.
    void setMask(const QString &mask);
    /// The display format (the runtime's Format patterns); empty for none.
    QString Format() const;
    void setFormat(const QString &format);
    /// The character of an unfilled place; "_" by default. Anything but one
    /// character raises 380.
    QString PromptChar() const;
    void setPromptChar(const QString &prompt);
    /// With a mask, the mask's length; without one, the longest text (64 by
    /// default, 0 for no limit).
    int MaxLength() const;
    void setMaxLength(int length);

    /// The entry, literals and prompts included. With a mask, a text that
    /// does not fit it raises 380; the empty text empties the entry.
    QString Text() const;
    void setText(const QString &text);
    /// The typed characters alone, without literals and prompts.
    QString ClipText() const;
    /// The entry as shown without the focus: Text through Format.
    QString FormattedText() const;

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;

    class Impl;

signals:
    void Change();
    void ValidationError(const QString &InvalidText, int StartPosition);
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    void GotFocus();
    void LostFocus();

private:
    std::unique_ptr<Impl> d;
};

} // namespace ui
