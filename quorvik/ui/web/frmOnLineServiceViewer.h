#pragma once

// "Visualizzatore Servizi in Linea": the one window that holds the browser
// of on-line services. A run loads it hidden and drives its browser; the
// service settings window shows it with its tools, where the writer of a
// script runs statements on the current page, points at an element with
// the mouse to get the expression that reaches it, and reads its text. The
// status line shows the service and the script's status text, with a
// signal that is red while the page loads.
//
//     auto &viewer = frmOnLineServiceViewer::Default();
//     viewer.ShowService(caller, true, true, serviceName);   // loaded, hidden
//     auto objWebPage = viewer.WebBrowser->control();

#include "ui/runtime/Form.h"

#include <QPoint>
#include <QString>

#include "com/Variant.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace net {
class InetControl;
}
namespace ui {
class CommandButton;
class MultiLineTextBox;
class PictureBox;
} // namespace ui

namespace quorvik {

class WebPageBrowser;

class frmOnLineServiceViewer final : public ::ui::Form {
    Q_OBJECT
public:
    explicit frmOnLineServiceViewer(QWidget *owner = nullptr);
    ~frmOnLineServiceViewer() override;

    /// The window every run shares, made on first use.
    static frmOnLineServiceViewer &Default();

    /// Hidden mode loads the window without showing it; otherwise it shows
    /// modeless over `parent`. Without tools the bottom panel is hidden.
    void ShowService(QWidget *parent, bool disableTools, bool hideModeProcess, const QString &serviceName);
    /// Runs the statement box on the current page.
    void RunImmediateCode();
    /// The element under the point last recorded over the element box.
    void IdentifyElementByPos();
    /// The recorded point, in the element box's pixels (negative above it).
    void setPointerPosition(QPoint position) { m_pointer = position; }

    WebPageBrowser *WebBrowser = nullptr;
    net::InetControl *Inet = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void RefreshState();
    void cmdTest_Click();
    void cmdEditContent_Click();

    ::ui::CommandButton *cmdGoPrev = nullptr, *cmdGoNext = nullptr, *cmdTest = nullptr, *cmdEditContent = nullptr;
    QLabel *lblMsg = nullptr, *imgSignal = nullptr;
    ::ui::PictureBox *pnlBottom = nullptr;
    ::ui::MultiLineTextBox *txtImmediate = nullptr, *txtFoundContent = nullptr;
    QLineEdit *txtPageElement = nullptr;
    QTimer *tmrRefresh = nullptr;

    bool m_hideMode = false;
    QPoint m_pointer;
    com::Variant m_reference;
    com::Variant m_groupIndex;
};

} // namespace quorvik
