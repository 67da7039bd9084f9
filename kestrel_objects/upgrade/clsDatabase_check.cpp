// The structure check of a whole database and its two stored marks: the
// structure version of the library's own tables ("DBStructVersion") and the
// tables-structure record ("DBTablesStructList", "DBTablesStructID": the
// tables and the version of each one's declaration). A start whose marks
// match the definitions skips the check; the marks are rewritten only at the
// end of a full check, so an interrupted one is seen again at the next start.

#include "database/clsDatabase.h"

#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/database_p.h"
#include "database/databaseState_p.h"
#include "database/itfNotifyEvent.h"
#include "connection/itfProgress.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/lib/nameList.h"
#include "util/lib/sqlDialect.h"
#include "util/SavedErrorScope.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QHash>
#include <QStringList>

namespace {

const QString kStructVersionParam = QStringLiteral("DBStructVersion");
const QString kTablesListParam = QStringLiteral("DBTablesStructList");
const QString kTablesIDParam = QStringLiteral("DBTablesStructID");

/// The text of a Double as the platform writes it (the locale's separator).
QString numberText(double value) { return com::Variant(value).toString(); }

/// A stored "|" list, each "||" read as "|".
QStringList splitStored(QString text)
{
    text.replace(QStringLiteral("||"), QStringLiteral("|"));
    return text.split(QLatin1Char('|'));
}

/// The stored table names, each found by its name without regard to case:
/// every table of the definition is looked up at each start.
class StoredPositions {
public:
    explicit StoredPositions(const QStringList &names)
    {
        m_first.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) add(names[i], i);
    }
    void add(const QString &name, qsizetype position)
    {
        const QString key = name.toCaseFolded();
        if (!m_first.contains(key)) m_first.insert(key, position);
    }
    /// The position of the first stored name that is `name`; -1 when absent.
    qsizetype of(const QString &name) const { return m_first.value(name.toCaseFolded(), -1); }

private:
    QHash<QString, qsizetype> m_first;
};

/// Puts the database's and the connection's states back unless disarmed.
class StateRestore {
public:
    StateRestore(clsConnection &cn, Kestrel_DatabaseState &state)
        : m_cn(cn), m_state(state), m_dbState(state), m_cnState(cn.State())
    {
    }
    void restore()
    {
        m_state = m_dbState;
        clsConnectionLibrary::SetState(m_cn, m_cnState);
    }

private:
    clsConnection &m_cn;
    Kestrel_DatabaseState &m_state;
    Kestrel_DatabaseState m_dbState;
    Kestrel_ConnectionState m_cnState;
};

} // namespace

// ------------------------------------------------------------------ stored marks

double clsDatabase::DB_GetStructVersion(clsConnection &p_objConn)
{
    const QString text = DB_GetParam(p_objConn, kStructVersionParam, QStringLiteral("1"), false);
    const com::Variant value = modGlobal::GetTypeValueFromStr(text, krxdDouble);
    // A stored text that is no number cannot be compared: that is a failure.
    if (value.isNullish()) com::raiseError(com::vbErrTypeMismatch);
    return value.toDouble();
}

QString clsDatabase::GetTablesStructID() const
{
    QString id;
    for (const auto &table : clsTablesLibrary::GetCollection(*d->tables)) id += numberText(table->Version()) + QLatin1Char('|');
    return id;
}

QString clsDatabase::DB_GetTablesStructID(clsConnection &p_objConn)
{
    const QString list = DB_GetParamDetails(p_objConn, kTablesListParam, com::Variant(QString())).toString();
    if (list.isEmpty()) return {};
    const QStringList names = splitStored(list);
    const QString ids = DB_GetParamDetails(p_objConn, kTablesIDParam, com::Variant(QString())).toString();
    if (ids.isEmpty()) return {};
    const QStringList versions = splitStored(ids);
    const StoredPositions positions(names);
    QString result;
    for (const auto &table : clsTablesLibrary::GetCollection(*d->tables)) {
        const qsizetype position = positions.of(table->CompleteObjectName());
        if (position < 0) return {};
        if (position >= versions.size()) com::raiseError(com::vbErrSubscript);
        result += versions[position] + QLatin1Char('|');
    }
    return result;
}

void clsDatabaseLibrary::DB_SetStructVersion(clsDatabase &db, clsConnection &connection)
{
    const QString text = modGlobal::FormatParameter(com::Variant(clsDatabase::GetStructVersion()), krxdDouble);
    db.DB_SetParam(connection, kStructVersionParam, text);
    modGlobal::WriteApplicationLog(QStringLiteral("VERSIONE DB MODIFICATA IN '") + text + QLatin1Char('\''), db.d->appName,
                                   true);
}

void clsDatabaseLibrary::DB_SetTablesStructID(clsDatabase &db, clsConnection &connection)
{
    const auto &tables = clsTablesLibrary::GetCollection(*db.d->tables);
    QString listText = db.DB_GetParamDetails(connection, kTablesListParam, com::Variant(QString())).toString();
    const bool fresh = listText.isEmpty();
    if (fresh) {
        for (const auto &table : tables) listText += table->CompleteObjectName() + QLatin1Char('|');
    }
    QStringList names = splitStored(listText);
    QString idText = db.DB_GetParamDetails(connection, kTablesIDParam, com::Variant(QString())).toString();
    if (idText.isEmpty() || fresh) idText = db.GetTablesStructID();
    QStringList versions = splitStored(idText);
    while (versions.size() < names.size()) versions.append(QString());
    while (versions.size() > names.size()) versions.removeLast();
    if (!fresh) {
        // Names of tables that left the definition stay in the record.
        StoredPositions positions(names);
        for (const auto &table : tables) {
            const qsizetype position = positions.of(table->CompleteObjectName());
            if (position >= 0) {
                versions[position] = numberText(table->Version());
            } else {
                names.append(table->CompleteObjectName());
                versions.append(numberText(table->Version()));
                positions.add(names.last(), names.size() - 1);
            }
        }
    }
    const QString joinedNames = names.join(QLatin1Char('|'));
    const QString joinedVersions = versions.join(QLatin1Char('|'));
    db.DB_SetParam(connection, kTablesListParam, {}, com::Variant(joinedNames));
    db.DB_SetParam(connection, kTablesIDParam, {}, com::Variant(joinedVersions));
    modGlobal::WriteApplicationLog(QStringLiteral("STRUTTURA LISTA TABELLE MODIFICATA IN '") + joinedNames
                                       + QLatin1Char('\''),
                                   db.d->appName, true);
    modGlobal::WriteApplicationLog(QStringLiteral("STRUTTURA ID TABELLE MODIFICATA IN '") + joinedVersions
                                       + QLatin1Char('\''),
                                   db.d->appName, true);
}

void clsDatabase::DB_SetStructUpdated(clsConnection &p_objConn)
{
    clsDatabaseLibrary::DB_SetStructVersion(*this, p_objConn);
    clsDatabaseLibrary::DB_SetTablesStructID(*this, p_objConn);
}

// ------------------------------------------------------------------ change detection

bool clsDatabase::DB_CheckStructChanged(clsConnection &p_objConn)
{
    bool system = false;
    bool application = false;
    QString message;
    return DB_CheckStructChangedEx(p_objConn, system, application, message);
}

bool clsDatabase::DB_CheckStructChangedEx(clsConnection &p_objConn, bool &p_blnSysTables, bool &p_blnAppTables,
                                          QString &p_strAccessMessage)
{
    const bool italian = d->language == ollItalian;
    const double current = GetStructVersion();
    double stored = 0;
    bool result = false;
    bool errorSeen = false;
    const auto log = [&](const QString &line) { modGlobal::WriteApplicationLog(line, d->appName, true); };

    // The failure of reading the stored version stays pending for the
    // comparison below; only a cancellation reaches the caller.
    kestrel::SavedErrorScope reading;
    reading.run([&] {
        if (p_objConn.IsCustom() || p_objConn.ExistTable(GetSysTableName_Parameters())) {
            stored = DB_GetStructVersion(p_objConn);
        } else {
            p_strAccessMessage = italian ? QStringLiteral("Struttura tabelle di sistema non presente, tabella [")
                                               + GetSysTableName_Parameters() + QStringLiteral("] non trovata")
                                         : QStringLiteral("System tables not identified, table [")
                                               + GetSysTableName_Parameters() + QStringLiteral("] not found");
            p_blnSysTables = p_blnAppTables = result = true;
        }
    });
    const bool pending = reading.failed();
    const bool pendingCancel = pending && reading.error()->number() == modGlobal::kCancelledErrorNumber;
    const QString pendingText = pending ? reading.error()->description() : QString();

    if (stored > current) {
        // The answer changes nothing here, and neither does a refusal.
        kestrel::SavedErrorScope().run([&] {
            RaiseConfirmation(
                oqmtGeneric,
                italian ? QStringLiteral("La Versione [") + numberText(stored)
                              + QStringLiteral("] delle tabelle di sistema nel Database risulta successiva a quella "
                                               "gestita dall'Applicazione [")
                              + numberText(current)
                              + QStringLiteral("], continuare comunque ?\r\rN.B.: continuando i dati potrebbero non "
                                               "essere correttamente gestiti.")
                        : QStringLiteral("Version [") + numberText(stored)
                              + QStringLiteral("] of the system tables in the database is later tan than that handled "
                                               "by the Application [")
                              + numberText(current)
                              + QStringLiteral("], continue anyway ?\r\rN.B.: continuing the data may not be properly "
                                               "managed."),
                true, false);
        });
    } else if (stored < current) {
        if (pending && !pendingCancel) {
            p_strAccessMessage = pendingText;
            errorSeen = true;
        }
        if (errorSeen) log(QStringLiteral("RILEVATO MODIFICHE DB A CAUSA DEL SEGUENTE ERRORE: ") + p_strAccessMessage);
        log(QStringLiteral("VERSIONE DB '") + numberText(stored) + QStringLiteral("' MODIFICATA IN '")
            + numberText(current) + QLatin1Char('\''));
        p_blnSysTables = result = true;
    } else if (pending) {
        p_strAccessMessage = pendingText;
        p_blnSysTables = p_blnAppTables = result = true;
    }

    if (!p_blnAppTables && !errorSeen) {
        kestrel::SavedErrorScope().run([&] {
            const QString storedID = DB_GetTablesStructID(p_objConn);
            const QString currentID = GetTablesStructID();
            if (storedID != currentID) {
                log(QStringLiteral("STRUTTURA DB '") + storedID + QStringLiteral("' MODIFICATA IN '") + currentID
                    + QLatin1Char('\''));
                p_blnAppTables = result = true;
            }
        });
    }
    if (pendingCancel && stored < current) reading.raiseIfFailed();
    return result;
}

// ------------------------------------------------------------------ the check

namespace {

/// Makes the waiting keys that wait for that table, or every one still
/// waiting when none is named, each once, in the order they came. The name
/// of the first table found with rows linking nowhere, else empty.
QString makeWaitingKeys(std::vector<kestrel::database::WaitingKey> &keys, const clsTable *made)
{
    QString unlinked;
    for (size_t i = 0; i < keys.size();) {
        if (made
            && (keys[i].name.compare(made->Name(), Qt::CaseInsensitive) != 0
                || keys[i].schema.compare(made->UserSchema(), Qt::CaseInsensitive) != 0)) {
            ++i;
            continue;
        }
        const kestrel::database::WaitingKey key = std::move(keys[i]);
        keys.erase(keys.begin() + std::ptrdiff_t(i));
        if (!key.make() && unlinked.isEmpty()) unlinked = key.table;
    }
    return unlinked;
}

} // namespace

bool clsDatabaseLibrary::KeysMayWait(const clsDatabase &db, const clsConnection &connection)
{
    return db.d->keysWaitOn == &connection;
}

void clsDatabaseLibrary::KeyWaits(clsDatabase &db, const clsTable &related, const clsTable &table,
                                  std::function<bool()> make)
{
    db.d->waitingKeys.push_back({related.UserSchema(), related.Name(), table.Name(), std::move(make)});
}

const com::Variant *clsDatabaseLibrary::CheckedRegistryKey(const clsDatabase &db, const clsConnection &connection,
                                                          const clsTable &table)
{
    if (!KeysMayWait(db, connection)) return nullptr;
    const auto found = db.d->checkedRegistryKeys.find(&table);
    return found == db.d->checkedRegistryKeys.end() ? nullptr : &found->second;
}

void clsDatabaseLibrary::NoteRegistryKey(clsDatabase &db, const clsConnection &connection, const clsTable &table,
                                         const com::Variant &key)
{
    if (KeysMayWait(db, connection)) db.d->checkedRegistryKeys[&table] = key;
}

void clsDatabaseLibrary::ForgetRegistryKey(clsDatabase &db, const clsTable &table)
{
    db.d->checkedRegistryKeys.erase(&table);
    db.d->insertedRegistryRows.erase(&table);
}

const com::Variant *clsDatabaseLibrary::SoleRegistryKey(const clsDatabase &db, const clsConnection &connection,
                                                        const clsTable &table)
{
    if (!KeysMayWait(db, connection)) return nullptr;
    const auto found = db.d->insertedRegistryRows.find(&table);
    if (found == db.d->insertedRegistryRows.end()) return nullptr;
    return clsConnectionLibrary::RegistryUnchangedSince(connection, found->second.since, clsDatabase::GetSysTableName_Tables())
               ? &found->second.key
               : nullptr;
}

void clsDatabaseLibrary::NoteRegistryWrite(clsDatabase &db, const clsConnection &connection, const clsTable &table,
                                           const com::Variant &key, bool sole)
{
    if (!KeysMayWait(db, connection)) return;
    if (sole) db.d->insertedRegistryRows[&table] = {key, connection.WriteGeneration()};
    else db.d->insertedRegistryRows.erase(&table);
}

void clsDatabase::DB_CheckUpdateSysTables(clsConnection &p_objConn, bool p_blnCompleteCheck,
                                          bool p_blnDeleteInvalidRecords, bool p_blnIgnoreMultiUserLogged)
{
    for (const auto &table : clsTablesLibrary::GetCollection(*Tables())) {
        if (!table->SystemTable() || table->VirtualTable() || table->CrossReferenceTable()) continue;
        QString checked;
        table->DB_CheckUpdate(p_objConn, true, p_blnCompleteCheck, false, false, p_blnDeleteInvalidRecords,
                              p_blnIgnoreMultiUserLogged, &checked);
    }
}

void clsDatabase::DB_CheckUpdate(clsConnection &p_objConn, bool p_blnSetDefaultData, bool p_blnCompleteCheck,
                                 bool p_blnDeleteInvalidRecords, bool p_blnIgnoreMultiUserLogged,
                                 const std::shared_ptr<itfProgress> &p_objProgress)
{
    DB_CheckUpdateEx(p_objConn, p_blnSetDefaultData, p_blnCompleteCheck, false, {}, {}, p_blnDeleteInvalidRecords,
                     p_blnIgnoreMultiUserLogged, p_objProgress);
}

void clsDatabase::DB_CheckUpdateEx(clsConnection &p_objConn, bool p_blnSetDefaultData, bool p_blnCompleteCheck,
                                   bool p_blnOnlySystem, const QString &p_strOnlyTables,
                                   const QString &p_strExcludeTables, bool p_blnDeleteInvalidRecords,
                                   bool p_blnIgnoreMultiUserLogged, const std::shared_ptr<itfProgress> &p_objProgress)
{
    bool system = false;
    bool application = false;
    bool onlySystem = p_blnOnlySystem;
    if (!p_blnCompleteCheck) {
        QString message;
        if (!DB_CheckStructChangedEx(p_objConn, system, application, message)) return;
        if (system && !application) onlySystem = true;
        if (!message.isEmpty()) notifyEvent(krxeCheckUpdateDatabase, message);
    }

    StateRestore states(p_objConn, d->state);
    kestrel::DefaultProgressLoan progressLoan;
    kestrel::SavedErrorScope scope;
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(p_objConn.ProviderType());
    bool batch = false;
    const auto keysLeftOpen = [&] {
        const auto rs = p_objConn.ExecuteQueryDirectSys(QString::fromLatin1(dialect.schemaBatchKeyCheck));
        return rs->Fields()->Item(0)->Value().toLong() > 0;
    };
    const auto endBatch = [&](bool keep) {
        batch = false;
        d->keysOffBatch = nullptr;
        clsDatabaseLibrary::CloseBatchRows(*this);
        if (p_objConn.TransStarted()) {
            if (keep) p_objConn.CommitTrans();
            else p_objConn.RollbackTrans();
        }
        p_objConn.ExecuteQueryDirectSys(QString::fromLatin1(dialect.schemaBatchAfter));
    };
    // The table is named where it is known.
    const auto unlinkedRows = [&](const QString &table) {
        const QString text = QStringLiteral("Righe senza le righe a cui si riferiscono");
        if (table.isEmpty()) modGlobal::RaiseLibraryError(this, krxrTableCreationFailed, text);
        modGlobal::RaiseLibraryError(QLatin1Char('[') + table + QLatin1Char(']'), krxrTableCreationFailed, text);
    };
    scope.run([&] {
        notifyEvent(krxeCheckUpdateDatabase, p_objConn.ConnectionString());
        bool shapeSwitchedOff = false;
        if (p_objConn.EnableShape()) {
            p_objConn.Disconnnect(true);
            p_objConn.setEnableShape(false);
            p_objConn.Reconnect({});
            shapeSwitchedOff = true;
        }
        d->state = krxsCheckUpdating;
        clsConnectionLibrary::SetState(p_objConn, krcsCheckUpdating);
        progressLoan.lend(p_objConn, p_objProgress);
        // A new archive's tables are made in one transaction where creating
        // a table commits nothing by itself: its hundreds of statements are
        // not each written out alone. Only a new one: a change of stored rows
        // (a table rebuilt) is checked as each statement commits.
        if (dialect.schemaBatchBefore && !p_objConn.TransStarted() && !p_objConn.ExistTable(GetSysTableName_Tables())) {
            p_objConn.ExecuteQueryDirectSys(QString::fromLatin1(dialect.schemaBatchBefore));
            batch = true;
            d->registriesNew = !p_objConn.ExistTable(GetSysTableName_References())
                && !p_objConn.ExistTable(GetSysTableName_Inheritances());
            p_objConn.BeginTrans();
            d->keysOffBatch = &p_objConn;
        }
        d->keysWaitOn = &p_objConn;
        d->checkedRegistryKeys.clear();
        d->insertedRegistryRows.clear();
        if (p_blnCompleteCheck || system)
            DB_CheckUpdateSysTables(p_objConn, p_blnCompleteCheck, p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged);

        // A list given, even of blanks alone, chooses: the database copy
        // copies only the tables such a list names, and checks the same ones.
        const bool onlyGiven = !p_strOnlyTables.isEmpty();
        const kestrel::NameList only(p_strOnlyTables);
        const kestrel::NameList exclude(p_strExcludeTables);
        const auto &tables = clsTablesLibrary::GetCollection(*d->tables);
        const int32_t total = int32_t(tables.size());
        if (p_objProgress) p_objProgress->OnStart(krxeCheckUpdateTable, total);
        bool checkedOne = false;
        // The collection may grow while tables are checked: walk by position.
        for (size_t i = 0; i < tables.size(); ++i) {
            if (p_objProgress && !p_objProgress->OnProgress(krxeCheckUpdateTable, total, int32_t(i + 1), nullptr, nullptr))
                modGlobal::RaiseLibraryError(this, krxrInternalCancelException);
            const auto table = tables[i];
            if (table->SystemTable() || table->VirtualTable()) continue;
            bool include;
            if (!onlyGiven && onlySystem) {
                include = false;
            } else if (!onlyGiven && exclude.isEmpty()) {
                include = true;
            } else {
                const auto listed = [&](const kestrel::NameList &list) {
                    return list.names(table->Name()) || list.names(table->ObjectName());
                };
                include = !listed(exclude) && (!onlyGiven || listed(only));
            }
            QString checked;
            if (table->DB_CheckUpdateEx(p_objConn, p_blnSetDefaultData && (p_blnCompleteCheck || include),
                                        p_blnCompleteCheck || (system && !onlySystem),
                                        !include && (!system || onlySystem), false, false, p_blnDeleteInvalidRecords,
                                        p_blnIgnoreMultiUserLogged, &checked))
                checkedOne = true;
            if (const QString unlinked = makeWaitingKeys(d->waitingKeys, table.get()); !unlinked.isEmpty())
                unlinkedRows(unlinked);
        }
        if (p_objProgress) p_objProgress->OnEnd(krxeCheckUpdateTable, total);
        // What a key still waits for was not made by this check: the key
        // fails as it would have at once.
        d->keysWaitOn = nullptr;
        if (const QString unlinked = makeWaitingKeys(d->waitingKeys, nullptr); !unlinked.isEmpty())
            unlinkedRows(unlinked);

        if (p_blnCompleteCheck || system) clsDatabaseLibrary::DB_SetStructVersion(*this, p_objConn);
        if (p_blnCompleteCheck || application || checkedOne) clsDatabaseLibrary::DB_SetTablesStructID(*this, p_objConn);
        if (batch) {
            if (keysLeftOpen()) unlinkedRows({});
            endBatch(true);
        }

        d->state = krxsReady;
        clsConnectionLibrary::SetState(p_objConn, krcsReady);
        notifyEvent(krxeDatabaseReady, {});
        if (shapeSwitchedOff) {
            p_objConn.Disconnnect(true);
            p_objConn.setEnableShape(true);
            p_objConn.Reconnect({});
        }
        progressLoan.giveBack();
    });
    d->keysWaitOn = nullptr;
    d->batchKept = {};
    d->waitingKeys.clear();
    d->checkedRegistryKeys.clear();
    d->insertedRegistryRows.clear();
    if (!scope.failed()) return;
    // The failure goes on once the connection and the states are as they were.
    // What was made before the failure stays, as when each table commits by
    // itself, unless it left rows without the rows they refer to.
    if (batch) {
        bool keep = false;
        scope.run([&] { keep = !keysLeftOpen(); });
        if (!scope.run([&] { endBatch(keep); })) scope.run([&] { endBatch(false); });
    }
    scope.run([&] { progressLoan.giveBack(); });
    states.restore();
    scope.raiseIfFailed();
}

void clsDatabase::DB_ValidateStructCompatibility(clsConnection &p_objConn,
                                                 const std::shared_ptr<itfProgress> &p_objProgress)
{
    if (DB_GetStructVersion(p_objConn) > d->version)
        modGlobal::RaiseLibraryError(d->appName, krxrWrongKestrelStruct,
                                     QStringLiteral("La versione del database è più recente di quella gestita, ignorare ?"),
                                     0, true);
    const auto &tables = clsTablesLibrary::GetCollection(*d->tables);
    const int32_t total = int32_t(tables.size());
    if (p_objProgress) p_objProgress->OnStart(krxeCheckUpdateTable, total);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (p_objProgress && !p_objProgress->OnProgress(krxeCheckUpdateTable, total, int32_t(i + 1), nullptr, nullptr))
            modGlobal::RaiseLibraryError(this, krxrInternalCancelException);
        const auto references = tables[i]->References();
        for (int r = 1; r <= references->Count(); ++r) {
            const auto reference = references->Item(r);
            if (!reference->MultipleElements()) continue;
            const auto crossReference = reference->CrossReferenceTable();
            // Archives made before long names were compressed keep their
            // cross-reference tables under the plain name.
            if (!p_objConn.ExistTable(crossReference->Name()))
                crossReference->SetName(modGlobal::GetCrossRefTableName(tables[i]->Name(), reference->Name(), false));
        }
    }
    if (p_objProgress) p_objProgress->OnEnd(krxeCheckUpdateTable, total);
}

void clsDatabase::DB_Delete(clsConnection &p_objConn)
{
    StateRestore states(p_objConn, d->state);
    kestrel::SavedErrorScope scope;
    scope.run([&] {
        d->state = krxsDeleting;
        clsConnectionLibrary::SetState(p_objConn, krcsDeleting);
        notifyEvent(krxeDeleteDatabase, p_objConn.ConnectionString());
        const auto &tables = clsTablesLibrary::GetCollection(*d->tables);
        for (size_t i = tables.size(); i-- > 0;) {
            if (tables[i]->DB_Exist(p_objConn)) tables[i]->DB_Delete(p_objConn);
        }
        d->state = krxsReady;
        clsConnectionLibrary::SetState(p_objConn, krcsReady);
        notifyEvent(krxeDatabaseReady, {});
    });
    if (!scope.failed()) return;
    states.restore();
    scope.raiseIfFailed();
}
