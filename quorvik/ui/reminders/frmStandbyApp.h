#pragma once

// The program in standby: a window shown modally until a resume date and
// time, or until "RIATTIVA". While it is loaded the standby flag keeps the
// scheduler idle. Without a resume time, or with one already past, it asks
// the time when it shows (proposing a day from now); a double click on the
// time asks it again; unchecking "Prevista riattivazione" leaves only
// "RIATTIVA". Its 300 ms timer turns the hourglass and checks the resume
// time (tests raise the tick through tick()).
//
//     frmStandbyApp::StartStandby(mainWindow, QDateTime(tomorrow, QTime(7, 0)));

#include "ui/runtime/Form.h"

#include <QDateTime>
#include <QPixmap>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmStandbyApp final : public ui::Form {
    Q_OBJECT
public:
    /// Shows the window over `parent` and returns once it closed.
    static void StartStandby(QWidget *parent, const QDateTime &resume = {});
    /// True while a standby window is loaded.
    static bool StandbyActive();
    /// The window being shown, for tests.
    static frmStandbyApp *Shown();

    explicit frmStandbyApp(QWidget *owner = nullptr);
    ~frmStandbyApp() override;

    /// One tick of tmHourglass: closes the window once the resume time came.
    void tick();
    QDateTime resumeTime() const { return m_resume; }
    QTimer *timer() const { return tmHourglass; }
    /// The hourglass's frame shown, from 1.
    int frame() const { return m_frame; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void showEvent(QShowEvent *event) override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resumeTimerChanged(bool on);
    void firstActivation();
    /// The resume time asked again: the box unchecked, then checked.
    void askTime();
    void showFrame();

    QLabel *lblProductName = nullptr, *Label1 = nullptr;
    QLineEdit *txtResumeTime = nullptr;
    QCheckBox *chkResumeTimer = nullptr;
    QLabel *imgHourglass = nullptr;
    QTimer *tmHourglass = nullptr;
    vy::ctlVyCommand *cmdResume = nullptr;
    QDateTime m_resume;
    /// The hourglass's frames, drawn once.
    std::vector<QPixmap> m_frames;
    int m_frame = 1;
    bool m_activated = false;
};

} // namespace quorvik
