#pragma once

// The events of a control that has no signal for them (a label's click, a
// box's focus), handed to a function; the control still gets every event.
//
//     new quorvik::EventHook(lblSel_DDT, [this](QEvent *e) {
//         if (e->type() == QEvent::MouseButtonRelease) toggle();
//     });
//
// The hook belongs to the control and goes with it.

#include <QObject>

#include <functional>

class QEvent;

namespace quorvik {

class EventHook final : public QObject {
public:
    EventHook(QObject *watched, std::function<void(QEvent *)> hook);
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::function<void(QEvent *)> m_hook;
};

} // namespace quorvik
