// A customer payment as it changes: the banks a payment type brings and
// the notices about the shop's own banks, the question on changing the
// amount of a settled payment, the instalments dated again from a new
// document date, and a negative amount.

#include "PaymentsFixture.h"

#include <string>

namespace {

using qvtest::day;
using qvtest::dayText;

class CustomerPaymentChanges : public qvtest::PaymentsShop {
protected:
    com::Variant bank(const char *name, bool own)
    {
        return add("Banche", {{"Nome", name}, {"Agenzia", "Centro"}, {"NumeroConto", name}, {"BancaPropria", own}});
    }
    /// "amount/due date" of each instalment, in instalment order.
    static QStringList dues(clsDataSource &payment)
    {
        QStringList out;
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Importo")) + QLatin1Char('/')
                       + dayText(rows->ColValue(QStringLiteral("DataScadenza")));
        return out;
    }
    QString soldToCustomer()
    {
        return row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"))
            ->ColValueStr(QStringLiteral("TotaleVenduto"));
    }
};

const QString kSeveralOwnBanks = QStringLiteral("< INFORMAZIONI BANCA PROPRIA >");
const QString kNoOwnBank = QStringLiteral("Non risulta configurata una Banca Propria...\r\rPer attivare una Banca (o "
                                          "più) in modo da essere considerata Propria è necessario impostare "
                                          "l'apposita opzione nei dati di quella desiderata...");

} // namespace

// A deferred payment through a bank goes through the customer's bank or the
// shop's own one; bank receipts name the own bank that handles them. With
// several own banks the first is taken, and the user is told once.
TEST_P(CustomerPaymentChanges, APaymentTypeBringsTheBanksItGoesThrough)
{
    const com::Variant customersBank = bank("CLIENTE", false);
    auto c = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
    c->SetReference(QStringLiteral("BancaDiAppoggio"), customersBank);
    ASSERT_EQ(qvtest::saveAsAForm(*c).toStdString(), "");

    struct Case {
        int ownBanks;
        int settlement, method;
        const char *reference, *bankReceipts; // bank names, "" for the blank bank, "-" for none
        bool told;
    };
    // In the order of the own banks made.
    const Case cases[] = {
        {0, 3, 6, "CLIENTE", "-", false},
        {1, 3, 6, "CLIENTE", "PROPRIA1", false},
        {1, 3, 5, "PROPRIA1", "-", false},
        {1, 1, 5, "", "-", false},
        {1, 3, 4, "", "-", false},
        {2, 3, 6, "CLIENTE", "PROPRIA1", true},
        {2, 3, 7, "PROPRIA1", "-", true},
    };
    int made = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.ownBanks) + " own, settlement " + std::to_string(k.settlement) + ", method "
                     + std::to_string(k.method));
        while (made < k.ownBanks) bank(made++ == 0 ? "PROPRIA1" : "PROPRIA2", true);
        const std::string typeName = "Tipo " + std::to_string(k.settlement) + std::to_string(k.method) + std::to_string(k.ownBanks);
        const qvtest::Values values = {{"Modalità", k.method}, {"Saldo", k.settlement}, {"NumeroRate", int16_t(1)}};
        const com::Variant kind = paymentType(typeName.c_str(), values);
        const com::Variant twin = paymentType((typeName + " bis").c_str(), values);
        answers->notices.clear();
        auto ds = payment(100, 1, kind);
        const auto name = [&](const char *reference) {
            const QString r = QString::fromUtf8(reference);
            if (ds->ReferenceEmpty(r)) return QStringLiteral("-");
            return ds->GetReference(r)->ColValueStr(QStringLiteral("Nome"));
        };
        EXPECT_EQ(name("BancaDiRiferimento"), QString::fromUtf8(k.reference));
        EXPECT_EQ(name("BancaPropriaRiBa"), QString::fromUtf8(k.bankReceipts));
        EXPECT_EQ(answers->notices.size(), k.told ? 1 : 0) << answers->notices.join(QLatin1Char('|')).toStdString();
        if (k.told) EXPECT_TRUE(answers->notices.first().startsWith(kSeveralOwnBanks));
        if (k.method == 6 && k.ownBanks > 0) EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("BancaPropriaRiBa"));

        // The same payment given another type of the kind is not told twice.
        answers->notices.clear();
        ds->SetReference(QStringLiteral("TipoPagamento"), twin);
        EXPECT_TRUE(answers->notices.isEmpty()) << answers->notices.join(QLatin1Char('|')).toStdString();
        ds->CancelRow();
    }
}

// The list of own banks for bank receipts offers only the own banks; with
// none, the user is told how to mark one and the banks are listed as before.
TEST_P(CustomerPaymentChanges, TheListOfOwnBanksTellsWhenThereIsNone)
{
    bank("ALTRA", false);
    const com::Variant kind = paymentType("Ri.Ba.", {{"Modalità", 6}, {"Saldo", 3}, {"NumeroRate", int16_t(1)}});
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        if (own) bank("PROPRIA", true);
        auto ds = payment(100, 1, kind);
        answers->notices.clear();
        auto list = ds->GetReferenceSelection(QStringLiteral("BancaPropriaRiBa"), {}, vybDefault, {}, 0, oqoComplete, false);
        QStringList names;
        for (bool more = !list->DataEmpty() && list->RowFirst(); more; more = list->RowNext())
            names << list->ColValueStr(QStringLiteral("Nome"));
        names.sort();
        EXPECT_EQ(answers->notices, own ? QStringList{} : QStringList{kNoOwnBank});
        EXPECT_EQ(names, own ? QStringList{"PROPRIA"} : QStringList({"", "ALTRA"}));
        ds->CancelRow();
    }
}

// The amount of a settled payment changes only on the user's word, asked
// when it is the edit's first change; the customer's sales total follows
// what the payment keeps.
TEST_P(CustomerPaymentChanges, TheAmountOfASettledPaymentChangesOnlyOnTheUsersWord)
{
    const QString question = QStringLiteral("Il pagamento risulta già saldato, continuare con la modifica ?");
    const com::Variant cash = row(QStringLiteral("TipiPagamento"), QStringLiteral("Descrizione"), QStringLiteral("CONTANTI"))->RowOID();
    struct Case {
        bool settled;
        std::deque<bool> answers;
        bool asked;
        const char *amount;
        bool noteFirst = false;  ///< the note changed first in the same edit
    };
    const Case cases[] = {
        {true, {false}, true, "100"},
        {true, {true}, true, "150"},
        {false, {}, false, "150"},
        {true, {}, false, "150", true},
    };
    int document = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.settled) + " " + std::to_string(c.asked) + (c.noteFirst ? " note first" : ""));
        auto ds = payment(100, 1, cash, {{"Documento", QString::number(++document)}});
        answers->answers = {c.settled};
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        ASSERT_EQ(ds->ColValueBool(QStringLiteral("Saldato")), c.settled);
        const double before = soldToCustomer().toDouble();

        auto stored = complete(QStringLiteral("PagamentiCliente"), ds->RowOIDQueryString(true));
        answers->questions.clear();
        answers->answers = c.answers;
        if (c.noteFirst) stored->setColValue(QStringLiteral("Note"), QStringLiteral("rivisto"));
        const QString refusal = qvtest::refusalOf([&] { stored->setColValue(QStringLiteral("Importo"), 150.0); });
        EXPECT_EQ(answers->questions, c.asked ? QStringList{question} : QStringList{});
        EXPECT_EQ(stored->ColValueStr(QStringLiteral("Importo")), QString::fromUtf8(c.amount));
        EXPECT_EQ(refusal.isEmpty(), QString::fromUtf8(c.amount) == u"150") << refusal.toStdString();
        // A second change of the same edit is not asked about again.
        answers->questions.clear();
        if (refusal.isEmpty()) {
            stored->setColValue(QStringLiteral("Importo"), 160.0);
            EXPECT_TRUE(answers->questions.isEmpty());
        }
        answers->answers = {false};
        stored->UpdateRow();
        EXPECT_DOUBLE_EQ(soldToCustomer().toDouble(),
                         before + stored->ColValueNum(QStringLiteral("Importo")).toDouble() - 100);
    }
}

// A new document date dates the instalments again from it, as a payment
// made on that date would have them.
TEST_P(CustomerPaymentChanges, ANewDocumentDateDatesTheInstalmentsAgain)
{
    for (const bool monthEnd : {false, true}) {
        SCOPED_TRACE(monthEnd);
        const com::Variant kind = paymentType(monthEnd ? "30 fm" : "30 gg",
                                              {{"Modalità", 4},
                                               {"Saldo", 3},
                                               {"GiorniIntervalloIniziale", int16_t(30)},
                                               {"GiorniIntervalloRate", int16_t(30)},
                                               {"FineMese", monthEnd},
                                               {"NumeroRate", int16_t(2)}});
        auto fresh = payment(1000, 2, kind, {{"DataDocumento", day(2026, 3, 10)}, {"Documento", QStringLiteral("F")}});
        const QStringList expected = dues(*fresh);
        const QString start = dayText(fresh->ColValue(QStringLiteral("DataDecorrenzaPagamento")));
        fresh->CancelRow();

        auto ds = payment(1000, 2, kind);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        ASSERT_NE(dues(*ds), expected);
        ds->setColValue(QStringLiteral("DataDocumento"), day(2026, 3, 10));
        EXPECT_EQ(dues(*ds), expected);
        EXPECT_EQ(dayText(ds->ColValue(QStringLiteral("DataDecorrenzaPagamento"))), start);
        EXPECT_EQ(start, monthEnd ? QStringLiteral("2026-03-31") : QStringLiteral("2026-03-10"));
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        auto stored = complete(QStringLiteral("PagamentiCliente"), ds->RowOIDQueryString(true));
        EXPECT_EQ(dues(*stored), expected);
        ds->DeleteRow();
    }
}

// A negative amount (a refund) is paid back in one go, whatever the payment
// type spreads; a type that names no number of instalments keeps the
// payment's own.
TEST_P(CustomerPaymentChanges, ANegativeAmountIsOneInstalmentAndIsPostedAsMoneyIn)
{
    const com::Variant threeRates = paymentType("Tre rate", {{"Modalità", 1},
                                                             {"Saldo", 3},
                                                             {"GiorniIntervalloIniziale", int16_t(30)},
                                                             {"GiorniIntervalloRate", int16_t(30)},
                                                             {"NumeroRate", int16_t(3)}});
    const com::Variant unnumbered = paymentType("Libero", {{"Modalità", 1},
                                                           {"Saldo", 3},
                                                           {"GiorniIntervalloIniziale", int16_t(30)},
                                                           {"GiorniIntervalloRate", int16_t(30)},
                                                           {"NumeroRate", int16_t(1)}});
    // The form asks for at least one; an older archive may hold none.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiPagamento SET NumeroRate=0 WHERE OID=") + unnumbered.toString());
    const auto untyped = [&](double amount, int instalments, const char *document) {
        auto ds = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Cliente"), customer);
        ds->setColValue(QStringLiteral("DataDocumento"), day(2026, 1, 15));
        ds->setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        ds->setColValue(QStringLiteral("NumeroRate"), int16_t(instalments));
        ds->setColValue(QStringLiteral("Importo"), amount);
        return ds;
    };
    auto refund = untyped(-300, 3, "15");
    refund->SetReference(QStringLiteral("TipoPagamento"), threeRates);
    EXPECT_EQ(refund->ColValueStr(QStringLiteral("NumeroRate")), QStringLiteral("1"));
    EXPECT_EQ(dues(*refund), QStringList{"-300/2026-02-15"});
    answers->answers = {false};
    ASSERT_EQ(qvtest::saveAsAForm(*refund).toStdString(), "");
    const QStringList movement = texts(QStringLiteral("PrimaNota"), QStringLiteral("Tipo")) + texts(QStringLiteral("PrimaNota"), QStringLiteral("ImportoMovimento"));
    EXPECT_EQ(movement, QStringList({"1", "300"}));

    auto ds = untyped(900, 2, "16");
    ds->SetReference(QStringLiteral("TipoPagamento"), unnumbered);
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("NumeroRate")), QStringLiteral("2"));
    EXPECT_EQ(dues(*ds).size(), 2);
    ds->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerPaymentChanges, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
