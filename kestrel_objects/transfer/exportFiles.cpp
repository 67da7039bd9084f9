// What the exports share: the text file, the exported columns, the walk over
// the selection and the totals.

#include "transfer/export_p.h"

#include "connection/clsConnection.h"
#include "connection/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace transfer::exporting {

namespace {
// Large enough that a walk writes in few system calls, small enough that a
// file is never held whole in memory.
constexpr qsizetype kBufferSize = 64 * 1024;

// What a database engine may leave beside its file: a rollback journal, a
// write-ahead log and its shared-memory index.
const char *const kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

/// A hidden name beside `target` that no file has yet.
QString freeNameBeside(const QString &target)
{
    // The name stays in the target's own folder, so the later rename does not have to cross file
    // systems. For /data/out.db it is /data/.out.db.<random, base 36>.tmp.
    const QFileInfo info(target);
    for (;;) {
        const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
            + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        // exists() follows links and answers false for a link whose goal is gone, hence the second
        // test: such a name is taken too.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

/// Copies a file into a new one; a failing write raises the runtime's file
/// error with its errno, so a full disk reads as one.
void copyInto(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) modOSWinUtil::RaiseFileError(in);
    QFile out(to);
    // NewOnly fails if a file of that name has appeared since it was chosen, instead of
    // overwriting it. Unbuffered makes errno after a write belong to that very write.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        modOSWinUtil::RaiseFileError(out);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kBufferSize);
        // read() returns an empty array both at the end and on failure; only error() tells them
        // apart.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) modOSWinUtil::RaiseFileError(in);
        errno = 0;
        if (out.write(chunk) != chunk.size()) modOSWinUtil::RaiseFileError(out, errno);
    }
}

} // namespace

StagedFile::StagedFile(const QString &target, bool startFromTarget) : target_(target), path_(freeNameBeside(target))
{
    // Without a file to start from nothing is created here: path() is then just a free name, and
    // the writer makes the file.
    if (!startFromTarget || !QFileInfo(target).isFile()) return;
    try {
        copyInto(target, path_);
        // Changes an engine has not yet moved from its log into the file.
        const QString log = target + QStringLiteral("-wal");
        if (QFileInfo(log).isFile()) copyInto(log, path_ + QStringLiteral("-wal"));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a half-made copy
        // has to be removed here.
        discard();
        throw;
    }
}

StagedFile::~StagedFile()
{
    if (!committed_) discard();
}

void StagedFile::discard() const
{
    // The results are ignored on purpose: remove() merely returns false for a file that was never
    // made, and this also runs from the destructor, where nothing may be thrown.
    QFile::remove(path_);
    for (const char *suffix : kSideFileSuffixes) QFile::remove(path_ + QLatin1String(suffix));
}

void StagedFile::commit()
{
    // rename() replaces the target in one step: a reader sees the old file
    // or the new one, never a part.
    errno = 0;
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0) {
        // Kept before the QFile is built and the error raised, since either could change errno.
        const int osError = errno;
        QFile target(target_);
        modOSWinUtil::RaiseFileError(target, osError);
    }
    // Set only after the rename succeeded; if the raise above leaves commit(), the destructor
    // still removes the staged file and the target is unchanged.
    committed_ = true;
    for (const char *suffix : kSideFileSuffixes) QFile::remove(path_ + QLatin1String(suffix));
}

void checkTargetPath(clsDataSource &ds, const QString &path)
{
    if (!path.contains(QChar(0)) && !path.endsWith(QLatin1Char('/'))) return;
    // The NUL is shown as the two characters \0, so the message displays where it stands.
    const QString shown = QString(path).replace(QChar(0), QStringLiteral("\\0"));
    modGlobal::RaiseLibraryError(ds.ObjectName(), krxrInvalidArgument,
                                 datasource::italian(ds) ? QStringLiteral("Percorso del file non valido [%1]").arg(shown)
                                                         : QStringLiteral("Invalid file path [%1]").arg(shown));
}

void refuseFolderTarget(const QString &path)
{
    // An ordinary file at the path is left alone here; only a folder goes on to removeExisting,
    // whose failure to delete it as a file becomes the error raised.
    if (QFileInfo(path).isDir()) removeExisting(path);
}

QString htmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the original characters, so the "&" of an inserted entity is not escaped
    // again: a<b&c becomes a&lt;b&amp;c.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

// Quotes are replaced after htmlText; the other way round the "&" of &quot; would itself be
// escaped.
QString htmlAttribute(const QString &text) { return htmlText(text).replace(QLatin1Char('"'), QStringLiteral("&quot;")); }

TextFile::TextFile(const QString &path, Mode mode) : mode_(mode)
{
    // Unbuffered, so that a failed write is seen at once with its errno
    // (a full disk or file-size limit is told apart from other failures).
    if (mode == Mode::Replace) {
        // QSaveFile writes to a temporary file, so an existing target keeps its content until
        // commit().
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) modOSWinUtil::RaiseFileError(*file);
        file_ = std::move(file);
    } else {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            modOSWinUtil::RaiseFileError(*file);
        existed_ = QFileInfo::exists(path);
        // Taken before the first append: the length to which the destructor cuts the file back if
        // commit() is not reached.
        originalSize_ = file->size();
        file_ = std::move(file);
    }
}

TextFile::~TextFile()
{
    // An uncommitted QSaveFile discards its temporary file by itself.
    if (committed_ || mode_ != Mode::Append) return;
    // mode_ decides the concrete class behind file_: QFile for Append, QSaveFile for Replace. The
    // casts here and in commit() depend on the constructor keeping to that.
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
    // Converted before it is buffered, so the limit counts ANSI bytes, not characters. One long
    // text may take the buffer past 64 KB; it is then written whole.
    buffer_.append(vb::toAnsi(text));
    if (buffer_.size() >= kBufferSize) flushBuffer();
}

void TextFile::flushBuffer()
{
    if (buffer_.isEmpty()) return;
    errno = 0;
    if (file_->write(buffer_) != buffer_.size()) modOSWinUtil::RaiseFileError(*file_, errno);
    // Reached only after a complete write; on failure the raise comes first and the buffer keeps
    // its bytes.
    buffer_.clear();
}

void TextFile::commit()
{
    // The destructor writes no buffered text, so whatever is still in the buffer would be lost
    // without this flush.
    flushBuffer();
    if (mode_ == Mode::Replace) {
        auto *saved = static_cast<QSaveFile *>(file_.get());
        errno = 0;
        if (!saved->commit()) modOSWinUtil::RaiseFileError(*saved, errno);
    } else {
        file_->close();
    }
    // Last on purpose: a failure in the flush or the rename leaves it false, and the destructor
    // then undoes an appended file.
    committed_ = true;
}

void removeExisting(const QString &path)
{
    const QFileInfo info(path);
    // The link test lets a link with a missing goal be removed as well, though exists() denies it.
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove()) modOSWinUtil::RaiseFileError(file);
}

bool isExported(const clsDefColumn &column, const QString &oidColumnName)
{
    // The OID column passes even if it is a system field or hidden from the user. The names are
    // compared with regard to case.
    return column.Name() == oidColumnName || (column.CanUserView() && !column.SystemField());
}

std::vector<Column> exportedColumns(clsDataSource &ds, const QString &fieldsSequence)
{
    std::vector<com::Variant> items;
    if (!fieldsSequence.isEmpty()) {
        // Blanks around a name are not trimmed: "A, B" asks for "A" and " B".
        for (const QString &name : fieldsSequence.split(QLatin1Char(','))) items.emplace_back(name);
    } else {
        for (int16_t i = 1; i <= ds.ColCount(); ++i) items.emplace_back(int32_t(i));
    }
    const QString oidName = ds.Table()->OIDColumnName();
    std::vector<Column> columns;
    for (com::Variant &item : items) {
        auto def = ds.ColField(item);
        // A column named in the list but not exportable is dropped without an error, so the result
        // can be shorter than the list. The test has to come before def is moved away.
        if (isExported(*def, oidName)) columns.push_back({std::move(item), std::move(def)});
    }
    return columns;
}

int32_t walkRows(clsDataSource &ds, const std::shared_ptr<itfProgress> &progress,
                 const std::function<void(int32_t written)> &writeRow)
{
    int32_t total = 0;
    if (progress) {
        // The count is asked for at the last row, which moves the data source; RowFirst below
        // brings it back before the walk.
        ds.RowLast();
        total = ds.RowCount(false);
        progress->OnStart(krxeExportTableRow, total);
    }
    ds.RowFirst();
    int32_t written = 0;
    while (!ds.EOF_()) {
        // Asked before the row is written, with the number it would get. If the fourth of 10 rows
        // is refused, three are written, no error is raised and the total returned is still 10.
        if (progress && !progress->OnProgress(krxeExportTableRow, total, written + 1, ds.ThisDS(), nullptr)) break;
        writeRow(++written);
        ds.RowNext();
    }
    return total;
}

void endWalk(const std::shared_ptr<itfProgress> &progress, int32_t total)
{
    // walkRows calls OnStart but never OnEnd, so its caller closes the progress here with the
    // total it got back.
    if (progress) progress->OnEnd(krxeExportTableRow, total);
}

QString rowTableOpen(clsDataSource &ds)
{
    // For object Orders and OID 17 this gives <TABLE ID="Orders_17" BORDER=1>. The data source
    // must stand on the row being written.
    return kTableOpen
        + htmlAttribute(ds.Table()->ObjectName() + QLatin1Char('_') + clsDataSourceLibrary::GetCurrentRowOID(ds).toString())
        + kTableOpenEnd;
}

void forEachShownReference(clsDataSource &ds, const clsTable &table, bool multipleOnly,
                           const std::function<void(const clsDefReference &, clsDataSource &elements)> &write)
{
    const auto references = table.References();
    for (int16_t r = 1; r <= references->Count(); ++r) {
        const auto reference = references->Item(r);
        if (reference->SystemReference() || !reference->CanUserView()) continue;
        if (multipleOnly && !reference->MultipleElements()) continue;
        const auto elements = ds.GetReference(reference->Name());
        // Empty references are skipped, so the callback can write a heading without checking that
        // elements follow.
        if (elements->DataEmpty()) continue;
        write(*reference, *elements);
    }
}

void writeElementLines(TextFile &out, const clsDefReference &reference, clsDataSource &elements)
{
    const QString code = reference.CodeColumnName();
    const QString description = reference.DescriptionColumnName();
    out.line(reference.PresentationName());
    // No RowFirst here: the caller positions the elements, and they are left at their end. Code
    // "A1" and description "Red", TAB, "large" give "A1", TAB, "Red large"; without a code column
    // the TAB is left out too.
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
    // Splitting an empty text would give a list with one empty name instead of no names.
    if (fields.isEmpty()) return {};
    // A column's name has to be upper-cased before it is looked up in this list.
    return fields.toUpper().split(QLatin1Char(','));
}

QString totalText(clsDataSource &ds, const clsDefColumn &column)
{
    const QString name = column.Name();
    const com::Variant sum = ds.CalculateColValue(name, krxcSum, false, false);
    // The sum is handed in as the value to format, so it is shown through the column's own
    // formatting.
    return ds.FormattedColValue(com::Variant(name), false, false, sum, false, false);
}

} // namespace transfer::exporting
