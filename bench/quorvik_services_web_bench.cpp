// Finding an element by its text on a page of 2,000 elements through the
// scripts' late-bound page objects (one call into the page per member read)
// against the same walk written as one script inside the page.

#include "OffscreenMain.h"
#include "BenchRatio.h"

#include "quorvik/services/web/WebBrowserControl.h"
#include "quorvik/services/web/clsServiceControl.h"
#include "quorvik/ui/web/WebPageBrowser.h"

#include "../quorvik/tests/support/PageServer.h"

#include <QTest>

#include <chrono>

namespace {

using namespace Qt::StringLiterals;

// Two tables of 996 rows' elements each: the text sought in the first
// table's last cell and in the second's, so the walk goes to the end.
QString page2000()
{
    QString html = u"<html><body>"_s;
    for (int t = 0; t < 2; ++t) {
        html += u"<table>"_s;
        for (int r = 0; r < 498; ++r)
            html += u"<tr><td>riga %1</td></tr>"_s.arg(r);
        html += u"<tr><td>cercato</td></tr></table>"_s;
    }
    return html + u"</body></html>"_s;
}

const QString kInPage = uR"JS((function (text) {
    var all = document.body.all || document.body.getElementsByTagName('*'), first = null, inner = null;
    for (var i = 0; i < all.length; i++) {
        var e = all[i];
        if (e.innerText.indexOf(text) < 0) continue;
        if (!first) { first = e; continue; }
        var inside = false;
        for (var p = e.offsetParent; p; p = p.offsetParent) if (p === first) { inside = true; break; }
        if (!inside) break;
        inner = e;
    }
    var found = inner || first;
    return found ? Array.prototype.indexOf.call(document.all, found) : -1;
})('cercato'))JS"_s;

double wallSeconds(const std::function<void()> &f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FindElementByText2000(benchmark::State &state)
{
    qvtest::PageServer pages;
    pages.page(u"/p"_s, page2000());
    quorvik::WebPageBrowser view;
    view.resize(1000, 700);
    auto control = std::make_shared<quorvik::web::clsServiceControl>();
    control->setMonitorWebBrowser(view.control());
    view.control()->navigate(pages.url(u"/p"_s));
    if (!QTest::qWaitFor([&] { return !view.loading(); }, 20000)) state.SkipWithError("the page did not load");
    const int elements = view.evaluate(u"document.body.getElementsByTagName('*').length"_s).toInt();
    std::vector<double> walk, inPage;
    int32_t foundWalk = 0, foundInPage = 0;
    for (auto _ : state) {
        walk.push_back(wallSeconds([&] {
            foundWalk = com::getProperty(control->FindElementByText(u"cercato"_s), u"sourceIndex"_s).toLong();
        }));
        inPage.push_back(wallSeconds([&] { foundInPage = view.evaluate(kInPage).toInt(); }));
    }
    if (foundWalk != foundInPage) state.SkipWithError("the two walks found different elements");
    state.counters["elements"] = elements;
    state.counters["ms_walk"] = benchratio::median(walk) * 1000;
    state.counters["ms_in_page"] = benchratio::median(inPage) * 1000;
    state.counters["x_in_page"] = benchratio::median(walk) / benchratio::median(inPage);
}
BENCHMARK(BM_FindElementByText2000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
