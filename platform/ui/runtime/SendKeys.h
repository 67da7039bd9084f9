#pragma once

// The old send-keys service, for the program's own windows: a text in the
// send-keys syntax typed into the control that has the focus, key by key, as
// if the user pressed them.
//
//     ui::SendKeys(QStringLiteral("{HOME}a"));        // Home, then the letter a
//     ui::SendKeys(QStringLiteral("+{TAB}"));         // Shift+Tab
//     ui::SendKeys(QStringLiteral("{(}1{+}2{)}"));    // the characters "(1+2)"
//
// Syntax: a character types itself; "~" is Enter; "+", "^" and "%" hold
// Shift, Ctrl and Alt for the next key or for a group in parentheses; braces
// name a key ({ENTER}, {TAB}, {ESC}, {BS}, {DEL}, {INS}, {HOME}, {END},
// {PGUP}, {PGDN}, {LEFT}, {RIGHT}, {UP}, {DOWN}, {F1} .. {F16}), a
// character that has a meaning of its own ({+}, {^}, {%}, {~}, {(}, {)},
// {{}, {}}), and may repeat it ({LEFT 3}).
//
// The keys are delivered at once, each as a press and a release, to the
// focus widget of the active window (of the program's windows only: nothing
// else can be reached here). A text that is not valid raises 5, before any
// key is delivered.

#include <QString>

#include <vector>

namespace ui {

/// One key of a send-keys text.
struct SentKey {
    int qtKey = 0;
    int modifiers = 0;   ///< Qt::KeyboardModifiers
    QString text;        ///< what the key types; empty for a key that types nothing
};

/// The keys a send-keys text stands for (pure); raises 5 for a bad text.
std::vector<SentKey> ParseSendKeys(const QString &keys);
/// Types the keys into the widget that has the focus; nothing without one.
void SendKeys(const QString &keys);

} // namespace ui
