#pragma once

// SQLite's side of the column types and table definitions, shared by the
// engine (types of result columns, schema rowsets) and the catalog (table
// creation and the rebuild that replaces what ALTER TABLE cannot do).
// No sqlite3.h here: this is text work only.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace ado::sqlite {

/// What a declared column type stands for in ADO terms.
struct DeclaredType {
    int adoType = 0;            // engine::AdoType; adVariant for no declared type
    int64_t definedSize = 0;    // characters for text, bytes for binary, else the type's size
    uint8_t precision = 0;
    uint8_t scale = 0;
    bool fixedLength = false;
    bool isLong = false;        // memo and long binary
};

/// Reads a declared type ("VARCHAR(50)", "CURRENCY", "DATETIME", ...) the way
/// the local database of the original reported its columns; unknown names
/// follow SQLite's affinity rules.
DeclaredType mapDeclaredType(const QString &declared);

/// The declared type text the catalog writes for an ADO type.
QString declaredTypeFor(int adoType, int64_t definedSize, uint8_t precision = 0, uint8_t scale = 0);

/// Size that a long text or long binary field reports as DefinedSize.
constexpr int64_t kLongTextSize = 536870910;
constexpr int64_t kLongBinarySize = 1073741823;

/// One column of a CREATE TABLE statement, its clauses kept as written.
struct ColumnDef {
    QString name;
    QString type;                  // declared type text, may be empty
    QString constraintName;        // CONSTRAINT name before the first clause, when any
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;    // PRIMARY KEY AUTOINCREMENT
    bool descending = false;       // PRIMARY KEY DESC
    std::optional<QString> defaultExpr;  // text after DEFAULT, as written
    QString collation;             // COLLATE name, empty when none
    QStringList otherClauses;      // UNIQUE, CHECK, REFERENCES ... as written
};

/// A table constraint.
struct TableConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey, Check } kind = Check;
    QString name;                  // empty when unnamed
    QStringList columns;           // PRIMARY KEY, UNIQUE, FOREIGN KEY columns
    QString refTable;              // FOREIGN KEY
    QStringList refColumns;
    QString tail;                  // text after the column list (REFERENCES ..., CHECK body, conflict clause)
};

/// A parsed CREATE TABLE statement.
struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
    QString options;               // WITHOUT ROWID, STRICT

    int columnIndex(const QString &name) const;  // case-insensitive, -1 when missing
    /// The primary key columns, from the column clause or the table constraint.
    QStringList primaryKey() const;
    /// The name of the primary key constraint, empty when unnamed.
    QString primaryKeyName() const;
};

/// Parses the text that sqlite_master keeps for a table. Returns nothing when
/// the text is not a CREATE TABLE statement this parser understands.
std::optional<TableDef> parseCreateTable(const QString &sql);

/// Writes a CREATE TABLE statement for the definition (names quoted).
QString writeCreateTable(const TableDef &def, const QString &tableName);
QString writeColumnDef(const ColumnDef &col);

/// Double-quoted identifier.
QString quoteName(const QString &name);

} // namespace ado::sqlite
