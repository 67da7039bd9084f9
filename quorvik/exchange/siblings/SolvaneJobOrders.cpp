/*
 * Turns Solvane's closed job orders into sales or transport documents of the program, one document
 * for a customer's run of job orders. GenerateJobOrderDocuments gets the parameters from the
 * dialogs and hands them to a Generation, whose run() opens both archives, settles the first
 * document number and starts loop(). The loop closes a document and opens the next when the
 * customer changes, and adds rows for the equipment and machine lines of each job order it does
 * not skip. Customers and articles without a clear match go through the dialogs, which can also
 * lead to changes in Solvane's archive. Cancelling inside the loop raises an error that unwinds to
 * the entry function.
 */
#include "quorvik/exchange/siblings/SolvaneJobOrders.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

JobOrderDialogs::~JobOrderDialogs() = default;

namespace {

const QString kCancelled = u"Operazione annullata"_s;
constexpr QChar kCR = batch::CR;

/// The flags under which the document tables stay silent: documents made
/// without a person at the form (from the start of the writing), and their
/// rows too (from the first row). Down again on every way out.
class GenerationFlags {
public:
    // Covers early returns and exceptions alike, such as a refusal in run() after documents() was
    // called. down() just sets both flags to false, so calling it again is harmless; it is static
    // so that the entry function can call it when the Generation is already gone.
    ~GenerationFlags() { down(); }
    void documents() { program().BatchOperationInProgress = true; }
    void rows() { program().AcquisitionInProgress = true; }
    static void down()
    {
        program().BatchOperationInProgress = false;
        program().AcquisitionInProgress = false;
    }
};

// One object serves one run: the pending number, the count and the open data sources are not
// reset, so a second run() would start from what the first left behind.
class Generation {
public:
    Generation(BatchHost &host, JobOrderDialogs &dialogs, const JobOrderParameters &p)
        : m_host(host), m_dialogs(dialogs), m_p(p)
    {
    }

    bool run()
    {
        // The choice between invoices and transport documents is settled here once, as a table, a
        // type reference and a quantity column. The later steps use these names, apart from
        // addPayment, which is called for invoices alone.
        const QString documentTable = m_p.invoices ? u"Vendite"_s : u"TrasportiClienti"_s;
        m_typeReference = m_p.invoices ? u"TipoDocumento"_s : u"TipoTrasporto"_s;
        m_quantityColumn = m_p.invoices ? u"QuantitàScarico"_s : u"QuantitàTrasporto"_s;
        if (m_p.invoices) m_host.tell(u"DA VERIFICARE..."_s, BatchHost::NoIcon);
        m_host.showText(u"Connessione all'archivio di Solvane..."_s);
        m_solvane = OpenSolvaneArchive(m_p.workDir, m_dialogs.notifications());
        m_host.closeProgress();

        const auto documents = modZentoFormUtility::GetTable(documentTable);
        QString solvaneCustomer, ownCustomer;
        // The same customer name filters two archives, each by its own column: Solvane's job
        // orders by "Descrizione", the program's documents by "RagioneSociale". Each condition
        // brings its own leading AND, so without a customer it can stay empty and the filters it
        // is joined to remain whole. A run over all customers asks for consent instead.
        if (!m_p.customer.isEmpty()) {
            const auto jobTable = m_solvane.database->Tables()->Item(com::Variant(u"CommesseCliente"_s));
            solvaneCustomer = u" AND "_s
                              + jobTable->References()->Item(u"Cliente"_s)->ReferencedTable()->GetFieldQueryCriteria(
                                  u"Descrizione"_s, m_p.customer, true, omcStrMatchInternal);
            ownCustomer = u" AND "_s
                          + documents->ref(com::Variant(u"Cliente"_s))->ReferencedTable()->GetFieldQueryCriteria(
                              u"RagioneSociale"_s, m_p.customer, true, omcStrMatchInternal);
        } else if (!m_host.ask(u"Verranno "_s + (m_p.invoices ? u"generate le fatture / vendite"_s : u"generati i D.D.T."_s)
                                   + u" di tutte le Commesse Cliente chiuse non ancora elaborate..."_s + kCR + kCR
                                   + u"Confermi ?"_s,
                               BatchHost::Information, false)) {
            return false;
        }

        m_host.showText(u"Ricerca delle Commesse Cliente..."_s);
        const QString reasonCondition = modZentoFormUtility::GetTable(u"Causali"_s)
                                            ->GetFieldQueryCriteria(u"TipoOperazione"_s, 2, true, omcMatchNotEqual);
        // The order by customer is what lets loop() make one document per customer by comparing
        // neighbours. Sorted otherwise, a customer could come up again after its document was
        // finished.
        m_jobs = m_solvane.database->Tables()
                     ->Item(com::Variant(u"CommesseCliente"_s))
                     ->GetDataSource(m_solvane.connection, oqoSimple, false, QString(), u"Cliente,Progressivo"_s);
        m_jobs->setSelWhere(u"CommessaChiusa AND "_s
                            + m_jobs->ColQueryString(u"DataChiusura"_s, true, m_p.closedFrom, omcMatchFromTo,
                                                     m_p.closedTo)
                            + solvaneCustomer);
        if (m_jobs->DataEmpty()) {
            m_host.tell(u"Non sono presenti Commesse Cliente da elaborare."_s, BatchHost::Information);
            m_host.closeProgress();
            return false;
        }
        m_jobs->setConfirmAllHierarchyModify(true);
        m_flags.documents();

        const com::Variant issue = m_p.issueDate;
        // Month and year of the issue date are compared, not the day, so a document of the chosen
        // type counts as existing for its whole month. These rows serve replaceDocument and
        // hasDocumentOf, and new documents are added on the same data source.
        m_documents = documents->GetDataSource(
            program().connection, oqoComplete, false,
            u"Month(Data)="_s + vb::Month(issue).toString() + u" AND Year(Data)="_s + vb::Year(issue).toString()
                + ownCustomer + u" AND "_s + documents->ReferenceOIDColumnName(m_typeReference, true) + u'='
                + m_p.typeOID.toString() + u" AND "_s + reasonCondition);
        m_documents->setConfirmAllHierarchyModify(true);
        // An existing document is offered for replacement when a single customer was chosen and
        // existing ones are not to be ignored. A run over all customers goes to the starting
        // number instead, and passes over customers already served inside loop().
        if (!m_documents->DataEmpty() && !m_p.ignoreExisting && !m_p.customer.isEmpty()) {
            if (!replaceDocument()) return endRefused();
        } else if (!startingNumber(*documents)) {
            return endRefused();
        }

        m_host.showText(u"Generazione "_s + documents->PresentationName() + u" da Commesse..."_s);
        m_host.startProgress(m_jobs->RowCount(true));
        m_flags.rows();
        // Articles are taken through the documents' data source and stay open for the whole run.
        // Its current row is shared state: decideArticle moves it, and addLines reads the article
        // of each new row from it.
        m_articles = m_documents->GetDataSource(u"Articoli"_s, oqoSimple);
        const bool toTheEnd = loop();
        // The flags go down before the closing message, so they are not left up while it waits for
        // the user.
        GenerationFlags::down();
        m_host.closeProgress();
        if (toTheEnd)
            m_host.tell(u"OPERAZIONE COMPLETATA."_s
                            + (m_completed > 0 ? QString(kCR) + kCR + QString::number(m_completed) + u" aggiunte."_s
                                               : QString()),
                        BatchHost::NoIcon);
        return true;
    }

private:
    bool endRefused()
    {
        m_host.closeProgress();
        return false;
    }

    void deleteCurrentDocument()
    {
        m_documents->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
    }

    bool replaceDocument()
    {
        const QString month = vb::Format(m_p.issueDate, com::Variant(u"mmm"_s)).toString();
        if (!m_host.ask(u"E' già presente il documento di Vendita del mese di "_s + month
                            + u" per il cliente selezionato"_s + kCR + kCR + u"Vuoi sostituirla ?"_s,
                        BatchHost::Question, true))
            return false;
        m_documents->RowFirst();
        // The number is read before the row is deleted, since createDocument gives it to the
        // document that takes its place.
        m_pending = m_documents->ColValueStr(u"Numero"_s);
        m_host.showText(u"Eliminazione documento di Vendita precedente..."_s);
        deleteCurrentDocument();
        return true;
    }

    bool startingNumber(clsTable &documents)
    {
        // A row begun and dropped on a data source of its own: the month's
        // documents keep the rows they read.
        auto probe = documents.GetDataSource(program().connection, oqoComplete, false, u"1=0"_s);
        // The new row is begun with the type, reason and date of the real documents, so the number
        // read from it is the one proposed for such a document. CancelRow then drops it unwritten.
        probe->NewRow({{m_typeReference, m_p.typeOID}, {u"Causale"_s, m_p.reasonOID}, {u"Data"_s, m_p.issueDate}});
        const QString proposed = probe->ColValueStr(u"Numero"_s);
        probe->CancelRow();
        const QString answer =
            m_host.input(u"IL PROGRESSIVO INIZIALE E':"_s + kCR + kCR, documents.PresentationName(), proposed);
        if (answer.isEmpty()) return false;
        if (!vb::IsNumeric(com::Variant(answer))) {
            m_host.tell(u"Il progressivo non è valido"_s, BatchHost::NoIcon);
            return false;
        }
        // Both texts are compared as numbers. With 15 proposed, an answer of 14 is refused while
        // 15 and 20 pass; compared as text, 9 would wrongly count as higher than 15. The answer is
        // kept as typed for the first document.
        if (vb::Val(com::Variant(answer)) < vb::Val(com::Variant(proposed))) {
            m_host.tell(u"Il progressivo iniziale non può essere inferiore di "_s + proposed + kCR + kCR
                            + u"NOTA: Puoi modificare i progressivi solo dopo l'elaborazione..."_s,
                        BatchHost::NoIcon);
            return false;
        }
        m_pending = answer;
        return true;
    }

    /// False when a single customer's run left before the job orders' end.
    bool loop()
    {
        // Holds the customer of the previous job order, served or skipped. It is updated after
        // each change, so further job orders of the same customer neither open a second document
        // nor repeat the search for an existing one.
        com::Variant lastCustomer;
        bool skip = false;
        m_jobs->RowFirst();
        for (;;) {
            if (!m_host.advance()) m_documents->RaiseException(kCancelled);
            const bool atEnd = m_jobs->EOF_();
            // The end of the job orders is handled like a change of customer, because the last
            // document is still pending then and would otherwise never be finished. For job orders
            // of customers A, A, B the document of A is finished on reaching B, and that of B at
            // the end.
            if (atEnd || !clsKestrel::IsSameValue(m_jobs->ColReferenceOID(u"Cliente"_s), lastCustomer)) {
                // No row is being added before the first customer or after a skipped one, so there
                // is nothing to finish in those cases.
                if (m_documents->RowAdding()) {
                    finishDocument();
                    if (!m_p.customer.isEmpty()) return atEnd;
                }
                if (atEnd) return true;
                const QString customer = m_jobs->ColValueStr(u"Cliente"_s);
                // Decided once per customer and kept for all its job orders: while skip is true no
                // document was opened for them, and addJobOrderRows must not run.
                skip = m_p.customer.isEmpty() && hasDocumentOf(customer);
                if (skip) {
                    m_host.showText(u"Documento di "_s + customer + u" già presente..."_s);
                } else {
                    resolveCustomer(customer);
                    createDocument(customer);
                }
                lastCustomer = m_jobs->ColReferenceOID(u"Cliente"_s);
            }
            if (!skip) addJobOrderRows();
            m_jobs->RowNext();
        }
    }

    /// Whether one of the month's documents read so far is of the customer
    /// whose name (Quorvik's) is Solvane's.
    bool hasDocumentOf(const QString &customerName)
    {
        // The search moves the current row of m_documents, so it may run only while no document is
        // pending. loop() keeps to this by finishing the previous one first.
        for (bool more = !m_documents->DataEmpty() && m_documents->RowFirst(); more; more = m_documents->RowNext())
            if (!m_documents->ReferenceEmpty(u"Cliente"_s)
                && m_documents->GetReference(u"Cliente"_s)->ColValueStr(u"RagioneSociale"_s) == customerName)
                return true;
        return false;
    }

    void finishDocument()
    {
        // A customer whose job orders gave no row, for example because their quantities were all
        // zero, leaves no document. If it was to be number 12, the next document made gets 12, so
        // no gap opens.
        if (m_rows->DataEmpty()) {
            // The number goes to the next document made.
            m_pending = m_documents->ColValueStr(u"Numero"_s);
            deleteCurrentDocument();
            return;
        }
        // The payment takes its amount from the totals, so it is added after the last row. The
        // document itself is written afterwards, once it is marked, and only then counted.
        if (m_p.invoices) addPayment();
        m_documents->setColValue(u"Archiviato"_s, true);
        m_documents->UpdateRow(false);
        ++m_completed;
    }

    void addPayment()
    {
        auto payment = m_documents->GetReference(u"Pagamento"_s);
        double amount = m_documents->ColValueNum(u"ImportoTotale"_s).toDouble();
        // With a total of 100 and a VAT total of 22 the payment is 122, or 100 when the document
        // is marked exempt. CCur then rounds to four decimals.
        if (!m_documents->ColValueBool(u"IVAEsente"_s)) amount += m_documents->ColValueNum(u"ImportoTotaleIVA"_s).toDouble();
        payment->AddRow({{u"Cliente"_s, m_documents->GetReference(u"Cliente"_s)->RowOID()},
                         {u"DataDocumento"_s, m_documents->ColValue(u"Data"_s)},
                         {u"Documento"_s, m_documents->ColValueStr(u"Numero"_s)},
                         {u"Importo"_s, vb::CCur(com::Variant(amount))}});
    }

    void resolveCustomer(const QString &solvaneName)
    {
        auto customers = m_documents->GetDataSource(u"Clienti"_s, oqoSimple);
        // An exact hit on the name saves the dialog. Otherwise the user picks a customer, and may
        // ask for Solvane's customer to take over the name, so that the next run finds it here.
        if (customers->FindRow(customers->ColQueryString(u"RagioneSociale"_s, true, solvaneName), true)) {
            m_customer = customers->RowOID();
            return;
        }
        for (;;) {
            // Choice, name and change mark start afresh on each turn, so nothing of a rejected
            // answer carries over into the next.
            m_customer = com::Variant();
            QString name = solvaneName;
            bool change = false;
            if (!m_dialogs.customerMatch(name, m_customer, change)) {
                // Closing the dialog without a match is no way to skip the customer: the user
                // either stops the whole run or gets the dialog again.
                if (m_host.ask(u"La corrispondenza non è stata impostata, vuoi interrompere ?"_s, BatchHost::Question, true))
                    customers->RaiseException(kCancelled);
                continue;
            }
            if (!change || !customers->FindRowOID(m_customer, true)) return;
            const QString newName = customers->ColValueStr(u"RagioneSociale"_s);
            auto solvaneCustomers = m_jobs->GetDataSource(u"Clienti"_s, oqoSimple);
            // The new name must not belong to another customer of Solvane, as names are what the
            // match rests on. A hit on the very customer being renamed is no conflict, hence the
            // comparison of OIDs.
            if (solvaneCustomers->FindRow(solvaneCustomers->ColQueryString(u"Descrizione"_s, true, newName), true)
                && !clsKestrel::IsSameValue(solvaneCustomers->RowOID(), m_jobs->ColReferenceOID(u"Cliente"_s))) {
                m_host.tell(u"< ATTENZIONE >"_s + kCR + kCR + u"Il Cliente '"_s + solvaneName + u"' non può essere aggiornato"_s
                                + u" in Solvane con la nuova Ragione Sociale '"_s + newName
                                + u"' perchè ne esiste già un altro..."_s + kCR + kCR
                                + u"Verificare che il Cliente selezionato per Quorvik sia corretto."_s,
                            BatchHost::Exclamation);
                continue;
            }
            auto own = m_jobs->GetReference(u"Cliente"_s);
            own->setColValue(u"Descrizione"_s, newName);
            own->UpdateRow(false);
            return;
        }
    }

    void createDocument(const QString &solvaneName)
    {
        // Uses the OID that resolveCustomer left in m_customer, so that method has to run first
        // for each new customer.
        m_documents->NewRow({{u"Cliente"_s, m_customer},
                             {u"Data"_s, m_p.issueDate},
                             {m_typeReference, m_p.typeOID},
                             {u"Causale"_s, m_p.reasonOID}});
        m_host.showText(u"Generazione documento di "_s + solvaneName + u"..."_s);
        // The kept number serves one document and is then cleared; the following ones keep the
        // number NewRow gave them. Leaving it set would number them all alike.
        if (!m_pending.isEmpty()) {
            m_documents->setColValue(u"Numero"_s, m_pending);
            m_pending.clear();
        }
        // The rows read their article's columns too, which their rules set.
        m_rows = m_documents->GetReference(u"Dettagli"_s, {}, com::Variant::missing(), vybDefault, {}, oqoComplete);
        m_rows->setConfirmAllHierarchyModify(true);
    }

    void addJobOrderRows()
    {
        // One text for all rows of the job order, naming its number and its entry and closing
        // dates, so that each row of the document can be traced back to it.
        const QString reference = u"COMMESSA CLIENTE"_s + u" N."_s
                                  + modGlobal::PadText(m_jobs->ColValueStr(u"Progressivo"_s), 6) + u"  del "_s
                                  + m_jobs->FormattedColValue(u"DataInserimento"_s) + u"  Chiusa il "_s
                                  + m_jobs->FormattedColValue(u"DataChiusura"_s);
        // The sectors are passed by reference out of m_p, so a sector changed in the article
        // dialog stays changed for the later lines and job orders of the run.
        addLines(u"Attrezzature"_s, u"Particolare"_s, u"AT"_s, m_p.equipmentSectorOID, reference, true);
        addLines(u"Macchine"_s, u"Macchinario"_s, u"MC"_s, m_p.machineSectorOID, reference, false);
    }

    void addLines(const QString &linesName, const QString &itemName, const QString &codePrefix, com::Variant &sector,
                  const QString &reference, bool testCode)
    {
        auto lines = m_jobs->GetReference(linesName, {}, com::Variant::missing(), vybDefault, {}, oqoSimple);
        for (bool more = !lines->DataEmpty() && lines->RowFirst(); more; more = lines->RowNext()) {
            const double quantity = lines->ColValueNum(u"Quantità"_s).toDouble();
            // Lines with a zero or negative quantity bring neither a row nor a question about
            // their article.
            if (quantity <= 0) continue;
            auto item = lines->GetReference(itemName);
            com::Variant article;
            QString code;
            bool decide = false;
            // Articles are matched by description alone. A hit also puts m_articles on the
            // article, which the AddRow below relies on.
            if (!m_articles->FindRow(m_articles->ColQueryString(u"Descrizione"_s, true, item->ColValueStr(u"Descrizione"_s)),
                                     true)) {
                decide = true;
                // The code proposed for an unknown article is the prefix and the item's own code:
                // "AT" and "12" give "AT12". Where testCode is set, the column is read only if the
                // item has it, and otherwise the code stays empty.
                if (!testCode || item->ColExist(u"Codice"_s)) code = codePrefix + item->ColValueStr(u"Codice"_s);
            } else {
                article = m_articles->RowOID();
                const com::Currency price = m_articles->ColValueNum(u"PrezzoVendita"_s).toCurrency();
                // A known article still needs a decision when it has no price or one that differs
                // from Solvane's. 12.50 against 12.50 passes silently, 12.50 against 13.00 opens
                // the dialog. Comparing the scaled whole numbers avoids rounding differences.
                decide = price.scaled == 0 || price.scaled != item->ColValueNum(u"PrezzoListino"_s).toCurrency().scaled;
            }
            if (decide) decideArticle(*item, article, code, sector);
            m_rows->AddRow({{m_rows->Table()->ParentReferenceName(), m_articles->RowOID()},
                            {m_quantityColumn, quantity},
                            {u"Riferimento"_s, reference}});
        }
    }

    void decideArticle(clsDataSource &item, com::Variant &article, QString &code, com::Variant &sector)
    {
        bool change = false;
        for (;;) {
            // Description and price are read from the item again on each turn, while article, code
            // and sector belong to the caller and keep what the dialog put in them.
            QString description = item.ColValueStr(u"Descrizione"_s);
            com::Currency price = item.ColValueNum(u"PrezzoListino"_s).toCurrency();
            change = false;
            if (m_dialogs.articleMatch(description, price, article, code, sector, change)) break;
            if (m_host.ask(u"La corrispondenza non è stata impostata, vuoi interrompere ?"_s, BatchHost::Question, true))
                item.RaiseException(kCancelled);
        }
        // Moves m_articles to the chosen article, which addLines reads right after the return. If
        // it cannot be found the run stops here, as the row would otherwise be tied to whatever
        // article was current.
        if (!m_articles->FindRowOID(article, true))
            m_articles->RaiseException(u"Articolo Quorvik non trovato, OID = "_s + article.toString());
        if (!change) return;
        // Solvane's item takes over the program's description and price. On a later line or run
        // the description is then found and the prices agree, so an article with a price raises no
        // further question.
        item.setColValue(u"Descrizione"_s, m_articles->ColValueStr(u"Descrizione"_s));
        item.setColValue(u"PrezzoListino"_s, m_articles->ColValueNum(u"PrezzoVendita"_s));
        item.UpdateRow(false);
    }

    BatchHost &m_host;
    JobOrderDialogs &m_dialogs;
    // A copy, so the sector OIDs can change during the run without touching the caller's
    // parameters.
    JobOrderParameters m_p;
    GenerationFlags m_flags;
    QString m_typeReference, m_quantityColumn;
    SolvaneArchive m_solvane;
    std::shared_ptr<clsDataSource> m_jobs, m_documents, m_articles, m_rows;
    com::Variant m_customer;
    // The number reserved for the next document created, empty when none is. It comes from the
    // user's answer, a replaced document or one dropped for lack of rows.
    QString m_pending;
    int32_t m_completed = 0;
};

} // namespace

bool GenerateJobOrderDocuments(BatchHost &host, JobOrderDialogs &dialogs)
{
    JobOrderParameters parameters;
    // Leaving the parameter dialog ends here, before an archive is opened or a flag raised.
    if (!dialogs.parameters(parameters)) return false;
    try {
        Generation generation(host, dialogs, parameters);
        return generation.run();
    } catch (const com::ComError &e) {
        // By now the Generation is destroyed and its destructor has lowered the flags, so the
        // error box appears with the document tables no longer held silent. Cancelling arrives
        // here too, as the raised "Operazione annullata".
        com::Err().set(e);
        host.showError(QString());
        host.closeProgress();
        GenerationFlags::down();
        return false;
    }
}

} // namespace quorvik::siblings
