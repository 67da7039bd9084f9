#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/EventHook.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DeliveryNoteKeys.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/FreeArticlePanelDesign.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvik {

using namespace salesform;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");

const ui::FormDesign kForm = {
    .Caption = "Documento di Trasporto Cliente",
    .Width = 11880,
    .Height = 8520,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

const DocumentFormTraits kTraits = {
    .settingsSection = QStringLiteral("TrasportiClienti"),
    .gridSettingsSection = QStringLiteral("TrasportoClienti"),
    .destinationGroup = QStringLiteral("Destinazione"),
    .requiredTables = {{QStringLiteral("TipiTrasporto"),
                        QStringLiteral("E' necessario impostare almeno un tipo documento valido"), ui::vbExclamation},
                       {QStringLiteral("Causali"), QStringLiteral("E' necessario impostare almeno un tipo di causale"),
                        ui::vbExclamation},
                       {QStringLiteral("TipiPorto"), QStringLiteral("E' necessario impostare almeno un tipo porto"),
                        ui::vbExclamation}},
    .freeRowsTable = QStringLiteral("DettagliDDTClientiLib"),
    .quantityColumn = QStringLiteral("QuantitàTrasporto"),
    .freePriceEmptyWhenZero = true,
    .freePriceColumn = QStringLiteral("PrezzoVendita"),
    .enterTakesHelpChoice = false,
    .keyTable = &deliverynote::quickKey,
};

constexpr const char *kBottom = "pnlBottom";
constexpr const char *kDest = "picSel_Destinazione";
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kDarkBlue = 0x800000;
constexpr ui::DesignFont kCodeFont = {"MS Sans Serif", 12, true};
constexpr ui::DesignFont kBold = {.Bold = true};
constexpr ui::DesignFont kTotalFont = {"MS Sans Serif", 14, true};

// The design measures, in twips.
const ui::ControlDesign kBeforeFreePanel[] = {
    // The header: its panel, the destination options, the customer's
    // status and discount, the imports.
    {"DataPanel", ctlVyDataPanel, {30, 30, 8820, 2445}, {.TabIndex = 0}},
    {kDest, PictureBox, {0, 0, 1395, 1185}, {.Visible = false, .BorderStyle = 0}},
    {"optDest_Sede", OptionButton, {60, 60, 1260, 285}, {.Caption = "Sede", .Container = kDest}},
    {"optDest_Sped", OptionButton, {60, 420, 1260, 285}, {.Caption = "Spedizione", .Container = kDest}},
    {"optDest_Altro", OptionButton, {60, 780, 1260, 285}, {.Caption = "Altro", .Container = kDest}},
    {"lblStato", Label, {8940, 90, 2340, 300}, {.Font = kBold}},
    {"imgStatus", PictureBox, {11400, 60, 360, 360}, {.Visible = false, .BorderStyle = 0, .BackColor = kRed}},
    {"lblSconto", Label, {8940, 540, 1260, 240}, {.Caption = "&Sconto (%):"}},
    {"txtSconto", MaskEdBox, {8940, 810, 1260, 360},
     {.ToolTipText = "Percentuale di sconto da applicare agli articoli", .TabIndex = 2}},
    {"cmdScontoFormula", ctlVyCommand, {10260, 810, 420, 360},
     {.Caption = "f", .ToolTipText = "Calcolo dello sconto da formula", .TabStop = false}},
    {"cmdLoad_Ordine", ctlVyCommand, {8940, 1980, 2880, 405},
     {.Caption = "Imp. Ordine  [F9]", .ToolTipText = "Importa righe da ordini, documenti di trasporto e ordini web",
      .TabStop = false}},
    // The command row.
    {"lnButtons", Line, {30, 2550, 11850, 2550}},
    {"chkRequest_Quantita", CheckBox, {60, 2670, 1500, 285},
     {.Caption = "Chiedi Q.tà", .ToolTipText = "Chiede la quantità ad ogni articolo inserito", .TabStop = false}},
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
    {"dgSettori", DataGrid, {30, 3975, 3255, 2940}, {.TabIndex = 3}},
};

// The free-article panel, over the code field and the sectors, comes between the two.
const ui::ControlDesign kAfterFreePanel[] = {
    {"lstHelp_ArticoliLib", ListBox, {60, 4215, 3195, 2100}, {.Visible = false, .TabStop = false}},
    // The rows area.
    {"lnGrid", Line, {3480, 3060, 3480, 6960}},
    {"dgDettagli", DataGrid, {3510, 3060, 8310, 3900}, {.TabIndex = 12}},
    {"cmdGridSetting", ctlVyCommand, {3480, 3060, 345, 225},
     {.Caption = "#", .ToolTipText = "Impostazione Griglia", .TabStop = false}},
    {"lnGridDiv", Line, {3480, 5400, 11820, 5400}, {.Visible = false}},
    {"lblArticoli1", Label, {3510, 5460, 195, 1500},
     {.Caption = "> L I B E R I", .Font = kBold, .Visible = false, .ForeColor = kDarkBlue}},
    {"dgDettagli1", DataGrid, {3720, 5460, 8100, 1500}, {.TabIndex = 13, .Visible = false}},
    // The bottom panel: totals, warnings, print option, the two buttons.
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
    {"lblReso", Label, {5520, 240, 1500, 240},
     {.Caption = "RESO", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"lblSottoScorta", Label, {5520, 540, 1500, 240},
     {.Caption = "SCORTA", .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}},
    {"chkPrintDocument", CheckBox, {120, 1080, 2400, 285},
     {.Caption = "Stampa documento [F4]", .TabStop = false, .Container = kBottom}},
    {"lblPrinterMsg", Label, {2760, 1110, 2640, 240},
     {.Caption = "Stampa in corso...", .Font = kBold, .Visible = false, .Container = kBottom, .ForeColor = kRed}},
    {"cmdCompleteData", ctlVyCommand, {5520, 900, 2100, 390},
     {.Caption = "-  GESTIONE DATI  -", .TabStop = false, .Container = kBottom}},
    {"cmdConfirm", ctlVyCommand, {8160, 210, 1365, 945},
     {.Caption = "Conferma", .TabStop = false, .Container = kBottom, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {9630, 210, 1365, 945},
     {.Caption = "Annulla", .TabStop = false, .Cancel = false, .Container = kBottom, .Look = vy::ictBigCancel}},
};

QPointer<frmTrasportiClienti> g_form;


} // namespace

frmTrasportiClienti &frmTrasportiClienti::instance()
{
    if (!g_form) g_form = new frmTrasportiClienti;
    return *g_form;
}

frmTrasportiClienti *frmTrasportiClienti::existing() { return g_form; }

void frmTrasportiClienti::SetFocus()
{
    frmTrasportiClienti *form = g_form;
    if (!form || !form->isVisible()) return;
    form->raise();
    form->activateWindow();
}

frmTrasportiClienti::frmTrasportiClienti(QWidget *owner) : CustomerDocumentForm(kTraits, owner)
{
    setObjectName(QStringLiteral("frmTrasportiClienti"));
    ui::buildForm(this, kForm,
                  documentform::JoinDesign({kBeforeFreePanel,
                                            documentform::FreeArticlePanelRows(documentform::FreePanelLayout::Column, {30, 3630, 3255, 3285}, 4),
                                            kAfterFreePanel}));
    bindFrame();
    bindCustomerControls();
    findControls();
    makeMenus();
    connectControls();
    // Imports run deferred, once their menu has closed.
    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    addFunction(QStringLiteral("mnuLoadFromWeb_Ordine"), [this] { LoadFromWeb_Ordine(); });
    addFunction(QStringLiteral("LoadFrom_TrasportoReso"), [this] { LoadFrom_Trasporto(false); });
    addFunction(QStringLiteral("LoadFrom_TrasportoRestituzione"), [this] { LoadFrom_Trasporto(true); });
}

frmTrasportiClienti::~frmTrasportiClienti() = default;

void frmTrasportiClienti::findControls()
{
    cmdLoad_Ordine = ui::control<vy::ctlVyCommand>(this, "cmdLoad_Ordine");
    tmSignals = new ui::TimerControl(this);
    tmSignals->setObjectName(QStringLiteral("tmSignals"));
    tmSignals->setInterval(500);
    tmSignals->setEnabled(false);
}

void frmTrasportiClienti::makeMenus()
{
    const auto item = [](QMenu *m, const char *name, const QString &caption) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuLoadFrom = new QMenu(QStringLiteral("Imp. Ordine"), this);
    mnuLoadFrom->setObjectName(QStringLiteral("mnuLoadFrom"));
    mnuLoadFrom_Ordine = item(mnuLoadFrom, "mnuLoadFrom_Ordine", QStringLiteral("da Ordine / Preventivo..."));
    mnuLoadFrom->addSeparator();
    mnuLoadFrom_TrasportoReso =
        item(mnuLoadFrom, "mnuLoadFrom_TrasportoReso", QStringLiteral("da Trasporto / Bolla per Reso..."));
    mnuLoadFrom_TrasportoRestituzione = item(mnuLoadFrom, "mnuLoadFrom_TrasportoRestituzione",
                                             QStringLiteral("da Trasporto / Bolla per Restituzione..."));
    mnuLoadFrom->addSeparator();
    mnuLoadFromWeb_Ordine = item(mnuLoadFrom, "mnuLoadFromWeb_Ordine", QStringLiteral("da Ordine su Web..."));
    mnuOnLIneService = item(mnuLoadFrom, "mnuOnLIneService", QStringLiteral("Avvia Servizio in linea (&web)..."));
}

void frmTrasportiClienti::connectControls()
{
    const auto click = [this](vy::ctlVyCommand *button, void (frmTrasportiClienti::*handler)()) {
        connect(button, &vy::ctlVyCommand::Click, this, handler);
    };
    click(cmdAutoAdd, &frmTrasportiClienti::cmdAutoAdd_Click);
    click(cmdEdit_Quantita, &frmTrasportiClienti::cmdEdit_Quantita_Click);
    click(cmdEdit, &frmTrasportiClienti::cmdEdit_Click);
    click(cmdDeleteItem, &frmTrasportiClienti::cmdDeleteItem_Click);
    click(cmdCompleteData, &frmTrasportiClienti::cmdCompleteData_Click);
    click(cmdLoad_Ordine, &frmTrasportiClienti::cmdLoadFrom_Click);
    const auto defer = [this](QAction *entry, const QString &name) {
        connect(entry, &QAction::triggered, this, [this, name] { queueFunction(name); });
    };
    defer(mnuLoadFrom_Ordine, QStringLiteral("mnuLoadFrom_Ordine"));
    defer(mnuLoadFrom_TrasportoReso, QStringLiteral("LoadFrom_TrasportoReso"));
    defer(mnuLoadFrom_TrasportoRestituzione, QStringLiteral("LoadFrom_TrasportoRestituzione"));
    defer(mnuLoadFromWeb_Ordine, QStringLiteral("mnuLoadFromWeb_Ordine"));
    connect(mnuOnLIneService, &QAction::triggered, this, &frmTrasportiClienti::mnuOnLIneService_Click);

    ui::setKeyPressHandler(txtCode_Articolo, [this](int16_t &key) {
        if (key != 13 && key != 10) return;
        const QChar end(key);
        key = 0;
        // Enter in the empty field confirms; after a code it ends the code,
        // as a scanner's line end does.
        if (txtCode_Articolo->text().isEmpty()) cmdConfirm_Click();
        else txtCode_Articolo->setText(txtCode_Articolo->text() + end);
    });
    new EventHook(txtCode_Articolo, [this](QEvent *e) {
        QPalette p = txtCode_Articolo->palette();
        if (e->type() == QEvent::FocusIn) {
            txtCode_Articolo->selectAll();
            // The colour the field had when it first took the focus marks it focused.
            if (m_vntCodeBackColor.isEmpty())
                m_vntCodeBackColor = com::Variant(int32_t(p.color(QPalette::Base).rgb() & 0xFFFFFF));
            p.setColor(QPalette::Base, QColor::fromRgb(QRgb(m_vntCodeBackColor.toLong()) | 0xFF000000u));
            txtCode_Articolo->setPalette(p);
        } else if (e->type() == QEvent::FocusOut) {
            p.setColor(QPalette::Base, Qt::white);
            txtCode_Articolo->setPalette(p);
        }
    });
    connect(tmSignals, &ui::TimerControl::Timer, this, &frmTrasportiClienti::tmSignals_Timer);
}

// ---- the frame's hooks -----------------------------------------------------------------

bool frmTrasportiClienti::newDocument()
{
    std::shared_ptr<clsDataSource> none;
    return addTrasporto(none, nullptr, 0);
}

void frmTrasportiClienti::cmdLoadFrom_Click()
{
    // The import menu at the button's place.
    mnuLoadFrom->exec(cmdLoad_Ordine->mapToGlobal(QPoint(0, 0)));
}

void frmTrasportiClienti::tmSignals_Timer()
{
    if (!lblSottoScorta->isEnabled()) return;
    static const QColor red(Qt::red);
    QPalette p = lblSottoScorta->palette();
    const bool isRed = p.color(QPalette::WindowText) == red;
    p.setColor(QPalette::WindowText, isRed ? palette().color(QPalette::Disabled, QPalette::WindowText) : red);
    lblSottoScorta->setPalette(p);
}

} // namespace quorvik
