// The structure check of a database on each engine: what a first check
// creates, the stored marks that let a later start skip it, the upgrade of a
// table whose declaration changed, the table lists, progress and the states
// it leaves, and the drop of a whole database.
#include "structure_check_fixture.h"

using com::Variant;
using namespace sctest;

TEST_P(StructureCheck, AFirstCheckCreatesEveryTableAndWritesTheStructureMarks)
{
    const auto db = start();
    // Only the check's own events may be counted, because the first and the last of the list are
    // read below.
    notify->events.clear();

    db->DB_CheckUpdate(*cn);

    for (const QString t : {"vy_Parameters", "vy_MainProperties", "vy_LoggedUsers", "vy_LockedRows",
                            "vy_LockedCustomRows", "vy_DataChanges", "vy_References", "vy_Inheritances", "Articoli",
                            "Clienti"})
        EXPECT_TRUE(tableExists(t)) << t.toStdString();
    // The names are sorted first, so the order in which an engine returns its columns does not
    // matter. OID and vy_Signature stand beside the two declared columns.
    QStringList columns = columnsOf(QStringLiteral("Articoli"));
    columns.sort();
    EXPECT_EQ(columns, QStringList({"Codice", "Descrizione", "OID", "vy_Signature"}));
    // Only the declared tables have a row in this registry; the eight system tables created with
    // them have none.
    EXPECT_EQ(column(QStringLiteral("SELECT Name FROM vy_MainProperties ORDER BY Name")),
              QStringList({"Articoli", "Clienti"}));
    // The handler's entry gives the declared version, the stored one and whether the table was
    // new: nothing was stored yet, hence 0. The upgrade of a version 1 table to version 2 reads "2
    // 1 existing" instead.
    EXPECT_EQ(articoli->structure, QStringList({"1 0 created"}));
    // The parameter is stored as text, so it is turned back into a number before the comparison
    // instead of being matched as a string.
    EXPECT_EQ(modGlobal::GetTypeValueFromStr(param(QStringLiteral("DBStructVersion")), krxdDouble).toDouble(), 3.1);
    const QString list = param(QStringLiteral("DBTablesStructList"), QStringLiteral("Details"));
    EXPECT_TRUE(list.startsWith(QStringLiteral("vy_Parameters|vy_MainProperties|")));
    // The list written by a first check ends with a separator. This matters later: a name appended
    // to it comes after two bars.
    EXPECT_TRUE(list.endsWith(QStringLiteral("|Articoli|Clienti|"))) << list.toStdString();
    // The ID read from the database must equal the one computed from the definitions; a difference
    // between the two is what makes a later start check again.
    EXPECT_EQ(db->DB_GetTablesStructID(*cn), db->GetTablesStructID());
    // Stops the test here if too few events came, since first() and last() must not be called on
    // an empty list.
    ASSERT_GE(notify->events.size(), 2);
    EXPECT_EQ(notify->events.first(),
              QStringLiteral("1005 Struttura tabelle di sistema non presente, tabella [vy_Parameters] non trovata"));
    EXPECT_EQ(notify->actions().last(), QStringLiteral("1011"));
    EXPECT_EQ(db->State(), krxsReady);
    EXPECT_EQ(cn->State(), krcsReady);
}

TEST_P(StructureCheck, AStartWithUnchangedDefinitionsTouchesNothing)
{
    start()->DB_CheckUpdate(*cn);
    const QString signature = param(QStringLiteral("DBTablesStructID"), QStringLiteral("vy_Signature"));
    // The first check has already left its "1 0 created" here; without the clearing, the emptiness
    // expected below could not show that the second check skipped the table.
    articoli->structure.clear();

    // The second check gets its own connection and its own start, so that the skip has to rest on
    // the marks stored in the database and not on what the first connection remembers.
    auto again = connect();
    const auto db = start();
    db->DB_CheckUpdate(*again);

    EXPECT_TRUE(notify->events.filter(QStringLiteral("1005")).isEmpty()) << notify->events.join('\n').toStdString();
    EXPECT_TRUE(articoli->structure.isEmpty());
    EXPECT_EQ(param(QStringLiteral("DBTablesStructID"), QStringLiteral("vy_Signature")), signature);
    EXPECT_FALSE(db->DB_CheckStructChanged(*again));
}

TEST_P(StructureCheck, ANewerDeclarationUpgradesItsTableAndFillsTheAddedColumns)
{
    start()->DB_CheckUpdate(*cn);
    // Two rows exist before the upgrade, so that the filling of the added columns can be seen on
    // data already there.
    admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('A1', 'Vite')"));
    admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('B2', 'Dado')"));
    // The declared version rises above the stored 1, which is what makes the table due for an
    // upgrade; the extra columns and the index come with it.
    articoli->version = 2;
    articoli->extra = [](clsDefColumns &col, clsDefIndexes &inx) {
        col.Add(QStringLiteral("Unita"), krxdText, 5, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        col.Add(QStringLiteral("Scorta"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        col.Add(QStringLiteral("Note"), krxdText, 30, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        inx.Add(QStringLiteral("Descrizione"), false);
    };
    // Values for the added columns, by column name. Note is left out on purpose: its two rows must
    // then stay NULL, while Unita and Scorta get "pz" and 5.
    articoli->newRow = {{QStringLiteral("Unita"), Variant(QStringLiteral("pz"))}, {QStringLiteral("Scorta"), Variant(5)}};
    articoli->structure.clear();

    const auto db = start();
    db->DB_CheckUpdate(*cn);

    EXPECT_EQ(column(QStringLiteral("SELECT Unita FROM Articoli ORDER BY Codice")), QStringList({"pz", "pz"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Scorta FROM Articoli ORDER BY Codice")), QStringList({"5", "5"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Note IS NULL")).toLong(), 2)
        << "a column without default stays empty";
    EXPECT_EQ(articoli->structure, QStringList({"2 1 existing"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 2);
    EXPECT_EQ(db->DB_GetTablesStructID(*cn), db->GetTablesStructID());
    // The event names the table by its description, not by its physical name.
    EXPECT_FALSE(notify->events.filter(QStringLiteral("1013 Articoli del negozio")).isEmpty());
    QString found;
    // The index is looked up by the name GetIndexName builds from the table and the column, so the
    // test does not depend on how that name is composed. The last argument only receives a result
    // and is not read here.
    EXPECT_TRUE(modGlobal::ExistSchemaIndex(*cn, QStringLiteral("Articoli"),
                                            modGlobal::GetIndexName(QStringLiteral("Articoli"), QStringLiteral("Descrizione")),
                                            {}, found))
        << "the declared index is made on the existing table";
}

TEST_P(StructureCheck, ATableJoiningTheDefinitionIsAppendedToTheStoredList)
{
    start()->DB_CheckUpdate(*cn);
    // A third declared table joins while the versions of the other two stay as they are, so the
    // new name alone makes the stored list differ.
    more = {std::make_shared<Shop>(QStringLiteral("Fornitori"), 1)};

    const auto db = start();
    db->DB_CheckUpdate(*cn);

    EXPECT_TRUE(tableExists(QStringLiteral("Fornitori")));
    const QString list = param(QStringLiteral("DBTablesStructList"), QStringLiteral("Details"));
    // The stored list already ends with a bar and the new name brings its own in front:
    // "...|Clienti|" plus "|Fornitori" gives the empty item between the two bars. No bar follows
    // the new name.
    EXPECT_TRUE(list.endsWith(QStringLiteral("|Articoli|Clienti||Fornitori"))) << list.toStdString();
    EXPECT_EQ(db->DB_GetTablesStructID(*cn), db->GetTablesStructID()) << "the empty item is read away";
}

TEST_P(StructureCheck, AProgressThatStopsPutsTheStatesBackAndLeavesTheMarks)
{
    start()->DB_CheckUpdate(*cn);
    articoli->version = clienti->version = 2;
    const auto db = start();
    // There are ten tables, eight of the system and two declared. The stop at step 10 therefore
    // falls on Clienti, after Articoli, the ninth, has been brought to version 2.
    auto progress = std::make_shared<kotest::ScriptedProgress>(10);

    const com::ComError e = raisedError([&] { db->DB_CheckUpdate(*cn, true, false, false, false, progress); });

    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_EQ(db->State(), krxsReady);
    EXPECT_EQ(cn->State(), krcsReady);
    EXPECT_EQ(progress->calls.first(), QStringLiteral("start 1006 10"));
    EXPECT_EQ(progress->calls.last(), QStringLiteral("progress 1006 10/10"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 2)
        << "tables checked before the stop stay checked";
    // The ID is left as the earlier check wrote it, although Articoli is already upgraded; storing
    // it on a stop would let the next start skip Clienti.
    EXPECT_NE(db->DB_GetTablesStructID(*cn), db->GetTablesStructID()) << "the next start checks again";
    // The progress passed to the check must not stay behind on the connection once the error has
    // left it.
    EXPECT_EQ(cn->DefaultProgress(), nullptr);
}

// A new archive's tables are made in one transaction where the engine's
// DDL joins one (SQLite): another connection sees none of them until the
// check ends, while each of the server's commits by itself. A stop keeps
// what was made before it on both.
TEST_P(StructureCheck, ANewArchiveIsMadeInOneTransactionAndAStopKeepsWhatWasMade)
{
    // Looks at the database at every table step and asks for a stop at the tenth by returning
    // false. The look comes before the return, so the tenth step is recorded too.
    struct Watching final : itfProgress {
        std::function<void()> atTable;
        bool OnProgress(Kestrel_ActionEvents action, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                        const std::shared_ptr<clsDataSource> &) override
        {
            if (action == krxeCheckUpdateTable) atTable();
            return count != 10;  // before Clienti, the last table
        }
    };
    const auto db = start();
    auto progress = std::make_shared<Watching>();
    QList<bool> seen;
    // The existence is asked through another connection than the checking one; asked on cn itself,
    // the table would be visible even inside an open transaction.
    progress->atTable = [&] { seen << tableExists(QStringLiteral("vy_Parameters")); };

    EXPECT_EQ(raisedError([&] { db->DB_CheckUpdate(*cn, true, false, false, false, progress); }).number(), kCancelled);

    const bool joined = kind() == krxtSQLite;
    // Ten looks, one for each table step: all false on SQLite, where the transaction is still
    // open, and all true elsewhere.
    EXPECT_EQ(seen, QList<bool>(10, !joined)) << "the system tables are made before the first table";
    // Now visible from the other connection on every engine: the stop ended the transaction by
    // keeping its work, not by rolling it back.
    EXPECT_TRUE(tableExists(QStringLiteral("vy_Parameters")));
    EXPECT_TRUE(tableExists(QStringLiteral("Articoli")));
    EXPECT_FALSE(tableExists(QStringLiteral("Clienti")));
    EXPECT_FALSE(cn->TransStarted());
    EXPECT_EQ(db->State(), krxsReady);

    db->DB_CheckUpdate(*cn);
    EXPECT_TRUE(tableExists(QStringLiteral("Clienti"))) << "the next check goes on from there";
}

TEST_P(StructureCheck, TheTableListsChooseWhichTablesAreValidated)
{
    start()->DB_CheckUpdate(*cn);
    articoli->version = clienti->version = 2;
    articoli->extra = clienti->extra = [](clsDefColumns &col, clsDefIndexes &) {
        col.Add(QStringLiteral("Nuova"), krxdText, 5, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    };
    const auto db = start();

    // The empty first list sets no limit and the second one excludes. The name is written in lower
    // case to show that case does not count.
    db->DB_CheckUpdateEx(*cn, true, false, false, {}, QStringLiteral("clienti"));

    EXPECT_TRUE(columnsOf(QStringLiteral("Articoli")).contains(QStringLiteral("Nuova")));
    EXPECT_FALSE(columnsOf(QStringLiteral("Clienti")).contains(QStringLiteral("Nuova"))) << "excluded by name";
    // Not the same as an empty list: " , " holds only blank items, so it matches no table instead
    // of standing for all of them. Clienti is still due, its upgrade having been excluded before.
    db->DB_CheckUpdateEx(*cn, true, true, false, QStringLiteral(" , "));
    EXPECT_FALSE(columnsOf(QStringLiteral("Clienti")).contains(QStringLiteral("Nuova")))
        << "a list of blanks names no table, as in the database copy";
    db->DB_CheckUpdateEx(*cn, true, true, false, QStringLiteral("CLIENTI"));
    EXPECT_TRUE(columnsOf(QStringLiteral("Clienti")).contains(QStringLiteral("Nuova")));
}

TEST_P(StructureCheck, ANewerStoredVersionIsAQuestionAndChangesNothing)
{
    articoli->presentation = QStringLiteral("Articoli in vendita");
    // The database is first brought to version 2, then the declaration goes back to 1.5, so the
    // stored version is the newer one.
    articoli->version = 2;
    start()->DB_CheckUpdate(*cn);
    articoli->version = 1.5;
    articoli->structure.clear();
    const auto db = start();
    // Set after start(), as the questions are counted from there. A false answer does not cancel:
    // the check returns without an error and leaves the table as it is.
    notify->answers = {false};

    db->DB_CheckUpdate(*cn);

    ASSERT_EQ(notify->questions.size(), 1);
    // Only the beginning is compared. The declared 1.5 is matched up to its "1", which leaves open
    // the decimal sign the platform writes.
    EXPECT_TRUE(notify->questions.first().startsWith(
        QStringLiteral("117 Tabella [Articoli in vendita]\rVersione database: 2\rVersione gestita: 1")))
        << notify->questions.first().toStdString();
    EXPECT_TRUE(articoli->structure.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 2);
}

TEST_P(StructureCheck, ATableNamedLikeASystemTableIsRefusedWithItsName)
{
    more = {std::make_shared<Shop>(QStringLiteral("vy_Mio"), 1)};
    const auto db = start();

    const com::ComError e = raisedError([&] { db->DB_CheckUpdate(*cn); });

    EXPECT_EQ(e.number(), kTableCreationFailed);
    // One error carries both texts: the failure of the table, with its name, and below it the
    // reason, that the name is reserved.
    EXPECT_TRUE(e.description().contains(QStringLiteral("[[vy_Mio]] - Creazione o Aggiornamento della tabella fallito")))
        << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("il nome [vy_Mio] e' riservato alle Tablle di sistema")));
    EXPECT_FALSE(tableExists(QStringLiteral("vy_Mio")));
    EXPECT_EQ(db->State(), krxsReady);
}

TEST_P(StructureCheck, DeletingTheDatabaseDropsEveryTableLastFirst)
{
    const auto db = start();
    db->DB_CheckUpdate(*cn);
    // One table is already gone before the deletion, so DB_Delete has to get past a missing table
    // and still drop the others.
    admin->execute(QStringLiteral("DROP TABLE Clienti"));
    notify->events.clear();

    db->DB_Delete(*cn);

    for (const QString t : {"Articoli", "vy_Parameters", "vy_MainProperties", "vy_References"})
        EXPECT_FALSE(tableExists(t)) << t.toStdString();
    EXPECT_EQ(notify->actions(), QStringList({"1012", "1011"}));
    EXPECT_EQ(db->Tables()->Count(), 10) << "the definitions stay";
    EXPECT_EQ(cn->State(), krcsReady);
}

namespace {

/// Logs users in from the computers named while it lives, as the program
/// logs its own user in; the computer's name is the machine's again after.
class OtherComputers {
public:
    // Covers the case where UserLogin throws: the line that puts the name back in login() is then
    // never reached.
    ~OtherComputers() { modOSWinUtil::OverrideLocalComputerName({}); }
    void login(clsConnection &cn, const QString &user, const QString &computer, std::shared_ptr<clsDatabase> db)
    {
        // The name must be in place before the login, which is recorded under it; an empty name
        // afterwards gives back the machine's own.
        modOSWinUtil::OverrideLocalComputerName(computer);
        cn.UserLogin(user, db);
        modOSWinUtil::OverrideLocalComputerName({});
    }
};

} // namespace

TEST_P(StructureCheck, OtherUsersLoggedInAreAskedOnceBeforeSharedTablesChange)
{
    articoli->presentation = QStringLiteral("Articoli in vendita");
    start()->DB_CheckUpdate(*cn);
    articoli->version = 2;
    clienti->version = 2;
    const auto db = start();
    OtherComputers computers;
    std::vector<std::shared_ptr<clsConnection>> others;
    // Each user has a connection and a computer of his own, such as anna on ANNA, so the three
    // logins count as three different users.
    for (const QString user : {"anna", "luca", "piero"}) {
        others.push_back(connect(kratMultiUser));
        computers.login(*others.back(), user, user.toUpper(), db);
    }
    const auto shared = connect(kratMultiUser);
    // True cancels here: the check ends with kCancelled. It is not a yes to the question.
    notify->answers = {true};

    const com::ComError refused = raisedError([&] { db->DB_CheckUpdate(*shared); });

    EXPECT_EQ(refused.number(), kCancelled) << "the table's error keeps the cancel's number";
    EXPECT_TRUE(refused.description().contains(QStringLiteral("Creazione o Aggiornamento della tabella fallito")))
        << refused.description().toStdString();
    ASSERT_EQ(notify->questions.size(), 1);
    // The leading 2 is the question's number, like the 117 and the 0 of the other questions; the 3
    // after it counts anna, luca and piero. The checking connection is not among them.
    EXPECT_EQ(notify->questions.first(),
              QStringLiteral("2 3 Utenti risultano connessi, per aggiornare la struttura della tabella [Articoli in "
                             "vendita] è necessario che gli altri utenti siano scollegati per evitare problemi "
                             "nell'aggiornamento dei dati.\r\rContinuare ?"));
    // The question comes before the table is touched, so a refusal leaves the stored version at 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 1);

    // The same connection checks again and is not asked a second time, although it refused before:
    // both tables are now upgraded with the users still logged in.
    db->DB_CheckUpdate(*shared);

    EXPECT_EQ(notify->questions.size(), 1) << "a connection is asked once, for the first table only";
    for (const char *name : {"Articoli", "Clienti"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='%1'").arg(QLatin1String(name)))
                      .toDouble(),
                  2)
            << name;
}

TEST_P(StructureCheck, ANewerStoredStructureVersionIsAQuestionAndTheTablesRecordDecides)
{
    start()->DB_CheckUpdate(*cn);
    // 4 is above the 3.1 the program handles, so the stored structure counts as the newer one.
    admin->execute(QStringLiteral("UPDATE vy_Parameters SET Value='4' WHERE Name='DBStructVersion'"));
    auto db = start();
    notify->events.clear();
    notify->answers = {true};
    // Answers No to message boxes until the end of the test, hence for the second check as well.
    kotest::BoxAnswers no(modLibTools::vbNo);

    db->DB_CheckUpdate(*cn);

    ASSERT_EQ(notify->questions.size(), 1);
    // The versions are written as the platform writes a number.
    EXPECT_EQ(notify->questions.first(),
              QStringLiteral("0 La Versione [4] delle tabelle di sistema nel Database risulta successiva a quella "
                             "gestita dall'Applicazione [")
                  + Variant(3.1).toString()
                  + QStringLiteral("], continuare comunque ?\r\rN.B.: continuando i dati potrebbero non essere "
                                   "correttamente gestiti."));
    EXPECT_TRUE(notify->events.isEmpty()) << "declined, and nothing else changed: no check";

    // With the new version the computed tables ID no longer equals the stored one, so the tables
    // are checked even though the system structure is declined again.
    articoli->version = 2;
    db = start();
    notify->answers = {true};

    db->DB_CheckUpdate(*cn);

    // One and not two, because start() begins a new record of questions.
    EXPECT_EQ(notify->questions.size(), 1) << "asked again, declined again";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 2)
        << "a changed table is checked all the same";
    EXPECT_EQ(param(QStringLiteral("DBStructVersion")), QStringLiteral("4")) << "the system tables are not touched";
}

TEST_P(StructureCheck, CompatibilityTakesTheOlderCrossReferenceNamesAndAsksAboutANewerStructure)
{
    const QString reference = QStringLiteral("CategorieMerceologiche");
    articoli->references = [&](clsDefReferences &ref) { ref.Add(reference, QStringLiteral("Clienti"), true); };
    start()->DB_CheckUpdate(*cn);
    const QString compressed = modGlobal::GetCrossRefTableName(QStringLiteral("Articoli"), reference, true);
    const QString plain = modGlobal::GetCrossRefTableName(QStringLiteral("Articoli"), reference, false);
    // If both forms gave the same name, the rename below would change nothing and the test would
    // prove nothing.
    ASSERT_NE(compressed, plain);
    ASSERT_TRUE(tableExists(compressed));
    // Turns the database into one of the older kind: the cross reference table exists only under
    // its plain name, while the definition looks for the compressed one.
    admin->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(compressed, plain));
    const auto db = start();
    const auto progress = std::make_shared<kotest::ScriptedProgress>();

    db->DB_ValidateStructCompatibility(*cn, progress);

    const auto crossReference = db->Tables()
                                    ->Item(com::Variant(QStringLiteral("Articoli")))
                                    ->References()
                                    ->Item(reference)
                                    ->CrossReferenceTable();
    EXPECT_EQ(crossReference->Name(), plain) << "an older archive keeps its plain name";
    EXPECT_TRUE(crossReference->DB_Exist(*cn));
    ASSERT_FALSE(progress->calls.isEmpty());
    EXPECT_TRUE(progress->calls.first().startsWith(QStringLiteral("start 1006 ")));
    EXPECT_TRUE(progress->calls.last().startsWith(QStringLiteral("end 1006 ")));

    admin->execute(QStringLiteral("UPDATE vy_Parameters SET Value='4' WHERE Name='DBStructVersion'"));
    {
        // The braces end this object before the one that answers Yes is made, so each call meets a
        // single set of answers.
        kotest::BoxAnswers no(modLibTools::vbNo);
        const com::ComError e = raisedError([&] { db->DB_ValidateStructCompatibility(*cn); });
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrWrongKestrelStruct);
        ASSERT_EQ(no.asked.size(), 1);
        EXPECT_TRUE(no.asked.first().endsWith(
            QStringLiteral("La versione del database è più recente di quella gestita, ignorare ?")))
            << no.asked.first().toStdString();
    }
    kotest::BoxAnswers yes(modLibTools::vbYes);
    db->DB_ValidateStructCompatibility(*cn);
    EXPECT_EQ(yes.asked.size(), 1) << "Yes goes on";
}

TEST_P(StructureCheck, EachRelationIsAForeignKeyOnItsOwnMerits)
{
    services = true;
    const auto db = start();
    // A relation the program adds comes after the parent link, which every
    // DBMS gets as a key.
    const auto table = db->Tables()->Item(com::Variant(QStringLiteral("Servizi")));
    table->Relations()->Add(QStringLiteral("Clienti"), QStringLiteral("Fatturato"), QStringLiteral("Fatturato"));
    table->Relations()->Item(QStringLiteral("Fatturato"))->setColumnName(QStringLiteral("Fatturato"));
    const auto &relations = clsDefRelationsInternal::GetCollection(*table->Relations());
    // The test needs the parent link in the middle, with one relation before it and one after;
    // these two lines stop it if the definition is built in another way.
    ASSERT_EQ(relations.Count(), 3);
    ASSERT_TRUE(relations.Item(2)->InheritanceRelation());

    db->DB_CheckUpdate(*cn);

    QStringList keys;
    const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*cn).catalog(), QStringLiteral("Servizi"));
    for (int i = 0; i < physical->Keys()->Count(); ++i) {
        const auto key = physical->Keys()->Item(Variant(int32_t(i)));
        // Primary keys are in the same collection and are left out. Names are put in lower case
        // because the engines may return them in different case.
        if (key->Type() == ado::adKeyForeign) keys << key->Name().toLower();
    }
    keys.sort();
    // Where relations are not reduced, only a mandatory relation (the parent
    // link) becomes a key, whatever comes before or after it.
    const QStringList expected = cn->ReduceRelationsIndexing()
        ? QStringList{QStringLiteral("rl_serviziarticoli"), QStringLiteral("rl_servizicliente"),
                      QStringLiteral("rl_servizifatturato")}
        : QStringList{QStringLiteral("rl_serviziarticoli")};
    EXPECT_EQ(keys, expected);
}

// A new table's references get one row each name the DBMS tells apart,
// however they are written: SQLite's NOCASE tells "Città" from "Citta",
// MariaDB's unicode_ci does not, and there the second reference's values go
// to the row of the first, as a read by name has always found it. A second
// check finds the rows and writes them again, none added.
TEST_P(StructureCheck, ANewTablesReferenceRowsAreOneForEachNameTheDbmsTellsApart)
{
    articoli->references = [&](clsDefReferences &ref) {
        ref.Add(QStringLiteral("Fornitore"), QStringLiteral("Clienti"));
        ref.Add(QStringLiteral("Città"), QStringLiteral("Clienti"), true);
        ref.Add(QStringLiteral("Citta"), QStringLiteral("Clienti"));
        ref.Add(QStringLiteral("FORNITORE_2"), QStringLiteral("Clienti"));
    };
    // The OID comes first so that a row replaced by an equal one would still show. The flag is
    // turned into words because engines may return a boolean in different forms.
    const QString query = QStringLiteral(
        "SELECT r.OID, r.ReferenceName, CASE WHEN r.MultipleReferences<>0 THEN 'multiple' ELSE 'single' END "
        "FROM vy_References r, vy_MainProperties c WHERE r.OID_ContainerTable=c.OID AND c.Name='Articoli' "
        "ORDER BY r.OID");
    const auto named = [](const QStringList &rows) {
        QStringList out;
        // Drops the OID, whose value the test cannot know: "7|Fornitore|single" becomes
        // "Fornitore|single".
        for (const QString &row : rows) out << row.section(QLatin1Char('|'), 1);
        return out;
    };
    start()->DB_CheckUpdate(*cn);
    const QStringList made = rows(query);
    // Where the two spellings are one name, "Città" is first written as multiple and then takes
    // the single of "Citta", so three rows remain of four references.
    const QStringList expected = kind() == krxtSQLite
        ? QStringList{QStringLiteral("Fornitore|single"), QStringLiteral("Città|multiple"),
                      QStringLiteral("Citta|single"), QStringLiteral("FORNITORE_2|single")}
        : QStringList{QStringLiteral("Fornitore|single"), QStringLiteral("Città|single"),
                      QStringLiteral("FORNITORE_2|single")};
    EXPECT_EQ(named(made), expected);

    start()->DB_CheckUpdate(*connect(), true, true);

    // The whole rows are compared, OIDs included: a second check that deleted and inserted them
    // again would fail here.
    EXPECT_EQ(rows(query), made);
}

// A new table's key, on the checking connection and on another, is its
// registry row's, as its read by name finds it.
TEST_P(StructureCheck, ANewTablesKeyIsItsRegistryRows)
{
    const auto db = start();
    db->DB_CheckUpdate(*cn);
    const auto registered = [&](const char *name) {
        return scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='%1'").arg(QLatin1String(name))).toLong();
    };
    for (const char *name : {"Articoli", "Clienti"}) {
        const auto table = db->Tables()->Item(com::Variant(QString::fromLatin1(name)));
        EXPECT_EQ(cn->GetTableOID(*table).toLong(), registered(name)) << name;
        // A new connection took no part in the check, so it has to find the key in the database;
        // cn may still hold it from the creation.
        EXPECT_EQ(connect()->GetTableOID(*table).toLong(), registered(name)) << name;
    }

}

// A handler that puts another registry row in the place of a new table's
// while the table is checked (its row deleted, one of its name inserted)
// leaves the check and the connection with the new row's key, as the read
// by name finds it.
TEST_P(StructureCheck, ANewTablesRegistryRowReplacedByAHandlerGivesTheNewRowsKey)
{
    // The handler works on the checking connection because on SQLite the new tables are still
    // inside its open transaction, where another connection would not see the row.
    articoli->defaultRows = [&] {
        cn->ExecuteQueryDirectSys(QStringLiteral("DELETE FROM vy_MainProperties WHERE Name='Articoli'"));
        cn->ExecuteQueryDirectSys(QStringLiteral(
            "INSERT INTO vy_MainProperties (Name, Description, DateCreate, DateModify, Version) "
            "VALUES ('Articoli', '', '2024-01-01 00:00:00', '2024-01-01 00:00:00', 1)"));
    };
    const auto db = start();
    db->DB_CheckUpdate(*cn);

    const long replaced =
        scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Articoli'")).toLong();
    const auto table = db->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    // A key remembered from the first insert would point to the deleted row; the connection must
    // give the key of the row that took its place.
    EXPECT_EQ(cn->GetTableOID(*table).toLong(), replaced);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 1);
}

// Every test above runs once for each entry of kEngines, so an expectation must hold on all of
// them or be chosen by kind() or by a property of the connection.
INSTANTIATE_TEST_SUITE_P(Engines, StructureCheck, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
