#include "ui/plain/TextBoxes.h"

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
        emit Change();
    });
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
    c.setPosition(qBound(start, start + length, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString MultiLineTextBox::SelText() const
{
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

int MultiLineTextBox::LineFromChar(int pos) const
{
    if (pos < 0 || pos >= document()->characterCount()) return -1;
    return document()->findBlock(pos).blockNumber();
}

int MultiLineTextBox::LineCount() const { return document()->blockCount(); }

} // namespace ui
