#include "quorvik/ui/shell/scheduler/MainScheduler.h"

#include "quorvik/ui/exchange/FloatMessage.h"
#include "quorvik/ui/exchange/modMigrateExport.h"
#include "quorvik/ui/reminders/frmStandbyApp.h"
#include "quorvik/ui/reminders/frmViewInfo.h"
#include "quorvik/services/modLogManager.h"
#include "os/modOSWinUtil.h"
#include <QFile>
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"
#include "quorvik/ui/shell/einvoice/MainEnvoice.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modScheduler.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "script/ScriptControl.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <limits>

namespace quorvik {

using namespace Qt::StringLiterals;

bool &g_blnDocumentFormOpen = program().DocumentFormOpen;

SchedulerFlags &schedulerFlags()
{
    static SchedulerFlags flags;
    return flags;
}

namespace {

const QString kEvents = u"TabellaEventi"_s;

bool &eventRunning() { return envoice::EventRunning(); }

bool anyDataFlag()
{
    const SchedulerFlags &f = schedulerFlags();
    return f.g_blnDataExporting || f.g_blnDataImporting || f.g_blnDataMigrating || f.g_blnDataUpdating
           || f.g_blnOrdersUpdating;
}

bool documentFormOpen() { return g_blnDocumentFormOpen; }

/// A backup or restore under way lets the window's timers run while it copies.
bool backupRestoreRunning() { return program().BackupRestoreRunning; }

QPixmap led(const QColor &colour)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(160));
    painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return p;
}

QDateTime nowDateTime() { return com::toQDateTime(clock::now()); }

com::Variant asVariant(const QDateTime &at) { return com::Variant(com::fromQDateTime(at)); }

QString schedulerParam(const char *name, const QString &fallback)
{
    const ProgramState &p = program();
    return p.database->DB_GetParam(*p.connection, QString::fromLatin1(name), fallback, false);
}

std::shared_ptr<ui::Panel> lightPanel(MainFrame &frame)
{
    ui::StatusBar *bar = frame.sbStatusBar();
    if (!bar) return nullptr;
    for (int i = 1; i <= bar->Panels().Count(); ++i)
        if (bar->Panels().Item(com::Variant(int32_t(i)))->Key() == u"Semaforo"_s)
            return bar->Panels().Item(com::Variant(int32_t(i)));
    return nullptr;
}

} // namespace

MainScheduler::MainScheduler(ui::Form *window, MainFrame &frame, DataView &view, MainEnvoice &envoice)
    : QObject(window), m_window(window), m_frame(frame), m_view(view), m_envoice(envoice)
{
    if (QTimer *timer = envoice.processControl()) {
        QObject::disconnect(timer, &QTimer::timeout, &envoice, nullptr);
        connect(timer, &QTimer::timeout, this, &MainScheduler::tick);
    }
    modScheduler::SetLogMessage([](const QString &message, int level) { modMigrateExport::LogMessage(message, level); });
    frame.setCommand(u"mnuOpeActiveSchedule"_s, [this] {
        try {
            const QString before = m_frame.selectedKey();
            if (before != kEvents && m_frame.SelectTreeNode(kEvents)) m_view.RefreshDetailView(QString(), false);
        } catch (const com::ComError &) {
        }
        ToggleActiveSchedule();
    });
    frame.setCommand(u"ToggleActiveSchedule"_s, [this] { ToggleActiveSchedule(); });
    if (ui::StatusBar *bar = frame.sbStatusBar())
        connect(bar, &ui::StatusBar::PanelClick, this, [this](const ui::PanelPtr &panel) {
            if (panel && panel->Key() == u"Semaforo"_s) sbStatusBar_PanelClick();
        });
    frame.setCommand(u"mnuViewLog"_s, [this] { mnuViewLog_Click(); });
    frame.setCommand(u"mnuDeleteLog"_s, [] { mnuDeleteLog_Click(); });
    RefreshStatusLight();
}

MainScheduler::~MainScheduler() = default;

QString MainScheduler::lightToolTip() const
{
    const auto panel = lightPanel(m_frame);
    return panel ? panel->ToolTipText() : QString();
}

void MainScheduler::tick()
{
    if (m_tickBusy || frmStandbyApp::StandbyActive() || eventRunning() || anyDataFlag() || documentFormOpen()
        || backupRestoreRunning())
        return;
    m_tickBusy = true;
    try {
        m_envoice.processControlTick();
        if (m_active) {
            if (m_due && (m_due->NeedRefresh() || m_due->RowInvalid())) m_due = nullptr;
            else if (m_due) m_due->RowNext();
            if (m_due && m_due->DataClosed()) m_due = nullptr;
            if (!m_due) m_due = openDueEvents();
            if (m_due && !m_due->RowInvalid() && !m_due->EOF_()) handleDueEvent();
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
    m_tickBusy = false;
}

std::shared_ptr<clsDataSource> MainScheduler::openDueEvents()
{
    const ProgramState &p = program();
    const auto table = modZentoFormUtility::GetTable(com::Variant(kEvents));
    const Kestrel_DatabaseType dbms = p.connection->ProviderType();
    const com::Variant now(clock::now());
    const com::Variant time(com::fromQDateTime(QDateTime(QDate(1899, 12, 30), nowDateTime().time())));
    auto criterion = [&](const char *column, Kestrel_MatchCriteria match, const com::Variant &value) {
        return table->GetFieldQueryCriteriaEx(QString::fromLatin1(column), value, true, match, com::Variant::missing(),
                                              u"%"_s, false, dbms);
    };
    const QString where = criterion("DataProssimaEsecuzione", omcMatchLessOrEqual, now) + u" AND "_s
                          + criterion("OraInizioEsecuzione", omcMatchLessOrEqual, time)
                          + u" AND (OraLimiteEsecuzione Is Null Or OraLimiteEsecuzione <= OraInizioEsecuzione Or "_s
                          + criterion("OraLimiteEsecuzione", omcMatchGreaterOrEqual, time) + u")"_s
                          + u" AND TabellaGruppiEventi.Attivo"_s;
    auto due = table->GetDataSource(p.connection, where, u"DataProssimaEsecuzione,IndiceSequenza"_s);
    readInterval();
    return due;
}

void MainScheduler::readInterval()
{
    const QString seconds = schedulerParam("SecondiIntervalloEventi", u"10"_s);
    if (!vb::IsNumeric(com::Variant(seconds))) return;
    QTimer *timer = m_envoice.processControl();
    if (!timer) return;
    // A period of no seconds stops the ticks, the invoice cycle's with them,
    // until the program starts again.
    const double whole = std::floor(vb::Val(com::Variant(seconds)));
    if (whole < 1) {
        timer->stop();
        return;
    }
    timer->setInterval(int(std::min(whole, double(std::numeric_limits<int>::max() / 1000))) * 1000);
}

void MainScheduler::handleDueEvent()
{
    if (modScheduler::IsAllowedWeekday(*m_due, clock::now())) {
        ExecuteEvent(m_due);
        return;
    }
    com::Variant from = com::Variant::missing();
    modScheduler::NextEventRun(*m_due, from);
    NotifyStatusMessage(u"LA DATA DI ESECUZIONE EVENTO '"_s + m_due->ColValueStr(u"Descrizione"_s)
                            + u"' RIMANDATA IN RELAZIONE AI GIORNI DI ESCLUSIONE"_s,
                        3);
}

void MainScheduler::ToggleActiveSchedule()
{
    try {
        bool invert = true;
        if (!m_active) invert = postponeOverdueGroups();
        auto &current = m_view.m_objCurDataSource;
        if (current && !current->DataClosed()) current->RefreshIfNeeded();
        if (invert) m_active = !m_active;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
    RefreshScheduleState();
}

/// False when the user cancelled: the scheduler stays off.
bool MainScheduler::postponeOverdueGroups()
{
    const ProgramState &p = program();
    auto groups = modZentoFormUtility::GetTable(com::Variant(u"TabellaGruppiEventi"_s))->GetDataSource(p.connection, u"Attivo"_s);
    if (groups->DataEmpty()) {
        ui::MsgBox(u"Nessun evento (attivo) risulta configurato.\r\rVerificare l'impostazione degli eventi nella "
                   u"configurazione avanzata..."_s,
                   ui::vbInformation);
        return true;
    }
    const QDateTime now = nowDateTime();
    auto overdue = [&](clsDataSource &ev) {
        return com::toQDateTime(ev.ColValue(u"DataProssimaEsecuzione"_s).toDate()).addSecs(-5) < now;
    };
    for (bool more = groups->RowFirst(); more && !groups->EOF_(); more = groups->RowNext()) {
        auto events = groups->GetContainer(com::Variant(kEvents));
        bool found = false;
        for (bool e = events->RowFirst(); e && !events->EOF_() && !found; e = events->RowNext()) found = overdue(*events);
        if (!found) continue;
        const auto answer = ui::MsgBox(u"La data/ora di inizio esecuzione di uno (o più) eventi del Gruppo '"_s
                                           + groups->ColValueStr(u"Descrizione"_s) + u"' risulta già trascorsa...\r\r"_s
                                           + u"Vuoi rimandare l'esecuzione di tutto il gruppo alla successiva ricorrenza ?"_s,
                                       ui::vbYesNoCancel | ui::vbQuestion);
        if (answer == ui::vbCancel) return false;
        if (answer == ui::vbNo) continue;
        com::Variant base = asVariant(now.addSecs(5));
        events->setSortOrder(u"OraInizioEsecuzione,IndiceSequenza"_s);
        for (bool e = events->RowFirst(); e && !events->EOF_(); e = events->RowNext()) {
            if (overdue(*events)) modScheduler::NextEventRun(*events, base);
            if (modScheduler::IsAllowedWeekday(*events, base)) base = events->ColValue(u"DataProssimaEsecuzione"_s);
        }
    }
    return true;
}

void MainScheduler::RefreshScheduleState()
{
    m_frame.menus().setChecked(u"mnuOpeActiveSchedule"_s, m_active);
    if (ui::Toolbar *bar = m_frame.tbToolBar())
        if (const auto button = bar->Buttons().Item(com::Variant(u"ActiveSchedule"_s))) button->setValue(m_active ? 1 : 0);
    RefreshStatusLight();
}

void MainScheduler::RefreshStatusLight()
{
    const SchedulerFlags &f = schedulerFlags();
    QString tip;
    QColor colour;
    if (eventRunning() || anyDataFlag()) {
        tip = u"Schedulatore: ESECUZIONE"_s;
        if (eventRunning()) tip += u" (EVENTO)"_s;
        if (f.g_blnDataExporting) tip += u" ESPORTAZIONE DATI"_s;
        if (f.g_blnOrdersUpdating) tip += u" IMPORTAZIONE ORDINI"_s;
        else if (f.g_blnDataImporting) tip += u" IMPORTAZIONE DATI"_s;
        if (f.g_blnDataMigrating) tip += u" MIGRAZIONE DATI"_s;
        if (f.g_blnDataUpdating) tip += u" AGGIORNAMENTO AGENTI"_s;
        m_light = u"LedRosso"_s;
        colour = QColor(0xd0, 0x20, 0x20);
    } else if (m_active) {
        tip = u"Schedulatore: ATTIVO"_s;
        m_light = u"LedVerde"_s;
        colour = QColor(0x20, 0xb0, 0x30);
    } else {
        tip = u"Schedulatore: INATTIVO"_s;
        m_light = u"LedGiallo"_s;
        colour = QColor(0xe0, 0xc0, 0x10);
    }
    if (const auto panel = lightPanel(m_frame)) {
        panel->setPicture(led(colour));
        panel->setToolTipText(tip);
    }
}

void MainScheduler::sbStatusBar_PanelClick()
{
    QString caption;
    if (ui::Toolbar *bar = m_frame.tbToolBar())
        if (const auto button = bar->Buttons().Item(com::Variant(u"ActiveSchedule"_s))) caption = button->Caption();
    ui::MsgBox(u"Per attivare / disattivare lo schedulatore permi il tasto [ "_s + caption + u" ]..."_s, ui::vbInformation);
}

void MainScheduler::mnuViewLog_Click()
{
    const QString path = modLogManager::GetLogFilePath();
    try {
        if (!QFile::exists(path)) {
            ui::MsgBox(u"Il registro è vuoto..."_s, ui::vbInformation);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) modOSWinUtil::RaiseFileError(file);
        auto *viewer = new frmViewInfo(m_window);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setTopic(u"Registro eventi dell'applicazione"_s);
        viewer->setText(QString::fromLatin1(file.readAll()));
        viewer->Show(ui::vbModeless, m_window);
    } catch (const com::ComError &e) {
        ui::MsgBox(u"Impossibile visualizzare il log \r\rERRORE: "_s + e.description(), ui::vbExclamation);
    }
}

void MainScheduler::mnuDeleteLog_Click()
{
    if (ui::MsgBox(u"Confermi l'eliminazione del file di Log ?"_s, ui::vbYesNo | ui::vbQuestion) == ui::vbNo) return;
    const QString path = modLogManager::GetLogFilePath();
    if (!QFile::exists(path)) {
        ui::MsgBox(u"Il log è vuoto..."_s, ui::vbInformation);
        return;
    }
    QFile file(path);
    if (!file.remove())
        ui::MsgBox(u"Impossibile eliminare il log \r\rERRORE: "_s + file.errorString(), ui::vbExclamation);
}

void MainScheduler::NotifyStatusMessage(const QString &message, int type)
{
    m_view.SetStatusMsg(message);
    modMigrateExport::LogMessage(message, type);
}

} // namespace quorvik
