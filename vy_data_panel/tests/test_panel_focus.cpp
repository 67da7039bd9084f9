// Where the focus lands in the panel and what follows it, on each engine:
// assisted entry passing over the fields it needs nothing in, the editor
// taking the focus scrolled into view, a key typed into a new row looked
// up once the editor is left, the side buttons and the marker after a
// layout and a hide, and the conversion currency named by the numeric
// functions once the panel is laid out.

#include "PanelFixture.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"

#include "ui/controls/Menus.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

class PanelFocus : public vytest::PanelFixture {
protected:
    /// The field whose editor holds the focus (a masked one through its inner box).
    QString focusedField() const
    {
        static const char *fields[] = {"Codice", "Descrizione", "Quantita", "Prezzo", "Data",
                                       "Attivo", "Peso",        "Scaffale", "Note"};
        QWidget *focus = QApplication::focusWidget();
        for (const char *f : fields) {
            QWidget *e = editor(QString::fromLatin1(f));
            if (focus && (focus == e || e->isAncestorOf(focus))) return QString::fromLatin1(f);
        }
        return {};
    }
    ui::MenuItem *menuItem(const char *name) const { return panel->findChild<ui::MenuItem *>(QLatin1String(name)); }
    QWidget *child(const char *name) const { return panel->findChild<QWidget *>(QLatin1String(name)); }
};

TEST_P(PanelFocus, AssistedEntryPassesOverTheFieldsANewRowAlreadyHolds)
{
    ASSERT_TRUE(panel->AddNew());
    panel->setAutoCompile(true);
    ds->setColValue(com::Variant(u"Descrizione"_s), com::Variant(u"Vite"_s));
    ui::testing::settle();

    editor(u"Descrizione"_s)->setFocus();
    ui::testing::settle();
    EXPECT_EQ(focusedField(), u"Quantita"_s) << "the given description needs nothing: on to the next field";

    panel->setAutoCompile(false);
    editor(u"Descrizione"_s)->setFocus();
    ui::testing::settle();
    EXPECT_EQ(focusedField(), u"Descrizione"_s) << "without assisted entry every field is a stop";
}

// A click chooses the field it lands on, its box or its label, though the
// field holds its value and the button is up again by the time the focus is
// looked at (a tap sends the press and the release together; the keyboard
// source here knows no button held). Tab passes over the field; Shift with
// Tab held stops on it.
TEST_P(PanelFocus, AClickOrShiftTabStopsOnAFilledFieldThatTabPassesOver)
{
    ASSERT_TRUE(panel->AddNew());
    panel->setAutoCompile(true);
    ds->setColValue(com::Variant(u"Descrizione"_s), com::Variant(u"Vite"_s));
    ui::testing::settle();
    const auto click = [](QWidget *w) { ui::testing::personClicks(w, w->rect().center()); };
    struct Case {
        const char *name, *from;
        std::function<void()> move;
        const char *lands;
    };
    const Case cases[] = {
        {"Tab", "Codice", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, "Quantita"},
        {"a click on the box", "Codice", [&] { click(editor(u"Descrizione"_s)); }, "Descrizione"},
        {"a click on the label", "Quantita", [&] { click(labelOf(u"Descrizione"_s)); }, "Descrizione"},
        {"Shift+Tab", "Quantita",
         [&] {
             keyboard->press(ui::vbKeyShift);
             keyboard->press(ui::vbKeyTab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
             keyboard->release(ui::vbKeyTab);
             keyboard->release(ui::vbKeyShift);
         },
         "Descrizione"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor(QString::fromLatin1(c.from))->setFocus();
        ui::testing::settle();
        ASSERT_EQ(focusedField(), QString::fromLatin1(c.from));
        c.move();
        ui::testing::settle();
        EXPECT_EQ(focusedField(), QString::fromLatin1(c.lands));
    }
}

TEST_P(PanelFocus, TheEditorTakingTheFocusIsScrolledIntoViewByThirdsOfIt)
{
    panel->resize(880, 160);
    panel->ReBuildPanel();
    ui::testing::settle();
    auto *bar = panel->findChild<ui::ScrollBar *>(u"vsScroll"_s);
    ASSERT_TRUE(bar && bar->isVisible()) << "a panel lower than its fields scrolls";
    const double view = ui::twipsGeometry(child("frmClip")).height;
    const auto note = ui::twipsGeometry(editor(u"Note"_s));
    ASSERT_GT(note.top + note.height, view) << "the last field starts out of sight";

    editor(u"Note"_s)->setFocus();
    ui::testing::settle();

    const int value = bar->Value();
    const int third = int(std::nearbyint(view / 3));
    EXPECT_TRUE(value == bar->Max() || value % third == 0) << value << " moves by " << third;
    EXPECT_LT(note.top + note.height - value, view) << "its bottom inside the view";
    EXPECT_TRUE(value == bar->Max() || note.top + note.height - (value - third) >= view) << "no third more than needed";
    EXPECT_NEAR(ui::twipsGeometry(child("frmScroll")).top, -value, 15) << "the editors moved with the bar, to the pixel";

    editor(u"Codice"_s)->setFocus();
    ui::testing::settle();
    EXPECT_EQ(bar->Value(), 0) << "back up to the first field";
}

TEST_P(PanelFocus, AKeyTypedIntoANewRowIsLookedUpOnceItsEditorIsLeft)
{
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    prompts->answerMsgBox(ui::vbNo);

    typeAndLeave(u"Codice"_s, u"ART000002"_s, u"Descrizione"_s);
    QTest::qWaitFor([this] { return !prompts->msgBoxes().empty(); }, 5000);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "asked without any confirmation";
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"CONTROLLO DI UNIVOCITA'"_s);
    EXPECT_TRUE(ds->RowAdding()) << "No keeps the new row";
    QTest::qWait(20);
    EXPECT_EQ(prompts->msgBoxes().size(), 1u) << "asked once";
}

TEST_P(PanelFocus, TheSideButtonsAndTheMarkerFollowTheLayoutAndGoWithAHide)
{
    auto *func = child("cmdFunc");
    auto *sign = child("lblFieldSign");
    panel->SetFocusControl(u"Prezzo"_s, true);
    ui::testing::settle();
    ASSERT_TRUE(func->isVisible());

    panel->setRightLabelAlign(true);
    ui::testing::settle();
    EXPECT_EQ(focusedField(), u"Prezzo"_s);
    EXPECT_EQ(func->geometry().left(), editor(u"Prezzo"_s)->geometry().right() + 1) << "moved with its editor";
    EXPECT_EQ(sign->geometry().right() + 1, labelOf(u"Prezzo"_s)->geometry().left()) << "and the marker with its label";

    panel->hide();
    EXPECT_FALSE(func->isVisible());
    EXPECT_FALSE(sign->isVisible());
    panel->show();
    ui::testing::settle();
    EXPECT_FALSE(func->isVisible()) << "nothing is left floating where an editor was";
}

// The window's own button beside the panel, as a data form's OK: the
// panel laid out again while an editor is typed in (a resize, a setting)
// keeps the focus in that editor, never handing it to the button, where
// the next Enter would confirm the window.
TEST_P(PanelFocus, ALayoutKeepsTheFocusInTheEditorBeingTypedIn)
{
    auto *ok = new QPushButton(u"OK"_s, &form);
    ok->setObjectName(u"cmdOk"_s);
    ok->setGeometry(0, 582, 60, 16);
    ok->show();
    panel->SetFocusControl(u"Descrizione"_s, true);
    ui::testing::settle();
    ASSERT_EQ(focusedField(), u"Descrizione"_s);

    QStringList leftFor;
    // The fixture's window closes after this body: its last focus change must
    // not reach a list that is gone.
    QObject scope;
    QObject::connect(qApp, &QApplication::focusChanged, &scope, [&](QWidget *, QWidget *now) {
        if (!now || !panel->isAncestorOf(now)) leftFor << (now ? now->objectName() : u"nothing"_s);
    });
    panel->setRightLabelAlign(true);
    ui::testing::settle();
    EXPECT_EQ(focusedField(), u"Descrizione"_s);
    EXPECT_EQ(leftFor, QStringList()) << "the focus never left the panel";

    // A narrower window: the panel lays itself out again once the resizing is over.
    const int clipWidth = child("frmClip")->width();
    panel->resize(840, 580);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child("frmClip")->width() < clipWidth; }, 10000)) << "laid out again";
    ui::testing::settle();
    EXPECT_EQ(focusedField(), u"Descrizione"_s);
    EXPECT_EQ(leftFor, QStringList());
    auto *line = qobject_cast<QLineEdit *>(editor(u"Descrizione"_s));
    ASSERT_TRUE(line);
    line->end(false);
    QTest::keyClicks(QApplication::focusWidget(), u"X"_s);
    EXPECT_TRUE(line->text().endsWith(u'X')) << "the next key reaches the editor: " << line->text().toStdString();
}

TEST_P(PanelFocus, TheNumericFunctionsNameTheConversionCurrencyOnceThePanelIsLaidOut)
{
    panel->SetFocusControl(u"Prezzo"_s, true);
    ui::testing::settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::qWait(20);
    ASSERT_NE(menuItem("mnuCurrencyConvert"), nullptr) << "the numeric functions were offered";
    EXPECT_FALSE(menuItem("mnuCurrencyConvert")->Enabled()) << "no conversion currency yet";
    EXPECT_FALSE(menuItem("mnuCurrencySetFrom")->Enabled());

    db->setCurrencyConversion(std::make_shared<curLira>());
    panel->ReBuildPanel();
    ui::testing::settle();

    EXPECT_EQ(menuItem("mnuCurrencyConvert")->Caption(), u"&Converti in Lire"_s);
    EXPECT_EQ(menuItem("mnuCurrencySetFrom")->Caption(), u"Imposta da Lire...   (£)"_s);
    EXPECT_TRUE(menuItem("mnuCurrencyConvert")->Enabled());
    EXPECT_TRUE(menuItem("mnuCurrencySetFrom")->Enabled());
}

// The host's initial field: one that holds a value already turns assisted
// entry off (and tells the host), an empty one leaves it on; a panel that
// has the focus while it is composed for the first time hands it to that
// field, as when the user enters the panel.
TEST_P(PanelFocus, TheInitialFieldTurnsAssistedEntryOffWhenFilledAndTakesTheFocusOfAnEmptyPanel)
{
    QList<bool> heard;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnChangeAutoCompile, panel, [&](bool on) { heard << on; });
    const auto initial = [](const char *field) {
        return com::Variant(com::SafeArray::fromList(
            {com::Variant(u"@InitialFocusedFieldName@"_s), com::Variant(QString::fromLatin1(field))}));
    };
    panel->setAutoCompile(true);
    heard.clear();
    com::Variant empty = initial("Note");
    panel->ComposeDataControls(ds, false, false, true, empty);
    EXPECT_TRUE(panel->AutoCompile()) << "the notes hold nothing";
    EXPECT_TRUE(heard.isEmpty());
    com::Variant filled = initial("Descrizione");
    panel->ComposeDataControls(ds, false, false, true, filled);
    EXPECT_FALSE(panel->AutoCompile());
    EXPECT_EQ(heard, QList<bool>{false});

    auto *other = new vy::ctlVyDataPanel(&form);
    other->setGeometry(0, 0, 880, 580);
    other->show();
    other->raise();
    other->setFocus();
    ui::testing::settle();
    ASSERT_TRUE(other->hasFocus());
    other->setInitialFields(initial("Quantita"));
    auto rows = openArticles();
    other->ManageDataSource(rows);
    ui::testing::settle();

    QWidget *quantity = other->GetFieldControl(u"Quantita"_s);
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == quantity || quantity->isAncestorOf(focus)))
        << (focus ? focus->objectName().toStdString() : "nothing");
}

// Insert, the keypad's + and - and a double click open the date editor of
// a date field; Ctrl+Insert and a typed + do not.
TEST_P(PanelFocus, TheKeysAndTheDoubleClickOfADateFieldOpenItsDateEditor)
{
    // On a form of the program's, which routes the keys to the editors.
    ui::Form host;
    host.resize(900, 600);
    auto *onForm = new vy::ctlVyDataPanel(&host);
    onForm->setGeometry(0, 0, 880, 580);
    auto rows = openArticles();
    onForm->ManageDataSource(rows);
    host.show();
    ui::testing::settle();
    QStringList asked;
    QObject::connect(onForm, &vy::ctlVyDataPanel::OnRequestDataFieldManager, onForm,
                     [&](std::shared_ptr<clsDataSource> &, const com::Variant &item, const com::Variant &, int32_t,
                         int32_t, bool, bool &managed) {
                         asked << item.toString();
                         managed = true;
                     });
    auto *date = qobject_cast<QLineEdit *>(onForm->GetFieldControl(u"Data"_s));
    ASSERT_TRUE(date);
    ASSERT_EQ(date->objectName(), u"atxtDateTime"_s);
    date->setFocus();
    ui::testing::settle();
    const QString shown = date->text();

    QTest::keyClick(date, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(date, '+');
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
    QTest::keyClick(date, Qt::Key_Insert);
    EXPECT_EQ(asked.size(), 1);
    QTest::keyClick(date, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(asked.size(), 2);
    QTest::keyClick(date, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(asked.size(), 3);
    QTest::mouseDClick(date, Qt::LeftButton);
    ui::testing::settle();

    EXPECT_EQ(asked.size(), 4) << asked.join(u',').toStdString();
    for (const QString &item : asked) EXPECT_TRUE(item.contains(u"Data"_s)) << item.toStdString();
    EXPECT_EQ(date->text(), shown) << "the keys typed nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelFocus, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
