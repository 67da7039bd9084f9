// Subjects and their heirs agents and carriers: the new subject's
// defaults, the VAT number and tax code questions, the activity's tax
// regime, the seed agent and carrier and the upgrades that need a new
// archive.

#include "quorvik/tables/subjects/Agenti.h"
#include "quorvik/tables/subjects/Vettori.h"

#include "database/itfDefCurrency.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

#include <tuple>
#include <utility>

using qvtest::ProgramTables;

namespace {

// Each test here runs once per database engine against an archive opened by the fixture. SetUp
// fixes the options, the test may change them, and only then does openArchive build the tables,
// because the options decide which tables and references exist. Rows are written through the table
// layer and then read back with fresh queries, so both the row in memory and the stored row get
// checked. Questions to the user go through the shared answers object: a test queues the replies
// beforehand and reads the logged questions afterwards.
const QString kRagioneSociale = QStringLiteral("RagioneSociale");
// The questions name the number and whose it is.
QString vatQuestion(const QString &number, const QString &name)
{
    // The number is quoted exactly as the test gave it, and the tests compare this text with the
    // logged questions, so any change of wording, spacing or accent here fails them.
    return QStringLiteral("La Partita IVA [") + number + QStringLiteral("] di ") + name + QStringLiteral(" non è conforme");
}
QString taxCodeQuestion(const QString &code, const QString &name)
{
    return QStringLiteral("Il Codice Fiscale [") + code + QStringLiteral("] di ") + name + QStringLiteral(" non è conforme");
}

class Subjects : public ProgramTables {
protected:
    // The base fixture is prepared first, then the options are set. A test that wants other
    // options must change them before it opens the archive.
    void SetUp() override
    {
        ProgramTables::SetUp();
        options().Use_Agenti = true;
        options().Use_Zone = true;
    }
    /// The program's archive, its default currency the euro.
    void openArchive()
    {
        open();
        // A new subject takes its currency from this default, which is why the first test can
        // expect "Euro" without ever setting Valuta.
        database->setCurrencyDefault(std::make_shared<curEuro>());
    }
    /// A new subject of that name with the values given, written.
    QString storeSubject(const QString &name, const clsDataSource::FieldValues &values)
    {
        // Returns the text of the refusal, empty when the row was stored.
        auto ds = rows(QStringLiteral("Soggetti"));
        ds->NewRow({{kRagioneSociale, com::Variant(name)}});
        // The values are set one by one after the row exists, as if typed, rather than passed to
        // NewRow along with the name.
        for (const auto &[column, value] : values) ds->setColValue(column, value);
        // The refusal is caught here so that the cleanup below still runs when the write fails.
        const QString refusal = qvtest::refusalOf([&] { ds->UpdateRow(); });
        // A refused write leaves the row pending; it is dropped before the data source goes away.
        ds->CancelRowIfNeeded();
        return refusal;
    }
};

} // namespace

TEST_P(Subjects, ANewSubjectPointsAtTheBlankRowsTheDefaultCurrencyAndInvoicesElectronically)
{
    // Turned off before the archive is opened, so that the currency check below covers the case
    // where the field is hidden.
    options().Use_Valuta = false;
    openArchive();
    auto ds = rows(QStringLiteral("Soggetti"));

    ds->NewRow({{kRagioneSociale, com::Variant("Rossi")}});
    ds->UpdateRow();

    auto stored = row(QStringLiteral("Soggetti"), kRagioneSociale, QStringLiteral("Rossi"));
    // These references must name a real row even though nothing was chosen: the reference is not
    // empty and its OID reads back, while the row it points at has a blank description, as checked
    // below for Categoria and EsenzioneIVA.
    for (const char *reference : {"Categoria", "Città", "CittàSpedizione", "Zona", "Attività", "EsenzioneIVA"}) {
        EXPECT_FALSE(stored->ReferenceEmpty(QString::fromUtf8(reference))) << reference;
        EXPECT_EQ(stored->ColValueStr(QString::fromUtf8(reference) + QStringLiteral(".OID")).isEmpty(), false);
    }
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Categoria.Descrizione")), QString());
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("EsenzioneIVA.Causale")), QString());
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Valuta.Descrizione")), QStringLiteral("Euro"))
        << "set even while the currency is not shown";
    EXPECT_TRUE(stored->ColValueBool(QStringLiteral("FatturazioneElettronca")));
    EXPECT_FALSE(stored->ColValueBool(QStringLiteral("InvioDocumenti")));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("TotaleVenduto")), QStringLiteral("0"));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Nazione")), stored->ColValueStr(QStringLiteral("Città.Nazione")));
}

// The nation shown beside a subject is its town's, read the same while the
// row is typed (from the row in memory) and once stored (from the query).
TEST_P(Subjects, TheNationOfTheTownReadsTheSameWhileTheRowIsTypedAndOnceStored)
{
    openArchive();
    // Only Svizzera is added; Italia is expected to come with the new archive.
    rows(QStringLiteral("Nazioni"))->AddRow({{QStringLiteral("Descrizione"), com::Variant("Svizzera")},
                                             {QStringLiteral("Codice"), com::Variant("CH")}});
    for (const auto &[town, nation] : {std::pair{"Monza", "Italia"}, std::pair{"Lugano", "Svizzera"}})
        rows(QStringLiteral("Comuni"))->AddRow({{QStringLiteral("Descrizione"), com::Variant(town)},
                                                {QStringLiteral("Nazione"), com::Variant(nation)}});
    for (const auto &[name, town, nation] : {std::tuple{"Verdi", "Monza", "Italia"}, std::tuple{"Keller", "Lugano", "Svizzera"}}) {
        SCOPED_TRACE(name);
        auto ds = rows(QStringLiteral("Soggetti"));
        ds->NewRow({{kRagioneSociale, com::Variant(name)}});
        ds->SetReference(QStringLiteral("Città"), com::Variant(town));

        // Read before UpdateRow, so the value can only come from the pending row and the town just
        // referenced. The second check fetches the row again by name.
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("Nazione")), QString::fromUtf8(nation)) << "typed";
        ds->UpdateRow();
        EXPECT_EQ(row(QStringLiteral("Soggetti"), kRagioneSociale, QString::fromUtf8(name))->ColValueStr(QStringLiteral("Nazione")),
                  QString::fromUtf8(nation))
            << "stored";
    }
}

TEST_P(Subjects, AVATNumberOrTaxCodeThatIsNotWellFormedIsAskedAbout)
{
    openArchive();
    struct Case {
        const char *vat;
        const char *taxCode;
        bool vatAsked, taxCodeAsked;
    };
    // The last VAT digit is a check digit. For 0123456789 the digits in odd places give
    // 0+2+4+6+8=20, those in even places doubled, less 9 when above 9, give 2+6+1+5+9=23; 43 needs
    // 7 to reach 50, so ...897 passes and ...890 is asked about. An IT prefix is accepted, a tax
    // code may also be an 11-digit number, a lower-case tax code is asked about, and blanks count
    // as empty.
    const Case cases[] = {
        {"IT01234567897", "", false, false},
        {"01234567897", "", false, false},
        {"01234567890", "", true, false},
        {"", "01234567897", false, false},
        {"", "RSSMRA80A01H501U", false, false},
        {"", "rssmra80a01h501u", false, true},
        {"01234567890", "XYZ", true, true},
        {"   ", "  ", false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The log grows across writes, so it is emptied for each case; otherwise earlier questions
        // would be compared too.
        answers->questions.clear();
        // Two yeses, because one row can raise both questions, as the case with "XYZ" does.
        answers->answers = {true, true};
        const QString name = QStringLiteral("Soggetto %1").arg(++n);

        const QString refusal = storeSubject(name, {{QStringLiteral("PartitaIva"), com::Variant(c.vat)},
                                                    {QStringLiteral("CodiceFiscale"), com::Variant(c.taxCode)}});

        EXPECT_EQ(refusal.toStdString(), "") << "confirmed";
        // The lists are compared whole, so a missing, extra or repeated question fails, and so
        // does asking about the tax code before the VAT number.
        QStringList asked;
        if (c.vatAsked) asked << vatQuestion(QString::fromUtf8(c.vat), name);
        if (c.taxCodeAsked) asked << taxCodeQuestion(QString::fromUtf8(c.taxCode), name);
        EXPECT_EQ(answers->questions, asked) << c.vat << " " << c.taxCode;
    }
}

TEST_P(Subjects, ARefusedQuestionKeepsTheRowAndNamesTheColumn)
{
    openArchive();
    auto ds = rows(QStringLiteral("Soggetti"));
    ds->NewRow({{kRagioneSociale, com::Variant("Bianchi")}, {QStringLiteral("PartitaIva"), com::Variant("123")}});
    answers->answers = {false};

    const QString refusal = qvtest::refusalOf([&] { ds->UpdateRow(); });

    EXPECT_TRUE(refusal.contains(vatQuestion(QStringLiteral("123"), QStringLiteral("Bianchi")))) << refusal.toStdString();
    // The comparison is case-sensitive: the value is set through PartitaIva, but the column is
    // reported as PartitaIVA.
    EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("PartitaIVA"));
    // After a no the row is still pending and could be corrected; it is cancelled before checking
    // that nothing reached the table.
    ds->CancelRowIfNeeded();
    EXPECT_FALSE(texts(QStringLiteral("Soggetti"), kRagioneSociale).contains(QStringLiteral("Bianchi")));
}

TEST_P(Subjects, NothingIsAskedDuringAnImportNorForANumberStoredBefore)
{
    openArchive();
    quorvik::program().AcquisitionInProgress = true;
    EXPECT_EQ(storeSubject(QStringLiteral("Importato"), {{QStringLiteral("PartitaIva"), com::Variant("123")},
                                                          {QStringLiteral("CodiceFiscale"), com::Variant("abc")}})
                  .toStdString(),
              "");
    // Must be off again before the second half, or the silence there would be due to the import
    // and not to the unchanged numbers.
    quorvik::program().AcquisitionInProgress = false;
    EXPECT_TRUE(answers->questions.isEmpty());

    auto stored = row(QStringLiteral("Soggetti"), kRagioneSociale, QStringLiteral("Importato"));
    // The stored row still holds "123" and "abc", but only the note changes, so neither number may
    // be asked about again.
    stored->setColValue(QStringLiteral("Note"), QStringLiteral("cliente storico"));
    stored->UpdateRow();

    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(u'|').toStdString();
}

TEST_P(Subjects, ASubjectWithoutARegimeTakesItsActivitys)
{
    openArchive();
    rows(QStringLiteral("Attività"))
        ->AddRow({{QStringLiteral("Descrizione"), com::Variant("Forfettari")},
                  {QStringLiteral("RegimeFiscaleSDI"), com::Variant("RF19")}});
    storeSubject(QStringLiteral("Senza regime"), {});
    storeSubject(QStringLiteral("Ordinario"), {{QStringLiteral("RegimeFiscaleSDI"), com::Variant("RF01")}});

    // Both subjects are given the same RF19 activity after being stored; only the one with no
    // regime of its own may take it over.
    for (const char *name : {"Senza regime", "Ordinario"}) {
        auto ds = row(QStringLiteral("Soggetti"), kRagioneSociale, QString::fromUtf8(name));
        ds->SetReference(QStringLiteral("Attività"), QStringLiteral("Forfettari"));
        ds->UpdateRow();
    }

    // Sorted by name, Ordinario comes before Senza regime, hence RF01 first and RF19 second.
    EXPECT_EQ(texts(QStringLiteral("Soggetti"), QStringLiteral("RegimeFiscaleSDI"), kRagioneSociale,
                    QStringLiteral("RagioneSociale IN ('Senza regime','Ordinario')")),
              QStringList({QStringLiteral("RF01"), QStringLiteral("RF19")}));
}

TEST_P(Subjects, TheSeedAgentAndCarrierKeepTheirCodesAndStay)
{
    openArchive();
    // A new archive holds exactly one agent, with code 00, and one carrier, with an empty code.
    EXPECT_EQ(texts(QStringLiteral("Agenti"), QStringLiteral("Codice")), QStringList{QStringLiteral("00")});
    EXPECT_EQ(texts(QStringLiteral("Vettori"), QStringLiteral("Codice")), QStringList{QString()});
    EXPECT_EQ(texts(QStringLiteral("Agenti"), QStringLiteral("ZoneDiCopertura.Descrizione")), QStringList{QString()});

    // Each attempt names the table, the column and value that find the row, the column to change
    // with its new value, and the expected refusal. A null column means deleting the row, and an
    // empty refusal means the change must succeed.
    const qvtest::Attempt cases[] = {
        {"Agenti", "Codice", "00", "Codice", "01",
         QStringLiteral("Non è possibile modificare questo elemento\rGli altri campi sono modificabili.")},
        {"Agenti", "Codice", "00", "Provvigione", "5", {}},
        {"Agenti", "Codice", "00", "RagioneSociale", "Nessun agente", {}},
        {"Agenti", "Codice", "00", nullptr, nullptr, QStringLiteral("Non è possibile eliminare questo elemento")},
        {"Vettori", "Codice", "", "Codice", "V1", QStringLiteral("Non è possibile modificare questo elemento")},
        {"Vettori", "Codice", "", "RagioneSociale", "Nessun vettore", {}},
        {"Vettori", "Codice", "", nullptr, nullptr, QStringLiteral("Non è possibile eliminare questo elemento")},
    };
    for (const auto &c : cases) expectAttempt(c);

    auto agent = rows(QStringLiteral("Agenti"));
    agent->NewRow({{QStringLiteral("Codice"), com::Variant("00")},
                   {kRagioneSociale, com::Variant("Verdi")},
                   {QStringLiteral("BancaDiAppoggio"), com::Variant("")}});
    EXPECT_EQ(agent->ColValueNum(QStringLiteral("Provvigione")).toDouble(), 0);
    // The row starts with the seed's code 00 and changes it before the first write, so the lock on
    // that code must look at the stored seed, not merely at the value 00.
    agent->setColValue(QStringLiteral("Codice"), QStringLiteral("07"));
    agent->UpdateRow();
    EXPECT_EQ(texts(QStringLiteral("Agenti"), QStringLiteral("Codice"), QStringLiteral("Codice")),
              QStringList({QStringLiteral("00"), QStringLiteral("07")}))
        << "an agent still being added may leave the code 00";
}

TEST_P(Subjects, AgentListsShowCodeAndName)
{
    openArchive();

    // The complete query names code and name besides all columns, while the simple one leaves the
    // field list empty.
    EXPECT_EQ(table(QStringLiteral("Agenti"))->GetDataSource(cn, oqoComplete)->SelFields(),
              QStringLiteral("*,Codice,RagioneSociale"));
    EXPECT_EQ(table(QStringLiteral("Agenti"))->GetDataSource(cn, oqoSimple)->SelFields(), QString());
}

TEST_P(Subjects, WithoutTheZonesAnAgentHasNoCoveredZonesAndWithoutAgentsNoAgentsTable)
{
    options().Use_Zone = false;
    openArchive();
    EXPECT_FALSE(table(QStringLiteral("Agenti"))->IsReferenceName(QStringLiteral("ZoneDiCopertura")));
    EXPECT_FALSE(table(QStringLiteral("Soggetti"))->IsReferenceName(QStringLiteral("Zona")));

    options().Use_Agenti = false;
    // The first archive was built with agents, so a fresh one is needed to see the table left out.
    startEmptyArchive();
    openArchive();
    EXPECT_FALSE(database->Tables()->Exist(QStringLiteral("Agenti")));
}

TEST_P(Subjects, AnOldAgentsOrCarriersTableWithRowsNeedsANewArchive)
{
    struct Case {
        const char *name;
        std::shared_ptr<itfDefDatabase> old;
        const char *fill; // the table given a row, or none
        bool refused;
    };
    // The limit is version 2.0: a 1.9 table is refused only when it holds rows, and a 2.0 table
    // with rows passes.
    const Case cases[] = {
        {"agents 1.9 with rows", qvtest::programWithTableAt<quorvik::Agenti>(1.9), "Agenti", true},
        {"agents 1.9 empty", qvtest::programWithTableAt<quorvik::Agenti>(1.9), nullptr, false},
        {"carriers 1.9 with rows", qvtest::programWithTableAt<quorvik::Vettori>(1.9), "Vettori", true},
        {"carriers 1.9 empty", qvtest::programWithTableAt<quorvik::Vettori>(1.9), nullptr, false},
        {"agents 2.0 with rows", qvtest::programWithTableAt<quorvik::Agenti>(2.0), "Agenti", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty archive, so the rows and versions of the previous case
        // cannot affect the result.
        startEmptyArchive();
        // Creates the tables as the old program had them; the later open() without an argument
        // brings today's program to the same archive and triggers the upgrade.
        open(c.old);
        if (c.fill && QString::fromUtf8(c.fill) == u"Agenti")
            rows(QStringLiteral("Agenti"))
                ->AddRow({{QStringLiteral("Codice"), com::Variant("01")}, {kRagioneSociale, com::Variant("Neri")},
                          {QStringLiteral("Provvigione"), com::Variant(0)},
                          {QStringLiteral("BancaDiAppoggio"), com::Variant("")}});
        else if (c.fill)
            rows(QStringLiteral("Vettori"))
                ->AddRow({{QStringLiteral("Codice"), com::Variant("V1")}, {kRagioneSociale, com::Variant("Neri")}});

        const QString refusal = qvtest::refusalOf([&] { open(); });

        EXPECT_EQ(refusal.contains(QStringLiteral("La nuova versione richiede la creazione di un nuovo Database")),
                  c.refused)
            << refusal.toStdString();
    }
}

// Parameterised tests run only through this line, which repeats every test of the fixture for each
// engine and puts the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, Subjects, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
