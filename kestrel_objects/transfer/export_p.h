#pragma once

// Library-private: what the exports of a data source share: the text file
// they write, the columns they export, the walk over the selection with its
// progress calls, and the totals of summable columns.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFileDevice;
class clsConnection;
class clsDataSource;
class clsDefColumn;
class clsDefReference;
class clsTable;
class itfDataConflict;
class itfProgress;

namespace transfer::exporting {

/// A text file of an export in the ANSI code page: each write is a line
/// (followed by CR LF) or a piece. A new file is written beside its target
/// and renamed into place by commit(); an appended file that is never
/// committed is cut back to the size it had, so a failed export leaves no
/// partial output that reads as complete.
class TextFile {
public:
    enum class Mode { Replace, Append };
    explicit TextFile(const QString &path, Mode mode = Mode::Replace);
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void line(const QString &text = {});
    void piece(const QString &text);
    void commit();

private:
    void flushBuffer();

    std::unique_ptr<QFileDevice> file_;
    QByteArray buffer_;
    Mode mode_;
    qint64 originalSize_ = 0;
    bool existed_ = false;
    bool committed_ = false;
};

/// Deletes the file at `path` when one (or a folder) is there; a failure
/// raises the runtime's file error.
void removeExisting(const QString &path);
/// Refuses (invalid argument) a target that cannot name a file of its own:
/// a NUL in it (the system would cut the name there) or a trailing "/".
void checkTargetPath(clsDataSource &ds, const QString &path);
/// A folder at a target to be replaced fails as deleting it would, before
/// anything is written.
void refuseFolderTarget(const QString &path);

/// A file that another writer (the recordset's persistence, a database
/// engine) makes beside its target under a name of its own: renamed over
/// the target by commit(), else removed with the side files a database
/// engine leaves beside it, so that a failure leaves the target as it was.
class StagedFile {
public:
    /// `startFromTarget`: the staged file begins as a copy of the target
    /// (when there is one), for writers that add to it.
    StagedFile(const QString &target, bool startFromTarget);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &path() const { return path_; }
    void commit();

private:
    void discard() const;

    QString target_, path_;
    bool committed_ = false;
};

/// An exported column: the item it was chosen by (a name of the field list
/// or a position from 1) and its definition.
struct Column {
    com::Variant item;
    std::shared_ptr<clsDefColumn> def;
};

/// The table's OID column, or one the user may see that is no system field.
bool isExported(const clsDefColumn &column, const QString &oidColumnName);
/// The columns of the field list ("," between names, taken as they stand),
/// or every column of the data source by position, that are exported.
std::vector<Column> exportedColumns(clsDataSource &ds, const QString &fieldsSequence);

/// Walks the rows of a data source that has rows from its first one, calling
/// `writeRow` with the number of the row written (from 1), until the end or
/// until the progress object answers anything but True. With a progress
/// object the total is taken at the last row first and OnStart is called.
/// Returns the total (0 without a progress object).
int32_t walkRows(clsDataSource &ds, const std::shared_ptr<itfProgress> &progress,
                 const std::function<void(int32_t written)> &writeRow);
/// OnEnd of the walk, when a progress object is given.
void endWalk(const std::shared_ptr<itfProgress> &progress, int32_t total);

// The HTML pieces both the page exports and the row export write.
inline const QString kTableOpen = QStringLiteral("<TABLE ID=\"");
inline const QString kTableOpenEnd = QStringLiteral("\" BORDER=1>");
inline const QString kNameClose = QStringLiteral("</TD><TD>");
inline const QString kFieldClose = QStringLiteral("</TD></TR>");
inline const QString kEmptyFieldClose = QStringLiteral("&nbsp;</TD></TR>");
inline const QString kRecordEnd = QStringLiteral("</TABLE><BR>");
inline const QString kRowEnd = QStringLiteral("</TR>");

/// The value's cell closing its name-value row: a blank stands in for an
/// empty value.
inline QString fieldCellEnd(const QString &value) { return value.isEmpty() ? kEmptyFieldClose : value + kFieldClose; }
/// The opening of the table a row is written in, named by the data source's
/// object and the current row's OID.
QString rowTableOpen(clsDataSource &ds);

/// A text with every TAB turned into a blank.
inline QString withoutTabs(QString text) { return text.replace(QLatin1Char('\t'), QLatin1Char(' ')); }
/// A text as an HTML page shows it: "&", "<" and ">" escaped.
QString htmlText(const QString &text);
/// The same inside a double-quoted attribute, its quotes escaped too.
QString htmlAttribute(const QString &text);

/// Calls `write` for each reference of `table` an export shows (no system
/// reference, one the user may see) whose rows for the current row of `ds`
/// are not empty, with the data source of those rows; `multipleOnly` leaves
/// single references out before their rows are asked for.
void forEachShownReference(clsDataSource &ds, const clsTable &table, bool multipleOnly,
                           const std::function<void(const clsDefReference &, clsDataSource &elements)> &write);
/// A multiple reference in the text exports: its name, a line per element
/// from the current one (code, TAB, description; TABs inside turned into
/// blanks), then an empty line.
void writeElementLines(TextFile &out, const clsDefReference &reference, clsDataSource &elements);

/// The summable columns' names, upper-cased.
QStringList summableColumns(clsDataSource &ds);
/// The formatted sum of a column over the selection.
QString totalText(clsDataSource &ds, const clsDefColumn &column);

/// The selection into a database of the library in a local database file:
/// its system tables, the table made from the declaration, the rows copied
/// by the multi-row copy with the copy's options.
void exportToLibraryDatabase(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress,
                             bool overwriteRecord, const com::Variant &overwriteRelated, bool speedBySignatureTest,
                             bool basicCopy, const QString &forceCopyFileFieldNames, bool disableAllEvents,
                             const std::shared_ptr<itfDataConflict> &conflictManager);
/// The selection into a plain table of the exported columns of a local
/// database file, made when missing, every row appended field by field.
void exportToPlainTable(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress,
                        const QString &fieldsSequence);

} // namespace transfer::exporting
