/*
 * Defines the kinds of transport document, presets new ones and brings the table's rows up to date
 * when its structure changes. A newly created table is seeded, while an existing one passes
 * through the upgrade steps newer than its stored version; the two paths share one function that
 * adds the supplier and return kinds. On later edits, a change of description goes to a
 * confirmation before it is stored, and a change of scope goes on to the rounding rule afterwards.
 * The upgrade statements recognise many kinds by words in their description, so they depend on
 * what users have typed.
 */
#include "quorvik/tables/delivery/TipiTrasporto.h"

#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

// Version 2.5 lies above the last upgrade step at 2.3, so tables already at 2.3 or later run none
// of the steps.
const IdentityDesign kIdentity = {
    .Version = 2.5, .Description = "Tipi Trasporto / Progressivi", .Edit = krulUserAdmin, .Add = krulUserDefault};

// Transport kinds serve no receipts, so their scope list stops at suppliers.
const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"Abbreviazione", krxdText, 8},
    {"Lettera", krxdUCaseText, 2,
     {.Info = "Eventuale lettera da abbinare al progressivo nella stampa dei documenti (Es. 'A' per 1/A)"}},
    {"Ambito", krxdInteger, 0,
     {.Info = "Indica l'ambito di utilizzo", .Choices = "0|CLIENTI / FORNITORI|1|SOLO CLIENTI|2|SOLO FORNITORI"}},
    {"TipoOperazione", krxdInteger, 0,
     {.Info = "Tipo di operazione che il documento può gestire", .Choices = kTipoOperazioneChoices}},
    {"TipoArrotondamento", krxdInteger, 0,
     {.Required = false,
      .Info = "Tipo di arrotondamento predefinito da applicare alle righe del documento",
      .Choices = kTipoArrotondamentoChoices}},
    {"Abilitato", krxdBoolean, 0,
     {.Info = "Indica se questo tipo di documento può essere usato per le successive operazioni"}},
    {"ProgressivoAnnuale", krxdBoolean, 0,
     {.Info = "Indica se il progressivo riparte da 1 ogni anno (altrimenti si incrementa sempre da inizio attività)"}},
    {"AnnoInizioAttività", krxdInteger, 0,
     {.Required = false,
      .Info = "Eventuale anno di riferimento per l'inizio attività o cambio gestione (impostare per evitare controlli "
              "di coerenza / progressivi degli anni precedenti)"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

const QString kDescrizione = QStringLiteral("Descrizione");
const QString kAmbito = QStringLiteral("Ambito");

// A new kind serves both parties for any operation, is enabled and is
// numbered by year without a letter.
void presetNewKind(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Abilitato"), true);
    ds.setColValue(QStringLiteral("TipoOperazione"), int32_t(kLoadUnloadServices));
    ds.setColValue(kAmbito, int32_t(kCustomersAndSuppliers));
    ds.setColValue(QStringLiteral("Lettera"), QString());
    ds.setColValue(QStringLiteral("ProgressivoAnnuale"), true);
}

// The note tables hold a reference to the kind, not a copy of its text, which is why a rename
// reaches the notes already made.
void confirmRenamingKind(clsDataSource &ds)
{
    confirmRenaming(ds, kDescrizione,
                    QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte "
                                   "le operazioni già associate a questo tipo di trasporto, se si tratta di una nuova "
                                   "tipologia si consiglia di creare un altro tipo di trasporto..."));
}

// Both the seeding of a new table and the upgrade from below 1.2 call this, so a change here
// alters both.
void addSupplierAndReturnKinds(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "Carico da Fornitore (d.d.t.)"},
                {"Abbreviazione", "Carico"},
                {"Ambito", int32_t(kSuppliersOnly)},
                {"TipoOperazione", int32_t(kLoadOnly)}});
    addRow(ds, {{"Descrizione", "Reso da Cliente (d.d.t.)"},
                {"Abbreviazione", "ResoCli"},
                {"Ambito", int32_t(kCustomersOnly)},
                {"TipoOperazione", int32_t(kLoadOnly)}});
}

void seedTransportKinds(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "Documento di Trasporto / Bolla"},
                {"Abbreviazione", "D.d.T."},
                {"TipoOperazione", int32_t(kUnloadServicesOnly)}});
    addSupplierAndReturnKinds(ds);
}

// The statements of each step as the old archives ran them and, where
// those used UCase, as this system's engines run them.
const UpgradeSql kStep14[] = {
    {"UPDATE TipiTrasporto SET Ambito=2 WHERE ucase(Descrizione) Like ('%CARICO%') OR ucase(Descrizione) Like "
     "('%FORNITOR%')",
     "UPDATE TipiTrasporto SET Ambito=2 WHERE UPPER(Descrizione) Like ('%CARICO%') OR UPPER(Descrizione) Like "
     "('%FORNITOR%')"},
    {"UPDATE TipiTrasporto SET Ambito=1 WHERE ucase(Descrizione) Like ('%RESO%') OR ucase(Descrizione) Like "
     "('%CLIENT%')",
     "UPDATE TipiTrasporto SET Ambito=1 WHERE UPPER(Descrizione) Like ('%RESO%') OR UPPER(Descrizione) Like "
     "('%CLIENT%')"},
};
// Covers any description with RESO in it; step 1.9 sets the same value again, but only where
// CLIENTE is present too.
const UpgradeSql kStep16[] = {
    {"UPDATE TipiTrasporto SET TipoOperazione=3 WHERE ucase(Descrizione) Like ('%RESO%')",
     "UPDATE TipiTrasporto SET TipoOperazione=3 WHERE UPPER(Descrizione) Like ('%RESO%')"},
};
// Replaces the whole description, not just the matched words. The new text still contains RESO and
// CLIENTE, which step 1.9 looks for.
const UpgradeSql kStep18[] = {
    {"UPDATE TipiTrasporto SET Descrizione='Reso da Cliente (d.d.t.)' WHERE Descrizione Like ('%Reso a Cliente%')"},
};
// Descriptions decide the operation: 'Documento di Trasporto / Bolla' has both DOCUMENTO and BOLLA
// and no RESO, so the third statement gives it 2. The last statement turns a null Ambito into 0;
// step 2.3 compares Ambito with 0, which a null would never match.
const UpgradeSql kStep19[] = {
    {"UPDATE TipiTrasporto SET TipoOperazione=3 WHERE ucase(Descrizione) Like ('%RESO%') AND ucase(Descrizione) "
     "Like ('%CLIENTE%')",
     "UPDATE TipiTrasporto SET TipoOperazione=3 WHERE UPPER(Descrizione) Like ('%RESO%') AND UPPER(Descrizione) "
     "Like ('%CLIENTE%')"},
    {"UPDATE TipiTrasporto SET TipoOperazione=1 WHERE ucase(Descrizione) Like ('%CARICO%') OR ucase(Descrizione) "
     "Like ('%FORNITOR%')",
     "UPDATE TipiTrasporto SET TipoOperazione=1 WHERE UPPER(Descrizione) Like ('%CARICO%') OR UPPER(Descrizione) "
     "Like ('%FORNITOR%')"},
    {"UPDATE TipiTrasporto SET TipoOperazione=2 WHERE ucase(Descrizione) Like ('%DOCUMENTO%') AND "
     "ucase(Descrizione) Like ('%BOLLA%') AND NOT ucase(Descrizione) Like ('%RESO%')",
     "UPDATE TipiTrasporto SET TipoOperazione=2 WHERE UPPER(Descrizione) Like ('%DOCUMENTO%') AND "
     "UPPER(Descrizione) Like ('%BOLLA%') AND NOT UPPER(Descrizione) Like ('%RESO%')"},
    {"UPDATE TipiTrasporto SET Ambito=0 WHERE Ambito Is Null"},
};
// The first two statements overwrite any rounding already stored for scopes 3, 1 and 0. The last
// fills only nulls, so a kind with scope 2 gets 1 if it had none and keeps its value otherwise.
const UpgradeSql kStep23[] = {
    {"UPDATE TipiTrasporto SET TipoArrotondamento=1 WHERE Ambito=3"},
    {"UPDATE TipiTrasporto SET TipoArrotondamento=3 WHERE Ambito=1 Or Ambito = 0"},
    {"UPDATE TipiTrasporto SET TipoArrotondamento=1 WHERE TipoArrotondamento Is NULL"},
};

// The tests are separate, not alternatives, and go upwards: a table at 1.7 runs steps 1.8, 1.9 and
// 2.3 in turn. Below 1.2 the new rows are added first, so the later statements can reach them as
// well.
void upgradeTransportKinds(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    if (oldVersion < 1.2) addSupplierAndReturnKinds(ds);
    if (oldVersion < 1.4) runUpgrade(cn, kStep14);
    if (oldVersion < 1.6) runUpgrade(cn, kStep16);
    if (oldVersion < 1.8) runUpgrade(cn, kStep18);
    if (oldVersion < 1.9) runUpgrade(cn, kStep19);
    if (oldVersion < 2.3) runUpgrade(cn, kStep23);
}

} // namespace

void TipiTrasporto::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiTrasporto::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void TipiTrasporto::OnNewRow(clsDataSource &ds) { presetNewKind(ds); }

void TipiTrasporto::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) confirmRenamingKind(ds);
}

void TipiTrasporto::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The receipts' scope, which no list offers here, may still be stored.
    if (column == kAmbito) roundingByScope(ds);
}

void TipiTrasporto::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The paths exclude each other because seeding already adds the supplier and return kinds, and
    // an upgrade from below 1.2 would add them a second time.
    if (created) seedTransportKinds(ds);
    else upgradeTransportKinds(ds, oldVersion);
}

} // namespace quorvik
