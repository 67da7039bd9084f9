// A custom column made of segments (a prefix and a number): whether the rows
// read have all its segments, and a filter on the column built on them when
// the rows lack the column itself.

#include "datasource_fixture.h"

#include "definitions/clsDefColumn.h"

using com::Variant;

namespace {

class tblCodici final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Codici"));
        identity.setDescription(QStringLiteral("Codici"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Prefisso"), krxdText, 2);
        col.Add(QStringLiteral("Numero"), krxdText, 3);
        col.Add(QStringLiteral("Nota"), krxdText, 20);
        col.Add(QStringLiteral("Codice"), krxdText, 0, QStringLiteral("Prefisso & Numero"));
        col.Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("Prefisso & '-' & Numero"));
    }
};

class DataSourceSegments : public kotest::DataSourceArchive {
protected:
    void addTables() override { codici = clsDatabaseInternal::AddTable(*db, std::make_shared<tblCodici>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Codici (Prefisso, Numero, Nota) VALUES "
                                      "('AB', '001', 'uno'), ('AB', '002', 'due'), ('CD', '001', 'tre')"));
    }

    /// The codes' data source reading only `fields` (all when empty), open.
    std::shared_ptr<clsDataSource> reading(const QString &fields)
    {
        auto ds = source(codici);
        if (!fields.isEmpty()) ds->setSelFields(fields + QLatin1Char(',') + codici->OIDColumnName());
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }

    std::shared_ptr<clsTable> codici;
};

} // namespace

TEST_P(DataSourceSegments, ACustomColumnIsFoundByItsSegmentsInTheRowsRead)
{
    struct Case {
        const char *fields, *name;
        bool found;
        const char *segments;
    };
    const Case cases[] = {
        {"Prefisso,Numero", "Codice", true, "Prefisso,Numero"},
        {"", "codice", true, "Prefisso,Numero"},
        {"Prefisso,Nota", "Codice", false, "Prefisso"},
        {"Numero", "Codice", false, ""},
        {"", "Prefisso", false, ""},  // a plain column, even one read
        {"", "Inesistente", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " / " + c.name);
        auto ds = reading(QLatin1String(c.fields));
        std::shared_ptr<clsDefColumn> column;
        QString segments = QStringLiteral("stale");

        const bool found = ds->ColExistCustomSegments(QLatin1String(c.name), column, segments);

        EXPECT_EQ(found, c.found);
        EXPECT_EQ(segments, QLatin1String(c.segments));
        if (c.found) {
            EXPECT_EQ(column->Name(), QStringLiteral("Codice"));
        }
    }
}

// Counting only what the rows read hold, a custom column named with its
// table in front is there only when its segments are, as it is named alone.
TEST_P(DataSourceSegments, OnlyTheRowsReadCountForACustomColumnNamedWithItsTable)
{
    struct Case {
        const char *fields, *name;
        bool found;
    };
    const Case cases[] = {
        {"Prefisso,Numero", "Codici.Codice", true},
        {"Prefisso", "Codici.Codice", false},
        {"Prefisso", "Codice", false},
        {"Prefisso", "Codici.Prefisso", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " / " + c.name);
        auto ds = reading(QLatin1String(c.fields));

        EXPECT_EQ(ds->ColExistRecordEx(QLatin1String(c.name), true, true), c.found);
    }
}

TEST_P(DataSourceSegments, AFilterOnTheColumnOfRowsReadWithoutItComparesItsSegments)
{
    auto ds = reading(QStringLiteral("Prefisso,Numero,Nota"));
    ASSERT_FALSE(ds->ColExistRecordset(QStringLiteral("Codice")));

    ds->setFilter(ds->ColFilterString(QStringLiteral("Codice"), Variant(QStringLiteral("AB002"))));

    EXPECT_EQ(ds->RowCount(), 1) << ds->Filter().toStdString();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Nota")).toString().trimmed(), QStringLiteral("due"));
}

TEST_P(DataSourceSegments, ACriterionOnSegmentsJoinedByATextLiteralMatchesTheComposedValue)
{
    // Sigla is "Prefisso & '-' & Numero"; the rows are AB-001, AB-002, CD-001.
    // The rows read compare the value as the start of the composed code,
    // the database compares it whole.
    struct Case {
        const char *value;
        int rowsRead, rowsQueried;
    };
    const Case cases[] = {
        {"CD-001", 1, 1},
        {"AB-", 2, 0},     // the value ends within the literal: the prefix decides
        {"AB-00", 2, 2},   // a short last segment is the start of its field
        {"CD001", 0, 0},   // the literal is not repeated: no row, and no broken criterion
        {"CD+001", 0, 0},
        {"XY-001", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const Variant value{QString::fromLatin1(c.value)};
        auto local = reading(QStringLiteral("Prefisso,Numero,Nota"));
        ASSERT_FALSE(local->ColExistRecordset(QStringLiteral("Sigla")));

        local->setFilter(local->ColFilterString(QStringLiteral("Sigla"), value));
        EXPECT_EQ(local->RowCount(), c.rowsRead) << local->Filter().toStdString();

        const QString where = local->ColQueryString(QStringLiteral("Sigla"), true, value);
        EXPECT_EQ(source(codici, where)->RowCount(true), c.rowsQueried) << where.toStdString();
    }
    // A Null value asks for empty segments; the literal is never Null.
    auto local = reading(QStringLiteral("Prefisso,Numero,Nota"));
    const QString none = local->ColFilterString(QStringLiteral("Sigla"), Variant::null());
    EXPECT_FALSE(none.contains(QLatin1Char('-'))) << none.toStdString();
    local->setFilter(none);
    EXPECT_EQ(local->RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceSegments, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
