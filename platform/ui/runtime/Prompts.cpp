/*
 * Asks the user things through message boxes, input boxes and the file, printer, font and colour
 * dialogs. The free functions such as MsgBox go to whatever prompts() returns: an installed
 * Prompts object, or else the on-screen WidgetPrompts. RecordingPrompts shows nothing; it gives
 * back queued answers and notes most of the calls. Both message box versions take their button
 * rules from the same style helpers, so an unqueued recorded answer is the on-screen default
 * button.
 */
#include "ui/runtime/Prompts.h"

#include "ui/runtime/FileFilters.h"
#include "ui/runtime/Twips.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace ui {

Prompts::~Prompts() = default;

void Prompts::beep() { QApplication::beep(); }

// The base version acts as a cancelled dialog and hands back the proposed printer and copies
// unchanged.
PrinterDialogResult Prompts::printerDialog(const PrinterDialogRequest &request)
{
    return PrinterDialogResult{false, request.printer, request.copies};
}

FontDialogResult Prompts::fontDialog(const FontDialogRequest &) { return {}; }

ColorDialogResult Prompts::colorDialog(uint32_t proposed) { return ColorDialogResult{false, proposed}; }

// Takes apart the sum of flags a caller passes. For 0x124 the buttons are 4 (vbYesNo), the icon is
// 0x20 (vbQuestion) and the default button is 1, the second one.
MsgBoxStyle splitMsgBoxStyle(int32_t style)
{
    MsgBoxStyle s;
    s.buttons = style & 0x7;
    s.icon = style & 0x70;
    s.defaultButton = (style & 0x300) >> 8;
    s.systemModal = (style & vbSystemModal) != 0;
    return s;
}

// The order counts: the buttons are added to the box in it, and the default button's number is an
// index into it. An unknown value gives a single OK button.
std::vector<VbMsgBoxResult> msgBoxButtons(int32_t buttons)
{
    switch (buttons) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

VbMsgBoxResult msgBoxDefaultAnswer(int32_t style)
{
    const MsgBoxStyle s = splitMsgBoxStyle(style);
    const auto buttons = msgBoxButtons(s.buttons);
    // A default button past the end falls back to the first: with vbYesNo, index 1 gives vbNo, but
    // index 2 gives vbYes.
    return size_t(s.defaultButton) < buttons.size() ? buttons[size_t(s.defaultButton)] : buttons.front();
}

QString msgBoxCaption(VbMsgBoxResult button)
{
    switch (button) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Annulla");
    case vbAbort: return QStringLiteral("Interrompi");
    case vbRetry: return QStringLiteral("Riprova");
    case vbIgnore: return QStringLiteral("Ignora");
    case vbYes: return QStringLiteral("Sì");
    case vbNo: return QStringLiteral("No");
    }
    return QStringLiteral("OK");
}

// The answer when the box is closed without a button being pressed: Cancel if there is one, else
// the only button, else the default one. Closing a vbYesNo box whose default is the second button
// therefore answers vbNo.
VbMsgBoxResult msgBoxCloseAnswer(int32_t style)
{
    const auto buttons = msgBoxButtons(splitMsgBoxStyle(style).buttons);
    for (VbMsgBoxResult b : buttons) {
        if (b == vbCancel) return vbCancel;
    }
    if (buttons.size() == 1) return buttons.front();
    return msgBoxDefaultAnswer(style);
}

namespace {

// A static inside the function is created on first use, so code that runs during start-up can
// already install or ask for prompts.
std::shared_ptr<Prompts> &current()
{
    static std::shared_ptr<Prompts> p;
    return p;
}

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget *dialogParent() { return QApplication::activeWindow(); }

QMessageBox::StandardButton standardButton(VbMsgBoxResult r)
{
    switch (r) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(int32_t icon)
{
    switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

/// The width a box needs for the window manager to draw its whole title:
/// the title in a bold face a size above the program's, a quarter more for
/// the frame's own face (its theme's, unknown here), the frame's icon and
/// its three buttons. A narrower window has its title elided ("Vendit...
/// atture" over a short prompt).
int titleWidth(const QString &title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 1);
    const QFontMetrics metrics(font);
    // A title 200 pixels wide in a face 16 high needs 250 + 96 + 24 = 370 pixels.
    return metrics.horizontalAdvance(title) * 5 / 4 + 6 * metrics.height() + 24;
}

} // namespace

Prompts &prompts()
{
    static WidgetPrompts real;
    return current() ? *current() : static_cast<Prompts &>(real);
}

// Passing null brings the on-screen prompts back. Call prompts() anew each time instead of keeping
// its reference, because the replaced object goes away once nobody else holds it.
void setPrompts(std::shared_ptr<Prompts> p) { current() = std::move(p); }

namespace {
QString &programTitle()
{
    static QString title;
    return title;
}
} // namespace

// The title set by the program comes first, then Qt's display name, then the application name.
QString appTitle()
{
    if (!programTitle().isEmpty()) return programTitle();
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

void setAppTitle(const QString &title) { programTitle() = title; }

QString TypedTextRefusal(const QString &text, const QString &label)
{
    QString name;
    // The index also moves inside the condition, so the character after an ampersand is copied
    // whatever it is: "&Nome && Co" becomes "Nome & Co". An ampersand at the very end is dropped.
    for (qsizetype i = 0; i < label.size(); ++i) {
        // "&&" is an ampersand; a single one marks the access key.
        if (label[i] == QLatin1Char('&') && ++i >= label.size()) break;
        name += label[i];
    }
    return QStringLiteral("Contenuto del campo <") + text + QStringLiteral("> non validato per il tipo impostato <") + name
           + QLatin1Char('>');
}

VbMsgBoxResult MsgBox(const QString &prompt, int32_t style, const QString &title)
{
    return prompts().msgBox(prompt, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, double x, double y)
{
    return prompts().inputBox(prompt, title, defaultText, x, y);
}

void Beep() { prompts().beep(); }

// --- on screen -----------------------------------------------------------------

VbMsgBoxResult WidgetPrompts::msgBox(const QString &prompt, int32_t style, const QString &title)
{
    const MsgBoxStyle s = splitMsgBoxStyle(style);
    QMessageBox box(dialogParent());
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    box.setText(prompt);
    box.setIcon(messageIcon(s.icon));
    const auto buttons = msgBoxButtons(s.buttons);
    // The caption is set after the button is added, in place of the text Qt gives a standard
    // button.
    for (VbMsgBoxResult b : buttons) box.addButton(standardButton(b))->setText(msgBoxCaption(b));
    box.setDefaultButton(standardButton(msgBoxDefaultAnswer(style)));
    const VbMsgBoxResult onClose = msgBoxCloseAnswer(style);
    // Escape and the window's close button then count as a press of this button. Setting it by
    // hand covers sets without a Cancel, such as Abort, Retry, Ignore.
    box.setEscapeButton(box.button(standardButton(onClose)));
    if (s.systemModal) box.setWindowModality(Qt::ApplicationModal);
    // The message box sizes itself to its text: a row of the title's width
    // under it keeps the title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    // The result is found by comparing button pointers, so the value exec() returns is not needed.
    QAbstractButton *clicked = box.clickedButton();
    for (VbMsgBoxResult b : buttons) {
        if (clicked == box.button(standardButton(b))) return b;
    }
    return onClose;
}

QString WidgetPrompts::inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                                double y)
{
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(title.isEmpty() ? appTitle() : title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(msgBoxCaption(vbOK));
    dlg.setCancelButtonText(msgBoxCaption(vbCancel));
    // The dialog takes its width from its layout: the text box is widened.
    if (auto *edit = dlg.findChild<QLineEdit *>()) {
        // The margins lie around the text box, so they are taken off to make the dialog, not the
        // box, as wide as the title needs.
        const QMargins around = dlg.layout() ? dlg.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(titleWidth(dlg.windowTitle()) - around.left() - around.right());
    }
    // A negative coordinate means none was given. If one is given, the other axis is centred on
    // the primary screen; if neither is, Qt places the dialog.
    if (x >= 0 || y >= 0) {
        // The dialog has not been shown yet, so its width and height are only right for centring
        // after this.
        dlg.adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int px = x >= 0 ? twipsToPixelsX(x) : screen.center().x() - dlg.width() / 2;
        const int py = y >= 0 ? twipsToPixelsY(y) : screen.center().y() - dlg.height() / 2;
        dlg.move(px, py);
    }
    // Cancel gives an empty string, so a caller testing for empty text cannot tell it from an
    // empty entry that was accepted.
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.textValue();
}

namespace {

/// The folder the last print to a file went to in this run: the next print
/// window proposes its file there, where the dialog would propose the
/// user's home folder every time.
QString &lastPrintFolder()
{
    static QString folder;
    return folder;
}

} // namespace

PrinterDialogResult WidgetPrompts::printerDialog(const PrinterDialogRequest &request)
{
    // The dialog writes the user's choices into this printer, which is why the result is read from
    // it after exec().
    QPrinter printer;
    if (!request.printer.isEmpty()) printer.setPrinterName(request.printer);
    printer.setCopyCount(request.copies);
    QPrintDialog dlg(&printer, dialogParent());
    // Without a title of the caller's the dialog keeps its own ("Stampa"):
    // an empty one would show the program's file name instead.
    if (!request.title.isEmpty()) dlg.setWindowTitle(request.title);
    // Only the file's box is told: set on the printer, the file would make
    // the dialog propose the file over the printer the caller proposes.
    if (auto *file = dlg.findChild<QLineEdit *>(QStringLiteral("filename")); file && !lastPrintFolder().isEmpty())
        file->setText(QDir(lastPrintFolder()).filePath(QStringLiteral("print.pdf")));
    if (dlg.exec() != QDialog::Accepted) return PrinterDialogResult{false, request.printer, request.copies};
    // A printer name alone does not tell a print to a file: both the PDF format and a file name
    // are required.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile) lastPrintFolder() = QFileInfo(printer.outputFileName()).absolutePath();
    return PrinterDialogResult{true, printer.printerName(), int16_t(printer.copyCount()),
                               toFile ? printer.outputFileName() : QString()};
}

FontDialogResult WidgetPrompts::fontDialog(const FontDialogRequest &request)
{
    QFont proposed(request.name);
    // Qt takes only point sizes above zero, so without one the font keeps its default size.
    if (request.size > 0) proposed.setPointSizeF(request.size);
    proposed.setBold(request.bold);
    proposed.setItalic(request.italic);
    proposed.setUnderline(request.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, proposed, dialogParent());
    if (!ok) return {};
    return FontDialogResult{true, chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline()};
}

ColorDialogResult WidgetPrompts::colorDialog(uint32_t proposed)
{
    // Red is in the lowest byte, the reverse of Qt's QRgb: 0xFF8000 is red 0, green 128, blue 255.
    // The result is packed the same way, with the top byte zero.
    const QColor start(int(proposed & 0xFF), int((proposed >> 8) & 0xFF), int((proposed >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, dialogParent());
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid()) return ColorDialogResult{false, proposed};
    return ColorDialogResult{true, uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16};
}

FileDialogResult WidgetPrompts::fileDialog(const FileDialogRequest &request)
{
    QFileDialog dlg(dialogParent(), request.title, request.initialDir);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // Callers count filters from 1: index 2 selects filters[1]. An index outside the list
        // leaves Qt's own choice, and the result adds the 1 back.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size()) dlg.selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.isEmpty()) dlg.setDefaultSuffix(request.defaultExt);
    switch (request.kind) {
    case FileDialogRequest::Kind::Open:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        // Multiple selection wins over fileMustExist, and its mode accepts existing files only.
        dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                            : request.fileMustExist ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
        break;
    case FileDialogRequest::Kind::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Qt's option turns the question off, so the flag is inverted.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        break;
    case FileDialogRequest::Kind::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!request.fileName.isEmpty()) dlg.selectFile(request.fileName);
    FileDialogResult result;
    // Set before the dialog runs, so a cancelled dialog, or a chosen filter not found in the list,
    // still returns the caller's index.
    result.filterIndex = request.filterIndex;
    if (dlg.exec() != QDialog::Accepted) return result;
    result.accepted = true;
    result.fileNames = dlg.selectedFiles();
    const qsizetype chosen = filters.indexOf(dlg.selectedNameFilter());
    if (chosen >= 0) result.filterIndex = int(chosen) + 1;
    return result;
}

// --- recording double ------------------------------------------------------------

VbMsgBoxResult RecordingPrompts::msgBox(const QString &prompt, int32_t style, const QString &title)
{
    // Queued answers are used first in, first out, one for each call. They are not checked against
    // the buttons the style would show.
    VbMsgBoxResult answer = msgBoxDefaultAnswer(style);
    if (!m_msgAnswers.empty()) {
        answer = m_msgAnswers.front();
        m_msgAnswers.pop_front();
    }
    // Recorded last because the entry includes the answer given.
    m_msgBoxes.push_back(MsgBoxCall{prompt, style, title, answer});
    return answer;
}

QString RecordingPrompts::inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                                   double y)
{
    m_inputBoxes.push_back(InputBoxCall{prompt, title, defaultText, x, y});
    // With no answer queued the call behaves like Cancel on screen; the proposed default text is
    // not returned.
    if (m_inputAnswers.empty()) return {};
    QString answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

FileDialogResult RecordingPrompts::fileDialog(const FileDialogRequest &request)
{
    m_fileDialogs.push_back(request);
    // An empty queue means a cancelled dialog that keeps the caller's filter index.
    if (m_fileAnswers.empty()) return FileDialogResult{false, {}, request.filterIndex};
    FileDialogResult answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

PrinterDialogResult RecordingPrompts::printerDialog(const PrinterDialogRequest &request)
{
    m_printerDialogs.push_back(request);
    if (m_printerAnswers.empty()) return PrinterDialogResult{false, request.printer, request.copies};
    PrinterDialogResult answer = m_printerAnswers.front();
    m_printerAnswers.pop_front();
    return answer;
}

// Unlike the file and printer dialogs, the font and colour dialogs leave no record of the request.
FontDialogResult RecordingPrompts::fontDialog(const FontDialogRequest &)
{
    if (m_fontAnswers.empty()) return {};
    FontDialogResult answer = m_fontAnswers.front();
    m_fontAnswers.pop_front();
    return answer;
}

ColorDialogResult RecordingPrompts::colorDialog(uint32_t proposed)
{
    if (m_colorAnswers.empty()) return ColorDialogResult{false, proposed};
    ColorDialogResult answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return answer;
}

// Drops unused answers as well as recorded calls and the beep count, so nothing queued earlier can
// answer a later prompt.
void RecordingPrompts::clear()
{
    m_fontAnswers.clear();
    m_colorAnswers.clear();
    m_printerAnswers.clear();
    m_printerDialogs.clear();
    m_msgAnswers.clear();
    m_inputAnswers.clear();
    m_fileAnswers.clear();
    m_msgBoxes.clear();
    m_inputBoxes.clear();
    m_fileDialogs.clear();
    m_beeps = 0;
}

} // namespace ui
