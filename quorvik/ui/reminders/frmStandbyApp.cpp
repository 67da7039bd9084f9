/*
 * Blocks the caller in a modal window until a resume time arrives or the user presses the button,
 * and keeps a process-wide flag set meanwhile. StartStandby stores the resume time before showing
 * the window; Form_Load sets the flag, and the first activation settles the time and starts the
 * timer. Each tick then either unloads the window or moves the hourglass on one frame. The check
 * box drives the time dialog through its toggled signal, which askTime uses by switching the box
 * off and on. Form_Unload stops the timer and clears the flag.
 */
#include "quorvik/ui/reminders/frmStandbyApp.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "com/TextValues.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// Without a control box, the window's own ways out are cmdResume and the tick that finds the
// resume time reached.
const ui::FormDesign kStandbyForm = {
    .Width = 8565,
    .Height = 2055,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizableToolWindow,
    .ControlBox = false,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kStandbyControls[] = {
    {"lblProductName", ui::kind::Label, {120, 60, 8200, 600}, {.Font = {"Arial Black", 24, true, true}}},
    {"Label1", ui::kind::Label, {120, 720, 5400, 300}, {.Font = {"MS Sans Serif", 8.25, true, true}}},
    {"txtResumeTime", ui::kind::TextBox, {120, 1080, 3000, 360}, {.Font = {"MS Sans Serif", 8.25, true}}},
    {"chkResumeTimer", ui::kind::CheckBox, {3240, 1110, 2300, 300}},
    {"imgHourglass", ui::kind::Label, {5640, 1020, 480, 480}},
    {"cmdResume", vy::kind::ctlVyCommand, {6360, 1000, 1800, 540}, {.Caption = "RIATTIVA", .TabIndex = 0, .Default = true}},
};

// A QPointer turns null by itself if the window is destroyed, so Shown() can't return a dangling
// pointer.
QPointer<frmStandbyApp> &shownStandby()
{
    static QPointer<frmStandbyApp> window;
    return window;
}

bool &standby()
{
    static bool flag = false;
    return flag;
}

// Frames are numbered from 1 to kFrames, and the last one is the turned glass.
constexpr int kFrames = 4;

/// The hourglass's frames (the image list): the sand falling, then the
/// glass turned.
QPixmap hourglassFrame(int frame)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre of the 32 x 32 pixmap, so that the rotation turns the glass
    // about its waist.
    p.translate(16, 16);
    if (frame == kFrames) p.rotate(90);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2));
    const QPolygonF glass({{-9, -13}, {9, -13}, {1, 0}, {9, 13}, {-9, 13}, {-1, 0}});
    p.drawPolygon(glass);
    // Sand: less above and more below at each frame.
    const double fall = std::min(frame, kFrames - 1) / double(kFrames - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0xA0, 0x30));
    // The sand's two surfaces. Frame 1 has fall = 1/3, so top is about -7.7 and bottom about 7.7;
    // frame 3 has fall = 1, giving -1 and 1. Frame 4 is capped to the same fall and differs by its
    // rotation.
    const double top = -11 + 10 * fall, bottom = 11 - 10 * fall;
    // The half-width narrows with the glass, from 8 at y = -11 towards 1 at y = 0, which keeps the
    // sand inside the outline.
    p.drawPolygon(QPolygonF({{-8 + 7 * (top + 11) / 11, top}, {8 - 7 * (top + 11) / 11, top}, {0.5, -1}, {-0.5, -1}}));
    p.drawPolygon(QPolygonF({{-8, 12}, {8, 12}, {8 - 7 * (12 - bottom) / 12, bottom}, {-8 + 7 * (12 - bottom) / 12, bottom}}));
    return pixmap;
}

} // namespace

frmStandbyApp::frmStandbyApp(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmStandbyApp"_s);
    ui::buildForm(this, kStandbyForm, kStandbyControls);
    setCaption(kProductName);
    lblProductName = ui::control<QLabel>(this, "lblProductName");
    lblProductName->setStyleSheet(u"color: #e07000;"_s);
    lblProductName->setText(kProductName + u" - Server"_s);
    Label1 = ui::control<QLabel>(this, "Label1");
    Label1->setStyleSheet(u"color: #707070;"_s);
    Label1->setText(u" Applicazione sospesa in attesa di riattivazione... "_s);
    txtResumeTime = ui::control<QLineEdit>(this, "txtResumeTime");
    txtResumeTime->setReadOnly(true);
    txtResumeTime->setAlignment(Qt::AlignCenter);
    chkResumeTimer = ui::control<QCheckBox>(this, "chkResumeTimer");
    chkResumeTimer->setText(u"Prevista riattivazione"_s);
    chkResumeTimer->setToolTip(u"Prevista riattivazione"_s);
    // Checked before toggled is connected below; otherwise building the window would already open
    // the time dialog.
    chkResumeTimer->setChecked(true);
    imgHourglass = ui::control<QLabel>(this, "imgHourglass");
    imgHourglass->setToolTip(u"Riattivazione automatica alla data /ora stabilita"_s);
    txtResumeTime->installEventFilter(this);
    cmdResume = ui::control<vy::ctlVyCommand>(this, "cmdResume");
    tmHourglass = new QTimer(this);
    tmHourglass->setObjectName(u"tmHourglass"_s);
    tmHourglass->setInterval(300);
    connect(tmHourglass, &QTimer::timeout, this, &frmStandbyApp::tick);
    connect(cmdResume, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    connect(chkResumeTimer, &QCheckBox::toggled, this, &frmStandbyApp::resumeTimerChanged);
}

frmStandbyApp::~frmStandbyApp() = default;

bool frmStandbyApp::StandbyActive() { return standby(); }

frmStandbyApp *frmStandbyApp::Shown() { return shownStandby(); }

void frmStandbyApp::StartStandby(QWidget *parent, const QDateTime &resume)
{
    // The window lives on the stack, so Show has to block until it closes. The pointer is set just
    // before and reset just after.
    frmStandbyApp window(parent);
    window.m_resume = resume;
    shownStandby() = &window;
    window.Show(ui::vbModal, parent);
    shownStandby() = nullptr;
}

void frmStandbyApp::Form_Load()
{
    txtResumeTime->clear();
    standby() = true;
    modZentoFormUtility::ApplyProgramFormFont(this);
    showFrame();
}

void frmStandbyApp::Form_Activate() { firstActivation(); }

void frmStandbyApp::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window that the desktop does not activate (no window manager)
    // still asks its time and starts its timer once it shows.
    QTimer::singleShot(0, this, [this] { firstActivation(); });
}

void frmStandbyApp::firstActivation()
{
    // The first activation only: the time dialog closing activates the
    // window again, and a time left in the past would ask once more and
    // again; the timer closes such a standby at its next tick.
    if (m_activated || !isVisible()) return;
    // Set before the dialog opens, because its closing can activate the window while this method
    // is still running. A call made while the window is hidden returns earlier and leaves the flag
    // unset, so a later one can still do the work.
    m_activated = true;
    try {
        if (!m_resume.isValid()) {
            // A day from now is stored before asking, so it stays in force if the dialog is
            // cancelled: a standby begun at 18:00 then ends at 18:00 the next day.
            m_resume = com::toQDateTime(clock::now()).addDays(1);
            askTime();
        } else if (m_resume < com::toQDateTime(clock::now())) {
            askTime();
        }
        txtResumeTime->setText(m_resume.toString(u"dd/MM/yyyy hh:mm:ss"_s));
        // Needed when the given time is still ahead: askTime hasn't run then, and nothing else has
        // started the timer.
        tmHourglass->start();
    } catch (const com::ComError &) {
    }
}

void frmStandbyApp::Form_Unload(bool &)
{
    tmHourglass->stop();
    // An invalid time also makes a late tick return without doing anything.
    m_resume = QDateTime();
    standby() = false;
}

bool frmStandbyApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtResumeTime && event->type() == QEvent::MouseButtonDblClick) {
        askTime();
        // The double click is consumed here, so the line edit doesn't select text with it.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmStandbyApp::askTime()
{
    // toggled fires only on a change of state, so checking a box already checked would do nothing.
    // Unchecking first makes the second call run resumeTimerChanged(true), and this method returns
    // after the dialog has closed.
    chkResumeTimer->setChecked(false);
    chkResumeTimer->setChecked(true);
}

void frmStandbyApp::resumeTimerChanged(bool on)
{
    try {
        if (!on) {
            // The resume time is kept, so checking the box again proposes it in the dialog.
            // Stopping the timer also means that no tick can unload the window while that dialog
            // is open.
            tmHourglass->stop();
            imgHourglass->hide();
            return;
        }
        com::Variant chosen(com::fromQDateTime(m_resume.isValid() ? m_resume : com::toQDateTime(clock::now())));
        if (kforms::clsKestrelForm::Implicit()->ShowTimeSet(chosen, u"Data/Ora di riattivazione"_s, krxdDateTime, this,
                                                           -1, -1, false)) {
            if (m_resume <= com::toQDateTime(clock::now())) {
                ui::MsgBox(u"Evento di riattivazione già trascorso..."_s);
            } else {
                m_resume = com::toQDateTime(chosen.toDate());
                txtResumeTime->setText(m_resume.toString(u"dd/MM/yyyy hh:mm:ss"_s));
            }
        }
    } catch (const com::ComError &) {
    }
    // Reached whether the dialog was confirmed, cancelled or failed, so a checked box goes with a
    // running timer and a visible hourglass.
    tmHourglass->start();
    imgHourglass->show();
}

void frmStandbyApp::tick()
{
    if (!chkResumeTimer->isChecked() || !m_resume.isValid()) return;
    if (com::toQDateTime(clock::now()) >= m_resume) {
        Unload();
        return;
    }
    // Runs 1, 2, 3, 4 and back to 1 (4 % 4 + 1), a full cycle in about 1.2 seconds at 300 ms a
    // tick.
    m_frame = m_frame % kFrames + 1;
    showFrame();
}

void frmStandbyApp::showFrame()
{
    // Drawn once: the glass turns every few hundred milliseconds for as long
    // as the program stands by.
    if (m_frames.empty())
        for (int i = 1; i <= kFrames; ++i) m_frames.push_back(hourglassFrame(i));
    // m_frame counts from 1 and the vector from 0; the clamp keeps the index within the drawn
    // frames.
    imgHourglass->setPixmap(m_frames[size_t(std::clamp(m_frame, 1, kFrames) - 1)]);
}

} // namespace quorvik
