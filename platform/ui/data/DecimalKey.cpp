/*
 * Works out which character a typed "," or "." becomes and applies it to a line edit or a masked
 * box. Both kinds of box pass text and selection to typeInto, which asks com::decimalKeyTyped and
 * keeps the comma's origin as a property on the box. The caller still has to type the returned
 * character itself.
 */
#include "ui/data/DecimalKey.h"

#include "ui/data/MaskEdBox.h"

#include "com/TextValues.h"

#include <QLineEdit>
#include <QVariant>

namespace ui {

namespace {

// The box's own memory of the comma a "." made.
constexpr char kCommaFromPoint[] = "decimalCommaFromPoint";

struct Typed {
    QString text;     ///< the box's text with the comma turned, when it turns
    bool turned = false;
    int16_t key = 0;
};

// The key is judged against the text without the selection, because typing replaces that part.
Typed typeInto(QObject *box, const QString &text, int selStart, int selLength, int16_t key)
{
    const bool selection = selStart >= 0 && selLength > 0;
    const QString kept = selection ? text.left(selStart) + text.mid(selStart + selLength) : text;
    const com::DecimalKey d = com::decimalKeyTyped(kept, QChar(char16_t(key)), box->property(kCommaFromPoint).toBool());
    box->setProperty(kCommaFromPoint, d.commaFromPoint);
    Typed out{text, false, int16_t(d.typed.unicode())};
    if (d.pointAt >= 0) {
        // pointAt counts in the shortened text. With "12345,6" and "23" selected, the comma is at
        // 3 in "145,6" and at 5 in the full text.
        const qsizetype at = selection && d.pointAt >= selStart ? d.pointAt + selLength : d.pointAt;
        out.text[at] = QLatin1Char('.');
        out.turned = true;
    }
    return out;
}

} // namespace

void typeDecimalKey(QLineEdit *box, int16_t &keyAscii)
{
    const int start = box->selectionStart();
    const int length = int(box->selectedText().size());
    const int caret = box->cursorPosition();
    const Typed t = typeInto(box, box->text(), start, length, keyAscii);
    // setText loses selection and caret, so they are restored. The old positions still fit, since
    // one character replaced another.
    if (t.turned) {
        box->setText(t.text);
        if (length > 0) box->setSelection(start, length);
        else box->setCursorPosition(caret);
    }
    keyAscii = t.key;
}

void typeDecimalKey(MaskEdBox *box, int16_t &keyAscii)
{
    const int start = box->SelStart();
    const int length = box->SelLength();
    const Typed t = typeInto(box, box->Text(), start, length, keyAscii);
    if (t.turned) {
        box->setText(t.text);
        box->setSelStart(start);
        box->setSelLength(length);
    }
    keyAscii = t.key;
}

void typeDecimalKey(MaskEdBox *box, int &keyAscii)
{
    int16_t key = int16_t(keyAscii);
    typeDecimalKey(box, key);
    keyAscii = key;
}

} // namespace ui
