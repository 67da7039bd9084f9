#pragma once

// Private to the data source's files: what a data source is bound to (its
// table, the table it extends, its connection and the connection's events)
// and whether it is defined and read-only.

#include <memory>

class clsConnection;
class clsConnectionEvents;
class clsTable;

namespace datasource {

/// A data source's connection. Owned, except while the connection holds the
/// data source itself (in its cache, as its login or lock rows): owning it
/// back then would keep both alive once the program let them go. The
/// connection's life token tells whether it still stands while it ends.
class ConnectionLink {
public:
    using Ptr = std::shared_ptr<clsConnection>;
    void set(const Ptr &cn, const std::shared_ptr<const void> &lifeToken)
    {
        m_weak = cn;
        m_raw = cn.get();
        m_token = lifeToken;
        m_owned = m_heldBy > 0 ? nullptr : cn;
    }
    /// The connection starts (or stops) holding this data source.
    void heldByConnection(bool held)
    {
        m_heldBy += held ? 1 : -1;
        if (m_heldBy > 0) m_owned.reset();
        else if (!m_owned) m_owned = m_weak.lock();
    }
    Ptr lock() const
    {
        if (m_owned) return m_owned;
        if (auto cn = m_weak.lock()) return cn;
        // The connection is ending and lets its data sources go: it can still
        // be reached, without owning it, until it is gone.
        return m_raw && !m_token.expired() ? Ptr(Ptr(), m_raw) : nullptr;
    }
    operator Ptr() const { return lock(); }
    /// What lock() would give, without taking a share of it: the data
    /// source asks this at every step of a row's road.
    clsConnection *get() const { return reachable() ? m_raw : nullptr; }
    Ptr operator->() const { return lock(); }
    explicit operator bool() const { return reachable(); }

private:
    bool reachable() const { return m_owned || !m_weak.expired() || (m_raw && !m_token.expired()); }

    Ptr m_owned;
    std::weak_ptr<clsConnection> m_weak;
    clsConnection *m_raw = nullptr;
    std::weak_ptr<const void> m_token;
    int m_heldBy = 0;
};

/// The table, connection and switches a data source is defined on. Every
/// road reads them; defining the data source (and rebinding its table to
/// another database object) sets them.
class Binding {
public:
    const std::shared_ptr<clsTable> &table() const { return m_table; }
    void setTable(std::shared_ptr<clsTable> table) { m_table = std::move(table); }
    /// The table the data source's table extends, null for a table of its own.
    const std::shared_ptr<clsTable> &parentTable() const { return m_parentTable; }
    void setParentTable(std::shared_ptr<clsTable> table) { m_parentTable = std::move(table); }

    const ConnectionLink &connection() const { return m_connection; }
    void setConnection(const ConnectionLink::Ptr &cn, const std::shared_ptr<const void> &lifeToken)
    {
        m_connection.set(cn, lifeToken);
    }
    /// The connection starts (or stops) holding the data source.
    void noteHeldByConnection(bool held) { m_connection.heldByConnection(held); }
    const std::shared_ptr<clsConnectionEvents> &connectionEvents() const { return m_connectionEvents; }
    void setConnectionEvents(std::shared_ptr<clsConnectionEvents> events) { m_connectionEvents = std::move(events); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    bool defined() const { return m_defined; }
    void setDefined(bool value) { m_defined = value; }

private:
    std::shared_ptr<clsTable> m_table;
    std::shared_ptr<clsTable> m_parentTable;
    ConnectionLink m_connection;
    std::shared_ptr<clsConnectionEvents> m_connectionEvents;
    bool m_readOnly = false;
    bool m_defined = false;
};

} // namespace datasource
