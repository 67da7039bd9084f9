// The classic data form's own keys, pressed as a person presses them:
// paging ten fields at a time, F4 on the assisted entry, F8 on a reference
// and on a plain field, Ctrl alone on a field with the find button, and a
// key pressed on the find button itself; and a click on a field that the
// assisted entry passes over.

#include "DataFormArchive.h"

#include "ui/plain/Buttons.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Controls.h"

#include <QLineEdit>

#include <algorithm>

namespace {

using namespace dftest;

const char *const kFields[] = {"Famiglia", "DescrizioneFamiglia", "Codice", "Descrizione", "Prezzo", "Costo", "Tipo",
                               "Attivo", "DataInizio", "Note", "Categoria", "Aliquote"};

class DataFormKeys : public DataFormArchive {
protected:
    /// The fields whose editors can take the focus, in tab order.
    static QStringList tabStops(kforms::frmDataForm &form)
    {
        std::vector<std::pair<int, QString>> stops;
        for (const char *name : kFields) {
            QWidget *w = editor(form, name);
            if (w && w->isEnabled() && w->isVisible()) stops.emplace_back(ui::TabIndex(w), QString::fromUtf8(name));
        }
        std::sort(stops.begin(), stops.end());
        QStringList names;
        for (const auto &stop : stops) names << stop.second;
        return names;
    }
    static QString focusedField(kforms::frmDataForm &form)
    {
        return form.impl().GetControlFieldName(form.impl().activeControl());
    }
    static void focus(kforms::frmDataForm &form, const QString &field)
    {
        form.impl().editorOf(field)->setFocus(Qt::OtherFocusReason);
        ui::testing::settle();
    }
    /// Runs `act` and counts the row lists it opened, each closed at once.
    static int listsOpenedBy(const std::function<void()> &act)
    {
        int lists = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&lists] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<kforms::frmDataGrid *>(w); list && list->isVisible()) {
                    ++lists;
                    list->Unload();
                }
        });
        closer.start(10);
        act();
        QTest::qWait(50);
        ui::testing::settle();
        return lists;
    }
    /// The form active again once a window over it has closed.
    static void backTo(kforms::frmDataForm &form)
    {
        form.activateWindow();
        (void)ui::testing::waitUntilActive(&form);
        ui::testing::settle();
    }
    /// AddRow on the articles, `drive` run once the form is up.
    void addArticle(std::function<void(kforms::frmDataForm &)> drive)
    {
        whenFormShown(std::move(drive));
        forms()->GetDataForm(rows("Articoli", QStringLiteral("1=0")))->AddRow({});
    }
};

TEST_P(DataFormKeys, PageUpAndPageDownMoveTenFieldsOrToTheLastOneOnTheWay)
{
    QStringList stops;
    QString afterPageUp, afterPageDown;
    editArticle([&](kforms::frmDataForm &form) {
        stops = tabStops(form);
        ASSERT_GE(stops.size(), 8);
        focus(form, stops[4]);
        type(QStringLiteral("{PGUP}"));
        afterPageUp = focusedField(form);
        focus(form, stops[stops.size() - 3]);
        type(QStringLiteral("{PGDN}"));
        afterPageDown = focusedField(form);
        type(QStringLiteral("{ESC}"));
    });

    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(afterPageUp, stops.first()) << "ten back from the fifth: the first field after the target";
    EXPECT_EQ(afterPageDown, stops.last()) << "ten on from the third from the end: the last field";
}

TEST_P(DataFormKeys, F4SwitchesTheAssistedEntryEvenWhileItsBoxIsHidden)
{
    std::vector<int> values;
    bool hidden = false;
    editArticle([&](kforms::frmDataForm &form) {
        auto *automatic = ui::control<ui::CheckBox>(&form, "chkAuto");
        hidden = automatic->isHidden();
        focus(form, QStringLiteral("Codice"));
        values.push_back(automatic->Value());
        type(QStringLiteral("{F4}"));
        values.push_back(automatic->Value());
        type(QStringLiteral("{F4}"));
        values.push_back(automatic->Value());
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(hidden);
    EXPECT_EQ(values, (std::vector<int>{1, 0, 1}));
}

TEST_P(DataFormKeys, F8ListsTheRowsOfAMultipleReferenceAndDoesNothingOnAPlainField)
{
    const struct {
        const char *field;
        int lists;
    } cases[] = {{"Aliquote", 1}, {"Codice", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        int lists = -1;
        QString focusAfter;
        editArticle([&](kforms::frmDataForm &form) {
            clickLabel(form, c.field);
            lists = listsOpenedBy([] { type(QStringLiteral("{F8}")); });
            backTo(form);
            focusAfter = focusedField(form);
            type(QStringLiteral("{ESC}"));
        });

        EXPECT_EQ(lists, c.lists);
        EXPECT_EQ(focusAfter, QString::fromUtf8(c.field));
    }
}

// A click chooses the field it lands on, its box or its label, though the
// assisted entry passes over it (a new article's code that holds its value)
// and the button is up again by the time the focus is looked at: a tap sends
// the press and the release together, and the keyboard source here knows no
// button held. The focus given from code passes over it.
TEST_P(DataFormKeys, AClickOnAFilledFieldStopsThereThoughTheAssistedEntryPassesOverIt)
{
    QString fromCode, byBox, byLabel;
    bool assisted = false;
    addArticle([&](kforms::frmDataForm &form) {
        assisted = ui::control<ui::CheckBox>(&form, "chkAuto")->isVisible()
                   && ui::control<ui::CheckBox>(&form, "chkAuto")->Value() == 1;
        focus(form, QStringLiteral("Codice"));
        type(QStringLiteral("A009"));
        const auto from = [&](const char *field, const std::function<void()> &move) {
            focus(form, QString::fromUtf8(field));
            move();
            ui::testing::settle();
            return focusedField(form);
        };
        fromCode = from("Descrizione", [&] { focus(form, QStringLiteral("Codice")); });
        byBox = from("Descrizione", [&] {
            QWidget *box = editor(form, "Codice");
            ui::testing::personClicks(box, box->rect().center());
        });
        byLabel = from("Descrizione", [&] {
            QWidget *label = form.impl().labelOf(editor(form, "Codice"));
            ui::testing::personClicks(label, QPoint(4, label->height() / 2));
        });
        prompts->answerMsgBox(ui::vbYes);   // leave the new row
        type(QStringLiteral("{ESC}"));
    });

    ASSERT_TRUE(assisted) << "a new row is entered with the assisted entry";
    EXPECT_NE(fromCode, QStringLiteral("Codice")) << "the filled code is no stop for the focus given from code";
    EXPECT_EQ(byBox, QStringLiteral("Codice"));
    EXPECT_EQ(byLabel, QStringLiteral("Codice"));
}

TEST_P(DataFormKeys, CtrlPressedAndReleasedAloneLooksForEquivalentDataButCtrlWithAKeyDoesNot)
{
    int withKey = -1, alone = -1;
    bool findShown = false;
    addArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Famiglia");
        findShown = ui::control<QWidget>(&form, "cmdFind")->isVisible();
        QWidget *field = QApplication::focusWidget();
        withKey = listsOpenedBy([&] {
            QTest::keyPress(field, Qt::Key_Control);
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            QTest::keyRelease(field, Qt::Key_Control);
        });
        alone = listsOpenedBy([&] {
            QTest::keyPress(field, Qt::Key_Control);
            QTest::keyRelease(field, Qt::Key_Control);
        });
        backTo(form);
        prompts->answerMsgBox(ui::vbYes);   // leave the new row
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(findShown) << "the family's code shows the find button while an article is added";
    EXPECT_EQ(withKey, 0);
    EXPECT_EQ(alone, 1) << "the families whose code begins as typed";
}

TEST_P(DataFormKeys, AKeyPressedOnTheFindButtonIsTypedIntoTheFirstFieldAsTheUserTypesIt)
{
    const struct {
        Qt::Key key;
        const char *after;   // the text of the family, which the focus arriving by Tab selected
    } cases[] = {
        {Qt::Key_Backspace, ""},   // a key, not the text of its name
        {Qt::Key_R, "r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.key));
        QString after, focused;
        addArticle([&](kforms::frmDataForm &form) {
            clickLabel(form, "Famiglia");
            type(QStringLiteral("FE"));
            auto *find = ui::control<QWidget>(&form, "cmdFind");
            ASSERT_TRUE(find->isVisible());
            find->setFocus(Qt::TabFocusReason);
            ui::testing::settle();

            QTest::keyClick(find, c.key);
            ui::testing::settle();

            focused = focusedField(form);
            after = shown(form, "Famiglia");
            prompts->answerMsgBox(ui::vbYes);   // leave the new row
            type(QStringLiteral("{ESC}"));
        });

        EXPECT_EQ(focused, QStringLiteral("Famiglia")) << "the first field of the form";
        EXPECT_EQ(after, QString::fromUtf8(c.after));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormKeys, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
