#pragma once

// The message and progress window of long operations: a message line and an
// hourglass and, while a counted operation runs, a bar with the count or the
// percentage, an estimate of the time left and a stop button. It lies over
// a parent window, which takes no clicks or keys while it is up (a dialog
// shown over the parent does), and gives it back (with the focus) when it
// closes.
//
//     frmMessage &msg = kforms::frmMessage::Default();
//     msg.ShowMsg(QStringLiteral("Ricalcolo in corso..."), this);
//     msg.StartProgress(rows, true);
//     for (int i = 0; i < rows; ++i) {
//         if (!msg.Progress()) break;       // the user confirmed a stop
//         recalculate(i);
//     }
//     msg.EndProgress();
//     msg.Unload();
//
// The same window is a progress receiver of the object library's long
// operations (ProgressReceiver): they drive the bar through OnStart,
// OnProgress, OnStopped and OnEnd.
//
// A stop (the button, or Esc anywhere in the window) is confirmed first
// ("Confermi l'interruzione ?"); a second confirmed stop closes the window.

#include "database/itfProgress.h"

#include "ui/runtime/Form.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
namespace ui {
class ImageList;
class InputHold;
class ProgressBar;
class Shape;
class TimerControl;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmMessage final : public ui::Form, public itfProgress {
    Q_OBJECT
public:
    explicit frmMessage(QWidget *owner = nullptr);
    ~frmMessage() override;

    /// The window's one instance that callers share, made on first use.
    static frmMessage &Default();

    /// Shows the text, attaching the window to `parent` and showing it when
    /// hidden; `top` and `left` in twips, -1 keeps the place.
    void ShowMsg(const QString &text, QWidget *parent = nullptr, double top = -1, double left = -1);
    /// Starts a counted operation of `maximum` steps (0 counts as 1).
    void StartProgress(int32_t maximum, bool showStop = true);
    /// Moves the bar to `count` (0: one step more) and refreshes the count
    /// and the estimate; with `noCount`, only shows the stop button. Lets
    /// pending events run once; False once the user confirmed a stop.
    bool Progress(int32_t count = 0, bool noCount = false);
    /// The bar's maximum while the bar shows, else 0.
    int32_t MaxProgress() const;
    bool Stopped() const { return m_stopped; }
    /// Hides the bar, its frame and the stop button and empties the count and time.
    void EndProgress();

    // The object library's progress interface.
    void OnStart(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal) override;
    bool OnProgress(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal, int32_t p_nCount,
                    const std::shared_ptr<clsDataSource> &p_objSource,
                    const std::shared_ptr<clsDataSource> &p_objDestination) override;
    bool OnStopped() override;
    void OnEnd(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal) override;
    /// This window as the progress receiver the library's operations take;
    /// once the window is gone it lets the operation go on unseen.
    std::shared_ptr<itfProgress> ProgressReceiver();

    /// The estimate as the time label shows it: "00:04:07", "2gg 03:00:15";
    /// empty for no time left.
    static QString RemainingTimeText(float seconds);

    /// The clock of the estimates, in seconds on a steady count (one that a
    /// night's midnight does not turn back); tests set their own, nullptr
    /// puts the real one back.
    static void setClock(std::function<double()> clock);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReleaseParentForm();
    void holdParentInput(bool held);
    void parentUnloading();
    void showOverParent();
    void askToStop();
    void tmHourglass_Timer();
    void cmdStop_Click();
    /// Holds the bar, the count and the estimate from painting, or lets
    /// them paint again (what they show then is painted at the next turn).
    void holdCountPainting(bool held);

    QLabel *imgHourglass;
    ui::ImageList *imgMsg;
    ui::TimerControl *tmHourglass;
    ui::Shape *shpNotify;
    ui::ProgressBar *pbNotify;
    QLabel *lblMessage;
    QLabel *lblCount;
    QLabel *lblTime;
    vy::ctlVyCommand *cmdStop;

    bool m_stopped = false;
    /// The parent's input while the window is up; its parent is the window.
    ui::InputHold *m_parentInput = nullptr;
    int16_t m_frame = 1;
    float m_startTime = 0;
    float m_lastEstimateTime = 0;
    bool m_closing = false;
    int16_t m_estimateInterval = 5;
    double m_lastPaint = 0; // when a counted step last let the window paint; 0: none since the start
    QTimer *m_paintRelease = nullptr;
    QPointer<QWidget> m_objParentForm;
    bool m_placed = false; // centred on its parent once, when first shown
};

} // namespace kforms
