#pragma once

// The main window on the program's real archive of a selling shop, on each
// engine, with its data view; the section shown is chosen by the test.

#include "quorvik/app/frmMain.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "../../../tables/sales/SalesFixture.h"

#include "kestrel_forms/common/frmMessage.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"

#include "com/TextValues.h"
#include "testing/ScopedEnvironment.h"
#include "ui/controls/StatusBar.h"
#include "ui/runtime/Prompts.h"

#include <QDateTime>
#include <QTest>

#include <optional>
#include <span>

namespace qvtest {

using quorvik::DataView;
using quorvik::SectionNode;

class DataViewWindow : public qvtest::SalesShop {
protected:
    // The period commands store their choice in the user's settings: each
    // test has its own, so that tests running side by side do not read each
    // other's.
    quorviktest::ScopedUserFolders folders;

    void SetUp() override
    {
        SalesShop::SetUp();
        ui::setPrompts(prompts);
        options().UseYearSelection = false;
        window = new quorvik::frmMain;
        window->Show();
        // After the first showing, which puts the window where the user left it.
        window->Move(0, 0, 12000, 9000);
        view().selectedNode = [this](SectionNode &node) {
            if (!selected) return false;
            node = *selected;
            return true;
        };
    }
    void TearDown() override
    {
        delete window;
        kforms::frmMessage::Default().Unload();
        ui::setPrompts(nullptr);
        SalesShop::TearDown();
    }

    DataView &view() { return window->dataView(); }
    /// Selects the section and shows it, as a person sees it a moment
    /// later: its row count and its data panel come after its rows.
    void show(const QString &key, const QString &text = {})
    {
        selected = SectionNode{key, text.isEmpty() ? key : text};
        window->RefreshDetailView();
        if (!QTest::qWaitFor([&] { return view().SectionComplete(); }, 10000))
            ADD_FAILURE() << "the section's count and panel never came";
    }
    /// The row count the status bar shows.
    QString statusCount()
    {
        auto *bar = window->findChild<ui::StatusBar *>(QStringLiteral("sbStatusBar"));
        if (!bar) {
            ADD_FAILURE() << "the window has no status bar";
            return {};
        }
        return bar->Panels().Item(com::Variant(int32_t(2)))->Text();
    }
    /// The values of a column over the rows the grid shows, in their order.
    QStringList shown(const char *column)
    {
        QStringList out;
        auto ds = view().dgView->DataSource();
        if (!ds || ds->DataClosed()) return out;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->ColValueStr(QString::fromUtf8(column));
        return out;
    }
    /// A confirmed receipt of article A1 dated as given.
    void saleOn(const QDateTime &when)
    {
        auto s = receipt();
        s->document().setColValue(QStringLiteral("Data"), com::Variant(com::fromQDateTime(when)));
        s->add({articles[0], 1});
        s->confirm();
    }

    /// Confirmed invoices of C1 paid in cash, one for each taxable amount
    /// given (one A1 at that price), the whole series `times` over.
    void invoices(std::span<const double> taxable, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            for (double amount : taxable) {
                auto s = sale("C1", "FATTURA");
                s->add({articles[0], 1, amount});
                s->pay(QStringLiteral("CONTANTI"));
                s->confirm();
            }
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    quorvik::frmMain *window = nullptr;
    std::optional<SectionNode> selected;
};

} // namespace qvtest
