#pragma once

// The first layer of the data source's public interface: what it is bound
// to, its events, messages, options and guards, its row and table locks
// and signatures, its clones and shared open data. It owns the state every
// layer above works on. The layers stack in one line, each on the one
// before, up to clsDataSource (clsDataSource.h, the header to include);
// nothing in them is virtual, so a call costs what it did on one class.

#include "connection/KestrelConnectionTypes.h"
#include "database/itfNotifyEvent.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsDataSourceEvents;
class clsTable;

namespace datasource {

class DataSourceCore : public std::enable_shared_from_this<clsDataSource> {
public:
    /// Column (or reference) names and the values they get.
    using FieldValues = std::vector<std::pair<QString, com::Variant>>;

    DataSourceCore(const DataSourceCore &) = delete;
    DataSourceCore &operator=(const DataSourceCore &) = delete;

    // ======== binding: the table, connection and database =======================================

    // ---- binding: table, connection, database ---------------------------------
    /// With an empty name the data source's own table, else the table of
    /// that object name in the same database (a missing one raises).
    std::shared_ptr<clsTable> Table(const QString &objectName = {}) const;
    QString ObjectName() const;
    /// The connection; raises krxrInvalidOperation when it no longer exists.
    std::shared_ptr<clsConnection> Connection() const;
    std::shared_ptr<clsDatabase> Database() const;
    com::Variant DatabaseAppName() const;
    std::shared_ptr<clsDataSource> ThisDS() { return shared_from_this(); }
    /// An identity of the object for its lifetime.
    com::Variant MemoryObjectID() const;

    // ======== locks and signatures ==============================================================

    // ---- row and table locks ------------------------------------------------------
    // A missing OID stands for the current row. Locks are registered with the
    // connection (other workstations see them in the locked-rows table).
    /// Locks (True) or releases (False) a row; a failure comes back with
    /// "Blocco dati fallito per l'OID [..], " (or its English form) in front.
    void LockRow(bool lock, const com::Variant &oid = com::Variant::missing());
    /// Locks the row unless this data source, its connection or (for the
    /// current row) its owner container already holds it.
    void LockRowIfNeeded(const com::Variant &oid = com::Variant::missing());
    /// True when no other workstation holds the row (waiting or asking as
    /// the connection does).
    bool LockRowValidate(const com::Variant &oid = com::Variant::missing(), bool withoutTryExceptionOnFail = false);
    bool LockedRowByThis(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByOther(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByConnection(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByContainer() const;
    bool LockedRow(const com::Variant &oid = com::Variant::missing(), bool includeCurrent = false) const;
    bool IsLockedOID(const com::Variant &oid = com::Variant::missing(), bool includeCurrent = false) const;
    /// Who holds the row, from where and since when (or that it is free);
    /// an owner container's text follows on a line of its own.
    QString LockRowInfo(const com::Variant &oid = com::Variant::missing());
    /// True: released, or already locked (here or elsewhere, waited for up
    /// to 5 s) with nothing done; False: a new table lock was taken. With
    /// `unlockOnUpdateOrCancel` the next update, cancel, move or close lets it go.
    bool LockTable(bool lock, bool unlockOnUpdateOrCancel = false, bool transactional = false,
                   int16_t maxUnlockWaitSeconds = -1);
    /// Whether the table is locked, by this connection or another
    /// workstation (waited for up to the seconds given), with the holder.
    bool LockedTable(int16_t maxUnlockWaitSeconds, QString &lockComputer, QString &lockUser, com::Date &lockDate,
                     bool &lockedByThisRow);

    // ---- row signatures ------------------------------------------------------
    /// The signature of the current row (0 on a database without them).
    double RowSignature(bool formattedForQuery = false);
    /// Stamps the row with this workstation's signature (a copied row keeps
    /// its own unless forced).
    void RefreshRowSignature(bool forceSign = false);
    /// Another workstation wrote the row since it was read.
    bool RowSignatureChanged();

    // ======== sharing and lifetime: clones, closing, shared open data ===========================

    // ---- lifetime: clones and closing ------------------------------------------
    /// The same definition, selection and switches, on a clone of the open
    /// rows (or its own query with `requery`).
    std::shared_ptr<clsDataSource> Clone(bool requery = false);
    /// An unopened data source on the current row only.
    std::shared_ptr<clsDataSource> CloneCurrent(const com::Variant &substFieldSelection = com::Variant::missing());
    /// Closes the data (the recordset too when no other holder uses it, or
    /// with `forceCloseRecordset`).
    void CloseData(bool forceCloseRecordset = false);

    // ---- sharing open data -----------------------------------------------------
    /// Out of the connection's cache (with the related tables' entries).
    void ReleaseCache(bool includeRelateTable = false);
    int32_t SharedData() const;
    bool UseRecordsetRef() const;
    int32_t ClonedData() const;
    bool UseClonedData() const;

    // ======== events, messages, options and guards ==============================================

    // ---- events -----------------------------------------------------------------
    std::shared_ptr<clsDataSourceEvents> Events() const;
    std::shared_ptr<clsDataSourceEvents> DataSourceEvents() const;

    // ---- messages, confirmations and cancellation ---------------------------
    /// The library's generic error (500) with the description; nothing while
    /// a row cancel runs unless `ignoreCancelingBypass`.
    void RaiseException(const QString &description, bool ignoreCancelingBypass = false);
    [[noreturn]] void RaiseCancel();
    com::Variant RaiseCancelExecution(bool activate);
    bool CancelExecution() const;
    /// True also asks the connection to stop what it runs.
    void setCancelExecution(bool value);
    /// Asks the program's notification object (or takes `cancelDefault`);
    /// a refusal raises krxrInternalCancelException unless `withoutException`.
    bool RaiseConfirmation(Kestrel_QueryMessageType messageType, const QString &queryMessage,
                           bool cancelDefault = false, bool withoutException = false);
    bool RaiseConfirmationEx(Kestrel_QueryMessageType messageType, const QString &queryMessage, bool cancelDefault,
                             bool withoutException, bool ignoreAutoConfirmation);
    /// Traces the message and hands it to the notification object.
    void RaiseMessage(const QString &message);
    void RaiseConfirmationReset();
    /// The question remembered; True when it was refused.
    bool RaiseConfirmationCanceled(Kestrel_QueryMessageType &messageType, QString &queryMessage, bool &cancelDefault,
                                   bool &withoutException, com::Variant &lastRowOID) const;
    bool ConfirmAllRequestMessage();
    void setConfirmAllRequestMessage(bool value);
    bool ConfirmAllInformationMessage();
    void setConfirmAllInformationMessage(bool value);
    bool ConfirmAllHierarchyModify();
    void setConfirmAllHierarchyModify(bool value);
    bool HierarchyIntegrityInfoNotifyed() const;
    std::shared_ptr<itfNotifyEvent> GlobalNotificationObject() const;
    void setGlobalNotificationObject(const std::shared_ptr<itfNotifyEvent> &value);

    // ---- options, user rights and guards ---------------------------------------
    bool DisableAutoReferesh() const;
    void setDisableAutoReferesh(bool value);
    /// The data may be kept, shared and cached.
    bool DataCacheable() const;
    void setDataCacheable(bool value);
    bool ReleaseRecordsetWithoutClose() const;
    void setReleaseRecordsetWithoutClose(bool value);
    /// Always True on a read-only connection (system tables aside).
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool IgnoreMultiUserAccess() const;
    void setIgnoreMultiUserAccess(bool value);
    Kestrel_LockMode MultiUserDataLock() const;
    /// Above 0 on a connection without row locking raises the library's
    /// generic error; -1 takes the connection's mode.
    void setMultiUserDataLock(Kestrel_LockMode value);
    bool MultiUserPessimisticAccess() const;
    void setMultiUserPessimisticAccess(bool value);
    bool JoinChildTableSupport() const;
    void setJoinChildTableSupport(bool value);
    bool InvertParentAddPresentation() const;
    void setInvertParentAddPresentation(bool value);
    /// The own field, else the linked parent's.
    QString RemarkableFieldName() const;
    void setRemarkableFieldName(const QString &value);
    bool UseSystemAccess() const;
    void setUseSystemAccess(bool value);
    bool IgnoreEmbeddedFilesCopy() const;
    void setIgnoreEmbeddedFilesCopy(bool value);
    bool DisableAutoResync() const;
    void setDisableAutoResync(bool value);
    bool UseDirectSqlForUpdate() const;
    void setUseDirectSqlForUpdate(bool value);
    bool QueryModeAsync() const;
    void setQueryModeAsync(bool value);
    /// The rows an opening of the data reads at once, the others as the
    /// rows are moved to (0, the default: every row at the opening; see
    /// ado::Recordset::setReadOnDemand). For the next opening.
    int ReadOnDemand() const;
    void setReadOnDemand(int firstRows);
    /// The own schema without trailing blanks, else the connection's.
    QString UserSchema() const;
    void setUserSchema(const QString &value);
    bool ForceServerCursor() const;
    /// Closes open data first.
    void setForceServerCursor(bool value);
    bool QueryUniqueIndexRelateFields() const;
    void setQueryUniqueIndexRelateFields(bool value);
    float LastAccessTimer() const;
    /// The current row is pinned for a multiple operation.
    bool RecordFixed() const;
    bool HierarchyIntegrityDisabled() const;
    void setHierarchyIntegrityDisabled(bool value);
    bool CanUserEdit() const;
    bool CanUserAdd() const;
    bool CanUserDelete() const;
    bool CanUserView() const;
    Kestrel_UserAccessLevel UALevelForAdd() const;
    Kestrel_UserAccessLevel UALevelForDelete() const;
    Kestrel_UserAccessLevel UALevelForEdit() const;
    Kestrel_UserAccessLevel UALevelForView() const;
    bool RowChangeEventInProgress(bool ignoreParent = false) const;
    int32_t ChangingColValueEventPending() const;
    bool LockFunctionStart(const QString &functionID);
    bool LockFunctionStarted(const QString &functionID) const;
    void LockFunctionEnd(const QString &functionID);
    void LockFunctionResetAll();
    bool RowTransStarted() const;
    /// Opens a connection transaction for the row unless one is open.
    bool RowTransStart();
    bool RowTransEnd(bool rollback);
    int16_t UpdateSectionCount() const;
    int16_t UpdateSectionStart();
    int16_t UpdateSectionEnd();
    com::Variant TransID() const;

protected:
    DataSourceCore();
    ~DataSourceCore();

    /// This object as the data source it is (clsDataSource, final, is the
    /// only class made of the layers): a body calls a member of a later
    /// layer, or hands the data source on, through it.
    clsDataSource &self();
    const clsDataSource &self() const;

    class Impl;
    /// The state every layer works on. A new row that nobody hears of may
    /// wait unplaced, its values beside it (rows/clsDataSource_waitingrow.cpp):
    /// whoever reaches the state first places it and its values as NewRow
    /// and setColValue would have, so that every member, and the data
    /// source's own books, find what they would have found had the row been
    /// placed at once. A test of one flag where no row waits.
    class State {
    public:
        explicit State(DataSourceCore &owner);
        ~State();
        State(const State &) = delete;
        State &operator=(const State &) = delete;
        Impl *operator->() const
        {
            if (m_waiting) [[unlikely]] place();
            return m_impl.get();
        }
        Impl &operator*() const
        {
            if (m_waiting) [[unlikely]] place();
            return *m_impl;
        }
        /// The state as it stands, a waiting row left waiting: for the
        /// steps that keep it.
        Impl &unplaced() const { return *m_impl; }
        bool waiting() const { return m_waiting; }
        /// A row starts or stops waiting (the waiting row's own steps).
        void setWaiting(bool waiting);
        /// The waiting row waits no more without being placed: its data
        /// source goes, or the row was stored as it waited.
        void dropWaiting();
        /// The waiting row placed now, where nothing else reaches the state.
        void placeWaiting() const
        {
            if (m_waiting) place();
        }
        /// While paused, the state reads as it stands with the row still
        /// waiting: for the waiting row's own questions.
        void pause(bool paused) { m_waiting = !paused; }

    private:
        void place() const;
        std::unique_ptr<Impl> m_impl;
        DataSourceCore &m_owner;
        bool m_waiting = false;
    };
    State d;
};

} // namespace datasource
