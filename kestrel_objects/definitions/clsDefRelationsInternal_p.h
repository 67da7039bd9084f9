#pragma once

// Private to the files of definitions/: the members of clsDefRelation and clsDefRelations that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefRelations.h"
#include "definitions/definitions_p.h"

class clsDefRelationInternal final : public clsDefRelationLibrary {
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
};

class clsDefRelationsInternal final : public clsDefRelationsLibrary {
public:
    clsDefRelationsInternal() = delete;

    static std::shared_ptr<clsTable> Table(const clsDefRelations &relations) { return relations.Table(); }
};
