#include "quorvik/ui/reminders/frmStandbyApp.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "com/TextValues.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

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
    {"cmdResume", vy::kind::ctlVyCommand, {6360, 1000, 1800, 540}, {.Caption = "RIATTIVA", .TabIndex = 0, .Default = true}},
};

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
    chkResumeTimer->setChecked(true);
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
    frmStandbyApp window(parent);
    window.m_resume = resume.isValid() ? resume : com::toQDateTime(clock::now()).addDays(1);
    shownStandby() = &window;
    window.Show(ui::vbModal, parent);
    shownStandby() = nullptr;
}

void frmStandbyApp::Form_Load()
{
    standby() = true;
    modZentoFormUtility::ApplyProgramFormFont(this);
    txtResumeTime->setText(m_resume.toString(u"dd/MM/yyyy hh:mm:ss"_s));
    tmHourglass->start();
}

void frmStandbyApp::Form_Unload(bool &)
{
    tmHourglass->stop();
    m_resume = QDateTime();
    standby() = false;
}

void frmStandbyApp::resumeTimerChanged(bool on)
{
    if (on) tmHourglass->start();
    else tmHourglass->stop();
}

void frmStandbyApp::tick()
{
    if (!chkResumeTimer->isChecked() || !m_resume.isValid()) return;
    if (com::toQDateTime(clock::now()) >= m_resume) Unload();
}

} // namespace quorvik
