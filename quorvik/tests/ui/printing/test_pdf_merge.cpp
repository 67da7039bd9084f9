// Joining PDF files as the PDF generator joins its jobs: files as the
// program's PDF writer makes them, files another program wrote with object
// and cross-reference streams (made here by the qpdf tool), a file updated
// incrementally, and the files it refuses. The pages are read back with
// poppler's tools.

#include "PdfOutputFixture.h"

#include "quorvik/ui/printing/PdfMerge.h"

#include <QPdfWriter>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using namespace Qt::StringLiterals;

class PdfMerge : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    /// A file of the program's PDF writer: one page per text.
    QString writePdf(const QString &name, const QStringList &pages, const QString &title = {})
    {
        QPdfWriter writer(path(name));
        if (!title.isEmpty()) writer.setTitle(title);
        QPainter painter(&writer);
        for (int i = 0; i < pages.size(); ++i) {
            if (i) writer.newPage();
            painter.setFont(QFont(u"Liberation Sans"_s, 14));
            painter.drawText(QPointF(600, 900), pages[i]);
        }
        return path(name);
    }

    /// The file rewritten by qpdf with its objects in object streams and its
    /// cross-reference table a stream.
    QString withObjectStreams(const QString &file, const QString &name)
    {
        QProcess qpdf;
        qpdf.start(u"qpdf"_s, {u"--object-streams=generate"_s, file, path(name)});
        EXPECT_TRUE(qpdf.waitForFinished(20000));
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        EXPECT_TRUE(data.contains("/ObjStm") && data.contains("/XRef")) << "qpdf wrote no streams";
        return path(name);
    }

    /// An incremental update appended to a file of the program's writer: a new
    /// document information object, titled `title`, and a cross-reference
    /// section of its own that goes back to the file's (/Prev).
    static void appendTitleUpdate(const QString &file, const QByteArray &title)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray data = f.readAll();
        const QString text = QString::fromLatin1(data);
        const auto size = QRegularExpression(u"/Size (\\d+)"_s).match(text);
        const auto root = QRegularExpression(u"/Root (\\d+) 0 R"_s).match(text);
        const qsizetype startxref = data.lastIndexOf("startxref");
        ASSERT_TRUE(size.hasMatch() && root.hasMatch() && startxref > 0);
        const QByteArray info = size.captured(1).toLatin1();
        const QByteArray previous = data.mid(startxref + 9).trimmed().split('\n').first().trimmed();
        QByteArray update = "\n";
        const qsizetype objectAt = data.size() + update.size();
        update += info + " 0 obj\n<< /Title (" + title + ") >>\nendobj\n";
        const qsizetype xrefAt = data.size() + update.size();
        update += "xref\n" + info + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
        update += "trailer\n<< /Size " + QByteArray::number(info.toInt() + 1) + " /Root " + root.captured(1).toLatin1()
                  + " 0 R /Info " + info + " 0 R /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(xrefAt)
                  + "\n%%EOF\n";
        ASSERT_EQ(f.write(update), update.size());
    }

    /// The document's title as pdfinfo reads it.
    static QString title(const QString &file)
    {
        QProcess p;
        p.start(u"pdfinfo"_s, {file});
        if (!p.waitForFinished(20000)) return {};
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(u"Title:")) return line.mid(6).trimmed();
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(PdfMerge, FilesOfTheProgramsWriterKeepEveryPageInOrder)
{
    const QString a = writePdf(u"a.pdf"_s, {u"PRIMA"_s, u"SECONDA"_s}, u"Vendite"_s);
    const QString b = writePdf(u"b.pdf"_s, {u"TERZA"_s}, u"Ordini"_s);
    QString error;

    ASSERT_TRUE(quorvik::pdf::MergeFiles({a, b}, path(u"ab.pdf"_s), error)) << error.toStdString();

    EXPECT_EQ(qvtest::pdfPages(path(u"ab.pdf"_s)), 3);
    EXPECT_EQ(qvtest::pdfText(path(u"ab.pdf"_s)), u"PRIMA SECONDA TERZA"_s);
    EXPECT_EQ(title(path(u"ab.pdf"_s)), u"Vendite"_s);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(PdfMerge, FilesWithObjectStreamsAndIncrementalUpdatesJoinWhole)
{
    const QString streams =
        withObjectStreams(writePdf(u"a.pdf"_s, {u"PRIMA"_s, u"SECONDA"_s}, u"Vendite"_s), u"streams.pdf"_s);
    const QString updated = writePdf(u"b.pdf"_s, {u"TERZA"_s}, u"Ordini"_s);
    // A reference written inside a text is text: it keeps its number.
    appendTitleUpdate(updated, "Ordine 3 0 R aggiornato");
    ASSERT_EQ(title(updated), u"Ordine 3 0 R aggiornato"_s);
    QString error;

    ASSERT_TRUE(quorvik::pdf::MergeFiles({updated, streams, updated}, path(u"joined.pdf"_s), error))
        << error.toStdString();

    EXPECT_EQ(qvtest::pdfPages(path(u"joined.pdf"_s)), 4);
    EXPECT_EQ(qvtest::pdfText(path(u"joined.pdf"_s)), u"TERZA PRIMA SECONDA TERZA"_s);
    EXPECT_EQ(title(path(u"joined.pdf"_s)), u"Ordine 3 0 R aggiornato"_s);
}

TEST_F(PdfMerge, WhatCannotBeJoinedIsNamedWithItsReason)
{
    const QString good = writePdf(u"good.pdf"_s, {u"PAGINA"_s});
    const QString junk = path(u"junk.pdf"_s);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a pdf");
    f.close();
    const QString missing = path(u"missing.pdf"_s);
    const QString noFolder = path(u"nessuna/cartella/out.pdf"_s);
    struct Case {
        QStringList inputs;
        QString output, error;
    };
    const Case cases[] = {
        {{}, path(u"x.pdf"_s), u"nessuna stampa da unire"_s},
        {{good, junk}, path(u"x.pdf"_s), junk + u": non è un file PDF leggibile"_s},
        {{good, missing}, path(u"x.pdf"_s), missing + u": "_s},
        {{good}, noFolder, noFolder + u": "_s},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.inputs.join(u", "_s).toStdString());
        QString error;
        EXPECT_FALSE(quorvik::pdf::MergeFiles(c.inputs, c.output, error));
        // The system's own reason follows a file it could not open.
        if (c.error.endsWith(u": "_s)) {
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
            EXPECT_GT(error.size(), c.error.size());
        } else {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_FALSE(QFile::exists(path(u"x.pdf"_s)));
    }
}

// A disk that fills while the joined file is written: the join fails and
// names the system's reason, as for a file that cannot be opened. A small
// file shows it only as it is closed (it was told joined, its jobs then
// deleted); a large one as its pages are written (it was told a failure of
// the program's own).
TEST_F(PdfMerge, AJoinedFileTheDiskHasNoRoomForIsAFailureWithTheSystemsReason)
{
    const QString full = u"/dev/full"_s;
    ASSERT_TRUE(QFileInfo::exists(full));
    QStringList many;
    for (int i = 0; i < 40; ++i) many << u"PAGINA "_s + QString::number(i);
    const std::pair<const char *, QString> cases[] = {
        {"a file smaller than one write", writePdf(u"small.pdf"_s, {u"PAGINA"_s})},
        {"a file of many writes", writePdf(u"large.pdf"_s, many)},
    };
    for (const auto &[name, input] : cases) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(quorvik::pdf::MergeFiles({input, input}, full, error));
        EXPECT_EQ(error, full + u": Spazio esaurito sul dispositivo"_s);
    }
}

} // namespace
