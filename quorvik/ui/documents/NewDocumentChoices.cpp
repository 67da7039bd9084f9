#include "quorvik/ui/documents/NewDocumentChoices.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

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
    rows.setSelWhere(old.isEmpty() ? filter.toString() : u'(' + old + QStringLiteral(") AND ") + filter.toString());
}

void startOnHeldReference(clsDataSource &header, const QString &reference, clsDataSource &rows)
{
    const com::Variant held = header.ColReferenceOID(reference);
    if (held.isNullish() || rows.DataClosed() || rows.DataEmpty()) return;
    if (!rows.FindRowOID(held, false)) rows.RowFirst();
}

} // namespace quorvik::documentform
