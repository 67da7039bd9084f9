// The report runner on each engine, around the printout: the preview's
// printer choice, the profile chosen from its list and found by name and
// group, the progress it reports, an outside object, refusals, and the
// script host's failures and default blocks.

#include "FormsTestSupport.h"
#include "PdfText.h"
#include "ReportRunFixture.h"

#include "kestrel_forms/entry/frmDataGrid.h"

#include "database/itfProgress.h"
#include "printing/frmCustomReportPreview.h"
#include "script/ScriptControl.h"

#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using kftest::kListScript;
using kftest::kRowsScript;
using kftest::printedLines;

// The tests here put articles and script profiles into the fixture's archive, run a report and
// then judge it from outside: the result, the message boxes the prompts recorded and the text read
// back from the printed job files. Rows, profiles and prepared answers have to be in place before
// the run, because lists and previews are answered while the run is still going on. Jobs and
// message boxes pile up within a test, so checks after a second run look at the last entry or at
// the count so far. The script host's test at the end needs no archive and runs once, outside the
// engines.
class ReportRun : public kftest::ReportRunFixture {};

TEST_P(ReportRun, APrinterChosenInThePreviewPrintsTheRunOnceMore)
{
    fillArticles(12);
    addProfile(QStringLiteral("Listino"), kListScript, 2);
    int pages = 0;
    // Starts at a value that is not the expected pointer, so a preview that never opens fails the
    // check below instead of passing it.
    int16_t pointer = -1;
    // The handler plays the person at the preview: it runs while the preview is up, and the name
    // it returns is the printer chosen there. It writes into locals of this test, so it has to be
    // taken away before they go.
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        pages = w.PageCount();
        pointer = ui::Screen::MousePointer();
        return QStringLiteral("Ufficio");
    });
    // The hourglass is set before the run so that two things can be told apart: the preview shows
    // the default pointer, and the caller's pointer is back once the run is over.
    ui::Screen::setMousePointer(ui::vbHourglass);

    QString name, printer;
    auto rows = openArticles();
    // The name is empty and there is one profile, so it is taken without a list to choose from.
    // The true after the first zero, false in the other calls here, is what brings up the preview.
    const bool result = modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, true, 0, {},
                                                           nullptr, {}, {}, nullptr, false, printer, false);
    printing::frmCustomReportPreview::setShowHandler(nullptr);
    const int16_t after = ui::Screen::MousePointer();
    // The pointer is read first and reset before the checks, since a failed ASSERT leaves the test
    // at once and would hand the hourglass on to the next one.
    ui::Screen::setMousePointer(ui::vbDefault);

    EXPECT_TRUE(result);
    EXPECT_EQ(pointer, ui::vbDefault) << "the pages are looked at with the usual pointer";
    EXPECT_EQ(after, ui::vbHourglass);
    EXPECT_EQ(pages, 2) << "one module a preview page, one copy";
    // Preview and print together leave a single job; the ASSERT also guards the front() below.
    ASSERT_EQ(printers->jobs().size(), 1);
    const QStringList lines = printedLines(printers->jobs().front());
    EXPECT_EQ(lines.filter(QStringLiteral("ART")).size(), 12);
    EXPECT_EQ(lines.filter(QStringLiteral("Modulo")), (QStringList{"Modulo0-C1", "Modulo1-C1"}))
        << "printed as the preview showed it: one copy, no areas framed";
}

TEST_P(ReportRun, SeveralProfilesAreChosenFromTheirListAndAParentTablesServeItsChildren)
{
    addProfile(QStringLiteral("Listino"), kListScript);
    addProfile(QStringLiteral("Righe"), kRowsScript);
    // A condition that no row meets gives an open source without rows, used here just to add the
    // two spare parts.
    auto parts = table("Ricambi")->GetDataSource(cn, QStringLiteral("1=0"));
    for (const char *code : {"RIC1", "RIC2"})
        parts->AddRow({{QStringLiteral("Codice"), com::Variant(QString::fromLatin1(code))},
                       {QStringLiteral("Pezzo"), com::Variant(QStringLiteral("P"))}});
    // Has to be called before the print, which does not return while the list is open. The keys
    // are captured by copy because the handler runs after this lambda has returned. Settling first
    // lets the list take the keyboard, and settling again lets it act on the keys.
    auto choose = [](const QString &keys) {
        kftest::whenShown<kforms::frmDataGrid>([keys](kforms::frmDataGrid &) {
            ui::testing::settle();
            ui::SendKeys(keys);
            ui::testing::settle();
        });
    };
    // The name goes in empty, which is what makes the runner ask, and comes back as the profile
    // chosen.
    auto printParts = [&](QString &name) {
        QString printer;
        auto rows = table("Ricambi")->GetDataSource(cn, QStringLiteral("1=1"));
        return modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, false, 0, {}, nullptr, {}, {}, nullptr, false,
                                                  printer, false);
    };

    // The profiles of the articles serve their spare parts; of the two, in
    // the order of their names, the list chooses the second.
    QString name;
    // The list opens on Listino, so one step down stands on Righe.
    choose(QStringLiteral("{DOWN}{ENTER}"));
    EXPECT_TRUE(printParts(name));
    EXPECT_EQ(name, QStringLiteral("Righe"));
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_EQ(printedLines(printers->jobs().back()), (QStringList{"1::RIC1", "2::RIC2"}));

    // The list closed without a choice prints nothing.
    QString none;
    choose(QStringLiteral("{ESC}"));
    EXPECT_FALSE(printParts(none));
    // Still the one job of the first print: the closed list added none.
    EXPECT_EQ(printers->jobs().size(), 1);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// A progress receiver that counts, stops at a row or fails at every call.
class Progress final : public itfProgress {
public:
    // False asks the report to stop. The count goes up before it is compared, so with stopAt at 4
    // the calls 1 to 3 answer true and the fourth answers false. A failing receiver raises its
    // error before it counts.
    bool OnProgress(Kestrel_ActionEvents action, int32_t, int32_t, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        EXPECT_EQ(int(action), 1018);
        if (failing) com::raiseError(5);
        return ++steps != stopAt;
    }
    // One run announces more than one total, so they are kept in order rather than the last one
    // alone.
    void OnStart(Kestrel_ActionEvents, int32_t total) override
    {
        if (failing) com::raiseError(5);
        totals.push_back(total);
    }
    void OnEnd(Kestrel_ActionEvents, int32_t) override
    {
        if (failing) com::raiseError(5);
        ++ends;
    }
    bool failing = false;
    // A stopAt of -1 is never reached, since the count begins at 1: such a receiver lets all the
    // rows through.
    int stopAt = -1, steps = 0, ends = 0;
    std::vector<int32_t> totals;
};

TEST_P(ReportRun, AProgressReceiverFollowsTheRowsAndMayStopThem)
{
    fillArticles(6);
    addProfile(QStringLiteral("Listino"), kListScript);
    // Opens the rows anew for each run, so that no run starts where the one before left the
    // source.
    auto run = [&](const std::shared_ptr<Progress> &progress) {
        QString name, printer;
        auto rows = openArticles();
        return modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, false, 0, {}, nullptr, {}, {},
                                                  progress, false, printer, false);
    };

    auto counting = std::make_shared<Progress>();
    EXPECT_TRUE(run(counting));
    EXPECT_EQ(counting->steps, 6);
    EXPECT_EQ(counting->totals, (std::vector<int32_t>{6, 6})) << "the element's total, then the source's rows";
    // Two starts but one end: the receiver cannot pair its OnStart and OnEnd calls.
    EXPECT_EQ(counting->ends, 1);

    // Stop pressed at the fourth row: three rows printed, no closing mask.
    auto stopping = std::make_shared<Progress>();
    stopping->stopAt = 4;
    // A stopped run answers false, yet what was printed until then is still a job that can be
    // read.
    EXPECT_FALSE(run(stopping));
    const QStringList stopped = printedLines(printers->jobs().back());
    // The receiver is asked before the row is printed: the fourth call says stop, so rows 1 to 3
    // are on paper and the fourth is not.
    EXPECT_EQ(stopped.filter(QStringLiteral("ART")).size(), 3);
    EXPECT_TRUE(stopped.filter(QStringLiteral("Totale")).isEmpty());

    // A receiver that fails is not heard: the report goes on.
    auto failing = std::make_shared<Progress>();
    failing->failing = true;
    EXPECT_TRUE(run(failing));
    EXPECT_EQ(printedLines(printers->jobs().back()).filter(QStringLiteral("ART")).size(), 6);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ReportRun, ProfilesAreFoundForATableByNameAndGroup)
{
    addProfile(QStringLiteral("Listino"), kListScript);
    addProfile(QStringLiteral("Etichette"), kListScript);
    auto rows = openArticles();
    com::Variant names;

    // The answer tells whether a profile was found; the names come back through the pointer, which
    // may be null when the caller wants the answer alone.
    EXPECT_TRUE(modCustomReport::FindReportProfiles(rows, {}, {}, false, &names, nullptr, nullptr));
    ASSERT_TRUE(names.isArray());
    QStringList found;
    for (const com::Variant &v : names.array().values()) found << v.toString();
    // Sorted on both sides of the comparison, so the test does not depend on the order in which
    // the profiles are found.
    found.sort();
    EXPECT_EQ(found, (QStringList{"Etichette", "Listino"}));
    EXPECT_TRUE(modCustomReport::FindReportProfiles(rows, {}, QStringLiteral("Listino"), false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(modCustomReport::FindReportProfiles(rows, {}, QStringLiteral("Altro"), false, nullptr, nullptr, nullptr));
    // With the flag set the group counts: a group without profiles finds nothing, while the
    // asterisk in the next call accepts the group they have.
    EXPECT_FALSE(modCustomReport::FindReportProfiles(rows, QStringLiteral("Fatture"), {}, true, nullptr, nullptr, nullptr));
    EXPECT_TRUE(modCustomReport::FindReportProfiles(rows, QStringLiteral("*"), {}, true, nullptr, nullptr, nullptr));
    // A table's name finds its own profiles; the table, its parents' too.
    struct Case {
        // A function rather than arguments, because the cases call different overloads: some pass
        // a table's name, the last one the table itself.
        std::function<bool(com::Variant *)> find;
        QStringList names;
    };
    // Ricambi shows the difference. Asked by name it has no profiles of its own and finds none;
    // asked as a table it reaches those of Articoli, and the name Listino then leaves out
    // Etichette. An empty table name does not narrow the search.
    const Case cases[] = {
        {[&](com::Variant *n) { return modCustomReport::FindReportProfiles(QString(), {}, {}, false, n, db, cn); },
         {"Etichette", "Listino"}},
        {[&](com::Variant *n) { return modCustomReport::FindReportProfiles(u"Articoli"_s, {}, {}, false, n, db, cn); },
         {"Etichette", "Listino"}},
        {[&](com::Variant *n) { return modCustomReport::FindReportProfiles(u"Ricambi"_s, {}, {}, false, n, db, cn); },
         {}},
        {[&](com::Variant *n) {
             return modCustomReport::FindReportProfiles(table("Ricambi"), {}, u"Listino"_s, false, n, db, cn);
         },
         {"Listino"}},
    };
    for (const Case &c : cases) {
        com::Variant found;
        EXPECT_EQ(c.find(&found), !c.names.isEmpty());
        QStringList got;
        // When nothing is found there may be no array to read; the list then stays empty and is
        // compared as such.
        if (found.isArray())
            for (const com::Variant &v : found.array().values()) got << v.toString();
        got.sort();
        EXPECT_EQ(got, c.names);
    }
}

TEST_P(ReportRun, TheDataInstructionsOfTheDesignersMenuAnswerInAScript)
{
    fillArticles(2);
    // The mask draws nothing, so the rows' own text is all that is printed. PrintDataInit moves
    // through the two rows, last, previous, next, first, and ends on the first, where the printing
    // is to begin; the output below shows that no row was lost by it.
    addProfile(QStringLiteral("Dati"),
               QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd Function\r\n"
                              "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                              "  prn.TxtOut 0, 0, dsRow.FormattedColValue(\"Prezzo\") & \"|\" & dsRow.RowInvalid & \"|\" & "
                              "dsRow.DataEmpty & \"|\" & dsRow.RowCount(True) & \"|\" & "
                              "dsRow.GetReference(\"Categoria\").ColValue(\"Codice\")\r\n"
                              "  PrintReportRow = True\r\n"
                              "End Function\r\n"
                              "Function PrintDataInit(dsRow, prn)\r\n"
                              "  dsRow.RowLast: dsRow.RowPrevious: dsRow.RowNext: dsRow.RowFirst\r\n"
                              "  PrintDataInit = True\r\n"
                              "End Function\r\n"));

    EXPECT_TRUE(print(openArticles(), QStringLiteral("Dati")));

    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    // Prices 1/4 and 2/4 of a euro, shown with their two decimals.
    EXPECT_EQ(printedLines(printers->jobs().back()), (QStringList{"0,25|False|False|2|GEN", "0,50|False|False|2|GEN"}));
}

TEST_P(ReportRun, AnOutsideObjectPrintsItsPageAndTheReportGoesOn)
{
    fillArticles(1);
    const QString page = folder.filePath(QStringLiteral("pagina.htm"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>Condizioni di vendita</p></body></html>");
    // Closed before the run, so that the whole page is on disk when the script's object opens it.
    file.close();
    // The object is given its commands as texts, in order: first go to the page, then print it.
    // The TxtOut after it proves that the script continues once the object is done.
    addProfile(QStringLiteral("Oggetto"),
               QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd Function\r\n"
                              "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                              "  prn.PrintObject \"Shell.Explorer\", \"navigate \" & \"") +
                   page + QStringLiteral("\", \"ExecWB 6, 1\"\r\n"
                                         "  prn.TxtOut 0, 0, \"dopo\"\r\n"
                                         "  PrintReportRow = True\r\n"
                                         "End Function\r\n"));
    // The answer waits for the dialog the page opens during the run; its printer name is also what
    // tells the page's job from the report's.
    prompts->answerPrinterDialog({true, QStringLiteral("Magazzino"), 1});

    EXPECT_TRUE(print(openArticles(), QStringLiteral("Oggetto")));

    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    ASSERT_EQ(prompts->printerDialogs().size(), 1u) << "the page asks for its printer";
    QStringList pages, reports;
    // Jobs are told apart by the printer's name at the start of the file name, so it does not
    // matter which of the two was finished first.
    for (const QString &job : printers->jobs())
        (QFileInfo(job).fileName().startsWith(QLatin1String("Magazzino")) ? pages : reports) << job;
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_NE(kftest::findWord(kftest::pdfWords(pages.front()), QStringLiteral("Condizioni")), nullptr);
    EXPECT_NE(kftest::findWord(kftest::pdfWords(reports.front()), QStringLiteral("dopo")), nullptr)
        << "the report goes on";
}

TEST_P(ReportRun, RefusalsSayWhyAndPrintNothing)
{
    // No rows.
    EXPECT_FALSE(print(openArticles()));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Nessun elemento da stampare"));

    // No profile.
    fillArticles(3);
    EXPECT_FALSE(print(openArticles()));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    // The message names the table by its description, not by the name Articoli that the profiles
    // are stored under.
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              QStringLiteral("Report non trovato/i\r\rConfigurare almeno un Report per i dati <Articoli di magazzino>..."));
    EXPECT_TRUE(printers->jobs().isEmpty());
}

TEST_P(ReportRun, ScriptFailuresShowTheirLineAndStopTheRun)
{
    fillArticles(5);
    QString syntax = kListScript;
    syntax += QStringLiteral("x = 1 + * 2\r\n");   // line 12 of the script
    struct Case {
        const char *name;
        QString script;
        QString heading;
        int line;   // 0: no message at all
        size_t boxes = 1;
        bool result = false;
        const char *cause = nullptr;   // a text the message holds
    };
    // A script that never ends is stopped at the limit, shortened here.
    script::setUserScriptTimeout(150);
    // The limit belongs to the script host and outlasts the test, so it is put back however the
    // test ends, a failed ASSERT included.
    const auto limit = qScopeGuard([] { script::setUserScriptTimeout(0); });
    const char *stopped = "Esecuzione dello script interrotta: tempo limite superato";
    const Case cases[] = {
        {"a syntax error", syntax, QStringLiteral("Errore di inizializzazione del codice di stampa: "), 12},
        {"a run-time error in the third row",
         QString(kListScript).replace(QStringLiteral("  PrintReportRow = True\r\n"),
                                      QStringLiteral("  If nRow = 3 Then x = 1 / 0\r\n  PrintReportRow = True\r\n")),
         QStringLiteral("Errore nel codice di stampa per il (3) record: "), 10},
        {"a hook that answers nothing", QString(kListScript).remove(QStringLiteral("  PrintReportRow = True\r\n")),
         QString(), 0},
        {"a failing data initialisation",
         kListScript + QStringLiteral("Function PrintDataInit(dsRow, prn)\r\n  PrintDataInit = 1 / 0\r\nEnd Function\r\n"),
         QStringLiteral("Errore nel codice di inizializzazione dati <Articoli>: "), 13},
        // The row test's failure means: print the row; it is told for each row.
        {"a failing row test",
         kListScript + QStringLiteral("Function IgnoreReportRow(dsRow, prn)\r\n  IgnoreReportRow = 1 / 0\r\nEnd Function\r\n"),
         QStringLiteral("Errore nel codice di stampa per verificare se ignorare il record: "), 13, 5, true},
        {"a row that never ends",
         QString(kListScript).replace(QStringLiteral("  PrintReportRow = True\r\n"),
                                      QStringLiteral("  If nRow = 2 Then\r\n    Do: Loop\r\n  End If\r\n"
                                                     "  PrintReportRow = True\r\n")),
         QStringLiteral("Errore nel codice di stampa per il (2) record: "), 11, 1, false, stopped},
        {"a top-level statement that never ends", kListScript + QStringLiteral("Do: Loop\r\n"),
         QStringLiteral("Errore di inizializzazione del codice di stampa: "), 12, 1, false, stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are counted for each case on its own. The profiles and jobs of earlier cases
        // stay, so the run names its profile and the checks take the last job.
        prompts->clear();
        const QString name = QString::fromLatin1(c.name);
        addProfile(name, c.script);

        EXPECT_EQ(print(openArticles(), name), c.result);

        // A function that sets no result does not answer True, and that alone stops the run: it
        // returns false without a message.
        if (c.line == 0) {
            EXPECT_TRUE(prompts->msgBoxes().empty());
            continue;
        }
        // One box for a failure that ends the run, five for the failing row test, which is asked
        // again for each of the five rows.
        ASSERT_EQ(prompts->msgBoxes().size(), c.boxes);
        const QString text = prompts->msgBoxes().front().prompt;
        EXPECT_TRUE(text.startsWith(c.heading)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\rLinea VB: %1").arg(c.line))) << text.toStdString();
        if (c.cause) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        }
        if (c.line == 12) {
            EXPECT_FALSE(QFileInfo::exists(printers->jobs().value(printers->jobs().size() - 1))) << "nothing printed";
        }
        if (c.result) {
            EXPECT_EQ(printedLines(printers->jobs().back()).filter(QStringLiteral("ART")).size(), 5);
        }
    }
}

TEST(ReportScriptHost, MissingBlocksAreAddedUnlessTheScriptNamesThemInAnyCase)
{
    const QString note = modCustomReport::DefaultPrintNoteRowBlock();
    const QString mask = modCustomReport::DefaultRunReportMaskBlock();
    // The blocks' lengths are pinned down along with their first and last lines, so a change to
    // their text is noticed here.
    ASSERT_EQ(note.count(QStringLiteral("\r\n")), 18);
    ASSERT_EQ(mask.count(QStringLiteral("\r\n")), 13);
    EXPECT_TRUE(note.startsWith(QStringLiteral("' ") + QString(71, QLatin1Char('=')) + QStringLiteral("\r\n")));
    EXPECT_TRUE(mask.endsWith(QStringLiteral("End Function\r\n\r\n")));

    struct Case {
        QString script;
        bool notes;
        QString expected;
    };
    // The blocks follow the script with nothing put between, notes first and then the mask, so the
    // script's own lines keep their numbers. The last case shows how the names are looked for: as
    // plain text with the opening bracket, in any case, so that even a comment naming them counts
    // and nothing is added.
    const Case cases[] = {
        {QStringLiteral("x"), true, QStringLiteral("x") + note + mask},
        {QStringLiteral("x"), false, QStringLiteral("x") + mask},
        {QStringLiteral("' printnoterow( runreportmask("), true, QStringLiteral("' printnoterow( runreportmask(")},
    };
    for (const Case &c : cases) EXPECT_EQ(modCustomReport::ReportScriptText(c.script, c.notes), c.expected);
}

// Runs the ReportRun tests once for each engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ReportRun, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
