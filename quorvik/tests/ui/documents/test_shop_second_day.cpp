// A shop's second day, the documents that follow one another: a customer's
// order written in its form becomes a delivery note of part of it, the note
// an invoice from the main window's invoicing of the notes; a supplier's
// order becomes the supply that loads its goods. Amounts, stock and what
// each document fulfils read back and compared with the figures worked out
// by hand.

#include "SupplierDocumentsFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "../../support/Money.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;

class ShopSecondDay : public qvtest::SupplierDocumentsWindow {
protected:
    void SetUp() override
    {
        SupplierDocumentsWindow::SetUp();
        if (HasFatalFailure()) return;
        const QString sale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID().toString();
        for (const char *section : {"OrdiniClienti", "TrasportiClienti"})
            quorvik::SettingsSection(quorvik::kProductName, QString::fromUtf8(section)).write(u"CausaleDefault"_s, sale);
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmTrasportiClienti, quorvik::frmOrdiniClienti>();
        SupplierDocumentsWindow::TearDown();
    }
    /// "Confermi l'archiviazione ?" Sì, "Vuoi effettuarne un'altra ?" No;
    /// any other question No, so that no list waits for a choice.
    void confirmIn(QWidget &form)
    {
        prompts->answerMsgBox(ui::vbYes);
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        pressIn(form, "cmdConfirm");
    }
    /// An order's rows: ordered / delivered.
    QStringList orderRows(const com::Variant &order)
    {
        QStringList out;
        auto rows = stored("OrdiniClienti", order)->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"Codice"_s) + u' ' + rows->ColValueStr(u"QuantitàOrdine"_s) + u'/'
                       + rows->ColValueStr(u"QuantitàScaricata"_s);
        out.sort();
        return out;
    }
};

// C1 orders 2 A1 and 3 A2 at 10,00: 50,00 + 22 % = 50,00 + 11,00 = 61,00.
// The note takes the A1 row: 2 x 10,00 = 20,00 + 4,40 = 24,40; A1's stock
// 100 - 2 = 98, the order still open with its 3 A2 on order. Invoiced from
// the menu, the invoice is the note's 20,00 and 4,40; the stock stays 98 and
// the order keeps what the note delivered. F1 is ordered 4 A3 at 2,50:
// 10,00 + 2,20 = 12,20; the supply that takes the order over loads them,
// A3's stock 100 + 4 = 104, and fulfils the order.
TEST_P(ShopSecondDay, OrdersBecomeNotesAndInvoicesAndASupplierOrderBecomesTheSupply)
{
    options().Use_NoMagazzino = false;
    std::shared_ptr<clsDataSource> none;

    // The customer's order, written in its form.
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0));
    ui::testing::settle();
    quorvik::frmOrdiniClienti &order = quorvik::frmOrdiniClienti::instance();
    for (const char *code : {"A1", "A1", "A2", "A2", "A2"}) scanInto(order, QString::fromUtf8(code));
    EXPECT_EQ(in<QLabel>(order, "lblImponibile")->text(), u"50,00"_s);
    EXPECT_EQ(in<QLabel>(order, "lblTotale")->text(), u"61,00"_s);
    const com::Variant ordered = order.header()->RowOID();
    const QString orderNumber = order.header()->ColValueStr(u"Numero"_s);
    prompts->clear();
    confirmIn(order);
    EXPECT_FALSE(order.isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/0"_s, u"A2 3/0"_s}));
    EXPECT_EQ(article(1)->ColValueStr(u"QuantitàInOrdineClienti"_s), u"3"_s);

    // The delivery note of the order's A1 row.
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    ASSERT_TRUE(quorvik::frmTrasportiClienti::Add_Trasporto(none, window, 2));
    ui::testing::settle();
    quorvik::frmTrasportiClienti &note = quorvik::frmTrasportiClienti::instance();
    answerLists({{u"Numero"_s, orderNumber}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
        dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
        grid->selBookmarks().Add(grid->RowBookmark(0));
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    note.findChild<QAction *>(u"mnuLoadFrom_Ordine"_s)->trigger();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(5);
        ui::testing::settle();
    }
    EXPECT_EQ(lines(note.activeRows(), "QuantitàTrasporto", false), QStringList{u"A1 2"_s});
    EXPECT_EQ(in<QLabel>(note, "lblTotale")->text(), u"24,40"_s);
    const com::Variant delivered = note.header()->RowOID();
    prompts->clear();
    confirmIn(note);
    EXPECT_FALSE(note.isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf(0), u"98"_s);
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/2"_s, u"A2 3/0"_s}));
    EXPECT_FALSE(stored("OrdiniClienti", ordered)->ColValueBool(u"Evaso"_s));

    // The note invoiced from the main window's menu.
    window->batchTools().askInvoicingParameters = [this](quorvik::batch::InvoicingParameters &p) {
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        return true;
    };
    window->SetTreeViewNodes();
    auto invoices = invoiceTheNotes();
    ASSERT_EQ(invoices->RowCount(true), 1) << asked().join(u'|').toStdString();
    EXPECT_EQ(invoices->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
    EXPECT_EQ(amountOf(*invoices, "ImportoTotale"), qvtest::money(20.00));
    EXPECT_EQ(amountOf(*invoices, "ImportoTotaleIVA"), qvtest::money(4.40));
    EXPECT_TRUE(stored("TrasportiClienti", delivered)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(0), u"98"_s) << "the note moved the goods, not the invoice";
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/2"_s, u"A2 3/0"_s}));
    EXPECT_EQ(article(1)->ColValueStr(u"QuantitàInOrdineClienti"_s), u"3"_s);

    // The supplier's order and the supply that takes it over.
    ASSERT_TRUE(newOrder());
    for (int i = 0; i < 4; ++i) scanInto(orderForm(), u"A3"_s);
    EXPECT_EQ(in<QLabel>(orderForm(), "lblTotale")->text(), u"12,20"_s);
    const com::Variant supplierOrder = orderForm().header()->RowOID();
    prompts->clear();
    confirmIn(orderForm());
    EXPECT_FALSE(orderForm().isLoaded()) << asked().join(u'|').toStdString();
    ASSERT_TRUE(newSupply());
    answerLists({{u"OID"_s, supplierOrder.toString()}}, shown);
    // All the order's rows (the picker remembers the rows picked for the note).
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<ui::OptionButton *>(u"optAll"_s)->setValue(true);
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    choose(supplyForm(), "mnuLoadFrom_Ordine");
    EXPECT_EQ(lines(supplyForm().activeRows(), "QuantitàCarico", false), QStringList{u"A3 4"_s});
    EXPECT_EQ(supplyText("lblTotale"), u"12,20"_s);
    supplyForm().header()->setColValue(u"Documento"_s, u"F-40"_s);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
    press("cmdConfirm");
    EXPECT_FALSE(supplyForm().isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_TRUE(stored("OrdiniFornitori", supplierOrder)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(2), u"104"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopSecondDay, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
