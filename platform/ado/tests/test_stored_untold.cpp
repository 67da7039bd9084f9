// A new row stored at once for the one listener that does the recordset's
// events' work: inserted and appended as AddNew, its first values and Update
// store it, current, telling nobody; refused or failed with nothing changed.

#include "AdoTestSupport.h"
#include "EventRecorder.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

class StoredUntold : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        db = EngineDatabase::create(GetParam());
        cn = db->connect();
        db->createSharedTables(*cn);
        cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita) VALUES ('A001', 'Prima', 1)"));
        rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(QStringLiteral("SELECT OID, Codice, Descrizione, Quantita, Note FROM Articoli"), Variant(cn),
                 adOpenStatic, adLockOptimistic);
        rs->addEventListener(sink);
    }

    /// The values of a new row by field, with the ones given marked.
    struct Given {
        std::vector<Variant> values = std::vector<Variant>(5, Variant::null());
        std::vector<uint8_t> given = std::vector<uint8_t>(5, 0);
        Given &set(int field, const Variant &v)
        {
            values[size_t(field)] = v;
            given[size_t(field)] = 1;
            return *this;
        }
    };

    /// The current row as its fields read.
    QStringList current() const
    {
        QStringList out;
        for (int i = 1; i < rs->Fields()->Count(); ++i) {
            const Variant v = rs->Fields()->Item(i)->Value();
            out << (v.isNull() ? QStringLiteral("<null>") : v.typeName() + QLatin1Char(':') + v.toString());
        }
        return out;
    }
    int64_t stored() const
    {
        return cn->Execute(QStringLiteral("SELECT COUNT(*) FROM Articoli"))->Fields()->Item(0)->Value().toLong();
    }

    std::unique_ptr<EngineDatabase> db;
    ConnectionPtr cn;
    RecordsetPtr rs;
    std::shared_ptr<Recorder> sink = std::make_shared<Recorder>();
};

} // namespace

TEST_P(StoredUntold, StoresAndShowsTheRowTheWholeAddStoresTellingNobody)
{
    // The whole add: AddNew, the first values put, Update.
    rs->AddNew();
    rs->putFirstAddedValue(*rs->Fields()->Item(1), Variant(QStringLiteral("N001")));
    rs->putFirstAddedValue(*rs->Fields()->Item(2), Variant(QStringLiteral("Nuovo")));
    // A value of another kind is converted as the field takes it.
    rs->putFirstAddedValue(*rs->Fields()->Item(3), Variant(int16_t(3)));
    rs->Update();
    const QStringList whole = current();
    const int64_t wholeKey = rs->Fields()->Item(0)->Value().toLong();
    sink->log.clear();

    Given row;
    row.set(1, Variant(QStringLiteral("N002"))).set(2, Variant(QStringLiteral("Nuovo"))).set(3, Variant(int16_t(3)));
    ASSERT_TRUE(rs->AppendStoredUntold(*sink, row.values, row.given));
    EXPECT_TRUE(sink->log.isEmpty()) << sink->log.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    // Current, the key the insert gave in its field, as the whole add leaves it.
    QStringList untold = current();
    ASSERT_FALSE(untold.isEmpty());
    EXPECT_EQ(untold.takeFirst(), QStringLiteral("String:N002"));
    QStringList expected = whole;
    expected.removeFirst();
    EXPECT_EQ(untold, expected);
    EXPECT_EQ(rs->Fields()->Item(0)->Value().toLong(), wholeKey + 1);
    EXPECT_EQ(row.values[0].toLong(), wholeKey + 1);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(stored(), 3);
    // The rows walked are the three stored, the new one last.
    EXPECT_EQ(names(*rs, QStringLiteral("Codice")), QStringList({"A001", "N001", "N002"}));
    const auto back = cn->Execute(QStringLiteral("SELECT Descrizione, Quantita, Note FROM Articoli WHERE Codice = 'N002'"));
    EXPECT_EQ(back->Fields()->Item(0)->Value().toString(), QStringLiteral("Nuovo"));
    EXPECT_EQ(back->Fields()->Item(1)->Value().toLong(), 3);
    EXPECT_TRUE(back->Fields()->Item(2)->Value().isNull());
}

TEST_P(StoredUntold, ARefusedValueOrAFailedInsertRaisesWithNothingChangedAndAnotherListenerStopsIt)
{
    rs->MoveFirst();
    sink->log.clear();
    const struct {
        const char *name;
        Given row;
    } failing[] = {
        {"a text for a whole number", Given().set(1, Variant(QStringLiteral("N003"))).set(3, Variant(QStringLiteral("tre")))},
        {"the code of the stored row", Given().set(1, Variant(QStringLiteral("A001"))).set(3, Variant(int32_t(2)))},
    };
    for (const auto &f : failing) {
        SCOPED_TRACE(f.name);
        Given row = f.row;
        EXPECT_THROW(rs->AppendStoredUntold(*sink, row.values, row.given), com::ComError);
        EXPECT_TRUE(sink->log.isEmpty()) << sink->log.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(rs->EditMode(), adEditNone);
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->Fields()->Item(1)->Value().toString(), QStringLiteral("A001"));
        EXPECT_EQ(stored(), 1);
    }
    // Heard by another listener too, nothing is done.
    const auto other = std::make_shared<Recorder>();
    rs->addEventListener(other);
    Given row;
    row.set(1, Variant(QStringLiteral("N004")));
    EXPECT_FALSE(rs->AppendStoredUntold(*sink, row.values, row.given));
    EXPECT_TRUE(other->log.isEmpty());
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(stored(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredUntold, ::testing::ValuesIn(allEngines()));
