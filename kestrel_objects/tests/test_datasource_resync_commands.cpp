// The command a data source reads its rows again with, by their key, is made
// at its opening from its table, its selection of fields, its query options
// and the library's join switches. A data source alike in all of them takes
// the text made for another; one that differs in any gets the text it would
// have composed.

#include "datasource_fixture.h"

#include "database/clsKestrel.h"
#include "util/lib/hearing.h"

#include <functional>

using com::Variant;

namespace {

class ResyncCommands : public kotest::DataSourceArchive {
protected:
    void TearDown() override
    {
        clsKestrel::setUseQueryValidParents(validParents);
        DataSourceArchive::TearDown();
    }
    std::shared_ptr<clsDataSource> opened(const std::shared_ptr<clsTable> &table, const QString &where,
                                          const std::function<void(clsDataSource &)> &shape)
    {
        auto ds = source(table, where);
        ds->setCompleteInfo(oqoComplete);
        if (shape) shape(*ds);
        ds->OpenData();
        return ds;
    }
    /// The data source's command composed with nothing kept from before.
    static QString composedAfresh(clsDataSource &ds)
    {
        kestrel::noteDefinitionsChanged();
        return ds.GetQueryString(Variant::missing(), int32_t(ds.CompleteInfo()), true, true, true, 0, false, false,
                                 Variant(ds.LastResyncKey()), nullptr, false, vybFalse);
    }
    const bool validParents = clsKestrel::UseQueryValidParents();
};

} // namespace

TEST_P(ResyncCommands, ADataSourceTakesAnothersCommandOnlyWhereItsOwnWouldComeOutTheSame)
{
    struct Case {
        const char *what;
        std::shared_ptr<clsTable> table;
        std::function<void(clsDataSource &)> shape;
        bool sameAsFirst;
    };
    const Case cases[] = {
        {"the same options, another selection of rows",
         articoli, [](clsDataSource &ds) { ds.SetSelection(QStringLiteral("Prezzo < 5")); }, true},
        {"another table", categorie, nullptr, false},
        {"the simple level", articoli, [](clsDataSource &ds) { ds.setCompleteInfo(oqoSimple); }, false},
        {"some fields", articoli, [](clsDataSource &ds) { ds.setSelFields(QStringLiteral("Codice, Prezzo")); }, false},
        {"the joined child tables", articoli, [](clsDataSource &ds) { ds.setJoinChildTableSupport(true); }, false},
        {"the parents joined whether valid or not", servizi,
         [](clsDataSource &) { clsKestrel::setUseQueryValidParents(!clsKestrel::UseQueryValidParents()); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = opened(c.table == servizi ? servizi : articoli, QStringLiteral("Prezzo > 5"), nullptr);
        const QString firstCommand = first->LastResyncCommand();
        const auto next = opened(c.table, {}, c.shape);
        const QString command = next->LastResyncCommand();
        EXPECT_EQ(command, composedAfresh(*next));
        EXPECT_EQ(command == firstCommand, c.sameAsFirst) << command.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ResyncCommands, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
