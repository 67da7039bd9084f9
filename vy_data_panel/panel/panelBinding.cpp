// Binding and value commit: the data source taken (editors kept for the
// same table, else composed again), what the user typed written back into
// the data source when an editor is left, the stored value shown again
// when the write is refused, the editors unloaded, locked and unlocked,
// the busy state and the headers telling the row's state.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "vy_command/ctlVyCommand.h"

#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_fields.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/InputHold.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>

namespace vy {

QString editorText(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->text();
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) return mask->Text();
    if (const auto *multi = qobject_cast<const ui::MultiLineTextBox *>(editor)) return multi->Text();
    return {};
}

void showStoredChoice(QComboBox *combo, const clsDataSource &level, const QString &field)
{
    const com::Variant value = level.RowInvalid() ? com::Variant() : level.ColValue(com::Variant(field));
    combo->setCurrentIndex(level.ColField(com::Variant(field))->GetConstIndexByValue(value));
}

void ctlVyDataPanel::Impl::hookEvents()
{
    if (!ds || (dsEvents && dsEvents == ds->Events())) return;
    dsEvents = ds->Events();
    connectEvents();
}

void ctlVyDataPanel::Impl::showMessage(const QString &text, const QString &title) const
{
    ui::MsgBox(modGlobal::ExtractPlainMessage(text), ui::vbOKOnly | ui::vbExclamation, title);
}

void ctlVyDataPanel::Impl::showError(const com::ComError &e, const QString &text) const
{
    com::Err().set(e);
    modForm::ShowFormsError(text);
}

void ctlVyDataPanel::Impl::ManageDataSource(DataSourcePtr &p_objDS, bool forceOpen)
{
    if (!p_objDS) {
        ReleaseAllData();
        return;
    }
    if (p_objDS->DataClosed() && !forceOpen) {
        ReleaseAllData();
        ds = p_objDS;
        hookEvents();
        dataInvalid = true;
        ResetChangedFieldLists();
        return;
    }
    if (fieldIndex && !fieldIndex->isEmpty() && ds && p_objDS->Table() == ds->Table() && !p_objDS->DataClosed()) {
        ds = p_objDS;
        hookEvents();
        onRefreshRecordset();
    } else {
        com::Variant none;
        Compose(p_objDS, p_objDS->RowAdding(), composeReadOnly, invertParent, none);
    }
    ResetChangedFieldLists();
}

void ctlVyDataPanel::Impl::ReleaseAllData()
{
    eventLinks.reset();
    dsEvents.reset();
    ds.reset();
    UnloadDataControls(false);
    ClearFieldGroupTabs();
}

void ctlVyDataPanel::Impl::UnloadDataControls(bool commitLast)
{
    const bool wasLoading = loading;
    loading = true;
    if (commitLast && ds && !ds->DataClosed() && !ds->RowInvalid()) {
        QWidget *editor = nullptr;
        if (!lastActiveField.isEmpty() && fieldIndex && fieldIndex->contains(lastActiveField.toUpper()))
            editor = GetFieldEditor(lastActiveField);
        else editor = QApplication::focusWidget();
        if (IsDataControl(editor, false)) CommitControlValue(editor, true);
    }
    lastActiveField.clear();
    frmScroll->setTitle({});
    cmdFind->hide();
    fieldIndex.reset();
    // Every loaded element goes, labels and headers included; the
    // templates and the fixed controls stay. What an element holds of the
    // data goes at once, even where the element itself must outlive the
    // event that unloads it.
    std::vector<QPointer<QWidget>> kept;
    std::vector<QPointer<QWidget>> gone;
    for (const auto &c : controls) {
        QWidget *w = c;
        if (!w) continue;
        if (ui::controlIndex(w) <= 0) kept.push_back(c);
        else gone.push_back(c);
    }
    controls = std::move(kept);
    ++editorsGeneration;
    for (const auto &c : gone) {
        QWidget *w = c;
        if (!w) continue;
        if (auto *reference = qobject_cast<ctlVyDataReference *>(w)) {
            reference->ManageReference(nullptr, {});
        } else if (auto *grid = qobject_cast<ctlVyDataGrid *>(w)) {
            std::shared_ptr<clsDataSource> none;
            grid->ManageDataSource(none);
        } else if (ui::DataBinding *binding = ui::DataBinding::find(w)) {
            binding->setDataChanged(false);
            binding->setDataSource(nullptr);
        }
    }
    for (auto *array : std::initializer_list<ui::ControlArrayBase *>{
             atxtString, amskCustom, achkBoolean, acboSelection, atxtDateTime, atxtLargeText, atxtMultiLine, atxtReference,
             adgMultiRef, aflxMultiRef, advCustomGrid, alblCtrl, alblTableDescription, alblParentHead, lblStatusHead}) {
        for (int index : array->indexes())
            if (index > 0) array->Unload(index);
    }
    // An element unloaded from inside one of the panel's own handlers waits
    // for the event loop; otherwise it goes now.
    for (const auto &c : gone) {
        if (!c) continue;
        if (handlerDepth > 0) c->setParent(nullptr);
        else delete c.data();
    }
    fieldIndex.emplace();
    composedFields.clear();
    lastLayout = {};
    loading = wasLoading;
}

bool ctlVyDataPanel::Impl::CommitControlValue(QWidget *editor, bool forceActive)
{
    const bool wasBusy = busy;
    QString field;
    try {
        if (!IsDataControl(editor, false)) return false;
        const QString type = panelTypeName(editor);
        if (!QStringLiteral("MaskEdBox,TextBox,DataCombo,CheckBox").contains(type)) {
            if (type.contains(QLatin1String("DataReference"))) return static_cast<ctlVyDataReference *>(editor)->ValidateIfNeeded();
            return false;
        }
        ui::DataBinding *binding = ui::DataBinding::find(editor);
        if (!binding || binding->DataField().isEmpty()) return false;
        field = GetControlFieldName(editor, false);
        const bool changed = binding->DataChanged();
        if (!changed && !(forceActive && QApplication::focusWidget() == editor && !ds->ColValueChanging(com::Variant(field))))
            return false;
        binding->setDataChanged(false);
        if (IsFieldLocked(field, false)) return false;
        if (!wasBusy) SetBusy(true, false);
        if (binding->DataSource() || ds->IsColTypeField(com::Variant(field))) {
            com::Variant value;
            if (const auto *check = qobject_cast<const QCheckBox *>(editor)) {
                value = com::Variant(int32_t(check->isChecked() ? 1 : 0));
            } else {
                // An emptied editor holds no value, so that a required
                // field reads as missing rather than as an empty text.
                const QString text = editorText(editor);
                value = text.isEmpty() ? com::Variant::null() : com::Variant(text);
            }
            GetControlDataSource(editor)->setColValue(com::Variant(field), value);
        }
        if (!wasBusy) SetBusy(false, false);
        return false;
    } catch (const com::ComError &) {
        if (ds && !field.isEmpty()) {
            try {
                RebindField(field);
            } catch (const com::ComError &) {
            }
        }
        if (!wasBusy) SetBusy(false, false);
        throw;
    }
}

bool ctlVyDataPanel::Impl::CommitEditingControl(bool fromGotFocus)
{
    bool answer = false;
    try {
        if (!lastActiveField.isEmpty() && fieldIndex && fieldIndex->contains(lastActiveField.toUpper())) {
            if (IsFieldLocked(lastActiveField, false)) return false;
            if (CommitControlValue(GetFieldEditor(lastActiveField), !fromGotFocus)) answer = true;
        }
        QWidget *active = QApplication::focusWidget();
        if (active && q->isAncestorOf(active) && !fromGotFocus && IsDataControl(active, false)) {
            const QString field = GetControlFieldName(active, false);
            if (field.isEmpty()) return true;
            if (IsFieldLocked(field, false)) return false;
            if (CommitControlValue(active, false)) answer = true;
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly, QStringLiteral("CommitEditingControl"));
    }
    return answer;
}

void ctlVyDataPanel::Impl::RebindField(const QString &name)
{
    const auto column = ds->ColField(com::Variant(name));
    if (!q->ExistFieldControl(name) || !IsFieldViewable(column->Name(false), false, column.get(), nullptr)
        || column->SystemField())
        return;
    QWidget *editor = GetFieldEditor(name);
    const DataSourcePtr level = GetControlDataSource(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        showStoredChoice(combo, *level, name);
        return;
    }
    modForm::BindFieldControl(editor, level.get(), name, true);
}

com::Variant ctlVyDataPanel::GetFieldValue(const QString &sName) const
{
    if (IsCustomControlName(sName)) return {};
    const auto isEditorOf = [&](QWidget *c) {
        return c && d->IsDataControl(c, false) && !qobject_cast<QLabel *>(c) && !ui::Tag(c).isEmpty()
               && d->GetControlFieldName(c, false) == sName;
    };
    // The field index names the editor at once; the controls are searched
    // only where it does not (a panel not composed yet).
    QWidget *editor = nullptr;
    if (d->fieldIndex) {
        const auto at = d->fieldIndex->constFind(sName.toUpper());
        if (at != d->fieldIndex->constEnd() && isEditorOf(d->controlAt(*at))) editor = d->controlAt(*at);
    }
    for (const auto &c : d->controls) {
        if (editor) break;
        if (isEditorOf(c)) editor = c;
    }
    // A host may ask before the panel has data to compose (its form just
    // activated): the object error it can catch, not a dereference of nothing.
    if (!d->ds) com::raiseError(com::vbErrObjectNotSet);
    if (!editor) {
        if (d->ds->Table()->ColExist(sName)) return d->ds->ColValue(com::Variant(sName));
        ui::MsgBox(QStringLiteral("Il campo <") + sName + QStringLiteral("> non e' stato identificato dal form della tabella ")
                   + d->ds->Table()->Name());
        return {};
    }
    if (const auto *check = qobject_cast<const QCheckBox *>(editor)) return com::Variant(check->isChecked());
    if (qobject_cast<const QComboBox *>(editor)) return d->ds->ColValue(com::Variant(sName));
    if (panelTypeName(editor) == QLatin1String("TextBox")) {
        const ui::DataBinding *binding = ui::DataBinding::find(editor);
        if (binding && binding->DataChanged()) return com::Variant(editorText(editor));
        return d->GetControlDataSource(editor)->ColValue(com::Variant(sName));
    }
    if (auto *reference = qobject_cast<const ctlVyDataReference *>(editor)) return com::Variant(reference->Text());
    return com::Variant(editorText(editor));
}

void ctlVyDataPanel::Impl::RefreshControlsLockState()
{
    for (const auto &c : controls)
        if (c) RefreshControlLockState(c);
}

void ctlVyDataPanel::Impl::RefreshControlLockState(QWidget *control)
{
    if (!IsDataControl(control, false) || IsCustomControl(control)) return;
    const QString field = GetControlFieldName(control, false);
    const bool locked = IsFieldLocked(field, false);
    const auto enableUnlocked = [&] {
        if (!locked && !control->isEnabled()) control->setEnabled(true);
    };
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(control)) {
        enableUnlocked();
        mask->setProperty("Locked", locked);
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        enableUnlocked();
        line->setReadOnly(locked);
    } else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(control)) {
        enableUnlocked();
        multi->setLocked(locked);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        enableUnlocked();
        // A drop-down list has no read-only state: a locked one takes no pick.
        combo->setEnabled(!locked);
    } else if (auto *reference = qobject_cast<ctlVyDataReference *>(control)) {
        reference->setLocked(locked);
        enableUnlocked();
    } else if (auto *grid = qobject_cast<ctlVyDataGrid *>(control)) {
        grid->setReadOnly(locked);
    } else if (panelTypeName(control) != QLatin1String("MSFlexGrid")) {
        control->setEnabled(!locked);
    }
    ApplyControlColors(control, field);
}

void ctlVyDataPanel::Impl::RefreshAllStatusHeaders()
{
    if (!ds) return;
    const auto stateWord = [](const clsDataSource &source, bool ignoreParent) -> QString {
        if (source.RowAdding()) return QStringLiteral("NUOVO");
        if (source.RowChangeEventInProgress(ignoreParent) || source.RowEditing(ignoreParent)) return QStringLiteral("MODIFICA");
        return {};
    };
    for (const auto &c : controls) {
        auto *label = qobject_cast<QLabel *>(c.data());
        if (!label || ui::controlIndex(label) <= 0) continue;
        if (label->objectName() == QLatin1String("alblTableDescription")) {
            const QString word = stateWord(*ds, false);
            QString title = QLatin1Char(' ') + (titleDescription.isEmpty() ? ds->Table()->Description() : titleDescription);
            if (!word.isEmpty()) title += QStringLiteral(" - ") + word;
            label->setText(title);
            QString tip = ds->Table()->ObjectName();
            if (ds->Table()->Name() != tip) tip += QStringLiteral(" [") + ds->Table()->Name() + QLatin1Char(']');
            if (!ds->RowAdding() && !ds->RowInvalid() && !q->ReadOnly())
                tip += QStringLiteral(" (Row OID = ") + ds->RowOID(false).toString() + QLatin1Char(')');
            label->setToolTip(tip);
        } else if (label->objectName() == QLatin1String("lblStatusHead")) {
            const auto level = ds->GetParentDataSource(int16_t(ui::Tag(label).toInt()));
            if (!level || !level->Table()->CanUserView()) continue;
            QString caption;
            if (level->RowInvalid()) caption = QStringLiteral("[ ELIMINATO / NON VALIDO ]");
            else if (const QString word = stateWord(*level, true); !word.isEmpty())
                caption = QStringLiteral("[ ") + (word == QLatin1String("NUOVO") ? QStringLiteral("Nuovo") : QStringLiteral("Modifica")) + QStringLiteral(" ]");
            label->setText(caption);
        }
    }
    if (currentGroup != QLatin1String("GENERALE") || hideDataHeaders) {
        const QString word = stateWord(*ds, false);
        frmScroll->setTitle(word.isEmpty() ? QString() : QLatin1Char(' ') + word + QLatin1Char(' '));
    } else {
        frmScroll->setTitle({});
    }
    RefreshApplyCancelButtons();
}

void ctlVyDataPanel::Impl::SetBusy(bool on, bool disableSetFocus)
{
    if (on == busy) return;
    if (on) {
        raisingEvent = true;
        emit q->OnBusyNotification(true);
        raisingEvent = false;
        q->setCursor(Qt::WaitCursor);
    } else {
        q->unsetCursor();
    }
    if (on) {
        // The editor that has the focus keeps it, deaf to the user's input
        // as the gate below makes it: given up and taken back at every
        // value written, it would go through the window system's focus
        // change each time. Leaving the busy state enters it anew all the
        // same (below).
        QWidget *focus = QApplication::focusWidget();
        focusWhenBusy = focus && frmClip->isAncestorOf(focus) ? focus : nullptr;
        if (focusWhenBusy) busyRow = currentBusyRow();
    }
    busy = on;
    // While busy the editors' frame takes no input from the person: what is
    // typed and the fields clicked meanwhile wait for the work to end, as a
    // disabled frame would hold them off, and come in then in their order.
    // Disabling the frame itself would grey and repaint every editor inside
    // it (a flicker on each value written).
    if (!busyGate) busyGate = new ui::InputHold(frmClip, false, q);
    if (on) busyGate->hold();
    else busyGate->release();
    // Leaving the busy state gives the focus back where it was, also when no new
    // activation is wanted (a value written while the focus moves on, whose
    // new editor would else be left without it).
    Q_UNUSED(disableSetFocus);
    if (!on && !loading && focusWhenBusy && frmClip->isAncestorOf(focusWhenBusy)
        && QApplication::focusWidget() == focusWhenBusy) {
        // Kept through the busy work: its field is marked, its buttons and
        // its find button shown again for the row as the work left it, as
        // when the focus comes back to it. Work that moved no row and woke
        // no handler (a check answered No) left them as they are.
        if (!(currentBusyRow() == busyRow)) {
            const QScopedValueRollback restoring(restoringFocus, true);
            focusChanged(nullptr, focusWhenBusy);
        }
    } else if (!on && !loading && focusWhenBusy && frmClip->isAncestorOf(focusWhenBusy) && !QApplication::focusWidget()
               && focusWhenBusy->isEnabled() && focusWhenBusy->isVisibleTo(q)) {
        // Left nowhere by the work (a window it opened and closed): given
        // back, not taken, so no editor is entered anew.
        const QScopedValueRollback restoring(restoringFocus, true);
        focusWhenBusy->setFocus(Qt::OtherFocusReason);
    }
    else if (!on && !disableSetFocus && !loading && !composing && hasFocus && !initialFocusedField.isEmpty()
             && !focusedEditor())
        ValidateControlActivation(true);
    RefreshApplyCancelButtons();
    if (!on) {
        raisingEvent = true;
        emit q->OnBusyNotification(false);
        raisingEvent = false;
    }
}

bool ctlVyDataPanel::Impl::BusyRow::operator==(const BusyRow &o) const
{
    return !unknown && !o.unknown && handlerRuns == o.handlerRuns && source == o.source && adding == o.adding && changing == o.changing
           && invalid == o.invalid && modGlobal::IsSameOID(oid, o.oid);
}

ctlVyDataPanel::Impl::BusyRow ctlVyDataPanel::Impl::currentBusyRow() const
{
    BusyRow row;
    row.handlerRuns = panelHandlerRuns;
    row.source = ds.get();
    if (!ds) return row;
    try {
        row.invalid = ds->RowInvalid();
        if (row.invalid) return row;
        row.adding = ds->RowAdding();
        row.changing = ds->RowChanging(false, false);
        row.oid = ds->RowOID(false);
    } catch (const com::ComError &) {
        // A row that cannot tell what it is counts as a new one.
        row.unknown = true;
    }
    return row;
}

// The editors stay as they are, deaf to the data source, while the host
// does something the panel must not follow (cancelling the row it leaves).
void ctlVyDataPanel::UnbindDataSource()
{
    d->eventLinks.reset();
    d->dsEvents.reset();
}

} // namespace vy
