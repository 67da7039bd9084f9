#pragma once

// The main window's generation of documents from Solvane's closed job
// orders, over its windows: the parameter window, the correspondence
// windows of customers and articles, the boxes and the progress window.
//
//     if (quorvik::GenerateJobOrderDocuments(mainWindow)) RefreshDetailView({}, false);

class QWidget;

namespace quorvik {

/// True when the generation ran to its end; false when it was cancelled,
/// refused or failed (the user was told).
bool GenerateJobOrderDocuments(QWidget *&parentForm);

} // namespace quorvik
