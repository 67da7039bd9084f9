// The schema rowsets of the SQLite engine, read from sqlite_master and the
// table pragmas and shaped like ADO's rowsets of the same number.

#include "sqlite_p.h"

#include "SqliteDdl.h"

#include <QStringList>
#include <sqlite3.h>

#include <optional>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

std::vector<SqliteConnection::TableInfo> SqliteConnection::tables(const QString &onlyName)
{
    // A table asked for by name is read once while the schema stands: its
    // columns, indexes and keys are each asked for it in turn. The schema's
    // version moves with every change to it, by this connection or another.
    QString key;
    // An empty name lists every table and view and is always read afresh: key stays empty, and the
    // later tests of key keep that list out of m_namedTables.
    if (!onlyName.isEmpty()) {
        const int64_t version = schemaVersion();
        if (m_namedTables.version != version) {
            readingAnew(version);
            m_namedTables.byName.clear();
            m_namedTables.version = version;
        }
        if (m_reportScan.behind && m_reportScan.version == version) catchUpOwnCreations();
        // Folded as the comparison below folds.
        key = onlyName.toCaseFolded();
        if (const auto found = m_namedTables.byName.constFind(key); found != m_namedTables.byName.constEnd())
            return *found;
    }
    // A scan counts only if it was made under the version just read. Where it gives no answer, the
    // query below decides.
    if (!key.isEmpty() && m_reportScan.version == m_namedTables.version) {
        if (auto fromScan = scannedTable(onlyName)) {
            if (m_namedTables.byName.size() >= 512) m_namedTables.byName.clear();
            m_namedTables.byName.insert(key, *fromScan);
            return *std::move(fromScan);
        }
    }
    std::vector<TableInfo> out;
    // One table asked for is sought by SQLite: NOCASE on this handle
    // compares as the comparison below does.
    const auto list = onlyName.isEmpty()
                          ? rows(QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN "
                                                "('table','view') ORDER BY name COLLATE NOCASE"))
                          : rows(QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN "
                                                "('table','view') AND name = ? COLLATE NOCASE ORDER BY name "
                                                "COLLATE NOCASE"),
                                 std::vector<Variant>{Variant(onlyName)});
    for (const auto &r : list) {
        if (!onlyName.isEmpty() && r[0].toString().compare(onlyName, Qt::CaseInsensitive) != 0) continue;
        out.push_back(tableInfo(r[0].toString(), r[1].toString(), r[2].isNull() ? QString() : r[2].toString()));
    }
    // An empty answer is kept as well, so a name that does not exist is not sought again until the
    // schema's version moves. At 512 names the map is emptied whole, which costs no more than
    // reading them again.
    if (!key.isEmpty()) {
        if (m_namedTables.byName.size() >= 512) m_namedTables.byName.clear();
        m_namedTables.byName.insert(key, out);
    }
    return out;
}

// Null stands for a text parseCreateTable() cannot read, so callers test the pointer before use.
// The null is kept too, which spares a second attempt at the same text.
std::shared_ptr<const ado::sqlite::TableDef> SqliteConnection::parsedTable(const QString &sql)
{
    // The same text always parses alike: a table's, read for its columns,
    // its indexes and its keys and again for each table that refers to it,
    // is parsed once.
    if (const auto found = m_parsedTables.constFind(sql); found != m_parsedTables.constEnd()) return *found;
    auto parsed = ado::sqlite::parseCreateTable(sql);
    std::shared_ptr<const ado::sqlite::TableDef> def =
        parsed ? std::make_shared<const ado::sqlite::TableDef>(std::move(*parsed)) : nullptr;
    // Emptying the map does not harm definitions already handed out, as their callers share
    // ownership.
    if (m_parsedTables.size() >= 512) m_parsedTables.clear();
    m_parsedTables.insert(sql, def);
    return def;
}

SqliteConnection::TableInfo SqliteConnection::tableInfo(QString name, const QString &type, QString sql)
{
    TableInfo t;
    t.type = type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
    // The prefix overrides the type set above, so sqlite_sequence is a SYSTEM TABLE. It must be
    // tested before name is moved from below.
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) t.type = QStringLiteral("SYSTEM TABLE");
    t.name = std::move(name);
    t.sql = std::move(sql);
    return t;
}

// A restriction that is absent, beyond the end or null gives an empty text, which tables() takes
// as no limit. Callers may therefore leave out trailing restrictions.
static QString restrictionText(std::span<const Variant> restrictions, size_t index)
{
    if (index >= restrictions.size() || restrictions[index].isNullish()) return {};
    return restrictions[index].toString();
}

// Every cell starts as Null, so a column that a rowset method does not set is reported as Null.
static SchemaRow blankRow(SchemaKind kind) { return SchemaRow(schemaColumns(kind).size(), Variant::null()); }

// An index from schemaColumn() at or beyond the row's end is ignored, and the value is dropped
// without an error.
static void setCell(SchemaRow &row, SchemaKind kind, const char *column, Variant v)
{
    if (const size_t at = schemaColumn(kind, column); at < row.size()) row[at] = std::move(v);
}

std::vector<SchemaRow> SqliteConnection::columnsRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    for (const TableInfo &t : tabs) {
        const auto info = rows(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                               std::vector<Variant>{t.name});
        const auto def = parsedTable(t.sql);
        for (const auto &r : info) {
            const ado::sqlite::DeclaredType dt = ado::sqlite::mapDeclaredType(r[2].toString());
            const bool pk = r[5].toLong() > 0;
            // A key column is reported as not nullable even without NOT NULL in its definition,
            // although SQLite accepts NULL in many keys that are not INTEGER.
            const bool nullable = r[3].toLong() == 0 && !pk;
            SchemaRow row = blankRow(SchemaKind::Columns);
            setCell(row, SchemaKind::Columns, "TABLE_NAME", t.name);
            setCell(row, SchemaKind::Columns, "COLUMN_NAME", r[1].toString());
            // cid counts from 0 and the rowset from 1.
            setCell(row, SchemaKind::Columns, "ORDINAL_POSITION", int32_t(r[0].toLong() + 1));
            // dflt_value holds the text of the default expression: NULL means that no default was
            // declared, while DEFAULT 'x' comes back with its quotes.
            setCell(row, SchemaKind::Columns, "COLUMN_HASDEFAULT", !r[4].isNull());
            if (!r[4].isNull()) setCell(row, SchemaKind::Columns, "COLUMN_DEFAULT", r[4].toString());
            int32_t flags = 0x8;  // DBCOLUMNFLAGS_WRITEUNKNOWN
            // The bits add up: a nullable long column without a fixed length gets 0x8 + 0x20 +
            // 0x40 + 0x80 = 0xE8, and a NOT NULL column of fixed length that is not long gets
            // 0x18.
            if (dt.fixedLength) flags |= 0x10;
            if (nullable) flags |= 0x20 | 0x40;
            if (dt.isLong) flags |= 0x80;
            setCell(row, SchemaKind::Columns, "COLUMN_FLAGS", flags);
            setCell(row, SchemaKind::Columns, "IS_NULLABLE", nullable);
            // adVariant is reported as text, but the switch below still goes by dt.adoType,
            // because such a column takes 255 as its length and not the definedSize of its type.
            setCell(row, SchemaKind::Columns, "DATA_TYPE", int32_t(dt.adoType == adVariant ? adVarWChar : dt.adoType));
            switch (dt.adoType) {
            case adVarWChar:
            case adWChar:
            case adLongVarWChar:
            case adVariant: {
                // Long text reports no maximum, as memo columns did.
                const int64_t len = dt.isLong ? 0 : (dt.adoType == adVariant ? 255 : dt.definedSize);
                setCell(row, SchemaKind::Columns, "CHARACTER_MAXIMUM_LENGTH", int32_t(len));
                // Text counts two bytes a character, so a length of 50 gives 100 here. Binary
                // columns below count bytes, and their two lengths are equal.
                setCell(row, SchemaKind::Columns, "CHARACTER_OCTET_LENGTH", int32_t(len * 2));
                break;
            }
            case adVarBinary:
            case adBinary:
            case adLongVarBinary: {
                const int64_t len = dt.isLong ? 0 : dt.definedSize;
                setCell(row, SchemaKind::Columns, "CHARACTER_MAXIMUM_LENGTH", int32_t(len));
                setCell(row, SchemaKind::Columns, "CHARACTER_OCTET_LENGTH", int32_t(len));
                break;
            }
            case adNumeric:
                setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(dt.precision));
                setCell(row, SchemaKind::Columns, "NUMERIC_SCALE", int16_t(dt.scale));
                break;
            // For the integer types this is the number of decimal digits of the largest value:
            // 2147483647 has 10, 32767 has 5 and 9223372036854775807 has 19.
            case adInteger: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(10)); break;
            case adSmallInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(5)); break;
            case adTinyInt:
            case adUnsignedTinyInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(3)); break;
            case adBigInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(19)); break;
            case adSingle: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(7)); break;
            case adDouble: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(15)); break;
            case adCurrency: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(19)); break;
            case adDate:
            case adDBDate:
            case adDBTime:
            case adDBTimeStamp: setCell(row, SchemaKind::Columns, "DATETIME_PRECISION", int32_t(0)); break;
            default: break;
            }
            if (def) {
                const int ci = def->columnIndex(r[1].toString());
                // Only a collation written in the column's definition is reported, in capitals:
                // nocase becomes NOCASE. Otherwise the cell stays Null.
                if (ci >= 0 && !def->columns[size_t(ci)].collation.isEmpty())
                    setCell(row, SchemaKind::Columns, "COLLATION_NAME", def->columns[size_t(ci)].collation.toUpper());
            }
            out.push_back(std::move(row));
        }
    }
    return out;
}

// Makes one row per indexed column: an index over (a, b) gives two rows of the same INDEX_NAME
// with ORDINAL_POSITION 1 and 2. Readers put an index together again by its name.
std::vector<SchemaRow> SqliteConnection::indexesRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    auto add = [&](const QString &table, const QString &index, bool primary, bool unique, bool nullsAllowed,
                   const QStringList &cols, const std::vector<bool> &desc) {
        for (int i = 0; i < cols.size(); ++i) {
            SchemaRow row = blankRow(SchemaKind::Indexes);
            setCell(row, SchemaKind::Indexes, "TABLE_NAME", table);
            setCell(row, SchemaKind::Indexes, "INDEX_NAME", index);
            setCell(row, SchemaKind::Indexes, "PRIMARY_KEY", primary);
            setCell(row, SchemaKind::Indexes, "UNIQUE", unique);
            setCell(row, SchemaKind::Indexes, "CLUSTERED", false);
            setCell(row, SchemaKind::Indexes, "TYPE", int16_t(1));  // B-tree
            setCell(row, SchemaKind::Indexes, "FILL_FACTOR", int32_t(100));
            setCell(row, SchemaKind::Indexes, "NULLS", int32_t(nullsAllowed ? 0 : 1));
            setCell(row, SchemaKind::Indexes, "SORT_BOOKMARKS", false);
            setCell(row, SchemaKind::Indexes, "AUTO_UPDATE", true);
            setCell(row, SchemaKind::Indexes, "NULL_COLLATION", int32_t(4));
            setCell(row, SchemaKind::Indexes, "ORDINAL_POSITION", int32_t(i + 1));
            setCell(row, SchemaKind::Indexes, "COLUMN_NAME", cols[i]);
            // 2 stands for descending and 1 for ascending. A desc list shorter than cols counts as
            // ascending for the rest, which the row id's key below relies on when it passes an
            // empty one.
            setCell(row, SchemaKind::Indexes, "COLLATION", int16_t(i < int(desc.size()) && desc[size_t(i)] ? 2 : 1));
            setCell(row, SchemaKind::Indexes, "INTEGRATED", false);
            out.push_back(std::move(row));
        }
    };
    for (const TableInfo &t : tabs) {
        if (t.type == QLatin1String("VIEW")) continue;
        const auto def = parsedTable(t.sql);
        // Sorted by the name SQLite stores, not by the one reported: a key stored as
        // sqlite_autoindex_t_1 and reported as PrimaryKey comes after an index ix_a.
        // reportedTable() sorts in the same way, so the two must change together.
        const auto list = rows(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"),
                               std::vector<Variant>{t.name});
        bool pkListed = false;
        for (const auto &il : list) {
            const QString name = il[0].toString();
            const QString origin = il[2].toString();
            // SQLite marks an index by its origin: pk for the primary key, u for a UNIQUE
            // constraint and c for CREATE INDEX.
            const bool primary = origin == QLatin1String("pk");
            pkListed |= primary;
            QStringList cols;
            std::vector<bool> desc;
            const auto info = rows(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                                   std::vector<Variant>{name});
            for (const auto &c : info) {
                cols << c[0].toString();
                desc.push_back(c[1].toLong() != 0);
            }
            QString reported = name;
            if (primary) {
                reported = def && !def->primaryKeyName().isEmpty() ? def->primaryKeyName() : QStringLiteral("PrimaryKey");
            } else if (origin == QLatin1String("u") && def) {
                // SQLite names the index of a UNIQUE constraint itself, so the declared name is
                // found by comparing columns in order and without regard to case: UNIQUE (A, b)
                // fits an index over a, b. The loop runs on, so the last named match counts.
                // Without one, SQLite's own name stays.
                for (const auto &c : def->constraints) {
                    if (c.kind == ado::sqlite::TableConstraint::Unique && !c.name.isEmpty()
                        && QStringList(c.columns).join(QLatin1Char(',')).compare(cols.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        reported = c.name;
                }
            }
            add(t.name, reported, primary, il[1].toLong() != 0, !primary, cols, desc);
        }
        // An INTEGER PRIMARY KEY is the rowid itself and has no index of its own.
        if (!pkListed && def) {
            const QStringList pk = def->primaryKey();
            if (!pk.isEmpty()) {
                const QString name = def->primaryKeyName().isEmpty() ? QStringLiteral("PrimaryKey") : def->primaryKeyName();
                // Comes after the listed indexes, is unique and admits no nulls. Its columns are
                // spelled as in the key's definition, as there is no index to read them from.
                add(t.name, name, true, true, false, pk, {});
            }
        }
    }
    return out;
}

// Makes one row per pair of columns in a key. The name is sought first among the table's
// constraints, then in the clauses of a single column, and is made up from the table and the key's
// position if neither has one.
std::vector<SchemaRow> SqliteConnection::foreignKeysRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    for (const TableInfo &t : tabs) {
        if (t.type == QLatin1String("VIEW")) continue;
        const auto def = parsedTable(t.sql);
        const auto list = rows(QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                              "FROM pragma_foreign_key_list(?) ORDER BY id DESC, seq"),
                               std::vector<Variant>{t.name});
        // Keys come in reverse order of declaration; group them by id first.
        std::vector<std::vector<const std::vector<Variant> *>> keys;
        int64_t lastId = -1;
        for (const auto &r : list) {
            // Rows of one key stand together because the query sorts by id, so a change of id is
            // enough to open a new group.
            if (keys.empty() || r[0].toLong() != lastId) keys.emplace_back();
            lastId = r[0].toLong();
            // The groups point into list, which must stay unchanged until the rows have been made.
            keys.back().push_back(&r);
        }
        // SQLite gives the key declared last the id 0. Read by falling id, three keys come as 2,
        // 1, 0 and are numbered 1, 2, 3 in the order they were declared, so FK_Orders_1 is the
        // first one of Orders.
        int ordinalKey = 0;
        for (const auto &key : keys) {
            ++ordinalKey;
            const QString parent = (*key.front())[2].toString();
            QStringList from;
            for (const auto *r : key) from << (*r)[3].toString();
            QString name;
            QStringList parentKey;
            if (def) {
                // A constraint fits by its parent table and its columns, in order and without
                // regard to case. There is no break, so the last of several that fit names them
                // all; reportedTable() follows the same rule.
                for (const auto &c : def->constraints) {
                    if (c.kind == ado::sqlite::TableConstraint::ForeignKey && c.refTable.compare(parent, Qt::CaseInsensitive) == 0
                        && c.columns.join(QLatin1Char(',')).compare(from.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        name = c.name;
                }
                // A reference written on the column itself covers just that column, so its clauses
                // are of use only for a key of one column.
                if (name.isEmpty() && from.size() == 1) {
                    const int ci = def->columnIndex(from.front());
                    if (ci >= 0) {
                        for (const QString &clause : def->columns[size_t(ci)].otherClauses) {
                            if (!clause.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive)) continue;
                            // The first two words are put into a small table definition so that
                            // the parser reads the name by its usual rules. CONSTRAINT fk_a
                            // REFERENCES p gives CREATE TABLE x (c, CONSTRAINT fk_a CHECK (1)),
                            // whose first constraint is named fk_a.
                            const auto inner = ado::sqlite::parseCreateTable(QStringLiteral("CREATE TABLE x (c, ") + clause.section(QLatin1Char(' '), 0, 1)
                                                                        + QStringLiteral(" CHECK (1))"));
                            if (inner && !inner->constraints.empty()) name = inner->constraints.front().name;
                        }
                    }
                }
            }
            if (name.isEmpty()) name = QStringLiteral("FK_%1_%2").arg(t.name).arg(ordinalKey);
            QString pkName;
            // If the parent does not exist or its text cannot be parsed, parentKey and pkName stay
            // empty and PK_NAME remains Null.
            for (const TableInfo &p : tables(parent)) {
                const auto pdef = parsedTable(p.sql);
                if (pdef) {
                    parentKey = pdef->primaryKey();
                    pkName = pdef->primaryKeyName().isEmpty() && !parentKey.isEmpty() ? QStringLiteral("PrimaryKey")
                                                                                       : pdef->primaryKeyName();
                }
            }
            int ordinal = 0;
            for (const auto *r : key) {
                SchemaRow row = blankRow(SchemaKind::ForeignKeys);
                QString to = (*r)[4].isNull() ? QString() : (*r)[4].toString();
                // SQLite gives NULL for a key that names no parent columns, and these are then the
                // parent's primary key, taken by position: with a key (a, b) the first row gets a
                // and the second b. ordinal still counts from 0 here, as it is raised only when
                // ORDINAL is set below.
                if (to.isEmpty() && ordinal < parentKey.size()) to = parentKey[ordinal];
                setCell(row, SchemaKind::ForeignKeys, "PK_TABLE_NAME", parent);
                setCell(row, SchemaKind::ForeignKeys, "PK_COLUMN_NAME", to);
                setCell(row, SchemaKind::ForeignKeys, "FK_TABLE_NAME", t.name);
                setCell(row, SchemaKind::ForeignKeys, "FK_COLUMN_NAME", (*r)[3].toString());
                setCell(row, SchemaKind::ForeignKeys, "ORDINAL", int32_t(++ordinal));
                setCell(row, SchemaKind::ForeignKeys, "UPDATE_RULE", (*r)[5].toString());
                setCell(row, SchemaKind::ForeignKeys, "DELETE_RULE", (*r)[6].toString());
                if (!pkName.isEmpty()) setCell(row, SchemaKind::ForeignKeys, "PK_NAME", pkName);
                setCell(row, SchemaKind::ForeignKeys, "FK_NAME", name);
                setCell(row, SchemaKind::ForeignKeys, "DEFERRABILITY", int16_t(3));  // not deferrable
                out.push_back(std::move(row));
            }
        }
    }
    return out;
}

// The table names taken from the restrictions only limit what is read; applyRestrictions() gets
// the whole set at the end. Foreign keys are limited early by the table that holds them (5), so a
// restriction on another column alone still reads every table.
std::vector<SchemaRow> SqliteConnection::schema(SchemaKind kind, std::span<const Variant> restrictions)
{
    std::vector<SchemaRow> out;
    switch (kind) {
    case SchemaKind::Tables:
        for (const TableInfo &t : tables(restrictionText(restrictions, 2))) {
            SchemaRow row = blankRow(kind);
            setCell(row, kind, "TABLE_NAME", t.name);
            setCell(row, kind, "TABLE_TYPE", t.type);
            out.push_back(std::move(row));
        }
        break;
    case SchemaKind::Columns: out = columnsRowset(tables(restrictionText(restrictions, 2))); break;
    case SchemaKind::Indexes: {
        const QString table = restrictionText(restrictions, 4);
        const QString index = restrictionText(restrictions, 2);
        // An index name without a table goes through tablesReporting(), which spares reading the
        // indexes of all tables. If a table is given it decides, and if neither is given, tables()
        // lists everything.
        out = indexesRowset(table.isEmpty() && !index.isEmpty() ? tablesReporting(index) : tables(table));
        break;
    }
    case SchemaKind::ForeignKeys: out = foreignKeysRowset(tables(restrictionText(restrictions, 5))); break;
    }
    return applyRestrictions(kind, std::move(out), restrictions);
}

// Returns the columns in the order of the key, not of the table: PRIMARY KEY (b, a) gives b, a.
// The list is empty for a table without a declared key and for a name SQLite does not know.
std::vector<QString> SqliteConnection::primaryKey(const QString &table, const QString &)
{
    std::vector<QString> out;
    const auto info = rows(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"),
                           std::vector<Variant>{table});
    for (const auto &r : info) out.push_back(r[0].toString());
    return out;
}

} // namespace ado::engine::sqlite
