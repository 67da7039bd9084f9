#pragma once

// One level of a connection's transactions for the length of a scope: begun
// on construction, committed by commit(), rolled back by the destructor
// otherwise. The connection counts the level like any other begin.
//
//     void moveStock(clsConnection &cn)
//     {
//         ScopedTransaction tx(cn);
//         cn.ExecuteQueryDirect(...);   // throws on failure, so tx rolls back
//         cn.ExecuteQueryDirect(...);
//         tx.commit();
//     }

class clsConnection;

class ScopedTransaction {
public:
    explicit ScopedTransaction(clsConnection &connection, bool forceStart = false);
    /// Rolls the level back unless commit() ran; never throws.
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction &) = delete;
    ScopedTransaction &operator=(const ScopedTransaction &) = delete;

    /// Commits the level; when that fails the failure propagates and the
    /// destructor rolls the level back.
    void commit();

private:
    clsConnection &m_connection;
    bool m_open = true;
};
