// What a column says to query composition: its literals and criteria, its
// expression in a SELECT list and in a comparison, its custom definition
// texts and their length, its place in indexes and whether it is read-only.

#include "definitions/clsDefColumn.h"

#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumn_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "definitions/modGlobal_criteria.h"
#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

QString clsDefColumn::FormatValueForQuery(const com::Variant &value) const
{
    return FormatValueForQueryEx(value, krxtMSJet);
}

QString clsDefColumn::FormatValueForQueryEx(const com::Variant &value, Kestrel_DatabaseType dbType) const
{
    return modGlobal::FormatValueForQuery(value, d->dataTypeDB, dbType);
}

QString clsDefColumn::QueryString(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                  const com::Variant &valueTo, const QString &wildcard, bool forADOLocal) const
{
    return QueryStringEx(value, completeName, criteria, valueTo, wildcard, forADOLocal, krxtMSJet);
}

QString clsDefColumn::QueryStringEx(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                    const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                                    Kestrel_DatabaseType dbType) const
{
    return QueryStringEx1(value, completeName, criteria, valueTo, wildcard, forADOLocal, dbType, {},
                          com::Variant::missing());
}

QString clsDefColumn::QueryStringEx1(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                     const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                                     Kestrel_DatabaseType dbType, const QString &fieldPrefix,
                                     const com::Variant &originalSelCriteria) const
{
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*this, value, criteria, valueTo, wildcard, completeName, forADOLocal, dbType,
                                           {}, fieldPrefix, joinFrom, joinWhere, originalSelCriteria, false);
}

bool clsDefColumn::CustomField() const { return !d->customDefinition.isEmpty(); }
bool clsDefColumn::CustomCalculateField() const { return d->customCalculateField; }
bool clsDefColumn::CustomDataPathField() const { return d->customDataPathField; }
bool clsDefColumn::CustomQuerySelectionField() const { return d->customQuerySelectionField; }
bool clsDefColumn::CustomDirectRedefinitionField() const { return d->customDirectRedefinitionField; }

QString clsDefColumn::Definition() const
{
    return d->customDefinition.isEmpty() ? CompleteObjectName() : d->customDefinition;
}

QString clsDefColumn::DefinitionForQuery(bool forCompare, const QString &tablePrefix, bool completeName,
                                         Kestrel_DatabaseType dbType) const
{
    return DefinitionForQueryEx(forCompare, tablePrefix, completeName, dbType, false);
}

QString clsDefColumn::DefinitionForQueryEx(bool forCompare, const QString &tablePrefix, bool completeName,
                                           Kestrel_DatabaseType dbType, bool forADOLocal) const
{
    const auto qualifiedName = [&] {
        if (!tablePrefix.endsWith(QLatin1Char('.'))) return CompleteAliasNameEx(tablePrefix, false, dbType);
        return tablePrefix + CompleteObjectName();
    };
    const auto plainName = [&] {
        QString opening, closing;
        if (!forADOLocal && modGlobal::GetNameDelimiters(dbType, opening, closing))
            return modGlobal::DelimitName(d->name, opening, closing);
        return d->name;
    };

    if (!forCompare) {
        if (CustomField()) {
            if (d->customCalculateField || d->customQuerySelectionField)
                return QLatin1Char('(') + modGlobal::TranslateSQLFunctions(d->customDefinition, dbType)
                       + QLatin1Char(')');
            const auto t = table();
            const ExpandingDefinition expanding(*this);
            return QLatin1Char('(')
                   + modGlobal::GetCustomFieldExpression(d->customDefinition, *t, dbType, false, tablePrefix,
                                                         completeName)
                   + QLatin1Char(')');
        }
        if (completeName) return qualifiedName();
        if (forADOLocal) return d->name;
        return plainName();
    }

    QString text;
    if (CustomField() && completeName)
        text = qualifiedName();
    else if (completeName)
        text = !tablePrefix.endsWith(QLatin1Char('.')) && forADOLocal ? d->name : qualifiedName();
    else if (forADOLocal)
        text = d->name;
    else
        text = plainName();
    if (forADOLocal) return modGlobal::GetTimeFieldForFilter(text, d->dataTypeDB);
    return modGlobal::GetBooleanFieldForQuery(modGlobal::GetTimeFieldForQuery(text, d->dataTypeDB, dbType),
                                              d->dataTypeDB, dbType);
}

namespace {

/// The columns whose definitions are being expanded, innermost last.
QList<const clsDefColumn *> &expandingColumns()
{
    static thread_local QList<const clsDefColumn *> columns;
    return columns;
}

} // namespace

ExpandingDefinition::ExpandingDefinition(const clsDefColumn &column)
{
    refuseIfExpanding(column);
    expandingColumns().append(&column);
}

ExpandingDefinition::~ExpandingDefinition() { expandingColumns().removeLast(); }

void ExpandingDefinition::refuseIfExpanding(const clsDefColumn &column)
{
    if (expandingColumns().contains(&column)) {
        const auto columns = column.Columns();
        const auto table = columns ? columns->Table() : nullptr;
        modGlobal::RaiseLibraryError(table ? table->ObjectName() : QString(), krxrInvalidArgument,
                                     QStringLiteral("La definizione personalizzata del Campo [") + column.Name()
                                         + QStringLiteral("] fa riferimento al Campo stesso"));
    }
}

QString clsDefColumn::CustomDefinition() const { return d->customDefinition; }

QString clsDefColumn::CustomDefinitionForParsing() const
{
    return modGlobal::NormalizeCustomDefinition(d->customDefinition);
}

int32_t clsDefColumn::ValidateCustomDataSize(bool onlyIfFixedSize, QString &response) const
{
    if (!CustomField()) {
        response = QStringLiteral("Il campo non è di tipo personalizzato (Custom).");
        return 0;
    }
    const auto t = table();
    QString rest = CustomDefinitionForParsing();
    int32_t total = 0;
    while (!rest.isEmpty()) {
        QString field, next, op;
        int32_t start = 0, length = 0;
        if (!modGlobal::ParseCustomFieldSegment(*t, rest, field, start, length, next, op)) {
            response = next;
            return 0;
        }
        if (length == 0 && (!next.isEmpty() || onlyIfFixedSize)) {
            response = QStringLiteral("L'elemento [") + field + QStringLiteral("] nelle specifiche personalizzate ")
                       + QLatin1Char('[') + d->customDefinition
                       + QStringLiteral("] non prevede una lunghezza fissa (obbligatoria).");
            return 0;
        }
        if (field.startsWith(QLatin1Char('\'')))
            total += int32_t(QString(field).remove(QLatin1Char('\'')).size());
        else if (modOSWinUtil::IsNumericValue(com::Variant(field)))
            total += int32_t(field.size());
        else
            total += length;
        rest = next;
    }
    return total;
}

bool clsDefColumn::ReadOnly() const
{
    return d->customCalculateField || d->customQuerySelectionField || d->customDataPathField || d->queryField
           || d->readOnly;
}
void clsDefColumn::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    d->changed();
}

bool clsDefColumn::IndexedField(bool uniqueIndexes) const
{
    const auto columns = Columns();
    const auto t = table();
    if (!t) return false;
    if (columns && columns->Exist(d->name)) {
        const auto indexes = t->Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (index->ExistCol(d->name) && (!uniqueIndexes || index->Unique())) return true;
        }
        return false;
    }
    // A name that reaches into a referenced table asks that table's column.
    QString columnName, queryName;
    const auto reference = t->SearchReferenceDefinition(d->name, columnName, queryName);
    if (!reference) return false;
    const auto column = reference->ReferencedTable()->ColField(columnName, false);
    if (!column || column->CustomField() || column->QueryField()) return false;
    return column->IndexedField(uniqueIndexes);
}
