// What the raw sqlite3 baselines of the benchmarks share: the check of the
// result codes and the opening of a file as the data layer's engine opens it.
#pragma once

#include <QString>

#include <sqlite3.h>

#include <stdexcept>

namespace benchraw {

inline void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

/// The engine's own opening: no mutex, WAL, NORMAL sync, keys on.
inline sqlite3 *openRaw(const QString &path)
{
    sqlite3 *h = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), h);
    check(sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr,
                       nullptr, nullptr),
          h);
    return h;
}

/// The statement of `sql`, prepared on `h`.
inline sqlite3_stmt *prepared(sqlite3 *h, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), h);
    return s;
}

} // namespace benchraw
