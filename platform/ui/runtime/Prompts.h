#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

/// Button sets, icons, default button and modality of a message box, with
/// the old runtime's values; a box's style is the sum of one of each.
enum VbMsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
    vbMsgBoxSetForeground = 65536,
    vbMsgBoxRight = 524288,
    vbMsgBoxRtlReading = 1048576,
};

/// What a message box returns: the button chosen.
enum VbMsgBoxResult : int32_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

/// The parts of a message box style, taken apart.
struct MsgBoxStyle {
    int32_t buttons = vbOKOnly;   // vbOKOnly .. vbRetryCancel
    int32_t icon = 0;             // 0 or vbCritical .. vbInformation
    int defaultButton = 0;        // 0-based position of the default button
    bool systemModal = false;
};
MsgBoxStyle splitMsgBoxStyle(int32_t style);
/// The buttons of a set, in the order the box shows them.
std::vector<VbMsgBoxResult> msgBoxButtons(int32_t buttons);
/// The answer a box gives when the user takes its default button: the
/// default position, or the first button when the position is past the last.
VbMsgBoxResult msgBoxDefaultAnswer(int32_t style);
/// The answer when the box is closed without a button (Esc or the close
/// box): Cancel where the set has it, OK for a lone OK; a set without either
/// cannot be closed that way and gives its default answer.
VbMsgBoxResult msgBoxCloseAnswer(int32_t style);
/// The caption the program's message and input boxes give a button ("Sì",
/// "No", "Annulla", "OK" ...): the one place of those texts.
QString msgBoxCaption(VbMsgBoxResult button);

/// One file dialog request, as the common dialog control describes it.
struct FileDialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString initialDir;
    QString fileName;
    /// "Description|pattern|Description|pattern", patterns separated by ";".
    QString filter;
    int filterIndex = 1;        // 1-based
    QString defaultExt;
    bool multiSelect = false;
    bool fileMustExist = false;
    bool overwritePrompt = false;
};

struct FileDialogResult {
    bool accepted = false;      // false: the user cancelled
    QStringList fileNames;      // full paths; one unless multi-select
    int filterIndex = 1;
};

/// The print dialog's question and answer: the printer and the copies, or
/// the PDF file chosen instead of a printer.
struct PrinterDialogRequest {
    QString title;
    int32_t flags = 0;
    QString printer;        // proposed
    int16_t copies = 1;     // proposed
};
struct PrinterDialogResult {
    bool accepted = false;  // false: the user cancelled
    QString printer;
    int16_t copies = 1;
    QString outputFile;     // the dialog's "print to file"; empty: the printer
};

/// The font dialog's question and answer.
struct FontDialogRequest {
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false;
};
struct FontDialogResult {
    bool accepted = false;
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false;
};
/// The colour dialog's: a colour 0x00BBGGRR.
struct ColorDialogResult {
    bool accepted = false;
    uint32_t color = 0;
};

/// The dialogs through which the program asks the user. The program shows
/// them through `prompts()`; tests put a recording double in its place so
/// that nothing ever waits for a person.
class Prompts {
public:
    virtual ~Prompts();
    /// MsgBox: returns the button chosen. An empty title means the
    /// application's title.
    virtual VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) = 0;
    /// InputBox: the text entered, or an empty text when cancelled.
    /// `x` and `y` place the box in twips from the screen's top left; a
    /// negative value centres it on that axis.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                             double y) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest &request) = 0;
    /// The print dialog; cancelled unless a subclass shows one.
    virtual PrinterDialogResult printerDialog(const PrinterDialogRequest &request);
    /// The font and colour dialogs; cancelled unless a subclass shows them.
    virtual FontDialogResult fontDialog(const FontDialogRequest &request);
    virtual ColorDialogResult colorDialog(uint32_t proposed);
    /// The old Beep: the desktop's warning sound, where a command cannot act.
    virtual void beep();
};

/// The dialogs in use: the real ones unless `setPrompts` put others in place.
Prompts &prompts();
/// Replaces the dialogs in use (nullptr: back to the real ones).
void setPrompts(std::shared_ptr<Prompts> p);

/// The old runtime's MsgBox, InputBox and Beep, through `prompts()`.
VbMsgBoxResult MsgBox(const QString &prompt, int32_t style = vbOKOnly, const QString &title = QString());
/// The field's message for a typed text it cannot hold (see
/// com::typedTextFits), `label` the field's caption: "Contenuto del campo
/// <text> non validato per il tipo impostato <label>", the caption's
/// access-key marks left out.
QString TypedTextRefusal(const QString &text, const QString &label);
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString(),
                 double x = -1, double y = -1);
void Beep();

/// The program's title, which boxes without a title of their own show:
/// the one set, else the application's display name, else its name.
QString appTitle();
/// Sets the program's title. Only the boxes take it: the application's name
/// (the settings' place) and the other windows' titles stay as they are.
void setAppTitle(const QString &title);

/// Dialogs on screen, with Qt's standard dialogs.
class WidgetPrompts final : public Prompts {
public:
    VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                     double y) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    PrinterDialogResult printerDialog(const PrinterDialogRequest &request) override;
    FontDialogResult fontDialog(const FontDialogRequest &request) override;
    ColorDialogResult colorDialog(uint32_t proposed) override;
};

/// A test double: records every request and answers from queues that the
/// test fills; with an empty queue a message box takes its default button, an
/// input box is cancelled and a file dialog is cancelled.
class RecordingPrompts final : public Prompts {
public:
    struct MsgBoxCall {
        QString prompt;
        int32_t style = 0;
        QString title;
        VbMsgBoxResult answer = vbOK;
    };
    struct InputBoxCall {
        QString prompt;
        QString title;
        QString defaultText;
        double x = -1;
        double y = -1;
    };

    void answerMsgBox(VbMsgBoxResult answer) { m_msgAnswers.push_back(answer); }
    void answerInputBox(const QString &text) { m_inputAnswers.push_back(text); }
    void answerFileDialog(const FileDialogResult &result) { m_fileAnswers.push_back(result); }
    void answerPrinterDialog(const PrinterDialogResult &result) { m_printerAnswers.push_back(result); }
    void answerFontDialog(const FontDialogResult &result) { m_fontAnswers.push_back(result); }
    void answerColorDialog(const ColorDialogResult &result) { m_colorAnswers.push_back(result); }

    VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                     double y) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    PrinterDialogResult printerDialog(const PrinterDialogRequest &request) override;
    FontDialogResult fontDialog(const FontDialogRequest &request) override;
    ColorDialogResult colorDialog(uint32_t proposed) override;
    void beep() override { ++m_beeps; }

    const std::vector<MsgBoxCall> &msgBoxes() const { return m_msgBoxes; }
    int beeps() const { return m_beeps; }
    const std::vector<InputBoxCall> &inputBoxes() const { return m_inputBoxes; }
    const std::vector<FileDialogRequest> &fileDialogs() const { return m_fileDialogs; }
    const std::vector<PrinterDialogRequest> &printerDialogs() const { return m_printerDialogs; }
    /// Answers queued but never asked for.
    size_t unusedAnswers() const { return m_msgAnswers.size() + m_inputAnswers.size() + m_fileAnswers.size(); }
    void clear();

private:
    std::deque<VbMsgBoxResult> m_msgAnswers;
    std::deque<QString> m_inputAnswers;
    std::deque<FileDialogResult> m_fileAnswers;
    std::deque<PrinterDialogResult> m_printerAnswers;
    std::deque<FontDialogResult> m_fontAnswers;
    std::deque<ColorDialogResult> m_colorAnswers;
    std::vector<PrinterDialogRequest> m_printerDialogs;
    std::vector<MsgBoxCall> m_msgBoxes;
    std::vector<InputBoxCall> m_inputBoxes;
    std::vector<FileDialogRequest> m_fileDialogs;
    int m_beeps = 0;
};

} // namespace ui
