// The payment, bank-receipt and takings sections opened for real, on each
// engine, over instalments whose states the test sets: what is overdue,
// unpaid or still to settle, the bank receipts merged by customer and due
// day, the takings of a period.

#include "SectionFixture.h"

#include "com/TextValues.h"

namespace {

using qvsections::dateValue;

// Enters payments through the program's tables, rewrites the instalments that saving them
// produced, and reads what the sections list. The order matters: payment() must have saved before
// instalment() can find a row to change, and a test that needs banks sets `bank` before its first
// payment. SetUp supplies the customer and the two payment types that payment() refers to by key.
class PaymentSections : public qvsections::SectionCases {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it provides the shop in which the customer is looked up and
        // the payment types are stored.
        SectionCases::SetUp();
        customer = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"))->RowOID();
        instalmentKind = paymentType("RATE", 4);
        singleKind = paymentType("UNICA", 1);
    }
    com::Variant paymentType(const char *name, int count)
    {
        // The condition `1=0` matches no row, so the data source opens empty and serves only to
        // add one.
        auto kind = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
        kind->NewRow({{QStringLiteral("Descrizione"), com::Variant(QString::fromUtf8(name))}});
        type(*kind, {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                     {"GiorniIntervalloRate", int16_t(30)}, {"FineMese", false}, {"NumeroRate", int16_t(count)}});
        // The result of the update is handed back as the new row's key, which payment() later
        // passes to SetReference.
        return kind->UpdateRow();
    }
    /// A payment of the customer for the document, spread over `count` instalments.
    void payment(const char *document, double amount, int count)
    {
        auto ds = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Cliente"), customer);
        ds->setColValue(QStringLiteral("DataDocumento"), dateValue(2026, 3, 2));
        ds->setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        ds->setColValue(QStringLiteral("NumeroRate"), int16_t(count));
        // A count of 1 takes the UNICA type, any other count the RATE type; the number of
        // instalments itself is written on the payment just above.
        ds->SetReference(QStringLiteral("TipoPagamento"), count == 1 ? singleKind : instalmentKind);
        ds->setColValue(QStringLiteral("Importo"), amount);
        // `bank` stays empty unless a test sets it, and then no bank is referred to. With one set,
        // the same bank serves as the customer's and as the shop's own.
        if (!bank.isEmpty()) {
            ds->SetReference(QStringLiteral("BancaDiRiferimento"), bank);
            ds->SetReference(QStringLiteral("BancaPropriaRiBa"), bank);
        }
        ds->UpdateRow();
    }
    /// Writes the states of the document's n-th instalment as they stand, past the rules.
    void instalment(const char *document, int position, qvtest::Values values)
    {
        // Finds the instalments through the document number of their payment, in the order of
        // NumeroRata, so that `position` counts from 1 in that order.
        auto ds = table(QStringLiteral("DettagliPagamentiCliente"))
                      ->GetDataSource(cn, oqoComplete, false,
                                      QStringLiteral("PagamentiCliente.Documento='") + QString::fromUtf8(document)
                                          + QLatin1Char('\''),
                                      QStringLiteral("NumeroRata"));
        bool there = !ds->DataEmpty() && ds->RowFirst();
        // Position 1 takes no step, position 3 takes two. Running out of rows turns `there` false,
        // and the assertion names the document and position.
        for (int i = 1; there && i < position; ++i) there = ds->RowNext();
        ASSERT_TRUE(there) << document << "/" << position;
        // With events on, the table's rules could react to the values being typed. They stay off
        // until the row is saved, so the states are stored as given, and are then turned on again.
        ds->Events()->setDisableEvents(true);
        type(*ds, values);
        ds->UpdateRow();
        ds->Events()->setDisableEvents(false);
    }
    /// "document/amount" of each instalment the section lists.
    std::string listed(const char *key)
    {
        auto q = fill(QString::fromUtf8(key), QStringLiteral("DettagliPagamentiCliente"));
        // Replaces the section's field list to bring in the document number under the name Doc;
        // the section's own condition still decides which rows appear.
        q.SelFields = QStringLiteral("*,PagamentiCliente.Documento AS Doc");
        auto ds = openQuery(q);
        QStringList out;
        for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(QStringLiteral("Doc")) + QLatin1Char('/') + ds->ColValueStr(QStringLiteral("Importo"));
        // Sorted as text, so the expected string does not depend on the section's order.
        out.sort();
        return out.join(QLatin1Char(' ')).toStdString();
    }

    com::Variant customer;
    com::Variant instalmentKind;
    com::Variant singleKind;
    com::Variant bank;
};

// The fixed day is 14 March. Documents 15 (due on the 13th) and 18 (due on the 1st) are overdue,
// 16 falls due on the day itself, and 17 is past due but marked Insoluto, which keeps it off the
// overdue list.
TEST_P(PaymentSections, OverdueUnpaidAndToSettleFollowTheInstalmentsStates)
{
    payment("15", 100, 1);
    payment("16", 200, 1);
    payment("17", 300, 1);
    payment("18", 400, 1);
    instalment("15", 1, {{"DataScadenza", dateValue(2026, 3, 13)}});                            // due yesterday
    instalment("16", 1, {{"DataScadenza", dateValue(2026, 3, 14)}, {"Insoluto", true}});        // due today, unpaid
    instalment("17", 1, {{"DataScadenza", dateValue(2026, 3, 10)}, {"Insoluto", true}, {"Note", "== PAGATO =="}});
    instalment("18", 1, {{"DataScadenza", dateValue(2026, 3, 1)}, {"DaVerificare", true}});     // to check, still overdue

    EXPECT_EQ(listed("Scaduti (Dettagli Pagamenti Clienti)"), "15/100 18/400")
        << "due today is not overdue; unpaid ones are not listed";
    EXPECT_EQ(listed("Insoluti (Dettagli Pagamenti Clienti)"), "16/200 17/300");
    // Both 16 and 17 are marked Insoluto; the text `== PAGATO ==` in the note of 17 is what takes
    // it out of this list.
    EXPECT_EQ(listed("Insoluti da Saldare (Dettagli Pagamenti Clienti)"), "16/200") << "the settled marker";
    EXPECT_EQ(listed("Pagati da Verificare (Dettagli Pagamenti Clienti)"), "18/400");
}

TEST_P(PaymentSections, BankReceiptsOfOneCustomerAndDayMergeIntoOneLine)
{
    // The merged lines join the customer's town and the banks: a bank
    // receipt names both banks.
    auto c1 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
    c1->SetReference(QStringLiteral("Città"), row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QStringLiteral("Roma"))->RowOID());
    c1->UpdateRow();
    // Set before the payments are entered, because payment() copies the bank onto each one as it
    // is created.
    bank = add("Banche", {{"Nome", "Banca Uno"}, {"Agenzia", "Centro"}, {"CodiceIBAN", "IT60X0542811101000000123456"}});
    payment("15", 300, 1);
    payment("16", 200, 1);
    payment("17", 100, 1);
    // The payment types above are created with Modalità 4; 6 is what makes these two instalments
    // bank receipts for the section.
    instalment("15", 1, {{"DataScadenza", dateValue(2026, 3, 31)}, {"Modalità", 6}});
    instalment("16", 1, {{"DataScadenza", dateValue(2026, 3, 31)}, {"Modalità", 6}});
    instalment("17", 1, {{"DataScadenza", dateValue(2026, 3, 20)}, {"Modalità", 4}});   // not a bank receipt

    // Yes merges. Documents 15 and 16 share customer and due day, so 300 + 200 gives one line of
    // 500.00 whose text counts two invoices and names the first and last document.
    prompts->answerMsgBox(ui::vbYes);
    auto merged = openQuery(fill(QStringLiteral("Lista Ri.Ba. (Data Scadenza)"), QStringLiteral("DettagliPagamentiCliente")));
    EXPECT_EQ(lines(column(*merged, QStringLiteral("Fattura"))), "2 FATTURE / RATE, PRIMO DOC. 15 - ULTIMO DOC. 16");
    EXPECT_EQ(lines(numbers(*merged, QStringLiteral("Importo"))), "500.00");
    EXPECT_EQ(lines(column(*merged, QStringLiteral("Località"))), "00118 Roma (RM)");
    EXPECT_EQ(lines(column(*merged, QStringLiteral("Banca"))), "Banca Uno Centro IBAN: IT60X0542811101000000123456");

    // The same rows with No: one line for each receipt, 300.00 for document 15 and then 200.00 for
    // 16.
    prompts->answerMsgBox(ui::vbNo);
    auto each = openQuery(fill(QStringLiteral("Lista Ri.Ba. (Data Scadenza)"), QStringLiteral("DettagliPagamentiCliente")));
    EXPECT_EQ(lines(numbers(*each, QStringLiteral("ImportoTotale"))), "300.00\n200.00") << "by document";
}

TEST_P(PaymentSections, TakingsOfAPeriodIncludeBothEndsAndOneDocumentType)
{
    // The local variable hides the fixture's method of the same name, hence the explicit `this`.
    auto receipt = this->receipt();
    receipt->add({articles[0], 1});
    receipt->pay(QStringLiteral("CONTANTI"));
    receipt->confirm();
    auto invoice = sale("C1", "FATTURA");
    invoice->add({articles[1], 2});
    invoice->pay(QStringLiteral("CONTANTI"));
    invoice->confirm();

    // An empty type takes every document type. With VAT at 22%, the invoice of two articles at
    // 10.00 totals 24.40 and the receipt of one 12.20.
    host.takings = {true, QString(), QDate(2026, 3, 1), QDate(2026, 3, 14)};
    auto all = openQuery(fill(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite")));
    EXPECT_EQ(lines(numbers(*all, QStringLiteral("Totale"))), "24.40\n12.20")
        << "the last day included; by document type (the invoice's first), then number";

    // Start and end on the same day still cover that day. The detail section gives the row's
    // amount without VAT, 2 x 10.00 = 20.00, where the list of sales gave 24.40.
    host.takings = {true, QStringLiteral("FATTURA"), QDate(2026, 3, 14), QDate(2026, 3, 14)};
    auto invoices = openQuery(fill(QStringLiteral("Dettagli Corrispettivi Vendite"), QStringLiteral("DettagliVendite")));
    EXPECT_EQ(lines(column(*invoices, QStringLiteral("Descrizione"))), "A2");
    EXPECT_EQ(lines(numbers(*invoices, QStringLiteral("Importo"))), "20.00");

    // Both sales carry the fixed day, 14 March, so a period that ends on the 13th must leave the
    // list empty.
    host.takings = {true, QString(), QDate(2026, 3, 1), QDate(2026, 3, 13)};
    EXPECT_TRUE(openQuery(fill(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite")))->DataEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentSections, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
