// The multi-row copy: every row of the selection copied by the row copy
// into another data source, all of them inside one transaction of the
// destination's connection and one copy map, so that a row several copied
// rows point at is copied once and a failure at any row undoes them all.
// The destination is set up for bulk work meanwhile (no automatic refresh,
// simple queries, no pessimistic locking, events off on request) and put
// back as it was afterwards, on both paths.

#include "datasource/dataSourceCopy_p.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/defaultProgressLoan_p.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/eventSwitches_p.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

#include <QCoreApplication>

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

/// The destination's settings the copy switches for bulk work, as they
/// were before it.
struct DestinationSettings {
    explicit DestinationSettings(clsDataSource &ds, bool events)
        : ds(ds), events(events), selWhere(ds.SelWhere()), selWhereFixed(ds.SelWhereFixed()),
          autoRefreshOff(ds.DisableAutoReferesh()), completeInfo(ds.CompleteInfo()),
          pessimistic(ds.MultiUserPessimisticAccess()), switches(*ds.Events())
    {
    }

    void switchForBulk()
    {
        if (events) switches.events(true).containerEvents(true).newRowEvent(true);
        ds.setDisableAutoReferesh(true);
        ds.setCompleteInfo(oqoSimple);
        ds.setMultiUserPessimisticAccess(false);
    }

    void restoreEvents() { switches.restore(); }

    void restoreQuerying() const
    {
        ds.setDisableAutoReferesh(autoRefreshOff);
        ds.setCompleteInfo(completeInfo);
    }

    clsDataSource &ds;
    const bool events;
    const QString selWhere, selWhereFixed;
    const bool autoRefreshOff;
    const Kestrel_QueryOptions completeInfo;
    const bool pessimistic;
    datasource::EventSwitchesScope switches;
};

} // namespace

bool clsDataSource::CopySelectedRows(clsDataSource &destination, bool overwriteRecord, const Variant &overwriteRelated,
                                     QString *useIndexName, bool basicCopy, const std::shared_ptr<itfProgress> &progress,
                                     bool disableAllEvents, const std::shared_ptr<itfDataConflict> &conflictManager,
                                     const QString &forceCopyFileFieldNames, bool speedBySignatureTest)
{
    // The row copy reads the file columns to force from its source.
    const QString forcedWere = ForceCopyFileFieldNames();
    if (DataEmpty()) return true;
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(this, QStringLiteral("CopySelectedRows: ") + ObjectName() + QLatin1Char('>')
                                          + destination.ObjectName());
    const auto sourceCn = Connection();
    const auto destinationCn = destination.Connection();
    // The row copies leave the transaction, the copy map, the destination's
    // selection and its copied-row count to this run.
    DSI::SetMultipleOperation(*this, true);
    DSI::SetMultipleOperation(destination, true);
    bool ownsTransaction = false;
    try {
        ownsTransaction = datasource::copy::beginOwnTransaction(*sourceCn, *destinationCn);
    } catch (const com::ComError &) {
        DSI::SetMultipleOperation(*this, false);
        DSI::SetMultipleOperation(destination, false);
        throw;
    }

    DestinationSettings settings(destination, disableAllEvents);
    bool openedCache = false;
    kestrel::DefaultProgressLoan progressLoan;
    bool completed = true;
    try {
        // An omitted value (missing) still uses the map.
        if (!(overwriteRelated.isEmpty() && basicCopy))
            openedCache = datasource::copy::openCopyMap(*destinationCn, sourceCn);
        if (!forceCopyFileFieldNames.isEmpty()) setForceCopyFileFieldNames(forceCopyFileFieldNames);
        progressLoan.lend(*sourceCn, progress);
        settings.switchForBulk();

        QString chosen = datasource::copy::settleMatchingIndex(destination, useIndexName ? *useIndexName : QString(),
                                                               basicCopy, true);
        if (useIndexName) *useIndexName = chosen;

        const auto source = shared_from_this();
        const auto target = destination.shared_from_this();
        if (progress) progress->OnStart(krxeCopyTableRow, RowCount(true));
        RowFirst();
        int32_t counter = 0;
        while (!EOF_()) {
            ++counter;
            if (!progress) {
                if (const auto fallback = sourceCn->DefaultProgress()) {
                    if (QCoreApplication::instance()) QCoreApplication::processEvents();
                    if (fallback->OnStopped()) {
                        completed = false;
                        break;
                    }
                }
            } else if (!progress->OnProgress(krxeCopyTableRow, RowCount(false), counter, source, target)) {
                completed = false;
                break;
            }
            Variant oid = Variant::missing();
            CopyRowEx(destination, overwriteRecord, overwriteRelated, &chosen, basicCopy, disableAllEvents, &oid, {},
                      false, false, false, conflictManager, speedBySignatureTest);
            if (useIndexName) *useIndexName = chosen;
            RowNext();
        }
        if (progress && completed) progress->OnEnd(krxeCopyTableRow, RowCount(false));

        settings.restoreEvents();
        settings.restoreQuerying();
        DSI::StoreSelWhere(destination, settings.selWhere);
        DSI::StoreSelWhereFixed(destination, settings.selWhereFixed);
        // A later refresh must not load the whole table.
        if (destination.GetQueryWhere(false).isEmpty()) DSI::SetOnlyForAddingRecords(destination, true);
        DSI::AddDataCopied(destination, counter);
        // A stop keeps the rows copied before it.
        if (ownsTransaction) destinationCn->CommitTrans(false);
        DSI::SetMultipleOperation(*this, false);
        destination.setMultiUserPessimisticAccess(settings.pessimistic);
        DSI::SetMultipleOperation(destination, false);
        if (openedCache) clsConnectionInternal::SetMultipleOperationCache(*destinationCn, true, nullptr);
        progressLoan.giveBack();
        setForceCopyFileFieldNames(forcedWere);
        return completed;
    } catch (const com::ComError &e) {
        // Every step of the way back is tried, whatever the others do.
        const auto tryTo = [](auto &&step) { kestrel::SavedErrorScope().run(step); };
        DSI::SetMultipleOperation(*this, false);
        DSI::SetMultipleOperation(destination, false);
        destination.setMultiUserPessimisticAccess(settings.pessimistic);
        // A destination row left half-written by the failing copy goes.
        tryTo([&] {
            if (destination.RowChanging()) destination.CancelRow();
        });
        if (ownsTransaction) tryTo([&] { destinationCn->RollbackTrans(false); });
        if (openedCache)
            tryTo([&] { clsConnectionInternal::SetMultipleOperationCache(*destinationCn, true, nullptr); });
        tryTo([&] { settings.restoreEvents(); });
        tryTo([&] {
            settings.restoreQuerying();
            destination.setSelWhere(settings.selWhere);
            destination.setSelWhereFixed(settings.selWhereFixed);
        });
        tryTo([&] { setForceCopyFileFieldNames(forcedWere); });
        tryTo([&] { progressLoan.giveBack(); });
        modGlobal::RaiseLibraryError(datasource::copy::presentation(*Table()), krxrCopyDataError,
                                     e.description() + QStringLiteral("\r\rDESTINAZIONE: [")
                                         + datasource::copy::presentation(*destination.Table()) + QLatin1Char(']'),
                                     e.number());
        Q_UNREACHABLE();
    }
}
