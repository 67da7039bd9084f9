/*
 * Builds the relations of a table and turns them into join criteria or into foreign keys in the
 * database. Adding a relation resolves the related table and its OID column at once, while the
 * link column is kept as a name and looked up at each use. Creating and dropping a key share one
 * existence test, then go through a DDL statement or through the catalog, depending on the engine.
 * The owning collection, both tables and the related column are held weakly, so the table
 * definitions must outlive the calls made here.
 */
#include "definitions/clsDefRelations.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefRelationsInternal_p.h"
#include "definitions/definitions_p.h"
#include "definitions/modGlobal_joins.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_relations.h"

#include "ado/Catalog.h"
#include "com/ComError.h"
#include "util/lib/hearing.h"

// ------------------------------------------------------------------ clsDefRelations

void clsDefRelations::Add(const QString &relatedTableName, const QString &relationName, const QString &columnName)
{
    // The name is tested before anything is built, and the relation enters the collection only
    // after Define has returned. A duplicate name or an unknown related table therefore leaves the
    // collection as it was.
    kestrel::noteDefinitionsChanged();
    if (m_items.Exists(relationName)) com::raiseError(com::vbErrKeyExists);
    auto relation = std::make_shared<clsDefRelation>();
    clsDefRelationInternal::Define(*relation, shared_from_this(), relatedTableName, relationName, columnName);
    m_items.Add(relationName, relation);
}

// ------------------------------------------------------------------ clsDefRelation

std::shared_ptr<clsDefRelations> clsDefRelation::Relations() const { return m_relations.lock(); }

// Null once the collection or its table is gone. Column and ConstraintName allow for that; Define
// and the two DDL methods need a living table.
std::shared_ptr<clsTable> clsDefRelation::container() const
{
    const auto relations = m_relations.lock();
    return relations ? clsDefRelationsInternal::Table(*relations) : nullptr;
}

// m_relations is set first because container() reads it to reach the table collection in which the
// related table is found. With related table "Customers" and no column name, the link column's
// name is derived from "Customers". The related column starts as the OID column and changes only
// through setRelatedColumnName.
void clsDefRelation::Define(const std::shared_ptr<clsDefRelations> &relations, const QString &relatedTableName,
                            const QString &relationName, const QString &columnName)
{
    kestrel::noteDefinitionsChanged();
    m_relations = relations;
    m_name = relationName;
    m_relatedTableName = relatedTableName;
    const auto table = container();
    const auto related = table->Tables()->Item(com::Variant(relatedTableName));
    m_relatedTable = related;
    m_columnName = modGlobal::GetRefOIDColumnName(columnName.isEmpty() ? relatedTableName : columnName);
    m_relatedColumn = related->OIDColumn();
}

// Empty when the related column no longer exists.
QString clsDefRelation::RelatedColumnName() const
{
    const auto column = RelatedColumn();
    return column ? column->Name() : QString();
}

void clsDefRelation::setRelatedColumnName(const QString &name)
{
    // The lookup is evaluated as an argument, before setDeclared is entered, so a lookup that
    // raises cannot disturb the current column.
    kestrel::setDeclared(m_relatedColumn, RelatedTable()->Columns()->Item(name));
}

// Nothing is cached: a name given to setColumnName counts from the next call on. Null when the
// container is gone or the name is not found in its chain.
std::shared_ptr<clsDefColumn> clsDefRelation::Column() const
{
    const auto table = container();
    return table ? table->Columns()->SearchInTableChain(m_columnName, false) : nullptr;
}

// The extra joins end in local strings and are dropped. A caller whose link column may need them
// has to use GetQuerySelectionEx.
QString clsDefRelation::GetQuerySelection(bool completeName, Kestrel_DatabaseType dbType,
                                          const QString &containerPrefix, const QString &referencedPrefix,
                                          const com::Variant &referencedOID) const
{
    QString joinFrom, joinWhere;
    return GetQuerySelectionEx(referencedOID, completeName, dbType, containerPrefix, referencedPrefix, joinFrom,
                               joinWhere, {});
}

QString clsDefRelation::GetQuerySelectionEx(const com::Variant &referencedOID, bool completeName,
                                            Kestrel_DatabaseType dbType, const QString &containerPrefix,
                                            const QString &referencedPrefix, QString &joinFrom, QString &joinWhere,
                                            const QString &userSchema) const
{
    const auto link = Column();
    // Item is called only for the error it raises on a missing name; its result is unused. It
    // keeps the null link from reaching the dereference below.
    if (!link) clsDefRelationsInternal::Table(*Relations())->Columns()->Item(m_columnName);
    const auto key = RelatedColumn();
    return modGlobal::GetRelationJoinCriteria(*link, key.get(), referencedOID, completeName, dbType, containerPrefix,
                                              referencedPrefix, joinFrom, joinWhere, userSchema);
}

void clsDefRelation::SetMasterReference(const std::shared_ptr<clsDefReference> &)
{
    kestrel::noteDefinitionsChanged();
    // The relation keeps no master reference: the structure check decides
    // which foreign keys to create on its staying empty, as stored archives have them.
}

// Both the DDL and the catalog path take the name from here, so a key is called the same whichever
// way it is created. It uses the table's plain name, not the schema-qualified one.
QString clsDefRelation::ConstraintName() const
{
    const auto table = container();
    return modGlobal::GetRelationName(table ? table->Name() : QString(), m_name);
}

// The catalog search takes no schema, so callers must choose the schema search as soon as a user
// schema is involved.
bool clsDefRelation::existingKey(clsConnection &connection, bool useSchema, const QString &relatedTable,
                                 QString &foundName) const
{
    const auto table = container();
    if (useSchema) {
        return modGlobal::ExistSchemaRelation(connection, m_name, table->Name(), m_columnName, relatedTable,
                                              RelatedColumnName(), foundName, RelatedTable()->UserSchema());
    }
    return modGlobal::ExistCatalogRelation(modGlobal::CatalogSource(connection), m_name, table->Name(), m_columnName,
                                           relatedTable, RelatedColumnName(), foundName);
}

void clsDefRelation::DB_CreateRelation(clsConnection &connection, bool directSql, bool newTable) const
{
    const auto table = container();
    const auto related = RelatedTable();
    if (!newTable) {
        // One user schema on either side is enough: with none on the connection but one on the
        // related table, the schema search is used. directSql also selects it, which keeps the
        // check off the catalog.
        const bool useSchema = !connection.UserSchema().isEmpty() || !related->UserSchema().isEmpty() || directSql;
        QString found;
        if (existingKey(connection, useSchema, related->Name(), found)) return;
    }
    const QString c = table->GetSchemaQualifiedName(connection.UserSchema());
    const QString r = related->GetSchemaQualifiedName(connection.UserSchema());
    const QString rl = ConstraintName();
    const QString column = m_columnName;
    const QString relatedColumn = RelatedColumnName();
    const Kestrel_DatabaseType kind = modGlobal::GetConnectionDBType(connection);
    const bool byRebuild = modGlobal::ForeignKeysByRebuild(kind);
    // This path returns before the orphan deletion, so it removes no rows. On an engine that takes
    // keys by rebuild, directSql has no effect here and control goes on to the catalog.
    if (directSql && !byRebuild) {
        connection.ExecuteQueryDirectEx(
            modGlobal::GetAddForeignKeySQL(c, rl, column, r, relatedColumn, true, connection.ProviderType()), *table);
        return;
    }
    // For an unknown engine both the deletion and the statement are skipped, and the catalog alone
    // creates the key.
    if (kind != krxtUnknown) {
        // The key would refuse the rows whose link points nowhere; rows
        // without a link keep it. A deletion that fails leaves the key to say why.
        kestrel::SavedErrorScope().run([&] {
            // If the related keys are 1 and 2, a container row linking to 7 is deleted, while one
            // with a null link stays.
            connection.ExecuteQueryDirectEx(modGlobal::GetOrphanRowsDeleteSQL(c, column, r, relatedColumn, kind),
                                            *table);
        });
        if (!byRebuild) {
            connection.ExecuteQueryDirectEx(
                modGlobal::GetAddForeignKeySQL(c, rl, column, r, relatedColumn, false, kind), *table);
            return;
        }
    }
    // Through the catalog, which on an engine that takes keys only with a
    // table rebuilds it with its rows.
    const ado::CatalogPtr catalog = modGlobal::CatalogSource(connection).catalog();
    clsDefRelationLibrary::AppendKey(*this, *catalog->Tables()->Item(com::Variant(table->Name())));
}

// The caller supplies the physical table, so the key goes to whichever catalog that object belongs
// to. The related table must still be alive.
void clsDefRelationLibrary::AppendKey(const clsDefRelation &relation, ado::Table &physical)
{
    physical.Keys()->Append(com::Variant(relation.ConstraintName()), ado::adKeyForeign,
                            com::Variant(relation.m_columnName), relation.RelatedTable()->Name(),
                            relation.RelatedColumnName());
}

void clsDefRelation::DB_DropRelation(clsConnection &connection) const
{
    const auto table = container();
    const auto related = RelatedTable();
    const bool useSchema = !connection.UserSchema().isEmpty() || !related->UserSchema().isEmpty();
    QString found;
    // No key found means nothing to drop, and that is not an error.
    if (!existingKey(connection, useSchema, m_relatedTableName, found)) return;
    const Kestrel_DatabaseType kind = modGlobal::GetConnectionDBType(connection);
    if (kind != krxtUnknown && !modGlobal::ForeignKeysByRebuild(kind)) {
        // The name found is used rather than ConstraintName, since a key matched by its columns
        // may bear another name.
        connection.ExecuteQueryDirectEx(
            modGlobal::GetDropForeignKeySQL(table->GetSchemaQualifiedName(connection.UserSchema()), found, kind),
            *table);
        return;
    }
    const ado::CatalogPtr catalog = modGlobal::CatalogSource(connection).catalog();
    catalog->Tables()->Item(com::Variant(table->Name()))->Keys()->Delete(com::Variant(found));
}

// ------------------------------------------------------------------ declarations changed

void clsDefRelation::setColumnName(const QString &name) { kestrel::setDeclared(m_columnName, name); }
// DB_CreateRelation does not read this flag; its caller has to consult it beforehand.
void clsDefRelation::setDisableDBReferentialIntegrity(bool value) { kestrel::setDeclared(m_disableIntegrity, value); }
void clsDefRelation::SetInheritanceRelation(bool value) { kestrel::setDeclared(m_inheritanceRelation, value); }
// Must precede Add, because Define reaches the table collection through this table.
void clsDefRelations::SetTable(const std::shared_ptr<clsTable> &table) { kestrel::setDeclared(m_table, table); }
