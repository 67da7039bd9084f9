#include "quorvik/tables/common/SaleRowAmounts.h"

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_rounding.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

namespace quorvik::tables {

void saleAmountsAfterField(clsDataSource &row, const QString &column, const QString &quantity, bool warehouse)
{
    const QString amount = QStringLiteral("Importo");
    if (column == quantity || column == u"PrezzoUnitario" || column == u"PercentualeSconto"
        || column == u"TipoArrotondamento") {
        modGlobal::Calculate_ImportoVendita(row, quantity);
    } else if ((column == u"IVAEsente" || column == amount)
               && !modGlobal::anyHeld(row, {modGlobal::locks::VerifyRound_ImportoFinale,
                                            modGlobal::locks::Round_ImportoFinale})) {
        const com::Currency typed = row.ColValueNum(amount).toCurrency();
        if (warehouse && row.ColValueNum(quantity).toDouble() == 0 && typed.scaled != 0)
            row.setColValue(quantity, modGlobal::CalcQuantitaFromImporto(typed, row));
        modGlobal::Calculate_IVA(row, false, quantity);
    }

    if (column == amount || column == u"ImportoIVA" || column == u"TipoArrotondamento")
        modGlobal::Round_ImportoFinale(row, quantity);
    else if (column == u"ImportoFinale")
        modGlobal::VerifyRound_ImportoFinale(row, quantity);
    if (column == u"PrezzoUnitarioFinale") modGlobal::VerifyRound_PrezzoFinale(row, quantity);
}

} // namespace quorvik::tables
