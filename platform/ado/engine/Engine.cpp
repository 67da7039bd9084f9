/*
 * Holds what the engines share: the grouping of ADO types, the serial numbers for column layouts,
 * the reading of a whole result into memory, and the shapes of the schema rowsets. The schema
 * functions all draw on one table of shapes per kind, which gives the column order of a row and
 * the order of its restrictions. A row passed to them must therefore follow that column order,
 * since cells are found by place and not by a name in the row.
 */
#include "Engine.h"

#include <QStringList>

#include <algorithm>
#include <atomic>

namespace ado::engine {

uint64_t layoutSerial()
{
    // Counting starts at 1, which leaves 0 free to mean "no serial". Relaxed order is enough
    // because callers need distinct numbers only, and no other data is published through the
    // counter.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {
std::vector<QString> names(const char *list)
{
    std::vector<QString> out;
    for (const QString &n : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.push_back(n);
    return out;
}
} // namespace

bool isTextType(int t)
{
    switch (t) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar:
    case adLongVarChar:
    case adLongVarWChar: return true;
    default: return false;
    }
}

bool isNumericType(int t)
{
    switch (t) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adError:
    case adBoolean:
    case adDecimal:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adNumeric:
    case adVarNumeric: return true;
    default: return false;
    }
}

// adUserDefined counts as binary here, though it is neither a long nor a fixed-length type below.
bool isBinaryType(int t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary || t == adUserDefined; }

bool isLongType(int t) { return t == adLongVarChar || t == adLongVarWChar || t == adLongVarBinary; }

bool isFixedLengthType(int t)
{
    // adVarNumeric is the one numeric type without a fixed length, so it is taken out of the group
    // before the dates, GUID and the fixed text and binary types are added.
    return (isNumericType(t) && t != adVarNumeric) || isDateType(t) || t == adGUID || t == adChar || t == adWChar
        || t == adBinary;
}

std::vector<std::vector<com::Variant>> readRows(ResultSet &rs)
{
    // The width is taken once, before the first next(), and holds for every row. The result is
    // read forward to its end, so nothing is left in it for the caller; a result without rows
    // gives an empty vector.
    const size_t n = rs.columns().size();
    std::vector<std::vector<com::Variant>> rows;
    while (rs.next()) {
        std::vector<com::Variant> row;
        row.reserve(n);
        for (size_t i = 0; i < n; ++i) row.push_back(rs.value(int(i)));
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Per kind, the rowset columns and, in argument order, the columns a restriction filters on.
struct SchemaShape {
    std::vector<QString> columns;
    std::vector<QString> restrictions;
};

// The shapes are built on the first call and then stay unchanged, so the references handed out
// from them remain valid after the call returns.
const SchemaShape &schemaShape(SchemaKind kind)
{
    static const SchemaShape tables{
        names("TABLE_CATALOG TABLE_SCHEMA TABLE_NAME TABLE_TYPE TABLE_GUID DESCRIPTION TABLE_PROPID DATE_CREATED "
              "DATE_MODIFIED"),
        names("TABLE_CATALOG TABLE_SCHEMA TABLE_NAME TABLE_TYPE")};
    static const SchemaShape columns{
        names("TABLE_CATALOG TABLE_SCHEMA TABLE_NAME COLUMN_NAME COLUMN_GUID COLUMN_PROPID ORDINAL_POSITION "
              "COLUMN_HASDEFAULT COLUMN_DEFAULT COLUMN_FLAGS IS_NULLABLE DATA_TYPE TYPE_GUID CHARACTER_MAXIMUM_LENGTH "
              "CHARACTER_OCTET_LENGTH NUMERIC_PRECISION NUMERIC_SCALE DATETIME_PRECISION CHARACTER_SET_CATALOG "
              "CHARACTER_SET_SCHEMA CHARACTER_SET_NAME COLLATION_CATALOG COLLATION_SCHEMA COLLATION_NAME DOMAIN_CATALOG "
              "DOMAIN_SCHEMA DOMAIN_NAME DESCRIPTION"),
        names("TABLE_CATALOG TABLE_SCHEMA TABLE_NAME COLUMN_NAME")};
    static const SchemaShape indexes{
        names("TABLE_CATALOG TABLE_SCHEMA TABLE_NAME INDEX_CATALOG INDEX_SCHEMA INDEX_NAME PRIMARY_KEY UNIQUE CLUSTERED "
              "TYPE FILL_FACTOR INITIAL_SIZE NULLS SORT_BOOKMARKS AUTO_UPDATE NULL_COLLATION ORDINAL_POSITION COLUMN_NAME "
              "COLUMN_GUID COLUMN_PROPID COLLATION CARDINALITY PAGES FILTER_CONDITION INTEGRATED"),
        names("TABLE_CATALOG TABLE_SCHEMA INDEX_NAME TYPE TABLE_NAME")};
    // Restrictions skip the column names, so their order is not the row's: the fourth restriction,
    // FK_TABLE_CATALOG, is at place 6 in a row.
    static const SchemaShape foreignKeys{
        names("PK_TABLE_CATALOG PK_TABLE_SCHEMA PK_TABLE_NAME PK_COLUMN_NAME PK_COLUMN_GUID PK_COLUMN_PROPID "
              "FK_TABLE_CATALOG FK_TABLE_SCHEMA FK_TABLE_NAME FK_COLUMN_NAME FK_COLUMN_GUID FK_COLUMN_PROPID ORDINAL "
              "UPDATE_RULE DELETE_RULE PK_NAME FK_NAME DEFERRABILITY"),
        names("PK_TABLE_CATALOG PK_TABLE_SCHEMA PK_TABLE_NAME FK_TABLE_CATALOG FK_TABLE_SCHEMA FK_TABLE_NAME")};
    switch (kind) {
    case SchemaKind::Tables: return tables;
    case SchemaKind::Columns: return columns;
    case SchemaKind::Indexes: return indexes;
    case SchemaKind::ForeignKeys: return foreignKeys;
    }
    // Reached only by a number cast to SchemaKind that is none of its enumerators.
    return tables;
}

} // namespace

const std::vector<QString> &schemaColumns(SchemaKind kind) { return schemaShape(kind).columns; }

size_t schemaColumn(SchemaKind kind, const char *column)
{
    const auto &cols = schemaColumns(kind);
    // The comparison minds case. When nothing matches, the distance to the end is the column
    // count, which lies past a full row and which schemaCell turns into Null.
    return size_t(std::find(cols.begin(), cols.end(), QLatin1String(column)) - cols.begin());
}

const com::Variant &schemaCell(SchemaKind kind, const SchemaRow &row, const char *column)
{
    const size_t at = schemaColumn(kind, column);
    // Static because the function returns a reference, which a local Null would not outlive. A
    // cell that is found is a reference into the caller's row and lasts only as long as that row.
    static const com::Variant none = com::Variant::null();
    return at < row.size() ? row[at] : none;
}

const std::vector<QString> &schemaRestrictionColumns(SchemaKind kind) { return schemaShape(kind).restrictions; }

std::vector<SchemaRow> applyRestrictions(SchemaKind kind, std::vector<SchemaRow> rows,
                                         std::span<const com::Variant> restrictions)
{
    const auto &cols = schemaColumns(kind);
    const auto &restricted = schemaRestrictionColumns(kind);
    std::vector<std::pair<size_t, QString>> tests;
    // Restrictions beyond those the rowset knows are ignored, and a shorter list leaves the
    // remaining columns unfiltered.
    for (size_t i = 0; i < restrictions.size() && i < restricted.size(); ++i) {
        if (restrictions[i].isNullish()) continue;
        // Turns the place of a restriction into the place of its column: for Indexes, restriction
        // 2 (INDEX_NAME) tests column 5 and restriction 4 (TABLE_NAME) tests column 2. Each
        // restriction name must also stand in the column list of its shape, because the loop below
        // indexes the row without a bounds check.
        const auto it = std::find(cols.begin(), cols.end(), restricted[i]);
        tests.emplace_back(size_t(it - cols.begin()), restrictions[i].toString());
    }
    if (tests.empty()) return rows;
    std::vector<SchemaRow> out;
    for (auto &row : rows) {
        bool keep = true;
        for (const auto &[col, want] : tests) {
            const com::Variant &v = row[col];
            // A cell without a value fails any restriction set on its column. Both sides are
            // compared as text, so a number matches by its written form.
            if (v.isNullish() || v.toString().compare(want, Qt::CaseInsensitive) != 0) {
                keep = false;
                break;
            }
        }
        // Rows are moved out of the by-value parameter, so the kept ones stay in order without
        // being copied.
        if (keep) out.push_back(std::move(row));
    }
    return out;
}

} // namespace ado::engine
