// Customer orders, quotes and pro-forma documents as the order form enters
// them: numbered within their year in one sequence, taking the customer's
// defaults, committing their articles' quantities until the sales and
// delivery notes linked to them evade the rows.

#include "../delivery/CustomerShop.h"
#include "HandFulfilment.h"

#include "database/clsKestrel.h"

#include "com/TextValues.h"

#include <string>

namespace {

class CustomerOrders : public qvtest::CustomerShop {
protected:
    /// A customer order (or quote, pro-forma document) of C1, not yet confirmed.
    std::unique_ptr<qvtest::PurchaseSequence> order(int kind = 0)
    {
        auto order = std::make_unique<qvtest::PurchaseSequence>(cn, table(QStringLiteral("OrdiniClienti")));
        answers->answers.clear();
        order->document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        if (kind != 0) order->document().setColValue(QStringLiteral("Tipologia"), int32_t(kind));
        return order;
    }
    com::Variant confirmedOrder(double quantity, int kind = 0)
    {
        auto entry = order(kind);
        entry->add(articles[0], "QuantitàOrdine", quantity, 10);
        return entry->confirm();
    }
    /// The article's quantities: stock, on order from customers, final.
    std::string quantities(int i)
    {
        auto a = article(i);
        return (a->ColValueStr(QStringLiteral("Quantità")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàInOrdineClienti")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàFinale")))
            .toStdString();
    }
    /// The order's fulfilment: its row's evaded quantity, Evaso, DataEvasione ("-" when empty).
    std::string fulfilment(const com::Variant &orderOID)
    {
        auto o = stored("OrdiniClienti", orderOID);
        const QString date = o->ColValueIsNull(QStringLiteral("DataEvasione"))
            ? QStringLiteral("-")
            : com::toQDateTime(o->ColValue(QStringLiteral("DataEvasione")).toDate()).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return (str(o->GetReference(QStringLiteral("Dettagli")), "QuantitàScaricata") + QLatin1Char('/')
                + (o->ColValueBool(QStringLiteral("Evaso")) ? QStringLiteral("evaso") : QStringLiteral("aperto"))
                + QLatin1Char('/') + date)
            .toStdString();
    }
    com::Variant confirmedSale(double quantity)
    {
        auto s = receipt();
        s->add({articles[0], quantity});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    /// Links (or unlinks) a stored document to the stored order and writes the order.
    void link(const com::Variant &orderOID, const char *reference, const com::Variant &document, bool unlink = false)
    {
        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", orderOID);
        o->SetReference(QString::fromUtf8(reference), document, unlink);
        o->UpdateRow();
        cn->CommitTrans();
    }
    static QString str(const std::shared_ptr<clsDataSource> &ds, const char *column)
    {
        return ds->ColValueStr(QString::fromUtf8(column));
    }
    static QString referenced(clsDataSource &ds, const char *reference, const char *column)
    {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QStringLiteral("(none)")
                                       : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    }
};

} // namespace

TEST_P(CustomerOrders, AnOrderForTenPiecesIsNumberedInItsYearTakesItsCustomersDefaultsAndCommitsTheArticle)
{
    const com::Variant resellers = add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
    const com::Variant monza = add("Comuni", {{"Descrizione", "Monza"}, {"CAP", "20900"}, {"Provincia", "MB"},
                                              {"CodiceIstat", "20900"}, {"Nazione", "Italia"}});
    auto kinds = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
    kinds->NewRow({{QStringLiteral("Descrizione"), com::Variant("BONIFICO 30")}});
    type(*kinds, {{"Modalità", 2}, {"Saldo", 2}, {"NumeroRate", int16_t(1)}, {"ImportoSpeseBancarie", 3.0}});
    const com::Variant transfer = kinds->UpdateRow();
    {
        auto c1 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
        c1->SetReference(QStringLiteral("TipoPagamentoAbituale"), transfer);
        c1->SetReference(QStringLiteral("ListinoPredefinito"), resellers);
        c1->setColValue(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1"));
        c1->setColValue(QStringLiteral("IndirizzoSpedizione"), QStringLiteral("Via Po 7"));
        c1->SetReference(QStringLiteral("CittàSpedizione"), monza);
        ASSERT_EQ(qvtest::saveAsAForm(*c1).toStdString(), "");
    }
    EXPECT_EQ(quantities(0), "100/0/100");

    auto entry = order();
    clsDataSource &doc = entry->document();
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("Tipologia")), QStringLiteral("0"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("TipoArrotondamento")), QStringLiteral("1"));
    EXPECT_EQ(referenced(doc, "Causale", "Descrizione"), QStringLiteral("VENDITA"));
    EXPECT_EQ(referenced(doc, "Operatore", "Nome"), QStringLiteral("Amministratore"));
    EXPECT_EQ(referenced(doc, "TipoPagamento", "Descrizione"), QStringLiteral("BONIFICO 30"));
    EXPECT_EQ(referenced(doc, "Listino", "Descrizione"), QStringLiteral("RIVENDITORI"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("Destinazione")), QStringLiteral("Rossi Mario"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("IndirizzoDestinazione")), QStringLiteral("Via Po 7"));
    EXPECT_EQ(referenced(doc, "CittàDestinazione", "Descrizione"), QStringLiteral("Monza"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoSpeseBancarie")), QStringLiteral("3")) << "the payment's charges";
    EXPECT_FALSE(doc.ColValueBool(QStringLiteral("IVAEsente")));

    auto line = entry->add(articles[0], "QuantitàOrdine", 10, 10);
    EXPECT_EQ(str(line, "Posizione"), QStringLiteral("1"));
    EXPECT_EQ(str(line, "Importo"), QStringLiteral("100"));
    EXPECT_EQ(str(line, "ImportoIVA"), QStringLiteral("22"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("103")) << "the row and the charges";
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("QuantitàTotale")), QStringLiteral("10"));
    const com::Variant oid = entry->confirm();

    auto o = stored("OrdiniClienti", oid);
    EXPECT_EQ(str(o, "Numero"), QStringLiteral("1"));
    EXPECT_EQ(str(o, "AnnoRiferimento"), QStringLiteral("2026"));
    EXPECT_EQ(str(o, "File"), QStringLiteral("20260314_1_*.*"));
    EXPECT_FALSE(o->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(quantities(0), "100/10/90") << "ten promised to the customer";
    EXPECT_EQ(quantities(1), "100/0/100");

    // Another order of the year takes the next number; one of the next year starts again.
    EXPECT_EQ(str(stored("OrdiniClienti", confirmedOrder(1)), "Numero"), QStringLiteral("2"));
    auto next = order();
    next->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2027, 1, 2), QTime())));
    next->add(articles[1], "QuantitàOrdine", 1, 10);
    const com::Variant nextOID = next->confirm();
    EXPECT_EQ(str(stored("OrdiniClienti", nextOID), "Numero"), QStringLiteral("1"));
    EXPECT_EQ(str(stored("OrdiniClienti", nextOID), "AnnoRiferimento"), QStringLiteral("2027"));
}

// A delivery note for 4 and a sale for 6 linked to the order evade it in
// two steps; unlinking the note gives its 4 back to the order.
TEST_P(CustomerOrders, ADeliveryNoteAndASaleLinkedToTheOrderEvadeItInTwoSteps)
{
    const com::Variant orderOID = confirmedOrder(10);
    const com::Variant noteOID = deliver(0, 4);
    EXPECT_EQ(quantities(0), "96/10/86");

    link(orderOID, "TrasportiAssociati", noteOID);
    EXPECT_EQ(fulfilment(orderOID), "4/aperto/-");
    EXPECT_EQ(quantities(0), "96/6/90");

    link(orderOID, "VenditeAssociate", confirmedSale(6));
    EXPECT_EQ(fulfilment(orderOID), "10/evaso/2026-03-14 10:00");
    EXPECT_EQ(quantities(0), "90/0/90");

    link(orderOID, "TrasportiAssociati", noteOID, true);
    EXPECT_EQ(fulfilment(orderOID), "6/aperto/-");
    EXPECT_EQ(quantities(0), "90/4/86");
}

// Giving the rows' totals again (an order left half-written) takes every
// linked note out and in again: a fulfilment flag lost on the way comes back
// from the note.
TEST_P(CustomerOrders, RebuildingTheRowsEvadesTheOrderAgainFromItsLinkedNote)
{
    const com::Variant orderOID = confirmedOrder(4);
    link(orderOID, "TrasportiAssociati", deliver(0, 4));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE OrdiniClienti SET Evaso=0, DataEvasione=NULL"));

    cn->BeginTrans(false);
    auto o = stored("OrdiniClienti", orderOID);
    o->RebuildReferenceEvents();
    cn->CommitTrans();

    EXPECT_EQ(fulfilment(orderOID), "4/evaso/2026-03-14 10:00");
    EXPECT_EQ(str(stored("OrdiniClienti", orderOID), "ImportoTotale"), QStringLiteral("40"));
}

// Deleting a delivery note that evades an order asks first: a refusal keeps
// the note and the order as they were, a yes takes the note out of the
// order and gives its quantity back to the order.
TEST_P(CustomerOrders, ADeletedDeliveryNoteAsksAndThenLeavesTheOrderItEvaded)
{
    const com::Variant orderOID = confirmedOrder(4);
    const com::Variant noteOID = deliver(0, 4);
    link(orderOID, "TrasportiAssociati", noteOID);
    ASSERT_EQ(fulfilment(orderOID), "4/evaso/2026-03-14 10:00");
    ASSERT_EQ(quantities(0), "96/0/96");

    const struct {
        bool yes;
        const char *fulfilment;
        const char *quantities;
    } cases[] = {{false, "4/evaso/2026-03-14 10:00", "96/0/96"}, {true, "0/aperto/-", "100/4/96"}};
    for (const auto &answer : cases) {
        SCOPED_TRACE(answer.yes);
        answers->questions.clear();
        answers->answers = {answer.yes};
        auto doomed = stored("TrasportiClienti", noteOID);
        const QString refusal = qvtest::refusalOf([&] { doomed->DeleteRow(); });
        EXPECT_EQ(refusal.isEmpty(), answer.yes) << refusal.toStdString();
        EXPECT_EQ(answers->questions.value(0).toStdString(), "Questo elemento è associato a 1 Ordine/i\r\rContinuare ?");
        EXPECT_EQ(complete(QStringLiteral("TrasportiClienti"), QStringLiteral("OID=") + noteOID.toString())->DataEmpty(),
                  answer.yes);
        EXPECT_EQ(stored("OrdiniClienti", orderOID)->ReferenceEmpty(QStringLiteral("TrasportiAssociati")), answer.yes);
        EXPECT_EQ(fulfilment(orderOID), answer.fulfilment);
        EXPECT_EQ(quantities(0), answer.quantities);
    }
}

// Deleting a sale that evades an order asks first, then takes the sale out
// of the order and gives its quantity back to the order.
TEST_P(CustomerOrders, ADeletedSaleLeavesTheOrderItEvaded)
{
    const com::Variant orderOID = confirmedOrder(6);
    const com::Variant saleOID = confirmedSale(6);
    link(orderOID, "VenditeAssociate", saleOID);
    ASSERT_EQ(fulfilment(orderOID), "6/evaso/2026-03-14 10:00");
    ASSERT_EQ(quantities(0), "94/0/94");

    answers->questions.clear();
    answers->answers = {true, true};
    cn->BeginTrans(false);
    auto doomed = stored("Vendite", saleOID);
    const QString refusal = qvtest::refusalOf([&] { doomed->DeleteRow(); });
    cn->CommitTrans();
    EXPECT_EQ(refusal.toStdString(), "");
    EXPECT_EQ(answers->questions.value(0).toStdString(), "Questo elemento è associato a 1 Ordine/i\r\rContinuare ?");
    EXPECT_TRUE(complete(QStringLiteral("Vendite"), QStringLiteral("OID=") + saleOID.toString())->DataEmpty());
    EXPECT_TRUE(stored("OrdiniClienti", orderOID)->ReferenceEmpty(QStringLiteral("VenditeAssociate")));
    EXPECT_EQ(fulfilment(orderOID), "0/aperto/-");
    EXPECT_EQ(quantities(0), "100/6/94");
}

// A sale for 6 and then one for 4 evade the ten ordered; unlinking gives
// the quantities back.
TEST_P(CustomerOrders, LinkedSalesEvadeTheOrderInStepsAndUnlinkingRestoresTheQuantities)
{
    const com::Variant orderOID = confirmedOrder(10);
    const com::Variant six = confirmedSale(6);
    EXPECT_EQ(quantities(0), "94/10/84");

    link(orderOID, "VenditeAssociate", six);
    EXPECT_EQ(fulfilment(orderOID), "6/aperto/-");
    EXPECT_EQ(quantities(0), "94/4/90");

    const com::Variant four = confirmedSale(4);
    link(orderOID, "VenditeAssociate", four);
    EXPECT_EQ(fulfilment(orderOID), "10/evaso/2026-03-14 10:00");
    EXPECT_EQ(quantities(0), "90/0/90");

    link(orderOID, "VenditeAssociate", six, true);
    EXPECT_EQ(fulfilment(orderOID), "4/aperto/-");
    EXPECT_EQ(quantities(0), "90/6/84");
}

// Orders, quotes and pro-forma documents take their numbers from one
// sequence per year; only the quote commits nothing.
TEST_P(CustomerOrders, QuotesAndProFormaDocumentsShareTheYearlySequenceAndOnlyQuotesCommitNothing)
{
    struct Case {
        int kind;
        const char *number;
        const char *quantities;
    };
    const Case cases[] = {{0, "1", "100/1/99"}, {1, "2", "100/1/99"}, {2, "3", "100/2/98"}, {1, "4", "100/2/98"}};
    com::Variant last;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        last = confirmedOrder(1, c.kind);
        auto o = stored("OrdiniClienti", last);
        EXPECT_EQ(str(o, "Numero"), QString::fromUtf8(c.number));
        EXPECT_EQ(str(o, "Tipologia"), QString::number(c.kind));
        EXPECT_EQ(quantities(0), c.quantities);
    }
    // Written again, the quote keeps its number.
    cn->BeginTrans(false);
    auto quote = stored("OrdiniClienti", last);
    quote->setColValue(QStringLiteral("Riferimento"), QStringLiteral("rev. 2"));
    quote->UpdateRow();
    cn->CommitTrans();
    EXPECT_EQ(str(stored("OrdiniClienti", last), "Numero"), QStringLiteral("4"));

    // The archived quote moved to a year holding 1 and 2 asks first; a refusal keeps it.
    for (int i = 0; i < 2; ++i) {
        auto next = order();
        next->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2027, 2, 1), QTime())));
        next->add(articles[1], "QuantitàOrdine", 1, 10);
        next->confirm();
    }
    const QString question = QStringLiteral("Questa operazione può comportare la variazione del progressivo ordine [4], "
                                            "proseguire solo se si è sicuri...");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        cn->BeginTrans(false);
        quote = stored("OrdiniClienti", last);
        answers->questions.clear();
        answers->answers = {yes};
        const QString refusal = qvtest::refusalOf([&] {
            quote->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2027, 3, 1), QTime())));
            quote->UpdateRow();
        });
        quote->CancelRowIfNeeded();
        cn->CommitTrans();
        EXPECT_EQ(answers->questions.value(0), question);
        EXPECT_EQ(refusal.isEmpty(), yes) << refusal.toStdString();
        auto now = stored("OrdiniClienti", last);
        EXPECT_EQ(str(now, "Numero"), QString::fromUtf8(yes ? "3" : "4"));
        EXPECT_EQ(str(now, "AnnoRiferimento"), QString::fromUtf8(yes ? "2027" : "2026"));
    }
}

// An order turned into a quote gives its articles back; turned into a
// pro-forma document it commits them again.
TEST_P(CustomerOrders, AChangeOfKindTakesTheQuantityOnOrderOutAndPutsItBack)
{
    const com::Variant oid = confirmedOrder(10);
    ASSERT_EQ(quantities(0), "100/10/90");
    const struct {
        int kind;
        const char *quantities;
    } steps[] = {{1, "100/0/100"}, {1, "100/0/100"}, {2, "100/10/90"}, {0, "100/10/90"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.kind);
        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", oid);
        o->setColValue(QStringLiteral("Tipologia"), int32_t(step.kind));
        o->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(quantities(0), step.quantities);
        EXPECT_EQ(str(stored("OrdiniClienti", oid), "ImportoTotale"), QStringLiteral("100"));
    }

    // Part evaded by a sale of 4: only the 6 still to deliver move, and the
    // evaded quantity stays.
    link(oid, "VenditeAssociate", confirmedSale(4));
    ASSERT_EQ(quantities(0), "96/6/90");
    for (const auto &[kind, after] : {std::pair{1, "96/0/96"}, std::pair{0, "96/6/90"}}) {
        SCOPED_TRACE(kind);
        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", oid);
        o->setColValue(QStringLiteral("Tipologia"), int32_t(kind));
        o->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(quantities(0), after);
        EXPECT_EQ(str(stored("OrdiniClienti", oid)->GetReference(QStringLiteral("Dettagli")), "QuantitàScaricata"),
                  QStringLiteral("4"));
    }
}

// The evaded quantity stays between 0 and the ordered one, and the article
// keeps on order what the row still waits for.
TEST_P(CustomerOrders, ARowKeepsItsEvadedQuantityInBoundsAndItsArticleTheQuantityStillToDeliver)
{
    struct Case {
        double evaded;
        const char *evadedAfter;
        const char *quantities;
    };
    const Case cases[] = {{6, "4", "100/0/100"}, {-2, "0", "100/4/96"}, {3, "3", "100/1/99"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.evaded);
        auto entry = order();
        auto line = entry->add(articles[0], "QuantitàOrdine", 10, 10);
        line->setColValue(QStringLiteral("QuantitàScaricata"), c.evaded);
        line->UpdateRow();
        line->setColValue(QStringLiteral("QuantitàOrdine"), 4.0);
        line->UpdateRow();
        EXPECT_EQ(str(line, "QuantitàScaricata"), QString::fromUtf8(c.evadedAfter));
        EXPECT_EQ(quantities(0), c.quantities);
    }

    // 5 ordered of which 2 evaded, raised to 8, moved to A2, deleted.
    auto entry = order();
    auto line = entry->add(articles[0], "QuantitàOrdine", 5, 10);
    line->setColValue(QStringLiteral("QuantitàScaricata"), 2.0);
    line->UpdateRow();
    EXPECT_EQ(quantities(0), "100/3/97");
    line->setColValue(QStringLiteral("QuantitàOrdine"), 8.0);
    line->UpdateRow();
    EXPECT_EQ(quantities(0), "100/6/94");
    line->SetParent(articles[1]);
    line->UpdateRow();
    EXPECT_EQ(quantities(0), "100/0/100");
    EXPECT_EQ(quantities(1), "100/6/94");
    ASSERT_EQ(qvtest::refusalOf([&] { line->DeleteRow(); }).toStdString(), "");
    EXPECT_EQ(quantities(1), "100/0/100");
}

TEST_P(CustomerOrders, AnAmountAboveTheLimitIsRefusedOnWarehouseRowsOnly)
{
    options().ImportoMaxArticolo = 100;
    struct Case {
        bool free;
        double amount;
        bool refused;
    };
    const Case cases[] = {{false, 250, true}, {false, 200, false}, {true, 250, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + (c.free ? " free" : " warehouse"));
        auto entry = order();
        auto rows = entry->document().GetReference(c.free ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"));
        if (c.free) {
            rows->NewRow();
            rows->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Montaggio"));
        } else {
            rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[0]}});
        }
        rows->setColValue(QStringLiteral("QuantitàOrdine"), 2.0);
        const QString refusal = qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("Importo"), c.amount); });
        if (c.refused) EXPECT_TRUE(refusal.endsWith(QStringLiteral("Importo Articolo superiore al massimo consentito (100)")))
            << refusal.toStdString();
        else EXPECT_EQ(refusal.toStdString(), "");
        rows->CancelRowIfNeeded();
    }
}

// A bollo on a taxed document adds its VAT; the customer's exemption
// reaches the rows and takes the charges' VAT out.
TEST_P(CustomerOrders, ChargesAndTheCustomersExemptionKeepTheTotals)
{
    auto entry = order();
    clsDataSource &doc = entry->document();
    entry->add(articles[0], "QuantitàOrdine", 10, 10);
    doc.setColValue(QStringLiteral("ImportoSpeseBolli"), 2.0);
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleOneri")), QStringLiteral("2"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("102"));
    EXPECT_EQ(amountOf(doc, "ImportoTotaleIVA"), qvtest::money(22.44));

    const com::Variant exemption = add("EsenzioniIva", {{"Causale", "ART. 8"}, {"Esenzione", true}, {"NaturaSDI", "N3"}});
    add("Clienti", {{"RagioneSociale", "Export Srl"}, {"Codice", "C2"}, {"PEC", "e@pec.it"}});
    auto c2 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C2"));
    c2->SetReference(QStringLiteral("EsenzioneIVA"), exemption);
    ASSERT_EQ(qvtest::saveAsAForm(*c2).toStdString(), "");
    doc.SetReference(QStringLiteral("Cliente"), QStringLiteral("C2"));
    EXPECT_TRUE(doc.ColValueBool(QStringLiteral("IVAEsente")));
    EXPECT_FALSE(doc.ReferenceEmpty(QStringLiteral("EsenzioneIVACliente")));
    auto rows = doc.GetReference(QStringLiteral("Dettagli"));
    EXPECT_TRUE(rows->ColValueBool(QStringLiteral("IVAEsente")));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("102"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleIVA")), QStringLiteral("0"));
}

// A1 has a price of its own on the resellers' list: choosing the list
// reprices the warehouse rows and leaves the free row as typed.
TEST_P(CustomerOrders, ANewPriceListRepricesTheWarehouseRowsOnly)
{
    const com::Variant resellers = resellersList();
    auto entry = order();
    clsDataSource &doc = entry->document();
    entry->add(articles[0], "QuantitàOrdine", 2, 10);
    freeRow(doc, {{"Descrizione", "Montaggio"}, {"QuantitàOrdine", 1.0}, {"PrezzoUnitario", 7.0}});
    ASSERT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("27"));

    doc.SetReference(QStringLiteral("Listino"), resellers);
    EXPECT_EQ(str(doc.GetReference(QStringLiteral("Dettagli")), "PrezzoUnitario"), QStringLiteral("8"));
    EXPECT_EQ(str(doc.GetReference(QStringLiteral("DettagliLiberi")), "PrezzoUnitario"), QStringLiteral("7"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("23"));
}

// An archive of an older version: every document archived, the charges'
// total of four charges, the total quantity summed again from both kinds
// of rows, a missing rounding type made 1, each from its own version on.
TEST_P(CustomerOrders, AnUpgradeRunsTheStepsOfTheStoredVersion)
{
    const com::Variant oid = confirmedOrder(10);
    {
        auto entry = order();
        freeRow(entry->document(), {{"Descrizione", "Montaggio"}, {"QuantitàOrdine", 1.0}});
        entry->document().setColValue(QStringLiteral("Riferimento"), QStringLiteral("seconda"));
        entry->confirm();
    }
    struct Case {
        double from;
        /// Archiviato/ImportoTotaleOneri/TipoArrotondamento of the first order, QuantitàTotale of both.
        const char *after;
    };
    const Case cases[] = {{1.5, "1/10/1/10,1"}, {2.7, "0/99/1/10,1"}, {3.0, "0/99/1/7,7"}, {3.8, "0/99//7,7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE OrdiniClienti SET Archiviato=%1, ImportoSpeseTrasporto=1, "
                                              "ImportoSpeseImballaggio=2, ImportoSpeseAssicurative=3, "
                                              "ImportoSpeseBancarie=4, ImportoSpeseBolli=5, ImportoTotaleOneri=99, "
                                              "QuantitàTotale=7, TipoArrotondamento=NULL")
                                   .arg(clsKestrel::FormatValueForQuery(false, krxdBoolean, cn->ProviderType())));
        reopenWithStoredVersion(QStringLiteral("OrdiniClienti"), c.from);
        auto o = stored("OrdiniClienti", oid);
        const QString after = QString::number(o->ColValueBool(QStringLiteral("Archiviato")) ? 1 : 0) + QLatin1Char('/')
                              + str(o, "ImportoTotaleOneri") + QLatin1Char('/') + str(o, "TipoArrotondamento")
                              + QLatin1Char('/')
                              + texts(QStringLiteral("OrdiniClienti"), QStringLiteral("QuantitàTotale"),
                                      QStringLiteral("Riferimento"))
                                    .join(QLatin1Char(','));
        EXPECT_EQ(after.toStdString(), c.after);
    }
}

// A row reaching its ordered quantity evades the order once no other row is
// open; a row raised above it opens the order again. A hand change of Evaso
// on an archived order is pointed out, and stands.
TEST_P(CustomerOrders, EvasoFollowsTheRowsAndAHandChangeOnAnArchivedOrderIsPointedOut)
{
    const QString notice = QStringLiteral("< VARIAZIONE STATO EVASIONE >\r\rLo stato di Evasione viene gestito "
                                          "automaticamente mediante l'impostazione dei dati Associati...");
    auto entry = order();
    clsDataSource &doc = entry->document();
    auto first = entry->add(articles[0], "QuantitàOrdine", 2, 10);
    auto second = entry->add(articles[1], "QuantitàOrdine", 3, 10);
    const struct {
        std::shared_ptr<clsDataSource> row;
        const char *column;
        double value;
        bool evaso;
    } steps[] = {{first, "QuantitàScaricata", 2, false},
                 {second, "QuantitàScaricata", 3, true},
                 {second, "QuantitàOrdine", 5, false},
                 {second, "MovimentaTotali", 2, false},
                 {second, "QuantitàOrdine", 3, false}};
    answers->notices.clear();
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.column) + " " + std::to_string(step.value));
        auto rows = doc.GetReference(QStringLiteral("Dettagli"));
        ASSERT_TRUE(rows->FindRowOID(step.row->RowOID()));
        rows->setColValue(QString::fromUtf8(step.column), step.value);
        rows->UpdateRow();
        EXPECT_EQ(doc.ColValueBool(QStringLiteral("Evaso")), step.evaso);
        EXPECT_EQ(doc.ColValueIsNull(QStringLiteral("DataEvasione")), !step.evaso);
    }
    EXPECT_FALSE(answers->notices.contains(notice)) << "not archived";
    const com::Variant oid = entry->confirm();

    cn->BeginTrans(false);
    auto o = stored("OrdiniClienti", oid);
    answers->notices.clear();
    o->setColValue(QStringLiteral("Evaso"), true);
    o->UpdateRow();
    cn->CommitTrans();
    EXPECT_EQ(answers->notices.count(notice), 1);
    o = stored("OrdiniClienti", oid);
    EXPECT_TRUE(o->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(com::toQDateTime(o->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
}

// The sales and delivery notes offered to an order are its customer's; the
// reasons, those not for suppliers only.
TEST_P(CustomerOrders, TheListsOfferTheCustomersSalesAndNotesAndTheReasonsForCustomers)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Srl"}, {"Codice", "C2"}, {"PEC", "b@pec.it"}});
    const com::Variant own = confirmedSale(1);
    const com::Variant ownNote = deliver(0, 1);
    {
        auto other = sale("C2", "SCONTRINO FISCALE");
        other->add({articles[0], 1});
        other->pay(QStringLiteral("CONTANTI"));
        other->confirm();
        auto otherNote = note("D.d.T.", "VENDITA", "C2");
        addRow(*otherNote, 0, 1);
        otherNote->confirm();
    }
    const com::Variant oid = confirmedOrder(1);
    auto o = stored("OrdiniClienti", oid);
    const struct {
        const char *reference;
        com::Variant own;
    } lists[] = {{"VenditeAssociate", own}, {"TrasportiAssociati", ownNote}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.reference);
        auto offered =
            o->GetReferenceSelection(QString::fromUtf8(list.reference), {}, vybDefault, {}, 0, oqoComplete, false);
        ASSERT_EQ(offered->RowCount(), 1);
        offered->RowFirst();
        EXPECT_EQ(offered->RowOID().toString(), list.own.toString());
    }

    const QStringList reasons = offered(*o, "Causale", "Descrizione");
    EXPECT_TRUE(reasons.contains(QStringLiteral("VENDITA")));
    EXPECT_FALSE(reasons.contains(QStringLiteral("ACQUISTO"))) << "for suppliers only";
    EXPECT_FALSE(reasons.contains(QStringLiteral("RESO"))) << "a stock-only reason";
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerOrders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// A quantity typed as a word is refused on a new row and on a stored one:
// the row keeps its quantity, the order its totals, the articles their
// figures, and an order given up leaves nothing behind.
TEST_P(CustomerOrders, AQuantityTypedAsTextIsRefusedAndChangesNothing)
{
    const QString quantity = QStringLiteral("QuantitàOrdine");
    const com::Variant oid = confirmedOrder(10);
    for (const char *typed : {"dieci", "3 pezzi"}) {
        SCOPED_TRACE(typed);
        {
            auto entry = order();
            auto rows = entry->document().GetReference(QStringLiteral("Dettagli"));
            rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
            EXPECT_FALSE(qvtest::refusalOf([&] { rows->setColValue(quantity, QString::fromUtf8(typed)); }).isEmpty());
            EXPECT_EQ(numberOf(*rows, "QuantitàOrdine"), 0);
            rows->setColValue(quantity, 3.0);
            rows->UpdateRow();
            EXPECT_EQ(str(rows, "Importo"), QStringLiteral("30"));
        } // given up
        EXPECT_EQ(texts(QStringLiteral("OrdiniClienti"), QStringLiteral("Numero")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(quantities(1), "100/0/100");

        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", oid);
        auto rows = o->GetReference(QStringLiteral("Dettagli"));
        EXPECT_FALSE(qvtest::refusalOf([&] { rows->setColValue(quantity, QString::fromUtf8(typed)); }).isEmpty());
        EXPECT_EQ(numberOf(*rows, "QuantitàOrdine"), 10);
        EXPECT_EQ(qvtest::refusalOf([&] { rows->UpdateRow(); }).toStdString(), "") << "the row as it stands is written";
        cn->CommitTrans();
        o = stored("OrdiniClienti", oid);
        EXPECT_EQ(str(o->GetReference(QStringLiteral("Dettagli")), "QuantitàOrdine"), QStringLiteral("10"));
        EXPECT_EQ(str(o, "ImportoTotale"), QStringLiteral("100"));
        EXPECT_EQ(str(o, "QuantitàTotale"), QStringLiteral("10"));
        EXPECT_EQ(quantities(0), "100/10/90");
    }
}

// A rounding type chosen on the order reaches its rows only on the user's
// word, the free rows only while they are in use; "NESSUNO", or an order
// without rows, asks nothing.
TEST_P(CustomerOrders, ARoundingTypeReachesTheRowsOnlyOnTheUsersWord)
{
    const QString toRows = QStringLiteral("Aggiornare il metodo di arrotondamento in tutti i dettagli ?");
    const QString rounding = QStringLiteral("TipoArrotondamento");
    struct Case {
        bool freeRows;   ///< free rows in use
        bool withRows;
        int chosen;
        bool yes;
        const char *after;  ///< order:warehouse row|free row
    };
    const Case cases[] = {
        {true, true, 2, false, "2:1|1"}, {true, true, 2, true, "2:2|2"}, {false, true, 3, true, "3:3|1"},
        {true, true, 0, true, "0:1|1"},  {true, false, 2, true, "2:|"},
    };
    const bool freeRowsBefore = quorvik::program().options.Use_NoMagazzino;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.freeRows) + std::to_string(c.withRows) + " " + std::to_string(c.chosen) + " "
                     + std::to_string(c.yes));
        quorvik::program().options.Use_NoMagazzino = c.freeRows;
        auto entry = order();
        clsDataSource &doc = entry->document();
        if (c.withRows) {
            entry->add(articles[0], "QuantitàOrdine", 1, 10);
            freeRow(doc, {{"Descrizione", "Montaggio"}, {"QuantitàOrdine", 1.0}});
        }
        answers->questions.clear();
        answers->answers = {c.yes};
        doc.setColValue(rounding, int32_t(c.chosen));
        const bool asked = c.withRows && c.chosen != 0;
        EXPECT_EQ(answers->questions, asked ? QStringList{toRows} : QStringList{});
        const auto of = [&](const char *reference) {
            auto rows = doc.GetReference(QString::fromUtf8(reference));
            return rows->DataEmpty() ? QString() : rows->ColValueStr(rounding);
        };
        EXPECT_EQ(doc.ColValueStr(rounding) + QLatin1Char(':') + of("Dettagli") + QLatin1Char('|') + of("DettagliLiberi"),
                  QString::fromUtf8(c.after));
    }
    quorvik::program().options.Use_NoMagazzino = freeRowsBefore;
}

// The payment type chooses the order's bank: the customer's for bank
// receipts, the blank bank for an immediate payment, else the shop's own
// one (the first, told once when there are several) or, with none, the
// bank already chosen. Its bank charges fill charges not yet typed.
TEST_P(CustomerOrders, APaymentTypeBringsTheBankItGoesThrough)
{
    const auto bank = [&](const char *name, bool own) {
        return add("Banche", {{"Nome", name}, {"Agenzia", "Centro"}, {"NumeroConto", name}, {"BancaPropria", own}});
    };
    {
        auto c1 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
        c1->SetReference(QStringLiteral("BancaDiAppoggio"), bank("CLIENTE", false));
        ASSERT_EQ(qvtest::saveAsAForm(*c1).toStdString(), "");
    }
    int made = 0;
    const auto paymentType = [&](int method, int settlement) {
        auto kinds = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
        kinds->NewRow({{QStringLiteral("Descrizione"), com::Variant(QStringLiteral("TIPO %1").arg(++made))}});
        type(*kinds, {{"Modalità", method}, {"Saldo", settlement}, {"NumeroRate", int16_t(1)}, {"ImportoSpeseBancarie", 2.0}});
        return kinds->UpdateRow();
    };
    struct Case {
        int ownBanks;
        int method, settlement;
        bool noBankYet;
        const char *bank;  ///< "" the blank bank, "-" none
        bool told;
    };
    const Case cases[] = {
        {0, 6, 2, false, "CLIENTE", false}, {0, 2, 1, false, "", false},          {0, 2, 2, false, "CLIENTE", false},
        {0, 2, 2, true, "", false},         {1, 2, 2, false, "PROPRIA1", false}, {2, 2, 2, false, "PROPRIA1", true},
        {2, 6, 2, false, "CLIENTE", true},
    };
    int banks = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.ownBanks) + " own, method " + std::to_string(c.method) + ", settlement "
                     + std::to_string(c.settlement) + (c.noBankYet ? ", no bank yet" : ""));
        while (banks < c.ownBanks) bank(banks++ == 0 ? "PROPRIA1" : "PROPRIA2", true);
        const com::Variant kind = paymentType(c.method, c.settlement);
        // Told at most once for the order, from choosing its customer on.
        answers->notices.clear();
        auto entry = order();
        clsDataSource &doc = entry->document();
        if (c.noBankYet) doc.SetReference(QStringLiteral("BancaDiAppoggio"), QString());
        doc.SetReference(QStringLiteral("TipoPagamento"), kind);
        EXPECT_EQ(referenced(doc, "BancaDiAppoggio", "Nome").replace(QStringLiteral("(none)"), QStringLiteral("-")),
                  QString::fromUtf8(c.bank));
        EXPECT_EQ(answers->notices.size(), c.told ? 1 : 0) << answers->notices.join(QLatin1Char('|')).toStdString();
        if (c.told) {
            EXPECT_TRUE(answers->notices.value(0).startsWith(QStringLiteral("< INFORMAZIONI BANCA PROPRIA >")));
        }
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoSpeseBancarie")), QStringLiteral("2"));

        // Another type of the same kind: told no more; charges already there stay.
        answers->notices.clear();
        doc.setColValue(QStringLiteral("ImportoSpeseBancarie"), 5.0);
        doc.SetReference(QStringLiteral("TipoPagamento"), paymentType(c.method, c.settlement));
        EXPECT_TRUE(answers->notices.isEmpty()) << answers->notices.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoSpeseBancarie")), QStringLiteral("5"));
    }
}

// An archive of an older version: each row table runs the steps of its
// stored version on (final amounts, final unit prices; for the free rows
// first the ordered quantity from their old quantity column). The position
// step cannot show: positions are required today.
TEST_P(CustomerOrders, TheRowTablesUpgradeFromTheirStoredVersion)
{
    {
        auto entry = order();
        entry->add(articles[0], "QuantitàOrdine", 2, 10);
        freeRow(entry->document(), {{"Descrizione", "Montaggio"}, {"QuantitàOrdine", 1.0}, {"PrezzoUnitario", 7.0}});
        entry->confirm();
    }
    // The column that held the free rows' quantity before they had an ordered one.
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE DettagliOrdiniClientiLib ADD Quantità DOUBLE"));
    struct Case {
        const char *table;
        double from;
        const char *after;  ///< QuantitàOrdine/ImportoFinale/PrezzoUnitarioFinale
    };
    const Case cases[] = {
        {"DettagliOrdiniClienti", 1.2, "2/24,4/12,2"},    {"DettagliOrdiniClienti", 1.3, "2/99/49,5"},
        {"DettagliOrdiniClienti", 1.5, "2/99/5"},         {"DettagliOrdiniClientiLib", 1.2, "2/8,54/4,27"},
        {"DettagliOrdiniClientiLib", 1.5, "1/8,54/8,54"}, {"DettagliOrdiniClientiLib", 1.7, "1/99/99"},
        {"DettagliOrdiniClientiLib", 1.8, "1/99/5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from));
        const QString table = QString::fromUtf8(c.table);
        const QString set = QStringLiteral("ImportoFinale=99, PrezzoUnitarioFinale=5")
                            + (table.endsWith(u"Lib") ? QStringLiteral(", QuantitàOrdine=1, Quantità=2") : QString());
        EXPECT_EQ(afterUpgrade(table, set, c.from, {"QuantitàOrdine", "ImportoFinale", "PrezzoUnitarioFinale"}),
                  c.after);
    }
}

// Evaso set or cleared by hand stands, and dates the fulfilment or clears
// the date; only on an archived order is it pointed out that the linked
// documents keep it.
TEST_P(CustomerOrders, AHandChangeOfEvasoStandsAndIsPointedOutOnAnArchivedOrderOnly)
{
    const auto draft = [&] {
        auto ds = complete(QStringLiteral("OrdiniClienti"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        return ds->UpdateRow();
    };
    qvtest::checkHandFulfilment(
        *cn, *answers, [&](const com::Variant &oid) { return stored("OrdiniClienti", oid); }, draft(), confirmedOrder(10));
    EXPECT_EQ(quantities(0), "100/10/90") << "the rows keep what they commit";
}

// Orders listed with complete information name their number and subject
// (fields a caller chose stay); the rows of an order, and rows listed on
// their own, come in the order of their positions and carry their order's
// date, unless they are grouped.
TEST_P(CustomerOrders, OrdersListTheirNumberAndSubjectAndRowsComeByPositionWithTheirOrdersDate)
{
    const struct {
        const char *table;
        Kestrel_QueryOptions option;
        const char *fields;
        const char *groupBy;
        const char *selected;
        const char *order;
    } cases[] = {
        {"OrdiniClienti", oqoComplete, "", "", "*,Numero,Cliente", ""},
        {"OrdiniClienti", oqoSimple, "", "", "", ""},
        {"OrdiniClienti", oqoComplete, "Numero", "", "Numero", ""},
        {"OrdiniFornitori", oqoComplete, "", "", "*,Numero,Fornitore", ""},
        {"OrdiniFornitori", oqoSimple, "", "", "", ""},
        {"DettagliOrdiniClienti", oqoComplete, "", "", "*,OrdiniClienti.Data",
         "DettagliOrdiniClienti.Posizione,DettagliOrdiniClienti.OID"},
        {"DettagliOrdiniClienti", oqoComplete, "Descrizione", "Descrizione", "Descrizione", ""},
        {"DettagliOrdiniClientiLib", oqoComplete, "", "", "*,OrdiniClienti.Data",
         "DettagliOrdiniClientiLib.Posizione,DettagliOrdiniClientiLib.OID"},
        {"DettagliOrdiniFornitori", oqoComplete, "", "", "*,OrdiniFornitori.Data",
         "DettagliOrdiniFornitori.Posizione,DettagliOrdiniFornitori.OID"},
        {"DettagliOrdiniFornitori", oqoComplete, "Descrizione", "Descrizione", "Descrizione", ""},
        {"DettagliOrdiniFornitoriLib", oqoComplete, "", "", "*,OrdiniFornitori.Data",
         "DettagliOrdiniFornitoriLib.Posizione,DettagliOrdiniFornitoriLib.OID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.fields + " " + c.groupBy);
        const auto ds = table(QString::fromUtf8(c.table))
                            ->GetDataSource(cn, c.option, false, {}, {}, QString::fromUtf8(c.groupBy), 0,
                                            QString::fromUtf8(c.fields));
        EXPECT_EQ(ds->SelFields().toStdString(), c.selected);
        EXPECT_EQ(ds->SelOrderBy().toStdString(), c.order);
    }

    // Three rows entered in turn, the first moved last.
    auto entry = order();
    entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 2, 3), QTime(9, 30))));
    auto first = entry->add(articles[0], "QuantitàOrdine", 1, 10);
    entry->add(articles[1], "QuantitàOrdine", 2, 10);
    entry->add(articles[2], "QuantitàOrdine", 3, 10);
    first->setColValue(QStringLiteral("Posizione"), int32_t(9));
    first->UpdateRow();
    const com::Variant oid = entry->confirm();
    const auto walk = [](const std::shared_ptr<clsDataSource> &rows, const QString &date) {
        QStringList out;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            QString row = rows->ColValueStr(QStringLiteral("QuantitàOrdine"));
            if (!date.isEmpty())
                row += QLatin1Char('@') + com::toQDateTime(rows->ColValue(date).toDate()).toString(QStringLiteral("MM-dd"));
            out << row;
        }
        return out.join(QLatin1Char(',')).toStdString();
    };
    EXPECT_EQ(walk(stored("OrdiniClienti", oid)->GetReference(QStringLiteral("Dettagli")), {}), "2,3,1");
    auto listed = table(QStringLiteral("DettagliOrdiniClienti"))->GetDataSource(cn);
    listed->OpenData();
    EXPECT_EQ(walk(listed, QStringLiteral("OrdiniClienti.Data")), "2@02-03,3@02-03,1@02-03");
}
