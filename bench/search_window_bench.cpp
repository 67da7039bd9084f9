// The search window opened on a wide table against a form built from a
// design table with the same controls, in the same run.
//
// BM_SearchWindowOpen/N: frmSearchForm.Edit on a table of N searchable
// fields of the common types (texts, numbers, amounts, dates, booleans,
// long texts), up to its first painted frame (the window drawn once, then
// closed); its baseline builds, shows and draws a form made by
// ui::buildForm from a design table holding the same labels, editors, match
// lists (with their entries) and upper-bound editors, and the command band.
// Targets: x_baseline at most 2; the time at 300 fields at most 2.2 times
// the time at 150 (compare the two runs' x_baseline and baseline_ms).
//
// Timed in turns, pass by pass, in thread CPU time; the median of the
// passes' ratios is x_baseline.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_short_search/frmSearchForm.h"
#include "vy_short_search/search_window/searchRules.h"

#include "vy_command/VyCommandDesign.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Form.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <deque>
#include <string>

namespace {

constexpr Kestrel_DataType kTypes[] = {krxdText,     krxdInteger, krxdCurrency, krxdDate,   krxdBoolean,
                                       krxdDouble,   krxdText,    krxdDateTime, krxdSmallInt, krxdLargeText};

int textSize(int c) { return c % 20 == 6 ? 20 : 40; }

class Wide final : public itfDefTable {
public:
    explicit Wide(int fields) : m_fields(fields) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Larga%1").arg(m_fields));
        identity.setDescription(QStringLiteral("Tabella di %1 campi").arg(m_fields));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        for (int c = 1; c < m_fields; ++c) {
            const Kestrel_DataType type = kTypes[c % 10];
            col.Add(QStringLiteral("Campo%1").arg(c, 3, 10, QLatin1Char('0')), type,
                    type == krxdText ? textSize(c) : 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        }
        inx.Add(QStringLiteral("Codice"), true);
    }

private:
    int m_fields;
};

class WideTables final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Wide>(150));
        list.Add(std::make_shared<Wide>(300));
    }
};

benchdata::CheckedArchive &archive()
{
    static benchdata::CheckedArchive a(QStringLiteral("searchwindow.sqlite"),
                                       clsKestrel::DefineDatabase(std::make_shared<WideTables>(), QStringLiteral("Banco")));
    return a;
}

// ---- the search window ---------------------------------------------------------------

double timeSearchWindow(int fields)
{
    auto &a = archive();
    auto table = a.database->Tables()->Item(com::Variant(QStringLiteral("Larga%1").arg(fields)));
    auto search = table->NewSearch();
    std::shared_ptr<clsConnection> connection = a.connection;
    const double start = benchratio::threadSeconds();
    QTimer::singleShot(0, [] {
        if (auto *w = qobject_cast<ui::Form *>(QApplication::activeModalWidget())) {
            benchmark::DoNotOptimize(w->grab());
            w->Unload();
        }
    });
    vy::frmSearchForm form(QStringLiteral("VyShortSearchBench"));
    benchmark::DoNotOptimize(form.Edit(search, false, {}, false, {}, {}, false, nullptr, connection));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return benchratio::threadSeconds() - start;
}

// ---- the same controls from a design table ------------------------------------------------

double timeDesignedForm(int fields)
{
    using namespace ui::kind;
    using vy::search::EditorKind;
    using vy::search::MatchKind;
    using vy::search::UpperKind;
    std::deque<std::string> names;
    std::vector<ui::ControlDesign> rows;
    const auto name = [&](const char *prefix, int i) -> const char * {
        names.push_back(std::string(prefix) + std::to_string(i));
        return names.back().c_str();
    };
    std::vector<std::pair<std::string, bool>> matchLists;
    for (int c = 0; c < fields; ++c) {
        const Kestrel_DataType type = c == 0 ? krxdText : kTypes[c % 10];
        const auto e = vy::search::editorsFor(type, type == krxdText ? (c == 0 ? 20 : textSize(c)) : 0, false);
        const double top = 100 + c * 460;
        rows.push_back({name("lbl", c), Label, {200, top + 67, 1500, 225}, {.Caption = "Campo"}});
        const ui::ControlKind &editor = e.value == EditorKind::Masked        ? MaskEdBox
                                        : e.value == EditorKind::MultiLine   ? MultiLineTextBox
                                        : e.value == EditorKind::Boolean     ? ComboBox
                                                                             : TextBox;
        rows.push_back({name("txt", c), editor, {1800, top, 2955, 360}});
        if (e.match != MatchKind::None) {
            rows.push_back({name("lst", c), ComboBox, {4855, top, 2475, 360}, {.Style = 2}});
            matchLists.emplace_back(names.back(), e.match == MatchKind::Text);
        }
        if (e.upper != UpperKind::None) rows.push_back({name("to", c), TextBox, {7430, top, 2955, 360}});
    }
    for (const char *button : {"cmdOk", "cmdCancel", "cmdClear", "cmdSaveProfile", "cmdDeleteProfile",
                               "cmdFieldsSelection", "cmdTools"})
        rows.push_back({button, vy::kind::ctlVyCommand, {100, 5000, 1395, 495}, {.Caption = button}});

    const double start = benchratio::threadSeconds();
    auto *form = new ui::Form();
    const ui::FormDesign design = {.Caption = "Banco", .Width = 12800, .Height = 9000};
    ui::buildForm(form, design, rows);
    for (const auto &[list, text] : matchLists) {
        auto *combo = ui::control<ui::ComboBox>(form, list.c_str());
        for (const auto &[caption, criteria] : vy::search::matchEntries(text, true)) {
            combo->AddItem(caption);
            combo->setItemData(combo->NewIndex(), criteria);
        }
    }
    form->Show();
    benchmark::DoNotOptimize(form->grab());
    form->Unload();
    delete form;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return benchratio::threadSeconds() - start;
}

void BM_SearchWindowOpen(benchmark::State &state)
{
    const int fields = int(state.range(0));
    archive();
    benchratio::timeInTurns(
        state, [&] { return timeDesignedForm(fields); }, [&] { return timeSearchWindow(fields); }, "x_baseline",
        "baseline_ms");
    state.counters["fields"] = fields;
}
BENCHMARK(BM_SearchWindowOpen)->Arg(150)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
