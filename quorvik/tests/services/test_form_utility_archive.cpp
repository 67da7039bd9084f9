// The shared routines that work on the program's open archive: the table
// lookup and the next progressive code of a row, on each engine.

#include "quorvik/services/modZentoFormUtility.h"

#include "com/ComError.h"
#include "testing/ErrorNumber.h"

#include "../support/ProgramArchive.h"

using qvtest::ProgramArchive;

namespace {

class FormUtilityOnArchive : public ProgramArchive {};

const QString kCodice = QStringLiteral("Codice");
const QString kNoMessage;

} // namespace

// The name is asked for in small letters and still finds the table, so the lookup ignores case.
// The result is the very object the fixture holds, not a second one.
TEST_P(FormUtilityOnArchive, GetTableFindsTheOpenDatabasesTables)
{
    const std::shared_ptr<clsTable> table = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("reparti")));

    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, reparti());
    const int32_t unknown =
        quorviktest::errorNumberOf([] { modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Nessuna"))); });
    // Stays 0 when the collection returns instead of throwing. The test therefore fixes no answer
    // of its own for an unknown name: it asks the collection and requires the same result, be it
    // an object or an error number.
    int32_t libraryAnswer = 0;
    try {
        const auto none = db->Tables()->Item(com::Variant(QStringLiteral("Nessuna")));
        EXPECT_EQ(modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Nessuna"))), none);
    } catch (const com::ComError &e) {
        libraryAnswer = e.number();
    }
    EXPECT_EQ(unknown, libraryAnswer) << "an unknown name answers what the tables collection answers";

    // Comes last because the checks above need the program's database. With none open the lookup
    // raises vbErrObjectNotSet.
    quorvik::program().database.reset();
    EXPECT_EQ(quorviktest::errorNumberOf([] { modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Reparti"))); }),
              com::vbErrObjectNotSet);
}

// The next code is the highest numeric one plus one, padded to the width given: 000007 gives
// 000008 on six places. ZZ would sort after the digits as text, yet it does not disturb the count.
// A new row had no code to lose, so no message appears even with the silent flag off.
TEST_P(FormUtilityOnArchive, NextProgressiveOfANewRowIsSetWithoutAMessage)
{
    addReparto(QStringLiteral("000001"), QStringLiteral("Alimentari"));
    addReparto(QStringLiteral("000007"), QStringLiteral("Casalinghi"));
    addReparto(QStringLiteral("ZZ"), QStringLiteral("Altro"));
    auto ds = allReparti();
    ds->NewRow({{QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Nuovo"))}});

    EXPECT_TRUE(modZentoFormUtility::SetNextProgressive(ds, kCodice, 6, QString(), false));

    EXPECT_EQ(ds->ColValue(kCodice).toString(), QStringLiteral("000008"));
    EXPECT_TRUE(notifications->messages.isEmpty()) << notifications->messages.join(u'|').toStdString();
}

// The current row holds 000001 and the other one 000004, so the next number is 5 and the stored
// code really changes. That is what triggers the message; the silent flag suppresses the message
// but neither the change nor the true result.
TEST_P(FormUtilityOnArchive, AStoredRowWhoseProgressiveChangesIsToldUnlessSilent)
{
    addReparto(QStringLiteral("000001"), QStringLiteral("Alimentari"));
    addReparto(QStringLiteral("000004"), QStringLiteral("Casalinghi"));
    auto ds = allReparti();
    ASSERT_TRUE(ds->RowFirst());

    EXPECT_TRUE(modZentoFormUtility::SetNextProgressive(ds, kCodice, 6, QString(), false));

    EXPECT_EQ(ds->ColValue(kCodice).toString(), QStringLiteral("000005"));
    ASSERT_EQ(notifications->messages.size(), 1);
    EXPECT_EQ(notifications->messages[0],
              QStringLiteral("< ATTENZIONE >\r\rIl nuovo progressivo 'Reparti' è cambiato in [000005]"));

    // The row's own code is left out of the rows counted: the other one is
    // now the highest, and the row keeps the next number without a word.
    ds->CancelRow();
    notifications->messages.clear();
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_TRUE(modZentoFormUtility::SetNextProgressive(ds, kCodice, 6, QString(), true));
    EXPECT_EQ(ds->ColValue(kCodice).toString(), QStringLiteral("000005"));
    EXPECT_TRUE(notifications->messages.isEmpty()) << "silent";
}

// The current row is the last, 000002. Leaving it out, the highest code is 1 and the next is 2,
// the code it already has, so the call returns false. Were the row counted with the others, it
// would move to 000003.
TEST_P(FormUtilityOnArchive, AProgressiveThatStaysTheSameChangesNothing)
{
    addReparto(QStringLiteral("000001"), QStringLiteral("Alimentari"));
    addReparto(QStringLiteral("000002"), QStringLiteral("Casalinghi"));
    auto ds = allReparti();
    ASSERT_TRUE(ds->RowLast() > 0);

    EXPECT_FALSE(modZentoFormUtility::SetNextProgressive(ds, kCodice, 6, QString(), false));

    EXPECT_EQ(ds->ColValue(kCodice).toString(), QStringLiteral("000002"));
    EXPECT_TRUE(notifications->messages.isEmpty());
}

// Only the row with Note 'A' passes the filter, so the new code is 000002. Counting both rows
// would give 000010.
TEST_P(FormUtilityOnArchive, TheFilterNarrowsTheRowsCounted)
{
    addReparto(QStringLiteral("000001"), QStringLiteral("Alimentari"), {}, QStringLiteral("A"));
    addReparto(QStringLiteral("000009"), QStringLiteral("Casalinghi"), {}, QStringLiteral("B"));
    auto ds = allReparti();
    ds->NewRow();

    EXPECT_TRUE(modZentoFormUtility::SetNextProgressive(ds, kCodice, 6, QStringLiteral("Note = 'A'"), false));

    EXPECT_EQ(ds->ColValue(kCodice).toString(), QStringLiteral("000002"));
}

// A column that does not exist makes the search fail. The call does not throw: it returns false
// and sends the reason through the data source's notifications.
TEST_P(FormUtilityOnArchive, AFailureIsToldToTheDataSourceExceptForDocuments)
{
    addReparto(QStringLiteral("000001"), QStringLiteral("Alimentari"));
    auto ds = allReparti();
    ASSERT_TRUE(ds->RowFirst());

    EXPECT_FALSE(modZentoFormUtility::SetNextProgressive(ds, QStringLiteral("Inesistente"), 6, QString(), false));
    ASSERT_EQ(notifications->messages.size(), 1);
    EXPECT_TRUE(notifications->messages[0].endsWith(QStringLiteral("\r\rControllare le impostazioni...")))
        << notifications->messages[0].toStdString();
    EXPECT_GT(notifications->messages[0].size(), QStringLiteral("\r\rControllare le impostazioni...").size())
        << "the failure's description comes first";

    // The message list is not cleared in between, so a size of 1 is still the message of the first
    // call. The result is false here as well; only the message is withheld.
    EXPECT_FALSE(modZentoFormUtility::SetNextProgressive(ds, QStringLiteral("Documento"), 6, QString(), false));
    EXPECT_EQ(notifications->messages.size(), 1) << "no message for the column Documento";
}

// Runs every test above once per entry of kEngines, so a change in the helpers' SQL has to hold on
// each of those engines.
INSTANTIATE_TEST_SUITE_P(Engines, FormUtilityOnArchive, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
