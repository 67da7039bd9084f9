/*
 * Declares the table of reminders and fills in the starting state of a new one. The origin columns
 * start as empty strings, so a reminder written by hand can be told from one raised by a row of
 * another table, whose writer fills them in afterwards.
 */
#include "quorvik/tables/cashbook/Promemoria.h"

#include "quorvik/services/Clock.h"
#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.3};

// The origin columns are the reminder window's, shown to the system level only.
const ColumnDesign kColumns[] = {
    {"TestoPromemoria", krxdText, 255},
    {"DataProssimaNotifica", krxdDateTime, 0,
     {.Info = "Data di Notifica (ultima o prossima)", .ItalianName = "Data Notifica"}},
    {"NomeTabellaOrigine", krxdText, 64,
     {.Required = false, .Info = "Identifica la tabella di origine del messaggio", .View = krulUserSystem}},
    {"NomeCampoDataOrigine", krxdText, 64,
     {.Required = false, .Info = "Identifica il campo data origine del messaggio", .View = krulUserSystem}},
    {"IDElementoOrigine", krxdText, 255,
     {.Required = false, .Info = "Identifica l'elemento che ha originato il messaggio", .View = krulUserSystem}},
    {"Chiuso", krxdBoolean, 0, {.Info = "Indica la validità o meno del promemoria"}},
    {"DataRiferimento", krxdDateTime, 0, {.Edit = krulUserSystem, .View = krulUserSystem, .Add = krulUserSystem}},
};

// None of these is unique, so several reminders can come from the same row of origin.
const IndexDesign kIndexes[] = {
    {"DataProssimaNotifica", false}, {"NomeTabellaOrigine", false}, {"NomeCampoDataOrigine", false},
    {"IDElementoOrigine", false},    {"DataRiferimento", false},
};

} // namespace

void Promemoria::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Promemoria::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The text and the notification time are not preset; both are left to whoever adds the row.
void Promemoria::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Chiuso"), false);
    // The column is reserved to the system level for viewing, adding and editing, so the moment of
    // creation has to be set here.
    ds.setColValue(QStringLiteral("DataRiferimento"), clock::now());
    ds.setColValue(QStringLiteral("IDElementoOrigine"), QString());
    ds.setColValue(QStringLiteral("NomeTabellaOrigine"), QString());
    ds.setColValue(QStringLiteral("NomeCampoDataOrigine"), QString());
}

} // namespace quorvik
