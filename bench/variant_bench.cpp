/*
 * Times arithmetic, comparison, concatenation and formatting on Variants, for the most part as
 * ratios to similar work on plain doubles, QString or QLocale. A baseline leaves its time per
 * iteration in one of the static doubles, and the benchmarks after it hand that figure to
 * reportRatio with their own time. Benchmarks run in the order they are registered, so a
 * baseline's BENCHMARK line has to stay above those of its users. The comparisons, the
 * concatenation with a number and the date pattern have no baseline and show only their own time.
 */
#include "BenchRatio.h"

#include "com/Operators.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"
#include "com/Variant.h"

#include <benchmark/benchmark.h>

using namespace com;
using benchratio::reportRatio;
using benchratio::timePerIteration;

// Each baseline runs before the benchmarks that report against it.
static double g_plainDouble = 0;
// Covers the hundred appends of one iteration, not a single one; the benchmarks that use this
// figure and the next build the same 200 characters per iteration.
static double g_plainAppend = 0;
static double g_plainConcatCopy = 0;
static double g_qlocaleNumber = 0;

// Baseline: the same arithmetic on plain doubles, so the ratio shows the
// cost of dynamic typing.
static void BM_PlainDoubleArithmetic(benchmark::State &state)
{
    double acc = 0, x = 1.5;
    g_plainDouble = timePerIteration(state, [&] {
        acc = acc + x * 2.0 - 1.0;
        benchmark::DoNotOptimize(acc);
    });
}
BENCHMARK(BM_PlainDoubleArithmetic);

// The baseline's expression on Longs; the accumulator restarts before it
// would leave the Long range.
static void BM_VariantArithmeticLong(benchmark::State &state)
{
    Variant acc(int32_t(0)), x(int32_t(3)), two(int32_t(2)), one(int32_t(1));
    const double t = timePerIteration(state, [&] {
        acc = opSub(opAdd(acc, opMul(x, two)), one);
        benchmark::DoNotOptimize(acc);
        // A step adds 3 * 2 - 1 = 5: acc stands at 1,000,000 after 200,000 steps, which still
        // passes, and the next step, at 1,000,005, sends it back to 0.
        if (acc.rawLong() > 1000000) acc = Variant(int32_t(0));
    });
    reportRatio(state, t, g_plainDouble);
}
BENCHMARK(BM_VariantArithmeticLong);

static void BM_VariantArithmeticDouble(benchmark::State &state)
{
    // Same values as the baseline's, so both accumulators grow by 1.5 * 2 - 1 = 2 a step.
    Variant acc(0.0), x(1.5), two(2.0), one(1.0);
    const double t = timePerIteration(state, [&] {
        acc = opSub(opAdd(acc, opMul(x, two)), one);
        benchmark::DoNotOptimize(acc);
    });
    reportRatio(state, t, g_plainDouble);
}
BENCHMARK(BM_VariantArithmeticDouble);

static void BM_VariantArithmeticCurrency(benchmark::State &state)
{
    Variant acc(Currency{}), price(Currency::fromDouble(19.99)), qty(int32_t(3));
    const double t = timePerIteration(state, [&] {
        acc = opAdd(acc, opMul(price, qty));
        benchmark::DoNotOptimize(acc);
        // Restarting above 2^50 keeps the sum far from the end of the 64-bit range.
        if (acc.rawCurrency().scaled > (int64_t(1) << 50)) acc = Variant(Currency{});
    });
    reportRatio(state, t, g_plainDouble);
}
BENCHMARK(BM_VariantArithmeticCurrency);

static void BM_VariantCompareNumbers(benchmark::State &state)
{
    Variant a(int32_t(5)), b(5.5);
    for (auto _ : state) benchmark::DoNotOptimize(compare(a, b));
}
BENCHMARK(BM_VariantCompareNumbers);

static void BM_VariantCompareTextIgnoringCase(benchmark::State &state)
{
    // Apart from case the texts differ only in their last digit, so the order is not settled
    // before the end.
    Variant a(QStringLiteral("Articolo di prova 0001")), b(QStringLiteral("ARTICOLO DI PROVA 0002"));
    for (auto _ : state) benchmark::DoNotOptimize(compare(a, b, CompareMethod::Text));
}
BENCHMARK(BM_VariantCompareTextIgnoringCase);

static void BM_PlainQStringAppend(benchmark::State &state)
{
    g_plainAppend = timePerIteration(state, [] {
        QString s;
        for (int i = 0; i < 100; ++i) s += QStringLiteral("ab");
        benchmark::DoNotOptimize(s);
    });
}
BENCHMARK(BM_PlainQStringAppend);

// s = s + x on QString: a new text for each result, as a copying
// concatenation of Variants must make.
static void BM_PlainQStringConcatCopy(benchmark::State &state)
{
    const QString piece = QStringLiteral("ab");
    g_plainConcatCopy = timePerIteration(state, [&] {
        QString s;
        for (int i = 0; i < 100; ++i) s = s + piece;
        benchmark::DoNotOptimize(s);
    });
}
BENCHMARK(BM_PlainQStringConcatCopy);

static void BM_VariantConcat(benchmark::State &state)
{
    Variant piece(QStringLiteral("ab"));
    const double t = timePerIteration(state, [&] {
        Variant s(QString{});
        for (int i = 0; i < 100; ++i) s = opConcat(s, piece);
        benchmark::DoNotOptimize(s);
    });
    reportRatio(state, t, g_plainAppend);
    reportRatio(state, t, g_plainConcatCopy, "x_qstring_copy");
}
BENCHMARK(BM_VariantConcat);

// s = s & x as the script engine runs it: the text appended in place.
static void BM_VariantAppend(benchmark::State &state)
{
    const Variant piece(QStringLiteral("ab"));
    const double t = timePerIteration(state, [&] {
        Variant s(QString{});
        // The move lets opConcat take over the text of s; s gets its value back from the result
        // before it is read again.
        for (int i = 0; i < 100; ++i) s = opConcat(std::move(s), piece);
        benchmark::DoNotOptimize(s);
    });
    reportRatio(state, t, g_plainAppend);
}
BENCHMARK(BM_VariantAppend);

static void BM_VariantConcatNumber(benchmark::State &state)
{
    // Holds the Italian locale until the function returns, so the number's text does not follow
    // the machine's settings.
    ScopedUserLocale it(QLocale(QLocale::Italian, QLocale::Italy));
    Variant label(QStringLiteral("Totale: ")), amount(1234.5);
    for (auto _ : state) benchmark::DoNotOptimize(opConcat(label, amount));
}
BENCHMARK(BM_VariantConcatNumber);

// Baseline for the Format family: Qt's own locale-aware number text, so the
// ratio shows the cost of reading the pattern and rounding on decimal digits.
static void BM_QLocaleNumberText(benchmark::State &state)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    double v = 1234.5;
    g_qlocaleNumber = timePerIteration(state, [&] {
        benchmark::DoNotOptimize(it.toString(v, 'f', 2));
        // A new value for each iteration, one cent up from the last, so that no single number is
        // formatted over and over.
        v += 0.01;
    });
}
BENCHMARK(BM_QLocaleNumberText);

static void BM_FormatNumberPattern(benchmark::State &state)
{
    ScopedUserLocale it(QLocale(QLocale::Italian, QLocale::Italy));
    const Variant pattern(QStringLiteral("#,##0.00"));
    double v = 1234.5;
    const double t = timePerIteration(state, [&] {
        benchmark::DoNotOptimize(vb::Format(Variant(v), pattern));
        // Same start and step as the QLocale baseline, so both format the same run of numbers.
        v += 0.01;
    });
    reportRatio(state, t, g_qlocaleNumber);
}
BENCHMARK(BM_FormatNumberPattern);

static void BM_FormatDatePattern(benchmark::State &state)
{
    ScopedUserLocale it(QLocale(QLocale::Italian, QLocale::Italy));
    // Nn stands for the minutes, as mm here is the month: 7:05:09 comes out as 07.05.09.
    const Variant pattern(QStringLiteral("yyyy-mm-dd Hh.Nn.Ss"));
    const Variant when(makeDate(2026, 12, 17, 7, 5, 9));
    for (auto _ : state) benchmark::DoNotOptimize(vb::Format(when, pattern));
}
BENCHMARK(BM_FormatDatePattern);

BENCHMARK_MAIN();
