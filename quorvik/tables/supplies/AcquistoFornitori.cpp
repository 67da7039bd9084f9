/*
 * Keeps a supplier payment consistent while it is edited: amount, rest to pay, settled flag,
 * instalments, bank, cash-book movement and the supplier's purchase total. The work hangs on pairs
 * of events: the one before a change takes the old value out of a total, the one after it puts the
 * new value in. Field changes set off further ones, so the rest to pay decides the settled flag
 * and the settled flag closes open instalments. At the row update the payment is posted and its
 * movement refreshed. Shared payment rules do much of the arithmetic.
 */
#include "quorvik/tables/supplies/AcquistoFornitori.h"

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
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 3.1, .Description = "Acquisto dai Fornitori"};

// ImportoDaPagare is left to the system user because it is worked out by the events below: it
// starts from Importo and goes down as instalments are paid or annulled.
const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 64, {.Info = "Numero o identificativo del documento"}},
    {"DataDocumento", krxdDate, 0, {.Info = "Data del documento"}},
    {"Importo", krxdCurrency, 0, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"ImportoAcconto", krxdCurrency, 0,
     {.Info = "Importo relativo all'acconto o importo in contanti", .ItalianName = "Acconto/Contanti"}},
    {"ImportoRitenute", krxdCurrency, 0, {.Info = "Importo relativo alle ritenute"}},
    {"DataDecorrenzaPagamento", krxdDate, 0, {.Required = false, .Info = "Data di inizio pagamento"}},
    {"NumeroRate", krxdSmallInt, 0, {.Info = "Numero di rate per i tipi di pagamento dilazionati"}},
    {"Saldato", krxdBoolean, 0, {.Info = "Indica che il pagamento è stato completamente saldato", .Edit = krulUserAdmin}},
    {"ImportoDaPagare", krxdCurrency, 0, {.Info = "Importo non ancora pagato", .Edit = krulUserSystem}},
    {"Note", krxdText, 255},
    {"DataInserimento", krxdDateTime, 0},
    {"Contabilizza", krxdBoolean, 0,
     {.Info = "Indica che si tratta di un'operazione da contabilizzare", .Group = "PrimaNota", .Edit = krulUserAdmin}},
    {"DataScadenza", krxdDate, 0,
     {.Required = false, .Info = "Eventuale data di scadenza pagamento imposta dal fornitore"}},
};

// The payment owns its instalments and its movement. The movement has a minimum of 0, since a
// payment can exist without one.
const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}},
    {"TipoPagamento", "TipiPagamento", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Modalità"}},
    {"TipoDocumento", "TipiDocumento", {.DescriptionColumns = "Descrizione"}},
    {"BancaDiRiferimento", "Banche",
     {.CodeColumn = "NumeroConto", .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN"}},
    {"Dettagli", "DettagliAcquistoFornitori",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "NumeroRata",
      .DescriptionColumns = ",Tipo,Importo,DataScadenza,DataOperazione,Pagato,Annullato,Modalità"}},
    {"Movimento", "PrimaNota",
     {.Owner = true,
      .DescriptionColumns = ",Tipo,ImportoDareAvere",
      .Info = "Movimento di Prima Nota relativo all'operazione",
      .Group = "PrimaNota",
      .Edit = krulUserSystem,
      .MinRequired = 0}},
};

const IndexDesign kIndexes[] = {
    {"DataInserimento", false},
    {"DataDocumento,Documento,DataInserimento,Importo,Fornitore", true, "InxAcqFornitori"},
};

const QString kImporto = QStringLiteral("Importo");
const QString kSaldato = QStringLiteral("Saldato");
const QString kDaPagare = QStringLiteral("ImportoDaPagare");
const QString kNumeroRate = QStringLiteral("NumeroRate");
const QString kDataDocumento = QStringLiteral("DataDocumento");
const QString kDocumento = QStringLiteral("Documento");
const QString kContabilizza = QStringLiteral("Contabilizza");
const QString kFornitore = QStringLiteral("Fornitore");
const QString kTipoPagamento = QStringLiteral("TipoPagamento");
const QString kTipoDocumento = QStringLiteral("TipoDocumento");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kMovimento = QStringLiteral("Movimento");
const QString kBanca = QStringLiteral("BancaDiRiferimento");
const QString kPagato = QStringLiteral("Pagato");
const QString kAnnullato = QStringLiteral("Annullato");

// Names passed to LockFunctionStarted, by which an event can tell that it runs inside the
// calculation of that name and must hold back.
const QString kTotaleAcquistatoLock = QStringLiteral("TotaleAcquistato");
const QString kSettingSaldo = QStringLiteral("Setting_Saldo");

// The first two are compared with the payment type's Saldo, the other three with its Modalità.
// They are stored numbers, so changing one here changes the meaning of existing rows.
constexpr long kImmediate = 1;
constexpr long kOtherSettlement = 0;
constexpr long kTransfer = 5;
constexpr long kBankReceipt = 6;
constexpr long kBankInstitute = 7;

using Guard = modGlobal::CalculationLock;

modGlobal::Currency amountOf(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// An annulled instalment counts like a paid one: either flag takes its amount out of the rest to
// pay.
bool paidOrAnnulled(const clsDataSource &instalment)
{
    return instalment.ColValueBool(kPagato) || instalment.ColValueBool(kAnnullato);
}

// The payment's movement: the paid document (its type, the supply's reason,
// number and date), the absolute amount, in for a payment, out for a credit.
void fillMovement(clsDataSource &ds, clsDataSource &movement)
{
    const modGlobal::Currency amount = amountOf(ds, kImporto);
    // The sign moves from the amount to Tipo: an Importo of -50 gives an ImportoMovimento of 50
    // with Tipo -1, and 50 gives 50 with Tipo 1. Zero counts as positive.
    movement.setColValue(QStringLiteral("ImportoMovimento"), amount.scaled < 0 ? -amount : amount);
    movement.setColValue(QStringLiteral("DataMovimento"), ds.ColValue(kDataDocumento));
    // In this state the movement's insertion date is written too, as the document's day; at other
    // times it is left as it stands.
    if (ds.Connection()->State() == krcsCheckUpdating)
        movement.setColValue(QStringLiteral("DataInserimento"), ds.ColValue(kDataDocumento));
    movement.setColValue(QStringLiteral("Tipo"), int32_t(amount.scaled >= 0 ? 1 : -1));
    QString description;
    if (!ds.ReferenceEmpty(kTipoDocumento))
        description = ds.GetReference(kTipoDocumento)->ColValueStr(QStringLiteral("Descrizione"));
    // A payment with no supply around it gets a description without the reason in brackets.
    const auto supply = ds.GetContainer(QStringLiteral("Forniture"));
    if (supply && !supply->DataEmpty()) description += QStringLiteral(" (") + reasonOfSupply(*supply) + QLatin1Char(')');
    // With a document type "Fattura", a reason "Merce" and a number 12 the text reads "Fattura
    // (Merce) 12 DEL " followed by the date.
    description += QLatin1Char(' ') + ds.ColValueStr(kDocumento) + QStringLiteral(" DEL ")
                   + ds.FormattedColValue(kDataDocumento);
    // A movement told apart from another one's by a "|n" suffix keeps it.
    const QString current = movement.ColValueStr(QStringLiteral("Descrizione"));
    // The cut is made by position, skipping the bar, so the prefix is checked as well. A text
    // ending in "|2" gives 2 and is kept; one ending in "|x" or with no suffix gives 0 and is
    // written anew.
    const QString suffix = current.mid(description.size() + 1);
    if (!(current.startsWith(description + QLatin1Char('|')) && suffix.toInt() > 0))
        movement.setColValue(QStringLiteral("Descrizione"), description);
    const QString note = ds.ColValueStr(QStringLiteral("Note")).trimmed();
    // An empty note writes nothing, so a note already on the movement stays.
    if (!note.isEmpty()) movement.setColValue(QStringLiteral("Note"), note);
    // The movement refers to a subject, not to a supplier, hence the step from the supplier's row
    // to its parent row.
    if (!ds.ReferenceEmpty(kFornitore))
        movement.SetReference(QStringLiteral("Soggetto"), ds.GetReference(kFornitore)->ParentRowOID(QStringLiteral("Soggetti")));
}

// A bank transfer, bank receipt or bank payment goes to the supplier's
// bank; any other type to the first candidate bank.
void takePaymentTypeBank(clsDataSource &ds, clsDataSource &type)
{
    const long method = type.ColValueNum(QStringLiteral("Modalità")).toLong();
    if (!ds.ReferenceEmpty(kFornitore) && (method == kTransfer || method == kBankReceipt || method == kBankInstitute)) {
        const com::Variant bank = ds.GetReference(kFornitore)->ColReferenceOID(QStringLiteral("BancaDiAppoggio"));
        // A supplier without a bank of its own clears the payment's bank; the first candidate is
        // not used in its place.
        ds.SetReference(kBanca, bank.isNullish() ? com::Variant::null() : bank);
    } else {
        // A transfer, receipt or bank payment with no supplier chosen yet ends here as well.
        modGlobal::SetFirstBankReference(ds, kBanca);
    }
}

// At the check before the write, a payment without instalments that
// settles at once (or in another way) may be settled now.
void askSettled(clsDataSource &ds)
{
    // The row update event also runs outside the check; this test keeps the question out of that
    // call, and out of an acquisition in progress.
    if (program().AcquisitionInProgress || !ds.RowValidating()) return;
    if (amountOf(ds, kImporto).scaled == 0 || ds.ColValueBool(kSaldato) || ds.ReferenceEmpty(kTipoPagamento)) return;
    // Tipo 2 is "Rata" in the instalments table. One such row is enough to drop the question.
    if (!instalmentsWhere(ds, QStringLiteral("Tipo=2"))->DataEmpty()) return;
    const long settlement = ds.GetReference(kTipoPagamento)->ColValueNum(QStringLiteral("Saldo")).toLong();
    if (settlement != kImmediate && settlement != kOtherSettlement) return;
    // A yes goes through the field like a manual tick, so OnUpdateField then closes the open
    // instalments. A no leaves the payment open.
    if (ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Il pagamento è stato saldato ?"), false, true))
        ds.setColValue(kSaldato, true);
}

const UpgradeSql kBelow15[] = {{"UPDATE AcquistoFornitori SET Data=DataAcquisto"},
                               {"UPDATE AcquistoFornitori SET OID_Tipo=OID_Pagamento"}};
const UpgradeSql kBelow18[] = {{"UPDATE AcquistoFornitori SET OID_TipoPagamento=OID_Tipo"}};
// Both statements write DataInserimento: where both succeed, the value from Data replaces the one
// from DataAcquisto; where one fails, the other's result stands.
const UpgradeSql kBelow19[] = {{"UPDATE AcquistoFornitori SET DataInserimento=DataAcquisto"},
                               {"UPDATE AcquistoFornitori SET DataInserimento=Data"}};
const UpgradeSql kBelow23[] = {{"UPDATE AcquistoFornitori SET DataDecorrenzaPagamento=DataInizioPagamento"}};

} // namespace

void AcquistoFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void AcquistoFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(
        QStringLiteral("Fornitore,TipoDocumento,Documento,DataDocumento,Importo,ImportoAcconto,ImportoRitenute,"
                       "TipoPagamento,NumeroRate,DataDecorrenzaPagamento,Dettagli,Saldato,ImportoDaPagare,"
                       "BancaDiRiferimento,Contabilizza,Movimento"));
}

void AcquistoFornitori::OnNewRow(clsDataSource &ds)
{
    // This moment is part of both indexes, and its day later tells OnBeforeUpdateField whether the
    // payment dates from before today.
    ds.setColValue(QStringLiteral("DataInserimento"), clock::now());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(kDocumento, QString());
    ds.setColValue(kSaldato, false);
    ds.setColValue(kNumeroRate, int16_t(0));
    for (const char *c : {"ImportoDaPagare", "ImportoAcconto", "ImportoRitenute"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    // A first proposal: choosing a payment type may replace it through takePaymentTypeBank.
    modGlobal::SetFirstBankReference(ds, kBanca);
    // Setting the type brings OnUpdateReference, which copies Contabilizza from it; that is why
    // the flag is not set above.
    ds.SetReference(kTipoDocumento, QStringLiteral("FATTURA"));
}

void AcquistoFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column != kImporto) return;
    // Asked before the edit changes anything: a change of the amount that
    // follows another change of the same edit goes ahead.
    if (!ds.RowAdding() && !ds.RowAdded() && !ds.RowCanceling() && !ds.RowDataChanged()
        && !ds.ColValueIsNull(QStringLiteral("DataInserimento"))
        && ds.ColValue(QStringLiteral("DataInserimento")).toDate().serial < clock::today().serial
        && amountOf(ds, kImporto).scaled != 0 && ds.ColValueBool(kSaldato))
        ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Il pagamento risulta già saldato, continuare con la modifica ?"),
                             true);
    // First half of a pair whose second half, with false, is in OnUpdateField. For an amount going
    // from 100 to 120 this call sees 100 and the other 120; dropping either would leave the
    // supplier's total wrong.
    updatePartyTotal(ds, kFornitore, kTotaleAcquistatoLock, true);
}

void AcquistoFornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The start of payment goes with the document's date, so a new date empties it.
    if (column == kDataDocumento) ds.setColValue(QStringLiteral("DataDecorrenzaPagamento"), com::Variant::null());
    if (column == u"ImportoAcconto" || column == kImporto || column == u"ImportoRitenute"
        || column == u"DataDecorrenzaPagamento" || column == kNumeroRate)
        regenerateInstalments(ds);
    // The filter passes over instalments already paid or annulled, which keep their state and
    // operation date.
    if (column == kSaldato) closeOpenInstalments(ds, QStringLiteral("Not Pagato And Not Annullato"), true);
    if (column == kImporto) {
        // Without instalments the whole amount is still to pay. With them the rest is kept by the
        // Dettagli events, and overwriting it here would lose what has been paid.
        if (ds.ReferenceEmpty(kDettagli)) ds.setColValue(kDaPagare, ds.ColValue(kImporto));
        updatePartyTotal(ds, kFornitore, kTotaleAcquistatoLock, false);
    }
    // Here the rest decides the flag. Writing the flag can bring this event again for Saldato,
    // which then closes what is still open.
    if (column == kDaPagare) ds.setColValue(kSaldato, settledByAmount(ds));
}

void AcquistoFornitori::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                QString &reference, bool &, bool &)
{
    if (reference == kTipoPagamento) {
        // A row being cancelled or deleted, or a type that is missing or invalid, gives nothing to
        // calculate from.
        if (ds.RowCanceling() || ds.RowDeleting() || !referenced || referenced->RowInvalid()) return;
        modGlobal::Calc_DettPagamento(ds, *referenced);
    } else if (reference == kDettagli) {
        // The old state of a closed instalment is undone here and its new state applied in
        // OnUpdateReference. With 60 to pay, a paid instalment changed from 40 to 30 goes to 100
        // here and to 70 there.
        if (referenced && !referenced->RowInvalid() && paidOrAnnulled(*referenced))
            modGlobal::AddToTotal(ds, kDaPagare, amountOf(*referenced, kImporto));
        // A payment of zero is not left settled by a change of instalments, unless the change
        // comes from the calculation that is setting the flag.
        if (!ds.LockFunctionStarted(kSettingSaldo) && amountOf(ds, kImporto).scaled == 0) ds.setColValue(kSaldato, false);
    } else if (reference == kFornitore) {
        // The reference still holds the supplier being left, so the total taken back is that
        // supplier's; the new one gets it in OnUpdateReference.
        updatePartyTotal(ds, kFornitore, kTotaleAcquistatoLock, true);
    }
}

void AcquistoFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                          QString &reference, bool &, bool &)
{
    // False when the reference has been cleared; the branches below test it before they read the
    // referenced row.
    const bool row = referenced && !referenced->RowInvalid();
    if (reference == kTipoPagamento) {
        // The bank follows the type just chosen (the event before the
        // change holds the type being left, or none at the first choice).
        if (row && !ds.RowCanceling() && !ds.RowDeleting()) takePaymentTypeBank(ds, *referenced);
        if (row) instalmentsOfPaymentType(ds, *referenced);
    } else if (reference == kDettagli) {
        if (row && paidOrAnnulled(*referenced)) modGlobal::AddToTotal(ds, kDaPagare, -amountOf(*referenced, kImporto));
        // Must follow the subtraction, because it looks at the new rest. It also runs when no
        // valid instalment is passed.
        settledFollowsRest(ds);
    } else if (reference == kFornitore) {
        // A change made within the total's own calculation must neither fill in the payment type
        // nor count the amount again.
        if (ds.LockFunctionStarted(kTotaleAcquistatoLock)) return;
        // The supplier's usual type is just a default: a type already chosen is kept.
        if (ds.ReferenceEmpty(kTipoPagamento) && row && !referenced->ReferenceEmpty(QStringLiteral("TipoPagamentoAbituale")))
            ds.SetReference(kTipoPagamento, referenced->ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
        updatePartyTotal(ds, kFornitore, kTotaleAcquistatoLock, false);
    } else if (reference == kTipoDocumento) {
        // Clearing the document type switches the flag off; the test of the row comes first, so a
        // missing one is not read.
        ds.setColValue(kContabilizza, row && referenced->ColValueBool(kContabilizza));
    }
}

void AcquistoFornitori::OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (!referenced) return;
    if (reference == kDettagli) {
        // A new instalment follows the document type in the same way as the payment does; without
        // a type it is not to be entered in the cash book.
        referenced->setColValue(kContabilizza, !ds.ReferenceEmpty(kTipoDocumento)
                                                   && ds.GetReference(kTipoDocumento)->ColValueBool(kContabilizza));
    } else if (reference == kMovimento) {
        fillMovement(ds, *referenced);
    }
}

void AcquistoFornitori::OnUpdateRow(clsDataSource &ds)
{
    // Asked first, because a yes changes the settled flag that the following steps work from.
    askSettled(ds);
    postPayment(ds, false);
    // The function that fills a new movement in OnNewReference is passed on here, so a refreshed
    // movement and a new one are written alike.
    refreshMovement(ds, fillMovement);
}

// Just the taking-back half of the pair: after a deletion there is no new amount to put in.
void AcquistoFornitori::OnDeleteRow(clsDataSource &ds) { updatePartyTotal(ds, kFornitore, kTotaleAcquistatoLock, true); }

void AcquistoFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    clsConnection &cn = *ds.Connection();
    // The steps run in ascending order because later ones read what earlier ones fill: OID_Tipo is
    // written below 1.5 and read below 1.8. An archive at 1.7 skips this step and runs the
    // remaining four.
    if (oldVersion < 1.5) runUpgradeIgnoringErrors(cn, kBelow15);
    if (oldVersion < 1.8) runUpgradeIgnoringErrors(cn, kBelow18);
    if (oldVersion < 1.9) runUpgradeIgnoringErrors(cn, kBelow19);
    if (oldVersion < 2.2) recomputeStoredPayments(ds, false);
    // Run without the tolerance for errors that the earlier statements have.
    if (oldVersion < 2.3) runUpgrade(cn, kBelow23);
}

} // namespace quorvik
