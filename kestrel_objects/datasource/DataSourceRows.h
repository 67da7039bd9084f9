#pragma once

// The fourth layer of the data source's public interface: the row editor
// (new rows, writing, cancelling, row state and validation) and the
// hierarchy around the row (parents, children, hierarchy integrity, data
// sources on other tables). Include clsDataSource.h.

#include "datasource/DataSourceValues.h"

class clsConnection;
class clsItemCount;
class clsTable;
struct DataSourceQuery;
class itfProgress;

namespace datasource {

class DataSourceRows : public DataSourceValues {
public:
    // ======== row editor: new rows, writing, cancelling, row state and validation ===============

    // ---- new rows ------------------------------------------------------------
    // A new row stays pending until UpdateRow writes it or a cancel drops it
    // and returns to the row current before. Values given with it win over
    // the defaults its OnNewRow handlers write; an Empty value leaves the
    // column alone; the declared initial values fill what stays empty.
    /// Starts a new row: the listeners and the table class fill it (OnNewRow), then the values.
    std::shared_ptr<clsDataSource> NewRow(const FieldValues &values = {});
    /// NewRow after asking the bound data sources to unbind (UnbindAll).
    std::shared_ptr<clsDataSource> NewRowEx(bool unbindAll, const FieldValues &values = {});
    /// A new row in the data source of the reference; returns that data source.
    std::shared_ptr<clsDataSource> NewReferenceRow(const QString &referenceName, const FieldValues &values = {});
    /// A new row with the values of the current row (of `customSource` when
    /// given) and of its parent rows, but for autoincrement and system
    /// columns and the names excluded (comma-separated, compared whole).
    std::shared_ptr<clsDataSource> CopyNewRow(const QString &excludeFieldNames = {},
                                              const QString &disableParentIdentify = {},
                                              const std::shared_ptr<clsDataSource> &customSource = nullptr);
    std::shared_ptr<clsDataSource> CopyNewRowEx(bool unbindAll, const QString &excludeFieldNames = {},
                                                const QString &disableParentIdentify = {},
                                                const std::shared_ptr<clsDataSource> &customSource = nullptr);
    /// Asks the data sources bound to this one to keep their rows as a plain
    /// selection and let go (OnUnbindRequest).
    void UnbindAll();

    // ---- writing ---------------------------------------------------------------
    /// Puts the current row into edit mode: EditRowEx(false).
    void EditRow();
    /// Writes the pending row, stamped with the connection's signature, and
    /// reports the change of an application table; returns its OID.
    com::Variant UpdateRow(bool ignoreClassUpdateNotify = false);
    /// NewRow and UpdateRow; on a failed write the row stays pending.
    com::Variant AddRow(const FieldValues &values);
    com::Variant AddRowEx(bool unbindAll, const FieldValues &values);
    /// AddRow in the data source of the reference, which is returned on the row written.
    std::shared_ptr<clsDataSource> AddReferenceRow(const QString &referenceName, const FieldValues &values);
    /// The list an array of Variants holds: names at even positions, each
    /// followed by its value; an unpaired last element, an array of another
    /// element type or a value that is no array give no pair.
    static FieldValues FieldValuesFromArray(const com::Variant &array);
    /// SetValues with the list the array holds (FieldValuesFromArray).
    void SetValueArray(const com::Variant &arrFlds);
    /// The current row as an array of Variants, name and value by name and
    /// value, in field order: system columns left out unless asked, and the
    /// names of `excludeFields` (comma-separated, any letter case).
    com::Variant GetValueArray(const QString &excludeFields = {}, bool excludeSystemFields = true);
    /// Applies the list to the current row (starting its edit); the parent
    /// tables' columns go to the parent row. A failure there is raised as a
    /// cancel (124) or a setting error (114).
    void SetValues(const FieldValues &values);
    /// Sends rows to the provider of a custom connection (a pending row is
    /// written first): the current row, the whole recordset, or only the
    /// rows added and updated since the data were read, one at a time with
    /// the progress object told of each (it stops them with a cancel, 500).
    /// The progress object is the connection's default meanwhile unless it
    /// has one.
    void UpdateData(bool currentRow = false, bool onlyChanged = true,
                    const std::shared_ptr<itfProgress> &progress = nullptr);
    /// Drops a pending add or edit (OnCancelRow).
    bool CancelRow();
    /// CancelRow when a row is being added or edited and nothing stands in the way.
    bool CancelRowIfNeeded(bool ignoreParent = false);

    // ---- row values and row edit (clsDataSource_rowedit.cpp) -------------------
    /// Copies the current row's values into the destination's current row,
    /// which is put into edit first (when not in change already) and left in
    /// edit for the caller to write or cancel: no row is added or searched.
    /// Names in `excludeFields` are not copied; a non-empty `onlyFields`
    /// copies only the names it lists (lists separated by commas, blanks and
    /// case ignored). False when the destination has no valid current row
    /// (nothing copied); otherwise True when this call started the
    /// destination's edit and the row is in change after the copy.
    bool CopyValues(clsDataSource &destination, const QString &excludeFields = {}, bool ignoreParent = false,
                    bool basicCopy = false, const com::Variant &overwriteRelated = com::Variant::missing(),
                    bool disableEvents = true, bool disableAllParentIdentify = false);
    bool CopyValuesEx(clsDataSource &destination, const QString &onlyFields = {}, const QString &excludeFields = {},
                      bool ignoreParent = false, bool basicCopy = false,
                      const com::Variant &overwriteRelated = com::Variant::missing(), bool disableEvents = true,
                      bool disableAllParentIdentify = false);
    /// Stores the file into the embedded-file column `item` (name or 1-based
    /// position) of the current row: a column that names a file already
    /// keeps that name (the file's content replaced), an empty one takes the
    /// file's name. A relative path belongs to `sourceConnection`'s file
    /// folder when given. The row is not written. The column's new value.
    QString CopyColEmbeddedFile(const com::Variant &item, const QString &filePath,
                                const std::shared_ptr<clsConnection> &sourceConnection = nullptr);
    /// Puts the current row into edit (see EditRow). False when the row was
    /// in change already, True otherwise; the switch changes nothing.
    bool EditRowEx(bool ignoreResyncOperations = false);

    // ---- row state -------------------------------------------------------------
    // The operation flags live on the events object: data sources sharing one
    // see the same state.
    bool RowInvalid() const;
    bool RowAdding() const;
    /// The record is in edit (or, in oloLockEditRow mode, the row is locked
    /// here); a child row counts while its parent row is added or edited.
    /// `seeAllAccess` opens closed data and counts locks of the connection.
    bool RowEditing(bool ignoreParent = false, bool seeAllAccess = false) const;
    bool RowChanging(bool ignoreParent = false, bool seeAllAccess = false) const;
    /// The record itself entered an add or an edit (locks not counted).
    bool RowChangingDataStarted(bool ignoreParent = false) const;
    /// The current add or edit has written a value to a column of the row
    /// (or, unless ignored, of its linked parent's row). The record enters
    /// its edit before the first column's change is heard, so that a column's
    /// OnBeforeUpdateField asks here whether the edit changed anything before
    /// it; a change refused before it reached the row counts for nothing.
    bool RowDataChanged(bool ignoreParent = false) const;
    bool RowCreating() const;
    bool RowCreateing() const;
    bool ColExceptionCanceling() const;
    /// The index whose fields key row writes through a custom connection.
    QString UseIndexForCustomConnection() const;
    bool RowDeleted() const;
    bool RowCopying() const;
    bool RowValidating() const;
    bool RowCanceling() const;
    bool RowUpdating() const;
    bool RowDeleting() const;
    bool RowDeletingInternal() const;
    bool RowProcessing(bool ignoreParent = false) const;
    /// The row (the current one when the OID is missing) was added or
    /// updated here since the data were read; a numeric OID and its text are one row.
    bool RowAddedByOID(const com::Variant &oid = com::Variant::missing()) const;
    bool RowUpdatedByOID(const com::Variant &oid = com::Variant::missing()) const;
    /// The current row was added here (False while it is being added).
    bool RowAdded() const;
    /// The current row (or, unless ignored, its parent row) was updated and
    /// is not being edited again.
    bool RowUpdated(bool ignoreParent = false) const;
    /// Added or updated here; with the multi-user check also changed by
    /// another workstation (its signature, or a parent's, changed).
    bool RowChanged(bool ignoreParent = false, bool multiUserCheck = false) const;
    /// Records (or forgets) the row; a row without an OID raises.
    void SetRowAdded(bool set, com::Variant oid = com::Variant::missing());
    void SetRowUpdated(bool set, com::Variant oid = com::Variant::missing());

    // ---- row validation (clsDataSource_validation.cpp) -------------------------
    /// Checks the row, its parent tables' columns first: required values
    /// (150), constant selections (151), elements of references (125). The
    /// items of `customSequence` (comma-separated names) come first; with
    /// `processOnUpdateEvent` the changing rows' OnUpdateRow runs before.
    /// Returns the first failure (krxrNone when valid), its column or
    /// reference in `colName` and its message in `customMessage`; what
    /// OnUpdateRow raises is raised unchanged.
    Kestrel_ErrorCode ValidateRowValues(QString &colName, QString *customMessage, const QString &customSequence,
                                        bool processOnUpdateEvent);
    /// The text of a library code in the database's language.
    QString GetErrorDescription(Kestrel_ErrorCode code) const;
    /// Deletes the owned elements recorded during the edit that the row no
    /// longer names, and forgets them.
    void DeleteSelectedOwnerReference();
    /// Narrows the selection to the rows whose reference holds the element;
    /// the text returned is empty.
    QString AddQueryReferenceSelection(const QString &referenceName, const com::Variant &referencedOID);
    QString AddQueryReferenceSelectionEx(const QString &referenceName, const com::Variant &referencedOID,
                                         Kestrel_DatabaseType dbType);

    // ======== hierarchy and integrity: parents, children, other tables ==========================

    // ---- the linked parent and the parent chain (clsDataSource_parents.cpp) ----
    // A data source of a child table may hold a data source of its parent
    // table as its linked parent: it follows the parent's events and counts
    // as editing while the parent adds or edits a row. An ancestor is named
    // by its table's object name; an empty name is the immediate parent.
    /// Links to a parent data source the caller holds; 113 for another
    /// table's, while either edits, or when the parent stands on another row.
    com::Variant LinkParent(const std::shared_ptr<clsDataSource> &parent);
    bool ParentRowEditing(const QString &objectName = {}) const;
    /// True also for a row without parent OID.
    bool ParentRowAdding(const QString &objectName = {}) const;
    /// True without a linked parent.
    bool ParentRowClosed() const;
    bool ParentRowChanging(const QString &objectName = {}) const;
    bool ParentRowOIDIsNull(const QString &tableObjectName = {}) const;
    /// The OID of the parent row (of that ancestor); 113 for a table without parent.
    com::Variant ParentRowOID(const QString &tableObjectName = {}) const;
    void setParentRowOID(const QString &tableObjectName, const com::Variant &value);
    /// The parent OID (or the one given) as a literal for a query.
    com::Variant ParentRowOIDForQuery(const QString &tableObjectName = {},
                                      const com::Variant &parentOID = com::Variant::missing());
    /// 0 the data source itself, n its n-th ancestor's (the topmost past the chain).
    std::shared_ptr<clsDataSource> GetParentDataSource(int16_t parentIndex);
    /// The number of ancestor tables.
    int16_t GetParentDataSourceCount() const;

    // ---- parent data sources -----------------------------------------------------
    /// The data source of the parent row of the current row (linked, and
    /// reused while it stands on a valid row), of a named ancestor, or with
    /// `onlyCurrentRow` False the parents of the whole selection. A row
    /// without parent gets a parent data source adding a new row.
    std::shared_ptr<clsDataSource> GetParent(bool onlyCurrentRow = true, Kestrel_OptionBoolean useCache = vybDefault,
                                             Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                             const QString &objectName = {}, bool readOnly = false);
    /// A data source of the parent table on the selection given, which the
    /// OnSelectParent handlers may change; nothing is linked.
    std::shared_ptr<clsDataSource> GetParentSelection(Kestrel_OptionBoolean useCache = vybDefault,
                                                      Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                      const QString &where = {}, bool readOnly = false,
                                                      const QString &selFields = {}, const QString &orderBy = {},
                                                      int32_t maxRows = 0);

    // ---- setting and identifying the parent (clsDataSource_setparent.cpp) ------------
    /// Moves the current row under the parent row of that OID (a blank OID
    /// for none), or, with the name of a table higher up the chain, moves the
    /// row of that level. A row not in edit is written; one in edit stays so.
    /// 105 for a table without such a parent; a failure (124 for a row that
    /// is not there or a cancel, else 114, the cause as detail) puts the old
    /// parent back.
    void SetParent(const com::Variant &parentOID, const QString &parentName = {});
    /// The same with a data source standing on the parent row; a data source
    /// of another table than the parent table is refused.
    void SetParent(const std::shared_ptr<clsDataSource> &parent, const QString &parentName = {});
    /// Moves the row under the parent row that the name/value pairs name: by
    /// the parent link ("ParentReference" or the parent-link column), else by
    /// the values of a unique index of the parent table (the current parent
    /// row's values completing them with `useCurrentRecordValues`). Values of
    /// a table higher up identify that level first unless `onlyImmediateParent`.
    /// "@DisableParentIdentify@" ("ALL", "YES", "SI", "TRUE" or a list of
    /// parent table names) leaves out the search by unique values. True when
    /// the parent was set here.
    bool SetUniqueParentIdentify(bool useCurrentRecordValues, bool onlyImmediateParent,
                                 const com::Variant &fields = com::Variant::missing());
    /// SetUniqueParentIdentify on the values of the current rows alone.
    bool SetUniqueParentIdentifyFinal();
    /// A data source of the parent table on the row the first unique index
    /// complete in the pairs finds (several: "_MatchMinOf" takes the last in
    /// that order, "_MatchMaxOf" the first); null when none.
    std::shared_ptr<clsDataSource> GetUniqueParent(bool useCurrentRecordValues,
                                                   const com::Variant &fields = com::Variant::missing());

    // ---- hierarchy integrity (clsDataSource_integrity.cpp) -----------------------------
    // Before the first change of a row, the rows of child tables and
    // container references that keep indirect change notices are collected
    // and confirmed once; they are written or cancelled with the row and let
    // go when the row is left, the data re-read or closed.
    bool HierarchyIntegrityStarted() const;
    /// Ends the check: the collected rows are written first with `updateData`.
    void EndDataHierarchyIntegrity(bool updateData);
    /// The count of correlated rows of a table (by position from 1 or table
    /// name); a missing entry raises the collection's error.
    std::shared_ptr<clsItemCount> DataIntegrityInfoManaged(const com::Variant &item) const;
    int32_t DataIntegrityInfoManagedCount() const;
    /// The collected data source at a position from 1.
    std::shared_ptr<clsDataSource> DataIntegrityObjectManaged(int32_t objectNumber) const;
    int32_t DataIntegrityObjectManagedCount() const;

    // ---- child data sources (clsDataSource_children.cpp) ---------------------------
    /// The child rows of the current row (parent OID Null without one) in
    /// the child table named (by object name or position; missing: the only
    /// child table that has rows), bound to this data source as their linked
    /// parent as `bindParent` says (vybDefault: when the child table keeps
    /// indirect change notices and no row is in change here). A grandchild
    /// is reached through each child level.
    std::shared_ptr<clsDataSource> GetChild(const com::Variant &item = com::Variant::missing(),
                                            Kestrel_OptionBoolean useCache = vybDefault,
                                            Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                            Kestrel_OptionBoolean bindParent = vybDefault, const QString &where = {},
                                            const QString &addFieldSelection = {}, bool readOnly = false,
                                            const QString &orderBy = {}, int32_t maxRows = 0);
    /// The child rows of every row of the selection; nothing is bound.
    std::shared_ptr<clsDataSource> GetChildSelectedRows(const com::Variant &item,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        const QString &where = {}, const QString &addFieldSelection = {},
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool joinChildTableSupport = false);
    /// Asks the linked children whether one of that table stands on the row
    /// (any row when the OID is Empty); `childDS` receives it.
    bool GetChildConnected(const com::Variant &item, const com::Variant &oid, std::shared_ptr<clsDataSource> &childDS,
                           const std::shared_ptr<clsDataSource> &ignoreDS = nullptr);
    /// Restricts the rows to those with rows of the direct child table that
    /// meet the criteria; a null table clears it. Applied at the next query.
    void SetChildFilter(const std::shared_ptr<clsTable> &childTable, const QString &where, const QString &having = {});
    std::shared_ptr<clsTable> ChildFilterTable() const;
    QString ChildFilterWhere() const;
    QString ChildFilterHaving() const;

    // ---- data sources on other tables (clsDataSource_otherTables.cpp) ---------------
    /// A new, unopened data source on the table of that object name (empty:
    /// this one's) over the same connection, with the selection given and
    /// this data source's working options (refresh, embedded files, the
    /// confirmations it has on, multi-user access but on system tables, a
    /// running row copy). Read-only when this data source's table is virtual.
    std::shared_ptr<clsDataSource>
    GetDataSource(const QString &objectName, Kestrel_QueryOptions completeInfo, bool shapeHierarchy = false,
                  const QString &where = {}, const QString &orderBy = {}, const QString &groupBy = {},
                  int32_t maxRows = 0, const QString &selFields = {}, Kestrel_OptionBoolean useCache = vybDefault,
                  Kestrel_OptionBoolean excludeAllSysFields = vybDefault, const QString &shapeTableList = {},
                  bool excludeMultipleReferenceCountFields = true, bool includeCurrencyConversionFields = false,
                  const QString &having = {}, const QString &includeContainerTableFields = {}, bool readOnly = false,
                  bool joinChildTableSupport = false, bool disableOnSelectEvent = false);
    /// The same with the clauses of a query, opened.
    std::shared_ptr<clsDataSource> GetDataSource(const QString &objectName, const DataSourceQuery &query);

    // ---- calculable fields and parameters (clsDataSource_calcfields.cpp) -------------
    /// The names of the columns that can be summed or averaged, joined by
    /// ",": numeric, not custom, and with a presentation name that holds an
    /// include word and no exclude word of "include,...|exclude,...". For
    /// sums the table's declared summary fields win unless ignored.
    QString GetCalculableFields(const QString &identifyWordList = {}, Kestrel_QueryCalcFunction forSpecificCalc = krxcSum,
                                bool ignoreTableDefinition = false);
    QString GetCalculableDataFileds(const QString &identifyWordList = {},
                                    Kestrel_QueryCalcFunction forSpecificCalc = krxcSum,
                                    bool ignoreTableDefinition = false);
    QString GetCalculableSumFields();
    /// The database's parameters through this data source's connection.
    QString GetSysParam(const QString &name, const QString &defaultValue = {}, bool enableCache = false);
    QString GetSysParamDetails(const QString &name, const QString &defaultValue = {});
    /// The value as a number: 0 for a text that is none, the default when missing.
    double GetSysParamNum(const QString &name, double defaultValue = 0);
    void SetSysParam(const QString &name, const QString &value, const QString &details = {});
    void DelSysParam(const QString &name);

protected:
    DataSourceRows() = default;
    ~DataSourceRows() = default;
};

} // namespace datasource
