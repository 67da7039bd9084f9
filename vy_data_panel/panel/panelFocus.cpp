// Where the focus goes inside the panel: back to the field the user worked
// in last.

#include "vy_data_panel/panel/panel_p.h"

#include <QApplication>

namespace vy {

bool ctlVyDataPanel::ActivateLastValidInputControl()
{
    const QString field = d->lastActiveField;
    if (field.isEmpty() || d->busy) return false;
    // A last field without editor in this composition raises to the caller.
    QWidget *editor = d->GetFieldEditor(field);
    if (editor == QApplication::focusWidget() || editor->isAncestorOf(QApplication::focusWidget())) return false;
    if (!editor->isVisibleTo(this) || !editor->isEnabled()) return false;
    SetFocusControl(field, false);
    return true;
}

} // namespace vy
