/*
 * Declares the table that gives a sector its own markup on a price list, and acts at two moments
 * of the "Listino" reference. When the lists to choose from are selected, the base list is
 * filtered out. When one is chosen, its default markup goes into the row if the row has none yet.
 * Both hooks test the reference's name first, so another reference would pass through untouched.
 */
#include "quorvik/tables/articles/DettagliListinoSettori.h"

#include "quorvik/tables/articles/Listini.h"
#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.0};

const ColumnDesign kColumns[] = {{"PercentualeRicarico", krxdDouble, 0, {.Info = "Percentuale di ricarico"}}};

const ReferenceDesign kReferences[] = {
    {"Listino", "Listini",
     {.DescriptionColumns = "Descrizione,PercentualeRicaricoPredefinito", .Edit = krulUserSystem,
      .AddDelete = krulUserAdmin}},
};

const IndexDesign kIndexes[] = {{"Listino", false}};

const QString kPercentualeRicarico = QStringLiteral("PercentualeRicarico");

// A markup already typed stays; an empty one starts from the list's default.
void startFromListMarkup(clsDataSource &ds, const std::shared_ptr<clsDataSource> &list)
{
    // The test is on the numeric value, so a typed 0 counts as empty: a row at 0 takes 22 from a
    // list whose default is 22, a row at 15 keeps 15.
    if (!list || ds.ColValueNum(kPercentualeRicarico).toDouble() != 0) return;
    ds.setColValue(kPercentualeRicarico, list->ColValueNum(QStringLiteral("PercentualeRicaricoPredefinito")));
}

} // namespace

void DettagliListinoSettori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliListinoSettori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void DettagliListinoSettori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference, bool &, bool &)
{
    if (reference == QStringLiteral("Listino")) startFromListMarkup(ds, referenced);
}

void DettagliListinoSettori::OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference)
{
    if (reference == QStringLiteral("Listino") && referenced) leaveOutBasePriceList(*referenced);
}

} // namespace quorvik
