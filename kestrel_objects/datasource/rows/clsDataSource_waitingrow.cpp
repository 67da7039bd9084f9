// A new row that nobody hears of, left waiting unplaced. Where NewRow would
// tell nobody anything (no handler of the data source, no table class, no
// other listener of its recordset, no program told, no linked parent or
// container, no lock, no temporary or shared record, no trace), the row and
// the values given to it wait beside the state; the first member that
// reaches the state (DataSourceCore::State), a handler connected or let go
// anywhere, a trace switched on or a declaration changed, places the row
// and writes the values as NewRow and setColValue would have at once. What
// anyone finds is then what they would have found had the row been placed
// at once: nobody could tell the difference in between.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"

#include "ado/Recordset.h"

#include <algorithm>
#include <atomic>
#include <vector>

using datasource::Access;
using EvI = clsDataSourceEventsInternal;

namespace {

// Met at every new row: plain thread slots, without the dynamic TLS lookup
// of a shared library.
/// Rows waiting on this thread, placed before anything could hear them.
__attribute__((tls_model("initial-exec"))) thread_local std::vector<clsDataSource *> t_waiting;
/// A waiting row is being placed: its NewRow takes the whole road.
__attribute__((tls_model("initial-exec"))) thread_local int t_placing = 0;

void placeAllWaiting()
{
    // A row whose own steps read its state (paused) is placed by them.
    while (!t_waiting.empty() && Access::state(*t_waiting.back()).waiting())
        Access::state(*t_waiting.back()).placeWaiting();
}

std::atomic<bool> g_waitingNewRows{true};
/// Rows may wait from the start: what places them is there before any.
[[maybe_unused]] const bool g_placingHooked = (kestrel::setBeforeHearingChange(&placeAllWaiting), true);

} // namespace

bool datasource::waitingNewRows() { return g_waitingNewRows.load(std::memory_order_relaxed); }

void datasource::setWaitingNewRows(bool on)
{
    if (on) kestrel::setBeforeHearingChange(&placeAllWaiting);
    g_waitingNewRows.store(on, std::memory_order_relaxed);
}

void datasource::DataSourceCore::State::setWaiting(bool waiting)
{
    if (waiting == m_waiting) return;
    m_waiting = waiting;
    auto *ds = &static_cast<clsDataSource &>(m_owner);
    if (waiting) t_waiting.push_back(ds);
    else std::erase(t_waiting, ds);
}

void datasource::DataSourceCore::State::dropWaiting()
{
    if (!m_waiting) return;
    setWaiting(false);
    m_impl->editor.waitingValuesTaken();
}

void datasource::DataSourceCore::State::place() const
{
    auto &state = const_cast<DataSourceCore::State &>(*this);
    auto &ds = static_cast<clsDataSource &>(m_owner);
    DataSourceCore::FieldValues values = std::move(m_impl->editor.waitingValues());
    m_impl->editor.waitingValuesTaken();
    state.setWaiting(false);
    ++t_placing;
    try {
        ds.NewRow();
    } catch (...) {
        --t_placing;
        throw;
    }
    --t_placing;
    for (const auto &[name, value] : values) ds.setColValue(com::Variant(name), value);
}

bool datasource::newRowWaits(clsDataSource &ds)
{
    if (!waitingNewRows() || t_placing != 0 || Access::state(ds).waiting()) return false;
    const auto &d = Access::d(ds);
    if (d.shares.clone() || ds.ReadOnly() || !clsDataSourceLibrary::ReadyToAppend(ds) || d.editor.copying()
        || d.listeners.globalNotification() || kestrel::traceEnabled())
        return false;
    const auto &ev = *d.listeners.events();
    if (!EvI::RowAddUnheard(ev) || d.links.parent() || d.links.container() || d.links.containerEvents()
        || d.binding.table()->HaveParent() || !d.selection.passThroughQuery().isEmpty())
        return false;
    if (d.options.multiUserDataLock() == oloLockReadRow || d.locks.tableUntilWrite()
        || (d.options.multiUserDataLock() != oloLockManual && !EvI::LockedRowOID(ev).isEmpty()))
        return false;
    const auto &record = d.rows.recordset();
    const auto *sink = datasource::ownRowsSink(ds, record);
    if (!sink || !record->HeardOnlyBy(*sink) || datasource::rowNoticeHeard(ds, false)
        || (d.binding.connection() && d.binding.connection()->Querying()))
        return false;
    Access::d(ds).editor.insertedRow().begin();
    Access::state(ds).setWaiting(true);
    return true;
}
