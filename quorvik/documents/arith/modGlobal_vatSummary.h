#pragma once

// What an invoice books for each VAT rate: the taxable amount and the VAT
// that its register, its customer's balance, its print and its e-invoice
// all carry, worked out once from what the rows of the rate add up to.
//
//     RateRows rows{asCurrency(22.0492), asCurrency(4.8508), asCurrency(12.0492), asCurrency(2.6508)};
//     RateFigures f = rateFigures(rows, 22);
//     // f.taxable 22.05; f.vat 2.65 (what the 14,70 sold with VAT leaves
//     // after its 12,05) + 2.20 (22 % of the other 10,00) = 4.85

#include "quorvik/documents/arith/modGlobal_money.h"

namespace quorvik::modGlobal {

/// An amount to the cent, a half away from zero (as the invoice's file and
/// print write amounts).
Currency toCents(Currency amount);

/// What the rows of one rate add up to (each row's own amounts, up to four
/// decimals): all of them, and of them the rows sold at a price with VAT.
struct RateRows {
    Currency net, vat;
    Currency pricedNet, pricedVat;
};

/// One rate's taxable amount and VAT.
struct RateFigures {
    Currency taxable;
    Currency vat;
    friend bool operator==(const RateFigures &, const RateFigures &) = default;
};

/// The figures of a rate. The taxable amount is its rows' net to the cent.
/// The rows sold at a price with VAT keep their gross to the cent, so that
/// the customer pays the gross he was quoted: their VAT is what it leaves
/// after their net to the cent. The rest of the taxable amount takes the
/// rate, to the cent. A rate of rows without VAT is thus the rate on its
/// taxable amount; one of rows with VAT is its gross less its taxable amount.
RateFigures rateFigures(const RateRows &rows, double ratePercent);

} // namespace quorvik::modGlobal
