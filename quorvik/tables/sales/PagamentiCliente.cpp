/*
 * Keeps a customer payment consistent with its instalments, the customer's sales total and its
 * cash-book movement. Edits arrive as before and after events: the before handler takes the old
 * amount out of a total and the after handler puts the new one in, so the two must stay paired.
 * Choosing a customer may bring in a payment type, which in turn sets the banks and the
 * instalments. Writing the row first asks whether the payment is settled, then posts it, then
 * refreshes the movement. The names TotaleVenduto and Setting_Saldo are locks, held while a
 * calculation runs so that the handlers it sets off do not repeat the work.
 */
#include "quorvik/tables/sales/PagamentiCliente.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/documents/payments/modGlobal_instalments.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/PaymentRules.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 3.1, .Description = "Pagamenti del Cliente"};

// Importo may be entered by a default user but changed only at administrator level.
// ImportoDaPagare is at system level because the handlers below work it out from Importo and the
// instalments.
const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 64, {.Info = "Numero o identificativo del documento"}},
    {"DataDocumento", krxdDate, 0, {.Info = "Data del documento"}},
    {"Importo", krxdCurrency, 0, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"ImportoAcconto", krxdCurrency, 0,
     {.Info = "Importo relativo all'acconto o importo in contanti", .ItalianName = "Acconto/Contanti"}},
    {"ImportoRitenute", krxdCurrency, 0, {.Info = "Importo relativo alle ritenute"}},
    {"DataDecorrenzaPagamento", krxdDate, 0, {.Required = false, .Info = "Data di decorrenza del pagamento"}},
    {"NumeroRate", krxdSmallInt, 0, {.Info = "Numero di rate per i tipi di pagamento dilazionati"}},
    {"Saldato", krxdBoolean, 0,
     {.Info = "Indica che il pagamento è stato completamente saldato", .Edit = krulUserAdmin}},
    {"ImportoDaPagare", krxdCurrency, 0, {.Info = "Importo non ancora pagato", .Edit = krulUserSystem}},
    {"Note", krxdText, 255},
    {"DataInserimento", krxdDateTime, 0, {.Edit = krulUserSystem}},
    {"Contabilizza", krxdBoolean, 0,
     {.Info = "Indica che si tratta di un'operazione da contabilizzare", .Group = "PrimaNota", .Edit = krulUserAdmin}},
    {"DataStampa", krxdDateTime, 0,
     {.Required = false,
      .Info = "Data / Ora di stampa del documento, fattura o ricevuta",
      .Edit = krulUserSystem}},
};

constexpr const char *kBankColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN";

// MinRequired 0 on Movimento and BancaPropriaRiBa lets a payment exist without them;
// banksOfPaymentType counts on this when it sets the latter to null.
const ReferenceDesign kReferences[] = {
    {"Cliente", "Clienti", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}},
    {"TipoDocumento", "TipiDocumento", {.DescriptionColumns = "Descrizione,Contabilizza"}},
    {"TipoPagamento", "TipiPagamento", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Modalità,Saldo,ModalitaSDI"}},
    {"BancaDiRiferimento", "Banche", {.CodeColumn = "NumeroConto", .DescriptionColumns = kBankColumns}},
    {"Dettagli", "DettagliPagamentiCliente",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "NumeroRata",
      .DescriptionColumns = ",Tipo,Importo,DataScadenza,DataOperazione,Pagato,DaVerificare,Insoluto,Annullato,Modalità"}},
    {"Movimento", "PrimaNota",
     {.Owner = true,
      .DescriptionColumns = ",Tipo,ImportoDareAvere",
      .Info = "Movimento di Prima Nota relativo all'operazione",
      .Group = "PrimaNota",
      .Edit = krulUserSystem,
      .MinRequired = 0}},
    {"BancaPropriaRiBa", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = kBankColumns,
      .Info = "Eventuale Banca Propria che gestisce le transazioni se si tratta di Ri.Ba.",
      .MinRequired = 0}},
};

const IndexDesign kIndexes[] = {
    {"DataInserimento", false},
    {"DataDocumento,Documento,DataInserimento,Importo,Cliente", true, "InxPagCliente"},
};

// These names serve both to read values and to recognise the column or reference an event is
// about, so they must match the designs above letter by letter.
const QString kImporto = QStringLiteral("Importo");
const QString kAcconto = QStringLiteral("ImportoAcconto");
const QString kRitenute = QStringLiteral("ImportoRitenute");
const QString kDecorrenza = QStringLiteral("DataDecorrenzaPagamento");
const QString kNumeroRate = QStringLiteral("NumeroRate");
const QString kSaldato = QStringLiteral("Saldato");
const QString kDaPagare = QStringLiteral("ImportoDaPagare");
const QString kDataDocumento = QStringLiteral("DataDocumento");
const QString kDocumento = QStringLiteral("Documento");
const QString kContabilizza = QStringLiteral("Contabilizza");
const QString kCliente = QStringLiteral("Cliente");
const QString kTipoPagamento = QStringLiteral("TipoPagamento");
const QString kTipoDocumento = QStringLiteral("TipoDocumento");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kMovimento = QStringLiteral("Movimento");
const QString kBancaRiferimento = QStringLiteral("BancaDiRiferimento");
const QString kBancaRiBa = QStringLiteral("BancaPropriaRiBa");
const QString kPagato = QStringLiteral("Pagato");
const QString kAnnullato = QStringLiteral("Annullato");

const QString kTotaleVendutoLock = QStringLiteral("TotaleVenduto");
const QString kSettingSaldo = QStringLiteral("Setting_Saldo");

// The first two values are compared with the Saldo column of the payment type, the three after
// them with its Modalità column.
constexpr int32_t kImmediate = 1;
constexpr int32_t kOtherSettlement = 0;
constexpr int32_t kTransfer = 5;
constexpr int32_t kBankReceipt = 6;
constexpr int32_t kBankInstitute = 7;

using Guard = modGlobal::CalculationLock;

modGlobal::Currency amountOf(const clsDataSource &ds, const QString &column)
{
    return ds.ColValueNum(column).toCurrency();
}

// Used both for a new movement, from OnNewReference, and for an existing one, through
// refreshMovement at each write, so it has to give the same result when run again on a filled
// movement.
void fillMovement(clsDataSource &ds, clsDataSource &movement)
{
    const modGlobal::Currency amount = amountOf(ds, kImporto);
    // The movement holds the size of the amount and leaves the sign to Tipo: a payment of 120
    // gives 120 with Tipo -1, one of -50 gives 50 with Tipo 1. A zero amount counts as positive.
    movement.setColValue(QStringLiteral("ImportoMovimento"), amount.scaled < 0 ? -amount : amount);
    movement.setColValue(QStringLiteral("DataMovimento"), ds.ColValue(kDataDocumento));
    // In this connection state the entry date of the movement is taken from the document;
    // otherwise it is left alone.
    if (ds.Connection()->State() == krcsCheckUpdating)
        movement.setColValue(QStringLiteral("DataInserimento"), ds.ColValue(kDataDocumento));
    movement.setColValue(QStringLiteral("Tipo"), int32_t(amount.scaled >= 0 ? -1 : 1));
    // A movement told apart from another one's by a "|n" suffix keeps it:
    // writing the bare description again would clash with that other one.
    const QString description = modGlobal::GetDocumentDescription(ds, false);
    const QString current = movement.ColValueStr(QStringLiteral("Descrizione"));
    // The part after the bar must read as a number above 0. With the description "Fattura 12", a
    // stored "Fattura 12|3" is kept, while "Fattura 12|x" converts to 0 and is written over with
    // the bare description.
    const bool suffixed = current.startsWith(description + QLatin1Char('|'))
                          && !current.mid(description.size() + 1).isEmpty()
                          && current.mid(description.size() + 1).toInt() > 0;
    if (!suffixed) movement.setColValue(QStringLiteral("Descrizione"), description);
    // The movement points at the customer's parent row in Soggetti, not at the row in Clienti.
    // Without a customer the movement's Soggetto stays as it is.
    if (!ds.ReferenceEmpty(kCliente))
        movement.SetReference(QStringLiteral("Soggetto"),
                              ds.GetReference(kCliente)->ParentRowOID(QStringLiteral("Soggetti")));
}

void presetNewPayment(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("DataInserimento"), clock::now());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(kSaldato, false);
    ds.setColValue(kDocumento, QString());
    ds.setColValue(kNumeroRate, int16_t(0));
    ds.setColValue(kDaPagare, com::Currency{});
    ds.setColValue(kAcconto, com::Currency{});
    ds.setColValue(kRitenute, com::Currency{});
    modGlobal::SetFirstBankReference(ds, kBancaRiferimento);
    // The document type is given here by its text, while the other SetReference calls in these
    // handlers pass an OID or null.
    ds.SetReference(kTipoDocumento, QStringLiteral("Fattura"));
}

// A payment type sets the banks the payment goes through: for a deferred
// payment through a bank, the customer's bank, or the shop's own bank for
// transfers and the own bank that handles bank receipts; any other payment
// goes through the blank bank and no bank receipts.
void banksOfPaymentType(clsDataSource &ds, clsDataSource &type)
{
    const int32_t settlement = int32_t(type.ColValueNum(QStringLiteral("Saldo")).toLong());
    const int32_t method = int32_t(type.ColValueNum(QStringLiteral("Modalità")).toLong());
    const bool throughABank = method == kTransfer || method == kBankReceipt || method == kBankInstitute;
    // A missing customer also ends here, since the bank below is read from the customer's row.
    if (ds.ReferenceEmpty(kCliente) || settlement == kImmediate || !throughABank) {
        modGlobal::SetFirstBankReference(ds, kBancaRiferimento);
        ds.SetReference(kBancaRiBa, com::Variant::null());
        return;
    }
    // The customer's bank goes in first and stands for bank receipts; for the other two methods
    // the own bank replaces it further down.
    ds.SetReference(kBancaRiferimento, ds.GetReference(kCliente)->ColReferenceOID(QStringLiteral("BancaDiAppoggio")));
    const auto own = modGlobal::OwnBanksToldOnce(ds);
    // With no own bank to use, the customer's bank stays as the reference. The bank for receipts
    // is cleared only when the customer has no bank either.
    if (!own) {
        if (ds.ReferenceEmpty(kBancaRiferimento)) ds.SetReference(kBancaRiBa, com::Variant::null());
        return;
    }
    if (method == kBankReceipt) {
        ds.SetReference(kBancaRiBa, own->RowOID());
        ds.setRemarkableFieldName(kBancaRiBa);
    } else {
        ds.SetReference(kBancaRiferimento, own->RowOID());
    }
}

void takePaymentType(clsDataSource &ds, clsDataSource &type)
{
    banksOfPaymentType(ds, type);
    instalmentsOfPaymentType(ds, type);
}

void bookingOfDocumentType(clsDataSource &ds, clsDataSource &type)
{
    // An empty document type counts as one that is not booked. The flag goes to the existing
    // instalments and to the payment alike; OnNewReference gives the same flag to instalments
    // created later.
    const bool book = !type.DataEmpty() && type.ColValueBool(kContabilizza);
    bookInstalments(*ds.GetReference(kDettagli), book);
    ds.setColValue(kContabilizza, book);
}

// At the check before the write, a payment of one instalment that settles
// at once (or in another way) may be settled now.
void askSettled(clsDataSource &ds)
{
    const ProgramState &state = program();
    // The question needs somebody to answer it, so batch work, acquisition and automatic
    // processing pass without it, as does a call outside the validation of the row.
    if (state.BatchOperationInProgress || state.AcquisitionInProgress || modGlobal::g_blnAutomaticProcessing
        || !ds.RowValidating())
        return;
    // There is nothing to ask for a zero amount, for a payment already settled, or before a
    // payment type is chosen.
    if (amountOf(ds, kImporto).scaled == 0 || ds.ColValueBool(kSaldato) || ds.ReferenceEmpty(kTipoPagamento)) return;
    // One instalment with Tipo 2 is enough to drop the question.
    if (!instalmentsWhere(ds, QStringLiteral("Tipo=2"))->DataEmpty()) return;
    const int32_t settlement = int32_t(ds.GetReference(kTipoPagamento)->ColValueNum(QStringLiteral("Saldo")).toLong());
    if (settlement != kImmediate && settlement != kOtherSettlement) return;
    // A yes sets Saldato, and the field rule for that column then closes the open instalments. A
    // no leaves the payment as it was.
    if (ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Il pagamento è stato saldato ?"), false, true))
        ds.setColValue(kSaldato, true);
}

void listOwnBanks(clsDataSource &ds, clsDataSource &banks)
{
    const QString before = banks.SelWhere();
    // A filter that already mentions the column, in upper or lower case, is kept, so the condition
    // is not added twice. The brackets keep an OR of the old filter together: "ABI=1 OR CAB=2"
    // becomes "(ABI=1 OR CAB=2) AND BancaPropria=True".
    if (!before.toUpper().contains(QLatin1String("BANCAPROPRIA")))
        banks.setSelWhere(before.isEmpty() ? QStringLiteral("BancaPropria=True")
                                           : QStringLiteral("(") + before + QStringLiteral(") AND BancaPropria=True"));
    // With no own bank to offer, the user is told how to set one up and the earlier filter comes
    // back, so that the list is not left empty by the added condition.
    if (banks.DataEmpty()) {
        ds.RaiseMessage(QStringLiteral("Non risulta configurata una Banca Propria...\r\rPer attivare una Banca (o più) in "
                                       "modo da essere considerata Propria è necessario impostare l'apposita opzione "
                                       "nei dati di quella desiderata..."));
        banks.setSelWhere(before);
    }
}

// These lists build on one another: the step below 1.6 copies OID_Tipo, which this one fills from
// OID_Pagamento, and the step below 1.8 reads the Data filled here. They must therefore run in
// ascending order.
const UpgradeSql kBelow15[] = {{"UPDATE PagamentiCliente SET Data=DataOperazione"},
                               {"UPDATE PagamentiCliente SET OID_Tipo=OID_Pagamento"}};
const UpgradeSql kBelow16[] = {{"UPDATE PagamentiCliente SET OID_TipoPagamento=OID_Tipo"}};
const UpgradeSql kBelow18[] = {{"UPDATE PagamentiCliente SET DataInserimento=DataOperazione"},
                               {"UPDATE PagamentiCliente SET DataInserimento=Data"}};
const UpgradeSql kBelow23[] = {{"UPDATE PagamentiCliente SET DataDecorrenzaPagamento=DataInizioPagamento"}};

} // namespace

void PagamentiCliente::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void PagamentiCliente::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    // The sequence mixes columns and references in one list of names. Note, DataInserimento and
    // DataStampa are not in it.
    inx.setPresentationSequence(QStringLiteral(
        "Cliente,TipoDocumento,Documento,DataDocumento,Importo,ImportoAcconto,ImportoRitenute,TipoPagamento,"
        "NumeroRate,DataDecorrenzaPagamento,Dettagli,Saldato,ImportoDaPagare,BancaDiRiferimento,BancaPropriaRiBa,"
        "Contabilizza,Movimento"));
}

void PagamentiCliente::OnNewRow(clsDataSource &ds) { presetNewPayment(ds); }

void PagamentiCliente::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column != kImporto) return;
    // Asked before the edit changes anything: a change of the amount that
    // follows another change of the same edit goes ahead.
    if (!modGlobal::g_blnAutomaticProcessing && editingStoredRow(ds) && !ds.RowAdded() && !ds.RowUpdated() && !ds.RowDataChanged()
        && amountOf(ds, kImporto).scaled != 0 && ds.ColValueBool(kSaldato))
        ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Il pagamento risulta già saldato, continuare con la modifica ?"));
    // Takes the old amount out of the customer's sales total; OnUpdateField adds the new one. It
    // comes after the question, so the total is still untouched while the user decides.
    updatePartyTotal(ds, kCliente, kTotaleVendutoLock, true);
}

void PagamentiCliente::OnUpdateField(clsDataSource &ds, QString &column)
{
    // A new document date makes the old start date void. The start date is among the columns
    // tested next, so it is the clearing of that date that leads to new instalments.
    if (column == kDataDocumento) ds.setColValue(kDecorrenza, com::Variant::null());
    if (column == kAcconto || column == kImporto || column == kRitenute || column == kDecorrenza
        || column == kNumeroRate)
        regenerateInstalments(ds);
    // The filter leaves out instalments that are paid, returned unpaid or cancelled, so closing
    // the payment does not touch them.
    if (column == kSaldato) closeOpenInstalments(ds, QStringLiteral("Not Pagato AND Not Insoluto And Not Annullato"), false);
    if (column == kImporto) {
        // Without instalments the whole amount is open: 300 in Importo gives 300 in
        // ImportoDaPagare. Once there are instalments, the reference handlers keep the open
        // amount, and overwriting it here would lose what has been paid.
        if (ds.GetReference(kDettagli)->DataEmpty()) ds.setColValue(kDaPagare, ds.ColValue(kImporto));
        updatePartyTotal(ds, kCliente, kTotaleVendutoLock, false);
    }
    // Saldato follows from the open amount, so whatever changes ImportoDaPagare need not set the
    // flag as well.
    if (column == kDaPagare) ds.setColValue(kSaldato, settledByAmount(ds));
}

void PagamentiCliente::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference, bool &, bool &)
{
    // First half of an instalment's change: a paid or cancelled one gives its amount back to the
    // open rest, and OnUpdateReference takes the new amount off. With 200 open and a paid
    // instalment raised from 100 to 120, the rest goes to 300 and then to 180.
    if (reference == kDettagli && referenced && !referenced->RowInvalid()) {
        if (referenced->ColValueBool(kPagato) || referenced->ColValueBool(kAnnullato))
            modGlobal::AddToTotal(ds, kDaPagare, amountOf(*referenced, kImporto));
        settledFollowsRest(ds);
    } else if (reference == kCliente) {
        // The old customer loses this payment from the sales total before the reference moves; the
        // after handler credits the new customer.
        updatePartyTotal(ds, kCliente, kTotaleVendutoLock, true);
    }
}

void PagamentiCliente::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                         QString &reference, bool &, bool &)
{
    if (reference == kDettagli) {
        // The same test as in the before handler, so that an instalment skipped there is skipped
        // here too and the two halves balance.
        if (!referenced || referenced->RowInvalid()) return;
        if (referenced->ColValueBool(kPagato) || referenced->ColValueBool(kAnnullato))
            modGlobal::AddToTotal(ds, kDaPagare, -amountOf(*referenced, kImporto));
        // A payment of zero does not stay marked as settled, except while the Setting_Saldo lock
        // shows that the flag is being set on purpose.
        if (!ds.LockFunctionStarted(kSettingSaldo) && amountOf(ds, kImporto).scaled == 0)
            ds.setColValue(kSaldato, false);
    } else if (reference == kCliente) {
        // While the customer's total is being updated, this event is a side effect of that work;
        // going on would count the amount again.
        if (ds.LockFunctionStarted(kTotaleVendutoLock)) return;
        // The customer's usual payment type fills a blank only, so a type already chosen survives
        // a change of customer. Setting it leads to the TipoPagamento branch below, with its banks
        // and instalments.
        if (ds.ReferenceEmpty(kTipoPagamento) && referenced && !referenced->DataEmpty()
            && !referenced->ReferenceEmpty(QStringLiteral("TipoPagamentoAbituale")))
            ds.SetReference(kTipoPagamento, referenced->ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
        updatePartyTotal(ds, kCliente, kTotaleVendutoLock, false);
    } else if (reference == kTipoPagamento) {
        // Clearing the payment type leaves the banks and instalments as they are.
        if (referenced && !referenced->DataEmpty()) takePaymentType(ds, *referenced);
    } else if (reference == kTipoDocumento) {
        if (referenced) bookingOfDocumentType(ds, *referenced);
    }
}

void PagamentiCliente::OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                      QString &reference)
{
    if (!referenced) return;
    if (reference == kDettagli) {
        // An instalment created after the document type was chosen has missed bookInstalments, so
        // it gets its flag here. No document type means not booked.
        const bool book = !ds.ReferenceEmpty(kTipoDocumento)
                          && ds.GetReference(kTipoDocumento)->ColValueBool(kContabilizza);
        referenced->setColValue(kContabilizza, book);
    } else if (reference == kMovimento) {
        fillMovement(ds, *referenced);
    }
}

void PagamentiCliente::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                         QString &reference)
{
    if (!referenced) return;
    if (reference == kBancaRiBa) {
        listOwnBanks(ds, *referenced);
    } else if (reference == kBancaRiferimento && !ds.ReferenceEmpty(kTipoPagamento)) {
        // These are the two methods for which banksOfPaymentType puts an own bank into this
        // reference, so the list is sorted by BancaPropria first. For other methods the order is
        // not touched.
        const int32_t method = int32_t(ds.GetReference(kTipoPagamento)->ColValueNum(QStringLiteral("Modalità")).toLong());
        if (method == kTransfer || method == kBankInstitute)
            referenced->setSelOrderBy(QStringLiteral("BancaPropria,Nome,Agenzia"));
    }
}

void PagamentiCliente::OnUpdateRow(clsDataSource &ds)
{
    // The question comes first because its answer can change Saldato and the instalments, which
    // posting must find in their final state. The movement is refreshed last, from the finished
    // payment.
    askSettled(ds);
    postPayment(ds, true);
    refreshMovement(ds, fillMovement);
}

// The same call as before a change of amount, here with no second half: the customer's total
// simply loses the payment.
void PagamentiCliente::OnDeleteRow(clsDataSource &ds) { updatePartyTotal(ds, kCliente, kTotaleVendutoLock, true); }

void PagamentiCliente::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    clsConnection &cn = *ds.Connection();
    // The tests are independent and ascending, so a table at 1.7 runs the steps below 1.8, 2.2 and
    // 2.3 and skips the first two.
    if (oldVersion < 1.5) runUpgradeIgnoringErrors(cn, kBelow15);
    if (oldVersion < 1.6) runUpgradeIgnoringErrors(cn, kBelow16);
    if (oldVersion < 1.8) runUpgradeIgnoringErrors(cn, kBelow18);
    if (oldVersion < 2.2) recomputeStoredPayments(ds, true);
    if (oldVersion < 2.3) runUpgradeIgnoringErrors(cn, kBelow23);
}

} // namespace quorvik
