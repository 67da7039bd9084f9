/*
 * Turns a send-keys text into key records and plays them to the focused widget. ParseSendKeys
 * reads the text once from left to right, carrying the modifiers that wait for the next key or
 * belong to an open group, and builds plain characters through keyOfCharacter and braced names
 * through namedKeys. SendKeys parses the whole text before it sends the first event, so a bad text
 * leaves the widgets untouched.
 */
#include "ui/runtime/SendKeys.h"

#include "com/ComError.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Names are stored in upper case, and the parser converts what it looks up, so {home} and {HOME}
// are the same key.
const QHash<QString, int> &namedKeys()
{
    static const QHash<QString, int> keys = [] {
        QHash<QString, int> k{
            {QStringLiteral("ENTER"), Qt::Key_Return},   {QStringLiteral("TAB"), Qt::Key_Tab},
            {QStringLiteral("ESC"), Qt::Key_Escape},     {QStringLiteral("ESCAPE"), Qt::Key_Escape},
            {QStringLiteral("BS"), Qt::Key_Backspace},   {QStringLiteral("BKSP"), Qt::Key_Backspace},
            {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
            {QStringLiteral("DEL"), Qt::Key_Delete},     {QStringLiteral("DELETE"), Qt::Key_Delete},
            {QStringLiteral("INS"), Qt::Key_Insert},     {QStringLiteral("INSERT"), Qt::Key_Insert},
            {QStringLiteral("HOME"), Qt::Key_Home},      {QStringLiteral("END"), Qt::Key_End},
            {QStringLiteral("PGUP"), Qt::Key_PageUp},    {QStringLiteral("PGDN"), Qt::Key_PageDown},
            {QStringLiteral("LEFT"), Qt::Key_Left},      {QStringLiteral("RIGHT"), Qt::Key_Right},
            {QStringLiteral("UP"), Qt::Key_Up},          {QStringLiteral("DOWN"), Qt::Key_Down},
        };
        // F3, for example, becomes Key_F1 + 2; this relies on Qt numbering the function keys in
        // sequence.
        for (int f = 1; f <= 16; ++f) k.insert(QStringLiteral("F%1").arg(f), Qt::Key_F1 + f - 1);
        return k;
    }();
    return keys;
}

[[noreturn]] void badText() { com::raiseError(com::vbErrInvalidCall); }

SentKey keyOfCharacter(QChar c, int modifiers)
{
    SentKey key;
    key.modifiers = modifiers;
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        key.qtKey = Qt::Key_Return;
        key.text = QStringLiteral("\r");
        return key;
    }
    // Qt has one code for both cases of a letter: 'c' gives Key_A + 2, which is Key_C. Other ASCII
    // characters use their own code, and the rest are Key_unknown and carry only their text.
    if (c.isLetter() && c.unicode() < 128) key.qtKey = Qt::Key_A + (c.toUpper().unicode() - 'A');
    else key.qtKey = c.unicode() < 128 ? int(c.unicode()) : int(Qt::Key_unknown);
    // A character typed with Ctrl or Alt held is a command, not text.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) key.text = QString(c);
    // A capital implies Shift, so "A" arrives with the modifier a user would have held.
    if (c.isUpper()) key.modifiers |= Qt::ShiftModifier;
    return key;
}

} // namespace

std::vector<SentKey> ParseSendKeys(const QString &keys)
{
    std::vector<SentKey> out;
    int held = 0;          // modifiers for the next key or group
    int groupHeld = 0;     // modifiers of the open group
    bool inGroup = false;
    // Outside a group a modifier serves one key: in "+ab" Shift goes to a and not to b. Inside a
    // group nothing is cleared until the closing parenthesis.
    const auto take = [&](SentKey key) {
        out.push_back(std::move(key));
        if (!inGroup) held = 0;
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        const int current = inGroup ? groupHeld : held;
        switch (c.unicode()) {
        case '+':
            held |= Qt::ShiftModifier;
            continue;
        case '^':
            held |= Qt::ControlModifier;
            continue;
        case '%':
            held |= Qt::AltModifier;
            continue;
        case '~': {
            SentKey key;
            key.qtKey = Qt::Key_Return;
            key.modifiers = current;
            key.text = current ? QString() : QStringLiteral("\r");
            take(key);
            continue;
        }
        case '(':
            if (inGroup) badText();
            inGroup = true;
            // The modifiers before the parenthesis are copied for the whole group, so "^(ab)"
            // gives Ctrl+A and then Ctrl+B.
            groupHeld = held;
            continue;
        case ')':
            if (!inGroup) badText();
            inGroup = false;
            held = 0;
            continue;
        case '{': {
            // "{}}" names the closing brace: the name ends at the next "}" after it.
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0) badText();
            QString name = keys.mid(i + 1, close - i - 1);
            i = close;
            int count = 1;
            // The last blank splits name and count: "LEFT 3" gives LEFT and 3. A blank at position
            // 0 doesn't split, so "{ }" stays the space character.
            const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
            if (blank > 0) {
                bool ok = false;
                count = name.mid(blank + 1).toInt(&ok);
                // A count of 0 is accepted and yields no key; a negative or non-numeric one is an
                // error.
                if (!ok || count < 0) badText();
                name = name.left(blank);
            }
            SentKey key;
            if (name.size() == 1) {
                key = keyOfCharacter(name.at(0), inGroup ? groupHeld : held);
            } else {
                const auto found = namedKeys().constFind(name.toUpper());
                if (found == namedKeys().constEnd()) badText();
                key.qtKey = *found;
                key.modifiers = inGroup ? groupHeld : held;
                if (*found == Qt::Key_Return && !key.modifiers) key.text = QStringLiteral("\r");
                else if (*found == Qt::Key_Tab && !key.modifiers) key.text = QStringLiteral("\t");
            }
            // Repeats are added directly, not through take, which would clear the modifiers; they
            // are dropped once, after the last repeat.
            for (int n = 0; n < count; ++n) out.push_back(key);
            if (!inGroup) held = 0;
            continue;
        }
        default:
            take(keyOfCharacter(c, current));
        }
    }
    // A group still open at the end makes the whole text invalid.
    if (inGroup) badText();
    return out;
}

void SendKeys(const QString &keys)
{
    const std::vector<SentKey> parsed = ParseSendKeys(keys);
    for (const SentKey &key : parsed) {
        // Looked up again for each key, since the one before may have moved the focus: in "{TAB}a"
        // the letter goes to the control that Tab reached. When no widget has the focus, the
        // remaining keys are dropped.
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target) return;
        const auto modifiers = Qt::KeyboardModifiers(key.modifiers);
        QKeyEvent press(QEvent::KeyPress, key.qtKey, modifiers, key.text);
        QApplication::sendEvent(target, &press);
        // Handling the press may delete the widget, which clears the QPointer; its release is then
        // skipped and the next key finds its own target. Otherwise the release goes where the
        // press went, even if the focus has moved.
        if (!target) continue;
        QKeyEvent release(QEvent::KeyRelease, key.qtKey, modifiers, key.text);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace ui
