// Customer orders, quotes and pro-forma documents as the order form enters
// them: numbered within their year in one sequence, taking the customer's
// defaults, committing their articles' quantities until the sales and
// delivery notes linked to them evade the rows.

#include "CustomerOrdersFixture.h"

using qvtest::CustomerOrders;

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

    // Partly fulfilled by a sale of 4: only the 6 still to deliver move, and the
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

// An order of 10 deleted with its rows, as the order window cancels a new
// one or the list deletes a stored one, gives back the 10 it committed; a
// quote committed nothing and takes nothing. On a connection that keeps its
// transactions and on one that does not: the deletion is committed.
TEST_P(CustomerOrders, AnOrderDeletedWithItsRowsGivesBackWhatItCommittedAndAQuoteNothing)
{
    struct Case {
        int kind;
        bool confirmed;
        const char *committed;
    };
    const Case cases[] = {{0, false, "100/10/90"}, {2, false, "100/10/90"}, {1, false, "100/0/100"},
                          {0, true, "100/10/90"},  {1, true, "100/0/100"}};
    for (const bool transactions : {false, true}) {
        cn->setUseTransaction(transactions);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.confirmed ? ", confirmed" : ", new")
                                            << (transactions ? ", in a transaction" : ""));
            std::shared_ptr<clsDataSource> doomed;
            std::unique_ptr<qvtest::PurchaseSequence> entry;
            if (c.confirmed) {
                const com::Variant oid = confirmedOrder(10, c.kind);
                cn->BeginTrans(false);
                doomed = stored("OrdiniClienti", oid);
            } else {
                // The window writes a new order's header at once, unconfirmed.
                entry = order(c.kind);
                entry->document().UpdateRow();
                entry->add(articles[0], "QuantitàOrdine", 10, 10);
                doomed = entry->document().shared_from_this();
            }
            EXPECT_EQ(quantities(0), c.committed);

            doomed->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            if (cn->TransStarted()) cn->CommitTrans();

            EXPECT_EQ(quantities(0), "100/0/100");
            EXPECT_EQ(complete(QStringLiteral("DettagliOrdiniClienti"), QStringLiteral("1=1"))->RowCount(true), 0);
        }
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

// A free row typed with the description of a free article already stored
// takes that free article.
TEST_P(CustomerOrders, ASecondFreeRowOfTheSameDescriptionTakesTheStoredFreeArticle)
{
    QStringList parents;
    for (int n = 0; n < 2; ++n) {
        auto entry = order();
        auto rows = freeRow(entry->document(),
                            {{"Descrizione", "Montaggio"}, {"QuantitàOrdine", 1.0}, {"PrezzoUnitario", 7.0}});
        parents << rows->ParentRowOID().toString();
        entry->confirm();
    }
    auto stored = complete(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione='Montaggio'"));
    ASSERT_EQ(stored->RowCount(), 1);
    EXPECT_EQ(parents, QStringList(2, stored->RowOID().toString()));
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerOrders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
