/*
 * Declares the table of departments and ties its rules to the data source's events. The layout
 * sits in constant designs that DefineStructure hands to declare, while the event methods pick out
 * the column, reference or version that concerns them and leave the row to a small helper. The row
 * with the empty description is added when the table is created, and the guards on renaming and
 * deleting know it by that description alone.
 */
#include "quorvik/tables/articles/Reparti.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.9};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"CodiceCassa", krxdInteger, 0, {.Info = "Codice del reparto nel registratore di cassa"}},
    {"Immagine", krxdImageFileEmbedded, 0, {.Required = false}},
    {"AbilitaAnteprima", krxdBoolean, 0,
     {.Info = "Indica se il Reparto deve apparire nell'anteprima delle funzioni rapide / touch screen"}},
};

const ReferenceDesign kReferences[] = {
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale,CodiceCassaPredefinito",
      .Info = "IVA predefinita iniziale negli articoli associati",
      .MinRequired = 0}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

// The cross table of the departments' former default price lists, under
// both names an old archive may have given it.
const UpgradeSql kDropFormerPriceLists[] = {
    {"DELETE FROM vy_xr_RepartiListiniPredefiniti"},
    {"DELETE FROM vy_xr_RepartiListiniPredefinti"},
};

const QString kDescrizione = QStringLiteral("Descrizione");
const QString kIVAPredefinita = QStringLiteral("IVAPredefinita");

bool isEmptyDepartment(const clsDataSource &ds) { return textIs(ds, kDescrizione, QString()); }

void presetNewDepartment(clsDataSource &ds)
{
    // The number goes in before the VAT reference: should setting the reference raise
    // OnUpdateReference, the VAT code's register number then replaces this 0 instead of being
    // wiped by it.
    ds.setColValue(QStringLiteral("CodiceCassa"), 0);
    ds.setColValue(QStringLiteral("AbilitaAnteprima"), true);
    ds.SetReference(kIVAPredefinita, program().options.Default_CodiceIVA);
}

void keepEmptyDepartmentName(clsDataSource &ds)
{
    // A department being added has an empty description too, so the test for a stored row is what
    // lets a new one receive its name.
    if (isEmptyDepartment(ds) && editingStoredRow(ds)) refuseChange(ds);
}

void keepEmptyDepartment(clsDataSource &ds)
{
    if (isEmptyDepartment(ds)) refuseDeletion(ds);
}

// The department books its sales under its VAT code's register number
// until someone types another.
void takeRegisterNumberOfVatCode(clsDataSource &ds, const std::shared_ptr<clsDataSource> &vatCode)
{
    // Without a referenced row the number stays as it was. With one it is overwritten, a typed
    // number included: a VAT code whose CodiceCassaPredefinito is 3 makes CodiceCassa 3.
    if (!vatCode) return;
    ds.setColValue(QStringLiteral("CodiceCassa"), vatCode->ColValueNum(QStringLiteral("CodiceCassaPredefinito")));
}

} // namespace

void Reparti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Reparti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void Reparti::OnNewRow(clsDataSource &ds) { presetNewDepartment(ds); }

void Reparti::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) keepEmptyDepartmentName(ds);
}

void Reparti::OnDeleteRow(clsDataSource &ds) { keepEmptyDepartment(ds); }

void Reparti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                bool &, bool &)
{
    if (reference == kIVAPredefinita) takeRegisterNumberOfVatCode(ds, referenced);
}

void Reparti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A new table skips the upgrade. An archive at 1.6 runs it, one at 1.7 does not; errors are
    // ignored because an archive need not have a table under either name.
    if (created) addRow(ds, {{"Descrizione", ""}});
    else if (oldVersion < 1.7) runUpgradeIgnoringErrors(*ds.Connection(), kDropFormerPriceLists);
}

} // namespace quorvik
