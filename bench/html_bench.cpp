// The HTML editor's refresh tick against reading the caret's formats.
//
// BM_HtmlRefreshTick: what the editor control's tick does when the caret's
// element changed (the status of every toolbar button and of every item of
// the File, Edit, Format, HTML and Help menus, then the paragraph, font-name
// and font-size selectors) on a 300 KB page with the caret in a table cell;
// its baseline reads the caret's character and block formats once per item
// refreshed. Target: x_baseline at most 2, so that the tick stays unnoticed
// while typing.
//
// Timed in turns, pass by pass, in thread CPU time; the median of the
// passes' ratios is x_baseline.

#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/clsHTMLEditor.h"
#include "vy_data_panel/html_editor/ctlHTMLEditor.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// About 300 KB of page: paragraphs with formatted words, headings, lists and
/// tables.
QString bigPage()
{
    QString html = QStringLiteral("<html><head><title>Listino</title></head><body>");
    int n = 0;
    while (html.size() < 300 * 1024) {
        html += QStringLiteral("<h2>Reparto %1</h2>").arg(n);
        html += QStringLiteral("<p>Articoli del reparto <b>%1</b> con <i>prezzi</i> aggiornati e "
                               "<a href=\"reparto%1.htm\">scheda</a>.</p>")
                    .arg(n);
        html += QStringLiteral("<ul><li>Prima voce</li><li>Seconda voce</li></ul>");
        html += QStringLiteral("<table border=1>");
        for (int r = 0; r < 3; ++r)
            html += QStringLiteral("<tr><td>Codice %1</td><td>Descrizione</td><td>12,50</td></tr>").arg(r);
        html += QStringLiteral("</table>");
        ++n;
    }
    return html + QStringLiteral("</body></html>");
}

struct Editor {
    QMainWindow window;
    vy::ctlHTMLEditor *editor = nullptr;
    std::vector<std::unique_ptr<ui::MenuArray>> menus;
    int items = 0;
    qsizetype pageBytes = 0;
    QTextCursor cells[2];
    int turn = 0;

    Editor()
    {
        window.resize(1000, 700);
        editor = new vy::ctlHTMLEditor(&window);
        window.setCentralWidget(editor);
        editor->setToolBarFile(true);
        editor->setToolBarFont(true);
        editor->setToolBarFormat(true);
        editor->setToolBarStandard(true);
        editor->setToolBarPositioning(true);
        editor->setToolBarTable(true);
        editor->setToolBarObjects(true);
        editor->tmRefresh()->setEnabled(false);
        for (const char *name : {"File", "Edit", "Format", "HTML", "Help"}) {
            auto *top = ui::MenuItem::addTo(window.menuBar(), QString::fromLatin1(name), QString::fromLatin1(name));
            menus.push_back(std::make_unique<ui::MenuArray>(top->addItem(QStringLiteral("items"), QStringLiteral("x"))));
        }
        window.show();
        editor->LoadMenuFile(menus[0].get());
        editor->LoadMenuEdit(menus[1].get());
        editor->LoadMenuFormat(menus[2].get());
        editor->LoadMenuHTML(menus[3].get());
        editor->LoadMenuHelp(menus[4].get());
        const QString page = bigPage();
        pageBytes = page.size();
        editor->browser()->writePage(page);
        QTextTable *table = nullptr;
        for (QTextFrame *frame : editor->browser()->document()->rootFrame()->childFrames())
            if (!table) table = qobject_cast<QTextTable *>(frame);
        cells[0] = table->cellAt(1, 1).firstCursorPosition();
        cells[1] = table->cellAt(2, 1).firstCursorPosition();
        editor->browser()->setTextCursor(cells[0]);
        // The items a tick refreshes: every button and element with a command.
        for (int i = 1; i <= editor->toolBar()->Buttons().Count(); ++i)
            items += editor->toolBar()->Buttons().Item(i)->Tag().toInt() > 0;
        for (const auto &m : menus)
            for (int i = 0; i <= m->UBound(); ++i) items += m->Item(i)->Tag().toInt() > 0;
        items += 3;
    }

    double tick()
    {
        // A tick refreshes after the caret moved: from one cell to another,
        // so that nothing read at the last tick stands.
        turn = 1 - turn;
        editor->browser()->setTextCursor(cells[turn]);
        vy::clsHTMLEditor &engine = *editor->engine();
        const double start = benchratio::threadSeconds();
        for (const auto &m : menus) engine.RefreshToolMenu(m.get());
        engine.RefreshToolBar(editor->toolBar());
        engine.RefreshParagraphStatus(editor->toolBar(), editor->cboParagraphFormat(), editor->cboFontName(),
                                      editor->cboFontSize());
        return benchratio::threadSeconds() - start;
    }

    double formats()
    {
        const double start = benchratio::threadSeconds();
        for (int i = 0; i < items; ++i) {
            const QTextCursor c = editor->browser()->textCursor();
            benchmark::DoNotOptimize(c.charFormat());
            benchmark::DoNotOptimize(c.blockFormat());
        }
        return benchratio::threadSeconds() - start;
    }
};

void BM_HtmlRefreshTick(benchmark::State &state)
{
    // Kept to the end of the process: the application goes first.
    static Editor &editor = *new Editor;
    benchratio::timeInTurns(state, [&] { return editor.formats(); }, [&] { return editor.tick(); }, "x_baseline",
                            "baseline_ms");
    state.counters["items"] = editor.items;
    state.counters["page_kb"] = double(editor.pageBytes) / 1024;
}
BENCHMARK(BM_HtmlRefreshTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
