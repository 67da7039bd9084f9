// Replies taken off the transfer control as a server on loopback sent them:
// chunked coding undone by the reader itself, compressed bodies inflated by
// each engine, into a text or a file, with progress and a stop.

#include "zlib_stream.h"

#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/modZLibTools_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "net/InetControl.h"
#include "testing/HttpTestServer.h"
#include "testing/PeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

using namespace kweb;
using quorvik::testing::HttpTestServer;
using Reply = HttpTestServer::Reply;

namespace {

using kwtest::zlibStream;

// Frames data in HTTP's chunked coding, each size in hexadecimal: 1000 bytes are announced as
// "3e8". The 17 characters of "trasporto a pezzi" in pieces of 5 give chunks of 5, 5, 5 and 2,
// then the zero chunk that ends the body. Empty data gives that last chunk alone; piece must be
// above zero or the loop does not advance.
QByteArray chunked(const QByteArray &data, int piece)
{
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += piece) {
        const QByteArray part = data.mid(at, piece);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// libcurl checks a chunked body itself and refuses a malformed one; the
// reader's own decoding of a malformed body is reached by a reply whose
// headers mention the coding (the reader looks for it in the header text)
// while its length delimits it.
Reply looseChunked(const QByteArray &body)
{
    // The "X-" makes it a header that libcurl does not act on, though its text still contains
    // "Transfer-Encoding: chunked". Content-Length is computed from the body so that the transfer
    // ends exactly where the body does.
    Reply r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Transfer-Encoding: chunked\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return r;
}

// Records each progress report and can ask for a stop at a chosen call, so a test knows exactly
// how far the reading got.
class ProgressLog final : public itfProgress {
public:
    QList<std::pair<int32_t, int32_t>> reports;  // (total, count)
    int stopAtCall = -1;
    int stoppedCalls = 0;
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        EXPECT_EQ(action, krxeImportData);
        reports << std::pair{total, count};
        return true;
    }
    // True at one call only: with stopAtCall 2 the first call says no and the second yes. The
    // default of -1 is not reached, since the count starts at 1.
    bool OnStopped() override { return ++stoppedCalls == stopAtCall; }
};

// One reply read as the stubs read it: in the control's notification of its completion.
struct Read {
    QString reply;
    qint64 received = 0;
    // A failure shows in one of two ways: as an exception, kept in raised, or as this flag, with
    // the error saved for the caller to pick up later.
    bool transferError = false;
    std::optional<com::ComError> raised;
};

// The defaults describe a plain reply read as text, of unknown size and without progress. Tests
// name only what differs, and designated initialisers must follow the order of declaration, so
// moving a field breaks the calls that use it.
struct Request {
    Reply serverReply;
    bool toFile = false;
    bool decompress = false;
    qint64 expected = 0;
    std::shared_ptr<itfProgress> progress = nullptr;
    bool showProgress = false;
    QString url = QStringLiteral("/pagina");
    int protocol = net::icHTTP;
};

class ReplyReading : public ::testing::Test {
protected:
    // Serves one canned reply on loopback, reads it inside the completion notification and returns
    // what the reader left behind. The file's contents go to written instead, since the reader
    // puts only the start of them in the reply.
    Read run(const Request &r)
    {
        HttpTestServer server([&](const HttpTestServer::Request &) { return r.serverReply; });
        net::InetControl inet;
        Read out;
        std::unique_ptr<QFile> file;
        if (r.toFile) {
            file = std::make_unique<QFile>(folder.filePath(QStringLiteral("ricevuto.bin")));
            EXPECT_TRUE(file->open(QIODevice::WriteOnly));
        }
        QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [&](int state) {
            // The signal also reports the earlier stages of a transfer; the body is read at
            // completion only.
            if (state != net::icResponseCompleted) return;
            // Set after the transfer has gone over HTTP, so the reader can be shown an FTP reply
            // without an FTP server.
            inet.setProtocol(r.protocol);
            // Caught inside the slot because Qt does not support exceptions passing through a
            // signal's emission.
            try {
                modWeb::ReadTransferReply(inet, file.get(), out.reply, r.decompress, r.expected, out.received,
                                          out.transferError, r.progress, r.showProgress);
            } catch (const com::ComError &e) {
                out.raised = e;
            }
        });
        inet.Execute(server.url(r.url), QStringLiteral("POST"), QByteArray("x"));
        QElapsedTimer clock;
        clock.start();
        // The notification is delivered by the event loop, so it has to be run here. The ten
        // seconds keep a transfer that does not finish from hanging the test.
        while (inet.StillExecuting() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (file) {
            // Closing flushes what is still buffered before the file is read again by name. If the
            // reader removed the file, opening fails and written becomes empty instead of keeping
            // an earlier run's bytes.
            file->close();
            written = file->open(QIODevice::ReadOnly) ? file->readAll() : QByteArray();
        }
        return out;
    }
    // The choice of engine is shared by the whole process; putting it back here also covers a test
    // that an ASSERT ended early.
    void TearDown() override { modZLibTools::SetUseNetCOMWrapper(true); }

    QTemporaryDir folder;
    // Set only by runs to a file. A run to text leaves the previous contents, so compare it right
    // after the run it belongs to.
    QByteArray written;
};

} // namespace

TEST_F(ReplyReading, ChunkedBodiesAreDecodedWhenReadAsBytes)
{
    struct Case {
        const char *what;
        Reply reply;
        QByteArray expected;
        QByteArray firstPiece;
    };
    const QByteArray first16 = "0123456789ABCDEF";
    // The first three are well formed. In the fourth, no line end comes within the first 16 bytes,
    // so all 21 bytes are kept as they are. In the fifth, the lone line end is not a size: it is
    // delivered as the first piece and "ciao" follows it. The last column is what the reply shows,
    // the first piece only.
    const Case cases[] = {
        {"five bytes and the last chunk", Reply::rawChunked("5\r\nciao!\r\n0\r\n\r\n"), "ciao!", "ciao!"},
        {"two chunks", Reply::rawChunked(chunked("trasporto a pezzi", 5)), "trasporto a pezzi", "trasp"},
        // What follows ";" is an extension, not more of the size.
        {"a size line with an extension", Reply::rawChunked("3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"), "abcde", "abc"},
        {"16 bytes without a line end: not chunked after all", looseChunked(first16 + "resto"), first16 + "resto", first16},
        {"a size line that is only a line end", looseChunked("\r\nciao"), "\r\nciao", "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reading to a file is what makes the reader take bytes, and so undo the chunks.
        const Read r = run({.serverReply = c.reply, .toFile = true});

        EXPECT_FALSE(r.raised.has_value()) << (r.raised ? r.raised->description().toStdString() : "");
        EXPECT_EQ(written, c.expected);
        EXPECT_EQ(r.received, c.expected.size());
        EXPECT_EQ(r.reply, QString::fromLatin1(c.firstPiece)) << "the reply is the start of the first piece";
    }
}

TEST_F(ReplyReading, TextModeAndFtpRepliesKeepTheChunkedBodyAsSent)
{
    const QByteArray body = "4\r\ndati\r\n0\r\n\r\n";
    const Read text = run({.serverReply = Reply::rawChunked(body)});
    EXPECT_EQ(text.reply, QString::fromLatin1(body)) << "a reply read as text is never de-chunked";

    // Also read to a file, where an HTTP reply would be decoded; the protocol alone makes the
    // reader leave the sizes in.
    const Read ftp = run({.serverReply = Reply::rawChunked(body), .toFile = true, .protocol = net::icFTP});
    EXPECT_EQ(written, body);
    EXPECT_FALSE(ftp.raised.has_value());
}

TEST_F(ReplyReading, AFileReceivesTheBytesAndTheReplyOnlyTheStartOfTheFirstPiece)
{
    QByteArray bytes;
    // Runs through all 256 byte values, zero and line ends included, so a conversion to text
    // anywhere on the way to the file would change something.
    for (int i = 0; i < 40000; ++i) bytes += char(i % 256);

    const Read r = run({.serverReply = Reply::text(bytes, "application/octet-stream"), .toFile = true,
                        .expected = bytes.size()});

    EXPECT_EQ(written, bytes) << "every byte as the server sent it";
    EXPECT_EQ(r.received, 40000);
    // The reader takes pieces of 16384 bytes, so 40000 arrive as 16384, 16384 and 7232, and the
    // reply holds the first of them.
    EXPECT_EQ(r.reply, vb::fromAnsi(bytes.left(16384)));
}

TEST_F(ReplyReading, CompressedRepliesAreInflatedByEitherEngine)
{
    QByteArray text;
    // The byte E8 is "è" in the ANSI code page and is not valid UTF-8 in this place, so the
    // comparison fails if the inflated bytes are decoded as anything but ANSI.
    for (int i = 0; i < 3000; ++i) text += "Articolo " + QByteArray::number(i) + " caff\xe8\r\n";
    const QByteArray stream = zlibStream(text);
    for (bool maker : {true, false}) {
        for (bool inChunks : {false, true}) {
            SCOPED_TRACE(testing::Message() << (maker ? "maker" : "Java") << (inChunks ? ", chunked" : ", whole"));
            modZLibTools::SetUseNetCOMWrapper(maker);
            // A compressed reply is read as bytes even when it ends up as text, so the chunk sizes
            // must come off before inflating. Pieces of 1000 bytes cut the stream at places that
            // mean nothing to zlib.
            const Reply reply = inChunks ? Reply::rawChunked(chunked(stream, 1000)) : Reply::text(stream);

            const Read r = run({.serverReply = reply, .decompress = true});

            EXPECT_FALSE(r.raised.has_value()) << (r.raised ? r.raised->description().toStdString() : "");
            EXPECT_EQ(r.reply, vb::fromAnsi(text));
            EXPECT_EQ(r.received, text.size()) << "characters delivered, more than the bytes sent";
        }
    }
    // The Java engine stops once its stream is finished, whatever follows.
    modZLibTools::SetUseNetCOMWrapper(false);
    const Read r = run({.serverReply = Reply::text(stream + "coda"), .decompress = true});
    EXPECT_EQ(r.reply, vb::fromAnsi(text));

    modZLibTools::SetUseNetCOMWrapper(true);
    // A body of no bytes is an empty reply, not a broken stream.
    const Read empty = run({.serverReply = Reply::text({}), .decompress = true});
    EXPECT_FALSE(empty.raised.has_value());
    EXPECT_EQ(empty.reply, QString());
}

TEST_F(ReplyReading, ACompressedReplyThatIsAPlainPageShowsThePageInTheError)
{
    // No zlib stream: the low half of its first byte, "<" or 3C hexadecimal, is 12, where a zlib
    // header has 8 for deflate. Inflating therefore fails at the very start.
    const QByteArray page = "<html>Errore della pagina</html>";

    modZLibTools::SetUseNetCOMWrapper(false);
    // Cleared first, so that the saved error found below can only come from this run.
    ClearError();
    const Read java = run({.serverReply = Reply::text(page, "text/html"), .decompress = true});
    EXPECT_FALSE(java.raised.has_value()) << "the Java engine's failure waits for the loop";
    EXPECT_TRUE(java.transferError);
    EXPECT_EQ(java.reply, QString::fromLatin1(page));
    ASSERT_TRUE(HasSavedError());
    EXPECT_TRUE(Saved().description.endsWith(QStringLiteral("\r\r DETTAGLI: \r") + QString::fromLatin1(page)))
        << Saved().description.toStdString();
    ClearError();

    modZLibTools::SetUseNetCOMWrapper(true);
    // The same page through the other engine: the error is thrown at once instead of being saved,
    // but its description ends with the page in the same way.
    const Read maker = run({.serverReply = Reply::text(page, "text/html"), .decompress = true});
    ASSERT_TRUE(maker.raised.has_value());
    EXPECT_TRUE(maker.raised->description().endsWith(QStringLiteral("\r\r DETTAGLI: \r") + QString::fromLatin1(page)));
}

TEST_F(ReplyReading, ProgressIsToldOnlyOfAKnownSizeAndAStopEndsTheReading)
{
    const QByteArray body(40000, 'x');
    auto log = std::make_shared<ProgressLog>();
    run({.serverReply = Reply::text(body), .expected = 40000, .progress = log, .showProgress = true});
    // The counts are running totals, 16384, then 32768, then 40000, and a closing report repeats
    // the full size.
    EXPECT_EQ(log->reports, (QList<std::pair<int32_t, int32_t>>{{40000, 16384}, {40000, 32768}, {40000, 40000}, {40000, 40000}}));

    // Each request lacks one of the two conditions, a known size or the wish to show progress, and
    // either lack is enough to silence the reports.
    for (Request r : {Request{.serverReply = Reply::text(body), .expected = 0, .showProgress = true},
                      Request{.serverReply = Reply::text(body), .expected = 40000, .showProgress = false}}) {
        auto silent = std::make_shared<ProgressLog>();
        r.progress = silent;
        run(r);
        EXPECT_TRUE(silent->reports.isEmpty());
    }

    auto stopping = std::make_shared<ProgressLog>();
    stopping->stopAtCall = 2;
    // No size and no progress display are given, yet the reader still asks whether to stop. The
    // first question is answered no and one piece of 16384 is read; the second ends the reading.
    const Read stopped = run({.serverReply = Reply::text(body), .progress = stopping});
    ASSERT_TRUE(stopped.raised.has_value());
    EXPECT_EQ(stopped.raised->number(), kCancelledNumber);
    EXPECT_EQ(stopped.raised->description(), QStringLiteral("[Inet] - Operazione annullata"));
    EXPECT_EQ(stopped.reply.size(), 16384) << "what was read before the stop stays";
}

TEST_F(ReplyReading, ABodyEndingInsideASizeLineIsAnError)
{
    // After the complete chunk "ciao!" a single byte is left, too short to be a size line, and the
    // reader takes it as the end of the body.
    const Read r = run({.serverReply = looseChunked("5\r\nciao!\r\n1"), .toFile = true});
    EXPECT_FALSE(r.raised.has_value()) << "one byte of a size line is the end";

    // Two bytes are left this time, a size without its line end, and that is an error. The chunk
    // decoded before it has already been written and stays in the file.
    const Read cut = run({.serverReply = looseChunked("5\r\nciao!\r\n10"), .toFile = true});
    EXPECT_TRUE(cut.raised.has_value());
    EXPECT_EQ(written, "ciao!");

    // The size line promises 9 bytes and only the 4 of "ciao" follow.
    const Read shortChunk = run({.serverReply = looseChunked("9\r\nciao"), .toFile = true});
    EXPECT_TRUE(shortChunk.raised.has_value()) << "a chunk shorter than its size line says";
}

TEST_F(ReplyReading, ADecompressionBombIsRefusedWithNothingOfItKeptWhileALargeRealReplyComesWhole)
{
    // Deflate shrinks at best about 1030 to 1, so these 200 MB of zeros travel as roughly 200 KB.
    const QByteArray bomb = kwtest::zlibOfZeros(200 * 1024 * 1024);
    // A recordset's rows as the pages send them: large, and as repetitive as real data get.
    QByteArray rows;
    // The changing numbers keep the rows from compressing like the zeros do, so their ratio stays
    // under the limit while the inflated size, 12 MB, is still large.
    for (int i = 0; rows.size() < 12 * 1024 * 1024; ++i)
        rows += "<z:row OID='" + QByteArray::number(i) + "' Codice='ART" + QByteArray::number(i % 977)
                + "' Descrizione='Articolo del listino' PrezzoVendita='" + QByteArray::number(i % 50) + ",90'/>\r\n";
    const QByteArray real = kwtest::zlibStream(rows);
    // Built from the reader's own constant, so a change of the limit does not break the
    // comparison.
    const QString refused = QStringLiteral("Risposta del server rifiutata: decompressa supera di oltre %1 volte i dati "
                                           "ricevuti (limite di sicurezza della decompressione)")
                                .arg(modWeb::kMaxInflateRatio);
    const QString fileName = folder.filePath(QStringLiteral("ricevuto.bin"));
    for (bool maker : {true, false}) {
        for (bool toFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << (maker ? "maker" : "Java") << (toFile ? ", to a file" : ", to a text"));
            modZLibTools::SetUseNetCOMWrapper(maker);
            // The good reply of an earlier round leaves this file behind, and the check below
            // would take it for a remnant of the refused one.
            QFile::remove(fileName);
            const quorviktest::PeakMemory memory;

            const Read bombed = run({.serverReply = Reply::text(bomb), .toFile = toFile, .decompress = true});

            ASSERT_TRUE(bombed.raised.has_value());
            EXPECT_EQ(bombed.raised->number(), kCustomErrorNumber);
            EXPECT_EQ(bombed.raised->description(), refused);
            EXPECT_TRUE(bombed.reply.isEmpty());
            EXPECT_FALSE(QFile::exists(fileName)) << "no file half written";
            EXPECT_LT(memory.risenKb(), 48 * 1024) << "refused long before its 200 MB";

            // Same engine and same target straight after the refusal, showing that the limit
            // concerns the ratio and that a refused reply leaves nothing behind that upsets the
            // next.
            const Read whole = run({.serverReply = Reply::text(real), .toFile = toFile, .decompress = true});
            EXPECT_FALSE(whole.raised.has_value()) << (whole.raised ? whole.raised->description().toStdString() : "");
            EXPECT_EQ(whole.received, rows.size());
            // The rows are plain ASCII, so turning the text back to ANSI gives the original bytes
            // exactly.
            EXPECT_EQ(toFile ? written : vb::toAnsi(whole.reply), rows);
        }
    }
}

TEST_F(ReplyReading, AReplyHeldAsTextPastItsLimitIsRefusedWithoutBeingHeldWhole)
{
    // Rows as repetitive as real data get, inflating far less than the
    // bomb's bound allows, to a text past the limit.
    QByteArray rows;
    // Runs until the rows are larger than the limit, not equal to it, so the inflated text is sure
    // to pass it.
    for (int i = 0; rows.size() <= modWeb::kMaxTextReply; ++i)
        rows += "<z:row OID='" + QByteArray::number(i) + "' Codice='ART" + QByteArray::number(i % 977)
                + "' Descrizione='Articolo del listino' PrezzoVendita='" + QByteArray::number(i % 50) + ",90'/>\r\n";
    const QByteArray deflated = kwtest::zlibStream(rows, 1);
    // Only the deflated form is needed from here; the rows, over 64 MB, are released before memory
    // is measured.
    rows = QByteArray();
    const QByteArray chunkedHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 10000 is hexadecimal for 65536 and must match the 0x10000 bytes that follow. 1024 such
    // chunks make 64 MiB, so the next one goes past the limit.
    const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n";
    struct Case {
        const char *what;
        Reply reply;
        bool decompress;
    } cases[] = {
        // At memory speed and never ending: only the limit ends it.
        {"endless", Reply::endless(chunkedHeaders, chunk, 0), false},
        {"deflated", Reply::text(deflated), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const quorviktest::PeakMemory memory;

        // No expected size is passed, so the refusal has to come from counting what arrives, not
        // from an announced length.
        const Read r = run({.serverReply = c.reply, .decompress = c.decompress});

        ASSERT_TRUE(r.raised.has_value());
        EXPECT_EQ(r.raised->number(), kCustomErrorNumber);
        // The 64 is written out here, unlike the loop above that uses the constant; changing the
        // limit means changing this text too.
        EXPECT_EQ(r.raised->description(), QStringLiteral("Risposta del server rifiutata: supera il limite di 64 MB di "
                                                          "una risposta letta come testo"));
        EXPECT_TRUE(r.reply.isEmpty()) << "nothing of it kept";
        // 64 MiB characters are 128 MiB; the text never grew past them.
        EXPECT_LT(memory.risenKb(), (128 + 48) * 1024);
    }
}
