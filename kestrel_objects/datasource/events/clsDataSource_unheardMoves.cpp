// A step to the next row that nobody hears of: the data source tells the
// cursor to move and keeps the books of the move itself, as the sink of its
// recordset would have kept them, instead of being told of the move. Where
// anything could hear or act (a listener of the recordset or of OnMove, a
// table class, a linked parent or container, a lock, a temporary or shared
// record, a row in change, a filter, a trace), the move takes the road of
// the recordset's events.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/events/sinks_p.h"
#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"
#include "util/lib/libraryState.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

/// Whether the sink's WillMove and MoveComplete of a MoveNext would do no
/// more than keep the books below, and OnMove would reach nobody.
bool moveUnheard(const clsDataSource &ds, const ado::Recordset &rs)
{
    const auto &d = Access::d(ds);
    const auto &ev = *d.listeners.events();
    if (datasource::sinkIdle(ds, false) || (d.binding.connection() && d.binding.connection()->Querying())
        || ev.Requering() || ev.RefreshInProgress() || ev.RowTransitionState() || ev.RowDeletingInternal()
        || ev.RowCanceling() || ev.RowCreating() || d.editor.creating() || d.editor.placing())
        return false;
    if (d.records.externRecord() || d.records.temporary() || d.rows.fixed() || d.links.parent() || d.links.container()
        || d.options.multiUserDataLock() == oloLockReadRow || d.locks.tableUntilWrite()
        || (d.options.multiUserDataLock() != oloLockManual && !EvI::LockedRowOID(ev).isEmpty())
        || !d.selection.passThroughQuery().isEmpty() || EvI::HierarchyIntegrityStarted(ev) || kestrel::traceEnabled())
        return false;
    // The own rows, at a stored row, their key a column they hold.
    const auto *own = datasource::ownRecord(ds);
    if (!own || own->get() != &rs || !rs.AtStoredRow() || DSI::HasFilterCriteria(*own)) return false;
    const auto *key = datasource::recordsetKey(ds);
    if (!key || !key->field || !key->column) return false;
    return EvI::MoveNotificationUnheard(ev) && !datasource::rowNoticeHeard(ds, false);
}

/// The books MoveCompleteInternal keeps of a move where moveUnheard holds.
void keepBooksOfMove(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    d.currentRow.cursorMoved();
    const bool moved = datasource::tellCurrentRow(ds, false);
    if (!moved) return;
    d.editor.remarkableFieldForgotten();
    d.currentRow.changeNoticeEnds();
    d.links.cursorMoved();
    DSI::ResetRowState(ds, false);
    EvI::NoteUnheardMove(*d.listeners.events());
}

} // namespace

bool datasource::moveNextUnheard(clsDataSource &ds, ado::Recordset &rs)
{
    auto &d = Access::d(ds);
    const auto &sink = d.listeners.recordSink();
    if (!sink || !moveUnheard(ds, rs) || !rs.MoveNextUntold(*sink)) return false;
    // The sink's WillMove: no temporary record to close; none is looked for yet.
    DSI::CloseTemporaryRecord(ds, false);
    const RowWorkScope running;
    try {
        try {
            keepBooksOfMove(ds);
        } catch (const com::ComError &e) {
            d.currentRow.moveNoticeEnds();
            throw datasource::moveNotCompleted(ds, e);
        }
    } catch (const com::ComError &e) {
        d.currentRow.moveNoticeEnds();
        ado::EventStatusEnum status = ado::adStatusOK;
        datasource::reportSinkFailure(ds, e, status);
    }
    return true;
}
