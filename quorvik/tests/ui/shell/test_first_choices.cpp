// The real program on its new local archive, as a person meets the lists
// of a new document: the keys and clicks go through the X server under a
// window manager where there is one. What the lists show whole, and which
// row each list offers first.

#include "../../support/SessionFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class FirstChoices : public quorviktest::Session {
protected:
    /// A list as it showed: its caption, the texts of `column` in its
    /// rows, the one on the current row, and those its column cuts.
    struct Shown {
        QString caption, current;
        QStringList rows, cut;
    };

    /// The program started, its window given the keyboard by a click.
    quorvik::frmMain *started()
    {
        quorvik::frmMain *main = startOn(u"Amministratore"_s);
        if (!main || !QTest::qWaitForWindowExposed(main)) return nullptr;
        ui::testing::personClicks(main, QPoint(main->width() / 2, main->height() / 2));
        if (!QTest::qWaitFor([] { return bool(program().connection); }, 3000)) return nullptr;
        return main;
    }

    /// How a person answers a list: the column read, the key pressed.
    struct Answer {
        QString column;
        Qt::Key key;
    };
    /// Answers the next lists with the person's keys, in order; a picture
    /// of each is kept as `<picture>-<n>`.
    void answerLists(std::vector<Answer> answers, std::vector<Shown> &shown, const QString &picture)
    {
        if (answers.empty()) return;
        kftest::whenShown<kforms::frmDataGrid>([=, this, &shown](kforms::frmDataGrid &list) mutable {
            ui::testing::settle();
            const Answer a = answers.front();
            answers.erase(answers.begin());
            auto *grid = list.findChild<ui::DataGrid *>(u"dgView"_s);
            // The list is bound just after it shows.
            QTest::qWaitFor([&] {
                for (int i = 0; i < grid->columns().Count(); ++i)
                    if (grid->columns().Item(i).DataField() == a.column) return grid->ApproxCount() > 0;
                return false;
            }, 5000);
            Shown seen{list.Caption(), {}, {}, {}};
            try {
            const ui::Column &c = grid->columns().Item(a.column);
            const QFontMetrics metrics(grid->font());
            const double room = ui::twipsToPixelsX(c.Width());
            for (int row = 0; row < grid->ApproxCount(); ++row) {
                const QString text = c.CellText(grid->RowBookmark(row));
                seen.rows << text;
                // The cell's text margins, as the style draws them.
                if (metrics.horizontalAdvance(text) + 8 > room) seen.cut << text;
            }
            seen.current = c.CellText(grid->Bookmark());
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            ui::testing::saveWindowArtifact(&list, picture + u'-' + QString::number(shown.size()) + u".png"_s);
            shown.push_back(seen);
            // The list closes once this returns; the next opens after.
            ui::testing::personPresses(a.key);
            answerLists(answers, shown, picture);
        });
    }
    /// A new document's first two lists after `command` in the main
    /// window: the person takes the party the first list stands on and
    /// leaves the types' list with Esc, which abandons the document.
    std::vector<Shown> partyAndTypes(Qt::Key command, const QString &picture)
    {
        std::vector<Shown> shown;
        answerLists({{u"RagioneSociale"_s, Qt::Key_Return}, {u"Descrizione"_s, Qt::Key_Escape}}, shown, picture);
        ui::testing::personPresses(command);
        QTest::qWaitFor([&] { return shown.size() >= 2; }, 10000);
        ui::testing::settle();
        return shown;
    }
};

// F9 asks for the customer and then the document type: the types' list
// shows each name whole.
TEST_F(FirstChoices, TheDocumentTypesListShowsItsNamesWhole)
{
    quorvik::frmMain *main = started();
    ASSERT_NE(main, nullptr);
    const std::vector<Shown> shown = partyAndTypes(Qt::Key_F9, u"FirstChoices-sale"_s);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, u"SELEZIONE CLIENTE PER NUOVA VENDITA"_s);
    EXPECT_EQ(shown[1].rows, QStringList({u"RICEVUTA NON FISCALE"_s, u"SCONTRINO FISCALE"_s, u"SCONTRINO NON FISCALE"_s}));
    EXPECT_EQ(shown[1].cut, QStringList());
}

// F12 asks for the supplier and then the document type: with no type of
// its own stored yet, the list stands on the plain invoice, not on the
// first name in order (an advance invoice).
TEST_F(FirstChoices, ANewSupplysTypesListStandsOnThePlainInvoice)
{
    quorvik::frmMain *main = started();
    ASSERT_NE(main, nullptr);
    program().database->Tables()->Item(com::Variant(u"Fornitori"_s))
        ->GetDataSource(program().connection, u"1=0"_s)
        ->AddRow({{u"RagioneSociale"_s, com::Variant(u"Oleificio Sud"_s)}, {u"Codice"_s, com::Variant(u"F1"_s)}});
    const std::vector<Shown> shown = partyAndTypes(Qt::Key_F12, u"FirstChoices-supply"_s);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].current, u"Oleificio Sud"_s);
    // The purchases that load the warehouse.
    EXPECT_EQ(shown[1].rows, QStringList({u"ACCONTO FATTURA"_s, u"AUTO-FATTURA"_s, u"FATTURA"_s}));
    EXPECT_EQ(shown[1].current, u"FATTURA"_s);
    EXPECT_EQ(shown[1].cut, QStringList());
}

// A new customer order asks for the customer and then the reason: the
// reasons' list stands on the sale a new order holds, not on the first
// name in order (a repair's); Enter takes it.
TEST_F(FirstChoices, ANewOrdersReasonsListStandsOnTheSale)
{
    quorvik::frmMain *main = started();
    ASSERT_NE(main, nullptr);
    std::vector<Shown> shown;
    answerLists({{u"RagioneSociale"_s, Qt::Key_Return}, {u"Descrizione"_s, Qt::Key_Return}}, shown,
                u"FirstChoices-order"_s);
    ASSERT_TRUE(main->frame().runCommand(u"mnuNewOrdineCliente"_s));
    QTest::qWaitFor([&] { return shown.size() >= 2; }, 10000);
    ui::testing::settle();

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, u"SELEZIONE CLIENTE PER NUOVO ORDINE"_s);
    EXPECT_EQ(shown[1].current, u"VENDITA"_s);
    EXPECT_EQ(shown[1].cut, QStringList());
    auto orders = program().database->Tables()->Item(com::Variant(u"OrdiniClienti"_s))
                      ->GetDataSource(program().connection, oqoComplete, false, {});
    ASSERT_EQ(orders->RowCount(true), 1);
    EXPECT_EQ(orders->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"VENDITA"_s);
}

} // namespace
