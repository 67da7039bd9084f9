/*
 * Turns a typed or scanned text into a row search on the main window's article section, from a
 * modeless window that keeps no result of its own. The text passes through the barcode parser, the
 * section is brought up if another one is showing, and findArticle tries column after column on
 * the data view's data source until a row is found. That row becomes the grid's only selected one.
 * The edit and label buttons run the main window's own commands, so a search has to come first to
 * aim them at its result.
 */
#include "quorvik/ui/documents/frmSearch_Articoli.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/ShellPictures.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modServiziInLinea.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "ui/data/DataGridColumns.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <span>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// KeyPreview hands keys to the form before the focused control, which Form_KeyDown and
// Form_KeyPress rely on while the cursor stands in the text box.
const ui::FormDesign kForm = {
    .Caption = "Cerca articolo...",
    .Width = 5295,
    .Height = 1695,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kInfoBack = 0x80000018;  // the system's tool-tip background
// The lowest byte is red and the third is blue: 0x800000 gives blue 128, while 0x000080 below
// gives red 128.
constexpr int64_t kDarkBlue = 0x800000;    // RGB 0, 0, 128
constexpr int64_t kDarkRed = 0x000080;     // RGB 128, 0, 0

// The constructor fetches the controls by these names and as the widget class of their kind, so a
// name or kind changed here must change there too. The on-line button and the not-found label
// start hidden and are shown by Form_Activate and cmdSearch_Click.
const ui::ControlDesign kControls[] = {
    {"Image1", Label, {60, 60, 540, 570}},
    {"Label5", Label, {870, 90, 900, 255}, {.Caption = "Articolo:", .Font = {nullptr, 0, true}}},
    {"txtFind_Articolo", TextBox, {840, 360, 2655, 360},
     {.Font = {nullptr, 0, true}, .ToolTipText = "Imposta il codice dell'articolo", .TabIndex = 0,
      .BackColor = kInfoBack, .ForeColor = kDarkBlue}},
    {"optFind_Codice", OptionButton, {870, 750, 975, 255},
     {.Caption = "&Codice", .ToolTipText = "Effettua la ricerca per qualsiasi Codice", .TabIndex = 1}},
    {"optFind_Descrizione", OptionButton, {1890, 750, 1335, 255},
     {.Caption = "&Descrizione", .ToolTipText = "Effettua la ricerca per Descrizione", .TabIndex = 2}},
    {"optFind_CodiceAggiuntivo", OptionButton, {870, 1050, 2655, 255},
     {.Caption = "Solo cod. &Aggiuntivo / Rapido",
      .ToolTipText = "Effettua la ricerca solo per Codice Aggiuntivo / Rapido", .TabIndex = 3}},
    {"cmdOnLineService", ctlVyCommand, {840, 1320, 2685, 345},
     {.Caption = "Servizio in linea (&Web)",
      .ToolTipText = "Attiva un servizio in linea per l'elaborazione dell'articolo trovato (o degli articoli se più "
                     "di uno)",
      .TabIndex = 7, .Visible = false}},
    {"cmdSearch", ctlVyCommand, {3810, 330, 1335, 375}, {.Caption = "Cerca", .TabIndex = 4, .Default = true}},
    {"cmdEdit", ctlVyCommand, {3840, 750, 1275, 345},
     {.Caption = "&Modifica", .ToolTipText = "Modifica l'articolo corrente", .TabIndex = 5}},
    {"cmdPrint", ctlVyCommand, {3840, 1140, 1275, 525},
     {.Caption = "&Etichette [Shift+Ctrl+F8]", .ToolTipText = "Stampa l'etichetta dell'articolo corrente",
      .TabIndex = 6}},
    {"lblNotFound", Label, {3870, 60, 1335, 255},
     {.Caption = "Non trovato...", .Font = {nullptr, 0, true, true}, .Visible = false, .ForeColor = kDarkRed}},
};

// Becomes null by itself when the window is destroyed, so Open then builds a new one and
// existing() gives null instead of a dangling pointer.
QPointer<frmSearch_Articoli> g_window;

// Serves both as the table name given to GetTable and as the key of the section in the main
// window's tree.
const QString kArticles = QStringLiteral("Articoli");

} // namespace

// The frame and the view count only when the window is made; a later call while it exists keeps
// the first pair. The window holds both by reference, so they must outlive it.
frmSearch_Articoli &frmSearch_Articoli::Open(MainFrame &frame, DataView &view)
{
    if (!g_window) g_window = new frmSearch_Articoli(frame, view);
    g_window->Show(ui::vbModeless, frame.window());
    g_window->raise();
    g_window->activateWindow();
    return *g_window;
}

frmSearch_Articoli *frmSearch_Articoli::existing() { return g_window; }

frmSearch_Articoli::frmSearch_Articoli(MainFrame &frame, DataView &view)
    : ui::Form(frame.window()), m_frame(frame), m_view(view)
{
    setObjectName(QStringLiteral("frmSearch_Articoli"));
    ui::buildForm(this, kForm, kControls);
    auto *picture = ui::control<QLabel>(this, "Image1");
    picture->setPixmap(ShellPicture(QStringLiteral("Find"), 64));
    // The picture is asked for at 64 and shrunk or stretched to the label's own size.
    picture->setScaledContents(true);
    txtFind_Articolo = ui::control<QLineEdit>(this, "txtFind_Articolo");
    optFind_Codice = ui::control<ui::OptionButton>(this, "optFind_Codice");
    optFind_Descrizione = ui::control<ui::OptionButton>(this, "optFind_Descrizione");
    optFind_CodiceAggiuntivo = ui::control<ui::OptionButton>(this, "optFind_CodiceAggiuntivo");
    cmdOnLineService = ui::control<vy::ctlVyCommand>(this, "cmdOnLineService");
    cmdSearch = ui::control<vy::ctlVyCommand>(this, "cmdSearch");
    cmdEdit = ui::control<vy::ctlVyCommand>(this, "cmdEdit");
    cmdPrint = ui::control<vy::ctlVyCommand>(this, "cmdPrint");
    lblNotFound = ui::control<QLabel>(this, "lblNotFound");
    // Set before the signals are connected, so that choosing the default does not run
    // optFind_Click, which clears the text and moves the focus.
    optFind_Codice->setValue(true);

    // One handler is enough for the three buttons, since findArticle reads their values when it
    // searches.
    for (ui::OptionButton *kind : {optFind_Codice, optFind_Descrizione, optFind_CodiceAggiuntivo})
        connect(kind, &ui::OptionButton::Click, this, &frmSearch_Articoli::optFind_Click);
    connect(txtFind_Articolo, &QLineEdit::textChanged, this, &frmSearch_Articoli::txtFind_Articolo_Change);
    connect(cmdSearch, &vy::ctlVyCommand::Click, this, &frmSearch_Articoli::cmdSearch_Click);
    connect(cmdEdit, &vy::ctlVyCommand::Click, this, &frmSearch_Articoli::cmdEdit_Click);
    connect(cmdPrint, &vy::ctlVyCommand::Click, this, &frmSearch_Articoli::cmdPrint_Click);
    connect(cmdOnLineService, &vy::ctlVyCommand::Click, this, &frmSearch_Articoli::cmdOnLineService_Click);
}

frmSearch_Articoli::~frmSearch_Articoli() = default;

void frmSearch_Articoli::Form_Load() { txtFind_Articolo->clear(); }

void frmSearch_Articoli::Form_Activate()
{
    // The focus is taken only while this window is really the active one, so that it is not pulled
    // away from another.
    if (isEnabled() && QApplication::activeWindow() == this) txtFind_Articolo->setFocus();
    try {
        // Whether a service exists is asked again at each activation. A failure here only hides
        // the button and shows no message, as searching does not depend on it.
        auto articles = modZentoFormUtility::GetTable(kArticles)->GetDataSource(program().connection, oqoComplete, false);
        cmdOnLineService->setVisible(modServiziInLinea::FindOnLineServices(*articles) != nullptr);
    } catch (const com::ComError &) {
        cmdOnLineService->setVisible(false);
    }
}

void frmSearch_Articoli::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode == 115) {  // F4: the next search kind
        // The kinds go round: code, description, additional code, then code again.
        ui::OptionButton *next = optFind_Codice->Value()        ? optFind_Descrizione
                                 : optFind_Descrizione->Value() ? optFind_CodiceAggiuntivo
                                                                : optFind_Codice;
        next->setValue(true);
        keyCode = 0;
    } else if (keyCode == 119) {  // F8, with any shift state
        keyCode = 0;
        cmdPrint_Click();
    }
}

bool frmSearch_Articoli::event(QEvent *e)
{
    // A tool window shares its owner's shortcuts: the main window's F4 and
    // F8 would take this window's own keys before it sees them.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut, and so it reaches Form_KeyDown.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_F4 || key == Qt::Key_F8) {
            e->accept();
            return true;
        }
    }
    return ui::Form::event(e);
}

void frmSearch_Articoli::Form_KeyPress(int16_t &keyAscii)
{
    // Escape (27) closes the window and Enter (13) searches. The key is zeroed first so that it is
    // not handled a second time as typed input.
    if (keyAscii == 27) {
        keyAscii = 0;
        Unload();
    } else if (keyAscii == 13) {
        keyAscii = 0;
        cmdSearch_Click();
    }
}

void frmSearch_Articoli::optFind_Click()
{
    // Clearing also runs txtFind_Articolo_Change when there was text, which hides a not-found
    // label left by the previous kind.
    txtFind_Articolo->clear();
    txtFind_Articolo->setFocus();
}

// Runs on each change of the text, by hand or by code. An empty answer from the filter means there
// is no complete scan and the user goes on typing; otherwise the search starts without Enter.
void frmSearch_Articoli::txtFind_Articolo_Change()
{
    lblNotFound->setVisible(false);
    const QString scanned = modBarcodeReader::FilterScannedCode(txtFind_Articolo->text());
    if (scanned.isEmpty()) return;
    // Writing the filtered code fires this handler again if it differs from the text, before the
    // search below starts.
    txtFind_Articolo->setText(scanned);
    cmdSearch_Click();
}

void frmSearch_Articoli::cmdSearch_Click()
{
    const QString text = txtFind_Articolo->text();
    if (text.isEmpty()) {
        ui::Beep();
        txtFind_Articolo->setFocus();
        return;
    }
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        QString key;
        double quantity = 0;
        com::Currency amount;
        // A text that is no barcode is searched as typed. Quantity and amount are filled in by the
        // parser, but the search uses the key alone.
        if (!modGlobal::ParseBarcodeData(text, key, quantity, amount)) key = text;
        // The article section first, from wherever the main window stands.
        if (m_frame.selectedKey() == kArticles) {
            // With the section already showing, its data source is kept and a refresh is made only
            // when there is none yet.
            if (!m_view.m_objCurDataSource) m_view.RefreshDetailView();
        } else {
            m_frame.SelectTreeNode(kArticles);
            m_view.RefreshDetailView();
        }
        if (findArticle(key)) {
            // Old selections are removed from the front until none is left, so that the found row
            // is the only one selected.
            ui::SelBookmarks &selected = m_view.dgView->SelBookmarks();
            while (selected.Count() > 0) selected.Remove(0);
            // FindRow has left the recordset on the found row, so its bookmark is the one to
            // select. The data source cannot be null here, because findArticle returns false
            // without one.
            selected.Add(m_view.m_objCurDataSource->Recordset()->Bookmark());
            txtFind_Articolo->clear();
        } else {
            ui::Beep();
            // The label is shown without changing the text, since a change would hide it again at
            // once. The text is selected so that the next typing or scan replaces it.
            lblNotFound->setVisible(true);
            txtFind_Articolo->selectAll();
        }
        ui::Screen::setMousePointer(ui::vbDefault);
        txtFind_Articolo->setFocus();
    } catch (const com::ComError &e) {
        // The pointer is restored before the message, or the hourglass would stay on while the
        // user reads it.
        ui::Screen::setMousePointer(ui::vbDefault);
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// The columns are tried in their listed order and the first with a match ends the search. A key
// matching both Codice and CodiceRapido is therefore found through Codice, and CodiceRapido is not
// queried.
bool frmSearch_Articoli::findArticle(const QString &key)
{
    clsDataSource *d = m_view.m_objCurDataSource.get();
    if (!d) return false;
    struct Criterion {
        const char *column;
        Kestrel_MatchCriteria match;
    };
    // The code lists use the initial match and the description the internal one. The arrays are
    // static, so the span chosen below stays valid.
    static const Criterion byCode[] = {{"Codice", omcStrMatchInitial},
                                       {"CodiceAggiuntivo", omcStrMatchInitial},
                                       {"CodiceRapido", omcStrMatchInitial},
                                       {"CodiciCorrelati.Codice", omcStrMatchInitial}};
    static const Criterion byOtherCode[] = {{"CodiceAggiuntivo", omcStrMatchInitial},
                                            {"CodiceRapido", omcStrMatchInitial},
                                            {"CodiciCorrelati.Codice", omcStrMatchInitial}};
    static const Criterion byDescription[] = {{"Descrizione", omcStrMatchInternal}};
    // The arrays have four, one and three entries and thus different types; each is made a span so
    // that the conditional has one common type.
    std::span<const Criterion> criteria = optFind_Codice->Value()        ? std::span<const Criterion>(byCode)
                                          : optFind_Descrizione->Value() ? std::span<const Criterion>(byDescription)
                                                                         : std::span<const Criterion>(byOtherCode);
    for (const Criterion &c : criteria) {
        const QString where = d->ColQueryString(QString::fromUtf8(c.column), true, key, c.match,
                                                com::Variant::missing(), QStringLiteral("%"), false);
        if (d->FindRow(where, true)) return true;
    }
    return false;
}

void frmSearch_Articoli::cmdEdit_Click()
{
    // Runs what a double click on the main grid runs, so it acts on the main window's row and not
    // on the text typed here.
    m_frame.runCommand(QStringLiteral("dgView_DblClick"));
    txtFind_Articolo->setFocus();
}

void frmSearch_Articoli::cmdPrint_Click()
{
    m_frame.runCommand(QStringLiteral("mnuLabelPrint"));
    txtFind_Articolo->setFocus();
}

void frmSearch_Articoli::cmdOnLineService_Click()
{
    if (!m_view.m_objCurDataSource) return;
    QString service;
    modGlobal::StartOnLineService(this, *m_view.m_objCurDataSource, service);
}

} // namespace quorvik
