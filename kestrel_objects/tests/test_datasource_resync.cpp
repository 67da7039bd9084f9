// Reading the current row again after another workstation wrote it: the
// values come from the database without the row being written back, the
// values first read are compared with the stored ones field by field, and a
// later write of this workstation keeps what the other one stored.

#include "multiuser_fixture.h"

#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

using com::Variant;

namespace {

class DataSourceResync : public kotest::ShopInUse {
protected:
    void SetUp() override
    {
        ShopInUse::SetUp();
        addArticle(QStringLiteral("A1"), QStringLiteral("vite"));
    }
    std::shared_ptr<clsDataSource> article()
    {
        auto ds = articoli->GetDataSource(mario, QStringLiteral("Codice = 'A1'"));
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
    Variant stored(const QString &column)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Articoli WHERE Codice = 'A1'"));
    }
    /// The row as the database holds it now, read by a query of its own.
    ado::RecordsetPtr storedRow()
    {
        auto other = articoli->GetDataSource(mario, QStringLiteral("Codice = 'A1'"));
        EXPECT_TRUE(other->RowFirst());
        keep.push_back(other);
        return other->Recordset();
    }
    std::vector<std::shared_ptr<clsDataSource>> keep;

    /// The report's lines of the table's own columns (the signature aside).
    static QStringList ownColumns(const QString &report)
    {
        QStringList lines;
        for (const QString &line : report.split(QLatin1Char('\r')))
            if (!line.startsWith(QStringLiteral("[vy_"))) lines << line;
        return lines;
    }
};

} // namespace

TEST_P(DataSourceResync, TheRowIsReadAgainWithoutBeingWrittenAndALaterWriteKeepsTheOtherWorkstationsValue)
{
    auto ds = article();
    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Descrizione bullone")), QStringLiteral("ok"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("vite")) << "not read yet";

    EXPECT_TRUE(ds->ResyncCurrentRow(true)) << "the other workstation's write makes the row stale";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("bullone"));
    EXPECT_FALSE(ds->RowChanging()) << "the values read are no edit of this workstation";
    EXPECT_EQ(ds->Record()->EditMode(), ado::adEditNone);

    // Read again, the row's next write sends only this workstation's change.
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Descrizione dado")), QStringLiteral("ok"));
    EXPECT_TRUE(ds->ResyncCurrentRow(false));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.5));
    ds->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Descrizione")).toString(), QStringLiteral("dado"));
    EXPECT_EQ(stored(QStringLiteral("Prezzo")).toDouble(), 2.5);
    EXPECT_TRUE(ds->ResyncCurrentRow(false)) << "a second re-read takes the same road";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), 2.5);
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceResync, ARowNotKnownToBeStaleIsLeftAsItIsWhenOnlyIfNeededIsAsked)
{
    auto ds = article();
    // A change no workstation announced: only a re-read that is asked for sees it.
    admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'chiodo' WHERE Codice = 'A1'"));
    EXPECT_FALSE(ds->ResyncCurrentRow(true));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("vite"));
    EXPECT_TRUE(ds->ResyncCurrentRow(false));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("chiodo"));

    // The command the row is read again with selects it by its key: a
    // parameter for the cursor's own re-read, the row's key where a query
    // of its own reads it (ODBC).
    QString key = ds->LastResyncKey();
    for (const char quote : {' ', '[', ']', '`', '"'}) key.remove(QLatin1Char(quote));
    EXPECT_TRUE(key.contains(articoli->OIDColumnName() + QLatin1Char('='), Qt::CaseInsensitive)) << key.toStdString();
    if (kind() == krxtSQLite)
        EXPECT_TRUE(key.endsWith(QStringLiteral("=?"))) << key.toStdString();
    else
        EXPECT_TRUE(key.endsWith(QLatin1Char('=') + ds->RowOID().toString())) << key.toStdString();
    EXPECT_TRUE(ds->LastResyncCommand().contains(QStringLiteral("SELECT"))) << ds->LastResyncCommand().toStdString();

    // A row deleted elsewhere is no failure and is not written back.
    admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A1'"));
    EXPECT_NO_THROW(ds->ResyncCurrentRow(false));
    EXPECT_EQ(rowCount(QStringLiteral("Articoli")), 0);
}

TEST_P(DataSourceResync, TheValuesFirstReadAreComparedWithTheStoredOnesFieldByField)
{
    auto ds = article();
    QString report;
    ado::RecordsetPtr own;
    EXPECT_TRUE(clsDataSourceInternal::CompareOriginalValues(*ds, own, storedRow(), report));
    EXPECT_TRUE(report.isEmpty());

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Descrizione bullone")), QStringLiteral("ok"));
    report.clear();
    EXPECT_FALSE(clsDataSourceInternal::CompareOriginalValues(*ds, own, storedRow(), report));
    EXPECT_EQ(ownColumns(report), QStringList{QStringLiteral("[Descrizione], Original: vite, Compare: bullone")});
    EXPECT_TRUE(report.contains(QStringLiteral("[vy_Signature], Original: "))) << "luigi signed the row he wrote";

    // A local change of a field shows its current value too; lines split by CR.
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Prezzo 7")), QStringLiteral("ok"));
    ds->setIgnoreMultiUserAccess(true);
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.0));
    report.clear();
    EXPECT_FALSE(clsDataSourceInternal::CompareOriginalValues(*ds, own, storedRow(), report));
    const QStringList lines = ownColumns(report);
    ASSERT_EQ(lines.size(), 2) << report.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[Descrizione], Original: vite, Compare: bullone"));
    EXPECT_EQ(lines[1], QStringLiteral("[Prezzo], Original: 1, Current: 2, Compare: 7"));
    ds->CancelRow();
    luigi->send(QStringLiteral("exit"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceResync, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
