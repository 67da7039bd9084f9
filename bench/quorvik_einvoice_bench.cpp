// Writing a 200-row sales invoice as a FatturaPA document against reading
// the same rows through the data source, and importing a supplier's
// invoice of 1,000 lines against adding the same rows, in the same run.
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
#include "xml/XmlDom.h"

#include <QDir>
#include <QFile>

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

// A supplier's invoice of 1,000 lines, each of an article the shop keeps,
// imported into a new supply document; the baseline, timed in turns with
// it, parses the same file and adds the same rows (article, quantity,
// prices, VAT) to a new supply document through AddRow. Each pass cancels
// its document. The ratio is "x_addrow".
constexpr int kLines = 1000;

struct SupplyShop : ProgramArchive {
    SupplyShop() : ProgramArchive(QStringLiteral("forniture.sqlite"))
    {
        logIn();
        items = addArticles(kLines);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica "
                         "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
                         "versione=\"FPR12\"><FatturaElettronicaHeader><DatiTrasmissione><ProgressivoInvio>00001"
                         "</ProgressivoInvio></DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT"
                         "</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>GROSSISTA SPA"
                         "</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>"
                         "VIA ROMA 1</Indirizzo><CAP>00100</CAP><Comune>ROMA</Comune><Provincia>RM</Provincia><Nazione>IT"
                         "</Nazione></Sede></CedentePrestatore></FatturaElettronicaHeader><FatturaElettronicaBody>"
                         "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Data>2026-03-10</Data>"
                         "<Numero>B1000</Numero><Causale>ACQUISTO</Causale></DatiGeneraliDocumento></DatiGenerali>"
                         "<DatiBeniServizi>";
        for (int i = 0; i < kLines; ++i)
            xml += QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><CodiceArticolo><CodiceTipo>FORN</CodiceTipo>"
                                  "<CodiceValore>A%2</CodiceValore></CodiceArticolo><Descrizione>Articolo %3</Descrizione>"
                                  "<Quantita>%4.00</Quantita><PrezzoUnitario>7.50</PrezzoUnitario><PrezzoTotale>%5</PrezzoTotale>"
                                  "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                       .arg(i + 1)
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .arg(1 + i % 3)
                       .arg(QString::number(7.5 * (1 + i % 3), 'f', 2))
                       .toUtf8();
        xml += "</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>";
        file = dir.filePath(QStringLiteral("IT01234567897_00001.xml"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        f.close();
        // The supplier made once, as the first import of its invoices makes it:
        // kept, so its document is written (a cancelled import takes the
        // supplier back with it) and then deleted, so that the next imports
        // of the same invoice are no duplicate.
        std::shared_ptr<clsDataSource> first;
        if (quorvik::modImportExport::ImportElectronicInvoiceXML(first, file, nullptr, true)) {
            first->UpdateRow();
            first->DeleteRow();
        }
    }
    std::shared_ptr<clsDataSource> supplies() const
    {
        return table(QStringLiteral("Forniture"))->GetDataSource(connection, QStringLiteral("1 = 0"));
    }
    std::vector<com::Variant> items;
    QString file;
};

void BM_ImportSupplierInvoice1000(benchmark::State &state)
{
    SupplyShop shop;
    const com::Variant supplier = shop.scalar(QStringLiteral("SELECT OID FROM Fornitori WHERE Codice = 'IT01234567897'"));
    if (supplier.isNullish()) {
        state.SkipWithError("the first import made no supplier");
        return;
    }
    const auto addRows = [&] {
        const double start = benchratio::threadSeconds();
        xml::DomDocument doc;
        if (!doc.load(shop.file)) state.SkipWithError("the file does not load");
        auto supply = shop.supplies();
        supply->NewRow();
        supply->SetReference(QStringLiteral("Fornitore"), supplier);
        auto rows = supply->GetReference(QStringLiteral("Dettagli"));
        const QString parent = rows->Table()->ParentOIDColumnName();
        size_t i = 0;
        for (const xml::DomNode &line : doc.getElementsByTagName(QStringLiteral("DettaglioLinee"))) {
            auto text = [&](const char *name) { return line.firstChildElement(QString::fromLatin1(name)).text(); };
            rows->AddRow({{parent, shop.items[i++]},
                          {QStringLiteral("Posizione"), text("NumeroLinea").toDouble()},
                          {QStringLiteral("QuantitàCarico"), text("Quantita").toDouble()},
                          {QStringLiteral("PrezzoListino"), text("PrezzoUnitario").toDouble()},
                          {QStringLiteral("PrezzoUnitario"), text("PrezzoUnitario").toDouble()},
                          {QStringLiteral("AliquotaIVA"), text("AliquotaIVA").toDouble()},
                          {QStringLiteral("Importo"), text("PrezzoTotale").toDouble()}});
        }
        const double elapsed = benchratio::threadSeconds() - start;
        supply->CancelRow();
        return elapsed;
    };
    const auto import = [&] {
        const double start = benchratio::threadSeconds();
        std::shared_ptr<clsDataSource> supply = shop.supplies();
        if (!quorvik::modImportExport::ImportElectronicInvoiceXML(supply, shop.file, nullptr, true))
            state.SkipWithError("the invoice was not imported");
        const double elapsed = benchratio::threadSeconds() - start;
        supply->CancelRow();
        return elapsed;
    };
    benchratio::timeInTurns(state, addRows, import, "x_addrow", "addrow_ms");
}
BENCHMARK(BM_ImportSupplierInvoice1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
