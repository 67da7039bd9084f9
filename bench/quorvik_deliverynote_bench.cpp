// A customer order of 200 rows imported into a delivery note open in the
// delivery note form (every row, through the import menu, the order chosen
// from its list and "Tutti" in the row picker), against the same 200 rows
// added to a customer note through the tables (the tests' purchase helper)
// in the same run: "x_tables".
//
// The archive (the program's, a customer, 200 articles, the confirmed
// order) and the user's settings are made outside the timing, in temporary
// folders; each pass cancels its note afterwards, outside the timing.

#include "BenchRatio.h"
#include "FormBench.h"
#include "OffscreenMain.h"
#include "ProgramArchive.h"

#include "../quorvik/tests/support/PurchaseSequence.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "com/ComError.h"

#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using benchdata::ProgramArchive;

constexpr int kRows = 200;

struct NoteShop : ProgramArchive {
    NoteShop() : ProgramArchive(QStringLiteral("negozio.sqlite"))
    {
        logIn();
        addCustomer();
        items = addArticles(kRows, QLatin1Char('P'), 3);
        qvtest::PurchaseSequence order(connection, table(QStringLiteral("OrdiniClienti")));
        order.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        for (const com::Variant &item : items) order.add(item, "QuantitàOrdine", 2, 10);
        order.confirm();
        // Warehouse rows only: the order has no free rows to ask about.
        quorvik::program().options.Use_NoMagazzino = false;
        owner.show();
    }
    /// A note of C1, written unconfirmed, as the form writes a new one.
    std::shared_ptr<clsDataSource> newNote() const
    {
        auto notes = table(QStringLiteral("TrasportiClienti"))->GetDataSource(connection, QStringLiteral("1 = 0"));
        notes->NewRow();
        notes->SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        notes->SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        notes->SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        notes->UpdateRow();
        return notes;
    }
    std::vector<com::Variant> items;
    QWidget owner;
};

using Bench = formbench::Bench<NoteShop>;

Bench &bench() { return formbench::shared<NoteShop>(); }

using formbench::whenShown;

double formImport()
{
    Bench &b = bench();
    std::shared_ptr<clsDataSource> note = b.shop->newNote();
    quorvik::frmTrasportiClienti::Edit_Trasporto(&b.shop->owner, note, true);
    quorvik::frmTrasportiClienti &form = quorvik::frmTrasportiClienti::instance();
    QApplication::processEvents();
    whenShown<kforms::frmDataGrid>([](kforms::frmDataGrid &list) {
        QApplication::processEvents();
        auto orders = list.DataSource();
        orders->RowFirst();
        list.findChild<ui::DataGrid *>(QStringLiteral("dgView"))->setBookmark(orders->Recordset()->Bookmark());
        list.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdSelect"))->Click();
    });
    whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdOk"))->Click();
    });

    const double start = benchratio::threadSeconds();
    form.findChild<QAction *>(QStringLiteral("mnuLoadFrom_Ordine"))->trigger();
    while (!form.activeRows() || form.activeRows()->RowCount(false) < kRows) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (benchratio::threadSeconds() - start > 120) std::abort();  // the import did not go through
    }
    const double seconds = benchratio::threadSeconds() - start;

    b.prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    b.prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    ui::control<vy::ctlVyCommand>(&form, "cmdCancel")->Click();
    QApplication::processEvents();
    b.prompts->clear();
    return seconds;
}

double tablesRows()
{
    NoteShop &shop = *bench().shop;
    qvtest::PurchaseSequence note(shop.connection, shop.table(QStringLiteral("TrasportiClienti")));
    note.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
    note.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
    note.document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
    note.document().UpdateRow();
    const double start = benchratio::threadSeconds();
    for (const com::Variant &item : shop.items) note.add(item, "QuantitàTrasporto", 2, 10);
    return benchratio::threadSeconds() - start;  // the helper rolls the note back
}

void BM_DeliveryNoteImport200(benchmark::State &state)
{
    bench();
    benchratio::timeInTurns(state, [] { return tablesRows(); }, [] { return formImport(); }, "x_tables",
                            "tables_ms");
}
BENCHMARK(BM_DeliveryNoteImport200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
