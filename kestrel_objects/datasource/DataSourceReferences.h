#pragma once

// The fifth layer of the data source's public interface: the reference
// element engine (containers, data sources on referenced rows, cross
// references, setting references, replaying their events, rows from
// field/value pairs). Include clsDataSource.h.

#include "datasource/DataSourceRows.h"

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsDefReference;

namespace datasource {

class DataSourceReferences : public DataSourceRows {
public:
    // ======== reference element engine: containers, referenced rows and setting references ======

    // ---- container binding (clsDataSource_containers.cpp) ----------------------
    // A data source of the rows a container reference points at may be bound
    // to a data source of the container table: it follows the container's
    // events and, unless bound for selection only, reads the elements of the
    // container's current row.
    std::shared_ptr<clsDefReference> ContainerReference() const;
    /// The bound container; null when unbound.
    std::shared_ptr<clsDataSource> ContainerDataSource() const;
    /// The binding relates to the container's whole selection, not its current row.
    bool ContainerForSelection() const;
    /// The container reference of the table (or its parents) the item names:
    /// a position, a reference name, "Table.Reference" or a container path.
    std::shared_ptr<clsDefReference> ContainerReferenced(const com::Variant &item) const;
    /// Binds to a container through a reference of this table (105 for a
    /// reference to another table); null and null unbind. Bound to another
    /// container row whose link no longer matches the current row, the data
    /// are closed, to be read again for the new container.
    void SetContainerReference(const std::shared_ptr<clsDefReference> &reference,
                               const std::shared_ptr<clsDataSource> &containerDS, bool containerForSelection = false);
    /// The rows of the container table whose reference points at the current
    /// row (none while a new row is not yet written, unless the link lives
    /// outside the database's integrity). A reference only an ancestor table
    /// declares is asked of the parent row. The bound container is reused
    /// when it already answers the same request. `link` says whether this
    /// data source is bound to the result (vylDefault: when closed, unbound
    /// and the reference owns its elements or keeps indirect change notices;
    /// vylLinkOnlyAvailableData: when the result has rows). 105 for an item
    /// that names no container reference.
    std::shared_ptr<clsDataSource> GetContainer(const com::Variant &item, Kestrel_OptionBoolean useCache = vybDefault,
                                                Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                Kestrel_OptionDataLink link = vylDefault, int32_t maxRows = 0,
                                                bool readOnly = false, const QString &where = {});

    // ---- reference columns and column status (clsDataSource_refcolumns.cpp) ----
    // An item is a name (a reference, its link column or one of its query
    // fields) or a 1-based position among the recordset's fields. A name
    // that is no reference of the table or its parents raises 105.
    std::shared_ptr<clsDefReference> ColReference(const com::Variant &item) const;
    /// True, with the definition in `retRef`, when the item is a reference.
    bool ColReferenceExistEx(const com::Variant &item, std::shared_ptr<clsDefReference> &retRef) const;
    /// The OID of the row the reference points at (or its literal for a
    /// query); `refOID` names one element by its reference key, which a
    /// multiple reference needs (105 without it). No such element: Null.
    com::Variant ColReferenceOID(const com::Variant &item, bool formattedForQuery = false,
                                 const com::Variant &refOID = com::Variant::missing()) const;
    /// What the row stores in the reference's link column (or `formatOID`
    /// in its place); 105 for a multiple reference, which has none.
    com::Variant ColReferenceContainerOID(const com::Variant &item, bool formattedForQuery = false,
                                          const com::Variant &formatOID = com::Variant::missing()) const;
    /// The stored link is Null, Empty or blank.
    bool ColReferenceOIDIsNull(const com::Variant &item) const;
    /// The data source that holds the column: this one, or the parent row's
    /// of the ancestor table that declares it.
    std::shared_ptr<clsDataSource> ColDataSource(const com::Variant &item);
    /// The value as the database holds it for the current row (closed data:
    /// the first row of the selection), read from the rows held when a
    /// query cannot reproduce this data source's view; Null without a row.
    com::Variant QueryColValue(const QString &item);
    // Status of the current row's columns. A number is the column number
    // (not a field position); a name is resolved to its column. Bits: 1 the
    // library writes the column now, 2 the recordset announced a change
    // (with 1), 4 written since the row's edit began.
    int16_t ColStatus(const com::Variant &item) const;
    /// A write of the column is under way, or its value differs from the one read.
    bool ColValueChanging(const com::Variant &item) const;
    bool ColValueChanged(const com::Variant &item) const;
    /// The link column of a single reference; False for a multiple one.
    bool ColReferenceChanging(const QString &referenceName) const;
    bool ColReferenceChanged(const QString &referenceName) const;

    // ---- data sources on referenced rows (clsDataSource_refsources.cpp) --------
    // A reference of the table or of a parent table (whose parent row then
    // answers). The data source returned is bound to this one as its
    // container; it takes this one's working options and event switches.
    // An unknown reference raises 105. Without an information level the
    // connection's simple-information setting or a row operation in
    // progress gives the simple level, else this data source's.
    /// The row(s) the reference of the current row points at, narrowed to
    /// an element by `oid`: "OID:" + OID, "REFOID:" + reference key (any
    /// case), or a bare OID. `sqlWhere` applies only without `oid`. A
    /// dotted data path is walked to its last reference (null when it ends
    /// on no reference). An open data source of the referenced table on
    /// that one row may be shared instead of a new one.
    std::shared_ptr<clsDataSource> GetReference(const QString &referenceName, const QString &orderBy = {},
                                                const com::Variant &oid = com::Variant::missing(),
                                                Kestrel_OptionBoolean useCache = vybDefault,
                                                const QString &selFields = {},
                                                Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                int32_t maxRows = 0, bool readOnly = false,
                                                bool disableDefaultOrderBy = false, const QString &sqlWhere = {},
                                                bool joinChildTableSupport = false);
    /// GetReference on the element named by the referenced row's OID
    /// ("OID:" + `rowOID`) or by the key the link keeps ("RefOID:" +
    /// `refOID`): the two differ only in how the element is named.
    std::shared_ptr<clsDataSource> GetReferenceByRowOID(const QString &referenceName, const QString &orderBy,
                                                        const com::Variant &rowOID,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        const QString &selFields = {},
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool disableDefaultOrderBy = false,
                                                        const QString &sqlWhere = {},
                                                        bool joinChildTableSupport = false);
    std::shared_ptr<clsDataSource> GetReferenceByRefOID(const QString &referenceName, const QString &orderBy,
                                                        const com::Variant &refOID,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        const QString &selFields = {},
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool disableDefaultOrderBy = false,
                                                        const QString &sqlWhere = {},
                                                        bool joinChildTableSupport = false);
    /// The rows an element of the reference can be chosen among: the
    /// referenced table in the reference's default order, whatever the
    /// current row (bound for selection only); OnSelectReference may narrow it.
    std::shared_ptr<clsDataSource> GetReferenceSelection(const QString &referenceName, const QString &orderBy = {},
                                                         Kestrel_OptionBoolean useCache = vybDefault,
                                                         const QString &selFields = {}, int32_t maxRows = 0,
                                                         Kestrel_QueryOptions completeInfo = oqoComplete,
                                                         bool readOnly = false, bool joinChildTableSupport = false);
    /// The selection data source limited to the elements that the rows of
    /// this data source's selection reference (within `sqlWhere` when given).
    std::shared_ptr<clsDataSource> GetReferenceAll(const QString &referenceName, const QString &orderBy = {},
                                                   Kestrel_OptionBoolean useCache = vybDefault,
                                                   const QString &selFields = {},
                                                   Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                   int32_t maxRows = 0, bool readOnly = false,
                                                   const QString &sqlWhere = {}, bool joinChildTableSupport = false);
    /// The table's initial values (or those given) into the empty required,
    /// custom or database-formatted columns the table declares itself:
    /// numbers into numeric columns, texts into text columns. Nothing on a
    /// system table that is not virtual.
    void InitializeEmptyColValues(const com::Variant &numericFieldsValue = com::Variant::missing(),
                                  const com::Variant &textFieldsValue = com::Variant::missing());

    // ---- cross references, finding referenced rows (clsDataSource_crossrefs.cpp)
    /// The link rows (read-only) of a multiple reference of the current row
    /// (a name or a position among the table's own references), only those
    /// to one element when it is given; 106 for a single reference.
    std::shared_ptr<clsDataSource> GetCrossReference(const com::Variant &item,
                                                     const com::Variant &referencedOID = com::Variant::missing(),
                                                     int32_t maxRows = 0);
    /// The element is among those the reference of the current row holds
    /// (held in memory for a new row); a blank element never is.
    bool TestReferenceSelected(const com::Variant &item, const com::Variant &referencedOID);
    /// The reference (a name, a data path or a position) of the current row
    /// points to nothing. A single link the database guards is answered from
    /// its value; any other is looked up once per stored value and query.
    bool ReferenceEmpty(const com::Variant &item);
    /// In a data source bound to its container through a reference: the first
    /// row whose code or description equals the value becomes the current
    /// one, or, with `setSelWhereAndRefresh`, the selection (113 without a
    /// bound reference or without those columns).
    bool RefFindRow(const com::Variant &value, bool setSelWhereAndRefresh = false);
    bool RefFindRowCode(const com::Variant &code, bool setSelWhereAndRefresh = false);
    bool RefFindRowDescription(const com::Variant &description, bool setSelWhereAndRefresh = false);

    // ---- setting references (clsDataSource_setreference.cpp) -------------------
    // The elements of a reference of the current row (of its parent row for
    // a parent table's reference) are set, added or, with `remove`, taken
    // away; a row not in edit is written at once, one in edit keeps the
    // change until it is written or cancelled. `disableOwner` keeps the rows
    // of owned elements replaced or removed, `sameValueIgnore` leaves a
    // single reference already on the element alone, `forceDeleteRecord`
    // deletes removed elements' rows even when not owned, and
    // `skipDeleteOwnedIfReferenced` keeps owned rows other rows refer to.
    /// `data`: an OID, an array of OIDs (in order: a single reference keeps
    /// the last), Null (clears; with `remove` every element goes), a
    /// recordset (its current row), or a text: "OID:", "REFOID:" or "CODE:"
    /// and a comma-separated list, "REMOVEOID:", "REMOVECODE:",
    /// "REMOVEALLANDADDOID:", "REMOVEALLANDADDCODE:" and a list, else a code
    /// or description. A list of OIDs naming a row that is not there sets
    /// nothing (114); codes and descriptions naming nothing are skipped.
    void SetReference(const QString &referenceName, const com::Variant &data, bool remove = false,
                      bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                      bool skipDeleteOwnedIfReferenced = false);
    /// The rows of a data source: from its current row, one for a single
    /// reference, each to the last for a multiple one (no rows: nothing).
    void SetReference(const QString &referenceName, const std::shared_ptr<clsDataSource> &rows, bool remove = false,
                      bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                      bool skipDeleteOwnedIfReferenced = false);
    /// The rows of a recordset picked by their bookmarks (a grid's selection).
    void SetReferenceFromSelection(const QString &referenceName, const ado::RecordsetPtr &rows,
                                   const std::vector<com::Variant> &selectedBookmarks, bool remove = false,
                                   bool disableOwner = false, bool sameValueIgnore = false,
                                   bool forceDeleteRecord = false, bool skipDeleteOwnedIfReferenced = false);
    /// SetReference with "OID:" (or "RefOID:") and the value; a blank value clears.
    void SetReferenceByRowOID(const QString &referenceName, const com::Variant &oid, bool remove = false,
                              bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                              bool skipDeleteOwnedIfReferenced = false);
    void SetReferenceByRefOID(const QString &referenceName, const com::Variant &refOID, bool remove = false,
                              bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                              bool skipDeleteOwnedIfReferenced = false);
    /// Sets (single) or adds (multiple) the elements the data names.
    void RefAdd(const QString &referenceName, const com::Variant &data);
    /// Removes the elements the data names (Null: all of them).
    void RefDelete(const QString &referenceName, const com::Variant &data, bool skipDeleteOwnedIfReferenced = false);
    /// Removes every element (an owner reference's rows with them).
    void RefDeleteAll(const QString &referenceName, bool skipDeleteOwnedIfReferenced = false);

    // ---- replaying reference events (clsDataSource_events.cpp) -----------------
    // The before-update and update notifications of references of the current
    // row raised again, for the values table classes derive in their
    // reference handlers (a document's totals); a row these notifications put
    // in edit is written, or cancelled when they fail.
    /// One reference, raised on the level of the table that declares it; a
    /// failing handler asks whether to ignore it (a refusal raises 124).
    void RebuildReferenceEvent(const QString &referenceName);
    /// The references the names choose (comma-separated, any case), else
    /// owned multiple ones when both filters are Default; a filter True or
    /// False keeps only references owning (having multiple elements) or not.
    void RebuildReferenceEvents(Kestrel_OptionBoolean owner = vybDefault, Kestrel_OptionBoolean multiple = vybDefault,
                                const QString &referenceNames = {});

    // ---- rows from field/value pairs (clsDataSource_fieldpairs.cpp) ------------
    /// Writes the pairs into the current row: columns whose value differs
    /// (or is empty), references set from an OID, a list, a text command or
    /// a data source (PairValue), elements added to lists; "Table.Reference.Field" pairs find (by the
    /// container table's unique indexes) or make the container row, write
    /// it, and make this row its element. Unknown names are ignored. True
    /// when the row changed.
    bool SetMatchFieldsRow(const FieldValues &values);
    /// The data source as the value of a pair naming a reference: the
    /// reference is set from its rows (copied into this archive when they
    /// come from another connection or the reference owns its elements).
    /// The value has no default member and names no other column.
    static com::Variant PairValue(const std::shared_ptr<clsDataSource> &rows);

protected:
    DataSourceReferences() = default;
    ~DataSourceReferences() = default;
};

} // namespace datasource
