// Counts the statements that SQLite connections of the process run while a
// recording is open: installed before the first connection opens, it hooks
// the trace of each connection as sqlite3 opens it (an automatic
// extension), so the data layer's own connections are counted without the
// layer knowing. Each run of a prepared statement counts once; the steps of
// a trigger do not count. With QUORVIK_BENCH_STATEMENTS naming a file, the
// text of each statement counted is written to it, one a line, to see
// which they are.
//
//     benchtrace::install();                  // before any connection opens
//     benchtrace::Recording recording;
//     ...                                     // the work
//     const long ran = recording.statements();
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchtrace {

struct State {
    std::atomic<long> statements{0};
    std::atomic<bool> recording{false};
    /// The texts of the statements counted, while a recording keeps them.
    std::vector<std::string> *kept = nullptr;
    FILE *texts = [] {
        const char *path = std::getenv("QUORVIK_BENCH_STATEMENTS");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
};

inline State &state()
{
    static State s;
    return s;
}

inline int onStatement(unsigned, void *, void *, void *sql)
{
    State &s = state();
    if (!s.recording.load(std::memory_order_relaxed)) return 0;
    // A trigger's program announces itself with a comment: "-- name".
    const char *text = static_cast<const char *>(sql);
    if (text && text[0] == '-' && text[1] == '-') return 0;
    s.statements.fetch_add(1, std::memory_order_relaxed);
    if (s.texts && text) std::fprintf(s.texts, "%s\n", text);
    if (s.kept && text) s.kept->emplace_back(text);
    return 0;
}

inline int hookConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

/// Hooks every connection opened from now on.
inline void install()
{
    static const bool installed = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookConnection));
        return true;
    }();
    (void)installed;
}

/// Counts the statements run while it lives (one recording at a time),
/// keeping their texts when asked to.
class Recording {
public:
    explicit Recording(bool keepTexts = false) : m_start(state().statements.load())
    {
        if (keepTexts) state().kept = &m_texts;
        state().recording = true;
        if (state().texts) std::fputs("-- recording\n", state().texts);
    }
    ~Recording()
    {
        state().recording = false;
        state().kept = nullptr;
        if (state().texts) std::fflush(state().texts);
    }
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;
    long statements() const { return state().statements.load() - m_start; }
    /// The texts of the statements run so far, in their order, when kept.
    const std::vector<std::string> &texts() const { return m_texts; }

private:
    long m_start;
    std::vector<std::string> m_texts;
};

} // namespace benchtrace
