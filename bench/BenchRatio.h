#pragma once

// A benchmark's time as a ratio of a baseline measured in the same run.
// Absolute times on a shared machine drift with its load by as much as a
// factor of two between runs; two loops measured one after the other in one
// process drift together, so their ratio holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <fstream>

#include <time.h>
#include <unistd.h>

namespace benchratio {

/// The process's resident memory, in kilobytes.
inline long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// CPU time of the calling thread, in seconds.
inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// Runs `body` once per iteration of `state`; the thread's CPU seconds per
/// iteration.
template <class Body>
double timePerIteration(benchmark::State &state, Body &&body)
{
    const double start = threadSeconds();
    for (auto _ : state) body();
    return state.iterations() ? (threadSeconds() - start) / double(state.iterations()) : 0;
}

/// Reports `seconds` per iteration against `baseline` (0 while the baseline
/// has not run) as the counter `name`.
inline void reportRatio(benchmark::State &state, double seconds, double baseline, const char *name = "x_baseline")
{
    if (baseline > 0) state.counters[name] = seconds / baseline;
}

/// Keeps the smaller of `least` and `value`, 0 standing for none yet.
inline void keepLeast(double &least, double value)
{
    if (least == 0 || value < least) least = value;
}

/// What a pass that did not do its work ends its benchmark with.
inline constexpr const char *kRunIncomplete = "the run did not store its rows whole, or it asked a question";

/// A pass made per iteration of `state`: the iteration takes its `seconds`
/// and `each` is handed it; a pass of 0 seconds (it did not do its work)
/// ends the benchmark with `failure`.
template <class Pass, class Each>
void eachPass(benchmark::State &state, const char *failure, Each &&each)
{
    for (auto _ : state) {
        const Pass pass;
        if (pass.seconds == 0) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(pass.seconds);
        each(pass);
    }
}

/// Benchmarks of five passes each, timed by hand, in milliseconds.
inline bool registerHandTimed(std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>> benchmarks)
{
    for (const auto &[name, run] : benchmarks)
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    return true;
}

/// The median of the passes' values (0 for none).
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/// Times `baseline` and then `measured` in turns, one pass of each per
/// iteration of `state`, both returning their seconds; the iteration's time
/// is the measured one. Reports the median of the passes' ratios as
/// `ratioName` and, when `baselineMsName` is given, the baseline's mean
/// milliseconds under that name.
template <class Baseline, class Measured>
void timeInTurns(benchmark::State &state, Baseline &&baseline, Measured &&measured,
                 const char *ratioName = "x_baseline", const char *baselineMsName = nullptr)
{
    std::vector<double> ratios;
    double baselineTotal = 0;
    for (auto _ : state) {
        const double base = baseline();
        const double timed = measured();
        baselineTotal += base;
        ratios.push_back(timed / base);
        state.SetIterationTime(timed);
    }
    state.counters[ratioName] = median(ratios);
    if (baselineMsName && state.iterations())
        state.counters[baselineMsName] = baselineTotal * 1e3 / double(state.iterations());
}

} // namespace benchratio
