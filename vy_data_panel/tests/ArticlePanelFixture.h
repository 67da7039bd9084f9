#pragma once

// The data panel on a form over the articles under their families (with a
// category and taxes) of one engine, the first article shown, the forms
// library's configuration file emptied for each test.

#include "kestrel_forms/tests/dataform/DataFormTables.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "forms_common/modForm_config.h"

#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace vytest {

/// The panel on a runtime form over rows of the archive, once shown.
class PanelOnRows : public dftest::DataFormRows {
protected:
    void showPanel(const QString &formName, std::shared_ptr<clsDataSource> rows)
    {
        QFile::remove(modForm::GetConfigINIFile());
        form.setObjectName(formName);
        form.resize(900, 700);
        panel = new vy::ctlVyDataPanel(&form);
        panel->setGeometry(0, 0, 880, 680);
        ds = std::move(rows);
        panel->ManageDataSource(ds);
        form.show();
        ui::testing::settle();
    }

    // A form of the runtime, as the panel's hosts are: the controls' key
    // handlers go through its key routing.
    ui::Form form;
    vy::ctlVyDataPanel *panel = nullptr;
    std::shared_ptr<clsDataSource> ds;
};

class ArticlePanelFixture : public PanelOnRows {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataFormRows::SetUp());
        showPanel(QStringLiteral("frmArticoli"), articles());
    }
};

} // namespace vytest
