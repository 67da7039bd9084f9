// A row of a child table in the shared archive: its own columns and its
// parent's are one row to the caller, written and deleted together, on
// every lock mode and engine.

#include "multiuser_fixture.h"


using com::Variant;

namespace {

/// Servizi as a declaration that names no parent.
class tblServiziUnnamedParent final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Servizi"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Ore"), krxdDouble);
    }
};

class ChildRows : public kotest::ShopInUse {
protected:
    /// Adds a service (a child row of Articoli) through `cn` and returns its OID.
    Variant addService(const std::shared_ptr<clsConnection> &cn, const QString &code, double hours, double price)
    {
        auto ds = table(QStringLiteral("Servizi"))->GetDataSource(cn, QStringLiteral("1 = 0"));
        return ds->AddRow({{QStringLiteral("Codice"), Variant(code)},
                           {QStringLiteral("Prezzo"), Variant(price)},
                           {QStringLiteral("Ore"), Variant(hours)}});
    }
    /// A connection of mario's with the lock mode given.
    std::shared_ptr<clsConnection> till(Kestrel_LockMode mode)
    {
        auto cn = workstation(mode);
        login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA2"));
        return cn;
    }
};

} // namespace

TEST_P(ChildRows, OwnColumnThenParentColumnAreWrittenAsOneRow)
{
    for (const auto mode : {oloLockNone, oloLockEditRow}) {
        SCOPED_TRACE(int(mode));
        const QString code = QStringLiteral("S%1").arg(int(mode));
        auto cn = till(mode);
        addService(cn, code, 1.0, 10.0);
        auto ds = table(QStringLiteral("Servizi"))->GetDataSource(cn, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setMultiUserDataLock(mode);
        ASSERT_TRUE(ds->RowFirst());

        ds->setColValue(QStringLiteral("Ore"), Variant(2.0));
        ds->setColValue(QStringLiteral("Prezzo"), Variant(20.0));
        ds->UpdateRow();

        EXPECT_EQ(price(code), 20.0);
        const auto stored = table(QStringLiteral("Servizi"))->GetDataSource(mario, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ASSERT_TRUE(stored->RowFirst());
        EXPECT_EQ(stored->ColValue(QStringLiteral("Ore")).toDouble(), 2.0);
        cn->Disconnect(true);
    }
}

TEST_P(ChildRows, DeletingTheSelectionTakesEveryChildRowWithItsParentPart)
{
    for (const auto mode : {oloLockNone, oloLockEditRow}) {
        for (const bool moved : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lock " << int(mode) << (moved ? ", after RowFirst" : ""));
            auto cn = till(mode);
            for (const char *code : {"D1", "D2", "D3"}) addService(cn, QString::fromLatin1(code), 1.0, 5.0);
            auto ds = table(QStringLiteral("Servizi"))->GetDataSource(cn);
            ds->setMultiUserDataLock(mode);
            if (moved) { ASSERT_TRUE(ds->RowFirst()); }

            EXPECT_TRUE(ds->DeleteSelectedRows(true));

            EXPECT_EQ(rowCount(QStringLiteral("Servizi")), 0);
            EXPECT_EQ(rowCount(QStringLiteral("Articoli")), 0) << "the parent part goes with each row";
            EXPECT_EQ(rowCount(QStringLiteral("vy_LockedRows")), 0);
            cn->Disconnect(true);
        }
    }
}

TEST_P(ChildRows, TheParentRowIsBuiltOnTheParentTableEvenWhenTheChildNeverNamedIt)
{
    // Only the library's internal setter makes this state: the parent is
    // linked but the child's declaration never named it.
    auto halfDeclared = clsDatabaseInternal::Create(QStringLiteral("Negozio"), ollItalian);
    auto parent = clsDatabaseInternal::AddTable(*halfDeclared, std::make_shared<kotest::tblArticoli>());
    auto child = clsDatabaseInternal::AddTable(*halfDeclared, std::make_shared<tblServiziUnnamedParent>());
    clsTableInternal::SetParentTable(*child, parent);
    auto cn = workstation(oloLockNone);
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA2"));
    cn->UserLogin(QStringLiteral("mario"), halfDeclared);
    auto ds = child->GetDataSource(cn, QStringLiteral("1 = 0"));

    ds->NewRow({{QStringLiteral("Ore"), Variant(1.0)}});

    EXPECT_EQ(ds->GetParent(true, vybDefault, oqoSimple, {}, false)->Table()->ObjectName(), QStringLiteral("Articoli"))
        << "a parent built on the child's own table starts a parent of its own, without end";
}

INSTANTIATE_TEST_SUITE_P(Engines, ChildRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
