// The table's events: the data sources of one table ask each other for
// data to share and for the one that edits a row, and tell each other of
// rows added, updated and deleted, through the table; the counters of the
// data sources that use one recordset.

#include "table/clsTable.h"

#include "database/clsItemCount.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"

#include <QVarLengthArray>

#include <vector>

TableEventsListener::~TableEventsListener() = default;
void TableEventsListener::OnQueryShareDataSource(const std::shared_ptr<clsDataSource> &,
                                                 std::shared_ptr<clsDataSource> &, bool &, bool &)
{
}
void TableEventsListener::OnQueryEditingDataSource(const std::shared_ptr<clsDataSource> &, com::Variant &,
                                                   std::shared_ptr<clsDataSource> &,
                                                   const std::shared_ptr<clsDataSource> &, bool &)
{
}
void TableEventsListener::OnChangeCloneCounter(std::shared_ptr<clsItemCount> &) {}
void TableEventsListener::OnChangeShareCounter(std::shared_ptr<clsItemCount> &) {}
void TableEventsListener::OnRowAdded(const std::shared_ptr<clsDataSource> &, com::Variant &) {}
void TableEventsListener::OnRowUpdated(const std::shared_ptr<clsDataSource> &, com::Variant &) {}
void TableEventsListener::OnRowDeleted(const std::shared_ptr<clsDataSource> &, com::Variant &) {}
void TableEventsListener::OnDataChanged(const std::shared_ptr<clsDataSource> &) {}
void TableEventsListener::OnRowChangeNotify(const std::shared_ptr<clsDataSource> &, com::Variant &, bool &) {}
void TableEventsListener::OnDeleteRowIgnoreContainer(const std::shared_ptr<clsDataSource> &, com::Variant &, bool &) {}
void TableEventsListener::OnNotifyEventChangeValue(const std::shared_ptr<clsDataSource> &, Kestrel_ChangeEventType,
                                                   com::Variant &, QString &, com::Variant &)
{
}

namespace {

void dropListenersGone(std::vector<std::weak_ptr<TableEventsListener>> &listeners)
{
    std::erase_if(listeners, [](const std::weak_ptr<TableEventsListener> &w) { return w.expired(); });
}

} // namespace

void clsTable::addEventListener(const std::shared_ptr<TableEventsListener> &listener)
{
    // The entries of listeners gone are dropped here as well as at each
    // event: a table may hear no event while data sources come and go (the
    // parent of the table a view shows, section after section), and would
    // otherwise keep an entry, and with it the listener's memory, for every
    // data source that ever listened to it.
    auto &listeners = clsTableLibrary::Listeners(*this);
    dropListenersGone(listeners);
    listeners.push_back(listener);
}

namespace {

/// Tells every listener alive (those added meanwhile from the next event on);
/// the first failure one leaves, thrown or saved, is raised afterwards.
template <class Call>
void raiseTableEvent(std::vector<std::weak_ptr<TableEventsListener>> &listeners, Call &&call)
{
    kestrel::SavedErrorScope scope;
    // On the stack for the usual few: a row move asks the table every time.
    QVarLengthArray<std::shared_ptr<TableEventsListener>, 8> alive;
    alive.reserve(qsizetype(listeners.size()));
    for (const auto &weak : listeners) {
        if (auto l = weak.lock()) alive.push_back(std::move(l));
    }
    dropListenersGone(listeners);
    for (const auto &l : alive) scope.run([&] { call(*l); });
    scope.raiseIfFailed();
}

} // namespace

void clsTableLibrary::RaiseOnDataChanged(clsTable &table, const std::shared_ptr<clsDataSource> &dataSource)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) { l.OnDataChanged(dataSource); });
}

void clsTableLibrary::RaiseOnQueryShareDataSource(clsTable &table, const std::shared_ptr<clsDataSource> &newDS,
                                                  std::shared_ptr<clsDataSource> &returnDS, bool cachedOnly,
                                                  bool includeChangingData)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) {
        l.OnQueryShareDataSource(newDS, returnDS, cachedOnly, includeChangingData);
    });
}

void clsTableLibrary::RaiseOnQueryEditingDataSource(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                                     com::Variant &oid, std::shared_ptr<clsDataSource> &returnDS,
                                                     const std::shared_ptr<clsDataSource> &exclude,
                                                     bool ignoreParentTransitionState)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) {
        l.OnQueryEditingDataSource(ds, oid, returnDS, exclude, ignoreParentTransitionState);
    });
}

bool clsTable::QueryEditingDataSource(const std::shared_ptr<clsDataSource> &ds, const com::Variant &oid,
                                      std::shared_ptr<clsDataSource> &returnDS,
                                      const std::shared_ptr<clsDataSource> &exclude, bool ignoreParentTransitionState)
{
    com::Variant key = oid;
    clsTableLibrary::RaiseOnQueryEditingDataSource(*this, ds, key, returnDS, exclude, ignoreParentTransitionState);
    return returnDS != nullptr;
}

void clsTableLibrary::RaiseOnRowAdded(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) { l.OnRowAdded(ds, oid); });
}

void clsTableLibrary::RaiseOnRowUpdated(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) { l.OnRowUpdated(ds, oid); });
}

void clsTableLibrary::RaiseOnRowDeleted(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) { l.OnRowDeleted(ds, oid); });
}

void clsTableLibrary::RaiseOnRowChangeNotify(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                             com::Variant &oid, bool end)
{
    raiseTableEvent(clsTableLibrary::Listeners(table), [&](TableEventsListener &l) { l.OnRowChangeNotify(ds, oid, end); });
}

void clsTableLibrary::RaiseOnDeleteRowIgnoreContainer(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                                      com::Variant &oid, bool disable)
{
    raiseTableEvent(clsTableLibrary::Listeners(table),
                    [&](TableEventsListener &l) { l.OnDeleteRowIgnoreContainer(ds, oid, disable); });
}

void clsTableLibrary::RaiseOnNotifyEventChangeValue(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                                    Kestrel_ChangeEventType type, com::Variant &oid, QString &key,
                                                    com::Variant &value)
{
    raiseTableEvent(clsTableLibrary::Listeners(table),
                    [&](TableEventsListener &l) { l.OnNotifyEventChangeValue(ds, type, oid, key, value); });
}

void clsTableLibrary::UpdateCloneCounter(clsTable &, clsDataSource &ds, bool release)
{
    if (ds.UseClonedData() != release) return;
    clsDataSourceLibrary::setUseClonedData(ds, !release);
    clsDataSourceLibrary::ClonedDataCounter(ds)->AddCount(release ? -1 : 1);
}

void clsTableLibrary::UpdateShareCounter(clsTable &table, clsDataSource &ds, bool release)
{
    if (ds.UseRecordsetRef() != release) return;
    clsDataSourceLibrary::setUseRecordsetRef(ds, !release);
    const auto counter = clsDataSourceLibrary::RecordsetRefCounter(ds);
    // Two data sources holding one recordset would both raise its events.
    if (counter->Count() + (release ? -1 : 1) > 1)
        modGlobal::RaiseLibraryError(table.Name(), krxrInvalidOperation,
                                     QStringLiteral("La condivisione di dati tra più DataSource può causare problemi "
                                                    "nella gestione degli eventi!"));
    counter->AddCount(release ? -1 : 1);
}
