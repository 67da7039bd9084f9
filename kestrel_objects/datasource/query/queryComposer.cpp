// The data source's side of query composition: its selection handed to the
// table's composer, with the connection the composer writes the dialect of.

#include "datasource/query/queryComposer_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"

#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

/// A composed text, with a stand-in number where the key was, and what it
/// was composed from besides its command.
struct KeptText {
    const clsTable *table = nullptr;
    std::weak_ptr<const clsTable> alive;
    const clsConnection *connection = nullptr;
    std::weak_ptr<const clsConnection> connectionAlive;
    uint64_t definitions = 0;
    Kestrel_UserAccessLevel level = krulUserDefault;
    Kestrel_LocaleLanguage language = {};
    std::array<bool, 6> joinSwitches{};
    bool keyed = false;
    /// False when the key could not be told apart in the text: composed each time.
    bool usable = true;
    kestrel::query::QueryCommand command;
    QString text;
    /// Where the stand-in stands in a usable keyed text (it stands there once).
    qsizetype standInAt = -1;
    /// When the text was composed or met last: the one met longest ago goes first.
    uint64_t used = 0;
    size_t shapeHash = 0;
};

struct Reuse {
    int depth = 0;
    QString key;
    std::vector<KeptText> kept;
    /// The places in `kept` by table and selection, so that a look-up
    /// compares only the commands that may be alike.
    std::unordered_multimap<size_t, size_t> byShape;
    uint64_t clock = 0;
};

thread_local Reuse reuse;

// A sale or a supply composes nearly two hundred different selections over and
// over; with fewer kept the ones met longest ago go just before they come
// round again, and nothing is found.
constexpr size_t keptTexts = 512;

size_t shapeHashOf(const clsTable &table, const QString &where, bool keyed)
{
    return qHashMulti(0, &table, where, keyed);
}

/// A whole number of the same kind as any row key, written nowhere else.
const QString &standIn()
{
    static const QString text = QStringLiteral("2147483629");
    return text;
}

/// The position of the key where it stands once in the selection as a
/// number of its own (after "=", "(" or a blank, before ")" or a blank);
/// -1 when it stands otherwise, or more than once.
qsizetype soleKey(const QString &where, const QString &key)
{
    const qsizetype at = where.indexOf(key);
    if (at < 0 || where.indexOf(key, at + 1) >= 0) return -1;
    const QChar before = at > 0 ? where[at - 1] : QChar();
    const qsizetype end = at + key.size();
    const QChar after = end < where.size() ? where[end] : QChar(u' ');
    if (before != u'=' && before != u'(' && before != u' ') return -1;
    if (after != u')' && after != u' ') return -1;
    return at;
}

/// Where a selection ends on a key column given a row's key, as in
/// "Tabella.[OID]=12" or "... AND TBL_5.[OID_ReferencedTable]=12", or
/// given a list of keys, as in "Tabella.[OID] IN (3,12,40)": the position
/// and length of that number or list, or a length of 0.
struct ClosingKey {
    qsizetype at = 0;
    qsizetype length = 0;
    bool list = false;
};

/// Whether the text from `from` to `to` is a whole number above 0 that a
/// row key can be.
bool keyNumber(const QString &where, qsizetype from, qsizetype to)
{
    const qsizetype digits = to - from;
    if (digits == 0 || digits > 9 || where[from] == u'0') return false;
    for (qsizetype i = from; i < to; ++i)
        if (where[i].unicode() < u'0' || where[i].unicode() > u'9') return false;
    return true;
}

ClosingKey closingKey(const QString &where)
{
    ClosingKey key;
    qsizetype column = 0;  // where the "]" before the key stands
    if (where.endsWith(u')')) {
        const qsizetype open = where.lastIndexOf(u'(');
        if (open < 0 || !QStringView(where).left(open).endsWith(u"] IN ")) return {};
        for (qsizetype from = open + 1; from < where.size() - 1;) {
            qsizetype to = where.indexOf(u',', from);
            if (to < 0 || to > where.size() - 1) to = where.size() - 1;
            if (!keyNumber(where, from, to)) return {};
            from = to + 1;
        }
        key = {open + 1, where.size() - 1 - (open + 1), true};
        column = open - 5;
    } else {
        qsizetype at = where.size();
        while (at > 0 && where[at - 1].unicode() >= u'0' && where[at - 1].unicode() <= u'9') --at;
        if (at < 2 || where[at - 1] != u'=' || where[at - 2] != u']' || !keyNumber(where, at, where.size())) return {};
        key = {at, where.size() - at, false};
        column = at - 2;
    }
    const qsizetype open = where.lastIndexOf(u'[', column);
    if (open < 0) return {};
    const QStringView name = QStringView(where).mid(open + 1, column - open - 1);
    if (name != u"OID" && !name.startsWith(u"OID_")) return {};
    return key;
}

/// The text for a selection composed before, or for one that differs from
/// it only by a row's key: the key the operation bound, else a key or a list
/// of keys closing the selection (the text is composed now when none is
/// kept). The composer answers alike for a like command while no
/// declaration changed, and the access level and language of the database
/// and the library's join switches stay, so a kept text is its answer. A
/// list of keys comes back only where the composed text shows it whole
/// between its parentheses. Nothing when the text must be composed as it stands: somebody
/// hears the composition, it reads more than the table's declarations
/// (SHAPE chapters, currency conversions), the selection already holds the
/// stand-in, or the composed text does not show where the key went.
std::optional<QString> reusedText(const clsTable &table, const clsDataSource &ds,
                                  const kestrel::query::QueryCommand &command)
{
    if (modLibTools::IsTraceEnabled() || command.shapeHierarchy || command.includeCurrencyConversionFields)
        return std::nullopt;
    const auto database = table.Database();
    if (database && clsDatabaseLibrary::HasBuildSQLListeners(*database)) return std::nullopt;

    kestrel::query::QueryCommand shape = command;
    ClosingKey found;
    if (reuse.depth > 0 && !reuse.key.isEmpty() && command.where.contains(reuse.key)) {
        // A selection of one row's own keeps its text only with the key stood in.
        found.at = soleKey(command.where, reuse.key);
        if (found.at < 0) return std::nullopt;
        found.length = reuse.key.size();
    } else {
        found = closingKey(command.where);
    }
    const auto [at, length, list] = found;
    const bool keyed = length > 0;
    QString key;
    if (keyed) {
        if (command.where.contains(standIn())) return std::nullopt;
        key = command.where.mid(at, length);
        shape.where.replace(at, length, standIn());
    }
    const auto connection = ds.Connection();
    const uint64_t definitions = kestrel::definitionsGeneration();
    const Kestrel_UserAccessLevel level = database ? database->UALevel() : krulUserDefault;
    const Kestrel_LocaleLanguage language = database ? database->LocaleLanguage() : Kestrel_LocaleLanguage{};
    const auto joinSwitches = kestrel::libraryState().joinSwitches();
    const auto answer = [&](QString text, qsizetype at) {
        return keyed ? text.replace(at, standIn().size(), key) : text;
    };
    const size_t hash = shapeHashOf(table, shape.where, keyed);
    for (auto [entry, last] = reuse.byShape.equal_range(hash); entry != last; ++entry) {
        KeptText &kept = reuse.kept[entry->second];
        if (kept.table != &table || kept.connection != connection.get() || kept.keyed != keyed
            || kept.definitions != definitions || kept.level != level || kept.language != language
            || kept.joinSwitches != joinSwitches
            || kept.alive.expired() || kept.connectionAlive.expired() || !(kept.command == shape))
            continue;
        kept.used = ++reuse.clock;
        if (!kept.usable) return std::nullopt;
        return answer(kept.text, kept.standInAt);
    }

    QString text = clsTableLibrary::ComposeQueryCommand(table, shape);
    const qsizetype first = keyed ? text.indexOf(standIn()) : 0;
    // A list stood in by one number must come back as the list it was.
    const bool usable = first >= 0 && (!keyed || text.indexOf(standIn(), first + 1) < 0)
                        && (!list || (first > 0 && text[first - 1] == u'(' && first + standIn().size() < text.size()
                                      && text[first + standIn().size()] == u')'));
    KeptText made{&table, table.shared_from_this(), connection.get(), connection, definitions, level, language,
                  joinSwitches, keyed, usable, std::move(shape), text, keyed && usable ? first : -1, ++reuse.clock,
                  hash};
    // The texts met last stay longest.
    size_t place = reuse.kept.size();
    if (place < keptTexts) {
        reuse.kept.push_back(std::move(made));
    } else {
        place = size_t(std::min_element(reuse.kept.begin(), reuse.kept.end(),
                                        [](const KeptText &a, const KeptText &b) { return a.used < b.used; })
                       - reuse.kept.begin());
        for (auto [entry, last] = reuse.byShape.equal_range(reuse.kept[place].shapeHash); entry != last; ++entry) {
            if (entry->second != place) continue;
            reuse.byShape.erase(entry);
            break;
        }
        reuse.kept[place] = std::move(made);
    }
    reuse.byShape.emplace(hash, place);
    if (!usable) return std::nullopt;
    return answer(std::move(text), first);
}

} // namespace

namespace datasource {

ComposedQueryReuse::ComposedQueryReuse() { ++reuse.depth; }

ComposedQueryReuse::~ComposedQueryReuse() { --reuse.depth; }

ComposedQueryKey::ComposedQueryKey(const com::Variant &key) : m_previous(reuse.key)
{
    const auto kind = key.kind();
    if ((kind == com::Variant::Kind::Integer || kind == com::Variant::Kind::Long) && key.toLong() > 0)
        reuse.key = QString::number(key.toLong());
    else reuse.key.clear();
}

ComposedQueryKey::~ComposedQueryKey() { reuse.key = m_previous; }

QString composeQuery(clsDataSource &ds, const kestrel::query::QueryCommand &command)
{
    // The composer writes row limits in the dialect of the connection it is
    // told of, and the program's OnBuildSQLCommand handlers see it; nobody
    // else's query may see it afterwards, also when composing fails.
    const auto table = ds.Table();
    const auto database = table->Database();
    struct QueryConnectionScope {
        std::shared_ptr<clsDatabase> db;
        ~QueryConnectionScope()
        {
            if (db) clsDatabaseLibrary::setQueryConnection(*db, nullptr);
        }
    } scope{database};
    if (database) clsDatabaseLibrary::setQueryConnection(*database, ds.Connection());
    if (auto text = reusedText(*table, ds, command)) return *std::move(text);
    return clsTableLibrary::ComposeQueryCommand(*table, command);
}

bool isAggregateSelection(const clsTable &, const QString &fields, QString &groupBy)
{
    return clsTableLibrary::IsAggregateSelection(fields, groupBy);
}

void translateJoins(const clsTable &table, const QString &expression, QString &from, Kestrel_DatabaseType dbType,
                    const QString &userSchema, bool joinChildTables)
{
    QString joinWhere;
    clsTableLibrary::TranslateQueryExpression(table, expression, from, joinWhere, true, joinChildTables, {}, false,
                                              dbType, userSchema, nullptr, oqeSelWhere, {}, com::Variant::missing(),
                                              0);
}

} // namespace datasource
