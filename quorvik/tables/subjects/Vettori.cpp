/*
 * Sets up the carrier table on top of the subjects, guards the blank carrier in the events before
 * a code change and at deletion, and brings older archives forward. The guards know the blank
 * carrier by its empty code, which the structure event itself writes.
 */
#include "quorvik/tables/subjects/Vettori.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

// RagioneSociale, which the blank carrier's row fills, is not among the columns below: it comes
// from the parent table.
const IdentityDesign kIdentity = {.Version = 2.1, .ParentTable = "Soggetti"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16, {.Info = "Codice del Vettore"}},
};

const ReferenceDesign kReferences[] = {
    {"Documenti", "Documenti",
     {.Multiple = true, .Owner = true, .DescriptionColumns = "Data,File,Note", .Group = "Documenti"}},
};

const IndexDesign kIndexes[] = {{"Codice", true}};

const QString kCodice = QStringLiteral("Codice");

// A code of one blank is an ordinary carrier.
bool isNoCarrier(const clsDataSource &ds) { return textIs(ds, kCodice, QString()); }

void keepNoCarrierCode(clsDataSource &ds)
{
    // The test reads the code before the change. A row being added may still have an empty code,
    // so without the exception it could not be given one.
    if (isNoCarrier(ds) && !ds.RowAdding()) refuseChange(ds);
}

void keepNoCarrier(clsDataSource &ds)
{
    if (isNoCarrier(ds)) refuseDeletion(ds);
}

} // namespace

void Vettori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Vettori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void Vettori::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kCodice) keepNoCarrierCode(ds);
}

void Vettori::OnDeleteRow(clsDataSource &ds) { keepNoCarrier(ds); }

void Vettori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created || oldVersion <= 1.5) addRow(ds, {{"Codice", ""}, {"RagioneSociale", ""}});
    // A table just created has no older data to convert.
    if (created) return;
    // An archive at 1.6 gets no blank carrier but has its references copied, then meets the check
    // below, which lets it through if the table is empty. From 2.0 on, neither step applies.
    if (oldVersion <= 1.6) ds.Connection()->ExecuteQueryDirect(QStringLiteral("UPDATE Vettori SET OID_Città=OID_Comune"));
    // An upgrade from 1.5 or below has just added the blank carrier, so it always ends here.
    if (oldVersion < 2.0 && !ds.DataEmpty()) raiseNewDatabaseRequired(ds);
}

} // namespace quorvik
