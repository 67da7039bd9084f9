// The supplier order form's warehouse under-stock entry ("Sottoscorta di
// Magazzino...") over 20,000 articles of which 500 are under their minimum
// stock, all 500 proposals taken, from the menu's deferred command to the
// rows grid refreshed, against the same selection query alone plus the same
// 500 rows added to an order through the tables in the same run:
// "x_query_and_rows".
//
// The archive (the program's, the supplier F1, the articles bought at 5.00,
// the first 500 with a minimum of 10 over a final quantity of 4), the
// user's settings and the opening of the order are outside the timing;
// each order is cancelled afterwards.

#include "BenchRatio.h"
#include "FormBench.h"
#include "OffscreenMain.h"
#include "ProgramArchive.h"

#include "../quorvik/tests/support/PurchaseSequence.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/documents/frmOrdiniFornitori.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Prompts.h"

#include <QAction>

#include <cstdlib>
#include <memory>

namespace {

using benchdata::ProgramArchive;

constexpr int kArticles = 20000;
constexpr int kUnder = 500;

struct Warehouse : ProgramArchive {
    Warehouse() : ProgramArchive(QStringLiteral("riordino.sqlite"))
    {
        logIn();
        supplier = addSupplier();
        auto ds = articles->GetDataSource(connection, QStringLiteral("1 = 0"));
        const QString sector = QStringLiteral("OID:") + scalar(QStringLiteral("SELECT OID FROM Settori")).toString();
        ds->AddRow({{QStringLiteral("Codice"), QStringLiteral("000000")},
                    {QStringLiteral("Descrizione"), QStringLiteral("Articolo 0")},
                    {QStringLiteral("Settore"), sector},
                    {QStringLiteral("PrezzoAcquisto"), 5.0},
                    {QStringLiteral("PercentualeRicarico"), 30.0},
                    {QStringLiteral("PrezzoVendita"), 6.5}});
        QStringList columns;
        auto info = connection->ExecuteQueryDirect(QStringLiteral("PRAGMA table_info(Articoli)"));
        for (; !info->EOF_(); info->MoveNext()) {
            const QString name = info->Fields()->Item(com::Variant(QStringLiteral("name")))->Value().toString();
            if (name != QStringLiteral("OID")) columns << name;
        }
        QStringList values, quoted;
        for (const QString &c : columns) {
            quoted << QStringLiteral("\"%1\"").arg(c);
            if (c == QStringLiteral("Codice")) values << QStringLiteral("printf('%06d', n.i)");
            else if (c == QStringLiteral("Descrizione")) values << QStringLiteral("'Articolo ' || n.i");
            else values << QStringLiteral("a.\"%1\"").arg(c);
        }
        connection->ExecuteQueryDirect(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Articoli (%2) SELECT %3 FROM n, Articoli a WHERE a.Codice = '000000'")
                .arg(kArticles - 1)
                .arg(quoted.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        connection->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET ScortaMinima=0, Quantità=100, "
                                                      "QuantitàInOrdineClienti=0, QuantitàFinale=100"));
        connection->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET ScortaMinima=10, Quantità=4, QuantitàFinale=4 "
                                                      "WHERE Codice < '%1'")
                                           .arg(kUnder, 6, 10, QLatin1Char('0')));
        quorvik::program().options.Use_Ordini = true;
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("OrdiniFornitori"))
            .write(QStringLiteral("CausaleDefault"),
                   scalar(QStringLiteral("SELECT OID FROM Causali WHERE Descrizione='ACQUISTO'")).toString());
        owner.show();
    }
    com::Variant supplier;
    QWidget owner;
};

using Bench = formbench::Bench<Warehouse>;

Bench &bench() { return formbench::shared<Warehouse>(); }

quorvik::frmOrdiniFornitori &openOrder(Bench &b)
{
    formbench::answerLists({{QStringLiteral("Codice"), QStringLiteral("F1")}});
    std::shared_ptr<clsDataSource> none;
    if (!quorvik::frmOrdiniFornitori::Add_Ordine(none, &b.shop->owner)) std::abort();
    return quorvik::frmOrdiniFornitori::instance();
}

/// The entry run from its menu item, every proposal taken.
double formProposal()
{
    Bench &b = bench();
    quorvik::frmOrdiniFornitori &form = openOrder(b);
    b.prompts->answerMsgBox(ui::vbNo);   // only the supplier's articles ?
    b.prompts->answerMsgBox(ui::vbNo);   // one minimum for all ?
    formbench::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdOk"))->Click();
    });
    const double start = benchratio::threadSeconds();
    form.findChild<QAction *>(QStringLiteral("mnuLoadFrom_SottoScMag"))->trigger();
    emit form.findChild<ui::TimerControl *>(QStringLiteral("tmFunc"))->Timer();
    const double seconds = benchratio::threadSeconds() - start;
    if (form.activeRows()->RowCount(false) != kUnder) std::abort();   // a proposal is missing
    b.prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    b.prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    form.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdCancel"))->Click();
    if (form.isLoaded()) std::abort();
    b.prompts->clear();
    return seconds;
}

/// The selection query alone, then the 500 rows added to an order through the tables.
double queryAndRows()
{
    Warehouse &w = *bench().shop;
    qvtest::PurchaseSequence order(w.connection, w.table(QStringLiteral("OrdiniFornitori")));
    clsDataSource &doc = order.document();
    doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + w.supplier.toString());
    doc.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
    const double start = benchratio::threadSeconds();
    auto articles = w.table(QStringLiteral("Articoli"))->GetDataSource(w.connection, oqoSimple, false);
    articles->setSelWhere(quorvik::frmOrdiniFornitori::reorderFilter(*articles, QStringLiteral("ScortaMinima"), {}, {},
                                                                     false, true, {}));
    articles->Refresh();
    std::vector<com::Variant> oids;
    for (bool more = articles->RowFirst(); more; more = articles->RowNext()) oids.push_back(articles->RowOID());
    if (oids.size() != size_t(kUnder)) std::abort();
    for (const com::Variant &oid : oids) order.add(oid, "QuantitàOrdine", 6.0, 5.0);
    return benchratio::threadSeconds() - start;
    // The helper rolls its order back as it goes.
}

void BM_ReorderProposal(benchmark::State &state)
{
    bench();
    benchratio::timeInTurns(state, [] { return queryAndRows(); }, [] { return formProposal(); }, "x_query_and_rows",
                            "baseline_ms");
}
BENCHMARK(BM_ReorderProposal)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
