#pragma once

// The free text that every control and menu item of the old runtime carries
// in its Tag. Forms keep field names, indexes and deferred-function names in
// it, and generic code reads it from any control, so it lives on the QObject
// itself (a dynamic property) rather than in each control class.

#include <QString>

class QObject;

namespace ui {

/// The Tag of a control, menu item or timer; empty when never set or when
/// `object` is null.
QString Tag(const QObject *object);
void setTag(QObject *object, const QString &tag);

} // namespace ui
