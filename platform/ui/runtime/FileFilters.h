#pragma once

#include <QString>
#include <QStringList>

namespace ui {

/// The old common dialog's filter ("Text files|*.txt;*.log|All files|*.*")
/// as Qt name filters ("Text files (*.txt *.log)", "All files (*)"). A
/// trailing description without a pattern is dropped; "*.*" becomes "*" so
/// that files without an extension show too.
QStringList qtNameFilters(const QString &filter);

} // namespace ui
