// A sale of 50 rows entered in the sales form as a scanner enters it: the
// form opened on the shop's defaults, 50 codes ending with a line break
// typed into txtCode_Articolo, "Conferma" with the receipt settled on the
// spot, against the same sale made through the tables (the tests' sale
// helper, the BM_ConfirmSale50 road) in the same run: "x_tables".
// BM_SalesFormRowCost200 enters 200 codes and reports the cost of the
// rows 191-200 against the rows 16-25 as "x_row200_vs_row20".
// BM_ImportDeliveryNotes20x50 imports the customer's 20 open delivery notes
// of 50 rows each into a new sale of the form ("da Tutti i D.D.T.
// inevasi..."), against the same 1,000 rows added to a sale through AddRow,
// in the same run: "x_addrow". Each pass's sale is cancelled afterwards.
//
// The archive (the program's, a customer, 200 articles whose codes are
// the start of no other) and the user's settings are made outside the
// timing, in temporary folders.

#include "BenchRatio.h"
#include "FormBench.h"
#include "OffscreenMain.h"
#include "ProgramArchive.h"

#include "../quorvik/tests/support/PurchaseSequence.h"
#include "../quorvik/tests/support/SaleSequence.h"

#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/documents/frmVendite.h"

#include "vy_command/ctlVyCommand.h"

#include "table/clsTable.h"

#include "datasource/clsDataSource.h"

#include "testing/ScopedEnvironment.h"
#include "ui/controls/Timer.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"

#include "com/TextValues.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {

using benchdata::ProgramArchive;

constexpr int kArticles = 200;

struct FormShop : ProgramArchive {
    FormShop() : ProgramArchive(QStringLiteral("negozio.sqlite"))
    {
        logIn();
        customer = addCustomer();
        // Codes of three figures: none is the start of another.
        items = addArticles(kArticles, QLatin1Char('P'), 3);
        const quorvik::SettingsSection sales(quorvik::kProductName, QStringLiteral("Vendite"));
        sales.write(QStringLiteral("ClienteDefault"), customer.toString());
        sales.write(QStringLiteral("TipoDocDefault"),
                    scalar(QStringLiteral("SELECT OID FROM TipiDocumento WHERE Descrizione='SCONTRINO FISCALE'")).toString());
        sales.write(QStringLiteral("CausaleDefault"),
                    scalar(QStringLiteral("SELECT OID FROM Causali WHERE Descrizione='VENDITA'")).toString());
        // One sale per pass: the form closes after its confirmation.
        sales.write(QStringLiteral("NuovaVenditaAutomatica"), QStringLiteral("FALSE"));
        owner.show();
    }
    com::Variant customer;
    std::vector<com::Variant> items;
    QWidget owner;
};

using Bench = formbench::Bench<FormShop>;

Bench &bench() { return formbench::shared<FormShop>(); }

quorvik::frmVendite &openSale(Bench &b)
{
    std::shared_ptr<clsDataSource> none;
    quorvik::frmVendite::Add_Vendita(none, &b.shop->owner, 2);
    return quorvik::frmVendite::instance();
}

void scan(quorvik::frmVendite &form, int i)
{
    ui::control<QLineEdit>(&form, "txtCode_Articolo")
        ->setText(QStringLiteral("P%1\r").arg(i % kArticles, 3, 10, QLatin1Char('0')));
}

double formSale(int rows)
{
    Bench &b = bench();
    const double start = benchratio::threadSeconds();
    quorvik::frmVendite &form = openSale(b);
    for (int i = 0; i < rows; ++i) scan(form, i);
    b.prompts->answerMsgBox(ui::vbYes);  // without the fiscal receipt
    b.prompts->answerMsgBox(ui::vbYes);  // paid on the spot
    ui::control<vy::ctlVyCommand>(&form, "cmdConfirm")->Click();
    const double seconds = benchratio::threadSeconds() - start;
    if (form.isLoaded() || form.activeRows()) std::abort();  // the sale did not go through
    b.prompts->clear();
    return seconds;
}

double tablesSale(int rows)
{
    FormShop &shop = *bench().shop;
    const double start = benchratio::threadSeconds();
    qvtest::SaleSequence sale(shop.connection, shop.table(QStringLiteral("Vendite")));
    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
    for (int i = 0; i < rows; ++i) sale.add({shop.items[size_t(i % kArticles)], 1.0});
    sale.pay(QStringLiteral("CONTANTI"));
    sale.confirm();
    return benchratio::threadSeconds() - start;
}

void BM_SalesFormEntry50(benchmark::State &state)
{
    bench();
    benchratio::timeInTurns(state, [] { return tablesSale(50); }, [] { return formSale(50); }, "x_tables",
                            "tables_ms");
}
BENCHMARK(BM_SalesFormEntry50)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_SalesFormRowCost200(benchmark::State &state)
{
    Bench &b = bench();
    std::vector<double> ratios;
    for (auto _ : state) {
        quorvik::frmVendite &form = openSale(b);
        std::vector<double> cost;
        for (int i = 0; i < 200; ++i) {
            const double start = benchratio::threadSeconds();
            scan(form, i);
            cost.push_back(benchratio::threadSeconds() - start);
        }
        double early = 0, late = 0;
        for (int i = 15; i < 25; ++i) early += cost[size_t(i)];
        for (int i = 190; i < 200; ++i) late += cost[size_t(i)];
        ratios.push_back(late / early);
        state.SetIterationTime(late / 10);
        b.prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
        b.prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        ui::control<vy::ctlVyCommand>(&form, "cmdCancel")->Click();
        b.prompts->clear();
    }
    state.counters["x_row200_vs_row20"] = benchratio::median(ratios);
}
BENCHMARK(BM_SalesFormRowCost200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

constexpr int kNotes = 20, kNoteRows = 50;

/// The customer's open delivery notes, made once, dated the days before.
void deliveryNotes(FormShop &shop)
{
    static bool made = false;
    if (made) return;
    made = true;
    for (int n = 0; n < kNotes; ++n) {
        qvtest::PurchaseSequence note(shop.connection, shop.table(QStringLiteral("TrasportiClienti")));
        note.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        note.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        note.document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        note.document().setColValue(QStringLiteral("Data"),
                                    com::fromQDateTime(QDateTime::currentDateTime().addDays(n - kNotes - 1)));
        for (int r = 0; r < kNoteRows; ++r) note.add(shop.items[size_t(r)], "QuantitàTrasporto", 2.0, 10.0);
        note.confirm();
    }
}

double importedSale()
{
    Bench &b = bench();
    quorvik::frmVendite &form = openSale(b);
    b.prompts->answerMsgBox(ui::vbYes);  // Sono presenti 20 D.d.T. da caricare...
    auto *runner = form.findChild<ui::TimerControl *>(QStringLiteral("tmFunc"));
    const double start = benchratio::threadSeconds();
    form.findChild<QAction *>(QStringLiteral("mnuLoadFromAll_Trasporto"))->trigger();
    do QApplication::processEvents(); while (runner->Enabled());
    const double seconds = benchratio::threadSeconds() - start;
    if (!form.activeRows() || form.activeRows()->RowCount(true) != kNotes * kNoteRows) std::abort();
    b.prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
    b.prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    ui::control<vy::ctlVyCommand>(&form, "cmdCancel")->Click();
    b.prompts->clear();
    return seconds;
}

double addedRows()
{
    FormShop &shop = *bench().shop;
    qvtest::SaleSequence sale(shop.connection, shop.table(QStringLiteral("Vendite")));
    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
    auto rows = sale.document().GetReference(QStringLiteral("Dettagli"));
    const QString parent = rows->Table()->ParentReferenceName();
    const double start = benchratio::threadSeconds();
    for (int n = 0; n < kNotes; ++n)
        for (int r = 0; r < kNoteRows; ++r)
            rows->AddRow({{QStringLiteral("MovimentaTotali"), true},
                          {parent, shop.items[size_t(r)]},
                          {QStringLiteral("IVAEsente"), false},
                          {QStringLiteral("PercentualeSconto"), 0.0},
                          {QStringLiteral("TipoArrotondamento"), 0.0},
                          {QStringLiteral("QuantitàScarico"), 2.0},
                          {QStringLiteral("PrezzoUnitario"), 10.0},
                          {QStringLiteral("Importo"), 20.0},
                          {QStringLiteral("ImportoListino"), 20.0},
                          {QStringLiteral("Riferimento"), QStringLiteral("D.d.T. N.1       Del : 01/01/2026")}});
    const double seconds = benchratio::threadSeconds() - start;
    sale.cancel();
    return seconds;
}

void BM_ImportDeliveryNotes20x50(benchmark::State &state)
{
    deliveryNotes(*bench().shop);
    benchratio::timeInTurns(state, addedRows, importedSale, "x_addrow", "addrow_ms");
}
BENCHMARK(BM_ImportDeliveryNotes20x50)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
