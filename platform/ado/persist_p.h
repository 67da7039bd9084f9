#pragma once

// Private to platform/ado: what the readers and writers of the two formats
// of persisted recordsets share.

#include "recordset_p.h"

namespace ado::detail {

/// Refuses data that are not a persisted recordset that can be read.
[[noreturn]] void corruptPersisted(const QString &why);

/// The rowset XML format, and our binary format from its magic bytes on.
PersistedRows readXml(const QByteArray &data);
PersistedRows readBinary(const QByteArray &data);

/// The value of a row attribute of the XML format, typed as its field;
/// false for a text that is no value of that type.
bool parseXmlValue(const FieldDef &field, const QString &text, com::Variant &out);
/// The same of a value in ASCII without references, from its bytes.
bool parseXmlValue(const FieldDef &field, QLatin1String text, com::Variant &out);

/// What the reader of plain rows needs of the schema read before them.
class PlainRowFields {
public:
    virtual ~PlainRowFields() = default;
    /// The field that `name`, a row's k-th attribute, stands for; -1 for none.
    virtual int fieldAt(qsizetype k, QLatin1String name) = 0;
    virtual const std::vector<FieldDef> &fields() const = 0;
};

/// Reads, from just after the XML format's "rs:data" start tag, rows that
/// are "z:row" elements holding values and nothing else, up to the end of
/// the document. False, with `rows` untouched, where anything else stands
/// or anything is wrong: the full reader then reads it or says why not.
bool readPlainRows(const char *from, const char *end, PlainRowFields &fields,
                   std::vector<PersistedRows::Entry> &rows);

} // namespace ado::detail
