// A database's construction and the services it gives the program and the
// rest of the library: notifications and questions, the application name and
// its files, the progressive numbers, the SQL build event, the defaults of
// the table collection and the shortcuts to the join-criteria builder, the
// source generator and the data sources of its tables.

#include "database/clsDatabase.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTablesInternal_p.h"
#include "database/databaseState_p.h"
#include "database/itfNotifyEvent.h"
#include "database/modGlobal_schemaSource.h"
#include "definitions/modGlobal_joins.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"
#include "util/SavedErrorScope.h"

#include "com/ComError.h"

DatabaseEventsListener::~DatabaseEventsListener() = default;

void DatabaseEventsListener::OnBuildSQLCommand(std::shared_ptr<clsTable> &, Kestrel_DatabaseType, int16_t, QString &,
                                               QString &, QString &, QString &, QString &, QString &, QString &,
                                               com::Variant &, std::shared_ptr<clsConnection> &, bool &)
{
}

clsDatabase::clsDatabase() : d(std::make_unique<Impl>())
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this);
}

clsDatabase::~clsDatabase()
{
    try {
        if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, {}, true);
    } catch (...) {
        // A destructor must not throw; a lost trace line is not worth a crash.
    }
}

std::shared_ptr<clsDatabase> clsDatabaseInternal::Create()
{
    std::shared_ptr<clsDatabase> db(new clsDatabase());
    db->d->tables = std::make_shared<clsTables>();
    clsTablesInternal::SetDatabase(*db->d->tables, db);
    return db;
}

std::shared_ptr<clsDatabase> clsDatabaseInternal::Create(const QString &appName, Kestrel_LocaleLanguage language)
{
    auto db = Create();
    DefineSchema(*db, nullptr, appName, krulUserDefault, nullptr, language);
    return db;
}

std::shared_ptr<clsTable> clsDatabaseInternal::AddTable(clsDatabase &db, const std::shared_ptr<itfDefTable> &definition)
{
    return clsTablesInternal::AddTableDefinition(*db.d->tables, definition, com::Variant::missing(),
                                                 com::Variant::missing(), true, true);
}

// ------------------------------------------------------------------ notification

std::shared_ptr<itfNotifyEvent> clsDatabase::EventNotificationObject() const { return d->notify; }
void clsDatabase::setEventNotificationObject(const std::shared_ptr<itfNotifyEvent> &value) { d->notify = value; }
Kestrel_DatabaseState clsDatabase::State() const { return d->state; }

std::shared_ptr<clsTables> clsDatabase::Tables() const
{
    if (!d->tables) {
        d->tables = std::make_shared<clsTables>();
        clsTablesInternal::SetDatabase(*d->tables, std::const_pointer_cast<clsDatabase>(shared_from_this()));
    }
    return d->tables;
}

void clsDatabase::notifyEvent(Kestrel_ActionEvents action, const QString &detail)
{
    if (d->notify) d->notify->OnEvent(action, shared_from_this(), detail);
}

bool clsDatabase::RaiseConfirmation(Kestrel_QueryMessageType p_MessageType, const QString &p_strQueryMessage,
                                    bool p_blnCancelDefault, bool p_blnWithoutException)
{
    bool cancel = p_blnCancelDefault;
    if (d->notify) {
        KestrelObject source = shared_from_this();
        d->notify->OnQueryMessage(source, p_MessageType, p_strQueryMessage, cancel);
    }
    if (cancel && !p_blnWithoutException) {
        // The user's last word: Yes goes on without an error (and the
        // request still counts as refused), No raises the cancel error.
        modGlobal::RaiseLibraryError(this, krxrInternalCancelException,
                                     QStringLiteral("Operazione annullata in seguito alla seguente richiesta:\r\r")
                                         + p_strQueryMessage,
                                     0, true);
    }
    return !cancel;
}

void clsDatabase::RaiseMessage(const QString &p_strMessage)
{
    if (d->notify) d->notify->OnInternalMessage(shared_from_this(), p_strMessage);
}

void clsDatabase::RaiseException(const QString &p_strDescription)
{
    modGlobal::RaiseLibraryError(this, krxrCustomError, p_strDescription);
    Q_UNREACHABLE();
}

// ------------------------------------------------------------------ application name and files

com::Variant clsDatabase::AppName() const { return com::Variant(d->appName); }
void clsDatabase::setAppName(const com::Variant &value) { d->appName = value.toString(); }

QString clsDatabase::GetDefaultINIFile() const
{
    // The file lives beside the configuration file, whichever separator its
    // path uses; a path without a folder gives the bare name.
    const QString config = modGlobal::GetConfigINIFilePath();
    qsizetype cut = config.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0) cut = config.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut < 0 ? QString() : config.left(cut + 1);
    const QString separator = cut < 0 ? QStringLiteral("\\") : QString();
    return folder + separator + d->appName + QStringLiteral(".INI");
}

namespace {

QString relativeBaseKey(const QString &appName, const QString &connectionString)
{
    return connectionString.isEmpty() ? appName : appName + QLatin1Char('|') + connectionString;
}

} // namespace

QString clsDatabase::RelativeBaseFilePath(const QString &p_strConnectionString) const
{
    return modGlobal::GetRelativeBaseFilePath(relativeBaseKey(d->appName, p_strConnectionString), true);
}

void clsDatabase::setRelativeBaseFilePath(const QString &p_strConnectionString, const QString &value)
{
    modGlobal::SetRelativeBaseFilePath(relativeBaseKey(d->appName, p_strConnectionString), value);
}

// ------------------------------------------------------------------ collection defaults and counters

bool clsDatabase::CompressLongNames() const { return d->compressLongNames; }
void clsDatabaseInternal::SetCompressLongNames(clsDatabase &db, bool value) { db.d->compressLongNames = value; }
QString clsDatabase::DefaultTextFillerChar() const { return Tables()->DefaultTextFillerChar(); }
void clsDatabase::setDefaultTextFillerChar(const QString &value) { Tables()->setDefaultTextFillerChar(value); }
com::Variant clsDatabase::DefaultTextFieldsValue() const { return Tables()->DefaultTextFieldsValue(); }
void clsDatabase::setDefaultTextFieldsValue(const com::Variant &value) { Tables()->setDefaultTextFieldsValue(value); }
com::Variant clsDatabase::DefaultNumericFieldsValue() const { return Tables()->DefaultNumericFieldsValue(); }

void clsDatabase::setDefaultNumericFieldsValue(const com::Variant &value)
{
    Tables()->setDefaultNumericFieldsValue(value);
}

namespace {

/// The next number of a 16-bit counter; past 32767 the overflow error.
int16_t nextNumber(int16_t &counter)
{
    if (counter == INT16_MAX) com::raiseError(com::vbErrOverflow);
    return ++counter;
}

} // namespace

int16_t clsDatabaseLibrary::NextReferenceProgressiveID(clsDatabase &db)
{
    return nextNumber(db.d->referenceCounter);
}

int16_t clsDatabaseLibrary::NextTableProgressiveID(clsDatabase &db) { return nextNumber(db.d->tableCounter); }

double clsDatabase::Version() const { return d->version; }
void clsDatabaseLibrary::SetVersion(clsDatabase &db, double value) { db.d->version = value; }
void clsDatabaseInternal::SetState(clsDatabase &db, Kestrel_DatabaseState state) { db.d->state = state; }
double clsDatabase::GetStructVersion() { return kestrel::database::kStructVersion; }

// ------------------------------------------------------------------ query building

std::shared_ptr<clsConnection> clsDatabaseLibrary::QueryConnection(const clsDatabase &db)
{
    return db.d->queryConnection;
}

void clsDatabaseLibrary::setQueryConnection(clsDatabase &db, const std::shared_ptr<clsConnection> &value)
{
    db.d->queryConnection = value;
}

void clsDatabase::addEventListener(const std::shared_ptr<DatabaseEventsListener> &listener)
{
    d->listeners.push_back(listener);
}

int16_t clsDatabase::GetBuildSQLPhases() { return modGlobal::GetBuildSQLPhases(); }

QString clsDatabase::GetBuildSQLPhaseDescription(int16_t p_nPhase, QString &p_strRetDetails)
{
    return modGlobal::GetBuildSQLPhaseDescription(p_nPhase, p_strRetDetails);
}

bool clsDatabaseLibrary::KeysOffBatch(const clsDatabase &db, const clsConnection &connection)
{
    return db.d->keysOffBatch == &connection;
}

bool clsDatabaseLibrary::NewRegistries(const clsDatabase &db, const clsConnection &connection)
{
    return db.d->keysOffBatch == &connection && db.d->registriesNew;
}

namespace {

/// The batch's recordset kept in `kept`, opened by `open` when first asked for.
std::shared_ptr<ado::Recordset> batchRows(std::shared_ptr<ado::Recordset> &kept, bool batch,
                                          const std::function<std::shared_ptr<ado::Recordset>()> &open)
{
    if (!batch) return nullptr;
    if (!kept) kept = open();
    return kept;
}

} // namespace

std::shared_ptr<ado::Recordset> clsDatabaseLibrary::BatchReferenceRows(
    clsDatabase &db, const clsConnection &connection, const std::function<std::shared_ptr<ado::Recordset>()> &open)
{
    return batchRows(db.d->batchKept.references, NewRegistries(db, connection), open);
}

std::shared_ptr<ado::Recordset> clsDatabaseLibrary::BatchInheritanceRows(
    clsDatabase &db, const clsConnection &connection, const std::function<std::shared_ptr<ado::Recordset>()> &open)
{
    return batchRows(db.d->batchKept.inheritances, NewRegistries(db, connection), open);
}

std::shared_ptr<ado::Recordset> clsDatabaseLibrary::BatchRegistryRows(const clsDatabase &db,
                                                                       const clsConnection &connection,
                                                                       const QString &name)
{
    // Every row of a registry made by this check was inserted by it: a name
    // that no row added through the batch's recordset has has no row. Names
    // alike without regard to case are read, as the DBMS may compare them.
    if (!KeysOffBatch(db, connection) || !db.d->batchKept.registry || !connection.AutoIncFieldSupported()
        || db.d->batchKept.registryNames.contains(name.toCaseFolded()))
        return nullptr;
    return db.d->batchKept.registry;
}

void clsDatabaseLibrary::ForgetBatchRegistryRows(clsDatabase &db)
{
    db.d->batchKept.registryRenamed = true;
    if (const auto rows = std::exchange(db.d->batchKept.registry, nullptr)) modGlobal::CloseRecordset(rows);
}

void clsDatabaseLibrary::NoteBatchRegistryRow(clsDatabase &db, const clsConnection &connection,
                                              const std::shared_ptr<ado::Recordset> &rows, const QString &name)
{
    if (!KeysOffBatch(db, connection) || db.d->batchKept.registryRenamed) {
        modGlobal::CloseRecordset(rows);
        return;
    }
    if (db.d->batchKept.registry != rows) {
        if (const auto old = std::exchange(db.d->batchKept.registry, rows)) modGlobal::CloseRecordset(old);
    }
    db.d->batchKept.registryNames.insert(name.toCaseFolded());
}

void clsDatabaseLibrary::CloseBatchRows(clsDatabase &db)
{
    for (auto *kept : {&db.d->batchKept.references, &db.d->batchKept.inheritances, &db.d->batchKept.registry})
        if (const auto rows = std::exchange(*kept, nullptr)) modGlobal::CloseRecordset(rows);
    db.d->batchKept = {};
}

bool clsDatabaseLibrary::HasBuildSQLListeners(const clsDatabase &db)
{
    for (const auto &weak : db.d->listeners)
        if (!weak.expired()) return true;
    return false;
}

void clsDatabaseLibrary::RaiseOnBuildSQLCommand(clsDatabase &db, std::shared_ptr<clsTable> &p_objTable,
                                                Kestrel_DatabaseType p_DBType, int16_t p_nBuildPhase,
                                                QString &p_strSelFields, QString &p_strSelWhere, QString &p_strSelFrom,
                                                QString &p_strSelOrderBy, QString &p_strSelGroupBy,
                                                QString &p_strSelHaving, QString &p_strSQLSuffix,
                                                com::Variant &p_vntDefault,
                                                const std::shared_ptr<clsConnection> &p_objConnection,
                                                bool &p_blnDefaultChanged)
{
    com::Variant value = p_vntDefault;
    // Every handler runs; the first failure of a library operation one of
    // them called (raised, or saved) reaches the composer marked with the event.
    kestrel::SavedErrorScope scope;
    for (const auto &weak : db.d->listeners) {
        const auto listener = weak.lock();
        if (!listener) continue;
        std::shared_ptr<clsConnection> connection = p_objConnection;
        scope.run([&] {
            listener->OnBuildSQLCommand(p_objTable, p_DBType, p_nBuildPhase, p_strSelFields, p_strSelWhere,
                                        p_strSelFrom, p_strSelOrderBy, p_strSelGroupBy, p_strSelHaving, p_strSQLSuffix,
                                        value, connection, p_blnDefaultChanged);
        });
    }
    if (const com::ComError *e = scope.error())
        throw modGlobal::ErrorWithDescription(*e, QStringLiteral("{OnBuildSQLCommand} ") + e->description());
    p_vntDefault = value;
}

QString clsDatabase::GetFieldJoinCriteria(const clsDefColumn &p_colCont, const clsDefColumn *p_colRef,
                                          const com::Variant &p_strRefValue, const QString &p_strContPrefix,
                                          const QString &p_strRefPrefix, QString *p_strJoinFrom,
                                          QString *p_strJoinWhere, Kestrel_DatabaseType p_DBType,
                                          const QString &p_strUserSchema, bool p_blnCompleteName,
                                          bool p_blnEnableMatchInitial,
                                          const com::Variant &p_arrOriginalSelCriteriaForFunctions) const
{
    QString joinFrom = p_strJoinFrom ? *p_strJoinFrom : QString();
    QString joinWhere = p_strJoinWhere ? *p_strJoinWhere : QString();
    const QString result = modGlobal::GetFieldJoinCriteria(p_colCont, p_colRef, p_strRefValue, p_strContPrefix,
                                                           p_strRefPrefix, joinFrom, joinWhere, p_DBType,
                                                           p_strUserSchema, p_blnCompleteName, p_blnEnableMatchInitial,
                                                           p_arrOriginalSelCriteriaForFunctions);
    if (p_strJoinFrom) *p_strJoinFrom = joinFrom;
    if (p_strJoinWhere) *p_strJoinWhere = joinWhere;
    return result;
}

std::shared_ptr<clsDataSource>
clsDatabase::GetDataSource(const com::Variant &p_vntItem, const std::shared_ptr<clsConnection> &p_objConn,
                           const QString &p_strSelFields, const QString &p_strSQLWhere, const QString &p_strSQLOrderBy,
                           const QString &p_strSQLGroupBy, const QString &p_strSQLHaving, int32_t p_intMaxRows,
                           bool p_blnReadOnly, Kestrel_QueryOptions p_CompleteInfo,
                           Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                           bool p_blnExcludeMultipleReferenceCountFields,
                           const QString &p_strIncludeContainerTableFields, bool p_blnIncludeCurrencyConversionFields,
                           bool p_blnJoinChildTableSupport, const QString &p_strShapeTableList,
                           bool p_blnShapeHierarchy, Kestrel_OptionBoolean p_UseCache, bool p_blnDisableOnSelectEvent)
{
    return Tables()->Item(p_vntItem)->GetDataSource(
        p_objConn, p_CompleteInfo, p_blnShapeHierarchy, p_strSQLWhere, p_strSQLOrderBy, p_strSQLGroupBy, p_intMaxRows,
        p_strSelFields, p_UseCache, p_blnExcludeAllSysFields, p_strShapeTableList,
        p_blnExcludeMultipleReferenceCountFields, p_blnIncludeCurrencyConversionFields, p_strSQLHaving,
        p_strIncludeContainerTableFields, p_blnReadOnly, p_blnJoinChildTableSupport, p_blnDisableOnSelectEvent);
}

com::Variant clsDatabase::ObjectSerialize(const com::Variant &p_vntDestination, bool) const
{
    return modGlobal::GenerateSchemaSource(*this, p_vntDestination);
}
