// Cost of the VBScript engine per statement and per late-bound host call,
// each against a baseline doing the same work directly in C++ in the same run.

#include "BenchRatio.h"

#include "script/ScriptControl.h"

#include "com/Dispatchable.h"
#include "com/Operators.h"

#include <benchmark/benchmark.h>

namespace {

using benchratio::reportRatio;
using benchratio::timePerIteration;

// The baselines run first; the engine's benchmarks report against them.
double g_loopBaseline = 0;
double g_callsBaseline = 0;

constexpr int kIterations = 1000000;
constexpr int kStatementsPerIteration = 4;   // the four statements in the loop body
constexpr int kHostCalls = 100000;

const char *const kLoop =
    "Sub Work()\n"
    "  Dim i, n, t, s, m\n"
    "  For i = 1 To 1000000\n"
    "    n = n + i * 2\n"
    "    t = i Mod 10\n"
    "    s = \"k\" & t\n"
    "    If t = 3 Then m = m + 1\n"
    "  Next\n"
    "End Sub\n";

// The same loop on Variants with the platform's operators, without the engine.
void BM_ScriptLoopBaseline(benchmark::State &state)
{
    g_loopBaseline = timePerIteration(state, [] {
        com::Variant n, t, s, m;
        for (int32_t i = 1; i <= kIterations; ++i) {
            const com::Variant iv(i);
            n = com::opAdd(n, com::opMul(iv, int16_t(2)));
            t = com::opMod(iv, int16_t(10));
            s = com::opConcat(com::Variant("k"), t);
            if (com::opEq(t, int16_t(3)).toBool()) m = com::opAdd(m, int16_t(1));
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(s);
    });
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * kStatementsPerIteration);
}
BENCHMARK(BM_ScriptLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_ScriptLoop(benchmark::State &state)
{
    script::ScriptControl sc;
    sc.addCode(kLoop);
    const double t = timePerIteration(state, [&] { benchmark::DoNotOptimize(sc.run("Work")); });
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * kStatementsPerIteration);
    reportRatio(state, t, g_loopBaseline);
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

class Counter : public com::Dispatchable<Counter> {
public:
    static const com::DispatchTable<Counter> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Counter>("Counter")
            .method("Add", &Counter::add)
            .property("Total", &Counter::total);
        return t;
    }
    int32_t add(int32_t n)
    {
        m_total += n;
        return m_total;
    }
    int32_t total() const { return m_total; }

private:
    int32_t m_total = 0;
};

// The same calls made from C++ through the object's dispatch interface.
void BM_ScriptHostCallsBaseline(benchmark::State &state)
{
    auto counter = std::make_shared<Counter>();
    const com::DispId id = counter->idOfName("Add");
    g_callsBaseline = timePerIteration(state, [&] {
        for (int32_t i = 1; i <= kHostCalls; ++i) {
            com::Variant arg(i);
            benchmark::DoNotOptimize(counter->invoke(id, com::DispKind::Method, std::span<com::Variant>(&arg, 1)));
        }
    });
    state.SetItemsProcessed(state.iterations() * int64_t(kHostCalls));
}
BENCHMARK(BM_ScriptHostCallsBaseline)->Unit(benchmark::kMillisecond);

void BM_ScriptHostCalls(benchmark::State &state)
{
    script::ScriptControl sc;
    sc.addObject("counter", std::make_shared<Counter>());
    sc.addCode("Sub Calls()\n  For i = 1 To 100000\n    counter.Add i\n  Next\nEnd Sub\n");
    const double t = timePerIteration(state, [&] { sc.run("Calls"); });
    state.SetItemsProcessed(state.iterations() * int64_t(kHostCalls));
    reportRatio(state, t, g_callsBaseline);
}
BENCHMARK(BM_ScriptHostCalls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
