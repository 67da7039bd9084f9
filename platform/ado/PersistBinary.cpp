// Persisted recordsets in a binary format of our own, versioned and
// checksummed: magic bytes, the fields, the rows, an FNV-1a sum of all before it.

#include "persist_p.h"

#include <cstring>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

const QString &kSource = RecordsetCore::kSource;

// Eight characters with no terminating zero, so they are copied and compared by size, not as a C
// string. The first one is not '<', so binary data cannot pass for an XML document.
const char kMagic[8] = {'Q', 'V', 'K', 'R', 'S', 'E', 'T', '\x1a'};
// Stored right after the magic bytes. readBinary refuses any other number, so a change of the
// layout needs a new one here.
constexpr uint16_t kBinaryVersion = 1;

// The sum is part of the format: writeBinary and readBinary must compute it alike, and a change
// here makes data saved earlier fail the check. The multiplication wraps modulo 2^64, which is
// well defined for an unsigned type.
uint64_t fnv1a(const char *p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        // Without the cast a char of 0x80 or more could be negative where char is signed, and
        // would flip the upper bits of the sum as well.
        h ^= uint8_t(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Collects the output in one buffer, in the machine's byte order, with no names or padding between
// the items. BinIn can only make sense of it by asking for the same types in the same order.
class BinOut {
public:
    // Takes as many bytes as T has, so callers cast to a type of fixed width where the width of
    // their own could differ.
    template <class T>
    void num(T v)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        m_out.append(b, sizeof(T));
    }
    // The length counts UTF-16 units, not bytes: "ab" is stored as the number 2 and four bytes,
    // eight in all.
    void str(const QString &s)
    {
        num(uint32_t(s.size()));
        m_out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    }
    void bytes(const QByteArray &b)
    {
        num(uint32_t(b.size()));
        m_out.append(b);
    }
    // One byte for the kind, then its content. The numbers of Variant::Kind thereby become part of
    // the format, and renumbering them would change the meaning of saved data.
    void value(const Variant &v)
    {
        num(uint8_t(v.kind()));
        switch (v.kind()) {
        case Variant::Kind::Integer: num(v.rawInteger()); break;
        case Variant::Kind::Long: num(v.rawLong()); break;
        case Variant::Kind::Single: num(v.rawSingle()); break;
        case Variant::Kind::Double: num(v.rawDouble()); break;
        case Variant::Kind::Currency: num(v.rawCurrency().scaled); break;
        case Variant::Kind::Date: num(v.rawDate().serial); break;
        case Variant::Kind::Boolean: num(uint8_t(v.rawBool())); break;
        case Variant::Kind::Byte: num(v.rawByte()); break;
        case Variant::Kind::String: str(v.rawString()); break;
        case Variant::Kind::Array:
            // The element type is not stored, and BinIn::value rebuilds every array as bytes, so
            // other arrays are refused here.
            if (v.rawArray()->elementType() != com::vbByte)
                throw ComError(AdoErrors::kInvalidArgument, kSource, QStringLiteral("An array other than bytes cannot be saved"));
            bytes(v.rawArray()->bytes());
            break;
        case Variant::Kind::Object:
            throw ComError(AdoErrors::kInvalidArgument, kSource, QStringLiteral("An object cannot be saved"));
        // Empty, Null and Missing are complete with their kind byte.
        default: break;
        }
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

// Reads from memory it does not own, which must stay alive while it is in use; strings and byte
// arrays are copied out of it. Each read checks the bytes left first and throws where they do not
// suffice.
class BinIn {
public:
    BinIn(const char *p, size_t n) : m_p(p), m_n(n) {}
    template <class T>
    T num()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_p + m_i, sizeof(T));
        m_i += sizeof(T);
        return v;
    }
    QString str()
    {
        const uint32_t n = num<uint32_t>();
        // Widened before doubling: in 32 bits a count of 0x80000001 would wrap to 2 and pass the
        // check.
        need(size_t(n) * 2);
        QString s(reinterpret_cast<const QChar *>(m_p + m_i), qsizetype(n));
        m_i += size_t(n) * 2;
        return s;
    }
    QByteArray bytes()
    {
        const uint32_t n = num<uint32_t>();
        need(n);
        QByteArray b(m_p + m_i, qsizetype(n));
        m_i += n;
        return b;
    }
    Variant value()
    {
        const auto kind = Variant::Kind(num<uint8_t>());
        switch (kind) {
        case Variant::Kind::Empty: return Variant();
        case Variant::Kind::Null: return Variant::null();
        case Variant::Kind::Missing: return Variant::missing();
        case Variant::Kind::Integer: return num<int16_t>();
        case Variant::Kind::Long: return num<int32_t>();
        case Variant::Kind::Single: return num<float>();
        case Variant::Kind::Double: return num<double>();
        case Variant::Kind::Currency: return com::Currency{num<int64_t>()};
        case Variant::Kind::Date: return com::Date{num<double>()};
        case Variant::Kind::Boolean: return num<uint8_t>() != 0;
        case Variant::Kind::Byte: return num<uint8_t>();
        case Variant::Kind::String: return str();
        case Variant::Kind::Array: return com::SafeArray::fromBytes(bytes());
        // The cast above accepts any byte, so numbers that are no known kind end up here.
        default: corruptPersisted(QStringLiteral("a value of unknown kind %1").arg(int(kind)));
        }
    }
    size_t left() const { return m_n - m_i; }

private:
    void need(size_t k)
    {
        // Since m_i never passes m_n, the subtraction cannot wrap, whereas m_i + k could for a
        // large k.
        if (m_n - m_i < k) corruptPersisted(QStringLiteral("the data end too soon"));
    }
    const char *m_p;
    size_t m_n;
    size_t m_i = 0;
};

} // namespace

// Each row must hold a value for every field, and as many original values if it has a pending
// update or delete; the counts per row are not stored, because the reader takes them from the
// number of fields.
QByteArray writeBinary(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows,
                       const QString &uniqueTable, const QString &uniqueSchema, int updateCriteria)
{
    BinOut o;
    o.data().append(kMagic, sizeof kMagic);
    o.num(kBinaryVersion);
    o.str(uniqueTable);
    o.str(uniqueSchema);
    o.num(int32_t(updateCriteria));
    o.num(uint32_t(fields.size()));
    for (const FieldDef &f : fields) {
        o.str(f.name);
        o.num(int32_t(f.type));
        o.num(int64_t(f.definedSize));
        o.num(f.precision);
        o.num(f.scale);
        o.num(int32_t(f.attributes));
        o.str(f.baseTable);
        o.str(f.baseColumn);
        o.str(f.baseSchema);
        // Three flags in one byte: a writable key column that does not count up gives 1 + 4 = 5.
        // readBinary takes the same bits apart.
        o.num(uint8_t((f.keyColumn ? 1 : 0) | (f.autoIncrement ? 2 : 0) | (f.writable ? 4 : 0)));
    }
    o.num(uint32_t(rows.size()));
    for (const RowImage &r : rows) {
        o.num(r.flags);
        for (size_t i = 0; i < fields.size(); ++i) o.value(r.values[i]);
        // The flags written just before tell the reader whether originals follow, so both sides
        // must test the same bits.
        if (r.flags & (Row::PendingUpdate | Row::PendingDelete)) {
            for (size_t i = 0; i < fields.size(); ++i) o.value(r.original[i]);
        }
    }
    // The sum is computed before num appends it, so it covers everything up to itself and not its
    // own eight bytes.
    o.num(fnv1a(o.data().constData(), size_t(o.data().size())));
    return o.data();
}

bool looksLikeBinary(const QByteArray &data)
{
    return data.size() >= int(sizeof kMagic) && std::memcmp(data.constData(), kMagic, sizeof kMagic) == 0;
}

// Expects data that looksLikeBinary has accepted, as the magic bytes are skipped without another
// look. The checksum is compared before anything is parsed, and any failure throws, so a caller
// gets all rows or none.
PersistedRows readBinary(const QByteArray &data)
{
    // Magic, version and sum take 8 + 2 + 8 = 18 bytes. With fewer, the subtraction below could
    // wrap.
    if (data.size() < int(sizeof kMagic + 2 + 8)) corruptPersisted(QStringLiteral("the data end too soon"));
    const size_t body = size_t(data.size()) - 8;
    uint64_t sum;
    std::memcpy(&sum, data.constData() + body, 8);
    if (sum != fnv1a(data.constData(), body)) corruptPersisted(QStringLiteral("the checksum does not match"));
    // The range leaves out the magic bytes and the sum, so nothing left at the end means that the
    // rows stop exactly where the sum begins.
    BinIn in(data.constData() + sizeof kMagic, body - sizeof kMagic);
    const uint16_t version = in.num<uint16_t>();
    if (version != kBinaryVersion) corruptPersisted(QStringLiteral("format version %1 is not known").arg(version));
    PersistedRows p;
    p.uniqueTable = in.str();
    p.uniqueSchema = in.str();
    p.updateCriteria = in.num<int32_t>();
    const uint32_t nf = in.num<uint32_t>();
    if (nf == 0 || nf > 65535) corruptPersisted(QStringLiteral("%1 fields").arg(nf));
    for (uint32_t i = 0; i < nf; ++i) {
        FieldDef f;
        f.name = in.str();
        f.type = in.num<int32_t>();
        f.definedSize = in.num<int64_t>();
        f.precision = in.num<uint8_t>();
        f.scale = in.num<uint8_t>();
        f.attributes = in.num<int32_t>();
        f.baseTable = in.str();
        f.baseColumn = in.str();
        f.baseSchema = in.str();
        const uint8_t flags = in.num<uint8_t>();
        f.keyColumn = flags & 1;
        f.autoIncrement = flags & 2;
        f.writable = flags & 4;
        p.fields.push_back(std::move(f));
    }
    const uint32_t nr = in.num<uint32_t>();
    // Even the smallest row takes two bytes of flags, so a count above the bytes left is
    // impossible and is refused before the loop starts.
    if (nr > in.left()) corruptPersisted(QStringLiteral("%1 rows cannot fit in the data").arg(nr));
    for (uint32_t r = 0; r < nr; ++r) {
        PersistedRows::Entry e;
        e.flags = in.num<uint16_t>();
        e.values.reserve(nf);
        for (uint32_t i = 0; i < nf; ++i) e.values.push_back(in.value());
        if (e.flags & (Row::PendingUpdate | Row::PendingDelete)) {
            for (uint32_t i = 0; i < nf; ++i) e.original.push_back(in.value());
        }
        // A row with a pending delete is marked as deleted whether or not the saved flags say so,
        // as the XML reader does too.
        if (e.flags & Row::PendingDelete) e.flags |= Row::Deleted;
        p.rows.push_back(std::move(e));
    }
    if (in.left() != 0) corruptPersisted(QStringLiteral("there are data after the last row"));
    return p;
}

} // namespace ado::detail
