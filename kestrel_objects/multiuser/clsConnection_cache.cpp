// The connection's two keyed stores: the data-source cache, a few slotCount per
// table from which a new data source can take over rows already read, and
// the multiple-operation cache that maps copied rows to their copies while
// one multi-row operation runs.

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/lib/plainNumber.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <limits>

using kestrel::connection::CacheEntry;

// Without a data source there is nobody to tell, so an empty holder may call this at any time.
void kestrel::connection::HeldDataSource::tell(bool held) const
{
    if (m_ds) clsDataSourceLibrary::SetHeldByConnection(*m_ds, held);
}

std::shared_ptr<const void> clsConnectionLibrary::LifeToken(const clsConnection &cn) { return cn.d->lifeToken; }

// ------------------------------------------------------------------ data-source cache

using Library = clsConnectionLibrary;

namespace {

/// Takes out the entries of data sources that are gone.
void forgetGone(std::optional<kestrel::connection::KeyedList<CacheEntry>> &cache)
{
    // Nothing happens while no cache has been created, and sweeping does not create one.
    if (cache) std::erase_if(cache->items(), [](const auto &item) { return item.second.gone(); });
}

/// Takes out the name's slots whose data sources are gone: a slot a data
/// source left by ending is free again. Only the count needs the rest
/// swept.
void forgetGoneSlots(kestrel::connection::KeyedList<CacheEntry> &cache, const QString &name, int16_t slotCount)
{
    // Asks about the slots allowed at this moment and leaves the entry at slotCount, the counter's
    // key, alone.
    for (int16_t slot = 0; slot < slotCount; ++slot) {
        const QString key = clsConnectionLibrary::CacheSlotKey(name, slot);
        if (const CacheEntry *entry = cache.find(key); entry && entry->gone()) cache.remove(key);
    }
}

/// The key of the slot that holds `ds`; empty when none does.
QString slotHolding(const clsConnection &cn, const kestrel::connection::KeyedList<CacheEntry> &cache,
                    const clsDataSource &ds)
{
    // The slots are made from the object name of the data source's own table, so an entry kept
    // under some other key is not found here. An entry whose data source has ended locks to null
    // and can never equal the address of `ds`.
    const QString name = ds.Table()->ObjectName();
    for (int16_t slot = 0; slot < clsConnectionLibrary::TableCacheSlots(cn); ++slot) {
        const QString key = clsConnectionLibrary::CacheSlotKey(name, slot);
        if (const CacheEntry *entry = cache.find(key); entry && entry->dataSource.lock().get() == &ds) return key;
    }
    return {};
}

} // namespace

// The counter of a name sits one past its last slot, so its key moves with this number: for Orders
// it is 1Orders with one slot and 2Orders with two.
int16_t clsConnectionLibrary::TableCacheSlots(const clsConnection &cn)
{
    const auto &d = cn.d;
    // One user, or transactions that keep rows of their own: one slot is all
    // that can be shared safely.
    return d->accessType == kratSingleUser || d->useTransaction ? int16_t(1) : d->tableCacheSize;
}

QString clsConnectionLibrary::CacheSlotKey(const QString &name, int16_t slot)
{
    // The first slot goes by the plain name, so a lookup by table name alone reaches it. The
    // others put the number in front: slot 1 of Orders is 1Orders.
    return slot == 0 ? name : QString::number(slot) + name;
}

// Stores a data source under a name, or with a null `ds` takes the name's slots out. The entries
// hold weak pointers, so the cache never keeps a data source alive. Storing fills slot 0 first,
// then slot 1 when at least two slots are allowed. Once both are taken, slot 1 is the one
// replaced.
void clsConnectionLibrary::CacheDataSource(clsConnection &cn, const QString &key,
                                           const std::shared_ptr<clsDataSource> &ds)
{
    auto &d = cn.d;
    if (key.isEmpty()) return;
    if (ds) {
        const ado::RecordsetPtr rs = clsDataSourceLibrary::GetRecordsetNoRefresh(*ds);
        // Rows behind a cursor that is not on the client are not kept for sharing. A data source
        // that has no recordset yet passes this test and is stored.
        if (rs && rs->CursorLocation() != ado::adUseClient) return;
    }
    if (!d->dataSourceCache) d->dataSourceCache.emplace();
    auto &cache = *d->dataSourceCache;
    const int16_t slotCount = Library::TableCacheSlots(cn);

    if (!ds) {
        cache.remove(key);
        // A numeric key has no further slots: slot 1 of "12" would be "112", which could be a
        // numeric key in its own right. For a name, slots 1 to slotCount - 1 go as well, while the
        // counter entry stays.
        if (!modOSWinUtil::IsNumericValue(com::Variant(key))) {
            for (int16_t slot = 1; slot < slotCount; ++slot) cache.remove(Library::CacheSlotKey(key, slot));
        }
    } else {
        // Must come before the slot is chosen. A data source that has ended would otherwise still
        // occupy slot 0 and push the new one to slot 1.
        forgetGoneSlots(cache, key, slotCount);
        int16_t slot = 0;
        if (!modOSWinUtil::IsNumericValue(com::Variant(key)) && cache.find(Library::CacheSlotKey(key, 0))) {
            if (slotCount >= 2) {
                const CacheEntry *entry = cache.find(Library::CacheSlotKey(key, 1));
                // The data source already sits in slot 1, so the entry and the counter stay as
                // they are.
                if (entry && entry->dataSource.lock() == ds) return;
                slot = 1;
            }
        }
        // The counter entry remembers which slot was filled last. `slot` is 1 only when slotCount
        // is at least 2, so for a name with one or more slots the two keys written here differ.
        cache.replace(Library::CacheSlotKey(key, slotCount), CacheEntry{{}, slot, true});
        cache.replace(Library::CacheSlotKey(key, slot), CacheEntry{ds, 0, false});
    }
}

// Tells by its result whether an entry was taken out. Only the first slot that holds the data
// source is cleared.
bool clsConnectionLibrary::UncacheDataSource(clsConnection &cn, const std::shared_ptr<clsDataSource> &ds)
{
    if (!ds || !cn.d->dataSourceCache) return false;
    const QString slotKey = slotHolding(cn, *cn.d->dataSourceCache, *ds);
    if (slotKey.isEmpty()) return false;
    clsConnectionLibrary::RemoveCacheEntry(cn, com::Variant(slotKey));
    return true;
}

int32_t clsConnectionLibrary::CachedDataSourceCount(const clsConnection &cn)
{
    // Swept first, so that data sources that have ended do not count. The sweep covers the whole
    // cache, not one name's slots.
    forgetGone(cn.d->dataSourceCache);
    return cn.d->dataSourceCache ? cn.d->dataSourceCache->size() : 0;
}

// Takes a finished slot key as CacheSlotKey makes it. A missing entry and one whose data source
// has ended both give null.
std::shared_ptr<clsDataSource> clsConnectionLibrary::CachedDataSource(const clsConnection &cn, const QString &key)
{
    const auto &d = cn.d;
    if (!d->dataSourceCache) return nullptr;
    const CacheEntry *entry = d->dataSourceCache->find(key);
    return entry ? entry->dataSource.lock() : nullptr;
}

com::Variant clsConnectionLibrary::CacheCounter(const clsConnection &cn, const QString &name)
{
    const auto &d = cn.d;
    if (!d->dataSourceCache) return {};
    // The flag has to be tested as well as the key. With one slot the counter's key is 1Orders,
    // which is also where slot 1 of Orders lives when two are allowed, so a data source may stand
    // there.
    const CacheEntry *entry = d->dataSourceCache->find(CacheSlotKey(name, TableCacheSlots(cn)));
    return entry && entry->counterEntry ? com::Variant(entry->counter) : com::Variant();
}

// The variant's type decides how it is read: a number is a position counted from 1, anything else
// is a key. Positions outside the list are ignored, and those behind a removed entry move down by
// one.
void clsConnectionLibrary::RemoveCacheEntry(clsConnection &cn, const com::Variant &keyOrPosition)
{
    auto &d = cn.d;
    if (d->dataSourceCache) {
        auto &items = d->dataSourceCache->items();
        if (keyOrPosition.isNumericType()) {
            const int position = keyOrPosition.toLong();
            if (position >= 1 && position <= int(items.size())) items.erase(items.begin() + (position - 1));
        } else {
            d->dataSourceCache->remove(keyOrPosition.toString());
        }
    }
}

void clsConnection::ReleaseCache()
{
    if (!d->dataSourceCache) return;
    // Going from the last position, each pass takes out exactly one entry, because the size is
    // always a valid position. The loop therefore ends.
    while (d->dataSourceCache->size() > 0)
        Library::RemoveCacheEntry(*this, com::Variant(int32_t(d->dataSourceCache->size())));
    d->dataSourceCache.reset();
}

bool clsConnection::TestCachedDataSource(const std::shared_ptr<clsDataSource> &objDS)
{
    if (!objDS || !d->dataSourceCache) return false;
    // Every data source of a table asks this when a new one looks for rows
    // to share: the entries are told apart by whose they are, without making
    // the slots' keys, and only an entry of this one is looked at further.
    using Cache = kestrel::connection::KeyedList<CacheEntry>;
    const int16_t slotCount = Library::TableCacheSlots(*this);
    for (const auto &[key, entry] : d->dataSourceCache->items()) {
        // Comparing ownership both ways finds a shared owner without locking the weak pointer,
        // which keeps the pass over foreign entries cheap.
        if (entry.dataSource.owner_before(objDS) || objDS.owner_before(entry.dataSource)) continue;
        if (entry.dataSource.lock() != objDS) continue;
        const QString name = objDS->Table()->ObjectName();
        // Being in the list is not enough: the entry must stand under one of the slots of the
        // table's object name. A data source cached only under another key gives false.
        for (int16_t slot = 0; slot < slotCount; ++slot)
            if (Cache::sameKey(key, Library::CacheSlotKey(name, slot))) return true;
    }
    return false;
}

// Unlike TestCachedDataSource this asks about the rows, not the object: two different data sources
// that share one recordset count as a match. Closed data sources are left out on both sides.
bool clsConnection::TestCachedRecordset(const std::shared_ptr<clsDataSource> &objDS)
{
    if (!objDS || objDS->DataClosed() || !d->dataSourceCache) return false;
    const QString name = objDS->Table()->ObjectName();
    for (int16_t slot = 0; slot < Library::TableCacheSlots(*this); ++slot) {
        const CacheEntry *entry = d->dataSourceCache->find(Library::CacheSlotKey(name, slot));
        const auto cached = entry ? entry->dataSource.lock() : nullptr;
        if (!cached || cached->DataClosed()) continue;
        if (clsDataSourceLibrary::GetRecordsetNoRefresh(*cached)
            == clsDataSourceLibrary::GetRecordsetNoRefresh(*objDS))
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ multiple-operation cache

void clsConnectionLibrary::SetMultipleOperationCache(clsConnection &cn, bool stop,
                                                     const std::shared_ptr<clsConnection> &partner)
{
    auto &d = cn.d;
    // The old map and partner go in either case, so starting again begins with an empty map and
    // never mixes the copies of two operations.
    d->multipleOperationCache.reset();
    d->multipleOperationPartner.reset();
    if (stop) return;
    d->multipleOperationCache.emplace();
    d->multipleOperationPartner = partner;
}

void clsConnection::MultipleOperationCacheStart()
{
    // A map already open is kept with its copies and partner, whereas
    // MultipleOperationCacheStartEx replaces both.
    if (!d->multipleOperationCache) d->multipleOperationCache.emplace();
}

void clsConnection::MultipleOperationCacheStartEx(const std::shared_ptr<clsConnection> &p_objForConnection)
{
    Library::SetMultipleOperationCache(*this, false, p_objForConnection);
}

void clsConnection::MultipleOperationCacheStop()
{
    if (d->multipleOperationCache) Library::SetMultipleOperationCache(*this, true, nullptr);
}

bool clsConnection::MultipleOperationCacheStarted() const { return d->multipleOperationCache.has_value(); }
bool clsConnectionLibrary::MultipleOperationCacheActive(const clsConnection &cn)
{
    return cn.d->multipleOperationCache.has_value();
}

std::shared_ptr<clsConnection> clsConnectionLibrary::MultipleOperationCacheConnection(const clsConnection &cn)
{
    // The partner is held weakly, so this is null both when none was given and when it has since
    // ended.
    return cn.d->multipleOperationPartner.lock();
}

void clsConnectionLibrary::setMultipleOperationCacheConnection(clsConnection &cn,
                                                               const std::shared_ptr<clsConnection> &value)
{
    cn.d->multipleOperationPartner = value;
}

namespace kestrel::connection {

// Each step mixes the running hash into the next number, so key 5 of table 7 and key 7 of table 5
// do not simply cancel out to the same hash, as a plain exclusive-or of the three would.
size_t CopyMap::NumbersHash::operator()(const Numbers &n) const noexcept
{
    size_t h = std::hash<int64_t>()(n.key);
    h ^= std::hash<int64_t>()(n.table) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h ^ (std::hash<int32_t>()(n.reference) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// Gives the numeric form of an entry only when table and key are both plain numbers. Otherwise the
// caller falls back to text(). The same test serves add and find, so an entry is looked up in the
// store it was put in.
std::optional<CopyMap::Numbers> CopyMap::numbers(const com::Variant &table, std::optional<int16_t> reference,
                                                 const com::Variant &key)
{
    const auto tableNumber = kestrel::plainNumber(table);
    if (!tableNumber) return std::nullopt;
    const auto keyNumber = kestrel::plainNumber(key);
    if (!keyNumber) return std::nullopt;
    // No reference becomes INT32_MIN, which no 16-bit number can reach, so it stays apart from
    // reference 0.
    return Numbers{*tableNumber, reference ? int32_t(*reference) : INT32_MIN, *keyNumber};
}

QString CopyMap::text(const com::Variant &table, std::optional<int16_t> reference, const com::Variant &key)
{
    // Table 12, reference 3 and key 45 give "12.3*45"; without a reference it is "12*45".
    QString text = table.toString();
    if (reference) text += QLatin1Char('.') + QString::number(*reference);
    return text + QLatin1Char('*') + key.toString();
}

std::optional<com::Variant> CopyMap::find(const com::Variant &table, std::optional<int16_t> reference,
                                          const com::Variant &key)
{
    // A numeric entry lives either singly in m_numbered or inside a run, never in the texts, so a
    // miss in both is final.
    if (const auto n = numbers(table, reference, key)) {
        const auto it = m_numbered.find(*n);
        if (it != m_numbered.end()) return it->second;
        return fromRuns(*n);
    }
    if (const com::Variant *value = m_texts.find(text(table, reference, key))) return *value;
    return std::nullopt;
}

// Returns false, leaving the first copy in place, when the row already has one. Numeric rows whose
// copies are whole numbers are packed into runs where both sides count up together; the rest are
// kept one by one.
bool CopyMap::add(const com::Variant &table, std::optional<int16_t> reference, const com::Variant &key,
                  com::Variant value)
{
    const auto n = numbers(table, reference, key);
    if (!n) return m_texts.add(text(table, reference, key), std::move(value));
    if (fromRuns(*n)) return false;
    const bool whole = value.kind() == com::Variant::Kind::Long || value.kind() == com::Variant::Kind::Integer;
    // The single entries must be searched before a run may grow. With a run 1 to 10 copied as 101
    // to 110 and a single 11 copied as 500, adding 11 as 111 would otherwise extend the run and
    // pass as new.
    if (whole && !m_numbered.contains(*n) && addInStep(*n, value)) return true;
    return m_numbered.emplace(*n, std::move(value)).second;
}

namespace {

/// Whether the span before `next` (the first span starting past `v`) holds `v`.
template <class Spans>
bool heldBefore(const Spans &spans, typename Spans::const_iterator next, int64_t v)
{
    if (next == spans.begin()) return false;
    const auto span = std::prev(next);
    // A span is its first number and its length: first 5 and length 3 hold 5, 6 and 7. For 7 the
    // difference 2 is below 3, for 8 it is not.
    return v - span->first < span->second;
}

} // namespace

// The value is looked up per table, without a reference. If table or value is no plain number, the
// case-folded text is used, so letter case does not tell two such values apart.
bool CopyMap::taken(const com::Variant &table, const com::Variant &value) const
{
    const auto t = kestrel::plainNumber(table), v = kestrel::plainNumber(value);
    if (!t || !v) return m_takenTexts.contains(text(table, std::nullopt, value).toCaseFolded());
    const auto spans = m_takenSpans.find(*t);
    return spans != m_takenSpans.end() && heldBefore(spans->second, spans->second.upper_bound(*v), *v);
}

// Keeps the spans of a table apart by at least one free number, joining them as gaps close. Taking
// a value twice changes nothing.
void CopyMap::take(const com::Variant &table, const com::Variant &value)
{
    const auto t = kestrel::plainNumber(table), v = kestrel::plainNumber(value);
    if (!t || !v) {
        m_takenTexts.insert(text(table, std::nullopt, value).toCaseFolded());
        return;
    }
    auto &spans = m_takenSpans[*t];
    auto next = spans.upper_bound(*v);
    if (heldBefore(spans, next, *v)) return;
    const bool joinsNext = next != spans.end() && *v < std::numeric_limits<int64_t>::max() && next->first == *v + 1;
    if (next != spans.begin()) {
        const auto previous = std::prev(next);
        // The value extends the span before it. With 5 to 7 and 9 taken, taking 8 makes the first
        // span 4 long, and since 9 follows directly it is swallowed too, leaving one span of
        // length 5 from 5.
        if (previous->first + previous->second == *v) {
            ++previous->second;
            if (joinsNext) {
                previous->second += next->second;
                spans.erase(next);
            }
            return;
        }
    }
    if (joinsNext) {
        // The span is keyed by its first number, so growing it downwards means a new entry: 5 to 7
        // with 4 added becomes first 4, length 4. The length must be read before the erase ends
        // the iterator.
        const int64_t length = next->second + 1;
        spans.erase(next);
        spans.emplace(*v, length);
        return;
    }
    spans.emplace(*v, 1);
}

// The pointer leads into the map itself, so use it before the next setObject. Null means that no
// other object was recorded for the row.
const CopyMap::CopiedUnder *CopyMap::objectOf(const com::Variant &table, const com::Variant &key) const
{
    const auto it = m_objects.constFind(text(table, std::nullopt, key).toCaseFolded());
    return it == m_objects.constEnd() ? nullptr : &it.value();
}

void CopyMap::setObject(const com::Variant &table, const com::Variant &key, const CopiedUnder &under)
{
    const QString entry = text(table, std::nullopt, key).toCaseFolded();
    // An empty object is never stored. It removes the entry, because absence is what stands for
    // the table's own object.
    if (under.object.isEmpty()) m_objects.remove(entry);
    else m_objects.insert(entry, under);
}

namespace {

// Reads only the Long and Integer kinds, so callers check the kind first.
int64_t wholeOf(const com::Variant &value)
{
    return value.kind() == com::Variant::Kind::Long ? value.rawLong() : value.rawInteger();
}

} // namespace

// Runs are kept per table and reference. Lookups pass false for `make`, so that asking about an
// unknown series does not leave an empty one behind.
CopyMap::Runs *CopyMap::runsOf(const Numbers &n, bool make)
{
    const std::pair<int64_t, int32_t> series{n.table, n.reference};
    if (make) return &m_runs[series];
    const auto it = m_runs.find(series);
    return it == m_runs.end() ? nullptr : &it->second;
}

std::optional<com::Variant> CopyMap::fromRuns(const Numbers &n)
{
    const Runs *runs = runsOf(n, false);
    if (!runs) return std::nullopt;
    // The run that could hold the key is the last one starting at or before it, one step back from
    // the upper bound. A run from 10 copied as 200 with length 5 gives 203 for key 13 and nothing
    // for 15.
    auto it = runs->upper_bound(n.key);
    if (it == runs->begin()) return std::nullopt;
    --it;
    if (n.key - it->first >= it->second.length) return std::nullopt;
    const int64_t value = it->second.value + (n.key - it->first);
    // The copy goes back out in the kind it was added with. The cast loses nothing, since a run
    // covers only values that were added in that same kind.
    if (it->second.kind == com::Variant::Kind::Long) return com::Variant(int32_t(value));
    return com::Variant(int16_t(value));
}

// Tries to store a copy without an entry of its own; false leaves it to the caller. Runs grow only
// upwards: after 10 as 200, adding 11 as 201 makes a run of two and 12 as 202 makes it three,
// while 9 as 199 stays single.
bool CopyMap::addInStep(const Numbers &n, const com::Variant &value)
{
    const int64_t v = wholeOf(value);
    const com::Variant::Kind kind = value.kind();
    // Whether the copy of row `key` as `copy` goes on from the run.
    const auto continues = [&](Runs::const_iterator run, int64_t key, int64_t copy) {
        return run->second.kind == kind && key == run->first + run->second.length
            && copy == run->second.value + run->second.length;
    };
    // A run that starts right after the one grown joins it.
    const auto joinNext = [&](Runs &runs, Runs::iterator run) {
        const auto next = std::next(run);
        if (next == runs.end() || !continues(run, next->first, next->second.value) || next->second.kind != kind) return;
        run->second.length += next->second.length;
        runs.erase(next);
    };
    if (Runs *runs = runsOf(n, false)) {
        const auto next = runs->upper_bound(n.key);
        if (next != runs->begin() && continues(std::prev(next), n.key, v)) {
            const auto run = std::prev(next);
            ++run->second.length;
            // The longer run may now touch the one behind it. Rows 1 to 3 as 101 to 103 and 5 to 6
            // as 105 to 106 become one run of length 6 once 4 is added as 104.
            joinNext(*runs, run);
            return true;
        }
    }
    // The single copy of the row before, numbered one less, starts a run
    // with this one.
    if (n.key == std::numeric_limits<int64_t>::min()) return false;
    Numbers before = n;
    --before.key;
    const auto single = m_numbered.find(before);
    // The kinds are compared before wholeOf reads the value, as a single entry may hold a copy of
    // some other kind.
    if (single == m_numbered.end() || single->second.kind() != kind || wholeOf(single->second) != v - 1) return false;
    // The row moves from the single entries into the run, so that it is held in one place only.
    m_numbered.erase(single);
    Runs &runs = *runsOf(n, true);
    joinNext(runs, runs.emplace(before.key, Run{v - 1, 2, kind}).first);
    return true;
}

} // namespace kestrel::connection

namespace {

std::optional<int16_t> progressiveOf(const clsDefReference *reference)
{
    // A null reference stays distinct from any ProgressiveID, 0 included.
    return reference ? std::optional<int16_t>(reference->ProgressiveID()) : std::nullopt;
}

} // namespace

void clsConnectionLibrary::MultipleOperationCacheAdd(clsConnection &cn, clsTable &table,
                                                     const com::Variant &sourceValue, const com::Variant &value,
                                                     const clsDefReference *reference)
{
    auto &d = cn.d;
    if (!d->multipleOperationCache) return;
    // A second copy for the same row, table and reference raises the duplicate-key error. With no
    // operation running, the call returned above without storing anything.
    if (!d->multipleOperationCache->add(cn.GetTableOID(table), progressiveOf(reference), sourceValue, value))
        com::raiseError(com::vbErrKeyExists);
}

// An empty variant stands for both no running operation and no copy recorded.
com::Variant clsConnectionLibrary::MultipleOperationCacheGet(clsConnection &cn, clsTable &table,
                                                             const com::Variant &sourceValue,
                                                             const clsDefReference *reference)
{
    auto &d = cn.d;
    if (!d->multipleOperationCache) return {};
    return d->multipleOperationCache->find(cn.GetTableOID(table), progressiveOf(reference), sourceValue)
        .value_or(com::Variant());
}

bool clsConnectionLibrary::MultipleOperationCacheTaken(clsConnection &cn, clsTable &table,
                                                       const com::Variant &value)
{
    const auto &map = cn.d->multipleOperationCache;
    return map && map->taken(cn.GetTableOID(table), value);
}

void clsConnectionLibrary::MultipleOperationCacheTake(clsConnection &cn, clsTable &table, const com::Variant &value)
{
    auto &map = cn.d->multipleOperationCache;
    if (map) map->take(cn.GetTableOID(table), value);
}

void clsConnectionLibrary::MultipleOperationCacheCopiedUnder(clsConnection &cn, clsTable &table,
                                                            const com::Variant &sourceValue, bool added,
                                                            bool signaturesEqual)
{
    auto &map = cn.d->multipleOperationCache;
    if (!map) return;
    const bool own = table.ObjectName().compare(table.Name(), Qt::CaseInsensitive) == 0;
    // A copy under the table's own object is what no record says.
    if (own && !map->anyObject()) return;
    // For the table's own object the empty name removes what an earlier copy of the row recorded.
    // The two flags go with it, so MultipleOperationCacheObject then reports both as false.
    map->setObject(cn.GetTableOID(table), sourceValue, {own ? QString() : table.ObjectName(), added, signaturesEqual});
}

QString clsConnectionLibrary::MultipleOperationCacheObject(clsConnection &cn, clsTable &table,
                                                           const com::Variant &sourceValue, bool &added,
                                                           bool &signaturesEqual)
{
    const auto &map = cn.d->multipleOperationCache;
    // anyObject is asked first to spare the table's OID and the key text in the common case where
    // no other object was recorded.
    const auto *under = map && map->anyObject() ? map->objectOf(cn.GetTableOID(table), sourceValue) : nullptr;
    added = under && under->added;
    signaturesEqual = under && under->signaturesEqual;
    return under ? under->object : table.Name();
}

namespace {

using kestrel::connection::OnlyCopies;

/// The claims of the connection's open copy map; null without a map.
OnlyCopies *claimsOf(std::optional<kestrel::connection::CopyMap> &map, bool evenNone)
{
    // With evenNone false an open map without claims also gives null, which lets the writing paths
    // skip their work. The pointer is into the map and ends with it.
    if (!map || (!evenNone && map->onlyCopies().claims.isEmpty())) return nullptr;
    return &map->onlyCopies();
}

/// Ends the claims whose tables the connection may have written since they
/// last stood; the others stand now. Only a statement moves the
/// generation, so between statements this is one comparison.
void settle(const clsConnection &cn, OnlyCopies &copies)
{
    const uint64_t now = cn.WriteGeneration();
    if (now == copies.standingAt) return;
    for (auto it = copies.claims.begin(); it != copies.claims.end();) {
        if (clsConnectionLibrary::TableUnchangedSince(cn, copies.standingAt, it->table)) ++it;
        else it = copies.claims.erase(it);
    }
    // Moved only after the loop, because the claims are judged against the generation at which
    // they last stood.
    copies.standingAt = now;
}

} // namespace

// True when the table was found empty during this operation and nothing but copies under this
// object is known to have been written since. The first such answer records a claim; later calls
// rely on it without asking `empty` again.
bool clsConnectionLibrary::MultipleOperationOnlyCopies(clsConnection &cn, const clsTable &table,
                                                       const std::function<bool()> &empty)
{
    // A save writes system tables of its own (signature, locks, the login
    // row), which no claim could tell from the copy's rows.
    if (table.SystemTable()) return false;
    // Passing true lets a map without claims through, since the first claim is made here.
    OnlyCopies *copies = claimsOf(cn.d->multipleOperationCache, true);
    if (!copies) return false;
    settle(cn, *copies);
    const QString physical = table.Name();
    const QString key = copies->key(physical);
    const auto it = copies->claims.find(key);
    if (it != copies->claims.end()) {
        if (it->object == table.ObjectName()) return true;
        // Another object now uses the same physical table, so the claim no longer holds for
        // either. A later call has to find the table empty to claim it again.
        copies->claims.erase(it);
        return false;
    }
    if (!empty || !empty()) return false;
    // The reading may have written (the deferred login row): what it wrote
    // is no copy either.
    settle(cn, *copies);
    copies->claims.insert(key, {table.ObjectName(), physical});
    return true;
}

// Call before a write and hand the result to MultipleOperationCacheWritten afterwards. Settling
// here first makes sure earlier writes are judged before this one is excused; 0 means there was no
// claim to protect.
uint64_t clsConnectionLibrary::MultipleOperationCacheWriting(clsConnection &cn)
{
    OnlyCopies *copies = claimsOf(cn.d->multipleOperationCache, false);
    if (!copies) return 0;
    settle(cn, *copies);
    return copies->standingAt;
}

void clsConnectionLibrary::MultipleOperationCacheWritten(clsConnection &cn, const clsTable &table, uint64_t standing)
{
    OnlyCopies *copies = claimsOf(cn.d->multipleOperationCache, false);
    if (!copies) return;
    // The row's ancestors are written with it, under no object of theirs.
    std::shared_ptr<clsTable> held;
    const clsTable *level = &table;
    for (int depth = 0; level && depth < 16; ++depth) {
        const auto it = copies->claims.find(level == &table ? copies->key(level->Name()) : level->Name().toCaseFolded());
        // The table's own claim survives if the object is the same, while an ancestor's claim
        // always ends.
        if (it != copies->claims.end() && (level != &table || it->object != table.ObjectName()))
            copies->claims.erase(it);
        // `level` may point into the table in `held`. The parent is fetched before the assignment
        // lets the old one go.
        held = level->ParentTable();
        level = held.get();
    }
    // A save with the events off writes the row (and its ancestors') alone.
    if (standing != 0 && copies->standingAt == standing) copies->standingAt = cn.WriteGeneration();
}

// Runs a step whose writes are not to end any claim. Earlier writes are settled first, then the
// generation is moved past the step's own. The step must leave the copy map open, as `copies`
// points into it. If it throws, the generation stays and the next settle judges its writes.
void clsConnectionLibrary::MultipleOperationUnwritten(clsConnection &cn, const std::function<void()> &step)
{
    OnlyCopies *copies = claimsOf(cn.d->multipleOperationCache, false);
    if (copies) settle(cn, *copies);
    step();
    if (copies) copies->standingAt = cn.WriteGeneration();
}

void clsConnectionLibrary::MultipleOperationCacheForget(clsConnection &cn, const clsTable &table)
{
    // Without its claim the table must be found empty again before MultipleOperationOnlyCopies
    // answers true.
    if (OnlyCopies *copies = claimsOf(cn.d->multipleOperationCache, false))
        copies->claims.remove(copies->key(table.Name()));
}

void clsConnectionLibrary::ResetConnectionCaches(clsConnection &cn)
{
    // The copy map is keyed by table OIDs, so it is closed together with them. The data-source
    // cache is not touched here; ReleaseCache empties that.
    cn.d->tableOIDs = {};
    SetMultipleOperationCache(cn, true, nullptr);
    cn.d->dataChangesSource.reset();
}
