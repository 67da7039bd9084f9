// The parent of a row found from the values it is given: a new row and
// SetValues look for the parent row named by an explicit link or by the
// unique values of the parent table before applying their values, hand the
// ancestors' values to the ancestor rows, and look again once the values are
// in, honouring "@DisableParentIdentify@".

#include "datasource/links/dataSourceParentIdentify_p.h"

#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;

namespace {

const QString kSwitch = QStringLiteral("@DisableParentIdentify@");

/// Only the switch of the list, for the identification from the rows' values.
com::Variant switchOnly(const clsDataSource::FieldValues &values)
{
    for (const auto &[name, value] : values)
        if (name == kSwitch) return datasource::pairArray({{name, value}});
    return com::Variant::missing();
}

/// The unique key of a row as its criteria.
QString uniqueKey(clsDataSource &ds) { return ds.GetUniqueIndexesQueryCriteriaEx(false, true, false); }

/// The first ancestor whose columns or references the list names, with its row.
std::shared_ptr<clsDataSource> namedAncestor(clsDataSource &ds, const com::Variant &list)
{
    const auto table = ds.Table();
    for (int16_t n = 1; n <= table->GetParentTableCount(); ++n) {
        const auto ancestor = table->GetParentTable(n);
        if (clsTableLibrary::TestFieldsInTable(*ancestor, list, false))
            return ds.GetParent(true, vybDefault, oqoSimple, ancestor->ObjectName(), false);
    }
    return nullptr;
}

/// A failure of the identification as the library's setting error, a
/// cancel as a cancel.
template <class Step>
void translated(clsDataSource &ds, Step &&step)
{
    try {
        step();
    } catch (const com::ComError &e) {
        const auto failure = datasource::takeFailure(e);
        modGlobal::RaiseLibraryError(ds.Table()->PresentationName(false),
                                     datasource::cancelLikeNumber(failure.Number) ? krxrInternalCancelException
                                                                                  : krxrSetDataError,
                                     failure.Description, failure.Number);
    }
}

} // namespace

com::Variant datasource::pairArray(const clsDataSource::FieldValues &values)
{
    std::vector<com::Variant> flat;
    flat.reserve(values.size() * 2);
    for (const auto &[name, value] : values) {
        flat.emplace_back(name);
        flat.push_back(value);
    }
    return com::Variant(com::SafeArray::fromList(std::move(flat)));
}

datasource::ParentIdentification datasource::identifyNewRowParent(clsDataSource &ds,
                                                                 const clsDataSource::FieldValues &values)
{
    ParentIdentification result;
    if (!ds.Table()->HaveParent()) return result;
    const com::Variant list = pairArray(values);
    result.pending = !ds.SetUniqueParentIdentify(false, false, list);
    if (const auto ancestor = namedAncestor(ds, list)) {
        result.ancestorKeyBefore = uniqueKey(*ancestor);
        ancestor->SetValues(values);
        if (uniqueKey(*ancestor) != result.ancestorKeyBefore) result.pending = true;
    }
    return result;
}

void datasource::identifyNewRowParentAgain(clsDataSource &ds, const clsDataSource::FieldValues &values,
                                           const ParentIdentification &first, bool changed)
{
    const auto table = ds.Table();
    if (!table->HaveParent() || !(changed || first.pending)) return;
    if (!first.pending) {
        // The parent row's unique key moved while the values went in: it
        // may now be another row's.
        const auto parent = ds.GetParent(true, vybDefault, oqoSimple, {}, false);
        if (!parent || !DSI::IsRecordChanging(*parent, true) || uniqueKey(*parent) == first.ancestorKeyBefore) return;
        bool moved = parent->RowAdding() || !first.ancestorKeyBefore.isEmpty();
        const auto indexes = parent->Table()->Indexes();
        for (int i = 1; !moved && i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->Unique()) continue;
            for (int c = 1; !moved && c <= index->ColCount(); ++c)
                moved = parent->ColValueChanging(index->ColItem(c)->Name());
        }
        if (!moved) return;
    }
    ds.SetUniqueParentIdentify(true, false, switchOnly(values));
}

void datasource::identifyParentAndSetAncestorValues(clsDataSource &ds, const clsDataSource::FieldValues &values)
{
    if (!ds.Table()->HaveParent()) return;
    translated(ds, [&] {
        const com::Variant list = pairArray(values);
        ds.SetUniqueParentIdentify(true, false, list);
        if (const auto ancestor = namedAncestor(ds, list)) ancestor->SetValues(values);
    });
}

void datasource::identifyParentAfterValues(clsDataSource &ds, const clsDataSource::FieldValues &values, bool changed)
{
    if (!ds.Table()->HaveParent()) return;
    if (!changed) {
        const auto parent = DSI::GetLinkedParent(ds);
        if (!parent || !DSI::IsRecordChanging(*parent, false)) return;
    }
    translated(ds, [&] { ds.SetUniqueParentIdentify(true, false, switchOnly(values)); });
}
