// The classic data form opened on one article, up to its first paint.
//
// BM_PlainArticleWidget builds, shows and paints a plain widget with as many
// labels and line edits as the data form shows for the article, placed
// directly: what any window of that many fields costs at least.
// BM_DataFormOpenArticle asks the dispatcher to edit the article (EditRow,
// with the extended form switched off, which keeps the classic one) and times it up
// to the first painted form: the row read, the transaction begun, editors
// created from the table's declarations, bound, laid out and drawn, then
// the form closed. The two are timed in turns, pass by pass, in thread CPU
// time, and the median of the passes' ratios is reported as x_baseline.
// Target: at most 3.
//
// BM_PanelOpenArticle binds the data panel to the same article on a new
// window, up to its first paint (editors composed, bound and laid out),
// against the data form's EditRow above in the same run: x_baseline, the
// median of the passes' ratios. Target: at most 1.5.
//
// BM_ExtendedFormOpenArticle asks the dispatcher to edit the same article in
// the extended data form (the panel's form) up to its first paint, against
// the classic form's EditRow above in the same run: x_baseline, the median
// of the passes' ratios. Target: at most 1.5.
//
// BM_ExtendedFormSeekArticles opens the last of 100 articles in the
// extended data form and walks back to the first with F6 (99 moves, each
// written off by its deferred command and shown), against the classic
// form's F6 over the same rows in the same run: x_baseline. Target: at
// most 2.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_sql.h"

#include "ui/runtime/SendKeys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

benchdata::ArticlesArchive &archive()
{
    static benchdata::ArticlesArchive *a = [] {
        auto *made = new benchdata::ArticlesArchive(QStringLiteral("form.sqlite"), QStringLiteral("Negozio"), krxdCurrency);
        auto ds = made->table->GetDataSource(made->connection, QStringLiteral("1=0"));
        for (int i = 1; i <= 100; ++i) {
            ds->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0')))},
                        {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Articolo %1").arg(i))},
                        {QStringLiteral("Prezzo"), com::Variant(1.5 * i)}});
        }
        return made;
    }();
    return *a;
}

/// Labels and editors the form showed, counted at its first opening.
int g_fields = 0;

double timeDataForm()
{
    auto &a = archive();
    const double start = benchratio::threadSeconds();
    auto ds = a.table->GetDataSource(a.connection, QStringLiteral("Codice = 'ART007'"));
    ds->RowFirst();
    std::function<void()> poll;
    poll = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<kforms::frmDataForm *>(w);
            if (!form || !form->isVisible()) continue;
            benchmark::DoNotOptimize(form->grab());
            if (g_fields == 0) {
                for (QLabel *label : form->findChildren<QLabel *>(QStringLiteral("alblCtrl")))
                    if (label->isVisible()) ++g_fields;
            }
            form->Unload();
            return;
        }
        QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    // The classic form, which the setting keeps.
    auto forms = kforms::clsKestrelForm::Implicit();
    forms->setUseExendedForms(false);
    benchmark::DoNotOptimize(forms->GetDataForm(ds)->EditRow(false));
    return benchratio::threadSeconds() - start;
}

double timePlainWidget()
{
    const double start = benchratio::threadSeconds();
    {
        QWidget window;
        window.resize(800, 600);
        const int fields = std::max(g_fields, 10);
        for (int i = 0; i < fields; ++i) {
            auto *label = new QLabel(QStringLiteral("Campo %1").arg(i), &window);
            label->setGeometry(8, 8 + 24 * i, 120, 20);
            auto *edit = new QLineEdit(QStringLiteral("Valore %1").arg(i), &window);
            edit->setGeometry(136, 8 + 24 * i, 300, 20);
        }
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
    QApplication::processEvents();
    return benchratio::threadSeconds() - start;
}

double timePanel()
{
    auto &a = archive();
    const double start = benchratio::threadSeconds();
    {
        auto ds = a.table->GetDataSource(a.connection, QStringLiteral("Codice = 'ART007'"));
        ds->RowFirst();
        QWidget window;
        window.resize(800, 600);
        auto *panel = new vy::ctlVyDataPanel(&window);
        panel->setGeometry(0, 0, 780, 580);
        window.show();
        panel->ManageDataSource(ds);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
    QApplication::processEvents();
    return benchratio::threadSeconds() - start;
}

double timeExtendedForm()
{
    auto &a = archive();
    kforms::frmDataFormEx::setMaker([] { return new kforms::frmDataFormEx(); });
    const double start = benchratio::threadSeconds();
    auto ds = a.table->GetDataSource(a.connection, QStringLiteral("Codice = 'ART007'"));
    ds->RowFirst();
    std::function<void()> poll;
    poll = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<kforms::frmDataFormEx *>(w);
            if (!form || !form->isVisible()) continue;
            benchmark::DoNotOptimize(form->grab());
            form->Unload();
            return;
        }
        QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    auto forms = kforms::clsKestrelForm::Implicit();
    forms->setUseExendedForms(true);
    benchmark::DoNotOptimize(forms->GetDataForm(ds)->EditRow(false));
    const double elapsed = benchratio::threadSeconds() - start;
    kforms::frmDataFormEx::setMaker({});
    return elapsed;
}

/// The form of the kind on screen, or none.
template <class Form>
Form *shownForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<Form *>(w); form && form->isVisible()) return form;
    return nullptr;
}

/// F6 pressed 99 times from the last of the articles, each move awaited.
template <class Form>
double timeSeek(bool extended)
{
    auto &a = archive();
    if (extended) kforms::frmDataFormEx::setMaker([] { return new kforms::frmDataFormEx(); });
    const double start = benchratio::threadSeconds();
    auto ds = a.table->GetDataSource(a.connection, QStringLiteral("1=1"), QStringLiteral("Codice"));
    ds->RowLast();
    std::function<void()> poll;
    poll = [&] {
        Form *form = shownForm<Form>();
        if (!form) {
            QTimer::singleShot(0, poll);
            return;
        }
        QApplication::processEvents();
        const auto rows = form->DataSource();
        for (int step = 0; step < 99; ++step) {
            const com::Variant before = rows->RowOID(false);
            ui::SendKeys(QStringLiteral("{F6}"));
            for (int i = 0; i < 100000 && modGlobal::IsSameOID(before, rows->RowOID(false)); ++i)
                QApplication::processEvents();
        }
        benchmark::DoNotOptimize(form->grab());
        form->Unload();
    };
    QTimer::singleShot(0, poll);
    auto forms = kforms::clsKestrelForm::Implicit();
    forms->setUseExendedForms(extended);
    benchmark::DoNotOptimize(forms->GetDataForm(ds)->EditRow(false, {}, true));
    const double elapsed = benchratio::threadSeconds() - start;
    if (extended) kforms::frmDataFormEx::setMaker({});
    return elapsed;
}

double timeClassicSeek() { return timeSeek<kforms::frmDataForm>(false); }
double timeExtendedSeek() { return timeSeek<kforms::frmDataFormEx>(true); }

void BM_PlainArticleWidget(benchmark::State &state)
{
    archive();
    timeDataForm();
    for (auto _ : state) state.SetIterationTime(timePlainWidget());
    state.counters["fields"] = g_fields;
}

void BM_DataFormOpenArticle(benchmark::State &state)
{
    archive();
    timeDataForm(); // the first showing loads fonts and styles once for the run
    timePlainWidget();
    benchratio::timeInTurns(state, timePlainWidget, timeDataForm, "x_baseline", "plain_ms");
}

void BM_PanelOpenArticle(benchmark::State &state)
{
    archive();
    timeDataForm();
    timePanel(); // the panel's first showing loads its fonts once for the run
    benchratio::timeInTurns(state, timeDataForm, timePanel, "x_baseline", "dataform_ms");
}

void BM_ExtendedFormOpenArticle(benchmark::State &state)
{
    archive();
    timeDataForm();
    timeExtendedForm(); // the panel's first showing loads its fonts once for the run
    benchratio::timeInTurns(state, timeDataForm, timeExtendedForm, "x_baseline", "dataform_ms");
}

void BM_ExtendedFormSeekArticles(benchmark::State &state)
{
    archive();
    timeClassicSeek();
    timeExtendedSeek();
    benchratio::timeInTurns(state, timeClassicSeek, timeExtendedSeek, "x_baseline", "dataform_ms");
}

} // namespace

BENCHMARK(BM_PlainArticleWidget)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DataFormOpenArticle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_PanelOpenArticle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ExtendedFormOpenArticle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ExtendedFormSeekArticles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
