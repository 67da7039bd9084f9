// A table's definition from its class: the reference indexes the database
// asks for, and a child declared before its parent.

#include "declared_table.h"

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using com::Variant;

namespace {

// A database made of whatever table classes a test puts in. They are added in the order of the
// vector, and that order matters, since a parent has to be defined before its child.
class Definition final : public itfDefDatabase {
public:
    std::vector<std::shared_ptr<itfDefTable>> classes;
    bool improveReferencesIndexing = false;
    void Define(clsDefTables &list) override
    {
        for (const auto &c : classes) list.Add(c);
        list.setImproveReferencesIndexing(improveReferencesIndexing);
    }
};

// Declares a table from its name, an optional parent and an optional structure. Without a
// structure the table gets a single text column, Nome, enough for tests that look only at names
// and order. The lambda copies name and parent because the declaration outlives this call and may
// be evaluated later.
std::shared_ptr<itfDefTable> named(const QString &name, const QString &parent = {},
                                   kotest::DeclaredTable::Structure structure = {})
{
    return kotest::declaredTable(
        [=](clsDefTableIdentity &i) {
            i.setTableName(name);
            i.setParentTableName(parent);
        },
        structure ? structure : [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Nome"), krxdText, 20);
        });
}

// Three tables where Vendite refers to the other two: Cliente as a single reference, Articoli as a
// multiple one through the closing true. Only the improve flag differs between two calls, so any
// difference in the indexes comes from it.
std::shared_ptr<Definition> sales(bool improve)
{
    auto d = std::make_shared<Definition>();
    d->improveReferencesIndexing = improve;
    d->classes = {named(QStringLiteral("Clienti")), named(QStringLiteral("Articoli")),
                  named(QStringLiteral("Vendite"), {}, [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                      col.Add(QStringLiteral("Numero"), krxdInteger);
                      ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"));
                      ref.Add(QStringLiteral("Articoli"), QStringLiteral("Articoli"), true);
                  })};
    return d;
}

} // namespace

TEST(TableDefinition, ASingleReferenceIsIndexedWhenTheDatabaseAsks)
{
    // The names are built by the library's own function rather than spelled out, so the lookups
    // follow its naming rule. The same names serve for both databases.
    const QString cliente = modGlobal::GetIndexName(QStringLiteral("Vendite"), QStringLiteral("Cliente"));
    const QString articoli = modGlobal::GetIndexName(QStringLiteral("Vendite"), QStringLiteral("Articoli"));

    const auto improvedDb = clsKestrel::DefineDatabase(sales(true), QStringLiteral("Vendite"));
    const auto plainDb = clsKestrel::DefineDatabase(sales(false), QStringLiteral("Vendite"));
    const auto improved = improvedDb->Tables()->Item(Variant(QStringLiteral("Vendite")))->Indexes();
    const auto plain = plainDb->Tables()->Item(Variant(QStringLiteral("Vendite")))->Indexes();

    ASSERT_TRUE(improved->Exist(cliente));
    const auto index = improved->Item(cliente);
    // The index starts with the reference's column, the prefix OID_ plus the reference's name, and
    // ends with the row's own OID. It is not unique because many sales may share one customer.
    EXPECT_EQ(index->GetFields(), QStringLiteral("OID_Cliente,OID"));
    EXPECT_FALSE(index->Unique());
    EXPECT_TRUE(index->SystemIndex());
    EXPECT_FALSE(improved->Exist(articoli)) << "a multiple reference is kept in its own table";
    EXPECT_FALSE(plain->Exist(cliente));
}

TEST(TableDefinition, AChildDeclaredBeforeItsParentIsRefused)
{
    auto d = std::make_shared<Definition>();
    // Clienti names Soggetti as its parent but stands before it in the list, so the parent is
    // still unknown when the child is defined.
    d->classes = {named(QStringLiteral("Clienti"), QStringLiteral("Soggetti")), named(QStringLiteral("Soggetti"))};

    // The refusal comes from defining the database alone; no connection is opened.
    const com::ComError e = raisedError([&] { clsKestrel::DefineDatabase(d, QStringLiteral("Vendite")); });

    // Library errors are numbered as an offset from kErrorBase, so the code has to be added to the
    // base before comparing.
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrMissingTable);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Definire la Tabella [Soggetti] prima della Tabella [Clienti]")))
        << e.description().toStdString();
}
