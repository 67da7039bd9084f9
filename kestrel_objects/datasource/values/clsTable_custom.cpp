// Calculated values of segmented custom columns: a composed value split
// into the values of its segments, written back into the columns the
// segments come from, or the template an empty value composes to.

#include "table/clsTable.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/table_p.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_errors.h"
#include "definitions/modGlobal_segments.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace {

QString padded(const QString &text, qsizetype width) { return text.size() >= width ? text : text.leftJustified(width); }

/// The value written into a segment's column: Booleans read from their
/// words, numbers when numeric (else 0 or Null), texts as they are.
com::Variant columnValue(const clsDefColumn &column, const QString &text)
{
    if (column.dataType() == krxdBoolean) {
        const QString trimmed = kestrel::trimRightBlanks(text);
        if ((trimmed.isEmpty() || trimmed == QLatin1String("NULL")) && !column.Required()) return com::Variant::null();
        return com::Variant(modOSWinUtil::TextToBoolean(text));
    }
    if (column.NumericFieldType()) {
        const com::Variant value(text);
        if (modOSWinUtil::IsNumericValue(value)) return value;
        return column.Required() ? com::Variant(int32_t(0)) : com::Variant::null();
    }
    return com::Variant(text);
}

} // namespace

QString clsTableLibrary::EvaluateCustomFieldValue(const clsTable &table, const QString &definition,
                                                  const com::Variant &useValue, bool spaceEmptyValue, bool write,
                                                  const QStringList *segmentFields, QStringList *segmentValues,
                                                  clsDataSource *dataSource)
{
    const bool hasUse = !useValue.isMissing();
    QString useText = hasUse && !useValue.isNullish() ? useValue.toString() : QString();
    QString remaining = modGlobal::NormalizeCustomDefinition(definition);
    QString result;
    if (segmentFields && segmentValues) *segmentValues = QStringList(QList<QString>(segmentFields->size()));

    while (!remaining.isEmpty()) {
        modGlobal::CustomSegment segment;
        if (!modGlobal::ParseCustomFieldSegmentEx(table, remaining, segment))
            modGlobal::RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                                         QStringLiteral("Errore di identificazione Campo personalizzato [") + remaining
                                             + QLatin1Char(']')
                                             + (segment.rest.isEmpty() ? QString() : QStringLiteral(", ") + segment.rest));
        const bool literal = !segment.column;
        int32_t length = segment.length;
        QString value;
        if (literal) {
            value = segment.field;
            value.remove(QLatin1Char('\''));
            length = int32_t(value.size());
        } else {
            if ((!hasUse || write) && dataSource) {
                const com::Variant current = dataSource->ColValue(segment.field);
                if (current.isNullish())
                    value = segment.column->Required() && segment.column->NumericFieldTypeDB() ? QStringLiteral("0")
                                                                                              : QString();
                else
                    value = current.toString();
            }
            if (length == 0) length = int32_t(useText.size());
        }
        const int32_t start = segment.start == 0 ? 1 : segment.start;
        int32_t effective = length;
        if (effective == 0) effective = value.size() >= start ? int32_t(value.size()) - start + 1 : 0;
        if (effective <= 0) {
            remaining = segment.rest;
            continue;
        }

        if (spaceEmptyValue) {
            value = padded(value, start + effective - 1);
            useText = padded(useText, effective);
        } else if (!useText.isEmpty() && value.size() < start + effective - 1) {
            value = padded(value, useText.size() >= effective ? start + effective - 1 : start + useText.size() - 1);
        }

        QString text;
        if (hasUse) {
            text = useText.left(effective);
            // A negative number closing the value keeps its sign.
            if (segment.rest.isEmpty() && useText.size() == effective + 1 && useText.startsWith(QLatin1Char('-'))
                && vb::IsNumeric(com::Variant(useText.mid(1))))
                text = useText;
        } else {
            text = literal ? value : value.mid(start - 1, effective);
        }

        if (!literal) {
            const auto &column = segment.column;
            QString newValue = text;
            if (hasUse && !(column->NumericFieldType() || (effective >= value.size() && start <= 1))) {
                newValue = value;
                if (!text.isEmpty() || spaceEmptyValue) newValue = padded(newValue, start + text.size() - 1);
                newValue.replace(start - 1, text.size(), text);
            }
            if (write && dataSource) {
                const qsizetype dot = segment.field.indexOf(QLatin1Char('.'));
                if (dot >= 0 && segment.field.left(dot).compare(table.ObjectName(), Qt::CaseInsensitive) != 0) {
                    // A column of another table is read, never written.
                    text = dataSource->ColValue(segment.field).toString();
                } else {
                    dataSource->setColValue(column->Name(), columnValue(*column, newValue));
                }
            }
            if (segmentFields && segmentValues) {
                for (qsizetype i = 0; i < segmentFields->size(); ++i) {
                    if (segmentFields->at(i).compare(segment.field, Qt::CaseInsensitive) == 0) {
                        (*segmentValues)[i] = text;
                        break;
                    }
                }
            }
        }
        result += literal ? value : text;
        if (hasUse) useText.remove(0, text.size());
        remaining = segment.rest;
    }
    return result;
}
