// The rows of the references system table that belong to a container table,
// read and deleted through a library connection on SQLite and MariaDB.

#include "connection/modGlobal_references.h"

#include "connection/modGlobal_recordset.h"

#include "test_connection_fixture.h"

using com::Variant;
using namespace kotest;

namespace {

// Gives each test a newly filled table and a library connection to it. Rows are written and
// checked through admin, so a fault in the library's own reading can't hide one in its deleting.
class ReferencesTable : public OnEngine {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines below already use its admin connection and
        // kind().
        OnEngine::SetUp();
        // Gives the column type's name in the SQL of the engine under test, so that one CREATE
        // TABLE serves them all.
        const auto type = [this](Kestrel_DataType t, int16_t size) {
            return modGlobal::GetADODataTypeNameForSQL(t, size, kind(), modGlobal::kNullable, false);
        };
        admin->execute(QStringLiteral("CREATE TABLE vy_References (OID %1, OID_ContainerTable %2, ReferenceName %3)")
                           .arg(modGlobal::GetAutoincFieldTypeForSQL(kind()), type(krxdInteger, 0), type(krxdText, 100)));
        // Cliente belongs to both containers, so a deletion that ignored the container would show.
        // O'Hara carries an apostrophe that must be quoted in SQL.
        const struct { int container; const char *name; } rows[] = {
            {1, "Cliente"}, {1, "Fornitore"}, {2, "Cliente"}, {1, "O'Hara"}};
        for (const auto &r : rows) {
            // The container is a number and goes in as it is; the name is formatted as a literal
            // for the engine, which takes care of the apostrophe.
            admin->execute(QStringLiteral("INSERT INTO vy_References (OID_ContainerTable, ReferenceName) VALUES (%1, %2)")
                               .arg(r.container)
                               .arg(modGlobal::FormatValueForQuery(Variant(r.name), krxdText, kind())));
        }
        cn = connect();
    }

    /// The reference names of a container table, read outside the library.
    QStringList names(int container) const
    {
        // Sorted by the query, so the tests can compare whole lists.
        auto rs = admin->query(QStringLiteral("SELECT ReferenceName FROM vy_References WHERE OID_ContainerTable = %1 "
                                              "ORDER BY ReferenceName")
                                   .arg(container));
        QStringList list;
        while (rs->next()) list << rs->value(0).toString();
        return list;
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(ReferencesTable, RowsOfAContainerAreReadOnTheSystemConnection)
{
    const auto rs = modGlobal::GetReferencesTableRows(*cn, Variant(int32_t(1)));

    QStringList read;
    while (!rs->EOF_()) {
        read << rs->Fields()->Item(QStringLiteral("ReferenceName"))->Value().toString();
        rs->MoveNext();
    }
    // The test relies on no particular order of the rows, so they are sorted before the
    // comparison.
    read.sort();
    EXPECT_EQ(read, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Fornitore"), QStringLiteral("O'Hara")}));
    modGlobal::CloseRecordset(rs);
}

TEST_P(ReferencesTable, OnlyTheNamedReferenceOfTheContainerIsDeleted)
{
    modGlobal::DeleteReferencesTableRow(*cn, Variant(int32_t(1)), QStringLiteral("Cliente"));
    modGlobal::DeleteReferencesTableRow(*cn, Variant(int32_t(1)), QStringLiteral("O'Hara"));
    // Container 1 has no such name: the call must delete nothing and raise no error.
    modGlobal::DeleteReferencesTableRow(*cn, Variant(int32_t(1)), QStringLiteral("Manca"));
    // The quotes and the OR belong to the name. Taken as one plain text it matches no row, and
    // Fornitore must still be there afterwards.
    modGlobal::DeleteReferencesTableRow(*cn, Variant(int32_t(1)), QStringLiteral("x' OR '1'='1"));

    EXPECT_EQ(names(1), QStringList{QStringLiteral("Fornitore")});
    // The Cliente of container 2 stays, although the same name was deleted from container 1.
    EXPECT_EQ(names(2), QStringList{QStringLiteral("Cliente")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferencesTable, ::testing::ValuesIn(kEngines), engineName);
