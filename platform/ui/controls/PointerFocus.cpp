#include "ui/controls/PointerFocus.h"

#include <QFocusEvent>
#include <QWidget>

namespace ui {

void PointerFocusMark::watch(QWidget *editor)
{
    // The focus event comes to the widget that takes the focus: an editor's
    // inner box (its focus proxy) or the editor itself.
    for (QWidget *w = editor; w; w = w->focusProxy()) w->installEventFilter(this);
}

bool PointerFocusMark::eventFilter(QObject *, QEvent *event)
{
    // Set only: a press on a label gives its field the focus from code, and
    // the entry clears the mark once it has served.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        m_marked = true;
    return false;
}

} // namespace ui
