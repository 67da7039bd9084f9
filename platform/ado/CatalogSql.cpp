// Data definition on the server reached through ODBC (the MySQL dialect):
// every change is an ALTER TABLE of its own.

#include "catalog_p.h"

#include "com/ComError.h"

namespace ado::detail {

using com::Variant;

namespace {

// Writes MySQL statements from column, index and key specs and runs them on the connection passed
// in. Creating, adding and altering columns share columnText, which takes the type from typeText,
// and foreign keys share foreignText, so both paths produce the same definitions. Primary and
// unique keys are treated as indexes: createKey and dropKey hand them to createIndex and
// dropIndex. Names pass through quoteIdentifier, whereas types and default expressions enter the
// statement as plain SQL text.
QString typeText(const ColumnSpec &c)
{
    // A size of 50 gives VARCHAR(50); a size of 0 or less takes the fallback, as in VARCHAR(255)
    // or CHAR(1).
    const auto sized = [&](const char *name, int64_t fallback) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(c.definedSize > 0 ? c.definedSize : fallback);
    };
    switch (c.type) {
    case adBSTR:
    case adVarChar:
    // 16383 still gives VARCHAR(16383), while 16384 turns into LONGTEXT.
    case adVarWChar: return c.definedSize > 16383 ? QStringLiteral("LONGTEXT") : sized("VARCHAR", 255);
    case adChar:
    case adWChar: return sized("CHAR", 1);
    case adLongVarChar:
    case adLongVarWChar: return QStringLiteral("LONGTEXT");
    case adInteger:
    case adError: return QStringLiteral("INT");
    case adUnsignedSmallInt: return QStringLiteral("SMALLINT UNSIGNED");
    case adUnsignedInt: return QStringLiteral("INT UNSIGNED");
    case adSmallInt: return QStringLiteral("SMALLINT");
    case adTinyInt: return QStringLiteral("TINYINT");
    case adUnsignedTinyInt: return QStringLiteral("TINYINT UNSIGNED");
    case adBigInt: return QStringLiteral("BIGINT");
    case adUnsignedBigInt: return QStringLiteral("BIGINT UNSIGNED");
    case adBoolean: return QStringLiteral("BIT");
    case adSingle: return QStringLiteral("FLOAT");
    case adDouble: return QStringLiteral("DOUBLE");
    case adCurrency: return QStringLiteral("DECIMAL(19,4)");
    case adNumeric:
    case adDecimal:
    // A precision of 0 means unset and becomes 18, so a column with neither value is
    // DECIMAL(18,0).
    case adVarNumeric: return QStringLiteral("DECIMAL(%1,%2)").arg(c.precision ? c.precision : 18).arg(c.scale);
    case adDate:
    case adDBTimeStamp: return QStringLiteral("DATETIME");
    case adDBDate: return QStringLiteral("DATE");
    case adDBTime: return QStringLiteral("TIME");
    case adGUID: return QStringLiteral("CHAR(38)");
    case adBinary: return sized("BINARY", 510);
    case adVarBinary: return sized("VARBINARY", 510);
    // Types not listed above are stored as LONGBLOB instead of raising an error.
    default: return QStringLiteral("LONGBLOB");
    }
}

// Keeps no state: the connection comes with each call, and the current definition is read back
// through load() when needed.
class MysqlDialect final : public CatalogDialect {
public:
    // Columns, primary key and constraints go into one CREATE TABLE. The other indexes follow as
    // statements of their own, when the table already exists.
    std::optional<TableSpec> createTable(engine::Connection &e, const TableSpec &t) override
    {
        QStringList parts;
        QStringList pk;
        for (const ColumnSpec &c : t.columns) {
            parts << columnText(e, c);
            // MySQL requires an AUTO_INCREMENT column to be part of a key, so it is the primary
            // key unless a later loop names another. A primary index overrides it, and a primary
            // key spec overrides both: Id alone gives way to a key over Id and Region.
            if (c.autoIncrement) pk = {c.name};
        }
        for (const IndexSpec &i : t.indexes) {
            if (i.primary) pk = i.columns;
        }
        for (const KeySpec &k : t.keys) {
            if (k.type == adKeyPrimary) pk = k.columns;
        }
        // Written once from the final choice, as a table can have just one primary key.
        if (!pk.isEmpty()) parts << QStringLiteral("PRIMARY KEY (") + list(e, pk) + QLatin1Char(')');
        for (const KeySpec &k : t.keys) {
            if (k.type == adKeyUnique) parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(e.quoteIdentifier(k.name), list(e, k.columns));
            if (k.type == adKeyForeign) parts << foreignText(e, k);
        }
        e.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(e.quoteIdentifier(t.name), parts.join(QLatin1String(", "))));
        for (const IndexSpec &i : t.indexes) {
            // The primary index is already in the CREATE TABLE, and adding it again would be
            // refused as a second primary key.
            if (!i.primary) createIndex(e, t.name, i);
        }
        // The server's own reading (names, sizes, keys) is read back.
        return std::nullopt;
    }

    // A server's DDL commits by itself, and other sessions change tables
    // whatever this one's transaction holds.
    bool schemaHeldByTransaction() const override { return false; }

    void dropTable(engine::Connection &e, const QString &table) override
    {
        e.execute(QStringLiteral("DROP TABLE ") + e.quoteIdentifier(table));
    }

    void renameTable(engine::Connection &e, const QString &from, const QString &to) override
    {
        e.execute(QStringLiteral("RENAME TABLE %1 TO %2").arg(e.quoteIdentifier(from), e.quoteIdentifier(to)));
    }

    void addColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) override
    {
        QString text = columnText(e, c);
        // The key has to be declared in the same statement, because MySQL rejects an
        // AUTO_INCREMENT column that is not a key.
        if (c.autoIncrement) text += QStringLiteral(" PRIMARY KEY");
        e.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(e.quoteIdentifier(table), text));
    }

    void dropColumn(engine::Connection &e, const QString &table, const QString &column) override
    {
        // The server refuses to drop a column a foreign key still uses.
        const TableSpec t = load(e, table);
        for (const KeySpec &k : t.keys) {
            // The whole foreign key goes, even if the column is one of several: dropping A also
            // removes a key over A and B. Case is ignored, as MySQL does for column names.
            if (k.type == adKeyForeign && k.columns.contains(column, Qt::CaseInsensitive)) dropKey(e, table, k);
        }
        e.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(e.quoteIdentifier(table), e.quoteIdentifier(column)));
    }

    void renameColumn(engine::Connection &e, const QString &table, const QString &from, const QString &to) override
    {
        e.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                      .arg(e.quoteIdentifier(table), e.quoteIdentifier(from), e.quoteIdentifier(to)));
    }

    // MODIFY COLUMN replaces the entire definition, so c must be complete; a default or NOT NULL
    // missing from it is lost on the server.
    void alterColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) override
    {
        e.execute(QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2").arg(e.quoteIdentifier(table), columnText(e, c)));
    }

    void createIndex(engine::Connection &e, const QString &table, const IndexSpec &i) override
    {
        // MySQL names the primary key itself, so i.name is not used here, and neither is the sort
        // order.
        if (i.primary) {
            e.execute(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(e.quoteIdentifier(table), list(e, i.columns)));
            return;
        }
        QStringList cols;
        for (int k = 0; k < i.columns.size(); ++k) {
            // The descending list may be shorter than the column list, and createKey leaves it
            // empty; columns without an entry are ascending. Columns A and B with one true entry
            // give A DESC, B.
            cols << e.quoteIdentifier(i.columns[k])
                    + (k < int(i.descending.size()) && i.descending[size_t(k)] ? QStringLiteral(" DESC") : QString());
        }
        // "UNIQUE " brings its own space, so the empty alternative still reads CREATE INDEX.
        // Passing all the strings to one arg call keeps a percent sign inside a name from being
        // taken for a placeholder.
        e.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), e.quoteIdentifier(i.name), e.quoteIdentifier(table),
                           cols.join(QLatin1String(", "))));
    }

    void dropIndex(engine::Connection &e, const QString &table, const IndexSpec &i) override
    {
        if (i.primary) {
            e.execute(QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY").arg(e.quoteIdentifier(table)));
            return;
        }
        e.execute(QStringLiteral("DROP INDEX %1 ON %2").arg(e.quoteIdentifier(i.name), e.quoteIdentifier(table)));
    }

    // Only foreign keys need a clause of their own; the rest become an index that is unique in
    // either case.
    void createKey(engine::Connection &e, const QString &table, const KeySpec &k) override
    {
        if (k.type == adKeyForeign) {
            e.execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(e.quoteIdentifier(table), foreignText(e, k)));
            return;
        }
        IndexSpec i;
        i.name = k.name;
        i.columns = k.columns;
        i.primary = k.type == adKeyPrimary;
        i.unique = true;
        createIndex(e, table, i);
    }

    // Dropping a foreign key leaves the index beneath it in place. A unique key is an index of the
    // same name in MySQL, so dropIndex removes it.
    void dropKey(engine::Connection &e, const QString &table, const KeySpec &k) override
    {
        if (k.type == adKeyForeign) {
            e.execute(QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(e.quoteIdentifier(table), e.quoteIdentifier(k.name)));
            return;
        }
        IndexSpec i;
        i.name = k.name;
        i.primary = k.type == adKeyPrimary;
        dropIndex(e, table, i);
    }

    // The column name is ignored, since a MySQL table has at most one AUTO_INCREMENT column.
    int64_t seed(engine::Connection &e, const QString &table, const QString &) override
    {
        // Here the table name is a value to compare with, so it is bound as a parameter and not
        // quoted as an identifier.
        const Variant name[] = {Variant(table)};
        auto rs = e.query(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                          name);
        // No row, or a null because the table has no such column, counts as a seed of 1. next()
        // must run first to reach the row.
        if (!rs->next() || rs->value(0).isNullish()) return 1;
        return int64_t(rs->value(0).toDouble());
    }

    // InnoDB does not go below the values in use: with 10 as the highest, a seed of 5 ends up as
    // 11.
    void setSeed(engine::Connection &e, const QString &table, const QString &, int64_t seed) override
    {
        e.execute(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(e.quoteIdentifier(table)).arg(seed));
    }

private:
    static QString list(engine::Connection &e, const QStringList &names)
    {
        QStringList q;
        for (const QString &n : names) q << e.quoteIdentifier(n);
        return q.join(QLatin1String(", "));
    }

    static QString columnText(engine::Connection &e, const ColumnSpec &c)
    {
        // A self-numbering column is always INT, whatever its type says, and the lines below make
        // it NOT NULL without a default. Id thus becomes INT NOT NULL AUTO_INCREMENT.
        QString s = e.quoteIdentifier(c.name) + QLatin1Char(' ') + (c.autoIncrement ? QStringLiteral("INT") : typeText(c));
        s += c.nullable && !c.autoIncrement ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        // The default is inserted as SQL, so text must already carry its quotes: 'x', not x. MySQL
        // refuses a default on an AUTO_INCREMENT column.
        if (c.defaultExpr && !c.autoIncrement) s += QStringLiteral(" DEFAULT ") + *c.defaultExpr;
        if (c.autoIncrement) s += QStringLiteral(" AUTO_INCREMENT");
        return s;
    }

    // Begins at CONSTRAINT, so the same text fits inside CREATE TABLE and after ALTER TABLE ...
    // ADD.
    static QString foreignText(engine::Connection &e, const KeySpec &k)
    {
        QString s = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                        .arg(e.quoteIdentifier(k.name), list(e, k.columns), e.quoteIdentifier(k.relatedTable), list(e, k.relatedColumns));
        // adRINone adds no clause, which leaves the server's default action in force.
        if (!referentialRuleText(k.deleteRule).isEmpty()) s += QStringLiteral(" ON DELETE ") + referentialRuleText(k.deleteRule);
        if (!referentialRuleText(k.updateRule).isEmpty()) s += QStringLiteral(" ON UPDATE ") + referentialRuleText(k.updateRule);
        return s;
    }
};

} // namespace

// The class is local to this file, so this is how other code obtains the dialect; the caller owns
// it.
std::unique_ptr<CatalogDialect> mysqlCatalogDialect() { return std::make_unique<MysqlDialect>(); }

} // namespace ado::detail
