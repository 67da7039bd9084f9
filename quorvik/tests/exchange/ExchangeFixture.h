#pragma once

// The migration's and the export's configuration on the program's archive
// of each engine, with the advanced migration and export switched on (the
// tables exist only then); an origin database of its own on the MariaDB
// test server (or an SQLite file beside the archive) that the test fills
// with plain SQL; and a host of the runs that records the log's lines, the
// message window's texts and its progress, and presses the stop button at
// the step a test asks.

#include "../tables/articles/ShopFixture.h"

#include "quorvik/exchange/migration/RunHost.h"

#include "database/clsDatabase.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "testing/MariaDbTestServer.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QStringList>

#include <memory>
#include <vector>

namespace qvtest {

/// The runs' window and log, recorded.
class RecordingRunHost final : public quorvik::migration::RunHost {
public:
    struct Line {
        int level;
        QString text;
    };
    std::vector<Line> lines;
    QStringList messages;
    int progressSteps = 0;
    QStringList progressStarts;
    /// The progress step (1 for the first) at which the user presses stop; 0 never.
    int stopAt = 0;
    bool messageShown = false;
    QStringList folders;

    void log(const QString &message, int level) override { lines.push_back({level, message}); }
    void showMessage(const QString &text) override
    {
        messages << text;
        messageShown = true;
    }
    void startProgress(int32_t maximum, bool showStop) override
    {
        progressStarts << QStringLiteral("%1%2").arg(maximum).arg(showStop ? QStringLiteral(" stop") : QString());
    }
    bool progress() override { return ++progressSteps != stopAt; }
    void closeMessage() override { messageShown = false; }
    void createFileFolders(const QString &path) override
    {
        folders << path;
        RunHost::createFileFolders(path);
    }

    /// Every line as "level text".
    QStringList texts() const
    {
        QStringList out;
        for (const Line &l : lines) out << QString::number(l.level) + QLatin1Char(' ') + l.text;
        return out;
    }
    /// The lines that begin with the text.
    QStringList starting(const QString &prefix) const
    {
        QStringList out;
        for (const Line &l : lines)
            if (l.text.startsWith(prefix)) out << l.text;
        return out;
    }
    void clear()
    {
        lines.clear();
        messages.clear();
        progressStarts.clear();
        progressSteps = 0;
    }
};

/// A database of plain tables the migration reads and the export's scripts
/// write to: its own on the MariaDB test server, or an SQLite file.
class OriginDatabase {
public:
    /// On the MariaDB test server.
    OriginDatabase() : m_server(std::make_unique<quorvik::testing::ScopedMariaDbDatabase>())
    {
        m_connectionString = m_server->adoConnectionString();
        open();
    }
    /// An SQLite file at that path.
    explicit OriginDatabase(const QString &sqliteFile)
    {
        ado::engine::OpenParams file;
        file.database = sqliteFile;
        file.create = true;
        ado::engine::openSqlite(file);
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + sqliteFile;
        open();
    }
    const QString &connectionString() const { return m_connectionString; }
    void execute(const QString &sql) { m_cn->Execute(sql); }
    /// The values of a column of the query's rows.
    QStringList column(const QString &query, const QString &field)
    {
        QStringList out;
        auto rs = ado::Recordset::create();
        rs->Open(com::Variant(query), com::Variant(m_cn), ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rs->EOF_(); rs->MoveNext()) out << rs->Fields()->Item(com::Variant(field))->Value().toString();
        return out;
    }

private:
    void open()
    {
        m_cn = ado::Connection::create();
        m_cn->Open(m_connectionString);
    }
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> m_server;
    QString m_connectionString;
    ado::ConnectionPtr m_cn;
};

/// One field mapping of a step: the destination column, the origin field
/// and the body of its value function (empty: the template's, which copies).
struct Mapping {
    const char *destination;
    const char *origin;
    const char *script = nullptr;
};

class ExchangeArchive : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        options().Use_AdvancedMigrationExport = true;
        open();
    }

    QString param(const QString &name) { return database->DB_GetParam(*cn, name, {}, false); }
    void setParam(const QString &name, const QString &value) { database->DB_SetParam(*cn, name, value); }
    void setOrigin(const OriginDatabase &origin) { setParam(QStringLiteral("ConnessioneArchivioOrigine"), origin.connectionString()); }

    /// A migration step with its mappings; `values` set further columns.
    com::Variant addStep(const char *destination, const char *query, std::initializer_list<Mapping> mappings,
                         Values values = {})
    {
        auto step = complete(QStringLiteral("MigrazioneTabelle"), QStringLiteral("1=0"));
        step->NewRow({{QStringLiteral("NomeDestinazione"), QString::fromUtf8(destination)},
                      {QStringLiteral("QueryOrigine"), QString::fromUtf8(query)},
                      {QStringLiteral("TipoAggiornamento"), 0}});
        for (const auto &[name, value] : values) step->setColValue(QString::fromUtf8(name), value);
        const com::Variant oid = step->UpdateRow();
        auto fields = stored("MigrazioneTabelle", oid)->GetReference(QStringLiteral("Campi"));
        for (const Mapping &m : mappings) {
            fields->NewRow({{QStringLiteral("NomeDestinazione"), QString::fromUtf8(m.destination)},
                            {QStringLiteral("NomeOrigine"), QString::fromUtf8(m.origin)}});
            if (m.script) fields->setColValue(QStringLiteral("ScriptVB"), QString::fromUtf8(m.script));
            fields->UpdateRow();
        }
        return oid;
    }

    RecordingRunHost host;
};

} // namespace qvtest
