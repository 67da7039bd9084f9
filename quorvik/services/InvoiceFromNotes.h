#pragma once

// Invoicing from delivery notes: the customers' delivery notes of one
// calendar month become sales documents, one per customer, every row
// carrying the reference text of its note, the notes linked to their
// document through VenditeAssociate (the note table then records the
// evasion). Only the data sources of the tables are used: numbering,
// totals, VAT and evasion are the table classes' rules. There is no
// transaction around the run: each document closed stays written when a
// later step fails or the user stops.
//
//     quorvik::batch::InvoicingParameters p{date, type, causale};
//     const auto done = quorvik::batch::InvoiceFromDeliveryNotes(p, host);
//     if (done.skipped > 0) ... select "Trasporti non Evasi" ...

#include "com/Variant.h"

#include <cstdint>

namespace quorvik {

class BatchHost;

namespace batch {

/// What the parameter dialog gives a run.
struct InvoicingParameters {
    com::Date date;            // emission date; its month and year select the notes
    com::Variant documentType; // TipiDocumento OID
    com::Variant causale;      // Causali OID: decides which notes qualify
    com::Variant noteType;     // TipiTrasporto OID, or Empty for all
    com::Variant customer;     // Clienti OID, or Empty for all
    bool ignoreExisting = false;
};

struct InvoicingOutcome {
    /// The generation ran and read the notes to their end.
    bool completed = false;
    int32_t generated = 0;
    /// Customers passed over because a document of theirs exists in the month.
    int16_t skipped = 0;
};

/// The run after its parameters: the questions, the generation behind the
/// host's progress window, the closing report. Errors (the Stop too) go to
/// the host's error box; the outcome then says not completed.
InvoicingOutcome InvoiceFromDeliveryNotes(const InvoicingParameters &parameters, BatchHost &host);

} // namespace batch
} // namespace quorvik
