#pragma once

// The multi-line text box of the old runtime (a TextBox with MultiLine and
// both scroll bars): no wrapping, Text with CR LF line ends, Locked, the
// selection, and the caret's line.
//
//     auto *box = new ui::MultiLineTextBox(form);
//     box->setText("uno\r\ndue");       // "\n" and "\r" alone are line ends too
//     box->setSelStart(5);               // "d": a line end counts one position
//     box->LineFromChar(box->SelStart()); // 1
//
// Text gives back exactly what setText was given until the text changes, and
// then the box's lines joined by CR LF.
//
//     box->typeAtCaret("\"Descrizione\")");  // a ")" typed next overtypes its ")"

#include <QPlainTextEdit>
#include <QString>

namespace ui {

class MultiLineTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &text);
    /// The user may move and select but not change the text.
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked);

    /// Positions from 0 over the box's characters, one per line end.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;

    /// The line (from 0) that holds position `pos`; -1 past the end.
    int LineFromChar(int pos) const;
    int LineCount() const;

    /// Types `text` at the caret for the program, as a hand would: the
    /// `backspaces` characters before the caret go first, the text replaces
    /// the selection and the caret ends behind it. A ")" it ends with is the
    /// program's closing of a call: the ")" a person types right after,
    /// closing it too, overtypes it instead of doubling it.
    void typeAtCaret(const QString &text, int backspaces = 0);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_given;
    bool m_changed = false;
    int m_closingAt = -1;   // the caret behind a ")" the program typed last; -1: none
};

} // namespace ui
