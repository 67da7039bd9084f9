// Two tills of a shop on a MariaDB server confirming receipts of the same
// article at the same moment, each in a process of its own: every receipt
// is stored with a number of its own, and the stock, the article's sales
// total, the customer's sales total and the cash book count every one; a
// receipt one till holds open is refused to the other until it lets go;
// a free row of one description sold by both makes one free article.

#include "SalesFixture.h"

#include "../../support/Money.h"
#include "../../support/Till.h"

#include "connection/clsConnection.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QSet>

#include <memory>
#include <string>

namespace {

using qvtest::Till;

class SimultaneousSales : public qvtest::SalesShop {
protected:
    /// The tills log in as workstations of their own; this process lets go of the archive meanwhile.
    /// `transactions`: each keeps its connection's transactions on.
    void openTills(bool transactions = false)
    {
        cn->Disconnect(true);
        cn.reset();
        first = std::make_unique<Till>(connectionString, QStringLiteral("CASSA1"), QStringLiteral("anna"),
                                       GetParam().kind, transactions);
        ASSERT_EQ(first->answer().toStdString(), "ready");
        second = std::make_unique<Till>(connectionString, QStringLiteral("CASSA2"), QStringLiteral("bruno"),
                                        GetParam().kind, transactions);
        ASSERT_EQ(second->answer().toStdString(), "ready");
    }
    /// Each round both tills are given their command at once; the document numbers they answer.
    QSet<QString> atOnce(const QString &firstCommand, const QString &secondCommand, int rounds)
    {
        QSet<QString> numbers;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            first->post(firstCommand);
            second->post(secondCommand);
            for (Till *till : {first.get(), second.get()}) {
                const QString answer = till->answer();
                EXPECT_TRUE(answer.startsWith(QStringLiteral("ok "))) << answer.toStdString();
                numbers.insert(answer.mid(3));
            }
        }
        return numbers;
    }
    void reconnect()
    {
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        qvtest::SalesShop::TearDown();
    }
    std::unique_ptr<Till> first, second;
};

class TillsWithTransactions : public SimultaneousSales {};

/// Two workstations of the shop in this process, one after the other.
class TwoWorkstations : public qvtest::SalesShop {
protected:
    std::shared_ptr<clsConnection> workstation(const char *computer, const char *user)
    {
        auto ws = std::make_shared<clsConnection>();
        ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybDefault,
                      oloLockEditRow, mlmInfrastructure, {}, vybFalse);
        modOSWinUtil::OverrideLocalComputerName(QString::fromUtf8(computer));
        ws->UserLogin(QString::fromUtf8(user), database);
        return ws;
    }
    void sell(const std::shared_ptr<clsConnection> &till, double quantity)
    {
        qvtest::SaleSequence sale(till, table(QStringLiteral("Vendite")));
        sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
        sale.add({articles[0], quantity});
        sale.pay(QStringLiteral("CONTANTI"));
        sale.confirm();
    }
    QString unloadedOf(int i) { return article(i)->ColValueStr(QStringLiteral("QuantitàTotaleScarichi")); }
    void TearDown() override
    {
        for (auto &ws : {first, second})
            if (ws) ws->Disconnect(true);
        qvtest::SalesShop::TearDown();
    }
    std::shared_ptr<clsConnection> first, second;
};

} // namespace

TEST_P(SimultaneousSales, TwoTillsSellingTheSameArticleAtOnceKeepNumbersStockAndTotalsInStep)
{
    ASSERT_NO_FATAL_FAILURE(openTills());
    constexpr int kRounds = 3;
    const QSet<QString> numbers = atOnce(QStringLiteral("sale A1 3"), QStringLiteral("sale A1 4"), kRounds);
    EXPECT_EQ(numbers.size(), 2 * kRounds);

    first->post(QStringLiteral("open 1"));
    EXPECT_EQ(first->answer().toStdString(), "ok");
    second->post(QStringLiteral("open 1"));
    const QString refused = second->answer();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("refused Questo documento è ancora in uso da parte di un altro "
                                                  "operatore...")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("anna")) && refused.contains(QStringLiteral("CASSA1")))
        << refused.toStdString();
    first->post(QStringLiteral("close"));
    EXPECT_EQ(first->answer().toStdString(), "ok");
    second->post(QStringLiteral("open 1"));
    EXPECT_EQ(second->answer().toStdString(), "ok");
    second->post(QStringLiteral("close"));
    EXPECT_EQ(second->answer().toStdString(), "ok");

    reconnect();
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero"), QStringLiteral("Numero")).size(), 2 * kRounds);
    EXPECT_EQ(stockOf(0), QString::number(100 - kRounds * 7));
    EXPECT_EQ(soldOf(0), QString::number(kRounds * 70));
    com::Currency paid{};
    auto payments = rows(QStringLiteral("PagamentiCliente"));
    for (bool more = payments->RowFirst(); more; more = payments->RowNext())
        paid = paid + payments->ColValueNum(QStringLiteral("Importo")).toCurrency();
    EXPECT_EQ(amountOf(*row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1")), "TotaleVenduto"), paid);
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")).size(), 2 * kRounds);
}

// Both tills sell a free row of one description at the same moment, the
// first time before any free article of that description is stored: every
// receipt is stored, on one free article that counts them all.
TEST_P(SimultaneousSales, TwoTillsSellingOneFreeDescriptionAtOnceSellOneFreeArticle)
{
    ASSERT_NO_FATAL_FAILURE(openTills());
    constexpr int kRounds = 3;
    atOnce(QStringLiteral("free Servizio 1 5"), QStringLiteral("free Servizio 2 5"), kRounds);

    reconnect();
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")).size(), 2 * kRounds);
    EXPECT_EQ(texts(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione")), QStringList{QStringLiteral("Servizio")});
    auto service = row(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione"), QStringLiteral("Servizio"));
    // Three rounds of 1 and 2 at 5,00: 9 sold for 45,00.
    EXPECT_EQ(service->ColValueStr(QStringLiteral("QuantitàTotaleScarichi")).toStdString(), "9");
    EXPECT_EQ(amountOf(*service, "ImportoTotaleVendite"), qvtest::money(45));
}

// Both tills keep their transactions on, each sale one transaction: on a
// shared SQLite file the second waits for the first's write to end instead
// of being refused, and every receipt of every round is stored.
TEST_P(TillsWithTransactions, TwoTillsWithTransactionsOnEachConfirmTheirSales)
{
    ASSERT_NO_FATAL_FAILURE(openTills(true));
    constexpr int kRounds = 8;
    const QSet<QString> numbers = atOnce(QStringLiteral("sale A1 1"), QStringLiteral("sale A2 2"), kRounds);
    EXPECT_EQ(numbers.size(), 2 * kRounds);

    reconnect();
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")).size(), 2 * kRounds);
    EXPECT_EQ(stockOf(0), QString::number(100 - kRounds * 1));
    EXPECT_EQ(stockOf(1), QString::number(100 - kRounds * 2));
    // 8 of A1 and 16 of A2 at 10.00: 80.00 and 160.00 before VAT, 22% on top
    // of each receipt (12.20 and 24.40): 97.60 and 195.20, 292.80 in all.
    com::Currency paid{};
    auto payments = rows(QStringLiteral("PagamentiCliente"));
    for (bool more = payments->RowFirst(); more; more = payments->RowNext())
        paid = paid + payments->ColValueNum(QStringLiteral("Importo")).toCurrency();
    EXPECT_EQ(paid, qvtest::money(292.80));
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")).size(), 2 * kRounds);
}

// A till changes a receipt it read before the other till sold the same
// article: its change of quantity moves the stock from what the other left,
// neither refused nor written over it.
TEST_P(TwoWorkstations, AReceiptChangedAfterTheOtherTillSoldTheArticleMovesTheStockFromWhatIsStored)
{
    first = workstation("CASSA1", "anna");
    second = workstation("CASSA2", "bruno");
    sell(second, 2);
    auto document = table(QStringLiteral("Vendite"))->GetDataSource(second, QStringLiteral("1=1"));
    ASSERT_TRUE(document->RowFirst());
    auto rows = document->GetReference(QStringLiteral("Dettagli"));
    ASSERT_TRUE(rows->RowFirst());
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("Quantità")).toStdString(), "98");

    sell(first, 3);
    ASSERT_EQ(stockOf(0).toStdString(), "95");

    second->BeginTrans(false);
    rows->setColValue(QStringLiteral("QuantitàScarico"), 5.0);
    rows->UpdateRow();
    document->UpdateRow();
    second->CommitTrans();

    EXPECT_EQ(stockOf(0).toStdString(), "92");
    EXPECT_EQ(unloadedOf(0).toStdString(), "8");
    EXPECT_EQ(soldOf(0).toStdString(), "80");
}

// An article open in a form while a till sells it: a change of another
// column is saved over the stock the sale left; a stock typed over the
// one the form read is refused, and the sale's stock stays.
TEST_P(TwoWorkstations, AnArticleEditedWhileATillSoldItKeepsTheSaleAndRefusesAStockTypedOverIt)
{
    first = workstation("CASSA1", "anna");
    second = workstation("UFFICIO", "bruno");
    auto form = table(QStringLiteral("Articoli"))->GetDataSource(second, QStringLiteral("1=1"));
    ASSERT_TRUE(form->FindRowOID(articles[0]));
    EXPECT_EQ(form->ColValueStr(QStringLiteral("Quantità")).toStdString(), "100");
    sell(first, 3);

    form->setColValue(QStringLiteral("Descrizione"), QStringLiteral("A1 rinnovato"));
    form->UpdateRow();
    EXPECT_EQ(article(0)->ColValueStr(QStringLiteral("Descrizione")).toStdString(), "A1 rinnovato");
    EXPECT_EQ(stockOf(0).toStdString(), "97");

    sell(first, 4);
    QString refusal;
    try {
        form->setColValue(QStringLiteral("Quantità"), 50.0);
        form->UpdateRow();
    } catch (const com::ComError &e) {
        refusal = e.description();
    }
    form->CancelRowIfNeeded();
    EXPECT_TRUE(refusal.contains(QStringLiteral("I dati sono stati modificati dopo l'ultima lettura")))
        << refusal.toStdString();
    EXPECT_EQ(stockOf(0).toStdString(), "93");
    EXPECT_EQ(soldOf(0).toStdString(), "70");
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoWorkstations, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Server, SimultaneousSales, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, TillsWithTransactions, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
