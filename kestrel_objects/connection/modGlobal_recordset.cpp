#include "connection/modGlobal_recordset.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"
#include "connection/connectionState_p.h"
#include "connection/itfProgress.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_runtime.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "ado/Stream.h"
#include "com/ComError.h"

namespace modGlobal {

namespace {

// Shared by every connection of the thread: nested openings started by event
// handlers while one waits see a count above 1.
thread_local int16_t t_openingsInProgress = 0;

constexpr int kBusyStates = ado::adStateExecuting | ado::adStateFetching;

bool isCancellation(int32_t number) { return number == kCancelledErrorNumber || number == kMessageErrorNumber; }

void cancelQuietly(const ado::RecordsetPtr &rs)
{
    try {
        rs->Cancel();
    } catch (const com::ComError &) {
        // The failure being reported matters more than a failed cancel.
    }
}

} // namespace

int16_t RecordsetOpeningsInProgress() { return t_openingsInProgress; }

ado::RecordsetPtr NewADORecordset() { return ado::Recordset::create(); }

bool CloseRecordset(const ado::RecordsetPtr &rs)
{
    if (!rs) return false;
    // Both steps run; their failures only make the answer False.
    kestrel::SavedErrorScope scope;
    const bool detached = scope.run([&] { rs->setActiveConnection(com::Variant::nothing()); });
    const bool closed = scope.run([&] { rs->Close(); });
    return detached && closed;
}

bool HasVisibleRows(const ado::Recordset &rs) { return rs.HeldRecordCount() > 0 || rs.RecordCount() > 0; }

QString FieldText(const ado::RecordsetPtr &rs, const char *name)
{
    const com::Variant value = rs->Fields()->Item(QString::fromLatin1(name))->Value();
    return value.isNullish() ? QString() : value.toString();
}

void SetRecordsetCursorOptions(const ado::RecordsetPtr &rs, const clsConnection &connection,
                               const QString &primaryTableName, bool forceServerCursor)
{
    if (forceServerCursor) rs->setCursorLocation(ado::adUseServer);
    else if (rs->CursorLocation() != connection.CursorLocation()) rs->setCursorLocation(connection.CursorLocation());
    if (rs->CursorLocation() != ado::adUseClient) return;
    if (!primaryTableName.isEmpty()) rs->setUniqueTable(primaryTableName);
    if (const QString schema = connection.UserSchema(); !schema.isEmpty()) rs->setUniqueSchema(schema);
    // The update criteria stay the data layer's (the key and the changed
    // columns as they were read), or the caller's: with the key alone, a
    // write would cover whatever another workstation stored meanwhile.
}

ado::RecordsetPtr NewRecordset(clsConnection &connection, const QString &query, const QString &primaryTableName,
                               const ado::RecordsetPtr &useRS, const std::shared_ptr<itfProgress> &progress,
                               Kestrel_OptionBoolean asyncMode, bool useSystemConnection, bool &stopFlag,
                               bool forceServerCursor)
{
    ++t_openingsInProgress;
    bool counted = true;
    bool starter = false;
    bool async = false;
    ado::RecordsetPtr target;
    try {
        if (useRS && (useRS->State() & kBusyStates)) {
            if (t_openingsInProgress == 1) {
                useRS->Cancel();
            } else {
                // Another opening waits on this recordset further up the stack.
                if (modLibTools::IsTraceEnabled())
                    modLibTools::TraceClass(useRS, QStringLiteral("NewRecordset: ") + primaryTableName + QStringLiteral(" - ")
                                                       + kestrel::connection::busyText());
                RaiseLibraryError(&connection, krxrInternalCancelException, kestrel::connection::busyText());
            }
        }

        target = useRS;
        if (target && target->State() != ado::adStateClosed) {
            if (!(target->State() & ado::adStateOpen)) target->Cancel();
            else if (!target->BOF() && !target->EOF_()) target->CancelUpdate();
            if (!CloseRecordset(target) || target->State() != ado::adStateClosed) target.reset();
        }
        if (!target) target = NewADORecordset();

        SetRecordsetCursorOptions(target, connection, primaryTableName, forceServerCursor);

        if (!useSystemConnection) {
            async = asyncMode == vybDefault ? connection.QueryModeAsync() : asyncMode != vybFalse;
            if (async && query.left(6).toUpper() != QLatin1String("SELECT")) async = false;
        }

        const float t0 = modOSWinUtil::GetTimer();
        const ado::ConnectionPtr adoConnection =
            useSystemConnection ? connection.ADOConnectionSys() : connection.ADOConnection();
        const int lockType = useSystemConnection ? int(ado::adLockOptimistic) : connection.LockType();

        if (!async) {
            target->Open(query, com::Variant(adoConnection), connection.CursorType(), lockType, ado::adOptionUnspecified);
            // A statement that returns no rows leaves no rowset to look at.
            if ((target->State() & ado::adStateOpen) && target->Fields()->Count() == 0) target->Close();
        } else {
            if (t_openingsInProgress == 1) {
                connection.Events()->Raise_OnQueryStart();
                starter = true;
            }
            target->Open(query, com::Variant(adoConnection), connection.CursorType(), lockType, ado::adAsyncExecute);
            float last = modOSWinUtil::GetTimer();
            stopFlag = false;
            while (target->State() & kBusyStates) {
                if (modOSWinUtil::GetTimer() - last > connection.QueryNotificationTime()) {
                    bool cancel = progress ? progress->OnStopped() : stopFlag;
                    if (starter || t_openingsInProgress > 1) connection.Events()->Raise_OnQuerying(cancel);
                    if (cancel) {
                        target->Cancel();
                        RaiseLibraryError(&connection, krxrInternalCancelException);
                    }
                    last = modOSWinUtil::GetTimer();
                }
                // The rows arrive all at once with the open state, so the
                // host is served for as long as the opening runs.
                if (!(target->State() & ado::adStateOpen)) ProcessPendingMessages();
            }
            if (target->State() & (ado::adStateOpen | kBusyStates)) target->Cancel();
            if (!(target->State() & ado::adStateOpen))
                RaiseLibraryError(&connection, krxrInternalCancelException,
                                  QStringLiteral("L'operazione non risulta completata"));
            if (starter) connection.Events()->Raise_OnQueryEnd(true);
        }

        if (target->CursorLocation() == ado::adUseServer) {
            // A server cursor is not kept: the rows become a client copy that
            // still writes through the same connection.
            auto stream = ado::Stream::create();
            target->Save(com::Variant(stream), ado::adPersistXML);
            target->Close();
            auto copy = NewADORecordset();
            SetRecordsetCursorOptions(copy, connection, primaryTableName, false);
            copy->setCursorType(connection.CursorType());
            copy->setLockType(lockType);
            copy->Open(com::Variant(stream), com::Variant::missing(), connection.CursorType(), lockType,
                       ado::adOptionUnspecified);
            copy->setActiveConnection(com::Variant(adoConnection));
            target = copy;
        }

        --t_openingsInProgress;
        counted = false;
        connection.Events()->Raise_OnQueryComplete(primaryTableName, query, modOSWinUtil::GetTimer() - t0);
        return target;
    } catch (const com::ComError &e) {
        if (counted) --t_openingsInProgress;
        QString description = e.description();
        if (!isCancellation(e.number())) description += QStringLiteral(", QUERY ERROR [") + query + QLatin1Char(']');
        // An opening made asynchronous by its caller (a data source of its
        // own mode) ends its notifications as one in the connection's mode.
        if (connection.QueryModeAsync() || async) {
            if (target && (target->State() & (ado::adStateOpen | kBusyStates))) cancelQuietly(target);
            if (starter) connection.Events()->Raise_OnQueryEnd(false);
        }
        throw ErrorWithDescription(e, description);
    }
}

void UpdateRecordset(const ado::RecordsetPtr &rs, const clsConnection &connection, bool newRow)
{
    try {
        rs->Update();
        return;
    } catch (const com::ComError &e) {
        // An unspecified failure, a row changed meanwhile or a refused
        // field value may pass a second time; anything else is final.
        using namespace ado::AdoErrors;
        const int32_t n = e.number();
        if (n != kGeneric && n != kRowGone && n != kMultipleStep) throw;
    }
    const char *hint = kestrel::sqlDialect(connection.ProviderType()).rowUpdateRetryHint;
    if (newRow || !hint) {
        rs->Update();
        return;
    }
    try {
        rs->Update();
    } catch (const com::ComError &e) {
        throw ErrorWithDescription(e, e.description() + QString::fromUtf8(hint));
    }
}

} // namespace modGlobal
