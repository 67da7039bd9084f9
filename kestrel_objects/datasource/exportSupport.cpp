// What the exports share: the text file, the exported columns, the walk over
// the selection and the totals.

#include "datasource/export_p.h"

#include "connection/clsConnection.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modOSWinUtil.h"

#include "com/Runtime.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace datasource::exporting {

namespace {
// Large enough that a walk writes in few system calls, small enough that a
// file is never held whole in memory.
constexpr qsizetype kBufferSize = 64 * 1024;
} // namespace

TextFile::TextFile(const QString &path, Mode mode) : mode_(mode)
{
    // Unbuffered, so that a failed write is seen at once with its errno
    // (a full disk or file-size limit is told apart from other failures).
    if (mode == Mode::Replace) {
        // QSaveFile writes to a temporary file, so a file already at the path keeps its content
        // until commit() succeeds.
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) modOSWinUtil::RaiseFileError(*file);
        file_ = std::move(file);
    } else {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            modOSWinUtil::RaiseFileError(*file);
        existed_ = QFileInfo::exists(path);
        // Append writes straight into the target. The size taken before the first write is where
        // the destructor cuts the file back to.
        originalSize_ = file->size();
        file_ = std::move(file);
    }
}

// Without a commit() the export counts as failed: text still in buffer_ is dropped, never flushed,
// and an append is undone. This also covers an exception thrown while rows are being written.
TextFile::~TextFile()
{
    // An uncommitted QSaveFile discards its temporary file by itself.
    if (committed_ || mode_ != Mode::Append) return;
    auto *file = static_cast<QFile *>(file_.get());
    if (existed_) file->resize(originalSize_);
    else file->remove();
}

void TextFile::line(const QString &text)
{
    piece(text);
    buffer_.append("\r\n");
    if (buffer_.size() >= kBufferSize) flushBuffer();
}

void TextFile::piece(const QString &text)
{
    // The limit counts converted bytes, not characters: 65,530 bytes held plus a piece of 10 make
    // 65,540, over 65,536, and the whole buffer goes out in one write.
    buffer_.append(vb::toAnsi(text));
    if (buffer_.size() >= kBufferSize) flushBuffer();
}

void TextFile::flushBuffer()
{
    if (buffer_.isEmpty()) return;
    // Cleared so that an errno left by some earlier call is not reported as the cause of this
    // failure. A short write counts as a failure too.
    errno = 0;
    if (file_->write(buffer_) != buffer_.size()) modOSWinUtil::RaiseFileError(*file_, errno);
    buffer_.clear();
}

void TextFile::commit()
{
    flushBuffer();
    if (mode_ == Mode::Replace) {
        auto *saved = static_cast<QSaveFile *>(file_.get());
        errno = 0;
        if (!saved->commit()) modOSWinUtil::RaiseFileError(*saved, errno);
    } else {
        file_->close();
    }
    // Set last: when the flush of an append fails, the destructor still sees an uncommitted file
    // and rolls it back.
    committed_ = true;
}

void removeExisting(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well. Nothing at the path is not an error.
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove()) modOSWinUtil::RaiseFileError(file);
}

// The OID column is exported even when it is a system field or hidden from the user.
bool isExported(const clsDefColumn &column, const QString &oidColumnName)
{
    return column.Name() == oidColumnName || (column.CanUserView() && !column.SystemField());
}

// Takes the columns named in fieldsSequence, in that order, or else all by position from 1. Names
// are used exactly as they stand between the commas, and those isExported refuses are left out
// silently.
std::vector<Column> exportedColumns(clsDataSource &ds, const QString &fieldsSequence)
{
    std::vector<com::Variant> items;
    if (!fieldsSequence.isEmpty()) {
        for (const QString &name : fieldsSequence.split(QLatin1Char(','))) items.emplace_back(name);
    } else {
        for (int16_t i = 1; i <= ds.ColCount(); ++i) items.emplace_back(int32_t(i));
    }
    const QString oidName = ds.Table()->OIDColumnName();
    std::vector<Column> columns;
    for (com::Variant &item : items) {
        auto def = ds.ColField(item);
        if (isExported(*def, oidName)) columns.push_back({std::move(item), std::move(def)});
    }
    return columns;
}

// Returns the total announced to the progress object, not the rows written, and 0 without one. The
// caller hands it to endWalk, since OnEnd is not called here, even after a cancel.
int32_t walkRows(clsDataSource &ds, const std::shared_ptr<itfProgress> &progress,
                 const std::function<void(int32_t written)> &writeRow)
{
    int32_t total = 0;
    if (progress) {
        // Only a progress object needs the total, so only then is the trip to the last row made;
        // RowFirst below brings the cursor back.
        ds.RowLast();
        total = ds.RowCount(false);
        progress->OnStart(krxeExportTableRow, total);
    }
    ds.RowFirst();
    int32_t written = 0;
    while (!ds.EOF_()) {
        // Asked before the row is written: a refusal at the third row leaves two written, and the
        // walk ends without an error.
        if (progress && !progress->OnProgress(krxeExportTableRow, total, written + 1, ds.ThisDS(), nullptr)) break;
        writeRow(++written);
        ds.RowNext();
    }
    return total;
}

void endWalk(const std::shared_ptr<itfProgress> &progress, int32_t total)
{
    if (progress) progress->OnEnd(krxeExportTableRow, total);
}

QString rowTableOpen(clsDataSource &ds)
{
    // A table with object name Customer and a current row OID of 42 gives Customer_42 between the
    // two markers.
    return kTableOpen + ds.Table()->ObjectName() + QLatin1Char('_')
        + clsDataSourceInternal::GetCurrentRowOID(ds).toString() + kTableOpenEnd;
}

void forEachShownReference(clsDataSource &ds, const clsTable &table, bool multipleOnly,
                           const std::function<void(const clsDefReference &, clsDataSource &elements)> &write)
{
    const auto references = table.References();
    for (int16_t r = 1; r <= references->Count(); ++r) {
        const auto reference = references->Item(r);
        if (reference->SystemReference() || !reference->CanUserView()) continue;
        if (multipleOnly && !reference->MultipleElements()) continue;
        // Fetched only after the cheaper checks on the definition. The elements are held just for
        // this turn of the loop, so the callback must not keep the reference.
        const auto elements = ds.GetReference(reference->Name());
        if (elements->DataEmpty()) continue;
        write(*reference, *elements);
    }
}

// Starts at the elements' current row, without a RowFirst, and leaves them at the end. The tab
// separates code from description, which is why both values pass through withoutTabs.
void writeElementLines(TextFile &out, const clsDefReference &reference, clsDataSource &elements)
{
    const QString code = reference.CodeColumnName();
    const QString description = reference.DescriptionColumnName();
    out.line(reference.PresentationName());
    for (; !elements.EOF_(); elements.RowNext()) {
        if (!code.isEmpty()) out.piece(withoutTabs(elements.FormattedColValue(com::Variant(code))) + QLatin1Char('\t'));
        if (!description.isEmpty()) out.piece(withoutTabs(elements.FormattedColValue(com::Variant(description))));
        out.line();
    }
    out.line();
}

QStringList summableColumns(clsDataSource &ds)
{
    const QString fields = ds.GetCalculableSumFields();
    // Splitting an empty string would give a list of one empty name. The names come back in upper
    // case, so compare them with upper-cased column names.
    if (fields.isEmpty()) return {};
    return fields.toUpper().split(QLatin1Char(','));
}

QString totalText(clsDataSource &ds, const clsDefColumn &column)
{
    const QString name = column.Name();
    const com::Variant sum = ds.CalculateColValue(name, krxcSum, false, false);
    // The sum is passed in as the value to format, so the total looks like the column's own
    // values.
    return ds.FormattedColValue(com::Variant(name), false, false, sum, false, false);
}

} // namespace datasource::exporting
