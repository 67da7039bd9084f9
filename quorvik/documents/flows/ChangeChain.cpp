#include "quorvik/documents/flows/ChangeChain.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/rowCreations.h"
#include "definitions/clsDefReference.h"

#include <QHash>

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

struct Kept {
    int depth = 0;
    uint64_t calls = 0;
    Token token;
    QHash<QString, double> values;
    QHash<QString, std::shared_ptr<clsDataSource>> dataSources;
    QHash<QString, ReadDataSource> reads;
    void clear()
    {
        values.clear();
        dataSources.clear();
        reads.clear();
    }
};

thread_local Kept t_kept;

/// A rate read in an earlier chain, with the connection's write generation
/// just before the read: it serves a later chain while the connection
/// shows that no read of it could give anything else.
struct LastingRate {
    double rate = 0;
    uint64_t generation = 0;
};
thread_local QHash<QString, LastingRate> t_lastingRates;

/// The rate under `key` read through `read`, or taken from an earlier
/// chain of the same transaction when nothing that may write has run on
/// the connection since, on an engine whose transaction reads one snapshot.
double lastingRate(const clsConnection &cn, const QString &key, const std::function<double()> &read)
{
    const auto found = t_lastingRates.constFind(key);
    if (found != t_lastingRates.constEnd() && cn.UnchangedSince(found->generation)) return found->rate;
    const uint64_t generation = cn.WriteGeneration();
    const double rate = read();
    // Kept only when the read itself wrote nothing and the proof can hold.
    if (cn.UnchangedSince(generation)) {
        // Rates of codes, one per connection and code: a few. What past
        // transactions left can never serve again.
        if (t_lastingRates.size() >= 64) t_lastingRates.clear();
        t_lastingRates.insert(key, {rate, generation});
    } else {
        t_lastingRates.remove(key);
    }
    return rate;
}

/// The connection and the code's table and OID: the same rate for every
/// row and reference that points at that code.
QString vatKey(clsDataSource &row, const QString &reference)
{
    const auto definition = row.ColReference(com::Variant(reference));
    const com::Variant code = row.ColReferenceOID(com::Variant(reference));
    return QStringLiteral("rate|%1|%2|%3")
        .arg(quintptr(row.Connection().get()))
        .arg(definition ? definition->ReferencedObjectName() : reference, code.isNullish() ? QString() : code.toString());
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
    return t_kept.dataSources.value(key);
}

void ChangeChain::keepDataSource(const QString &key, std::shared_ptr<clsDataSource> ds)
{
    if (!open() || t_kept.token.creating) return;
    if (ds) t_kept.dataSources.insert(key, std::move(ds));
    else t_kept.dataSources.remove(key);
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
    const QString key = vatKey(row, reference);
    if (!cn) return value(key, read);
    return value(key, [&] { return lastingRate(*cn, key, read); });
}

} // namespace quorvik::modGlobal
