// Result sets of the SQLite engine: columns described from the declared
// types and the base tables, rows read forward.

#include "sqlite_p.h"

#include "SqliteDdl.h"
#include <cstring>
#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

// Runs a prepared SQLite statement one step ahead, describes its columns and hands its rows out
// one at a time. The constructor takes the first step itself, because that row may be needed to
// type columns without a declared type; next() then delivers it before stepping again. describe()
// keeps its result with the statement's holder, so a later run under the same schema reuses it.
// typeByFirstRow() changes copies of that shared description, and m_columns, m_byStorage and
// m_textual point at whichever set is in force. value() and utf8Text() read the row the statement
// stands on, so they need a next() that returned true.
SqliteResultSet::SqliteResultSet(SqliteConnection &cn, StatementLease stmt, QString sql)
    : m_cn(cn), m_stmt(std::move(stmt)), m_sql(std::move(sql))
{
    // Expressions have no declared type: the first row tells what they hold.
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
    } else if (rc == SQLITE_DONE) {
        m_done = true;
    } else {
        m_cn.fail(rc, m_sql);
    }
    // Set for an empty result too: the first next() then answers false from m_hasRow and does not
    // step a finished statement, which SQLite would start over.
    m_prefetched = true;
    // Described after the step, because sqlite3_step may prepare the statement again on a changed
    // schema, which alters its columns and its reprepare count.
    m_description = m_cn.describe(m_stmt.holder());
    m_columns = &m_description->columns;
    m_byStorage = &m_description->byStorage;
    m_textual = &m_description->textual;
    if (m_hasRow && !m_description->typedByFirstRow.empty()) typeByFirstRow();
}

std::shared_ptr<const Description> SqliteConnection::describe(StatementHolder &holder)
{
    sqlite3_stmt *s = holder.stmt;
    // The last argument, 0, leaves the counter running, so it can be compared with the count kept
    // in the description.
    const int reprepares = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (holder.description && holder.description->schemaGeneration == m_schemaGeneration) {
        if (holder.description->reprepares == reprepares) return holder.description;
        // Prepared again: the schema changed, perhaps by another connection.
        forgetSchema();
    }
    auto out = std::make_shared<Description>();
    out->reprepares = reprepares;
    out->schemaGeneration = m_schemaGeneration;
    const int n = sqlite3_column_count(s);
    out->columns.resize(size_t(n));
    out->byStorage.assign(size_t(n), false);
    // Columns mostly come from one table: its name is made once.
    const char *lastTable = nullptr;
    QString lastTableName;
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = out->columns[size_t(i)];
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        const char *table = sqlite3_column_table_name(s, i);
        const char *origin = sqlite3_column_origin_name(s, i);
        const char *decl = sqlite3_column_decltype(s, i);
        if (table && origin) {
            // Compared by content, since equal names may come under different pointers. Columns of
            // tables a, a, b, a make the name three times.
            if (!lastTable || std::strcmp(table, lastTable) != 0) {
                lastTable = table;
                lastTableName = QString::fromUtf8(table);
            }
            c.baseTable = lastTableName;
            c.baseColumn = QString::fromUtf8(origin);
            const char *dbName = sqlite3_column_database_name(s, i);
            const char *declType = nullptr;
            const char *collation = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(m_db, dbName, table, origin, &declType, &collation, &notNull, &pk, &autoinc)
                == SQLITE_OK) {
                c.nullable = !notNull && !pk;
                c.keyColumn = pk != 0;
                // SQLite sets autoinc only for the AUTOINCREMENT keyword, but a key that aliases
                // the rowid is numbered without it as well.
                c.autoIncrement = autoinc != 0 || (pk && isRowidAlias(c.baseTable, c.baseColumn));
            }
            c.writable = !c.autoIncrement;
        } else {
            c.writable = false;
        }
        if (decl) {
            // Looked up over SQLite's bytes; kept under a copy of its own.
            const qsizetype bytes = qsizetype(std::strlen(decl));
            auto known = m_declaredTypes.constFind(QByteArray::fromRawData(decl, bytes));
            if (known == m_declaredTypes.constEnd())
                known = m_declaredTypes.insert(QByteArray(decl, bytes), ado::sqlite::mapDeclaredType(QString::fromUtf8(decl)));
            const ado::sqlite::DeclaredType &t = *known;
            c.type = t.adoType;
            c.definedSize = t.definedSize;
            c.precision = t.precision;
            c.numericScale = t.scale;
            if (t.adoType == adVariant) out->byStorage[size_t(i)] = true;
        } else {
            // Text of 255 is what an empty result reports. With a first row, COUNT(*) holding 3
            // becomes adInteger of size 4.
            out->byStorage[size_t(i)] = true;
            c.type = adVarWChar;
            c.definedSize = 255;
            out->typedByFirstRow.push_back(i);
        }
    }
    out->textual.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i)
        out->textual[i] = out->byStorage[i] || isTextType(out->columns[i].type) || out->columns[i].type == adGUID;
    holder.description = out;
    return out;
}

void SqliteResultSet::typeByFirstRow()
{
    sqlite3_stmt *s = m_stmt.get();
    m_ownColumns = m_description->columns;
    m_ownByStorage = m_description->byStorage;
    m_ownTextual = m_description->textual;
    for (int i : m_description->typedByFirstRow) {
        ColumnInfo &c = m_ownColumns[size_t(i)];
        // Only the reported type is settled here. For numbers and blobs m_ownByStorage stays true,
        // so a later row of another storage class is still read as what it holds.
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            c.type = fitsInt32(sqlite3_column_int64(s, i)) ? adInteger : adBigInt;
            c.definedSize = c.type == adInteger ? 4 : 8;
            break;
        case SQLITE_FLOAT:
            c.type = adDouble;
            c.definedSize = 8;
            break;
        case SQLITE_BLOB:
            c.type = adLongVarBinary;
            c.definedSize = ado::sqlite::kLongBinarySize;
            break;
        case SQLITE_TEXT:
            // Dates are stored as ISO text; an expression over a date
            // column (MAX, MIN, COALESCE) keeps that form.
            if (looksLikeIsoDate(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i))) {
                c.type = adDate;
                c.definedSize = 8;
                // A date has to go through readTyped() in value(), and utf8Text() must refuse it,
                // or its raw ISO text would be handed out.
                m_ownByStorage[size_t(i)] = false;
                m_ownTextual[size_t(i)] = false;
            }
            break;
        default: break;
        }
    }
    m_columns = &m_ownColumns;
    m_byStorage = &m_ownByStorage;
    m_textual = &m_ownTextual;
}

bool SqliteResultSet::next()
{
    if (m_prefetched) {
        m_prefetched = false;
        return m_hasRow;
    }
    if (m_done) return false;
    m_cn.statementSteps();
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    // Both flags are set before fail(), so after an error a further call returns false and does
    // not step again.
    m_hasRow = false;
    m_done = true;
    if (rc != SQLITE_DONE) m_cn.fail(rc, m_sql);
    return false;
}

// The view points into SQLite's memory and holds only until the statement moves on. False means
// that the column is not read as text or that this row holds NULL or another storage class.
bool SqliteResultSet::utf8Text(int column, QByteArrayView &out) const
{
    // The columns value() reads with QString::fromUtf8; the column is looked
    // at first, as asking SQLite costs more.
    if (!(*m_textual)[size_t(column)]) return false;
    sqlite3_value *v = sqlite3_column_value(m_stmt.get(), column);
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    // The text is fetched before its length: this call may convert the value to UTF-8, and
    // sqlite3_value_bytes then counts the converted bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    out = QByteArrayView(text, sqlite3_value_bytes(v));
    return true;
}

Variant SqliteResultSet::value(int column) const
{
    sqlite3_stmt *s = m_stmt.get();
    if ((*m_byStorage)[size_t(column)]) return byStorageClass(s, column);
    return readTyped(s, column, (*m_columns)[size_t(column)].type);
}

} // namespace ado::engine::sqlite
