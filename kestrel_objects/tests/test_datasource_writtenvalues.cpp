// A value written reaches everyone who hears of its column, in turn: the
// table class before the listeners ahead of the change and after them once
// it is made, each seeing the row's value of that moment, the class's own
// writes told inside its call; on every new data source of a table and
// under any order of the names. A listener connected or a declaration of
// what the class hears changed while a row is being written counts from
// the next write on.

#include "datasource_fixture.h"

#include "datasource/clsDataSourceEvents.h"

#include <functional>
#include <optional>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

QString writtenValueText(const Variant &value) { return value.isNullish() ? QStringLiteral("null") : value.toString(); }

/// A rule on the price: a new price sets the description from it and adds
/// one to the quantity. A new row starts with defaults of its own.
class WrittenValuesPriceRule final : public itfSetData {
public:
    std::optional<QStringList> heard;
    QStringList *log = nullptr;

    std::optional<QStringList> HeardColumns(const clsTable &) const override { return heard; }
    void OnNewRow(clsDataSource &ds) override
    {
        ds.setColValue(QStringLiteral("Descrizione"), QStringLiteral("nuovo"));
        ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(1)));
    }
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override { note(ds, "class before", column); }
    void OnUpdateField(clsDataSource &ds, QString &column) override
    {
        note(ds, "class after", column);
        if (column.compare(u"Prezzo", Qt::CaseInsensitive) != 0) return;
        ds.setColValue(QStringLiteral("Descrizione"),
                       QStringLiteral("a ") + ds.ColValue(QStringLiteral("Prezzo")).toString());
        ds.setColValue(QStringLiteral("Quantita"),
                       Variant(int32_t(ds.ColValue(QStringLiteral("Quantita")).toLong() + 1)));
    }

    void note(clsDataSource &ds, const char *when, const QString &column) const
    {
        if (log) *log << QStringLiteral("%1 %2=%3").arg(QLatin1String(when), column, writtenValueText(ds.ColValue(column)));
    }
};

class DataSourceWrittenValues : public DataSourceArchive {
protected:
    void setDataHook(const std::shared_ptr<kotest::dsarchive::tblArticoli> &articles) override
    {
        rule->log = &log;
        articles->setData = rule;
    }

    /// What the class hears, declared anew.
    void declareHeard(std::optional<QStringList> heard)
    {
        rule->heard = std::move(heard);
        articoli->setDataNotificationObject(articoli->DataNotificationObject());
    }

    /// A listener of the data source's field events, noting each with the
    /// row's value of the column then; it hears while `owner` lives.
    void listen(clsDataSource &ds, const std::shared_ptr<int> &owner)
    {
        ds.Events()->OnBeforeUpdateField.connect(owner, [this](clsDataSource &source, QString &column) {
            log << QStringLiteral("before %1=%2").arg(column, writtenValueText(source.ColValue(column)));
        });
        ds.Events()->OnUpdateField.connect(owner, [this](clsDataSource &source, QString &column) {
            log << QStringLiteral("after %1=%2").arg(column, writtenValueText(source.ColValue(column)));
        });
    }

    /// Description, price and quantity of the article of that code, stored.
    QString stored(const QString &code)
    {
        auto ds = source(articoli, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        if (!ds->RowFirst()) return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3")
            .arg(ds->ColValue(QStringLiteral("Descrizione")).toString(), ds->ColValue(QStringLiteral("Prezzo")).toString(),
                 ds->ColValue(QStringLiteral("Quantita")).toString());
    }

    /// The log without the row's signature, which the write of a row
    /// stamps with the time.
    QStringList heard() const
    {
        const QString signature = articoli->SignatureColumnName(false) + QLatin1Char('=');
        QStringList kept = log;
        kept.removeIf([&](const QString &e) { return e.contains(signature); });
        return kept;
    }

    QStringList log;
    std::shared_ptr<WrittenValuesPriceRule> rule = std::make_shared<WrittenValuesPriceRule>();
};

} // namespace

TEST_P(DataSourceWrittenValues, EachWrittenValueReachesWhoeverHearsItsColumnInTurn)
{
    // Article n holds "Articolo <301 - n>", price n, quantity n % 7. Each
    // document row is a data source of its own, and writes its names in an
    // order of its own (one spelled otherwise: the events carry the
    // column's own name).
    struct Case {
        const char *name;
        std::optional<QStringList> heard;
        QStringList first, second, added;
    };
    const Case cases[] = {
        {"the class naming the price",
         QStringList{QStringLiteral("Prezzo")},
         {"before Quantita=1", "after Quantita=9", "class before Prezzo=1", "before Prezzo=1", "after Prezzo=7",
          "class after Prezzo=7", "before Descrizione=Articolo 300", "after Descrizione=a 7", "before Quantita=9",
          "after Quantita=10", "before Descrizione=a 7", "after Descrizione=fine"},
         {"class before Prezzo=2", "before Prezzo=2", "after Prezzo=3", "class after Prezzo=3",
          "before Descrizione=Articolo 299", "after Descrizione=a 3", "before Quantita=2", "after Quantita=3",
          "before Quantita=3", "after Quantita=4"},
         {"after Prezzo=2", "class after Prezzo=2",
          "before Descrizione=nuovo", "after Descrizione=a 2", "before Quantita=6", "after Quantita=7"}},
        {"the class hearing every column",
         std::nullopt,
         {"class before Quantita=1", "before Quantita=1", "after Quantita=9", "class after Quantita=9",
          "class before Prezzo=1", "before Prezzo=1", "after Prezzo=7", "class after Prezzo=7",
          "class before Descrizione=Articolo 300", "before Descrizione=Articolo 300", "after Descrizione=a 7",
          "class after Descrizione=a 7", "class before Quantita=9", "before Quantita=9", "after Quantita=10",
          "class after Quantita=10", "class before Descrizione=a 7", "before Descrizione=a 7",
          "after Descrizione=fine", "class after Descrizione=fine"},
         {"class before Prezzo=2", "before Prezzo=2", "after Prezzo=3", "class after Prezzo=3",
          "class before Descrizione=Articolo 299", "before Descrizione=Articolo 299", "after Descrizione=a 3",
          "class after Descrizione=a 3", "class before Quantita=2", "before Quantita=2", "after Quantita=3",
          "class after Quantita=3", "class before Quantita=3", "before Quantita=3", "after Quantita=4",
          "class after Quantita=4"},
         {"after Prezzo=2", "class after Prezzo=2",
          "class before Descrizione=nuovo", "before Descrizione=nuovo", "after Descrizione=a 2",
          "class after Descrizione=a 2", "class before Quantita=6", "before Quantita=6", "after Quantita=7",
          "class after Quantita=7"}},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        declareHeard(c.heard);
        // Each case on two articles of its own, set to the same values.
        const QString first = articleCode(1 + 7 * run), second = articleCode(2 + 7 * run);
        const QString added = QStringLiteral("N%1").arg(run);
        admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Articolo 300', Prezzo = 1, Quantita = 1 "
                                      "WHERE Codice = '%1'").arg(first));
        admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Articolo 299', Prezzo = 2, Quantita = 2 "
                                      "WHERE Codice = '%1'").arg(second));
        ++run;
        const auto owner = std::make_shared<int>();

        log.clear();
        auto one = onArticle(first);
        listen(*one, owner);
        one->setColValue(QStringLiteral("Quantita"), Variant(int32_t(9)));
        one->setColValue(QStringLiteral("prezzo"), Variant(7.0));
        one->setColValue(QStringLiteral("Descrizione"), QStringLiteral("fine"));
        one->UpdateRow();
        EXPECT_EQ(heard(), c.first);
        EXPECT_EQ(stored(first), QStringLiteral("fine 7 10"));

        log.clear();
        auto two = onArticle(second);
        listen(*two, owner);
        two->setColValue(QStringLiteral("Prezzo"), Variant(3.0));
        two->setColValue(QStringLiteral("Quantita"), Variant(int32_t(4)));
        two->UpdateRow();
        EXPECT_EQ(heard(), c.second);
        EXPECT_EQ(stored(second), QStringLiteral("a 3 3 4"));

        // A new row: the quantity given to NewRow wins over the class's
        // default, the description default stays until the price sets it;
        // the price's first value is no change of one, told after it alone.
        log.clear();
        two->NewRow({{QStringLiteral("Codice"), Variant(added)},
                     {QStringLiteral("quantita"), Variant(int32_t(6))},
                     {QStringLiteral("Categoria"), Variant(int32_t(1))}});
        log.clear();
        two->setColValue(QStringLiteral("Prezzo"), Variant(2.0));
        two->UpdateRow();
        EXPECT_EQ(heard(), c.added);
        EXPECT_EQ(stored(added), QStringLiteral("a 2 2 7"));
    }
}

TEST_P(DataSourceWrittenValues, AListenerOrAHearingDeclaredWhileARowIsWrittenCountsFromTheNextWrite)
{
    // The class hears no column; nobody listens.
    declareHeard(QStringList());
    auto ds = onArticle(articleCode(3));
    ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(4)));
    ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(5)));
    EXPECT_EQ(log, QStringList());

    struct Step {
        const char *change;
        std::function<void()> make;
        int value;
        QStringList heard;
    };
    const auto owner = std::make_shared<int>();
    const Step steps[] = {
        {"a listener connected", [&] { listen(*ds, owner); }, 6, {"before Quantita=5", "after Quantita=6"}},
        {"the class names the quantity", [&] { declareHeard(QStringList{QStringLiteral("Quantita")}); }, 7,
         {"class before Quantita=6", "before Quantita=6", "after Quantita=7", "class after Quantita=7"}},
        {"the listener let go",
         [&] {
             ds->Events()->OnBeforeUpdateField.disconnect(owner.get());
             ds->Events()->OnUpdateField.disconnect(owner.get());
         },
         8, {"class before Quantita=7", "class after Quantita=8"}},
        {"the class names the price alone", [&] { declareHeard(QStringList{QStringLiteral("Prezzo")}); }, 9, {}},
        {"the class hears every column", [&] { declareHeard(std::nullopt); }, 10,
         {"class before Quantita=9", "class after Quantita=10"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        log.clear();
        ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(step.value)));
        EXPECT_EQ(log, step.heard);
    }
    ds->UpdateRow();
    EXPECT_EQ(stored(articleCode(3)), QStringLiteral("Articolo 298 3 10"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceWrittenValues, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
