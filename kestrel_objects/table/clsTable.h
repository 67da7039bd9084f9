#pragma once

// One table of a database: its identity and names, its column declarations,
// the values it pads and fills text and numeric columns with, and the lookup
// of the names that queries and searches use.

#include "definitions/itfDefTable.h"
#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsDefColumn;
class clsDefColumns;
class clsDefIndex;
class clsDefIndexes;
class clsDefReference;
class clsDefReferences;
class clsDefRelations;
class clsDefTableIdentity;
class clsItemCount;
class clsItemPresentation;
class clsTables;
class itfDefTable;
class itfSetData;
class TableEventsListener;
struct DataSourceQuery;
class clsSearch;
class clsTable;

/// What one step of a data path reached: a column, a reference or a table;
/// all empty for a step that names nothing.
struct DataPathObject {
    std::shared_ptr<clsDefColumn> column;
    std::shared_ptr<clsDefReference> reference;
    std::shared_ptr<clsTable> table;
    bool isNothing() const { return !column && !reference && !table; }
};

class clsTable final : public std::enable_shared_from_this<clsTable> {
public:
    ~clsTable();
    clsTable(const clsTable &) = delete;
    clsTable &operator=(const clsTable &) = delete;

    /// The physical table name.
    QString Name() const;
    /// A child that extends its parent must keep the parent's physical name:
    /// another name is stored and then refused with the message error.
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

    // ---- declaration, database and physical table -----------------------------
    // (clsTable_db.cpp, clsTable_structure.cpp)

    std::shared_ptr<clsDatabase> Database() const;
    std::shared_ptr<clsTables> Tables() const;
    /// The description in the database's language (DescriptionByLanguage).
    QString Description() const;
    /// The description of the language's presentation, else the stored
    /// one; a table without any keeps the presentation name of the first
    /// language asked for.
    QString DescriptionByLanguage(Kestrel_LocaleLanguage language) const;
    /// The schema declared for the table; empty when none.
    QString UserSchema() const;
    void setUserSchema(const QString &schema);
    double Version() const;
    std::shared_ptr<clsDefReferences> References() const;
    std::shared_ptr<clsDefIndexes> Indexes() const;
    /// The key column, "OID".
    std::shared_ptr<clsDefColumn> OIDColumn() const;
    /// The key column's name, after the object name and "." when `complete`.
    QString OIDColumnName(bool complete = false) const;
    /// The column that holds the OID a reference of the chain points to
    /// (after the reference's table and "." when `complete`).
    QString ReferenceOIDColumnName(const QString &referenceName, bool complete = false) const;
    /// The object the table class named to receive its data events; null when none.
    std::shared_ptr<itfSetData> DataNotificationObject() const;
    void setDataNotificationObject(const std::shared_ptr<itfSetData> &object);
    /// The column that signs each row's version, "vy_Signature" (after the
    /// physical table name and "." when `complete`), and its definition.
    QString SignatureColumnName(bool complete = false) const;
    std::shared_ptr<clsDefColumn> SignatureColumn() const;
    std::shared_ptr<clsTable> ThisTable() { return shared_from_this(); }
    /// A table built at run time (clsTables::CreateUserTable).
    bool UserTable() const;

    /// With an empty name: whether the table declares a parent table
    /// (ParentObjectName is not empty); with a name: whether an ancestor has
    /// exactly that object name or forced alias ("TBL_" and its number).
    bool HaveParent(const QString &objectName = {}) const;
    /// The direct parent table whatever the name (ParentObject finds an
    /// ancestor by name); null without parent.
    std::shared_ptr<clsTable> ParentTable(const QString &objectName = {}) const;
    int16_t GetParentTableCount() const;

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

    // ---- data sources (clsTable_dataSources.cpp) --------------------------------

    /// A new data source over the table's rows on the connection, with its
    /// options and selection; its rows are read when it is opened. Without
    /// a field list a GROUP BY selects its own fields, and then the system
    /// columns are left out unless `p_blnExcludeAllSysFields` says False.
    /// The data may be cached unless the table is a system table or
    /// `p_UseCache` is other than vybTrue. The selection is announced to the
    /// table class and the data source's listeners unless disabled.
    std::shared_ptr<clsDataSource>
    GetDataSource(const std::shared_ptr<clsConnection> &p_objConn, Kestrel_QueryOptions p_CompleteInfo = oqoComplete,
                  bool p_blnShapeHierarchy = false, const QString &p_strSQLWhere = {},
                  const QString &p_strSQLOrderBy = {}, const QString &p_strSQLGroupBy = {}, int32_t p_intMaxRows = 0,
                  const QString &p_strSelFields = {}, Kestrel_OptionBoolean p_UseCache = vybDefault,
                  Kestrel_OptionBoolean p_blnExcludeAllSysFields = vybDefault, const QString &p_strShapeTableList = {},
                  bool p_blnExcludeMultipleReferenceCountFields = true,
                  bool p_blnIncludeCurrencyConversionFields = false, const QString &p_strSQLHaving = {},
                  const QString &p_strIncludeContainerTableFields = {}, bool p_blnReadOnly = false,
                  bool p_blnJoinChildTableSupport = false, bool p_blnDisableOnSelectEvent = false);
    /// A data source of the table's own columns (oqoSimple) with the
    /// selection and order given, its rows read at once. The selection has
    /// no default: with the connection alone a caller gets the closed data
    /// source with complete information above.
    std::shared_ptr<clsDataSource> GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                 const QString &where, const QString &orderBy = {},
                                                 int32_t maxRows = 0, bool readOnly = false);
    /// The same with the selected fields and clauses given.
    std::shared_ptr<clsDataSource> GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                 const DataSourceQuery &query);
    /// A new search of the table's rows: for a query, or for a filter of rows
    /// read (`forADOLocal`), on the fields of the data source given too.
    std::shared_ptr<clsSearch> NewSearch(bool p_blnForADOLocal = false,
                                         const std::shared_ptr<clsDataSource> &p_objUseDataSourceFields = nullptr);
    /// A new search whose texts are written for the DBMS given.
    std::shared_ptr<clsSearch> NewSearchEx(Kestrel_DatabaseType p_DBType);

    /// Writes the source of the C++ table class that declares this table
    /// (modGlobal::GenerateSchemaSource) to a file path or an open file
    /// number. The compatibility flag changes nothing. Returns Empty.
    com::Variant ObjectSerialize(const com::Variant &p_vntDestination, bool p_blnNetCompatibility = false) const;

    // ---- declarations: identity values, access levels, field groups, chain
    // lookups (clsTable_declare.cpp, clsTable_define.cpp)

    QString Namespace() const;
    /// The object name of the parent table; empty without parent.
    QString ParentObjectName() const;
    /// Names the parent of a table built at run time (clsTables::CreateUserTable).
    void SetParentObjectName(const QString &objectName);
    Kestrel_InheritanceTypes InheritanceType() const;
    /// Stores the type, then validates the inheritance: an extending child
    /// takes its parent's physical name and key (ValidateInheritanceDefinition).
    void SetInheritanceType(Kestrel_InheritanceTypes type);
    /// The table's description as a child of its parent.
    QString InheritanceDescription() const;
    /// Rows of a temporary table are deleted with the rows they refer to.
    bool TemporaryData() const;
    bool MantainIndirectChangesNotification() const;
    /// The table's caption in a language: its presentation, else made from
    /// the object name ("vy_xr_" read as CrossRef, "vy_" as Sys).
    QString PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName = false) const;
    /// The same in the database's language.
    QString PresentationName(bool shortName = false) const;

    /// The levels a user needs to view, edit, add and delete rows.
    Kestrel_UserAccessLevel UALevelForView() const;
    void setUALevelForView(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForEdit() const;
    void setUALevelForEdit(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForAdd() const;
    void setUALevelForAdd(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForDelete() const;
    void setUALevelForDelete(Kestrel_UserAccessLevel level);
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

    /// "vyParent_" and the parent's object name (extending child) or physical
    /// name; with an ancestor's object name, the link of the table just below it.
    QString ParentReferenceName(const QString &objectName = {}) const;
    /// The column that holds the parent row's key; empty without parent.
    QString ParentOIDColumnName(const QString &objectName = {}, bool complete = false) const;
    /// The references "ContainerTable" and "ReferencedTable" of a cross-reference table.
    std::shared_ptr<clsDefReference> ContainerTableReference() const;
    std::shared_ptr<clsDefReference> ReferencedTableReference() const;
    /// The schema ("." and the physical name) a statement names the table by:
    /// the given schema, else the table's own; the bare name when both are empty.
    QString GetSchemaQualifiedName(const QString &schema) const;
    std::shared_ptr<clsDefRelations> Relations() const;

    /// Listeners are held weakly.
    void addEventListener(const std::shared_ptr<TableEventsListener> &listener);
    /// How many listeners the table keeps: those gone count until the next
    /// one added drops them.
    std::size_t EventListenerCount() const;
    /// Asks the data sources of the table which of them edits the row; True
    /// with that data source in `returnDS`.
    bool QueryEditingDataSource(const std::shared_ptr<clsDataSource> &ds, const com::Variant &oid,
                                std::shared_ptr<clsDataSource> &returnDS,
                                const std::shared_ptr<clsDataSource> &exclude = nullptr,
                                bool ignoreParentTransitionState = false);

    // ---- parent chain, children and containers (clsTable_chain.cpp) -----------

    /// With an empty name: the table has children; else a direct child has
    /// that object name (with `findAllLevels` also a child's child).
    bool HaveChild(const QString &p_strObjectName = {}, bool p_blnFindAllLevels = false) const;
    /// The child of that object name, depth first in child order; null when none.
    std::shared_ptr<clsTable> SearchChild(const QString &p_strObjectName, bool p_blnFindAllLevels = false) const;
    int16_t ChildCount() const;
    /// The child at a position from 1 or of an object name; a missing item
    /// raises the collection's error.
    std::shared_ptr<clsTable> Child(const com::Variant &p_vntItem) const;
    /// The physical, respectively object, names of the direct children, joined by ",".
    QString GetChildTableNames() const;
    QString GetChildObjectNames() const;
    /// 0 the table itself, n the n-th ancestor; past the chain the topmost one.
    std::shared_ptr<clsTable> GetParentTable(int16_t p_nParentIndex) const;
    /// The physical, respectively object, names of the ancestors, nearest first, joined by ",".
    QString GetParentTableNames() const;
    QString GetParentObjectNames() const;
    /// The parent's physical name; empty without parent.
    QString ParentTableName() const;
    /// The parent (empty name) or the ancestor that HaveParent names; null otherwise.
    std::shared_ptr<clsTable> ParentObject(const QString &p_strObjectName = {}) const;
    /// The reference that links the table to its parent; raises when there is none.
    std::shared_ptr<clsDefReference> ParentReference() const;
    /// The column that holds the parent row's key; null without parent.
    std::shared_ptr<clsDefColumn> ParentOIDColumn(const QString &p_strObjectName = {}) const;
    /// A container reference matches the text exactly: the container's
    /// physical name, its object name "." the reference's, its forced alias
    /// ".[" the reference's name "]", or the chain table holding it "." the name.
    bool HaveContainer(const QString &p_strItemName) const;
    /// A reference of another table that points to this one, by position or
    /// by name (also "C" and its number before a table alias); up the parent
    /// chain unless `p_blnIgnoreParent`. Null when none; never raises.
    std::shared_ptr<clsDefReference> ContainerReferenced(const com::Variant &p_vntItem,
                                                         bool p_blnIgnoreParent = false) const;
    std::shared_ptr<clsDefReference> ContainerReferencedEx(const com::Variant &p_vntItem, bool p_blnIgnoreParent,
                                                           QString &p_strRetNextPath) const;
    int16_t ContainerCount() const;

    // ---- the definition over the chain (clsTable_members.cpp) -------------------

    /// Columns, respectively references, of the table and all its ancestors.
    int16_t ColCount() const;
    int16_t RefCount() const;
    /// By position counted through the chain (this table's first, then its
    /// parent's...), or by name; a position past the chain or a name no
    /// table of it holds raises the collection's error.
    std::shared_ptr<clsDefColumn> col(const com::Variant &p_vntItem) const;
    std::shared_ptr<clsDefReference> ref(const com::Variant &p_vntItem) const;
    /// The table referenced by the table's own reference at a position or of a name.
    std::shared_ptr<clsTable> RefTable(const com::Variant &p_vntItem) const;
    /// This table's index at a position, or the index of that name in the chain.
    std::shared_ptr<clsDefIndex> inx(const com::Variant &p_vntItem) const;
    bool RefExist(const QString &p_strReferenceName, std::shared_ptr<clsDefReference> &p_objRef) const;
    bool IsReferenceName(const QString &p_strName) const;
    bool IsReferenceNameEx(const QString &p_strName, std::shared_ptr<clsDefReference> &p_objRef) const;
    bool IsColumnName(const QString &p_strName) const;
    bool IsColumnNameEx(const QString &p_strName, std::shared_ptr<clsDefColumn> &p_objCol) const;
    bool HaveEmbeddedFileInTableChain() const;
    /// The column order for presentation.
    QString ColPresentationSequence() const;
    /// The 1-based position of a group name (exact); 0 when absent.
    int16_t GroupIndexByName(const QString &p_strName) const;
    /// The group names joined by ","; with the flag the ancestors' too, each once.
    QString GetGroupNames(bool p_blnIncludeParent = false) const;
    bool GroupExist(const com::Variant &p_vntItem, bool p_blnIncludeParent = false) const;
    /// The columns, then the references, of a group, joined by ",".
    QString GetGroupFieldNames(const com::Variant &p_vntItem, bool p_blnIncludeParent = false) const;
    /// "NOT name IS NULL" for each required column and each required single
    /// reference the database enforces, joined by " AND ".
    QString GetValidElementsSearchCriteria(bool p_blnOnlyReference = false, bool p_blnCompleteName = false) const;
    QString GetValidElementsSerachCriteria(bool p_blnOnlyReference = false, bool p_blnCompleteName = false) const;
    /// The current user may view, edit, add, delete rows; otherwise the
    /// message "Operazione non permessa" (in capitals for view and edit)
    /// goes to `p_strRetMessage` and, when asked, to the program.
    bool ValidateUALevelForView(bool p_blnRaiseMessage = true, QString *p_strRetMessage = nullptr) const;
    bool ValidateUALevelForEdit(bool p_blnRaiseMessage = true, QString *p_strRetMessage = nullptr) const;
    bool ValidateUALevelForAdd(bool p_blnRaiseMessage = true, QString *p_strRetMessage = nullptr) const;
    bool ValidateUALevelForDelete(bool p_blnRaiseMessage = true, QString *p_strRetMessage = nullptr) const;

    // ---- data paths (clsTable_paths.cpp) ----------------------------------------

    /// Resolves the first step of a dotted data path on this table: a column
    /// (dpntColumn, dpntRedefined for a custom one), a reference, a container
    /// reference, a child table, another table of the database, or nothing
    /// (dpntUnknown). `p_strRetNextPath` receives the rest to walk on the
    /// table the step reached. A column followed by more steps raises
    /// krxrInvalidArgument with the path in the detail.
    Kestrel_DataPathNodeType GetNextDataPathItem(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                 QString &p_strRetNextPath, bool &p_blnStartNode,
                                                 const QString &p_strRenameInQuery,
                                                 QString &p_strRetRealColumnDefinition,
                                                 QString &p_strRetBaseObjectName, QString &p_strRetColumnInQuery,
                                                 QString &p_strRetAsRename, QString &p_strRetFieldExt,
                                                 QString &p_strRetNodeSearchCryteria, Kestrel_DatabaseType p_DBType,
                                                 bool p_blnCompleteNextPathIfNeeded) const;
    Kestrel_DataPathNodeType GetNextDataPathNode(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                 QString &p_strRetNextPath) const;
    Kestrel_DataPathNodeType GetNextDataPathNodeEx(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                   QString &p_strRetNextPath, bool &p_blnStartNode,
                                                   const QString &p_strRenameInQuery,
                                                   QString &p_strRetRealColumnDefinition,
                                                   QString &p_strRetBaseObjectName, QString &p_strRetColumnInQuery,
                                                   QString &p_strRetAsRename, QString &p_strRetFieldExt,
                                                   QString &p_strRetNodeSearchCryteria) const;
    /// Splits "table.field.rest AS alias": the field, with the table, the
    /// alias (left alone when none) and the rest in the outputs.
    QString SplitFieldNameEx(const QString &p_strFieldName, QString &p_strTableName, QString &p_strAsNameForQuery,
                             QString &p_strNextPath) const;
    /// The same, the rest kept after the field.
    QString SplitFieldName(const QString &p_strFieldName, QString &p_strTableName, QString &p_strAsNameForQuery) const;
    /// The query alias of a path: table, reference and column pieces
    /// (R12R7Nazione for Cliente.Città.Nazione).
    QString ConvertDataPathToAlias(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                   Kestrel_DataPathNodeType &p_RetObjectType, QString &p_strRetObjectPath) const;
    /// The dotted path an alias-qualified name stands for.
    QString ConvertDataAliasToPath(const QString &p_strDataAlias, DataPathObject &p_objRetObject,
                                   Kestrel_DataPathNodeType &p_RetObjectType, QString &p_strRetObjectPath) const;

    // ---- lookups through the chain (clsTable_lookups.cpp) ------------------------

    /// The table of the chain (this one, then its ancestors) whose columns
    /// hold the name, with the column; a data path is walked to its column.
    /// Null when none does.
    std::shared_ptr<clsTable> SearchColInTableChainEx(const QString &p_strColumnName, bool p_blnConvertName,
                                                      std::shared_ptr<clsDefColumn> &p_objCol) const;
    std::shared_ptr<clsTable> SearchColInTableChain(const QString &p_strColumnName, bool p_blnConvertName) const;
    /// The table of the chain that holds the index; null when none.
    std::shared_ptr<clsTable> SearchInxInTableChain(const QString &p_strIndexName) const;
    /// The reference a name (a query field name, or a data path ending on a
    /// reference) stands for; `p_strReturnPath` receives the path before it.
    std::shared_ptr<clsDefReference> ColReferenceEx(const QString &p_strReferenceName, QString &p_strReturnPath) const;
    std::shared_ptr<clsDefReference> ColReference(const QString &p_strReferenceName) const;
    /// The table of the chain whose references hold the name (for a data
    /// path: the table that declares the reference), with the reference.
    std::shared_ptr<clsTable> SearchRefInTableChainEx1(const QString &p_strReferenceName,
                                                       std::shared_ptr<clsDefReference> &p_objRef,
                                                       QString &p_strReturnPath) const;
    std::shared_ptr<clsTable> SearchRefInTableChainEx(const QString &p_strReferenceName,
                                                      std::shared_ptr<clsDefReference> &p_objRef) const;
    std::shared_ptr<clsTable> SearchRefInTableChain(const QString &p_strReferenceName) const;
    /// The name of the chain's reference a query field stands for
    /// ("Cod_", "N_" or "vy_" and the name, or the name); empty when none.
    QString SearchRefNameFromQueryField(const QString &p_strFieldName) const;
    /// The single reference of the table whose link column has the name; empty when none.
    QString SearchRefNameFromOIDField(const QString &p_strFieldName) const;
    /// The reference behind a query field name, the column it shows and its
    /// text in a query (Jet dialect); null when the name leads to none.
    std::shared_ptr<clsDefReference> SearchReferenceDefinition(const QString &p_strFieldName,
                                                               QString &p_strReturnColumnName,
                                                               QString &p_sRefColumnInQuery,
                                                               bool p_blnDisableAsRenameForQuery = false) const;
    std::shared_ptr<clsDefReference> SearchReferenceDefinitionEx(const QString &p_strFieldName,
                                                                 QString &p_strReturnColumnName,
                                                                 QString &p_sRefColumnInQuery,
                                                                 bool p_blnDisableAsRenameForQuery,
                                                                 Kestrel_DatabaseType p_DBType) const;
    std::shared_ptr<clsDefReference> SearchReferenceDefinitionEx1(const QString &p_strFieldName,
                                                                  QString &p_strReturnColumnName,
                                                                  QString &p_sRefColumnInQuery,
                                                                  bool p_blnDisableAsRenameForQuery,
                                                                  Kestrel_DatabaseType p_DBType,
                                                                  QString &p_strReturnPath,
                                                                  bool p_blnOriginalName = false) const;
    std::shared_ptr<clsDefReference> SearchReferenceDefinitionEx2(const QString &p_strFieldName,
                                                                  QString &p_strReturnColumnName,
                                                                  QString &p_sRefColumnInQuery,
                                                                  bool p_blnDisableAsRenameForQuery,
                                                                  Kestrel_DatabaseType p_DBType,
                                                                  QString &p_strReturnPath, bool p_blnOriginalName,
                                                                  bool p_blnRootReference) const;

    // ---- query fields and composed queries (clsTable_fields.cpp, clsTable_compose.cpp) --

    /// The FROM text of the table: schema-qualified name, alias keyword and
    /// alias (bracketed where names are delimited), and the DBMS's hint.
    QString NameForQuery(const QString &p_strTablePrefix, Kestrel_DatabaseType p_DBType,
                         const QString &p_strUserSchema) const;
    /// A data path made a field of a query: the field text, with the joins
    /// its path needs added to the join texts; the kind and the object the
    /// path ends on in the outputs. A path that names nothing comes back as
    /// written; a wrong path raises with "[path] in [table], " in the error trail.
    QString AdjustFieldForQueryEx1(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                   const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                   bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                   const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                   Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                   Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject,
                                   const com::Variant &p_arrOriginalSelCriteriaForFunctions,
                                   bool p_blnAdjustForCompare) const;
    QString AdjustFieldForQueryEx(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                  const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                  bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                  const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                  Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                  Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject,
                                  const com::Variant &p_arrOriginalSelCriteriaForFunctions) const;
    QString AdjustFieldForQuery(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject) const;
    /// Gives every data path of a comma list its query alias (" AS " and
    /// the alias), or with `p_blnEscludeDataPath` leaves the paths out.
    QString AdjustFieldsAliasForSelection(const QString &p_strFields, bool p_blnEscludeDataPath) const;
    /// The SELECT of the table in the Jet dialect, whatever the table's DBMS.
    QString ComposeQueryString(const QString &p_strSelFields = {}, int32_t p_lngIncludeParents = 0,
                               Kestrel_QueryOptions p_CompleteInfo = oqoComplete,
                               Kestrel_OptionBoolean p_blnExcludeAllSysFields = vybDefault,
                               Kestrel_OptionBoolean p_blnExcludeMultipleReferenceCountFields = vybDefault,
                               bool p_blnIncludeCurrencyConversionFields = false, bool p_blnShapeHierarchy = false,
                               const QString &p_strShapeTableList = {}, const QString &p_strSQLWhere = {},
                               const QString &p_strSQLOrderBy = {}, const QString &p_strSQLGroupBy = {},
                               int32_t p_intMaxRows = 0, const QString &p_strSQLHaving = {},
                               const com::Variant &p_strIncludeContainerTableFields = com::Variant::missing(),
                               bool p_blnJoinChildTableSupport = false, bool p_blnIgnoreWhereAnalysis = false,
                               bool p_blnDisableDefaultOrderBy = false,
                               bool p_blnIncludeFirstUniqueIndexRelateFields = false) const;
    /// The SELECT (or SHAPE command) of the table in a DBMS's dialect: its
    /// columns and its parents', the code, description and count fields of
    /// its references, the system columns, the joins they need, and the
    /// caller's clauses translated. Errors of the translation (a data path
    /// that names nothing of a table it passes) reach the caller.
    QString ComposeQueryStringEx(const QString &p_strSelFields, int32_t p_lngIncludeParents,
                                 Kestrel_QueryOptions p_CompleteInfo, Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                                 Kestrel_OptionBoolean p_blnExcludeMultipleReferenceCountFields,
                                 bool p_blnIncludeCurrencyConversionFields, bool p_blnShapeHierarchy,
                                 const QString &p_strShapeTableList, const QString &p_strSQLWhere,
                                 const QString &p_strSQLOrderBy, const QString &p_strSQLGroupBy, int32_t p_intMaxRows,
                                 const QString &p_strSQLHaving, const com::Variant &p_strIncludeContainerTableFields,
                                 bool p_blnJoinChildTableSupport, bool p_blnIgnoreWhereAnalysis,
                                 bool p_blnDisableDefaultOrderBy, bool p_blnIncludeFirstUniqueIndexRelateFields,
                                 Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                 bool p_blnExcludeExternalPathFields) const;

    // ---- column lookup and virtual query fields (clsTable_columns.cpp) -----------

    /// The column a query field name stands for: a column of the chain, a
    /// converted currency column, a reference's code, count, extended or
    /// default field (made once as a virtual query column), or the column a
    /// data path ends on; null when none. `p_strReturnPath` receives the path
    /// in front of the column.
    std::shared_ptr<clsDefColumn> ColFieldEx(const QString &p_strName, QString &p_strReturnPath,
                                             bool p_blnOriginalName = false) const;
    std::shared_ptr<clsDefColumn> ColField(const QString &p_strName, bool p_blnOriginalName = false) const;
    /// The name stands for a column (a reference's field name stands for its default column).
    bool ColExistEx(const QString &p_strItem, std::shared_ptr<clsDefColumn> &p_objCol) const;
    bool ColExist(const QString &p_strItem) const;
    /// The field names of the table for queries, joined by ",".
    QString GetAllFieldNamesForQuery(bool p_blnRealNames = false, bool p_blnExcludeReferences = false,
                                     bool p_blnExcludeAutoincrement = false, bool p_blnExcludeSystem = false) const;

    // ---- criteria (clsTable_criteria.cpp, clsTable_indexCriteria.cpp) --------------

    /// The conjunction of the criteria of a comma list of fields (every field
    /// for queries when empty), their values from the name/value pairs or the
    /// data source's current row; a reference given by name is searched on
    /// its code or description. Empty when nothing selects. A field that
    /// names no column raises krxrInvalidArgument.
    QString GetFieldsQueryCriteria(const QString &p_strFieldsNames, bool p_bUseCompleteName,
                                   const std::shared_ptr<clsDataSource> &p_objDataSource,
                                   bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                   Kestrel_MatchCriteria p_MatchCriteria, bool p_blnUseExtendedRelateIfPresent,
                                   bool p_blnForADOLocal, Kestrel_DatabaseType p_DBType,
                                   const com::Variant &p_vntFields) const;
    /// The criterion of one field for a value (a data path in front of the column kept).
    QString GetFieldQueryCriteriaEx(const QString &p_strFieldName, const com::Variant &p_vntValue,
                                    bool p_bUseCompleteName, Kestrel_MatchCriteria p_Criteria,
                                    const com::Variant &p_vntValueTo, const QString &p_strWillCard,
                                    bool p_blnForADOLocal, Kestrel_DatabaseType p_DBType) const;
    QString GetFieldQueryCriteria(const QString &p_strFieldName, const com::Variant &p_vntValue,
                                  bool p_bUseCompleteName, Kestrel_MatchCriteria p_Criteria,
                                  const com::Variant &p_vntValueTo = com::Variant::missing(),
                                  const QString &p_strWillCard = QStringLiteral("%"),
                                  bool p_blnForADOLocal = false) const;
    /// The criterion on the row's key.
    QString GetOIDQueryCriteriaEx(const com::Variant &p_vntRowOID, bool p_bUseCompleteName,
                                  Kestrel_MatchCriteria p_Criteria, bool p_blnForADOLocal,
                                  Kestrel_DatabaseType p_DBType) const;
    QString GetOIDQueryCriteria(const com::Variant &p_vntRowOID, bool p_bUseCompleteName = false,
                                Kestrel_MatchCriteria p_Criteria = omcMatchEqual, bool p_blnForADOLocal = false) const;
    /// The criterion of a column for a value, the path in front of it as the
    /// column's prefix; the joins a custom column needs in the join texts.
    QString ColQueryString(const QString &p_strName, const com::Variant &p_vntValue, Kestrel_MatchCriteria p_Criteria,
                           const com::Variant &p_vntValueDBTo, Kestrel_DatabaseType p_DBType, bool p_blnCompleteName,
                           const QString &p_strUserSchema, QString &p_strJoinFrom, QString &p_strJoinWhere,
                           bool p_blnForADOLocal, const QString &p_strWillCard) const;
    /// The row identified by every unique index of the table, joined by OR.
    QString GetUniqueIndexesQueryCriteria(bool p_bUseCompleteName,
                                          const std::shared_ptr<clsDataSource> &p_objDataSource,
                                          bool p_bExcludeEmptyFieldValues, Kestrel_MatchCriteria p_MatchCriteria,
                                          bool p_blnUseExtendedRelateIfPresent, const com::Variant &p_vntFields) const;
    QString GetUniqueIndexesQueryCriteriaEx(bool p_bUseCompleteName,
                                            const std::shared_ptr<clsDataSource> &p_objDataSource,
                                            bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                            Kestrel_MatchCriteria p_MatchCriteria,
                                            bool p_blnUseExtendedRelateIfPresent, bool p_blnForADOLocal,
                                            const com::Variant &p_vntFields) const;
    QString GetUniqueIndexesQueryCriteriaEx1(bool p_bUseCompleteName,
                                             const std::shared_ptr<clsDataSource> &p_objDataSource,
                                             bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                             Kestrel_MatchCriteria p_MatchCriteria,
                                             bool p_blnUseExtendedRelateIfPresent, bool p_blnForADOLocal,
                                             Kestrel_DatabaseType p_DBType, const com::Variant &p_vntFields) const;
    /// The row identified by one index of the table or its parents; an
    /// index none of them holds raises krxrInvalidArgument.
    QString GetIndexQueryCriteria(const QString &p_strIndexName, bool p_bUseCompleteName,
                                  const std::shared_ptr<clsDataSource> &p_objDataSource,
                                  bool p_bExcludeEmptyFieldValues, Kestrel_MatchCriteria p_MatchCriteria,
                                  bool p_blnUseExtendedRelateIfPresent, const com::Variant &p_vntFields) const;
    QString GetIndexQueryCriteriaEx(const QString &p_strIndexName, bool p_bUseCompleteName,
                                    const std::shared_ptr<clsDataSource> &p_objDataSource,
                                    bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                    Kestrel_MatchCriteria p_MatchCriteria, bool p_blnUseExtendedRelateIfPresent,
                                    bool p_blnForADOLocal, const com::Variant &p_vntFields) const;
    QString GetIndexQueryCriteriaEx1(const QString &p_strIndexName, bool p_bUseCompleteName,
                                     const std::shared_ptr<clsDataSource> &p_objDataSource,
                                     bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                     Kestrel_MatchCriteria p_MatchCriteria, bool p_blnUseExtendedRelateIfPresent,
                                     bool p_blnForADOLocal, Kestrel_DatabaseType p_DBType,
                                     const com::Variant &p_vntFields) const;
    /// The row a reference points to, by the first unique index of the
    /// referenced table, the values from pairs named "vy_", the prefix and
    /// the column. Empty when a required value is missing.
    QString GetIndexRefQueryCriteria(const com::Variant &p_vntItem, const QString &p_strFilterNamePrefix,
                                     bool p_bUseCompleteName, const std::shared_ptr<clsDataSource> &p_objDataSource,
                                     bool p_bExcludeEmptyFieldValues, const com::Variant &p_vntFields) const;
    QString GetIndexRefQueryCriteriaEx(const com::Variant &p_vntItem, const QString &p_strFilterNamePrefix,
                                       bool p_bUseCompleteName, const std::shared_ptr<clsDataSource> &p_objDataSource,
                                       bool p_bExcludeEmptyFieldValues, Kestrel_DatabaseType p_DBType,
                                       const com::Variant &p_vntFields) const;
    /// The rows whose reference points to the OID (a multiple reference
    /// through its cross-reference table); a reference the table and its
    /// parents lack raises krxrInvalidArgument.
    QString GetReferenceQueryCriteria(const QString &p_strRefName, bool p_blnCompleteName,
                                      const com::Variant &p_vntReferenceOID,
                                      Kestrel_MatchCriteria p_Criteria = omcMatchEqual) const;
    QString GetReferenceQueryCriteriaEx(const QString &p_strRefName, bool p_blnCompleteName,
                                        const com::Variant &p_vntReferenceOID, Kestrel_MatchCriteria p_Criteria,
                                        Kestrel_DatabaseType p_DBType) const;

private:
    // What the library's other folders may call is in clsTableLibrary (table_p.h),
    // what only this folder's files call in clsTableInternal (clsTableInternal_p.h).
    friend class clsTableInternal;
    friend class clsTableLibrary;
    clsTable();
    // Children, container references and virtual query columns (tableQuerySide_p.h).
    struct QuerySide;
    mutable std::shared_ptr<QuerySide> m_query;
    QuerySide &query() const;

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

/// What a value passed between the data sources of one row is.
enum Kestrel_ChangeEventType : int32_t {
    cetMemoVar = 0,
    cetLockFunction = 1,
};

/// Receives a table's events; every member has an empty default. The data
/// sources of a table hear each other through them. Arguments taken by
/// reference may be changed by a listener, and the listeners after it see
/// the change (the first data source that answers a question wins).
class TableEventsListener {
public:
    virtual ~TableEventsListener();
    /// A data source about to read rows asks for one that can lend its own.
    virtual void OnQueryShareDataSource(const std::shared_ptr<clsDataSource> &p_objNewDS,
                                        std::shared_ptr<clsDataSource> &p_objReturnDS, bool &p_blnCachedOnly,
                                        bool &p_blnIncludeChangingData);
    /// Which data source edits the row of that OID.
    virtual void OnQueryEditingDataSource(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                                          std::shared_ptr<clsDataSource> &p_objReturnDS,
                                          const std::shared_ptr<clsDataSource> &p_objExclude,
                                          bool &p_blnIgnoreParentTransitionState);
    /// Part of the interface for programs that listen to every event of a
    /// table; the table itself never raises these two.
    virtual void OnChangeCloneCounter(std::shared_ptr<clsItemCount> &p_objCounter);
    virtual void OnChangeShareCounter(std::shared_ptr<clsItemCount> &p_objCounter);
    virtual void OnRowAdded(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID);
    virtual void OnRowUpdated(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID);
    virtual void OnRowDeleted(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID);
    /// The table's data changed; no data source means another workstation.
    virtual void OnDataChanged(const std::shared_ptr<clsDataSource> &p_objDS);
    /// A data source starts (end False) or ends changing a row.
    virtual void OnRowChangeNotify(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                                   bool &p_blnEnd);
    /// A row is being deleted (False) or was deleted (True).
    virtual void OnDeleteRowIgnoreContainer(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                                            bool &p_blnDisable);
    /// A value was kept on a row under a key.
    virtual void OnNotifyEventChangeValue(const std::shared_ptr<clsDataSource> &p_objDS, Kestrel_ChangeEventType p_Type,
                                          com::Variant &p_vntOID, QString &p_strKey, com::Variant &p_vntValue);
};
