#include "quorvik/ui/printing/PdfMerge.h"

#include "com/CaughtError.h"

#include <QFile>
#include <QtGlobal>

// The library's interfaces with std::shared_ptr only, without its old
// pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

namespace quorvik::pdf {

namespace {

using namespace Qt::StringLiterals;

/// What the user is told of a file the PDF library refused.
QString reason(const QPDFExc &e)
{
    switch (e.getErrorCode()) {
    case qpdf_e_password: return u"il file è protetto da password"_s;
    case qpdf_e_damaged_pdf:
    case qpdf_e_pages:
    case qpdf_e_object: return u"non è un file PDF leggibile"_s;
    default: return QString::fromStdString(e.getMessageDetail());
    }
}

/// The joined file written through a file of our own: the library leaves
/// unchecked the flush where a full disk shows itself, and a file written
/// only in part would pass for joined (and its jobs be deleted).
class FileSink final : public Pipeline {
public:
    explicit FileSink(QFile &file) : Pipeline("joined file", nullptr), m_file(file) {}
    void write(unsigned char const *data, size_t length) override
    {
        if (!m_failed && m_file.write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
            m_failed = true;
    }
    void finish() override
    {
        if (!m_failed && !m_file.flush()) m_failed = true;
    }
    /// Whether everything written reached the file.
    bool whole() { return !m_failed && m_file.flush(); }

private:
    QFile &m_file;
    bool m_failed = false;
};

/// The file opens for that mode; else `error` names it with the system's reason.
bool openable(const QString &path, QIODevice::OpenMode mode, QString &error)
{
    QFile f(path);
    if (f.open(mode)) return true;
    error = path + u": "_s + f.errorString();
    return false;
}

} // namespace

bool MergeFiles(const QStringList &inputs, const QString &output, QString &error)
{
    error.clear();
    if (inputs.isEmpty()) {
        error = u"nessuna stampa da unire"_s;
        return false;
    }
    QPDF merged;
    merged.emptyPDF();
    QPDFPageDocumentHelper pages(merged);
    // The inputs stay open until the output is written: their pages' streams
    // are read from them only then.
    std::vector<std::unique_ptr<QPDF>> sources;
    QString current;
    try {
        for (const QString &path : inputs) {
            current = path;
            if (!openable(path, QIODevice::ReadOnly, error)) return false;
            auto &source = *sources.emplace_back(std::make_unique<QPDF>());
            source.setSuppressWarnings(true);
            source.processFile(QFile::encodeName(path).constData());
            const std::vector<QPDFPageObjectHelper> sourcePages = QPDFPageDocumentHelper(source).getAllPages();
            if (sourcePages.empty()) {
                error = path + u": il file non ha pagine"_s;
                return false;
            }
            for (const QPDFPageObjectHelper &page : sourcePages) pages.addPage(page, false);
            // The document's properties (title, author, program) are the first file's.
            if (sources.size() == 1) {
                QPDFObjectHandle info = source.getTrailer().getKey("/Info");
                if (info.isDictionary()) merged.getTrailer().replaceKey("/Info", merged.copyForeignObject(info));
            }
        }
        current = output;
        QFile joined(output);
        if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = output + u": "_s + joined.errorString();
            return false;
        }
        FileSink sink(joined);
        QPDFWriter writer(merged);
        writer.setOutputPipeline(&sink);
        writer.write();
        if (!sink.whole()) {
            error = output + u": "_s + joined.errorString();
            return false;
        }
    } catch (const QPDFExc &e) {
        error = current + u": "_s + reason(e);
        return false;
    } catch (const QPDFSystemError &e) {
        // A file the system could not read: its reason.
        error = current + u": "_s + qt_error_string(e.getErrno());
        return false;
    } catch (const std::exception &e) {
        // The library's other failures (out of memory, a logic error) name no
        // code of their own, and their text nothing the user knows.
        error = current + u": "_s + com::failureText(e);
        return false;
    }
    return true;
}

} // namespace quorvik::pdf
