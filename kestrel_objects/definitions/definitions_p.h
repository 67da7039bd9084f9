#pragma once

// Library-private: what the library's other folders may call on the column,
// index, reference, relation and table identity definitions beyond their public
// members (the pattern is described in connection/connection_p.h). The folder's
// own files reach the rest through its *Internal_p.h headers, which no other
// folder includes.

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefTableIdentity.h"

class clsDefColumnLibrary {
public:
    clsDefColumnLibrary() = delete;

    /// Initialises a new column once, right after creation. A name with a
    /// blank or a "." raises krxrInvalidArgument; an unknown storage format
    /// ("DB:...") krxrInvalidProperty. With `applyNow` the custom definition
    /// is applied at once, else only stored.
    static void Define(clsDefColumn &column, const std::shared_ptr<clsDefColumns> &columns, const QString &name,
                       Kestrel_DataType type, int32_t size, const QString &customDefinition,
                       const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                       Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                       const QString &info, const QString &constSelections, const QString &groupName, bool queryField,
                       bool applyNow)
    {
        return column.Define(columns, name, type, size, customDefinition, customFormat, levelForEdit, levelForView,
                             levelForAdd, required, info, constSelections, groupName, queryField, applyNow);
    }
    static void SetAutoincrement(clsDefColumn &column, bool on) { return column.SetAutoincrement(on); }
    /// The collection that declared the column (null for one made by the
    /// library), for comparing: no share of it is taken.
    static const clsDefColumns *Collection(const clsDefColumn &column) { return column.collection(); }
    static void SetSystemField(clsDefColumn &column, bool on) { return column.SetSystemField(on); }
    static void SetSystemFieldCustom(clsDefColumn &column, bool on) { return column.SetSystemFieldCustom(on); }
    static void SetDataSize(clsDefColumn &column, int32_t size) { return column.SetDataSize(size); }
    static void SetRequired(clsDefColumn &column, bool required) { return column.SetRequired(required); }
    static int LanguageCount(const clsDefColumn &column) { return column.LanguageCount(); }
    static void SetCurrencyConverted(clsDefColumn &column, const std::shared_ptr<itfDefCurrency> &currency)
    {
        return column.SetCurrencyConverted(currency);
    }
    /// Stores a group position as it stands (the table renumbers groups).
    static void SetGroupIndex(clsDefColumn &column, int16_t index) { return column.SetGroupIndex(index); }
    static bool CustomHasNonTextSegments(const clsDefColumn &column) { return column.CustomHasNonTextSegments(); }
    /// The table that declares the column (an ancestor's for an inherited one).
    static std::shared_ptr<clsTable> Table(const clsDefColumn &column) { return column.table(); }
    /// Whether the column is stored in a custom format (CustomDataFormatDB
    /// not empty), asked without copying the format: every read of a value
    /// asks it.
    static bool HasCustomDataFormatDB(const clsDefColumn &column);
    /// How many times the column's declaration was changed: facts a caller
    /// keeps about the column hold while it stays the same.
    static uint32_t ChangeCount(const clsDefColumn &column);
};

class clsDefColumnsLibrary {
public:
    clsDefColumnsLibrary() = delete;

    static void SetTable(clsDefColumns &columns, const std::shared_ptr<clsTable> &table, bool applyDefinitions)
    {
        return columns.SetTable(table, applyDefinitions);
    }
    /// Creates and registers a column without the checks of Add; an existing
    /// column of that name is returned instead and the new one dropped.
    static std::shared_ptr<clsDefColumn>
    AddInternal(clsDefColumns &columns, const QString &name, Kestrel_DataType type, int32_t size,
                const QString &customDefinition, const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                const QString &info, const QString &constSelections, const QString &groupName)
    {
        return columns.AddInternal(name, type, size, customDefinition, customFormat, levelForEdit, levelForView,
                                   levelForAdd, required, info, constSelections, groupName);
    }
    /// The fields the column of that name keeps in step with itself (a
    /// segment, its custom column), as it declares them; empty for a column
    /// keeping none or no column of that name. Asked at every field
    /// notification, which nearly always has none to tell.
    static QString LinkedFieldNames(const clsDefColumns &columns, const QString &name);
    /// Each column applies its stored custom definition again, in order.
    static void ApplyDefinitions(clsDefColumns &columns) { return columns.ApplyDefinitions(); }
    /// The columns in declaration order, for walks.
    static const clsDefColumns::Collection &GetCollection(const clsDefColumns &columns)
    {
        return columns.GetCollection();
    }
};

class clsDefIndexLibrary {
public:
    clsDefIndexLibrary() = delete;

    static void SetPrimary(clsDefIndex &index, bool on) { return index.SetPrimary(on); }
    /// Storing True also sets DisableOIDFieldLink.
    static void SetSystemIndex(clsDefIndex &index, bool on) { return index.SetSystemIndex(on); }
    /// The physical columns of the entries in order.
    static QStringList PhysicalColumns(const clsDefIndex &index) { return index.PhysicalColumns(); }
    /// The entries as declared: columns, reference names and the parent marker.
    static QStringList Entries(const clsDefIndex &index) { return index.Entries(); }
};

class clsDefIndexesLibrary {
public:
    clsDefIndexesLibrary() = delete;

    static void SetTable(clsDefIndexes &indexes, const std::shared_ptr<clsTable> &table)
    {
        return indexes.SetTable(table);
    }
    static void SetOIDIndexName(clsDefIndexes &indexes, const QString &name) { return indexes.SetOIDIndexName(name); }
};

class clsDefReferenceLibrary {
public:
    clsDefReferenceLibrary() = delete;

    /// The relation and link column of a single reference, or the
    /// cross-reference table of a multiple one. Errors carry "[name], " in front.
    static void CompleteDefinition(clsDefReference &reference) { return reference.CompleteDefinition(); }
    /// Writes the reference's row of vy_References; returns its OID. The
    /// registry key of `table`, when the reference is its own, is `tableKey`;
    /// `addTo` as clsDefReference::DB_UpdateReferenceRow says.
    static com::Variant DB_UpdateReferenceRow(const clsDefReference &reference, clsConnection &connection,
                                              const clsTable *table = nullptr, const com::Variant &tableKey = {},
                                              const std::shared_ptr<ado::Recordset> &addTo = {})
    {
        return reference.DB_UpdateReferenceRow(connection, table, tableKey, addTo);
    }
    static void DB_DeleteReferenceRow(const clsDefReference &reference, clsConnection &connection)
    {
        return reference.DB_DeleteReferenceRow(connection);
    }
    static void SetSystemReference(clsDefReference &reference, bool on) { return reference.SetSystemReference(on); }
    static void SetInheritanceReference(clsDefReference &reference, bool on)
    {
        return reference.SetInheritanceReference(on);
    }
    /// Stores a group position as it stands (the table renumbers groups).
    static void SetGroupIndex(clsDefReference &reference, int16_t index) { return reference.SetGroupIndex(index); }
};

class clsDefReferencesLibrary {
public:
    clsDefReferencesLibrary() = delete;

    static void SetTable(clsDefReferences &references, const std::shared_ptr<clsTable> &table)
    {
        return references.SetTable(table);
    }
    /// The declared references in place, for walks that would otherwise copy each one out.
    static const kestrel::KeyedCollection<clsDefReference> &GetCollection(const clsDefReferences &references)
    {
        return references.GetCollection();
    }
};

namespace ado {
class Table;
}

class clsDefRelationLibrary {
public:
    clsDefRelationLibrary() = delete;

    /// Creates the foreign key on the connection unless it exists (not looked
    /// for in a table created in the same pass). Container rows whose link
    /// points nowhere are deleted first where the key would refuse them.
    /// Failures of the check and of the DDL reach the caller.
    static void DB_CreateRelation(const clsDefRelation &relation, clsConnection &connection, bool directSql,
                                  bool newTable)
    {
        return relation.DB_CreateRelation(connection, directSql, newTable);
    }
    /// Appends the relation's foreign key to a catalog table: made at once
    /// on a table the catalog holds, else kept until the table is made.
    static void AppendKey(const clsDefRelation &relation, ado::Table &physical);
};

class clsDefRelationsLibrary {
public:
    clsDefRelationsLibrary() = delete;

    static void SetTable(clsDefRelations &relations, const std::shared_ptr<clsTable> &table)
    {
        return relations.SetTable(table);
    }
    static const kestrel::KeyedCollection<clsDefRelation> &GetCollection(const clsDefRelations &relations)
    {
        return relations.GetCollection();
    }
};

class clsDefTableIdentityLibrary {
public:
    clsDefTableIdentityLibrary() = delete;

    /// The presentations AddLanguage built, which the table takes over; null
    /// when none was added.
    static std::shared_ptr<clsItemPresentations> GetLanguages(const clsDefTableIdentity &identity)
    {
        return identity.m_languages;
    }
};

/// Marks a column's custom definition as being expanded into a query for as
/// long as it lives. A definition that names its own column, directly or
/// through the columns it is made of, would be expanded without end: meeting
/// the column again raises krxrInvalidArgument, with its table's object name
/// as source and the column's name in the text.
class ExpandingDefinition final {
public:
    explicit ExpandingDefinition(const clsDefColumn &column);
    ~ExpandingDefinition();
    /// Raises as the constructor does when `column` is being expanded.
    static void refuseIfExpanding(const clsDefColumn &column);
    /// Raises what the constructor raises for `column`, whether or not it is
    /// being expanded: for a definition found to name its own column.
    [[noreturn]] static void refuseSelfReference(const clsDefColumn &column);
    ExpandingDefinition(const ExpandingDefinition &) = delete;
    ExpandingDefinition &operator=(const ExpandingDefinition &) = delete;
};
