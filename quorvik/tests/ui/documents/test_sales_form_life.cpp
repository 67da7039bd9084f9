// The life of an open sale: the date rolling past midnight under the
// fixed clock, the close box refused on an unfinished sale, the switch to
// an accompanying invoice and back.

#include "SalesFormFixture.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/SettingsValues.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"

#include "com/TextValues.h"

#include <QCloseEvent>

namespace {

using namespace Qt::StringLiterals;

class SalesFormLife : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    }
    void tick(const char *timer)
    {
        emit form().findChild<ui::TimerControl *>(QString::fromLatin1(timer))->Timer();
        ui::testing::settle();
    }
};

// The first tick records the day; a tick on another day gives the sale the
// current date and time and records the day afresh on the next.
TEST_P(SalesFormLife, TheDateFollowsTheClockPastMidnight)
{
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    auto header = form().header();
    tick("tmRefresh");
    EXPECT_EQ(header->MemoStrs(u"_CtrlDay"_s).toString(), u"14"_s);

    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    tick("tmRefresh");
    EXPECT_EQ(com::toQDateTime(header->ColValue(u"Data"_s).toDate()).date(), QDate(2026, 3, 14)) << "the same day";

    quorvik::clock::fix(QDateTime(QDate(2026, 3, 15), QTime(0, 0, 5)));
    tick("tmRefresh");
    EXPECT_EQ(com::toQDateTime(header->ColValue(u"Data"_s).toDate()).date(), QDate(2026, 3, 15));
    EXPECT_TRUE(header->MemoStrs(u"_CtrlDay"_s).toString().isEmpty());
    tick("tmRefresh");
    EXPECT_EQ(header->MemoStrs(u"_CtrlDay"_s).toString(), u"15"_s);
    EXPECT_EQ(form().activeRows()->RowCount(false), 1) << "the rows stay";
}

TEST_P(SalesFormLife, TheCloseBoxIsRefusedOnAnUnfinishedSaleWithRows)
{
    ASSERT_TRUE(newSale());
    prompts->clear();
    form().close();  // nothing entered yet: it closes, cancelling the sale
    ui::testing::settle();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(asked().isEmpty());

    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    form().close();
    ui::testing::settle();
    EXPECT_TRUE(form().isLoaded());
    EXPECT_EQ(asked(), QStringList{u"<OPERAZIONE NON COMPLETATA>\rUsare gli appositi tasti (Conferma/Annulla) per "
                                   "completare l'operazione..."_s});
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
}

// F11 turns the sale into an accompanying invoice (its extension row written)
// and back after the question; the sale and its rows stay.
TEST_P(SalesFormLife, F11SwitchesToAnAccompanyingInvoiceAndBack)
{
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    const com::Variant sale = form().header()->RowOID();
    auto *box = control<ui::CheckBox>("chkEnable_Accompagnatoria");

    QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_F11);
    ui::testing::settle();
    EXPECT_TRUE(form().isAccompanying());
    EXPECT_EQ(form().header()->Table()->Name(), u"VenditeAccompagnatorie"_s);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    auto extension = table(u"VenditeAccompagnatorie"_s)
                         ->GetDataSource(cn, oqoComplete, false,
                                         table(u"VenditeAccompagnatorie"_s)->ParentOIDColumnName() + u'=' + sale.toString());
    EXPECT_EQ(extension->RowCount(false), 1);

    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_F11);
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Confermi l'eliminazione dei dati accompagnatori ?"_s});
    EXPECT_TRUE(form().isAccompanying()) << "No keeps it";
    EXPECT_TRUE(box->isChecked());

    prompts->answerMsgBox(ui::vbYes);
    QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_F11);
    ui::testing::settle();
    EXPECT_FALSE(form().isAccompanying());
    EXPECT_EQ(form().header()->Table()->Name(), u"Vendite"_s);
    EXPECT_EQ(form().header()->RowOID().toLong(), sale.toLong());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    extension->Refresh(false, true, false);
    EXPECT_EQ(extension->RowCount(false), 0);
}

// An accompanying invoice sent to another address asks, once, whether the
// customer's shipping address becomes that one; Yes writes it, No leaves it.
// The form, loaded again after it closed on an accompanying invoice, makes a
// sale again.
TEST_P(SalesFormLife, AnotherShippingAddressIsOfferedToTheCustomerOnce)
{
    quorvik::SettingsSection(quorvik::kProductName, u"Vendite"_s).write(u"NuovaVenditaAutomatica"_s, u"FALSE"_s);
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take);
        ASSERT_TRUE(newSale());
        scan(u"A1"_s);
        QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_F11);
        ui::testing::settle();
        ASSERT_TRUE(form().isAccompanying());
        ASSERT_TRUE(control<ui::OptionButton>("optDest_Altro")->Value()) << "the customer has no address of its own";
        form().header()->setColValue(u"Destinazione"_s, u"Magazzino Nord"_s);
        form().header()->setColValue(u"IndirizzoDestinazione"_s, u"Via Roma 1"_s);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
        prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
        prompts->answerMsgBox(take ? ui::vbYes : ui::vbNo);

        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();

        const QStringList said = asked();
        ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
        EXPECT_TRUE(said[2].startsWith(u"< ALTRO INDIRIZZO SPEDIZIONE >\r\rNUOVO:\r    Via Roma 1\r"_s))
            << said[2].toStdString();
        EXPECT_TRUE(said[2].endsWith(
            u"Vuoi utilizzare lo stesso indirizzo di spedizione per tutte le successive operazioni ?"_s));
        EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->ColValueStr(u"IndirizzoSpedizione"_s),
                  take ? u"Via Roma 1"_s : QString());
        EXPECT_FALSE(form().isLoaded()) << "no next sale proposed";
    }
}

// A new sale's payment and header are one write, also on a connection that
// keeps its transactions off: a header the archive refuses (a rule of the
// archive stands in for a full disk or a stop) leaves no payment, and no
// cash-book movement, without a sale pointing at it.
TEST_P(SalesFormLife, AHeaderThatCannotBeWrittenLeavesNoPaymentBehind)
{
    const auto cn = quorvik::program().connection;
    cn->setUseTransaction(false);
    const auto count = [&](const char *table) {
        return complete(QString::fromUtf8(table), u"1=1"_s)->RowCount(true);
    };
    const auto sales = count("Vendite"), payments = count("PagamentiCliente"), cash = count("PrimaNota");
    {
        const qvtest::RefusedWrite refused(*cn, u"INSERT ON Vendite"_s);
        prompts->answerMsgBox(ui::vbNo);   // to the error's details
        EXPECT_FALSE(newSale());
    }

    EXPECT_EQ(count("Vendite"), sales);
    EXPECT_EQ(count("PagamentiCliente"), payments);
    EXPECT_EQ(count("PrimaNota"), cash);
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormLife, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
