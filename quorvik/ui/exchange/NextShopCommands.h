#pragma once

// The main window's commands of the exchange with Next Shop: the import of
// its export files, the trace of the customers' or suppliers' codes for the
// typing tool, and the completion data that tool gathers. Each tells what it
// does, asks for its file and runs over the main window's progress window.
//
//     quorvik::mnuAcquireNEXTSHOPImport_Click(mainWindow);

class QWidget;

namespace quorvik {

void mnuAcquireNEXTSHOPImport_Click(QWidget *mainWindow);
void mnuGenerateNEXTSHOPClient_Click(QWidget *mainWindow);
void mnuGenerateNEXTSHOPForn_Click(QWidget *mainWindow);
void mnuAcquireNEXTSHOPCliFor_Click(QWidget *mainWindow);

} // namespace quorvik
