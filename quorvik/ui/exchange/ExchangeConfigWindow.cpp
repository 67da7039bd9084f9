#include "quorvik/ui/exchange/ExchangeConfigWindow.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmDataLink.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "ui/controls/StatusBar.h"
#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QStringList>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kMasked = u"****"_s;

bool isPasswordKey(const QString &key)
{
    return key.compare(u"Password"_s, Qt::CaseInsensitive) == 0 || key.compare(u"PWD"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

void ExchangeConfigWindow::showCaught(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(QString(), QString());
}

QString ExchangeConfigWindow::param(const QString &name, const QString &fallback) const
{
    return program().database->DB_GetParam(*program().connection, name, fallback, false);
}

void ExchangeConfigWindow::setParam(const QString &name, const QString &value)
{
    program().database->DB_SetParam(*program().connection, name, value);
}

ExchangeConfigWindow::ExchangeConfigWindow(QWidget *owner, StepTable steps) : ui::Form(owner), m_steps(steps) {}

ExchangeConfigWindow::~ExchangeConfigWindow() = default;

void ExchangeConfigWindow::setUpSharedControls()
{
    txtConnection = ui::control<QLineEdit>(this, "txtConnection");
    cmdConnectionConfig = ui::control<vy::ctlVyCommand>(this, "cmdConnectionConfig");
    dgTables = ui::control<ui::DataGrid>(this, "dgTables");
    cmdAdd = ui::control<vy::ctlVyCommand>(this, "cmdAdd");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cboSelGroup = ui::control<ui::ComboBox>(this, "cboSelGroup");
    cmdDelete = ui::control<vy::ctlVyCommand>(this, "cmdDelete");
    cmdCancelRow = ui::control<vy::ctlVyCommand>(this, "cmdCancelRow");
    dpConfig = ui::control<vy::ctlVyDataPanel>(this, "dpConfig");
    DataPnlManager = ui::control<vy::ctlVyDataPnlManager>(this, "DataPnlManager");
    cmdTest = ui::control<vy::ctlVyCommand>(this, "cmdTest");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    sbStatusBar = ui::control<ui::StatusBar>(this, "sbStatusBar");

    dgTables->setCaption(u"TABELLE CONFIGURATE"_s);
    DataPnlManager->setVisible(false);
    sbStatusBar->Panels().Add({}, u"Info"_s)->setAutoSize(ui::sbrSpring);
    for (const auto &[text, profile] : {std::pair{u"TUTTI"_s, -1}, std::pair{u"PROFILO 0 (CONDIVISO)"_s, 0},
                                        std::pair{u"PROFILO 1"_s, 1}, std::pair{u"PROFILO 2"_s, 2},
                                        std::pair{u"PROFILO 3"_s, 3}, std::pair{u"PROFILO 4"_s, 4},
                                        std::pair{u"PROFILO 5"_s, 5}}) {
        cboSelGroup->AddItem(text);
        cboSelGroup->setItemData(cboSelGroup->NewIndex(), profile);
    }
    dpConfig->setAggregateFields(true);
    dpConfig->setEnableFieldGroups(true);
    dpConfig->setHideDataHeaders(true);
    dpConfig->setEnableApplyCancelKeys(true);
    dpConfig->setInvertParent(true);
    dpConfig->setAutoBoundManger(true);
    dpConfig->setAutoCompile(false);

    connect(cmdAdd, &vy::ctlVyCommand::Click, this, &ExchangeConfigWindow::cmdAdd_Click);
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &ExchangeConfigWindow::cmdConfirm_Click);
    connect(cmdDelete, &vy::ctlVyCommand::Click, this, &ExchangeConfigWindow::cmdDelete_Click);
    connect(cmdCancelRow, &vy::ctlVyCommand::Click, this, &ExchangeConfigWindow::cmdCancelRow_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &ExchangeConfigWindow::cmdOK_Click);
    connect(cmdTest, &vy::ctlVyCommand::Click, this, [this] { cmdTest_Click(); });
    connect(cboSelGroup, &ui::ComboBox::Click, this, &ExchangeConfigWindow::cboSelGroup_Click);
    connect(dpConfig, &vy::ctlVyDataPanel::OnNotifyMessages, this,
            [this](const QString &text, const QString &) { SetStatusMsg(text); });
}

int ExchangeConfigWindow::chosenProfile() const
{
    const int index = cboSelGroup->ListIndex();
    return index > 0 ? cboSelGroup->ItemData(index) : -1;
}

void ExchangeConfigWindow::LoadConfigurationList()
{
    const bool all = chosenProfile() < 0;
    const QString fields = u"*,"_s + QString::fromLatin1(m_steps.gridColumns) + (all ? u",Profilo"_s : QString());
    const auto table = modZentoFormUtility::GetTable(com::Variant(QString::fromLatin1(m_steps.table)));
    // A new owner lets the handlers of the data source replaced go.
    m_sink = std::make_shared<int>(0);
    m_ds = table->GetDataSource(program().connection, oqoComplete, false, QString(), u"Profilo,IndiceSequenza"_s,
                                QString(), 0, fields, vybDefault, vybDefault, QString(), true, false, QString(),
                                QString(), false, false, false);
    if (!all) m_ds->setSelWhere(m_ds->ColQueryString(u"Profilo"_s, true, com::Variant(chosenProfile()), omcMatchEqual,
                                                     com::Variant::missing(), u"%"_s, false));
    dpConfig->setDataSource(m_ds);
    const auto events = m_ds->Events();
    events->OnMove.connect(m_sink, [this](clsDataSource &ds) { RefreshCommandStates(ds); });
    events->OnStateChange.connect(m_sink, [this](clsDataSource &ds, bool &, QString &) { RefreshCommandStates(ds); });
    events->OnRefreshRecordset.connect(m_sink, [this](clsDataSource &ds) { bindGrid(ds); });
    bindGrid(*m_ds);
    RefreshCommandStates(*m_ds);
}

void ExchangeConfigWindow::bindGrid(clsDataSource &ds)
{
    kforms::clsKestrelForm::Implicit()->GetDataForm(ds.ThisDS(), this)->BindDataGrid(dgTables, {});
}

void ExchangeConfigWindow::RefreshCommandStates(clsDataSource &ds)
{
    const bool changed = ds.RowChangingDataStarted(false);
    const bool valid = !ds.RowInvalid();
    cmdAdd->setEnabled(!changed);
    cmdConfirm->setEnabled(valid);
    cmdDelete->setEnabled(valid && !changed);
    cmdCancelRow->setEnabled(changed);
    cmdTest->setEnabled(valid && !changed);
}

void ExchangeConfigWindow::SetStatusMsg(const QString &text)
{
    if (sbStatusBar->Panels().Count() > 0) sbStatusBar->Panels().Item(com::Variant(1))->setText(text);
}

bool ExchangeConfigWindow::hasValidRow() const { return m_ds && !m_ds->RowInvalid(); }

bool ExchangeConfigWindow::mayChangeCurrentRow()
{
    if (!hasValidRow()) {
        ui::MsgBox(u"Posizionati sull'elemento da impostare"_s, ui::vbOKOnly);
        return false;
    }
    if (m_ds->RowChanging(false, false)) return true;
    return ui::MsgBox(u"Vuoi modificare la configurazione corrente?"_s, ui::vbQuestion | ui::vbYesNo) != ui::vbNo;
}

void ExchangeConfigWindow::showConnection(const QString &stored)
{
    const QString openable = migration::OpenableConnectionString(stored);
    m_password.clear();
    for (const auto &entry : modGlobal::ConnectionStringEntries(openable))
        if (isPasswordKey(entry.key)) m_password = entry.value;
    txtConnection->setText(m_password.isEmpty() ? openable : migration::ConnectionStringForDisplay(openable));
}

QString ExchangeConfigWindow::connectionToOpen() const
{
    const QString text = txtConnection->text();
    if (m_password.isEmpty() || !text.contains(kMasked)) return text;
    // The password shown as asterisks is the one kept aside; a password
    // typed in the box stands as typed.
    QStringList out;
    for (auto entry : modGlobal::ConnectionStringEntries(text)) {
        if (entry.bare) {
            out << entry.key;
            continue;
        }
        if (isPasswordKey(entry.key) && entry.value == kMasked) entry.value = m_password;
        out << entry.key + u'=' + modGlobal::QuoteConnectionStringValue(entry.value);
    }
    return out.join(u';');
}

QString ExchangeConfigWindow::connectionToStore() const { return migration::StoredConnectionString(connectionToOpen()); }

bool ExchangeConfigWindow::editConnection()
{
    QString text = connectionToOpen();
    kforms::frmDataLink link;
    if (!link.PromptEdit(this, text)) return false;
    showConnection(text);
    return true;
}

void ExchangeConfigWindow::cmdAdd_Click()
{
    try {
        const int profile = chosenProfile();
        dpConfig->AddNew(com::Variant(com::SafeArray::fromList({com::Variant(u"Profilo"_s), com::Variant(profile < 0 ? 0 : profile)})));
        dpConfig->setFocus();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void ExchangeConfigWindow::cmdConfirm_Click()
{
    try {
        com::Variant oid;
        dpConfig->Update(oid);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void ExchangeConfigWindow::cmdCancelRow_Click()
{
    try {
        dpConfig->Cancel();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void ExchangeConfigWindow::cmdDelete_Click()
{
    try {
        if (ui::MsgBox(u"Confermi l'eliminazione dell'elemento selezionato?"_s, ui::vbQuestion | ui::vbYesNo) == ui::vbNo)
            return;
        dpConfig->Delete();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void ExchangeConfigWindow::cboSelGroup_Click()
{
    if (!cboSelGroup->isVisible()) return;
    try {
        LoadConfigurationList();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

bool ExchangeConfigWindow::saveChangedRow()
{
    if (!m_ds || !m_ds->RowChanging(false, false)) return true;
    com::Variant oid;
    return dpConfig->Update(oid);
}

void ExchangeConfigWindow::cmdOK_Click()
{
    try {
        if (!saveChangedRow()) return;
        storeParameters();
        Unload();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void ExchangeConfigWindow::Form_Activate()
{
    if (m_ds) RefreshCommandStates(*m_ds);
}

// Any close: a row with unsaved changes is given up only after the user's
// Yes; a check that fails lets the window close.
void ExchangeConfigWindow::Form_QueryUnload(bool &cancel, int16_t)
{
    bool ask = false;
    try {
        ask = m_ds && !m_ds->RowInvalid() && m_ds->RowChanging(false, false);
    } catch (const com::ComError &) {
        ask = false;
    }
    if (!ask) return;
    if (ui::MsgBox(u"Annullare le modifiche ?"_s, ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbNo) {
        cancel = true;
        return;
    }
    try {
        m_ds->CancelRow();
    } catch (const com::ComError &) {
        // The window closes all the same: the row is not written.
    }
}

} // namespace quorvik
