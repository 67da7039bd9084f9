/*
 * Gives a plain text editor the old runtime's text and selection conventions, translating between
 * the document's single line ends and CR LF. Two pieces of state follow the editor's signals:
 * whether the text changed since setText, which decides what Text returns, and the caret position
 * behind a ")" typed by typeAtCaret, which lets keyPressEvent swallow a second one.
 */
#include "ui/plain/TextBoxes.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace ui {

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_changed = true;
        m_closingAt = -1;
        emit Change();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // Once the caret leaves the spot the mark is gone, even if it comes back.
        if (textCursor().position() != m_closingAt) m_closingAt = -1;
    });
}

void MultiLineTextBox::typeAtCaret(const QString &text, int backspaces)
{
    QTextCursor c = textCursor();
    if (backspaces > 0) {
        c.clearSelection();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, backspaces);
        c.removeSelectedText();
    }
    c.insertText(text);
    setTextCursor(c);
    // Set after the typing, whose own changes clear it.
    if (text.endsWith(QLatin1Char(')'))) m_closingAt = c.position();
}

void MultiLineTextBox::keyPressEvent(QKeyEvent *event)
{
    if (m_closingAt >= 0 && event->text() == QLatin1String(")")) {
        const QTextCursor c = textCursor();
        const bool behindIt = !c.hasSelection() && c.position() == m_closingAt;
        // The mark serves once. After typeAtCaret("f()") in an empty box it is 3: a ")" typed
        // there is swallowed, the next one is written.
        m_closingAt = -1;
        if (behindIt) {
            event->accept();
            return;
        }
    }
    // Any other key that writes ends the chance.
    if (!event->text().isEmpty()) m_closingAt = -1;
    QPlainTextEdit::keyPressEvent(event);
}

QString MultiLineTextBox::Text() const
{
    if (!m_changed) return m_given;
    return toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void MultiLineTextBox::setText(const QString &text)
{
    // The document would take a CR of a CR LF for one more line end.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(lines);
    // Stored after setPlainText, whose textChanged signal sets m_changed. A Change handler run by
    // it therefore gets the new lines from Text, not the previous m_given.
    m_given = text;
    m_changed = false;
}

void MultiLineTextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    // A locked box still shows the caret and lets the keyboard move it.
    if (locked) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int MultiLineTextBox::SelStart() const { return textCursor().selectionStart(); }

void MultiLineTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    // The count includes the document's closing separator: "abc" counts 4, and the last caret
    // position is 3.
    c.setPosition(qBound(0, start, document()->characterCount() - 1));
    setTextCursor(c);
}

int MultiLineTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void MultiLineTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // A negative length selects nothing, and one too long stops at the end of the text.
    c.setPosition(qBound(start, start + length, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString MultiLineTextBox::SelText() const
{
    // Qt marks line ends in a selection with U+2029. Each becomes two characters here but counts
    // one in SelLength.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

int MultiLineTextBox::LineFromChar(int pos) const
{
    // The position behind the last character is still valid: "abc" accepts 0 to 3.
    if (pos < 0 || pos >= document()->characterCount()) return -1;
    return document()->findBlock(pos).blockNumber();
}

int MultiLineTextBox::LineCount() const { return document()->blockCount(); }

} // namespace ui
