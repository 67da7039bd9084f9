// The cash book: the entry date from the program's clock, the signed amount
// from the type, the refusal of negative amounts, the scope of a movement
// saved by hand and the key no two movements share.

#include "quorvik/services/Clock.h"

#include "../../support/ProgramTables.h"

#include "com/TextValues.h"

#include <QDateTime>

using qvtest::ProgramTables;

namespace {

const QString kTipo = QStringLiteral("Tipo");
const QString kImporto = QStringLiteral("ImportoMovimento");
const QString kDareAvere = QStringLiteral("ImportoDareAvere");

class CashBook : public ProgramTables {
protected:
    // The clock is fixed before the archive is opened and before any row is made. The time of
    // 18:45 is deliberately not midnight, so a time of day left in the entry date would show.
    void SetUp() override
    {
        ProgramTables::SetUp();
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(18, 45)));
        open();
    }
    void TearDown() override
    {
        // The fixed time is set through a free function and does not end with the fixture, so it
        // has to be released here or later tests would run on it.
        quorvik::clock::release();
        ProgramTables::TearDown();
    }
    // Returns the row filled in but not saved, so a test can still change it. The caller has to
    // call UpdateRow() to store it.
    std::shared_ptr<clsDataSource> newMovement(const char *description, int type, double amount)
    {
        auto ds = rows(QStringLiteral("PrimaNota"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Descrizione"), QString::fromUtf8(description));
        // The movement date is the day before the fixed clock, which keeps it distinct from the
        // entry date.
        ds->setColValue(QStringLiteral("DataMovimento"), com::fromQDateTime(QDateTime(QDate(2026, 3, 13), QTime())));
        ds->setColValue(kTipo, int32_t(type));
        ds->setColValue(kImporto, amount);
        return ds;
    }
};

} // namespace

TEST_P(CashBook, ANewMovementIsDatedTodayWithEmptyNotes)
{
    auto ds = rows(QStringLiteral("PrimaNota"));
    ds->NewRow();

    EXPECT_EQ(ds->ColValue(QStringLiteral("DataInserimento")).toDate(),
              com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime())));
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("Note")), QString());
    // An empty text and a null both read as an empty string, so the null check is needed to tell
    // them apart.
    EXPECT_FALSE(ds->ColValueIsNull(QStringLiteral("Note")));
}

TEST_P(CashBook, TheSignedAmountFollowsTypeAndAmount)
{
    auto ds = newMovement("Incasso", 1, 50);
    struct Step {
        const char *column;
        double value;
        double signedAfter;
    };
    // The steps build on each other, starting from type 1 and amount 50. Types 1 and 2 keep the
    // sign, -1 and -2 turn it. The fourth step changes only the amount, and the type -1 set before
    // it makes 12.34 into -12.34.
    const Step steps[] = {
        {"Tipo", -2, -50}, {"Tipo", 2, 50}, {"Tipo", -1, -50}, {"ImportoMovimento", 12.34, -12.34},
        {"ImportoMovimento", 0, 0}, {"Tipo", 1, 0}, {"ImportoMovimento", 7.5, 7.5},
    };
    for (const Step &s : steps) {
        ds->setColValue(QString::fromUtf8(s.column), s.value);
        EXPECT_DOUBLE_EQ(ds->ColValueNum(kDareAvere).toDouble(), s.signedAfter) << s.column << " " << s.value;
    }
    ds->UpdateRow();
    // Read through a new source, so the value comes from the stored row and not from the one just
    // edited.
    auto stored = rows(QStringLiteral("PrimaNota"));
    EXPECT_DOUBLE_EQ(stored->ColValueNum(kDareAvere).toDouble(), 7.5);
}

TEST_P(CashBook, WithoutATypeTheSignedAmountWaits)
{
    auto ds = rows(QStringLiteral("PrimaNota"));
    ds->NewRow();
    ds->setColValue(kImporto, 20.0);
    // Both null and zero are accepted while the type is missing. What counts is that no signed 20
    // appears yet.
    EXPECT_TRUE(ds->ColValueIsNull(kDareAvere) || ds->ColValueNum(kDareAvere).toDouble() == 0);
    // The type arrives after the amount, so setting either one must trigger the calculation.
    ds->setColValue(kTipo, int32_t(-1));
    EXPECT_DOUBLE_EQ(ds->ColValueNum(kDareAvere).toDouble(), -20);
}

TEST_P(CashBook, ANegativeAmountIsRefusedAndTheOldOneKept)
{
    auto ds = newMovement("Incasso", 1, 30);

    // Only the end of the message is compared, which leaves room for text in front of it.
    EXPECT_TRUE(qvtest::refusalOf([&] { ds->setColValue(kImporto, -10.0); })
                    .endsWith(QStringLiteral("L'importo del movimento in Prima Nota deve essere positivo")));

    // The refusal also names the column at fault. The row stays usable with its earlier 30 and can
    // be saved.
    EXPECT_EQ(ds->RemarkableFieldName(), kImporto);
    EXPECT_DOUBLE_EQ(ds->ColValueNum(kImporto).toDouble(), 30);
    EXPECT_DOUBLE_EQ(ds->ColValueNum(kDareAvere).toDouble(), 30);
    ds->UpdateRow();
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), kImporto), QStringList{"30"});
}

TEST_P(CashBook, AMovementSavedByHandClosesAnItemUnlessItHasAScope)
{
    auto ds = newMovement("Versamento", -1, 100);
    // No scope was given, so saving fills in 2. The next movement sets 0 explicitly and keeps it:
    // zero is a choice, not a missing value.
    ds->UpdateRow();
    ds = newMovement("Apertura", 1, 100);
    ds->setColValue(QStringLiteral("Ambito"), int32_t(0));
    ds->UpdateRow();

    // Money out comes first in the cash book's own order.
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Ambito"), QString()), (QStringList{"2", "0"}));
}

TEST_P(CashBook, TwoEqualMovementsOfOnePartyAndDayCannotBothBeStored)
{
    auto subject = rows(QStringLiteral("Soggetti"));
    subject->AddRow({{QStringLiteral("RagioneSociale"), com::Variant("Rossi")}});
    const auto ofRossi = [&](const char *description, int type, double amount) {
        auto ds = newMovement(description, type, amount);
        ds->SetReference(QStringLiteral("Soggetto"), QStringLiteral("Rossi"));
        return ds;
    };
    ofRossi("Incasso", 1, 10)->UpdateRow();
    // The amount differs, 99 against 10, and the row is still refused: the amount is not part of
    // the key.
    auto same = ofRossi("Incasso", 1, 99);
    EXPECT_THROW(same->UpdateRow(), com::ComError);
    // Drops the refused row, which is still pending in its source.
    same->CancelRowIfNeeded();

    // Another type, another entry day: both may stand.
    ofRossi("Incasso", 2, 10)->UpdateRow();
    // Moving the clock one day on changes the entry date alone, and that is enough to make the key
    // different.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    ofRossi("Incasso", 1, 10)->UpdateRow();
    // Three rows: the first, the one of type 2 and the one of the next day.
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")).size(), 3);
}

TEST_P(CashBook, SelectionsRunByEntryDateMovementDateTypeAndDescription)
{
    // Stored as B, A, C with equal dates. Type -1 puts C first, and the description then places A
    // before B.
    newMovement("B", 1, 1)->UpdateRow();
    newMovement("A", 1, 1)->UpdateRow();
    newMovement("C", -1, 1)->UpdateRow();

    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione"), QString()),
              (QStringList{"C", "A", "B"}));
}

// Runs each cash book test once for every engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, CashBook, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
