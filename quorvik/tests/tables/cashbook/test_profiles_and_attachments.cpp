// Report profiles, on-line services, attached documents and attachment
// types: new rows, their unique names, the physical name a host program
// gives the profiles, and the folder pattern of attached files.

#include "quorvik/tables/cashbook/TabProspettiStampa.h"
#include "quorvik/tables/cashbook/TabServiziInLinea.h"

#include <QDir>
#include <QRegularExpression>

#include "com/Runtime.h"

#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

// The tests of the tables around the cashbook: report profiles, on-line services, attached
// documents and attachment types. Several open a new row, read what the table presets or derives,
// and cancel it. The uniqueness tests store rows for good and look at the refusal text instead,
// where an empty text means that the row was accepted.
class Auxiliary : public ProgramTables {
protected:
    /// A profile of the table, reference and name given, with the columns a designer fills.
    QString addProfile(const char *table, const char *reference, const char *name)
    {
        // A refused row comes back as the text of its refusal and not as an exception, so a test
        // can try a duplicate and go on. The numbers and the script are fillers that keep the row
        // from being refused for an empty column; the three arguments are what tells profiles
        // apart.
        return qvtest::refusalOf([&] {
            rows(QStringLiteral("TabProspettiStampa"))
                ->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(table)},
                          {QStringLiteral("NomeReference"), com::Variant(reference)},
                          {QStringLiteral("NomeProspetto"), com::Variant(name)},
                          {QStringLiteral("NomeStampante"), com::Variant("")},
                          {QStringLiteral("MargineSuperioreRighe"), com::Variant(10)},
                          {QStringLiteral("MargineInferioreRighe"), com::Variant(200)},
                          {QStringLiteral("AltezzaRigheDettaglio"), com::Variant(5)},
                          {QStringLiteral("IstruzioniStampa"), com::Variant("' nulla")}});
        });
    }
    static QString path(const char *pattern) { return QString::fromUtf8(pattern).replace(u'|', QDir::separator()); }
};

} // namespace

// Splits the columns of a new row in two groups: those that get a preset value and those left null
// for the user to fill.
TEST_P(Auxiliary, ANewReportProfileHasOneModuleNoMarginsOneCopyAndTheRestEmpty)
{
    open();
    auto ds = rows(QStringLiteral("TabProspettiStampa"));

    ds->NewRow();

    const std::pair<const char *, const char *> preset[] = {
        {"NomeReference", ""}, {"NomeGruppo", ""}, {"NumeroColonne", "1"}, {"AltezzaModulo", "0"},
        {"LarghezzaModulo", "0"}, {"MargineSuperiore", "0"}, {"MargineSinistro", "0"}, {"ImmagineSfondo", ""},
        {"MargineInferioreSfondo", "0"}, {"OrientamentoOrizzontale", "False"}, {"RichiediSelezioneStampante", "False"},
        {"NumeroCopie", "1"},
    };
    for (const auto &[column, value] : preset)
        EXPECT_EQ(ds->ColValueStr(QString::fromUtf8(column)), QString::fromUtf8(value)) << column;
    // Asks for the value itself and not its text, because a null and an empty string both read as
    // an empty text.
    for (const char *column : {"NomeTabellaOrigine", "NomeProspetto", "NomeStampante", "MargineSuperioreRighe",
                               "MargineInferioreRighe", "AltezzaRigheDettaglio", "IstruzioniStampa", "LanguageType"})
        EXPECT_TRUE(ds->ColValue(QString::fromUtf8(column)).isNullish()) << column;
    ds->CancelRow();
}

// Stores one profile, then varies one part of the key at a time. The exact repeat is refused,
// while another reference (Dettagli) or another table (Clienti) with the same name Fattura is
// accepted.
TEST_P(Auxiliary, AReportProfileIsUniqueByTableReferenceAndName)
{
    open();

    EXPECT_EQ(addProfile("Vendite", "", "Fattura").toStdString(), "");
    // Any refusal will do here; its wording is not compared.
    EXPECT_NE(addProfile("Vendite", "", "Fattura").toStdString(), "");
    EXPECT_EQ(addProfile("Vendite", "Dettagli", "Fattura").toStdString(), "");
    EXPECT_EQ(addProfile("Clienti", "", "Fattura").toStdString(), "");
}

// The profiles table has two names: the one the program asks for, TabProspettiStampa, and the
// physical one a host may choose. The test changes the second and checks that the first still
// leads to the table.
TEST_P(Auxiliary, AHostProgramMayNameTheProfilesTableItsOwnWay)
{
    auto definition = std::make_shared<qvtest::ListedTables>();
    // The definition lists functions that make tables, so the physical name is set on the table
    // object before open() gets to use it.
    definition->tables = {[] {
        auto profiles = std::make_shared<quorvik::TabProspettiStampa>();
        profiles->setUseTableName(QStringLiteral("ProspettiOspite"));
        return profiles;
    }};

    open(definition);

    EXPECT_TRUE(cn->ExistTable(QStringLiteral("ProspettiOspite")));
    EXPECT_FALSE(cn->ExistTable(QStringLiteral("TabProspettiStampa")));
    // The lookup still goes by the program's own name and yields a table that reports the host's
    // name.
    EXPECT_EQ(table(QStringLiteral("TabProspettiStampa"))->Name(), QStringLiteral("ProspettiOspite"));
    // The helper is used unchanged and asks for TabProspettiStampa, so a stored row shows that
    // reading and writing follow the renamed table as well.
    EXPECT_EQ(addProfile("Vendite", "", "Fattura").toStdString(), "");
}

// A new service must come with a ready script and with the repetition over the source rows
// switched on. It is then stored, which gives the uniqueness checks something to collide with.
TEST_P(Auxiliary, ANewOnLineServiceStartsFromTheScriptAndRepeatsOverTheRows)
{
    open();
    auto ds = rows(QStringLiteral("TabServiziInLinea"));

    ds->NewRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant("Articoli")},
                {QStringLiteral("NomeServizio"), com::Variant("Prezzi")},
                {QStringLiteral("Tipo"), com::Variant(0)}});

    const QString script = ds->ColValueStr(QStringLiteral("IstruzioniServizio"));
    EXPECT_TRUE(script.startsWith(QStringLiteral("Function ProcessPage( objControl, objWebPage, objDS )\r\n")));
    EXPECT_TRUE(script.endsWith(QStringLiteral("\r\nEnd Function")));
    // Looks for a line feed that does not follow a carriage return, so a script with mixed line
    // ends fails. A line feed as the very first character would slip past the pattern, but the
    // check of the opening line rules that out.
    EXPECT_FALSE(script.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    EXPECT_TRUE(ds->ColValueBool(QStringLiteral("ScorriDatiOrigine")));
    ds->UpdateRow();

    // Uses the name Prezzi again with type 1, where the stored service has type 0. The refusal for
    // Articoli thus shows that the type does not tell services apart, and Clienti shows that the
    // table does.
    const auto again = [&](const char *table) {
        return qvtest::refusalOf([&] {
            rows(QStringLiteral("TabServiziInLinea"))
                ->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(table)},
                          {QStringLiteral("NomeServizio"), com::Variant("Prezzi")},
                          {QStringLiteral("Tipo"), com::Variant(1)}});
        });
    };
    EXPECT_NE(again("Articoli").toStdString(), "");
    EXPECT_EQ(again("Clienti").toStdString(), "");
}

// Follows the File column of a document while its owner, subfolder and file name change. With an
// owner, the column holds a search pattern built from the owner's table, its code and the
// subfolder.
TEST_P(Auxiliary, AnAttachedDocumentNamesTheFilesOfItsOwnersFolder)
{
    open();
    // The folder starts with the table's physical name, so it is asked for and not written into
    // the expected texts.
    const QString vettori = table(QStringLiteral("Vettori"))->Name();
    rows(QStringLiteral("Vettori"))->AddRow({{QStringLiteral("Codice"), com::Variant("V17")},
                                             {QStringLiteral("RagioneSociale"), com::Variant("Trasporti Rapidi")}});
    auto owner = row(QStringLiteral("Vettori"), QStringLiteral("Codice"), QStringLiteral("V17"));
    // Reached through the owner's reference, the new document knows the carrier it belongs to; the
    // next test opens the table directly and has no owner.
    auto documents = owner->GetReference(QStringLiteral("Documenti"));

    documents->NewRow();
    EXPECT_EQ(documents->ColValueStr(QStringLiteral("Note")), QString());
    EXPECT_EQ(documents->ColValueDate(QStringLiteral("Data")).toString(), vb::Date().toString());
    // Setting the subfolder is enough to fill File, before any file name is given.
    documents->setColValue(QStringLiteral("NomeSottoCartella"), QStringLiteral("Certificati"));
    EXPECT_EQ(documents->ColValueStr(QStringLiteral("File")), vettori + path("|V17|Certificati|*.*"));
    // A file name typed in does not stay: the column goes back to the pattern of the whole folder,
    // so scan.pdf leaves no trace in it.
    documents->setColValue(QStringLiteral("File"), QStringLiteral("scan.pdf"));
    EXPECT_EQ(documents->ColValueStr(QStringLiteral("File")), vettori + path("|V17|Certificati|*.*"));
    // Without a subfolder its level disappears, leaving the table, the code and *.* with no
    // doubled separator.
    documents->setColValue(QStringLiteral("NomeSottoCartella"), QString());
    EXPECT_EQ(documents->ColValueStr(QStringLiteral("File")), vettori + path("|V17|*.*"));
    documents->CancelRow();

    // This carrier is looked up by its empty code and not added here. With no code to name a
    // folder, the pattern goes straight from the table's name to *.*.
    auto noCode = row(QStringLiteral("Vettori"), QStringLiteral("Codice"), QString())->GetReference(QStringLiteral("Documenti"));
    noCode->NewRow();
    noCode->setColValue(QStringLiteral("File"), QStringLiteral("lettera.pdf"));
    EXPECT_EQ(noCode->ColValueStr(QStringLiteral("File")), vettori + path("|*.*")) << "an owner without a code";
    noCode->CancelRow();
}

// Opened directly and not through an owner, a document has no folder to build a pattern from, so
// File stays close to what was typed.
TEST_P(Auxiliary, ADocumentWithoutOwnerOrFolderKeepsTheFileName)
{
    open();
    struct Case {
        const char *file;
        const char *kept;
    };
    // A name with an extension is kept, a name without one gets *.* added, so scan becomes
    // scan*.*, and an empty name stays empty instead of turning into a bare pattern.
    const Case cases[] = {{"scan.pdf", "scan.pdf"}, {"scan", "scan*.*"}, {"", ""}};
    for (const Case &c : cases) {
        auto ds = rows(QStringLiteral("Documenti"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("File"), QString::fromUtf8(c.file));
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("File")), QString::fromUtf8(c.kept)) << c.file;
        ds->CancelRow();
    }
}

TEST_P(Auxiliary, ANewArchiveHoldsTheThreeAttachmentTypes)
{
    open();

    // Compares the whole list, so a missing, extra or reordered type fails as well as a misspelt
    // one.
    EXPECT_EQ(texts(QStringLiteral("TipiAllegato"), QStringLiteral("Descrizione")),
              QStringList({QStringLiteral("Dichiarazione di conformità C.E."), QStringLiteral("Schede di sicurezza"),
                           QStringLiteral("Manuali d'uso/manutenzione")}));
    // Three empty notes, one for each type; a null note would read the same.
    EXPECT_EQ(texts(QStringLiteral("TipiAllegato"), QStringLiteral("Note")), QStringList(3, QString()));
}

// Repeats the tests of this fixture on each engine of kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Auxiliary, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
