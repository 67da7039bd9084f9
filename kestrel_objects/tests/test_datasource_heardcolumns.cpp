// A table class that names the columns its field handlers act on: it is
// called for those alone, in the order and with the values a class hearing
// every column sees, while the listeners, the values written and the
// handlers' own writes stay what they were.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "datasource/clsDataSourceEvents.h"

#include <functional>
#include <optional>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

/// Writes down each field handler's call with the value the row holds for
/// the column then; a change of the price sets the description from it.
class FieldsClass final : public itfSetData {
public:
    std::optional<QStringList> heard;
    QStringList log;

    std::optional<QStringList> HeardColumns(const clsTable &) const override { return heard; }
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override { note(ds, "before", column); }
    void OnUpdateField(clsDataSource &ds, QString &column) override
    {
        note(ds, "after", column);
        if (column == u"Prezzo")
            ds.setColValue(QStringLiteral("Descrizione"),
                           QStringLiteral("a ") + ds.ColValue(QStringLiteral("Prezzo")).toString());
    }

private:
    void note(clsDataSource &ds, const char *when, const QString &column)
    {
        const Variant value = ds.ColValue(column);
        log << QStringLiteral("%1 %2=%3").arg(QLatin1String(when), column,
                                               value.isNullish() ? QStringLiteral("null") : value.toString());
    }
};

class DataSourceHeardColumns : public DataSourceArchive {
protected:
    void setDataHook(const std::shared_ptr<kotest::dsarchive::tblArticoli> &articles) override
    {
        articles->setData = articlesFields;
    }

    /// What one run of writes gives: the class's calls, a listener's field
    /// events and the rows written, read back.
    struct Run {
        QStringList calls, heardByListener, stored;
    };

    /// The writes of a run on `table`, whose class is `fields`: `write`
    /// changes rows of a data source and gives the WHERE of the rows it
    /// wrote, which are read back.
    Run run(const std::shared_ptr<clsTable> &table, FieldsClass &fields, bool listening,
            const std::function<QString(clsDataSource &)> &write)
    {
        fields.log.clear();
        QStringList events;
        kotest::RecordingListener listener;
        auto ds = source(table);
        if (listening) {
            listener.log = &events;
            listener.listen(*ds->Events());
        }
        const QString written = write(*ds);
        Run result;
        result.calls = fields.log;
        for (const QString &e : events)
            if (e.contains(QLatin1String("Field"))) result.heardByListener << e;
        auto rows = source(table, written, QStringLiteral("Codice"));
        for (rows->RowFirst(); !rows->EOF_(); rows->RowNext())
            result.stored << QStringLiteral("%1 %2 %3")
                                 .arg(rows->ColValue(QStringLiteral("Descrizione")).toString(),
                                      rows->ColValue(QStringLiteral("Prezzo")).toString(),
                                      rows->ColValue(QStringLiteral("Quantita")).toString());
        return result;
    }

    /// The same writes run by a class hearing every column and by classes
    /// naming a few, each on rows of its own (`write` takes a run's number):
    /// the classes naming columns see the calls of those columns, the rest
    /// the same.
    void compare(const std::shared_ptr<clsTable> &table, FieldsClass &fields,
                 const std::function<QString(clsDataSource &, int)> &write)
    {
        int number = 0;
        for (const bool listening : {false, true}) {
            SCOPED_TRACE(listening ? "with a listener" : "nobody else hearing");
            fields.heard.reset();
            table->setDataNotificationObject(table->DataNotificationObject());
            const Run every = run(table, fields, listening, [&](clsDataSource &ds) { return write(ds, ++number); });
            ASSERT_FALSE(every.calls.filter(QStringLiteral("after Descrizione=a ")).isEmpty())
                << every.calls.join(u'|').toStdString();
            const QStringList cases[] = {
                {QStringLiteral("Prezzo")},
                {QStringLiteral("Quantita"), QStringLiteral("Prezzo")},
                {QStringLiteral("Prezzo"), QStringLiteral("Sconto"), QStringLiteral("prezzo")},
                {QStringLiteral("Prezzo"), QStringLiteral("Descrizione"), QStringLiteral("Ore")},
            };
            for (const QStringList &heard : cases) {
                SCOPED_TRACE(heard.join(u',').toStdString());
                fields.heard = heard;
                // A declaration changed since the run before: what the class
                // hears is asked of it again.
                table->setDataNotificationObject(table->DataNotificationObject());
                const Run named = run(table, fields, listening, [&](clsDataSource &ds) { return write(ds, ++number); });
                QStringList expected;
                for (const QString &call : every.calls)
                    if (heard.contains(call.section(QLatin1Char(' '), 1).section(QLatin1Char('='), 0, 0)))
                        expected << call;
                EXPECT_EQ(named.calls, expected);
                EXPECT_EQ(named.stored, every.stored);
                EXPECT_EQ(named.heardByListener, every.heardByListener);
            }
            // Naming none: no call at all, the values written stored, the
            // listener told of them but not of the class's own writes.
            fields.heard = QStringList();
            table->setDataNotificationObject(table->DataNotificationObject());
            const Run none = run(table, fields, listening, [&](clsDataSource &ds) { return write(ds, ++number); });
            EXPECT_EQ(none.calls, QStringList());
            EXPECT_EQ(none.stored.size(), every.stored.size());
            for (qsizetype i = 0; i < none.stored.size() && i < every.stored.size(); ++i)
                EXPECT_EQ(none.stored[i].section(u' ', -2), every.stored[i].section(u' ', -2));
            const auto others = [](QStringList events) {
                events.removeIf([](const QString &e) { return e.endsWith(QLatin1String(" Descrizione")); });
                return events;
            };
            EXPECT_EQ(others(none.heardByListener), others(every.heardByListener));
        }
    }

    std::shared_ptr<FieldsClass> articlesFields = std::make_shared<FieldsClass>();
};

} // namespace

TEST_P(DataSourceHeardColumns, AClassNamingItsColumnsHearsThemAsAClassHearingEveryColumnDoes)
{
    // An article changed (a name spelled otherwise among its writes) and one
    // added.
    compare(articoli, *articlesFields, [&](clsDataSource &ds, int n) {
        const QString code = articleCode(n);
        // Every run starts from the same values.
        admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Articolo', Prezzo = 10, Quantita = 2 "
                                      "WHERE Codice = '%1'").arg(code));
        ds.SetSelection(QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds.RowFirst();
        ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(9)));
        ds.setColValue(QStringLiteral("prezzo"), Variant(7.5));
        ds.setColValue(QStringLiteral("Codice"), Variant(QLatin1Char('B') + code));
        ds.UpdateRow();
        ds.NewRow();
        ds.setColValue(QStringLiteral("Codice"), Variant(QLatin1Char('N') + code));
        ds.SetReference(QStringLiteral("Categoria"), Variant(int32_t(2)));
        ds.setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Nuovo")));
        ds.setColValue(QStringLiteral("Prezzo"), Variant(3.25));
        ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(4)));
        ds.UpdateRow();
        return QStringLiteral("Codice IN ('B%1', 'N%1')").arg(code);
    });
}

TEST_P(DataSourceHeardColumns, AChildsClassHearsTheColumnsOfItsParentThatItNames)
{
    // The services extend the articles: a service's row holds its article's
    // columns, which the services' class names beside its own.
    auto servicesFields = std::make_shared<FieldsClass>();
    servizi->setDataNotificationObject(servicesFields);
    compare(servizi, *servicesFields, [&](clsDataSource &ds, int n) {
        // The n-th service extends the article of OID n * 10; every run
        // starts from the same values.
        const QString code = articleCode(n * 10);
        admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Servizio', Prezzo = 10, Quantita = 2 "
                                      "WHERE OID = %1").arg(n * 10));
        admin->execute(QStringLiteral("UPDATE Servizi SET Ore = 1 WHERE %1 = %2").arg(servizi->ParentOIDColumnName()).arg(n * 10));
        const QString selection = QStringLiteral("Codice = '") + code + QLatin1Char('\'');
        ds.SetSelection(selection);
        ds.RowFirst();
        ds.setColValue(QStringLiteral("Ore"), Variant(1.5));
        ds.setColValue(QStringLiteral("Prezzo"), Variant(21.0));
        ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(3)));
        ds.UpdateRow();
        return selection;
    });
}

TEST_P(DataSourceHeardColumns, EachDataSourceOfAStatementHearsTheFieldsWrittenAsTheirColumns)
{
    // Rows are written by data sources of their own, which find what the
    // fields of their statement stand for as the first of the statement
    // found it. The two statements place the columns otherwise, so that a
    // field's place stands for another column in each; the statements take
    // turns, twice, on an article each time.
    const QString orders[] = {QStringLiteral("Codice, Prezzo, Quantita"), QStringLiteral("Quantita, Codice, Prezzo")};
    articlesFields->heard = QStringList{QStringLiteral("Quantita"), QStringLiteral("Codice")};
    articoli->setDataNotificationObject(articoli->DataNotificationObject());
    int n = 0;
    for (int round = 0; round < 2; ++round) {
        for (const QString &order : orders) {
            SCOPED_TRACE((QString::number(round) + QLatin1Char(' ') + order).toStdString());
            const QString code = articleCode(++n);
            admin->execute(QStringLiteral("UPDATE Articoli SET Prezzo = 10, Quantita = 2 WHERE Codice = '%1'").arg(code));
            auto ds = source(articoli, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
            ds->setSelFields(order);
            ds->OpenData();
            ASSERT_TRUE(ds->RowFirst());
            QStringList events;
            kotest::RecordingListener listener;
            listener.log = &events;
            listener.listen(*ds->Events());
            articlesFields->log.clear();
            ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(9)));
            ds->setColValue(QStringLiteral("Prezzo"), Variant(7.5));
            ds->setColValue(QStringLiteral("Codice"), Variant(QLatin1Char('B') + code));
            ds->UpdateRow();
            events = events.filter(QStringLiteral("Field"));
            EXPECT_EQ(articlesFields->log, (QStringList{QStringLiteral("before Quantita=2"), QStringLiteral("after Quantita=9"),
                                                        QStringLiteral("before Codice=") + code,
                                                        QStringLiteral("after Codice=B") + code}));
            EXPECT_EQ(events, (QStringList{QStringLiteral("OnBeforeUpdateField Quantita"), QStringLiteral("OnUpdateField Quantita"),
                                           QStringLiteral("OnBeforeUpdateField Prezzo"), QStringLiteral("OnUpdateField Prezzo"),
                                           QStringLiteral("OnBeforeUpdateField Codice"), QStringLiteral("OnUpdateField Codice"),
                                           QStringLiteral("OnBeforeUpdateField vy_Signature"),
                                           QStringLiteral("OnUpdateField vy_Signature")}))
                << "the row's write signs it";
            auto stored = admin->query(QStringLiteral("SELECT Prezzo, Quantita FROM Articoli WHERE Codice = 'B%1'").arg(code));
            ASSERT_TRUE(stored->next());
            EXPECT_EQ(stored->value(0).toDouble(), 7.5);
            EXPECT_EQ(stored->value(1).toLong(), 9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceHeardColumns, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
