/*
 * Keeps a payment in step with its instalments, its party's total and its cash-book movement.
 * Settlement runs both ways: the rest left to pay decides `Saldato`, and a `Saldato` set by the
 * user closes the open instalments, with the lock `Setting_Saldo` keeping one way from answering
 * the other. Changes of amount or type spread the instalments again, and a posted payment passes
 * its booking mark down to them. The functions keep nothing between calls except the instalment
 * numbers, whose memory the caller owns.
 */
#include "quorvik/tables/common/PaymentRules.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/payments/modGlobal_instalments.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace quorvik::tables {

namespace {

// These names are shared between data sources: `Importo` and `Contabilizza` are used on the
// payment and on its instalments, `NumeroRate` on the payment and on its type.
const QString kImporto = QStringLiteral("Importo");
const QString kSaldato = QStringLiteral("Saldato");
const QString kDaPagare = QStringLiteral("ImportoDaPagare");
const QString kNumeroRate = QStringLiteral("NumeroRate");
const QString kDocumento = QStringLiteral("Documento");
const QString kContabilizza = QStringLiteral("Contabilizza");
const QString kTipoPagamento = QStringLiteral("TipoPagamento");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kMovimento = QStringLiteral("Movimento");
const QString kNumeroRata = QStringLiteral("NumeroRata");
const QString kDataInserimento = QStringLiteral("DataInserimento");
const QString kNote = QStringLiteral("Note");

using Guard = modGlobal::CalculationLock;

modGlobal::Currency amountOf(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// Reads every instalment instead of counting them, so gaps are not filled: numbers 1, 2 and 5 give
// 6. A payment without instalments gives 1.
int32_t nextNumberIn(clsDataSource &payment)
{
    int32_t highest = 0;
    auto rows = payment.GetReference(kDettagli);
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
        highest = std::max(highest, int32_t(rows->ColValueNum(kNumeroRata).toLong()));
    return highest + 1;
}

} // namespace

// The rest is rounded before the comparison, so a remainder below the rounding unit still settles:
// with two decimals, 0.004 left of 100 counts as nothing. A rest below zero that does not round
// away is not settled.
bool settledByAmount(const clsDataSource &ds)
{
    // A payment of nothing has settled nothing: it is the payment of a
    // document still being entered, whose amount it takes at confirmation.
    return amountOf(ds, kImporto).scaled != 0
           && modGlobal::CurrencyRounding::of(ds).toCurrency(amountOf(ds, kDaPagare)).scaled == 0;
}

// closeOpenInstalments holds `Setting_Saldo` while it pays instalments one after the other.
// Without this test, the rest still open after the first of them would take away the mark that the
// user has just set.
void settledFollowsRest(clsDataSource &ds)
{
    // Rebuilt instalments come one by one before their rest is written:
    // in between, the old rest would settle a payment that is not.
    if (ds.LockFunctionStarted(QStringLiteral("Setting_Saldo"))
        || modGlobal::anyHeld(ds, {modGlobal::locks::Calc_DettPagamento}))
        return;
    ds.setColValue(kSaldato, settledByAmount(ds));
}

// Uses the amount the payment shows at the moment of the call. To replace 100 with 120, the
// subtraction has to run while the row still shows 100 and the addition once it shows 120, which
// moves the total by 20. A payment without party or with amount 0 changes nothing.
void updatePartyTotal(clsDataSource &ds, const QString &partyReference, const QString &totalColumn, bool subtract)
{
    Guard guard(ds, totalColumn);
    if (!guard || ds.ReferenceEmpty(partyReference)) return;
    const modGlobal::Currency amount = amountOf(ds, kImporto);
    if (amount.scaled == 0) return;
    auto party = ds.GetReference(partyReference);
    if (party->DataEmpty()) return;
    party->setConfirmAllHierarchyModify(true);
    modGlobal::AddToTotal(*party, totalColumn, subtract ? -amount : amount);
    party->UpdateRow();
}

// Only a null amount stops here; an amount of 0 is still spread.
void regenerateInstalments(clsDataSource &ds)
{
    if (ds.ColValueIsNull(kImporto) || ds.ReferenceEmpty(kTipoPagamento)) return;
    auto type = ds.GetReference(kTipoPagamento);
    if (!type->DataEmpty()) modGlobal::Calc_DettPagamento(ds, *type);
}

std::shared_ptr<clsDataSource> instalmentsWhere(clsDataSource &ds, const QString &criteria)
{
    return ds.GetReference(kDettagli, QString(), com::Variant::missing(), vybDefault, QString(), oqoMissingParam, 0,
                           false, false, criteria);
}

// Expects `Saldato` to be set already: with the mark off or an amount of 0 nothing is closed. A
// single open instalment is closed without a question; with several, the question comes before the
// first of them is written.
void closeOpenInstalments(clsDataSource &ds, const QString &openCriteria, bool askOnInstalments)
{
    Guard guard(ds, QStringLiteral("Setting_Saldo"));
    if (!guard || amountOf(ds, kImporto).scaled == 0 || !ds.ColValueBool(kSaldato)) return;
    auto open = instalmentsWhere(ds, openCriteria);
    if (open->DataEmpty()) return;
    if (open->RowCount() > 1)
        (askOnInstalments ? *open : ds)
            .RaiseConfirmation(oqmtGeneric,
                               QStringLiteral("Per saldare l'operazione è necessario forzare la chiusura dei dettagli "
                                              "di pagamento...\r\rProseguire ?"),
                               true);
    // The keys are collected before anything is written, because paying an instalment can change
    // what the criteria select or where the cursor stands. Each row is then found again by its
    // key.
    std::vector<com::Variant> oids;
    for (bool more = open->RowFirst(); more; more = open->RowNext()) oids.push_back(open->RowOID());
    for (const com::Variant &oid : oids) {
        open->FindRowOID(oid);
        open->setColValue(QStringLiteral("Pagato"), true);
        open->UpdateRow();
    }
}

// A type asking for 3 instalments on a payment that has 1 writes 3 and leaves the spreading to
// that change. If the payment already has 3, no change occurs and the spreading is called
// directly. A type with 0 instalments keeps the payment's own number, and a negative amount always
// gets 1.
void instalmentsOfPaymentType(clsDataSource &ds, clsDataSource &type)
{
    const int16_t instalments = int16_t(type.ColValueNum(kNumeroRate).toLong());
    const int16_t current = int16_t(ds.ColValueNum(kNumeroRate).toLong());
    bool changed = false;
    if (amountOf(ds, kImporto).scaled < 0) {
        changed = current != 1;
        if (changed) ds.setColValue(kNumeroRate, int16_t(1));
    } else if (instalments != 0 && instalments != current) {
        ds.setColValue(kNumeroRate, instalments);
        changed = true;
    }
    // Calling this after a change as well would spread the instalments twice.
    if (!changed) modGlobal::Calc_DettPagamento(ds, type);
}

void bookInstalments(clsDataSource &rows, bool book)
{
    // Nothing a file of another program brings is posted while it is read:
    // its instalments stay out of the books whatever their type says.
    book = book && !program().ExportFileImportInProgress;
    // Each instalment is written on its own, including those whose mark already has the wanted
    // value. The cursor is left after the last row.
    for (bool more = !rows.DataEmpty() && rows.RowFirst(); more; more = rows.RowNext()) {
        rows.setColValue(kContabilizza, book);
        rows.UpdateRow();
    }
}

// The movement comes first and the instalments follow only if `Contabilizza` is changing in this
// edit. An edit that touches neither amount nor document leaves both alone, unless it is the first
// write and `whenAdding` is set.
void postPayment(clsDataSource &ds, bool whenAdding)
{
    if (!ds.ColValueChanging(kImporto) && !ds.ColValueChanging(kDocumento) && !(whenAdding && ds.RowAdding())) return;
    Guard guard(ds, QStringLiteral("Refresh_Contabilizza"));
    if (!guard) return;
    modGlobal::UpdateMovimentoPrimaNota(ds, kMovimento, kContabilizza, kImporto, true);
    // Tested after the movement has been updated, so that a change of the mark made by that call
    // is seen too.
    if (!ds.ColValueChanging(kContabilizza)) return;
    auto rows = ds.GetReference(kDettagli);
    // The setting reaches the payment too and would answer every later
    // question of this edit: it is on only while the instalments follow.
    const bool confirming = rows->ConfirmAllRequestMessage();
    rows->setConfirmAllRequestMessage(true);
    // Runs also when writing an instalment throws. A setting that was already on before the call
    // stays on.
    const auto restore = qScopeGuard([&] {
        if (!confirming) rows->setConfirmAllRequestMessage(false);
    });
    bookInstalments(*rows, ds.ColValueBool(kContabilizza));
}

// `fill` only has to set the movement's columns, as the write is done here. A payment without a
// movement is left as it is: none is created.
void refreshMovement(clsDataSource &ds, void (*fill)(clsDataSource &, clsDataSource &))
{
    if (ds.RowValidating() || ds.ReferenceEmpty(kMovimento)) return;
    auto movement = ds.GetReference(kMovimento);
    if (movement->DataEmpty()) return;
    fill(ds, *movement);
    movement->UpdateRow();
}

// Starts from the row the data source stands on and goes to the end, without returning to the
// first row: the caller decides where it begins.
void recomputeStoredPayments(clsDataSource &ds, bool atLeastOne)
{
    ds.Events()->setDisableEvents(true);
    // The guard switches the events on again even if a write throws halfway through the list.
    const auto enable = qScopeGuard([&] { ds.Events()->setDisableEvents(false); });
    for (bool more = !ds.DataEmpty() && !ds.EOF_(); more; more = ds.RowNext()) {
        const auto paid = instalmentsWhere(ds, QStringLiteral("Pagato"));
        modGlobal::Currency sum{};
        for (bool row = !paid->DataEmpty() && paid->RowFirst(); row; row = paid->RowNext())
            sum = sum + amountOf(*paid, kImporto);
        // Computed afresh from the paid instalments, not adjusted from the stored rest: 300 with
        // 100 and 50 paid gives 150, and running it again gives the same.
        ds.setColValue(kDaPagare, amountOf(ds, kImporto) - sum);
        // A payment type wins over the number already stored; `atLeastOne` matters only for a
        // payment without type whose number is null.
        if (!ds.ReferenceEmpty(kTipoPagamento))
            ds.setColValue(kNumeroRate, ds.GetReference(kTipoPagamento)->ColValue(kNumeroRate));
        else if (atLeastOne && ds.ColValueIsNull(kNumeroRate))
            ds.setColValue(kNumeroRate, int16_t(1));
        ds.UpdateRow();
    }
}

// With instalments 1 and 2 stored, the first new one gets 3 by reading them, and the next gets 4
// from memory even if 3 is not saved yet. Moving to another payment and back reads the instalments
// again.
void numberNewInstalment(clsDataSource &ds, InstalmentNumbers &numbers)
{
    if (ds.Database()->State() == krxsCheckUpdating || ds.Events()->DisableEvents()) return;
    const auto payment = ds.ContainerDataSource();
    if (!payment) ds.RaiseException(QStringLiteral("Il dettaglio può essere creato solo all'interno del Pagamento"));
    const com::Variant key = payment->RowOID();
    int32_t number;
    // A payment whose key is null leaves the memory null, so its next instalment is numbered by
    // reading the rows again.
    if (numbers.payment.isNullish() || !clsKestrel::IsSameOID(key, numbers.payment)) {
        number = nextNumberIn(*payment);
        numbers.payment = key;
    } else {
        number = numbers.last + 1;
    }
    ds.setColValue(kNumeroRata, number);
    numbers.last = number;
}

// Gives one more than the highest number of the entry year: after 41 comes 42. An existing
// `Numero` is not looked at, so each call that gets past the first test assigns a new one.
void assignYearlyNumber(clsDataSource &ds)
{
    if (ds.RowCanceling() || ds.ColValueIsNull(kDataInserimento)) return;
    const int year = com::toQDateTime(ds.ColValue(kDataInserimento).toDate()).date().year();
    // The year runs from its first midnight up to, but not including, that of the next year. An
    // instalment entered on 31 December at 18:00 therefore still counts in its year.
    const com::Date first = com::fromQDateTime(QDateTime(QDate(year, 1, 1), QTime()));
    const com::Date next = com::fromQDateTime(QDateTime(QDate(year + 1, 1, 1), QTime()));
    auto sameYear = ds.GetDataSource(QString(), oqoSimple, false,
                                     ds.ColQueryString(kDataInserimento, true, first, omcMatchGreaterOrEqual)
                                         + QStringLiteral(" AND ")
                                         + ds.ColQueryString(kDataInserimento, true, next, omcMatchLess));
    ds.setColValue(QStringLiteral("Numero"), int32_t(sameYear->CalculateColValueNum(QStringLiteral("Numero"), krxcMax)) + 1);
}

QString reasonOfSupply(clsDataSource &supply)
{
    const QString reason = QStringLiteral("Causale");
    return supply.ReferenceEmpty(reason) ? QString()
                                         : supply.GetReference(reason)->ColValueStr(QStringLiteral("Descrizione"));
}

// A note made only of blanks counts as missing. A row being deleted is not asked about.
void askReasonOfAnnulment(clsDataSource &ds)
{
    if (!ds.ColValueBool(QStringLiteral("Annullato")) || !ds.ColValueStr(kNote).trimmed().isEmpty() || ds.RowDeleting())
        return;
    ds.setRemarkableFieldName(kNote);
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("L'annullamento di un pagamento/rata prevede l'impostazione di una motivazione "
                                        "nel campo 'Note', specificare una breve descrizione oppure un riferimento con "
                                        "l'eventuale nota di credito...\r\rConfermare comunque ?"),
                         true);
}

void payByMovement(clsDataSource &ds, bool closedOtherwise)
{
    const QString paid = QStringLiteral("Pagato");
    // `Pagato` is written only when it is off, and nothing here ever clears it.
    if (!closedOtherwise && !ds.ColValueBool(paid) && !ds.ColValueBool(QStringLiteral("Annullato"))) ds.setColValue(paid, true);
}

} // namespace quorvik::tables
