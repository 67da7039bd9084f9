// The copy of a database's tables from one connection to another: which
// tables travel, in which order and with which options; the rows
// themselves go through the data sources' copy.

#include "database/clsDatabase.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/nameList.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"

#include <vector>

namespace {

/// The comma list names the table by its physical or its object name.
bool listed(const QString &list, const clsTable &table)
{
    const kestrel::NameList names(list);
    return names.names(table.Name()) || names.names(table.ObjectName());
}

/// The tables in the database's order, but that a physical table seen
/// through several objects goes first through its own object (the one of
/// its physical name): a row is copied once, and its embedded files lie in
/// the folder of the object it was written through.
std::vector<std::shared_ptr<clsTable>> copyOrder(const clsTables &tables)
{
    std::vector<std::shared_ptr<clsTable>> all;
    for (int i = 1; i <= tables.Count(); ++i) all.push_back(tables.Item(com::Variant(i)));
    const auto own = [](const clsTable &t) { return t.ObjectName().compare(t.Name(), Qt::CaseInsensitive) == 0; };
    std::vector<std::shared_ptr<clsTable>> order;
    std::vector<bool> taken(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i) {
        if (taken[i]) continue;
        if (!own(*all[i])) {
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (!taken[j] && own(*all[j]) && all[j]->Name().compare(all[i]->Name(), Qt::CaseInsensitive) == 0) {
                    order.push_back(all[j]);
                    taken[j] = true;
                    break;
                }
            }
        }
        order.push_back(all[i]);
        taken[i] = true;
    }
    return order;
}

} // namespace

void clsDatabase::DB_CopyTables(clsConnection &p_objSource, clsConnection &p_objDestination,
                                Kestrel_OptionBoolean p_blnOverwriteRecord, const QString &p_strOnlyTables,
                                const QString &p_strExcludeTables, const com::Variant &p_vntOverwriteRelated,
                                bool p_blnBasicCopy, const std::shared_ptr<itfProgress> &p_objProgressTables,
                                const std::shared_ptr<itfProgress> &p_objProgressRows, bool p_blnDisableAllEvents,
                                const std::shared_ptr<itfDataConflict> &p_ConflictManager,
                                const QString &p_strCopyFileFieldNames, bool p_blnChekUpdateTables)
{
    const auto source = p_objSource.shared_from_this();
    const auto destination = p_objDestination.shared_from_this();
    // Rows that exist: overwritten, unless kept (False); the signature test
    // spares unchanged ones, but not when overwriting is asked outright.
    const bool overwrite = p_blnOverwriteRecord != vybFalse;
    const bool signatureTest = p_blnOverwriteRecord != vybTrue;
    bool openedCache = false;
    kestrel::DefaultProgressLoan progressLoan;
    try {
        if (!(p_vntOverwriteRelated.isEmpty() && p_blnBasicCopy)) {
            if (clsConnectionLibrary::MultipleOperationCacheActive(p_objDestination)) {
                if (!clsConnectionLibrary::MultipleOperationCacheConnection(p_objDestination))
                    clsConnectionLibrary::setMultipleOperationCacheConnection(p_objDestination, source);
            } else {
                clsConnectionLibrary::SetMultipleOperationCache(p_objDestination, false, source);
                openedCache = true;
            }
        }
        progressLoan.lend(p_objSource, p_objProgressTables);
        if (p_blnChekUpdateTables)
            DB_CheckUpdateEx(p_objDestination, false, false, false, p_strOnlyTables, p_strExcludeTables, false, false,
                             p_objProgressTables);
        const auto tables = Tables();
        const int total = tables->Count();
        const std::vector<std::shared_ptr<clsTable>> order = copyOrder(*tables);
        if (p_objProgressTables) p_objProgressTables->OnStart(krxeCopyTableRow, total);
        for (int i = 1; i <= total; ++i) {
            if (p_objProgressTables && !p_objProgressTables->OnProgress(krxeCopyTableRow, total, i, nullptr, nullptr))
                modGlobal::RaiseLibraryError(this, krxrInternalCancelException);
            const auto &table = order[size_t(i - 1)];
            if (!p_strOnlyTables.isEmpty() && !listed(p_strOnlyTables, *table)) continue;
            if (listed(p_strExcludeTables, *table)) continue;
            if (!p_blnBasicCopy && table->SystemTable()
                && table->ObjectName().compare(GetSysTableName_Parameters(), Qt::CaseInsensitive) != 0)
                continue;
            // Both sides read the table's own columns, every row.
            const auto from = table->GetDataSource(source, oqoSimple);
            const auto to = table->GetDataSource(destination, oqoSimple);
            QString indexName;
            from->CopySelectedRows(*to, overwrite, p_vntOverwriteRelated, &indexName, p_blnBasicCopy, p_objProgressRows,
                                   p_blnDisableAllEvents, p_ConflictManager, p_strCopyFileFieldNames, signatureTest);
        }
        if (p_objProgressTables) p_objProgressTables->OnEnd(krxeCopyTableRow, total);
    } catch (const com::ComError &) {
        // The failure goes on as it came; a failure of the clean-up is dropped.
        kestrel::SavedErrorScope cleanup;
        if (openedCache)
            cleanup.run([&] { clsConnectionLibrary::SetMultipleOperationCache(p_objDestination, true, nullptr); });
        progressLoan.giveBack();
        throw;
    }
    if (openedCache) clsConnectionLibrary::SetMultipleOperationCache(p_objDestination, true, nullptr);
    progressLoan.giveBack();
}
