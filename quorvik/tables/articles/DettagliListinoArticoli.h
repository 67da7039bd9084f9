#pragma once

// An article's customised price for one list: the reference price it was
// computed from, the calculation method, the markup, and the selling price
// without and with VAT. The row belongs to its article and comes first
// when a document prices the article on that list.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class DettagliListinoArticoli final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
    void OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

/// The values of TipoCalcolo.
enum PriceListMethod : int16_t {
    plmRicaricoPredefinitoListino = 0,
    plmRicaricoListinoInSettore = 1,
    plmRicaricoFisso = 2,
    plmImportoFisso = 3,
};

} // namespace quorvik
