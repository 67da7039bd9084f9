#pragma once

// Warehouse articles: codes, descriptions, purchase, average and selling
// prices with the markup, unit charges and taxes, list prices, VAT code,
// sector, store, unit of measure, stock and order quantities, totals of
// loads and unloads, images and the history of the prices. Every document
// row of an article extends a row of this table.
//
// The rules keep the derived prices consistent while a row is edited
// (Articoli_prices.cpp), give a new article its defaults and codes, ask the
// questions of a save and migrate older archives (Articoli_defaults.cpp).
// The components of bills of materials see the same table through a
// second object, ComponentiArticoli, declared by this class without the
// bill-of-materials references.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Articoli final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
    /// The declaration, for the articles (False) or for the components view
    /// (True, without Componenti and ComponentiLib).
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref, bool forComponents);

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    std::optional<QStringList> HeardColumns(const clsTable &table) const override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
    void OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &deleting, bool &inMemory) override;
    void OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

/// The values of VariazionePrezzoVendita.
enum SellingPriceMode : int16_t {
    spmAcquistoMedioPiuRicarico = 0,  ///< the price follows the average cost and the markup
    spmPrezzoVenditaFisso = 1,        ///< the price stays, the markup follows it
};

} // namespace quorvik
