// The data grid control's exports on each engine: the shown columns and
// rows in a spreadsheet file opened on the desktop (values as the first
// program or the second took them), a stopped export, a temporary folder
// that is not there, an empty grid, and the file or archive export through
// the forms library's data save dialog with its closing message.

#include "DataGridFixture.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "testing/ScopedEnvironment.h"
#include "testing/XlsxCells.h"

#include "vy_command/ctlVyCommand.h"

#include "database/itfProgress.h"
#include "datasource/clsDataSourceEvents.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using kftest::cellRef;

// Each test binds articles, picks an export from the grid menu and reads the written file back
// cell by cell. The temporary folder is the test's own, so the path is known beforehand, and
// desktop openings are recorded in `desktop`.
class GridExports : public vytest::DataGridFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; without this wrapper
        // the tests would go on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(DataGridFixture::SetUp());
        ASSERT_TRUE(temp.isValid());
    }
    /// The articles bound and shown, the second with a note of digits.
    std::shared_ptr<clsDataSource> shownArticles(int count)
    {
        fillArticles(count);
        // The note is written before the data source is opened, so the rows it reads already hold
        // the digits.
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET Note = '12345' WHERE Codice = 'ART000002'"_s);
        auto ds = openArticles();
        showBound(ds);
        return ds;
    }
    /// Column positions of the sheet by field name.
    QHash<QString, int> sheetColumns() const
    {
        // Positions count from 0 in the grid's own column order. The tests use them as sheet
        // columns too, which holds only while the export keeps that order.
        QHash<QString, int> at;
        for (int c = 0; c < grid->ColCount(); ++c) at.insert(grid->DataGrid()->columns().Item(c).DataField(), c);
        return at;
    }
    // Both spreadsheet exports are read back from this one path, so cells must be fetched again
    // after the second export.
    QString file() const { return QDir(temp.path()).filePath(u"ArticoliTmp.xlsx"_s); }
    void choose(const char *caption) const { vytest::menuItem(grid, QString::fromUtf8(caption))->trigger(); }

    // Must stay declared before tmpDir, whose initializer reads temp.path(). Members are destroyed
    // in reverse, so the environment guards end before the folder is removed.
    QTemporaryDir temp;
    quorviktest::ScopedEnv noTemp{"TEMP", QByteArray()};
    quorviktest::ScopedEnv noTmp{"TMP", QByteArray()};
    quorviktest::ScopedEnv tmpDir{"TMPDIR", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
};

TEST_P(GridExports, TheSheetsOfTheTwoProgramsHoldTheCaptionsAndTheValuesEachTook)
{
    auto ds = shownArticles(3);
    const auto at = sheetColumns();

    choose("Esporta MS Excel...");

    ASSERT_EQ(desktop.opened, QStringList{file()});
    auto cells = kftest::xlsxCells(file());
    // cellRef counts rows and columns from 0: row 0 holds the captions and row 2 the second
    // article. The prefix tells the kind of cell: s: text, n: number, d: date.
    EXPECT_EQ(cells.value(cellRef(0, at["Codice"])), "s:Codice") << "the captions first";
    EXPECT_EQ(cells.value(cellRef(2, at["Codice"])), "s:ART000002");
    EXPECT_EQ(cells.value(cellRef(2, at["Quantita"])), "n:2");
    EXPECT_EQ(cells.value(cellRef(2, at["Prezzo"])), "n:0.5");
    EXPECT_EQ(cells.value(cellRef(2, at["Note"])), "s:12345") << "a text of digits stays a text";
    // A date is a day count with the time as a fraction: 45413 is 1 May 2024 and 10:00 is 10/24 =
    // 0.41666..., so only the leading digits are compared.
    EXPECT_TRUE(cells.value(cellRef(1, at["Data"])).startsWith(QLatin1String("d:45413.41666")))
        << cells.value(cellRef(1, at["Data"])).toStdString();
    // FormattedColValue reads the current row, so the source is moved to the third article before
    // comparing with sheet row 3.
    ds->RowLast();
    EXPECT_EQ(cells.value(cellRef(3, at["Attivo"])), u"s:"_s + ds->FormattedColValue(com::Variant(u"Attivo"_s)))
        << "a Boolean as the column shows it";
    EXPECT_FALSE(cells.contains(cellRef(4, 0))) << "three rows";
    EXPECT_TRUE(grid->DataGrid()->isEnabled()) << "the busy state is over";
    EXPECT_FALSE(ds->Events()->DisableEvents());

    choose("Esporta Open Office Calc...");

    cells = kftest::xlsxCells(file());
    EXPECT_EQ(cells.value(cellRef(2, at["Note"])), "s:12345");
    EXPECT_EQ(cells.value(cellRef(2, at["Quantita"])), "n:2");
    EXPECT_EQ(cells.value(cellRef(1, at["Data"])), "s:01/05/2024 10:00:00") << "a date as the column shows it";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(GridExports, AStoppedExportKeepsTheRowsWrittenAndStillOpens)
{
    shownArticles(3);
    auto *stop = grid->findChild<vy::ctlVyCommand *>(u"cmdStop"_s);
    int progressCalls = 0;
    // A zero timer fires only when events are processed. Nothing between here and the checks does
    // that except the export itself, so one call proves that it handles events while running and
    // that Stop can reach it.
    QTimer::singleShot(0, grid, [&] {
        ++progressCalls;
        emit stop->Click();
    });

    choose("Esporta MS Excel...");

    EXPECT_EQ(progressCalls, 1);
    ASSERT_EQ(desktop.opened.size(), 1);
    const auto cells = kftest::xlsxCells(file());
    EXPECT_TRUE(cells.contains(u"A1"_s));
    // A1 is the caption and A2 to A4 would be the three articles, so a missing A4 means that the
    // last one was not written.
    EXPECT_FALSE(cells.contains(u"A4"_s)) << "not every row was written";
    EXPECT_FALSE(stop->isVisible());
}

TEST_P(GridExports, ATemporaryFolderThatIsNotThereFailsWithTheProgramsMessage)
{
    shownArticles(2);
    // Overrides the fixture's TMPDIR for this test with a subfolder that is not created.
    quorviktest::ScopedEnv gone{"TMPDIR", QDir(temp.path()).filePath(u"manca"_s).toLocal8Bit()};

    choose("Esporta MS Excel...");
    choose("Esporta Open Office Calc...");

    EXPECT_EQ(vytest::lines(forms->calls), vytest::lines({u"ShowException Esportazione in MS Excel non riuscita..."_s,
                                                          u"ShowException Esportazione in Open Office Calc non "
                                                          u"riuscita..."_s}));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(grid->DataGrid()->isEnabled());
}

TEST_P(GridExports, AnEmptyGridGivesTheCaptionsOnly)
{
    // The condition matches no row, so the source has its columns but no records.
    auto none = table("Articoli")->GetDataSource(cn, u"1=0"_s);
    showBound(none);

    choose("Esporta MS Excel...");

    const auto cells = kftest::xlsxCells(file());
    EXPECT_EQ(cells.value(u"A1"_s), "s:Codice");
    EXPECT_FALSE(cells.contains(u"A2"_s));
}

TEST_P(GridExports, TheFileOrArchiveExportSaysItIsDoneUnlessStopped)
{
    QAction *print = vytest::menuItem(grid, u"Stampa..."_s);
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
    choose("Esporta File / Database...");
    EXPECT_EQ(prompts->beeps(), 1) << "no data source";

    shownArticles(2);
    bool busyMeanwhile = false;
    // Runs while the export call is in progress, the only moment at which the grid's busy state
    // can be seen from here.
    forms->duringExport = [&](const std::shared_ptr<itfProgress> &progress) {
        busyMeanwhile = !grid->DataGrid()->isEnabled();
        EXPECT_TRUE(progress->OnProgress(Kestrel_ActionEvents(1018), 2, 1, nullptr, nullptr));
    };
    choose("Esporta File / Database...");

    EXPECT_EQ(vytest::lines(forms->calls), vytest::lines({u"ShowRecordsetExportEx Articoli parent= progress=1 000"_s}));
    EXPECT_TRUE(busyMeanwhile);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"ESPORTAZIONE COMPLETATA"_s);
    EXPECT_TRUE(grid->DataGrid()->isEnabled());

    prompts->clear();
    forms->duringExport = [&](const std::shared_ptr<itfProgress> &progress) {
        // Stop is pressed before progress is reported, so OnProgress answers false where it
        // answered true in the first run; that answer tells the export to end.
        emit grid->findChild<vy::ctlVyCommand *>(u"cmdStop"_s)->Click();
        EXPECT_FALSE(progress->OnProgress(Kestrel_ActionEvents(1018), 2, 1, nullptr, nullptr));
    };
    choose("Esporta File / Database...");
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "no message after a stop";
}

INSTANTIATE_TEST_SUITE_P(Engines, GridExports, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
