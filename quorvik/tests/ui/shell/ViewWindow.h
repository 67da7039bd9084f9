#pragma once

// A window that hosts the main window's view commands for their tests: the
// program's archive on each engine, a grid bound to the view's data source,
// the selected section's key, and a record of the view's rebuilds and of
// the functions queued for the window's timer. The prompts are the test's.

#include "../../support/ProgramTables.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel/ctlVyDataPanel.h"


#include "ui/data/DataGrid.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ScopedEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace qvtest {

class ViewWindow final : public ui::Form, public quorvik::ViewCommandsHost {
public:
    ViewWindow()
    {
        setObjectName(QStringLiteral("frmViewTest"));
        auto *layout = new QVBoxLayout(this);
        grid = new ui::DataGrid(this);
        grid->setObjectName(QStringLiteral("dgView"));
        layout->addWidget(grid);
        resize(900, 500);
    }

    QWidget *viewWindow() override { return this; }
    std::shared_ptr<clsDataSource> &viewDataSource() override { return ds; }
    ui::DataGrid *viewGrid() override { return grid; }
    QString selectedSectionKey() override { return key; }
    bool selectSectionNode(const QString &k) override
    {
        selections << k;
        const bool changed = k != key;
        key = k;
        return changed;
    }
    void rebuildView(const QString &sortOrder, bool noRefresh) override
    {
        rebuilds << (sortOrder + (noRefresh ? QStringLiteral("|no refresh") : QStringLiteral("|refresh")));
        if (ds) showRows(ds->Refresh(false, true, false));
    }
    void queueDeferredFunction(const QString &name) override { queued << name; }
    std::shared_ptr<itfDataConflict> viewConflictHandler() override { return conflicts; }

    /// The rows shown in the grid, opened when closed.
    void showRows(const std::shared_ptr<clsDataSource> &rows)
    {
        ds = rows;
        ds->OpenData();
        grid->setDataSource(ds->Recordset());
        ui::testing::settle();
    }
    /// The text of the grid's cell in the column of `field`, row `row` from the top.
    QString cell(const char *field, int row) const
    {
        return grid->columns().Item(QString::fromUtf8(field)).CellText(grid->RowBookmark(row));
    }

    ui::DataGrid *grid;
    std::shared_ptr<clsDataSource> ds;
    QString key;
    QStringList selections;
    QStringList rebuilds;
    QStringList queued;
    std::shared_ptr<itfDataConflict> conflicts;
};

/// The archive of the program on each engine with a shown view window.
class ViewCommandsTest : public ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        open();
        window = std::make_unique<ViewWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ui::setPrompts(nullptr);
        ProgramTables::TearDown();
    }

    /// A customer saved as the data form would save it.
    void addCustomer(const char *code, const char *name)
    {
        auto ds = rows(QStringLiteral("Clienti"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), com::Variant(code));
        ds->setColValue(QStringLiteral("RagioneSociale"), com::Variant(name));
        ds->setColValue(QStringLiteral("PEC"), com::Variant("x@pec.it"));
        ASSERT_EQ(saveAsAForm(*ds).toStdString(), "");
    }
    /// The customers in a grid, in code order.
    void showCustomers()
    {
        window->key = QStringLiteral("Clienti");
        window->showRows(view(QStringLiteral("Clienti"), QStringLiteral("1=1"), QStringLiteral("Codice")));
    }
    /// The rows of a table as a view shows them: with the columns of the
    /// tables it extends.
    std::shared_ptr<clsDataSource> view(const QString &name, const QString &where, const QString &orderBy = {}) const
    {
        return table(name)->GetDataSource(cn, oqoComplete, false, where, orderBy);
    }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::unique_ptr<ViewWindow> window;
};

/// Runs `drive` once a classic data form is on screen and active: the rows
/// opened from now on open in the classic form, as UseExendedForms False
/// keeps it.
inline void whenDataFormShown(std::function<void(kforms::frmDataForm &)> drive)
{
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(false);
    kftest::whenShown<kforms::frmDataForm>([drive = std::move(drive)](kforms::frmDataForm &form) {
        if (!QTest::qWaitForWindowActive(&form)) ADD_FAILURE() << "the data form did not become active";
        ui::testing::settle();
        drive(form);
        ui::testing::settle();
    });
}

/// Runs `drive` once the extended data form is on screen and active: the
/// rows opened from now on open in it, as the program asks.
inline void whenExtendedFormShown(std::function<void(kforms::frmDataFormEx &)> drive)
{
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);
    kftest::whenShown<kforms::frmDataFormEx>([drive = std::move(drive)](kforms::frmDataFormEx &form) {
        // Active for the application too, not only for the window system:
        // the form composes its panel on the application's activation, which
        // may come a moment after the window system's.
        if (!QTest::qWaitForWindowActive(&form) || !QTest::qWaitFor([&form] { return form.isActiveWindow(); }, 5000))
            ADD_FAILURE() << "the extended data form did not become active";
        ui::testing::settle();
        drive(form);
        ui::testing::settle();
    });
}

/// Waits, as a person does, until `w` shows where it lies and takes a
/// click: a panel lays out its editors a moment after it is resized, and
/// until then what lies under them is the panel's ground. On the X server
/// the window must be on the screen too: under a window manager a dialog
/// is mapped a moment after the program shows it (and a dialog over an
/// active window counts as active before that), and a click sent sooner
/// lands on whatever lay there.
inline void waitUntilClickable(QWidget *w)
{
    QWidget *window = w->window();
    const auto owns = [w](const QWidget *hit) { return hit && (hit == w || w->isAncestorOf(hit)); };
    const auto under = [&] {
        const QPoint at(4, w->height() / 2);
        return owns(window->childAt(w->mapTo(window, at)))
               && (!ui::testing::personIsOnX() || owns(QApplication::widgetAt(w->mapToGlobal(at))));
    };
    QDeadlineTimer limit(5000);
    while (!under() && !limit.hasExpired()) QTest::qWait(10);
    if (!under()) ADD_FAILURE() << w->objectName().toStdString() << " never took a click";
}

/// A field of the row form reached as a person reaches it: once its panel
/// has made its editor and filled the window (it lays out a moment after
/// its window is sized), the panel paged down with clicks on its bar while
/// the editor lies below what the panel shows. The field's editor.
inline QWidget *personReaches(kforms::frmDataFormEx &form, const char *field)
{
    vy::ctlVyDataPanel *panel = form.impl().cdpControls;
    QWidget *clip = panel->findChild<QWidget *>(QStringLiteral("frmClip"));
    QWidget *bar = panel->findChild<QWidget *>(QStringLiteral("vsScroll"));
    const auto laidOut = [&] {
        return panel->ExistFieldControl(QString::fromUtf8(field))
               && clip->geometry().bottom() >= panel->height() - 2 * bar->width();
    };
    QDeadlineTimer limit(5000);
    while (!laidOut() && !limit.hasExpired()) QTest::qWait(10);
    QWidget *editor = panel->GetFieldControl(QString::fromUtf8(field));
    const auto below = [&] {
        return editor->mapToGlobal(QPoint(0, editor->height())).y() > clip->mapToGlobal(QPoint(0, clip->height())).y();
    };
    // The bar's trough above its lower arrow: a page down each click.
    for (int i = 0; i < 20 && bar->isVisible() && below(); ++i) {
        ui::testing::personClicks(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 3));
        ui::testing::settle();
    }
    waitUntilClickable(editor);
    return editor;
}

/// A field's text replaced as a person does it: a click into the field,
/// End, Shift+Home, the new text, Tab. The field's editor.
inline QWidget *personRetypes(kforms::frmDataFormEx &form, const char *field, const QString &text)
{
    QWidget *editor = personReaches(form, field);
    ui::testing::personClicks(editor, QPoint(4, editor->height() / 2));
    ui::testing::personPresses(Qt::Key_End);
    ui::testing::personPresses(Qt::Key_Home, Qt::ShiftModifier);
    ui::testing::personTypes(text);
    ui::testing::personPresses(Qt::Key_Tab);
    return editor;
}

/// Runs `act` once a window named `name` is on screen (one whose class a
/// control library keeps a copy of, which a cast would not find); the window
/// still open after it fails the test and is closed.
inline void whenWindowShown(const QString &name, std::function<void(QWidget &)> act,
                            QDeadlineTimer limit = QDeadlineTimer(kftest::kShowLimitMs))
{
    QTimer::singleShot(10, [name, act = std::move(act), limit]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != name || !w->isVisible()) continue;
            QPointer<QWidget> alive(w);
            act(*w);
            if (alive && alive->isVisible()) {
                ADD_FAILURE() << "the window " << name.toStdString() << " is still open";
                alive->hide();
            }
            return;
        }
        if (!limit.hasExpired()) whenWindowShown(name, std::move(act), limit);
        else ADD_FAILURE() << "the window " << name.toStdString() << " did not show";
    });
}

/// The same in the extended form: the field's editor focused on its panel.
inline void retype(kforms::frmDataFormEx &form, const char *field, const QString &text)
{
    ASSERT_TRUE(form.impl().cdpControls->SetFocusControl(QString::fromUtf8(field), true)) << field;
    ui::testing::settle();
    ui::SendKeys(QStringLiteral("{HOME}+{END}") + text + QStringLiteral("{TAB}"));
    ui::testing::settle();
    QTest::qWait(20);
    ui::testing::settle();
}

/// Replaces what the field's editor holds by `text`, as typed.
inline void retype(kforms::frmDataForm &form, const char *field, const QString &text)
{
    QWidget *editor = form.impl().editorOf(QString::fromUtf8(field));
    ASSERT_NE(editor, nullptr) << field;
    QTest::mouseClick(form.impl().labelOf(editor), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(2, 2));
    ui::testing::settle();
    ui::SendKeys(QStringLiteral("{HOME}+{END}") + text + QStringLiteral("{TAB}"));
    ui::testing::settle();
    QTest::qWait(20);
    ui::testing::settle();
}

} // namespace qvtest
