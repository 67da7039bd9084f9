// A month of delivery notes turned into invoices, one per customer, with
// no window: the questions answered, the progress and the messages
// recorded by a host of the test's own; what the run left read back from
// the archive.

#include "../tables/delivery/CustomerShop.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"
#include "quorvik/services/InvoiceFromNotes.h"

namespace {

using namespace Qt::StringLiterals;

using InvoicingHost = qvtest::RecordedBatchHost;

class InvoiceFromNotes : public qvtest::CustomerShop {
protected:
    void SetUp() override
    {
        CustomerShop::SetUp();
        if (HasFatalFailure()) return;
        for (const char *code : {"C2", "C3", "C4"})
            add("Clienti", {{"RagioneSociale", (u"Zanetti "_s + QString::fromUtf8(code)).toUtf8().constData()},
                            {"Codice", code}});
    }
    /// A confirmed note to `customer` of the articles and quantities given.
    com::Variant noteOf(const char *customer, std::initializer_list<std::pair<int, double>> rows)
    {
        auto entry = note("D.d.T.", "VENDITA", customer);
        for (const auto &[i, q] : rows) addRow(*entry, i, q);
        return entry->confirm();
    }
    quorvik::batch::InvoicingParameters parameters()
    {
        quorvik::batch::InvoicingParameters p;
        p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        return p;
    }
    std::shared_ptr<clsDataSource> invoicesOfMonth()
    {
        return complete(u"Vendite"_s, u"Month(Vendite.Data)=3 AND Year(Vendite.Data)=2026 AND OID_TipoDocumento="_s
                                          + parameters().documentType.toString());
    }
    /// The invoice of a customer: its rows as "description x quantity | reference".
    QStringList invoiceRows(clsDataSource &invoice)
    {
        QStringList out;
        auto rows = invoice.GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"Descrizione"_s) + u'x' + rows->ColValueStr(u"QuantitàScarico"_s) + u" | "_s
                       + rows->ColValueStr(u"Riferimento"_s);
        return out;
    }
    /// "D.d.T. N." and the note's number on six places, then its date.
    QString referenceOf(const com::Variant &noteOID)
    {
        auto n = storedNote(noteOID);
        return u"D.d.T. N."_s + n->ColValueStr(u"Numero"_s).rightJustified(6, u' ') + u"  Del : "_s
               + n->FormattedColValue(u"Data"_s);
    }
    bool linkedTo(const com::Variant &noteOID, const com::Variant &sale)
    {
        auto links = storedNote(noteOID)->GetReference(u"VenditeAssociate"_s);
        for (bool more = links->RowFirst(); more; more = links->RowNext())
            if (links->RowOID().toString() == sale.toString()) return true;
        return false;
    }
};

// Twelve notes of four customers in March: C1 three (A1 x2, A2 x1, A1 x1),
// C2 three, one of which already fulfilled by a receipt (A3 x3, A2 x2 left),
// C3 three (A1, A2, A3 one each), C4 three but already invoiced in March.
// The start number typed is 5 (proposal 2, after C4's invoice number 1):
// C1 gets 5 with 40.00 + 8.80 = 48.80, C2 6 with 50.00 + 11.00 = 61.00, C3
// 7 with 30.00 + 6.60 = 36.60. C4 is skipped and counted once.
TEST_P(InvoiceFromNotes, AMonthOfNotesBecomesOneInvoicePerCustomerNumberedFromTheTypedStart)
{
    const com::Variant c4Invoice = [this] {
        auto s = sale("C4", "FATTURA");
        s->add({articles[0], 1});
        return s->confirm();
    }();
    const com::Variant c1[] = {noteOf("C1", {{0, 2}}), noteOf("C1", {{1, 1}}), noteOf("C1", {{0, 1}})};
    const com::Variant c2[] = {noteOf("C2", {{2, 3}}), noteOf("C2", {{0, 1}}), noteOf("C2", {{1, 2}})};
    const com::Variant c3[] = {noteOf("C3", {{0, 1}}), noteOf("C3", {{1, 1}}), noteOf("C3", {{2, 1}})};
    for (int i = 0; i < 3; ++i) noteOf("C4", {{0, 1}});
    // C2's second note fulfilled by a receipt of its goods.
    const com::Variant receipt = [this] {
        auto s = sale("C2", "SCONTRINO FISCALE");
        s->add({articles[0], 1});
        return s->confirm();
    }();
    link(c2[1], receipt);
    ASSERT_TRUE(storedNote(c2[1])->ColValueBool(u"Evaso"_s));
    answers->questions.clear();

    InvoicingHost host;
    host.answers = {true};  // Verranno generate le fatture / vendite di tutti i clienti ... Confermi ?
    host.inputs = {u"5"_s};
    const auto done = quorvik::batch::InvoiceFromDeliveryNotes(parameters(), host);

    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.generated, 3);
    EXPECT_EQ(done.skipped, 1);
    EXPECT_EQ(host.proposal, u"2"_s);
    EXPECT_TRUE(host.flagSeenWhileRunning);
    EXPECT_FALSE(quorvik::modGlobal::g_blnAutomaticProcessing);
    EXPECT_TRUE(answers->questions.isEmpty()) << "an unattended run asks nothing: "
                                               << answers->questions.join(u'|').toStdString();
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].startsWith(u"OPERAZIONE COMPLETATA.\r3 aggiunte.\r\rN.B.:\rnon sono stati generati i "
                                        "documenti di N. 1  D.D.T./Bolle perchè"_s))
        << host.told[0].toStdString();
    EXPECT_EQ(host.toldIcons, std::vector{quorvik::BatchHost::Information});
    EXPECT_TRUE(host.texts.contains(u" documento di Vendita del Cliente Zanetti C4 già presente..."_s))
        << host.texts.join(u'|').toStdString();

    struct Expected {
        const char *customer;
        int number;
        double taxable, vat;
        QStringList rows;
        std::vector<com::Variant> notes;
    };
    const Expected expected[] = {
        {"C1", 5, 40.00, 8.80,
         {u"A1x2 | "_s + referenceOf(c1[0]), u"A2x1 | "_s + referenceOf(c1[1]), u"A1x1 | "_s + referenceOf(c1[2])},
         {c1[0], c1[1], c1[2]}},
        {"C2", 6, 50.00, 11.00, {u"A3x3 | "_s + referenceOf(c2[0]), u"A2x2 | "_s + referenceOf(c2[2])}, {c2[0], c2[2]}},
        {"C3", 7, 30.00, 6.60,
         {u"A1x1 | "_s + referenceOf(c3[0]), u"A2x1 | "_s + referenceOf(c3[1]), u"A3x1 | "_s + referenceOf(c3[2])},
         {c3[0], c3[1], c3[2]}},
    };
    auto invoices = invoicesOfMonth();
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.customer);
        const QString where = invoices->ColRefQueryString(u"Cliente"_s, false,
                                                          row(u"Clienti"_s, u"Codice"_s, QString::fromUtf8(e.customer))->RowOID(),
                                                          omcMatchEqual);
        auto invoice = complete(u"Vendite"_s, where + u" AND OID_TipoDocumento="_s + parameters().documentType.toString());
        ASSERT_EQ(invoice->RowCount(true), 1);
        invoice->RowFirst();
        EXPECT_EQ(invoice->ColValueNum(u"Numero"_s).toLong(), e.number);
        EXPECT_TRUE(invoice->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(amountOf(*invoice, "ImportoTotale"), qvtest::money(e.taxable));
        EXPECT_EQ(amountOf(*invoice, "ImportoTotaleIVA"), qvtest::money(e.vat));
        EXPECT_EQ(invoiceRows(*invoice), e.rows);
        auto payment = invoice->GetReference(u"Pagamento"_s);
        ASSERT_FALSE(payment->DataEmpty());
        EXPECT_EQ(amountOf(*payment, "Importo"), qvtest::money(e.taxable + e.vat));
        EXPECT_EQ(payment->ColValueStr(u"Documento"_s), QString::number(e.number));
        for (const com::Variant &n : e.notes) {
            EXPECT_TRUE(linkedTo(n, invoice->RowOID()));
            EXPECT_TRUE(storedNote(n)->ColValueBool(u"Evaso"_s));
        }
    }
    EXPECT_FALSE(storedNote(c2[1])->GetReference(u"VenditeAssociate"_s)->RowCount(true) > 1)
        << "the fulfilled note is left out";
    EXPECT_EQ(invoices->RowCount(true), 4) << "C4's own invoice and the three new ones";
    EXPECT_TRUE(stored("Vendite", c4Invoice)->ColValueBool(u"Archiviato"_s));
}

// Stop pressed at the fifth step (C2's second note; C1's invoice closed at
// the fourth): "Operazione annullata", C1's invoice stays, nothing of C2's,
// the flag down again.
TEST_P(InvoiceFromNotes, StopHalfwayKeepsTheInvoicesClosedBefore)
{
    const com::Variant c1 = noteOf("C1", {{0, 2}});
    noteOf("C1", {{1, 1}});
    noteOf("C1", {{0, 1}});
    const com::Variant c2 = noteOf("C2", {{2, 3}});
    noteOf("C2", {{1, 2}});
    InvoicingHost host;
    host.answers = {true};
    host.inputs = {u"1"_s};
    host.stopAt = 5;
    const auto done = quorvik::batch::InvoiceFromDeliveryNotes(parameters(), host);
    EXPECT_FALSE(done.completed);
    EXPECT_EQ(host.errors, QStringList{u"Operazione annullata"_s});
    EXPECT_FALSE(quorvik::modGlobal::g_blnAutomaticProcessing);
    EXPECT_TRUE(host.told.isEmpty()) << "no closing report after a stop";
    auto invoices = invoicesOfMonth();
    ASSERT_EQ(invoices->RowCount(true), 1);
    invoices->RowFirst();
    EXPECT_EQ(invoices->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C1"_s);
    EXPECT_TRUE(linkedTo(c1, invoices->RowOID()));
    EXPECT_FALSE(storedNote(c2)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(storedNote(c2)->GetReference(u"VenditeAssociate"_s)->RowCount(true), 0);
}

// A month whose only customer was invoiced already: nothing is generated,
// and the message says so first, with the reason after it, as a warning.
TEST_P(InvoiceFromNotes, ARunThatSkipsEveryCustomerSaysNothingWasGenerated)
{
    auto s = sale("C4", "FATTURA");
    s->add({articles[0], 1});
    s->confirm();
    noteOf("C4", {{0, 2}});
    InvoicingHost host;
    host.answers = {true};
    host.inputs = {u"2"_s};  // the proposal, after the invoice number 1
    const auto done = quorvik::batch::InvoiceFromDeliveryNotes(parameters(), host);

    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(done.generated, 0);
    EXPECT_EQ(done.skipped, 1);
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].startsWith(u"NESSUN DOCUMENTO GENERATO.\r\rN.B.:\rnon sono stati generati i documenti di "
                                        "N. 1  D.D.T./Bolle perchè"_s))
        << host.told[0].toStdString();
    EXPECT_EQ(host.toldIcons, std::vector{quorvik::BatchHost::Exclamation});
    EXPECT_EQ(invoicesOfMonth()->RowCount(true), 1) << "only the invoice there before";
}

// What ends a run before anything is written: the start number below the
// proposal or not a number, the confirmation refused, a month without notes.
TEST_P(InvoiceFromNotes, BadStartNumbersAndEmptyMonthsWriteNothing)
{
    noteOf("C1", {{0, 1}});
    struct Case {
        const char *name;
        std::deque<bool> answers;
        std::deque<QString> inputs;
        int month;
        QStringList told;
    };
    const Case cases[] = {
        {"below", {true}, {u"0"_s}, 3,
         {u"Il progressivo iniziale non può essere inferiore di 1\r\rNOTA: Puoi modificare i progressivi solo dopo "
          "l'elaborazione..."_s}},
        {"not a number", {true}, {u"abc"_s}, 3, {u"Il progressivo non è valido"_s}},
        {"refused", {false}, {}, 3, {}},
        {"cancelled number", {true}, {}, 3, {}},
        {"empty month", {true}, {}, 4, {u"Non sono presenti documenti da elaborare nel mese 4 (aprile.)"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoicingHost host;
        host.answers = c.answers;
        host.inputs = c.inputs;
        auto p = parameters();
        p.date = com::fromQDateTime(QDateTime(QDate(2026, c.month, 30), QTime()));
        const auto done = quorvik::batch::InvoiceFromDeliveryNotes(p, host);
        EXPECT_FALSE(done.completed);
        EXPECT_EQ(host.told, c.told);
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
        EXPECT_EQ(complete(u"Vendite"_s, u"1=1"_s)->RowCount(true), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceFromNotes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
