#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include "OsTestSupport.h"

using com::Variant;

namespace {

struct RoundCase {
    double value;
    int16_t decimals;
    int32_t step;
    double expected;
};
constexpr RoundCase kRoundCases[] = {
    {2.5, 0, 1, 3},       {-2.5, 0, 1, -2},    {1.23, 2, 5, 1.25},   {1.22, 2, 5, 1.20},
    {1.225, 2, 5, 1.25},  {0.49999, 0, 1, 1},  {-0.5, 0, 1, 0},      {-0.51, 0, 1, -1},
    {7, 0, 5, 5},         {8, 0, 5, 10},       {123.456, 1, 1, 123.5}, {0, 2, 1, 0},
};

} // namespace

// 0.49999 first becomes the currency amount 0.5, which then rounds up.
TEST(RoundHalfUp, HalvesGoUpByStepAndDecimals)
{
    for (const RoundCase &c : kRoundCases) {
        const Variant r = modOSWinUtil::RoundHalfUp(Variant(c.value), c.decimals, c.step);
        EXPECT_EQ(r.kind(), Variant::Kind::Currency);
        EXPECT_DOUBLE_EQ(r.toDouble(), c.expected) << c.value << " decimals " << c.decimals << " step " << c.step;
    }
}

TEST(RoundHalfUp, NullIsAnInvalidUseOfNull)
{
    EXPECT_EQ(ostest::errorNumberOf([] { modOSWinUtil::RoundHalfUp(Variant::null(), 0, 1); }), com::vbErrInvalidNull);
}

TEST(TruncateDecimals, CutsTowardsZero)
{
    struct Case { Variant value; int16_t decimals; double expected; };
    const Case cases[] = {
        {Variant(1.239), 2, 1.23}, {Variant(-1.239), 2, -1.23}, {Variant(1.999), 0, 1},
        {Variant::null(), 2, 0},   {Variant(), 2, 0},           {Variant(QStringLiteral("2,567")), 1, 2.5},
    };
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(modOSWinUtil::TruncateDecimals(c.value, c.decimals), c.expected);
}

TEST(ValInvariant, ReadsTheLeadingNumberWithEitherDecimalSign)
{
    struct Case { const char *text; double expected; };
    constexpr Case cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"  3 4,5x", 34.5}, {"abc", 0}, {"", 0}, {"-7,25 kg", -7.25}, {"1,2,3", 1.2},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(modOSWinUtil::ValInvariant(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(TextToBoolean, WordsNumbersAndTheRest)
{
    struct Case { const char *text; bool expected; };
    constexpr Case cases[] = {
        {" si ", true}, {"SÌ", true}, {"vero", true}, {"On", true}, {"ok", true}, {"TRUE", true},
        {"2", true},    {"-1", true}, {"0", false},   {"abc", false}, {"", false}, {" no ", false},
        {"Falso", false}, {"off", false}, {"NULL", false},
    };
    for (const Case &c : cases) EXPECT_EQ(modOSWinUtil::TextToBoolean(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(MonthDays, FirstAndLastDayOfTheMonth)
{
    struct Case { com::Date date; com::Date first; com::Date last; };
    const Case cases[] = {
        {com::makeDate(2024, 2, 14, 10, 30), com::makeDate(2024, 2, 1), com::makeDate(2024, 2, 29)},
        {com::makeDate(2023, 12, 31), com::makeDate(2023, 12, 1), com::makeDate(2023, 12, 31)},
        {com::makeDate(1899, 12, 5), com::makeDate(1899, 12, 1), com::makeDate(1899, 12, 31)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modOSWinUtil::FirstDayOfMonth(Variant(c.date)), c.first);
        EXPECT_EQ(modOSWinUtil::LastDayOfMonth(Variant(c.date)), c.last);
    }
}

TEST(MonthDays, AFailureRaisesTheModulesOwnError)
{
    try {
        modOSWinUtil::LastDayOfMonth(Variant(QStringLiteral("not a date")));
        FAIL() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), int32_t(0x80040000));
        EXPECT_EQ(e.description(), QStringLiteral("Errore durante il calcolo della data dell'ultimo giorno del mese."));
    }
    EXPECT_EQ(ostest::errorNumberOf([] { modOSWinUtil::FirstDayOfMonth(Variant::null()); }), int32_t(0x80040000));
}

TEST(ComponentErrors, NumberSourceAndDescription)
{
    struct Case { int32_t code; const char *message; int32_t number; const char *description; };
    constexpr Case cases[] = {
        {5, "Manca il file", int32_t(0x80040005), "[frmMain] , Err.: 5 \rManca il file"},
        {32755, "Solo il testo", int32_t(0x80047FF3), "[frmMain] \rSolo il testo"},
        {7, "", int32_t(0x80040007), "[frmMain] , Err.: 7"},
    };
    for (const Case &c : cases) {
        try {
            modOSWinUtil::RaiseComponentError(QStringLiteral("Quorvik"), QStringLiteral("frmMain"), c.code,
                                              QString::fromUtf8(c.message));
            FAIL();
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("Quorvik"));
            EXPECT_EQ(e.description(), QString::fromUtf8(c.description));
        }
    }
    EXPECT_EQ(ostest::errorNumberOf([] { modOSWinUtil::RaiseComponentError({}, {}, -262145, {}); }), com::vbErrOverflow);
}

TEST(TextRoutines, InvalidFileCharactersAndSendKeys)
{
    EXPECT_EQ(modOSWinUtil::RemoveInvalidFileChars(QStringLiteral("a::b.c")), QStringLiteral("abc"));
    EXPECT_EQ(modOSWinUtil::RemoveInvalidFileChars(QStringLiteral("\\/:*?\"<>|.{}ok")), QStringLiteral("ok"));
    EXPECT_EQ(modOSWinUtil::ReplaceChars(QStringLiteral("a-b_c"), QStringLiteral("-_"), QStringLiteral("..")),
              QStringLiteral("a..b..c"));
    EXPECT_EQ(modOSWinUtil::EscapeSendKeys(QStringLiteral("(a)[b]+%~^{}")),
              QStringLiteral("{(}a{)}{[}b{]}{+}{%}{~}^{}"));
}
