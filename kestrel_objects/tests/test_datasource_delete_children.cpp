// Deleting a selection of rows of which only some have child rows, over
// the shared archive (every tenth article up to A200 has a service, a
// child row without a table class): each row goes with its own child rows,
// the others' stay, and whoever listens to children binding to the rows
// hears of every row's as before.

#include "datasource_fixture.h"

#include "datasource/clsDataSourceEvents.h"

namespace {

class ChildRowsOfASelection : public kotest::DataSourceArchive {
protected:
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("DELETE FROM Righe"));  // nothing refers to the articles
    }
    /// The codes of the articles that still have a service.
    QStringList withServices()
    {
        return column(QStringLiteral("SELECT a.Codice FROM Articoli a JOIN Servizi s ON s.%1 = a.%2 ORDER BY a.Codice")
                          .arg(servizi->ParentOIDColumnName(), articoli->OIDColumnName()));
    }
    int count(const char *table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLong(); }
    QStringList servicesBut(const QStringList &gone)
    {
        QStringList codes;
        for (int i = 10; i <= 200; i += 10) {
            const QString code = articleCode(i);
            if (!gone.contains(code)) codes << code;
        }
        return codes;
    }
};

} // namespace

TEST_P(ChildRowsOfASelection, EachRowGoesWithItsOwnChildRowsAndListenersHearEveryBinding)
{
    struct Case {
        const char *what;
        QString from, to;
        bool listening, deleteChild;
        QStringList gone;  // the services deleted with their articles
    };
    const Case cases[] = {
        {"nobody listening", QStringLiteral("A005"), QStringLiteral("A025"), false, true,
         {QStringLiteral("A010"), QStringLiteral("A020")}},
        {"a listener to children binding", QStringLiteral("A026"), QStringLiteral("A045"), true, true,
         {QStringLiteral("A030"), QStringLiteral("A040")}},
        {"rows without child rows, without child deletion", QStringLiteral("A201"), QStringLiteral("A230"), false,
         false, {}},
    };
    int articles = count("Articoli");
    QStringList gone;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = source(articoli, QStringLiteral("Codice BETWEEN '%1' AND '%2'").arg(c.from, c.to),
                         QStringLiteral("Codice"));
        const int rows = ds->RowCount(true);
        ASSERT_GT(rows, 0);
        int bindings = 0;
        const auto listener = std::make_shared<int>(0);
        if (c.listening)
            ds->Events()->OnBindChild.connect(
                listener, [&](clsDataSource &, std::shared_ptr<clsDataSource> &child) {
                    if (child && child->Table()->ObjectName() == QStringLiteral("Servizi")) ++bindings;
                });

        EXPECT_TRUE(ds->DeleteSelectedRows(c.deleteChild, nullptr, true));

        articles -= rows;
        gone += c.gone;
        EXPECT_EQ(count("Articoli"), articles);
        EXPECT_EQ(withServices(), servicesBut(gone)) << "only the deleted articles' services went";
        EXPECT_EQ(count("Servizi"), 20 - gone.size());
        EXPECT_EQ(bindings, c.listening ? rows : 0) << "one data source of services bound to each row";
    }

    // A row with a service in the middle of a selection refuses without
    // child deletion; the rows before it are back.
    auto ds = source(articoli, QStringLiteral("Codice BETWEEN 'A045' AND 'A055'"), QStringLiteral("Codice"));
    const auto [number, text] = kotest::failureOf([&] { ds->DeleteSelectedRows(false, nullptr, true); });
    EXPECT_NE(number, 0) << text.toStdString();
    EXPECT_EQ(count("Articoli"), articles);
    EXPECT_EQ(withServices(), servicesBut(gone));
}

INSTANTIATE_TEST_SUITE_P(Engines, ChildRowsOfASelection, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
