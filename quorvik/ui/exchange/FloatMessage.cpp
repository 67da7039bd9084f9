#include "quorvik/ui/exchange/FloatMessage.h"

#include "forms_common/modForm_exportFiles.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/reminders/frmViewInfo.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modLogManager.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTimer>

namespace quorvik::modMigrateExport {

using namespace Qt::StringLiterals;

namespace {

const ui::FormDesign kFloatForm = {
    .Width = 6480,
    .Height = 2520,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kFloatControls[] = {
    {"imgMsg", ui::kind::Label, {120, 120, 480, 480}},
    {"lblAppName", ui::kind::Label, {2400, 60, 3960, 420}, {.Font = {"Times New Roman", 15.75, true, true}}},
    {"txtMsg", ui::kind::MultiLineTextBox, {120, 660, 6240, 1260}, {.Font = {"Arial", 8.25}, .ToolTipText = "Doppio Click per visualizzare il messaggio nel Browser predefinito", .TabIndex = 0, .BorderStyle = 0}},
    {"lblCount", ui::kind::Label, {120, 2040, 600, 300}, {.ToolTipText = "Numero di messaggi consecutivi"}},
    {"cmdTop", ui::kind::CommandButton, {840, 1995, 480, 375}, {.Caption = "5", .Font = {"Webdings", 9}, .ToolTipText = "Posiziona la finestra in alto o in basso", .TabIndex = 1}},
    {"cmdLog", ui::kind::CommandButton, {1440, 1995, 1560, 375}, {.Caption = "Log  [F12] ", .Font = {"MS Sans Serif", 8.25, false, true}, .ToolTipText = "Visualizza il Log degli eventi", .TabIndex = 2}},
    {"chkBeep", ui::kind::CheckBox, {3240, 2040, 1200, 285}, {.Caption = "Beep", .ToolTipText = "Abilita l'avvertimento acustico ad ogni messaggio", .TabIndex = 3}},
};

/// The latest message of the background work, shown without taking the
/// focus from the window the user works in.
class frmFloatMsg final : public ui::Form {
public:
    frmFloatMsg() : ui::Form(nullptr)
    {
        setObjectName(u"frmFloatMsg"_s);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        ui::buildForm(this, kFloatForm, kFloatControls);
        imgMsg = ui::control<QLabel>(this, "imgMsg");
        imgMsg->setScaledContents(true);
        lblAppName = ui::control<QLabel>(this, "lblAppName");
        lblAppName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblAppName->setStyleSheet(u"text-decoration: underline;"_s);
        txtMsg = ui::control<QPlainTextEdit>(this, "txtMsg");
        txtMsg->setReadOnly(true);
        txtMsg->setFrameShape(QFrame::NoFrame);
        QPalette face = txtMsg->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        txtMsg->setPalette(face);
        txtMsg->viewport()->installEventFilter(this);
        m_colour = txtMsg->palette().color(QPalette::Text);
        lblCount = ui::control<QLabel>(this, "lblCount");
        lblCount->setAlignment(Qt::AlignCenter);
        lblCount->setStyleSheet(u"color: gray; font-style: italic;"_s);
        chkBeep = ui::control<QCheckBox>(this, "chkBeep");
        chkBeep->setChecked(true);
        cmdTop = ui::control<ui::CommandButton>(this, "cmdTop");
        connect(cmdTop, &ui::CommandButton::Click, this, [this] { moveTopOrBottom(); });
        connect(ui::control<ui::CommandButton>(this, "cmdLog"), &ui::CommandButton::Click, this, [this] { showLog(); });
        tmCtrl = new QTimer(this);
        tmCtrl->setObjectName(u"tmCtrl"_s);
        tmCtrl->setInterval(1000);
        connect(tmCtrl, &QTimer::timeout, this, [this] { setTextColour(m_colour); });
        modZentoFormUtility::ApplyProgramFormFont(this);
        place();
    }

    void showMessage(const QString &caption, const QString &message)
    {
        setCaption(caption);
        imgMsg->setPixmap(QApplication::windowIcon().pixmap(32, 32));
        lblAppName->setText(kExecutableName);
        txtMsg->setPlainText(QString(message).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'));
        // A new message: the beep, the count, the text red for a second.
        if (chkBeep->isChecked()) ui::Beep();
        ++m_count;
        lblCount->setText(m_count > 1 ? QString::number(m_count) : QString());
        tmCtrl->stop();
        tmCtrl->start();
        setTextColour(Qt::red);
        if (!isVisible()) Show(ui::vbModeless);
    }
    QString text() const { return txtMsg->toPlainText(); }

protected:
    void Form_KeyDown(int16_t &keyCode, int16_t) override
    {
        if (keyCode == 27) {
            keyCode = 0;
            close();
        } else if (keyCode == 123) {
            keyCode = 0;
            showLog();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *) override { close(); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == txtMsg->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            openInBrowser();
            return true;
        }
        return ui::Form::eventFilter(watched, event);
    }
    void changeEvent(QEvent *event) override
    {
        // A click elsewhere in the program closes the notice.
        if (event->type() == QEvent::ActivationChange && !isActiveWindow()
            && (QGuiApplication::mouseButtons() & Qt::LeftButton))
            close();
        ui::Form::changeEvent(event);
    }

private:
    /// Centred across the screen; down it by the window the user works in.
    void place()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        QWidget *active = QApplication::activeWindow();
        if (active == this) active = nullptr;
        int state = 0;
        if (active) state = active->isMinimized() ? 1 : active->isMaximized() ? 2 : 0;
        const int top = FloatMessageTop(area.height(), frameGeometry().height(), active != nullptr, state,
                                        active ? active->frameGeometry().top() - area.top() : 0);
        move(area.center().x() - frameGeometry().width() / 2, area.top() + top);
    }
    void setTextColour(const QColor &colour)
    {
        QPalette p = txtMsg->palette();
        p.setColor(QPalette::Text, colour);
        txtMsg->setPalette(p);
    }
    void moveTopOrBottom()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        if (y() != area.top()) {
            move(x(), area.top());
            cmdTop->setCaption(u"6"_s);
        } else {
            move(x(), area.bottom() - height());
            cmdTop->setCaption(u"5"_s);
        }
        txtMsg->setFocus();
    }
    void showLog()
    {
        const QString path = modLogManager::GetLogFilePath();
        if (!QFile::exists(path)) {
            ui::MsgBox(u"Il registro è vuoto..."_s, ui::vbInformation);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ui::MsgBox(u"Impossibile visualizzare il log \r\rERRORE: "_s + file.errorString(), ui::vbExclamation);
            return;
        }
        auto *viewer = new frmViewInfo(nullptr);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setTopic(u"Registro eventi ("_s + modOSWinUtil::ExtractFileName(path) + u")"_s);
        viewer->setText(QString::fromLatin1(file.readAll()));
        viewer->Show(ui::vbModeless);
    }
    void openInBrowser()
    {
        const QString page = modOSWinUtil::BuildFilePath(GetAppDataFolder(false, true), u"Error.htm"_s);
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text().toUtf8()) < 0) {
            ui::MsgBox(file.errorString(), ui::vbOKOnly, u"ERRORE"_s);
            return;
        }
        file.close();
        modForm::OpenExportedFile(page);
    }

    QLabel *imgMsg = nullptr, *lblAppName = nullptr, *lblCount = nullptr;
    QPlainTextEdit *txtMsg = nullptr;
    QCheckBox *chkBeep = nullptr;
    ui::CommandButton *cmdTop = nullptr;
    QTimer *tmCtrl = nullptr;
    QColor m_colour;
    int16_t m_count = 0;
};

QPointer<frmFloatMsg> &shown()
{
    static QPointer<frmFloatMsg> window;
    return window;
}

} // namespace

int FloatMessageTop(int screenHeight, int noticeHeight, bool activeWindow, int activeWindowState, int activeTop)
{
    if (activeWindow && (activeWindowState == 1 || activeWindowState == 2))
        return activeTop >= noticeHeight ? (activeTop - noticeHeight) / 2 : screenHeight / 8;
    return (screenHeight - noticeHeight) / 2;
}

QWidget *ShowFloatMessage(const QString &caption, const QString &text)
{
    try {
        if (!shown() || !shown()->isLoaded()) {
            delete shown().data();
            shown() = new frmFloatMsg;
        }
        shown()->showMessage(caption, text);
    } catch (...) {
        // The notice is a courtesy: errors of its own are ignored.
    }
    return shown();
}

} // namespace quorvik::modMigrateExport
