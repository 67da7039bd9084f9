#pragma once

// The questions and notices of the cash-register layer, which has no
// windows: the program's user interface installs the message box and the
// common error box when it starts; tests install answering doubles.
// Without them a message box takes its default button and the error box
// writes to the log.
//
//     fiscalPrompts().msgBox(u"Vuoi riprovare ?"_s, 1 + 48, {});

#include <QString>

#include <cstdint>
#include <functional>

namespace com {
class ComError;
}

namespace quorvik {

struct FiscalPrompts {
    /// A message box: the button chosen (1 OK, 2 Cancel, 6 Yes, 7 No).
    std::function<int32_t(const QString &prompt, int32_t style, const QString &title)> msgBox;
    /// The common error box for `error`, with `message` (empty: the error's
    /// own text).
    std::function<void(const com::ComError &error, const QString &message)> showError;
    /// The system's warning sound.
    std::function<void()> beep;
};

/// The installed prompts (their members may be empty).
FiscalPrompts &fiscalPromptsHooks();
/// A message box through the installed prompts.
int32_t FiscalMsgBox(const QString &prompt, int32_t style, const QString &title = {});
/// The common error box through the installed prompts.
void FiscalShowError(const com::ComError &error, const QString &message);
/// The warning sound through the installed prompts (none without them).
void FiscalBeep();

} // namespace quorvik
