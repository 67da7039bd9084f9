#include "kestrel_forms/common/frmShowException.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_exportFiles.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "util/modOSWinUtil.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil_ui.h"

#include "ui/controls/CommonDialog.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

#include <cerrno>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::ControlKind MultiLineTextBox = ui::kindOf<QPlainTextEdit>("TextBox");

const ui::FormDesign kForm = {
    .Caption = "Visualizzazione Errore",
    .Width = 6840,
    .Height = 3975,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"imgIcon", Label, {120, 120, 480, 480}},
    {"lblCodeCaption", Label, {720, 180, 720, 255}, {.Caption = "Codice:", .Font = {.Bold = true}}},
    {"lblCode", Label, {1440, 180, 5280, 255}},
    {"txtMsg", MultiLineTextBox, {720, 600, 6000, 2640}, {.TabIndex = 0}},
    {"cmdSave", ctlVyCommand, {120, 3360, 0, 0},
     {.Caption = "&Salva", .ToolTipText = "Salva il messaggio di errore in un file di testo", .TabIndex = 1,
      .Look = vy::ictBigBase}},
    {"cmdBrowser", ctlVyCommand, {1800, 3360, 0, 0},
     {.Caption = "&Browser", .ToolTipText = "Visualizza il messaggio nel Browser HTML predefinito", .TabIndex = 2,
      .Look = vy::ictBigBase}},
    {"cmdSupport", ctlVyCommand, {3480, 3360, 0, 0},
     {.Caption = "S&upporto", .ToolTipText = "Spedisce il messaggio di errore al supporto tramite posta elettronica",
      .TabIndex = 3, .Look = vy::ictBigBase}},
    {"cmdEsc", ctlVyCommand, {5160, 3360, 0, 0},
     {.Caption = "&Esci", .TabIndex = 4, .Cancel = true, .Look = vy::ictBigBase}},
};

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");
constexpr int kMaxLinkLength = 2000;

// The body of a mail link. Blanks and line ends take the escapes the
// support's mail programs were made for; every other character that a link
// gives a meaning to ("&" would start another field, "#" end the link, "%"
// begin an escape) or cannot carry is escaped too, so that the report
// arrives as it was written whatever the error's text holds.
QString encodeMailBody(const QString &body)
{
    static const QByteArray kLiteral = "-._~!$'()*,;:@/?";
    QString out;
    for (const QChar c : body) {
        if (c == QLatin1Char(' ')) out += QStringLiteral("%20");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("%20%0d");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("%0a");
        else if (c.unicode() < 128 && (c.isLetterOrNumber() || kLiteral.contains(char(c.unicode())))) out += c;
        else out += QString::fromLatin1(QString(c).toUtf8().toPercentEncoding());
    }
    return out;
}

// At most `length` characters, never ending inside an escape.
QString cutLink(const QString &link, int length)
{
    QString cut = link.left(length);
    const qsizetype percent = cut.lastIndexOf(QLatin1Char('%'));
    if (percent >= 0 && cut.size() - percent < 3) cut.truncate(percent);
    return cut;
}

void reportFailure(const com::ComError &e) { ui::MsgBox(e.description(), ui::vbOKOnly, QStringLiteral("ERRORE")); }

// Creates or replaces a text file of one line, in the ANSI code page; every
// failure is raised, so that the user hears of a report that was not kept.
void writeLine(const QString &path, const QString &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ::modOSWinUtil::RaiseFileError(file);
    const QByteArray bytes = vb::toAnsi(line + kCRLF);
    if (file.write(bytes) != bytes.size() || !file.flush()) ::modOSWinUtil::RaiseFileError(file, errno);
}

} // namespace

ReportIdentity ReportIdentity::formsLibrary()
{
    return {QString::fromLatin1(modForm::kProductName), QString::fromLatin1(modForm::kModuleName),
            KESTREL_FORMS_VERSION_MAJOR, KESTREL_FORMS_VERSION_MINOR, KESTREL_FORMS_VERSION_PATCH,
            QString::fromLatin1(modForm::kModuleName) + QStringLiteral("_LastError.html")};
}

frmShowException::frmShowException(QWidget *owner, ReportIdentity identity)
    : ui::Form(owner), m_identity(std::move(identity))
{
    setObjectName(QStringLiteral("frmShowException"));
    ui::buildForm(this, kForm, kControls);
    lblCode = ui::control<QLabel>(this, "lblCode");
    txtMsg = ui::control<QPlainTextEdit>(this, "txtMsg");
    txtMsg->setReadOnly(true);
    txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMsg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ui::control<QLabel>(this, "imgIcon")->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32));
    cdlg = new ui::CommonDialog(this);
    cdlg->setObjectName(QStringLiteral("cdlg"));

    const auto onClick = [this](const char *name, void (frmShowException::*handler)()) {
        connect(ui::control<vy::ctlVyCommand>(this, name), &vy::ctlVyCommand::Click, this, handler);
    };
    onClick("cmdSave", &frmShowException::cmdSave_Click);
    onClick("cmdBrowser", &frmShowException::cmdBrowser_Click);
    onClick("cmdSupport", &frmShowException::cmdSupport_Click);
    onClick("cmdEsc", &frmShowException::cmdEsc_Click);
}

frmShowException::~frmShowException() = default;

void frmShowException::SetException(const QString &codeText, const QString &message)
{
    lblCode->setText(codeText);
    QString shown = message;
    if (shown.contains(kCRLF)) shown.replace(QStringLiteral("\r\r"), QStringLiteral("\r\n\r\n"));
    else shown.replace(kCR, kCRLF);
    m_message = shown;
    // As in the old text box only CR LF ends a line there: a lone CR shows
    // nothing.
    QString display = shown;
    display.replace(kCRLF, QStringLiteral("\n"));
    display.remove(QLatin1Char('\r'));
    txtMsg->setPlainText(display);
}

QString frmShowException::CodeText() const { return lblCode->text(); }
QString frmShowException::MessageText() const { return m_message; }

QString frmShowException::GetEnvironmentHeader() const
{
    return QStringLiteral("APPLICATION: ") + m_identity.productName + QStringLiteral(" (ver. ")
           + QString::number(m_identity.major) + QLatin1Char('.') + QString::number(m_identity.minor)
           + QLatin1Char('.') + QString::number(m_identity.revision) + QLatin1Char(')') + kCR
           + QStringLiteral("  COMPUTER NAME: ") + modOSWinUtil::GetLocalComputerName() + kCR
           + QStringLiteral("  WINDOWS USER: ") + modOSWinUtil::GetLocalUserName();
}

QString frmShowException::report(const QString &lineBreak) const
{
    return GetEnvironmentHeader() + lineBreak + lineBreak + QStringLiteral("ERROR: ") + CodeText() + MessageText();
}

QString frmShowException::DefaultReportFile() const
{
    return modOSWinUtil::GetDefaultDataFolder(false) + QLatin1Char('/') + m_identity.moduleName
           + QStringLiteral("LastError.txt");
}

QString frmShowException::BrowserPageFile() const
{
    return modOSWinUtil::BuildFilePath(modOSWinUtil::GetTempFolder(), m_identity.browserPageName);
}

QString frmShowException::SupportAddress() const
{
    return vb::GetSetting(m_identity.productName, QStringLiteral("Support"), QStringLiteral("EMail"));
}

QString frmShowException::SupportLink(const QString &address) const
{
    const QString link = QStringLiteral("mailto:") + address + QStringLiteral("?subject=SUPPORT%20REQUEST")
                         + QStringLiteral("&body=") + encodeMailBody(report(kCRLF));
    return cutLink(link, kMaxLinkLength);
}

// --- commands ------------------------------------------------------------------------

void frmShowException::cmdSave_Click()
{
    cdlg->setCancelError(true);
    cdlg->setFilter(QStringLiteral("Testo|*.txt"));
    cdlg->setFileName(DefaultReportFile());
    try {
        cdlg->ShowSave();
    } catch (const com::ComError &e) {
        if (e.number() != ui::uiErrCancel) reportFailure(e);
        return;
    }
    const QString file = cdlg->FileName();
    if (modOSWinUtil::FileExists(file)
        && ui::MsgBox(QStringLiteral("Il file esiste già...\r\rVuoi sostituirlo ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, QStringLiteral("< ATTENZIONE >"))
               != ui::vbYes)
        return;
    try {
        writeLine(file, report(kCR));
    } catch (const com::ComError &e) {
        reportFailure(e);
    }
}

void frmShowException::cmdBrowser_Click()
{
    try {
        const QString page = BrowserPageFile();
        writeLine(page, MessageText());
        modForm::OpenExportedFile(page);
    } catch (const com::ComError &e) {
        reportFailure(e);
    }
}

void frmShowException::cmdSupport_Click()
{
    modOSWinUtil::ShellExecuteFile(SupportLink(SupportAddress()), QStringLiteral("open"));
}

void frmShowException::cmdEsc_Click() { Unload(); }

} // namespace kforms
