// The definition pass and the table collection: a database from the
// program's definition object, its system tables, its events, and the ways
// the collection finds and adds tables.

#include "database_fixture.h"
#include "declared_table.h"

#include "database/clsDatabaseInternal_p.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include <functional>

using com::Variant;

namespace {

// The hexadecimal literals lie above the largest signed 32-bit value, so each is cast to the
// negative number that ComError::number() is compared with. The constants separate three failures:
// a bad argument, an operation refused in the present state, and a lookup that finds nothing.
constexpr int32_t kInvalidArgument = int32_t(0x80040069);
constexpr int32_t kInvalidOperation = int32_t(0x80040071);
constexpr int32_t kMessageError = int32_t(0x80047FF3);

// The order counts: the first test compares the whole list with the collection, position by
// position. Its length counts too, because later tests skip eight names with mid(8) and take the
// first program table at position 9.
const QStringList kSystemTables = {"vy_Parameters", "vy_MainProperties", "vy_LoggedUsers", "vy_LockedRows",
                                   "vy_LockedCustomRows", "vy_DataChanges", "vy_References", "vy_Inheritances"};

/// A table class of names and columns given by the test.
class Declared final : public itfDefTable {
public:
    // The defaults keep the short form usable: an empty object name leaves the table known by its
    // table name, and an empty body leaves it with the column Codice alone.
    Declared(QString tableName, QString objectName = {}, std::function<void(clsDefColumns &, clsDefReferences &)> body = {})
        : m_tableName(std::move(tableName)), m_objectName(std::move(objectName)), m_body(std::move(body))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // Both names are handed on as given, even when empty, because the tests need to see what
        // the library puts in their place. "Clienti" without an object name ends up with the
        // object name "Clienti".
        identity.setTableName(m_tableName);
        identity.setObjectName(m_objectName);
        identity.setDescription(m_tableName + QStringLiteral(" del negozio"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // Codice is added before the test's own body runs, so a body that adds Codice again makes
        // a duplicate. The test of bad definitions relies on this.
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        // An empty std::function throws when called, so tables declared without a body must skip
        // this step.
        if (m_body) m_body(col, ref);
    }

private:
    QString m_tableName;
    QString m_objectName;
    std::function<void(clsDefColumns &, clsDefReferences &)> m_body;
};

/// The program's definition: the listed classes and, optionally, the list's
/// defaults set by `options`.
class Definition final : public itfDefDatabase {
public:
    // The order of this vector is the declaration order, which decides both the position of a
    // table and which of two equal names is kept.
    std::vector<std::shared_ptr<itfDefTable>> classes;
    std::function<void(clsDefTables &)> options;
    // Counts the calls to Define, so a test can tell an error raised before the program's
    // definition was consulted from one raised after it.
    int calls = 0;
    void Define(clsDefTables &list) override
    {
        ++calls;
        for (const auto &c : classes) list.Add(c);
        // The options run after the classes are listed. Defaults set this late must still reach
        // the tables, which the test of the list's defaults checks on Clienti.
        if (options) options(list);
    }
};

// Reads the collection by position, which starts at 1 and ends at Count() inclusive. The resulting
// list counts from 0, so the table at position 9 is found at index 8 here.
QStringList objectNames(const clsDatabase &db)
{
    QStringList names;
    for (int i = 1; i <= db.Tables()->Count(); ++i) names << db.Tables()->Item(Variant(i))->ObjectName();
    return names;
}

// Runs a complete definition pass on a new database with a fixed application name. A test that
// needs another name, or a database still being defined, has to call the library itself.
std::shared_ptr<clsDatabase> define(const std::shared_ptr<Definition> &definition,
                                    const std::shared_ptr<itfNotifyEvent> &notify = nullptr)
{
    return clsKestrel::DefineDatabase(definition, QStringLiteral("Negozio"), notify);
}

} // namespace

TEST(DefineDatabase, WithoutTablesItHoldsTheEightSystemTablesAndReportsEachStep)
{
    auto notify = std::make_shared<kotest::Notifications>();

    const auto db = define(std::make_shared<Definition>(), notify);

    EXPECT_EQ(objectNames(*db), kSystemTables);
    for (const QString &name : kSystemTables) EXPECT_TRUE(db->Tables()->Item(Variant(name))->SystemTable()) << name.toStdString();
    // The expected sequence is one 1001, then a 1002 and a 1003 for each system table, then one
    // 1011: 1 + 8 × 2 + 1 = 18 actions. A step reported twice, left out or out of order breaks the
    // comparison.
    QStringList expected{QStringLiteral("1001")};
    for (int i = 0; i < kSystemTables.size(); ++i) expected << QStringLiteral("1002") << QStringLiteral("1003");
    expected << QStringLiteral("1011");
    EXPECT_EQ(notify->actions(), expected);
    // An event is its action number, a blank and a name. For 1001 the name is the class of the
    // definition object without its namespace; for 1002 it is the object name of the table.
    EXPECT_EQ(notify->events.first(), QStringLiteral("1001 Definition"));
    EXPECT_EQ(notify->events[1], QStringLiteral("1002 vy_Parameters"));
    EXPECT_EQ(db->State(), krxsReady);
    // This compares doubles exactly, so Version() has to return the same double as the literal
    // 3.1; a value computed close to it would not do.
    EXPECT_EQ(db->Version(), 3.1);
    EXPECT_EQ(db->AppName().toString(), QStringLiteral("Negozio"));
}

TEST(DefineDatabase, TheProgramsTablesFollowTheSystemOnesInDeclarationOrderAndTheFirstNameWins)
{
    auto definition = std::make_shared<Definition>();
    // The third class has its own table name, but its object name differs from that of the first
    // only in letter case. That is enough for a clash, since object names are compared without
    // regard to case.
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti")),
                           std::make_shared<Declared>(QStringLiteral("Articoli"), QStringLiteral("tblArticoli")),
                           std::make_shared<Declared>(QStringLiteral("AltriClienti"), QStringLiteral("clienti"))};
    auto notify = std::make_shared<kotest::Notifications>();

    const auto db = define(definition, notify);

    // Skipping the eight system tables leaves two names for three classes: the clashing one is
    // dropped without an error.
    EXPECT_EQ(objectNames(*db).mid(8), QStringList({"Clienti", "tblArticoli"}));
    // The blank after 1002 belongs to the filter text. The first eight matches announce the system
    // tables, so mid(8) leaves those of the program, including the class that is then not added.
    EXPECT_EQ(notify->events.filter(QStringLiteral("1002 ")).mid(8),
              QStringList({"1002 Clienti", "1002 tblArticoli", "1002 clienti"}))
        << "each class is announced, the second Clienti is not added";
    // Name() tells the two candidates apart: the class kept is called Clienti, the dropped one
    // AltriClienti. The object name would prove less, as it differs only in case.
    EXPECT_EQ(db->Tables()->Item(Variant(QStringLiteral("clienti")))->Name(), QStringLiteral("Clienti"));
    EXPECT_EQ(db->Tables()->Item(Variant(QStringLiteral("ARTICOLI")))->ObjectName(), QStringLiteral("tblArticoli"))
        << "found by its physical name";
    EXPECT_EQ(db->Tables()->Item(Variant(QStringLiteral("vy_parameters")))->Name(), QStringLiteral("vy_Parameters"));
    EXPECT_EQ(db->Tables()->Item(Variant(9))->ObjectName(), QStringLiteral("Clienti"));
    // The alias is asked of the table, not written out, so the test doesn't depend on how it is
    // composed. With "R1" in front, the lookup can succeed only by recognising the alias at the
    // end of the text.
    const auto alias = db->Tables()->Item(Variant(QStringLiteral("tblArticoli")))->AliasName({}, true);
    EXPECT_EQ(db->Tables()->Item(Variant(QStringLiteral("R1") + alias))->ObjectName(), QStringLiteral("tblArticoli"))
        << "an alias at the end of a name";
}

TEST(DefineDatabase, AClassThatNamesNoTableIsNamedAfterItsClass)
{
    auto definition = std::make_shared<Definition>();
    // Neither a table name nor an object name is given, so both have to come from the C++ class.
    // The unnamed namespace around Declared must not show up in the result.
    definition->classes = {std::make_shared<Declared>(QString())};

    const auto db = define(definition);

    const auto table = db->Tables()->Item(Variant(9));
    EXPECT_EQ(table->Name(), QStringLiteral("Declared"));
    EXPECT_EQ(table->ObjectName(), QStringLiteral("Declared"));
}

TEST(DefineDatabase, TheDeclarationListsDefaultsReachTheCollectionAndItsTables)
{
    auto definition = std::make_shared<Definition>();
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti"))};
    definition->options = [](clsDefTables &list) {
        // This option also removes the system tables from the pass, which is why Clienti is then
        // the only name in the collection.
        list.setMissingStructTableInfo(true);
        list.setDefaultTextFillerChar(QStringLiteral("_"));
        list.setDefaultNumericFieldsValue(Variant(0));
        list.setImproveReferencesIndexing(true);
    };

    const auto db = define(definition);

    EXPECT_EQ(objectNames(*db), QStringList({"Clienti"})) << "no registry, no system tables";
    EXPECT_TRUE(db->Tables()->MissingStructTableInfo());
    EXPECT_TRUE(db->Tables()->ImproveReferencesIndexing());
    EXPECT_EQ(db->DefaultTextFillerChar(), QStringLiteral("_"));
    const auto clienti = db->Tables()->Item(Variant(QStringLiteral("Clienti")));
    EXPECT_EQ(clienti->TextFillerChar(), QStringLiteral("_"));
    EXPECT_EQ(clienti->InitialNumericFieldsValue().toLong(), 0);
    // None of the options above touches this property, yet it is expected to be true on a database
    // defined this way.
    EXPECT_TRUE(db->CompressLongNames());
}

TEST(DefineDatabase, BadDefinitionsRaiseTheLibrarysErrorsWithTheirTexts)
{
    auto definition = std::make_shared<Definition>();

    // The helper define() supplies a name, so the library is called directly here with an empty
    // one. The count of calls below then shows that the check comes before Define.
    const com::ComError noName = raisedError([&] { clsKestrel::DefineDatabase(definition, {}); });
    EXPECT_EQ(noName.number(), kInvalidArgument);
    EXPECT_TRUE(noName.description().endsWith(QStringLiteral("Nome identificativo dell'applicazione mancante.")));
    EXPECT_EQ(definition->calls, 0) << "refused before the program is asked";

    // DefineStructure has already added Codice with length 20. Adding it again with length 10 is
    // refused; the second definition neither replaces the first nor is ignored.
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti"), QString(), [](clsDefColumns &col, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
    })};
    const com::ComError twice = raisedError([&] { define(definition); });
    EXPECT_EQ(twice.number(), kInvalidArgument);
    EXPECT_TRUE(twice.description().contains(QStringLiteral("Campo [Codice] gia' definito"))) << twice.description().toStdString();

    // The same definition object is reused with other classes. That works after the failed pass
    // because define() starts from a new database every time.
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti"), QString(), [](clsDefColumns &col, clsDefReferences &) {
        col.Add(QStringLiteral("vy_Segreto"), krxdText, 10);
    })};
    EXPECT_EQ(raisedError([&] { define(definition); }).number(), kInvalidArgument) << "a name reserved to the library";
}

TEST(DefineDatabase, ASecondPassOverTheSameDatabaseIsRefused)
{
    // Create already supplies the system tables and leaves the database in the state krxsDefining.
    // For DefineSchema the definition therefore counts as done, although no program definition was
    // ever passed in.
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));

    const com::ComError e = raisedError([&] {
        clsDatabaseInternal::DefineSchema(*db, std::make_shared<Definition>(), QStringLiteral("Negozio"), krulUserDefault,
                                          nullptr, ollItalian);
    });

    EXPECT_EQ(e.number(), kInvalidOperation);
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("Definizione del database [Definition] gia' effettuata")));
    // The refusal must leave the state as it was; a database that went on to krxsReady here would
    // pass for fully defined.
    EXPECT_EQ(db->State(), krxsDefining);
}

TEST(TableCollection, LookupsFailWithTheMessageErrorAndTheDefaultsRefuseBadValues)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto tables = db->Tables();

    // Item raises an error for an unknown name, whereas Exist answers false. Code that isn't sure
    // of a name should ask Exist first.
    const com::ComError missing = raisedError([&] { tables->Item(Variant(QStringLiteral("Fornitori"))); });
    EXPECT_EQ(missing.number(), kMessageError);
    EXPECT_TRUE(missing.description().endsWith(QStringLiteral("Specifiche della tabella [Fornitori] non trovate")));
    EXPECT_THROW(tables->Item(Variant(99)), com::ComError);
    EXPECT_FALSE(tables->Exist(QStringLiteral("Fornitori")));
    EXPECT_TRUE(tables->Exist(QStringLiteral("VY_REFERENCES")));

    // The filler is a single character, so two are refused, and the next line checks that the
    // refused text left the former empty value in place.
    EXPECT_EQ(raisedError([&] { tables->setDefaultTextFillerChar(QStringLiteral("ab")); }).number(), kInvalidArgument);
    EXPECT_EQ(tables->DefaultTextFillerChar(), QString());
    // Null is accepted but kept as Empty, so readers of this default have one "no value" to test
    // for, not two.
    tables->setDefaultNumericFieldsValue(Variant::null());
    EXPECT_TRUE(tables->DefaultNumericFieldsValue().isEmpty());
    // The declaration list applies the same check as the collection, so a bad filler is caught
    // while the program declares its tables, before it could reach any of them.
    clsDefTables list;
    EXPECT_EQ(raisedError([&] { list.setDefaultTextFillerChar(QStringLiteral("ab")); }).number(), kInvalidArgument);
}

TEST(TableCollection, ADataPathLeadsToTheTableItsLastStepStandsOnWithThePathItWalked)
{
    auto definition = std::make_shared<Definition>();
    definition->classes = {
        std::make_shared<Declared>(QStringLiteral("Clienti")),
        std::make_shared<Declared>(QStringLiteral("Ordini"), QString(),
                                   [](clsDefColumns &, clsDefReferences &ref) {
                                       // The reference is called Cliente and its target Clienti.
                                       // The differing names let the cases below show that a path
                                       // is written with the reference, while the result is the
                                       // target table.
                                       ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"));
                                   }),
        std::make_shared<Declared>(QStringLiteral("Documenti")),
        kotest::declaredTable(
            [](clsDefTableIdentity &identity) {
                identity.setTableName(QStringLiteral("Fatture"));
                identity.setParentObjectName(QStringLiteral("Documenti"));
            },
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Imponibile"), krxdDouble); })};
    const auto db = define(definition);
    const struct {
        const char *item;
        const char *table;
        const char *path;
    } cases[] = {
        {"Ordini.Cliente.Codice", "Clienti", "Ordini.Cliente"},
        {"ordini.Codice", "Ordini", "Ordini"},
        {"Ordini.Cliente", "Clienti", "Ordini.Cliente"},  // a last reference goes on with its column
        {"Documenti.Fatture.Imponibile", "Fatture", "Documenti.Fatture"},  // a child table is a step
    };
    for (const auto &c : cases) {
        // The path starts with a text that no case expects, so a call that found the table but
        // left the argument unwritten would fail. In the second case the path also returns in the
        // declared spelling: "ordini" becomes "Ordini".
        QString path = QStringLiteral("old");
        const auto table = db->Tables()->ItemEx(Variant(QString::fromUtf8(c.item)), &path);
        EXPECT_EQ(table->ObjectName(), QString::fromUtf8(c.table)) << c.item;
        EXPECT_EQ(path, QString::fromUtf8(c.path)) << c.item;
    }

    // A step that is neither reference, child nor column makes the whole path unknown, and the
    // message quotes it in full. Going on after a real column is a different error, checked next.
    const com::ComError unknown = raisedError([&] { db->Tables()->Item(Variant(QStringLiteral("Ordini.Nessuno.Codice"))); });
    EXPECT_EQ(unknown.number(), kMessageError);
    EXPECT_TRUE(unknown.description().contains(QStringLiteral("Specifiche della tabella [Ordini.Nessuno.Codice] non trovate")))
        << unknown.description().toStdString();
    EXPECT_EQ(raisedError([&] { db->Tables()->Item(Variant(QStringLiteral("Ordini.Codice.Altro"))); }).number(),
              kInvalidArgument)
        << "a column is the last step of a path";
}

TEST(TableCollection, AUserTableIsBuiltAtRunTimeAndReplacesOnlyAnotherUserTable)
{
    auto definition = std::make_shared<Definition>();
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti"))};
    const auto db = define(definition);
    const auto tables = db->Tables();

    // With just a name given, the description is made from it by a blank before each inner
    // capital.
    const auto notes = tables->CreateUserTable(QStringLiteral("NoteDiConsegna"));
    EXPECT_EQ(notes->Name(), QStringLiteral("NoteDiConsegna"));
    EXPECT_EQ(notes->Description(), QStringLiteral("Note Di Consegna"));
    EXPECT_TRUE(notes->UserTable());
    EXPECT_FALSE(tables->Exist(QStringLiteral("NoteDiConsegna"))) << "not added before AddUserTable";
    notes->Columns()->Add(QStringLiteral("Testo"), krxdText, 80);
    // The second argument is skipped with missing(), and the third names the table to insert
    // after. The new table thus lands at index 8 of the list, between the last system table and
    // Clienti.
    tables->AddUserTable(notes, Variant::missing(), Variant(QStringLiteral("vy_Inheritances")));

    EXPECT_EQ(objectNames(*db).indexOf(QStringLiteral("NoteDiConsegna")), kSystemTables.size());
    EXPECT_TRUE(notes->Columns()->Exist(QStringLiteral("OID"))) << "system columns are added";
    EXPECT_TRUE(notes->Indexes()->Exist(QStringLiteral("ix_NoteDiConsegna")));
    // The progressive number follows creation, not position: the new table stands before Clienti
    // in the collection and still has the higher number.
    EXPECT_GT(notes->ProgressiveID(), tables->Item(Variant(QStringLiteral("Clienti")))->ProgressiveID());

    const auto again = tables->CreateUserTable(QStringLiteral("NoteDiConsegna"), QStringLiteral("Note"), QStringLiteral("Note"));
    tables->AddUserTable(again);
    // This compares shared pointers, so it holds only if the collection now returns the very
    // object added last, not the first one with the same name.
    EXPECT_EQ(tables->Item(Variant(QStringLiteral("NoteDiConsegna"))), again) << "a user table replaces a user table";
    EXPECT_EQ(objectNames(*db).filter(QStringLiteral("NoteDiConsegna")).size(), 1);

    // A user table may not take the place of a table from the program's definition, and a
    // different letter case doesn't get round that. This is a refused operation, while passing a
    // table that isn't a user table is a bad argument.
    const com::ComError declared = raisedError([&] { tables->AddUserTable(tables->CreateUserTable(QStringLiteral("clienti"))); });
    EXPECT_EQ(declared.number(), kInvalidOperation);
    EXPECT_TRUE(declared.description().endsWith(
        QStringLiteral("La tabella [clienti] esiste già e non può essere sostituita da una tabella utente")))
        << declared.description().toStdString();
    const com::ComError notUser = raisedError([&] { tables->AddUserTable(tables->Item(Variant(QStringLiteral("Clienti")))); });
    EXPECT_EQ(notUser.number(), kInvalidArgument);
    EXPECT_TRUE(notUser.description().endsWith(QStringLiteral("La tabella [Clienti] non è di tipo utente")));
}

// What a user types names the table, its columns, links and indexes in the
// statements that build it: only plain names pass, and nothing is added.
TEST(TableCollection, AUserTableTakesOnlyPlainNames)
{
    auto definition = std::make_shared<Definition>();
    definition->classes = {std::make_shared<Declared>(QStringLiteral("Clienti"))};
    const auto db = define(definition);
    const auto tables = db->Tables();
    struct Case {
        const char *table, *column, *reference, *index;
        const char *refused; ///< the name refused; null: accepted
    };
    // Each refused row spoils one name and keeps the other three plain, so the error can be traced
    // to that name. The first row shows that an underscore and an accented letter pass; the last,
    // that a digit may not come first.
    const Case cases[] = {
        {"My_Attrezzi", "Quantità", "Cliente", "Per_Marca", nullptr},
        {"My_Attrezzi]; DROP TABLE Clienti; --", "Marca", "Cliente", "Marche", "My_Attrezzi]; DROP TABLE Clienti; --"},
        {"My_Attrezzi", "Marca`", "Cliente", "Marche", "Marca`"},
        {"My_Attrezzi", "Marca", "Cli-ente", "Marche", "Cli-ente"},
        {"My_Attrezzi", "Marca", "Cliente", "x\"y", "x\"y"},
        {"My_Attrezzi", "1Marca", "Cliente", "Marche", "1Marca"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.column + " " + c.reference + " " + c.index);
        // Creating the table and adding its columns, links and indexes doesn't raise an error even
        // for a bad name. The check comes in AddUserTable, which has to go through all four kinds
        // of name.
        const auto table = tables->CreateUserTable(QString::fromUtf8(c.table));
        table->Columns()->Add(QString::fromUtf8(c.column), krxdText, 20);
        table->References()->Add(QString::fromUtf8(c.reference), QStringLiteral("Clienti"));
        table->Indexes()->Add(QString::fromUtf8(c.column), false, QString::fromUtf8(c.index));

        if (!c.refused) {
            EXPECT_NO_THROW(tables->AddUserTable(table));
            EXPECT_TRUE(tables->Exist(QString::fromUtf8(c.table)));
            continue;
        }
        const com::ComError e = raisedError([&] { tables->AddUserTable(table); });

        EXPECT_EQ(e.number(), kInvalidArgument);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Il nome [") + QString::fromUtf8(c.refused) + u']'))
            << e.description().toStdString();
        // The first row leaves a valid My_Attrezzi in the shared collection, so existence alone
        // proves nothing for the later rows. The objects are compared instead. Exist is asked
        // first because Item would raise an error for the refused name that was never added.
        EXPECT_FALSE(tables->Exist(QString::fromUtf8(c.table))
                     && tables->Item(Variant(QString::fromUtf8(c.table))) == table)
            << "the refused table is not added";
    }
}
