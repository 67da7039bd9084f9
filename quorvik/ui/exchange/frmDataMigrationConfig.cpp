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

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/Clipboard.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::ControlKind kMigrationPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind kMigrationPanelManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

const ui::FormDesign kMigrationForm = {
    .Caption = "Configurazione Migrazione Dati",
    .Width = 12585,
    .Height = 8805,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr const char *kFrame = "frmArchiveStruct";

const ui::ControlDesign kMigrationControls[] = {
    {"lblConnection", Label, {120, 165, 720, 255}, {.Caption = "Origine:"}},
    {"txtConnection", TextBox, {840, 120, 7695, 315}, {.TabIndex = 0}},
    {"cmdConnectionConfig", ctlVyCommand, {8535, 120, 420, 315},
     {.Caption = "...", .ToolTipText = "Configurazione della connessione al database di origine", .TabIndex = 1,
      .Look = vy::ictSmallComboRight}},
    {"lblUserSchema", Label, {9120, 165, 720, 255}, {.Caption = "Schema:"}},
    {"txtUserSchema", TextBox, {9840, 120, 2520, 315},
     {.ToolTipText = "Eventuale schema utente per limitare l'accesso alle tabelle (user schema / table space)",
      .TabIndex = 2}},
    {kFrame, Frame, {120, 540, 3960, 6780}, {.Caption = "STRUTTURA ARCHIVI:", .TabIndex = 3}},
    {"lblOrigin", Label, {120, 270, 3720, 255}, {.Caption = "Archivio Origine:", .Container = kFrame}},
    {"txtOriginTableFilter", TextBox, {120, 540, 1020, 315},
     {.ToolTipText = "Prefisso Tabelle per filtro sulla parte iniziale dei nomi di quelle da considerare",
      .TabIndex = 0, .Container = kFrame}},
    {"cboOriginTables", ComboBox, {1140, 540, 2280, 315}, {.TabIndex = 1, .Container = kFrame, .Style = 2, .Sorted = true}},
    {"cmdViewData", ctlVyCommand, {3420, 540, 420, 315},
     {.Caption = "8", .Font = {"Webdings", 9.75}, .ToolTipText = "Visualizza i dati contenuti nella tabella",
      .TabIndex = 2, .Enabled = false, .Container = kFrame, .Look = vy::ictSmallComboRight}},
    {"lstOriginFields", ListBox, {120, 915, 3720, 2325}, {.TabIndex = 3, .Container = kFrame}},
    {"lblDestination", Label, {120, 3330, 3720, 255}, {.Caption = "Archivio Destinazione:", .Container = kFrame}},
    {"odbtDestinationTree", vy::kind::VyDBTree, {120, 3600, 3720, 3060}, {.TabIndex = 4, .Container = kFrame}},
    {"dgTables", DataGrid, {4200, 540, 8160, 2700}, {.TabIndex = 4}},
    {"cmdAdd", ctlVyCommand, {4200, 3300, 1320, 375},
     {.Caption = "&Aggiungi", .ToolTipText = "Aggiunge importazione tabella", .TabIndex = 5, .Look = vy::ictSmallComboLeft}},
    {"cmdConfirm", ctlVyCommand, {5520, 3300, 1320, 375},
     {.Caption = "&Salva", .ToolTipText = "Conferma importazione tabella", .TabIndex = 6, .Look = vy::ictSmallComboRight}},
    {"cboSelGroup", ComboBox, {6960, 3330, 2640, 315},
     {.ToolTipText = "Filtra solo le configurazioni relative al gruppo di profili selezionato", .TabIndex = 7, .Style = 2}},
    {"cmdDelete", ctlVyCommand, {9720, 3300, 1320, 375},
     {.Caption = "&Elimina", .ToolTipText = "Elimina importazione tabella", .TabIndex = 8, .Look = vy::ictSmallComboLeft}},
    {"cmdCancelRow", ctlVyCommand, {11040, 3300, 1320, 375},
     {.Caption = "&Annulla", .ToolTipText = "Annulla le modifiche alle impostazioni correnti", .TabIndex = 9,
      .Look = vy::ictSmallComboRight}},
    {"dpConfig", kMigrationPanel, {4200, 3780, 8160, 3540}, {.TabIndex = 10}},
    {"DataPnlManager", kMigrationPanelManager, {11880, 7440, 480, 420}, {.Visible = false}},
    {"lblUltimaDataMigrazione", Label, {120, 7500, 2160, 255}, {.Caption = "Data Ripartenza Migrazione:"}},
    {"mskUltimaDataMigrazione", MaskEdBox, {2280, 7455, 1200, 315},
     {.ToolTipText = "Data relativa all'ultima migrazione effettuata usata per la ripartenza di quella successiva",
      .TabIndex = 11}},
    {"lblVerUltimaMigrazione", Label, {3600, 7500, 2160, 255}, {.Caption = "Versione Ultima Migrazione:"}},
    {"mskVerUltimaMigrazione", MaskEdBox, {5760, 7455, 900, 315}, {.TabIndex = 12}},
    {"cmdTest", ctlVyCommand, {7560, 7410, 1440, 420}, {.Caption = "&TEST", .TabIndex = 13, .Look = vy::ictBigBase}},
    {"cmdDBManager", ctlVyCommand, {9120, 7410, 1620, 420},
     {.Caption = "Analisi Dati...", .TabIndex = 14, .Look = vy::ictBigBase}},
    {"cmdOK", ctlVyCommand, {10860, 7410, 1500, 420}, {.Caption = "&Chiudi", .TabIndex = 15, .Look = vy::ictBigBase}},
    {"dbgOriginData", DataGrid, {1980, 1455, 8500, 4000}, {.TabIndex = 16, .Visible = false}},
    {"sbStatusBar", StatusBar, {0, 7980, 12465, 360}, {.Align = ui::vbAlignBottom}},
};

const QString kOriginConnection = u"ConnessioneArchivioOrigine"_s;

} // namespace

frmDataMigrationConfig::frmDataMigrationConfig()
    : ExchangeConfigWindow(nullptr, {"MigrazioneTabelle", "NomeDestinazione,QueryOrigine"})
{
    setObjectName(u"frmDataMigrationConfig"_s);
    ui::buildForm(this, kMigrationForm, kMigrationControls);
    setUpSharedControls();
    txtUserSchema = ui::control<QLineEdit>(this, "txtUserSchema");
    txtOriginTableFilter = ui::control<QLineEdit>(this, "txtOriginTableFilter");
    frmArchiveStruct = ui::control<ui::Frame>(this, kFrame);
    cboOriginTables = ui::control<ui::ComboBox>(this, "cboOriginTables");
    cmdViewData = ui::control<vy::ctlVyCommand>(this, "cmdViewData");
    lstOriginFields = ui::control<ui::ListBox>(this, "lstOriginFields");
    odbtDestinationTree = ui::control<vy::VyDBTree>(this, "odbtDestinationTree");
    odbtDestinationTree->setInfoTypeSelection(vy::itInternalName);
    odbtDestinationTree->setHideSystemInfo(true);
    odbtDestinationTree->setHidePropertiesInfo(true);
    mskUltimaDataMigrazione = ui::control<ui::MaskEdBox>(this, "mskUltimaDataMigrazione");
    mskVerUltimaMigrazione = ui::control<ui::MaskEdBox>(this, "mskVerUltimaMigrazione");
    cmdDBManager = ui::control<vy::ctlVyCommand>(this, "cmdDBManager");
    dbgOriginData = ui::control<ui::DataGrid>(this, "dbgOriginData");
    mskUltimaDataMigrazione->setFormat(u"dd/mm/yyyy"_s);
    // The viewer lies over the window while it is shown.
    dbgOriginData->setProperty("overlapsByDesign", true);
    dpConfig->setPanelBorder(false);

    // Every change of the connection's boxes forgets what was listed.
    for (QLineEdit *box : {txtConnection, txtUserSchema, txtOriginTableFilter})
        connect(box, &QLineEdit::textChanged, this, [this] { SetOriginStructureEnabled(false); });
    // Leaving the schema or the prefix with nothing listed lists again.
    for (QLineEdit *box : {txtUserSchema, txtOriginTableFilter}) box->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(txtConnection), static_cast<QWidget *>(cboOriginTables),
                       static_cast<QWidget *>(lstOriginFields)})
        w->installEventFilter(this);
    // The focus goes to the tree's own parts.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && odbtDestinationTree->isAncestorOf(now)) SetStatusMsg(u"Struttura del database di destinazione"_s);
    });
    connect(odbtDestinationTree, &vy::VyDBTree::OnDblClick, this, [this](const QString &path) {
        DestinationChosen(path, odbtDestinationTree->SelectedFieldTable(), odbtDestinationTree->SelectedColumn());
    });
    dbgOriginData->installEventFilter(this);

    connect(cmdConnectionConfig, &vy::ctlVyCommand::Click, this, &frmDataMigrationConfig::cmdConnectionConfig_Click);
    connect(cboOriginTables, &ui::ComboBox::Click, this, &frmDataMigrationConfig::cboOriginTables_Click);
    connect(lstOriginFields, &ui::ListBox::Click, this, &frmDataMigrationConfig::lstOriginFields_Click);
    connect(lstOriginFields, &ui::ListBox::DblClick, this, &frmDataMigrationConfig::lstOriginFields_DblClick);
    connect(cmdViewData, &vy::ctlVyCommand::Click, this, &frmDataMigrationConfig::cmdViewData_Click);
    connect(cmdDBManager, &vy::ctlVyCommand::Click, this, &frmDataMigrationConfig::cmdDBManager_Click);
}

// A step that fails shows its error and leaves the later ones undone (a
// stored restart date that is no date leaves the list unbound).
void frmDataMigrationConfig::Form_Load()
{
    m_activated = false;
    try {
        modZentoFormUtility::ApplyProgramFormFont(this);
        QString connection = param(kOriginConnection);
        if (connection.isEmpty()) connection = param(u"DBOriginConnectionString"_s);
        showConnection(connection);
        txtUserSchema->setText(param(u"SchemaUtenteArchivioOrigine"_s));
        txtOriginTableFilter->setText(param(u"FiltroTabelleOrigine"_s));
        mskUltimaDataMigrazione->setText(
            vb::CStr(vb::CDate(com::Variant(param(u"UltimaDataMigrazione"_s, u"01/01/2002"_s)))).toString());
        mskVerUltimaMigrazione->setText(param(u"VersioneProssimoAggiornamento"_s, u"0"_s));
        cboSelGroup->setListIndex(0);
        odbtDestinationTree->setDatabase(program().database);
        LoadConfigurationList();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
    SetOriginStructureEnabled(false);
}

void frmDataMigrationConfig::Form_Activate()
{
    ExchangeConfigWindow::Form_Activate();
    if (m_activated) return;
    m_activated = true;
    if (!txtConnection->text().isEmpty() && cboOriginTables->ListCount() == 0) LoadOriginTables();
}

void frmDataMigrationConfig::Form_Unload(bool &)
{
    m_originTable.clear();
    hideOriginData();
    m_originData.reset();
}

void frmDataMigrationConfig::storeParameters()
{
    setParam(kOriginConnection, connectionToStore());
    setParam(u"SchemaUtenteArchivioOrigine"_s, txtUserSchema->text());
    setParam(u"FiltroTabelleOrigine"_s, txtOriginTableFilter->text());
    setParam(u"UltimaDataMigrazione"_s,
                           clsKestrel::FormatParameter(com::Variant(mskUltimaDataMigrazione->Text()), krxdDate));
}

void frmDataMigrationConfig::cmdConnectionConfig_Click()
{
    try {
        if (editConnection()) LoadOriginTables();
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void frmDataMigrationConfig::DestinationChosen(const QString &dataPath, const std::shared_ptr<clsTable> &fieldTable,
                                               const std::shared_ptr<clsDefColumn> &column)
{
    if (dataPath.isEmpty() || !mayChangeCurrentRow()) return;
    try {
        const auto &rows = ConfigurationRows();
        if (rows->ColValueStr(u"NomeDestinazione"_s).isEmpty() && fieldTable)
            rows->setColValue(u"NomeDestinazione"_s, fieldTable->Name());
        ui::Clipboard::Clear();
        if (!column) return;
        ui::Clipboard::SetText(column->Name(false));
        ui::MsgBox(u"Il campo di destinazione <"_s + column->Name(false) + u"> è stato copiato negli appunti"_s, ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

void frmDataMigrationConfig::cmdTest_Click()
{
    if (!hasValidRow()) {
        ui::Beep();
        return;
    }
    try {
        const auto &rows = ConfigurationRows();
        const QString table = rows->ColValueStr(u"NomeDestinazione"_s);
        const QString answer = ui::InputBox(u"Test di migrazione tabella '"_s + table + u"'\r\r(indicare il numero di records da provare)"_s,
                                            u"TEST MIGRAZIONE"_s, u"5"_s);
        if (answer.isEmpty()) return;
        if (!vb::IsNumeric(com::Variant(answer))) {
            ui::MsgBox(u"Devi specificare un numero valido"_s, ui::vbOKOnly);
            return;
        }
        setParam(kOriginConnection, connectionToStore());
        const com::Variant typed(mskUltimaDataMigrazione->Text());
        const double restart = vb::IsDate(typed) ? vb::CDate(typed).toDate().serial : vb::Now().toDate().serial;
        const int16_t profile =
            int16_t(chosenProfile() >= 0 ? -chosenProfile() : rows->ColValueNum(u"Profilo"_s).toLong());
        modMigrateExport::RunMigration(this, restart, 0, QString(), vb::CLng(com::Variant(answer)).toLong(), table,
                                       profile, false, true, true);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

} // namespace quorvik
