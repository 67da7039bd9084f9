// Rows from name/value lists: several values of a row handed over in one
// call. SetValues applies a list to the current row (the parent tables'
// part through the parent row), SetValueArray takes it as an array of
// Variants, GetValueArray gives the current row back as such an array, and
// AddReferenceRow adds a row in a reference's data source. The list is read
// in pairs, a name and its value; Empty leaves a column alone, Null empties
// it, unknown names are the caller's own and are passed over.

#include "datasource/dataSource_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/links/dataSourceParentIdentify_p.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;


clsDataSource::FieldValues datasource::DataSourceRows::FieldValuesFromArray(const com::Variant &array)
{
    FieldValues values;
    // Only an array of Variants is a list; any other value or array is one
    // element, which pairs with nothing.
    if (!array.isArray() || array.array().elementType() != com::vbVariant) return values;
    const com::SafeArray &list = array.array();
    if (list.dims() != 1) return values;
    for (int32_t i = list.lbound(); i + 1 <= list.ubound(); i += 2)
        values.emplace_back(list.get(i).toString(), list.get(i + 1));
    return values;
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::AddReferenceRow(const QString &referenceName, const FieldValues &values)
{
    auto referenced = self().GetReference(referenceName);
    referenced->AddRow(values);
    return referenced;
}

void datasource::DataSourceRows::SetValueArray(const com::Variant &arrFlds)
{
    // The recordset's handlers are connected afresh before the values arrive.
    if (d->rows.recordset()) {
        datasource::detachRecordset(self());
        datasource::attachRecordset(self());
    }
    SetValues(FieldValuesFromArray(arrFlds));
}

com::Variant datasource::DataSourceRows::GetValueArray(const QString &excludeFields, bool excludeSystemFields)
{
    // The names are compared whole: a blank after a comma is part of the name.
    const QStringList excluded = excludeFields.isEmpty() ? QStringList() : excludeFields.split(QLatin1Char(','));
    std::vector<com::Variant> pairs;
    const auto rs = Recordset();
    const auto fields = rs->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const QString name = fields->Item(i)->Name();
        const auto column = ColField(name);
        if (!column) continue;
        if (excludeSystemFields && column->SystemField()) continue;
        if (excluded.contains(name, Qt::CaseInsensitive)) continue;
        pairs.emplace_back(name);
        pairs.push_back(ColValue(name));
    }
    return com::Variant(com::SafeArray::fromList(std::move(pairs)));
}

void datasource::DataSourceRows::SetValues(const FieldValues &values)
{
    if (!RowEditing(false, false) && !RowAdding()) datasource::tellProgram(self(), krxeSetTableRow, d->binding.table()->Description());
    datasource::identifyParentAndSetAncestorValues(self(), values);
    // An error saved before belongs to an earlier operation, not to these values.
    bool changed = false;
    kestrel::raiseFailureOf([&] { changed = DSI::SetMatchFieldsRow(self(), values); });
    datasource::identifyParentAfterValues(self(), values, changed);
}
