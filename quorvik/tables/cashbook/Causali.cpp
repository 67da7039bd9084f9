/*
 * Defines the table of reasons for trading documents, fills it when it is created and brings older
 * archives up to the current structure. New rows get neutral presets, and a change of the
 * description passes through a confirmation first. When the library reports an updated structure,
 * a table just created receives the standard reasons, while one that already existed runs the
 * upgrade steps that its old version still lacks. Those steps derive the newer columns from the
 * wording of the descriptions, so the texts in the SQL patterns matter as much as the codes they
 * set.
 */
#include "quorvik/tables/cashbook/Causali.h"

#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

// The highest limit tested in upgradeReasons equals this version. A further step needs a higher
// version here and a limit equal to it there, or archives already at 2.2 would not meet its
// condition.
const IdentityDesign kIdentity = {.Version = 2.2};

// Choices alternate a stored value and its label, so 1|SOLO MAGAZZINO stores 1. The lists of
// operations, scopes and e-invoice codes are shared constants, which keeps the numbers the same
// wherever they are used.
const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 64},
    {"TipoCausale", krxdInteger, 0,
     {.Info = "Tipo di gestione che la causale prevede (contabile, magazzino, etc.)",
      .Choices = "0|GENERICA|1|SOLO MAGAZZINO|2|SOLO CONTABILE"}},
    {"TipoOperazione", krxdInteger, 0,
     {.Info = "Tipo di operazione che la causale può gestire", .Choices = kTipoOperazioneChoices}},
    {"InConto", krxdBoolean, 0, {.Info = "Identifica un'operazione in conto vendita, riparazione etc."}},
    {"Ambito", krxdInteger, 0, {.Info = "Indica l'ambito di utilizzo", .Choices = kAmbitoChoices}},
    {"Abilitato", krxdBoolean, 0, {.Info = "Indica se la causale può essere usata per le successive operazioni"}},
    {"CodiceSostitutivoSDI", krxdUCaseText, 6,
     {.Required = false,
      .Info = "Eventuale codice documento (SDI) sostitutivo rispetto a quello impostato nel Tipo Documento "
              "(valorizzare solo se necessario)",
      .Choices = kCodiceDocumentoSDIChoices}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

const QString kDescrizione = QStringLiteral("Descrizione");

// These values are stored in the rows, so they must agree with the Choices of the column
// TipoCausale and with the plain numbers in the seed rows and upgrade statements. Renumbering them
// would change the meaning of existing archives.
enum TipoCausale : int { kGeneric = 0, kStockOnly = 1, kAccountsOnly = 2 };

// A new reason is generic, serves every operation and party, is on nobody's
// account and enabled.
void presetNewReason(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Ambito"), kCustomersAndSuppliers);
    ds.setColValue(QStringLiteral("TipoCausale"), kGeneric);
    ds.setColValue(QStringLiteral("Abilitato"), true);
    ds.setColValue(QStringLiteral("TipoOperazione"), kLoadUnloadServices);
    ds.setColValue(QStringLiteral("InConto"), false);
}

void confirmRenamingReason(clsDataSource &ds)
{
    // The text warns that the new description reaches the operations already tied to this reason,
    // and advises a separate reason for a new kind of operation.
    confirmRenaming(ds, kDescrizione,
                    QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte "
                                   "le operazioni già associate a questa causale, se si tratta di una nuova tipologia "
                                   "si consiglia di creare un altra causale..."));
}

void seedReasons(clsDataSource &ds)
{
    // The plain numbers are those of the enums: Ambito 1 is customers and 2 suppliers;
    // TipoOperazione 1 loads, 2 unloads and 3 returns. VENDITA therefore serves customers and
    // unloads stock, while ACQUISTO serves suppliers and loads it.
    addRow(ds, {{"Descrizione", "VENDITA"}, {"Ambito", 1}, {"TipoOperazione", 2}});
    addRow(ds, {{"Descrizione", "ACQUISTO"}, {"Ambito", 2}, {"TipoOperazione", 1}});
    addRow(ds, {{"Descrizione", "RESO"}, {"TipoOperazione", 3}, {"TipoCausale", 1}});
    addRow(ds, {{"Descrizione", "CONTO VISIONE"}, {"Ambito", 1}, {"TipoOperazione", 2}, {"InConto", true}});
    addRow(ds, {{"Descrizione", "CONTO VENDITA"}, {"Ambito", 2}, {"TipoOperazione", 1}, {"InConto", true}});
    // Goods for repair come in from a customer, so this row joins the customers' scope with
    // loading, where VENDITA joins it with unloading.
    addRow(ds, {{"Descrizione", "CONTO RIPARAZIONE"}, {"Ambito", 1}, {"TipoOperazione", 1}, {"InConto", true}});
    addRow(ds, {{"Descrizione", "RESO RIPARAZIONE / GARANZIA"}, {"TipoOperazione", 3}});
    addRow(ds, {{"Descrizione", "RESO / CONTO VISIONE"}, {"Ambito", 1}, {"TipoOperazione", 3}, {"InConto", true}});
    addRow(ds, {{"Descrizione", "RESO / CONTO VENDITA"}, {"Ambito", 2}, {"TipoOperazione", 3}, {"InConto", true}});
    addRow(ds, {{"Descrizione", "RESO / CONTO RIPARAZIONE"}, {"Ambito", 1}, {"TipoOperazione", 3}, {"InConto", true}});
    // A credit note is a return that touches the accounts only (TipoCausale 2), and its TD04 takes
    // the place of the code set in the document type.
    addRow(ds, {{"Descrizione", "NOTA DI CREDITO"}, {"TipoOperazione", 3}, {"TipoCausale", 2},
                {"CodiceSostitutivoSDI", "TD04"}});
}

// The statements of each step, as the old archives ran them and, where
// those used UCase or True, as this system's engines run them.
const UpgradeSql kStep1[] = {
    {"UPDATE Causali SET Ambito = 0"},
    {"UPDATE Causali SET Ambito = 1 WHERE UCase(Descrizione) IN ('VENDITA','CONTO VISIONE','CONTO "
     "RIPARAZIONE','RESO / CONTO VISIONE','RESO / CONTO RIPARAZIONE','CONTO LAVORAZIONE','RESO C/RIPARAZIONE','RESO "
     "CONTO LAVORAZIONE','RESO CONTO LAVORAZIONE + VENDITA')",
     "UPDATE Causali SET Ambito = 1 WHERE UPPER(Descrizione) IN ('VENDITA','CONTO VISIONE','CONTO "
     "RIPARAZIONE','RESO / CONTO VISIONE','RESO / CONTO RIPARAZIONE','CONTO LAVORAZIONE','RESO C/RIPARAZIONE','RESO "
     "CONTO LAVORAZIONE','RESO CONTO LAVORAZIONE + VENDITA')"},
    {"UPDATE Causali SET Ambito = 2 WHERE UCase(Descrizione) IN ('ACQUISTO','CONTO VENDITA','RESO / CONTO VENDITA')",
     "UPDATE Causali SET Ambito = 2 WHERE UPPER(Descrizione) IN ('ACQUISTO','CONTO VENDITA','RESO / CONTO VENDITA')"},
};
// The patterns with C. and C/ catch abbreviated descriptions such as RESO C/RIPARAZIONE, which do
// not contain the whole word CONTO.
const UpgradeSql kStep2[] = {
    {"UPDATE Causali SET InConto = True WHERE Descrizione Like '%CONTO%' OR Descrizione Like '%C.%' OR Descrizione "
     "Like '%C/%'"},
};
// The order matters, because a later statement overwrites what an earlier one set on the same row.
// A description holding both RESO and CREDITO first gets TipoCausale 1 and ends with 2. The two
// statements on Null come last, so they fill in 0 just where no earlier value exists.
const UpgradeSql kStep3[] = {
    {"UPDATE Causali SET TipoOperazione = 3 WHERE UCase(Descrizione) Like '%RESO%' OR UCase(Descrizione) Like "
     "'%CREDITO%'",
     "UPDATE Causali SET TipoOperazione = 3 WHERE UPPER(Descrizione) Like '%RESO%' OR UPPER(Descrizione) Like "
     "'%CREDITO%'"},
    {"UPDATE Causali SET TipoOperazione = 1 WHERE UCase(Descrizione) Like '%ACQUISTO%'",
     "UPDATE Causali SET TipoOperazione = 1 WHERE UPPER(Descrizione) Like '%ACQUISTO%'"},
    {"UPDATE Causali SET TipoOperazione = 2 WHERE UCase(Descrizione) Like '%VISIONE%'",
     "UPDATE Causali SET TipoOperazione = 2 WHERE UPPER(Descrizione) Like '%VISIONE%'"},
    {"UPDATE Causali SET TipoOperazione = 2 WHERE UCase(Descrizione) Like '%VENDITA%'",
     "UPDATE Causali SET TipoOperazione = 2 WHERE UPPER(Descrizione) Like '%VENDITA%'"},
    {"UPDATE Causali SET TipoCausale = 1 WHERE UCase(Descrizione) Like '%RESO%'",
     "UPDATE Causali SET TipoCausale = 1 WHERE UPPER(Descrizione) Like '%RESO%'"},
    {"UPDATE Causali SET TipoCausale = 2 WHERE UCase(Descrizione) Like '%N%' AND UCase(Descrizione) Like '%CREDITO%'",
     "UPDATE Causali SET TipoCausale = 2 WHERE UPPER(Descrizione) Like '%N%' AND UPPER(Descrizione) Like "
     "'%CREDITO%'"},
    {"UPDATE Causali SET TipoCausale = 0 WHERE TipoCausale Is Null"},
    {"UPDATE Causali SET Ambito = 0 WHERE Ambito Is Null"},
};
// Testing for Null keeps a code that was already chosen for a credit note. The result matches the
// seeded NOTA DI CREDITO, which starts with TD04.
const UpgradeSql kStep5[] = {
    {"UPDATE Causali SET CodiceSostitutivoSDI='TD04' WHERE CodiceSostitutivoSDI IS NULL AND Descrizione LIKE '%NOTA "
     "DI CREDITO%'"},
};

// The report scripts tested the retired return flag of the reasons; they
// test the operation of returns instead.
void rewriteReportScripts(clsDataSource &ds)
{
    const auto profiles = ds.GetDataSource(QStringLiteral("TabProspettiStampa"), oqoMissingParam);
    for (bool more = profiles->RowFirst(); more; more = profiles->RowNext()) {
        QString script = profiles->ColValueStr(QStringLiteral("IstruzioniStampa"));
        // The replacement keeps the rest of the script as it is. The old text no longer occurs in
        // the result, so running this again would leave the script unchanged.
        script.replace(QStringLiteral("ColValueBool(\"Reso\")"), QStringLiteral("ColValueNum(\"TipoOperazione\")=3"));
        profiles->setColValue(QStringLiteral("IstruzioniStampa"), script);
        profiles->UpdateRow();
    }
}

// No step skips a failure: the first one stops the upgrade.
void upgradeReasons(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    // Each limit is tested on its own, so an archive runs every step above its old version, in
    // ascending order. From 1.6 it skips the first two, then runs kStep3, the scripts and kStep5;
    // from 2.0 it runs kStep5 alone. The scripts must follow kStep3, which gives returns the
    // operation 3 that the rewritten scripts test.
    if (oldVersion < 1.5) runUpgrade(cn, kStep1);
    if (oldVersion < 1.6) runUpgrade(cn, kStep2);
    if (oldVersion < 1.8) runUpgrade(cn, kStep3);
    if (oldVersion < 2.0) rewriteReportScripts(ds);
    if (oldVersion < 2.2) runUpgrade(cn, kStep5);
}

} // namespace

void Causali::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Causali::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Causali::OnNewRow(clsDataSource &ds) { presetNewReason(ds); }

void Causali::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) confirmRenamingReason(ds);
}

void Causali::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The two paths exclude each other: the seed rows already carry codes in the current form, so
    // a new table needs none of the upgrade statements, and an existing archive is not given the
    // standard reasons again.
    if (created) seedReasons(ds);
    else upgradeReasons(ds, oldVersion);
}

} // namespace quorvik
