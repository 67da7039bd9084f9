// The tools menu of the classic data form (exports of the row, copy from
// another row, print of the form, lock information, the three per-table
// presentation options, the reset of stored sizes) and the running of the
// form's deferred functions with the changed-field checks before each.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsDataForm.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>

namespace kforms {

using namespace dataform;

void frmDataForm::Impl::cmdTools_Click()
{
    ui::PopupMenu(q, mnuTools, ui::vbPopupMenuLeftAlign, QPointF(leftOf(cmdTools), topOf(cmdTools)));
}

void frmDataForm::Impl::ExportRowToFile(int16_t format)
{
    exportRowToFile(*DataSource, DataSource->Table()->Name(), format);
}

void frmDataForm::Impl::exportRowToClipboard(int16_t format) { dataform::exportRowToClipboard(*DataSource, format); }

void frmDataForm::Impl::mnuCopyDataFrom_Click()
{
    try {
        const auto other = DataSource->GetDataSource({}, Kestrel_QueryOptions(255));
        auto list = dataFormFor(other, false);
        const com::Variant chosen = list->ShowRows(-1, -1, true, {}, {}, false, false, true);
        if (chosen.isEmpty()) return;
        if (ui::MsgBox(QStringLiteral("Verranno impostati i campi con gli stessi valori dell'elemento selezionato...") + CR
                           + CR + QStringLiteral("Confermi ?"),
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
            != ui::vbYes)
            return;
        QString excluded;
        if (ui::MsgBox(QStringLiteral("Vuoi escludere campi dalla copia ?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            == ui::vbYes) {
            if (!list->ShowFieldsSelection(excluded, QStringLiteral("Selezione campi da escludere"), true).toBool())
                return;
        }
        m_vntDisabledParentIdentify = QStringList{QStringLiteral("ALL")};
        excluded += QLatin1Char(',') + DataSource->Table()->OIDColumnName(false);
        other->CopyValues(*DataSource, excluded, false, false, com::Variant::missing(), false, true);
        tmFunc->setEnabled(false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuPrintForm_Click() { printFormImage(q); }

void frmDataForm::Impl::mnuViewLockInfo_Click() { showLockInfo(*DataSource); }

void frmDataForm::Impl::mnuAutoInsOnEntry_Click()
{
    m_blnAutoInsertOnEntry = !m_blnAutoInsertOnEntry;
    mnuAutoInsOnEntry->setChecked(m_blnAutoInsertOnEntry);
    if (m_blnAddMode) chkAuto->setValue(m_blnAutoInsertOnEntry ? 1 : 0);
    try {
        writeUserFlag("DiasableAutoInsertOnEntry", m_blnAutoInsertOnEntry);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuAggregate_Click()
{
    try {
        ArrangeControls(m_blnShowButtons, m_blnAddMode, !m_blnAggregate, m_blnEssentialOnly);
        writeUserFlag("AggregrateForm", m_blnAggregate);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuEssential_Click()
{
    try {
        ArrangeControls(m_blnShowButtons, m_blnAddMode, m_blnAggregate, !m_blnEssentialOnly);
        writeUserFlag("EssentialData", m_blnEssentialOnly);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuCancelControlsRedim_Click()
{
    try {
        ClearFormCtrlSettings();
        ui::MsgBox(QStringLiteral("Ridimensionamenti annullati.") + CR + CR
                       + QStringLiteral("Le impostazioni predefinite verranno acquisite alla successiva visualizzazione..."),
                   ui::vbInformation);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- deferred functions ---------------------------------------------------------------------------

void frmDataForm::Impl::RunDeferredFunction()
{
    if (m_blnFunctionTimerBusy) return;
    m_blnFunctionTimerBusy = true;
    const QString name = ui::Tag(tmFunc);
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    const QPointer<frmDataForm> alive(q);
    try {
        QString none;
        if (ProcessChangedFields(none, false)) {
            if (alive) m_blnFunctionTimerBusy = false;
            return;
        }
        QWidget *active = activeControl();
        if (name == QLatin1String("mnuAddRef")) {
            if (active) ViewFormForReferenceAdd(active);
        } else if (name == QLatin1String("mnuSelRef")) {
            if (active) ViewTableForReferenceAdd(active);
        } else if (name == QLatin1String("mnuDeleteRef")) {
            if (active) DelReference(active);
        } else if (name == QLatin1String("mnuEditRef")) {
            if (active) EditReferenceRow(active, false);
        } else if (name == QLatin1String("mnuParentNew")) {
            SetParentLevel(int16_t(ui::Tag(mnuParentNew).toInt()), com::Variant::null());
            MoveToNextValidControl(false);
        } else if (name == QLatin1String("mnuParentSelect")) {
            SelectParentRow(int16_t(ui::Tag(mnuParentSelect).toInt()));
        } else if (name == QLatin1String("cmdOk")) {
            cmdOK_Click();
        } else if (name == QLatin1String("mnuCalcUtility")) {
            mnuCalcUtility_Run();
        } else if (name == QLatin1String("mnuReadCalcUtility")) {
            mnuReadCalcUtility_Run();
        } else if (name == QLatin1String("udDataSeek_DownClick")) {
            udDataSeek_Click(true);
        } else if (name == QLatin1String("udDataSeek_UpClick")) {
            udDataSeek_Click(false);
        } else if (name == QLatin1String("mnuFileImaging")) {
            if (!active) {
                m_blnFunctionTimerBusy = false;
                return;
            }
            runImageManager();
        } else if (name.startsWith(QLatin1String("mnuContItem("))) {
            ViewChildTable(int16_t(name.mid(12).chopped(1).toInt()));
        } else if (name.startsWith(QLatin1String("mnuRefItem("))) {
            ViewContainerRefTable(int16_t(name.mid(11).chopped(1).toInt()));
        }
        if (!alive) return;
        FocusRemarkableField();
    } catch (const com::ComError &e) {
        if (!alive) return;
        ui::Screen::setMousePointer(ui::vbDefault);
        modForm::ShowError(e);
        m_blnFunctionTimerBusy = false;
        FocusRemarkableField();
    }
    if (alive) m_blnFunctionTimerBusy = false;
}

bool frmDataForm::Impl::ProcessChangedFields(QString &list, bool keepValues)
{
    const bool given = !list.isEmpty();
    if (list.isEmpty() && (m_strChangedFields.isEmpty() || ui::Screen::MousePointer() == ui::vbHourglass)) return false;
    QString &work = list.isEmpty() ? m_strChangedFields : list;
    if (!DataSource) return false;

    // The fields of a table before those of the tables among its parents.
    QStringList items = work.split(QLatin1Char(','));
    const auto ownTable = DataSource->Table();
    const auto tableOf = [&](const QString &field) { return ownTable->SearchColInTableChain(field, false); };
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        const auto key = tableOf(items[i]);
        if (!key) continue;
        for (qsizetype j = i; j + 1 < items.size(); ++j) {
            const auto t = tableOf(items[j]);
            if (t && t->HaveParent(key->Name())) std::swap(items[i], items[j]);
        }
    }
    work = items.join(QLatin1Char(','));

    bool result = false;
    while (work.contains(QLatin1Char(','))) {
        const qsizetype comma = work.indexOf(QLatin1Char(','));
        const QString field = work.left(comma);
        work = work.mid(comma + 1);
        if (!DataSource->IsColTypeField(com::Variant(field))) continue;
        if (!DataSource->ColField(com::Variant(field))->IndexedField(true)) continue;
        if (ownTable->Columns()->Exist(field, false)) {
            if (CheckUniqueData(field, false, keepValues)) {
                moveToIdentifiedRowAndClose();
                return true;
            }
        } else {
            const auto owner = GetFieldDataSource(field);
            if (owner && owner->RowChanging(false, false) && CheckUniqueData(field, false, keepValues) && given)
                result = true;
        }
    }
    return result;
}

void frmDataForm::Impl::moveToIdentifiedRowAndClose()
{
    BindDataControls(nullptr);
    stopListening();
    DataSource->CancelRow();
    const com::Variant oid = m_vntResultOID;
    if (!DataSource->FindRowOID(oid, false)) {
        const auto table = DataSource->Table();
        const auto key = table->Columns()->Item(table->OIDColumnName(false));
        const QString where = DataSource->ObjectName() + QLatin1Char('.') + table->OIDColumnName(false)
                              + QLatin1Char('=') + key->FormatValueForQuery(oid);
        DataSource->SetSelection(where, DataSource->SelOrderBy(), {}, 0, DataSource->SelFields(), {},
                                 DataSource->JoinChildTableSupport(), {});
        if (DataSource->DataEmpty() && !DataSource->Filter().isEmpty()) {
            DataSource->setFilter({});
            DataSource->Refresh(false, true);
        }
        if (DataSource->DataEmpty() && DataSource->ContainerReference() && !DataSource->ContainerForSelection()) {
            DataSource->ContainerDataSource()->SetReference(DataSource->ContainerReference()->Name(), oid);
            DataSource->Refresh(false, true);
        }
    }
    listen();
    if (m_blnTransaction) {
        DataSource->Connection()->CommitTrans(false);
        m_blnTransaction = false;
    }
    m_blnConfirmed = true;
    q->Unload();
}

} // namespace kforms
