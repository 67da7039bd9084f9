// Columns an upgrade adds to a table that holds rows: they take the values
// the table class gives a new row, a Boolean always, an empty table asks the
// class nothing, and a required reference without a value is refused.

#include "database_fixture.h"

#include "connection/modGlobal_catalog.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"
#include "upgrade/tableCheck_p.h"
#include "util/modOSWinUtil.h"

#include "ado/Catalog.h"

using com::Variant;

namespace {

// Fills the three user-level arguments of the column and reference declarations, which have to be
// passed to reach the arguments after them.
constexpr auto kNotGiven = krulUserMissingParam;
// The literal does not fit a signed 32-bit integer; the cast gives the negative number that the
// raised error carries.
constexpr int32_t kTableCreationFailed = int32_t(0x80040073);

// The target of the currency reference. It is declared whatever the version of Listini, so going
// from version 2 to 3 adds a column and a relation to Listini but no new table.
class Valute final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Valute")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Sigla"), krxdText, 3);
    }
};

/// Price lists: version 1 has a code; version 2 adds a flag and a note;
/// version 3 also a required currency. A new row gets the values of `newRow`.
class Listini final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<Listini> {
public:
    // One number drives both the version declared in the identity and the set of columns, so the
    // two cannot drift apart.
    explicit Listini(int version) : version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Listini"));
        identity.setVersion(version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        if (version < 2) return;
        // The final false declares the column optional. The Jet test depends on this: it checks
        // when the Boolean turns required while Note stays optional.
        col.Add(QStringLiteral("Attivo"), krxdBoolean, 0, {}, {}, kNotGiven, kNotGiven, kNotGiven, false);
        col.Add(QStringLiteral("Note"), krxdText, 20, {}, {}, kNotGiven, kNotGiven, kNotGiven, false);
        if (version < 3) return;
        // A reference named Valuta gives the table a column OID_Valuta. Rows set and read that
        // name, while error messages about the declaration quote Valuta.
        ref.Add(QStringLiteral("Valuta"), QStringLiteral("Valute"), false, false, {}, QStringLiteral("Sigla"), kNotGiven,
                kNotGiven, kNotGiven, {}, vybDefault, 1);
    }
    // The object hands itself out as the source of default values. This needs it to be owned by a
    // shared pointer already, so create it with make_shared; on a plain object shared_from_this
    // throws.
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void OnNewRow(clsDataSource &ds) override
    {
        // Counts the calls, so that a test can tell whether the class was asked at all, and how
        // often.
        ++newRows;
        // With an empty newRow nothing is set, and a required reference is then left without a
        // value.
        for (const auto &[column, value] : newRow) ds.setColValue(column, value);
    }

    int version;
    int newRows = 0;
    std::vector<std::pair<QString, Variant>> newRow;
};

class Prices final : public itfDefDatabase {
public:
    // Takes the table object from the test instead of making one, so the test can fill newRow
    // before the upgrade and read newRows after it.
    explicit Prices(std::shared_ptr<Listini> listini) : listini(std::move(listini)) {}
    void Define(clsDefTables &list) override
    {
        // Valute comes first because Listini refers to it from version 3 on.
        list.Add(std::make_shared<Valute>());
        list.Add(listini);
    }
    std::shared_ptr<Listini> listini;
};

class NewColumns : public kotest::EmptyArchive {
protected:
    /// Checks the archive against the declaration of that version; every
    /// relation gets its key when `allKeys` (servers key only required links
    /// of a parent by default).
    void upgrade(const std::shared_ptr<Listini> &listini, bool allKeys = false)
    {
        const auto cn = connect();
        // Has to be set before the check below runs on this connection.
        if (allKeys) cn->setReduceRelationsIndexing(true);
        clsKestrel::DefineDatabase(std::make_shared<Prices>(listini), QStringLiteral("Listini"),
                                   std::make_shared<kotest::Notifications>())
            ->DB_CheckUpdate(*cn);
    }
    bool hasColumn(const QString &name)
    {
        // Looks at the archive's own catalog, not at the declaration, so it tells what an upgrade
        // really left there. A missing table counts as a missing column.
        const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*connect()), QStringLiteral("Listini"));
        return physical && physical->Columns()->find(name) != nullptr;
    }
};

} // namespace

TEST_P(NewColumns, RowsTakeTheValuesOfANewRow)
{
    // Rows must exist before the second upgrade; that is what makes the new columns need values.
    upgrade(std::make_shared<Listini>(1));
    admin->execute(QStringLiteral("INSERT INTO Listini (Codice) VALUES ('L1'), ('L2')"));
    const auto listini = std::make_shared<Listini>(2);
    listini->newRow = {{QStringLiteral("Attivo"), Variant(true)}, {QStringLiteral("Note"), Variant(QStringLiteral("nuovo"))}};

    upgrade(listini);

    // One call serves both rows: the class is asked once, and its values go to every row already
    // there.
    EXPECT_EQ(listini->newRows, 1);
    EXPECT_EQ(column(QStringLiteral("SELECT Note FROM Listini ORDER BY Codice")), QStringList({"nuovo", "nuovo"}));
    // Compared with zero because engines may differ in the nonzero value they keep for true.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Listini WHERE Attivo<>0")).toLong(), 2);
}

TEST_P(NewColumns, AnEmptyTableAsksTheClassNothing)
{
    upgrade(std::make_shared<Listini>(1));
    // newRow stays empty, which does no harm: with no rows to fill, OnNewRow is not called, yet
    // the columns are still added.
    const auto listini = std::make_shared<Listini>(2);

    upgrade(listini);

    EXPECT_EQ(listini->newRows, 0);
    EXPECT_TRUE(hasColumn(QStringLiteral("Note")));
}

TEST_P(NewColumns, ARequiredReferenceWithoutAValueIsRefused)
{
    // Starting from version 2 leaves the reference as the only thing to add, so the refusal can
    // name nothing but Valuta.
    upgrade(std::make_shared<Listini>(2));
    admin->execute(QStringLiteral("INSERT INTO Listini (Codice) VALUES ('L1')"));

    // newRow is empty, so the existing row has no currency. All keys are asked for, so that
    // servers too try to make the relation.
    const com::ComError e = raisedError([&] { upgrade(std::make_shared<Listini>(3), true); });

    EXPECT_EQ(e.number(), kTableCreationFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral(
        "L'aggiunta dei Campi/Reference [Valuta] nella tabella [Listini] di tipo obbligatorio (Required) non è valida")))
        << e.description().toStdString();
    // The refusal must not cost data: the row that was there is still there.
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Listini")), QStringList{QStringLiteral("L1")});
    // Through the catalog the column added for it goes again.
    if (kind() == krxtSQLite) {
        EXPECT_FALSE(hasColumn(QStringLiteral("OID_Valuta")));
    }
}

TEST_P(NewColumns, ARequiredReferenceWithAValueLinksTheRowsThatWereThere)
{
    upgrade(std::make_shared<Listini>(2));
    // The key is given by hand so that newRow can point to it. The currency must exist before the
    // upgrade, or the linked rows would have no parent when the relation is made.
    admin->execute(QStringLiteral("INSERT INTO Valute (OID, Sigla) VALUES (7, 'EUR')"));
    admin->execute(QStringLiteral("INSERT INTO Listini (Codice) VALUES ('L1'), ('L2')"));
    const auto listini = std::make_shared<Listini>(3);
    listini->newRow = {{QStringLiteral("OID_Valuta"), Variant(7)}};

    upgrade(listini, true);

    EXPECT_EQ(column(QStringLiteral("SELECT OID_Valuta FROM Listini ORDER BY Codice")), QStringList({"7", "7"}));
    QString found;
    // The relation is looked up by its two ends, with the relation name left empty. The last
    // argument receives a name, which this test does not read.
    EXPECT_TRUE(modGlobal::ExistCatalogRelation(modGlobal::CatalogSource(*connect()), {},
                                                QStringLiteral("Listini"), QStringLiteral("OID_Valuta"),
                                                QStringLiteral("Valute"), QStringLiteral("OID"), found));
}

TEST_P(NewColumns, WithoutValuesTheKeyWaitsAndTheRowsStay)
{
    // This also creates Valute, so the later check can run on Listini alone and still find the
    // table the relation points to.
    upgrade(std::make_shared<Listini>(2));
    admin->execute(QStringLiteral("INSERT INTO Listini (Codice) VALUES ('L1')"));
    auto notes = std::make_shared<kotest::Notifications>();
    // The answer queued for the question that the failed relation will raise: no.
    notes->answers = {false};
    const auto cn = connect();
    cn->setReduceRelationsIndexing(true);
    const auto db = clsKestrel::DefineDatabase(std::make_shared<Prices>(std::make_shared<Listini>(3)),
                                               QStringLiteral("Listini"), notes);

    // No values for the new columns: the table class is not asked.
    db->Tables()->Item(Variant(QStringLiteral("Listini")))->DB_CheckUpdate(*cn, false);

    // Here the missing value ends in a question and not in an error: the check returns, and the
    // row is kept.
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Listini")), QStringList{QStringLiteral("L1")});
    // Stops the test when there is no question, because the next check reads the first one.
    ASSERT_EQ(notes->questions.size(), 1);
    EXPECT_TRUE(notes->questions[0].contains(QStringLiteral(
        "CREAZIONE RELAZIONE [Listini.OID_Valuta->Valute.OID] FALLITA: 1 righe esistenti non hanno un valore valido")))
        << notes->questions[0].toStdString();
}

// ------------------------------------------------------------------ rules of another DBMS over the catalog

namespace {

/// The column phases of one table as a DBMS's rules have them, over the
/// engine's catalog: for a table not there yet, or for the one there.
kestrel::tablecheck::Context catalogCheck(clsTable &table, clsConnection &cn, Kestrel_DatabaseType rules)
{
    kestrel::tablecheck::Context check{table, cn};
    // The rules are set by hand and may differ from the engine behind the connection. This lets
    // Jet's rules be tried on another engine's catalog.
    check.kind = rules;
    check.catalog = modGlobal::CatalogSource(cn).catalog();
    check.physical = modGlobal::GetCatalogTable(check.catalog, table.Name());
    check.isNew = !check.physical;
    if (check.isNew) {
        // The table object is only created and named here, not appended to the catalog, so
        // building the context writes nothing to the archive.
        check.physical = ado::Table::create();
        check.physical->setName(table.Name());
    }
    return check;
}

/// Debugging on while it lives.
struct Debugging {
    // Switching off in the destructor means that a failed assertion or an exception cannot leave
    // debugging on for later tests, some of which expect no questions.
    Debugging() { modOSWinUtil::SetDebugMode(true); }
    ~Debugging() { modOSWinUtil::SetDebugMode(false); }
};

} // namespace

TEST_P(NewColumns, WhereBooleansHoldNoNullAnOptionalOneIsMadeRequired)
{
    struct Case {
        Kestrel_DatabaseType rules;
        bool required;
    };
    // Jet 3.51 keeps a Boolean in a small integer, which holds Null.
    const Case cases[] = {{krxtMSJet, true}, {krxtMSJet351, false}, {kind(), false}};
    for (const Case &c : cases) {
        auto notes = std::make_shared<kotest::Notifications>();
        // Defined anew for each case because the pass changes the declared column itself. Once
        // Jet's rules had made Attivo required, the next case would start from that.
        const auto db = clsKestrel::DefineDatabase(std::make_shared<Prices>(std::make_shared<Listini>(2)),
                                                   QStringLiteral("Listini"), notes);
        const auto listini = db->Tables()->Item(Variant(QStringLiteral("Listini")));
        const auto cn = connect();
        auto check = catalogCheck(*listini, *cn, c.rules);

        kestrel::tablecheck::firstColumnPass(check);

        EXPECT_EQ(listini->Columns()->Item(QStringLiteral("Attivo"))->Required(), c.required) << c.rules;
        // The declaration and the physical column must agree: when the Boolean becomes required,
        // the nullable bit has to be clear in the column's attributes.
        const int attributes = check.physical->Columns()->Item(Variant(QStringLiteral("Attivo")))->Attributes();
        EXPECT_EQ((attributes & ado::adColNullable) == 0, c.required) << c.rules;
        EXPECT_FALSE(listini->Columns()->Item(QStringLiteral("Note"))->Required()) << "a Boolean only";
        EXPECT_TRUE(notes->questions.isEmpty()) << "told only while debugging";
    }

    // Created after the loop, whose cases expect silence, and alive to the end of the test.
    Debugging debugging;
    auto notes = std::make_shared<kotest::Notifications>();
    notes->answers = {false};
    const auto db = clsKestrel::DefineDatabase(std::make_shared<Prices>(std::make_shared<Listini>(2)),
                                               QStringLiteral("Listini"), notes);
    const auto cn = connect();
    auto check = catalogCheck(*db->Tables()->Item(Variant(QStringLiteral("Listini"))), *cn, krxtMSJet);
    kestrel::tablecheck::firstColumnPass(check);
    // Comparing the whole list also proves that Attivo is asked about once and Note not at all.
    EXPECT_EQ(notes->questions,
              QStringList{QStringLiteral("0 [Listini.Attivo] - Tipo di dato [Boolean] non supportato con valore "
                                         "opzionale (NULL) in MS Jet (Access), continuare impostandolo obbligatorio ?")});
}

TEST_P(NewColumns, ACompleteCheckUnderJet4RulesAsksAboutAKeyThatIsNoCounter)
{
    // Made by hand, so OID is a plain integer and not the counter the declaration asks for.
    admin->execute(QStringLiteral("CREATE TABLE Listini (OID INTEGER, Codice VARCHAR(10))"));
    admin->execute(QStringLiteral("INSERT INTO Listini (OID, Codice) VALUES (40, 'L1')"));
    auto notes = std::make_shared<kotest::Notifications>();
    const auto db = clsKestrel::DefineDatabase(std::make_shared<Prices>(std::make_shared<Listini>(1)),
                                               QStringLiteral("Listini"), notes);
    const auto listini = db->Tables()->Item(Variant(QStringLiteral("Listini")));
    const auto cn = connect();
    struct Case {
        Kestrel_DatabaseType rules;
        bool complete;
        bool asked;
    };
    // Both conditions are needed: Jet 4 rules and a complete check. Dropping the complete check,
    // or changing to Jet 3.51 or the engine's own rules, leaves no question.
    const Case cases[] = {{krxtMSJet, true, true}, {krxtMSJet, false, false}, {krxtMSJet351, true, false},
                          {kind(), true, false}};
    for (const Case &c : cases) {
        // The cases share one notification object, so its questions are cleared; otherwise the one
        // from the first case would be counted in the second.
        notes->questions.clear();
        notes->answers = {false};
        auto check = catalogCheck(*listini, *cn, c.rules);
        check.completeCheck = c.complete;

        kestrel::tablecheck::autoincrementPass(check);

        EXPECT_EQ(notes->questions.size(), c.asked ? 1 : 0) << c.rules << " " << c.complete;
    }
    // Runs the asking case once more to compare the full text, since the last case of the loop
    // asked nothing.
    notes->questions.clear();
    notes->answers = {false};
    auto check = catalogCheck(*listini, *cn, krxtMSJet);
    check.completeCheck = true;
    kestrel::tablecheck::autoincrementPass(check);
    EXPECT_EQ(notes->questions,
              QStringList{QStringLiteral("115 Campo autoincrementante [Listini.OID] non configurato correttamente\r\r"
                                         "Contattare il supporto per ripristinare la struttura del database...\r\r"
                                         "Continuare ?")});

    // A counter is left alone when its next key is past the rows' highest.
    admin->execute(QStringLiteral("DROP TABLE Listini"));
    // Now the table is made from its declaration, so OID is a real counter.
    upgrade(std::make_shared<Listini>(1));
    // A key written by hand, far above what a new counter would have reached: the next key must
    // then be 41 or more.
    admin->execute(QStringLiteral("INSERT INTO Listini (OID, Codice) VALUES (40, 'L1')"));
    notes->questions.clear();
    // The catalog is read through a connection opened after the table was made again, so the
    // context describes the new table and not the dropped one.
    const auto again = connect();
    auto counter = catalogCheck(*listini, *again, krxtMSJet);
    counter.completeCheck = true;
    kestrel::tablecheck::autoincrementPass(counter);
    EXPECT_TRUE(notes->questions.isEmpty());
    // Seed is read as the counter's next key. It must be past 40, or the next row added could
    // collide with the existing one.
    EXPECT_GT(counter.physical->Columns()->Item(Variant(QStringLiteral("OID")))->Properties()->Item(QStringLiteral("Seed"))
                  ->Value()
                  .toLong(),
              40);
}

// Runs every test above once for each engine in kEngines; kind() tells a test which one it is on.
INSTANTIATE_TEST_SUITE_P(Engines, NewColumns, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
