#pragma once

// A person's answer to the next row list the program opens (the forms
// library's list of rows to choose from).
//
//     qvtest::answerRowList(u"Descrizione"_s, u"Rossi Mario"_s);
//     dialog.cmdSel_Cliente_Click();        // opens the list, which is answered

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"
#include "datasource/clsDataSource.h"
#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QStringList>

namespace qvtest {

/// Chooses the first row whose `column` reads `text`, or leaves the list
/// without a choice when none does (an empty text never matches). `shown`,
/// when given, receives the column's values in the list's order.
inline void answerRowList(const QString &column, const QString &text, QStringList *shown = nullptr)
{
    kftest::whenShown<kforms::frmDataGrid>([=](kforms::frmDataGrid &list) {
        // The list binds its rows when it is first activated, which a
        // window manager does a moment after it shows.
        EXPECT_TRUE(ui::testing::waitUntilActive(&list));
        ui::testing::settle();
        auto ds = list.DataSource();
        com::Variant mark;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            if (shown) *shown << ds->ColValueStr(column);
            if (mark.isEmpty() && !text.isEmpty() && ds->ColValueStr(column) == text) mark = ds->Recordset()->Bookmark();
        }
        if (mark.isEmpty()) {
            list.Unload();
            return;
        }
        list.findChild<ui::DataGrid *>(QStringLiteral("dgView"))->setBookmark(mark);
        list.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdSelect"))->Click();
    });
}

} // namespace qvtest
