// The panel opens no window of its own: a row list or a data form is asked
// of the form's panel manager, and of the host (its request signals) when
// there is no manager or the manager left the request alone. On these
// requests the panel chooses, creates or copies the parent row of a level.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/itfKestrelForms.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>

#include "com/ComError.h"

namespace vy {

namespace {

bool isNullOrEmpty(const com::Variant &v) { return v.isMissing() || v.isNull() || v.isEmpty(); }

const QString CR = QStringLiteral("\r");


} // namespace

bool ctlVyDataPanel::Impl::RequestDataRows(DataSourcePtr &rows, const QString &sendKeys, bool selectionEnabled,
                                          const QString &descriptionColumn, const QString &codeColumn,
                                          bool readOnlyForManager, bool readOnlyForHost, com::Variant &oid)
{
    bool managed = false;
    if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
        manager->RequestDataRows(rows, sendKeys, -1, -1, selectionEnabled, descriptionColumn, codeColumn,
                                 readOnlyForManager, oid, managed);
    if (managed) return true;
    raise([&] {
        emit q->OnRequestDataRows(rows, sendKeys, -1, -1, selectionEnabled, descriptionColumn, codeColumn,
                                  readOnlyForHost, oid, managed);
    });
    if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    return managed;
}

bool ctlVyDataPanel::Impl::RequestDataForm(DataSourcePtr &rows, int32_t action, const QString &sendKeys,
                                          com::Variant &oid)
{
    bool managed = false;
    if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data())) {
        // A shown row and a copy being added give the manager the OID by value.
        com::Variant copy = oid;
        const bool byValue = action == kraRowShow || (action == kraRowAdd && oid.isNull());
        manager->RequestDataForm(rows, action, sendKeys, -1, -1, byValue ? copy : oid, managed);
    }
    if (managed) return true;
    raise([&] { emit q->OnRequestDataForm(rows, action, sendKeys, -1, -1, oid, managed); });
    if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    return managed;
}

void ctlVyDataPanel::SetParentIdentifyDisable(QString &p_strNames)
{
    d->parentIdentifyDisable = p_strNames.isEmpty() ? QStringList() : p_strNames.split(QLatin1Char(','));
}

void ctlVyDataPanel::Impl::addParentIdentifyDisable(const QString &name)
{
    const QString joined = parentIdentifyDisable.join(QLatin1Char(','));
    if (joined.isEmpty()) {
        parentIdentifyDisable = QStringList{name};
        return;
    }
    if (!(QLatin1Char(',') + joined + QLatin1Char(','))
             .contains(QLatin1Char(',') + name + QLatin1Char(','), Qt::CaseInsensitive))
        parentIdentifyDisable = (joined + QLatin1Char(',') + name).split(QLatin1Char(','));
}

void ctlVyDataPanel::Impl::SetParentRowAtLevel(int16_t level, const com::Variant &oid, bool copy)
{
    const bool entered = !busy;
    if (entered) SetBusy(true, false);
    try {
        const DataSourcePtr child = ds->GetParentDataSource(int16_t(level - 1));
        if (!isNullOrEmpty(oid) || isNullOrEmpty(child->ParentRowOID({}))) {
            child->SetParent(oid, {});
        } else {
            // A new row takes the place of the current parent: it is never
            // to be identified as the existing row whose values it copies.
            const DataSourcePtr parent = ds->GetParentDataSource(level);
            const DataSourcePtr added = copy ? parent->CopyNewRow({}, {}, nullptr) : parent->NewRow();
            addParentIdentifyDisable(added->Table()->ObjectName());
            child->SetParent(added->ThisDS(), {});
        }
    } catch (const com::ComError &e) {
        if (entered) SetBusy(false, false);
        showMessage(e.description(), QStringLiteral("Errore in impostazione Parent"));
        return;
    }
    if (entered) SetBusy(false, false);
    if (autoCompile && activeEditor()) RecheckFocusedEditor();
}

void ctlVyDataPanel::Impl::RequestParentRows(int16_t level)
{
    const DataSourcePtr child = ds->GetParentDataSource(int16_t(level - 1));
    DataSourcePtr rows = child->GetParentSelection(vybDefault, oqoComplete, {}, false, {}, {}, 0);
    com::Variant selected = child->ParentRowOID({});
    bool managed = false;
    {
        const BusyFlag flag(busy, true);
        managed = RequestDataRows(rows, pendingSendKeys, true, {}, {}, false, false, selected);
    }
    if (!selected.isEmpty() && managed) SetParentRowAtLevel(level, selected, false);
    pendingSendKeys.clear();
}

void ctlVyDataPanel::Impl::ShowParentFunctions(QLabel *header)
{
    const QString tag = ui::Tag(header);
    const int16_t level = int16_t(tag.mid(tag.indexOf(QLatin1Char(':')) + 1).toInt());
    const DataSourcePtr parent = ds->GetParentDataSource(level);
    if (!ds->RowAdding()
        && ui::MsgBox(QStringLiteral("INFORMAZIONE") + CR + QStringLiteral("Questa funzione permette di modificare i dati di ")
                          + parent->Table()->PresentationName(false) + QStringLiteral(" relativi a ")
                          + ds->Table()->PresentationName(false) + CR + CR + QStringLiteral("Continuare ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               != ui::vbYes)
        return;
    // A parent being added without an OID yet, or a table closed to
    // additions, offers nothing but the list.
    if ((isNullOrEmpty(parent->RowOID(false)) && parent->RowAdding()) || !parent->Table()->CanUserAdd()) {
        RequestParentRows(level);
        return;
    }
    parentMenuLevel = QString::number(level);
    QMenu menu;
    auto *top = new ui::MenuItem(QStringLiteral("mnuParentFunc"), {}, &menu);
    const struct {
        const char *name, *caption;
    } items[] = {{"mnuParentSelect", "&Seleziona..."},
                 {"mnuParentBar", "-"},
                 {"mnuParentNew", "&Nuovo"},
                 {"mnuParentCopyNew", "Copia Nuovo"}};
    for (const auto &item : items) {
        ui::MenuItem *entry = top->addItem(QString::fromLatin1(item.name), QString::fromUtf8(item.caption));
        entry->setTag(parentMenuLevel);
        const QString command = QString::fromLatin1(item.name);
        if (command != QLatin1String("mnuParentBar"))
            QObject::connect(entry, &ui::MenuItem::Click, q, [this, command] { QueueReferenceCommand(command); });
    }
    ui::PopupMenu(q, top, ui::vbPopupMenuLeftAlign,
                  QPointF(ui::twipsGeometry(header).left, ui::twipsGeometry(frmScroll).top + ui::twipsGeometry(header).top));
}

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::Impl::referencedRowOf(QWidget *editor,
                                                                    std::shared_ptr<clsDefReference> &reference)
{
    const DataSourcePtr owner = GetControlDataSource(editor);
    const QString field = GetControlFieldName(editor, false);
    if (!owner || !owner->IsColTypeReference(com::Variant(field))) return nullptr;
    reference = owner->Table()->References()->Item(field);
    if (reference->MultipleElements()) {
        if (auto *flex = qobject_cast<ui::MSFlexGrid *>(editor)) {
            if (flex->Row() < 1) return nullptr;
            if (flex->RowSel() != flex->Row()) flex->setRowSel(flex->Row());
            DataSourcePtr rows = multipleReferenceRows(field, owner, true);
            rows->MoveToRowOID(com::Variant(flex->TextMatrix(flex->Row(), flex->Cols() - 1)));
            return rows;
        }
        if (auto *grid = qobject_cast<ctlVyDataGrid *>(editor)) return grid->DataSource();
        return nullptr;
    }
    DataSourcePtr row = ds->GetReference(field, {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0,
                                         false, false, {}, false);
    return row && !row->DataEmpty() ? row : nullptr;
}

void ctlVyDataPanel::Impl::OpenReferencedRow(QWidget *editor, bool showOnly)
{
    try {
        std::shared_ptr<clsDefReference> reference;
        DataSourcePtr row = referencedRowOf(editor, reference);
        if (!row) return;
        com::Variant none;
        {
            const BusyFlag flag(busy, false);
            RequestDataForm(row, showOnly ? kraRowShow : kraRowEdit, showOnly ? QString() : pendingSendKeys, none);
        }
        pendingSendKeys.clear();
    } catch (const com::ComError &e) {
        pendingSendKeys.clear();
        showMessage(e.description());
        ApplyRemarkableField();
    }
}

void ctlVyDataPanel::Impl::DuplicateReferencedRow(QWidget *editor)
{
    try {
        std::shared_ptr<clsDefReference> reference;
        DataSourcePtr row = referencedRowOf(editor, reference);
        if (!row) return;
        // Owned and multiple references of the row are not copied unless
        // the user says otherwise.
        QStringList excluded;
        const auto referenced = reference->ReferencedTable();
        for (int i = 1; i <= referenced->RefCount(); ++i) {
            const auto r = referenced->ref(com::Variant(i));
            if (r->MultipleElements() || r->ReferencedOwner()) excluded << r->Name();
        }
        QString list = excluded.join(QLatin1Char(','));
        if (!list.isEmpty()
            && ui::MsgBox(QStringLiteral("Vuoi modificare l'esclusione dei campi dalla copia ?") + CR + CR
                              + QStringLiteral("ESCLUSI: ") + list,
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            const auto forms = q->KestrelForms();
            if (!forms) return;
            DataSourcePtr fields = row;
            if (!forms->GetDataForm(fields, nullptr, {})
                     ->ShowFieldsSelection(list, QStringLiteral("SELEZIONE CAMPI DA ESCLUDERE"), false))
                return;
        }
        DataSourcePtr copy = row->CopyNewRow(list, {}, nullptr);
        com::Variant none = com::Variant::null();
        {
            const BusyFlag flag(busy, false);
            RequestDataForm(copy, kraRowAdd, pendingSendKeys, none);
        }
        pendingSendKeys.clear();
    } catch (const com::ComError &e) {
        pendingSendKeys.clear();
        showMessage(e.description());
        ApplyRemarkableField();
    }
}

void ctlVyDataPanel::Impl::AddReferencedRow(QWidget *editor, const QString &text)
{
    const QString field = GetControlFieldName(editor, false);
    if (IsFieldLocked(field, false)) return;
    lastRefControlTag = ui::Tag(editor);
    const DataSourcePtr owner = GetControlDataSource(editor);
    if (!owner || !owner->IsColTypeReference(com::Variant(field))) return;
    const bool wasBusy = busy;
    try {
        DataSourcePtr ref = owner->GetReference(field, {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0,
                                                false, false, {}, false);
        busy = true;
        com::Variant newOID;
        bool managed = false;
        if (!text.isEmpty()) {
            ref->NewRow({{ref->ContainerReference()->DefaultName(), com::Variant(text)}});
            // A table of one user column needs nothing more than the text.
            const auto columns = ref->Table()->Columns();
            QString column;
            if (columns->Count() == columns->SystemFieldCount() + 1
                && ref->ValidateRowValues(column, nullptr, {}, true) == krxrNone) {
                newOID = ref->UpdateRow(true);
                managed = true;
            }
        }
        if (newOID.isEmpty()) managed = RequestDataForm(ref, kraRowAdd, pendingSendKeys, newOID);
        busy = wasBusy;
        if (newOID.isEmpty() || !managed) {
            ApplyRemarkableField();
        } else {
            LinkReferencedRow(editor, ref, newOID);
            if (editor->isVisibleTo(q) && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
        }
    } catch (const com::ComError &e) {
        busy = wasBusy;
        showMessage(e.description());
        ApplyRemarkableField();
    }
    pendingSendKeys.clear();
}

void ctlVyDataPanel::Impl::LinkReferencedRow(QWidget *editor, const DataSourcePtr &refDS, const com::Variant &oid)
{
    const QString field = GetControlFieldName(editor, false);
    const bool entered = !busy;
    if (entered) SetBusy(true, false);
    try {
        const DataSourcePtr owner = GetControlDataSource(editor);
        // A data source standing on the row gives the library its data.
        if (modGlobal::IsSameOID(oid, refDS->RowOID(false))) {
            // The clone comes unopened: opened, it stands on the row.
            const DataSourcePtr row = refDS->CloneCurrent(com::Variant::missing());
            if (row->DataClosed()) row->OpenData();
            owner->SetReference(field, row, false, false, false, false, false);
        } else
            owner->SetReference(field, oid, false, false, false, false, false);
    } catch (const com::ComError &e) {
        if (entered) SetBusy(false, false);
        showMessage(e.description());
        return;
    }
    if (entered) SetBusy(false, false);
}

void ctlVyDataPanel::Impl::ApplyRemarkableField()
{
    try {
        if (!ds) return;
        const QString name = ds->RemarkableFieldName();
        if (name.isEmpty()) return;
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == q || q->isAncestorOf(focus))) {
            q->SetFocusControl(name, false);
        } else {
            initialFocusedField = name;
            ds->setRemarkableFieldName({});
        }
    } catch (const com::ComError &) {
        // Focusing the remarkable field is a courtesy: nothing depends on it.
    }
}

QWidget *ctlVyDataPanel::Impl::activeEditor() const { return focusedEditor(); }

void ctlVyDataPanel::Impl::RunReferenceCommand(const QString &command)
{
    QWidget *editor = activeEditor();
    try {
        if (command == QLatin1String("mnuParentSelect")) {
            RequestParentRows(int16_t(parentMenuLevel.toInt()));
        } else if (command == QLatin1String("mnuParentNew") || command == QLatin1String("mnuParentCopyNew")) {
            SetParentRowAtLevel(int16_t(parentMenuLevel.toInt()), com::Variant::null(),
                                command == QLatin1String("mnuParentCopyNew"));
        } else if (editor) {
            if (command == QLatin1String("mnuAddRef")) AddReferencedRow(editor, {});
            else if (command == QLatin1String("mnuSelRef")) SelectReferencedRows(editor);
            else if (command == QLatin1String("mnuDuplicateRef")) DuplicateReferencedRow(editor);
            else if (command == QLatin1String("mnuDeleteRef")) RemoveReference(editor);
            else if (command == QLatin1String("mnuEditRef")) OpenReferencedRow(editor, false);
            else RunFieldCommand(command, editor);
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::QueueReferenceCommand(const QString &command) { queueFunction(command); }

} // namespace vy
