// The users' own tables built from their definitions on the program's real
// archive, on each engine: columns, links and a unique index made for real,
// an unchanged definition left alone, a new field altering the table, a
// linked table built first, and the refusals that reach the error box with
// nothing made in the archive.

#include "../../support/SharedChecks.h"

#include "quorvik/ui/rules/modGlobal_userTables.h"

#include "../../tables/articles/ShopFixture.h"

#include "database/clsTables.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "testing/ScopedEnvironment.h"
#include "ui/runtime/Prompts.h"

namespace {

/// A business table of its own whose name a user table could take.
class Magazzino final : public itfDefTable {
public:
    // Both names carry the My_ prefix that a user table called Magazzino would receive, so that
    // building one runs into this table.
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setObjectName(QStringLiteral("My_Magazzino"));
        identity.setTableName(QStringLiteral("My_Magazzino"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nota"), krxdText, 20);
    }
};

// One row of a definition, with defaults that let a test name only what matters. In the tests here
// a kind of -1 goes with a table in linked, and -9 makes an index whose columns are listed in
// description instead of a column.
struct Field {
    const char *name;
    int kind;
    const char *description = "";
    const char *linked = "";
    int linkType = 9;
    bool required = false;
    int size = 0;
};

class UserTableBuild : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
    }
    // The double is taken out before the shop is torn down, so nothing asked from then on reaches
    // it.
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    /// A definition saved with its fields, in the order given.
    void define(const char *name, const std::vector<Field> &fields, const char *sequence = "")
    {
        // The definition's own row is saved first and read back, since the fields are added
        // through its "Campi" reference. An empty sequence leaves the order of the fields to
        // decide.
        add("TabellePersonali", {{"NomeTabella", name}, {"Descrizione", name}, {"SequenzaCampi", sequence}});
        auto definition = definitionOf(name);
        for (const Field &f : fields) addField(*definition, f);
    }
    // Saves the field at once as a row under the definition. Each saved change also moves the
    // definition's version on, which is how a later build can tell that there is something to do.
    void addField(clsDataSource &definition, const Field &f)
    {
        auto items = definition.GetReference(QStringLiteral("Campi"));
        items->NewRow();
        type(*items, {{"Nome", f.name},
                      {"Descrizione", f.description[0] ? f.description : f.name},
                      {"Tipo", f.kind},
                      {"TabellaCollegata", f.linked},
                      {"TipoTabellaCollegata", f.linkType},
                      {"Obbligatorio", f.required},
                      {"Dimensione", f.size}});
        items->UpdateRow();
    }
    std::shared_ptr<clsDataSource> definitionOf(const char *name)
    {
        return complete(QStringLiteral("TabellePersonali"), QStringLiteral("NomeTabella='%1'").arg(name));
    }
    void build(const char *name)
    {
        // Read afresh, so the build works from what is saved and not from a copy a test still
        // holds.
        auto definition = definitionOf(name);
        quorvik::modGlobal::BuildUserTable(definition);
    }
    /// The texts of the error boxes shown.
    QStringList errors() const { return qvtest::promptTexts(*prompts); }
    // Asks the declared tables of the database object, not the archive. Whether the table
    // physically exists is checked separately through the connection.
    bool declared(const char *name) const { return database->Tables()->Exist(QString::fromUtf8(name)); }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

} // namespace

// Follows one definition from its fields to working rows: the declaration is checked first, then
// the columns in the archive, then the index by trying to break it.
TEST_P(UserTableBuild, FieldsLinksAndAUniqueIndexBecomeTheTableMyName)
{
    open();
    const com::Variant customer = add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}});
    define("Attrezzi", {{"Marca", 0, "Marca", "", 9, true, 30},
                        {"Modello", 0, "Modello", "", 9, true, 30},
                        {"Peso", 16},
                        {"Pezzi", 11},
                        {"Collaudo", 17},
                        {"Cliente", -1, "Cliente", "Clienti", 9},
                        {"PerMarca", -9, "Marca, Modello", "", 9, true}});

    build("Attrezzi");

    // Checked first because a failed build reports to the error box, and its text explains the
    // failures that would follow.
    EXPECT_EQ(errors(), QStringList());
    ASSERT_TRUE(declared("My_Attrezzi"));
    const auto tools = table(QStringLiteral("My_Attrezzi"));
    EXPECT_TRUE(tools->UserTable());
    EXPECT_EQ(tools->Description(), QStringLiteral("Attrezzi"));
    // PerMarca is missing from the sequence because it is an index, not a column; the other six
    // keep the order in which they were defined.
    EXPECT_EQ(tools->Indexes()->PresentationSequence(), QStringLiteral("Marca,Modello,Peso,Pezzi,Collaudo,Cliente"));
    EXPECT_EQ(tools->References()->Item(QStringLiteral("Cliente"))->ReferencedTable()->ObjectName(),
              QStringLiteral("Clienti"));
    EXPECT_TRUE(tools->DB_Exist(*cn));
    // The link is stored in a column named after the field with OID_ in front, so Cliente becomes
    // OID_Cliente.
    for (const char *column : {"Marca", "Modello", "Peso", "Pezzi", "Collaudo", "OID_Cliente"})
        EXPECT_TRUE(tools->DB_ExistColumn(*cn, QString::fromUtf8(column))) << column;

    // Tries to save one tool of the brand Bosch and returns the refusal, empty if it was saved.
    // Only the model varies, so the pair of brand and model repeats exactly when the model does.
    const auto rowOf = [&](const char *model) {
        return qvtest::refusalOf([&] {
            auto ds = complete(QStringLiteral("My_Attrezzi"), QStringLiteral("1=0"));
            ds->NewRow();
            type(*ds, {{"Marca", "Bosch"}, {"Modello", model}, {"Peso", 2.5}, {"Pezzi", 3}});
            ds->SetReference(QStringLiteral("Cliente"), QStringLiteral("OID:") + customer.toString());
            ds->UpdateRow();
        });
    };
    EXPECT_EQ(rowOf("GSR 12").toStdString(), "");
    EXPECT_NE(rowOf("GSR 12").toStdString(), "") << "the unique index on brand and model";
    EXPECT_EQ(rowOf("GSR 18").toStdString(), "");
    // Two rows after three attempts: the refused one left nothing behind.
    EXPECT_EQ(texts(QStringLiteral("My_Attrezzi"), QStringLiteral("Modello")), (QStringList{"GSR 12", "GSR 18"}));
}

// Compares the declared table before and after each build: the same object means the build did
// nothing, another one means it was declared anew.
TEST_P(UserTableBuild, AnUnchangedDefinitionIsLeftAloneANewFieldAltersTheTable)
{
    open();
    define("Attrezzi", {{"Marca", 0, "Marca", "", 9, true, 30}});
    build("Attrezzi");
    const auto first = table(QStringLiteral("My_Attrezzi"));
    // This row is in the table before it is altered, so its survival shows that the column was
    // added without making the table again.
    add("My_Attrezzi", {{"Marca", "Makita"}});

    build("Attrezzi");
    EXPECT_EQ(table(QStringLiteral("My_Attrezzi")), first) << "the same version is not declared again";

    auto definition = definitionOf("Attrezzi");
    const double before = numberOf(*definition, "Versione");
    addField(*definition, {"Note", 0, "Note", "", 9, false, 80});
    // Adding one field raises the version by 0.1. The definition is read again to get the saved
    // value, and compared with a tolerance because 0.1 has no exact binary form.
    EXPECT_NEAR(numberOf(*definitionOf("Attrezzi"), "Versione"), before + 0.1, 1e-9);

    build("Attrezzi");

    EXPECT_EQ(errors(), QStringList());
    const auto second = table(QStringLiteral("My_Attrezzi"));
    EXPECT_NE(second, first);
    EXPECT_NEAR(second->Version(), before + 0.1, 1e-9);
    EXPECT_TRUE(second->DB_ExistColumn(*cn, QStringLiteral("Note")));
    EXPECT_EQ(texts(QStringLiteral("My_Attrezzi"), QStringLiteral("Marca")), QStringList{"Makita"}) << "rows kept";
}

// Locali is defined but never built by the test itself, so My_Locali can only come from the link
// in Attrezzi.
TEST_P(UserTableBuild, ALinkToAUserTableNotBuiltYetBuildsThatOneFirst)
{
    open();
    define("Attrezzi", {{"Marca", 0, "Marca", "", 9, true, 30}, {"Locale", -1, "Locale", "Locali", 0}});
    define("Locali", {{"Piano", 11}});

    build("Attrezzi");

    EXPECT_EQ(errors(), QStringList());
    ASSERT_TRUE(declared("My_Locali"));
    EXPECT_TRUE(table(QStringLiteral("My_Locali"))->DB_Exist(*cn));
    EXPECT_EQ(table(QStringLiteral("My_Attrezzi"))->References()->Item(QStringLiteral("Locale"))->ReferencedTable(),
              table(QStringLiteral("My_Locali")));
}

TEST_P(UserTableBuild, WhatCannotBeBuiltGoesToTheErrorBoxAndMakesNothing)
{
    // Adds the business table above to the program's own definitions, so that the name
    // My_Magazzino is already taken when the third case is built.
    open(std::make_shared<qvtest::ProgramDefinitionAnd>(
        std::vector<std::function<std::shared_ptr<itfDefTable>()>>{[] { return std::make_shared<Magazzino>(); }}));
    struct Case {
        const char *name;
        std::vector<Field> fields;
        const char *error;
        const char *physical; ///< the table that must not be made
    };
    // The cases are a table name and a field name with characters that are refused, a name already
    // in use, and a circle of links. The third has no table to look for, since My_Magazzino
    // rightly exists as a business table.
    const Case cases[] = {
        {"A]; DROP TABLE Clienti", {{"Marca", 0}}, "Il nome [My_A]; DROP TABLE Clienti]", "My_A"},
        {"Attrezzi", {{"Marca`x", 0}}, "Il nome [Marca`x]", "My_Attrezzi"},
        {"Magazzino", {{"Marca", 0}}, "esiste già e non può essere sostituita da una tabella utente", nullptr},
        {"Giri", {{"Altro", -1, "Altro", "Giri2", 0}}, "collegate tra loro in modo circolare", "My_Giri"},
    };
    // Giri2 links to Giri before Giri is defined; the circle closes only when the last case
    // defines Giri with a link back.
    define("Giri2", {{"Giro", -1, "Giro", "Giri", 0}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        define(c.name, c.fields);
        prompts->clear();

        build(c.name);

        // Fatal on purpose: the next line takes the first error text, which needs at least one
        // box. The prompts were cleared after define(), so the box comes from the build.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_TRUE(errors().front().contains(QString::fromUtf8(c.error))) << errors().front().toStdString();
        if (c.physical) EXPECT_FALSE(cn->ExistTable(QString::fromUtf8(c.physical)));
    }
    // The first case has SQL text in its name, so the customers' table must still be there; and
    // the taken name must still belong to the business table.
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("Clienti")));
    EXPECT_FALSE(table(QStringLiteral("My_Magazzino"))->UserTable());
}

INSTANTIATE_TEST_SUITE_P(Engines, UserTableBuild, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
