// Applying a custom definition to a column: what kind of custom column it
// is, the other custom columns it expands, the plain columns it is made of
// and the custom columns each of them feeds, the type it stands for and its
// sizes.

#include "definitions/clsDefColumn.h"

#include "definitions/clsDefColumn_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_sql.h"

void clsDefColumn::ApplyDefinition()
{
    if (d->customDefinition.isEmpty()) return;
    // SetCustomDefinition only stores the text while queryField is set, so the flag must be
    // cleared first or nothing would be analysed again. The null collection passed below means
    // that no columns are copied in.
    d->queryField = false;
    d->changed();
    SetCustomDefinition(d->customDefinition, nullptr);
}

// Works in a fixed order: old results are cleared, the text is taken apart segment by segment,
// user-defined types are resolved, and sizes are settled last, because applySizes asks whether the
// type is numeric or text. Columns it refers to should have their own definitions applied already,
// as their results are read as they stand.
void clsDefColumn::SetCustomDefinition(const QString &definition, const std::shared_ptr<clsDefColumns> &sourceColumns)
{
    d->changed();
    // A query field has no segments to analyse, so its text is replaced and the counts, flags and
    // sizes stay as they are.
    if (d->queryField) {
        d->customDefinition = definition;
        return;
    }
    // Both are used below without a null test, so the column must already belong to a collection
    // and a table.
    const auto columns = Columns();
    const auto t = table();
    // A column counts once among the custom columns however often its
    // definition is applied.
    if (d->countedCustom) clsDefColumnsInternal::AddCustomFieldCount(*columns, -1);
    // The flag moves together with the count. The early returns for a column's own name and for an
    // empty text therefore leave it uncounted.
    d->countedCustom = false;
    d->customSegmNames.clear();
    d->customHasNonTextSegments = false;
    // A column defined as itself is a plain column, so no definition is kept.
    if (definition == d->name) {
        d->customDefinition.clear();
        return;
    }
    d->customDefinition = definition;
    d->customCalculateField = d->customDataPathField = d->customQuerySelectionField = d->customDirectRedefinitionField =
        false;
    if (d->customDefinition.isEmpty()) return;
    clsDefColumnsInternal::AddCustomFieldCount(*columns, 1);
    d->countedCustom = true;

    // The test ignores case. Since queryField is set here, later calls only store a new text until
    // ApplyDefinition clears the flag.
    if (d->customDefinition.left(6).toUpper() == QLatin1String("SELECT")) {
        d->readOnly = d->queryField = d->customQuerySelectionField = true;
        return;
    }
    // A query field of a reference (its code, count or description) is read
    // through the reference, not from segments.
    const QString referenceName = clsTableLibrary::QueryFieldToReferenceName(*t, d->name);
    // The column stays counted as custom, but with no segment names.
    if (!referenceName.isEmpty() && referenceName != d->name) return;

    QString rest = d->customDefinition;
    while (!rest.isEmpty()) {
        modGlobal::CustomSegment seg;
        const bool identified = modGlobal::ParseCustomFieldSegmentEx(*t, rest, seg);
        QString name = seg.field;
        if (!identified) {
            std::shared_ptr<clsDefColumn> source;
            // The copy brings name, type, size and definition, so the lookup further down can find
            // the column in this collection.
            if (sourceColumns && sourceColumns->ExistEx(name, false, source)) {
                columns->Add(source->Name(), source->dataType(), source->DataSize(), source->CustomDefinition());
                if (!name.startsWith(QLatin1Char('\'')) && name.contains(QLatin1Char('.'))) {
                    const qsizetype dot = name.indexOf(QLatin1Char('.'));
                    // In a table whose object name is Orders, "orders.Code" is reduced to "Code",
                    // while "Clients.Code" leads elsewhere and marks a data path.
                    if (name.left(dot).compare(t->ObjectName(), Qt::CaseInsensitive) == 0)
                        name = modGlobal::RemoveNameDelimiters(name.mid(dot + 1));
                    else
                        d->customDataPathField = true;
                }
            } else {
                // A segment known to neither side makes the whole column a query field. The
                // complete text then tells an expression from a path: a SELECT or one of the
                // listed functions first, otherwise a dot or the name of an existing column.
                d->queryField = true;
                const QString whole = d->customDefinition;
                const QString lead = whole.trimmed().toUpper();
                if (lead.startsWith(QLatin1String("SELECT ")) || lead.startsWith(QLatin1String("(SELECT "))
                    || whole.contains(QLatin1String("IIF("), Qt::CaseInsensitive)
                    || whole.contains(QLatin1String("DECODE("), Qt::CaseInsensitive)
                    || whole.contains(QLatin1String("TRIM("), Qt::CaseInsensitive)) {
                    d->customQuerySelectionField = true;
                } else if (whole.contains(QLatin1Char('.')) || t->ColExist(whole)) {
                    d->customDataPathField = true;
                }
            }
        }
        // One arithmetic operator is enough to make the column calculated and read-only, which
        // also exempts it from the size check below.
        if (seg.op == QLatin1String("+") || seg.op == QLatin1String("/") || seg.op == QLatin1String("-")
            || seg.op == QLatin1String("*")) {
            d->readOnly = d->customCalculateField = true;
        }
        // The remainder is taken over before the literal test, because a continue without it would
        // parse the same segment forever.
        rest = seg.rest;
        if (modGlobal::IsLiteralSegment(name)) continue;

        std::shared_ptr<clsDefColumn> other;
        if (columns->ExistEx(name, false, other) && other.get() != this) {
            // A column that is itself read by a query cannot be expanded. It is listed by name and
            // makes this one a query field too.
            if (other->CustomQuerySelectionField() || other->QueryField() || other->CustomDataPathField()) {
                d->queryField = true;
                d->customSegmNames = kestrel::columns::appendListItem(d->customSegmNames, name);
            } else if (!other->CustomField()) {
                d->customSegmNames = kestrel::columns::appendListItem(d->customSegmNames, name);
            } else {
                // The expansion below replaces the whole name with the other definition, so a
                // segment that takes only part of a custom column is refused.
                if (seg.start != 0) {
                    modGlobal::RaiseLibraryError(
                        t->ObjectName(), krxrInvalidArgument,
                        QStringLiteral("Campo [") + d->name + QStringLiteral("], la definizione personalizzata [")
                            + d->customDefinition + QStringLiteral("]")
                            + QStringLiteral(" non può fare riferimento a parte di un campo già personalizzato [")
                            + other->Name() + QStringLiteral("]"));
                }
                // The added blanks let a name match at either end, and only as a whole word. With
                // B defined as "C D", "A B" becomes "A C D", while the B inside "AB" is left
                // alone.
                QString expanded = QLatin1Char(' ') + d->customDefinition + QLatin1Char(' ');
                expanded.replace(QLatin1Char(' ') + name + QLatin1Char(' '),
                                 QLatin1Char(' ') + other->CustomDefinition() + QLatin1Char(' '));
                d->customDefinition = expanded.trimmed();
                // A custom column without segment names contributes its definition as a single
                // entry. Its stored type then decides the non-text mark, by a range that depends
                // on the order of the enum values.
                if (other->CustomSegmNames().isEmpty()) {
                    d->customSegmNames =
                        kestrel::columns::appendListItem(d->customSegmNames, other->CustomDefinition());
                    if (other->DataTypeDB() >= krxdBoolean && other->DataTypeDB() <= krxdCurrency)
                        d->customHasNonTextSegments = true;
                } else {
                    for (const QString &segmName : other->CustomSegmNames().split(QLatin1Char(','))) {
                        std::shared_ptr<clsDefColumn> segmColumn;
                        if (columns->ExistEx(segmName, false, segmColumn))
                            segmColumn->AddCustomLinkedFieldName(other->Name());
                    }
                    // Taking over the other column's list and its non-text mark flattens a chain
                    // of custom columns into the names at its end.
                    d->customSegmNames = kestrel::columns::appendListItem(d->customSegmNames, other->CustomSegmNames());
                    if (other->CustomHasNonTextSegments()) d->customHasNonTextSegments = true;
                }
            }
            // Reached from all three branches, so each column referred to learns that this one
            // depends on it.
            other->AddCustomLinkedFieldName(d->name);
        } else if (name.contains(QLatin1Char('.')) || rest.isEmpty()) {
            // A name that is no other column marks a data path if it contains a dot or is the last
            // segment.
            d->customDataPathField = true;
        }
    }

    if (d->declaredDataType == krxdUserDefined || d->dataType == krxdUserDefined || d->dataTypeDB == krxdUserDefined) {
        std::shared_ptr<clsDefColumn> target;
        // Only a pure path can borrow a type, and only if the complete definition resolves to one
        // column.
        if (d->customDataPathField && !d->queryField && !d->customHasNonTextSegments
            && t->ColExistEx(d->customDefinition, target) && target) {
            if (d->dataType == krxdUserDefined || d->declaredDataType == krxdUserDefined)
                d->dataType = target->dataType();
            // A storage format set explicitly keeps its own type even when the declared type is
            // user-defined.
            if (d->dataTypeDB == krxdUserDefined
                || (d->declaredDataType == krxdUserDefined && d->customDataFormatDB.isEmpty()))
                d->dataTypeDB = target->dataType();
        }
        // Whatever could not be resolved is treated as text, so no user-defined type is left when
        // the sizes are computed.
        if (d->dataType == krxdUserDefined) d->dataType = krxdText;
        if (d->dataTypeDB == krxdUserDefined) d->dataTypeDB = krxdText;
    }

    // A data path is checked even when both sizes are given, so that a declared size can be
    // compared with its target.
    if ((d->dataSizeDB == 0 || d->dataSize == 0 || (d->customDataPathField && !d->queryField))
        && !d->customQuerySelectionField && !d->customCalculateField) {
        applySizes(definition);
    }

    // Marks a column that merely renames another: the definition "Code" with the single segment
    // "Code" qualifies, "A B" with the list "A,B" does not.
    if (!d->customHasNonTextSegments && !d->customQuerySelectionField && !d->customCalculateField
        && !d->customSegmNames.isEmpty() && !d->customSegmNames.contains(QLatin1Char(','))
        && d->customSegmNames.compare(d->customDefinition, Qt::CaseInsensitive) == 0) {
        d->customDirectRedefinitionField = true;
    }
}

void clsDefColumn::applySizes(const QString &definition)
{
    const auto t = table();
    const QString n = t->VirtualTable() ? CompleteName(false) : CompleteObjectName();
    QString response;
    const int32_t total = ValidateCustomDataSize(false, response);
    // A response alone is no error; it stops the definition only when no size could be computed
    // either.
    if (!response.isEmpty() && total == 0) {
        modGlobal::RaiseLibraryError(
            this, krxrInvalidArgument,
            QStringLiteral("La definizione personalizzata del campo [") + n
                + QStringLiteral("] non è valida per la verifica della dimensione (è necessario specificare la "
                                 "dimensione di rappresentazione di ogni campo che lo compone, anche se numerico), ")
                + response);
    }
    if (d->dataSizeDB != 0) {
        // The declared size must equal the total only for a plain data path: 8 against a total of
        // 10 is refused there but accepted for a column composed of segments. A numeric column
        // whose total is 0 passes as well.
        const bool fits = d->dataSizeDB == total || !d->customDataPathField || d->queryField
                          || (NumericFieldType(false) && total == 0);
        if (!fits) {
            modGlobal::RaiseLibraryError(
                this, krxrInvalidArgument,
                QStringLiteral("La dimensione (") + QString::number(d->dataSizeDB) + QStringLiteral(") del campo [") + n
                    + QStringLiteral("] non corrisponde a quella (") + QString::number(total)
                    + QStringLiteral(") relativa al percorso specificato [") + definition
                    + QStringLiteral("], ommettere la lunghezza oppure impostare quella corretta (")
                    + QString::number(total) + QStringLiteral(")"),
                0, true);
        }
    } else {
        QString ignored;
        d->dataSizeDB = int16_t(ValidateCustomDataSize(true, ignored));
    }
    // Must follow the block above, which may only now have set dataSizeDB. Columns that are not
    // text keep a size of 0.
    if (d->dataSize == 0 && StringFieldType(false)) d->dataSize = d->dataSizeDB;
}
