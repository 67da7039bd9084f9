/*
 * Adjusts the rounding of a row to the scope it holds, writing straight into the data source.
 */
#include "quorvik/tables/cashbook/DocumentCodes.h"

#include "datasource/clsDataSource.h"

namespace quorvik::tables {

void roundingByScope(clsDataSource &ds)
{
    const QString column = QStringLiteral("TipoArrotondamento");
    const com::Variant scope = ds.ColValue(QStringLiteral("Ambito"));
    if (scope.isNullish()) return;
    switch (scope.toLong()) {
    case kReceiptsOnly: ds.setColValue(column, int32_t(kGrossFromConfiguration)); break;
    case kCustomersAndSuppliers:
    case kCustomersOnly: {
        const com::Variant rounding = ds.ColValue(column);
        if (rounding.isNullish()) break;
        const int32_t r = rounding.toLong();
        // With customers in scope, a rounding of 0, 1 or 6 becomes 3, while 2, 4 and 5 stay. The
        // scope of suppliers alone reaches the default and changes nothing.
        if (r == kNoRounding || r == kGrossFromConfiguration || r == kGrossFromCurrency)
            ds.setColValue(column, int32_t(kTaxableFromConfigurationVATFromCurrency));
        break;
    }
    default: break;
    }
}

} // namespace quorvik::tables
