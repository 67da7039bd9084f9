// An article's life outside its prices: what a new one starts with, its
// automatic and quick codes, the questions of a save, the input a save
// refuses without writing half of it, and bills of materials.

#include "ShopFixture.h"

#include "quorvik/documents/arith/modGlobal_prices.h"

#include "table/clsTable.h"

#include <functional>
#include <string>
#include <vector>

using qvtest::money;
using qvtest::refusalOf;

namespace {

using namespace Qt::StringLiterals;

// Articles are typed into a data source and saved as a form would save them, and the tests check
// the defaults, codes, questions, refusals and derived prices that result. typedArticle prepares
// an unsaved row, and storedArticle adds a markup and a price, saves it and returns its OID.
// Values are typed in the order given, and later ones act on what the earlier ones derived.
// Replies to questions are queued in the fixture's answers before the step that asks, and the
// questions put are read back from there. After a refusal the tests look at the archive as well as
// at the row, and cancel the row before going on to the next case.
const QString kCodice = QStringLiteral("Codice");
// A markup typed before the price stays: no cost follows from it yet.
const qvtest::Values kPriced = {{"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}};

class Articles : public qvtest::Shop {
protected:
    /// A new article of the blank sector with a description, its other
    /// values typed in order.
    std::shared_ptr<clsDataSource> typedArticle(const char *description, qvtest::Values values = {})
    {
        // The reference to the sector with the empty description is set before the values, so each
        // test's own values are typed last and can replace what came before.
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        article->setColValue(QStringLiteral("Descrizione"), QString::fromUtf8(description));
        type(*article, values);
        return article;
    }
    /// An article saved at a markup of 30 and a price of 10, the values
    /// typed after those.
    com::Variant storedArticle(const char *description, qvtest::Values values = {})
    {
        // The extra values come after the markup of 30 and the price of 10, so a price among them
        // replaces the 10.
        auto article = typedArticle(description, kPriced);
        type(*article, values);
        const QString refusal = qvtest::saveAsAForm(*article);
        // A fatal ASSERT needs a function returning void, and this one returns the OID. A failed
        // save is therefore reported with the description while the test goes on.
        EXPECT_EQ(refusal.toStdString(), "") << description;
        return article->RowOID();
    }
    // The codes come back sorted as text, so expected lists have to be written in that order and
    // not in the order of saving.
    QStringList storedCodes() { return texts(QStringLiteral("Articoli"), kCodice, kCodice); }
};

TEST_P(Articles, ANewArticleStartsFromTheBaseListsMarkupTheBlankStoreAndTheDefaultUnit)
{
    open();
    // The new markup has to be stored before the article is created, since that is when the
    // default is taken over.
    auto base = row(QStringLiteral("Listini"), QStringLiteral("Descrizione"), QStringLiteral("< BASE >"));
    base->setColValue(QStringLiteral("PercentualeRicaricoPredefinito"), 25.0);
    base->UpdateRow();
    // Its quick code 11B is what the next article counts on from: the number rises by one and the
    // letter stays, giving 12B. Its markup of 30 also shows that the expected 25 comes from the
    // base list and not from the last article.
    storedArticle("Primo", {{"CodiceRapido", "11B"}});

    // Nothing is typed into this article, not even a sector, so each value compared below is a
    // default.
    auto article = newArticle();

    const std::pair<const char *, const char *> expected[] = {
        {"DescrizioneBreve", ""}, {"Quantità", "0"},       {"QuantitàTotaleScarichi", "0"}, {"ImportoTotaleVendite", "0"},
        {"QuantitàFinale", "0"},  {"ScortaMinima", "1"},   {"CodiceAggiuntivo", ""},        {"PrezzoAcquisto", "0"},
        {"PrezzoAcquistoMedio", "0"}, {"ImportoTasseUnitario", "0"}, {"PercentualeRicarico", "25"},
        {"Dettagli", ""},         {"Note", ""},            {"AbilitaAnteprima", "True"},     {"Tipologia", "0"},
        {"IgnoraListiniPredefiniti", "False"}, {"Stato", "0"}, {"VariazionePrezzoVendita", "0"},
        {"Deposito.Deposito", "Magazzino"}, {"UnitaMisura.Codice", "QntPzz"}, {"CodiceRapido", "12B"},
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(article->ColValueStr(QString::fromUtf8(column)), QString::fromUtf8(value)) << column;
    EXPECT_FALSE(article->ColValueIsNull(QStringLiteral("DataInserimento")));
    EXPECT_TRUE(article->ColValueStr(kCodice).isEmpty()) << "the code comes with the save";
}

TEST_P(Articles, AnArticleSavedWithoutCodeGetsTheNextNumberOfTheConfiguredLength)
{
    open();
    // Codes of different lengths lie side by side, and one of five characters is no number. Each
    // code also serves as the description.
    for (const char *code : {"00007", "00012", "123", "ABCDE", "007"}) storedArticle(code, {{"Codice", code}});
    struct Case {
        int16_t length;
        const char *code;  // nullptr: none, the save is refused
    };
    // Codes of the configured length count. At 5 the largest number is 00012, and ABCDE is passed
    // over, giving 00013; at 3 it is 123, giving 124; at 2 there is none yet, so numbering starts
    // at 01. A length of 0 gives no code at all.
    const Case cases[] = {{5, "00013"}, {3, "124"}, {2, "01"}, {0, nullptr}};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        // The length is set before the save because the code is worked out there. The codes added
        // by earlier rounds have other lengths and don't disturb the later ones.
        options().ProgrLen_Articoli = c.length;
        auto article = typedArticle("Nuovo", kPriced);

        const QString refusal = qvtest::saveAsAForm(*article);

        if (c.code) {
            EXPECT_EQ(refusal.toStdString(), "");
            EXPECT_EQ(article->ColValueStr(kCodice), QString::fromUtf8(c.code));
        } else {
            EXPECT_FALSE(refusal.isEmpty()) << "the code is required";
            EXPECT_TRUE(article->ColValueStr(kCodice).isEmpty());
        }
        // The refused round leaves an unsaved row behind, which is dropped before the next article
        // is made.
        article->CancelRowIfNeeded();
    }
    // The order is that of text: 007 follows 00013 because its third character is larger, and 01
    // follows 007 because its second one is.
    EXPECT_EQ(storedCodes(), QStringList({"00007", "00012", "00013", "007", "01", "123", "124", "ABCDE"}));
}

TEST_P(Articles, ALargestCodeThatIsNoNumberLeavesTheCodeEmptyAndSaysSo)
{
    open();
    // This code has five characters made of digits and separators, the length used for automatic
    // codes here, yet no next number can be counted from it.
    storedArticle("Strano", {{"Codice", "9,.,9"}});
    answers->notices.clear();
    answers->questions.clear();
    auto article = typedArticle("Nuovo", kPriced);

    EXPECT_FALSE(qvtest::saveAsAForm(*article).isEmpty()) << "the code is required";

    EXPECT_TRUE(article->ColValueStr(kCodice).isEmpty());
    // The message may arrive as a question or as a notice; the two lists are joined so that either
    // way is accepted.
    const QStringList said = answers->questions + answers->notices;
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.first().endsWith(QStringLiteral("\r\rControllare le impostazioni..."))) << said.first().toStdString();
    // The same row is used again after the refusal: a code typed by hand is enough to save it.
    article->setColValue(kCodice, QStringLiteral("A1"));
    EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
    EXPECT_EQ(storedCodes(), QStringList({"9,.,9", "A1"})) << "the data source goes on";
}

TEST_P(Articles, SavingAsksTheQuestionsOfTheValuesAndARefusalWritesNothing)
{
    struct Case {
        const char *what;
        qvtest::Values values;
        const char *question;  // nullptr: none
        // The reply prepared for the question. A no stops the save for the markup and the service,
        // but for the differing list price it saves the article and keeps the list price.
        bool consent;
        const char *listPrice;  // the list price then stored; nullptr: nothing stored
    };
    // The markups of 0.5 and 1.01 lie on either side of the 1 % limit. In the last two cases the
    // list price of 10 is typed before the selling price of 9, so the two differ when the save
    // begins; yes stores a list price of 9, no leaves it at 10.
    const Case cases[] = {
        {"a markup of 1% or less", {{"PercentualeRicarico", 0.5}},
         "La percentuale di ricarico [0,5] dell'articolo [Prova] non risulta coerente, continuare ?", false, nullptr},
        {"a markup just above 1%", {{"PrezzoVendita", 10.0}, {"PercentualeRicarico", 1.01}}, nullptr, false, ""},
        {"a new service in stock",
         {{"PercentualeRicarico", 30.0}, {"Tipologia", int16_t(1)}, {"Quantità", 3.0}},
         "Questo tipo di articolo non prevedere l'impostazione di una quantità per la giacenza, continuare ?", false,
         nullptr},
        {"a fixed price off the list, the list follows",
         {{"PercentualeRicarico", 30.0}, {"VariazionePrezzoVendita", int16_t(1)}, {"PrezzoVenditaListino", 10.0},
          {"PrezzoVendita", 9.0}},
         "< PREZZO LISTINO DIFFERENTE >\r\rAggiornare il prezzo di listino con il prezzo di vendita ?\r\r([No] per "
         "mantenere il listino differente",
         true, "9"},
        {"a fixed price off the list, the list stays",
         {{"PercentualeRicarico", 30.0}, {"VariazionePrezzoVendita", int16_t(1)}, {"PrezzoVenditaListino", 10.0},
          {"PrezzoVendita", 9.0}},
         "< PREZZO LISTINO DIFFERENTE >\r\rAggiornare il prezzo di listino con il prezzo di vendita ?\r\r([No] per "
         "mantenere il listino differente",
         false, "10"},
    };
    open();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answers->questions.clear();
        // One reply per round, replaced each time, so that a reply left over from a case without a
        // question can't answer the next one.
        answers->answers = {c.consent};
        auto article = typedArticle("Prova", c.values);

        const QString refusal = qvtest::saveAsAForm(*article);

        if (c.question) {
            // This has to be fatal: with an empty list the call to first() on the next line would
            // have nothing to read.
            ASSERT_EQ(answers->questions.size(), 1);
            EXPECT_EQ(answers->questions.first(), QString::fromUtf8(c.question));
        } else {
            EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(u'|').toStdString();
        }
        // The table is emptied after each round, so the list holds the article of this case or
        // nothing. An empty text in the list means a stored article without a list price, which
        // differs from an empty list.
        const QStringList stored = texts(QStringLiteral("Articoli"), QStringLiteral("PrezzoVenditaListino"));
        if (c.listPrice) {
            EXPECT_EQ(refusal.toStdString(), "");
            EXPECT_EQ(stored, QStringList{QString::fromUtf8(c.listPrice)});
        } else {
            EXPECT_FALSE(refusal.isEmpty());
            EXPECT_TRUE(stored.isEmpty());
        }
        article->CancelRowIfNeeded();
        // Clears the article directly in the database, so the next case counts from an empty table
        // and no question about deleting can mix with those being checked.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli"));
    }
}

TEST_P(Articles, ChangingTheCodeOfAStoredArticleAsksFirst)
{
    open();
    auto article = typedArticle("Prova", {{"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}, {"Codice", "A1"}});
    ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
    EXPECT_TRUE(answers->questions.isEmpty()) << "typing the code of a new article asks nothing";
    // The replies are used in order: no for the change to A2, yes for the change to A3.
    answers->answers = {false, true};

    // The question comes while the code is typed and not at the save. A no refuses the assignment
    // and leaves A1 in the row.
    EXPECT_FALSE(refusalOf([&] { article->setColValue(kCodice, QStringLiteral("A2")); }).isEmpty());
    EXPECT_EQ(article->ColValueStr(kCodice), QStringLiteral("A1"));
    article->setColValue(kCodice, QStringLiteral("A3"));
    EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");

    // One question for each change of code; the save that follows asks nothing more.
    EXPECT_EQ(answers->questions.size(), 2);
    EXPECT_TRUE(answers->questions.first().startsWith(QStringLiteral("La variazione del Codice interno")));
    // The stored article was renamed: A1 is gone and no second article appeared.
    EXPECT_EQ(storedCodes(), QStringList{QStringLiteral("A3")});
}

TEST_P(Articles, BadInputIsRefusedWithoutWritingHalfOfIt)
{
    open();
    // The second store is needed for the last part of the test, where the same code is accepted
    // there.
    add("Depositi", {{"Deposito", "Negozio"}});
    storedArticle("Olio", {{"Codice", "OLIO"}});
    struct Case {
        const char *what;
        // The bad input is a function because the cases use different calls: one sets a column,
        // the other a reference.
        std::function<void(clsDataSource &)> input;
    };
    const Case cases[] = {
        {"the same code twice in one store", [](clsDataSource &ds) { ds.setColValue(kCodice, QStringLiteral("OLIO")); }},
        {"a VAT code that is not there", [](clsDataSource &ds) { ds.SetReference(QStringLiteral("IVA"), QStringLiteral("OID:99999")); }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto article = typedArticle("Olio bis", {{"PercentualeRicarico", 30.0}, {"Codice", "BIS"}, {"PrezzoVendita", 20.0}});

        // The refusal may come from the input itself or from the save, and one of them is enough.
        // When the input is refused, the && stops there and the save isn't tried.
        EXPECT_FALSE(refusalOf([&] { c.input(*article); }).isEmpty() && qvtest::saveAsAForm(*article).isEmpty());

        EXPECT_EQ(storedCodes(), QStringList{QStringLiteral("OLIO")});
        // The price of 20 typed before the bad input still gives 20 * 1.22 = 24.4, and the VAT
        // code is still the default one, so the refused value left no trace in the row.
        EXPECT_EQ(amountOf(*article, "PrezzoFinale"), money(24.4)) << "the derived prices stand";
        EXPECT_EQ(article->ColValueStr(QStringLiteral("IVA.Codice")), QStringLiteral("IVADEF"));
        article->CancelRowIfNeeded();
    }

    auto inShop = typedArticle("Olio del negozio", {{"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}, {"Codice", "OLIO"}});
    // The store is changed after the code OLIO was typed, when the row still stood in the default
    // store. A code has to be unique within its store, and that is settled at the save.
    inShop->SetReference(QStringLiteral("Deposito"), oidOf("Depositi", "Deposito", "Negozio"));
    EXPECT_EQ(qvtest::saveAsAForm(*inShop).toStdString(), "") << "another store takes the same code";
    EXPECT_EQ(texts(QStringLiteral("Articoli"), QStringLiteral("Deposito.Deposito"), QStringLiteral("Deposito.Deposito")),
              QStringList({"Magazzino", "Negozio"}));
}

TEST_P(Articles, APriceTypedAsTextLeavesThePricesInLineAndTheArticleUsable)
{
    open();
    auto article = typedArticle("Olio", kPriced);
    // The prices are read from the row, so the loop compares with what really stood there before
    // the refused texts.
    const com::Currency price = amountOf(*article, "PrezzoVendita");
    const com::Currency final = amountOf(*article, "PrezzoFinale");

    // The first text holds no number at all; the second starts with one, so a lenient conversion
    // would take 12.5 from it.
    for (const char *typed : {"dieci", "12.5 euro"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(refusalOf([&] { article->setColValue(QStringLiteral("PrezzoVendita"), QString::fromUtf8(typed)); })
                        .contains(QStringLiteral("[Articoli.PrezzoVendita]")))
            << "a text that is no price is refused";
        EXPECT_EQ(amountOf(*article, "PrezzoVendita"), price) << "neither 0 nor its leading number";
        EXPECT_EQ(amountOf(*article, "PrezzoFinale"), final);
    }
    // A price typed the Italian way is a price.
    type(*article, {{"PrezzoVendita", com::Variant(QStringLiteral("12,5"))}});
    EXPECT_EQ(amountOf(*article, "PrezzoVendita"), money(12.5));
    // The net price of 12.5 gives 12.5 * 1.22 = 15.25.
    EXPECT_EQ(amountOf(*article, "PrezzoFinale"), quorvik::modGlobal::grossFromNet(money(12.5), 22, qvtest::kEuro));

    type(*article, {{"PrezzoVendita", 8.0}});
    EXPECT_EQ(amountOf(*article, "PrezzoFinale"), money(9.76));
    EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
    // One article with the first automatic code: the refused texts led to no extra row.
    EXPECT_EQ(storedCodes(), QStringList{QStringLiteral("00001")});
}

// No rule lets a price be negative: typed or derived, a negative price
// refuses the save naming its field, and the archive keeps what it had.
TEST_P(Articles, ANegativePriceRefusesTheSaveNamingItsFieldAndKeepsTheStoredPrice)
{
    open();
    const com::Variant oid = storedArticle("Olio", {{"Codice", "OLIO"}});
    const QStringList prices = {u"PrezzoAcquisto"_s, u"PrezzoVendita"_s, u"PrezzoFinale"_s, u"PrezzoVenditaListino"_s};
    QStringList before;
    // One article is stored, so each column adds one value and the list holds its four prices in
    // the order of the names.
    for (const QString &price : prices) before << texts(u"Articoli"_s, price);
    struct Case {
        const char *what;
        qvtest::Values typed;
        const char *field;
        const char *label;
    };
    // The final price of -6.1 gives a net price of -6.1 / 1.22 = -5, so the refusal names the
    // selling price and not the field that was typed. The list price of -0.01 shows that a single
    // cent below 0 is enough.
    const Case cases[] = {
        {"a selling price", {{"PrezzoVendita", -5.0}}, "PrezzoVendita", "Prezzo Vendita"},
        // The net price follows the final price typed.
        {"a final price", {{"PrezzoFinale", -6.1}}, "PrezzoVendita", "Prezzo Vendita"},
        {"a purchase price", {{"PrezzoAcquisto", -1.0}}, "PrezzoAcquisto", "Prezzo Acquisto"},
        {"a list price", {{"PrezzoVenditaListino", -0.01}}, "PrezzoVenditaListino", "Prezzo Vendita Listino"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The article is loaded by its OID in each round, so the case starts from the stored
        // prices and not from those typed in the round before.
        auto article = this->stored("Articoli", oid);
        type(*article, c.typed);

        const QString refusal = qvtest::saveAsAForm(*article);

        EXPECT_TRUE(refusal.contains(u"Valore non ammesso per il campo <"_s + QString::fromUtf8(c.label) + u">: un prezzo non può essere negativo"_s))
            << refusal.toStdString();
        // The message carries the label shown to the user, while the row reports the column name,
        // by which the field can be found.
        EXPECT_EQ(article->RemarkableFieldName(), QString::fromUtf8(c.field));
        article->CancelRowIfNeeded();
        QStringList after;
        for (const QString &price : prices) after << texts(u"Articoli"_s, price);
        EXPECT_EQ(after, before);
    }
    // Zero is the boundary: the rule refuses what lies below it.
    auto free = typedArticle("Omaggio", {{"PercentualeRicarico", 30.0}, {"PrezzoVendita", 0.0}});
    EXPECT_EQ(qvtest::saveAsAForm(*free).toStdString(), "") << "a price of 0 is a price";
}

TEST_P(Articles, BillsOfMaterialsNumberTheirLinesByPosition)
{
    open();
    std::vector<com::Variant> parts;
    for (const char *name : {"Telaio", "Ruota", "Sella"})
        parts.push_back(storedArticle(name));
    const com::Variant bicycle = storedArticle("Bicicletta");
    const com::Variant tandem = storedArticle("Tandem");
    // Loads the owning article, adds one line to its bill of materials and returns the refusal of
    // the save. SetParent names the article used as the part. The position isn't typed, so the
    // numbers checked below come from the table.
    const auto addLine = [&](const com::Variant &article, const com::Variant &part, double quantity) {
        auto owner = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString());
        auto line = owner->NewReferenceRow(QStringLiteral("Componenti"));
        line->SetParent(part);
        line->setColValue(QStringLiteral("Quantita"), quantity);
        return qvtest::saveAsAForm(*line);
    };

    EXPECT_EQ(addLine(bicycle, parts[0], 1).toStdString(), "");
    EXPECT_EQ(addLine(bicycle, parts[1], 2).toStdString(), "");
    EXPECT_EQ(addLine(tandem, parts[1], 2).toStdString(), "");
    EXPECT_EQ(addLine(bicycle, parts[2], 0).toStdString(), "") << "a quantity of 0 passes";
    // The same part as in the line before, so the negative quantity is what differs. The refused
    // line takes no position, and the bicycle keeps three lines.
    EXPECT_TRUE(addLine(bicycle, parts[2], -1).endsWith(QStringLiteral("Quantità non valida")));

    // Reads the owner again from the archive, so the lines are those stored and not those still
    // held by addLine.
    const auto lines = [&](const com::Variant &article) {
        auto owner = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString());
        auto rows = owner->GetReference(QStringLiteral("Componenti"));
        QStringList out;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char(' ') + rows->ColValueStr(QStringLiteral("Posizione"));
        return out;
    };
    EXPECT_EQ(lines(bicycle), QStringList({"Telaio 1", "Ruota 2", "Sella 3"}));
    EXPECT_EQ(lines(tandem), QStringList{QStringLiteral("Ruota 1")});
    EXPECT_EQ(table(QStringLiteral("Articoli"))->RefCount(), 12);
    EXPECT_EQ(table(QStringLiteral("ComponentiArticoli"))->RefCount(), 10) << "a component owns no bill of materials";
}

// The tests run once per engine, so the text order expected of the codes has to hold on each of
// them.
INSTANTIATE_TEST_SUITE_P(Engines, Articles, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
