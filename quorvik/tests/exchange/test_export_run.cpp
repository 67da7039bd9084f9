// The export run on the program's archive of each engine: steps of a
// profile and a table in their order, each handing its rows to its script,
// which writes text files (one appended to, one replaced, named with the
// date and time) and an XML file, and rows into another database through
// cnADODest; a stopped or refused step leaves its files as ".err" and the
// file it appended to as it was; the lines of the bad inputs.

#include "ExchangeFixture.h"

#include "quorvik/exchange/migration/ExportFiles.h"
#include "quorvik/exchange/migration/ExportRun.h"
#include "quorvik/services/Clock.h"

#include <QDateTime>
#include <QFile>

namespace {

using namespace Qt::StringLiterals;

/// Writes each row's code and name as a line of the main file.
constexpr const char *kLines = "Function ExportRow()\r\n"
                               "  objOut.WriteLine dsRow.ColValue(\"Codice\") & \";\" & dsRow.ColValue(\"RagioneSociale\")\r\n"
                               "  ExportRow = True\r\n"
                               "End Function\r\n";

// Stores export steps with exportStep(), runs them with exportRows() and checks the files on disk,
// the lines the host collected and, in one test, the rows written to another database. SetUp adds
// the customers K1 to K4 and stops the clock, so that rows, counts and dated file names are known
// beforehand. The host keeps its lines from one run to the next, so a test that runs several
// exports clears it in between.
class ExportRun : public qvtest::ExchangeArchive {
protected:
    void SetUp() override
    {
        ExchangeArchive::SetUp();
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9)));
        for (const char *code : {"K1", "K2", "K3", "K4"})
            add("Clienti", {{"Codice", code}, {"RagioneSociale", QString(u"Cliente "_s + QString::fromLatin1(code))},
                            {"PEC", "k@pec.it"}});
    }
    void TearDown() override
    {
        // The fixed time isn't held by the fixture, so it would stay in force for later tests if
        // it weren't released.
        quorvik::clock::release();
        ExchangeArchive::TearDown();
    }
    // Values not passed keep the table's defaults: profile 0, sequence 0 and appending on. The
    // script is set after the row is begun and so replaces the template.
    com::Variant exportStep(const char *table, const QString &files, const char *script, qvtest::Values values = {})
    {
        auto ds = complete(u"EsportazioneTabelle"_s, u"1=0"_s);
        ds->NewRow({{u"NomeTabella"_s, QString::fromUtf8(table)}, {u"FileDestinazione"_s, files}});
        ds->setColValue(u"ScriptVB"_s, QString::fromUtf8(script));
        for (const auto &[name, value] : values) ds->setColValue(QString::fromUtf8(name), value);
        return ds->UpdateRow();
    }
    // The defaults ask for everything: 99 takes in all profiles, a limit of 0 sets none, and an
    // empty table or filter narrows nothing. Both diagnostics are on, so the lines expected in the
    // log hold for that setting.
    bool exportRows(int16_t profile = 99, int32_t limit = 0, const QString &table = {}, const QString &filter = {})
    {
        quorvik::migration::ExportRequest r;
        r.profileSelector = profile;
        r.recordLimit = limit;
        r.tableName = table;
        r.filter = filter;
        r.diagnostic1 = r.diagnostic2 = true;
        return quorvik::migration::RunExport(host, r);
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    static QStringList linesOf(const QString &file)
    {
        QFile f(file);
        // A missing file gives a marker and not an empty list, so a test expecting no lines passes
        // only if the file is there and empty.
        if (!f.open(QIODevice::ReadOnly)) return {u"<missing>"_s};
        // The last CR LF would leave an empty piece at the end. Dropping empty pieces also hides
        // blank lines inside the file.
        return QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    static void write(const QString &file, const QString &text)
    {
        QFile f(file);
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    QString log() const { return host.texts().join(u'\n'); }
};

TEST_P(ExportRun, ThreeStepsWriteAnAppendedAReplacedAndAnXmlFileAndAnotherDatabase)
{
    qvtest::OriginDatabase other;
    other.execute(u"CREATE TABLE copia (codice VARCHAR(16))"_s);
    // The database set as the origin is the one the script reaches as cnADODest.
    setOrigin(other);
    write(path(u"clienti.txt"_s), u"vecchia 1\r\nvecchia 2\r\nvecchia 3\r\n"_s);
    exportStep("Clienti", path(u"clienti.txt"_s), kLines,
               {{"FiltroDati", "Codice LIKE 'K%'"}, {"IndiceSequenza", 1}, {"AccodaDati", true}});
    // The second name has no folder and lands beside the first, in uscita, which the run has to
    // create. The script picks it by its key, the file name without the extension.
    exportStep("Comuni", path(u"uscita/comuni_[DataOra].txt"_s) + u";province.txt"_s,
               "Function ExportRow()\r\n"
               "  objOut.WriteLine dsRow.ColValue(\"Descrizione\")\r\n"
               "  objOutFile(\"province\").WriteLine \"[\" & dsRow.ColValue(\"Provincia\") & \"]\"\r\n"
               "  ExportRow = True\r\n"
               "End Function\r\n",
               {{"FiltroDati", "Descrizione <> ''"}, {"IndiceSequenza", 2}, {"AccodaDati", false}});
    // This step has sequence 0 but profile 2, and runs last: the profile orders the steps before
    // the sequence does. The document loaded into objXML replaces the line written with WriteLine,
    // and the answer of loadXML serves as that of ExportEnd.
    exportStep("Clienti",
               path(u"clienti.xml"_s),
               "Dim s\r\n"
               "Function ExportStart()\r\n  s = \"\"\r\n  ExportStart = True\r\nEnd Function\r\n"
               "Function ExportRow()\r\n"
               "  s = s & \"<c>\" & dsRow.ColValue(\"Codice\") & \"</c>\"\r\n"
               "  cnADODest.Execute \"INSERT INTO copia (codice) VALUES ('\" & dsRow.ColValue(\"Codice\") & \"')\"\r\n"
               "  objOut.WriteLine \"replaced by the document\"\r\n"
               "  ExportRow = True\r\n"
               "End Function\r\n"
               "Function ExportEnd()\r\n  ExportEnd = objXML.loadXML(\"<clienti>\" & s & \"</clienti>\")\r\nEnd Function\r\n",
               {{"FiltroDati", "Codice IN ('K1','K3')"}, {"Profilo", 2}});

    EXPECT_TRUE(exportRows()) << log().toStdString();

    EXPECT_EQ(linesOf(path(u"clienti.txt"_s)), (QStringList{u"vecchia 1"_s, u"vecchia 2"_s, u"vecchia 3"_s, u"K1;Cliente K1"_s,
                                                            u"K2;Cliente K2"_s, u"K3;Cliente K3"_s, u"K4;Cliente K4"_s}));
    // Appending works on a copy named ".new", which takes the place of the old file at the end, so
    // none may remain.
    EXPECT_FALSE(QFile::exists(path(u"clienti.txt.new"_s)));
    EXPECT_EQ(linesOf(path(u"uscita/comuni_2026-03-15 14_05_09.txt"_s)), QStringList{u"Roma"_s});
    EXPECT_EQ(linesOf(path(u"uscita/province.txt"_s)), QStringList{u"[RM]"_s});
    QFile xml(path(u"clienti.xml"_s));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // Runs of white space are folded into one blank, so the line breaks of the document don't
    // matter.
    EXPECT_EQ(QString::fromUtf8(xml.readAll()).simplified(),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?> <clienti><c>K1</c><c>K3</c></clienti>"_s);
    EXPECT_EQ(other.column(u"SELECT codice FROM copia ORDER BY codice"_s, u"codice"_s), (QStringList{u"K1"_s, u"K3"_s}));
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s),
              (QStringList{u"RECORD ELABORATI 4, AGGIUNTI 4"_s, u"RECORD ELABORATI 1, AGGIUNTI 1"_s,
                           u"RECORD ELABORATI 2, AGGIUNTI 2"_s}));
    // The number in brackets counts the files within a step and starts again at 1 with the next.
    EXPECT_EQ(host.starting(u"ANALISI FILE ("_s),
              (QStringList{u"ANALISI FILE (1): "_s + path(u"clienti.txt"_s),
                           u"ANALISI FILE (1): "_s + path(u"uscita/comuni_2026-03-15 14_05_09.txt"_s),
                           u"ANALISI FILE (2): "_s + path(u"uscita/province.txt"_s),
                           u"ANALISI FILE (1): "_s + path(u"clienti.xml"_s)}))
        << log().toStdString();
    EXPECT_TRUE(host.messages.contains(u"ESPORTAZIONE DATI [3 di 3] Clienti"_s));
    EXPECT_EQ(host.texts().back(), u"0 ESPORTAZIONE COMPLETATA."_s);
    // The password of the database server must not reach the log.
    EXPECT_FALSE(log().contains(quorvik::testing::mariaDbServer().password));
}

// ExportRow refusing the third row: three visited, two added, ExportEnd
// still run, the files ".err", the file appended to as it was.
TEST_P(ExportRun, ARefusedRowLeavesErrFilesAndThePreviousFileUntouched)
{
    write(path(u"righe.txt"_s), u"uno\r\ndue\r\ntre\r\n"_s);
    // At the third row the function leaves before it sets its answer, and an empty answer counts
    // as a refusal. K3 is therefore visited but not written: three processed, two added.
    exportStep("Clienti", path(u"righe.txt"_s) + u";altre.txt"_s,
               "Dim n\r\n"
               "Function ExportRow()\r\n"
               "  n = n + 1\r\n"
               "  If n = 3 Then Exit Function\r\n"
               "  objOut.WriteLine dsRow.ColValue(\"Codice\")\r\n"
               "  ExportRow = True\r\n"
               "End Function\r\n"
               "Function ExportEnd()\r\n  objOutFile(\"altre\").WriteLine \"fine\"\r\n  ExportEnd = True\r\nEnd Function\r\n",
               {{"FiltroDati", "Codice LIKE 'K%'"}});

    EXPECT_FALSE(exportRows());

    EXPECT_EQ(linesOf(path(u"righe.txt"_s)), (QStringList{u"uno"_s, u"due"_s, u"tre"_s}));
    // The copy under work already held the three old lines, then K1 and K2. It keeps ".new" and
    // gets ".err" after it, while altre.txt, which had no earlier content, gets ".err" alone.
    EXPECT_EQ(linesOf(path(u"righe.txt.new.err"_s)), (QStringList{u"uno"_s, u"due"_s, u"tre"_s, u"K1"_s, u"K2"_s}));
    EXPECT_EQ(linesOf(path(u"altre.txt.err"_s)), QStringList{u"fine"_s});
    EXPECT_FALSE(QFile::exists(path(u"righe.txt.new"_s)));
    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s), QStringList{u"RECORD ELABORATI 3, AGGIUNTI 2"_s});
    // Each text from texts() starts with the level of its line, here 3; starting() gives the lines
    // without it.
    EXPECT_EQ(host.texts().mid(host.texts().size() - 2),
              (QStringList{u"3 GENERATO FILE (2): "_s + path(u"altre.txt"_s), u"3 ESPORTAZIONE INTERROTTA."_s}));
    EXPECT_TRUE(host.texts().contains(
        u"1 Il codice Script <ExportRow> di esportazione (ScriptVB, Tabella Clienti) ha interrotto l'importazione"_s));
}

// The stop button and a test run: the first ends like a refused row, the
// second writes and finishes the files of at most as many rows as asked.
TEST_P(ExportRun, TheStopButtonMakesErrFilesAndATestRunExportsTheFirstRowsOnly)
{
    exportStep("Clienti", path(u"lista.txt"_s), kLines, {{"FiltroDati", "Codice LIKE 'K%'"}, {"AccodaDati", false}});
    // The stop comes at the second row, before its script writes, so K1 alone is in the file.
    host.stopAt = 2;
    EXPECT_FALSE(exportRows());
    EXPECT_EQ(linesOf(path(u"lista.txt.err"_s)), QStringList{u"K1;Cliente K1"_s});
    EXPECT_TRUE(host.texts().contains(u"1 Interruzione utente. (Tabella Clienti, Record: 2)"_s)) << log().toStdString();

    host.clear();
    // The stop has to be taken back, or the test run would end at its second row too.
    host.stopAt = 0;
    // The limit of 2 gives K1 and K2 out of four, and the run still counts as complete: the file
    // gets its own name and not ".err".
    EXPECT_TRUE(exportRows(0, 2, u"Clienti"_s));
    EXPECT_EQ(linesOf(path(u"lista.txt"_s)), (QStringList{u"K1;Cliente K1"_s, u"K2;Cliente K2"_s}));
    EXPECT_TRUE(host.texts().contains(u"3 Elaborazione di TEST sui primi 2 records"_s));
}

TEST_P(ExportRun, TheProfileTheTableAndTheFilterSelectTheStepsAndTheirRows)
{
    // Each step writes its profile and its rows' codes.
    const auto step = [&](int profile) {
        // One file per profile, p0.txt, p3.txt and p4.txt, each replaced at a new run, so the last
        // run's rows are the ones found there.
        exportStep("Clienti", path(u"p%1.txt"_s.arg(profile)), kLines,
                   {{"Profilo", profile}, {"FiltroDati", "Codice LIKE 'K%'"}, {"AccodaDati", false}});
    };
    step(0);
    step(3);
    step(4);
    exportStep("Comuni", path(u"c3.txt"_s), kLines, {{"Profilo", 3}, {"FiltroDati", "1=0"}});
    struct Case {
        int16_t selector;
        const char16_t *table;
        QStringList tables;
    };
    // A positive selector takes its own profile and profile 0 as well, a negative one its own
    // alone, and 99 all of them. With 3 the steps of Clienti in 0 and 3 and Comuni in 3 run; with
    // -3 the first of these drops out. A table name narrows the choice further.
    const Case cases[] = {
        {99, u"", {u"Clienti"_s, u"Clienti"_s, u"Comuni"_s, u"Clienti"_s}},
        {3, u"", {u"Clienti"_s, u"Clienti"_s, u"Comuni"_s}},
        {-3, u"", {u"Clienti"_s, u"Comuni"_s}},
        {0, u"", {u"Clienti"_s}},
        {3, u"Comuni", {u"Comuni"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        host.clear();
        EXPECT_TRUE(exportRows(c.selector, 0, QString::fromUtf16(c.table))) << log().toStdString();
        QStringList tables;
        // The line reads TABELLA, a blank, the name and three closing characters: the first 8 and
        // the last 3 are cut off to leave the name.
        for (const QString &line : host.starting(u"TABELLA "_s)) tables << line.mid(8).chopped(3);
        EXPECT_EQ(tables, c.tables);
    }
    // Comuni has no row under its own criterion: told, and no file made.
    EXPECT_TRUE(host.texts().contains(u"0 NESSUN RECORD IDENTIFICATO."_s));
    // The host was cleared before each case, so these lines belong to the last one, Comuni alone
    // in profile 3.
    EXPECT_TRUE(host.texts().contains(u"3 QUERY: 1=0"_s));
    EXPECT_FALSE(QFile::exists(path(u"c3.txt"_s)));

    host.clear();
    // The request's filter is added to the step's own: of K1 to K4, chosen by the step, K2 is left
    // out.
    EXPECT_TRUE(exportRows(-4, 0, {}, u"Codice <> 'K2'"_s));
    EXPECT_EQ(linesOf(path(u"p4.txt"_s)), (QStringList{u"K1;Cliente K1"_s, u"K3;Cliente K3"_s, u"K4;Cliente K4"_s}));

    host.clear();
    // No step has profile 5, so the run fails with a single line and no progress message. The line
    // names the profile as 5, without the sign.
    EXPECT_FALSE(exportRows(-5));
    EXPECT_EQ(host.texts(), QStringList{u"0 Nessuna tabella risulta configurata per l'esportazione selezionata(PROFILO = 5)"_s});
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_P(ExportRun, ABadScriptOrDestinationEndsTheRunInItsLog)
{
    struct Case {
        const char *name;
        QString files;
        const char *script;
        QString line;      // the failure's line
        QString leftFile;  // a file as it was left, with its lines
        QStringList leftLines;
    };
    // The expected line starts with its level: 1 where a script stops the export, 2 for an error.
    // A failure before the first row leaves the file empty under its own name, as with a.txt and
    // b.txt; once a row has been handled, as with c.txt, it becomes ".err" with the lines written
    // so far. The path under /dev/null can't be opened because that isn't a folder.
    const Case cases[] = {
        {"no compile", path(u"a.txt"_s), "Function ExportRow()\r\n  x = (\r\nEnd Function",
         u"2 Errore Script di esportazione (ScriptVB): Prevista espressione, Linea VB: 2"_s, path(u"a.txt"_s), {}},
        {"start answers nothing", path(u"b.txt"_s), "Function ExportStart()\r\nEnd Function\r\nFunction ExportRow()\r\nEnd Function",
         u"1 Il codice Script <ExportStart> di esportazione (ScriptVB, Tabella Clienti) ha interrotto l'importazione"_s,
         path(u"b.txt"_s), {}},
        {"row raises", path(u"c.txt"_s), "Function ExportRow()\r\n  objOut.WriteLine \"x\"\r\n  Err.Raise 1000, \"prova\", \"rotto\"\r\nEnd Function",
         u"2 Errore Script <ExportRow> di esportazione (ScriptVB): rotto, Linea VB: 3"_s, path(u"c.txt.err"_s),
         {u"x"_s}},
        {"no such folder", u"/dev/null/d.txt"_s, kLines, u"2 Impossibile aprire il file destinazione: /dev/null/d.txt"_s,
         {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases store a step for the same table and profile, which the archive accepts once,
        // so each starts on an empty one. The customers of SetUp go with it, and K1 is added
        // again.
        startEmptyArchive();
        open();
        add("Clienti", {{"Codice", "K1"}, {"RagioneSociale", "Uno"}, {"PEC", "k@pec.it"}});
        exportStep("Clienti", c.files, c.script, {{"FiltroDati", "Codice = 'K1'"}});
        host.clear();

        EXPECT_FALSE(exportRows());

        QStringList told;
        // Gathers the lines of levels 1 and 2, so that the failure must be told once and nothing
        // else beside it.
        for (const auto &l : host.lines)
            if (l.level == 1 || l.level == 2) told << QString::number(l.level) + u' ' + l.text;
        EXPECT_EQ(told, QStringList{c.line}) << log().toStdString();
        EXPECT_EQ(host.texts().back(), u"3 ESPORTAZIONE INTERROTTA."_s);
        if (!c.leftFile.isEmpty()) EXPECT_EQ(linesOf(c.leftFile), c.leftLines);
    }
}

TEST(ExportFiles, AFilesKeyAndItsDateAndTime)
{
    struct Case {
        const char16_t *path, *key;
    };
    // Only the last extension is cut, so righe.txt.new gives righe.txt. Where the path has a
    // backslash the folder ends at the last one and a slash stays in the key: a\b/c.txt gives b/c.
    // Without a backslash the slash ends the folder.
    const Case cases[] = {
        {u"C:\\Export\\righe.txt", u"righe"}, {u"C:\\Export\\righe.txt.new", u"righe.txt"},
        {u"/srv/out/art.2024.xml", u"art.2024"}, {u"senza", u"senza"}, {u"a\\b/c.txt", u"b/c"},
    };
    for (const Case &c : cases) EXPECT_EQ(quorvik::migration::FileKey(QString::fromUtf16(c.path)), QString::fromUtf16(c.key));
    // The Italian and the English mark, between percent signs or square brackets and in either
    // case, all give the same text. The time has underscores for colons, so 14:05:09 becomes
    // 14_05_09, which a file name can hold on Windows too.
    EXPECT_EQ(quorvik::migration::WithDateTime(u"art_%DataOra%_[DATETIME]_%datetime%.txt"_s,
                                               QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))),
              u"art_2024-03-15 14_05_09_2024-03-15 14_05_09_2024-03-15 14_05_09.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportRun, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
