#pragma once

// Currencies in which customers may be priced: description, symbol and the
// exchange rate of list prices. The row "Euro" is never deleted. The class
// is also a currency of the library's: it answers from the row of the
// archive's default currency (the row whose symbol is that currency's), or
// from the first row when none matches.
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

#include "database/itfDefCurrency.h"

namespace quorvik {

class Valute final : public tables::BusinessTable, public itfDefCurrency {
public:
    Valute();
    ~Valute() override;

    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

    /// The currency row's members. The rows are read from the program's
    /// open archive at the first question; without one they raise Object
    /// variable not set (91).
    QString OnGetSymbol(bool p_blnShort = true) override;
    QString OnGetName(bool p_blnPlural = false) override;
    QString OnGetDescription() override;
    /// Always "#,##0", whatever the rows.
    QString OnGetFormat() override;
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault) override;
    /// Always 2, whatever the rows.
    int16_t OnGetDecimal() override;

private:
    /// Stands the currency data source on the currency row.
    clsDataSource &MoveToSelectedCurrency();

    std::shared_ptr<clsDataSource> m_currency;
};

} // namespace quorvik
