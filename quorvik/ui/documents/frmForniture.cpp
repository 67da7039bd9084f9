#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind ctlVyDataPnlManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

const ui::FormDesign kForm = {
    .Caption = "Operazione Fornitore / Acquisto",
    .Width = 11100,
    .Height = 8520,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

constexpr const char *kBottom = "pnlBottom";
constexpr const char *kDest = "picSel_Destinazione";
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kDarkBlue = 0x800000;
constexpr ui::DesignFont kCodeFont = {"MS Sans Serif", 12, true};
constexpr ui::DesignFont kBold = {.Bold = true};
constexpr ui::DesignFont kTotalFont = {"MS Sans Serif", 14, true};

// The design measures of the frame, in twips.
const ui::ControlDesign kControls[] = {
    {"DataPanel", ctlVyDataPanel, {30, 30, 9705, 2445}, {.TabIndex = 0}},
    {"ctlVyDataPnlManager1", ctlVyDataPnlManager, {10400, 1500, 480, 480}},
    {"cmdImport", ctlVyCommand, {9810, 420, 1095, 405},
     {.Caption = "&Importa", .ToolTipText = "Importa una fattura elettronica del fornitore", .TabStop = false}},
    {kDest, PictureBox, {0, 0, 1395, 1185}, {.Visible = false, .BorderStyle = 0}},
    {"optDest_Sede", OptionButton, {60, 60, 1260, 285}, {.Caption = "Sede", .Container = kDest}},
    {"optDest_Sped", OptionButton, {60, 420, 1260, 285}, {.Caption = "Spedizione", .Container = kDest}},
    {"optDest_Altro", OptionButton, {60, 780, 1260, 285}, {.Caption = "Altro", .Container = kDest}},
    // The command row.
    {"lnButtons", Line, {30, 2550, 10875, 2550}},
    {"chkSoloArticoliFornitore", CheckBox, {60, 2625, 3300, 240},
     {.Caption = "Solo articoli del fornitore [F8]", .TabStop = false}},
    {"chkFind_Aggiuntivo", CheckBox, {60, 2880, 3300, 240},
     {.Caption = "Codice aggiuntivo [Shift+F8]", .TabStop = false}},
    {"chkRequest_Quantita", CheckBox, {3480, 2700, 255, 255},
     {.ToolTipText = "Chiede la quantità ad ogni articolo inserito", .TabStop = false}},
    {"cmdEdit_Quantita", ctlVyCommand, {3750, 2640, 1455, 405},
     {.Caption = "Quantità [F5]", .ToolTipText = "Modifica la quantità dell'articolo selezionato", .TabStop = false}},
    {"spinQuantita", UpDown, {5220, 2640, 255, 405}, {.TabStop = false}},
    {"cmdEdit", ctlVyCommand, {5550, 2640, 1485, 405},
     {.Caption = "Modifica [F12]", .ToolTipText = "Modifica l'articolo selezionato", .TabStop = false}},
    {"cmdDeleteItem", ctlVyCommand, {7050, 2640, 1485, 405},
     {.Caption = "Elimina [F10]", .ToolTipText = "Elimina l'articolo selezionato", .TabStop = false}},
    {"cmdLoadFrom", ctlVyCommand, {8670, 2640, 2235, 405},
     {.Caption = "&da Trasp. / Ordine", .ToolTipText = "Importa righe da ordini e documenti di trasporto",
      .TabStop = false}},
    // The left column: article entry and sectors.
    {"cboClassType", ComboBox, {30, 3120, 3255, 315}, {.TabStop = false, .Style = 2}},
    {"Label10", Label, {30, 3330, 3255, 285}, {.Caption = "SELEZIONE ARTICOLO", .Font = kBold, .ForeColor = kDarkBlue}},
    {"txtCode_Articolo", TextBox, {30, 3630, 2355, 330}, {.Font = kCodeFont, .TabIndex = 1}},
    {"cmdAutoAdd", ctlVyCommand, {2400, 3660, 885, 315},
     {.Caption = "F2", .ToolTipText = "Aggiunge l'articolo del codice; senza codice apre l'elenco degli articoli [F2]",
      .TabStop = false}},
    {"dgSettori", DataGrid, {30, 3975, 3255, 2940}, {.TabIndex = 3}},
    // The rows area.
    {"lnGrid", Line, {3480, 3060, 3480, 6960}},
    {"dgDettagli", DataGrid, {3510, 3060, 7395, 3900}, {.TabIndex = 2}},
    {"cmdGridSetting", ctlVyCommand, {3480, 3060, 345, 225},
     {.Caption = "#", .ToolTipText = "Impostazione Griglia", .TabStop = false}},
    {"lnGridDiv", Line, {3480, 5400, 10905, 5400}, {.Visible = false}},
    {"lblArticoli1", Label, {3510, 5460, 195, 1500},
     {.Caption = "> L I B E R I", .Font = kBold, .Visible = false, .ForeColor = kDarkBlue}},
    {"dgDettagli1", DataGrid, {3720, 5460, 7185, 1500}, {.TabIndex = 4, .Visible = false}},
    // The bottom panel: totals, warnings, print option, the two buttons.
    {kBottom, PictureBox, {0, 6975, 11100, 1545}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lnBottom", Line, {30, 30, 11040, 30}, {.Container = kBottom}},
    {"lblImponibileCap", Label, {120, 240, 1020, 240}, {.Caption = "Imponibile:", .Container = kBottom}},
    {"lblImponibile", Label, {1140, 210, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblIvaCap", Label, {120, 600, 1020, 240}, {.Caption = "Iva:", .Container = kBottom}},
    {"lblIva", Label, {1140, 570, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblTotaleCap", Label, {2760, 240, 780, 240}, {.Caption = "Totale:", .Font = kBold, .Container = kBottom}},
    {"lblTotale", Label, {3540, 150, 1860, 420}, {.Font = kTotalFont, .Container = kBottom, .ForeColor = kDarkBlue}},
    {"lblTotQnt", Label, {3540, 630, 1860, 300},
     {.ToolTipText = "Quantità totale degli articoli", .Container = kBottom}},
    {"lblReso", Label, {5520, 240, 1500, 240},
     {.Caption = "RESO", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"lblSottoScorta", Label, {5520, 540, 1500, 240},
     {.Caption = "SCORTA", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"chkPrintDocument", CheckBox, {120, 1080, 2400, 285},
     {.Caption = "Stampa documento [F4] ", .TabStop = false, .Container = kBottom}},
    {"cmdCompleteData", ctlVyCommand, {5520, 900, 1740, 390},
     {.Caption = "-  &STRUMENTI  -", .TabStop = false, .Container = kBottom}},
    {"cmdConfirm", ctlVyCommand, {7380, 210, 1365, 945},
     {.Caption = "Conferma", .TabStop = false, .Container = kBottom, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {8850, 210, 1365, 945},
     {.Caption = "Annulla", .TabStop = false, .Cancel = false, .Container = kBottom, .Look = vy::ictBigCancel}},
};

QPointer<frmForniture> g_form;

} // namespace

frmForniture &frmForniture::instance()
{
    if (!g_form) g_form = new frmForniture;
    return *g_form;
}

frmForniture *frmForniture::existing() { return g_form; }

frmForniture::frmForniture(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmForniture"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui::buildForm(this, kForm, kControls);
    findControls();
    connectControls();
}

frmForniture::~frmForniture() = default;

void frmForniture::findControls()
{
    const auto command = [this](const char *name) { return ui::control<vy::ctlVyCommand>(this, name); };
    const auto check = [this](const char *name) { return ui::control<ui::CheckBox>(this, name); };
    const auto label = [this](const char *name) { return ui::control<QLabel>(this, name); };
    const auto grid = [this](const char *name) { return ui::control<ui::DataGrid>(this, name); };
    const auto line = [this](const char *name) { return ui::control<ui::Line>(this, name); };
    DataPanel = ui::control<vy::ctlVyDataPanel>(this, "DataPanel");
    ctlVyDataPnlManager1 = ui::control<vy::ctlVyDataPnlManager>(this, "ctlVyDataPnlManager1");
    picSel_Destinazione = ui::control<ui::PictureBox>(this, kDest);
    cmdImport = command("cmdImport");
    cmdLoadFrom = command("cmdLoadFrom");
    chkSoloArticoliFornitore = check("chkSoloArticoliFornitore");
    chkFind_Aggiuntivo = check("chkFind_Aggiuntivo");
    chkRequest_Quantita = check("chkRequest_Quantita");
    cmdEdit_Quantita = command("cmdEdit_Quantita");
    spinQuantita = ui::control<ui::UpDown>(this, "spinQuantita");
    cmdEdit = command("cmdEdit");
    cmdDeleteItem = command("cmdDeleteItem");
    cboClassType = ui::control<ui::ComboBox>(this, "cboClassType");
    Label10 = label("Label10");
    txtCode_Articolo = ui::control<QLineEdit>(this, "txtCode_Articolo");
    cmdAutoAdd = command("cmdAutoAdd");
    dgDettagli = grid("dgDettagli");
    dgDettagli1 = grid("dgDettagli1");
    dgSettori = grid("dgSettori");
    lblArticoli1 = label("lblArticoli1");
    lblArticoli1->setWordWrap(true);
    lblArticoli1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The data grids hold a settings button of the same name: the form's is its own child.
    cmdGridSetting = findChild<vy::ctlVyCommand *>(QStringLiteral("cmdGridSetting"), Qt::FindDirectChildrenOnly);
    cmdGridSetting->raise();
    lnGrid = line("lnGrid");
    lnGridDiv = line("lnGridDiv");
    lnBottom = line("lnBottom");
    lnButtons = line("lnButtons");
    // The line beside the grids ends where the bottom panel starts; the
    // class combo lies over the caption above the code field, and the
    // settings button on the rows grid's corner.
    for (QWidget *over : std::initializer_list<QWidget *>{lnGrid, cboClassType, cmdGridSetting})
        over->setProperty("overlapsByDesign", true);
    pnlBottom = ui::control<ui::PictureBox>(this, kBottom);
    cmdConfirm = command("cmdConfirm");
    cmdCancel = command("cmdCancel");
    cmdCompleteData = command("cmdCompleteData");
    chkPrintDocument = check("chkPrintDocument");
    lblImponibile = label("lblImponibile");
    lblIva = label("lblIva");
    lblTotale = label("lblTotale");
    lblTotQnt = label("lblTotQnt");
    for (QLabel *amount : {lblImponibile, lblIva, lblTotale, lblTotQnt})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblReso = label("lblReso");
    lblSottoScorta = label("lblSottoScorta");
    for (QLabel *warning : {lblReso, lblSottoScorta}) documentform::GreyWhenUnlit(warning);

    tmFunc = new ui::TimerControl(this);
    tmFunc->setObjectName(QStringLiteral("tmFunc"));
    tmFunc->setInterval(1);
    tmFunc->setEnabled(false);

    mnuTools = new QMenu(QStringLiteral("Tools"), this);
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuToolsEEnvoice = mnuTools->addMenu(QStringLiteral("&Fatturazione Elettronica"));
    mnuToolsEEnvoice->setObjectName(QStringLiteral("mnuToolsEEnvoice"));
    mnuToolsEnvoiceSubjFromQRCode = mnuToolsEEnvoice->addAction(QStringLiteral("Identifica Cliente da QR Code..."));
    mnuToolsEnvoiceSubjFromQRCode->setObjectName(QStringLiteral("mnuToolsEnvoiceSubjFromQRCode"));

    cboClassType->AddItem(QStringLiteral("MAGAZZINO"));
    cboClassType->AddItem(QStringLiteral("LIBERI   (senza codice)"));
    cboClassType->setListIndex(0);
    // Shown, the combo covers the caption above the code field.
    cboClassType->raise();
}

void frmForniture::connectControls()
{
    const auto click = [this](vy::ctlVyCommand *button, void (frmForniture::*handler)()) {
        connect(button, &vy::ctlVyCommand::Click, this, handler);
    };
    click(cmdAutoAdd, &frmForniture::cmdAutoAdd_Click);
    click(cmdConfirm, &frmForniture::cmdConfirm_Click);
    click(cmdCancel, &frmForniture::cmdCancel_Click);
    click(cmdCompleteData, &frmForniture::cmdCompleteData_Click);
    connect(mnuToolsEnvoiceSubjFromQRCode, &QAction::triggered, this, &frmForniture::mnuToolsEnvoiceSubjFromQRCode_Click);
    // Imports and row editing come with the form's later roads.
    for (vy::ctlVyCommand *later : {cmdImport, cmdLoadFrom, cmdEdit_Quantita, cmdEdit, cmdDeleteItem})
        connect(later, &vy::ctlVyCommand::Click, this, [this] {
            ui::MsgBox(QStringLiteral("La funzione non è ancora disponibile."), ui::vbInformation);
            Set_FocusArticolo();
        });
    connect(chkRequest_Quantita, &ui::CheckBox::Click, this, &frmForniture::chkRequest_Quantita_Click);
    for (ui::CheckBox *box : {chkFind_Aggiuntivo, chkSoloArticoliFornitore})
        connect(box, &ui::CheckBox::Click, this, &frmForniture::Set_FocusArticolo);
    connect(txtCode_Articolo, &QLineEdit::textChanged, this, &frmForniture::txtCode_Articolo_Change);
    ui::setKeyPressHandler(txtCode_Articolo, [this](int16_t &key) {
        if (key != 13 && key != 10) return;
        const QChar end(key);
        key = 0;
        // Enter in the empty field confirms; after a code it ends the code,
        // as a scanner's line end does.
        if (txtCode_Articolo->text().isEmpty() && end == u'\r') cmdConfirm_Click();
        else txtCode_Articolo->setText(txtCode_Articolo->text() + end);
    });
    ui::setKeyDownHandler(txtCode_Articolo, [this](int16_t &key, int16_t) {
        if (key != 40 || m_blnLiberoNoMagazzino || !dgSettori->isVisible() || !dgSettori->isEnabled()) return;
        dgSettori->setFocus();
        key = 0;
    });
    connect(DataPanel, &vy::ctlVyDataPanel::LostFocus, this, &frmForniture::DataPanel_LostFocus);
    connect(DataPanel, &vy::ctlVyDataPanel::OnChangeFieldsGroup, this, &frmForniture::DataPanel_OnChangeFieldsGroup);
    connect(DataPanel, &vy::ctlVyDataPanel::OnBusyNotification, this, &frmForniture::DataPanel_OnBusyNotification);
    connect(DataPanel, &vy::ctlVyDataPanel::OnDataStateChange, this,
            [this](std::shared_ptr<clsDataSource> &ds) { DataPanel_OnDataStateChange(ds); });
    connect(tmFunc, &ui::TimerControl::Timer, this, &frmForniture::tmFunc_Timer);
    // The confirm look would make its button the window's Enter, which
    // belongs to the code field here.
    cmdConfirm->setDefault(false);
    cmdCancel->setCancel(true);
}

// ---- the frame's events ---------------------------------------------------------------

void frmForniture::Form_Activate()
{
    if (!m_objForniture && m_blnFirstActivate) {
        m_blnFirstActivate = false;
        std::shared_ptr<clsDataSource> none;
        if (!addFornitura(none, nullptr, 0)) Unload();
    }
    m_blnFirstActivate = false;
}

void frmForniture::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    if (unloadMode != ui::vbFormControlMenu) return;
    if (!m_objForniture || !m_objDettagli || !m_objDettagli1) return;
    if (m_objForniture->ColValueBool(QStringLiteral("Archiviato")) && !m_objForniture->RowChanging()) return;
    if (m_objDettagli->RowCount(false) <= 0 && m_objDettagli1->RowCount(false) <= 0) return;
    ui::MsgBox(QStringLiteral("<OPERAZIONE NON COMPLETATA>\r"
                              "Usare gli appositi tasti (Conferma/Annulla) per completare l'operazione..."),
               ui::vbInformation);
    cancel = true;
}

void frmForniture::Form_Unload(bool &cancel)
{
    if (!Cancel_Fornitura()) {
        cancel = true;
        return;
    }
    m_objDettagli1.reset();
    m_objSettori.reset();
    dgDettagli1->setDataSource(nullptr);
    dgSettori->setDataSource(nullptr);
    modZentoFormUtility::SaveFormPosition(this, false, false);
    try {
        if (m_objGridSetting) m_objGridSetting->SaveSetting();
    } catch (const com::ComError &e) {
        // The form closes all the same; the columns keep their last widths.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    m_blnExited = true;
    program().DocumentFormOpen = false;
    if (QWidget *main = parentWidget()) main->activateWindow();
}

void frmForniture::Form_Resize() { queueFunction(QStringLiteral("Form_Resize")); }

void frmForniture::Arrange_Form()
{
    documentform::ArrangeGrids({this, dgDettagli, dgDettagli1, lblArticoli1, dgSettori, pnlBottom, cmdCancel, lnGrid,
                                 lnGridDiv, lnBottom, lnButtons});
}

void frmForniture::queueFunction(const QString &name)
{
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

void frmForniture::tmFunc_Timer()
{
    // A request queued while another runs waits for a later tick.
    if (m_blnInTimer) return;
    m_blnInTimer = true;
    const QString name = tmFunc->Tag();
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        if (name == QStringLiteral("Form_Resize")) Arrange_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        ui::Screen::setMousePointer(ui::vbDefault);
    }
    m_blnInTimer = false;
}

// ---- the header panel ------------------------------------------------------------------

bool frmForniture::panelActive() const
{
    QWidget *active = ActiveControl();
    return active && (active == DataPanel || DataPanel->isAncestorOf(active));
}

void frmForniture::DataPanel_LostFocus()
{
    try {
        if (m_objDettagli) m_objDettagli->RefreshIfNeeded();
    } catch (const com::ComError &) {
    }
}

void frmForniture::DataPanel_OnChangeFieldsGroup(const QString &group)
{
    documentform::PlaceDestinationPicker(DataPanel, picSel_Destinazione, group == QStringLiteral("Dest./Prov."),
                                         m_sngDataPanelWidth);
}

void frmForniture::DataPanel_OnBusyNotification(bool busy)
{
    if (busy || !panelActive()) return;
    auto ds = DataPanel->DataSource();
    if (!ds || ds->RowChanging(false, false)) return;
    Set_FocusArticolo();
    QApplication::processEvents();
}

void frmForniture::DataPanel_OnDataStateChange(const std::shared_ptr<clsDataSource> &ds)
{
    if (panelActive() && ds && !ds->RowChangingDataStarted(false)) Set_FocusArticolo();
}

// ---- totals and focus --------------------------------------------------------------------

void frmForniture::Refresh_Totali(clsDataSource &header)
{
    documentform::ShowTotals(header, lblImponibile, lblIva, lblTotale, lblTotQnt);
}

void frmForniture::Set_FocusArticolo()
{
    // Free rows are entered in their own panel, which comes with the free
    // rows' road; until then the code field is the only target.
    if (txtCode_Articolo->isVisible() && txtCode_Articolo->isEnabled()) txtCode_Articolo->setFocus();
}

// ---- the tools button -----------------------------------------------------------------

void frmForniture::cmdCompleteData_Click() { mnuTools->exec(cmdCompleteData->mapToGlobal(QPoint(0, 0))); }

void frmForniture::mnuToolsEnvoiceSubjFromQRCode_Click()
{
    if (SetSubjectFromQRCode(m_objForniture, QStringLiteral("Fornitore"), this)) Refresh_Form();
}

} // namespace quorvik
