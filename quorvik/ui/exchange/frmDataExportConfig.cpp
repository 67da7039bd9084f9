#include "quorvik/ui/exchange/DataExchangeConfig.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/exchange/modMigrateExport.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_db_data_tree/VyDBTree.h"
#include "vy_db_data_tree/VyDBTreeDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/Clipboard.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::ControlKind kExportPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind kExportPanelManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

const ui::FormDesign kExportForm = {
    .Caption = "Configurazione Script di Esportazione Dati",
    .Width = 12165,
    .Height = 7785,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kExportControls[] = {
    {"lblConnection", Label, {120, 165, 1080, 255}, {.Caption = "Destinazione:"}},
    {"txtConnection", TextBox, {1200, 120, 10290, 315}, {.TabIndex = 0}},
    {"cmdConnectionConfig", ctlVyCommand, {11490, 120, 420, 315}, {.Caption = "...", .TabIndex = 1, .Look = vy::ictSmallBase}},
    {"lblDBTree", Label, {120, 570, 4305, 255}, {.Caption = "Struttura Archivio:"}},
    {"odbtDBTree", vy::kind::VyDBTree, {120, 840, 4305, 5520}, {.TabIndex = 2}},
    {"dgTables", DataGrid, {4545, 540, 7365, 2400}, {.TabIndex = 3}},
    {"cmdAdd", ctlVyCommand, {4545, 3000, 1200, 375},
     {.Caption = "&Aggiungi", .ToolTipText = "Aggiunge importazione tabella", .TabIndex = 4, .Look = vy::ictSmallComboLeft}},
    {"cmdConfirm", ctlVyCommand, {5745, 3000, 1200, 375},
     {.Caption = "&Salva", .ToolTipText = "Conferma importazione tabella", .TabIndex = 5, .Look = vy::ictSmallComboRight}},
    {"cboSelGroup", ComboBox, {7065, 3030, 2325, 315},
     {.ToolTipText = "Filtra solo le configurazioni relative al gruppo di profili selezionato", .TabIndex = 6, .Style = 2}},
    {"cmdDelete", ctlVyCommand, {9510, 3000, 1200, 375},
     {.Caption = "&Elimina", .ToolTipText = "Elimina importazione tabella", .TabIndex = 7, .Look = vy::ictSmallComboLeft}},
    {"cmdCancelRow", ctlVyCommand, {10710, 3000, 1200, 375},
     {.Caption = "&Annulla", .ToolTipText = "Annulla le modifiche alle impostazioni correnti", .TabIndex = 8,
      .Look = vy::ictSmallComboRight}},
    {"dpConfig", kExportPanel, {4545, 3480, 7365, 2880}, {.TabIndex = 9}},
    {"DataPnlManager", kExportPanelManager, {11400, 6480, 480, 420}, {.Visible = false}},
    {"cmdTest", ctlVyCommand, {120, 6480, 2160, 420},
     {.Caption = "&Test (5 Records)", .ToolTipText = "Effettua il test di esportazione su 5 Records", .TabIndex = 10,
      .Look = vy::ictBigBase}},
    {"cmdOK", ctlVyCommand, {10410, 6480, 1500, 420}, {.Caption = "&Chiudi", .TabIndex = 11, .Look = vy::ictBigBase}},
    {"sbStatusBar", StatusBar, {0, 7020, 12045, 360}, {.Align = ui::vbAlignBottom}},
};

const QString kDestinationConnection = u"ConnessioneArchivioOrigine"_s;

} // namespace

frmDataExportConfig::frmDataExportConfig() : ExchangeConfigWindow(nullptr, {"EsportazioneTabelle", "NomeTabella,FileDestinazione"})
{
    setObjectName(u"frmDataExportConfig"_s);
    ui::buildForm(this, kExportForm, kExportControls);
    setUpSharedControls();
    odbtDBTree = ui::control<vy::VyDBTree>(this, "odbtDBTree");
    odbtDBTree->setInfoTypeSelection(vy::itInternalName);
    odbtDBTree->setHideSystemInfo(true);
    odbtDBTree->setHidePropertiesInfo(false);
    connect(odbtDBTree, &vy::VyDBTree::OnClick, this, &frmDataExportConfig::TreeClicked);
    connect(odbtDBTree, &vy::VyDBTree::OnDblClick, this, [this](const QString &path) {
        TreeChosen(path, odbtDBTree->SelectedFieldTable(), odbtDBTree->SelectedColumn());
    });
    dpConfig->setPanelBorder(true);
    connect(cmdConnectionConfig, &vy::ctlVyCommand::Click, this, [this] {
        try {
            editConnection();
        } catch (const com::ComError &e) {
            showCaught(e);
        }
    });
}

void frmDataExportConfig::Form_Load()
{
    try {
        modZentoFormUtility::ApplyProgramFormFont(this);
        cboSelGroup->setListIndex(0);
        odbtDBTree->setDatabase(program().database);
        LoadConfigurationList();
        showConnection(param(kDestinationConnection));
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void frmDataExportConfig::storeParameters() { setParam(kDestinationConnection, connectionToStore()); }

void frmDataExportConfig::TreeClicked(const QString &) { SetStatusMsg(u"Struttura del database"_s); }

void frmDataExportConfig::TreeChosen(const QString &dataPath, const std::shared_ptr<clsTable> &fieldTable,
                                     const std::shared_ptr<clsDefColumn> &column)
{
    if (dataPath.isEmpty() || !mayChangeCurrentRow()) return;
    try {
        const auto &rows = ConfigurationRows();
        if (rows->ColValueStr(u"NomeTabella"_s).isEmpty() && fieldTable)
            rows->setColValue(u"NomeTabella"_s, fieldTable->Name());
        ui::Clipboard::Clear();
        if (!column) return;
        ui::Clipboard::SetText(column->Name(false));
        ui::MsgBox(u"Il campo <"_s + column->Name(false) + u"> è stato copiato negli appunti"_s, ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void frmDataExportConfig::cmdTest_Click()
{
    if (!hasValidRow()) {
        ui::Beep();
        return;
    }
    try {
        const auto &rows = ConfigurationRows();
        const QString table = rows->ColValueStr(u"NomeTabella"_s);
        if (ui::MsgBox(u"Vuoi effettuare il test di esportazione per la tabella '"_s + table + u"' ?"_s,
                       ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
            == ui::vbNo)
            return;
        setParam(kDestinationConnection, connectionToStore());
        modMigrateExport::RunExport(this, 5, table, QString(), int16_t(rows->ColValueNum(u"Profilo"_s).toLong()), true,
                                    true);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

} // namespace quorvik
