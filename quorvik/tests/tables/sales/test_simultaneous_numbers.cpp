// Numbers two workstations of the shop take at once, the other one in a
// process of its own: while this workstation holds a number it has not
// committed, the other waits for it and takes the next one, never the same.

#include "SalesFixture.h"

#include "../../support/Till.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>

namespace {

using qvtest::Till;

class SimultaneousNumbers : public qvtest::SalesShop {
protected:
    /// The other workstation, logged in before this one holds anything.
    std::unique_ptr<Till> otherWorkstation()
    {
        auto till = std::make_unique<Till>(connectionString, QStringLiteral("CASSA2"), QStringLiteral("bruno"),
                                           int(GetParam().kind));
        EXPECT_EQ(till->answer().toStdString(), "ready");
        return till;
    }

    /// Whether, within 30 s, another session of the archive is seen waiting
    /// for a number's lock in the server's process list. A local file shows
    /// no waiting session: there the answer after this one's commit decides.
    bool anotherWaitsForANumber()
    {
        if (GetParam().kind == krxtSQLite) return true;
        const QString waiting = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND STATE = 'User lock'"
            " AND INFO LIKE '%GET_LOCK%'");
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(5)) {
            const auto rs = cn->ExecuteQueryDirect(waiting);
            const long long sessions = rs->Fields()->Item(0)->Value().toLong();
            rs->Close();
            if (sessions > 0) return true;
        }
        return false;
    }
};

} // namespace

// Instalments are numbered within the year across payments. This
// workstation's payment of C1 is written inside its transaction, its
// instalment numbered 1; the other enters a payment of another customer
// (one customer's totals row would hold it apart already) alone on another
// day of the year (the instalments' key, day and number, refuses no copy
// then) and waits for 2.
TEST_P(SimultaneousNumbers, AnInstalmentsYearlyNumberHeldUncommittedIsNotTakenByAnother)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}, {"PEC", "bianchi@pec.it"}});
    auto other = otherWorkstation();
    cn->BeginTrans(true);
    auto payment = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("1=0"));
    payment->NewRow();
    payment->SetReference(QStringLiteral("Cliente"), oidOf("Clienti", "Codice", "C1"));
    payment->setColValue(QStringLiteral("DataDocumento"), quorvik::clock::now());
    payment->setColValue(QStringLiteral("Documento"), QStringLiteral("1"));
    payment->SetReference(QStringLiteral("TipoPagamento"), oidOf("TipiPagamento", "Descrizione", "CONTANTI"));
    payment->setColValue(QStringLiteral("Importo"), 10.0);
    payment->UpdateRow();
    ASSERT_TRUE(cn->TransStarted());
    ASSERT_EQ(texts(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("Numero")), QStringList({"1"}));

    other->post(QStringLiteral("payment C2 2026-03-16 5"));
    EXPECT_TRUE(anotherWaitsForANumber()) << "the other waits for this workstation's instalment";
    cn->CommitTrans();

    EXPECT_EQ(other->answer().toStdString(), "ok 2");
    EXPECT_EQ(texts(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("Numero")), QStringList({"1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SimultaneousNumbers, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
