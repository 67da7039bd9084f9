#pragma once

// The extended data form on the classic form's archive: the dispatcher
// made to open it, and the moves of a person driving it.

#include "DataFormArchive.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include <QLineEdit>
#include <QPushButton>

namespace dftest {

class ExtendedForm : public DataFormArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataFormArchive::SetUp());
        kforms::frmDataFormEx::setMaker([] { return new kforms::frmDataFormEx(); });
    }
    void TearDown() override
    {
        kforms::frmDataFormEx::setMaker({});
        DataFormArchive::TearDown();
    }
    /// The program's entry object, asking for the extended form as the program does.
    static std::shared_ptr<kforms::clsKestrelForm> forms()
    {
        auto entry = kforms::clsKestrelForm::Implicit();
        entry->setUseExendedForms(true);
        return entry;
    }
    static void whenShown(std::function<void(kforms::frmDataFormEx &)> drive)
    {
        kftest::whenShown<kforms::frmDataFormEx>([drive = std::move(drive)](kforms::frmDataFormEx &form) {
            if (!QTest::qWaitForWindowActive(&form)) ADD_FAILURE() << "the data form did not become active";
            ui::testing::settle();
            drive(form);
            ui::testing::settle();
        });
    }
    com::Variant edit(std::function<void(kforms::frmDataFormEx &)> drive, bool scroll = false)
    {
        whenShown(std::move(drive));
        return forms()->GetDataForm(articles())->EditRow(false, {}, scroll);
    }
    static QWidget *editorOf(kforms::frmDataFormEx &form, const char *field)
    {
        return form.impl().cdpControls->GetFieldControl(QString::fromUtf8(field));
    }
    /// The field's editor takes the focus, as the form gives it.
    static void focusField(kforms::frmDataFormEx &form, const char *field)
    {
        form.impl().cdpControls->SetFocusControl(QString::fromUtf8(field), true);
        ui::testing::settle();
    }
    /// The field's editor takes the focus and what it holds is replaced.
    static void typeInto(kforms::frmDataFormEx &form, const char *field, const QString &keys)
    {
        QWidget *editor = editorOf(form, field);
        focusField(form, field);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) line->selectAll();
        type(keys);
    }
    static QString shownIn(kforms::frmDataFormEx &form, const char *field)
    {
        return form.impl().cdpControls->GetFieldValue(QString::fromUtf8(field)).toString();
    }
    /// A click on a button (on the push button inside a plain one).
    static void click(QWidget *button)
    {
        if (auto *inner = button->findChild<QPushButton *>()) button = inner;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        ui::testing::settle();
    }
};

} // namespace dftest
