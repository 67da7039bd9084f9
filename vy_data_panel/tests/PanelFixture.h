#pragma once

// The data panel on a form over the articles archive of one engine (three
// articles, the first shown), with the forms library's configuration file
// emptied for each test.

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "forms_common/modForm_config.h"

#include "ui/controls/Tag.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/ControlArray.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vytest {

using namespace Qt::StringLiterals;

class PanelFixture : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        QFile::remove(modForm::GetConfigINIFile());
        fillArticles(3);
        form.setObjectName(u"frmArticoli"_s);
        form.resize(900, 600);
        panel = new vy::ctlVyDataPanel(&form);
        panel->setGeometry(0, 0, 880, 580);
        ds = openArticles();
        panel->ManageDataSource(ds);
        form.show();
        ui::testing::settle();
    }
    QWidget *editor(const QString &field) const { return panel->GetFieldControl(field); }
    QLabel *labelOf(const QString &field) const
    {
        const int index = ui::Tag(editor(field)).toInt();
        for (auto *l : panel->findChildren<QLabel *>(u"alblCtrl"_s))
            if (ui::controlIndex(l) == index) return l;
        return nullptr;
    }
    /// Types into the field's editor and leaves it for the next one, as the user does.
    void typeAndLeave(const QString &field, const QString &text, const QString &next)
    {
        QWidget *w = editor(field);
        w->setFocus();
        ui::testing::settle();
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->selectAll();
            QTest::keyClicks(line, text);
        } else if (auto *mask = qobject_cast<ui::MaskEdBox *>(w)) {
            mask->setText(QString());
            QTest::keyClicks(mask->focusProxy() ? mask->focusProxy() : mask, text);
        }
        editor(next)->setFocus();
        ui::testing::settle();
    }

    QWidget form;
    vy::ctlVyDataPanel *panel = nullptr;
    std::shared_ptr<clsDataSource> ds;
};

} // namespace vytest
