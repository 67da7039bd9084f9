// Supplies entered as the supply form enters them: totals and charges that
// follow the rows and the charge columns, the withholding of an individual
// firm's services, and the supplier payment with its instalments, its
// opening and closing cash-book movements and the supplier's purchase total.

#include "../delivery/SupplierShop.h"

#include "../../support/RowMoves.h"

#include "connection/clsConnectionEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace {

/// Counts the reads of VAT codes' rows the connection completes (not the
/// rows' and articles' reads that join a code's columns).
class RateReads final : public ConnectionEventsListener {
public:
    int count = 0;
    void OnQueryComplete(const QString &, const QString &query, float) override
    {
        if (query.startsWith(QStringLiteral("SELECT CodiciIva."))) ++count;
    }
};

/// Counts the queries of the highest position among a document's rows.
class PositionReads final : public ConnectionEventsListener {
public:
    int count = 0;
    void OnQueryComplete(const QString &, const QString &query, float) override
    {
        if (query.contains(QStringLiteral("MAX(DettagliForniture.Posizione)"))
            || query.contains(QStringLiteral("MAX(DettagliForniture.[Posizione])")))
            ++count;
    }
};

class Supplies : public qvtest::SupplierShop {
protected:
    QStringList movements(const char *scope)
    {
        return texts(QStringLiteral("PrimaNota"), QStringLiteral("ImportoMovimento"), QStringLiteral("ImportoMovimento"),
                     QStringLiteral("Ambito=") + QString::fromUtf8(scope));
    }
};

} // namespace

TEST_P(Supplies, TheChargesEnterTheTotalsWithTheirVATUnlessExempt)
{
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    clsDataSource &doc = invoice->document();
    EXPECT_EQ(amountOf(doc, "ImportoTotale"), qvtest::money(80));
    EXPECT_EQ(amountOf(doc, "ImportoTotaleIVA"), qvtest::money(17.6));
    doc.setColValue(QStringLiteral("ImportoSpeseBolli"), 10.0);
    EXPECT_EQ(amountOf(doc, "ImportoTotaleOneri"), qvtest::money(10));
    EXPECT_EQ(amountOf(doc, "ImportoTotale"), qvtest::money(90));
    EXPECT_EQ(amountOf(doc, "ImportoTotaleIVA"), qvtest::money(19.8));
    doc.setColValue(QStringLiteral("ImportoSpeseBolli"), 4.0);
    EXPECT_EQ(amountOf(doc, "ImportoTotale"), qvtest::money(84));
    EXPECT_EQ(amountOf(doc, "ImportoTotaleIVA"), qvtest::money(18.48));
    EXPECT_EQ(numberOf(doc, "QuantitàTotale"), 10);
    EXPECT_EQ(numberOf(*item(), "Quantità"), 20) << "the row loads the stock as it is typed";
    EXPECT_EQ(amountOf(*item(), "ImportoTotaleForniture"), qvtest::money(80));

    // A quantity typed as a word is refused: the row, the totals and the stock keep its 10.
    auto rows = doc.GetReference(QStringLiteral("Dettagli"));
    ASSERT_TRUE(rows->RowFirst());
    EXPECT_FALSE(
        qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("QuantitàCarico"), QStringLiteral("tre")); }).isEmpty());
    EXPECT_EQ(numberOf(*rows, "QuantitàCarico"), 10);
    EXPECT_EQ(numberOf(doc, "QuantitàTotale"), 10);
    EXPECT_EQ(numberOf(*item(), "Quantità"), 20);
}

// A new row reads its VAT rate when its quantity is typed and again when its
// price is: the second read is spared only where the transaction reads one
// snapshot and nothing was written in between, so a rate changed by a
// statement of the program meanwhile is the one the row's VAT follows.
TEST_P(Supplies, ANewRowsVatRateIsReadAgainWheneverAWriteMayHaveChangedIt)
{
    const auto reads = std::make_shared<RateReads>();
    auto invoice = supply();
    auto rows = invoice->document().GetReference(QStringLiteral("Dettagli"));
    rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
    cn->Events()->addListener(reads);
    rows->setColValue(QStringLiteral("QuantitàCarico"), 10.0);
    ASSERT_EQ(reads->count, 1) << "the quantity prices the row at its list price: its VAT is read";
    rows->setColValue(QStringLiteral("PrezzoUnitario"), 8.0);
    const bool snapshot = GetParam().kind == krxtSQLite;
    EXPECT_EQ(reads->count, snapshot ? 1 : 2) << "READ COMMITTED reads each time";
    EXPECT_EQ(amountOf(*rows, "ImportoIVA"), qvtest::money(17.6));

    cn->ExecuteQueryDirect(QStringLiteral("UPDATE CodiciIva SET Percentuale = 10 WHERE Percentuale = 22"));
    rows->setColValue(QStringLiteral("PrezzoUnitario"), 9.0);
    EXPECT_EQ(reads->count, snapshot ? 2 : 3);
    EXPECT_EQ(amountOf(*rows, "ImportoIVA"), qvtest::money(9)) << "90 at the rate the statement set";
    rows->UpdateRow();
    EXPECT_EQ(amountOf(invoice->document(), "ImportoTotaleIVA"), qvtest::money(9));

    // The row's write wrote the rows, the article and its supplier rows,
    // never the codes: the next row takes the rate read for this one. A
    // code written by its data source is read again.
    const auto nextRow = [&](double price) {
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
        rows->setColValue(QStringLiteral("QuantitàCarico"), 10.0);
        rows->setColValue(QStringLiteral("PrezzoUnitario"), price);
        const com::Currency vat = amountOf(*rows, "ImportoIVA");
        rows->UpdateRow();
        return vat;
    };
    int before = reads->count;
    EXPECT_EQ(nextRow(10.0), qvtest::money(10));
    EXPECT_EQ(reads->count - before, snapshot ? 0 : 2) << "the first row's rate serves the second";
    auto codes = table(QStringLiteral("CodiciIva"))->GetDataSource(cn, QStringLiteral("Percentuale = 10"));
    ASSERT_TRUE(codes->RowFirst());
    codes->setColValue(QStringLiteral("Percentuale"), 4.0);
    codes->UpdateRow();
    before = reads->count;
    EXPECT_EQ(nextRow(10.0), qvtest::money(4)) << "100 at the rate its data source wrote";
    EXPECT_GE(reads->count - before, 1) << "read again after the code's write";
    cn->Events()->removeListener(reads.get());
}

TEST_P(Supplies, ThePaymentInTwoInstalmentsPostsItsOpeningAndClosingMovementsAndKeepsThePurchaseTotal)
{
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    auto payment = invoice->pay("RI.BA. 30/60/90");
    const com::Variant paymentOID = payment->RowOID();
    invoice->confirm();

    auto stored = this->stored("AcquistoFornitori", paymentOID);
    EXPECT_EQ(amountOf(*stored, "Importo"), qvtest::money(97.6));
    auto rows = stored->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_EQ(rows->RowCount(), 2);
    EXPECT_EQ(movements("1"), QStringList{QStringLiteral("97,6")}) << "the payment's own movement opens";
    EXPECT_TRUE(movements("2").isEmpty());
    EXPECT_EQ(amountOf(*this->stored("Fornitori", supplier), "TotaleAcquistato"), qvtest::money(97.6));

    // Both instalments paid: two closing movements, nothing left to pay.
    cn->BeginTrans(false);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        rows->setColValue(QStringLiteral("Pagato"), true);
        rows->UpdateRow();
    }
    stored->UpdateRow();
    cn->CommitTrans();
    stored = this->stored("AcquistoFornitori", paymentOID);
    EXPECT_EQ(amountOf(*stored, "ImportoDaPagare"), qvtest::money(0));
    EXPECT_TRUE(stored->ColValueBool(QStringLiteral("Saldato")));
    EXPECT_EQ(movements("2").size(), 2);
    EXPECT_EQ(amountOf(*this->stored("Fornitori", supplier), "TotaleAcquistato"), qvtest::money(97.6));
}

// Cancelling a posted instalment gives it its closing movement, and the
// movement set on it does not make it paid: it stays cancelled.
TEST_P(Supplies, ACancelledInstalmentKeepsItsMovementAndStaysCancelled)
{
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    const com::Variant paymentOID = invoice->pay("RI.BA. 30/60/90")->RowOID();
    invoice->confirm();

    auto payment = stored("AcquistoFornitori", paymentOID);
    auto rows = payment->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    cn->BeginTrans(false);
    rows->setColValue(QStringLiteral("Note"), QStringLiteral("Reso merce"));
    rows->setColValue(QStringLiteral("Annullato"), true);
    rows->UpdateRow();
    payment->UpdateRow();
    cn->CommitTrans();

    rows = stored("AcquistoFornitori", paymentOID)->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    EXPECT_TRUE(rows->ColValueBool(QStringLiteral("Annullato")));
    EXPECT_FALSE(rows->ColValueBool(QStringLiteral("Pagato")));
    EXPECT_FALSE(rows->ReferenceEmpty(QStringLiteral("Movimento")));
    EXPECT_EQ(movements("2").size(), 1);
    ASSERT_TRUE(rows->RowNext());
    EXPECT_FALSE(rows->ColValueBool(QStringLiteral("Annullato")));
    EXPECT_FALSE(rows->ColValueBool(QStringLiteral("Pagato")));
}

// A supply not yet written numbers its next row after the highest position
// its rows hold, whatever happened to its rows since the last one was
// numbered: a new row cancelled before its write, the last row deleted or
// moved down, a row moved with the events off, an earlier row written again
// along with the article a new row shares with it. With nothing in between,
// where the transaction reads one snapshot, the rows after the first ask
// the database nothing: each row's write, with its article's and supplier
// row's before it, leaves the highest position known.
TEST_P(Supplies, AnUnwrittenSupplysNextRowFollowsTheHighestPositionItsRowsHold)
{
    std::vector<com::Variant> items{article};
    for (const char *code : {"A2", "A3", "A4"}) {
        auto typed = newArticle();
        typed->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*typed, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 4.0}});
        ASSERT_EQ(qvtest::saveAsAForm(*typed).toStdString(), "");
        items.push_back(typed->RowOID());
    }
    struct Case {
        const char *what;
        std::function<void(clsDataSource &rows)> change;
        size_t lastItem;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing", [](clsDataSource &) {}, 3, {"1", "2", "3", "4"}},
        {"a new row cancelled",
         [&](clsDataSource &rows) {
             rows.NewRow({{QStringLiteral("OID_vyParent_Articoli"), items[3]}});
             rows.setColValue(QStringLiteral("QuantitàCarico"), 1.0);
             rows.CancelRow();
         },
         3, {"1", "2", "3", "4"}},
        {"the last row deleted", [](clsDataSource &rows) { rows.DeleteRow(); }, 3, {"1", "2", "3"}},
        {"the last row moved down", [](clsDataSource &rows) { qvtest::moveRow(rows, 1); },
         3, {"1", "1", "2", "3"}},
        {"the last row moved up with the events off", [](clsDataSource &rows) { qvtest::moveRow(rows, 9, true); },
         3, {"1", "2", "9", "10"}},
        {"a new row on the first row's article", [](clsDataSource &) {}, 0, {"1", "2", "3", "4"}},
    };
    const bool snapshot = GetParam().kind == krxtSQLite;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto reads = std::make_shared<PositionReads>();
        cn->Events()->addListener(reads);
        auto invoice = supply();
        std::shared_ptr<clsDataSource> rows;
        for (size_t i = 0; i < 3; ++i) rows = invoice->add(items[i], "QuantitàCarico", double(1 + i), 8);
        c.change(*rows);
        invoice->add(items[c.lastItem], "QuantitàCarico", 4, 8);
        cn->Events()->removeListener(reads.get());
        QStringList positions;
        auto all = invoice->document().GetReference(QStringLiteral("Dettagli"), QStringLiteral("Posizione"));
        for (bool more = !all->DataEmpty() && all->RowFirst(); more; more = all->RowNext())
            positions << all->ColValueStr(QStringLiteral("Posizione"));
        EXPECT_EQ(positions, c.expected);
        if (&c == &cases[0]) EXPECT_EQ(reads->count, snapshot ? 1 : 4);
        invoice.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Supplies, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
