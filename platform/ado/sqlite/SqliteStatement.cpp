// Statements of the SQLite engine: prepared once per text and kept, run
// with their parameters bound, several in one text for the catalog's scripts.

#include "sqlite_p.h"


#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

StatementHolder::~StatementHolder() { sqlite3_finalize(stmt); }

void StatementLease::release() noexcept
{
    if (!m_p) return;
    // Every use binds all the markers again, so old bindings never count.
    sqlite3_reset(m_p->stmt);
    m_p->inUse = false;
    m_p.reset();
}

StatementLease SqliteConnection::prepare(const QString &sql, bool cacheable)
{
    if (cacheable) {
        // A text run lately (an insert per row): compare the buffers first.
        for (size_t k = 0; k < m_recent.size(); ++k) {
            const RecentStatement &r = m_recent[k];
            if (!r.statement || r.statement->inUse || sql.constData() != r.sql.constData() || sql.size() != r.sql.size())
                continue;
            if (k > 0) std::rotate(m_recent.begin(), m_recent.begin() + qsizetype(k), m_recent.begin() + qsizetype(k) + 1);
            return StatementLease(m_recent.front().statement);
        }
        auto it = m_cache.constFind(sql);
        if (it != m_cache.constEnd() && !(*it)->inUse) {
            noteRecent(sql, *it);
            return StatementLease(*it);
        }
    }
    auto holder = std::make_shared<StatementHolder>();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), cacheable ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &holder->stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!holder->stmt) {
        // Only blanks or a comment: nothing to run.
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource, QStringLiteral("[SQLite] Empty statement")).withSql(sql);
    }
    if (cacheable && !m_cache.contains(sql)) {
        if (m_cache.size() >= 200) {
            for (auto i = m_cache.begin(); i != m_cache.end();) i = (*i)->inUse ? std::next(i) : m_cache.erase(i);
        }
        m_cache.insert(sql, holder);
        noteRecent(sql, holder);
    }
    return StatementLease(holder);
}

void SqliteConnection::noteRecent(const QString &sql, const StatementPtr &statement)
{
    // The statement's own entry, when it has one, makes room; else the oldest.
    const auto last = m_recent.end() - 1;
    const auto own = std::find_if(m_recent.begin(), last, [&](const RecentStatement &r) { return r.statement == statement; });
    std::move_backward(m_recent.begin(), own, own + 1);
    m_recent.front() = {sql, statement};
}

void SqliteConnection::runSimple(const QString &sql)
{
    StatementLease st = prepare(sql, true);
    startStatement();
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, sql);
}

namespace {

/// Where a statement's first word stands, past blanks and comments.
qsizetype headAt(const QString &sql)
{
    qsizetype i = 0;
    for (;;) {
        while (i < sql.size() && sql[i].isSpace()) ++i;
        if (i + 1 >= sql.size()) return i;
        if (sql[i] == QLatin1Char('-') && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            return i;
        }
    }
}

} // namespace

bool isSchemaChange(const QString &sql)
{
    // Called for every statement: no copies of the text.
    const qsizetype i = headAt(sql);
    if (i == sql.size()) return false;
    const char16_t first = sql[i].unicode() | 0x20;
    if (first != u'c' && first != u'a' && first != u'd') return false;
    const QStringView head = QStringView(sql).mid(i);
    return head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive);
}

SchemaChange schemaChangeOf(const QString &sql)
{
    const qsizetype i = headAt(sql);
    const QStringView head = QStringView(sql).mid(i);
    // A rollback, to a savepoint too, may take back this connection's
    // changes and put the schema's version back.
    if (head.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) return OtherSchemaChange;
    if (!isSchemaChange(sql)) return NoSchemaChange;
    const auto word = [&](QStringView rest, QLatin1String w) {
        while (!rest.isEmpty() && rest.front().isSpace()) rest = rest.mid(1);
        if (!rest.startsWith(w, Qt::CaseInsensitive) || rest.size() == w.size() || !rest[w.size()].isSpace())
            return QStringView();
        return rest.mid(w.size());
    };
    QStringView rest = word(head, QLatin1String("CREATE"));
    if (rest.isNull()) return OtherSchemaChange;
    if (!word(rest, QLatin1String("TABLE")).isNull()) return TableCreation;
    if (const QStringView unique = word(rest, QLatin1String("UNIQUE")); !unique.isNull()) rest = unique;
    return word(rest, QLatin1String("INDEX")).isNull() ? OtherSchemaChange : IndexCreation;
}

int64_t SqliteConnection::execute(const QString &sql, std::span<const Variant> params)
{
    // One text may hold several statements (the catalog's scripts); only a
    // single statement takes parameters and is kept prepared.
    startNamingChanges();
    if (params.empty() && sql.contains(QLatin1Char(';'))) {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = utf8.constData();
        const char *end = tail + utf8.size();
        int64_t changes = 0;
        while (tail < end) {
            sqlite3_stmt *raw = nullptr;
            const char *next = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &next);
            if (rc != SQLITE_OK) fail(rc, sql);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
            tail = next;
            if (!raw) continue;
            const int64_t before = sqlite3_total_changes64(m_db);
            startStatement();
            int step;
            while ((step = sqlite3_step(raw)) == SQLITE_ROW) {}
            if (step != SQLITE_DONE) fail(step, sql);
            // Each statement's change is heard before the next runs: a
            // later one that fails must not leave it unheard.
            if (schemaChangeOf(QString::fromUtf8(sqlite3_sql(raw))) != NoSchemaChange) ownSchemaChange();
            if (sqlite3_total_changes64(m_db) != before) changes += sqlite3_changes64(m_db);
        }
        forgetFollowedOnceEnded();
        return changes;
    }
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, false, sql);
    // The text of a kept statement is looked at once (an insert runs per row).
    auto &holder = st.holder();
    if (holder.schemaChange < 0) holder.schemaChange = schemaChangeOf(sql);
    const bool follow = mayFollow(holder.schemaChange);
    const int64_t schemaBefore = follow ? schemaVersion() : -1;
    const int64_t before = sqlite3_total_changes64(m_db);
    startStatement();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(rc, sql);
    const int64_t changed = sqlite3_total_changes64(m_db) - before;
    // The total counts the rows of triggers and key actions as well; a row
    // the hook is not told of (a table without rowid, a table emptied whole)
    // leaves the two apart.
    m_changesNamed = changed == m_rowsNamed;
    const int64_t result = changed != 0 ? sqlite3_changes64(m_db) : 0;
    if (follow) followOwnCreation(SchemaChange(holder.schemaChange), schemaBefore, sql);
    else if (holder.schemaChange != NoSchemaChange) ownSchemaChange();
    forgetFollowedOnceEnded();
    return result;
}

namespace {

bool isWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 127;
}

/// Whether the word at `at` is `word`, in any letter case, standing alone.
bool wordAt(const QString &sql, qsizetype at, QLatin1StringView word)
{
    if (at > 0 && isWordChar(sql[at - 1].unicode())) return false;
    const qsizetype end = at + word.size();
    if (end > sql.size() || QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    return end == sql.size() || !isWordChar(sql[end].unicode());
}

/// Where a list of whole numbers compared with the column before `at`
/// stands (" IN (1,2,3)"): its opening bracket, its keys and the character
/// past its closing bracket.
struct KeyList {
    qsizetype open = 0;
    std::vector<Variant> keys;
    qsizetype end = 0;
};

std::optional<KeyList> keyList(const QString &sql, qsizetype at)
{
    // Longer lists keep their literals: their markers could pass the engine's limit.
    constexpr size_t kMostKeys = 1024;
    const qsizetype n = sql.size();
    qsizetype i = at;
    const auto skipSpaces = [&] {
        while (i < n && sql[i] == u' ') ++i;
    };
    skipSpaces();
    if (i == at || !wordAt(sql, i, QLatin1StringView("IN"))) return std::nullopt;
    i += 2;
    skipSpaces();
    if (i >= n || sql[i] != u'(') return std::nullopt;
    KeyList list;
    list.open = i++;
    for (;;) {
        skipSpaces();
        const qsizetype start = i;
        while (i < n && sql[i].unicode() >= u'0' && sql[i].unicode() <= u'9') ++i;
        const qsizetype digits = i - start;
        if (digits == 0 || digits > 9 || list.keys.size() == kMostKeys) return std::nullopt;
        list.keys.emplace_back(int32_t(QStringView(sql).mid(start, digits).toInt()));
        skipSpaces();
        if (i >= n) return std::nullopt;
        if (sql[i] == u')') break;
        if (sql[i] != u',') return std::nullopt;
        ++i;
    }
    list.end = i + 1;
    return list;
}

} // namespace

bool keysAsMarkers(const QString &sql, QString &text, std::vector<Variant> &values, const KeyScanStart *from,
                   KeyScanStart *first)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Only the condition of the outer SELECT: a number in its field list
    // would name a column of the result.
    int depth = 0;
    bool inCondition = false;
    if (from) {
        i = from->at;
        depth = from->depth;
        inCondition = from->inCondition;
    } else {
        while (i < n && sql[i].isSpace()) ++i;
        if (!wordAt(sql, i, QLatin1StringView("SELECT"))) return false;
    }
    QString out;
    std::vector<Variant> found;
    qsizetype copied = 0;
    while (i < n) {
        const char16_t c = sql[i].unicode();
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A literal or a quoted name, its doubled quotes inside.
            for (++i; i < n; ++i) {
                if (sql[i].unicode() != c) continue;
                if (i + 1 < n && sql[i + 1].unicode() == c) ++i;
                else break;
            }
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1StringView("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Markers of the text's own: its numbering stays the caller's.
        if (c == u'?' || ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isWordChar(sql[i + 1].unicode())))
            return false;
        if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if (isWordChar(c)) {
            // A word is looked at whole, once: only the four below say anything.
            if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1].unicode()))) {
                const char16_t first = c < 0x80 ? char16_t(c | 0x20) : c;
                if (first == u'w' && wordAt(sql, i, QLatin1StringView("WHERE"))) inCondition = true;
                else if ((first == u'u' && wordAt(sql, i, QLatin1StringView("UNION")))
                         || (first == u'i' && wordAt(sql, i, QLatin1StringView("INTERSECT")))
                         || (first == u'e' && wordAt(sql, i, QLatin1StringView("EXCEPT"))))
                    inCondition = false;
            }
            while (i < n && isWordChar(sql[i].unicode())) ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype open = i;
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0) return false;
            i = close + 1;
            if (!inCondition) continue;
            if (const auto list = keyList(sql, i)) {
                if (found.empty() && first) *first = KeyScanStart{open, depth, inCondition};
                out += QStringView(sql).mid(copied, list->open + 1 - copied);
                // As many markers as the next power of two, the last key
                // repeated: lists of any length share a few texts.
                size_t markers = 1;
                while (markers < list->keys.size()) markers *= 2;
                for (size_t k = 0; k < markers; ++k) {
                    if (k) out += u',';
                    out += u'?';
                    found.emplace_back(list->keys[std::min(k, list->keys.size() - 1)]);
                }
                out += u')';
                copied = list->end;
                i = list->end;
                continue;
            }
            // "]=" and a whole number of up to nine digits standing alone.
            if (i + 1 >= n || sql[i] != u'=') continue;
            qsizetype end = i + 1;
            while (end < n && sql[end].unicode() >= u'0' && sql[end].unicode() <= u'9') ++end;
            const qsizetype digits = end - (i + 1);
            if (digits == 0 || digits > 9 || (end < n && (isWordChar(sql[end].unicode()) || sql[end] == u'.')))
                continue;
            if (found.empty() && first) *first = KeyScanStart{open, depth, inCondition};
            out += QStringView(sql).mid(copied, i + 1 - copied);
            out += u'?';
            found.emplace_back(int32_t(QStringView(sql).mid(i + 1, digits).toInt()));
            copied = end;
            i = end;
            continue;
        }
        ++i;
    }
    if (found.empty()) return false;
    out += QStringView(sql).mid(copied);
    text = std::move(out);
    values = std::move(found);
    return true;
}

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

/// What texts of one shape share: their first 48 characters, each run of
/// digits taken as one, so that a key among them (a short text's) does not
/// set its texts apart.
size_t headOf(const QString &sql)
{
    constexpr int kHead = 48;
    size_t h = 14695981039346656037ull;
    int taken = 0;
    bool inDigits = false;
    for (qsizetype i = 0; i < sql.size() && taken < kHead; ++i) {
        char16_t c = sql[i].unicode();
        if (isDigit(QChar(c))) {
            if (inDigits) continue;
            inDigits = true;
            c = u'0';
        } else {
            inDigits = false;
        }
        h = (h ^ c) * 1099511628211ull;
        ++taken;
    }
    return h;
}

/// Where the one key of a marked text stands in the text it was made of:
/// the marked text is the text with a run of digits in place of a marker
/// (a key compared, or a list of one key without blanks).
bool singleKeyAt(const QString &sql, const QString &marked, qsizetype &at, qsizetype &end)
{
    const qsizetype n = std::min(sql.size(), marked.size());
    qsizetype i = 0;
    while (i < n && sql[i] == marked[i]) ++i;
    if (i >= marked.size() || marked[i] != u'?') return false;
    const qsizetype rest = marked.size() - i - 1;
    end = sql.size() - rest;
    if (end <= i || QStringView(sql).mid(end) != QStringView(marked).mid(i + 1)) return false;
    for (qsizetype k = i; k < end; ++k)
        if (!isDigit(sql[k])) return false;
    at = i;
    return true;
}

} // namespace

bool SqliteConnection::markLikeKept(const QString &sql)
{
    const auto alike = m_keyedTexts.constFind(headOf(sql));
    if (alike == m_keyedTexts.constEnd()) return false;
    for (const KeyedText &k : *alike) {
        if (k.keyAt < 0 || k.keyAt > sql.size() || QStringView(sql).left(k.keyAt) != QStringView(k.text).left(k.keyAt))
            continue;
        // As the scan takes a key: a whole number of up to nine digits,
        // the rest of the text as the kept one's after its own.
        qsizetype end = k.keyAt;
        while (end < sql.size() && isDigit(sql[end])) ++end;
        const qsizetype digits = end - k.keyAt;
        if (digits == 0 || digits > 9 || QStringView(sql).mid(end) != QStringView(k.text).mid(k.keyEnd)) continue;
        m_keyedRead.marked = true;
        m_keyedRead.text = k.marked;
        m_keyedRead.keys.clear();
        m_keyedRead.keys.emplace_back(int32_t(QStringView(sql).mid(k.keyAt, digits).toInt()));
        return true;
    }
    return false;
}

bool SqliteConnection::markKeys(const QString &sql, MarkedText &made)
{
    // The texts of one shape differ from their first key on: what stands
    // before it, often a long field list, is taken apart once.
    const size_t head = headOf(sql);
    std::vector<KeyedText> &alike = m_keyedTexts[head];
    for (const KeyedText &k : alike) {
        // The bracket itself too: the taking apart looks one character ahead.
        const qsizetype upTo = k.start.at + 1;
        if (upTo <= sql.size() && QStringView(sql).left(upTo) == QStringView(k.text).left(upTo))
            return keysAsMarkers(sql, made.text, made.keys, &k.start);
    }
    KeyScanStart start;
    if (!keysAsMarkers(sql, made.text, made.keys, nullptr, &start)) return false;
    if (m_keyedCount >= 512) {
        m_keyedTexts.clear();
        m_keyedCount = 0;
    }
    std::vector<KeyedText> &kept = m_keyedTexts[head];
    // A few shapes share their first characters; the latest are kept.
    if (kept.size() >= 8) kept.erase(kept.begin());
    else ++m_keyedCount;
    KeyedText text{sql, start, {}, -1, 0};
    if (made.keys.size() == 1 && singleKeyAt(sql, made.text, text.keyAt, text.keyEnd))
        text.marked = made.text;
    else
        text.keyAt = -1;
    kept.push_back(std::move(text));
    return true;
}

std::unique_ptr<ResultSet> SqliteConnection::query(const QString &sql, std::span<const Variant> params)
{
    // Texts that differ only by a key share one prepared statement.
    const MarkedText *marked = nullptr;
    if (params.empty() && markLikeKept(sql)) {
        marked = &m_keyedRead;
    } else if (params.empty()) {
        auto found = m_marked.constFind(sql);
        if (found == m_marked.constEnd()) {
            // The texts of one piece of work are few; a long run of others starts anew.
            if (m_marked.size() >= 512) m_marked.clear();
            MarkedText made;
            made.marked = markKeys(sql, made);
            found = m_marked.insert(sql, std::move(made));
        }
        marked = &found.value();
    }
    if (marked && marked->marked) {
        const QString &text = marked->text;
        const std::vector<Variant> &keys = marked->keys;
        StatementLease st;
        try {
            st = prepare(text, true);
        } catch (const ComError &) {
            // The caller hears of its text as written.
            st = StatementLease();
        }
        if (st.get()) {
            bindAll(st.holder(), keys, true, sql);
            startStatement();
            return std::make_unique<SqliteResultSet>(*this, std::move(st), sql);
        }
    }
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, true, sql);
    startStatement();
    // The result steps its first row: a change of the schema asked for here
    // is made by then.
    auto rs = std::make_unique<SqliteResultSet>(*this, std::move(st), sql);
    if (schemaChangeOf(sql) != NoSchemaChange) ownSchemaChange();
    forgetFollowedOnceEnded();
    return rs;
}

std::vector<std::vector<Variant>> SqliteConnection::rows(const QString &sql, std::span<const Variant> params)
{
    std::vector<std::vector<Variant>> out;
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, true, sql);
    sqlite3_stmt *s = st.get();
    const int n = sqlite3_column_count(s);
    statementSteps();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(byStorageClass(s, i));
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(rc, sql);
    return out;
}

} // namespace ado::engine::sqlite
