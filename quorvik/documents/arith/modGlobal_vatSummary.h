#pragma once

// What an invoice books for each VAT rate: the taxable amount and the VAT
// that its register, its customer's balance, its print and its e-invoice
// all carry, worked out once from what the rows of the rate add up to.
//
//     RateFigures f = rateFigures(asCurrency(22.0492), asCurrency(4.8508), 22);
//     // f.taxable 22.05, f.vat 4.85: the gross of 26.90 stays whole

#include "quorvik/documents/arith/modGlobal_money.h"

namespace quorvik::modGlobal {

/// An amount to the cent, a half away from zero (as the invoice's file and
/// print write amounts).
Currency toCents(Currency amount);

/// One rate's taxable amount and VAT.
struct RateFigures {
    Currency taxable;
    Currency vat;
    friend bool operator==(const RateFigures &, const RateFigures &) = default;
};

/// The figures of a rate whose rows add up to `net` before VAT and `vat` of
/// VAT (each row's own amounts, up to four decimals). The taxable amount is
/// `net` to the cent. When net and VAT add up to a gross in whole cents (rows
/// sold at prices with VAT, whose net and VAT split that gross), the VAT is
/// what the gross leaves after the taxable amount, so that the customer pays
/// the gross he was quoted; otherwise it is the rate on the taxable amount,
/// to the cent.
RateFigures rateFigures(Currency net, Currency vat, double ratePercent);

} // namespace quorvik::modGlobal
