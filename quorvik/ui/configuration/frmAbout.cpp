/*
 * Builds the about box from two design tables and answers its clicks. The constructor creates the
 * controls, looks them up by name and connects their events; Form_Load then fills in the title,
 * versions, web address and check box from the program's version and settings. The periodic-check
 * setting is shared by Form_Load, which reads it, and the check box's handler, which writes it.
 * The web label's text is itself the address that a click opens, while the logo's box reads the
 * maker's settings afresh.
 */
#include "quorvik/ui/configuration/frmAbout.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/frmInformative.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStyle>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

/// The program's file description, as its version resource gives it.
const QString kFileDescription = u"Gestione del Magazzino e delle Operazioni Fiscali"_s;

const ui::FormDesign kAboutForm = {
    .Caption = "Informazioni",
    .Width = 6030,
    .Height = 3900,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpOwner,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The names in the first column are the keys the constructor looks the controls up by, so a row
// and its lookup must be renamed together. cmdOK is both Default and Cancel, so Enter and Esc
// close the box alike.
const ui::ControlDesign kAboutControls[] = {
    {"lblTitle", Label, {240, 180, 5535, 480}, {.Font = {"Arial", 16, true}, .ForeColor = 0x800000}},
    {"lblDescription", Label, {240, 720, 5535, 255}, {.Font = {"MS Sans Serif", 8.25, true}}},
    {"lblVersion", Label, {240, 1050, 5535, 255}},
    {"Line1", Line, {240, 1440, 5775, 1440}},
    {"lblPowered", Label, {240, 1620, 1095, 255}, {.Caption = "Powered By:"}},
    {"imgLogo", Label, {1380, 1560, 555, 555}},
    {"lblWeb", Label, {2040, 1680, 3735, 255}, {.ForeColor = 0xFF0000}},
    {"chkVerifyUpdate", CheckBox, {240, 2340, 3255, 255},
     {.Caption = "Verifica Aggiornamenti",
      .ToolTipText = "Attiva la verifica periodica degli aggiornamenti software disponibili on-line (raccomandato)",
      .TabIndex = 3}},
    {"cmdInformativa", ctlVyCommand, {240, 2880, 0, 0}, {.Caption = "&Informativa", .TabIndex = 2, .Look = vy::ictBigBase}},
    {"cmdSysInfo", ctlVyCommand, {2160, 2880, 0, 0},
     {.Caption = "Info &Systema...", .ToolTipText = "Visualizza le informazioni di sistema", .TabIndex = 1,
      .Look = vy::ictBigBase}},
    {"cmdOK", ctlVyCommand, {4080, 2880, 0, 0},
     {.Caption = "&OK", .TabIndex = 0, .Default = true, .Cancel = true, .Look = vy::ictBigBase}},
};

// Trimmed so that a value of blanks counts as empty for the callers, which leave empty texts out.
QString makerSetting(const char *key)
{
    return SettingsSection(kProductName, u"Configuration"_s).text(QString::fromUtf8(key)).trimmed();
}

} // namespace

frmAbout::frmAbout(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmAbout"_s);
    // Must come before the lookups below, which find controls this call creates.
    ui::buildForm(this, kAboutForm, kAboutControls);
    lblTitle = ui::control<QLabel>(this, "lblTitle");
    lblDescription = ui::control<QLabel>(this, "lblDescription");
    lblVersion = ui::control<QLabel>(this, "lblVersion");
    lblWeb = ui::control<QLabel>(this, "lblWeb");
    imgLogo = ui::control<QLabel>(this, "imgLogo");
    chkVerifyUpdate = ui::control<ui::CheckBox>(this, "chkVerifyUpdate");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdInformativa = ui::control<vy::ctlVyCommand>(this, "cmdInformativa");
    cmdSysInfo = ui::control<vy::ctlVyCommand>(this, "cmdSysInfo");
    imgLogo->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    imgLogo->setAlignment(Qt::AlignCenter);
    lblWeb->setStyleSheet(u"text-decoration: underline;"_s);
    for (QLabel *clickable : {imgLogo, lblWeb}) clickable->setCursor(Qt::PointingHandCursor);

    connect(chkVerifyUpdate, &ui::CheckBox::Click, this, &frmAbout::chkVerifyUpdate_Click);
    connect(cmdInformativa, &vy::ctlVyCommand::Click, this, &frmAbout::cmdInformativa_Click);
    connect(cmdSysInfo, &vy::ctlVyCommand::Click, this, &frmAbout::StartSysInfo);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    // QLabel has no click signal, so the logo and the web label take the release of a mouse
    // button, whichever one it is, as a click.
    new EventHook(imgLogo, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) imgLogo_Click();
    });
    new EventHook(lblWeb, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) lblWeb_Click();
    });
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const ProgramVersion version = RunningVersion();
    lblVersion->setText(u"App. Version "_s + QString::number(version.major) + u'.' + QString::number(version.minor)
                        + u'.' + QString::number(version.revision) + u"  -  Lib. Version "_s
                        + clsKestrel::GetStructVersion());
    // A title has to be set before the form loads to be shown. A blank one is replaced in the
    // field itself, so a caller reading it afterwards finds the product name.
    if (strApplicationName.trimmed().isEmpty()) strApplicationName = kProductName;
    lblTitle->setText(strApplicationName);
    lblDescription->setText(kFileDescription);
    lblWeb->setText(makerSetting("MakerWebSite"));
    // Set from code: the box is not the active control, so nothing is stored.
    const bool verify = SettingToBoolean(
        vb::GetSetting(kProductName, frmSplash::kSettingsSection, frmSplash::kVerifyKey, u"True"_s));
    chkVerifyUpdate->setValue(verify ? ui::vbChecked : ui::vbUnchecked);
}

// Ticking stores "True" at once; unticking first asks whether to keep the check. Answering Yes
// keeps it, so the box is ticked again, and any other answer stores "False".
void frmAbout::chkVerifyUpdate_Click()
{
    // Lets through a click made by the user, who has the focus on the box, and stops the change
    // made by Form_Load.
    if (ActiveControl() != chkVerifyUpdate) return;
    const bool checked = chkVerifyUpdate->Value() == ui::vbChecked;
    if (!checked
        && ui::MsgBox(u"< IMPORTANTE >\r\rLa funzione di verifica periodica degli aggiornamenti (ogni "_s
                          + QString::number(frmSplash::kReminderDays)
                          + u" giorni) consente di mantenere il software sempre allineato con tutte le nuove "
                            u"funzionalità e miglioramenti disponibili on-line, si consiglia quindi di mantenerla "
                            u"attiva...\r\rMantenere la verifica periodica ?"_s,
                      ui::vbYesNo | ui::vbInformation)
               == ui::vbYes) {
        // Ticking it again stores "True" through this same handler.
        chkVerifyUpdate->setValue(ui::vbChecked);
        // `checked` is still false in this outer call. Going on would write "False" over the
        // "True" that the nested call has just stored.
        return;
    }
    vb::SaveSetting(kProductName, frmSplash::kSettingsSection, frmSplash::kVerifyKey,
                    checked ? u"True"_s : u"False"_s);
}

void frmAbout::cmdInformativa_Click()
{
    frmInformative notice;
    notice.setDecisionButtonsVisible(false);
    // Shown modally because `notice` is a local object: it has to stay alive until the window is
    // closed.
    notice.Show(ui::vbModal, ui::Screen::ActiveForm() ? static_cast<QWidget *>(ui::Screen::ActiveForm()) : this);
}

bool frmAbout::GetKeyValue(uint32_t keyRoot, const QString &keyPath, const QString &valueName, QString &valueText)
{
    // Cleared before the first return, so each failure leaves the caller an empty text and not its
    // previous one.
    valueText.clear();
    // Only the per-user keys have a store here; the computer's keys (where
    // a system-information tool would be registered) have none.
    if (keyRoot != kHKeyCurrentUser) return false;
    // A marker as default tells an absent value from one stored as an empty text: the first gives
    // False, the second True with an empty `valueText`. A value consisting of just this character
    // would read as absent.
    const QString missing = u"\x01"_s;
    const QString value = modOSWinUtil::ReadRegistryString(keyPath, valueName, missing);
    if (value == missing) return false;
    // Cuts at the first null character, as a C string would end: "abc", a null and "def" give
    // "abc". Without a null the whole text is kept.
    valueText = value.left(int(value.indexOf(QChar(0)) < 0 ? value.size() : value.indexOf(QChar(0))));
    return true;
}

void frmAbout::StartSysInfo()
{
    // A system-information tool would be found among the computer's keys,
    // which have no store here (`GetKeyValue` reads the user's only).
    ui::MsgBox(u"System Information Is Unavailable At This Time"_s, ui::vbOKOnly);
}

// Company, address and phones take a line each, web site and support address share the last. With
// the address empty and the rest set, three lines result.
QString frmAbout::MakerInformation()
{
    QStringList lines;
    for (const char *key : {"MakerCompany", "MakerAddress", "MakerPhones"}) lines << makerSetting(key);
    QStringList contacts;
    for (const QString &contact : {makerSetting("MakerWebSite"), SupportMailAddress().trimmed()})
        if (!contact.isEmpty()) contacts << contact;
    lines << contacts.join(u"  -  "_s);
    // Drops the empty lines, since in Qt a null QString equals an empty one. This includes the
    // contact line when neither contact is set, so with no data at all the result is empty and
    // imgLogo_Click shows its fallback text.
    lines.removeAll(QString());
    return lines.join(u'\r');
}

void frmAbout::imgLogo_Click()
{
    const QString information = MakerInformation();
    ui::MsgBox(information.isEmpty() ? u"I dati del produttore non sono stati impostati."_s : information,
               ui::vbInformation);
}

void frmAbout::lblWeb_Click()
{
    // Form_Load put the maker's web site in the label; when that setting is empty, a click does
    // nothing.
    const QString address = lblWeb->text().trimmed();
    if (address.isEmpty()) return;
    try {
        modOSWinUtil::ShellExecuteFile(address, u"open"_s);
    } catch (const com::ComError &) {
        // An address the desktop refuses opens nothing and says nothing.
    }
}

} // namespace quorvik
