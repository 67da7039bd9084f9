// 1,000 labels printed into a PDF file.
//
// BM_Labels1000 runs the label print run over 1,000 articles with a profile
// of three columns of 70 x 37 mm on A4 (24 labels a page), whose script
// draws three texts and an EAN-13 per label, so that every label goes
// through the script engine, the data source's script face and the label
// page object into the PDF printer. The baseline draws the same texts and
// bars with QPainter into a QPdfWriter. The two are timed in turns, pass by
// pass, in thread CPU time, and the median of the passes' ratios is
// x_baseline. Target: at most 4. The run compiles the script once, whatever
// the number of labels; rss_growth_kb is what the process's resident
// memory grew by over the passes after the first: pages are written as they
// end, so it stays near 0 whatever the number of pages.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"
#include "PdfBaseline.h"

#include "kestrel_forms/labels/modLabelPrint.h"

#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"

#include "printing/modBarcodeGenerator.h"

#include "ui/controls/Printing.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>


namespace {

constexpr int kLabels = 1000;
const QString kEan = QStringLiteral("8001234567897");

const QString kScript = QStringLiteral(
    "Function PrintLabel(ds, prn)\r\n"
    "  prn.TxtOut 2, 2, ds.ColValue(\"Codice\")\r\n"
    "  prn.TxtOut 7, 2, ds.ColValue(\"Descrizione\")\r\n"
    "  prn.TxtOut 12, 2, \"Euro \" & ds.ColValue(\"Prezzo\")\r\n"
    "  prn.BarcodeEANOut 18, 2, 14, 0.33, \"8001234567897\"\r\n"
    "  PrintLabel = True\r\n"
    "End Function\r\n");

class LabelsDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<benchdata::ArticlesTable>(krxdCurrency));
        list.Add(std::make_shared<kforms::TabStampaEtichette>());
    }
};

struct LabelsArchive : benchdata::CheckedArchive {
    LabelsArchive()
        : CheckedArchive(QStringLiteral("labels.sqlite"),
                         clsKestrel::DefineDatabase(std::make_shared<LabelsDefinition>(), QStringLiteral("Negozio")))
    {
        table = database->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    }
    std::shared_ptr<clsTable> table;
};

// Progress that lets the run go on, so that no window shows.
class Quiet final : public itfProgress {
public:
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        return true;
    }
};

LabelsArchive &archive()
{
    static LabelsArchive *a = [] {
        auto *made = new LabelsArchive();
        benchdata::writeNumberedArticles(made->path, kLabels);
        auto profiles = made->database->Tables()->Item(com::Variant(QStringLiteral("TabStampaEtichette")))
                            ->GetDataSource(made->connection, QStringLiteral("1=0"));
        profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(QStringLiteral("Articoli"))},
                          {QStringLiteral("NomeProspetto"), com::Variant(QStringLiteral("Scaffale"))},
                          {QStringLiteral("NomeStampante"), com::Variant(QStringLiteral("Ufficio"))},
                          {QStringLiteral("RichiediSelezioneStampante"), com::Variant(false)},
                          {QStringLiteral("NumeroColonne"), com::Variant(int16_t(3))},
                          {QStringLiteral("AltezzaEtichetta"), com::Variant(37.0f)},
                          {QStringLiteral("LarghezzaEtichetta"), com::Variant(70.0f)},
                          {QStringLiteral("MargineSuperiore"), com::Variant(10.0f)},
                          {QStringLiteral("MargineSinistro"), com::Variant(0.0f)},
                          {QStringLiteral("AltezzaModulo"), com::Variant(0.0f)},
                          {QStringLiteral("IstruzioniStampa"), com::Variant(kScript)},
                          {QStringLiteral("OrientamentoOrizzontale"), com::Variant(false)},
                          {QStringLiteral("AbilitaPosizionamento"), com::Variant(false)},
                          {QStringLiteral("NumeroCopie"), com::Variant(int16_t(1))}});
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(made->dir.path(), QStringList{"Ufficio"}));
        return made;
    }();
    return *a;
}

double labels()
{
    auto &a = archive();
    auto rows = a.table->GetDataSource(a.connection, QStringLiteral("1=1"), QStringLiteral("Codice"));
    const double start = benchratio::threadSeconds();
    QString printer;
    const int16_t printed = modLabelPrint::PrintLabels(nullptr, rows, nullptr, false, {}, 0, true, nullptr, 1, {},
                                                       false, {}, printer, std::make_shared<Quiet>(), {});
    if (printed != kLabels) throw std::runtime_error("the labels stopped");
    return benchratio::threadSeconds() - start;
}

double painted()
{
    auto &a = archive();
    auto rows = a.table->GetDataSource(a.connection, QStringLiteral("1=1"), QStringLiteral("Codice"));
    const double start = benchratio::threadSeconds();
    benchratio::PdfBaseline sheet(a.dir.filePath(QStringLiteral("baseline.pdf")));
    QPdfWriter &pdf = sheet.pdf;
    QPainter &p = sheet.p;
    const double mm = sheet.mm, ascent = sheet.ascent;
    const QString bits = modBarcodeGenerator::BG_EANToBin(kEan);
    int place = 0;
    for (rows->RowFirst(); !rows->EOF_(); rows->RowNext()) {
        if (place == 24) {
            pdf.newPage();
            place = 0;
        }
        const double x = (place % 3) * 70 * mm, y = (10 + (place / 3) * 37) * mm;
        p.drawText(QPointF(x + 2 * mm, y + 2 * mm + ascent), rows->ColValueStr(com::Variant(QStringLiteral("Codice"))));
        p.drawText(QPointF(x + 2 * mm, y + 7 * mm + ascent),
                   rows->ColValueStr(com::Variant(QStringLiteral("Descrizione"))));
        p.drawText(QPointF(x + 2 * mm, y + 12 * mm + ascent),
                   QStringLiteral("Euro ") + rows->ColValueStr(com::Variant(QStringLiteral("Prezzo"))));
        for (qsizetype b = 0; b < bits.size(); ++b)
            p.fillRect(QRectF(x + (2 + 0.33 * double(b)) * mm, y + 18 * mm, 0.33 * mm, 14 * mm),
                       bits.at(b) == QLatin1Char('1') ? Qt::black : Qt::white);
        ++place;
    }
    p.end();
    return benchratio::threadSeconds() - start;
}

void BM_Labels1000(benchmark::State &state)
{
    labels();   // warms the fonts, the engine and the archive
    const long before = benchratio::residentKb();
    benchratio::timeInTurns(state, painted, labels, "x_baseline", "baseline_ms");
    state.counters["rss_growth_kb"] = double(benchratio::residentKb() - before);
}
BENCHMARK(BM_Labels1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
