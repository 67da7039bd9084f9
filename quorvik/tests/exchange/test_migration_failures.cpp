// How a migration run ends when something is wrong: no origin, an origin
// that cannot be reached or read, nothing in it, scripts that do not
// compile or fail at a record, a destination that is no table, and the
// user's stop. The run tells it in its log, never in a box; what it wrote
// before stays written.

#include "MigrationFixture.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"

namespace {

using namespace Qt::StringLiterals;

// Runs migrations that must end early, or read nothing, and checks what the recording host was
// told. Each test prepares its steps, calls migrate() and compares the host's lines, which begin
// with their level and a space in texts() and without them in starting(). The host gathers lines
// across runs, so it is cleared wherever an earlier run or the preparation could leave some
// behind. Where a case needs an archive of its own, the order is startEmptyArchive(), open(),
// setOrigin() and then the steps.
class MigrationFailures : public qvtest::MigrationArchive {
protected:
    // Joins the whole log into one string, which serves as the message of a failed check and lets
    // the password be searched in all lines at once.
    QString log() const { return host.texts().join(u'\n'); }
};

TEST_P(MigrationFailures, AMissingOrUnreachableOriginEndsTheRunInItsLog)
{
    // A valid step is there from the start, so that the run fails for its origin and not for want
    // of something to migrate.
    townsStep();
    struct Case {
        const char *name;
        QString connection;
        // Left empty where only the beginning of the line is compared, since the rest is the
        // driver's own wording.
        QString line;  // the run's last line
    };
    const Case cases[] = {
        {"none", QString(), u"2 Non è stata configurata la connessione al database di origine."_s},
        {"Jet", u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\archivio.mdb"_s,
         u"2 MIGRAZIONE NON COMPLETATA: Provider cannot be found. It may not be properly installed. (provider not "
         u"available: \"Microsoft.Jet.OLEDB.4.0\")"_s},
        {"missing SQLite file", u"Provider=SQLite;Data Source="_s + folder.filePath(u"nessuno.sqlite"_s), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setParam(u"ConnessioneArchivioOrigine"_s, c.connection);
        host.clear();

        EXPECT_FALSE(migrate());

        if (!c.line.isEmpty()) EXPECT_EQ(host.texts().back(), c.line);
        else EXPECT_TRUE(host.texts().back().startsWith(u"2 MIGRAZIONE NON COMPLETATA: "_s)) << log().toStdString();
        EXPECT_FALSE(host.messageShown);
        // No step may have told its start: the run ends before it reaches Comuni.
        EXPECT_TRUE(host.starting(u"MIGRAZIONE DATI Comuni"_s).isEmpty());
    }
}

// The origin's password, kept in clear by older databases or scrambled,
// opens the origin and never reaches the log.
TEST_P(MigrationFailures, TheOriginsPasswordInEitherFormOpensItAndIsNeverLogged)
{
    townsStep();
    const QString password = quorvik::testing::mariaDbServer().password;
    // An empty password would make the checks below meaningless, as contains() is true of any
    // string when asked for an empty one.
    ASSERT_FALSE(password.isEmpty());
    for (const QString &stored : {origin.connectionString(), quorvik::migration::StoredConnectionString(origin.connectionString())}) {
        SCOPED_TRACE(stored.toStdString());
        // Only a string with the scrambled marker is held to this; the clear form has the password
        // in it and passes for lack of the marker.
        EXPECT_FALSE(stored.contains(u"vyEncryptedPwd"_s) && stored.contains(password));
        setParam(u"ConnessioneArchivioOrigine"_s, stored);
        host.clear();

        EXPECT_TRUE(migrate(1)) << log().toStdString();

        EXPECT_FALSE(log().contains(password)) << log().toStdString();
        // The count is asserted before the next check takes element 0, which would be out of range
        // on an empty list.
        ASSERT_EQ(host.starting(u"Connessione al database di origine: "_s).size(), 1);
        EXPECT_TRUE(host.starting(u"Connessione al database di origine: "_s)[0].endsWith(u"User ID=quorvik;Password=****"_s))
            << log().toStdString();
    }
}

// Each script's failure names the step, the field and the line inside its
// own body (the filter's body starts on the engine's second line).
TEST_P(MigrationFailures, AScriptThatDoesNotCompileOrFailsIsToldWithItsLine)
{
    struct Case {
        const char *name;
        qvtest::Values step;
        const char *valueScript;
        QStringList lines;  // level 1 and 2 lines
    };
    const Case cases[] = {
        {"filter syntax", {{"ScriptFiltroVB", "x = (\r\nImportRow = True"}}, nullptr,
         {u"2 Errore Script di filtro (ScriptFiltroVB): Prevista espressione, Linea VB: 2"_s}},
        {"filter empty", {{"ScriptFiltroVB", ""}}, nullptr,
         {u"1 Il codice Script di filtro (ScriptFiltroVB, Tabella Comuni) ha interrotto l'importazione"_s}},
        {"filter raises", {{"ScriptFiltroVB", "ImportRow = True\r\nx = 1 / 0"}}, nullptr,
         {u"2 Errore Script di filtro (ScriptFiltroVB, Tabella Comuni): Divisione per zero, Linea VB: 3"_s}},
        {"value syntax", {}, "vntRetValue = (",
         {u"2 Errore Script campo 'Comuni.CAP' Prevista espressione, Linea VB: 1"_s}},
        {"restart script", {{"TipoAggiornamento", 1}, {"IDDataRipartenzaQuery", "#D#"}, {"QueryOrigine", "comuni #D#"},
                            {"ScriptDataRipartenzaVB", "\r\nRestartDate = CDate(\"mai\")"}},
         nullptr,
         {u"2 Errore Script di impostazione data ripartenza (ScriptDataRipartenzaVB): Tipo non corrispondente, "
          u"Linea VB: 2"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh archive, or the faulty step of the case before would run as well
        // and add its own lines.
        startEmptyArchive();
        open();
        setOrigin(origin);
        const com::Variant step = addStep("Comuni", "comuni",
                                          {{"Descrizione", "nome"},
                                           {"CAP", "cap", c.valueScript},
                                           {"Provincia", "prov"},
                                           {"Nazione", "", "vntRetValue = \"IT\""}},
                                          c.step);
        host.clear();

        EXPECT_FALSE(migrate());

        QStringList told;
        // Only levels 1 and 2 are gathered; the closing line has level 3 and is checked by itself
        // below.
        for (const auto &l : host.lines)
            if (l.level == 1 || l.level == 2) told << QString::number(l.level) + u' ' + l.text;
        EXPECT_EQ(told, c.lines) << log().toStdString();
        EXPECT_EQ(host.texts().back(), u"3 MIGRAZIONE INTERROTTA."_s);
    }
}

// A value script that raises at the 500th record stops the run there, with
// the values of the mappings before it.
TEST_P(MigrationFailures, AValueScriptThatRaisesAtARecordStopsThereWithTheValuesBefore)
{
    // The rows come from seq_1_to_600, a virtual table of MariaDB's Sequence engine, so the origin
    // must be a MariaDB server with that engine.
    origin.execute(u"CREATE TABLE numeri (n INT)"_s);
    origin.execute(u"INSERT INTO numeri SELECT seq FROM seq_1_to_600"_s);
    // The order of the mappings matters: CAP is worked out before Descrizione fails, so the log
    // tells CAP='500', while Nazione comes after and is not told.
    addStep("Comuni", "SELECT n FROM numeri ORDER BY n",
            {{"CAP", "n", "vntRetValue = CStr(vntValue)"},
             {"Descrizione", "n", "If vntValue = 500 Then\r\n  Err.Raise 1000, \"prova\", \"record sbagliato\"\r\nEnd If\r\nvntRetValue = \"N\" & vntValue"},
             {"Nazione", "", "vntRetValue = \"IT\""}});

    // The limit equals the number of records, so it cannot be what ends the run. Being positive it
    // also makes a test run, which tells one AGGIUNTA RECORD line for each record it would add.
    EXPECT_FALSE(migrate(600));

    // Records 1 to 499 are added; the 500th counts as processed but not as added, hence 500/600
    // with 499 in the summary.
    EXPECT_EQ(host.starting(u"AGGIUNTA RECORD "_s).size(), 499);
    EXPECT_EQ(host.starting(u"Errore Script campo "_s),
              QStringList{u"Errore Script campo 'Comuni.Descrizione', Campo Origine [n]: record sbagliato, Linea VB: 2"_s});
    EXPECT_EQ(host.starting(u"Descrizione, valori origine: "_s), QStringList{u"Descrizione, valori origine: CAP='500', "_s});
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s), QStringList{u"RECORD ELABORATI 500/600, AGGIUNTI 499, IGNORATI 0"_s});
}

TEST_P(MigrationFailures, AnOriginOrADestinationThatCannotBeReadEndsTheRun)
{
    addStep("Comuni", "mancante", {{"Descrizione", "nome"}}, {{"IndiceSequenza", 1}});
    EXPECT_FALSE(migrate());
    ASSERT_EQ(host.starting(u"Errore in accesso alla tabella o query di origine: "_s).size(), 1) << log().toStdString();
    EXPECT_EQ(host.texts().back(), u"3 MIGRAZIONE INTERROTTA."_s);
    // The step ends before its records are read, so not even a summary is told.
    EXPECT_TRUE(host.starting(u"RECORD ELABORATI "_s).isEmpty());

    startEmptyArchive();
    open();
    setOrigin(origin);
    const com::Variant gone = addStep("Comuni", "comuni", {{"Descrizione", "nome"}});
    // The step is created with a valid destination and renamed straight in its table afterwards,
    // so that addStep() still works on a table that exists.
    cn->ExecuteQueryDirect(u"UPDATE MigrazioneTabelle SET NomeDestinazione='Sparita' WHERE OID="_s + gone.toString());
    host.clear();
    EXPECT_FALSE(migrate());
    ASSERT_EQ(host.starting(u"Errore in accesso alla tabella destinazione: "_s).size(), 1) << log().toStdString();

    startEmptyArchive();
    open();
    setOrigin(origin);
    // A step with no mappings at all: origin and destination are both good, and only the missing
    // fields end the run.
    addStep("Comuni", "comuni", {});
    host.clear();
    EXPECT_FALSE(migrate());
    EXPECT_EQ(host.starting(u"Campi non configurati per la tabella "_s), QStringList{u"Campi non configurati per la tabella Comuni"_s});
}

// The stop button: the step's summary still, the rows written before kept.
TEST_P(MigrationFailures, TheStopButtonEndsTheRunAndKeepsWhatWasWritten)
{
    townsStep();
    // The stop comes at the second of three records: that one is counted as processed but not
    // written, which gives 2/3 with 1 added.
    host.stopAt = 2;

    EXPECT_FALSE(migrate());

    EXPECT_EQ(host.texts().mid(host.texts().size() - 3),
              (QStringList{u"1 Interruzione utente. (Tabella Comuni, Record: 2)"_s,
                           u"3 RECORD ELABORATI 2/3, AGGIUNTI 1, IGNORATI 0"_s, u"3 MIGRAZIONE INTERROTTA."_s}));
    // The filter on the three provinces keeps to the towns this step brings; MILANO, the first
    // record, is the only one written.
    EXPECT_EQ(texts(u"Comuni"_s, u"Descrizione"_s, u"Descrizione"_s, u"Provincia IN ('MI','TO','BA')"_s),
              QStringList{u"MILANO"_s});
    EXPECT_EQ(host.progressStarts, QStringList{u"3 stop"_s});
}

TEST_P(MigrationFailures, ANegativeLimitReadsNothingAndStillCompletes)
{
    townsStep();
    EXPECT_TRUE(migrate(-1));
    EXPECT_EQ(host.texts().front(), u"3 (TEST) MIGRAZIONE DATI... (data ripartenza 31/01/2026)"_s);
    // The origin's 3 records are still counted, though none of them is processed: 0/3.
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s), QStringList{u"RECORD ELABORATI 0/3, AGGIUNTI 0, IGNORATI 0"_s});
    EXPECT_EQ(host.texts().back(), u"0 MIGRAZIONE COMPLETATA."_s);
    EXPECT_TRUE(host.starting(u"Elaborazione dei primi"_s).isEmpty());
}

// Every test above is repeated for each entry of kEngines, which changes the archive's engine.
INSTANTIATE_TEST_SUITE_P(Engines, MigrationFailures, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
