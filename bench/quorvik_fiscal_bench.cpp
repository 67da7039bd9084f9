// A receipt of 50 lines to a simulated RCH Print!F register over a socat
// pty pair, against the same frames written and answered directly over the
// same line; and the processor time a driver takes while it waits for a
// register that does not answer.
//
// BM_ReceiptPrintf50 sends a stored sale of 50 warehouse rows through the
// receipt routine of the main window (its lines read from the tables, the
// driver's frames and answers, the payment stamped) and reports "x_direct":
// its wall time over that of the 51 frames that receipt produced (50 lines
// and the closing) written one after the other, each waiting for its ACK,
// with no tables and no driver, timed in the same iteration (alone, they
// are BM_DirectFrames50), and "statements": the statements a receipt runs
// (QUORVIK_BENCH_STATEMENTS names a file for their texts). The archive, the sale and
// the line are made outside the timing. BM_SilentWait5s runs one exchange
// with a register that never answers under the default 5 s time-out and
// reports "cpu_share": the process's processor time over the wall time.

#include "ProgramArchive.h"
#include "StatementTrace.h"

#include "../quorvik/tests/support/PrintfPeer.h"
#include "../quorvik/tests/support/SaleSequence.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/modRCHPrintf.h"
#include "serial/MSComm.h"

#include "testing/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace quorvik;
using qvtest::PrintfPeer;

constexpr int kRows = 50;

struct Till {
    quorviktest::ScopedUserFolders folders;
    benchdata::ProgramArchive archive{QStringLiteral("cassa.sqlite")};
    quorviktest::SerialLink link;
    PrintfPeer peer{link};
    std::shared_ptr<clsDataSource> sale;
    QList<QByteArray> frames;

    Till()
    {
        archive.logIn();
        archive.addCustomer();
        const std::vector<com::Variant> items = archive.addArticles(kRows);
        // Every sector in one register department.
        if (archive.scalar(QStringLiteral("SELECT COUNT(*) FROM Reparti")).toInteger() == 0)
            archive.table(QStringLiteral("Reparti"))
                ->GetDataSource(archive.connection, QStringLiteral("1 = 0"))
                ->AddRow({{QStringLiteral("Descrizione"), QStringLiteral("ALIMENTARI")}});
        archive.connection->ExecuteQueryDirect(QStringLiteral("UPDATE Reparti SET CodiceCassa = 1"));
        archive.connection->ExecuteQueryDirect(
            QStringLiteral("UPDATE Settori SET OID_Reparto = (SELECT MIN(OID) FROM Reparti)"));
        qvtest::SaleSequence s(archive.connection, archive.table(QStringLiteral("Vendite")));
        s.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
        for (int i = 0; i < kRows; ++i) s.add({items[size_t(i)], double(1 + i % 2)});
        s.pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s.confirm();
        sale = archive.table(QStringLiteral("Vendite"))
                   ->GetDataSource(archive.connection, oqoComplete, false, QStringLiteral("OID=") + oid.toString());
        sale->RowFirst();

        fiscalPrinterParam() = FiscalPrinterParam();
        fiscalPrinterParam().Type = 13;
        CreateFiscalPrinter(false);
    }
    ~Till() { CreateFiscalPrinter(true); }
    bool receipt() { return SendSaleReceipt(sale, false, ReceiptWindow()); }
};

Till &till()
{
    static Till t;
    return t;
}

// The frames of one receipt, as the register received them.
const QList<QByteArray> &receiptFrames(Till &t)
{
    static const QList<QByteArray> frames = [&t] {
        t.peer.frames.clear();
        t.receipt();
        return t.peer.frames;
    }();
    return frames;
}

// The frames written one after the other, each waiting for its ACK.
void writeDirectly(const QList<QByteArray> &frames)
{
    MSComm &comm = *modRCHPrintf::PrintfComm();
    for (const QByteArray &frame : frames) {
        comm.setOutput(QString::fromLatin1(frame));
        while (comm.InBufferCount() == 0) comm.waitForInput(1000);
        benchmark::DoNotOptimize(comm.Input());
    }
}

void BM_DirectFrames50(benchmark::State &state)
{
    Till &t = till();
    const QList<QByteArray> &frames = receiptFrames(t);
    if (frames.size() != kRows + 1) state.SkipWithError("the receipt did not send 51 frames");
    for (auto _ : state) writeDirectly(frames);
}

// Each iteration times the receipt and, right before it, the same frames
// written directly: the load of a shared machine changes from second to
// second, and pairs keep both sides of the ratio under the same load.
void BM_ReceiptPrintf50(benchmark::State &state)
{
    Till &t = till();
    const QList<QByteArray> &frames = receiptFrames(t);
    qint64 direct = 0, receipt = 0;
    long statements = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        clock.start();
        writeDirectly(frames);
        direct += clock.nsecsElapsed();
        state.ResumeTiming();
        benchtrace::Recording recording;
        clock.start();
        if (!t.receipt()) state.SkipWithError("the receipt was not printed");
        receipt += clock.nsecsElapsed();
        statements += recording.statements();
    }
    if (direct > 0) state.counters["x_direct"] = double(receipt) / double(direct);
    if (state.iterations() > 0) state.counters["statements"] = double(statements) / double(state.iterations());
}

void BM_SilentWait5s(benchmark::State &state)
{
    Till &t = till();
    fiscalPrinterParam().Timout = 5000;
    MSComm &comm = *modRCHPrintf::PrintfComm();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        t.peer.queue(PrintfPeer::silence());
        std::clock_t c0 = std::clock();
        const auto w0 = std::chrono::steady_clock::now();
        QString answer;
        benchmark::DoNotOptimize(modRCHPrintf::SendCommand(QStringLiteral("=T1"), comm, answer, true));
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}

BENCHMARK(BM_DirectFrames50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReceiptPrintf50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SilentWait5s)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    benchtrace::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
