/*
 * Checks the button without a host form: its defaults, change notices, preset looks, saving and
 * loading through a property bag, and error prompts. Setters mostly store a value and announce it,
 * while the visible picture changes when a look is applied, either by setCommandType or by the
 * first repaint. Tests that load a bag therefore show the button before checking what it draws. A
 * signal spy records the change notices and a recording prompt object captures message boxes.
 */
#include "CommandTestSupport.h"

#include "vy_command/VyCommandBitmaps.h"

#include "ui/runtime/PropertyBag.h"

#include <QImage>
#include <QSignalSpy>

namespace {

using namespace vy;
using com::Variant;

// Each call makes a new Picture, so pointer comparisons tell two results apart even when size and
// colour match.
ui::PicturePtr solidPicture(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return std::make_shared<ui::Picture>(img);
}

// A button that is not shown: its look is applied only by the first repaint.
class CommandAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        // The fixture keeps its own shared pointer to the recorder so that tests can read the
        // boxes it collected.
        ui::setPrompts(prompts);
    }
    std::shared_ptr<ui::RecordingPrompts> prompts;
    // Has to be declared before spy: members are built in declaration order, and spy attaches to
    // this control as it is initialised.
    ctlVyCommand button;
    // Lists the property name from each notice in order, with repeats kept.
    QStringList changed()
    {
        QStringList out;
        for (const auto &args : spy) out << args.at(0).toString();
        return out;
    }
    QSignalSpy spy{&button, &ui::UserControl::propertyChanged};
};

TEST_F(CommandAlone, StartsWithTheInitialValues)
{
    EXPECT_EQ(button.Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(button.Font()->Size(), 9.0);
    EXPECT_TRUE(button.Font()->Bold());
    // Colours are packed with red in the low byte. 16777215 is 0xFFFFFF, white; 65535 is 0x00FFFF,
    // so red 255, green 255, blue 0, yellow; 12640511 is 0xC0E0FF, so red 255, green 224, blue
    // 192.
    EXPECT_EQ(button.Color(), 16777215u);
    EXPECT_EQ(button.MaskColor(), 16777215u);
    EXPECT_EQ(button.FocusColor(), 65535u);
    EXPECT_EQ(button.MoveForeColor(), 12640511u);
    EXPECT_TRUE(button.FocusOnMove());
    EXPECT_TRUE(button.Enabled());
    EXPECT_TRUE(button.Stretch());
    EXPECT_EQ(button.CommandType(), ictBigBase);
    EXPECT_FALSE(button.BorderOnFocus());
    EXPECT_EQ(button.PictureView(), vptPicture);
    EXPECT_EQ(button.Picture(), nullptr);
    EXPECT_EQ(button.PictureDown(), nullptr);
    EXPECT_EQ(button.PictureFocus(), nullptr);
    // Null although the type is already ictBigBase: a preset's bitmap is loaded when the look is
    // applied, not at construction.
    EXPECT_EQ(button.currentPicture(), nullptr);
}

TEST_F(CommandAlone, SettersTellTheHostWhichPropertyChanged)
{
    // Leaves no entry in the expected list: changing the view is not announced as a property
    // change.
    button.setPictureView(1);
    button.setColor(1);
    button.setFocusColor(2);
    button.setMoveForeColor(3);
    button.setMaskColor(4);
    button.setStretch(false);
    // Enabled is already true, yet a notice is expected, so setters announce assignments that
    // change nothing too.
    button.setEnabled(true);
    button.setCaption(QStringLiteral("x"));
    button.setBorderOnFocus(true);
    button.setFocusOnMove(false);
    button.setFont(std::make_shared<ui::StdFont>(QStringLiteral("Arial"), 10));
    button.setPicture(solidPicture({8, 8}, Qt::red));
    button.setPictureDown(solidPicture({8, 8}, Qt::red));
    button.setPictureFocus(solidPicture({8, 8}, Qt::red));
    button.setCommandType(ictSmallBase);

    EXPECT_EQ(changed(), QStringList({"Color", "FocusColor", "MoveForeColor", "MaskColor", "Stretch", "Enabled",
                                      "Caption", "BorderOnFocus", "FocusOnMove", "Font", "Picture", "PictureDown",
                                      "PictureFocus", "CommandType"}));
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(CommandAlone, PresetLooksLoadTheirBitmapsAndClearOrKeepTheFocusPicture)
{
    const ui::PicturePtr focus = solidPicture({8, 8}, Qt::green);
    // keepsFocus tells whether the 8 by 8 focus picture survives the switch to the preset. In this
    // table only the big confirm and cancel looks keep it.
    struct Case { int32_t type; QSize size; bool keepsFocus; };
    const Case cases[] = {
        {ictBigConfirm, {104, 33}, true}, {ictBigCancel, {104, 33}, true},  {ictBigBase, {104, 33}, false},
        {ictBigBaseLong, {140, 32}, false}, {ictSmallBaseShort, {36, 26}, false}, {ictSmallComboRight, {90, 25}, false},
    };
    for (const auto &c : cases) {
        button.setPictureFocus(focus);
        // Setting the picture only stores it. Passing through the custom look makes it the active
        // focus picture, which the preset then keeps or drops.
        button.setCommandType(ictCustom); // the focus picture becomes the look's
        button.setCommandType(c.type);

        ASSERT_NE(button.currentPicture(), nullptr) << c.type;
        // Checked before switching to the focus view. From the second round on, the previous round
        // ended in that view, so this also requires the new look to show its own bitmap and not
        // the 8 by 8 picture.
        EXPECT_EQ(button.currentPicture()->size(), c.size) << c.type;
        button.setPictureView(vptPictureFocus);
        EXPECT_EQ(button.currentPicture() == focus, c.keepsFocus) << c.type;
    }
}

TEST_F(CommandAlone, AtRunTimeTheConfirmAndCancelLooksChangeNeitherCaptionNorFlags)
{
    button.setCaption(QStringLiteral("Salva"));

    // The button is in run mode here, so the two looks must leave the host's own caption and flags
    // alone; the next test covers design time, where they do set them.
    button.setCommandType(ictBigConfirm);
    button.setCommandType(ictBigCancel);

    EXPECT_EQ(button.Caption(), QStringLiteral("Salva"));
    EXPECT_FALSE(button.Default());
    EXPECT_FALSE(button.Cancel());
}

TEST_F(CommandAlone, AtDesignTimeTheLooksSetCaptionsFlagsStretchAndSize)
{
    // Declared before the buttons so that it is destroyed after them. In the reverse order the
    // window would try to delete children that live on the stack.
    QWidget window;
    ctlVyCommand confirm(&window), cancel(&window), custom(&window);
    // Switches the three controls to design mode; it has to precede setCommandType, which behaves
    // differently in the two modes.
    for (ctlVyCommand *b : {&confirm, &cancel, &custom}) b->setAmbientUserMode(false);
    // Starts at a size unlike the 40 by 20 picture, so the final size can only come from the
    // picture.
    custom.resize(10, 10);
    custom.setPicture(solidPicture({40, 20}, Qt::red));

    confirm.setCommandType(ictBigConfirm);
    cancel.setCommandType(ictBigCancel);
    custom.setCommandType(ictCustom);  // Stretch goes off
    custom.setCommandType(ictCustom);  // Stretch is off: the control takes the picture's size

    EXPECT_EQ(confirm.Caption(), QStringLiteral("&Conferma"));
    EXPECT_TRUE(confirm.Default());
    EXPECT_EQ(cancel.Caption(), QStringLiteral("&Annulla"));
    EXPECT_TRUE(cancel.Cancel());
    EXPECT_FALSE(custom.Stretch());
    EXPECT_EQ(custom.size(), QSize(40, 20));
}

TEST_F(CommandAlone, PictureViewChoosesAmongTheLooksPicturesAndIgnoresOtherValues)
{
    button.setCommandType(ictSmallBase);
    const ui::PicturePtr off = button.currentPicture();

    button.setPictureView(vptPictureDown);
    const ui::PicturePtr on = button.currentPicture();
    // 3 is not one of the views: the property stores it, but the picture from the previous view
    // stays up.
    button.setPictureView(3);

    EXPECT_EQ(on->size(), QSize(56, 24));
    EXPECT_NE(on, off);
    EXPECT_EQ(button.PictureView(), 3);
    EXPECT_EQ(button.currentPicture(), on);
}

TEST_F(CommandAlone, ANewCustomPictureShowsOnlyOnceTheLookIsAppliedAgain)
{
    const ui::PicturePtr first = solidPicture({10, 10}, Qt::red);
    // Same size as the first picture, so only the pointer shows which of the two is on display.
    const ui::PicturePtr second = solidPicture({10, 10}, Qt::blue);
    button.setPicture(first);
    button.setCommandType(ictCustom);

    // Stores the picture without touching the display; until setCommandType runs again the button
    // goes on showing the first one.
    button.setPicture(second);
    const ui::PicturePtr shownAfterSet = button.currentPicture();
    button.setCommandType(ictCustom);

    EXPECT_EQ(shownAfterSet, first);
    EXPECT_EQ(button.currentPicture(), second);
}

TEST_F(CommandAlone, SavesFourteenValuesInOrderWithTheirTypes)
{
    button.setCaption(QStringLiteral("&Annulla"));
    button.setStretch(false);
    button.setMoveForeColor(0x123456);
    ui::PropertyBag bag;

    button.WriteProperties(bag);

    // These names are the keys of saved controls, so changing one would stop existing saves from
    // loading that value. The hover colour is saved as MoveColor although its change notice says
    // MoveForeColor.
    EXPECT_EQ(bag.names(), QStringList({"Picture", "PictureDown", "PictureFocus", "Stretch", "BorderOnFocus",
                                        "FocusOnMove", "Caption", "Font", "Color", "FocusColor", "MoveColor",
                                        "MaskColor", "Enabled", "CommandType"}));
    // An unset picture is written as Nothing instead of being left out, so the list of names does
    // not depend on the values.
    EXPECT_EQ(bag.ReadProperty("Picture"), Variant::nothing());
    // Stretch and FocusOnMove are saved as 16-bit integers, 0 or 1, whereas Enabled below is saved
    // as a Boolean.
    EXPECT_EQ(bag.ReadProperty("Stretch"), Variant(int16_t(0)));
    EXPECT_EQ(bag.ReadProperty("FocusOnMove"), Variant(int16_t(1)));
    EXPECT_EQ(bag.ReadProperty("Caption"), Variant(QStringLiteral("&Annulla")));
    EXPECT_EQ(bag.ReadProperty("MoveColor"), Variant(int32_t(0x123456)));
    EXPECT_EQ(bag.ReadProperty("Enabled"), Variant(true));
    EXPECT_EQ(bag.ReadProperty("CommandType"), Variant(int32_t(ictBigBase)));
    EXPECT_EQ(bag.readFont("Font", nullptr)->Name(), QStringLiteral("Times New Roman"));
}

TEST_F(CommandAlone, LoadingTakesTheSavedValuesWithoutApplyingTheLook)
{
    ctlVyCommand source;
    source.setCaption(QStringLiteral("&Stampa"));
    source.setBorderOnFocus(true);
    source.setColor(0x0000FF);
    source.setCommandType(ictSmallBaseLong);
    source.setPicture(solidPicture({12, 12}, Qt::red));
    ui::PropertyBag bag;
    source.WriteProperties(bag);
    // Going through text checks that the values survive the written form, and not just a copy in
    // memory.
    const ui::PropertyBag stored = ui::PropertyBag::fromText(bag.toText());
    // From here on the spy holds only notices raised by the load.
    spy.clear();

    button.ReadProperties(stored);

    EXPECT_EQ(button.Caption(), QStringLiteral("&Stampa"));
    EXPECT_TRUE(button.BorderOnFocus());
    EXPECT_EQ(button.CommandType(), ictSmallBaseLong);
    EXPECT_EQ(button.Picture()->size(), QSize(12, 12));
    EXPECT_EQ(button.currentPicture(), nullptr); // nothing applied yet
    EXPECT_TRUE(spy.isEmpty());                  // and no change notice
    button.resize(90, 25);
    button.show();
    // The 90 by 25 bitmap belongs to the loaded look; the stored 12 by 12 picture is not drawn by
    // it.
    EXPECT_EQ(button.currentPicture()->size(), QSize(90, 25)); // the first repaint applies the look
    // The saved 0x0000FF has only its low byte set, which is red.
    EXPECT_EQ(button.captionColor(), QColor(255, 0, 0));
}

TEST_F(CommandAlone, OldSavesWithAPictureButNoLookComeBackAsCustomButtons)
{
    struct Case { const char *text; int32_t type; };
    // A saved picture without a usable CommandType means custom, but a readable type wins: 7&
    // stays ictSmallBase. Picture = Nothing counts as no picture, so the default look remains.
    const Case cases[] = {
        {"Picture = Picture(\"%1\")\n", ictCustom},
        {"Picture = Picture(\"%1\")\nCommandType = 7&\n", ictSmallBase},
        {"Picture = Picture(\"%1\")\nCommandType = \"x\"\n", ictCustom},   // unreadable counts as missing
        {"Caption = \"Ok\"\n", ictBigBase},
        {"Picture = Nothing\n", ictBigBase},
    };
    // Picture data travels as base64 inside the text and replaces %1 in each case that has it.
    const QString png = QString::fromLatin1(ui::pictureToData(*solidPicture({4, 4}, Qt::red)).toBase64());
    for (const auto &c : cases) {
        // A new control for each case, so that no type or picture carries over from the one
        // before.
        ctlVyCommand b;
        b.ReadProperties(ui::PropertyBag::fromText(QString::fromLatin1(c.text).arg(png)));
        EXPECT_EQ(b.CommandType(), c.type) << c.text;
    }
}

TEST_F(CommandAlone, MissingOrMalformedValuesLoadAsDefaults)
{
    // The starting values differ from the defaults, so the checks can tell a value that was reset
    // from one that was merely left alone.
    button.setStretch(false);
    button.setFocusOnMove(false);
    button.setEnabled(false);
    button.setCaption(QStringLiteral("old"));
    // Each entry fails differently: wrong type, a number far beyond any colour, data that yields
    // no picture, an unknown look, and a line without an equals sign, which must not stop the rest
    // from loading. BorderOnFocus = 7% is the readable one.
    const ui::PropertyBag bag = ui::PropertyBag::fromText(QStringLiteral(
        "Stretch = \"yes\"\nBorderOnFocus = 7%\nColor = \"red\"\nFont = 3&\nMaskColor = 1e99\n"
        "Picture = Picture(\"bm90IGEgcGljdHVyZQ==\")\nCommandType = 42&\nbroken line\n"));

    button.ReadProperties(bag);

    EXPECT_TRUE(button.Stretch());          // unreadable: its default
    EXPECT_TRUE(button.BorderOnFocus());    // any non-zero number is true
    EXPECT_TRUE(button.FocusOnMove());      // missing: its default
    EXPECT_TRUE(button.Caption().isEmpty());
    EXPECT_EQ(button.Color(), 16777215u);
    EXPECT_EQ(button.MaskColor(), 16777215u);
    EXPECT_EQ(button.Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(button.Picture(), nullptr);
    EXPECT_EQ(button.CommandType(), 42);    // kept even outside the looks
    button.resize(104, 33);
    button.show();
    EXPECT_TRUE(button.Enabled());
    // Neither the bad values nor the unknown look 42 may open a message box, during loading or on
    // the first repaint.
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(CommandAlone, AFreshControlLoadedWithAnUnknownLookDrawsNoPictureAndShowsItsBorder)
{
    // Has never had a look applied, so there is no earlier picture that could remain on display
    // when the unknown type 12 supplies none.
    ctlVyCommand fresh;
    fresh.ReadProperties(ui::PropertyBag::fromText(QStringLiteral("CommandType = 12&\nCaption = \"Ok\"\n")));

    fresh.resize(104, 33);
    fresh.show();

    EXPECT_EQ(fresh.CommandType(), 12);
    EXPECT_EQ(fresh.currentPicture(), nullptr);
    EXPECT_TRUE(fresh.borderVisible());
    EXPECT_TRUE(fresh.captionVisible());
}

TEST_F(CommandAlone, ErrorsAreShownWithTheRoutinesNameAndNumber)
{
    button.resize(104, 33);
    button.setCaption(QStringLiteral("Ok"));

    // A null font is accepted by the setter and fails later, when the caption is drawn; the
    // failure ends as a message box and does not reach the caller.
    button.setFont(nullptr);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const auto &box = prompts->msgBoxes()[0];
    // Only the routine name and number are fixed; the description after them is left open. 91 is
    // the classic Visual Basic error for an object that is not set.
    EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("ViewCaption: (91) "))) << box.prompt.toStdString();
    EXPECT_EQ(box.style, ui::vbOKOnly);
    EXPECT_EQ(button.Font(), nullptr); // the new value stays stored
}

} // namespace
