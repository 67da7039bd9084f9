#pragma once

// The customer delivery note and order forms' keyboard as data: which command a key
// runs, given the modifiers held and whether the header panel has the
// focus. The form sees every key before its controls and runs the command
// this table names; the key is then consumed.
//
//     if (auto command = deliverynote::quickKey(keyCode, shift, panelActive)) run(*command), keyCode = 0;

#include <cstdint>
#include <optional>

namespace quorvik::deliverynote {

enum class QuickCommand {
    SwitchClass,          ///< warehouse rows <-> free rows
    ToggleAskQuantity,    ///< the "ask the quantity" box
    EditQuantity,         ///< the selected row's quantity
    ImportMenu,           ///< the import menu
    EditRow,              ///< the selected row's form
    TogglePrint,          ///< the "print the document" box
    DeleteRow,            ///< the selected row deleted
    OnLineService,        ///< the on-line service on the rows
    HelpUp,               ///< the free-description help list, one up
    HelpDown,             ///< one down
    RowsGrid,             ///< from the empty code field to the rows grid
    AddOrSearch,          ///< the article by code or from its list, or the free-article search
};

/// What the form knows when a key comes.
struct KeyState {
    bool panelActive = false;    ///< the header panel has the focus
    bool helpListShown = false;  ///< the free-description help list is shown
    bool codeFieldEmptyAndActive = false;
};

/// The command of a key, or none (the key goes on to the control).
std::optional<QuickCommand> quickKey(int16_t keyCode, int16_t shift, const KeyState &state);
/// The customer order form's keys: the delivery note's but F9, the order
/// having no import menu on a key.
std::optional<QuickCommand> customerOrderKey(int16_t keyCode, int16_t shift, const KeyState &state);

} // namespace quorvik::deliverynote
