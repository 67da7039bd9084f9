// Every reference field of the articles' and the customers' row forms
// typed into at a person's pace through the X server, quicker than the
// box's lookup and slower, several times each: the text comes in whole and
// in order whether a key comes while the box looks the text up, while the
// panel writes what the lookup found, or while the list it opened has the
// keyboard.

#include "ViewWindow.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"

#include "ui/testing/UiTestSupport.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kPaces[] = {25, 80, 150};
constexpr int kTimes = 3;

class ReferenceTyping : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        add("Comuni", {{"Descrizione", "Milano"}, {"CAP", "20121"}, {"Provincia", "MI"}});
    }

    /// Every reference field of `section`'s row form takes what is typed
    /// into it at each pace whole and in order, each time.
    void expectEveryReferenceTakesItsText(const char *section)
    {
        if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a person's pace is only kept through an X server";
        QStringList lost;
        int typed = 0;
        typeEveryReference(section, lost, typed);
        EXPECT_EQ(lost, QStringList()) << "of " << typed << " typings";
    }
    /// Every reference field of `section`'s row form typed into at each
    /// pace, several times: what did not come in whole is added to `lost`.
    void typeEveryReference(const char *section, QStringList &lost, int &typed)
    {
        show(QString::fromUtf8(section));
        QTemporaryDir base;
        view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
        bool done = false;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            vy::ctlVyDataPanel *panel = form.impl().cdpControls;
            // The panel makes its editors a moment after the window shows.
            const auto references = [panel] {
                QList<vy::ctlVyDataReference *> shown;
                for (auto *r : panel->findChildren<vy::ctlVyDataReference *>())
                    if (r->isVisible()) shown << r;  // not the editors' template
                return shown;
            };
            if (!QTest::qWaitFor([&] { return !references().isEmpty(); }, 5000)) ADD_FAILURE() << "no reference field";
            ui::testing::settle();
            for (auto *reference : references()) {
                const QString name = reference->ReferenceName();
                QWidget *editor = qvtest::personReaches(form, name.toUtf8().constData());
                auto *box = editor->findChild<QLineEdit *>(u"txtRefContent"_s);
                if (!box) continue;
                // What a person types there: a row's code or name, plain
                // letters and digits, else a town's name the field does not hold.
                QString text = u"MILANO"_s;
                auto rows = panel->DataSource()->GetReferenceSelection(name);
                const QString column = reference->FldCode().isEmpty() ? reference->FldDescription() : reference->FldCode();
                static const QRegularExpression plain(u"^[A-Za-z0-9]{2,10}$"_s);
                for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
                    const QString value = rows->ColValueStr(column);
                    if (plain.match(value).hasMatch()) {
                        text = value.toUpper();
                        break;
                    }
                }
                for (const int pace : kPaces) {
                    for (int time = 0; time < kTimes; ++time) {
                        // Entered from the panel: a click into an empty
                        // reference opens its list.
                        panel->SetFocusControl(name, true);
                        ui::testing::settle();
                        box->selectAll();
                        const QString before = box->text();
                        QStringList steps;
                        const auto link = QObject::connect(box, &QLineEdit::textChanged,
                                                           [&steps](const QString &now) { steps << now; });
                        QString came;
                        ui::testing::personTypesAtPace(
                            text, pace, [&] { return box->text().compare(text, Qt::CaseInsensitive) == 0; }, [&] {
                                came = box->text();
                                QObject::disconnect(link);
                                // The box as it was, its list closed: a text it cannot find
                                // would offer a new row on leaving.
                                box->setText(before);
                                reference->HelpActivation(vy::rhaDeactivate);
                            });
                        ++typed;
                        if (came.compare(text, Qt::CaseInsensitive) != 0)
                            lost << QString::fromUtf8(section) + u'.' + name + u" at "_s + QString::number(pace)
                                        + u" ms: "_s + came + u" ("_s + steps.join(u" > "_s) + u')';
                    }
                }
            }
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
            done = true;
        });
        ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
        // The row form opens from the command's deferred call.
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 600000)) << section;
        ui::testing::settle();
    }
};

// One case per row form, so that the two go side by side under the window
// manager.
TEST_P(ReferenceTyping, EveryReferenceFieldOfTheArticlesRowFormTakesATextTypedAtAPersonsPaceWholeAndInOrder)
{
    expectEveryReferenceTakesItsText("Articoli");
}

TEST_P(ReferenceTyping, EveryReferenceFieldOfTheCustomersRowFormTakesATextTypedAtAPersonsPaceWholeAndInOrder)
{
    expectEveryReferenceTakesItsText("Clienti");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceTyping, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
