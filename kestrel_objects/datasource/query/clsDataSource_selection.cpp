// The selection of a data source (what its next query reads), its query
// options, and the local sort and filter of the rows read.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "datasource/query/queryComposer_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using DSL = clsDataSourceLibrary;

namespace {

void traceSelection(clsDataSource &ds, const char *what, const QString &value)
{
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&ds, QString::fromLatin1(what) + QStringLiteral(": ") + ds.ObjectName()
                                         + QStringLiteral(" [") + value + QLatin1Char(']'));
}

/// Joins a criterion to a selection; an empty criterion empties it.
QString joinCriteria(const QString &selection, const QString &criteria, const char *op)
{
    if (selection.isEmpty()) return criteria;
    if (criteria.isEmpty()) return {};
    return QLatin1Char('(') + selection + QStringLiteral(") ") + QString::fromLatin1(op) + QStringLiteral(" (")
        + criteria + QLatin1Char(')');
}

} // namespace

void datasource::DataSourceReading::SetSelection(const QString &where, const QString &orderBy, const QString &groupBy,
                                                 int32_t maxRows, const QString &selFields, const QString &having,
                                                 bool joinChildTableSupport, const QString &whereFixed)
{
    if (!where.isEmpty() && where != d->selection.where()) d->selection.setOnlyForAdding(false);
    d->selection.setWhere(where);
    d->selection.setWhereFixed(whereFixed);
    d->selection.setOrderBy(orderBy);
    d->selection.setGroupBy(groupBy);
    d->selection.setMaxRows(maxRows);
    d->selection.setHaving(having);
    d->selection.setJoinChildTables(joinChildTableSupport);
    setSelFields(selFields);
    if (d->rows.recordset()) {
        setSelParamChanged(true);
        CloseData(false);
    }
}

// ------------------------------------------------------------------ WHERE

QString datasource::DataSourceReading::SelWhere() const { return d->selection.where(); }

bool Road::SelWhereDiffers(DS &ds, const QString &value)
{
    if (ds.d->selection.where() != value) return true;
    return ds.d->selection.lastQueryWhere() != ds.GetQueryWhere(ds.d->selection.onlyForAdding(), com::Variant(value));
}

void datasource::DataSourceReading::setSelWhere(const QString &value)
{
    if (!Road::SelWhereDiffers(self(), value)) {
        if (DataChanged(false)) setSelParamChanged(true);
        return;
    }
    traceSelection(self(), "SelWhere", value);
    DSI::CheckRecordFixed(self());
    d->selection.setWhere(value);
    if (!d->selection.onlyForAdding()) {
        if (!d->selection.lastQuery().isEmpty() || !DataClosed()) setSelParamChanged(true);
        if (!DataClosed() && !DSI::IsRecordChanging(self(), false)) CloseData(false);
    } else if (!value.isEmpty()) {
        d->selection.setOnlyForAdding(false);
        setSelParamChanged(true);
    }
    if (DataClosed()) d->currentRow.forgetOid();
}

QString datasource::DataSourceReading::SelWhereFixed() const { return d->selection.whereFixed(); }

void datasource::DataSourceReading::setSelWhereFixed(const QString &value)
{
    if (value == d->selection.whereFixed()) return;
    traceSelection(self(), "SelWhereFixed", value);
    DSI::CheckRecordFixed(self());
    d->selection.setWhereFixed(value);
    setSelParamChanged(true);
    CloseData(false);
}

void DSL::StoreSelWhere(DS &ds, const QString &value) { ds.d->selection.setWhere(value); }
void DSL::StoreSelWhereFixed(DS &ds, const QString &value) { ds.d->selection.setWhereFixed(value); }

QString datasource::DataSourceReading::SelWhereAnd(const QString &criteria)
{
    setSelWhere(joinCriteria(d->selection.where(), criteria, "AND"));
    return d->selection.where();
}

QString datasource::DataSourceReading::SelWhereOr(const QString &criteria)
{
    setSelWhere(joinCriteria(d->selection.where(), criteria, "OR"));
    return d->selection.where();
}

QString datasource::DataSourceReading::SelWhereFixedAnd(const QString &criteria)
{
    setSelWhereFixed(joinCriteria(d->selection.whereFixed(), criteria, "AND"));
    return d->selection.whereFixed();
}

QString datasource::DataSourceReading::SelWhereFixedOr(const QString &criteria)
{
    setSelWhereFixed(joinCriteria(d->selection.whereFixed(), criteria, "OR"));
    return d->selection.whereFixed();
}

// ------------------------------------------------------------------ other clauses

namespace {

/// The effective exclusion of system columns: the requested one, forced for
/// selections that aggregate.
bool effectiveExclusion(const clsDataSource &ds)
{
    const auto &d = datasource::Access::d(ds);
    if (d.query.requestedExcludeAllSysField()) return true;
    if (d.selection.fields().isEmpty() && d.selection.groupBy().isEmpty()) return false;
    QString groupBy = d.selection.groupBy();
    return datasource::isAggregateSelection(*d.binding.table(), d.selection.fields(), groupBy);
}

} // namespace

QString datasource::DataSourceReading::SelOrderBy() const { return d->selection.orderBy(); }
void datasource::DataSourceReading::setSelOrderBy(const QString &value)
{
    if (value == d->selection.orderBy()) return;
    d->selection.setOrderBy(value);
    setSelParamChanged(true);
}

bool datasource::DataSourceReading::SelOrderByDisableDefault() const { return d->selection.orderByDisableDefault(); }
void datasource::DataSourceReading::setSelOrderByDisableDefault(bool value)
{
    if (value == d->selection.orderByDisableDefault()) return;
    d->selection.setOrderByDisableDefault(value);
    setSelParamChanged(true);
}

QString datasource::DataSourceReading::SelGroupBy() const { return d->selection.groupBy(); }
void datasource::DataSourceReading::setSelGroupBy(const QString &value)
{
    if (value == d->selection.groupBy()) return;
    d->selection.setGroupBy(value);
    setSelParamChanged(true);
    d->query.setExcludeAllSysField(effectiveExclusion(self()));
}

int32_t datasource::DataSourceReading::SelMaxRows() const { return d->selection.maxRows(); }
void datasource::DataSourceReading::setSelMaxRows(int32_t value)
{
    if (value == d->selection.maxRows()) return;
    d->selection.setMaxRows(value);
    setSelParamChanged(true);
}

QString datasource::DataSourceReading::SelFields() const { return d->selection.fields(); }
void datasource::DataSourceReading::setSelFields(const QString &value)
{
    if (value == d->selection.fields()) return;
    d->selection.setFields(value);
    setSelParamChanged(true);
    d->query.setExcludeAllSysField(effectiveExclusion(self()));
}

QString datasource::DataSourceReading::SelHaving() const { return d->selection.having(); }
void datasource::DataSourceReading::setSelHaving(const QString &value)
{
    if (value == d->selection.having()) return;
    d->selection.setHaving(value);
    setSelParamChanged(true);
}

QString datasource::DataSourceReading::SelPassThroughQuery() const { return d->selection.passThroughQuery(); }
void datasource::DataSourceReading::setSelPassThroughQuery(const QString &value)
{
    if (value == d->selection.passThroughQuery()) return;
    d->selection.setPassThroughQuery(value);
    setSelParamChanged(true);
    setExcludeAllSysField(d->query.requestedExcludeAllSysField());
}

QString datasource::DataSourceReading::SelPassThroughQueryAdjust(const QString &query, QString &segmJoinFrom,
                                                                 QString &segmJoinWhere) const
{
    return clsTableLibrary::TranslateQueryExpression(*d->binding.table(), query, segmJoinFrom, segmJoinWhere, false, false, {},
                                                     false, Connection()->ProviderType(), UserSchema(), nullptr,
                                                     oqeUndefined, {}, com::Variant::missing(), 0);
}

bool datasource::DataSourceReading::SelParamChanged() const { return d->selection.paramChanged(); }
void datasource::DataSourceReading::setSelParamChanged(bool value)
{
    if (value || d->selection.paramChanged()) Road::ClearLastQuery(self());
    d->selection.setParamChanged(value);
}

void Road::ClearLastQuery(DS &ds)
{
    ds.d->selection.forgetLastQuery();
}

bool datasource::DataSourceReading::OnlyForAddingRecords() const { return d->selection.onlyForAdding(); }
void datasource::DataSourceReading::setOnlyForAddingRecords(bool value)
{
    if (value == d->selection.onlyForAdding()) return;
    d->selection.setOnlyForAdding(value);
    setSelParamChanged(true);
}

// ------------------------------------------------------------------ query options

Kestrel_QueryOptions datasource::DataSourceReading::CompleteInfo() const { return d->query.completeInfo(); }
void datasource::DataSourceReading::setCompleteInfo(Kestrel_QueryOptions value)
{
    if (value == d->query.completeInfo()) return;
    d->query.setCompleteInfo(value);
    setSelParamChanged(true);
}

bool datasource::DataSourceReading::ExcludeAllSysField() const { return d->query.excludeAllSysField(); }
void datasource::DataSourceReading::setExcludeAllSysField(bool value)
{
    d->query.requestExcludeAllSysField(value);
    if (!value
        && (!d->selection.fields().isEmpty() || !d->selection.groupBy().isEmpty()
            || !d->selection.passThroughQuery().isEmpty())) {
        QString groupBy = d->selection.groupBy();
        d->query.setExcludeAllSysField(datasource::isAggregateSelection(*d->binding.table(), d->selection.fields(), groupBy));
    }
}

bool datasource::DataSourceReading::ExcludeExternalPathFields() const { return d->query.excludeExternalPathFields(); }
void datasource::DataSourceReading::setExcludeExternalPathFields(bool value)
{
    if (value == d->query.excludeExternalPathFields()) return;
    d->query.setExcludeExternalPathFields(value);
    setSelParamChanged(true);
}

bool datasource::DataSourceReading::ShapeHierarchy() const { return d->query.shapeHierarchy(); }
void datasource::DataSourceReading::setShapeHierarchy(bool value) { d->query.setShapeHierarchy(value); }
bool datasource::DataSourceReading::ExcludeMultipleReferenceCountFields() const
{
    return d->query.excludeMultipleReferenceCountFields();
}
void datasource::DataSourceReading::setExcludeMultipleReferenceCountFields(bool value)
{
    d->query.setExcludeMultipleReferenceCountFields(value);
}
bool datasource::DataSourceReading::IncludeCurrencyConversionFields() const
{
    return d->query.includeCurrencyConversionFields();
}
void datasource::DataSourceReading::setIncludeCurrencyConversionFields(bool value)
{
    d->query.setIncludeCurrencyConversionFields(value);
}
QString datasource::DataSourceReading::ShapeTableList() const { return d->query.shapeTableList(); }
void datasource::DataSourceReading::setShapeTableList(const QString &value) { d->query.setShapeTableList(value); }
QString datasource::DataSourceReading::IncludeContainerTableFields() const
{
    return d->query.includeContainerTableFields();
}
void datasource::DataSourceReading::setIncludeContainerTableFields(const QString &value)
{
    d->query.setIncludeContainerTableFields(value);
}

// ------------------------------------------------------------------ local sort and filter

QString datasource::DataSourceReading::SortOrder() const { return d->selection.sortOrder(); }

void datasource::DataSourceReading::setSortOrder(const QString &value)
{
    if (value.isEmpty() && DataClosed()) {
        d->selection.setSortOrder({});
        return;
    }
    if (value == d->selection.sortOrder()) return;
    if (d->rows.recordset()) Road::ApplyRecordsetSort(self(), d->rows.recordset(), value);
    d->selection.setSortOrder(value);
    if (value.isEmpty() && d->rows.recordset()) DSI::RaiseOnRefreshRecordset(self());
}

void Road::ApplyRecordsetSort(DS &, const ado::RecordsetPtr &rs, const QString &sort)
{
    if (!rs || rs->Sort() == sort) return;
    try {
        rs->setSort(sort);
    } catch (const com::ComError &e) {
        throw modGlobal::ErrorWithDescription(e, QStringLiteral("SORT [") + sort + QStringLiteral("] ERROR: ")
                                                     + e.description());
    }
}

QString datasource::DataSourceReading::Filter() const { return d->selection.filter(); }
void datasource::DataSourceReading::setFilter(const QString &value)
{
    d->selection.setFilter(value);
    if (DataClosed()) d->currentRow.forgetOid();
    else DSI::ApplyFilter(self(), nullptr);
}

QString datasource::DataSourceReading::FilterFixed() const { return d->selection.filterFixed(); }
void datasource::DataSourceReading::setFilterFixed(const QString &value)
{
    d->selection.setFilterFixed(value);
    if (DataClosed()) d->currentRow.forgetOid();
    else DSI::ApplyFilter(self(), nullptr);
}

QString datasource::DataSourceReading::FilterComplete() const
{
    return Road::CombineFilter(self(), d->selection.filter());
}

QString Road::CombineFilter(const DS &ds, const QString &filter)
{
    QString combined = ds.d->selection.filterFixed();
    if (!filter.isEmpty()) {
        combined = combined.isEmpty() ? filter
                                      : QLatin1Char('(') + combined + QStringLiteral(") AND (") + filter
                                            + QLatin1Char(')');
    }
    // The recordset's filter syntax has no IS.
    return combined.replace(QStringLiteral(" IS "), QStringLiteral(" = "), Qt::CaseInsensitive);
}

bool DSI::HasFilterCriteria(const ado::RecordsetPtr &rs)
{
    if (!rs) return false;
    const com::Variant f = rs->Filter();
    return f.isString() && !f.toString().isEmpty();
}

void DSI::ApplyFilter(DS &ds, const ado::RecordsetPtr &given)
{
    const QString complete = ds.FilterComplete();
    ado::RecordsetPtr rs = given;
    if (!rs) {
        rs = ds.Recordset();
        if (!rs) return;
        ds.CancelRowIfNeeded(false);
        if (!complete.isEmpty() && ds.d->query.completeInfo() != oqoSimple && !ds.d->refresh.autoRefreshDisabled()
            && rs->Filter().toString() != complete && (ds.DataAdded() != 0 || ds.DataChanged(false))) {
            ds.d->selection.setOnlyForAdding(false);
            ds.RefreshIfNeeded();
            rs = ds.d->rows.recordset();
        }
    }
    const bool criteria = HasFilterCriteria(rs);
    const QString current = criteria ? rs->Filter().toString() : QString();
    if (!complete.isEmpty() && complete != current) {
        CheckRecordFixed(ds);
        // A failure left saved before belongs to an earlier operation: the
        // rows filtered anew no longer answer for it.
        try {
            kestrel::raiseFailureOf([&] { rs->setFilter(com::Variant(complete)); });
        } catch (const com::ComError &e) {
            throw modGlobal::ErrorWithDescription(e, QStringLiteral("FILTER ") + ds.ObjectName() + QStringLiteral(" [")
                                                         + complete + QStringLiteral("] ERROR: ") + e.description());
        }
        RaiseOnSetFilter(ds);
        if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(&ds, QStringLiteral("Reset Filter: ") + ds.ObjectName());
    } else if (!complete.isEmpty()) {
        if (!(rs->EOF_() && rs->BOF())) datasource::eventFrame([&] { rs->MoveFirst(); });
    } else if (criteria) {
        CloseTemporaryRecord(ds, false);
        UnshareRecord(ds);
        std::optional<com::ComError> kept;
        try {
            datasource::eventFrame([&] { rs->setFilter(com::Variant(int32_t(ado::adFilterNone))); });
        } catch (const com::ComError &e) {
            kept = e;
            // A row deleted meanwhile can keep the filter from going: read
            // the rows again, and only when that fails too report the first.
            if (ds.RowDeleted()) {
                try {
                    ds.Refresh(false, true, false);
                    kept.reset();
                } catch (const com::ComError &) {
                }
            }
        }
        if (kept) throw *kept;
        if (rs == ds.d->rows.recordset()) RaiseOnRefreshRecordset(ds);
        else RaiseOnSetFilter(ds);
        if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(&ds, QStringLiteral("Clear Filter: ") + ds.ObjectName());
        if (!ds.DataClosed() && ds.ColExistOID()) TryShareCurrentRecord(ds);
    } else {
        if (ds.DataClosed() || (rs->EOF_() && rs->BOF())) return;
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
        if (rs->AbsolutePosition() != 1) datasource::eventFrame([&] { rs->MoveFirst(); });
    }
}

// The selection's switches: the join of child tables and the user's schema.

bool datasource::DataSourceCore::JoinChildTableSupport() const { return d->selection.joinChildTables(); }

void datasource::DataSourceCore::setJoinChildTableSupport(bool value) { d->selection.setJoinChildTables(value); }

QString datasource::DataSourceCore::UserSchema() const
{
    if (!d->selection.userSchema().isEmpty()) {
        QString schema = d->selection.userSchema();
        while (schema.endsWith(QLatin1Char(' '))) schema.chop(1);
        return schema;
    }
    return d->binding.connection() ? d->binding.connection()->UserSchema() : QString();
}

void datasource::DataSourceCore::setUserSchema(const QString &value) { d->selection.setUserSchema(value); }

void DSL::SetOnlyForAddingRecords(DS &ds, bool value) { ds.d->selection.setOnlyForAdding(value); }
