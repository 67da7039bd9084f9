// The tables around the articles and their own rules: free articles (what a
// new one starts with, its final quantity, the question of a service with a
// stock), the members of article groups (what they take from their article)
// and producers (their codes and company names).

#include "ShopFixture.h"

#include <string>

using qvtest::money;
using qvtest::refusalOf;

namespace {

// Rows are typed and saved the way a form does it, and the tests compare what the tables derive,
// ask or refuse with fixed expectations. A row starts in newRowOf, or in NewReferenceRow for a
// group member, takes its values through type or setColValue, and reaches the archive through
// saveAsAForm, which returns an empty text on success and the refusal otherwise. Typing order
// matters, since derived columns move with each value. The fixture's answers object holds the
// replies prepared for questions and records the questions asked, so a test clears it before the
// save it watches.
class ArticleSideTables : public qvtest::Shop {
protected:
    // The condition 1=0 matches no stored row, so the data source holds nothing but the new row.
    // The caller saves or cancels it.
    std::shared_ptr<clsDataSource> newRowOf(const char *table)
    {
        auto ds = complete(QString::fromUtf8(table), QStringLiteral("1=0"));
        ds->NewRow();
        return ds;
    }
};

TEST_P(ArticleSideTables, AFreeArticleStartsEmptyAndKeepsItsFinalQuantityInStep)
{
    open();
    // The defaults are read before anything is typed, so they come from creating the row alone.
    auto free = newRowOf("ArticoliLiberi");
    for (const char *column : {"PrezzoAcquisto", "PrezzoVendita", "Quantità", "QuantitàTotaleScarichi",
                               "QuantitàTotaleCarichi", "ImportoTotaleVendite", "ImportoTotaleForniture",
                               "QuantitàInOrdineClienti", "QuantitàInOrdineFornitori", "QuantitàFinale", "Tipologia"})
        EXPECT_EQ(free->ColValueStr(QString::fromUtf8(column)), QStringLiteral("0")) << column;
    EXPECT_EQ(free->ColValueStr(QStringLiteral("UnitaMisura.Codice")), QStringLiteral("QntPzz"));
    EXPECT_EQ(free->ColValueStr(QStringLiteral("IVA.Codice")), QStringLiteral("IVADEF"));

    // Each typed quantity moves the final one: stock - ordered by customers + ordered from suppliers.
    const struct {
        const char *column;
        double value;
        double finalQuantity;
    } steps[] = {
        {"Quantità", 10, 10}, {"QuantitàInOrdineClienti", 3, 7}, {"QuantitàInOrdineFornitori", 5, 12}, {"Quantità", 12, 14},
    };
    // The steps build on one row, so their order counts: 10, then 10 - 3 = 7, then 7 + 5 = 12. The
    // last step replaces the stock of 10 instead of adding to it: 12 - 3 + 5 = 14.
    for (const auto &s : steps) {
        free->setColValue(QString::fromUtf8(s.column), s.value);
        EXPECT_EQ(free->ColValueNum(QStringLiteral("QuantitàFinale")).toDouble(), s.finalQuantity) << s.column;
    }
    free->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Trasporto"));
    EXPECT_EQ(qvtest::saveAsAForm(*free).toStdString(), "");
    // The description is the one value given, and it equals that of the row just saved.
    EXPECT_FALSE(refusalOf([&] { add("ArticoliLiberi", {{"Descrizione", "Trasporto"}}); }).isEmpty())
        << "one free article of a description";
}

TEST_P(ArticleSideTables, AFreeServiceWithAStockAsksBeforeItIsAdded)
{
    open();
    const QString question =
        QStringLiteral("Questo tipo di articolo non prevedere l'impostazione di una quantità per la giacenza, continuare ?");
    // The question needs both a service (kind 1) and a quantity; the second and third cases each
    // drop one of the two.
    const struct {
        const char *what;
        int kind;
        double quantity;
        bool asked;
    } cases[] = {
        {"a service with a stock", 1, 5, true},
        {"a service without", 1, 0, false},
        {"an occasional article with a stock", 0, 5, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are set anew in each round, so a recorded question or an unused answer can't
        // carry over into the next case.
        answers->questions.clear();
        answers->answers = {false};
        auto free = newRowOf("ArticoliLiberi");
        // The counter gives each case its own description; a shared one would be refused as a
        // duplicate and hide the result of the question.
        type(*free, {{"Descrizione", QStringLiteral("Voce %1").arg(++n)}, {"Tipologia", c.kind}, {"Quantità", c.quantity}});
        const QString refusal = qvtest::saveAsAForm(*free);
        EXPECT_EQ(answers->questions.contains(question), c.asked);
        // The prepared answer is no, so the save has to fail exactly where the question is
        // expected.
        EXPECT_EQ(refusal.isEmpty(), !c.asked) << "a refused question writes nothing";
        free->CancelRowIfNeeded();
    }
    // Voce 1 was refused; Voce 2 and Voce 3 are stored.
    EXPECT_EQ(texts(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione")).size(), 2);

    // An existing service whose stock changes is not asked about.
    auto stored = row(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione"), QStringLiteral("Voce 2"));
    // Voce 2 is the service saved with a quantity of 0. Giving it 4 makes the same combination
    // that was asked about in the first case, but on a stored row.
    answers->questions.clear();
    stored->setColValue(QStringLiteral("Quantità"), 4.0);
    EXPECT_EQ(qvtest::saveAsAForm(*stored).toStdString(), "");
    EXPECT_FALSE(answers->questions.contains(question));
}

TEST_P(ArticleSideTables, AGroupMemberShowsItsArticleUntilAnotherIsChosen)
{
    open();
    // Saves an article and returns it in the "OID:" form that SetReference takes.
    const auto article = [&](const char *code, double price) {
        auto ds = newArticle();
        ds->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*ds, {{"Codice", code}, {"Descrizione", QStringLiteral("Articolo ") + QString::fromUtf8(code)},
                   {"PercentualeRicarico", 30.0}, {"PrezzoVendita", price}});
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        return QStringLiteral("OID:") + ds->RowOID().toString();
    };
    // At 22 % VAT the final prices are 10 * 1.22 = 12.2 and 5 * 1.22 = 6.1, the amounts expected
    // of the member below.
    const QString oil = article("OL1", 10), wine = article("VN1", 5);
    const com::Variant group = add("GruppiArticoli", {{"Nome", "estate"}, {"Descrizione", "Promozione estate"}, {"Tipo", 2}, {"Note", ""}});
    // The name typed in lower case is stored in capitals, which is why the duplicate further down
    // is spelled ESTATE.
    EXPECT_EQ(texts(QStringLiteral("GruppiArticoli"), QStringLiteral("Nome")), QStringList{QStringLiteral("ESTATE")});

    auto owner = complete(QStringLiteral("GruppiArticoli"), QStringLiteral("OID=") + group.toString());
    auto member = owner->NewReferenceRow(QStringLiteral("Articoli"));
    EXPECT_EQ(member->ColValueNum(QStringLiteral("Quantità")).toDouble(), 1);
    EXPECT_EQ(member->ColValueStr(QStringLiteral("Descrizione")), QString());

    member->SetReference(QStringLiteral("Articolo"), oil);
    EXPECT_EQ(member->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("Articolo OL1"));
    EXPECT_EQ(amountOf(*member, "PrezzoVenditaFinale"), money(12.2)) << "the article's final price";
    // Typing over both values first shows that choosing another article replaces them even when
    // they no longer match the former article.
    type(*member, {{"Descrizione", QStringLiteral("Olio in offerta")}, {"PrezzoVenditaFinale", 9.9}});
    member->SetReference(QStringLiteral("Articolo"), wine);
    EXPECT_EQ(member->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("Articolo VN1")) << "typed over again";
    EXPECT_EQ(amountOf(*member, "PrezzoVenditaFinale"), money(6.1));
    EXPECT_EQ(qvtest::saveAsAForm(*member).toStdString(), "");

    // The two additions change one value each: here the name repeats under a new description, next
    // the description repeats under a new name.
    EXPECT_FALSE(refusalOf([&] { add("GruppiArticoli", {{"Nome", "ESTATE"}, {"Descrizione", "Altra"}, {"Tipo", 0}, {"Note", ""}}); }).isEmpty())
        << "one group of a name";
    EXPECT_EQ(refusalOf([&] { add("GruppiArticoli", {{"Nome", "inverno"}, {"Descrizione", "Promozione estate"}, {"Tipo", 0}, {"Note", ""}}); })
                  .toStdString(),
              "")
        << "descriptions may repeat";
}

TEST_P(ArticleSideTables, AProducerGetsTheNextCodeAndItsDescriptionAsCompanyName)
{
    options().ProgrLen_ClientiForn = 5;
    open();
    // Returns the row unsaved, so a test can look at the proposed code before the save.
    const auto producer = [&](qvtest::Values values) {
        auto ds = newRowOf("Produttori");
        type(*ds, values);
        return ds;
    };
    auto first = producer({{"Codice", "00007"}, {"Descrizione", "Oleificio"}, {"RagioneSociale", "Oleificio Rossi Srl"}});
    ASSERT_EQ(qvtest::saveAsAForm(*first).toStdString(), "");
    auto acme = producer({{"Codice", "ACME"}, {"Descrizione", "Acme"}});
    ASSERT_EQ(qvtest::saveAsAForm(*acme).toStdString(), "");

    // No code is typed. ACME has four characters and is passed over, so 00007 is the largest and
    // 00008 follows, already visible before the save.
    auto next = producer({{"Descrizione", "Cantina Verdi"}});
    EXPECT_EQ(next->ColValueStr(QStringLiteral("Codice")), QStringLiteral("00008")) << "only codes of five digits count";
    EXPECT_EQ(qvtest::saveAsAForm(*next).toStdString(), "");

    // The first producer keeps the company name typed for it; the other two were given none and
    // take their description.
    const std::pair<const char *, const char *> companies[] = {
        {"Oleificio", "Oleificio Rossi Srl"}, {"Acme", "Acme"}, {"Cantina Verdi", "Cantina Verdi"}};
    for (const auto &[description, company] : companies)
        EXPECT_EQ(row(QStringLiteral("Produttori"), QStringLiteral("Descrizione"), QString::fromUtf8(description))
                      ->ColValueStr(QStringLiteral("RagioneSociale")),
                  QString::fromUtf8(company));

    // A code of blanks counts as no code: the save is refused instead of storing it or putting the
    // next number in its place.
    auto blank = producer({{"Codice", "   "}, {"Descrizione", "Senza codice"}});
    EXPECT_TRUE(qvtest::saveAsAForm(*blank).contains(
        QStringLiteral("Impostare un Codice valido per l'identificazione univoca del Produttore")));
    blank->CancelRowIfNeeded();
    // Code and company name are new, so the repeated description is what the save refuses.
    auto twice = producer({{"Codice", "00020"}, {"Descrizione", "Acme"}, {"RagioneSociale", "Acme Due"}});
    EXPECT_FALSE(qvtest::saveAsAForm(*twice).isEmpty()) << "one producer of a description";
    twice->CancelRowIfNeeded();
    // Neither 00020 nor the blank code was written. Sorted by code, digits come before letters.
    EXPECT_EQ(texts(QStringLiteral("Produttori"), QStringLiteral("Codice"), QStringLiteral("Codice")),
              QStringList({"00007", "00008", "ACME"}));
}

// Each test runs once per entry of kEngines, so sorting, uniqueness and rounding have to give the
// same results on each of them.
INSTANTIATE_TEST_SUITE_P(Engines, ArticleSideTables, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
