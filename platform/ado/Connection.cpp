/*
 * Opens database sessions from ADO connection strings and runs statements, transactions and schema
 * queries on them, with failures raised as ADO errors. Open splits the string, picks an engine by
 * provider and hands the session to the ConnectionCore, through whose run the later work reaches
 * it. The core also keeps the recordsets open on the connection, the reads still pending, the key
 * columns already looked up and a worker thread for queued jobs. Closing needs an order:
 * recordsets first, then the rollback, then the worker, the pending reads and the session itself.
 */
#include "Connection.h"

#include "access_p.h"
#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include "com/ComError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ado {

using com::ComError;
using com::Variant;
using detail::Access;

namespace detail {

// ------------------------------------------------------------------ errors

namespace {

// Numbers without a case get the general text. The transaction errors have none, which is why
// BeginTrans, CommitTrans and RollbackTrans throw a ComError with their own words.
QString standardText(int32_t number)
{
    switch (number) {
    case AdoErrors::kInvalidArgument:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
    case AdoErrors::kNoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                              "requires a current record.");
    case AdoErrors::kIllegalOperation: return QStringLiteral("Operation is not allowed in this context.");
    case AdoErrors::kFeatureNotAvailable:
        return QStringLiteral("Object or provider is not capable of performing requested operation.");
    case AdoErrors::kItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    case AdoErrors::kDataConversion: return QStringLiteral("Application uses a value of the wrong type for the current operation.");
    case AdoErrors::kObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case AdoErrors::kObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case AdoErrors::kInvalidConnection:
        return QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid "
                              "in this context.");
    case AdoErrors::kStillExecuting: return QStringLiteral("Operation cannot be performed while executing asynchronously.");
    case AdoErrors::kNotExecuting: return QStringLiteral("Operation cannot be performed while not executing.");
    case AdoErrors::kMultipleStep: return QStringLiteral("Multiple-step operation generated errors. Check each status value.");
    case AdoErrors::kRowDeleted: return QStringLiteral("Row handle referred to a deleted row or a row marked for deletion.");
    case AdoErrors::kProviderNotFound: return QStringLiteral("Provider cannot be found. It may not be properly installed.");
    case AdoErrors::kCanceled: return QStringLiteral("Operation was canceled.");
    case AdoErrors::kOperationCancelled: return QStringLiteral("Operation has been cancelled by the user.");
    default: return QStringLiteral("Unspecified error");
    }
}

} // namespace

// Does not return, and callers count on that: requireOpen dereferences the engine right after its
// test. The detail follows the standard text in parentheses, as in "Operation is not allowed in
// this context. (detail)".
void raiseAdo(int32_t number, const QString &source, const QString &detail)
{
    QString text = standardText(number);
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    throw ComError(number, source, text);
}

// ------------------------------------------------------------------ statements

namespace {

// The text from its first non-blank character; no copy, as statements are
// classified on every execution.
QStringView withoutLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    // The view points into the text, which must outlive it. A text of blanks alone gives an empty
    // view, and then no keyword matches.
    return QStringView(text).mid(i);
}

} // namespace

namespace {

// Whether the text begins with the keyword (given in capitals), in any
// case: asked of every statement run, so a letter that differs ends the
// look at once.
bool beginsWithKeyword(QStringView t, QLatin1String word)
{
    const qsizetype n = word.size();
    if (t.size() < n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        // Only a to z are raised, by 32, so s (115) becomes S (83); other characters are compared
        // as they are, with no locale involved. A keyword given in small letters would therefore
        // never match.
        const char16_t upper = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
        if (upper != char16_t(word[i].unicode())) return false;
    }
    return true;
}

} // namespace

bool startsWithWord(const QString &text, QLatin1String word)
{
    const QStringView t = withoutLeadingBlanks(text);
    const qsizetype n = word.size();
    // beginsWithKeyword has already shown that the text holds at least n characters, so t[n]
    // exists whenever the size is not n. "shape {" matches SHAPE, "SHAPES" does not.
    return beginsWithKeyword(t, word) && (t.size() == n || !t[n].isLetterOrNumber());
}

bool returnsRows(const QString &sql)
{
    // The first word, up to a blank or a parenthesis.
    const QStringView t = withoutLeadingBlanks(sql);
    qsizetype end = 0;
    while (end < t.size() && !t[end].isSpace() && t[end] != QLatin1Char('(')) ++end;
    const QStringView head = t.left(end);
    for (const char *word : {"SELECT", "WITH", "PRAGMA", "VALUES", "EXPLAIN", "SHOW", "DESCRIBE", "DESC"}) {
        const QLatin1String keyword(word);
        // The lengths must agree as well, which keeps DESC from matching the start of DESCRIBE.
        // For "select(1)" the head is "select", six characters, and it matches SELECT.
        if (head.size() == keyword.size() && beginsWithKeyword(head, keyword)) return true;
    }
    return false;
}

// Returns quietly for other text. Callers ask before the statement reaches an engine and pass
// their own source, so the error names the object that was used.
void refuseShape(const QString &text, const QString &source)
{
    if (startsWithWord(text, QLatin1String("SHAPE")))
        raiseAdo(AdoErrors::kFeatureNotAvailable, source,
                 QStringLiteral("hierarchical SHAPE commands are not supported by this data layer"));
}

// ------------------------------------------------------------------ worker

Worker::Worker() : m_thread([this] { run(); }) {}

// Waits for the running job and for those still queued, since run returns only once the queue is
// empty. It must not be called from a job of this worker, whose thread would then join itself.
Worker::~Worker()
{
    {
        // The flag is set under the mutex so that the thread cannot test it, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Jobs run one at a time in the order posted. A job must catch its own exceptions: one that leaves
// the thread function ends the program.
void Worker::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void Worker::run()
{
    for (;;) {
        // Declared inside the loop, so that a finished job and what it captured are destroyed
        // before the next wait.
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition covers wakeups without cause as well as jobs posted before the thread
            // came to wait.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // The queue is tested and not m_stop: with two jobs left when the stop comes, both
            // still run and the third pass returns.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called without the mutex, so that post does not block while a job runs.
        job();
    }
}

// ------------------------------------------------------------------ core

ConnectionCore::ConnectionCore(Connection &o) : owner(o)
{
    errors = std::make_shared<Errors>();
    props = std::make_shared<Properties>();
    // The getters run when a property is read, not here, so they follow the state of the
    // connection. They capture this and must not be called once the core is gone. On a closed
    // connection this one answers Null, and the next two an empty string, where asking the session
    // would fail.
    props->add(QStringLiteral("Transaction DDL"), [this] {
        if (!isOpen()) return Variant::null();
        // DBPROPVAL_TC_ALL when DDL runs inside transactions, else DML only.
        return Variant(int32_t(run([](engine::Connection &e) { return e.transactionDdl(); }) ? 8 : 1));
    });
    props->add(QStringLiteral("User Name"), [this] {
        if (!isOpen()) return Variant(QString());
        return Variant(run([](engine::Connection &e) { return e.userName(); }));
    });
    props->add(QStringLiteral("DBMS Name"), [this] {
        if (!isOpen()) return Variant(QString());
        return Variant(run([](engine::Connection &e) { return e.dbmsName(); }));
    });
    // This and the catalog come from fields of the core, so they answer on a closed connection
    // too.
    props->add(QStringLiteral("Provider Name"), [this] { return Variant(provider); });
    props->add(QStringLiteral("Current Catalog"), [this] { return Variant(defaultDatabase); });
}

ConnectionCore::~ConnectionCore()
{
    // Ending the worker first joins its thread, so no job can touch the members that are destroyed
    // after it.
    m_worker.reset();
    dropPending();
}

// False as well while no engine is open.
bool ConnectionCore::isSqlite() const
{
    return m_engine && m_engine->engineName() == QLatin1String("SQLite");
}

void ConnectionCore::closeRecordsets()
{
    // A recordset closing may close or detach others (its handlers run): walk a copy.
    const std::vector<RecordsetCore *> open = m_recordsets;
    for (RecordsetCore *rs : open) {
        // A recordset that has left the list meanwhile may be destroyed, so its pointer is only
        // compared, not followed. If closing the first of two also takes the second off the list,
        // the second is skipped.
        if (std::find(m_recordsets.begin(), m_recordsets.end(), rs) != m_recordsets.end()) rs->closeWithConnection();
    }
}

// May be called on a connection that is not open, as the destructor of Connection does; the steps
// then find nothing to release.
void ConnectionCore::close()
{
    m_worker.reset();  // lets a running asynchronous opening finish first
    // Taken after the worker has ended: with the order reversed, a job waiting for this mutex
    // could not finish and the join would wait forever.
    std::lock_guard<std::mutex> hold(m_handle);
    // Pending reads hold result sets of the engine, so they go before it.
    dropPending();
    m_engine.reset();
    // Cached keys describe the database just closed, and the next Open may name another one.
    forgetKeys();
}

// Ends the pending reads for good and forgets their stores, unlike suspendPending, which leaves
// them in the list.
void ConnectionCore::dropPending()
{
    // The list is moved out first, so that nothing done while a read is destroyed can change the
    // vector being walked. The clear is needed because a moved-from vector has no promised
    // content.
    const std::vector<RowStore *> stores = std::move(m_pending);
    m_pending.clear();
    for (RowStore *store : stores) {
        // The way back to this core is cut before the read is destroyed, so that its end cannot
        // reach the core through it.
        store->pending->connection = nullptr;
        store->pending.reset();
    }
}

// Frees the open result sets but keeps each read and its place in m_pending, marked as suspended.
// Reads already marked are passed over, so a repeated call changes nothing.
void ConnectionCore::suspendPending()
{
    for (RowStore *store : m_pending) {
        PendingRead &p = *store->pending;
        if (p.suspended) continue;
        p.rows.reset();
        p.suspended = true;
    }
}

engine::Connection &ConnectionCore::requireOpen()
{
    if (!m_engine) raiseAdo(AdoErrors::kInvalidConnection, QStringLiteral("ADODB.Connection"));
    return *m_engine;
}

// Builds the fields of a statement on its first opening and keeps them in the slot the statement
// offers. Without a slot they are made anew on each call.
FieldList ConnectionCore::fieldsFor(const engine::ResultSet &rs, const std::function<FieldList()> &make)
{
    // Every statement keeps its own: the openings of a supply take turns
    // between many statements, each met again and again.
    std::shared_ptr<const void> *memo = rs.columnsMemo();
    if (!memo) return make();
    // The slot holds an untyped pointer, so the cast is valid only as long as nothing but a
    // FieldList is stored in it.
    if (*memo) return *static_cast<const FieldList *>(memo->get());
    auto made = std::make_shared<const FieldList>(make());
    *memo = made;
    return *made;
}

// The cache key is schema and table in small letters: "dbo" and "Articoli" give "dbo.articoli", an
// empty schema gives ".articoli". A hit is answered without going through run.
std::vector<QString> ConnectionCore::primaryKey(const QString &table, const QString &schema)
{
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower();
    auto it = m_keys.constFind(key);
    if (it != m_keys.constEnd()) return *it;
    return run([&](engine::Connection &e) { return primaryKeyWith(e, table, schema); });
}

// For callers that already hold the engine, such as a job inside run. It looks in the cache itself
// because they do not come through primaryKey.
std::vector<QString> ConnectionCore::primaryKeyWith(engine::Connection &e, const QString &table, const QString &schema)
{
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower();
    auto it = m_keys.constFind(key);
    if (it != m_keys.constEnd()) return *it;
    std::vector<QString> pk = e.primaryKey(table, schema);
    // An empty result is stored too, so a table without a key is not asked about again. If the
    // engine throws, nothing is stored and the next call asks anew.
    m_keys.insert(key, pk);
    return pk;
}

// Works as primaryKeyWith does, under the same form of key but in a cache of its own.
std::vector<std::vector<QString>> ConnectionCore::uniqueColumnSetsWith(engine::Connection &e, const QString &table,
                                                                     const QString &schema)
{
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower();
    auto it = m_uniqueSets.constFind(key);
    if (it != m_uniqueSets.constEnd()) return *it;
    std::vector<std::vector<QString>> sets = e.uniqueColumnSets(table, schema);
    m_uniqueSets.insert(key, sets);
    return sets;
}

Worker &ConnectionCore::worker()
{
    // The thread starts with the first use. After close() has ended it, the next use starts
    // another.
    if (!m_worker) m_worker = std::make_unique<Worker>();
    return *m_worker;
}

// Gives null for no connection, shares a Connection object that is passed in, and takes other
// values as a connection string. In the last case the new connection belongs to the returned
// pointer, and an error from Open reaches the caller.
ConnectionPtr connectionFrom(const Variant &v)
{
    if (v.isNullish() || v.isNothing()) return nullptr;
    if (v.isObject()) {
        auto cn = std::dynamic_pointer_cast<Connection>(v.toObject());
        if (!cn) raiseAdo(AdoErrors::kInvalidConnection, QStringLiteral("ADODB.Recordset"));
        return cn;
    }
    ConnectionPtr cn = Connection::create();
    cn->Open(v.toString());
    return cn;
}

} // namespace detail

// ------------------------------------------------------------------ Error, Errors

Error::Error(const ComError &e)
    : m_number(e.number()), m_source(e.source()), m_description(e.description()), m_native(e.nativeError())
{
}

// Takes an ordinal from 0, not a name. As add leaves exactly one entry, 0 answers after a failure
// and 1 raises kItemNotFound.
ErrorPtr Errors::Item(const Variant &index) const
{
    const int i = index.toLong();
    if (i < 0 || i >= int(m_items.size())) detail::raiseAdo(AdoErrors::kItemNotFound, QStringLiteral("ADODB.Errors"));
    return m_items[size_t(i)];
}

void Errors::add(const ComError &e)
{
    // The collection describes the last failed operation only.
    m_items.clear();
    m_items.push_back(std::make_shared<Error>(e));
}

// ------------------------------------------------------------------ Connection

namespace detail {

// Removes the matching entries, so that what remains can be handed on to a driver. If several
// match, the last in the string wins: "UID=a;User ID=b" gives b, and both entries are gone. An
// absent key and an empty value both give an empty string.
QString takeEntry(std::vector<ConnectionEntry> &entries, std::initializer_list<const char *> keys)
{
    QString value;
    for (auto it = entries.begin(); it != entries.end();) {
        bool match = false;
        for (const char *k : keys) match |= it->key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (match) {
            value = it->value;
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    return value;
}

// Collects the database file from its possible keys, or from an entry without a key, whose text
// stands in the key field. The same file may be named twice, but "Data Source=a.db;Database=b.db"
// raises. No such entry gives an empty string.
QString takeArchiveFile(std::vector<ConnectionEntry> &entries)
{
    static const char *const kFileKeys[] = {"Data Source", "Database", "File", "DSN"};
    QString file;
    bool named = false;
    for (auto it = entries.begin(); it != entries.end();) {
        bool fileKey = it->bare;
        for (const char *k : kFileKeys) fileKey |= it->key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (!fileKey) {
            ++it;
            continue;
        }
        const QString value = it->bare ? it->key : it->value;
        // The flag is needed because the first name may be empty: an empty Database followed by
        // File=a.db counts as two different names.
        if (named && value != file)
            raiseAdo(AdoErrors::kInvalidArgument, QStringLiteral("ADODB.Connection"),
                     QStringLiteral("the connection string names the database file more than once"));
        file = value;
        named = true;
        it = entries.erase(it);
    }
    return file;
}

bool isSqliteProvider(const QString &provider)
{
    return provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
        || provider.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0;
}

} // namespace detail

// The core receives a reference to a Connection still being built; its constructor only stores it.
Connection::Connection() : d(std::make_unique<detail::ConnectionCore>(*this)) {}

Connection::~Connection()
{
    // Close() is not used here, because it raises on a closed connection and passes on a failed
    // rollback, and an exception leaving a destructor ends the program.
    d->close();
}

ConnectionPtr Connection::create() { return std::make_shared<Connection>(); }

QString Connection::Provider() const { return d->provider; }
// Provider, connection string and mode are read by Open, so changing one on an open connection is
// refused instead of going without effect.
void Connection::setProvider(const QString &v)
{
    if (d->isOpen()) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Connection"));
    d->provider = v;
}
QString Connection::ConnectionString() const { return d->connectionString; }
void Connection::setConnectionString(const QString &v)
{
    if (d->isOpen()) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Connection"));
    d->connectionString = v;
}
int Connection::Mode() const { return d->mode; }
void Connection::setMode(int v)
{
    if (d->isOpen()) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Connection"));
    d->mode = v;
}
int Connection::CommandTimeout() const { return d->commandTimeout; }
// The value is kept for the next Open and also passed to the session that is open now.
void Connection::setCommandTimeout(int seconds)
{
    d->commandTimeout = seconds;
    if (d->isOpen()) d->run([&](engine::Connection &e) { e.setCommandTimeout(seconds); });
}
int Connection::ConnectionTimeout() const { return d->connectionTimeout; }
// Read by Open alone, so a change on an open connection waits for the next opening.
void Connection::setConnectionTimeout(int seconds) { d->connectionTimeout = seconds; }
int Connection::CursorLocation() const { return d->cursorLocation; }
void Connection::setCursorLocation(int v) { d->cursorLocation = v; }
int Connection::IsolationLevel() const { return d->isolationLevel; }
void Connection::setIsolationLevel(int v) { d->isolationLevel = v; }
QString Connection::DefaultDatabase() const { return d->defaultDatabase; }
QString Connection::Version() const { return QStringLiteral("2.8"); }
int Connection::State() const { return d->isOpen() ? adStateOpen : adStateClosed; }

// A string passed in replaces the stored one and stays; an empty one leaves it in use. A failed
// opening leaves the connection closed, but string and provider already hold the new values.
void Connection::Open(const QString &connectionString, const QString &userID, const QString &password, int)
{
    if (d->isOpen()) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Connection"));
    if (!connectionString.isEmpty()) d->connectionString = connectionString;
    using detail::takeEntry;
    // Each step below takes its own entries out of this list. "Provider=SQLite;Data
    // Source=a.db;Busy Timeout=500" gives the provider first, then the file a.db, then 500
    // milliseconds.
    std::vector<detail::ConnectionEntry> entries = detail::splitConnectionString(d->connectionString);
    QString provider = takeEntry(entries, {"Provider"});
    if (provider.isEmpty()) provider = d->provider;
    // The hierarchical wrapper only forwards to the real provider.
    if (provider.compare(QLatin1String("MSDataShape"), Qt::CaseInsensitive) == 0
        || provider.startsWith(QLatin1String("MSDataShape."), Qt::CaseInsensitive)) {
        // "Provider=MSDataShape;Data Provider=MSDASQL.1" thus goes on as MSDASQL.1.
        provider = takeEntry(entries, {"Data Provider"});
        if (provider.isEmpty()) provider = QStringLiteral("MSDASQL");
    }
    // The resolved name is stored, so the Provider property shows the real provider, and a later
    // Open whose string names none uses it again.
    d->provider = provider;
    engine::OpenParams params;
    // The mask drops the sharing bits. With ADO's values 1 for read and 3 for read and write, mode
    // 17 gives 17 & 3 = 1 and opens read-only, while mode 3 does not.
    params.readOnly = (d->mode & adModeReadWrite) == adModeRead;
    params.connectTimeout = d->connectionTimeout;
    params.commandTimeout = d->commandTimeout;
    // Credentials passed apart win over those in the string.
    QString user = takeEntry(entries, {"User ID", "UID"});
    if (!userID.isEmpty()) user = userID;
    QString pwd = takeEntry(entries, {"Password", "PWD"});
    if (!password.isEmpty()) pwd = password;
    params.user = user;
    params.password = pwd;
    // The value is not used; the entry is taken out so that it does not reach the driver in the
    // string composed below.
    takeEntry(entries, {"Persist Security Info"});
    std::unique_ptr<engine::Connection> eng;
    try {
        if (detail::isSqliteProvider(provider)) {
            params.database = detail::takeArchiveFile(entries);
            const QString busy = takeEntry(entries, {"Busy Timeout"});
            if (!busy.isEmpty()) params.busyTimeoutMs = busy.toInt();
            d->defaultDatabase = params.database;
            eng = engine::openSqlite(params);
        } else if (provider.compare(QLatin1String("MSDASQL"), Qt::CaseInsensitive) == 0
                   || provider.startsWith(QLatin1String("MSDASQL."), Qt::CaseInsensitive)) {
            // Everything else is the driver's, written back with its braces;
            // "Data Source" names a DSN here.
            for (detail::ConnectionEntry &e : entries) {
                if (e.key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) e.key = QStringLiteral("DSN");
            }
            // The credentials were taken out of the list above, so each goes back at most once,
            // with the value that won. An empty one is not written at all.
            if (!user.isEmpty()) entries.push_back({QStringLiteral("UID"), user});
            if (!pwd.isEmpty()) entries.push_back({QStringLiteral("PWD"), pwd});
            params.odbcConnectionString = engine::composeConnectionString(entries);
            // The entry is read without being taken, since the driver needs it too.
            for (const detail::ConnectionEntry &e : entries) {
                if (e.key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) d->defaultDatabase = e.value;
            }
            eng = engine::openOdbc(params);
        } else {
            detail::raiseAdo(AdoErrors::kProviderNotFound, QStringLiteral("ADODB.Connection"),
                             QStringLiteral("provider not available: \"%1\"").arg(provider));
        }
    } catch (const ComError &e) {
        // Errors raised inside the block, the unknown provider included, are recorded in Errors
        // and then passed on unchanged. The refusal of a connection already open comes before the
        // block and is not recorded.
        Access::add(*d->errors, e);
        throw;
    }
    eng->setCommandTimeout(d->commandTimeout);
    // The core takes ownership only now, after the steps that may fail, so it never holds a
    // session that is half set up.
    d->open(std::move(eng));
    d->errors->Clear();
}

// Recordsets close while the session still exists, and the rollback needs the session too, so
// d->close() comes last on both paths.
void Connection::Close()
{
    if (!d->isOpen()) detail::raiseAdo(AdoErrors::kObjectClosed, QStringLiteral("ADODB.Connection"));
    // The recordsets open on the connection close with it, their edits in
    // progress dropped; those set apart from it (ActiveConnection Nothing) stay.
    d->closeRecordsets();
    // A transaction left open is rolled back. The connection closes even when
    // that fails (dropping the session rolls back on the server anyway), so
    // that it can be opened again; the failure is still reported.
    try {
        d->run([](engine::Connection &e) {
            if (e.inTransaction()) e.rollback();
        });
    } catch (const ComError &) {
        d->close();
        throw;
    }
    d->close();
}

// A query or a table option opens a static, read-only recordset on this connection; other
// statements run at once, with no values bound. adExecuteNoRecords wins over both, so a SELECT
// with it is executed and null is returned.
RecordsetPtr Connection::Execute(const QString &commandText, int *recordsAffected, int options)
{
    const QString text = commandText.trimmed();
    detail::refuseShape(text, QStringLiteral("ADODB.Connection"));
    const bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords);
    if (!noRecords && (detail::returnsRows(text) || (options != adOptionUnspecified && (options & (adCmdTable | adCmdTableDirect))))) {
        RecordsetPtr rs = Recordset::create();
        rs->Open(text, Variant(std::static_pointer_cast<Connection>(shared_from_this())), adOpenStatic, adLockReadOnly,
                 options == adOptionUnspecified ? adCmdText : (options & ~adExecuteNoRecords));
        if (recordsAffected) *recordsAffected = -1;
        return rs;
    }
    const int64_t n = d->run([&](engine::Connection &e) { return e.execute(text, {}); });
    if (recordsAffected) *recordsAffected = int(n);
    // Reached only when the statement succeeded, since an error from run leaves the method before
    // it.
    d->forgetKeysAfter(text);
    return noRecords ? nullptr : Recordset::create();
}

// The test and the start are one job for run, not two, so they act on the same session in one go.
// The result is the nesting level, which is 1 because a second transaction is refused.
int Connection::BeginTrans()
{
    d->run([](engine::Connection &e) {
        if (e.inTransaction())
            throw ComError(AdoErrors::kTransactionActive, QStringLiteral("ADODB.Connection"),
                           QStringLiteral("Only one transaction can be active on this session."));
        e.beginTransaction();
    });
    return 1;
}

// Without a transaction the engine first drops what it holds of an ended one, and only then is the
// error thrown, as the throw leaves the job.
void Connection::CommitTrans()
{
    d->run([](engine::Connection &e) {
        if (!e.inTransaction()) {
            e.forgetEndedTransaction();
            throw ComError(AdoErrors::kNoTransaction, QStringLiteral("ADODB.Connection"), QStringLiteral("No transaction is active."));
        }
        e.commit();
    });
}

void Connection::RollbackTrans()
{
    d->run([](engine::Connection &e) {
        if (!e.inTransaction()) {
            e.forgetEndedTransaction();
            throw ComError(AdoErrors::kNoTransaction, QStringLiteral("ADODB.Connection"), QStringLiteral("No transaction is active."));
        }
        e.rollback();
    });
}

bool Connection::InTransaction() const
{
    // A closed connection answers false, and run is not called for it.
    return d->isOpen() && d->run([](engine::Connection &e) { return e.inTransaction(); });
}

// The relaxed load gives the counter alone and orders no other memory, so it must not serve to
// synchronise threads.
uint64_t Connection::WriteGeneration() const { return d->writes.generation.load(std::memory_order_relaxed); }

// The generation should be one read earlier from WriteGeneration of this same connection; the
// counter of another connection says nothing here.
bool Connection::TableUnchangedSince(const QString &table, uint64_t generation) const
{
    return d->writes.tableUnchangedSince(table, generation);
}

// No value on a closed connection, where there is no session to ask. An open one passes on the
// engine's answer, which may also be none.
std::optional<uint64_t> Connection::OthersCommitMark() const
{
    if (!d->isOpen()) return std::nullopt;
    return d->run([](engine::Connection &e) { return e.othersCommitMark(); });
}

// Does nothing on a closed connection or outside a transaction, so callers need not ask first.
void Connection::TakeWriteLock()
{
    if (!d->isOpen()) return;
    d->run([](engine::Connection &e) {
        if (e.inTransaction()) e.takeWriteLock();
    });
}

// Does not go through run, because the statement to stop may be inside a run at this very moment.
// A null engine means there is nothing to interrupt.
void Connection::Cancel()
{
    if (engine::Connection *e = d->engineForInterrupt()) e->interrupt();
}

// Maps the ADO schema number to the engine's kind, fetches the rows and builds a read-only
// recordset from them in memory. Schemas other than these four raise kFeatureNotAvailable.
RecordsetPtr Connection::OpenSchema(int schema, const Variant &restrictions, const Variant &)
{
    engine::SchemaKind kind;
    switch (schema) {
    case adSchemaTables: kind = engine::SchemaKind::Tables; break;
    case adSchemaColumns: kind = engine::SchemaKind::Columns; break;
    case adSchemaIndexes: kind = engine::SchemaKind::Indexes; break;
    case adSchemaForeignKeys: kind = engine::SchemaKind::ForeignKeys; break;
    default:
        detail::raiseAdo(AdoErrors::kFeatureNotAvailable, QStringLiteral("ADODB.Connection"),
                         QStringLiteral("schema rowset %1").arg(schema));
    }
    // A single value counts as the first restriction; nullish restrictions leave the list empty.
    std::vector<Variant> restr;
    if (restrictions.isArray()) restr = restrictions.array().values();
    else if (!restrictions.isNullish()) restr.push_back(restrictions);
    std::vector<engine::SchemaRow> rows = d->run([&](engine::Connection &e) { return e.schema(kind, restr); });
    const auto &names = engine::schemaColumns(kind);
    std::vector<detail::FieldDef> defs;
    for (size_t c = 0; c < names.size(); ++c) {
        detail::FieldDef f;
        f.name = names[c];
        f.type = adVarWChar;
        f.definedSize = 128;
        // The type of a column comes from its first value that is not nullish: Null, then a Long,
        // gives adInteger with size 4. A column without values stays adVarWChar with 128, and a
        // first string of 200 characters raises that size to 200.
        for (const auto &r : rows) {
            // Relies on each row having a cell for every name in schemaColumns, in the same order.
            const Variant &v = r[c];
            if (v.isNullish()) continue;
            switch (v.kind()) {
            case Variant::Kind::Integer: f.type = adSmallInt; f.definedSize = 2; break;
            case Variant::Kind::Long: f.type = adInteger; f.definedSize = 4; break;
            case Variant::Kind::Boolean: f.type = adBoolean; f.definedSize = 2; break;
            case Variant::Kind::Double: f.type = adDouble; f.definedSize = 8; break;
            case Variant::Kind::Date: f.type = adDate; f.definedSize = 8; break;
            case Variant::Kind::String: f.type = adVarWChar; f.definedSize = std::max<int64_t>(128, v.rawString().size()); break;
            default: break;
            }
            // Leaves the loop over the rows; the breaks above leave only the switch.
            break;
        }
        f.attributes = adFldIsNullable | adFldMayBeNull;
        f.writable = false;
        defs.push_back(f);
    }
    std::vector<detail::RowValues> values;
    values.reserve(rows.size());
    for (const auto &r : rows) values.emplace_back(r);
    RecordsetPtr rs = Recordset::create();
    detail::RecordsetCore &c = Access::core(*rs);
    c.lockType = adLockReadOnly;
    c.cursorLocation = adUseClient;
    // The rows are complete already, so the recordset is filled directly and no statement is
    // opened for it.
    c.install(std::move(defs), std::move(values));
    return rs;
}

// Names each table that has an index of this name, once, in the order the engine gives them. An
// empty schema searches without that restriction.
std::vector<QString> Connection::IndexNameTables(const QString &index, const QString &schema)
{
    // The places follow the order of the indexes schema: catalog, schema, index name, type, table.
    // An Empty cell restricts nothing, so only the name and, if given, the schema narrow the
    // result.
    const std::vector<Variant> restr{Variant(), schema.isEmpty() ? Variant() : Variant(schema), Variant(index),
                                     Variant(), Variant()};
    const std::vector<engine::SchemaRow> rows =
        d->run([&](engine::Connection &e) { return e.schema(engine::SchemaKind::Indexes, restr); });
    std::vector<QString> tables;
    for (const auto &row : rows) {
        const QString table = engine::schemaCell(engine::SchemaKind::Indexes, row, "TABLE_NAME").toString();
        // An index over several columns comes as several rows with the same table, hence the look
        // for a name already taken.
        if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    }
    return tables;
}

const PropertiesPtr &Connection::Properties() const { return d->props; }
const ErrorsPtr &Connection::Errors() const { return d->errors; }

} // namespace ado
