// The data grid control on a form, on each engine: the columns it binds
// (recordset order with the OID last, the stored sequence and widths, bad
// stored values), the empty view of closed data, the totals strip summed
// after the countdown under the data source's filter and corrected by the
// host, the heading click that sorts, and the stored properties.

#include "DataGridFixture.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"


#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_config.h"

#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QFile>
#include <QMenu>

namespace {

using namespace Qt::StringLiterals;

using vytest::lines;

class DataGridControl : public vytest::DataGridFixture {};

TEST_P(DataGridControl, BindsTheRecordsetsFieldsWithTheOidLast)
{
    fillArticles(3);
    // openArticles gives data already open, while articles() gives a data source that still has to
    // be opened; the tests choose between them on purpose.
    auto ds = openArticles();

    showBound(ds);

    const QString oid = ds->Table()->OIDColumnName(false);
    EXPECT_EQ(columns(), (QStringList{u"Codice"_s, u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s, u"Data"_s,
                                      u"Attivo"_s, u"Peso"_s, u"Scaffale"_s, u"Note"_s, oid}));
    EXPECT_EQ(grid->ContextName(), u"Articoli_"_s) << "the form's name without frm";
    // This is the section of the configuration file that the stored sequence and widths belong to;
    // the next test writes its values there.
    EXPECT_EQ(grid->GridSetting()->GetSectionName(), u"Articoli_Articoli_"_s);
    // These are the widths taken when nothing is stored. The next test expects the same 1500 and
    // 1050 again where the stored width is unusable.
    EXPECT_EQ(width(u"Descrizione"_s), 1500);
    EXPECT_EQ(width(u"Note"_s), 3000);
    EXPECT_EQ(width(u"Prezzo"_s), 1050);
    // ColFieldName counts the columns from 1, while the inner grid's own column collection counts
    // from 0.
    EXPECT_EQ(grid->ColFieldName(1), u"Codice"_s);
    EXPECT_EQ(grid->DataGrid()->DataSource(), ds->Recordset());
    EXPECT_FALSE(grid->SelectedOID().isEmpty());
    EXPECT_TRUE(grid->IsValidSelection());
}

TEST_P(DataGridControl, FollowsTheStoredSequenceAndWidthsSkippingWhatIsGoneOrBad)
{
    fillArticles(3);
    const QString file = modForm::GetConfigINIFile();
    const QString section = u"Articoli_Articoli_"_s;
    const struct {
        const char *key, *value;
    } stored[] = {{"1_FieldName", "Codice"},   {"1_GridWidth", "2000"},     {"2_FieldName", "Prezzo"},
                  {"2_GridWidth", "-5"},       {"3_FieldName", "Descrizione"}, {"3_GridWidth", "abc"},
                  {"CustomSequence", "Prezzo,Sparito,Codice,Descrizione"}};
    // The values must be in the file before the data is bound, since binding is when the grid lays
    // out its columns.
    for (const auto &s : stored)
        ASSERT_TRUE(::modOSWinUtil::WriteIniString(file, section, QString::fromLatin1(s.key), QString::fromLatin1(s.value)));

    showBound(openArticles());

    // Sparito is no field of the table and is passed over without leaving a gap. Fields that the
    // sequence does not name, such as Quantita, get no column.
    EXPECT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s, u"Descrizione"_s}));
    EXPECT_EQ(width(u"Codice"_s), 2000);
    EXPECT_EQ(width(u"Prezzo"_s), 1050) << "a negative width is none";
    EXPECT_EQ(width(u"Descrizione"_s), 1500) << "a width that is no number is none";
}

TEST_P(DataGridControl, ClosedDataLeaveOneBlankColumnAndTheTagAsItWas)
{
    fillArticles(2);
    // The tag is set before the blank view is shown, so the check further down proves that neither
    // the blank view nor the later binding overwrites the host's value.
    ui::setTag(grid->DataGrid(), u"mio"_s);
    auto closed = articles();

    showBound(closed);

    ASSERT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->DataGrid()->columns().Item(0).Caption(), u" ... "_s);
    EXPECT_FALSE(grid->DataGrid()->DataSource());
    EXPECT_TRUE(grid->SelectedOID().isEmpty());
    EXPECT_FALSE(grid->IsValidSelection());

    // No second ManageDataSource is needed: the grid listens to the data source it was given and
    // replaces the blank column when the recordset arrives.
    closed->OpenData();   // a new recordset: bound at once
    EXPECT_GT(grid->ColCount(), 1);
    EXPECT_EQ(grid->DataGrid()->columns().Item(0).DataField(), u"Codice"_s) << "the blank column is gone";
    EXPECT_EQ(ui::Tag(grid->DataGrid()), u"mio"_s);

    std::shared_ptr<clsDataSource> none;
    // A null data source is accepted and gives the same one-column view as closed data.
    grid->ManageDataSource(none);
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_FALSE(grid->DataSource());
}

TEST_P(DataGridControl, TotalsTheSummableColumnsOnceAfterTheCountdownUnderTheFilter)
{
    fillArticles(5);   // Quantita 1 .. 5
    auto ds = openArticles();
    int raised = 0;
    // The connection is direct, so the handler runs inside the emit and the count is complete as
    // soon as the countdown is over.
    QObject::connect(
        grid, &vy::ctlVyDataGrid::OnTotalizeField, &form,
        [&](std::shared_ptr<clsDataSource> &, QString &, com::Variant &) { ++raised; }, Qt::DirectConnection);

    showBound(ds);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());

    // The event is raised once for each summed column, and of the bound columns Quantita alone is
    // summed here.
    EXPECT_EQ(raised, 1);
    // In the strip, row 0 holds the names and row 1 the values. Column 0 is the label, so the
    // first total stands in column 1: 1 + 2 + 3 + 4 + 5 = 15.
    EXPECT_EQ(totals(1, 0), u"TOTALI"_s);
    EXPECT_EQ(totals(0, 1), u"Quantita"_s);
    EXPECT_EQ(totals(1, 1), u"15"_s);
    EXPECT_TRUE(grid->TotalsGrid()->isVisible());
    // The timer stops itself after the sum; otherwise the totals would be computed again at every
    // tick.
    EXPECT_FALSE(refreshTimer()->Enabled());

    // A burst of filters: the strip keeps only its label until one sum at the end.
    for (const char *filter : {"Quantita > 1", "Quantita > 2", "Quantita > 3"}) ds->setFilter(QString::fromLatin1(filter));
    // The old 15 is taken away as soon as the filter changes, so a sum of other rows never stands
    // under the filtered ones.
    EXPECT_EQ(grid->TotalsGrid()->Cols(), 1);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    // Three filters add one to the count, not three: each change starts the wait again and only
    // the last one is summed.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(totals(1, 1), u"9"_s) << "4 + 5";
}

// A data source read a page at a time as the grid is scrolled: the strip
// sums every row by the database, and the rows beyond the first page stay
// unread.
TEST_P(DataGridControl, RowsReadOnDemandAreTotalledWithoutBeingRead)
{
    fillArticles(1200);   // Quantita n % 500
    auto ds = articles();
    // The page size of 50 is set before the data is opened, so the opening itself already stops
    // after the first page of the 1200 rows.
    ds->setReadOnDemand(50);
    ds->OpenData();

    showBound(ds);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());

    // 1 .. 499 for n up to 999 (twice: 124750 each), 1 .. 200 after 1000: 20100.
    EXPECT_EQ(totals(1, 1), u"269600"_s);
    // Rows are still waiting to be read, which shows that the sum did not walk through the
    // recordset to reach its result.
    EXPECT_TRUE(ds->Recordset()->RowsPending());
}

TEST_P(DataGridControl, TheHostCorrectsRenamesAndAddsTotals)
{
    fillArticles(4);   // Quantita 1 .. 4
    QObject::connect(
        grid, &vy::ctlVyDataGrid::OnTotalizeField, &form,
        [this](std::shared_ptr<clsDataSource> &, QString &name, com::Variant &total) {
            // Total and name are passed by reference and the grid uses what the handler leaves in
            // them: 1 + 2 + 3 + 4 = 10 comes in and 110 is shown under the new name.
            total = com::Variant(total.toDouble() + 100);
            name = u"Saldo"_s;
            // An element added during the event gets its own column after the summed one. Its
            // value is formatted for display, so 12.5 appears with a decimal comma.
            grid->AddTotalElement(u"Iniziale"_s, com::Variant(12.5), krxdDouble);
        },
        Qt::DirectConnection);

    showBound(openArticles());
    ASSERT_NO_FATAL_FAILURE(countdownEnds());

    // The three columns are the label, the renamed sum and the added element.
    ASSERT_EQ(grid->TotalsGrid()->Cols(), 3);
    EXPECT_EQ(totals(0, 1), u"Saldo"_s);
    EXPECT_EQ(totals(1, 1), u"110"_s);
    EXPECT_EQ(totals(0, 2), u"Iniziale"_s);
    EXPECT_EQ(totals(1, 2), u"12,5"_s);
    EXPECT_EQ(grid->TotalsGrid()->ColWidth(2), grid->TotalsGrid()->ColWidth(1));
}

TEST_P(DataGridControl, AHeadingClickSortsUnlessTheHostManagesIt)
{
    fillArticles(3);
    auto ds = openArticles();
    showBound(ds);
    QStringList heard;
    bool manage = false;
    QObject::connect(
        grid, &vy::ctlVyDataGrid::OnHeadClick, &form,
        [&](std::shared_ptr<clsDataSource> &, const QString &field, bool &managed) {
            // Both handlers write to the same list, so the final comparison also proves the order:
            // the heading click is announced first, the change of order after it.
            heard << field;
            managed = manage;
        },
        Qt::DirectConnection);
    QObject::connect(grid, &vy::ctlVyDataGrid::OnOrderChange, &form, [&] { heard << u"order"_s; });

    // The heading's signal is raised directly, without a mouse, and its index counts from 0, so 0
    // is Codice.
    emit grid->DataGrid()->HeadClick(0);
    EXPECT_EQ(ds->SortOrder(), u"Codice DESC"_s);
    // The test moves to the first row itself before reading it, so it does not depend on where the
    // sort left the current row.
    ds->RowFirst();
    EXPECT_EQ(ds->ColValueStr(com::Variant(u"Codice"_s)), u"ART000003"_s);
    emit grid->DataGrid()->HeadClick(0);
    EXPECT_EQ(ds->SortOrder(), u"Codice ASC"_s);
    manage = true;
    // This time the host says it manages the click, so the order must stay as it was and no change
    // of order may be announced.
    emit grid->DataGrid()->HeadClick(1);

    EXPECT_EQ(ds->SortOrder(), u"Codice ASC"_s);
    EXPECT_EQ(heard, (QStringList{u"Codice"_s, u"order"_s, u"Codice"_s, u"order"_s, u"Descrizione"_s}));
}

// The same sort as a person gives it: a click on the column's heading.
TEST_P(DataGridControl, AHeadingClickedByAPersonSortsByItsColumnAndAgainTheOtherWay)
{
    fillArticles(3);
    auto ds = openArticles();
    showBound(ds);
    auto *view = grid->DataGrid()->findChild<QTableView *>();
    ASSERT_TRUE(view);
    QHeaderView *heading = view->horizontalHeader();
    const auto clickHeading = [&](const QString &field) {
        // The column is found by field name and turned into its index, so the click does not
        // depend on the order of the columns.
        const int c = grid->DataGrid()->columns().Item(field).ColIndex();
        // The click lands in the middle of the heading, in the viewport's coordinates;
        // sectionViewportPosition already allows for horizontal scrolling.
        ui::testing::personClicks(heading->viewport(),
                                  {heading->sectionViewportPosition(c) + heading->sectionSize(c) / 2, heading->height() / 2});
    };
    // Reads the first cell from the view's model, so the check covers what is displayed and not
    // only the data source's sort order.
    const auto firstShown = [&] { return view->model()->index(0, 0).data().toString(); };

    clickHeading(u"Codice"_s);
    EXPECT_EQ(ds->SortOrder(), u"Codice DESC"_s) << "ordered by code already: the other way";
    EXPECT_EQ(firstShown(), u"ART000003"_s);
    clickHeading(u"Codice"_s);
    EXPECT_EQ(ds->SortOrder(), u"Codice ASC"_s);
    EXPECT_EQ(firstShown(), u"ART000001"_s);
}

// The sequence of fields is chosen in the field selection window, with no
// forms library object needed: the first two fields offered, in the order
// moved, become the grid's columns and are kept.
TEST_P(DataGridControl, TheFieldSequenceIsChosenInTheFieldSelectionWindowAndKept)
{
    fillArticles(2);
    showBound(openArticles());
    QString description;
    // The choice is prepared before the window is opened; the callback runs while the window
    // exists, so its label is copied out there.
    chooseFields({u"Descrizione"_s, u"Codice"_s}, [&](kforms::frmFieldSelection &dialog) {
        description = ui::control<QLabel>(&dialog, "lblDescription")->text();
    });

    grid->ShowFieldsSelect();
    ui::testing::settle();

    EXPECT_EQ(description, u"Sequenza di Visualizzazione Campi"_s);
    EXPECT_EQ(columns(), (QStringList{u"Descrizione"_s, u"Codice"_s}));
    // The chosen sequence is checked twice, in the grid's setting and in the configuration file,
    // because only the file lasts to the next time the form is opened.
    EXPECT_EQ(grid->GridSetting()->CustomSequence(), u"Descrizione,Codice"_s);
    EXPECT_EQ(::modOSWinUtil::ReadIniString(modForm::GetConfigINIFile(), u"Articoli_Articoli_"_s, u"CustomSequence"_s),
              u"Descrizione,Codice"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(DataGridControl, ReadsItsStoredPropertiesAsTheyWereWritten)
{
    // Yes and no values may be stored as numbers or as words, Italian ones included. The same text
    // goes into four properties, so all of them must read it alike.
    const struct {
        const char *value;
        bool read;
    } texts[] = {{"1", true}, {"0", false}, {"Sì", true}, {"VERO", true}, {"ON", true}, {"No", false}};
    for (const auto &t : texts) {
        SCOPED_TRACE(t.value);
        ui::PropertyBag bag;
        for (const char *key : {"AutoBoundManger", "DisableSelection", "ReadOnly", "KeepDataOpen"})
            bag.WriteProperty(QString::fromLatin1(key), com::Variant(QString::fromUtf8(t.value)));

        grid->ReadProperties(bag);

        EXPECT_EQ(grid->AutoBoundManger(), t.read);
        EXPECT_EQ(grid->DisableSelection(), t.read);
        EXPECT_EQ(grid->ReadOnly(), t.read);
        EXPECT_EQ(grid->KeepDataOpen(), t.read);
    }

    ui::PropertyBag bag;
    // Only the older key is put in the bag, so FontSizeSpin can get its 3 from nowhere else.
    bag.WriteProperty(u"FontSizeUpDown"_s, com::Variant(3.0));
    bag.WriteProperty(u"ContextName"_s, com::Variant(u"Vendite_"_s));
    bag.WriteProperty(u"Border"_s, com::Variant(int16_t(0)));
    grid->ReadProperties(bag);
    ui::PropertyBag written;
    grid->WriteProperties(written);

    EXPECT_FLOAT_EQ(grid->FontSizeSpin(), 3.0f) << "the older key stands in for a missing one";
    EXPECT_EQ(grid->ContextName(), u"Vendite_"_s);
    EXPECT_FALSE(grid->Border());
    // Enabled was not in the bag, and a missing key leaves the grid enabled.
    EXPECT_TRUE(grid->Enabled());
    // The names come back in the order they were written, and the size is written under the newer
    // key only.
    EXPECT_EQ(written.names().mid(0, 3), (QStringList{u"Border"_s, u"FontSizeSpin"_s, u"ContextName"_s}));
    // The default passed here is 1, so a border that had not been written would read as 1 and fail
    // the check.
    EXPECT_EQ(written.ReadProperty(u"Border"_s, com::Variant(int16_t(1))).toLong(), 0);
}

TEST_P(DataGridControl, OpensRelatedRowsFromTheMenuOnceTheClickIsOver)
{
    fillArticles(2);
    auto categories = table("Categorie")->GetDataSource(cn, u"1=1"_s);
    showBound(categories);
    auto *timer = grid->findChild<ui::TimerControl *>(u"tmFunc"_s);
    // The menu entry for the rows that refer to this one carries the presentation name of the
    // referring table, here the articles.
    QAction *referring = vytest::menuItem(grid, table("Articoli")->PresentationName(false));
    ASSERT_TRUE(referring) << "the articles refer to a category";

    referring->trigger();
    EXPECT_TRUE(forms->calls.isEmpty()) << "nothing opens inside the click";
    ASSERT_TRUE(timer->Enabled());
    // The click only notes the wanted command in the timer's tag and starts the timer; the tick
    // reads the tag and does the work once the menu has closed.
    EXPECT_EQ(timer->Tag(), u"mnuRefItem(1)"_s);
    // The tick is raised by hand, so the test neither waits for the timer nor depends on its
    // interval.
    emit timer->Timer();

    // The row list is the grid's own.
    EXPECT_EQ(lines(forms->calls), lines({u"GetDataForm Articoli parent=ctlVyDataGrid keys="_s,
                                          u"ShowRows -1 -1 sel=0   ro=0 propose=missing"_s}));
    EXPECT_FALSE(timer->Enabled());

    // An article's category: its one row in the data form, for viewing only
    // on a read-only grid.
    forms->calls.clear();
    auto articles = openArticles();
    grid->ManageDataSource(articles);
    grid->setReadOnly(true);
    // In this direction the entry is named after the reference itself, not after a table.
    QAction *category = vytest::menuItem(grid, articles->Table()->References()->Item(1)->PresentationName(false));
    ASSERT_TRUE(category);
    category->trigger();
    emit timer->Timer();
    // Unlike the row list above, this window is asked for without a parent, and ShowRow shows one
    // row instead of a list.
    EXPECT_EQ(lines(forms->calls), lines({u"GetDataForm Categorie parent= keys="_s, u"ShowRow noscroll"_s}));
}

TEST_P(DataGridControl, AnalysisNeedsShownRows)
{
    // The entry is looked up once, before any data is bound, and is used again for all three
    // cases.
    auto *analysis = vytest::menuItem(grid, u"Analsi Dati / Grafico..."_s);
    ASSERT_TRUE(analysis);
    auto *timer = grid->findChild<ui::TimerControl *>(u"tmFunc"_s);
    const struct {
        int rows;
        bool open;
        const char *message;
    } cases[] = {{2, false, "Devi visualizzare i dati da analizzare..."}, {0, true, "Nessun dato da analizzare..."},
                 {2, true, nullptr}};
    fillArticles(2);
    for (const auto &c : cases) {
        // The trace number joins both values of the case: 20 is closed data, 1 is open data
        // without rows, 21 is open data with rows.
        SCOPED_TRACE(c.rows * 10 + c.open);
        prompts->clear();
        forms->calls.clear();
        // Closed data ignore the row count: articles() is simply left unopened. For open data the
        // condition 1=0 produces the empty case.
        auto ds = c.open ? table("Articoli")->GetDataSource(cn, c.rows ? u"1=1"_s : u"1=0"_s) : articles();
        showBound(ds);

        analysis->trigger();
        // A refused analysis may never start the timer, so the tick is given only when one is
        // waiting.
        if (timer->Enabled()) emit timer->Timer();

        if (c.message) {
            EXPECT_EQ(prompts->msgBoxes().size(), 1u);
            EXPECT_TRUE(forms->calls.isEmpty());
        } else {
            EXPECT_TRUE(prompts->msgBoxes().empty());
            EXPECT_EQ(lines(forms->calls), lines({u"EditBiDimDataGrid Articoli parent=ctlVyDataGrid"_s}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataGridControl, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
