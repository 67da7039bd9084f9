// The row browser's exports and what it does with bad input: the grid to a
// spreadsheet file opened on the desktop (values as they are, or numbers as
// numbers and the rest as shown text), a stopped export, the page for the
// web browser, a temporary folder that is not there, and a row deleted from
// under the grid.

#include "BrowserArchive.h"
#include "DesktopOpens.h"

#include "testing/XlsxCells.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Menus.h"
#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

using kforms::frmDataGrid;
using kftest::cellRef;

// Runs the grid's exports into a temporary folder of its own and reads back the files they leave
// there. A test queues the answers to the questions it expects, drives the browser through
// inBrowser(), then checks the file, the recorded message boxes and what was handed to the
// desktop. Those checks come after the window has closed, so anything a test needs from the grid
// is copied out inside the callback. The suite runs once for every engine in kEngines.
class BrowserExports : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in a called function ends that function alone; the macro makes it end
        // this one too, so no rows are filled into an archive whose set-up failed.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(3);
        // A text made of digits tells the two spreadsheet exports apart: 12345 is expected as text
        // in one and as a number in the other.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Note = '12345' WHERE Codice = 'ART000002'"));
        ASSERT_TRUE(temp.isValid());
    }
    /// Runs `act` in an open list browser of the articles, then closes it.
    void inBrowser(const std::function<void(frmDataGrid &)> &act)
    {
        // The callback is registered before ShowRows because it has to run while that call is
        // still in progress: the tests read what `act` stored as soon as it returns.
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            ui::testing::settle();
            act(w);
            // An `act` that presses Enter on a row may have closed the window already.
            if (w.isVisible()) w.Unload();
        });
        chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));
    }
    static void choose(frmDataGrid &w, const char *item)
    {
        w.findChild<ui::MenuItem *>(QString::fromLatin1(item))->trigger();
        ui::testing::settle();
    }
    /// The grid's columns by field name: their positions in the sheet.
    static QHash<QString, int> columnsOf(frmDataGrid &w)
    {
        QHash<QString, int> at;
        auto *grid = w.findChild<ui::DataGrid *>("dgView");
        // Positions count from 0, like the rows given to cellRef: row 0 holds the captions and row
        // 1 the first article. Looking columns up by field keeps the tests independent of the
        // grid's column order.
        for (int c = 0; c < grid->columns().Count(); ++c) at.insert(grid->columns().Item(c).DataField(), c);
        return at;
    }

    // Must stay declared before tmpDir, whose initializer reads its path: members are built in
    // declaration order and destroyed in reverse, so the folder also outlives the setting that
    // names it.
    QTemporaryDir temp;
    quorviktest::ScopedEnv noTemp{"TEMP", QByteArray()};
    quorviktest::ScopedEnv noTmp{"TMP", QByteArray()};
    quorviktest::ScopedEnv tmpDir{"TMPDIR", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
    com::Variant chosen;
};

TEST_P(BrowserExports, TheSpreadsheetOfExcelHoldsTheGridsCaptionsAndTheValuesAsTheyAre)
{
    QHash<QString, int> at;
    inBrowser([&](frmDataGrid &w) {
        at = columnsOf(w);
        choose(w, "mnuExportGrid_EXCEL");
    });

    const QString file = QDir(temp.path()).filePath(QStringLiteral("ArticoliTmp.xlsx"));
    ASSERT_EQ(desktop.opened, QStringList{file});
    const auto cells = kftest::xlsxCells(file);
    EXPECT_EQ(cells.value(cellRef(0, at["Codice"])), "s:Codice") << "the captions first";
    EXPECT_EQ(cells.value(cellRef(0, at["Quantita"])), "s:Quantita");
    EXPECT_EQ(cells.value(cellRef(2, at["Codice"])), "s:ART000002");
    EXPECT_EQ(cells.value(cellRef(2, at["Quantita"])), "n:2");
    EXPECT_EQ(cells.value(cellRef(2, at["Prezzo"])), "n:0.5");
    EXPECT_EQ(cells.value(cellRef(3, at["Attivo"])), "b:1") << "the third article is active";
    // The day and its fraction: 45413 is 1 May 2024 and 10:00 is 10/24 = 0.41666..., which does
    // not end, hence the comparison of the beginning alone.
    EXPECT_TRUE(cells.value(cellRef(1, at["Data"])).startsWith(QLatin1String("d:45413.41666")))
        << cells.value(cellRef(1, at["Data"])).toStdString();
    EXPECT_EQ(cells.value(cellRef(2, at["Note"])), "s:12345") << "a text of digits stays a text";
    EXPECT_FALSE(cells.contains(cellRef(1, at["Note"]))) << "no value, no cell";
    EXPECT_FALSE(cells.contains(cellRef(4, 0))) << "three rows";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// Uses the same rows and file name as the Excel test, so the differing expectations come from the
// menu item alone.
TEST_P(BrowserExports, TheSpreadsheetOfCalcHoldsNumbersAsNumbersAndTheRestAsShown)
{
    QHash<QString, int> at;
    inBrowser([&](frmDataGrid &w) {
        at = columnsOf(w);
        choose(w, "mnuExportGrid_CALC");
    });

    const auto cells = kftest::xlsxCells(QDir(temp.path()).filePath(QStringLiteral("ArticoliTmp.xlsx")));
    EXPECT_EQ(cells.value(cellRef(2, at["Note"])), "n:12345") << "a text of digits reads as a number";
    EXPECT_EQ(cells.value(cellRef(2, at["Quantita"])), "n:2");
    EXPECT_EQ(cells.value(cellRef(1, at["Data"])), "s:01/05/2024 10:00:00") << "a date as the column shows it";
    // True is -1 as a Variant Boolean's number, where the Excel export writes the same value as a
    // Boolean cell holding 1.
    EXPECT_EQ(cells.value(cellRef(3, at["Attivo"])), "n:-1") << "a Boolean reads as its number";
    EXPECT_EQ(cells.value(cellRef(1, at["Codice"])), "s:ART000001");
}

TEST_P(BrowserExports, AStoppedExportKeepsTheRowsWrittenAndStillOpens)
{
    // The zero timer is set before the export starts, so it fires as soon as the export lets
    // pending events run. Set after choose(), it would come when the file was already finished.
    inBrowser([&](frmDataGrid &w) {
        // Stop is pressed while the first row is written.
        QTimer::singleShot(0, &w, [&w] { emit w.findChild<vy::ctlVyCommand *>("cmdStop")->Click(); });
        choose(w, "mnuExportGrid_EXCEL");
    });

    ASSERT_EQ(desktop.opened.size(), 1);
    const auto cells = kftest::xlsxCells(desktop.opened.first());
    EXPECT_TRUE(cells.contains(QStringLiteral("A1")));
    // Row 1 holds the captions, so A4 would be the third article. How many of the first two were
    // written is left open.
    EXPECT_FALSE(cells.contains(QStringLiteral("A4"))) << "not every row was written";
}

TEST_P(BrowserExports, ThePageForTheWebBrowserReplacesTheOldOne)
{
    const QString page = QDir(temp.path()).filePath(QStringLiteral("ArticoliTmp.htm"));
    {
        // The inner block closes the old file, and so flushes it, before the export writes to the
        // same path.
        QFile old(page);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchia");
    }
    prompts->answerMsgBox(ui::vbNo);

    inBrowser([&](frmDataGrid &w) { choose(w, "mnuBrowserExport"); });

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Vuoi modificare la sequenza dei campi per il browser ?");
    EXPECT_EQ(desktop.opened, QStringList{page});
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray html = written.readAll();
    // The old text must be gone from the start of the page, and the last article's code must be in
    // it, so the file was replaced and written to its end.
    EXPECT_FALSE(html.startsWith("vecchia"));
    EXPECT_TRUE(html.contains("ART000003"));
}

TEST_P(BrowserExports, AnExportNoProgramOpensSaysWhereItWasWrittenAndThePageNamesItsCharset)
{
    // A desktop with no program for either kind of file.
    desktop.typesWithoutProgram = {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
                                   QStringLiteral("text/html")};
    // The accented letter is one byte, E8, in windows-1252 but two, C3 A8, in UTF-8, so the page's
    // bytes show which encoding was written.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Descrizione = 'Caffè' WHERE Codice = 'ART000001'"));
    const struct {
        const char *item;
        const char *file;
    } exports[] = {{"mnuExportGrid_EXCEL", "ArticoliTmp.xlsx"}, {"mnuBrowserExport", "ArticoliTmp.htm"}};
    for (const auto &e : exports) {
        SCOPED_TRACE(e.item);
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);   // the page's field sequence kept

        inBrowser([&](frmDataGrid &w) { choose(w, e.item); });

        const QString file = QDir(temp.path()).filePath(QString::fromLatin1(e.file));
        ASSERT_TRUE(QFileInfo::exists(file));
        ASSERT_FALSE(prompts->msgBoxes().empty());
        // The last box is the one to look at: the page export first asks about the field sequence,
        // and its notice follows that question.
        const auto &told = prompts->msgBoxes().back();
        EXPECT_EQ(told.prompt, QStringLiteral("Nessun programma del sistema ha potuto aprire il file esportato, che si "
                                              "trova in:\r\r")
                                   + QDir::toNativeSeparators(file));
        // The mask keeps the icon bits of a message box style, 0x10 to 0x40, so buttons and
        // default button are not compared.
        EXPECT_EQ(told.style & 0x70, ui::vbInformation);
    }
    EXPECT_TRUE(desktop.opened.isEmpty()) << "nothing handed to the desktop";
    QFile page(QDir(temp.path()).filePath(QStringLiteral("ArticoliTmp.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.startsWith("<HTML><HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=windows-1252\">\r\n"))
        << html.left(120).toStdString();
    EXPECT_TRUE(html.contains("Caff\xE8")) << "the letters in the code page the page names";
}

TEST_P(BrowserExports, ATemporaryFolderThatIsNotThereIsToldWritesNothingAndTheWindowGoesOn)
{
    const QString missing = temp.filePath(QStringLiteral("sparita"));
    // Replaces the fixture's TMPDIR for this test with a folder that is named but not created.
    quorviktest::ScopedEnv gone{"TMPDIR", missing.toLocal8Bit()};
    prompts->answerMsgBox(ui::vbNo);

    inBrowser([&](frmDataGrid &w) {
        // The export fails first and Enter comes second, so a row in `chosen` proves that the
        // window still answers after the failure.
        choose(w, "mnuExportGrid_EXCEL");
        w.findChild<ui::DataGrid *>("dgView")->setFocus();
        QTest::keyClick(w.findChild<ui::DataGrid *>("dgView"), Qt::Key_Return);
        ui::testing::settle();
    });

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("Esportazione in MS Excel non riuscita...")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A relative path is looked up in the working folder, where a file would land if the export
    // dropped the missing folder from its path.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("ArticoliTmp.xlsx"))) << "nor in the working folder";
    EXPECT_FALSE(chosen.isNullish()) << "the browser still chooses a row afterwards";
}

TEST_P(BrowserExports, ARowDeletedFromUnderTheGridIsNotChosenAndTheWindowGoesOn)
{
    QString told;
    int rowsAfter = 0;
    inBrowser([&](frmDataGrid &w) {
        auto *grid = w.findChild<ui::DataGrid *>("dgView");
        grid->setFocus();
        // Another workstation deletes the first article, which the grid stands on.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'ART000001'"));
        QTest::keyClick(grid, Qt::Key_Return);
        ui::testing::settle();
        // Message and row count are taken between the two Enter presses, since the second one may
        // close the window. With no message the text stays empty and the comparison below fails
        // plainly.
        told = prompts->msgBoxes().empty() ? QString() : prompts->msgBoxes().back().prompt;
        rowsAfter = grid->ApproxCount();
        QTest::keyClick(grid, Qt::Key_Return);
        ui::testing::settle();
    });

    EXPECT_EQ(told, "L'elemento selezionato non è più presente in archivio: l'elenco viene aggiornato.");
    EXPECT_EQ(rowsAfter, 2) << "the rows are read again";
    ASSERT_FALSE(chosen.isNullish()) << "the window goes on: the next Enter chooses a row that is there";
    // The chosen row is looked up through a newly opened data source, so the check rests on what
    // the archive holds now and not on the grid's earlier reading.
    auto check = openArticles();
    ASSERT_TRUE(check->FindRowOID(chosen, false));
    EXPECT_EQ(check->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART000002");
}

INSTANTIATE_TEST_SUITE_P(Engines, BrowserExports, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
