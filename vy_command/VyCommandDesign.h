#pragma once

// The command button as a kind of design table row (ui/design/FormDesign.h):
//
//     {"cmdSelect", vy::kind::ctlVyCommand, {3480, 3780, 0, 0},
//      {.ToolTipText = "Seleziona il record corrente, [Invio]", .TabIndex = 9, .Look = vy::ictBigConfirm}},
//
// Look applies the look as the designer does (ctlVyCommand::applyDesignLook):
// the confirm look above captions the button "&Conferma" and makes it the
// window's Default; a Caption, Default or Cancel of the row then stands
// over the look's. A width and height of 0 size the button to its picture.
// Font sets the caption's font (the button's Font); ForeColor its colour.

#include "ui/design/FormDesign.h"

namespace vy::kind {

extern const ui::ControlKind ctlVyCommand;

} // namespace vy::kind
