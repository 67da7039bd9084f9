// The header rules of a sale that reach its rows: a rounding type given to
// every row on the user's word, the rounding a new document type brings,
// the renumbering question of an archived document whose type changes,
// and the withholding tax and social contribution of a professional's
// services.

#include "SalesFixture.h"

#include "../../support/AnsweredBoxes.h"

#include "quorvik/documents/charges/modGlobal_activity.h"

#include "database/clsDatabase.h"
#include "util/modLibTools.h"

#include <string>
#include <vector>

namespace {

using qvtest::SaleRow;

const QString kArrotondamento = QStringLiteral("TipoArrotondamento");

class SaleHeaderRules : public qvtest::SalesShop {
protected:
    void TearDown() override
    {
        quorvik::modGlobal::ClearActivityParameters();
        SalesShop::TearDown();
    }
    void setParameter(const char *name, const QString &value)
    {
        database->DB_SetParam(*cn, QString::fromUtf8(name), value, com::Variant(value));
        quorvik::modGlobal::ClearActivityParameters();
    }
    void roundingOfType(const char *type, int rounding)
    {
        auto ds = row(QStringLiteral("TipiDocumento"), QStringLiteral("Descrizione"), QString::fromUtf8(type));
        ds->setColValue(kArrotondamento, rounding);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << type;
    }
    /// A service of 100.00, under a withholding of 20 % and a contribution of 4 %.
    com::Variant professionalService()
    {
        auto service = newArticle();
        service->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*service, {{"Codice", "PRESTAZIONE"}, {"Descrizione", "Consulenza"}, {"PercentualeRicarico", 30.0},
                        {"PrezzoVendita", 100.0}, {"Tipologia", 1}});
        EXPECT_EQ(qvtest::saveAsAForm(*service).toStdString(), "");
        setParameter("SYS_Taxes", QStringLiteral("20"));
        setParameter("SYS_Contribution", QStringLiteral("4"));
        return service->RowOID();
    }
    /// The rounding type of the header and of each warehouse row, "h:r,r".
    static QString roundings(clsDataSource &document)
    {
        QStringList rows;
        auto lines = document.GetReference(QStringLiteral("Dettagli"));
        for (bool more = !lines->DataEmpty() && lines->RowFirst(); more; more = lines->RowNext())
            rows << lines->ColValueStr(kArrotondamento);
        return document.ColValueStr(kArrotondamento) + QLatin1Char(':') + rows.join(QLatin1Char(','));
    }
    qvtest::AnsweredBoxes boxes;
};

} // namespace

// A rounding type chosen on the header is given to the rows only when the
// user says so; one that a new document type brings is offered in a box,
// and taken by the rows without a second question.
TEST_P(SaleHeaderRules, ARoundingTypeReachesTheRowsOnlyOnTheUsersWord)
{
    const QString toRows = QStringLiteral("Aggiornare il metodo di arrotondamento in tutti i dettagli ?");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        auto s = receipt();
        s->add({articles[0], 1});
        s->add({articles[1], 2});
        ASSERT_EQ(roundings(s->document()), QStringLiteral("1:1,1"));
        answers->questions.clear();
        answers->answers = {yes};
        s->document().setColValue(kArrotondamento, 2);
        EXPECT_EQ(answers->questions, QStringList{toRows});
        EXPECT_EQ(roundings(s->document()), yes ? QStringLiteral("2:2,2") : QStringLiteral("2:1,1"));
        s->cancel();
    }

    roundingOfType("FATTURA", 3);
    const QString offer = QStringLiteral("Il tipo documento [FATTURA] prevede un tipo di arrotondamento differente "
                                         "[IMPONIB.DA CONFIG./ IVA DA VALUTA] da quello attuale [LORDO DA "
                                         "CONFIGURAZIONE]\r\rCambiare il tipo di arrotondamento ?");
    struct Case {
        bool rows;
        int answer;
        const char *after;
    };
    const Case cases[] = {
        {true, modLibTools::vbNo, "1:1"},
        {true, modLibTools::vbYes, "3:3"},
        {false, modLibTools::vbNo, "3:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " " + std::to_string(c.answer));
        auto s = receipt();
        if (c.rows) s->add({articles[0], 1});
        boxes.prompts.clear();
        boxes.answers = {c.answer};
        answers->questions.clear();
        s->document().SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        EXPECT_EQ(boxes.prompts, c.rows ? QStringList{offer} : QStringList{});
        EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(roundings(s->document()), QString::fromUtf8(c.after));
        s->cancel();
    }
}

// An archived document given another type is numbered again among the
// archived documents of that type, once the user has agreed; a refusal
// keeps its type and number.
TEST_P(SaleHeaderRules, AnArchivedDocumentOfANewTypeIsRenumberedOnlyWhenConfirmed)
{
    const auto confirmed = [&](const char *type) {
        auto s = sale("C1", type);
        s->add({articles[0], 1});
        return s->confirm();
    };
    const com::Variant receiptOne = confirmed("SCONTRINO FISCALE");
    confirmed("FATTURA");
    confirmed("FATTURA");
    // An open invoice holds number 3; only the archived ones count.
    {
        auto open = sale("C1", "FATTURA");
        open->add({articles[0], 1});
        open->document().UpdateRow();
        cn->CommitTrans();
    }
    ASSERT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), QStringList({"1", "1", "2", "3"}));
    const QString question = QStringLiteral("ATTENZIONE:\r\rQuesta operazione può comportare la variazione del "
                                            "progressivo documento [1], proseguire solo se si è sicuri...");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        auto ds = rows(QStringLiteral("Vendite"));
        ASSERT_TRUE(ds->FindRowOID(receiptOne));
        answers->questions.clear();
        answers->answers = {yes};
        const QString refusal =
            qvtest::refusalOf([&] { ds->SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA")); });
        ASSERT_FALSE(answers->questions.isEmpty());
        EXPECT_EQ(answers->questions.first(), question);
        EXPECT_EQ(refusal.isEmpty(), yes) << refusal.toStdString();
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("TipoDocumento")),
                  yes ? QStringLiteral("FATTURA") : QStringLiteral("SCONTRINO FISCALE"));
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("Numero")), yes ? QStringLiteral("3") : QStringLiteral("1"));
        if (yes) EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        else ds->CancelRowIfNeeded();
    }
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), QStringList({"3", "1", "2", "3"}));
}

// A professional's services carry the withholding tax and the social
// contribution, kept with every change of a row and by a rebuild of the
// totals; goods carry neither, nor does any row of another activity.
TEST_P(SaleHeaderRules, AProfessionalsServicesCarryWithholdingAndContribution)
{
    const com::Variant service = professionalService();

    // ImportoRitenute/ImportoContributi/ImportoTotale after each step.
    struct Case {
        const char *category;
        const char *serviceAdded, *goodsAdded, *serviceDoubled, *serviceRemoved;
    };
    const Case cases[] = {
        {"1", "20/4/104", "20/4/114", "40/8/218", "0/0/10"},
        {"0", "0/0/100", "0/0/110", "0/0/210", "0/0/10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        setParameter("SYS_Category", QString::fromUtf8(c.category));
        auto s = sale("C1", "FATTURA");
        const auto totals = [&] {
            clsDataSource &d = s->document();
            return d.ColValueStr(QStringLiteral("ImportoRitenute")) + QLatin1Char('/')
                   + d.ColValueStr(QStringLiteral("ImportoContributi")) + QLatin1Char('/')
                   + d.ColValueStr(QStringLiteral("ImportoTotale"));
        };
        auto services = s->add({service, 1});
        EXPECT_EQ(totals(), QString::fromUtf8(c.serviceAdded));
        s->add({articles[0], 1});
        EXPECT_EQ(totals(), QString::fromUtf8(c.goodsAdded));
        services->setColValue(QStringLiteral("QuantitàScarico"), 2.0);
        services->UpdateRow();
        EXPECT_EQ(totals(), QString::fromUtf8(c.serviceDoubled));

        const QString vat = s->document().ColValueStr(QStringLiteral("ImportoTotaleIVA"));
        s->document().RebuildReferenceEvent(QStringLiteral("Dettagli"));
        EXPECT_EQ(totals(), QString::fromUtf8(c.serviceDoubled)) << "rebuilt";
        EXPECT_EQ(s->document().ColValueStr(QStringLiteral("ImportoTotaleIVA")), vat) << "rebuilt";

        services->DeleteRow();
        EXPECT_EQ(totals(), QString::fromUtf8(c.serviceRemoved));
        s->cancel();
    }
}

// A rebuild reckons the withholding and the contribution on the services'
// whole amount and rounds once; row by row each share is rounded. Two
// services of 10.03 at 20 %: 2.006 each, 2.01 + 2.01 = 4.02 row by row,
// but 20.06 x 20 % = 4.012, so 4.01 rebuilt. At 4 % each row gives 0.4012,
// 0.40 + 0.40 = 0.80, and 20.06 x 4 % = 0.8024, 0.80 rebuilt too; the total
// is 20.06 + 0.80 = 20.86 either way.
TEST_P(SaleHeaderRules, ARebuildReckonsTheWithholdingOnTheServicesWholeAmount)
{
    const com::Variant service = professionalService();
    setParameter("SYS_Category", QStringLiteral("1"));
    auto s = sale("C1", "FATTURA");
    clsDataSource &d = s->document();
    const auto totals = [&] {
        return std::vector<com::Currency>{amountOf(d, "ImportoRitenute"), amountOf(d, "ImportoContributi"),
                                          amountOf(d, "ImportoTotale")};
    };
    const auto expected = [](double withheld) {
        return std::vector<com::Currency>{qvtest::money(withheld), qvtest::money(0.80), qvtest::money(20.86)};
    };
    s->add({service, 1, 10.03});
    s->add({service, 1, 10.03});
    ASSERT_EQ(totals(), expected(4.02)) << "row by row";

    d.RebuildReferenceEvent(QStringLiteral("Dettagli"));
    EXPECT_EQ(totals(), expected(4.01)) << "one reference";
    d.RebuildReferenceEvents();
    EXPECT_EQ(totals(), expected(4.01)) << "every reference";
    s->cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleHeaderRules, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
