// The configuration tables of the migration and the export on each engine:
// the new rows' defaults and script templates, the checks before a step is
// written, the switch of a stored step to a differential one, the unique
// step per table and profile, and the upgrades of the archives made before
// the tables had their columns.

#include "ExchangeFixture.h"

#include "quorvik/exchange/ScriptTemplates.h"

#include "../support/OldVersions.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefTableIdentity.h"
#include "util/modGlobal_names.h"

#include "script/ScriptControl.h"

namespace {

using namespace Qt::StringLiterals;

// Works on the rows of the configuration tables through their data sources, without running a
// migration, so that the tables' own defaults, checks and reactions to a change answer. A row is
// begun with NewRow and ends either in UpdateRow, whose refusal refusalOf() hands back as text, or
// in CancelRow. The later tests start an empty archive and open it under other table definitions
// or options, then look at what the opening made of it.
class ExchangeTables : public qvtest::ExchangeArchive {
protected:
    std::shared_ptr<clsDataSource> newStep()
    {
        auto ds = table(u"MigrazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
        ds->NewRow();
        return ds;
    }
};

TEST_P(ExchangeTables, ANewRowHoldsItsDefaultsAndTheScriptTemplates)
{
    auto step = newStep();
    // The text is compared whole, CR LF included. Its lines are VBScript comments except the last,
    // so an unedited step lets the rows through with ImportRow = True.
    EXPECT_EQ(step->ColValueStr(u"ScriptFiltroVB"_s),
              u"' <dsDest> Dati di destinazione (DataSource)\r\n"
              u"' <rstOrigin> Recordset origine (ADO)\r\n"
              u"' Eventuali <dsOrigin> e <frmOrigin> se supportati (Kestrel)\r\n"
              u"' <bIgnore> Ignorare il Record / Rimuove eventuali dati già importati\r\n"
              u"ImportRow = True      ' Impostare False per interrompere l'importazione"_s);
    // The unedited restart script hands the restart date back unchanged.
    EXPECT_EQ(step->ColValueStr(u"ScriptDataRipartenzaVB"_s),
              u"' <dtRipartenza> contiene la data di ripartenza migrazione.\r\n"
              u"RestartDate = dtRipartenza      ' Impostare eventuale variazioni in <RestartDate>"_s);
    for (const char16_t *zero : {u"IndiceSequenza", u"Profilo"}) EXPECT_EQ(step->ColValueStr(QString::fromUtf16(zero)), u"0"_s);
    for (const char16_t *off : {u"Disabilitato", u"IgnoraIncompleti", u"IgnoraErrori", u"AbilitaControlloEventi"})
        EXPECT_FALSE(step->ColValueBool(QString::fromUtf16(off))) << QString::fromUtf16(off).toStdString();
    for (const char16_t *blank : {u"IDDataRipartenzaQuery", u"NomeOriginePrimaria", u"VerificaRiferimentiEliminati", u"Note"})
        EXPECT_TRUE(step->ColValue(QString::fromUtf16(blank)).toString().isEmpty()) << QString::fromUtf16(blank).toStdString();
    step->CancelRow();

    auto mapping = table(u"MigrazioneCampi"_s)->GetDataSource(cn, u"1=0"_s);
    mapping->NewRow();
    // The last line copies the origin's value to the destination, so a mapping with an unedited
    // script changes nothing on the way.
    EXPECT_EQ(mapping->ColValueStr(u"ScriptVB"_s),
              u"' <dsDest> Oggetto destinazione (DataSource)\r\n"
              u"' <rstOrigin> Recordset origine (ADO)\r\n"
              u"' Eventuali <dsOrigin> e <frmOrigin> se supportati (Kestrel)\r\n"
              u"' <vntValue> Valore Campo di origine, <vntRetValue> Valore Campo destinazione\r\n"
              u"vntRetValue = vntValue"_s);
    EXPECT_EQ(mapping->ColValueStr(u"NomeOrigine"_s), QString());
    mapping->CancelRow();

    auto exportStep = table(u"EsportazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
    exportStep->NewRow();
    // An export step appends unless told otherwise; a step that has to start a fresh file must set
    // AccodaDati to false.
    EXPECT_TRUE(exportStep->ColValueBool(u"AccodaDati"_s));
    EXPECT_EQ(exportStep->ColValueStr(u"IndiceSequenza"_s), u"0"_s);
    EXPECT_EQ(exportStep->ColValueStr(u"Profilo"_s), u"0"_s);
    EXPECT_EQ(exportStep->ColValueStr(u"FiltroDati"_s), QString());
    const QStringList lines = exportStep->ColValueStr(u"ScriptVB"_s).split(u"\r\n"_s);
    // An assertion, because the indexes below would run past a shorter list. The loop counts lines
    // from 1 and subtracts, while the direct checks count from 0: lines[22] is the 23rd line, just
    // after the empty 22nd.
    ASSERT_EQ(lines.size(), 36);
    for (int empty : {22, 24, 27, 29, 32, 34}) EXPECT_EQ(lines[empty - 1], QString()) << empty;
    EXPECT_EQ(lines[13], u"'             Set rstData = CreateObject(\"ADODB.Recordset\")"_s);
    EXPECT_EQ(lines[22], u"Function ExportRow()"_s);
    EXPECT_EQ(lines[34], u"ExportEnd = True      ' Impostare False per interrompere l'esportazione"_s);
    exportStep->CancelRow();
}

TEST(ExportTemplate, DefinesTheThreeEntryPointsEachAnsweringTrue)
{
    // The engine gets the template and nothing else, no dsRow or objOut, so the three functions
    // must run on their own as delivered.
    script::ScriptControl engine;
    engine.setLanguage(u"vbscript"_s);
    engine.addCode(quorvik::exchange::ExportTemplate());
    for (const char16_t *entry : {u"ExportStart", u"ExportRow", u"ExportEnd"})
        EXPECT_TRUE(engine.run(QString::fromUtf16(entry)).toBool()) << QString::fromUtf16(entry).toStdString();
}

// A stored step whose restart identifier or script changes becomes a
// differential one; a new row, or a change of another column, keeps its kind.
TEST_P(ExchangeTables, TheRestartIdentifierOrScriptOfAStoredStepMakesItDifferential)
{
    // The flag stored tells whether the row is written before the change; expected is the
    // TipoAggiornamento read after it, 0 for a complete step and 1 for a differential one.
    struct Case {
        const char16_t *column;
        bool stored;
        int expected;
    };
    // The first and third cases set the same column and differ only in whether the row was stored,
    // which shows that the column alone doesn't decide.
    const Case cases[] = {
        {u"IDDataRipartenzaQuery", true, 1},  {u"ScriptDataRipartenzaVB", true, 1},
        {u"IDDataRipartenzaQuery", false, 0}, {u"QueryOrigine", true, 0},
        {u"Note", true, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(column.toStdString() + (c.stored ? " stored" : " new"));
        auto step = newStep();
        step->setColValue(u"NomeDestinazione"_s, u"Clienti"_s);
        // The stored steps stay in the table and all name Clienti, so each needs a profile of its
        // own: n runs from 1 to 5 and gives profiles 1 to 5. A sixth case would get profile 0, and
        // a seventh would meet profile 1 again.
        step->setColValue(u"Profilo"_s, ++n % 6);
        step->setColValue(u"IndiceSequenza"_s, n);
        step->setColValue(u"QueryOrigine"_s, u"clienti"_s);
        // Set to complete before the row is stored, so that a 1 read later can come only from the
        // change under test.
        step->setColValue(u"TipoAggiornamento"_s, 0);
        if (c.stored) {
            // Writing and reopening the row makes it a stored one in edit. The kind must turn at
            // the assignment that follows, since it is read before any second write.
            step->UpdateRow();
            step->EditRow();
        }
        step->setColValue(column, u"#DATA#"_s);
        EXPECT_EQ(step->ColValueStr(u"TipoAggiornamento"_s), QString::number(c.expected));
        step->CancelRow();
    }
}

// One step to write and what should come of it. The field is the column the step points to
// afterwards, which can be set even when the step is written; restartNotice tells whether the user
// is warned.
struct StepCheck {
    const char *name;
    int kind;
    const char16_t *identifier, *query, *destination, *references;
    const char16_t *refusal;  // empty: written
    const char16_t *field = u"";
    bool restartNotice = false;
};

TEST_P(ExchangeTables, AStepIsCheckedBeforeItIsWritten)
{
    const QString restartNotice =
        u"La ripartenza può funzionare correttamente solo se l'identificativo della Data viene opportunamente "
        u"impostato nella Query di Origine..."_s;
    // Builds the list of names as the refusal prints it, from the table's own references counted
    // from 1. Each name carries its comma, the last one too, so a table without references gives
    // an empty list and the message reads "validi ( vedi".
    const QString clientiReferences = [&] {
        QString names;
        const auto clienti = table(u"Clienti"_s);
        for (int16_t i = 1; i <= clienti->RefCount(); ++i) names += clienti->ref(com::Variant(int32_t(i)))->Name() + u',';
        return names;
    }();
    // A blank identifier of two spaces is refused for kind 1 and accepted for kind 0. The search
    // for the identifier in the query minds the case: #DATA# against #data# is still written, but
    // with the notice and with QueryOrigine marked, while #DATA# against #DATA# passes silently.
    const StepCheck cases[] = {
        {"differential without identifier", 1, u"  ", u"x", u"", u"",
         u"Devi specificare l'identificativo da sostituire nella query con la Data Ripartenza", u"IDDataRipartenzaQuery"},
        {"complete without identifier", 0, u"  ", u"x", u"Clienti", u"", u""},
        {"identifier in another case", 1, u"#DATA#", u"SELECT * FROM c WHERE d > #data#", u"Clienti", u"", u"",
         u"QueryOrigine", true},
        {"identifier in the query", 1, u"#DATA#", u"SELECT * FROM c WHERE d > #DATA#", u"Clienti", u"", u""},
        {"no destination", 0, u"", u"x", u"", u"", u"Devi specificare il nome della tabella destinazione",
         u"NomeDestinazione"},
        {"unknown destination", 0, u"", u"x", u"Nessuna", u"", u"La tabella di destinazione non esiste",
         u"NomeDestinazione"},
        {"known references", 0, u"", u"x", u"Clienti", u"Città,TipoPagamentoAbituale", u""},
        {"a trailing comma", 0, u"", u"x", u"Clienti", u"Città,", u"", u"VerificaRiferimentiEliminati"},
        {"a blank after a comma", 0, u"", u"x", u"Clienti", u"Città, TipoPagamentoAbituale", u"",
         u"VerificaRiferimentiEliminati"},
        {"no references at all", 0, u"", u"x", u"TipiPorto", u"Zona", u"", u"VerificaRiferimentiEliminati"},
    };
    // Messages that hold names known only at run time, matched to the cases by position; the first
    // seven are empty. The list of references is split at commas and not trimmed: "Città," leaves
    // an empty name, quoted as '', and a blank after the comma stays part of the next name.
    const QString refusals[] = {
        {}, {}, {}, {}, {}, {}, {},
        u"'' non è un nome valido, puoi specificare uno o più nomi di References validi ("_s + clientiReferences
            + u" vedi specifiche tabella)"_s,
        u"' TipoPagamentoAbituale' non è un nome valido, puoi specificare uno o più nomi di References validi ("_s
            + clientiReferences + u" vedi specifiche tabella)"_s,
        u"'Zona' non è un nome valido, puoi specificare uno o più nomi di References validi ( vedi specifiche tabella)"_s,
    };
    // Catches a case added without its entry here, but not one added at another position: both
    // lists must keep the same order.
    static_assert(std::size(cases) == std::size(refusals));
    int n = 0;
    for (const StepCheck &c : cases) {
        SCOPED_TRACE(c.name);
        // The notices gather across the cases, so they are emptied before each.
        answers->notices.clear();
        auto step = newStep();
        step->setColValue(u"TipoAggiornamento"_s, c.kind);
        step->setColValue(u"IDDataRipartenzaQuery"_s, QString::fromUtf16(c.identifier));
        step->setColValue(u"QueryOrigine"_s, QString::fromUtf16(c.query));
        step->setColValue(u"NomeDestinazione"_s, QString::fromUtf16(c.destination));
        step->setColValue(u"VerificaRiferimentiEliminati"_s, QString::fromUtf16(c.references));
        // The ten cases get profiles 0 to 5 and then 0 to 3. The four written ones hold Clienti in
        // profiles 1, 2, 3 and 0. The trailing comma and the blank come round to 1 and 2, already
        // taken, and must still be refused for the name and not for the duplicate.
        step->setColValue(u"Profilo"_s, n++ % 6);
        const QString refusal = qvtest::refusalOf([&] { step->UpdateRow(); });
        // The counter has already moved on, so n - 1 is this case's position.
        const QString expected = QString::fromUtf16(c.refusal).isEmpty() ? refusals[n - 1] : QString::fromUtf16(c.refusal);
        if (expected.isEmpty()) {
            EXPECT_EQ(refusal.toStdString(), "");
        } else {
            // Just the end is compared, which leaves open what stands in front of the message.
            EXPECT_TRUE(refusal.endsWith(expected)) << refusal.toStdString();
            // A refused row is still pending and has to be dropped.
            step->CancelRow();
        }
        EXPECT_EQ(step->RemarkableFieldName(), QString::fromUtf16(c.field));
        EXPECT_EQ(answers->notices, c.restartNotice ? QStringList{restartNotice} : QStringList());
    }
}

TEST_P(ExchangeTables, ATableHasOneStepAProfileAndAnExportStepNeedsAKnownTable)
{
    // The same table in profiles 2 and 3 is accepted; the twin below repeats profile 2 with
    // another query, so the table and the profile alone make the clash.
    addStep("Clienti", "clienti", {{"Codice", "codice"}}, {{"Profilo", 2}});
    addStep("Clienti", "clienti", {{"Codice", "codice"}}, {{"Profilo", 3}});
    auto twin = table(u"MigrazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
    twin->NewRow({{u"NomeDestinazione"_s, u"Clienti"_s}, {u"QueryOrigine"_s, u"altri"_s}, {u"Profilo"_s, 2},
                  {u"TipoAggiornamento"_s, 0}});
    const QString duplicate = qvtest::refusalOf([&] { twin->UpdateRow(); });
    EXPECT_TRUE(duplicate.contains(u"Errore di chiavi duplicate in aggiornamento dati"_s)) << duplicate.toStdString();
    twin->CancelRow();

    // An empty name and an unknown one get the same refusal here, unlike the destination of a
    // migration step, which has a message for each.
    for (const char16_t *name : {u"", u"Nessuna"}) {
        auto step = table(u"EsportazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
        step->NewRow({{u"NomeTabella"_s, QString::fromUtf16(name)}, {u"FileDestinazione"_s, u"/tmp/x.txt"_s}});
        const QString refusal = qvtest::refusalOf([&] { step->UpdateRow(); });
        EXPECT_TRUE(refusal.endsWith(u"La tabella con questo nome non esiste"_s)) << refusal.toStdString();
        EXPECT_EQ(step->RemarkableFieldName(), u"NomeTabella"_s);
        step->CancelRow();
    }
    add("EsportazioneTabelle", {{"NomeTabella", "Clienti"}, {"FileDestinazione", "/tmp/x.txt"}, {"Profilo", 1}});
    auto twinExport = table(u"EsportazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
    // Another file doesn't make it another step: Clienti in profile 1 is taken.
    twinExport->NewRow({{u"NomeTabella"_s, u"Clienti"_s}, {u"FileDestinazione"_s, u"/tmp/y.txt"_s}, {u"Profilo"_s, 1}});
    EXPECT_TRUE(qvtest::refusalOf([&] { twinExport->UpdateRow(); }).contains(u"Errore di chiavi duplicate"_s));
    twinExport->CancelRow();
}

// The migration steps as an older program declared them: the destination
// and the profile, at 1.7 (the steps the scheduler's events named before
// the migration had its columns), or with the restart identifier still in
// ValoreDataQuery, at 1.6.
class OldSteps final : public itfDefTable {
public:
    explicit OldSteps(double version) : m_version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // The same table name as the program's, so that the later opening finds this table and
        // upgrades it instead of making a new one.
        identity.setTableName(u"MigrazioneTabelle"_s);
        identity.setVersion(m_version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(u"NomeDestinazione"_s, krxdText, 64);
        col.Add(u"Profilo"_s, krxdInteger);
        if (m_version < 1.7) col.Add(u"ValoreDataQuery"_s, krxdText, 64);
    }

private:
    double m_version;
};

/// The program's tables without the field mappings and the export steps,
/// with the steps as the older program declared them.
class ArchiveBeforeTheMigration final : public itfDefDatabase {
public:
    explicit ArchiveBeforeTheMigration(double version) : m_version(version) {}
    void Define(clsDefTables &list) override
    {
        // The program's definitions are gathered aside and passed on one by one, so the other
        // tables are declared just as today and only the migration's differ.
        clsDefTables program;
        quorvik::db().Define(program);
        for (int i = 1; i <= program.Count(); ++i) {
            const auto table = program.Item(com::Variant(int32_t(i)));
            const QString name = modGlobal::GetDefTableClassName(*table);
            // Left out, so the opening with the current definitions has to create both.
            if (name == u"MigrazioneCampi" || name == u"EsportazioneTabelle") continue;
            list.Add(name == u"MigrazioneTabelle" ? std::make_shared<OldSteps>(m_version) : table);
        }
    }

private:
    double m_version;
};

TEST_P(ExchangeTables, AnArchiveOfTheOlderStepsOpensWithTheirColumnsAndKeepsItsEvents)
{
    for (const double version : {1.7, 1.6}) {
        SCOPED_TRACE(version);
        // Each version gets an archive of its own; the tables made for 1.7 would otherwise be
        // there for 1.6.
        startEmptyArchive();
        open(std::make_shared<ArchiveBeforeTheMigration>(version));
        // The column ValoreDataQuery is declared only below 1.7, so the 1.7 step can't be given
        // it.
        const com::Variant step =
            version < 1.7 ? add("MigrazioneTabelle", {{"NomeDestinazione", "Articoli"}, {"Profilo", 2}, {"ValoreDataQuery", "#GIORNO#"}})
                          : add("MigrazioneTabelle", {{"NomeDestinazione", "Articoli"}, {"Profilo", 2}});
        auto event = table(u"TabellaEventi"_s)->GetDataSource(cn, u"1=0"_s);
        event->NewRow({{u"Descrizione"_s, u"Notte"_s}, {u"TipoEvento"_s, 4}, {u"TipoIntervallo"_s, 2},
                       {u"OraInizioEsecuzione"_s, com::Variant(com::Date{0.25})}});
        // The event points to the step by its identifier, which the upgrade must keep or the event
        // would lose its step.
        event->SetReference(u"FiltroTabella"_s, step);
        const com::Variant eventOid = event->UpdateRow();
        // The connection is closed and let go, so that open() starts afresh with the current
        // definitions and the upgrade takes place.
        cn->Disconnect(true);
        cn.reset();

        open();

        auto upgraded = stored("MigrazioneTabelle", step);
        EXPECT_EQ(upgraded->ColValueStr(u"NomeDestinazione"_s), u"Articoli"_s);
        // At 1.6 the value moves to the new column, so #GIORNO# is read from
        // IDDataRipartenzaQuery; at 1.7 there was nothing to move and it stays empty.
        EXPECT_EQ(upgraded->ColValueStr(u"IDDataRipartenzaQuery"_s), version < 1.7 ? u"#GIORNO#"_s : QString());
        EXPECT_TRUE(upgraded->ColExist(u"ScriptFiltroVB"_s));
        EXPECT_TRUE(upgraded->GetReference(u"Campi"_s)->DataEmpty());
        EXPECT_TRUE(clsKestrel::IsSameOID(stored("TabellaEventi", eventOid)->ColReferenceOID(u"FiltroTabella"_s), step));
        // The criterion 1=1 would return whatever rows there are: the table must exist and hold
        // none.
        EXPECT_TRUE(table(u"EsportazioneTabelle"_s)->GetDataSource(cn, u"1=1"_s)->DataEmpty());
    }
}

TEST_P(ExchangeTables, WithoutTheAdvancedOptionNoneOfTheTablesIsDeclared)
{
    startEmptyArchive();
    // Set before open(), because the tables are declared when the archive is opened, and on an
    // empty archive, so that none is left from the fixture's first opening.
    options().Use_AdvancedMigrationExport = false;
    open();
    for (const char16_t *name : {u"MigrazioneCampi", u"MigrazioneTabelle", u"EsportazioneTabelle"})
        EXPECT_FALSE(database->Tables()->Exist(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
}

// Runs the parameterised tests once per engine. The ExportTemplate test is a plain one and runs
// once, as it needs no archive.
INSTANTIATE_TEST_SUITE_P(Engines, ExchangeTables, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
