// The two compression engines the web library drives by name, both on zlib:
// the maker's component ("Marrowick.ZLibObj": a text in, its zlib stream as
// a text out, and a stream inflater fed piece by piece) and the classes of
// the Java machine that the second engine reaches through "java:" names (a
// deflater, an inflater, a character-array writer, a byte-array output
// stream and the date class its presence test asks for). Texts carry one
// character per byte of the Windows-1252 code page. Java's bytes are signed:
// the arrays they fill hold -128 to 127.

#include "kestrel_web/engines/engines_p.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/Runtime.h"

#include <QDateTime>

#include <zlib.h>

namespace kweb::engines {

namespace {

// Every error raised in these engines carries this one number, the maker's component's included; a
// handler tells them apart by source and text only.
constexpr int32_t kJavaFailure = int32_t(0x80004005);

// The stream's own message comes first because it names the exact cause; zlib leaves it null for
// many codes, and then zError supplies the general text, such as "buffer error" for Z_BUF_ERROR.
// Callers without a stream, like the one-shot compression, pass null.
[[noreturn]] void raiseZlib(const char *source, int rc, const z_stream *zs)
{
    const QString text = zs && zs->msg ? QString::fromLatin1(zs->msg) : QString::fromLatin1(zError(rc));
    throw com::ComError(kJavaFailure, QString::fromLatin1(source), text);
}

// ------------------------------------------------------------ the maker's component

class ZLibObj final : public com::Dispatchable<ZLibObj> {
public:
    // Built once, on first use, and shared by all objects of the class. The quoted names are what
    // callers use, so a C++ method can be renamed freely but a quoted name cannot.
    static const com::DispatchTable<ZLibObj> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ZLibObj>("ZLibObj")
                                  .method("CompressString", &ZLibObj::CompressString)
                                  .method("StreamDecompressStart", &ZLibObj::StreamDecompressStart)
                                  .method("StreamDecompress", &ZLibObj::StreamDecompress)
                                  .method("StreamDecompressEnd", &ZLibObj::StreamDecompressEnd);
        return t;
    }
    ~ZLibObj() override { endStream(); }

    // One-shot compression that leaves the inflating stream alone, so it can be called between two
    // StreamDecompress calls. An empty text still gives a whole zlib stream of 8 characters, not
    // an empty text.
    QString CompressString(com::Variant &text)
    {
        const QByteArray in = vb::toAnsi(text.toString());
        // The bound is the worst case for this input length, so compress2 cannot run out of room.
        // The call then overwrites size with the length really used, and the buffer is cut to it;
        // without the cut the text would end in uninitialized bytes.
        uLongf size = compressBound(uLong(in.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                                 reinterpret_cast<const Bytef *>(in.constData()), uLong(in.size()), Z_BEST_COMPRESSION);
        if (rc != Z_OK) raiseZlib("Marrowick.ZLibObj", rc, nullptr);
        out.truncate(qsizetype(size));
        return vb::fromAnsi(out);
    }
    void StreamDecompressStart()
    {
        // A stream still open from an earlier run must be released before the struct is zeroed, or
        // its inflate state would leak.
        endStream();
        m_zs = {};
        const int rc = inflateInit(&m_zs);
        if (rc != Z_OK) raiseZlib("Marrowick.ZLibObj", rc, &m_zs);
        // Set only after inflateInit succeeded, so endStream never ends a stream that was not
        // started.
        m_open = true;
        m_ended = false;
    }
    QString StreamDecompress(com::Variant &text)
    {
        // Starting is optional: the first piece opens the stream itself, as does the first piece
        // after StreamDecompressEnd. A piece may stop at any byte, since the state in m_zs carries
        // over to the next call.
        if (!m_open) StreamDecompressStart();
        return vb::fromAnsi(inflateSome(vb::toAnsi(text.toString())));
    }
    QString StreamDecompressEnd()
    {
        // Everything given has been inflated as it came; the stream closes.
        const QByteArray rest = m_open ? inflateSome({}) : QByteArray();
        endStream();
        return vb::fromAnsi(rest);
    }

private:
    // Inflates one piece completely, however much it expands, and returns the output. Once the
    // stream's end was seen, further input is ignored until a new start, so bytes after the end
    // marker do no harm.
    QByteArray inflateSome(const QByteArray &in)
    {
        QByteArray out;
        if (m_ended) return out;
        // zlib declares its input pointer non-const but does not write through it. The pointer is
        // good for this call only, and the next piece sets it anew.
        m_zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        m_zs.avail_in = uInt(in.size());
        char buffer[32768];
        // Each pass empties up to 32768 bytes into the result. A piece that expands to 70000 bytes
        // takes three passes: 32768, 32768 and 4464.
        for (;;) {
            m_zs.next_out = reinterpret_cast<Bytef *>(buffer);
            m_zs.avail_out = sizeof buffer;
            const int rc = inflate(&m_zs, Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - m_zs.avail_out));
            if (rc == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // This has to be tested before the general error check: zlib reports it when no
            // progress is possible, which is the normal way out when the output filled the buffer
            // exactly on the pass before.
            if (rc == Z_BUF_ERROR) break;  // all input taken, nothing more to give
            if (rc != Z_OK) raiseZlib("Marrowick.ZLibObj", rc, &m_zs);
            // Input used up is not enough to stop: a full buffer means zlib may hold more output,
            // so only room left over proves that it is drained.
            if (m_zs.avail_in == 0 && m_zs.avail_out != 0) break;
        }
        return out;
    }
    // Can be called any number of times, as m_open guards the release. It leaves m_ended as it
    // was; StreamDecompressStart clears that.
    void endStream()
    {
        if (m_open) inflateEnd(&m_zs);
        m_open = false;
    }

    // zlib's internal state points back to this struct, so it must not be copied or moved while
    // the stream is open.
    z_stream m_zs{};
    bool m_open = false;
    bool m_ended = false;
};

// ------------------------------------------------------------ the Java machine's classes

// The element of an array as a byte's value.
int byteAt(const com::SafeArray &a, int32_t index)
{
    // The mask brings signed and unsigned elements to the same value: -100 and 156 both give 156.
    // The index counts from the first element, whatever the array's lower bound.
    return a.get(a.lbound() + index).toLong() & 0xFF;
}

// Copies part of an array into plain bytes. True byte arrays are cut in one step, which stops at
// the array's end; other element types, such as the 16-bit numbers written by putSignedBytes, go
// through byteAt one by one.
QByteArray bytesOf(const com::Variant &array, int32_t offset, int32_t length)
{
    const com::SafeArray &a = array.array();
    if (a.elementType() == com::vbByte) return a.bytes().mid(offset, length);
    QByteArray out;
    out.reserve(length);
    for (int32_t i = 0; i < length; ++i) out.append(char(byteAt(a, offset + i)));
    return out;
}

// Stores bytes the way Java shows them, as signed numbers in 16-bit elements: 0x78 becomes 120 and
// 0x9C becomes -100. The array is the caller's own and must already have room for offset + count
// elements.
void putSignedBytes(com::Variant &array, int32_t offset, const char *data, int count)
{
    com::SafeArray &a = array.arrayForWrite();
    const int32_t lower = a.lbound();
    for (int i = 0; i < count; ++i) a.set(lower + offset + i, com::Variant(int16_t(int8_t(data[i]))));
}

class JavaDate final : public com::Dispatchable<JavaDate> {
public:
    static const com::DispatchTable<JavaDate> &dispatchTable()
    {
        static const auto t = com::DispatchTable<JavaDate>("Date").method("toString", &JavaDate::toString);
        return t;
    }
    QString toString() const { return m_at.toString(Qt::ISODate); }

private:
    // Taken when the object is made, so repeated toString calls on one object give the same
    // moment.
    QDateTime m_at = QDateTime::currentDateTime();
};

class CharArrayWriter final : public com::Dispatchable<CharArrayWriter> {
public:
    static const com::DispatchTable<CharArrayWriter> &dispatchTable()
    {
        static const auto t = com::DispatchTable<CharArrayWriter>("CharArrayWriter")
                                  .method("Reset", &CharArrayWriter::Reset)
                                  .method("Write", &CharArrayWriter::Write)
                                  .method("toCharArray", &CharArrayWriter::toCharArray)
                                  .method("Size", &CharArrayWriter::Size);
        return t;
    }
    void Reset() { m_text.clear(); }
    void Write(const QString &text, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        // mid stops at the end of the text, so a length that reaches too far is harmless: offset 2
        // without a length on a text of 5 characters asks for 5 and appends the last 3.
        m_text += text.mid(offset.value_or(0), length.value_or(int32_t(text.size())));
    }
    com::Variant toCharArray() const
    {
        std::vector<com::Variant> codes;
        codes.reserve(size_t(m_text.size()));
        // One number per UTF-16 unit, so the array has as many elements as Size reports. The
        // 16-bit element is signed: units from 0x8000 up come out negative, for example 0xFFFD as
        // -3.
        for (const QChar c : m_text) codes.emplace_back(int16_t(c.unicode()));
        return com::Variant(com::SafeArray::fromList(std::move(codes)));
    }
    int32_t Size() const { return int32_t(m_text.size()); }

private:
    QString m_text;
};

class ByteArrayOutputStream final : public com::Dispatchable<ByteArrayOutputStream> {
public:
    static const com::DispatchTable<ByteArrayOutputStream> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ByteArrayOutputStream>("ByteArrayOutputStream")
                                  .method("Reset", &ByteArrayOutputStream::Reset)
                                  .method("Write", &ByteArrayOutputStream::Write)
                                  .method("toByteArray", &ByteArrayOutputStream::toByteArray)
                                  .method("toString", &ByteArrayOutputStream::toString)
                                  .method("Size", &ByteArrayOutputStream::Size);
        return t;
    }
    void Reset() { m_bytes.clear(); }
    /// One byte, or (array, offset, length).
    void Write(const com::Variant &value, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        // The kind of the first argument picks the form. A single number keeps its low 8 bits, so
        // -1 and 255 both append 0xFF, and offset and length are not looked at.
        if (value.isArray()) {
            const int32_t count = length.value_or(int32_t(value.array().size()));
            m_bytes += bytesOf(value, offset.value_or(0), count);
        } else {
            m_bytes.append(char(value.toLong() & 0xFF));
        }
    }
    com::Variant toByteArray() const { return com::Variant(com::SafeArray::fromBytes(m_bytes)); }
    // Each byte becomes one character of the code page, which lets compressed data travel as a
    // text.
    QString toString() const { return vb::fromAnsi(m_bytes); }
    int32_t Size() const { return int32_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// What Java's deflater and inflater share: the input handed over by
// setInput and one call that fills the caller's array from the stream.
class JavaZStream {
public:
    void setInput(const com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        const int32_t count = length.value_or(int32_t(buffer.array().size()));
        // The bytes are copied, so the caller may reuse the array at once. A new input replaces
        // the old one, including any part not yet consumed; drain the stream before handing over
        // more.
        m_input = bytesOf(buffer, offset.value_or(0), count);
        m_inputPos = 0;
    }
    bool finished() const { return m_finished; }

protected:
    // Zeroes the struct without releasing anything, so a live stream must be ended by the derived
    // class first; its init then opens the new one.
    void restart()
    {
        m_zs = {};
        m_input.clear();
        m_inputPos = 0;
        m_finished = false;
    }
    /// Runs `step` (deflate or inflate) once over the input left, into the
    /// array; the bytes produced, 0 once the stream ended.
    template <class Step>
    int32_t fill(com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length, Step step)
    {
        if (m_finished) return 0;
        const int32_t room = length.value_or(int32_t(buffer.array().size()));
        QByteArray out(room, Qt::Uninitialized);
        // Set afresh on each call from the saved position, because the input buffer can be another
        // one than last time and its address may have changed.
        m_zs.next_in = reinterpret_cast<Bytef *>(m_input.data() + m_inputPos);
        m_zs.avail_in = uInt(m_input.size() - m_inputPos);
        m_zs.next_out = reinterpret_cast<Bytef *>(out.data());
        m_zs.avail_out = uInt(room);
        // The step may throw; the position and the caller's array are then still as they were
        // before the call.
        if (step(m_zs) == Z_STREAM_END) m_finished = true;
        // What zlib did not take stays for the next call: with 10 bytes of input and 3 left over,
        // the position becomes 7.
        m_inputPos = m_input.size() - qsizetype(m_zs.avail_in);
        // With room for 4096 bytes and 4000 still unused, 96 were produced, and only those are
        // written to the array.
        const int produced = room - int(m_zs.avail_out);
        putSignedBytes(buffer, offset.value_or(0), out.constData(), produced);
        return produced;
    }

    z_stream m_zs{};

private:
    QByteArray m_input;
    qsizetype m_inputPos = 0;
    bool m_finished = false;
};

// The expected order is setLevel, setInput, finish, then Deflate repeated until finished answers
// true, because one call yields no more than the array holds.
class Deflater final : public com::Dispatchable<Deflater>, public JavaZStream {
public:
    static const com::DispatchTable<Deflater> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Deflater>("Deflater")
                                  .method("Reset", &Deflater::Reset)
                                  .method("setLevel", &Deflater::setLevel)
                                  .property("BEST_COMPRESSION", &Deflater::bestCompression)
                                  .method("setInput", &Deflater::setInputArray)
                                  .method("finish", &Deflater::finish)
                                  .method("Deflate", &Deflater::Deflate)
                                  .method("finished", &Deflater::isFinished);
        return t;
    }
    Deflater() { init(); }
    ~Deflater() override { deflateEnd(&m_zs); }

    void Reset()
    {
        // Must come before init, which zeroes the struct and would lose the old state. The level
        // returns to the default too, so setLevel has to be called again after a Reset.
        deflateEnd(&m_zs);
        init();
    }
    void setLevel(int32_t level)
    {
        // Java's deflater takes the level for the data given from now on.
        if (level != m_level) {
            deflateParams(&m_zs, level, Z_DEFAULT_STRATEGY);
            m_level = level;
        }
    }
    int32_t bestCompression() const { return Z_BEST_COMPRESSION; }
    // Forwards so that the dispatch table gets a member of Deflater itself; the address of the
    // inherited setInput would have the type of a JavaZStream member. isFinished exists for the
    // same reason.
    void setInputArray(com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        setInput(buffer, offset, length);
    }
    void finish() { m_finishing = true; }
    int32_t Deflate(com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        return fill(buffer, offset, length, [this](z_stream &zs) {
            // Without finish, zlib may keep the input to itself and return few or no bytes, and
            // the stream never ends. A call that can make no progress is no error here: it simply
            // gives 0 bytes.
            const int rc = deflate(&zs, m_finishing ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR) raiseZlib("java.util.zip.Deflater", rc, &zs);
            return rc;
        });
    }
    bool isFinished() const { return finished(); }

private:
    void init()
    {
        restart();
        m_level = Z_DEFAULT_COMPRESSION;
        deflateInit(&m_zs, m_level);
        m_finishing = false;
    }
    int m_level = Z_DEFAULT_COMPRESSION;
    bool m_finishing = false;
};

// Same pattern as the deflater, without a finish call: the end is found in the data itself.
class Inflater final : public com::Dispatchable<Inflater>, public JavaZStream {
public:
    static const com::DispatchTable<Inflater> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Inflater>("Inflater")
                                  .method("Reset", &Inflater::Reset)
                                  .method("setInput", &Inflater::setInputArray)
                                  .method("Inflate", &Inflater::Inflate)
                                  .method("finished", &Inflater::isFinished);
        return t;
    }
    Inflater() { init(); }
    ~Inflater() override { inflateEnd(&m_zs); }

    void Reset()
    {
        inflateEnd(&m_zs);
        init();
    }
    void setInputArray(com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        setInput(buffer, offset, length);
    }
    /// The bytes produced, 0 when it needs more input or the stream ended;
    /// input that is no zlib stream raises Java's data format error.
    int32_t Inflate(com::Variant &buffer, std::optional<int32_t> offset, std::optional<int32_t> length)
    {
        return fill(buffer, offset, length, [](z_stream &zs) {
            const int rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR is left out on purpose, since it only says that more input or room is
            // needed and ends as 0 bytes. A stream that wants a preset dictionary fails, because
            // no method here can supply one.
            if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
                throw com::ComError(kJavaFailure, QStringLiteral("java.util.zip.Inflater"),
                                    QStringLiteral("java.util.zip.DataFormatException: ")
                                        + QString::fromLatin1(zs.msg ? zs.msg : zError(rc)));
            }
            return rc;
        });
    }
    bool isFinished() const { return finished(); }

private:
    void init()
    {
        restart();
        inflateInit(&m_zs);
    }
};

} // namespace

// The factories hold no state, so this can run again at any time. Each run of a factory makes a
// new object, so two users never share a stream.
void registerCompressionEngines()
{
    com::registerFactory(QString::fromLatin1(kZLibObjProgId), [] { return com::DispatchPtr(std::make_shared<ZLibObj>()); });
    com::registerFactory(QString::fromLatin1(kJavaDate), [] { return com::DispatchPtr(std::make_shared<JavaDate>()); });
    com::registerFactory(QString::fromLatin1(kJavaCharArrayWriter),
                         [] { return com::DispatchPtr(std::make_shared<CharArrayWriter>()); });
    com::registerFactory(QString::fromLatin1(kJavaByteArrayOutputStream),
                         [] { return com::DispatchPtr(std::make_shared<ByteArrayOutputStream>()); });
    com::registerFactory(QString::fromLatin1(kJavaDeflater), [] { return com::DispatchPtr(std::make_shared<Deflater>()); });
    com::registerFactory(QString::fromLatin1(kJavaInflater), [] { return com::DispatchPtr(std::make_shared<Inflater>()); });
}

} // namespace kweb::engines
