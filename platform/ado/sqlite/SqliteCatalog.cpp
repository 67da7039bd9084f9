// Data definition on SQLite. ALTER TABLE here only adds, renames and drops
// plain columns; every other change rebuilds the table: its rows are kept
// aside, the table is made again with the new definition, the rows come
// back, and its indexes and triggers are made again, all in one
// transaction (a savepoint inside the caller's).

#include "SqliteDdl.h"
#include "SqliteReported.h"

#include "ado/catalog_p.h"
#include "com/ComError.h"

#include <QRegularExpression>

namespace ado::detail {

using com::ComError;
using com::Variant;
using sqlite::ColumnDef;
using sqlite::quoteName;
using sqlite::TableConstraint;
using sqlite::TableDef;

namespace {

const QString kSource = QStringLiteral("ADOX.Catalog");

// Raises the error for a change this dialect cannot carry out. It never returns, so code after a
// call may rely on the test that led to it having failed.
[[noreturn]] void refuse(const QString &why)
{
    throw ComError(AdoErrors::kFeatureNotAvailable, kSource, QStringLiteral("[SQLite] ") + why);
}

// Reads the whole result at once, so callers hold plain values, not an open cursor, when they go
// on to change the schema. Each value in params fills one question mark in the text.
std::vector<std::vector<Variant>> rowsOf(engine::Connection &e, const QString &sql, std::vector<Variant> params = {})
{
    return engine::readRows(*e.query(sql, params));
}

// The referential actions as SQL text. A rule with no text of its own is left out, and the space
// between the two is added only when both are there: with CASCADE for each, the result is "ON
// DELETE CASCADE ON UPDATE CASCADE".
QString keyTail(const KeySpec &k)
{
    QString tail;
    if (!referentialRuleText(k.deleteRule).isEmpty()) tail += QStringLiteral("ON DELETE ") + referentialRuleText(k.deleteRule);
    if (!referentialRuleText(k.updateRule).isEmpty()) tail += (tail.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("ON UPDATE ") + referentialRuleText(k.updateRule);
    return tail;
}

// Turns a requested column into a definition, but only the type hints at autoincrement: the flags
// for the key and the numbering are left to makeAutoIncrement, which also needs the rest of the
// table to check for another key.
ColumnDef columnDefOf(const ColumnSpec &c)
{
    ColumnDef d;
    d.name = c.name;
    // SQLite allows AUTOINCREMENT only on a column declared exactly INTEGER and being the primary
    // key, so the requested type is not consulted.
    d.type = c.autoIncrement ? QStringLiteral("INTEGER") : sqlite::declaredTypeFor(c.type, c.definedSize, c.precision, c.scale);
    // Fixed-length text of either kind is declared as the type for adWChar, replacing the type
    // chosen above.
    if (c.fixedLength && engine::isTextType(c.type)) d.type = sqlite::declaredTypeFor(adWChar, c.definedSize);
    d.notNull = !c.nullable;
    d.defaultExpr = c.defaultExpr;
    // Text compares without regard to case, as users of the original expect.
    if (engine::isTextType(c.type) && !c.autoIncrement) d.collation = QStringLiteral("NOCASE");
    return d;
}

// What a new NOT NULL column holds in the rows that were there before it.
QString fillFor(const ColumnDef &c)
{
    // A key that numbers itself numbers those rows too.
    if (c.autoIncrement) return QStringLiteral("NULL");
    // Tested before nullability, so a nullable column with a default gives old rows that default,
    // as ALTER TABLE ADD COLUMN does.
    if (c.defaultExpr) return *c.defaultExpr;
    if (!c.notNull) return QStringLiteral("NULL");
    // Without a default, a NOT NULL column needs some value that suits its type: empty text, an
    // empty blob, the date that serial 0 stands for in COM, or 0 for whatever remains.
    const sqlite::DeclaredType t = sqlite::mapDeclaredType(c.type);
    if (engine::isTextType(t.adoType) || t.adoType == adGUID) return QStringLiteral("''");
    if (engine::isDateType(t.adoType)) return QStringLiteral("'1899-12-30 00:00:00'");
    if (engine::isBinaryType(t.adoType)) return QStringLiteral("X''");
    return QStringLiteral("0");
}

// The primary key of a definition made whole: a single autoincrement
// column carries it inline, anything else is a table constraint.
void setPrimaryKey(TableDef &def, const QString &name, const QStringList &columns)
{
    // Clears the inline key marks of the former key, except on an autoincrement column, which
    // cannot number itself without being the key. That mark is dealt with below: renamed if it is
    // the wanted key, refused if a table constraint is wanted.
    for (auto &c : def.columns) {
        if (c.primaryKey && !c.autoIncrement) c.primaryKey = false;
    }
    std::erase_if(def.constraints, [](const TableConstraint &c) { return c.kind == TableConstraint::PrimaryKey; });
    if (columns.size() == 1) {
        const int i = def.columnIndex(columns.front());
        // A key over "id" alone, declared INTEGER, ends here as an inline mark. A key over two
        // columns, or over one text column, goes on to become a table constraint.
        if (i >= 0 && (def.columns[size_t(i)].autoIncrement
                       || def.columns[size_t(i)].type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)) {
            ColumnDef &c = def.columns[size_t(i)];
            c.primaryKey = true;
            c.constraintName = name;
            return;
        }
    }
    // After the first loop only an autoincrement column can still be marked. Adding a constraint
    // beside it would give the table two primary keys, which SQLite rejects.
    for (auto &c : def.columns) {
        if (c.primaryKey) refuse(QStringLiteral("the autoincrement column \"%1\" is the primary key").arg(c.name));
    }
    TableConstraint pk;
    pk.kind = TableConstraint::PrimaryKey;
    pk.name = name;
    pk.columns = columns;
    def.constraints.push_back(pk);
}

// Removes the key in both forms it can take, the inline mark and the table constraint. With an
// autoincrement column the table still has its key afterwards, without a name.
void dropPrimaryKey(TableDef &def)
{
    for (auto &c : def.columns) {
        // An autoincrement column stays the row id: only the name goes.
        if (c.primaryKey && c.autoIncrement) c.constraintName.clear();
        else if (c.primaryKey) c.primaryKey = false;
    }
    std::erase_if(def.constraints, [](const TableConstraint &c) { return c.kind == TableConstraint::PrimaryKey; });
}

// Makes col, an element of def.columns, the self-numbering key. A table without a key, or with col
// alone as its key, is accepted; anything else is refused before def is touched.
void makeAutoIncrement(TableDef &def, ColumnDef &col)
{
    const QStringList pk = def.primaryKey();
    if (!pk.isEmpty() && !(pk.size() == 1 && pk.front().compare(col.name, Qt::CaseInsensitive) == 0))
        refuse(QStringLiteral("only the primary key can number itself, and \"%1\" has another").arg(def.name));
    // The name of a table-level key moves to the column, since the constraint that carried it is
    // erased next. Both cannot stay: the key is now written inline.
    for (auto &c : def.constraints) {
        if (c.kind == TableConstraint::PrimaryKey) col.constraintName = c.name;
    }
    std::erase_if(def.constraints, [](const TableConstraint &c) { return c.kind == TableConstraint::PrimaryKey; });
    col.type = QStringLiteral("INTEGER");
    col.primaryKey = true;
    col.autoIncrement = true;
    col.collation.clear();
}

// Carries out catalog changes as SQLite statements and keeps no state: the schema is read from
// sqlite_master whenever it is needed. Changes SQLite can make itself go out as one or two
// statements; the others pass a small edit of the parsed definition to rebuild(), which does all
// the moving of rows. Primary keys always take the second way, as SQLite cannot add or drop one on
// an existing table.
class SqliteDialect final : public CatalogDialect {
public:
    std::optional<TableSpec> createTable(engine::Connection &e, const TableSpec &t) override
    {
        TableDef def;
        def.name = t.name;
        for (const ColumnSpec &c : t.columns) def.columns.push_back(columnDefOf(c));
        // Autoincrement comes before the indexes and keys, because setPrimaryKey looks at that
        // flag to decide between an inline key and a constraint. An index or key over the same
        // column then merely names the inline key.
        for (size_t i = 0; i < t.columns.size(); ++i) {
            if (t.columns[i].autoIncrement) makeAutoIncrement(def, def.columns[i]);
        }
        for (const IndexSpec &i : t.indexes) {
            if (i.primary) setPrimaryKey(def, i.name, i.columns);
        }
        for (const KeySpec &k : t.keys) addKeyTo(def, k);
        e.execute(sqlite::writeCreateTable(def, t.name));
        // Primary indexes are already part of the definition; the others are statements of their
        // own and need the table to exist.
        for (const IndexSpec &i : t.indexes) {
            if (!i.primary) createIndex(e, t.name, i);
        }
        // Numbering starts at 1 by itself, so only a higher seed has to be recorded, and only once
        // the table is there.
        for (size_t i = 0; i < t.columns.size(); ++i) {
            if (t.columns[i].autoIncrement && t.columns[i].seed > 1) setSeed(e, t.name, t.columns[i].name, t.columns[i].seed);
        }
        return reportedTable(def, t.name, t.indexes, t.keys);
    }

    void dropTable(engine::Connection &e, const QString &table) override
    {
        e.execute(QStringLiteral("DROP TABLE ") + quoteName(table));
    }

    void renameTable(engine::Connection &e, const QString &from, const QString &to) override
    {
        // Names differing only in case are the same name to SQLite: go
        // through a name of our own.
        if (from.compare(to, Qt::CaseInsensitive) == 0) {
            const QString step = from + QStringLiteral("__rename");
            e.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(step)));
            e.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(step), quoteName(to)));
            return;
        }
        e.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(to)));
    }

    void addColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) override
    {
        const ColumnDef col = columnDefOf(c);
        // SQLite refuses to add a NOT NULL column without a default, and any PRIMARY KEY column.
        // Those go through a rebuild, where fillFor supplies the value for the rows already there.
        const bool plain = !c.autoIncrement && (!col.notNull || col.defaultExpr);
        if (plain) {
            e.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), sqlite::writeColumnDef(col)));
            return;
        }
        rebuild(e, table, [&](TableDef &def) {
            def.columns.push_back(col);
            if (c.autoIncrement) makeAutoIncrement(def, def.columns.back());
        });
    }

    void dropColumn(engine::Connection &e, const QString &table, const QString &column) override
    {
        rebuild(e, table, [&](TableDef &def) {
            const int i = def.columnIndex(column);
            if (i < 0) refuse(QStringLiteral("there is no column \"%1\" in \"%2\"").arg(column, table));
            def.columns.erase(def.columns.begin() + i);
            // Constraints over the column go with it.
            std::erase_if(def.constraints, [&](const TableConstraint &c) {
                for (const QString &n : c.columns) {
                    if (n.compare(column, Qt::CaseInsensitive) == 0) return true;
                }
                return c.kind == TableConstraint::Check && c.tail.contains(column, Qt::CaseInsensitive);
            });
        });
    }

    void renameColumn(engine::Connection &e, const QString &table, const QString &from, const QString &to) override
    {
        auto rename = [&](const QString &a, const QString &b) {
            e.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteName(table), quoteName(a), quoteName(b)));
        };
        // The same detour as in renameTable: "Name" to "NAME" goes through "Name__rename", as
        // SQLite would find the new name already taken by the column itself.
        if (from.compare(to, Qt::CaseInsensitive) == 0) {
            rename(from, from + QStringLiteral("__rename"));
            rename(from + QStringLiteral("__rename"), to);
            return;
        }
        rename(from, to);
    }

    void alterColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) override
    {
        rebuild(e, table, [&](TableDef &def) {
            const int i = def.columnIndex(c.name);
            if (i < 0) refuse(QStringLiteral("there is no column \"%1\" in \"%2\"").arg(c.name, table));
            // Edits the existing definition in place, so what the request does not cover, such as
            // the constraint name, the key mark and other clauses, survives the change.
            ColumnDef &col = def.columns[size_t(i)];
            const ColumnDef wanted = columnDefOf(c);
            col.type = wanted.type;
            // An inline key column gets no NOT NULL of its own; the key mark stays as it was.
            col.notNull = wanted.notNull && !col.primaryKey;
            col.defaultExpr = wanted.defaultExpr;
            col.collation = wanted.collation;
            if (c.autoIncrement && !col.autoIncrement) makeAutoIncrement(def, col);
            // Turning the numbering off takes only that away: primaryKey stays set, so the column
            // remains the table's key.
            if (!c.autoIncrement && col.autoIncrement) {
                col.autoIncrement = false;
                col.type = wanted.type;
            }
            if (col.primaryKey) col.collation.clear();
        });
    }

    void createIndex(engine::Connection &e, const QString &table, const IndexSpec &i) override
    {
        if (i.primary) {
            rebuild(e, table, [&](TableDef &def) { setPrimaryKey(def, i.name, i.columns); });
            return;
        }
        QStringList cols;
        for (int k = 0; k < i.columns.size(); ++k) {
            // The list of directions may be shorter than the list of columns, and a missing entry
            // means ascending: columns a and b with one true entry give "a" DESC, "b".
            cols << quoteName(i.columns[k]) + (k < int(i.descending.size()) && i.descending[size_t(k)] ? QStringLiteral(" DESC") : QString());
        }
        e.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(i.name), quoteName(table),
                           cols.join(QLatin1String(", "))));
    }

    void dropIndex(engine::Connection &e, const QString &table, const IndexSpec &i) override
    {
        if (i.primary) {
            rebuild(e, table, [&](TableDef &def) { dropPrimaryKey(def); });
            return;
        }
        // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY constraints have a null sql
        // and cannot be dropped with DROP INDEX. Only one made by a CREATE INDEX statement is
        // found here.
        const auto real = rowsOf(e, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ? AND sql IS NOT NULL"),
                                 {Variant(i.name)});
        if (!real.empty()) {
            e.execute(QStringLiteral("DROP INDEX ") + quoteName(i.name));
            return;
        }
        // A UNIQUE constraint of the table: it goes with a rebuild.
        rebuild(e, table, [&](TableDef &def) {
            // The constraint is found by its name or by the same columns in the same order, since
            // the index SQLite made for it has a name of its own, not the constraint's.
            std::erase_if(def.constraints, [&](const TableConstraint &c) {
                return c.kind == TableConstraint::Unique
                    && (c.name.compare(i.name, Qt::CaseInsensitive) == 0
                        || c.columns.join(QLatin1Char(',')).compare(i.columns.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0);
            });
        });
    }

    void createKey(engine::Connection &e, const QString &table, const KeySpec &k) override
    {
        // A unique key is added as a unique index, which spares the rebuild. In createTable the
        // same kind of key becomes a table constraint instead, so dropKey has to cope with both.
        if (k.type == adKeyUnique) {
            IndexSpec i;
            i.name = k.name;
            i.columns = k.columns;
            i.unique = true;
            createIndex(e, table, i);
            return;
        }
        rebuild(e, table, [&](TableDef &def) { addKeyTo(def, k); });
    }

    void dropKey(engine::Connection &e, const QString &table, const KeySpec &k) override
    {
        // dropIndex tries a real index first and then a constraint, which covers both forms a
        // unique key can have.
        if (k.type == adKeyUnique) {
            IndexSpec i;
            i.name = k.name;
            i.columns = k.columns;
            dropIndex(e, table, i);
            return;
        }
        rebuild(e, table, [&](TableDef &def) {
            if (k.type == adKeyPrimary) {
                dropPrimaryKey(def);
                return;
            }
            // The count tells whether the name matched anything. Only if it did not is the key
            // searched for by its columns and table.
            const auto before = def.constraints.size();
            std::erase_if(def.constraints, [&](const TableConstraint &c) {
                return c.kind == TableConstraint::ForeignKey && c.name.compare(k.name, Qt::CaseInsensitive) == 0;
            });
            if (before == def.constraints.size()) {
                // An unnamed key: the one over the same columns and table.
                std::erase_if(def.constraints, [&](const TableConstraint &c) {
                    return c.kind == TableConstraint::ForeignKey && c.refTable.compare(k.relatedTable, Qt::CaseInsensitive) == 0
                        && c.columns.join(QLatin1Char(',')).compare(k.columns.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0;
                });
                // A key over one column may also be written inline as a REFERENCES clause, which
                // is kept with the column and not among the constraints.
                for (auto &col : def.columns) {
                    if (k.columns.size() == 1 && col.name.compare(k.columns.front(), Qt::CaseInsensitive) == 0)
                        col.otherClauses.removeIf([](const QString &s) { return s.contains(QLatin1String("REFERENCES"), Qt::CaseInsensitive); });
                }
            }
        });
    }

    // The number the next row would get: one past the larger of the recorded sequence and the
    // highest value present. A sequence of 10 with a maximum of 7 gives 11, a sequence of 4 with a
    // maximum of 9 gives 10, and an empty table never numbered gives 1.
    int64_t seed(engine::Connection &e, const QString &table, const QString &column) override
    {
        int64_t next = 1;
        const auto seq = rowsOf(e, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {Variant(table)});
        if (!seq.empty() && !seq[0][0].isNullish()) next = int64_t(seq[0][0].toDouble()) + 1;
        // max() over no rows still returns one row, holding Null, hence the test of the value as
        // well as of the row.
        const auto max = rowsOf(e, QStringLiteral("SELECT max(%1) FROM %2").arg(quoteName(column), quoteName(table)));
        if (!max.empty() && !max[0][0].isNullish()) next = std::max(next, int64_t(max[0][0].toDouble()) + 1);
        return next;
    }

    void setSeed(engine::Connection &e, const QString &table, const QString &, int64_t seed) override
    {
        // SQLite adds a table's entry with its first numbered row, and sqlite_sequence has no
        // unique key to catch a second one. So the entry is looked for before choosing between
        // UPDATE and INSERT.
        const auto has = rowsOf(e, QStringLiteral("SELECT count(*) FROM sqlite_sequence WHERE name = ?"), {Variant(table)});
        // The sequence holds the last number used, not the next: a seed of 100 is stored as 99.
        // The order of the two values fits both statements below.
        const Variant params[] = {Variant(double(seed - 1)), Variant(table)};
        if (has[0][0].toLong() > 0) e.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), params);
        else e.execute(QStringLiteral("INSERT INTO sqlite_sequence (seq, name) VALUES (?, ?)"), params);
    }

    // While a transaction is open no other connection commits a change of
    // the schema: it waits for the file's lock, or reads the transaction's
    // own snapshot.
    bool schemaHeldByTransaction() const override { return true; }

private:
    static void addKeyTo(TableDef &def, const KeySpec &k)
    {
        if (k.type == adKeyPrimary) {
            setPrimaryKey(def, k.name, k.columns);
            return;
        }
        TableConstraint c;
        c.name = k.name;
        c.columns = k.columns;
        if (k.type == adKeyUnique) {
            c.kind = TableConstraint::Unique;
        } else {
            c.kind = TableConstraint::ForeignKey;
            c.refTable = k.relatedTable;
            // Empty names are skipped. When none is left, refColumns stays empty; in SQLite a
            // reference without columns means the parent's primary key.
            for (const QString &r : k.relatedColumns) {
                if (!r.isEmpty()) c.refColumns << r;
            }
            c.tail = keyTail(k);
        }
        def.constraints.push_back(c);
    }

    // Makes the table again as `change` leaves its definition. `change` runs once, before anything
    // is written, so it may refuse and leave the database as it was.
    void rebuild(engine::Connection &e, const QString &table, const std::function<void(TableDef &)> &change);
};

void SqliteDialect::rebuild(engine::Connection &e, const QString &table, const std::function<void(TableDef &)> &change)
{
    const auto master = rowsOf(e, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                               {Variant(table)});
    if (master.empty()) refuse(QStringLiteral("there is no table \"%1\"").arg(table));
    // From here on the table goes by the spelling SQLite stored, not the caller's: the lookup in
    // sqlite_sequence compares with regard to case.
    const QString name = master[0][0].toString();
    std::optional<TableDef> parsed = sqlite::parseCreateTable(master[0][1].toString());
    if (!parsed) refuse(QStringLiteral("the definition of \"%1\" cannot be read for rebuilding it").arg(name));
    TableDef def = *parsed;
    // The names must be taken before the change runs: comparing them with the new definition tells
    // which columns are gone, which are kept and which are new.
    QStringList oldColumns;
    for (const auto &c : def.columns) oldColumns << c.name;
    change(def);
    if (def.columns.empty()) refuse(QStringLiteral("a table needs columns"));

    // Indexes and triggers go with the table: keep those that still fit.
    const auto others = rowsOf(e, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                                                 "AND type IN ('index', 'trigger') AND sql IS NOT NULL"),
                               {Variant(name)});
    QStringList recreate;
    for (const auto &o : others) {
        const QString sql = o[2].toString();
        bool fits = true;
        if (o[0].toString() == QLatin1String("index")) {
            // Only indexes are tested against the columns that are gone. The name counts when it
            // stands in double quotes or between separators: with "city" gone, an index over
            // (city) is left out, while one over (cityname) is kept.
            for (const QString &gone : oldColumns) {
                if (def.columnIndex(gone) >= 0) continue;
                if (sql.contains(QLatin1Char('"') + gone + QLatin1Char('"'), Qt::CaseInsensitive)
                    || sql.contains(QRegularExpression(QStringLiteral("[(,\\s]%1[),\\s]").arg(QRegularExpression::escape(gone)),
                                                       QRegularExpression::CaseInsensitiveOption)))
                    fits = false;
            }
        }
        if (fits) recreate << sql;
    }
    // Dropping the table also deletes its entry in sqlite_sequence, so the number is read
    // beforehand.
    const auto seq = rowsOf(e, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {Variant(name)});

    // The two lists run in parallel: the n-th expression in `from` fills the n-th column in
    // `into`.
    QStringList into, from;
    for (const ColumnDef &c : def.columns) {
        into << quoteName(c.name);
        const bool kept = std::any_of(oldColumns.begin(), oldColumns.end(),
                                      [&](const QString &o) { return o.compare(c.name, Qt::CaseInsensitive) == 0; });
        // A kept column that is NOT NULL may have been nullable before, so its Nulls are replaced
        // on the way: a numeric "qty" without a default is read as coalesce("qty", 0). A new
        // column takes the fill value alone.
        from << (kept ? (c.notNull ? QStringLiteral("coalesce(%1, %2)").arg(quoteName(c.name), fillFor(c)) : quoteName(c.name))
                      : fillFor(c));
    }
    const QString keep = QStringLiteral("qvk_rebuild");
    const bool nested = e.inTransaction();
    // Outside a transaction the keys are switched off, as SQLite's procedure
    // asks; inside one they are deferred to the caller's commit, and putting
    // the rows back answers the references that dropping the table left open.
    if (nested) {
        e.execute(QStringLiteral("SAVEPOINT qvk_rebuild"));
        e.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    } else {
        e.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        e.beginTransaction();
    }
    try {
        // The copy keeps names and values but no constraints or indexes. It lives in the temp
        // schema, and the prefixes main and temp keep the two tables apart.
        e.execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%2").arg(quoteName(keep), quoteName(name)));
        e.execute(QStringLiteral("DROP TABLE main.%1").arg(quoteName(name)));
        e.execute(sqlite::writeCreateTable(def, name));
        e.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM temp.%4")
                      .arg(quoteName(name), into.join(QLatin1String(", ")), from.join(QLatin1String(", ")), quoteName(keep)));
        // Frees the fixed name for the next rebuild on this connection.
        e.execute(QStringLiteral("DROP TABLE temp.%1").arg(quoteName(keep)));
        // Made only after the rows are back, so an insert trigger does not fire for rows that were
        // merely moved.
        for (const QString &sql : recreate) e.execute(sql);
        if (!seq.empty()) {
            const Variant params[] = {seq[0][0], Variant(name)};
            // Putting the rows back sets the sequence to the highest key among them. If that is 7
            // and the old sequence was 10, because later rows had been deleted, max keeps 10 and
            // their numbers are not given out again.
            e.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), params);
        }
        if (nested) {
            e.execute(QStringLiteral("RELEASE qvk_rebuild"));
        } else {
            // With the keys switched off nothing was checked along the way, so the whole database
            // is checked before the commit. A refusal here lands in the handler below, which rolls
            // everything back.
            const auto broken = rowsOf(e, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check"));
            if (!broken.empty() && broken[0][0].toLong() > 0)
                refuse(QStringLiteral("rebuilding \"%1\" would leave rows without the rows they refer to").arg(name));
            e.commit();
            // Only after the commit, for the same reason that switching off came before the
            // transaction.
            e.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
    } catch (...) {
        try {
            if (nested) {
                // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes
                // it, and the caller's transaction goes on with what it had done before.
                e.execute(QStringLiteral("ROLLBACK TO qvk_rebuild"));
                e.execute(QStringLiteral("RELEASE qvk_rebuild"));
            } else {
                e.rollback();
                e.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            }
        } catch (const ComError &) {
            // The first failure is the one to report.
        }
        throw;
    }
}

} // namespace

std::unique_ptr<CatalogDialect> sqliteCatalogDialect() { return std::make_unique<SqliteDialect>(); }

} // namespace ado::detail
