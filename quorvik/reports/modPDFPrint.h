#pragma once

// The print output service's queue of PDF print jobs, which the main
// window's print timer serves on every tick. No part of the program queues
// such jobs yet (the PDF output writes its files itself), so the service
// has nothing to answer: a stand-in until the print output is built.

namespace quorvik::modPDFPrint {

/// Serves the pending PDF print jobs; with none queued it returns at once.
void AnswerPDFSaveAsDialog();
/// Completes the pending PDF jobs and releases the PDF generator; with
/// none queued there is nothing to complete.
void ClosePDFGenerator();

} // namespace quorvik::modPDFPrint
