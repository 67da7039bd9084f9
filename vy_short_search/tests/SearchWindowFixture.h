// The search window's test fixture: the window opened through its one entry
// on the articles of a shop, and the keys a person presses on its rows.

#pragma once

#include "kestrel_forms/tests/BrowserArchive.h"

#include "forms_common/frmFieldSelection.h"
#include "forms_common/frmTimeSetting.h"
#include "vy_command/ctlVyCommand.h"

#include "vy_short_search/frmSearchForm.h"
#include "vy_short_search/search_window/searchWindow_p.h"
#include "vy_short_search/tests/SearchWindowDriver.h"

#include "database/itfDefCurrency.h"
#include "datasource/clsSearch.h"

#include "ado/Recordset.h"

#include "os/UserSettings.h"
#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <set>

namespace swtest {

using namespace Qt::StringLiterals;
using vy::search::SearchWindow;

class SearchWindowTest : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(30);
        search = table("Articoli")->NewSearch();
    }

    /// Opens the window on `search` and runs `drive` once it is active; the
    /// window must be closed by then.
    bool edit(const std::function<void(SearchWindow &)> &drive, const QString &fixed = {}, bool simple = false,
              bool disableSave = false, const QString &focus = {}, bool withConnection = true)
    {
        return vytest::driveSearchWindow(drive, [&] {
            vy::frmSearchForm form(u"VyShortSearchTests"_s);
            std::shared_ptr<clsConnection> connection = withConnection ? cn : nullptr;
            return form.Edit(search, false, focus, disableSave, {}, fixed, simple, nullptr, connection);
        });
    }
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, mods);
        ui::testing::settle();
    }
    static void type(const QString &text)
    {
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        ui::testing::settle();
    }
    /// Lets the deferred confirmation run.
    static void tick(SearchWindow &w)
    {
        for (int i = 0; i < 20 && w.isVisible(); ++i) QTest::qWait(5);
    }
    static QLabel *labelOf(SearchWindow &w, const QString &key) { return w.rowLabel(w.GetFieldCtrl(key)); }

    std::shared_ptr<clsSearch> search;
};

// The rows' editors as a person reaches them: the focus put on a row's value
// editor as a click would, then keys.
inline QWidget *focusRow(SearchWindow &w, const QString &key)
{
    QWidget *editor = w.GetFieldCtrl(key);
    if (!editor) return nullptr;
    editor->setFocus(Qt::MouseFocusReason);
    ui::testing::settle();
    return editor;
}

inline void keysTo(QWidget *target, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(target, k);
    ui::testing::settle();
}

inline void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClicks(focused, QString(c));
    }
    ui::testing::settle();
}

inline bool shown(SearchWindow &w, const QString &key)
{
    QWidget *editor = w.GetFieldCtrl(key);
    return editor && editor->isVisibleTo(&w);
}

inline QStringList shownKeys(SearchWindow &w)
{
    QStringList keys;
    for (const auto &c : w.rowControls())
        if (w.IsFieldControl(c, false) && !w.IsCompanionControl(c) && c->isVisibleTo(&w)) keys << w.GetFieldName(c);
    return keys;
}

} // namespace swtest
