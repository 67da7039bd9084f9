#pragma once

// Library-private: the members of clsDefRelation and clsDefRelations that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefRelations.h"

class clsDefRelationInternal final {
public:
    clsDefRelationInternal() = delete;

    /// Binds the relation; a related table the database lacks raises as the
    /// table collection does. An empty column name takes the related table's.
    static void Define(clsDefRelation &relation, const std::shared_ptr<clsDefRelations> &relations,
                       const QString &relatedTableName, const QString &relationName, const QString &columnName)
    {
        return relation.Define(relations, relatedTableName, relationName, columnName);
    }
    static void SetInheritanceRelation(clsDefRelation &relation, bool value)
    {
        return relation.SetInheritanceRelation(value);
    }
    /// Creates the foreign key on the connection unless it exists (not looked
    /// for in a table created in the same pass). Container rows whose link
    /// points nowhere are deleted first where the key would refuse them.
    /// Failures of the check and of the DDL reach the caller.
    static void DB_CreateRelation(const clsDefRelation &relation, clsConnection &connection, bool directSql,
                                  bool newTable)
    {
        return relation.DB_CreateRelation(connection, directSql, newTable);
    }
    /// Drops the foreign key when the database has it.
    static void DB_DropRelation(const clsDefRelation &relation, clsConnection &connection)
    {
        return relation.DB_DropRelation(connection);
    }
    /// Keeps nothing: MasterReference stays empty.
    static void SetMasterReference(clsDefRelation &relation, const std::shared_ptr<clsDefReference> &reference)
    {
        return relation.SetMasterReference(reference);
    }
    /// The physical constraint name: "rl_", the container's and the relation's names.
    static QString ConstraintName(const clsDefRelation &relation) { return relation.ConstraintName(); }
};

class clsDefRelationsInternal final {
public:
    clsDefRelationsInternal() = delete;

    static void SetTable(clsDefRelations &relations, const std::shared_ptr<clsTable> &table)
    {
        return relations.SetTable(table);
    }
    static std::shared_ptr<clsTable> Table(const clsDefRelations &relations) { return relations.Table(); }
    static const kestrel::KeyedCollection<clsDefRelation> &GetCollection(const clsDefRelations &relations)
    {
        return relations.GetCollection();
    }
};
