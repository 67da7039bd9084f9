// The main window's data view: the view of the selected section, the
// deferred functions and the period selection. Not built yet: the data area
// stays empty and a deferred function is not run.

#include "quorvik/app/frmMain.h"

namespace quorvik {

void frmMain::RefreshDetailView(const QString &, bool) {}

void frmMain::QueueDeferredFunction(const QString &) {}

void frmMain::RefreshPeriodSelection() {}

} // namespace quorvik
