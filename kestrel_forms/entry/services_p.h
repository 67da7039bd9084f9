#pragma once

// What the entry object's service members share (internal).

#include <QPointer>

class QObject;
class QWidget;

namespace kforms::services {

/// The parent as a window: anything else (a control, another object, none)
/// leaves no parent.
QWidget *parentWindow(QObject *parent);

/// A window of the library kept between calls, made on first use.
template <class W>
W &keptWindow()
{
    static QPointer<W> window;
    if (!window) window = new W();
    return *window;
}

} // namespace kforms::services
