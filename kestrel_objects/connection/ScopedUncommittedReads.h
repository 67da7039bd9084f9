#pragma once

// For the length of a scope, the reads of a connection's main session see
// rows that other sessions have written but not yet committed: for a read
// that must find a row another workstation is still writing. Where the
// DBMS kind has no such reads it changes nothing. Writes are not affected:
// a write to such a row still waits for the other session's commit.
//
//     {
//         ScopedUncommittedReads dirty(*cn);
//         sale = table->GetDataSource(cn, ...);   // sees the uncommitted sale
//     }                                           // committed reads again

class clsConnection;

class ScopedUncommittedReads {
public:
    /// Raises the engine's error when the session refuses the setting.
    explicit ScopedUncommittedReads(clsConnection &connection);
    /// Back to committed reads; never throws.
    ~ScopedUncommittedReads();
    ScopedUncommittedReads(const ScopedUncommittedReads &) = delete;
    ScopedUncommittedReads &operator=(const ScopedUncommittedReads &) = delete;

private:
    clsConnection &m_connection;
    const char *m_back = nullptr;
};
