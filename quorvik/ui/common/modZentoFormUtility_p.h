#pragma once

// What the program's shared window routines share among their files.

#include <QString>

#include <functional>

class QWidget;

namespace modZentoFormUtility::detail {

/// Every control of the form, containers' controls included, in the order
/// they were made; the parts a control is made of (the line edit of a masked
/// edit box, a user control's inside) and other windows are not the form's.
void forEachControl(QWidget *form, const std::function<void(QWidget *)> &visit);
/// The control's class name without namespaces ("ctlVyDataPanel").
QString typeName(const QWidget *control);

} // namespace modZentoFormUtility::detail
