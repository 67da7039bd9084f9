// The summary window: its design, the opening on a data source, the three
// choosers and what they offer, the chart-type list, the layout, the
// waiting picture while the grid is rebuilt, and the export, print,
// preview and print-settings commands.

#include "kestrel_forms/analysis/summary_p.h"

#include "kestrel_forms/analysis/SummaryChart.h"
#include "kestrel_forms/analysis/SummaryLayout.h"
#include "kestrel_forms/common/WaitingAnimation.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/VyCommandLooks.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// The local name matches the control's class so that kControls can use it like the kinds brought
// in from ui::kind.
const ui::ControlKind ctlVyBidimData = ui::kindOf<vy::ctlVyBidimData>("ctlVyBidimData");

// Sizes are in twips, 15 to the pixel at 96 dpi, so the window is designed 718 by 472 pixels.
// KeyPreview must stay on: it lets Form_KeyDown see F3 while a chooser or the grid has the focus.
const ui::FormDesign kForm = {
    .Caption = "Griglia Valori / Grafico",
    .Width = 10770,
    .Height = 7080,
    .BorderStyle = ui::vbSizableToolWindow,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kPanelGrey = 0xE0E0E0;
constexpr int64_t kWhite = 0xFFFFFF;
// Read as BGR this is blue 00, green FF, red FF. Written in the usual RGB order, 0xFFFF00, it
// would come out cyan.
constexpr int64_t kYellow = 0x00FFFF; // the runtime's colours are BGR

// These helpers hold what a group of controls has in common, so a change of font or colour is made
// once. The container is fixed in each, so a control moved to another panel needs its own
// properties.
constexpr ui::ControlProps chooserLabel(const char *caption)
{
    return {.Caption = caption, .Font = {"Times New Roman", 9.75, true}, .Container = "pnlButtons",
            .BackColor = kPanelGrey};
}
// The tab index counts within pnlButtons, not within the window, which is why these start at 0
// again after the profile bar's. The dropdown style leaves the text editable, so a chooser may
// hold an expression that is no entry of its list.
constexpr ui::ControlProps chooser(const char *toolTip, int tabIndex)
{
    return {.Font = {"Arial", 9}, .ToolTipText = toolTip, .TabIndex = tabIndex, .Container = "pnlButtons",
            .Style = ui::vbComboDropdown};
}
constexpr ui::ControlProps option(const char *caption, int tabIndex, const char *toolTip = nullptr)
{
    return {.Caption = caption, .ToolTipText = toolTip, .TabIndex = tabIndex, .Container = "pnlButtons",
            .BackColor = kPanelGrey};
}
constexpr ui::ControlProps command(const char *caption, const char *toolTip, int tabIndex)
{
    return {.Caption = caption, .Font = {"Times New Roman", 9.75, true}, .ToolTipText = toolTip,
            .TabIndex = tabIndex, .Container = "pnlButtons", .Look = vy::ictBigBase};
}
// The graphical style is needed because these buttons have no caption; findControls gives them
// their pictures.
constexpr ui::ControlProps profileButton(const char *toolTip, int tabIndex)
{
    return {.ToolTipText = toolTip, .TabIndex = tabIndex, .Container = "pnlProfile", .Style = ui::vbButtonGraphical,
            .BackColor = kPanelGrey};
}

// Places are left, top, width and height in twips, relative to the container when one is named.
// The strings in the first column are the keys findControls looks up, so a rename must be made in
// both places. The grid and oleChart share one rectangle because the chart is shown in the grid's
// place; Form_Resize gives them one size too.
const ui::ControlDesign kControls[] = {
    {"pnlProfile", PictureBox, {0, 0, 10770, 525},
     {.TabIndex = 0, .Align = ui::vbAlignTop, .BorderStyle = 0, .BackColor = kPanelGrey}},
    {"lnProfile", Line, {15, 15, 3510, 15}, {.Container = "pnlProfile", .ForeColor = kWhite}},
    {"lblProfile", Label, {120, 150, 1395, 255},
     {.Caption = "Nome / Profilo:", .Font = {"Times New Roman", 9.75, true}, .Container = "pnlProfile",
      .BackColor = kPanelGrey}},
    {"cboProfileSelection", ComboBox, {1560, 90, 6375, 345},
     {.Font = {"Arial", 9.75}, .TabIndex = 0, .Container = "pnlProfile", .Style = ui::vbComboDropdown,
      .Sorted = true}},
    {"cmdDeleteProfile", CommandButton, {8040, 90, 345, 345}, profileButton("Elimina il profilo", 1)},
    {"cmdNew", CommandButton, {8430, 90, 345, 345}, profileButton("Nuovo profilo", 2)},
    {"cmdSave", CommandButton, {8820, 90, 345, 345}, profileButton("Salva il profilo", 3)},
    // Before the grid, which holds a waiting picture of its own by these names.
    {"frmWaiting", Frame, {5092, 2475, 585, 555}, {.Visible = false, .BorderStyle = 0, .BackColor = kYellow}},
    {"imgHourglass", Label, {52, 37, 480, 480}, {.ToolTipText = "Attendere...", .Container = "frmWaiting"}},
    {"ctlBidimData", ctlVyBidimData, {0, 525, 10770, 4455}, {.TabIndex = 1}},
    {"oleChart", PictureBox, {0, 525, 10770, 4455}, {.Visible = false, .BorderStyle = 0}},
    {"pnlButtons", PictureBox, {0, 5745, 10770, 1335},
     {.TabIndex = 2, .Align = ui::vbAlignBottom, .BorderStyle = 0, .BackColor = kPanelGrey}},
    {"lnButtons", Line, {30, 15, 10710, 15}, {.Container = "pnlButtons", .ForeColor = kWhite}},
    {"lblX", Label, {120, 150, 2295, 255}, chooserLabel("Dati in Orizzontale ( X )")},
    {"cboX", ComboBox, {2850, 90, 3765, 345},
     chooser("Seleziona il dettaglio da compilare per le informazioni in orizzontale", 0)},
    {"lblY", Label, {120, 555, 2295, 255}, chooserLabel("Dati in Verticale ( Y )")},
    {"cboY", ComboBox, {2850, 495, 3765, 345},
     chooser("Seleziona il dettaglio da compilare per le informazioni in verticale", 1)},
    {"lblValue", Label, {120, 960, 2295, 255}, chooserLabel("Valori nella Griglia")},
    {"cboValue", ComboBox, {2850, 900, 3765, 345}, chooser("Seleziona il valore di riempimento della griglia", 2)},
    {"lblReverseXY", Label, {2460, 270, 345, 390},
     {.Caption = "\xE2\x87\x85", .Font = {"DejaVu Sans", 14, true}, .ToolTipText = "Inverti le selezioni  (X / Y)...",
      .Container = "pnlButtons", .BackColor = kPanelGrey}},
    {"chkColTotals", CheckBox, {6780, 120, 1695, 255}, option("Totali Colonne", 3)},
    {"chkRowTotals", CheckBox, {6780, 420, 1695, 255}, option("Totali Righe", 4)},
    {"chkGraph", CheckBox, {6780, 720, 1695, 255}, option("Grafico", 5, "Attiva la vista in modalità grafica")},
    {"cmdApply", ctlVyCommand, {8640, 60, 1875, 405}, command("Aggiorna [F3]", "Applica le impostazioni alla griglia dati", 6)},
    {"cmdExport", ctlVyCommand, {8640, 480, 1875, 405}, command("&Esporta", "Funzioni di esportazione", 7)},
    {"cmdPrint", ctlVyCommand, {8640, 900, 1875, 405}, command("&Stampa", "Funzioni di stampa", 8)},
};

// The chart types as the list offers them, with the chart's own numbers:
// even numbers three-dimensional, odd ones flat.
const struct {
    // The position in this table decides the menu index, counted from 1, while chartType is the
    // number kept in the entry's tag. "2d Barre/Pittogramma" is the sixth row, so it is entry 6
    // with chart type 1. Reordering the rows changes what an entry number means.
    const char *caption;
    // The pie and scatter rows carry 14 and 16 and are captioned 2d, so evenness alone does not
    // tell that a chart is three-dimensional.
    int chartType;
} kChartTypes[] = {
    {"3d Barre (istogramma)", 0}, {"3d Linee (nastro)", 2}, {"3d Area", 4},          {"3d Incrementi", 6},
    {"3d Combinazione", 8},       {"2d Barre/Pittogramma", 1}, {"2d Linee", 3},     {"2d Area", 5},
    {"2d Incrementi", 7},         {"2d Combinazione", 9},      {"2d Torta", 14},     {"2d Dispersione (XY)", 16},
};

// Passed to addHourglassFrames once; the timer later asks the image list for its count, so this is
// the one number to change.
constexpr int kHourglassFrames = 9;

/// The three pictures of the profile bar, 16 x 16.
QPixmap profilePicture(char kind)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents; without the fill, leftover pixels would show around the
    // drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 'D':   // delete: a red cross
        p.setPen(QPen(QColor(192, 0, 0), 2.5));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case 'N':   // new: a sheet with a green plus
        p.setPen(QColor(64, 64, 64));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 9, 12);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(12, 8, 12, 15);
        p.drawLine(9, 11, 15, 11);
        break;
    // Reached by the 'S' that findControls passes, and by whatever letter has no case of its own.
    default:    // save: a disk
        p.setPen(QColor(0, 0, 96));
        p.setBrush(QColor(64, 96, 192));
        p.drawRect(2, 2, 12, 12);
        p.setBrush(Qt::white);
        // The two white areas are painted over the blue body, so they must follow it.
        p.drawRect(5, 2, 6, 4);
        p.drawRect(4, 9, 8, 5);
        break;
    }
    return pixmap;
}

} // namespace

frmBiDimGridAndGraph::Impl::Impl(frmBiDimGridAndGraph *window) : q(window) {}
frmBiDimGridAndGraph::Impl::~Impl() = default;

void frmBiDimGridAndGraph::Impl::findControls()
{
    // The lookups run once, after buildForm has created the controls. The rest of the class uses
    // these pointers without searching again.
    pnlProfile = ui::control<ui::PictureBox>(q, "pnlProfile");
    cboProfileSelection = ui::control<ui::ComboBox>(q, "cboProfileSelection");
    cmdDeleteProfile = ui::control<ui::CommandButton>(q, "cmdDeleteProfile");
    cmdNew = ui::control<ui::CommandButton>(q, "cmdNew");
    cmdSave = ui::control<ui::CommandButton>(q, "cmdSave");
    ctlBidimData = ui::control<vy::ctlVyBidimData>(q, "ctlBidimData");
    oleChart = ui::control<ui::PictureBox>(q, "oleChart");
    // The grid control has a waiting picture of its own by the same names.
    frmWaiting = q->findChild<ui::Frame *>(QStringLiteral("frmWaiting"), Qt::FindDirectChildrenOnly);
    // Searched from the frame and not from the window, so the grid's label of the same name cannot
    // be the one returned.
    imgHourglass = frmWaiting->findChild<QLabel *>(QStringLiteral("imgHourglass"));
    pnlButtons = ui::control<ui::PictureBox>(q, "pnlButtons");
    cboX = ui::control<ui::ComboBox>(q, "cboX");
    cboY = ui::control<ui::ComboBox>(q, "cboY");
    cboValue = ui::control<ui::ComboBox>(q, "cboValue");
    lblReverseXY = ui::control<QLabel>(q, "lblReverseXY");
    chkColTotals = ui::control<ui::CheckBox>(q, "chkColTotals");
    chkRowTotals = ui::control<ui::CheckBox>(q, "chkRowTotals");
    chkGraph = ui::control<ui::CheckBox>(q, "chkGraph");
    cmdApply = ui::control<vy::ctlVyCommand>(q, "cmdApply");
    cmdExport = ui::control<vy::ctlVyCommand>(q, "cmdExport");
    cmdPrint = ui::control<vy::ctlVyCommand>(q, "cmdPrint");

    cmdDeleteProfile->setPicture(std::make_shared<ui::Picture>(profilePicture('D').toImage()));
    cmdNew->setPicture(std::make_shared<ui::Picture>(profilePicture('N').toImage()));
    cmdSave->setPicture(std::make_shared<ui::Picture>(profilePicture('S').toImage()));
    // Set before connectEvents runs, so ticking the two boxes does not call totals_Click while the
    // window is still being put together.
    chkColTotals->setValue(ui::vbChecked);
    chkRowTotals->setValue(ui::vbChecked);
    lblReverseXY->setAlignment(Qt::AlignCenter);
    lblReverseXY->setCursor(Qt::PointingHandCursor);
    imgHourglass->setAlignment(Qt::AlignCenter);

    // The grid as designed: print measures in millimetres, the selection's
    // colours (red on pale yellow), bound rows managed by the grid itself.
    ctlBidimData->setPrnRowsHeight(11);
    ctlBidimData->setPrnColsWidth(16);
    ctlBidimData->setPrnRowsHeaderWidth(30);
    ctlBidimData->setPrnColsHeaderHeight(15);
    ctlBidimData->setPrnGridTopMargin(15);
    ctlBidimData->setPrnGridBorder(0.25f);
    ctlBidimData->setPrnTextMargin(1);
    ctlBidimData->setPrnTopMargin(10);
    ctlBidimData->setForeColorSel(int32_t(ui::RGB(255, 0, 0)));
    ctlBidimData->setBackColorSel(int32_t(ui::RGB(255, 255, 192)));
    ctlBidimData->setAutoBoundManger(true);
    ctlBidimData->setFontSizeSpin(0);

    // The chart draws inside oleChart's client widget, so showing, hiding or resizing that box
    // carries the chart with it.
    chart = std::make_unique<SummaryChart>(oleChart->client());

    // The menus, never on a bar: they pop up.
    mnuGraphTools = new ui::MenuItem(QStringLiteral("mnuGraphTools"), QStringLiteral("Strumenti Grafico"), q);
    mnuChangeView = mnuGraphTools->addItem(QStringLiteral("mnuChangeView"), QStringLiteral("Cambia Vista"));
    // The single item becomes element 0 of the array, the pattern from which AddChartTypeEntry
    // loads the real entries. Form_Load hides it once they exist.
    mnuGraphType = new ui::MenuArray(mnuChangeView->addItem(QStringLiteral("mnuGraphType"), QStringLiteral("GraphType")), q);
    mnuGraphTools->addItem(QStringLiteral("mnuGraphBar"), QStringLiteral("-"));
    mnuCopyGraph =
        mnuGraphTools->addItem(QStringLiteral("mnuCopyGraph"), QStringLiteral("Copia Grafico negli Appunti..."));
    // The window is the parent of both menus, which ties their lifetime to it. cmdPrint pops this
    // one up.
    mnuPrint = new ui::MenuItem(QStringLiteral("mnuPrint"), QStringLiteral("Stampa"), q);
    auto *printDataItem = mnuPrint->addItem(QStringLiteral("mnuPrintData"), QStringLiteral("Stampa Dati..."));
    mnuPrintGraph = mnuPrint->addItem(QStringLiteral("mnuPrintGraph"), QStringLiteral("Stampa Grafico..."));
    mnuPrint->addItem(QStringLiteral("mnuPrintBar1"), QStringLiteral("-"));
    auto *preview = mnuPrint->addItem(QStringLiteral("mnuPreviewData"), QStringLiteral("Anteprima Dati..."));
    mnuPrint->addItem(QStringLiteral("mnuPrintBar2"), QStringLiteral("-"));
    auto *settings = mnuPrint->addItem(QStringLiteral("mnuPrintSettings"), QStringLiteral("Impostazioni Stampa..."));
    QObject::connect(printDataItem, &ui::MenuItem::Click, q, [this] { printData(false); });
    QObject::connect(preview, &ui::MenuItem::Click, q, [this] { this->printData(true); });
    QObject::connect(settings, &ui::MenuItem::Click, q, [this] { ctlBidimData->PrintSettings(); });
    QObject::connect(mnuPrintGraph, &ui::MenuItem::Click, q, [this] { printChart(); });
    QObject::connect(mnuCopyGraph, &ui::MenuItem::Click, q, [this] { copyChart(); });
    // The index is the entry's position in the menu, not the chart's own type number. The entry
    // has to be made current first, because the apply that follows works with the current one.
    // Passing false leaves a grid that already holds data as it is.
    QObject::connect(mnuGraphType, &ui::MenuArray::Click, q, [this](int index) {
        SetGraphType(int16_t(index));
        q->ApplySettings(false);
    });

    imgMsg = new ui::ImageList(q);
    imgMsg->setObjectName(QStringLiteral("imgMsg"));
    addHourglassFrames(*imgMsg, kHourglassFrames);
    // Image list positions count from 1, so this is the first frame, ready before the timer has
    // ticked.
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(int32_t(1)))->Picture());
    tmHourglass = new ui::TimerControl(q);
    tmHourglass->setObjectName(QStringLiteral("tmHourglass"));
    // With nine frames at 200 ms each, one turn of the hourglass takes 1.8 seconds.
    tmHourglass->setInterval(200);
    // OnRebuildStart switches it on and OnRebuildEnd off, so it does not tick while the picture is
    // hidden.
    tmHourglass->setEnabled(false);
}

void frmBiDimGridAndGraph::Impl::connectEvents()
{
    // Wraps an action so that a ComError ends in the error box instead of leaving a signal
    // handler. It is a local object, so the handlers below capture it by copy; a reference would
    // dangle once this method returns.
    const auto showing = [this](auto &&action) {
        try {
            action();
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
    };
    // The same forced apply as F3 in Form_KeyDown, with errors shown the same way.
    QObject::connect(cmdApply, &vy::ctlVyCommand::Click, q, [=] { showing([this] { ApplySettings(true); }); });
    QObject::connect(cmdExport, &vy::ctlVyCommand::Click, q, [this] { cmdExport_Click(); });
    QObject::connect(cmdPrint, &vy::ctlVyCommand::Click, q, [this] { ui::PopupMenu(q, mnuPrint); });
    // A new axis makes both the value list and the grid's contents stale; FillValueChooser
    // refreshes the one and clears the other.
    QObject::connect(cboX, &ui::ComboBox::Click, q, [this] { FillValueChooser(); });
    QObject::connect(cboY, &ui::ComboBox::Click, q, [this] { FillValueChooser(); });
    QObject::connect(cboValue, &ui::ComboBox::Click, q, [this] {
        try {
            ctlBidimData->ClearGrid(false);
        } catch (const com::ComError &) {
            // An emptied grid is all a new value needs; one that cannot be
            // emptied is rebuilt by the next apply anyway.
        }
    });
    // The argument tells the shared handler which box was clicked: true for column totals, false
    // for row totals.
    QObject::connect(chkColTotals, &ui::CheckBox::Click, q, [this] { totals_Click(true); });
    QObject::connect(chkRowTotals, &ui::CheckBox::Click, q, [this] { totals_Click(false); });
    QObject::connect(chkGraph, &ui::CheckBox::Click, q, [this] {
        // Before a first apply the grid has no data source, and ticking the box must not start one
        // by itself.
        if (!ctlBidimData->DataSourceBase()) return;
        q->ApplySettings(false);
    });
    // The grid reports the start and end of a rebuild itself, so the waiting picture appears
    // whichever way the rebuild was started.
    QObject::connect(ctlBidimData, &vy::ctlVyBidimData::OnRebuildStart, q, [this] { OnRebuildStart(); });
    QObject::connect(ctlBidimData, &vy::ctlVyBidimData::OnRebuildEnd, q, [this] { OnRebuildEnd(); });
    QObject::connect(tmHourglass, &ui::TimerControl::Timer, q, [this] { tmHourglass_Timer(); });
    QObject::connect(cboProfileSelection, &ui::ComboBox::Change, q, [this] { cboProfileSelection_Change(); });
    QObject::connect(cboProfileSelection, &ui::ComboBox::Click, q, [this] { cboProfileSelection_Click(); });
    QObject::connect(cmdNew, &ui::CommandButton::Click, q, [this] { SetProfileEntryMode(true); });
    QObject::connect(cmdSave, &ui::CommandButton::Click, q, [=] { showing([this] { SaveGridProfile(); }); });
    QObject::connect(cmdDeleteProfile, &ui::CommandButton::Click, q, [this] { cmdDeleteProfile_Click(); });
    // A QLabel has no click signal, so the window watches its mouse events. The combo box is
    // watched for losing the focus, the chart box for a press of the left button; eventFilter
    // handles the three.
    lblReverseXY->installEventFilter(q);
    cboProfileSelection->installEventFilter(q);
    oleChart->installEventFilter(q);
}

std::shared_ptr<clsTable> frmBiDimGridAndGraph::Impl::baseTable() const { return m_objBaseDS->Table(); }

// When this is true the choosers offer the table's fields without asking whether the data source
// selects them. When it is false, a field is offered only if a matching column is in the
// selection.
bool frmBiDimGridAndGraph::Impl::wholeTableReachable() const { return m_objBaseDS->ColExistOID(); }

// Fills X and Y with the same entries: first the table's references, then its columns. The item
// data tells them apart: reference i is stored as i, column j as kColumnCode + j, so the third
// column gives kColumnCode + 3. The two ranges stay apart as long as the table has no more than
// kColumnCode references.
void frmBiDimGridAndGraph::Impl::FillAxisChoosers()
{
    cboX->Clear();
    cboY->Clear();
    // The value list is just emptied here; FillValueChooser is what fills it.
    cboValue->Clear();
    const std::shared_ptr<clsTable> table = baseTable();
    const bool whole = wholeTableReachable();
    const auto add = [this](const QString &text, int32_t code) {
        for (ui::ComboBox *box : {cboX, cboY}) {
            box->AddItem(text);
            // The entry just added is the last one because these two choosers are not sorted. With
            // Sorted set, as on the profile chooser, the code could land on another entry.
            box->setItemData(box->ListCount() - 1, code);
        }
    };
    const int references = table->RefCount();
    for (int i = 1; i <= references; ++i) {
        const std::shared_ptr<clsDefReference> r = table->ref(com::Variant(int32_t(i)));
        // Left out are references with multiple elements, those the user may not view and the
        // system's own.
        if (r->MultipleElements() || !r->CanUserView() || r->SystemReference()) continue;
        // Without the whole table at hand, a reference needs one of two columns in the selection:
        // one by its own name, or the one holding its container's OID.
        if (!whole && !m_objBaseDS->ColExist(r->Name()) && !m_objBaseDS->ColExist(r->UniqueContainerRefOIDColName(false)))
            continue;
        add(r->PresentationName(false), i);
    }
    const int columns = table->ColCount();
    for (int j = 1; j <= columns; ++j) {
        const std::shared_ptr<clsDefColumn> c = table->col(com::Variant(int32_t(j)));
        if (c->SystemField() || !c->CanUserView()) continue;
        if (!whole && !m_objBaseDS->ColExist(c->Name(false))) continue;
        // The offset is what marks the entry as a column; without it, column 2 would be read as
        // reference 2.
        add(c->PresentationName(false), kColumnCode + j);
    }
}

// Rebuilds the list of numeric columns after an axis has changed, keeping the user's choice where
// the same caption is offered again. The grid is emptied on the way, since its cells belong to the
// axes chosen before.
void frmBiDimGridAndGraph::Impl::FillValueChooser()
{
    // Must be read before Clear, which takes the entries away.
    const QString remembered = cboValue->Text();
    cboValue->Clear();
    ctlBidimData->ClearGrid(false);
    m_objValueTable = baseTable();
    const bool whole = wholeTableReachable();
    const int columns = m_objValueTable->ColCount();
    for (int j = 1; j <= columns; ++j) {
        const std::shared_ptr<clsDefColumn> c = m_objValueTable->col(com::Variant(int32_t(j)));
        const Kestrel_DataType type = c->dataType();
        if (!c->NumericFieldType(false) || !c->CanUserView() || c->SystemField()) continue;
        // Tested apart from NumericFieldType, so a date or time column stays out even if it counts
        // as numeric: its values make no sense as sums.
        if (type == krxdDate || type == krxdTime || type == krxdDateTime) continue;
        if (!whole && !m_objBaseDS->ColExist(c->Name(false))) continue;
        const QString text = c->PresentationName(false);
        cboValue->AddItem(text);
        // The bare column number, without kColumnCode: this chooser lists no references, so there
        // is nothing to tell apart.
        cboValue->setItemData(cboValue->ListCount() - 1, j);
        // Compared by the caption shown, not by column number. If two columns share the caption,
        // the later one ends up selected.
        if (text == remembered) cboValue->setListIndex(cboValue->ListCount() - 1);
    }
}

// Adds one entry at the end of the chart-type menu. Form_Load calls it for each row of
// kChartTypes, after m_nGraphType has its value, so that the check mark falls on the right entry.
void frmBiDimGridAndGraph::Impl::AddChartTypeEntry(const QString &caption, int chartType)
{
    // Taken before Load, which raises the count. Element 0 already exists, so the first entry gets
    // index 1 and the twelfth index 12.
    const int index = mnuGraphType->Count();
    ui::MenuItem *entry = mnuGraphType->Load(index);
    entry->setCaption(caption);
    // The tag carries the chart's own number from the table, since the index alone does not give
    // it: entry 2 has type 2, but entry 3 has type 4.
    entry->setTag(QString::number(chartType));
    entry->setEnabled(true);
    entry->setVisible(true);
    entry->setChecked(index == m_nGraphType);
}

void frmBiDimGridAndGraph::Impl::OnRebuildStart()
{
    // A second start while the picture is up changes nothing, so it does not jump or blink.
    if (frmWaiting->isVisible()) return;
    // Centred in the area above the button panel. With a window of 718 by 472 pixels, a frame of
    // 39 by 37 and a panel 89 high, the place is (718 - 39) / 2 = 339 and (472 - 37 - 89) / 2 =
    // 173.
    frmWaiting->move((q->width() - frmWaiting->width()) / 2,
                     (q->height() - frmWaiting->height() - pnlButtons->height()) / 2);
    frmWaiting->show();
    // The frame is created before the grid and would otherwise lie beneath it.
    frmWaiting->raise();
    // Paints at once. An ordinary update would wait for the event loop, which may not run again
    // until the rebuild is over.
    frmWaiting->repaint();
    tmHourglass->setEnabled(true);
}

void frmBiDimGridAndGraph::Impl::OnRebuildEnd()
{
    if (!frmWaiting->isVisible()) return;
    tmHourglass->setEnabled(false);
    frmWaiting->hide();
}

void frmBiDimGridAndGraph::Impl::tmHourglass_Timer()
{
    // Runs through 1 to the frame count and back: after frame 9 the counter reaches 10, exceeds
    // the count and becomes 1, the list's first position.
    if (++m_nHourglassFrame > imgMsg->ListImages().Count()) m_nHourglassFrame = 1;
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(int32_t(m_nHourglassFrame)))->Picture());
}

void frmBiDimGridAndGraph::Impl::cmdExport_Click()
{
    try {
        // With the chart ticked the button opens the chart's tools in place of the grid's export
        // menu.
        if (chkGraph->Value() == ui::vbChecked) chartTools();
        else ctlBidimData->ShowExportMenu();
    } catch (const com::ComError &) {
        // The export's own failures are told by the grid; nothing else is.
    }
}

// Serves both the print and the preview command; the flag goes straight to the grid. The text of
// the profile chooser is used as the title, so it may be empty.
void frmBiDimGridAndGraph::Impl::printData(bool preview)
{
    try {
        QString title = cboProfileSelection->Text();
        ctlBidimData->PrintGrid(preview, title);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- the window ---------------------------------------------------------------

frmBiDimGridAndGraph::frmBiDimGridAndGraph(QWidget *owner) : ui::Form(owner), d(std::make_unique<Impl>(this))
{
    // The order matters: buildForm creates the controls, findControls looks them up by name, and
    // connectEvents uses the pointers found. The data source comes later, so nothing here may
    // depend on it.
    setObjectName(QStringLiteral("frmBiDimGridAndGraph"));
    ui::buildForm(this, kForm, kControls);
    d->findControls();
    d->connectEvents();
}

// Defaulted here and not in the header, where Impl is merely declared: the unique_ptr needs the
// complete type to delete it.
frmBiDimGridAndGraph::~frmBiDimGridAndGraph() = default;

void frmBiDimGridAndGraph::ShowGrid(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS,
                                    bool p_blnReadOnly)
{
    // Has to come before the window is shown, because Form_Load raises an error when there is no
    // data source.
    setBaseDataSource(p_objDS, p_blnReadOnly);
    modForm::ShowFormSafe(this, p_objParentForm, false);
}

void frmBiDimGridAndGraph::setBaseDataSource(const std::shared_ptr<clsDataSource> &ds, bool readOnly)
{
    // Shares ownership, so the data source lives at least as long as the window refers to it.
    d->m_objBaseDS = ds;
    d->m_blnReadOnly = readOnly;
}

void frmBiDimGridAndGraph::SelectProfile(QWidget *p_frmParent, const QString &p_strProfileName,
                                         bool p_blnOnlySelection, const QString &p_strLockProfile)
{
    // An empty name keeps the one already held, which Form_Load passes on to LoadGridProfile.
    if (!p_strProfileName.isEmpty()) d->m_strProfileName = p_strProfileName;
    d->m_blnOnlySelection = p_blnOnlySelection;
    d->m_strLockProfile = p_strLockProfile;
    // The buttons can be reached before the window is shown because the constructor has already
    // built them. This method does not enable them again, so the mode suits one opening per
    // window.
    if (p_blnOnlySelection) {
        d->cmdNew->setEnabled(false);
        d->cmdDeleteProfile->setEnabled(false);
        setCaption(QStringLiteral("SELEZIONE"));
    }
    modForm::ShowFormSafe(this, p_frmParent, false);
}

void frmBiDimGridAndGraph::Form_Load()
{
    // Checked first, since FillAxisChoosers reads the table through this pointer straight away.
    if (!d->m_objBaseDS) com::raiseError(com::vbErrObjectNotSet);
    d->cboProfileSelection->setText(QString());
    // A remembered position needs the manual start mode; the designed one would centre the window
    // on the screen.
    if (modForm::ExistFormPosition(this)) setStartUpPosition(ui::vbStartUpManual);
    modForm::LoadFormPosition(this, false, false, 0, 0);
    // The choosers and the chart-type menu are filled before the profile is loaded, so that its
    // choices find their entries.
    d->FillAxisChoosers();
    // Zero is the hidden pattern's index and cannot be a choice, so it becomes entry 1, "3d Barre
    // (istogramma)".
    if (d->m_nGraphType == 0) d->m_nGraphType = 1;
    for (const auto &type : kChartTypes) d->AddChartTypeEntry(QString::fromUtf8(type.caption), type.chartType);
    d->mnuGraphType->Item(0)->setVisible(false);
    d->LoadGridProfile(d->m_strProfileName);
    // Lowered after the profile has been read, not before, so the flag cannot be found down while
    // the choosers are still being set.
    d->m_blnLoadingProfile = false;
    Form_Resize();
}

// Gathers the present measures in twips, lets laySummaryOut work out the layout and then applies
// it. The arithmetic stays out of the window; a new rule belongs there and not among the widget
// calls.
void frmBiDimGridAndGraph::Form_Resize()
{
    SummaryLayoutInput in;
    in.width = Width();
    in.height = Height();
    in.scaleWidth = ScaleWidth();
    in.scaleHeight = ScaleHeight();
    in.profileHeight = ui::pixelsToTwipsY(d->pnlProfile->height());
    in.panelWidth = ui::pixelsToTwipsX(d->pnlButtons->width());
    in.panelHeight = ui::pixelsToTwipsY(d->pnlButtons->height());
    in.valueRight = ui::pixelsToTwipsX(d->cboValue->x() + d->cboValue->width());
    auto *line = ui::control<ui::Line>(this, "lnButtons");
    in.lineLeft = line->X1();
    in.gridLeft = ui::pixelsToTwipsX(d->ctlBidimData->x());
    // A hair less than one pixel: 14.99 where a pixel is 15 twips.
    in.tolerance = ui::screenTwipsPerPixelX() - 0.01;
    const SummaryLayout out = laySummaryOut(in);
    // A window that is too small is grown and nothing is placed in this pass. Height goes first;
    // width is looked at when no more height is needed.
    if (out.growHeight) return setHeight(*out.growHeight);
    if (out.growWidth) return setWidth(*out.growWidth);
    // Just the right end moves, so the line follows the panel's width.
    line->setPoints(line->X1(), line->Y1(), out.lineRight, line->Y2());
    // A very small window can give a negative width or height, which is cut to 0 before it reaches
    // the widgets.
    const QSize size(std::max(0, ui::twipsToPixelsX(out.gridWidth)), std::max(0, ui::twipsToPixelsY(out.gridHeight)));
    d->ctlBidimData->resize(size);
    d->oleChart->resize(size);
}

void frmBiDimGridAndGraph::Form_Unload(bool &)
{
    modForm::SaveFormPosition(this, false, false);
}

void frmBiDimGridAndGraph::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyF3) return;
    // Clearing the code marks the key as used, so the control with the focus does not act on F3 as
    // well.
    keyCode = 0;
    try {
        ApplySettings(true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

bool frmBiDimGridAndGraph::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on release, as a button would; returning true ends the event here.
    if (watched == d->lblReverseXY && event->type() == QEvent::MouseButtonRelease) {
        d->lblReverseXY_Click();
        return true;
    }
    if (watched == d->cboProfileSelection && event->type() == QEvent::FocusOut) {
        // Leaving the chooser while a name is being entered commits that name, except in selection
        // mode, where no profiles are made. The event is not consumed, so the combo box still
        // handles its loss of focus.
        if (d->naming() && !d->m_blnOnlySelection) d->CommitGridProfileName();
    }
    // The press may land on the box or on the chart's surface within it. The surface pointer can
    // be null, hence the test before the comparison.
    if ((watched == d->oleChart || (d->chartSurface && watched == d->chartSurface))
        && event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        d->chartTools();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmBiDimGridAndGraph::ApplySettings(bool force) { d->ApplySettings(force); }
// The flag is true for the two axis choosers, whose item data mixes references and offset columns,
// and false for the value chooser, whose item data is a plain column number.
QString frmBiDimGridAndGraph::GetXFieldName() const { return d->fieldName(*d->cboX, true); }
QString frmBiDimGridAndGraph::GetYFieldName() const { return d->fieldName(*d->cboY, true); }
QString frmBiDimGridAndGraph::GetValueFieldName() const { return d->fieldName(*d->cboValue, false); }
void frmBiDimGridAndGraph::SelectXField(const QString &name) { d->selectAxisField(*d->cboX, name); }
void frmBiDimGridAndGraph::SelectYField(const QString &name) { d->selectAxisField(*d->cboY, name); }
void frmBiDimGridAndGraph::SelectValueField(const QString &name) { d->SelectValueField(name); }
void frmBiDimGridAndGraph::SetGraphType(int16_t entry) { d->SetGraphType(entry); }

} // namespace kforms
