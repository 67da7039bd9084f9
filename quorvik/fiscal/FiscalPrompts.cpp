/*
 * Sends messages, errors and beeps to replaceable hooks, falling back to the log, or to silence
 * for the beep, while a hook is unset.
 */
#include "quorvik/fiscal/FiscalPrompts.h"

#include "com/ComError.h"

#include <QDebug>

namespace quorvik {

FiscalPrompts &fiscalPromptsHooks()
{
    static FiscalPrompts hooks;
    return hooks;
}

int32_t FiscalMsgBox(const QString &prompt, int32_t style, const QString &title)
{
    if (const auto &box = fiscalPromptsHooks().msgBox) return box(prompt, style, title);
    qWarning().noquote() << "Quorvik:" << title << prompt;
    // The default button of the set: the first, or the one the style names.
    static constexpr int32_t kFirst[] = {1, 1, 3, 6, 6, 4};
    static constexpr int32_t kSecond[] = {1, 2, 4, 7, 7, 2};
    static constexpr int32_t kThird[] = {1, 2, 5, 2, 7, 2};
    const int32_t buttons = style & 0xF;
    // Keeps the index inside the six-entry tables.
    if (buttons > 5) return 1;
    const int32_t position = (style >> 8) & 0x3;
    // Style 307 (3 + 48 + 256) has button set 3 and position 1, so kSecond[3] answers 7. Position
    // 3 falls back to the first button.
    return position == 1 ? kSecond[buttons] : position == 2 ? kThird[buttons] : kFirst[buttons];
}

void FiscalShowError(const com::ComError &error, const QString &message)
{
    if (const auto &box = fiscalPromptsHooks().showError) {
        box(error, message);
        return;
    }
    qWarning().noquote() << "Quorvik:" << message << error.description();
}

void FiscalBeep()
{
    if (const auto &beep = fiscalPromptsHooks().beep) beep();
}

} // namespace quorvik
