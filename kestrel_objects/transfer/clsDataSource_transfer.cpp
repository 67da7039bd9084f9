// The members that move rows into and out of a data source: each hands its
// arguments to the transfer service that does the work through the public
// members (kestrel_objects/transfer/).

#include "datasource/clsDataSource.h"

#include "transfer/transfer_p.h"

using com::Variant;

// ---- exports

QString clsDataSource::PresentationValue(const Variant &item)
{
    // The DataExport is a temporary that lives for this one call, as in the other export members
    // below.
    return transfer::DataExport(*this).presentationValue(item);
}

void clsDataSource::ExportData(Kestrel_ExportDataFormat exportType, const QString &fileName,
                               const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence)
{
    // The fixed values, in order: the file is replaced, records are overwritten, overwriteRelated
    // stays missing (omitted, which the copy does not treat as empty), the signature test is on,
    // the copy is not basic, no file column is forced, events are off and there is no conflict
    // manager. A caller that needs one of these otherwise calls ExportDataEx.
    ExportDataEx(exportType, fileName, progress, fieldsSequence, true, true, Variant::missing(), true, false, {}, true,
                 nullptr);
}

void clsDataSource::ExportDataEx(Kestrel_ExportDataFormat exportType, const QString &fileName,
                                 const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                                 bool replaceFile, bool overwriteRecord, const Variant &overwriteRelated,
                                 bool speedBySignatureTest, bool basicCopy, const QString &forceCopyFileFieldNames,
                                 bool disableAllEvents, const std::shared_ptr<itfDataConflict> &conflictManager)
{
    // speedBySignatureTest stands before basicCopy here, while CopySelectedRows takes basicCopy
    // first and the signature flag last. Two swapped bools still compile, so the order has to be
    // checked by eye.
    transfer::DataExport(*this).exportData(exportType, fileName, progress, fieldsSequence, replaceFile, overwriteRecord,
                                           overwriteRelated, speedBySignatureTest, basicCopy, forceCopyFileFieldNames,
                                           disableAllEvents, conflictManager);
}

void clsDataSource::ExportDataCSV(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                                  const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                                  bool addTotals)
{
    transfer::DataExport(*this).exportCsv(fileName, csvDelimiter, fieldsHeader, progress, fieldsSequence, addTotals);
}

void clsDataSource::ExportRow(Kestrel_ExportRowFormat exportType, const QString &fileName, bool append)
{
    transfer::DataExport(*this).exportRow(exportType, fileName, append);
}

// ---- copies of rows

Variant clsDataSource::CopyRowEx(clsDataSource &destination, bool overwriteElement, const Variant &overwriteRelated,
                                 QString *useIndexName, bool basicCopy, bool disableEvents, Variant *oid,
                                 const QString &excludeFields, bool ignoreParent, bool useCurrentDestinationRow,
                                 bool disableAllParentIdentify,
                                 const std::shared_ptr<itfDataConflict> &conflictManager, bool speedBySignatureTest,
                                 const QString &onlyFields)
{
    // The list fills RowCopyOptions by position, so it must follow the order of the fields there.
    // lookupShape, which copySelection() sets for its rows, is not given and keeps its default.
    // File columns to force are no argument either: the row copy reads them from this source's
    // ForceCopyFileFieldNames(), so they have to be set beforehand.
    return transfer::RowsCopy(*this, destination)
        .copyRow({overwriteElement, overwriteRelated, useIndexName, basicCopy, disableEvents, excludeFields,
                  ignoreParent, useCurrentDestinationRow, disableAllParentIdentify, conflictManager,
                  speedBySignatureTest, onlyFields},
                 oid);
}

// Without a conflictManager a failed save is thrown on at once. With one, the save first tries to
// move to the single destination row that holds the same keys, and asks the manager only if that
// does not work and the failure is a duplicate.
Variant clsDataSource::CopyRow(clsDataSource &destination, bool overwriteElement, const Variant &overwriteRelated,
                               QString *useIndexName, bool basicCopy, bool disableEvents, Variant *oid,
                               const QString &excludeFields, bool ignoreParent, bool useCurrentDestinationRow,
                               bool disableAllParentIdentify, const std::shared_ptr<itfDataConflict> &conflictManager,
                               bool speedBySignatureTest)
{
    // onlyFields goes in empty, as fullCopy() requires, but excludeFields, ignoreParent or
    // useCurrentDestinationRow can still make this a partial copy.
    return CopyRowEx(destination, overwriteElement, overwriteRelated, useIndexName, basicCopy, disableEvents, oid,
                     excludeFields, ignoreParent, useCurrentDestinationRow, disableAllParentIdentify, conflictManager,
                     speedBySignatureTest, QString());
}

void clsDataSource::CopyReferenceEx(const Variant &refItem, clsDataSource &destination, const Variant &overwriteRelated,
                                    bool basicCopy, bool disableEvents, bool applyDeleted, bool ignoreDeleteFails,
                                    const std::shared_ptr<itfDataConflict> &conflictManager)
{
    transfer::RowsCopy(*this, destination)
        .copyReference(refItem, overwriteRelated, basicCopy, disableEvents, applyDeleted, ignoreDeleteFails,
                       conflictManager);
}

void clsDataSource::CopyReference(const Variant &refItem, clsDataSource &destination, const Variant &overwriteRelated,
                                  bool basicCopy, bool disableEvents,
                                  const std::shared_ptr<itfDataConflict> &conflictManager)
{
    // The two trues are applyDeleted and ignoreDeleteFails; CopyReferenceEx lets the caller turn
    // either off.
    CopyReferenceEx(refItem, destination, overwriteRelated, basicCopy, disableEvents, true, true, conflictManager);
}

// True means the selection was walked to its end or was empty. False means it was stopped: if the
// progress object refuses row 4 of 10, rows 1 to 3 stay copied, and a transaction begun by the run
// is committed. Both data sources must be owned by a shared_ptr, because the run calls
// shared_from_this() on them.
bool clsDataSource::CopySelectedRows(clsDataSource &destination, bool overwriteRecord, const Variant &overwriteRelated,
                                     QString *useIndexName, bool basicCopy,
                                     const std::shared_ptr<itfProgress> &progress, bool disableAllEvents, const std::shared_ptr<itfDataConflict> &conflictManager,
                                     const QString &forceCopyFileFieldNames, bool speedBySignatureTest)
{
    // useIndexName may be null; otherwise the index settled on is written back through it. A
    // non-empty forceCopyFileFieldNames replaces the source's own list for the run only.
    return transfer::RowsCopy(*this, destination)
        .copySelection({overwriteRecord, overwriteRelated, useIndexName, basicCopy, progress, disableAllEvents,
                        conflictManager, forceCopyFileFieldNames, speedBySignatureTest});
}

// ---- deletion of the selection

bool clsDataSource::DeleteSelectedRows(bool deleteChild, const std::shared_ptr<itfProgress> &progress,
                                       bool validateIntegrity, bool deleteContainer, bool disableAllEvents,
                                       bool skipReferencedRows, bool leaveParent)
{
    // False comes back only when the progress object refuses a row; the rows before it stay
    // deleted, and a transaction begun by the run is committed, not rolled back. An empty
    // selection returns true before any transaction is begun.
    return transfer::SelectedRowsDelete(*this).run(deleteChild, progress, validateIntegrity, deleteContainer,
                                                   disableAllEvents, skipReferencedRows, leaveParent);
}
