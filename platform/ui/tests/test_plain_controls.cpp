// The plain controls' old members: lists, check and option buttons, the
// picture box's drawing, line and shape, the 16-bit scroll bar and the
// multi-line text box.

#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ui;
using ui::testing::errorNumberOf;

// The same members on both list controls.
template <class List>
class ListMembers : public ::testing::Test {
protected:
    // Declared before list, because members are built in this order and the list needs its parent.
    QWidget form;
    List *list = new List(&form);
};
using ListKinds = ::testing::Types<ListBox, ComboBox>;
// Runs each ListMembers test once for ListBox and once for ComboBox, so both must keep the same
// behaviour and error numbers.
TYPED_TEST_SUITE(ListMembers, ListKinds);

TYPED_TEST(ListMembers, ItemsCarryTheirDataAndNewIndexFollowsTheLastAdded)
{
    // The base class depends on the template parameter, so its member is found only through
    // this->.
    auto *list = this->list;
    QSignalSpy clicks(list, &TypeParam::Click);

    list->AddItem(QStringLiteral("Codice"));
    list->setItemData(list->NewIndex(), 10);
    list->AddItem(QStringLiteral("Descrizione"));
    list->setItemData(list->NewIndex(), 20);
    // Inserted at 0, it pushes the others down to Alias, Codice, Descrizione. The data has to
    // travel with its items, giving 30, 10, 20.
    list->AddItem(QStringLiteral("Alias"), 0);
    list->setItemData(list->NewIndex(), 30);

    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->NewIndex(), 0);
    EXPECT_EQ(list->List(0), "Alias");
    EXPECT_EQ(list->ItemData(1), 10);
    EXPECT_EQ(list->ItemData(2), 20);
    EXPECT_EQ(list->ListIndex(), -1) << "adding chooses nothing";
    EXPECT_EQ(clicks.count(), 0);

    // Choosing from code raises Click just as a person's choice does.
    list->setListIndex(2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list->Text(), "Descrizione");
    list->RemoveItem(0);                 // before the chosen item: it stays chosen
    EXPECT_EQ(list->ListIndex(), 1);
    // After a removal there is no last added item, so NewIndex falls back to -1.
    EXPECT_EQ(list->NewIndex(), -1);
    list->RemoveItem(1);                 // the chosen item: nothing is chosen
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(clicks.count(), 1) << "removing raises no Click";
    // Only Codice is left by now, at position 0.
    list->setList(0, QStringLiteral("Codice articolo"));
    EXPECT_EQ(list->List(0), "Codice articolo");
    EXPECT_EQ(list->List(5), "") << "outside the list: empty";
}

TYPED_TEST(ListMembers, PositionsOutsideTheListRaiseTheOldErrors)
{
    auto *list = this->list;
    list->AddItem(QStringLiteral("a"));

    // With one item only index 0 exists. The number depends on the member: 380 for a bad
    // ListIndex, 381 for a bad ItemData position, 5 for AddItem and RemoveItem.
    EXPECT_EQ(errorNumberOf([&] { list->setListIndex(1); }), 380);
    EXPECT_EQ(errorNumberOf([&] { list->setListIndex(-2); }), 380);
    EXPECT_EQ(errorNumberOf([&] { list->ItemData(1); }), 381);
    EXPECT_EQ(errorNumberOf([&] { list->setItemData(-1, 0); }), 381);
    EXPECT_EQ(errorNumberOf([&] { list->RemoveItem(1); }), 5);
    EXPECT_EQ(errorNumberOf([&] { list->AddItem(QStringLiteral("b"), 2); }), 5);
    // -1 is a valid value, meaning that nothing is chosen; -2 above is not.
    EXPECT_NO_THROW(list->setListIndex(-1));
}

TYPED_TEST(ListMembers, ASortedListPutsNewItemsInAlphabeticalPlace)
{
    auto *list = this->list;
    // Set while the list is empty, so each item is placed as it is added.
    list->setSorted(true);
    for (const char *item : {"pere", "Mele", "arance", "zucchine", "banane"}) list->AddItem(QLatin1String(item));

    QStringList items;
    for (int i = 0; i < list->ListCount(); ++i) items << list->List(i);

    // Case is ignored: by character code the capital M would put Mele first.
    EXPECT_EQ(items, QStringList({"arance", "banane", "Mele", "pere", "zucchine"}));
    EXPECT_EQ(list->NewIndex(), 1) << "banane went second";
}

TEST(ListBoxInput, ArrowKeysChooseAndRaiseClick)
{
    QWidget form;
    auto *list = new ListBox(&form);
    for (const char *item : {"a", "b", "c"}) list->AddItem(QLatin1String(item));
    list->setListIndex(0);
    // Made after the first choice, which would otherwise count as a third Click.
    QSignalSpy clicks(list, &ListBox::Click);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);

    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(ListBoxInput, TakingTheFocusChoosesNothingAndEndChoosesTheLast)
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *list = new ListBox(&form);
    for (const char *item : {"a", "b", "c"}) list->AddItem(QLatin1String(item));
    QSignalSpy clicks(list, &ListBox::Click);
    form.show();
    // The focus change is only real in an active window; the line edit holds the focus first, so
    // the list truly gains it.
    QApplication::setActiveWindow(&form);
    other->setFocus();

    list->setFocus(Qt::TabFocusReason);
    // Read before End is pressed, to tell what the focus did from what the key did.
    const int chosenOnFocus = list->ListIndex();
    QTest::keyClick(list, Qt::Key_End);

    EXPECT_EQ(chosenOnFocus, -1);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ComboBoxStyles, ADropDownListTakesOnlyTheTextOfAnItem)
{
    QWidget form;
    auto *combo = new ComboBox(&form);
    combo->setStyle(vbComboDropdownList);
    combo->AddItem(QStringLiteral("Clienti"));
    combo->AddItem(QStringLiteral("Fornitori"));

    // Matches the item "Fornitori" despite the small f, and chooses it.
    combo->setText(QStringLiteral("fornitori"));

    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(errorNumberOf([&] { combo->setText(QStringLiteral("Altro")); }), 380);
    // The same text that was just refused is accepted once the style allows free text.
    combo->setStyle(vbComboDropdown);
    combo->setText(QStringLiteral("Altro"));
    EXPECT_EQ(combo->Text(), "Altro");
    EXPECT_EQ(errorNumberOf([&] { combo->setStyle(3); }), 380);
}

// The text and the chosen index have to agree: text that equals an item chooses it, any other text
// leaves ListIndex at -1. Otherwise choosing the old item again would look like no change and the
// free text would stay.
TEST(ComboBoxStyles, TextTypedOverTheChosenItemIsFreeTextUntilAnItemIsChosenAgain)
{
    QWidget form;
    auto *combo = new ComboBox(&form);
    combo->AddItem(QStringLiteral("Cliente"));
    combo->AddItem(QStringLiteral("Data"));
    QSignalSpy clicks(combo, &ComboBox::Click);
    combo->setListIndex(1);
    form.show();
    combo->setFocus();

    // With everything selected, the first key replaces "Data" instead of adding to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("strftime('%m', Data)"));

    EXPECT_EQ(combo->ListIndex(), -1) << "typing leaves no item chosen";
    EXPECT_EQ(combo->Text(), QStringLiteral("strftime('%m', Data)"));
    combo->setText(QStringLiteral("Data"));
    EXPECT_EQ(combo->ListIndex(), 1) << "the item's own text is that item again";
    combo->setText(QStringLiteral("Altro"));
    combo->setListIndex(1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Data"));
    EXPECT_EQ(combo->ListIndex(), 1);
    // The two clicks are the two setListIndex(1) calls; typing and setText add none, even where
    // setText lands on an item.
    EXPECT_EQ(clicks.count(), 2) << "choosing the item again is a choice";
}

TEST(CheckAndOptionValues, ValueFollowsTheUserAndCodeAndRaisesClick)
{
    QWidget form;
    auto *chk = new CheckBox(&form);
    auto *optA = new OptionButton(&form);
    auto *optB = new OptionButton(&form);
    QSignalSpy chkClicks(chk, &CheckBox::Click);
    QSignalSpy optAClicks(optA, &OptionButton::Click);
    form.show();

    chk->setValue(vbChecked);
    QTest::mouseClick(chk, Qt::LeftButton);
    const int16_t afterUser = chk->Value();
    // The grey state is set from code; the mouse click after it leads to ticked.
    chk->setValue(vbGrayed);
    const int16_t grayed = chk->Value();
    QTest::mouseClick(chk, Qt::LeftButton);

    EXPECT_EQ(afterUser, vbUnchecked);
    EXPECT_EQ(grayed, vbGrayed);
    EXPECT_EQ(chk->Value(), vbChecked) << "a click on the grey state ticks the box";
    // One for each change, by code or mouse: ticked, cleared, grey, ticked.
    EXPECT_EQ(chkClicks.count(), 4);
    EXPECT_EQ(errorNumberOf([&] { chk->setValue(3); }), 380);

    optA->setValue(true);
    // Both buttons share a parent, so choosing B clears A; that clearing raises no Click on A.
    optB->setValue(true);
    EXPECT_FALSE(optA->Value());
    EXPECT_TRUE(optB->Value());
    EXPECT_EQ(optAClicks.count(), 1) << "Click only when the button is chosen";
}

// A picture box of 200 x 100 pixels inside, without border, on white.
class PictureDrawing : public ::testing::Test {
protected:
    PictureDrawing()
    {
        // A border would take pixels from the inside, and the sizes and pixel positions in the
        // tests count on exactly 200 x 100.
        pic->setBorderStyle(vbBSNone);
        pic->resize(200, 100);
        pic->setBackColor(RGB(255, 255, 255));
        pic->setForeColor(RGB(0, 0, 0));
        form.show();
        ui::testing::settle();
    }
    QWidget form;
    PictureBox *pic = new PictureBox(&form);
};

TEST_F(PictureDrawing, ScaleModesConvertTheInsideAndPositions)
{
    struct ScaleCase {
        int16_t mode;
        double width, height;   // ScaleWidth, ScaleHeight of 200 x 100 pixels
    };
    // At 96 dpi a pixel is 15 twips or 0.75 points, so 200 pixels are 3000 twips or 150 points;
    // the metric rows go through 25.4 mm to the inch.
    const ScaleCase cases[] = {
        {vbTwips, 3000, 1500},
        {vbPixels, 200, 100},
        {vbPoints, 150, 75},
        {vbInches, 200.0 / 96, 100.0 / 96},
        {vbMillimeters, 200 * 25.4 / 96, 100 * 25.4 / 96},
        {vbCentimeters, 200 * 2.54 / 96, 100 * 2.54 / 96},
    };
    for (const ScaleCase &c : cases) {
        pic->setScaleMode(c.mode);
        EXPECT_NEAR(pic->ScaleWidth(), c.width, 1e-9) << c.mode;
        EXPECT_NEAR(pic->ScaleHeight(), c.height, 1e-9) << c.mode;
    }
    // 20 units now span 200 pixels across and 100 down, so a unit is 10 pixels wide and 5 high.
    // The line at y = 0 therefore runs through pixel row 50.
    pic->Scale(-10, -10, 10, 10); // a user scale of the old Scale method
    EXPECT_EQ(pic->ScaleMode(), vbUser);
    EXPECT_EQ(pic->ScaleWidth(), 20);
    pic->Line(-10, 0, 10, 0, RGB(255, 0, 0));
    EXPECT_EQ(pic->image().pixel(100, 50), qRgb(255, 0, 0)) << "the user scale's 0 is the middle";
    EXPECT_EQ(errorNumberOf([&] { pic->setScaleMode(vbCharacters); }), 380);
}

TEST_F(PictureDrawing, LinesBoxesAndPrintMoveTheCurrentPosition)
{
    pic->setScaleMode(vbPixels);

    pic->Line(10, 10, 50, 10);
    // Read at once, since each later drawing call moves the position again.
    const QPointF afterLine(pic->CurrentX(), pic->CurrentY());
    pic->Line(60, 20, 90, 40, RGB(0, 0, 255), PictureBox::FilledBox);
    pic->setCurrentX(5);
    pic->setCurrentY(60);
    // With false the position stays behind the text, at 5 plus its width, so the ":" follows on
    // the same row.
    pic->Print(QStringLiteral("Totale"), false);
    const double afterSameLine = pic->CurrentX();
    pic->Print(QStringLiteral(":"));
    // Taken before Cls, so the pixel checks below still see the drawing.
    const QImage img = pic->image();

    EXPECT_EQ(afterLine, QPointF(50, 10));
    EXPECT_EQ(img.pixel(30, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(75, 30), qRgb(0, 0, 255));
    // The box ends at x = 90, so 95 must still be white.
    EXPECT_EQ(img.pixel(95, 30), qRgb(255, 255, 255));
    EXPECT_NEAR(afterSameLine, 5 + pic->TextWidth(QStringLiteral("Totale")), 1e-9);
    EXPECT_EQ(pic->CurrentX(), 0) << "a line printed ends at the start of the next";
    EXPECT_NEAR(pic->CurrentY(), 60 + pic->TextHeight(QStringLiteral(":")), 1e-9);
    // Which pixels a glyph covers depends on the font, so any non-white pixel near the print
    // position (5, 60) will do.
    bool ink = false;
    for (int x = 5; x < 60 && !ink; ++x)
        for (int y = 60; y < 75 && !ink; ++y) ink = img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink) << "the printed text shows";
    ui::testing::saveArtifact(img, QStringLiteral("picturebox_drawing.png"));

    pic->Cls();
    EXPECT_EQ(pic->image().pixel(30, 10), qRgb(255, 255, 255));
    // Cls also puts the current position back to the origin.
    EXPECT_EQ(QPointF(pic->CurrentX(), pic->CurrentY()), QPointF(0, 0));
}

TEST_F(PictureDrawing, TheDrawingSurvivesAResizeAndRepaints)
{
    pic->setScaleMode(vbPixels);
    pic->Line(0, 0, 199, 99);

    pic->resize(300, 150);
    ui::testing::settle();
    // Renders the widget rather than reading image(), so the repaint is tested as well as the
    // stored drawing.
    const QImage shown = ui::testing::renderWidget(pic);

    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    // (250, 120) lies outside the old 200 x 100 area.
    EXPECT_EQ(shown.pixel(250, 120), qRgb(255, 255, 255)) << "the new part has the back colour";
}

TEST(LinesAndShapes, ALineCoversItsEndsInTwipsAndTakesNoClicks)
{
    QWidget form;
    form.resize(300, 200);
    auto *ln = new Line(&form);
    ln->setBorderColor(RGB(255, 0, 0));
    // In pixels this runs from (100, 20) to (10, 100), so its middle is (55, 60). The geometry
    // must span both ends although x falls along the way.
    ln->setPoints(1500, 300, 150, 1500); // drawn from right to left
    auto *shp = new Shape(&form);
    shp->setGeometry(150, 20, 60, 40);
    shp->setShape(vbShapeCircle);
    shp->setFillStyle(vbFSSolid);
    shp->setFillColor(RGB(0, 128, 0));
    form.show();
    ui::testing::settle();

    const QImage img = ui::testing::renderWidget(&form);

    EXPECT_TRUE(ln->geometry().contains(QPoint(100, 20)));
    EXPECT_TRUE(ln->geometry().contains(QPoint(10, 100)));
    EXPECT_EQ(img.pixel(55, 60), qRgb(255, 0, 0)) << "the middle of the line";
    EXPECT_TRUE(ln->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(img.pixel(180, 40), qRgb(0, 128, 0)) << "the circle's centre";
    // (152, 22) is inside the shape's rectangle, which starts at (150, 20), but outside the
    // circle.
    EXPECT_NE(img.pixel(152, 22), qRgb(0, 128, 0)) << "a circle leaves the corners";
}

TEST(ScrollBarRange, ValuesBeyondSixteenBitsAreHeldAtTheEnds)
{
    struct ClampCase {
        int64_t given;
        int16_t kept;
    };
    // Includes values that a plain cast to 16 bits would wrap: 40000 would become -25536, and 1 <<
    // 40 would become 0.
    const ClampCase cases[] = {
        {0, 0}, {1000, 1000}, {32767, 32767}, {32768, 32767}, {40000, 32767}, {-32768, -32768}, {-40000, -32768},
        {int64_t(1) << 40, 32767},
    };
    ScrollBar bar(Qt::Vertical);
    for (const ClampCase &c : cases) {
        bar.setMax(c.given);
        // A negative page step is not part of this test, so 0 stands in for it.
        bar.setLargeChange(c.given < 0 ? 0 : c.given);
        EXPECT_EQ(bar.Max(), c.kept) << c.given;
        if (c.given >= 0) {
            EXPECT_EQ(bar.LargeChange(), c.kept) << c.given;
        }
    }
    bar.setMin(0);
    bar.setMax(100);
    // The limits are clamped silently, but a value outside the current range raises an error.
    EXPECT_EQ(errorNumberOf([&] { bar.setValue(int64_t(101)); }), 380);
}

TEST(ScrollBarRange, AFrameScrolledInTwipsStopsAtTheSixteenBitEnd)
{
    // A clip frame onto fields 40000 twips high, 3000 of them visible: the
    // old range stops the scrolling at 32767 twips instead of failing.
    QWidget clip;
    clip.resize(200, 200);
    auto *scroll = new QWidget(&clip);
    setTwipsGeometry(scroll, {0, 0, 3000, 40000});
    ScrollBar bar(Qt::Vertical);
    // Change carries the scrolling: the content moves up by the bar's value in twips.
    QObject::connect(&bar, &ScrollBar::Change, scroll, [&] { moveTwips(scroll, 0, -bar.Value()); });

    // 37000 twips are hidden, more than the bar can hold, so Max stops at 32767.
    bar.setMax(40000 - 3000);
    bar.setValue(int64_t(bar.Max()));

    EXPECT_EQ(bar.Max(), 32767);
    // -32767 / 15 is -2184.47; the widget sits on whole pixels, so -2184, which reads back as
    // -32760 twips.
    EXPECT_EQ(scroll->y(), -2184);
    EXPECT_EQ(twipsGeometry(scroll).top, -32760) << "whole pixels";
}

} // namespace

TEST(MultiLineText, TextComesBackAsGivenUntilItChangesThenWithCrLfLineEnds)
{
    struct Case {
        const char *given;
        int lines;
        const char *afterTypingX; // "x" typed at the start
    };
    // The line end closing the first text opens an empty third line, and empty text still counts
    // as one line.
    const Case cases[] = {
        {"uno\r\ndue\r\n", 3, "xuno\r\ndue\r\n"},
        {"uno\ndue", 2, "xuno\r\ndue"},        // a lone LF given comes back as given until a change
        {"uno\rdue", 2, "xuno\r\ndue"},
        {"", 1, "x"},
    };
    for (const Case &c : cases) {
        MultiLineTextBox box;
        box.setText(QString::fromLatin1(c.given));

        // Read before the key press: the first change turns lone LF and CR ends into CR LF.
        const QString unchanged = box.Text();
        const int lines = box.LineCount();
        box.setSelStart(0);
        QTest::keyClick(&box, Qt::Key_X);

        EXPECT_EQ(unchanged, QString::fromLatin1(c.given));
        EXPECT_EQ(lines, c.lines) << c.given;
        EXPECT_EQ(box.Text(), QString::fromLatin1(c.afterTypingX)) << c.given;
    }
}

TEST(MultiLineText, SelectionAndTheCaretsLineCountALineEndAsOnePosition)
{
    MultiLineTextBox box;
    box.setText(QStringLiteral("xAB\r\nyab"));

    // Positions are x 0, A 1, B 2, line end 3, y 4, so 4 is the start of the second line. Counting
    // CR and LF separately would make it the LF.
    box.setSelStart(4);
    box.setSelLength(2);

    EXPECT_EQ(box.SelText(), "ya");
    EXPECT_EQ(box.LineFromChar(box.SelStart()), 1);
    EXPECT_EQ(box.LineFromChar(3), 0) << "the line end belongs to its line";
    // A position past the end of the text has no line.
    EXPECT_EQ(box.LineFromChar(99), -1);
    box.setSelStart(1);
    // Five positions give six characters, because SelText writes the one line end as CR LF.
    box.setSelLength(5);
    EXPECT_EQ(box.SelText(), "AB\r\nya");
}

// What the program types ending in ")" closes a call; the ")" a person
// types right after closes it too and stands once. Any other key, or the
// caret moved, and a typed ")" is the person's own.
TEST(MultiLineText, AParenthesisTypedRightAfterTheProgramsClosingOneOvertypesIt)
{
    struct Case {
        const char *programTypes;
        std::function<void(MultiLineTextBox &)> person;
        const char *text;
    };
    // The inner function keeps only the pointer, which is fine for the string literals passed
    // here.
    const auto typesText = [](const char *keys) { return [keys](MultiLineTextBox &b) { QTest::keyClicks(&b, keys); }; };
    const Case cases[] = {
        {"\"Descrizione\")", typesText(")"), "x(\"Descrizione\")"},
        {"\"Descrizione\")", typesText("))"), "x(\"Descrizione\"))"},
        {"\"Descrizione\")", typesText(" )"), "x(\"Descrizione\") )"},
        {"Codice", typesText(")"), "x(Codice)"},
        {"\"Descrizione\")",
         [](MultiLineTextBox &b) {
             // Left and Right bring the caret back to where it was, yet the move alone ends the
             // overtyping, so the typed parenthesis is added.
             QTest::keyClick(&b, Qt::Key_Left);
             QTest::keyClick(&b, Qt::Key_Right);
             QTest::keyClicks(&b, ")");
         },
         "x(\"Descrizione\"))"},
    };
    for (const Case &c : cases) {
        MultiLineTextBox box;
        box.setText(QStringLiteral("x("));
        box.setSelStart(2);
        box.typeAtCaret(QString::fromLatin1(c.programTypes));
        c.person(box);
        EXPECT_EQ(box.Text(), QString::fromLatin1(c.text)) << c.programTypes;
    }

    // The characters before the caret go first, the text replaces the selection.
    MultiLineTextBox box;
    box.setText(QStringLiteral("ds.ColValue(\r\nfine"));
    box.setSelStart(12);
    // The 9 characters before the caret, "ColValue(", are removed first, which leaves "ds." in
    // front of the new text.
    box.typeAtCaret(QStringLiteral("GetReference("), 9);
    EXPECT_EQ(box.Text(), "ds.GetReference(\r\nfine");
    // "ds.GetReference(" fills positions 0 to 15 and the line end is 16, so "fine" starts at 17.
    // Replacing it with three characters leaves the caret at 20.
    box.setSelStart(17);   // "fine"
    box.setSelLength(4);
    box.typeAtCaret(QStringLiteral("end"));
    EXPECT_EQ(box.Text(), "ds.GetReference(\r\nend");
    EXPECT_EQ(box.SelStart(), 20) << "the caret behind the text";
}

TEST(MultiLineText, ALockedBoxMovesTheCaretButKeepsItsText)
{
    MultiLineTextBox box;
    box.setText(QStringLiteral("uno\r\ndue"));
    box.setLocked(true);
    box.setSelStart(0);

    QTest::keyClick(&box, Qt::Key_Down);
    // Typed after the caret has moved, so the key reaches a box that responds to keys and is
    // refused only as an edit.
    QTest::keyClick(&box, Qt::Key_X);

    EXPECT_EQ(box.LineFromChar(box.SelStart()), 1);
    EXPECT_EQ(box.Text(), "uno\r\ndue");
    EXPECT_TRUE(box.Locked());
}
