#include "quorvik/tables/cashbook/TipiDocumento.h"

#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {
    .Version = 2.9, .Description = "Tipi Documento / Progressivi", .Edit = krulUserAdmin, .Add = krulUserDefault};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"Lettera", krxdUCaseText, 2,
     {.Info = "Eventuale lettera da abbinare al progressivo nella stampa dei documenti (Es. 'A' per 1/A)"}},
    {"Contabilizza", krxdBoolean, 0, {.Info = "Identifica se si tratta di un'operazione da contabilizzare"}},
    {"Ambito", krxdInteger, 0, {.Info = "Indica l'ambito di utilizzo", .Choices = kAmbitoChoices}},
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
    {"CodiceSDI", krxdUCaseText, 6,
     {.Required = false, .Info = "Tipo documento " QV_SDI_CONFORMITY, .Choices = kCodiceDocumentoSDIChoices}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

const QString kDescrizione = QStringLiteral("Descrizione");
const QString kAmbito = QStringLiteral("Ambito");

// A new type serves every party and operation, is posted and enabled, and
// is numbered by year without a letter.
void presetNewType(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("TipoOperazione"), kLoadUnloadServices);
    ds.setColValue(kAmbito, kCustomersAndSuppliers);
    ds.setColValue(QStringLiteral("Contabilizza"), true);
    ds.setColValue(QStringLiteral("Abilitato"), true);
    ds.setColValue(QStringLiteral("Lettera"), QString());
    ds.setColValue(QStringLiteral("ProgressivoAnnuale"), true);
}

void confirmRenamingType(clsDataSource &ds)
{
    confirmRenaming(ds, kDescrizione,
                    QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte "
                                   "le operazioni già associate a questo tipo di documento, se si tratta di una nuova "
                                   "tipologia si consiglia di creare un altro tipo di documento..."));
}

void seedDocumentTypes(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "FATTURA"}, {"Contabilizza", true}, {"CodiceSDI", "TD01"}});
    addRow(ds, {{"Descrizione", "ACCONTO FATTURA"}, {"Contabilizza", true}, {"CodiceSDI", "TD02"}});
    addRow(ds, {{"Descrizione", "SCONTRINO FISCALE"}, {"Contabilizza", true}, {"Ambito", 3}, {"TipoOperazione", 2}});
    addRow(ds, {{"Descrizione", "RESO NON FISCALE"}, {"Contabilizza", false}, {"TipoOperazione", 3}});
    addRow(ds, {{"Descrizione", "NOTA DI CREDITO"}, {"Contabilizza", true}, {"TipoOperazione", 3}, {"CodiceSDI", "TD04"}});
    addRow(ds, {{"Descrizione", "RICEVUTA NON FISCALE"}, {"Contabilizza", false}, {"TipoOperazione", 2}});
    addRow(ds, {{"Descrizione", "SCONTRINO NON FISCALE"}, {"Contabilizza", false}, {"Ambito", 3}, {"TipoOperazione", 2}});
    addRow(ds, {{"Descrizione", "AUTO-FATTURA"}, {"Contabilizza", true}, {"CodiceSDI", "TD20"}});
}

// The statements of each step, as the old archives ran them and, where
// those used UCase, as this system's engines run them.
const UpgradeSql kStep1[] = {{"UPDATE TipiDocumento SET Fiscale=Contabilizza"}};
const UpgradeSql kStep2[] = {{"UPDATE TipiDocumento SET Contabilizza=RicevutaFiscale"}};
// A True stored as -1 and one stored as 1 are both not 0.
const UpgradeSql kStep3[] = {
    {"UPDATE TipiDocumento SET Ambito=3 WHERE Scontrino=True", "UPDATE TipiDocumento SET Ambito=3 WHERE Scontrino<>0"}};
const UpgradeSql kStep5[] = {
    {"UPDATE TipiDocumento SET TipoOperazione=3 WHERE UCase(Descrizione) Like '%RESO%' Or UCase(Descrizione) Like "
     "'%CREDITO%' ",
     "UPDATE TipiDocumento SET TipoOperazione=3 WHERE UPPER(Descrizione) Like '%RESO%' Or UPPER(Descrizione) Like "
     "'%CREDITO%' "},
    {"UPDATE TipiDocumento SET TipoOperazione=2, Ambito =1 WHERE UCase(Descrizione) Like '%RICEVUTA%'",
     "UPDATE TipiDocumento SET TipoOperazione=2, Ambito =1 WHERE UPPER(Descrizione) Like '%RICEVUTA%'"},
    {"UPDATE TipiDocumento SET TipoOperazione=2, Ambito =3 WHERE UCase(Descrizione) Like '%SC' Or UCase(Descrizione) "
     "Like '%SCONTRINO%' ",
     "UPDATE TipiDocumento SET TipoOperazione=2, Ambito =3 WHERE UPPER(Descrizione) Like '%SC' Or UPPER(Descrizione) "
     "Like '%SCONTRINO%' "},
    {"UPDATE TipiDocumento SET TipoOperazione=2, Ambito =1 WHERE UCase(Descrizione) Like '%VEND%' Or "
     "UCase(Descrizione) Like '%USCITA%' Or UCase(Descrizione) Like '%ACCONTO%'",
     "UPDATE TipiDocumento SET TipoOperazione=2, Ambito =1 WHERE UPPER(Descrizione) Like '%VEND%' Or "
     "UPPER(Descrizione) Like '%USCITA%' Or UPPER(Descrizione) Like '%ACCONTO%'"},
    {"UPDATE TipiDocumento SET TipoOperazione=1, Ambito =2 WHERE UCase(Descrizione) Like '%ACQ%' Or "
     "UCase(Descrizione) Like '%ENTRATA%' ",
     "UPDATE TipiDocumento SET TipoOperazione=1, Ambito =2 WHERE UPPER(Descrizione) Like '%ACQ%' Or "
     "UPPER(Descrizione) Like '%ENTRATA%' "},
    {"UPDATE TipiDocumento SET TipoOperazione=1 WHERE UCase(Descrizione) Like '%ACQ%' Or UCase(Descrizione) Like "
     "'%ENTRATA%' ",
     "UPDATE TipiDocumento SET TipoOperazione=1 WHERE UPPER(Descrizione) Like '%ACQ%' Or UPPER(Descrizione) Like "
     "'%ENTRATA%' "},
};
const UpgradeSql kStep6[] = {
    {"UPDATE TipiDocumento SET TipoArrotondamento=1 WHERE Ambito=3"},
    {"UPDATE TipiDocumento SET TipoArrotondamento=3 WHERE (Ambito=1 Or Ambito = 0)"},
    {"UPDATE TipiDocumento SET TipoArrotondamento=1 WHERE TipoArrotondamento Is NULL"},
};
const UpgradeSql kStep7[] = {
    {"UPDATE TipiDocumento SET CodiceSDI='TD01' WHERE CodiceSDI IS NULL AND UCase(Descrizione) Like '%FATTURA%'",
     "UPDATE TipiDocumento SET CodiceSDI='TD01' WHERE CodiceSDI IS NULL AND UPPER(Descrizione) Like '%FATTURA%'"},
    {"UPDATE TipiDocumento SET CodiceSDI='TD04' WHERE CodiceSDI IS NULL AND UCase(Descrizione) Like '%DI CREDITO%'",
     "UPDATE TipiDocumento SET CodiceSDI='TD04' WHERE CodiceSDI IS NULL AND UPPER(Descrizione) Like '%DI CREDITO%'"},
};

// Every step skips what fails: the first ones name columns that only some
// older layouts had.
void upgradeDocumentTypes(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    if (oldVersion <= 1.1) runUpgradeIgnoringErrors(cn, kStep1);
    if (oldVersion < 1.5) runUpgradeIgnoringErrors(cn, kStep2);
    if (oldVersion < 1.6) runUpgradeIgnoringErrors(cn, kStep3);
    if (oldVersion < 1.9) {
        // Refused by the unique description where the type exists.
        ignoringErrors([&] {
            addRow(ds, {{"Descrizione", "NOTA DI CREDITO"}, {"Contabilizza", true}, {"Ambito", 0}, {"TipoOperazione", 3}});
        });
        ds.CancelRowIfNeeded();
    }
    if (oldVersion < 2.0) runUpgradeIgnoringErrors(cn, kStep5);
    if (oldVersion < 2.4) runUpgradeIgnoringErrors(cn, kStep6);
    if (oldVersion < 2.9) runUpgradeIgnoringErrors(cn, kStep7);
}

} // namespace

void TipiDocumento::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiDocumento::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void TipiDocumento::OnNewRow(clsDataSource &ds) { presetNewType(ds); }

void TipiDocumento::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) confirmRenamingType(ds);
}

void TipiDocumento::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kAmbito) roundingByScope(ds);
}

void TipiDocumento::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) seedDocumentTypes(ds);
    else upgradeDocumentTypes(ds, oldVersion);
}

} // namespace quorvik
