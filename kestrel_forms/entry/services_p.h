#pragma once

// What the entry object's service members share (internal).

class QObject;
class QWidget;

namespace kforms::services {

/// The parent as a window: anything else (a control, another object, none)
/// leaves no parent.
QWidget *parentWindow(QObject *parent);

} // namespace kforms::services
