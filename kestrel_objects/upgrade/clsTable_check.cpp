// The structure check of one table: whether anything must be done (a new
// table, a declared version above the stored one, a missing registry row, a
// complete check), then the phases in their fixed order: columns, indexes,
// keys and relations, the cross-reference tables, the registry row, the
// table class's notification, the data phases and the final registry update.
// Every failure inside the pass is raised again as one library error.

#include "table/table_p.h"

#include "connection/connection_p.h"
#include "connection/itfCustomConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/itfDefTable.h"
#include "upgrade/tableCheck_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "connection/modGlobal_references.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/lib/sqlDialect.h"

#include "ado/Catalog.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <cmath>

namespace kestrel::tablecheck {

QString Context::qualifiedName() const
{
    QString schema = connection.UserSchema().isEmpty() ? tableSchema : connection.UserSchema();
    while (schema.endsWith(QLatin1Char(' '))) schema.chop(1);
    return schema.isEmpty() ? table.Name() : schema + QLatin1Char('.') + table.Name();
}

QString tableSchemaFor(const clsTable &table, Kestrel_DatabaseType kind)
{
    return kestrel::sqlDialect(kind).tableSchemas ? table.UserSchema() : QString();
}

bool useDirectSql(const clsTable &table, const clsConnection &connection)
{
    return !connection.UserSchema().isEmpty() || !tableSchemaFor(table, connection.ProviderType()).isEmpty()
        || connection.UseDirectSqlForDDL();
}

double Context::registryVersion() const
{
    return keysWaiting && keysWaiting->count > 0 ? oldVersion : table.Version();
}

bool hasRegistryRow(const clsTable &table)
{
    const auto database = table.Database();
    return !table.SystemTable() && database && !database->Tables()->MissingStructTableInfo();
}

bool Context::italian() const
{
    const auto database = table.Database();
    return !database || database->LocaleLanguage() == ollItalian;
}

bool Context::ask(int type, const QString &message, bool withoutException) const
{
    return table.Database()->RaiseConfirmation(Kestrel_QueryMessageType(type), message, true, withoutException);
}

bool isAutoincrement(const Context &, const clsDefColumn &column)
{
    return column.Autoincrement() && !column.CustomField();
}

} // namespace kestrel::tablecheck

using kestrel::tablecheck::Context;
using kestrel::tablecheck::tableSchemaFor;
using kestrel::tablecheck::useDirectSql;

namespace {

/// The value cut (not rounded) to six decimals.
double cutToSixDecimals(double value) { return std::trunc(value * 1e6) / 1e6; }

/// The registry row of the table: by its complete object name, else by a
/// name that ends with ":" and it. Null when there is none.
ado::RecordsetPtr registryRow(clsConnection &connection, const clsTable &table)
{
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString select = QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry);
    const Kestrel_DatabaseType kind = connection.ProviderType();
    ado::RecordsetPtr rs = connection.GetRecordsetSys(
        select + QStringLiteral(" WHERE Name=")
            + modGlobal::FormatQueryParameter(com::Variant(table.CompleteObjectName()), krxdText, kind, false),
        nullptr, registry, nullptr, vybFalse);
    if (!rs->EOF_()) return rs;
    modGlobal::CloseRecordset(rs);
    // A name holding a wildcard character stays a plain name in the pattern.
    rs = connection.GetRecordsetSys(
        select + QStringLiteral(" WHERE Name LIKE ")
            + modGlobal::FormatValueForQuery(com::Variant(QLatin1Char(':') + table.CompleteObjectName()), krxdText,
                                             kind, true, false)
            + modGlobal::GetLikeEscapeClause(kind),
        nullptr, registry, nullptr, vybFalse);
    if (!rs->EOF_()) return rs;
    modGlobal::CloseRecordset(rs);
    return nullptr;
}

/// Asks the other users to leave before the structure of a shared table
/// changes: once per connection, for the first table that needs it.
void otherUsersGuard(Context &c, bool ignoreLoggedUsers)
{
    clsTable &table = c.table;
    clsConnection &cn = c.connection;
    if (cn.AccessType() != kratMultiUser || table.SystemTable() || ignoreLoggedUsers) return;
    const auto database = table.Database();
    const int32_t others = cn.GetLoggedUsersCount(database, true);
    if (others <= 0) return;
    const QString name = table.PresentationName();
    const QString message = c.italian()
        ? QString::number(others) + QStringLiteral(" Utenti risultano connessi, per aggiornare la struttura")
            + QStringLiteral(" della tabella [") + name
            + QStringLiteral("] è necessario che gli altri utenti siano scollegati")
            + QStringLiteral(" per evitare problemi nell'aggiornamento dei dati.")
        : QString::number(others) + QStringLiteral("Consumers result connected, for update the structure")
            + QStringLiteral(" of the table [") + name
            + QStringLiteral("] is necessary that the other consumers are disconnected")
            + QStringLiteral(" for avoid problems in the update of the data.");
    bool cancel = false;
    const auto notify = database->EventNotificationObject();
    if (notify && cn.Strs(QStringLiteral("NotifyUserConnected")).toString().isEmpty()) {
        cancel = true;
        KestrelObject source = table.shared_from_this();
        notify->OnQueryMessage(source, oqmtDataUpdate, message + QStringLiteral("\r\rContinuare ?"), cancel);
        cn.setStrs(QStringLiteral("NotifyUserConnected"), com::Variant(QStringLiteral("True")));
    }
    if (cancel) modGlobal::RaiseLibraryError(&table, krxrInternalCancelException, message);
}

/// A name of ASCII letters, digits and '_' that differs without regard to
/// case from each of `others`, all such names too, differs from them under
/// any comparison a DBMS makes of names (an accent, a width, a blank, a
/// ligature may be equal to something else in one of them).
bool namesApartEverywhere(const QString &name, const QStringList &others)
{
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return !others.contains(name, Qt::CaseInsensitive);
}

/// The cross-reference tables of the table's own multiple references
/// (those of a custom cross-reference table excepted).
std::vector<std::shared_ptr<clsTable>> ownCrossReferenceTables(const clsTable &table)
{
    std::vector<std::shared_ptr<clsTable>> tables;
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements() && reference->CustomCrossRefTableName().isEmpty())
            tables.push_back(reference->CrossReferenceTable());
    }
    return tables;
}

} // namespace

bool clsTable::DB_Exist(clsConnection &connection) const
{
    if (connection.IsCustom()) return true;
    if (useDirectSql(*this, connection)) {
        bool synonym = false;
        return modGlobal::ExistSchemaTable(connection, Name(), synonym, tableSchemaFor(*this, connection.ProviderType()));
    }
    return modGlobal::GetCatalogTable(connection, Name()) != nullptr;
}

bool clsTable::DB_ExistColumn(clsConnection &connection, const QString &columnName) const
{
    if (useDirectSql(*this, connection))
        return modGlobal::ExistSchemaColumn(connection, Name(), columnName, tableSchemaFor(*this, connection.ProviderType()));
    const ado::TablePtr physical = modGlobal::GetCatalogTable(connection, Name());
    return physical && modGlobal::ExistCatalogColumn(physical, columnName);
}

bool clsTable::DB_CheckUpdate(clsConnection &p_objConn, bool p_blnSetDefaultData, bool p_blnCompleteCheck,
                              bool p_blnExcludeIndexesValidation, bool p_blnIncludeRelated,
                              bool p_blnDeleteInvalidRecords, bool p_blnIgnoreMultiUserLogged,
                              QString *p_strCheckedTables)
{
    return DB_CheckUpdateEx(p_objConn, p_blnSetDefaultData, p_blnCompleteCheck, false, p_blnExcludeIndexesValidation,
                            p_blnIncludeRelated, p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged,
                            p_strCheckedTables);
}

bool clsTable::DB_CheckUpdateEx(clsConnection &p_objConn, bool p_blnSetDefaultData, bool p_blnCompleteCheck,
                                bool p_blnIgnoreStructValidation, bool p_blnExcludeIndexesValidation,
                                bool p_blnIncludeRelated, bool p_blnDeleteInvalidRecords,
                                bool p_blnIgnoreMultiUserLogged, QString *p_strCheckedTables)
{
    QString ownList;
    QString &checked = p_strCheckedTables ? *p_strCheckedTables : ownList;
    const QString entry = QLatin1Char(',') + CompleteObjectName() + QLatin1Char(',');
    if (!checked.isEmpty() && checked.contains(entry, Qt::CaseInsensitive)) return false;
    if (checked.isEmpty()) checked = QStringLiteral(",");
    checked += CompleteObjectName() + QLatin1Char(',');

    // A check of another table nested in this one (related, parent and
    // cross-reference tables) shares the list.
    const auto nested = [&](clsTable &other, bool setDefault, bool ignoreStruct) {
        other.DB_CheckUpdateEx(p_objConn, setDefault, p_blnCompleteCheck, ignoreStruct, false, false,
                               p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged, &checked);
    };

    try {
        const auto database = Database();
        const auto references = References();
        if (p_blnIncludeRelated) {
            if (const auto parent = ParentTable())
                parent->DB_CheckUpdateEx(p_objConn, p_blnSetDefaultData, p_blnCompleteCheck,
                                         p_blnIgnoreStructValidation, p_blnExcludeIndexesValidation, true,
                                         p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged, &checked);
            for (int i = 1; i <= references->Count(); ++i)
                references->Item(i)->ReferencedTable()->DB_CheckUpdateEx(
                    p_objConn, p_blnSetDefaultData, p_blnCompleteCheck, p_blnIgnoreStructValidation,
                    p_blnExcludeIndexesValidation, true, p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged,
                    &checked);
        }
        if (const auto notify = clsDatabaseLibrary::ProgramOf(database))
            notify->OnEvent(krxeCheckUpdateTable, shared_from_this(), Description());
        if (modGlobal::IsSystemTableName(Name()) && !SystemTable())
            modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                         QStringLiteral("Impossibile aggiornare la tabella, il nome [") + Name()
                                             + QStringLiteral("] e' riservato alle Tablle di sistema"));
        if (VirtualTable())
            modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                         QStringLiteral("Impossibile aggiornare la tabella [") + Name()
                                             + QStringLiteral("] perchè è di tipo virtuale"));

        if (const auto provider = p_objConn.CustomConnection()) {
            provider->OnTableCheckUpdate(shared_from_this());
            if (!p_blnIgnoreStructValidation) {
                for (const auto &crossReference : ownCrossReferenceTables(*this))
                    nested(*crossReference, true, p_blnIgnoreStructValidation);
            }
            return true;
        }

        Context c{*this, p_objConn};
        c.kind = modGlobal::GetConnectionDBType(p_objConn);
        c.directSql = useDirectSql(*this, p_objConn);
        c.tableSchema = tableSchemaFor(*this, c.kind);
        c.setDefaultData = p_blnSetDefaultData;
        c.completeCheck = p_blnCompleteCheck;
        c.ignoreStructValidation = p_blnIgnoreStructValidation;
        c.excludeIndexesValidation = p_blnExcludeIndexesValidation;
        c.deleteInvalidRecords = p_blnDeleteInvalidRecords;

        // Find the physical table, under its old object name when the class
        // gave it a new physical name.
        bool exists = false;
        // A registry row renamed is no longer the row of the name it was
        // added under: the batch's rows are read by name from then on.
        const auto rename = [&] {
            p_objConn.RenameTable(ObjectName(), Name());
            if (database) clsDatabaseLibrary::ForgetBatchRegistryRows(*database);
        };
        if (c.directSql) {
            exists = modGlobal::ExistSchemaTable(p_objConn, Name(), c.isSynonym, c.tableSchema);
            if (!exists && ObjectName() != Name()
                && modGlobal::ExistSchemaTable(p_objConn, ObjectName(), c.isSynonym, c.tableSchema)) {
                rename();
                exists = true;
            }
        } else {
            c.catalog = modGlobal::CatalogSource(p_objConn).catalog();
            c.physical = modGlobal::GetCatalogTable(c.catalog, Name());
            if (!c.physical && ObjectName() != Name() && modGlobal::GetCatalogTable(c.catalog, ObjectName())) {
                rename();
                c.catalog = modGlobal::CatalogSource(p_objConn).catalog();
                c.physical = modGlobal::GetCatalogTable(c.catalog, Name());
            }
            exists = c.physical != nullptr;
            if (!exists) {
                c.physical = ado::Table::create();
                c.physical->setName(Name());
            }
        }
        c.isNew = !exists;

        if (!c.isNew && SystemTable()) {
            c.complete = p_blnCompleteCheck;
        } else if (!c.isNew) {
            if (const ado::RecordsetPtr row = registryRow(p_objConn, *this)) {
                const com::Variant stored = row->Fields()->Item(QStringLiteral("Version"))->Value();
                modGlobal::CloseRecordset(row);
                c.oldVersion = stored.isNullish() ? 0 : stored.toDouble();
                if (Version() > c.oldVersion) {
                    if (const auto notify = clsDatabaseLibrary::ProgramOf(database))
                        notify->OnEvent(krxeUpdateTable, shared_from_this(), Description());
                    c.complete = true;
                    otherUsersGuard(c, p_blnIgnoreMultiUserLogged);
                } else if (cutToSixDecimals(c.oldVersion) > cutToSixDecimals(Version())) {
                    const QString name = PresentationName();
                    const QString stored = com::Variant(c.oldVersion).toString();
                    const QString declared = com::Variant(Version()).toString();
                    c.ask(krxrInvalidTableVersion,
                          c.italian() ? QStringLiteral("Tabella [") + name + QStringLiteral("]\rVersione database: ")
                                            + stored + QStringLiteral("\rVersione gestita: ") + declared
                                            + QStringLiteral("\r\rContinuare con possibili incogruenze di dati ?")
                                      : QStringLiteral("Table [") + name + QStringLiteral("]\rDatabase Version: ")
                                            + stored + QStringLiteral("\rManaged Version: ") + declared
                                            + QStringLiteral("\r\rContinue with possible data corruption ?"),
                          false);
                }
            } else {
                c.complete = true;
            }
            if (p_blnCompleteCheck) c.complete = true;
        }
        if (!c.complete && !c.isNew) return false;

        if (!p_blnIgnoreStructValidation && !c.isSynonym) {
            kestrel::tablecheck::firstColumnPass(c);
            kestrel::tablecheck::removeUnmanagedIndexes(c);
            kestrel::tablecheck::newTableIndexes(c);
            kestrel::tablecheck::keysWithNewTable(c);
            kestrel::tablecheck::createOrAddColumns(c);
            kestrel::tablecheck::autoincrementPass(c);
            kestrel::tablecheck::primaryKeys(c);
            kestrel::tablecheck::relations(c);
            for (const auto &crossReference : ownCrossReferenceTables(*this))
                nested(*crossReference, p_blnSetDefaultData, p_blnIgnoreStructValidation);
        }

        const bool registry = kestrel::tablecheck::hasRegistryRow(*this);
        com::Variant madeKey;
        double madeVersion = 0;
        bool madeRow = false;
        if (registry && c.isNew) {
            madeVersion = c.registryVersion();
            madeKey = clsTableLibrary::DB_UpdateMainProperties(*this, p_objConn, madeVersion, &madeRow);
        }
        const auto setData = DataNotificationObject();
        if (setData && p_blnSetDefaultData && (c.isNew || c.complete)) {
            const auto table = shared_from_this();
            auto defaultData = [table, setData, &p_objConn, isNew = c.isNew, oldVersion = c.oldVersion] {
                // Handed over closed: a class that reads the rows opens them.
                const auto ds = table->GetDataSource(p_objConn.shared_from_this(), oqoSimple, false, {}, {}, {}, 0, {},
                                                     vybDefault, vybDefault, {}, true, false, {}, {}, false, false, true);
                if (!table->SystemTable()) ds->setIgnoreMultiUserAccess(true);
                if (table->SystemTable())
                    setData->OnUpdatedTableStruct(*ds, clsDatabase::GetStructVersion(),
                                                  table->Database()->DB_GetStructVersion(p_objConn), isNew);
                else
                    setData->OnUpdatedTableStruct(*ds, table->Version(), oldVersion, oldVersion == 0 || isNew);
                ds->CloseData(true);
                p_objConn.ReleaseCache();
            };
            if (c.isNew && c.keysWaiting && c.keysWaiting->count > 0) c.keysWaiting->beforeLastKey = std::move(defaultData);
            else defaultData();
        }

        if (!p_blnCompleteCheck && !p_blnIgnoreStructValidation && !c.isSynonym) {
            kestrel::tablecheck::removeUnmanagedColumns(c);
            kestrel::tablecheck::initialiseAddedColumns(c);
        }
        kestrel::tablecheck::deferredRelations(c);
        if (p_blnDeleteInvalidRecords) kestrel::tablecheck::removeInvalidRows(c);
        kestrel::tablecheck::validateIndexes(c);

        if (registry) {
            // The row this check wrote for the new table already holds the
            // version it would be written with again: only the moment of the
            // write would change, and reading and writing the row again cost
            // a new archive two statements a table.
            const double version = c.registryVersion();
            bool insertedNow = false;
            const com::Variant rowKey =
                !madeKey.isNullish() && version == madeVersion
                    ? clsTableLibrary::DB_MainPropertiesKept(*this, p_objConn, madeKey)
                    : clsTableLibrary::DB_UpdateMainProperties(*this, p_objConn, version, &insertedNow);
            // A table found made (the physical table of another, made just
            // before) gets its registry row here: its key is as new.
            if (insertedNow) {
                madeRow = true;
                madeKey = rowKey;
            }
            const com::Variant ownKey = clsTableLibrary::OwnRegistryKeyWritten(*this, p_objConn, rowKey);
            // A new archive's registries are made by this check, their keys
            // by the DBMS: the key of a row it inserted has no reference or
            // inheritance rows yet. Every such table adds its reference rows
            // through one recordset (reading the none of each cost more than
            // writing them) and drops no inheritance rows.
            const bool freshKey = madeRow && database && p_objConn.AutoIncFieldSupported()
                && clsDatabaseLibrary::NewRegistries(*database, p_objConn);
            const ado::RecordsetPtr shared =
                freshKey && modGlobal::IsSameValue(ownKey, madeKey)
                    ? clsDatabaseLibrary::BatchReferenceRows(
                          *database, p_objConn, [&] { return modGlobal::GetReferencesTableRows(p_objConn, ownKey); })
                    : nullptr;
            // Rows of references the table no longer declares go.
            const ado::RecordsetPtr rows = shared ? shared : modGlobal::GetReferencesTableRows(p_objConn, ownKey);
            const bool rowless = shared || rows->EOF_();
            for (; !shared && !rows->EOF_(); rows->MoveNext()) {
                if (!references->Exist(rows->Fields()->Item(QStringLiteral("ReferenceName"))->Value().toString()))
                    rows->Delete();
            }
            if (!rowless) modGlobal::CloseRecordset(rows);
            clsTableLibrary::DB_UpdateInheritances(*this, p_objConn, freshKey ? &madeKey : nullptr);
            // A table made by this check, or whose registry row it inserted
            // into a registry it made, gets each row added without a read
            // by the reference's name, which could only find a row written
            // just before under a name the DBMS takes for it. An older table
            // without rows reads by name: another workstation's check may be
            // writing them at the same time. A name that is not whole UTF-16
            // is stored with its broken half replaced, so it is read too.
            const bool caseAlone = kestrel::sqlDialect(c.kind).textsEqualWithoutCaseAlone;
            QStringList written;
            bool unread = rowless && (c.isNew || shared);
            for (int i = 1; i <= references->Count(); ++i) {
                const auto reference = references->Item(i);
                const QString name = reference->Name();
                unread = unread
                    && (caseAlone ? name.isValidUtf16() && !written.contains(name, Qt::CaseInsensitive)
                                  : namesApartEverywhere(name, written));
                written << name;
                clsDefReferenceLibrary::DB_UpdateReferenceRow(*reference, p_objConn, this, ownKey,
                                                              unread ? rows : nullptr);
            }
            if (rowless && !shared) modGlobal::CloseRecordset(rows);
        }
        return true;
    } catch (const com::ComError &e) {
        modGlobal::RaiseLibraryError(QLatin1Char('[') + Name() + QLatin1Char(']'), krxrTableCreationFailed,
                                     e.description(), e.number());
        Q_UNREACHABLE();
    }
}
