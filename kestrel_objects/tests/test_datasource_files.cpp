// Files kept beside the database for the rows of a table: picked files are
// copied into the column's folder without touching a file another row
// names, groups of files follow their group value, and whatever the row
// stops naming goes only when the row is written; a cancel leaves the
// folder exactly as it was.

#include "datasource_embedded_files_fixture.h"

using com::Variant;
using namespace kotest::embeddedfiles;

TEST_P(DataSourceFiles, APickedFileNeverOverwritesAFileOfTheSameNameAndACancelLeavesTheFolderAsItWas)
{
    const QStringList before = kotest::folderContents(documents());
    auto p1 = file(QStringLiteral("P1"));

    // b.txt is P2's: P1's copy of another b.txt takes a name of its own.
    p1->setColValue(QStringLiteral("Documento"), Variant(picked("b.txt", "nuovo testo")));
    EXPECT_EQ(p1->ColValueStr(QStringLiteral("Documento")).trimmed(), QStringLiteral("b_1.txt"));
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"a.txt=di P1", "b.txt=di P2", "b_1.txt=nuovo testo"}));
    EXPECT_TRUE(p1->CancelRow());
    EXPECT_EQ(kotest::folderContents(documents()), before) << "the cancel takes only what the edit brought";

    // A new name for the row's file: copied under it, the old one kept until the write.
    p1->setColValue(QStringLiteral("Documento"), Variant(QStringLiteral("c.txt")));
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"a.txt=di P1", "b.txt=di P2", "c.txt=di P1"}));
    EXPECT_TRUE(p1->CancelRow());
    EXPECT_EQ(kotest::folderContents(documents()), before);
    p1->setColValue(QStringLiteral("Documento"), Variant(QStringLiteral("c.txt")));
    p1->UpdateRow();
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"b.txt=di P2", "c.txt=di P1"}));
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("c.txt"));

    // A file with the content already there is taken as it is: nothing copied, nothing listed.
    QFile::remove(elsewhere.path() + QStringLiteral("/b.txt"));
    ASSERT_TRUE(QFile::copy(documents() + QStringLiteral("/b.txt"), elsewhere.path() + QStringLiteral("/b.txt")));
    QFile same(elsewhere.path() + QStringLiteral("/b.txt"));
    same.open(QIODevice::ReadWrite);
    same.setFileTime(QFileInfo(documents() + QStringLiteral("/b.txt")).lastModified(),
                     QFileDevice::FileModificationTime);
    same.close();
    p1->setColValue(QStringLiteral("Documento"), Variant(elsewhere.path() + QStringLiteral("/b.txt")));
    EXPECT_EQ(p1->ColValueStr(QStringLiteral("Documento")).trimmed(), QStringLiteral("b.txt"));
    EXPECT_TRUE(p1->CancelRow());
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"b.txt=di P2", "c.txt=di P1"})) << "P2's file stays";
}

TEST_P(DataSourceFiles, AGroupValueCopiesEachFileUnderTheNewGroupAndTheOldOnesGoWithTheWrite)
{
    auto p1 = file(QStringLiteral("P1"));
    p1->setColValue(QStringLiteral("Scansioni"), Variant(QStringLiteral("scan*.tif")));
    EXPECT_EQ(kotest::folderContents(scans()),
              QStringList({"doc1.tif=pagina 1", "doc2.tif=pagina 2", "scan1.tif=pagina 1", "scan2.tif=pagina 2"}));
    EXPECT_TRUE(p1->TestColFileExist(QStringLiteral("Scansioni")));
    EXPECT_TRUE(p1->CancelRow());
    EXPECT_EQ(kotest::folderContents(scans()), QStringList({"doc1.tif=pagina 1", "doc2.tif=pagina 2"}));

    p1->setColValue(QStringLiteral("Scansioni"), Variant(QStringLiteral("scan*.tif")));
    p1->UpdateRow();
    EXPECT_EQ(kotest::folderContents(scans()), QStringList({"scan1.tif=pagina 1", "scan2.tif=pagina 2"}));
    EXPECT_EQ(stored("Scansioni", "P1"), QStringLiteral("scan*.tif"));

    // A group picked elsewhere is copied in; a member that would overwrite another file is refused.
    auto p2 = file(QStringLiteral("P2"));
    picked("fax1.tif", "fax 1");
    picked("fax2.tif", "fax 2");
    p2->setColValue(QStringLiteral("Scansioni"), Variant(elsewhere.path() + QStringLiteral("/fax*.tif")));
    p2->UpdateRow();
    EXPECT_EQ(kotest::folderContents(scans()),
              QStringList({"fax1.tif=fax 1", "fax2.tif=fax 2", "scan1.tif=pagina 1", "scan2.tif=pagina 2"}));
    picked("scan1.tif", "altro");
    const auto [number, text] = kotest::failureOf([&] {
        p2->setColValue(QStringLiteral("Scansioni"), Variant(elsewhere.path() + QStringLiteral("/scan*.tif")));
    });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError);
    EXPECT_TRUE(text.contains(QStringLiteral("Pratiche.Scansioni"))) << text.toStdString();
    EXPECT_EQ(kotest::folderContents(scans()),
              QStringList({"fax1.tif=fax 1", "fax2.tif=fax 2", "scan1.tif=pagina 1", "scan2.tif=pagina 2"}));
}

// A group that names no file yet, given by its path elsewhere (as a row
// copied from another data source gives it), is an empty group of the
// column's folder: no file comes, nothing is refused.
TEST_P(DataSourceFiles, AGroupNamingNoFileIsTakenAsAnEmptyGroup)
{
    auto p2 = file(QStringLiteral("P2"));
    p2->setColValue(QStringLiteral("Scansioni"), Variant(elsewhere.path() + QStringLiteral("/vuoto*.tif")));
    p2->UpdateRow();
    EXPECT_EQ(stored("Scansioni", "P2"), QStringLiteral("vuoto*.tif"));
    EXPECT_EQ(kotest::folderContents(scans()), QStringList({"doc1.tif=pagina 1", "doc2.tif=pagina 2"}));
}

TEST_P(DataSourceFiles, DeletingFilesAsksOnceAndTakesThemOnlyWithTheWrite)
{
    struct Case {
        const char *what;
        bool refuse, cancel;
        QStringList scansAfter;
    };
    const Case cases[] = {
        {"confirmed and written", false, false, {}},
        {"confirmed and cancelled", false, true, {"doc1.tif=pagina 1", "doc2.tif=pagina 2"}},
        {"refused and written", true, false, {"doc1.tif=pagina 1", "doc2.tif=pagina 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kotest::writeFile(scans() + QStringLiteral("/doc1.tif"), "pagina 1");
        kotest::writeFile(scans() + QStringLiteral("/doc2.tif"), "pagina 2");
        admin->execute(QStringLiteral("UPDATE Pratiche SET Scansioni = 'doc*.tif' WHERE Codice = 'P1'"));
        auto p1 = file(QStringLiteral("P1"));
        notifications->questions.clear();
        notifications->answers = {c.refuse};

        p1->DeleteColEmbeddedFilePath(QStringLiteral("Scansioni"));

        EXPECT_EQ(notifications->questions.size(), 1);
        EXPECT_TRUE(notifications->questions.value(0).startsWith(QStringLiteral("Confermi l'eliminazione dei relativi files ?")));
        EXPECT_EQ(p1->ColValue(QStringLiteral("Scansioni")).toString(), QString()) << "required: the empty text";
        EXPECT_EQ(kotest::folderContents(scans()).size(), 2) << "nothing goes before the write";
        if (c.cancel) p1->CancelRow();
        else p1->UpdateRow();
        EXPECT_EQ(kotest::folderContents(scans()), c.scansAfter);
        EXPECT_EQ(stored("Scansioni", "P1"), c.cancel ? QStringLiteral("doc*.tif") : QString());
    }

    // A row deleted with its container writes nothing more: its files go at once, its value stays.
    {
        kotest::writeFile(scans() + QStringLiteral("/doc1.tif"), "pagina 1");
        admin->execute(QStringLiteral("UPDATE Pratiche SET Scansioni = 'doc*.tif' WHERE Codice = 'P1'"));
        auto p1 = file(QStringLiteral("P1"));
        Variant oid = p1->RowOID();
        bool disable = false;
        clsTableInternal::RaiseOnDeleteRowIgnoreContainer(*pratiche, p1, oid, disable);

        p1->DeleteColEmbeddedFilePath(QStringLiteral("Scansioni"));

        EXPECT_TRUE(kotest::folderContents(scans()).isEmpty());
        EXPECT_EQ(p1->ColValue(QStringLiteral("Scansioni")).toString().trimmed(), QStringLiteral("doc*.tif"));
        EXPECT_FALSE(p1->RowEditing());
        disable = true;
        clsTableInternal::RaiseOnDeleteRowIgnoreContainer(*pratiche, p1, oid, disable);
    }

    // Clearing a value asks for its file; every embedded column at once asks per column with files.
    auto p1 = file(QStringLiteral("P1"));
    notifications->questions.clear();
    p1->setColValue(QStringLiteral("Documento"), Variant::null());
    EXPECT_EQ(notifications->questions, QStringList(QStringLiteral("Confermi l'eliminazione del file: ")
                                                    + documents() + QStringLiteral("/a.txt ?")));
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/a.txt")));
    p1->UpdateRow();
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/a.txt")));
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("<null>"));

    auto p2 = file(QStringLiteral("P2"));
    notifications->questions.clear();
    p2->DeleteAllColEmbeddedFilePath();
    EXPECT_EQ(notifications->questions.size(), 1) << "only b.txt's column has files";
    p2->UpdateRow();
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/b.txt")));
}

TEST_P(DataSourceFiles, PathsOfTheColumnsUnderTheBaseFolder)
{
    auto p1 = file(QStringLiteral("P1"));
    const QString root = base.path();
    struct Case {
        QString got, expected;
    };
    const Case cases[] = {
        {p1->GetAbsoluteFieldFilePath(QStringLiteral("Documento"), QStringLiteral("x.txt")), documents() + "/x.txt"},
        {p1->GetAbsoluteFieldFilePath(QStringLiteral("Percorso"), QStringLiteral("x.txt")), root + "/x.txt"},
        {p1->GetRelativeFieldFilePath(QStringLiteral("Documento"), documents() + "/x.txt"), "x.txt"},
        {p1->GetRelativeFieldFilePath(QStringLiteral("Percorso"), root + "/sub/x.txt"), "sub/x.txt"},
        {p1->GetEmbeddedFieldFilePath(QStringLiteral("Percorso"), QStringLiteral("/altrove/x.txt")),
         root + "/Pratiche/Percorso/x.txt"},
        {p1->RelativeBaseFilePath(), root},
    };
    for (const Case &c : cases) EXPECT_EQ(QDir::cleanPath(c.got), QDir::cleanPath(c.expected));
    const QString appID = p1->GetConnectionAppID();
    EXPECT_TRUE(appID.startsWith(p1->DatabaseAppName().toString() + QLatin1Char('|'))) << appID.toStdString();
    EXPECT_GT(appID.size(), p1->DatabaseAppName().toString().size() + 1) << "the connection's identity follows";

    // Values set by path: relative for a path column, as typed for a URL, the file taken in for an embedded one.
    p1->setColValueFileName(QStringLiteral("Percorso"), root + QStringLiteral("/sub/x.txt"));
    p1->setColValueFileName(QStringLiteral("Sito"), QStringLiteral("https://esempio.it/a"));
    p1->setColValueFileName(QStringLiteral("Documento"), picked("nuovo.txt", "nuovo"));
    p1->UpdateRow();
    EXPECT_EQ(stored("Percorso", "P1"), QStringLiteral("sub/x.txt"));
    EXPECT_EQ(stored("Sito", "P1"), QStringLiteral("https://esempio.it/a"));
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("nuovo.txt"));

    // Whether the column's file is there.
    EXPECT_TRUE(p1->TestColFileExist(QStringLiteral("Documento")));
    QFile::remove(documents() + QStringLiteral("/nuovo.txt"));
    EXPECT_FALSE(p1->TestColFileExist(QStringLiteral("Documento")));
    EXPECT_FALSE(p1->TestColFileExist(QStringLiteral("Sito"))) << "a URL names no file here";
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_FALSE(p2->TestColFileExist(QStringLiteral("Scansioni"))) << "no value";

    // A picked file that is not there, for a row without a file to rename,
    // would leave a path outside the folder: refused, naming the column.
    const auto [number, text] = kotest::failureOf(
        [&] { p2->setColValue(QStringLiteral("Scansioni"), Variant(elsewhere.path() + QStringLiteral("/manca.tif"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError);
    EXPECT_TRUE(text.contains(QStringLiteral("Pratiche.Scansioni"))) << text.toStdString();
    EXPECT_FALSE(p2->RowEditing());
    EXPECT_EQ(stored("Scansioni", "P2"), QString());
}

// A data source told to leave the files alone (a copy that brings its files
// by itself, a repair of stored names) writes file columns as plain texts:
// nothing is copied, renamed, asked or deleted, now or at the write.
TEST_P(DataSourceFiles, WithFileCopyingOffAFileColumnIsWrittenAsItsTextAlone)
{
    const QStringList documentsBefore = kotest::folderContents(documents()), scansBefore = kotest::folderContents(scans());
    auto p1 = file(QStringLiteral("P1"));
    p1->setIgnoreEmbeddedFilesCopy(true);
    notifications->questions.clear();

    p1->setColValue(QStringLiteral("Scansioni"), Variant(QStringLiteral("scan*.tif")));  // a group renamed
    p1->setColValue(QStringLiteral("Documento"), Variant::null());                       // a file removed
    EXPECT_EQ(p1->ColValueStr(QStringLiteral("Scansioni")).trimmed(), QStringLiteral("scan*.tif"));
    p1->UpdateRow();

    EXPECT_TRUE(notifications->questions.isEmpty()) << notifications->questions.join('|').toStdString();
    EXPECT_EQ(kotest::folderContents(documents()), documentsBefore);
    EXPECT_EQ(kotest::folderContents(scans()), scansBefore);
    EXPECT_EQ(stored("Scansioni", "P1"), QStringLiteral("scan*.tif"));
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("<null>"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceFiles, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
