#pragma once

// Library-private: the services that move rows into and out of data sources
// through their public members (the exports, the copy of rows between data
// sources, possibly of two databases, and the deletion of a whole
// selection). The data source's members of the same names call them; no
// public header includes this one.
//
//     transfer::RowsCopy(source, destination).copySelection(options);
//     transfer::DataExport(ds).exportCsv(fileName, QStringLiteral(";"), true);

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDataSource;
class itfDataConflict;
class itfProgress;

namespace transfer {

namespace copy {
struct LookupShape;
}

/// The exports of one data source: its selection written to files in the
/// export formats or as delimited text, and its current row as text or
/// HTML to a file or the clipboard (the members of the data source of the
/// same names say what each writes).
class DataExport final {
public:
    explicit DataExport(clsDataSource &source) : m_source(source) {}

    /// The text of a column of the current row as the exports write it.
    QString presentationValue(const com::Variant &item);
    void exportData(Kestrel_ExportDataFormat exportType, const QString &fileName,
                    const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence, bool replaceFile,
                    bool overwriteRecord, const com::Variant &overwriteRelated, bool speedBySignatureTest,
                    bool basicCopy, const QString &forceCopyFileFieldNames, bool disableAllEvents,
                    const std::shared_ptr<itfDataConflict> &conflictManager);
    void exportCsv(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                   const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence, bool addTotals);
    void exportRow(Kestrel_ExportRowFormat exportType, const QString &fileName, bool append);

private:
    clsDataSource &m_source;
};

/// What one row copy is asked for (clsDataSource::CopyRowEx's arguments).
struct RowCopyOptions {
    bool overwriteElement = true;
    com::Variant overwriteRelated = com::Variant::missing();
    /// The destination's matching index; written back with the one chosen.
    QString *useIndexName = nullptr;
    bool basic = false;
    bool disableEvents = false;
    QString excludeFields{};
    bool ignoreParent = false;
    bool useCurrentDestinationRow = false;
    bool disableAllParentIdentify = false;
    std::shared_ptr<itfDataConflict> conflicts{};
    bool speedBySignature = false;
    QString onlyFields{};
    /// A selection copy's proof of its lookup's form, shared by its rows.
    copy::LookupShape *lookupShape = nullptr;
};

/// What a copy of the whole selection is asked for (clsDataSource::CopySelectedRows's arguments).
struct SelectionCopyOptions {
    bool overwriteRecord = true;
    com::Variant overwriteRelated = com::Variant::missing();
    QString *useIndexName = nullptr;
    bool basic = false;
    std::shared_ptr<itfProgress> progress{};
    bool disableAllEvents = true;
    std::shared_ptr<itfDataConflict> conflicts{};
    QString forceCopyFileFieldNames{};
    bool speedBySignature = true;
};

/// Copies of rows of one data source into another: one row with its parent
/// and referenced rows, one reference of the current row, or every row of
/// the selection in one transaction and one copy map.
class RowsCopy final {
public:
    RowsCopy(clsDataSource &source, clsDataSource &destination) : m_source(source), m_destination(destination) {}

    /// The destination row's OID; `oid` names the source row (the current
    /// one when missing, whose OID is then written back).
    com::Variant copyRow(const RowCopyOptions &options, com::Variant *oid);
    void copyReference(const com::Variant &refItem, const com::Variant &overwriteRelated, bool basicCopy,
                       bool disableEvents, bool applyDeleted, bool ignoreDeleteFails,
                       const std::shared_ptr<itfDataConflict> &conflictManager);
    /// False when the progress object stopped the copy.
    bool copySelection(const SelectionCopyOptions &options);

private:
    clsDataSource &m_source;
    clsDataSource &m_destination;
};

/// The deletion of every row a data source shows, in one transaction.
class SelectedRowsDelete final {
public:
    explicit SelectedRowsDelete(clsDataSource &rows) : m_rows(rows) {}

    /// False when the progress object stopped the walk.
    bool run(bool deleteChild, const std::shared_ptr<itfProgress> &progress, bool validateIntegrity,
             bool deleteContainer, bool disableAllEvents, bool skipReferencedRows, bool leaveParent);

private:
    clsDataSource &m_rows;
};

} // namespace transfer
