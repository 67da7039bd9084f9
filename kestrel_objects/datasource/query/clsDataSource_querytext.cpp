// Query texts: what a data source hands the table's query composer (the
// complete WHERE with the child filter and the container, the field list,
// the switches and limits) and the small texts it writes itself.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "datasource/query/queryComposer_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefRelations.h"
#include "definitions/modGlobal_criteria.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/nameList.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include <algorithm>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;

namespace {

// vybDefault counts as false here. Where an unset option has to mean something else, the caller
// tests for vybDefault first, as is done for excludeExternalPathFields and excludeInvisibleFields.
bool isTrue(Kestrel_OptionBoolean v) { return v != vybFalse && v != vybDefault; }

/// Blanks removed and letters folded: two criteria that differ only so are the same.
QString normalised(QString text)
{
    // The blank U+0020 is what goes; a tab or a line break stays and makes two criteria differ.
    // sameCriteria skips the same character, and both have to keep to one rule, or the answer
    // would depend on whether a text is ASCII.
    text.remove(QLatin1Char(' '));
    return text.toCaseFolded();
}

// Decides whether the letter folding by a fixed offset in sameCriteria can be used. An empty text
// passes.
bool asciiText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

/// normalised(a) == normalised(b). Asked at every reading of a container's
/// rows: ASCII criteria (nearly all) are compared in place, their blanks
/// skipped and their letters folded as they come.
bool sameCriteria(const QString &a, const QString &b)
{
    // One text with a character from 0x80 up sends both through the full Unicode folding, which
    // the offset of 32 below does not cover. This road builds two new strings, the one below none.
    if (!asciiText(a) || !asciiText(b)) return normalised(a) == normalised(b);
    const auto folded = [](QChar c) {
        const char16_t u = c.unicode();
        // 'A' is 65 and becomes 97, 'a'. Digits, brackets, operators and the underscore fall
        // outside the range and are compared as they are.
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    };
    qsizetype i = 0, j = 0;
    // Two positions advance independently over the blanks and together over the letters. "ID = 5"
    // and "id=5" meet at i, d, =, 5 and are the same.
    for (;;) {
        while (i < a.size() && a[i] == QLatin1Char(' ')) ++i;
        while (j < b.size() && b[j] == QLatin1Char(' ')) ++j;
        // The blanks are skipped before this test, so trailing ones do not count: "a=1 " equals
        // "a=1". When one text ends first, as "a=1" does against "a=12", the answer is false.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (folded(a[i]) != folded(b[j])) return false;
        ++i;
        ++j;
    }
}

// Both sides get brackets because AND binds tighter than OR: "a=1 OR b=2" with "c=3" gives "(a=1
// OR b=2) AND (c=3)". An empty selection returns the criterion bare. An empty criterion is not
// looked for here; callers have to check it, or the text would end in "AND ()".
QString andJoin(const QString &selection, const QString &criterion)
{
    if (selection.isEmpty()) return criterion;
    return QLatin1Char('(') + selection + QStringLiteral(") AND (") + criterion + QLatin1Char(')');
}

} // namespace

// ------------------------------------------------------------------ the query

QString datasource::DataSourceReading::GetQueryString(const com::Variant &selFields, int32_t includeParents, bool excludeGroupBy,
                                                      bool excludeOrderBy, bool disableShapeHierarchy, int32_t maxRows,
                                                      bool onlyForAdding, bool disableCompleteInfo, const com::Variant &substSelWhere,
                                                      QString *returnSQLWhere, bool joinChildTableSupport,
                                                      Kestrel_OptionBoolean excludeAllSysFields)
{
    // Database type and schema come from the data source's own connection. A caller composing for
    // another dialect uses GetQueryStringEx and names both.
    return GetQueryStringEx(selFields, includeParents, excludeGroupBy, excludeOrderBy, disableShapeHierarchy, maxRows,
                            onlyForAdding, disableCompleteInfo, substSelWhere, returnSQLWhere, joinChildTableSupport,
                            excludeAllSysFields, Connection()->ProviderType(), UserSchema());
}

// The four closing vybDefault values mean: external paths are decided by ExcludesExternalPaths,
// nested queries stay allowed, invisible fields are left out, and segmented fields are not
// excluded. GetSubQueryString is the way to set them one by one.
QString datasource::DataSourceReading::GetQueryStringEx(const com::Variant &selFields, int32_t includeParents, bool excludeGroupBy,
                                                        bool excludeOrderBy, bool disableShapeHierarchy, int32_t maxRows,
                                                        bool onlyForAdding, bool disableCompleteInfo,
                                                        const com::Variant &substSelWhere, QString *returnSQLWhere, bool,
                                                        Kestrel_OptionBoolean excludeAllSysFields, Kestrel_DatabaseType dbType,
                                                        const QString &userSchema)
{
    // The data source's own JoinChildTableSupport reaches the composer.
    return Road::GetQueryStringInternal(self(), selFields, includeParents, excludeGroupBy, excludeOrderBy,
                                       disableShapeHierarchy, maxRows, onlyForAdding, disableCompleteInfo,
                                       substSelWhere, returnSQLWhere, excludeAllSysFields, dbType, userSchema,
                                       vybDefault, vybDefault, vybDefault, vybDefault);
}

// The order of the tests is the order of precedence. An explicit value from the caller wins over
// everything, so vybFalse keeps the external paths in even during an update; next comes the data
// source's own option, then the state of the query and connection, and last that of the container.
bool Road::ExcludesExternalPaths(DS &ds, bool onlyForAdding, bool disableCompleteInfo,
                                Kestrel_OptionBoolean excludeExternalPathFields)
{
    auto &d = *ds.d;
    // Data paths of other tables stay out while the container owns the
    // rows being added or deleted.
    if (excludeExternalPathFields != vybDefault) return isTrue(excludeExternalPathFields);
    if (d.query.excludeExternalPathFields()) return true;
    if (onlyForAdding || disableCompleteInfo || d.binding.connection()->State() == krcsCheckUpdating) return true;
    // The container's state counts just for a reference that has a ReferencedOwner; with any
    // other, or with no container, the paths stay in.
    if (d.links.containerReference() && d.links.containerReference()->ReferencedOwner() && d.links.container())
        return d.links.container()->RowAdding() || d.links.container()->RowDeleting()
               || d.links.container()->RowDeletingInternal();
    return false;
}

// GetQueryStringEx and GetSubQueryString both end here. The method resolves each option against
// the data source's own settings, gathers the results in one QueryCommand and leaves the SQL text
// to composeQuery. The order matters in two places: the WHERE is settled before the row limit, and
// the field list is completed before it is copied into the command.
QString Road::GetQueryStringInternal(DS &ds, const com::Variant &selFields, int32_t includeParents,
                                    bool excludeGroupBy, bool excludeOrderBy, bool disableShapeHierarchy,
                                    int32_t maxRows, bool onlyForAdding, bool disableCompleteInfo,
                                    const com::Variant &substSelWhere, QString *returnSQLWhere,
                                    Kestrel_OptionBoolean excludeAllSysFields, Kestrel_DatabaseType dbType,
                                    const QString &userSchema, Kestrel_OptionBoolean excludeExternalPathFields,
                                    Kestrel_OptionBoolean disableNestedQuery,
                                    Kestrel_OptionBoolean excludeInvisibleFields,
                                    Kestrel_OptionBoolean excludeSegmentedFields)
{
    auto &d = *ds.d;
    kestrel::query::QueryCommand a;

    // WHERE and row limit: a selection given in place of the own one reads
    // every row it selects.
    if (substSelWhere.isMissing()) {
        // GetQueryWhereEx joins the own selection with the child filter and the container
        // criterion. A maxRows of 0 from the caller means "not given", and the data source's own
        // limit takes its place.
        a.where = ds.GetQueryWhereEx(onlyForAdding, com::Variant::missing(), dbType, userSchema);
        if (maxRows == 0) maxRows = d.selection.maxRows();
    } else {
        // The given text stands alone: neither child filter nor container criterion is added to it
        // here. A caller that wants them passes its text through GetQueryWhereEx first.
        a.where = substSelWhere.toString();
        // With maxRows 50, "ID=7" resets the limit to 0, while an empty text keeps the 50. An
        // empty text selects nothing in particular, so the limit goes on applying as it does for
        // the own selection.
        if (!a.where.isEmpty()) maxRows = 0;
        else if (maxRows == 0) maxRows = d.selection.maxRows();
    }
    // This is the criterion as it goes to the composer, not a part cut out of the finished query.
    // The pointer may be null when the caller has no use for it.
    if (returnSQLWhere) *returnSQLWhere = a.where;

    // Field list.
    QString fields;
    // With a pass-through query the field list stays empty, even if the caller gave selFields.
    if (d.selection.passThroughQuery().isEmpty()) {
        // Precedence: the caller's list, then the bare own list when no complete information is
        // wanted, then GetQueryFields, which falls back on the index selection sequence if the own
        // list is empty.
        if (!selFields.isMissing()) fields = selFields.toString();
        else if (d.query.completeInfo() == oqoSimple || disableCompleteInfo) fields = d.selection.fields();
        else fields = ds.GetQueryFields();
    }

    a.excludeExternalPathFields = ExcludesExternalPaths(ds, onlyForAdding, disableCompleteInfo, excludeExternalPathFields);

    // A partial field list still carries the columns that key the container link.
    QString groupBy = excludeGroupBy ? QString() : d.selection.groupBy();
    // An empty list or one that begins with * is left alone, since it is not a partial list.
    // Grouped and aggregate lists are left alone too: a plain key column beside COUNT(*) would be
    // refused by the database or change the grouping. vybTrue for excludeAllSysFields turns the
    // whole step off, which GetRowCountQuery relies on.
    if (excludeAllSysFields != vybTrue && d.links.containerReference() && !fields.isEmpty()
        && !fields.trimmed().startsWith(QLatin1Char('*')) && groupBy.isEmpty()
        && !datasource::isAggregateSelection(*d.binding.table(), fields, groupBy)) {
        const QString custom = d.links.containerReference()->CustomReferencedOIDName();
        if (!custom.isEmpty()) {
            const auto referencedTable = d.links.containerReference()->ReferencedTable();
            const auto column = referencedTable ? referencedTable->ColField(custom, false) : nullptr;
            // A key made of several columns gives their names separated by commas; otherwise the
            // column's own name is used. For a list "NAME" and the segments "CODE, YEAR" the
            // result is "NAME,CODE,YEAR". If the column is not found, the names stay empty and
            // nothing is added.
            QString keyNames = column ? column->CustomSegmNames() : QString();
            if (keyNames.isEmpty() && column) keyNames = column->Name();
            for (const QString &raw : keyNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString name = raw.trimmed();
                // The test runs against the list as it has grown so far, so a name that occurs
                // twice in the key is held against its own first addition as well.
                if (kestrel::listNames(fields, name)) continue;
                // A list that already ends in a comma gets no second one, which would leave an
                // empty entry.
                if (!fields.endsWith(QLatin1Char(','))) fields += QLatin1Char(',');
                fields += name;
            }
        }
    }

    // On a custom connection an empty list has to be spelled out as "*"; on the others the
    // composer receives it empty.
    a.selFields = fields.isEmpty() && d.binding.connection()->IsCustom() ? QStringLiteral("*") : fields;
    a.includeParents = includeParents;
    a.completeInfo = disableCompleteInfo ? oqoSimple : d.query.completeInfo();
    // The data source's option fills in just for vybDefault. An explicit vybFalse overrules it,
    // and OpenTemporaryRecord depends on that to get the system columns for a row about to be
    // written.
    a.excludeAllSysFields =
        excludeAllSysFields == vybDefault && d.query.excludeAllSysField() ? vybTrue : excludeAllSysFields;
    a.excludeMultipleReferenceCountFields = d.query.excludeMultipleReferenceCountFields() ? vybTrue : vybFalse;
    a.includeCurrencyConversionFields = d.query.includeCurrencyConversionFields();
    a.shapeHierarchy = disableShapeHierarchy ? false : d.query.shapeHierarchy();
    a.shapeTableList = d.query.shapeTableList();
    a.orderBy = excludeOrderBy ? QString() : d.selection.orderBy();
    a.groupBy = groupBy;
    a.maxRows = maxRows;
    a.having = excludeGroupBy ? QString() : d.selection.having();
    a.joinChildTableSupport = d.selection.joinChildTables();
    // The selection is in the library's query-expression language.
    a.ignoreWhereAnalysis = false;
    // Emptying orderBy alone would not say that no order is wanted; this flag also keeps the
    // default one out, so that a count or a sub-query stays unsorted.
    a.disableDefaultOrderBy = d.selection.orderByDisableDefault() || excludeOrderBy;
    a.includeFirstUniqueIndexRelateFields = d.options.queryUniqueIndexRelateFields();
    a.dbType = dbType;
    a.userSchema = userSchema;
    a.disableNestedQuery = isTrue(disableNestedQuery);
    // Here an unset option means true, the opposite of what isTrue makes of it, hence the test for
    // vybDefault before it.
    a.excludeInvisibleFields = excludeInvisibleFields == vybDefault ? true : isTrue(excludeInvisibleFields);
    a.excludeSegmentedFields = isTrue(excludeSegmentedFields);
    return datasource::composeQuery(ds, a);
}

// usePassThroughQuery goes both ways. Coming in as vybFalse it forces a composed query; any other
// value lets an existing pass-through query win and comes back as vybTrue. On that road
// lastSQLWhere is not written, so the caller finds in it what was there before.
QString datasource::DataSourceReading::GetQueryStringCurrent(bool onlyForAddingRecords, QString &lastSQLWhere,
                                                             Kestrel_OptionBoolean &usePassThroughQuery)
{
    if (!d->selection.passThroughQuery().isEmpty() && usePassThroughQuery != vybFalse) {
        usePassThroughQuery = vybTrue;
        return d->selection.passThroughQuery();
    }
    return GetQueryString(com::Variant::missing(), d->query.completeInfo(), false, false, false, 0,
                          onlyForAddingRecords, false, com::Variant::missing(), &lastSQLWhere, false, vybDefault);
}

// A sub-query is composed without ORDER BY and without shape hierarchy, and not for adding; the
// remaining options are the caller's.
QString datasource::DataSourceReading::GetSubQueryString(const com::Variant &selFields, const QString &subQryPrefix,
                                                         int32_t includeParents, bool excludeGroupBy, int32_t maxRows,
                                                         bool disableCompleteInfo, const com::Variant &substSelWhere,
                                                         QString *returnSQLWhere, Kestrel_OptionBoolean excludeAllSysFields,
                                                         Kestrel_DatabaseType dbType, const QString &userSchema,
                                                         Kestrel_OptionBoolean excludeExternalPathFields,
                                                         Kestrel_OptionBoolean disableNestedQuery,
                                                         Kestrel_OptionBoolean excludeInvisibleFields,
                                                         Kestrel_OptionBoolean excludeSegmentedFields)
{
    // The composer reads "PREFIX:" in the shape list as the alias prefix of
    // a sub-query's tables.
    return d->query.withSubQueryPrefix(subQryPrefix, [&] {
        // The composition has to run inside this call: GetQueryStringInternal reads the shape
        // table list while it fills the command, and the prefix is to be found there at that
        // moment.
        return Road::GetQueryStringInternal(self(), selFields, includeParents, excludeGroupBy, true, true, maxRows,
                                           false, disableCompleteInfo, substSelWhere, returnSQLWhere,
                                           excludeAllSysFields, dbType, userSchema, excludeExternalPathFields,
                                           disableNestedQuery, excludeInvisibleFields, excludeSegmentedFields);
    });
}

// The own field list wins. Otherwise the index sequence is put behind all columns: "A,B" becomes
// "*,A,B", while "*,A" stays as it is. Without indexes or without a sequence the result is empty.
QString datasource::DataSourceReading::GetQueryFields() const
{
    if (!d->selection.fields().isEmpty()) return d->selection.fields();
    const auto indexes = d->binding.table()->Indexes();
    const QString sequence = indexes ? indexes->SelectionSequence() : QString();
    if (sequence.isEmpty() || sequence.startsWith(QStringLiteral("*,"))) return sequence;
    return QStringLiteral("*,") + sequence;
}

QString datasource::DataSourceReading::GetQueryValue(const QString &selField, const QString &where, bool eachCurrent) const
{
    // The result is an expression text, not a value: NAME with the criterion ID=7 gives
    // "_QueryValue(NAME,ID=7)", and without a criterion "_QueryValue(NAME)".
    return (eachCurrent ? QStringLiteral("_QueryValueCur") : QStringLiteral("_QueryValue")) + QLatin1Char('(')
        + selField + (where.isEmpty() ? QString() : QLatin1Char(',') + where) + QLatin1Char(')');
}

QString datasource::DataSourceReading::GetRowCountQuery()
{
    const auto oid = d->binding.table()->OIDColumn();
    const Kestrel_DatabaseType dbType = Connection()->ProviderType();
    // The test for a missing key column stands before the first use of oid, and the last branch
    // needs a real column to name. Counting by star covers dialects that ask for it, tables
    // without a key column and custom key columns.
    const QString fields = kestrel::sqlDialect(dbType).rowCountByStar || !oid || oid->CustomField()
        ? QStringLiteral("COUNT(*)")
        : QStringLiteral("COUNT(") + oid->DefinitionForQuery(false, {}, true, dbType) + QLatin1Char(')');
    // GROUP BY, HAVING and ORDER BY are dropped so that one total comes back. vybTrue keeps the
    // container's key columns from being appended to the count.
    return GetQueryString(com::Variant(fields), 0, true, true, true, 0, false, false, com::Variant::missing(),
                          nullptr, false, vybTrue);
}

QString datasource::DataSourceReading::LastQueryWhere() const { return d->selection.lastQueryWhere(); }
QString datasource::DataSourceReading::LastQuery() const { return d->selection.lastQuery(); }
QString datasource::DataSourceReading::LastSummaryQuery() const { return d->selection.lastSummaryQuery(); }
QString datasource::DataSourceReading::LastResyncCommand() const { return d->selection.lastResyncCommand(); }
QString datasource::DataSourceReading::LastResyncKey() const { return d->selection.lastResyncKey(); }

// ------------------------------------------------------------------ WHERE

QString datasource::DataSourceReading::GetQueryWhere(bool onlyForAdding, const com::Variant &substSelWhere)
{
    return GetQueryWhereEx(onlyForAdding, substSelWhere, Connection()->ProviderType(), UserSchema());
}

// The result is built in layers: a base selection, then the child filter, then the container
// criterion, each joined by AND when not empty. Unlike GetQueryStringInternal, this method adds
// both criteria to a given substSelWhere as well.
QString datasource::DataSourceReading::GetQueryWhereEx(bool onlyForAdding, const com::Variant &substSelWhere,
                                                       Kestrel_DatabaseType dbType, const QString &userSchema)
{
    const QString child = d->links.childFilterTable() ? GetQueryWhereChild(dbType, userSchema) : QString();
    // More than a reading of text: a container that is still closed may be opened by this call, so
    // its rows can be read before the base selection is chosen below.
    const QString container = GetQueryWhereContainer(dbType, userSchema);
    QString selection;
    if (!substSelWhere.isMissing()) {
        selection = substSelWhere.toString();
    } else if (!child.isEmpty() || !container.isEmpty() || !onlyForAdding) {
        // A child or container criterion already limits the rows, so the own selection is used
        // even when the query is meant for adding. Fixed part "a=1" and variable part "b=2" give
        // "(a=1) AND (b=2)"; if one is missing, the other stands alone.
        if (!d->selection.whereFixed().isEmpty())
            selection = d->selection.where().isEmpty() ? d->selection.whereFixed()
                                                       : andJoin(d->selection.whereFixed(), d->selection.where());
        else selection = d->selection.where();
    } else if (!d->selection.paramChanged() && !DataClosed() && !DataEmpty() && self().ColExistOID()) {
        // Only for adding: the row that stands current, if any.
        if (RowCount(false) >= 1) selection = RowOIDQueryStringEx(true);
    } else {
        // Only for adding on closed data: a criterion that selects no row.
        selection = RowOIDQueryString(true, com::Variant::null());
    }
    if (!child.isEmpty()) selection = andJoin(selection, child);
    // The comparison is with the whole selection built so far. A selection "PARENT=5" is not
    // joined with the container's "Parent = 5", but one that merely contains that criterion among
    // others is joined again.
    if (!container.isEmpty() && !sameCriteria(container, selection)) selection = andJoin(selection, container);
    return selection;
}

QString datasource::DataSourceReading::GetQueryWhereChild(Kestrel_DatabaseType dbType, const QString &userSchema) const
{
    const auto &child = d->links.childFilterTable();
    if (!child) return {};
    // A HAVING filter works on groups of child rows and cannot be joined to the parent's rows
    // directly, so it goes into a sub-query: key IN (SELECT parent key FROM child WHERE ... HAVING
    // ...).
    if (!d->links.childFilterHaving().isEmpty()) {
        QString from = child->Name();
        if (!d->links.childFilterWhere().isEmpty())
            datasource::translateJoins(*child, d->links.childFilterWhere(), from, dbType, userSchema,
                                       d->selection.joinChildTables());
        const auto oid = d->binding.table()->OIDColumn();
        // If the child has no such column object, the plain name is written into the SELECT
        // instead of a definition.
        const auto parentOID = child->ParentOIDColumnName().isEmpty() ? nullptr
                                                                      : child->ColField(child->ParentOIDColumnName(), false);
        return oid->DefinitionForQuery(false, {}, true, dbType) + QStringLiteral(" IN (SELECT ")
               + (parentOID ? parentOID->DefinitionForQuery(false, {}, true, dbType) : child->ParentOIDColumnName())
               + QStringLiteral(" FROM ") + from
               + (d->links.childFilterWhere().isEmpty() ? QString()
                                                        : QStringLiteral(" WHERE ") + d->links.childFilterWhere())
               + QStringLiteral(" HAVING ") + d->links.childFilterHaving() + QLatin1Char(')');
    }
    QString selection;
    std::shared_ptr<clsDefReference> parentReference;
    if (child->SearchRefInTableChainEx(child->ParentReferenceName(), parentReference) && parentReference) {
        if (const auto relation = parentReference->UniqueContainerRefRelation()) {
            QString joinFrom, joinWhere;
            selection = relation->GetQuerySelectionEx(com::Variant::missing(), true, dbType, {}, {}, joinFrom,
                                                      joinWhere, userSchema);
        }
    }
    if (!d->links.childFilterWhere().isEmpty())
        selection += QStringLiteral(" AND (") + d->links.childFilterWhere() + QLatin1Char(')');
    return selection;
}

namespace {

template <class T> bool sameOwner(const std::weak_ptr<T> &kept, const std::shared_ptr<T> &now)
{
    // Ownership is compared, not addresses. The kept weak pointer holds on to its control block,
    // so a new object created at the address of a destroyed one is not mistaken for it.
    return !kept.owner_before(now) && !now.owner_before(kept);
}

/// A value a criterion can be kept for: one that compares by what it holds.
bool comparableValue(const com::Variant &value) { return !value.isObject() && !value.isArray(); }

// The values are copied, not the pointers. With shared pointers a key changed in place would be
// compared with itself and the kept criterion would look current. Order and number of keys count
// in the comparison too.
std::vector<com::Variant> keyValues(const std::vector<std::shared_ptr<com::Variant>> &keys)
{
    std::vector<com::Variant> values;
    values.reserve(keys.size());
    for (const auto &key : keys) values.push_back(*key);
    return values;
}

} // namespace

QString datasource::DataSourceReading::GetQueryWhereContainer(Kestrel_DatabaseType dbType, const QString &userSchema)
{
    auto &links = d->links;
    if (!links.containerEvents() || links.containerForSelection() || !links.containerReference() || !links.container())
        return {};
    // The kept criterion holds while every input it was composed from reads
    // the same: they are read here as the composition reads them.
    const ContainerWhereInputs &kept = links.containerWhereInputs();
    clsDataSource &container = *links.container();
    // Plain state comparisons come first, so that a changed setting is noticed before keys are
    // copied or a column is read. A closed container is excluded because its keys and values could
    // be read just by opening it, which is the composition's work.
    if (kept.reusable && kept.definitions == kestrel::definitionsGeneration()
        && sameOwner(kept.container, links.container()) && sameOwner(kept.containerEvents, links.containerEvents())
        && sameOwner(kept.reference, links.containerReference()) && kept.dbType == int32_t(dbType)
        && kept.userSchema == userSchema && !container.DataClosed()
        && kept.withoutContainerRows == d->refresh.openingWithoutContainerRows()
        && kept.rowAdding == container.RowAdding() && kept.rowInvalid == container.RowInvalid()) {
        const auto cache = DSI::GetSharedCache(container, links.containerReference()->Name(), true);
        // While opening without container rows the criterion was composed from an empty key list,
        // so the keys now in the cache have no bearing on it.
        const bool sameKeys = kept.withoutContainerRows || keyValues(cache->items()) == kept.keys;
        // An empty valueColumn means that no container value went into the criterion, and then no
        // column is read.
        if (sameKeys && (kept.valueColumn.isEmpty() || container.ColValue(kept.valueColumn) == kept.value))
            return links.containerWhere();
    }
    // Inputs and text are stored after the composition has returned. If it throws, the former pair
    // stays together and is tested again at the next call.
    ContainerWhereInputs inputs;
    QString where = Road::ComposeContainerWhere(self(), dbType, userSchema, {}, &inputs);
    links.containerWhereInputs() = std::move(inputs);
    links.containerWhere() = where;
    return where;
}

// Tries the sources in this order: the criterion of a container further out, the link through a
// cross reference, the container's cached keys, and last the container's value in the linked
// column. The prefix is the path of container ids gathered on the way, written before the column
// names. A null inputs means that the result is not to be kept.
QString Road::ComposeContainerWhere(DS &ds, Kestrel_DatabaseType dbType, const QString &userSchema,
                                   const QString &prefix, datasource::ContainerWhereInputs *inputs)
{
    auto &d = *ds.d;
    if (!d.links.containerEvents() || d.links.containerForSelection() || !d.links.containerReference()
        || !d.links.container())
        return {};
    const auto &reference = d.links.containerReference();
    auto &container = *d.links.container();
    auto &c = *container.d;
    // Read before anything the composition reads, so that a declaration
    // changed meanwhile leaves the kept criterion stale rather than current.
    const uint64_t definitions = kestrel::definitionsGeneration();

    // Nested containers not yet read: the criterion reaches through them.
    if (container.DataClosed() && c.links.containerReference() && c.links.container()
        && !c.links.containerReference()->MultipleElements() && c.selection.filter().isEmpty()
        && c.selection.filterFixed().isEmpty() && c.selection.groupBy().isEmpty()
        && c.selection.passThroughQuery().isEmpty() && d.selection.sortOrder().isEmpty()) {
        // With the ids X here and Y one step further out, columns there carry the prefix XY. A
        // filter, grouping or pass-through query on the container rules this road out, since the
        // path would not express it. The nested call gets no inputs and a non-empty result returns
        // at once, so it is composed anew each time.
        const QString nested =
            ComposeContainerWhere(container, dbType, userSchema, prefix + reference->ProgressiveContainerID());
        if (!nested.isEmpty()) return nested;
    }

    // A container not yet read finds its row first: the elements are its row's.
    const bool containerClosed = container.DataClosed();
    // Called for its effect, with the result dropped. containerClosed was read before, because
    // afterwards the container may be open and would look as if it had been so from the start.
    if (containerClosed) container.DataEmpty();
    const auto cache = GetSharedCache(container, reference->Name(), true);
    const std::vector<std::shared_ptr<com::Variant>> keys =
        d.refresh.openingWithoutContainerRows() ? std::vector<std::shared_ptr<com::Variant>>() : cache->items();
    // A container that was closed may have read its rows just now; its
    // criterion is not kept (the next one is composed from an open container).
    if (inputs && !containerClosed) {
        inputs->definitions = definitions;
        inputs->container = d.links.container();
        inputs->containerEvents = d.links.containerEvents();
        inputs->reference = reference;
        inputs->dbType = int32_t(dbType);
        inputs->userSchema = userSchema;
        inputs->withoutContainerRows = d.refresh.openingWithoutContainerRows();
        inputs->rowAdding = container.RowAdding();
        inputs->rowInvalid = container.RowInvalid();
        inputs->keys = keyValues(keys);
        // An empty key list counts as reusable. containerValue below can still turn this to false,
        // but not back to true.
        inputs->reusable = std::all_of(inputs->keys.begin(), inputs->keys.end(), comparableValue);
    }
    // The container's value the criterion is made of, kept with the column read.
    const auto containerValue = [&](const QString &column) {
        // There is room for one column and value. That is enough because each road through the
        // method reads at most one; a second reading would overwrite the first, and a change in it
        // would go unnoticed.
        const com::Variant value = container.ColValue(column);
        if (inputs) {
            inputs->valueColumn = column;
            inputs->value = value;
            if (!comparableValue(value)) inputs->reusable = false;
        }
        return value;
    };
    QString joinFrom, joinWhere;
    const auto criterion = [&](const clsDefColumn &column, const com::Variant &value, const QString &fieldPrefix) {
        return modGlobal::GetColumnQueryString(column, value, omcMatchEqual, com::Variant::missing(),
                                               QStringLiteral("%"), true, false, dbType, userSchema, fieldPrefix,
                                               joinFrom, joinWhere, com::Variant::missing(), false);
    };
    // Writes one of four forms: a null comparison without keys, an OR list for a custom column,
    // "=" for one key, IN for several. The keys 7 and 9 give "key IN (7,9)", the key 7 alone
    // "key=7".
    const auto keyCriteria = [&](const clsDefColumn &oid, bool single) {
        if (keys.empty()) return criterion(oid, com::Variant::null(), prefix);
        if (oid.CustomField()) {
            QStringList parts;
            // Each key has its own brackets, but the OR list as a whole has none; andJoin puts
            // them on when the criterion meets another.
            for (const auto &key : keys) parts << QLatin1Char('(') + criterion(oid, *key, prefix) + QLatin1Char(')');
            return parts.join(QStringLiteral(" OR "));
        }
        QStringList literals;
        for (const auto &key : keys) literals << oid.FormatValueForQueryEx(*key, dbType);
        if (literals.size() == 1)
            return (single ? oid.DefinitionForQuery(true, prefix, true, dbType)
                           : oid.DefinitionForQueryEx(true, prefix, true, dbType, false))
                + QLatin1Char('=') + literals.first();
        return oid.DefinitionForQueryEx(true, prefix, true, dbType, false) + QStringLiteral(" IN (")
            + literals.join(QLatin1Char(',')) + QLatin1Char(')');
    };

    if (reference->MultipleReferences()) {
        const auto referenced = reference->ReferencedTable();
        // Keys at hand, or a container row being added, lead past this block to the criterion on
        // the referenced table's key. A custom cross table is gone through in either case.
        if (!reference->CustomCrossRefTableName().isEmpty() || (keys.empty() && !container.RowAdding())) {
            com::Variant value = com::Variant::null();
            // The value stays null for an invalid container row, whose columns are not read.
            if (!container.RowInvalid()) value = containerValue(reference->LinkedContainerOID()->Name());
            const auto cross = reference->CrossReferenceTable();
            // Referenced rows that carry no link belong to no container row.
            if (value.isNull() && cross && cross->VirtualTable()) return QStringLiteral("1 = 0");
            if (value.isNull())
                return reference->LinkedReferenceOID()->QueryStringEx1(value, true, omcMatchEqual,
                                                                      com::Variant::missing(), QStringLiteral("%"),
                                                                      false, dbType, prefix, com::Variant::missing());
            // A virtual cross table is reached by one path id. Otherwise the path takes a second
            // step, through the cross table's own reference to its container, and carries both
            // ids.
            if (cross && cross->VirtualTable())
                return criterion(*reference->LinkedContainerOID(), value, prefix + reference->ProgressiveContainerID());
            const auto crossContainer = reference->CrossContainerReference();
            return criterion(*crossContainer->UniqueContainerRefOIDColumn(), value,
                             prefix + reference->ProgressiveContainerID() + crossContainer->ProgressiveContainerID());
        }
        // If the keys are empty here the container is adding a row, and keyCriteria then compares
        // the key with null.
        return keyCriteria(*referenced->OIDColumn(), false);
    }
    if (keys.empty()) {
        // Without keys the link is expressed by the container's value in the linked column; an
        // invalid row gives null instead of being read.
        const com::Variant value = container.RowInvalid()
            ? com::Variant::null()
            : containerValue(reference->UniqueContainerRefOIDColName());
        return reference->LinkedReferenceOID()->QueryStringEx1(value, true, omcMatchEqual, com::Variant::missing(),
                                                              QStringLiteral("%"), false, dbType, prefix,
                                                              com::Variant::missing());
    }
    // The key list cannot be empty at this point, so the null form of keyCriteria is not reached
    // from here.
    return keyCriteria(*reference->ReferencedTable()->OIDColumn(), true);
}
