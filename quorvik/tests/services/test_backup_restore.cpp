#include "BackupRunFixture.h"

#include "../support/Till.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <map>

using namespace Qt::StringLiterals;
using qvtest::BackupRun;

namespace {

class WholeBackup : public BackupRun {
protected:
    /// A bill of materials' line of `assembly`: `quantity` of `part`, saved
    /// as a form saves it; the refusal's text, empty when saved.
    QString addBillLine(const com::Variant &assembly, const com::Variant &part, int quantity)
    {
        auto line = complete(u"Articoli"_s, u"OID="_s + assembly.toString())->NewReferenceRow(u"Componenti"_s);
        line->SetParent(part);
        line->setColValue(u"Quantita"_s, quantity);
        return qvtest::saveAsAForm(*line);
    }
    void SetUp() override
    {
        BackupRun::SetUp();
        saleOn(QDate(2026, 1, 10));
        saleOn(QDate(2026, 2, 20), 2);
        cashMovementOn(QDate(2026, 2, 1), 50);
        // A2 out of stock, for the copy of articles with stock only.
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0 WHERE Codice='A2'"_s);
    }
    /// Every business table of the working archive holds the same rows,
    /// column by column, in `other`.
    void expectSameContent(clsConnection &other)
    {
        for (const QString &table : businessTables()) {
            const QStringList columns = columnsOf(table);
            EXPECT_EQ(contentOf(*cn, table, columns), contentOf(other, table, columns)) << table.toStdString();
        }
    }
    /// Every row of a table as its columns but the keys (OID and the
    /// references' OID_ columns) give it, by its key: the engines number the
    /// copies themselves.
    static std::map<QString, QString> valuesByKey(clsConnection &on, const QString &table, const QStringList &columns)
    {
        QStringList kept{u"OID"_s};
        for (const QString &c : columns)
            if (c != u"OID"_s && !c.startsWith(u"OID_"_s)) kept << c;
        std::map<QString, QString> out;
        for (const QString &row : contentOf(on, table, kept)) out[row.section(u'|', 0, 0)] = row.section(u'|', 1);
        return out;
    }
    /// The business tables of an archive, each its rows' values sorted,
    /// every single reference followed to the values of the row it names.
    std::map<QString, QStringList> contentNow(clsConnection &on)
    {
        const QStringList tables = businessTables();
        std::map<QString, std::map<QString, QString>> byKey;
        for (const QString &table : tables) byKey[table] = valuesByKey(on, table, columnsOf(table));
        std::map<QString, QStringList> out;
        for (const QString &table : tables) {
            const auto references = database->Tables()->Item(com::Variant(table))->References();
            const QStringList columns = columnsOf(table);
            QStringList links, targets;
            for (int i = 1; i <= references->Count(); ++i) {
                const auto reference = references->Item(i);
                const auto link = reference->MultipleElements() ? nullptr : reference->LinkedContainerOID();
                if (!link || !columns.contains(link->Name())) continue;
                links << link->Name();
                targets << reference->ReferencedTable()->Name();
            }
            QStringList rows;
            const QStringList linked = contentOf(on, table, QStringList{u"OID"_s} + links);
            for (const QString &row : linked) {
                const QStringList parts = row.split(u'|');
                QString text = byKey[table][parts[0]];
                for (int l = 0; l < links.size(); ++l) {
                    const auto &target = byKey[targets[l]];
                    const auto found = target.find(parts[l + 1]);
                    text += u" -> "_s + links[l] + u": "_s
                        + (parts[l + 1] == u"<null>"_s ? parts[l + 1] : found == target.end() ? u"<none>"_s : found->second);
                }
                rows << text;
            }
            rows.sort();
            out[table] = rows;
        }
        return out;
    }
    static void expectSame(const std::map<QString, QStringList> &expected, const std::map<QString, QStringList> &got)
    {
        for (const auto &[table, rows] : expected)
            EXPECT_EQ(got.at(table).join(u'\n').toStdString(), rows.join(u'\n').toStdString()) << table.toStdString();
    }
    /// Each line of the articles' bills of materials, "article: part x
    /// quantity", read through the links.
    QStringList billsOfMaterials(clsConnection &on)
    {
        const auto bill = database->Tables()->Item(com::Variant(u"Articoli"_s))->References()->Item(u"Componenti"_s);
        const auto rs = on.ExecuteQueryDirect(
            u"SELECT a.Codice, p.Codice, d.Quantita FROM %1 x JOIN Articoli a ON a.OID = x.%2 "
            "JOIN DistintaBaseArticoli d ON d.OID = x.%3 JOIN Articoli p ON p.OID = d.OID_vyParent_Articoli"_s
                .arg(bill->CrossReferenceTableName(), bill->CrossContainerOID()->Name(), bill->CrossReferencedOID()->Name()));
        QStringList lines;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const auto value = [&](int32_t i) { return rs->Fields()->Item(com::Variant(i))->Value().toString(); };
            lines << value(0) + u": "_s + value(1) + u" x "_s + value(2);
        }
        return lines;
    }
    /// The working archive replaced by a new empty one, as the program's
    /// opening makes it.
    void emptyWorkingArchive()
    {
        host.release();
        recreateArchiveFile();
        open();
        clsKestrel::RelativeBaseFilePathWrite(folder.filePath(u"documenti"_s), *database, cn.get());
        quorvik::program().CurrentOperatorOID =
            row(u"Operatori"_s, u"Nome"_s, u"Amministratore"_s)->RowOID();
        if (GetParam().kind != krxtSQLite) quorvik::program().profile.ConnectionString = connectionString;
    }
};

/// A working SQLite archive is saved as a copy of its file.
class WholeFileBackup : public WholeBackup {};

TEST_P(WholeFileBackup, CopiesEveryTableAndKeepsOnePreviousGeneration)
{
    run(whole());

    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_GE(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes.front().prompt,
              u"Verranno salvati i dati nell'archivio:\r"_s + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_EQ(host.boxes.front().title, u"Salvataggio dei dati"_s);
    EXPECT_EQ(host.lastBox().toStdString(), QString(u"OPERAZIONE COMPLETATA."_s).toStdString());
    EXPECT_EQ(host.statuses, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_TRUE(host.saving);
    expectSameContent(backupArchive());
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2);
    closeBackupArchive();
    EXPECT_FALSE(QFileInfo::exists(backupFile() + u".OLD"_s));

    saleOn(QDate(2026, 3, 1));
    run(whole());

    EXPECT_TRUE(QFileInfo::exists(backupFile() + u".OLD"_s)) << "one previous generation";
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 3);
    EXPECT_EQ(count(*cn, u"Vendite"_s), 3) << "the working archive is usable after the copy";
}

TEST_P(WholeFileBackup, TheExclusionsDoNotActOnTheCopyOfAWholeFile)
{
    auto choices = whole();
    choices.AllExclude_Movimenti = true;
    choices.AllExclude_Articoli = true;
    choices.AllOnly_ConGiacenza = true;
    choices.AllReset_Articoli = true;

    run(choices);

    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    clsConnection &saved = backupArchive();
    EXPECT_EQ(count(saved, u"Vendite"_s), 2);
    EXPECT_EQ(count(saved, u"DettagliVendite"_s), 2);
    EXPECT_EQ(count(saved, u"Articoli"_s), 3);
    EXPECT_EQ(count(saved, u"Articoli"_s, u"Quantità<>0"_s), 2);
}

TEST_P(WholeFileBackup, AWholeRestoreSetsTheArchiveAsideAndGivesBackEveryRow)
{
    // A stored resolution of a conflict is temporary data: the backup's
    // snapshot holds it, the restored archive does not.
    auto resolution = rows(u"GestioneConflitti"_s);
    resolution->NewRow();
    resolution->setColValue(u"Chiave"_s, u"Clienti.Codice='C1'"_s);
    resolution->setColValue(u"ChiaveRemoto"_s, u"Clienti.Codice='C9'"_s);
    resolution->UpdateRow();
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    closeBackupArchive();
    saleOn(QDate(2026, 3, 1));  // after the backup: the restore takes it away
    ASSERT_EQ(count(*cn, u"Vendite"_s), 3);

    host.boxes.clear();
    run(whole(true));

    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.boxes.front().prompt,
              u"Verranno ripristinati i dati dall'archivio:\r"_s + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_EQ(host.boxes.front().title, u"Ripristino dei dati"_s);
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_FALSE(host.saving);
    EXPECT_EQ(host.releases, 1);
    EXPECT_TRUE(QFileInfo::exists(archiveFile() + u".OLD"_s)) << "the previous archive stays beside it";
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    expectSameContent(backupArchive());
    EXPECT_EQ(count(*cn, u"GestioneConflitti"_s), 0);
    EXPECT_EQ(count(backupArchive(), u"GestioneConflitti"_s), 1);
}

// The backup's snapshot is made and read before the working archive is let
// go: a backup file that is no archive ends the run with the error, the
// program still holding its archive as it was.
TEST_P(WholeFileBackup, AWholeRestoreFromAFileThatIsNoArchiveLeavesTheWorkingArchiveInPlace)
{
    QFile garbage(backupFile());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray("Questo non e' un archivio.\n").repeated(200));
    garbage.close();

    run(whole(true));

    // No whole backup: refused before the archive is let go.
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(host.lastBox().startsWith(u"Archivio di ripristino (backup) non completo"_s)) << host.lastBox().toStdString();
    EXPECT_EQ(host.releases, 0);
    EXPECT_FALSE(QFileInfo::exists(archiveFile() + u".OLD"_s));
    EXPECT_EQ(QDir(folder.path()).entryList({u"*.partial"_s}, QDir::Files), QStringList()) << "no torn file left";
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2) << "the working archive is usable";
}

// The two folder rules: a run refuses the work folder when the connection
// string is empty or holds it, and a folder whose backup file would be the
// working file itself; the document copy refuses the folder of the file the
// string names, or with an empty string the work folder (an empty folder
// too).
TEST_P(WholeFileBackup, TheRunAndTheDocumentCopyEachHaveTheirFolderRule)
{
    const QString work = folder.path(), other = u"/srv/altrove"_s;
    struct Case {
        QString connectionString, rootDir, backupFolder;
        bool run, copy;
    } const cases[] = {
        {{}, work, work.toUpper(), true, true},
        {{}, work, {}, false, true},
        {archiveFile(), other, work, true, true},
        {other + u"/negozio/archivio.sqlite"_s, other, other, true, false},
        {other + u"/negozio/archivio.sqlite"_s, other, other + u"/negozio"_s, false, true},
    };
    quorvik::ArchiveProfile &profile = quorvik::program().profile;
    const quorvik::ArchiveProfile kept = profile;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.connectionString + u" | "_s + c.rootDir + u" | "_s + c.backupFolder).toStdString());
        profile.ConnectionString = c.connectionString;
        profile.RootDir = c.rootDir;
        EXPECT_EQ(quorvik::BackupRunFolderIsWorkingFolder(c.backupFolder), c.run);
        EXPECT_EQ(quorvik::BackupFolderIsWorkingFolder(c.backupFolder), c.copy);
    }
    profile = kept;
}

// A restore reads the backup archive without changing it: a table the
// backup lacks (made by a program without it) is skipped, not made in the
// backup and copied empty.
TEST_P(WholeBackup, ARestoreSkipsATableTheBackupLacksAndLeavesTheBackupAsItWas)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    backupArchive().ExecuteQueryDirect(u"DROP TABLE Promemoria"_s);
    closeBackupArchive();

    auto choices = whole(true);
    choices.AllOnly_ConGiacenza = true;  // table by table on either engine
    host.texts.clear();
    run(choices);

    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_TRUE(host.texts.contains(u"Ripristino dei dati <Vendite>..."_s)) << host.texts.join(u'|').toStdString();
    EXPECT_FALSE(host.texts.contains(u"Ripristino dei dati <Promemoria>..."_s));
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_FALSE(backupArchive().ExistTable(u"Promemoria"_s)) << "the backup archive stays as it was";
    const QString readCopy = u"quorvik-restore-"_s + QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(QDir(modOSWinUtil::GetTempFolder()).entryList({readCopy + u"*"_s}, QDir::Files), QStringList())
        << "the copy the restore read is gone";
}

// A whole restore of a working SQLite file with an option set goes table
// by table into the archive made anew: without the movements the
// archive's sales are gone (the previous file stays beside it); with only
// the articles in stock, reset, A2 is not there and no article has stock.
TEST_P(WholeFileBackup, AWholeRestoreWithAnOptionGoesTableByTable)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    closeBackupArchive();
    const int customers = count(*cn, u"Clienti"_s);

    auto choices = whole(true);
    choices.AllExclude_Movimenti = true;
    run(choices);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_TRUE(QFileInfo::exists(archiveFile() + u".OLD"_s));
    EXPECT_EQ(count(*cn, u"Vendite"_s), 0);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 0);
    EXPECT_EQ(count(*cn, u"PrimaNota"_s), 0);
    EXPECT_EQ(count(*cn, u"Articoli"_s), 3);
    EXPECT_EQ(count(*cn, u"Clienti"_s), customers);

    choices = whole(true);
    choices.AllOnly_ConGiacenza = true;
    choices.AllReset_Articoli = true;
    run(choices);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_EQ(count(*cn, u"Articoli"_s, u"Codice='A2'"_s), 0);
    EXPECT_EQ(count(*cn, u"Articoli"_s), 2);
    EXPECT_EQ(count(*cn, u"Articoli"_s, u"Quantità<>0"_s), 0);
}

TEST_P(WholeBackup, RefusalsAndFailuresLeaveTheWorkingArchiveAsItWas)
{
    // The working folder as backup folder, in another letter case for an SQLite archive.
    host.folder = GetParam().kind == krxtSQLite ? folder.path().toUpper() : folder.path();
    if (GetParam().kind == krxtSQLite) {
        run(whole());
        EXPECT_EQ(host.lastBox(), u"L'indirizzario di backup <"_s + host.folder
                                      + u"> non puo' corrispondere a quello dell'archivio di lavoro\r\rImpostare un altro \"Indirizzario appoggio:\" in "
                                           u"CONFIGURA > Parametri Generali..., \"Parametri salvataggio / ripristino (backup):\""_s);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"Quorvik.sqlite.OLD"_s)));
    }

    // No backup archive to restore.
    host.folder = backupFolder;
    host.boxes.clear();
    run(whole(true));
    EXPECT_EQ(host.lastBox().toStdString(), QString(u"Archivio di ripristino (backup) non presente\r\rArchivio: "_s + backupFile()).toStdString());
    EXPECT_EQ(host.releases, 0);

    // No to the question.
    host.answers = {7};
    run(whole());
    EXPECT_FALSE(QFileInfo::exists(backupFile()));

    // A folder that cannot be written: a file stands where it should be.
    const QString locked = folder.filePath(u"bloccata"_s);
    QFile blocker(locked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    host.folder = locked;
    run(whole());
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith(u"Si e' verificato un errore:\r\r"_s)) << host.errors[0].toStdString();
    EXPECT_TRUE(host.errors[0].endsWith(u"\r\rCHIUDERE COMPLETAMENTE IL PROGRAMMA E RIPROVARE."_s));
    EXPECT_EQ(QDir(folder.path()).entryList({u"*.partial"_s}, QDir::Files), QStringList()) << "no torn file left";
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2) << "the working archive is usable";
    saleOn(QDate(2026, 3, 2));
    EXPECT_EQ(count(*cn, u"Vendite"_s), 3);
}

TEST_P(WholeBackup, TheProgramAtTheEndIsAwaitedOnlyWhenItIsOne)
{
    struct Case {
        const char *program;
        bool restore;
        QStringList awaited, opened;
    } const cases[] = {
        {"/opt/trasferisci.EXE", false, {u"/opt/trasferisci.EXE"_s}, {}},
        {"/opt/Trasferisci.exe   ", false, {u"/opt/Trasferisci.exe"_s}, {}},
        {"/opt/trasferisci.sh", false, {}, {u"/opt/trasferisci.sh"_s}},
        {"   ", false, {}, {}},
        {"/opt/trasferisci.exe", true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        auto choices = whole(c.restore);
        choices.AllData = false;  // movements: no folder choice, nothing set aside
        choices.ToDateSel = com::Variant(com::fromQDateTime(QDateTime(QDate(2025, 12, 31), QTime())));
        choices.ExecuteProgram = QString::fromUtf8(c.program);
        if (c.restore && !QFileInfo::exists(backupFile())) run(whole());
        host.awaited.clear();
        host.opened.clear();
        run(choices);
        EXPECT_EQ(host.awaited, c.awaited);
        EXPECT_EQ(host.opened, c.opened);
        EXPECT_EQ(host.lastBox().toStdString(), QString(u"OPERAZIONE COMPLETATA."_s).toStdString());
    }
}

// A till of the shop in a process of its own keeps selling while the
// archive is saved: the backup holds each sale whole or not at all, and
// gives the working archive back whole.
TEST_P(WholeFileBackup, ATillSellingDuringTheCopyLeavesABackupThatRestoresWhole)
{
    int sold = 0;
    {
        qvtest::Till till(connectionString, u"CASSA2"_s, u"Amministratore"_s);
        ASSERT_EQ(till.answer().toStdString(), "ready");
        constexpr int kSales = 15;
        for (int i = 0; i < kSales; ++i) till.post(u"sale A1 1"_s);
        ASSERT_TRUE(till.answer().startsWith(u"ok "_s)) << "the till sells before the copy starts";
        run(whole());
        for (int i = 1; i < kSales; ++i) {
            const QString answer = till.answer();
            EXPECT_TRUE(answer.startsWith(u"ok "_s)) << answer.toStdString();
        }
        sold = kSales;
    }
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_EQ(count(*cn, u"Vendite"_s), 2 + sold);

    clsConnection &saved = backupArchive();
    const auto scalar = [&saved](const QString &query) {
        return saved.ExecuteQueryDirect(query)->Fields()->Item(com::Variant(int32_t(0)))->Value();
    };
    EXPECT_EQ(scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    const int kept = count(saved, u"Vendite"_s);
    EXPECT_GE(kept, 3) << "the sale made before the copy is in it";
    EXPECT_LE(kept, 2 + sold);
    // Each sale kept came with its row, its payment and its stock movement.
    EXPECT_EQ(count(saved, u"DettagliVendite"_s), kept);
    EXPECT_EQ(count(saved, u"PagamentiCliente"_s), count(*cn, u"PagamentiCliente"_s) - (2 + sold - kept));
    const double rowsSold = scalar(u"SELECT SUM(QuantitàScarico) FROM DettagliVendite"_s).toDouble();
    EXPECT_EQ(scalar(u"SELECT Quantità FROM Articoli WHERE Codice='A1'"_s).toDouble(), 100 - rowsSold);
    closeBackupArchive();

    run(whole(true));
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(count(*cn, u"Vendite"_s), kept);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), kept);
    saleOn(QDate(2026, 3, 14));
    EXPECT_EQ(count(*cn, u"Vendite"_s), kept + 1) << "the restored archive takes new sales";
}

/// A whole run copied table by table: a MariaDB archive saved into the
/// backup archive, and restored into an empty database.
class TableByTable : public WholeBackup {};

// The articles are also a table of components under another object, with
// no bill of materials of its own: the bill comes along all the same.
TEST_P(TableByTable, AWholeBackupAndRestoreGiveBackEveryRow)
{
    ASSERT_EQ(addBillLine(articles[0], articles[1], 3).toStdString(), "");
    const QStringList bill{u"A1: A2 x 3"_s};
    ASSERT_EQ(billsOfMaterials(*cn), bill);

    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    // As the backup left the archive: it gave the documents their identities.
    const auto before = contentNow(*cn);
    expectSame(before, contentNow(backupArchive()));
    EXPECT_EQ(billsOfMaterials(backupArchive()), bill);
    closeBackupArchive();

    emptyWorkingArchive();
    host.boxes.clear();
    run(whole(true));
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    expectSame(before, contentNow(*cn));
    EXPECT_EQ(billsOfMaterials(*cn), bill);
}

// Bills of materials of more than one level, where a part is itself an
// article with a bill: every line of every level is in the backup and in
// the restored archive, whichever of an assembly and its part is keyed
// first and however many assemblies share a part. A MariaDB archive is
// saved and restored table by table; an SQLite one is saved as its file
// and restored table by table by an option (the quantities reset, none
// held beforehand, so that nothing else changes).
TEST_P(WholeBackup, EveryLevelOfABillOfMaterialsIsSavedAndRestored)
{
    struct Line {
        const char *assembly, *part;
        int quantity;
    };
    struct Case {
        const char *name;
        std::vector<Line> lines;
    } const cases[] = {
        {"two levels, the part keyed after its assembly", {{"A1", "A2", 3}, {"A2", "A3", 2}}},
        {"two levels, the part keyed before its assembly", {{"A2", "A1", 2}, {"A1", "A3", 4}}},
        {"three levels", {{"A1", "A2", 1}, {"A2", "A3", 2}, {"A3", "A4", 5}}},
        {"a part shared by two assemblies", {{"A1", "A3", 1}, {"A2", "A3", 2}, {"A3", "A4", 6}}},
    };
    storedArticle("A4");
    const auto bill = database->Tables()->Item(com::Variant(u"Articoli"_s))->References()->Item(u"Componenti"_s);
    const QString links = bill->CrossReferenceTableName();
    const auto key = [&](const char *code) { return row(u"Articoli"_s, u"Codice"_s, QString::fromUtf8(code))->RowOID(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cn->ExecuteQueryDirect(u"DELETE FROM "_s + links);
        cn->ExecuteQueryDirect(u"DELETE FROM DistintaBaseArticoli"_s);
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0"_s);
        QStringList expected;
        for (const Line &l : c.lines) {
            ASSERT_EQ(addBillLine(key(l.assembly), key(l.part), l.quantity).toStdString(), "");
            expected << QString::fromUtf8(l.assembly) + u": "_s + QString::fromUtf8(l.part) + u" x "_s
                    + QString::number(l.quantity);
        }
        expected.sort();
        const auto sorted = [](QStringList lines) {
            lines.sort();
            return lines;
        };
        ASSERT_EQ(sorted(billsOfMaterials(*cn)), expected);
        host.errors.clear();
        run(whole());
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        const auto before = contentNow(*cn);
        EXPECT_EQ(sorted(billsOfMaterials(backupArchive())), expected) << "saved";
        closeBackupArchive();

        if (GetParam().kind != krxtSQLite) emptyWorkingArchive();
        auto restore = whole(true);
        restore.AllReset_Articoli = true;
        run(restore);
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        ASSERT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
        EXPECT_EQ(sorted(billsOfMaterials(*cn)), expected) << "restored";
        expectSame(before, contentNow(*cn));
    }
}

// Only articles with stock: a part without stock comes along with the
// assembly that has some, and brings its own bill, however deep; an
// assembly without stock that no article with stock is made of stays out
// with its bill. A MariaDB archive is saved so; an SQLite one is saved as
// its file and restored so.
TEST_P(WholeBackup, APartWithoutStockKeepsItsBillWhenOnlyArticlesWithStockAreCopied)
{
    const com::Variant a4 = storedArticle("A4");
    const com::Variant a5 = storedArticle("A5");
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0 WHERE Codice IN ('A2','A4','A5')"_s);
    const auto key = [&](const char *code) { return row(u"Articoli"_s, u"Codice"_s, QString::fromUtf8(code))->RowOID(); };
    const struct {
        const char *assembly, *part;
        int quantity;
    } lines[] = {{"A1", "A2", 3}, {"A2", "A4", 2}, {"A4", "A3", 7}, {"A5", "A3", 5}};
    for (const auto &l : lines) {
        ASSERT_EQ(addBillLine(key(l.assembly), key(l.part), l.quantity).toStdString(), "");
    }
    const QStringList kept{u"A1: A2 x 3"_s, u"A2: A4 x 2"_s, u"A4: A3 x 7"_s};
    auto onlyWithStock = whole(GetParam().kind == krxtSQLite);
    onlyWithStock.AllOnly_ConGiacenza = true;
    if (onlyWithStock.Restore) run(whole());
    run(onlyWithStock);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    clsConnection &written = onlyWithStock.Restore ? *cn : backupArchive();
    QStringList bills = billsOfMaterials(written);
    bills.sort();
    EXPECT_EQ(bills, kept);
    QStringList codes = contentOf(written, u"Articoli"_s, {u"Codice"_s});
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));
}

// A backup archive without the bills' lines table (none held): a restore
// of articles with stock only skips what is not there and gives back the
// articles with stock, A2 (none) left out.
TEST_P(WholeBackup, ARestoreOfArticlesWithStockFromABackupWithoutBillLinesGivesBackTheArticlesWithStock)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    backupArchive().ExecuteQueryDirect(u"DROP TABLE DistintaBaseArticoli"_s);
    closeBackupArchive();

    if (GetParam().kind != krxtSQLite) emptyWorkingArchive();
    auto choices = whole(true);
    choices.AllOnly_ConGiacenza = true;
    run(choices);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    QStringList codes = contentOf(*cn, u"Articoli"_s, {u"Codice"_s});
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"A1"_s, u"A3"_s}));
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
}

// Each option of a whole backup leaves out what it names: without the
// movements no document, payment or cash-book row; only articles with
// stock (A2 has none) and their quantities reset in the backup alone;
// without the articles only the one the sales' rows stand on (A1) comes
// along with them.
TEST_P(TableByTable, EachOptionOfAWholeBackupLeavesOutWhatItNames)
{
    struct Case {
        const char *name;
        bool movements, articles, withStock, reset;
        int sales, saleRows, cashBook, payments;
        QStringList articlesLeft;
        int articlesWithStock;
    } const cases[] = {
        {"movements, stock only, reset", true, false, true, true, 0, 0, 0, 0, {u"A1"_s, u"A3"_s}, 0},
        {"articles", false, true, false, false, 2, 2, 3, 2, {u"A1"_s}, 1},
    };
    const int customers = count(*cn, u"Clienti"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto choices = whole();
        choices.AllExclude_Movimenti = c.movements;
        choices.AllExclude_Articoli = c.articles;
        choices.AllOnly_ConGiacenza = c.withStock;
        choices.AllReset_Articoli = c.reset;
        host.errors.clear();
        run(choices);
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        clsConnection &saved = backupArchive();
        EXPECT_EQ(count(saved, u"Vendite"_s), c.sales);
        EXPECT_EQ(count(saved, u"DettagliVendite"_s), c.saleRows);
        EXPECT_EQ(count(saved, u"PrimaNota"_s), c.cashBook);
        EXPECT_EQ(count(saved, u"PagamentiCliente"_s), c.payments);
        EXPECT_EQ(count(saved, u"Clienti"_s), customers);
        QStringList codes = contentOf(saved, u"Articoli"_s, {u"Codice"_s});
        codes.sort();
        EXPECT_EQ(codes, c.articlesLeft);
        EXPECT_EQ(count(saved, u"Articoli"_s, u"Quantità<>0"_s), c.articlesWithStock);
        closeBackupArchive();
    }
    EXPECT_EQ(count(*cn, u"Articoli"_s, u"Quantità<>0"_s), 2) << "the working archive keeps its stock";
}

// A receipt of 4 A1 and 1 A3 rung up after the backup (5 x 10.00 + 22 %
// VAT = 61.00). An SQLite archive is made anew from the backup: its 2
// sales, as saved. A MariaDB archive keeps its own rows and takes the saved
// ones besides: 1 + 2 + 4 = 7 A1 sold (70.00) and 1 A3; each article's stock
// is its typed 100 less what the documents there sold, and the customer's
// total the sum of his payments, 12.20 + 24.40 + 61.00 = 97.60, whether or
// not the articles come from the backup. Quantities asked zero stay zero.
TEST_P(WholeBackup, AfterAWholeRestoreTheStockAndTheTotalsFollowTheDocumentsThere)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    closeBackupArchive();
    auto s = receipt();
    s->add({articles[0], 4});
    s->add({articles[2], 1});
    s->pay(u"CONTANTI"_s);
    s->confirm();
    ASSERT_EQ(stockOf(0).toStdString(), "93");

    struct Case {
        const char *name;
        bool articlesLeftOut, reset;
        int sales;
        const char *a1Stock, *a1Unloaded, *a1Sold, *a3Stock, *customerTotal;
    };
    const std::vector<Case> cases =
        GetParam().kind == krxtSQLite
            ? std::vector<Case>{{"as saved", false, false, 2, "97", "3", "30", "100", "36,6"}}
            : std::vector<Case>{{"articles left out", true, false, 3, "93", "7", "70", "99", "97,6"},
                                {"everything", false, false, 3, "93", "7", "70", "99", "97,6"},
                                {"quantities reset", false, true, 3, "0", "7", "70", "0", "97,6"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto choices = whole(true);
        choices.AllExclude_Articoli = c.articlesLeftOut;
        choices.AllReset_Articoli = c.reset;
        host.boxes.clear();
        run(choices);
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
        EXPECT_EQ(count(*cn, u"Vendite"_s), c.sales);
        EXPECT_EQ(stockOf(0).toStdString(), c.a1Stock);
        EXPECT_EQ(article(0)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), c.a1Unloaded);
        EXPECT_EQ(soldOf(0).toStdString(), c.a1Sold);
        EXPECT_EQ(stockOf(1).toStdString(), "0") << "A2 was set to none by hand and never sold";
        EXPECT_EQ(stockOf(2).toStdString(), c.a3Stock);
        const auto c1 = row(u"Clienti"_s, u"Codice"_s, u"C1"_s);
        EXPECT_EQ(c1->ColValueStr(u"TotaleVenduto"_s).toStdString(), c.customerTotal);
    }
}

// Stop pressed while the articles are brought in step with the documents
// ends the run quietly, as a stopped copy does: no error box, no
// completion message.
TEST_P(TableByTable, AStopWhileAServerArchiveIsBroughtInStepEndsTheRestoreQuietly)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    host.boxes.clear();
    host.stopAtText = u"FASE 5 di 5: Ricalcolo delle quantità negli Articoli Magazzino..."_s;
    run(whole(true));
    EXPECT_TRUE(host.texts.contains(host.stopAtText)) << host.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_NE(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
}

// The sale of January (1 A1, 12.20) moved out to a backup with deletion
// first: the stock (97) and the customer's total (36.60) keep it. Then a
// whole backup, a receipt of 4 A1 (48.80) and a whole restore. A MariaDB
// archive, which adds the saved rows to its own, keeps what the moved-out
// sale counted: A1 93, 1 + 2 + 4 = 7 unloaded, the customer 24.40 + 48.80 +
// 12.20 = 85.40, as before the restore; an SQLite one is the backup's.
TEST_P(WholeBackup, AfterAWholeRestoreMovementsMovedOutEarlierStillCountInTheStockAndTheTotals)
{
    quorvik::BackupRestoreChoices january;
    january.ToDateSel = com::fromQDateTime(QDateTime(QDate(2026, 1, 31), QTime()));
    january.DelData = true;
    run(january);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_EQ(count(*cn, u"Vendite"_s), 1);
    ASSERT_EQ(stockOf(0).toStdString(), "97");
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    auto s = receipt();
    s->add({articles[0], 4});
    s->pay(u"CONTANTI"_s);
    s->confirm();
    const auto customerTotal = [&] { return row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->ColValueStr(u"TotaleVenduto"_s); };
    ASSERT_EQ(customerTotal().toStdString(), "85,4");

    host.boxes.clear();
    run(whole(true));
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    const bool merged = GetParam().kind != krxtSQLite;
    EXPECT_EQ(count(*cn, u"Vendite"_s), merged ? 2 : 1);
    EXPECT_EQ(stockOf(0).toStdString(), merged ? "93" : "97");
    EXPECT_EQ(article(0)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), merged ? "7" : "3");
    EXPECT_EQ(customerTotal().toStdString(), merged ? "85,4" : "36,6");
}

// Sale 2 (20/02, 2 A1, 24.40) saved by a whole backup, then deleted; a
// receipt rung up on 14/03 takes its number 2 again: 4 A1 + 1 A3 = 50.00
// + 22 % VAT = 61.00, two rows. A whole restore into a MariaDB archive
// must not write the saved sale over the receipt because they share a
// number, nor once the receipt is moved to the sale's own day, where only
// the identity the backup gave the sale tells them apart: the receipt
// keeps its day and its rows, and the articles it sold keep counting it.
TEST_P(TableByTable, AWholeRestoreNeverWritesASavedSaleOverAReceiptThatTookItsNumber)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    closeBackupArchive();
    complete(u"Vendite"_s, u"Numero=2"_s)->DeleteRow();
    ASSERT_EQ(count(*cn, u"Vendite"_s), 1);
    ASSERT_EQ(stockOf(0).toStdString(), "99");
    auto s = receipt();
    s->document().setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime())));
    s->add({articles[0], 4});
    s->add({articles[2], 1});
    s->pay(u"CONTANTI"_s);
    const com::Variant receiptOid = s->confirm();
    ASSERT_EQ(stockOf(0).toStdString(), "95");

    struct Case {
        const char *name;
        QDate day;
        const char *rows, *clash;
    };
    const Case cases[] = {
        {"another day", QDate(2026, 3, 14), "2 14/03/2026 A1 4 | 2 14/03/2026 A3 1",
         "N. 2 del 20/02/2026 salvato, il documento N. 2 del 14/03/2026"},
        {"the saved sale's day", QDate(2026, 2, 20), "2 20/02/2026 A1 4 | 2 20/02/2026 A3 1",
         "N. 2 del 20/02/2026 salvato, il documento N. 2 del 20/02/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rungUp = complete(u"Vendite"_s, u"OID="_s + receiptOid.toString());
        rungUp->setColValue(u"Data"_s, com::fromQDateTime(QDateTime(c.day, QTime())));
        ASSERT_EQ(qvtest::saveAsAForm(*rungUp).toStdString(), "");
        ASSERT_EQ(saleRows(receiptOid), c.rows);
        host.boxes.clear();
        run(whole(true));
        EXPECT_EQ(saleRows(receiptOid), c.rows) << host.errors.join(u'|').toStdString();
        // Refused before anything is written, naming both documents.
        EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
        EXPECT_TRUE(host.lastBox().startsWith(u"Ripristino non eseguito"_s)) << host.lastBox().toStdString();
        EXPECT_TRUE(host.lastBox().contains(QString::fromUtf8(c.clash))) << host.lastBox().toStdString();
        EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
        EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 3);
        // 100 less 1 (January) and 4 (the receipt); 100 less the receipt's 1.
        EXPECT_EQ(stockOf(0).toStdString(), "95");
        EXPECT_EQ(stockOf(2).toStdString(), "99") << "only the receipt sold A3";
        EXPECT_EQ(article(2)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), "1");
        // 12.20 (January) + 61.00 (the receipt).
        EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->ColValueStr(u"TotaleVenduto"_s).toStdString(), "73,2");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TableByTable, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, WholeBackup, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, WholeFileBackup, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
