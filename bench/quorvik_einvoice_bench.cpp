// Writing a 200-row sales invoice as a FatturaPA document against reading
// the same rows through the data source, in the same run.
//
// BM_WriteInvoice200 runs the writer (the reading pass with its check, the
// progressive, the lines and VAT summary, the payment) on a confirmed
// invoice of 200 warehouse rows; the baseline, timed in turns with it,
// opens the invoice's rows in position order and reads every column the
// writer reads of a row. The archive (the program's, with the activity's
// data, a customer and 200 articles) and the invoice are made outside the
// timing. The ratio is "x_read".

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "../quorvik/tests/support/SaleSequence.h"

#include "quorvik/einvoice/modImportExport.h"

#include "datasource/clsDataSource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using benchdata::ProgramArchive;

constexpr int kRows = 200;

struct InvoiceShop : ProgramArchive {
    InvoiceShop() : ProgramArchive(QStringLiteral("fatture.sqlite"))
    {
        logIn();
        for (const auto &[name, value] : {std::pair{"SYS_Name", "BOTTEGA VERDI S.R.L."}, {"SYS_TaxRegime", "RF01"},
                                          {"SYS_Address", "Via Appia 10"}, {"SYS_CAP", "00179"}, {"SYS_City", "ROMA"},
                                          {"SYS_Province", "RM"}, {"SYS_Country", "IT"}, {"SYS_PIVA", "01234567897"},
                                          {"SYS_SDI", "0000000"}, {"SYS_PEC", "bottega@pec.it"}})
            database->DB_SetParam(*connection, QString::fromLatin1(name), QString::fromLatin1(name),
                                  com::Variant(QString::fromLatin1(value)));
        const com::Variant roma = scalar(QStringLiteral("SELECT OID FROM Comuni WHERE Descrizione = 'Roma'"));
        table(QStringLiteral("Clienti"))
            ->GetDataSource(connection, QStringLiteral("1 = 0"))
            ->AddRow({{QStringLiteral("RagioneSociale"), QStringLiteral("ALFA S.P.A.")},
                      {QStringLiteral("Codice"), QStringLiteral("ALFA")},
                      {QStringLiteral("PartitaIva"), QStringLiteral("09876543217")},
                      {QStringLiteral("CodiceSDI"), QStringLiteral("ABC1234")},
                      {QStringLiteral("Indirizzo"), QStringLiteral("Via Po 2")},
                      {QStringLiteral("Città"), roma}});
        const std::vector<com::Variant> items = addArticles(kRows);
        qvtest::SaleSequence sale(connection, table(QStringLiteral("Vendite")));
        sale.header(QStringLiteral("ALFA"), QStringLiteral("FATTURA"));
        for (int i = 0; i < kRows; ++i) sale.add({items[size_t(i)], double(1 + i % 3)});
        sale.pay(QStringLiteral("CONTANTI"));
        oid = sale.confirm();
        // Written again each pass, the invoice keeps its progressive.
        connection->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET ProgressivoInvio='00001'"));
    }
    std::shared_ptr<clsDataSource> invoice() const
    {
        auto ds = table(QStringLiteral("Vendite"))
                      ->GetDataSource(connection, oqoComplete, false, QStringLiteral("OID=") + oid.toString());
        ds->RowFirst();
        return ds;
    }
    com::Variant oid;
};

void BM_WriteInvoice200(benchmark::State &state)
{
    InvoiceShop shop;
    const auto read = [&] {
        const double start = benchratio::threadSeconds();
        auto rows = shop.invoice()->GetReference(QStringLiteral("Dettagli"), QStringLiteral("Posizione"));
        double sum = 0;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            for (const char *column : {"Codice", "Descrizione"}) benchmark::DoNotOptimize(rows->ColValueStr(QString::fromUtf8(column)));
            for (const char *column : {"IVA.Percentuale", "Importo", "ImportoIVA", "QuantitàScarico", "PrezzoUnitario",
                                       "PercentualeSconto", "ImportoListino"})
                sum += rows->ColValueNum(QString::fromUtf8(column)).toDouble();
            benchmark::DoNotOptimize(rows->ColValueBool(QStringLiteral("IVAEsente")));
        }
        benchmark::DoNotOptimize(sum);
        return benchratio::threadSeconds() - start;
    };
    const auto write = [&] {
        const double start = benchratio::threadSeconds();
        QString progressive, fileName;
        auto doc = quorvik::modImportExport::ExportElectronicInvoiceXML(shop.invoice(), QString(), progressive, fileName);
        if (!doc || fileName.isEmpty()) state.SkipWithError("the invoice was not written");
        benchmark::DoNotOptimize(doc);
        return benchratio::threadSeconds() - start;
    };
    benchratio::timeInTurns(state, read, write, "x_read", "read_ms");
}
BENCHMARK(BM_WriteInvoice200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
