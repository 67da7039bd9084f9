#pragma once

// The main window's acquisitions of Pendrix's supplies and sales: the parameters asked
// in their dialog, then the run in the message window over the main window,
// its questions in the program's boxes and its data forms over it.
//
//     quorvik::AcquirePendrixSupplies(mainWindow, [view] { view->RefreshDetailView(); });

#include <QString>

#include <functional>

class QWidget;

namespace quorvik {

/// False when the user left the dialog or the run did not reach its end.
bool AcquirePendrixSupplies(QWidget *mainWindow, const std::function<void()> &refreshView);
bool AcquirePendrixSales(QWidget *mainWindow, const std::function<void()> &refreshView);

} // namespace quorvik
