#pragma once

// Double clicks on a control that reports none of its own (a label, a text
// box), as the handler of the form that holds it.
//
//     kforms::onDoubleClick(lblCommand, [this] { lblCommand_DblClick(); });

#include <QEvent>
#include <QObject>

#include <functional>

namespace kforms {

namespace detail {

class DoubleClickFilter final : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_onDoubleClick();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onDoubleClick;
};

} // namespace detail

/// Runs `handler` on each double click on `control`, which then sees none.
inline void onDoubleClick(QObject *control, std::function<void()> handler)
{
    control->installEventFilter(new detail::DoubleClickFilter(control, std::move(handler)));
}

} // namespace kforms
