// A sale's price list chosen after its rows (the repricing question), and
// the accompanying invoice: its shipping data preset, taken from the
// customer chosen, the dates of shipping and delivery, and all of it
// stored with the confirmed invoice.

#include "SalesFixture.h"

#include "com/TextValues.h"

#include <string>

namespace {

class SaleDocuments : public qvtest::SalesShop {
protected:
    QString town(const char *name, const char *code)
    {
        const com::Variant oid = add("Comuni", {{"Descrizione", name},
                                                {"CAP", code},
                                                {"Provincia", "MI"},
                                                {"CodiceIstat", code},
                                                {"Nazione", "Italia"}});
        return QStringLiteral("OID:") + oid.toString();
    }
    /// A customer at its registered address and town, shipped to elsewhere when given.
    void customer(const char *code, const char *name, const QString &registeredTown, const char *shipping,
                  const QString &shippingTown)
    {
        add("Clienti", {{"RagioneSociale", name}, {"Codice", code}, {"PEC", "c@pec.it"}});
        auto ds = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QString::fromUtf8(code));
        ds->setColValue(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1"));
        ds->SetReference(QStringLiteral("Città"), registeredTown);
        if (shipping) ds->setColValue(QStringLiteral("IndirizzoSpedizione"), QString::fromUtf8(shipping));
        if (!shippingTown.isEmpty()) ds->SetReference(QStringLiteral("CittàSpedizione"), shippingTown);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << code;
    }
    static QString referenced(clsDataSource &ds, const char *reference, const char *column)
    {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QStringLiteral("(none)")
                                       : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    }
    /// "price" of each warehouse row, in order.
    static QStringList prices(clsDataSource &document, const char *reference)
    {
        QStringList out;
        auto rows = document.GetReference(QString::fromUtf8(reference), QStringLiteral("Posizione"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("PrezzoUnitario"));
        return out;
    }
};

} // namespace

// A1 has a price of its own on the resellers' list; A3 ignores the lists;
// the free row keeps the price typed.
TEST_P(SaleDocuments, ChoosingAPriceListAsksAndRepricesTheWarehouseRowsOnlyWhenConfirmed)
{
    resellersList();
    const QString question = QStringLiteral("< APPLICA LISTINO >\rLISTINO: RIVENDITORI\r\rApplicare eventuali "
                                            "variazione dei prezzi in relazione al listino ?");

    auto sale = receipt();
    sale->add({articles[0], 2});
    sale->add({articles[2], 1, 12});
    sale->add({{}, 1, 7, 0, "Consegna"});
    clsDataSource &doc = sale->document();
    ASSERT_EQ(prices(doc, "Dettagli"), QStringList({"10", "12"}));
    ASSERT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("39"));

    // Refused: the list stays the base one and nothing is repriced.
    answers->questions.clear();
    answers->answers = {false};
    EXPECT_FALSE(qvtest::refusalOf([&] { doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI")); })
                     .isEmpty());
    EXPECT_EQ(answers->questions, QStringList{question});
    EXPECT_EQ(referenced(doc, "Listino", "Descrizione"), QStringLiteral("< BASE >"));
    EXPECT_EQ(prices(doc, "Dettagli"), QStringList({"10", "12"}));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("39"));

    // Confirmed: A1 takes its own list price, A3 its article price, the free row stays.
    answers->questions.clear();
    answers->answers = {true};
    doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    EXPECT_EQ(answers->questions, QStringList{question});
    EXPECT_EQ(referenced(doc, "Listino", "Descrizione"), QStringLiteral("RIVENDITORI"));
    EXPECT_EQ(prices(doc, "Dettagli"), QStringList({"8", "10"}));
    EXPECT_EQ(prices(doc, "DettagliLiberi"), QStringList{QStringLiteral("7")});
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("33"));
    EXPECT_EQ(soldOf(0), QStringLiteral("16"));

    sale->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = sale->confirm();
    auto stored = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(stored->FindRowOID(oid));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("33"));
    EXPECT_EQ(prices(*stored, "Dettagli"), QStringList({"8", "10"}));

    // A document without rows changes its list without a question.
    auto empty = receipt();
    answers->questions.clear();
    empty->document().SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    EXPECT_TRUE(answers->questions.isEmpty());
    EXPECT_EQ(referenced(empty->document(), "Listino", "Descrizione"), QStringLiteral("RIVENDITORI"));
    empty->cancel();
}

TEST_P(SaleDocuments, AnAccompanyingInvoiceCarriesItsShippingData)
{
    const QString milano = town("Milano", "20100");
    const QString monza = town("Monza", "20900");
    customer("C2", "Bianchi Srl", milano, "Via Po 7", monza);
    customer("C3", "Verdi Snc", milano, nullptr, {});
    customer("C4", "Neri Spa", milano, "Via Adda 3", {});

    qvtest::SaleSequence sale(cn, table(QStringLiteral("VenditeAccompagnatorie")));
    clsDataSource &doc = sale.document();
    // A new invoice: nothing shipped, blank carriers, terms, appearance and party.
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("Destinazione")), QString());
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("NumeroColli")), QStringLiteral("0"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("PesoComplessivo")), QStringLiteral("0"));
    EXPECT_FALSE(doc.ColValueBool(QStringLiteral("Spedito")));
    for (const char *reference : {"AMezzo", "TipoPorto", "AspettoBeni"})
        EXPECT_EQ(referenced(doc, reference, "Descrizione"), QString()) << reference;
    for (const char *reference : {"Vettore", "SecondoVettore"})
        EXPECT_EQ(referenced(doc, reference, "RagioneSociale"), QString()) << reference;

    struct Step {
        const char *customer;
        const char *destination, *address, *town;
    };
    // The town follows the shipping address alone: C4 ships without a town
    // of its own, to the blank one.
    const Step steps[] = {
        {"C2", "Bianchi Srl", "Via Po 7", "Monza"},
        {"C3", "Verdi Snc", "Via Roma 1", "Milano"},
        {"C4", "Neri Spa", "Via Adda 3", ""},
        {"C2", "Bianchi Srl", "Via Po 7", "Monza"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.customer);
        doc.SetReference(QStringLiteral("Cliente"), QString::fromUtf8(step.customer));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("Destinazione")), QString::fromUtf8(step.destination));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("IndirizzoDestinazione")), QString::fromUtf8(step.address));
        EXPECT_EQ(referenced(doc, "CittàDestinazione", "Descrizione"), QString::fromUtf8(step.town));
    }
    doc.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));

    // Delivery fills an empty shipping date once; a later delivery date leaves it.
    const com::Variant first = com::fromQDateTime(QDateTime(QDate(2026, 3, 16), QTime(9, 30)));
    const com::Variant later = com::fromQDateTime(QDateTime(QDate(2026, 3, 17), QTime(15, 0)));
    doc.setColValue(QStringLiteral("DataConsegna"), first);
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("DataSpedizione")), doc.ColValueStr(QStringLiteral("DataConsegna")));
    const QString shipped = doc.ColValueStr(QStringLiteral("DataSpedizione"));
    doc.setColValue(QStringLiteral("DataConsegna"), later);
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("DataSpedizione")), shipped);
    EXPECT_NE(doc.ColValueStr(QStringLiteral("DataConsegna")), shipped);

    doc.setColValue(QStringLiteral("NumeroColli"), int32_t(3));
    doc.setColValue(QStringLiteral("PesoComplessivo"), 12.5);
    doc.SetReference(QStringLiteral("AspettoBeni"), QStringLiteral("SCATOLE"));
    const QString appearance = referenced(doc, "AspettoBeni", "Descrizione");
    sale.add({articles[0], 2});
    sale.pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = sale.confirm();

    // Stored: the invoice is a sale as well, with its shipping part.
    auto sales = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(sales->FindRowOID(oid));
    EXPECT_EQ(sales->ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("20"));
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
    auto stored = rows(QStringLiteral("VenditeAccompagnatorie"));
    ASSERT_TRUE(stored->FindRowOID(oid));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Destinazione")), QStringLiteral("Bianchi Srl"));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("IndirizzoDestinazione")), QStringLiteral("Via Po 7"));
    EXPECT_EQ(referenced(*stored, "CittàDestinazione", "Descrizione"), QStringLiteral("Monza"));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("NumeroColli")), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(stored->ColValueNum(QStringLiteral("PesoComplessivo")).toDouble(), 12.5);
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("DataSpedizione")), shipped);
    EXPECT_EQ(referenced(*stored, "AspettoBeni", "Descrizione"), appearance);
    EXPECT_EQ(referenced(*stored, "Cliente", "Codice"), QStringLiteral("C2"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleDocuments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
