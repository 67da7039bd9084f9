#pragma once

// A Pendrix acquisition's parameter dialog shown over the program's real
// archive, on a fixed day (10 February 2026), with the prompts recorded and
// the user's folders of the test's own.
//
//     EXPECT_TRUE(showing([](Dialog &d) { d.cmdOK_Click(); }, [&] { return Dialog::ShowSelections(...); }));

#include "../tables/articles/ShopFixture.h"
#include "../support/RowLists.h"
#include "../support/SharedChecks.h"

#include "quorvik/services/Clock.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"

#include <QDateTime>

#include <functional>

namespace qvtest {

template <class Dialog>
class PendrixDialogTest : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        open();
        quorvik::clock::fix(QDateTime(QDate(2026, 2, 10), QTime(9, 30)));
    }
    void TearDown() override
    {
        quorvik::clock::release();
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    /// Runs `act` in the dialog that `show` opens, closing it when `act`
    /// leaves it open; what `show` answers.
    static bool showing(std::function<void(Dialog &)> act, const std::function<bool()> &show)
    {
        kftest::whenShown<Dialog>([act](Dialog &dialog) {
            // The dialog makes its proposals and opens Pendrix's archive
            // when it is activated, which a window manager does a moment
            // after it shows: a person acts on it only then.
            EXPECT_TRUE(ui::testing::waitUntilActive(&dialog));
            ui::testing::settle();
            try {
                act(dialog);
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            if (dialog.isVisible()) dialog.cmdCancel_Click();
        });
        return show();
    }
    template <class T>
    static T *control(Dialog &d, const char *name)
    {
        return ui::control<T>(&d, name);
    }
    /// The named control that holds the focus (a list's own box inside it).
    static QString focusedName(Dialog &d)
    {
        QString name;
        for (QWidget *f = d.focusWidget(); f && name.isEmpty(); f = f->parentWidget()) name = f->objectName();
        return name;
    }
    com::Variant oidOf(const char *table, const char *description)
    {
        return row(QString::fromUtf8(table), QStringLiteral("Descrizione"), QString::fromUtf8(description))->RowOID();
    }
    static QString saved(const char *key)
    {
        return vb::GetSetting(QStringLiteral("Quorvik"), QStringLiteral("Configuration"), QString::fromUtf8(key),
                              QStringLiteral("<missing>"));
    }
    static void save(const char *key, const QString &value)
    {
        vb::SaveSetting(QStringLiteral("Quorvik"), QStringLiteral("Configuration"), QString::fromUtf8(key), value);
    }
    QStringList said() const { return promptTexts(*prompts); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget owner;
};

} // namespace qvtest
