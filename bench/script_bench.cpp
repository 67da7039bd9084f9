// Cost of the VBScript engine per statement and per late-bound host call,
// each against a baseline doing the same work directly in C++ in the same run,
// and against Lua 5.4 running the same programs in the same process, a run
// of each in turns.

#include "BenchRatio.h"

#include "script/ScriptControl.h"

#include "com/Dispatchable.h"
#include "com/Operators.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <stdexcept>
#include <string>

namespace {

using benchratio::reportRatio;
using benchratio::timePerIteration;

// The C++ baselines run first; the engine's benchmarks report against them.
// Against Lua, each benchmark runs both programs in turns (timeAgainstLua);
// BM_Lua* show Lua's own times.
double g_loopBaseline = 0;
double g_callsBaseline = 0;
double g_append10k = 0;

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

// A Lua state holding `chunk`; `entry` is then called once per iteration.
class LuaProgram {
public:
    explicit LuaProgram(const char *chunk) : m_l(luaL_newstate())
    {
        luaL_openlibs(m_l);
        if (luaL_dostring(m_l, chunk) != LUA_OK) throw std::runtime_error(lua_tostring(m_l, -1));
    }
    ~LuaProgram() { lua_close(m_l); }
    LuaProgram(const LuaProgram &) = delete;
    LuaProgram &operator=(const LuaProgram &) = delete;

    void call(const char *entry)
    {
        lua_getglobal(m_l, entry);
        if (lua_pcall(m_l, 0, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(m_l, -1));
        benchmark::DoNotOptimize(lua_tonumber(m_l, -1));
        lua_pop(m_l, 1);
    }

private:
    lua_State *m_l;
};

// The CPU time per call of `entry` in a Lua program made of `chunk`.
double timeLua(benchmark::State &state, const char *chunk, const char *entry)
{
    LuaProgram lua(chunk);
    return timePerIteration(state, [&] { lua.call(entry); });
}

// Runs the Lua program's `entry` and the script's `procedure` in turns, one
// run of each per iteration, and reports the median of the runs' ratios as
// "x_lua": a shared machine's load changes from second to second, and runs
// side by side share it. The iteration's time is the script's; the mean
// CPU seconds of a script run come back.
double timeAgainstLua(benchmark::State &state, const char *chunk, const char *entry, const char *code,
                      const char *procedure, std::span<com::Variant> args = {})
{
    LuaProgram lua(chunk);
    script::ScriptControl sc;
    sc.addCode(code);
    auto seconds = [](auto &&run) {
        const double start = benchratio::threadSeconds();
        run();
        return benchratio::threadSeconds() - start;
    };
    double total = 0;
    benchratio::timeInTurns(
        state, [&] { return seconds([&] { lua.call(entry); }); },
        [&] {
            const double t = seconds([&] { benchmark::DoNotOptimize(sc.run(procedure, args)); });
            total += t;
            return t;
        },
        "x_lua", "lua_ms");
    return state.iterations() ? total / double(state.iterations()) : 0;
}

// The CPU time per run of the script procedure `procedure` of `code`.
double timeScript(benchmark::State &state, const char *code, const char *procedure, std::span<com::Variant> args = {})
{
    script::ScriptControl sc;
    sc.addCode(code);
    return timePerIteration(state, [&] { benchmark::DoNotOptimize(sc.run(procedure, args)); });
}

// The loop of kLoop in Lua: the variables are locals of the function, as
// they are of Work.
const char *const kLuaLoop =
    "function work()\n"
    "  local n, t, s, m = 0, 0, '', 0\n"
    "  for i = 1, 1000000 do\n"
    "    n = n + i * 2\n"
    "    t = i % 10\n"
    "    s = 'k' .. t\n"
    "    if t == 3 then m = m + 1 end\n"
    "  end\n"
    "  return n\n"
    "end\n";

void BM_LuaLoop(benchmark::State &state)
{
    timeLua(state, kLuaLoop, "work");
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * kStatementsPerIteration);
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptLoop(benchmark::State &state)
{
    const double t = timeAgainstLua(state, kLuaLoop, "work", kLoop, "Work");
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * kStatementsPerIteration);
    reportRatio(state, t, g_loopBaseline);
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

// The loop without its text statement: arithmetic, a comparison and the
// loop itself, where the engine's own overhead shows most.
const char *const kPlainLoop =
    "Sub Plain()\n"
    "  Dim i, n, t, m\n"
    "  For i = 1 To 1000000\n"
    "    n = n + i * 2\n"
    "    t = i Mod 10\n"
    "    If t = 3 Then m = m + 1\n"
    "  Next\n"
    "End Sub\n";

const char *const kLuaPlainLoop =
    "function plain()\n"
    "  local n, t, m = 0, 0, 0\n"
    "  for i = 1, 1000000 do\n"
    "    n = n + i * 2\n"
    "    t = i % 10\n"
    "    if t == 3 then m = m + 1 end\n"
    "  end\n"
    "  return n\n"
    "end\n";


void BM_LuaPlainLoop(benchmark::State &state)
{
    timeLua(state, kLuaPlainLoop, "plain");
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * 3);
}
BENCHMARK(BM_LuaPlainLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptPlainLoop(benchmark::State &state)
{
    timeAgainstLua(state, kLuaPlainLoop, "plain", kPlainLoop, "Plain");
    state.SetItemsProcessed(state.iterations() * int64_t(kIterations) * 3);
}
BENCHMARK(BM_ScriptPlainLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

// Recursive Fibonacci of 27: calls, arguments and returns. Both functions
// are globals, looked up by name at each call.
const char *const kLuaFib =
    "function fib(n)\n"
    "  if n < 2 then return n end\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end\n"
    "function fib27() return fib(27) end\n";

void BM_LuaFib(benchmark::State &state)
{
    timeLua(state, kLuaFib, "fib27");
}
BENCHMARK(BM_LuaFib)->Unit(benchmark::kMillisecond);

void BM_ScriptFib(benchmark::State &state)
{
    com::Variant n(int32_t(27));
    timeAgainstLua(state, kLuaFib, "fib27",
                   "Function Fib(n)\n"
                   "  If n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)\n"
                   "End Function\n",
                   "Fib", std::span<com::Variant>(&n, 1));
}
BENCHMARK(BM_ScriptFib)->Unit(benchmark::kMillisecond)->UseManualTime();

// Integer keys into a Dictionary against a Lua table: 100k stores, 100k reads.
const char *const kLuaDictionary =
    "function dict()\n"
    "  local d, s = {}, 0\n"
    "  for i = 1, 100000 do d[i] = i end\n"
    "  for i = 1, 100000 do s = s + d[i] end\n"
    "  return s\n"
    "end\n";

void BM_LuaTableIntegerKeys(benchmark::State &state)
{
    timeLua(state, kLuaDictionary, "dict");
}
BENCHMARK(BM_LuaTableIntegerKeys)->Unit(benchmark::kMillisecond);

// A script that stores 100k items with `store` and reads them back with
// `read`, against the Lua program `lua`.
void timeDictionary(benchmark::State &state, const char *lua, const char *store, const char *read)
{
    const std::string code = std::string("Function Dict()\n"
                                         "  Dim d, i, s\n"
                                         "  Set d = CreateObject(\"Scripting.Dictionary\")\n"
                                         "  For i = 1 To 100000 : ")
        + store + " : Next\n  For i = 1 To 100000 : s = s + " + read + " : Next\n  Dict = s\nEnd Function\n";
    timeAgainstLua(state, lua, "dict", code.c_str(), "Dict");
}

void BM_ScriptDictionaryIntegerKeys(benchmark::State &state)
{
    timeDictionary(state, kLuaDictionary, "d(i) = i", "d(i)");
}
BENCHMARK(BM_ScriptDictionaryIntegerKeys)->Unit(benchmark::kMillisecond)->UseManualTime();

// The named members, as a script that fills a dictionary with Add and reads
// it with Item writes them: each one is found by its name at the call.
void BM_ScriptDictionaryAddItem(benchmark::State &state)
{
    timeDictionary(state, kLuaDictionary, "d.Add i, i", "d.Item(i)");
}
BENCHMARK(BM_ScriptDictionaryAddItem)->Unit(benchmark::kMillisecond)->UseManualTime();

// Text keys (codes, names) against a Lua table keyed by the same texts; both
// sides make the key's text at each store and read.
const char *const kLuaDictionaryText =
    "function dict()\n"
    "  local d, s = {}, 0\n"
    "  for i = 1, 100000 do d[\"k\" .. i] = i end\n"
    "  for i = 1, 100000 do s = s + d[\"k\" .. i] end\n"
    "  return s\n"
    "end\n";

void BM_ScriptDictionaryTextKeys(benchmark::State &state)
{
    timeDictionary(state, kLuaDictionaryText, "d.Add \"k\" & i, i", "d.Item(\"k\" & i)");
}
BENCHMARK(BM_ScriptDictionaryTextKeys)->Unit(benchmark::kMillisecond)->UseManualTime();

// s = s & x appended n times: the time per append must not grow with the
// length of s. The 100k run reports its time per append against the 10k run's.
void BM_ScriptAppend(benchmark::State &state)
{
    const int n = int(state.range(0));
    com::Variant count{int32_t(n)};
    const double t = timeScript(state,
                                "Function Append(n)\n"
                                "  Dim s, i\n"
                                "  For i = 1 To n : s = s & \"x\" : Next\n"
                                "  Append = Len(s)\n"
                                "End Function\n",
                                "Append", std::span<com::Variant>(&count, 1))
                     / n;
    if (n == 10000) g_append10k = t;
    else reportRatio(state, t, g_append10k, "x_10k_per_append");
}
BENCHMARK(BM_ScriptAppend)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
