// The sales form's rules that need no cashier: the grids' layout in twips,
// the scanned code cut at its line end; and on the archive, what an empty
// sale, a cancelled sale and an unknown code do.

#include "SalesFormFixture.h"
#include "ToolsMenuPicture.h"

#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/ui/documents/SalesFormLayout.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "datasource/clsDataSource.h"

#include "os/modOSWinUtil.h"

#include <QDeadlineTimer>

namespace {

using namespace Qt::StringLiterals;
using quorvik::SalesFormMeasures;

// The form as designed: 11880 x 8280 inside, bottom panel 1260, rows grid
// at 2940,3540, sectors at 120,3540, "Annulla" at 10440 + 1320.
SalesFormMeasures designed()
{
    SalesFormMeasures m;
    m.innerWidth = 11880;
    m.innerHeight = 8280;
    m.frameWidth = 120;
    m.frameHeight = 480;
    m.bottomHeight = 1260;
    m.rowsLeft = 2940;
    m.rowsTop = 3540;
    m.sectorsLeft = 120;
    m.sectorsTop = 3540;
    m.cancelLeft = 10440;
    m.cancelWidth = 1320;
    m.otherRowsLabelWidth = 240;
    m.gridLineY1 = 3540;
    m.dividerX1 = 2940;
    m.bottomLineX1 = 60;
    m.buttonsLineX1 = 60;
    return m;
}

TEST(SalesFormLayout, TheGridsShareTheHeightLeftAndTheFormGrowsWhenTooSmall)
{
    // H = 8280 - 1260 - 3540 = 3480.
    const auto one = quorvik::arrangeSalesForm(designed());
    EXPECT_EQ(*one.rowsHeight, 3480);
    EXPECT_EQ(*one.sectorsHeight, 3480);
    EXPECT_EQ(*one.gridLineY2, 3540 + 3480);
    EXPECT_EQ(*one.rowsWidth, 11880 - (2940 + 50));
    EXPECT_EQ(*one.bottomLineX2, 11880 - 120);
    EXPECT_FALSE(one.otherRowsTop);

    // With the other rows: 60 % above, the rest 2 twips below the first.
    SalesFormMeasures m = designed();
    m.otherRowsVisible = true;
    const auto two = quorvik::arrangeSalesForm(m);
    EXPECT_DOUBLE_EQ(*two.rowsHeight, 2088);
    EXPECT_DOUBLE_EQ(*two.dividerY, 3540 + 2088 + 1);
    EXPECT_DOUBLE_EQ(*two.otherRowsTop, 3540 + 2088 + 2);
    EXPECT_DOUBLE_EQ(*two.otherRowsHeight, 3480 - 2088 - 2);
    EXPECT_DOUBLE_EQ(*two.otherRowsWidth, 11880 - 2990 - 240);
    EXPECT_DOUBLE_EQ(*two.dividerX2, 11880 - 2940);

    // Too low: grids' top and twice the panel, plus the frame; too narrow:
    // sectors' left and the button's right, plus the frame, widths untouched.
    m = designed();
    m.innerHeight = 5000;
    m.innerWidth = 9000;
    const auto small = quorvik::arrangeSalesForm(m);
    EXPECT_EQ(*small.formHeight, 3540 + 2 * 1260 + 480);
    EXPECT_EQ(*small.formWidth, 120 + 10440 + 1320 + 120);
    EXPECT_FALSE(small.rowsWidth);
    m.maximized = true;
    const auto maximized = quorvik::arrangeSalesForm(m);
    EXPECT_FALSE(maximized.formHeight);
    EXPECT_FALSE(maximized.formWidth);
    m.minimized = true;
    EXPECT_FALSE(quorvik::arrangeSalesForm(m).rowsHeight);
}

TEST(SalesFormScanner, ACodeEndsAtItsFirstLineBreak)
{
    struct Case {
        const char *typed, *code;
    };
    const Case cases[] = {{"A1", ""},         {"A1\r", "A1"},   {"A1\n", "A1"},     {"\r\nA1\r", "A1"},
                          {"A1\rB2\r", "A1"}, {"\r", ""},       {"", ""},           {"\n\n", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(quorvik::modBarcodeReader::FilterScannedCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.code))
            << c.typed;
}

class SalesFormRules : public qvtest::SalesFormWindow {};

TEST_P(SalesFormRules, AnEmptySaleIsNotConfirmedAndCancellingItLeavesNothing)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    const int salesBefore = complete(u"Vendite"_s)->RowCount(false);
    const int paymentsBefore = complete(u"PagamentiCliente"_s)->RowCount(false);
    ASSERT_TRUE(newSale());
    const com::Variant sale = form().header()->RowOID();
    const com::Variant payment = form().header()->ColReferenceOID(u"Pagamento"_s);
    auto provisional = complete(u"PagamentiCliente"_s, u"OID="_s + payment.toString());
    ASSERT_EQ(provisional->RowCount(false), 1);
    EXPECT_EQ(amountOf(*provisional, "Importo"), qvtest::money(0));
    EXPECT_FALSE(provisional->ColValueBool(u"Saldato"_s));
    EXPECT_TRUE(provisional->ColValueStr(u"Documento"_s).endsWith(u" ("_s + modOSWinUtil::GetLocalComputerName() + u')'))
        << provisional->ColValueStr(u"Documento"_s).toStdString();

    prompts->clear();
    control<vy::ctlVyCommand>("cmdConfirm")->Click();
    EXPECT_EQ(asked(), QStringList{u"OPERAZIONE INCOMPLETA.\r\rDevi inserire almeno un elemento..."_s});
    EXPECT_TRUE(form().header()) << "still open";

    prompts->clear();
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << "no rows: no question";
    EXPECT_FALSE(form().isLoaded());
    EXPECT_FALSE(quorvik::program().connection->TransStarted());
    EXPECT_EQ(complete(u"Vendite"_s)->RowCount(false), salesBefore);
    EXPECT_EQ(complete(u"PagamentiCliente"_s)->RowCount(false), paymentsBefore) << "the payment went with the sale";
    EXPECT_EQ(complete(u"Vendite"_s, u"OID="_s + sale.toString())->RowCount(false), 0);
}

TEST_P(SalesFormRules, ACancelledSaleWithRowsAsksThenGivesItsStockBack)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    EXPECT_EQ(stockOf(0), u"99"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Confermi l'annullamento della vendita ?
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    EXPECT_TRUE(form().header()) << "No leaves everything as it was";

    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento della vendita ?"_s, u"Confermi l'annullamento della vendita ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(stockOf(0), u"100"_s);
}

TEST_P(SalesFormRules, AnUnknownCodeAsksWhetherToAddTheArticleAndNoAddsNothing)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    QString question;
    kftest::whenShown<quorvik::frmMsgBeep>([&](quorvik::frmMsgBeep &box) {
        question = box.findChild<QLabel *>(u"lblMessage"_s)->text();
        box.findChild<vy::ctlVyCommand *>(u"cmdNo"_s)->Click();
    });
    scan(u"ZZ9"_s);

    EXPECT_EQ(question, u"Articolo non trovato...\n\nVuoi inserirlo ?"_s);
    EXPECT_TRUE(form().activeRows()->DataEmpty());
    EXPECT_TRUE(control<QLineEdit>("txtCode_Articolo")->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormRules, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SalesFormPicture : public qvtest::SalesFormWindow {
protected:
    /// While codes come the rows grids, the row's panel and the totals are
    /// painted at most every tenth of a second: a picture waits for the
    /// paint held back.
    void rowsPainted()
    {
        QDeadlineTimer deadline(2000);
        for (const char *name : {"dgDettagli", "dgDettagli1", "DataPanel", "pnlBottom"}) {
            QWidget *view = control<QWidget>(name);
            while (!view->updatesEnabled() && !deadline.hasExpired()) QTest::qWait(5);
            EXPECT_TRUE(view->updatesEnabled()) << name;
        }
        ui::testing::settle();
    }
};

// The form with rows, then in free-article mode: laid out without faults,
// kept as pictures for a person to look at.
TEST_P(SalesFormPicture, TheFormWithRowsAndTheFreeArticlePanelIsLaidOutWellAndKeptAsAPicture)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    form().Move(0, 0, 12600, 9600);
    for (const char *code : {"A1", "A2", "A1", "A3"}) scan(QString::fromUtf8(code));
    ui::testing::settle();
    QTest::qWait(50);
    rowsPainted();
    EXPECT_TRUE(ui::testing::layoutFaults(&form()).isEmpty()) << ui::testing::layoutFaults(&form()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&form(), u"frmVendite-rows.png"_s);

    QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    ASSERT_TRUE(form().m_blnLiberoNoMagazzino()) << "F3 switches to free articles";
    QTest::qWait(50);
    rowsPainted();
    ui::testing::saveWindowArtifact(&form(), u"frmVendite-free.png"_s);
}

// The tools menu the "-  &STRUMENTI  -" button pops up, its e-invoice
// submenu open.
TEST_P(SalesFormPicture, TheToolsMenuOpensOnItsButtonAndIsKeptAsAPicture)
{
    defaults("C1", "FATTURA", "VENDITA");
    ASSERT_TRUE(newSale(0));
    form().Move(0, 0, 12600, 9600);
    scan(u"A1"_s);
    // The grid shows its row once its deferred layout has run.
    QTest::qWait(50);
    rowsPainted();
    qvtest::openToolsMenuAndKeepPictures(form(), *control<vy::ctlVyCommand>("cmdCompleteData"), u"frmVendite"_s);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1) << "opening the menu changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormPicture, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
