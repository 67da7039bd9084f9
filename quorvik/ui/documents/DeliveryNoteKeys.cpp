/*
 * Maps a key press to the command a form should run, from the key code, the modifiers and the
 * focus state alone, without touching a control. quickKey tries the keys that act everywhere
 * first, then those that act only outside the header panel; customerOrderKey filters one key out
 * and hands the rest to it.
 */
#include "quorvik/ui/documents/DeliveryNoteKeys.h"

#include "ui/runtime/KeyCodes.h"

namespace quorvik::deliverynote {

namespace {

// Function keys the runtime's table leaves out.
enum : int16_t { kKeyF5 = 116, kKeyF9 = 120, kKeyF10 = 121, kKeyW = 87 };

// Masks off other bits of `shift` before it is tested.
constexpr int16_t kModifiers = ui::vbShiftMask | ui::vbCtrlMask | ui::vbAltMask;

} // namespace

std::optional<QuickCommand> quickKey(int16_t keyCode, int16_t shift, const KeyState &state)
{
    // These act wherever the focus is, the header panel included.
    switch (keyCode) {
    case ui::vbKeyF3: return QuickCommand::SwitchClass;
    // One modifier of the three is enough here.
    case kKeyF5: return (shift & kModifiers) ? QuickCommand::ToggleAskQuantity : QuickCommand::EditQuantity;
    case kKeyF9: return QuickCommand::ImportMenu;
    case ui::vbKeyF12: return QuickCommand::EditRow;
    case ui::vbKeyF4: return QuickCommand::TogglePrint;
    case kKeyF10: return QuickCommand::DeleteRow;
    case kKeyW:
        // An exact match: Alt+Shift+W gives no command.
        if ((shift & kModifiers) == ui::vbAltMask) return QuickCommand::OnLineService;
        break;
    default: break;
    }
    // The panel keeps the arrows and F2 for its own editors.
    if (state.panelActive) return std::nullopt;
    switch (keyCode) {
    case ui::vbKeyUp:
        // With the list hidden, the key goes on to the control.
        if (state.helpListShown) return QuickCommand::HelpUp;
        break;
    case ui::vbKeyDown:
        if (state.helpListShown) return QuickCommand::HelpDown;
        break;
    case ui::vbKeyRight:
        if (state.codeFieldEmptyAndActive) return QuickCommand::RowsGrid;
        break;
    case ui::vbKeyF2: return QuickCommand::AddOrSearch;
    default: break;
    }
    return std::nullopt;
}

std::optional<QuickCommand> customerOrderKey(int16_t keyCode, int16_t shift, const KeyState &state)
{
    // Stopped ahead of the shared table, which would answer ImportMenu.
    if (keyCode == kKeyF9) return std::nullopt;
    return quickKey(keyCode, shift, state);
}

} // namespace quorvik::deliverynote
