// Customer orders as typed into their rows and offered in their lists:
// refused quantities, the rounding type, the payment type's bank, the row
// tables' upgrades, hand-set fulfilment and the lists of orders and rows.

#include "CustomerOrdersFixture.h"

using qvtest::CustomerOrders;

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
