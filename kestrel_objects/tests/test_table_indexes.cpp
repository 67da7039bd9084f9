// The indexes of a table an upgrade finds on the database: through the
// catalog those it does not manage go, except the keys of relations, and a
// unique index declared plain is made again plain; by statements, an index
// found under another name with the declared columns stands for the
// declared one.

#include "database_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "util/modGlobal_names.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

namespace {

/// Stores: version 1 keys its zone uniquely; version 2 indexes the
/// description and keys the zone no longer uniquely.
class Magazzini final : public itfDefTable {
public:
    explicit Magazzini(int version) : version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Magazzini"));
        identity.setVersion(version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        col.Add(QStringLiteral("Zona"), krxdText, 10);
        col.Add(QStringLiteral("Note"), krxdText, 10);
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("Zona"), version == 1);
        if (version > 1) inx.Add(QStringLiteral("Descrizione"), false);
    }
    int version;
};

class Stores final : public itfDefDatabase {
public:
    explicit Stores(int version) : version(version) {}
    void Define(clsDefTables &list) override { list.Add(std::make_shared<Magazzini>(version)); }
    int version;
};

class TableIndexes : public kotest::EmptyArchive {
protected:
    void upgrade(int version)
    {
        cn = connect();
        clsKestrel::DefineDatabase(std::make_shared<Stores>(version), QStringLiteral("Magazzini"),
                                   std::make_shared<kotest::Notifications>())
            ->DB_CheckUpdate(*cn);
    }
    /// Whether the index exists, and then whether it is unique.
    std::optional<bool> index(const QString &name) const
    {
        QString found;
        bool unique = false;
        if (!modGlobal::ExistCatalogIndex(modGlobal::CatalogSource(*cn), QStringLiteral("Magazzini"), name, {}, found,
                                          unique))
            return std::nullopt;
        return unique;
    }
    QString declared(const char *column) const
    {
        return modGlobal::GetIndexName(QStringLiteral("Magazzini"), QString::fromLatin1(column));
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(TableIndexes, AnUpgradeKeepsTheIndexesItManages)
{
    upgrade(1);
    admin->execute(QStringLiteral("INSERT INTO Magazzini (Codice, Descrizione, Zona, Note) VALUES ('M1', 'Centrale', "
                                  "'Nord', 'x'), ('M2', 'Porto', 'Sud', 'x')"));
    admin->execute(QStringLiteral("CREATE INDEX ix_Estraneo ON Magazzini (Note)"));
    admin->execute(QStringLiteral("CREATE INDEX rl_Tenuto ON Magazzini (Note)"));
    admin->execute(QStringLiteral("CREATE INDEX alt_Descrizione ON Magazzini (Descrizione)"));

    upgrade(2);

    EXPECT_TRUE(index(QStringLiteral("rl_Tenuto")).has_value());
    EXPECT_EQ(index(declared("Codice")), std::optional<bool>(true));
    if (cn->UseDirectSqlForDDL()) {
        // Statements only add: what the server has stays, and the index
        // under another name stands for the declared one.
        EXPECT_TRUE(index(QStringLiteral("ix_Estraneo")).has_value());
        EXPECT_TRUE(index(QStringLiteral("alt_Descrizione")).has_value());
        EXPECT_FALSE(index(declared("Descrizione")).has_value());
        return;
    }
    // Through the catalog the indexes are made as declared.
    EXPECT_FALSE(index(QStringLiteral("ix_Estraneo")).has_value());
    EXPECT_FALSE(index(QStringLiteral("alt_Descrizione")).has_value());
    EXPECT_EQ(index(declared("Descrizione")), std::optional<bool>(false));
    EXPECT_EQ(index(declared("Zona")), std::optional<bool>(false));
    admin->execute(
        QStringLiteral("INSERT INTO Magazzini (Codice, Descrizione, Zona, Note) VALUES ('M3', 'Molo', 'Nord', 'x')"));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Magazzini ORDER BY Codice")), QStringList({"M1", "M2", "M3"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, TableIndexes, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
