#pragma once

// Private to platform/ado: the state behind a Connection.

#include "Connection.h"
#include "access_p.h"

#include "com/ComError.h"
#include "engine/ConnectionString.h"
#include "engine/Engine.h"
#include "rowstore_p.h"

#include <QHash>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ado::detail {

class RecordsetCore;

/// Runs jobs one after another on a thread of its own.
class Worker {
public:
    Worker();
    ~Worker();
    void post(std::function<void()> job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

/// A generation no connection of the process has had yet.
uint64_t nextWriteGeneration();

/// What a connection's engine wrapper notes of its writes.
struct WriteMarks {
    /// Moved before every call that may write (Connection::WriteGeneration).
    std::atomic<uint64_t> generation{nextWriteGeneration()};
    /// Moved with it by every call that may have written any table: all but
    /// a row statement whose changed tables the engine named.
    std::atomic<uint64_t> everyTable{generation.load(std::memory_order_relaxed)};
    /// The generation of the last row statement that changed each table
    /// named, by its name in lower case. The worker thread writes too.
    mutable std::mutex tablesLock;
    QHash<QString, uint64_t> tables;
    /// The last two names asked for and their lower case (rows written one
    /// after another ask for one table, or two in turns: a row and the row
    /// it points at), under tablesLock.
    mutable QString lastAsked[2], lastLowered[2];
    mutable int lastSlot = 0;
    /// What `tables` holds for each of the last two names (0: none), while
    /// lastMarkKnown says so: kept by moved() for those names, so that a
    /// table written row after row is not looked up again for each row.
    mutable uint64_t lastMark[2] = {0, 0};
    mutable bool lastMarkKnown[2] = {false, false};
    /// The name moved last, known by where it lies (an engine names a table
    /// with the same text row after row), and its entry in `tables` (null:
    /// none), under tablesLock: a table written row after row is marked
    /// without being looked up. An entry stays where it is until a name is
    /// added or the names are cleared.
    QString lastMoved;
    uint64_t *lastMovedMark = nullptr;

    /// A new engine: nothing read before can stand.
    void reset();
    /// Every table may have changed.
    void movedAll();
    /// The tables named (in lower case) changed by the statement that moved
    /// `generation` to `at`.
    void moved(const std::vector<QString> &changed, uint64_t at);
    /// See Connection::TableUnchangedSince.
    bool tableUnchangedSince(const QString &table, uint64_t since) const;
};

/// The engine with every call that may write moving the marks first;
/// `beforeWrite` runs before each of them (queries left open are put aside).
std::unique_ptr<engine::Connection> writesCounted(std::unique_ptr<engine::Connection> engine, WriteMarks &marks,
                                                  std::function<void()> beforeWrite);

class ConnectionCore {
public:
    explicit ConnectionCore(Connection &owner);
    ~ConnectionCore();

    Connection &owner;
    QString provider = QStringLiteral("MSDASQL");
    QString connectionString;
    QString defaultDatabase;
    int mode = adModeUnknown;
    int commandTimeout = 30;
    int connectionTimeout = 15;
    int cursorLocation = adUseServer;
    int isolationLevel = adXactCursorStability;
    PropertiesPtr props;
    ErrorsPtr errors;

    bool isOpen() const { return m_engine != nullptr; }
    bool isSqlite() const;
    void open(std::unique_ptr<engine::Connection> eng)
    {
        m_engine = writesCounted(std::move(eng), writes, [this] { suspendPending(); });
        writes.reset();
    }
    void close();

    /// See Connection::WriteGeneration; moved by the engine wrapper.
    WriteMarks writes;

    /// Runs `f` with the engine connection, holding the handle so that the
    /// worker thread does not use it meanwhile. Engine errors are listed in
    /// Errors and passed on. Raises 3709 when the connection is closed.
    template <class F>
    decltype(auto) run(F &&f)
    {
        // Only the worker uses the handle from another thread: until one is
        // made (an asynchronous opening), a statement per row takes no lock.
        // The worker is made and ended on this thread only.
        std::unique_lock<std::mutex> hold(m_handle, std::defer_lock);
        if (m_worker) hold.lock();
        engine::Connection &e = requireOpen();
        try {
            return f(e);
        } catch (const com::ComError &err) {
            Access::add(*errors, err);
            throw;
        }
    }
    /// The same on the worker thread: the error is left to the caller's
    /// thread to list, as Errors belongs to that thread.
    template <class F>
    decltype(auto) runUnlisted(F &&f)
    {
        std::lock_guard<std::mutex> hold(m_handle);
        return f(requireOpen());
    }
    /// The engine without taking the handle, for interrupt() from another thread.
    engine::Connection *engineForInterrupt() const { return m_engine.get(); }

    /// The fields made of a result's columns, made again only when the
    /// engine tells that the columns changed. Called with the handle held.
    FieldList fieldsFor(const engine::ResultSet &rs, const std::function<FieldList()> &make);

    /// The primary key of a table, remembered until the connection closes
    /// or the catalog changes it.
    std::vector<QString> primaryKey(const QString &table, const QString &schema);
    /// The same with the handle held already.
    std::vector<QString> primaryKeyWith(engine::Connection &e, const QString &table, const QString &schema);
    /// The table's unique sets of NOT NULL columns the engine orders as its
    /// indexes compare them (engine::Connection::uniqueColumnSets),
    /// remembered as the primary key is; the handle is held.
    std::vector<std::vector<QString>> uniqueColumnSetsWith(engine::Connection &e, const QString &table, const QString &schema);
    void forgetKeys()
    {
        m_keys.clear();
        m_uniqueSets.clear();
    }
    /// Forgets them after a statement that may change a table's structure.
    void forgetKeysAfter(const QString &text)
    {
        for (const char *word : {"CREATE", "ALTER", "DROP"})
            if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive)) forgetKeys();
    }
    /// The recordsets whose active connection this is: closing the
    /// connection closes those still open.
    void attach(RecordsetCore *rs) { m_recordsets.push_back(rs); }
    void detach(RecordsetCore *rs) { std::erase(m_recordsets, rs); }
    void closeRecordsets();
    /// The stores whose query is still being read on demand (see
    /// pendingRead_p.h), in the order they were opened.
    void addPending(RowStore *store) { m_pending.push_back(store); }
    void removePending(RowStore *store) { std::erase(m_pending, store); }
    bool anyPending() const { return !m_pending.empty(); }
    /// Puts every pending query aside before a write (see pendingRead_p.h);
    /// the handle is held.
    void suspendPending();

    Worker &worker();

private:
    engine::Connection &requireOpen();

    std::unique_ptr<engine::Connection> m_engine;
    std::mutex m_handle;
    QHash<QString, std::vector<QString>> m_keys;
    QHash<QString, std::vector<std::vector<QString>>> m_uniqueSets;
    std::unique_ptr<Worker> m_worker;
    std::vector<RecordsetCore *> m_recordsets;
    std::vector<RowStore *> m_pending;
    /// Ends the pending reads, keeping the rows read (the engine goes).
    void dropPending();
};

/// The connection an argument names: a Connection object, or a connection
/// string opened into a new one. Nothing and Missing give null.
ConnectionPtr connectionFrom(const com::Variant &v);

/// One "key=value" entry of a connection string, split with ODBC's rules
/// (a value in braces is taken whole).
using ConnectionEntry = engine::ConnectionEntry;
inline std::vector<ConnectionEntry> splitConnectionString(const QString &text)
{
    return engine::parseConnectionString(text);
}
/// The value of the last entry named by one of `keys` (any case); every
/// entry so named is removed from `entries`.
QString takeEntry(std::vector<ConnectionEntry> &entries, std::initializer_list<const char *> keys);
/// The archive file a connection string names, taken out of `entries`: one
/// entry names it ("Data Source", "Database", "File", "DSN" or a bare
/// path), read as a plain path. A string naming two different files raises
/// 3001: the library would report one and open the other.
QString takeArchiveFile(std::vector<ConnectionEntry> &entries);
/// Whether a provider name is the embedded engine's ("SQLite", "SQLite3").
bool isSqliteProvider(const QString &provider);

/// Whether `text`, without its leading blanks, begins with the word (any case).
bool startsWithWord(const QString &text, QLatin1String word);
/// Whether a statement that gives rows only reads (a SELECT, a WITH before
/// a SELECT, a PRAGMA that asks): the others may write.
bool onlyReads(const QString &sql);
/// Whether a statement gives rows (SELECT, WITH, PRAGMA, VALUES, EXPLAIN,
/// SHOW, DESCRIBE) rather than a count of affected rows.
bool returnsRows(const QString &sql);
/// Refuses a hierarchical SHAPE command, which this layer does not run.
void refuseShape(const QString &text, const QString &source);

/// Error helpers with the original component's texts.
[[noreturn]] void raiseAdo(int32_t number, const QString &source, const QString &detail = QString());

/// The item of a collection whose Name() matches without regard to case, or null.
template <class Ptr>
Ptr findByName(const std::vector<Ptr> &items, const QString &name)
{
    // Names equal without regard to case are as long: Qt folds no character
    // into one across the edge of the 16-bit plane. A catalog table's
    // columns are searched at each one added.
    for (const auto &item : items) {
        const QString itemName = item->Name();
        if (itemName.size() == name.size() && itemName.compare(name, Qt::CaseInsensitive) == 0) return item;
    }
    return nullptr;
}

/// Item(index) of the collections: a text names the item, anything else is
/// an ordinal from 0; either finding nothing raises "item not found" from `source`.
template <class Ptr>
Ptr itemByIndex(const std::vector<Ptr> &items, const com::Variant &index, const QString &source)
{
    if (index.isString()) {
        if (Ptr item = findByName(items, index.rawString())) return item;
        raiseAdo(AdoErrors::kItemNotFound, source, QStringLiteral("\"%1\"").arg(index.rawString()));
    }
    const int i = index.toLong();
    if (i < 0 || i >= int(items.size())) raiseAdo(AdoErrors::kItemNotFound, source);
    return items[size_t(i)];
}

} // namespace ado::detail
