// A sale entered in the classic data form, as the generic road to a sale:
// the header typed, each detail row added through the rows grid in a data
// form of its own, the total following the rows, the payment chosen, and
// the whole written at once on confirmation.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"

namespace {

using namespace dftest;

/// A detail row typed in its data form and confirmed: its article first
/// (entering the empty reference opens the list; the first article is
/// taken), then the description, quantity and price.
void enterRow(kforms::frmDataForm &row, const char *description, const char *quantity, const char *price)
{
    // The choice is prepared before the click on Articolo, because that click opens the list and
    // the answer must already be waiting.
    chooseInList(0);
    clickLabel(row, "Articolo");
    clickLabel(row, "Descrizione");
    type(QString::fromUtf8(description));
    clickLabel(row, "Quantita");
    type(QString::fromUtf8(quantity));
    clickLabel(row, "Prezzo");
    // The "~" is the Enter key: it confirms the row's form right after the price.
    type(QString::fromUtf8(price) + QStringLiteral("~"));
}

class DataFormSale : public DataFormArchive {};

TEST_P(DataFormSale, ASaleIsEnteredWithItsRowsAndPaymentAndItsTotalFollowsTheRows)
{
    struct Line {
        const char *description, *quantity, *price;
    };
    // The decimals use a comma, as a user would type them. The rows are worth 10 x 0,12 = 1,20 and
    // 2 x 3,50 = 7,00, so the running total should read 1,20 and then 8,20.
    const Line lines[] = {{"Vite da legno 4x40", "10", "0,12"}, {"Colla vinilica", "2", "3,50"}};
    QStringList totals, nestedCaptions;
    int gridLines = 0;
    // This only prepares the callback; it runs when AddRow below opens the form, so it has to come
    // first.
    whenFormShown([&](kforms::frmDataForm &form) {
        clickLabel(form, "Numero");
        type(QStringLiteral("7{TAB}"));
        clickLabel(form, "Data");
        type(QStringLiteral("03052024{TAB}"));
        for (const Line &line : lines) {
            // Prepared anew for each row, and before the Insert key that opens the nested form.
            whenNestedFormShown(form, [&](kforms::frmDataForm &row) {
                nestedCaptions << row.windowTitle();
                enterRow(row, line.description, line.quantity, line.price);
            });
            clickLabel(form, "Dettagli");
            // The key goes to whatever holds the focus, which the click on the label has just
            // moved to the rows grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            // Pending events, and those that short timers add within 20 ms, are let through before
            // the total is read; read too early, it could still lack the new row.
            ui::testing::settle();
            QTest::qWait(20);
            ui::testing::settle();
            totals << shown(form, "Totale");
        }
        // Rows() counts the heading line too, so two details give 3 - 1 = 2.
        gridLines = qobject_cast<ui::MSFlexGrid *>(editor(form, "Dettagli"))->Rows() - 1;
        clickLabel(form, "Pagamento");
        // Two steps down reach the payment that is stored as 1, as checked below.
        type(QStringLiteral("{DOWN}{DOWN}{TAB}"));
        type(QStringLiteral("~"));
    });
    // The condition 1=0 matches no row, so the form starts from an empty source and AddRow creates
    // the sale. The call returns once the form is closed.
    const com::Variant oid = forms()->GetDataForm(rows("Vendite", QStringLiteral("1=0")))->AddRow({});

    EXPECT_EQ(nestedCaptions, (QStringList{"[  N U O V O  ] - Dettagli Vendite", "[  N U O V O  ] - Dettagli Vendite"}));
    EXPECT_EQ(gridLines, 2);
    ASSERT_EQ(totals.size(), 2);
    // Thousands dots go first, then the comma becomes the decimal point: "1.234,50" gives 1234.5.
    // In the opposite order the new decimal point would be removed as well.
    const auto amount = [](QString shownText) { return shownText.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    EXPECT_DOUBLE_EQ(amount(totals[0]), 1.2) << totals[0].toStdString();
    EXPECT_DOUBLE_EQ(amount(totals[1]), 8.2) << totals[1].toStdString();
    ASSERT_FALSE(oid.isEmpty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    auto sale = rows("Vendite", QStringLiteral("Numero = 7"));
    ASSERT_FALSE(sale->DataEmpty());
    EXPECT_TRUE(modGlobal::IsSameValue(sale->RowOID(), oid));
    EXPECT_DOUBLE_EQ(sale->ColValue(com::Variant(QStringLiteral("Totale"))).toDouble(), 8.2);
    EXPECT_EQ(sale->ColValue(com::Variant(QStringLiteral("Pagamento"))).toLong(), 1);
    // Dates are counted in days from 30 December 1899. The typed 03052024 is read day first, so 3
    // May 2024 is expected, serial 45415.
    EXPECT_DOUBLE_EQ(sale->ColValue(com::Variant(QStringLiteral("Data"))).toDate().serial,
                     double(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 3))));
    // Two rows through the sale's reference and two in the whole table below: together they show
    // that no detail was written outside this sale.
    EXPECT_EQ(sale->GetReference(QStringLiteral("Dettagli"))->RowCount(true), 2);
    EXPECT_EQ(rows("DettagliVendite")->RowCount(true), 2);
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormSale, AnAbandonedSaleLeavesNeitherTheSaleNorItsRows)
{
    prompts->answerMsgBox(ui::vbYes);
    whenFormShown([&](kforms::frmDataForm &form) {
        clickLabel(form, "Numero");
        type(QStringLiteral("8{TAB}"));
        // The detail is confirmed in its own form before the sale is abandoned; without it the
        // empty detail table would prove nothing.
        whenNestedFormShown(form, [&](kforms::frmDataForm &row) { enterRow(row, "Riga persa", "1", "2"); });
        clickLabel(form, "Dettagli");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        ui::testing::settle();
        QTest::qWait(20);
        type(QStringLiteral("{ESC}"));
    });
    // Returns an empty OID, because ESC and the Yes queued above give up the insertion.
    const com::Variant oid = forms()->GetDataForm(rows("Vendite", QStringLiteral("1=0")))->AddRow({});

    EXPECT_TRUE(oid.isEmpty());
    EXPECT_EQ(messages(*prompts), QStringList{"Annullare l'inserimento ?"});
    EXPECT_TRUE(rows("Vendite")->DataEmpty());
    EXPECT_TRUE(rows("DettagliVendite")->DataEmpty()) << "the rows went with the sale's transaction";
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormSale, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
