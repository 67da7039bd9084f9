#pragma once

// The statements a test's connection sends, whichever road each takes. A
// SQLite connection's come from sqlite3's own trace of every connection
// opened after install() (the cursor's writes and re-reads included, which
// the connection's events do not tell); a server's from the queries the
// connection reports complete (its statements and queries, not the data
// layer's own commands such as a key probe).
//
//     kotest::StatementLog::install();        // before the connection opens
//     kotest::StatementLog log(*cn, kind);
//     ...                                     // the work
//     log.texts()                             // what ran meanwhile

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"

#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace kotest {

class StatementLog {
public:
    /// Hooks every SQLite connection opened from now on.
    static void install()
    {
        static const bool installed = [] {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
            return true;
        }();
        (void)installed;
    }

    StatementLog(clsConnection &cn, Kestrel_DatabaseType kind)
        : m_cn(cn), m_traced(kind == krxtSQLite), m_reported(std::make_shared<Reported>())
    {
        m_cn.Events()->addListener(m_reported);
        active() = this;
    }
    ~StatementLog()
    {
        active() = nullptr;
        m_cn.Events()->removeListener(m_reported.get());
    }
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    const QStringList &texts() const { return m_traced ? m_traces : m_reported->texts; }
    /// The statements whose text holds every one of the pieces.
    int count(std::initializer_list<QString> pieces) const
    {
        int n = 0;
        for (const QString &text : texts()) {
            bool all = true;
            for (const QString &piece : pieces) all = all && text.contains(piece, Qt::CaseInsensitive);
            n += all ? 1 : 0;
        }
        return n;
    }

private:
    struct Reported final : ConnectionEventsListener {
        QStringList texts;
        void OnQueryComplete(const QString &, const QString &query, float) override { texts << query; }
    };

    static StatementLog *&active()
    {
        static StatementLog *log = nullptr;
        return log;
    }
    static int onStatement(unsigned, void *, void *, void *sql)
    {
        const char *text = static_cast<const char *>(sql);
        // A trigger's steps announce themselves with a comment: "-- name".
        if (StatementLog *log = active(); log && text && !(text[0] == '-' && text[1] == '-'))
            log->m_traces << QString::fromUtf8(text);
        return 0;
    }
    static int hook(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
        return SQLITE_OK;
    }

    clsConnection &m_cn;
    bool m_traced;
    std::shared_ptr<Reported> m_reported;
    QStringList m_traces;
};

} // namespace kotest
