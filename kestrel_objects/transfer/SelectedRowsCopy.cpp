// The multi-row copy: every row of the selection copied by the row copy
// into another data source, all of them inside one transaction of the
// destination's connection and one copy map, so that a row several copied
// rows point at is copied once and a failure at any row undoes them all.
// The destination is set up for bulk work meanwhile (no automatic refresh,
// simple queries, no pessimistic locking, events off on request) and put
// back as it was afterwards, on both paths.

#include "transfer/rowCopy_p.h"
#include "transfer/transfer_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

#include <QCoreApplication>

using com::Variant;
using DSL = clsDataSourceLibrary;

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

/// Whether the data source's table holds no row at all; false when it
/// cannot be asked so (rows another store keeps, a custom key).
bool emptyTable(clsDataSource &ds)
{
    const auto cn = ds.Connection();
    const auto table = ds.Table();
    if (cn->IsCustom() || table->SystemTable() || table->VirtualTable() || table->TemporaryData()) return false;
    const auto key = table->OIDColumn();
    if (!key || key->CustomField()) return false;
    const QString sql =
        datasource::oneRowStatement(*table, key->Name(), QStringLiteral("1 = 1"), cn->ProviderType(), ds.UserSchema());
    try {
        return !datasource::anyRow(*cn, *table, sql, {});
    } catch (const com::ComError &) {
        return false;
    }
}

} // namespace

namespace transfer {

bool RowsCopy::copySelection(const SelectionCopyOptions &options)
{
    // The row copy reads the file columns to force from its source.
    const QString forcedWere = m_source.ForceCopyFileFieldNames();
    if (m_source.DataEmpty()) return true;
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&m_source, QStringLiteral("CopySelectedRows: ") + m_source.ObjectName()
                                               + QLatin1Char('>') + m_destination.ObjectName());
    const auto sourceCn = m_source.Connection();
    const auto destinationCn = m_destination.Connection();
    // The row copies leave the transaction, the copy map, the destination's
    // selection and its copied-row count to this run.
    DSL::SetMultipleOperation(m_source, true);
    DSL::SetMultipleOperation(m_destination, true);
    bool ownsTransaction = false;
    try {
        ownsTransaction = copy::beginOwnTransaction(*sourceCn, *destinationCn);
    } catch (const com::ComError &) {
        DSL::SetMultipleOperation(m_source, false);
        DSL::SetMultipleOperation(m_destination, false);
        throw;
    }

    DestinationSettings settings(m_destination, options.disableAllEvents);
    bool openedCache = false;
    kestrel::DefaultProgressLoan progressLoan;
    bool completed = true;
    try {
        // An omitted value (missing) still uses the map.
        if (!(options.overwriteRelated.isEmpty() && options.basic))
            openedCache = copy::openCopyMap(*destinationCn, sourceCn);
        if (!options.forceCopyFileFieldNames.isEmpty())
            m_source.setForceCopyFileFieldNames(options.forceCopyFileFieldNames);
        progressLoan.lend(*sourceCn, options.progress);
        settings.switchForBulk();

        QString chosen = copy::settleMatchingIndex(
            m_destination, options.useIndexName ? *options.useIndexName : QString(), options.basic, true);
        if (options.useIndexName) *options.useIndexName = chosen;
        RowCopyOptions row;
        row.overwriteElement = options.overwriteRecord;
        row.overwriteRelated = options.overwriteRelated;
        row.useIndexName = &chosen;
        row.basic = options.basic;
        row.disableEvents = options.disableAllEvents;
        row.conflicts = options.conflicts;
        row.speedBySignature = options.speedBySignature;
        copy::LookupShape shape{&m_source, &m_destination, {}, false, false};
        // A row brought along by another is found in the copy map only; with
        // events on, the table's rules may write rows of their own.
        if (options.disableAllEvents)
            shape.destinationEmpty = clsConnectionLibrary::MultipleOperationOnlyCopies(
                *destinationCn, *m_destination.Table(), [&] { return emptyTable(m_destination); });
        else
            clsConnectionLibrary::MultipleOperationCacheForget(*destinationCn, *m_destination.Table());
        row.lookupShape = &shape;

        const auto source = m_source.shared_from_this();
        const auto target = m_destination.shared_from_this();
        const copy::SelectionLinks links(m_source, sourceCn != destinationCn);
        if (options.progress) options.progress->OnStart(krxeCopyTableRow, m_source.RowCount(true));
        m_source.RowFirst();
        int32_t counter = 0;
        while (!m_source.EOF_()) {
            ++counter;
            if (!options.progress) {
                if (const auto fallback = sourceCn->DefaultProgress()) {
                    if (QCoreApplication::instance()) QCoreApplication::processEvents();
                    if (fallback->OnStopped()) {
                        completed = false;
                        break;
                    }
                }
            } else if (!options.progress->OnProgress(krxeCopyTableRow, m_source.RowCount(false), counter, source,
                                                     target)) {
                completed = false;
                break;
            }
            Variant oid = Variant::missing();
            copyRow(row, &oid);
            if (options.useIndexName) *options.useIndexName = chosen;
            m_source.RowNext();
        }
        if (options.progress && completed) options.progress->OnEnd(krxeCopyTableRow, m_source.RowCount(false));

        settings.restoreEvents();
        settings.restoreQuerying();
        DSL::StoreSelWhere(m_destination, settings.selWhere);
        DSL::StoreSelWhereFixed(m_destination, settings.selWhereFixed);
        // A later refresh must not load the whole table.
        if (m_destination.GetQueryWhere(false).isEmpty()) DSL::SetOnlyForAddingRecords(m_destination, true);
        DSL::AddDataCopied(m_destination, counter);
        // A stop keeps the rows copied before it.
        if (ownsTransaction) destinationCn->CommitTrans(false);
        DSL::SetMultipleOperation(m_source, false);
        m_destination.setMultiUserPessimisticAccess(settings.pessimistic);
        DSL::SetMultipleOperation(m_destination, false);
        if (openedCache) clsConnectionLibrary::SetMultipleOperationCache(*destinationCn, true, nullptr);
        progressLoan.giveBack();
        m_source.setForceCopyFileFieldNames(forcedWere);
        return completed;
    } catch (...) {
        const com::ComError e = kestrel::caughtFailure();
        // Every step of the way back is tried, whatever the others do.
        const auto tryTo = [](auto &&step) { kestrel::SavedErrorScope().run(step); };
        DSL::SetMultipleOperation(m_source, false);
        DSL::SetMultipleOperation(m_destination, false);
        m_destination.setMultiUserPessimisticAccess(settings.pessimistic);
        // A destination row left half-written by the failing copy goes.
        tryTo([&] {
            if (m_destination.RowChanging()) m_destination.CancelRow();
        });
        if (ownsTransaction) tryTo([&] { destinationCn->RollbackTrans(false); });
        if (openedCache)
            tryTo([&] { clsConnectionLibrary::SetMultipleOperationCache(*destinationCn, true, nullptr); });
        tryTo([&] { settings.restoreEvents(); });
        tryTo([&] {
            settings.restoreQuerying();
            m_destination.setSelWhere(settings.selWhere);
            m_destination.setSelWhereFixed(settings.selWhereFixed);
        });
        tryTo([&] { m_source.setForceCopyFileFieldNames(forcedWere); });
        tryTo([&] { progressLoan.giveBack(); });
        modGlobal::RaiseLibraryError(copy::presentation(*m_source.Table()), krxrCopyDataError,
                                     e.description() + QStringLiteral("\r\rDESTINAZIONE: [")
                                         + copy::presentation(*m_destination.Table()) + QLatin1Char(']'),
                                     e.number());
        Q_UNREACHABLE();
    }
}

} // namespace transfer
