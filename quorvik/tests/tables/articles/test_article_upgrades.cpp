// Archives of older versions brought up to date: the articles and the free
// articles take the totals kept under their former column names, the final
// prices and the defaults their version lacked; the correlated codes of an
// old archive lose their repeated codes, the articles of a repeated code
// following the code that stays.

#include "ShopFixture.h"

#include "../../support/OldVersions.h"

#include "quorvik/tables/articles/CodiciCorrelati.h"

#include <string>

using qvtest::refusalOf;

namespace {

class ArticleUpgrades : public qvtest::Shop {
protected:
    /// Takes the archive's table back to an older version: its stored
    /// version, columns under the names that version gave them, and the
    /// values of its one row as that version left them.
    void asOlderVersion(const QString &table, double version, const QString &values)
    {
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE vy_MainProperties SET Version = %1 WHERE Name = '%2'")
                                   .arg(version)
                                   .arg(table));
        // Without the tables' stamp the next opening compares every table's version.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM vy_Parameters WHERE Name = 'DBTablesStructID'"));
        for (const char *column : {"QuantitàForniture", "QuantitàVendite", "QuantitàOrdiniClienti",
                                   "QuantitàOrdiniFornitori", "QuantitàTotaleForniture", "QuantitàTotaleVendite"})
            cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE %1 ADD %2 DOUBLE").arg(table, QString::fromUtf8(column)));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE %1 SET QuantitàForniture = 7, QuantitàVendite = 3, "
                                              "QuantitàOrdiniClienti = 2, QuantitàOrdiniFornitori = 4, "
                                              "QuantitàTotaleForniture = 17, QuantitàTotaleVendite = 13, "
                                              "QuantitàTotaleCarichi = 1, QuantitàTotaleScarichi = 1, "
                                              "QuantitàInOrdineClienti = 1, QuantitàInOrdineFornitori = 1")
                                   .arg(table)
                               + values);
        // The next opening reads the archive afresh, as the new version's first start does.
        cn->Disconnect(true);
        cn.reset();
    }
    /// The values of the columns of the table's one row.
    QStringList valuesOf(const QString &table, std::initializer_list<const char *> columns)
    {
        auto ds = rows(table);
        EXPECT_TRUE(ds->RowFirst());
        QStringList out;
        for (const char *column : columns) out << QString::number(ds->ColValue(QString::fromUtf8(column)).toDouble());
        return out;
    }
};

TEST_P(ArticleUpgrades, AnArticleOfAnOlderVersionTakesItsFormerTotalsItsFinalPriceAndItsChargesCleared)
{
    // Step by step: the final price (below 4.8), the former totals (below 5),
    // the unit charges cleared (below 5.1), the totals renamed again in 5.0-5.2.
    const struct {
        double from;
        QStringList values;  // final price, unit charges, loads, unloads, ordered by customers, from suppliers
    } cases[] = {
        {4.5, {"12.2", "0", "7", "3", "2", "4"}},
        {5.0, {"99", "0", "17", "13", "1", "1"}},
        {5.2, {"99", "5", "17", "13", "1", "1"}},
        {5.3, {"99", "5", "1", "1", "1", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        startEmptyArchive();
        open();
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", "A1"}, {"Descrizione", "Olio"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
        ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
        asOlderVersion(QStringLiteral("Articoli"), c.from, QStringLiteral(", PrezzoFinale = 99, CostoOneriUnitario = 5"));

        open();

        EXPECT_EQ(valuesOf(QStringLiteral("Articoli"), {"PrezzoFinale", "CostoOneriUnitario", "QuantitàTotaleCarichi",
                                                        "QuantitàTotaleScarichi", "QuantitàInOrdineClienti",
                                                        "QuantitàInOrdineFornitori"}),
                  c.values);
    }
}

TEST_P(ArticleUpgrades, ACompleteCheckOfACurrentArchiveLeavesTheArticlesAsTheyAre)
{
    open();
    auto article = newArticle();
    article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
    type(*article, {{"Codice", "A1"}, {"Descrizione", "Olio"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
    ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET CostoOneriUnitario = 0.5, PrezzoFinale = 12.21"));

    // The components view is checked too: its own older version is no
    // older version of the articles.
    database->DB_CheckUpdate(*cn, true, true);

    EXPECT_EQ(valuesOf(QStringLiteral("Articoli"), {"CostoOneriUnitario", "PrezzoFinale"}),
              QStringList({"0.5", "12.21"}));
}

// An archive of the version before the articles said which of their prices
// was typed gains the column and keeps its articles; an article whose price
// is the four-decimal net its final price gives back (4.90 at 22 %: 4.0164)
// was billed at that final price, and is marked as priced with VAT; a net
// price in cents (12.34, final 15.05) or one its final price does not give
// back (4.015, final 4.90) stays a net price.
TEST_P(ArticleUpgrades, AnArchiveThatDidNotSayWhichPriceWasTypedGainsTheColumnAndKeepsItsArticles)
{
    open();
    const struct {
        const char *code;
        const char *price;
        const char *finalPrice;
        bool withVat;
    } cases[] = {
        {"A1", "4,0164", "4,9", true},
        {"A2", "12,34", "15,05", false},
        {"A3", "4,015", "4,9", false},
    };
    for (const auto &c : cases) {
        auto ds = newArticle();
        ds->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*ds, {{"Codice", c.code}, {"Descrizione", c.code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoVendita = %1, PrezzoFinale = %2 WHERE Codice = '%3'")
                                   .arg(QString::fromUtf8(c.price).replace(u',', u'.'),
                                        QString::fromUtf8(c.finalPrice).replace(u',', u'.'), QString::fromUtf8(c.code)));
    }
    const QStringList oids = texts(QStringLiteral("Articoli"), QStringLiteral("OID"), QStringLiteral("Codice"));
    // The archive as the version before left it: no column, version 7.3.
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE Articoli DROP COLUMN PrezzoIvaCompresa"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE vy_MainProperties SET Version = 7.3 WHERE Name = 'Articoli'"));
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM vy_Parameters WHERE Name = 'DBTablesStructID'"));
    cn->Disconnect(true);
    cn.reset();

    open();

    EXPECT_EQ(texts(QStringLiteral("Articoli"), QStringLiteral("OID"), QStringLiteral("Codice")), oids);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        auto ds = complete(QStringLiteral("Articoli"), QStringLiteral("Codice='%1'").arg(QString::fromUtf8(c.code)));
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("PrezzoVendita")), QString::fromUtf8(c.price));
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("PrezzoFinale")), QString::fromUtf8(c.finalPrice));
        EXPECT_EQ(ds->ColValueBool(QStringLiteral("PrezzoIvaCompresa")), c.withVat);
    }
}

TEST_P(ArticleUpgrades, AFreeArticleOfAnOlderVersionTakesTheTotalsOfItsFormerColumns)
{
    const struct {
        double from;
        QStringList totals;  // loads, unloads, ordered by customers, ordered from suppliers
    } cases[] = {
        {1.5, {"7", "3", "2", "4"}},
        {2.0, {"17", "13", "1", "1"}},
        {2.5, {"1", "1", "1", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        startEmptyArchive();
        open();
        add("ArticoliLiberi", {{"Descrizione", "Trasporto"}});
        asOlderVersion(QStringLiteral("ArticoliLiberi"), c.from, {});

        open();

        EXPECT_EQ(valuesOf(QStringLiteral("ArticoliLiberi"), {"QuantitàTotaleCarichi", "QuantitàTotaleScarichi",
                                                              "QuantitàInOrdineClienti", "QuantitàInOrdineFornitori"}),
                  c.totals);
    }
}

TEST_P(ArticleUpgrades, RepeatedCorrelatedCodesOfAnOldArchiveBecomeOneThatTheirArticlesShare)
{
    open(qvtest::programWithTableAt<quorvik::CodiciCorrelati>(1.1));
    // Codes without a supplier: the unique index lets them repeat.
    for (const char *code : {"K1", "K1", "K1", "k1", "K2"})
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO CodiciCorrelati (Codice, Note) VALUES ('%1', '')")
                                   .arg(QString::fromUtf8(code)));
    const QStringList oids = texts(QStringLiteral("CodiciCorrelati"), QStringLiteral("OID"));
    ASSERT_EQ(oids.size(), 5);
    const auto article = [&](const char *code, const QString &codes) {
        auto ds = newArticle();
        ds->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*ds, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
        ds->SetReference(QStringLiteral("CodiciCorrelati"), QStringLiteral("OID:") + codes);
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        return ds->RowOID();
    };
    const com::Variant first = article("A1", oids[0]);
    const com::Variant both = article("A2", oids[1] + QLatin1Char(',') + oids[4]);
    const com::Variant lowerCase = article("A3", oids[3]);

    open();

    // The last K1 stays; the code in another case is another code.
    EXPECT_EQ(texts(QStringLiteral("CodiciCorrelati"), QStringLiteral("OID")), QStringList({oids[2], oids[3], oids[4]}));
    const auto codesOf = [&](const com::Variant &oid) {
        auto ds = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + oid.toString());
        QStringList codes;
        auto linked = ds->GetReference(QStringLiteral("CodiciCorrelati"));
        for (bool more = !linked->DataEmpty() && linked->RowFirst(); more; more = linked->RowNext())
            codes << linked->RowOID().toString();
        codes.sort();
        return codes;
    };
    EXPECT_EQ(codesOf(first), QStringList{oids[2]});
    QStringList expectedBoth{oids[2], oids[4]};
    expectedBoth.sort();
    EXPECT_EQ(codesOf(both), expectedBoth);
    EXPECT_EQ(codesOf(lowerCase), QStringList{oids[3]});

    // The index of a code once per supplier still holds after the upgrade.
    const QString supplier = QStringLiteral("OID:") + add("Fornitori", {{"RagioneSociale", "Ingrosso Sud"}}).toString();
    EXPECT_EQ(refusalOf([&] { add("CodiciCorrelati", {{"Codice", "K9"}, {"Fornitore", supplier}}); }).toStdString(), "");
    EXPECT_FALSE(refusalOf([&] { add("CodiciCorrelati", {{"Codice", "K9"}, {"Fornitore", supplier}}); }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticleUpgrades, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
