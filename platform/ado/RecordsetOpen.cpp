// Opening a recordset (query, table, file, stream, XML document, fabricated,
// asynchronous), closing, cloning, requerying and saving.

#include "Command.h"
#include "Stream.h"
#include "access_p.h"
#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include "com/CaughtError.h"
#include "com/Dispatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ado::detail {

using com::ComError;
using com::Variant;

/// An opening that runs on the connection's worker thread.
struct AsyncOpen {
    std::atomic<bool> cancelRequested{false};
    // Executing until the statement has produced its first row (or ended),
    // fetching while the rows are copied; the caller's State reads it.
    std::atomic<int> phase{adStateExecuting};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    FieldList fields;
    std::vector<RowValues> rows;
    std::optional<ComError> error;
    ConnectionCore *connection = nullptr;
    uint64_t generation = 0;
};

namespace {

FieldDef fieldOf(const engine::ColumnInfo &c)
{
    FieldDef f;
    f.name = c.name;
    f.type = c.type;
    f.definedSize = c.definedSize;
    f.precision = c.precision;
    f.scale = c.numericScale;
    f.baseTable = c.baseTable;
    f.baseColumn = c.baseColumn;
    f.baseSchema = c.baseSchema;
    f.keyColumn = c.keyColumn;
    f.autoIncrement = c.autoIncrement;
    f.writable = !c.baseTable.isEmpty() && (c.writable || c.autoIncrement);
    f.attributes = attributesFor(c);
    return f;
}

// Reads every row of a query (the client cursor keeps them all), their
// blocks from `arena` when given: the store's that is to hold them.
void readAll(ConnectionCore &cn, engine::ResultSet &rs, int maxRecords, FieldList &defs, std::vector<RowValues> &rows,
             const std::atomic<bool> *cancel, RowArena *arena = nullptr, RowValues::Builder *reused = nullptr)
{
    const auto &cols = rs.columns();
    defs = cn.fieldsFor(rs, [&] {
        std::vector<FieldDef> made;
        made.reserve(cols.size());
        for (const auto &c : cols) made.push_back(fieldOf(c));
        return FieldList(std::move(made), rs.columnNamesSerial());
    });
    const int n = int(cols.size());
    RowValues::Builder own;
    RowValues::Builder &row = reused ? *reused : own;
    row.prepare(size_t(n));
    while ((maxRecords <= 0 || int(rows.size()) < maxRecords) && rs.next()) {
        if (cancel && cancel->load())
            throw RecordsetCore::canceledError();
        rows.push_back(takeRow(rs, row, size_t(n), arena));
    }
}

} // namespace

std::unique_ptr<PendingStart> RecordsetCore::readQuery(ConnectionCore &cn, const QString &sql,
                                                       const std::vector<Variant> &params, FieldList &defs,
                                                       std::vector<RowValues> &rows, RowArena &arena)
{
    // A Sort set before the opening orders every row.
    const bool onDemand = readOnDemand > 0 && maxRecords <= 0 && sort.isEmpty() && startsWithWord(sql, QLatin1String("SELECT"));
    std::unique_ptr<PendingStart> rest;
    cn.run([&](engine::Connection &e) {
        if (!onDemand) {
            auto rs = e.query(sql, params);
            readAll(cn, *rs, maxRecords, defs, rows, nullptr, &arena, &rowBuilder);
            return;
        }
        // The fields first: they tell the query's key and the order the rest
        // is read by. The server's driver fetches a whole result at once:
        // there the rest is read by pages of its order.
        const QString text = withoutComments(sql);
        const bool statementStays = cn.isSqlite();
        const PendingCatalog catalog{
            [&](const QString &table, const QString &schema) { return cn.primaryKeyWith(e, table, schema); },
            [&](const QString &table, const QString &schema) { return cn.uniqueColumnSetsWith(e, table, schema); }};
        PendingPlan plan;
        std::unique_ptr<engine::ResultSet> rs;
        QString first = sql;
        bool probed = false;
        if (!endsInOwnLimit(text)) {
            try {
                auto probe = e.query(text + QStringLiteral(" LIMIT 0"), params);
                readAll(cn, *probe, 0, defs, rows, nullptr, &arena);
                probed = true;
            } catch (const ComError &) {
                // A text that takes no LIMIT: it is read as it is.
            }
        }
        if (probed) {
            plan = planPending(text, defs, e, catalog);
            // Ordered by its key (and by every field where the key may
            // repeat: the rest is then read from the first row again by the
            // same text, the rows held skipped).
            if (!plan.order.empty()) first = plan.ordered;
            if (!plan.order.empty() && !statementStays) first += QStringLiteral(" LIMIT ") + QString::number(readOnDemand);
        } else if (statementStays) {
            rs = e.query(sql, params);
            readAll(cn, *rs, readOnDemand, defs, rows, nullptr, &arena);
            plan = planPending(text, defs, e, catalog);
        }
        const bool pages = !plan.keyFields.empty() && (statementStays || !plan.order.empty());
        if (!rs) {
            rs = e.query(pages ? first : sql, params);
            readAll(cn, *rs, pages ? readOnDemand : 0, defs, rows, nullptr, &arena);
        } else if (!pages) {
            readAll(cn, *rs, 0, defs, rows, nullptr, &arena);
        }
        if (!pages || int(rows.size()) < readOnDemand) return;
        rest = std::make_unique<PendingStart>();
        if (statementStays) rest->rows = std::move(rs);
        else rest->pageRows = std::max(readOnDemand, kServerPageRows);
        rest->sql = statementStays || plan.order.empty() ? first : plan.ordered;
        rest->plan = std::move(plan);
    });
    return rest;
}

void RecordsetCore::keepPending(std::unique_ptr<PendingStart> rest, ConnectionCore &cn, const std::vector<Variant> &params,
                                uint64_t generation)
{
    if (!rest) return;
    auto p = std::make_shared<PendingRead>(cn, *store);
    p->rows = std::move(rest->rows);
    p->sql = std::move(rest->sql);
    p->params = params;
    p->plan = std::move(rest->plan);
    p->pageRows = rest->pageRows;
    p->pageMet = p->pageRows;
    p->generation = generation;
    p->consumed = int64_t(store->rows.size());
    if (p->plan.keyset() && !store->rows.empty()) {
        const RowValues &lastRow = store->rows.back()->values;
        for (const auto &t : p->plan.order) p->last.push_back(lastRow[size_t(t.field)]);
    }
    store->pending = std::move(p);
}

int32_t attributesFor(const engine::ColumnInfo &c)
{
    int32_t a = 0;
    if (!c.baseTable.isEmpty()) a |= adFldUnknownUpdatable;
    if (c.writable && !c.baseTable.isEmpty()) a |= adFldUpdatable;
    if (c.nullable) a |= adFldIsNullable | adFldMayBeNull;
    if (engine::isFixedLengthType(c.type)) a |= adFldFixed;
    if (engine::isLongType(c.type)) a |= adFldLong;
    if (c.keyColumn) a |= adFldKeyColumn;
    return a;
}

ConnectionCore *RecordsetCore::connectionCore() const
{
    return connection && Access::core(*connection).isOpen() ? &Access::core(*connection) : nullptr;
}

void RecordsetCore::setConnection(ConnectionPtr cn)
{
    pollAsync();
    if (state & kBusyStates) raise(AdoErrors::kStillExecuting);
    if (connection == cn) return;
    // Rows left to read come from the connection left.
    if (connection) readAllRows();
    if (connection) Access::core(*connection).detach(this);
    connection = std::move(cn);
    if (connection) Access::core(*connection).attach(this);
    target.reset();
}

// ------------------------------------------------------------------ install

void RecordsetCore::setStore(std::shared_ptr<RowStore> rows)
{
    if (store == rows) return;
    if (store) std::erase(store->users, this);
    store = std::move(rows);
    if (store) store->users.push_back(this);
}

void RecordsetCore::install(FieldList defs, std::vector<RowValues> &&rows, std::shared_ptr<RowStore> into)
{
    // A Sort set before Open orders the rows from the start; one naming no
    // field of them fails the opening and leaves the recordset closed.
    const QString sortAtOpen = state == adStateOpen ? QString() : sort;
    std::vector<SortKey> keys = parseSort(sortAtOpen, defs);
    auto s = into ? std::move(into) : storeToFill();
    s->fields = std::move(defs);
    s->rows.reserve(rows.size());
    for (auto &values : rows) s->append(std::move(values));
    rows.clear();
    s->version = 1;
    setStore(std::move(s));
    batchEditMode = adEditNone;
    // Rows read by a query get their generation from it once installed.
    readGeneration = 0;
    fieldStatus.assign(store->fields.size(), adFieldOK);
    target.reset();
    resetView();
    editMode = adEditNone;
    editRow.reset();
    addReturnRow.reset();
    state = adStateOpen;
    cursorType = adOpenStatic;
    Access::rebuild(*fields);
    if (!keys.empty()) {
        sort = sortAtOpen;
        sortKeys = std::move(keys);
        rebuildView();
    }
    moveFirstQuiet();
}

// ------------------------------------------------------------------ open

void RecordsetCore::openCommand(const CommandPtr &cmd, bool async, bool shapeRefused)
{
    command = cmd;
    if (cmd->ActiveConnection()) setConnection(cmd->ActiveConnection());
    if (!connectionCore()) raise(AdoErrors::kInvalidConnection);
    const QString text = cmd->CommandText();
    if (!shapeRefused) refuseShape(text, kSource);
    // The values go where the last execution's went: a command run again
    // and again (a lookup by key) finds their room emptied by the close.
    std::vector<Variant> values;
    if (sourceParams.empty()) values.swap(sourceParams);
    cmd->boundValues(values);
    openQuery(cmd->statementText(), std::move(values), async);
    this->source = text;
}

void RecordsetCore::openExecuted(const CommandPtr &cmd, int options)
{
    pollAsync();
    if (state != adStateClosed) raise(AdoErrors::kObjectOpen);
    cursorType = adOpenStatic;
    lockType = adLockReadOnly;
    openCommand(cmd, options != adOptionUnspecified && (options & adAsyncExecute), true);
}

void RecordsetCore::open(const Variant &src, const Variant &activeConnection, int cursorTypeArg, int lockTypeArg,
                         int options)
{
    pollAsync();
    if (state != adStateClosed) raise(AdoErrors::kObjectOpen);
    if (cursorTypeArg != adOpenUnspecified) cursorType = cursorTypeArg;
    if (lockTypeArg != adLockUnspecified) lockType = lockTypeArg;
    if (!activeConnection.isMissing()) setConnection(connectionFrom(activeConnection));
    const bool async = options != adOptionUnspecified && (options & adAsyncExecute);
    Variant source = src.isMissing() || src.isEmpty() ? Variant(this->source) : src;
    if (source.isString() && source.rawString().isEmpty() && command) source = Variant(command);

    if (source.isObject()) {
        const com::DispatchPtr obj = source.toObject();
        if (auto cmd = std::dynamic_pointer_cast<Command>(obj)) {
            openCommand(cmd, async, false);
            return;
        }
        if (auto stream = std::dynamic_pointer_cast<Stream>(obj)) {
            if (lockTypeArg == adLockUnspecified) lockType = adLockBatchOptimistic;
            openPersisted(stream->persistedBytes());
            return;
        }
        // An XML document object: its text.
        const Variant xml = com::getProperty(obj, QStringLiteral("xml"));
        if (lockTypeArg == adLockUnspecified) lockType = adLockBatchOptimistic;
        openPersisted(xml.toString().toUtf8());
        return;
    }

    const QString text = source.isNullish() ? QString() : source.toString().trimmed();
    if (text.isEmpty()) {
        openFabricated();
        return;
    }
    refuseShape(text, kSource);
    const bool asFile = options != adOptionUnspecified && (options & adCmdFile);
    if (asFile || (!connectionCore() && QFileInfo(text).isFile())) {
        QFile f(text);
        if (!f.open(QIODevice::ReadOnly))
            throw ComError(com::vbErrFileNotFound, kSource, QStringLiteral("The file \"%1\" cannot be read").arg(text));
        if (lockTypeArg == adLockUnspecified) lockType = adLockBatchOptimistic;
        openPersisted(f.readAll());
        this->source = text;
        return;
    }
    if (!connectionCore()) raise(AdoErrors::kInvalidConnection);
    const bool asTable = options != adOptionUnspecified && (options & (adCmdTable | adCmdTableDirect));
    // Every query opened passes here: no pattern is compiled for it.
    const bool blank = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    const bool bareName = !blank || (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')));
    QString sql = text;
    if (asTable || (bareName && !startsWithWord(text, QLatin1String("SELECT")))) {
        QString name = text;
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
        sql = Access::core(*connection).run([&](engine::Connection &e) {
            return QStringLiteral("SELECT * FROM ") + e.quoteIdentifier(name);
        });
        if (uniqueTable.isEmpty()) uniqueTable = name;
    }
    command.reset();
    openQuery(sql, {}, async);
    this->source = text;
}

void RecordsetCore::openFabricated()
{
    if (appended.empty()) raise(AdoErrors::kIllegalOperation, QStringLiteral("the recordset has no source and no fields"));
    if (lockType == adLockReadOnly && cursorType == adOpenForwardOnly) lockType = adLockBatchOptimistic;
    std::vector<FieldDef> defs = appended;
    install(std::move(defs), {});
}

void RecordsetCore::openPersisted(const QByteArray &data)
{
    PersistedRows p = readPersisted(data);
    std::vector<RowValues> values;
    values.reserve(p.rows.size());
    for (auto &e : p.rows) values.emplace_back(e.values);
    install(p.fields, std::move(values));
    for (size_t i = 0; i < p.rows.size(); ++i) {
        Row &r = *store->rows[i];
        const auto &e = p.rows[i];
        r.flags = e.flags & (Row::PendingInsert | Row::PendingUpdate | Row::PendingDelete);
        if (!e.original.empty() && !(e.flags & Row::PendingInsert))
            r.original = std::make_unique<RowValues>(e.original);
        if (e.flags & Row::Deleted) store->setFlag(r, Row::Deleted, true);
    }
    if (!p.uniqueTable.isEmpty()) uniqueTable = p.uniqueTable;
    if (!p.uniqueSchema.isEmpty()) uniqueSchema = p.uniqueSchema;
    if (p.updateCriteria >= 0) updateCriteria = p.updateCriteria;
    moveFirstQuiet();
}

void RecordsetCore::openQuery(const QString &sql, std::vector<Variant> params, bool async)
{
    ConnectionCore *cn = connectionCore();
    if (!cn) raise(AdoErrors::kInvalidConnection);
    source = sql;
    sourceParams = std::move(params);
    const std::vector<Variant> &bound = sourceParams;
    // Taken before the read: a write meanwhile moves it past this value.
    const uint64_t generation = cn->writes.generation.load(std::memory_order_relaxed);
    if (!async) {
        FieldList defs;
        // The room of the last reading of a few rows (a lookup by key).
        std::vector<RowValues> rows = std::move(rowsRead);
        rows.clear();
        // The rows' blocks go to the memory of the store that keeps them.
        const bool wasSpare = spareStore != nullptr;
        auto into = storeToFill();
        std::unique_ptr<PendingStart> rest;
        try {
            rest = readQuery(*cn, sql, bound, defs, rows, *into->arena);
        } catch (...) {
            rows.clear();
            keepUnfilled(std::move(into), wasSpare);
            throw;
        }
        install(std::move(defs), std::move(rows), std::move(into));
        if (rows.capacity() <= 64) rowsRead = std::move(rows);
        keepPending(std::move(rest), *cn, bound, generation);
        readGeneration = generation;
        return;
    }
    auto job = std::make_shared<AsyncOpen>();
    job->connection = cn;
    job->generation = generation;
    this->async = job;
    state = adStateExecuting;
    const int limit = maxRecords;
    cn->worker().post([job, sql, params = bound, limit] {
        try {
            if (job->cancelRequested) {
                throw RecordsetCore::canceledError();
            }
            job->connection->runUnlisted([&](engine::Connection &e) {
                auto rs = e.query(sql, params);
                job->phase.store(adStateFetching);
                readAll(*job->connection, *rs, limit, job->fields, job->rows, &job->cancelRequested);
            });
        } catch (const ComError &e) {
            job->error = e;
        } catch (const std::exception &e) {
            job->error = ComError(AdoErrors::kGeneric, RecordsetCore::kSource, com::failureText(e));
        }
        std::lock_guard<std::mutex> lock(job->mutex);
        job->done = true;
        job->finished.notify_all();
    });
}

void RecordsetCore::finishAsync() const
{
    auto *self = const_cast<RecordsetCore *>(this);
    std::shared_ptr<AsyncOpen> job = async;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        if (!job->done) {
            self->state = job->phase.load();
            return;
        }
    }
    self->async.reset();
    if (job->error || job->cancelRequested) {
        if (job->error && !job->cancelRequested && self->connection) Access::add(*self->connection->Errors(), *job->error);
        self->state = adStateClosed;
        return;
    }
    try {
        self->install(std::move(job->fields), std::move(job->rows));
        self->readGeneration = job->generation;
    } catch (const ComError &e) {
        if (self->connection) Access::add(*self->connection->Errors(), e);
        self->state = adStateClosed;
    }
}

void RecordsetCore::cancel()
{
    pollAsync();
    if (!async) return;  // nothing runs: no error, as callers cancel whatever state they find
    std::shared_ptr<AsyncOpen> job = async;
    job->cancelRequested = true;
    std::unique_lock<std::mutex> lock(job->mutex);
    while (!job->done) {
        // The statement may start after the first interrupt: repeat it.
        if (engine::Connection *e = job->connection->engineForInterrupt()) e->interrupt();
        job->finished.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    async.reset();
    state = adStateClosed;
}

// ------------------------------------------------------------------ close, clone, requery

void RecordsetCore::close()
{
    pollAsync();
    if (state & kBusyStates) {
        cancel();
        return;
    }
    if (state == adStateClosed) raise(AdoErrors::kObjectClosed);
    if (editMode != adEditNone)
        raise(AdoErrors::kIllegalOperation, QStringLiteral("an edit is in progress: call Update or CancelUpdate first"));
    askMove(adRsnClose);
    state = adStateClosed;
    batchEditMode = adEditNone;
    setStore(nullptr);
    // The row an add came from holds the block its values were read into,
    // and so every row read with it.
    addReturnRow.reset();
    resetView();
    target.reset();
    Access::rebuild(*fields);
    moveComplete(adRsnClose, nullptr);
    recordsetChangeComplete(adRsnClose, nullptr);
}

bool RecordsetCore::closeForReuse() noexcept
{
    try {
        pollAsync();
        const bool setByCaller = !listeners.empty() || props || !appended.empty() || maxRecords != 0 || readOnDemand != 0
                                 || cursorLocation != adUseServer || !uniqueTable.isEmpty() || !uniqueSchema.isEmpty()
                                 || !uniqueCatalog.isEmpty() || !resyncCommand.isEmpty()
                                 || updateCriteria != adCriteriaUpdCols || fieldEventsMuted;
        const bool busy = async || (state & kBusyStates) || editMode != adEditNone || changedFieldInUse
                          || tellingWillChangeRecord != 0;
        // A Field object held elsewhere keeps its block: the next opening
        // makes another (Fields::rebuild).
        // A Field held by itself (its block's share beyond the recordset's
        // and the items') must see its result closed, as close() tells it.
        const long items = fields ? long(fields->Count()) : 0;
        const bool shared = fields.use_count() > 1 || (fieldBlock && fieldBlock.use_count() > 1 + items)
                            || (store && (store.use_count() > 1 || store->users.size() > 1));
        if (setByCaller || busy || shared) return false;
        if (state != adStateClosed) {
            // What close() does, where no one hears of it (no listener, no
            // clone) and no one holds the fields: they stay attached for the
            // next opening, and the emptied store serves it.
            spareStore = store;
            state = adStateClosed;
            setStore(nullptr);
            resetView();
            target.reset();
        }
    } catch (...) {
        return false;
    }
    cursorType = adOpenForwardOnly;
    lockType = adLockReadOnly;
    command.reset();
    source.clear();
    sourceParams.clear();
    readGeneration = 0;
    batchEditMode = adEditNone;
    editRow.reset();
    editValues.clear();
    editChanged.clear();
    addReturnRow.reset();
    addReturnAt = At::Bof;
    fieldStatus.clear();
    mutedWriteMade = false;
    if (spareStore && !(spareStore.use_count() == 1 && spareStore->makeNew())) spareStore.reset();
    return true;
}

void RecordsetCore::closeWithConnection()
{
    pollAsync();
    if (state == adStateClosed) return;
    try {
        if (editMode != adEditNone && !(state & kBusyStates)) cancelUpdate();
        close();
    } catch (const ComError &) {
    }
    if (state == adStateClosed) return;
    state = adStateClosed;
    editMode = adEditNone;
    batchEditMode = adEditNone;
    editRow.reset();
    setStore(nullptr);
    resetView();
    target.reset();
    Access::rebuild(*fields);
}

RecordsetPtr RecordsetCore::clone(int lock)
{
    checkOpen();
    if (lock != adLockUnspecified && lock != adLockReadOnly)
        raise(AdoErrors::kInvalidArgument, QStringLiteral("a clone takes the lock type of its original or read-only"));
    RecordsetPtr rs = Recordset::create();
    RecordsetCore &c = Access::core(*rs);
    c.state = adStateOpen;
    c.setStore(store);
    c.cursorType = cursorType;
    c.cursorLocation = cursorLocation;
    c.lockType = lock == adLockUnspecified ? lockType : lock;
    c.setConnection(connection);
    c.command = command;
    c.source = source;
    c.sourceParams = sourceParams;
    c.uniqueTable = uniqueTable;
    c.uniqueSchema = uniqueSchema;
    c.uniqueCatalog = uniqueCatalog;
    c.resyncCommand = resyncCommand;
    c.updateCriteria = updateCriteria;
    c.readGeneration = readGeneration;
    c.fieldStatus.assign(store->fields.size(), adFieldOK);
    Access::rebuild(*c.fields);
    c.moveFirstQuiet();
    return rs;
}

void RecordsetCore::requery()
{
    checkOpen();
    if (editMode != adEditNone) raise(AdoErrors::kIllegalOperation, QStringLiteral("an edit is in progress"));
    ConnectionCore *cn = connectionCore();
    if (!cn || source.isEmpty()) raise(AdoErrors::kInvalidConnection);
    if (!willChangeRecordset(adRsnRequery)) raiseCanceled();
    askMove(adRsnRequery);
    FieldList defs;
    std::vector<RowValues> rows;
    QString sql = source;
    std::vector<Variant> params = sourceParams;
    if (command) {
        sql = command->statementText();
        params = command->boundValues();
    }
    const uint64_t generation = cn->writes.generation.load(std::memory_order_relaxed);
    std::unique_ptr<PendingStart> rest;
    const bool wasSpare = spareStore != nullptr;
    auto into = storeToFill();
    try {
        rest = readQuery(*cn, sql, params, defs, rows, *into->arena);
    } catch (const ComError &e) {
        rows.clear();
        keepUnfilled(std::move(into), wasSpare);
        moveComplete(adRsnRequery, &e);
        recordsetChangeComplete(adRsnRequery, &e);
        throw;
    }
    // Clones keep the rows they had, as the original's clones did.
    const Variant keptFilter = filter;
    const QString keptSort = sort;
    install(std::move(defs), std::move(rows), std::move(into));
    keepPending(std::move(rest), *cn, params, generation);
    readGeneration = generation;
    try {
        if (!keptSort.isEmpty()) {
            sortKeys = parseSort(keptSort, store->fields);
            sort = keptSort;
        }
        filter = keptFilter;
        rebuildView();
    } catch (const ComError &) {
        filter = int32_t(adFilterNone);
        sort.clear();
        sortKeys.clear();
        rebuildView();
    }
    moveFirstQuiet();
    moveComplete(adRsnRequery, nullptr);
    recordsetChangeComplete(adRsnRequery, nullptr);
}

// ------------------------------------------------------------------ save

namespace {

std::vector<RowImage> imagesOf(RecordsetCore &c)
{
    // A criteria filter limits the rows saved; a filter group or an array
    // of bookmarks does not: every row goes, in the order of Sort.
    bool shown = false;
    std::vector<RowPtr> rows = c.rowsOfFilterScope(true, &shown);
    if (!shown) c.sortRows(rows);
    std::vector<RowImage> out;
    for (const RowPtr &r : rows) {
        if (r->has(Row::Removed)) continue;
        const bool hidden = RowStore::hidden(*r);
        if (hidden && !r->has(Row::PendingDelete)) continue;
        RowImage img{r->values.toVector(), {},
                     uint16_t(r->flags & (Row::PendingInsert | Row::PendingUpdate | Row::PendingDelete))};
        if (r == c.editRow && c.editMode != adEditNone) {
            // An edit in progress is saved as the pending change it would make.
            img.values = c.editValues;
            if (c.editMode == adEditAdd) img.flags = Row::PendingInsert;
            else if (!(img.flags & Row::PendingInsert)) img.flags = Row::PendingUpdate;
        }
        // Only a change or a deletion writes the stored values beside the row's.
        if ((img.flags & (Row::PendingUpdate | Row::PendingDelete)) && !(img.flags & Row::PendingInsert))
            img.original = r->originalValues().toVector();
        out.push_back(std::move(img));
    }
    return out;
}

} // namespace

QByteArray RecordsetCore::saveXml(XmlControlCharacters controls)
{
    checkOpen();
    return writeXml(store->fields, imagesOf(*this), controls);
}

QByteArray RecordsetCore::saveBinary()
{
    checkOpen();
    return writeBinary(store->fields, imagesOf(*this), uniqueTable, uniqueSchema, updateCriteria);
}

void RecordsetCore::save(const Variant &destination, int format, XmlControlCharacters controls)
{
    checkOpen();
    if (format != adPersistXML && format != adPersistADTG)
        raise(AdoErrors::kInvalidArgument, QStringLiteral("%1 is no persistence format").arg(format));
    const QByteArray data = format == adPersistXML ? saveXml(controls) : saveBinary();
    if (destination.isObject()) {
        const com::DispatchPtr obj = destination.toObject();
        if (auto stream = std::dynamic_pointer_cast<Stream>(obj)) stream->receivePersisted(data, format == adPersistXML);
        else com::callMethod(obj, QStringLiteral("loadXML"), {Variant(QString::fromUtf8(data))});
    } else {
        if (destination.isNullish() || destination.toString().isEmpty())
            raise(AdoErrors::kInvalidArgument, QStringLiteral("no file was named"));
        const QString path = destination.toString();
        if (QFileInfo::exists(path))
            throw ComError(AdoErrors::kFileExists, kSource, QStringLiteral("The file \"%1\" already exists.").arg(path));
        // Written beside and renamed into place: a full disk or a write
        // error leaves no truncated file that would read as a smaller rowset.
        // Unbuffered, so that the failing write leaves its errno: a full disk
        // (or a file-size limit) is told apart from a path that cannot be made.
        QSaveFile f(path);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(data) != data.size() || !f.commit()) {
            const int osError = errno;
            if (osError == ENOSPC || osError == EFBIG || osError == EDQUOT) com::raiseError(com::vbErrDiskFull);
            throw ComError(com::vbErrPathNotFound, kSource, QStringLiteral("The file \"%1\" cannot be written").arg(path));
        }
    }
    // The rows were written from the first one on, and the recordset is
    // left standing on its first row, as any move gets there.
    if (visibleCount() > 0) moveTo(adRsnMoveFirst, [&] { moveFirstQuiet(); });
}

} // namespace ado::detail
