#pragma once

// Private to the data source's files: the columns values are written under,
// each found once and kept with its field in the record last written, and
// the signature column a new row's signature is written into.

#include "util/KestrelTypes.h"
#include "util/lib/hearing.h"

#include "ado/Recordset.h"
#include "com/Variant.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class clsDatabase;
class clsDefColumn;
class clsTable;

namespace datasource {

/// What the write of a value by the field's type asks of the field and of
/// its column: the field's type, and the column's stored type as a whole,
/// number and text (a field without a column is written as a text's).
struct FieldWriteFacts {
    int fieldType = 0;
    bool column = false;
    Kestrel_DataType dataTypeDB = krxdText;
    bool numericDB = false;
    bool stringDB = false;
    /// The magnitude a number with decimals must stay under in the field,
    /// read from the field once it is known; 0 while it is not.
    double largest = 0;
    static FieldWriteFacts of(const clsDefColumn *column, int fieldType);
};

/// The magnitude a number with decimals must stay under in the field (its
/// type with decimals; a server's exact decimal by its whole digits).
/// Defined in clsDataSource_colcheck.cpp.
double largestWithDecimals(const ado::Field &field);

/// Types of numbers with decimals, which a write rounds to eleven places.
/// The exact decimals wider than Currency (a server's DECIMAL columns, the
/// library's amounts among them) are numbers with decimals too: a value
/// written to an amount is read alike on every engine. Asked for every value
/// written, so inline.
inline bool fractionalFieldType(int type)
{
    return type == ado::adSingle || type == ado::adDouble || type == ado::adCurrency || type == ado::adDecimal
        || type == ado::adNumeric || type == ado::adVarNumeric;
}

/// Field types of numbers, Booleans, dates, GUIDs and binary data: an empty
/// text is no value for them. Defined in clsDataSource_colwrite.cpp.
bool nonTextFieldType(int type);

/// A value for a number or date field as that field will hold it, or a
/// refusal (type mismatch, overflow) before anything sees it; Empty when the
/// field is of another type. Defined in clsDataSource_colcheck.cpp.
com::Variant checkedFieldValue(const FieldWriteFacts &facts, const ado::FieldPtr &field, const com::Variant &value);

/// A column written without the whole road, and its field in the record
/// last written, while that record lives and the field stays attached;
/// whether a value of the column may take that write, as decided while the
/// column's declaration had `columnChanges` changes (nothing decided while
/// `decided` is false). Kept and renewed only by WrittenColumns.
struct KeptColumnField {
    std::shared_ptr<clsDefColumn> column{};
    std::weak_ptr<ado::Recordset> record{};
    ado::FieldPtr field{};
    bool decided = false;
    bool plain = false;
    uint32_t columnChanges = 0;
    /// The hearing generation (util/lib/hearing.h) the decision was last made
    /// sure of at.
    uint64_t decidedAt = 0;
};

/// A name values were written under. Plain: a value of the name may take
/// writePlainColumn.
struct WrittenName : KeptColumnField {
    QString name{};
    /// What writing the field asks (its type kept with the field, the
    /// column's with the facts decided below).
    FieldWriteFacts facts{};
    /// The name is the parent link column; it reads as no field position.
    bool parentLink = false;
    bool plainName = false;
    /// The column's number (its status word), as the plain decision last
    /// found it.
    int16_t number = 0;
    /// The single reference whose link column the name is (empty: none),
    /// as found while the table had `referenceCount` references.
    QString referenceName{};
    int referenceCount = -1;
    /// The hearing generation (util/lib/hearing.h) the reference was last
    /// made sure of at: a reference declared moves it on.
    uint64_t referenceAt = 0;
    /// Whether a value of the name may wait beside a new row as far as the
    /// name, its column's declaration and its reference tell, as decided at
    /// the hearing generation `waitsAt` (0: never decided).
    bool waits = false;
    uint64_t waitsAt = 0;
};

/// The signature column of the table, kept as a written column is, with its
/// field in the record a new row's signature was last written into. Plain:
/// the column is stored as it is written.
struct SignatureColumn : KeptColumnField {
    const clsTable *table = nullptr;
    /// What writing the field asks, as WrittenName keeps it (the field's
    /// type with the field, the column's with the plain decision).
    FieldWriteFacts facts{};
    /// The table's database (a table stays in its database).
    std::weak_ptr<clsDatabase> database{};
};

/// The same text: a name is known by where its text lies.
inline bool sameText(const QString &kept, const QString &name)
{
    return kept.constData() == name.constData() && kept.size() == name.size();
}

/// Whether `kept` still names `record`, alive.
inline bool keptRecord(const std::weak_ptr<ado::Recordset> &kept, const ado::RecordsetPtr &record)
{
    return !kept.owner_before(record) && !record.owner_before(kept) && !kept.expired();
}

/// The columns of the names values were written under, of the table they
/// were last written in. A program writes a row name after name, row after
/// row, with the same texts: a name is known by where its text lies, which
/// the entry keeps shared and so unchanged. With them, the table's signature
/// column and the signature the last write of the row replaced.
class WrittenColumns {
public:
    // ---- the names values were written under
    /// The entry of a name written before in `table`, the name after the
    /// one written last (or the first after the last) found at once; null
    /// for any other name.
    const WrittenName *known(const clsTable *table, const QString &name) const
    {
        const size_t at = m_next < m_names.size() ? m_next : 0;
        if (m_table == table && at < m_names.size() && sameText(m_names[at].name, name)) return &m_names[at];
        return search(table, name);
    }
    /// The same, searched among every entry.
    const WrittenName *search(const clsTable *table, const QString &name) const;
    /// The entry found or written last, when it is the name's.
    const WrittenName *lastWritten(const QString &name) const;
    /// The table's column of a name a value is written under, as
    /// clsDefColumns::ExistEx finds it; a name written before is known at
    /// once, and is from then on the one found last.
    bool column(const std::shared_ptr<clsTable> &table, const QString &name, std::shared_ptr<clsDefColumn> &column);
    /// column() of the name of an entry known() or search() just handed
    /// out: its column taken from the entry, which is from then on the one
    /// found last. False, with nothing done, where column() would start
    /// the names anew.
    bool columnOfKnown(const WrittenName &known, std::shared_ptr<clsDefColumn> &column)
    {
        if (m_names.size() > 64) return false;
        column = known.column;
        noteWritten(known);
        return true;
    }
    /// The entry is the one written last.
    void noteWritten(const WrittenName &known) { m_next = indexOf(known) + 1; }

    /// The single reference of `table` whose link column a written name is,
    /// looked up again only when the table's references changed.
    const QString &referenceOf(const WrittenName &known, const clsTable &table);
    /// Whether the written name links no reference: the answer kept while
    /// the hearing generation stays the same taken at once.
    bool linksNoReference(const WrittenName &known, const clsTable &table)
    {
        if (known.referenceAt == kestrel::hearingGeneration()) return known.referenceName.isEmpty();
        return referenceOf(known, table).isEmpty();
    }
    /// Whether a value of the name may be written without the whole road as
    /// far as its column's declaration tells (decided again once that
    /// changed), the column's write facts and number decided with it.
    bool plain(const WrittenName &known)
    {
        if (known.decided && known.decidedAt == kestrel::hearingGeneration()) return known.plain;
        return decidePlain(own(known));
    }
    /// Whether a value of the name may wait beside a new row as far as the
    /// name, its column's declaration and its reference tell: a plain name
    /// of a plain column that links no reference. Decided once a hearing
    /// generation, which every declaration and listener moves on.
    bool mayWait(const WrittenName &known, const clsTable &table)
    {
        const uint64_t now = kestrel::hearingGeneration();
        if (known.waitsAt == now) return known.waits;
        WrittenName &entry = own(known);
        const bool waits = entry.plainName && entry.column && plain(entry) && linksNoReference(entry, table);
        entry.waits = waits;
        entry.waitsAt = now;
        return waits;
    }
    /// The record's field of the name: the one kept while it is that
    /// record's and still attached, else the record's field of the name
    /// (its type kept with the write facts), kept from then on.
    const ado::FieldPtr &fieldIn(const WrittenName &known, const ado::RecordsetPtr &record)
    {
        if (keptRecord(known.record, record) && known.field && known.field->attached()) return known.field;
        return findField(own(known), record);
    }

    // ---- the signature column
    /// What is kept of `table`'s signature column `name`: renewed when the
    /// data source works on another table. Columns are never taken away:
    /// the signature column found stays.
    const SignatureColumn &signature(const clsTable &table, const QString &name);
    /// Whether the signature column is stored as it is written, decided
    /// again once its declaration changed.
    bool signaturePlain()
    {
        if (m_signature.decided && m_signature.decidedAt == kestrel::hearingGeneration()) return m_signature.plain;
        return decideSignaturePlain();
    }
    /// The record's field of the signature column `name` (none when it has
    /// no such field), kept while it is that record's and still attached.
    const ado::FieldPtr &signatureFieldIn(const ado::RecordsetPtr &record, const QString &name)
    {
        if (keptRecord(m_signature.record, record) && m_signature.field && m_signature.field->attached())
            return m_signature.field;
        return findSignatureField(record, name);
    }

    // ---- the signature the last write replaced
    /// The signature the last write of the row found stored and replaced
    /// (Empty after an insert or a failure): a part of a row shared with a
    /// child or parent (SharesRowWith) was current if it read that one.
    const com::Variant &signatureReplaced() const { return m_signatureReplaced; }
    void setSignatureReplaced(const com::Variant &signature) { m_signatureReplaced = signature; }

private:
    size_t indexOf(const WrittenName &known) const { return size_t(&known - m_names.data()); }
    /// The entry itself, of one this object handed out.
    WrittenName &own(const WrittenName &known) { return m_names[indexOf(known)]; }
    bool decidePlain(WrittenName &entry);
    const ado::FieldPtr &findField(WrittenName &entry, const ado::RecordsetPtr &record);
    bool decideSignaturePlain();
    const ado::FieldPtr &findSignatureField(const ado::RecordsetPtr &record, const QString &name);

    const clsTable *m_table = nullptr;
    std::vector<WrittenName> m_names;
    size_t m_next = 0;
    SignatureColumn m_signature;
    com::Variant m_signatureReplaced;
};

} // namespace datasource
