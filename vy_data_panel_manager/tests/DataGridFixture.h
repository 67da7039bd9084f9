#pragma once

// The data grid control on a form over the articles archive of one engine,
// with a recording forms library and the forms library's configuration file
// emptied for each test.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "RecordingFormsLibrary.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_command/ctlVyCommand.h"

#include "forms_common/frmFieldSelection.h"
#include "forms_common/modForm_config.h"

#include "ui/controls/Timer.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QWidget>

#include <functional>

namespace vytest {

class DataGridFixture : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        QFile::remove(modForm::GetConfigINIFile());
        vy::setKestrelForms(forms);
        form.setObjectName(QStringLiteral("frmArticoli"));
        form.resize(800, 500);
        grid = new vy::ctlVyDataGrid(&form);
        grid->setGeometry(0, 0, 700, 400);
    }
    void TearDown() override
    {
        delete grid;
        vy::setKestrelForms(nullptr);
        BrowserArchive::TearDown();
    }
    QStringList columns() const
    {
        QStringList out;
        for (int c = 0; c < grid->ColCount(); ++c) out << grid->DataGrid()->columns().Item(c).DataField();
        return out;
    }
    double width(const QString &field) const { return grid->DataGrid()->columns().Item(field).Width(); }
    /// Shows the form with the grid bound to `ds`.
    void showBound(std::shared_ptr<clsDataSource> ds)
    {
        grid->ManageDataSource(ds);
        form.show();
        ui::testing::settle();
    }
    ui::TimerControl *refreshTimer() const { return grid->findChild<ui::TimerControl *>(QStringLiteral("tmRefresh")); }
    /// The countdown's end, as its timer would bring it.
    void countdownEnds() const
    {
        ASSERT_TRUE(refreshTimer()->Enabled());
        emit refreshTimer()->Timer();
    }
    QString totals(int row, int col) const { return grid->TotalsGrid()->TextMatrix(row, col); }
    /// The field selection window, once it shows (and `seen` has looked at
    /// it), answered as a user does: its selection emptied, the fields named
    /// moved into it in that order, confirmed.
    static void chooseFields(const QStringList &fields, std::function<void(kforms::frmFieldSelection &)> seen = {})
    {
        kftest::whenShown<kforms::frmFieldSelection>([fields, seen](kforms::frmFieldSelection &dialog) {
            if (seen) seen(dialog);
            auto *excluded = ui::control<ui::ListBox>(&dialog, "lstUnselected");
            auto *selected = ui::control<ui::ListBox>(&dialog, "lstSelected");
            while (selected->ListCount() > 0) dialog.MoveItem(selected, 0, excluded);
            for (const QString &field : fields) {
                for (int i = 0; i < excluded->ListCount(); ++i) {
                    if (dialog.GetFieldName(excluded->ItemData(i)) != field) continue;
                    dialog.MoveItem(excluded, i, selected);
                    break;
                }
            }
            ui::control<vy::ctlVyCommand>(&dialog, "cmdSelect")->Click();
        });
    }

    std::shared_ptr<vytest::RecordingFormsLibrary> forms = std::make_shared<vytest::RecordingFormsLibrary>();
    QWidget form;
    vy::ctlVyDataGrid *grid = nullptr;
};

/// The menu item with that caption inside the grid's menu (any depth).
inline QAction *menuItem(QWidget *grid, const QString &caption)
{
    for (QMenu *menu : grid->findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (a->text() == caption) return a;
    return nullptr;
}

} // namespace vytest
