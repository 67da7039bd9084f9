// The data panel as a hosted control, on each engine: hidden it writes
// what is typed and lets its editors go, shown again it composes them for
// the same row; the first show resets the view; the scroll bars move the
// editors' frame by their values in twips.

#include "PanelFixture.h"

#include "com/ComError.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include <QSignalSpy>

namespace {

using namespace Qt::StringLiterals;

using PanelShell = vytest::PanelFixture;

TEST_P(PanelShell, HiddenThePanelWritesWhatIsTypedAndLetsItsEditorsGoShownItComposesThemAgain)
{
    auto *line = qobject_cast<QLineEdit *>(editor(u"Descrizione"_s));
    line->setFocus();
    ui::testing::settle();
    line->selectAll();
    QTest::keyClicks(line, u"Bullone"_s);

    // The focus is still in the editor and nothing has moved it away, so the typed text can reach
    // the data source only if hiding the panel writes it.
    form.hide();

    EXPECT_EQ(ds->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Bullone"_s);
    EXPECT_FALSE(panel->GetFieldCount());
    EXPECT_FALSE(panel->ExistFieldControl(u"Descrizione"_s));
    EXPECT_EQ(panel->DataSource(), ds) << "the data source stays for the next show";

    form.show();
    ui::testing::settle();

    // Asserted before the editor is asked for again: the pointer taken at the start belongs to the
    // composition that was let go and must not be used here.
    ASSERT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor(u"Descrizione"_s))->text(), u"Bullone"_s);
    EXPECT_TRUE(editor(u"Codice"_s)->isVisible());
}

TEST_P(PanelShell, APanelWhoseDataAreClosedComposesNothingWhenShown)
{
    form.hide();
    // Closed while the panel is hidden, so it is the next show that meets a source without open
    // data.
    ds->CloseData();

    form.show();
    ui::testing::settle();

    EXPECT_FALSE(panel->GetFieldCount());
}

TEST_P(PanelShell, TheScrollBarsMoveTheEditorsFrameByTheirTwips)
{
    auto *vs = panel->findChild<ui::ScrollBar *>(u"vsScroll"_s);
    auto *hs = panel->findChild<ui::ScrollBar *>(u"hsScroll"_s);
    auto *frame = panel->findChild<ui::Frame *>(u"frmScroll"_s);
    ASSERT_NE(vs, nullptr);
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(vs->SmallChange(), 100);
    EXPECT_EQ(hs->LargeChange(), 1000);
    // The ranges are widened first, so that the values 2500 and 300 lie within them whatever the
    // layout had set.
    vs->setMax(5000);
    hs->setMax(5000);

    vs->setValue(int64_t(2500));
    hs->setValue(int64_t(300));

    // The frame moves against the bar: a value of 2500 puts its top at -2500. The 15 twips allowed
    // are one pixel at 96 dots per inch.
    EXPECT_NEAR(ui::twipsGeometry(frame).top, -2500, 15);
    EXPECT_NEAR(ui::twipsGeometry(frame).left, -300, 15);
}

TEST_P(PanelShell, ALowPanelScrollsOverItsFieldsInSteps)
{
    auto *vs = panel->findChild<ui::ScrollBar *>(u"vsScroll"_s);
    auto *clip = panel->findChild<QWidget *>(u"frmClip"_s);
    ASSERT_FALSE(vs->isVisible());

    panel->resize(880, 120);
    // The layout waits for this timer after a resize; emitting its signal by hand runs the layout
    // now and spares the test the wait.
    emit panel->findChild<ui::TimerControl *>(u"tmReformat"_s)->Timer();   // the half second passed

    ASSERT_TRUE(vs->isVisible()) << "the fields are higher than the panel";
    EXPECT_EQ(vs->geometry().left(), clip->geometry().right() + 1) << "right of the visible window";
    const double content = ui::twipsGeometry(panel->findChild<ui::Frame *>(u"frmScroll"_s)).height;
    // With content 4000 twips high and 1500 visible the largest value would be 2500, at which the
    // last field reaches the lower edge.
    EXPECT_NEAR(vs->Max(), content - ui::twipsGeometry(clip).height, 30) << "the content less the visible height";
    EXPECT_FALSE(panel->findChild<ui::ScrollBar *>(u"hsScroll"_s)->isVisible()) << "the lines fit the width";
}

TEST_P(PanelShell, AHeightAloneChangedMovesTheBarsAtOnceAndTellsTheHostOnlyOfANewLayout)
{
    auto *vs = panel->findChild<ui::ScrollBar *>(u"vsScroll"_s);
    auto *reformat = panel->findChild<ui::TimerControl *>(u"tmReformat"_s);
    // A layout still pending from the fixture is run before the spy exists, otherwise its signal
    // would be counted as caused by the resizes below.
    if (reformat->Enabled()) emit reformat->Timer();   // the first layout done
    const double needed = panel->ContentHeight();
    QSignalSpy laidOut(panel, &vy::ctlVyDataPanel::LaidOut);

    // Two heights at an unchanged width, and the timer is not fired between them: the bar has to
    // be right without waiting for a layout.
    panel->resize(panel->width(), 120);
    panel->resize(panel->width(), 140);

    EXPECT_TRUE(vs->isVisible()) << "the bar follows the height at once";
    EXPECT_EQ(panel->ContentHeight(), needed);
    EXPECT_EQ(laidOut.count(), 0) << "the fields need what they needed: a host fitting the panel has nothing to do";

    // The spy keeps its count, so 1 here means that this narrower width alone announced a layout.
    panel->resize(panel->width() - 300, 140);
    emit reformat->Timer();
    EXPECT_EQ(laidOut.count(), 1) << "a new width lays the fields out anew";
}

TEST(PanelShellAlone, AFieldAskedOfAPanelWithoutDataIsTheObjectErrorNotACrash)
{
    QWidget form;
    auto *panel = new vy::ctlVyDataPanel(&form);
    // The error must arrive as a ComError carrying the object-not-set number, which a host can
    // catch; a normal return is made a failure.
    try {
        panel->GetFieldValue(u"Codice"_s);
        ADD_FAILURE() << "a panel with no data source answered a field";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrObjectNotSet);
    }
}

TEST(PanelShellAlone, ARefreshOfAPanelNeverShownDoesNothingAndTheFirstShowResetsTheView)
{
    QWidget form;
    form.resize(600, 400);
    auto *panel = new vy::ctlVyDataPanel(&form);
    panel->setGeometry(0, 0, 580, 380);
    auto *find = panel->findChild<QWidget *>(u"cmdFind"_s);
    auto *frame = panel->findChild<ui::Frame *>(u"frmScroll"_s);
    // A top of -900 serves as a marker: as long as it is found again nothing has reset the view,
    // and a top of 0 shows that a reset took place.
    ui::setTwipsGeometry(frame, ui::TwipsRect{0, -900, 6000, 4000});

    panel->Refresh();
    EXPECT_NEAR(ui::twipsGeometry(frame).top, -900, 15) << "never shown and not visible: nothing";

    form.show();
    ui::testing::settle();
    EXPECT_NEAR(ui::twipsGeometry(frame).top, 0, 15) << "the first show puts the editors' area at its origin";
    EXPECT_FALSE(find->isVisible());
    EXPECT_FALSE(find->isEnabled());

    ui::setTwipsGeometry(frame, ui::TwipsRect{0, -900, 6000, 4000});
    form.hide();
    form.show();
    ui::testing::settle();
    EXPECT_NEAR(ui::twipsGeometry(frame).top, -900, 15) << "reset once";
    form.hide();
    // An empty bag is enough: it is the reading of properties, not any value in them, that makes
    // the next show count as a first one.
    panel->ReadProperties(ui::PropertyBag());
    form.show();
    ui::testing::settle();
    EXPECT_NEAR(ui::twipsGeometry(frame).top, 0, 15) << "properties read again: the next show resets the view";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelShell, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
