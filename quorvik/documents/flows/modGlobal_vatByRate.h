#pragma once

// A document's VAT by rate: its rows and charges grouped by the rate their
// VAT is worked at, each rate's taxable amount and VAT as the invoice books
// them (arith/modGlobal_vatSummary.h), and the document's totals made of
// those figures.

#include "quorvik/documents/arith/modGlobal_vatSummary.h"

#include <QString>

#include <vector>

class clsDataSource;

namespace quorvik::modGlobal {

/// The rows and charges of one rate.
struct VatRateGroup {
    double rate = 0;
    /// At 0 %: the nature of the VAT code the rows go under (empty for the
    /// document's own exemption), which the e-invoice keeps apart.
    QString nature;
    /// What the rows and charges add up to, before and of VAT, and of them
    /// the rows sold at a price with VAT.
    RateRows rows;
    RateFigures figures;
};

/// The groups of a sale document (a header with Dettagli, DettagliLiberi,
/// IVAPredefinita, IVAEsente and ImportoTotaleOneri), in the order their
/// first row comes: warehouse rows by position, free rows, the charges.
/// Only the rows that move the totals count.
std::vector<VatRateGroup> VatByRate(clsDataSource &document);

/// ImportoTotale and ImportoTotaleIVA of the document: the sums of its rates'
/// figures, and ImportoContributi with its VAT (outside the rates: the
/// e-invoice does not write it as a line). Written only when they change.
void SettleTotalsByRate(clsDataSource &document);

/// A document given to a report profile carries the rate of the default VAT
/// code in its memory variable "AliquotaIVAPredefinita": the rate of its
/// charges when it names no VAT code of its own, which the profile's VAT
/// summary cannot find by itself. Nothing when the default code is missing.
void TellReportTheDefaultVatRate(clsDataSource &document);

} // namespace quorvik::modGlobal
