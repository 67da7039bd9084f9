// The hierarchy-integrity check: before the first change of a row whose
// child rows and container rows must follow it, those rows are collected
// (one data source each, its own check started in turn, the whole hierarchy
// down and up), counted per table and confirmed once; from then on they are
// written or cancelled with the row, and let go when it is left.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "database/clsTables.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QHash>
#include <QSet>

#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

/// Seconds a scan runs before its duration is estimated, and the share of
/// rows collected by then below which the user is asked whether to go on.
constexpr float kEstimateAfterSeconds = 5;
constexpr double kEstimateBelowPercent = 30;

bool checkRuns(const clsDataSource &ds) { return EvI::HierarchyIntegrityStarted(*ds.Events()); }

/// The key of the current row among collected rows: table, ":", OID, ",".
QString elementKey(const clsDataSource &ds)
{
    return ds.ObjectName() + QLatin1Char(':') + DSI::GetCurrentRowOID(ds).toString() + QLatin1Char(',');
}

/// The keys of a list of rows ("Table:OID," each) as whole items: a table
/// whose name ends with another's is not taken for it.
QSet<QString> elementKeys(const QString &list)
{
    QSet<QString> keys;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) keys.insert(item + QLatin1Char(','));
    return keys;
}

/// Tells the program how many correlated rows are about to be looked at.
void tellRows(clsDataSource &ds, clsDataSource &rows, const QString &kind, const QString &name)
{
    // Counting may read every row: only for a program that listens.
    if (!ds.GlobalNotificationObject()) return;
    const int32_t count = rows.RowCount(false);
    if (count > 1)
        datasource::tellProgram(ds, krxeSetTableRow,
                                QString::number(count) + QLatin1Char(' ') + kind + QStringLiteral(" (") + name + QLatin1Char(')'));
}

/// After five seconds, when less than 30% of the rows was collected, asks
/// once whether to go on. The rows are counted only then: the scan calls
/// this once per row.
void estimateIfSlow(clsDataSource &ds, float start, int32_t collected, clsDataSource &scanned, const QString &name,
                    bool &asked)
{
    if (asked || collected <= 0) return;
    const float elapsed = modOSWinUtil::GetTimer() - start;
    if (elapsed < kEstimateAfterSeconds) return;
    const int32_t rows = scanned.RowCount(false);
    if (rows <= 0) return;
    const double percent = double(collected) / rows * 100;
    if (percent <= 0 || percent >= kEstimateBelowPercent) return;
    ds.RaiseConfirmation(oqmtRelateDataChangingAlert,
                         DSI::HierarchyIntegrityTimeQuestion(100 * double(elapsed) / percent, name), false, false);
    asked = true;
}

/// A data source of one row of the table, read by its OID.
DSPtr oneRow(clsDataSource &from, clsDataSource &rows, bool readOnly)
{
    return from.GetDataSource(rows.ObjectName(), oqoSimple, false, rows.RowOIDQueryString(true), {}, {}, 0, {},
                              vybDefault, vybDefault, {}, true, false, {}, {}, readOnly);
}

/// Collects the rows of the child tables whose changes follow the row.
void collectChildren(clsDataSource &ds, std::shared_ptr<clsIntegrityInfo> &counts, int16_t &collected,
                     const QSet<QString> &heldByLinked)
{
    const auto table = ds.Table();
    for (int16_t i = 1; i <= table->ChildCount(); ++i) {
        const auto childTable = table->Child(com::Variant(int32_t(i)));
        if (!childTable || !childTable->MantainIndirectChangesNotification()) continue;
        auto children = ds.GetChild(com::Variant(int32_t(i)), vybDefault, oqoSimple, vybFalse, {}, {}, ds.ReadOnly());
        // The scan starts on the first row read.
        if (children->DataClosed()) children->OpenData();
        const com::Variant remembered = DSI::GetLinkedParent(*children).get() == &ds && !children->RowInvalid()
            ? DSI::GetCurrentRowOID(*children)
            : com::Variant::null();
        tellRows(ds, *children, QStringLiteral("Childs"), childTable->ObjectName());
        const float start = modOSWinUtil::GetTimer();
        int32_t added = 0;
        bool asked = false;
        while (!children->EOF_()) {
            if (!children->RowInvalid() && !modGlobal::IsSameValue(DSI::GetCurrentRowOID(*children), remembered)) {
                const QString key = elementKey(*children);
                if (!heldByLinked.contains(key)) {
                    DSPtr element = DSI::GetManagedIntegrityObject(ds, key);
                    if (!element) {
                        element = oneRow(*children, *children, false);
                        DSI::SetManagedIntegrityObject(ds, key, element);
                        ++added;
                    }
                    DSI::setHierarchyIntegrityInfoNotifyed(*element, true);
                    int16_t unused = 0;
                    Road::StartDataHierarchyIntegrity(*element, counts, unused);
                    DSI::SetParentDataSource(*element, ds.shared_from_this(), false, true);
                }
            }
            children->RowNext();
            estimateIfSlow(ds, start, added, *children, childTable->ObjectName(), asked);
        }
        if (!modGlobal::IsBlankValue(remembered)) {
            com::Variant back = remembered;
            children->MoveToRowOID(back);
        }
        if (added > 0) {
            DSI::AddIntegrityInfoCount(*counts, childTable->ObjectName(), children->RowCount(false));
            collected = int16_t(collected + added);
        }
    }
}

/// Collects the container rows, through the references whose changes follow the row.
void collectContainers(clsDataSource &ds, std::shared_ptr<clsIntegrityInfo> &counts)
{
    const auto table = ds.Table();
    const bool bound = ds.ContainerDataSource() && !ds.ContainerForSelection();
    for (int16_t i = 1; i <= table->ContainerCount(); ++i) {
        const com::Variant position{int32_t(i)};
        const auto reference = table->ContainerReferenced(position);
        if (!reference || !reference->MantainIndirectChangesNotification()) continue;
        const auto boundContainer = bound ? ds.ContainerDataSource() : nullptr;
        // The owner the data source is bound to was checked already.
        if (boundContainer && ds.ContainerReference()->ReferencedOwner()
            && reference->ContainerObjectName() == boundContainer->ObjectName())
            continue;
        const bool hadContainer = bool(ds.ContainerDataSource());
        const bool owner = reference->ReferencedOwner();
        const auto containers =
            DSI::GetContainerEx(ds, position, vybDefault, oqoSimple,
                                !hadContainer && owner ? vylLinkOnlyAvailableData : vylUnlink, 0, ds.ReadOnly(), {},
                                false);
        const float start = modOSWinUtil::GetTimer();
        int32_t added = 0;
        bool asked = false;
        if (containers->DataClosed()) containers->OpenData();
        tellRows(ds, *containers, QStringLiteral("Containers"), reference->CompleteObjectName());
        while (!containers->EOF_()) {
            DSPtr element;
            const auto nowBound = ds.ContainerForSelection() ? nullptr : ds.ContainerDataSource();
            if (nowBound && nowBound->ObjectName() == containers->ObjectName() && !nowBound->RowInvalid()
                && !containers->RowInvalid()
                && modGlobal::IsSameValue(DSI::GetCurrentRowOID(*nowBound), DSI::GetCurrentRowOID(*containers))) {
                element = nowBound;
                if (!hadContainer) DSI::setContainerBoundForIntegrity(ds, true);
            } else if (!containers->RowInvalid()) {
                const QString key = elementKey(*containers);
                element = DSI::GetManagedIntegrityObject(ds, key);
                if (!element) {
                    element = owner ? containers : oneRow(ds, *containers, ds.ReadOnly());
                    DSI::setHierarchyIntegrityInfoNotifyed(*element, true);
                    DSI::SetManagedIntegrityObject(ds, key, element);
                    ++added;
                }
            }
            if (element) {
                int16_t fresh = 0;
                Road::StartDataHierarchyIntegrity(*element, counts, fresh);
                if (fresh > 0) --added;
            }
            if (owner) break;
            containers->RowNext();
            estimateIfSlow(ds, start, added, *containers, reference->CompleteObjectName(), asked);
        }
        if (added > 0) DSI::AddIntegrityInfoCount(*counts, containers->ObjectName(), containers->RowCount(false));
    }
}

} // namespace

QString DSI::HierarchyIntegrityTimeQuestion(double estimateSeconds, const QString &name)
{
    const QString time = estimateSeconds > 120
        ? QStringLiteral("Sono necessari ulteriori ") + QString::number(std::nearbyint(estimateSeconds / 60))
            + QStringLiteral(" minuti")
        : QStringLiteral("Sono necessari ulteriori ") + QString::number(estimateSeconds, 'g', 15)
            + QStringLiteral(" secondi");
    return time + QStringLiteral(" per completare la verifica dei dati correlati [") + name
        + QStringLiteral("] prima della modifica, continuare ?");
}

void Road::StartDataHierarchyIntegrity(DS &ds, std::shared_ptr<clsIntegrityInfo> &counts, int16_t &collected)
{
    if (checkRuns(ds) || ds.RowAdding() || ds.DataEmpty()) return;
    auto &events = *ds.Events();
    try {
        EvI::setHierarchyIntegrityStarted(events, true);
        if (!counts) {
            counts = std::make_shared<clsIntegrityInfo>();
            EvI::setDataIntegrityInfoManaged(events, counts);
        }
        // The rows the linked children stand on are theirs already.
        QString heldByLinked;
        RaiseOnGetHierarchyObjects(ds, heldByLinked, true, counts);
        collectChildren(ds, counts, collected, elementKeys(heldByLinked));
        const auto container = ds.ContainerDataSource();
        if (container && !ds.ContainerForSelection() && !checkRuns(*container)) {
            setHierarchyIntegrityInfoNotifyed(*container, true);
            int16_t unused = 0;
            StartDataHierarchyIntegrity(*container, counts, unused);
        }
        collectContainers(ds, counts);
        NotifyHierarchyIntegrityInfo(ds);
        if (const auto objects = EvI::DataIntegrityObjectManaged(events)) {
            std::vector<DSPtr> closed;
            objects->forEach([&closed](const DSPtr &item) {
                if (item->DataClosed()) closed.push_back(item);
            });
            for (const auto &item : closed) RefreshInternal(*item, false, false, false, vybDefault, true);
        }
    } catch (const com::ComError &e) {
        const modGlobal::ErrorInfo failure = datasource::takeFailure(e);
        EndDataHierarchyIntegrity(ds, false);
        modGlobal::RaiseErrorInfo(failure);
    }
}

/// The rows the linked children stand on now are theirs: a data source the
/// running check collected for one of them lets it go, or the two would
/// change the same row and the child would follow the collected one instead
/// of its parent.
void DSI::LetGoRowsOfLinkedChildren(DS &ds)
{
    const auto objects = EvI::DataIntegrityObjectManaged(*ds.Events());
    if (!objects || objects->Count() == 0) return;
    auto counts = EvI::DataIntegrityInfoManaged(*ds.Events());
    QString held;
    RaiseOnGetHierarchyObjects(ds, held, false, counts);
    // A collected row answers for itself: another answer for its key is a linked child's.
    QHash<QString, int> answers;
    for (const QString &item : held.split(QLatin1Char(','), Qt::SkipEmptyParts)) ++answers[item + QLatin1Char(',')];
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        if (it.value() < 2) continue;
        const DSPtr element = GetManagedIntegrityObject(ds, it.key());
        if (!element || element->RowChanging(true, false)) continue;
        SetManagedIntegrityObject(ds, it.key(), nullptr);
        if (GetLinkedParent(*element).get() == &ds) SetParentDataSource(*element, nullptr);
        if (counts) SubIntegrityInfoCount(*counts, element->ObjectName(), 1);
    }
}

void Road::NotifyHierarchyIntegrityInfo(DS &ds)
{
    auto &events = *ds.Events();
    const auto counts = EvI::DataIntegrityInfoManaged(events);
    if (!counts || EvI::HierarchyIntegrityInfoNotifyed(events) || counts->Count() < 1) return;
    if (!ds.ConfirmAllHierarchyModify()) {
        const bool it = datasource::italian(ds);
        const auto tables = ds.Database()->Tables();
        QString list;
        for (int i = 1; i <= counts->Count(); ++i) {
            const auto &entry = counts->Item(i);
            list += QString::number(entry->Count()) + (it ? QStringLiteral(" elementi in ") : QStringLiteral(" elements in "))
                + tables->Item(entry->Name())->Description() + QLatin1Char('\r');
        }
        const QString question = (it ? QStringLiteral("La modifica di [") : QStringLiteral("The modification of ["))
            + ds.Table()->Description()
            + (it ? QStringLiteral("] può coinvolgere altri dati correlati...")
                  : QStringLiteral("] involves at least the followings correlated data..."))
            + QStringLiteral("\r\r") + (it ? QStringLiteral("CONTINUARE ?") : QStringLiteral("CONTINUE ?"))
            + QStringLiteral("\r\r") + (it ? QStringLiteral("Elementi identificati:") : QStringLiteral("Identified elements:"))
            + QLatin1Char('\r') + list;
        ds.RaiseConfirmation(oqmtRelateDataChangingAlert, question, false, false);
    }
    EvI::setHierarchyIntegrityInfoNotifyed(events, true);
}

void DSI::EndDataHierarchyIntegrity(DS &ds, bool updateData)
{
    UpdateManagedIntegrityObjects(ds, !updateData, true);
    setHierarchyIntegrityInfoNotifyed(ds, false);
}

void DSI::CheckHierarchyIntegrityOnChange(DS &ds)
{
    if (ds.HierarchyIntegrityDisabled() || ds.Connection()->State() == krcsCheckUpdating) return;
    const auto container = ds.ContainerDataSource();
    if (ds.Events()->DisableEvents() || checkRuns(ds)
        || (container && ds.ContainerReference() && ds.ContainerReference()->ReferencedOwner() && checkRuns(*container))) {
        Road::NotifyHierarchyIntegrityInfo(ds);
        return;
    }
    std::shared_ptr<clsIntegrityInfo> counts;
    int16_t collected = 0;
    Road::StartDataHierarchyIntegrity(ds, counts, collected);
}

void DSI::ParentAsksHierarchyObjects(DS &ds, QString &tableOIDs, bool startIntegrity,
                                     std::shared_ptr<clsIntegrityInfo> &counts)
{
    if (modGlobal::HasSavedError() || ds.RowInvalid() || ds.RowAdding()) return;
    tableOIDs += elementKey(ds);
    const auto container = ds.ContainerDataSource();
    if (!startIntegrity || checkRuns(ds) || ds.Events()->DisableEvents()
        || (container && ds.ContainerReference() && ds.ContainerReference()->ReferencedOwner() && checkRuns(*container)))
        return;
    int16_t unused = 0;
    Road::StartDataHierarchyIntegrity(ds, counts, unused);
}

// ------------------------------------------------------------------ the public face

bool datasource::DataSourceRows::HierarchyIntegrityStarted() const { return checkRuns(self()); }

void datasource::DataSourceRows::EndDataHierarchyIntegrity(bool updateData) { DSI::EndDataHierarchyIntegrity(self(), updateData); }

std::shared_ptr<clsItemCount> datasource::DataSourceRows::DataIntegrityInfoManaged(const com::Variant &item) const
{
    const auto counts = EvI::DataIntegrityInfoManaged(*Events());
    if (!counts) com::raiseError(com::vbErrObjectNotSet);
    return item.isNumericType() ? counts->Item(int(item.toLong())) : counts->Item(item.toString());
}

int32_t datasource::DataSourceRows::DataIntegrityInfoManagedCount() const
{
    const auto counts = EvI::DataIntegrityInfoManaged(*Events());
    return counts ? counts->Count() : 0;
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::DataIntegrityObjectManaged(int32_t objectNumber) const
{
    const auto objects = EvI::DataIntegrityObjectManaged(*Events());
    if (!objects) com::raiseError(com::vbErrObjectNotSet);
    return objects->Item(objectNumber);
}

int32_t datasource::DataSourceRows::DataIntegrityObjectManagedCount() const
{
    const auto objects = EvI::DataIntegrityObjectManaged(*Events());
    return objects ? objects->Count() : 0;
}
