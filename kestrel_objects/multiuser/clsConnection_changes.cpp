// Data-change tracking: each table has one row of vy_DataChanges whose
// signature says who changed the table last and when; a connection compares
// it with the one it saw last. Signatures are made and split here, and the
// registry OIDs that name tables in the system tables are looked up.

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/database_p.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Runtime.h"

#include <atomic>
#include <cmath>
#include <vector>

// ------------------------------------------------------------------ signatures

namespace {

/// The millisecond of the day of the last signature this program made, on
/// any of its connections (-1: none yet).
std::atomic<int> g_lastSignatureMs{-1};

} // namespace

double clsConnection::GetCurrentSignature()
{
    // The clock's milliseconds: two changes of one user within the same
    // second still get different signatures. Two within one millisecond
    // would share one and the second would go unseen by the others, so each
    // signature is later than the last, unless the day turned since (the
    // clock went back by more than a minute); a burst of them runs ahead of
    // the clock. The last is the program's, not a connection's: its
    // connections share the workstation's part (a link to a second archive
    // has no login row), and a stamp one wrote ahead must not come again
    // from another a moment later, when a row edited then would look, to a
    // copy between their archives, copied already.
    constexpr int msPerDay = 86400000;
    const int clock = vb::MSecsSinceLocalMidnight();
    int last = g_lastSignatureMs.load(std::memory_order_relaxed);
    int ms = clock;
    do {
        ms = clock;
        if (last >= 0 && ms <= last && last - ms < 60000) ms = last + 1 < msPerDay ? last + 1 : 0;
    } while (!g_lastSignatureMs.compare_exchange_weak(last, ms, std::memory_order_relaxed));
    const double fraction = ms / double(msPerDay);
    const double time = modOSWinUtil::TruncateDecimals(com::Variant(fraction), 11);
    if (!d->loginRow || d->loginRow->RowAdding()) return time;
    return clsDataSourceLibrary::GetCurrentRowOID(*d->loginRow).toDouble() + time;
}

com::Variant clsConnection::GetUserOIDFromSignature(double p_dblSignature)
{
    return com::Variant(std::trunc(p_dblSignature));
}

double clsConnection::GetTimeFromSignature(double p_dblSignature) { return p_dblSignature - std::trunc(p_dblSignature); }

// ------------------------------------------------------------------ recording and comparing

std::shared_ptr<clsDataSource> clsConnectionLibrary::GetDataChangesDS(clsConnection &cn)
{
    auto &d = cn.d;
    if (!d->dataChangesSource) {
        if (!d->loginRow)
            modGlobal::RaiseLibraryError(&cn, krxrInvalidOperation,
                                         QStringLiteral("Nessun accesso precedente o informazioni sul database mancanti."));
        const auto table = d->loginRow->Table(clsDatabase::GetSysTableName_DataChanges());
        d->dataChangesSource = table->GetDataSource(cn.shared_from_this());
    }
    return d->dataChangesSource;
}

void clsConnectionLibrary::SetTableDataChanged(clsConnection &cn, clsTable &table)
{
    if (table.SystemTable() || !cn.d->loginRow) return;
    clsConnectionLibrary::RecordTableDataChange(cn, table.DB_OID(cn), 0);
}

void clsConnectionLibrary::RecordTableDataChange(clsConnection &cn, const com::Variant &tableOID, double signature)
{
    auto &d = cn.d;
    if (!d->dataChanges) d->dataChanges.emplace();
    const QString key = tableOID.toString();
    const double *known = d->dataChanges->find(key);
    const double remembered = known ? *known : 0;
    double seen = 0;
    if (cn.UseTransaction() && cn.TransStarted()) {
        // Other workstations cannot see the change before the commit; it is
        // remembered only.
        seen = signature != 0 ? signature : cn.GetCurrentSignature();
    } else {
        const auto ds = GetDataChangesDS(cn);
        // Kept between calls: what other workstations wrote since is read
        // again even for the selection of the last call.
        ds->setSelParamChanged(true);
        if (ds->FindRow(ds->ColRefQueryStringEx(QStringLiteral("DataTable"), true, tableOID, omcMatchEqual,
                                                d->providerType),
                        true)) {
            // One row per table: rows that two workstations added at once are merged.
            while (ds->RowCount() > 1) {
                ds->RowLast();
                ds->DeleteRow();
            }
            ds->RowFirst();
        } else {
            ds->NewRow({{QStringLiteral("DataTable"), tableOID}});
        }
        if (signature == 0 || signature != remembered) {
            const com::Variant now = vb::Now();
            const bool beforeStart =
                cn.TransStarted() && modOSWinUtil::GetLibraryNow().serial < d->transStartedDate.serial;
            ds->setColValue(QStringLiteral("DateTime"), beforeStart ? com::Variant(d->transStartedDate) : now);
            ds->setColValue(QStringLiteral("Signature"),
                            com::Variant(signature != 0 ? signature : cn.GetCurrentSignature()));
            if (d->loginRow) clsDataSourceLibrary::SetReference(*ds, QStringLiteral("DataUser"), *d->loginRow);
            ds->UpdateRow(false);
            // The value as stored is what the other workstations compare with.
            seen = ds->ColValue(QStringLiteral("Signature")).toDouble();
        } else if (ds->RowAdding()) {
            ds->CancelRow();
        }
    }
    d->dataChanges->replace(key, seen);
}

bool clsConnectionLibrary::CheckTableDataChanges(clsConnection &cn, clsTable &table,
                                                 std::shared_ptr<clsDataSource> &changeUser, bool testOnly,
                                                 bool withParents, double &changeSignature, com::Variant &changeDate)
{
    auto &d = cn.d;
    if (table.SystemTable() || !d->loginRow) return false;
    if (!d->dataChanges) d->dataChanges.emplace();
    changeUser.reset();

    struct Link {
        clsTable *table;
        com::Variant oid;
        com::Variant remembered;  // Empty when never seen
    };
    std::vector<Link> chain;
    for (clsTable *t = &table; t;) {
        chain.push_back({t, t->DB_OID(cn), {}});
        if (!withParents || !t->HaveParent()) break;
        t = t->ParentTable().get();
    }
    const auto ds = clsConnectionLibrary::GetDataChangesDS(cn);
    QString criteria;
    for (Link &link : chain) {
        if (const double *known = d->dataChanges->find(link.oid.toString())) link.remembered = com::Variant(*known);
        if (!criteria.isEmpty()) criteria += QStringLiteral(" OR ");
        criteria += ds->ColRefQueryStringEx(QStringLiteral("DataTable"), true, link.oid, omcMatchEqual, d->providerType);
    }
    ds->setSelParamChanged(true);
    if (!ds->FindRow(criteria, true)) return false;

    bool changed = false;
    for (const Link &link : chain) {
        if (!ds->FindRow(ds->ColQueryStringEx(QStringLiteral("DataTable"), false, link.oid, omcMatchEqual,
                                              com::Variant::missing(), QStringLiteral("%"), true, krxtMSJet)))
            continue;
        const com::Variant storedValue = ds->ColValue(QStringLiteral("Signature"));
        const double stored = storedValue.isNullish() ? 0 : storedValue.toDouble();
        if (!link.remembered.isEmpty() && link.remembered.toDouble() != stored) {
            changeSignature = stored;
            changeDate = ds->ColValue(QStringLiteral("DateTime"));
            if (!changeUser) changeUser = ds->GetReference(QStringLiteral("DataUser"));
            changed = true;
        }
        if (!testOnly) {
            d->dataChanges->replace(link.oid.toString(), stored);
            if (changed) clsTableLibrary::RaiseOnDataChanged(*link.table, nullptr);
        }
    }
    return changed;
}

void clsConnectionLibrary::ResetTransactionDataChanges(clsConnection &cn, clsDataSource &lockRows)
{
    auto &d = cn.d;
    if (!d->dataChanges) return;
    lockRows.setSelOrderBy(lockRows.Table()->ReferenceOIDColumnName(QStringLiteral("DataTable")));
    com::Variant previous;
    // A row that cannot be read or recorded leaves the others to do.
    kestrel::SavedErrorScope ignored;
    for (bool more = lockRows.RowFirst(); more; more = lockRows.RowNext()) {
        ignored.run([&] {
            const com::Variant oid = lockRows.ColReferenceOID(QStringLiteral("DataTable"));
            if (!modGlobal::IsSameValue(oid, previous)) {
                // Recording the remembered signature again writes nothing and
                // forgets it, so the next check reports the table changed.
                if (const double *known = d->dataChanges->find(oid.toString())) RecordTableDataChange(cn, oid, *known);
            }
            previous = oid;
        });
    }
}

bool clsConnection::MultiUserDataChangesInfo(clsTable &p_objTable, QString &p_strRetChangeComputer,
                                             QString &p_strRetChangeUser, com::Date &p_dtRetChangeDate)
{
    if (p_objTable.SystemTable() || !d->loginRow) return false;
    const auto changes = p_objTable.Tables()->Item(clsDatabase::GetSysTableName_DataChanges());
    const QString where =
        changes->References()->Item(QStringLiteral("DataTable"))->UniqueContainerRefOIDColumn()->QueryStringEx(
            GetTableOID(p_objTable), false, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false,
            d->providerType);
    const auto ds = changes->GetDataSource(shared_from_this(), where);
    bool found = false;
    if (!ds->DataEmpty()) {
        const auto user = ds->GetReference(QStringLiteral("DataUser"));
        if (!user->DataEmpty()) {
            p_strRetChangeComputer = user->ColValue(QStringLiteral("ComputerName")).toString();
            p_strRetChangeUser = user->ColValue(QStringLiteral("UserName")).toString();
        }
        user->CloseData(true);
        p_dtRetChangeDate = ds->ColValueDateTime(QStringLiteral("DateTime")).toDate();
        found = true;
    }
    ds->CloseData(true);
    return found;
}

// ------------------------------------------------------------------ table OIDs

com::Variant clsConnection::GetTableOID(clsTable &p_objTable)
{
    if (p_objTable.SystemTable()) return com::Variant(p_objTable.Name());
    if (const com::Variant *cached = d->tableOIDs.find(p_objTable.Name()); cached && !cached->isEmpty()) return *cached;

    const auto tables = p_objTable.Tables();
    if (d->missingStructTableInfo || tables->MissingStructTableInfo()) {
        // Without a registry a table is numbered by its place in the database.
        const auto &all = clsTablesLibrary::GetCollection(*tables);
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].get() == &p_objTable) {
                const com::Variant oid{int16_t(i)};
                d->tableOIDs.replace(p_objTable.Name(), oid);
                return oid;
            }
        }
        modGlobal::RaiseLibraryError(QStringLiteral("GetTableOID"), krxrWrongKestrelStruct,
                                     QStringLiteral("La Tabella [") + p_objTable.ObjectName()
                                         + QStringLiteral("] non fa parte del database, impossibile identificare il "
                                                          "progressivo."));
    }

    // The registry row this check inserted, while it is the only one of the
    // table's name in the transaction, is the row the read by name finds.
    if (const auto database = p_objTable.Database()) {
        if (const com::Variant *sole = clsDatabaseLibrary::SoleRegistryKey(*database, *this, p_objTable)) {
            d->tableOIDs.replace(p_objTable.Name(), *sole);
            return *sole;
        }
    }

    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString select = QStringLiteral("SELECT OID FROM ") + GetCompleteName(registry) + QStringLiteral(" WHERE ");
    const QString name = p_objTable.CompleteObjectName();
    for (bool registered = false;; registered = true) {
        ado::RecordsetPtr rs = GetRecordsetSys(
            select + QStringLiteral("Name=")
                + modGlobal::FormatQueryParameter(com::Variant(name), krxdText, d->providerType, false),
            nullptr, p_objTable.Name(), nullptr, vybFalse);
        if (rs->EOF_()) {
            // A registry name that ends with ":" and the table's name.
            modGlobal::CloseRecordset(rs);
            rs = GetRecordsetSys(select + QStringLiteral("Name LIKE ")
                                     + modGlobal::FormatValueForQuery(com::Variant(QLatin1Char(':') + name), krxdText,
                                                                      d->providerType, true, false)
                                     + modGlobal::GetLikeEscapeClause(d->providerType),
                                 nullptr, p_objTable.Name(), nullptr, vybFalse);
        }
        if (!rs->EOF_()) {
            rs->MoveLast();
            if (rs->RecordCount() > 1) {
                modGlobal::CloseRecordset(rs);
                modGlobal::RaiseLibraryError(QStringLiteral("GetTableOID"), krxrWrongKestrelStruct,
                                             QStringLiteral("Troppi records per la Tabella [") + p_objTable.ObjectName()
                                                 + QLatin1Char(']'));
            }
            const com::Variant oid = rs->Fields()->Item(0)->Value();
            d->tableOIDs.replace(p_objTable.Name(), oid);
            modGlobal::CloseRecordset(rs);
            return oid;
        }
        modGlobal::CloseRecordset(rs);
        if (registered)
            modGlobal::RaiseLibraryError(QStringLiteral("GetTableOID"), krxrMissingTableMainProperties,
                                         p_objTable.ObjectName());
        try {
            clsTableLibrary::DB_UpdateMainProperties(p_objTable, *this, p_objTable.Version());
        } catch (const com::ComError &) {
            modGlobal::RaiseLibraryError(QStringLiteral("GetTableOID"), krxrMissingTableMainProperties,
                                         p_objTable.ObjectName());
        }
    }
}
