// 100 distinct codes scanned into a supply open in the supply form, each
// code with its line end typed into txtCode_Articolo, to the last refresh
// of the rows grid, against the same 100 rows added through the tests'
// purchase helper alone (the road BM_LoadSupply50 plays) in the same run:
// "x_helper". "x_last10_vs_first10" is the cost of the rows 91-100 against
// the rows 1-10 of the same scan.
//
// The archive (the program's, the supplier F1 and 100 articles whose codes
// are the start of no other, bought at 5.00), the user's settings and the
// opening of each supply (its supplier and document type chosen from their
// lists) are outside the timing; each supply is cancelled afterwards.

#include "BenchRatio.h"
#include "FormBench.h"
#include "OffscreenMain.h"
#include "ProgramArchive.h"

#include "../quorvik/tests/support/PurchaseSequence.h"

#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/documents/frmForniture.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"

#include <QLineEdit>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using benchdata::ProgramArchive;

constexpr int kRows = 100;

struct Warehouse : ProgramArchive {
    Warehouse() : ProgramArchive(QStringLiteral("magazzino.sqlite"))
    {
        logIn();
        supplier = addSupplier();
        // Codes of three figures: none is the start of another.
        items = addArticles(kRows, QLatin1Char('P'), 3);
        connection->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto=5, PrezzoAcquistoMedio=5"));
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Forniture"))
            .write(QStringLiteral("CausaleDefault"),
                   scalar(QStringLiteral("SELECT OID FROM Causali WHERE Descrizione='ACQUISTO'")).toString());
        owner.show();
    }
    com::Variant supplier;
    std::vector<com::Variant> items;
    QWidget owner;
};

using Bench = formbench::Bench<Warehouse>;

Bench &bench() { return formbench::shared<Warehouse>(); }

quorvik::frmForniture &openSupply(Bench &b)
{
    formbench::answerLists({{QStringLiteral("Codice"), QStringLiteral("F1")}, {QStringLiteral("Descrizione"), QStringLiteral("FATTURA")}});
    std::shared_ptr<clsDataSource> none;
    if (!quorvik::frmForniture::Add_Fornitura(none, &b.shop->owner, 0)) std::abort();
    return quorvik::frmForniture::instance();
}

void scan(quorvik::frmForniture &form, int i)
{
    ui::control<QLineEdit>(&form, "txtCode_Articolo")->setText(QStringLiteral("P%1\r").arg(i, 3, 10, QLatin1Char('0')));
}

void cancelSupply(Bench &b, quorvik::frmForniture &form)
{
    b.prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della Fornitura ?
    b.prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    ui::control<vy::ctlVyCommand>(&form, "cmdCancel")->Click();
    if (form.isLoaded()) std::abort();   // the supply was not cancelled
    b.prompts->clear();
}

/// The scan's seconds per row.
std::vector<double> formScan()
{
    Bench &b = bench();
    quorvik::frmForniture &form = openSupply(b);
    std::vector<double> cost;
    for (int i = 0; i < kRows; ++i) {
        const double start = benchratio::threadSeconds();
        scan(form, i);
        cost.push_back(benchratio::threadSeconds() - start);
    }
    if (form.activeRows()->RowCount(false) != kRows) std::abort();   // a code did not make its row
    cancelSupply(b, form);
    return cost;
}

double sum(const std::vector<double> &v, int from, int to)
{
    double s = 0;
    for (int i = from; i < to; ++i) s += v[size_t(i)];
    return s;
}

double helperRows()
{
    Warehouse &w = *bench().shop;
    qvtest::PurchaseSequence supply(w.connection, w.table(QStringLiteral("Forniture")));
    clsDataSource &doc = supply.document();
    doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + w.supplier.toString());
    doc.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
    doc.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
    const double start = benchratio::threadSeconds();
    for (int i = 0; i < kRows; ++i) supply.add(w.items[size_t(i)], "QuantitàCarico", 1.0, 5.0);
    return benchratio::threadSeconds() - start;
    // The helper rolls its supply back as it goes.
}

void BM_SupplyScan100(benchmark::State &state)
{
    bench();
    std::vector<double> lastVsFirst;
    benchratio::timeInTurns(
        state, [] { return helperRows(); },
        [&] {
            const std::vector<double> cost = formScan();
            lastVsFirst.push_back(sum(cost, kRows - 10, kRows) / sum(cost, 0, 10));
            return sum(cost, 0, kRows);
        },
        "x_helper", "helper_ms");
    state.counters["x_last10_vs_first10"] = benchratio::median(lastVsFirst);
}
BENCHMARK(BM_SupplyScan100)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
