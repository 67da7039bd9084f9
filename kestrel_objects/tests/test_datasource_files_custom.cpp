// Files of a custom connection: the provider keeps them (here in a folder
// standing for its store) and is handed each copy, lookup, fetch and
// deletion with paths relative to the base folder.

#include "connection/clsConnection.h"
#include "connection/itfCustomConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

using com::Variant;

namespace {

// Drives the file handling of a data source over a custom connection, with a fake provider whose
// store is a temporary folder. The fixture joins a one-table database, the connection and the data
// source. The tests then call the internal file functions directly with a current and a given
// value, so no row is opened or written. Evidence comes from two sides: the ordered list of calls
// the fake recorded, and the contents left in its store. Flags on the fake make it fail or answer
// oddly, and a notification object plays the user.
class tblFascicoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fascicoli"));
        identity.setDescription(QStringLiteral("Fascicoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 8);
        // The file type makes this the column under test. Table and column name together give the
        // folder `Fascicoli/Allegato` seen in the recorded calls; the fixture's `stored` and the
        // fake's restarted group spell it out too, so a rename here must reach them.
        col.Add(QStringLiteral("Allegato"), krxdTextFileEmbedded, 80);
    }
};

/// The provider's store is a folder; each call is recorded with its paths.
class FileProvider final : public itfCustomConnection {
public:
    explicit FileProvider(QString store) : m_store(std::move(store)) {}

    // Maps a path relative to the base folder onto the store: `Fascicoli/Allegato/a.txt` becomes
    // `<store>/Fascicoli/Allegato/a.txt`. Separators are normalised first because the caller may
    // use the platform's own.
    QString remote(const QString &relative) const { return m_store + QLatin1Char('/') + QDir::fromNativeSeparators(relative); }

    // The file is stored under the source's own name, as no target name is passed. A caller that
    // wants `b.txt` in the store must therefore hand over a source already called `b.txt`.
    void OnSetEmbeddedFile(const QString &source, const QString &folder) override
    {
        calls << QStringLiteral("set ") + QFileInfo(source).fileName() + QStringLiteral(" -> ") + folder;
        QDir().mkpath(remote(folder));
        const QString target = remote(folder) + QLatin1Char('/') + QFileInfo(source).fileName();
        // `QFile::copy` refuses an existing target, so the old file is removed first; without this
        // a second set of the same name would leave the old content.
        QFile::remove(target);
        QFile::copy(source, target);
    }
    // Only recorded, nothing moves in the store. The tests compare whole call lists, so an
    // unexpected move would show up there.
    void OnMoveEmbeddedFile(const QString &source, const QString &target) override
    {
        calls << QStringLiteral("move ") + source + QStringLiteral(" -> ") + target;
    }
    void OnGetEmbeddedFile(const QString &source, const QString &folder) override
    {
        // Recorded before the failure is raised, so a refused fetch still appears in `calls`.
        calls << QStringLiteral("get ") + source;
        if (failsFetch) throw com::ComError(com::vbErrPermissionDenied, QStringLiteral("Servizio"), QStringLiteral("negato"));
        QFile::copy(remote(source), folder + QLatin1Char('/') + QFileInfo(source).fileName());
    }
    // Lookups leave no entry in `calls`, so the expected lists hold only transfers and deletions.
    // An empty name is the answer for "no such file".
    void OnGetEmbeddedFileInfo(const QString &path, int32_t &size, Variant &time, QString &name) override
    {
        // Only groups fail here; a plain name is still answered. This lets a test fail the listing
        // of `doc*.txt` while a lookup of `b.txt` works as usual.
        if (failsListing && path.contains(QLatin1Char('*')))
            throw com::ComError(com::vbErrPermissionDenied, QStringLiteral("Servizio"), QStringLiteral("negato"));
        // A provider that names its files by their path and, asked for the
        // next match of a group, starts the group again.
        if (restartsGroups) {
            const QString first = QStringLiteral("Fascicoli/Allegato/doc1.txt");
            // Both a group and an empty path get the same file again, so the matches never run
            // out; any other path gets an empty name.
            name = path.isEmpty() || path.contains(QLatin1Char('*')) ? first : QString();
            size = 1;
            time = Variant();
            return;
        }
        // Here a path is looked up literally: `*` is not expanded, and a folder or an empty path
        // counts as no file because of `isFile`.
        const QFileInfo file(remote(path));
        name = file.isFile() ? file.fileName() : QString();
        size = file.isFile() ? int32_t(file.size()) : 0;
        time = file.isFile() ? Variant(com::fromQDateTime(file.lastModified())) : Variant();
    }
    void OnDelEmbeddedFile(const QString &path) override
    {
        calls << QStringLiteral("del ") + path;
        QFile::remove(remote(path));
    }

    QStringList calls;
    // Set by a test before it calls the data source; all three start false, which gives a provider
    // that works normally.
    bool restartsGroups = false;
    bool failsFetch = false, failsListing = false;

private:
    QString m_store;
};

class CustomConnectionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid() && local.isValid() && picked.isValid());
        provider = std::make_shared<FileProvider>(store.path());
        db = clsDatabaseInternal::Create(QStringLiteral("Archivio"), ollItalian);
        table = clsDatabaseInternal::AddTable(*db, std::make_shared<tblFascicoli>());
        // The provider is attached here, and the data source below is defined on this connection,
        // so its file work reaches the fake.
        cn->ConnectEx(QStringLiteral("Servizio=archivio"), {}, {}, {}, krxtCustom, provider);
        // The base folder differs from the store, so a file found in the store can only have come
        // through the provider.
        cn->setForceRelativeBaseFilePath(local.path());
        ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, table, cn);
        column = table->Columns()->Item(QStringLiteral("Allegato"));
    }

    // The assertions leave only this function when they fail, not the calling test. An existing
    // file is truncated, and closing it on return flushes the text.
    static void write(const QString &path, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString stored(const QString &name) const
    {
        QFile file(store.path() + QStringLiteral("/Fascicoli/Allegato/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }

    // Three separate places: the provider's store, the connection's base folder and the folder the
    // user picks from. Declared first, they are destroyed last, after the objects that use them.
    QTemporaryDir store, local, picked;
    std::shared_ptr<FileProvider> provider;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsTable> table;
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    std::shared_ptr<clsDataSource> ds;
    std::shared_ptr<clsDefColumn> column;
};

/// The program's side of the questions: records them and answers from
/// `answers` (True: No).
class Asker final : public itfNotifyEvent {
public:
    QStringList questions;
    std::deque<bool> answers;
    // Answers are used up in order, one per question. Once none is left, `cancel` keeps the value
    // the caller gave it.
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &text, bool &cancel) override
    {
        questions << text;
        if (!answers.empty()) {
            cancel = answers.front();
            answers.pop_front();
        }
    }
};

} // namespace

TEST_F(CustomConnectionFiles, TheProviderIsHandedEachCopyUnderANameNoOtherFileHasAndTheDeletions)
{
    write(store.path() + QStringLiteral("/Fascicoli/Allegato/a.txt"), "di un altro fascicolo");
    write(picked.path() + QStringLiteral("/a.txt"), "nuovo testo");

    // A picked file whose name the store has with other content is handed under a name of its own.
    const Variant value = clsDataSourceInternal::ManageEmbeddedFile(*ds, column, Variant::null(),
                                                                    Variant(picked.path() + QStringLiteral("/a.txt")));

    EXPECT_EQ(value.toString(), QStringLiteral("a_1.txt"));
    // A single call is expected: the new name was settled before the hand-over, and the store's
    // `a.txt` was neither replaced nor deleted.
    EXPECT_EQ(provider->calls, QStringList(QStringLiteral("set a_1.txt -> Fascicoli/Allegato")));
    EXPECT_EQ(stored(QStringLiteral("a_1.txt")), QStringLiteral("nuovo testo"));
    EXPECT_EQ(stored(QStringLiteral("a.txt")), QStringLiteral("di un altro fascicolo"));

    // A new name for the row's file: fetched and handed back under it.
    provider->calls.clear();
    const Variant renamed =
        clsDataSourceInternal::ManageEmbeddedFile(*ds, column, value, Variant(QStringLiteral("b.txt")));
    EXPECT_EQ(renamed.toString(), QStringLiteral("b.txt"));
    // No deletion yet: `a_1.txt` stays in the store after the rename and is only listed for later.
    EXPECT_EQ(provider->calls, QStringList({QStringLiteral("get Fascicoli/Allegato/a_1.txt"),
                                            QStringLiteral("set b.txt -> Fascicoli/Allegato")}));
    EXPECT_EQ(stored(QStringLiteral("b.txt")), QStringLiteral("nuovo testo"));

    // With no row to keep them, the listed files go through the provider.
    provider->calls.clear();
    // Both names brought by the two edits are listed, `a_1.txt` and `b.txt`. No row was written
    // with either value, so both go, in the order they were listed.
    clsDataSourceInternal::DeletePendingFiles(*ds);
    EXPECT_EQ(provider->calls, QStringList({QStringLiteral("del Fascicoli/Allegato/a_1.txt"),
                                            QStringLiteral("del Fascicoli/Allegato/b.txt")}));
    EXPECT_EQ(stored(QStringLiteral("a.txt")), QStringLiteral("di un altro fascicolo")) << "never listed";
}

TEST_F(CustomConnectionFiles, AGroupEndsWhenTheProviderNamesAFileAgainByItsPath)
{
    provider->restartsGroups = true;
    const QString group = ds->GetEmbeddedFilePathAbsolute(QStringLiteral("doc*.txt"), column);

    // The first answer is `Fascicoli/Allegato/doc1.txt` and the next one repeats it. A search
    // waiting for an empty name would never end; the repeat has to close it, and the result holds
    // the bare name once.
    EXPECT_EQ(clsDataSourceInternal::FindColumnFiles(*ds, group), QStringList(QStringLiteral("doc1.txt")));
}

TEST_F(CustomConnectionFiles, ARowCopyFetchesAFileOfTheProviderIntoAnotherConnectionsFolder)
{
    write(store.path() + QStringLiteral("/Fascicoli/Allegato/a.txt"), "remoto");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const auto other = std::make_shared<clsConnection>();
    other->setForceRelativeBaseFilePath(elsewhere.path());
    const auto destination = clsDataSourceInternal::New();
    clsDataSourceInternal::Define(*destination, table, other);

    // The given path belongs to the source's connection, so the source is passed as last argument:
    // through it the file is fetched from the provider into the destination's folder.
    const Variant stored = clsDataSourceInternal::ManageEmbeddedFile(
        *destination, column, Variant(), Variant(ds->GetEmbeddedFilePathAbsolute(QStringLiteral("a.txt"), column)),
        ds.get());

    EXPECT_EQ(stored.toString(), QStringLiteral("a.txt"));
    QFile fetched(elsewhere.path() + QStringLiteral("/Fascicoli/Allegato/a.txt"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly)) << "the file is in the other connection's folder";
    EXPECT_EQ(fetched.readAll(), QByteArray("remoto"));
    EXPECT_EQ(provider->calls, QStringList({"get Fascicoli/Allegato/a.txt"})) << "fetched once, nothing set or deleted";

    // Without the source the path names no file of this computer.
    QFile::remove(fetched.fileName());
    // Same call without the source. The copy fetched above was removed first, so it cannot be what
    // the path is resolved to.
    EXPECT_THROW(clsDataSourceInternal::ManageEmbeddedFile(*destination, column, Variant(),
                                                           Variant(ds->GetEmbeddedFilePathAbsolute(QStringLiteral("a.txt"), column))),
                 com::ComError);
}

// A file or a group the provider cannot hand over: the user is asked
// whether to go on without it; No raises the provider's failure.
TEST_F(CustomConnectionFiles, AFetchOrAGroupTheProviderFailsAsksWhetherToGoOn)
{
    write(store.path() + QStringLiteral("/Fascicoli/Allegato/a.txt"), "remoto");
    auto asker = std::make_shared<Asker>();
    ds->setGlobalNotificationObject(asker);
    provider->failsFetch = true;
    provider->failsListing = true;
    struct Case {
        const char *value;
        Variant current;
        QString question;
    };
    // The first case renames `a.txt` to `b.txt`, which needs a fetch, and that fails. The second
    // gives a group with no current value, and its listing fails. Each has its own question,
    // naming the given value in brackets.
    const Case cases[] = {
        {"b.txt", Variant(QStringLiteral("a.txt")), QStringLiteral("Copia di [b.txt] non riuscita a causa di errori nel trasferimento oppure il file non "
                                 "è stato trovato.\r\rCONTINUARE ?")},
        {"doc*.txt", Variant::null(), QStringLiteral("Accesso al/i file/s remoto/i [doc*.txt] non riuscita a causa di errori di "
                                    "protezione o collocazione.\r\rCONTINUARE ?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const Variant &current = c.current;
        const Variant given(QString::fromLatin1(c.value));

        asker->questions.clear();
        // False leaves `cancel` unset, meaning go on: the value comes back unchanged although no
        // file followed it.
        asker->answers = {false};
        EXPECT_EQ(clsDataSourceInternal::ManageEmbeddedFile(*ds, column, current, given).toString(), given.toString())
            << "going on stores the value without the file";
        EXPECT_EQ(asker->questions, QStringList(c.question));

        // True means No. The same call must now end in the provider's own error, with its number
        // and its text `negato` kept.
        asker->answers = {true};
        try {
            clsDataSourceInternal::ManageEmbeddedFile(*ds, column, current, given);
            ADD_FAILURE() << "no failure raised";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), com::vbErrPermissionDenied);
            EXPECT_TRUE(e.description().contains(QStringLiteral("negato"))) << e.description().toStdString();
        }
    }
    // The list is not empty, since failed fetches are recorded too; what matters is that none of
    // them was followed by a set.
    EXPECT_FALSE(provider->calls.join(',').contains(QStringLiteral("set"))) << "nothing was handed back";
}
