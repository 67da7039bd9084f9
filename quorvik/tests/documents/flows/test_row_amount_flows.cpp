// The row rules on document rows of a real archive: a typed value sets off
// the cascade of field events, the calculation locks end it, and the
// amounts come out to the cent.

#include "DocumentRowsFixture.h"

#include "quorvik/documents/arith/modGlobal_rounding.h"

#include "quorvik/documents/flows/modGlobal_rounding.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/services/ProgramState.h"

#include "../../support/Money.h"

#include <string>

using namespace quorvik::modGlobal;
using qvtest::DocumentRows;
using qvtest::kSaleQuantity;
using qvtest::money;
using qvtest::refusalOf;

namespace {

// Reading through Currency keeps the comparisons on fixed-point values, so an expected 0.0825 is
// matched exactly and not within a floating-point tolerance. The column names hold accented
// letters, hence the conversion from UTF-8.
Currency amountOf(const clsDataSource &row, const char *column)
{
    return row.ColValueNum(QString::fromUtf8(column)).toCurrency();
}

// Stands in for the user's entry in a field. The calculations run inside this call, so the order
// of the calls in a test is part of what it checks, and an error raised by a rule comes out here.
void type(clsDataSource &row, const char *column, const com::Variant &value)
{
    row.setColValue(QString::fromUtf8(column), value);
}

/// The row's amounts, compared to the cent.
struct Expected {
    // The list amount is price by quantity before the discount, net is after it, final is net plus
    // VAT, and unitFinal is final divided by quantity. On a return both of the last two operands
    // are negative, so unitFinal stays positive: -6.527 / -2 = 3.2635.
    double list, net, vat, final, unitFinal;
};
// Uses EXPECT and not ASSERT, so one wrong amount doesn't hide the other four; the text in what
// tells which case of a table failed.
void expectAmounts(const clsDataSource &row, const Expected &e, const char *what)
{
    EXPECT_EQ(amountOf(row, "ImportoListino"), money(e.list)) << what;
    EXPECT_EQ(amountOf(row, "Importo"), money(e.net)) << what;
    EXPECT_EQ(amountOf(row, "ImportoIVA"), money(e.vat)) << what;
    EXPECT_EQ(amountOf(row, "ImportoFinale"), money(e.final)) << what;
    EXPECT_EQ(amountOf(row, "PrezzoUnitarioFinale"), money(e.unitFinal)) << what;
}

} // namespace

TEST_P(DocumentRows, TypingQuantityPriceAndDiscountFillsEveryAmountOfASaleRow)
{
    auto row = newSaleRow();

    // None of the later values is typed into an amount column: 3 x 10 gives 30, less 10% is 27,
    // 22% of that is 5.94, the sum is 32.94, and a third of it is 10.98.
    type(*row, "PrezzoUnitario", money(10));
    type(*row, "QuantitàScarico", 3.0);
    type(*row, "PercentualeSconto", 10.0);
    row->UpdateRow();

    expectAmounts(*row, {30, 27, 5.94, 32.94, 10.98}, "3 x 10.00 less 10% at 22%");
    EXPECT_EQ(row->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble(), 10);
    // Opens the rows anew, so the check sees what UpdateRow stored and not the values still held
    // by the edited row.
    auto stored = rows(QStringLiteral("RigheVenditaProva"));
    ASSERT_TRUE(stored->RowFirst());
    EXPECT_EQ(amountOf(*stored, "ImportoFinale"), money(32.94)) << "written as computed";
}

// Amounts that fall on a half of the last decimal kept, returns, discounts
// that leave long fractions, final amounts typed a hair below a half in
// binary (1.015, 2.675) that their shown digits round up: under each
// rounding rule the row's amounts are these cents, whichever way the
// arithmetic reaches them.
TEST_P(DocumentRows, EachRuleGivesTheSameCentsForHalvesReturnsAndDiscounts)
{
    struct Case {
        int16_t rule;
        double price, quantity, discount;
        Expected amounts;
        // Zero serves as the mark for "nothing typed", so this table can't express a final amount
        // typed as 0.
        double typedFinal = 0;  ///< typed after the rest when not 0
    };
    // Take 10.05 x 1.5 less 12.5%, a net of 13.190625. Rule 0 keeps four decimals: 13.1906 +
    // 2.9019 = 16.0925. Rule 4 brings the net to the cent and leaves VAT at four decimals: 13.19 +
    // 2.9018 = 16.0918. Rules 2 and 6 give cents for both: 13.19 + 2.90 = 16.09. Under each rule
    // net plus VAT must equal final, which can move the net: for 19.99 x -3 less 10% rules 2 and 6
    // expect -53.98, not the nearer -53.97, because -53.98 - 11.87 = -65.85.
    const Case cases[] = {
        {0, 0.125, 3, 0, {0.375, 0.375, 0.0825, 0.4575, 0.1525}},
        {0, 2.675, -2, 0, {-5.35, -5.35, -1.177, -6.527, 3.2635}},
        {0, 10.05, 1.5, 12.5, {15.075, 13.1906, 2.9019, 16.0925, 10.7283}},
        {0, 1.005, 7, 33.33, {7.035, 4.6902, 1.0318, 5.722, 0.8174}},
        {0, 19.99, -3, 10, {-59.97, -53.973, -11.8741, -65.8471, 21.949}},
        {0, 0.0005, 1, 0, {0.0005, 0.0005, 0.0001, 0.0006, 0.0006}},
        {0, 7.35, -0.5, 2.5, {-3.675, -3.5831, -0.7883, -4.3714, 8.7428}},
        {2, 0.125, 3, 0, {0.375, 0.38, 0.08, 0.46, 0.1533}},
        {2, 2.675, -2, 0, {-5.35, -5.35, -1.18, -6.53, 3.265}},
        {2, 10.05, 1.5, 12.5, {15.075, 13.19, 2.9, 16.09, 10.7267}},
        {2, 1.005, 7, 33.33, {7.035, 4.69, 1.03, 5.72, 0.8171}},
        {2, 19.99, -3, 10, {-59.97, -53.98, -11.87, -65.85, 21.95}},
        {2, 0.0005, 1, 0, {0.0005, 0, 0, 0, 0}},
        {2, 7.35, -0.5, 2.5, {-3.675, -3.58, -0.79, -4.37, 8.74}},
        {4, 0.125, 3, 0, {0.375, 0.38, 0.0836, 0.4636, 0.1545}},
        {4, 2.675, -2, 0, {-5.35, -5.35, -1.177, -6.527, 3.2635}},
        {4, 10.05, 1.5, 12.5, {15.075, 13.19, 2.9018, 16.0918, 10.7279}},
        {4, 1.005, 7, 33.33, {7.035, 4.69, 1.0318, 5.7218, 0.8174}},
        {4, 19.99, -3, 10, {-59.97, -53.97, -11.8734, -65.8434, 21.9478}},
        {4, 0.0005, 1, 0, {0.0005, 0, 0, 0, 0}},
        {4, 7.35, -0.5, 2.5, {-3.675, -3.58, -0.7876, -4.3676, 8.7352}},
        {6, 0.125, 3, 0, {0.375, 0.38, 0.08, 0.46, 0.1533}},
        {6, 2.675, -2, 0, {-5.35, -5.35, -1.18, -6.53, 3.265}},
        {6, 10.05, 1.5, 12.5, {15.075, 13.19, 2.9, 16.09, 10.7267}},
        {6, 1.005, 7, 33.33, {7.035, 4.69, 1.03, 5.72, 0.8171}},
        {6, 19.99, -3, 10, {-59.97, -53.98, -11.87, -65.85, 21.95}},
        {6, 0.0005, 1, 0, {0.0005, 0, 0, 0, 0}},
        {6, 7.35, -0.5, 2.5, {-3.675, -3.58, -0.79, -4.37, 8.74}},
        {0, 1, 1, 0, {0.832, 0.832, 0.183, 1.015, 1.015}, 1.015},
        {0, 1, 1, 0, {2.1926, 2.1926, 0.4824, 2.675, 2.675}, 2.675},
        {0, 1, 1, 0, {-0.832, -0.832, -0.183, -1.015, 1.015}, -1.015},
        {0, 1, 1, 0, {8.2008, 8.2008, 1.8042, 10.005, 10.005}, 10.005},
        {2, 1, 1, 0, {0.84, 0.84, 0.18, 1.02, 1.02}, 1.015},
        {2, 1, 1, 0, {2.2, 2.2, 0.48, 2.68, 2.68}, 2.675},
        {2, 1, 1, 0, {-0.84, -0.84, -0.18, -1.02, 1.02}, -1.015},
        {2, 1, 1, 0, {8.2, 8.2, 1.8, 10, 10}, 10.005},
        {4, 1, 1, 0, {0.83, 0.83, 0.1826, 1.0126, 1.0126}, 1.015},
        {4, 1, 1, 0, {2.19, 2.19, 0.4818, 2.6718, 2.6718}, 2.675},
        {4, 1, 1, 0, {-0.83, -0.83, -0.1826, -1.0126, 1.0126}, -1.015},
        {4, 1, 1, 0, {8.2, 8.2, 1.804, 10.004, 10.004}, 10.005},
        {6, 1, 1, 0, {0.84, 0.84, 0.18, 1.02, 1.02}, 1.015},
        {6, 1, 1, 0, {2.2, 2.2, 0.48, 2.68, 2.68}, 2.675},
        {6, 1, 1, 0, {-0.83, -0.83, -0.18, -1.01, 1.01}, -1.015},
        {6, 1, 1, 0, {8.2, 8.2, 1.81, 10.01, 10.01}, 10.005},
    };
    for (const Case &c : cases) {
        const std::string what = QString::asprintf("rule %d, %g x %g less %g%%, final %g", c.rule, c.quantity, c.price,
                                                   c.discount, c.typedFinal)
                                     .toStdString();
        auto row = newSaleRow();
        // The rule goes in before the price and quantity so that the calculations they start
        // already round by it.
        type(*row, "TipoArrotondamento", c.rule);
        type(*row, "PrezzoUnitario", money(c.price));
        type(*row, "QuantitàScarico", c.quantity);
        type(*row, "PercentualeSconto", c.discount);
        // Typed last, since a later price, quantity or discount would compute the final amount
        // again. The result may differ from what was typed. Rule 2 takes halves to the even cent
        // here, 1.015 to 1.02 but 10.005 to 10.00; rule 4 turns 1.015 into 0.83 + 0.1826 = 1.0126;
        // rule 6 isn't symmetric, 1.015 becoming 1.02 and -1.015 becoming -1.01.
        if (c.typedFinal != 0) type(*row, "ImportoFinale", money(c.typedFinal));
        expectAmounts(*row, c.amounts, what.c_str());
        row->UpdateRow();
    }
}

TEST_P(DocumentRows, ASaleRowWithoutQuantityIsLeftAlone)
{
    auto row = newSaleRow();
    // Null, not 0: the price typed next finds no quantity to multiply, and the amounts must stay
    // at 0 without an error.
    type(*row, "QuantitàScarico", com::Variant::null());

    type(*row, "PrezzoUnitario", money(10));

    EXPECT_EQ(amountOf(*row, "ImportoListino"), money(0));
    EXPECT_EQ(amountOf(*row, "Importo"), money(0));
}

TEST_P(DocumentRows, ATypedFinalAmountIsSplitByTheRoundingRule)
{
    struct Case {
        const char *what;
        int16_t rule;
        bool acquisition;
        Expected amounts;
        double unitPrice;
    } const cases[] = {
        {"none: four decimals", rrNessuno, false, {8.1967, 8.1967, 1.8033, 10, 10}, 8.1967},
        {"net and VAT to the cent", rrImponibileIvaDaValuta, false, {8.20, 8.20, 1.80, 10, 10}, 8.20},
        {"acquisition: split, not rounded", rrImponibileIvaDaValuta, true, {8.1967, 8.1967, 1.8033, 10, 10}, 8.1967},
    };
    for (const Case &c : cases) {
        auto row = newSaleRow();
        type(*row, "TipoArrotondamento", c.rule);
        // A price that disagrees with the final amount typed later, so that its replacement by the
        // new net can be seen.
        type(*row, "PrezzoUnitario", money(12));
        type(*row, "QuantitàScarico", 1.0);
        // The flag belongs to the program state and not to the row. It is set only around the
        // typing of the final amount and cleared before the checks, so the next case starts
        // without it.
        quorvik::program().AcquisitionInProgress = c.acquisition;

        type(*row, "ImportoFinale", money(10));

        quorvik::program().AcquisitionInProgress = false;
        expectAmounts(*row, c.amounts, c.what);
        EXPECT_EQ(amountOf(*row, "PrezzoUnitario"), money(c.unitPrice)) << c.what << ": the price follows the net";
        EXPECT_EQ(row->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble(), 0) << c.what;
        row->UpdateRow();
    }
}

// With a discount already on the row, the price is kept and the discount absorbs the difference;
// without one, as in the test above, the price itself changes. Here 20 / 1.22 rounds to a net of
// 16.39 against a list amount of 20, so the discount becomes (20 - 16.39) / 20 = 18.05%.
TEST_P(DocumentRows, ATypedFinalAmountOnADiscountedRowRecomputesTheDiscount)
{
    auto row = newSaleRow();
    type(*row, "TipoArrotondamento", int16_t(rrImponibileIvaDaValuta));
    type(*row, "PrezzoUnitario", money(10));
    type(*row, "QuantitàScarico", 2.0);
    type(*row, "PercentualeSconto", 10.0);

    type(*row, "ImportoFinale", money(20));

    expectAmounts(*row, {20, 16.39, 3.61, 20, 10}, "the list amount stays");
    EXPECT_EQ(amountOf(*row, "PrezzoUnitario"), money(10)) << "the price stays";
    EXPECT_DOUBLE_EQ(row->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble(), 18.05);
}

TEST_P(DocumentRows, ATypedUnitFinalPriceGivesTheFinalAmount)
{
    auto row = newSaleRow();
    type(*row, "PrezzoUnitario", money(1));
    type(*row, "QuantitàScarico", 2.0);

    // The calculation runs backwards from the unit price with VAT: 2 x 6.10 = 12.20, and 12.20 /
    // 1.22 = 10 net. The list amount follows to 10, although the price typed before was 1.
    type(*row, "PrezzoUnitarioFinale", money(6.10));

    expectAmounts(*row, {10, 10, 2.20, 12.20, 6.10}, "2 x 6.10 at 22%");
}

TEST_P(DocumentRows, VatComesFromTheDocumentsCodeThenTheRowsRateThenItsCode)
{
    struct Case {
        const char *what;
        const char *documentCode;
        // A rate of 0 counts as no rate of the row's own, which is why the first case falls
        // through to the row's code and gets 22.
        double rowRate;
        bool exempt;
        double vat;
    } const cases[] = {
        {"the row's code", nullptr, 0, false, 22},
        {"the row's own rate", nullptr, 10, false, 10},
        {"the document's code", "IVA04", 10, false, 4},
        {"exempt", "IVA04", 10, true, 0},
    };
    for (const Case &c : cases) {
        // The document is shared by the cases, so its code is set or cleared each time, before the
        // row that will use it exists.
        document->SetReference(QStringLiteral("IVAPredefinita"), c.documentCode ? com::Variant(c.documentCode) : com::Variant::null());
        auto row = newSaleRow();
        type(*row, "AliquotaIVA", c.rowRate);
        type(*row, "IVAEsente", c.exempt);
        type(*row, "PrezzoUnitario", money(100));

        type(*row, "QuantitàScarico", 1.0);

        EXPECT_EQ(amountOf(*row, "ImportoIVA"), money(c.vat)) << c.what;
        EXPECT_EQ(amountOf(*row, "ImportoFinale"), money(100 + c.vat)) << c.what;
        row->CancelRow();
    }
}

TEST_P(DocumentRows, AHeldLockKeepsTheCalculationOut)
{
    auto row = newSaleRow();
    type(*row, "PrezzoUnitario", money(10));
    // An ASSERT, because without the lock in hand the unchanged amounts below would prove nothing.
    ASSERT_TRUE(row->LockFunctionStart(locks::VerifyRound_ImportoFinale));

    type(*row, "QuantitàScarico", 3.0);
    // Called directly as well, to show that the lock stops the calculation itself and not just the
    // events that lead to it.
    Calculate_ImportoVendita(*row, kSaleQuantity);

    EXPECT_EQ(amountOf(*row, "Importo"), money(0));
    EXPECT_FALSE(VerifyRound_ImportoFinale(*row, kSaleQuantity)) << "its own lock is held";
    row->LockFunctionEnd(locks::VerifyRound_ImportoFinale);
    // The function's own lock is free by now, so this refusal can come only from the lock of the
    // other function.
    ASSERT_TRUE(row->LockFunctionStart(locks::Round_ImportoFinale));
    EXPECT_FALSE(VerifyRound_ImportoFinale(*row, kSaleQuantity)) << "the sum is being made";
    row->LockFunctionEnd(locks::Round_ImportoFinale);
}

TEST_P(DocumentRows, AFailureInsideARuleReachesTheCallerAndFreesTheLock)
{
    auto row = newSaleRow();
    type(*row, "PrezzoUnitario", money(10));
    // Makes the write of the list amount fail in the middle of the calculation. The setting is
    // static, shared by the rows of this type, and has to be cleared before the typing is tried
    // again.
    qvtest::RigheVenditaProva::refusedColumn = QStringLiteral("ImportoListino");

    const QString refusal = refusalOf([&] { type(*row, "QuantitàScarico", 3.0); });

    EXPECT_TRUE(refusal.contains(QStringLiteral("Valore rifiutato"))) << refusal.toStdString();
    // A lock left behind by the error would keep later calculations on this row out without any
    // message, so the same quantity is typed again below and must now give 30.
    EXPECT_FALSE(row->LockFunctionStarted(locks::Calculate_ImportoVendita));
    qvtest::RigheVenditaProva::refusedColumn.clear();
    type(*row, "QuantitàScarico", 3.0);
    EXPECT_EQ(amountOf(*row, "Importo"), money(30)) << "the data source still computes";
}

TEST_P(DocumentRows, PurchaseRowsDeriveTheUnitCost)
{
    struct Case {
        const char *what;
        // A Variant, so that the table can hold a null quantity beside a quantity of 0; both must
        // avoid the division of net by quantity.
        com::Variant quantity;
        double net, unitPrice;
    } const cases[] = {
        {"3 at 10.00 less 10%", 3.0, 27, 9},
        {"no quantity: the list price", com::Variant::null(), 0, 10},
        {"quantity 0: the list price", 0.0, 0, 10},
    };
    for (const Case &c : cases) {
        auto row = newPurchaseRow();
        // Discount and quantity come first, so the price typed last starts the calculation with
        // everything in place: 3 x 10 less 10% is 27, and 27 / 3 = 9. Without a quantity the unit
        // price is the plain list price, 10, with no discount taken off.
        type(*row, "PercentualeSconto", 10.0);
        type(*row, "QuantitàCarico", c.quantity);

        type(*row, "PrezzoListino", money(10));

        EXPECT_EQ(amountOf(*row, "Importo"), money(c.net)) << c.what;
        EXPECT_EQ(amountOf(*row, "PrezzoUnitario"), money(c.unitPrice)) << c.what;
        EXPECT_EQ(amountOf(*row, "ImportoIVA"), money(c.net * 0.22)) << c.what;
        row->CancelRow();
    }
}

TEST_P(DocumentRows, TheQuantityForAnAmountFollowsTheRowsUnit)
{
    auto row = newSaleRow();
    type(*row, "PrezzoUnitario", money(10));
    type(*row, "PrezzoAcquisto", money(10));

    // This unit allows whole quantities only: 25 / 10 = 2.5 gives 2, while the purchase side turns
    // 3 / 10 = 0.3 into 1 and not 0. The unit set further down keeps the fractions.
    row->SetReference(QStringLiteral("UnitaMisura"), QStringLiteral("QntPzz"));
    EXPECT_EQ(CalcQuantitaFromImporto(money(25), *row), 2);
    EXPECT_EQ(CalcQuantitaFromImportoAcquisto(money(3), *row), 1);
    row->SetReference(QStringLiteral("UnitaMisura"), QStringLiteral("KgPzz"));
    EXPECT_EQ(CalcQuantitaFromImporto(money(25), *row), 2.5);
    EXPECT_EQ(CalcQuantitaFromImportoAcquisto(money(3), *row), 0.3);
}

TEST_P(DocumentRows, DocumentVatFallsBackToTheDefaultCodeAndOffersASubstituteOnce)
{
    EXPECT_EQ(CalcImportoIVA(100, *document), 22) << "the default code IVADEF";
    document->SetReference(QStringLiteral("IVAPredefinita"), QStringLiteral("IVA10"));
    EXPECT_EQ(CalcImportoIVA(100, *document), 10);
    document->SetReference(QStringLiteral("IVAPredefinita"), com::Variant::null());
    quorvik::program().options.Default_CodiceIVA = QStringLiteral("MANCANTE");
    // The answer to the question about a substitute code. A no must end in an error and leave the
    // option as it was.
    answers->answers = {false};

    EXPECT_FALSE(refusalOf([&] { CalcImportoIVA(100, *document); }).isEmpty()) << "refused";
    EXPECT_EQ(quorvik::program().options.Default_CodiceIVA, QStringLiteral("MANCANTE"));
    answers->answers = {true};
    // Which code is offered isn't fixed here, so the amount is compared with that of a second call
    // and not with a number. A yes stores the substitute in the options, which is why the second
    // call has nothing to ask.
    const double vat = CalcImportoIVA(100, *document);
    const QString substitute = quorvik::program().options.Default_CodiceIVA;
    const int asked = answers->questions.size();
    EXPECT_EQ(CalcImportoIVA(100, *document), vat);

    EXPECT_EQ(answers->questions.size(), asked) << "asked once";
    EXPECT_NE(substitute, QStringLiteral("MANCANTE"));
    EXPECT_TRUE(answers->questions.last().startsWith(
        QStringLiteral("E' necessario impostare l'IVA predefinita nei parametri generali (attuale 'MANCANTE')...\r\r"
                       "Continuare con il codice IVA [")));
    EXPECT_EQ(GetDefaultCodiceIVA()->ColValueStr(QStringLiteral("Codice")), substitute);
}

// Inside a transaction the default code's rate is asked of the codes again
// only after something may have written them: a rate changed by another
// statement of the transaction is the one the next document amount takes,
// and a missing code is offered a substitute at every ask it is refused.
TEST_P(DocumentRows, TheDefaultCodesRateFollowsAChangeMadeInTheSameTransaction)
{
    cn->BeginTrans(false);
    // A write that changes no value and doesn't touch the VAT codes; the rate found after it must
    // still be 22.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantità=Quantità"));
    EXPECT_EQ(CalcImportoIVA(100, *document), 22);
    EXPECT_EQ(CalcImportoIVA(50, *document), 11) << "the same rate, for another amount";
    // Changes the rate behind the calculation's back, by plain SQL. A rate remembered from the two
    // calls above would still give 22 here.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE CodiciIva SET Percentuale=20 WHERE Codice='IVADEF'"));
    EXPECT_EQ(CalcImportoIVA(100, *document), 20);

    quorvik::program().options.Default_CodiceIVA = QStringLiteral("MANCANTE");
    answers->answers = {false, false};
    const int asked = answers->questions.size();
    // A refusal isn't remembered: the count of questions must grow by one at each ask, which is
    // why two answers are queued.
    for (int ask = 1; ask <= 2; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_FALSE(refusalOf([&] { CalcImportoIVA(100, *document); }).isEmpty()) << "refused";
        EXPECT_EQ(answers->questions.size(), asked + ask) << "offered again";
    }
    // Undoes the 20% rate along with the transaction, so the archive keeps its codes as they were.
    cn->RollbackTrans();
}

// Runs the whole set of tests once for each entry of kEngines, with the engine in the test's name;
// a TEST_P added above is included without further registration.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
