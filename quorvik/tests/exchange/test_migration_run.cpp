// The migration run from a MariaDB origin into the program's archive of
// each engine: the steps a profile and a destination select, in their
// order; a test run that only tells; a real run that adds and a second one
// that modifies the rows it finds by the destination's unique keys; the
// filter that drops records, the differential step's restart date, and the
// lines of a stop, of the bad inputs and of the failures.

#include "MigrationFixture.h"

#include "quorvik/services/Clock.h"

#include "database/clsKestrel.h"

#include <QDate>

namespace {

using namespace Qt::StringLiterals;
using qvtest::RecordingRunHost;

// Checks whole migrations that go well: what a test run tells, what real runs write, which steps
// are selected and which records a differential step reads. A positive limit passed to migrate()
// makes a test run that only logs, while no limit gives a real one. Results are read both from the
// host's log and from the archive's rows, and the host is cleared between runs so that the lines
// of two runs never mix.
class MigrationRun : public qvtest::MigrationArchive {};

// Four runs over the same archive, each relying on the one before: a test run on new records, a
// real run that adds them, a real run after a change in the origin, and a test run that finds
// every row present.
TEST_P(MigrationRun, ATestRunTellsWhatItWouldWriteAndARealRunAddsThenModifies)
{
    // The towns come first in the sequence because the customers' Città refers to them by name.
    townsStep({{"IndiceSequenza", 1}});
    customersStep({{"IndiceSequenza", 2}, {"ScriptFiltroVB", kActiveOnly}});
    const QStringList before = customers();

    // A limit of 5 is above both origins' counts, 3 towns and 4 customers, so this test run goes
    // through every record.
    EXPECT_TRUE(migrate(5));

    EXPECT_EQ(customers(), before) << "a test run writes nothing";
    const QStringList lines = host.texts();
    ASSERT_GE(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.front(), u"3 (TEST) MIGRAZIONE DATI... (data ripartenza 31/01/2026)"_s);
    EXPECT_EQ(lines.back(), u"0 (TEST) MIGRAZIONE COMPLETATA."_s);
    // The number is the record's place in the origin, not a count of additions: the filter drops
    // the third customer, so the numbers go 1, 2, 4.
    EXPECT_EQ(host.starting(u"AGGIUNTA RECORD "_s),
              (QStringList{u"AGGIUNTA RECORD 1: Descrizione=MILANO, CAP=20100, Provincia=MI, Nazione=IT, "_s,
                           u"AGGIUNTA RECORD 2: Descrizione=TORINO, CAP=10100, Provincia=TO, Nazione=IT, "_s,
                           u"AGGIUNTA RECORD 3: Descrizione=BARI, CAP=70100, Provincia=BA, Nazione=IT, "_s,
                           u"AGGIUNTA RECORD 1: Codice=C10, RagioneSociale=Bianchi Srl, Città=MILANO, PEC=c10@pec.it, "_s,
                           u"AGGIUNTA RECORD 2: Codice=C11, RagioneSociale=Verdi Spa, Città=TORINO, PEC=c11@pec.it, "_s,
                           u"AGGIUNTA RECORD 4: Codice=C13, RagioneSociale=Gialli Snc, Città=BARI, PEC=c13@pec.it, "_s}));
    // A record the filter drops counts as processed but neither as added nor as ignored: 4, 3 and
    // 0 for the customers.
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s),
              (QStringList{u"RECORD ELABORATI 3, AGGIUNTI 3, IGNORATI 0"_s, u"RECORD ELABORATI 4, AGGIUNTI 3, IGNORATI 0"_s}));
    EXPECT_TRUE(lines.contains(u"0 Il codice Script di filtro (ScriptFiltroVB, Tabella Clienti) ha ignorato il record 3 "
                               u"(Ignore/Remove=True)"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(host.messages.first(), u"Test Migrazione dati in corso..."_s);
    EXPECT_TRUE(host.messages.contains(u"MIGRAZIONE DATI [2 di 2] Clienti"_s));
    EXPECT_FALSE(host.messageShown);

    host.clear();
    EXPECT_TRUE(migrate()) << host.texts().join(u'\n').toStdString();

    EXPECT_EQ(host.texts().back(), u"0 MIGRAZIONE COMPLETATA."_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"RagioneSociale"_s, u"Codice"_s, u"Codice LIKE 'C1%'"_s),
              (QStringList{u"Bianchi Srl"_s, u"Verdi Spa"_s, u"Gialli Snc"_s}));
    auto bianchi = row(u"Clienti"_s, u"Codice"_s, u"C10"_s);
    EXPECT_EQ(bianchi->ColValueStr(u"Città"_s), u"MILANO"_s);
    EXPECT_EQ(texts(u"Comuni"_s, u"Provincia"_s, u"Descrizione"_s, u"Descrizione IN ('MILANO','TORINO','BARI')"_s),
              (QStringList{u"BA"_s, u"MI"_s, u"TO"_s}));

    // Only the name changes. The code stays C10, so the next run finds the stored row by it and
    // modifies that row instead of adding another.
    origin.execute(u"UPDATE clienti SET nome = 'Bianchi e Figli Srl' WHERE codice = 'C10'"_s);
    host.clear();
    EXPECT_TRUE(migrate()) << host.texts().join(u'\n').toStdString();

    // The summary has no count of modified rows; a run that only modifies shows as 0 added, and
    // the change itself is checked on the row below.
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s),
              (QStringList{u"RECORD ELABORATI 3, AGGIUNTI 0, IGNORATI 0"_s, u"RECORD ELABORATI 4, AGGIUNTI 0, IGNORATI 0"_s}));
    EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C10"_s)->ColValueStr(u"RagioneSociale"_s), u"Bianchi e Figli Srl"_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s, u"Codice LIKE 'C1%'"_s).size(), 3);

    host.clear();
    // The limit holds for each step by itself, so two towns and two customers are told, four lines
    // in all. They say MODIFICA because the rows are already stored.
    EXPECT_TRUE(migrate(2)) << host.texts().join(u'\n').toStdString();
    EXPECT_EQ(host.starting(u"MODIFICA RECORD "_s),
              (QStringList{u"MODIFICA RECORD 1: Descrizione=MILANO, CAP=20100, Provincia=MI, Nazione=IT, "_s,
                           u"MODIFICA RECORD 2: Descrizione=TORINO, CAP=10100, Provincia=TO, Nazione=IT, "_s,
                           u"MODIFICA RECORD 1: Codice=C10, RagioneSociale=Bianchi e Figli Srl, Città=MILANO, PEC=c10@pec.it, "_s,
                           u"MODIFICA RECORD 2: Codice=C11, RagioneSociale=Verdi Spa, Città=TORINO, PEC=c11@pec.it, "_s}));
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s),
              (QStringList{u"RECORD ELABORATI 2, AGGIUNTI 0, IGNORATI 0"_s, u"RECORD ELABORATI 2, AGGIUNTI 0, IGNORATI 0"_s}));
}

// The steps a run takes: by the profile selector and the destination, in
// the order of profile and sequence (every origin here is empty, so each
// step only tells its start).
TEST_P(MigrationRun, AProfileAndADestinationSelectTheStepsInTheirOrder)
{
    origin.execute(u"CREATE TABLE vuota (x INT)"_s);
    const auto step = [&](const char *destination, int profile, int sequence, bool disabled = false) {
        addStep(destination, "vuota", {{"Descrizione", "x"}},
                {{"Profilo", profile}, {"IndiceSequenza", sequence}, {"Disabilitato", disabled}});
    };
    // Added out of order on purpose: Comuni has sequence 2 and is created before Banche with 1, so
    // the order expected below cannot be that of creation.
    step("Comuni", 0, 2);
    step("Banche", 0, 1);
    step("Comuni", 2, 1);
    // A disabled step is left out when a profile alone is selected, and runs when its destination
    // is named, as the case of -2 with Reparti shows.
    step("Reparti", 2, 0, true);
    step("Settori", 3, 0);
    struct Case {
        int16_t selector;
        const char16_t *destination;
        QStringList steps;
    };
    // 99 takes every profile, a positive number its own profile together with profile 0, a
    // negative one that profile alone, and 0 only profile 0. So 2 gives Banche and Comuni of
    // profile 0 and then Comuni of profile 2, though the last has a lower sequence than the Comuni
    // before it: profile sorts first.
    const Case cases[] = {
        {99, u"", {u"Banche"_s, u"Comuni"_s, u"Comuni"_s, u"Settori"_s}},
        {2, u"", {u"Banche"_s, u"Comuni"_s, u"Comuni"_s}},
        {-2, u"", {u"Comuni"_s}},
        {0, u"", {u"Banche"_s, u"Comuni"_s}},
        {-2, u"Reparti", {u"Reparti"_s}},
        {99, u"Comuni", {u"Comuni"_s, u"Comuni"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selector) + " " + QString::fromUtf16(c.destination).toStdString());
        host.clear();
        EXPECT_TRUE(migrate(0, c.selector, QString::fromUtf16(c.destination)));
        QStringList started;
        // Other lines may share this beginning, so those ending in dots or carrying a date are
        // skipped. The 16 characters cut off are "MIGRAZIONE DATI " with its space, which leaves
        // the destination's name.
        for (const QString &line : host.starting(u"MIGRAZIONE DATI "_s))
            if (!line.endsWith(u"... "_s) && !line.contains(u"(data"_s)) started << line.mid(16);
        EXPECT_EQ(started, c.steps) << host.texts().join(u'\n').toStdString();
        EXPECT_EQ(host.starting(u"La tabella o query di origine risulta vuota."_s).size(), c.steps.size());
    }

    // No step writes to Clienti, so nothing is selected whatever the profile. The message shows 99
    // as TUTTI and drops the sign of -3.
    for (const auto &[selector, shown] : {std::pair{int16_t(99), u"TUTTI"}, std::pair{int16_t(-3), u"3"}}) {
        host.clear();
        EXPECT_FALSE(migrate(0, selector, u"Clienti"_s));
        EXPECT_EQ(host.texts(), QStringList{u"0 Nessuna tabella risulta configurata per la migrazione selezionata (PROFILO = "_s
                                            + QString::fromUtf16(shown) + u")"_s});
        // The run ends before any progress message is given.
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

// The restart date of a differential step is what its script makes of the
// run's, written into the origin's query in the identifier's place.
TEST_P(MigrationRun, ADifferentialStepReadsTheRecordsSinceItsRestartDate)
{
    struct Case {
        const char *script;
        const char16_t *literal;
        QStringList customers;
    };
    // The run's date is 31/01/2026. One month later DateAdd gives 28/02/2026, as February has no
    // 31st, and two customers are recent enough. A script that assigns nothing leaves the zero
    // date of VB, 30/12/1899, and all four are read.
    const Case cases[] = {
        {"RestartDate = DateAdd(\"m\", 1, dtRipartenza)", u"'2026/02/28'", {u"Gialli Snc"_s, u"Neri Luca"_s}},
        {"' no date", u"'1899/12/30'", {u"Bianchi Srl"_s, u"Gialli Snc"_s, u"Neri Luca"_s, u"Verdi Spa"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // Customers written by the first case would still be there in the second and hide what its
        // own query read, so each case starts from an empty archive.
        startEmptyArchive();
        open();
        setOrigin(origin);
        townsStep({{"IndiceSequenza", 1}});
        customersStep({{"IndiceSequenza", 2},
                       {"QueryOrigine", "SELECT * FROM clienti WHERE aggiornato >= #DATA#"},
                       {"TipoAggiornamento", 1},
                       {"IDDataRipartenzaQuery", "#DATA#"},
                       {"ScriptDataRipartenzaVB", c.script}});
        host.clear();

        EXPECT_TRUE(migrate()) << host.texts().join(u'\n').toStdString();

        // Exactly one such line is expected, with the identifier already replaced by the quoted
        // date.
        EXPECT_EQ(host.starting(u"ORIGINE: SELECT"_s),
                  QStringList{u"ORIGINE: SELECT * FROM clienti WHERE aggiornato >= "_s + QString::fromUtf16(c.literal)});
        EXPECT_EQ(texts(u"Clienti"_s, u"RagioneSociale"_s, u"RagioneSociale"_s, u"Codice LIKE 'C1%'"_s), c.customers);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrationRun, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
