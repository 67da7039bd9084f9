#pragma once

// An unattended batch run that writes documents (invoicing from delivery
// notes, batch acquisitions) holds the program-wide flag while it writes:
// the table classes of customer payments, delivery notes and customer
// orders then skip the questions and warnings of their event handlers.
// The guard clears it on every way out of the run, a thrown error included.
//
//     {
//         quorvik::modGlobal::AutomaticProcessing unattended;
//         ... rows written without questions ...
//     }   // g_blnAutomaticProcessing is false again

namespace quorvik::modGlobal {

/// True while an unattended run writes documents.
extern bool g_blnAutomaticProcessing;

class AutomaticProcessing {
public:
    AutomaticProcessing() { g_blnAutomaticProcessing = true; }
    ~AutomaticProcessing() { g_blnAutomaticProcessing = false; }
    AutomaticProcessing(const AutomaticProcessing &) = delete;
    AutomaticProcessing &operator=(const AutomaticProcessing &) = delete;
};

} // namespace quorvik::modGlobal
