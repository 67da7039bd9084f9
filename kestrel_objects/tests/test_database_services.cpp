// The database's small services: value literals per DBMS and display texts
// by data type, confirmations and messages to the program, the application's
// files, progressive numbers and the SQL build event.

#include "database_fixture.h"

#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "database/itfDefCurrency.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"

#include "com/TextValues.h"
#include "com/UserLocale.h"

using com::Variant;

namespace {

// The literal is too large for a signed 32-bit integer, so the cast gives the negative value that
// ComError::number() is compared with.
constexpr int32_t kCancelled = int32_t(0x8004007C);
// The one-digit month and seconds show up missing zero padding, and the afternoon hour shows up a
// 12-hour clock.
const Variant kDate{com::makeDate(2024, 1, 31, 13, 45, 7)};

std::shared_ptr<clsDatabase> shop() { return clsDatabaseInternal::Create(QStringLiteral("Negozio")); }

} // namespace

TEST(ValueFormatting, DateLiteralsTakeEachDbmsFormWithDateTimeOrBoth)
{
    // The time flag comes before the date flag, in the order FormatDateTimeForQueryEx takes them.
    // Both are bool, so swapping them would compile without complaint.
    struct Case {
        Kestrel_DatabaseType kind;
        bool time;
        bool date;
        const char *expected;
    };
    // With both flags false the literal holds the date alone, as the second Oracle row and the
    // ODBC row show. Oracle's format mask must shrink along with the value: time alone gives
    // '13.45.07' with 'HH24.MI.SS'.
    const Case cases[] = {
        {krxtMSJet, true, true, "#2024/01/31 13:45:07#"},
        {krxtMSJet351, false, true, "#2024/01/31#"},
        {krxtMSJet, true, false, "#13:45:07#"},
        {krxtOracle, true, true, "TO_DATE('2024-01-31 13.45.07','YYYY-MM-DD HH24.MI.SS')"},
        {krxtOracle, false, false, "TO_DATE('2024-01-31','YYYY-MM-DD')"},
        {krxtOracle, true, false, "TO_DATE('13.45.07','HH24.MI.SS')"},
        {krxtMSSQL, true, true, "{ts '2024-01-31 13:45:07'}"},
        {krxtODBC, false, false, "{d '2024-01-31'}"},
        {krxtMSSQL, true, false, "{t '13:45:07'}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clsDatabase::FormatDateTimeForQueryEx(kDate, c.time, c.date, c.kind), QString::fromLatin1(c.expected));
    EXPECT_EQ(clsDatabase::FormatDateTimeForQuery(kDate), QStringLiteral("#2024/01/31#")) << "Jet, the date alone";
}

TEST(ValueFormatting, NumberAndTextLiteralsAreTheSameWhateverTheLocale)
{
    for (const QLocale &l : {QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // Italian writes 0.1 as 0,1, and in a query that comma would separate two values. Running
        // the same checks under both locales proves that the literals ignore the user's settings.
        com::ScopedUserLocale locale{l};
        EXPECT_EQ(clsDatabase::FormatNumberForQuery(0.1), QStringLiteral("0.1"));
        EXPECT_EQ(clsDatabase::FormatNumberForQuery(-3), QStringLiteral("-3"));
        EXPECT_EQ(clsDatabase::FormatNumberForQuery(1234567.5), QStringLiteral("1234567.5"));
        // The comma in a text value counts as the decimal mark under both locales, even in
        // American English, where it normally groups digits.
        EXPECT_EQ(clsDatabase::FormatValueForQuery(Variant(QStringLiteral("12,5")), krxdDouble), QStringLiteral("12.5"));
    }
    EXPECT_EQ(clsDatabase::FormatStringForQuery(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(clsDatabase::FormatStringForQuery({}), QStringLiteral("''"));
    EXPECT_EQ(clsDatabase::FormatBooleanForQueryEx(true, krxtMSSQL), QStringLiteral("1"));
    EXPECT_EQ(clsDatabase::FormatBooleanForQueryEx(false, krxtMSJet351), QStringLiteral("False"));
    EXPECT_EQ(clsDatabase::FormatBooleanForQuery(true), QStringLiteral("True"));
    EXPECT_EQ(clsDatabase::FormatValueForQuery(Variant(), krxdInteger, krxtODBC), QStringLiteral("NULL"));
    // Oracle treats an empty string as null, so empty text becomes NULL there, while SQL Server
    // keeps it as ''.
    EXPECT_EQ(clsDatabase::FormatValueForQuery(Variant(QString()), krxdText, krxtOracle), QStringLiteral("NULL"));
    EXPECT_EQ(clsDatabase::FormatValueForQuery(Variant(QString()), krxdText, krxtMSSQL), QStringLiteral("''"));
}

TEST(ValueFormatting, CurrencyFormatsComeFromTheConversionOrTheDefaultCurrency)
{
    // Fixed because the display texts at the end follow the locale. The format strings themselves
    // keep the comma for groups and the point for decimals.
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    const auto db = shop();
    db->setCurrencyDefault(std::make_shared<curEuro>());

    // The second argument asks for the conversion currency. When there is none, or its format is
    // empty, the default currency's format answers, which is why these two checks expect the
    // euro's two decimals.
    EXPECT_EQ(db->DataFormat(krxdCurrency, true), QStringLiteral("#,##0.00")) << "no conversion currency";
    db->setCurrencyConversion(std::make_shared<itfDefCurrency>());
    EXPECT_EQ(db->DataFormat(krxdCurrency, true), QStringLiteral("#,##0.00")) << "a conversion format that is empty";
    db->setCurrencyConversion(std::make_shared<curLira>());
    EXPECT_EQ(db->DataFormat(krxdCurrency, true), QStringLiteral("#,##0"));
    // Without the flag the conversion currency is ignored, although the lira is still set. Once
    // the default currency is removed too, the named format "Currency" remains.
    EXPECT_EQ(db->DataFormat(krxdCurrency), QStringLiteral("#,##0.00"));
    db->setCurrencyDefault(nullptr);
    EXPECT_EQ(db->DataFormat(krxdCurrency), QStringLiteral("Currency"));
    EXPECT_EQ(db->DataFormat(krxdInteger), QString());
    EXPECT_EQ(db->DataFormat(krxdBoolean), QStringLiteral("Yes/No"));

    // Put back because formatting the amount needs the default currency's pattern: 1234.5 through
    // "#,##0.00" gives 1.234,50 in Italian. Integers have an empty format, so 1234 stays
    // ungrouped.
    db->setCurrencyDefault(std::make_shared<curEuro>());
    EXPECT_EQ(db->FormatValue(Variant(1234.5), krxdCurrency), QStringLiteral("1.234,50"));
    EXPECT_EQ(db->FormatValue(Variant(1234), krxdInteger), QStringLiteral("1234"));
    EXPECT_EQ(db->FormatValue(kDate, krxdTime), QStringLiteral("13:45:07"));
}

TEST(DatabaseServices, AConfirmationWithoutAReceiverTakesItsDefault)
{
    const auto db = shop();
    kotest::BoxAnswers box(7);

    // The third argument is the default for cancelling, so false lets the operation proceed and
    // returns true. With true, the fourth argument decides how a refusal ends: set, it returns
    // false silently; left out, it shows a box and may raise.
    EXPECT_TRUE(db->RaiseConfirmation(oqmtGeneric, QStringLiteral("Procedere ?"), false));
    EXPECT_FALSE(db->RaiseConfirmation(oqmtGeneric, QStringLiteral("Procedere ?"), true, true));
    // Must stay ahead of the next call, which does show a box.
    EXPECT_TRUE(box.asked.isEmpty()) << "nothing is shown";
    const com::ComError e = raisedError([&] { db->RaiseConfirmation(oqmtGeneric, QStringLiteral("Procedere ?"), true); });
    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Operazione annullata in seguito alla seguente richiesta:\r\rProcedere ?")));
    ASSERT_EQ(box.asked.size(), 1);
    EXPECT_FALSE(box.asked.first().endsWith(QStringLiteral("Continuare ?"))) << "the question ends with its own mark";
}

TEST(DatabaseServices, ARefusedConfirmationThatTheUserOverridesRaisesNothingButStaysRefused)
{
    const auto db = shop();
    auto notify = std::make_shared<kotest::Notifications>();
    // Each answer is a cancel flag, so true refuses the first question and false allows the
    // second. Both are the opposite of the default passed in the matching call, which proves that
    // the receiver decides.
    notify->answers = {true, false};
    db->setEventNotificationObject(notify);
    kotest::BoxAnswers box(6);

    // The refusal brings up the box, and its answer of 6 prevents the error that 7 led to in the
    // previous test. The return value is still false, so callers must check it even when nothing
    // is raised.
    EXPECT_FALSE(db->RaiseConfirmation(oqmtDataDelete, QStringLiteral("Eliminare ?"), false));
    EXPECT_TRUE(db->RaiseConfirmation(oqmtDataDelete, QStringLiteral("Eliminare ?"), true));
    EXPECT_EQ(notify->questions, QStringList({"1 Eliminare ?", "1 Eliminare ?"}));
    // Only the refused question reaches the box; the allowed one returns straight away.
    EXPECT_EQ(box.asked.size(), 1);
}

TEST(DatabaseServices, MessagesGoToTheReceiverAndExceptionsAlwaysRaiseTheirText)
{
    const auto db = shop();
    // With no receiver set this text is dropped without an error. It is not kept for later either,
    // since the list checked below holds only the second message.
    db->RaiseMessage(QStringLiteral("nessuno ascolta"));
    auto notify = std::make_shared<kotest::Notifications>();
    db->setEventNotificationObject(notify);

    db->RaiseMessage(QStringLiteral("Accesso negato"));
    const com::ComError e = raisedError([&] { db->RaiseException(QStringLiteral("Quantità non disponibile")); });

    // The exception's text is absent from the receiver's messages: it travels in the raised error
    // alone.
    EXPECT_EQ(notify->messages, QStringList({"Accesso negato"}));
    EXPECT_EQ(e.number(), int32_t(0x800401F4));
    EXPECT_EQ(e.description(), QStringLiteral("Quantità non disponibile"));
}

TEST(DatabaseServices, TheApplicationsFilesLiveBesideTheConfigurationFile)
{
    QTemporaryDir folder;
    const QString saved = modGlobal::GetConfigINIFilePath();
    // The configuration path is shared by the whole process, so the destructor puts it back even
    // if the test leaves early. Being declared after the temporary folder, it runs before that
    // folder is removed.
    struct Restore {
        QString path;
        ~Restore() { modGlobal::SetConfigINIFilePath(path); }
    } restore{saved};
    const auto db = shop();

    modGlobal::SetConfigINIFilePath(QStringLiteral("C:\\Dati\\Lib.INI"));
    // The folder comes from the configuration file and the name from the database, so Lib.INI
    // becomes Negozio.INI. A path written with backslashes keeps them.
    EXPECT_EQ(db->GetDefaultINIFile(), QStringLiteral("C:\\Dati\\Negozio.INI"));
    modGlobal::SetConfigINIFilePath(folder.filePath(QStringLiteral("Lib.INI")));
    EXPECT_EQ(db->GetDefaultINIFile(), folder.filePath(QStringLiteral("Negozio.INI")));

    // Given no connection string, this sets the application's own folder. It serves as the
    // fallback until the SQLite connection gets one of its own below.
    db->setRelativeBaseFilePath({}, folder.filePath(QStringLiteral("documenti")));
    EXPECT_EQ(db->RelativeBaseFilePath(QStringLiteral("Provider=SQLite;Data Source=altro.sqlite")),
              folder.filePath(QStringLiteral("documenti")))
        << "a connection without its own folder takes the application's";
    db->setRelativeBaseFilePath(QStringLiteral("Provider=SQLite;Data Source=altro.sqlite"), folder.filePath("altro"));
    EXPECT_EQ(db->RelativeBaseFilePath(QStringLiteral("Provider=SQLite;Data Source=altro.sqlite")),
              folder.filePath(QStringLiteral("altro")));
}

TEST(DatabaseServices, CountersStartAtOneAreIndependentAndOverflow)
{
    const auto db = clsDatabaseInternal::Create();

    EXPECT_EQ(clsDatabaseInternal::NextTableProgressiveID(*db), 1);
    EXPECT_EQ(clsDatabaseInternal::NextTableProgressiveID(*db), 2);
    // The table counter already stands at 2, so a 1 here shows that the two sequences are
    // separate.
    EXPECT_EQ(clsDatabaseInternal::NextReferenceProgressiveID(*db), 1);
    // One number is already taken, so the loop draws 2 to 32766 and the next call returns 32767,
    // the largest signed 16-bit value. The call after that must raise error 6 and not wrap round
    // to a negative number.
    for (int i = 2; i < 32767; ++i) clsDatabaseInternal::NextReferenceProgressiveID(*db);
    EXPECT_EQ(clsDatabaseInternal::NextReferenceProgressiveID(*db), 32767);
    EXPECT_EQ(raisedError([&] { clsDatabaseInternal::NextReferenceProgressiveID(*db); }).number(), int32_t(6));
}

TEST(DatabaseServices, TheBuildEventRewritesTheQueryAndMarksAHandlersLibraryFailure)
{
    // Rewrites the query through its reference parameters, then runs the optional hook last, so
    // one handler serves both the successful and the failing raise. The four unnamed strings are
    // from, order, group and having, in the order of the call below.
    struct Handler final : DatabaseEventsListener {
        std::function<void()> also;
        void OnBuildSQLCommand(std::shared_ptr<clsTable> &, Kestrel_DatabaseType, int16_t phase, QString &fields,
                               QString &where, QString &, QString &, QString &, QString &, QString &suffix,
                               com::Variant &rows, std::shared_ptr<clsConnection> &connection, bool &) override
        {
            // The row limit of 25 turns "*" into "TOP 25 *", and phase 1 extends "A=1" to "A=1 AND
            // 1=1".
            fields = QStringLiteral("TOP ") + rows.toString() + QLatin1Char(' ') + fields;
            where += QStringLiteral(" AND ") + QString::number(phase) + QStringLiteral("=1");
            suffix = QStringLiteral(" FETCH");
            // A handler may clear the pointer it receives, but the test's own is const, so the
            // second raise still passes a connection.
            connection = nullptr;
            if (also) also();
        }
    };
    const auto db = shop();
    auto handler = std::make_shared<Handler>();
    db->addEventListener(handler);
    auto table = db->Tables()->Item(Variant(clsDatabase::GetSysTableName_Parameters()));
    QString fields = QStringLiteral("*"), where = QStringLiteral("A=1"), from, order, group, having, suffix;
    Variant rows(25);
    bool changed = false;
    const auto connection = std::make_shared<clsConnection>();

    clsDatabaseInternal::RaiseOnBuildSQLCommand(*db, table, krxtSQLite, 1, fields, where, from, order, group, having,
                                                suffix, rows, connection, changed);

    // Checked before the second raise, because the handler edits the same strings again and would
    // put another TOP in front.
    EXPECT_EQ(fields, QStringLiteral("TOP 25 *"));
    EXPECT_EQ(where, QStringLiteral("A=1 AND 1=1"));
    EXPECT_EQ(suffix, QStringLiteral(" FETCH"));
    // A library operation inside the handler failed and saved its error.
    handler->also = [] {
        // SaveError only records the error and the handler returns normally. It is
        // RaiseOnBuildSQLCommand that finds the saved error and raises it, keeping the number and
        // putting the event's name in braces before the text.
        modGlobal::SaveError(com::ComError(int32_t(0x80040069), QStringLiteral("KestrelObjects"), QStringLiteral("guasto")));
    };
    const com::ComError e = raisedError([&] {
        clsDatabaseInternal::RaiseOnBuildSQLCommand(*db, table, krxtSQLite, 1, fields, where, from, order, group,
                                                    having, suffix, rows, connection, changed);
    });
    EXPECT_EQ(e.number(), int32_t(0x80040069));
    EXPECT_EQ(e.description(), QStringLiteral("{OnBuildSQLCommand} guasto"));
    // Filled beforehand so that the last check can show that a phase without a description leaves
    // the caller's text untouched.
    QString details = QStringLiteral("invariato");
    EXPECT_EQ(clsDatabase::GetBuildSQLPhaseDescription(2, details), QStringLiteral("<UNDEFINED>"));
    EXPECT_EQ(details, QStringLiteral("invariato"));
}
