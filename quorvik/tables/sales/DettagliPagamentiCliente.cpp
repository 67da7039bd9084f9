/*
 * Declares the instalments of a customer payment and keeps each row's flags, dates, notes and cash
 * book movements consistent. A change of a state column goes through OnUpdateField to one handler,
 * which adjusts the other flags and DataOperazione; amount and date changes are then copied to the
 * linked movements. What touches other rows waits for OnUpdateRow, which settles an old
 * insolvency, books the movements and then adds or removes follow-up instalments. Follow-ups are
 * found only by a mark in their notes, so the note text is part of the data. The kModificaInsoluto
 * lock keeps these steps from nesting and lets them write notes that are otherwise closed.
 */
#include "quorvik/tables/sales/DettagliPagamentiCliente.h"

#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/payments/modGlobal_instalments.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/PaymentRules.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <cmath>
#include <vector>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.9};

// Some choice numbers are used directly in the code below: Modalità 1 is tested as cash in
// fillMovement, and 0 is given to follow-up instalments. The length of Note, 255, is the limit
// addFollowUp cuts to, so the two must change together.
const ColumnDesign kColumns[] = {
    {"NumeroRata", krxdInteger, 0, {.Info = "Numero della rata nei casi di dilazionamento", .Edit = krulUserSystem}},
    {"Importo", krxdCurrency, 0, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"Modalità", krxdInteger, 0,
     {.Info = "Modalità di pagamento",
      .Edit = krulUserAdmin,
      .Choices = "1|Contanti|2|Assegno|3|Carta di Credito|4|POS/Bancomat|5|Bonifico|6|Ri.Ba.|7|Banca/Istituto "
                 "Credito|0|Altro"}},
    {"Tipo", krxdInteger, 0,
     {.Info = "Tipo dell'operazione relativa al pagamento",
      .Edit = krulUserAdmin,
      .Choices = "1|Saldo|2|Rata|3|Acconto/Contanti|4|Appendice/Variazione|5|Ritenute|0|Altro"}},
    {"DataScadenza", krxdDate, 0, {.Required = false, .Info = "Scadenza del pagamento", .Edit = krulUserAdmin}},
    {"Pagato", krxdBoolean, 0,
     {.Info = "Indica che il pagamento è stato effettuato (contabilizza se richiesto)", .Edit = krulUserAdmin}},
    {"DaVerificare", krxdBoolean, 0,
     {.Info = "Indica che il pagamento è da verificare per eventuale insoluto", .Edit = krulUserAdmin}},
    {"Insoluto", krxdBoolean, 0, {.Info = "Indica che il pagamento risulta insoluto", .Edit = krulUserAdmin}},
    {"Annullato", krxdBoolean, 0,
     {.Info = "Indica che il pagamento è stato annullato (necessaria nota di credito)", .Edit = krulUserAdmin}},
    {"DataOperazione", krxdDateTime, 0,
     {.Required = false, .Info = "Data di registrazione del pagamento", .Edit = krulUserAdmin}},
    {"Note", krxdText, 255},
    {"Contabilizza", krxdBoolean, 0,
     {.Info = "Indica che si tratta di un'operazione da contabilizzare", .Group = "PrimaNota", .Edit = krulUserAdmin}},
    {"DataInserimento", krxdDate, 0,
     {.Info = "Data di riferimento relativa alla richiesta di pagamento", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0, {.Info = "Numero progressivo dell'operazione (annuale)", .View = krulUserSystem}},
};

constexpr ReferenceProps kMovement = {.Owner = true,
                                      .DescriptionColumns = ",Tipo,ImportoDareAvere",
                                      .Info = "Movimento di Prima Nota relativo all'operazione",
                                      .Group = "PrimaNota",
                                      .Edit = krulUserSystem,
                                      .MinRequired = 0};

const ReferenceDesign kReferences[] = {
    {"Movimento", "PrimaNota", kMovement},
    {"MovimentoInsoluto", "PrimaNota",
     [] {
         // Copies the shared properties and changes only the text, so both movements keep the same
         // ownership, group and rights.
         ReferenceProps props = kMovement;
         props.Info = "Movimento di Prima Nota relativo all'eventuale insoluto";
         return props;
     }()},
};

const IndexDesign kIndexes[] = {
    {"DataInserimento,Numero", true, "Inx_PagamentoCliente"},
    {"NumeroRata", false},
    {"Note", false},
};

const QString kImporto = QStringLiteral("Importo");
const QString kTipo = QStringLiteral("Tipo");
const QString kModalita = QStringLiteral("Modalità");
const QString kPagato = QStringLiteral("Pagato");
const QString kDaVerificare = QStringLiteral("DaVerificare");
const QString kInsoluto = QStringLiteral("Insoluto");
const QString kAnnullato = QStringLiteral("Annullato");
const QString kDataScadenza = QStringLiteral("DataScadenza");
const QString kDataOperazione = QStringLiteral("DataOperazione");
const QString kDataInserimento = QStringLiteral("DataInserimento");
const QString kNote = QStringLiteral("Note");
const QString kContabilizza = QStringLiteral("Contabilizza");
const QString kNumeroRata = QStringLiteral("NumeroRata");
const QString kMovimento = QStringLiteral("Movimento");
const QString kMovimentoInsoluto = QStringLiteral("MovimentoInsoluto");
// Not a column: the name of the lock held while follow-ups and marks are written, and the one
// OnBeforeUpdateField asks about before it refuses a change of the notes.
const QString kModificaInsoluto = QStringLiteral("ModificaInsoluto");
// Both marks are stored inside the notes and searched for there. With a different text, rows
// already written would no longer be recognised.
const QString kUnpaidMark = QStringLiteral("[INSOLUTO]");
const QString kPaidMark = QStringLiteral("== PAGATO ==");

bool is(const clsDataSource &ds, const QString &column) { return ds.ColValueBool(column); }

bool noteHas(const clsDataSource &ds, const QString &text) { return ds.ColValueStr(kNote).contains(text); }

// The first change of a stored row in this edit: nothing changed before it.
bool firstChangeOfStoredRow(const clsDataSource &ds)
{
    return editingStoredRow(ds) && !ds.RowAdded() && !ds.RowDataChanged();
}

bool beforeToday(const clsDataSource &ds, const QString &column)
{
    // Rounding down drops the time of day: a date with serial 45000.6 counts as 45000, so
    // something done earlier today is not before today. A null date gives false.
    return !ds.ColValueIsNull(column) && std::floor(ds.ColValue(column).toDate().serial) < clock::today().serial;
}

// The other instalments of the payment that carry this one's mark.
std::shared_ptr<clsDataSource> followUps(clsDataSource &ds, const QString &more = {})
{
    // Without a payment around the row there is nothing to search. Callers must test for null, and
    // a result that isn't null also proves that the payment exists.
    const auto payment = ds.ContainerDataSource();
    if (!payment) return nullptr;
    const QString mark = modGlobal::GetRataInsolutaDescription(ds);
    auto rows = payment->GetReference(QStringLiteral("Dettagli"), kNumeroRata);
    // The row itself is left out by its OID because its own notes carry the mark too. The extra
    // condition is appended as it stands, so it must begin with " AND ".
    rows->SelWhereAnd(rows->ColQueryString(kNote, true, mark, omcStrMatchInternal) + QStringLiteral(" AND NOT ")
                      + ds.RowOIDQueryString(true) + more);
    return rows;
}

// ---- new rows

void presetNewInstalment(clsDataSource &ds)
{
    ds.setColValue(kDataInserimento, clock::today());
    ds.setColValue(kPagato, false);
    // Rows that arrive during a file import start out not to be booked; the others start out to be
    // booked.
    ds.setColValue(kContabilizza, !program().ExportFileImportInProgress);
    ds.setColValue(kNote, QString());
    ds.setColValue(kDaVerificare, false);
    ds.setColValue(kInsoluto, false);
    ds.setColValue(kAnnullato, false);
}

// ---- the states of an instalment

void afterPaidChanged(clsDataSource &ds)
{
    if (is(ds, kPagato)) {
        // Paid excludes annulled and insolvent, and these are cleared before the date is written.
        ds.setColValue(kAnnullato, false);
        ds.setColValue(kInsoluto, false);
        const int32_t kind = int32_t(ds.ColValueNum(kTipo).toLong());
        const bool special = kind == modGlobal::kAdvance || kind == modGlobal::kWithholding;
        // A payment still to be verified is dated on its due date, except for advances and
        // withholdings, which take the current moment like a payment already certain.
        if (is(ds, kDaVerificare) && !special) ds.setColValue(kDataOperazione, ds.ColValue(kDataScadenza));
        else ds.setColValue(kDataOperazione, clock::now());
    } else {
        // An insolvent or annulled row keeps its operation date, which then tells when that state
        // was entered. Only a row that goes back to open loses it.
        if (!is(ds, kInsoluto) && !is(ds, kAnnullato)) ds.setColValue(kDataOperazione, com::Variant::null());
        ds.setColValue(kDaVerificare, false);
    }
}

void afterAnnulledChanged(clsDataSource &ds)
{
    // Switching the flag off changes nothing else here: the row keeps its date and does not become
    // paid again.
    if (!is(ds, kAnnullato)) return;
    // Annullato is already on at this point, so afterOperationDateChanged does not take the new
    // date for a payment, and afterPaidChanged does not erase it when Pagato goes off.
    ds.setColValue(kDataOperazione, clock::now());
    ds.setColValue(kPagato, false);
    ds.setColValue(kInsoluto, false);
    ds.setColValue(kDaVerificare, false);
}

void afterOperationDateChanged(clsDataSource &ds)
{
    // The date and the state imply each other: without a date the row can be neither paid nor
    // insolvent, and a date on a row neither insolvent nor annulled means paid. Annullato is not
    // touched in either case.
    if (ds.ColValueIsNull(kDataOperazione)) {
        ds.setColValue(kInsoluto, false);
        ds.setColValue(kPagato, false);
    } else if (!is(ds, kInsoluto) && !is(ds, kAnnullato)) {
        ds.setColValue(kPagato, true);
    }
}

void afterToVerifyChanged(clsDataSource &ds)
{
    if (is(ds, kDaVerificare)) {
        // A payment to be verified counts as paid. The due date fills in only where no operation
        // date is present.
        ds.setColValue(kPagato, true);
        if (ds.ColValueIsNull(kDataOperazione)) ds.setColValue(kDataOperazione, ds.ColValue(kDataScadenza));
    } else if (is(ds, kPagato)) {
        // Once verified, a row still paid is dated on its due date, whatever date it had. When
        // Pagato is switched off instead, afterPaidChanged clears DaVerificare after it, so this
        // branch is not taken.
        ds.setColValue(kDataOperazione, ds.ColValue(kDataScadenza));
    }
}

void afterInsolventChanged(clsDataSource &ds)
{
    // Leaving the insolvent state is not handled here; followUnpaid removes the follow-ups and the
    // mark when the row is written.
    if (!is(ds, kInsoluto)) return;
    ds.setColValue(kAnnullato, false);
    ds.setColValue(kPagato, false);
    ds.setColValue(kDaVerificare, false);
    // An operation date already present is kept; only a missing one becomes the current moment.
    if (ds.ColValueIsNull(kDataOperazione)) ds.setColValue(kDataOperazione, clock::now());
}

// The instalment's movements take its amount and its date.
void movementsFollow(clsDataSource &ds, const QString &column)
{
    com::Variant date = ds.ColValue(kDataOperazione);
    if (date.isNullish()) {
        // When the operation date itself is being emptied the movements keep theirs. Otherwise a
        // row without one passes on its due date. Once an operation date exists, a change of
        // DataScadenza does not move the movements, since the operation date wins.
        if (ds.ColValueChanging(kDataOperazione)) return;
        date = ds.ColValue(kDataScadenza);
    }
    for (const QString &reference : {kMovimento, kMovimentoInsoluto}) {
        if (ds.ReferenceEmpty(reference)) continue;
        auto movement = ds.GetReference(reference);
        if (movement->DataEmpty()) continue;
        if (column == kImporto) {
            const com::Currency amount = ds.ColValueNum(kImporto).toCurrency();
            // Movements hold the amount without its sign, as in fillMovement: an instalment of -50
            // gives 50.
            movement->setColValue(QStringLiteral("ImportoMovimento"), amount.scaled < 0 ? -amount : amount);
        } else {
            movement->setColValue(QStringLiteral("DataMovimento"), date);
        }
        movement->UpdateRow();
    }
}

// ---- the movements

void fillMovement(clsDataSource &ds, clsDataSource &movement, const QString &reference)
{
    const com::Currency amount = ds.ColValueNum(kImporto).toCurrency();
    const bool positive = amount.scaled >= 0;
    const bool cash = ds.ColValueNum(kModalita).toLong() == 1;
    movement.setColValue(QStringLiteral("ImportoMovimento"), positive ? amount : -amount);
    const bool reversal = reference == kMovimentoInsoluto;
    // The sign of the instalment goes into the type, since the amount is unsigned, and zero counts
    // as positive. A payment of 120 by cheque gives amount 120 and type 2, in cash type 1; -120
    // gives -2 or -1. A reversal has the opposite sign and does not look at the method: 120 gives
    // -1, -120 gives 1.
    const int32_t type = reversal ? (positive ? -1 : 1) : (positive ? (cash ? 1 : 2) : (cash ? -1 : -2));
    movement.setColValue(kTipo, type);
    movement.setColValue(QStringLiteral("DataMovimento"),
                         ds.ColValueIsNull(kDataOperazione) ? ds.ColValue(kDataScadenza) : ds.ColValue(kDataOperazione));
    QString description = reversal ? kUnpaidMark : QString();
    description += ds.FormattedColValue(kModalita) + QStringLiteral(" N.") + ds.FormattedColValue(kNumeroRata)
                   + QStringLiteral(" - ") + ds.FormattedColValue(kTipo) + QStringLiteral(", ");
    const auto payment = ds.ContainerDataSource();
    if (payment) {
        description += modGlobal::GetDocumentDescription(*payment, false);
        // The movement's subject is the Soggetti row that is the parent of the customer. Without a
        // payment or a customer it is left unset here.
        if (!payment->ReferenceEmpty(QStringLiteral("Cliente")))
            movement.SetReference(QStringLiteral("Soggetto"),
                                  payment->GetReference(QStringLiteral("Cliente"))->ParentRowOID(QStringLiteral("Soggetti")));
    }
    movement.setColValue(QStringLiteral("Descrizione"), description);
}

// ---- writing

// An insolvent instalment just marked paid again pays its one open
// follow-up instead, on the user's word.
void completeUnpaid(clsDataSource &ds)
{
    // Concerns only a row with the unpaid mark that is now paid and no longer insolvent. The paid
    // mark, once written, keeps the question from being asked again.
    if (!noteHas(ds, kUnpaidMark) || noteHas(ds, kPaidMark) || !is(ds, kPagato) || is(ds, kInsoluto)) return;
    const modGlobal::CalculationLock lock(ds, kModificaInsoluto);
    if (!lock) return;
    auto open = followUps(ds, QStringLiteral(" AND NumeroRata>") + ds.ColValueStr(kNumeroRata)
                                  + QStringLiteral(" AND Not Pagato And Not Insoluto"));
    // Exactly one later follow-up must be open, or it would be unclear which one to pay. With none
    // or several, or if the user declines, the row simply stays paid.
    if (open && open->RowCount() == 1 && open->RowFirst()
        && ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Vuoi completare il pagamento dell' INSOLUTO ?"), false,
                                true)) {
        ds.setColValue(kNote, ds.ColValueStr(kNote) + kPaidMark + QStringLiteral(" RATA N.")
                                  + open->FormattedColValue(kNumeroRata));
        // The row goes back to insolvent and the follow-up takes the payment. If instalment 2 was
        // insolvent and 5 follows it, marking 2 paid leaves 2 insolvent, with "RATA N.5" in its
        // notes, and makes 5 paid.
        ds.setColValue(kInsoluto, true);
        open->setColValue(kPagato, true);
        open->UpdateRow();
    }
}

void postInstalment(clsDataSource &ds)
{
    // The payment's movement stays wanted when the row turns insolvent or annulled, because the
    // payment had been booked. The reversal is wanted only for an insolvent row, which thus has
    // both.
    modGlobal::UpdateMovimentoPrimaNota(ds, kMovimento, kContabilizza, kImporto,
                                        is(ds, kPagato) || is(ds, kInsoluto) || is(ds, kAnnullato));
    modGlobal::UpdateMovimentoPrimaNota(ds, kMovimentoInsoluto, kContabilizza, kImporto, is(ds, kInsoluto));
}

void addFollowUp(clsDataSource &ds, const QString &mark)
{
    // Used without a null test: followUnpaid calls this only after followUps has returned rows,
    // which requires a payment.
    const auto payment = ds.ContainerDataSource();
    QString note = ds.ColValueStr(kNote);
    note.remove(mark);
    // The old mark is removed first so that it cannot occur twice, then the text is shortened to
    // make room. With a mark of 30 characters, 225 of the note are kept, and the mark at the end
    // is never cut.
    note = note.left(255 - mark.size()) + mark;
    auto rows = payment->GetReference(QStringLiteral("Dettagli"));
    // The new row copies amount, kind and due date but not the method, which becomes 0. The due
    // date is that of the unpaid instalment, hence the message asking the user to check it.
    rows->AddRow({{kImporto, ds.ColValue(kImporto)},
                  {kModalita, int32_t(0)},
                  {kTipo, ds.ColValue(kTipo)},
                  {kDataScadenza, ds.ColValue(kDataScadenza)},
                  {kContabilizza, ds.ColValue(kContabilizza)},
                  {kPagato, false},
                  {kNote, note}});
    ds.RaiseMessage(QStringLiteral("E' stato aggiunto un nuovo dettaglio/rata relativo all'Insoluto da Pagare, "
                                   "controllare la data di scadenza impostata (")
                    + rows->FormattedColValue(kDataScadenza) + QStringLiteral(")\r\r") + rows->ColValueStr(kNote));
}

void deleteAll(clsDataSource &rows)
{
    // The OIDs are collected before the first deletion, so the walk does not run over a set of
    // rows that is shrinking.
    std::vector<com::Variant> oids;
    for (bool more = !rows.DataEmpty() && rows.RowFirst(); more; more = rows.RowNext()) oids.push_back(rows.RowOID());
    for (const com::Variant &oid : oids) rows.DeleteRow(oid, true, nullptr, true);
}

// An insolvent instalment has one follow-up; one no longer insolvent loses
// its follow-ups and its mark.
void followUnpaid(clsDataSource &ds)
{
    if (!noteHas(ds, kUnpaidMark) && !is(ds, kInsoluto)) return;
    const modGlobal::CalculationLock lock(ds, kModificaInsoluto);
    if (!lock) return;
    const QString mark = modGlobal::GetRataInsolutaDescription(ds);
    auto rows = followUps(ds);
    if (is(ds, kInsoluto)) {
        // A follow-up is added only when none exists, so writing an insolvent row again does not
        // create a second one.
        if (rows && rows->DataEmpty()) addFollowUp(ds, mark);
        if (!ds.ColValueStr(kNote).contains(mark)) ds.setColValue(kNote, ds.ColValueStr(kNote) + mark);
    } else {
        if (rows && !rows->DataEmpty()) {
            // All follow-ups are checked before any is deleted. One that is insolvent itself stops
            // the change, so a chain of insolvencies is undone from its last instalment backwards.
            for (bool more = rows->RowFirst(); more; more = rows->RowNext())
                if (is(*rows, kInsoluto))
                    ds.RaiseException(QStringLiteral("Per annullare questo Insoluto devi prima annullare quello "
                                                     "successivo relativo alla stessa rata."));
            deleteAll(*rows);
        }
        const qsizetype at = ds.ColValueStr(kNote).indexOf(mark);
        // The note is cut at the mark and loses everything after it, including the paid text added
        // by completeUnpaid. What stood before the mark remains.
        if (at >= 0) ds.setColValue(kNote, ds.ColValueStr(kNote).left(at));
    }
}

} // namespace

void DettagliPagamentiCliente::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliPagamentiCliente::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(col, kArchiveIdentity);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void DettagliPagamentiCliente::OnNewRow(clsDataSource &ds)
{
    presetNewInstalment(ds);
    numberNewInstalment(ds, m_numbers);
}

void DettagliPagamentiCliente::OnSelect(clsDataSource &ds)
{
    // An order chosen by the caller is respected; otherwise rows come by due date, and those due
    // on the same day by instalment number.
    if (ds.SelOrderBy().isEmpty()) ds.setSelOrderBy(QStringLiteral("DataScadenza,NumeroRata"));
}

void DettagliPagamentiCliente::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kPagato) {
        // Asks only for a settled payment: the first change of a stored row, with both the
        // operation and the entry date before today. A row paid today can be reopened without a
        // question.
        if (firstChangeOfStoredRow(ds) && is(ds, kPagato) && !is(ds, kDaVerificare) && !is(ds, kInsoluto)
            && beforeToday(ds, kDataOperazione) && beforeToday(ds, kDataInserimento))
            ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Confermi la modifica di questo dettaglio già Pagato ?"),
                                 true);
    } else if (column == kInsoluto) {
        // Both marks together mean that a follow-up has already paid this insolvency. A row being
        // deleted is not asked about.
        if (!ds.RowDeleting() && is(ds, kInsoluto) && noteHas(ds, kPaidMark) && noteHas(ds, kUnpaidMark))
            ds.RaiseConfirmation(oqmtGeneric,
                                 QStringLiteral("Questo insoluto risulta già saldato quindi non sono necessarie "
                                                "ulteriori modifiche (vedi dettagli/rate successive e informazioni "
                                                "sulle note), modificare comunque ?"),
                                 true);
    } else if (column == kNote) {
        // The mark in the notes is the only tie to the follow-ups, and an edit could break it.
        // Rows being added and the code that holds the lock may still write it.
        if (!ds.RowAdding() && is(ds, kInsoluto) && noteHas(ds, kUnpaidMark)
            && !ds.LockFunctionStarted(kModificaInsoluto))
            ds.RaiseException(QStringLiteral("Non puoi modificare le Note dei dettagli relativi a Insoluti."));
    }
}

void DettagliPagamentiCliente::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kPagato) afterPaidChanged(ds);
    else if (column == kAnnullato) afterAnnulledChanged(ds);
    else if (column == kDataOperazione) afterOperationDateChanged(ds);
    else if (column == kDataInserimento) assignYearlyNumber(ds);
    else if (column == kDaVerificare) afterToVerifyChanged(ds);
    else if (column == kInsoluto) afterInsolventChanged(ds);
    // Runs after the state handlers, so the movements receive the date that these have left in the
    // row.
    if (column == kImporto || column == kDataScadenza || column == kDataOperazione) movementsFollow(ds, column);
}

void DettagliPagamentiCliente::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &,
                                                       QString &reference, bool &remove, bool &)
{
    // For a row to be booked, losing a movement means losing the state it stood for: the payment's
    // takes away Pagato, the reversal's takes away Insoluto. A row not to be booked keeps its
    // state.
    if (!remove || !is(ds, kContabilizza)) return;
    if (reference == kMovimento && (is(ds, kPagato) || is(ds, kInsoluto))) ds.setColValue(kPagato, false);
    else if (reference == kMovimentoInsoluto && is(ds, kInsoluto)) ds.setColValue(kInsoluto, false);
}

void DettagliPagamentiCliente::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                 QString &reference, bool &remove, bool &)
{
    if (remove || !referenced || referenced->DataEmpty()) return;
    // The other direction: linking a movement brings the state with it, and a linked reversal
    // makes the row insolvent unless it already is.
    if (reference == kMovimento) payByMovement(ds, is(ds, kInsoluto));
    else if (reference == kMovimentoInsoluto && !is(ds, kInsoluto)) ds.setColValue(kInsoluto, true);
}

void DettagliPagamentiCliente::OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                              QString &reference)
{
    if ((reference == kMovimento || reference == kMovimentoInsoluto) && referenced)
        fillMovement(ds, *referenced, reference);
}

void DettagliPagamentiCliente::OnUpdateRow(clsDataSource &ds)
{
    // The order matters. completeUnpaid may turn a paid row back to insolvent, so it must come
    // before the movements are booked from the flags; followUnpaid then acts on the final state.
    completeUnpaid(ds);
    postInstalment(ds);
    followUnpaid(ds);
    if (!ds.RowValidating()) askReasonOfAnnulment(ds);
}

void DettagliPagamentiCliente::OnDeleteRow(clsDataSource &ds)
{
    // Forgets the payment numbered last, so that the next new row is not numbered from a count
    // that included the deleted one.
    m_numbers.payment = com::Variant();
    if (!noteHas(ds, kUnpaidMark)) return;
    auto rows = followUps(ds);
    if (!rows) return;
    // An insolvent row takes its follow-ups with it. One that is not insolvent but still has rows
    // with its mark cannot be deleted.
    if (is(ds, kInsoluto)) deleteAll(*rows);
    else if (!rows->DataEmpty())
        ds.RaiseException(QStringLiteral(
            "Questo dettaglio/rata può essere eliminato solo mediante l'annullamento del relativo Insoluto."));
}

void DettagliPagamentiCliente::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // Tables from before 1.7 get their operation dates from DataPagamento: 1.6 is converted, 1.7
    // is not, and a table just created has nothing to convert.
    if (!created && oldVersion < 1.7)
        ds.Connection()->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliPagamentiCliente SET DataOperazione=DataPagamento"));
}

} // namespace quorvik
