#pragma once

// The program in standby: a window shown modally until a resume date and
// time, or until "RIATTIVA". While it is loaded the standby flag keeps the
// scheduler idle. Its 300 ms timer checks the resume time (tests raise the
// tick through tick()).
//
//     frmStandbyApp::StartStandby(mainWindow, QDateTime(tomorrow, QTime(7, 0)));

#include "ui/runtime/Form.h"

#include <QDateTime>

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
    /// Shows the window over `parent` and returns once it closed. Without a
    /// resume time it resumes a day from now.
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

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    void resumeTimerChanged(bool on);

    QLabel *lblProductName = nullptr, *Label1 = nullptr;
    QLineEdit *txtResumeTime = nullptr;
    QCheckBox *chkResumeTimer = nullptr;
    QTimer *tmHourglass = nullptr;
    vy::ctlVyCommand *cmdResume = nullptr;
    QDateTime m_resume;
};

} // namespace quorvik
