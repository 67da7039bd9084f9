// The forms library's way into a second archive, and its XML document.

#include "kestrel_forms/common/modGlobal_connect.h"
#include "kestrel_forms/tests/DataCopySupport.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "util/modGlobal_connstring.h"

#include "ado/AdoEnums.h"
#include "com/ComError.h"

#include <QFile>
#include <QObject>

namespace {

using kforms::modGlobal::ConnectDatabase;

// Gives each test a temporary folder and the Negozio definition. Most of the work goes through
// connect(), which fixes the arguments that the tests do not vary.
class ConnectDatabaseTest : public kftest::UserScope {
protected:
    void SetUp() override
    {
        UserScope::SetUp();
        // A fatal failure here makes the framework skip the test body, so no archive is attempted
        // without a folder to hold it.
        ASSERT_TRUE(dir.isValid());
        db = kftest::defineNegozio();
    }

    /// ConnectDatabase with the given string, folder and check mode, no
    /// Internet control and no web library.
    std::shared_ptr<clsConnection> connect(const QString &text, QString folder = {}, int32_t check = 0,
                                           QObject *inet = nullptr)
    {
        com::DispatchPtr web;
        std::shared_ptr<itfProgress> progress;
        // The folder is an in and out argument: it is passed through the member so that a test can
        // read what ConnectDatabase wrote back, as when an empty folder becomes that of the file
        // opened.
        lastFolder = folder;
        auto cn = ConnectDatabase(text, db, lastFolder, check, QStringLiteral("Negozio"), inet, web, progress);
        return cn;
    }
    bool hasArticles(clsConnection &cn) const
    {
        auto rs = cn.ExecuteQueryDirectSys(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
        return rs != nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<clsDatabase> db;
    QString lastFolder;
};

TEST_F(ConnectDatabaseTest, WithoutAFileTheApplicationsArchiveInTheFolderIsCreatedOnlyWhenTheUserAgrees)
{
    const QString expected = dir.filePath(QStringLiteral("Negozio.sqlite"));

    prompts->answerMsgBox(ui::vbNo);
    const auto declined = connect({}, dir.path());
    // Has to be read before the second call, which makes this same file.
    const bool madeOnNo = QFile::exists(expected);
    prompts->answerMsgBox(ui::vbYes);
    const auto made = connect({}, dir.path());

    EXPECT_EQ(declined, nullptr);
    EXPECT_FALSE(madeOnNo);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Connected());
    EXPECT_EQ(made->ProviderType(), krxtSQLite);
    EXPECT_TRUE(QFile::exists(expected));
    // One question for each call. The assertion also guards the indexing below.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Il database [") + expected + QStringLiteral("] non è presente, vuoi crearlo ?"));
    // The second button, No, is the default, so Enter pressed without reading does not create an
    // archive.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
}

TEST_F(ConnectDatabaseTest, TheFilesOfTheLocalArchiveFormatsOpenAsSqliteAndTheFolderIsTheFilesOwn)
{
    // The exports write .mdb and .krx archives as SQLite files; a string that
    // names a Jet archive, or a file of no known kind, opens its file as one.
    struct FileCase {
        // The text is what the caller passes; the file is the path the connection must then report
        // as its own.
        const char *what;
        QString text;
        QString file;
    };
    const QString mdb = dir.filePath(QStringLiteral("Articoli.mdb"));
    const QString krx = dir.filePath(QStringLiteral("Articoli.krx"));
    const QString sqlite = dir.filePath(QStringLiteral("Articoli.sqlite"));
    // The Jet string names the same file as the bare .mdb path, which has been made by then. That
    // case therefore opens an existing archive, while the other three make a new one and need the
    // Yes queued below.
    const FileCase cases[] = {
        {"a bare .mdb path", mdb, mdb},
        {"a bare .krx path", krx, krx},
        {"a Jet 4.0 string", QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + mdb, mdb},
        {"an SQLite string", QStringLiteral("Provider=SQLite;Data Source=") + sqlite, sqlite},
    };
    for (const FileCase &c : cases) {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);

        const auto cn = connect(c.text);

        ASSERT_NE(cn, nullptr) << c.what;
        EXPECT_EQ(cn->ProviderType(), krxtSQLite) << c.what;
        EXPECT_EQ(cn->GetConnectionFile(), c.file) << c.what;
        // No folder was passed, so this value can only have been taken from the path of the file.
        EXPECT_EQ(lastFolder, dir.path()) << c.what;
        // Closed before the second call, so that the archive is opened again from its file and not
        // beside a live connection.
        cn->Disconnnect(true);
        // Once made, the archive opens without asking.
        prompts->clear();
        ASSERT_NE(connect(c.text), nullptr) << c.what;
        EXPECT_TRUE(prompts->msgBoxes().empty()) << c.what;
    }
}

TEST_F(ConnectDatabaseTest, AStringThatNamesNoArchiveOfAServerIsRefusedWithoutAConnection)
{
    // Composed with an empty first argument: the string carries a login and the SQL Server kind,
    // but nothing that says which archive to open.
    const QString onlyKeys = ::modGlobal::ComposeConnectionString({}, QStringLiteral("sa"), QStringLiteral("x"), {},
                                                                  true, krxtMSSQL, {});

    const auto cn = connect(onlyKeys);

    EXPECT_EQ(cn, nullptr);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "I parametri di connessione non sono corretti");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
}

TEST_F(ConnectDatabaseTest, AnArchiveServedOverTheWebNeedsTheWebLibraryAndTheInternetControl)
{
    const QString web = QStringLiteral("http://10.0.0.1/VyLib;vyDatabaseType=1000");
    QObject inet;

    // Tried without the control and then with one. The second still fails, because connect()
    // passes a null web library: one component alone is not enough.
    for (QObject *control : {static_cast<QObject *>(nullptr), &inet}) {
        // Starts with number 0, so a call that throws nothing fails the check on the number
        // instead of passing unseen.
        com::ComError failure(0, {}, {});
        try {
            connect(web, {}, 0, control);
        } catch (const com::ComError &e) {
            failure = e;
        }

        // The base 0x80040000 is the COM range for an application's own errors; adding 113 gives
        // 0x80040071, negative as an int32_t.
        EXPECT_EQ(failure.number(), int32_t(0x80040000) + 113) << failure.description().toStdString();
        EXPECT_TRUE(failure.description().contains(
            QStringLiteral("Componenti di connessione (Inet, WebLib) non disponibili in questa fase...")))
            << failure.description().toStdString();
        EXPECT_TRUE(failure.description().startsWith(QStringLiteral("[InitializeDatabase]")))
            << failure.description().toStdString();
    }
    EXPECT_EQ(kforms::modGlobal::CreateWebLibrary(), nullptr) << "the web library is not part of this installation";
}

TEST_F(ConnectDatabaseTest, TheCheckModeChoosesWhetherTheStructureIsMadeOnTheNewConnection)
{
    struct CheckCase {
        int32_t mode;
        bool tablesMade;
    };
    const CheckCase cases[] = {{0, false}, {-1, true}, {1, true}};
    for (const CheckCase &c : cases) {
        // A file for each mode, so that tables made in one case cannot be found by the next.
        // Adding 1 keeps the minus sign out of the name: modes 0, -1 and 1 give verifica1,
        // verifica0 and verifica2.
        const QString file = dir.filePath(QStringLiteral("verifica%1.sqlite").arg(c.mode + 1));
        prompts->answerMsgBox(ui::vbYes);

        const auto cn = connect(file, {}, c.mode);

        ASSERT_NE(cn, nullptr) << c.mode;
        // Counting the rows of a missing table throws, so made stays true only if the structure is
        // there. Any mode but 0 is expected to create it, whatever its sign.
        bool made = true;
        try {
            cn->ExecuteQueryDirectSys(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
        } catch (const com::ComError &) {
            made = false;
        }
        EXPECT_EQ(made, c.tablesMade) << "check mode " << c.mode;
    }
}

TEST_F(ConnectDatabaseTest, AServerArchiveConnectsWithItsLoginAndAnUnknownProviderIsRefusedByName)
{
    quorvik::testing::ScopedMariaDbDatabase server;
    // A path inside the temporary folder that nothing else writes, so a file found there later
    // could only come from the refused call.
    const QString ghost = dir.filePath(QStringLiteral("fantasma.db"));

    const auto cn = connect(server.adoConnectionString());
    com::ComError refused(0, {}, {});
    try {
        connect(QStringLiteral("Provider=Fantasma;Data Source=") + ghost);
    } catch (const com::ComError &e) {
        refused = e;
    }

    ASSERT_NE(cn, nullptr);
    // A MariaDB server is reached through its ODBC driver, so the connection reports the ODBC
    // kind.
    EXPECT_EQ(cn->ProviderType(), krxtODBC);
    EXPECT_TRUE(cn->Connected());
    EXPECT_TRUE(refused.description().contains(QLatin1String("Fantasma"))) << refused.description().toStdString();
    EXPECT_FALSE(QFile::exists(ghost)) << "nothing is made for a provider this system does not have";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "nor is the user asked to make it";
}

TEST_F(ConnectDatabaseTest, TheXmlDocumentHoldsARecordsetSavedIntoIt)
{
    auto rs = ado::Recordset::create();
    // A recordset without a source takes its columns from Fields, and they must be appended before
    // Open: an open recordset accepts no new ones.
    rs->Fields()->Append(QStringLiteral("Codice"), ado::adVarWChar, 10);
    rs->Open();
    rs->AddNew();
    rs->Fields()->Item(com::Variant(QStringLiteral("Codice")))->setValue(com::Variant(QStringLiteral("A1")));
    rs->Update();

    const com::DispatchPtr doc = kforms::modGlobal::NewDOMDocument();
    // The target of Save is the document object and not a file name. Reading it back into a second
    // recordset shows that the row travelled through the XML, since the two share nothing else.
    rs->Save(com::Variant(doc), ado::adPersistXML);
    auto back = ado::Recordset::create();
    back->Open(com::Variant(doc));

    EXPECT_TRUE(com::getProperty(doc, QStringLiteral("xml")).toString().contains(QLatin1String("Codice")));
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Fields()->Item(com::Variant(QStringLiteral("Codice")))->Value().toString(), "A1");
}

} // namespace
