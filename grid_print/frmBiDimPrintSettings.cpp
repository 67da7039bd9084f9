#include "grid_print/frmBiDimPrintSettings.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "printing/PainterSurface.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include <QLabel>
#include <QPixmap>
#include <QSlider>

#include <cmath>

namespace vy {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

constexpr int kVertical = 1;

// The old slider control: Style 1 stands up, its minimum at the top.
void applySlider(QWidget *w, const ui::ControlDesign &row)
{
    auto *s = static_cast<QSlider *>(w);
    const bool vertical = row.Props.Style == kVertical;
    s->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    s->setInvertedAppearance(vertical);
    s->setTickPosition(QSlider::TicksBothSides);
}
const ui::ControlKind Slider = ui::kindOf<QSlider>("Slider", applySlider);

const ui::FormDesign kForm = {
    .Caption = "Impostazioni Parametri di Stampa",
    .Width = 10500,
    .Height = 6900,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizableToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kGrey = 0x808080;
constexpr int64_t kWhite = 0xFFFFFF;

// The sample grid the sliders stand around: the header row and column,
// then two rows and two columns of values.
const ui::ControlDesign kControls[] = {
    {"pnlSettings", PictureBox, {0, 0, 4215, 6375}, {.Align = ui::vbAlignLeft, .BorderStyle = 0}},
    {"lblColsHeaderHeight", Label, {120, 1080, 1215, 435},
     {.Caption = "Altezza Intestazioni", .Container = "pnlSettings"}},
    {"sldColsHeaderHeight", Slider, {1335, 1440, 450, 1200}, {.Container = "pnlSettings", .Style = kVertical}},
    {"lblRowsHeaderWidth", Label, {1920, 120, 1815, 255},
     {.Caption = "Larghezza Intestazioni", .Container = "pnlSettings"}},
    {"sldRowsHeaderWidth", Slider, {1920, 405, 1815, 450}, {.Container = "pnlSettings"}},
    {"lblColumnsWidth", Label, {1920, 3960, 1815, 255},
     {.Caption = " Larghezza Colonne", .Container = "pnlSettings"}},
    {"sldColumnsWidth", Slider, {1920, 4215, 1815, 450}, {.Container = "pnlSettings"}},
    {"lblRowsHeight", Label, {120, 2760, 1215, 255}, {.Caption = " Altezza Righe", .Container = "pnlSettings"}},
    {"sldRowsHeight", Slider, {1335, 2700, 450, 1200}, {.Container = "pnlSettings", .Style = kVertical}},
    {"shpGrid", Shape, {1920, 1440, 1815, 2460}, {.Container = "pnlSettings", .ForeColor = kGrey}},
    {"lnHeaderRow", Line, {1920, 2640, 3735, 2640}, {.Container = "pnlSettings", .ForeColor = kGrey}},
    {"lnRow", Line, {1920, 3270, 3735, 3270}, {.Container = "pnlSettings", .ForeColor = kGrey}},
    {"lnHeaderCol", Line, {2640, 1440, 2640, 3900}, {.Container = "pnlSettings", .ForeColor = kGrey}},
    {"lnCol", Line, {3180, 1440, 3180, 3900}, {.Container = "pnlSettings", .ForeColor = kGrey}},
    {"cmdDefault", ctlVyCommand, {240, 5040, 1695, 495},
     {.Caption = "&Predefinito", .ToolTipText = "Riporta le dimensioni ai valori predefiniti", .TabIndex = 4,
      .Container = "pnlSettings"}},
    {"cmdOk", ctlVyCommand, {2160, 5040, 1695, 495},
     {.Caption = "&Conferma", .ToolTipText = "Conferma le impostazioni", .TabIndex = 5, .Default = true,
      .Container = "pnlSettings"}},
    {"picPreview", Label, {4215, 0, 6000, 6000}, {.BackColor = kWhite}},
};

struct SliderRange {
    const char *name;
    int min, max, standard;
};
// rows height, columns width, rows header width, columns header height
const SliderRange kRanges[] = {
    {"sldRowsHeight", 4, 30, 11},
    {"sldColumnsWidth", 5, 45, 16},
    {"sldRowsHeaderWidth", 15, 60, 30},
    {"sldColsHeaderHeight", 4, 30, 15},
};

double twipsToMm(double twips) { return twips / 1440.0 * 25.4; }
double mmToTwips(double mm) { return mm / 25.4 * 1440.0; }
int px(double twips) { return ui::twipsToPixels(twips, ui::screenDpiX()); }

} // namespace

frmBiDimPrintSettings::frmBiDimPrintSettings(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmBiDimPrintSettings"));
    ui::buildForm(this, kForm, kControls);

    pnlSettings = ui::control<ui::PictureBox>(this, "pnlSettings");
    sldRowsHeight = ui::control<QSlider>(this, "sldRowsHeight");
    sldColumnsWidth = ui::control<QSlider>(this, "sldColumnsWidth");
    sldRowsHeaderWidth = ui::control<QSlider>(this, "sldRowsHeaderWidth");
    sldColsHeaderHeight = ui::control<QSlider>(this, "sldColsHeaderHeight");
    cmdDefault = ui::control<vy::ctlVyCommand>(this, "cmdDefault");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    picPreview = ui::control<QLabel>(this, "picPreview");
    picPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const SliderRange &r : kRanges) {
        auto *s = ui::control<QSlider>(this, r.name);
        s->setRange(r.min, r.max);
        s->setValue(r.standard);
        connect(s, &QSlider::valueChanged, this, &frmBiDimPrintSettings::sliders_Change);
    }
    tmRefresh = new ui::TimerControl(this);
    tmRefresh->setObjectName(QStringLiteral("tmRefresh"));
    tmRefresh->setEnabled(false);
    tmRefresh->setInterval(500);

    connect(cmdDefault, &vy::ctlVyCommand::Click, this, &frmBiDimPrintSettings::cmdDefault_Click);
    connect(cmdOk, &vy::ctlVyCommand::Click, this, &frmBiDimPrintSettings::cmdOk_Click);
    connect(tmRefresh, &ui::TimerControl::Timer, this, &frmBiDimPrintSettings::tmRefresh_Timer);
}

frmBiDimPrintSettings::~frmBiDimPrintSettings() = default;

com::Variant frmBiDimPrintSettings::EditSettings(ui::FlexGrid *grid, const QString &title, float &rowsHeight,
                                                 float &colsWidth, float &rowsHeaderWidth, float &colsHeaderHeight,
                                                 float &gridTopMargin, float &gridBorder, float &textMargin,
                                                 float &topMargin, QWidget *parentForm)
{
    m_grid = grid;
    m_title = title;
    m_settings = GridPrintSettings{rowsHeight, colsWidth,  rowsHeaderWidth, colsHeaderHeight,
                                   gridTopMargin, gridBorder, textMargin,     topMargin};
    m_confirmed = false;
    Show(ui::vbModal, parentForm);
    if (m_confirmed) {
        rowsHeight = m_settings.rowsHeight;
        colsWidth = m_settings.colsWidth;
        rowsHeaderWidth = m_settings.rowsHeaderWidth;
        colsHeaderHeight = m_settings.colsHeaderHeight;
        gridTopMargin = m_settings.gridTopMargin;
        gridBorder = m_settings.gridBorder;
        textMargin = m_settings.textMargin;
        topMargin = m_settings.topMargin;
    }
    m_grid = nullptr;
    return {};
}

void frmBiDimPrintSettings::Form_Load()
{
    const double width = ui::Screen::Width() * 5 / 7, height = ui::Screen::Height() * 0.9;
    Move((ui::Screen::Width() - width) / 2, (ui::Screen::Height() - height) / 2, width, height);
    // A value outside a slider's range leaves it at its design position.
    const float values[] = {m_settings.rowsHeight, m_settings.colsWidth, m_settings.rowsHeaderWidth,
                            m_settings.colsHeaderHeight};
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        auto *s = ui::control<QSlider>(this, kRanges[i].name);
        const QSignalBlocker quiet(s);
        const long v = std::lround(values[i]);
        s->setValue(v >= kRanges[i].min && v <= kRanges[i].max ? int(v) : kRanges[i].standard);
    }
}

void frmBiDimPrintSettings::Form_Activate() { tmRefresh->setEnabled(true); }

void frmBiDimPrintSettings::Form_Resize()
{
    const double panel = pnlSettings->width() * ui::twipsPerPixel(ui::screenDpiX());
    if (2 * panel > ScaleWidth()) {
        setWidth(Width() + 2 * panel - ScaleWidth());
        return;
    }
    const double tpp = ui::twipsPerPixel(ui::screenDpiY());
    const double okBottom = (cmdOk->y() + cmdOk->height() + pnlSettings->y()) * tpp;
    if (okBottom > ScaleHeight()) {
        setHeight(Height() + okBottom - ScaleHeight());
        return;
    }
    if (isVisible()) tmRefresh->setEnabled(true);
}

void frmBiDimPrintSettings::sliders_Change() { tmRefresh->setEnabled(true); }

void frmBiDimPrintSettings::cmdDefault_Click()
{
    for (const SliderRange &r : kRanges) ui::control<QSlider>(this, r.name)->setValue(r.standard);
    tmRefresh->setEnabled(true);
}

void frmBiDimPrintSettings::cmdOk_Click()
{
    m_settings.rowsHeight = float(sldRowsHeight->value());
    m_settings.colsWidth = float(sldColumnsWidth->value());
    m_settings.rowsHeaderWidth = float(sldRowsHeaderWidth->value());
    m_settings.colsHeaderHeight = float(sldColsHeaderHeight->value());
    m_confirmed = true;
    Unload();
}

void frmBiDimPrintSettings::tmRefresh_Timer()
{
    tmRefresh->setEnabled(false);
    RefreshPreview();
}

void frmBiDimPrintSettings::RefreshPreview()
{
    picPreview->hide();
    if (!m_grid) return;
    const double tpp = ui::twipsPerPixel(ui::screenDpiX());
    const double panelLeft = pnlSettings->x() * tpp, panelWidth = pnlSettings->width() * tpp;
    const double boxWidth = ScaleWidth() - panelWidth - 100, boxHeight = ScaleHeight() - 100;
    if (boxWidth <= 0 || boxHeight <= 0) return;
    // The page object fits the first page into the box, keeping its proportions.
    m_surface = std::make_shared<printing::PictureSurface>(ui::screenDpiX());
    m_surface->setPhysicalSize(twipsToMm(boxWidth), twipsToMm(boxHeight));
    GridPrintSettings s = m_settings;
    s.rowsHeight = float(sldRowsHeight->value());
    s.colsWidth = float(sldColumnsWidth->value());
    s.rowsHeaderWidth = float(sldRowsHeaderWidth->value());
    s.colsHeaderHeight = float(sldColsHeaderHeight->value());
    modCustomReport::PrintFlexGrid(*m_grid, m_title, com::Variant(com::DispatchPtr(m_surface)), 1, false, false, s);
    const double width = mmToTwips(m_surface->physicalWidth()), height = mmToTwips(m_surface->physicalHeight());
    picPreview->setPixmap(QPixmap::fromImage(m_surface->image()));
    const double left = panelLeft + panelWidth + (ScaleWidth() - panelWidth - width) / 2;
    const double top = (ScaleHeight() - height) / 2;
    picPreview->setGeometry(px(left), px(top), px(width), px(height));
    picPreview->show();
}

} // namespace vy
