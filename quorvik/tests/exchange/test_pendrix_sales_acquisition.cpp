// Pendrix's sales acquired into the program's real archive (both engines)
// from a Pendrix archive of the sibling's format: the customer made with
// its town (its code taken by another customer), the rows priced from
// Pendrix's amounts with their VAT taken out, the payment row; the
// receipts only, dated and numbered by them, found again by a second run
// and named alone; the VAT percentage Pendrix differs on, asked per row
// until accepted; the targets the dialog can choose; Stop. The flags are
// off after every way out and Pendrix's file is left as it was.

#include "PendrixRunFixture.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <vector>

namespace {

using namespace Qt::StringLiterals;
using namespace quorvik::siblings;

/// One row of a Pendrix sale: its article and what was sold, VAT included.
struct SaleRow {
    const char *code, *description;
    double quantity, amount, listAmount, discount;
    com::Variant vat;
};

class PendrixSales : public qvtest::PendrixRunTest {
protected:
    void SetUp() override
    {
        PendrixRunTest::SetUp();
        auto &p = *pendrix;
        customer = p.add("Clienti", {{"Codice", "ROSSIMARIO123456"},
                                     {"Descrizione", "Rossi Mario"},
                                     {"Indirizzo", "Via Borgovico 5"},
                                     {"Città", "COMO"},
                                     {"CAP", "22100"},
                                     {"Provincia", "CO"},
                                     {"Telefono", "031 123456"},
                                     {"EMail", "mario@rossi.it"}});
        sector = p.add("Settori", {{"Descrizione", "FERRAMENTA PX"}, {"Codice", "FER"}});
        department = p.add("Reparti", {{"Descrizione", "REPARTO PX"}, {"CodiceCassa", 3}});
        vat22 = p.add("CodiciIva", {{"Codice", "P22"}, {"Descrizione", "IVA 22%"}, {"Percentuale", 22.0}});
        vat10 = p.add("CodiciIva", {{"Codice", "IVA10"}, {"Descrizione", "IVA 10%"}, {"Percentuale", 10.0}});
        // Quorvik's IVA04 is at 4%.
        vat05 = p.add("CodiciIva", {{"Codice", "IVA04"}, {"Descrizione", "IVA 5%"}, {"Percentuale", 5.0}});
        vat00 = p.add("CodiciIva", {{"Codice", "00"}, {"Descrizione", "Fuori campo"}, {"Percentuale", 0.0}});
        request.invoiceOrigin = com::Variant(true);
        request.invoiceType = oidOf("TipiDocumento", "FATTURA");
        request.noteType = oidOf("TipiTrasporto", "Documento di Trasporto / Bolla");
        request.returnType = oidOf("TipiTrasporto", "Reso da Cliente (d.d.t.)");
        request.reason = oidOf("Causali", "VENDITA");
        request.returnReason = oidOf("Causali", "RESO");
    }
    com::Variant oidOf(const char *table, const char *description)
    {
        return row(QString::fromUtf8(table), u"Descrizione"_s, QString::fromUtf8(description))->RowOID();
    }
    /// A sale of Rossi Mario on that day of February, with its rows.
    com::Variant sale(int day, const std::vector<SaleRow> &lines, bool completed = true, const com::Variant &receipt = {},
                      const com::Variant &number = {})
    {
        auto &p = *pendrix;
        auto sales = p.db->Tables()->Item(com::Variant(u"Vendite"_s))->GetDataSource(p.cn, u"1=0"_s);
        sales->NewRow({{u"DataVendita"_s, com::Variant(com::makeDate(2026, 2, day))},
                       {u"Cliente"_s, p.refTo(customer)},
                       {u"Completato"_s, com::Variant(completed)},
                       {u"Numero"_s, number},
                       {u"Ricevute"_s, receipt.isEmpty() ? com::Variant() : p.refTo(receipt)}});
        int position = 0;
        for (const SaleRow &line : lines) {
            ++position;
            sales->GetReference(u"Articoli"_s)
                ->AddRow({{u"Codice"_s, com::Variant(QString::fromUtf8(line.code))},
                          {u"Descrizione"_s, com::Variant(QString::fromUtf8(line.description))},
                          {u"CodiceAggiuntivo"_s, com::Variant(QString())},
                          {u"ScortaMinima"_s, com::Variant(2.0)},
                          {u"Quantità"_s, com::Variant(30.0)},
                          {u"QuantitàScarico"_s, com::Variant(line.quantity)},
                          {u"PrezzoAcquisto"_s, com::Variant(20.0)},
                          {u"PrezzoVendita"_s, com::Variant(line.listAmount / line.quantity)},
                          {u"ImportoScarico"_s, com::Variant(line.amount)},
                          {u"ImportoScaricoListino"_s, com::Variant(line.listAmount)},
                          {u"PercentualeSconto"_s, com::Variant(line.discount)},
                          {u"Progressivo"_s, com::Variant(position)},
                          {u"Settore"_s, p.refTo(sector)},
                          {u"Reparto"_s, p.refTo(department)},
                          {u"IVA"_s, p.refTo(line.vat)}});
        }
        return sales->UpdateRow();
    }
    bool acquire(Recorder &host) { return PendrixRunTest::acquire(host, PendrixKind::Sales); }
    /// The documents of the table acquired from the sale of that day.
    std::shared_ptr<clsDataSource> acquired(const char *table, int day)
    {
        return complete(QString::fromUtf8(table),
                        u"Riferimento LIKE 'Pendrix Vendita del %1/02/2026%'"_s.arg(day, 2, 10, QLatin1Char('0')));
    }
    static void expectRows(clsDataSource &document, const char *quantityColumn,
                           std::initializer_list<std::pair<double, double>> quantityAndAmount)
    {
        auto rows = document.GetReference(u"Dettagli"_s);
        ASSERT_EQ(rows->RowCount(true), int32_t(quantityAndAmount.size()));
        int position = 0;
        for (const auto &[quantity, amount] : quantityAndAmount) {
            ++position;
            ASSERT_TRUE(rows->FindRow(u"Posizione=%1"_s.arg(position))) << position;
            EXPECT_DOUBLE_EQ(numberOf(*rows, quantityColumn), quantity) << position;
            EXPECT_EQ(amountOf(*rows, "Importo"), com::Currency::fromDouble(amount)) << position;
        }
    }

    com::Variant customer, sector, department, vat22, vat10, vat05, vat00;
};

// A completed sale of the period becomes a closed invoice: the customer is
// made (its code, taken by another customer, becomes "PX" and its first 14
// characters) with its town; the rows take Pendrix's amounts without VAT
// (122 at 22% is 100; a list amount of 55 at 10% is 50, sold at 20% off
// for 44, which is 40); totals 140 + 22 + 4 of VAT, a payment of 166; the
// new articles take Pendrix's stock and the import note, without the
// markup question. A sale not completed stays in Pendrix.
TEST_P(PendrixSales, ASaleBecomesAnInvoiceWithItsCustomerRowsAndPayment)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Luigi"}, {"Codice", "ROSSIMARIO123456"}});
    sale(6, {{"A1", "MARTELLO", 2, 122, 122, 0, vat22}, {"A2", "PINZA", 1, 44, 55, 20, vat10}});
    sale(7, {{"A3", "CHIAVE", 1, 10, 10, 0, vat22}}, false);
    pendrix->close();
    const QByteArray before = qvtest::PendrixArchive::bytes(pendrix->file);
    request.notifyNews = true;
    Recorder host;
    host.answers = {kYes, kNo, kNo};

    EXPECT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();

    EXPECT_EQ(host.errors, QStringList());
    ASSERT_EQ(host.asked.size(), 4) << host.asked.join(u'|').toStdString();
    EXPECT_EQ(host.asked[0], u"Sono presenti 1 Vendite da elaborare...\r\rContinuare ?"_s);
    EXPECT_EQ(host.asked[1],
              u"< Rossi Mario >\rE' stato acquisito un nuovo Cliente, vuoi verificarne i dati per eventuali modifiche ?"_s);
    EXPECT_TRUE(host.asked[2].startsWith(u"E' stato definito il Pagamento della Vendita 06/02/2026  Cliente "_s))
        << host.asked[2].toStdString();
    EXPECT_TRUE(host.asked[2].endsWith(u", vuoi verificarne i dati per eventuali modifiche ?"_s));
    EXPECT_EQ(host.asked[3], u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s);
    EXPECT_EQ(host.edited, QStringList());
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_TRUE(host.messages.contains(u"Acquisizione 06/02/2026  (Rossi Mario)..."_s)) << host.messages.join(u'|').toStdString();

    auto rossi = complete(u"Clienti"_s, u"RagioneSociale='Rossi Mario'"_s);
    ASSERT_FALSE(rossi->DataEmpty());
    EXPECT_EQ(rossi->ColValueStr(u"Codice"_s), u"PXROSSIMARIO1234"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Città.Descrizione"_s), u"COMO"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Indirizzo"_s), u"Via Borgovico 5"_s);
    EXPECT_EQ(rossi->ColValueStr(u"EMail"_s), u"mario@rossi.it"_s);
    EXPECT_EQ(row(u"Comuni"_s, u"Descrizione"_s, u"COMO"_s)->ColValueStr(u"CAP"_s), u"22100"_s);

    auto doc = acquired("Vendite", 6);
    ASSERT_EQ(doc->RowCount(true), 1);
    EXPECT_EQ(doc->ColValue(u"Data"_s).toDate(), com::makeDate(2026, 2, 6));
    EXPECT_EQ(doc->ColValueStr(u"Cliente.RagioneSociale"_s), u"Rossi Mario"_s);
    EXPECT_EQ(doc->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
    EXPECT_EQ(doc->ColValueStr(u"Causale.Descrizione"_s), u"VENDITA"_s);
    EXPECT_TRUE(doc->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(doc->ColValueNum(u"TipoArrotondamento"_s).toInteger(), 0);
    expectRows(*doc, "QuantitàScarico", {{2, 100}, {1, 40}});
    auto rows = doc->GetReference(u"Dettagli"_s);
    ASSERT_TRUE(rows->FindRow(u"Posizione=2"_s));
    EXPECT_EQ(amountOf(*rows, "ImportoListino"), com::Currency::fromDouble(50));
    EXPECT_DOUBLE_EQ(numberOf(*rows, "PercentualeSconto"), 20);
    EXPECT_EQ(amountOf(*doc, "ImportoTotale"), com::Currency::fromDouble(140));
    EXPECT_EQ(amountOf(*doc, "ImportoTotaleIVA"), com::Currency::fromDouble(26));
    auto payment = doc->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(amountOf(*payment, "Importo"), com::Currency::fromDouble(166));
    EXPECT_TRUE(acquired("Vendite", 7)->DataEmpty());

    auto hammer = row(u"Articoli"_s, u"Codice"_s, u"A1"_s);
    EXPECT_DOUBLE_EQ(numberOf(*hammer, "Quantità"), 30);
    EXPECT_TRUE(hammer->ColValueStr(u"Note"_s).startsWith(u"IMPORTATO DA Pendrix ("_s));
    EXPECT_EQ(hammer->ColValueStr(u"IVA.Codice"_s), u"P22"_s);
    EXPECT_DOUBLE_EQ(numberOf(*row(u"CodiciIva"_s, u"Codice"_s, u"P22"_s), "Percentuale"), 22);
    EXPECT_EQ(answers->questions.filter(u"ricarico"_s), QStringList());
    EXPECT_EQ(qvtest::PendrixArchive::bytes(pendrix->file), before);
}

// With the receipts only, the sale without a receipt is left; the other
// takes its receipt's date and the sale's number. A second run finds it by
// them and asks (No leaves it); the receipt named alone is found outside
// the period, without the count question, and Yes rebuilds it.
TEST_P(PendrixSales, TheReceiptsOnlyAreDatedAndNumberedByTheirReceipt)
{
    request.option = true;
    const com::Variant receipt = pendrix->add("Ricevute", {{"Numero", 12}, {"Data", com::Variant(com::makeDate(2026, 2, 7))}});
    sale(6, {{"A1", "MARTELLO", 1, 61, 61, 0, vat22}}, true, receipt, com::Variant(7));
    sale(8, {{"A2", "PINZA", 1, 61, 61, 0, vat22}});
    pendrix->close();
    Recorder first;

    ASSERT_TRUE(acquire(first)) << first.errors.join(u'|').toStdString();

    EXPECT_EQ(first.asked.value(0), u"Sono presenti 1 Vendite da elaborare...\r\rContinuare ?"_s);
    auto doc = acquired("Vendite", 6);
    ASSERT_EQ(doc->RowCount(true), 1) << first.asked.join(u'|').toStdString();
    EXPECT_EQ(doc->ColValue(u"Data"_s).toDate(), com::makeDate(2026, 2, 7));
    EXPECT_EQ(doc->ColValueNum(u"Numero"_s).toInteger(), 7);
    expectRows(*doc, "QuantitàScarico", {{1, 50}});
    EXPECT_TRUE(acquired("Vendite", 8)->DataEmpty());

    const QString again = u"La Vendita  di Rossi Mario del 06/02/2026 risulta già acqusito...\r\rSOVRASCRIVERLO ?\r\r"
                          u"(premi [No] per ignorarlo o [Annulla] per interrompere)"_s;
    Recorder second;
    second.answers = {kYes, kNo};
    EXPECT_TRUE(acquire(second)) << second.errors.join(u'|').toStdString();
    EXPECT_EQ(second.asked, (QStringList{u"Sono presenti 1 Vendite da elaborare...\r\rContinuare ?"_s, again,
                                         u"OPERAZIONE COMPLETATA."_s}));

    request.single = receipt;
    request.dateFrom = com::Variant(com::makeDate(2026, 3, 1));
    request.dateTo = com::Variant(com::makeDate(2026, 3, 31));
    Recorder alone;
    alone.answers = {kYes};
    EXPECT_TRUE(acquire(alone)) << alone.errors.join(u'|').toStdString();
    EXPECT_EQ(alone.asked, (QStringList{again, u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s}));
    doc = acquired("Vendite", 6);
    EXPECT_EQ(doc->RowCount(true), 1);
    expectRows(*doc, "QuantitàScarico", {{1, 50}});
}

// Pendrix's IVA04 is at 5%, Quorvik's at 4%: every row on it asks until
// the answer is Yes. 109.20 without 4% is 105, without 5% 104; a row at
// 0% keeps its 50.
TEST_P(PendrixSales, ADifferentVatPercentageIsAskedPerRowUntilAccepted)
{
    sale(6, {{"A1", "MARTELLO", 1, 109.2, 109.2, 0, vat05},
             {"A2", "PINZA", 1, 109.2, 109.2, 0, vat05},
             {"A3", "CHIAVE", 1, 109.2, 109.2, 0, vat05},
             {"A4", "LIBRO", 1, 50, 50, 0, vat00}});
    pendrix->close();
    Recorder host;
    host.answers = {kYes, kNo, kYes};

    ASSERT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();

    const QStringList asked = host.askedWith(u"La percentuale IVA di origine"_s);
    ASSERT_EQ(asked.size(), 2) << host.asked.join(u'|').toStdString();
    EXPECT_EQ(asked[0], u"La percentuale IVA di origine [5] con codice [IVA04] è diversa da quella di destinazione [4]"
                        u"\r\rArticolo: \rMARTELLO\r\rAggiornare quella di destinazione ?"_s);
    EXPECT_TRUE(asked[1].contains(u"\rPINZA\r"_s));
    EXPECT_DOUBLE_EQ(numberOf(*row(u"CodiciIva"_s, u"Codice"_s, u"IVA04"_s), "Percentuale"), 5);
    expectRows(*acquired("Vendite", 6), "QuantitàScarico", {{1, 105}, {1, 104}, {1, 104}, {1, 50}});
}

// The dialog's one target for the run: a delivery note, an invoice or a
// return, the quantity in the target's own column. With none chosen (the
// dialog always keeps one) the sales document would have no reason, which
// the archive refuses: the run ends with the error shown, the flags off.
TEST_P(PendrixSales, TheTargetIsTheOneTheDialogChose)
{
    struct Case {
        const char *name;
        com::Variant PendrixRequest::*flag;
        const char *table, *typeColumn, *type, *reason, *quantityColumn;
    };
    const Case cases[] = {
        {"notes", &PendrixRequest::noteOrigin, "TrasportiClienti", "TipoTrasporto", "Documento di Trasporto / Bolla",
         "VENDITA", "QuantitàTrasporto"},
        {"invoices", &PendrixRequest::invoiceOrigin, "Vendite", "TipoDocumento", "FATTURA", "VENDITA", "QuantitàScarico"},
        {"returns", &PendrixRequest::returnOrigin, "TrasportiClienti", "TipoTrasporto", "Reso da Cliente (d.d.t.)", "RESO",
         "QuantitàTrasporto"},
        {"none", nullptr, "Vendite", nullptr, nullptr, nullptr, nullptr},
    };
    int day = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++day;
        sale(day, {{"A1", "MARTELLO", 3, 183, 183, 0, vat22}});
        request.noteOrigin = request.invoiceOrigin = request.returnOrigin = com::Variant();
        if (c.flag) request.*(c.flag) = com::Variant(true);
        request.dateFrom = request.dateTo = com::Variant(com::makeDate(2026, 2, day));
        Recorder host;

        EXPECT_EQ(acquire(host), c.flag != nullptr) << host.errors.join(u'|').toStdString();

        auto doc = acquired(c.table, day);
        if (!c.flag) {
            EXPECT_EQ(host.errors.size(), 1);
            EXPECT_TRUE(doc->DataEmpty());
            continue;
        }
        ASSERT_EQ(doc->RowCount(true), 1) << host.asked.join(u'|').toStdString();
        EXPECT_EQ(doc->ColValueStr(QString::fromUtf8(c.typeColumn) + u".Descrizione"_s), QString::fromUtf8(c.type));
        EXPECT_EQ(doc->ColValueStr(u"Causale.Descrizione"_s), QString::fromUtf8(c.reason));
        expectRows(*doc, c.quantityColumn, {{3, 150}});
    }
}

// Stop in the progress window before the second sale: the error is shown,
// with no summary and no refresh; the first sale stays acquired.
TEST_P(PendrixSales, StopKeepsTheSalesFinishedBefore)
{
    sale(5, {{"A1", "MARTELLO", 1, 61, 61, 0, vat22}});
    sale(6, {{"A2", "PINZA", 1, 61, 61, 0, vat22}});
    pendrix->close();
    Recorder host;
    host.stopAfter = 1;

    EXPECT_FALSE(acquire(host));

    EXPECT_EQ(host.errors, QStringList{u"Operazione annullata"_s});
    EXPECT_EQ(host.asked, QStringList{u"Sono presenti 2 Vendite da elaborare...\r\rContinuare ?"_s});
    EXPECT_EQ(host.refreshed, 0);
    EXPECT_EQ(acquired("Vendite", 5)->RowCount(true), 1);
    EXPECT_TRUE(acquired("Vendite", 6)->DataEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PendrixSales, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
