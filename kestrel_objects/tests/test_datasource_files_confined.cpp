// The files of an embedded-file column stay the rows' own: a value that
// reaches outside the column's folder (typed, or stored by old data, an
// import or another program, through a link too) is refused before any file
// is touched; no value stands for the whole folder; a file goes only when no
// stored row names it, also when another workstation took it meanwhile; a
// new content for a row's file waits for the row's write; a colon is part of
// a name and a NUL never reaches a file or the database.

#include "datasource_embedded_files_fixture.h"

#include "util/modGlobal_errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using com::Variant;
using namespace kotest::embeddedfiles;

namespace {

class FilesConfined : public DataSourceFiles {
protected:
    void SetUp() override
    {
        DataSourceFiles::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(outside.isValid());
        kotest::writeFile(outside.path() + QStringLiteral("/x.txt"), "fuori");
        kotest::writeFile(outside.path() + QStringLiteral("/y.txt"), "fuori anche");
    }

    /// Every file of the column folders and of the outside folder, hidden
    /// ones too, with their contents.
    QStringList everything() const
    {
        QStringList all;
        for (const QString &folder : {documents(), scans(), outside.path()}) {
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                QFile file(folder + QLatin1Char('/') + name);
                file.open(QIODevice::ReadOnly);
                all << QDir(base.path()).relativeFilePath(folder + QLatin1Char('/') + name) + QLatin1Char('=')
                        + QString::fromUtf8(file.readAll());
            }
        }
        return all;
    }

    /// A data source on a row through a connection of its own: another
    /// workstation.
    std::shared_ptr<clsDataSource> fileAt(const std::shared_ptr<clsConnection> &connection, const QString &code)
    {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, pratiche, connection, oqoSimple, false, false, {}, true, false, {}, false);
        ds->SetSelection(QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setGlobalNotificationObject(notifications);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }

    std::shared_ptr<clsConnection> otherWorkstation()
    {
        auto other = connect();
        other->setForceRelativeBaseFilePath(base.path());
        return other;
    }

    QTemporaryDir outside;
};

/// The number of the library's error for a refused file value.
const int32_t kRefused = modGlobal::kErrorBase + krxrSetDataError;

} // namespace

TEST_P(FilesConfined, AColonIsPartOfTheFileName)
{
    auto p1 = file(QStringLiteral("P1"));

    p1->setColValue(QStringLiteral("Documento"), Variant(picked("Fattura 12:30.txt", "fattura")));
    p1->UpdateRow();

    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("Fattura 12:30.txt"));
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"Fattura 12:30.txt=fattura", "b.txt=di P2"}))
        << "the new copy stays, the old file goes";
    EXPECT_EQ(QDir::cleanPath(p1->ColValueFileName(QStringLiteral("Documento"))),
              QDir::cleanPath(documents() + QStringLiteral("/Fattura 12:30.txt")));
    EXPECT_TRUE(p1->TestColFileExist(QStringLiteral("Documento")));
}

// Values no file of a row can have are refused when they are given, before
// any file is touched or any statement is made.
TEST_P(FilesConfined, ValuesThatNameNoFileOfTheRowAreRefusedWhenGiven)
{
    const QString refused[] = {
        QStringLiteral("C:..\\x.txt"),                                   // a Windows drive: nothing here
        QStringLiteral("\\\\srv\\share\\x.txt"),                         // a Windows share
        QStringLiteral("*"), QStringLiteral("*.txt"), QStringLiteral("?.txt"),  // every file of the folder
        QStringLiteral("x") + QChar(0) + QStringLiteral("y.txt"),          // the system would cut it at the NUL
        picked("z.txt", "z") + QChar(0) + QStringLiteral("y.txt"),
    };
    const QStringList before = everything();
    auto p1 = file(QStringLiteral("P1"));
    for (const QString &value : refused) {
        SCOPED_TRACE(QString(value).replace(QChar(0), QStringLiteral("\\0")).toStdString());
        const auto [number, text] = kotest::failureOf([&] { p1->setColValue(QStringLiteral("Documento"), Variant(value)); });
        EXPECT_EQ(number, kRefused) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Pratiche.Documento"))) << text.toStdString();
        EXPECT_FALSE(p1->RowEditing());
        EXPECT_EQ(everything(), before);
    }
    p1->UpdateRow();
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("a.txt"));
}

// Old data, an import or another program may have stored anything: a value
// whose files lie outside the column's folder is refused by every file
// operation, and the outside files stay as they were.
TEST_P(FilesConfined, StoredValuesOutsideTheColumnsFolderAreRefusedByEveryFileOperation)
{
    // A link inside the column's folder to the outside folder.
    ASSERT_TRUE(QFile::link(outside.path(), documents() + QStringLiteral("/fuori")));
    const QString climbing = QDir(documents()).relativeFilePath(outside.path());
    const QString values[] = {
        outside.path() + QStringLiteral("/x.txt"),
        climbing + QStringLiteral("/x.txt"),
        climbing + QStringLiteral("/*.txt"),
        QStringLiteral("../Scansioni/doc1.tif"),  // another column's folder
        QStringLiteral("fuori/x.txt"),            // through the link
        QStringLiteral("*"),                      // the whole folder, other rows' files too
        QStringLiteral("C:x.txt"),                // a Windows drive: nothing reachable here
    };
    struct Operation {
        const char *what;
        std::function<void(clsDataSource &)> run;
    };
    const Operation operations[] = {
        {"clearing", [](clsDataSource &ds) { ds.setColValue(QStringLiteral("Documento"), Variant::null()); }},
        {"deleting the files", [](clsDataSource &ds) { ds.DeleteColEmbeddedFilePath(QStringLiteral("Documento")); }},
        {"renaming", [](clsDataSource &ds) { ds.setColValue(QStringLiteral("Documento"), Variant(QStringLiteral("nuovo.txt"))); }},
        {"picking", [&](clsDataSource &ds) { ds.setColValue(QStringLiteral("Documento"), Variant(picked("p.txt", "p"))); }},
        {"copying in", [&](clsDataSource &ds) { ds.CopyColEmbeddedFile(QStringLiteral("Documento"), picked("p.txt", "p")); }},
        {"deleting the row", [](clsDataSource &ds) { ds.DeleteRow(); }},
    };
    const QStringList before = everything();
    for (const QString &value : values) {
        admin->execute(QStringLiteral("UPDATE Pratiche SET Documento = '%1' WHERE Codice = 'P1'").arg(value));
        for (const Operation &operation : operations) {
            SCOPED_TRACE(value.toStdString() + ", " + operation.what);
            auto p1 = file(QStringLiteral("P1"));
            notifications->answers.clear();

            const auto [number, text] = kotest::failureOf([&] { operation.run(*p1); });

            EXPECT_NE(number, 0);
            EXPECT_TRUE(text.contains(QStringLiteral("Pratiche.Documento"))) << text.toStdString();
            p1->CancelRow();
            EXPECT_EQ(everything(), before);
            EXPECT_EQ(stored("Documento", "P1"), value);
        }
    }
}

// A cancel that puts back a stored value (whatever it holds) does no file
// work: the edit's copies are listed and the row's own files untouched.
TEST_P(FilesConfined, ACancelPutsBackAStoredValueWithoutFileWork)
{
    admin->execute(QStringLiteral("UPDATE Pratiche SET Documento = '*' WHERE Codice = 'P1'"));
    auto p1 = file(QStringLiteral("P1"));
    const QStringList before = everything();
    p1->DataSourceEvents()->setRowCanceling(true);

    const Variant back = clsDataSourceInternal::ManageEmbeddedFile(
        *p1, p1->ColField(Variant(QStringLiteral("Documento"))), Variant(QStringLiteral("nuovo.txt")), Variant(QStringLiteral("*")));

    p1->DataSourceEvents()->setRowCanceling(false);
    EXPECT_EQ(back.toString(), QStringLiteral("*"));
    EXPECT_EQ(everything(), before);
}

// A group value other than the whole folder is confined to what the row
// owns: a member another stored row names stays when the group goes.
TEST_P(FilesConfined, AGroupsFilesGoOnlyWhereNoOtherRowNamesThem)
{
    admin->execute(QStringLiteral("UPDATE Pratiche SET Scansioni = 'doc2.tif' WHERE Codice = 'P2'"));
    auto p1 = file(QStringLiteral("P1"));

    p1->DeleteColEmbeddedFilePath(QStringLiteral("Scansioni"));
    p1->UpdateRow();

    EXPECT_EQ(kotest::folderContents(scans()), QStringList({"doc2.tif=pagina 2"}));
    EXPECT_EQ(stored("Scansioni", "P1"), QString());
}

// A program's rule may store the group of a subfolder of the column's
// folder (the files of one owner): it names that subfolder's files only,
// which go when the row lets them go, and the rest of the folder stays.
TEST_P(FilesConfined, AStoredGroupOfASubfolderNamesOnlyThatSubfoldersFiles)
{
    kotest::writeFile(documents() + QStringLiteral("/Sub/c.txt"), "di P1 in Sub");
    kotest::writeFile(documents() + QStringLiteral("/Sub/d.txt"), "di P1 anche");
    admin->execute(QStringLiteral("UPDATE Pratiche SET Documento = 'Sub/*.txt' WHERE Codice = 'P1'"));
    auto p1 = file(QStringLiteral("P1"));

    p1->DeleteColEmbeddedFilePath(QStringLiteral("Documento"));
    p1->UpdateRow();

    EXPECT_TRUE(QDir(documents() + QStringLiteral("/Sub")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"a.txt=di P1", "b.txt=di P2"}));
}

// A file goes when the edit ends only if no stored row names it: another
// workstation (or program) may have taken it into a row meanwhile, and a
// file of the folder no stored row names is another edit's, so a row takes
// a copy of its own rather than that file.
TEST_P(FilesConfined, TwoWorkstationsNeverLoseAFileTheDatabaseNames)
{
    const auto other = otherWorkstation();

    // A picks x.txt; B gives its row the value x.txt, then A cancels and B writes.
    auto a = file(QStringLiteral("P1"));
    auto b = fileAt(other, QStringLiteral("P2"));
    a->setColValue(QStringLiteral("Documento"), Variant(picked("x.txt", "di A")));
    ASSERT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/x.txt")));
    b->setColValue(QStringLiteral("Documento"), Variant(QStringLiteral("x.txt")));
    a->CancelRow();
    b->UpdateRow();
    const QString named = stored("Documento", "P2");
    EXPECT_TRUE(QFileInfo::exists(documents() + QLatin1Char('/') + named)) << named.toStdString();
    EXPECT_EQ(kotest::folderContents(documents()),
              QStringList({"a.txt=di P1", named + QStringLiteral("=di A")}))
        << "A's cancel took its own copy only";

    // The database names A's copy before A's cancel (another program wrote it): it stays.
    a = file(QStringLiteral("P1"));
    a->setColValue(QStringLiteral("Documento"), Variant(picked("w.txt", "di A")));
    admin->execute(QStringLiteral("UPDATE Pratiche SET Documento = 'w.txt' WHERE Codice = 'P2'"));
    a->CancelRow();
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/w.txt")));

    // A row's write keeps its old file when another stored row names it too.
    admin->execute(QStringLiteral("UPDATE Pratiche SET Documento = 'a.txt' WHERE Codice = 'P2'"));
    a = file(QStringLiteral("P1"));
    a->setColValue(QStringLiteral("Documento"), Variant(picked("v.txt", "nuovo di A")));
    a->UpdateRow();
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/a.txt"))) << "P2 names it";
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("v.txt"));
}

// A new content for the row's file keeps the file's name and takes its
// place only with the row's write: a cancel leaves the old content, and
// nothing is left beside the file either way.
TEST_P(FilesConfined, ANewContentForTheRowsFileWaitsForTheWrite)
{
    auto p1 = file(QStringLiteral("P1"));

    EXPECT_EQ(p1->CopyColEmbeddedFile(QStringLiteral("Documento"), picked("nuova.txt", "contenuto nuovo")).trimmed(),
              QStringLiteral("a.txt"));
    EXPECT_TRUE(p1->RowEditing());
    EXPECT_EQ(readFileBytes(documents() + QStringLiteral("/a.txt")), "di P1") << "until the write";
    p1->CancelRow();
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"a.txt=di P1", "b.txt=di P2"}));
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing staged is left";

    p1->CopyColEmbeddedFile(QStringLiteral("Documento"), picked("nuova.txt", "contenuto nuovo"));
    p1->CopyColEmbeddedFile(QStringLiteral("Documento"), picked("ultima.txt", "contenuto ultimo"));
    p1->UpdateRow();
    EXPECT_EQ(kotest::folderContents(documents()), QStringList({"a.txt=contenuto ultimo", "b.txt=di P2"}));
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing staged is left";
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("a.txt"));
}

TEST_P(FilesConfined, ANewContentWaitingForAWriteThatDoesNotHappenStaysAside)
{
    auto p1 = file(QStringLiteral("P1"));
    p1->CopyColEmbeddedFile(QStringLiteral("Documento"), picked("nuova.txt", "contenuto nuovo"));
    // The edit is dropped by the cursor alone, behind the data source's back:
    // the update that follows has no row to write.
    p1->Record()->CancelUpdate();
    ASSERT_FALSE(p1->RowEditing());

    p1->UpdateRow();

    EXPECT_EQ(readFileBytes(documents() + QStringLiteral("/a.txt")), "di P1") << "the stored row's file is as it was";
    EXPECT_EQ(stored("Documento", "P1"), QStringLiteral("a.txt"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FilesConfined, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
