// The schema rowsets of the ODBC engine, built from the catalog functions
// and shaped like ADO's rowsets of the same number.

#include "odbc_p.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <functional>

namespace ado::engine::odbc {

namespace {

using Row = std::vector<com::Variant>;

// A catalog function argument: absent (a null pointer, "any") or a text.
class Arg {
public:
    Arg() = default;
    explicit Arg(QString s) : m_text(std::move(s)), m_present(true) {}
    bool present() const { return m_present; }
    const QString &text() const { return m_text; }
    SQLWCHAR *ptr() const
    {
        return m_present ? const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(m_text.utf16())) : nullptr;
    }
    SQLSMALLINT len() const { return m_present ? SQLSMALLINT(m_text.size()) : 0; }

private:
    QString m_text;
    bool m_present = false;
};

const com::Variant &restriction(std::span<const com::Variant> r, size_t i)
{
    static const com::Variant none;
    return i < r.size() ? r[i] : none;
}

Arg nameArg(std::span<const com::Variant> r, size_t i)
{
    const com::Variant &v = restriction(r, i);
    return v.isNullish() ? Arg() : Arg(v.toString());
}

QString currentCatalog(const Session &session)
{
    SQLWCHAR buf[256];
    SQLINTEGER bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(session.dbc, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &bytes)) || bytes <= 0)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buf),
                              std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
}

// Without schemas the catalog is the database, and a rowset covers the
// connection's own database unless another is asked for: MySQL's drivers
// would otherwise list every database on the server.
Arg catalogArg(const Session &session, std::span<const com::Variant> r, size_t i)
{
    if (!restriction(r, i).isNullish()) return nameArg(r, i);
    if (session.hasSchemas) return Arg();
    const QString current = currentCatalog(session);
    return current.isEmpty() ? Arg() : Arg(current);
}

// Table and column names are search patterns in SQLTables and SQLColumns;
// "_" and "%" in a name are escaped so that they match only themselves.
Arg patternArg(const Session &session, std::span<const com::Variant> r, size_t i)
{
    const com::Variant &v = restriction(r, i);
    if (v.isNullish()) return Arg();
    QString name = v.toString();
    if (const QString &esc = session.patternEscape; !esc.isEmpty()) {
        name.replace(esc, esc + esc);
        name.replace(QLatin1String("_"), esc + QLatin1String("_"));
        name.replace(QLatin1String("%"), esc + QLatin1String("%"));
    }
    return Arg(name);
}

std::vector<Row> fetchAll(const std::shared_ptr<Session> &session, const QString &what,
                          const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    auto stmt = std::make_unique<Statement>(session);
    stmt->catalog(what, call);
    auto columns = describeColumns(*stmt);
    OdbcResultSet rs(std::move(stmt), std::move(columns), what);
    return readRows(rs);
}

// Catalog result columns by their 1-based ODBC position; missing or empty
// texts become Null, as ADO's rowsets give them.
com::Variant textAt(const Row &row, size_t column)
{
    if (column > row.size()) return com::Variant::null();
    const com::Variant &v = row[column - 1];
    if (v.isNullish() || v.toString().isEmpty()) return com::Variant::null();
    return com::Variant(v.toString());
}

int64_t intAt(const Row &row, size_t column, int64_t otherwise = 0)
{
    if (column > row.size() || row[column - 1].isNullish()) return otherwise;
    return int64_t(row[column - 1].toDouble());
}

bool nullAt(const Row &row, size_t column) { return column > row.size() || row[column - 1].isNullish(); }

com::Variant longValue(int64_t v)
{
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) return int32_t(v);
    return double(v);
}

QString tableType(const com::Variant &odbcType)
{
    const QString t = odbcType.isNullish() ? QString() : odbcType.toString().toUpper();
    // MySQL calls its ordinary tables "BASE TABLE" in some versions.
    if (t == QLatin1String("BASE TABLE")) return QStringLiteral("TABLE");
    return t;
}

// Types whose size is a length in characters or bytes.
bool isText(int adoType) { return isTextType(adoType) || isBinaryType(adoType); }

bool isNumeric(int adoType)
{
    switch (adoType) {
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adInteger: case adBigInt: case adSingle:
    case adDouble: case adCurrency: case adNumeric: case adDecimal:
        return true;
    default:
        return false;
    }
}

// OLE DB column flags (DBCOLUMNFLAGS) of a catalog column.
int32_t columnFlags(int adoType, bool nullable)
{
    constexpr int32_t kWriteUnknown = 0x8, kFixedLength = 0x10, kNullable = 0x20, kMayBeNull = 0x40, kLong = 0x80;
    int32_t flags = kWriteUnknown;
    if (!isText(adoType) || adoType == adChar || adoType == adWChar || adoType == adBinary) flags |= kFixedLength;
    if (nullable) flags |= kNullable | kMayBeNull;
    if (isLongType(adoType)) flags |= kLong;
    return flags;
}

QString ruleText(int64_t rule)
{
    switch (rule) {
    case SQL_CASCADE: return QStringLiteral("CASCADE");
    case SQL_SET_NULL: return QStringLiteral("SET NULL");
    case SQL_SET_DEFAULT: return QStringLiteral("SET DEFAULT");
    default: return QStringLiteral("NO ACTION"); // SQL_RESTRICT and SQL_NO_ACTION
    }
}

int16_t deferrability(int64_t odbc)
{
    switch (odbc) {
    case SQL_INITIALLY_DEFERRED: return 1;  // DBPROPVAL_DF_INITIALLY_DEFERRED
    case SQL_INITIALLY_IMMEDIATE: return 2; // DBPROPVAL_DF_INITIALLY_IMMEDIATE
    default: return 3;                      // DBPROPVAL_DF_NOT_DEFERRABLE
    }
}

// The schema argument is passed only to drivers that have schemas; MySQL has
// none and refuses one, and its rows (with no schema) then match no schema.
Arg schemaArg(const std::shared_ptr<Session> &session, std::span<const com::Variant> r, size_t i)
{
    return session->hasSchemas ? nameArg(r, i) : Arg();
}

// The table list of one database of a MySQL-family server, in the columns
// and types of SQLTables. The drivers match the database name with LIKE
// (its "_" a wildcard, though the name is no pattern), which the server
// answers by looking through every database it holds: the structure check
// asks hundreds of times, and each answer grew slower with each database
// on the server. The name pattern stays a LIKE: names match without regard
// to case, as the driver's do.
std::vector<Row> mysqlTables(const std::shared_ptr<Session> &session, const QString &database, const Arg &tablePattern)
{
    QString sql = QStringLiteral(
        "SELECT TABLE_SCHEMA, NULL, TABLE_NAME, IF(TABLE_TYPE='BASE TABLE' OR TABLE_TYPE='SYSTEM VERSIONED', "
        "'TABLE', TABLE_TYPE), TABLE_COMMENT FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = ?");
    std::vector<com::Variant> params{com::Variant(database)};
    if (tablePattern.present()) {
        sql += QStringLiteral(" AND TABLE_NAME LIKE ?");
        params.emplace_back(tablePattern.text());
        // What patternArg escaped "_" and "%" with.
        if (!session->patternEscape.isEmpty()) {
            sql += QStringLiteral(" ESCAPE ?");
            params.emplace_back(session->patternEscape);
        }
    }
    sql += QStringLiteral(" ORDER BY TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE");
    auto stmt = std::make_unique<Statement>(session);
    stmt->bind(params, sql);
    stmt->execute(sql);
    auto columns = describeColumns(*stmt);
    OdbcResultSet rs(std::move(stmt), std::move(columns), sql);
    return readRows(rs);
}

std::vector<Row> odbcTables(const std::shared_ptr<Session> &session, const Arg &catalog, const Arg &schema,
                            const Arg &tablePattern)
{
    if (session->mysqlFamily && catalog.present() && !catalog.text().isEmpty() && !schema.present())
        return mysqlTables(session, catalog.text(), tablePattern);
    return fetchAll(session, QStringLiteral("SQLTables"), [&](SQLHSTMT h) {
        return SQLTablesW(h, catalog.ptr(), catalog.len(), schema.ptr(), schema.len(), tablePattern.ptr(),
                          tablePattern.len(), nullptr, 0);
    });
}

std::vector<SchemaRow> tables(const std::shared_ptr<Session> &session, std::span<const com::Variant> r)
{
    std::vector<SchemaRow> out;
    for (const Row &t : odbcTables(session, catalogArg(*session, r, 0), schemaArg(session, r, 1), patternArg(*session, r, 2))) {
        out.push_back({textAt(t, 1), textAt(t, 2), textAt(t, 3), com::Variant(tableType(textAt(t, 4))),
                       com::Variant::null(), textAt(t, 5), com::Variant::null(), com::Variant::null(),
                       com::Variant::null()});
    }
    return out;
}

std::vector<SchemaRow> columns(const std::shared_ptr<Session> &session, std::span<const com::Variant> r)
{
    const Arg catalog = catalogArg(*session, r, 0), schema = schemaArg(session, r, 1), table = patternArg(*session, r, 2),
              column = patternArg(*session, r, 3);
    const auto rows = fetchAll(session, QStringLiteral("SQLColumns"), [&](SQLHSTMT h) {
        return SQLColumnsW(h, catalog.ptr(), catalog.len(), schema.ptr(), schema.len(), table.ptr(), table.len(),
                           column.ptr(), column.len());
    });
    std::vector<SchemaRow> out;
    for (const Row &c : rows) {
        const bool isUnsigned = textAt(c, 6).toString().contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
        const int64_t size = intAt(c, 7);
        const int digits = int(intAt(c, 9));
        const int type = adoTypeOf(int(intAt(c, 5)), isUnsigned, size, digits);
        const bool nullable = intAt(c, 11, SQL_NULLABLE_UNKNOWN) != SQL_NO_NULLS;
        com::Variant def = textAt(c, 13);
        if (!def.isNull() && def.toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            def = com::Variant::null();
        const com::Variant none = com::Variant::null();
        out.push_back({
            textAt(c, 1), textAt(c, 2), textAt(c, 3), textAt(c, 4), none, none,
            longValue(intAt(c, 17)),                                              // ORDINAL_POSITION
            com::Variant(!def.isNull()), def,                                     // COLUMN_HASDEFAULT, COLUMN_DEFAULT
            longValue(columnFlags(type, nullable)), com::Variant(nullable),       // COLUMN_FLAGS, IS_NULLABLE
            com::Variant(int16_t(type)), none,                                    // DATA_TYPE, TYPE_GUID
            isText(type) ? longValue(size) : none,                                // CHARACTER_MAXIMUM_LENGTH
            isText(type) ? longValue(intAt(c, 16, size)) : none,                  // CHARACTER_OCTET_LENGTH
            isNumeric(type) ? com::Variant(int16_t(std::min<int64_t>(size, 255))) : none, // NUMERIC_PRECISION
            type == adCurrency || type == adNumeric ? com::Variant(int16_t(digits)) : none, // NUMERIC_SCALE
            isDateType(type) ? longValue(digits) : none,                              // DATETIME_PRECISION
            none, none, none, none, none, none, none, none, none,                 // character set .. domain
            textAt(c, 12),                                                        // DESCRIPTION
        });
    }
    return out;
}

// Names of the tables that a rowset without a table restriction covers.
std::vector<QString> tableNames(const std::shared_ptr<Session> &session, const Arg &catalog, const Arg &schema)
{
    std::vector<QString> names;
    for (const Row &t : odbcTables(session, catalog, schema, Arg()))
        if (tableType(textAt(t, 4)) == QLatin1String("TABLE")) names.push_back(textAt(t, 3).toString());
    return names;
}

std::vector<SchemaRow> indexes(const std::shared_ptr<Session> &session, std::span<const com::Variant> r)
{
    const Arg catalog = catalogArg(*session, r, 0), schema = schemaArg(session, r, 1);
    std::vector<QString> names;
    if (restriction(r, 4).isNullish()) names = tableNames(session, catalog, schema);
    else names.push_back(restriction(r, 4).toString());

    std::vector<SchemaRow> out;
    for (const QString &name : names) {
        const Arg table(name);
        const auto rows = fetchAll(session, QStringLiteral("SQLStatistics"), [&](SQLHSTMT h) {
            return SQLStatisticsW(h, catalog.ptr(), catalog.len(), schema.ptr(), schema.len(), table.ptr(), table.len(),
                                  SQL_INDEX_ALL, SQL_QUICK);
        });
        // A MySQL-family primary key is always the index named PRIMARY: no
        // second catalog call per table.
        const PrimaryKey pk = session->mysqlFamily
            ? PrimaryKey{QStringLiteral("PRIMARY"), {}}
            : primaryKeyOf(session, restriction(r, 0).isNullish() ? QString() : restriction(r, 0).toString(), name);
        const com::Variant none = com::Variant::null();
        for (const Row &i : rows) {
            const int64_t odbcType = intAt(i, 7);
            if (odbcType == SQL_TABLE_STAT) continue;
            const QString indexName = textAt(i, 6).toString();
            const bool primary = !pk.name.isEmpty() && indexName.compare(pk.name, Qt::CaseInsensitive) == 0;
            const bool clustered = odbcType == SQL_INDEX_CLUSTERED;
            const QString order = textAt(i, 10).toString();
            out.push_back({
                textAt(i, 1), textAt(i, 2), textAt(i, 3), textAt(i, 1), textAt(i, 2), textAt(i, 6),
                com::Variant(primary), com::Variant(intAt(i, 4, 1) == 0), com::Variant(clustered), // PRIMARY_KEY, UNIQUE, CLUSTERED
                com::Variant(int16_t(odbcType == SQL_INDEX_HASHED ? 2 : 1)),            // TYPE: hash or B-tree
                none, none,                                                             // FILL_FACTOR, INITIAL_SIZE
                com::Variant(int32_t(primary ? 1 : 0)),                                 // NULLS: disallowed or allowed
                com::Variant(false), com::Variant(true), com::Variant(int32_t(8)),      // SORT_BOOKMARKS, AUTO_UPDATE, NULL_COLLATION low
                longValue(intAt(i, 8)), textAt(i, 9), none, none,                       // ORDINAL_POSITION, COLUMN_NAME
                order == QLatin1String("A")   ? com::Variant(int16_t(1))
                : order == QLatin1String("D") ? com::Variant(int16_t(2))
                                              : none,                                   // COLLATION
                nullAt(i, 11) ? none : longValue(intAt(i, 11)),                         // CARDINALITY
                nullAt(i, 12) ? none : longValue(intAt(i, 12)),                         // PAGES
                textAt(i, 13), com::Variant(clustered),                                 // FILTER_CONDITION, INTEGRATED
            });
        }
    }
    return out;
}

// The driver orders a key's columns by their place in the key before the
// key itself, so the first columns of several keys to one table come before
// any second one. A key's rows are brought together, in their place, where
// its first row came: a reader takes consecutive rows of a name as one key.
std::vector<Row> keyColumnsTogether(std::vector<Row> rows)
{
    // FKTABLE_NAME, FK_NAME
    const auto keyOf = [](const Row &k) { return std::pair(textAt(k, 7).toString(), textAt(k, 12).toString()); };
    std::vector<std::pair<QString, QString>> keys; // as their first rows came
    for (const Row &k : rows)
        if (std::find(keys.begin(), keys.end(), keyOf(k)) == keys.end()) keys.push_back(keyOf(k));
    const auto rank = [&keys, &keyOf](const Row &k) {
        return std::find(keys.begin(), keys.end(), keyOf(k)) - keys.begin();
    };
    // ORDINAL: the column's place in its key.
    std::stable_sort(rows.begin(), rows.end(), [&rank](const Row &a, const Row &b) {
        return std::pair(rank(a), intAt(a, 9)) < std::pair(rank(b), intAt(b, 9));
    });
    return rows;
}

std::vector<SchemaRow> foreignKeys(const std::shared_ptr<Session> &session, std::span<const com::Variant> r)
{
    const Arg pkCatalog = catalogArg(*session, r, 0), pkSchema = schemaArg(session, r, 1), pkTable = nameArg(r, 2);
    const Arg fkCatalog = catalogArg(*session, r, 3), fkSchema = schemaArg(session, r, 4);
    // The catalog function needs a table on one side at least.
    std::vector<Arg> fkTables;
    if (!restriction(r, 5).isNullish()) fkTables.push_back(nameArg(r, 5));
    else if (!restriction(r, 2).isNullish()) fkTables.push_back(Arg());
    else
        for (const QString &name : tableNames(session, fkCatalog, fkSchema)) fkTables.emplace_back(name);

    std::vector<SchemaRow> out;
    for (const Arg &fkTable : fkTables) {
        auto rows = fetchAll(session, QStringLiteral("SQLForeignKeys"), [&](SQLHSTMT h) {
            return SQLForeignKeysW(h, pkCatalog.ptr(), pkCatalog.len(), pkSchema.ptr(), pkSchema.len(), pkTable.ptr(),
                                   pkTable.len(), fkCatalog.ptr(), fkCatalog.len(), fkSchema.ptr(), fkSchema.len(),
                                   fkTable.ptr(), fkTable.len());
        });
        const com::Variant none = com::Variant::null();
        for (const Row &k : keyColumnsTogether(std::move(rows))) {
            out.push_back({
                textAt(k, 1), textAt(k, 2), textAt(k, 3), textAt(k, 4), none, none,
                textAt(k, 5), textAt(k, 6), textAt(k, 7), textAt(k, 8), none, none,
                longValue(intAt(k, 9)),                                             // ORDINAL
                com::Variant(ruleText(intAt(k, 10, SQL_NO_ACTION))),                // UPDATE_RULE
                com::Variant(ruleText(intAt(k, 11, SQL_NO_ACTION))),                // DELETE_RULE
                textAt(k, 13), textAt(k, 12),                                       // PK_NAME, FK_NAME
                com::Variant(deferrability(intAt(k, 14, SQL_NOT_DEFERRABLE))),
            });
        }
    }
    return out;
}

} // namespace

std::vector<SchemaRow> schemaRowset(const std::shared_ptr<Session> &session, SchemaKind kind,
                                    std::span<const com::Variant> restrictions)
{
    std::vector<SchemaRow> rows;
    switch (kind) {
    case SchemaKind::Tables: rows = tables(session, restrictions); break;
    case SchemaKind::Columns: rows = columns(session, restrictions); break;
    case SchemaKind::Indexes: rows = indexes(session, restrictions); break;
    case SchemaKind::ForeignKeys: rows = foreignKeys(session, restrictions); break;
    }
    // The catalog functions match names as the server does; the restrictions
    // hold exactly, without regard to case, and on every column.
    return applyRestrictions(kind, std::move(rows), restrictions);
}

PrimaryKey primaryKeyOf(const std::shared_ptr<Session> &session, const QString &catalog, const QString &table)
{
    const Arg cat = !catalog.isEmpty() ? Arg(catalog) : session->hasSchemas ? Arg() : Arg(currentCatalog(*session));
    const Arg tab(table);
    auto rows = fetchAll(session, QStringLiteral("SQLPrimaryKeys"), [&](SQLHSTMT h) {
        return SQLPrimaryKeysW(h, cat.ptr(), cat.len(), nullptr, 0, tab.ptr(), tab.len());
    });
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return intAt(a, 5) < intAt(b, 5); });
    PrimaryKey pk;
    for (const Row &k : rows) {
        pk.columns.push_back(textAt(k, 4).toString());
        if (pk.name.isEmpty()) pk.name = textAt(k, 6).toString();
    }
    return pk;
}

std::vector<std::vector<QString>> mysqlUniqueNotNull(const std::shared_ptr<Session> &session, const QString &catalog,
                                                     const QString &table)
{
    // One table by equality: the server opens that table's definition alone.
    const QString sql = QStringLiteral(
        "SELECT INDEX_NAME, COLUMN_NAME, NULLABLE FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = ? "
        "AND TABLE_NAME = ? AND NON_UNIQUE = 0 ORDER BY INDEX_NAME, SEQ_IN_INDEX");
    const QString database = catalog.isEmpty() ? currentCatalog(*session) : catalog;
    const std::vector<com::Variant> params{com::Variant(database), com::Variant(table)};
    auto stmt = std::make_unique<Statement>(session);
    stmt->bind(params, sql);
    stmt->execute(sql);
    auto columns = describeColumns(*stmt);
    OdbcResultSet rs(std::move(stmt), std::move(columns), sql);
    std::vector<std::vector<QString>> sets;
    QString index;
    bool nullable = false;
    const auto close = [&] {
        if (nullable && !sets.empty()) sets.pop_back();
    };
    for (const Row &r : readRows(rs)) {
        const QString name = r[0].toString();
        if (sets.empty() || name != index) {
            close();
            sets.emplace_back();
            index = name;
            nullable = false;
        }
        sets.back().push_back(r[1].toString());
        // 'YES' for a column that may hold Null, empty for NOT NULL.
        nullable |= r[2].toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    }
    close();
    return sets;
}

} // namespace ado::engine::odbc
