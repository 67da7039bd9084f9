#include "quorvik/ui/startup/frmSplash.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"

#include "database/clsKestrel.h"

#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"

#include "com/TextValues.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"

#include <QDate>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace quorvik {

using namespace Qt::StringLiterals;

const QString frmSplash::kSettingsSection = u"SoftwareUpdate"_s;
const QString frmSplash::kVerifyKey = u"VerifySoftwareUpdate"_s;
const QString frmSplash::kLastAnswerKey = u"LastReminderAnswer"_s;

namespace {

using namespace ui::kind;

const ui::FormDesign kForm = {
    .Caption = "",
    .Width = 6600,
    .Height = 3300,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedSingleForm,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
    .BackColor = 0xFFFFFF,
};

const ui::ControlDesign kControls[] = {
    {"picLogo", Label, {240, 240, 1800, 1800}, {}},
    {"lblProductName", Label, {2280, 300, 4080, 600}, {.Font = {"Arial", 24, true}}},
    {"lblVersion", Label, {2280, 1020, 4080, 285}, {.Font = {"Arial", 10}}},
    {"lblPlatform", Label, {2280, 1380, 4080, 285}, {.Caption = "for all Windows platforms"}},
    {"lblEuro", Label, {2280, 1740, 4080, 285}, {.Caption = "\u20AC  Euro ready"}},
    {"lblCompany", Label, {240, 2580, 6120, 285}, {.Caption = "Quorvik - gestionale per il negozio"}},
};

/// The built-in logo: the product's initial on the program's blue.
QPixmap builtInLogo()
{
    QPixmap pixmap(120, 120);
    pixmap.fill(QColor(0x1f, 0x4e, 0x8c));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(u"Arial"_s);
    font.setBold(true);
    font.setPixelSize(84);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, kProductName.left(1));
    return pixmap;
}

bool reminderDue(const QString &lastAnswer)
{
    const QDate last = QDate::fromString(lastAnswer.trimmed(), u"dd/MM/yyyy"_s);
    if (!last.isValid()) return true;
    return last.daysTo(com::toQDateTime(clock::now()).date()) >= frmSplash::kReminderDays;
}

QString todayText() { return com::toQDateTime(clock::today()).date().toString(u"dd/MM/yyyy"_s); }

} // namespace

frmSplash::frmSplash(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmSplash"_s);
    ui::buildForm(this, kForm, kControls);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    picLogo = ui::control<QLabel>(this, "picLogo");
    lblProductName = ui::control<QLabel>(this, "lblProductName");
    lblVersion = ui::control<QLabel>(this, "lblVersion");
    picLogo->setScaledContents(true);
    picLogo->setPixmap(builtInLogo());
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Initialize() { remindUpdate(); }

void frmSplash::remindUpdate()
{
    if (clsKestrel::EnableDebug() || !AppUpdateAvailable()) return;
    if (!SettingToBoolean(vb::GetSetting(kProductName, kSettingsSection, kVerifyKey, u"True"_s))) return;
    if (!reminderDue(vb::GetSetting(kProductName, kSettingsSection, kLastAnswerKey))) return;
    const auto answer = ui::MsgBox(
        u"< AGGIORNAMENTO PERIODICO >\r\rL'aggiornamento periodico consente di mantenere il software sempre allineato "
        u"con tutte le nuove funzionalità / miglioramenti disponibili on-line (necessaria connessione internet)..."
        u"\r\rVERIFICARE ADESSO ?\r\r([No] per verificare al successivo accesso, [Annulla] per posticipare di "_s
            + QString::number(kReminderDays) + u" giorni)"_s,
        ui::vbInformation | ui::vbYesNoCancel);
    if (answer == ui::vbNo) return;
    if (answer == ui::vbYes) CheckSoftwareUpdate(nullptr, true);
    vb::SaveSetting(kProductName, kSettingsSection, kLastAnswerKey, todayText());
}

void frmSplash::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const ProgramVersion version = RunningVersion();
    lblVersion->setText(u"Version "_s + QString::number(version.major) + u"."_s + QString::number(version.minor)
                        + u"."_s + QString::number(version.revision));
    if (strApplicationName.trimmed().isEmpty()) strApplicationName = kProductName;
    lblProductName->setText(strApplicationName);
}

void frmSplash::ShowSplash(const QString &imagePath)
{
    bool withPicture = false;
    if (!imagePath.isEmpty()) {
        try {
            const ui::PicturePtr picture = ui::LoadPicture(imagePath);
            if (picture && !picture->image().isNull()) {
                picLogo->setPixmap(QPixmap::fromImage(picture->image()));
                withPicture = true;
            }
        } catch (...) {
            // A missing or unreadable logo leaves the built-in one.
        }
    }
    Show();
    repaint();
    if (withPicture) modOSWinUtil::WaitSeconds(2);
}

void frmSplash::paintEvent(QPaintEvent *e)
{
    ui::Form::paintEvent(e);
    // Without a title bar the fixed border is the window's own line, so
    // that the white window stands out from a light desktop.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quorvik
