// The client cursor: rows, view, position, events, filter, sort and find;
// field values are in RecordsetValues.cpp.

#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include "com/Dispatch.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace ado::detail {

using com::ComError;
using com::Variant;

const QString RecordsetCore::kSource = QStringLiteral("ADODB.Recordset");

// ------------------------------------------------------------------ rows

int32_t Row::status() const
{
    if (has(DBDeleted)) return adRecDBDeleted;
    int32_t s = 0;
    if (has(Deleted)) s |= adRecDeleted;
    else if (has(PendingInsert)) s |= adRecNew;
    else if (has(PendingUpdate)) s |= adRecModified;
    if (has(Conflict)) s |= adRecConcurrencyViolation;
    return s ? s : int32_t(adRecUnmodified);
}

uint64_t FieldList::nextSerial() { return engine::layoutSerial(); }

int FieldList::indexOf(const QString &name) const
{
    const Shared &s = *m_shared;
    // Names are mostly given as declared: the exact spelling first. A few
    // fields are walked, and so are many for the first names asked of them:
    // most lists are of a statement run once or twice, asked a few names,
    // and indexing them costs more than walking them for those. A list
    // asked more is indexed once for every recordset of it.
    constexpr size_t kWalked = 8;
    constexpr uint32_t kWalksBeforeIndex = 32;
    const bool walk = s.defs.size() <= kWalked || (!s.namesIndexed && s.walks < kWalksBeforeIndex);
    if (walk) {
        if (s.defs.size() > kWalked) ++s.walks;
        for (size_t i = 0; i < s.defs.size(); ++i) {
            if (s.defs[i].name == name) return int(i);
        }
    }
    // Each made when first needed: a recordset read by ordinals never needs
    // them. Filled from the last field back, so that a name given twice
    // leads to its first field.
    const qsizetype n = qsizetype(s.defs.size());
    if (!walk) {
        if (!s.namesIndexed) {
            s.byName.reserve(n);
            for (qsizetype i = n; i-- > 0;) s.byName.insert(s.defs[size_t(i)].name, int(i));
            s.namesIndexed = true;
        }
        const auto exact = s.byName.constFind(name);
        if (exact != s.byName.constEnd()) return *exact;
    }
    if (!s.lowerIndexed) {
        s.byLower.reserve(n);
        for (qsizetype i = n; i-- > 0;) s.byLower.insert(s.defs[size_t(i)].name.toLower(), int(i));
        s.lowerIndexed = true;
    }
    return s.byLower.value(name.toLower(), -1);
}

std::shared_ptr<const WriteTarget> FieldList::keptTarget(const QString &table, const QString &schema) const
{
    const Shared &s = *m_shared;
    if (!s.target || s.targetTable != table || s.targetSchema != schema) return nullptr;
    return s.target;
}

void FieldList::keepTarget(const QString &table, const QString &schema, std::shared_ptr<const WriteTarget> t) const
{
    const Shared &s = *m_shared;
    s.targetTable = table;
    s.targetSchema = schema;
    s.target = std::move(t);
}

const RowPtr &RowStore::append(RowValues values)
{
    auto row = std::allocate_shared<Row>(ArenaAllocator<Row>(arena));
    row->values = std::move(values);
    row->id = nextId++;
    // Moved in: the rows of a reading are put here one after another, and
    // a share taken and let go again costs two atomic operations a row.
    rows.push_back(std::move(row));
    ++version;
    return rows.back();
}

void RowStore::remove(const RowPtr &row)
{
    const int64_t i = find(row->id);
    if (i < 0) return;
    if (hidden(*row)) {
        --hiddenCount;
        ++hiddenEpoch;
    }
    removeIndexed(size_t(i));
    row->flags |= Row::Removed;
}

int64_t RowStore::find(uint64_t id) const
{
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const RowPtr &r, uint64_t v) { return r->id < v; });
    if (it == rows.end() || (*it)->id != id) return -1;
    return it - rows.begin();
}

void RowStore::setFlag(Row &row, Row::Flag flag, bool on)
{
    const bool wasHidden = hidden(row);
    if (on) row.flags |= flag;
    else row.flags &= uint16_t(~flag);
    const bool isHidden = hidden(row);
    if (wasHidden != isHidden && !row.has(Row::Removed)) {
        if (isHidden) ++hiddenCount;
        else --hiddenCount;
        ++hiddenEpoch;
    }
}

// ------------------------------------------------------------------ core

RecordsetCore::RecordsetCore(Recordset &o) : owner(o)
{
    fields = Access::newFields(this);
}

// Made when first asked for: most recordsets never are, and a command run
// row by row makes one each time.
const PropertiesPtr &RecordsetCore::properties()
{
    if (props) return props;
    props = std::make_shared<Properties>();
    props->add(QStringLiteral("Unique Table"), [this] { return Variant(uniqueTable); },
               [this](const Variant &v) { setUniqueTable(v.isNullish() ? QString() : v.toString()); });
    props->add(QStringLiteral("Unique Schema"), [this] { return Variant(uniqueSchema); },
               [this](const Variant &v) { setUniqueSchema(v.isNullish() ? QString() : v.toString()); });
    props->add(QStringLiteral("Unique Catalog"), [this] { return Variant(uniqueCatalog); },
               [this](const Variant &v) { uniqueCatalog = v.isNullish() ? QString() : v.toString(); });
    props->add(QStringLiteral("Update Criteria"), [this] { return Variant(int32_t(updateCriteria)); },
               [this](const Variant &v) { setUpdateCriteria(v.toLong()); });
    props->add(QStringLiteral("Resync Command"), [this] { return Variant(resyncCommand); },
               [this](const Variant &v) { resyncCommand = v.isNullish() ? QString() : v.toString(); });
    props->add(QStringLiteral("Update Resync"), Variant(int32_t(1)));
    return props;
}

void RecordsetCore::setUniqueTable(const QString &name)
{
    uniqueTable = name;
    target.reset();
}

void RecordsetCore::setUniqueSchema(const QString &name)
{
    uniqueSchema = name;
    target.reset();
}

void RecordsetCore::setUpdateCriteria(int criteria)
{
    if (criteria < adCriteriaKey || criteria > adCriteriaTimeStamp) raise(AdoErrors::kInvalidArgument);
    updateCriteria = criteria;
}

RecordsetCore::~RecordsetCore()
{
    setStore(nullptr);
    if (connection) Access::core(*connection).detach(this);
    Access::detach(*fields);
}

void RecordsetCore::raise(int32_t number, const QString &detail) const
{
    raiseAdo(number, kSource, detail);
}

ComError RecordsetCore::canceledError()
{
    return ComError(AdoErrors::kCanceled, kSource, QStringLiteral("Operation was canceled."));
}

ComError RecordsetCore::cancelledInEvent()
{
    return ComError(AdoErrors::kOperationCancelled, kSource, QStringLiteral("Operation has been cancelled by the user."));
}

void RecordsetCore::raiseCanceled() const
{
    throw canceledError();
}

void RecordsetCore::checkOpen() const
{
    pollAsync();
    if (state & kBusyStates) raise(AdoErrors::kStillExecuting);
    if (state != adStateOpen || !store) raise(AdoErrors::kObjectClosed);
}

void RecordsetCore::checkWritable() const
{
    checkOpen();
    if (lockType == adLockReadOnly) raise(AdoErrors::kFeatureNotAvailable, QStringLiteral("the recordset is read-only"));
}

const FieldDef &RecordsetCore::fieldDef(int i) const
{
    if (store) return store->fields[size_t(i)];
    return appended[size_t(i)];
}

// ------------------------------------------------------------------ view

void RecordsetCore::syncView()
{
    if (!store || view.version == store->version) return;
    if (!view.identity) {
        std::erase_if(view.rows, [](const RowPtr &r) { return r->has(Row::Removed); });
        if (!view.filtered) {
            // Rows added by a clone show at the end of a sorted view, as the
            // original kept them until the next sort.
            auto it = std::upper_bound(store->rows.begin(), store->rows.end(), view.maxId,
                                       [](uint64_t v, const RowPtr &r) { return v < r->id; });
            for (; it != store->rows.end(); ++it) view.rows.push_back(*it);
        }
        view.pos.clear();
    }
    view.maxId = store->nextId - 1;
    view.version = store->version;
}

size_t RecordsetCore::viewSize()
{
    readAllRows();
    return heldSize();
}

const RowPtr &RecordsetCore::rowAt(size_t i)
{
    return view.identity ? store->rows[i] : view.rows[i];
}

int64_t RecordsetCore::indexOf(const RowPtr &row)
{
    syncView();
    if (!row || row->has(Row::Removed)) return -1;
    if (view.identity) {
        if (hint < store->rows.size() && store->rows[hint] == row) return int64_t(hint);
        const int64_t i = store->find(row->id);
        if (i >= 0) hint = size_t(i);
        return i;
    }
    if (hint < view.rows.size() && view.rows[hint] == row) return int64_t(hint);
    if (view.pos.isEmpty()) {
        for (size_t i = 0; i < view.rows.size(); ++i) view.pos.insert(view.rows[i]->id, int(i));
    }
    auto it = view.pos.constFind(row->id);
    if (it == view.pos.constEnd()) return -1;
    hint = size_t(*it);
    return *it;
}

bool RecordsetCore::skipped(const Row &row) const { return RowStore::hidden(row) && !view.showsDeleted; }

int RecordsetCore::visibleCount()
{
    if (store && store->pending && view.identity) {
        // The rows held and those the count expects beyond them.
        const size_t held = heldSize();
        PendingRead &p = *store->pending;
        int64_t unread = 0;
        if (p.connection && p.connection->isOpen()) {
            try {
                unread = p.connection->run([&](engine::Connection &e) { return pendingUnread(p, e); });
            } catch (const ComError &) {
                // No count: the rows themselves tell.
                unread = -1;
            }
        }
        if (unread < 0) {
            readAllRows();
            return visibleCount();
        }
        if (store->pending) {
            const int64_t shown = int64_t(view.showsDeleted ? held : held - store->hiddenCount);
            return int(std::min<int64_t>(shown + unread, INT32_MAX));
        }
    }
    const size_t n = viewSize();
    if (view.showsDeleted) return int(n);
    if (view.identity) return int(n - store->hiddenCount);
    if (store->hiddenCount == 0) return int(n);
    if (view.countVersion != store->version || view.countEpoch != store->hiddenEpoch) {
        int c = 0;
        for (const RowPtr &r : view.rows) c += RowStore::hidden(*r) ? 0 : 1;
        view.visibleCount = c;
        view.countVersion = store->version;
        view.countEpoch = store->hiddenEpoch;
    }
    return view.visibleCount;
}

int RecordsetCore::heldVisibleCount()
{
    if (store && store->pending && view.identity) {
        const size_t held = heldSize();
        return int(std::min<int64_t>(int64_t(view.showsDeleted ? held : held - store->hiddenCount), INT32_MAX));
    }
    return visibleCount();
}

bool RecordsetCore::noneVisible()
{
    // The count of a query still being read is a question to the database.
    if (store && store->pending && view.identity && heldVisibleCount() > 0) return false;
    return visibleCount() == 0;
}

void RecordsetCore::resetView()
{
    view = View();
    filter = int32_t(adFilterNone);
    sort.clear();
    sortKeys.clear();
    at = At::Bof;
    cur.reset();
    hint = 0;
}

void RecordsetCore::rebuildView()
{
    const bool hasFilter = !(filter.kind() != Variant::Kind::String && filter.kind() != Variant::Kind::Array
                             && filter.toLong() == adFilterNone);
    if (hasFilter || !sortKeys.empty()) readAllRows();
    view.pos.clear();
    view.countVersion = ~0ull;
    if (!hasFilter && sortKeys.empty()) {
        view.identity = true;
        view.rows.clear();
        view.filtered = false;
        view.showsDeleted = false;
        view.version = store->version;
        view.maxId = store->nextId - 1;
        return;
    }
    std::vector<RowPtr> rows;
    bool showsDeleted = false;
    if (!hasFilter) {
        rows = store->rows;
    } else if (filter.isString()) {
        const auto criteria = Criteria::parse(filter.rawString(), store->fields);
        const auto keep = [&](const RowPtr &r) {
            if (!RowStore::hidden(*r) && criteria->matches(r->values)) rows.push_back(r);
        };
        // Only the rows holding a key the criteria require can match; the
        // whole criteria still decides for each of them.
        const auto key = criteria->requiredKey();
        if (const std::vector<uint32_t> *keyed = key ? store->rowsKeyed(key->field, key->key) : nullptr) {
            for (const uint32_t i : *keyed) keep(store->rows[i]);
        } else {
            for (const RowPtr &r : store->rows) keep(r);
        }
    } else if (filter.isArray()) {
        // The rows the bookmarks name, once each, in the recordset's order.
        for (const Variant &bm : filter.array().values()) {
            if (RowPtr r = rowOfBookmark(bm)) rows.push_back(r);
        }
        std::sort(rows.begin(), rows.end(), [](const RowPtr &a, const RowPtr &b) { return a->id < b->id; });
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    } else {
        const int group = filter.toLong();
        showsDeleted = group != adFilterFetchedRecords;
        for (const RowPtr &r : store->rows) {
            bool keep = false;
            switch (group) {
            case adFilterPendingRecords: keep = r->pending(); break;
            case adFilterAffectedRecords: keep = r->has(Row::Affected); break;
            case adFilterFetchedRecords: keep = !RowStore::hidden(*r); break;
            case adFilterConflictingRecords: keep = r->has(Row::Conflict); break;
            default: break;
            }
            if (keep) rows.push_back(r);
        }
    }
    sortRows(rows);
    view.identity = false;
    view.rows = std::move(rows);
    view.filtered = hasFilter;
    view.showsDeleted = showsDeleted;
    view.version = store->version;
    view.maxId = store->nextId - 1;
}

void RecordsetCore::sortRows(std::vector<RowPtr> &rows) const { detail::sortRows(rows, sortKeys); }

// ------------------------------------------------------------------ position

// A row deleted where the cursor stands stays the current row until the
// cursor moves, the last one left too: BOF and EOF stay False, and the next
// move goes past it. A loop that deletes rows as it walks them ends on EOF.
bool RecordsetCore::standsOnDeletedRow() const
{
    return at == At::Row && cur && !cur->has(Row::Removed) && RowStore::hidden(*cur);
}

bool RecordsetCore::isBofCounted()
{
    checkOpen();
    return at == At::Bof || (noneVisible() && !standsOnDeletedRow());
}

bool RecordsetCore::isEofCounted()
{
    checkOpen();
    return at == At::Eof || (noneVisible() && !standsOnDeletedRow());
}

const Row &RecordsetCore::currentRow()
{
    checkOpen();
    if (at != At::Row || !cur || cur->has(Row::Removed)) raise(AdoErrors::kNoCurrentRecord);
    if (RowStore::hidden(*cur) && editRow != cur)
        raise(AdoErrors::kRowDeleted, QStringLiteral("the current row was deleted"));
    return *cur;
}

RowPtr RecordsetCore::firstVisible(int64_t from, int step)
{
    // Forward, or back from a row held, the rows still to read are read
    // only as far as the walk goes.
    if (store->pending && (step > 0 || from < int64_t(heldSize()))) {
        for (int64_t i = from; holds(i); i += step) {
            const RowPtr &r = rowAt(size_t(i));
            if (!skipped(*r)) {
                hint = size_t(i);
                return r;
            }
        }
        return nullptr;
    }
    const int64_t n = int64_t(viewSize());
    for (int64_t i = from; i >= 0 && i < n; i += step) {
        const RowPtr &r = rowAt(size_t(i));
        if (!skipped(*r)) {
            hint = size_t(i);
            return r;
        }
    }
    return nullptr;
}

void RecordsetCore::placeAt(const RowPtr &row)
{
    if (row) {
        at = At::Row;
        cur = row;
    } else {
        cur.reset();
    }
}

void RecordsetCore::moveFirstQuiet()
{
    RowPtr r = firstVisible(0, 1);
    if (r) placeAt(r);
    else {
        at = At::Bof;
        cur.reset();
    }
}

void RecordsetCore::moveTo(EventReasonEnum reason, CallRef<void()> place)
{
    askMove(reason);
    try {
        commitEditIfAny();
        place();
    } catch (const ComError &e) {
        moveComplete(reason, &e);
        throw;
    }
    moveComplete(reason, nullptr);
}

// Where a row stood that is no longer in the view: the first row after it.
static int64_t positionAfterRemoved(RecordsetCore &c)
{
    if (!c.cur) return 0;
    if (c.view.identity) {
        auto it = std::upper_bound(c.store->rows.begin(), c.store->rows.end(), c.cur->id,
                                   [](uint64_t v, const RowPtr &r) { return v < r->id; });
        return it - c.store->rows.begin();
    }
    return int64_t(std::min(c.hint, c.view.rows.size()));
}

int RecordsetCore::absolutePosition()
{
    checkOpen();
    if (!atVisibleRow() && noneVisible()) return adPosUnknown;
    if (at == At::Bof) return adPosBOF;
    if (at == At::Eof) return adPosEOF;
    const int64_t idx = indexOf(cur);
    if (idx < 0 || skipped(*cur)) return adPosUnknown;
    if (view.showsDeleted || store->hiddenCount == 0) return int(idx + 1);
    int pos = 0;
    for (int64_t i = 0; i <= idx; ++i) pos += skipped(*rowAt(size_t(i))) ? 0 : 1;
    return pos;
}

RowPtr RecordsetCore::rowOfBookmark(const Variant &bm)
{
    if (bm.isNullish() || bm.isObject() || bm.isArray() || bm.isString()) return nullptr;
    double d;
    try {
        d = bm.toDouble();
    } catch (const ComError &) {
        return nullptr;
    }
    if (d < 1 || d != std::floor(d)) return nullptr;
    const int64_t i = store->find(uint64_t(d));
    return i < 0 ? nullptr : store->rows[size_t(i)];
}

// ------------------------------------------------------------------ events

// The callers test for listeners first: a recordset nobody listens to
// pays nothing per row.
bool RecordsetCore::fire(EventId id, int reason, CallRef<void(RecordsetEvents &, EventStatusEnum &)> call)
{
    if (listeners.empty()) return true;
    bool canceled = false;
    // An event with a reason is declined for that reason only: a sink that
    // wants none of it declines it once for every reason.
    const size_t slot = size_t(std::countr_zero(uint32_t(id)));
    const uint32_t reasonBit = reason > 0 && reason < 32 ? uint32_t(1) << reason : 0;
    const auto declined = [&](const Listener &l) {
        return reasonBit ? (l.unwantedReasons[slot] & reasonBit) != 0 : (l.unwanted & id) != 0;
    };
    // The entry is read only before the call: handlers may add or remove
    // listeners, the sink it names is kept alive meanwhile (by a share
    // taken here, or by itself when it says so: most events of a data
    // source's rows go to such a sink, and a share costs two atomic
    // operations per event).
    const auto tell = [&](const Listener &l) {
        if (declined(l)) return;
        RecordsetEvents *const target = l.address;
        std::shared_ptr<RecordsetEvents> held;
        if (l.keepsItselfAlive) {
            if (l.sink.expired()) return;
        } else {
            held = l.sink.lock();
            if (!held) return;
        }
        EventStatusEnum status = adStatusOK;
        call(*target, status);
        if (status == adStatusCancel) canceled = true;
        if (status == adStatusUnwantedEvent) {
            for (Listener &m : listeners) {
                if (m.address != target || m.sink.lock().get() != target) continue;
                if (reasonBit) m.unwantedReasons[slot] |= reasonBit;
                else m.unwanted |= id;
            }
        }
    };
    if (listeners.size() == 1) {
        // The usual single listener (the owner of the recordset); an event
        // it declined costs the test alone.
        if (declined(listeners.front())) return true;
        tell(listeners.front());
    } else {
        // Handlers may add or remove listeners: walk a copy, made on the
        // stack for the usual few (an event a field writes is told twice
        // when a clone listens).
        const QVarLengthArray<Listener, 8> copy(listeners.begin(), listeners.end());
        for (const Listener &l : copy) tell(l);
    }
    std::erase_if(listeners, [](const Listener &l) { return l.sink.expired(); });
    return !canceled;
}

bool RecordsetCore::clonesListen() const
{
    for (const RecordsetCore *c : store->users) {
        if (c != this && !c->listeners.empty()) return true;
    }
    return false;
}

bool RecordsetCore::fireShared(EventId id, int reason,
                               CallRef<void(RecordsetCore &, RecordsetEvents &, EventStatusEnum &)> call)
{
    const auto tell = [&](RecordsetCore &c) {
        if (c.listeners.empty()) return true;
        // While its handlers are told that rows will change, a recordset's
        // Filter reads adFilterAffectedRecords and cannot be set.
        const int telling = id == EvWillChangeRecord ? 1 : 0;
        c.tellingWillChangeRecord += telling;
        const auto told = qScopeGuard([&] { c.tellingWillChangeRecord -= telling; });
        return c.fire(id, reason, [&](RecordsetEvents &l, EventStatusEnum &s) { call(c, l, s); });
    };
    bool go = tell(*this);
    if (!store || store->users.size() < 2) return go;
    // Handlers may close or open clones: walk a copy and skip those gone.
    const std::shared_ptr<RowStore> rows = store;
    const QVarLengthArray<RecordsetCore *, 8> others(rows->users.begin(), rows->users.end());
    for (RecordsetCore *c : others) {
        if (c == this || std::find(rows->users.begin(), rows->users.end(), c) == rows->users.end()) continue;
        go = tell(*c) && go;
    }
    return go;
}

bool RecordsetCore::willMove(EventReasonEnum reason)
{
    if (listeners.empty()) return true;
    return fire(EvWillMove, reason, [&](RecordsetEvents &l, EventStatusEnum &s) { l.WillMove(reason, s, owner); });
}

void RecordsetCore::askMove(EventReasonEnum reason)
{
    if (willMove(reason)) return;
    const ComError told = cancelledInEvent();
    moveComplete(reason, &told);
    raiseCanceled();
}

void RecordsetCore::moveComplete(EventReasonEnum reason, const ComError *error)
{
    if (listeners.empty()) return;
    fire(EvMoveComplete, reason, [&](RecordsetEvents &l, EventStatusEnum &s) {
        if (error) s = adStatusErrorsOccurred;
        l.MoveComplete(reason, error, s, owner);
    });
}

bool RecordsetCore::willChangeRecord(EventReasonEnum reason, int count)
{
    if (!hasListeners()) return true;
    return fireShared(EvWillChangeRecord, reason, [&](RecordsetCore &c, RecordsetEvents &l, EventStatusEnum &s) {
        l.WillChangeRecord(reason, count, s, c.owner);
    });
}

void RecordsetCore::askChangeRecord(EventReasonEnum reason, int count)
{
    if (willChangeRecord(reason, count)) return;
    const ComError told = cancelledInEvent();
    recordChangeComplete(reason, count, &told);
    raiseCanceled();
}

void RecordsetCore::recordChangeComplete(EventReasonEnum reason, int count, const ComError *error)
{
    if (!hasListeners()) return;
    fireShared(EvRecordChangeComplete, reason, [&](RecordsetCore &c, RecordsetEvents &l, EventStatusEnum &s) {
        if (error) s = adStatusErrorsOccurred;
        l.RecordChangeComplete(reason, count, error, s, c.owner);
    });
}

bool RecordsetCore::willChangeRecordset(EventReasonEnum reason)
{
    if (listeners.empty()) return true;
    return fire(EvWillChangeRecordset, reason,
                [&](RecordsetEvents &l, EventStatusEnum &s) { l.WillChangeRecordset(reason, s, owner); });
}

void RecordsetCore::recordsetChangeComplete(EventReasonEnum reason, const ComError *error)
{
    if (listeners.empty()) return;
    fire(EvRecordsetChangeComplete, reason, [&](RecordsetEvents &l, EventStatusEnum &s) {
        if (error) s = adStatusErrorsOccurred;
        l.RecordsetChangeComplete(reason, error, s, owner);
    });
}

// ------------------------------------------------------------------ filter, sort, find

void RecordsetCore::setFilter(const Variant &v, Criteria::Limits limits)
{
    checkOpen();
    if (tellingWillChangeRecord > 0)
        raise(AdoErrors::kIllegalOperation, QStringLiteral("Filter cannot be set while WillChangeRecord is handled"));
    Variant next;
    if (v.isNullish() || (v.isString() && v.rawString().trimmed().isEmpty())) {
        next = int32_t(adFilterNone);
    } else if (v.isString()) {
        Criteria::parse(v.rawString(), store->fields, limits);  // refuse a bad text before anything changes
        next = v;
    } else if (v.isArray()) {
        next = v;
    } else {
        const int group = v.toLong();
        if (group != adFilterNone && group != adFilterPendingRecords && group != adFilterAffectedRecords
            && group != adFilterFetchedRecords && group != adFilterConflictingRecords)
            raise(AdoErrors::kInvalidArgument, QStringLiteral("%1 is no filter group").arg(group));
        next = int32_t(group);
    }
    moveTo(adRsnMove, [&] {
        filter = next;
        rebuildView();
        moveFirstQuiet();
    });
}

void RecordsetCore::setSort(const QString &v)
{
    pollAsync();
    if (state == adStateClosed) {
        // Kept for the rows an Open will bring; their fields are checked then.
        sort = v.trimmed();
        return;
    }
    checkOpen();
    auto keys = parseSort(v, store->fields);
    moveTo(adRsnMove, [&] {
        sort = v.trimmed();
        sortKeys = std::move(keys);
        const RowPtr keep = at == At::Row ? cur : nullptr;
        rebuildView();
        if (keep && indexOf(keep) >= 0 && !skipped(*keep)) placeAt(keep);
        else moveFirstQuiet();
    });
}

void RecordsetCore::find(const QString &criteria, int skip, int direction, const Variant &start, Criteria::Limits limits)
{
    checkOpen();
    const auto c = Criteria::parse(criteria, store->fields, limits);
    if (!c->isSingleCondition())
        raise(AdoErrors::kInvalidArgument, QStringLiteral("Find takes a single condition: \"%1\"").arg(criteria));
    const int step = direction == adSearchBackward ? -1 : 1;
    // Our bookmarks are Doubles; the BookmarkEnum constants come as integers.
    const bool constant = !start.isNullish() && start.kind() != Variant::Kind::Double;
    const int which = constant ? start.toLong() : adBookmarkCurrent;
    // Forward from a row held, rows still to read are read only until found.
    const bool readOn = store->pending && step > 0 && which != adBookmarkLast && at != At::Eof;
    const int64_t n = int64_t(readOn ? heldSize() : viewSize());
    int64_t base;
    if (!start.isNullish() && !constant) {
        const RowPtr r = rowOfBookmark(start);
        base = r ? indexOf(r) : -1;
        if (base < 0) raise(AdoErrors::kInvalidArgument, QStringLiteral("the start bookmark is not valid"));
    } else if (which == adBookmarkFirst) {
        base = 0;
    } else if (which == adBookmarkLast) {
        base = n - 1;
    } else if (at == At::Row) {
        base = indexOf(cur);
        if (base < 0) base = positionAfterRemoved(*this) - (step < 0 ? 1 : 0);
    } else if (at == At::Bof) {
        base = step > 0 ? 0 : -1;
        if (step > 0) skip = 0;
    } else {
        base = step < 0 ? n - 1 : n;
        if (step < 0) skip = 0;
    }
    const int64_t from = base + int64_t(skip) * step;
    moveTo(adRsnMove, [&] {
        const int64_t count = readOn ? INT64_MAX : int64_t(viewSize());
        for (int64_t i = from; i >= 0 && i < count && (!readOn || holds(i)); i += step) {
            const RowPtr &r = rowAt(size_t(i));
            if (!skipped(*r) && c->matches(r->values)) {
                hint = size_t(i);
                placeAt(r);
                return;
            }
        }
        at = step > 0 ? At::Eof : At::Bof;
        cur.reset();
    });
}

} // namespace ado::detail
