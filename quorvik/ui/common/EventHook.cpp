/*
 * Registers as an event filter on its own parent; the function sees each event before the control
 * does.
 */
#include "quorvik/ui/common/EventHook.h"

namespace quorvik {

EventHook::EventHook(QObject *watched, std::function<void(QEvent *)> hook) : QObject(watched), m_hook(std::move(hook))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject *, QEvent *e)
{
    m_hook(e);
    return false;
}

} // namespace quorvik
