// The reference editors of the classic data form: setting, changing, opening
// and adding referenced rows from a single reference's text box or a
// multiple reference's grid, the grids' columns and lines, and the date and
// time dialog of a date-time field.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsDataForm.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace kforms {

using namespace dataform;

namespace {

constexpr int16_t kModifiers = 1 | 2 | 4;

QString formatted(const clsDataSource &ds, const QString &column)
{
    return ds.FormattedColValue(com::Variant(column), false, false, com::Variant::missing(), false, false)
           + QLatin1Char(' ');
}

} // namespace

// ---- the operations behind the editors ---------------------------------------------------------

bool frmDataForm::Impl::referenceHasRow(QWidget *editor)
{
    const auto ds = GetControlDataSource(editor);
    return !ds->GetReference(GetControlFieldName(editor), {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0, false)
                ->DataEmpty();
}

void frmDataForm::Impl::EditReferenceRow(QWidget *editor, bool readOnly)
{
    try {
        const auto ds = GetControlDataSource(editor);
        const QString name = GetControlFieldName(editor);
        if (!ds->IsColTypeReference(com::Variant(name))) return;
        com::Variant oid;
        if (ds->Table()->References()->Item(name)->MultipleElements()) {
            auto *grid = qobject_cast<ui::MSFlexGrid *>(editor);
            if (!grid || grid->Row() < 1) return;
            oid = com::Variant(int32_t(grid->RowData(grid->Row())));
        } else {
            oid = ds->ColReferenceOID(com::Variant(name), false);
            if (modOSWinUtil::IsNullOrEmpty(oid)) return;
        }
        const auto referenced = DataSource->GetReference(name, {}, oid, vybDefault, {}, oqoSimple, 0, false);
        if (readOnly) dataFormFor(referenced, false)->ShowRow();
        else dataFormFor(referenced, true)->EditRow();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        FocusRemarkableField();
    }
}

void frmDataForm::Impl::ViewFormForReferenceAdd(QWidget *editor)
{
    try {
        const QString name = GetControlFieldName(editor);
        if (IsFieldLocked(name)) return;
        m_strNoAutoSelectTag = ui::Tag(activeControl());
        const auto ds = GetControlDataSource(editor);
        if (!ds->IsColTypeReference(com::Variant(name))) return;
        const auto referenced = ds->GetReference(name, {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0, false);
        const com::Variant oid = dataFormFor(referenced, true)->AddRow();
        if (oid.isEmpty()) FocusRemarkableField();
        else SetReferenceValue(editor, oid);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        FocusRemarkableField();
    }
}

void frmDataForm::Impl::ViewTableForReferenceAdd(QWidget *editor)
{
    const QString name = GetControlFieldName(editor);
    if (IsFieldLocked(name)) return;
    m_strNoAutoSelectTag = ui::Tag(activeControl());
    const auto ds = GetControlDataSource(editor);
    if (!ds->IsColTypeReference(com::Variant(name))) return;
    std::shared_ptr<clsDataSource> candidates;
    {
        PointerKeeper pointer;
        pointer.hourglass();
        candidates = ds->GetReferenceSelection(name, {}, vybDefault, {}, 0, oqoComplete, false, false);
    }
    const auto reference = ds->ColReference(com::Variant(name));
    if (reference->ReferencedOwner()) {
        const QString question = QStringLiteral("La selezione di <") + name + QStringLiteral("> gia' impostati/e in altri dati ")
                                 + QStringLiteral("potrebbe causare problemi di condivisione/eliminazione in quanto ")
                                 + QStringLiteral("le regole definite per questo riferimento indicano che l'appartenenza ")
                                 + QStringLiteral("e' esclusiva, quindi e' consigliabile aggiungerne uno nuovo.") + CR + CR
                                 + QStringLiteral("Continuare con la selezione ?");
        if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, DataSource->Table()->Description())
            != ui::vbYes)
            return;
    }
    const bool multiple = reference->MultipleElements();
    const double top = topOf(editor) + (multiple ? heightOf(editor) / 2 : heightOf(editor)) + q->Top();
    const com::Variant oid = dataFormFor(candidates, true)->ShowRows(int32_t(top));
    if (oid.isEmpty()) return;
    SetReferenceValue(editor, oid);
    if (!multiple) MoveToNextValidControl(false);
}

void frmDataForm::Impl::SetReferenceValue(QWidget *editor, const com::Variant &oid)
{
    PointerKeeper pointer;
    pointer.hourglass();
    FormShut shut(q);
    try {
        GetControlDataSource(editor)->SetReference(GetControlFieldName(editor), oid, false, false, false, false, false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    showStoredReference(editor, oid);
}

void frmDataForm::Impl::showStoredReference(QWidget *editor, const com::Variant &current)
{
    // The data source raises the completion events of a reference change only
    // where the table class is called in between: a table without one (or
    // with its calls switched off) hears a set without them. The editor is
    // shown from what the data source now holds, so that the user never sees
    // an element that is gone or misses one just set.
    auto *grid = qobject_cast<ui::MSFlexGrid *>(editor);
    const int was = grid ? grid->Row() : 0;
    try {
        RefreshDataControl(editor, nullptr, false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    if (!grid || grid->Rows() <= 1) return;
    // The line of the element just set, else the line that was current.
    int line = std::clamp(was, 1, grid->Rows() - 1);
    for (int m = 1; m < grid->Rows() && !current.isEmpty(); ++m)
        if (modGlobal::IsSameValue(com::Variant(int32_t(grid->RowData(m))), current)) line = m;
    grid->setRow(line);
    grid->setCol(0);
    grid->setRowSel(line);
    grid->setColSel(grid->Cols() - 1);
}

void frmDataForm::Impl::ShowFieldTimeSet(QWidget *editor)
{
    try {
        const QString name = GetControlFieldName(editor);
        const bool locked = IsFieldLocked(name);
        const auto ds = GetControlDataSource(editor);
        const double top = topOf(editor) + heightOf(editor) + q->Top() - vsScroll->Value() * m_scrollUnit;
        dataFormFor(ds, true)->ShowTimeSet(com::Variant(name), int32_t(top), -1, locked);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- the single-reference text box ------------------------------------------------------------

void frmDataForm::Impl::atxtReference_KeyDown(QLineEdit *editor, int16_t &keyCode, int16_t shift)
{
    const QString name = GetControlFieldName(editor);
    const auto reference = GetControlDataSource(editor)->ColReference(com::Variant(name));
    const bool owned = reference->ReferencedOwner();
    const auto run = [&](const char *function) {
        SetFocusControl(name);
        queueFunction(QString::fromLatin1(function));
    };
    if (keyCode == ui::vbKeyF2) {
        mnuDeleteRef->setVisible(false);
        SetFocusControl(name);
        ShowFieldFunctions(name);
        keyCode = 0;
        return;
    }
    // The form's key map has seen every key already (key preview): a key
    // left to it is simply not taken here.
    if ((shift & kModifiers) != 0 || IsFieldLocked(name)) return;
    switch (keyCode) {
    case ui::vbKeyInsert: run("mnuAddRef"); break;
    case ui::vbKeyLeft:
    case ui::vbKeyRight:
    case ui::vbKeyDelete:
    case ui::vbKeyAdd:
        if (!owned) run("mnuSelRef");
        else run(referenceHasRow(editor) ? "mnuEditRef" : "mnuAddRef");
        break;
    case ui::vbKeyMultiply:
    case ui::vbKeyDivide: run("mnuEditRef"); break;
    default: {
        QString text;
        if (!::modOSWinUtil::KeyCodeToSendKeys(keyCode, text)) return;
        if (!ui::Tag(tmFunc).isEmpty()) {
            // Typed before the queued list opened: the keys join those it
            // takes into its search, none is left behind in the field.
            if (m_strPendingKeys.isEmpty()) return;
            m_strPendingKeys += text;
        } else if (!owned) {
            m_strPendingKeys = text;
            queueFunction(QStringLiteral("mnuSelRef"));
        } else if (!referenceHasRow(editor)) {
            m_strPendingKeys = text;
            queueFunction(QStringLiteral("mnuAddRef"));
        } else {
            queueFunction(QStringLiteral("mnuEditRef"));
        }
    }
    }
    keyCode = 0;
}

void frmDataForm::Impl::atxtReference_DblClick(QLineEdit *editor)
{
    editor->selectAll();
    const QString name = GetControlFieldName(editor);
    if (IsFieldLocked(name)) cmdFunc_Click();
    else if (!InvalidEmptyField(name)) EditReferenceRow(editor, false);
    else if (GetControlDataSource(editor)->ColReference(com::Variant(name))->ReferencedOwner()) ViewFormForReferenceAdd(editor);
    else ViewTableForReferenceAdd(editor);
}

void frmDataForm::Impl::atxtReference_GotFocus(QLineEdit *editor)
{
    if (activeControl() != editor) return;
    if (!ProcessFieldFocus()) return;
    QString none;
    if (ProcessChangedFields(none, false)) return;
    PlaceFindButton();
    editor->selectAll();
    PlaceFieldButtons(true, false);
    if (IsUserNavigating(true)) {
        m_strNoAutoSelectTag = ui::Tag(editor);
        return;
    }
    if (m_strNoAutoSelectTag == ui::Tag(editor)) return;
    if (!rtrim(editor->text()).isEmpty()) return;
    const QString name = GetControlFieldName(editor);
    try {
        if (DataSource->ColReference(com::Variant(name))->ReferencedOwner()) ViewFormForReferenceAdd(editor);
        else ViewTableForReferenceAdd(editor);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- multiple-reference grids -------------------------------------------------------------------

void frmDataForm::Impl::SetupMultiRefGrid(const clsDefReference &reference, ui::MSFlexGrid *grid)
{
    int16_t c = 0;
    grid->setRows(1);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    if (!reference.CodeColumnName().isEmpty()) {
        if (c >= grid->Cols()) grid->setCols(c + 1);
        SetupMultiRefGridColumn(*reference.CodeColumn(), grid, c++);
    }
    const QString description = reference.DescriptionColumnName();
    const QString multiple = reference.DescriptionMultipleColumnNames();
    if (description.isEmpty() && multiple.isEmpty()) {
        grid->setCols(std::max<int>(c, 1));
        return;
    }
    if (!description.isEmpty()) {
        if (c >= grid->Cols()) grid->setCols(c + 1);
        SetupMultiRefGridColumn(*reference.DescriptionColumn(), grid, c++);
    }
    if (!multiple.isEmpty()) {
        const QStringList names = multiple.split(QLatin1Char(','));
        for (int i = 0; i < names.size(); ++i) {
            if (i == 0 && !description.isEmpty()) continue;
            const auto column = reference.ReferencedTable()->ColField(names[i].trimmed());
            if (!column || !column->CanUserView()) continue;
            if (c >= grid->Cols()) grid->setCols(c + 1);
            SetupMultiRefGridColumn(*column, grid, c++);
        }
    }
    grid->setCols(std::max<int>(c, 1));
}

void frmDataForm::Impl::SetupMultiRefGridColumn(const clsDefColumn &column, ui::MSFlexGrid *grid, int16_t c)
{
    const QString heading = column.PresentationName(true) + QLatin1Char(' ');
    grid->setTextMatrix(0, c, heading);
    grid->setColAlignment(c, column.AlignRightDefault() ? ui::flexAlignRightCenter : ui::flexAlignLeftCenter);
    grid->setRow(0);
    grid->setCol(c);
    grid->setCellFontBold(true);
    grid->setCellFontSize(grid->font().pointSizeF() - 1);
    bool ignored = false;
    double chars = std::round(modForm::GetColumnDisplayLength(column, ignored) * 0.8);
    chars = std::max<double>(chars, double(heading.size()));
    chars = std::min<double>(chars, 40);
    const double width = std::round(hashWidth(grid) * chars);
    if (grid->ColWidth(c) < width) grid->setColWidth(c, width);
}

void frmDataForm::Impl::AddMultiRefGridRow(clsDataSource &ds, const clsDefReference &reference, ui::MSFlexGrid *grid,
                                           int32_t r)
{
    if (r == 0) r = grid->Rows();
    if (r >= grid->Rows()) {
        grid->setRows(r + 1);
        grid->setRow(r);
    }
    int c = 0;
    if (!reference.CodeColumnName().isEmpty()) grid->setTextMatrix(r, c++, formatted(ds, reference.CodeColumnName()));
    const QString description = reference.DescriptionColumnName();
    if (!description.isEmpty()) grid->setTextMatrix(r, c++, formatted(ds, description));
    const QString multiple = reference.DescriptionMultipleColumnNames();
    if (!multiple.isEmpty()) {
        const QStringList names = multiple.split(QLatin1Char(','));
        for (int i = 0; i < names.size(); ++i) {
            if (i == 0 && !description.isEmpty()) continue;
            const QString name = names[i].trimmed();
            if (!ds.ColField(com::Variant(name))->CanUserView()) continue;
            if (c < grid->Cols()) grid->setTextMatrix(r, c, formatted(ds, name));
            ++c;
        }
    }
    grid->setRowData(r, ds.RowOID(false).toLong());
}

void frmDataForm::Impl::grid_GotFocus(ui::MSFlexGrid *grid)
{
    if (!ProcessFieldFocus()) return;
    PlaceFieldButtons(true, true);
    grid->setCol(0);
    if (grid->Row() == 0 && grid->Rows() > 1) grid->setRow(1);
    grid->setRowSel(grid->Row());
    grid->setColSel(grid->Cols() - 1);
}

void frmDataForm::Impl::grid_KeyDown(ui::MSFlexGrid *grid, int &keyCode, int shift)
{
    const QString name = GetControlFieldName(grid);
    const bool plain = (shift & kModifiers) == 0;
    if (keyCode == ui::vbKeyF2) {
        ShowFieldFunctions(name);
        keyCode = 0;
        return;
    }
    if (IsFieldLocked(name)) return;
    if (plain && keyCode == ui::vbKeyInsert) {
        SetFocusControl(name);
        queueFunction(QStringLiteral("mnuAddRef"));
    } else if (plain && keyCode == ui::vbKeyAdd) {
        ui::setTag(cmdRefAdd, name);
        cmdRefAdd_Click();
    } else if (plain && (keyCode == ui::vbKeyMultiply || keyCode == ui::vbKeyDivide)) {
        queueFunction(QStringLiteral("mnuEditRef"));
    } else if (plain && (keyCode == ui::vbKeySubtract || keyCode == ui::vbKeyDelete)) {
        ui::setTag(cmdRefDel, name);
        cmdRefDel_Click();
    } else {
        QString text;
        if (!ui::Tag(tmFunc).isEmpty() || !::modOSWinUtil::KeyCodeToSendKeys(keyCode, text)) return;
        m_strPendingKeys = text;
        queueFunction(GetControlDataSource(grid)->ColReference(com::Variant(name))->ReferencedOwner()
                          ? QStringLiteral("mnuAddRef")
                          : QStringLiteral("mnuSelRef"));
    }
    keyCode = 0;
}

void frmDataForm::Impl::grid_DblClick(ui::MSFlexGrid *grid)
{
    if (!activeControl()) return;
    if (grid->Rows() <= 1) {
        ui::setTag(cmdRefAdd, GetControlFieldName(grid));
        cmdRefAdd_Click();
        return;
    }
    EditReferenceRow(grid, IsFieldLocked(GetControlFieldName(grid)));
}

void frmDataForm::Impl::cmdRefAdd_Click()
{
    const QString field = ui::Tag(cmdRefAdd);
    if (field.isEmpty()) return;
    SetFocusControl(field);
    QWidget *editor = editorOf(field);
    const bool owned = editor && GetControlDataSource(editor)->ColReference(com::Variant(field))->ReferencedOwner();
    queueFunction(owned ? QStringLiteral("mnuAddRef") : QStringLiteral("mnuSelRef"));
}

void frmDataForm::Impl::cmdRefDel_Click()
{
    const QString field = ui::Tag(cmdRefDel);
    if (field.isEmpty()) return;
    SetFocusControl(field);
    queueFunction(QStringLiteral("mnuDeleteRef"));
}

void frmDataForm::Impl::cmdViewRef_Click()
{
    const QString field = ui::Tag(cmdViewRef);
    if (field.isEmpty()) return;
    try {
        SetFocusControl(field);
        auto rows = DataSource->GetReference(field, {}, com::Variant::missing(), vybDefault, {}, oqoComplete, 0, false);
        if (rows->DataClosed()) rows->OpenData();
        dataFormFor(rows, false)->ShowRows(-1, -1, false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::DelReference(QWidget *editor)
{
    auto *grid = qobject_cast<ui::MSFlexGrid *>(editor);
    if (!grid) return;
    const QString name = GetControlFieldName(grid);
    if (IsFieldLocked(name)) return;
    const auto ds = GetControlDataSource(grid);
    if (!ds->IsColTypeReference(com::Variant(name)) || grid->Row() < 1) return;
    if (ui::MsgBox(QStringLiteral("Confermi l'eliminazione dell'emento selezionato ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    PointerKeeper pointer;
    pointer.hourglass();
    FormShut shut(q);
    bool failed = false;
    try {
        ds->SetReference(name, com::Variant(int32_t(grid->RowData(grid->Row()))), true, false, false, false, false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        failed = true;
    }
    showStoredReference(grid);
    shut.open();
    pointer.restore();
    // Only a refused removal sends the user to the field the refusal names.
    if (failed) FocusRemarkableField();
}

// ---- the public face ------------------------------------------------------------------------------

void frmDataForm::EditReferenceRow(QWidget *p_objEditor, bool p_blnReadOnly) { d->EditReferenceRow(p_objEditor, p_blnReadOnly); }

void frmDataForm::ViewFormForReferenceAdd(QWidget *p_objEditor) { d->ViewFormForReferenceAdd(p_objEditor); }

void frmDataForm::ViewTableForReferenceAdd(QWidget *p_objEditor)
{
    try {
        d->ViewTableForReferenceAdd(p_objEditor);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::DelReference(QWidget *p_objGrid) { d->DelReference(p_objGrid); }

} // namespace kforms
