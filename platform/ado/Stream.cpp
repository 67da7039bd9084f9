/*
 * Keeps a stream as a byte array in memory with one read and write position, both emptied by
 * opening and by closing. Text goes through the character set: writing encodes it and hands the
 * bytes to the same call that stores binary data, and reading decodes what lies past the position
 * and moves on by the encoded length. Files are loaded and saved whole. A recordset's persisted
 * form comes and goes as UTF-8 when the stream is text, and a dispatch table at the end offers the
 * same calls by name.
 */
#include "Stream.h"

#include "connection_p.h"
#include "dispatch_p.h"
#include "recordset_p.h"

#include "com/Runtime.h"

#include <QFile>
#include <QFileInfo>

namespace ado {

using com::ComError;
using com::Variant;

namespace {

const QString kSource = QStringLiteral("ADODB.Stream");

enum class CharsetKind { Utf16, Utf8, Cp1252, Latin1, Ascii };

// The lookup ignores case, and an unknown name throws rather than falling back to a default. It is
// repeated at each use, since the stream keeps only the name.
CharsetKind charsetOf(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("unicode") || n == QLatin1String("utf-16")) return CharsetKind::Utf16;
    if (n == QLatin1String("utf-8")) return CharsetKind::Utf8;
    if (n == QLatin1String("windows-1252") || n == QLatin1String("ansi")) return CharsetKind::Cp1252;
    if (n == QLatin1String("iso-8859-1") || n == QLatin1String("latin1")) return CharsetKind::Latin1;
    if (n == QLatin1String("us-ascii") || n == QLatin1String("ascii")) return CharsetKind::Ascii;
    throw ComError(AdoErrors::kInvalidArgument, kSource, QStringLiteral("The character set \"%1\" is not known").arg(name));
}

} // namespace

StreamPtr Stream::create() { return std::make_shared<Stream>(); }

void Stream::checkOpen() const
{
    if (!m_open) detail::raiseAdo(AdoErrors::kObjectClosed, kSource);
}

// While the stream is open the type may change only at position 0, even to the value it already
// has; a closed stream takes it at once. The bytes already held stay as they are and are merely
// read differently afterwards.
void Stream::setType(int v)
{
    if (v != adTypeBinary && v != adTypeText) detail::raiseAdo(AdoErrors::kInvalidArgument, kSource);
    if (m_open && m_pos != 0) detail::raiseAdo(AdoErrors::kIllegalOperation, kSource, QStringLiteral("the position is not 0"));
    m_type = v;
}

void Stream::setCharset(const QString &v)
{
    // Called only for its throw: an unknown name is refused before anything is stored, so the
    // later lookups in encode and decode find a known one.
    charsetOf(v);
    if (m_open && m_pos != 0) detail::raiseAdo(AdoErrors::kIllegalOperation, kSource, QStringLiteral("the position is not 0"));
    m_charset = v;
}

int Stream::Size() const
{
    checkOpen();
    return int(m_data.size());
}

int Stream::Position() const
{
    checkOpen();
    return int(m_pos);
}

void Stream::setPosition(int v)
{
    checkOpen();
    if (v < 0) detail::raiseAdo(AdoErrors::kInvalidArgument, kSource);
    // Moving past the end grows the data with zero bytes: with 3 bytes held, position 5 makes the
    // size 5 and EOS true. Moving back never shrinks it; SetEOS does that.
    if (v > m_data.size()) m_data.resize(v, '\0');
    m_pos = v;
}

bool Stream::EOS() const
{
    checkOpen();
    return m_pos >= m_data.size();
}

// The last four arguments are accepted and ignored. Type, character set and line separator set
// beforehand survive, as only the data and the position are reset.
void Stream::Open(const Variant &source, int, int, const QString &, const QString &)
{
    if (m_open) detail::raiseAdo(AdoErrors::kObjectOpen, kSource);
    if (!source.isNullish())
        detail::raiseAdo(AdoErrors::kFeatureNotAvailable, kSource, QStringLiteral("a stream opens in memory only"));
    m_open = true;
    m_data.clear();
    m_pos = 0;
}

void Stream::Close()
{
    checkOpen();
    m_open = false;
    m_data.clear();
    m_pos = 0;
}

void Stream::SetEOS()
{
    checkOpen();
    m_data.truncate(m_pos);
}

// Bytes per unit, with UTF-8 counted as 1. It serves to tell whether a leading FF FE is a byte
// order mark: in a one-byte set those are two ordinary characters.
int Stream::charWidth() const { return charsetOf(m_charset) == CharsetKind::Utf16 ? 2 : 1; }

QByteArray Stream::encode(const QString &text) const
{
    switch (charsetOf(m_charset)) {
    // The units are copied as they lie in memory, low byte first on a little-endian machine, which
    // is the order the FF FE mark announces.
    case CharsetKind::Utf16: return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    case CharsetKind::Utf8: return text.toUtf8();
    case CharsetKind::Latin1: return text.toLatin1();
    case CharsetKind::Ascii: {
        QByteArray out = text.toLatin1();
        // Latin-1 still holds units up to U+00FF, so the upper half is replaced here: "é" becomes
        // E9 and then '?'. The length stays the same.
        for (char &c : out) {
            if (static_cast<unsigned char>(c) > 127) c = '?';
        }
        return out;
    }
    // The runtime's code page: every byte comes back as it was read.
    case CharsetKind::Cp1252: return vb::toAnsi(text);
    }
    return {};
}

QString Stream::decode(const QByteArray &bytes) const
{
    switch (charsetOf(m_charset)) {
    // An odd last byte is dropped by the division: 5 bytes give 2 units.
    case CharsetKind::Utf16: return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    case CharsetKind::Utf8: return QString::fromUtf8(bytes);
    case CharsetKind::Latin1:
    case CharsetKind::Ascii: return QString::fromLatin1(bytes);
    case CharsetKind::Cp1252: return vb::fromAnsi(bytes);
    }
    return {};
}

void Stream::WriteText(const QString &text, int options)
{
    checkOpen();
    if (m_type != adTypeText) detail::raiseAdo(AdoErrors::kIllegalOperation, kSource, QStringLiteral("the stream is binary"));
    QString t = text;
    if (options == adWriteLine) {
        t += m_lineSeparator == adCR ? QStringLiteral("\r") : (m_lineSeparator == adLF ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    }
    // The mark goes in only while the stream holds nothing, so a second write adds none. In UTF-8,
    // writing "a" to an empty stream stores EF BB BF 61 and leaves the position at 4.
    QByteArray bytes;
    // A text stream begins with its byte order mark, as the original's did.
    if (m_pos == 0 && m_data.isEmpty()) {
        const CharsetKind cs = charsetOf(m_charset);
        if (cs == CharsetKind::Utf16) bytes = QByteArray("\xFF\xFE", 2);
        else if (cs == CharsetKind::Utf8) bytes = QByteArray("\xEF\xBB\xBF", 3);
    }
    bytes += encode(t);
    // Wrapped as a byte array so that Write stores the bytes untouched instead of encoding them
    // again.
    Write(Variant(com::SafeArray::fromBytes(bytes)));
}

QString Stream::ReadText(int numChars)
{
    checkOpen();
    if (m_type != adTypeText) detail::raiseAdo(AdoErrors::kIllegalOperation, kSource, QStringLiteral("the stream is binary"));
    // A mark is skipped only at the very start, and only when it belongs to the current character
    // set; otherwise it is decoded as text.
    if (m_pos == 0) {
        if (m_data.startsWith("\xFF\xFE") && charWidth() == 2) m_pos = 2;
        else if (m_data.startsWith("\xEF\xBB\xBF") && charsetOf(m_charset) == CharsetKind::Utf8) m_pos = 3;
    }
    // The whole remainder is decoded even for a short read, because numChars counts UTF-16 units,
    // whose length in bytes depends on the character set.
    const QString rest = decode(m_data.mid(m_pos));
    QString out;
    if (numChars == adReadAll) {
        out = rest;
    } else if (numChars == adReadLine) {
        const QString sep = m_lineSeparator == adCR ? QStringLiteral("\r") : (m_lineSeparator == adLF ? QStringLiteral("\n") : QStringLiteral("\r\n"));
        const int at = int(rest.indexOf(sep));
        out = at < 0 ? rest : rest.left(at);
        // The separator is passed over but not returned. With "ab", CR LF, "cd" in UTF-8 and the
        // default branch's separator, the first call returns "ab" and moves 4 bytes, the next
        // returns "cd" and moves 2, as no separator follows.
        m_pos += encode(at < 0 ? out : out + sep).size();
        return out;
    } else {
        out = rest.left(std::max(numChars, 0));
    }
    // Encoding the result again tells how many bytes it took: "é" is one unit but two bytes in
    // UTF-8.
    m_pos += encode(out).size();
    return out;
}

void Stream::Write(const Variant &buffer)
{
    checkOpen();
    QByteArray bytes;
    // Byte arrays go in unchanged whatever the stream's type. Anything else is refused by a binary
    // stream and encoded as text by a text stream, without a byte order mark.
    if (buffer.isArray() && buffer.rawArray()->elementType() == com::vbByte) bytes = buffer.rawArray()->bytes();
    else if (m_type == adTypeBinary) detail::raiseAdo(AdoErrors::kDataConversion, kSource);
    else bytes = encode(buffer.toString());
    // Writing overwrites in place and grows the data only as needed: 5 bytes at position 8 of 10
    // make the size 13, while 2 bytes at position 0 leave it at 10.
    if (m_pos + bytes.size() > m_data.size()) m_data.resize(m_pos + bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + m_pos);
    m_pos += bytes.size();
}

Variant Stream::Read(int numBytes)
{
    checkOpen();
    // A negative count reads to the end, a larger one stops there: asking for 5 at position 7 of
    // 10 gives 3.
    const qsizetype n = numBytes < 0 ? m_data.size() - m_pos : std::min<qsizetype>(numBytes, m_data.size() - m_pos);
    const QByteArray out = m_data.mid(m_pos, n);
    m_pos += out.size();
    // Nothing read, at the end or for a count of 0, is Null and not an empty array.
    if (out.isEmpty()) return Variant::null();
    return Variant(com::SafeArray::fromBytes(out));
}

void Stream::SaveToFile(const QString &fileName, int options)
{
    checkOpen();
    // Every option but adSaveCreateOverWrite refuses an existing file. The whole data is saved,
    // wherever the position is.
    if (options != adSaveCreateOverWrite && QFileInfo::exists(fileName))
        throw ComError(AdoErrors::kFileExists, kSource, QStringLiteral("The file \"%1\" already exists.").arg(fileName));
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_data) != m_data.size())
        throw ComError(com::vbErrPathNotFound, kSource, QStringLiteral("The file \"%1\" cannot be written").arg(fileName));
}

void Stream::LoadFromFile(const QString &fileName)
{
    checkOpen();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ComError(com::vbErrFileNotFound, kSource, QStringLiteral("The file \"%1\" cannot be read").arg(fileName));
    // Replaced only once the file is open, so a missing file leaves the data and position as they
    // were.
    m_data = f.readAll();
    m_pos = 0;
}

void Stream::CopyTo(const StreamPtr &dest, int numChars)
{
    checkOpen();
    if (!dest) detail::raiseAdo(AdoErrors::kInvalidArgument, kSource);
    // Between two text streams the characters are copied, each side using its own character set. A
    // negative count becomes adReadAll, so adReadLine, itself negative, does not read a line here.
    // Otherwise raw bytes are copied and numChars counts bytes.
    if (m_type == adTypeText && dest->Type() == adTypeText) {
        dest->WriteText(ReadText(numChars < 0 ? adReadAll : numChars));
        return;
    }
    dest->Write(Read(numChars));
}

// Gives the whole data without moving the position: binary content as it is, text as UTF-8 without
// its mark, whatever the stream's character set.
QByteArray Stream::persistedBytes() const
{
    checkOpen();
    if (detail::looksLikeBinary(m_data) || m_type == adTypeBinary) return m_data;
    QByteArray body = m_data;
    if (body.startsWith("\xFF\xFE") && charWidth() == 2) body = body.mid(2);
    else if (body.startsWith("\xEF\xBB\xBF")) body = body.mid(3);
    return decode(body).toUtf8();
}

// The counterpart of persistedBytes: text arrives as UTF-8 and is stored in the stream's own
// character set. An open stream is not cleared; the data is written at its current position.
void Stream::receivePersisted(const QByteArray &data, bool isText)
{
    if (!m_open) Open();
    if (isText && m_type == adTypeText) WriteText(QString::fromUtf8(data));
    else Write(Variant(com::SafeArray::fromBytes(data)));
}

// ------------------------------------------------------------------ late binding

namespace {

const com::DispatchTable<Stream> &streamTable()
{
    // Built once, on the first call. The raw entries stand where arguments may be left out, since
    // a pointer to a member carries no default arguments; one passed as missing counts as left
    // out.
    static const auto t =
        com::DispatchTable<Stream>(QStringLiteral("Stream"))
            .property(QStringLiteral("Type"), &Stream::Type, &Stream::setType)
            .property(QStringLiteral("Charset"), &Stream::Charset, &Stream::setCharset)
            .property(QStringLiteral("LineSeparator"), &Stream::LineSeparator, &Stream::setLineSeparator)
            .property(QStringLiteral("State"), &Stream::State)
            .property(QStringLiteral("Size"), &Stream::Size)
            .property(QStringLiteral("Position"), &Stream::Position, &Stream::setPosition)
            .property(QStringLiteral("EOS"), &Stream::EOS)
            .raw(QStringLiteral("Open"), uint8_t(com::DispKind::Method),
                 [](Stream &s, com::DispKind, std::span<Variant> a) {
                     s.Open(a.empty() ? Variant::missing() : a[0]);
                     return Variant();
                 })
            .method(QStringLiteral("Close"), &Stream::Close)
            .method(QStringLiteral("Flush"), &Stream::Flush)
            .method(QStringLiteral("SetEOS"), &Stream::SetEOS)
            .raw(QStringLiteral("WriteText"), uint8_t(com::DispKind::Method),
                 [](Stream &s, com::DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     s.WriteText(a[0].toString(), a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adWriteChar);
                     return Variant();
                 })
            .raw(QStringLiteral("ReadText"), uint8_t(com::DispKind::Method) | uint8_t(com::DispKind::Get),
                 [](Stream &s, com::DispKind, std::span<Variant> a) {
                     return Variant(s.ReadText(!a.empty() && !a[0].isMissing() ? a[0].toLong() : adReadAll));
                 })
            .method(QStringLiteral("Write"), &Stream::Write)
            .raw(QStringLiteral("Read"), uint8_t(com::DispKind::Method) | uint8_t(com::DispKind::Get),
                 [](Stream &s, com::DispKind, std::span<Variant> a) {
                     return s.Read(!a.empty() && !a[0].isMissing() ? a[0].toLong() : adReadAll);
                 })
            .raw(QStringLiteral("SaveToFile"), uint8_t(com::DispKind::Method),
                 [](Stream &s, com::DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     s.SaveToFile(a[0].toString(), a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adSaveCreateNotExist);
                     return Variant();
                 })
            .method(QStringLiteral("LoadFromFile"), &Stream::LoadFromFile);
    return t;
}

} // namespace

ADO_LATE_BOUND(Stream, streamTable)

} // namespace ado
