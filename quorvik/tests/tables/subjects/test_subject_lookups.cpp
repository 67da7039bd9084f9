// The small lookups of the subjects: activities, categories, currencies,
// operators and points of sale, on a new archive and through their rules.

#include "quorvik/tables/subjects/CategorieSoggetti.h"
#include "quorvik/tables/subjects/Valute.h"

#include "database/itfDefCurrency.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

class SubjectLookups : public ProgramTables {};

} // namespace

TEST_P(SubjectLookups, ANewArchiveHoldsTheSeededRows)
{
    open();

    struct Case {
        const char *table;
        const char *column;
        QStringList rows;
    };
    const Case cases[] = {
        {"Attività", "Descrizione", {QString()}},
        {"Attività", "RegimeFiscaleSDI", {QString()}},
        {"CategorieSoggetti", "Descrizione",
         {QStringLiteral("PRIVATO"), QStringLiteral("IMPRESA INDIVIDUALE"), QStringLiteral("AZIENDA"),
          QStringLiteral("S.R.L."), QStringLiteral("S.P.A."), QStringLiteral("S.N.C."), QString()}},
        {"CategorieSoggetti", "Categoria",
         {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
          QStringLiteral("0"), QStringLiteral("9")}},
        {"Valute", "Descrizione", {QStringLiteral("Euro"), QStringLiteral("Dollaro")}},
        {"Valute", "Simbolo", {QStringLiteral("€"), QStringLiteral("$")}},
        {"Valute", "RapportoDiCambio", {QStringLiteral("1"), QStringLiteral("1")}},
        {"Operatori", "Nome", {QStringLiteral("Amministratore"), QStringLiteral("Operatore")}},
        {"Operatori", "LivelloAccesso", {QStringLiteral("1"), QStringLiteral("0")}},
        {"Operatori", "Password", {QString(), QString()}},
        {"Operatori", "BloccoGiacenza", {QStringLiteral("True"), QStringLiteral("True")}},
        {"PuntiVendita", "Codice", {QStringLiteral("0")}},
        {"PuntiVendita", "Descrizione", {QStringLiteral("Sede")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(texts(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), c.rows)
            << c.table << "." << c.column;
    }
}

TEST_P(SubjectLookups, TheRowsThatStandForNoneAndTheAdministratorsStay)
{
    open();
    rows(QStringLiteral("Operatori"))->AddRow({{QStringLiteral("Nome"), com::Variant("Sistema")},
                                               {QStringLiteral("LivelloAccesso"), com::Variant(int32_t(15))}});
    rows(QStringLiteral("Operatori"))->AddRow({{QStringLiteral("Nome"), com::Variant("Negato")},
                                               {QStringLiteral("LivelloAccesso"), com::Variant(int32_t(255))}});
    rows(QStringLiteral("Operatori"))->AddRow({{QStringLiteral("Nome"), com::Variant("Ospite")},
                                               {QStringLiteral("LivelloAccesso"), com::Variant(int32_t(-10))}});
    rows(QStringLiteral("Attività"))->AddRow({{QStringLiteral("Descrizione"), com::Variant("Commercio")}});

    const QString changed = QStringLiteral("Non è possibile modificare questo elemento");
    const QString deleted = QStringLiteral("Non è possibile eliminare questo elemento");
    const QString administrator = QStringLiteral("Non è possibile eliminare l'utente Amministratore.");
    const qvtest::Attempt cases[] = {
        {"Attività", "Descrizione", "", "RegimeFiscaleSDI", "RF01", changed},
        {"Attività", "Descrizione", "", nullptr, nullptr, deleted},
        {"Attività", "Descrizione", "Commercio", "RegimeFiscaleSDI", "RF19", {}},
        {"Attività", "Descrizione", "Commercio", nullptr, nullptr, {}},
        {"CategorieSoggetti", "Descrizione", "", "Categoria", "0", changed},
        {"CategorieSoggetti", "Descrizione", "", nullptr, nullptr, deleted},
        {"CategorieSoggetti", "Descrizione", "AZIENDA", "Categoria", "1", {}},
        {"CategorieSoggetti", "Descrizione", "S.N.C.", nullptr, nullptr, {}},
        {"Valute", "Descrizione", "Euro", nullptr, nullptr, deleted},
        {"Valute", "Descrizione", "Euro", "RapportoDiCambio", "1", {}},
        {"Valute", "Descrizione", "Dollaro", nullptr, nullptr, {}},
        {"Operatori", "Nome", "Amministratore", nullptr, nullptr, administrator},
        {"Operatori", "Nome", "Sistema", nullptr, nullptr, administrator},
        {"Operatori", "Nome", "Negato", nullptr, nullptr, administrator},
        {"Operatori", "Nome", "Ospite", nullptr, nullptr, {}},
        {"Operatori", "Nome", "Operatore", nullptr, nullptr, {}},
        {"PuntiVendita", "Codice", "0", "Codice", "A", QStringLiteral("Il Codice deve essere numerico")},
        {"PuntiVendita", "Codice", "0", "Codice", "", QStringLiteral("Il Codice deve essere numerico")},
        {"PuntiVendita", "Codice", "0", "Codice", "7", {}},
    };
    for (const auto &c : cases) expectAttempt(c);
}

TEST_P(SubjectLookups, NewRowsTakeTheirDefaults)
{
    open();

    auto operatori = rows(QStringLiteral("Operatori"));
    operatori->NewRow();
    EXPECT_EQ(operatori->ColValueStr(QStringLiteral("Password")), QString());
    EXPECT_EQ(operatori->ColValueNum(QStringLiteral("LivelloAccesso")).toLong(), 0);
    EXPECT_TRUE(operatori->ColValueBool(QStringLiteral("BloccoGiacenza")));
    operatori->CancelRow();

    auto punti = rows(QStringLiteral("PuntiVendita"));
    punti->NewRow({{QStringLiteral("Codice"), com::Variant("1")}, {QStringLiteral("Descrizione"), com::Variant("Filiale")}});
    punti->UpdateRow();
    EXPECT_EQ(texts(QStringLiteral("PuntiVendita"), QStringLiteral("Note")), QStringList({QString(), QString()}));

    auto categorie = rows(QStringLiteral("CategorieSoggetti"));
    categorie->NewRow({{QStringLiteral("Descrizione"), com::Variant("COOPERATIVA")}});
    EXPECT_TRUE(categorie->ColValue(QStringLiteral("Categoria")).isNullish()) << "the user picks the kind";
    EXPECT_THROW(categorie->UpdateRow(), com::ComError) << "and must";
    categorie->CancelRow();

    auto attivita = rows(QStringLiteral("Attività"));
    attivita->AddRow({{QStringLiteral("Descrizione"), com::Variant("Commercio")}});
    EXPECT_EQ(texts(QStringLiteral("Attività"), QStringLiteral("RegimeFiscaleSDI"))[1], QString());
}

TEST_P(SubjectLookups, AnUpgradeFromTheFirstCategoriesAddsTheCommonOnesThatAreMissing)
{
    open(qvtest::programWithTableAt<quorvik::CategorieSoggetti>(1.0, true));
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM CategorieSoggetti WHERE Descrizione IN ('PRIVATO', 'S.R.L.')"));
    rows(QStringLiteral("CategorieSoggetti"))
        ->AddRow({{QStringLiteral("Descrizione"), com::Variant("DITTA")}, {QStringLiteral("Categoria"), com::Variant(1)}});

    open();

    EXPECT_EQ(texts(QStringLiteral("CategorieSoggetti"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione")),
              QStringList({QString(), QStringLiteral("AZIENDA"), QStringLiteral("DITTA"),
                           QStringLiteral("IMPRESA INDIVIDUALE"), QStringLiteral("PRIVATO"), QStringLiteral("S.N.C."),
                           QStringLiteral("S.P.A."), QStringLiteral("S.R.L.")}))
        << "each common one once, and no second blank row";
    EXPECT_EQ(texts(QStringLiteral("CategorieSoggetti"), QStringLiteral("Categoria"), QStringLiteral("Descrizione"),
                    QStringLiteral("Descrizione IN ('PRIVATO','DITTA')")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_P(SubjectLookups, AnUpgradeFromOneDotOneAddsNoCategory)
{
    open(qvtest::programWithTableAt<quorvik::CategorieSoggetti>(1.1, true));
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM CategorieSoggetti WHERE Descrizione = 'PRIVATO'"));

    open();

    EXPECT_FALSE(texts(QStringLiteral("CategorieSoggetti"), QStringLiteral("Descrizione")).contains(QStringLiteral("PRIVATO")));
    EXPECT_EQ(texts(QStringLiteral("CategorieSoggetti"), QStringLiteral("Descrizione")).size(), 6);
}

TEST_P(SubjectLookups, TheCurrencyTableAnswersFromTheRowOfTheDefaultCurrency)
{
    quorvik::Valute before;
    EXPECT_EQ(before.OnGetFormat(), QStringLiteral("#,##0"));
    EXPECT_EQ(before.OnGetDecimal(), 2);
    EXPECT_THROW(before.OnGetName(), com::ComError) << "no archive is open";

    open();
    database->setCurrencyDefault(std::make_shared<curEuro>());
    auto euro = row(QStringLiteral("Valute"), QStringLiteral("Descrizione"), QStringLiteral("Euro"));
    euro->setColValue(QStringLiteral("RapportoDiCambio"), 1.5);
    euro->UpdateRow();
    quorvik::Valute valute;

    EXPECT_EQ(valute.OnGetName(), QStringLiteral("Euro"));
    EXPECT_EQ(valute.OnGetDescription(), QStringLiteral("Euro"));
    EXPECT_EQ(valute.OnGetSymbol(), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(valute.OnGetConversionValue(nullptr), 1.5);
    EXPECT_EQ(valute.OnGetFormat(), QStringLiteral("#,##0"));

    database->setCurrencyDefault(std::make_shared<curLira>());
    auto inOrder = table(QStringLiteral("Valute"))->GetDataSource(cn, oqoComplete);
    ASSERT_TRUE(inOrder->RowFirst());
    EXPECT_EQ(valute.OnGetName(), inOrder->ColValueStr(QStringLiteral("Descrizione"))) << "no row of the lira: the first row";
}

INSTANTIATE_TEST_SUITE_P(Engines, SubjectLookups, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
