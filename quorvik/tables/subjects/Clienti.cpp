/*
 * Declares the customer table as an extension of the subjects, presets new customers, checks them
 * on saving and seeds or upgrades the stored rows. The company name, VAT number, PEC and CodiceSDI
 * are not among the columns declared here; the rules reach them through the same data source as
 * part of the subject. The Use_Agenti option steers both the structure and the presets, and the
 * two must agree. The last upgrade step relies on the subjects having been upgraded first, because
 * it reads a table they leave behind.
 */
#include "quorvik/tables/subjects/Clienti.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/subjects/SubjectCodes.h"

#include "connection/clsConnection.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 4.5, .ParentTable = "Soggetti"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16, {.Info = "Codice del Cliente"}},
    {"PercentualeSconto", krxdDouble, 0,
     {.Info = "Percentuale di sconto predefinita per il cliente",
      .Edit = krulUserAdmin,
      .Add = krulUserDefault,
      .Format = "0.0"}},
    {"Stato", krxdUCaseText, 1,
     {.Info = "Stato attuale del Cliente (informazione di servizio)",
      .Choices = "||A|ATTIVO|C|CONTROLLARE|I|INSOLVENTE|P|PRIORITARIO|S|SOLO CONTANTI"}},
    {"DataNascita", krxdDate, 0,
     {.Required = false,
      .Info = "Eventuale data di nascita del Cliente per notifiche / promozioni e comunicazioni varie (vedi Promemoria)"}},
};

// Kept apart from the other references so that the optional agent can be declared between the
// price list and the rest.
const ReferenceDesign kPriceList = {
    "ListinoPredefinito", "Listini",
    {.DescriptionColumns = "Descrizione", .Info = "Listino predefinito per la selezione dei prezzi di vendita"}};
const ReferenceDesign kAgent = {"Agente", "Agenti",
                                {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale",
                                 .Info = "Agente incaricato per il Cliente"}};
const ReferenceDesign kOtherReferences[] = {
    {"TipoPagamentoAbituale", "TipiPagamento",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione", .Info = "Tipo di pagamento abituale", .Group = "Pagamento"}},
    {"BancaDiAppoggio", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
      .Info = "Banca di appoggio per i pagamenti (se prevista)",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per il fornitore (altrimenti usa quella configurata nei parametri generali)",
      .Group = "Pagamento",
      .MinRequired = 0}},
    {"Documenti", "Documenti", {.Multiple = true, .Owner = true, .DescriptionColumns = "Data,File,Note", .Group = "Documenti"}},
};

// The unique code also reserves the zeros of the seeded customer: no second customer can take
// them.
const IndexDesign kIndexes[] = {{"Codice", true}};

// This statement and the next two copy values from a column's former name to its present one, so
// both columns must exist when they run.
const UpgradeSql kCompanyNameTo2_2[] = {{"UPDATE Clienti SET RagioneSociale=Ragione_Sociale"}};
const UpgradeSql kTownTo2_5[] = {{"UPDATE Clienti SET OID_Città=OID_Comune"}};
const UpgradeSql kShippingTownTo2_6[] = {{"UPDATE Clienti SET OID_CittàSpedizione=OID_ComuneSpedizione"}};
// The payment data the subjects' upgrade kept aside come back to the customer.
const UpgradeSql kPaymentDataBefore4_2[] = {
    {"UPDATE Clienti,TmpPagam SET Clienti.OID_TipoPagamentoAbituale=TmpPagam.OID_TipoPagamentoAbituale, "
     "Clienti.OID_BancaDiAppoggio=TmpPagam.OID_BancaDiAppoggio WHERE TmpPagam.OID=Clienti.OID_vyParent_Soggetti",
     "UPDATE Clienti SET OID_TipoPagamentoAbituale=(SELECT TmpPagam.OID_TipoPagamentoAbituale FROM TmpPagam WHERE "
     "TmpPagam.OID=Clienti.OID_vyParent_Soggetti), OID_BancaDiAppoggio=(SELECT TmpPagam.OID_BancaDiAppoggio FROM "
     "TmpPagam WHERE TmpPagam.OID=Clienti.OID_vyParent_Soggetti) WHERE OID_vyParent_Soggetti IN (SELECT OID FROM "
     "TmpPagam)"},
};

const QString kPEC = QStringLiteral("PEC");
const QString kCodiceSDI = QStringLiteral("CodiceSDI");
// Serves both ways: read from a row it counts as no code, and a blank code is stored as this
// value.
const QString kNoRecipientCode = QStringLiteral("0000000");
const char kGenericCustomer[] = "CLIENTE GENERICO";

void presetNewCustomer(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("PercentualeSconto"), 0.0);
    // The empty state is the first of the declared choices, so a new customer starts without any
    // mark.
    ds.setColValue(QStringLiteral("Stato"), QString());
    modGlobal::SetFirstBankReference(ds, QStringLiteral("BancaDiAppoggio"));
    ds.SetReference(QStringLiteral("TipoPagamentoAbituale"), QString());
    subjects::giveProgressiveCode(ds);
    ds.SetReference(QStringLiteral("ListinoPredefinito"), QStringLiteral("< BASE >"));
    // The reference is declared only under this same option; without the test the preset would
    // name a reference the table does not have.
    if (program().options.Use_Agenti) ds.SetReference(QStringLiteral("Agente"), QStringLiteral("00"));
}

// A customer without a certified mail address and without a recipient code
// (or a company whose address is the placeholder "@") is asked about; what
// stays blank is then stored as the placeholders the e-invoices expect.
void confirmEInvoiceAddress(clsDataSource &ds)
{
    const QString pec = trimmedEnd(ds.ColValueStr(kPEC));
    const QString sdi = trimmedEnd(ds.ColValueStr(kCodiceSDI));
    const bool vatNumber = !trimmedEnd(ds.ColValueStr(QStringLiteral("PartitaIVA"))).isEmpty();
    const bool noRecipient = sdi.isEmpty() || sdi == kNoRecipientCode;
    // With PEC and code both blank the question comes up, and the row then gets "@" and "0000000".
    // On the next save a customer without a VAT number is no longer asked, while one with a VAT
    // number is asked again until another address or a code is entered.
    if (noRecipient && (pec.isEmpty() || (vatNumber && ds.ColValueStr(kPEC) == QStringLiteral("@")))) {
        ds.setRemarkableFieldName(kPEC);
        ds.RaiseConfirmation(oqmtGeneric,
                             QStringLiteral("Per la Fatturazione Elettronica è necessario specificare l'indirizzo di "
                                            "posta PEC oppure il Codice Destinatario (SDI), si possono omettere solo "
                                            "nel caso di persone fisiche (con Codice Fiscale).\r\rConfermare senza ?"),
                             true);
    }
    // Each field is filled on its own: a customer with a recipient code but no PEC is not asked,
    // keeps the code and gets the "@".
    if (sdi.isEmpty()) ds.setColValue(kCodiceSDI, kNoRecipientCode);
    if (pec.isEmpty()) ds.setColValue(kPEC, QStringLiteral("@"));
}

// The customer of the counter sales, coded with zeros. It bears a name: the
// carrier for "no carrier" has the subject part all empty already, and the
// subjects' unique key refuses a second such part.
void seedCustomer(clsDataSource &ds)
{
    // A configured length of 5 gives the code "00000"; a negative length is raised to zero and,
    // like zero, gives an empty code.
    const int16_t length = program().options.ProgrLen_ClientiForn;
    const QString code(length > 0 ? length : 0, QLatin1Char('0'));
    addRow(ds, {{"Codice", code}, {"RagioneSociale", kGenericCustomer}, {"Indirizzo", ""}, {"Città", ""}});
}

void upgradeCustomers(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    if (oldVersion <= 2.2) runUpgrade(cn, kCompanyNameTo2_2);
    else if (oldVersion <= 2.5) runUpgrade(cn, kTownTo2_5);
    else if (oldVersion <= 2.6) runUpgrade(cn, kShippingTownTo2_6);
    // A table older than 4.0 is carried further only when it is empty; with rows in it the upgrade
    // ends in the demand for a new database.
    if (oldVersion < 4.0 && !ds.DataEmpty()) raiseNewDatabaseRequired(ds);
    // TmpPagam must already be there, so the subjects have to be upgraded before the customers. A
    // table at 4.1 gets the copy and one at 4.2 does not, which keeps later changes to payment
    // type and bank from being overwritten.
    if (oldVersion < 4.2) runUpgrade(cn, kPaymentDataBefore4_2);
}

} // namespace

void Clienti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Clienti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kPriceList);
    if (program().options.Use_Agenti) declare(ref, kAgent);
    declare(ref, kOtherReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(QStringLiteral("Codice"));
}

void Clienti::OnNewRow(clsDataSource &ds) { presetNewCustomer(ds); }

void Clienti::OnUpdateRow(clsDataSource &ds)
{
    // The checks belong to validation alone; outside it the row is left as it is, with no question
    // asked and no placeholders written.
    if (!ds.RowValidating()) return;
    // The code is demanded before the e-invoice question is put, but not while the structure is
    // being checked.
    if (!subjects::checkingStructure(ds))
        subjects::requireCode(ds, QStringLiteral("Impostare un Codice valido per l'identificazione univoca del "
                                                 "Cliente, per generare automaticamente un progressivo per ogni "
                                                 "Cliente configurarne la lunghezza nei parametri generali..."));
    confirmEInvoiceAddress(ds);
}

void Clienti::OnSelect(clsDataSource &ds) { subjects::listFields(ds, QStringLiteral("*,Codice,RagioneSociale")); }

void Clienti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A new table has nothing to convert, and an upgraded one keeps its rows without being given a
    // second generic customer.
    if (created) seedCustomer(ds);
    else upgradeCustomers(ds, oldVersion);
}

} // namespace quorvik
