#include "quorvik/documents/flows/ChangeChain.h"

#include "quorvik/documents/flows/keyText_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/rowCreations.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <QHash>

#include <initializer_list>
#include <iterator>

namespace quorvik::modGlobal {

namespace {

/// Which chain the kept values belong to.
struct Token {
    const clsDataSource *creating = nullptr; ///< the row being created, or null: one outermost call
    uint64_t serial = 0;                     ///< the creation's count, or the call's own number
    bool operator==(const Token &) const = default;
};

/// A data source with the connection's write generation taken before its read.
struct ReadDataSource {
    std::shared_ptr<clsDataSource> ds;
    uint64_t generation = 0;
};

/// A data source kept, for the call's row or for the whole call.
struct KeptDataSource {
    std::shared_ptr<clsDataSource> ds;
    bool wholeCall = false;
};

struct Kept {
    int depth = 0;
    uint64_t calls = 0;
    Token token;
    QHash<QString, double> values;
    QHash<QString, KeptDataSource> dataSources;
    QHash<QString, ReadDataSource> reads;
    void clear()
    {
        values.clear();
        dataSources.clear();
        reads.clear();
    }
};

thread_local Kept t_kept;

/// A value read from a table's rows in an earlier chain (a code's rate, a
/// reason's kind), with the connection's write generation just before the
/// read: it serves a later chain while the connection shows that no read
/// of it could give anything else.
struct LastingValue {
    std::optional<double> value;
    uint64_t generation = 0;
};
thread_local QHash<QString, LastingValue> t_lasting;

/// Whether nothing may have changed what a read of the tables (or of
/// anything, when a table is not known) made at `generation` gave.
bool standing(const clsConnection &cn, std::initializer_list<const clsTable *> tables, uint64_t generation)
{
    for (const clsTable *table : tables)
        if (!(table ? cn.UnchangedSince(generation, *table) : cn.UnchangedSince(generation))) return false;
    return true;
}

std::optional<double> lastingValue(const clsConnection &cn, std::initializer_list<const clsTable *> tables,
                                   const QString &key, const std::function<std::optional<double>()> &read)
{
    const auto found = t_lasting.constFind(key);
    if (found != t_lasting.constEnd() && standing(cn, tables, found->generation)) return found->value;
    const uint64_t generation = cn.WriteGeneration();
    const std::optional<double> value = read();
    // Kept only when the read itself wrote nothing that could change it and
    // the proof can hold.
    if (standing(cn, tables, generation)) {
        // One per connection and row read: a few. What past transactions
        // left can never serve again.
        if (t_lasting.size() >= 64) t_lasting.clear();
        t_lasting.insert(key, {value, generation});
    } else {
        t_lasting.remove(key);
    }
    return value;
}

/// The connection and the code's table and OID: the same rate for every
/// row and reference that points at that code.
QString vatKey(clsDataSource &row, const QString &reference, const std::shared_ptr<clsDefReference> &definition)
{
    const com::Variant code = row.ColReferenceOID(com::Variant(reference));
    KeyText key(QLatin1StringView("rate"));
    key << quintptr(row.Connection().get()) << (definition ? definition->ReferencedObjectName() : reference);
    if (code.isNullish()) key << QLatin1StringView();
    else key << code;
    return key.take();
}

} // namespace

ChangeChain::ChangeChain(clsDataSource &row) : m_outermost(t_kept.depth == 0)
{
    ++t_kept.depth;
    if (!m_outermost) return;
    const Token token = row.RowCreating() ? Token{&row, datasource::rowCreationsBegun()} : Token{nullptr, ++t_kept.calls};
    if (token == t_kept.token) return;
    t_kept.clear();
    t_kept.token = token;
}

ChangeChain::~ChangeChain()
{
    --t_kept.depth;
    // One call's values end with it; a creation's wait for its next event.
    if (m_outermost && !t_kept.token.creating) t_kept.clear();
}

bool ChangeChain::open() { return t_kept.depth > 0; }

double ChangeChain::value(const QString &key, const std::function<double()> &compute)
{
    if (!open()) return compute();
    const auto found = t_kept.values.constFind(key);
    if (found != t_kept.values.constEnd()) return *found;
    const double result = compute();
    t_kept.values.insert(key, result);
    return result;
}

std::shared_ptr<clsDataSource> ChangeChain::dataSource(const QString &key)
{
    if (!open() || t_kept.token.creating) return nullptr;
    return t_kept.dataSources.value(key).ds;
}

void ChangeChain::keepDataSource(const QString &key, std::shared_ptr<clsDataSource> ds, bool wholeCall)
{
    if (!open() || t_kept.token.creating) return;
    if (ds) t_kept.dataSources.insert(key, {std::move(ds), wholeCall});
    else t_kept.dataSources.remove(key);
}

void ChangeChain::nextRow() const
{
    if (!m_outermost || t_kept.token.creating) return;
    for (auto it = t_kept.dataSources.begin(); it != t_kept.dataSources.end();)
        it = it->wholeCall ? std::next(it) : t_kept.dataSources.erase(it);
    t_kept.reads.clear();
}

std::shared_ptr<clsDataSource> ChangeChain::readDataSource(clsConnection &cn, const QString &key,
                                                           const std::function<std::shared_ptr<clsDataSource>()> &read)
{
    if (!open() || t_kept.token.creating) return read();
    const auto found = t_kept.reads.constFind(key);
    if (found != t_kept.reads.constEnd() && cn.UnchangedSince(found->generation)
        && (!found->ds || (!found->ds->DataClosed() && !found->ds->RowChanging())))
        return found->ds;
    // Taken before the read: the data source reads its rows lazily, at its
    // first move, and every write after this mark tells on it.
    const uint64_t generation = cn.WriteGeneration();
    auto ds = read();
    t_kept.reads.insert(key, {ds, generation});
    return ds;
}

double ChangeChain::vatRate(clsDataSource &row, const QString &reference, const std::function<double()> &read)
{
    if (!open()) return read();
    const auto cn = row.Connection();
    const auto definition = row.ColReference(com::Variant(reference));
    const QString key = vatKey(row, reference, definition);
    if (!cn) return value(key, read);
    // Between two rows' chains the rows, their article and its supplier
    // rows are written, never the codes: a proof for the codes' table alone
    // outlives those writes.
    return value(key, [&] {
        const auto codes = definition ? definition->ReferencedTable() : nullptr;
        return *lastingValue(*cn, {codes.get()}, key, [&] { return std::optional(read()); });
    });
}

std::optional<double> ChangeChain::lastingRead(const clsConnection &cn, const clsTable &table, const QString &key,
                                               const std::function<std::optional<double>()> &read)
{
    return lastingValue(cn, {&table}, key, read);
}

std::optional<double> ChangeChain::lastingRead(const clsConnection &cn, const clsTable &table, const clsTable &joined,
                                               const QString &key, const std::function<std::optional<double>()> &read)
{
    return lastingValue(cn, {&table, &joined}, key, read);
}

} // namespace quorvik::modGlobal
