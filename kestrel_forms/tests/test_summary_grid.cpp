// The summary window over 5,000 sales on each engine (SummaryArchive.h
// works the sums out): an expression and a reference composed into the
// selection, two columns grouped by the database, a reference taken as it
// is, the checks of the choices, the totals and the axis swap, the chart in
// each type with its copy and print, and the profiles in the user's store.

#include "SummaryArchive.h"

#include "kestrel_forms/analysis/SummaryChart.h"
#include "kestrel_forms/analysis/SummaryLayout.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/testing/UiTestSupport.h"

#include "os/UserSettings.h"
#include "testing/PdfWords.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>

#include <string>
#include <tuple>
#include <vector>

namespace kftest {
namespace {

using namespace Qt::StringLiterals;
using kforms::clsKestrelForm;
using kforms::frmBiDimGridAndGraph;

// Each test passes open() a lambda that works the window as a person would, through its boxes, F3
// and the menus, and copies what it sees into locals. The checks mostly come after open() has
// returned. The helpers find controls by name and cells by their headers, so the tests do not
// depend on positions in the grid.
class SummaryGrid : public SummaryArchive {
protected:
    /// Opens the summary on the sales, as the entry object does (read-only),
    /// and runs `drive` once it shows; the window is closed afterwards.
    void open(const std::function<void(frmBiDimGridAndGraph &)> &drive)
    {
        // The first opening keeps its source in base, so a second opening in the same test works
        // on the same object, and a test can compare it with the one the grid uses. A test that
        // needs its own selection fills base beforehand.
        std::shared_ptr<clsDataSource> ds = base ? base : sales();
        base = ds;
        // Registered before the window is opened, as the lambda has to run while the call below is
        // showing it. A lambda may close the window itself, hence the check on isVisible.
        whenShown<frmBiDimGridAndGraph>([&](frmBiDimGridAndGraph &w) {
            ui::testing::settle();
            drive(w);
            if (w.isVisible()) w.close();
        });
        clsKestrelForm::Implicit()->EditBiDimDataGrid(ds);
    }
    static ui::ComboBox *chooser(frmBiDimGridAndGraph &w, const char *name) { return ui::control<ui::ComboBox>(&w, name); }
    /// Chooses the entry of that caption.
    static void choose(frmBiDimGridAndGraph &w, const char *name, const QString &entry)
    {
        auto *box = chooser(w, name);
        const int at = box->findText(entry);
        // A failed ASSERT leaves only this helper: the test goes on with the box as it was, and
        // the message names the box and the entry.
        ASSERT_GE(at, 0) << name << ": " << entry.toStdString();
        box->setListIndex(at);
    }
    static vy::ctlVyBidimData *grid(frmBiDimGridAndGraph &w) { return ui::control<vy::ctlVyBidimData>(&w, "ctlBidimData"); }
    /// The grid's cell under the column header and in the row of that header.
    static QString cell(frmBiDimGridAndGraph &w, const QString &column, const QString &row)
    {
        const ui::MSFlexGrid &g = *grid(w)->InternalGrid();
        int c = -1, r = -1;
        for (int i = 0; i < g.Cols(); ++i)
            if (g.TextMatrix(0, i) == column) c = i;
        for (int j = 0; j < g.Rows(); ++j)
            if (g.TextMatrix(j, 0) == row) r = j;
        if (c < 0 || r < 0) return u"<none>"_s;
        return g.TextMatrix(r, c);
    }
    static QChart *shownChart(frmBiDimGridAndGraph &w)
    {
        // The view may not exist yet or may be hidden behind the grid; both count as no chart
        // shown.
        auto *view = w.findChild<QChartView *>(u"chartView"_s);
        return view && view->isVisible() ? view->chart() : nullptr;
    }
    static ui::MenuItem *typeEntry(frmBiDimGridAndGraph &w, int index)
    {
        // The twelve entries share one object name and are told apart by their Index alone.
        for (auto *item : w.findChildren<ui::MenuItem *>(u"mnuGraphType"_s))
            if (item->Index() == index) return item;
        return nullptr;
    }
    static void apply(frmBiDimGridAndGraph &w) { QTest::keyClick(&w, Qt::Key_F3); }
    // Reading also clears the record, so each call gives the messages since the last one. It can
    // be const because only the object behind the pointer changes.
    QStringList said() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        prompts->clear();
        return out;
    }
    QString stored(const QString &section, const QString &key) const
    {
        return vb::HasSetting(u"Negozio"_s, section, key) ? vb::GetSetting(u"Negozio"_s, section, key) : u"<none>"_s;
    }

    std::shared_ptr<clsDataSource> base;
};

// Runs every TEST_P of this fixture once for each engine; the layout test further down is a plain
// TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, SummaryGrid, ::testing::ValuesIn(kEngines), engineName);

TEST_P(SummaryGrid, AMonthExpressionByCustomerSumsTheTotalsInAComposedSelection)
{
    QString fields, groups, months, customers;
    bool readOnlyCopy = false;
    open([&](frmBiDimGridAndGraph &w) {
        // Typed as free text, since an expression is no entry of the list; choose() would fail on
        // it.
        chooser(w, "cboX")->setText(u"MONTH(Data)"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        apply(w);
        const auto copy = grid(w)->DataSourceBase();
        // An ASSERT in here leaves the lambda only, so open() still closes the window, and the
        // checks after it run on empty texts.
        ASSERT_TRUE(copy);
        readOnlyCopy = copy != base;
        fields = copy->SelFields();
        groups = copy->SelGroupBy();
        const QStringList customerNames = {u"Anna"_s, u"Bruno"_s, u"Carla"_s, u"Dario"_s, u"Elena"_s};
        // The customers are the rows and the months the columns. The five January cells must add
        // up to January's total below: 117,6 + 115,85 + 117,6 + 116,55 + 115,15 = 582,75.
        for (const QString &c : customerNames) customers += cell(w, u"1"_s, c) + u" "_s;
        for (const char *m : {"1", "2", "10", "12"}) months += cell(w, QString::fromLatin1(m), u"[ TOT ]"_s) + u" "_s;
        // The totals column, one sum for each customer, and then the corner cell where both totals
        // meet: 1400,35 + 1400 + 1399,65 + 1399,3 + 1398,95 = 6998,25.
        for (const QString &c : customerNames) months += cell(w, u"[ TOT ]"_s, c) + u" "_s;
        months += cell(w, u"[ TOT ]"_s, u"[ TOT ]"_s);
        // The counts of value columns and rows leave the totals out: twelve months and five
        // customers.
        EXPECT_EQ(grid(w)->GetGridValueCols(), 12);
        EXPECT_EQ(grid(w)->GetGridValueRows(), 5);
    });

    EXPECT_TRUE(readOnlyCopy) << "a copy of the data source";
    // The expression is put in parentheses and given a name of its own, COL_, so that it can be
    // read back as a column. The empty grouping below means that the database returns single sales
    // and the adding up is done after it.
    EXPECT_EQ(fields, u"(MONTH(Data)) AS COL_,Cliente,Totale"_s);
    EXPECT_EQ(groups, u""_s);
    EXPECT_EQ(customers, u"117,6 115,85 117,6 116,55 115,15 "_s) << "January of each customer";
    EXPECT_EQ(months, u"582,75 584,15 581,7 581,35 1400,35 1400 1399,65 1399,3 1398,95 6998,25"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(SummaryGrid, TwoColumnsWithoutAUniqueIndexAreGroupedByTheDatabase)
{
    struct Case {
        const char *value;
        const char *fields;
    };
    // The aggregate keeps the column's own name as its alias, so the value is still found under
    // "Totale" or "Note".
    const Case cases[] = {
        {"Totale", "Mese,Zona,SUM(Totale) AS Totale"},
        // A text is no sum: the greatest of each cell.
        {"Note", "Mese,Zona,MAX(Note) AS Note"},
    };
    static_assert(std::size(cases) == 2);
    for (const Case &c : cases) {
        QString fields, groups, sums;
        open([&](frmBiDimGridAndGraph &w) {
            choose(w, "cboX", u"Mese"_s);
            choose(w, "cboY", u"Zona"_s);
            chooser(w, "cboValue")->setText(QString::fromLatin1(c.value));
            apply(w);
            // With no source bound the texts stay empty, and the comparisons after the window has
            // closed report it.
            if (auto copy = grid(w)->DataSourceBase()) {
                fields = copy->SelFields();
                groups = copy->SelGroupBy();
            }
            // Reads January, the whole year, December and the grand total. For Z1 these must equal
            // Anna's 117,6 and 1400,35 from the test by customer: sums made by the database and
            // sums of single sales have to agree.
            sums = cell(w, u"1"_s, u"Z1"_s) + u" "_s + cell(w, u"[ TOT ]"_s, u"Z1"_s) + u" "_s
                   + cell(w, u"12"_s, u"[ TOT ]"_s) + u" "_s + cell(w, u"[ TOT ]"_s, u"[ TOT ]"_s);
        });
        EXPECT_EQ(fields, QString::fromLatin1(c.fields)) << c.value;
        EXPECT_EQ(groups, u"Mese,Zona"_s) << c.value;
        // The zones are the customers': Z1 is Anna's sales.
        if (QLatin1String(c.value) == QLatin1String("Totale")) EXPECT_EQ(sums, u"117,6 1400,35 581,35 6998,25"_s);
    }
}

// A field the data source has and the table has not (an expression of its
// own selection) is taken with the data source as it is, read-only.
TEST_P(SummaryGrid, AFieldOfTheDataSourceAloneIsTakenWithItAsItIs)
{
    // "Doppio" exists only in this source's selection, so a new selection composed from the table
    // could not contain it. The filter leaves December alone. As base is filled here, open() uses
    // it in place of the plain sales.
    base = table("Vendite")->GetDataSource(cn, oqoSimple, false, u"Mese = 12"_s, {}, {}, 0, u"*,(Totale * 2) AS Doppio"_s);
    base->OpenData();
    std::shared_ptr<clsDataSource> bound;
    QString december;
    open([&](frmBiDimGridAndGraph &w) {
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        chooser(w, "cboValue")->setText(u"Doppio"_s);
        apply(w);
        bound = grid(w)->DataSourceBase();
        december = cell(w, u"12"_s, u"Elena"_s);
    });

    // Compares the pointers and not the contents: the grid must hold the very object that was
    // opened.
    EXPECT_EQ(bound, base) << "no copy is made";
    EXPECT_EQ(december, u"230,3"_s) << "Elena's December, 115,15, twice";
}

TEST_P(SummaryGrid, MissingOrEqualChoicesAreToldAndLeaveTheGridEmpty)
{
    struct Case {
        const char *x, *y, *value;
        const char *message;
        const char *focus;
    };
    // A null message marks choices that must be let through. That row stands last because the rows
    // before it expect the grid to have no data source, and it may give it one.
    const Case cases[] = {
        {"", "Mese", "Totale", "Devi selezionare il campo per compilare l'asse orizzontale (X)", "cboX"},
        {"Mese", "", "Totale", "Devi selezionare il campo per compilare l'asse verticale (Y)", "cboY"},
        {"Mese", "Mese", "Totale", "Specificare campi differenti per le gli assi (X/Y)", "cboX"},
        {"Mese", "Zona", "", "Devi selezionare il campo contenente i valori che compilano la griglia", "cboValue"},
        // Other letters' case: two fields.
        {"mese", "Mese", "Totale", nullptr, nullptr},
    };
    open([&](frmBiDimGridAndGraph &w) {
        for (const Case &c : cases) {
            chooser(w, "cboX")->setText(QString::fromLatin1(c.x));
            chooser(w, "cboY")->setText(QString::fromLatin1(c.y));
            chooser(w, "cboValue")->setText(QString::fromLatin1(c.value));
            // Setting the boxes comes before this, so only what apply itself says is compared.
            prompts->clear();
            apply(w);
            if (!c.message) {
                // Looks only for the message on equal axes, the one that contains "assi". The
                // names differ in case alone, and a comparison that ignored case would raise it.
                EXPECT_EQ(said().filter(u"assi"_s), QStringList()) << c.x << "/" << c.y;
                continue;
            }
            EXPECT_EQ(said(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_FALSE(grid(w)->DataSourceBase()) << "the grid stays empty";
            QWidget *focused = QApplication::focusWidget();
            // The focus may sit on the box itself or on a child such as its edit field, so either
            // is accepted.
            EXPECT_TRUE(focused == chooser(w, c.focus) || chooser(w, c.focus)->isAncestorOf(focused)) << c.message;
        }
    });
}

TEST_P(SummaryGrid, TheTotalsFollowTheirBoxesAndTheSwapTurnsTheGrid)
{
    int starts = 0, startsAfterTotals = 0;
    QString before, after, swapped, freeSwap;
    int rowsSwapped = 0;
    bool emptiedBySwap = false;
    open([&](frmBiDimGridAndGraph &w) {
        // Connected before the first build, so that all rebuilds are counted.
        QObject::connect(grid(w), &vy::ctlVyBidimData::OnRebuildStart, &w, [&] { ++starts; });
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        ui::control<ui::CheckBox>(&w, "chkColTotals")->setValue(ui::vbUnchecked);
        ui::control<ui::CheckBox>(&w, "chkRowTotals")->setValue(ui::vbUnchecked);
        apply(w);
        before = cell(w, u"[ TOT ]"_s, u"Anna"_s) + u"/"_s + cell(w, u"1"_s, u"[ TOT ]"_s);
        // The count so far is kept, so that only rebuilds caused by ticking the box show in the
        // difference.
        const int built = starts;
        ui::control<ui::CheckBox>(&w, "chkRowTotals")->setValue(ui::vbChecked);
        startsAfterTotals = starts - built;
        // Row totals add one column with a sum for each row: Anna's 1400,35 appears, while the
        // totals row under January is still missing.
        after = cell(w, u"[ TOT ]"_s, u"Anna"_s) + u"/"_s + cell(w, u"1"_s, u"[ TOT ]"_s);

        // A person clicks the swap symbol.
        auto *swap = ui::control<QLabel>(&w, "lblReverseXY");
        ui::testing::personClicks(swap, swap->rect().center());
        swapped = chooser(w, "cboX")->Text() + u"/"_s + chooser(w, "cboY")->Text();
        // With the axes turned, the twelve months run down the grid where the five customers were,
        // which shows that the grid followed the boxes.
        rowsSwapped = grid(w)->GetGridValueRows();

        // X is now an expression, which is no entry of Y's list. The swap can give X the entry
        // "Mese" from Y, but Y has nothing to take and ends at index -1, so an axis is missing and
        // the grid loses its source.
        chooser(w, "cboX")->setText(u"MONTH(Data)"_s);
        ui::testing::personClicks(swap, swap->rect().center());
        freeSwap = chooser(w, "cboX")->Text() + u"/"_s + QString::number(chooser(w, "cboY")->ListIndex());
        emptiedBySwap = !grid(w)->DataSourceBase();
    });

    EXPECT_EQ(before, u"<none>/<none>"_s) << "neither totals column nor row";
    EXPECT_EQ(startsAfterTotals, 0) << "the totals come without a rebuild";
    EXPECT_EQ(after, u"1400,35/<none>"_s);
    EXPECT_EQ(swapped, u"Cliente/Mese"_s);
    EXPECT_EQ(rowsSwapped, 12) << "the months down the grid";
    EXPECT_EQ(freeSwap, u"Mese/-1"_s) << "X takes Y's entry, Y is left without one";
    EXPECT_TRUE(emptiedBySwap) << "nothing built";
}

TEST_P(SummaryGrid, TheChartDrawsEachOfTheTwelveTypesWithoutTheTotals)
{
    struct Case {
        // The entry is the menu's index. Of the chart types only 14 is looked at by the loop, to
        // pass over the axis checks.
        int entry, chartType;
        // Twelve where each month is a series of its own, one for chart types 0 and 1, whose
        // single bar series holds the months, and five for type 14, the number of customers.
        qsizetype series;
    };
    // Twelve months along X are the series, the five customers the categories.
    const Case cases[] = {{1, 0, 1},  {2, 2, 12}, {3, 4, 12}, {4, 6, 12},  {5, 8, 12},  {6, 1, 1},
                          {7, 3, 12}, {8, 5, 12}, {9, 7, 12}, {10, 9, 12}, {11, 14, 5}, {12, 16, 12}};
    // Stops the build if a row is added or dropped, so the table keeps to the twelve entries of
    // the menu.
    static_assert(std::size(cases) == 12);
    QStringList entries;
    bool gridBack = false, printOffAfter = true, printOnWithChart = false;
    open([&](frmBiDimGridAndGraph &w) {
        for (int i = 1; i <= 12; ++i) entries << typeEntry(w, i)->Caption();
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        ui::control<ui::CheckBox>(&w, "chkGraph")->setValue(ui::vbChecked);
        apply(w);
        printOnWithChart = w.findChild<ui::MenuItem *>(u"mnuPrintGraph"_s)->isEnabled();
        for (const Case &c : cases) {
            // Only the type is changed here. The data was applied once before the loop, and each
            // entry has to redraw it without another F3.
            typeEntry(w, c.entry)->trigger();
            QChart *chart = shownChart(w);
            ASSERT_TRUE(chart) << c.entry;
            EXPECT_EQ(chart->series().size(), c.series) << c.entry;
            EXPECT_TRUE(typeEntry(w, c.entry)->Checked());
            EXPECT_EQ(w.findChild<QChartView *>(u"chartView"_s) != nullptr, true);
            EXPECT_FALSE(grid(w)->isVisible()) << "the chart in the grid's place";
            EXPECT_TRUE(chart->legend()->isVisible());
            // The pie has no horizontal axis, so the category checks do not apply to it.
            if (c.chartType == 14) continue;
            const auto axes = chart->axes(Qt::Horizontal);
            // The axis is taken by index and cast just below, so exactly one must be there first.
            // Five captions and no "[ TOT ]" among them show that the totals stay out of the
            // chart.
            ASSERT_EQ(axes.size(), 1);
            // The rows' captions as the grid gives them, each with a blank after it.
            EXPECT_EQ(static_cast<QBarCategoryAxis *>(axes[0])->categories(),
                      (QStringList{u"Anna "_s, u"Bruno "_s, u"Carla "_s, u"Dario "_s, u"Elena "_s}))
                << "no totals category";
        }
        ui::control<ui::CheckBox>(&w, "chkGraph")->setValue(ui::vbUnchecked);
        gridBack = grid(w)->isVisible() && !shownChart(w);
        // Holds whether printing is still enabled, so False is expected; it starts as True so that
        // a lambda cut short cannot pass the check.
        printOffAfter = w.findChild<ui::MenuItem *>(u"mnuPrintGraph"_s)->isEnabled();
    });

    EXPECT_EQ(entries, (QStringList{u"3d Barre (istogramma)"_s, u"3d Linee (nastro)"_s, u"3d Area"_s,
                                    u"3d Incrementi"_s, u"3d Combinazione"_s, u"2d Barre/Pittogramma"_s, u"2d Linee"_s,
                                    u"2d Area"_s, u"2d Incrementi"_s, u"2d Combinazione"_s, u"2d Torta"_s,
                                    u"2d Dispersione (XY)"_s}));
    EXPECT_TRUE(printOnWithChart);
    EXPECT_TRUE(gridBack);
    EXPECT_FALSE(printOffAfter);
}

TEST_P(SummaryGrid, TheChartIsCopiedAndPrintedOnOnePageOnlyOnceDrawn)
{
    // Must live to the end of the test: the printed file is in it and is read by pdfinfo after the
    // window has closed.
    QTemporaryDir printed;
    auto printers = std::make_shared<ui::PdfFilePrinters>(printed.path(), QStringList{u"Ufficio"_s});
    ui::setPrinterCatalog(printers);
    QStringList early, copied;
    qsizetype jobsAfterCancel = -1;
    open([&](frmBiDimGridAndGraph &w) {
        // The copy without a chart ends in an error box that asks whether to show details; the No
        // has to be queued before the menu entry is triggered.
        prompts->answerMsgBox(ui::vbNo);
        w.findChild<ui::MenuItem *>(u"mnuCopyGraph"_s)->trigger();
        early = said();

        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        ui::control<ui::CheckBox>(&w, "chkGraph")->setValue(ui::vbChecked);
        apply(w);
        // Emptied first, so that an image found afterwards can only come from this copy.
        QGuiApplication::clipboard()->clear();
        w.findChild<ui::MenuItem *>(u"mnuCopyGraph"_s)->trigger();
        copied = said();
        EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

        // False stands for the dialog being cancelled. The jobs are counted before the second
        // answer, so a page printed in spite of the cancel cannot be hidden by the real one.
        prompts->answerPrinterDialog({false, {}, 1});
        w.findChild<ui::MenuItem *>(u"mnuPrintGraph"_s)->trigger();
        jobsAfterCancel = printers->jobs().size();
        prompts->answerPrinterDialog({true, u"Ufficio"_s, 1});
        w.findChild<ui::MenuItem *>(u"mnuPrintGraph"_s)->trigger();
    });
    // The catalogue is set for the whole process and is taken back before the checks, since an
    // ASSERT that fails below would leave the test early.
    ui::setPrinterCatalog(nullptr);

    ASSERT_EQ(early.size(), 1);
    EXPECT_TRUE(early[0].endsWith(u"Visualizzare dettagli ?"_s)) << "no chart yet: the error box";
    EXPECT_EQ(copied, QStringList{u"Il grafico è stato copiato negli appunti..."_s});
    EXPECT_EQ(jobsAfterCancel, 0) << "a cancelled dialog prints nothing and says nothing";
    ASSERT_EQ(printers->jobs().size(), 1);
    ASSERT_EQ(prompts->printerDialogs().size(), 2u);
    EXPECT_EQ(prompts->printerDialogs()[1].title, u"Printer Selection"_s);
    // pdfinfo is an outside program. Where it cannot be started the output is empty, and the two
    // checks on the page fail with nothing shown.
    QProcess info;
    info.start(u"pdfinfo"_s, {printers->jobs()[0]});
    info.waitForFinished(30000);
    const QString lines = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(lines.contains(QRegularExpression(u"Pages:\\s+1\\n"_s))) << lines.toStdString();
    // The size is in points: 297 mm by 210 mm at 72 points to the inch is about 842 by 595, with
    // the long side across.
    EXPECT_TRUE(lines.contains(QRegularExpression(u"Page size:\\s+842 x 595"_s))) << "A4 landscape: " << lines.toStdString();
}

TEST_P(SummaryGrid, AProfileIsSavedChosenAtTheNextOpeningAndDeleted)
{
    // The section for this table's profiles. The choices of each profile lie in a section named by
    // adding its name, here "BDimGridAndGraph_VenditeMensile".
    const QString table = u"BDimGridAndGraph_Vendite"_s;
    QStringList firstList, afterCommit, secondList;
    QString firstBox, reopenedBox, reopenedX, graphChecked;
    open([&](frmBiDimGridAndGraph &w) {
        auto *box = chooser(w, "cboProfileSelection");
        for (int i = 0; i < box->ListCount(); ++i) firstList << box->List(i);
        firstBox = box->Text() + u"|"_s + QString::number(box->ListIndex());
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        // Set directly, without drawing a chart, so that the stored 7 comes from the window's
        // state and not from anything shown.
        w.SetGraphType(7);
        // A new name typed over the box, then the box left.
        box->setFocus();
        // Real key strokes replace the text, and moving the focus to the button is what commits
        // the new name. The settle lets that finish before the list is read.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), u"Mensile"_s);
        ui::control<vy::ctlVyCommand>(&w, "cmdApply")->setFocus();
        ui::testing::settle();
        for (int i = 0; i < box->ListCount(); ++i) afterCommit << box->List(i);
    });

    EXPECT_EQ(firstList, QStringList{u"< PREDEFINITO >"_s});
    EXPECT_EQ(firstBox, u"|-1"_s) << "the default profile shows an empty box";
    EXPECT_EQ(afterCommit, (QStringList{u"< PREDEFINITO >"_s, u"Mensile"_s}));
    // Each name is stored with "||" before it, so a single profile gives "||Mensile" and two give
    // a text such as "||Zone||Mensile".
    EXPECT_EQ(stored(table, u"ConfiguredProfileNames"_s), u"||Mensile"_s);
    EXPECT_EQ(stored(table, u"ProfileName"_s), u"Mensile"_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"X"_s), u"Mese"_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"Y"_s), u"Cliente"_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"Value"_s), u"Totale"_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"Graph"_s), u"7"_s);
    // The test never sets these two widths; they are the values the window starts with, and they
    // are saved along with the choices.
    EXPECT_EQ(stored(table + u"Mensile"_s, u"PrnColsWidth"_s), u"16"_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"PrnRowsHeaderWidth"_s), u"30"_s);

    // The second opening is given no profile name, so the box can only have been filled from the
    // ProfileName stored by the first.
    open([&](frmBiDimGridAndGraph &w) {
        auto *box = chooser(w, "cboProfileSelection");
        reopenedBox = box->Text();
        reopenedX = chooser(w, "cboX")->Text() + u"/"_s + chooser(w, "cboY")->Text() + u"/"_s
                    + chooser(w, "cboValue")->Text();
        graphChecked = typeEntry(w, 7)->Checked() ? u"7"_s : u"-"_s;
        // Delete it, with the question answered Yes.
        prompts->answerMsgBox(ui::vbYes);
        // Emitting the signal runs the connected handler before the next line, so the list read
        // below is already the one without the profile.
        emit ui::control<ui::CommandButton>(&w, "cmdDeleteProfile")->Click();
        for (int i = 0; i < box->ListCount(); ++i) secondList << box->List(i);
    });

    EXPECT_EQ(reopenedBox, u"Mensile"_s);
    EXPECT_EQ(reopenedX, u"Mese/Cliente/Totale"_s);
    EXPECT_EQ(graphChecked, u"7"_s);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Confermi l'eliminazione del profilo <Mensile> dalla configurazione Archivi ?"_s);
    EXPECT_EQ(secondList, QStringList{u"< PREDEFINITO >"_s});
    EXPECT_EQ(stored(table, u"ConfiguredProfileNames"_s), u""_s);
    EXPECT_EQ(stored(table, u"ProfileName"_s), u""_s);
    EXPECT_EQ(stored(table + u"Mensile"_s, u"X"_s), u"<none>"_s) << "the profile's section is gone";
}

TEST_P(SummaryGrid, ANewProfileMustBeNamedAndANameTakenIsToldOnce)
{
    const QString table = u"BDimGridAndGraph_Vendite"_s;
    // The store is filled before the window opens, as it reads the profiles while loading: the
    // list, the profile used last, and that profile's three choices.
    vb::SaveSetting(u"Negozio"_s, table, u"ConfiguredProfileNames"_s, u"||Zone"_s);
    vb::SaveSetting(u"Negozio"_s, table, u"ProfileName"_s, u"Zone"_s);
    vb::SaveSetting(u"Negozio"_s, table + u"Zone"_s, u"X"_s, u"Zona"_s);
    vb::SaveSetting(u"Negozio"_s, table + u"Zone"_s, u"Y"_s, u"Mese"_s);
    vb::SaveSetting(u"Negozio"_s, table + u"Zone"_s, u"Value"_s, u"Totale"_s);
    QString emptied, afterTaken;
    QStringList whenSaved, whenTaken;
    open([&](frmBiDimGridAndGraph &w) {
        auto *box = chooser(w, "cboProfileSelection");
        EXPECT_EQ(box->Text(), u"Zone"_s);
        // New while a profile is shown empties the choices.
        emit ui::control<ui::CommandButton>(&w, "cmdNew")->Click();
        emptied = chooser(w, "cboX")->Text() + u"|"_s + chooser(w, "cboY")->Text() + u"|"_s + box->Text();
        // Saving straight after New finds neither a name nor choices, so it must refuse. said()
        // then clears the record, which keeps this message out of the next check.
        emit ui::control<ui::CommandButton>(&w, "cmdSave")->Click();
        whenSaved = said();
        // The name of a listed profile, typed exactly.
        box->setText(u"Zone"_s);
        // setText does not move the focus, so it is sent away, back and away again. Wherever it
        // was after New and Save, the box is left at least once with the taken name in it.
        ui::control<vy::ctlVyCommand>(&w, "cmdApply")->setFocus();
        box->setFocus();
        ui::control<vy::ctlVyCommand>(&w, "cmdApply")->setFocus();
        ui::testing::settle();
        whenTaken = said();
        afterTaken = chooser(w, "cboX")->Text();
    });

    EXPECT_EQ(emptied, u"||"_s);
    EXPECT_EQ(whenSaved, QStringList{u"La configurazione non è valida o incompleta."_s});
    EXPECT_EQ(whenTaken.first(), u"Un profilo con stesso nome esiste già"_s);
    // New had emptied X, so "Zona" can only have come from the stored profile.
    EXPECT_EQ(afterTaken, u"Zona"_s) << "the existing profile is loaded";
    EXPECT_EQ(stored(table, u"ConfiguredProfileNames"_s), u"||Zone"_s) << "nothing stored";
}

// Opened to choose a profile only, the window loads the profile named (or
// the one saved last), offers no protected profile, makes and deletes none,
// and says SELEZIONE; opened for work it offers every profile, the
// protected one too.
TEST_P(SummaryGrid, SelectProfileOpensOnTheProfileForAChoiceOrForWork)
{
    const QString table = u"BDimGridAndGraph_Vendite"_s;
    vb::SaveSetting(u"Negozio"_s, table, u"ConfiguredProfileNames"_s, u"||Zone||Mensile"_s);
    vb::SaveSetting(u"Negozio"_s, table, u"ProfileName"_s, u"Zone"_s);
    // The two profiles have different axes, so the boxes show which of them was loaded and not
    // only its name.
    for (const auto &[name, x, y] : {std::tuple{"Zone", "Zona", "Mese"}, std::tuple{"Mensile", "Mese", "Cliente"}}) {
        vb::SaveSetting(u"Negozio"_s, table + QString::fromUtf8(name), u"X"_s, QString::fromUtf8(x));
        vb::SaveSetting(u"Negozio"_s, table + QString::fromUtf8(name), u"Y"_s, QString::fromUtf8(y));
        vb::SaveSetting(u"Negozio"_s, table + QString::fromUtf8(name), u"Value"_s, u"Totale"_s);
    }
    struct Case {
        const char *name;
        bool choiceOnly;
        const char *locked;
        QString shown;          // the profile box, then X/Y/Value
        QStringList listed;
        bool caption, canMake, canDelete;  // caption: "SELEZIONE"
    };
    // The stored text has Zone before Mensile, but the list is expected in order of name after the
    // default entry.
    const QStringList all{u"< PREDEFINITO >"_s, u"Mensile"_s, u"Zone"_s};
    // The first and third rows differ only in the choice-only flag: the protected Zone is left out
    // for a choice and listed for work. The second passes no name and so falls back on the stored
    // ProfileName, Zone.
    const Case cases[] = {
        {"Mensile", true, "Zone", u"Mensile Mese/Cliente/Totale"_s, {u"< PREDEFINITO >"_s, u"Mensile"_s}, true, false, false},
        {"", false, "", u"Zone Zona/Mese/Totale"_s, all, false, true, true},
        {"Mensile", false, "Zone", u"Mensile Mese/Cliente/Totale"_s, all, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        QStringList listed;
        bool selection = false, canMake = false, canDelete = false;
        // A window of the test's own instead of open(), because SelectProfile is called on the
        // window itself. It gets its data source first, and a new one is made for each row so that
        // nothing carries over.
        frmBiDimGridAndGraph window;
        window.setBaseDataSource(sales(), true);
        whenShown<frmBiDimGridAndGraph>([&](frmBiDimGridAndGraph &w) {
            ui::testing::settle();
            auto *box = chooser(w, "cboProfileSelection");
            for (int i = 0; i < box->ListCount(); ++i) listed << box->List(i);
            shown = box->Text() + u" "_s + chooser(w, "cboX")->Text() + u"/"_s + chooser(w, "cboY")->Text() + u"/"_s
                    + chooser(w, "cboValue")->Text();
            selection = w.windowTitle() == u"SELEZIONE"_s;
            canMake = ui::control<QWidget>(&w, "cmdNew")->isEnabled();
            canDelete = ui::control<QWidget>(&w, "cmdDeleteProfile")->isEnabled();
            w.close();
        });
        window.SelectProfile(nullptr, QString::fromUtf8(c.name), c.choiceOnly, QString::fromUtf8(c.locked));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(selection, c.caption);
        EXPECT_EQ(canMake, c.canMake);
        EXPECT_EQ(canDelete, c.canDelete);
    }
}

// The chart's tools open on a press of the left button on the chart; the
// other buttons open nothing.
TEST_P(SummaryGrid, TheChartsToolsOpenOnTheLeftButtonOnly)
{
    // Popups are recorded and not shown, so a click that opens the menu comes straight back and
    // the loop can go on.
    auto popups = std::make_shared<ui::RecordingPopups>();
    ui::setPopupPresenter(popups);
    std::vector<std::string> afterEach;
    open([&](frmBiDimGridAndGraph &w) {
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        ui::control<ui::CheckBox>(&w, "chkGraph")->setValue(ui::vbChecked);
        apply(w);
        auto *view = w.findChild<QChartView *>(u"chartView"_s);
        ASSERT_TRUE(view && view->isVisible());
        // The left button comes last because the record is cumulative: 0 after the right, 0 after
        // the middle, 1 after the left. Had it come first, the others would also read 1.
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
            // A graphics view gets its mouse events on its viewport, so the click is sent there
            // and not to the view.
            QTest::mouseClick(view->viewport(), button, {}, view->viewport()->rect().center());
            ui::testing::settle();
            afterEach.push_back(std::to_string(popups->calls().size()));
        }
    });
    ui::setPopupPresenter(nullptr);
    EXPECT_EQ(afterEach, (std::vector<std::string>{"0", "0", "1"}));
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuGraphTools"_s);
}

TEST(SummaryLayout, TheWindowKeepsThreePanelsAndTheValueChooserInside)
{
    // The layout is worked out by a function that takes plain numbers, so it is checked without a
    // window or a database. This first input is large enough both ways, and no growth is asked
    // for.
    kforms::SummaryLayoutInput in;
    in.width = 10890;
    in.height = 7500;
    in.scaleWidth = 10770;
    in.scaleHeight = 7080;
    in.profileHeight = 525;
    in.panelWidth = 10770;
    in.panelHeight = 1335;
    in.valueRight = 6615;
    in.lineLeft = 30;
    in.gridLeft = 0;

    const kforms::SummaryLayout out = kforms::laySummaryOut(in);
    ASSERT_FALSE(out.growWidth || out.growHeight);
    EXPECT_EQ(out.gridWidth, 10770);
    EXPECT_EQ(out.gridHeight, 5220);     // 7080 - 525 - 1335
    EXPECT_EQ(out.lineRight, 10710);     // 10770 - 2 x 30

    in.scaleHeight = 4000;               // under 3 x 1335: 5 twips more
    // The missing 5 twips are added to the outer height, not to the inner one: 7500 + 5 = 7505.
    // Where no growth is asked for, value_or gives 0 and the check fails.
    EXPECT_EQ(kforms::laySummaryOut(in).growHeight.value_or(0), 7505);
    // The height is put back so that the width alone falls short in the last case: 6615 - 6600 =
    // 15, and 10890 + 15 = 10905.
    in.scaleHeight = 7080;
    in.scaleWidth = 6600;                // the value chooser ends at 6615: 15 more
    EXPECT_EQ(kforms::laySummaryOut(in).growWidth.value_or(0), 10905);
}

TEST_P(SummaryGrid, TheWindowWithItsGridAndItsChartIsKeptAsAPicture)
{
    QStringList faults;
    open([&](frmBiDimGridAndGraph &w) {
        choose(w, "cboX", u"Mese"_s);
        choose(w, "cboY", u"Cliente"_s);
        choose(w, "cboValue", u"Totale"_s);
        apply(w);
        ui::testing::settle();
        // The layout is measured with the grid showing, before the chart takes its place.
        faults = ui::testing::layoutFaults(&w);
        // The pictures have fixed names, so only one engine's run saves them and the others do not
        // write over them.
        if (sqlite()) ui::testing::saveWindowArtifact(&w, u"summary-grid.png"_s);
        ui::control<ui::CheckBox>(&w, "chkGraph")->setValue(ui::vbChecked);
        ui::testing::settle();
        if (sqlite()) ui::testing::saveWindowArtifact(&w, u"summary-chart.png"_s);
    });
    EXPECT_EQ(faults, QStringList());
}

} // namespace
} // namespace kftest
