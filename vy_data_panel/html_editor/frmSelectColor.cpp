#include "vy_data_panel/html_editor/frmSelectColor.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/CommonDialog.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>

namespace vy {

namespace {

using namespace ui::kind;

const ui::FormDesign kForm = {
    .Caption = "Select Web Color",
    .Width = 5340,
    .Height = 3630,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizableToolWindow,
    .StartUpPosition = 3,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr double kStripHeight = 495;

const ui::ControlDesign kControls[] = {
    {"msfColors", MSFlexGrid, {0, 0, 5340, 3135}, {.TabIndex = 0}},
    {"pnlCmd", PictureBox, {0, 0, 5340, kStripHeight}, {.TabStop = false, .Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lblColorCur", Label, {30, 120, 255, 285},
     {.Container = "pnlCmd", .BorderStyle = 1, .BackColor = ui::vbWindowBackground}},
    {"cmdOther", vy::kind::ctlVyCommand, {300, 120, 345, 285}, {.Caption = "...", .TabIndex = 1, .Container = "pnlCmd"}},
    {"chkPalette", CheckBox, {720, 120, 975, 285}, {.Caption = "Palette", .TabIndex = 2, .Container = "pnlCmd"}},
    {"Line1", Line, {1710, 60, 1710, 435}, {.Container = "pnlCmd", .ForeColor = ui::RGB(255, 255, 255)}},
    {"lblColoSel", Label, {2010, 120, 255, 285}, {.Container = "pnlCmd", .BorderStyle = 1}},
    {"txtColor", TextBox, {2280, 120, 1245, 285}, {.TabIndex = 3, .Container = "pnlCmd"}},
    {"cmdOk", vy::kind::ctlVyCommand, {3780, 90, 705, 345},
     {.Caption = "Ok", .TabIndex = 4, .Default = true, .Container = "pnlCmd"}},
    {"cmdCancel", vy::kind::ctlVyCommand, {4500, 90, 705, 345},
     {.Caption = "Cancel", .TabIndex = 5, .Cancel = true, .Container = "pnlCmd"}},
};

const char *const kNamed[9][16] = {
    {"Green", "Lime", "Teal", "Aqua", "Navy", "Blue", "Purple", "Fuchsia", "Maroon", "Red", "Olive", "Yellow", "White",
     "Silver", "Gray", "Black"},
    {"DarkOliveGreen", "DarkGreen", "DarkSlateGray", "SlateGray", "DarkBlue", "MidnightBlue", "Indigo", "DarkMagenta",
     "Brown", "DarkRed", "Sienna", "SaddleBrown", "DarkGoldenrod", "Beige", "Honeydew", "DimGray"},
    {"OliveDrab", "ForestGreen", "DarkCyan", "LightSlateGray", "MediumBlue", "DarkSlateBlue", "DarkViolet",
     "MediumVioletRed", "IndianRed", "Firebrick", "Chocolate", "Peru", "Goldenrod", "LightGoldenrodYellow", "MintCream",
     "DarkGray"},
    {"YellowGreen", "SeaGreen", "CadetBlue", "SteelBlue", "RoyalBlue", "BlueViolet", "DarkOrchid", "DeepPink",
     "RosyBrown", "Crimson", "DarkOrange", "BurlyWood", "DarkKhaki", "LightYellow", "Azure", "LightGrey"},
    {"LawnGreen", "MediumSeaGreen", "LightSeaGreen", "DeepSkyBlue", "DodgerBlue", "SlateBlue", "MediumOrchid",
     "PaleVioletRed", "Salmon", "OrangeRed", "SandyBrown", "Tan", "Gold", "Ivory", "GhostWhite", "Gainsboro"},
    {"Chartreuse", "LimeGreen", "MediumAquamarine", "DarkTurquoise", "CornflowerBlue", "MediumSlateBlue", "Orchid",
     "HotPink", "LightCoral", "Tomato", "Orange", "Bisque", "Khaki", "Cornsilk", "Linen", "WhiteSmoke"},
    {"GreenYellow", "DarkSeaGreen", "Turquoise", "MediumTurquoise", "SkyBlue", "MediumPurple", "Violet", "LightPink",
     "DarkSalmon", "Coral", "NavajoWhite", "BlanchedAlmond", "PaleGoldenrod", "OldLace", "SeaShell", "GhostWhite"},
    {"PaleGreen", "SpringGreen", "Aquamarine", "PowderBlue", "LightSkyBlue", "LightSteelBlue", "Plum", "Pink",
     "LightSalmon", "Wheat", "Moccasin", "AntiqueWhite", "LemonChiffon", "FloralWhite", "Snow", "AliceBlue"},
    {"LightGreen", "MediumSpringGreen", "PaleTurquoise", "LightCyan", "LightBlue", "Lavender", "Thistle", "MistyRose",
     "PeachPuff", "PapayaWhip", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

/// The six levels of the web-safe colours.
constexpr int kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

} // namespace

QString ColorToHex(ui::OleColor color)
{
    return ui::colorFromOle(color).name().toUpper();
}

frmSelectColor::frmSelectColor(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSelectColor"));
    ui::buildForm(this, kForm, kControls);
    msfColors = ui::control<ui::FlexGrid>(this, "msfColors");
    pnlCmd = ui::control<ui::PictureBox>(this, "pnlCmd");
    lblColorCur = ui::control<QLabel>(this, "lblColorCur");
    cmdOther = ui::control<vy::ctlVyCommand>(this, "cmdOther");
    chkPalette = ui::control<ui::CheckBox>(this, "chkPalette");
    lblColoSel = ui::control<QLabel>(this, "lblColoSel");
    txtColor = ui::control<QLineEdit>(this, "txtColor");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // The colour under the mouse shows without a button held.
    msfColors->viewport()->setMouseTracking(true);
    msfColors->setMouseTracking(true);
    // The cells' texts are never seen: a small font lets the rows be as low
    // as the window needs.
    QFont small = msfColors->font();
    small.setPointSizeF(6);
    msfColors->setFont(small);
    msfColors->setFixedRows(0);
    msfColors->setFixedCols(0);
    lblColorCur->setAutoFillBackground(true);
    lblColoSel->setAutoFillBackground(true);

    connect(msfColors, &ui::FlexGrid::MouseMove, this, [this](int, int, double, double) { msfColors_MouseMove(); });
    connect(msfColors, &ui::FlexGrid::Click, this, &frmSelectColor::msfColors_Click);
    connect(msfColors, &ui::FlexGrid::DblClick, this, &frmSelectColor::msfColors_DblClick);
    connect(chkPalette, &ui::CheckBox::Click, this, &frmSelectColor::chkPalette_Click);
    connect(cmdOther, &vy::ctlVyCommand::Click, this, &frmSelectColor::cmdOther_Click);
    connect(cmdOk, &vy::ctlVyCommand::Click, this, &frmSelectColor::cmdOk_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmSelectColor::cmdCancel_Click);
}

frmSelectColor::~frmSelectColor() = default;

QString frmSelectColor::Pick(QWidget *owner)
{
    Load();
    Show(ui::vbModal, owner);
    return m_result;
}

void frmSelectColor::Form_Load()
{
    static_cast<QLineEdit *>(txtColor)->clear();
    m_result.clear();
    LoadNamedColors();
}

namespace {
void paint(QLabel *label, const QColor &color, const QString &tip)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
    label->setToolTip(tip);
}
} // namespace

void frmSelectColor::fill(int rows, int cols, const std::function<void(int, int, QString &, ui::OleColor &)> &cell)
{
    msfColors->setVisible(false);
    msfColors->setCols(cols);
    msfColors->setRows(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            QString text;
            ui::OleColor color = 0;
            cell(r, c, text, color);
            msfColors->setRow(r);
            msfColors->setCol(c);
            msfColors->setCellBackColor(color);
            msfColors->setCellForeColor(color);
            msfColors->setTextMatrix(r, c, text);
        }
    msfColors->setRow(0);
    msfColors->setCol(0);
    msfColors->setVisible(true);
}

void frmSelectColor::LoadNamedColors()
{
    const ui::OleColor filler = ui::oleFromColor(palette().color(QPalette::Window));
    fill(9, 16, [&](int r, int c, QString &text, ui::OleColor &color) {
        const char *name = kNamed[r][c];
        if (!name) {
            color = filler;
            return;
        }
        text = QLatin1String(name);
        color = ui::oleFromColor(QColor::fromString(text));
    });
}

void frmSelectColor::LoadWebPalette()
{
    fill(13, 18, [](int r, int c, QString &text, ui::OleColor &color) {
        int red, green, blue;
        if (r == 0) {
            if (c >= 16) {
                color = ui::RGB(235, 237, 236);
                return;
            }
            red = green = blue = c * 0x11;
        } else {
            const int block = c / 6, j = c % 6;
            blue = r <= 6 ? kLevels[r - 1] : kLevels[12 - r];
            green = block == 1 ? kLevels[5 - j] : kLevels[j];
            static const int kReds[2][3] = {{0x00, 0x99, 0xCC}, {0x33, 0xCC, 0xFF}};
            red = kReds[r <= 6 ? 0 : 1][block];
        }
        color = ui::RGB(red, green, blue);
        text = QColor(red, green, blue).name();
    });
}

void frmSelectColor::Form_Resize()
{
    if (m_resizing) return;
    m_resizing = true;
    try {
        const double width = ScaleWidth();
        const double area = ScaleHeight() - ui::pixelsToTwipsY(pnlCmd->height());
        const int cols = msfColors->Cols(), rows = msfColors->Rows();
        msfColors->setGeometry(0, 0, ui::twipsToPixelsX(width), ui::twipsToPixelsY(area));
        if (cols > 0 && rows > 0) {
            const int frame = msfColors->width() - msfColors->viewport()->width();
            const double colWidth = qRound((width - ui::pixelsToTwipsX(frame) - cols * ui::pixelsToTwipsX(1)) / cols);
            const double rowHeight = qRound((area - ui::pixelsToTwipsY(frame) - rows * ui::pixelsToTwipsY(1)) / rows);
            // The sums as the grid draws the cells, in whole pixels.
            int sumWidthPx = 0, sumHeightPx = 0;
            for (int c = 0; c < cols; ++c) {
                msfColors->setColWidth(c, colWidth);
                sumWidthPx += ui::twipsToPixelsX(msfColors->ColWidth(c));
            }
            for (int r = 0; r < rows; ++r) {
                msfColors->setRowHeight(r, rowHeight);
                sumHeightPx += ui::twipsToPixelsY(msfColors->RowHeight(r));
            }
            const double sumWidths = ui::pixelsToTwipsX(sumWidthPx), sumHeights = ui::pixelsToTwipsY(sumHeightPx);
            // The grid takes its cells' size, centred in the area above the
            // strip, so that it never reaches under the strip or the edges.
            msfColors->setGeometry(ui::twipsToPixelsX((width - sumWidths) / 2) - frame / 2,
                                   ui::twipsToPixelsY((area - sumHeights) / 2) - frame / 2,
                                   sumWidthPx + frame, sumHeightPx + frame);
        }
    } catch (...) {
    }
    m_resizing = false;
}

QString frmSelectColor::cellTip(const QString &text, ui::OleColor color) const
{
    const QString hex = ColorToHex(color);
    if (text.toUpper() == hex.toUpper()) return text;
    return text + QStringLiteral(" (") + hex + QLatin1Char(')');
}

void frmSelectColor::msfColors_MouseMove()
{
    const int r = msfColors->MouseRow(), c = msfColors->MouseCol();
    if (r < 0 || c < 0) return;
    msfColors->setRow(r);
    msfColors->setCol(c);
    const QString text = msfColors->TextMatrix(r, c);
    if (text.isEmpty()) {
        msfColors->setToolTip(QString());
        paint(lblColorCur, palette().color(QPalette::Window), QString());
        return;
    }
    const QString tip = cellTip(text, msfColors->CellBackColor());
    msfColors->setToolTip(tip);
    paint(lblColorCur, ui::colorFromOle(msfColors->CellBackColor()), tip);
}

void frmSelectColor::msfColors_Click()
{
    auto *box = static_cast<QLineEdit *>(txtColor);
    const QString text = msfColors->TextMatrix(msfColors->Row(), msfColors->Col());
    box->setText(text);
    if (text.isEmpty()) {
        box->setToolTip(QString());
        paint(lblColoSel, palette().color(QPalette::Window), QString());
        return;
    }
    const QString tip = cellTip(text, msfColors->CellBackColor());
    box->setToolTip(tip);
    paint(lblColoSel, ui::colorFromOle(msfColors->CellBackColor()), tip);
}

void frmSelectColor::msfColors_DblClick()
{
    msfColors_Click();
    cmdOk_Click();
}

void frmSelectColor::chkPalette_Click()
{
    if (chkPalette->isChecked()) LoadWebPalette();
    else LoadNamedColors();
    Form_Resize();
}

void frmSelectColor::cmdOther_Click()
{
    try {
        ui::CommonDialog cdlg;
        cdlg.setCancelError(true);
        cdlg.ShowColor();
        auto *box = static_cast<QLineEdit *>(txtColor);
        box->setText(ColorToHex(ui::OleColor(cdlg.Color())));
        paint(lblColoSel, ui::colorFromOle(ui::OleColor(cdlg.Color())), box->text());
    } catch (...) {
        return;
    }
    cmdOk_Click();
}

void frmSelectColor::cmdOk_Click()
{
    m_result = static_cast<QLineEdit *>(txtColor)->text();
    Unload();
}

void frmSelectColor::cmdCancel_Click()
{
    m_result.clear();
    Unload();
}

QString GetColor(QWidget *owner)
{
    frmSelectColor dialog(owner);
    return dialog.Pick(owner);
}

} // namespace vy
