#include "os/modOSWinUtil_ui.h"

#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace modOSWinUtil {

QWidget *FindWindowByTitle(const QString &title)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isWindow() && w->windowTitle() == title) return w;
    }
    return nullptr;
}

bool ForceForegroundWindow(QWidget *window)
{
    if (!window) return false;
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    const QWidget *active = QApplication::activeWindow();
    return active == nullptr || active == window;
}

bool ActivateWindowByTitle(const QString &title)
{
    QWidget *window = FindWindowByTitle(title);
    return window && ForceForegroundWindow(window);
}

bool KeyCodeToSendKeys(int keyCode, QString &text)
{
    QString keys;
    if (keyCode >= 65 && keyCode <= 90) keys = QChar(keyCode);
    else if (keyCode >= 48 && keyCode <= 57) keys = QChar(keyCode);
    else if (keyCode >= 96 && keyCode <= 105) keys = QString::number(keyCode - 96);
    else if (keyCode == 107 || keyCode == 187) keys = QStringLiteral("{+}");
    else if (keyCode == 106 || (keyCode >= 108 && keyCode <= 111)) keys = QChar(keyCode - 64);
    else if (keyCode == 32) keys = QStringLiteral(" ");
    else if (keyCode == 190) keys = QStringLiteral(".");
    else if (keyCode == 188) keys = QStringLiteral(",");
    else if (keyCode == 27) keys = QStringLiteral("{ESC}");
    else if (keyCode == 189) keys = QStringLiteral("-");
    else if (keyCode == 219) keys = QStringLiteral("'");
    else if (keyCode == 8) keys = QStringLiteral("{BACKSPACE}");
    else return false;

    // The down state of Caps Lock, not its toggle, inverts the case: the
    // old code read it so and the keys it produced are kept.
    bool upper = ui::GetAsyncKeyState(ui::vbKeyShift) < 0;
    if (ui::GetKeyState(ui::vbKeyCapital) < 0) upper = !upper;
    text = upper ? keys.toUpper() : keys.toLower();
    return true;
}

namespace {

/// A file the system runs itself: an executable of this system or a script
/// that names its interpreter. Other files with the execute permission (any
/// file of a memory stick) are documents.
bool isProgramFile(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable()) return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(4);
    return head == QByteArray("\x7F" "ELF", 4) || head.startsWith("#!");
}

std::function<bool(const QString &)> &programLookup()
{
    static std::function<bool(const QString &)> lookup;
    return lookup;
}

/// Whether the desktop has a program for files of the type. The desktop's
/// opener answers "accepted" as soon as it starts and only later finds that no
/// program takes the file, so the desktop's own table is asked first; it is a
/// short query that never starts a viewer. A desktop that cannot be asked is
/// left to the opener's own answer.
bool desktopHasProgram(const QString &mimeType)
{
    if (programLookup()) return programLookup()(mimeType);
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return true;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return true;
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

void SetDesktopProgramLookup(std::function<bool(const QString &mimeType)> lookup)
{
    programLookup() = std::move(lookup);
}

bool ShellExecuteFile(const QString &file, const QVariant &, const QString &parameters, const QString &folder, bool)
{
    if (file.isEmpty()) return false;
    // Read as a person types an address: "mailto:a@b.it; c@d.it" is a link
    // whose blank is encoded, not a file name. A scheme of one letter is a
    // drive, not a link.
    const QUrl asUrl(file, QUrl::TolerantMode);
    const bool link = asUrl.isValid() && asUrl.scheme().size() > 1;
    // A program is started with its parameters in the working folder, as
    // the shell starts one; a document goes to the desktop's program for it.
    if (!link && isProgramFile(file))
        return QProcess::startDetached(QFileInfo(file).absoluteFilePath(), QProcess::splitCommand(parameters), folder);
    // The desktop's opener takes any name without looking; a name that is no
    // link and no file or folder on disk is refused here, as the shell
    // refuses it, so that callers can try it as an address instead.
    if (!link && !QFileInfo::exists(file)) return false;
    const QString local = link ? (asUrl.isLocalFile() ? asUrl.toLocalFile() : QString()) : file;
    // A file of a type no program takes is refused here, so that the caller
    // can say where the file is instead of nothing happening.
    if (!local.isEmpty() && !desktopHasProgram(QMimeDatabase().mimeTypeForFile(local).name())) return false;
    return QDesktopServices::openUrl(link ? asUrl : QUrl::fromLocalFile(file));
}

QString GetDefaultPrinterName(QString &driver, QString &port)
{
    const QStringList parts = ui::defaultPrinterDevice().split(QLatin1Char(','));
    if (parts.size() > 1) driver = parts.at(1);
    if (parts.size() > 2) port = parts.at(2);
    return parts.value(0);
}

void SetDefaultPrinterName(const QString &name, const QString &driver, const QString &port)
{
    ui::setDefaultPrinterDevice(name + QLatin1Char(',') + driver + QLatin1Char(',') + port);
}

ui::PrinterInfo GetPrinterByName(const QString &name, bool makeCurrent)
{
    const ui::PrinterInfo current = ui::Printer();
    if (!name.isEmpty() && current.DeviceName == name) return current;

    auto folded = [](const QString &s) {
        QString t = s;
        while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
        return t.toUpper();
    };
    QString driver, port;
    const QString defaultName = folded(GetDefaultPrinterName(driver, port));
    const QString wanted = folded(name);

    ui::PrinterInfo found;
    bool prefixFound = false;
    for (const ui::PrinterInfo &printer : ui::Printers()) {
        const QString device = folded(printer.DeviceName);
        if (device == wanted) {
            found = printer;
            break;
        }
        if (prefixFound) continue;
        if ((!wanted.isEmpty() && device.startsWith(wanted)) || wanted.startsWith(device)) {
            found = printer;
            prefixFound = true;
        } else if (device == defaultName) {
            found = printer;
        }
    }
    if (found.isNull()) return current;
    if (!makeCurrent) return found;
    if (current.DeviceName != found.DeviceName) ui::setPrinter(found);
    return ui::Printer();
}

bool CreateFileFolders(const QString &path, bool showMessage, bool raiseErrors)
{
    QString folder, error;
    if (CreateFileFolders(path, raiseErrors, &folder, &error)) return true;
    if (showMessage) {
        ui::MsgBox(QStringLiteral("Errore in creazione indirizzario ") + folder + QStringLiteral("...\r\r") + error,
                   ui::vbCritical, QStringLiteral("Error"));
    }
    return false;
}

} // namespace modOSWinUtil
