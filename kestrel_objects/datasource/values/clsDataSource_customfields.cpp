// Custom segmented columns: a definition evaluated against the current row
// (as text, or as the column's value), a value split back into the columns
// its segments come from, and the write of such a column with its status
// bits, field events and the question when the result differs from what was
// asked.

#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

namespace {

bool arithmeticOperator(const QString &op)
{
    return op == QLatin1String("+") || op == QLatin1String("/") || op == QLatin1String("-")
        || op == QLatin1String("*");
}

/// A number of a column without physical size, in the fixed width of its type.
QString typedText(const com::Variant &value, Kestrel_DataType type)
{
    const auto format = [&](const char *pattern) { return vb::Format(value, QString::fromLatin1(pattern)).toString(); };
    switch (type) {
    case krxdBigInt: case krxdSingle: return format("0000000000");
    case krxdInteger: return format("0000000");
    case krxdSmallInt: case krxdTinyInt: return format("00000");
    case krxdDouble: return value.toString().rightJustified(15, QLatin1Char('0'));
    case krxdDate: return format("yyyy-mm-dd");
    case krxdTime: return format("hh.nn.ss");
    case krxdDateTime: return format("yyyy-mm-dd hh.nn.ss");
    default: return value.toString();
    }
}

/// A definition that names itself through its segments would never end.
struct NestingGuard {
    static constexpr int kMax = 16;
    static inline thread_local int depth = 0;
    NestingGuard() { ++depth; }
    ~NestingGuard() { --depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

/// The end of a custom column's write: the writing mark taken off (when
/// this write set it) and the field's handlers told. A write that fails ends
/// too, as it unwinds, without letting a second failure hide the first.
class WriteEnd {
public:
    WriteEnd(clsDataSource &ds, const clsDefColumn &column, bool markedHere) : m_ds(ds), m_column(column), m_marked(markedHere) {}
    ~WriteEnd()
    {
        if (m_done) return;
        try {
            unmark();
        } catch (const com::ComError &) {
        }
        try {
            tell();
        } catch (const com::ComError &) {
        }
    }
    WriteEnd(const WriteEnd &) = delete;
    WriteEnd &operator=(const WriteEnd &) = delete;

    void finish()
    {
        m_done = true;
        unmark();
        tell();
    }

private:
    void unmark()
    {
        if (m_marked) DSI::SetColStatusOf(m_ds, m_column, 1, true);
    }
    void tell()
    {
        QString name = m_column.Name();
        DSI::RaiseOnUpdateField(m_ds, name);
    }

    clsDataSource &m_ds;
    const clsDefColumn &m_column;
    bool m_marked;
    bool m_done = false;
};

} // namespace

com::Variant DSI::ParseCustomFieldDefinition(DS &ds, const QString &definition, bool spaceEmptyValue, bool original,
                                             bool valueMode, bool &requiredMissing, ado::RecordsetPtr &record)
{
    const auto &table = *ds.d->binding.table();
    const NestingGuard guard;
    if (NestingGuard::depth > NestingGuard::kMax)
        modGlobal::RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("La definizione del Campo personalizzato [") + definition
                                         + QStringLiteral("] richiama se stessa"));

    QString output;
    bool arithmetic = false;
    int segments = 0;
    com::Variant single;             // the value of a lone field segment
    std::shared_ptr<clsDefColumn> singleColumn;
    bool singleWhole = false;        // the definition is that one field, whole
    QString remaining = modGlobal::NormalizeCustomDefinition(definition);
    while (!remaining.isEmpty()) {
        modGlobal::CustomSegment segment;
        if (!modGlobal::ParseCustomFieldSegmentEx(table, remaining, segment))
            modGlobal::RaiseLibraryError(
                table.ObjectName(), krxrInvalidArgument,
                QStringLiteral("Errore/i nella definizione del Campo personalizzato [") + remaining
                    + QStringLiteral("], segmento/i successivo/i non identificabile/i per [") + segment.rest
                    + QStringLiteral("], ") + segment.error);
        ++segments;
        const bool last = segment.rest.isEmpty();
        int32_t start = 0;
        int32_t length = 0;
        QString text;
        if (!segment.column) {
            text = segment.field;
            text.remove(QLatin1Char('\''));
            length = int32_t(text.size());
        } else {
            const auto &column = segment.column;
            start = segment.start;
            length = segment.length;
            if (!last && length == 0)
                modGlobal::RaiseLibraryError(
                    table.ObjectName(), krxrInvalidArgument,
                    QStringLiteral("Impossibile completare l'analisi del Campo personalizzato definito con [")
                        + remaining + QStringLiteral("], specificare una dimensione valida per il campo [")
                        + segment.field + QLatin1Char(']'));
            com::Variant stored = com::Variant::missing();
            bool nullState = false;
            std::shared_ptr<clsDefColumn> found;
            const com::Variant value = GetColValueInternal(ds, com::Variant(segment.field), original, true, stored,
                                                           nullState, record, found);
            if (modOSWinUtil::IsNullOrEmpty(value)) {
                if (column->Required()) requiredMissing = true;
            } else if (value.isString()) {
                text = value.toString();
            } else if (column->DataSizeDB() != 0 || (valueMode && arithmetic)) {
                text = value.toString();
            } else {
                text = typedText(value, column->DataTypeDB());
            }
            // Short texts fill the column's width: numbers with zeros, codes
            // with "0" in front. An empty value stays empty.
            const int32_t size = column->DataSizeDB();
            if ((!valueMode || !arithmetic) && !text.isEmpty() && text.size() < size) {
                text = modOSWinUtil::IsNumericValue(com::Variant(text))
                    ? vb::Format(com::Variant(text), QString(size, QLatin1Char('0'))).toString()
                    : text.rightJustified(size, QLatin1Char('0'));
            }
            if (segments == 1) {
                single = value;
                singleColumn = column;
                // Neither MID( nor FORMAT( cut it: the field's whole size.
                singleWhole = last && segment.start == 0
                              && segment.length == modGlobal::GetCustomFieldSize(*column);
            }
        }

        if (start == 0) start = 1;
        if (length == 0) length = text.size() >= start ? int32_t(text.size()) - start + 1 : 0;
        if (length > 0) {
            if ((!valueMode || !arithmetic) && spaceEmptyValue && text.size() < start + length - 1)
                text = text.leftJustified(start + length - 1);
            if (text.size() >= start) {
                // The last operand of a sum is read as the others are: a
                // decimal comma would not reach the evaluator as a number.
                if (arithmeticOperator(segment.op) || (arithmetic && last)) {
                    output += kestrel::trimBlanks(text).replace(QLatin1Char(','), QLatin1Char('.'));
                    if (!last) output += segment.op;
                    arithmetic = true;
                } else {
                    output += text.mid(start - 1, length);
                }
            }
        }
        remaining = segment.rest;
    }

    if (segments == 1 && singleColumn && !modOSWinUtil::IsNullOrEmpty(single) && singleColumn->NumericFieldType(false)
        && singleColumn->CustomDataFormat().isEmpty() && modOSWinUtil::IsNumericValue(single))
        return single;
    // A column that stands for one text of the row, whole (a data path such
    // as "Città.Nazione"), reads that text: the zeros that line a segment
    // up with the next belong to codes made of several, and the query
    // that reads the stored row gives the text as it is.
    if (valueMode && segments == 1 && singleWhole && single.isString()) return single;
    if (!valueMode || !arithmetic) return com::Variant(output);
    double result = 0;
    QString reason;
    if (!modGlobal::EvalCustomArithmetic(output, result, reason))
        com::raiseError(com::vbErrTypeMismatch, table.ObjectName(),
                        com::errorText(com::vbErrTypeMismatch) + QStringLiteral(": [") + output
                            + QStringLiteral("], ") + reason);
    return com::Variant(result);
}

QString Road::SetCustomFieldValue(DS &ds, const std::shared_ptr<clsDefColumn> &column, const QString &requested)
{
    // Another write of the column already running keeps its status word.
    const bool markedHere = (SetColStatusOf(ds, *column, 0, false) & 1) == 0;
    if (markedHere) SetColStatusOf(ds, *column, 1, false);
    QString name = column->Name();
    RaiseOnBeforeUpdateField(ds, name);

    WriteEnd end(ds, *column, markedHere);
    const QString yielded = ds.SetValueByDefinition(column->CustomDefinition(), requested, true);
    end.finish();

    const QString asked = kestrel::trimRightBlanks(requested);
    if (!asked.isEmpty() && asked.compare(kestrel::trimRightBlanks(yielded), Qt::CaseInsensitive) != 0) {
        ds.RaiseConfirmation(oqmtGeneric,
                             QStringLiteral("ATTENZIONE: L'impostazione del valore [") + yielded
                                 + QStringLiteral("] nel campo personalizzato [") + column->CompleteName()
                                 + QStringLiteral("] non corrisponde a quello richiesto [") + requested
                                 + QStringLiteral("], verificare la definizione del campo [")
                                 + column->CustomDefinition()
                                 + QStringLiteral("] oppure i criteri di selezione che determinano l'impostazione "
                                                  "di tale valore, Continuare comunque ?"),
                             false, false);
    }
    return yielded;
}

// ------------------------------------------------------------------ public members

QString datasource::DataSourceValues::GetValueByDefinition(const QString &definition, bool spaceEmptyValue) const
{
    return GetValueByDefinitionEx(definition, spaceEmptyValue, false);
}

QString datasource::DataSourceValues::GetValueByDefinitionEx(const QString &definition, bool spaceEmptyValue,
                                                             bool originalValue) const
{
    bool requiredMissing = false;
    ado::RecordsetPtr record;
    return DSI::ParseCustomFieldDefinition(const_cast<clsDataSource &>(self()), definition, spaceEmptyValue,
                                           originalValue, false, requiredMissing, record)
        .toString();
}

QString datasource::DataSourceValues::SetValueByDefinition(const QString &definition, const QString &value, bool spaceEmptyValue)
{
    return clsTableLibrary::EvaluateCustomFieldValue(*d->binding.table(), definition, com::Variant(value), spaceEmptyValue, true,
                                                     nullptr, nullptr, &self());
}

QString datasource::DataSourceValues::GetFieldValuesByDefinition(const QString &definition, const com::Variant &useValue,
                                                                 bool spaceEmptyValue, const QStringList &segmentFields,
                                                                 QStringList &segmentValues) const
{
    const com::Variant value = modOSWinUtil::IsNullOrEmpty(useValue) ? com::Variant(QString()) : useValue;
    return clsTableLibrary::EvaluateCustomFieldValue(*d->binding.table(), definition, value, spaceEmptyValue, false,
                                                     &segmentFields, &segmentValues, nullptr);
}

QString datasource::DataSourceValues::SetValueByFormat(const com::Variant &item, const QString &formattedValue)
{
    const auto column = ColField(item);
    // The decoded value is the stored form: it is written as such.
    com::Variant value = column->CustomFormatDecode(com::Variant(formattedValue));
    SetColValueInternal(item, value, true);
    return {};
}
