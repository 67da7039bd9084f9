// The scheduler on the real main window under the test clock, each tick
// raised directly: one due event a tick in the order of their next run and
// sequence, the log's and the notice's lines, the light, the groups and the
// weekdays that keep events back, the overdue question, the work that keeps
// the scheduler idle, the standby, and the data-update versions.

#include "EventsFixture.h"

#include "../shell/dataview/DataViewFixture.h"
#include "../../exchange/ExchangeFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/services/BackupRestore.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/reminders/frmStandbyApp.h"
#include "quorvik/ui/reminders/frmViewInfo.h"
#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/scheduler/MainScheduler.h"

#include "database/clsDatabase.h"
#include "os/UserSettings.h"
#include "script/ScriptControl.h"

#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using qvtest::at;
using qvtest::timeOfDay;

// Puts a real main window and an event table under each test, which runs once per database engine.
// The tests never wait for the process timer: they call tick() themselves under a fixed clock,
// then read the log, the notice and the event rows to see what the tick did. Events are made
// first, the scheduler is switched on next, and the ticks come last, since switching on looks at
// what is already overdue.
class Scheduler : public qvtest::WithEvents<qvtest::DataViewWindow> {
protected:
    void SetUp() override
    {
        WithEvents::SetUp();
        quorvik::modLogManager::WriteLog({}, {}, false);
    }
    void TearDown() override
    {
        // Both are program-wide and outlive the window. A test that ends early on a failed ASSERT
        // would leave them set, and the next test's ticks would then do nothing.
        quorvik::g_blnDocumentFormOpen = false;
        quorvik::schedulerFlags() = {};
        WithEvents::TearDown();
    }
    quorvik::MainScheduler &scheduler() { return window->scheduler(); }
    /// Switches on; the overdue question (when asked) answered `answer`.
    void switchOn(ui::VbMsgBoxResult answer = ui::vbNo)
    {
        // The answer has to be queued before the toggle, because the question comes up inside that
        // call. The toggle flips the state, so calling this while the scheduler is active would
        // switch it off.
        prompts->answerMsgBox(answer);
        scheduler().ToggleActiveSchedule();
    }
    // Looks for the notice among the top-level widgets by object name, as the test holds no
    // pointer to it. With no visible notice it gives a null string, so a comparison with a text
    // fails cleanly.
    QString floatText()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmFloatMsg"_s && w->isVisible())
                if (auto *box = w->findChild<QPlainTextEdit *>(u"txtMsg"_s)) return box->toPlainText();
        return {};
    }
    // Fetches the row again on each call, so it shows what the last tick stored. The form is
    // day/month and time, as in "29/12 08:00".
    QString nextRun(const com::Variant &oid) { return qvtest::shownAt(eventRow(oid)->ColValue(u"DataProssimaEsecuzione"_s)); }
};

// The events are created in an order that differs from the expected one, so running them in order
// of creation would fail. Export (07:00) comes first; Secondo and Primo share 08:00, and their
// sequences 1 and 2 decide.
TEST_P(Scheduler, OneDueEventATickByNextRunThenSequenceAndNoneOfAnInactiveGroup)
{
    const com::Variant night = group(u"NOTTE"_s, false);
    const com::Variant first = event(u"Primo"_s, 3, at(28, 8), 2);
    const com::Variant second = event(u"Secondo"_s, 3, at(28, 8), 1);
    event(u"Export"_s, 2, at(28, 7), 5);
    // Has the earliest time of all, 06:00, so it would be the first to run if the inactive group
    // were not respected. Its next run must still read 28/12 06:00 at the end.
    const com::Variant off = event(u"Spento"_s, 3, at(28, 6), 0, night);
    EXPECT_EQ(scheduler().light(), u"LedGiallo"_s);
    EXPECT_EQ(scheduler().lightToolTip(), u"Schedulatore: INATTIVO"_s);

    // Answering No leaves the overdue times as they are and still switches on, which is what gives
    // the ticks below something to run.
    switchOn(ui::vbNo);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        u"La data/ora di inizio esecuzione di uno (o più) eventi del Gruppo '' risulta già trascorsa..."_s));
    EXPECT_TRUE(scheduler().active());
    EXPECT_TRUE(window->frame().menus().isChecked(u"mnuOpeActiveSchedule"_s));
    EXPECT_EQ(scheduler().light(), u"LedVerde"_s);
    EXPECT_EQ(scheduler().lightToolTip(), u"Schedulatore: ATTIVO"_s);

    // Five ticks for three events that can run. A run moves the event to 29/12 while the clock
    // stays on the 28th, so the last two ticks find nothing due and must add no line.
    for (int i = 0; i < 5; ++i) scheduler().tick();
    EXPECT_EQ(logLines(), (QStringList{
                              u"INFO - INIZIO EVENTO 'Export'"_s,
                              u"INFO - Nessuna tabella risulta configurata per l'esportazione selezionata(PROFILO = 1)"_s,
                              u"INFO - INTERRUZIONE EVENTO 'Export'"_s,
                              u"INFO - INIZIO EVENTO 'Secondo'"_s,
                              u"INFO - ESECUZIONE SCRIPT EVENTO..."_s,
                              u"INFO - FINE EVENTO 'Secondo'"_s,
                              u"INFO - INIZIO EVENTO 'Primo'"_s,
                              u"INFO - ESECUZIONE SCRIPT EVENTO..."_s,
                              u"INFO - FINE EVENTO 'Primo'"_s,
                          }));
    // The notice carries the text of the last log line without its "INFO - " prefix.
    EXPECT_EQ(floatText(), u"FINE EVENTO 'Primo'"_s);
    EXPECT_EQ(nextRun(first), u"29/12 08:00"_s);
    EXPECT_EQ(nextRun(second), u"29/12 08:00"_s);
    EXPECT_EQ(nextRun(off), u"28/12 06:00"_s);
    EXPECT_FALSE(eventRow(first)->ColValueIsNull(u"DataUltimaEsecuzione"_s));

    scheduler().ToggleActiveSchedule();
    EXPECT_FALSE(scheduler().active());
    EXPECT_EQ(scheduler().light(), u"LedGiallo"_s);
    // Drops the boxes seen so far, so that the count below covers the click on the panel alone.
    prompts->clear();
    scheduler().sbStatusBar_PanelClick();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Per attivare / disattivare lo schedulatore permi il tasto [ Schedula ]..."_s);
}

// A script that never ends, in Start or at its top level, is stopped at the
// time limit (shortened here): logged as a script error with its line, the
// event interrupted and its next run moved, the scheduler free again.
TEST_P(Scheduler, AnEventScriptThatNeverEndsStopsAtTheLimitAndInterruptsTheEvent)
{
    // The limit is in milliseconds and is kept outside the test, so the guard sets it back on
    // every way out of the scope, a failed ASSERT included. Without it later tests would run their
    // scripts under the short limit.
    script::setUserScriptTimeout(150);
    const auto limit = qScopeGuard([] { script::setUserScriptTimeout(0); });
    // The endless loop is on the third line of the script, after the function's head and the
    // assignment, hence the "3" at the end of the expected error.
    const com::Variant inStart =
        event(u"Ciclo"_s, 3, at(28, 8), 0, {}, u"Function Start()\r\n  n = 1\r\n  Do: Loop\r\nEnd Function\r\n"_s);
    const com::Variant atTop =
        event(u"Testa"_s, 3, at(28, 8, 30), 0, {}, u"Dim n\r\nDo: Loop\r\nFunction Start()\r\nEnd Function\r\n"_s);
    switchOn(ui::vbNo);
    for (int i = 0; i < 3; ++i) scheduler().tick();
    const QString stopped = u"ERRORE - ERRORE SCRIPT DI EVENTO (ScriptVB): "
                            "Esecuzione dello script interrotta: tempo limite superato, Linea VB: "_s;
    EXPECT_EQ(logLines(), (QStringList{
                              u"INFO - INIZIO EVENTO 'Ciclo'"_s,
                              u"INFO - ESECUZIONE SCRIPT EVENTO..."_s,
                              stopped + u"3"_s,
                              u"INFO - INTERRUZIONE EVENTO 'Ciclo'"_s,
                              u"INFO - INIZIO EVENTO 'Testa'"_s,
                              u"INFO - ESECUZIONE SCRIPT EVENTO..."_s,
                              stopped + u"2"_s,
                              u"INFO - INTERRUZIONE EVENTO 'Testa'"_s,
                          }));
    // An interrupted event moves on a day just like a completed one and keeps its time of day. If
    // it stayed at 28/12 it would be due again at the next tick and hang there each time.
    EXPECT_EQ(nextRun(inStart), u"29/12 08:00"_s);
    EXPECT_EQ(nextRun(atTop), u"29/12 08:30"_s);
}

// A migration event of one step (its destination and profile) and an export
// event of a profile run the steps for real: the towns of the origin come
// into the archive, the restart date is the day the migration completed,
// and the export writes its file.
TEST_P(Scheduler, AMigrationEventAndAnExportEventRunTheirStepsForReal)
{
    qvtest::OriginDatabase origin;
    origin.execute(u"CREATE TABLE comuni (nome VARCHAR(64), cap VARCHAR(8), prov VARCHAR(4))"_s);
    origin.execute(u"INSERT INTO comuni VALUES ('Pavia', '27100', 'PV'), ('Lodi', '26900', 'LO')"_s);
    // The migration finds its origin through this parameter, so it must be stored before the tick
    // that runs the event.
    database->DB_SetParam(*cn, u"ConnessioneArchivioOrigine"_s, origin.connectionString());
    // The condition matches no row: the data source is opened empty, just to add the new step.
    auto steps = table(u"MigrazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
    steps->NewRow({{u"NomeDestinazione"_s, u"Comuni"_s}, {u"QueryOrigine"_s, u"comuni"_s}, {u"TipoAggiornamento"_s, 0},
                   {u"Profilo"_s, 2}});
    // The key returned here is used twice: to reach the step's fields below, and to tie the event
    // to this step. The step must therefore be stored before its fields are added.
    const com::Variant step = steps->UpdateRow();
    auto fields = stored("MigrazioneTabelle", step)->GetReference(u"Campi"_s);
    // Covers the ways a field gets its value: Descrizione has a source column and a script that
    // hands the value on, CAP and Provincia are copied without a script, and Nazione has no source
    // column, so its "IT" comes from the script alone.
    for (const auto &[destination, source, script] :
         {std::tuple{u"Descrizione"_s, u"nome"_s, u"vntRetValue = vntValue"_s}, std::tuple{u"CAP"_s, u"cap"_s, QString()},
          std::tuple{u"Provincia"_s, u"prov"_s, QString()}, std::tuple{u"Nazione"_s, QString(), u"vntRetValue = \"IT\""_s}}) {
        fields->NewRow({{u"NomeDestinazione"_s, destination}, {u"NomeOrigine"_s, source}});
        if (!script.isEmpty()) fields->setColValue(u"ScriptVB"_s, script);
        fields->UpdateRow();
    }
    QTemporaryDir out;
    // The filter keeps the export to the two provinces of the migrated towns, so other towns in
    // the archive cannot reach the file. The script writes one line a row, holding the
    // description.
    add("EsportazioneTabelle",
        {{"NomeTabella", "Comuni"}, {"FileDestinazione", out.filePath(u"comuni.txt"_s)}, {"Profilo", 1},
         {"FiltroDati", "Provincia IN ('PV','LO')"}, {"AccodaDati", false},
         {"ScriptVB", "Function ExportRow()\r\n  objOut.WriteLine dsRow.ColValue(\"Descrizione\")\r\n  ExportRow = True\r\nEnd Function"}});
    // Due an hour before the export, so the first tick brings the towns in and the second finds
    // them in the archive to write out.
    const com::Variant migration = event(u"Migra"_s, 4, at(28, 7), 0);
    auto ds = eventRow(migration);
    ds->EditRow();
    ds->SetReference(u"FiltroTabella"_s, step);
    ds->UpdateRow();
    event(u"Esporta"_s, 2, at(28, 8), 0);
    switchOn(ui::vbNo);

    scheduler().tick();
    scheduler().tick();

    const QStringList lines = logLines();
    EXPECT_EQ(lines.front(), u"INFO - INIZIO EVENTO 'Migra'"_s) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"INFO - MIGRAZIONE COMPLETATA."_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"INFO - FINE EVENTO 'Migra'"_s));
    EXPECT_TRUE(lines.contains(u"INFO - ESPORTAZIONE COMPLETATA."_s));
    EXPECT_EQ(lines.back(), u"INFO - FINE EVENTO 'Esporta'"_s);
    EXPECT_EQ(texts(u"Comuni"_s, u"Descrizione"_s, u"Descrizione"_s, u"Provincia IN ('PV','LO')"_s),
              (QStringList{u"Lodi"_s, u"Pavia"_s}));
    // Parameters are stored as text, so the expected date goes through the same formatting. It is
    // taken from the test clock, not from the computer's date.
    EXPECT_EQ(database->DB_GetParam(*cn, u"UltimaDataMigrazione"_s, {}, false),
              clsKestrel::FormatParameter(com::Variant(quorvik::clock::today()), krxdDate));
    QFile file(out.filePath(u"comuni.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the comparison covers the carriage returns
    // as well. Pavia comes first here, as in the origin, while the list above is sorted by
    // description.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), u"Pavia\r\nLodi\r\n"_s);
}

TEST_P(Scheduler, AnExcludedWeekdayPostponesTheEventAndAScriptErrorInterruptsIt)
{
    const com::Variant monday = event(u"Lunedi"_s, 3, at(28, 8), 0);
    auto ds = eventRow(monday);
    ds->EditRow();
    // 28 December 2026 is a Monday, the weekday excluded here, so the event due that day must be
    // put off without running.
    ds->setColValue(u"EscludiGiorniSettimana"_s, u"1"_s);
    ds->UpdateRow();
    const com::Variant broken = event(u"Rotto"_s, 3, at(28, 8, 30), 0, {}, u"Function Start()\r\n  x = (\r\nEnd Function\r\n"_s);
    switchOn(ui::vbNo);
    for (int i = 0; i < 3; ++i) scheduler().tick();
    const QStringList lines = logLines();
    // Must stop the test on a wrong count, because the lines are then read by index. One line
    // belongs to the postponed event and four to the broken one.
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], u"INFO - LA DATA DI ESECUZIONE EVENTO 'Lunedi' RIMANDATA IN RELAZIONE AI GIORNI DI ESCLUSIONE"_s);
    EXPECT_EQ(lines[1], u"INFO - INIZIO EVENTO 'Rotto'"_s);
    EXPECT_TRUE(lines[3].startsWith(u"ERRORE - ERRORE SCRIPT DI EVENTO (ScriptVB): "_s)) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(u", Linea VB: 2"_s)) << lines[3].toStdString();
    EXPECT_EQ(lines[4], u"INFO - INTERRUZIONE EVENTO 'Rotto'"_s);
    EXPECT_EQ(nextRun(monday), u"29/12 08:00"_s);
    EXPECT_EQ(nextRun(broken), u"29/12 08:30"_s);
}

TEST_P(Scheduler, TheOverdueQuestionPostponesOrKeepsOffAndNoGroupStillSwitchesOn)
{
    const com::Variant late = event(u"Tardi"_s, 3, at(28, 8), 0);
    // Cancel leaves everything alone: the scheduler stays off and the event keeps its past time.
    // That is why the same event can raise the question again for the Yes below, which moves it
    // from 28/12 to 29/12 and switches on.
    switchOn(ui::vbCancel);
    EXPECT_FALSE(scheduler().active());
    EXPECT_EQ(nextRun(late), u"28/12 08:00"_s);
    switchOn(ui::vbYes);
    EXPECT_TRUE(scheduler().active());
    EXPECT_EQ(nextRun(late), u"29/12 08:00"_s);
    scheduler().tick();
    EXPECT_TRUE(logLines().isEmpty()); // nothing due any more

    scheduler().ToggleActiveSchedule();
    // With every group inactive there is no event to ask about. The toggle then warns instead of
    // asking, and switches on all the same.
    cn->ExecuteQueryDirect(u"UPDATE TabellaGruppiEventi SET Attivo=0"_s);
    prompts->clear();
    scheduler().ToggleActiveSchedule();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Nessun evento (attivo) risulta configurato.\r\rVerificare l'impostazione degli "
                                             u"eventi nella configurazione avanzata..."_s);
    EXPECT_TRUE(scheduler().active());
}

// Raises one obstacle at a time, with a tick under each, and reads the log once after all three.
// The last tick, with nothing in the way, must start the event; this shows that it was due all
// along and that the obstacles held it back.
TEST_P(Scheduler, NothingRunsWhileADocumentFormOrAnImportIsOpenOrAnEventRuns)
{
    event(u"Attesa"_s, 3, at(28, 8), 0);
    switchOn(ui::vbNo);
    quorvik::g_blnDocumentFormOpen = true;
    scheduler().tick();
    quorvik::g_blnDocumentFormOpen = false;
    quorvik::schedulerFlags().g_blnDataImporting = true;
    // The flag is a plain variable, and setting it does not repaint anything. The refresh reads it
    // and gives the import precedence over the active state, which would be green.
    scheduler().RefreshStatusLight();
    EXPECT_EQ(scheduler().lightToolTip(), u"Schedulatore: ESECUZIONE IMPORTAZIONE DATI"_s);
    EXPECT_EQ(scheduler().light(), u"LedRosso"_s);
    scheduler().tick();
    quorvik::schedulerFlags().g_blnDataImporting = false;
    quorvik::envoice::EventRunning() = true;
    scheduler().tick();
    EXPECT_FALSE(quorvik::envoice::CheckEventsIdle());
    EXPECT_EQ(floatText(), u"Attendere prima il completamento dell'evento"_s);
    quorvik::envoice::EventRunning() = false;
    EXPECT_TRUE(logLines().isEmpty());
    scheduler().tick();
    // value(0) gives an empty string for an empty list, so a missing line shows as a failed
    // comparison and not as a crash.
    EXPECT_EQ(logLines().value(0), u"INFO - INIZIO EVENTO 'Attesa'"_s);
}

// A backup or restore lets the window's timers run while it copies (the
// Stop button of its progress window): a tick that comes then runs nothing,
// so that no event, and no cycle of the e-invoices, writes into the archive
// under the run (a restore's rows are one transaction, which would take the
// event's writes in and undo them with it). The event runs at the tick after.
TEST_P(Scheduler, NothingRunsWhileABackupOrRestoreCopies)
{
    event(u"Attesa"_s, 3, at(28, 8), 0);
    switchOn(ui::vbNo);
    saleOn(com::toQDateTime(at(28, 8).toDate()));
    const QString backups = folder.filePath(u"salvataggi"_s);
    ASSERT_TRUE(QDir().mkpath(backups));
    quorvik::program().options.BackupDir = backups;
    quorvik::program().profile.RootDir = folder.path();
    quorvik::BackupRestoreChoices saved;
    saved.ToDateSel = at(28, 0);
    bool ticked = false;
    // A zero timer waits for the event loop, and the test runs none of its own here. It can fire
    // when the backup below lets events through, which puts the tick in the middle of the run.
    QTimer::singleShot(0, window, [&] {
        scheduler().tick();
        ticked = true;
    });
    prompts->answerMsgBox(ui::vbYes);

    window->BackupRestoreData(saved);

    EXPECT_EQ(qvtest::promptTexts(*prompts).last(), u"OPERAZIONE COMPLETATA."_s)
        << qvtest::promptTexts(*prompts).join(u" | "_s).toStdString();
    // Without this check the empty log would prove nothing, since it would also be empty if the
    // tick had never come.
    EXPECT_TRUE(ticked) << "the run lets the window's timers run";
    EXPECT_EQ(logLines(), QStringList());
    scheduler().tick();
    EXPECT_EQ(logLines().value(0), u"INFO - INIZIO EVENTO 'Attesa'"_s);
}

TEST_P(Scheduler, TheTicksFollowTheWholeSecondsOfTheParameterAndNoneStopsThem)
{
    auto *timer = window->findChild<QTimer *>(u"tmProcessControl"_s);
    ASSERT_TRUE(timer);
    switchOn(ui::vbNo);
    const struct {
        const char *seconds;
        int interval;   // ms; 0: stopped
    } cases[] = {
        {"30", 30000},
        {"2.7", 2000},     // the whole seconds
        {"2,7", 2000},     // read up to the comma
        {"abc", 5000},     // not a number: the period stays
        {"0", 0},
        {"-5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        // Each case starts from a running timer with a known period. Otherwise "-5" would find it
        // already stopped by "0", and "abc" could not show that the 5000 ms were left alone.
        timer->start(5000);
        database->DB_SetParam(*cn, u"SecondiIntervalloEventi"_s, QString::fromLatin1(c.seconds));
        // The tick itself reads the parameter and sets the timer, so a changed value takes effect
        // at the next tick without switching off and on.
        scheduler().tick();
        EXPECT_EQ(timer->isActive(), c.interval != 0);
        if (c.interval != 0) EXPECT_EQ(timer->interval(), c.interval);
    }
}

TEST_P(Scheduler, AStandbyReleasesTheDatabaseUntilSevenAndOpensItAgain)
{
    fixClock(at(28, 23));
    const com::Variant sleep = event(u"Notte"_s, 9, at(28, 22), 0);
    auto ds = eventRow(sleep);
    ds->EditRow();
    // The limit is a time of day. At 23:00 on the 28th, 07:00 has already passed for that day, so
    // the standby must last until 07:00 on the 29th.
    ds->setColValue(u"OraLimiteEsecuzione"_s, timeOfDay(7));
    ds->setColValue(u"ScriptVB"_s, QString());
    ds->UpdateRow();
    switchOn(ui::vbNo);
    // The program releases its archive and opens it again; here the test's
    // archive goes and comes back, and the window does not start a session
    // of its own when it is active again.
    auto kept = quorvik::program();
    int opened = 0;
    // Empties the program's own handles; the copy in `kept` holds on to the archive, so it can be
    // handed back afterwards.
    scheduler().releaseDatabase = [] {
        quorvik::program().database.reset();
        quorvik::program().connection.reset();
    };
    scheduler().openDatabase = [&] {
        quorvik::program().database = kept.database;
        quorvik::program().connection = kept.connection;
        ++opened;
        return true;
    };
    window->fiscalPrinter().optionFormVisible(true);
    QDateTime resume;
    bool released = false;
    // While the standby window shows: the database is gone; 07:00 comes.
    QTimer watch;
    int waited = 0;
    // The scheduler's tick below does not return until the standby ends, so the checks made during
    // it have to come from a timer that fires while the standby window is waiting.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *standby = quorvik::frmStandbyApp::Shown();
        if (!standby || !standby->isVisible()) {
            ++waited;
            return;
        }
        watch.stop();
        ui::testing::saveWindowArtifact(standby, u"frmStandbyApp.png"_s);
        resume = standby->resumeTime();
        // Noted while the window shows. After the tick returns, the database is open again and
        // there would be nothing left to see.
        released = !quorvik::program().database;
        scheduler().tick(); // the standby keeps the scheduler idle
        // The clock has to move first: the standby's tick compares it with the resume time, and at
        // 23:00 it would go on waiting, leaving the outer tick blocked.
        fixClock(at(29, 7));
        standby->tick();
    });
    watch.start(10);
    scheduler().tick();
    window->fiscalPrinter().optionFormVisible(false);
    EXPECT_EQ(resume, QDateTime(QDate(2026, 12, 29), QTime(7, 0)));
    EXPECT_TRUE(released);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(quorvik::program().database);
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), u"INFO - INIZIO EVENTO 'Notte'"_s);
    EXPECT_EQ(lines.last(), u"INFO - FINE EVENTO 'Notte'"_s);
    EXPECT_FALSE(quorvik::frmStandbyApp::StandbyActive());
}

// The next version, 0,05, is behind the last completed one, 0,07, so it is moved to one hundredth
// past it: 0,08, with a notice. Completing that version makes it the last one and sets the next to
// 0,09.
TEST_P(Scheduler, TheNextDataUpdateVersionIsAlignedAndCompleted)
{
    auto set = [&](const char *name, const char *value) {
        database->DB_SetParam(*cn, QString::fromLatin1(name), QString::fromLatin1(value));
    };
    auto get = [&](const char *name) { return database->DB_GetParam(*cn, QString::fromLatin1(name), QString(), false); };
    set("VersioneProssimoAggiornamento", "0,05");
    set("VersioneAggiornamento", "0,05");
    set("VersioneUltimoAggiornamento", "0,07");
    const double v = scheduler().ActivateNextMigrateVersion();
    // 0.08 has no exact binary form, so the comparison allows for rounding. The stored parameters
    // are texts with a decimal comma and are compared exactly.
    EXPECT_DOUBLE_EQ(v, 0.08);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"< INFORMAZIONI >\r\rLa successiva Versione di Aggiornamento Dati è stata "
                                             u"allineata alla <0,08> a causa di alcune incongruenze nei parametri..."_s);
    EXPECT_EQ(get("VersioneAggiornamento"), u"0,08"_s);
    scheduler().SetMigrateVersionCompleted(v);
    EXPECT_EQ(get("VersioneUltimoAggiornamento"), u"0,08"_s);
    EXPECT_EQ(get("VersioneProssimoAggiornamento"), u"0,09"_s);
}

TEST_P(Scheduler, TheLogIsShownSearchedSavedMailedAndDeletedFromTheMenus)
{
    scheduler().mnuViewLog_Click();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Il registro è vuoto..."_s);
    // The two lines differ in the case of "abc", and in the first it stands inside a word, so the
    // search below must ignore case and match parts of words.
    quorvik::modLogManager::WriteLog(u"xABCx una riga"_s, u"INFO"_s, false);
    quorvik::modLogManager::WriteLog(u"ancora abc"_s, u"AVVISO"_s, false);
    scheduler().mnuViewLog_Click();
    auto *viewer = window->findChild<quorvik::frmViewInfo *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Topic(), u"Registro eventi dell'applicazione"_s);
    EXPECT_TRUE(viewer->Text().startsWith(u"INFO - xABCx una riga"_s));
    ui::testing::saveWindowArtifact(viewer, u"frmViewInfo-log.png"_s);

    prompts->answerInputBox(u"abc"_s);
    viewer->cmdSearch_Click();
    auto *text = viewer->findChild<QTextEdit *>(u"txtInfoList"_s);
    EXPECT_EQ(text->textCursor().selectedText(), u"ABC"_s);
    // "INFO - " takes positions 0 to 6 and the "x" position 7, so the match starts at 8.
    EXPECT_EQ(text->textCursor().selectionStart(), 8);
    viewer->FindText(u"abc"_s, true);
    EXPECT_EQ(text->textCursor().selectedText(), u"abc"_s);
    prompts->clear();
    // The search goes on from the current selection and does not start over at the top. After the
    // second match it reports that there is no more.
    viewer->FindText(u"abc"_s, true);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"non trovato"_s);
    EXPECT_EQ(text->textCursor().selectedText(), u"abc"_s) << "the selection stays";

    const QString saved = userFolders.path() + u"/copia.txt"_s;
    prompts->answerFileDialog({true, {saved}, 1});
    viewer->cmdSave_Click();
    QFile copy(saved);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().startsWith("Error: INFO - xABCx"));
    viewer->setText(QString(3000, u'x'));
    // The whole address is cut to 2000 characters, prefix included, so 3000 characters of text do
    // not all go into the mail.
    EXPECT_EQ(viewer->SupportAddress().size(), 2000);
    EXPECT_TRUE(viewer->SupportAddress().startsWith(u"mailto:?subject=Application%20Error&body=Error:%20xxx"_s));
    // An address kept under the setting's earlier name is used until the setting has one of its own.
    vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"SupportEMail"_s, u"vecchio@ditta.example"_s);
    EXPECT_TRUE(viewer->SupportAddress().startsWith(u"mailto:vecchio@ditta.example?subject="_s)) << viewer->SupportAddress().left(60).toStdString();
    // The old entry is still stored at this point, so this shows that the setting's own value wins
    // when both exist.
    vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"SupportMailAddress"_s, u"assistenza@ditta.example"_s);
    EXPECT_TRUE(viewer->SupportAddress().startsWith(u"mailto:assistenza@ditta.example?subject="_s));
    viewer->Unload();

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    quorvik::MainScheduler::mnuDeleteLog_Click();
    EXPECT_FALSE(QFile::exists(quorvik::modLogManager::GetLogFilePath()));
    // The confirmation is asked before the file is looked for, so the second attempt gives two
    // boxes, the question and the notice of an empty log. With the one question of the first
    // attempt that makes three.
    prompts->answerMsgBox(ui::vbYes);
    quorvik::MainScheduler::mnuDeleteLog_Click();
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi l'eliminazione del file di Log ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Confermi l'eliminazione del file di Log ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[2].prompt, u"Il log è vuoto..."_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, Scheduler, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
