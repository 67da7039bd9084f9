// A receipt confirmed while another workstation holds the sales' numbers
// longer than this one waits: refused with the failure to take its number,
// in the program's words, not with the database's refusal of a receipt
// without one (or, its transaction on, as it begins); nothing of it is stored.

#include "SalesFixture.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"

namespace {

class NumbersHeldElsewhere : public qvtest::SalesShop {
protected:
    /// Another workstation holding what guards the numbers: the database's write lock.
    void holdTheNumbers()
    {
        other = std::make_shared<clsConnection>();
        other->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        other->BeginTrans(true);
        other->ExecuteQueryDirect(QStringLiteral("UPDATE Operatori SET Nome = Nome WHERE 1 = 0"));
    }
    /// This workstation, waiting a short while for a lock.
    void waitBriefly()
    {
        cn->Disconnect(true);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString + QStringLiteral(";Busy Timeout=200"), {}, {}, {}, GetParam().kind);
        cn->setCommandTimeout(1);
        quorvik::program().connection = cn;
    }
    void TearDown() override
    {
        if (other) other->Disconnect(true);
        qvtest::SalesShop::TearDown();
    }
    std::shared_ptr<clsConnection> other;
};

} // namespace

// With the archive's transactions off (a shared file's default) the number
// is what the receipt waits for; with them on, its transaction takes the
// file's write lock as it begins and is refused there, before any number.
TEST_P(NumbersHeldElsewhere, AReceiptIsRefusedWithTheFailureToTakeItsNumber)
{
    for (const bool transactions : {false, true}) {
        SCOPED_TRACE(transactions ? "transactions on" : "transactions off");
        waitBriefly();
        cn->setUseTransaction(transactions);
        holdTheNumbers();

        const QString refusal = qvtest::refusalOf([&] {
            auto sale = receipt();
            sale->add({articles[0], 1});
            sale->pay(QStringLiteral("CONTANTI"));
            sale->confirm();
        });

        EXPECT_FALSE(refusal.isEmpty());
        if (transactions) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("database is locked"))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.contains(QStringLiteral("Controllare le impostazioni..."))) << refusal.toStdString();
        }
        EXPECT_FALSE(refusal.contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << refusal.toStdString();
        other->Disconnect(true);
        other.reset();
        EXPECT_EQ(cn->ExecuteQueryDirect(QStringLiteral("SELECT COUNT(*) FROM Vendite"))->Fields()->Item(0)->Value().toLong(), 0);
        EXPECT_EQ(stockOf(0), QStringLiteral("100"));
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, NumbersHeldElsewhere, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);
