// The composed query of a table: its SELECT in the dialect of a DBMS, with
// the field list, the joins its fields and the caller's clauses need, the
// caller's WHERE, GROUP BY, HAVING and ORDER BY translated, the row limit,
// and on request the hierarchical SHAPE command over its multiple
// references. Text only: nothing is opened or run.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/queryText.h"
#include "table/tableCompose_p.h"
#include "definitions/modGlobal_criteria.h"
#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"
#include "util/lib/nameList.h"
#include "util/lib/sqlDialect.h"

#include <set>

using kestrel::query::Composition;
using kestrel::query::QueryCommand;

namespace {

/// A comma list split at every comma, translated item by item, joined again.
QString translateList(Composition &c, const QString &text, Kestrel_QueryElements element)
{
    // A call with arguments is split too, F(A,B) becoming "F(A" and "B)"; joining with the same
    // bare comma puts such pieces back in their order.
    QStringList items = text.split(QLatin1Char(','));
    const QueryCommand &q = c.command;
    // The items are rewritten in place, and joins they need go into c.joinFrom and c.joinWhere.
    // Each clause must therefore pass through here before the FROM and WHERE text is put together.
    clsTableInternal::TranslateExpressionList(c.table, c.joinFrom, c.joinWhere, items, true, q.joinChildTableSupport,
                                              true, q.dbType, q.userSchema, element, c.originalCriteria, c.aliasPrefix);
    return items.join(QLatin1Char(','));
}

// The tables whose SHAPE commands are being composed, so that multiple
// references leading back to one of them end the nesting.
thread_local std::set<const clsTable *> t_shapePath;

// Wraps a finished SELECT as the parent of a SHAPE command and appends one chapter per multiple
// reference. Each chapter's inner command comes from ComposeQueryCommand, which calls back here
// for the next level; t_shapePath is what ends that recursion. The table must be owned by a
// shared_ptr, since shared_from_this is called on it.
QString shapeCommand(const Composition &c, const QString &select)
{
    const QueryCommand &q = c.command;
    const Kestrel_DatabaseType dbType = q.dbType;
    const QString keyword = modGlobal::GetAliasKeyword(dbType);
    QString text = QStringLiteral("SHAPE {") + select + QLatin1Char('}') + keyword + kestrel::query::delimitedName(c.table.Name(), dbType);

    struct OnPath {
        const clsTable *table;
        // Tying the entry to a scope removes it on an exception as well. An entry left behind
        // would make later compositions on this thread drop every chapter that leads to this
        // table.
        explicit OnPath(const clsTable *t) : table(t) { t_shapePath.insert(t); }
        ~OnPath() { t_shapePath.erase(table); }
    } onPath(&c.table);

    // A "PREFIX:" value carries an alias prefix and no names, so it counts as an empty list, and
    // an empty list lets every multiple reference through.
    const QString shapeList = q.shapeTableList.startsWith(QLatin1String("PREFIX:")) ? QString() : q.shapeTableList;
    const kestrel::NameList shapeNames(shapeList);
    bool first = true;
    // The walk goes from the table up through its parents, so references declared by an ancestor
    // get chapters as well.
    for (auto holder = std::const_pointer_cast<clsTable>(c.table.shared_from_this()); holder;
         holder = holder->ParentTable()) {
        const auto references = holder->References();
        // The collection counts from 1, so the last valid index is Count() itself.
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->MultipleElements() || reference->SystemReference()) continue;
            // A reference is kept when the list holds either its own name or the name of the table
            // it points to.
            if (!shapeList.isEmpty() && !shapeNames.names(reference->Name())
                && !shapeNames.names(reference->ReferencedTableName()))
                continue;
            const auto referenced = reference->ReferencedTable();
            // A chapter that leads back to a table being composed would nest without end.
            if (t_shapePath.count(referenced.get())) continue;
            // The flag changes only after all the filters have passed, so a skipped reference
            // leaves no stray comma. Two kept references give " APPEND" and then ","; with none
            // the command ends after the alias.
            text += first ? QStringLiteral(" APPEND") : QStringLiteral(",");
            first = false;

            // Starting from a copy passes on the dialect, the user schema and the other settings
            // not reset below. What belongs to the parent's own rows and clauses is cleared.
            QueryCommand child = q;
            child.selFields.clear();
            // The parent's resolved choice goes down as an explicit true or false. With vybDefault
            // the child would decide again from its own empty field list.
            child.excludeAllSysFields = c.excludeSystemFields ? vybTrue : vybFalse;
            child.excludeMultipleReferenceCountFields = c.excludeCountFields ? vybTrue : vybFalse;
            child.shapeHierarchy = true;
            // The same list filters at every level, so a nested reference also needs its name or
            // its table's name in it.
            child.shapeTableList = shapeList;
            // The caller's clauses are written for the parent table; the rows of a chapter are
            // picked by the RELATE parts instead.
            child.where.clear();
            child.orderBy.clear();
            child.groupBy.clear();
            // Zero means no limit. A limit inside the child's SELECT would cap the whole chapter,
            // not the rows under each parent row.
            child.maxRows = 0;
            child.having.clear();
            child.joinChildTableSupport = false;
            child.ignoreWhereAnalysis = false;
            child.disableDefaultOrderBy = false;
            child.includeFirstUniqueIndexRelateFields = false;
            child.disableNestedQuery = false;
            child.excludeInvisibleFields = true;
            child.excludeSegmentedFields = false;
            // A call from ComposeQueryStringEx starts at 0, so its chapters are composed at level
            // 1 and their chapters at level 2.
            child.nestingLevel = q.nestingLevel + 1;
            // Because shapeHierarchy is set, the child text starts with "SHAPE" and comes back in
            // parentheses, as a nested command must be.
            const QString childCommand =
                clsTableInternal::EncloseShapeCommand(clsTableLibrary::ComposeQueryCommand(*referenced, child));

            const auto cross = reference->CrossReferenceTable();
            const QString crossName = reference->CrossReferenceTableName();
            // The names form two links, each with the parent side first. The holder's key cName is
            // matched with d in the cross-reference table, and a in that table is matched with b,
            // the key of the referenced table. The key comes from holder and not from c.table,
            // because the reference may be declared by an ancestor.
            const QString a = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
            const QString b = referenced->OIDColumnName(false);
            const QString cName = holder->OIDColumnName(false);
            const QString d = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
            // Three parentheses are opened here: two before SHAPE and one after APPEND. The first
            // ")" ends the inner chapter after 'b', the next ends the cross-reference command, and
            // the last follows 'd'. Changing one piece means counting all of them again.
            text += QStringLiteral(" (( SHAPE {SELECT * FROM ") + crossName + QLatin1Char('}') + keyword
                + kestrel::query::delimitedName(crossName, dbType) + QStringLiteral(" APPEND (") + childCommand + keyword
                + reference->Name() + QStringLiteral(" RELATE '") + a + QStringLiteral("' TO '") + b
                + QStringLiteral("')") + QStringLiteral(") RELATE '") + cName + QStringLiteral("' TO '") + d
                + QStringLiteral("')");
        }
    }
    return text;
}

/// The database's OnBuildSQLCommand handlers may change the row limit: the
/// prefix, the condition and the suffix come back as they leave them.
void raiseBuildSQLCommand(const clsTable &table, Kestrel_DatabaseType dbType, int32_t maxRows,
                          kestrel::query::RowLimit &limit)
{
    const auto database = table.Database();
    // A table without a database has no handlers to ask, so the limit stays as addRowLimit wrote
    // it.
    if (!database) return;
    auto self = std::const_pointer_cast<clsTable>(table.shared_from_this());
    // These go in empty, since the limit is settled before any clause has been composed.
    QString from, orderBy, groupBy, having;
    com::Variant rows(maxRows);
    bool changed = false;
    clsDatabaseLibrary::RaiseOnBuildSQLCommand(*database, self, dbType, 1, limit.prefix, limit.condition, from,
                                               orderBy, groupBy, having, limit.suffix, rows,
                                               clsDatabaseLibrary::QueryConnection(*database), changed);
}

} // namespace

// The test ignores case but looks at the very first five characters, so a leading blank would hide
// the keyword. A plain SELECT is returned unchanged.
QString clsTableInternal::EncloseShapeCommand(const QString &text)
{
    if (text.left(5).toUpper() == QLatin1String("SHAPE")) return QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

// The caller cuts keyword.size() characters from the front of the list, so the keyword has to
// match the start of the list in length.
bool clsTableInternal::IsDistinctSelection(const QString &fieldList, QString &keyword)
{
    return kestrel::query::isDistinctSelection(fieldList, keyword);
}

bool clsTableLibrary::IsAggregateSelection(const QString &fieldList, const QString &groupBy)
{
    return kestrel::query::isAggregateSelection(fieldList, groupBy);
}

// Works in a fixed order: row limit, alias prefix, DISTINCT, defaults, field list, then the
// clauses. Translating a clause can extend c.joinFrom and c.joinWhere, so FROM and WHERE are
// written only after the last translation. The SHAPE command goes around the finished text.
QString clsTableLibrary::ComposeQueryCommand(const clsTable &table, const QueryCommand &command)
{
    const bool trace = modLibTools::IsTraceEnabled();
    const float started = trace ? modOSWinUtil::GetTimer() : 0.0f;
    if (trace) modLibTools::TraceClass(&table, QStringLiteral("COMPOSE QUERY START: [") + table.ObjectName() + QLatin1Char(']'));

    // The composition holds its own command, and q refers into it. Changes made through q are seen
    // by every helper that takes c, while the caller's command stays as it was.
    Composition c(table, command);
    QueryCommand &q = c.command;
    const Kestrel_DatabaseType dbType = q.dbType;
    // This comes first because the head, the join conditions and the final wrapping all depend on
    // which parts of the limit are filled.
    clsTableInternal::ComposeMaxRowsCriteria(table, q.maxRows, dbType, c.limit, false);

    // "PREFIX:" has seven characters, so "PREFIX:AB " leaves "AB" once the trailing blank is cut.
    // The list is then cleared, which keeps the marker from being read as table names.
    if (q.shapeTableList.left(7) == QLatin1String("PREFIX:")) {
        c.aliasPrefix = q.shapeTableList.mid(7);
        while (c.aliasPrefix.endsWith(QLatin1Char(' '))) c.aliasPrefix.chop(1);
        q.shapeTableList.clear();
    }
    c.joinFrom = table.NameForQuery(c.aliasPrefix, dbType, q.userSchema);

    // Kept before the DISTINCT keyword is cut off, so c still holds the list as the caller wrote
    // it.
    c.callerFields = q.selFields;
    QString head = QStringLiteral("SELECT");
    QString keyword;
    // With the keyword "DISTINCT", the list "DISTINCT NAME" loses eight characters and the blank,
    // leaving "NAME", and system fields are switched off. For "*", a list starting with "*," or an
    // empty list, the caller's setting stands.
    if (clsTableInternal::IsDistinctSelection(q.selFields, keyword)) {
        head = QStringLiteral("SELECT ") + keyword;
        q.selFields = q.selFields.mid(keyword.size());
        while (q.selFields.startsWith(QLatin1Char(' '))) q.selFields.remove(0, 1);
        // A key column would make every row distinct.
        if (q.selFields != QLatin1String("*") && !q.selFields.isEmpty() && !q.selFields.startsWith(QLatin1String("*,")))
            q.excludeAllSysFields = vybTrue;
    }
    head += QLatin1Char(' ');
    // A limit condition in WHERE would count rows before they are grouped, so with GROUP BY it
    // waits for the outer SELECT at the end. The assignment replaces c.joinWhere, so it must run
    // before any translation adds join conditions.
    if (!c.limit.prefix.isEmpty()) head += c.limit.prefix + QLatin1Char(' ');
    else if (!c.limit.condition.isEmpty() && q.groupBy.isEmpty()) c.joinWhere = c.limit.condition;

    // Only an undecided setting is resolved here; a value from the caller or from the DISTINCT
    // step wins.
    if (q.excludeAllSysFields == vybDefault)
        q.excludeAllSysFields = IsAggregateSelection(q.selFields, q.groupBy) ? vybTrue : vybFalse;
    // Left undecided, the count fields are dropped exactly when there is a GROUP BY.
    if (q.excludeMultipleReferenceCountFields == vybDefault)
        q.excludeMultipleReferenceCountFields = q.groupBy.isEmpty() ? vybFalse : vybTrue;
    c.excludeSystemFields = q.excludeAllSysFields == vybTrue;
    c.excludeCountFields = q.excludeMultipleReferenceCountFields == vybTrue;
    // Built from the caller's untranslated texts, and handed to each later translation beside the
    // text being translated.
    c.originalCriteria = modGlobal::MakeOriginalSelCriteria(q.where, q.groupBy, q.having);

    kestrel::query::parseFieldList(c, q.selFields);
    kestrel::query::decideShortcut(c);

    QString where = q.where;
    // With ignoreWhereAnalysis the text is used as given and adds no joins, so it must already be
    // in the target dialect.
    if (!where.isEmpty() && !q.ignoreWhereAnalysis) {
        where = modGlobal::TranslateSQLFunctions(
            TranslateQueryExpression(table, where, c.joinFrom, c.joinWhere, true, q.joinChildTableSupport,
                                     c.aliasPrefix, false, dbType, q.userSchema, nullptr, oqeSelWhere, {},
                                     c.originalCriteria, q.nestingLevel),
            dbType);
    }

    // The shortcut selects alias.* in place of a written field list; the fields of the first
    // unique index can still be added to it.
    if (c.shortcut) {
        c.fields = table.AliasNameEx(c.aliasPrefix, false, dbType) + QStringLiteral(".*");
        kestrel::query::appendFirstUniqueIndexFields(c);
    } else {
        kestrel::query::composeKeptFieldList(c);
    }

    // The clauses are translated even though their text is placed later, because the joins they
    // need must be known before FROM is written.
    const QString having = q.having.isEmpty() ? QString() : translateList(c, q.having, oqeSelHaving);
    const QString groupBy = q.groupBy.isEmpty() ? QString() : translateList(c, q.groupBy, oqeSelGroupBy);
    QString orderBy = q.orderBy;
    if (orderBy.isEmpty() && q.completeInfo != oqoSimple && c.allFields && !q.disableDefaultOrderBy
        && !table.VirtualTable()) {
        // The table's own order: its first index that the library did not make.
        const auto indexes = table.Indexes();
        // The first index that is not a system index wins. If there is none, orderBy stays empty
        // and no ORDER BY is written.
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (index->SystemIndex()) continue;
            orderBy = index->GetFields(true);
            break;
        }
    }
    // The default order takes the same path as the caller's, so its fields are translated too.
    if (!orderBy.isEmpty()) orderBy = translateList(c, orderBy, oqeSelGroupBy);

    QString text = head + c.fields + QStringLiteral(" FROM ") + c.joinFrom;
    // The parentheses matter because AND binds tighter than OR. "A=1 OR B=2" with the join
    // "X.K=Y.K" gives (A=1 OR B=2) AND (X.K=Y.K); without them the join would hold only for the
    // second half.
    if (!where.isEmpty() || !c.joinWhere.isEmpty()) {
        text += QStringLiteral(" WHERE ");
        if (!where.isEmpty()) text += QLatin1Char('(') + where + QLatin1Char(')');
        if (!c.joinWhere.isEmpty()) {
            if (!where.isEmpty()) text += QStringLiteral(" AND ");
            text += QLatin1Char('(') + c.joinWhere + QLatin1Char(')');
        }
    }
    if (!groupBy.isEmpty()) text += QStringLiteral(" GROUP BY ") + groupBy;
    if (!having.isEmpty()) text += QStringLiteral(" HAVING ") + having;
    if (!orderBy.isEmpty()) text += QStringLiteral(" ORDER BY ") + orderBy;
    // The suffix follows ORDER BY, so it has to be added after all the clauses.
    if (!c.limit.suffix.isEmpty()) text += QLatin1Char(' ') + c.limit.suffix;
    // The outer SELECT applies the condition to the finished groups, after HAVING and ORDER BY.
    if (!c.limit.condition.isEmpty() && !groupBy.isEmpty())
        text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") WHERE ") + c.limit.condition;
    // The whole statement goes inside the braces, so the row limit holds for the parent rows and
    // not for the chapters.
    if (q.shapeHierarchy) text = shapeCommand(c, text);

    if (trace) {
        QString line = QStringLiteral("COMPOSE QUERY END: [") + table.ObjectName() + QStringLiteral("] (")
            + QString::number(double(modOSWinUtil::GetTimer() - started)) + QStringLiteral(" sec.)");
        // This is the translated WHERE without the join conditions, which helps when comparing it
        // with what the caller passed.
        if (!where.isEmpty()) line += QStringLiteral(" WHERE: [") + where + QLatin1Char(']');
        modLibTools::TraceClass(&table, line);
    }
    return text;
}

// Fills limit in two steps: addRowLimit writes the parts for the dialect, then the database's
// handlers may change them.
void clsTableInternal::ComposeMaxRowsCriteria(const clsTable &table, int32_t maxRows, Kestrel_DatabaseType dbType,
                                              kestrel::query::RowLimit &limit, bool distinctForOneRow)
{
    // With 0 the limit parts stay untouched and no handler is raised.
    if (maxRows == 0) return;
    kestrel::query::addRowLimit(maxRows, dbType, limit.prefix, limit.condition, limit.suffix, distinctForOneRow);
    raiseBuildSQLCommand(table, dbType, maxRows, limit);
}

QString clsTable::ComposeQueryString(const QString &p_strSelFields, int32_t p_lngIncludeParents,
                                     Kestrel_QueryOptions p_CompleteInfo, Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                                     Kestrel_OptionBoolean p_blnExcludeMultipleReferenceCountFields,
                                     bool p_blnIncludeCurrencyConversionFields, bool p_blnShapeHierarchy,
                                     const QString &p_strShapeTableList, const QString &p_strSQLWhere,
                                     const QString &p_strSQLOrderBy, const QString &p_strSQLGroupBy,
                                     int32_t p_intMaxRows, const QString &p_strSQLHaving,
                                     const com::Variant &p_strIncludeContainerTableFields,
                                     bool p_blnJoinChildTableSupport, bool p_blnIgnoreWhereAnalysis,
                                     bool p_blnDisableDefaultOrderBy,
                                     bool p_blnIncludeFirstUniqueIndexRelateFields) const
{
    // Fixes the dialect to krxtMSJet, passes an empty user schema and keeps the external path
    // fields; a caller needing another DBMS uses the Ex form.
    return ComposeQueryStringEx(p_strSelFields, p_lngIncludeParents, p_CompleteInfo, p_blnExcludeAllSysFields,
                                p_blnExcludeMultipleReferenceCountFields, p_blnIncludeCurrencyConversionFields,
                                p_blnShapeHierarchy, p_strShapeTableList, p_strSQLWhere, p_strSQLOrderBy,
                                p_strSQLGroupBy, p_intMaxRows, p_strSQLHaving, p_strIncludeContainerTableFields,
                                p_blnJoinChildTableSupport, p_blnIgnoreWhereAnalysis, p_blnDisableDefaultOrderBy,
                                p_blnIncludeFirstUniqueIndexRelateFields, krxtMSJet, {}, false);
}

QString clsTable::ComposeQueryStringEx(const QString &p_strSelFields, int32_t p_lngIncludeParents,
                                       Kestrel_QueryOptions p_CompleteInfo,
                                       Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                                       Kestrel_OptionBoolean p_blnExcludeMultipleReferenceCountFields,
                                       bool p_blnIncludeCurrencyConversionFields, bool p_blnShapeHierarchy,
                                       const QString &p_strShapeTableList, const QString &p_strSQLWhere,
                                       const QString &p_strSQLOrderBy, const QString &p_strSQLGroupBy,
                                       int32_t p_intMaxRows, const QString &p_strSQLHaving,
                                       const com::Variant &, bool p_blnJoinChildTableSupport,
                                       bool p_blnIgnoreWhereAnalysis, bool p_blnDisableDefaultOrderBy,
                                       bool p_blnIncludeFirstUniqueIndexRelateFields, Kestrel_DatabaseType p_DBType,
                                       const QString &p_strUserSchema, bool p_blnExcludeExternalPathFields) const
{
    // The arguments are copied by name because many neighbours share a type, and a swapped pair of
    // flags or strings would still compile.
    QueryCommand command;
    command.selFields = p_strSelFields;
    command.includeParents = p_lngIncludeParents;
    command.completeInfo = p_CompleteInfo;
    command.excludeAllSysFields = p_blnExcludeAllSysFields;
    command.excludeMultipleReferenceCountFields = p_blnExcludeMultipleReferenceCountFields;
    command.includeCurrencyConversionFields = p_blnIncludeCurrencyConversionFields;
    command.shapeHierarchy = p_blnShapeHierarchy;
    command.shapeTableList = p_strShapeTableList;
    command.where = p_strSQLWhere;
    command.orderBy = p_strSQLOrderBy;
    command.groupBy = p_strSQLGroupBy;
    command.maxRows = p_intMaxRows;
    command.having = p_strSQLHaving;
    command.joinChildTableSupport = p_blnJoinChildTableSupport;
    command.ignoreWhereAnalysis = p_blnIgnoreWhereAnalysis;
    command.disableDefaultOrderBy = p_blnDisableDefaultOrderBy;
    command.includeFirstUniqueIndexRelateFields = p_blnIncludeFirstUniqueIndexRelateFields;
    command.dbType = p_DBType;
    command.userSchema = p_strUserSchema;
    command.excludeExternalPathFields = p_blnExcludeExternalPathFields;
    // These four have no parameter in this signature, so every query started here begins with the
    // same values.
    command.disableNestedQuery = false;
    command.excludeInvisibleFields = true;
    command.excludeSegmentedFields = false;
    command.nestingLevel = 0;
    return clsTableLibrary::ComposeQueryCommand(*this, command);
}
