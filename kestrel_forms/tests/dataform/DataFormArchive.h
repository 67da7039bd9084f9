#pragma once

// The archive of the classic data form's tests, on each engine: articles
// under families, with a category, taxes (a multiple reference) and columns
// of every editor kind; and sales with their detail rows (an owned multiple
// reference) whose total follows the rows. The prompts, keyboard state and
// pop-up menus are the tests' own while the fixture lives, and the user's
// folders are temporary.

#include "DataFormTables.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace dftest {

inline void whenFormShown(std::function<void(kforms::frmDataForm &)> drive);

/// The tables and rows, with the forms library's entry points.
class DataFormArchive : public DataFormRows {
protected:
    /// The program's entry object, asking for the classic form (the one
    /// UseExendedForms False keeps).
    static std::shared_ptr<kforms::clsKestrelForm> forms()
    {
        auto entry = kforms::clsKestrelForm::Implicit();
        entry->setUseExendedForms(false);
        return entry;
    }
    /// EditRow on the articles (standing on the first), `drive` run once the
    /// form is up; with `scroll`, F5 and F6 move between the articles.
    com::Variant editArticle(std::function<void(kforms::frmDataForm &)> drive, bool scroll = false)
    {
        whenFormShown(std::move(drive));
        return forms()->GetDataForm(articles())->EditRow(false, {}, scroll);
    }
};

/// Runs `drive` once a data form is on screen and active; a form still open
/// afterwards fails the test and is closed.
inline void whenFormShown(std::function<void(kforms::frmDataForm &)> drive)
{
    kftest::whenShown<kforms::frmDataForm>([drive = std::move(drive)](kforms::frmDataForm &form) {
        if (!QTest::qWaitForWindowActive(&form)) ADD_FAILURE() << "the data form did not become active";
        ui::testing::settle();
        drive(form);
        ui::testing::settle();
    });
}

/// Runs `drive` once a data form other than `outer` is on screen.
inline void whenNestedFormShown(kforms::frmDataForm &outer, std::function<void(kforms::frmDataForm &)> drive, int attempts = 300)
{
    QPointer<kforms::frmDataForm> parent(&outer);
    QTimer::singleShot(10, [parent, drive = std::move(drive), attempts]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<kforms::frmDataForm *>(w);
            if (!form || form == parent || !form->isVisible()) continue;
            QPointer<kforms::frmDataForm> alive(form);
            QTest::qWaitForWindowActive(form);
            ui::testing::settle();
            drive(*form);
            ui::testing::settle();
            if (alive && alive->isVisible()) {
                ADD_FAILURE() << "the nested data form is still open";
                alive->hide();
            }
            return;
        }
        if (attempts > 0 && parent) whenNestedFormShown(*parent, std::move(drive), attempts - 1);
        else ADD_FAILURE() << "the nested data form did not show";
    });
}

/// The editor of a field.
inline QWidget *editor(kforms::frmDataForm &form, const char *field)
{
    return form.impl().editorOf(QString::fromUtf8(field));
}

/// Keys typed as a person would, in the send-keys syntax, and what they start.
inline void type(const QString &keys)
{
    ui::SendKeys(keys);
    ui::testing::settle();
    QTest::qWait(20); // the form's 1 ms timer
    ui::testing::settle();
}

/// A click on a field's label, which puts the focus into its editor.
inline void clickLabel(kforms::frmDataForm &form, const char *field)
{
    QLabel *label = form.impl().labelOf(editor(form, field));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    ui::testing::settle();
}

/// Answers the next row list with the row `down` rows below the first,
/// once its rows are read.
inline void chooseInList(int down = 0, QString *caption = nullptr)
{
    kftest::whenShown<kforms::frmDataGrid>([down, caption](kforms::frmDataGrid &list) {
        QTest::qWaitForWindowActive(&list);
        for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
        ui::testing::settle();
        if (caption) *caption = list.windowTitle();
        list.findChild<QWidget *>(QStringLiteral("dgView"))->setFocus();
        for (int i = 0; i < down; ++i) type(QStringLiteral("{DOWN}"));
        type(QStringLiteral("{ENTER}"));
    });
}

/// The text an editor shows.
inline QString shown(kforms::frmDataForm &form, const char *field)
{
    return form.impl().GetFieldValue(QString::fromUtf8(field)).toString();
}

/// The prompts of the message boxes shown, in order.
inline QStringList messages(const ui::RecordingPrompts &prompts)
{
    QStringList out;
    for (const auto &call : prompts.msgBoxes()) out << call.prompt;
    return out;
}

} // namespace dftest
