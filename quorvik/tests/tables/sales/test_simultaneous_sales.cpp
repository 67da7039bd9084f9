// Two tills of a shop on a MariaDB server confirming receipts of the same
// article at the same moment, each in a process of its own: every receipt
// is stored with a number of its own, and the stock, the article's sales
// total, the customer's sales total and the cash book count every one.

#include "SalesFixture.h"

#include "ado/Recordset.h"

#include <QProcess>
#include <QSet>

#include <memory>
#include <string>

namespace {

/// A till in a process of its own (support/sale_workstation.cpp).
class Till {
public:
    Till(const QString &connectionString, const QString &computer, const QString &user)
    {
        m_process.setProgram(QStringLiteral(QV_SALE_WORKSTATION));
        m_process.setArguments({connectionString, computer, user});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Till()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) m_process.kill();
    }
    void post(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    QString answer(int waitMilliseconds = 180000)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(waitMilliseconds)) return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

class SimultaneousSales : public qvtest::SalesShop {};

} // namespace

TEST_P(SimultaneousSales, TwoTillsSellingTheSameArticleAtOnceKeepNumbersStockAndTotalsInStep)
{
    // The tills log in as workstations of their own.
    cn->Disconnect(true);
    cn.reset();
    Till first(connectionString, QStringLiteral("CASSA1"), QStringLiteral("anna"));
    ASSERT_EQ(first.answer().toStdString(), "ready");
    Till second(connectionString, QStringLiteral("CASSA2"), QStringLiteral("bruno"));
    ASSERT_EQ(second.answer().toStdString(), "ready");

    constexpr int kRounds = 3;
    QSet<QString> numbers;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        first.post(QStringLiteral("sale A1 3"));
        second.post(QStringLiteral("sale A1 4"));
        for (Till *till : {&first, &second}) {
            const QString answer = till->answer();
            EXPECT_TRUE(answer.startsWith(QStringLiteral("ok "))) << answer.toStdString();
            numbers.insert(answer.mid(3));
        }
    }
    EXPECT_EQ(numbers.size(), 2 * kRounds);
    cn = std::make_shared<clsConnection>();
    cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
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

INSTANTIATE_TEST_SUITE_P(Server, SimultaneousSales, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);
