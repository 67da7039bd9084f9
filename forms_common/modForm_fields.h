#pragma once

// Field editors of the data forms: how many characters a column needs on
// screen, an editor's limits, mask, format and width from the column, the
// editor bound to the current row (or given its formatted value where a
// binding cannot serve), typed characters, chained percentages, and the
// texts and widths of reference editors and selection lists.
//
//     modForm::SetupFieldControl(txtCodice, *ds, *ds->ColField("Codice"), form, {}, 2, false);
//     lblCliente->setText(modForm::GetReferenceText(*clienti, *reference, false, false));
//
// Errors: GetColumnDisplayLength, SetupFieldControl, the reference texts
// and FillSelectionCombo raise the errors of the definitions and the data
// source; BindFieldControl never raises; EvalPercFormula raises Type
// mismatch (13) for a term that is no number.

#include "forms_common/modForm_grid.h"
#include "forms_common/modForm_reference.h"

#include "util/KestrelTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QWidget;
class clsDataSource;
class clsDefColumn;
class clsDefReference;

namespace modForm {

/// Sets the editor's maximum length (mask and format for a masked edit
/// box), binds it, gives the measuring form its font and sizes it to the
/// characters it takes (a multi-line text box keeps its width).
void SetupFieldControl(QWidget *editor, clsDataSource &ds, const clsDefColumn &column, const QWidget *measuringForm,
                       const QString &mask, int32_t extraCharacters, bool formatAware);
/// The same without a data source (`ds` null): nothing is bound.
void SetupFieldControl(QWidget *editor, clsDataSource *ds, const clsDefColumn &column, const QWidget *measuringForm,
                       const QString &mask, int32_t extraCharacters, bool formatAware);
/// Binds the editor to the column of the current row; where a binding
/// cannot serve, writes the column's formatted value (1 or 0 into a check
/// box) without counting it as an edit.
void BindFieldControl(QWidget *editor, clsDataSource *ds, const QString &columnName, bool formatAware);
/// com::typedTextFits for a column of the type: True when the column holds
/// the typed text whole (texts and other types always). The column would
/// refuse such a text too, but without telling which field and why: the
/// editor tells it with ui::TypedTextRefusal.
bool TypedTextFits(Kestrel_DataType type, const QString &text);

/// Backspace and the printable codes 32 to 126.
bool IsPrintableKeyAscii(int16_t keyAscii);
/// The one percentage a chain such as 10+5-2 amounts to (12.79).
double EvalPercFormula(const QString &formula);

/// The characters a reference editor needs.
int32_t GetReferenceTextLength(const clsDefReference &reference);
/// Adds "[code]  description" per selection (the code as item data when
/// asked) and, with a measuring form, widens the box to the longest entry.
void FillSelectionCombo(QComboBox *combo, const QStringList &codes, const QStringList &descriptions,
                        const QWidget *measuringForm, bool withItemData);

} // namespace modForm
