// The report profile table that the forms library's entry object adds to a
// definition, once the program has lent it the class: the program's own
// table with its rules, under its own name or the one a host program gives,
// defined and checked on each engine.

#include "quorvik/app/FormsTables.h"
#include "quorvik/schema/db.h"
#include "quorvik/tables/cashbook/TabProspettiStampa.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "../support/ProgramTables.h"

namespace {

// The maker, the label table hook and the option set by these tests are held outside the fixture,
// so TearDown puts them back by hand. A test that failed halfway is covered too, since TearDown
// still runs.
class ProfilesTableThroughTheForms : public qvtest::ProgramTables {
protected:
    void TearDown() override
    {
        // An empty maker takes the lent class back. A later test in the same process then finds
        // the forms library as it is before LendTableClassesToForms.
        kforms::ReportProfilesTable::setMaker({});
        quorvik::db::setLabelProfilesTable({});
        options().EnableGenericLabel = false;
        ProgramTables::TearDown();
    }
};

TEST_P(ProfilesTableThroughTheForms, IsTheProgramsProfileTableUnderItsOwnNameOrTheOneGiven)
{
    // Lending comes before the table is asked for: without a maker ReportAddProfilesTable raises
    // com::ComError.
    quorvik::LendTableClassesToForms();
    const auto forms = kforms::clsKestrelForm::Implicit();
    const QString own = QStringLiteral("TabProspettiStampa");
    struct Case {
        const char *given;    // null: the member without a name
        const char *physical;
    };
    // The null name calls ReportAddProfilesTable, the other two call ReportAddProfilesTableEx. An
    // empty name counts as none given and falls back to TabProspettiStampa, while ProspettiNegozio
    // replaces it.
    const Case cases[] = {{nullptr, "TabProspettiStampa"}, {"", "TabProspettiStampa"}, {"ProspettiNegozio", "ProspettiNegozio"}};
    for (const Case &c : cases) {
        const QString physical = QString::fromUtf8(c.physical);
        SCOPED_TRACE(c.given ? std::string("Ex \"") + c.given + "\"" : std::string("without a name"));
        // The address tells the first case from the rest. Later cases need a new archive: the
        // TabProspettiStampa left by the case before would break the check that it is absent under
        // ProspettiNegozio.
        if (&c != cases) startEmptyArchive();
        auto tables = std::make_shared<clsDefTables>();
        if (c.given) forms->ReportAddProfilesTableEx(tables, QString::fromUtf8(c.given));
        else forms->ReportAddProfilesTable(tables);
        ASSERT_EQ(tables->Count(), 1);
        // The collection counts from 1, so this is the one table just added.
        const std::shared_ptr<itfDefTable> added = tables->Item(com::Variant(1));
        // The cast shows that the object is of the program's own class, and not merely a table of
        // the same name.
        ASSERT_TRUE(std::dynamic_pointer_cast<quorvik::TabProspettiStampa>(added));

        auto definition = std::make_shared<qvtest::ListedTables>();
        // The definition takes functions that give tables. This one returns the very object the
        // forms library added, so what is opened below is that object and not a fresh one.
        definition->tables = {[added] { return added; }};
        open(definition);

        EXPECT_TRUE(cn->ExistTable(physical));
        if (physical != own) {
            EXPECT_FALSE(cn->ExistTable(own));
        }
        // The table is looked up under its own name even when the archive calls it
        // ProspettiNegozio. The given name changes the physical table, not the key the program
        // finds it by.
        EXPECT_EQ(table(own)->Name(), physical);
        // The program's rules come with it: the new row's presets and the
        // profile's uniqueness.
        const auto addProfile = [&] {
            // The result is the text of the refusal, empty when the row was accepted. Both calls
            // below write the same values, so the second can fail only because the first row is
            // there.
            return qvtest::refusalOf([&] {
                auto ds = rows(own);
                ds->NewRow();
                // Read before any column is set, so the 1 comes from NewRow.
                EXPECT_EQ(ds->ColValueStr(QStringLiteral("NumeroCopie")), QStringLiteral("1"));
                ds->setColValue(QStringLiteral("NomeTabellaOrigine"), QStringLiteral("Vendite"));
                ds->setColValue(QStringLiteral("NomeProspetto"), QStringLiteral("Fattura"));
                ds->setColValue(QStringLiteral("NomeStampante"), QString());
                ds->setColValue(QStringLiteral("MargineSuperioreRighe"), 10);
                ds->setColValue(QStringLiteral("MargineInferioreRighe"), 200);
                ds->setColValue(QStringLiteral("AltezzaRigheDettaglio"), 5);
                ds->setColValue(QStringLiteral("IstruzioniStampa"), QStringLiteral("' nulla"));
                ds->UpdateRow();
            });
        };
        EXPECT_EQ(addProfile().toStdString(), "");
        EXPECT_NE(addProfile().toStdString(), "") << "a second profile of the same name";
        // The program's own table starts with its two profiles; another program's starts empty.
        const QStringList starters = {QStringLiteral("Documento di vendita A4"), QStringLiteral("Documento di trasporto A4")};
        // The refused second row must have left nothing behind: three names under the program's
        // own name, Fattura alone under ProspettiNegozio.
        EXPECT_EQ(texts(own, QStringLiteral("NomeProspetto")),
                  (physical == own ? starters : QStringList{}) + QStringList{QStringLiteral("Fattura")});
    }
}

// The program's archive holds the forms library's label profiles while its
// option is on: the new profile's presets, the name unique per table only.
TEST_P(ProfilesTableThroughTheForms, TheLabelProfilesAreTheFormsLibrarysTableUnderTheOption)
{
    quorvik::LendTableClassesToForms();
    const QString own = QStringLiteral("TabStampaEtichette");
    open();
    EXPECT_FALSE(cn->ExistTable(own)) << "not without the option";

    // The option is turned on before the archive is defined again, because the definition decides
    // whether the label table is made. The first open() above shows the other side.
    options().EnableGenericLabel = true;
    startEmptyArchive();
    open();
    ASSERT_TRUE(cn->ExistTable(own));
    EXPECT_EQ(table(own)->Description(), "Stampe di Etichette");
    // The presets are looked at in the first call, where check is true. The later calls differ
    // from it in the source table or in nothing.
    const auto addProfile = [&](const char *source, bool check) {
        return qvtest::refusalOf([&] {
            auto ds = rows(own);
            ds->NewRow();
            if (check) {
                EXPECT_EQ(ds->ColValueStr(QStringLiteral("NomeProspetto")), "");
                EXPECT_EQ(ds->ColValueStr(QStringLiteral("NumeroCopie")), "1");
                EXPECT_FALSE(ds->ColValueBool(QStringLiteral("OrientamentoOrizzontale")));
                EXPECT_TRUE(ds->ColValueBool(QStringLiteral("AbilitaPosizionamento")));
                EXPECT_FALSE(ds->ColValueBool(QStringLiteral("RichiediSelezioneStampante")));
                EXPECT_EQ(ds->ColValueStr(QStringLiteral("AltezzaModulo")), "0");
                EXPECT_EQ(ds->ColValueStr(QStringLiteral("NumeroColonne")), "") << "the sizes start empty";
            }
            ds->setColValue(QStringLiteral("NomeTabellaOrigine"), QString::fromLatin1(source));
            ds->setColValue(QStringLiteral("NomeProspetto"), QStringLiteral("Scaffale"));
            ds->setColValue(QStringLiteral("NomeStampante"), QStringLiteral("Ufficio"));
            // The sizes start empty and are filled with one value. The first call is accepted with
            // the same sizes, so the refusal of the second comes from the repeated name.
            for (const char *c : {"NumeroColonne", "AltezzaEtichetta", "LarghezzaEtichetta", "MargineSuperiore",
                                  "MargineSinistro"})
                ds->setColValue(QString::fromLatin1(c), 3);
            ds->setColValue(QStringLiteral("IstruzioniStampa"), QStringLiteral("' nulla"));
            ds->UpdateRow();
        });
    };
    EXPECT_EQ(addProfile("Articoli", true).toStdString(), "");
    EXPECT_NE(addProfile("Articoli", false).toStdString(), "") << "the same name for the same table";
    EXPECT_EQ(addProfile("Clienti", false).toStdString(), "") << "the same name for another table";
    // Two rows after three attempts: the refused one was not stored.
    EXPECT_EQ(texts(own, QStringLiteral("NomeTabellaOrigine")), (QStringList{"Articoli", "Clienti"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProfilesTableThroughTheForms, ::testing::ValuesIn(qvtest::kEngines),
                         qvtest::engineName);

} // namespace
