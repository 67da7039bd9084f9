/*
 * Builds sales documents from a month's delivery notes with one pass over the notes sorted by
 * customer: a change of customer closes the open sale and begins the next, and the notes in
 * between are copied into it. `Run` holds the state of that pass. Its questions() must come first,
 * since it opens the note and sale data sources and settles the first number that generate()
 * relies on. The sale stays a row being added while its notes are copied; closeDocument() stores
 * it and only then links the notes gathered for it. Whatever is thrown on the way, the user's stop
 * included, ends in go().
 */
#include "quorvik/services/InvoiceFromNotes.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/CaughtError.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorvik::batch {

namespace {

const QString kCliente = QStringLiteral("Cliente");
const QString kNumero = QStringLiteral("Numero");
// Read as a pair by shareOf() for both the ordinary and the free rows, so both note row tables
// need these two columns.
const QString kQuantity = QStringLiteral("QuantitàTrasporto");
const QString kInvoiced = QStringLiteral("QuantitàScaricata");
// Header amounts that copyNote() adds up over the notes of a sale; the column names must be the
// same in the note and sale tables.
const char *const kCharges[] = {"ImportoSpeseTrasporto",    "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                                "ImportoSpeseAssicurative", "ImportoSpeseBolli",       "ImportoAcconto"};

// A null amount counts as zero, so sums and proportions can be made without a test at each caller.
com::Currency amountOf(const clsDataSource &ds, const QString &column)
{
    const com::Variant v = ds.ColValue(column);
    return v.isNullish() ? com::Currency{} : v.toCurrency();
}

/// What is left to invoice of a note row: its quantity less what was
/// already invoiced, the amounts in proportion (not rounded here).
struct RowShare {
    // May be zero or negative, when everything or more was already invoiced; copyNote() leaves
    // such rows out.
    double quantity;
    double amount;
    double listAmount;
};

// For a row of quantity 10 with 4 already invoiced and an amount of 50, the share is quantity 6
// and amount 50 / 10 * 6 = 30. With nothing invoiced yet the stored amounts are returned
// untouched, without passing through a division.
RowShare shareOf(const clsDataSource &row)
{
    const double carried = row.ColValueNum(kQuantity).toDouble();
    const double invoiced = row.ColValueNum(kInvoiced).toDouble();
    RowShare s{carried, amountOf(row, QStringLiteral("Importo")).toDouble(),
               amountOf(row, QStringLiteral("ImportoListino")).toDouble()};
    if (invoiced != 0) {
        s.quantity = carried - invoiced;
        // Keeps a zero quantity from being a divisor. The amounts then stay unscaled, which
        // matters only if the remaining quantity is positive.
        if (carried > 0) {
            s.amount = s.amount / carried * s.quantity;
            s.listAmount = s.listAmount / carried * s.quantity;
        }
    }
    return s;
}

/// The selection of the month of `date` (the library translates the text).
/// The column is qualified: the causale's join and a complete query's
/// joins bring in other tables' columns of the same name.
QString monthCondition(const clsTable &table, const com::Date &date)
{
    // Both parts are needed: the month alone would also match other years. For a table named
    // Vendite and a day in March 2024 the text is Month(Vendite.Data)=3 AND
    // Year(Vendite.Data)=2024.
    const com::Variant d(date);
    const QString column = table.Name() + QStringLiteral(".Data");
    return QStringLiteral("Month(") + column + QStringLiteral(")=") + vb::Month(d).toString() + QStringLiteral(" AND Year(")
           + column + QStringLiteral(")=") + vb::Year(d).toString();
}

/// The causali of the documents that qualify: with a loading or return
/// causale chosen, any kind but unloading; otherwise neither loading nor
/// returns. Composed for the rows' own reference to their causale.
QString kindCondition(clsTable &table, bool loading)
{
    const QString column = QStringLiteral("Causale.TipoOperazione");
    const auto differs = [&](int32_t kind) {
        return table.GetFieldQueryCriteria(column, com::Variant(kind), true, omcMatchNotEqual);
    };
    if (loading) return differs(2);
    // Two exclusions have to be joined by AND; with OR every kind would pass, since no value
    // equals both 1 and 3.
    return differs(1) + QStringLiteral(" AND ") + differs(3);
}

/// One run's working state.
class Run {
public:
    // Parameters and host are kept by reference, so both must outlive the run.
    Run(const InvoicingParameters &p, BatchHost &host) : m_p(p), m_host(host) {}
    InvoicingOutcome go();

private:
    bool questions();
    void generate();
    bool closeDocument();
    void startGroup(clsDataSource &note);
    void copyNote(clsDataSource &note);
    void deleteCurrentSale();
    void report() const;

    const InvoicingParameters &m_p;
    BatchHost &m_host;
    bool m_oneCustomer = false;
    // `m_rows` and `m_freeRows` belong to the sale being built and are replaced by startGroup()
    // for each new one; `m_freeRows` is null when the free rows option is off.
    std::shared_ptr<clsDataSource> m_notes, m_sales, m_rows, m_freeRows;
    // The number for the next sale begun. It is used once and cleared; an empty string leaves the
    // sale with the number it got as a new row.
    QString m_pendingNumber;
    // Empty until the first note has been seen, which makes that note open a group.
    com::Variant m_previousCustomer;
    // Decided at the first note of a group and valid for all its notes.
    bool m_skip = false;
    InvoicingOutcome m_out;
    // Copies of the notes that went into the open sale, waiting to be linked once it has been
    // stored.
    std::vector<std::shared_ptr<clsDataSource>> m_groupNotes;
};

InvoicingOutcome Run::go()
{
    try {
        // A refused question or an empty month is no error: the outcome goes back with `completed`
        // false and no closing report.
        if (!questions()) return m_out;
        generate();
    } catch (...) {
        // Takes no exception object as argument, so it has to be called while the handler is
        // active.
        com::Err().set(com::caughtError(QStringLiteral("InvoiceFromNotes")));
        m_host.closeProgress();
        m_host.showError({});
        // The count of sales stored before the failure is still in the outcome, with `completed`
        // false.
        return m_out;
    }
    report();
    return m_out;
}

bool Run::questions()
{
    // Both a null and an empty text stand for all customers. The flag also decides how existing
    // sales are treated: one question here, or a test for each customer in startGroup().
    m_oneCustomer = !m_p.customer.isNullish() && !m_p.customer.toString().isEmpty();
    if (!m_oneCustomer
        && !m_host.ask(QStringLiteral("Verranno generate le fatture / vendite di tutti i clienti non ancora elaborati...")
                           + CR + CR + QStringLiteral("Confermi ?"),
                       BatchHost::Information, false))
        return false;
    const QString customerCondition =
        m_oneCustomer ? QStringLiteral(" AND OID_Cliente=") + m_p.customer.toString() : QString();
    const bool byType = !m_p.noteType.isNullish() && !m_p.noteType.toString().isEmpty();
    const QString typeCondition = byType ? QStringLiteral(" AND OID_TipoTrasporto=") + m_p.noteType.toString() : QString();
    // Ignoring existing sales also lets in notes already marked `Evaso`. Their rows with nothing
    // left are dropped by copyNote(), and a sale that stays without rows is deleted by
    // closeDocument().
    const QString evasionCondition = m_p.ignoreExisting ? QString() : QStringLiteral(" AND NOT Evaso");
    const QString confirmed = QStringLiteral(" AND ") + tables::confirmedDocuments();

    const std::shared_ptr<clsConnection> cn = program().connection;
    auto causali = modZentoFormUtility::GetTable(QStringLiteral("Causali"));
    auto reason = causali->GetDataSource(
        cn, oqoComplete, false,
        causali->GetFieldQueryCriteria(causali->OIDColumnName(false), m_p.causale, true, omcMatchEqual));
    // A causale that is not found counts as not loading, and the stricter condition with two
    // exclusions applies.
    const bool loading = !reason->DataEmpty() && modGlobal::MatchTipoOperazione(*reason, 1);

    auto notesTable = modZentoFormUtility::GetTable(QStringLiteral("TrasportiClienti"));
    // The order by customer is what the grouping in generate() rests on: notes of one customer
    // must be adjacent, or that customer would get several sales.
    m_notes = notesTable->GetDataSource(cn, oqoSimple, false,
                                        monthCondition(*notesTable, m_p.date) + typeCondition + customerCondition + evasionCondition
                                            + confirmed + QStringLiteral(" AND ") + kindCondition(*notesTable, loading),
                                        QStringLiteral("Cliente,Numero"));
    if (m_notes->DataEmpty()) {
        const com::Variant d(m_p.date);
        m_host.tell(QStringLiteral("Non sono presenti documenti da elaborare nel mese ") + vb::Month(d).toString()
                        + QStringLiteral(" (") + vb::Format(d, QStringLiteral("mmmm")).toString()
                        + QStringLiteral(".)"),
                    BatchHost::Information);
        return false;
    }
    m_notes->setConfirmAllHierarchyModify(true);

    auto salesTable = modZentoFormUtility::GetTable(QStringLiteral("Vendite"));
    // One data source with several uses: it shows whether sales exist for the month, startGroup()
    // searches it by customer, and the new sales are added to it. The order by descending date
    // puts the latest sale first, the one offered for replacement.
    m_sales = salesTable->GetDataSource(cn, oqoComplete, false,
                                        monthCondition(*salesTable, m_p.date) + customerCondition + confirmed + QStringLiteral(" AND ")
                                            + salesTable->ReferenceOIDColumnName(QStringLiteral("TipoDocumento"), true)
                                            + QLatin1Char('=') + m_p.documentType.toString() + QStringLiteral(" AND ")
                                            + kindCondition(*salesTable, loading),
                                        QStringLiteral("Data DESC"));
    m_sales->setConfirmAllHierarchyModify(true);

    // With all customers chosen nothing is replaced; startGroup() passes over those who already
    // have a sale.
    if (!m_sales->DataEmpty() && !m_p.ignoreExisting && m_oneCustomer) {
        if (!m_host.ask(QStringLiteral("E' già presente il documento di Vendita del mese di ")
                            + vb::Format(com::Variant(m_p.date), QStringLiteral("mmm")).toString()
                            + QStringLiteral(". per il cliente selezionato") + CR + CR + QStringLiteral("Vuoi sostituirla ?"),
                        BatchHost::Question, true))
            return false;
        m_sales->RowFirst();
        // Read before the deletion, while the row is still current. The new sale takes over this
        // number, so this branch returns without asking for a starting one.
        m_pendingNumber = m_sales->ColValueStr(kNumero);
        m_host.showText(QStringLiteral("Eliminazione documento di Vendita precedente..."));
        deleteCurrentSale();
        return true;
    }
    // The proposal of a row started and cancelled on a data source of its
    // own: cancelled on the existing documents' one, it would leave them unread.
    auto proposing = salesTable->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
    proposing->NewRow({{QStringLiteral("TipoDocumento"), m_p.documentType},
                       {QStringLiteral("Causale"), m_p.causale},
                       {QStringLiteral("Data"), com::Variant(m_p.date)}});
    // The number must be read before the row is cancelled, as it belongs to the row being added.
    const QString proposal = proposing->ColValueStr(kNumero);
    proposing->CancelRow();
    const QString answer = m_host.input(QStringLiteral("IL PROGRESSIVO INIZIALE E':") + CR + CR,
                                        QStringLiteral("Vendite / Fatture"), proposal);
    // An empty answer is treated as a cancellation and ends the run without a message.
    if (answer.isEmpty()) return false;
    if (!modOSWinUtil::IsNumericValue(com::Variant(answer))) {
        m_host.tell(QStringLiteral("Il progressivo non è valido"), BatchHost::Information);
        return false;
    }
    // Compared as numbers, because as text "10" would come before "9". An answer equal to the
    // proposal is accepted.
    if (modOSWinUtil::ValInvariant(proposal) > modOSWinUtil::ValInvariant(answer)) {
        m_host.tell(QStringLiteral("Il progressivo iniziale non può essere inferiore di ") + proposal + CR + CR
                        + QStringLiteral("NOTA: Puoi modificare i progressivi solo dopo l'elaborazione..."),
                    BatchHost::Information);
        return false;
    }
    m_pendingNumber = answer;
    return true;
}

// Works on the current row of `m_sales`, so the caller must have placed it: questions() moves to
// the first row, closeDocument() acts on the sale being added.
void Run::deleteCurrentSale()
{
    // A document still being added is cancelled by the same call.
    m_sales->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
}

// Notes of customers A, A, B run like this: the first opens A's sale, the second is copied into
// it, the third closes it and opens B's. One more turn past the last note closes B's sale and
// leaves the loop.
void Run::generate()
{
    m_host.showText(QStringLiteral("Generazione Vendite / Fatture..."));
    m_host.startProgress(int32_t(m_notes->RowCount(true)));
    modGlobal::AutomaticProcessing unattended;
    m_notes->RowFirst();
    for (;;) {
        // The stop is raised as an exception, so it skips the rest of the loop and reaches the
        // handler in go(). The sale in progress is not closed, while those closed earlier stay
        // counted.
        if (!m_host.advance()) m_sales->RaiseException(QStringLiteral("Operazione annullata"));
        const bool past = m_notes->EOF_();
        if (past || !clsKestrel::IsSameValue(m_notes->ColReferenceOID(kCliente), m_previousCustomer)
            || m_previousCustomer.isEmpty()) {
            // No row is being added on the first turn or after a skipped customer, so there is
            // nothing to close then. A run for one customer ends here with its document.
            if (m_sales->RowAdding() && closeDocument() && m_oneCustomer) break;
            // Must precede startGroup(), which reads the current note and would have none past the
            // end.
            if (past) break;
            startGroup(*m_notes);
        }
        if (!m_skip) copyNote(*m_notes);
        m_notes->RowNext();
    }
    // Reached only when the loop ends normally; a stop or an error leaves the flag false.
    m_out.completed = true;
    m_host.closeProgress();
}

/// The group's document written with its payment, and its notes linked;
/// an empty one deleted, its number kept for the next. True when closed.
bool Run::closeDocument()
{
    const bool useFree = program().options.Use_NoMagazzino;
    // Only rows count. Charges added to the header do not keep a sale without rows alive.
    const bool empty = m_rows->RowCount(true) <= 0 && (!useFree || !m_freeRows || m_freeRows->RowCount(true) <= 0);
    if (empty) {
        // Saved before the row goes, so that the next customer's sale takes this number and the
        // sequence gets no gap.
        m_pendingNumber = m_sales->ColValueStr(kNumero);
        deleteCurrentSale();
        m_groupNotes.clear();
        return true;
    }
    // The payment covers the amount with VAT unless the sale is exempt: 100 plus 22 of VAT gives
    // 122, or 100 when `IVAEsente` is set. The totals are read here because every note has been
    // copied by now.
    com::Currency total = amountOf(*m_sales, QStringLiteral("ImportoTotale"));
    if (!m_sales->ColValueBool(QStringLiteral("IVAEsente"))) total = total + amountOf(*m_sales, QStringLiteral("ImportoTotaleIVA"));
    m_sales->AddReferenceRow(QStringLiteral("Pagamento"),
                             {{kCliente, m_sales->ColReferenceOID(kCliente)},
                              {QStringLiteral("TipoDocumento"), m_sales->ColReferenceOID(QStringLiteral("TipoDocumento"))},
                              {QStringLiteral("DataOperazione"), com::Variant(m_p.date)},
                              {QStringLiteral("DataDocumento"), m_sales->ColValue(QStringLiteral("Data"))},
                              {QStringLiteral("Documento"), m_sales->ColValueStr(kNumero)},
                              {QStringLiteral("Importo"), com::Variant(total)}});
    // Set before the write, so that the sale is stored as confirmed in one step.
    m_sales->setColValue(QStringLiteral("Archiviato"), true);
    // The returned value identifies the stored sale, and the notes below need it for their link;
    // this is why they cannot be updated earlier.
    const com::Variant sale = m_sales->UpdateRow(false);
    // Counted before the notes are linked: if a link fails, the sale is already written and the
    // outcome includes it.
    ++m_out.generated;
    for (const auto &note : m_groupNotes) {
        note->SetReference(QStringLiteral("VenditeAssociate"), sale);
        note->UpdateRow(false);
    }
    m_groupNotes.clear();
    return true;
}

// Called at the first note of each customer. Either marks the whole group as skipped or opens a
// new sale and its row sources, which copyNote() and closeDocument() then use.
void Run::startGroup(clsDataSource &note)
{
    const com::Variant customer = note.ColReferenceOID(kCliente);
    m_skip = false;
    // A single customer's existing sale was already settled in questions(), and with
    // `ignoreExisting` none is looked for.
    if (!m_oneCustomer && !m_p.ignoreExisting) {
        const QString same = m_sales->ColRefQueryString(kCliente, false, customer, omcMatchEqual);
        m_skip = !m_sales->DataEmpty() && m_sales->FindRow(same, false);
    }
    if (m_skip) {
        m_host.showText(QStringLiteral(" documento di Vendita del Cliente ") + note.ColValueStr(kCliente)
                        + QStringLiteral(" già presente..."));
        if (!note.ColValueBool(QStringLiteral("Evaso"))) {
            // The counter has 16 bits; at 32767 the run stops with an error instead of wrapping to
            // a negative count.
            if (m_out.skipped == INT16_MAX) note.RaiseException(QStringLiteral("Overflow"));
            ++m_out.skipped;
        }
    } else {
        m_sales->NewRow({{kCliente, customer},
                         {QStringLiteral("Data"), com::Variant(m_p.date)},
                         {QStringLiteral("TipoDocumento"), m_p.documentType}});
        m_host.showText(QStringLiteral("Generazione documento di Vendita di ") + note.ColValueStr(kCliente)
                        + QStringLiteral("..."));
        if (!m_pendingNumber.isEmpty()) {
            // Replaces the number given by the new row, and the clearing that follows makes it
            // apply to this sale alone. It comes from the user's answer, a replaced sale or an
            // empty one that was deleted.
            m_sales->setColValue(kNumero, modOSWinUtil::ValInvariant(m_pendingNumber));
            m_pendingNumber.clear();
        }
        // Fetched after NewRow(), since the rows must hang on the sale just begun.
        m_rows = m_sales->GetReference(QStringLiteral("Dettagli"));
        m_rows->setConfirmAllHierarchyModify(true);
        m_freeRows = program().options.Use_NoMagazzino ? m_sales->GetReference(QStringLiteral("DettagliLiberi")) : nullptr;
        m_groupNotes.clear();
    }
    // Recorded for skipped customers too; otherwise each of their further notes would start the
    // group again.
    m_previousCustomer = customer;
}

// Adds one note to the open sale: what is left of its rows, then its charges. Needs the sale and
// row sources set up by startGroup() and must not run for a skipped group.
void Run::copyNote(clsDataSource &note)
{
    // The number takes exactly six places: "42" gets four blanks in front, a longer one keeps its
    // first six characters. Every row copied from this note carries the same text.
    const QString reference = note.GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione"))
                              + QStringLiteral(" N.") + note.ColValueStr(kNumero).left(6).rightJustified(6, u' ')
                              + QStringLiteral("  Del : ") + note.FormattedColValue(QStringLiteral("Data"));
    const com::Variant vat = note.ColReferenceOID(QStringLiteral("IVAPredefinita"));
    // Written only on a difference. When the notes of a customer disagree, the value of the last
    // one copied stays on the sale.
    if (!clsKestrel::IsSameValue(vat, m_sales->ColReferenceOID(QStringLiteral("IVAPredefinita"))))
        m_sales->SetReference(QStringLiteral("IVAPredefinita"), vat);

    // Pairs a column's name with its value, for the columns called the same in the note row and
    // the sale row.
    const auto copied = [](clsDataSource &row, const char *column) {
        const QString name = QString::fromUtf8(column);
        return clsDataSource::FieldValues::value_type{name, row.ColValue(name)};
    };
    auto rows = note.GetReference(QStringLiteral("Dettagli"), {}, com::Variant::missing(), vybDefault, {},
                                  oqoMissingParam, 0, false, true);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        const RowShare s = shareOf(*rows);
        // Rows fully invoiced already add nothing; if this holds for every row of every note,
        // closeDocument() finds the sale empty.
        if (s.quantity <= 0) continue;
        // The new row refers to the same parent row as the note's row. Quantity and amounts come
        // from the share still open, while unit price and discount are copied as they are.
        m_rows->AddRow({{m_rows->Table()->ParentReferenceName(), rows->ParentRowOID()},
                        copied(*rows, "IVAEsente"),
                        copied(*rows, "PercentualeSconto"),
                        copied(*rows, "TipoArrotondamento"),
                        copied(*rows, "PrezzoUnitario"),
                        {modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(*rows)},
                        {QStringLiteral("QuantitàScarico"), s.quantity},
                        {QStringLiteral("Importo"), s.amount},
                        {QStringLiteral("ImportoListino"), s.listAmount},
                        {QStringLiteral("Riferimento"), reference}});
    }
    if (m_freeRows) {
        auto free = note.GetReference(QStringLiteral("DettagliLiberi"), {}, com::Variant::missing(), vybDefault, {},
                                      oqoMissingParam, 0, false, true);
        for (bool more = free->RowFirst(); more; more = free->RowNext()) {
            const RowShare s = shareOf(*free);
            if (s.quantity <= 0) continue;
            // No parent row is referred to here, so description, VAT and unit of measure are
            // carried over one by one.
            m_freeRows->AddRow({copied(*free, "Descrizione"),
                                copied(*free, "IVAEsente"),
                                copied(*free, "PercentualeSconto"),
                                {QStringLiteral("IVA"), free->ColReferenceOID(QStringLiteral("IVA"))},
                                {QStringLiteral("UnitaMisura"), free->ColReferenceOID(QStringLiteral("UnitaMisura"))},
                                copied(*free, "TipoArrotondamento"),
                                {QStringLiteral("QuantitàScarico"), s.quantity},
                                copied(*free, "PrezzoUnitario"),
                                {modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(*free)},
                                {QStringLiteral("Importo"), s.amount},
                                {QStringLiteral("ImportoListino"), s.listAmount},
                                {QStringLiteral("Riferimento"), reference}});
        }
    }
    for (const char *charge : kCharges) {
        const QString column = QString::fromUtf8(charge);
        // Added to what earlier notes left there: charges of 5 and 3 on two notes make 8 on the
        // sale. A null on either side counts as zero.
        m_sales->setColValue(column, com::Variant(amountOf(*m_sales, column) + amountOf(note, column)));
    }
    // A copy of the current row is needed because `m_notes` moves on before the sale is stored and
    // the link can be set.
    m_groupNotes.push_back(note.CloneCurrent());
}

// Runs only after a complete generation. With 3 sales and 2 skipped both paragraphs appear; with
// none and 2 skipped the heading says that nothing was generated and the box becomes a warning.
// With both at zero, as when no note had anything left, the plain completion text is shown.
void Run::report() const
{
    // A run that skipped every customer wrote nothing: it must not read as
    // a success whose reason is left to the N.B. below.
    const bool nothing = m_out.generated == 0 && m_out.skipped > 0;
    QString text = nothing ? QStringLiteral("NESSUN DOCUMENTO GENERATO.") : QStringLiteral("OPERAZIONE COMPLETATA.");
    if (m_out.generated > 0) text += CR + QString::number(m_out.generated) + QStringLiteral(" aggiunte.");
    if (m_out.skipped > 0)
        text += QString(CR) + CR + QStringLiteral("N.B.:") + CR + QStringLiteral("non sono stati generati i documenti di N. ")
                + QString::number(m_out.skipped) + QStringLiteral("  D.D.T./Bolle")
                + QStringLiteral(" perchè le relative Fatture / Vendite risultano già presenti per lo stesso mese e "
                                 "stesso Cliente,")
                + QStringLiteral(" per elaborarli è necessario selezionare l'apposita opzione nei parametri")
                + QStringLiteral(" di generazione (Ignora le fatture / vendita esistenti), per ulteriori dettagli")
                + QStringLiteral(" controllare la lista dei D.D.T./Bolle dei Clienti non evasi.");
    m_host.tell(text, nothing ? BatchHost::Exclamation : BatchHost::Information);
}

} // namespace

// The run is a temporary that lives until go() has returned its outcome by value, so the
// references it holds to the arguments stay valid throughout.
InvoicingOutcome InvoiceFromDeliveryNotes(const InvoicingParameters &parameters, BatchHost &host)
{
    return Run(parameters, host).go();
}

} // namespace quorvik::batch
