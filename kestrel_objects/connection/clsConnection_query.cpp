// Direct statements and recordset queries of a connection, and the state of
// the query that runs.

#include "connection/clsConnection.h"

#include "connection/clsConnectionEvents.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "connection/itfCustomConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <utility>

// ------------------------------------------------------------------ direct statements

ado::RecordsetPtr clsConnection::ExecuteQueryDirect(const QString &p_strQueryText)
{
    return clsConnectionLibrary::ExecuteQueryDirectInternal(*this, p_strQueryText, false);
}

ado::RecordsetPtr clsConnection::ExecuteQueryDirectSys(const QString &p_strQueryText)
{
    return clsConnectionLibrary::ExecuteQueryDirectInternal(*this, p_strQueryText, true);
}

ado::RecordsetPtr clsConnection::ExecuteQueryDirectEx(const QString &p_strQueryText, const clsTable &p_objForTable)
{
    return clsConnectionLibrary::ExecuteQueryDirectInternal(
        *this, p_strQueryText, clsConnectionLibrary::UseSystemConnection(*this, p_objForTable));
}

com::DispatchPtr clsConnection::ExecuteQueryDirectObj(const QString &p_strQueryText)
{
    return ExecuteQueryDirect(p_strQueryText);
}

com::DispatchPtr clsConnection::ExecuteQueryDirectSysObj(const QString &p_strQueryText)
{
    return ExecuteQueryDirectSys(p_strQueryText);
}

com::DispatchPtr clsConnection::ExecuteQueryDirectExObj(const QString &p_strQueryText, const clsTable &p_objForTable)
{
    return ExecuteQueryDirectEx(p_strQueryText, p_objForTable);
}

namespace {

/// The statement as the DBMS of the connection takes it.
QString directStatement(const clsConnection &cn, const QString &query)
{
    if (!kestrel::sqlDialect(cn.ProviderType()).deleteStar && query.left(13).toUpper() == QLatin1String("DELETE * FROM"))
        return QStringLiteral("DELETE FROM") + query.mid(13);
    return query;
}

/// A failed direct statement names itself, once.
[[noreturn]] void raiseDirectFailure(const com::ComError &e, const QString &statement)
{
    const QString tail = QLatin1Char('[') + statement + QLatin1Char(']');
    if (e.number() == modGlobal::kCancelledErrorNumber || e.number() == modGlobal::kMessageErrorNumber
        || e.description().endsWith(tail))
        throw e;
    throw modGlobal::ErrorWithDescription(e, e.description() + QStringLiteral(", DIRECT QUERY ERROR ") + tail);
}

} // namespace

ado::RecordsetPtr clsConnectionLibrary::ExecuteQueryDirectInternal(clsConnection &cn, const QString &query,
                                                                  bool useSystemConnection)
{
    auto &d = cn.d;
    const QString statement = directStatement(cn, query);
    try {
        return GetRecordsetInternal(cn, statement, nullptr, QString(), nullptr, d->queryModeAsync ? vybTrue : vybFalse,
                                    useSystemConnection, false);
    } catch (const com::ComError &e) {
        raiseDirectFailure(e, statement);
    }
}

int32_t clsConnectionLibrary::ExecuteCountedInternal(clsConnection &cn, const QString &query, bool useSystemConnection)
{
    const QString statement = directStatement(cn, query);
    try {
        clsConnectionInternal::beginOperation(cn, QStringLiteral("ExecuteCountedInternal"));
        if (modLibTools::IsTraceEnabled())
            modLibTools::TraceClass(&cn, QStringLiteral("QUERY START: [") + statement + QLatin1Char(']'));
        int affected = 0;
        GetADOConnectionInternal(cn, useSystemConnection)
            ->Execute(statement, &affected, ado::adCmdText | ado::adExecuteNoRecords);
        return affected;
    } catch (const com::ComError &e) {
        raiseDirectFailure(e, statement);
    }
}

// ------------------------------------------------------------------ recordset queries

std::optional<com::Variant> clsConnectionLibrary::FirstValueBound(clsConnection &cn, const QString &sql,
                                                                  const std::vector<com::Variant> &values,
                                                                  const std::shared_ptr<clsDatabase> &database,
                                                                  const QString &primaryTableName,
                                                                  bool useSystemConnection)
{
    clsConnectionInternal::beginOperation(cn, QStringLiteral("FirstValueBound: ") + primaryTableName);
    LoginAtFirstQuery(cn, database, primaryTableName);
    const auto cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(GetADOConnectionInternal(cn, useSystemConnection)));
    cmd->setCommandText(sql);
    for (const com::Variant &value : values)
        cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, value));
    return cmd->FirstValue();
}

ado::RecordsetPtr clsConnection::GetRecordset(const QString &p_strQuery, const std::shared_ptr<clsDatabase> &p_objDatabase,
                                              const QString &p_strPrimaryTableName,
                                              const ado::RecordsetPtr &p_objUseRS,
                                              Kestrel_OptionBoolean p_blnEnableAsyncMode)
{
    return clsConnectionLibrary::GetRecordsetInternal(*this, p_strQuery, p_objDatabase, p_strPrimaryTableName,
                                                      p_objUseRS, p_blnEnableAsyncMode, false, false);
}

ado::RecordsetPtr clsConnection::GetRecordsetSys(const QString &p_strQuery,
                                                 const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                 const QString &p_strPrimaryTableName,
                                                 const ado::RecordsetPtr &p_objUseRS,
                                                 Kestrel_OptionBoolean p_blnEnableAsyncMode)
{
    return clsConnectionLibrary::GetRecordsetInternal(*this, p_strQuery, p_objDatabase, p_strPrimaryTableName,
                                                      p_objUseRS, p_blnEnableAsyncMode, true, false);
}

void clsConnectionInternal::beginOperation(clsConnection &cn, const QString &operation)
{
    if (cn.d->state == krcsClosed)
        modGlobal::RaiseLibraryError(&cn, krxrInternalCancelException, QStringLiteral("La connessione risulta chiusa"));
    if (!cn.Querying()) return;
    // Only an event handler of a waiting operation gets here: the operation
    // below is asked to stop.
    cn.setProgressStop(true);
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&cn, operation + QStringLiteral(" - ") + kestrel::connection::busyText());
    if (modOSWinUtil::IsDebugMode())
        modGlobal::RaiseLibraryError(&cn, krxrInternalCancelException, kestrel::connection::busyText());
}

ado::RecordsetPtr clsConnectionLibrary::GetRecordsetInternal(clsConnection &cn, const QString &query,
                                                            const std::shared_ptr<clsDatabase> &database,
                                                            const QString &primaryTableName,
                                                            const ado::RecordsetPtr &useRS,
                                                            Kestrel_OptionBoolean asyncMode, bool useSystemConnection,
                                                            bool forceServerCursor)
{
    auto &d = cn.d;
    clsConnectionInternal::beginOperation(cn, QStringLiteral("GetRecordsetInternal: ") + primaryTableName);
    LoginAtFirstQuery(cn, database, primaryTableName);

    d->queryingTableName = primaryTableName;
    d->queryingCommand = query;
    d->queryingRecordset = useRS;

    bool startRaised = false;
    try {
        if (d->customConnection) {
            d->queryingForSelect = true;
            d->events->Raise_OnQueryStart();
            startRaised = true;
            const float t0 = modOSWinUtil::GetTimer();
            bool cancel = false;
            d->events->Raise_OnQuerying(cancel);
            ado::RecordsetPtr rs = d->customConnection->OnGetRecordsetEx(query, primaryTableName,
                                                                           MultipleOperationCacheConnection(cn));
            d->events->Raise_OnQueryComplete(primaryTableName, query, modOSWinUtil::GetTimer() - t0);
            startRaised = false;
            d->events->Raise_OnQueryEnd(true);
            d->queryingForSelect = false;
            return rs;
        }

        d->queryingForSelect = true;
        d->progressStop = false;
        const bool trace = modLibTools::IsTraceEnabled();
        float t0 = 0;
        if (trace) {
            t0 = modOSWinUtil::GetTimer();
            modLibTools::TraceClass(&cn, QStringLiteral("QUERY START: [") + query + QLatin1Char(']'));
        }
        ado::RecordsetPtr rs = modGlobal::NewRecordset(cn, query, primaryTableName, useRS, d->defaultProgress,
                                                       asyncMode, useSystemConnection, d->progressStop,
                                                       forceServerCursor);
        if (trace && (rs->State() & ado::adStateOpen)) {
            modLibTools::TraceClass(&cn, QStringLiteral("QUERY END: [") + primaryTableName + QStringLiteral("] - ")
                                              + com::Variant(modOSWinUtil::GetTimer() - t0).toString()
                                              + QStringLiteral(" sec. - ") + QString::number(rs->RecordCount())
                                              + QStringLiteral(" rec."));
        }
        d->queryingForSelect = false;
        return rs;
    } catch (const com::ComError &) {
        d->queryingForSelect = false;
        if (startRaised) d->events->Raise_OnQueryEnd(true);
        throw;
    }
}

// ------------------------------------------------------------------ query state

std::shared_ptr<clsConnectionEvents> clsConnection::Events() const { return d->events; }

bool clsConnection::Querying() const { return d->queryingForSelect || d->queryingForUpdate || d->queryingForDelete; }
bool clsConnection::QueryingForSelect() const { return d->queryingForSelect; }
bool clsConnection::QueryingForUpdate() const { return d->queryingForUpdate; }
bool clsConnection::QueryingForDelete() const { return d->queryingForDelete; }
QString clsConnection::QueryingTableName() const { return d->queryingTableName; }
QString clsConnection::QueryingCommand() const { return d->queryingCommand; }
ado::RecordsetPtr clsConnection::QueryingRecordset() const { return d->queryingRecordset; }
void clsConnection::QueryingBreak() { setProgressStop(true); }
bool clsConnection::QueryingGlobalCount() const { return modGlobal::RecordsetOpeningsInProgress() != 0; }
float clsConnection::QueryNotificationTime() const { return d->queryNotificationTime; }
void clsConnection::setQueryNotificationTime(float value) { d->queryNotificationTime = value; }
bool clsConnection::QueryModeAsync() const { return d->queryModeAsync; }
void clsConnection::setQueryModeAsync(bool value) { d->queryModeAsync = value; }
bool clsConnection::ProgressStop() const { return d->progressStop; }

void clsConnection::setProgressStop(bool value)
{
    d->progressStop = value;
    if (d->customConnection && value) d->customConnection->OnStopProgress();
}

std::shared_ptr<itfProgress> clsConnection::DefaultProgress() const { return d->defaultProgress; }

void clsConnection::setDefaultProgress(const std::shared_ptr<itfProgress> &value)
{
    d->progressStop = false;
    d->defaultProgress = value;
    if (d->customConnection) d->customConnection->OnSetProgress(d->defaultProgress);
}

void kestrel::DefaultProgressLoan::lend(clsConnection &cn, const std::shared_ptr<itfProgress> &progress)
{
    // Nothing to lend: the provider is told of no progress object at all.
    if (m_cn || cn.DefaultProgress() || !progress) return;
    try {
        cn.setDefaultProgress(progress);
    } catch (const com::ComError &) {
        // The custom provider refused to be told of it: the operation fails
        // with that failure and nothing stays lent, not even when the
        // provider refuses hearing that the default is gone as well.
        try {
            cn.setDefaultProgress(nullptr);
        } catch (const com::ComError &) {
        }
        throw;
    }
    m_cn = &cn;
    m_keep = cn.weak_from_this().lock();
}

kestrel::DefaultProgressLoan::~DefaultProgressLoan()
{
    try {
        giveBack();
    } catch (const com::ComError &) {
        // The provider's own code failed on being told; the default is
        // none already, and the operation's outcome stands.
    }
}

void kestrel::DefaultProgressLoan::giveBack()
{
    clsConnection *const cn = std::exchange(m_cn, nullptr);
    const auto keep = std::move(m_keep);
    if (cn) cn->setDefaultProgress(nullptr);
}

int32_t clsConnection::CommandTimeout() const { return d->commandTimeout; }

void clsConnection::setCommandTimeout(int32_t value)
{
    d->commandTimeout = value;
    if (d->adoMain) d->adoMain->setCommandTimeout(value);
    if (d->adoSys) d->adoSys->setCommandTimeout(value);
}

bool clsConnection::MissingStructTableInfo() const { return d->missingStructTableInfo; }

void clsConnection::setMissingStructTableInfo(bool value)
{
    d->missingStructTableInfo = value;
    if (value) d->accessType = kratSingleUser;
    kestrel::noteHearingChanged();
}

int32_t clsConnection::MaxRecordsForCachedRecordset() const { return d->maxRecordsForCachedRecordset; }
void clsConnection::setMaxRecordsForCachedRecordset(int32_t value) { d->maxRecordsForCachedRecordset = value; }
bool clsConnection::UseSimpleInfoDataSource() const { return d->useSimpleInfoDataSource; }
void clsConnection::setUseSimpleInfoDataSource(bool value) { d->useSimpleInfoDataSource = value; }
