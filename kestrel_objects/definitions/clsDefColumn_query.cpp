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
#include "util/lib/queryText.h"
#include "definitions/modGlobal_criteria.h"
#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

// Fixes the database type to krxtMSJet, as QueryString and QueryStringEx1's shorter forms do; a
// caller that composes for another database has to use the form that takes dbType.
QString clsDefColumn::FormatValueForQuery(const com::Variant &value) const
{
    return FormatValueForQueryEx(value, krxtMSJet);
}

QString clsDefColumn::FormatValueForQueryEx(const com::Variant &value, Kestrel_DatabaseType dbType) const
{
    // The type handed over is the stored one, dataTypeDB, not the logical dataType. A column whose
    // logical type is a date but whose storage type is text is therefore formatted as text, and
    // the value should already be in its stored form.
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
    // No field prefix and a missing original criterion: the missing Variant, unlike a null one,
    // says that no argument was given.
    return QueryStringEx1(value, completeName, criteria, valueTo, wildcard, forADOLocal, dbType, {},
                          com::Variant::missing());
}

QString clsDefColumn::QueryStringEx1(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                     const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                                     Kestrel_DatabaseType dbType, const QString &fieldPrefix,
                                     const com::Variant &originalSelCriteria) const
{
    // These two strings live only for this call: whatever GetColumnQueryString leaves in them does
    // not reach the caller.
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*this, value, criteria, valueTo, wildcard, completeName, forADOLocal, dbType,
                                           {}, fieldPrefix, joinFrom, joinWhere, originalSelCriteria, false);
}

// The presence of a definition text alone makes a column custom. The flags read by the next
// methods are kept separately, so none of them is a substitute for this test.
bool clsDefColumn::CustomField() const { return !d->customDefinition.isEmpty(); }
bool clsDefColumn::CustomCalculateField() const { return d->customCalculateField; }
bool clsDefColumn::CustomDataPathField() const { return d->customDataPathField; }
bool clsDefColumn::CustomQuerySelectionField() const { return d->customQuerySelectionField; }
bool clsDefColumn::CustomDirectRedefinitionField() const { return d->customDirectRedefinitionField; }

QString clsDefColumn::Definition() const
{
    // Hands back the definition as declared, neither translated nor expanded; DefinitionForQueryEx
    // is the one that does either.
    return d->customDefinition.isEmpty() ? CompleteObjectName() : d->customDefinition;
}

QString clsDefColumn::DefinitionForQuery(bool forCompare, const QString &tablePrefix, bool completeName,
                                         Kestrel_DatabaseType dbType) const
{
    return DefinitionForQueryEx(forCompare, tablePrefix, completeName, dbType, false);
}

namespace {

/// Whether an expression names the column `name` of its own row: a name
/// (bare or in brackets) outside the quoted texts, not qualified by another
/// name before a "." and not a function called with "(".
bool namesOwnColumn(const QString &expression, const QString &name)
{
    // Digits and underscores belong to a word, so "Price2" is read whole and does not match a
    // column called "Price".
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    const qsizetype n = expression.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = expression.at(i);
        // Jumps over a quoted text so that names inside it do not count. A doubled quote, as in
        // 'it''s', is read as two adjacent texts, which skips the same characters. A quote that is
        // never closed ends the scan.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = expression.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        qsizetype start = i, end = i;
        QString word;
        // A bracketed name may hold spaces: "[Unit Price]" gives the word "Unit Price". start
        // stays on the bracket itself, because the test for a preceding "." needs the character
        // before it. Without a closing bracket the rest of the text is the name.
        if (c == QLatin1Char('[')) {
            end = expression.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) end = n;
            word = expression.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (wordChar(c)) {
            while (end < n && wordChar(expression.at(end))) ++end;
            word = expression.mid(start, end - start);
            i = end;
        } else {
            ++i;
            continue;
        }
        // Looks just at the character directly before the name, so in "[Orders].[Price]" the first
        // name is unqualified and the second is qualified.
        const bool qualified = start > 0 && expression.at(start - 1) == QLatin1Char('.');
        qsizetype next = i;
        while (next < n && expression.at(next).isSpace()) ++next;
        // Spaces may stand between a function and its "(". A name in brackets is never taken for a
        // function, whatever follows it.
        const bool called = c != QLatin1Char('[') && next < n && expression.at(next) == QLatin1Char('(');
        // For a column "Price", "Qty * price" returns true, while "Round(Orders.Price, 2)" returns
        // false: Round is called, Orders is another name and Price is qualified.
        if (!qualified && !called && word.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace

QString clsDefColumn::DefinitionForQueryEx(bool forCompare, const QString &tablePrefix, bool completeName,
                                           Kestrel_DatabaseType dbType, bool forADOLocal) const
{
    // A prefix ending in "." is taken as complete and simply put before the object name. Any other
    // prefix, the empty one included, goes to CompleteAliasNameEx, which builds the name for the
    // database type.
    const auto qualifiedName = [&] {
        if (!tablePrefix.endsWith(QLatin1Char('.'))) return CompleteAliasNameEx(tablePrefix, false, dbType);
        return tablePrefix + CompleteObjectName();
    };
    const auto plainName = [&] { return forADOLocal ? d->name : kestrel::query::delimitedName(d->name, dbType); };

    // In a SELECT list a custom column is replaced by its expression. In a comparison, handled
    // further down, it is referred to by name like a stored column and its definition text is not
    // used.
    if (!forCompare) {
        if (CustomField()) {
            // A calculation is not expanded, only translated: naming its own
            // column it would read a column that is not stored.
            if (d->customCalculateField && namesOwnColumn(d->customDefinition, d->name))
                ExpandingDefinition::refuseSelfReference(*this);
            // The parentheses keep the expression whole inside a larger one: "A + B" multiplied by
            // 2 must become (A + B) * 2, not A + B * 2.
            if (d->customCalculateField || d->customQuerySelectionField)
                return QLatin1Char('(') + modGlobal::TranslateSQLFunctions(d->customDefinition, dbType)
                       + QLatin1Char(')');
            const auto t = table();
            // Has to stay alive until GetCustomFieldExpression returns. If expanding a segment
            // leads back to this column, the constructor raises an error there instead of letting
            // the recursion run without end.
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

    // For a local ADO comparison with a complete name, a plain column keeps its bare name unless
    // the prefix ends in "."; a custom column is qualified in either case.
    QString text;
    if (CustomField() && completeName)
        text = qualifiedName();
    else if (completeName)
        text = !tablePrefix.endsWith(QLatin1Char('.')) && forADOLocal ? d->name : qualifiedName();
    else if (forADOLocal)
        text = d->name;
    else
        text = plainName();
    // A local filter needs just the time wrapping. For a database the time wrapping is applied
    // first and the boolean one around its result; both look at the stored type, because that is
    // what the comparison meets.
    if (forADOLocal) return modGlobal::GetTimeFieldForFilter(text, d->dataTypeDB);
    return modGlobal::GetBooleanFieldForQuery(modGlobal::GetTimeFieldForQuery(text, d->dataTypeDB, dbType),
                                              d->dataTypeDB, dbType);
}

namespace {

/// The columns whose definitions are being expanded, innermost last.
QList<const clsDefColumn *> &expandingColumns()
{
    // One list per thread, so two threads may expand the same column at once without refusing each
    // other. The pointers are not owned: an entry is valid because its guard lives no longer than
    // the expansion of that column.
    static thread_local QList<const clsDefColumn *> columns;
    return columns;
}

} // namespace

ExpandingDefinition::ExpandingDefinition(const clsDefColumn &column)
{
    // The check has to come before the append. A constructor left by an exception gets no
    // destructor call, so an entry added first would stay in the list and make later expansions of
    // the column fail.
    refuseIfExpanding(column);
    expandingColumns().append(&column);
}

// Removes the last entry without looking at which column it is. This holds as long as guards are
// local objects, destroyed in the reverse order of their construction.
ExpandingDefinition::~ExpandingDefinition() { expandingColumns().removeLast(); }

void ExpandingDefinition::refuseIfExpanding(const clsDefColumn &column)
{
    // Columns are compared by address. With A defined through B and B through A, the list holds A
    // and B when A is asked for again, and that third step is refused.
    if (expandingColumns().contains(&column)) refuseSelfReference(column);
}

void ExpandingDefinition::refuseSelfReference(const clsDefColumn &column)
{
    const auto columns = column.Columns();
    // The column may have no collection or table to refer to; the error is then raised with an
    // empty source name.
    const auto table = columns ? columns->Table() : nullptr;
    modGlobal::RaiseLibraryError(table ? table->ObjectName() : QString(), krxrInvalidArgument,
                                 QStringLiteral("La definizione personalizzata del Campo [") + column.Name()
                                     + QStringLiteral("] fa riferimento al Campo stesso"));
}

QString clsDefColumn::CustomDefinition() const { return d->customDefinition; }

QString clsDefColumn::CustomDefinitionForParsing() const
{
    // ValidateCustomDataSize parses this normalized text, but quotes the text as declared in its
    // messages.
    return modGlobal::NormalizeCustomDefinition(d->customDefinition);
}

// Adds up the lengths of the segments of a custom definition. On failure it returns 0 and puts the
// reason in response; on success response keeps what the caller had in it, so it should be cleared
// before the call.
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
        // When parsing fails, next carries the error message instead of the remaining text.
        if (!modGlobal::ParseCustomFieldSegment(*t, rest, field, start, length, next, op)) {
            response = next;
            return 0;
        }
        // A segment without a length is accepted just in last place and without onlyIfFixedSize;
        // it then adds nothing to the total. Anywhere else the position of the segments after it
        // could not be known.
        if (length == 0 && (!next.isEmpty() || onlyIfFixedSize)) {
            response = QStringLiteral("L'elemento [") + field + QStringLiteral("] nelle specifiche personalizzate ")
                       + QLatin1Char('[') + d->customDefinition
                       + QStringLiteral("] non prevede una lunghezza fissa (obbligatoria).");
            return 0;
        }
        // A quoted constant counts its characters without the quotes, a numeric one counts its
        // digits as written, and a column counts the length found by the parser. 'AB' followed by
        // a segment of length 5 gives 2 + 5 = 7.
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
    // The kind of column outweighs the flag: setReadOnly(false) does not make a calculated, query
    // selection, data path or query column writable. A custom definition alone does not make a
    // column read-only.
    return d->customCalculateField || d->customQuerySelectionField || d->customDataPathField || d->queryField
           || d->readOnly;
}
void clsDefColumn::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    // Comes after the assignment, so that whatever is decided again because of the new count reads
    // the new value.
    d->changed();
}

bool clsDefColumn::IndexedField(bool uniqueIndexes) const
{
    const auto columns = Columns();
    const auto t = table();
    if (!t) return false;
    // A column found in its own collection is settled here: if no index qualifies the answer is
    // false, and the references are not tried.
    if (columns && columns->Exist(d->name)) {
        const auto indexes = t->Indexes();
        // The index collection counts from 1, hence the inclusive upper bound.
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            // Being one of the columns of an index is enough, at whatever position. With
            // uniqueIndexes set, the other indexes are passed over.
            if (index->ExistCol(d->name) && (!uniqueIndexes || index->Unique())) return true;
        }
        return false;
    }
    // A name that reaches into a referenced table asks that table's column.
    QString columnName, queryName;
    // Fills columnName with the name to look up in the referenced table; queryName is required by
    // the call but not used afterwards.
    const auto reference = t->SearchReferenceDefinition(d->name, columnName, queryName);
    if (!reference) return false;
    const auto column = reference->ReferencedTable()->ColField(columnName, false);
    // A custom or query column of the referenced table counts as not indexed, whatever its own
    // IndexedField would say.
    if (!column || column->CustomField() || column->QueryField()) return false;
    // The same question is put to the referenced column, which looks at the indexes of its own
    // table.
    return column->IndexedField(uniqueIndexes);
}
