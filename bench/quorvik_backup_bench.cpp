// The data save of a working SQLite archive of 200 MB, which is saved as a
// copy of its file (a snapshot under a temporary name, then renamed),
// against a plain copy of the same file in the same run.
//
// The whole data save of a MariaDB archive (100,000 articles and 20,000
// sales with their rows), copied table by table into the SQLite backup
// archive as the program saves an archive that is no local file, against
// the same rows read from the server and written by raw sqlite3 prepared
// inserts in one transaction, in the same run. The archive is the
// program's, on the test server: one article and one sale made through the
// tables, then repeated by INSERT ... SELECT. Wall time on both sides (the
// server's reading is part of both); the resident memory the save adds is
// reported per thousand rows copied, with the most heap it held at once
// (sampled through its progress, as a window would follow it), and the
// statements the save sends the server (on its own sessions) and the
// SQLite file per row. A tenth of the archive runs too: where the time goes
// shows there in a minute, and its heap peak beside the full size's tells
// whether memory stays flat.

#include "BenchRatio.h"
#include "ProgramArchive.h"
#include "RawSqlite.h"
#include "ServerNumbers.h"
#include "StatementTrace.h"

#include "../quorvik/tests/support/SaleSequence.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BackupRestore.h"

#include "database/itfProgress.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "testing/MariaDbTestServer.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

namespace {

/// The progress of a save, shown nowhere: every 256 rows it notes the heap
/// in use, for the most the save held at once.
class HeapSampling final : public itfProgress {
public:
    size_t peak = 0;
    static size_t inUse()
    {
        const struct mallinfo2 heap = mallinfo2();
        return heap.uordblks + heap.hblkhd;
    }
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        if (count % 256 == 0) peak = std::max(peak, inUse());
        return true;
    }
    bool OnStopped() override { return false; }
};

/// Answers every question Yes, chooses the folder given, shows nothing.
class SilentHost final : public quorvik::BackupHost {
public:
    explicit SilentHost(QString folder) : m_folder(std::move(folder)) {}
    QStringList errors;
    /// Null: no progress is given to the save.
    std::shared_ptr<HeapSampling> sampling;
    int msgBox(const QString &, int buttons, const QString &) override { return (buttons & 7) == 4 ? 6 : 1; }
    QString chooseFolder(const QString &) override { return m_folder; }
    void showProgress(const QString &) override {}
    std::shared_ptr<itfProgress> progress() override { return sampling; }
    void closeProgress() override {}
    void showError(const QString &message) override { errors << message; }
    void setStatus(const QString &) override {}
    void closeBackupLink() override {}
    void setConflictContext(bool, bool) override {}
    std::shared_ptr<itfDataConflict> conflicts() override { return nullptr; }
    std::shared_ptr<itfNotifyEvent> notifications() override { return nullptr; }
    void releaseDatabase() override {}
    bool reopenDatabase() override { return true; }
    void endProgram() override {}
    int runAndWait(const QString &) override { return 0; }
    bool open(const QString &) override { return true; }

private:
    QString m_folder;
};

/// Fills the archive to about `megabytes` with rows of a side table of its own.
void fill(benchdata::ProgramArchive &archive, int megabytes)
{
    const int rows = megabytes * 1024;  // about 1 KB a row
    archive.connection->ExecuteQueryDirect(QStringLiteral("CREATE TABLE Riempimento (Testo TEXT)"));
    archive.connection->ExecuteQueryDirect(
        QStringLiteral("INSERT INTO Riempimento (Testo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) SELECT printf('%d-%.1000c', i, 'x') FROM n")
            .arg(rows));
}

void BM_BackupWholeFile(benchmark::State &state)
{
    benchdata::ProgramArchive archive(QStringLiteral("Quorvik.sqlite"));
    fill(archive, 200);
    quorvik::ProgramState &program = quorvik::program();
    program.profile.RootDir = archive.dir.path();
    const QString folder = archive.dir.filePath(QStringLiteral("salvataggi"));
    QDir().mkpath(folder);
    program.options.BackupDir = folder;
    SilentHost host(folder);
    quorvik::BackupRestoreChoices whole;
    whole.AllData = true;
    const QString plain = archive.dir.filePath(QStringLiteral("copia.sqlite"));
    const QString saved = quorvik::BackupFilePath(folder);

    const auto copyFile = [&] {
        QFile::remove(plain);
        QElapsedTimer t;
        t.start();
        QFile::copy(archive.path, plain);
        return double(t.nsecsElapsed()) * 1e-9;
    };
    const auto backup = [&] {
        QFile::remove(saved + QStringLiteral(".OLD"));
        QElapsedTimer t;
        t.start();
        quorvik::BackupRestoreData(whole, host);
        return double(t.nsecsElapsed()) * 1e-9;
    };
    benchratio::timeInTurns(state, copyFile, backup, "x_file_copy", "file_copy_ms");
    if (!host.errors.isEmpty()) state.SkipWithError(host.errors.first().toStdString().c_str());
    state.counters["archive_mb"] = double(QFileInfo(archive.path).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupWholeFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);


struct Shop {
    quorvik::testing::ScopedMariaDbDatabase server;
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    std::shared_ptr<clsDatabase> db;
    QTemporaryDir dir;

    Shop(int articles, int sales)
    {
        quorvik::program() = quorvik::ProgramState();
        cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        db = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
        db->setEventNotificationObject(std::make_shared<benchdata::Unattended>());
        db->DB_CheckUpdate(*cn);
        quorvik::ProgramState &state = quorvik::program();
        state.database = db;
        state.connection = cn;
        state.DatabaseType = krxtODBC;
        state.CurrentOperatorOID = scalar(QStringLiteral("SELECT OID FROM Operatori WHERE Nome = 'Amministratore'"));
        state.profile.RootDir = dir.path();
        state.profile.ConnectionString = server.adoConnectionString();
        clsKestrel::RelativeBaseFilePathWrite(dir.filePath(QStringLiteral("documenti")), *db, cn.get());

        table("Clienti")->GetDataSource(cn, QStringLiteral("1 = 0"))->AddRow(
            {{QStringLiteral("RagioneSociale"), QStringLiteral("Rossi Mario")}, {QStringLiteral("Codice"), QStringLiteral("C1")},
             {QStringLiteral("PEC"), QStringLiteral("rossi@pec.it")}});
        const QString sector = QStringLiteral("OID:") + scalar(QStringLiteral("SELECT MIN(OID) FROM Settori")).toString();
        const com::Variant article = table("Articoli")->GetDataSource(cn, QStringLiteral("1 = 0"))->AddRow(
            {{QStringLiteral("Codice"), QStringLiteral("T")}, {QStringLiteral("Descrizione"), QStringLiteral("Modello")},
             {QStringLiteral("Settore"), sector}, {QStringLiteral("PercentualeRicarico"), 30.0},
             {QStringLiteral("PrezzoVendita"), 10.0}, {QStringLiteral("Quantità"), 1000.0}});
        {
            qvtest::SaleSequence sale(cn, table("Vendite"));
            sale.header(QStringLiteral("C1"), QStringLiteral("FATTURA"));
            sale.add({article, 2});
            sale.pay(QStringLiteral("CONTANTI"));
            sale.confirm();
        }
        // The model article and sale repeated on the server.
        const QString numbers = benchdata::numbersTable(5);
        repeat("Articoli", QStringLiteral("src.Codice = 'T'"), numbers, articles,
               {{QStringLiteral("Codice"), QStringLiteral("CONCAT('A', LPAD(n, 6, '0'))")},
                {QStringLiteral("Descrizione"), QStringLiteral("CONCAT('Articolo ', n)")}});
        const QString sale = scalar(QStringLiteral("SELECT MIN(OID) FROM Vendite")).toString();
        const QString saleRow = scalar(QStringLiteral("SELECT MIN(OID) FROM DettagliVendite")).toString();
        repeat("Vendite", QStringLiteral("src.OID = ") + sale, numbers, sales - 1,
               {{QStringLiteral("Numero"), QStringLiteral("n + 1")}});
        repeat("DettagliVendite", QStringLiteral("src.OID = ") + saleRow, numbers, sales - 1,
               {{QStringLiteral("OID_vyParent_Articoli"),
                 QStringLiteral("(SELECT MIN(a.OID) FROM Articoli a) + n")}});
        const auto rows = table("Vendite")->References()->Item(QStringLiteral("Dettagli"));
        const QString links = rows->CrossReferenceTableName();
        const QString container = rows->CrossContainerOID()->Name(), referenced = rows->CrossReferencedOID()->Name();
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT v.OID, d.OID FROM Vendite v JOIN "
                                              "DettagliVendite d ON d.OID = v.OID - %4 + %5 WHERE v.OID > %4")
                                   .arg(links, container, referenced, sale, saleRow));
    }
    ~Shop()
    {
        cn->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
    }
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    com::Variant scalar(const QString &sql) const { return cn->ExecuteQueryDirect(sql)->Fields()->Item(0)->Value(); }
    QStringList columnsOf(const QString &name) const
    {
        QStringList out;
        const auto rs = cn->ExecuteQueryDirect(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" WHERE 1=0"));
        for (int i = 0; i < rs->Fields()->Count(); ++i) out << rs->Fields()->Item(com::Variant(int32_t(i)))->Name();
        return out;
    }
    /// The row `where` picks repeated for n = 1 .. count, the columns named
    /// given their expressions.
    void repeat(const char *name, const QString &where, const QString &numbers, int count,
                const std::vector<std::pair<QString, QString>> &changed)
    {
        QStringList columns, values;
        for (const QString &c : columnsOf(QString::fromUtf8(name))) {
            if (c == QStringLiteral("OID")) continue;
            columns << QLatin1Char('`') + c + QLatin1Char('`');
            QString value = QStringLiteral("src.`") + c + QLatin1Char('`');
            for (const auto &[column, expression] : changed)
                if (column == c) value = expression;
            values << value;
        }
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 src, %4 WHERE %5 AND n <= %6 ORDER BY n")
                                   .arg(QString::fromUtf8(name), columns.join(u','), values.join(u','), numbers, where)
                                   .arg(count));
    }
    /// The business tables, as the save goes over them.
    QStringList businessTables() const
    {
        QStringList names;
        const auto tables = db->Tables();
        for (int32_t i = 1; i <= tables->Count(); ++i) {
            const auto t = tables->Item(com::Variant(i));
            if (!t->SystemTable() && !t->TemporaryData() && !names.contains(t->Name())) names << t->Name();
        }
        return names;
    }
};

/// Every business table read from the server and written into a new
/// SQLite file by prepared inserts in one transaction; the rows written.
long rawCopy(Shop &shop, const QString &path)
{
    QFile::remove(path);
    sqlite3 *h = nullptr;
    benchraw::check(sqlite3_open_v2(path.toUtf8().constData(), &h,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
                    h);
    benchraw::check(sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN", nullptr, nullptr, nullptr), h);
    long written = 0;
    for (const QString &table : shop.businessTables()) {
        const QStringList columns = shop.columnsOf(table);
        QStringList quoted, marks;
        for (const QString &c : columns) {
            quoted << QLatin1Char('"') + c + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        benchraw::check(sqlite3_exec(h, (QStringLiteral("CREATE TABLE \"") + table + QStringLiteral("\" (")
                                         + quoted.join(u',') + QLatin1Char(')'))
                                            .toUtf8()
                                            .constData(),
                                     nullptr, nullptr, nullptr),
                        h);
        sqlite3_stmt *insert = nullptr;
        benchraw::check(sqlite3_prepare_v2(h, (QStringLiteral("INSERT INTO \"") + table + QStringLiteral("\" VALUES (")
                                               + marks.join(u',') + QLatin1Char(')'))
                                                  .toUtf8()
                                                  .constData(),
                                           -1, &insert, nullptr),
                        h);
        const auto rs = shop.cn->ExecuteQueryDirect(QStringLiteral("SELECT * FROM ") + table);
        const auto fields = rs->Fields();
        for (; !rs->EOF_(); rs->MoveNext()) {
            for (int i = 0; i < columns.size(); ++i) {
                const com::Variant v = fields->Item(com::Variant(int32_t(i)))->Value();
                if (v.isNullish()) sqlite3_bind_null(insert, i + 1);
                else if (v.isNumericType()) sqlite3_bind_double(insert, i + 1, v.toDouble());
                else {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            benchraw::check(sqlite3_step(insert), h);
            sqlite3_reset(insert);
            ++written;
        }
        sqlite3_finalize(insert);
    }
    benchraw::check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_close(h);
    return written;
}

/// The business tables whose rows the saved file lacks or has more of than
/// the server, as "name server/file".
QStringList differingCounts(Shop &shop, const QString &saved)
{
    sqlite3 *h = nullptr;
    benchraw::check(sqlite3_open_v2(saved.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), h);
    QStringList differing;
    for (const QString &table : {QStringLiteral("Articoli"), QStringLiteral("Vendite"), QStringLiteral("DettagliVendite")}) {
        const long onServer = shop.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toString().toLong();
        sqlite3_stmt *count = nullptr;
        benchraw::check(sqlite3_prepare_v2(h, (QStringLiteral("SELECT COUNT(*) FROM \"") + table + QLatin1Char('"')).toUtf8().constData(),
                                           -1, &count, nullptr),
                        h);
        const long inFile = sqlite3_step(count) == SQLITE_ROW ? long(sqlite3_column_int64(count, 0)) : -1;
        sqlite3_finalize(count);
        if (inFile != onServer) differing << QStringLiteral("%1 %2/%3").arg(table).arg(onServer).arg(inFile);
    }
    sqlite3_close(h);
    return differing;
}

/// The statements the copy's own sessions (the connection's and, when it
/// has one of its own, its system connection's) have sent the server so
/// far: other clients of the server do not count. The asking counts too;
/// see askingCost.
long serverStatements(const Shop &shop)
{
    const auto main = shop.cn->ADOConnection(), system = shop.cn->ADOConnectionSys();
    long sent = 0;
    for (const auto &session : {main, system}) {
        if (!session || (session == system && system == main)) continue;
        sent += session->Execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"))
                    ->Fields()
                    ->Item(1)
                    ->Value()
                    .toString()
                    .toLong();
    }
    return sent;
}

/// What one serverStatements adds to the count itself.
long askingCost(const Shop &shop)
{
    const long first = serverStatements(shop);
    return serverStatements(shop) - first;
}

void BM_BackupWholeMariaDB(benchmark::State &state)
{
    benchtrace::install();
    Shop shop(int(state.range(0)), int(state.range(1)));
    const QString folder = shop.dir.filePath(QStringLiteral("salvataggi"));
    QDir().mkpath(folder);
    quorvik::program().options.BackupDir = folder;
    SilentHost host(folder);
    host.sampling = std::make_shared<HeapSampling>();
    quorvik::BackupRestoreChoices whole;
    whole.AllData = true;
    const QString saved = quorvik::BackupFilePath(folder);
    long rows = 0, onServer = 0, onFile = 0;
    double rssPerThousand = 0, heapGrowthMb = 0;
    const auto raw = [&] {
        QElapsedTimer t;
        t.start();
        rows = rawCopy(shop, shop.dir.filePath(QStringLiteral("grezzo.sqlite")));
        return double(t.nsecsElapsed()) * 1e-9;
    };
    const auto backup = [&] {
        QFile::remove(saved + QStringLiteral(".OLD"));
        const long before = benchratio::residentKb();
        const size_t heapBefore = HeapSampling::inUse();
        host.sampling->peak = heapBefore;
        const long cost = askingCost(shop);
        const long asked = serverStatements(shop);
        benchtrace::Recording written;
        QElapsedTimer t;
        t.start();
        quorvik::BackupRestoreData(whole, host);
        const double seconds = double(t.nsecsElapsed()) * 1e-9;
        onFile = written.statements();
        onServer = serverStatements(shop) - asked - cost;
        rssPerThousand = double(benchratio::residentKb() - before) / 1024.0 / (double(rows) / 1000.0);
        heapGrowthMb = double(host.sampling->peak - heapBefore) / (1024.0 * 1024.0);
        return seconds;
    };
    benchratio::timeInTurns(state, raw, backup, "x_raw", "raw_ms");
    if (!host.errors.isEmpty()) state.SkipWithError(host.errors.first().toStdString().c_str());
    else if (const QStringList differing = differingCounts(shop, saved); !differing.isEmpty())
        state.SkipWithError((QStringLiteral("rows differ: ") + differing.join(QStringLiteral(", "))).toStdString().c_str());
    state.counters["rows"] = double(rows);
    state.counters["rss_mb_per_1000_rows"] = rssPerThousand;
    // The most heap the save held at once beyond what was in use before it:
    // flat when the two sizes give about the same.
    state.counters["heap_peak_growth_mb"] = heapGrowthMb;
    // What the save asks of each engine for each row it copies.
    state.counters["server_statements_per_row"] = double(onServer) / double(rows);
    state.counters["sqlite_statements_per_row"] = double(onFile) / double(rows);
}
// The size, and a tenth of it to see where the time goes.
BENCHMARK(BM_BackupWholeMariaDB)
    ->Args({100000, 20000})
    ->Args({10000, 2000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
