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
    WritesCounted(std::unique_ptr<engine::Connection> inner, WriteMarks &marks, std::function<void()> beforeWrite)
        : m_inner(std::move(inner)), m_marks(marks), m_beforeWrite(std::move(beforeWrite))
    {
    }

    QString engineName() const override { return m_inner->engineName(); }
    QString dbmsName() const override { return m_inner->dbmsName(); }
    QString userName() const override { return m_inner->userName(); }
    bool transactionDdl() const override { return m_inner->transactionDdl(); }

    int64_t execute(const QString &sql, std::span<const com::Variant> params) override
    {
        if (!rowStatement(sql)) {
            moved();
            return m_inner->execute(sql, params);
        }
        beforeWrite();
        // The tables a row statement changed are known only once it ran.
        const uint64_t at = nextWriteGeneration();
        m_marks.generation.store(at, std::memory_order_relaxed);
        int64_t affected = 0;
        try {
            affected = m_inner->execute(sql, params);
        } catch (...) {
            m_marks.movedAll();
            throw;
        }
        if (const auto *changed = m_inner->tablesChangedByLastExecute()) m_marks.moved(*changed, at);
        else m_marks.movedAll();
        return affected;
    }
    std::unique_ptr<engine::ResultSet> query(const QString &sql, std::span<const com::Variant> params) override
    {
        // A statement that gives rows may still write (INSERT ... RETURNING,
        // a PRAGMA that sets, a WITH before a DELETE).
        if (!startsWithWord(sql, QLatin1String("SELECT")) && !onlyReads(sql)) moved();
        return m_inner->query(sql, params);
    }
    com::Variant lastInsertId() override { return m_inner->lastInsertId(); }
    std::optional<uint64_t> othersCommitMark() override { return m_inner->othersCommitMark(); }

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
    void forgetEndedTransaction() override { m_inner->forgetEndedTransaction(); }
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
    std::vector<std::vector<QString>> uniqueColumnSets(const QString &table, const QString &schema) override
    {
        return m_inner->uniqueColumnSets(table, schema);
    }
    QString quoteIdentifier(const QString &name) const override { return m_inner->quoteIdentifier(name); }

private:
    // Before the statement: one that fails halfway may have written all the same.
    void moved()
    {
        beforeWrite();
        m_marks.movedAll();
    }
    void beforeWrite()
    {
        if (m_beforeWrite) m_beforeWrite();
    }

    /// A single row statement by its first word; a text of several is told
    /// apart by the engine. The last two texts found one (inserts run per
    /// row, of a shape or two in turns) are known by where they lie, kept
    /// so that no other text lies there.
    bool rowStatement(const QString &sql)
    {
        for (const QString &kept : m_rowStatements) {
            if (sql.constData() == kept.constData() && sql.size() == kept.size() && !sql.isEmpty()) return true;
        }
        if (!startsWithWord(sql, QLatin1String("INSERT")) && !startsWithWord(sql, QLatin1String("UPDATE"))
            && !startsWithWord(sql, QLatin1String("DELETE")) && !startsWithWord(sql, QLatin1String("REPLACE")))
            return false;
        m_lastKept = 1 - m_lastKept;
        m_rowStatements[m_lastKept] = sql;
        return true;
    }

    std::unique_ptr<engine::Connection> m_inner;
    WriteMarks &m_marks;
    std::function<void()> m_beforeWrite;
    QString m_rowStatements[2];
    int m_lastKept = 0;
};

} // namespace

uint64_t nextWriteGeneration() { return g_lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1; }

void WriteMarks::reset()
{
    const std::lock_guard<std::mutex> hold(tablesLock);
    tables.clear();
    lastMovedMark = nullptr;
    lastMarkKnown[0] = lastMarkKnown[1] = false;
    const uint64_t now = nextWriteGeneration();
    everyTable.store(now, std::memory_order_relaxed);
    generation.store(now, std::memory_order_relaxed);
}

void WriteMarks::movedAll()
{
    const uint64_t now = nextWriteGeneration();
    everyTable.store(now, std::memory_order_relaxed);
    generation.store(now, std::memory_order_relaxed);
}

void WriteMarks::moved(const std::vector<QString> &changed, uint64_t at)
{
    if (changed.empty()) return;
    const std::lock_guard<std::mutex> hold(tablesLock);
    for (const QString &table : changed) {
        if (lastMovedMark && table.constData() == lastMoved.constData() && table.size() == lastMoved.size()) {
            *lastMovedMark = at;
        } else {
            lastMovedMark = &tables.insert(table, at).value();
            lastMoved = table;
        }
        for (int slot = 0; slot < 2; ++slot) {
            if (lastMarkKnown[slot] && table == lastLowered[slot]) lastMark[slot] = at;
        }
    }
}

bool WriteMarks::tableUnchangedSince(const QString &table, uint64_t since) const
{
    // Every move takes a number past all earlier ones, of any connection:
    // a mark at or before `since` was made before the read it stands for.
    if (since == 0 || everyTable.load(std::memory_order_relaxed) > since) return false;
    const std::lock_guard<std::mutex> hold(tablesLock);
    if (tables.isEmpty()) return true;
    // The name asked is mostly the very text asked before (a caller keeps
    // it): known by where it lies before it is read.
    const auto same = [&table](const QString &asked) {
        return asked.constData() == table.constData() && asked.size() == table.size() && !asked.isNull();
    };
    int slot = same(lastAsked[0]) ? 0 : same(lastAsked[1]) ? 1 : table == lastAsked[0] ? 0 : table == lastAsked[1] ? 1 : -1;
    if (slot < 0) {
        slot = lastSlot = 1 - lastSlot;
        lastAsked[slot] = table;
        lastLowered[slot] = table.toLower();
        lastMarkKnown[slot] = false;
    }
    if (!lastMarkKnown[slot]) {
        const auto found = tables.constFind(lastLowered[slot]);
        lastMark[slot] = found == tables.constEnd() ? 0 : *found;
        lastMarkKnown[slot] = true;
    }
    return lastMark[slot] <= since;
}

std::unique_ptr<engine::Connection> writesCounted(std::unique_ptr<engine::Connection> engine, WriteMarks &marks,
                                                  std::function<void()> beforeWrite)
{
    return std::make_unique<WritesCounted>(std::move(engine), marks, std::move(beforeWrite));
}

} // namespace ado::detail
