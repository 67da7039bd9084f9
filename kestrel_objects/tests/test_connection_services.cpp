// The small services of a connection: named values, renames of tables,
// references and columns with the system rows that name them, the base
// folder of embedded files, and the messages that the workstations of one
// database leave each other in a shared folder.

#include "multiuser_fixture.h"

#include "connection/itfCustomConnection.h"
#include "connection/modGlobal_catalog.h"
#include "definitions/clsDefColumns.h"
#include "util/modGlobal_config.h"

#include <QDir>
#include <QFile>

using com::Variant;

namespace {

// Expected when the message services refuse a call, and also from GetDataSource for a table name
// it cannot find, so the number alone does not tell which service failed.
constexpr int32_t kMessageError = int32_t(0x80047FF3);

/// A connection to a new SQLite file of its own.
std::shared_ptr<clsConnection> fileConnection(const QTemporaryDir &folder)
{
    // The file name is fixed, so two calls with one folder connect to the same path. The message
    // test relies on that to get two workstations that share a work folder.
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("negozio.sqlite"))), {}, {}, {}, krxtSQLite);
    return cn;
}

// Stands in for a remote provider: it records the calls with their arguments and gives one fixed
// answer, so a test sees both what the connection passed on and that the reply came from here.
class MessageStore final : public itfCustomConnection {
public:
    QStringList calls;
    void OnSetAppMessage(const QString &id, const QString &message, bool append) override
    {
        // The two-string arg() fills %1 and %2 in one pass and the bool then prints as 1 or 0, so
        // a call reads "set Negozio_avviso ciao 1".
        calls << QStringLiteral("set %1 %2 %3").arg(id, message).arg(append);
    }
    void OnGetAppMessage(const QString &id, QString &message, bool clear) override
    {
        calls << QStringLiteral("get %1 %2").arg(id).arg(clear);
        message = QStringLiteral("ciao");
    }
};

} // namespace

// Nums, Strs and Vars work on one common set of names, so a value set through one family is read
// back through another. The family shows in what it answers for a name that is absent.
TEST(NamedValues, EmptyRemovesANameAndEachFamilyHasItsEmptyValue)
{
    clsConnection cn;
    EXPECT_EQ(cn.VarsCount(), 0);
    EXPECT_TRUE(cn.Vars(QStringLiteral("x")).isEmpty());

    cn.setNums(QStringLiteral("Sconto"), Variant(10));
    cn.setStrs(QStringLiteral("Cassa"), Variant("1"));
    // Replaces the 10 stored as Sconto, so the count stays at 2.
    cn.setVars(QStringLiteral("SCONTO"), Variant(12.5));
    EXPECT_EQ(cn.VarsCount(), 2) << "names differing in case are one name";
    EXPECT_EQ(cn.Nums(QStringLiteral("sconto")), Variant(12.5));
    EXPECT_EQ(cn.Nums(QStringLiteral("Cassa")), Variant("1")) << "values are not converted";

    // Storing an empty Variant is how a name is deleted: the count falls from 2 to 1 and Cassa
    // remains.
    cn.setVars(QStringLiteral("Sconto"), Variant());
    EXPECT_EQ(cn.VarsCount(), 1);
    EXPECT_EQ(cn.Strs(QStringLiteral("Sconto")), Variant(QString()));
    EXPECT_EQ(cn.Nums(QStringLiteral("Sconto")), Variant(int16_t(0)));
    // Cassa exists but holds text; asked for as an object it gives a null pointer, not an error.
    EXPECT_EQ(cn.Objs(QStringLiteral("Cassa")), nullptr);

    // Unlike an empty Variant, a null object counts as a value, so the count rises from 1 to 2.
    cn.setObjs(QStringLiteral("Stampante"), nullptr);
    EXPECT_EQ(cn.VarsCount(), 2) << "storing no object keeps the name";
    cn.ResetVars();
    EXPECT_EQ(cn.VarsCount(), 0);
}

// The base folder is looked for in order: the forced path, the path stored for the application
// name, the folder of the archive file. The configuration path is set by a free function and not
// on a connection, so it is cleared at the end for the tests that follow.
TEST(BaseFolders, ForcedConfiguredOrTheArchivesOwn)
{
    QTemporaryDir folder;
    modGlobal::SetConfigINIFilePath(folder.filePath(QStringLiteral("KestrelObjects.INI")));
    auto cn = fileConnection(folder);
    const QString app = QStringLiteral("NegozioBase");

    // Without a services folder the ID ends in the connection string; after setAppServicesWorkPath
    // it ends in that folder, as the message test shows.
    EXPECT_EQ(cn->GetConnectionAppID(app), app + QLatin1Char('|') + cn->ConnectionString());
    EXPECT_EQ(cn->RelativeBaseFilePath(app), folder.path()) << "the archive's folder";
    const QString files = folder.filePath(QStringLiteral("allegati"));
    // Nothing in the test creates allegati, so the folder found below was made by this write or by
    // the read after it.
    cn->setRelativeBaseFilePath(app, files);
    EXPECT_EQ(cn->RelativeBaseFilePath(app), files);
    EXPECT_TRUE(QDir(files).exists());

    const auto shop = kotest::shopDatabase();
    const auto column = shop->Tables()->Item(Variant("Articoli"))->Columns()->Item(QStringLiteral("Codice"));
    // The column adds its table and its own name as folders between the base and the file; without
    // a column, as below, the file lies directly in the base folder.
    const QString absolute = files + QStringLiteral("/Articoli/Codice/A1.jpg");
    EXPECT_EQ(cn->GetEmbeddedFilePathRelative(app, absolute, column), QStringLiteral("A1.jpg"));
    EXPECT_EQ(cn->GetEmbeddedFilePathAbsolute(app, QStringLiteral("A1.jpg"), column), absolute);
    EXPECT_EQ(cn->GetEmbeddedFilePathAbsolute(app, QStringLiteral("A1.jpg"), nullptr), files + QStringLiteral("/A1.jpg"));

    cn->setForceRelativeBaseFilePath(QStringLiteral("/srv/allegati"));
    // Written while a path is forced: altro shows neither now nor after the force is lifted, so
    // the write is dropped and not kept for later.
    cn->setRelativeBaseFilePath(app, folder.filePath(QStringLiteral("altro")));
    EXPECT_EQ(cn->RelativeBaseFilePath(app), QStringLiteral("/srv/allegati"));
    EXPECT_EQ(cn->DorceRelativeBaseFilePath(), QStringLiteral("/srv/allegati"));
    cn->setForceRelativeBaseFilePath({});
    EXPECT_EQ(cn->RelativeBaseFilePath(app), files) << "writing while forced changed nothing";

    auto custom = std::make_shared<clsConnection>();
    // This connection string names no archive file whose folder could serve, so the temporary
    // folder is the fallback.
    custom->ConnectEx(QStringLiteral("Servizio=remoto"), {}, {}, {}, krxtCustom, std::make_shared<MessageStore>());
    EXPECT_EQ(custom->RelativeBaseFilePath(QStringLiteral("NegozioRemoto")), modOSWinUtil::GetTempFolder());
    modGlobal::SetConfigINIFilePath({});
}

// A message is a file named after the application, an underscore and the message name. Writer and
// reader are separate connections, so what the reader gets must have passed through that file.
TEST(SharedMessages, WorkstationsExchangeTextFilesInTheWorkFolder)
{
    QTemporaryDir folder;
    auto writer = fileConnection(folder);
    auto reader = fileConnection(folder);
    const QString file = folder.filePath(QStringLiteral("Negozio_chiusura"));

    // An appended text is closed by a carriage return and line feed, the first one included; a
    // replacing write, further down, stores the bare text.
    writer->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("chiusura"), QStringLiteral("cassa 1 chiusa"), true);
    writer->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("chiusura"), QStringLiteral("cassa 2 chiusa"), true);
    EXPECT_EQ(reader->GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("chiusura"), false),
              QStringLiteral("cassa 1 chiusa\r\ncassa 2 chiusa\r\n"));
    QFile lock(file + QStringLiteral(".lck"));
    EXPECT_TRUE(lock.exists());
    EXPECT_EQ(lock.size(), 0) << "the lock file stays, empty";

    writer->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("chiusura"), QStringLiteral("tutto chiuso"), false);
    EXPECT_EQ(reader->GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("chiusura"), true), QStringLiteral("tutto chiuso"));
    EXPECT_EQ(raisedError([&] { reader->GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("altro"), false); }).number(),
              com::vbErrFileNotFound);
    // The name holds a path separator, so the joined name would no longer be a plain file of the
    // work folder, and the call must raise an error.
    EXPECT_EQ(raisedError([&] {
                  writer->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("../fuori"), QStringLiteral("x"), false);
              }).number(),
              kMessageError)
        << "a message stays a file of the work folder";

    const QString elsewhere = folder.filePath(QStringLiteral("servizi"));
    QDir().mkpath(elsewhere);
    // From here on messages go to the new folder, and the connection's ID changes with it.
    writer->setAppServicesWorkPath(elsewhere);
    writer->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("avviso"), QStringLiteral("ciao"), false);
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/Negozio_avviso")));
    EXPECT_EQ(writer->GetConnectionAppID(QStringLiteral("Negozio")), QStringLiteral("Negozio|") + elsewhere);
}

TEST(SharedMessages, WithoutAWorkFolderOrThroughAProvider)
{
    clsConnection unconnected;
    const com::ComError e = raisedError(
        [&] { unconnected.SetAppMessage(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), false); });
    EXPECT_EQ(e.number(), kMessageError);
    // The description is compared by its ending, which leaves its beginning open. The reading call
    // below must end in a text of its own.
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("L'indirizzario di servizio non è stato impostato per la "
                                                        "connessione, l'archiviazione dei relativi messaggi condivisi "
                                                        "non può essere completata.")));
    EXPECT_TRUE(raisedError([&] { unconnected.GetAppMessage(QStringLiteral("A"), QStringLiteral("B"), false); })
                    .description()
                    .endsWith(QStringLiteral("la lettura dei relativi messaggi condivisi non può essere completata.")));

    auto store = std::make_shared<MessageStore>();
    clsConnection custom;
    custom.ConnectEx(QStringLiteral("Servizio=remoto"), {}, {}, {}, krxtCustom, store);
    // The provider receives application and message name already joined, in the same form as the
    // file name of an SQLite connection.
    custom.SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("avviso"), QStringLiteral("ciao"), true);
    EXPECT_EQ(custom.GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("avviso"), true), QStringLiteral("ciao"));
    EXPECT_EQ(store->calls, QStringList({QStringLiteral("set Negozio_avviso ciao 1"), QStringLiteral("get Negozio_avviso 1")}));
}

// ---------------------------------------------------------------- renames

namespace {

// Builds the smallest archive in which a rename has something to carry along. The tables are made
// with plain SQL, so the names that depend on each other are spelled out here and the rename has
// to find them by the same rules.
class Renames : public kotest::SharedArchive {
protected:
    void SetUp() override
    {
        SharedArchive::SetUp();
        cn = workstation();
        // Type names are asked for per engine, which lets the same CREATE TABLE texts run on the
        // different engines.
        const auto text = [&](int size) {
            return modGlobal::GetADODataTypeNameForSQL(krxdText, int16_t(size), kind(), modGlobal::kNullable, false);
        };
        const QString key = modGlobal::GetAutoincFieldTypeForSQL(kind());
        const QString oidType = modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind(), modGlobal::kNullable, false);
        // Prodotti, Ricambi inheriting from it, and the cross-reference
        // table of Prodotti's multiple reference Fornitori.
        admin->execute(QStringLiteral("CREATE TABLE Prodotti (OID %1, Nome %2)").arg(key, text(20)));
        admin->execute(QStringLiteral("CREATE TABLE Ricambi (OID %1, OID_vyParent_Prodotti %2)").arg(key, oidType));
        admin->execute(QStringLiteral("CREATE TABLE vy_xr_ProdottiFornitori (OID %1, OID_ContainerTable %2)").arg(key, oidType));
        // These rows must exist before reference() runs, since it looks up the OID of its
        // container here.
        for (const char *name : {"Prodotti", "Ricambi"}) {
            admin->execute(QStringLiteral("INSERT INTO vy_MainProperties (Name, Description, DateCreate, DateModify, Version) "
                                          "VALUES ('%1', '', '2024-01-01 00:00:00', '2024-01-01 00:00:00', 1)")
                               .arg(QString::fromLatin1(name)));
        }
        reference(QStringLiteral("vyParent_Prodotti"), QStringLiteral("Ricambi"));
        // Marca gets its row but no column yet; the test that needs OID_Marca adds it.
        reference(QStringLiteral("Marca"), QStringLiteral("Prodotti"));
    }
    // Being an INSERT from a SELECT, this adds nothing and raises no error when the container is
    // not registered.
    void reference(const QString &name, const QString &container)
    {
        // A reference row names its referenced table too (a required link);
        // the container stands in for it here.
        admin->execute(QStringLiteral("INSERT INTO vy_References (ReferenceName, MultipleReferences, MinRequired, "
                                      "ReferencedOwner, CodeColumnName, DescriptionColumnName, OID_ContainerTable, "
                                      "OID_ReferencedTable) "
                                      "SELECT '%1', 0, 0, 0, '', '', OID, OID FROM vy_MainProperties WHERE Name='%2'")
                           .arg(name, container));
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(Renames, ATableTakesItsRegistryRowAndItsHeirsParentLinksAlong)
{
    // The old name is also part of other names: OID_vyParent_Prodotti in Ricambi must become
    // OID_vyParent_Merci, and the reference row vyParent_Prodotti must become vyParent_Merci.
    cn->RenameTable(QStringLiteral("Prodotti"), QStringLiteral("Merci"));

    EXPECT_TRUE(cn->ExistTable(QStringLiteral("Merci")));
    EXPECT_FALSE(cn->ExistTable(QStringLiteral("Prodotti")));
    EXPECT_EQ(rowCount(QStringLiteral("vy_MainProperties"), QStringLiteral("Name='Merci'")), 1);
    EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Ricambi"), QStringLiteral("OID_vyParent_Merci")));
    EXPECT_FALSE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Ricambi"), QStringLiteral("OID_vyParent_Prodotti")));
    EXPECT_EQ(rowCount(QStringLiteral("vy_References"), QStringLiteral("ReferenceName='vyParent_Merci'")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("vy_References"), QStringLiteral("ReferenceName='vyParent_Prodotti'")), 0);
}

TEST_P(Renames, AReferenceTakesItsCrossReferenceTableRowAndColumnAlong)
{
    // Fornitori has a cross-reference table but neither a row nor a column, so this covers the
    // rename of the table alone.
    cn->RenameReference(QStringLiteral("Prodotti"), QStringLiteral("Fornitori"), QStringLiteral("Produttori"));
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("vy_xr_ProdottiProduttori"))) << "also without a row in vy_References";

    admin->execute(QStringLiteral("ALTER TABLE Prodotti ADD OID_Marca %1")
                       .arg(modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind(), modGlobal::kNullable, true)));
    // The opposite case: Marca has a row and a column but no cross-reference table.
    cn->RenameReference(QStringLiteral("Prodotti"), QStringLiteral("Marca"), QStringLiteral("Brand"));
    EXPECT_EQ(rowCount(QStringLiteral("vy_References"), QStringLiteral("ReferenceName='Brand'")), 1);
    EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Prodotti"), QStringLiteral("OID_Brand")));

    cn->RenameField(QStringLiteral("Prodotti"), QStringLiteral("Nome"), QStringLiteral("Descrizione"));
    EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Prodotti"), QStringLiteral("Descrizione")));
    // Prodotti exists, though not in that schema, so the schema must take part in the lookup.
    EXPECT_FALSE(cn->ExistTableEx(QStringLiteral("Prodotti"), QStringLiteral("altro_schema")));
}

TEST_P(Renames, LiteralsAndDataSourcesFollowTheConnectionsDialect)
{
    // The value is O'Brien followed by one backslash. The quote is doubled for every engine, the
    // backslash just for krxtODBC.
    EXPECT_EQ(cn->FormatValueForQuery(Variant("O'Brien\\"), krxdText),
              kind() == krxtODBC ? QStringLiteral("'O''Brien\\\\'") : QStringLiteral("'O''Brien\\'"));
    // A system table can be opened by name too, with a filter that leaves one row.
    const auto ds = cn->GetDataSource(Variant("vy_MainProperties"), db, QStringLiteral("Name='Articoli'"));
    EXPECT_EQ(ds->RowCount(), 1);
    EXPECT_EQ(raisedError([&] { cn->GetDataSource(Variant("Nessuna"), db); }).number(), kMessageError);
}

INSTANTIATE_TEST_SUITE_P(Engines, Renames, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
