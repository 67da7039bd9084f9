// The program's database definition: which table classes it registers, in
// which order, under which options; the database it makes the program's;
// and the scrambling of the stored passwords.

#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsTables.h"
#include "definitions/clsDefTableIdentity.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_names.h"

#include "../support/ProgramTables.h"

namespace {

enum class Naming { Table, Class };

/// The table names (or class names) of the classes the definition registers under the options.
QStringList registered(const quorvik::ConfigurationValues &options, Naming naming = Naming::Table)
{
    quorvik::program().options = options;
    clsDefTables list;
    quorvik::db().Define(list);
    QStringList names;
    for (int i = 1; i <= list.Count(); ++i) {
        const auto table = list.Item(com::Variant(int32_t(i)));
        if (naming == Naming::Class) {
            names << modGlobal::GetDefTableClassName(*table);
            continue;
        }
        clsDefTableIdentity identity;
        table->DefineIdentity(identity);
        names << (identity.TableName().isEmpty() ? modGlobal::GetDefTableClassName(*table) : identity.TableName());
    }
    quorvik::program() = quorvik::ProgramState();
    return names;
}

// The components view is a second object over the articles table, so
// "Articoli" stands twice.
const QStringList kAlways = {
    "TabProspettiStampa", "TabServiziInLinea",   "Operatori",       "TipiPagamento",     "TipiDocumento",
    "TipiTrasporto",      "TipiPorto",           "TipiAllegato",    "TipiAspettoBeni",   "TipiSoggettiTrasorto",
    "TipiTassa",          "ImportiTasse",        "CodiciIva",       "Nazioni",           "Comuni",
    "Causali",            "Listini",             "RegoleFascePrezzo", "Reparti",         "DettagliListinoSettori",
    "Settori",            "DettagliListinoArticoli", "Depositi",    "Banche",            "Valute",
    "CodiciBarre",        "EsenzioniIva",        "Documenti",       "CategorieSoggetti", "Attività",
    "Soggetti",           "Vettori",             "Fornitori",       "DettagliPrezziFornitori", "Produttori",
    "PrimaNota",          "UnitaMisura",         "CodiciCorrelati", "Articoli",          "TraduzioniArticoliLib",
    "ArticoliLiberi",     "DistintaBaseArticoliLib", "DistintaBaseArticoli", "TraduzioniArticoli", "Articoli",
    "DettagliGruppiArticoli", "GruppiArticoli",  "Clienti",         "DettagliPagamentiCliente", "PagamentiCliente",
    "DettagliVendite",    "DettagliVenditeLib",  "Vendite",         "VenditeAccompagnatorie", "DettagliAcquistoFornitori",
    "AcquistoFornitori",  "DettagliForniture",   "DettagliFornitureLib", "Forniture",    "TrasportiBase",
    "DettagliDDTClienti", "DettagliDDTClientiLib", "TrasportiClienti",
    "DettagliDDTFornitori", "DettagliDDTFornitoriLib", "TrasportiFornitori", "CampiPersonali",
    "TabellePersonali",   "PuntiVendita",        "GestioneConflitti", "Promemoria",       "ImpostazioniPromemoria",
};

QStringList inserted(QStringList names, const QString &after, const QString &name)
{
    names.insert(names.indexOf(after) + 1, name);
    return names;
}

// The order tables, rows before their documents, after the delivery notes.
QStringList withOrders(QStringList names)
{
    const QStringList orders = {"DettagliOrdiniClienti",   "DettagliOrdiniClientiLib",   "OrdiniClienti",
                                "DettagliOrdiniFornitori", "DettagliOrdiniFornitoriLib", "OrdiniFornitori"};
    int at = names.indexOf(QStringLiteral("TrasportiFornitori")) + 1;
    for (const QString &name : orders) names.insert(at++, name);
    return names;
}

// The migration's and the export's steps, then the scheduler's tables, after
// the order tables: the field mappings before the steps that own them.
QStringList withEvents(QStringList names)
{
    int at = names.indexOf(QStringLiteral("CampiPersonali"));
    for (const char *name :
         {"MigrazioneCampi", "MigrazioneTabelle", "EsportazioneTabelle", "TabellaGruppiEventi", "TabellaEventi"})
        names.insert(at++, QString::fromLatin1(name));
    return names;
}

} // namespace

TEST(DatabaseDefinition, TheTablesComeInTheirFixedOrderTheOptionalOnesOnlyUnderTheirOption)
{
    struct Case {
        const char *options;
        std::function<void(quorvik::ConfigurationValues &)> set;
        QStringList expected;
    };
    const auto none = [](quorvik::ConfigurationValues &o) {
        o.EnableGenericLabel = o.Use_Zone = o.Use_Agenti = o.Use_Ordini = o.Use_AdvancedMigrationExport = false;
    };
    const Case cases[] = {
        {"all off", none, kAlways},
        {"zones", [&](auto &o) { none(o); o.Use_Zone = true; },
         inserted(kAlways, "CategorieSoggetti", "ZoneGeografiche")},
        {"agents", [&](auto &o) { none(o); o.Use_Agenti = true; }, inserted(kAlways, "Soggetti", "Agenti")},
        {"zones and agents", [&](auto &o) { none(o); o.Use_Zone = o.Use_Agenti = true; },
         inserted(inserted(kAlways, "CategorieSoggetti", "ZoneGeografiche"), "Soggetti", "Agenti")},
        {"orders", [&](auto &o) { none(o); o.Use_Ordini = true; }, withOrders(kAlways)},
        {"labels, orders, migrations",
         [&](auto &o) { none(o); o.EnableGenericLabel = o.Use_Ordini = o.Use_AdvancedMigrationExport = true; },
         withEvents(withOrders(kAlways))},
        {"every option",
         [&](auto &o) {
             o.EnableGenericLabel = o.Use_Zone = o.Use_Agenti = o.Use_Ordini = o.Use_AdvancedMigrationExport = true;
         },
         withEvents(withOrders(inserted(inserted(kAlways, "CategorieSoggetti", "ZoneGeografiche"), "Soggetti", "Agenti")))},
    };
    for (const Case &c : cases) {
        quorvik::ConfigurationValues options;
        c.set(options);
        EXPECT_EQ(registered(options), c.expected) << c.options;
    }
}

// With every option off the definition receives exactly these classes, in
// this order: no label profiles, zones, agents, orders, migration or event
// tables. Each is a class of its own (the components view over the articles
// table included), under its exact name.
TEST(DatabaseDefinition, WithEveryOptionOffItReceivesTheClassesAlwaysPresentInTheirOrder)
{
    const QStringList expected = {
        "TabProspettiStampa", "TabServiziInLinea", "Operatori", "TipiPagamento", "TipiDocumento", "TipiTrasporto",
        "TipiPorto", "TipiAllegato", "TipiAspettoBeni", "TipiSoggettiTrasporto", "TipiTassa", "ImportiTasse",
        "CodiciIva", "Nazioni", "Comuni", "Causali", "Listini", "RegoleFascePrezzo", "Reparti",
        "DettagliListinoSettori", "Settori", "DettagliListinoArticoli", "Depositi", "Banche", "Valute",
        "CodiciBarre", "EsenzioniIva", "Documenti", "CategorieSoggetti", "Attività", "Soggetti", "Vettori",
        "Fornitori", "DettagliPrezziFornitori", "Produttori", "PrimaNota", "UnitaMisura", "CodiciCorrelati",
        "ComponentiArticoli", "TraduzioniArticoliLib", "ArticoliLiberi", "DistintaBaseArticoliLib",
        "DistintaBaseArticoli", "TraduzioniArticoli", "Articoli", "DettagliGruppiArticoli", "GruppiArticoli",
        "Clienti", "DettagliPagamentiCliente", "PagamentiCliente", "DettagliVendite", "DettagliVenditeLib",
        "Vendite", "VenditeAccompagnatorie", "DettagliAcquistoFornitori", "AcquistoFornitori", "DettagliForniture",
        "DettagliFornitureLib", "Forniture", "TrasportiBase", "DettagliDDTClienti", "DettagliDDTClientiLib",
        "TrasportiClienti", "DettagliDDTFornitori", "DettagliDDTFornitoriLib", "TrasportiFornitori",
        "CampiPersonali", "TabellePersonali", "PuntiVendita", "GestioneConflitti", "Promemoria",
        "ImpostazioniPromemoria"
    };
    quorvik::ConfigurationValues options;
    options.EnableGenericLabel = options.Use_Zone = options.Use_Agenti = options.Use_Ordini =
        options.Use_AdvancedMigrationExport = false;
    EXPECT_EQ(registered(options, Naming::Class), expected);
}

TEST(DatabaseDefinition, EachDefinitionMakesNewTableObjects)
{
    quorvik::db definition;
    clsDefTables first, second;

    definition.Define(first);
    definition.Define(second);

    ASSERT_EQ(first.Count(), second.Count());
    for (int i = 1; i <= first.Count(); ++i)
        EXPECT_NE(first.Item(com::Variant(int32_t(i))), second.Item(com::Variant(int32_t(i)))) << i;
}

TEST(StoredPasswords, ScramblingIsItsOwnInverseButForBlanks)
{
    struct Case {
        const char *plain;
        bool comesBack;
    };
    const Case cases[] = {
        {"a", true},       {"ab", true},   {"abc", true},     {"Segreta1", true}, {"Perché?", true},
        {"ÀÈÌ", true},     {"  x ", true}, {"", true},        {"   ", false},    {"\x01\x7f", true},
        // Characters whose scrambled codes fall where the code page has no character.
        {"a!", true},      {"!!", true},   {"a;b:", true},    {"x !", true},
        // Its scrambled form is all blanks, which reads back as no password.
        {"@@", false},
    };
    for (const Case &c : cases) {
        const QString plain = QString::fromUtf8(c.plain);
        const QString stored = modGlobal::ScramblePassword(plain, false);
        EXPECT_EQ(stored.size(), plain.trimmed().isEmpty() ? 0 : plain.size()) << c.plain;
        if (!c.comesBack && !plain.trimmed().isEmpty()) { EXPECT_TRUE(stored.trimmed().isEmpty()) << c.plain; }
        EXPECT_EQ(modGlobal::ScramblePassword(stored, true) == plain, c.comesBack) << c.plain;
    }
    // Odd and even lengths scramble the first character differently.
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("a"), false).at(0).unicode(), 0xB0 ^ 0x80);
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("ab"), false).at(0), QChar(0xB0));
}

namespace {

class ApplicationDatabase : public qvtest::ProgramTables {};

} // namespace

TEST_P(ApplicationDatabase, TheDefinitionIsTheProgramsAtTheLevelGivenAndReadyOnceConnected)
{
    Kestrel_UserAccessLevel level = krulUserAdmin;
    EXPECT_FALSE(quorvik::IsDatabaseReady());

    quorvik::DefineApplicationDatabase(level);

    ASSERT_TRUE(quorvik::program().database);
    EXPECT_EQ(quorvik::program().database->UALevel(), krulUserAdmin);
    EXPECT_EQ(quorvik::program().database->AppName().toString(), quorvik::kExecutableName);
    EXPECT_TRUE(quorvik::program().database->Tables()->Exist(QStringLiteral("Attività")));
    EXPECT_FALSE(quorvik::IsDatabaseReady()) << "no connection yet";
    open();
    EXPECT_TRUE(quorvik::IsDatabaseReady());
}

TEST_P(ApplicationDatabase, TheConnectionTakesTheConfiguredAccessAndTransactionUse)
{
    quorvik::ApplyConnectionSettings(); // without a connection: nothing
    open();
    options().AccessMode = kratMultiUser;
    options().UseTransaction = false;

    quorvik::ApplyConnectionSettings();

    EXPECT_EQ(cn->AccessType(), kratMultiUser);
    EXPECT_FALSE(cn->UseTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, ApplicationDatabase, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
