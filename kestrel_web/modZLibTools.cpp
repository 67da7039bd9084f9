/*
 * Compresses a text into a zlib stream through one of two late-bound COM engines, selected by a
 * flag of the calling thread. CompressText reads the flag, then either hands the whole text to the
 * object from ZLibObject or runs compressWithJava, which feeds a deflater block by block with an
 * array taken from the ResetJavaWriter writer. The flag and the engine objects share one
 * thread-local record, so a switch made on one thread leaves the others as they were. A COM error
 * leaves CompressText with the engine's name added, whereas the two tests turn it into false.
 */
#include "kestrel_web/modZLibTools_p.h"

#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/webErrors_p.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"

namespace kweb::modZLibTools {

namespace {

constexpr int kBufferSize = 16384;

struct ThreadEngines {
    bool useNetCOMWrapper = false;
    com::DispatchPtr zlib;
    com::DispatchPtr writer;
    com::DispatchPtr deflater;
};

ThreadEngines &engines()
{
    thread_local ThreadEngines e;
    return e;
}

com::DispatchPtr create(const char *progId) { return com::CreateObject(QString::fromLatin1(progId)); }

// A call whose by-reference arguments come back to the caller's variables;
// the buffer travels by move, so that its 16384 elements are not copied.
com::Variant callByRef(const com::DispatchPtr &obj, const char *name, std::vector<com::Variant> &args)
{
    return com::invoke(obj, QString::fromLatin1(name), com::DispKind::Method, std::span<com::Variant>(args));
}

QString compressWithJava(const QString &text)
{
    ThreadEngines &e = engines();
    com::DispatchPtr writer = ResetJavaWriter();
    // A kept deflater may still hold an earlier text, even one broken off by an error, so it is
    // reset before use rather than after.
    if (!e.deflater) e.deflater = create(engines::kJavaDeflater);
    else com::callMethod(e.deflater, QStringLiteral("Reset"));

    // The blanks matter by their number alone: they make toCharArray return an array of 16384
    // elements, which the blocks then overwrite.
    com::callMethod(writer, QStringLiteral("Write"),
                    {com::Variant(QString(kBufferSize, QLatin1Char(' '))), com::Variant(int32_t(0)),
                     com::Variant(int32_t(kBufferSize))});
    com::Variant buffer = com::callMethod(writer, QStringLiteral("toCharArray"));
    const int32_t room = com::callMethod(writer, QStringLiteral("Size")).toLong();
    com::callMethod(e.deflater, QStringLiteral("setLevel"),
                    {com::getProperty(e.deflater, QStringLiteral("BEST_COMPRESSION"))});

    QByteArray out;
    qsizetype pos = 0;
    bool inputEnded = false;
    do {
        if (!inputEnded) {
            // A text of 40000 characters goes in as blocks of 16384, 16384 and 7232; an empty text
            // gives a count of 0.
            const qsizetype count = std::min<qsizetype>(kBufferSize, text.size() - pos);
            com::SafeArray &codes = buffer.arrayForWrite();
            const int32_t lower = codes.lbound();
            for (qsizetype i = 0; i < count; ++i) {
                // A character the code page lacks goes as "?", as the text would.
                const int code = vb::ansiByte(text[pos + i]);
                codes.set(lower + int32_t(i), com::Variant(int16_t(code < 0 ? '?' : code)));
            }
            std::vector<com::Variant> args{std::move(buffer), com::Variant(int32_t(0)), com::Variant(int32_t(count))};
            callByRef(e.deflater, "setInput", args);
            // The array was moved into the arguments, so it must be taken back before the next
            // use.
            buffer = std::move(args[0]);
            pos += count;
            // An empty text is told at once that its input ended.
            if (pos >= text.size()) {
                com::callMethod(e.deflater, QStringLiteral("finish"));
                inputEnded = true;
            }
        }
        // Output lands in the array that carried the input, so the deflater is drained until it
        // returns 0 before the next block is written there.
        for (;;) {
            std::vector<com::Variant> args{std::move(buffer), com::Variant(int32_t(0)), com::Variant(room)};
            const int32_t n = callByRef(e.deflater, "Deflate", args).toLong();
            buffer = std::move(args[0]);
            if (n == 0) break;
            const com::SafeArray &bytes = buffer.array();
            const int32_t lower = bytes.lbound();
            // Java bytes are signed: -100 masked with 0xFF becomes 156.
            for (int32_t i = 0; i < n; ++i) out.append(char(bytes.get(lower + i).toLong() & 0xFF));
        }
    } while (!com::callMethod(e.deflater, QStringLiteral("finished")).toBool());
    return vb::fromAnsi(out);
}

} // namespace

bool UseNetCOMWrapper() { return engines().useNetCOMWrapper; }
void SetUseNetCOMWrapper(bool value) { engines().useNetCOMWrapper = value; }

com::DispatchPtr ZLibObject()
{
    ThreadEngines &e = engines();
    // If creation throws, the pointer stays empty and the next call tries again.
    if (!e.zlib) e.zlib = create(engines::kZLibObjProgId);
    return e.zlib;
}

com::DispatchPtr ResetJavaWriter()
{
    ThreadEngines &e = engines();
    if (!e.writer) e.writer = create(engines::kJavaCharArrayWriter);
    else com::callMethod(e.writer, QStringLiteral("Reset"));
    return e.writer;
}

QString CompressText(const QString &text)
{
    const bool maker = UseNetCOMWrapper();
    try {
        if (maker) {
            std::vector<com::Variant> args{com::Variant(text)};
            return callByRef(ZLibObject(), "CompressString", args).toString();
        }
        return compressWithJava(text);
    } catch (const com::ComError &e) {
        // Saving comes first, because the suffix is added to the saved copy, which RaiseSavedError
        // then raises.
        SaveError(e);
        Saved().description += QStringLiteral(" (") + (maker ? QStringLiteral("COM Wrapper.Net") : QStringLiteral("Java Monikers"))
                               + QStringLiteral(" - ZLib Compression)");
        RaiseSavedError();
    }
}

bool TestJavaMonikers()
{
    try {
        create(engines::kJavaDate);
        return true;
    } catch (const com::ComError &) {
        // A missing engine is the answer, not a failure.
        return false;
    }
}

bool TestNetCOMWrapper()
{
    try {
        // A new object leaves the thread's kept engine untouched.
        com::DispatchPtr probe = create(engines::kZLibObjProgId);
        std::vector<com::Variant> args{com::Variant(QStringLiteral("TEST"))};
        callByRef(probe, "CompressString", args);
        return true;
    } catch (const com::ComError &) {
        // Missing, or unable to compress: either way not usable.
        return false;
    }
}

} // namespace kweb::modZLibTools
