// The write generation of a connection: every call into the engine that may
// change what a read gives passes through this wrapper, so no road above it
// (recordset writes, commands, direct statements, the catalog, transactions)
// can write without moving it.

#include "connection_p.h"

namespace ado::detail {

namespace {

std::atomic<uint64_t> g_lastGeneration{0};

class WritesCounted final : public engine::Connection {
public:
    WritesCounted(std::unique_ptr<engine::Connection> inner, std::atomic<uint64_t> &generation)
        : m_inner(std::move(inner)), m_generation(generation)
    {
    }

    QString engineName() const override { return m_inner->engineName(); }
    QString dbmsName() const override { return m_inner->dbmsName(); }
    QString userName() const override { return m_inner->userName(); }
    bool transactionDdl() const override { return m_inner->transactionDdl(); }

    int64_t execute(const QString &sql, std::span<const com::Variant> params) override
    {
        moved();
        return m_inner->execute(sql, params);
    }
    std::unique_ptr<engine::ResultSet> query(const QString &sql, std::span<const com::Variant> params) override
    {
        // A statement that gives rows may still write (INSERT ... RETURNING,
        // a PRAGMA that sets, a WITH before a DELETE): only a SELECT is taken
        // for a read.
        if (!startsWithWord(sql, QLatin1String("SELECT"))) moved();
        return m_inner->query(sql, params);
    }
    com::Variant lastInsertId() override { return m_inner->lastInsertId(); }

    void beginTransaction() override
    {
        moved();
        m_inner->beginTransaction();
    }
    void commit() override
    {
        moved();
        m_inner->commit();
    }
    void rollback() override
    {
        moved();
        m_inner->rollback();
    }
    bool inTransaction() const override { return m_inner->inTransaction(); }
    void takeWriteLock() override
    {
        // SQLite may end and begin the transaction again to take the lock.
        moved();
        m_inner->takeWriteLock();
    }

    void interrupt() override { m_inner->interrupt(); }
    void setCommandTimeout(int seconds) override { m_inner->setCommandTimeout(seconds); }
    std::vector<engine::SchemaRow> schema(engine::SchemaKind kind, std::span<const com::Variant> restrictions) override
    {
        return m_inner->schema(kind, restrictions);
    }
    std::vector<QString> primaryKey(const QString &table, const QString &schema) override
    {
        return m_inner->primaryKey(table, schema);
    }
    QString quoteIdentifier(const QString &name) const override { return m_inner->quoteIdentifier(name); }

private:
    // Before the statement: one that fails halfway may have written all the same.
    void moved() { m_generation.store(nextWriteGeneration(), std::memory_order_relaxed); }

    std::unique_ptr<engine::Connection> m_inner;
    std::atomic<uint64_t> &m_generation;
};

} // namespace

uint64_t nextWriteGeneration() { return g_lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1; }

std::unique_ptr<engine::Connection> writesCounted(std::unique_ptr<engine::Connection> engine,
                                                  std::atomic<uint64_t> &generation)
{
    return std::make_unique<WritesCounted>(std::move(engine), generation);
}

} // namespace ado::detail
