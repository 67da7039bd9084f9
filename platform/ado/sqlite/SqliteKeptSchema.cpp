// What the SQLite engine keeps of sqlite_master between schema rowsets: the
// tables' texts and the indexes' names, read once while the schema's version
// stands and followed across the tables and indexes this connection makes.

#include "sqlite_p.h"

#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace ado::engine::sqlite {

using com::Variant;

namespace {

/// Whether a text holds U+017F or U+212A, the only characters beyond ASCII
/// that QString's comparison without regard to case folds into it (to "s"
/// and "k"); looked for once a text.
bool foldsIntoAscii(std::string_view folded)
{
    return folded.find("\xC5\xBF") != std::string_view::npos || folded.find("\xE2\x84\xAA") != std::string_view::npos;
}

/// Whether a UTF-8 text, given with its ASCII letters in lower case
/// (foldedAscii), holds `needle` (ASCII, lower case) as QString::contains
/// does without regard to case; nothing when only QString can tell. A text
/// without the two folding characters matches byte for byte, ASCII letters
/// made lower case, and no other byte meets the needle's.
std::optional<bool> holdsAsciiNoCase(std::string_view folded, bool foldsInto, std::string_view needle)
{
    if (foldsInto) return std::nullopt;
    return folded.find(needle) != std::string_view::npos;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

std::string foldedAscii(std::string_view text)
{
    std::string folded(text);
    for (char &c : folded) c = lowerAscii(c);
    return folded;
}

bool isWordByte(char c)
{
    const auto b = uint8_t(c);
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b >= 0x80;
}

std::unordered_set<std::string> wordsOf(std::string_view folded)
{
    std::unordered_set<std::string> words;
    for (size_t i = 0; i < folded.size();) {
        if (!isWordByte(folded[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < folded.size() && isWordByte(folded[i])) ++i;
        words.emplace(folded.substr(start, i - start));
    }
    return words;
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString fromBytes(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

/// Whether a name as SQLite gives it is `name` as NOCASE on this handle
/// compares them, which is QString's comparison without regard to case:
/// between ASCII names that is their ASCII letters folded. `folded` is
/// `name` with its ASCII letters in lower case when it is ASCII, else empty.
bool sameName(std::string_view bytes, const QString &name, std::string_view folded)
{
    if (!folded.empty() && isAscii(bytes))
        return std::equal(bytes.begin(), bytes.end(), folded.begin(), folded.end(),
                          [](char a, char b) { return lowerAscii(a) == b; });
    return fromBytes(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

/// Whether `a` sorts before `b` as SQLite's NOCASE orders UTF-8 texts:
/// bytes compared with ASCII letters folded.
bool beforeNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return uint8_t(lowerAscii(x)) < uint8_t(lowerAscii(y));
    });
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

size_t skipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

/// The name a statement's text gives at `at`, as SQLite keeps it: a bare
/// word, or one in double quotes with doubled quotes inside; `end`
/// receives where it ends. Nothing for any other spelling.
std::optional<std::string> nameAt(std::string_view text, size_t at, size_t &end)
{
    if (at >= text.size()) return std::nullopt;
    if (text[at] == '"') {
        std::string name;
        for (size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] != '"') {
                name += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                name += '"';
                ++i;
            } else {
                end = i + 1;
                if (name.empty()) return std::nullopt;
                return name;
            }
        }
        return std::nullopt;
    }
    if ((text[at] >= '0' && text[at] <= '9') || !isWordByte(text[at])) return std::nullopt;
    size_t i = at;
    while (i < text.size() && (isWordByte(text[i]) || text[i] == '$')) ++i;
    end = i;
    return std::string(text.substr(at, i - at));
}

/// Whether two names are one to SQLite's own comparison of names (ASCII
/// letters folded).
bool sameToSqlite(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

/// Whether a text holds a comment, whose words SQLite passes over.
bool holdsComment(std::string_view text)
{
    return text.find("/*") != std::string_view::npos || text.find("--") != std::string_view::npos;
}

/// The token of a folded text that ends where `before` stands (blanks
/// passed over): a word, a name in double quotes without quotes inside, or
/// one other character; empty when none can be told.
std::string_view tokenBefore(std::string_view folded, size_t before)
{
    while (before > 0 && isBlank(folded[before - 1])) --before;
    if (before == 0) return {};
    size_t start = before - 1;
    if (folded[start] == '"') {
        const size_t quote = start == 0 ? std::string_view::npos : folded.rfind('"', start - 1);
        if (quote == std::string_view::npos || quote + 1 == start || (quote > 0 && folded[quote - 1] == '"')) return {};
        start = quote;
    } else if (isWordByte(folded[start])) {
        while (start > 0 && isWordByte(folded[start - 1])) --start;
    }
    return folded.substr(start, before - start);
}

size_t startOf(std::string_view folded, std::string_view token) { return size_t(token.data() - folded.data()); }

bool isName(std::string_view token) { return !token.empty() && (token.front() == '"' || isWordByte(token.front())); }

/// Whether SQLite keeps an index of its own for the key of a table whose
/// text (ASCII letters in lower case, `words` its words) holds no comment,
/// no UNIQUE and no DESC: not without a key, nor for a key of one INTEGER
/// column declared in the column's own clause ("x INTEGER [CONSTRAINT n]
/// PRIMARY KEY"), which is the row id. Nothing where only the table's parse
/// can tell.
std::optional<bool> keyIndexOf(std::string_view folded, const std::unordered_set<std::string> &words)
{
    if (!words.count("primary")) return false;
    const size_t at = folded.find("primary");
    if (folded.find("primary", at + 1) != std::string_view::npos) return std::nullopt;
    const size_t key = skipBlanks(folded, at + 7);
    if (key == at + 7 || folded.substr(key, 3) != "key" || (key + 3 < folded.size() && isWordByte(folded[key + 3])))
        return std::nullopt;
    if (at > 0 && isWordByte(folded[at - 1])) return std::nullopt;
    std::string_view type = tokenBefore(folded, at);
    if (isName(type)) {
        const std::string_view constraint = tokenBefore(folded, startOf(folded, type));
        if (constraint == "constraint") type = tokenBefore(folded, startOf(folded, constraint));
    }
    if (type != "integer") return std::nullopt;
    const std::string_view column = tokenBefore(folded, startOf(folded, type));
    if (!isName(column) || column == "constraint") return std::nullopt;
    const std::string_view open = tokenBefore(folded, startOf(folded, column));
    if (open != "(" && open != ",") return std::nullopt;
    return false;
}

} // namespace

SqliteConnection::FoldedText SqliteConnection::FoldedText::of(std::string_view text)
{
    FoldedText made;
    made.text.assign(text);
    made.folded = foldedAscii(text);
    made.foldsIntoAscii = sqlite::foldsIntoAscii(made.folded);
    made.words = wordsOf(made.folded);
    return made;
}

std::optional<std::vector<SqliteConnection::TableInfo>> SqliteConnection::scannedTable(const QString &name) const
{
    // The tables' texts read for the index names hold every table and view:
    // a table asked for by name before it is made is found missing there.
    if (!isAscii(name)) return std::nullopt;
    const std::string folded = foldedAscii(name.toLatin1().toStdString());
    std::vector<TableInfo> out;
    for (const ReportScan::Row &row : m_reportScan.rows) {
        const std::string &bytes = row.kept->first;
        if (!sameName(bytes, name, folded)) continue;
        // Two names alike only to QString: their order is SQLite's to give.
        if (!out.empty()) return std::nullopt;
        const std::string &text = row.kept->second.text;
        out.push_back(tableInfo(fromBytes(bytes), row.view ? QStringLiteral("view") : QStringLiteral("table"),
                                row.hasText ? fromBytes(text) : QString()));
    }
    return out;
}

void SqliteConnection::keepSchemaRow(sqlite3_stmt *s)
{
    // The columns: name, type, sql, tbl_name, rowid.
    const auto bytesOf = [&](int column) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        return std::string_view(text ? text : "", size_t(sqlite3_column_bytes(s, column)));
    };
    m_reportScan.lastRow = std::max(m_reportScan.lastRow, int64_t(sqlite3_column_int64(s, 4)));
    keepSchemaRow(bytesOf(0), bytesOf(1), sqlite3_column_type(s, 2) != SQLITE_NULL, bytesOf(2), bytesOf(3));
}

void SqliteConnection::keepSchemaRow(std::string_view name, std::string_view type, bool hasText, std::string_view bytes,
                                     std::string_view table, FoldedText *made)
{
    if (type == "index") {
        if (isAscii(name)) m_reportScan.asciiIndexes.emplace(foldedAscii(name), std::string(table));
        else m_reportScan.otherIndexes.emplace_back(std::string(name), std::string(table));
        return;
    }
    auto entry = m_foldedTexts.find(name);
    if (entry == m_foldedTexts.end()) entry = m_foldedTexts.emplace(std::string(name), FoldedText()).first;
    FoldedText &kept = entry->second;
    if (kept.text != bytes) kept = made ? std::move(*made) : FoldedText::of(bytes);
    m_reportScan.rows.push_back({&*entry, type == "view", hasText});
}

void SqliteConnection::keepSchemaRows(const QString &sql, std::span<const Variant> params)
{
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, true, sql);
    statementSteps();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) keepSchemaRow(st.get());
    if (rc != SQLITE_DONE) fail(rc, sql);
}

std::vector<SqliteConnection::TableInfo> SqliteConnection::tablesReporting(const QString &index)
{
    // Naming a new index asks for one name across the schema: reading the
    // index lists of every table for it made a database's creation grow
    // with its tables times its indexes.
    // A primary key without a name of its own is reported under the default
    // one on any table; a quote in the name could be written differently
    // in a table's text.
    if (index.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0
        || std::any_of(index.begin(), index.end(), [](QChar c) { return QStringView(u"\"'`[]").contains(c); }))
        return tables();
    if (m_foldedTexts.size() > 4096) {
        // The tables named lately may wait for rows of the texts to go.
        if (m_reportScan.behind) m_namedTables = {};
        m_reportScan = {};
        m_foldedTexts.clear();
    }
    // The tables' texts and the indexes' names are read once while the
    // schema's version stands (or this connection follows its own changes),
    // and searched as SQLite keeps them: turning every text into a QString
    // for each new index cost a database's creation more than the rest of
    // the search.
    const int64_t version = schemaVersion();
    if (m_reportScan.version != version) {
        readingAnew(version);
        m_reportScan = {};
        keepSchemaRows(QStringLiteral("SELECT name, type, sql, tbl_name, rowid FROM sqlite_master "
                                      "WHERE type IN ('table','view','index')"));
        m_reportScan.version = version;
    } else if (m_reportScan.behind) {
        catchUpOwnCreations();
    }
    const bool ascii = isAscii(index);
    const std::string needle = ascii ? index.toLatin1().toLower().toStdString() : std::string();

    // The tables owning an index of that name, as NOCASE on this handle
    // compares names (as QString does without regard to case).
    QSet<QString> owners;
    const auto own = [&](const std::string &table) { owners.insert(fromBytes(table).toLower()); };
    if (ascii) {
        const auto [from, to] = m_reportScan.asciiIndexes.equal_range(needle);
        for (auto it = from; it != to; ++it) own(it->second);
    } else {
        for (const auto &[name, table] : m_reportScan.asciiIndexes)
            if (sameName(name, index, needle)) own(table);
    }
    for (const auto &[name, table] : m_reportScan.otherIndexes)
        if (sameName(name, index, needle)) own(table);

    // A table's text gives the name of an index only as a word of it (a
    // constraint's name, bare or quoted): a name of such characters alone is
    // looked up among the text's words, which only keeps tables out that the
    // index rowset would report nothing of under it.
    const bool wordOnly = ascii && !needle.empty() && std::all_of(needle.begin(), needle.end(), isWordByte);
    const auto holds = [&](const FoldedText &kept, bool hasText) {
        if (wordOnly && !kept.foldsIntoAscii) return kept.words.count(needle) > 0;
        std::optional<bool> held;
        if (ascii) held = holdsAsciiNoCase(kept.folded, kept.foldsIntoAscii, needle);
        if (held) return *held;
        return hasText && fromBytes(kept.text).contains(index, Qt::CaseInsensitive);
    };
    std::vector<std::pair<std::string_view, TableInfo>> found;
    for (const ReportScan::Row &row : m_reportScan.rows) {
        const std::string_view name = row.kept->first;
        const FoldedText &kept = row.kept->second;
        if ((owners.isEmpty() || !owners.contains(fromBytes(name).toLower())) && !holds(kept, row.hasText)) continue;
        found.emplace_back(name, tableInfo(fromBytes(name), row.view ? QStringLiteral("view") : QStringLiteral("table"),
                                           row.hasText ? fromBytes(kept.text) : QString()));
    }
    // The few tables found are put in the name order.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return beforeNoCase(a.first, b.first); });
    std::vector<TableInfo> out;
    out.reserve(found.size());
    for (auto &f : found) out.push_back(std::move(f.second));
    return out;
}

int64_t SqliteConnection::schemaVersion()
{
    // While this connection's transaction writes, no other one changes the
    // schema, and this one only by a statement: asked again with none
    // stepped since (a new database's creation asks before and after each
    // table and index it makes, and its readings ask in turn, some 700 of
    // 1,200 times), the version is the one last read.
    const bool writing = sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
    if (writing && m_versionWriting >= 0 && m_versionWritingAt == m_statementsStepped)
        return m_versionWriting;
    // One text for every reader: after a change SQLite prepares it again once.
    const int64_t version = rows(QStringLiteral("PRAGMA schema_version")).at(0).at(0).toLong();
    if (sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE) {
        m_versionCommitted = version;
        m_versionWriting = -1;
    } else {
        m_versionWriting = version;
        m_versionWritingAt = m_statementsStepped;
    }
    return version;
}

bool SqliteConnection::mayFollow(int8_t change) const
{
    // Inside a transaction the version read before the statement is the one
    // the statement changes: no other connection changes the schema between
    // (this one reads it, so none commits; a connection that did would make
    // this one's write fail). Outside one, a change elsewhere may come
    // between, and the readings are read again. What a statement makes is
    // found after the last row the schema was read from.
    // Only where the transaction has read already: a first read begun by
    // the version's own PRAGMA could meet another's commit before the
    // statement writes, which then fails where it would have waited.
    // Asked of every statement: one that makes no table or index (a row's
    // insert) is told apart before the engine is asked.
    if (change != TableCreation && change != IndexCreation) return false;
    if (!inTransaction() || sqlite3_txn_state(m_db, "main") < SQLITE_TXN_READ) return false;
    if (change == TableCreation) return m_reportScan.version >= 0;
    return m_reportScan.version >= 0 || m_namedTables.version >= 0;
}

void SqliteConnection::followOwnCreation(SchemaChange change, int64_t before, const QString &sql)
{
    // A new database's creation asks, after each table or index it makes,
    // for the tables and the index names again: reading the whole schema
    // anew each time made it grow with its tables times its indexes. What a
    // table and its indexes added is worked out from the text that made it
    // where SQLite keeps that text as given, else read at the next ask, once
    // for them all.
    m_rowidAlias.clear();
    ++m_schemaGeneration;
    m_followedOwnChanges = true;
    bool scanKept = m_reportScan.version == before;
    const size_t known = m_reportScan.rows.size();
    const bool workedOut = scanKept && !m_reportScan.behind && keepOwnCreation(change, sql);
    // Rows worked out carry no row number: what comes after them cannot be
    // read after the last number known.
    if (scanKept && !workedOut && m_reportScan.workedOut) scanKept = false;
    const bool namesKept = m_namedTables.version == before && (scanKept || change == IndexCreation);
    if (!scanKept) m_reportScan = {};
    if (!namesKept) m_namedTables = {};
    if (!scanKept && !namesKept) return;
    const int64_t version = schemaVersion();
    if (scanKept) {
        m_reportScan.version = version;
        m_reportScan.behind = !workedOut;
    }
    if (namesKept) m_namedTables.version = version;
    if (workedOut) nameNewTables(known);
}

bool SqliteConnection::keepOwnCreation(SchemaChange change, const QString &sql)
{
    // SQLite keeps "CREATE TABLE " and the text from the table's name to
    // its closing bracket; an index's text is not kept here. Anything
    // spelt otherwise (a qualified or temporary name, IF NOT EXISTS, table
    // options, comments where the names stand) is read instead.
    const QByteArray utf8 = sql.toUtf8();
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    // SQLite stops reading at a NUL: what it made is not the whole text.
    if (text.find('\0') != std::string_view::npos) return false;
    size_t end = 0;
    if (change == TableCreation) {
        constexpr std::string_view head = "CREATE TABLE ";
        if (!text.starts_with(head) || !text.ends_with(')')) return false;
        const auto name = nameAt(text, head.size(), end);
        const size_t open = skipBlanks(text, end);
        if (!name || open >= text.size() || text[open] != '(') return false;
        if (holdsComment(text)) return false;
        FoldedText made = FoldedText::of(text);
        // The indexes SQLite makes for a table of its own: one for a key
        // that is not the row id; those of UNIQUE constraints, and the
        // numbering table a first AUTOINCREMENT makes, are read.
        if (made.words.count("unique") || made.words.count("desc")) return false;
        if (made.words.count("autoincrement")
            && std::none_of(m_reportScan.rows.begin(), m_reportScan.rows.end(),
                            [](const ReportScan::Row &row) { return sameToSqlite(row.kept->first, "sqlite_sequence"); }))
            return false;
        std::optional<bool> keyIndex = keyIndexOf(made.folded, made.words);
        if (!keyIndex) {
            const auto def = parsedTable(sql);
            if (!def || !def->options.isEmpty()) return false;
            const QStringList key = def->primaryKey();
            for (const QString &column : key)
                if (def->columnIndex(column) < 0) return false;
            keyIndex = !key.isEmpty()
                && !(key.size() == 1
                     && def->columns[size_t(def->columnIndex(key.front()))].type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
        }
        keepSchemaRow(*name, "table", true, text, *name, &made);
        if (*keyIndex) keepSchemaRow("sqlite_autoindex_" + *name + "_1", "index", false, {}, *name);
        m_reportScan.workedOut = true;
        return true;
    }
    if (change != IndexCreation) return false;
    size_t at = text.starts_with("CREATE INDEX ") ? 13 : text.starts_with("CREATE UNIQUE INDEX ") ? 20 : 0;
    if (at == 0) return false;
    const auto name = nameAt(text, at, end);
    at = skipBlanks(text, end);
    if (!name || !text.substr(at).starts_with("ON") || at + 2 >= text.size() || isWordByte(text[at + 2])) return false;
    const auto table = nameAt(text, skipBlanks(text, at + 2), end);
    at = skipBlanks(text, end);
    if (!table || at >= text.size() || text[at] != '(') return false;
    // The index belongs to the table SQLite finds by that name: a temporary
    // one first, else the one this connection read, under its own spelling.
    const std::string *stored = nullptr;
    for (const ReportScan::Row &row : m_reportScan.rows) {
        if (row.view || !sameToSqlite(row.kept->first, *table)) continue;
        if (stored) return false;
        stored = &row.kept->first;
    }
    if (!stored
        || sqlite3_table_column_metadata(m_db, "temp", table->c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
            == SQLITE_OK)
        return false;
    keepSchemaRow(*name, "index", false, {}, *stored);
    m_reportScan.workedOut = true;
    return true;
}

void SqliteConnection::forgetFollowedOnceEnded()
{
    if (!m_followedOwnChanges || inTransaction()) return;
    m_followedOwnChanges = false;
    forgetSchema();
}

void SqliteConnection::readingAnew(int64_t version)
{
    // A version other than the last one seen committed, while the transaction
    // writes, may be one of its own making, by a text that may not tell it
    // (statistics SQLite gathers into a table of its own, a change after a
    // failing statement): a rollback puts it back. While the transaction
    // writes no other connection commits, so the last committed version it
    // finds is the schema as it began, nothing of its own in it.
    if (version != m_versionCommitted && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE)
        m_followedOwnChanges = true;
}

void SqliteConnection::ownSchemaChange()
{
    // Read again after the change, the schema is read at a version a
    // rollback takes back and another connection may then reach.
    if (inTransaction()) m_followedOwnChanges = true;
    forgetSchema();
}

void SqliteConnection::catchUpOwnCreations()
{
    m_reportScan.behind = false;
    // The rows a statement adds are numbered after the greatest one (save at
    // the end of the numbers).
    if (m_reportScan.lastRow >= (int64_t(1) << 62)) {
        forgetSchema();
        return;
    }
    const size_t known = m_reportScan.rows.size();
    const Variant newRows[] = {integerVariant(m_reportScan.lastRow)};
    keepSchemaRows(QStringLiteral("SELECT name, type, sql, tbl_name, rowid FROM sqlite_master WHERE rowid > ? "
                                  "AND type IN ('table','view','index')"),
                   newRows);
    nameNewTables(known);
}

void SqliteConnection::nameNewTables(size_t known)
{
    const bool names = m_namedTables.version == m_reportScan.version;
    for (size_t i = known; names && i < m_reportScan.rows.size(); ++i) {
        const ReportScan::Row &row = m_reportScan.rows[i];
        const QString name = fromBytes(row.kept->first);
        // A name asked before the table was made found nothing; one that
        // found another table alike to QString is asked again.
        // A name never asked may be alike to an older table's: it is kept
        // only where the texts read name this one table by it.
        const QString key = name.toCaseFolded();
        const auto asked = m_namedTables.byName.find(key);
        const bool askedBefore = asked != m_namedTables.byName.end();
        if (askedBefore && !asked->empty()) {
            m_namedTables.byName.erase(asked);
            continue;
        }
        auto found = scannedTable(name);
        if (!found || found->size() != 1) {
            if (askedBefore) m_namedTables.byName.erase(asked);
            continue;
        }
        if (m_namedTables.byName.size() >= 512) m_namedTables.byName.clear();
        m_namedTables.byName.insert(key, std::move(*found));
    }
}

} // namespace ado::engine::sqlite
