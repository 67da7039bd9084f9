/*
 * Keeps one instalment of a supplier payment consistent: its number, its paid and annulled flags,
 * its operation date and its cash-book movement. A change of a flag or of the date sets the other
 * two through further field events, so the branches are written to come to rest. The movement is
 * filled when it is created, follows later changes of date or amount at once, and is brought in
 * line at the row update. Numbering uses m_numbers, which lasts from one row to the next and is
 * reset at a deletion.
 */
#include "quorvik/tables/supplies/DettagliAcquistoFornitori.h"

#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/PaymentRules.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefIndexes.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <algorithm>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.5};

// The Choices strings pair a stored number with its label, and ColConstMatchValue turns one into
// the other: Modalità 5 reads "Bonifico", Tipo 2 reads "Rata". The labels end up in the movement's
// description.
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
    {"Pagato", krxdBoolean, 0, {.Info = "Indica che il pagamento è stato effettuato", .Edit = krulUserAdmin}},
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

// The minimum is 0 because an instalment that is still open has no movement.
const ReferenceDesign kMovement = {"Movimento", "PrimaNota",
                                   {.Owner = true,
                                    .DescriptionColumns = ",Tipo,ImportoDareAvere",
                                    .Info = "Movimento di Prima Nota relativo all'operazione",
                                    .Group = "PrimaNota",
                                    .Edit = krulUserSystem,
                                    .MinRequired = 0}};

// The name is the customer instalments' own: archives keep it so.
const IndexDesign kIndexes[] = {{"DataInserimento,Numero", true, "Inx_PagamentoCliente"}, {"NumeroRata", false}};

const QString kImporto = QStringLiteral("Importo");
const QString kPagato = QStringLiteral("Pagato");
const QString kAnnullato = QStringLiteral("Annullato");
const QString kDataOperazione = QStringLiteral("DataOperazione");
const QString kDataScadenza = QStringLiteral("DataScadenza");
const QString kDataInserimento = QStringLiteral("DataInserimento");
const QString kNumeroRata = QStringLiteral("NumeroRata");
const QString kMovimento = QStringLiteral("Movimento");
const QString kContabilizza = QStringLiteral("Contabilizza");
const QString kNote = QStringLiteral("Note");

// The number of "Contanti" in the choices of Modalità.
constexpr long kCash = 1;

bool is(const clsDataSource &ds, const QString &column) { return ds.ColValueBool(column); }

com::Variant movementDate(const clsDataSource &ds)
{
    // The day of the operation counts first; the due date stands in while there is none. The due
    // date is not required, so the result may be null too.
    return ds.ColValueIsNull(kDataOperazione) ? ds.ColValue(kDataScadenza) : ds.ColValue(kDataOperazione);
}

// The movement of a paid or cancelled instalment: its amount, its day and
// the paid document, out of the cash for a payment, in for a credit.
void fillMovement(clsDataSource &ds, clsDataSource &movement)
{
    const com::Currency amount = ds.ColValueNum(kImporto).toCurrency();
    movement.setColValue(QStringLiteral("ImportoMovimento"), amount.scaled < 0 ? -amount : amount);
    movement.setColValue(QStringLiteral("DataMovimento"), movementDate(ds));
    const bool cash = ds.ColValueNum(QStringLiteral("Modalità")).toLong() == kCash;
    // Cash uses 1 and any other method 2, with a minus for money going out. A transfer of 100
    // gives -2, a cash credit of -100 gives 1; the amount itself is stored without its sign.
    const int32_t out = cash ? -1 : -2;
    movement.setColValue(QStringLiteral("Tipo"), amount.scaled >= 0 ? out : -out);
    // For the second instalment paid by transfer the text begins "Bonifico N.2 - Rata, " and the
    // document follows.
    QString description = ds.ColConstMatchValue(QStringLiteral("Modalità")) + QStringLiteral(" N.")
                          + ds.ColValueStr(kNumeroRata) + QStringLiteral(" - ") + ds.ColConstMatchValue(QStringLiteral("Tipo"))
                          + QStringLiteral(", ");
    const auto payment = ds.GetContainer(QStringLiteral("AcquistoFornitori"));
    // Outside a payment the description ends at the comma and the movement's subject is not set.
    if (payment && !payment->DataEmpty()) {
        if (!payment->ReferenceEmpty(QStringLiteral("TipoDocumento")))
            description += payment->GetReference(QStringLiteral("TipoDocumento"))->ColValueStr(QStringLiteral("Descrizione"));
        description += QLatin1Char(' ');
        const auto supply = payment->GetContainer(QStringLiteral("Forniture"));
        if (supply && !supply->DataEmpty()) description += QStringLiteral(" (") + reasonOfSupply(*supply) + QStringLiteral(") ");
        description += payment->ColValueStr(QStringLiteral("Documento")) + QStringLiteral(" DEL ")
                       + payment->FormattedColValue(QStringLiteral("DataDocumento"));
        // The supplier's parent row is used, because the movement points to the subjects.
        if (!payment->ReferenceEmpty(QStringLiteral("Fornitore")))
            movement.SetReference(QStringLiteral("Soggetto"),
                                  payment->GetReference(QStringLiteral("Fornitore"))->ParentRowOID(QStringLiteral("Soggetti")));
    }
    movement.setColValue(QStringLiteral("Descrizione"), description);
}

void movementFollows(clsDataSource &ds, const QString &column)
{
    // An operation date cleared in this edit leaves the movement on the
    // day it was made, whichever column changes after it.
    if (ds.ColValueIsNull(kDataOperazione) && ds.ColValueChanging(kDataOperazione)) return;
    // An instalment without a movement has nothing to bring up to date; OnUpdateRow deals with
    // that when the row is updated.
    if (ds.ReferenceEmpty(kMovimento)) return;
    auto movement = ds.GetReference(kMovimento);
    if (movement->DataEmpty()) return;
    if (column == kImporto) {
        const com::Currency amount = ds.ColValueNum(kImporto).toCurrency();
        movement->SetValues({{QStringLiteral("ImportoMovimento"), amount.scaled < 0 ? -amount : amount}});
    } else {
        // The day is worked out afresh, so moving the due date of an instalment that has an
        // operation date leaves the movement on the operation's day.
        movement->SetValues({{QStringLiteral("DataMovimento"), movementDate(ds)}});
    }
    // The movement is updated within the field event, without waiting for the instalment's own
    // update.
    movement->UpdateRow();
}

} // namespace

void DettagliAcquistoFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliAcquistoFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(col, kArchiveIdentity);
    declare(ref, kMovement);
    declare(inx, kIndexes);
}

void DettagliAcquistoFornitori::OnNewRow(clsDataSource &ds)
{
    // Writing this date also brings OnUpdateField, where the yearly number is assigned.
    ds.setColValue(kDataInserimento, clock::today());
    ds.setColValue(kPagato, false);
    ds.setColValue(kAnnullato, false);
    // Instalments are meant for the cash book unless they come from a file import in progress.
    ds.setColValue(kContabilizza, !program().ExportFileImportInProgress);
    ds.setColValue(kNote, QString());
    // The helper is given m_numbers, the numbering remembered from the previous new row.
    numberNewInstalment(ds, m_numbers);
}

// Forgetting the payment keeps the next new instalment from being numbered on a memory that still
// counts the deleted row.
void DettagliAcquistoFornitori::OnDeleteRow(clsDataSource &) { m_numbers.payment = com::Variant::null(); }

void DettagliAcquistoFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // Asked when unticking a paid instalment is the edit's first change, so
    // not when cancelling it or clearing its date unticks it in turn.
    if (column == kPagato && is(ds, kPagato) && editingStoredRow(ds) && !ds.RowDataChanged())
        ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Il pagamento risulta già effettuato, continuare ?"), true);
}

void DettagliAcquistoFornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kPagato) {
        if (is(ds, kPagato)) {
            // Paid and annulled exclude each other. The event this brings for Annullato does
            // nothing more, as that branch acts on a tick alone.
            ds.setColValue(kAnnullato, false);
            ds.setColValue(kDataOperazione, clock::now());
        } else if (!is(ds, kAnnullato)) {
            // Unticking clears the date unless the instalment is annulled: annulling a paid one
            // unticks Pagato in turn, and the date of the annulment must survive that.
            ds.setColValue(kDataOperazione, com::Variant::null());
        }
    } else if (column == kAnnullato) {
        if (is(ds, kAnnullato)) {
            // The date event that follows finds Annullato ticked and so does not tick Pagato
            // again. Without that test in the date branch, an annulled instalment would turn back
            // into a paid one.
            ds.setColValue(kDataOperazione, clock::now());
            ds.setColValue(kPagato, false);
        }
    } else if (column == kDataOperazione) {
        // Without an operation date an instalment cannot count as paid, so clearing the date
        // unticks it.
        if (ds.ColValueIsNull(kDataOperazione)) ds.setColValue(kPagato, false);
        else if (!is(ds, kAnnullato)) ds.setColValue(kPagato, true);
    }
    // The number runs within the year of this date, so a new date calls for a new number.
    if (column == kDataInserimento) assignYearlyNumber(ds);
    // These are the columns from which the movement takes its amount or its day; changes of the
    // others do not reach it here.
    if (column == kDataScadenza || column == kImporto || column == kDataOperazione) movementFollows(ds, column);
}

void DettagliAcquistoFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                  QString &reference, bool &, bool &)
{
    // A movement attached to the instalment counts as its payment. Clearing the reference passes
    // no valid row and changes nothing.
    if (reference == kMovimento && referenced && !referenced->RowInvalid()) payByMovement(ds, false);
}

void DettagliAcquistoFornitori::OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference)
{
    // The new movement is filled from the instalment as it stands, before anyone sees it empty.
    if (reference == kMovimento && referenced) fillMovement(ds, *referenced);
}

void DettagliAcquistoFornitori::OnUpdateRow(clsDataSource &ds)
{
    // The last argument says whether a movement is due: an annulled instalment needs one just as a
    // paid one does.
    modGlobal::UpdateMovimentoPrimaNota(ds, kMovimento, kContabilizza, kImporto, is(ds, kPagato) || is(ds, kAnnullato));
    // Asked outside the check of the row, so the event's two kinds of call do not both put the
    // question.
    if (!ds.RowValidating()) askReasonOfAnnulment(ds);
}

void DettagliAcquistoFornitori::OnSelect(clsDataSource &ds)
{
    // An order already set by the caller is respected. By default, instalments due on the same day
    // follow their number.
    if (ds.SelOrderBy().isEmpty()) ds.setSelOrderBy(QStringLiteral("DataScadenza,NumeroRata"));
}

void DettagliAcquistoFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // Operation dates of archives below 1.3 are in DataPagamento; a table just created has none to
    // copy.
    if (!created && oldVersion < 1.3)
        ds.Connection()->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliAcquistoFornitori SET DataOperazione=DataPagamento"));
}

} // namespace quorvik
