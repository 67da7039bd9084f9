#pragma once

// The main window's event scheduler: on each tick of tmProcessControl the
// automatic electronic-invoice cycle, then at most one due event of the
// event table (an export, a migration, a standby of the program, a script);
// switched on and off by the user ("Attiva Schedulatore", the toolbar's
// "Schedula"), its state shown by the status bar's light "Semaforo".
//
//     scheduler.ToggleActiveSchedule();   // asks about overdue groups
//     scheduler.tick();                   // what the timer does: tests raise it directly

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class clsDataSource;

namespace ui {
class Form;
}

namespace quorvik {

class DataView;
class MainEnvoice;
class MainFrame;

/// The main window's work that keeps the scheduler idle while it runs.
struct SchedulerFlags {
    bool g_blnDataExporting = false;
    bool g_blnDataImporting = false;
    bool g_blnDataMigrating = false;
    bool g_blnDataUpdating = false;
    bool g_blnOrdersUpdating = false;
};
SchedulerFlags &schedulerFlags();
/// Set by the sales and the supply form while they are loaded: the
/// program state's flag, which the forms set.
extern bool &g_blnDocumentFormOpen;

class MainScheduler final : public QObject {
public:
    MainScheduler(ui::Form *window, MainFrame &frame, DataView &view, MainEnvoice &envoice);
    ~MainScheduler() override;

    /// The database released and opened again around a standby (the
    /// window's session does both).
    std::function<void()> releaseDatabase;
    std::function<bool()> openDatabase;

    /// One tick of tmProcessControl.
    void tick();
    void ToggleActiveSchedule();
    void RefreshScheduleState();
    void RefreshStatusLight();
    /// The first status panel and the log (level 0-2 also the floating notice).
    void NotifyStatusMessage(const QString &message, int type);

    bool ExecuteEvent(std::shared_ptr<clsDataSource> &event);
    bool RunScheduledMigration(const QString &tableName, int16_t profile);
    bool RunScheduledExport(int16_t profile);
    void EnterStandby(const QDateTime &resume);
    double ActivateNextMigrateVersion();
    void SetMigrateVersionCompleted(double version);

    /// A click on the light says which button switches the scheduler.
    void sbStatusBar_PanelClick();
    /// "&Registro eventi..." and "&Cancella registro eventi".
    void mnuViewLog_Click();
    static void mnuDeleteLog_Click();

    bool active() const { return m_active; }
    /// "LedRosso", "LedVerde" or "LedGiallo" and its tooltip.
    QString light() const { return m_light; }
    QString lightToolTip() const;

private:
    void handleDueEvent();
    std::shared_ptr<clsDataSource> openDueEvents();
    void readInterval();
    bool postponeOverdueGroups();

    ui::Form *m_window;
    MainFrame &m_frame;
    DataView &m_view;
    MainEnvoice &m_envoice;
    std::shared_ptr<clsDataSource> m_due;
    bool m_active = false;
    bool m_tickBusy = false;
    QString m_light;
};

} // namespace quorvik
