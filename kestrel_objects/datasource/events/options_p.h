#pragma once

// Private to the data source's files: the switches that say how the data
// source reads, locks and writes its rows.

#include "connection/KestrelConnectionTypes.h"
#include "util/lib/hearing.h"

#include <QString>

namespace datasource {

/// The options of a data source: whether its rows may be kept in the
/// connection's cache and left open when it lets them go, how other
/// workstations' changes are heard of and rows locked, whether it reads
/// through the system connection, how its queries run (asynchronously, on a
/// server cursor, with the columns of the unique indexes' relations), how
/// rows are written (by direct statements, keyed by which index on a custom
/// connection, with which embedded files), whether aggregates are read with
/// the DBMS's locking read, and how a parent's new rows are shown. The data
/// source's public setters decide what a change means for rows and locks
/// already held.
class Options {
public:
    // ---- rows kept
    /// The rows may be kept in the connection's cache and shared.
    bool dataCacheable() const { return m_dataCacheable; }
    void setDataCacheable(bool value) { m_dataCacheable = value; }
    /// The recordset is let go without being closed.
    bool releaseRecordsetWithoutClose() const { return m_releaseRecordsetWithoutClose; }
    void setReleaseRecordsetWithoutClose(bool value) { m_releaseRecordsetWithoutClose = value; }

    // ---- other workstations
    // (These and the embedded files' switch are handed on to derived data
    // sources: their setters move the handed-on settings' generation.)
    bool ignoreMultiUserAccess() const { return m_ignoreMultiUserAccess; }
    void setIgnoreMultiUserAccess(bool value) { kestrel::setPassed(m_ignoreMultiUserAccess, value); }
    bool multiUserPessimisticAccess() const { return m_multiUserPessimisticAccess; }
    void setMultiUserPessimisticAccess(bool value) { kestrel::setPassed(m_multiUserPessimisticAccess, value); }
    Kestrel_LockMode multiUserDataLock() const { return m_multiUserDataLock; }
    void setMultiUserDataLock(Kestrel_LockMode value) { kestrel::setPassed(m_multiUserDataLock, value); }

    // ---- reading
    bool useSystemAccess() const { return m_useSystemAccess; }
    void setUseSystemAccess(bool value) { m_useSystemAccess = value; }
    bool queryModeAsync() const { return m_queryModeAsync; }
    void setQueryModeAsync(bool value) { m_queryModeAsync = value; }
    bool forceServerCursor() const { return m_forceServerCursor; }
    void setForceServerCursor(bool value) { m_forceServerCursor = value; }
    /// The rows the data's opening reads at once (0: all; see
    /// ado::Recordset::setReadOnDemand).
    int readOnDemand() const { return m_readOnDemand; }
    void setReadOnDemand(int rows) { m_readOnDemand = rows > 0 ? rows : 0; }
    bool queryUniqueIndexRelateFields() const { return m_queryUniqueIndexRelateFields; }
    void setQueryUniqueIndexRelateFields(bool value) { m_queryUniqueIndexRelateFields = value; }

    // ---- writing
    bool useDirectSqlForUpdate() const { return m_useDirectSqlForUpdate; }
    void setUseDirectSqlForUpdate(bool value) { m_useDirectSqlForUpdate = value; }
    /// The index whose columns key a row written on a custom connection
    /// (empty: the table's first unique index).
    const QString &useIndexForCustomConnection() const { return m_useIndexForCustomConnection; }
    void setUseIndexForCustomConnection(const QString &value) { m_useIndexForCustomConnection = value; }
    bool ignoreEmbeddedFilesCopy() const { return m_ignoreEmbeddedFilesCopy; }
    void setIgnoreEmbeddedFilesCopy(bool value) { kestrel::setPassed(m_ignoreEmbeddedFilesCopy, value); }
    /// The file columns copied with the rows even where a copy would leave them out.
    const QString &forceCopyFileFieldNames() const { return m_forceCopyFileFieldNames; }
    void setForceCopyFileFieldNames(const QString &value) { m_forceCopyFileFieldNames = value; }

    // ---- presentation
    bool invertParentAddPresentation() const { return m_invertParentAddPresentation; }
    void setInvertParentAddPresentation(bool value) { m_invertParentAddPresentation = value; }

    // What the other roads make of the options.

    void takeInvertParentAddPresentationOf(const Options &other)
    {
        setInvertParentAddPresentation(other.invertParentAddPresentation());
    }
    void takeMultiUserDataLockOf(const Options &other) { setMultiUserDataLock(other.multiUserDataLock()); }
    /// The recordset is another data source's, lent (released without a close or not).
    void recordsetLent(bool releaseWithoutClose) { setReleaseRecordsetWithoutClose(releaseWithoutClose); }
    /// The recordset is the data source's own again: closed when released.
    void recordsetOwned() { setReleaseRecordsetWithoutClose(false); }

private:
    bool m_dataCacheable = false, m_releaseRecordsetWithoutClose = false;
    bool m_ignoreMultiUserAccess = false, m_multiUserPessimisticAccess = false;
    Kestrel_LockMode m_multiUserDataLock = oloLockNone;
    bool m_useSystemAccess = false, m_queryModeAsync = false, m_forceServerCursor = false;
    int m_readOnDemand = 0;
    bool m_queryUniqueIndexRelateFields = false;
    bool m_useDirectSqlForUpdate = false, m_ignoreEmbeddedFilesCopy = false;
    QString m_useIndexForCustomConnection, m_forceCopyFileFieldNames;
    bool m_invertParentAddPresentation = false;
};

} // namespace datasource
