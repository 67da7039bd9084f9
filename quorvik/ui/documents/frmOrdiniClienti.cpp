/*
 * Builds the order window and ties it to the shared document frame. The constructor joins two
 * design tables around the free-article panel, lets the frame bind the controls, then adds the
 * copy menu, the button connections and two functions kept by name. A copy chosen from the menu is
 * only queued under its name; the function registered under that name does the work later. The
 * frame calls back through the hooks at the end, for a new document, for the load and for the copy
 * button. One weak pointer holds the single instance, so a destroyed form reads as null.
 */
#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/documents/DeliveryNoteKeys.h"
#include "quorvik/ui/documents/FreeArticlePanelDesign.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace quorvik {

using namespace salesform;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
// Kinds for two controls that the using lines above do not bring in, each tied to its widget
// class. Namespace-level objects in one file are initialised from top to bottom, so these stay
// above the tables that use them.
const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind ctlVyDataPnlManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

// Sizes are in twips, 1440 to the inch, so the width of 11880 is 8.25 inches. The bottom panel has
// the same width and the long lines end at 11820 or 11850, so a new width has to be carried
// through the tables too.
const ui::FormDesign kForm = {
    .Caption = "Ordine Cliente/ Preventivo / Proforma",
    .Width = 11880,
    // Tall enough for the header to show the customer whole: the order's
    // header names its date and number first.
    .Height = 9600,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

// What sets this form apart from others on the same frame; the constructor hands it to the base,
// and being a namespace constant it outlives every form. The two section names differ by one
// letter, OrdiniClienti and OrdineClienti, and are separate strings that must not be merged.
// QuantitàOrdine has an accented letter, so saving the file in another encoding would change the
// column name.
const DocumentFormTraits kTraits = {
    .settingsSection = QStringLiteral("OrdiniClienti"),
    .gridSettingsSection = QStringLiteral("OrdineClienti"),
    .destinationGroup = QStringLiteral("Destinazione"),
    .requiredTables = {{QStringLiteral("Causali"), QStringLiteral("E' necessario impostare almeno un tipo di causale"),
                        ui::vbExclamation},
                       {QStringLiteral("TipiPorto"), QStringLiteral("E' necessario impostare almeno un tipo porto"),
                        ui::vbExclamation}},
    .freeRowsTable = QStringLiteral("DettagliOrdiniClientiLib"),
    .quantityColumn = QStringLiteral("QuantitàOrdine"),
    .freePriceEmptyWhenZero = true,
    .freePriceColumn = QStringLiteral("PrezzoVendita"),
    .enterTakesHelpChoice = false,
    .keyTable = &deliverynote::customerOrderKey,
};

// This name and the next serve both as a control's own name and as the Container of its children,
// and the shared constant keeps the two in step. Children are placed relative to the container:
// optDest_Altro at 780 with height 285 ends at 1065, inside the 1185 of its box.
constexpr const char *kBottom = "pnlBottom";
constexpr const char *kDest = "picSel_Destinazione";
// Colours have red in the lowest byte and blue in the highest, the reverse of the usual RRGGBB:
// 0x0000FF is red and 0x800000 is blue at half strength.
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kDarkBlue = 0x800000;
constexpr ui::DesignFont kCodeFont = {"MS Sans Serif", 12, true};
// Only the weight is given; face and size stay at the defaults of DesignFont.
constexpr ui::DesignFont kBold = {.Bold = true};
constexpr ui::DesignFont kStateFont = {"MS Sans Serif", 10, true};
constexpr ui::DesignFont kTotalFont = {"MS Sans Serif", 14, true};

// The design measures, in twips.
const ui::ControlDesign kBeforeFreePanel[] = {
    // The header: its panel, the destination options, the customer's
    // state and discount, the copy menu's button.
    {"DataPanel", ctlVyDataPanel, {30, 30, 8820, 2445}, {.TabIndex = 0}},
    {"ctlVyDataPnlManager1", ctlVyDataPnlManager, {11280, 1500, 480, 480}},
    {kDest, PictureBox, {0, 0, 1395, 1185}, {.Visible = false, .BorderStyle = 0}},
    {"optDest_Sede", OptionButton, {60, 60, 1260, 285},
     {.Caption = "Sede",
      .ToolTipText = "L'indirizzo di destinazione si riferisce a quello della Sede del Cliente",
      .Container = kDest}},
    {"optDest_Sped", OptionButton, {60, 420, 1260, 285},
     {.Caption = "Spedizione",
      .ToolTipText = "L'indirizzo di destinazione si riferisce a quello di Spedizione del Cliente",
      .Container = kDest}},
    {"optDest_Altro", OptionButton, {60, 780, 1260, 285},
     {.Caption = "Altro",
      .ToolTipText = "L'indirizzo di destinazione non si riferisce agli indirizzi configurati nel Cliente",
      .Container = kDest}},
    {"imgStatus", PictureBox, {11400, 60, 360, 360}, {.Visible = false, .BorderStyle = 0, .BackColor = kRed}},
    {"lblSconto", Label, {8940, 540, 1260, 240}, {.Caption = "&Sconto (%):"}},
    {"txtSconto", MaskEdBox, {8940, 810, 1260, 360},
     {.ToolTipText = "Percentuale di sconto da applicare agli articoli", .TabIndex = 2}},
    {"cmdScontoFormula", ctlVyCommand, {10260, 810, 420, 360},
     {.Caption = "f", .ToolTipText = "Calcolo dello sconto da formula", .TabStop = false}},
    {"cmdLoadFrom", ctlVyCommand, {8940, 1980, 2880, 405},
     {.Caption = "Copia da...", .ToolTipText = "Copia le righe da un altro ordine, preventivo o proforma",
      .TabStop = false}},
    // The command row.
    {"lnButtons", Line, {30, 2550, 11850, 2550}},
    {"chkSoloArticoliFornitore", CheckBox, {60, 2625, 300, 240}, {.Visible = false, .TabStop = false}},
    {"chkRequest_Quantita", CheckBox, {60, 2670, 1500, 285},
     {.Caption = "Chiedi Q.tà",
      .ToolTipText = "Attiva la richiesta della quantità per ogni articolo inserito (Shift + F5)",
      .TabStop = false}},
    {"cmdEdit_Quantita", ctlVyCommand, {1620, 2610, 1455, 405},
     {.Caption = "Quantità [F5]", .ToolTipText = "Modifica la quantità dell'articolo selezionato", .TabStop = false}},
    {"spinQuantita", UpDown, {3090, 2610, 255, 405}, {.TabStop = false}},
    {"cmdEdit", ctlVyCommand, {3420, 2610, 1485, 405},
     {.Caption = "Modifica [F12]", .ToolTipText = "Modifica l'articolo selezionato", .TabStop = false}},
    {"cmdDeleteItem", ctlVyCommand, {4920, 2610, 1485, 405},
     {.Caption = "Elimina [F10]", .ToolTipText = "Elimina l'articolo selezionato", .TabStop = false}},
    // The left column: article entry and sectors, or the free-article panel.
    {"cboClassType", ComboBox, {30, 3120, 3255, 315}, {.TabStop = false, .Style = 2}},
    {"Label10", Label, {30, 3330, 3255, 285}, {.Caption = "SELEZIONE ARTICOLO", .Font = kBold, .ForeColor = kDarkBlue}},
    {"txtCode_Articolo", TextBox, {30, 3630, 2355, 330}, {.Font = kCodeFont, .TabIndex = 1}},
    {"cmdAutoAdd", ctlVyCommand, {2400, 3660, 885, 315},
     {.Caption = "F2", .ToolTipText = "Aggiunge l'articolo del codice; senza codice apre l'elenco degli articoli [F2]",
      .TabStop = false}},
    {"dgSettori", DataGrid, {30, 3975, 3255, 2940}, {.ToolTipText = "Settori di listino", .TabIndex = 3}},
};

// The free-article panel, over the code field and the sectors, comes between the two.
const ui::ControlDesign kAfterFreePanel[] = {
    {"lstHelp_ArticoliLib", ListBox, {60, 4215, 3195, 2100}, {.Visible = false, .TabStop = false}},
    // The rows area.
    {"lnGrid", Line, {3480, 3060, 3480, 6960}},
    {"dgDettagli", DataGrid, {3510, 3060, 8310, 3900}, {.ToolTipText = "Righe del documento", .TabIndex = 12}},
    {"cmdGridSetting", ctlVyCommand, {3480, 3060, 345, 225},
     {.Caption = "#", .ToolTipText = "Impostazione Griglia", .TabStop = false}},
    {"lnGridDiv", Line, {3480, 5400, 11820, 5400}, {.Visible = false}},
    {"lblArticoli1", Label, {3510, 5460, 195, 1500},
     {.Caption = "> L I B E R I", .Font = kBold, .Visible = false, .ForeColor = kDarkBlue}},
    {"dgDettagli1", DataGrid, {3720, 5460, 8100, 1500}, {.TabIndex = 13, .Visible = false}},
    // The bottom panel: totals, the document's state, print option, the buttons.
    {kBottom, PictureBox, {0, 6975, 11880, 1545}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lnBottom", Line, {30, 30, 11820, 30}, {.Container = kBottom}},
    {"lblImponibileCap", Label, {120, 240, 1020, 240}, {.Caption = "Imponibile:", .Container = kBottom}},
    {"lblImponibile", Label, {1140, 210, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblIvaCap", Label, {120, 600, 1020, 240}, {.Caption = "Iva:", .Container = kBottom}},
    {"lblIva", Label, {1140, 570, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblTotaleCap", Label, {2760, 240, 780, 240}, {.Caption = "Totale:", .Font = kBold, .Container = kBottom}},
    {"lblTotale", Label, {3540, 150, 1860, 420}, {.Font = kTotalFont, .Container = kBottom, .ForeColor = kDarkBlue}},
    {"lblTotQnt", Label, {3540, 630, 1860, 300},
     {.ToolTipText = "Quantità totale degli articoli", .Container = kBottom}},
    {"lblStato", Label, {5520, 240, 2400, 300}, {.Font = kStateFont, .Container = kBottom}},
    {"chkPrintDocument", CheckBox, {120, 1080, 2400, 285},
     {.Caption = "Stampa documento [F4] ", .ToolTipText = "Attiva la stampa del documento di ordine", .TabStop = false,
      .Container = kBottom}},
    {"lblPrinterMsg", Label, {2760, 1110, 2640, 240},
     {.Caption = "Stampa in corso...", .Font = kBold, .Visible = false, .Container = kBottom, .ForeColor = kRed}},
    {"cmdCompleteData", ctlVyCommand, {5520, 900, 2100, 390},
     {.Caption = "-  GESTIONE DATI  -", .ToolTipText = "Tutti dati relativi all'operazione corrente", .TabStop = false,
      .Container = kBottom}},
    {"cmdConfirm", ctlVyCommand, {8160, 210, 1365, 945},
     {.Caption = "Conferma", .TabStop = false, .Container = kBottom, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {9630, 210, 1365, 945},
     {.Caption = "Annulla", .TabStop = false, .Cancel = false, .Container = kBottom, .Look = vy::ictBigCancel}},
};

// A QPointer turns null by itself when the form is destroyed, so neither accessor below can return
// a dangling form. It does not own the form.
QPointer<frmOrdiniClienti> g_form;


} // namespace

// Creates the form without an owner, since the constructor's parameter defaults to null. The
// reference is good only while that form lives, so callers should ask again instead of storing it.
// Being a widget, it must be made on the GUI thread.
frmOrdiniClienti &frmOrdiniClienti::instance()
{
    // True at the first call and again after an earlier form was destroyed.
    if (!g_form) g_form = new frmOrdiniClienti;
    return *g_form;
}

// Asks without creating: null before the first instance() and after the form's destruction, so the
// result must be tested.
frmOrdiniClienti *frmOrdiniClienti::existing() { return g_form; }

// The order matters: the controls must exist before they are bound, and be bound before the menu
// and connections use them. Nothing is loaded or opened here; the web option is read later, in
// documentFormLoaded.
frmOrdiniClienti::frmOrdiniClienti(QWidget *owner) : CustomerDocumentForm(kTraits, owner)
{
    setObjectName(QStringLiteral("frmOrdiniClienti"));
    // The panel's rectangle covers the code box and the sector grid exactly: it starts at 3630,
    // the top of txtCode_Articolo, and its height of 3285 takes it to 6915, where dgSettori ends
    // (3975 + 2940).
    ui::buildForm(this, kForm,
                  documentform::JoinDesign({kBeforeFreePanel,
                                            documentform::FreeArticlePanelRows(documentform::FreePanelLayout::Column, {30, 3630, 3255, 3285}, 4),
                                            kAfterFreePanel}));
    // Both binds need the controls just built, and the inherited control pointers are used from
    // the next statement on.
    bindFrame();
    bindCustomerControls();
    // The free description's help list lies under it.
    lstHelp_ArticoliLib->setProperty("overlapsByDesign", true);
    // Must come before the form is loaded, because documentFormLoaded enables one of the actions
    // made here.
    makeMenu();
    connectControls();
    // The strings must equal those passed to queueFunction in makeMenu and cmdLoadFrom_Click. The
    // compiler cannot check the match, so rename them together.
    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    addFunction(QStringLiteral("mnuLoadFromWeb_Ordine"), [this] { LoadFromWeb_Ordine(); });
}

// Letting the members go also drops the header listener token, which disconnects its handlers.
frmOrdiniClienti::~frmOrdiniClienti() = default;

// Makes the popup of the copy button. The form is the menu's parent and the menu owns its actions,
// so Qt deletes them all with the form and the raw pointers need no cleanup.
void frmOrdiniClienti::makeMenu()
{
    mnuLoadFrom = new QMenu(QStringLiteral("Copia Ordine"), this);
    mnuLoadFrom->setObjectName(QStringLiteral("mnuLoadFrom"));
    // Gives each action an object name equal to its member's name, so it can be found by name as
    // the designed controls can.
    const auto item = [this](const char *name, const QString &caption) {
        QAction *a = mnuLoadFrom->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuLoadFrom_Ordine = item("mnuLoadFrom_Ordine", QStringLiteral("da Ordine / Preventivo / Proforma..."));
    mnuLoadFrom->addSeparator();
    mnuLoadFromWeb_Ordine = item("mnuLoadFromWeb_Ordine", QStringLiteral("da Ordine su Web..."));
    // Off until documentFormLoaded has read the option. cmdLoadFrom_Click reads this enabled state
    // to choose between the menu and the direct copy, so it is more than a matter of display.
    mnuLoadFromWeb_Ordine->setEnabled(false);
    mnuLoadFrom->addSeparator();
    // Shares the popup with the web copy, so the copy button reaches it only while that entry is
    // enabled.
    mnuOnLIneService = item("mnuOnLIneService", QStringLiteral("Avvia Servizio in linea (&web)..."));
    // The menu closes before the long copy starts.
    connect(mnuLoadFrom_Ordine, &QAction::triggered, this, [this] { queueFunction(QStringLiteral("mnuLoadFrom_Ordine")); });
    // Queued for the same reason as the copy from an order.
    connect(mnuLoadFromWeb_Ordine, &QAction::triggered, this,
            [this] { queueFunction(QStringLiteral("mnuLoadFromWeb_Ordine")); });
    // Called directly, unlike the two copies, so it has no entry among the functions added in the
    // constructor.
    connect(mnuOnLIneService, &QAction::triggered, this, [this] { mnuOnLIneService_Click(); });
}

// Connects the row and copy buttons and the Enter key of the code box. Called once, from the
// constructor; a second call would make each click run its handler twice.
void frmOrdiniClienti::connectControls()
{
    // Takes members of this class, and inherited ones such as cmdEdit_Click convert to the same
    // pointer type. Overridden handlers are still reached through virtual dispatch.
    const auto click = [this](vy::ctlVyCommand *button, void (frmOrdiniClienti::*handler)()) {
        connect(button, &vy::ctlVyCommand::Click, this, handler);
    };
    click(cmdAutoAdd, &frmOrdiniClienti::cmdAutoAdd_Click);
    click(cmdEdit_Quantita, &frmOrdiniClienti::cmdEdit_Quantita_Click);
    click(cmdEdit, &frmOrdiniClienti::cmdEdit_Click);
    click(cmdDeleteItem, &frmOrdiniClienti::cmdDeleteItem_Click);
    click(cmdLoadFrom, &frmOrdiniClienti::cmdLoadFrom_Click);
    click(cmdCompleteData, &frmOrdiniClienti::cmdCompleteData_Click);
    // The key comes by reference, and setting it to 0 uses it up. With "8001" in the box, Enter
    // makes the text "8001" plus a carriage return, so the end of the code travels in the text
    // itself. A line feed (10) never confirms: in an empty box it is appended like any other end.
    ui::setKeyPressHandler(txtCode_Articolo, [this](int16_t &key) {
        // Enter in the empty box confirms; after a code it ends the code,
        // as a scanner's line end does.
        if (key == 13 && txtCode_Articolo->text().isEmpty()) {
            // Cleared before the call, because the confirmation can show message boxes and unload
            // the form before it returns.
            key = 0;
            cmdConfirm_Click();
        } else if (key == 13 || key == 10) {
            // The character is taken before the key is cleared; the other way round a null
            // character would be appended.
            const QChar end(key);
            key = 0;
            txtCode_Articolo->setText(txtCode_Articolo->text() + end);
        }
    });
}

// ---- the frame's hooks ----------------------------------------------------------------

bool frmOrdiniClienti::newDocument()
{
    // An empty source and two missing values: no grid to work from, no customer given and no web
    // order to import. The kind is the one remembered in m_lngTipologia; its values 0 to 2 fit the
    // narrower type. False means that no document was opened.
    std::shared_ptr<clsDataSource> none;
    return addOrdine(none, nullptr, int16_t(m_lngTipologia), com::Variant::missing(), com::Variant::missing());
}

// Options are read at load and not in the constructor, because the instance can be made well
// before it is loaded.
void frmOrdiniClienti::documentFormLoaded()
{
    loadFreePriceOption();
    mnuLoadFromWeb_Ordine->setEnabled(program().options.Enable_WebFunctions);
}

// Either queues the copy from an order or opens the menu; the copy itself never runs inside this
// click.
void frmOrdiniClienti::cmdLoadFrom_Click()
{
    // Without the web shop the one copy there is runs at once.
    if (!mnuLoadFromWeb_Ordine->isEnabled()) {
        // Takes the same queued path as the menu entry, so the copy behaves alike from both.
        queueFunction(QStringLiteral("mnuLoadFrom_Ordine"));
        return;
    }
    // Opens over the button's top left corner and waits until the menu closes. A copy chosen there
    // is still only queued at that point.
    mnuLoadFrom->exec(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
    // Reached also when the menu is dismissed without a choice, so typing or scanning can go on in
    // the code box.
    Set_FocusArticolo();
}

} // namespace quorvik
