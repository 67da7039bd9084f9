#pragma once

// One table of a database: its identity and names, its column declarations,
// the values it pads and fills text and numeric columns with, and the lookup
// of the names that queries and searches use.

#include "definitions/itfDefTable.h"
#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsDefColumn;
class clsDefColumns;
class clsDefIndexes;
class clsDefReference;
class clsDefReferences;
class clsDefRelations;
class clsDefTableIdentity;
class clsItemPresentation;
class clsTables;
class itfDefTable;
class itfSetData;
class TableEventsListener;
struct DataSourceQuery;

class clsTable final : public std::enable_shared_from_this<clsTable> {
public:
    ~clsTable();
    clsTable(const clsTable &) = delete;
    clsTable &operator=(const clsTable &) = delete;

    /// The physical table name.
    QString Name() const;
    void SetName(const QString &name);
    QString ObjectName() const;
    /// The object name, or object name ":" physical name when they differ.
    QString CompleteObjectName() const;
    /// The prefix and "TBL_<n>" when a prefix is given, the alias forced or the
    /// table is a cross-reference table; else the prefix and the physical name.
    QString AliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const;
    QString AliasName(const QString &prefix, bool forceAlias) const;
    int16_t ProgressiveID() const;
    /// "TBL_" and the progressive number.
    QString ProgressiveTableID() const;

    bool SystemTable() const;
    bool VirtualTable() const;
    bool CrossReferenceTable() const;

    /// The character text codes are padded with; empty when none. More than
    /// one character raises krxrInvalidArgument and keeps the old one.
    QString TextFillerChar() const;
    void SetTextFillerChar(const QString &filler);
    com::Variant InitialTextFieldsValue() const;
    /// Stores a copy; a missing, Null or Empty value stores Empty.
    void SetInitialTextFieldsValue(const com::Variant &value);
    com::Variant InitialNumericFieldsValue() const;
    void SetInitialNumericFieldsValue(const com::Variant &value);

    std::shared_ptr<clsDefColumns> Columns() const;

    /// The column a name stands for: a column of the table, or a data path
    /// qualified by the table's own name or alias; nothing otherwise.
    /// `returnPath` receives the path in front of the column.
    std::shared_ptr<clsDefColumn> ColFieldEx(const QString &name, QString &returnPath, bool originalName) const;
    std::shared_ptr<clsDefColumn> ColField(const QString &name, bool originalName) const;
    bool ColExistEx(const QString &item, std::shared_ptr<clsDefColumn> &column) const;
    bool ColExist(const QString &item) const;

    /// The SQL field text of a name of the table: a column's query text
    /// (dpntColumn), a custom column's expression (dpntRedefined), or the name
    /// as written (dpntUnknown). The join texts are left as they are: the
    /// names resolved here need no join.
    QString AdjustFieldForQueryEx1(const QString &dataPath, QString &joinFrom, QString &joinWhere,
                                   const QString &renameInQuery, const QString &tablePrefix,
                                   Kestrel_DatabaseType dbType, const QString &userSchema,
                                   Kestrel_DataPathNodeType &retObjectType,
                                   std::shared_ptr<clsDefColumn> &retObject,
                                   const com::Variant &originalSelCriteria, bool adjustForCompare) const;

    // ---- declaration, database and physical table -----------------------------
    // (clsTable_db.cpp, clsTable_structure.cpp)

    std::shared_ptr<clsDatabase> Database() const;
    std::shared_ptr<clsTables> Tables() const;
    QString Description() const;
    /// The schema declared for the table; empty when none.
    QString UserSchema() const;
    double Version() const;
    std::shared_ptr<clsDefReferences> References() const;
    std::shared_ptr<clsDefIndexes> Indexes() const;
    /// The key column, "OID".
    std::shared_ptr<clsDefColumn> OIDColumn() const;
    /// The key column's name, after the object name and "." when `complete`.
    QString OIDColumnName(bool complete = false) const;
    /// The physical column that holds a reference's OID.
    QString ReferenceOIDColumnName(const QString &referenceName) const;
    /// The object the table class named to receive its data events; null when none.
    std::shared_ptr<itfSetData> SetDataObject() const;
    /// A table built at run time (clsTables::CreateUserTable).
    bool UserTable() const;
    /// The name of the reference whose link column this is; empty when none.
    QString SearchRefNameFromOIDField(const QString &columnName) const;

    /// With an empty name: whether the table has a parent table; with a
    /// name: whether a table of that object name is among its ancestors.
    bool HaveParent(const QString &objectName = {}) const;
    /// With an empty name the parent table, else that ancestor; null when none.
    std::shared_ptr<clsTable> ParentTable(const QString &objectName = {}) const;
    int16_t GetParentTableCount() const;
    /// Tables of the database name this one as their parent.
    bool HaveChild() const;

    /// The physical table exists on the connection (a custom connection
    /// answers True).
    bool DB_Exist(clsConnection &connection) const;
    bool DB_ExistColumn(clsConnection &connection, const QString &columnName) const;
    /// The table's key in the registry of the connection (GetTableOID).
    com::Variant DB_OID(clsConnection &connection);
    /// The registry OID last written or read; Empty before.
    com::Variant RegistryOID() const;
    /// Deletes the table's registry rows and drops the physical table. A
    /// name reserved for system tables on another table raises
    /// krxrInvalidArgument.
    void DB_Delete(clsConnection &connection);
    /// Brings the physical table of the connection to the declaration:
    /// creates or alters it, its indexes, keys and relations, its
    /// cross-reference tables and its registry rows, and tells the table
    /// class (OnUpdatedTableStruct). Returns False when the table is named in
    /// the checked list already or nothing had to be done; the list (",",
    /// then each name and ",") is shared by nested checks. A failure is
    /// raised as krxrTableCreationFailed (a cancellation keeps its number).
    bool DB_CheckUpdateEx(clsConnection &p_objConn, bool p_blnSetDefaultData = true, bool p_blnCompleteCheck = false,
                          bool p_blnIgnoreStructValidation = false, bool p_blnExcludeIndexesValidation = false,
                          bool p_blnIncludeRelated = false, bool p_blnDeleteInvalidRecords = false,
                          bool p_blnIgnoreMultiUserLogged = false, QString *p_strCheckedTables = nullptr);
    /// DB_CheckUpdateEx with the structure validated.
    bool DB_CheckUpdate(clsConnection &p_objConn, bool p_blnSetDefaultData = true, bool p_blnCompleteCheck = false,
                        bool p_blnExcludeIndexesValidation = false, bool p_blnIncludeRelated = false,
                        bool p_blnDeleteInvalidRecords = false, bool p_blnIgnoreMultiUserLogged = false,
                        QString *p_strCheckedTables = nullptr);

    /// A data source over the table's rows on the connection, read at once
    /// with the selection and order given (plain columns of the table).
    std::shared_ptr<clsDataSource> GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                 const QString &where = {}, const QString &orderBy = {},
                                                 int32_t maxRows = 0, bool readOnly = false);
    /// A data source with the selected fields and clauses given.
    std::shared_ptr<clsDataSource> GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                 const DataSourceQuery &query);

    /// Writes the source of the C++ table class that declares this table
    /// (modGlobal::GenerateSchemaSource) to a file path or an open file
    /// number. The compatibility flag changes nothing. Returns Empty.
    com::Variant ObjectSerialize(const com::Variant &p_vntDestination, bool p_blnNetCompatibility = false) const;

    // ---- declarations: identity values, access levels, field groups, chain
    // lookups (clsTable_declare.cpp, clsTable_define.cpp)

    QString Namespace() const;
    /// The object name of the parent table; empty without parent.
    QString ParentObjectName() const;
    Kestrel_InheritanceTypes InheritanceType() const;
    void SetInheritanceType(Kestrel_InheritanceTypes type);
    /// The table's description as a child of its parent.
    QString InheritanceDescription() const;
    /// Rows of a temporary table are deleted with the rows they refer to.
    bool TemporaryData() const;
    bool MantainIndirectChangesNotification() const;
    /// The table's caption in a language: its presentation, else made from
    /// the object name ("vy_xr_" read as CrossRef, "vy_" as Sys).
    QString PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName = false) const;

    /// The levels a user needs to view, edit, add and delete rows.
    Kestrel_UserAccessLevel UALevelForView() const;
    void setUALevelForView(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForEdit() const;
    Kestrel_UserAccessLevel UALevelForAdd() const;
    Kestrel_UserAccessLevel UALevelForDelete() const;
    /// The current user's level: the database's; krulUserDefault outside a database.
    Kestrel_UserAccessLevel UALevel() const;
    bool CanUserView() const;
    bool CanUserEdit() const;
    bool CanUserAdd() const;
    bool CanUserDelete() const;

    /// The default levels given to the columns and references declared next
    /// without their own; -100 while unset.
    Kestrel_UserAccessLevel DefaultFieldsUALevelForEdit() const;
    void setDefaultFieldsUALevelForEdit(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel DefaultFieldsUALevelForView() const;
    void setDefaultFieldsUALevelForView(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel DefaultFieldsUALevelForAddDelete() const;
    void setDefaultFieldsUALevelForAddDelete(Kestrel_UserAccessLevel level);
    /// The field group at a 1-based position; empty when there is none.
    QString GroupNameByIndex(int index) const;
    int16_t GroupNamesCount() const;
    /// Applies the columns' custom definitions (from now on, with `applyAuto`)
    /// and adds the key indexes.
    void ApplyCompleteDefinitions(bool applyAuto);

    /// The table of the chain (this one, then its ancestors) whose columns
    /// hold the name, with the column; a dotted path is followed through the
    /// references. Nothing when none does.
    std::shared_ptr<clsTable> SearchColInTableChainEx(const QString &name, bool convertName,
                                                      std::shared_ptr<clsDefColumn> &column) const;
    std::shared_ptr<clsTable> SearchColInTableChain(const QString &name, bool convertName) const;
    /// The table of the chain whose references hold the name, with the reference.
    std::shared_ptr<clsTable> SearchRefInTableChainEx(const QString &name,
                                                      std::shared_ptr<clsDefReference> &reference) const;
    std::shared_ptr<clsTable> SearchRefInTableChain(const QString &name) const;
    /// The name of the chain's reference a query field stands for ("Cod_"
    /// or "N_" and the name, "vy_" and a name and more); empty when none.
    QString SearchRefNameFromQueryField(const QString &field) const;
    /// The reference a query field name reaches, the column's name in the
    /// referenced table and in the query; null when the name reaches none.
    std::shared_ptr<clsDefReference> SearchReferenceDefinition(const QString &fieldName, QString &columnName,
                                                               QString &queryName) const;

    /// "vyParent_" and the parent's object name (extending child) or physical
    /// name; with an ancestor's object name, the link of the table just below it.
    QString ParentReferenceName(const QString &objectName = {}) const;
    /// The column that holds the parent row's key; empty without parent.
    QString ParentOIDColumnName(const QString &objectName = {}, bool complete = false) const;
    /// The references "ContainerTable" and "ReferencedTable" of a cross-reference table.
    std::shared_ptr<clsDefReference> ContainerTableReference() const;
    std::shared_ptr<clsDefReference> ReferencedTableReference() const;
    /// The number of references of other tables that point to this one.
    int16_t ContainerCount() const;
    /// The schema ("." and the physical name) a statement names the table by:
    /// the given schema, else the table's own; the bare name when both are empty.
    QString GetSchemaQualifiedName(const QString &schema) const;
    std::shared_ptr<clsDefRelations> Relations() const;

    /// Listeners are held weakly.
    void addEventListener(const std::shared_ptr<TableEventsListener> &listener);

private:
    // What only the library may call is in clsTableInternal (clsTableInternal_p.h).
    friend class clsTableInternal;
    clsTable();

    class Impl;
    std::unique_ptr<Impl> d;
    // The database side, created on first use; held by a shared pointer so
    // that this class's other file needs no knowledge of it.
    struct DbSide;
    mutable std::shared_ptr<DbSide> m_db;
    DbSide &db() const;
    struct Declarations;
    mutable std::shared_ptr<Declarations> m_decl;
    Declarations &decl() const;
};

/// Receives a table's events; every member has an empty default.
class TableEventsListener {
public:
    virtual ~TableEventsListener();
    /// The table's data changed; no data source means another workstation.
    virtual void OnDataChanged(const std::shared_ptr<clsDataSource> &p_objDS);
};
