// A shopkeeper's afternoon, worked as a person works it: goods delivered to
// a customer on a delivery note typed in its window from the notes' list,
// the customer chosen from its list with the keys; then the month's notes
// invoiced from the main window's menu, the invoicing's choices typed into
// its dialog. Amounts, stock and what each document fulfils read back and
// compared with the figures worked out by hand.

#include "ShopDayFixture.h"

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmParam_Fatturazione.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "../../support/Money.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"

#include "ui/data/DataCombo.h"

#include <QPointer>
#include <QTableView>

namespace {

using namespace Qt::StringLiterals;

class ShopAfternoon : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        quorvik::SettingsSection(quorvik::kProductName, u"TrasportiClienti"_s)
            .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID().toString());
        quorvik::SettingsSection(quorvik::kProductName, u"Forniture"_s)
            .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"ACQUISTO"_s)->RowOID().toString());
        add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"}});
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET PrezzoAcquisto=5 WHERE Codice='A1'"_s);
    }
    void TearDown() override
    {
        if (auto *supply = quorvik::frmForniture::existing()) {
            supply->Unload();
            delete supply;
        }
        if (auto *note = quorvik::frmTrasportiClienti::existing()) {
            note->Unload();
            delete note;
        }
        ShopDayWindow::TearDown();
    }
    /// On a list: a click on the row whose `column` reads `value`, then on
    /// "Seleziona"; a list still open afterwards is closed.
    static ListAct choosing(const QString &column, const QString &value)
    {
        return [column, value](kforms::frmDataGrid &list) {
            auto *grid = list.findChild<ui::DataGrid *>(u"dgView"_s);
            auto *table = grid->findChild<QTableView *>();
            const QStringList rows = qvtest::gridRows(*grid, {column}, false).split(u'\n', Qt::SkipEmptyParts);
            const int at = int(rows.indexOf(value + u'|'));
            if (at < 0) ADD_FAILURE() << value.toStdString() << " not listed: " << rows.join(u' ').toStdString();
            const QRect cell = table->visualRect(table->model()->index(std::max(at, 0), 1));
            ui::testing::personClicks(table->viewport(), cell.center());
            QWidget *select = list.findChild<QWidget *>(u"cmdSelect"_s);
            ui::testing::personClicks(select, select->rect().center());
            QPointer<kforms::frmDataGrid> shown(&list);
            if (!QTest::qWaitFor([&shown] { return !shown || !shown->isVisible(); }, 5000)) {
                ADD_FAILURE() << "the list stayed open";
                shown->Unload();
            }
        };
    }
    /// A combo of a dialog given its text as a person types it: a click
    /// into it (again while the caret is not there: a window manager may
    /// still be placing the dialog), the text, Tab.
    static void personTypesInto(ui::DataCombo *combo, const QString &text)
    {
        const auto focused = [combo] {
            QWidget *now = QApplication::focusWidget();
            return now && (now == combo || combo->isAncestorOf(now));
        };
        for (int i = 0; i < 5 && !focused(); ++i) {
            qvtest::waitUntilClickable(combo);
            ui::testing::personClicks(combo, QPoint(6, combo->height() / 2));
            QTest::qWaitFor(focused, 1000);
        }
        if (!focused()) ADD_FAILURE() << "the combo never took the caret";
        ui::testing::personPresses(Qt::Key_End);
        ui::testing::personPresses(Qt::Key_Home, Qt::ShiftModifier);
        ui::testing::personTypes(text);
        ui::testing::personPresses(Qt::Key_Tab);
        if (!QTest::qWaitFor([&] { return combo->Text() == text; }, 2000))
            ADD_FAILURE() << "the combo holds " << combo->Text().toStdString() << ", not " << text.toStdString();
    }
};

// C1's note of A1 twice and A2 once at 10,00: 30,00 + 22 % = 30,00 + 6,60 =
// 36,60; A1's stock 100 - 2 = 98, A2's 100 - 1 = 99. Invoiced from the
// menu, the invoice is the note's 30,00, 6,60 and 36,60, with one payment
// of 36,60; the note is fulfilled and the stock stays as the note left it.
TEST_P(ShopAfternoon, ADeliveryNoteTypedInItsWindowIsInvoicedFromTheMenu)
{
    show(u"TrasportiClienti"_s);
    ui::testing::settle();
    std::vector<ListSeen> seen;
    personAnswersLists(u"Descrizione"_s,
                       {choosing(u"Codice"_s, u"C1"_s), choosing(u"Descrizione"_s, u"Documento di Trasporto / Bolla"_s)},
                       seen, u"ShopDay-note-customers.png"_s);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ui::testing::personPresses(Qt::Key_I, Qt::ControlModifier);
    const auto opened = [] {
        auto *note = quorvik::frmTrasportiClienti::existing();
        return note && note->isVisible() && note->header();
    };
    ASSERT_TRUE(QTest::qWaitFor(opened, 5000)) << asked().join(u'|').toStdString();
    quorvik::frmTrasportiClienti &note = quorvik::frmTrasportiClienti::instance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&note));
    ASSERT_EQ(seen.size(), 2u) << "the customers' list and the note types' list";
    EXPECT_EQ(seen[0].caption, u"SELEZIONE CLIENTE PER NUOVO D.D.T."_s);
    for (const QString &code : {u"A1"_s, u"A1"_s, u"A2"_s}) {
        ui::testing::personTypes(code);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(ui::control<QLabel>(&note, "lblTotale")->text(), u"36,60"_s);
    ui::testing::saveWindowArtifact(&note, u"ShopDay-note.png"_s);
    const com::Variant delivered = note.header()->RowOID();
    prompts->clear();
    // Confermi l'archiviazione ? Sì; Vuoi effettuarne un'altra ? No.
    for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbNo, ui::vbNo}) prompts->answerMsgBox(a);
    QWidget *confirm = ui::control<QWidget>(&note, "cmdConfirm");
    ui::testing::personClicks(confirm, confirm->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&note] { return !note.isVisible(); }, 5000)) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf(0), u"98"_s);
    EXPECT_EQ(stockOf(1), u"99"_s);

    kftest::whenShown<quorvik::frmParam_Fatturazione>([](quorvik::frmParam_Fatturazione &dialog) {
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the invoicing's dialog is not active";
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbTipiRicevuta"), u"FATTURA"_s);
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbCausale"), u"VENDITA"_s);
        ui::testing::saveWindowArtifact(&dialog, u"ShopDay-invoicing.png"_s);
        QWidget *ok = ui::control<QWidget>(&dialog, "cmdOK");
        ui::testing::personClicks(ok, ok->rect().center());
        if (dialog.isVisible()) dialog.cmdCancel_Click();
    });
    auto invoices = invoiceTheNotes();

    ASSERT_EQ(invoices->RowCount(true), 1) << asked().join(u'|').toStdString();
    EXPECT_EQ(invoices->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
    EXPECT_EQ(amountOf(*invoices, "ImportoTotale"), qvtest::money(30.00));
    EXPECT_EQ(amountOf(*invoices, "ImportoTotaleIVA"), qvtest::money(6.60));
    EXPECT_EQ(payments(), QStringList{u"FATTURA 1 36,60"_s}) << asked().join(u'|').toStdString();
    EXPECT_TRUE(stored("TrasportiClienti", delivered)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(0), u"98"_s) << "the note moved the goods, not the invoice";
    EXPECT_EQ(stockOf(1), u"99"_s);
}

// F1's supply of A1 twice at its cost of 5,00: 10,00 + 22 % = 10,00 + 2,20
// = 12,20, the supplier's document number typed when the form asks for it;
// A1's stock 100 + 2 = 102, the supply's payment 12,20.
TEST_P(ShopAfternoon, ASupplyTypedInItsWindowLoadsTheGoodsWithItsPayment)
{
    show(u"Forniture"_s);
    ui::testing::settle();
    std::vector<ListSeen> seen;
    personAnswersLists(u"Descrizione"_s, {choosing(u"Codice"_s, u"F1"_s), choosing(u"Descrizione"_s, u"FATTURA"_s)},
                       seen, u"ShopDay-supply-suppliers.png"_s);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ui::testing::personPresses(Qt::Key_I, Qt::ControlModifier);
    const auto opened = [] {
        auto *supply = quorvik::frmForniture::existing();
        return supply && supply->isVisible() && supply->header();
    };
    ASSERT_TRUE(QTest::qWaitFor(opened, 5000)) << asked().join(u'|').toStdString();
    quorvik::frmForniture &supply = quorvik::frmForniture::instance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&supply));
    EXPECT_EQ(seen.size(), 2u) << "the suppliers' list and the document types' list";
    for (const QString &code : {u"A1"_s, u"A1"_s}) {
        ui::testing::personTypes(code);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(ui::control<QLabel>(&supply, "lblTotale")->text(), u"12,20"_s);
    const com::Variant loaded = supply.header()->RowOID();
    QWidget *confirm = ui::control<QWidget>(&supply, "cmdConfirm");
    // Without the supplier's document number the form asks for it and puts the caret there.
    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);
    ui::testing::personClicks(confirm, confirm->rect().center());
    ui::testing::settle();
    ui::testing::personTypes(u"F-77"_s);
    ui::testing::saveWindowArtifact(&supply, u"ShopDay-supply.png"_s);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    qvtest::whenDataFormShown([](kforms::frmDataForm &payment) {
        QWidget *ok = payment.impl().cmdOk;
        ui::testing::personClicks(ok, ok->rect().center());
    });
    ui::testing::personClicks(confirm, confirm->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&supply] { return !supply.isVisible(); }, 5000)) << asked().join(u'|').toStdString();

    auto stored = complete(u"Forniture"_s, u"OID="_s + loaded.toString());
    ASSERT_EQ(stored->RowCount(false), 1);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(stored->ColValueStr(u"Documento"_s), u"F-77"_s);
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(10.00));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(2.20));
    EXPECT_EQ(amountOf(*stored->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(12.20));
    EXPECT_EQ(stockOf(0), u"102"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopAfternoon, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
