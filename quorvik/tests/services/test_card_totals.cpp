// The card totals rebuilt from the payments, and the base list's mark-up put
// into every article, with no window.

#include "../tables/delivery/CustomerShop.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/services/CardTotals.h"

#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

namespace {

using namespace Qt::StringLiterals;

class CardTotals : public qvtest::CustomerShop {
protected:
    void pay(const char *document, double amount)
    {
        auto payment = complete(u"PagamentiCliente"_s, u"1=0"_s);
        payment->NewRow();
        payment->SetReference(u"Cliente"_s, u"C1"_s);
        payment->setColValue(u"Documento"_s, QString::fromUtf8(document));
        payment->setColValue(u"DataDocumento"_s, com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime()))));
        payment->setColValue(u"Importo"_s, amount);
        answers->answers = {false};
        ASSERT_EQ(qvtest::saveAsAForm(*payment).toStdString(), "");
    }
    void spoilTotal(const char *code, double value)
    {
        auto card = complete(u"Clienti"_s, u"Codice='"_s + QString::fromUtf8(code) + u'\'');
        card->Events()->setDisableEvents(true);
        card->setColValue(u"TotaleVenduto"_s, value);
        card->UpdateRow();
    }
};

// C1 paid 100.00 and 50.00: 150.00 again after a total spoiled to 999; C2,
// without payments, 0 instead of 12.
TEST_P(CardTotals, TheCustomersTotalsComeBackFromTheirPayments)
{
    add("Clienti", {{"RagioneSociale", "Zanetti Carla"}, {"Codice", "C2"}});
    pay("20", 100);
    pay("21", 50);
    spoilTotal("C1", 999);
    spoilTotal("C2", 12);
    qvtest::RecordedBatchHost host;
    host.answers = {true};
    EXPECT_TRUE(quorvik::batch::RecalcCardTotals(host));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.texts, (QStringList{u"FASE 1 di 2: Ricalcolo dei totali schede Clienti..."_s,
                                       u"FASE 2 di 2: Ricalcolo dei totali schede Fornitori..."_s}));
    EXPECT_EQ(amountOf(*row(u"Clienti"_s, u"Codice"_s, u"C1"_s), "TotaleVenduto"), qvtest::money(150.00));
    EXPECT_EQ(amountOf(*row(u"Clienti"_s, u"Codice"_s, u"C2"_s), "TotaleVenduto"), qvtest::money(0));
}

// The base list's mark-up changed to 45 % in its form reaches every
// article, each priced as typing 45 into its card prices it (the card A4,
// typed by hand before the run, is the measure); answered No, the articles
// keep theirs.
TEST_P(CardTotals, TheBaseMarkupReachesEveryArticleOnlyWhenConfirmed)
{
    const auto editTo = [](double markup) {
        return [markup](clsDataSource &list) {
            list.setColValue(u"PercentualeRicaricoPredefinito"_s, markup);
            list.UpdateRow();
        };
    };
    qvtest::RecordedBatchHost refusing;
    refusing.answers = {true, false};
    EXPECT_FALSE(quorvik::batch::ApplyBaseMarkup(refusing, editTo(40)));
    EXPECT_EQ(refusing.asked.last(), u"Impostare il Ricarico di base < 40 > in tutti gli articoli ?"_s);
    EXPECT_EQ(article(0)->ColValueStr(u"PercentualeRicarico"_s), u"30"_s);

    articles.push_back(storedArticle("A4"));
    auto typed = article(3);
    typed->setColValue(u"PercentualeRicarico"_s, 45.0);
    ASSERT_EQ(qvtest::saveAsAForm(*typed).toStdString(), "");
    const QString price = article(3)->ColValueStr(u"PrezzoVendita"_s);
    const QString markup = article(3)->ColValueStr(u"PercentualeRicarico"_s);
    ASSERT_NE(price, u"10"_s);

    qvtest::RecordedBatchHost host;
    host.answers = {true, true};
    EXPECT_TRUE(quorvik::batch::ApplyBaseMarkup(host, editTo(45)));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(article(i)->ColValueStr(u"PrezzoVendita"_s), price) << i;
        EXPECT_EQ(article(i)->ColValueStr(u"PercentualeRicarico"_s), markup) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CardTotals, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
