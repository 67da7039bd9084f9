#pragma once

// A shop selling on the program's archive: the customer C1 and the
// articles A1, A2, A3 priced 10.00 (VAT excluded) with 100 in stock, the
// administrator logged in, the clock fixed on 14 March 2026; sales are
// made through the form's sequence.

#include "../articles/ShopFixture.h"

#include "../../support/SaleSequence.h"

#include "quorvik/services/Clock.h"

#include <QDateTime>

#include <memory>
#include <utility>
#include <vector>

namespace qvtest {

class SalesShop : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        open();
        quorvik::program().CurrentOperatorOID = row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
        add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
        for (const char *code : {"A1", "A2", "A3"}) articles.push_back(storedArticle(code));
    }
    void TearDown() override
    {
        quorvik::clock::release();
        Shop::TearDown();
    }
    /// An article priced 10.00 (VAT excluded) with 100 in stock.
    com::Variant storedArticle(const char *code)
    {
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0},
                        {"Quantità", 100.0}});
        EXPECT_EQ(saveAsAForm(*article).toStdString(), "") << code;
        return article->RowOID();
    }
    /// An article of 5000 in stock without markup at the VAT code given,
    /// its prices then typed as given, saved as its form saves it (yes to
    /// its question).
    com::Variant typedArticle(const char *code, const char *vat, const std::vector<std::pair<const char *, double>> &typed)
    {
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 0.0}, {"Quantità", 5000.0}});
        article->SetReference(QStringLiteral("IVA"), QString::fromUtf8(vat));
        for (const auto &[column, value] : typed) article->setColValue(QString::fromUtf8(column), value);
        answers->answers = {true};
        EXPECT_EQ(saveAsAForm(*article).toStdString(), "") << code;
        return article->RowOID();
    }
    std::shared_ptr<clsDataSource> article(int i)
    {
        auto ds = complete(QStringLiteral("Articoli"), QStringLiteral("1=1"));
        EXPECT_TRUE(ds->FindRowOID(articles[size_t(i)]));
        return ds;
    }
    /// The resellers' list "RIVENDITORI": A1 has a price of its own on it
    /// (8.00), and A3 is made to ignore the lists.
    com::Variant resellersList()
    {
        const com::Variant list = add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
        article(0)->AddReferenceRow(QStringLiteral("ListiniPersonalizzati"),
                                    {{QStringLiteral("Listino"), list}, {QStringLiteral("PrezzoVendita"), 8.0}});
        auto a3 = article(2);
        a3->setColValue(QStringLiteral("IgnoraListiniPredefiniti"), true);
        EXPECT_EQ(qvtest::saveAsAForm(*a3).toStdString(), "");
        return list;
    }
    QString stockOf(int i) { return article(i)->ColValueStr(QStringLiteral("Quantità")); }
    QString soldOf(int i) { return article(i)->ColValueStr(QStringLiteral("ImportoTotaleVendite")); }

    /// A sale begun for the customer and the document type given.
    std::unique_ptr<SaleSequence> sale(const char *customer, const char *documentType)
    {
        auto sale = std::make_unique<SaleSequence>(cn, table(QStringLiteral("Vendite")));
        answers->answers.clear();
        sale->header(QString::fromUtf8(customer), QString::fromUtf8(documentType));
        return sale;
    }
    std::unique_ptr<SaleSequence> receipt() { return sale("C1", "SCONTRINO FISCALE"); }
    std::vector<com::Variant> articles;
};

} // namespace qvtest
