#include "quorvik/ui/documents/ConfirmationWrites.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik::documentform {

namespace {

const QString kArchiviato = QStringLiteral("Archiviato");

/// A step of putting things back after a failure: the failure told is the
/// one that made the confirmation fail.
template <class Step> void quietly(Step &&step)
{
    try {
        step();
    } catch (const com::ComError &) {
        // What could not be read again shows as it was; the next
        // confirmation or cancel of the form meets it.
    }
}

} // namespace

std::vector<modGlobal::HeldForLink>
HoldSources(clsDataSource &document, std::initializer_list<std::pair<const SourceDocuments *, QString>> links)
{
    std::vector<modGlobal::HeldForLink> held;
    for (const auto &[sources, association] : links) {
        if (!sources || sources->empty()) continue;
        // The documents of each table held together: the orders a document
        // took the same goods from count as one.
        std::map<QString, std::vector<std::shared_ptr<clsDataSource>>> byTable;
        for (const auto &[key, source] : *sources) byTable[source->Table()->Name()].push_back(source);
        for (const auto &[table, sameTable] : byTable)
            held.push_back(modGlobal::HoldForLink(sameTable, association, document, false));
    }
    return held;
}

ConfirmationWrites::ConfirmationWrites(clsConnection &cn, clsDataSource &document,
                                       std::vector<const SourceDocuments *> sources)
    : m_cn(cn), m_document(document), m_sources(std::move(sources))
{
    // Without the program's transaction each write would stand alone, and a
    // failure halfway would leave the document archived with some links only.
    if (!m_cn.TransStarted()) {
        m_cn.BeginTrans(true);
        m_own = true;
    }
}

void ConfirmationWrites::archive()
{
    m_document.setColValue(kArchiviato, true);
    m_archived = true;
    m_document.UpdateRow(false);
}

void ConfirmationWrites::commit()
{
    if (m_own) m_cn.CommitTrans(false);
    m_done = true;
}

ConfirmationWrites::~ConfirmationWrites()
{
    if (m_done) return;
    if (m_own) quietly([&] { m_cn.RollbackTrans(false); });
    for (const SourceDocuments *sources : m_sources) {
        if (!sources) continue;
        for (const auto &[key, source] : *sources) {
            quietly([&] { source->CancelRowIfNeeded(); });
            if (m_own) quietly([&] { source->ResyncCurrentRow(); });
        }
    }
    if (!m_archived) return;
    // Rolled back, the stored row is no longer archived; inside the
    // program's transaction it is no longer archived once written again
    // (a cancel then deletes it, and lets the documents it was linked to go).
    if (m_own && !m_document.RowChanging()) quietly([&] { m_document.ResyncCurrentRow(); });
    // A row of a table the document's extends is not always read again
    // with it: what the write put there is taken back by hand.
    if (m_document.ColValueBool(kArchiviato)) quietly([&] { m_document.setColValue(kArchiviato, false); });
}

ConfirmationStart::ConfirmationStart(const clsConnection &cn, const clsDataSource &document)
    : m_archived(document.ColValueBool(kArchiviato)), m_inTransaction(cn.TransStarted())
{
}

ConfirmationStart::Settled ConfirmationStart::settle(clsConnection &cn, clsDataSource &document) const
{
    // The transaction ended under the confirmation (a commit the engine
    // refused and undid whole): the rows and everything written with them
    // are as they were before it began.
    const bool undone = m_inTransaction && !cn.TransStarted();
    if (undone) quietly([&] { cn.BeginTrans(false); });
    if (document.RowInvalid() || (m_archived && !undone)) return Settled::Kept;
    // Unread (the archive unreachable), the document stays in the form as
    // it is: nothing is let go that may still be stored.
    bool read = false, stored = false, storedArchived = false;
    quietly([&] {
        auto row = document.Table()->GetDataSource(document.Connection(), oqoComplete, false,
                                                    QStringLiteral("OID=") + document.RowOID().toString());
        stored = row->RowFirst();
        storedArchived = stored && row->ColValueBool(kArchiviato);
        read = true;
    });
    if (read && !stored) return Settled::Gone;
    // Undone, the header's row in memory holds what the transaction wrote
    // (a payment made again, its totals): the stored one is the document.
    if (undone && read) {
        quietly([&] { document.CancelRowIfNeeded(); });
        quietly([&] { document.ResyncCurrentRow(); });
    }
    // Inside the program's transaction nothing of the confirmation is the
    // archive's until the commit that failed.
    if (!m_archived && document.ColValueBool(kArchiviato) && (m_inTransaction || !storedArchived))
        quietly([&] { document.setColValue(kArchiviato, false); });
    return undone ? Settled::ReadAgain : Settled::Kept;
}

bool AssociateByHand(clsConnection &cn, clsDataSource &open, const QString &reference, clsDataSource &document)
{
    try {
        ConfirmationWrites writes(cn, open, {});
        open.SetReference(reference, document.RowOID());
        // The link and the fulfilment it causes are written here, inside
        // the document's transaction.
        if (open.RowChanging()) open.UpdateRow(false);
        writes.commit();
        return true;
    } catch (const com::ComError &e) {
        quietly([&] { open.CancelRowIfNeeded(); });
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Associazione non effettuata: \r\r") + e.description(), {});
        return false;
    }
}

} // namespace quorvik::documentform
