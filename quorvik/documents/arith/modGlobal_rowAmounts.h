#pragma once

// The arithmetic of one document row: list and net amount, VAT, discount
// and markup percentages, and the quantity an amount buys.
//
// How a rule module is written; every module of the document rules copies
// this one:
// - The module modGlobal is one namespace, quorvik::modGlobal, split by
//   topic (row amounts, rounding, prices, codes, taxes, banks, barcodes),
//   each topic one header and one source of a few hundred lines at most.
// - arith/ holds the pure arithmetic: values in, values out, no table, no
//   data source, no setting read behind the caller's back. Amounts are
//   Currency (modGlobal_money.h); each step that the rules take "as
//   currency" is one asCurrency at once, and the rounding of the database
//   comes in as a CurrencyRounding.
// - flows/ holds the routines the table classes call with a data source:
//   each reads the row's columns, asks arith for the result and writes the
//   changed columns at once through the data source, so the row classes'
//   handlers see every write. A rule keeps no state; questions and notices
//   go through the data source (RaiseConfirmation, RaiseMessage).
// - Each rule is one named function; the routines the program calls keep
//   their established names (Calculate_ImportoVendita), the helpers behind
//   them say what they give (listAmount, rowVatRate).
// - A routine that the field events would re-enter takes its calculation
//   lock first (flows/CalculationLock.h); the lock is released however the
//   routine ends, and its failure reaches the caller unchanged.
// - Tests (quorvik/tests/documents/): arith by tables of cases, flows on a
//   real archive on SQLite and MariaDB.

#include "quorvik/documents/arith/modGlobal_money.h"

#include <optional>

namespace quorvik::modGlobal {

/// ImportoListino: quantity × unit price, as currency.
Currency listAmount(double quantity, Currency unitPrice);
/// Importo: the list amount less its discount percent, as currency; the list
/// amount itself when the discount is 0.
Currency netAmount(Currency listAmount, double discountPercent);
/// PrezzoUnitario of a purchase row: the net amount per unit when the
/// quantity is above 0, else the list price.
Currency purchaseUnitPrice(Currency net, double quantity, Currency listPrice);

/// Where a row's VAT rate may come from, each when it is there.
struct VatRateSources {
    /// The row's own AliquotaIVA, when the row has the column.
    std::optional<double> rowRate;
    /// The Percentuale of the row's VAT code, when the reference is set.
    std::optional<double> codeRate;
    /// The Percentuale of the document's IVAPredefinita, when it is set.
    std::optional<double> documentRate;
    bool exempt = false;
};
/// The rate a row's VAT is computed at: the document's code over the row's
/// own rate (unless that is 0) over the row's code; 0 for an exempt row.
double rowVatRate(const VatRateSources &sources);
/// Whether a row priced with VAT sells at that price at the rate its sources
/// give: not when exempt or at 0 %, nor when its own rate parts from the code
/// its price was typed at (the document's code over the row's), where it
/// sells at its net price.
bool sellsAtPriceWithVat(const VatRateSources &sources);
/// The VAT of a net amount at a rate in percent, rounded with step 0.001;
/// 0 for a net amount of 0.
Currency rowVat(double ratePercent, Currency net, const CurrencyRounding &rounding);

/// The price with VAT a row priced with VAT (its final unit price typed, or
/// its article's final price) sells at: its net unit price, which keeps the
/// typed price with the currency type's decimals, at the rate, to the
/// currency's decimals, which gives the price typed back. Nothing at a rate
/// of 0, where the net price is the price.
std::optional<Currency> vatInclusivePrice(Currency netUnitPrice, double ratePercent, const CurrencyRounding &rounding);
/// Whether a net unit price finer than the currency is exactly what a price
/// with VAT in the currency's decimals gives back at the rate (to the
/// currency type's four decimals, or three finer than the currency): how the
/// rows of an archive that did not yet say how they were priced were told to
/// be sold at a price with VAT.
bool givesBackAPriceWithVat(Currency netUnitPrice, double ratePercent, const CurrencyRounding &rounding);
/// What a row sold at a price with VAT comes to: the quantity at that price
/// less the discount, so that the gross does not drift with the quantity as
/// the net price's lost decimals would make it.
Currency grossAmount(double quantity, Currency grossUnitPrice, double discountPercent);
/// The net part of a gross amount at the rate, as currency.
Currency netOfGross(Currency gross, double ratePercent);
/// The VAT of a row whose net amount was worked out from its gross one (to
/// the currency's last decimal): what the gross leaves after the net, so
/// that net and VAT add up to the gross; nothing when the net amount is not
/// the gross's, as after a net amount typed or brought in on its own.
std::optional<Currency> vatOfGross(Currency net, Currency gross, double ratePercent, const CurrencyRounding &rounding);

/// The discount that brings the list price to the net one, in percent; 0
/// when either price is 0.
double CalcPercentualeSconto(Currency net, Currency list);
/// The markup that brings the cost to the price, in percent; 0 without a cost.
double CalcPercentualeRicarico(Currency cost, Currency price);
/// The value increased by the percent, as currency, rounded to the currency.
double ApplyPercentage(double value, double percent, const CurrencyRounding &rounding);

/// The quantity that sells the amount at the unit price: three decimals
/// (a half to even) on a fractional unit, else a whole 16-bit number
/// (Overflow beyond it); 0 without a price above 0.
double saleQuantityForAmount(Currency amount, Currency unitPrice, bool fractionalUnit);
/// The quantity that buys the amount at the purchase price: as the sale
/// one with a 32-bit whole number, never 0 for a positive amount; without a
/// purchase price 1 for a positive amount, else 0.
double purchaseQuantityForAmount(Currency amount, Currency purchasePrice, bool fractionalUnit);

} // namespace quorvik::modGlobal
