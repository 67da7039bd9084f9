#pragma once

// Private to the data source's files: when the data source reads its rows
// again, how it re-reads one row, and what its last reading left behind.

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace datasource {

/// The refresh and resync state of a data source: whether its rows are to
/// be looked at before the next use, the switches that keep it from reading
/// them or a written row again on its own, the failure a re-reading left
/// (every move reports it until the rows are read anew), when the rows were
/// last found current, the transaction they were read in, how a row was
/// last re-read and the resync command of the default request, the rows of
/// a new container row left unread, and the query and the test of the need
/// to refresh under way.
class RefreshState {
public:
    // ---- the need to refresh
    /// The rows are to be looked at (and the first row made current) before
    /// their next use.
    bool testPending() const { return m_testPending; }
    void setTestPending(bool value) { m_testPending = value; }
    /// The rows are read again only when asked, not when found out of date.
    bool autoRefreshDisabled() const { return m_autoRefreshDisabled; }
    void setAutoRefreshDisabled(bool value) { m_autoRefreshDisabled = value; }
    /// A stored row is not read again after its write.
    bool autoResyncDisabled() const { return m_autoResyncDisabled; }
    void setAutoResyncDisabled(bool value) { m_autoResyncDisabled = value; }
    /// Starts the test of the need to refresh: false while one runs already
    /// (a test that its own steps start again answers no).
    bool startNeedTest()
    {
        if (m_needTestRunning) return false;
        m_needTestRunning = true;
        return true;
    }
    void endNeedTest() { m_needTestRunning = false; }

    // ---- what the last reading left
    /// The description of the failure that the re-reading of the rows after
    /// a delete met (empty: none).
    const QString &requeryError() const { return m_requeryError; }
    void setRequeryError(const QString &description) { m_requeryError = description; }
    void forgetRequeryError() { m_requeryError.clear(); }
    /// The program's timer when the rows were last read or found current.
    float lastAccess() const { return m_lastAccess; }
    void setLastAccess(float timer) { m_lastAccess = timer; }
    /// The connection's transaction the rows were last read in.
    const com::Variant &transID() const { return m_transID; }
    void setTransID(const com::Variant &id) { m_transID = id; }

    // ---- re-reading a row
    /// How a row was last re-read: 0 not yet, 1 by the recordset's resync,
    /// 2 by a query; 3 once a kept row could not be re-read, so that a
    /// refresh reads the rows again instead.
    int16_t resyncMethod() const { return m_resyncMethod; }
    void setResyncMethod(int16_t method) { m_resyncMethod = method; }
    /// The resync command of the default request, once built.
    const QString &defaultResyncCommand() const { return m_defaultResyncCommand; }
    void setDefaultResyncCommand(const QString &command) { m_defaultResyncCommand = command; }

    // ---- the rows of a new container row
    /// They were left unread when a row was added on closed data (the data
    /// holds the added rows alone): the next walk, count or search reads
    /// them all, standing on the same row.
    bool containerRowsUnread() const { return m_containerRowsUnread; }
    void setContainerRowsUnread(bool value) { m_containerRowsUnread = value; }
    /// Set while such data is opened: the container's criterion selects no row.
    bool openingWithoutContainerRows() const { return m_openingWithoutContainerRows; }
    void setOpeningWithoutContainerRows(bool value) { m_openingWithoutContainerRows = value; }

    // ---- data opened for a new row alone
    /// A new row opened closed data for itself, the selection unread: given
    /// up, the data reads the selection (it would show none of its rows).
    bool openedForNewRow() const { return m_openedForNewRow; }
    void setOpenedForNewRow(bool value) { m_openedForNewRow = value; }

    // ---- a query under way
    /// The data source's query is being run.
    bool querying() const { return m_querying; }
    void setQuerying(bool value) { m_querying = value; }

    // What the other roads make of the refresh state.

    /// The data closed: no test of the rows pending, no requery failure kept.
    void dataClosed()
    {
        setTestPending(false);
        setOpenedForNewRow(false);
        forgetRequeryError();
    }
    void containerRowsForgotten() { setContainerRowsUnread(false); }
    void openedForNewRowAlone() { setOpenedForNewRow(true); }
    void selectionToReadAgain() { setOpenedForNewRow(false); }
    void containerRowsLeftUnread() { setContainerRowsUnread(true); }
    void openingWithoutContainerRowsBegins() { setOpeningWithoutContainerRows(true); }
    void openingWithoutContainerRowsEnds() { setOpeningWithoutContainerRows(false); }
    /// The rows are tested at the data source's next use, or were just now.
    void testAtNextUse() { setTestPending(true); }
    void tested() { setTestPending(false); }
    /// A read of the rows again failed, which the next positioning reports;
    /// or the failure is dealt with.
    void requeryFailed(const QString &description) { setRequeryError(description); }
    void requeryFailureHandled() { forgetRequeryError(); }

private:
    bool m_testPending = false, m_autoRefreshDisabled = false, m_autoResyncDisabled = false;
    bool m_needTestRunning = false, m_querying = false;
    bool m_containerRowsUnread = false, m_openingWithoutContainerRows = false, m_openedForNewRow = false;
    QString m_requeryError;
    float m_lastAccess = 0;
    com::Variant m_transID;
    int16_t m_resyncMethod = 0;
    QString m_defaultResyncCommand;
};

} // namespace datasource
