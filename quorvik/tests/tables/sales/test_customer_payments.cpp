// Customer payments: the instalments a payment type gives (advance,
// withholding, intervals, end of month, balancing row), what paying,
// annulling or keeping instalments does to the amount still open, the
// customer's sales total and the cash-book movements with their "|n"
// description suffix.

#include "../articles/ShopFixture.h"

#include "../../support/OldVersions.h"

#include "quorvik/services/Clock.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <string>
#include <vector>

namespace {

com::Date day(int y, int m, int d) { return com::fromQDateTime(QDateTime(QDate(y, m, d), QTime())); }

QString dayText(const com::Variant &v)
{
    return v.isNullish() ? QString() : com::toQDateTime(v.toDate()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

class CustomerPayments : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        quorvik::clock::fix(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
        open();
        customer = add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
    }
    void TearDown() override
    {
        quorvik::clock::release();
        Shop::TearDown();
    }
    com::Variant paymentType(const char *name, qvtest::Values values)
    {
        auto ds = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
        ds->NewRow({{QStringLiteral("Descrizione"), com::Variant(name)}});
        type(*ds, values);
        return ds->UpdateRow();
    }
    /// A payment of the customer typed as the sales form types it.
    std::shared_ptr<clsDataSource> payment(double amount, int instalments, const com::Variant &kind,
                                           qvtest::Values before = {})
    {
        auto ds = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Cliente"), customer);
        ds->setColValue(QStringLiteral("DataDocumento"), day(2026, 1, 15));
        ds->setColValue(QStringLiteral("Documento"), QStringLiteral("15"));
        type(*ds, before);
        ds->setColValue(QStringLiteral("NumeroRate"), int16_t(instalments));
        ds->SetReference(QStringLiteral("TipoPagamento"), kind);
        ds->setColValue(QStringLiteral("Importo"), amount);
        return ds;
    }
    /// "amount/type/due date" of each instalment, in instalment order.
    static QStringList instalments(clsDataSource &payment)
    {
        QStringList out;
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Importo")) + QLatin1Char('/') + rows->ColValueStr(QStringLiteral("Tipo"))
                       + QLatin1Char('/') + dayText(rows->ColValue(QStringLiteral("DataScadenza")));
        return out;
    }
    com::Variant customer;
};

} // namespace

TEST_P(CustomerPayments, APaymentTypeSpreadsTheTotalOverItsInstalments)
{
    struct Case {
        const char *name;
        int first;
        int later;
        bool monthEnd;
        int count;
        double advance;
        double withholding;
        std::vector<const char *> rows;
        const char *open;
    };
    const std::vector<Case> cases = {
        {"30 giorni", 30, 30, false, 3, 0, 0, {"333,33/2/2026-02-15", "333,33/2/2026-03-15", "333,34/1/2026-04-15"}, "1000"},
        {"30 fm", 30, 30, true, 3, 0, 0, {"333,33/2/2026-02-28", "333,33/2/2026-03-31", "333,34/1/2026-04-30"}, "1000"},
        {"vista", 0, 0, false, 2, 0, 0, {"500/2/2026-01-15", "500/1/2026-02-15"}, "1000"},
        {"vista fm", 0, 0, true, 2, 0, 0, {"500/2/2026-01-31", "500/1/2026-02-28"}, "1000"},
        {"45 giorni", 45, 45, true, 2, 0, 0, {"500/2/2026-03-31", "500/1/2026-05-15"}, "1000"},
        {"acconto", 30, 30, false, 2, 200, 0, {"200/3/2026-01-15", "400/2/2026-02-15", "400/1/2026-03-15"}, "800"},
        // The withholding is to be verified, which the instalments count as paid.
        {"ritenuta", 30, 30, false, 1, 0, 200, {"200/5/2026-01-15", "800/1/2026-02-15"}, "800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const com::Variant kind = paymentType(c.name, {{"Modalità", 4},
                                                       {"Saldo", 3},
                                                       {"GiorniIntervalloIniziale", int16_t(c.first)},
                                                       {"GiorniIntervalloRate", int16_t(c.later)},
                                                       {"FineMese", c.monthEnd},
                                                       {"NumeroRate", int16_t(c.count)}});
        auto ds = payment(1000, c.count, kind, {{"ImportoAcconto", c.advance}, {"ImportoRitenute", c.withholding}});

        QStringList expected;
        for (const char *row : c.rows) expected << QString::fromUtf8(row);
        EXPECT_EQ(instalments(*ds), expected);
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QString::fromUtf8(c.open));
        ds->CancelRow();
    }
}

TEST_P(CustomerPayments, InstalmentsFollowTheAdvance)
{
    const com::Variant kind = paymentType("Tre rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    auto ds = payment(900, 3, kind, {{"ImportoAcconto", 300.0}});
    EXPECT_EQ(instalments(*ds), (QStringList{"300/3/2026-01-15", "200/2/2026-02-15", "200/2/2026-03-15", "200/1/2026-04-15"}));
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    ds->setColValue(QStringLiteral("ImportoAcconto"), 0.0);
    EXPECT_EQ(instalments(*ds), (QStringList{"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}));

    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("900"));
    EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
}

TEST_P(CustomerPayments, ANewNumberOfInstalmentsRespreadsThemInMemoryAndStored)
{
    struct Case {
        int from;
        int to;
        std::vector<const char *> rows;
    };
    const std::vector<Case> cases = {
        {3, 2, {"450/2/2026-02-15", "450/1/2026-03-15"}},
        {4, 2, {"450/2/2026-02-15", "450/1/2026-03-15"}},
        {4, 1, {"900/1/2026-02-15"}},
        {2, 3, {"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}},
        {1, 4, {"225/2/2026-02-15", "225/2/2026-03-15", "225/2/2026-04-15", "225/1/2026-05-15"}},
        {3, 3, {"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}},
    };
    const com::Variant kind = paymentType("A rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                     {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    for (const bool saved : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + (saved ? " saved" : " unsaved"));
            answers->answers = {false, false, false};
            auto ds = payment(900, c.from, kind);
            // The payment type brings its own number of instalments.
            ds->setColValue(QStringLiteral("NumeroRate"), int16_t(c.from));
            ASSERT_EQ(instalments(*ds).size(), c.from);
            if (saved) ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
            ds->setColValue(QStringLiteral("NumeroRate"), int16_t(c.to));

            QStringList expected;
            for (const char *row : c.rows) expected << QString::fromUtf8(row);
            EXPECT_EQ(instalments(*ds), expected);
            EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("900"));
            ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

            // What was stored, read back through a fresh selection of the payment.
            auto stored = complete(QStringLiteral("PagamentiCliente"), ds->RowOIDQueryString(true));
            ASSERT_FALSE(stored->DataEmpty());
            EXPECT_EQ(instalments(*stored), expected);
            ds->DeleteRow();
        }
    }
}

TEST_P(CustomerPayments, PaidInstalmentsStayAndTheOpenAmountFollowsThem)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    auto ds = payment(1000, 2, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("500"));
    EXPECT_FALSE(ds->ColValueBool(QStringLiteral("Saldato")));

    // A new total keeps the paid instalment and gives the rest to the other.
    ds->setColValue(QStringLiteral("Importo"), 1200.0);
    EXPECT_EQ(instalments(*ds), (QStringList{"500/2/2026-02-15", "700/1/2026-03-15"}));
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("700"));
    ds->UpdateRow();

    rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    rows->RowLast();
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("0"));
    EXPECT_TRUE(ds->ColValueBool(QStringLiteral("Saldato")));
}

TEST_P(CustomerPayments, AnUnpaidInstalmentGetsOneFollowUpTiedByItsMarker)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    const QString marker = QStringLiteral(" [INSOLUTO] RATA N.1, 15/02/2026 ");
    const auto notes = [](clsDataSource &payment) {
        QStringList out;
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("NumeroRata")) + QLatin1Char(':')
                       + (rows->ColValueBool(QStringLiteral("Insoluto")) ? QStringLiteral("I") : QString())
                       + (rows->ColValueBool(QStringLiteral("Pagato")) ? QStringLiteral("P") : QString()) + QLatin1Char(':')
                       + rows->ColValueStr(QStringLiteral("Note"));
        return out;
    };
    /// Sets a flag of the instalment of that number; the refusal, empty when written.
    const auto mark = [](clsDataSource &payment, int number, const char *column, bool value) {
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        EXPECT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(number)));
        const QString refusal = qvtest::refusalOf([&] {
            rows->setColValue(QString::fromUtf8(column), value);
            rows->UpdateRow();
        });
        rows->CancelRowIfNeeded();
        return refusal;
    };

    auto ds = payment(1000, 2, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    answers->notices.clear();
    ASSERT_EQ(mark(*ds, 1, "Insoluto", true).toStdString(), "");
    // The follow-up carries the amount and the due date, and both notes the marker.
    EXPECT_EQ(instalments(*ds), (QStringList{"500/2/2026-02-15", "500/1/2026-03-15", "500/2/2026-02-15"}));
    EXPECT_EQ(notes(*ds), (QStringList{"1:I:" + marker, "2::", "3::" + marker}));
    ASSERT_EQ(answers->notices.size(), 1);
    EXPECT_EQ(answers->notices[0], QStringLiteral("E' stato aggiunto un nuovo dettaglio/rata relativo all'Insoluto da "
                                                  "Pagare, controllare la data di scadenza impostata (15/02/2026)\r\r")
                                       + marker);

    // No longer unpaid while the follow-up is open: the follow-up goes and the marker leaves the note.
    ASSERT_EQ(mark(*ds, 1, "Insoluto", false).toStdString(), "");
    EXPECT_EQ(notes(*ds), (QStringList{"1::", "2::"}));

    // Unpaid again, then its follow-up unpaid too: the first cannot be cleared before the second.
    ASSERT_EQ(mark(*ds, 1, "Insoluto", true).toStdString(), "");
    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata<>1 AND NumeroRata<>2")));
    const int followUp = int(rows->ColValueNum(QStringLiteral("NumeroRata")).toLong());
    ASSERT_EQ(mark(*ds, followUp, "Insoluto", true).toStdString(), "");
    EXPECT_TRUE(mark(*ds, 1, "Insoluto", false)
                    .contains(QStringLiteral("Per annullare questo Insoluto devi prima annullare quello successivo "
                                             "relativo alla stessa rata.")));
    EXPECT_TRUE(notes(*ds).first().startsWith(QStringLiteral("1:I:")));

    // Deleting the unpaid instalment takes the instalments that carry its marker.
    ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=1")));
    ASSERT_EQ(qvtest::refusalOf([&] { rows->DeleteRow(); }).toStdString(), "");
    for (const QString &n : notes(*ds)) EXPECT_FALSE(n.contains(marker)) << n.toStdString();
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
}

TEST_P(CustomerPayments, AnUnpaidInstalmentPaidAgainCompletesItsFollowUpWhenAsked)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    struct Case {
        bool complete;
        const char *first;    // Insoluto/Pagato of instalment 1 afterwards
        const char *followUp; // its follow-up's Pagato, "-" when it went
        bool markerKept;
    };
    const Case cases[] = {{true, "I", "P", true}, {false, "P", "-", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.complete);
        auto ds = payment(1000, 2, kind);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=1")));
        rows->setColValue(QStringLiteral("Insoluto"), true);
        rows->UpdateRow();
        const int first = int(rows->ColValueNum(QStringLiteral("NumeroRata")).toLong());

        answers->questions.clear();
        answers->answers = {c.complete};
        rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(first)));
        rows->setColValue(QStringLiteral("Pagato"), true);
        ASSERT_EQ(qvtest::refusalOf([&] { rows->UpdateRow(); }).toStdString(), "");
        EXPECT_TRUE(answers->questions.contains(QStringLiteral("Vuoi completare il pagamento dell' INSOLUTO ?")))
            << answers->questions.join(QStringLiteral(" | ")).toStdString();

        rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(first)));
        const QString state = QString(rows->ColValueBool(QStringLiteral("Insoluto")) ? "I" : "")
                              + (rows->ColValueBool(QStringLiteral("Pagato")) ? "P" : "");
        EXPECT_EQ(state, QString::fromUtf8(c.first));
        const QString note = rows->ColValueStr(QStringLiteral("Note"));
        EXPECT_EQ(note.contains(QStringLiteral("[INSOLUTO]")), c.markerKept) << note.toStdString();
        if (c.complete) EXPECT_TRUE(note.contains(QStringLiteral("== PAGATO == RATA N.3"))) << note.toStdString();
        const bool followUpThere = rows->FindRow(QStringLiteral("NumeroRata=3"));
        EXPECT_EQ(followUpThere ? QString(rows->ColValueBool(QStringLiteral("Pagato")) ? "P" : "") : QStringLiteral("-"),
                  QString::fromUtf8(c.followUp));
        answers->answers.clear();
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        ds->DeleteRow();
    }
}

TEST_P(CustomerPayments, ThePaymentKeepsTheCustomersSalesTotal)
{
    const com::Variant kind = paymentType("Contanti 2", {{"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", int16_t(1)}});
    const auto sold = [&] { return row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"))
                                ->ColValueStr(QStringLiteral("TotaleVenduto")); };
    answers->answers = {false};
    auto ds = payment(120, 1, kind);
    EXPECT_EQ(sold(), QStringLiteral("120"));
    ds->setColValue(QStringLiteral("Importo"), 150.0);
    EXPECT_EQ(sold(), QStringLiteral("150"));
    answers->answers = {false};
    ds->UpdateRow();

    ds->DeleteRow();
    EXPECT_EQ(sold(), QStringLiteral("0"));
}

TEST_P(CustomerPayments, APaymentPostsToTheCashBookAndAClashTakesTheNextSuffixOnce)
{
    const com::Variant kind = paymentType("Contanti 3", {{"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", int16_t(1)}});
    const auto pay = [&](double amount) {
        answers->answers = {false};
        auto ds = payment(amount, 1, kind);
        const QString refusal = qvtest::saveAsAForm(*ds);
        ds->CancelRowIfNeeded();
        return refusal;
    };
    ASSERT_EQ(pay(50).toStdString(), "");
    ASSERT_EQ(pay(51).toStdString(), "");
    // One suffix is tried, no more: a third equal movement of the day is refused.
    EXPECT_TRUE(pay(52).contains(QStringLiteral("Errore di chiavi duplicate")));

    const QStringList descriptions = texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione"),
                                           QStringLiteral("ImportoMovimento"), QStringLiteral("Ambito=1"));
    ASSERT_EQ(descriptions.size(), 2);
    EXPECT_TRUE(descriptions[0].startsWith(QStringLiteral("FATTURA  15 DEL "))) << descriptions[0].toStdString();
    EXPECT_EQ(descriptions[1], descriptions[0] + QStringLiteral("|1"));
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("ImportoDareAvere"), QStringLiteral("ImportoMovimento")),
              (QStringList{"-50", "-51"}));
    EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("Importo"), QStringLiteral("Importo")),
              (QStringList{"50", "51"}));
}

// An archive whose payments predate the kept open amount gets it, and the
// number of instalments, worked out again from what is stored.
TEST_P(CustomerPayments, AnUpgradeWorksOutTheOpenAmountAndTheInstalmentsOfStoredPayments)
{
    const com::Variant kind = paymentType("Tre rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    auto ds = payment(900, 3, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    ds->UpdateRow();
    ASSERT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("ImportoDaPagare")), QStringList{"600"});

    struct Case {
        double from;
        const char *open, *instalments;
    };
    const Case cases[] = {{2.1, "600", "3"}, {2.2, "1", "7"}, {3.0, "1", "7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE PagamentiCliente SET ImportoDaPagare=1, NumeroRate=7"));
        qvtest::markStoredVersion(*cn, QStringLiteral("PagamentiCliente"), c.from);
        cn->Disconnect(true);
        cn.reset();
        open();
        EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("ImportoDaPagare")),
                  QStringList{QString::fromUtf8(c.open)});
        EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("NumeroRate")),
                  QStringList{QString::fromUtf8(c.instalments)});
        EXPECT_EQ(texts(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("Importo")),
                  QStringList({"300", "300", "300"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerPayments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

