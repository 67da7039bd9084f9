#pragma once

// A data source: the rows of one table read through one connection. It is
// made by clsTable::GetDataSource (or by cloning another) with a selection,
// reads its rows when they are first needed, moves through them, finds rows,
// writes new, changed and deleted rows, and announces every change through
// its events object (Events) and the table class (itfSetData).
//
//     auto ds = table->GetDataSource(cn, QStringLiteral("Codice LIKE 'A%'"));
//     for (bool more = ds->RowFirst(); more; more = ds->RowNext())
//         qDebug() << ds->ColValue(QStringLiteral("Descrizione")).toString();
//     ds->FindRowOID(oid);
//
// Data sources with equal selections on one connection share the rows they
// read; RefreshIfNeeded reads them again only when they changed.

#include "connection/KestrelConnectionTypes.h"
#include "database/DataSourceQuery.h"
#include "datasource/DataSourceReferences.h"
#include "database/itfNotifyEvent.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class itfDataConflict;
class itfProgress;
namespace datasource {
struct Access;
}

class clsDataSource final : public datasource::DataSourceReferences {
public:
    ~clsDataSource();
    clsDataSource(const clsDataSource &) = delete;
    clsDataSource &operator=(const clsDataSource &) = delete;

    // ======== deletion and copy of rows =========================================================

    // ---- referential checks and row deletion (clsDataSource_delete*.cpp) -------
    // Rows leave the database only through DeleteRow: the row goes with its
    // child rows, the elements it owns, the links of its multiple references,
    // its embedded files and, when it was the last child row, its parent
    // row, in one transaction of the connection. Rows of other tables that
    // refer to the row block the delete unless `deleteContainer` makes them
    // let go of it (or go with it when their reference needs an element).
    /// Deletes the row of that OID (the current one when missing). Options:
    /// `deleteChild` deletes the child rows first (off: they block);
    /// `progress` is the connection's default progress object meanwhile
    /// unless it has one; `validateIntegrity` runs the referential checks;
    /// `deleteContainer` forces owned elements out and the referring rows
    /// to let go; `disableEvents` silences the events; `skipIfReferenced`
    /// answers False (action 1014) instead of failing where the checks
    /// block; `leaveParent` keeps an orphaned parent row. True when the row
    /// was deleted, or a new row cancelled; False for an empty data source,
    /// a row already deleted or a delete already running here. A failure
    /// rolls everything back and raises 118 (124 for a refusal).
    bool DeleteRow(const com::Variant &oid = com::Variant::missing(), bool deleteChild = true,
                   const std::shared_ptr<itfProgress> &progress = nullptr, bool validateIntegrity = true,
                   bool deleteContainer = false, bool disableEvents = false, bool skipIfReferenced = false,
                   bool leaveParent = false);
    /// DeleteRow on every row shown, first to last, in one transaction, the
    /// progress object told of each row (its False stops the walk and the
    /// result is False); True also for an empty data source. A failure
    /// rolls back and raises 118.
    bool DeleteSelectedRows(bool deleteChild = true, const std::shared_ptr<itfProgress> &progress = nullptr,
                            bool validateIntegrity = true, bool deleteContainer = false,
                            bool disableAllEvents = false, bool skipReferencedRows = false, bool leaveParent = false);

    // ---- row copy (transfer/RowCopy*.cpp) -------------------------------------
    /// Copies a row of this data source (the row `oid` names, else the
    /// current one, whose OID is written back) into `destination`, possibly
    /// of another database: its parent rows first, then the row, found by
    /// the matching index (`useIndexName`, chosen and written back when
    /// empty) or made new, its column values and files, and the rows its
    /// references point at, each copied once per operation. A found row is
    /// written only with `overwriteElement`; `overwriteRelated` (True, "",
    /// "@OnlyOwnerReferences@" or a list of names) says which found related
    /// rows are written too. A basic copy keeps OIDs aligned. With
    /// `excludeFields`, `onlyFields`, `ignoreParent` or
    /// `useCurrentDestinationRow` the destination row is left for the caller
    /// to save. Duplicate data on the save is settled by the one existing
    /// row with the same keys or by `conflictManager`. The destination row's
    /// OID; Empty when the row to copy is missing and the user goes on. A
    /// failure undoes the copy and raises krxrCopyDataError naming the
    /// destination and the key (inside a multi-row copy it reaches the caller
    /// unchanged).
    com::Variant CopyRowEx(clsDataSource &destination, bool overwriteElement = true,
                           const com::Variant &overwriteRelated = com::Variant::missing(),
                           QString *useIndexName = nullptr, bool basicCopy = false, bool disableEvents = false,
                           com::Variant *oid = nullptr, const QString &excludeFields = {}, bool ignoreParent = false,
                           bool useCurrentDestinationRow = false, bool disableAllParentIdentify = false,
                           const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                           bool speedBySignatureTest = false, const QString &onlyFields = {});
    /// CopyRowEx without a list of the only fields to copy.
    com::Variant CopyRow(clsDataSource &destination, bool overwriteElement = true,
                         const com::Variant &overwriteRelated = com::Variant::missing(),
                         QString *useIndexName = nullptr, bool basicCopy = false, bool disableEvents = false,
                         com::Variant *oid = nullptr, const QString &excludeFields = {}, bool ignoreParent = false,
                         bool useCurrentDestinationRow = false, bool disableAllParentIdentify = false,
                         const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                         bool speedBySignatureTest = false);

    // ---- copying references (transfer/RowCopy_references.cpp) -----------------
    /// Points the reference `refItem` (index or name) of the destination's
    /// current row at the destination's copies of the rows this row's
    /// reference points at: copied now unless the running operation copied
    /// them already (or, on one connection, shared rows themselves); owned
    /// elements are copied with it. With `applyDeleted` the elements of an
    /// existing destination row that this row lacks are removed (their
    /// failures skipped with `ignoreDeleteFails`). A name that is a plain
    /// column here sets the reference to the column's value. Failures are
    /// raised with "COPY REFERENCE [item], " before their text.
    void CopyReferenceEx(const com::Variant &refItem, clsDataSource &destination,
                         const com::Variant &overwriteRelated = com::Variant::missing(), bool basicCopy = false,
                         bool disableEvents = false, bool applyDeleted = true, bool ignoreDeleteFails = true,
                         const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);
    /// CopyReferenceEx removing what this row lacks, failures skipped.
    void CopyReference(const com::Variant &refItem, clsDataSource &destination,
                       const com::Variant &overwriteRelated = com::Variant::missing(), bool basicCopy = false,
                       bool disableEvents = true, const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);

    // ---- copying the selection (transfer/SelectedRowsCopy.cpp) ----------------
    /// Copies every row of the selection into the destination, one row copy
    /// each, in one transaction of the destination's connection (when the
    /// source's has none open) and with one copy map, so that references
    /// between copied rows point at the copies. The destination row of a
    /// source row is found by the destination's matching index (chosen when
    /// `useIndexName` is empty and written back), else made new; a found row
    /// is overwritten only with `overwriteRecord`, and not at all when the
    /// signature test finds the two rows' signatures equal. The progress
    /// object hears of each row (1017) and may stop the copy (the result is
    /// then False, the rows copied kept); without one the source
    /// connection's default progress object is asked OnStopped. A save that
    /// meets duplicate data asks the conflict manager. A failure rolls back
    /// the copy's transaction and raises krxrCopyDataError naming the
    /// destination.
    bool CopySelectedRows(clsDataSource &destination, bool overwriteRecord = true,
                          const com::Variant &overwriteRelated = com::Variant::missing(),
                          QString *useIndexName = nullptr, bool basicCopy = false,
                          const std::shared_ptr<itfProgress> &progress = nullptr, bool disableAllEvents = true,
                          const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                          const QString &forceCopyFileFieldNames = {}, bool speedBySignatureTest = true);
    /// A multi-row copy or deletion runs on this data source.
    bool MultipleOperation() const;

    // ======== exports ===========================================================================

    // ---- exports (transfer/DataExport*.cpp) -----------------------------------
    // The exports walk the selection in its order through this data source
    // and write each row as it is read. A column is exported when it is the
    // table's OID column or one the user may see that is not a system field.
    // A file is written beside its target and put in place only when the
    // export succeeds: a failure leaves no partial file in its place.
    /// The text of a column of the current row as the exports write it: empty
    /// for no value, a text as it is, anything else formatted by its column.
    QString PresentationValue(const com::Variant &item);
    /// ExportDataEx replacing the file, with the row copy's usual options.
    void ExportData(Kestrel_ExportDataFormat exportType, const QString &fileName,
                    const std::shared_ptr<itfProgress> &progress = nullptr, const QString &fieldsSequence = {});
    /// Writes the selection to `fileName` in `exportType`; `fieldsSequence`
    /// ("," between names; empty for every column) chooses the columns of the
    /// HTML table. The options from `overwriteRecord` on are those of the row
    /// copy into a prepared database. Afterwards the data source stands on its
    /// first row.
    void ExportDataEx(Kestrel_ExportDataFormat exportType, const QString &fileName,
                      const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                      bool replaceFile, bool overwriteRecord = true,
                      const com::Variant &overwriteRelated = com::Variant::missing(),
                      bool speedBySignatureTest = true, bool basicCopy = false,
                      const QString &forceCopyFileFieldNames = {}, bool disableAllEvents = true,
                      const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);
    /// Writes the selection as delimited text (texts and dates quoted, numbers
    /// with their decimal separator turned away from the delimiter), always
    /// replacing the file; the data source stays where the walk ended.
    void ExportDataCSV(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                       const std::shared_ptr<itfProgress> &progress = nullptr, const QString &fieldsSequence = {},
                       bool addTotals = false);
    /// Writes the current row, with its inherited tables' columns and its
    /// references, to a file (added at its end with `append`), or, with no
    /// file name, its columns to the clipboard as plain text.
    void ExportRow(Kestrel_ExportRowFormat exportType, const QString &fileName = {}, bool append = false);

private:
    // What only the library may call is in clsDataSourceLibrary
    // (datasource_p.h, for the other folders), clsDataSourceInternal
    // (clsDataSourceInternal_p.h, for the data source's roads) and each
    // road's own class (<road>/<road>Road_p.h, for that road's files); the
    // state is in dataSource_p.h.
    friend class clsDataSourceInternal;
    friend class clsDataSourceLibrary;
    friend class clsDataSourceEventsRoad;
    friend class clsDataSourceLinksRoad;
    friend class clsDataSourceQueryRoad;
    friend class clsDataSourceRowsRoad;
    friend class clsDataSourceValuesRoad;
    friend struct datasource::Access;
    clsDataSource();
};

inline clsDataSource &datasource::DataSourceCore::self() { return static_cast<clsDataSource &>(*this); }
inline const clsDataSource &datasource::DataSourceCore::self() const
{
    return static_cast<const clsDataSource &>(*this);
}
