/*
 * Helps bring rows from an archive connection into a destination table. One part loads the
 * archive's counterpart of that table and declares the destination's key column on it when it is
 * missing; the other copies the selected rows of one data source to another as a single
 * transaction. Neither calls the other, so the caller links them through the data sources it
 * passes.
 */
#include "transfer/modGlobal_import.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"

#include "com/ComError.h"

namespace modGlobal {

void DeclareKeyColumnLike(clsTable &source, const clsTable &destination, const QString &name)
{
    const auto columns = source.Columns();
    // A column already declared under that name stays as it is, and is not marked as the custom
    // OID column.
    if (columns->Exist(name)) return;
    const auto key = destination.OIDColumn();
    columns->Add(name, key->dataType(), key->DataSize(), key->CustomDefinition());
    columns->setCustomOIDColumnName(name);
}

std::shared_ptr<clsTable> LoadArchiveTable(clsConnection &archive, const clsTable &destination,
                                           const std::shared_ptr<itfNotifyEvent> &notify,
                                           std::shared_ptr<clsDatabase> &loaded)
{
    loaded = clsKestrel::LoadDatabase(archive, notify, destination.Name() + QLatin1Char(',') + destination.ObjectName());
    const auto tables = loaded->Tables();
    // The physical name wins if both are present; with neither, the result is null although
    // `loaded` is set.
    const QString name = tables->Exist(destination.Name())         ? destination.Name()
                         : tables->Exist(destination.ObjectName()) ? destination.ObjectName()
                                                                   : QString();
    if (name.isEmpty()) return nullptr;
    const auto table = tables->Item(com::Variant(name));
    DeclareKeyColumnLike(*table, destination, destination.OIDColumnName());
    return table;
}

bool CopyRowsInOneTransaction(clsDataSource &rows, clsDataSource &destination,
                              const std::shared_ptr<itfProgress> &progress)
{
    const auto target = destination.Connection();
    // A transaction already running belongs to the caller: it is neither committed nor rolled back
    // here, even on failure.
    const bool begun = !target->TransStarted();
    if (begun) target->BeginTrans(false);
    bool copied = false;
    try {
        copied = rows.CopySelectedRows(destination, true, com::Variant(true), nullptr, false, progress, true, nullptr,
                                       {}, true);
    } catch (...) {
        // The copy's failure is the one to tell.
        const com::ComError failure = kestrel::caughtFailure();
        if (begun) kestrel::SavedErrorScope().run([&] { target->RollbackTrans(false); });
        throw failure;
    }
    if (begun) {
        // A copy that returns false without raising is undone as well, so no partial rows stay.
        if (copied) target->CommitTrans(false);
        else target->RollbackTrans(false);
    }
    return copied;
}

} // namespace modGlobal
