/*
 * Declares the table of print profiles, presets new ones and fills a newly created table with the
 * starter profiles. The same class can serve a table under another name, held in m_useTableName;
 * that name changes the table's identity and also decides whether the starter profiles are added,
 * so it has to be set before either method runs.
 */
#include "quorvik/tables/cashbook/TabProspettiStampa.h"

#include "quorvik/tables/cashbook/StarterProfiles.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.8, .Description = "Prospetti di Stampa", .Edit = krulUserSystem};

// The starter profiles are added by column name, so renaming a column here means changing the
// matching name in StarterProfiles.cpp as well.
const ColumnDesign kColumns[] = {
    {"NomeTabellaOrigine", krxdText, 64},
    {"NomeReference", krxdText, 64},
    {"NomeProspetto", krxdText, 64},
    {"NomeGruppo", krxdText, 64},
    {"NomeStampante", krxdText, 64},
    {"RichiediSelezioneStampante", krxdBoolean},
    {"NumeroColonne", krxdInteger, 0, {.Info = "Numero di moduli (colonne) contenuti in ogni foglio (copie multiple)"}},
    {"AltezzaModulo", krxdSingle, 0, {.Info = "Altezza del modulo espresso in millimetri"}},
    {"LarghezzaModulo", krxdSingle, 0, {.Info = "Larghezza del modulo espresso in millimetri"}},
    {"MargineSuperiore", krxdSingle, 0, {.Info = "Margine superiore del foglio espresso in millimetri"}},
    {"MargineSinistro", krxdSingle, 0, {.Info = "Margine sinistro del foglio espresso in millimetri"}},
    {"MargineSuperioreRighe", krxdSingle, 0,
     {.Info = "Margine superiore di inizio righe dettaglio rispetto all'inizio modulo espresso in millimetri"}},
    {"MargineInferioreRighe", krxdSingle, 0,
     {.Info = "Margine inferiore di fine righe dettaglio rispetto all'inizio modulo espresso in millimetri"}},
    {"AltezzaRigheDettaglio", krxdSingle, 0, {.Info = "Altezza di ogni riga di dettaglio espressa in millimetri"}},
    {"ImmagineSfondo", krxdImageFilePath, 0,
     {.Info = "Nome completo del file contenente l'immmagine di sfondo (carta intestata)"}},
    {"MargineInferioreSfondo", krxdSingle, 0, {.Info = "Bordo inferiore per l'immagine di sfondo espresso in millimetri"}},
    {"OrientamentoOrizzontale", krxdBoolean, 0, {.Info = "Orienta i moduli orizzontalmente (ruota di 90 gradi)"}},
    {"IstruzioniStampa", krxdLargeText, 0, {.Info = "Codice di stampa in linguaggio VB Script"}},
    {"NumeroCopie", krxdInteger, 0, {.Info = "Richiede all'utente il numero di eventuali etichette da saltare"}},
    {"LanguageType", krxdInteger, 0,
     {.Required = false,
      .Info = "Linguaggio di programmazione (se non specificato quello predefinito è VBScript)",
      .Choices = "0|VBScript|1|VB.Net|2|CSharp Script|3|CSharp"}},
};

// A new profile: one module per sheet, portrait, one copy, no background,
// no printer question; what the designer fills starts empty.
void presetNewProfile(clsDataSource &ds)
{
    // An empty string stands for no reference. The column is part of the unique index, so the
    // profiles of a table without a reference share this one value.
    ds.setColValue(QStringLiteral("NomeReference"), QString());
    ds.setColValue(QStringLiteral("NomeGruppo"), QString());
    ds.setColValue(QStringLiteral("NumeroColonne"), 1);
    // The measures of the detail rows, such as AltezzaRigheDettaglio, are not preset with these
    // and start empty, as DefineIdentity arranges.
    for (const char *column : {"AltezzaModulo", "LarghezzaModulo", "MargineSuperiore", "MargineSinistro"})
        ds.setColValue(QString::fromLatin1(column), 0);
    ds.setColValue(QStringLiteral("ImmagineSfondo"), QString());
    ds.setColValue(QStringLiteral("MargineInferioreSfondo"), 0);
    ds.setColValue(QStringLiteral("OrientamentoOrizzontale"), false);
    ds.setColValue(QStringLiteral("RichiediSelezioneStampante"), false);
    ds.setColValue(QStringLiteral("NumeroCopie"), 1);
}

} // namespace

void TabProspettiStampa::DefineIdentity(clsDefTableIdentity &identity)
{
    declare(identity, kIdentity);
    // The table name can vary while the object name below stays the same: with m_useTableName set
    // to "Etichette" the table is Etichette and the object is still TabProspettiStampa.
    identity.setTableName(m_useTableName.isEmpty() ? QStringLiteral("TabProspettiStampa") : m_useTableName);
    identity.setObjectName(QStringLiteral("TabProspettiStampa"));
    // Columns the new-row rule leaves alone start empty, not with the archive's initial values.
    identity.setInitialNumericFieldsValue(com::Variant());
    identity.setInitialTextFieldsValue(com::Variant());
    identity.setTextFillerChar(QString());
}

void TabProspettiStampa::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    // Unique over source table, reference and profile name together: a profile called "Fattura"
    // may exist for two source tables, but not twice for the same table and reference. The starter
    // profiles must keep to this too, as they are added to the same table.
    inx.Add(QStringLiteral("NomeTabellaOrigine"), true, QStringLiteral("Report"))
        ->AddRef(QStringLiteral("NomeReference"))
        ->AddCol(QStringLiteral("NomeProspetto"));
}

// Sets defaults for the person adding a profile; NomeTabellaOrigine, NomeProspetto and the script
// are left to be filled in.
void TabProspettiStampa::OnNewRow(clsDataSource &ds) { presetNewProfile(ds); }

// Tied to the creation of the table, so a starter profile the user has deleted or changed is not
// added again when the structure is updated later.
void TabProspettiStampa::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // Only the program's own table: another program's profiles under a name of its own start empty.
    if (created && m_useTableName.isEmpty()) AddStarterProfiles(ds);
}

} // namespace quorvik
