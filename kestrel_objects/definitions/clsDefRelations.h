#pragma once

// The relations of a table: each the foreign key between a link column of
// the table (the container) and the key column of another table. The
// completion of a single reference makes one, named like the reference; the
// structure check asks it to create its foreign key, query code asks it for
// the criterion that joins the two tables or selects the link by a value.

#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsConnection;
class clsDefColumn;
class clsDefReference;
class clsDefRelations;
class clsTable;

class clsDefRelation final : public std::enable_shared_from_this<clsDefRelation> {
public:
    std::shared_ptr<clsDefRelations> Relations() const;
    QString Name() const { return m_name; }
    /// The related table as named to Add (its object name).
    QString RelatedTableName() const { return m_relatedTableName; }
    std::shared_ptr<clsTable> RelatedTable() const { return m_relatedTable.lock(); }
    /// The related key column's name; setting it takes another column of the
    /// related table (a name it lacks raises as its column lookup does and
    /// keeps the old one).
    QString RelatedColumnName() const;
    void setRelatedColumnName(const QString &name);
    std::shared_ptr<clsDefColumn> RelatedColumn() const { return m_relatedColumn.lock(); }
    /// The link column's name in the container ("OID_" and the reference's name).
    QString ColumnName() const { return m_columnName; }
    void setColumnName(const QString &name);
    /// The link column, searched up the container's parent chain.
    std::shared_ptr<clsDefColumn> Column() const;
    /// The relation links a child table to its parent.
    bool InheritanceRelation() const { return m_inheritanceRelation; }
    /// The database gets no foreign key for the relation.
    bool DisableDBReferentialIntegrity() const { return m_disableIntegrity; }
    void setDisableDBReferentialIntegrity(bool value);
    /// The criterion on the link column: joined to the related key when no
    /// value is given (Missing), else compared with the value (a list or
    /// sub-select: IN; Null, Empty or blank text: IS NULL).
    QString GetQuerySelection(bool completeName, Kestrel_DatabaseType dbType, const QString &containerPrefix,
                              const QString &referencedPrefix,
                              const com::Variant &referencedOID = com::Variant::missing()) const;
    /// The same; the joins custom link columns need go to `joinFrom` and `joinWhere`.
    QString GetQuerySelectionEx(const com::Variant &referencedOID, bool completeName, Kestrel_DatabaseType dbType,
                                const QString &containerPrefix, const QString &referencedPrefix, QString &joinFrom,
                                QString &joinWhere, const QString &userSchema) const;
    /// Always empty: the structure check chooses the keys it creates on that.
    std::shared_ptr<clsDefReference> MasterReference() const { return {}; }

private:
    // What the library's other folders may call is in clsDefRelationLibrary (definitions_p.h),
    // what only this folder's files call in clsDefRelationInternal (clsDefRelationsInternal_p.h).
    friend class clsDefRelationInternal;
    friend class clsDefRelationLibrary;
    /// Binds the relation; a related table the database lacks raises as the
    /// table collection does. An empty column name takes the related table's.
    void Define(const std::shared_ptr<clsDefRelations> &relations, const QString &relatedTableName,
                const QString &relationName, const QString &columnName);
    void SetInheritanceRelation(bool value);
    /// Creates the foreign key on the connection unless it exists (not looked
    /// for in a table created in the same pass). Container rows whose link
    /// points nowhere are deleted first where the key would refuse them.
    /// Failures of the check and of the DDL reach the caller.
    void DB_CreateRelation(clsConnection &connection, bool directSql, bool newTable) const;
    /// Drops the foreign key when the database has it.
    void DB_DropRelation(clsConnection &connection) const;
    /// Keeps nothing: MasterReference stays empty.
    void SetMasterReference(const std::shared_ptr<clsDefReference> &reference);
    /// The physical constraint name: "rl_", the container's and the relation's names.
    QString ConstraintName() const;

    std::shared_ptr<clsTable> container() const;
    /// Whether the key is there, by its constraint name or by its columns;
    /// its name in `foundName`.
    bool existingKey(clsConnection &connection, bool useSchema, const QString &relatedTable, QString &foundName) const;

    std::weak_ptr<clsDefRelations> m_relations;
    QString m_name;
    QString m_relatedTableName;
    std::weak_ptr<clsTable> m_relatedTable;
    QString m_columnName;
    std::weak_ptr<clsDefColumn> m_relatedColumn;
    bool m_inheritanceRelation = false;
    bool m_disableIntegrity = false;
};

class clsDefRelations final : public std::enable_shared_from_this<clsDefRelations> {
public:
    /// Adds a relation; a name already there raises the duplicate-key error
    /// and keeps the first.
    void Add(const QString &relatedTableName, const QString &relationName, const QString &columnName);
    int16_t Count() const { return int16_t(m_items.Count()); }
    std::shared_ptr<clsDefRelation> Item(int position) const { return m_items.Item(position); }
    std::shared_ptr<clsDefRelation> Item(const QString &name) const { return m_items.Item(name); }

private:
    // What the library's other folders may call is in clsDefRelationsLibrary (definitions_p.h),
    // what only this folder's files call in clsDefRelationsInternal (clsDefRelationsInternal_p.h).
    friend class clsDefRelationsInternal;
    friend class clsDefRelationsLibrary;
    void SetTable(const std::shared_ptr<clsTable> &table);
    std::shared_ptr<clsTable> Table() const { return m_table.lock(); }
    const kestrel::KeyedCollection<clsDefRelation> &GetCollection() const { return m_items; }

    std::weak_ptr<clsTable> m_table;
    kestrel::KeyedCollection<clsDefRelation> m_items;
};
