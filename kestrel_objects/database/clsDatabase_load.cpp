// The loading pass: a database rebuilt from an existing archive, for a
// program without table classes. The table registry lists the library's
// tables (registry load); without it, or when asked, the DBMS's table list
// serves (native load).

#include "database/clsDatabaseInternal_p.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsTablesInternal_p.h"
#include "database/databaseState_p.h"
#include "database/itfNotifyEvent.h"
#include "util/lib/blankTrim.h"
#include "util/lib/nameList.h"
#include "util/modGlobal_errors.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <QStringList>

using com::Variant;

namespace {

// The restrictions go by position: catalog, schema, table name, table type. An empty Variant
// leaves its position unrestricted, so an empty schema and table list everything the connection
// can see.
ado::RecordsetPtr tablesRowset(const clsConnection &connection, const Variant &schema, const Variant &table)
{
    return connection.ADOConnectionSys()->OpenSchema(
        ado::adSchemaTables, Variant(com::SafeArray::fromList({Variant(), schema, table, Variant()})));
}

/// A physical table of that name, looked up as the registry load does.
bool physicalTableExists(const clsConnection &connection, const QString &name, const QString &alternativeSchema)
{
    // Once a schema is in play, from the connection or from the caller, the lookup must be
    // confined to it; the plain catalog lookup takes no schema. Whether the name is a synonym
    // makes no difference here.
    if (!connection.UserSchema().isEmpty() || !alternativeSchema.isEmpty()) {
        bool synonym = false;
        return modGlobal::ExistSchemaTable(connection, name, synonym, alternativeSchema);
    }
    return modGlobal::GetCatalogTable(modGlobal::CatalogSource(connection), name) != nullptr;
}

// Loads the tables named by the registry rows, narrowed to tableList when one is given. LoadSchema
// calls it only after finding the registry tables and registering the system tables.
void registryLoad(clsDatabase &db, clsConnection &connection, const QString &tableList,
                  const QString &alternativeSchema)
{
    const auto tables = db.Tables();
    // The collection and the connection carry the same flag and are set together before anything
    // is read; nativeLoad sets both the other way.
    tables->setMissingStructTableInfo(false);
    connection.setMissingStructTableInfo(false);
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const ado::RecordsetPtr rs = connection.GetRecordsetSys(
        QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry), nullptr, {}, nullptr, vybFalse);
    // The rows are read before any table loads: loading reads the registry too.
    QStringList entries;
    for (; !rs->EOF_(); rs->MoveNext()) entries << kestrel::trimRightBlanks(modGlobal::FieldText(rs, "Name"));
    modGlobal::CloseRecordset(rs);
    const kestrel::NameList wanted(tableList);
    for (const QString &entry : entries) {
        // A registry entry is either one name or "object:table". "Orders:tblOrders" gives object
        // Orders and table tblOrders, while "Orders" alone serves as both. Only the first colon
        // splits, so "A:B:C" gives A and "B:C".
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const QString objectName = kestrel::trimRightBlanks(colon < 0 ? entry : entry.left(colon));
        const QString tableName = kestrel::trimRightBlanks(colon < 0 ? entry : entry.mid(colon + 1));
        // The list is matched against object names, not physical ones: for "Orders:tblOrders" the
        // caller must list Orders. An empty list lets every entry through.
        if (!tableList.isEmpty() && !wanted.names(objectName))
            continue;
        // The table may exist under its physical name or under its object name; the second lookup
        // is spared when the two are equal.
        const bool exists = physicalTableExists(connection, tableName, alternativeSchema)
            || (objectName != tableName && physicalTableExists(connection, objectName, alternativeSchema));
        if (!exists) {
            // When this call returns, the entry is skipped and the loop goes on, so the database
            // can become ready with fewer tables than the registry lists.
            db.RaiseConfirmation(oqmtGeneric,
                                 QStringLiteral("< ATTENZIONE >\rTabella mancante: ") + entry
                                     + QStringLiteral("\r\rLa struttura del database potrebbe essere corrotta...\r"
                                                      "Continuare ?"),
                                 true, false);
            continue;
        }
        // The whole entry is passed on, colon included, not just one of its two names.
        clsTablesLibrary::LoadTableFromDB(*tables, connection, entry, false);
    }
}

// Loads from the DBMS's own table list, in two ways: with no tableList, every table of the owner
// that passes the filters; with one, a separate lookup for each name.
void nativeLoad(clsDatabase &db, clsConnection &connection, const QString &tableList, bool loadSystemTables)
{
    const auto tables = db.Tables();
    tables->setMissingStructTableInfo(true);
    connection.setMissingStructTableInfo(true);
    const QString userSchema = connection.UserSchema();
    const Variant schema = userSchema.isEmpty() ? Variant() : Variant(userSchema);
    if (tableList.isEmpty()) {
        const ado::RecordsetPtr rs = tablesRowset(connection, schema, Variant());
        // Without a user schema, the connection's user name stands as the owner whose tables are
        // taken.
        const QString owner = userSchema.isEmpty()
            ? connection.ADOConnectionSys()->Properties()->Item(QStringLiteral("User Name"))->Value().toString()
            : userSchema;
        // The rows are read before any table loads: loading opens rowsets of its own.
        QStringList names;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString rowSchema = modGlobal::FieldText(rs, "TABLE_SCHEMA");
            // Schema names are compared without regard to case, so "SALES" matches "sales". A row
            // with no schema counts as ours only if no user schema is set, which covers a DBMS
            // that reports none.
            const bool ours = rowSchema.toUpper() == owner.toUpper() || (rowSchema.isEmpty() && userSchema.isEmpty());
            if (!ours) continue;
            // Any type containing SYSTEM, such as "SYSTEM TABLE", is dropped unless asked for.
            // Other types stay, so a view in the list is loaded too.
            if (!loadSystemTables && modGlobal::FieldText(rs, "TABLE_TYPE").contains(QLatin1String("SYSTEM"), Qt::CaseInsensitive))
                continue;
            names << modGlobal::FieldText(rs, "TABLE_NAME");
        }
        modGlobal::CloseRecordset(rs);
        for (const QString &name : names) clsTablesLibrary::LoadTableFromDB(*tables, connection, name, true);
        return;
    }
    // Names given explicitly skip the owner and system filters above. Items are used exactly as
    // split: "A,B" asks for A and B, but "A, B" asks for " B".
    for (const QString &item : tableList.split(QLatin1Char(','))) {
        const ado::RecordsetPtr rs = tablesRowset(connection, schema, Variant(item));
        // The name is taken as the DBMS reports it, not as the caller typed it. An item with no
        // row is passed over silently, whereas registryLoad raises a confirmation for a missing
        // table.
        const QString name = rs->EOF_() ? QString() : modGlobal::FieldText(rs, "TABLE_NAME");
        modGlobal::CloseRecordset(rs);
        if (!name.isEmpty()) clsTablesLibrary::LoadTableFromDB(*tables, connection, name, true);
    }
}

} // namespace

// Runs in a fixed order: structure version, search for the registry, system tables, then one of
// the two loads. The switches are compared with vybTrue and vybFalse separately, because a third
// value leaves the choice to what the archive holds.
void clsDatabaseInternal::LoadSchema(clsDatabase &db, clsConnection &connection, const QString &tableList,
                                     Kestrel_OptionBoolean loadSystemTables, Kestrel_OptionBoolean useNativeStructure,
                                     const QString &alternativeSchema)
{
    db.d->state = krxsLoading;
    db.notifyEvent(krxeLoadDatabaseSchema, connection.ConnectionString());
    if (db.Tables()->Count() > 0) {
        modGlobal::RaiseLibraryError(&db, krxrInvalidOperation,
                                     QStringLiteral("Non puoi leggere la struttura del database in uno gia' inizializzato"));
    }
    // Version 1.0 stands for an archive without the parameters table; otherwise the archive's own
    // version replaces it before any table loads.
    db.d->version = 1.0;
    bool synonym = false;
    if (modGlobal::ExistSchemaTable(connection, clsDatabase::GetSysTableName_Parameters(), synonym, alternativeSchema))
        db.d->version = db.DB_GetStructVersion(connection);

    // The registry search is skipped only when native loading is asked and system tables are not.
    // With both at vybTrue it still runs, since the system tables can be registered only if they
    // exist.
    const bool registryWanted = !(useNativeStructure == vybTrue && loadSystemTables != vybTrue);
    bool registry = false;
    if (registryWanted) {
        registry = true;
        for (const QString &name : {clsDatabase::GetSysTableName_References(), clsDatabase::GetSysTableName_Tables(),
                                    clsDatabase::GetSysTableName_Inheritances()}) {
            // All three tables must be present; one missing is enough to rule the registry out.
            // The parameters table is not among them.
            if (!modGlobal::ExistSchemaTable(connection, name, synonym, alternativeSchema)) {
                registry = false;
                break;
            }
        }
    }
    if (registry) {
        // Each system table is completed at once, because no later loop completes them all
        // together as in DefineSchema. They must be in place before registryLoad.
        AddSystemTables(db, true);
    } else if (useNativeStructure == vybFalse || loadSystemTables == vybTrue) {
        // A missing registry is an error only if the caller insisted on it, by refusing native
        // loading or by asking for system tables. Otherwise the native load takes over.
        modGlobal::RaiseLibraryError(&db, krxrWrongKestrelStruct,
                                     QStringLiteral("Una o piu' Tabelle di sistema mancanti:\r")
                                         + clsDatabase::GetSysTableName_Tables() + QLatin1Char('\r')
                                         + clsDatabase::GetSysTableName_References() + QLatin1Char('\r')
                                         + clsDatabase::GetSysTableName_Inheritances());
    }
    // A registry that was found is still bypassed when native loading is asked: with both switches
    // at vybTrue, the system tables come from AddSystemTables and the rest from the DBMS's list.
    if (registry && useNativeStructure != vybTrue)
        registryLoad(db, connection, tableList, alternativeSchema);
    else
        nativeLoad(db, connection, tableList, loadSystemTables == vybTrue);

    // The state is set before the event goes out, so a listener already finds the database ready.
    db.d->state = krxsReady;
    db.notifyEvent(krxeDatabaseReady, {});
}
