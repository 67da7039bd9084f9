// The cross-table control's frame: its inner controls, the show, paint,
// resize and focus handling, the editor's visibility, clearing, the
// hourglass timer, the busy state with the progress sink, and the members
// whose work comes with the grid's editing, export and printing.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"
#include "vy_data_panel_manager/support/controlFrame_p.h"
#include "vy_data_panel_manager/support/stopButton_p.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_config.h"

#include "vy_command/ctlVyCommand.h"

#include "grid_print/frmBiDimPrintSettings.h"

#include "printing/frmCustomReportPreview.h"

#include "connection/clsConnection.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/StdFont.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace vy {

namespace {

// Connects the cross table's inner controls to the binding, build and editing routines. The
// constructor creates the widgets and routes their signals to Impl. Showing, painting and focus
// entry then catch up on a pending build, while the hourglass timer retries one held back by a
// running query. RefreshEditorState derives the editor's visibility from the binding, the grid's
// size, the focus and the read-only flag. Long operations report to the object Progress() returns,
// which switches the busy state through SetBusyUI and hands back the stop flag that the stop
// button sets.
const QString kProductName = QStringLiteral("VyDataPanelManager");

// Holds a plain pointer to the Impl, while Impl itself keeps the shared object. Whoever else holds
// that object must not call it after the control is gone.
class BidimProgress final : public itfProgress {
public:
    explicit BidimProgress(ctlVyBidimData::Impl *d) : m_d(d) {}
    bool OnProgress(Kestrel_ActionEvents, int32_t p_nTotal, int32_t p_nCount, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        // The work runs inside the event thread, so a click on the stop button is delivered only
        // if events are processed here.
        QCoreApplication::processEvents();
        // Read before SetBusyUI, which clears the flag: a stop clicked during processEvents while
        // the bar is still hidden would otherwise be lost.
        const bool stop = m_d->m_blnStopRequested;
        // A total of 0, or a count beyond the total, leaves the bar as it is; the stop answer is
        // still returned.
        if (p_nTotal > 0 && p_nCount <= p_nTotal) {
            // Covers progress that arrives without a bar, for example after a start with total 0.
            // SetBusyUI puts the bar at 0, so the count is set afterwards.
            if (m_d->pbLoading->isHidden()) m_d->SetBusyUI(false, p_nTotal);
            m_d->pbLoading->setValue(p_nCount);
        }
        return !stop;
    }
    bool OnStopped() override { return m_d->m_blnStopRequested; }
    void OnStart(Kestrel_ActionEvents, int32_t p_nTotal) override
    {
        m_d->SetBusyUI(false, p_nTotal);
        m_d->m_blnStopRequested = false;
    }
    // Also clears the stop flag, so OnStopped answers false from here on; a caller that needs to
    // know of a stop must ask before the end.
    void OnEnd(Kestrel_ActionEvents, int32_t) override { m_d->SetBusyUI(true, 0); }

private:
    ctlVyBidimData::Impl *m_d;
};

// Frame n (1 to 9) of the hourglass: the sand runs from the top bulb to the
// bottom one, then the glass turns.
QPixmap hourglassFrame(int n)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre of the 32 by 32 picture the shapes can be written
    // symmetrically, and the rotation turns the glass about its middle.
    p.translate(16, 16);
    if (n == 9) p.rotate(90);
    const QPolygonF glass({{-9, -13}, {9, -13}, {1.5, 0}, {9, 13}, {-9, 13}, {-1.5, 0}});
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xF0, 0xF8, 0xFF));
    p.drawPolygon(glass);
    // Frame 4 gives 0.5: the upper sand's surface is at -12 + 5.5 = -6.5 with a half width of 8 -
    // 3.5 = 4.5, and the lower heap's top is at 6.5, equally wide. Frame 9 is capped at 8, so the
    // turned glass keeps all its sand fallen.
    const double share = std::min(n, 8) / 8.0;   // the part of the sand already fallen
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x96, 0x28));
    const double top = -12 + 11 * share;
    p.drawPolygon(QPolygonF({{-8 + 7 * share, top}, {8 - 7 * share, top}, {0.8, -0.5}, {-0.8, -0.5}}));
    const double bottom = 12 - 11 * share;
    p.drawPolygon(QPolygonF({{-8 + 7 * (1 - share), bottom}, {8 - 7 * (1 - share), bottom}, {8, 12}, {-8, 12}}));
    return pm;
}

} // namespace

// Declared [[noreturn]], so RaiseComponentError has to leave by throwing; coming back from it
// would be undefined behaviour.
void raiseBidimError(const QString &message)
{
    ::modOSWinUtil::RaiseComponentError(kProductName, kBidimClassName, ::modOSWinUtil::kMessageErrorCode, message);
}

void showBidimError(const com::ComError &e, const QString &customMessage)
{
    // ShowFormsError receives only the custom text, so the error itself is put into the shared Err
    // object first.
    com::Err().set(e);
    modForm::ShowFormsError(customMessage);
}

QString cellText(const com::Variant &value) { return value.isNullish() ? QString() : value.toString(); }

double numericOf(const QString &text)
{
    const com::Variant v(text);
    return ::modOSWinUtil::IsNumericValue(v) ? v.toDouble() : 0.0;
}

// ---- construction ---------------------------------------------------------------------

ctlVyBidimData::ctlVyBidimData(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(kBidimClassName);
    resize(ui::twipsToPixelsX(4800), ui::twipsToPixelsY(3600));
    QWidget::setFont(QFont(QStringLiteral("Arial"), 9));
    d->dgData = new ui::MSFlexGrid(this);
    d->dgData->setObjectName(QStringLiteral("dgData"));
    // The widths the user drags are what the grid settings keep.
    d->dgData->setAllowUserResizing(ui::flexResizeColumns);
    // The editor is one widget laid over the current cell, not part of the grid; it stays hidden
    // until the control is bound, active and writable.
    d->mebValue = new ui::MaskEdBox(this);
    d->mebValue->setObjectName(QStringLiteral("mebValue"));
    d->mebValue->setToolTip(QStringLiteral("Valore dell'elemento corrente"));
    d->mebValue->hide();
    d->udValue = new ui::UpDown(this);
    d->udValue->setObjectName(QStringLiteral("udValue"));
    d->udValue->hide();
    d->cmdGridSetting = new QToolButton(this);
    d->cmdGridSetting->setObjectName(QStringLiteral("cmdGridSetting"));
    d->cmdGridSetting->setToolTip(QStringLiteral("Impostazione della Griglia dati"));
    d->cmdGridSetting->hide();
    d->cmdGridSetting->setText(QStringLiteral("\u2261"));
    d->cmdGridSetting->resize(ui::twipsToPixelsX(240), ui::twipsToPixelsY(240));
    d->cmdStop = createStopButton(this);
    d->pbLoading = new ui::ProgressBar(this);
    d->pbLoading->setObjectName(QStringLiteral("pbLoading"));
    d->pbLoading->hide();
    d->frmWaiting = new QFrame(this);
    d->frmWaiting->setObjectName(QStringLiteral("frmWaiting"));
    d->frmWaiting->setAutoFillBackground(true);
    QPalette yellow = d->frmWaiting->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    d->frmWaiting->setPalette(yellow);
    d->frmWaiting->resize(48, 48);
    d->imgHourglass = new QLabel(d->frmWaiting);
    d->imgHourglass->setObjectName(QStringLiteral("imgHourglass"));
    // Centres the 32 pixel picture in the 48 pixel frame: (48 - 32) / 2 = 8. As a child of the
    // frame it appears and disappears with it.
    d->imgHourglass->setGeometry(8, 8, 32, 32);
    d->imgHourglass->setPixmap(hourglassFrame(1));
    d->frmWaiting->hide();
    d->tmFunc = new ui::TimerControl(this);
    d->tmFunc->setObjectName(QStringLiteral("tmFunc"));
    d->tmFunc->setInterval(1);
    d->tmFunc->setEnabled(false);
    d->tmHourglass = new ui::TimerControl(this);
    d->tmHourglass->setObjectName(QStringLiteral("tmHourglass"));
    d->tmHourglass->setInterval(200);
    d->tmHourglass->setEnabled(false);
    connect(d->tmHourglass, &ui::TimerControl::Timer, this, [this] { d->tmHourglassTick(); });
    // Only raises a flag; the running work notices it at its next progress call.
    connect(d->cmdStop, &ctlVyCommand::Click, this, [this] { d->m_blnStopRequested = true; });
    connect(d->dgData, &ui::FlexGrid::RowColChange, this, [this] {
        // Cursor moves made by the code itself, by a build or by an editor update also raise this
        // signal; without the guard they would re-enter SyncCurrentCell halfway through.
        if (d->m_blnMovingCursor || d->m_blnRebuilding || d->m_blnUpdatingEditor) return;
        d->SyncCurrentCell(false, true);
    });
    d->BuildMenus();
    connect(d->mebValue, &ui::MaskEdBox::GotFocus, this, [this] { d->EditorGotFocus(); });
    connect(d->mebValue, &ui::MaskEdBox::KeyDown, this, [this](int &code, int shift) { d->EditorKeyDown(code, shift); });
    connect(d->mebValue, &ui::MaskEdBox::KeyPress, this, [this](int &ascii) { d->EditorKeyPress(ascii); });
    connect(d->mebValue, &ui::MaskEdBox::LostFocus, this, [this] { d->EditorCommit(); });
    connect(d->mebValue, &ui::MaskEdBox::Change, this, [this] { d->EditorChange(); });
    connect(d->dgData, &ui::FlexGrid::KeyPress, this, [this](int &ascii) { d->GridKeyPress(ascii); });
    connect(d->dgData, &ui::FlexGrid::Scroll, this, [this] {
        // The editor does not travel with the scrolled cells and would end up over a different
        // one.
        if (d->mebValue->isVisible() && (d->m_blnUpdatingEditor || !d->m_blnReadOnly)) d->mebValue->hide();
    });
    connect(d->dgData, &ui::FlexGrid::Click, this, [this] { d->GridClick(); });
    connect(d->dgData, &ui::FlexGrid::DblClick, this, [this] { d->GridDblClick(); });
    connect(d->dgData, &ui::FlexGrid::MouseMove, this, [this](int, int, double, double) { d->GridMouseMove(); });
    connect(d->dgData, &ui::FlexGrid::MouseUp, this, [this](int button, int, double, double) { d->GridMouseUp(button); });
    connect(d->dgData, &ui::FlexGrid::KeyDown, this, [this](int &keyCode, int) {
        if (keyCode != ui::vbKeyDelete) return;
        d->DeleteCurrentValue();
        // The code is passed by reference; 0 marks the key as used. Other keys leave the handler
        // unchanged.
        keyCode = 0;
    });
    // The settings and stop buttons lie on the grid's corner, the bar and
    // the waiting frame over its cells.
    for (QWidget *w : std::initializer_list<QWidget *>{d->cmdGridSetting, d->cmdStop, d->pbLoading, d->frmWaiting,
                                                       d->mebValue, d->udValue})
        w->setProperty("overlapsByDesign", true);
    // Focus given to the control itself goes to the grid, so the keyboard works there at once.
    setFocusProxy(d->dgData);
    // The control holds the focus while one of its inner controls does.
    d->focusLink = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A move between grid and editor has both ends inside and triggers neither handler. When
        // the application loses the focus, the new widget is null, which counts as leaving.
        const bool wasInside = old && (old == this || isAncestorOf(old));
        const bool isInside = now && (now == this || isAncestorOf(now));
        if (isInside && !wasInside) d->EnterFocus();
        else if (wasInside && !isInside) d->LostFocus();
    });
    modForm::CreateFormsLibraryObject();
    d->ResetGridLayout();
}

// The Impl is destroyed right after this body, but the base class deletes the child widgets later
// still. A focus change at that point would run the focusChanged handler on a dead Impl, hence the
// explicit disconnect.
ctlVyBidimData::~ctlVyBidimData()
{
    // The inner controls go after this body, moving the focus as they go.
    disconnect(d->focusLink);
    // Other holders may keep the base source alive beyond this control, so the lifetime token of
    // its event handlers ends before the source is let go.
    d->m_baseEventLinks.reset();
    // The data sources go in this order; a release never fails the control's end.
    d->m_objBaseDS.reset();
    d->m_objSelectedDS.reset();
    d->m_objXDS.reset();
    d->m_objYDS.reset();
}

// ---- show, paint, resize, focus ----------------------------------------------------------

void ctlVyBidimData::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    try {
        // Leaves the layout and pending flags untouched, so the postponed work is picked up by a
        // later paint, focus entry or timer tick.
        if (connectionQuerying(d->m_objBaseDS)) return;
        if (!d->m_blnLayoutReady) d->PrepareLayout();
        if (d->m_blnRebuildPending) d->RebuildGrid();
        if (d->mebValue->isVisible()) d->SyncCurrentCell(true, false);
    } catch (const com::ComError &) {
        // Showing never fails: the next paint or focus tries again.
    }
}

// Repeats the catching up of showEvent, because a build put off during a query has no further show
// event to wait for. With nothing pending and the layout ready it costs only the flag tests.
void ctlVyBidimData::paintEvent(QPaintEvent *e)
{
    ui::UserControl::paintEvent(e);
    try {
        if (connectionQuerying(d->m_objBaseDS)) return;
        if (!d->m_blnLayoutReady) d->PrepareLayout();
        if (d->m_blnRebuildPending) d->RebuildGrid();
        d->cmdGridSetting->update();
    } catch (const com::ComError &) {
        // A failing step is skipped, as painting must not stop.
    }
}

void ctlVyBidimData::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    d->ResizeHandling();
}

// Both only forward: the grid is the focus proxy, so entering and leaving are recognised by the
// focusChanged connection instead.
void ctlVyBidimData::focusInEvent(QFocusEvent *e) { ui::UserControl::focusInEvent(e); }
void ctlVyBidimData::focusOutEvent(QFocusEvent *e) { ui::UserControl::focusOutEvent(e); }

// The focus entering the control (any of its inner controls) from outside.
void ctlVyBidimData::Impl::EnterFocus()
{
    // Set first, since RefreshEditorState allows the editor only while this flag is true.
    m_blnActive = true;
    if (!m_blnPnlManagerSearched) FindDataPnlManager(m_blnAutoBoundManager);
    // Built before the editor is placed, so that it is positioned on the new cells and not on
    // outdated ones.
    if (m_blnRebuildPending) RebuildGrid();
    RefreshEditorState();
}

// The focus leaving the control: the widths are kept.
void ctlVyBidimData::Impl::LostFocus()
{
    try {
        // The typed text is committed while the control still counts as active and the editor is
        // still shown; RefreshEditorState below hides it.
        if (mebValue->isVisible()) EditorCommit();
        m_blnActive = false;
        q->AcquireGridSettings();
        RefreshEditorState();
    } catch (const com::ComError &e) {
        showBidimError(modGlobal::ErrorWithDescription(e, QStringLiteral("UserControl_LostFocus ") + e.description()));
    }
}

// With a parent, only an explicit hide of the control itself counts: on a page that is not
// showing, it is still reported visible. Without a parent it is a window, and its real visibility
// decides.
bool ctlVyBidimData::Impl::extenderVisible() const { return q->parentWidget() ? !q->isHidden() : q->isVisible(); }

void ctlVyBidimData::Impl::ResizeHandling()
{
    dgData->setGeometry(0, 0, q->width(), q->height());
    cmdGridSetting->move(0, 0);
    // The button is a sibling covering the grid's corner and would otherwise be able to lie
    // beneath it.
    cmdGridSetting->raise();
    // Skipped while a build is pending, because the present cells are about to be replaced.
    if (m_blnLayoutReady && !m_blnRebuildPending) SyncCurrentCell(true, false);
}

void ctlVyBidimData::Impl::PrepareLayout()
{
    // Without a base the ready flag stays false, so the next show or paint tries again.
    if (!m_objBaseDS) return;
    // Set before ResizeHandling, which tests it and would otherwise skip synchronising the current
    // cell.
    m_blnLayoutReady = true;
    ApplyFonts();
    ResizeHandling();
}

void ctlVyBidimData::Impl::RefreshEditorState()
{
    const bool bound = m_objBaseDS != nullptr;
    // Placed before it is made visible, so it does not flash at its previous position. A single
    // row or column holds only headers and offers no cell to edit.
    if (bound && dgData->Cols() > 1 && dgData->Rows() > 1) PlaceCellEditor();
    // All conditions must hold: a bound 5 by 5 grid with the focus still gets no editor when it is
    // read-only.
    m_blnEditorAllowed = dgData->Cols() > 1 && dgData->Rows() > 1 && bound && m_blnActive && !m_blnReadOnly;
    mebValue->setVisible(m_blnEditorAllowed);
    // An inactive control keeps its cursor; only the focused one follows the current record.
    if (!bound || !m_blnActive) return;
    try {
        if (ui::keyboardState().isDown(ui::vbKeyLButton)) return;   // the click in progress chooses the cell
        q->MoveToCurrent();
    } catch (const com::ComError &) {
        // The cursor stays where it is.
    }
}

void ctlVyBidimData::Impl::FocusGrid()
{
    if (dgData->isEnabled() && dgData->isVisible() && !dgData->hasFocus()) dgData->setFocus();
}

void ctlVyBidimData::ClearGrid(bool p_blnRefreshView)
{
    d->m_vntBaseValue = com::Variant();
    d->m_strBaseFldName.clear();
    d->m_objBaseDS.reset();
    d->m_baseEventLinks.reset();
    // The remembered keys name their source by plain pointer. Once the source is released, a new
    // one could get the same address and be taken for it.
    d->forgetRowKeys();
    d->m_objSelectedDS.reset();
    d->m_strValueFieldName.clear();
    d->m_strXTableName.clear();
    d->m_strYTableName.clear();
    d->m_strXFldName.clear();
    d->m_strYFldName.clear();
    d->m_objXDS.reset();
    d->m_objYDS.reset();
    // Comes after the sources and field names are cleared, so the layout is reset for an unbound
    // control. Without the refresh argument no build follows here.
    d->ResetGridLayout();
    if (p_blnRefreshView) d->RebuildGrid();
}

void ctlVyBidimData::Refresh() { d->RebuildGrid(); }

void ctlVyBidimData::Impl::tmHourglassTick()
{
    // Runs through 1 to 9: from the initial 0 to 1, from 8 to 9, and from 9 back to 1.
    m_nHourglassFrame = m_nHourglassFrame % 9 + 1;
    imgHourglass->setPixmap(hourglassFrame(m_nHourglassFrame));
    // Each tick retries a build that had to wait for the base's query; until then only the picture
    // changes.
    if (!m_objBaseDS || !m_blnRebuildPending || m_objBaseDS->DataQuerying() || !extenderVisible()) return;
    RebuildGrid();
    // The timer keeps running if the build left the waiting frame showing.
    if (imgHourglass->isHidden() || frmWaiting->isHidden()) tmHourglass->setEnabled(false);
}

void ctlVyBidimData::Impl::FindDataPnlManager(bool autoBound)
{
    // Without automatic binding a manager found earlier is dropped; with it, a search that finds
    // nothing keeps the earlier one. Either way the search counts as done, and EnterFocus does not
    // repeat it.
    if (!autoBound) m_objPnlManager = nullptr;
    else if (QWidget *found = FindDataPanelManager(q)) m_objPnlManager = found;
    m_blnPnlManagerSearched = true;
}

QWidget *ctlVyBidimData::Impl::GetHostForm() const { return q->window(); }

// Takes false to begin the busy state and true to end it. Calls are not counted, so a single true
// ends it however many times it was begun.
void ctlVyBidimData::Impl::SetBusyUI(bool enabled, int32_t max)
{
    cmdGridSetting->setEnabled(enabled);
    dgData->setEnabled(enabled);
    if (!enabled) cmdStop->move(dgData->pos());
    cmdStop->setVisible(!enabled);
    if (!enabled) cmdStop->raise();
    // Cleared at the beginning and at the end, so an old click cannot stop the next operation;
    // callers must read the flag before calling this.
    m_blnStopRequested = false;
    // A busy state with maximum 0 shows the stop button alone, and hides a bar left from before.
    if (!enabled && max > 0) {
        pbLoading->setMin(0);
        pbLoading->setMax(max);
        pbLoading->setGeometry(dgData->x() + cmdStop->width(), dgData->y(), dgData->width(), pbLoading->height());
        pbLoading->setValue(0);
        pbLoading->show();
        pbLoading->raise();
    } else {
        pbLoading->hide();
    }
}

std::shared_ptr<itfProgress> ctlVyBidimData::Progress()
{
    // Created on first use and then reused, so every caller shares the same sink and stop flag.
    if (!d->progress) d->progress = std::make_shared<BidimProgress>(d.get());
    return d->progress;
}

// Null until a manager has been found, and null again once that widget is destroyed, since the
// pointer is guarded.
QWidget *ctlVyBidimData::DataPanelManger() const { return d->m_objPnlManager; }

// ---- the work of the grid's editing, export and printing ----------------------------------

GridPrintSettings ctlVyBidimData::Impl::printSettings() const
{
    // Filled by position: the order must follow the fields of GridPrintSettings, as two swapped
    // metrics would still compile.
    return GridPrintSettings{m_sngPrnRowsHeight,   m_sngPrnColsWidth,     m_sngPrnRowsHeaderWidth,
                             m_sngPrnColsHeaderHeight, m_sngPrnGridTopMargin, m_sngPrnGridBorder,
                             m_sngPrnTextMargin,   m_sngPrnTopMargin,     kBidimLeftMargin};
}

void ctlVyBidimData::PrintGrid(bool p_blnPreview, QString &p_strTitle)
{
    const com::Variant target =
        p_blnPreview ? com::Variant(com::DispatchPtr(printing::frmCustomReportPreview::instance())) : com::Variant();
    // The totals column flag comes before the totals row flag; both are plain booleans, so an
    // exchange would go unnoticed by the compiler.
    modCustomReport::PrintFlexGrid(*d->dgData, p_strTitle, target, 1, d->HasTotalsCol(), d->HasTotalsRow(),
                                   d->printSettings());
}

void ctlVyBidimData::PrintSettings()
{
    frmBiDimPrintSettings dialog;
    Impl &m = *d;
    // Hands over the same eight metrics that printSettings reads for printing; the left margin is
    // a constant and is not offered.
    dialog.EditSettings(m.dgData, QString(), m.m_sngPrnRowsHeight, m.m_sngPrnColsWidth, m.m_sngPrnRowsHeaderWidth,
                        m.m_sngPrnColsHeaderHeight, m.m_sngPrnGridTopMargin, m.m_sngPrnGridBorder,
                        m.m_sngPrnTextMargin, m.m_sngPrnTopMargin, this);
}

} // namespace vy
