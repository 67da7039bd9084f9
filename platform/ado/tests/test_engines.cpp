// The data access objects through each engine: the same behaviour on the
// embedded archive and on the server.

#include "AdoTestSupport.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Stream.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// State is a set of bit flags, so a wait loop masks it with both busy bits and ends once neither
// is set, whether the open succeeded or failed.
constexpr int kBusy = adStateExecuting | adStateFetching;

// Runs each test body once for every engine in the list at the end. The helpers work on cn unless
// another connection is passed, which lets a test look at the same tables from a second session.
class OnEngine : public SharedTablesTest {
protected:
    RecordsetPtr open(const QString &sql, int lock = adLockOptimistic, ConnectionPtr on = nullptr)
    {
        auto rs = Recordset::create();
        // With a client cursor the rows are held on this side, so a recordset keeps showing what
        // it read until it is requeried or resynced. Many tests below depend on that gap between
        // held and stored rows.
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(on ? on : cn), adOpenStatic, lock);
        return rs;
    }
    // Reads through a fresh statement, so it shows what the database holds and not what an open
    // recordset remembers. No row gives an empty Variant, while a stored NULL gives a Null one.
    Variant scalar(const QString &sql, ConnectionPtr on = nullptr)
    {
        auto rs = (on ? on : cn)->Execute(sql);
        return rs->EOF_() ? Variant() : rs->Fields()->Item(0)->Value();
    }
    // Under an optimistic lock Update writes the row at once; under a batch lock it stays pending.
    // Either way the new row is left current, so a caller can read its generated OID next.
    void add(Recordset &rs, const QString &code, const Variant &description, double price = 1)
    {
        rs.AddNew();
        rs.Fields()->Item(QStringLiteral("Codice"))->setValue(code);
        rs.Fields()->Item(QStringLiteral("Descrizione"))->setValue(description);
        rs.Fields()->Item(QStringLiteral("Prezzo"))->setValue(price);
        rs.Update();
    }
    Variant field(Recordset &rs, const char *name) { return rs.Fields()->Item(QString::fromLatin1(name))->Value(); }
};

} // namespace

TEST_P(OnEngine, WriteThroughInsertsUpdatesAndDeletesWithIdentityValues)
{
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));

    add(*rs, QStringLiteral("A1"), QStringLiteral("primo"));
    // The identity is read from the row just added, without a requery: Update has to bring the
    // generated number back into the current row.
    const int first = field(*rs, "OID").toLong();
    add(*rs, QStringLiteral("A2"), QStringLiteral("secondo"));

    EXPECT_GT(first, 0);
    // The second number is exactly one higher, which holds because no other insert into the table
    // comes between the two.
    EXPECT_EQ(field(*rs, "OID").toLong(), first + 1);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 2);

    rs->MoveFirst();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("cambiato"));
    rs->Update();
    // Once a write succeeds, the written value becomes the new original, so a later edit is
    // compared with "cambiato" and not with "primo".
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Descrizione"))->OriginalValue().toString(), QStringLiteral("cambiato"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE OID = %1").arg(first)).toString(),
              QStringLiteral("cambiato"));

    // The current row is still the first one, since Update does not move. Deleting it reaches the
    // database at once and leaves only A2 in the recordset.
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli WHERE OID = %1").arg(first)).toLong(), 0);
}

TEST_P(OnEngine, ALoopThatDeletesRowsAsItWalksThemRunsToTheEnd)
{
    // The row deleted stays current until MoveNext goes past it, the last
    // row left too: the loop ends on EOF instead of a move from EOF.
    struct Case {
        const char *name;
        std::function<bool(const QString &)> deleted;
        QStringList left;
    };
    // The predicate picks the rows to delete by code, and the list holds the codes that have to
    // remain. The cases cover a deletion at the start, at the end, everywhere and nowhere.
    const std::vector<Case> cases = {
        {"every row", [](const QString &) { return true; }, {}},
        {"the last row only", [](const QString &c) { return c == QLatin1String("A3"); }, {"A1", "A2"}},
        {"the first and the last", [](const QString &c) { return c != QLatin1String("A2"); }, {"A2"}},
        {"none", [](const QString &) { return false; }, {"A1", "A2", "A3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is refilled for each case, because the previous one has deleted rows from it.
        cn->Execute(QStringLiteral("DELETE FROM Articoli"));
        cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('A1'), ('A2'), ('A3')"));
        auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
        int walked = 0;
        try {
            while (!rs->EOF_()) {
                ++walked;
                // Delete does not step forward by itself. The MoveNext below runs whether or not
                // the row was deleted, so no row is skipped and none is visited twice.
                if (c.deleted(field(*rs, "Codice").toString())) rs->Delete();
                rs->MoveNext();
            }
        } catch (const com::ComError &e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        // Three rows are visited whatever was deleted: a count of 2 would mean a row was skipped
        // after a deletion.
        EXPECT_EQ(walked, 3);
        EXPECT_TRUE(rs->EOF_());
        EXPECT_EQ(rs->BOF(), c.left.isEmpty()) << "no row left: BOF and EOF both";
        QStringList left;
        // The remaining codes come from a second recordset, so the comparison is with the stored
        // rows and not with the ones rs still holds.
        for (auto stored = open(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice")); !stored->EOF_();
             stored->MoveNext())
            left << field(*stored, "Codice").toString();
        EXPECT_EQ(left, c.left);
    }
}

TEST_P(OnEngine, AnUpdateOfARowGoneElsewhereFailsButOneThatChangesNothingDoesNot)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('A1', 'uno'), ('A2', 'due')"));
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
    auto other = db->connect();

    // The value set equals the stored one. Some servers report rows changed and not rows matched,
    // and a count of 0 for such a write must not be taken for a missing row.
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("uno"));
    rs->Update();  // matched, though nothing changed

    // The row disappears after rs has read it, so rs still holds A2 and can move to it and edit
    // it.
    other->Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A2'"));
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("tre"));
    EXPECT_EQ(hex(errorOf([&] { rs->Update(); }).number()), hex(AdoErrors::kRowGone));
    // A failed Update leaves the edit open with its values, so the caller may correct or drop it.
    // It is cancelled here before the Delete is tried on the same row.
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->CancelUpdate();
    EXPECT_EQ(hex(errorOf([&] { rs->Delete(); }).number()), hex(AdoErrors::kRowGone));
}

TEST_P(OnEngine, UpdateCriteriaDecideWhichChangesElsewhereMakeAWriteFail)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita) VALUES ('A1', 'uno', 1), ('A2', 'due', 2)"));
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
    auto other = db->connect();
    // rs read quantities 1 and 2 before this, and the database now holds 11 and 12. The column
    // changed here is not the one rs edits below.
    other->Execute(QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 10"));

    // With the key alone in the comparison the row is still found by its OID, and the changed
    // quantity does not stand in the way.
    rs->Properties()->Item(QStringLiteral("Update Criteria"))->setValue(int32_t(adCriteriaKey));
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("UNO"));
    rs->Update();  // only the key is compared

    // The property can be changed on an open recordset and governs the writes that follow. For A2
    // the held quantity 2 no longer equals the stored 12, so no row matches and the write counts
    // as a row gone.
    rs->Properties()->Item(QStringLiteral("Update Criteria"))->setValue(int32_t(adCriteriaAllCols));
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("DUE"));
    EXPECT_EQ(hex(errorOf([&] { rs->Update(); }).number()), hex(AdoErrors::kRowGone));
    rs->CancelUpdate();
    // Delete goes by the same criteria as Update, so it fails on the same row for the same reason.
    EXPECT_EQ(hex(errorOf([&] { rs->Delete(); }).number()), hex(AdoErrors::kRowGone));

    // The first row took its new text; the second keeps the old one, as both its update and its
    // delete were refused.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A1'")), Variant(QStringLiteral("UNO")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A2'")), Variant(QStringLiteral("due")));
}

TEST_P(OnEngine, TwoConnectionsSeeEachOthersCommittedRows)
{
    auto other = db->connect();
    auto mine = open(QStringLiteral("SELECT * FROM Articoli"));
    add(*mine, QStringLiteral("A1"), QStringLiteral("da uno"));

    // Outside a transaction the insert is committed by the time Update returns, so the other
    // connection sees it straight away.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli"), other).toString(), QStringLiteral("da uno"));

    other->BeginTrans();
    auto theirs = open(QStringLiteral("SELECT * FROM Articoli"), adLockOptimistic, other);
    add(*theirs, QStringLiteral("B1"), QStringLiteral("da due"));
    // The row B1 is written but not committed, so this connection still counts 1. The read also
    // has to return while the other transaction is open, not wait for it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 1);
    other->CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 2);

    // mine still holds just the row it added; Requery runs its statement again and picks up B1,
    // giving 2.
    mine->Requery();
    EXPECT_EQ(mine->RecordCount(), 2);
}

TEST_P(OnEngine, ARolledBackTransactionLeavesNothing)
{
    cn->BeginTrans();
    // The recordset is opened on cn, so its inserts belong to the transaction begun there,
    // together with the UPDATE executed directly.
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));
    add(*rs, QStringLiteral("A1"), QStringLiteral("uno"));
    add(*rs, QStringLiteral("A2"), QStringLiteral("due"));
    cn->Execute(QStringLiteral("UPDATE Articoli SET Quantita = 5"));
    cn->RollbackTrans();

    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 0);
    // The rollback has ended the transaction, so a commit after it has nothing to end and raises
    // an error instead of passing silently.
    EXPECT_EQ(errorOf([&] { cn->CommitTrans(); }).number(), int32_t(0x8004D00E));
}

TEST_P(OnEngine, ValuesReachTheDatabaseBoundWhateverTheyHold)
{
    // Quotes, a NUL, accented letters and pattern characters. The length 10 (3 + 1 + 6) is passed
    // for the second text because a length found by looking for the terminator would stop at the
    // embedded NUL.
    const QString texts[] = {
        QStringLiteral("O'Brien \"x\"; DROP TABLE Articoli; --"),
        QString::fromUtf16(u"nul\u0000dentro", 10),
        QStringLiteral("città più è"),
        QStringLiteral("%_\\*?"),
    };
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));
    int n = 0;
    for (const QString &t : texts) add(*rs, QStringLiteral("C%1").arg(n++), t);
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("typed"));
    // The column keeps four decimals, so 1.23456789 is stored as 1.2346, which is 12346 in the
    // scaled form compared below.
    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(1.23456789);
    rs->Fields()->Item(QStringLiteral("Data"))->setValue(com::makeDate(2024, 2, 29, 23, 59, 58));
    rs->Fields()->Item(QStringLiteral("Attivo"))->setValue(true);
    rs->Fields()->Item(QStringLiteral("Note"))->setValue(QString(20000, QLatin1Char('n')));
    rs->Update();

    // Ordered by OID the rows come back in the order they were added, so the loop can compare them
    // with the texts one by one.
    auto back = open(QStringLiteral("SELECT * FROM Articoli ORDER BY OID"), adLockReadOnly);
    for (const QString &t : texts) {
        EXPECT_EQ(field(*back, "Descrizione").toString(), t);
        back->MoveNext();
    }
    // The loop has moved past the four texts, so the current row is now "typed", the fifth.
    EXPECT_EQ(field(*back, "Prezzo"), Variant(com::Currency::fromScaled(12346)));
    EXPECT_EQ(field(*back, "Data"), Variant(com::makeDate(2024, 2, 29, 23, 59, 58)));
    EXPECT_EQ(field(*back, "Attivo"), Variant(true));
    EXPECT_EQ(field(*back, "Note").toString().size(), 20000);
    // Four texts and the typed row make 5. The table still being there also shows that the DROP
    // TABLE text was stored as data.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 5);
}

TEST_P(OnEngine, DatabaseErrorsReachTheCallerWithTheLibrarysNumbers)
{
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));
    add(*rs, QStringLiteral("A1"), QStringLiteral("uno"));

    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("A1"));
    // A1 is already stored and Codice has a unique index, so the database itself refuses this
    // insert.
    const com::ComError dup = errorOf([&] { rs->Update(); });
    EXPECT_EQ(hex(dup.number()), hex(AdoErrors::kGeneric));
    // Only the stem is compared, without regard to case, so that both "duplicate" and "duplicato"
    // satisfy it.
    EXPECT_TRUE(dup.description().contains(QStringLiteral("duplicat"), Qt::CaseInsensitive)) << dup.description().toStdString();
    EXPECT_TRUE(dup.description().startsWith(QLatin1Char('['))) << dup.description().toStdString();
    // The failure is also recorded on the connection, where callers that read its Errors
    // collection find one entry.
    EXPECT_EQ(cn->Errors()->Count(), 1);
    rs->CancelUpdate();

    auto righe = open(QStringLiteral("SELECT * FROM Righe"));
    righe->AddNew();
    // No article has this number, so the foreign key from Righe to Articoli refuses the row.
    righe->Fields()->Item(QStringLiteral("OID_Articolo"))->setValue(9999);
    const com::ComError fk = errorOf([&] { righe->Update(); });
    // The stem fits both "integrity" and "integrità"; the space before it requires it to start a
    // word.
    EXPECT_TRUE(fk.description().contains(QStringLiteral(" integrit"), Qt::CaseInsensitive)) << fk.description().toStdString();
    righe->CancelUpdate();

    EXPECT_EQ(hex(errorOf([&] { open(QStringLiteral("SELECT Nessuna FROM Articoli")); }).number()),
              hex(AdoErrors::kSyntaxOrColumn));
    // SHAPE statements are refused at each of three entry points: a recordset's Open, a
    // connection's Execute and a command's Execute. The second one has a leading space and small
    // letters, so the check cannot rest on the exact first characters.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("SHAPE {SELECT * FROM Articoli} AS a")); }).number(),
              AdoErrors::kFeatureNotAvailable);
    EXPECT_EQ(errorOf([&] { cn->Execute(QStringLiteral(" shape {SELECT * FROM Articoli} AS a")); }).number(),
              AdoErrors::kFeatureNotAvailable);
    auto shape = Command::create();
    shape->setActiveConnection(Variant(cn));
    shape->setCommandText(QStringLiteral("SHAPE {SELECT * FROM Articoli} AS a"));
    EXPECT_EQ(errorOf([&] { shape->Execute(); }).number(), AdoErrors::kFeatureNotAvailable);
}

TEST_P(OnEngine, AQueryTellsWhetherItGivesAnyRowWithItsMarkersBound)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo) VALUES ('A1', 1), ('A2', 2), ('A3', 2)"));
    auto cmd = Command::create();
    cmd->setActiveConnection(Variant(cn));
    cmd->setCommandText(QStringLiteral("SELECT Codice FROM Articoli WHERE Prezzo = ?"));
    // The parameter is a variant, so the same one can carry an integer or no value at all in the
    // cases below.
    cmd->Parameters()->Append(cmd->CreateParameter({}, adVariant, adParamInput, 0, Variant(int32_t(2))));
    struct Case {
        Variant price;
        bool any;
    };
    // The stored prices are 1, 2 and 2: the value 2 finds two rows, 1 finds one and 5 finds none.
    // An empty value must find none either, and must not raise an error.
    for (const Case &c : {Case{Variant(int32_t(2)), true}, Case{Variant(int32_t(5)), false},
                          Case{Variant(int32_t(1)), true}, Case{Variant(), false}}) {
        // Only the value changes between runs. The command and its text stay the same, so each
        // answer has to follow the value bound now and not an earlier one.
        cmd->Parameters()->Item(Variant(int32_t(0)))->setValue(c.price);
        EXPECT_EQ(cmd->AnyRow(), c.any) << c.price.toString().toStdString();
    }
    // Inside a transaction the rows written in it count.
    cn->BeginTrans();
    // Price 5 gave no row in the loop above. With A4 inserted the answer becomes true, and after
    // the rollback it is false again.
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo) VALUES ('A4', 5)"));
    cmd->Parameters()->Item(Variant(int32_t(0)))->setValue(Variant(int32_t(5)));
    EXPECT_TRUE(cmd->AnyRow());
    cn->RollbackTrans();
    EXPECT_FALSE(cmd->AnyRow());

    cmd->setCommandText(QStringLiteral("SELECT Codice FROM Mancante WHERE Prezzo = ?"));
    // A missing table has to come out as an error, not as "no row"; which number it carries is
    // left open here.
    EXPECT_NE(errorOf([&] { cmd->AnyRow(); }).number(), 0);
    cn->Close();
    // The command still refers to the connection after it is closed. It reports the connection as
    // unusable instead of answering false.
    EXPECT_EQ(errorOf([&] { cmd->AnyRow(); }).number(), AdoErrors::kInvalidConnection);
}

TEST_P(OnEngine, TheFourSchemaRowsetsDescribeTablesColumnsIndexesAndKeys)
{
    // The restrictions go by position, and empty ones do not restrict: catalog, schema, then table
    // name. The name is given in small letters and still finds the table; the result is lowered
    // before comparing, since engines may keep its case differently.
    auto tables = cn->OpenSchema(adSchemaTables, Variant(com::SafeArray::fromList({Variant(), Variant(), Variant("articoli")})));
    ASSERT_EQ(tables->RecordCount(), 1);
    EXPECT_EQ(field(*tables, "TABLE_NAME").toString().toLower(), QStringLiteral("articoli"));
    EXPECT_EQ(field(*tables, "TABLE_TYPE").toString(), QStringLiteral("TABLE"));

    auto columns = cn->OpenSchema(adSchemaColumns, Variant(com::SafeArray::fromList({Variant(), Variant(), Variant("Articoli")})));
    EXPECT_EQ(names(*columns, QStringLiteral("COLUMN_NAME")),
              QStringList({"OID", "Codice", "Descrizione", "Prezzo", "Data", "Attivo", "Quantita", "Note"}));
    // The search starts from the first record, not from the current one, because listing the names
    // has already walked through the rowset.
    columns->Find(QStringLiteral("COLUMN_NAME = 'Codice'"), 0, adSearchForward, Variant(int32_t(adBookmarkFirst)));
    EXPECT_EQ(field(*columns, "CHARACTER_MAXIMUM_LENGTH").toLong(), 20);
    EXPECT_EQ(field(*columns, "IS_NULLABLE"), Variant(false));
    EXPECT_EQ(field(*columns, "ORDINAL_POSITION").toLong(), 2);

    // For indexes the table name is the fifth restriction, after catalog, schema, index name and
    // type.
    auto indexes = cn->OpenSchema(adSchemaIndexes,
                                  Variant(com::SafeArray::fromList({Variant(), Variant(), Variant(), Variant(), Variant("Articoli")})));
    indexes->setFilter(QStringLiteral("PRIMARY_KEY = True"));
    ASSERT_EQ(indexes->RecordCount(), 1);
    EXPECT_EQ(field(*indexes, "COLUMN_NAME").toString(), QStringLiteral("OID"));
    // A new filter replaces the previous one and is not added to it; the two together would match
    // nothing, as the primary key is on OID.
    indexes->setFilter(QStringLiteral("COLUMN_NAME = 'Codice'"));
    ASSERT_EQ(indexes->RecordCount(), 1);
    EXPECT_EQ(field(*indexes, "UNIQUE"), Variant(true));
    EXPECT_EQ(field(*indexes, "INDEX_NAME").toString(), QStringLiteral("Articoli_Codice"));

    // The first three restrictions describe the table referred to and the last three the table
    // that refers. Articoli in the third place therefore asks for the keys pointing at it, and the
    // answer is the one from Righe.
    auto keys = cn->OpenSchema(adSchemaForeignKeys, Variant(com::SafeArray::fromList(
                                                        {Variant(), Variant(), Variant("Articoli"), Variant(), Variant(), Variant()})));
    ASSERT_EQ(keys->RecordCount(), 1);
    EXPECT_EQ(field(*keys, "FK_TABLE_NAME").toString().toLower(), QStringLiteral("righe"));
    EXPECT_EQ(field(*keys, "FK_COLUMN_NAME").toString(), QStringLiteral("OID_Articolo"));
    EXPECT_EQ(field(*keys, "PK_COLUMN_NAME").toString(), QStringLiteral("OID"));
    EXPECT_EQ(field(*keys, "FK_NAME").toString(), QStringLiteral("rl_Righe_Articolo"));
}

TEST_P(OnEngine, XmlRoundTripKeepsFieldsValuesNullsAndPendingChanges)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo, Data, Attivo, Quantita) VALUES "
                               "('A1', 'uno', 1.5, '2024-01-31 10:00:00', 1, 3), ('A2', NULL, 2.25, NULL, 0, NULL), "
                               "('A3', 'tre', NULL, '2024-03-01 00:00:00', 1, 7)"));
    // Under the batch lock each Update and Delete below stays pending in the recordset, and the
    // database is unchanged until UpdateBatch.
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"), adLockBatchOptimistic);
    // The text holds markup characters, quotes and a line break, which would damage the XML or be
    // altered on reading if they were not escaped.
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("uno <&> 'bis'\n"));
    rs->Update();
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant::null());
    rs->Update();
    rs->MoveNext();
    // The changes now cover each kind: A1 and A2 modified, A3 deleted and, with the next line, A4
    // added.
    rs->Delete();
    add(*rs, QStringLiteral("A4"), QStringLiteral("nuovo"), 4.5);

    auto stream = Stream::create();
    stream->Open();
    rs->Save(Variant(stream), adPersistXML);
    // Save has left the stream positioned after what it wrote, so it is set back to the start for
    // ReadText. No such step comes before the Open below, which gets the stream after it has been
    // read.
    stream->setPosition(0);
    EXPECT_TRUE(stream->ReadText().startsWith(QStringLiteral("<xml xmlns:s")));
    auto back = Recordset::create();
    back->Open(Variant(stream));

    ASSERT_EQ(back->Fields()->Count(), rs->Fields()->Count());
    for (int i = 0; i < rs->Fields()->Count(); ++i) {
        EXPECT_EQ(back->Fields()->Item(i)->Name(), rs->Fields()->Item(i)->Name());
        EXPECT_EQ(back->Fields()->Item(i)->Type(), rs->Fields()->Item(i)->Type());
        EXPECT_EQ(back->Fields()->Item(i)->DefinedSize(), rs->Fields()->Item(i)->DefinedSize());
    }
    // Four records are held, but the deleted A3 is not counted: A1, A2 and A4 remain.
    EXPECT_EQ(back->RecordCount(), 3);
    rs->MoveFirst();
    // Both recordsets step together from their first row, so each row is compared with its
    // counterpart, including Null values and the pending status.
    while (!rs->EOF_()) {
        for (int i = 0; i < rs->Fields()->Count(); ++i) EXPECT_EQ(back->Fields()->Item(i)->Value(), rs->Fields()->Item(i)->Value()) << i;
        EXPECT_EQ(back->Status(), rs->Status());
        rs->MoveNext();
        back->MoveNext();
    }
    back->setFilter(int32_t(adFilterPendingRecords));
    // The filter on pending records also brings back the deleted row: two modified, one deleted
    // and one added make 4.
    EXPECT_EQ(back->RecordCount(), 4);
    back->setFilter(int32_t(adFilterNone));

    // A recordset loaded from a stream has no connection, so one is set before its pending changes
    // can be sent. The reloaded copy does the writing, which shows that it kept original values as
    // well as current ones.
    back->setActiveConnection(Variant(cn));
    back->UpdateBatch();
    auto now = open(QStringLiteral("SELECT Codice, Descrizione, Prezzo FROM Articoli ORDER BY Codice"), adLockReadOnly);
    EXPECT_EQ(names(*now, QStringLiteral("Codice")), QStringList({"A1", "A2", "A4"}));
    now->MoveFirst();
    EXPECT_EQ(field(*now, "Descrizione").toString(), QStringLiteral("uno <&> 'bis'\n"));
    now->MoveNext();
    EXPECT_TRUE(field(*now, "Prezzo").isNull());
}

TEST_P(OnEngine, FieldsNameTheirBaseColumnsAndRefuseValuesTheColumnCannotHold)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('A1')"));
    // One key field, one renamed column and one computed value. The OID has to be selected, as it
    // identifies the row when the renamed field is written back.
    auto rs = open(QStringLiteral("SELECT a.OID, a.Codice AS Cod, a.Prezzo * 2 AS Doppio FROM Articoli a"));

    auto cod = rs->Fields()->Item(QStringLiteral("Cod"));
    EXPECT_EQ(cod->Properties()->Item(QStringLiteral("BASECOLUMNNAME"))->Value().toString(), QStringLiteral("Codice"));
    EXPECT_EQ(cod->Properties()->Item(QStringLiteral("BASETABLENAME"))->Value().toString().toLower(), QStringLiteral("articoli"));
    EXPECT_EQ(cod->DefinedSize(), 20);
    // A computed value comes from no single column, so its base table is Null and there is nowhere
    // to write it.
    EXPECT_TRUE(rs->Fields()->Item(QStringLiteral("Doppio"))->Properties()->Item(QStringLiteral("BASETABLENAME"))->Value().isNull());
    EXPECT_TRUE(rs->Fields()->Item(QStringLiteral("OID"))->Properties()->Item(QStringLiteral("ISAUTOINCREMENT"))->Value().toBool());
    EXPECT_EQ(cod->Attributes() & adFldMayBeNull, 0);

    // The column holds 20 characters and does not allow NULL, so 21 characters and Null are both
    // refused at the assignment, before any Update reaches the database.
    EXPECT_EQ(errorOf([&] { cod->setValue(QString(21, QLatin1Char('x'))); }).number(), AdoErrors::kMultipleStep);
    EXPECT_EQ(errorOf([&] { cod->setValue(Variant::null()); }).number(), AdoErrors::kMultipleStep);
    // The refused values leave the field usable. The write goes to the base column Codice,
    // although the field is called Cod here.
    cod->setValue(QStringLiteral("A9"));
    rs->Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Codice FROM Articoli")).toString(), QStringLiteral("A9"));
}

TEST_P(OnEngine, ResyncRereadsRowsAndMarksThoseGoneFromTheDatabase)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('A1', 'uno'), ('A2', 'due')"));
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
    auto other = db->connect();
    other->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'UNO' WHERE Codice = 'A1'"));
    other->Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A2'"));

    // Only the current row, A1, is read again. A2 is still held as it was, though the database has
    // already lost it.
    rs->Resync(adAffectCurrent);
    EXPECT_EQ(field(*rs, "Descrizione").toString(), QStringLiteral("UNO"));

    rs->MoveNext();
    // The statement given here is used to read the row again, with its marker filled from the
    // row's key.
    rs->Properties()->Item(QStringLiteral("Resync Command"))
        ->setValue(QStringLiteral("SELECT * FROM Articoli WHERE OID = ?"));
    // No row comes back for A2: the call raises an error, the row is marked as deleted in the
    // database and it no longer counts among the records.
    EXPECT_EQ(hex(errorOf([&] { rs->Resync(adAffectCurrent); }).number()), hex(AdoErrors::kRowDeleted));
    EXPECT_EQ(rs->Status(), adRecDBDeleted);
    EXPECT_EQ(rs->RecordCount(), 1);
}

// Filters set again and again on "field = number" (a cross table finding a
// cell's rows) follow values read back from the database.
TEST_P(OnEngine, AFilterOnAKeyFollowsTheValuesAResyncReadsBack)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita) VALUES ('A1', 'uno', 1), "
                               "('A2', 'due', 2), ('A3', 'tre', 2)"));
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
    // The clone shares its rows with rs but has a filter and a position of its own, so filtering
    // it does not move rs.
    auto copy = rs->Clone();
    const auto filtered = [&](const char *criteria) {
        copy->setFilter(QString::fromUtf8(criteria));
        return names(*copy, QStringLiteral("Codice"));
    };
    EXPECT_EQ(filtered("Quantita = 2"), QStringList({"A2", "A3"}));
    // The same filter a second time has to give the same rows. Whatever is kept to answer it
    // faster must be dropped once the Resync below changes the values.
    EXPECT_EQ(filtered("Quantita = 2"), QStringList({"A2", "A3"}));
    auto other = db->connect();
    other->Execute(QStringLiteral("UPDATE Articoli SET Quantita = 2 WHERE Codice = 'A1'"));
    other->Execute(QStringLiteral("UPDATE Articoli SET Quantita = 7 WHERE Codice = 'A3'"));

    // The reread goes through rs while the filters are set on the clone. A1 goes from 1 to 2 and
    // A3 from 2 to 7, so 2 now finds A1 and A2, and 7 finds A3.
    rs->Resync(adAffectAll);

    EXPECT_EQ(filtered("Quantita = 2"), QStringList({"A1", "A2"}));
    EXPECT_EQ(filtered("Quantita = 7"), QStringList({"A3"}));
}

TEST_P(OnEngine, ADetachedRecordsetKeepsItsEditsLocal)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('A1', 'uno'), ('A2', 'due')"));
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));

    // Without a connection, Update and Delete change only the rows held here.
    rs->setActiveConnection(Variant::nothing());
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("locale"));
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    // Attaching the connection again does not send the earlier edits: the recordset counts one
    // row, while the database still has both with their old text.
    rs->setActiveConnection(Variant(cn));

    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A1'")).toString(), QStringLiteral("uno"));
}

TEST_P(OnEngine, RowsAddedAfterTheUniqueTableChangedGoToTheTableNowNamed)
{
    // Rows made here name no base table: "Unique Table" alone says where
    // they go, and the insert kept for the first table must not serve the
    // second, nor a clone's insert its own.
    for (const char *table : {"Primi", "Secondi"}) {
        // The column types for price and flag come from the engine under test, since the engines
        // name them differently. The two tables are alike, so the table name is the only thing
        // that tells the inserts apart.
        cn->Execute(QStringLiteral("CREATE TABLE %1 (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Price %2, Day DATETIME, Flag %3)")
                        .arg(QLatin1String(table), db->currencyType(), db->booleanType()));
    }
    auto rs = fabricated({}, adLockOptimistic);
    rs->setActiveConnection(Variant(cn));
    auto clone = rs->Clone();
    const auto addTo = [](Recordset &r, const char *table, int id) {
        // The table is named before AddNew, so each row has its destination settled when Update
        // writes it.
        r.Properties()->Item(QStringLiteral("Unique Table"))->setValue(QString::fromLatin1(table));
        r.AddNew();
        r.Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(id));
        r.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("riga %1").arg(id));
        r.Update();
    };
    // The order goes to the first table, to the second and back to the first, so an insert kept
    // from an earlier call would show up as a row in the wrong table. The clone then writes to the
    // second table by its own setting.
    addTo(*rs, "Primi", 1);
    addTo(*rs, "Secondi", 2);
    addTo(*rs, "Primi", 3);
    addTo(*clone, "Secondi", 4);

    const auto ids = [&](const char *table) {
        QStringList out;
        auto r = cn->Execute(QStringLiteral("SELECT Id, Name FROM %1 ORDER BY Id").arg(QLatin1String(table)));
        for (; !r->EOF_(); r->MoveNext())
            out << r->Fields()->Item(0)->Value().toString() + QLatin1Char(':') + r->Fields()->Item(1)->Value().toString();
        return out;
    };
    EXPECT_EQ(ids("Primi"), (QStringList{QStringLiteral("1:riga 1"), QStringLiteral("3:riga 3")}));
    EXPECT_EQ(ids("Secondi"), (QStringList{QStringLiteral("2:riga 2"), QStringLiteral("4:riga 4")}));
    // The clone's row is counted here too, because a recordset and its clones share one set of
    // rows: three added through rs and one through the clone.
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_P(OnEngine, RowsAddedKeepTheirValuesThroughEditsClonesAndTheCloseOfTheirRecordset)
{
    // Rows added and written share memory their store hands out: a row
    // changed, copied as its original, or still read by a clone after the
    // recordset that added it closed, keeps its own values.
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));
    // The prices come out as 1.5, 3 and 4.5, which the texts compared at the end contain.
    for (int i = 1; i <= 3; ++i) add(*rs, QStringLiteral("A%1").arg(i), QStringLiteral("riga %1 è nuova").arg(i), i * 1.5);
    auto clone = rs->Clone();

    rs->MoveFirst();
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("cambiata"));
    EXPECT_EQ(field(*rs, "Descrizione").toString(), QStringLiteral("cambiata"));
    // The edit must leave the original untouched: if both shared the same memory, the original
    // would already read "cambiata".
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Descrizione"))->OriginalValue().toString(), QStringLiteral("riga 2 è nuova"));
    rs->Update();
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("annullata"));
    // The third row goes back to the text it was added with, so "annullata" must not appear in
    // what the clone reads.
    rs->CancelUpdate();
    // The clone is still open, so the shared rows have to outlive the recordset that added them.
    rs->Close();

    QStringList seen;
    for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext())
        seen << field(*clone, "Codice").toString() + QLatin1Char('=') + field(*clone, "Descrizione").toString() + QLatin1Char('/')
                + QString::number(field(*clone, "Prezzo").toDouble());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A1=riga 1 è nuova/1.5"), QStringLiteral("A2=cambiata/3"),
                                 QStringLiteral("A3=riga 3 è nuova/4.5")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A2'")).toString(), QStringLiteral("cambiata"));
    clone->Close();
}

TEST_P(OnEngine, RowsReadKeepTheirValuesThroughEditsClonesAndTheCloseOfTheirRecordset)
{
    // A row read, changed, copied as its original, or read by a clone after
    // the recordset that read it closed, keeps its own values; a long text
    // reads back whole.
    const QString longNote = QString(12000, QChar(0xE8)) + QStringLiteral("fine");
    // Row 1 carries the long note of 12000 + 4 = 12004 characters. Row 2 has a NULL description,
    // which is why the quotes are part of the inserted argument and not of the statement.
    for (int i = 1; i <= 3; ++i) {
        cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo, Note) VALUES ('L%1', %2, %3, '%4')")
                        .arg(i)
                        .arg(i == 2 ? QStringLiteral("NULL") : QStringLiteral("'letta %1 è vecchia'").arg(i))
                        .arg(i * 2.5)
                        .arg(i == 1 ? longNote : QStringLiteral("nota %1").arg(i)));
    }
    // Writes each row as code, description, price and length of the note. It starts with
    // MoveFirst, so the position it is called at does not matter, and it leaves the recordset at
    // EOF.
    const auto describe = [this](Recordset &rs) {
        QStringList seen;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            const Variant description = field(rs, "Descrizione");
            seen << field(rs, "Codice").toString() + QLatin1Char('=')
                        + (description.isNull() ? QStringLiteral("<null>") : description.toString()) + QLatin1Char('/')
                        + QString::number(field(rs, "Prezzo").toDouble()) + QLatin1Char('/')
                        + QString::number(field(rs, "Note").toString().size());
        }
        return seen;
    };
    const QString sql = QStringLiteral("SELECT * FROM Articoli WHERE Codice LIKE 'L%' ORDER BY Codice");
    auto rs = open(sql);
    auto clone = rs->Clone();
    EXPECT_EQ(field(*rs, "Note").toString(), longNote);

    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("cambiata"));
    // The original is Null, and it has to stay distinct from an empty text after the field has
    // been given a value.
    EXPECT_TRUE(rs->Fields()->Item(QStringLiteral("Descrizione"))->OriginalValue().isNull());
    rs->Update();
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("annullata"));
    rs->CancelUpdate();
    rs->Close();

    // Row 2 shows its written text and row 3 its old one, as that edit was cancelled. The short
    // notes, "nota 2" and "nota 3", have 6 characters each.
    const QStringList expected{QStringLiteral("L1=letta 1 è vecchia/2.5/12004"), QStringLiteral("L2=cambiata/5/6"),
                               QStringLiteral("L3=letta 3 è vecchia/7.5/6")};
    EXPECT_EQ(describe(*clone), expected);
    clone->Close();
    // Opened again, the recordset reads the rows as they now stand.
    rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
    EXPECT_EQ(describe(*rs), expected);
    // describe() has left the recordset at EOF, so it goes back to L1 before the long note is
    // compared in full.
    rs->MoveFirst();
    EXPECT_EQ(field(*rs, "Note").toString(), longNote);
    rs->Close();
}

TEST_P(OnEngine, CommandsBindTypedParametersToTheirMarkers)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo) VALUES ('A1', 1), ('A2', 2)"));
    auto cmd = Command::create();
    cmd->setActiveConnection(Variant(cn));
    cmd->setCommandText(QStringLiteral("UPDATE Articoli SET Descrizione = ?, Prezzo = ? WHERE Codice = ?"));
    // Markers are filled in the order the parameters are appended: description, price, code. The
    // quotes in this value are data, so the WHERE clause still selects A2 alone.
    cmd->Parameters()->Append(cmd->CreateParameter(QStringLiteral("d"), adBSTR, adParamInput, 50, Variant("x' OR '1'='1")));
    // The text "7" is converted to the parameter's type and stored as 7.0000, which is 70000 in
    // scaled form.
    cmd->Parameters()->Append(cmd->CreateParameter(QStringLiteral("p"), adCurrency, adParamInput, 0, Variant("7")));
    cmd->Parameters()->Append(cmd->CreateParameter(QStringLiteral("c"), adBSTR, adParamInput, 20, Variant("A2")));

    // Starts at a number no statement can report, so a count that was never written would be
    // noticed.
    int affected = -5;
    cmd->Execute(&affected);

    EXPECT_EQ(affected, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A2'")).toString(), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A2'")), Variant(com::Currency::fromScaled(70000)));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A1'")).isNull());

    cmd->setCommandText(QStringLiteral("SELECT Codice FROM Articoli WHERE Prezzo > ?"));
    // The new text has a single marker, so the other two parameters are removed and the price is
    // left as the first one.
    cmd->Parameters()->Delete(Variant("d"));
    cmd->Parameters()->Delete(Variant("c"));
    // The prices are now 1 and 7, so only A2 lies above 1.5.
    cmd->Parameters()->Item(Variant("p"))->setValue(1.5);
    auto rs = cmd->Execute();
    EXPECT_EQ(names(*rs, QStringLiteral("Codice")), QStringList({"A2"}));
    EXPECT_EQ(rs->ActiveCommand(), cmd);
}

TEST_P(OnEngine, AnAsynchronousOpenRunsApartUntilDoneOrCanceled)
{
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('A1'), ('A2'), ('A3')"));
    auto slow = Recordset::create();
    slow->Open(db->slowQuery(), Variant(cn), adOpenStatic, adLockReadOnly, adAsyncExecute);

    EXPECT_EQ(slow->State(), adStateExecuting);
    // While the statement runs the recordset has no rows to count, so the call raises an error at
    // once instead of waiting for the result.
    EXPECT_EQ(errorOf([&] { slow->RecordCount(); }).number(), AdoErrors::kStillExecuting);
    const auto start = std::chrono::steady_clock::now();
    slow->Cancel();
    // Cancel has to stop the statement, not wait for it to finish; the limit leaves room for a
    // slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(slow->State(), adStateClosed);
    // The connection is still usable after the cancelled statement.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Articoli")).toLong(), 3);

    auto quick = Recordset::create();
    quick->Open(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice"), Variant(cn), adOpenStatic, adLockReadOnly,
                adAsyncExecute);
    // The deadline ends the wait if the open never finishes, and the ASSERT below then reports it
    // instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((quick->State() & kBusy) && std::chrono::steady_clock::now() < deadline) QThread::msleep(2);
    ASSERT_EQ(quick->State(), adStateOpen);
    EXPECT_EQ(names(*quick, QStringLiteral("Codice")), QStringList({"A1", "A2", "A3"}));

    auto bad = Recordset::create();
    // The column does not exist, but Open does not raise the error, since it returns before the
    // statement has run. The recordset ends up closed and the error is found in the connection's
    // collection.
    bad->Open(QStringLiteral("SELECT Nessuna FROM Articoli"), Variant(cn), adOpenStatic, adLockReadOnly, adAsyncExecute);
    while (bad->State() & kBusy) QThread::msleep(2);
    EXPECT_EQ(bad->State(), adStateClosed);
    EXPECT_EQ(hex(cn->Errors()->Item(Variant(int32_t(0)))->Number()), hex(AdoErrors::kSyntaxOrColumn));
}

TEST_P(OnEngine, AnAsynchronousOpenReportsExecutingThenFetchingThenOpen)
{
    constexpr int kRows = 200000;
    auto rs = Recordset::create();
    rs->Open(db->slowStartQuery(kRows), Variant(cn), adOpenStatic, adLockReadOnly, adAsyncExecute);

    // The state is noted right after Open and then only when it differs from the last one noted,
    // so the list holds the sequence of states and not the number of polls.
    std::vector<int> states{rs->State()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((states.back() & kBusy) && std::chrono::steady_clock::now() < deadline) {
        // Events are processed on each turn, so work the open hands back to this thread can run
        // while the loop polls.
        QCoreApplication::processEvents();
        if (const int s = rs->State(); s != states.back()) states.push_back(s);
    }

    // The comparison is exact: a state that is skipped, repeated or left too early fails it. The
    // large number of rows makes fetching last long enough for the loop to see it.
    EXPECT_EQ(states, (std::vector<int>{adStateExecuting, adStateFetching, adStateOpen}));
    ASSERT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->RecordCount(), kRows);
    rs->MoveLast();
    // The last row carries the number 200000, so the rows are complete and in order, not just
    // counted.
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("N"))->Value().toLong(), kRows);
}

TEST_P(OnEngine, AnAsynchronousOpenCanBeCanceledWhileFetching)
{
    auto rs = Recordset::create();
    rs->Open(db->slowStartQuery(200000), Variant(cn), adOpenStatic, adLockReadOnly, adAsyncExecute);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (rs->State() == adStateExecuting && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents();
    // The rest makes sense only during fetching; if the rows had already all arrived, the moves
    // below would be allowed.
    ASSERT_EQ(rs->State(), adStateFetching);

    // Moving is refused while rows are still coming in, even though some may already be there.
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }).number(), AdoErrors::kStillExecuting);
    // Close also abandons a fetch in progress. It is a choice of the caller and not a failure, so
    // the connection's Errors collection stays empty.
    rs->Close();

    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(cn->Errors()->Count(), 0);
}

// A filter takes a letter with a combining accent as the precomposed
// letter, as its "=" and the sort do, whatever form the engine kept; the
// accent still tells the letter from the plain one, and case counts for
// nothing.
TEST_P(OnEngine, AFilterMatchesALetterWhetherItsAccentIsComposedOrCombining)
{
    auto rs = open(QStringLiteral("SELECT * FROM Articoli"));
    add(*rs, QStringLiteral("P"), QStringLiteral("\u00e0lfa"));    // precomposed
    add(*rs, QStringLiteral("D"), QStringLiteral("a\u0300lfa"));   // combining accent
    add(*rs, QStringLiteral("U"), QStringLiteral("\u00c0LFA"));    // capital, precomposed
    add(*rs, QStringLiteral("N"), QStringLiteral("alfa"));
    add(*rs, QStringLiteral("B"), QStringLiteral("beta"));
    // Opened again in code order, so the rows found by each filter are listed as B, D, N, P, U and
    // can be compared as one text.
    rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));

    // The pattern 'a*' finds N alone: D also begins with a plain "a" in its stored form, but the
    // combining accent after it makes it a different letter. '*LFA' finds the four words ending
    // that way, as neither the accent before it nor case matters.
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"Descrizione LIKE 'a*'", "N"},
        {u"Descrizione LIKE '\u00e0*'", "D P U"},
        {u"Descrizione LIKE 'a\u0300*'", "D P U"},
        {u"Descrizione LIKE '\u00c0L*'", "D P U"},
        {u"Descrizione LIKE '*LFA'", "D N P U"},
        {u"Descrizione LIKE '*\u00e0l*'", "D P U"},
        {u"Descrizione NOT LIKE '\u00e0*'", "B N"},
        {u"Descrizione = '\u00e0lfa'", "D P U"},
        {u"Descrizione = 'alfa'", "N"},
    };
    for (const auto &[criteria, codes] : cases) {
        // Setting a filter goes to its first matching row, so the loop below starts there without
        // a MoveFirst, even though the previous case ended at EOF.
        rs->setFilter(QString::fromUtf16(criteria));
        QStringList found;
        for (; !rs->EOF_(); rs->MoveNext()) found << field(*rs, "Codice").toString();
        EXPECT_EQ(found.join(QLatin1Char(' ')), QString::fromLatin1(codes)) << QString::fromUtf16(criteria).toStdString();
    }
}

// The engine list is evaluated when the tests are registered, so each one appears as a separate
// test for every engine returned.
INSTANTIATE_TEST_SUITE_P(Engines, OnEngine, ::testing::ValuesIn(allEngines()));
