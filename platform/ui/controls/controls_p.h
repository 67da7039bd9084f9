#pragma once

// Helpers private to the common controls.

#include <QVBoxLayout>
#include <QWidget>

namespace ui::detail {

/// Lays `child` (a Qt widget that a control wraps) over the whole of `host`
/// and passes `host`'s focus on to it.
inline QVBoxLayout *fillWith(QWidget *host, QWidget *child)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    host->setFocusProxy(child);
    return layout;
}

} // namespace ui::detail
