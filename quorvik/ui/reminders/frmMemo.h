#pragma once

// The reminders window: the reminders due (or, with "Visualizza Scaduti",
// every one not closed), postponed, edited, closed, added, and the history
// and the rules. It hosts the reminder pass, which its timer runs every
// minute from the session's start (the window is loaded hidden); the pass
// raises the rules' reminders, fills the list and asks "Vuoi visualizzare
// i promemoria ?" when something new is due. Closing the window hides it.
//
//     memo.Load();          // the session's start: the timer runs
//     memo.tmrMemo_Timer(); // what the timer does (tests raise it directly)

#include "ui/runtime/Form.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTimer;
class QWidget;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmMemo final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMemo(QWidget *owner = nullptr);
    ~frmMemo() override;

    /// The reminder pass.
    void tmrMemo_Timer();
    void cmdPosponi_Click();
    void cmdDelete_Click();
    void cmdEdit_Click();
    void cmdNew_Click();
    void cmdHistory_Click();
    void cmdList_Click();
    void cmdRules_Click();
    /// The main window's status panel the pass shows and the close hides.
    std::function<void(bool visible)> showStatusPanel;
    /// The main window's view refreshed after the purge.
    std::function<void()> refreshMainView;

    QTimer *timer() const { return tmrMemo; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;

private:
    QList<int> checkedRows() const;
    void restartTimer();

    QLabel *lblHeader = nullptr;
    QListWidget *lstMemo = nullptr;
    QWidget *pnlBottom = nullptr;
    QComboBox *cmbTimeReminder = nullptr;
    QCheckBox *chkAll = nullptr;
    vy::ctlVyCommand *cmdPosponi = nullptr, *cmdRefresh = nullptr, *cmdClose = nullptr, *cmdList = nullptr,
                     *cmdEdit = nullptr, *cmdNew = nullptr, *cmdHistory = nullptr, *cmdDelete = nullptr,
                     *cmdRules = nullptr;
    QTimer *tmrMemo = nullptr;
    bool m_tablesChecked = false;
    bool m_inPass = false;
};

} // namespace quorvik
