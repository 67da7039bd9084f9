// A table's rows in the library's registry: its row of vy_MainProperties,
// its rows of vy_Inheritances, and the drop of the table with its rows.

#include "table/clsTableInternal_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/database_p.h"
#include "definitions/definitions_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/Runtime.h"

namespace {

/// The table's registry row, opened for writing through the system connection.
ado::RecordsetPtr ownRegistryRow(clsConnection &connection, const clsTable &table)
{
    const QString registry = clsDatabase::GetSysTableName_Tables();
    return connection.GetRecordsetSys(QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry)
                                          + QStringLiteral(" WHERE Name=")
                                          + modGlobal::FormatValueForQuery(com::Variant(table.CompleteObjectName()),
                                                                           krxdText, connection.ProviderType()),
                                      nullptr, registry, nullptr, vybFalse);
}

QString parentColumn() { return modGlobal::GetRefOIDColumnName(QStringLiteral("ParentTable")); }
QString childColumn() { return modGlobal::GetRefOIDColumnName(QStringLiteral("ChildTable")); }

} // namespace

com::Variant clsTableLibrary::DB_UpdateMainProperties(clsTable &table, clsConnection &connection, double version,
                                                      bool *inserted)
{
    const uint64_t beforeRead = connection.WriteGeneration();
    const auto database = table.Database();
    // A new archive's check adds the rows of its tables through one
    // recordset: reading the none of each cost more than writing it.
    const QString name = table.CompleteObjectName();
    const ado::RecordsetPtr batchRows =
        database ? clsDatabaseLibrary::BatchRegistryRows(*database, connection, name) : nullptr;
    const ado::RecordsetPtr rs = batchRows ? batchRows : ownRegistryRow(connection, table);
    const com::Variant now = vb::Now();
    const bool isNew = batchRows || rs->EOF_();
    if (inserted) *inserted = isNew;
    if (isNew) {
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Name"))->setValue(com::Variant(name));
        rs->Fields()->Item(QStringLiteral("DateCreate"))->setValue(now);
        if (!connection.AutoIncFieldSupported())
            rs->Fields()->Item(QStringLiteral("OID"))->setValue(com::Variant(
                modGlobal::GetNextMaxValue(connection, clsDatabase::GetSysTableName_Tables(), QStringLiteral("OID"))));
    }
    rs->Fields()->Item(QStringLiteral("Description"))->setValue(com::Variant(table.Description()));
    rs->Fields()->Item(QStringLiteral("DateModify"))->setValue(now);
    rs->Fields()->Item(QStringLiteral("Version"))->setValue(com::Variant(version == -1 ? table.Version() : version));
    rs->Fields()->Item(QStringLiteral("vy_Signature"))->setValue(com::Variant(connection.GetCurrentSignature()));
    // A row found again is still the only one of its name when nothing but
    // its own writes came since its insert: asked before this write.
    const bool foundSole = database && !isNew && clsDatabaseLibrary::SoleRegistryKey(*database, connection, table);
    // Nothing else wrote the registry between the read that found no row
    // and the insert (without the unique index on the names another row of
    // this one's could have come meanwhile).
    const bool quietBeforeInsert = database && isNew
        && clsConnectionLibrary::RegistryUnchangedSince(connection, beforeRead, clsDatabase::GetSysTableName_Tables());
    modGlobal::UpdateRecordset(rs, connection, isNew);
    const com::Variant oid = rs->Fields()->Item(QStringLiteral("OID"))->Value();
    if (database && isNew && connection.AutoIncFieldSupported())
        clsDatabaseLibrary::NoteBatchRegistryRow(*database, connection, rs, name);
    else
        modGlobal::CloseRecordset(rs);
    clsTableInternal::SetRegistryOID(table, oid);
    if (database) {
        clsDatabaseLibrary::NoteRegistryKey(*database, connection, table, oid);
        // An inserted row is the only one of its name when the read that
        // found none and the insert ran in one transaction: a begin or end
        // between moves the mark of every table, the one checked too (the
        // insert names the registry alone).
        const bool inserted = quietBeforeInsert
            && clsConnectionLibrary::RegistryUnchangedSince(connection, beforeRead, table.Name());
        clsDatabaseLibrary::NoteRegistryWrite(*database, connection, table, oid, inserted || foundSole);
    }
    return oid;
}

com::Variant clsTableLibrary::DB_MainPropertiesKept(clsTable &table, clsConnection &connection, const com::Variant &key)
{
    const auto database = table.Database();
    if (!database) return key;
    // What a write of the row found again would note: the row is still the
    // only one of its name when nothing but its own writes came since.
    const bool sole = clsDatabaseLibrary::SoleRegistryKey(*database, connection, table) != nullptr;
    clsDatabaseLibrary::NoteRegistryKey(*database, connection, table, key);
    clsDatabaseLibrary::NoteRegistryWrite(*database, connection, table, key, sole);
    return key;
}

namespace {

/// Without a registry, or for the library's own tables, the connection's
/// numbering is the only one.
bool keyedByConnection(const clsTable &table, const clsConnection &connection)
{
    return table.SystemTable() || connection.MissingStructTableInfo() || table.Tables()->MissingStructTableInfo();
}

} // namespace

com::Variant clsTableLibrary::OwnRegistryKeyWritten(clsTable &table, clsConnection &connection,
                                                    const com::Variant &written)
{
    return keyedByConnection(table, connection) ? table.DB_OID(connection) : written;
}

com::Variant clsTableLibrary::OwnRegistryKey(clsTable &table, clsConnection &connection)
{
    if (keyedByConnection(table, connection)) return table.DB_OID(connection);
    const auto database = table.Database();
    if (const com::Variant *written = database ? clsDatabaseLibrary::CheckedRegistryKey(*database, connection, table) : nullptr)
        return *written;
    const ado::RecordsetPtr rs = ownRegistryRow(connection, table);
    if (!rs->EOF_()) {
        const com::Variant oid = rs->Fields()->Item(QStringLiteral("OID"))->Value();
        modGlobal::CloseRecordset(rs);
        return oid;
    }
    modGlobal::CloseRecordset(rs);
    return DB_UpdateMainProperties(table, connection);
}

void clsTableInternal::DB_DeleteMainProperties(clsTable &table, clsConnection &connection)
{
    const ado::RecordsetPtr rs = ownRegistryRow(connection, table);
    if (!rs->EOF_()) rs->Delete();
    modGlobal::CloseRecordset(rs);
    if (const auto database = table.Database()) clsDatabaseLibrary::ForgetRegistryKey(*database, table);
}

void clsTableLibrary::DB_UpdateInheritances(clsTable &child, clsConnection &connection, const com::Variant *freshKey)
{
    const QString table = connection.GetCompleteName(clsDatabase::GetSysTableName_Inheritances());
    const com::Variant ownOID = child.DB_OID(connection);
    const QString own = ownOID.toString();
    const auto parent = child.ParentTable();
    const com::Variant parentOID = parent ? parent->DB_OID(connection) : com::Variant();
    const QString parentKey = parentOID.toString();
    const bool children = child.HaveChild();

    QString keep;
    if (children) keep += QStringLiteral(" AND ") + parentColumn() + QStringLiteral("<>") + own;
    if (parent) keep += QStringLiteral(" AND ") + parentColumn() + QStringLiteral("<>") + parentKey;
    const bool fresh = freshKey && modGlobal::IsSameValue(ownOID, *freshKey);
    if (!fresh)
        connection.ExecuteQueryDirectSys(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ")
                                         + childColumn() + QLatin1Char('=') + own + keep);

    // The base-class row of a table with children, and its row to its parent.
    // A fresh key has none yet: they are added through the batch's recordset
    // without a read each (reading the none of each cost more than the write).
    const auto database = child.Database();
    const auto ensureRow = [&](const com::Variant &parentOf, const QString &description) {
        const auto read = [&] {
            return connection.GetRecordsetSys(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ")
                                                  + childColumn() + QLatin1Char('=') + own + QStringLiteral(" AND ")
                                                  + parentColumn() + QLatin1Char('=') + parentOf.toString(),
                                              nullptr, clsDatabase::GetSysTableName_Inheritances(), nullptr, vybFalse);
        };
        const ado::RecordsetPtr shared =
            fresh && database ? clsDatabaseLibrary::BatchInheritanceRows(*database, connection, read) : nullptr;
        const ado::RecordsetPtr rs = shared ? shared : read();
        if (shared || rs->EOF_()) {
            rs->AddNew();
            rs->Fields()->Item(parentColumn())->setValue(parentOf);
            rs->Fields()->Item(QStringLiteral("ChildDescription"))->setValue(com::Variant(description));
            rs->Fields()->Item(childColumn())->setValue(ownOID);
            rs->Fields()->Item(QStringLiteral("vy_Signature"))->setValue(com::Variant(connection.GetCurrentSignature()));
            if (!connection.AutoIncFieldSupported())
                rs->Fields()->Item(QStringLiteral("OID"))->setValue(com::Variant(modGlobal::GetNextMaxValue(
                    connection, clsDatabase::GetSysTableName_Inheritances(), QStringLiteral("OID"))));
            modGlobal::UpdateRecordset(rs, connection, true);
        }
        if (!shared) modGlobal::CloseRecordset(rs);
    };
    if (children) ensureRow(ownOID, QStringLiteral("{Base Class}"));
    if (parent) ensureRow(parentOID, child.InheritanceDescription());
}

void clsTableInternal::DB_DeleteInheritances(clsTable &table, clsConnection &connection)
{
    connection.ExecuteQueryDirectSys(QStringLiteral("DELETE FROM ")
                                     + connection.GetCompleteName(clsDatabase::GetSysTableName_Inheritances())
                                     + QStringLiteral(" WHERE ") + childColumn() + QLatin1Char('=')
                                     + table.DB_OID(connection).toString());
}

void clsTable::DB_Delete(clsConnection &connection)
{
    if (modGlobal::IsSystemTableName(Name()) && !SystemTable())
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Il nome [") + Name()
                                         + QStringLiteral("] è riservato alle Tabelle di sistema"));
    // A system table has no registry rows: its key is its name.
    if (!SystemTable()) {
        clsTableInternal::DB_DeleteInheritances(*this, connection);
        const auto references = References();
        for (int i = 1; i <= references->Count(); ++i)
            clsDefReferenceLibrary::DB_DeleteReferenceRow(*references->Item(i), connection);
        clsTableInternal::DB_DeleteMainProperties(*this, connection);
    }
    modGlobal::DropCatalogTable(connection, Name());
}
