// What SQLite reports of a table just made, without asking it: the same
// reading as the schema rowsets (SqliteSchema.cpp) give, made from the
// definition that was written. The rowsets read the pragmas of the table;
// here their answers follow from the text SQLite was handed.

#include "SqliteReported.h"

#include <QRegularExpression>

#include <algorithm>

namespace ado::detail {

using sqlite::ColumnDef;
using sqlite::TableConstraint;
using sqlite::TableDef;

namespace {

/// A default SQLite reports exactly as written: a number, a quoted text
/// or NULL (an expression in brackets loses them, a sign may be spaced).
bool plainLiteral(const QString &text)
{
    static const QRegularExpression literal(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?|'[^']*'|NULL)$"));
    return literal.match(text).hasMatch();
}

bool sameNames(const QStringList &a, const QStringList &b)
{
    return a.join(QLatin1Char(',')).compare(b.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0;
}

/// One index as pragma_index_list and pragma_index_xinfo give it.
struct ListedIndex {
    QByteArray storedName;   // the list's order: by this name, byte for byte
    QString reportedName;
    bool primary = false;
    bool unique = false;
    QStringList columns;
    std::vector<bool> descending;
};

} // namespace

std::optional<TableSpec> reportedTable(const TableDef &def, const QString &name, const std::vector<IndexSpec> &indexes,
                                       const std::vector<KeySpec> &keys)
{
    if (!def.options.isEmpty()) return std::nullopt;
    for (const TableConstraint &c : def.constraints) {
        // SQLite numbers the indexes of UNIQUE constraints itself.
        if (c.kind == TableConstraint::Unique || c.kind == TableConstraint::Check) return std::nullopt;
    }
    // The pragmas name a column as the table spells it.
    const auto spelled = [&](const QString &column) -> std::optional<QString> {
        const int i = def.columnIndex(column);
        if (i < 0) return std::nullopt;
        return def.columns[size_t(i)].name;
    };

    TableSpec t;
    t.name = name;
    const QStringList pk = def.primaryKey();
    QString rowid;  // the column that is the row id (a single INTEGER key)
    if (pk.size() == 1) {
        const int i = def.columnIndex(pk.front());
        if (i < 0) return std::nullopt;
        const ColumnDef &c = def.columns[size_t(i)];
        // INTEGER PRIMARY KEY DESC keeps an index of its own.
        if (c.descending) return std::nullopt;
        if (c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) rowid = c.name;
    }
    for (const ColumnDef &d : def.columns) {
        if (d.type.isEmpty() || !d.otherClauses.isEmpty()) return std::nullopt;
        if (d.defaultExpr && !plainLiteral(*d.defaultExpr)) return std::nullopt;
        const sqlite::DeclaredType dt = sqlite::mapDeclaredType(d.type);
        ColumnSpec c;
        c.name = d.name;
        c.type = dt.adoType == adVariant ? adVarWChar : dt.adoType;
        const bool inKey = pk.contains(d.name, Qt::CaseInsensitive);
        c.nullable = !d.notNull && !inKey;
        switch (dt.adoType) {
        case adVarWChar:
        case adWChar:
        case adLongVarWChar:
        case adVariant: c.definedSize = dt.isLong ? 0 : (dt.adoType == adVariant ? 255 : dt.definedSize); break;
        case adVarBinary:
        case adBinary:
        case adLongVarBinary: c.definedSize = dt.isLong ? 0 : dt.definedSize; break;
        default: c.definedSize = fixedColumnSize(c.type); break;
        }
        if (c.type == adNumeric) {
            c.precision = dt.precision;
            c.scale = dt.scale;
        }
        c.fixedLength = dt.fixedLength && engine::isTextType(c.type);
        c.defaultExpr = d.defaultExpr;
        c.autoIncrement = !rowid.isEmpty() && rowid.compare(d.name, Qt::CaseInsensitive) == 0;
        t.columns.push_back(std::move(c));
    }

    const QString keyName = def.primaryKeyName().isEmpty() ? QStringLiteral("PrimaryKey") : def.primaryKeyName();
    std::vector<ListedIndex> listed;
    if (!pk.isEmpty() && rowid.isEmpty()) {
        ListedIndex i;
        i.storedName = (QStringLiteral("sqlite_autoindex_") + name + QStringLiteral("_1")).toUtf8();
        i.reportedName = keyName;
        i.primary = i.unique = true;
        for (const QString &c : pk) {
            const auto s = spelled(c);
            if (!s) return std::nullopt;
            i.columns << *s;
            i.descending.push_back(false);
        }
        listed.push_back(std::move(i));
    }
    for (const IndexSpec &s : indexes) {
        if (s.primary) continue;
        ListedIndex i;
        i.storedName = s.name.toUtf8();
        i.reportedName = s.name;
        i.unique = s.unique;
        for (int k = 0; k < s.columns.size(); ++k) {
            const auto c = spelled(s.columns[k]);
            if (!c) return std::nullopt;
            i.columns << *c;
            i.descending.push_back(k < int(s.descending.size()) && s.descending[size_t(k)]);
        }
        listed.push_back(std::move(i));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) { return a.storedName < b.storedName; });
    for (const ListedIndex &i : listed) {
        IndexSpec s;
        s.name = i.reportedName;
        s.primary = i.primary;
        s.unique = i.unique || i.primary;
        s.nulls = i.primary ? adIndexNullsDisallow : adIndexNullsAllow;
        s.columns = i.columns;
        s.descending = i.descending;
        t.indexes.push_back(std::move(s));
    }
    // The row id's key is listed after the indexes, under the key's name.
    if (!rowid.isEmpty()) {
        IndexSpec s;
        s.name = keyName;
        s.primary = s.unique = true;
        s.nulls = adIndexNullsDisallow;
        s.columns = pk;
        s.descending = {false};
        t.indexes.push_back(std::move(s));
    }
    for (size_t a = 0; a < t.indexes.size(); ++a) {
        // Rows of two indexes of one name would be read as one index.
        for (size_t b = a + 1; b < t.indexes.size(); ++b) {
            if (t.indexes[a].name == t.indexes[b].name) return std::nullopt;
        }
        if (!t.indexes[a].primary) continue;
        KeySpec k;
        k.name = t.indexes[a].name;
        k.type = adKeyPrimary;
        k.columns = t.indexes[a].columns;
        t.keys.push_back(std::move(k));
    }

    // Foreign keys in the order they were declared, each named by the last
    // constraint over the same table and columns, else by its position.
    std::vector<const KeySpec *> foreign;
    for (const KeySpec &k : keys) {
        if (k.type == adKeyUnique) return std::nullopt;
        if (k.type == adKeyForeign) foreign.push_back(&k);
    }
    int ordinal = 0;
    for (const KeySpec *k : foreign) {
        ++ordinal;
        QStringList related;
        for (const QString &r : k->relatedColumns) {
            if (!r.isEmpty()) related << r;
        }
        // A key that names no related column takes the related table's key.
        if (related.size() != k->columns.size()) return std::nullopt;
        QString keyNameOf;
        for (const KeySpec *other : foreign) {
            if (other->relatedTable.compare(k->relatedTable, Qt::CaseInsensitive) == 0 && sameNames(other->columns, k->columns))
                keyNameOf = other->name;
        }
        if (keyNameOf.isEmpty()) keyNameOf = QStringLiteral("FK_%1_%2").arg(name).arg(ordinal);
        if (!t.keys.empty() && t.keys.back().type == adKeyForeign && t.keys.back().name == keyNameOf) return std::nullopt;
        KeySpec s;
        s.name = keyNameOf;
        s.type = adKeyForeign;
        s.relatedTable = k->relatedTable;
        s.deleteRule = referentialRuleOf(com::Variant(referentialRuleText(k->deleteRule)));
        s.updateRule = referentialRuleOf(com::Variant(referentialRuleText(k->updateRule)));
        for (const QString &c : k->columns) {
            const auto spelledColumn = spelled(c);
            if (!spelledColumn) return std::nullopt;
            s.columns << *spelledColumn;
        }
        s.relatedColumns = related;
        t.keys.push_back(std::move(s));
    }
    return t;
}

} // namespace ado::detail
