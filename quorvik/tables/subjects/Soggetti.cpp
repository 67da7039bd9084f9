#include "quorvik/tables/subjects/Soggetti.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.5, .Description = "Soggetti/Contatti"};

const ColumnDesign kColumns[] = {
    {"RagioneSociale", krxdText, 64, {.Info = "Ragione Sociale, Denominazione o Cognome e Nome"}},
    {"Nome", krxdText, 32, {.Required = false, .Info = "Eventuale Nome (solo per persone fisiche)"}},
    {"Cognome", krxdText, 32, {.Required = false, .Info = "Eventuale Cognome (solo per persone fisiche)"}},
    {"Indirizzo", krxdText, 127, {.Info = "Indirizzo della sede o della residenza", .Group = "Indirizzo"}},
    {"IndirizzoSpedizione", krxdText, 127, {.Info = "Indirizzo per la spedizione della merce", .Group = "Spedizione"}},
    {"PartitaIva", krxdText, 32, {.Group = "Dati Fiscali"}},
    {"CodiceFiscale", krxdText, 16, {.Group = "Dati Fiscali"}},
    {"Telefono", krxdText, 255, {.Info = "Nemero/i di telefono", .Group = "Recapiti"}},
    {"Cellulare", krxdText, 127, {.Required = false, .Info = "Nemero/i di cellulare", .Group = "Recapiti"}},
    {"EMail", krxdTextURL, 255, {.Info = "Indirizzo di posta elettronica", .Group = "Recapiti"}},
    {"InvioDocumenti", krxdBoolean, 0,
     {.Info = "Abilita l'invio dei documenti in formato elettronico (e-mail, ...)"}},
    {"Fax", krxdText, 255, {.Info = "Nemero/i di fax", .Group = "Recapiti"}},
    {"SitoInternet", krxdTextURL, 255, {.Info = "Indirizzo del dominio o sito internet", .Group = "Recapiti"}},
    {"DettagliEsenzione", krxdText, 127, {.Info = "La dicitura verrà riportata in fattura", .Group = "Dati Fiscali"}},
    {"Contatto", krxdText, 127,
     {.Info = "Nome o dati della persona da contattare se diversa dal soggetto", .Group = "Info"}},
    {"TotaleAcquistato", krxdCurrency, 0,
     {.Info = "Importo totale (lordo) degli acquisti effettuati al soggetto come fornitore",
      .Group = "Totali",
      .Edit = krulUserSystem}},
    {"TotaleVenduto", krxdCurrency, 0,
     {.Info = "Importo totale (lordo) delle vendite effettuate al soggetto come cliente",
      .Group = "Totali",
      .Edit = krulUserSystem}},
    {"ImportoSaldoIniziale", krxdCurrency, 0,
     {.Info = "Importo del saldo iniziale (lordo) relativo alla chiusura dell'anno o periodo precedente",
      .Group = "Totali",
      .Edit = krulUserAdmin}},
    {"Note", krxdText, 127, {.Info = "Note aggiuntive o informazioni rilevanti", .Group = "Info"}},
    {"LinguaReport", krxdInteger, 0,
     {.Required = false,
      .Info = "Lingua da utilizzare per la reportistica verso il soggetto",
      .Group = "Info",
      .Choices = "LANGUAGE"}},
    {"PEC", krxdTextURL, 100,
     {.Required = false,
      .Info = "Indirizzo di posta elettronica con firma digitale per documenti legali/fiscali (es. per fatturazione "
              "elettronica PA), impostare '@' se non prevista",
      .Group = "SDI/PA"}},
    {"CodiceSDI", krxdUCaseText, 7,
     {.Required = false,
      .Info = "Codice di interscambio per documenti legali/fiscali (es. per fatturazione elettronica, impostare "
              "0000000 se non disponibile)",
      .Group = "SDI/PA",
      .ItalianName = "Codice SDI"}},
    {"RegimeFiscaleSDI", krxdUCaseText, 6,
     {.Required = false,
      .Info = "Regime fiscale " QV_SDI_CONFORMITY,
      .Group = "SDI/PA",
      .Choices = kRegimeFiscaleSDIChoices}},
    {"FatturazioneElettronca", krxdBoolean, 0,
     {.Info = "Abilita le funzioni di Fatturazione Elettronica, " QV_SDI_CONFORMITY, .Group = "SDI/PA"}},
    // The nation of the town, read only.
    {"Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Città.Nazione"}},
    {"Appunti", krxdLargeText, 0,
     {.Required = false, .Info = "Appunti vari anche di grandi dimensioni", .Group = "Appunti"}},
};

const ReferenceDesign kPlaceReferences[] = {
    {"Città", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia,Nazione", .Info = "Comune della sede o di residenza",
      .Group = "Indirizzo"}},
    {"CittàSpedizione", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia,Nazione", .Info = "Città di destinazione della merce",
      .Group = "Spedizione"}},
};
const ReferenceDesign kZone = {"Zona", "ZoneGeografiche",
                               {.DescriptionColumns = "Descrizione", .Info = "Zona di appartenenza"}};
const ReferenceDesign kKindReferences[] = {
    {"Categoria", "CategorieSoggetti", {.DescriptionColumns = "Descrizione,Categoria"}},
    {"Attività", "Attività", {.DescriptionColumns = "Descrizione", .Info = "Attività svolta"}},
};
const ReferenceDesign kCurrencyShown = {"Valuta", "Valute",
                                        {.CodeColumn = "Simbolo",
                                         .DescriptionColumns = "Descrizione,RapportoDiCambio",
                                         .Info = "Valuta utilizzata",
                                         .Group = "Info",
                                         .View = krulUserDefault}};
const ReferenceDesign kExemption = {"EsenzioneIVA", "EsenzioniIva",
                                    {.DescriptionColumns = "Causale,Esenzione",
                                     .Info = "Eventuale esenzione IVA",
                                     .Group = "Dati Fiscali"}};

const IndexDesign kIndexes[] = {
    {"RagioneSociale,PartitaIva,CodiceFiscale,Indirizzo,Città", true, "SoggettoUnivoco"},
    {"PartitaIva", false},
    {"CodiceFiscale", false},
};

// Passed as declared, the VAT number and tax code twice included.
const char kPresentationHead[] = "RagioneSociale,Cognome,Nome,CodiceFiscale,PartitaIVA,Indirizzo,Città,Categoria,"
                                 "Attività,IndirizzoSpedizione,CittàSpedizione,PartitaIva,CodiceFiscale,Telefono,"
                                 "EMail,InvioDocumenti,Fax,SitoInternet,Contatto";
const char kSelection[] = "RagioneSociale,Cognome,Nome,CodiceFiscale,PartitaIVA,Indirizzo,Città";

const QString kRegime = QStringLiteral("RegimeFiscaleSDI");

void presetNewSubject(clsDataSource &ds)
{
    for (const char *column : {"Indirizzo", "IndirizzoSpedizione", "PartitaIva", "CodiceFiscale", "Telefono", "Fax",
                               "EMail", "SitoInternet", "Contatto", "Note", "DettagliEsenzione"})
        ds.setColValue(QString::fromLatin1(column), QString());
    for (const char *column : {"TotaleAcquistato", "TotaleVenduto", "ImportoSaldoIniziale"})
        ds.setColValue(QString::fromLatin1(column), 0);
    ds.setColValue(QStringLiteral("InvioDocumenti"), false);
    // The blank rows of the lookups, where they have one.
    ds.SetReference(QStringLiteral("Categoria"), QString());
    ds.SetReference(QStringLiteral("Città"), QString());
    if (program().options.Use_Zone) ds.SetReference(QStringLiteral("Zona"), QString());
    ds.SetReference(QStringLiteral("Attività"), QString());
    ds.SetReference(QStringLiteral("CittàSpedizione"), QString());
    if (const auto currency = ds.Database()->CurrencyDefault())
        ds.SetReference(QStringLiteral("Valuta"), currency->OnGetSymbol(true));
    ds.SetReference(QStringLiteral("EsenzioneIVA"), QString());
    ds.setColValue(QStringLiteral("FatturazioneElettronca"), true);
}

// A number entered or changed in this edit is asked about; a stored one is not.
bool enteredNow(const clsDataSource &ds, const QString &column)
{
    return !trimmedEnd(ds.ColValueStr(column)).isEmpty() && ds.ColValueChanging(column);
}

/// The question names the number and whose it is: asked where no form shows
/// the row (an e-invoice read from a file), it would say neither.
QString questionAbout(const clsDataSource &ds, const QString &what, const QString &column)
{
    QString text = what + QStringLiteral(" [") + trimmedEnd(ds.ColValueStr(column)) + QStringLiteral("]");
    const QString name = trimmedEnd(ds.ColValueStr(QStringLiteral("RagioneSociale")));
    if (!name.isEmpty()) text += QStringLiteral(" di ") + name;
    return text + QStringLiteral(" non è conforme");
}

void questionVATNumber(clsDataSource &ds)
{
    const QString column = QStringLiteral("PartitaIVA");
    if (!enteredNow(ds, column) || modZentoFormUtility::IsValidPartitaIVA(ds.ColValueStr(column))) return;
    ds.setRemarkableFieldName(column);
    ds.RaiseConfirmation(oqmtGeneric, questionAbout(ds, QStringLiteral("La Partita IVA"), column), true);
}

// A company's tax code is its VAT number.
void questionTaxCode(clsDataSource &ds)
{
    const QString column = QStringLiteral("CodiceFiscale");
    if (!enteredNow(ds, column)) return;
    const QString code = ds.ColValueStr(column);
    if (modZentoFormUtility::IsValidCodiceFiscale(code) || modZentoFormUtility::IsValidPartitaIVA(code)) return;
    ds.setRemarkableFieldName(column);
    ds.RaiseConfirmation(oqmtGeneric, questionAbout(ds, QStringLiteral("Il Codice Fiscale"), column), true);
}

// A subject without a regime takes its activity's.
void takeRegimeOfActivity(clsDataSource &ds, clsDataSource &activity)
{
    if (activity.RowInvalid()) return;
    const QString regime = activity.ColValueStr(kRegime);
    if (!regime.isEmpty() && ds.ColValueStr(kRegime).isEmpty()) ds.setColValue(kRegime, regime);
}

void upgradeSubjects(clsConnection &cn, double oldVersion)
{
    if (oldVersion < 1.1) {
        // The heirs' upgrades read each subject's former payment type and bank here.
        const UpgradeSql keepPayments[] = {
            {"SELECT OID, OID_TipoPagamentoAbituale, OID_BancaDiAppoggio INTO TmpPagam FROM Soggetti",
             "CREATE TABLE TmpPagam AS SELECT OID, OID_TipoPagamentoAbituale, OID_BancaDiAppoggio FROM Soggetti"}};
        runUpgrade(cn, keepPayments);
    } else if (oldVersion < 2.4) {
        const UpgradeSql dropUnique[] = {{"ALTER TABLE Soggetti DROP CONSTRAINT Soggetto"},
                                         {"ALTER TABLE Soggetti DROP FOREIGN KEY Soggetto"}};
        runUpgradeIgnoringErrors(cn, dropUnique);
    }
}

} // namespace

void Soggetti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Soggetti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    const ConfigurationValues &options = program().options;
    declare(col, kColumns);
    declare(ref, kPlaceReferences);
    if (options.Use_Zone) declare(ref, kZone);
    declare(ref, kKindReferences);
    ReferenceDesign currency = kCurrencyShown;
    if (!options.Use_Valuta) currency.Props.View = krulUserNone;
    declare(ref, currency);
    declare(ref, kExemption);
    declare(inx, kIndexes);
    QString presentation = QString::fromUtf8(kPresentationHead);
    if (options.Use_Zone) presentation += QStringLiteral(",Zona");
    inx.setPresentationSequence(presentation + QStringLiteral(",Valuta,EsenzioneIVA,DettagliEsenzione"));
    inx.setSelectionSequence(QString::fromUtf8(kSelection));
}

void Soggetti::OnNewRow(clsDataSource &ds) { presetNewSubject(ds); }

void Soggetti::OnUpdateRow(clsDataSource &ds)
{
    if (program().AcquisitionInProgress) return;
    questionVATNumber(ds);
    questionTaxCode(ds);
}

void Soggetti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &, bool &)
{
    if (reference == u"Attività" && referenced) takeRegimeOfActivity(ds, *referenced);
}

void Soggetti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (!created) upgradeSubjects(*ds.Connection(), oldVersion);
}

} // namespace quorvik
