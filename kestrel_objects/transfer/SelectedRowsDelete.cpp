// The deletion of a whole selection: every row a data source shows goes by
// the row deletion, first to last, in one transaction of its connection,
// with the progress object told of each row; a failure rolls them all back.

#include "transfer/transfer_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

namespace transfer {

bool SelectedRowsDelete::run(bool deleteChild, const std::shared_ptr<itfProgress> &progress, bool validateIntegrity,
                             bool deleteContainer, bool disableAllEvents, bool skipReferencedRows, bool leaveParent)
{
    if (m_rows.DataEmpty()) return true;
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&m_rows, QStringLiteral("DeleteSelectedRows: ") + m_rows.ObjectName());
    const auto cn = m_rows.Connection();
    const auto events = m_rows.Events();
    datasource::FileRemovalScope files;
    datasource::ComposedQueryReuse composedQueries;
    kestrel::DefaultProgressLoan progressScope;
    const bool wasMultiple = m_rows.MultipleOperation();
    datasource::EventSwitchesScope switches(*events);
    bool transStarted = false;
    bool result = true;
    try {
        // The row deletes leave the transaction and the completion notice
        // to this run.
        clsDataSourceLibrary::SetMultipleOperation(m_rows, true);
        if (progress) progressScope.lend(*cn, progress);
        if (disableAllEvents) switches.events(true).containerEvents(true).validateRowEvent(true);
        // Only a transaction begun here is ended here: a caller's open one
        // stays the caller's to commit or roll back.
        if (!cn->TransStarted()) {
            clsConnectionLibrary::BeginAllOrNothing(*cn);
            transStarted = cn->TransStarted();
        }
        // A row in change is cancelled before the walk moves away from it.
        m_rows.CancelRowIfNeeded(false);
        const auto self = m_rows.shared_from_this();
        if (progress) {
            m_rows.RowLast();  // the whole selection fetched, so the count is complete
            progress->OnStart(krxeDeleteTableRow, m_rows.RowCount(false));
        }
        int32_t counter = 0;
        m_rows.RowFirst();
        do {
            if (progress
                && !progress->OnProgress(krxeDeleteTableRow, m_rows.RowCount(false), ++counter, self, nullptr)) {
                result = false;
                break;
            }
            m_rows.DeleteRow(com::Variant::missing(), deleteChild, progress, validateIntegrity, deleteContainer,
                             disableAllEvents, skipReferencedRows, leaveParent);
            // The last row deleted leaves nothing to move to.
            if (m_rows.RowCount(false) == 0) break;
            m_rows.RowNext();
        } while (!m_rows.EOF_());
        if (progress && result && m_rows.EOF_()) progress->OnEnd(krxeDeleteTableRow, m_rows.RowCount(false));
        switches.restore();
        datasource::tellProgram(m_rows, krxeDeleteComplete, m_rows.Table()->Description());
        if (transStarted) cn->CommitTrans(false);
        transStarted = false;
        clsDataSourceLibrary::SetMultipleOperation(m_rows, wasMultiple);
    } catch (...) {
        const auto failure = datasource::takeFailure(kestrel::caughtFailure());
        kestrel::SavedErrorScope cleanup;
        progressScope.giveBack();
        switches.restore();
        if (transStarted) cleanup.run([&] { cn->RollbackTrans(false); });
        clsDataSourceLibrary::SetMultipleOperation(m_rows, wasMultiple);
        modGlobal::RaiseLibraryError(m_rows.Table()->PresentationName(false), krxrDeleteDataError, failure.Description,
                                     failure.Number);
        throw;
    }
    files.succeeded();
    return result;
}

} // namespace transfer
