#pragma once

// Private to the files of table/: the members of clsTable that only
// they call. What the library's other folders call is in table/table_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "table/clsTable.h"
#include "table/table_p.h"

#include <vector>

class clsDefTableIdentity;

class clsTableInternal final : public clsTableLibrary {
public:
    clsTableInternal() = delete;

    /// Takes the identity's values and completes the access levels.
    static void SetIdentityValues(clsTable &table, const clsDefTableIdentity &identity);
    /// The presentations of the table per language; null when none was declared.
    static std::shared_ptr<kestrel::KeyedCollection<clsItemPresentation>> Languages(const clsTable &table);
    static void SetProgressiveID(clsTable &table, int16_t id);
    static void SetInheritanceDescription(clsTable &table, const QString &description);
    /// The inheritance type alone, without the validation the public setter runs.
    static void StoreInheritanceType(clsTable &table, Kestrel_InheritanceTypes type);
    static void SetParentTable(clsTable &table, const std::shared_ptr<clsTable> &parent);
    static void SetUserSchema(clsTable &table, const QString &schema);
    static void SetRegistryOID(clsTable &table, const com::Variant &oid);
    static void DB_DeleteMainProperties(clsTable &table, clsConnection &connection);
    static void DB_DeleteInheritances(clsTable &table, clsConnection &connection);

    /// Children, container references and virtual query columns (tableQuerySide_p.h).
    static clsTable::QuerySide &QuerySide(const clsTable &table) { return table.query(); }

    // ---- parent chain and containers (clsTable_chain.cpp) ------------------------

    /// Registers a child: its parent reference joins the child's references
    /// and the child this table's children (once, under its object name).
    static void AddChild(clsTable &parent, const std::shared_ptr<clsTable> &child);
    /// The container reference of an item: a position, a key (container
    /// object name "." reference name), or with a dot or a search mode other
    /// than vybFalse a name searched among the containers, their children
    /// and the tables of the database. `returnPath` receives what is left of
    /// an alias-qualified name. Never raises for a missing item.
    static std::shared_ptr<clsDefReference> FindContainerReference(const clsTable &table, const com::Variant &item,
                                                                   bool ignoreParent, QString &returnPath,
                                                                   Kestrel_OptionBoolean searchMode);

    /// The first table of the database whose object name is the name, or
    /// whose alias ("TBL_" and its number) ends it, any case.
    static bool FindTable(const clsTable &table, const QString &name, std::shared_ptr<clsTable> &found);

    // ---- lookups and data paths (clsTable_lookups.cpp, clsTable_paths.cpp) --------

    /// The first reference on a path that passes the filters (vybDefault:
    /// any); `returnPath` receives the steps before it.
    static std::shared_ptr<clsDefReference> FindReferenceInPath(const clsTable &table, const QString &path,
                                                                Kestrel_OptionBoolean multiple,
                                                                Kestrel_OptionBoolean owner, QString &returnPath);

    // ---- joins (clsTable_joins.cpp) ------------------------------------------------

    /// Joins a table's FROM text into the query (see kestrel::query::appendJoin).
    static void AppendJoin(QString &joinFrom, const QString &table, QString &joinWhere, const QString &criterion,
                           const QString &kind, Kestrel_DatabaseType dbType);

    /// The parent chain from `start` up to `target` joined into the query.
    static void AddParentJoins(const clsTable &start, const clsTable &target, QString &joinFrom, QString &joinWhere,
                               const QString &prefix, bool forceOuter, Kestrel_DatabaseType dbType,
                               const QString &userSchema);
    /// The chain from `child` up to, not including, `upper` joined into the query.
    static void AddChildJoins(const clsTable &upper, const clsTable &child, QString &joinFrom, QString &joinWhere,
                              const QString &prefix, bool forceOuter, Kestrel_DatabaseType dbType,
                              const QString &userSchema);
    /// The table a reference leads to (or, in the container direction, comes
    /// from) joined into the query; returns the alias prefix of that table.
    static QString AddReferenceJoin(const clsDefReference &reference, QString &joinFrom, QString &joinWhere,
                                    const QString &prefix, bool forceOuter, bool containerDirection,
                                    Kestrel_DatabaseType dbType, const QString &userSchema);

    // ---- query fields (clsTable_fields.cpp, clsTable_refFields.cpp) ----------------

    /// A data path made a field of the query being composed.
    static kestrel::query::FieldResult BuildQueryField(const clsTable &table, const QString &path,
                                                       const kestrel::query::FieldRequest &request);
    /// The field of a step from the table through a reference: a sub-query
    /// or a join; the composer's code, description and count fields too.
    /// With `outputList` the field and "," are appended to it.
    static kestrel::query::FieldResult BuildReferenceQueryField(const clsTable &table,
                                                                const std::shared_ptr<clsDefReference> &reference,
                                                                const QString &path,
                                                                const kestrel::query::FieldRequest &request,
                                                                QString *outputList);
    /// The field of a step back from a referenced table to a container.
    static kestrel::query::FieldResult BuildContainerQueryField(const clsTable &table,
                                                                const std::shared_ptr<clsDefReference> &reference,
                                                                const QString &path,
                                                                const kestrel::query::FieldRequest &request);
    /// Replaces the item of a field list that names the reference's field;
    /// False when none does or there is no list.
    static bool ReplaceFieldListItem(const clsDefReference &reference, QStringList *fieldList, const QString &name,
                                     const QString &item);
    /// Every item of a list translated in place, from the last to the first.
    static void TranslateExpressionList(const clsTable &table, QString &joinFrom, QString &joinWhere,
                                        QStringList &list, bool criteria, bool joinChildTableSupport,
                                        bool disableNestedQuery, Kestrel_DatabaseType dbType,
                                        const QString &userSchema, Kestrel_QueryElements element,
                                        const com::Variant &originalCriteria, const QString &tablePrefix);

    // ---- composed queries (clsTable_compose.cpp, clsTable_fieldList.cpp) ------------

    /// The row limit of the DBMS, which the database's OnBuildSQLCommand
    /// handlers may still change.
    static void ComposeMaxRowsCriteria(const clsTable &table, int32_t maxRows, Kestrel_DatabaseType dbType,
                                       kestrel::query::RowLimit &limit, bool distinctForOneRow);
    static bool IsDistinctSelection(const QString &fieldList, QString &keyword);
    /// A SHAPE command in parentheses; any other text unchanged.
    static QString EncloseShapeCommand(const QString &text);
};
