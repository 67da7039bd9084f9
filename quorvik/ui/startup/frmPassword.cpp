#include "quorvik/ui/startup/frmPassword.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/ui/common/ProgramEnd.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "util/modGlobal_connstring.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Password",
    .Width = 4695,
    .Height = 2100,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ControlBox = false,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The new-password rows lie below the buttons: the plain layout ends at
// their top, out of sight.
const ui::ControlDesign kControls[] = {
    {"lblPassword", Label, {120, 180, 1095, 255}, {.Caption = "&Password:", .TabIndex = 0}},
    {"txtPassword", TextBox, {1260, 135, 1935, 315}, {.ToolTipText = "Immetti la password di accesso", .TabIndex = 1}},
    {"chkNew", CheckBox, {3315, 165, 1260, 255},
     {.Caption = "C&ambia", .ToolTipText = "Attiva la possibilita' di cambiare la password", .TabIndex = 2}},
    {"cmdConfirm", ctlVyCommand, {1260, 600, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 7, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {2820, 600, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 8, .Cancel = true, .Look = vy::ictBigCancel}},
    {"lblNewPwd", Label, {120, 1290, 1095, 255}, {.Caption = "&Nuova:", .TabIndex = 3}},
    {"txtNewPwd", TextBox, {1260, 1245, 1935, 315}, {.ToolTipText = "Specifica la nuova password", .TabIndex = 4}},
    {"lblConfirmNewPwd", Label, {120, 1680, 1095, 255}, {.Caption = "Conferma:", .TabIndex = 5}},
    {"txtConfirmNewPwd", TextBox, {1260, 1635, 1935, 315},
     {.ToolTipText = "Conferma la nuova password", .TabIndex = 6}},
};

constexpr int kMaxLength = 40;

QString scrambled(const QString &plain) { return modGlobal::ScramblePassword(plain, false); }
QString plain(const QString &scrambledText) { return modGlobal::ScramblePassword(scrambledText, true); }

void maskPassword(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(kMaxLength);
    // The old window showed one asterisk per character.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

/// The whole file as text, one Windows-1252 byte per character; empty when
/// there is no file.
QString readPasswordFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw com::ComError::runtime(com::vbErrPermissionDenied, QStringLiteral("frmPassword"));
    return vb::fromAnsi(file.readAll());
}

} // namespace

frmPassword::frmPassword(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmPassword"));
    ui::buildForm(this, kForm, kControls);
    txtPassword = ui::control<QLineEdit>(this, "txtPassword");
    txtNewPwd = ui::control<QLineEdit>(this, "txtNewPwd");
    txtConfirmNewPwd = ui::control<QLineEdit>(this, "txtConfirmNewPwd");
    lblNewPwd = ui::control<QLabel>(this, "lblNewPwd");
    lblConfirmNewPwd = ui::control<QLabel>(this, "lblConfirmNewPwd");
    chkNew = ui::control<ui::CheckBox>(this, "chkNew");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    for (QLineEdit *box : {txtPassword, txtNewPwd, txtConfirmNewPwd}) maskPassword(box);
    txtPassword->installEventFilter(this);

    connect(chkNew, &ui::CheckBox::Click, this, &frmPassword::chkNew_Click);
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmPassword::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmPassword::cmdCancel_Click);
    chkNew_Click();
}

frmPassword::~frmPassword() = default;

QString frmPassword::PasswordFilePath()
{
    return modOSWinUtil::BuildFilePath(GetAppDataFolder(true, false), QStringLiteral("prtct1.sys"));
}

// --- the entry point -------------------------------------------------------------

bool frmPassword::ValidatePassword(QWidget *owner, bool &change, QString *password, bool disableChange,
                                   bool showAlways)
{
    m_validated = false;
    m_callerMode = false;
    m_changed = false;
    if (password) {
        m_password = scrambled(*password);
        m_callerMode = true;
    } else {
        m_password = readPasswordFile(PasswordFilePath());
        m_validated = m_password.isEmpty();
    }
    Load();
    txtNewPwd->clear();
    txtConfirmNewPwd->clear();
    if (change && !disableChange) {
        chkNew->setValue(ui::vbChecked);
        chkNew->setEnabled(false);
        txtPassword->setText(plain(m_password));
        txtPassword->setEnabled(false);
        setChangeLayout(true);
    } else {
        chkNew->setValue(ui::vbUnchecked);
        chkNew->setVisible(!disableChange);
        chkNew->setEnabled(!disableChange);
        txtPassword->clear();
        txtPassword->setEnabled(true);
        setChangeLayout(false);
    }
    chkNew_Click();
    if (change || !m_password.isEmpty() || m_callerMode || showAlways) Show(ui::vbModal, owner);
    if (m_callerMode) *password = m_password;
    return m_validated;
}

// The plain layout ends at the top of the new-password rows; the change
// layout shows them, with below them the margin the buttons have above them.
void frmPassword::setChangeLayout(bool change)
{
    const double newTop = ui::pixelsToTwipsY(txtNewPwd->y());
    double height = newTop;
    if (change) {
        const double buttonsBottom = ui::pixelsToTwipsY(cmdConfirm->geometry().bottom() + 1);
        height = ui::pixelsToTwipsY(txtConfirmNewPwd->geometry().bottom() + 1) + (newTop - buttonsBottom);
    }
    setFixedHeight(ui::twipsToPixelsY(height));
}

// --- events -----------------------------------------------------------------------

void frmPassword::Form_Load() { modZentoFormUtility::ApplyProgramFormFont(this); }

void frmPassword::Form_Activate()
{
    if (txtPassword->isEnabled()) txtPassword->setFocus();
    else if (txtNewPwd->isVisible()) txtNewPwd->setFocus();
}

bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::FocusIn) txtPassword_GotFocus();
    return ui::Form::eventFilter(watched, event);
}

void frmPassword::txtPassword_GotFocus() { txtPassword->selectAll(); }

void frmPassword::chkNew_Click()
{
    const bool ticked = chkNew->Value() == ui::vbChecked;
    for (QWidget *w : std::initializer_list<QWidget *>{txtNewPwd, txtConfirmNewPwd, lblNewPwd, lblConfirmNewPwd})
        w->setEnabled(ticked);
    txtNewPwd->setReadOnly(!ticked);
    txtConfirmNewPwd->setReadOnly(!ticked);
    // Clearing the box does not shrink the window again.
    if (ticked) setChangeLayout(true);
}

void frmPassword::cmdConfirm_Click()
{
    try {
        // Compared through the scrambled forms: letter case counts in the
        // clear text but not in the comparison of the two stored forms.
        if (scrambled(txtPassword->text()).toUpper() != m_password.toUpper()) {
            ui::Beep();
            ui::MsgBox(QStringLiteral("La password non è corretta.\r\rFare attenzione all'utilizzo delle "
                                      "maiuscole/minuscole"),
                       ui::vbInformation);
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        if (chkNew->Value() == ui::vbChecked) {
            if (txtNewPwd->text() != txtConfirmNewPwd->text()) {
                ui::Beep();
                ui::MsgBox(QStringLiteral("La password di conferma non corrisponde..."), ui::vbExclamation);
                txtConfirmNewPwd->setFocus();
                return;
            }
            m_password = txtNewPwd->text();
            m_changed = true;
            if (!m_callerMode) replacePasswordFile(m_password);
            ui::Beep();
            QString text = QStringLiteral("La password e' stata modificata.");
            if (m_password.isEmpty())
                text += QStringLiteral("\r\rNOTA: Senza password sono disattivate tutte le restrizioni di accesso.");
            ui::MsgBox(text, ui::vbInformation);
        }
        m_validated = true;
        Unload();
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Errore in validazione / modifica Password \r") + e.description()
                       + QStringLiteral("\r\rControllare la rete e i diritti di accesso..."),
                   ui::vbOKOnly);
        EndProgram();
    }
}

void frmPassword::cmdCancel_Click()
{
    m_validated = false;
    Hide();
}

// The file is replaced whole by the new password scrambled and nothing
// else, then made read-only again. The new content is written beside the
// file and renamed over it, so a write that fails (a full disk, a lost
// share) leaves the old password in force instead of no file at all.
void frmPassword::replacePasswordFile(const QString &newPassword)
{
    const QString path = PasswordFilePath();
    const auto makeReadOnly = [&path] {
        QFile::setPermissions(path, QFile::permissions(path)
                                        & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                            | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    };
    const bool existed = QFile::exists(path);
    if (existed)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(vb::toAnsi(scrambled(newPassword))) < 0
        || !file.flush() || !file.commit()) {
        if (existed) makeReadOnly();
        throw com::ComError::runtime(com::vbErrPermissionDenied, QStringLiteral("frmPassword"));
    }
    makeReadOnly();
}

} // namespace quorvik
