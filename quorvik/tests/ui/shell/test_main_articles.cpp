// The main window on a shop of ten thousand articles, on each engine: the
// section's grid fills with the OID last, a heading click sorts descending
// then ascending, the totals sum the summable columns under the filter
// once the countdown is over, the extended grid loads every row, and the
// export writes a sheet that reads back.

#include "dataview/DataViewFixture.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "testing/ScopedEnvironment.h"
#include "testing/XlsxCells.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// The fixture brings the article table to exactly this many rows, so that counts, sums and the
// ends of the sort order can be worked out by hand. The single test then takes one grid through
// totals, sorting, the extended grid and the export. The stages depend on their order: the filter
// is removed before sorting, and the extended grid and the sheet are both expected in the
// descending order left by the second heading click. The totals countdown is fired by hand, not
// waited for.
constexpr int kArticles = 10000;

class MainArticles : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataViewWindow::SetUp());
        // The base set-up has to come first: it provides the articles counted here and A1, the row
        // copied. With three of them, 9997 copies are made, B00001 to B09997.
        ASSERT_NO_FATAL_FAILURE(copyTheFirstArticle(kArticles - int(articles.size())));
    }
    /// Copies of A1 with the codes B00001 ... in one statement.
    void copyTheFirstArticle(int copies)
    {
        const bool lite = GetParam().kind == krxtSQLite;
        const auto quote = [lite](const QString &name) {
            return lite ? u'"' + name + u'"' : u'`' + name + u'`';
        };
        // No row matches, but the result still carries the column names, so the copy follows the
        // table's actual columns.
        auto empty = cn->ExecuteQueryDirect(u"SELECT * FROM Articoli WHERE 1 = 0"_s);
        QStringList columns, values;
        for (int i = 0; i < empty->Fields()->Count(); ++i) {
            const QString name = empty->Fields()->Item(i)->Name();
            // Copying A1's OID would give every new row the same identifier.
            if (name.compare(u"OID"_s, Qt::CaseInsensitive) == 0) continue;
            columns << quote(name);
            // Padding to five digits makes text order agree with number order: B00010 comes after
            // B00002, which B10 and B2 would not.
            if (name == u"Codice"_s) values << (lite ? u"printf('B%05d', n.i)"_s : u"CONCAT('B', LPAD(n.i, 5, '0'))"_s);
            else if (name == u"Descrizione"_s) values << (lite ? u"'Articolo ' || n.i"_s : u"CONCAT('Articolo ', n.i)"_s);
            else values << u"a."_s + quote(name);
        }
        // Numbers 1 .. 10^4 from the digits of four joined tables of ten rows.
        QString digits = u"(SELECT 0 AS d"_s;
        for (int d = 1; d <= 9; ++d) digits += u" UNION ALL SELECT "_s + QString::number(d);
        digits += u')';
        // Digits 6, 9, 9 and 9 give 6 + 90 + 900 + 9000 + 1 = 9997. The alias a in here is
        // separate from the a that names Articoli outside.
        const QString numbers = u"(SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 1 AS i FROM %1 a, %1 b, %1 c, %1 e) n"_s
                                    .arg(digits);
        // The condition on A1 leaves one source row, so each number gives one copy. The numbers
        // stop at 10000, which also caps the copies.
        cn->ExecuteQueryDirect(u"INSERT INTO Articoli ("_s + columns.join(u',') + u") SELECT "_s + values.join(u',')
                               + u" FROM "_s + numbers + u", Articoli a WHERE a.Codice = 'A1' AND n.i <= "_s
                               + QString::number(copies));
    }
    vy::ctlVyDataGrid &grid() { return *view().dgView; }
    QStringList fields()
    {
        QStringList out;
        for (int c = 0; c < grid().ColCount(); ++c) out << grid().DataGrid()->columns().Item(c).DataField();
        return out;
    }
    // The check that the timer is running proves that the step before scheduled a refresh. A
    // failed assertion leaves just this helper, hence the wrapper around its calls.
    void countdownEnds()
    {
        auto *timer = grid().findChild<ui::TimerControl *>(u"tmRefresh"_s);
        ASSERT_TRUE(timer->Enabled());
        emit timer->Timer();
    }
    /// The totals strip's value under the heading, empty when none.
    QString total(const QString &heading)
    {
        const auto *t = grid().TotalsGrid();
        // Starts at 1 because column 0 holds the caption of the strip.
        for (int c = 1; c < t->Cols(); ++c)
            if (t->TextMatrix(0, c) == heading) return t->TextMatrix(1, c);
        return {};
    }
    // Heading and value pairs, used as the failure message when a total is wrong.
    QStringList headings()
    {
        QStringList out;
        for (int c = 0; c < grid().TotalsGrid()->Cols(); ++c)
            out << grid().TotalsGrid()->TextMatrix(0, c) + u'=' + grid().TotalsGrid()->TextMatrix(1, c);
        return out;
    }
    // The caption must match in full, including the & of the shortcut; null when no menu has it.
    QAction *item(const QString &caption)
    {
        for (QMenu *menu : grid().findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_P(MainArticles, TheGridOfTenThousandArticlesSortsTotalsExtendsAndExports)
{
    show(u"Articoli"_s);
    auto ds = view().m_objCurDataSource;
    ASSERT_TRUE(ds);
    // The grid and the view share one data source, so a filter set on it reaches the totals.
    ASSERT_EQ(grid().DataSource(), ds);

    EXPECT_EQ(ds->RowCount(true), kArticles);
    const int code = int(fields().indexOf(u"Codice"_s));
    ASSERT_GE(code, 0);
    EXPECT_EQ(fields().last(), ds->Table()->OIDColumnName(false)) << "the OID last";

    // Every article has 100 in stock: 10000 of them 1000000, the three first 300.
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    EXPECT_EQ(grid().TotalsGrid()->TextMatrix(1, 0), u"TOTALI"_s);
    EXPECT_EQ(total(u"Giacenza (Q)"_s), u"1000000"_s) << headings().join(u'|').toStdString();
    EXPECT_EQ(total(u"Finale (Q)"_s), u"1000000"_s);
    ds->setFilter(u"Codice LIKE 'A%'"_s);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    EXPECT_EQ(total(u"Giacenza (Q)"_s), u"300"_s);
    ds->setFilter(QString());
    ASSERT_NO_FATAL_FAILURE(countdownEnds());

    // The window orders its rows itself and reads them again, the first
    // row following the order it chose.
    QStringList heard;
    QObject::connect(
        &grid(), &vy::ctlVyDataGrid::OnHeadClick, &grid(),
        [&](std::shared_ptr<clsDataSource> &, const QString &field, bool &) { heard << field; },
        Qt::DirectConnection);
    // A second click on the same heading reverses the order.
    for (const char *first : {"A1", "B09997"}) {
        emit grid().DataGrid()->HeadClick(code);
        ui::testing::settle();
        // Taken again after each click, since the window may have put another data source in the
        // view.
        auto shown = view().m_objCurDataSource;
        const QString order = shown->SortOrder() + shown->SelOrderBy();
        ASSERT_TRUE(order.contains(u"Codice"_s)) << order.toStdString();
        shown->RowFirst();
        EXPECT_EQ(shown->ColValueStr(com::Variant(u"Codice"_s)), QString::fromLatin1(first)) << order.toStdString();
    }
    EXPECT_EQ(heard, (QStringList{u"Codice"_s, u"Codice"_s}));
    ds = view().m_objCurDataSource;

    item(u"Visualizza griglia &estesa"_s)->trigger();
    const auto *ex = grid().ExtendedGrid();
    // One row more than the articles, for the headings.
    ASSERT_EQ(ex->Rows(), kArticles + 1);
    // The extended grid has an extra column in front, hence code + 1, and its cells end with a
    // space.
    EXPECT_EQ(ex->TextMatrix(1, code + 1), u"B09997 "_s) << "in the order in force";
    EXPECT_EQ(ex->TextMatrix(kArticles, code + 1), u"A1 "_s);
    // The same menu item switches back to the normal grid.
    item(u"Visualizza griglia &estesa"_s)->trigger();
    EXPECT_TRUE(grid().DataGrid()->isVisible());

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // With TEMP and TMP cleared, TMPDIR decides where the export writes, so the sheet lands in the
    // test's own directory.
    quorviktest::ScopedEnv noTemp{"TEMP", QByteArray()};
    quorviktest::ScopedEnv noTmp{"TMP", QByteArray()};
    quorviktest::ScopedEnv tmpDir{"TMPDIR", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
    item(u"Esporta MS Excel..."_s)->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);

    const auto cells = kftest::xlsxCells(QDir(temp.path()).filePath(u"ArticoliTmp.xlsx"_s));
    EXPECT_EQ(cells.value(kftest::cellRef(0, code)), u"s:Codice"_s);
    EXPECT_EQ(cells.value(kftest::cellRef(1, code)), u"s:B09997"_s);
    EXPECT_EQ(cells.value(kftest::cellRef(kArticles, code)), u"s:A1"_s);
    // Row 0 holds the headings and the last article is in row 10000, so nothing may follow it.
    EXPECT_FALSE(cells.contains(kftest::cellRef(kArticles + 1, code)));
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MainArticles, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
