#pragma once

// Driving the field help pop-up of the library's boxes from a test: the
// pop-up shows modally from inside the call that looks rows up, so the
// test acts on it from a timer and closes it after, never left waiting.

#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace vytest {

// The library's field help pop-up, as the test sees it: the test program
// carries a copy of its own of the pop-up's class (every deliverable does),
// so the library's is reached through the runtime's classes by name.
struct FieldHelp {
    ui::Form *form = nullptr;
    ui::ListBox *list = nullptr;
    ui::MSFlexGrid *grid = nullptr;
    bool isVisible() const { return form->isVisible(); }
};

inline std::optional<FieldHelp> fieldHelp()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<ui::Form *>(w); form && w->objectName() == QStringLiteral("frmFieldHelp"))
            return FieldHelp{form, form->findChild<ui::ListBox *>(QStringLiteral("lstFieldHelp")),
                             form->findChild<ui::MSFlexGrid *>(QStringLiteral("grdFieldHelp"))};
    return std::nullopt;
}

/// The rows of the help's grid (column 0 " | " column 1) or its list items.
inline QStringList helpRows(const FieldHelp &help)
{
    QStringList rows;
    if (help.grid->isVisible()) {
        for (int r = 1; r < help.grid->Rows(); ++r) {
            QString row = help.grid->TextMatrix(r, 0);
            if (help.grid->Cols() > 2 && !help.grid->TextMatrix(r, 1).isEmpty())
                row += QStringLiteral(" | ") + help.grid->TextMatrix(r, 1);
            rows << row;
        }
    } else {
        for (int i = 0; i < help.list->ListCount(); ++i) rows << help.list->List(i);
    }
    return rows;
}

/// Runs `act` on the help once the lookup `open` shows it; true when it was shown.
inline bool withHelp(const std::function<void()> &open, const std::function<void(FieldHelp &)> &act)
{
    // The lookup may yield to the event loop before the pop-up shows:
    // the timer looks at each pass until the pop-up waits modally.
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto help = fieldHelp();
        if (!help || !help->form->isShownModal()) return;
        poll.stop();
        shown = true;
        act(*help);
        // Never left waiting: closed as the pop-up closes itself (a click outside it).
        if (help->isVisible()) help->form->Unload();
    });
    poll.start();
    open();
    poll.stop();
    ui::testing::settle();
    return shown;
}

} // namespace vytest
