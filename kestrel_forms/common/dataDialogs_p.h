#pragma once

// What the data save and load dialogs share: their look, the chooser's
// cancel, and the pointer of the window they were opened over.

#include "ui/design/FormDesign.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <QWidget>

namespace kforms::datadialogs {

/// The window of both dialogs: a fixed tool window centred on its owner.
inline ui::FormDesign formDesign(const char *caption)
{
    return {
        .Caption = caption,
        .Width = 4200,
        .Height = 2235,
        .Font = {"MS Sans Serif", 8.25},
        .BorderStyle = ui::vbFixedToolWindow,
        .MinButton = false,
        .MaxButton = false,
        .ShowInTaskbar = false,
    };
}

/// The file chooser's Cancel: the user gave up, nothing failed.
inline bool isChooserCancel(const com::ComError &e) { return e.number() == ui::uiErrCancel; }

/// The pointer of the window the dialog was opened over (none: nothing).
inline void setParentPointer(QWidget *parent, int16_t pointer)
{
    if (parent) ui::setMousePointer(parent, pointer);
}

} // namespace kforms::datadialogs
