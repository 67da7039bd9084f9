// The classic data form's editors in step with the data: binding to the
// levels' rows, the refresh of what binding cannot fill (selections and
// references), the access state, the heads' state captions, the data
// sources' events the form follows and the moves to the next or previous row.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataBinding.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>

namespace kforms {

using namespace dataform;

// ---- binding ----------------------------------------------------------------------------

void frmDataForm::Impl::BindDataControls(const std::shared_ptr<clsDataSource> &ds)
{
    const QString tableName = ds ? ds->Table()->Name() : QString();
    for (QWidget *editor : editors()) {
        if (ds && GetControlTableName(editor) != tableName) continue;
        const QString field = GetControlFieldName(editor);
        if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) {
            if (ds) ShowSelectionValue(combo, *ds, field);
            continue;
        }
        if (DataSource->IsColTypeReference(com::Variant(field))) continue;
        if (ds) {
            modForm::BindFieldControl(editor, ds.get(), field, false);
        } else if (auto *binding = ui::DataBinding::find(editor)) {
            binding->setDataChanged(false);
            binding->setDataSource(nullptr);
        }
    }
}

void frmDataForm::Impl::RefreshDataControls()
{
    PointerKeeper pointer;
    pointer.hourglass();
    for (QWidget *editor : editors()) RefreshDataControl(editor, nullptr, false);
}

void frmDataForm::Impl::RefreshDataControl(QWidget *editor, const std::shared_ptr<clsDataSource> &referenced,
                                           bool removing)
{
    const auto pds = GetControlDataSource(editor);
    const QString name = GetControlFieldName(editor);
    if (!pds->IsColTypeReference(com::Variant(name))) {
        if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) ShowSelectionValue(combo, *pds, name);
        return;
    }
    const auto reference = pds->Table()->References()->Item(name);
    const auto currentRows = [&] {
        return pds->GetReference(name, {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false);
    };
    if (auto *grid = qobject_cast<ui::MSFlexGrid *>(editor)) {
        if (!referenced) {
            std::shared_ptr<clsDataSource> rows;
            int32_t count = 1;
            if (!removing) {
                rows = currentRows();
                count = rows->RowCount(true) + 1;
            }
            grid->setRows(count);
            if (count > 1) {
                int32_t n = 1;
                for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext())
                    AddMultiRefGridRow(*rows, *reference, grid, n++);
            }
            return;
        }
        if (referenced->DataEmpty()) {
            if (removing) grid->setRows(1);
            return;
        }
        const com::Variant oid = referenced->RowOID(false);
        for (int m = 1; m < grid->Rows(); ++m) {
            if (!modGlobal::IsSameValue(com::Variant(int32_t(grid->RowData(m))), oid)) continue;
            if (removing) {
                if (grid->Rows() > 2) grid->RemoveItem(m);
                else grid->setRows(1);
            } else {
                AddMultiRefGridRow(*referenced, *reference, grid, m);
            }
            return;
        }
        if (!removing) AddMultiRefGridRow(*referenced, *reference, grid, grid->Rows());
        return;
    }
    auto *box = qobject_cast<QLineEdit *>(editor);
    if (!box) return;
    box->clear();
    const auto rows = referenced ? referenced : currentRows();
    if (!removing && !rows->DataEmpty()) box->setText(modForm::GetReferenceText(*rows, *reference, false, false));
}

void frmDataForm::Impl::ShowSelectionValue(ui::ComboBox *combo, clsDataSource &ds, const QString &field)
{
    combo->setProperty("DataField", field);
    const com::Variant value = ds.ColValue(com::Variant(field));
    const int index = value.isNull() ? -1 : ds.ColField(com::Variant(field))->GetConstIndexByValue(value);
    // Showing the stored value is no choice of the user's: it writes nothing.
    const QSignalBlocker quiet(combo);
    combo->setListIndex(index);
}

void frmDataForm::Impl::setLockedLook(QWidget *editor, bool locked)
{
    const auto *templ = [&]() -> const QWidget * {
        switch (kindOf(editor)) {
        case EditorKind::String: return (*atxtString)(0);
        case EditorKind::Selection: return (*acboSelection)(0);
        case EditorKind::DateTime: return (*atxtDateTime)(0);
        case EditorKind::MultiLine: return (*atxtMultiLine)(0);
        case EditorKind::BlobText: return (*atxtBlobText)(0);
        case EditorKind::Masked: return (*amskCustom)(0);
        case EditorKind::Reference: return (*atxtReference)(0);
        case EditorKind::MultiRef: return (*aflxMultiRef)(0);
        case EditorKind::Boolean: return nullptr;
        }
        return nullptr;
    }();
    if (!templ) {
        editor->setEnabled(!locked);
        return;
    }
    if (locked) setBackColor(editor, kFormGrey);
    else if (backColorOf(editor) == kFormGrey) setBackColor(editor, backColorOf(templ));
    switch (kindOf(editor)) {
    case EditorKind::Selection: editor->setProperty("Locked", locked); break;
    case EditorKind::String:
    case EditorKind::DateTime: static_cast<QLineEdit *>(editor)->setReadOnly(locked); break;
    case EditorKind::MultiLine:
    case EditorKind::BlobText: static_cast<ui::MultiLineTextBox *>(editor)->setLocked(locked); break;
    default: break;
    }
}

void frmDataForm::Impl::ApplyFieldAccess()
{
    QString previousTable;
    std::shared_ptr<clsDataSource> pds;
    for (QWidget *editor : editors()) {
        const QString table = GetControlTableName(editor);
        if (!pds || table != previousTable) {
            pds = GetControlDataSource(editor);
            previousTable = table;
        }
        const QString field = GetControlFieldName(editor);
        bool canAdd = false, canEdit = false;
        if (DataSource->IsColTypeField(com::Variant(field))) {
            const auto c = DataSource->ColField(com::Variant(field));
            canAdd = c->CanUserAdd();
            canEdit = c->CanUserEdit();
        } else {
            const auto r = DataSource->ColReference(com::Variant(field));
            canAdd = r->CanUserAdd();
            canEdit = r->CanUserEdit();
        }
        bool locked = m_blnLockedByOther;
        if (!locked) {
            const bool adding = pds->RowAdding();
            locked = m_blnReadOnly || (adding && !canAdd) || (!adding && !canEdit);
        }
        setLockedLook(editor, locked);
    }
}

// ---- heads -----------------------------------------------------------------------------------

QLabel *frmDataForm::Impl::GetStatusHeadLabel(int16_t level) const
{
    for (int i : lblStatusHead->indexes()) {
        if (i == 0) continue;
        QLabel *label = (*lblStatusHead)(i);
        if (com::Variant(ui::Tag(label)).toDouble() == level) return label;
    }
    return nullptr;
}

void frmDataForm::Impl::UpdateStateCaptions(int16_t level)
{
    QLabel *title = (*alblTableDescription)(alblTableDescription->UBound());
    const QString description = DataSource->Table()->Description();
    if (DataSource->RowAdding()) title->setText(description + QStringLiteral(" - NUOVO"));
    else if (DataSource->RowEditing(false, false) || DataSource->RowChangeEventInProgress(false))
        title->setText(description + QStringLiteral(" - MODIFICA"));
    else title->setText(description);
    title->adjustSize();
    if (DataSource->RowAdding() || DataSource->RowInvalid()) title->setToolTip(description);
    else title->setToolTip(description + QStringLiteral("  (OID: ") + DataSource->RowOID(false).toString()
                           + QLatin1Char(')'));
    if (level == 0) return;
    const auto parent = DataSource->GetParentDataSource(level);
    if (!parent->CanUserView()) return;
    QLabel *state = GetStatusHeadLabel(level);
    if (!state) return;
    if (parent->RowAdding()) state->setText(QStringLiteral("[ Nuovo ]"));
    else if (parent->RowEditing(true, false) || parent->RowChangeEventInProgress(true))
        state->setText(QStringLiteral("[ Modifica ]"));
    else state->clear();
    state->adjustSize();
}

// ---- the data sources' events -----------------------------------------------------------------

namespace {

// Runs an event handler's work; a failure is kept for the raiser and shown,
// and the form stays as far as the handler got.
template <class F>
void guarded(F &&work)
{
    try {
        work();
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        modForm::ShowError(e);
    }
}

} // namespace

void frmDataForm::Impl::listen()
{
    m_objDSEvents = DataSource->Events();
    // The handlers live while this form's token does.
    m_listenToken = std::make_shared<int>(0);
    const auto &owner = m_listenToken;
    m_objDSEvents->OnMove.connect(owner, [this](clsDataSource &ds) { OnMove(ds); });
    m_objDSEvents->OnStateChange.connect(owner,
                                         [this](clsDataSource &ds, bool &, QString &) { OnStateChange(ds); });
    m_objDSEvents->OnRefreshRecordset.connect(owner, [this](clsDataSource &ds) { OnRefreshRecordset(ds); });
    m_objDSEvents->OnSetParent.connect(owner, [this](clsDataSource &ds, QString &table) { OnSetParent(ds, table); });
    m_objDSEvents->OnUpdateField.connect(owner, [this](clsDataSource &ds, QString &column) { OnUpdateField(ds, column); });
    m_objDSEvents->OnBeforeUpdateReferenceComplete.connect(
        owner, [this](clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            OnReferenceComplete(ds, referenced, name, true);
        });
    m_objDSEvents->OnUpdateReferenceComplete.connect(
        owner, [this](clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            OnReferenceComplete(ds, referenced, name, false);
        });
}

void frmDataForm::Impl::stopListening()
{
    if (m_objDSEvents && m_listenToken) {
        const void *owner = m_listenToken.get();
        m_objDSEvents->OnMove.disconnect(owner);
        m_objDSEvents->OnStateChange.disconnect(owner);
        m_objDSEvents->OnRefreshRecordset.disconnect(owner);
        m_objDSEvents->OnSetParent.disconnect(owner);
        m_objDSEvents->OnUpdateField.disconnect(owner);
        m_objDSEvents->OnBeforeUpdateReferenceComplete.disconnect(owner);
        m_objDSEvents->OnUpdateReferenceComplete.disconnect(owner);
    }
    m_listenToken.reset();
    m_objDSEvents.reset();
}

void frmDataForm::Impl::OnMove(clsDataSource &ds)
{
    if (DataSource && DataSource->RowCanceling()) return;
    guarded([&] {
        if (ds.DataEmpty() || ds.RowDeleted()) {
            ui::MsgBox(QStringLiteral("Nessun dato disponibile oppure i dati sono stati eliminati"), ui::vbExclamation);
            cmdCancel_Click();
            return;
        }
        if (ds.EOF_()) {
            ui::MsgBox(QStringLiteral("Raggiunto la fine dei dati."), ui::vbInformation);
            ds.RowPrevious();
        } else if (ds.BOF()) {
            ui::MsgBox(QStringLiteral("Raggiunto l'inizio dei dati."), ui::vbInformation);
            ds.RowNext();
        } else {
            RebindDataSourceChain(ds.ThisDS(), {});
            UpdateCommandState(ds);
            RestoreFieldFocus();
        }
    });
}

void frmDataForm::Impl::OnStateChange(clsDataSource &ds) { UpdateCommandState(ds); }

void frmDataForm::Impl::OnRefreshRecordset(clsDataSource &ds)
{
    if (DataSource && DataSource->RowCanceling()) return;
    guarded([&] {
        RebindDataSourceChain(ds.ThisDS(), {});
        ApplyFieldAccess();
    });
}

void frmDataForm::Impl::OnSetParent(clsDataSource &ds, const QString &parentTable)
{
    if (DataSource && DataSource->RowCanceling()) return;
    guarded([&] {
        RebindDataSourceChain(ds.ThisDS(), parentTable);
        ApplyFieldAccess();
    });
    OnUpdateField(ds, ds.Table()->ParentOIDColumnName({}, false));
}

void frmDataForm::Impl::OnUpdateField(clsDataSource &ds, const QString &column)
{
    if (DataSource && DataSource->RowCanceling()) return;
    guarded([&] {
        QueueChangedField(column, true);
        const auto refresh = [&](QWidget *editor, const QString &name) {
            const auto eds = GetControlDataSource(editor);
            if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) {
                ShowSelectionValue(combo, *eds, name);
                return;
            }
            const QString shown = [&] {
                if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) return box->Text();
                if (auto *line = qobject_cast<QLineEdit *>(editor)) return line->text();
                return QString();
            }();
            if (qobject_cast<ui::MaskEdBox *>(editor) || qobject_cast<QLineEdit *>(editor)) {
                if (ds.ColValue(com::Variant(name)).toString() != shown)
                    modForm::BindFieldControl(editor, eds.get(), name, false);
            }
        };
        if (ds.IsColTypeField(com::Variant(column))) {
            const auto def = ds.ColField(com::Variant(column));
            QWidget *editor = editorOf(column);
            if (!def->SystemField() && def->CanUserView() && editor) {
                if (qobject_cast<ui::MaskEdBox *>(editor) || qobject_cast<ui::ComboBox *>(editor))
                    refresh(editor, column);
            }
        }
        const auto owner = GetFieldDataSource(column);
        if (owner && (owner->RowChanged(true, false) || owner->RowChanging(true, false))) {
            const auto columns = owner->Table()->Columns();
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto c = columns->Item(i);
                if (!c->CustomField()) continue;
                if (QWidget *editor = editorOf(c->Name(false))) refresh(editor, c->Name(false));
            }
        }
        tmFunc->setEnabled(true);
    });
}

void frmDataForm::Impl::OnReferenceComplete(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                            const QString &reference, bool removing)
{
    guarded([&] {
        if (!ds.IsColTypeReference(com::Variant(reference))) return;
        const auto def = ds.ColReference(com::Variant(reference));
        if (def->SystemReference() || !def->CanUserView()) return;
        if (QWidget *editor = editorOf(def->Name())) RefreshDataControl(editor, referenced, removing);
    });
}

void frmDataForm::Impl::RebindDataSourceChain(const std::shared_ptr<clsDataSource> &ds, const QString &parentTable)
{
    if (parentTable.isEmpty()) {
        BindDataControls(ds);
        UpdateStateCaptions(GetParentLevel(*ds));
    }
    if (!parentTable.isEmpty() || ds->Table()->HaveParent()) {
        auto current = ds;
        QString name = parentTable;
        while (true) {
            auto parent = current->GetParent(true, vybDefault, oqoMissingParam, name, false);
            name.clear();
            if (!parent) break;
            BindDataControls(parent);
            UpdateStateCaptions(GetParentLevel(*parent));
            if (!parent->Table()->HaveParent()) break;
            current = parent;
        }
    }
    RefreshDataControls();
}

void frmDataForm::Impl::UpdateCommandState(clsDataSource &ds)
{
    if (ds.RowInvalid()) {
        cmdApply->setEnabled(false);
        cmdOk->setEnabled(false);
        return;
    }
    UpdateStateCaptions(GetParentLevel(ds));
    if (ds.Table()->HaveParent()) {
        std::shared_ptr<clsDataSource> current = ds.ThisDS();
        while (current->Table()->HaveParent()) {
            auto parent = current->GetParent(true, vybDefault, oqoMissingParam, {}, false);
            if (!parent) break;
            UpdateStateCaptions(GetParentLevel(*parent));
            current = parent;
        }
    }
    const bool editable = !m_blnReadOnly && !m_blnLockedByOther;
    if (cmdApply->isVisibleTo(q)) {
        cmdApply->setEnabled(editable);
        QFont f = cmdApply->font();
        f.setBold(DataSource->RowChangeEventInProgress(false) || DataSource->RowChanging(false, false));
        cmdApply->setFont(f);
    }
    cmdOk->setEnabled(editable);
}

void frmDataForm::Impl::QueueChangedField(const QString &field, bool moveToEnd)
{
    const QString item = field + QLatin1Char(',');
    const auto cut = [&](QString &list) {
        const QString framed = QLatin1Char(',') + list;
        const qsizetype at = framed.indexOf(QLatin1Char(',') + item);
        if (at < 0) return false;
        list = list.left(at) + list.mid(at + item.size());
        return true;
    };
    if ((QLatin1Char(',') + m_strChangedFields).contains(QLatin1Char(',') + item)) {
        if (!moveToEnd) return;
        cut(m_strChangedFields);
    }
    m_strChangedFields += item;
    cut(m_strPendingUniqueFields);
}

// ---- moving to the next or previous row ---------------------------------------------------------

void frmDataForm::Impl::udDataSeek_Click(bool next)
{
    HideFieldHelpList();
    try {
        if (!udDataSeek->isEnabled() || !udDataSeek->isVisible()) return;
        udDataSeek->setFocus();
        if (DataSource->RowChanging(false, false)) {
            if (!ConfirmDiscardChanges({})) return;
            DataSource->CancelRow();
        }
        if (DataSource->EOF_()) {
            ui::Beep();
            return;
        }
        if (next) DataSource->RowNext();
        else DataSource->RowPrevious();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
