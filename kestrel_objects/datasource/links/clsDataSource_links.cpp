// Linked data sources: letting go of the container and the child filter, and
// the data sources of referenced rows.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

// Turns the criteria in force into the data source's own stored selection, then drops the
// container and the child filter. The order matters: the criteria are read while both links are
// still in place, so releasing them first could change what gets stored.
void Road::UnbindContainerAndChild(DS &ds)
{
    auto &d = *ds.d;
    const QString criteria = ds.GetQueryWhere(false, com::Variant::missing());
    StoreSelWhere(ds, criteria);
    SetContainerReferenceInternal(ds, nullptr, nullptr, false);
    d.links.forgetChildFilter();
}

// ------------------------------------------------------------------ references

std::shared_ptr<clsDataSource> DSL::GetReferenceByRefOID(DS &ds, const QString &referenceName,
                                                         const com::Variant &oid)
{
    // Filled by the search below; still null afterwards when the name matches no reference, which
    // ends in the error instead of a null dereference.
    std::shared_ptr<clsDefReference> reference;
    ds.d->binding.table()->SearchRefInTableChainEx(referenceName, reference);
    if (!reference)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + referenceName
                                         + QStringLiteral("] non trovata nella tabella o nelle Parent"));
    const auto referenced = reference->ReferencedTable();
    const auto cn = ds.Connection();
    // An exact match on the OID, written in the syntax of the connection's provider, so the same
    // connection must also serve the query.
    const QString where = reference->LinkedReferenceOID()->QueryStringEx(
        oid, true, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false, cn->ProviderType());
    return referenced->GetDataSource(cn, where);
}

// Links by value: only the OID of the row that element is on at the time of the call goes into the
// reference column, so position element first.
void DSL::SetReference(DS &ds, const QString &referenceName, const DS &element)
{
    ds.setColValue(ds.d->binding.table()->ReferenceOIDColumnName(referenceName), GetCurrentRowOID(element));
}

// The caches are reached through the events object, which must already exist because it is
// dereferenced unchecked.
std::shared_ptr<clsSharedCache> DSI::GetSharedCache(DS &ds, const QString &name, bool create)
{
    return EvI::GetSharedCache(*ds.d->listeners.events(), name, create);
}

// ------------------------------------------------------------------ recordset listeners

void datasource::attachRecordset(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    if (!d.rows.recordset()) return;
    // A weak pointer, so listening does not keep the data source alive; it is empty unless a
    // shared_ptr owns the data source.
    d.listeners.listenTo(*d.rows.recordset(), ds.weak_from_this());
}

// Call this before the rows take another recordset: the one to leave is read from them, and a
// replaced one would stay listened to.
void datasource::detachRecordset(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    if (d.rows.recordset()) d.listeners.stopListeningTo(*d.rows.recordset());
}
