// The documented way to resolve a conflict of a batch update: edit in
// batch, another connection changes the row, Resync the underlying values,
// compare Value, OriginalValue and UnderlyingValue, then send the change
// again with UpdateBatch or give it up with CancelBatch. A row deleted
// elsewhere shows under adFilterConflictingRecords.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Every test starts from the same conflict on row A: rs holds 'nostro' as an unsent batch change
// over the 'letto A' it read, while the database already holds 'altrui'. Row B is left as
// inserted. cn reads and writes for rs, and other plays the second user.
class Conflicts : public SharedTablesTest {
protected:
    void SetUp() override
    {
        SharedTablesTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the code below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        try {
            for (const char *code : {"A", "B"})
                cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('%1', 'letto %1')")
                                .arg(QLatin1String(code)));
            other = db->connect();
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        // rs is opened after the inserts and before the other connection's UPDATE, so what it read
        // is 'letto A'. ORDER BY Codice makes A the first row, the one the edit below falls on.
        rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(QStringLiteral("SELECT OID, Codice, Descrizione FROM Articoli ORDER BY Codice"), Variant(cn),
                 adOpenStatic, adLockBatchOptimistic);
        // Our change, kept for the batch, and another's change of the same row.
        rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("nostro"));
        // Under adLockBatchOptimistic, Update keeps the change in the recordset and sends nothing.
        // That leaves the database free for the other connection's UPDATE and the conflict waiting
        // for UpdateBatch.
        rs->Update();
        other->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'altrui' WHERE Codice = 'A'"));
    }

    // Reads through a new query on cn, so the answer is what the database holds and not what rs
    // has cached.
    QString stored(const char *code)
    {
        auto r = cn->Execute(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = '%1'").arg(QLatin1String(code)));
        return r->Fields()->Item(0)->Value().toString();
    }
    // Reads from the current row of rs, so the cursor must stand on row A when a test asks for its
    // values. A name other than "Value" and "OriginalValue" gives the UnderlyingValue.
    QString value(const char *what)
    {
        const FieldPtr f = rs->Fields()->Item(QStringLiteral("Descrizione"));
        if (QLatin1String(what) == QLatin1String("Value")) return f->Value().toString();
        if (QLatin1String(what) == QLatin1String("OriginalValue")) return f->OriginalValue().toString();
        return f->UnderlyingValue().toString();
    }

    ConnectionPtr other;
    RecordsetPtr rs;
};

} // namespace

TEST_P(Conflicts, ResyncOfUnderlyingValuesLetsAConflictBeResolved)
{
    // Without the resync the batch finds the row changed and refuses it.
    EXPECT_NE(errorOf([&] { rs->UpdateBatch(); }).number(), 0);
    EXPECT_EQ(stored("A"), QStringLiteral("altrui"));

    // value() and Status() look at the current row, so the filter is cleared and the cursor put on
    // A, the first row by Codice, before the values are compared.
    rs->setFilter(int32_t(adFilterNone));
    rs->MoveFirst();
    // Only the underlying values are read again, so the pending 'nostro' survives and can be sent
    // a second time.
    rs->Resync(adAffectAll, adResyncUnderlyingValues);

    // One row of the table for each of the three values a field carries during a conflict. They
    // all differ here, so a mix-up between two of them shows.
    struct Value {
        const char *rule;
        const char *property;
        const char *expected;
    };
    const Value values[] = {
        {"Resync of underlying values does not overwrite Value", "Value", "nostro"},
        {"nor OriginalValue, the value as it was read", "OriginalValue", "letto A"},
        {"UnderlyingValue is the value the database holds now", "UnderlyingValue", "altrui"},
    };
    for (const Value &v : values) EXPECT_EQ(value(v.property), QString::fromLatin1(v.expected)) << v.rule;
    // Status is a set of bits, so the one of interest is masked out and others may be set beside
    // it.
    EXPECT_EQ(rs->Status() & adRecModified, adRecModified) << "pending updates are not canceled";

    // Sent again, the change finds the row by what the database now holds.
    rs->UpdateBatch();
    EXPECT_EQ(stored("A"), QStringLiteral("nostro"));
    // Once the batch is accepted there is no conflict left: the sent value is both the original
    // and the underlying one, ready for a later edit.
    EXPECT_EQ(value("OriginalValue"), QStringLiteral("nostro"));
    EXPECT_EQ(value("UnderlyingValue"), QStringLiteral("nostro"));
}

TEST_P(Conflicts, AConflictGivenUpWithCancelBatchLeavesTheOtherChange)
{
    // No UpdateBatch was tried here, so the cursor is still on row A, where SetUp left it.
    rs->Resync(adAffectAll, adResyncUnderlyingValues);
    rs->CancelBatch();
    EXPECT_EQ(stored("A"), QStringLiteral("altrui"));
    // The value goes back to 'letto A' and not to 'altrui', although the Resync has just fetched
    // the latter as the underlying value.
    EXPECT_EQ(value("Value"), QStringLiteral("letto A")) << "CancelBatch restores the value as it was read";

    // A full Resync brings the database's values and drops what is pending.
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("di nuovo"));
    // Update turns the edit into a pending batch change, which the pending records filter below
    // would show if the full Resync kept it.
    rs->Update();
    rs->Resync(adAffectAll, adResyncAllValues);
    EXPECT_EQ(value("Value"), QStringLiteral("altrui"));
    EXPECT_EQ(value("OriginalValue"), QStringLiteral("altrui"));
    rs->setFilter(int32_t(adFilterPendingRecords));
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_P(Conflicts, ARowDeletedElsewhereShowsAmongTheConflictingRecords)
{
    other->Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'B'"));
    // The Resync raises the error for B and still marks the row, which is what lets the filter
    // find it afterwards.
    EXPECT_EQ(errorOf([&] { rs->Resync(adAffectAll, adResyncUnderlyingValues); }).number(), AdoErrors::kRowDeleted);
    rs->setFilter(int32_t(adFilterConflictingRecords));
    // Only B counts as conflicting. Row A, with its pending change and a differing underlying
    // value, is not among the records shown.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Status() & adRecDBDeleted, adRecDBDeleted) << "the row B, gone from the database";
    EXPECT_EQ(errorOf([&] { rs->Resync(adAffectAll, 7); }).number(), AdoErrors::kInvalidArgument)
        << "a value that is no ResyncEnum value";
}

TEST_P(Conflicts, TheResyncCommandNeedsAUniqueTableAndReadOnlyClientRowsAreNotResynchronized)
{
    // The command returns the constant 'dal comando' as Descrizione, so the text found afterwards
    // tells where the row came from: 'dal comando' from the command, 'rilettura' from the table,
    // 'altrui' when nothing was read again.
    const QString byKey = QStringLiteral("SELECT OID, Codice, 'dal comando' AS Descrizione FROM Articoli WHERE OID = ?");
    struct Case {
        const char *rule;
        bool uniqueTable;
        QString command;
        int lockType;
        // What Supports(adResync) must answer. It is true even for the refused command, since that
        // case fails on its command and not on the kind of recordset.
        bool supported;
        int32_t error;
        const char *after;  // Descrizione of the row after the Resync
    };
    const std::vector<Case> cases = {
        {"with Unique Table set the Resync Command reads the row, its ? taking the key", true, byKey,
         adLockBatchOptimistic, true, 0, "dal comando"},
        {"without Unique Table the Resync Command is left aside and the row is read from its table", false, byKey,
         adLockBatchOptimistic, true, 0, "rilettura"},
        {"a Resync Command without a parameter for each key column is refused", true,
         QStringLiteral("SELECT OID, Codice, Descrizione FROM Articoli"), adLockBatchOptimistic, true,
         AdoErrors::kInvalidArgument, "altrui"},
        {"a read-only client recordset does not support Resync", false, QString(), adLockReadOnly, false,
         AdoErrors::kFeatureNotAvailable, "altrui"},
        {"an updatable client recordset supports Resync without any command", false, QString(), adLockOptimistic, true,
         0, "rilettura"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // The previous case left 'rilettura' in the row, so it is set back before each opening.
        other->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'altrui' WHERE Codice = 'A'"));
        auto r = Recordset::create();
        r->setCursorLocation(adUseClient);
        if (c.uniqueTable) r->Properties()->Item(QStringLiteral("Unique Table"))->setValue(QStringLiteral("Articoli"));
        r->Open(QStringLiteral("SELECT OID, Codice, Descrizione FROM Articoli ORDER BY Codice"), Variant(cn), adOpenStatic,
                c.lockType);
        if (!c.command.isEmpty()) r->Properties()->Item(QStringLiteral("Resync Command"))->setValue(c.command);
        // Changed after the opening, so the new text can reach r only through the Resync.
        other->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'rilettura' WHERE Codice = 'A'"));

        EXPECT_EQ(r->Supports(adResync), c.supported);
        if (c.error) EXPECT_EQ(hex(errorOf([&] { r->Resync(adAffectCurrent); }).number()), hex(c.error));
        else r->Resync(adAffectCurrent);
        // Checked after a refusal too: the row must still show the 'altrui' it was opened with.
        EXPECT_EQ(r->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(), QLatin1String(c.after));
    }
}

// Runs each test of the fixture once for every engine that allEngines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, Conflicts, ::testing::ValuesIn(allEngines()));
