/*
 * Turns one row of a web order into a free row of the document: written directly when it passes
 * validation, otherwise handed to the row's data form with the same values for the user to
 * complete.
 */
#include "quorvik/ui/documents/WebOrderRows.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include <vector>

namespace quorvik::documentform {

void AddWebFreeRow(QWidget *form, clsDataSource &rows, clsDataSource &web, const QString &quantityColumn,
                   double quantity, const QString &reference, bool chosenRows)
{
    const clsDataSource::FieldValues values{
        {QStringLiteral("Descrizione"), web.ColValue(QStringLiteral("Descrizione"))},
        {QStringLiteral("IVA"), web.ColValueStr(QStringLiteral("IVA"))},
        {quantityColumn, quantity},
        {QStringLiteral("PrezzoUnitario"), web.ColValue(QStringLiteral("PrezzoVendita"))},
        {QStringLiteral("Riferimento"), reference},
        {QStringLiteral("CodiceCorrelato"), web.ColValue(QStringLiteral("CodiceCorrelato"))}};
    // Picked rows take the short way: AddRow gets the values without the validation step or the
    // form below.
    if (chosenRows) {
        rows.AddRow(values);
        return;
    }
    rows.NewRow(values);
    QString column;
    // Validation leaves the name of the refused column in `column`, which is passed on to the
    // source before the pending row is cancelled.
    if (rows.ValidateRowValues(column, nullptr, {}, true) == krxrNone) {
        rows.UpdateRow(false);
        return;
    }
    rows.setRemarkableFieldName(column);
    // The row's form makes the row again from the values given, so that the
    // user completes them rather than typing them anew, and closing it
    // unsaved leaves nothing.
    rows.CancelRow();
    // AddRow of the data form takes one flat list, name then value, so six pairs become twelve
    // entries in the same order.
    std::vector<com::Variant> given;
    for (const auto &[field, value] : values) {
        given.emplace_back(field);
        given.push_back(value);
    }
    const com::Variant added = kforms::clsKestrelForm::Implicit()->GetDataForm(rows.ThisDS(), form)->AddRow(given);
    // A null result means the form gave back no row; the message names the web row's description
    // so the user knows which one is left out.
    if (added.isNullish())
        ui::MsgBox(QStringLiteral("Dettaglio non acquisito: ") + QChar(u'\r') + web.ColValueStr(QStringLiteral("Descrizione")),
                   ui::vbInformation);
}

} // namespace quorvik::documentform
