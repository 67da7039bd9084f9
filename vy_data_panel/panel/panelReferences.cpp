// A reference of the panel's row chosen from a row list, removed, shown
// whole, or shown again after the library changed it; the reference
// editors other than the lookup box are reloaded here.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel/support/panelSupport.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "forms_common/modForm_reference.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Tag.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>

namespace vy {

namespace {

const QString CR = QStringLiteral("\r");


} // namespace

void ctlVyDataPanel::Impl::SelectReferencedRows(QWidget *editor)
{
    const QString field = GetControlFieldName(editor, false);
    if (IsFieldLocked(field, false)) return;
    int step = 1;
    const bool wasBusy = busy;
    try {
        // The list opens beside the editor's middle when that can be worked out.
        int32_t y = -1;
        try {
            const ui::TwipsRect place = ui::twipsGeometry(editor);
            y = panelsupport::GetScreenPosition(editor, 0, int32_t(place.top + place.height / 2)).y();
        } catch (const com::ComError &) {
            y = -1;
        }
        lastRefControlTag = ui::Tag(editor);
        const DataSourcePtr owner = GetControlDataSource(editor);
        if (!owner || !owner->IsColTypeReference(com::Variant(field))) return;
        step = 2;
        ui::setMousePointer(q, ui::vbHourglass);
        DataSourcePtr rows = owner->GetReferenceSelection(field, {}, vybDefault, {}, 0, oqoComplete, false, false);
        ui::setMousePointer(q, ui::vbDefault);
        step = 3;
        const auto reference = owner->ColReference(com::Variant(field));
        step = 4;
        if ((reference->ReferencedOwner() || (reference->MultipleReferences() && reference->CrossReferenceTableIsVirtual()))
            && ui::MsgBox(QStringLiteral("La selezione di <") + field + QStringLiteral("> gia' impostati/e in altri dati ")
                              + QStringLiteral("potrebbe causare problemi di condivisione/eliminazione in quanto ")
                              + QStringLiteral("le regole definite per questo riferimento indicano che l'appartenenza ")
                              + QStringLiteral("e' esclusiva, quindi e' consigliabile aggiungerne uno nuovo.") + CR + CR
                              + QStringLiteral("Continuare con la selezione ?"),
                          ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, ds->Table()->Description())
                   != ui::vbYes)
            return;
        com::Variant selected;
        bool managed = false;
        if (reference->MultipleElements()) {
            step = 5;
            {
                const BusyFlag flag(busy, true);
                managed = requestRowsAt(rows, y, reference, selected);
            }
            if (!selected.isEmpty() && managed) {
                step = 8;
                LinkReferencedRow(editor, rows, selected);
                QCoreApplication::processEvents();
                if (editor->isVisibleTo(q) && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
            }
        } else {
            step = 9;
            if (!owner->ReferenceEmpty(com::Variant(field))) {
                step = 10;
                selected = owner->ColReferenceOID(com::Variant(field), false, com::Variant::missing());
            }
            step = 11;
            {
                const BusyFlag flag(busy, true);
                managed = requestRowsAt(rows, y, reference, selected);
            }
            if (!selected.isEmpty() && managed) {
                step = 15;
                LinkReferencedRow(editor, rows, selected);
                step = 16;
                MoveToNextValidControl(false, true);
            }
        }
        step = 17;
        pendingSendKeys.clear();
    } catch (const com::ComError &e) {
        ui::setMousePointer(q, ui::vbDefault);
        busy = wasBusy;
        raisingEvent = false;
        pendingSendKeys.clear();
        showMessage(e.description(),
                    QStringLiteral("View table for reference add failed (") + QString::number(step) + QLatin1Char(')'));
    }
}

bool ctlVyDataPanel::Impl::requestRowsAt(DataSourcePtr &rows, int32_t y,
                                         const std::shared_ptr<clsDefReference> &reference, com::Variant &selected)
{
    bool managed = false;
    if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
        manager->RequestDataRows(rows, pendingSendKeys, y, -1, true, reference->DescriptionColumnName(),
                                 reference->CodeColumnName(), false, selected, managed);
    if (managed) return true;
    raise([&] {
        emit q->OnRequestDataRows(rows, pendingSendKeys, y, -1, true, reference->DescriptionColumnName(),
                                  reference->CodeColumnName(), false, selected, managed);
    });
    if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    return managed;
}

void ctlVyDataPanel::Impl::RemoveReference(QWidget *editor)
{
    const QString field = GetControlFieldName(editor, false);
    if (IsFieldLocked(field, false)) return;
    const DataSourcePtr owner = GetControlDataSource(editor);
    if (!owner || !owner->IsColTypeReference(com::Variant(field))) return;
    bool entered = false;
    try {
        const auto reference = owner->ColReference(com::Variant(field));
        if (!maintenanceData && !reference->ValidateUALevelForDelete(true, nullptr)) return;
        const auto confirmed = [&](const QString &text) {
            return !reference->ReferencedOwner()
                   || ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
        };
        if (auto *flex = qobject_cast<ui::MSFlexGrid *>(editor)) {
            if (flex->Row() < 1) return;
            if (!confirmed(QStringLiteral("Confermi l'eliminazione dell'elemento selezionato ?"))) return;
            entered = !busy;
            if (entered) SetBusy(true, false);
            owner->SetReference(field, com::Variant(QStringLiteral("OID:") + flex->TextMatrix(flex->Row(), flex->Cols() - 1)),
                                true, false, false, false, false);
        } else {
            if (!confirmed(QStringLiteral("Confermi l'eliminazione dei dati < ") + reference->PresentationName(false)
                           + QStringLiteral(" > selezionati ?")))
                return;
            entered = !busy;
            if (entered) SetBusy(true, false);
            if (auto *grid = qobject_cast<ctlVyDataGrid *>(editor)) {
                const DataSourcePtr rows = grid->DataSource();
                if (rows && !rows->RowInvalid())
                    owner->SetReference(field, rows->RowOID(false), true, false, false, false, false);
            } else {
                owner->SetReference(field, com::Variant::null(), false, false, false, false, false);
            }
        }
        if (entered) SetBusy(false, false);
        entered = false;
        if (editor->isVisibleTo(q) && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &e) {
        if (entered) SetBusy(false, false);
        showMessage(e.description());
        ApplyRemarkableField();
    }
}

void ctlVyDataPanel::Impl::RequestFieldManager(QWidget *editor)
{
    if (!ds || ds->RowInvalid()) return;
    try {
        const QString field = GetControlFieldName(editor, false);
        CommitControlValue(editor, false);
        const ui::TwipsRect place = ui::twipsGeometry(editor);
        const QPoint at = panelsupport::GetScreenPosition(editor, int32_t(place.left), int32_t(place.top));
        DataSourcePtr owner = GetControlDataSource(editor);
        const com::Variant item(field);
        const com::Variant value(editorText(editor));
        const bool locked = IsFieldLocked(field, false);
        bool managed = false;
        // Both are told: the manager's answer does not keep the host from its editor.
        if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
            manager->RequestDataFieldManager(owner, item, value, at.y(), at.x(), locked, managed);
        managed = false;
        raise([&] { emit q->OnRequestDataFieldManager(owner, item, value, at.y(), at.x(), locked, managed); });
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::ShowAllElements(const QString &field)
{
    const bool wasBusy = busy;
    try {
        q->SetFocusControl(field, false);
        DataSourcePtr rows = multipleReferenceRows(field, GetFieldDataSource(field), true);
        rows->setCompleteInfo(oqoComplete);
        busy = true;
        if (rows->DataClosed()) rows->OpenData();
        com::Variant none;
        bool managed = false;
        if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
            manager->RequestDataRows(rows, {}, -1, -1, false, {}, {}, false, none, managed);
        none = com::Variant();
        managed = false;
        raise([&] { emit q->OnRequestDataRows(rows, {}, -1, -1, false, {}, {}, false, none, managed); });
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
        busy = wasBusy;
    } catch (const com::ComError &e) {
        busy = wasBusy;
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::ReloadReferenceEditor(QWidget *editor, DataSourcePtr refDS, bool removed, bool full)
{
    try {
        DataSourcePtr owner = GetControlDataSource(editor);
        const QString field = GetControlFieldName(editor, false);
        if (!owner) return;
        if (!owner->IsColTypeReference(com::Variant(field))) {
            if (qobject_cast<ui::ComboBox *>(editor)) RebindField(field);
            return;
        }
        const auto reference = owner->Table()->References()->Item(field);
        if (!reference->MultipleElements()) {
            auto *line = qobject_cast<QLineEdit *>(editor);
            if (!line) return;
            line->setText({});
            DataSourcePtr row = refDS ? refDS
                                      : owner->GetReference(field, {}, com::Variant::missing(), vybDefault, {},
                                                            oqoMissingParam, 0, false, false, {}, false);
            if (removed) return;
            QString name = field;
            emit q->OnCompileReference(ds, row, currentGroup, name);
            if (!row || row->DataEmpty()) return;
            line->setText(modForm::GetReferenceText(*row, *reference, false, false));
            return;
        }
        if (auto *grid = qobject_cast<ctlVyDataGrid *>(editor)) {
            DataSourcePtr rows = refDS;
            if (rows) rows->setExcludeMultipleReferenceCountFields(true);
            else rows = multipleReferenceRows(field, owner, false);
            if (rows->DataClosed()) rows->OpenData();
            grid->ManageDataSource(rows);
            return;
        }
        if (auto *flex = qobject_cast<ui::MSFlexGrid *>(editor)) ReloadMultiRefGrid(flex, reference, refDS, removed, full);
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("Reload reference item"));
    }
}

void ctlVyDataPanel::ReloadReference()
{
    const bool entered = !d->busy;
    if (entered) d->SetBusy(true, false);
    try {
        for (const auto &c : d->controls) {
            QWidget *w = c;
            if (!w || !d->IsDataControl(w, false) || qobject_cast<ctlVyDataReference *>(w)) continue;
            d->ReloadReferenceEditor(w, nullptr, false, false);
        }
    } catch (const com::ComError &) {
        if (entered) d->SetBusy(false, false);
        throw;
    }
    if (entered) d->SetBusy(false, false);
}

void ctlVyDataPanel::Impl::RebuildReference()
{
    QWidget *editor = activeEditor();
    if (!editor || !ds) return;
    const QString field = GetControlFieldName(editor, false);
    if (ui::MsgBox(QStringLiteral("Questa funzione rielabora tutti i dati relativi agli elementi della lista, "
                                  "l'operazione verrà completata solo se abilitata nella gestione dati.  Continuare ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    const bool entered = !busy;
    if (entered) SetBusy(true, false);
    try {
        ds->RebuildReferenceEvent(field);
    } catch (const com::ComError &e) {
        if (entered) SetBusy(false, false);
        showMessage(e.description(), QStringLiteral("Operazione non completata..."));
        return;
    }
    if (entered) SetBusy(false, false);
}

Kestrel_OptionBoolean ctlVyDataPanel::UseReferenceHelpGrid() const { return d->useReferenceHelpGrid; }

void ctlVyDataPanel::setUseReferenceHelpGrid(Kestrel_OptionBoolean value)
{
    d->useReferenceHelpGrid = value;
    PropertyChanged(QStringLiteral("UseReferenceHelpGrid"));
    d->ApplyReferenceHelpGrid();
}

void ctlVyDataPanel::Impl::ApplyReferenceHelpGrid()
{
    for (int i : atxtReference->indexes()) atxtReference->item(i)->setUseReferenceHelpGrid(useReferenceHelpGrid);
}

} // namespace vy
