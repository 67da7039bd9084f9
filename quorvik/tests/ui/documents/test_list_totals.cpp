// A list's totals strip after a document is added from it, as a person
// adds one: "Nuovo" on the section, the codes typed, "Conferma" clicked;
// the strip adds up the rows the list shows, the new one among them,
// without the section being chosen again.

#include "ShopDayFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "ui/plain/Buttons.h"

namespace {

using namespace Qt::StringLiterals;

class ListTotals : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        rememberSaleReason({"OrdiniClienti", "TrasportiClienti"});
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmOrdiniClienti, quorvik::frmTrasportiClienti>();
        ShopDayWindow::TearDown();
    }
    /// The new document of the section's form, its codes typed, confirmed
    /// with a click: "Confermi l'archiviazione ?" Sì, "Vuoi effettuarne
    /// un'altra ?" No.
    /// The strip behind the window follows the document as its rows are
    /// written: before the last code is typed it shows `before`.
    template <class Form>
    void personAdds(const QString &section, std::vector<ListAct> lists, const QStringList &codes,
                    const QString &before)
    {
        std::vector<ListSeen> seen;
        Form *opened = opensFromSection<Form>(section, std::move(lists), seen, {});
        ASSERT_TRUE(opened) << asked().join(u'|').toStdString();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            if (i == codes.size() - 1) EXPECT_EQ(total(u"Totale (€)"_s, before), before) << "before the last row";
            ui::testing::personTypes(codes[i]);
            ui::testing::personPresses(Qt::Key_Return);
        }
        prompts->clear();
        for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbNo, ui::vbNo}) prompts->answerMsgBox(a);
        QWidget *confirm = ui::control<QWidget>(opened, "cmdConfirm");
        ui::testing::personClicks(confirm, confirm->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([opened] { return !opened->isVisible(); }, 5000)) << asked().join(u'|').toStdString();
    }
    /// The strip's value under the heading, once it shows `expected` (or
    /// after a wait long enough for its refresh).
    QString total(const QString &heading, const QString &expected)
    {
        QString value;
        QTest::qWaitFor([&] {
            for (const QString &cell : totals())
                if (cell.startsWith(heading + u'=')) value = cell.section(u'=', 1);
            return value == expected;
        }, 3000);
        return value;
    }
};

// A1 twice and A2 once at 10,00: 30,00 taxable and 6,60 VAT (22 %), in
// orders and in delivery notes of C1, each list showing one document, then
// two: 60,00 and 13,20. Before the last row the strip shows the document's
// first two rows: 20,00, and 30,00 + 20,00 = 50,00.
TEST_P(ListTotals, TheStripAddsUpTheRowsShownOnceADocumentIsAdded)
{
    const QStringList codes{u"A1"_s, u"A1"_s, u"A2"_s};
    const struct {
        int count;
        const char *before, *taxable, *vat;
    } lists[] = {{1, "20,00", "30,00", "6,60"}, {2, "50,00", "60,00", "13,20"}};
    for (const auto &[count, before, taxable, vat] : lists) {
        SCOPED_TRACE(testing::Message() << count << " documents");
        personAdds<quorvik::frmOrdiniClienti>(u"OrdiniClienti"_s, {choosing(u"Codice"_s, u"C1"_s)}, codes,
                                              QString::fromUtf8(before));
        EXPECT_EQ(statusCount(), QString::number(count) + u" Elementi"_s);
        EXPECT_EQ(total(u"Totale (€)"_s, QString::fromUtf8(taxable)), QString::fromUtf8(taxable)) << "orders";
        EXPECT_EQ(total(u"IVA (€)"_s, QString::fromUtf8(vat)), QString::fromUtf8(vat)) << "orders";
        personAdds<quorvik::frmTrasportiClienti>(
            u"TrasportiClienti"_s,
            {choosing(u"Codice"_s, u"C1"_s), choosing(u"Descrizione"_s, u"Documento di Trasporto / Bolla"_s)}, codes,
            QString::fromUtf8(before));
        EXPECT_EQ(total(u"Totale (€)"_s, QString::fromUtf8(taxable)), QString::fromUtf8(taxable)) << "notes";
        EXPECT_EQ(total(u"IVA (€)"_s, QString::fromUtf8(vat)), QString::fromUtf8(vat)) << "notes";
    }
}

// "Vuoi effettuarne un'altra ?" Sì: the second order is added to the list
// in the same window, and the strip adds up both: 60,00 and 13,20.
TEST_P(ListTotals, TheStripAddsUpTheDocumentsAddedOneAfterAnother)
{
    std::vector<ListSeen> seen;
    auto *opened = opensFromSection<quorvik::frmOrdiniClienti>(u"OrdiniClienti"_s, {choosing(u"Codice"_s, u"C1"_s)}, seen, {});
    ASSERT_TRUE(opened);
    for (int order = 1; order <= 2; ++order) {
        ASSERT_TRUE(ui::testing::waitUntilActive(opened));
        for (const QString &code : {u"A1"_s, u"A1"_s, u"A2"_s}) {
            ui::testing::personTypes(code);
            ui::testing::personPresses(Qt::Key_Return);
        }
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(order == 1 ? ui::vbYes : ui::vbNo);  // Vuoi effettuarne un'altra ?
        if (order == 1) personAnswersLists(u"Descrizione"_s, {choosing(u"Codice"_s, u"C1"_s)}, seen);
        QWidget *confirm = ui::control<QWidget>(opened, "cmdConfirm");
        ui::testing::personClicks(confirm, confirm->rect().center());
        ui::testing::settle();
    }
    ASSERT_TRUE(QTest::qWaitFor([opened] { return !opened->isVisible(); }, 5000)) << asked().join(u'|').toStdString();
    EXPECT_EQ(statusCount(), u"2 Elementi"_s);
    EXPECT_EQ(total(u"Totale (€)"_s, u"60,00"_s), u"60,00"_s);
    EXPECT_EQ(total(u"IVA (€)"_s, u"13,20"_s), u"13,20"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListTotals, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
