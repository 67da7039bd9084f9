/*
 * Defines the table that holds the steps of a data export, one row per exported table and profile.
 * The constant designs describe identity, columns and indexes, and the Define methods hand them to
 * the table framework through declare. The row handlers work on the data source's current row: one
 * fills in a new row's defaults, the other refuses a row whose table is not in the database.
 */
#include "quorvik/exchange/EsportazioneTabelle.h"

#include "quorvik/exchange/ScriptTemplates.h"
#include "quorvik/tables/common/TableDesign.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.5, .Description = "Esportazione Dati"};

// Choices alternates the stored number and the text shown for it: 0 is the shared profile, 1 to 5
// the numbered ones.
const ColumnDesign kColumns[] = {
    {"NomeTabella", krxdText, 64},
    {"FileDestinazione", krxdTextFilePath, 0,
     {.Info = "Nome/i del/i file/s destinazione (di tipo testo o xml), specificare il primo nome completo di percorso "
              "separando gli eventuali successivi con ';'"}},
    // A large text given a size of its own, unlike the scripts.
    {"FiltroDati", krxdLargeText, 2048,
     {.Info = "Criterio di selezione dei dati (es.: Cliente = 'ROSSI')", .Group = "Filtro"}},
    {"AccodaDati", krxdBoolean, 0, {.Info = "Indica di aggiungere i dati se il file esiste, altrimenti sovrascrive"}},
    {"IndiceSequenza", krxdInteger, 0, {.Info = "Definisce la sequenza di elaborazione"}},
    {"ScriptVB", krxdLargeText, 0, {.Info = "Codice di composizione dati di esportazione", .Group = "Script"}},
    {"Profilo", krxdInteger, 0,
     {.Info = "Raggruppa questa configurazione nel profilo specificato",
      .Choices = "0|PROFILO CONDIVISO|1|PROFILO 1|2|PROFILO 2|3|PROFILO 3|4|PROFILO 4|5|PROFILO 5"}},
    {"Note", krxdText, 255, {.Info = "Eventuali note aggiuntive", .Group = "Note"}},
};

// The second index is not unique, so steps of one profile may share a sequence number, as new rows
// do that keep the default 0.
const IndexDesign kIndexes[] = {
    // A table has at most one export step per profile.
    {"NomeTabella,Profilo", true, "InxEsportazione"},
    {"Profilo,IndiceSequenza", false, "InxEspOrd"},
};

} // namespace

void EsportazioneTabelle::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void EsportazioneTabelle::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void EsportazioneTabelle::OnNewRow(clsDataSource &ds)
{
    // Appending is the default, so a new step does not overwrite an existing file unless the user
    // clears this.
    ds.setColValue(QStringLiteral("AccodaDati"), true);
    ds.setColValue(QStringLiteral("IndiceSequenza"), 0);
    ds.setColValue(QStringLiteral("Profilo"), 0);
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(QStringLiteral("FiltroDati"), QString());
    ds.setColValue(QStringLiteral("ScriptVB"), exchange::ExportTemplate());
}

void EsportazioneTabelle::OnUpdateRow(clsDataSource &ds)
{
    if (ds.Table()->Database()->Tables()->Exist(ds.ColValueStr(QStringLiteral("NomeTabella")))) return;
    // The column is marked before the exception is raised, since nothing after the raise would
    // run.
    ds.setRemarkableFieldName(QStringLiteral("NomeTabella"));
    ds.RaiseException(QStringLiteral("La tabella con questo nome non esiste"));
}

} // namespace quorvik
