// The form utilities the library's dialogs run: the font they give
// themselves, the show that falls back when refused, the placement kept
// across runs, menu array elements and the subclassed window's procedure.

#include "kestrel_forms/common/clsSubclassWnd.h"
#include "kestrel_forms/common/modForm.h"

#include "FormsTestSupport.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "os/UserSettings.h"

#include "ui/controls/Menus.h"
#include "ui/data/DataGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/UiErrors.h"

#include "testing/ErrorNumber.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QWheelEvent>

namespace fake {

// Controls of the data panel and grid libraries as the font routine meets
// them: they take a font name through FontNames, the panel its size through
// FontSizeSpin.
class ctlVyDataPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FontNames MEMBER fontNames)
    Q_PROPERTY(double FontSizeSpin MEMBER fontSizeSpin)
public:
    using QWidget::QWidget;
    // Starts empty, so a name found here after a font pass can only have been written through the
    // FontNames property.
    QString fontNames;
    // Starts at 8, which makes the growth easy to trace: an increment of 1.5 has to leave 9.5
    // here.
    double fontSizeSpin = 8;
};

// Offers FontNames but no FontSizeSpin. Its face therefore goes through the property while its
// size has to grow through the ordinary widget font.
class ctlVyDataGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FontNames MEMBER fontNames)
public:
    using QWidget::QWidget;
    QString fontNames;
};

} // namespace fake

namespace {

using namespace ui::kind;

// Qt's own class name for these fakes carries the namespace, as in fake::ctlVyDataPanel, so the
// bare name is passed here as a string.
const ui::ControlKind DataPanel = ui::kindOf<fake::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind LibraryGrid = ui::kindOf<fake::ctlVyDataGrid>("ctlVyDataGrid");

// The form's 8 points are the base for controls without a font of their own, such as lblPlain.
const ui::FormDesign kForm = {.Caption = "Prova", .Width = 6000, .Height = 4000, .Font = {"MS Sans Serif", 8}};

// Each row is one case for the font routine: no font, fixed pitch, symbol font, a button with a
// font object, a control nested in a frame, a grid with headings, and the two library controls.
// The sizes differ, so a size that was reset instead of grown would show: 10, 9.75, 9, 11 and 8
// must become 11.5, 11.25, 10.5, 12.5 and 9.5.
const ui::ControlDesign kControls[] = {
    {"lblPlain", Label, {120, 120, 2000, 255}, {.Caption = "Descrizione"}},
    {"txtCode", TextBox, {120, 480, 2000, 285}, {.Font = {"Courier New", 10}}},
    {"lblSymbol", Label, {120, 840, 400, 255}, {.Caption = "4", .Font = {"Webdings", 9.75}}},
    {"cmdOK", vy::kind::ctlVyCommand, {120, 1200, 0, 0}, {.Font = {"Arial", 9, true}, .Look = vy::ictBigBase}},
    {"fraBox", Frame, {2400, 120, 3000, 1500}, {.Caption = "Gruppo"}},
    {"txtInFrame", TextBox, {120, 360, 2000, 285}, {.Font = {"Times New Roman", 11}, .Container = "fraBox"}},
    {"grdRows", DataGrid, {2400, 1800, 3000, 1000}},
    {"pnlData", DataPanel, {120, 2900, 2000, 500}},
    {"grdLibrary", LibraryGrid, {2400, 2900, 2000, 500}, {.Font = {"Arial", 8}}},
};

class Fonts : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so fonts changed by one test never reach the
    // next.
    void SetUp() override { ui::buildForm(&form, kForm, kControls); }

    QFont fontOf(const char *name) const { return ui::controlNamed(&form, name)->font(); }
    // Reads the button's font object, where the other controls are read through QWidget::font().
    // The name must be one of kControls, since the result is used without a check.
    ui::StdFontPtr buttonFont() const { return ui::control<vy::ctlVyCommand>(&form, "cmdOK")->Font(); }
    fake::ctlVyDataPanel *panel() const { return ui::control<fake::ctlVyDataPanel>(&form, "pnlData"); }

    ui::Form form;
};

TEST_F(Fonts, ANameReachesEveryControlButFixedPitchAndSymbolFonts)
{
    // An increment of 0 means names only; the final false keeps fixed-pitch faces.
    modForm::ApplyFormFont(&form, QStringLiteral("Tahoma"), 0, false);

    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(fontOf("lblPlain").family(), "Tahoma");
    EXPECT_EQ(fontOf("txtCode").family(), "Courier New") << "fixed-pitch fonts are kept unless asked";
    EXPECT_EQ(fontOf("lblSymbol").family(), "Webdings");
    EXPECT_EQ(buttonFont()->Name(), "Tahoma") << "through the button's font object";
    // The table makes this font bold, so the routine has to change the name inside the font and
    // keep its other attributes.
    EXPECT_TRUE(buttonFont()->Bold());
    EXPECT_EQ(fontOf("txtInFrame").family(), "Tahoma") << "controls inside a frame are the form's too";
    EXPECT_EQ(ui::control<ui::DataGrid>(&form, "grdRows")->HeadFont().family(), "Tahoma");
    EXPECT_EQ(panel()->fontNames, "Tahoma") << "a library control takes the name through FontNames";
    EXPECT_EQ(fontOf("grdLibrary").family(), "Arial") << "... never through its font";
    EXPECT_DOUBLE_EQ(fontOf("txtInFrame").pointSizeF(), 11) << "a name alone keeps the sizes";
}

TEST_F(Fonts, ReplacingFixedPitchFontsStillSparesTheSymbolFont)
{
    // Only the last argument differs from the test above. It frees Courier New but not Webdings,
    // whose characters would turn into plain letters and digits in a text face: the caption "4"
    // would read as a 4.
    modForm::ApplyFormFont(&form, QStringLiteral("Tahoma"), 0, true);

    EXPECT_EQ(fontOf("txtCode").family(), "Tahoma");
    EXPECT_EQ(fontOf("lblSymbol").family(), "Webdings");
}

TEST_F(Fonts, AnIncrementGrowsEverySizeOnceAndAnEmptyNameKeepsTheFaces)
{
    // Must be read before the call. If the routine raised the form's font and then the label's
    // inherited one as well, the label would end at plain + 3 instead of plain + 1.5.
    const double plain = fontOf("lblPlain").pointSizeF(); // follows the form's font

    // 1.5 has an exact binary form, so the float argument adds no rounding error to the sums
    // compared below.
    modForm::ApplyFormFont(&form, QString(), 1.5f, false);

    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 9.5);
    EXPECT_DOUBLE_EQ(fontOf("lblPlain").pointSizeF(), plain + 1.5) << "a control following the form grows once";
    EXPECT_DOUBLE_EQ(fontOf("txtCode").pointSizeF(), 11.5) << "the fixed-pitch font grows too";
    EXPECT_DOUBLE_EQ(fontOf("lblSymbol").pointSizeF(), 11.25);
    EXPECT_DOUBLE_EQ(fontOf("txtInFrame").pointSizeF(), 12.5);
    EXPECT_DOUBLE_EQ(buttonFont()->Size(), 10.5);
    EXPECT_DOUBLE_EQ(panel()->fontSizeSpin, 9.5) << "the data panel grows through FontSizeSpin";
    EXPECT_DOUBLE_EQ(fontOf("pnlData").pointSizeF(), plain) << "... never through its font";
    EXPECT_DOUBLE_EQ(fontOf("grdLibrary").pointSizeF(), 9.5) << "other library controls grow through their font";
    EXPECT_EQ(fontOf("txtCode").family(), "Courier New");
    EXPECT_EQ(panel()->fontNames, QString());
}

TEST_F(Fonts, NoNameAndNoIncrementChangeNothing)
{
    const QFont before = form.font();

    // The replace flag is set here, yet without a name there is nothing to put in place of Courier
    // New.
    modForm::ApplyFormFont(&form, QString(), 0, true);
    // A null form has to be accepted quietly, even with a name and an increment given.
    modForm::ApplyFormFont(nullptr, QStringLiteral("Tahoma"), 2, true);

    EXPECT_EQ(form.font(), before);
    EXPECT_EQ(fontOf("txtCode").family(), "Courier New");
    EXPECT_DOUBLE_EQ(buttonFont()->Size(), 9);
}

// --- showing -------------------------------------------------------------------------

class Showing : public kftest::UserScope {};

TEST_F(Showing, AModelessShowRefusedUnderAModalWindowBecomesModal)
{
    ui::Form modal, second;
    bool shownModal = false;
    // Starts at -1 so that a callback that never ran cannot pass for a result.
    int32_t plainShow = -1;
    // The checks run inside modal.Show, which does not return until the callback unloads the
    // window. That is what puts a modal window on screen while the second form is shown.
    kftest::whenVisible(modal, [&] {
        plainShow = quorviktest::errorNumberOf([&] { second.Show(ui::vbModeless); });
        // Has to be registered before ShowFormSafe: once the show has turned modal, only this
        // callback unloads the second form and lets the call return.
        kftest::whenVisible(second, [&] {
            shownModal = second.isShownModal();
            second.Unload();
        });
        modForm::ShowFormSafe(&second, nullptr, true);
        modal.Unload();
    });

    modal.Show(ui::vbModal);

    EXPECT_EQ(plainShow, ui::uiErrModelessOverModal) << "the refusal the routine falls back from";
    EXPECT_TRUE(shownModal);
}

TEST_F(Showing, AnOwnerThatCannotOwnTheFormIsLeftOut)
{
    ui::Form form;
    ui::Form child(&form);  // a window the form owns cannot own it back
    child.Show();

    // Making the child the owner would close a circle of parents. The form must still appear, and
    // its null parentWidget() shows that the owner was dropped.
    modForm::ShowFormSafe(&form, &child, true);

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.parentWidget(), nullptr);
}

TEST_F(Showing, ARefusalNoFallbackCoversReachesTheCaller)
{
    ui::Form form;
    int32_t number = 0;
    kftest::whenVisible(form, [&] {
        // The error is turned into a number inside the callback, so the Unload after it still runs
        // and the outer modal Show can end.
        number = quorviktest::errorNumberOf([&] { modForm::ShowFormSafe(&form, nullptr, false); });
        form.Unload();
    });

    form.Show(ui::vbModal);

    EXPECT_EQ(number, ui::uiErrAlreadyShown);
}

// --- placement -----------------------------------------------------------------------

class Placement : public kftest::UserScope {
protected:
    void SetUp() override
    {
        // googletest calls only the most derived SetUp, so the base one has to be called by hand.
        kftest::UserScope::SetUp();
        ui::buildForm(&form, {.Caption = "Codice", .Width = 4500, .Height = 3000}, {});
        // The object name picks the settings section: frmCodeEdit is stored under
        // frmCodeEditSettings.
        form.setObjectName(QStringLiteral("frmCodeEdit"));
        form.Show();
    }
    QString stored(const char *key) const
    {
        return vb::GetSetting(QStringLiteral("KestrelForm"), QStringLiteral("frmCodeEditSettings"),
                              QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    ui::Form form;
};

TEST_F(Placement, AStoredPlaceComesBackOnTheNextLoad)
{
    // Checks that the test starts with nothing stored, so the later true can only come from the
    // save.
    EXPECT_FALSE(modForm::ExistFormPosition(&form));
    form.Move(1500, 900, 6000, 4500);

    modForm::SaveFormPosition(&form);
    ui::Form next;
    // A second form with the same object name reads the same section, as the dialog would on its
    // next run.
    next.setObjectName(QStringLiteral("frmCodeEdit"));
    next.Show();
    modForm::LoadFormPosition(&next);

    EXPECT_TRUE(modForm::ExistFormPosition(&form));
    EXPECT_EQ(stored("State"), "0");
    EXPECT_EQ(stored("Left"), "1500");
    EXPECT_EQ(stored("Width"), "6000");
    EXPECT_DOUBLE_EQ(next.Left(), 1500);
    EXPECT_DOUBLE_EQ(next.Top(), 900);
    EXPECT_DOUBLE_EQ(next.Width(), 6000);
    EXPECT_DOUBLE_EQ(next.Height(), 4500);
}

TEST_F(Placement, TheFlagsLeaveOutSizeAndState)
{
    form.Move(1500, 900, 6000, 4500);

    // Both flags are set, so Left is written while Width and State stay absent.
    modForm::SaveFormPosition(&form, /*positionOnly*/ true, /*skipState*/ true);

    EXPECT_EQ(stored("State"), "<none>");
    EXPECT_EQ(stored("Left"), "1500");
    EXPECT_EQ(stored("Width"), "<none>");
}

TEST_F(Placement, AMaximisedWindowKeepsItsLastNormalPlaceAndReopensMaximised)
{
    form.Move(1500, 900, 6000, 4500);
    modForm::SaveFormPosition(&form);
    // This second place is never saved while the window is normal. Saving it maximised writes
    // State 2 but leaves Left at the 1500 of the first save, not 3000.
    form.Move(3000, 1500, 6000, 4500);
    form.setWindowState(int16_t(ui::vbMaximized));

    modForm::SaveFormPosition(&form);
    ui::Form next;
    next.setObjectName(QStringLiteral("frmCodeEdit"));
    next.Show();
    modForm::LoadFormPosition(&next);

    EXPECT_EQ(stored("State"), "2");
    EXPECT_EQ(stored("Left"), "1500");
    EXPECT_EQ(next.WindowState(), ui::vbMaximized);
}

TEST_F(Placement, AWindowPartlyOffTheScreenKeepsThePlaceStoredBefore)
{
    // A hidden window, which the offscreen screen does not pull back inside.
    form.Hide();
    form.Move(1500, 900);
    modForm::SaveFormPosition(&form);
    form.Move(-30, 900);
    // Stops the test if the window was moved back inside, because the save below would then not be
    // tried with an off-screen place.
    ASSERT_DOUBLE_EQ(form.Left(), -30);

    modForm::SaveFormPosition(&form);

    EXPECT_EQ(stored("Left"), "1500");
}

TEST_F(Placement, MissingValuesKeepTheFormsPlaceOrTheGivenDefaults)
{
    form.Move(1200, 600, 4500, 3000);
    vb::SaveSetting(QStringLiteral("KestrelForm"), QStringLiteral("frmCodeEditSettings"), QStringLiteral("Top"),
                    QStringLiteral("750"));

    // Three sources meet here: Left is not stored and takes the 2400 passed in, Top is stored and
    // takes 750, Width has neither and keeps the form's 4500.
    modForm::LoadFormPosition(&form, false, false, 2400, 0);

    EXPECT_DOUBLE_EQ(form.Left(), 2400) << "the default left";
    EXPECT_DOUBLE_EQ(form.Top(), 750);
    EXPECT_DOUBLE_EQ(form.Width(), 4500);
    EXPECT_EQ(form.WindowState(), ui::vbNormal);
}

TEST_F(Placement, AStoredValueThatIsNoNumberIsReported)
{
    vb::SaveSetting(QStringLiteral("KestrelForm"), QStringLiteral("frmCodeEditSettings"), QStringLiteral("Left"),
                    QStringLiteral("abc"));

    // Text that is no number counts as an error, not as a missing value, so the defaults do not
    // step in.
    EXPECT_EQ(quorviktest::errorNumberOf([&] { modForm::LoadFormPosition(&form); }), com::vbErrTypeMismatch);
}

// --- menus ---------------------------------------------------------------------------

TEST(MenuArrays, ANewElementComesLastAndIsEnabledOnlyWithATag)
{
    QMenuBar bar;
    auto *tools = ui::MenuItem::addTo(&bar, QStringLiteral("mnuTools"), QStringLiteral("&Strumenti"));
    ui::MenuArray items(tools->addItem(QStringLiteral("mnuItem"), QStringLiteral("Primo")));
    // With elements 1 and 2 loaded the highest index is 2, so the two additions below must become
    // 3 and 4.
    items.Load(1);
    items.Load(2);

    ui::MenuItem *tagged = modForm::AddMenuArrayItem(items, QStringLiteral("Totale"), QStringLiteral("Importo"));
    ui::MenuItem *untagged = modForm::AddMenuArrayItem(items, QStringLiteral("Vuoto"), QString());

    EXPECT_EQ(tagged->Index(), 3);
    EXPECT_EQ(tagged->Caption(), "Totale");
    EXPECT_EQ(tagged->Tag(), "Importo");
    EXPECT_TRUE(tagged->Enabled());
    EXPECT_EQ(untagged->Index(), 4);
    EXPECT_FALSE(untagged->Enabled());
}

// --- the subclassed window's procedure -----------------------------------------------

class FailingOnce final : public kforms::clsSubclassWndEvents {
public:
    // Answers through the two reference parameters. The shift takes the upper 16 bits of wParam:
    // 120 << 16 comes back as 120.
    void OnWindowsMessage(int32_t, int32_t wParam, int32_t, int32_t &value, bool &end) override
    {
        // The count rises before the error is raised, so the second call gets past this line. On
        // the first call value and end are left as they came in.
        if (++calls == 1) com::raiseError(com::vbErrInvalidCall);
        value = wParam >> 16;
        end = true;
    }
    int calls = 0;
};

TEST(SubclassProcedure, AFailingHandlerAnswersZeroAndTheNextMessageIsHandled)
{
    QWidget window;
    FailingOnce handler;
    auto subclass = std::make_shared<kforms::clsSubclassWnd>();
    // The listener is passed as a plain pointer. The handler is declared before the subclass
    // object and so is destroyed after it.
    subclass->setEventListener(&handler);
    subclass->Define(&window, &modForm::SubclassWindowProc, {com::Variant(522)});
    // The procedure receives only the window and the message, and finds its object through this
    // shared slot, which must be filled before the first call.
    modForm::CurrentSubclassWnd() = subclass;

    const int32_t first = modForm::SubclassWindowProc(&window, 522, 120 << 16, 0);
    // Read between the two calls, so that it reflects the failed message alone.
    const bool errorLeft = com::Err().isSet();
    const int32_t second = modForm::SubclassWindowProc(&window, 522, 120 << 16, 0);
    // Empties the slot for the last call, which must answer 0 without an object, and leaves
    // nothing there that points to this test's locals.
    modForm::CurrentSubclassWnd().reset();
    const int32_t withoutObject = modForm::SubclassWindowProc(&window, 522, 120 << 16, 0);

    EXPECT_EQ(first, 0);
    EXPECT_FALSE(errorLeft);
    EXPECT_EQ(second, 120);
    EXPECT_EQ(withoutObject, 0);
}

} // namespace

#include "test_form_utilities.moc"
