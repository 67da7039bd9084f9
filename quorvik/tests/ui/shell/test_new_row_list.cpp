// A new article typed in its row form over the main window's list, as a
// person types it: the list behind the form and its count "N Elementi"
// stay as they were while the row is typed, take the row once it is
// confirmed, and are as before when it is given up.

#include "ViewWindow.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/testing/UiTestSupport.h"

#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class NewRowList : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        add("Settori", {{"Descrizione", "Ferramenta"}});
    }
    /// What the list shows: each row's description and average purchase
    /// price, top to bottom.
    QStringList listed()
    {
        ui::DataGrid *grid = view().dgView->DataGrid();
        QStringList out;
        for (int r = 0; r < grid->VisibleRows(); ++r) {
            const com::Variant row = grid->RowBookmark(r);
            if (row.isNull()) break;
            out << grid->columns().Item(u"Descrizione"_s).CellText(row) + u' '
                       + grid->columns().Item(u"PrezzoAcquistoMedio"_s).CellText(row);
        }
        return out;
    }
};

struct Ending {
    bool confirmed;
    const char *name;
};
// Given up first: the list is then the same for both.
constexpr Ending kEndings[] = {{false, "Annulla"}, {true, "Conferma"}};

TEST_P(NewRowList, TheListShowsANewRowAndCountsItOnlyOnceItIsConfirmed)
{
    show(u"Articoli"_s);
    // The article's picture is named under the archive's base folder.
    QTemporaryDir base;
    view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
    const QStringList before = listed();
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(statusCount(), u"3 Elementi"_s);

    for (const Ending &ending : kEndings) {
        QStringList whileTyped;
        QString countWhileTyped;
        bool closed = false;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            qvtest::personRetypes(form, "Descrizione", u"Vite"_s);
            qvtest::personRetypes(form, "PrezzoAcquisto", u"6"_s);
            // What a new article needs besides: its code, mark-up, sector
            // and VAT code.
            qvtest::personRetypes(form, "Codice", u"A9"_s);
            qvtest::personRetypes(form, "PercentualeRicarico", u"30"_s);
            qvtest::personRetypes(form, "Settore", u"FERRAMENTA"_s);
            qvtest::personRetypes(form, "IVA", u"IVADEF"_s);
            ui::testing::settle();
            whileTyped = listed();
            countWhileTyped = statusCount();
            if (ending.confirmed) {
                ui::testing::saveWindowArtifact(window, u"NewRowNotYetListed.png"_s);
                QWidget *ok = form.findChild<QWidget *>(u"cmdOk"_s);
                ui::testing::personClicks(ok, ok->rect().center());
                QTest::qWaitFor([&form] { return !form.isVisible(); }, 5000);
            } else {
                // Yes to "Annullare l'inserimento ?".
                prompts->answerMsgBox(ui::vbYes);
                form.impl().cmdCancel_Click();   // as Esc does
            }
            closed = true;
        });
        ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
        ASSERT_TRUE(QTest::qWaitFor([&closed] { return closed; }, 60000)) << ending.name;
        ui::testing::settle();

        EXPECT_EQ(whileTyped, before) << ending.name << ": the row being typed is not listed";
        EXPECT_EQ(countWhileTyped, u"3 Elementi"_s) << ending.name;
        // With no supply yet the average purchase price is the price typed.
        const QStringList after = ending.confirmed ? before + QStringList{u"Vite 6,00"_s} : before;
        EXPECT_EQ(listed(), after) << ending.name;
        EXPECT_EQ(statusCount(), ending.confirmed ? u"4 Elementi"_s : u"3 Elementi"_s) << ending.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewRowList, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
