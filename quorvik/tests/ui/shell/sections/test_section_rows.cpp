// The section queries opened for real, on each engine, over a shop with a
// few rows: the rows a section lists and the columns it computes (values,
// costs and gains, shares of a total, the cash book's complete description,
// the send-state label of electronic invoices).

#include "SectionFixture.h"

#include "com/TextValues.h"

namespace {

using qvsections::dateValue;

// Sets up stock, sales, notes and cash movements through the program's tables, fills a section,
// opens its query and compares the computed columns with figures worked out by hand. stock() and
// deliveryNote() prepare rows and figures() turns a result into text. Answers for pickers, days,
// periods and message boxes must be in place before the section is filled, since they are asked
// for during that call. The base fixture supplies articles A1 to A3, reached by index 0 to 2.
class SectionRows : public qvsections::SectionCases {
protected:
    /// Gives the article its average purchase price and stock as the
    /// purchase rules would have left them.
    void stock(int i, double averagePrice, double quantity)
    {
        auto ds = article(i);
        // The average price is written before the selling price is restored, because the selling
        // price is recalculated from the purchase side; the other order would leave something
        // other than 10.00.
        ds->setColValue(QStringLiteral("PrezzoAcquistoMedio"), averagePrice);
        ds->setColValue(QStringLiteral("Quantità"), quantity);
        // The price follows the purchase price through the mark-up: back to 10.00.
        ds->setColValue(QStringLiteral("PrezzoVendita"), 10.0);
        ds->UpdateRow();
    }
    /// "code value|value|..." of each row, in code order, a line each.
    std::string figures(const quorvik::SectionQuery &q, const char *codeColumn, std::initializer_list<const char *> columns)
    {
        auto ds = openQuery(q);
        QStringList out;
        for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext()) {
            QString line = ds->ColValueStr(QString::fromUtf8(codeColumn));
            for (const char *c : columns)
                line += QLatin1Char('|') + QString::number(ds->ColValueNum(QString::fromUtf8(c)).toDouble(), 'f', 2);
            out << line;
        }
        // Each line begins with the code, so sorting the text gives code order whatever order the
        // section uses, and expected strings can be written A1, A2, A3.
        out.sort();
        return lines(out);
    }

    /// A customer delivery note to C1 dated on the day, with one row of the
    /// article, entered through the program's tables and confirmed.
    void deliveryNote(QDate day, int article, qvtest::Values values)
    {
        // Head, row and confirmation are written inside one transaction, committed once the note
        // is confirmed.
        cn->BeginTrans(false);
        auto doc = complete(QStringLiteral("TrasportiClienti"), QStringLiteral("1=0"));
        doc->NewRow();
        // Customer, transport type and reason are given by their code or description here, where
        // other helpers pass the key of the row.
        doc->SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        doc->SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        doc->SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        doc->setColValue(QStringLiteral("Data"), com::Variant(com::fromQDateTime(day.startOfDay())));
        auto rows = doc->GetReference(QStringLiteral("Dettagli"));
        // The article is the row's parent and is linked by its key; the caller's quantities and
        // price are typed after it.
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[size_t(article)]}});
        type(*rows, values);
        rows->UpdateRow();
        doc->UpdateRow();
        // Confirming is a second update: the head and its row have been saved by then, and only
        // Archiviato changes.
        doc->setColValue(QStringLiteral("Archiviato"), true);
        doc->UpdateRow();
        cn->CommitTrans();
    }
};

TEST_P(SectionRows, TheInventoryValuesTheStockAtTheAveragePriceWithItsVat)
{
    // VAT 22% on every article of the shop.
    stock(0, 5, 10);
    stock(1, 8, 0);
    // A negative quantity, left out of the inventory but counted by the taxable-value section when
    // the user answers Yes. A2, with zero, appears in neither.
    stock(2, 4, -3);

    // A1 is worth 10 x 5.00 = 50.00. The VAT contained in that is 50 - 50/1.22 = 9.02, which makes
    // the cost 59.02 and the gain 50.00 - 59.02 = -9.02.
    EXPECT_EQ(figures(fill(QStringLiteral("Inventario Magazzino"), QStringLiteral("Articoli")), "Codice",
                      {"CostoUnitario", "Valore", "Costo", "Guadagno"}),
              "A1|5.00|50.00|59.02|-9.02")
        << "only what is in stock; the cost adds the VAT the value holds";

    prompts->answerMsgBox(ui::vbYes);
    // Here the VAT is added on top: 22% of 50.00 is 11.00. The total is 50 - 12 = 38, so the
    // shares are 50/38 = 131.58% and -12/38 = -31.58%; one may pass 100 as long as they sum to it.
    EXPECT_EQ(figures(fill(QStringLiteral("Imponibile Magazzino"), QStringLiteral("Articoli")), "Codice",
                      {"Imponibile", "ImportoIVA", "PercentualeImponibile"}),
              "A1|50.00|11.00|131.58\nA3|-12.00|-2.64|-31.58")
        << "negative stock included on Yes; shares of the total";
    // On No the total is taken over positive stock too: A3 drops out of the divisor as well as the
    // list, and A1 becomes 100%.
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_EQ(figures(fill(QStringLiteral("Imponibile Magazzino"), QStringLiteral("Articoli")), "Codice",
                      {"Imponibile", "PercentualeImponibile"}),
              "A1|50.00|100.00");
}

TEST_P(SectionRows, SoldArticlesShowTheirCostGainAndShareOfTheTakings)
{
    // Average prices are set before the sale, as the cost of a sold article is worked out from
    // them.
    stock(0, 5, 100);
    stock(1, 8, 100);
    auto receipt = this->receipt();
    receipt->add({articles[0], 3});
    receipt->add({articles[1], 1});
    receipt->pay(QStringLiteral("CONTANTI"));
    receipt->confirm();

    const auto q = fill(QStringLiteral("Articoli Venduti"), QStringLiteral("DettagliVendite"));
    // Cost is the purchase price plus the VAT contained in the takings. For A1, 3 x 5 = 15 and 30
    // - 30/1.22 = 5.41 give 20.41, leaving 9.59. For A2, 8 + 1.80 gives 9.80, leaving 0.20. Shares
    // are 30 and 10 of 40.
    EXPECT_EQ(figures(q, "Codice", {"QuantitàScarico", "Importo", "Costo", "Guadagno", "PercentualeImporto"}),
              "A1|3.00|30.00|20.41|9.59|75.00\nA2|1.00|10.00|9.80|0.20|25.00");
}

TEST_P(SectionRows, TheAveragePurchaseCheckRoundsTheChangeHalfAwayFromZero)
{
    // The change -(last - average) / last * 100, by hand:
    //   A1: 0.06 / 1.92 = 0.03125, 3.125 % at a half: 3.13, shown -3.13;
    //   A2: -0.06 / 1.92, -3.125 %: -3.13, shown 3.13;
    //   A3: 0.2827 / 2.29 = 0.1234497..., 12.34497... %: 12.34 (a rounding
    //       to four decimals first would make it 12.3450 and 12.35), shown -12.34.
    const struct {
        // Prices are kept as text and go into the statement digit for digit, so the test itself
        // adds no floating-point error to values chosen to lie on or near a half.
        const char *code, *last, *average;
    } prices[] = {{"A1", "1.92", "1.86"}, {"A2", "1.92", "1.98"}, {"A3", "2.29", "2.0073"}};
    for (const auto &p : prices)
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto = %1, PrezzoAcquistoMedio = %2 "
                                              "WHERE Codice = '%3'")
                                   .arg(QLatin1String(p.last), QLatin1String(p.average), QLatin1String(p.code)));
    // Not a number: every article whose prices differ.
    prompts->answerInputBox(QStringLiteral("tutti"));
    // The sign is turned: a last price above the average shows as negative, and A2, bought last
    // below its average, shows as positive.
    EXPECT_EQ(figures(fill(QStringLiteral("Articoli Verifica Acquisto Medio"), QStringLiteral("Articoli")), "Codice",
                      {"PercentualeVariazione"}),
              "A1|-3.13\nA2|3.13\nA3|-12.34");
}

TEST_P(SectionRows, ThePickedSectorNarrowsTheArticlesAndClosingTheListShowsThemAll)
{
    // The new sector's key, used to link A3 below; the scripted list finds the same row by its
    // description.
    const com::Variant drinks = add("Settori", {{"Descrizione", "Bevande"}});
    auto a3 = article(2);
    a3->SetReference(QStringLiteral("Settore"), drinks);
    a3->UpdateRow();

    host.pick = QStringLiteral("Bevande");
    const auto picked = fill(QStringLiteral("Articoli Per Settore"), QStringLiteral("Articoli"));
    EXPECT_EQ(picked.ViewCaption, QStringLiteral("Settore: Bevande"));
    auto ds = openQuery(picked);
    EXPECT_EQ(lines(column(*ds, QStringLiteral("Codice"))), lines({QStringLiteral("A3")}));

    // Without a pick the scripted list behaves as closed. The query must then be the bare table,
    // with no caption or filter left from the sector picked before.
    host.pick.reset();
    const auto all = fill(QStringLiteral("Articoli Per Settore"), QStringLiteral("Articoli"));
    EXPECT_EQ(qvsections::describe(all), "TableName: Articoli\n");
    // The list was opened by both fills, including the one closed without a choice. The count is
    // asserted because the first request is indexed next.
    ASSERT_EQ(host.picks.size(), 2u);
    EXPECT_EQ(host.picks[0].table, QStringLiteral("Settori"));
    EXPECT_EQ(host.picks[0].description, QStringLiteral("Descrizione"));
}

TEST_P(SectionRows, TheStockSituationRebuildsTheStockFromEveryMovementAndTheRecalculationFromADay)
{
    // Of 7 delivered, 2 already invoiced: 5 still open at 9.00, out of stock by the note's rules.
    deliveryNote(QDate(2026, 3, 12), 0, {{"QuantitàTrasporto", 7.0}, {"QuantitàScaricata", 2.0}, {"PrezzoUnitario", 9.0}});
    // The note takes out what is still open, 7 - 2 = 5, so 100 becomes 95; the receipt of 3 then
    // brings it to 92. Both are asserted, as the figures below are built on them.
    ASSERT_EQ(stockOf(0), QStringLiteral("95"));
    auto receipt = this->receipt();
    receipt->add({articles[0], 3});
    receipt->pay(QStringLiteral("CONTANTI"));
    receipt->confirm();
    ASSERT_EQ(stockOf(0), QStringLiteral("92"));

    // A1 has 5 + 3 = 8 out, worth 5 x 9.00 + 3 x 10.00 = 75.00. Stock plus what went out, 92 + 8,
    // gives the 100 it began with, the same figure as the articles that never moved.
    EXPECT_EQ(figures(fill(QStringLiteral("Situazione Magazzino"), QStringLiteral("Articoli")), "Codice",
                      {"QuantitàCarichi", "QuantitàScarichi", "DiscordanzaQuantità", "ImportoCarichi", "ImportoScarichi"}),
              "A1|0.00|8.00|100.00|0.00|75.00\nA2|0.00|0.00|100.00|0.00|0.00\nA3|0.00|0.00|100.00|0.00|0.00")
        << "the stock the rules left agrees with the movements; an article without movements gets 0 in every total";

    // For each day: the stock as it stood then, the stock now, and the second minus the first. On
    // 12 March the note's 5 are already out, so 92 - 95 = -3; on the 11th nothing is, so 92 - 100
    // = -8.
    const struct {
        QDate day;
        const char *a1;
    } days[] = {
        {QDate(2026, 3, 11), "A1|100.00|92.00|-8.00"},   // before the note and the sale
        {QDate(2026, 3, 12), "A1|95.00|92.00|-3.00"},    // after the note
        {QDate(2026, 3, 14), "A1|92.00|92.00|0.00"},     // every movement counted
    };
    for (const auto &d : days) {
        // The section asks for the day while it is filled, so it is set on each pass before the
        // call.
        host.day = d.day;
        EXPECT_EQ(figures(fill(QStringLiteral("Ricalcolo Inventario Magazzino"), QStringLiteral("Articoli")), "Codice",
                          {"Quantità", "GiacenzaAttuale", "QuantitàDifferenza"}),
                  std::string(d.a1) + "\nA2|100.00|100.00|0.00\nA3|100.00|100.00|0.00")
            << d.day.toString().toStdString();
    }
}

TEST_P(SectionRows, TheCashBookShowsEachMovementInItsColumnWithItsCompleteDescription)
{
    // The sign of the type tells money in from money out, and 1 or 2 tells the cash columns from
    // those outside the cash. The notes cover a text, an empty text and no value at all; the
    // movement of the 20th lies outside the period.
    const struct {
        int type;
        double amount;
        int day;
        const char *description, *note;
    } movements[] = {
        {1, 50, 2, "Incasso", "banco"}, {-1, 20, 3, "Spesa", ""}, {2, 70, 4, "Bonifico", nullptr}, {-2, 15, 20, "Rid", nullptr},
    };
    for (const auto &m : movements) {
        auto ds = complete(QStringLiteral("PrimaNota"), QStringLiteral("1=0"));
        ds->NewRow();
        type(*ds, {{"Tipo", m.type}, {"ImportoMovimento", m.amount}, {"Descrizione", m.description},
                   {"DataMovimento", dateValue(2026, 3, m.day)}});
        if (m.note) ds->setColValue(QStringLiteral("Note"), QString::fromUtf8(m.note));
        ds->UpdateRow();
    }

    // The period ends on the day of the third movement, so a condition that left out the last day
    // would lose the Bonifico line.
    host.period = {QDate(2026, 3, 1), QDate(2026, 3, 4)};
    auto ds = openQuery(fill(QStringLiteral("Lista Prima Nota"), QStringLiteral("PrimaNota")));
    QStringList seen;
    // The lines are not sorted, so the expected text also checks the order of the section, by day.
    // A note is added in brackets after the description; an empty or unset one adds no brackets.
    for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext()) {
        QString line = ds->ColValueStr(QStringLiteral("DescrizioneCompleta"));
        for (const char *c : {"EntrataCassa", "UscitaCassa", "EntrataFuoriCassa", "UscitaFuoriCassa"})
            line += QLatin1Char('|') + QString::number(ds->ColValueNum(QString::fromUtf8(c)).toDouble(), 'f', 2);
        seen << line;
    }
    EXPECT_EQ(lines(seen), "Incasso (banco)|50.00|0.00|0.00|0.00\nSpesa|0.00|20.00|0.00|0.00\nBonifico|0.00|0.00|70.00|0.00")
        << "the last day of the range included, the day after it not";
}

TEST_P(SectionRows, TheSubjectLedgerListsTheSubjectsMovementsWithItsOpeningBalance)
{
    // Adding a supplier also gives a row in Soggetti, which is looked up there by name further
    // down.
    add("Fornitori", {{"RagioneSociale", "Verdi Srl"}, {"Codice", "F1"}});
    auto subject = row(QStringLiteral("Soggetti"), QStringLiteral("RagioneSociale"), QStringLiteral("Rossi Mario"));
    subject->setColValue(QStringLiteral("ImportoSaldoIniziale"), 125.5);
    subject->UpdateRow();
    const com::Variant rossi = subject->RowOID();
    const com::Variant verdi = row(QStringLiteral("Soggetti"), QStringLiteral("RagioneSociale"), QStringLiteral("Verdi Srl"))->RowOID();
    // Two movements alike in type, amount and day, so that the subject alone can decide which of
    // them the ledger lists.
    for (const auto &[who, description] : {std::pair{rossi, "Incasso Rossi"}, std::pair{verdi, "Pagamento Verdi"}}) {
        auto ds = complete(QStringLiteral("PrimaNota"), QStringLiteral("1=0"));
        ds->NewRow();
        type(*ds, {{"Tipo", 1}, {"ImportoMovimento", 10.0}, {"Descrizione", description},
                   {"DataMovimento", dateValue(2026, 3, 2)}});
        ds->SetReference(QStringLiteral("Soggetto"), who);
        ds->UpdateRow();
    }

    host.pick = QStringLiteral("Rossi Mario");
    const auto q = fill(QStringLiteral("Lista Mastrino (Cliente/Fornitore)"), QStringLiteral("PrimaNota"));
    EXPECT_EQ(q.ViewCaption.toStdString(), "Soggetto: Rossi Mario");
    // The balance is not part of the query: filling the section leaves it on the host, where it is
    // read after the call.
    EXPECT_EQ(host.openingBalance(), 125.5);
    EXPECT_EQ(lines(column(*openQuery(q), QStringLiteral("Descrizione"))), "Incasso Rossi");

    // Verdi Srl has no opening balance. Filled on the same host right after Rossi, it must bring
    // the balance back to 0 and not leave 125.50 standing.
    host.pick = QStringLiteral("Verdi Srl");
    fill(QStringLiteral("Lista Mastrino (Cliente/Fornitore)"), QStringLiteral("PrimaNota"));
    EXPECT_EQ(host.openingBalance(), 0) << "an empty opening balance counts as 0";
}

TEST_P(SectionRows, ElectronicInvoiceViewsListTheNumberedInvoicesByTheirSendState)
{
    // Well before the sales, so the start date excludes nothing until it is moved at the end of
    // the test.
    host.eInvoiceStart = QDate(2019, 1, 1);
    auto invoice = sale("C1", "FATTURA");
    invoice->add({articles[0], 1});
    invoice->pay(QStringLiteral("CONTANTI"));
    const com::Variant invoiceOid = invoice->confirm();
    auto receipt = this->receipt();
    receipt->add({articles[1], 2});
    receipt->pay(QStringLiteral("CONTANTI"));
    receipt->confirm();

    auto stored = rows(QStringLiteral("Vendite"), QStringLiteral("OID=") + invoiceOid.toString());
    ASSERT_TRUE(stored->RowFirst());
    // The state is emptied by hand, to test how each view treats a null: the label column must
    // still say DA INVIARE.
    stored->setColValue(QStringLiteral("StatoInvio"), com::Variant::null());
    stored->UpdateRow();

    const auto toSend = fill(QStringLiteral("Fatture Inviate"), QStringLiteral("Vendite"));
    auto ds = openQuery(toSend);
    EXPECT_EQ(lines(column(*ds, QStringLiteral("Stato"))), lines({QStringLiteral("DA INVIARE")}))
        << "the receipt is never listed; an empty state is still to send";
    EXPECT_TRUE(openQuery(fill(QStringLiteral("Fatturazione Elettronica"), QStringLiteral("Vendite")))->DataEmpty())
        << "StatoInvio<>9 is not true for an empty state";

    // State 2 moves the same invoice from the view of those to send to the view of those sent
    // correctly, with the label OK, and `StatoInvio<>9` now holds for it.
    stored->setColValue(QStringLiteral("StatoInvio"), 2);
    stored->UpdateRow();
    EXPECT_TRUE(openQuery(fill(QStringLiteral("Fatture Inviate"), QStringLiteral("Vendite")))->DataEmpty());
    auto done = openQuery(fill(QStringLiteral("Fatture Inviate Correttamente"), QStringLiteral("Vendite")));
    EXPECT_EQ(lines(column(*done, QStringLiteral("Stato"))), lines({QStringLiteral("OK")}));
    EXPECT_EQ(lines(column(*openQuery(fill(QStringLiteral("Fatturazione Elettronica"), QStringLiteral("Vendite"))),
                     QStringLiteral("Stato"))), lines({QStringLiteral("OK")}));

    // One day after the sale of 14 March, so the invoice listed a moment ago must disappear on its
    // date alone.
    host.eInvoiceStart = QDate(2026, 3, 15);
    EXPECT_TRUE(openQuery(fill(QStringLiteral("Fatture Inviate Correttamente"), QStringLiteral("Vendite")))->DataEmpty())
        << "dated before the start";
}

TEST_P(SectionRows, TheCustomerPickedListsItsSales)
{
    // The second customer, whose sale must be the one listed; the sale to C1 shows that the filter
    // works.
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});
    auto mine = sale("C1", "FATTURA");
    mine->add({articles[0], 1});
    mine->pay(QStringLiteral("CONTANTI"));
    mine->confirm();
    auto theirs = sale("C2", "FATTURA");
    theirs->add({articles[1], 2});
    theirs->pay(QStringLiteral("CONTANTI"));
    theirs->confirm();

    host.pick = QStringLiteral("Bianchi Anna");
    const auto q = fill(QStringLiteral("Lista Fatture / Vendite Per Cliente"), QStringLiteral("Vendite"));
    EXPECT_EQ(q.ViewCaption, QStringLiteral("Cliente: Bianchi Anna"));
    auto ds = openQuery(q);
    // Two articles at 10.00; the sale to C1 would show 10.00, so the amount tells the two apart.
    EXPECT_EQ(lines(numbers(*ds, QStringLiteral("ImportoTotale"))), lines({QStringLiteral("20.00")}));
    ASSERT_EQ(host.picks.size(), 1u);
    EXPECT_EQ(host.picks[0].code, QStringLiteral("Codice"));
}

TEST_P(SectionRows, SuppliesByPaymentTypeListTheSuppliesWhosePaymentHasTheType)
{
    add("Fornitori", {{"RagioneSociale", "Verdi Srl"}, {"Codice", "F1"}});
    const com::Variant supplier = row(QStringLiteral("Fornitori"), QStringLiteral("Codice"), QStringLiteral("F1"))->RowOID();
    // Two supplies alike but for document, payment type and amount, so that the filter has one to
    // keep and one to drop.
    for (const auto &[document, kind] : {std::pair{"B1", "CONTANTI"}, std::pair{"B2", "RI.BA. 30/60/90"}}) {
        auto supply = complete(QStringLiteral("Forniture"), QStringLiteral("1=0"));
        supply->NewRow();
        supply->SetReference(QStringLiteral("Fornitore"), supplier);
        supply->SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        supply->SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        supply->setColValue(QStringLiteral("Data"), dateValue(2026, 3, 10));
        supply->setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        auto payment = supply->GetReference(QStringLiteral("Pagamento"));
        payment->NewRow();
        payment->SetReference(QStringLiteral("Fornitore"), supplier);
        payment->SetReference(QStringLiteral("TipoPagamento"), QString::fromUtf8(kind));
        payment->setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        payment->setColValue(QStringLiteral("DataDocumento"), dateValue(2026, 3, 10));
        // The first letter tells the kinds apart: CONTANTI gets 30.00, the RI.BA. type 50.00.
        payment->setColValue(QStringLiteral("Importo"), kind[0] == 'C' ? 30.0 : 50.0);
        payment->UpdateRow();
        // The payment is saved first so that it has a key to refer to; the supply is then linked
        // to it and saved.
        supply->SetReference(QStringLiteral("Pagamento"), payment->RowOID());
        supply->UpdateRow();
    }

    host.pick = QStringLiteral("RI.BA. 30/60/90");
    // The type sits on the payment and not on the supply, so the section has to reach it through
    // the link made above.
    const auto q = fill(QStringLiteral("Forniture per Tipo Pagamento"), QStringLiteral("Forniture"));
    ASSERT_EQ(host.picks.size(), 1u);
    EXPECT_TRUE(host.picks[0].readOnly);
    EXPECT_EQ(q.ViewCaption, QString()) << "no caption";
    auto ds = openQuery(q);
    EXPECT_EQ(lines(column(*ds, QStringLiteral("Documento"))), "B2");
    EXPECT_EQ(lines(numbers(*ds, QStringLiteral("Importo"))), "50.00") << "the payment row's amount";
}

INSTANTIATE_TEST_SUITE_P(Engines, SectionRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
