#include "forms_common/frmFieldHelp.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QCursor>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace kforms {

namespace {

using namespace ui::kind;

const ui::FormDesign kForm = {
    .Width = 4680,
    .Height = 1680,
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lstFieldHelp", ListBox, {0, 0, 4680, 1680},
     {.Font = {"Times New Roman", 8.25}, .BackColor = ui::vbInfoBackground, .ForeColor = 0x000080}},
    {"grdFieldHelp", MSFlexGrid, {0, 0, 4680, 1680},
     {.ToolTipText = "[+] Agg. - [-] Togli - [/] Modifica - [F8] Dettagli - [Click Sin] Ordina - [Click Des] Cerca",
      .Visible = false}},
};

constexpr int kTimerInterval = 5;

} // namespace

frmFieldHelp::frmFieldHelp(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmFieldHelp"));
    ui::buildForm(this, kForm, kControls);
    // Without caption and close box the tool window shows only its list; it
    // stays above the window of the field it serves.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    lstFieldHelp = ui::control<ui::ListBox>(this, "lstFieldHelp");
    grdFieldHelp = ui::control<ui::MSFlexGrid>(this, "grdFieldHelp");
    tmFocus = new ui::TimerControl(this);
    tmFocus->setObjectName(QStringLiteral("tmFocus"));
    tmFocus->setInterval(kTimerInterval);
    tmFocus->setEnabled(false);

    // The mouse over the form, the list and the grid all goes to the list's
    // handlers.
    for (QWidget *w : {static_cast<QWidget *>(this), lstFieldHelp->viewport(), grdFieldHelp->viewport()})
        w->installEventFilter(this);
    lstFieldHelp->viewport()->setMouseTracking(true);
    grdFieldHelp->viewport()->setMouseTracking(true);
    connect(lstFieldHelp, &ui::ListBox::Click, this, &frmFieldHelp::lstFieldHelp_Click);
    connect(grdFieldHelp, &ui::MSFlexGrid::MouseMove, this, &frmFieldHelp::grdFieldHelp_MouseMove);
    connect(tmFocus, &ui::TimerControl::Timer, this, &frmFieldHelp::tmFocus_Timer);
}

frmFieldHelp::~frmFieldHelp() = default;

// --- the mouse ---------------------------------------------------------------------

bool frmFieldHelp::IsLeftButtonDown() { return ui::GetAsyncKeyState(ui::vbKeyLButton) < 0; }

bool frmFieldHelp::IsCursorOverForm() const
{
    const QPoint at = QCursor::pos();
    const double x = ui::pixelsToTwipsX(at.x()), y = ui::pixelsToTwipsY(at.y());
    return x >= Left() && x <= Left() + Width() && y >= Top() && y <= Top() + Height();
}

bool frmFieldHelp::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        // From the list's corner, as the list's own events count.
        auto *w = static_cast<QWidget *>(watched);
        const QPoint onForm = w == this ? e->position().toPoint() : w->mapTo(this, e->position().toPoint());
        const QPoint at = onForm - lstFieldHelp->pos();
        if (type == QEvent::MouseButtonPress) lstFieldHelp_MouseDown(e->button() == Qt::RightButton ? 2 : 1, at);
        else if (type == QEvent::MouseMove) lstFieldHelp_MouseMove(at);
        else lstFieldHelp_MouseUp();
        if (!isVisible()) return true; // the press closed the pop-up
    }
    return ui::Form::eventFilter(watched, event);
}

// Inside: within the form's width and height from the list's corner.
void frmFieldHelp::lstFieldHelp_MouseDown(int button, const QPoint &at)
{
    const double x = ui::pixelsToTwipsX(at.x()), y = ui::pixelsToTwipsY(at.y());
    const bool inside = x >= 0 && x <= Width() && y >= 0 && y <= Height();
    if (!inside || button == 2) return closePopup();
    m_state = PressedInside;
}

void frmFieldHelp::lstFieldHelp_MouseMove(const QPoint &at)
{
    const double x = ui::pixelsToTwipsX(at.x()), y = ui::pixelsToTwipsY(at.y());
    const bool inside = x > 0 && x < Width() && y > 0 && y < Height();
    if (!inside && m_state == PressedAnywhere) m_state = Idle;
}

void frmFieldHelp::lstFieldHelp_MouseUp() { m_state = Idle; }

void frmFieldHelp::lstFieldHelp_Click()
{
    const int index = lstFieldHelp->ListIndex();
    lstFieldHelp->setToolTip(index >= 0 ? lstFieldHelp->List(index) : QString());
}

// The cell under the mouse; over a row's first cell, with the row's other
// shown texts after " | ".
void frmFieldHelp::grdFieldHelp_MouseMove()
{
    const int row = grdFieldHelp->MouseRow(), col = grdFieldHelp->MouseCol();
    if (row < 0 || col < 0) return;
    try {
        QString tip = grdFieldHelp->TextMatrix(row, col);
        if (col == 0) {
            for (int c = 1; c < grdFieldHelp->Cols(); ++c) {
                const QString text = grdFieldHelp->TextMatrix(row, c);
                if (grdFieldHelp->ColWidth(c) > 0 && !text.trimmed().isEmpty()) tip += QStringLiteral(" | ") + text;
            }
        }
        grdFieldHelp->setToolTip(tip);
    } catch (const com::ComError &) {
    }
}

void frmFieldHelp::tmFocus_Timer()
{
    switch (m_state) {
    case Idle:
        if (IsLeftButtonDown()) m_state = isVisible() ? PressedAnywhere : HeldWhenShown;
        break;
    case PressedAnywhere:
        if (IsCursorOverForm()) m_state = Idle;
        else closePopup(); // the press was outside
        break;
    default:
        if (!IsLeftButtonDown()) m_state = Idle;
        break;
    }
}

void frmFieldHelp::closePopup() { Unload(); }

// --- the form ----------------------------------------------------------------------

void frmFieldHelp::Form_Load()
{
    tmFocus->setEnabled(false);
    m_resizing = false;
    m_state = Idle;
}

void frmFieldHelp::Form_Activate()
{
    layout();
    m_state = IsLeftButtonDown() ? HeldWhenShown : Idle;
    tmFocus->setEnabled(true);
    raise();
    emit Activate();
}

void frmFieldHelp::Form_Deactivate() { tmFocus->setEnabled(false); }

void frmFieldHelp::Form_Resize() { layout(); }

void frmFieldHelp::Form_Unload(bool &) { m_state = Idle; }

void frmFieldHelp::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    emit KeyDown(keyCode, shift);
    if (keyCode == ui::vbKeyEscape) closePopup();
}

// The list fills the inside less a pixel, in whole rows; the grid lies over
// it; the form's height then fits the list.
void frmFieldHelp::layout()
{
    if (m_resizing) return;
    const QScopedValueRollback guard(m_resizing, true);
    const int frame = 2 * lstFieldHelp->frameWidth();
    const int row = lstFieldHelp->ListCount() > 0 ? lstFieldHelp->sizeHintForRow(0)
                                                  : lstFieldHelp->fontMetrics().lineSpacing();
    const int rows = std::max(1, (height() - 1 - frame) / std::max(1, row));
    const QRect place(0, 0, std::max(0, width() - 1), rows * row + frame);
    lstFieldHelp->setGeometry(place);
    grdFieldHelp->setGeometry(place);
    if (height() != place.height() + 1) setHeight(Height() - ScaleHeight() + ui::pixelsToTwipsY(place.height() + 1));
}

} // namespace kforms
