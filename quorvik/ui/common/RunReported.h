#pragma once

// An event handler's work whose failure the user is told of: a failure of
// any kind goes to the program's common error box (ShowError with no text
// of its own) instead of out of the event loop.
//
//     connect(chkSel_Settore, &ui::CheckBox::Click, this,
//             [this] { modZentoFormUtility::RunReported([this] { Refresh_Griglia(); }); });

#include <functional>

namespace modZentoFormUtility {

/// Runs `work`; False when it raised (the error then shown).
bool RunReported(const std::function<void()> &work);

} // namespace modZentoFormUtility
