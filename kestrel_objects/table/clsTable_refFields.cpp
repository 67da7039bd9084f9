// Fields read through a reference: a step from the table that declares a
// reference to the referenced table, or back from a referenced table to a
// container. Each is written as a correlated sub-query, whose FROM list and
// conditions are built in a segment of the join texts of their own, or,
// where a sub-query is not wanted, by joining the other table into the query.

#include "table/clsTable.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/queryText.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

using kestrel::query::FieldRequest;
using kestrel::query::FieldResult;

namespace {

/// Splits "field AS alias" (or "field alias"): the field; the alias goes to
/// `rename` when none was given.
QString splitAlias(const QString &text, QString &rename)
{
    qsizetype cut = text.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    qsizetype after = cut + 4;
    if (cut < 0) {
        cut = text.indexOf(QLatin1Char(' '));
        after = cut + 1;
    }
    if (cut < 0) return text;
    if (rename.isEmpty()) rename = modGlobal::RemoveNameDelimiters(text.mid(after).trimmed());
    return text.left(cut);
}

/// The name a field takes when none is given: the path's last step, or
/// what follows an alias in it.
QString defaultRename(const QString &path, Kestrel_DatabaseType dbType)
{
    QString last = modGlobal::RemoveNameDelimiters(path.mid(path.lastIndexOf(QLatin1Char('.')) + 1));
    const qsizetype as = last.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
    if (as >= 0) return last.mid(as + 4).trimmed();
    const QString keyword = modGlobal::GetAliasKeyword(dbType);
    const qsizetype at = last.lastIndexOf(keyword);
    if (at >= 0) return last.mid(at + keyword.size()).trimmed();
    return last;
}

/// A nested FROM list: copies of the query's join texts with a marker, in
/// which the sub-query's joins are written.
struct Segment {
    QString from;
    QString where;
    explicit Segment(const FieldRequest &request)
        : from(*request.joinFrom + kestrel::query::segmentMarker()),
          where(*request.joinWhere + kestrel::query::segmentMarker())
    {
    }
    /// The request for the fields built in the segment.
    FieldRequest request(const FieldRequest &outer, const QString &prefix)
    {
        FieldRequest inner = outer;
        inner.joinFrom = &from;
        inner.joinWhere = &where;
        inner.disableAsRename = true;
        inner.rename.clear();
        inner.tablePrefix = prefix;
        inner.withinPath = true;
        return inner;
    }
};

/// The sub-query of a segment around an expression; with no FROM list its
/// conditions go to the outer query and the expression is the field.
QString writeSubQuery(const Segment &segment, const QString &expression, const kestrel::query::RowLimit &limit,
                      const FieldRequest &request, bool &outerConditionsOnly)
{
    const QString marker = kestrel::query::segmentMarker();
    QString from = segment.from.mid(segment.from.lastIndexOf(marker) + marker.size());
    if (from.startsWith(QLatin1Char(','))) from.remove(0, 1);
    QString where = segment.where.mid(segment.where.lastIndexOf(marker) + marker.size());
    if (where.startsWith(QLatin1String(" AND "), Qt::CaseInsensitive)) where.remove(0, 5);
    outerConditionsOnly = false;
    if (from.isEmpty()) {
        if (!where.isEmpty()) {
            outerConditionsOnly = true;
            clsTableInternal::AppendJoin(*request.joinFrom, {}, *request.joinWhere, where, {}, request.dbType);
        }
        return expression;
    }
    QString text = QStringLiteral("(SELECT ") + limit.prefix;
    if (!limit.prefix.isEmpty() && !expression.isEmpty()) text += QLatin1Char(' ');
    text += expression + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + limit.condition;
    if (!limit.condition.isEmpty() && !where.isEmpty()) text += QStringLiteral(" AND ");
    text += where;
    if (!limit.suffix.isEmpty()) text += QLatin1Char(' ') + limit.suffix;
    return text + QLatin1Char(')');
}

/// One row of a sub-query: the DBMS's limit of one row, else DISTINCT.
kestrel::query::RowLimit oneRow(const clsTable &table, const QString &expression, Kestrel_DatabaseType dbType)
{
    kestrel::query::RowLimit limit;
    clsTableInternal::ComposeMaxRowsCriteria(table, 1, dbType, limit, true);
    if (limit.prefix.isEmpty() && limit.suffix.isEmpty()
        && kestrel::sqlDialect(dbType).rowLimit != kestrel::SqlDialect::RowLimit::Rownum)
        limit.prefix = expression.contains(QLatin1String("SELECT DISTINCT"), Qt::CaseInsensitive)
            ? QString()
            : QStringLiteral("DISTINCT ");
    return limit;
}

/// In debug mode a sub-query read through a multiple reference is shown
/// first; the user may stop the conversion there.
void debugNestedQuestion(const clsTable &table, int16_t nested)
{
    if (modOSWinUtil::IsDebugMode() && nested > 0)
        modGlobal::RaiseLibraryError(&table, krxrCustomError,
                                     QStringLiteral("DEBUG: Verificare query nidificata su ref. multipla"), 0, true);
}

void countCrossing(int16_t &nested) { nested = nested == -1 ? 1 : int16_t(nested + 1); }

} // namespace

FieldResult clsTableInternal::BuildReferenceQueryField(const clsTable &table,
                                                       const std::shared_ptr<clsDefReference> &reference,
                                                       const QString &path, const FieldRequest &request,
                                                       QString *outputList)
{
    const auto referenced = reference->ReferencedTable();
    int16_t localCounter = 0;
    int16_t &nested = request.nestedReferences ? *request.nestedReferences : localCounter;
    AddParentJoins(table, *reference->ContainerTable(), *request.joinFrom, *request.joinWhere, request.tablePrefix,
                   request.joinChildTableSupport, request.dbType, request.userSchema);

    // The leading steps that only name the step again are skipped.
    QString head;
    QString tail;
    if (path.contains(QLatin1Char('.'))) {
        const QStringList segments = path.split(QLatin1Char('.'));
        qsizetype first = 0;
        for (; first < segments.size() - 1; ++first) {
            const QString s = modGlobal::RemoveNameDelimiters(segments[first]);
            const bool repeats = s.compare(reference->Name(), Qt::CaseInsensitive) == 0
                || s.endsWith(referenced->AliasName({}, true), Qt::CaseInsensitive)
                || s.compare(referenced->ObjectName(), Qt::CaseInsensitive) == 0 || referenced->HaveParent(s);
            if (!repeats) break;
        }
        head = modGlobal::RemoveNameDelimiters(segments[first]);
        tail = segments.mid(first + 1).join(QLatin1Char('.'));
    } else {
        head = modGlobal::RemoveNameDelimiters(path);
    }

    QString rename = request.rename;
    if (tail.isEmpty()) {
        head = splitAlias(head, rename);
    } else if (nested == 0) {
        QString ignored;
        if (FindReferenceInPath(*referenced, head + QLatin1Char('.') + tail, vybTrue, vybDefault, ignored)) nested = -1;
    }

    FieldResult result;
    result.nodeType = dpntReference;
    result.object.reference = reference;
    bool keepRename = false;
    bool subQuery = false;
    Segment segment(request);
    QString expression;
    kestrel::query::RowLimit limit;

    const auto count = reference->MultipleElements() ? reference->CountColumn() : nullptr;
    if (count && head.compare(count->Name(), Qt::CaseInsensitive) == 0) {
        const QString prefix = AddReferenceJoin(*reference, segment.from, segment.where, request.tablePrefix,
                                                request.joinChildTableSupport, false, request.dbType,
                                                request.userSchema);
        const QString oid =
            BuildQueryField(*referenced, referenced->OIDColumnName(), segment.request(request, prefix)).text;
        expression = referenced->OIDColumn()->CustomField() ? QStringLiteral("COUNT(*)")
                                                            : QStringLiteral("COUNT(") + oid + QLatin1Char(')');
        keepRename = true;
        subQuery = true;
    } else if (reference->MultipleElements()) {
        countCrossing(nested);
    } else if (!request.adjustForCompare
               && !((nested != 0 && reference->MinRequired() != 0) || request.disableNestedQuery
                    || request.joinChildTableSupport)) {
        QString column;
        const QString description = reference->ContainerDescriptionColumnName();
        const QString code = reference->ContainerCodeColumnName();
        if (tail.isEmpty() && !description.isEmpty() && rename.compare(description, Qt::CaseInsensitive) == 0) {
            column = reference->DescriptionColumnName();
            keepRename = true;
        } else if (tail.isEmpty() && !code.isEmpty() && rename.compare(code, Qt::CaseInsensitive) == 0) {
            column = reference->CodeColumnName();
            keepRename = true;
        } else {
            column = tail.isEmpty() ? path : head + QLatin1Char('.') + tail;
        }
        if (!column.isEmpty()) {
            const QString prefix = AddReferenceJoin(*reference, segment.from, segment.where, request.tablePrefix,
                                                    request.joinChildTableSupport, false, request.dbType,
                                                    request.userSchema);
            const FieldResult inner = BuildQueryField(*referenced, column, segment.request(request, prefix));
            expression = inner.text;
            result.object = inner.object;
            result.nodeType = inner.nodeType;
            subQuery = true;
            if (reference->DisableDBReferentialIntegrity()) limit = oneRow(table, expression, request.dbType);
        }
    }

    if (rename.isEmpty() && !keepRename) rename = defaultRename(path, request.dbType);

    if (!subQuery) {
        const QString prefix = AddReferenceJoin(*reference, *request.joinFrom, *request.joinWhere, request.tablePrefix,
                                                request.joinChildTableSupport, false, request.dbType,
                                                request.userSchema);
        FieldRequest step = request;
        step.rename = rename;
        step.tablePrefix = prefix;
        step.withinPath = true;
        const FieldResult inner = BuildQueryField(*referenced, path, step);
        result.text = inner.text;
        result.object = inner.object;
        result.nodeType = inner.nodeType;
        if (tail.isEmpty() && outputList
            && !(request.fieldList && ReplaceFieldListItem(*reference, request.fieldList, head, inner.text)))
            *outputList += inner.text + QLatin1Char(',');
        return result;
    }

    debugNestedQuestion(table, nested);
    bool outerOnly = false;
    const QString field = writeSubQuery(segment, expression, limit, request, outerOnly);
    if (outerOnly && reference->MultipleElements()) countCrossing(nested);
    if (request.disableAsRename || rename.isEmpty()) {
        result.text = field;
        return result;
    }
    result.text = kestrel::query::withAlias(field, rename, request.dbType);
    if (outputList && !outputList->contains(field)) *outputList += result.text + QLatin1Char(',');
    return result;
}

FieldResult clsTableInternal::BuildContainerQueryField(const clsTable &table,
                                                       const std::shared_ptr<clsDefReference> &reference,
                                                       const QString &path, const FieldRequest &request)
{
    const auto container = reference->ContainerTable();
    int16_t localCounter = 0;
    int16_t &nested = request.nestedReferences ? *request.nestedReferences : localCounter;
    AddParentJoins(table, *reference->ReferencedTable(), *request.joinFrom, *request.joinWhere, request.tablePrefix,
                   request.joinChildTableSupport, request.dbType, request.userSchema);
    if (nested == 0) {
        QString ignored;
        if (reference->MultipleElements() && !reference->ReferencedOwner()) nested = 1;
        else if (path.contains(QLatin1Char('.'))
                 && FindReferenceInPath(*container, path, vybTrue, vybDefault, ignored))
            nested = -1;
    }

    if (request.adjustForCompare || request.disableNestedQuery || request.joinChildTableSupport || nested != 0) {
        const QString prefix = AddReferenceJoin(*reference, *request.joinFrom, *request.joinWhere, request.tablePrefix,
                                                request.joinChildTableSupport, true, request.dbType,
                                                request.userSchema);
        FieldRequest step = request;
        step.tablePrefix = prefix;
        step.withinPath = true;
        return BuildQueryField(*container, path, step);
    }

    QString rename = request.rename;
    const QString field = splitAlias(path, rename);
    Segment segment(request);
    const QString prefix = AddReferenceJoin(*reference, segment.from, segment.where, request.tablePrefix,
                                            request.joinChildTableSupport, true, request.dbType, request.userSchema);
    FieldResult result = BuildQueryField(*container, field, segment.request(request, prefix));
    debugNestedQuestion(table, nested);
    // Many container rows may point to the row: one is read.
    const kestrel::query::RowLimit limit = oneRow(table, result.text, request.dbType);
    bool outerOnly = false;
    result.text = writeSubQuery(segment, result.text, limit, request, outerOnly);
    if (rename.isEmpty()) rename = defaultRename(path, request.dbType);
    if (!request.disableAsRename && !rename.isEmpty()) result.text = kestrel::query::withAlias(result.text, rename, request.dbType);
    return result;
}
