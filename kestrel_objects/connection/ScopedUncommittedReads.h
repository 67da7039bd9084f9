#pragma once

// For the length of a scope, the reads of a connection's main session (or
// its system session) see rows that other sessions have written but not
// yet committed: for a read that must find a row another workstation is
// still writing. Where the DBMS kind has no such reads it changes nothing.
// Writes are not affected: a write to such a row still waits for the other
// session's commit. The DBMS fixes a transaction's reads as it begins: the
// setting holds from the session's next transaction, or statement outside one.
//
//     {
//         ScopedUncommittedReads dirty(*cn);
//         sale = table->GetDataSource(cn, ...);   // sees the uncommitted sale
//     }                                           // committed reads again

class clsConnection;

class ScopedUncommittedReads {
public:
    /// Raises the engine's error when the session refuses the setting.
    /// `systemSession`: the reads of the connection's system session instead.
    explicit ScopedUncommittedReads(clsConnection &connection, bool systemSession = false);
    /// Back to committed reads; never throws.
    ~ScopedUncommittedReads();
    ScopedUncommittedReads(const ScopedUncommittedReads &) = delete;
    ScopedUncommittedReads &operator=(const ScopedUncommittedReads &) = delete;

private:
    clsConnection &m_connection;
    bool m_systemSession;
    const char *m_back = nullptr;
};
