// The header of a document window as a person sees it: at the window's
// opening size the order's header shows its customer whole, and once a
// document is confirmed the header goes on showing it behind the question
// of another one. Each window is kept as a picture.

#include "SupplierDocumentsFixture.h"

#include "../../support/FailingPrompts.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include <QLineEdit>


namespace {

using namespace Qt::StringLiterals;

class DocumentHeaders : public qvtest::SupplierDocumentsWindow {
protected:
    void SetUp() override
    {
        SupplierDocumentsWindow::SetUp();
        if (HasFatalFailure()) return;
        rememberSaleReason({"OrdiniClienti"});
    }
    void TearDown() override
    {
        ui::setPrompts(prompts);
        unloadOpen<quorvik::frmOrdiniClienti>();
        SupplierDocumentsWindow::TearDown();
    }
    /// The header panel's field of `name`, once the panel has laid it out.
    static QWidget *field(vy::ctlVyDataPanel &panel, const char *name)
    {
        QTest::qWaitFor([&] { return panel.ExistFieldControl(QString::fromLatin1(name)); }, 5000);
        return panel.ExistFieldControl(QString::fromLatin1(name)) ? panel.GetFieldControl(QString::fromLatin1(name))
                                                                   : nullptr;
    }
};

// A new order in its window at the opening size: the header's rows end
// inside the panel down to the customer's, which shows whole.
TEST_P(DocumentHeaders, TheOrderWindowAtItsOpeningSizeShowsTheCustomerWhole)
{
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    std::shared_ptr<clsDataSource> none;
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0));
    auto &form = quorvik::frmOrdiniClienti::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *panel = ui::control<vy::ctlVyDataPanel>(&form, "DataPanel");
    QWidget *customer = field(*panel, "Cliente");
    ASSERT_TRUE(customer);
    ui::testing::settle();
    QTest::qWait(50);
    ui::testing::settle();
    ui::testing::saveWindowArtifact(&form, u"frmOrdiniClienti-opening.png"_s);

    const QRect inPanel(customer->mapTo(panel, QPoint(0, 0)), customer->size());
    EXPECT_TRUE(panel->rect().contains(inPanel)) << "the customer's row at " << inPanel.top() << ".." << inPanel.bottom()
                                                 << ", the panel's bottom at " << panel->rect().bottom();
    EXPECT_TRUE(customer->isVisible());
}

struct ConfirmedWindow {
    const char *name;
    /// Opens the document, its window.
    std::function<QWidget *()> open;
    const char *partyField;  ///< the header's field of the customer or supplier
    const char *party;       ///< what it shows
    std::vector<ui::VbMsgBoxResult> answers;  ///< before "OPERAZIONE CONFERMATA."
};

// A1 typed and "Conferma" clicked: behind "OPERAZIONE CONFERMATA. Vuoi
// effettuarne un'altra ?" the header still holds the document confirmed
// and shows its customer or supplier; answered No, the window closes.
TEST_P(DocumentHeaders, TheHeaderShowsTheDocumentConfirmedBehindTheQuestionOfAnother)
{
    std::shared_ptr<clsDataSource> none;
    const ConfirmedWindow windows[] = {
        {"customer order",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"C1"_s}}, shown);
             return quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0) ? &quorvik::frmOrdiniClienti::instance()
                                                                           : nullptr;
         },
         "Cliente", "C1 | Rossi Mario", {ui::vbYes}},
        {"supplier order",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"F1"_s}}, shown);
             return quorvik::frmOrdiniFornitori::Add_Ordine(none, window) ? &quorvik::frmOrdiniFornitori::instance()
                                                                          : nullptr;
         },
         "Fornitore", "F1 | Oleificio Sud", {ui::vbYes}},
        {"receipt",
         [&]() -> QWidget * {
             defaults(nullptr, "SCONTRINO FISCALE", "VENDITA");
             answerLists({{u"Codice"_s, u"C1"_s}}, shown);
             return quorvik::frmVendite::Add_Vendita(none, window, 2) ? &quorvik::frmVendite::instance() : nullptr;
         },
         // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ?
         // The order confirmed above: "Vuoi selezionare quello da associare ...?" No.
         "Cliente", "C1 | Rossi Mario", {ui::vbYes, ui::vbYes, ui::vbNo}},
    };
    for (const ConfirmedWindow &w : windows) {
        SCOPED_TRACE(w.name);
        prompts->clear();
        QWidget *form = w.open();
        ASSERT_TRUE(form) << asked().join(u'|').toStdString();
        form->activateWindow();
        ui::testing::waitUntilActive(form);
        ui::testing::personTypes(u"A1"_s);
        ui::testing::personPresses(Qt::Key_Return);
        auto *panel = ui::control<vy::ctlVyDataPanel>(form, "DataPanel");
        ASSERT_TRUE(field(*panel, w.partyField));
        const com::Variant confirmed = panel->DataSource()->RowOID();

        prompts->clear();
        for (ui::VbMsgBoxResult a : w.answers) prompts->answerMsgBox(a);
        prompts->answerMsgBox(ui::vbNo);  // OPERAZIONE CONFERMATA. Vuoi effettuarne un'altra ?
        bool held = false;
        QString shownParty;
        ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(prompts, u"OPERAZIONE CONFERMATA."_s, [&] {
            const auto ds = panel->DataSource();
            held = ds && ds->RowOID() == confirmed;
            if (QWidget *party = panel->ExistFieldControl(QString::fromLatin1(w.partyField))
                                     ? panel->GetFieldControl(QString::fromLatin1(w.partyField))
                                     : nullptr)
                if (auto *box = party->findChild<QLineEdit *>(u"txtRefContent"_s)) shownParty = box->text();
            ui::testing::saveWindowArtifact(form, u"Confirmed-"_s + QString::fromUtf8(w.name).replace(u' ', u'_')
                                                      + u".png"_s);
        }));
        QWidget *confirm = nullptr;
        for (auto *b : form->findChildren<vy::ctlVyCommand *>(u"cmdConfirm"_s))
            if (b->isVisible()) confirm = b;
        ASSERT_TRUE(confirm);
        ui::testing::personClicks(confirm, confirm->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->isVisible(); }, 5000)) << asked().join(u'|').toStdString();
        ui::setPrompts(prompts);

        EXPECT_TRUE(asked().contains(u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s))
            << asked().join(u'|').toStdString();
        EXPECT_TRUE(held) << "the header let its document go before the question";
        EXPECT_EQ(shownParty.trimmed(), QString::fromUtf8(w.party));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentHeaders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
