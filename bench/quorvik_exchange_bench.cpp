// The scripted migration and export over 10,000 rows.
//
// BM_Migrate10k migrates 10,000 origin records (an SQLite file of bank
// accounts) into the program's banks through one step with a field script
// per column (eight: the bank's name and agency trimmed, its coordinates in
// capitals), each record found by the banks' unique key and added. The
// baseline adds the same rows through the banks' data source with the same
// values computed in C++ (AddRow). x_baseline is the run's time over the
// baseline's (target: at most 4).
//
// BM_Export10k exports the 10,000 banks to a text file through a step whose
// ExportRow writes each bank's eight columns joined by ";". The baseline
// walks the same rows of the same data source and writes the same lines
// through a text stream in the ANSI code page. x_baseline is the export's
// time over the baseline's (target: at most 3).
//
// Both time the work in the thread's CPU time; the archive's rows are
// emptied again (outside the timing) before each migration and each
// baseline pass.

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "quorvik/exchange/migration/ExportRun.h"
#include "quorvik/exchange/migration/MigrationRun.h"
#include "quorvik/exchange/migration/RunHost.h"

#include "ado/Connection.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

constexpr int kRecords = 10000;

/// No window and no log: the runs' cost alone.
class QuietHost final : public quorvik::migration::RunHost {
public:
    int errors = 0;
    void log(const QString &, int level) override { errors += level == 2; }
    void showMessage(const QString &) override {}
    void startProgress(int32_t, bool) override {}
    bool progress() override { return true; }
    void closeMessage() override {}
};

const char *const kColumns[8] = {"Nome", "Agenzia", "ABI", "CAB", "NumeroConto", "CIN", "CodiceSwift", "CodiceIBAN"};
const char *const kScripts[8] = {
    "vntRetValue = Trim(vntValue)",  "vntRetValue = Trim(vntValue)",  "vntRetValue = vntValue",
    "vntRetValue = vntValue",        "vntRetValue = UCase(vntValue)", "vntRetValue = UCase(vntValue)",
    "vntRetValue = UCase(vntValue)", "vntRetValue = UCase(vntValue)",
};

/// The archive with the advanced tables, the origin of 10,000 accounts and
/// the migration's step.
struct BankArchive {
    QTemporaryDir dir;
    std::unique_ptr<benchdata::CheckedArchive> archive;
    QString originFile;
    int seedBanks = 0;

    BankArchive()
    {
        quorvik::program() = quorvik::ProgramState();
        quorvik::program().options.Use_AdvancedMigrationExport = true;
        archive = std::make_unique<benchdata::CheckedArchive>(
            u"banche.sqlite"_s, clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), u"Quorvik"_s));
        archive->database->setEventNotificationObject(std::make_shared<benchdata::Unattended>());
        quorvik::program().database = archive->database;
        quorvik::program().connection = archive->connection;
        seedBanks = count();
        makeOrigin();
        auto step = table(u"MigrazioneTabelle"_s)->GetDataSource(archive->connection, u"1=0"_s);
        step->NewRow({{u"NomeDestinazione"_s, u"Banche"_s}, {u"QueryOrigine"_s, u"conti"_s}, {u"TipoAggiornamento"_s, 0},
                      {u"AbilitaControlloEventi"_s, true}});
        const com::Variant oid = step->UpdateRow();
        step->FindRowOID(oid);
        auto fields = step->GetReference(u"Campi"_s);
        for (int i = 0; i < 8; ++i)
            fields->AddRow({{u"NomeDestinazione"_s, QString::fromLatin1(kColumns[i])},
                            {u"NomeOrigine"_s, QString::fromLatin1(kColumns[i]).toLower()},
                            {u"ScriptVB"_s, QString::fromLatin1(kScripts[i])}});
        archive->database->DB_SetParam(*archive->connection, u"ConnessioneArchivioOrigine"_s,
                                       u"Provider=SQLite;Data Source="_s + originFile);
    }
    ~BankArchive()
    {
        archive->connection->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
    }
    std::shared_ptr<clsTable> table(const QString &name) const
    {
        return archive->database->Tables()->Item(com::Variant(name));
    }
    int count() const
    {
        return archive->connection->ExecuteQueryDirect(u"SELECT COUNT(*) FROM Banche"_s)->Fields()->Item(0)->Value().toLong();
    }
    void makeOrigin()
    {
        originFile = dir.filePath(u"origine.sqlite"_s);
        ado::engine::OpenParams p;
        p.database = originFile;
        p.create = true;
        ado::engine::openSqlite(p);
        auto cn = ado::Connection::create();
        cn->Open(u"Provider=SQLite;Data Source="_s + originFile);
        cn->Execute(u"CREATE TABLE conti (nome TEXT, agenzia TEXT, abi TEXT, cab TEXT, numeroconto TEXT, cin TEXT, "
                    u"codiceswift TEXT, codiceiban TEXT)"_s);
        cn->Execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    u"INSERT INTO conti SELECT ' Banca ' || (i % 97) || ' ', 'Agenzia ' || i, "
                    u"printf('%05d', i % 1000), printf('%05d', i), printf('cc%08d', i), 'x', 'bpmiitmm', "
                    u"printf('it60x0542811101%012d', i) FROM n"_s
                        .arg(kRecords));
        cn->Close();
    }
    void empty() const
    {
        archive->connection->ExecuteQueryDirect(u"DELETE FROM Banche WHERE OID > (SELECT MIN(OID) FROM Banche)"_s);
    }
    /// The origin's records with the values the scripts make.
    std::vector<clsDataSource::FieldValues> computedRows() const
    {
        auto cn = ado::Connection::create();
        cn->Open(u"Provider=SQLite;Data Source="_s + originFile);
        auto rs = ado::Recordset::create();
        rs->Open(com::Variant(u"SELECT * FROM conti"_s), com::Variant(cn), ado::adOpenStatic, ado::adLockReadOnly);
        std::vector<clsDataSource::FieldValues> rows;
        for (; !rs->EOF_(); rs->MoveNext()) {
            clsDataSource::FieldValues row;
            for (int i = 0; i < 8; ++i) {
                const QString text = rs->Fields()->Item(com::Variant(QString::fromLatin1(kColumns[i]).toLower()))->Value().toString();
                row.emplace_back(QString::fromLatin1(kColumns[i]), i < 2 ? text.trimmed() : i < 4 ? text : text.toUpper());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
};

BankArchive &bankArchive()
{
    static BankArchive archive;
    return archive;
}

double gBaselineAdd = 0;
double gBaselineWrite = 0;

void BM_Migrate10kBaseline(benchmark::State &state)
{
    BankArchive &a = bankArchive();
    const auto rows = a.computedRows();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.empty();
        state.ResumeTiming();
        const double start = benchratio::threadSeconds();
        auto banks = a.table(u"Banche"_s)->GetDataSource(a.archive->connection);
        for (const auto &row : rows) banks->AddRow(row);
        seconds += benchratio::threadSeconds() - start;
    }
    gBaselineAdd = seconds / double(state.iterations());
    state.counters["rows"] = a.count() - a.seedBanks;
}
BENCHMARK(BM_Migrate10kBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Migrate10k(benchmark::State &state)
{
    BankArchive &a = bankArchive();
    QuietHost host;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.empty();
        state.ResumeTiming();
        const double start = benchratio::threadSeconds();
        quorvik::migration::MigrationRequest r;
        benchmark::DoNotOptimize(quorvik::migration::RunMigration(host, r));
        seconds += benchratio::threadSeconds() - start;
    }
    state.counters["rows"] = a.count() - a.seedBanks;
    state.counters["errors"] = host.errors;
    benchratio::reportRatio(state, seconds / double(state.iterations()), gBaselineAdd);
}
BENCHMARK(BM_Migrate10k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Export10kBaseline(benchmark::State &state)
{
    BankArchive &a = bankArchive();
    const QString file = a.dir.filePath(u"righe_base.txt"_s);
    double seconds = 0;
    for (auto _ : state) {
        const double start = benchratio::threadSeconds();
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        auto banks = a.table(u"Banche"_s)->GetDataSource(a.archive->connection, oqoSimple, false, u"1=1"_s);
        for (bool more = banks->RowFirst(); more; more = banks->RowNext()) {
            QString line;
            for (int i = 0; i < 8; ++i) {
                if (i) line += u';';
                line += banks->ColValue(QString::fromLatin1(kColumns[i])).toString();
            }
            out.write(vb::toAnsi(line + u"\r\n"_s));
        }
        seconds += benchratio::threadSeconds() - start;
    }
    gBaselineWrite = seconds / double(state.iterations());
}
BENCHMARK(BM_Export10kBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Export10k(benchmark::State &state)
{
    BankArchive &a = bankArchive();
    static bool stepMade = false;
    if (!stepMade) {
        auto step = a.table(u"EsportazioneTabelle"_s)->GetDataSource(a.archive->connection, u"1=0"_s);
        step->AddRow({{u"NomeTabella"_s, u"Banche"_s},
                      {u"FileDestinazione"_s, a.dir.filePath(u"righe.txt"_s)},
                      {u"AccodaDati"_s, false},
                      {u"ScriptVB"_s,
                       u"Function ExportRow()\r\n"
                       u"  objOut.WriteLine dsRow.ColValue(\"Nome\") & \";\" & dsRow.ColValue(\"Agenzia\") & \";\" & "
                       u"dsRow.ColValue(\"ABI\") & \";\" & dsRow.ColValue(\"CAB\") & \";\" & dsRow.ColValue(\"NumeroConto\") "
                       u"& \";\" & dsRow.ColValue(\"CIN\") & \";\" & dsRow.ColValue(\"CodiceSwift\") & \";\" & "
                       u"dsRow.ColValue(\"CodiceIBAN\")\r\n"
                       u"  ExportRow = True\r\n"
                       u"End Function\r\n"_s}});
        stepMade = true;
    }
    QuietHost host;
    double seconds = 0;
    for (auto _ : state) {
        const double start = benchratio::threadSeconds();
        benchmark::DoNotOptimize(quorvik::migration::RunExport(host, {}));
        seconds += benchratio::threadSeconds() - start;
    }
    QFile written(a.dir.filePath(u"righe.txt"_s));
    QFile baseline(a.dir.filePath(u"righe_base.txt"_s));
    written.open(QIODevice::ReadOnly);
    baseline.open(QIODevice::ReadOnly);
    state.counters["same_lines"] = written.readAll() == baseline.readAll();
    state.counters["errors"] = host.errors;
    benchratio::reportRatio(state, seconds / double(state.iterations()), gBaselineWrite);
}
BENCHMARK(BM_Export10k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
