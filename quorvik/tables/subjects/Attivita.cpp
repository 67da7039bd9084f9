/*
 * Keeps the list of activities and reserves the row with an empty description, which is added when
 * the table is created. Changes to that row are stopped field by field, its deletion is refused,
 * and a further check at saving time stops another stored activity from being turned into a blank
 * one.
 */
#include "quorvik/tables/subjects/Attivita.h"

#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.1};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"RegimeFiscaleSDI", krxdUCaseText, 6,
     {.Required = false,
      .Info = "Eventuale regime fiscale predefinito " QV_SDI_CONFORMITY,
      .Group = "SDI/PA",
      .Choices = kRegimeFiscaleSDIChoices,
      .ItalianName = "Regime Predefinito (SDI)"}},
};

// Since adding is exempt from the checks below, it is this unique index that refuses a second
// blank activity.
const IndexDesign kIndexes[] = {{"Descrizione", true}};

const QString kDescrizione = QStringLiteral("Descrizione");

// A description of blanks only is an ordinary activity.
bool isBlankActivity(const clsDataSource &ds) { return textIs(ds, kDescrizione, QString()); }

void keepBlankActivity(clsDataSource &ds)
{
    // The column being changed is not looked at, so the tax regime of the blank activity is locked
    // as well.
    if (isBlankActivity(ds) && editingStoredRow(ds)) refuseChange(ds);
}

// An activity whose description was never given (Null) is not the blank one.
void refuseStoringBlankActivity(clsDataSource &ds)
{
    const com::Variant description = ds.ColValue(kDescrizione);
    // Catches what the field check cannot see: when "Commercio" is emptied, the row is not yet
    // blank before the change, only when it is saved. Rows being added pass, which the first blank
    // row needs.
    if (!description.isNullish() && description.toString().isEmpty() && !ds.RowAdding()) refuseChange(ds);
}

void keepBlankActivityInArchive(clsDataSource &ds)
{
    if (isBlankActivity(ds)) refuseDeletion(ds);
}

} // namespace

void Attività::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Attività::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Attività::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankActivity(ds); }

void Attività::OnUpdateRow(clsDataSource &ds) { refuseStoringBlankActivity(ds); }

void Attività::OnDeleteRow(clsDataSource &ds) { keepBlankActivityInArchive(ds); }

void Attività::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) addRow(ds, {{"Descrizione", ""}});
}

} // namespace quorvik
