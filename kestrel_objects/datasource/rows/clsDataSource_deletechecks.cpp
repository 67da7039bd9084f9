// The checks a row passes before it is deleted: no row of another table may
// still refer to it (unless the referring row is the container that owns it
// and is itself deleting it), its child rows may be required absent or be
// checked in turn, and the rows it owns are checked like itself. A row held
// through a multiple reference blocks as one held through a single one: an
// owned element would otherwise leave its owner's list unnoticed. Only the
// links of the bound container's own row are removed on the way. A second
// test tells whether the row's parent is left without child rows and goes
// with it.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/datasource_p.h"
#include "datasource/rows/dataSourceDelete_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include <QScopeGuard>

#include <functional>
#include <vector>

using DSI = clsDataSourceInternal;
using DSPtr = std::shared_ptr<clsDataSource>;
using datasource::italian;

namespace {

/// The key by which a reference points at the current row.
com::Variant keyFor(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference)
{
    if (reference->CustomReferencedOIDName().isEmpty()) return DSI::GetCurrentRowOID(ds);
    return ds.RowOIDByReference(reference, false);
}

/// A data source on the table with the selection given, as the checks
/// need it: simple information, events as the asking data source's.
DSPtr rowsOf(clsDataSource &ds, const std::shared_ptr<clsTable> &table, const QString &where, int32_t maxRows,
             bool readOnly)
{
    auto rows = ds.GetDataSource(table->ObjectName(), oqoSimple, false, where, {}, {}, maxRows, {}, vybDefault,
                                 vybDefault, {}, true, false, {}, {}, readOnly, false, true);
    DSI::EventsOffLike(ds, *rows);
    return rows;
}

QString crossContainerColumn(const clsDefReference &reference)
{
    return reference.CrossReferenceTable()->ContainerTableReference()->UniqueContainerRefOIDColName(false);
}

QString crossElementColumn(const clsDefReference &reference)
{
    return reference.CrossReferenceTable()->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
}

} // namespace

namespace datasource {

DSPtr containerRowsOf(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference, int position,
                      const QString &extra, int32_t maxRows, bool readOnly)
{
    if (!reference->MultipleElements())
        return DSI::GetContainerEx(ds, com::Variant(int32_t(position)), vybDefault, oqoSimple, vylUnlink, maxRows,
                                   readOnly, extra, true);
    if (reference->CrossReferenceTableIsVirtual()) return nullptr;
    const auto cn = ds.Connection();
    const auto container = reference->ContainerTable();
    const auto cross = reference->CrossReferenceTable();
    QString where = container->OIDColumn()->CompleteName() + QStringLiteral(" IN (SELECT ")
                    + crossContainerColumn(*reference) + QStringLiteral(" FROM ") + cross->Name()
                    + QStringLiteral(" WHERE ")
                    + reference->GetCrossReferenceQuerySelectionEx(com::Variant(), keyFor(ds, reference),
                                                                   cn->ProviderType(), {}, {})
                    + QLatin1Char(')');
    if (!extra.isEmpty()) where = QLatin1Char('(') + where + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    return rowsOf(ds, container, where, maxRows, readOnly);
}

} // namespace datasource

namespace {

/// The rows a reference of the current row points at: its element, or the
/// elements of a multiple reference.
DSPtr referencedRowsOf(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference, bool readOnly)
{
    const auto cn = ds.Connection();
    const auto referenced = reference->ReferencedTable();
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    QString where;
    if (!reference->MultipleElements()) {
        where = reference->LinkedReferenceOID()->QueryStringEx(ds.ColReferenceOID(reference->Name()), true,
                                                                omcMatchEqual, com::Variant::missing(),
                                                                QStringLiteral("%"), false, cn->ProviderType());
    } else if (reference->CrossReferenceTableIsVirtual()) {
        where = reference->GetReferencedQuerySelectionEx(oid, {}, {}, cn->ProviderType(), true);
    } else {
        const auto cross = reference->CrossReferenceTable();
        where = referenced->OIDColumn()->CompleteName() + QStringLiteral(" IN (SELECT ")
                + crossElementColumn(*reference) + QStringLiteral(" FROM ") + cross->Name()
                + QStringLiteral(" WHERE ")
                + reference->GetCrossReferenceQuerySelectionEx(oid, com::Variant(), cn->ProviderType(), {}, {})
                + QLatin1Char(')');
    }
    return rowsOf(ds, referenced, where, 0, readOnly);
}

/// "La cancellazione non e' valida ..." naming the table whose rows refer.
QString refusalText(const clsDataSource &ds, const clsTable &referring)
{
    return italian(ds) ? QStringLiteral("La cancellazione non e' valida perche' alcuni dati della tabella [")
                             + referring.PresentationName(false) + QStringLiteral("] vi fanno riferimento")
                       : QStringLiteral("The cancellation is not valid because any data of the table [")
                             + referring.PresentationName(false) + QStringLiteral("] they do reference there");
}

/// The criterion that keeps the origin row out of a child table's rows.
QString originExclusion(const DSPtr &origin, const clsTable &child, clsConnection &cn)
{
    if (!origin || origin->DataClosed() || origin->RowInvalid()) return {};
    if (origin->Table()->ObjectName() != child.ObjectName()) return {};
    return child.GetOIDQueryCriteriaEx(DSI::GetCurrentRowOID(*origin), true, omcMatchNotEqual, false,
                                       cn.ProviderType());
}

/// While a quiet check runs, the link removals it decides wait for its
/// verdict: a row kept because something refers to it keeps its links.
thread_local std::vector<std::function<void()>> *pendingLinkRemovals = nullptr;

/// The links of a multiple reference that hold the current row, narrowed to
/// the container row `holder` stands on, are deleted.
void removeLinks(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference, const DSPtr &holder)
{
    if (reference->CrossReferenceTableIsVirtual()) return;
    const auto cn = ds.Connection();
    QString where =
        reference->GetCrossReferenceQuerySelectionEx(com::Variant(), keyFor(ds, reference), cn->ProviderType(), {}, {});
    if (holder && !holder->RowAdding() && !holder->RowInvalid())
        where += QStringLiteral(" AND ")
                 + reference->GetCrossReferenceQuerySelectionEx(DSI::GetCurrentRowOID(*holder), com::Variant(),
                                                                cn->ProviderType(), {}, {});
    auto remove = [self = ds.shared_from_this(), table = reference->CrossReferenceTable(), where] {
        const auto links = rowsOf(*self, table, where, 0, false);
        if (!links->DataEmpty()) links->DeleteSelectedRows(true, nullptr, true, false, false, false, false);
    };
    if (pendingLinkRemovals)
        pendingLinkRemovals->push_back(std::move(remove));
    else
        remove();
}

/// A row of the table passes the checks of a row with children
/// (referring rows looked for, no child rows allowed) whatever it holds:
/// nothing owned to check, no reference of another table that could refer
/// to it, no child table. The walk below passes over just these.
bool nothingToCheck(const clsTable &table, bool checkOwned)
{
    if (checkOwned) {
        const auto references = table.References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->SystemReference() && !reference->DisableDBReferentialIntegrity()
                && reference->ReferencedOwner())
                return false;
        }
    }
    for (int m = 1; m <= table.ContainerCount(); ++m) {
        const auto reference = table.ContainerReferenced(com::Variant(int32_t(m)));
        if (reference && !reference->DisableDBReferentialIntegrity() && !reference->SystemReference()
            && !reference->ContainerTable()->TemporaryData())
            return false;
    }
    for (int i = 1; i <= table.ChildCount(); ++i) {
        const auto child = table.Child(com::Variant(int32_t(i)));
        if (child && !child->CrossReferenceTable()) return false;
    }
    return true;
}

bool validateWalk(clsDataSource &ds, bool checkReferencing, bool requireNoChildren, bool checkOwned, bool quiet,
                  const DSPtr &origin, bool direct)
{
    const auto table = ds.Table();
    const auto cn = ds.Connection();

    // The elements the row owns go with it: each is checked like the row.
    if (checkOwned) {
        const auto references = table->References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (reference->SystemReference() || reference->DisableDBReferentialIntegrity()
                || !reference->ReferencedOwner())
                continue;
            const auto owned = referencedRowsOf(ds, reference, true);
            for (bool more = owned->RowFirst(); more; more = owned->RowNext()) {
                if (!datasource::validateDeleteIntegrity(*owned, false, false, checkOwned, quiet, nullptr, direct))
                    return false;
                if (!reference->MultipleElements()) break;
            }
        }
    }

    // Rows of other tables that refer to the row.
    if (checkReferencing) {
        const auto bound = ds.ContainerDataSource();
        const auto boundReference = ds.ContainerReference();
        for (int m = 1; m <= table->ContainerCount(); ++m) {
            const auto reference = table->ContainerReferenced(com::Variant(int32_t(m)));
            if (!reference || reference->DisableDBReferentialIntegrity() || reference->SystemReference()) continue;
            const auto containerTable = reference->ContainerTable();
            if (containerTable->TemporaryData()) continue;

            DSPtr holder;
            QString exclusion;
            if (bound && bound->Table()->ObjectName() == containerTable->ObjectName() && !bound->DataClosed()
                && !bound->RowInvalid()) {
                if (direct && boundReference && boundReference->ReferencedOwner()) {
                    // The owning container cancelling the new row it was adding lets its element go.
                    if (bound->RowCanceling() && bound->RowAdding()) continue;
                    holder = bound;
                }
                exclusion = bound->RowOIDQueryString(true, com::Variant::missing(), omcMatchNotEqual);
            }

            // A row that holds this one through the reference, single or
            // multiple, blocks like any other; only the links of the bound
            // container's own row, kept out of the search, go on the way.
            const auto containers = DSI::GetContainerEx(ds, com::Variant(int32_t(m)), vybDefault, oqoSimple,
                                                        vylUnlink, 1, true, exclusion, true);
            if (containers && !containers->DataEmpty()) {
                holder = containers;
            } else {
                if (reference->MultipleElements()) removeLinks(ds, reference, holder);
                if (!holder) continue;
            }

            if (bound && reference->ReferencedOwner() && !ds.ContainerForSelection() && !direct) {
                if (!datasource::validateDeleteIntegrity(*holder, checkReferencing, false, checkOwned, quiet, nullptr,
                                                         false))
                    return false;
                continue;
            }
            if (reference->ReferencedOwner() && holder == bound && bound->RowDeletingInternal()) continue;
            if (quiet) return false;
            modGlobal::RaiseLibraryError(table->PresentationName(false), krxrInternalCancelException,
                                         refusalText(ds, *containerTable));
        }
    }

    // Child rows: none allowed, or each table's first one checked in turn.
    for (int i = 1; i <= table->ChildCount(); ++i) {
        const auto child = table->Child(com::Variant(int32_t(i)));
        if (!child || child->CrossReferenceTable()) continue;
        // A first child row that the checks would pass whatever it holds
        // needs no reading; nor does a child table without rows (this
        // search raises no event).
        if (!requireNoChildren && nothingToCheck(*child, checkOwned)) continue;
        if (!datasource::mayHaveChildRows(ds, child)) continue;
        const QString exclusion = originExclusion(origin, *child, *cn);
        DSPtr rows;
        bool found = false;
        {
            const datasource::ComposedQueryKey key(DSI::GetCurrentRowOID(ds));
            rows = DSI::GetChildInternal(ds, com::Variant(int32_t(i)), vybDefault, oqoSimple, vybFalse, exclusion, {},
                                         true, {}, 1, true);
            // The first row read opens the rows once: no count asked before.
            found = requireNoChildren ? !rows->DataEmpty() : rows->RowFirst();
        }
        if (requireNoChildren) {
            if (!found) continue;
            if (quiet) return false;
            modGlobal::RaiseLibraryError(table->PresentationName(false), krxrDeleteDataError,
                                         refusalText(ds, *child));
        }
        if (found && !datasource::validateDeleteIntegrity(*rows, true, true, checkOwned, quiet, nullptr, direct))
            return false;
    }
    return true;
}

} // namespace

bool datasource::validateDeleteIntegrity(clsDataSource &ds, bool checkReferencing, bool requireNoChildren,
                                         bool checkOwned, bool quiet, const DSPtr &origin, bool direct)
{
    // Inside a deletion the engine reports the failure; asked on its own,
    // the check reports it as a delete error of this table.
    const auto walk = [&] {
        if (!quiet || pendingLinkRemovals)
            return validateWalk(ds, checkReferencing, requireNoChildren, checkOwned, quiet, origin, direct);
        std::vector<std::function<void()>> pending;
        pendingLinkRemovals = &pending;
        const auto unset = qScopeGuard([] { pendingLinkRemovals = nullptr; });
        const bool allowed = validateWalk(ds, checkReferencing, requireNoChildren, checkOwned, quiet, origin, direct);
        pendingLinkRemovals = nullptr;
        if (allowed)
            for (const auto &remove : pending) remove();
        return allowed;
    };
    if (ds.RowDeletingInternal()) return walk();
    try {
        return walk();
    } catch (const com::ComError &e) {
        const auto failure = datasource::takeFailure(e);
        modGlobal::RaiseLibraryError(ds.Table()->PresentationName(false), krxrDeleteDataError, failure.Description,
                                     failure.Number);
    }
    return false;
}

bool datasource::testParentRowOrphaned(clsDataSource &ds, bool validate, const DSPtr &origin)
{
    const auto table = ds.Table();
    if (!table->HaveParent() || !table->MantainIndirectChangesNotification()) return false;
    if (modGlobal::IsBlankValue(DSI::GetParentOIDValue(ds))) return false;
    const auto parent = DSI::GetParentEx(ds, true, vybDefault, oqoSimple, {}, false, true);
    if (!parent || parent->DataEmpty() || parent->RowInvalid() || parent->RowAdding()) return false;
    const auto cn = ds.Connection();
    const auto parentTable = parent->Table();
    for (int i = 1; i <= parentTable->ChildCount(); ++i) {
        const auto child = parentTable->Child(com::Variant(int32_t(i)));
        if (!child) continue;
        const auto rows = DSI::GetChildInternal(*parent, com::Variant(int32_t(i)), vybDefault, oqoSimple, vybFalse,
                                                originExclusion(origin, *child, *cn), {}, true, {}, 1, true);
        if (!rows->DataEmpty()) return false;
    }
    if (!validate) return true;
    return validateDeleteIntegrity(*parent, true, true, true, true, origin, false);
}
