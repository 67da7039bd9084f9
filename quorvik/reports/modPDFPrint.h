#pragma once

// The print output service's queue of PDF print jobs, which the main
// window's print timer serves on every tick, and its generator, which the
// end of a session closes. No part of the program queues such jobs yet
// (the PDF output writes its files itself) and no generator is ever open,
// so the service has nothing to answer or close: a stand-in until the
// print output is built.

namespace quorvik::modPDFPrint {

/// Serves the pending PDF print jobs; with none queued it returns at once.
void AnswerPDFSaveAsDialog();
/// Completes the pending PDF jobs and releases the generator; errors of
/// either are ignored. With none open it returns at once.
void ClosePDFGenerator();

} // namespace quorvik::modPDFPrint
