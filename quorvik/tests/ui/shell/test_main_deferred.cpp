// The main window's deferred new-document functions, name by name, on the
// shop's archive on each engine: each queued name selects its section (the
// view rebuilt on it) and opens its form's add operation with the
// operation kind of its row; a customer order keeps a view of quotes,
// pro-formas or orders; the backup archive's question answered No queues
// nothing; an unknown name does nothing.

#include "dataview/DataViewFixture.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/testing/UiTestSupport.h"

#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::ViewRowCommands;
using enum ViewRowCommands::Creation;

class MainDeferred : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        options().Use_Ordini = true;
        window->SetTreeViewNodes();
        view().selectedNode = [this](quorvik::SectionNode &node) {
            node.Key = window->frame().selectedKey();
            node.Text = node.Key;
            return !node.Key.isEmpty();
        };
        ViewRowCommands::setDocumentOpener(
            [this](ViewRowCommands::Creation creation, std::shared_ptr<clsDataSource> &ds, QWidget *owner, int16_t kind) {
                calls.push_back({creation, kind, window->frame().selectedKey(),
                                 ds ? ds->Table()->Name() : QString(), owner == window});
            });
    }
    void TearDown() override
    {
        ViewRowCommands::setDocumentOpener({});
        DataViewWindow::TearDown();
    }
    /// Queues the name and lets the window's timer run it.
    void runQueued(const QString &name)
    {
        window->QueueDeferredFunction(name);
        auto *timer = window->findChild<ui::TimerControl *>(u"tmFunc"_s);
        for (int i = 0; i < 200 && timer && timer->Enabled(); ++i) QTest::qWait(2);
        ui::testing::settle();
    }

    struct Call {
        ViewRowCommands::Creation creation;
        int16_t kind;
        QString section, table;
        bool ownedByWindow;
    };
    std::vector<Call> calls;
};

// Rows 7 to 18 of the deferred functions, from the customers' section.
TEST_P(MainDeferred, EachNewDocumentNameOpensItsFormOnItsSectionWithItsKind)
{
    struct Case {
        const char *name;
        ViewRowCommands::Creation creation;
        int16_t kind;
        const char *section;
    };
    const Case cases[] = {
        {"mnuNewVendita_Click", SaleOfKind, 2, "Vendite"},
        {"mnuNewResoVendita_Click", SaleOfKind, 3, "Vendite"},
        {"mnuNewTrasporto_Click", CustomerNoteOfKind, 2, "TrasportiClienti"},
        {"NewTrasportoClienti", CustomerNoteOfKind, 9, "TrasportiClienti"},
        {"mnuNewTrasportoFornitoreScarico_Click", SupplierNoteOfKind, 2, "TrasportiFornitori"},
        {"mnuNewTrasportoCarico_Click", CustomerNoteOfKind, 1, "TrasportiClienti"},
        {"mnuNewResoFornitura_Click", SupplyOfKind, 3, "Forniture"},
        {"mnuNewResoDDTCliente_Click", CustomerNoteOfKind, 3, "TrasportiClienti"},
        {"mnuNewResoDDT_Click", SupplierNoteOfKind, 3, "TrasportiFornitori"},
        {"mnuNewFornitura_Click", SupplyOfKind, 1, "Forniture"},
        {"mnuNewOrdineCliente_Click", CustomerOrder, 0, "OrdiniClienti"},
        {"mnuNewOrdineFornitore_Click", SupplierOrder, 0, "OrdiniFornitori"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->frame().SelectTreeNode(u"Clienti"_s);
        view().RefreshDetailView();
        calls.clear();
        runQueued(QString::fromUtf8(c.name));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].creation, c.creation);
        EXPECT_EQ(calls[0].kind, c.kind);
        EXPECT_EQ(calls[0].section, QString::fromUtf8(c.section));
        EXPECT_EQ(calls[0].table, QString::fromUtf8(c.section)) << "the view rebuilt on the section first";
        EXPECT_TRUE(calls[0].ownedByWindow);
    }
}

// A customer order from a view of quotes, pro-formas or orders stays
// there with that kind; from any other view the orders' section is chosen.
TEST_P(MainDeferred, ACustomerOrderTakesItsKindFromTheViewOfQuotesProFormasOrOrders)
{
    struct Case {
        const char *view;
        int16_t kind;
    };
    const Case cases[] = {{"Preventivi Scaduti", 1}, {"Proforma Evasi", 2}, {"Ordini non Evasi", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        ASSERT_TRUE(window->frame().SelectTreeNode(QString::fromUtf8(c.view)));
        view().RefreshDetailView();
        calls.clear();
        runQueued(u"mnuNewOrdineCliente_Click"_s);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].creation, CustomerOrder);
        EXPECT_EQ(calls[0].kind, c.kind);
        EXPECT_EQ(calls[0].section, QString::fromUtf8(c.view)) << "the section stays";
    }
}

// Two names queued before the tick: only the last runs. In the backup
// archive the answer No to its question queues nothing; an unknown name
// and the scheduler's "eEnvoiceRefresh" open nothing.
TEST_P(MainDeferred, TheLastNameQueuedRunsAndTheBackupQuestionAnsweredNoQueuesNothing)
{
    window->QueueDeferredFunction(u"mnuNewVendita_Click"_s);
    runQueued(u"mnuNewFornitura_Click"_s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].creation, SupplyOfKind);

    calls.clear();
    quorvik::program().BackupMode = true;
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Continuare con l'inserimento ?
    ASSERT_TRUE(window->frame().runCommand(u"mnuNewVendita"_s));
    runQueued(QString());
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    quorvik::program().BackupMode = false;

    prompts->clear();
    for (const QString &name : {u"mnuNonEsiste"_s, u"eEnvoiceRefresh"_s}) runQueued(name);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MainDeferred, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
