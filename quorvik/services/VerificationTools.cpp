/*
 * Four repair tools that the user starts, each working on the program's open connection and
 * talking to the user through BatchHost. Each asks for consent first and then shows its progress;
 * an exception during the repair itself goes through caught() and failed(), which close the
 * progress and show the error. CorrectDuplicateReferences and VerifyFulfilment write with direct
 * statements, while VerifyPayments and RecalcCurrentItemReferences work through data sources, so
 * that the rows' own logic takes part. VerifyPayments relies on each link being stored before the
 * next payment is looked at.
 */
#include "quorvik/services/VerificationTools.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/cashbook/modGlobal_cashBook.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"

#include "com/CaughtError.h"
#include "com/ComError.h"

namespace quorvik::batch {

namespace {

/// The question of an information tool: "< INFORMAZIONI >", the text, "Continuare ?".
bool informationQuestion(BatchHost &host, const QString &text)
{
    return host.ask(QStringLiteral("< INFORMAZIONI >") + CR + CR + text + CR + CR + QStringLiteral("Continuare ?"),
                    BatchHost::Information, true);
}

/// A name of the archive's own definition between the DBMS's delimiters.
QString quoted(const QString &name)
{
    QString opening, closing;
    // A provider without delimiters gets the bare name.
    if (!::modGlobal::GetNameDelimiters(program().connection->ProviderType(), opening, closing)) return name;
    return ::modGlobal::DelimitName(name, opening, closing);
}

/// An OID read from the archive, as a number in a statement.
QString oidText(const com::Variant &oid) { return QString::number(qint64(oid.toDouble())); }

/// The failure being handled, of whatever kind, as the tools tell it.
com::ComError caught() { return com::caughtError(QStringLiteral("VerificationTools")); }

void failed(const com::ComError &e, BatchHost &host)
{
    // The error goes into com::Err() before anything else, since showError is handed an empty
    // argument and no error of its own.
    com::Err().set(e);
    host.closeProgress();
    host.showError({});
}

} // namespace

void CorrectDuplicateReferences(const QString &tableName, BatchHost &host)
{
    // Fetched before the question, which shows the table's name, and outside the try: an unknown
    // table's failure goes to the caller, not to the error box.
    const std::shared_ptr<clsTable> table = modZentoFormUtility::GetTable(tableName);
    if (!informationQuestion(host, QStringLiteral("Questa funzione rielabora e corregge eventuali riferimenti duplicati")
                                       + QStringLiteral(" in [") + table->PresentationName(false) + u']'
                                       + QStringLiteral(" dovuti a interruzioni anomale delle elaborazioni")
                                       + QStringLiteral(" oppure in seguito al recupero di un database danneggiato...")))
        return;
    const std::shared_ptr<clsConnection> cn = program().connection;
    try {
        host.showText(QStringLiteral("Analisi e correzione riferimenti duplicati..."));
        const std::shared_ptr<clsDefReferences> references = table->References();
        for (int i = 1; i <= references->Count(); ++i) {
            const std::shared_ptr<clsDefReference> reference = references->Item(i);
            // Only an owned row must have a single container. In a multiple reference without
            // ownership, several containers for one row are ordinary data and must not be touched.
            if (!reference->MultipleElements() || !reference->ReferencedOwner()) continue;
            host.showText(QStringLiteral("Analisi e correzione [") + reference->CompleteObjectName() + QStringLiteral("]..."));
            auto links = reference->CrossReferenceTable()->GetDataSource(cn, oqoComplete, false);
            // The link rows are only read through this source, with events off; the deletions go
            // to the table as direct statements.
            links->Events()->setDisableEvents(true);
            const QString linkTable = quoted(reference->CrossReferenceTableName());
            const QString containerColumn = reference->CrossContainerOID()->Name();
            const QString referencedColumn = reference->CrossReferencedOID()->Name();
            const QString container = quoted(containerColumn), referenced = quoted(referencedColumn);
            // One line for each referenced row with the number of its links. The names are
            // delimited here, while the data source below takes the plain column names.
            const ado::RecordsetPtr counts = cn->ExecuteQueryDirect(
                QStringLiteral("SELECT COUNT(") + container + QStringLiteral(") AS DuplicateOID, ") + referenced
                + QStringLiteral(" AS RefOID FROM ") + linkTable + QStringLiteral(" GROUP BY ") + referenced);
            counts->setFilter(com::Variant(QStringLiteral("DuplicateOID>1")));
            for (; !counts->EOF_(); counts->MoveNext()) {
                const com::Variant refOID = counts->Fields()->Item(QStringLiteral("RefOID"))->Value();
                // The descending order decides which link survives: the loop deletes a link only
                // once it has moved on to the next, so the last one read, with the lowest
                // container OID, stays.
                links->setSelOrderBy(containerColumn + QStringLiteral(" DESC"));
                links->setSelWhere(links->ColQueryString(referencedColumn, true, refOID));
                links->Refresh();
                // Declared anew for each referenced row, so that the surviving container of one is
                // not deleted in the turn of the next.
                com::Variant previous;
                for (bool more = links->RowFirst(); more; more = links->RowNext()) {
                    // With containers 9, 5 and 2 for the referenced row 40, nothing is deleted at
                    // 9, the link 9-40 goes at 5, the link 5-40 goes at 2, and 2-40 stays.
                    if (!previous.isEmpty())
                        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM ") + linkTable + QStringLiteral(" WHERE ")
                                               + container + u'=' + oidText(previous) + QStringLiteral(" AND ")
                                               + referenced + u'=' + oidText(refOID));
                    previous = links->ColValue(containerColumn);
                }
            }
        }
    } catch (...) {
        failed(caught(), host);
        return;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
}

void VerifyFulfilment(BatchHost &host)
{
    if (!informationQuestion(host, QStringLiteral("Questa funzione verifica e corregge eventuali incongruenze nei dati ")
                                       + QStringLiteral("di evasione dei documenti (D.D.T./Ordini) dovute a interruzioni "
                                                        "anomale delle elaborazioni ")
                                       + QStringLiteral("oppure in seguito al recupero di un database danneggiato...")))
        return;
    // Two statements for each table with opposite conditions, so every row gets its flag from the
    // date alone, whatever it held: a row with Evaso=True and no DataEvasione becomes False.
    // Running them again changes nothing.
    static const char *const kStatements[] = {
        "UPDATE OrdiniClienti SET Evaso=True WHERE NOT DataEvasione Is NULL",
        "UPDATE OrdiniClienti SET Evaso=False WHERE DataEvasione Is NULL",
        "UPDATE OrdiniFornitori SET Evaso=True WHERE NOT DataEvasione Is NULL",
        "UPDATE OrdiniFornitori SET Evaso=False WHERE DataEvasione Is NULL",
        "UPDATE TrasportiBase SET Evaso=True WHERE NOT DataEvasione Is NULL",
        "UPDATE TrasportiBase SET Evaso=False WHERE DataEvasione Is NULL",
    };
    const std::shared_ptr<clsConnection> cn = program().connection;
    // Tells the handler whether there is a transaction to roll back; it stays false when
    // BeginTrans itself fails.
    bool begun = false;
    try {
        host.showText(QStringLiteral("Verifica e correzione dati di evasione in corso..."));
        cn->BeginTrans(false);
        begun = true;
        // Must equal the number of entries in kStatements, as the loop advances the bar once for
        // each.
        host.startProgress(6);
        for (const char *statement : kStatements) {
            // Asked before each statement, so a Stop is heard up to the sixth; after that one the
            // changes are committed without asking again.
            if (!host.advance()) {
                cn->RollbackTrans(false);
                host.closeProgress();
                host.tell(QStringLiteral("OPERAZIONE ANNULLATA."), BatchHost::Information);
                return;
            }
            cn->ExecuteQueryDirect(QString::fromUtf8(statement));
        }
        cn->CommitTrans(false);
    } catch (...) {
        // Whatever stopped the statements, none of them stays.
        const com::ComError e = caught();
        // The first error is already held in `e`, so a rollback that fails as well cannot replace
        // it.
        if (begun) {
            try {
                cn->RollbackTrans(false);
            } catch (...) {
                // The error box says what went wrong first.
            }
        }
        failed(e, host);
        return;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
}

namespace {

/// `candidates` positioned on its first cash-book row that none of the
/// payment tables refers to yet; false for none.
bool freeCashRow(clsDataSource &candidates, const QStringList &tables)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    // On true the loop leaves `candidates` on the row found, and the caller takes its RowOID from
    // there; moving the source in between would link another row.
    for (bool more = candidates.RowFirst(); more; more = candidates.RowNext()) {
        bool used = false;
        for (const QString &name : tables) {
            const std::shared_ptr<clsTable> table = modZentoFormUtility::GetTable(name);
            const QString column = table->ReferenceOIDColumnName(QStringLiteral("Movimento"), true);
            // Asks the database afresh for each candidate and table, so links stored a moment ago
            // count as used. One payment row pointing to the candidate is enough to rule it out.
            used = !table->GetDataSource(cn, oqoSimple, false, column + u'=' + oidText(candidates.RowOID()))->DataEmpty();
            if (used) break;
        }
        if (!used) return true;
    }
    return false;
}

/// One phase over the payments of `table` to be booked and not booked.
bool linkPayments(BatchHost &host, const QString &text, const QString &table, const QStringList &lookIn)
{
    host.showText(text);
    // Payments already linked are not selected, so a second run takes up only those still without
    // a cash-book row.
    auto payments = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false,
                                                                        QStringLiteral("Contabilizza AND OID_Movimento Is Null"));
    // One source serves all the payments: its condition is replaced and its rows are read again
    // for each of them.
    auto book = payments->GetDataSource(QStringLiteral("PrimaNota"), oqoComplete);
    host.startProgress(int32_t(payments->RowCount(true)));
    payments->Events()->setDisableEvents(true);
    // Lets the updates below run through without a confirmation for each payment.
    payments->setConfirmAllHierarchyModify(true);
    for (bool more = payments->RowFirst(); more; more = payments->RowNext()) {
        // False means a Stop and nothing else; a payment that finds no row does not end the phase.
        if (!host.advance()) return false;
        const QString document = modGlobal::GetDocumentDescription(*payments, true);
        // Matches the document's description inside the cash-book text, so an entry with more
        // words around it is found too.
        book->setSelWhere(book->ColQueryString(QStringLiteral("Descrizione"), true, document, omcStrMatchInternal));
        book->Refresh();
        // Without a free row the payment stays unlinked and no message tells of it.
        if (!freeCashRow(*book, lookIn)) continue;
        payments->SetReference(QStringLiteral("Movimento"), book->RowOID());
        // Must be stored before the next payment is looked at. If two payments share a description
        // and the entries 11 and 12 carry it, the first takes 11; the second then finds 11 used
        // and takes 12.
        payments->UpdateRow();
    }
    return true;
}

} // namespace

void VerifyPayments(BatchHost &host)
{
    if (!informationQuestion(host, QStringLiteral("Questa funzione verifica e corregge eventuali incongruenze tra i "
                                                  "pagamenti Clienti/Fornitori ")
                                       + QStringLiteral("e i relativi dati di Prima Nota dovute a interruzioni anomale "
                                                        "delle elaborazioni ")
                                       + QStringLiteral("oppure in seguito al recupero di un database danneggiato...")))
        return;
    // Both phases check the same four tables, since an entry used by a supplier's payment is not
    // free for a customer's either. Only the order differs: each phase starts with its own tables,
    // and the search stops at the first use.
    const QString customers = QStringLiteral("PagamentiCliente"), customerRows = QStringLiteral("DettagliPagamentiCliente");
    const QString suppliers = QStringLiteral("AcquistoFornitori"), supplierRows = QStringLiteral("DettagliAcquistoFornitori");
    try {
        // A Stop ends the tool there, silently; the links made stay.
        if (!linkPayments(host, QStringLiteral("Analisi e correzione Pagamenti Clienti..."), customers,
                          {customers, customerRows, suppliers, supplierRows})
            || !linkPayments(host, QStringLiteral("Analisi e correzione Pagamenti Fornitori..."), suppliers,
                             {suppliers, supplierRows, customers, customerRows})) {
            host.closeProgress();
            return;
        }
    } catch (...) {
        failed(caught(), host);
        return;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
}

void RecalcCurrentItemReferences(const std::shared_ptr<clsDataSource> &current, BatchHost &host, bool &beep)
{
    // Cleared before the question, so that a refusal does not leave the caller's earlier value
    // standing.
    beep = false;
    if (!informationQuestion(host, QStringLiteral("Questa funzione rielabora e corregge eventuali incongruenze "
                                                  "nell'elemento selezionato ")
                                       + QStringLiteral(" (Totali, Medie, Variazioni, etc.) ...")))
        return;
    // Covers both no source at all and a source that stands on no valid row.
    if (!current || current->RowInvalid()) {
        beep = true;
        return;
    }
    // The column is looked for before it is read, as not every table has it; a row without it
    // counts as completed and gets the second question.
    const bool unfinished = current->ColExist(QStringLiteral("Archiviato"))
                            && !current->ColValueBool(QStringLiteral("Archiviato"));
    const QString question =
        unfinished ? QStringLiteral("L'operazione non risulta completata correttamente, rielaborare comunque ?") + CR
                         + CR + QStringLiteral("N.B.: E' possibile completare l'operazione mediante la relativa maschera")
                   : QStringLiteral("L'operazione non è necessaria per questo elemento, rielaborare comunque ?");
    if (!host.ask(question, BatchHost::Exclamation, true)) return;
    // The three confirmations are switched together, so that the rebuild can run without stopping
    // for an answer.
    const auto confirmAll = [&current](bool on) {
        current->setConfirmAllHierarchyModify(on);
        current->setConfirmAllInformationMessage(on);
        current->setConfirmAllRequestMessage(on);
    };
    try {
        host.showText(QStringLiteral("Elaborazione in corso..."));
        confirmAll(true);
        current->RebuildReferenceEvents();
        confirmAll(false);
    } catch (...) {
        const com::ComError e = caught();
        // The source belongs to the caller and outlives this call: left on, the confirmations
        // would go on being given unasked. They are switched off here as on the normal path,
        // before the error is shown.
        confirmAll(false);
        failed(e, host);
        return;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
}

} // namespace quorvik::batch
