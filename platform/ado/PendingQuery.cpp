// The texts a recordset reading on demand derives from its query: the
// query without comments, without its final order, ordered totally by its
// key, and read after a given row (see pendingRead_p.h).

#include "connection_p.h"
#include "pendingRead_p.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace ado::detail {

using com::Variant;

namespace {

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

/// Where a text or quoted name opened at `i` ends (its closing character,
/// or the end of `sql`); `i` itself where none opens there. A bracket
/// quotes a name only where `brackets` says so.
qsizetype quotedEnd(const QString &sql, qsizetype i, bool brackets = true)
{
    const QChar c = sql[i];
    QChar close;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) close = c;
    else if (brackets && c == QLatin1Char('[')) close = QLatin1Char(']');
    else return i;
    for (++i; i < sql.size() && sql[i] != close; ++i) {}
    return i;
}

bool wordAt(const QString &sql, qsizetype i, QLatin1String word)
{
    const auto boundary = [&](qsizetype at) { return at < 0 || at >= sql.size() || !wordChar(sql[at]); };
    return boundary(i - 1) && QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && boundary(i + word.size());
}

/// Calls `word(i)` at each word outside texts, quoted names, comments and
/// parentheses, and `comma(i)` at each such comma; `i` moves to the end of
/// each part skipped. Returns false where `word` asked to stop.
template <class Word, class Comma>
bool walkTopLevel(const QString &sql, Word &&word, Comma &&comma)
{
    qsizetype depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const auto skipTo = [&](QChar close) {
            for (++i; i < sql.size() && sql[i] != close; ++i) {}
        };
        if (const qsizetype end = quotedEnd(sql, i); end != i) i = end;
        else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) skipTo(QLatin1Char('\n'));
        else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && c == QLatin1Char(',')) comma(i);
        else if (depth == 0 && c.isLetter()) {
            if (!word(i)) return false;
            while (i + 1 < sql.size() && wordChar(sql[i + 1])) ++i;
        }
    }
    return true;
}

/// Where the order of the whole statement begins (its ORDER), -1 for none;
/// `limited` tells a clause after which nothing may be added.
qsizetype finalOrderAt(const QString &sql, bool *limited = nullptr)
{
    qsizetype order = -1;
    bool limit = false;
    walkTopLevel(
        sql,
        [&](qsizetype i) {
            if (wordAt(sql, i, QLatin1String("ORDER"))) {
                qsizetype j = i + 5;
                while (j < sql.size() && sql[j].isSpace()) ++j;
                if (wordAt(sql, j, QLatin1String("BY"))) order = i;
            } else {
                for (const char *w : {"LIMIT", "OFFSET", "FETCH", "FOR", "LOCK", "INTO", "PROCEDURE"})
                    if (wordAt(sql, i, QLatin1String(w))) limit = true;
            }
            return true;
        },
        [](qsizetype) {});
    if (limited) *limited = limit;
    return order;
}

/// One name of a dotted path: quoted or plain; empty where there is none.
QString nameAt(const QString &text, qsizetype &i)
{
    if (i >= text.size()) return {};
    const QChar open = text[i];
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    if (open == QLatin1Char('"') || open == QLatin1Char('`') || open == QLatin1Char('[')) {
        const qsizetype end = text.indexOf(close, i + 1);
        if (end < 0) return {};
        const QString name = text.mid(i + 1, end - i - 1);
        i = end + 1;
        return name;
    }
    const qsizetype from = i;
    while (i < text.size() && wordChar(text[i])) ++i;
    return text.mid(from, i - from);
}

/// The table a name of the query's FROM stands for ("Tabella AS t",
/// "Tabella t"); empty where the query gives it to none.
QString tableOfAlias(const QString &text, const QString &alias)
{
    static const QString quotes = QStringLiteral("[\\[\\]\"`]?");
    const QRegularExpression re(QStringLiteral("(?:\\bFROM|\\bJOIN|,)\\s*([^\\s,()]+)\\s+(?:AS\\s+)?") + quotes
                                    + QRegularExpression::escape(alias) + quotes + QStringLiteral("(?![\\w])"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    QString table = m.captured(1);
    table = table.mid(table.lastIndexOf(QLatin1Char('.')) + 1);
    for (QChar q : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('"'), QLatin1Char('`')}) table.remove(q);
    return table;
}

/// The field an order term names: a position, or a column of the result
/// by its name or its base table's; -1 where it is not one field.
int termField(const QString &term, const FieldList &fields, const QString &text)
{
    bool number = false;
    const int position = term.toInt(&number);
    if (number) return position >= 1 && size_t(position) <= fields.size() ? position - 1 : -1;
    QStringList parts;
    for (qsizetype i = 0; i < term.size();) {
        const QString part = nameAt(term, i);
        if (part.isEmpty()) return -1;
        parts << part;
        if (i == term.size()) break;
        if (term[i] != QLatin1Char('.')) return -1;
        ++i;
    }
    if (parts.isEmpty() || parts.size() > 3) return -1;
    const QString &column = parts.last();
    const QString table = parts.size() > 1 ? parts[parts.size() - 2] : QString();
    const auto only = [&](auto &&match) {
        int found = -1;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (!match(fields[f])) continue;
            if (found >= 0) return -2;
            found = int(f);
        }
        return found;
    };
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (table.isEmpty()) {
        const int f = only([&](const FieldDef &d) { return same(d.name, column); });
        // A column shown under another name.
        return f != -1 ? f : only([&](const FieldDef &d) { return same(d.baseColumn, column); });
    }
    const auto ofTable = [&](const QString &t) {
        return only([&](const FieldDef &d) { return same(d.baseColumn, column) && same(d.baseTable, t); });
    };
    const int f = ofTable(table);
    if (f != -1) return f;
    // The other name the query gives a table.
    const QString aliased = tableOfAlias(text, table);
    return aliased.isEmpty() ? -1 : ofTable(aliased);
}

/// The terms of an order text (what follows ORDER BY).
bool parseOrder(const QString &text, const FieldList &fields, const QString &whole, std::vector<PendingPlan::Term> &terms)
{
    std::vector<qsizetype> commas;
    walkTopLevel(text, [](qsizetype) { return true; }, [&](qsizetype i) { commas.push_back(i); });
    commas.push_back(text.size());
    qsizetype from = 0;
    for (qsizetype to : commas) {
        QString term = text.mid(from, to - from).trimmed();
        from = to + 1;
        bool descending = false;
        const qsizetype space = term.lastIndexOf(QLatin1Char(' '));
        if (space > 0) {
            const QStringView last = QStringView(term).mid(space + 1);
            if (last.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) descending = true;
            else if (last.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0) return false;
            term = term.left(space).trimmed();
        }
        const int f = termField(term, fields, whole);
        if (f < 0) return false;
        terms.push_back({f, descending});
    }
    return true;
}

} // namespace

bool onlyReads(const QString &sql)
{
    const QString text = withoutComments(sql);
    if (startsWithWord(text, QLatin1String("SELECT")) || startsWithWord(text, QLatin1String("VALUES"))
        || startsWithWord(text, QLatin1String("EXPLAIN")) || startsWithWord(text, QLatin1String("SHOW"))
        || startsWithWord(text, QLatin1String("DESCRIBE")))
        return true;
    if (startsWithWord(text, QLatin1String("WITH"))) {
        // The statement after the common tables: a row statement writes.
        return walkTopLevel(
            text,
            [&](qsizetype i) {
                for (const char *w : {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE"})
                    if (wordAt(text, i, QLatin1String(w))) return false;
                return true;
            },
            [](qsizetype) {});
    }
    if (startsWithWord(text, QLatin1String("PRAGMA"))) {
        // A pragma that sets has a value; of those that take an argument in
        // parentheses only these read. Without either, all read but those
        // that act on the file.
        if (text.contains(QLatin1Char('='))) return false;
        qsizetype i = 6;
        while (i < text.size() && text[i].isSpace()) ++i;
        qsizetype end = i;
        while (end < text.size() && (wordChar(text[end]) || text[end] == QLatin1Char('.'))) ++end;
        QString name = text.mid(i, end - i).toLower();
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
        if (text.indexOf(QLatin1Char('('), end) >= 0) {
            for (const char *reader : {"table_info", "table_xinfo", "table_list", "index_list", "index_info", "index_xinfo",
                                       "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check"})
                if (name == QLatin1String(reader)) return true;
            return false;
        }
        for (const char *actor : {"wal_checkpoint", "incremental_vacuum", "optimize", "shrink_memory"})
            if (name == QLatin1String(actor)) return false;
        return !name.isEmpty();
    }
    return false;
}

QString withoutComments(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const auto skipTo = [&](QChar close) {
            for (++i; i < sql.size() && sql[i] != close; ++i) {}
        };
        qsizetype comment = -1;
        if (const qsizetype end = quotedEnd(sql, i); end != i) i = end;
        else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            comment = i;
            skipTo(QLatin1Char('\n'));
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            comment = i;
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        }
        if (comment >= 0) {
            out += QStringView(sql).mid(kept, comment - kept);
            out += QLatin1Char(' ');
            kept = std::min(i + 1, sql.size());
        }
    }
    out += QStringView(sql).mid(kept);
    out = out.trimmed();
    while (out.endsWith(QLatin1Char(';'))) out = out.chopped(1).trimmed();
    return out;
}

QString withoutFinalOrder(const QString &sql)
{
    bool limited = false;
    const qsizetype order = finalOrderAt(sql, &limited);
    // A LIMIT or OFFSET after the order keeps it, as the rows then depend on it.
    return order < 0 || limited ? sql : sql.left(order).trimmed();
}

bool endsInOwnLimit(const QString &text)
{
    bool limited = false;
    finalOrderAt(text, &limited);
    return limited;
}

namespace {

/// A table of the query's FROM, as it is joined to those before it.
struct FromItem {
    QString schema, table;
    /// The name the query calls it by (its own where it has no other).
    QString alias;
    enum class Join { First, Comma, Inner, Left, Other } join = Join::First;
    /// Its ON condition; empty for none.
    QString on;
};

/// The words outside parentheses, texts and quoted names, upper case,
/// with where each begins.
std::vector<std::pair<qsizetype, QString>> topWords(const QString &sql, std::vector<qsizetype> *commas = nullptr)
{
    std::vector<std::pair<qsizetype, QString>> words;
    walkTopLevel(
        sql,
        [&](qsizetype i) {
            qsizetype j = i;
            while (j < sql.size() && wordChar(sql[j])) ++j;
            words.emplace_back(i, sql.mid(i, j - i).toUpper());
            return true;
        },
        [&](qsizetype i) {
            if (commas) commas->push_back(i);
        });
    return words;
}

/// A condition without the parentheses around the whole of it.
QString unwrapped(QString text)
{
    for (text = text.trimmed(); text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));) {
        // The first parenthesis must close at the end, not before: "(a) = (b)".
        qsizetype closes = -1;
        int depth = 0;
        for (qsizetype i = 0; i < text.size() && closes < 0; ++i) {
            const QChar c = text[i];
            if (const qsizetype end = quotedEnd(text, i, false); end != i) {
                i = end;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')') && --depth == 0) {
                closes = i;
            }
        }
        if (closes != text.size() - 1) break;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    return text;
}

/// The terms a condition ANDs together (none where it is not one AND chain).
QStringList conjuncts(const QString &condition)
{
    const QString text = unwrapped(condition);
    QStringList out;
    qsizetype from = 0;
    for (const auto &[at, word] : topWords(text)) {
        if (word == QLatin1String("OR") || word == QLatin1String("NOT") || word == QLatin1String("XOR")) return {};
        if (word != QLatin1String("AND")) continue;
        out << unwrapped(text.mid(from, at - from));
        from = at + 3;
    }
    out << unwrapped(text.mid(from));
    return out;
}

/// A dotted name "a.b.c" filling the whole text, as its parts.
QStringList dottedName(const QString &text)
{
    QStringList parts;
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size();) {
        const QString part = nameAt(t, i);
        if (part.isEmpty()) return {};
        parts << part;
        if (i == t.size()) break;
        if (t[i] != QLatin1Char('.')) return {};
        ++i;
    }
    return parts;
}

/// The tables of a FROM clause; false where it holds anything else (a
/// derived table, a nested join, USING, a hint).
bool fromItems(const QString &from, std::vector<FromItem> &items)
{
    std::vector<qsizetype> commas;
    const auto words = topWords(from, &commas);
    // Where each table's text begins and ends, and how it is joined.
    struct Span {
        qsizetype begin, end;
        FromItem::Join join;
    };
    std::vector<Span> spans{{0, from.size(), FromItem::Join::First}};
    size_t comma = 0;
    static const QSet<QString> modifiers = {QStringLiteral("INNER"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
                                            QStringLiteral("FULL"),  QStringLiteral("OUTER"), QStringLiteral("CROSS"),
                                            QStringLiteral("NATURAL")};
    for (size_t w = 0; w <= words.size(); ++w) {
        const qsizetype at = w < words.size() ? words[w].first : from.size();
        for (; comma < commas.size() && commas[comma] < at; ++comma) {
            spans.back().end = commas[comma];
            spans.push_back({commas[comma] + 1, from.size(), FromItem::Join::Comma});
        }
        if (w == words.size()) break;
        const QString &word = words[w].second;
        if (word != QLatin1String("JOIN") && word != QLatin1String("STRAIGHT_JOIN")) continue;
        size_t first = w;
        while (first > 0 && modifiers.contains(words[first - 1].second) && words[first - 1].first >= spans.back().begin) --first;
        QStringList kind;
        for (size_t m = first; m < w; ++m) kind << words[m].second;
        const QString k = kind.join(QLatin1Char(' '));
        FromItem::Join join = FromItem::Join::Other;
        if (word == QLatin1String("JOIN") && (k.isEmpty() || k == QLatin1String("INNER") || k == QLatin1String("CROSS")))
            join = FromItem::Join::Inner;
        else if (word == QLatin1String("JOIN") && (k == QLatin1String("LEFT") || k == QLatin1String("LEFT OUTER")))
            join = FromItem::Join::Left;
        spans.back().end = words[first].first;
        spans.push_back({words[w].first + word.size(), from.size(), join});
    }
    for (const Span &s : spans) {
        const QString text = from.mid(s.begin, s.end - s.begin).trimmed();
        FromItem item;
        item.join = s.join;
        qsizetype i = 0;
        QStringList parts;
        while (true) {
            const QString part = nameAt(text, i);
            if (part.isEmpty()) return false;
            parts << part;
            if (i >= text.size() || text[i] != QLatin1Char('.')) break;
            ++i;
        }
        item.table = parts.last();
        if (parts.size() > 1) item.schema = parts[parts.size() - 2];
        item.alias = item.table;
        const auto rest = [&] { return QStringView(text).mid(i).trimmed().toString(); };
        QString after = rest();
        const auto nextWord = [&](QLatin1String w) { return wordAt(after, 0, w); };
        if (nextWord(QLatin1String("AS"))) after = after.mid(2).trimmed();
        if (!after.isEmpty() && !nextWord(QLatin1String("ON"))) {
            qsizetype j = 0;
            item.alias = nameAt(after, j);
            if (item.alias.isEmpty()) return false;
            after = after.mid(j).trimmed();
        }
        if (nextWord(QLatin1String("ON"))) item.on = after.mid(2).trimmed();
        else if (!after.isEmpty()) return false;
        items.push_back(std::move(item));
    }
    return true;
}

/// Whether a '#' stands outside texts and quoted names: the server reads
/// the rest of its line as a comment, which the proof would read as SQL.
bool hashOutsideQuotes(const QString &sql)
{
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (const qsizetype end = quotedEnd(sql, i); end != i) i = end;
        else if (sql[i] == QLatin1Char('#')) return true;
    }
    return false;
}

/// Whether every row of the query `inner` (without its final order) has a
/// key of its own: each table of its FROM either has its whole key among
/// the key fields, or is joined (inner or left) on its whole key equal to
/// columns of the tables before it, so that it adds no row. What cannot be
/// told from the text (a derived table, a view, a union, grouping, a table
/// named twice) tells no row apart.
bool keyIsUnique(const QString &inner, const FieldList &fields, const std::vector<int> &keyFields,
                 const std::function<std::vector<QString>(const QString &, const QString &)> &keys)
{
    if (hashOutsideQuotes(inner)) return false;
    const auto words = topWords(inner);
    if (words.empty() || words.front().second != QLatin1String("SELECT")) return false;
    qsizetype from = -1, fromEnd = inner.size(), where = -1, whereEnd = inner.size();
    static const QSet<QString> refused = {QStringLiteral("SELECT"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
                                          QStringLiteral("EXCEPT"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                          QStringLiteral("WINDOW")};
    static const QSet<QString> clauses = {QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
                                          QStringLiteral("OFFSET"), QStringLiteral("FETCH"), QStringLiteral("FOR"),
                                          QStringLiteral("LOCK"), QStringLiteral("INTO"), QStringLiteral("PROCEDURE")};
    for (size_t w = 1; w < words.size(); ++w) {
        const auto &[at, word] = words[w];
        if (refused.contains(word)) return false;
        if (from < 0) {
            if (word == QLatin1String("FROM")) from = at + 4;
            continue;
        }
        if (!clauses.contains(word)) continue;
        if (fromEnd == inner.size()) fromEnd = at;
        if (word == QLatin1String("WHERE")) where = at + 5;
        else if (where >= 0 && whereEnd == inner.size()) whereEnd = at;
    }
    std::vector<FromItem> items;
    if (from < 0 || !fromItems(inner.mid(from, fromEnd - from), items)) return false;
    const QStringList filters = where < 0 ? QStringList() : conjuncts(inner.mid(where, whereEnd - where));

    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // By schema and name: a table of that name in another schema is not
    // the one the key fields come from.
    QSet<QString> keyed;
    for (int f : keyFields)
        keyed.insert(fields[size_t(f)].baseSchema.toLower() + QLatin1Char('.') + fields[size_t(f)].baseTable.toLower());
    for (size_t i = 0; i < items.size(); ++i) {
        const FromItem &item = items[i];
        for (size_t j = 0; j < i; ++j)
            if (same(items[j].table, item.table) || same(items[j].alias, item.alias)) return false;
        if (item.join == FromItem::Join::Other) return false;
        // What the name stands for must be a table with a key (a view of
        // the same name has none).
        const std::vector<QString> pk = keys(item.table, item.schema);
        if (pk.empty()) return false;
        if (keyed.contains(item.schema.toLower() + QLatin1Char('.') + item.table.toLower())) continue;
        // A table looked up by its whole key: one row or none for each row
        // of the tables before it.
        if (i == 0) return false;
        const QStringList terms = item.join == FromItem::Join::Comma ? filters : conjuncts(item.on);
        const auto fixes = [&](const QString &column) {
            for (const QString &term : terms) {
                const qsizetype eq = term.indexOf(QLatin1Char('='));
                if (eq <= 0 || term.indexOf(QLatin1Char('='), eq + 1) >= 0 || QStringLiteral("<>!").contains(term[eq - 1]))
                    continue;
                const QStringList a = dottedName(term.left(eq)), b = dottedName(term.mid(eq + 1));
                if (a.size() < 2 || b.size() < 2) continue;
                for (const auto &[mine, other] : {std::pair(a, b), std::pair(b, a)}) {
                    if (!same(mine[mine.size() - 2], item.alias) || !same(mine.last(), column)) continue;
                    const QString &by = other[other.size() - 2];
                    if (std::any_of(items.begin(), items.begin() + qsizetype(i), [&](const FromItem &b) { return same(b.alias, by); }))
                        return true;
                }
            }
            return false;
        };
        if (!std::all_of(pk.begin(), pk.end(), fixes)) return false;
    }
    return true;
}

/// Whether the query's order alone leaves no two of its rows tied: every
/// row is one of a single table's (its key the only key shown, no join
/// adding rows), and the order holds every column of one of that table's
/// unique sets of NOT NULL columns.
bool orderTellsRowsApart(const std::vector<PendingPlan::Term> &terms, const FieldList &fields,
                         const std::vector<int> &keyFields, const PendingCatalog &catalog)
{
    if (terms.empty() || keyFields.empty() || !catalog.uniqueSets) return false;
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const FieldDef &key = fields[size_t(keyFields.front())];
    const auto ofTable = [&](const FieldDef &d) { return same(d.baseTable, key.baseTable) && same(d.baseSchema, key.baseSchema); };
    if (!std::all_of(keyFields.begin(), keyFields.end(), [&](int f) { return ofTable(fields[size_t(f)]); })) return false;
    QSet<QString> ordered;
    for (const PendingPlan::Term &t : terms) {
        const FieldDef &d = fields[size_t(t.field)];
        if (ofTable(d) && !d.baseColumn.isEmpty()) ordered.insert(d.baseColumn.toLower());
    }
    for (const std::vector<QString> &set : catalog.uniqueSets(key.baseTable, key.baseSchema)) {
        if (!set.empty() && std::all_of(set.begin(), set.end(), [&](const QString &c) { return ordered.contains(c.toLower()); }))
            return true;
    }
    return false;
}

} // namespace

PendingPlan planPending(const QString &text, const FieldList &fields, engine::Connection &e, const PendingCatalog &catalog)
{
    const auto &keys = catalog.keys;
    PendingPlan plan;
    plan.text = text;
    plan.inner = withoutFinalOrder(text);
    // Every key column of each base table whose whole key is shown: in a
    // join, a parent's key alone repeats with its children.
    std::vector<std::pair<QString, QString>> tables;
    for (size_t f = 0; f < fields.size(); ++f) {
        const FieldDef &d = fields[f];
        if (!d.keyColumn || d.baseTable.isEmpty()) continue;
        const auto same = [&](const std::pair<QString, QString> &t) {
            return t.first.compare(d.baseSchema, Qt::CaseInsensitive) == 0 && t.second.compare(d.baseTable, Qt::CaseInsensitive) == 0;
        };
        if (std::none_of(tables.begin(), tables.end(), same)) tables.emplace_back(d.baseSchema, d.baseTable);
    }
    for (const auto &[schema, table] : tables) {
        const std::vector<QString> pk = keys(table, schema);
        std::vector<int> found;
        for (const QString &column : pk) {
            for (size_t f = 0; f < fields.size(); ++f) {
                const FieldDef &d = fields[f];
                if (d.baseTable.compare(table, Qt::CaseInsensitive) == 0 && d.baseSchema.compare(schema, Qt::CaseInsensitive) == 0
                    && d.baseColumn.compare(column, Qt::CaseInsensitive) == 0) {
                    found.push_back(int(f));
                    break;
                }
            }
        }
        if (!pk.empty() && found.size() == pk.size()) plan.keyFields.insert(plan.keyFields.end(), found.begin(), found.end());
    }
    if (plan.keyFields.empty()) return plan;

    // The keyset read names the fields of the query made a derived table:
    // their names must tell them apart.
    QSet<QString> names;
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString name = fields[f].name.toLower();
        if (name.isEmpty() || names.contains(name)) return plan;
        names.insert(name);
    }
    bool limited = false;
    const qsizetype order = finalOrderAt(text, &limited);
    if (limited) return plan;
    std::vector<PendingPlan::Term> terms;
    if (order >= 0) {
        qsizetype by = text.indexOf(QLatin1String("BY"), order + 5, Qt::CaseInsensitive);
        if (by < 0 || !parseOrder(text.mid(by + 2), fields, text, terms) || text.mid(by + 2).contains(QLatin1Char('?')))
            return plan;
    }
    // The keyset read binds the last row's values as they were read, not as
    // stored: a Boolean stored as -1 is read as True, a date or an amount
    // stored in another form is read as its value. Only whole numbers,
    // reals and texts compare there as their rows are ordered.
    std::vector<int> ordered;
    for (const PendingPlan::Term &t : terms) ordered.push_back(t.field);
    ordered.insert(ordered.end(), plan.keyFields.begin(), plan.keyFields.end());
    for (const int field : ordered) {
        const int type = fields[size_t(field)].type;
        if (type == engine::adBoolean || type == engine::adCurrency || type == engine::adDecimal
            || type == engine::adNumeric || type == engine::adVarNumeric || engine::isDateType(type)
            || !(engine::isTextType(type) || engine::isNumericType(type)))
            return plan;
    }
    plan.unique = keyIsUnique(plan.inner, fields, plan.keyFields, keys);
    // An order already total needs no key after it: the server would then
    // sort every row after the last one met instead of reading them in the
    // order of the index that makes it total.
    const auto inOrder = [&](int f) {
        return std::any_of(terms.begin(), terms.end(), [&](const PendingPlan::Term &t) { return t.field == f; });
    };
    const bool total = plan.unique && !std::all_of(plan.keyFields.begin(), plan.keyFields.end(), inOrder)
                       && orderTellsRowsApart(terms, fields, plan.keyFields, catalog);
    QString added;
    for (int k : plan.keyFields) {
        if (total || inOrder(k)) continue;
        terms.push_back({k, false});
        added += (added.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(k + 1);
    }
    if (!plan.unique) {
        // The rest is then read from the first row again by this text, the
        // rows held skipped by count per key: every field orders it, so
        // that rows sharing a key come the same way in both reads.
        for (size_t f = 0; f < fields.size(); ++f) {
            const bool ordered = std::any_of(terms.begin(), terms.end(), [&](const PendingPlan::Term &t) { return t.field == int(f); });
            if (!ordered) added += (added.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(f + 1);
        }
    }
    plan.ordered = added.isEmpty() ? text : text + (order >= 0 ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ")) + added;
    plan.order = std::move(terms);
    plan.quoted.resize(fields.size());
    const auto quote = [&](int f) { plan.quoted[size_t(f)] = QStringLiteral("q_page.") + e.quoteIdentifier(fields[size_t(f)].name); };
    for (const auto &t : plan.order) quote(t.field);
    // The count of rows held names them by their key.
    for (int k : plan.keyFields) quote(k);
    return plan;
}

namespace {

QString keysetCondition(const PendingPlan &plan, const std::vector<Variant> &last, std::vector<Variant> &params);

} // namespace

QString keysetQuery(const PendingPlan &plan, const std::vector<Variant> &last, std::vector<Variant> &params, int limit)
{
    const QString condition = keysetCondition(plan, last, params);
    QString order;
    for (const auto &t : plan.order)
        order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + plan.quoted[size_t(t.field)]
            + (t.descending ? QStringLiteral(" DESC") : QString());
    QString sql = QStringLiteral("SELECT * FROM (\n") + plan.inner + QStringLiteral("\n) AS q_page WHERE ") + condition
        + QStringLiteral(" ORDER BY ") + order;
    if (limit > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return sql;
}

QString keysetCount(const PendingPlan &plan, const std::vector<Variant> &last, std::vector<Variant> &params)
{
    const QString condition = keysetCondition(plan, last, params);
    return QStringLiteral("SELECT COUNT(*) FROM (\n") + plan.inner + QStringLiteral("\n) AS q_page WHERE ") + condition;
}

QString keysetCountOf(const PendingPlan &plan, const std::vector<Variant> &last, const std::vector<const RowValues *> &keys,
                      std::vector<Variant> &params)
{
    QString sql = keysetCount(plan, last, params) + QStringLiteral(" AND (");
    for (size_t r = 0; r < keys.size(); ++r) {
        sql += r ? QStringLiteral(" OR (") : QStringLiteral("(");
        for (size_t k = 0; k < plan.keyFields.size(); ++k) {
            const int f = plan.keyFields[k];
            sql += (k ? QStringLiteral(" AND ") : QString()) + plan.quoted[size_t(f)];
            // A LEFT JOIN's row without its other side: the read on meets
            // it under a Null part as well.
            if (keys[r]->isNullish(size_t(f))) {
                sql += QStringLiteral(" IS NULL");
                continue;
            }
            sql += QStringLiteral(" = ?");
            params.push_back((*keys[r])[size_t(f)]);
        }
        sql += QLatin1Char(')');
    }
    return sql + QLatin1Char(')');
}

namespace {

QString keysetCondition(const PendingPlan &plan, const std::vector<Variant> &last, std::vector<Variant> &params)
{
    // After the last row: greater on the first term, or equal there and
    // after it on the rest. Nulls come first in an ascending order, last in
    // a descending one, on both engines.
    QString condition;
    for (size_t i = plan.order.size(); i-- > 0;) {
        const auto &t = plan.order[i];
        const QString &c = plan.quoted[size_t(t.field)];
        const Variant &v = last[i];
        QString after;
        if (!v.isNull()) after = t.descending ? QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c) : c + QStringLiteral(" > ?");
        else if (!t.descending) after = c + QStringLiteral(" IS NOT NULL");
        const QString equal = v.isNull() ? c + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ?");
        if (condition.isEmpty()) condition = after.isEmpty() ? QStringLiteral("1 = 0") : after;
        else if (after.isEmpty()) condition = equal + QStringLiteral(" AND (") + condition + QLatin1Char(')');
        else condition = QLatin1Char('(') + after + QStringLiteral(" OR (") + equal + QStringLiteral(" AND (") + condition + QStringLiteral(")))");
    }
    // The markers in text order: each term's "after" then its "equal",
    // outermost first.
    for (size_t i = 0; i < plan.order.size(); ++i) {
        const Variant &v = last[i];
        if (v.isNull()) continue;
        params.push_back(v);                        // after
        if (i + 1 < plan.order.size()) params.push_back(v);  // equal
    }
    return condition;
}

} // namespace

} // namespace ado::detail
