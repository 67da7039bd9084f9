#pragma once

// What the runtime's own files reach inside forms: the events that the input
// router and the activation tracking raise, and the registry of loaded forms.

#include "ui/runtime/Form.h"

#include <QList>
#include <QPointer>

namespace ui::detail {

class FormAccess {
public:
    static void keyDown(Form &f, int16_t &keyCode, int16_t shift) { f.Form_KeyDown(keyCode, shift); }
    static void keyPress(Form &f, int16_t &keyAscii) { f.Form_KeyPress(keyAscii); }
    static void keyUp(Form &f, int16_t &keyCode, int16_t shift) { f.Form_KeyUp(keyCode, shift); }
    static void activate(Form &f) { f.Form_Activate(); }
    static void deactivate(Form &f) { f.Form_Deactivate(); }
};

struct FormRegistry {
    QList<QPointer<Form>> loaded;   // in load order
    QPointer<Form> active;          // the form activated last
    int modalShown = 0;             // forms waiting in Show(vbModal)
};
FormRegistry &formRegistry();

void addLoadedForm(Form *form);
void removeLoadedForm(Form *form);
/// A form's window became the active window: Deactivate of the form that was
/// active, then Activate of this one, unless it already was the active form.
void formActivated(Form *form);

} // namespace ui::detail
