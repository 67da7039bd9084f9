// A batch of rows added through one data source that only adds rows, as an
// import does: the rows stored are the same whether anybody else listens to
// the table or not, and a listener that joins halfway hears every row added
// from then on, with the key the write gave it.

#include "datasource_values_fixture.h"

#include "datasource/dataSource_p.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"

using com::Variant;
using kotest::CardArchive;

namespace {

/// What a program listening to the table hears of rows added and written.
class RowListener final : public TableEventsListener {
public:
    std::vector<int32_t> added;
    std::vector<int32_t> changeEnded;
    void OnRowAdded(const std::shared_ptr<clsDataSource> &, com::Variant &oid) override { added.push_back(oid.toLong()); }
    void OnRowChangeNotify(const std::shared_ptr<clsDataSource> &, com::Variant &oid, bool &end) override
    {
        if (end) changeEnded.push_back(oid.toLong());
    }
};

/// A program's listener on the data source's own recordset: the rows it is
/// asked to let change and told were written.
class RecordListener final : public ado::RecordsetEvents {
public:
    int willUpdate = 0;
    int updated = 0;
    void WillChangeRecord(ado::EventReasonEnum reason, int, ado::EventStatusEnum &, ado::Recordset &) override
    {
        if (reason == ado::adRsnUpdate) ++willUpdate;
    }
    void RecordChangeComplete(ado::EventReasonEnum reason, int, const com::ComError *, ado::EventStatusEnum &status,
                              ado::Recordset &) override
    {
        if (reason == ado::adRsnUpdate && status == ado::adStatusOK) ++updated;
    }
};

class DataSourceAddBatch : public CardArchive {
protected:
    static constexpr int kRows = 6;

    /// The batch's rows as stored, in the order written, without their keys
    /// and signatures; codes without the case's prefix.
    QStringList storedBatch(const QString &prefix)
    {
        const auto ds = source(schede, QStringLiteral("Codice LIKE '") + prefix + QStringLiteral("%'"),
                               schede->OIDColumnName());
        QStringList rows;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            QStringList values{ds->ColValue(QStringLiteral("Codice")).toString().mid(prefix.size())};
            for (const char *name : {"Attivo", "Giorno", "Sigla", "Importo", "Pezzi"}) {
                const Variant v = ds->ColValue(QString::fromLatin1(name));
                values << (v.isNullish() ? QStringLiteral("<null>") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
};

} // namespace

TEST_P(DataSourceAddBatch, TheRowsStoredAreTheSameAndALateListenerHearsEveryRowAddedAfterItJoined)
{
    struct Case {
        const char *prefix;
        int joinAt;  // rows added before the listeners join; -1: nobody joins
        bool bySql;
    };
    const Case cases[] = {
        {"NA", -1, false},     {"NB", 0, false}, {"NC", 3, false}, {"ND", kRows, false},
        {"NE", -1, true},      {"NF", 3, true},
    };
    QStringList first;
    for (const Case &c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        SCOPED_TRACE(prefix.toStdString());
        auto ds = source(schede, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        ds->setUseDirectSqlForUpdate(c.bySql);
        auto listener = std::make_shared<RowListener>();
        auto recordListener = std::make_shared<RecordListener>();
        std::shared_ptr<clsDataSource> other;  // another data source of the table, open
        std::vector<int32_t> written;
        cn->BeginTrans();
        for (int i = 0; i < kRows; ++i) {
            if (i == c.joinAt) {
                schede->addEventListener(listener);
                ds->Recordset()->addEventListener(recordListener);
                other = card(QStringLiteral("S1"));
                ASSERT_FALSE(clsDataSourceInternal::RowsAddedElsewhere(*other));
            }
            ds->NewRow();
            ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QString::number(i)));
            ds->setColValue(QStringLiteral("Attivo"), Variant(i % 2 == 0));
            ds->setColValue(QStringLiteral("Giorno"), Variant(com::makeDate(2026, 1 + i, 10 + i, 0, 0, 0)));
            ds->setColValue(QStringLiteral("Sigla"), i == 2 ? Variant::null() : Variant(QStringLiteral("sì%1").arg(i)));
            ds->setColValue(QStringLiteral("Importo"), Variant(i * 1.25));
            ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(i * 3)));
            const Variant oid = ds->UpdateRow();
            ASSERT_FALSE(oid.isNullish());
            EXPECT_EQ(ds->RowOID().toLong(), oid.toLong()) << "the written row is current";
            EXPECT_TRUE(ds->RowAdded());
            written.push_back(oid.toLong());
        }
        if (c.joinAt == kRows) {
            schede->addEventListener(listener);
            other = card(QStringLiteral("S1"));
        }
        cn->CommitTrans();

        EXPECT_EQ(int(clsDataSourceInternal::AddedRowOIDs(*ds)->Count()), kRows);
        for (const int32_t oid : written) EXPECT_TRUE(ds->RowAddedByOID(Variant(oid))) << oid;
        const std::vector<int32_t> heard =
            c.joinAt < 0 ? std::vector<int32_t>{} : std::vector<int32_t>(written.begin() + c.joinAt, written.end());
        EXPECT_EQ(listener->added, heard);
        EXPECT_EQ(listener->changeEnded, heard);
        if (!c.bySql) {
            // The data source's own handler wants none of an update's will-change
            // notice; a listener of the program still hears it for every row.
            EXPECT_EQ(recordListener->willUpdate, int(heard.size()));
            EXPECT_EQ(recordListener->updated, int(heard.size()));
        }
        if (other) {
            EXPECT_EQ(clsDataSourceInternal::RowsAddedElsewhere(*other), c.joinAt < kRows)
                << "another data source of the table learns of rows added after it opened";
        }

        const QStringList stored = storedBatch(prefix);
        ASSERT_EQ(stored.size(), kRows);
        if (first.isEmpty()) first = stored;
        else EXPECT_EQ(stored, first) << "every road stores the same rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceAddBatch, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
