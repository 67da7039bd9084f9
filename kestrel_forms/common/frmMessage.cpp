#include "kestrel_forms/common/frmMessage.h"

#include "kestrel_forms/common/WaitingAnimation.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/InputHold.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// A dialog frame without a title bar, out of the task bar.
const ui::FormDesign kForm = {
    .Width = 8295,
    .Height = 1170,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbBSNoneForm,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kLightGrey = 0x00E0E0E0;
constexpr int64_t kDarkBlue = 0x00C00000;
constexpr int64_t kDarkGrey = 0x00404040;
constexpr int64_t kWhite = 0x00FFFFFF;
constexpr int64_t kYellow = 0x0000FFFF;

const ui::ControlDesign kControls[] = {
    {"imgHourglass", Label, {90, 0, 480, 480}, {.ToolTipText = "Attendere..."}},
    {"shpNotify", Shape, {750, 90, 6615, 345}, {.Visible = false}},
    {"pbNotify", ProgressBar, {765, 120, 6585, 285}, {.Visible = false}},
    {"lblMessage", Label, {750, 540, 6585, 585}, {.Font = {"Times New Roman", 11.25}, .ForeColor = kDarkBlue}},
    {"lblCount", Label, {60, 645, 585, 450}, {.Font = {"Times New Roman", 8.25}}},
    {"lblTime", Label, {7440, 660, 825, 450},
     {.Font = {"Times New Roman", 8.25, false, true}, .ToolTipText = "Tempo rimanente (stimato)",
      .ForeColor = kDarkGrey}},
    {"cmdStop", ctlVyCommand, {7440, 90, 840, 360},
     {.Caption = "&Stop", .Font = {"Arial", 9, true}, .ToolTipText = "Interrompe l'esecuzione", .Visible = false,
      .ForeColor = kWhite, .Look = vy::ictSmallBase}},
};

constexpr int kHourglassFrames = 8;
constexpr int kPercentAbove = 9999;
// The least time between two paintings of the count: a check of hundreds of
// tables steps far faster than anyone reads, and painting the window at each
// step took longer than many of the steps.
constexpr double kPaintInterval = 0.05;

QString twoDigits(double value) { return QStringLiteral("%1").arg(qint64(value), 2, 10, QLatin1Char('0')); }

// The language's Mod: both sides rounded to whole numbers (halves to even) first.
double wholeMod(double value, double modulus) { return std::fmod(com::roundHalfEven(value), modulus); }

std::function<double()> &clock()
{
    static std::function<double()> c;
    return c;
}

double now()
{
    if (clock()) return clock()();
    static QElapsedTimer steady;
    if (!steady.isValid()) steady.start();
    // Never 0, which stands for "no count started".
    return 1.0 + double(steady.nsecsElapsed()) / 1e9;
}

// The window as the library's operations hold it: the window belongs to its
// parent and Qt, so the library gets this small object, which forgets the
// window when it goes.
class Receiver final : public itfProgress {
public:
    explicit Receiver(frmMessage *window) : m_window(window) {}
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        if (m_window) m_window->OnStart(action, total);
    }
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count,
                    const std::shared_ptr<clsDataSource> &source,
                    const std::shared_ptr<clsDataSource> &destination) override
    {
        return m_window ? m_window->OnProgress(action, total, count, source, destination) : true;
    }
    bool OnStopped() override { return m_window ? m_window->OnStopped() : false; }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        if (m_window) m_window->OnEnd(action, total);
    }

private:
    QPointer<frmMessage> m_window;
};

} // namespace

frmMessage::frmMessage(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmMessage"));
    ui::buildForm(this, kForm, kControls);
    // Over its parent and out of the task bar, without a title bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // A notice over a short load is gone before the desktop would hand it
    // the keyboard; the keys stay with the window it stands over.
    setAttribute(Qt::WA_ShowWithoutActivating);
    ui::setMousePointer(this, ui::vbArrowHourglass);

    imgHourglass = ui::control<QLabel>(this, "imgHourglass");
    shpNotify = ui::control<ui::Shape>(this, "shpNotify");
    shpNotify->setBorderColor(ui::OleColor(kLightGrey));
    shpNotify->setBorderWidth(2);
    pbNotify = ui::control<ui::ProgressBar>(this, "pbNotify");
    lblMessage = ui::control<QLabel>(this, "lblMessage");
    lblCount = ui::control<QLabel>(this, "lblCount");
    lblTime = ui::control<QLabel>(this, "lblTime");
    for (QLabel *centred : {lblMessage, lblCount, lblTime}) centred->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cmdStop = ui::control<vy::ctlVyCommand>(this, "cmdStop");
    cmdStop->setColor(ui::OleColor(kWhite));
    cmdStop->setFocusColor(ui::OleColor(kYellow));
    connect(cmdStop, &vy::ctlVyCommand::Click, this, &frmMessage::cmdStop_Click);

    imgMsg = new ui::ImageList(this);
    imgMsg->setObjectName(QStringLiteral("imgMsg"));
    addHourglassFrames(*imgMsg, kHourglassFrames);
    tmHourglass = new ui::TimerControl(this);
    tmHourglass->setObjectName(QStringLiteral("tmHourglass"));
    tmHourglass->setInterval(200);
    tmHourglass->setEnabled(false);
    connect(tmHourglass, &ui::TimerControl::Timer, this, &frmMessage::tmHourglass_Timer);
    // A step held from painting is shown once its interval has passed even
    // when no further step comes (a long step, a question, an error box).
    m_paintRelease = new QTimer(this);
    m_paintRelease->setSingleShot(true);
    m_paintRelease->setInterval(int(kPaintInterval * 1000));
    connect(m_paintRelease, &QTimer::timeout, this, [this] {
        const double at = now();
        if (at - m_lastPaint < kPaintInterval) {
            m_paintRelease->start();
            return;
        }
        holdCountPainting(false);
        m_lastPaint = at;
    });
}

frmMessage::~frmMessage()
{
    if (m_objParentForm) m_objParentForm->removeEventFilter(this);
}

frmMessage &frmMessage::Default()
{
    static QPointer<frmMessage> instance;
    if (!instance) instance = new frmMessage;
    return *instance;
}

void frmMessage::setClock(std::function<double()> c) { clock() = std::move(c); }

// --- life -------------------------------------------------------------------------------

void frmMessage::Form_Load()
{
    modForm::ApplyFormFont(this, QString(), 0, false); // the library's own font: as designed
    pbNotify->setVisible(false);
    shpNotify->setVisible(false);
    cmdStop->setVisible(false);
    m_stopped = false;
    m_startTime = 0;
    m_lastEstimateTime = 0;
    m_frame = 1;
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(1))->Picture());
    tmHourglass->setEnabled(true);
    lblMessage->clear();
    lblCount->clear();
    lblTime->clear();
}

void frmMessage::Form_Activate()
{
    if (m_objParentForm) holdParentInput(true);
    m_closing = false;
}

// The parent takes no input while the window is up, as a disabled window
// takes none: what the person types and the fields clicked meanwhile are
// kept and handed to the parent once the window goes (a click on a command
// is dropped). The parent is not disabled: Qt would disable with it every
// window it owns, and a question the work under way asks over it (a modal
// dialog, its child) would take no click either.
//
// Like a disabled window, the parent keeps no focus while held: its control
// loses it now and the release gives the focus back through the window's
// own order. The forms' work counts on that passage: a document's header
// panel reads the rows again when it loses the focus, which shows a row the
// work deleted gone.
void frmMessage::holdParentInput(bool held)
{
    if (held == (m_parentInput && m_parentInput->isHolding())) return;
    if (!held) {
        m_parentInput->release();
        return;
    }
    if (!m_objParentForm) return;
    delete m_parentInput;
    m_parentInput = new ui::InputHold(m_objParentForm, true, this);
    QWidget *focused = m_objParentForm->window()->focusWidget();
    if (focused && (focused == m_objParentForm || m_objParentForm->isAncestorOf(focused))) focused->clearFocus();
}

void frmMessage::Form_QueryUnload(bool &, int16_t)
{
    ReleaseParentForm();
    m_closing = true;
}

void frmMessage::Form_Unload(bool &)
{
    tmHourglass->setEnabled(false);
    holdCountPainting(false);
    // Shown again, the window has painted none of the count yet.
    m_lastPaint = 0;
}

void frmMessage::holdCountPainting(bool held)
{
    if (pbNotify->updatesEnabled() != held) return;
    for (QWidget *shown : {static_cast<QWidget *>(pbNotify), static_cast<QWidget *>(lblCount), static_cast<QWidget *>(lblTime)})
        shown->setUpdatesEnabled(!held);
    if (held)
        m_paintRelease->start();
    else
        m_paintRelease->stop();
}

void frmMessage::ReleaseParentForm()
{
    QPointer<QWidget> parent = m_objParentForm;
    if (!parent) return;
    parent->removeEventFilter(this);
    holdParentInput(false);
    if (parent->isEnabled() && parent->isVisible()) {
        parent->activateWindow();
        parent->setFocus();
    }
    m_objParentForm.clear();
}

// The parent is asked to close: it is given back as it was, and forgotten.
void frmMessage::parentUnloading()
{
    if (!m_objParentForm) return;
    m_objParentForm->removeEventFilter(this);
    holdParentInput(false);
    m_objParentForm.clear();
}

bool frmMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_objParentForm && event->type() == QEvent::Close) parentUnloading();
    return false;
}

// --- the message ------------------------------------------------------------------------

// Every member loads the window first, as a reference to a control of an
// unloaded form does: the load's clean state comes before what the call sets.
void frmMessage::ShowMsg(const QString &text, QWidget *parent, double top, double left)
{
    Load();
    m_closing = false;
    if (parent && parent != m_objParentForm && parent != this) {
        ReleaseParentForm();
        m_objParentForm = parent;
        parent->installEventFilter(this);
        if (auto *form = qobject_cast<ui::Form *>(parent))
            connect(form, &ui::Form::unloaded, this, &frmMessage::parentUnloading, Qt::UniqueConnection);
    }
    lblMessage->setText(text);
    holdCountPainting(false);
    if (isVisible()) {
        repaint();
        return;
    }
    try {
        if (m_objParentForm) m_objParentForm->repaint();
        showOverParent();
    } catch (const com::ComError &) {
        if (m_objParentForm) {
            holdParentInput(false);
            m_objParentForm->removeEventFilter(this);
            m_objParentForm.clear();
        }
        return;
    }
    if (top != -1) setTop(top);
    if (left != -1) setLeft(left);
    if (!pbNotify->isHidden() && pbNotify->Max() <= pbNotify->Value()) EndProgress();
    repaint();
}

// Shown modeless above the parent and centred on it. The window is not made
// a child of the parent: the parent takes no input while the window is up.
void frmMessage::showOverParent()
{
    const bool first = !m_placed;
    m_placed = true;
    Show(ui::vbModeless);
    if (!m_objParentForm) return;
    QWidget *owner = m_objParentForm->window();
    if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
    if (first) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    raise();
}

// --- the count --------------------------------------------------------------------------

void frmMessage::StartProgress(int32_t maximum, bool showStop)
{
    Load();
    pbNotify->setMin(0);
    pbNotify->setValue(0);
    pbNotify->setMax(maximum == 0 ? 1 : maximum);
    pbNotify->setVisible(true);
    shpNotify->setVisible(true);
    cmdStop->setVisible(showStop);
    m_stopped = false;
    lblCount->clear();
    lblTime->clear();
    m_estimateInterval = 5;
    m_startTime = float(now());
    m_lastEstimateTime = m_startTime;
    holdCountPainting(false);
    m_lastPaint = 0;
}

bool frmMessage::Progress(int32_t count, bool noCount)
{
    Load();
    if (!isVisible()) {
        try {
            showOverParent();
        } catch (const com::ComError &) {
            // The operation goes on without its window.
        }
    }
    if (noCount) {
        holdCountPainting(false);
        if (cmdStop->isHidden()) cmdStop->setVisible(true);
    } else {
        // Between paintings the steps change the bar and the count unseen
        // (the bar would paint itself at once); the step that ends the count
        // is always painted.
        const double stepTime = now();
        const bool paintDue = m_lastPaint == 0 || stepTime - m_lastPaint >= kPaintInterval;
        if (!paintDue) holdCountPainting(true);
        const int32_t maximum = pbNotify->Max();
        int32_t value = pbNotify->Value();
        if (count != 0) {
            if (maximum >= count) pbNotify->setValue(count);
        } else if (value < maximum) {
            pbNotify->setValue(value + 1);
        }
        value = pbNotify->Value();
        if (maximum > kPercentAbove)
            lblCount->setText(QString::number(qint64(com::roundHalfEven(double(value) / maximum * 100)))
                              + QStringLiteral(" %"));
        else
            lblCount->setText(QString::number(value) + QStringLiteral(" / ") + QString::number(maximum));

        const float current = float(now());
        if (m_lastEstimateTime > 0 && current - m_lastEstimateTime > m_estimateInterval && value > 0) {
            const float elapsed = current - m_startTime;
            const float total = float(maximum) / float(value) * elapsed;
            const float remaining = total - (float(now()) - m_startTime);
            lblTime->setText(RemainingTimeText(remaining));
            m_estimateInterval = 1;
            m_lastEstimateTime = float(now());
        }
        if (paintDue || value >= maximum) {
            holdCountPainting(false);
            m_lastPaint = stepTime;
        }
    }
    ui::DoEvents();
    return !m_stopped;
}

QString frmMessage::RemainingTimeText(float seconds)
{
    if (seconds <= 0) return {};
    double remaining = seconds;
    QString text;
    if (remaining >= 86400) {
        text = QString::number(qint64(remaining / 86400)) + QStringLiteral("gg ");
        remaining = wholeMod(remaining, 86400);
    }
    text += twoDigits(std::floor(remaining / 3600)) + QLatin1Char(':');
    remaining = wholeMod(remaining, 3600);
    text += twoDigits(std::floor(remaining / 60)) + QLatin1Char(':');
    remaining = wholeMod(remaining, 60);
    return text + twoDigits(remaining);
}

int32_t frmMessage::MaxProgress() const { return pbNotify->isHidden() ? 0 : pbNotify->Max(); }

void frmMessage::EndProgress()
{
    Load();
    holdCountPainting(false);
    pbNotify->setVisible(false);
    shpNotify->setVisible(false);
    cmdStop->setVisible(false);
    lblCount->clear();
    lblTime->clear();
}

// --- the progress interface -------------------------------------------------------------

void frmMessage::OnStart(Kestrel_ActionEvents, int32_t p_nTotal) { StartProgress(p_nTotal, true); }

bool frmMessage::OnProgress(Kestrel_ActionEvents, int32_t p_nTotal, int32_t p_nCount,
                            const std::shared_ptr<clsDataSource> &, const std::shared_ptr<clsDataSource> &)
{
    // Counts without an announced total only show the stop button.
    const bool noCount = p_nCount != 0 && (p_nTotal == 0 || pbNotify->isHidden());
    return Progress(p_nCount, noCount);
}

bool frmMessage::OnStopped()
{
    const bool stopped = m_stopped;
    if (m_closing) m_stopped = false; // a stop that closed the window is told once
    return stopped;
}

void frmMessage::OnEnd(Kestrel_ActionEvents, int32_t) { EndProgress(); }

std::shared_ptr<itfProgress> frmMessage::ProgressReceiver() { return std::make_shared<Receiver>(this); }

// --- events -----------------------------------------------------------------------------

void frmMessage::askToStop()
{
    if (ui::MsgBox(QStringLiteral("Confermi l'interruzione ?"), ui::vbQuestion | ui::vbYesNo, QString()) != ui::vbYes)
        return;
    if (m_stopped) Unload();
    else m_stopped = true;
}

void frmMessage::cmdStop_Click() { askToStop(); }

void frmMessage::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyEscape) return;
    keyCode = 0;
    askToStop();
}

void frmMessage::tmHourglass_Timer()
{
    m_frame = int16_t(m_frame >= imgMsg->ListImages().Count() ? 1 : m_frame + 1);
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(int32_t(m_frame)))->Picture());
}

void frmMessage::paintEvent(QPaintEvent *e)
{
    ui::Form::paintEvent(e);
    // The dialog frame the window has in place of a title bar.
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
}

} // namespace kforms
