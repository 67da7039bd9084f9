/*
 * Builds the window of the sales form and ties it to its handlers. Constant tables describe the
 * controls; the constructor turns them into widgets, findControls fetches these by name into the
 * members and adds the timers and menus, and connectControls attaches signals, key handlers and
 * event hooks. The three steps depend on each other in that order. Control names are the link
 * between the tables and the members, and action names between some menu entries and the command
 * queue, so a rename has to be made on both sides. One instance is created on first use and kept
 * when closed.
 */
#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/EventHook.h"

#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/FreeArticlePanelDesign.h"
#include "quorvik/ui/documents/DocumentGrids.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"

#include "com/ComError.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <functional>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
// Joins the panel's class to the type name used in the design, so that the table below can list it
// like any other kind of control.
const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");

// The size agrees with the tables: the bottom panel starts at 7980 and is 1260 high, which gives
// 9240, and it is as wide as the form, 11880. A change to one of these needs the others adjusted.
const ui::FormDesign kForm = {
    .Caption = "Operazione Cliente / Vendita",
    .Width = 11880,
    // The header panel shows the document's number and date without its
    // scroll bar.
    .Height = 9240,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

// Names of containers, shared by the tables and findControls so that children, parent and lookup
// agree. The panel named by kFree has no row in this file's tables; it comes with the free article
// rows joined in by the constructor.
constexpr const char *kBottom = "pnlBottom";
constexpr const char *kFree = "picControls_Lib";
constexpr const char *kDest = "picSel_Destinazione";
// Colours hold red in the lowest byte and blue in the highest of the three, the reverse of the web
// order: 0x0000FF is full red and 0x800000 a half-strength blue.
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kDarkBlue = 0x800000;
constexpr ui::DesignFont kCodeFont = {"MS Sans Serif", 12, true};
// Sets the weight alone and names no font or size, unlike the constants around it.
constexpr ui::DesignFont kBold = {.Bold = true};
constexpr ui::DesignFont kTotalFont = {"MS Sans Serif", 14, true};
constexpr ui::DesignFont kSymbols = {"Webdings", 14};

// A row gives the name, the kind, the rectangle as left, top, width and height, and the properties
// that differ from the defaults. Positions inside a container count from its own corner:
// optDest_Sped at 60, 390 lies in a panel at 7440, 660, so on the form it is at 7500, 1050.
const ui::ControlDesign kBeforeFreePanel[] = {
    // The header: its panel, the accompanying-invoice box, the customer's
    // status, the note.
    {"DataPanel", ctlVyDataPanel, {60, 60, 8760, 3420}, {.TabIndex = 0}},
    {kDest, PictureBox, {7440, 660, 1320, 1080}, {.Visible = false, .BorderStyle = 0}},
    {"optDest_Sede", OptionButton, {60, 60, 1200, 285}, {.Caption = "Sede", .Container = kDest}},
    {"optDest_Sped", OptionButton, {60, 390, 1200, 285}, {.Caption = "Spedizione", .Container = kDest}},
    {"optDest_Altro", OptionButton, {60, 720, 1200, 285}, {.Caption = "Altro", .Container = kDest}},
    {"chkEnable_Accompagnatoria", CheckBox, {8940, 60, 2820, 300},
     {.Caption = "ACCOMPAGNATORIA   [F11]", .Font = kBold, .TabStop = false}},
    {"imgStatus", PictureBox, {11400, 420, 360, 360}, {.Visible = false, .BorderStyle = 0, .BackColor = kRed}},
    {"lblNote", Label, {8940, 480, 2400, 240}, {.Caption = "Rif./Note:"}},
    {"txtNote", MultiLineTextBox, {8940, 780, 2820, 1020}, {.TabIndex = 20}},
    {"cmdAddRiferimento", ctlVyCommand, {8940, 1860, 1380, 330}, {.Caption = "Rif. [F7]", .TabStop = false}},
    {"cmdEdit_Note", ctlVyCommand, {10380, 1860, 1380, 330}, {.Caption = "Edit [F8]", .TabStop = false}},
    {"cmdLoadFrom", ctlVyCommand, {8940, 2220, 2820, 330},
     {.Caption = "&Trasp. / Ordine  [F9]", .ToolTipText = "Importa righe da ordini, vendite e documenti di trasporto",
      .TabStop = false}},
    // Article entry.
    {"cboClassType", ComboBox, {120, 3480, 2280, 315}, {.TabStop = false, .Style = 2}},
    {"lblSelezione", Label, {2460, 3540, 3000, 240}, {.Caption = "SELEZIONE ARTICOLO", .Font = kBold, .ForeColor = kDarkBlue}},
    {"txtCode_Articolo", TextBox, {120, 3840, 3960, 420}, {.Font = kCodeFont, .TabIndex = 1}},
    {"cmdAutoAdd", ctlVyCommand, {4140, 3840, 540, 420},
     {.Caption = "F2", .ToolTipText = "Aggiunge l'articolo del codice; senza codice apre l'elenco degli articoli [F2]",
      .TabStop = false}},
    {"chkRequest_Quantita", CheckBox, {4740, 3900, 1380, 300},
     {.Caption = "Chiedi Q.tà", .ToolTipText = "Chiede la quantità ad ogni articolo inserito", .TabStop = false}},
    {"spinQuantita", UpDown, {6180, 3840, 255, 420}, {.TabStop = false}},
    {"cmdEdit_Quantita", ctlVyCommand, {6480, 3840, 900, 420},
     {.Caption = "Q.tà [F5]", .ToolTipText = "Modifica la quantità dell'articolo selezionato", .TabStop = false}},
    {"lblSconto", Label, {7440, 3900, 1020, 240}, {.Caption = "&Sconto (%):"}},
    {"txtSconto", MaskEdBox, {8460, 3840, 720, 420},
     {.ToolTipText = "Percentuale di sconto da applicare alla vendita dell'articolo", .TabIndex = 2}},
    {"cmdScontoFormula", ctlVyCommand, {9210, 3840, 420, 420},
     {.Caption = "f", .ToolTipText = "Calcolo dello sconto da formula", .TabStop = false}},
    {"cmdEdit", ctlVyCommand, {9690, 3840, 720, 420},
     {.Caption = "[F12]", .ToolTipText = "Modifica l'articolo selezionato", .TabStop = false}},
    {"cmdDeleteItem", ctlVyCommand, {10470, 3840, 720, 420},
     {.Caption = "[F10]", .ToolTipText = "Elimina l'articolo selezionato", .TabStop = false}},
    {"cmdOptions", ctlVyCommand, {11250, 3840, 510, 420}, {.Caption = "...", .ToolTipText = "Opzioni", .TabStop = false}},
};

// Free articles, over the code field in their mode, come between the two.
const ui::ControlDesign kAfterFreePanel[] = {
    // The grids: sectors on the left, the rows, the rows of the other kind.
    {"cmdGridSetting", ctlVyCommand, {11400, 3540, 360, 270},
     {.Caption = "#", .ToolTipText = "Impostazione Griglia", .TabStop = false}},
    {"dgSettori", DataGrid, {120, 4500, 2700, 3360}, {.TabIndex = 12}},
    {"pnlTouch", PictureBox, {120, 4500, 2700, 3360}, {.Visible = false}},
    // The touch panel's control keys down its left side, the model of its
    // keys beside them.
    {"cmdTouchPrev", CommandButton, {60, 60, 600, 480},
     {.Caption = "5", .Font = kSymbols, .ToolTipText = "Precedente", .TabStop = false, .Container = "pnlTouch"}},
    {"cmdTouchLarge", CommandButton, {60, 540, 600, 480},
     {.Caption = "1", .Font = kSymbols, .ToolTipText = "Dimensione", .TabStop = false, .Container = "pnlTouch"}},
    {"cmdTouchReturn", CommandButton, {60, 1020, 600, 1800},
     {.Caption = "9", .Font = kSymbols, .ToolTipText = "Indietro", .TabStop = false, .Container = "pnlTouch"}},
    {"cmdTouchNext", CommandButton, {60, 2820, 600, 480},
     {.Caption = "6", .Font = kSymbols, .ToolTipText = "Successivo", .TabStop = false, .Container = "pnlTouch"}},
    {"cmdTouchKeys", CommandButton, {770, 100, 1800, 900},
     {.Font = kBold, .Visible = false, .TabStop = false, .Container = "pnlTouch", .Index = 0,
      .Style = ui::vbButtonGraphical}},
    {"lnGrid", Line, {2880, 4500, 2880, 7860}},
    {"dgDettagli", DataGrid, {2940, 4500, 8880, 3360}, {.TabIndex = 11}},
    {"lnGridDiv", Line, {2940, 6660, 11820, 6660}, {.Visible = false}},
    {"lblArticoli1", Label, {2940, 6720, 240, 1140},
     {.Caption = "> L I B E R I", .Font = kBold, .Visible = false, .ForeColor = kDarkBlue}},
    {"dgDettagli1", DataGrid, {3180, 6720, 8640, 1140}, {.TabIndex = 13, .Visible = false}},
    {"lstHelp_ArticoliLib", ListBox, {120, 4440, 3900, 2400}, {.Visible = false, .TabStop = false}},
    // The bottom panel: totals, warnings, print options, the two buttons.
    {kBottom, PictureBox, {0, 7980, 11880, 1260}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lnBottom", Line, {60, 30, 11820, 30}, {.Container = kBottom}},
    {"lblImponibileCap", Label, {120, 180, 1020, 240}, {.Caption = "Imponibile:", .Container = kBottom}},
    {"lblImponibile", Label, {1140, 150, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblIvaCap", Label, {120, 540, 1020, 240}, {.Caption = "Iva:", .Container = kBottom}},
    {"lblIva", Label, {1140, 510, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblTotaleCap", Label, {2760, 180, 780, 240}, {.Caption = "Totale:", .Font = kBold, .Container = kBottom}},
    {"lblTotale", Label, {3540, 90, 1860, 420}, {.Font = kTotalFont, .Container = kBottom, .ForeColor = kDarkBlue}},
    {"lblTotQnt", Label, {3540, 570, 1860, 300},
     {.ToolTipText = "Quantità totale degli articoli", .Container = kBottom}},
    {"lblScontoElevato", Label, {5460, 120, 1620, 240},
     {.Caption = "SCONTO ELEVATO !", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"lblReso", Label, {5460, 390, 1500, 240},
     {.Caption = "RESO", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"lblSottoScorta", Label, {5460, 660, 1500, 240},
     {.Caption = "SCORTA", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"lblPrinterMsg", Label, {5460, 930, 1500, 240},
     {.Caption = "Stampa in corso...", .Font = kBold, .Visible = false, .Container = kBottom, .ForeColor = kRed}},
    {"chkPrint_Ricevute", CheckBox, {7110, 120, 1920, 285},
     {.Caption = "Ricevuta / Fatt. [F4] ", .TabStop = false, .Container = kBottom}},
    {"chkFiscalRecord", CheckBox, {7110, 420, 1920, 285},
     {.Caption = "Scontrino [Shift+F4] ", .TabStop = false, .Container = kBottom}},
    {"cmdCompleteData", ctlVyCommand, {7110, 750, 1890, 390},
     {.Caption = "-  &STRUMENTI  -", .TabStop = false, .Container = kBottom}},
    {"lnButtons", Line, {60, 1200, 11820, 1200}, {.Container = kBottom}},
    {"cmdConfirm", ctlVyCommand, {9060, 150, 1320, 900},
     {.Caption = "Conferma", .TabStop = false, .Container = kBottom, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {10440, 150, 1320, 900},
     {.Caption = "Annulla", .TabStop = false, .Cancel = false, .Container = kBottom, .Look = vy::ictBigCancel}},
};

// A QPointer turns null by itself when the form is destroyed, so neither function below can hand
// out a dangling pointer, and instance() would then build a new form.
QPointer<frmVendite> g_form;

} // namespace

// Creates the form at the first call, without an owner. Callers that only want to know whether it
// exists use existing(), which builds nothing.
frmVendite &frmVendite::instance()
{
    if (!g_form) g_form = new frmVendite;
    return *g_form;
}

// Null until instance() has been called for the first time, so the result has to be tested.
frmVendite *frmVendite::existing() { return g_form; }

frmVendite::frmVendite(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmVendite"));
    // Closing only hides the form. The widgets, their connections and the pointer kept above stay
    // valid for the next sale.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The free article panel takes the row of the code field, at the same left and top of 120 and
    // 3840, and its rows are joined between the two tables.
    ui::buildForm(this, kForm,
                  documentform::JoinDesign({kBeforeFreePanel,
                                            documentform::FreeArticlePanelRows(documentform::FreePanelLayout::Row, {120, 3840, 11640, 600}, 3),
                                            kAfterFreePanel}));
    // Has to follow buildForm, as it looks up what that created, and to come before
    // connectControls, which works on the members filled in here.
    findControls();
    connectControls();
}

frmVendite::~frmVendite() = default;

// Fills the members from the controls' names. Timers and menus have no design rows and are made
// here, each with the form as parent, so they are destroyed with it.
void frmVendite::findControls()
{
    const auto command = [this](const char *name) { return ui::control<vy::ctlVyCommand>(this, name); };
    const auto check = [this](const char *name) { return ui::control<ui::CheckBox>(this, name); };
    const auto label = [this](const char *name) { return ui::control<QLabel>(this, name); };
    const auto grid = [this](const char *name) { return ui::control<ui::DataGrid>(this, name); };
    const auto line = [this](const char *name) { return ui::control<ui::Line>(this, name); };
    const auto picture = [this](const char *name) { return ui::control<ui::PictureBox>(this, name); };
    DataPanel = ui::control<vy::ctlVyDataPanel>(this, "DataPanel");
    picSel_Destinazione = picture(kDest);
    optDest_Sede = ui::control<ui::OptionButton>(this, "optDest_Sede");
    optDest_Sped = ui::control<ui::OptionButton>(this, "optDest_Sped");
    optDest_Altro = ui::control<ui::OptionButton>(this, "optDest_Altro");
    chkEnable_Accompagnatoria = check("chkEnable_Accompagnatoria");
    imgStatus = picture("imgStatus");
    txtNote = ui::control<ui::MultiLineTextBox>(this, "txtNote");
    cmdEdit_Note = command("cmdEdit_Note");
    cmdAddRiferimento = command("cmdAddRiferimento");
    cmdLoadFrom = command("cmdLoadFrom");
    cboClassType = ui::control<ui::ComboBox>(this, "cboClassType");
    // A TextBox row of the design is looked up as a QLineEdit, whose own signals and text
    // functions are used further on.
    txtCode_Articolo = ui::control<QLineEdit>(this, "txtCode_Articolo");
    cmdAutoAdd = command("cmdAutoAdd");
    chkRequest_Quantita = check("chkRequest_Quantita");
    spinQuantita = ui::control<ui::UpDown>(this, "spinQuantita");
    cmdEdit_Quantita = command("cmdEdit_Quantita");
    txtSconto = ui::control<ui::MaskEdBox>(this, "txtSconto");
    cmdScontoFormula = command("cmdScontoFormula");
    cmdEdit = command("cmdEdit");
    cmdDeleteItem = command("cmdDeleteItem");
    cmdOptions = command("cmdOptions");
    // This panel and the entry fields after it, from txtDescrizioneLib to cmdAdd_ArticoloLib, come
    // from FreeArticlePanelRows and must bear the names used there. The help list is the
    // exception: it has its row in the second table, directly on the form.
    picControls_Lib = picture(kFree);
    txtDescrizioneLib = ui::control<QLineEdit>(this, "txtDescrizioneLib");
    lstHelp_ArticoliLib = ui::control<ui::ListBox>(this, "lstHelp_ArticoliLib");
    cmbTipo = ui::control<ui::ComboBox>(this, "cmbTipo");
    mskPrezzoLib = ui::control<ui::MaskEdBox>(this, "mskPrezzoLib");
    mskQuantitaLib = ui::control<ui::MaskEdBox>(this, "mskQuantitaLib");
    chkPrzLibFinale = check("chkPrzLibFinale");
    cmbIVALib = ui::control<ui::DataCombo>(this, "cmbIVALib");
    cmbUMLib = ui::control<ui::DataCombo>(this, "cmbUMLib");
    cmdAdd_ArticoloLib = command("cmdAdd_ArticoloLib");
    dgDettagli = grid("dgDettagli");
    // Starts hidden over the lower part of dgDettagli: it begins at 6720, inside the first grid's
    // span of 4500 to 7860, and ends at the same 7860.
    dgDettagli1 = grid("dgDettagli1");
    dgSettori = grid("dgSettori");
    lblArticoli1 = label("lblArticoli1");
    // The caption is written with a space between its letters and the label is only 240 wide, so
    // wrapping at the spaces sets the letters one below the other, beside the second grid.
    lblArticoli1->setWordWrap(true);
    lblArticoli1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The data grids hold a settings button of the same name: the form's is its own child.
    cmdGridSetting = findChild<vy::ctlVyCommand *>(QStringLiteral("cmdGridSetting"), Qt::FindDirectChildrenOnly);
    // A line's row in the design holds two end points and not a size: lnGrid goes from 2880, 4500
    // to 2880, 7860, an upright line as long as the grids, 4500 plus 3360.
    lnGrid = line("lnGrid");
    lnGridDiv = line("lnGridDiv");
    lnBottom = line("lnBottom");
    lnButtons = line("lnButtons");
    // Has exactly the rectangle of dgSettori and starts hidden, so the two are alternatives for
    // the same place and should be resized together.
    pnlTouch = picture("pnlTouch");
    pnlBottom = picture(kBottom);
    cmdConfirm = command("cmdConfirm");
    cmdCancel = command("cmdCancel");
    cmdCompleteData = command("cmdCompleteData");
    chkPrint_Ricevute = check("chkPrint_Ricevute");
    chkFiscalRecord = check("chkFiscalRecord");
    lblImponibile = label("lblImponibile");
    lblIva = label("lblIva");
    lblTotale = label("lblTotale");
    lblTotQnt = label("lblTotQnt");
    // The design rows give no alignment, so the figures are set to the right here, which keeps
    // their decimals in line.
    for (QLabel *amount : {lblImponibile, lblIva, lblTotale, lblTotQnt})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblScontoElevato = label("lblScontoElevato");
    lblReso = label("lblReso");
    lblSottoScorta = label("lblSottoScorta");
    lblPrinterMsg = label("lblPrinterMsg");
    // These three stay visible and are lit or greyed through their enabled state, disabled at the
    // start. lblPrinterMsg is left out because it is shown and hidden instead.
    for (QLabel *warning : {lblScontoElevato, lblReso, lblSottoScorta}) documentform::GreyWhenUnlit(warning);
    // The line beside the grids ends where the bottom panel starts.
    lnGrid->setProperty("overlapsByDesign", true);

    // Timers are created stopped, with their interval already set; each waits for other code to
    // enable it. The one for the article help is started in connectControls, by typing and by
    // focus changes.
    const auto timer = [this](const char *name, int interval) {
        auto *t = new ui::TimerControl(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        t->setEnabled(false);
        return t;
    };
    tmFunc = timer("tmFunc", 1);
    tmRefresh = timer("tmRefresh", 10000);
    tmSignals = timer("tmSignals", 500);
    tmtHelp_ArticoliLib = timer("tmtHelp_ArticoliLib", 150);

    const auto menu = [this](const char *name, const QString &title) {
        auto *m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The object name is more than a label: connectControls queues most of the import entries
    // under it, so it has to be a command the runner knows.
    const auto item = [](QMenu *m, const char *name, const QString &caption, bool checkable) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };
    // Also fills the three action members passed to it, which connectControls needs to find set.
    mnuGridSetting = documentform::MakeGridSettingsMenu(this, mnuGridFldAll, mnuGridFldSequence, mnuGridCancel);
    mnuLoadFrom = menu("mnuLoadFrom", QStringLiteral("&Trasp. / Ordine"));
    mnuLoadFrom_Trasporto = item(mnuLoadFrom, "mnuLoadFrom_Trasporto", QStringLiteral("da Trasporto / Bolla..."), false);
    mnuLoadFrom_Ordine = item(mnuLoadFrom, "mnuLoadFrom_Ordine", QStringLiteral("da Ordine..."), false);
    mnuLoadFromWeb_Ordine = item(mnuLoadFrom, "mnuLoadFromWeb_Ordine", QStringLiteral("da Ordine su Web..."), false);
    mnuLoadFrom_Vendita =
        item(mnuLoadFrom, "mnuLoadFrom_Vendita", QStringLiteral("da altra Vendita / N.Credito..."), false);
    mnuLoadFrom->addSeparator()->setObjectName(QStringLiteral("mnuLoadFromBar1"));
    mnuLoadFromAll_Trasporto =
        item(mnuLoadFrom, "mnuLoadFromAll_Trasporto", QStringLiteral("da Tutti i D.D.T. inevasi..."), false);
    mnuLoadFrom->addSeparator()->setObjectName(QStringLiteral("mnuLoadFromBar2"));
    mnuLoadTo_Trasporto =
        item(mnuLoadFrom, "mnuLoadTo_Trasporto", QStringLiteral("Converti in Trasporto / Bolla..."), false);
    mnuLoadFrom->addSeparator()->setObjectName(QStringLiteral("mnuLoadFromBar3"));
    mnuOnLIneService = item(mnuLoadFrom, "mnuOnLIneService", QStringLiteral("Avvia Servizio in linea (&web)..."), false);
    mnuOptions = menu("mnuOptions", QStringLiteral("Opzioni"));
    // The builder receives a function that adds one entry to mnuOptions, so that menu has to exist
    // already. The function refers to locals of this method and may be used only during the call.
    buildOptionsMenu([&](const char *name, const QString &caption, bool checkable) {
        return item(mnuOptions, name, caption, checkable);
    });
    buildToolsMenu();

    // Filled while no handler is attached yet, so adding the entries cannot reach
    // cboClassType_Click. Their order fixes the position of each mode in the list.
    cboClassType->AddItem(QStringLiteral("MAGAZZINO"));
    cboClassType->AddItem(QStringLiteral("LIBERI   (senza codice)"));
    cboClassType->setToolTip(QStringLiteral("Selezione articoli da Magazzino o Liberi (premi [F3])"));
}

// Runs once for the life of the form. Attaching anything a second time would make its handler run
// twice for one event.
void frmVendite::connectControls()
{
    // Short form for the command buttons whose handler is a plain method without arguments; the
    // others are connected one by one.
    const auto click = [this](vy::ctlVyCommand *button, void (frmVendite::*handler)()) {
        connect(button, &vy::ctlVyCommand::Click, this, handler);
    };
    click(cmdAutoAdd, &frmVendite::cmdAutoAdd_Click);
    click(cmdConfirm, &frmVendite::cmdConfirm_Click);
    click(cmdCancel, &frmVendite::cmdCancel_Click);
    click(cmdEdit_Quantita, &frmVendite::cmdEdit_Quantita_Click);
    click(cmdEdit, &frmVendite::cmdEdit_Click);
    click(cmdDeleteItem, &frmVendite::cmdDeleteItem_Click);
    click(cmdScontoFormula, &frmVendite::cmdScontoFormula_Click);
    click(cmdAddRiferimento, &frmVendite::cmdAddRiferimento_Click);
    click(cmdEdit_Note, &frmVendite::cmdEdit_Note_Click);
    click(cmdOptions, &frmVendite::cmdOptions_Click);
    // An accompanying invoice offers the order import alone.
    connect(cmdLoadFrom, &vy::ctlVyCommand::Click, this, [this] {
        // The mode is looked at when the button is pressed, not when it is connected, so ticking
        // or clearing the accompanying invoice box takes effect at once.
        if (m_blnAccompagnatoria) queueFunction(QStringLiteral("mnuLoadFrom_Ordine"));
        else mnuLoadFrom->exec(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
    });
    connect(cmdGridSetting, &vy::ctlVyCommand::Click, this, [this] {
        // exec() waits until the menu closes, so the focus goes back to the article entry
        // afterwards, whether or not an entry was chosen.
        mnuGridSetting->exec(QCursor::pos());
        Set_FocusArticolo();
    });
    // The imports run deferred, once the menu has closed; the other sale's
    // import goes by the name the runner knows it by.
    for (QAction *import : {mnuLoadFrom_Trasporto, mnuLoadFrom_Ordine, mnuLoadFromWeb_Ordine, mnuLoadFromAll_Trasporto,
                            mnuLoadTo_Trasporto})
        connect(import, &QAction::triggered, this, [this, import] { queueFunction(import->objectName()); });
    connect(mnuLoadFrom_Vendita, &QAction::triggered, this,
            [this] { queueFunction(QStringLiteral("mnuLoadFrom_Vendite")); });
    connect(mnuGridFldAll, &QAction::triggered, this, &frmVendite::mnuGridFldAll_Click);
    connect(mnuGridFldSequence, &QAction::triggered, this, &frmVendite::mnuGridFldSequence_Click);
    connect(mnuGridCancel, &QAction::triggered, this, &frmVendite::mnuGridCancel_Click);
    connect(mnuOnLIneService, &QAction::triggered, this, &frmVendite::mnuOnLIneService_Click);
    connect(dgDettagli, &ui::DataGrid::ColResize, this, [this](int column, int &) { dgDettagli_ColResize(column); });
    connect(dgDettagli, &ui::DataGrid::HeadClick, this, &frmVendite::dgDettagli_HeadClick);
    connect(dgDettagli, &ui::DataGrid::KeyDown, this, &frmVendite::dgDettagli_KeyDown);
    // Selecting, double-clicking and pressing Enter in the sector grid all lead to the same
    // method, so it can run more than once for the same sector.
    connect(dgSettori, &ui::DataGrid::SelChange, this, [this](int &) { dgSettori_Articles(); });
    connect(dgSettori, &ui::DataGrid::DblClick, this, &frmVendite::dgSettori_Articles);
    connect(dgSettori, &ui::DataGrid::KeyPress, this, [this](int &key) {
        if (key == 13) dgSettori_Articles();
    });
    connect(dgSettori, &ui::DataGrid::KeyDown, this, &frmVendite::dgSettori_KeyDown);
    connect(dgSettori, &ui::DataGrid::RowColChange, this, [this] {
        try {
            // The grid can report a row change while there are no sectors yet, or none left; both
            // cases are passed over.
            if (m_objSettori && m_objSettori->RowCount(false) > 0) {
                // The recordset is moved to the grid's row first, as the tooltip is read from the
                // recordset's current row and would otherwise name another sector. On a ComError
                // the tooltip keeps its last text.
                m_objSettori->Recordset()->setBookmark(dgSettori->Bookmark());
                dgSettori->setToolTip(m_objSettori->ColValueStr(QStringLiteral("Settore")));
            }
        } catch (const com::ComError &) {
        }
    });
    click(cmdCompleteData, &frmVendite::cmdCompleteData_Click);
    // One handler serves the three destinations and is not told which was clicked, so it has to
    // look at the options themselves.
    for (ui::OptionButton *option : {optDest_Sede, optDest_Sped, optDest_Altro})
        connect(option, &ui::OptionButton::Click, this, &frmVendite::optDest_Click);
    connect(chkPrint_Ricevute, &ui::CheckBox::Click, this, &frmVendite::chkPrint_Ricevute_Click);
    connect(chkEnable_Accompagnatoria, &ui::CheckBox::Click, this, &frmVendite::chkEnable_Accompagnatoria_Click);
    connect(chkRequest_Quantita, &ui::CheckBox::Click, this, &frmVendite::chkRequest_Quantita_Click);
    connect(spinQuantita, &ui::UpDown::UpClick, this, [this] { stepQuantity(true); });
    connect(spinQuantita, &ui::UpDown::DownClick, this, [this] { stepQuantity(false); });
    // textChanged is emitted for text set by the program as well as typed text. The Enter handler
    // below relies on this: the line end it appends reaches txtCode_Articolo_Change.
    connect(txtCode_Articolo, &QLineEdit::textChanged, this, &frmVendite::txtCode_Articolo_Change);
    ui::setKeyPressHandler(txtCode_Articolo, [this](int16_t &key) {
        if (key != 13 && key != 10) return;
        // Kept before the key is cleared, because it goes into the text. For "800123" followed by
        // Enter, the field becomes "800123" plus the carriage return, and the change handler sees
        // a finished code.
        const QChar end(key);
        // A key set to 0 counts as dealt with, so the field does not process Enter a second time.
        key = 0;
        // Enter in the empty field confirms; after a code it ends the code,
        // as a scanner's line end does.
        if (txtCode_Articolo->text().isEmpty()) cmdConfirm_Click();
        else txtCode_Articolo->setText(txtCode_Articolo->text() + end);
    });
    ui::setKeyDownHandler(txtCode_Articolo, [this](int16_t &key, int16_t) {
        // The focus moves to the sectors only outside the free article mode and while their grid
        // can be used. In the other cases the key is left unchanged for the field.
        if (key != 40 || m_liberoNoMagazzino || !dgSettori->isVisible() || !dgSettori->isEnabled()) return;
        dgSettori->setFocus();
        key = 0;
    });
    // QLineEdit has no signals for gaining and losing the focus, so the events themselves are
    // watched.
    new EventHook(txtCode_Articolo, [this](QEvent *e) {
        if (e->type() == QEvent::FocusIn) txtCode_Articolo_GotFocus();
        else if (e->type() == QEvent::FocusOut) txtCode_Articolo_LostFocus();
    });
    click(cmdAdd_ArticoloLib, &frmVendite::cmdAdd_ArticoloLib_Click);
    connect(cboClassType, &ui::ComboBox::Click, this, &frmVendite::cboClassType_Click);
    connect(tmtHelp_ArticoliLib, &ui::TimerControl::Timer, this, &frmVendite::tmtHelp_ArticoliLib_Timer);
    // textEdited is emitted only for the user's typing, so a description filled in by the program
    // does not start the help timer.
    connect(txtDescrizioneLib, &QLineEdit::textEdited, this, [this] { tmtHelp_ArticoliLib->setEnabled(true); });
    connect(lstHelp_ArticoliLib, &ui::ListBox::Click, this, &frmVendite::lstHelp_ArticoliLib_Click);
    // The element type is spelled out because the fields are of different classes, from which no
    // common type could be deduced.
    for (QWidget *field : std::initializer_list<QWidget *>{txtDescrizioneLib, mskPrezzoLib, mskQuantitaLib, cmbIVALib, cmbUMLib})
        ui::setKeyPressHandler(field, [this](int16_t &key) { KeyEnter_ArticoloLib(key); });
    for (QWidget *field : std::initializer_list<QWidget *>{txtDescrizioneLib, lstHelp_ArticoliLib})
        new EventHook(field, [this, field](QEvent *e) {
            // Leaving the description or the list starts the same timer as typing does. Its
            // handler therefore runs after the focus has settled, when it may have passed from one
            // of the two to the other.
            if (e->type() == QEvent::FocusOut) tmtHelp_ArticoliLib->setEnabled(true);
            else if (e->type() == QEvent::FocusIn && field == txtDescrizioneLib) txtDescrizioneLib->selectAll();
        });
    for (ui::MaskEdBox *box : {mskPrezzoLib, mskQuantitaLib})
        connect(box, &ui::MaskEdBox::GotFocus, this, [box] {
            // Selects the whole content, so that the first key typed replaces the old figure.
            box->setSelStart(0);
            box->setSelLength(int(box->Text().size()));
        });
    // Keys pressed in the second grid go to the form's own key handler, while dgDettagli has a
    // handler of its own.
    ui::setKeyDownHandler(dgDettagli1, [this](int16_t &key, int16_t shift) { Form_KeyDown(key, shift); });
    // A label has no click signal, so the release of the mouse button stands for one: the upright
    // title works as a switch between the two article modes.
    new EventHook(lblArticoli1, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) Toggle_ClassType();
    });
    connect(mnuEnableTouchFunctions, &QAction::triggered, this, &frmVendite::mnuEnableTouchFunctions_Click);
    buildTouchPanel();
    connect(txtSconto, &ui::MaskEdBox::GotFocus, this, [this] {
        txtSconto->setSelStart(0);
        txtSconto->setSelLength(int(txtSconto->Text().size()));
    });
    connect(txtSconto, &ui::MaskEdBox::LostFocus, this, &frmVendite::txtSconto_LostFocus);
    ui::setKeyPressHandler(txtSconto, [this](int16_t &key) {
        // Enter moves on as Tab does.
        if (key != 13) return;
        // Cleared before the focus moves, so the box does not handle Enter itself. Moving on
        // raises LostFocus, and with it txtSconto_LostFocus, just as leaving by Tab does.
        key = 0;
        focusNextChild();
    });
    connect(DataPanel, &vy::ctlVyDataPanel::LostFocus, this, &frmVendite::DataPanel_LostFocus);
    // The header follows its fields' height, once the panel has laid them
    // out; at once, as the command timer may carry an import.
    connect(DataPanel, &vy::ctlVyDataPanel::LaidOut, this, &frmVendite::Arrange_Form, Qt::QueuedConnection);
    connect(DataPanel, &vy::ctlVyDataPanel::OnChangeFieldsGroup, this, &frmVendite::DataPanel_OnChangeFieldsGroup);
    connect(DataPanel, &vy::ctlVyDataPanel::OnDataStateChange, this,
            [this](std::shared_ptr<clsDataSource> &) { DataPanel_OnDataStateChange(); });
    connect(dgDettagli, &ui::DataGrid::RowColChange, this, [this] { dgDettagli_RowColChange(); });
    // A double click on a row does the same as the [F12] button.
    connect(dgDettagli, &ui::DataGrid::DblClick, this, &frmVendite::cmdEdit_Click);
    connect(tmFunc, &ui::TimerControl::Timer, this, &frmVendite::tmFunc_Timer);
    connect(tmRefresh, &ui::TimerControl::Timer, this, &frmVendite::tmRefresh_Timer);
    connect(tmSignals, &ui::TimerControl::Timer, this, &frmVendite::tmSignals_Timer);
    new EventHook(imgStatus, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) imgStatus_Click();
    });
    // The confirm look would make its button the window's Enter, which
    // belongs to the code field here.
    cmdConfirm->setDefault(false);
    // The design row creates the button with Cancel off; it is turned on here, as the last step,
    // once its click handler is in place.
    cmdCancel->setCancel(true);
}

} // namespace quorvik
