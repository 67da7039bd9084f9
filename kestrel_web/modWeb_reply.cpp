// Reading a reply off the transfer control once it is complete: piece by
// piece, undoing the chunked transfer coding itself when the body is read as
// bytes, inflating a compressed body through the thread's engine, into the
// caller's text or file, with progress and a stop between pieces.

#include "kestrel_web/modWeb_p.h"

#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/modZLibTools_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

namespace kweb::modWeb {

namespace {

constexpr int kTextPiece = 16384;
constexpr int kCompressedPiece = 32768;
constexpr int kFirstTextOfFile = 16384;
constexpr qsizetype kMakerSlice = 2048;

// The Java machine's objects of the thread's replies, bound on first use.
struct JavaReader {
    com::DispatchPtr inflater;
    com::DispatchPtr byteStream;
};
JavaReader &javaReader()
{
    thread_local JavaReader r;
    return r;
}

com::DispatchPtr bindOrReset(com::DispatchPtr &held, const char *progId)
{
    if (!held) held = com::CreateObject(QString::fromLatin1(progId));
    else com::callMethod(held, QStringLiteral("Reset"));
    return held;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One chunk of the chunked coding: its data (without the line end that
// closes it), or, where the size line is no size line, the bytes read so far
// with the coding switched off for the rest of the reply.
QByteArray readChunk(net::InetControl &control, bool &chunked)
{
    QByteArray line;
    QByteArray sizeText;
    bool inExtension = false;
    for (int i = 0; i < 16; ++i) {
        const QByteArray one = control.GetChunkBytes(1);
        if (one.isEmpty()) {
            // The body ended inside a size line: nothing of it is data, and a
            // line begun is a reply cut short.
            if (line.size() >= 2) com::raiseError(com::vbErrSubscript);
            return {};
        }
        line += one;
        const char b = one[0];
        if (i > 0 && b == '\n' && line[i - 1] == '\r') {
            bool ok = false;
            const qlonglong size = sizeText.toLongLong(&ok, 16);
            if (!ok) break;
            const qsizetype wanted = qsizetype(size) + 2;
            QByteArray data = control.GetChunkBytes(int(wanted));
            if (data.size() < wanted) com::raiseError(com::vbErrSubscript);
            if (data.endsWith("\r\n")) data.chop(2);
            return data;
        }
        // What follows ";" is an extension of the chunk, not its size.
        if (b == ';') inExtension = true;
        else if (!inExtension && isHexDigit(b)) sizeText += b;
    }
    chunked = false;
    return line;
}

// What a compressed reply has come to: the bytes the server sent and the
// characters they inflated to.
struct Inflation {
    qint64 in = 0, out = 0;
    bool beyond(qint64 more) const
    {
        const qint64 total = out + more;
        return total > kInflateFloor && total > kMaxInflateRatio * in;
    }
};

// Nothing of a refused reply stays: the transfer stops, the text is
// emptied, the file goes.
[[noreturn]] void refuseInflation(net::InetControl &control, QFile *file, QString &reply)
{
    control.Cancel();
    reply.clear();
    if (file) file->remove();
    RaiseLibraryError(QStringLiteral("Inet"), krxrCustomError,
                      QStringLiteral("Risposta del server rifiutata: decompressa supera di oltre %1 volte i dati "
                                     "ricevuti (limite di sicurezza della decompressione)")
                          .arg(kMaxInflateRatio));
}

void readPieces(net::InetControl &control, QFile *file, QString &reply, bool decompress, qint64 expectedSize,
                qint64 &receivedSize, bool &transferError, const std::shared_ptr<itfProgress> &progress,
                bool showProgress)
{
    const int pieceSize = decompress ? kCompressedPiece : kTextPiece;
    const bool maker = modZLibTools::UseNetCOMWrapper();
    com::DispatchPtr zlib, inflater, byteStream;
    com::Variant outBuffer, oneByte;
    if (decompress && maker) {
        zlib = modZLibTools::ZLibObject();
        com::callMethod(zlib, QStringLiteral("StreamDecompressStart"));
    } else if (decompress) {
        JavaReader &java = javaReader();
        inflater = bindOrReset(java.inflater, engines::kJavaInflater);
        const com::DispatchPtr writer = modZLibTools::ResetJavaWriter();
        com::callMethod(writer, QStringLiteral("Write"),
                        {com::Variant(QString(pieceSize, QLatin1Char(' '))), com::Variant(int32_t(0)),
                         com::Variant(int32_t(pieceSize))});
        outBuffer = com::callMethod(writer, QStringLiteral("toCharArray"));
        byteStream = bindOrReset(java.byteStream, engines::kJavaByteArrayOutputStream);
        com::callMethod(byteStream, QStringLiteral("Write"), {com::Variant(int32_t(0))});
        oneByte = com::callMethod(byteStream, QStringLiteral("toByteArray"));
    }
    bool chunked = !control.URL().toUpper().startsWith(QLatin1String("FTP:")) && control.Protocol() != net::icFTP
                   && control.GetHeader().toUpper().contains(QLatin1String("TRANSFER-ENCODING: CHUNKED"));
    const bool byteMode = file || decompress;
    bool ended = false;
    qsizetype n = 0;
    Inflation inflation;

    do {
        if (progress && progress->OnStopped()) RaiseLibraryError(QStringLiteral("Inet"), krxrInternalCancelException);

        QByteArray bytes;
        QString text;
        if (!ended) {
            if (!byteMode) {
                text = control.GetChunk(pieceSize);
                n = text.size();
            } else {
                bytes = chunked ? readChunk(control, chunked) : control.GetChunkBytes(pieceSize);
                n = bytes.size();
            }
            if (n < 1) ended = true;
            else inflation.in += n;
        }

        QString output;
        if (decompress && maker) {
            if (ended) {
                output = com::callMethod(zlib, QStringLiteral("StreamDecompressEnd")).toString();
            } else {
                // The piece goes to the engine in slices, so that a piece that
                // inflates past the bound is stopped a slice's worth after it.
                const QString pieceText = vb::fromAnsi(bytes);
                for (qsizetype at = 0; at < pieceText.size(); at += kMakerSlice) {
                    try {
                        std::vector<com::Variant> args{com::Variant(pieceText.mid(at, kMakerSlice))};
                        output += com::invoke(zlib, QStringLiteral("StreamDecompress"), com::DispKind::Method, args).toString();
                    } catch (const com::ComError &e) {
                        SaveError(e);
                        Saved().description += QStringLiteral("\r\r DETTAGLI: \r") + pieceText;
                        RaiseSavedError();
                    }
                    if (inflation.beyond(output.size())) refuseInflation(control, file, reply);
                }
            }
        } else if (decompress) {
            if (!ended) {
                com::callMethod(byteStream, QStringLiteral("Reset"));
                for (const char b : bytes) {
                    oneByte.arrayForWrite().set(oneByte.array().lbound(), com::Variant(uint8_t(b)));
                    com::callMethod(byteStream, QStringLiteral("Write"),
                                    {oneByte, com::Variant(int32_t(0)), com::Variant(int32_t(1))});
                }
                com::callMethod(inflater, QStringLiteral("setInput"),
                                {com::callMethod(byteStream, QStringLiteral("toByteArray")), com::Variant(int32_t(0)),
                                 com::Variant(int32_t(n))});
            }
            QByteArray produced;
            bool pastBound = false;
            try {
                for (;;) {
                    std::vector<com::Variant> args{std::move(outBuffer), com::Variant(int32_t(0)),
                                                   com::Variant(int32_t(pieceSize))};
                    const int32_t k = com::invoke(inflater, QStringLiteral("Inflate"), com::DispKind::Method, args).toLong();
                    outBuffer = std::move(args[0]);
                    n = k;
                    if (k <= 0) break;
                    if (inflation.beyond(produced.size() + k)) {
                        pastBound = true;
                        break;
                    }
                    const com::SafeArray &out = outBuffer.array();
                    const int32_t lower = out.lbound();
                    for (int32_t i = 0; i < k; ++i) {
                        int v = out.get(lower + i).toLong();
                        if (v < 0) v += 256;
                        produced.append(char(v));
                    }
                }
            } catch (const com::ComError &e) {
                // What the server sent when it sent no zlib stream shows in
                // the reply and the error; the waiting loop raises it.
                SaveError(e);
                reply = com::callMethod(byteStream, QStringLiteral("toString")).toString();
                if (!reply.isEmpty()) Saved().description += QStringLiteral("\r\r DETTAGLI: \r") + reply;
                transferError = true;
                control.Cancel();
                return;
            }
            if (pastBound) refuseInflation(control, file, reply);
            output = vb::fromAnsi(produced);
        } else if (!byteMode) {
            output = text;
        }

        if (decompress) {
            if (inflation.beyond(output.size())) refuseInflation(control, file, reply);
            inflation.out += output.size();
        }
        // A plain body goes to its file as the bytes it came in: one character
        // a byte either way, without the round trip through text.
        const bool plainToFile = file && !decompress;
        if (file) {
            const QByteArray converted = plainToFile ? QByteArray() : vb::toAnsi(output);
            const QByteArray &toWrite = plainToFile ? bytes : converted;
            if (!toWrite.isEmpty() && file->write(toWrite) < 0) RaiseLocalFileError(*file, errno);
            if (reply.isEmpty()) reply = plainToFile ? vb::fromAnsi(bytes.left(kFirstTextOfFile)) : output.left(kFirstTextOfFile);
        } else {
            AppendReplyText(control, reply, output);
        }
        receivedSize += plainToFile ? bytes.size() : output.size();
        if (expectedSize > 0 && showProgress && progress) {
            const auto [total, count] = ProgressFigures(expectedSize, receivedSize);
            progress->OnProgress(krxeImportData, total, count, nullptr, nullptr);
        }
        if (decompress && !maker && com::callMethod(inflater, QStringLiteral("finished")).toBool()) break;
        QCoreApplication::processEvents();
    } while (!ended || n != 0);
}

} // namespace

void ReadTransferReply(net::InetControl &control, QFile *file, QString &reply, bool decompress, qint64 expectedSize,
                       qint64 &receivedSize, bool &transferError, const std::shared_ptr<itfProgress> &progress,
                       bool showProgress)
{
    try {
        readPieces(control, file, reply, decompress, expectedSize, receivedSize, transferError, progress, showProgress);
    } catch (const std::bad_alloc &) {
        // What was held goes first, so that the error itself finds memory.
        reply = QString();
        control.Cancel();
        RaiseLibraryError(QStringLiteral("Inet"), krxrCustomError,
                          QStringLiteral("Memoria insufficiente per leggere la risposta del server"));
    }
}

void AppendReplyText(net::InetControl &control, QString &reply, const QString &more)
{
    if (reply.size() + more.size() <= kMaxTextReply) {
        reply += more;
        return;
    }
    reply = QString();
    control.Cancel();
    RaiseLibraryError(QStringLiteral("Inet"), krxrCustomError,
                      QStringLiteral("Risposta del server rifiutata: supera il limite di %1 MB di una risposta letta "
                                     "come testo")
                          .arg(kMaxTextReply / (1024 * 1024)));
}

std::unique_ptr<QFile> OpenDestinationFile(const QString &path)
{
    if (modOSWinUtil::FileExists(path)) QFile::remove(path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly)) RaiseLocalFileError(*file);
    return file;
}

std::pair<int32_t, int32_t> ProgressFigures(qint64 total, qint64 count)
{
    int shift = 0;
    while ((std::max(total, count) >> shift) > std::numeric_limits<int32_t>::max()) ++shift;
    return {int32_t(total >> shift), int32_t(count >> shift)};
}

} // namespace kweb::modWeb
