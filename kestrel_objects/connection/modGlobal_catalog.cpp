#include "connection/modGlobal_catalog.h"

#include "connection/clsConnection.h"
#include "util/lib/blankTrim.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_runtime.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <vector>

namespace modGlobal {

namespace {

using com::Variant;

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString text(const ado::RecordsetPtr &rs, const char *field)
{
    const Variant v = rs->Fields()->Item(QString::fromLatin1(field))->Value();
    return v.isNullish() ? QString() : v.toString();
}

template <class Collection, class Visit>
void forEach(const Collection &items, Visit &&visit)
{
    for (int i = 0; i < items->Count(); ++i) {
        if (!visit(items->Item(Variant(int32_t(i))))) return;
    }
}

ado::TablePtr requireTable(const ado::CatalogPtr &catalog, const QString &tableName, const char *routine)
{
    ado::TablePtr table = GetCatalogTable(catalog, tableName);
    if (!table)
        RaiseLibraryError(QString::fromLatin1(routine), krxrMissingTable,
                          QStringLiteral("Tabella ") + tableName + QStringLiteral(" non presente nel catalogo"));
    return table;
}

/// A schema rowset query: restrictions given as names that the upper-case
/// retry repeats in upper case; Empty entries stay Empty.
class SchemaQuery {
public:
    SchemaQuery(const clsConnection &connection, int schema) : m_connection(connection), m_schema(schema) {}

    /// Rows of the rowset; when there are none, the same query with every
    /// name in upper case.
    ado::RecordsetPtr open(const std::vector<Variant> &restrictions) const
    {
        ado::RecordsetPtr rs = run(restrictions);
        if (rs->RecordCount() > 0) return rs;
        std::vector<Variant> upper = restrictions;
        for (Variant &v : upper) {
            if (v.isString()) v = v.rawString().toUpper();
        }
        return run(upper);
    }

private:
    ado::RecordsetPtr run(const std::vector<Variant> &restrictions) const
    {
        return m_connection.ADOConnectionSys()->OpenSchema(m_schema, Variant(com::SafeArray::fromList(restrictions)));
    }

    const clsConnection &m_connection;
    int m_schema;
};

QString effectiveSchema(const clsConnection &connection, const QString &userSchema)
{
    return userSchema.isEmpty() ? connection.UserSchema() : userSchema;
}

/// A restriction that applies only when the text is not empty.
Variant optional(const QString &text) { return text.isEmpty() ? Variant() : Variant(text); }

QString physicalRelationName(const QString &tableName, const QString &relationName)
{
    return tableName.isEmpty() ? relationName : GetRelationName(tableName, relationName);
}

bool findSchemaIndex(const clsConnection &connection, const QString &tableName, const QString &indexName,
                     const QString &schema)
{
    const bool byName = kestrel::sqlDialect(connection.ProviderType()).indexSchemaByName;
    ado::RecordsetPtr rs = SchemaQuery(connection, ado::adSchemaIndexes)
                               .open({Variant(), optional(schema), byName ? Variant(indexName) : Variant(), Variant(),
                                      Variant(tableName)});
    const QString wanted = kestrel::trimRightBlanks(indexName);
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (kestrel::trimRightBlanks(text(rs, "INDEX_NAME")) == wanted) return true;
    }
    return false;
}

} // namespace

ado::CatalogPtr CatalogSource::catalog() const
{
    if (m_catalog) return m_catalog;
    auto catalog = ado::Catalog::create();
    catalog->setActiveConnection(Variant(m_connection->ADOConnectionSys()));
    return catalog;
}

// ------------------------------------------------------------------ catalog family

ado::TablePtr GetCatalogTable(const CatalogSource &catalog, const QString &tableName)
{
    // Found by name: a catalog not read yet reads that table alone.
    return catalog.catalog()->Tables()->find(tableName);
}

void RenameCatalogTable(const CatalogSource &source, const QString &oldName, const QString &newName)
{
    const ado::CatalogPtr catalog = source.catalog();
    const QString crossPrefix = QStringLiteral("vy_xr_");
    const QString containerColumn = GetRefOIDColumnName(QStringLiteral("ContainerTable"));

    // Every decision is taken on the catalog as it was: renaming the table
    // first would make the keys of its cross-reference tables point at the
    // new name.
    std::vector<std::pair<ado::TablePtr, QString>> renames;
    forEach(catalog->Tables(), [&](const ado::TablePtr &t) {
        const QString name = t->Name();
        if (sameName(name, oldName)) {
            renames.emplace_back(t, newName);
            return true;
        }
        if (!name.startsWith(crossPrefix + oldName)) return true;
        forEach(t->Keys(), [&](const ado::KeyPtr &key) {
            if (key->Type() != ado::adKeyForeign || key->Columns()->Count() == 0) return true;
            if (!sameName(key->Columns()->Item(Variant(int32_t(0)))->Name(), containerColumn)) return true;
            if (key->RelatedTable() != oldName) return true;
            const QString stripped = crossPrefix + StripNamePrefix(oldName, true);
            const QString compressed = crossPrefix + CompressName(oldName);
            QString referencePart;
            bool matched = false;
            if (name.startsWith(stripped)) {
                referencePart = name.mid(stripped.size());
                matched = true;
            } else if (name.startsWith(compressed)) {
                referencePart = name.mid(compressed.size());
                matched = true;
            }
            if (matched) renames.emplace_back(t, GetCrossRefTableName(newName, referencePart, false));
            return false;  // only the first container key of the table counts
        });
        return true;
    });
    for (const auto &[table, name] : renames) table->setName(name);
}

void RenameCatalogColumn(const CatalogSource &catalog, const QString &tableName, const QString &columnName,
                         const QString &newName)
{
    const ado::TablePtr table = GetCatalogTable(catalog, tableName);
    if (!table) return;
    forEach(table->Columns(), [&](const ado::ColumnPtr &c) {
        if (!sameName(c->Name(), columnName)) return true;
        c->setName(newName);
        return false;
    });
}

void DropCatalogTable(const clsConnection &connection, const QString &tableName)
{
    if (!GetCatalogTable(connection, tableName)) return;
    auto catalog = ado::Catalog::create();
    catalog->setActiveConnection(Variant(connection.ADOConnectionSys()));
    catalog->Tables()->Delete(Variant(tableName));
    catalog->setActiveConnection(Variant::nothing());
}

bool ExistCatalogColumn(const ado::TablePtr &table, const QString &columnName)
{
    return table->Columns()->find(columnName) != nullptr;
}

bool ExistCatalogIndex(const CatalogSource &catalog, const QString &tableName, const QString &indexName,
                       const QString &alternativeIndexName, QString &foundName, bool &uniqueOrPrimary)
{
    const ado::TablePtr table = requireTable(catalog.catalog(), tableName, "ExistCatalogIndex");
    bool found = false;
    forEach(table->Indexes(), [&](const ado::IndexPtr &index) {
        if (!sameName(index->Name(), indexName) && !sameName(index->Name(), alternativeIndexName)) return true;
        foundName = index->Name();
        uniqueOrPrimary = index->PrimaryKey() || index->Unique();
        found = true;
        return false;
    });
    return found;
}

bool ExistCatalogRelation(const CatalogSource &catalog, const QString &relationName, const QString &tableName,
                          const QString &columnName, const QString &relatedTableName,
                          const QString &relatedColumnName, QString &foundName)
{
    const QString physical = physicalRelationName(tableName, relationName);
    const ado::TablePtr table = requireTable(catalog.catalog(), tableName, "ExistCatalogRelation");
    bool found = false;
    forEach(table->Keys(), [&](const ado::KeyPtr &key) {
        if (key->Type() != ado::adKeyForeign) return true;
        bool match = sameName(key->Name(), physical);
        if (!match && !columnName.isEmpty() && key->Columns()->Count() > 0) {
            const ado::ColumnPtr first = key->Columns()->Item(Variant(int32_t(0)));
            match = sameName(first->Name(), columnName)
                && (relatedTableName.isEmpty()
                    || (sameName(key->RelatedTable(), relatedTableName)
                        && (relatedColumnName.isEmpty() || sameName(first->RelatedColumn(), relatedColumnName))));
        }
        if (!match) return true;
        foundName = key->Name();
        found = true;
        return false;
    });
    return found;
}

namespace detail {

QString catalogIndexName(const CatalogSource &catalog, const QString &tableName, int colCount,
                         const std::function<bool(const QString &)> &existCol)
{
    const ado::TablePtr table = GetCatalogTable(catalog, tableName);
    if (!table) return {};
    QString name;
    forEach(table->Indexes(), [&](const ado::IndexPtr &index) {
        int covered = 0;
        forEach(index->Columns(), [&](const ado::ColumnPtr &c) {
            if (existCol(c->Name())) ++covered;
            return true;
        });
        if (covered != colCount) return true;
        name = index->Name();
        return false;
    });
    return name;
}

QString schemaIndexName(const clsConnection &connection, const QString &tableName, int colCount,
                        const std::function<bool(const QString &)> &existCol, const QString &userSchema)
{
    const QString schema = effectiveSchema(connection, userSchema);
    ado::RecordsetPtr rs = SchemaQuery(connection, ado::adSchemaIndexes)
                               .open({Variant(), optional(schema), Variant(), Variant(), Variant(tableName)});
    QString candidate;
    int covered = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!existCol(text(rs, "COLUMN_NAME"))) continue;
        const QString index = text(rs, "INDEX_NAME");
        if (index == candidate && !candidate.isEmpty()) {
            ++covered;
            continue;
        }
        if (covered == colCount && !candidate.isEmpty()) break;
        candidate = index;
        covered = 1;
    }
    return covered == colCount ? candidate : QString();
}

} // namespace detail

// ------------------------------------------------------------------ schema family

bool ExistTableRow(const clsConnection &connection, const QString &tableName)
{
    return connection.ADOConnectionSys()
               ->OpenSchema(ado::adSchemaTables, Variant(com::SafeArray::fromList({Variant(), Variant(), Variant(tableName), Variant()})))
               ->RecordCount()
           > 0;
}

bool ExistSchemaTable(const clsConnection &connection, const QString &tableName, bool &synonym,
                      const QString &userSchema)
{
    const QString schema = effectiveSchema(connection, userSchema);
    ado::RecordsetPtr rs =
        SchemaQuery(connection, ado::adSchemaTables).open({Variant(), optional(schema), Variant(tableName), Variant()});
    const QString expected = schema.isEmpty()
        ? connection.ADOConnectionSys()->Properties()->Item(QStringLiteral("User Name"))->Value().toString()
        : schema;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString rowSchema = text(rs, "TABLE_SCHEMA");
        const bool counts = rowSchema.isEmpty() ? schema.isEmpty() : rowSchema == expected;
        if (!counts) continue;
        if (text(rs, "TABLE_TYPE").contains(QLatin1String("SYNONYM"), Qt::CaseInsensitive)) synonym = true;
        return true;
    }
    return false;
}

bool ExistSchemaColumn(const clsConnection &connection, const QString &tableName, const QString &columnName,
                       const QString &userSchema)
{
    const QString schema = effectiveSchema(connection, userSchema);
    ado::RecordsetPtr rs = SchemaQuery(connection, ado::adSchemaColumns)
                               .open({Variant(), optional(schema), Variant(tableName), Variant(columnName)});
    return rs->RecordCount() > 0;
}

bool ExistSchemaIndex(const clsConnection &connection, const QString &tableName, const QString &indexName,
                      const QString &alternativeIndexName, QString &foundName, const QString &userSchema)
{
    const QString schema = effectiveSchema(connection, userSchema);
    if (findSchemaIndex(connection, tableName, indexName, schema)) {
        foundName = indexName;
        return true;
    }
    if (alternativeIndexName.isEmpty() || alternativeIndexName == indexName) return false;
    if (findSchemaIndex(connection, tableName, alternativeIndexName, schema)) {
        foundName = alternativeIndexName;
        return true;
    }
    return false;
}

bool ExistSchemaRelation(const clsConnection &connection, const QString &relationName, const QString &tableName,
                         const QString &columnName, const QString &relatedTableName,
                         const QString &relatedColumnName, QString &foundName, const QString &userSchema)
{
    const QString physical = physicalRelationName(tableName, relationName);
    const QString schema = effectiveSchema(connection, userSchema);
    const bool fkSchema = !relatedTableName.isEmpty() && !schema.isEmpty();
    // Without a related table the keys towards every table are looked at.
    ado::RecordsetPtr rs = SchemaQuery(connection, ado::adSchemaForeignKeys)
                               .open({Variant(), optional(schema), optional(relatedTableName), Variant(),
                                      fkSchema ? Variant(schema) : Variant(), optional(tableName)});
    for (; !rs->EOF_(); rs->MoveNext()) {
        bool match = sameName(text(rs, "FK_NAME"), physical);
        if (!match && !relatedColumnName.isEmpty()) {
            match = sameName(text(rs, "PK_COLUMN_NAME"), relatedColumnName)
                && (relatedTableName.isEmpty()
                    || (sameName(text(rs, "PK_TABLE_NAME"), relatedTableName)
                        && (columnName.isEmpty() || sameName(text(rs, "FK_COLUMN_NAME"), columnName))));
        }
        if (!match) continue;
        foundName = text(rs, "FK_NAME");
        return true;
    }
    return false;
}

bool ExistRecordsetField(const ado::RecordsetPtr &recordset, const QString &fieldName, ado::FieldPtr &field)
{
    return TryGetCollectionObject(*recordset->Fields(), Variant(fieldName), field);
}

} // namespace modGlobal
