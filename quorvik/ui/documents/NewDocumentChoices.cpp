/*
 * Narrows, positions and shows the list that a new document's choice is made from. The filter
 * changes only the selection text, so it belongs before the list is read. The two start functions
 * then move the current row, and chooseFrom shows the list.
 */
#include "quorvik/ui/documents/NewDocumentChoices.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik::documentform {

com::Variant chooseFrom(const std::shared_ptr<clsDataSource> &rows, QWidget *parent, const QString &title)
{
    auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, parent);
    if (!title.isEmpty()) form->setShowRowsTitle(title);
    return form->ShowRows(-1, -1, true, {}, {}, false, false, false);
}

void applyOperationFilter(clsDataSource &rows, const com::Variant &filter)
{
    if (filter.isNullish() || filter.toString().isEmpty()) return;
    const QString old = rows.SelWhere();
    // The parentheses keep an OR in the old selection under the filter: "A OR B" with "C" gives
    // "(A OR B) AND C".
    rows.setSelWhere(old.isEmpty() ? filter.toString() : u'(' + old + QStringLiteral(") AND ") + filter.toString());
}

void startOnHeldReference(clsDataSource &header, const QString &reference, clsDataSource &rows)
{
    const com::Variant held = header.ColReferenceOID(reference);
    if (held.isNullish() || rows.DataClosed() || rows.DataEmpty()) return;
    // An open list without the held row goes to its first row.
    if (!rows.FindRowOID(held, false)) rows.RowFirst();
}

void startOnUsual(clsDataSource &rows, const QString &table, const std::function<bool(clsDataSource &)> &usual)
{
    if (rows.DataClosed()) rows.OpenData();
    if (rows.DataEmpty()) return;
    // The list may show only a few columns: what the rows are is read
    // from the table itself.
    const auto all = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false,
                                                                         QStringLiteral("1=1"));
    // Walks the table in its own order; `usual` is tested first, so the list is searched only for
    // rows it accepts.
    for (bool more = !all->DataEmpty() && all->RowFirst(); more; more = all->RowNext())
        if (usual(*all) && rows.FindRowOID(all->RowOID(), false)) return;
    rows.RowFirst();
}

} // namespace quorvik::documentform
