#pragma once

// The final amount of a sale row (VAT included) kept in step with its net
// amount and VAT by the row's TipoArrotondamento, and the discount or unit
// price brought back in line with the rounded amounts. The row classes call
// Round_ImportoFinale when Importo, ImportoIVA or TipoArrotondamento
// changes, VerifyRound_ImportoFinale when ImportoFinale changes and
// VerifyRound_PrezzoFinale when PrezzoUnitarioFinale changes.

#include <QString>

class clsDataSource;
namespace com { struct Currency; }

namespace quorvik::modGlobal {

/// ImportoFinale = Importo + ImportoIVA, then VerifyRound_ImportoFinale;
/// nothing while the final amount is being split.
void Round_ImportoFinale(clsDataSource &row, const QString &quantityColumn);
/// Splits a final amount that is not the sum of the other two (or has more
/// decimals than the rule allows) into Importo and ImportoIVA by the rule,
/// then sets PrezzoUnitarioFinale and refreshes the discount or unit
/// price. False when it stood aside for a lock; a row being cancelled or
/// deleted is left alone.
bool VerifyRound_ImportoFinale(clsDataSource &row, const QString &quantityColumn);
/// ImportoFinale from a typed VAT-inclusive unit price.
void VerifyRound_PrezzoFinale(clsDataSource &row, const QString &quantityColumn);
/// After a split: a row with a discount gets its PercentualeSconto again
/// against its unit price; one without (or whose discount would not stay
/// above 0) gets its PrezzoUnitario from the net amount, no discount and
/// ImportoListino = Importo.
void Refresh_PercSc_PrzUnit_DettVendita(clsDataSource &row, const QString &quantityColumn);

/// The amount rounded by the configured price bands, in the currency of the
/// program's database.
com::Currency RoundPriceByBands(com::Currency amount);

} // namespace quorvik::modGlobal
