// The sales form on a MariaDB archive two workstations share: a sale the
// other workstation holds is refused by the form, which opens nothing and
// leaves no transaction, and opens it once let go; a sale being edited in
// the form, a row added, is refused to the other workstation until the
// form lets it go; a sale cancelled, then two new ones at once, are both
// written at once.

#include "SalesFormFixture.h"
#include "SharedArchive.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"

#include "../../support/AnsweredBoxes.h"
#include "../../support/RaisedError.h"
#include "../../support/SaleSequence.h"

#include "vy_command/ctlVyCommand.h"

namespace {

using namespace Qt::StringLiterals;

class SaleOnTwoWorkstations : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        single = cn;
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    }
    void TearDown() override
    {
        // The form lets its document go on the connection it worked on.
        if (quorvik::frmVendite *open = quorvik::frmVendite::existing()) {
            open->Unload();
            delete open;
        }
        for (const auto &ws : {other, mine})
            if (ws) ws->Disconnect(true);
        cn = single;
        quorvik::program().connection = single;
        modOSWinUtil::OverrideLocalComputerName({});
        SalesFormWindow::TearDown();
    }
    /// CASSA1 (anna) is the program's, CASSA2 (mario) the other workstation.
    void connectWorkstations()
    {
        const auto kind = GetParam().kind;
        mine = qvtest::workstation(connectionString, kind, database, u"CASSA1"_s, u"anna"_s);
        cn = mine;
        quorvik::program().connection = mine;
        other = qvtest::workstation(connectionString, kind, database, u"CASSA2"_s, u"mario"_s);
    }
    com::Variant confirmedReceipt()
    {
        auto s = receipt();
        s->add({articles[0], 2});
        return s->confirm();
    }
    int32_t transactions() { return quorvik::program().connection->TransStartedCount(); }
    void cancel()
    {
        control<vy::ctlVyCommand>("cmdCancel")->Click();
        ui::testing::settle();
    }

    std::shared_ptr<clsConnection> single, mine, other;
};

TEST_P(SaleOnTwoWorkstations, ASaleTheOtherWorkstationHoldsIsRefusedAndOpensOnceLetGo)
{
    const com::Variant sale = confirmedReceipt();
    connectWorkstations();
    auto held = table(u"Vendite"_s)->GetDataSource(other, u"OID="_s + sale.toString());
    ASSERT_TRUE(held->RowFirst());
    held->LockRow(true);
    qvtest::AnsweredBoxes boxes;
    auto sales = complete(u"Vendite"_s, u"OID="_s + sale.toString());

    quorvik::frmVendite::Edit_Vendita(window, sales);
    ui::testing::settle();

    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(transactions(), 0);
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].startsWith(u"Questo documento è ancora in uso da parte di un altro operatore...\r\r("_s))
        << boxes.prompts[0].toStdString();
    for (const QString &part : {u"[mario]"_s, u"CASSA2"_s})
        EXPECT_TRUE(boxes.prompts[0].contains(part)) << boxes.prompts[0].toStdString();

    held->LockRow(false);
    boxes.prompts.clear();
    quorvik::frmVendite::Edit_Vendita(window, sales);
    ui::testing::settle();
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'|').toStdString();
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    cancel();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(transactions(), 0);
}

// The sale opened for editing and a code added: its header, rewritten with
// the new totals, is the form's until the form lets the sale go.
TEST_P(SaleOnTwoWorkstations, ASaleBeingEditedIsRefusedToTheOtherWorkstationUntilTheFormLetsItGo)
{
    const com::Variant sale = confirmedReceipt();
    connectWorkstations();
    auto sales = complete(u"Vendite"_s, u"OID="_s + sale.toString());
    quorvik::frmVendite::Edit_Vendita(window, sales);
    ui::testing::settle();
    ASSERT_TRUE(form().isVisible());
    scan(u"A2"_s);
    ASSERT_EQ(form().activeRows()->RowCount(false), 2);

    qvtest::AnsweredBoxes boxes;
    auto wanted = table(u"Vendite"_s)->GetDataSource(other, u"OID="_s + sale.toString());
    ASSERT_TRUE(wanted->RowFirst());
    EXPECT_FALSE(quorvik::modGlobal::CheckDocumentInUse(*wanted));
    ASSERT_EQ(boxes.prompts.size(), 1);
    for (const QString &part : {u"Questo documento è ancora in uso da parte di un altro operatore"_s, u"[anna]"_s,
                                u"CASSA1"_s})
        EXPECT_TRUE(boxes.prompts[0].contains(part)) << boxes.prompts[0].toStdString();

    prompts->answerMsgBox(ui::vbYes);  // the cancellation asked for
    cancel();
    ASSERT_FALSE(form().isLoaded());
    boxes.prompts.clear();
    EXPECT_TRUE(quorvik::modGlobal::CheckDocumentInUse(*wanted)) << "let go, the confirmed sale opens without a question";
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'|').toStdString();
}

// With the program's transactions on: a sale cancelled in the form, then a
// new one there, which takes the number given up, and one being entered on
// the other workstation. The server has not yet cleared what the cancelled
// sale's deletion left in its indexes (a reader's snapshot holds it, as a
// busy server does for moments). The other's sale is written at once, not
// after the form's sale ends (the server's wait for a row lock, shortened
// there, would fail it).
TEST_P(SaleOnTwoWorkstations, AfterACancelledSaleTwoNewOnesAtOnceAreWrittenAtOnce)
{
    connectWorkstations();
    mine->setUseTransaction(true);
    other->setUseTransaction(true);
    other->ExecuteQueryDirect(u"SET SESSION innodb_lock_wait_timeout=1"_s);
    const qvtest::HeldSnapshot reader(connectionString, GetParam().kind, database, u"Vendite"_s);

    ASSERT_TRUE(newSale());
    const QString cancelled = form().header()->ColValueStr(u"Numero"_s);
    scan(u"A1"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
    prompts->answerMsgBox(ui::vbYes);  // Vuoi effettuarne un'altra ?
    cancel();
    ASSERT_TRUE(form().isVisible()) << asked().join(u'|').toStdString();
    EXPECT_EQ(form().header()->ColValueStr(u"Numero"_s), cancelled) << "the number given up is taken again";
    scan(u"A2"_s);
    EXPECT_EQ(transactions(), 1) << "the sale goes on in the form's transaction";

    qvtest::SaleSequence elsewhere(other, table(u"Vendite"_s));
    elsewhere.header(u"C1"_s, u"SCONTRINO FISCALE"_s);
    const com::ComError refused = qvtest::raisedBy([&] { elsewhere.document().UpdateRow(); });
    EXPECT_EQ(refused.number(), 0) << refused.description().toStdString();
    EXPECT_EQ(elsewhere.document().ColValueStr(u"Numero"_s).toInt(), cancelled.toInt() + 1);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    cancel();
    EXPECT_FALSE(form().isLoaded());
}

INSTANTIATE_TEST_SUITE_P(MariaDB, SaleOnTwoWorkstations, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

} // namespace
