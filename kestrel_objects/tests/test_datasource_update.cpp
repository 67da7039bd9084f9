// Rows carried to the database and cancelled over a real archive: through
// the cursor and through INSERT and UPDATE statements, with the new OID read
// back; refusals, duplicate keys and bad values reported with their number
// while the row stays pending and the database unchanged; cancels that put
// the values back and return to the row current before.

#include "datasource_values_fixture.h"

#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

using com::Variant;
using kotest::CardArchive;

namespace {

// Carries rows of Schede to the database through clsDataSource, or cancels them, and checks both
// the state of the data source and what is really stored. A test opens a data source with cards()
// or source(), starts or changes a row, and ends it with UpdateRow or CancelRow. The outcome is
// then read back by SQL that bypasses the data source. cardEvents, the recording table class, is
// shared by the data sources of a test, so its log is cleared before the stretch under test and
// its refusal flags are lowered after use. The counts rest on three cards stored at the start.
class DataSourceUpdate : public CardArchive {
protected:
    std::shared_ptr<clsDataSource> cards() { return source(schede, {}, QStringLiteral("Codice")); }
    int countCards() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Schede")).toLong(); }
    // Asks the database rather than the data source, so a value that merely sits in the pending
    // row cannot pass for a stored one. The OID becomes plain text in the statement, so it must
    // not be Null.
    Variant storedByOID(const QString &column, const Variant &oid)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Schede WHERE OID = ") + oid.toString());
    }
};

using kotest::failureOf;

} // namespace

TEST_P(DataSourceUpdate, NewAndEditedRowsAreWrittenByTheCursorAndByStatementsAlike)
{
    // Both ways of writing run in the same archive, one after the other, which is why each has its
    // own code: Codice is unique, and a second Q1 would be refused as a duplicate.
    for (const bool bySql : {false, true}) {
        SCOPED_TRACE(bySql ? "statements" : "cursor");
        auto ds = cards();
        ds->setUseDirectSqlForUpdate(bySql);
        const QString code = bySql ? QStringLiteral("Q2") : QStringLiteral("Q1");
        ds->NewRow({{QStringLiteral("Codice"), Variant(code)}, {QStringLiteral("Importo"), Variant(3.25)}});
        const Variant oid = ds->UpdateRow();
        // Fatal on failure, because the OID goes into the SQL text of storedByOID further down.
        ASSERT_FALSE(oid.isNullish());
        EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Schede WHERE Codice = '") + code + QLatin1Char('\'')).toLong(),
                  oid.toLong())
            << "the OID read back is the stored one";
        EXPECT_EQ(ds->RowOID().toLong(), oid.toLong()) << "the written row is current";
        EXPECT_FALSE(ds->RowAdding());
        // RowAdding means a new row still pending, while RowAdded stays up after the write to tell
        // that the current row was new.
        EXPECT_TRUE(ds->RowAdded());

        // Setting a column of the row just written is enough to open an edit; no separate call
        // starts it.
        ds->setColValue(QStringLiteral("Importo"), Variant(4.5));
        EXPECT_TRUE(ds->RowEditing());
        EXPECT_EQ(ds->UpdateRow().toLong(), oid.toLong());
        EXPECT_FALSE(ds->RowEditing());
        EXPECT_EQ(storedByOID(QStringLiteral("Importo"), oid).toDouble(), 4.5);
        EXPECT_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 4.5);
        const Variant signature = storedByOID(QStringLiteral("vy_Signature"), oid);
        EXPECT_FALSE(signature.isNullish()) << "the row is signed";
        // A failed EXPECT lets the test run on, so the number is looked at only when there is one.
        if (!signature.isNullish()) {
            EXPECT_NE(signature.toDouble(), 0.0);
        }
    }
    // Three cards to begin with and one for each way of writing, 3 + 2 = 5; the edits added none.
    EXPECT_EQ(countCards(), 5);
}

TEST_P(DataSourceUpdate, TheEventsOfANewRowComeInTheirOrder)
{
    auto ds = cards();
    // Drops whatever opening the data source logged, so that the first line expected is the one of
    // NewRow.
    cardEvents->log.clear();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("E1"))}});
    ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(2)));
    ds->UpdateRow();
    // The row is signed after the table class accepted it, just before the write.
    const QStringList expected = {QStringLiteral("OnNewRow"), QStringLiteral("OnUpdateField Codice"),
                                  QStringLiteral("OnUpdateField Pezzi"), QStringLiteral("OnUpdateRow"),
                                  QStringLiteral("OnUpdateField vy_Signature")};
    QStringList seen;
    // The OnBeforeUpdateField lines are left out, so this test fixes only the order of the other
    // events and says nothing of where those fall.
    for (const QString &line : cardEvents->log)
        if (!line.startsWith(QStringLiteral("OnBeforeUpdateField"))) seen << line;
    EXPECT_EQ(seen, expected);

    // A row neither added nor edited is not written and tells no table class.
    cardEvents->log.clear();
    // The row just written is still the current one, and UpdateRow answers with its OID even
    // though there is nothing to write.
    const Variant oid = ds->RowOID();
    EXPECT_EQ(ds->UpdateRow().toLong(), oid.toLong());
    EXPECT_TRUE(cardEvents->log.isEmpty());
}

TEST_P(DataSourceUpdate, RefusedAndFailedWritesLeaveTheRowPendingAndTheDatabaseUnchanged)
{
    auto ds = cards();
    // A duplicate of a unique key.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("S1"))}});
    // number and description are reused by the std::tie calls below, so each group of checks must
    // come before the next failureOf.
    auto [number, description] = failureOf([&] { ds->UpdateRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("CHIAVE: ["))) << description.toStdString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("[Schede]"))) << description.toStdString();
    EXPECT_TRUE(ds->RowAdding()) << "the row stays for the caller to mend or cancel";
    EXPECT_FALSE(ds->RowUpdating());
    EXPECT_EQ(countCards(), 3);
    // S9 is free, so the same pending row now goes through and the count rises from 3 to 4; no
    // second NewRow is needed.
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("S9")));
    EXPECT_FALSE(ds->UpdateRow().isNullish()) << "mended, the same row is written";
    EXPECT_EQ(countCards(), 4);

    // The table class refuses the row.
    auto s1 = card(QStringLiteral("S1"));
    // 70 is pending and 7 is stored: the two values tell below which side a refused write has
    // touched.
    s1->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(70)));
    cardEvents->refuseRow = true;
    std::tie(number, description) = failureOf([&] { s1->UpdateRow(); });
    // Lowered at once, so the next attempt is refused only by the flag it raises itself.
    cardEvents->refuseRow = false;
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDataError) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("riga rifiutata"))) << description.toStdString();
    EXPECT_TRUE(s1->RowEditing());
    EXPECT_EQ(s1->ColValue(QStringLiteral("Pezzi")).toLong(), 70);
    EXPECT_EQ(stored(QStringLiteral("Pezzi"), QStringLiteral("S1")).toLong(), 7);

    // A refusal raised as a cancel is reported as one.
    cardEvents->refuseRowAsCancel = true;
    // The same edit, still pending from the first refusal, is sent again. Only the kind of refusal
    // differs, so the other number comes from that alone.
    std::tie(number, description) = failureOf([&] { s1->UpdateRow(); });
    cardEvents->refuseRowAsCancel = false;
    EXPECT_EQ(number, modGlobal::kCancelledErrorNumber) << description.toStdString();
    // The two refusals left the edit open, so there is still something to cancel, and the stored 7
    // comes back in place of 70.
    EXPECT_TRUE(s1->CancelRow());
    EXPECT_EQ(s1->ColValue(QStringLiteral("Pezzi")).toLong(), 7);
}

TEST_P(DataSourceUpdate, ADataSourceLetGoWithAFailedNewRowPendingCancelsItQuietly)
{
    // Another data source of the table listens, as a form's list does.
    auto list = cards();
    // The listening data source stands on a row of its own before the other one starts and drops
    // its new row.
    ASSERT_TRUE(list->RowFirst());
    {
        // The scope matters: ds is let go at its closing brace, with the row neither mended nor
        // cancelled by the test.
        auto ds = cards();
        ASSERT_TRUE(ds->RowFirst());
        ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("S1"))}});
        // A number other than 0 shows that the write did fail, so a pending row is really there
        // when the scope ends.
        EXPECT_NE(failureOf([&] { ds->UpdateRow(); }).first, 0);
    }

    EXPECT_EQ(countCards(), 3);
    // The listener must still be able to move after the other data source has gone.
    EXPECT_TRUE(list->RowFirst());
}

TEST_P(DataSourceUpdate, ACancelPutsTheValuesBackAndANewRowReturnsToTheRowBefore)
{
    auto ds = cards();
    ASSERT_TRUE(ds->RowFirst());
    ASSERT_TRUE(ds->RowNext());
    // The second row is used because a return to it cannot be mistaken for a plain return to the
    // first.
    const Variant second = ds->RowOID();
    // One plain column and one reference are changed, since both must come back: Sigla from zz to
    // CD, Categoria from 5 to 3.
    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("zz")));
    ds->setColValue(QStringLiteral("Categoria"), Variant(int32_t(5)));
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_FALSE(ds->RowEditing());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("CD"));
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 3);

    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("X1"))}});
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_FALSE(ds->RowAdding());
    EXPECT_EQ(ds->RowOID().toLong(), second.toLong()) << "back on the row current before";
    // The count known to the data source must drop the cancelled row too, not only the count in
    // the database.
    EXPECT_EQ(ds->RowCount(), 3);
    EXPECT_EQ(countCards(), 3);

    cardEvents->log.clear();
    EXPECT_FALSE(ds->CancelRow()) << "nothing pending";
}


TEST_P(DataSourceUpdate, ANewRowOfAnInheritedTableMakesItsParentRowAndWritesItFirst)
{
    const auto count = [&](const char *table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toLong();
    };
    const auto serviceRow = [&](const QString &code) -> clsDataSource::FieldValues {
        return {{QStringLiteral("Codice"), Variant(code)},       {QStringLiteral("Descrizione"), Variant(QStringLiteral("Montaggio"))},
                {QStringLiteral("Prezzo"), Variant(40.0)},       {QStringLiteral("Quantita"), Variant(int32_t(1))},
                {QStringLiteral("Categoria"), Variant(int32_t(2))}, {QStringLiteral("Ore"), Variant(2.5)}};
    };
    // The archive may already hold articles and services, so the checks below compare with these
    // counts instead of fixed numbers.
    const qlonglong articles = count("Articoli"), services = count("Servizi");
    auto ds = source(servizi);

    // The parent table's values go to the parent row the new row starts.
    ds->NewRow(serviceRow(QStringLiteral("S900")));
    // The parent row is a data source of its own and is already being added before the child is
    // written.
    auto parent = ds->GetParent(true);
    ASSERT_TRUE(parent);
    EXPECT_TRUE(parent->RowAdding());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Montaggio"));
    const Variant oid = ds->UpdateRow();

    EXPECT_EQ(count("Articoli"), articles + 1);
    EXPECT_EQ(count("Servizi"), services + 1);
    const Variant parentOID = scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'S900'"));
    // The link column is read from the stored child row and compared with the OID found through
    // the article's code, so both rows must exist and belong together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ") + servizi->ParentOIDColumnName()
                     + QStringLiteral(" FROM Servizi WHERE OID = ") + oid.toString())
                  .toLong(),
              parentOID.toLong())
        << "the child row points at the parent row written before it";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Ore")).toDouble(), 2.5);
    EXPECT_FALSE(ds->RowAdding());

    // A cancelled new row leaves neither table changed.
    ds->NewRow(serviceRow(QStringLiteral("S901")));
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_EQ(count("Articoli"), articles + 1);
    EXPECT_EQ(count("Servizi"), services + 1);

    // A duplicate key in the parent's part, the parent not looked for by its
    // unique values: 129, the row pending, nothing written.
    auto duplicate = serviceRow(QStringLiteral("A001"));
    // The switch travels in the list of values like a column. A001 is the code of an article
    // already stored, so making a new parent row for it has to clash.
    duplicate.emplace_back(QStringLiteral("@DisableParentIdentify@"), Variant(QStringLiteral("SI")));
    ds->NewRow(duplicate);
    const auto [number, description] = failureOf([&] { ds->UpdateRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
    EXPECT_TRUE(ds->RowAdding());
    EXPECT_EQ(count("Articoli"), articles + 1);
    EXPECT_EQ(count("Servizi"), services + 1);
    // One cancel on the child ends the whole pending row, the parent's part included.
    EXPECT_TRUE(ds->CancelRow());
}

// Runs every test of the suite once for each entry of kEngines, so an expectation here must hold
// on all of them.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceUpdate, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
