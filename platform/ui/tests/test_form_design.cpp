// Forms from design tables: what the builder makes of each row.

#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UserControl.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace ui;
using ui::testing::errorNumberOf;

// A form made from a table, shown and active, unloaded at the end.
class DesignedForm : public ::testing::Test {
protected:
    // Can be called again inside one test. The new form is constructed before the assignment
    // destroys the old one, so two forms exist for a moment, and the old one goes without an
    // Unload(). Tests that show a form in a loop therefore take it down themselves first.
    void build(const FormDesign &design, std::span<const ControlDesign> table)
    {
        form = std::make_unique<Form>();
        buildForm(form.get(), design, table);
    }
    // Needed before a test sends keys or asks for the focus, since QApplication::focusWidget() is
    // null while no window of the application is active. ASSERT_TRUE returns from the enclosing
    // function, so this helper has to stay void, and a failure here ends show() but not the test
    // that called it.
    void show()
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The form is null when a test never called build() or has already reset it, so Unload()
        // is guarded. Unloading comes before reset() because it needs the live object.
        if (form) form->Unload();
        form.reset();
        ui::testing::settle();
    }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Climbs from the focus widget to the nearest ancestor with an object name, which is the name
    // the design table gave. Gives an empty string when nothing has the focus or no ancestor is
    // named.
    QString focusedName() const
    {
        QWidget *w = focused();
        // Compound controls pass the focus to an inner widget.
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    // Sends the key to the window, not to a chosen widget, so Qt itself decides who gets it: the
    // focus widget, the tab order or an access key. The form must have been shown, as
    // windowHandle() is null until the native window exists.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, mods);
    }

    std::unique_ptr<Form> form;
};

// Every kind of control, placed at twips that are not whole pixels: each of
// the four values rounds on its own, halves to the even pixel.
struct PlaceCase {
    // The key into the form: the test looks the control up by this name, so the two tables need
    // not be in the same order.
    const char *name;
    QRect pixels;
};
// Positions and sizes are in twips, 15 to a pixel. The "cmd" row has four exact halves: 112.5,
// 97.5, 1207.5 and 382.5 twips are 7.5, 6.5, 80.5 and 25.5 pixels, which become 8, 6, 80 and 26.
// Rounding halves up would give 7 and 81 for the second and third.
const ControlDesign kEveryKind[] = {
    {"lbl", kind::Label, {120, 120, 6420, 255}},
    {"txt", kind::TextBox, {7, 8, 22, 23}},
    {"cmd", kind::CommandButton, {112.5, 97.5, 1207.5, 382.5}},
    {"chk", kind::CheckBox, {1500, 1515, 1530, 1545}},
    {"opt", kind::OptionButton, {0, 30, 2985, 300}},
    {"fra", kind::Frame, {3000, 600, 2400, 1800}},
    {"pic", kind::PictureBox, {60, 2400, 2910, 600}},
    {"lst", kind::ListBox, {3000, 2520, 2415, 1230}},
    {"cbo", kind::ComboBox, {120, 3120, 2010, 315}},
    {"shp", kind::Shape, {5520, 120, 600, 600}},
    {"vsb", kind::VScrollBar, {6180, 120, 255, 1800}},
    {"hsb", kind::HScrollBar, {120, 3600, 1800, 255}},
    {"tb", kind::Toolbar, {0, 3900, 6000, 840}},
    {"sb", kind::StatusBar, {0, 4800, 6000, 390}},
    {"tv", kind::TreeView, {90, 5250, 2760, 1500}},
    {"ts", kind::TabStrip, {3000, 5250, 3000, 1500}},
    {"prg", kind::ProgressBar, {90, 6800, 3000, 240}},
    {"mv", kind::MonthView, {6600, 120, 3000, 2400}},
    {"fil", kind::FileListBox, {6600, 2600, 1500, 1000}},
    {"dir", kind::DirListBox, {8200, 2600, 1500, 1000}},
    {"msk", kind::MaskEdBox, {6600, 3700, 1500, 315}},
    {"upd", kind::UpDown, {8200, 3700, 255, 315}},
    {"dg", kind::DataGrid, {6600, 4100, 3000, 1000}},
    {"flx", kind::MSFlexGrid, {6600, 5200, 1500, 800}},
    {"hflx", kind::MSHFlexGrid, {8200, 5200, 1500, 800}},
    {"dcb", kind::DataCombo, {6600, 6100, 1500, 315}},
    // A line's four numbers are its ends, drawn here right to left: it covers
    // them with a pixel's room for its pen on each side.
    {"lin", kind::Line, {4500, 6300, 3127.5, 7200}},
};
// The "txt" row shows why position and size must round apart. Its left of 7 twips gives 0 and its
// width of 22 gives 1; rounding the right edge instead, 29 twips, would give 2 and so a width of
// 2. For "lin" the left end, 3127.5 twips, is 208.5 pixels, which rounds to 208, and the box
// starts one pixel before it, at 207.
const PlaceCase kEveryPlace[] = {
    {"lbl", {8, 8, 428, 17}},      {"txt", {0, 1, 1, 2}},          {"cmd", {8, 6, 80, 26}},
    {"chk", {100, 101, 102, 103}}, {"opt", {0, 2, 199, 20}},       {"fra", {200, 40, 160, 120}},
    {"pic", {4, 160, 194, 40}},    {"lst", {200, 168, 161, 82}},   {"cbo", {8, 208, 134, 21}},
    {"shp", {368, 8, 40, 40}},     {"vsb", {412, 8, 17, 120}},     {"hsb", {8, 240, 120, 17}},
    {"tb", {0, 260, 400, 56}},     {"sb", {0, 320, 400, 26}},      {"tv", {6, 350, 184, 100}},
    {"ts", {200, 350, 200, 100}},  {"prg", {6, 453, 200, 16}},     {"mv", {440, 8, 200, 160}},
    {"fil", {440, 173, 100, 67}},  {"dir", {547, 173, 100, 67}},   {"msk", {440, 247, 100, 21}},
    {"upd", {547, 247, 17, 21}},   {"dg", {440, 273, 200, 67}},    {"flx", {440, 347, 100, 53}},
    {"hflx", {547, 347, 100, 53}}, {"dcb", {440, 407, 100, 21}},   {"lin", {207, 419, 96, 64}},
};
// Compares only the row counts, so a control added to one table without its partner in the other
// stops the build.
static_assert(std::size(kEveryPlace) == std::size(kEveryKind));

TEST_F(DesignedForm, EveryKindIsPlacedFromTwipsEachValueRoundingHalvesToEven)
{
    build({.Width = 10000, .Height = 7500}, kEveryKind);

    for (const PlaceCase &c : kEveryPlace) {
        QWidget *w = controlNamed(form.get(), c.name);
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
        // No row names a container, so each control must be a direct child of the form, including
        // the compound ones.
        EXPECT_EQ(w->parentWidget(), form.get()) << c.name;
    }
    // The form's own size follows the same conversion: 10000 twips are 666.67 pixels, shown as
    // 667, and 7500 are exactly 500.
    EXPECT_EQ(form->size(), QSize(667, 500));
}

TEST_F(DesignedForm, FontsAreTheDesignsNamesShownInTheirSameMetricFaces)
{
    // Keeps apart the font asked for and the face Qt resolves it to. The pixel sizes are points
    // times 96 / 72: 8 points give 10.67, so 11; 9.75 give 13; 11.25 give 15; 10 give 13.33, so
    // 13.
    struct FontCase {
        const char *name;
        DesignFont font;
        const char *family;    // the face shown
        int pixelSize;
        bool bold;
    };
    const FontCase cases[] = {
        {"lblDefault", {}, "Liberation Sans", 11, false},               // the form's: "MS Sans Serif" 8
        {"lblSans", {"MS Sans Serif", 8.25}, "Liberation Sans", 11, false},
        {"lblArial", {"Arial", 9.75, true}, "Liberation Sans", 13, true},
        {"lblTimes", {"Times New Roman", 11.25, true}, "Liberation Serif", 15, true},
        {"lblCourier", {"Courier New", 10}, "Liberation Mono", 13, false},
        {"lblSymbols", {"Webdings", 9.75}, "DejaVu Sans", 13, false},
        {"lblBoldOnly", {.Bold = true}, "Liberation Sans", 11, true},
    };
    std::vector<ControlDesign> table;
    // The labels all lie on the same spot, which does no harm because only their fonts are read. A
    // row with an empty DesignFont, or with Bold alone, has to take what it leaves out from the
    // form's font.
    for (const FontCase &c : cases) table.push_back({c.name, kind::Label, {0, 0, 1500, 300}, {.Font = c.font}});
    build({.Width = 3000, .Height = 3000, .Font = {"MS Sans Serif", 8}}, table);

    for (const FontCase &c : cases) {
        const QFont f = controlNamed(form.get(), c.name)->font();
        // QFontInfo describes the font actually matched, while QFont keeps the one requested. Both
        // are checked below, because the substitution must not overwrite the requested family.
        const QFontInfo shown(f);
        EXPECT_EQ(shown.family(), QLatin1String(c.family)) << c.name;
        EXPECT_EQ(shown.pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(shown.bold(), c.bold) << c.name;
        // The design's name stays, for code that asks for it.
        if (c.font.Name) {
            EXPECT_EQ(f.family(), QString::fromUtf8(c.font.Name)) << c.name;
        }
    }
}

TEST_F(DesignedForm, ALabelSizedForItsCaptionInTheOldFontShowsItWhole)
{
    // A label sized to its caption in Arial 8, the metrics the old font's
    // substitute shares, as the forms were laid out.
    const QString caption = QStringLiteral("Data documento:");
    // The caption's advance in pixels plus 2 to spare, turned into twips because the table takes
    // twips. The builder turns it back into the same whole number of pixels, so the label has just
    // those 2 pixels over.
    const double width = pixelsToTwipsX(QFontMetrics(QFont(QStringLiteral("Arial"), 8)).horizontalAdvance(caption) + 2);
    const ControlDesign table[] = {{"lblData", kind::Label, {120, 120, width, 255}, {.Caption = "Data documento:"}}};
    build({.Width = 3000, .Height = 1000, .Font = {"MS Sans Serif", 8}}, table);
    auto *label = control<QLabel>(form.get(), "lblData");

    const int needed = QFontMetrics(label->font()).horizontalAdvance(caption);

    // Measured with the font the label really got and against contentsRect(), so both a wider
    // substitute face and a frame or margin that eats into the label would fail here.
    EXPECT_LE(needed, label->contentsRect().width());
    EXPECT_LT(label->heightForWidth(label->width()), 2 * QFontMetrics(label->font()).height()) << "one line: nothing wraps";
}

TEST_F(DesignedForm, SymbolFontCaptionsShowTheirSymbolsInAFaceThatHoldsThem)
{
    const DesignFont symbols = {"Webdings", 9.75, true};
    // One row for each kind of control that shows a caption, since each kind has its own way to
    // draw it. The last label has the same caption "4" as the command button but no symbol font,
    // which proves that the translation depends on the font and not on the text.
    const ControlDesign table[] = {
        {"lblMenu", kind::Label, {0, 0, 600, 300}, {.Caption = "2", .Font = symbols}},
        {"cmdNext", kind::CommandButton, {0, 300, 600, 300}, {.Caption = "4", .Font = symbols}},
        {"chkUp", kind::CheckBox, {0, 600, 600, 300}, {.Caption = "5", .Font = symbols}},
        {"optDown", kind::OptionButton, {0, 900, 600, 300}, {.Caption = "6", .Font = symbols}},
        {"fraLast", kind::Frame, {0, 1200, 600, 600}, {.Caption = "8", .Font = symbols}},
        {"lblAgain", kind::Label, {600, 0, 600, 300}, {.Caption = "q", .Font = symbols}},
        {"lblStop", kind::Label, {600, 300, 600, 300}, {.Caption = "r", .Font = symbols}},
        {"lblFirst", kind::Label, {600, 600, 600, 300}, {.Caption = "7", .Font = symbols}},
        {"lblBack", kind::Label, {600, 900, 600, 300}, {.Caption = "3", .Font = symbols}},
        {"lblPlain", kind::Label, {600, 1200, 600, 300}, {.Caption = "4"}},
    };
    struct SymbolCase {
        const char *name;
        const char16_t *shown;
    };
    // The text each control must end up with. One caption character can become two symbols: "8"
    // gives U+25B6 twice and "7" gives U+25C0 twice.
    const SymbolCase cases[] = {
        {"lblMenu", u"\u2630"},  {"cmdNext", u"\u25B6"},       {"chkUp", u"\u25B2"},
        {"optDown", u"\u25BC"},  {"fraLast", u"\u25B6\u25B6"}, {"lblAgain", u"\u27F3"},
        {"lblStop", u"\u2715"},  {"lblFirst", u"\u25C0\u25C0"}, {"lblBack", u"\u25C0"},
        {"lblPlain", u"4"},      // another font shows the caption as it is
    };
    static_assert(std::size(cases) == std::size(table));
    build({.Width = 1500, .Height = 2000}, table);
    // Finds the text by the control's type. Check boxes and option buttons are caught as
    // QAbstractButton; the command button is not one itself but holds one, so it falls through to
    // the search among its children. A new kind with neither would make findChild() return null
    // here.
    const auto shownText = [&](const char *name) -> QString {
        QWidget *w = controlNamed(form.get(), name);
        if (auto *l = qobject_cast<QLabel *>(w)) return l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->text();
        if (auto *f = qobject_cast<Frame *>(w)) return f->Caption();
        return w->findChild<QAbstractButton *>()->text(); // the command button's face
    };

    for (const SymbolCase &c : cases) {
        const QString shown = QString::fromUtf16(c.shown);
        EXPECT_EQ(shownText(c.name), shown) << c.name;
        // The face the symbol font is shown in draws each symbol itself.
        const QRawFont face = QRawFont::fromFont(controlNamed(form.get(), c.name)->font());
        for (const QChar ch : shown)
            EXPECT_TRUE(face.supportsCharacter(ch)) << c.name << " in " << face.familyName().toStdString() << ": U+"
                                                    << std::hex << int(ch.unicode());
    }

    // A caption set while the form runs, and a change of font, show as the
    // design's do; the caption itself stays the text given.
    auto *next = control<CommandButton>(form.get(), "cmdNext");
    next->setCaption(QStringLiteral("5"));
    EXPECT_EQ(next->Caption(), "5");
    EXPECT_EQ(shownText("cmdNext"), QString::fromUtf16(u"\u25B2"));
    // The caption is still "5" and only the font changes. The button must therefore work out its
    // shown text again from the stored caption; translating the text already shown would leave the
    // triangle in place.
    next->setFont(QFont(QStringLiteral("Arial"), 8));
    EXPECT_EQ(shownText("cmdNext"), "5");
}

TEST_F(DesignedForm, TabOrderFollowsTabIndexThenTableOrderAndTheFirstFocusIsTabIndexZero)
{
    // The rows are deliberately out of order. The five with a TabIndex take 0 to 4, and the two
    // without one, "tb" and "txtLast", follow in table order as 5 and 6.
    const ControlDesign table[] = {
        {"tb", kind::Toolbar, {0, 0, 4500, 600}, {.Align = vbAlignTop}},
        {"txtC", kind::TextBox, {120, 700, 1500, 300}, {.TabIndex = 2}},
        {"txtA", kind::TextBox, {120, 1100, 1500, 300}, {.TabIndex = 0}},
        {"lblB", kind::Label, {120, 1500, 1500, 300}, {.Caption = "&Nome", .TabIndex = 1}},
        {"txtB", kind::TextBox, {1800, 1500, 1500, 300}, {.TabIndex = 3}},
        {"txtNoStop", kind::TextBox, {120, 1900, 1500, 300}, {.TabIndex = 4, .TabStop = false}},
        {"txtLast", kind::TextBox, {120, 2300, 1500, 300}},
    };
    build({.Width = 4500, .Height = 3000}, table);
    show();

    const char *order[] = {"txtA", "lblB", "txtC", "txtB", "txtNoStop", "tb", "txtLast"};
    // The indexes must run from 0 without gaps and count controls that never take the focus by
    // Tab, such as the label and "txtNoStop".
    for (int i = 0; i < int(std::size(order)); ++i) EXPECT_EQ(TabIndex(controlNamed(form.get(), order[i])), i) << order[i];
    EXPECT_EQ(focusedName(), "txtA");
    QStringList visited;
    // Four presses go once round from "txtA". The label, the text box with TabStop off and the
    // toolbar are passed over, and after "txtLast" the focus wraps to the start.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        visited << focusedName();
    }
    EXPECT_EQ(visited, QStringList({"txtC", "txtB", "txtLast", "txtA"}));
    // The label has index 1, so its key leads to index 2, "txtC". The box drawn beside the label
    // is "txtB", with index 3: the order decides, not the position.
    press(Qt::Key_N, Qt::AltModifier); // the label's access key: the next control in the tab order
    EXPECT_EQ(focusedName(), "txtC");
}

// A user control built inside a form puts its own designed insides in the
// window's order; the form still opens on its own first control, and a
// form whose first stop is the user control opens inside it.
TEST_F(DesignedForm, TheFirstFocusIsTheFormsFirstControlNotOneInsideAUserControlAfterIt)
{
    class Picker final : public UserControl {
    public:
        explicit Picker(QWidget *parent) : UserControl(parent)
        {
            static const ControlDesign inside[] = {{"txtInside", kind::TextBox, {0, 0, 1500, 300}, {.TabIndex = 0}}};
            buildControls(this, inside);
            // Focus given to the user control goes on to its inner text box, which is how a form
            // can open inside it.
            setFocusProxy(controlNamed(this, "txtInside"));
        }
    };
    // With index 2 the picker comes after both text boxes, so the form opens on "txtA" although
    // "txtInside" also has TabIndex 0 within its own control. With index 0 the picker is put ahead
    // of "txtA" and takes the first focus.
    const struct Case {
        int pickerIndex;
        const char *focused;
    } cases[] = {{2, "txtA"}, {0, "txtInside"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pickerIndex);
        const ControlDesign table[] = {
            {"txtA", kind::TextBox, {120, 120, 1500, 300}, {.TabIndex = 0}},
            {"txtB", kind::TextBox, {120, 520, 1500, 300}, {.TabIndex = 1}},
        };
        build({.Width = 4500, .Height = 3000}, table);
        // Added after buildForm(), so its place in the order comes only from setTabIndex() below,
        // which must run before show() picks the first focus. The form owns it as its parent. Its
        // geometry is in pixels, unlike the table's twips.
        auto *picker = new Picker(form.get());
        picker->setObjectName(QStringLiteral("picker"));
        picker->setGeometry(10, 70, 120, 24);
        setTabIndex(picker, c.pickerIndex);
        show();

        EXPECT_EQ(focused() ? focused()->objectName() : QString(), c.focused);
        // Each pass shows its own form, so the old window is unloaded and gone before the next one
        // must become active. The last pass leaves the form null for TearDown().
        form->Unload();
        form.reset();
        ui::testing::settle();
    }
}

TEST_F(DesignedForm, DockedControlsFollowTheFormsResize)
{
    // Docked rows give only the size across their edge; the zeros are filled in from the form.
    // Controls on the same edge stack in table order, so the toolbar's 56 pixels come before the
    // 32 of the titles.
    const ControlDesign table[] = {
        {"tbToolBar", kind::Toolbar, {0, 0, 0, 840}, {.Align = vbAlignTop}},
        {"picTitles", kind::PictureBox, {0, 840, 0, 480}, {.Align = vbAlignTop, .BorderStyle = 0}},
        {"sbStatusBar", kind::StatusBar, {0, 6180, 0, 390}, {.Align = vbAlignBottom}},
        {"picLeft", kind::PictureBox, {0, 0, 1500, 0}, {.Align = vbAlignLeft}},
        {"txtFree", kind::TextBox, {3000, 3000, 1500, 300}},
    };
    build({.Width = 9000, .Height = 6570}, table);
    struct ResizeCase {
        QSize form;
        QRect toolbar, titles, status, left;
    };
    // The left box gets the height that the top and bottom ones leave: 438 - 56 - 32 - 26 = 324,
    // then 300 - 114 = 186. At a height of 100 the sum is negative, and the box must stop at 0.
    const ResizeCase cases[] = {
        {{600, 438}, {0, 0, 600, 56}, {0, 56, 600, 32}, {0, 412, 600, 26}, {0, 88, 100, 324}},
        {{904, 300}, {0, 0, 904, 56}, {0, 56, 904, 32}, {0, 274, 904, 26}, {0, 88, 100, 186}},
        {{200, 100}, {0, 0, 200, 56}, {0, 56, 200, 32}, {0, 74, 200, 26}, {0, 88, 100, 0}},
    };
    // Lifts any size limits, so that resize() is not clamped and the smallest case of 200 by 100
    // is really reached.
    form->setMinimumSize(0, 0);
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    show();

    for (const ResizeCase &c : cases) {
        form->resize(c.form);
        ui::testing::settle();
        EXPECT_EQ(controlNamed(form.get(), "tbToolBar")->geometry(), c.toolbar) << c.form.width();
        EXPECT_EQ(controlNamed(form.get(), "picTitles")->geometry(), c.titles) << c.form.width();
        EXPECT_EQ(controlNamed(form.get(), "sbStatusBar")->geometry(), c.status) << c.form.width();
        EXPECT_EQ(controlNamed(form.get(), "picLeft")->geometry(), c.left) << c.form.width();
        EXPECT_EQ(controlNamed(form.get(), "txtFree")->geometry(), QRect(200, 200, 100, 20)) << "not docked";
    }
    // A docked control that hides gives its room to the next ones.
    controlNamed(form.get(), "tbToolBar")->hide();
    // Read straight after hide(), with no settle() between, so the docking has to be redone within
    // that call.
    EXPECT_EQ(controlNamed(form.get(), "picTitles")->geometry().top(), 0);
}

TEST_F(DesignedForm, ContainersHoldTheirControlsPlacedFromTheirInside)
{
    const ControlDesign table[] = {
        {"fraOptions", kind::Frame, {120, 120, 3000, 1500}, {.Caption = "Opzioni"}},
        {"optA", kind::OptionButton, {120, 240, 1500, 300}, {.Caption = "A", .Container = "fraOptions"}},
        {"optB", kind::OptionButton, {120, 600, 1500, 300}, {.Caption = "B", .Container = "fraOptions"}},
        {"picBox", kind::PictureBox, {3300, 120, 1500, 1500}},
        {"lblIn", kind::Label, {0, 0, 600, 240}, {.Caption = "x", .Container = "picBox"}},
        {"optOutside", kind::OptionButton, {120, 1800, 1500, 300}, {.Caption = "C"}},
    };
    build({.Width = 5000, .Height = 2400}, table);
    auto *pic = control<PictureBox>(form.get(), "picBox");
    auto *a = control<OptionButton>(form.get(), "optA");
    auto *b = control<OptionButton>(form.get(), "optB");
    auto *outside = control<OptionButton>(form.get(), "optOutside");

    // The order matters. Setting "optB" last must clear "optA", which shares its frame, and leave
    // "optOutside" on; were the three one group, only "optB" would stay set.
    a->setValue(true);
    outside->setValue(true);
    b->setValue(true);

    EXPECT_EQ(a->parentWidget(), controlNamed(form.get(), "fraOptions"));
    EXPECT_EQ(a->geometry(), QRect(8, 16, 100, 20));
    // A picture box holds its controls in an inner client widget, whereas a frame is their parent
    // itself. A label at 0, 0 therefore starts at the client's corner, inside any border.
    EXPECT_EQ(controlNamed(form.get(), "lblIn")->parentWidget(), pic->client());
    EXPECT_EQ(controlNamed(form.get(), "lblIn")->mapTo(pic, QPoint(0, 0)), pic->client()->geometry().topLeft());
    // Option buttons group by container.
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(outside->Value());
}

TEST_F(DesignedForm, ControlArraysKeepAHiddenTemplateAndTheirDesignedElements)
{
    // The label array has elements 0, 1 and 3, so Load(2) fills a gap and the indexes must still
    // come out sorted. Element 0 is hidden there but visible in the second array, to show that
    // hiding comes from the design and not from the index.
    const ControlDesign table[] = {
        {"lblField", kind::Label, {120, 120, 1500, 255}, {.Caption = "Campo", .Visible = false, .Index = 0}},
        {"lblField", kind::Label, {120, 480, 1500, 255}, {.Caption = "Codice", .Index = 1}},
        {"lblField", kind::Label, {120, 840, 1500, 255}, {.Caption = "Descrizione", .Index = 3}},
        {"cmdMove", kind::CommandButton, {1800, 120, 600, 300}, {.Caption = "<", .Index = 0}},
        {"cmdMove", kind::CommandButton, {2400, 120, 600, 300}, {.Caption = ">", .Index = 1}},
    };
    build({.Width = 3000, .Height = 1500}, table);
    auto &labels = controlArray<QLabel>(form.get(), "lblField");
    auto &moves = controlArray<CommandButton>(form.get(), "cmdMove");

    QLabel *loaded = labels.Load(2);

    EXPECT_EQ(labels.indexes(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_TRUE(labels(0)->isHidden());
    EXPECT_EQ(labels(3)->text(), "Descrizione");
    EXPECT_FALSE(labels(3)->isHidden());
    EXPECT_EQ(loaded->text(), "Campo") << "a loaded element is made like the template";
    EXPECT_EQ(controlIndex(labels(3)), 3);
    EXPECT_FALSE(moves(0)->isHidden()) << "a visible element 0 is an element like the others";
    EXPECT_EQ(moves(1)->Caption(), ">");
    // Asking for an existing array with the wrong control type raises error 5 and does not hand
    // back a mistyped array.
    EXPECT_EQ(errorNumberOf([&] { controlArray<QLineEdit>(form.get(), "lblField"); }), 5);
}

TEST_F(DesignedForm, AFixedBorderStopsTheUserNotTheProgramFromSizingTheForm)
{
    build({.Width = 3000, .Height = 1500, .BorderStyle = vbFixedToolWindow}, {});
    show();

    // A fixed form has equal minimum and maximum sizes, and Qt clamps a resize to them, so each
    // change made by the program must move the limits too. The second call changes only the width,
    // and the height of 900 twips set by the first has to survive it.
    form->Move(form->Left(), form->Top(), -1, 900);
    form->setWidth(4500);

    EXPECT_EQ(form->Width(), 4500);
    EXPECT_EQ(form->Height(), 900);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "still fixed for the user";
}

TEST_F(DesignedForm, EnterAndEscReachTheDefaultAndCancelButtons)
{
    const ControlDesign table[] = {
        {"txtName", kind::TextBox, {120, 120, 3000, 300}, {.TabIndex = 0}},
        {"cmdOk", kind::CommandButton, {120, 600, 1200, 400}, {.Caption = "&Conferma", .TabIndex = 1, .Default = true}},
        {"cmdCancel", kind::CommandButton, {1500, 600, 1200, 400}, {.Caption = "&Annulla", .TabIndex = 2, .Cancel = true}},
    };
    build({.Width = 3300, .Height = 1200}, table);
    QStringList clicks;
    for (const char *name : {"cmdOk", "cmdCancel"}) {
        auto *b = control<CommandButton>(form.get(), name);
        QObject::connect(b, &CommandButton::Click, b, [&clicks, name] { clicks << QLatin1String(name); });
    }
    show();

    // The focus is still in the text box, so Return and Escape have to find their buttons through
    // Default and Cancel.
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    press(Qt::Key_A, Qt::AltModifier);
    // Taken before the next key, which may move the focus again. An access key both clicks its
    // button and gives it the focus.
    const QString focusedAfterAccessKey = focusedName();
    press(Qt::Key_C, Qt::AltModifier);

    EXPECT_EQ(clicks, QStringList({"cmdOk", "cmdCancel", "cmdCancel", "cmdOk"}));
    EXPECT_EQ(focusedAfterAccessKey, "cmdCancel");
}

TEST_F(DesignedForm, ATableWithAFaultRaisesBeforeAnyControlIsMade)
{
    struct FaultCase {
        const char *what;
        std::vector<ControlDesign> table;
    };
    // The rules a table must keep: a container stands in an earlier row, a plain name occurs once,
    // an array starts at 0 with distinct indexes and shares its name with no single control, and
    // neither a label can be Default nor a text box Cancel.
    const FaultCase cases[] = {
        {"container later", {{"lbl", kind::Label, {}, {.Container = "fra"}}, {"fra", kind::Frame, {}}}},
        {"container missing", {{"lbl", kind::Label, {}, {.Container = "fraNone"}}}},
        {"name twice", {{"lbl", kind::Label, {}}, {"lbl", kind::Label, {}}}},
        {"array from 1", {{"lbl", kind::Label, {}, {.Index = 1}}}},
        {"element twice", {{"lbl", kind::Label, {}, {.Index = 0}}, {"lbl", kind::Label, {}, {.Index = 0}}}},
        {"array and single", {{"lbl", kind::Label, {}}, {"lbl", kind::Label, {}, {.Index = 0}}}},
        {"default label", {{"lbl", kind::Label, {}}, {"lblOk", kind::Label, {}, {.Default = true}}}},
        {"cancel text box", {{"lbl", kind::Label, {}}, {"txt", kind::TextBox, {}, {.Cancel = true}}}},
    };
    for (const FaultCase &c : cases) {
        QWidget parent;
        EXPECT_EQ(errorNumberOf([&] { buildControls(&parent, c.table); }), 5) << c.what;
        // In several cases a good row comes before the faulty one, so an empty parent proves that
        // the whole table is checked before the first control is made.
        EXPECT_TRUE(parent.findChildren<QWidget *>().isEmpty()) << c.what;
    }
}

TEST_F(DesignedForm, AFixedDialogKeepsItsSizeAndHasNoMinimiseOrMaximiseBox)
{
    build({.Caption = "Selezione Campi", .Width = 6690, .Height = 4425, .BorderStyle = vbFixedDialog,
           .ShowInTaskbar = false},
          {});

    EXPECT_EQ(form->Caption(), "Selezione Campi");
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    // 6690 and 4425 twips are 446 and 295 pixels, so this caption is short enough not to widen the
    // form.
    EXPECT_EQ(form->size(), QSize(446, 295));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->windowType(), Qt::Dialog);
}

// A window the user cannot widen grows to hold its caption in the
// desktop's bold title type, its designed controls moved to stay in the
// middle; one the user can widen, or whose caption fits, keeps its width.
TEST_F(DesignedForm, AFixedWindowIsWideEnoughForItsCaption)
{
    const char *longCaption = "Emissione automatica Fatture /  Ricevute da D.d.T. / Bolle";
    // The frame is 184 pixels wide with its left at 8, so it leaves 8 on each side of a 200 pixel
    // form. It starts centred, and growth has to keep it so.
    const ControlDesign table[] = {
        {"fra", kind::Frame, {120, 60, 2760, 1500}},
        {"lbl", kind::Label, {120, 300, 1200, 255}, {.Caption = "Data:", .Container = "fra"}},
    };
    struct Case {
        const char *what;
        FormDesign design;
        bool grows;
    } const cases[] = {
        {"fixed dialog", {.Caption = longCaption, .Width = 3000, .Height = 1800, .BorderStyle = vbFixedDialog}, true},
        {"fixed single", {.Caption = longCaption, .Width = 3000, .Height = 1800, .BorderStyle = vbFixedSingleForm},
         true},
        {"sizable", {.Caption = longCaption, .Width = 3000, .Height = 1800}, false},
        {"short caption", {.Caption = "Data", .Width = 3000, .Height = 1800, .BorderStyle = vbFixedDialog}, false},
    };
    for (const Case &c : cases) {
        build(c.design, table);
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const QFontMetrics metrics(title);
        const int text = metrics.horizontalAdvance(QString::fromUtf8(longCaption));
        // 3000 twips: 200 pixels, less than the caption needs.
        ASSERT_GT(text, 200);
        const QRect frame = controlNamed(form.get(), "fra")->geometry();
        const QRect label = controlNamed(form.get(), "lbl")->geometry();
        if (c.grows) {
            EXPECT_GT(form->width(), text + 4 * metrics.height()) << c.what << ": the caption, the icon and buttons";
            EXPECT_EQ(form->minimumSize(), form->maximumSize()) << c.what;
            // Compares the left and right margins. One pixel of difference is allowed, because an
            // odd amount of added width cannot be split evenly.
            EXPECT_LE(std::abs(frame.left() - (form->width() - 1 - frame.right())), 1) << c.what << ": in the middle";
        } else {
            EXPECT_EQ(form->width(), 200) << c.what;
            EXPECT_EQ(frame.left(), 8) << c.what;
        }
        EXPECT_EQ(frame.top(), 4) << c.what;
        // Relative to the frame, 120 and 300 twips are 8 and 20 pixels in every case. Only the
        // form's direct children may be shifted; moving the label as well would shift it twice.
        EXPECT_EQ(label.topLeft(), QPoint(8, 20)) << c.what << ": inside its frame where designed";
    }
}

// A design without control box has no close, minimise or maximise button;
// with no caption and a fixed border it has no title bar either. Every
// other design keeps the buttons it asks for.
TEST_F(DesignedForm, WithoutControlBoxTheWindowHasNoButtonsAndUntitledFixedOnesNoTitleBar)
{
    struct Case {
        const char *what;
        FormDesign design;
        bool title, close, minimise, maximise;
    };
    // The title bar goes only when three things meet: no control box, no caption and a fixed
    // border. Changing any one of them brings it back, as the rows with a caption, a sizable
    // border or a control box show. A Caption left out counts the same as an empty one.
    const Case cases[] = {
        {"sizable, all boxes", {.Caption = "Finestra"}, true, true, true, true},
        {"fixed dialog", {.Caption = "Password", .BorderStyle = vbFixedDialog}, true, true, false, false},
        {"no box, caption", {.Caption = "Password", .BorderStyle = vbFixedDialog, .ControlBox = false}, true, false,
         false, false},
        {"no box, no caption, fixed dialog", {.Caption = "", .BorderStyle = vbFixedDialog, .ControlBox = false}, false,
         false, false, false},
        {"no box, no caption, fixed single", {.BorderStyle = vbFixedSingleForm, .ControlBox = false}, false, false,
         false, false},
        {"no box, no caption, fixed tool window", {.BorderStyle = vbFixedToolWindow, .ControlBox = false}, false,
         false, false, false},
        {"no box, no caption, sizable", {.Caption = "", .ControlBox = false}, true, false, false, false},
        {"no box, sizable tool window", {.BorderStyle = vbSizableToolWindow, .ControlBox = false}, true, false, false,
         false},
        {"no caption, with box", {.Caption = "", .BorderStyle = vbFixedDialog}, true, true, false, false},
    };
    for (const Case &c : cases) {
        build(c.design, {});
        const Qt::WindowFlags f = form->windowFlags();
        EXPECT_EQ(bool(f & Qt::WindowTitleHint), c.title) << c.what;
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close) << c.what;
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise) << c.what;
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximise) << c.what;
        // Even a window without a title bar is not frameless: it must keep its border.
        EXPECT_FALSE(f & Qt::FramelessWindowHint) << c.what;
    }
}

} // namespace
