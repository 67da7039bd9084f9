#include "CommandTestSupport.h"

#include "vy_command/VyCommandBitmaps.h"

#include "ui/runtime/Colors.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>

namespace {

using namespace vy;
using vytest::CommandOnForm;

enum class State { Rest, Focused, Hovered, Pressed, Disabled };
constexpr State kStates[] = {State::Rest, State::Focused, State::Hovered, State::Pressed, State::Disabled};
const char *const kStateNames[] = {"rest", "focused", "hovered", "pressed", "disabled"};

// The control as it shows over its form, on a transparent image. A shaped
// widget renders only its shape, placed from the shape's top-left corner.
QImage rendered(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QPoint offset = w->mask().isEmpty() ? QPoint() : w->mask().boundingRect().topLeft();
    w->render(&img, offset, QRegion(), QWidget::DrawChildren);
    return img;
}

// Whether some pixel inside `r` has exactly the colour `c` (caption strokes).
bool hasColour(const QImage &img, const QRect &r, const QColor &c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (c.rgb() & 0xFFFFFF)) return true;
    return false;
}

class CommandDrawing : public CommandOnForm {
protected:
    // Brings the button into `state` the way a user would.
    void enter(State s)
    {
        button->setEnabled(true);
        other->setFocus();
        QTest::mouseMove(button, QPoint(-20, -20)); // a hover in progress ends
        switch (s) {
        case State::Rest: break;
        case State::Focused: button->setFocus(Qt::TabFocusReason); break;
        case State::Hovered: QTest::mouseMove(button, centre()); break;
        case State::Pressed:
            button->setFocus(Qt::TabFocusReason);
            QTest::keyPress(button, Qt::Key_Space);
            break;
        case State::Disabled: button->setEnabled(false); break;
        }
    }
    void leave(State s)
    {
        if (s == State::Pressed) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyRelease(button, Qt::Key_Space); // ends the press (and clicks)
        }
    }
};

TEST_F(CommandDrawing, EveryLookInEveryStateFollowsTheDrawingRules)
{
    struct Look { int32_t type; QSize size; };
    const Look looks[] = {
        {ictBigConfirm, {104, 33}},   {ictBigCancel, {104, 33}},     {ictBigBase, {104, 33}},
        {ictBigBaseLong, {140, 32}},  {ictBigComboLeft, {104, 33}},  {ictBigComboRight, {104, 33}},
        {ictSmallBase, {56, 24}},     {ictSmallBaseShort, {36, 26}}, {ictSmallBaseLong, {90, 25}},
        {ictSmallComboLeft, {90, 25}}, {ictSmallComboRight, {90, 25}}, {ictCustom, {80, 30}},
    };
    // The custom look: a red square frame on magenta, magenta see-through.
    QImage custom(80, 30, QImage::Format_RGB32);
    custom.fill(QColor(255, 0, 255));
    QPainter(&custom).fillRect(QRect(4, 4, 72, 22), QColor(160, 0, 0));
    const QSize cell(160, 50);
    QImage sheet(cell.width() * 5, cell.height() * int(std::size(looks)), QImage::Format_ARGB32);
    sheet.fill(QColor(236, 233, 216));
    QPainter sheetPainter(&sheet);

    for (size_t row = 0; row < std::size(looks); ++row) {
        const Look &look = looks[row];
        button->resize(look.size);
        button->setCaption(look.type == ictSmallBaseShort ? QStringLiteral("&Ok") : QStringLiteral("&Conferma"));
        if (look.type == ictCustom) {
            button->setPicture(std::make_shared<ui::Picture>(custom));
            button->setMaskColor(ui::RGB(255, 0, 255));
        } else {
            button->setMaskColor(ui::RGB(255, 255, 255));
        }
        button->setCommandType(look.type);
        for (size_t col = 0; col < std::size(kStates); ++col) {
            const State s = kStates[col];
            enter(s);
            const QImage img = rendered(button);
            sheetPainter.drawImage(QPoint(int(col) * cell.width() + 8, int(row) * cell.height() + 8), img);
            const std::string where = std::to_string(look.type) + " " + kStateNames[col];

            // See-through: the rounded corner (or the custom look's magenta).
            const bool squareLeft = look.type == ictBigCancel || look.type == ictBigComboRight ||
                                    look.type == ictSmallComboRight;
            if (s != State::Disabled) {
                EXPECT_EQ(qAlpha(img.pixel(squareLeft ? img.width() - 1 : 0, 0)), 0) << where;
            } else {
                // A disabled picture is ANDed onto the button face: the
                // see-through colour no longer matches and the corner shows.
                const QRgb face = ui::colorFromOle(ui::vbButtonFace).rgb();
                const QRgb corner = look.type == ictCustom ? qRgb(255, 0, 255) : qRgb(255, 255, 255);
                EXPECT_EQ(img.pixel(squareLeft ? img.width() - 1 : 0, 0), (face & corner) | 0xFF000000u) << where;
            }
            // No border without BorderOnFocus, focused or not.
            EXPECT_FALSE(button->borderVisible()) << where;
            // The caption is centred and drawn in the state's colour.
            const QRect cap = button->captionRect();
            EXPECT_TRUE(button->captionVisible()) << where;
            EXPECT_LE(std::abs(cap.center().x() - button->rect().center().x()), 1) << where;
            EXPECT_LE(std::abs(cap.center().y() - button->rect().center().y()), 1) << where;
            const QColor expected = s == State::Focused   ? QColor(255, 255, 0)
                                    : s == State::Hovered ? QColor(255, 224, 192)
                                    : s == State::Pressed ? QColor(255, 224, 192)
                                    : s == State::Disabled ? ui::colorFromOle(ui::vbGrayText)
                                                           : QColor(255, 255, 255);
            if (s != State::Disabled) {
                EXPECT_EQ(button->captionColor(), expected) << where;
            }
            EXPECT_TRUE(hasColour(img, cap, expected)) << where;
            // Pressed: the On picture and a caption half a point smaller.
            if (s == State::Pressed) {
                EXPECT_EQ(button->captionFont().pointSizeF(), 8.5) << where;
                if (look.type != ictCustom) {
                    EXPECT_EQ(button->currentPicture()->image(),
                              commandResources().load(QLatin1String(presetBitmaps(look.type)->onName))->image())
                        << where;
                }
            } else {
                EXPECT_EQ(button->captionFont().pointSizeF(), 9.0) << where;
            }
            leave(s);
        }
    }
    sheetPainter.end();
    const QString path = ui::testing::saveArtifact(sheet, QStringLiteral("vy_command_looks.png"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CommandDrawing, PressedShowsTheOnBitmapAndReleaseTheOff)
{
    button->setCommandType(ictBigBase);
    const QImage off = rendered(button);
    button->setFocus(Qt::TabFocusReason);

    QTest::keyPress(button, Qt::Key_Space);
    const QImage on = rendered(button);
    QTest::keyRelease(button, Qt::Key_Space);

    // The On bar is darker in the middle of its top half.
    const QPoint probe(10, 8);
    EXPECT_LT(on.pixelColor(probe).lightness(), off.pixelColor(probe).lightness());
    EXPECT_EQ(rendered(button).pixelColor(probe), off.pixelColor(probe));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CommandDrawing, BorderOnFocusDrawsARaisedBorderAlwaysWithThePictureInside)
{
    button->setCommandType(ictBigBase);
    button->setBorderOnFocus(true);

    const QImage img = rendered(button);
    const int w = img.width(), h = img.height();

    EXPECT_TRUE(button->borderVisible());
    EXPECT_EQ(img.pixelColor(0, h / 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(w / 2, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(w - 1, h / 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(w / 2, h - 1), QColor(Qt::black));
    // The bitmap starts one pixel in: its rounded corner is see-through there.
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
    // And the caption is centred inside the border.
    EXPECT_LE(std::abs(button->captionRect().center().x() - w / 2), 1);
}

TEST_F(CommandDrawing, WithoutAPictureTheBorderIsTheOutlineWhateverShowBorderSays)
{
    // A custom look whose pictures were never set draws no picture.
    button->setCommandType(ictCustom);
    button->ShowBorder(false);

    EXPECT_EQ(button->currentPicture(), nullptr);
    EXPECT_TRUE(button->borderVisible());
    const QImage img = rendered(button);
    EXPECT_EQ(img.pixelColor(button->width() - 1, 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(0, 5), QColor(Qt::white));
}

TEST_F(CommandDrawing, StretchFalseKeepsTheFaceAroundASmallPictureAndCutsALargeOne)
{
    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(QColor(0, 128, 0));
    button->setPicture(std::make_shared<ui::Picture>(pic));
    button->setStretch(false);
    button->setCommandType(ictCustom);

    const QImage big = rendered(button);
    button->resize(10, 5);
    const QImage small = rendered(button);
    button->setStretch(true);
    button->resize(40, 20);
    const QImage stretched = rendered(button);

    EXPECT_EQ(big.pixelColor(5, 5), QColor(0, 128, 0));
    EXPECT_EQ(big.pixelColor(100, 30), ui::colorFromOle(ui::vbButtonFace)); // not see-through
    EXPECT_EQ(small.size(), QSize(10, 5));
    EXPECT_EQ(small.pixelColor(9, 4), QColor(0, 128, 0));
    EXPECT_EQ(stretched.pixelColor(39, 19), QColor(0, 128, 0));
}

TEST_F(CommandDrawing, ALongCaptionWrapsWithinTheControlAndStaysCentred)
{
    button->setCommandType(ictSmallBaseShort); // 36 x 26
    button->resize(36, 60);

    button->setCaption(QStringLiteral("Salva tutto"));

    const QRect cap = button->captionRect();
    EXPECT_EQ(cap.width(), 34);
    EXPECT_GT(cap.height(), QFontMetrics(button->captionFont()).height()); // more than one line
    EXPECT_LE(std::abs(cap.center().y() - button->rect().center().y()), 1);
}

TEST_F(CommandDrawing, AnEmptyCaptionHidesTheLabel)
{
    button->setCaption(QString());

    EXPECT_FALSE(button->captionVisible());
    EXPECT_TRUE(button->Caption().isEmpty());
}

TEST_F(CommandDrawing, AControlWithoutSizeIsNeitherPaintedNorInitialised)
{
    ctlVyCommand empty(form.get());
    empty.resize(0, 20);
    empty.show();

    EXPECT_EQ(empty.currentPicture(), nullptr);
    empty.resize(104, 33);
    EXPECT_NE(empty.currentPicture(), nullptr);
}

TEST_F(CommandDrawing, DuringClickTheBackgroundIsOpaque)
{
    button->setCommandType(ictBigBase);
    bool transparentDuringClick = true;
    QImage during;
    QObject::connect(button, &ctlVyCommand::Click, button, [&] {
        transparentDuringClick = button->backgroundTransparent();
        during = rendered(button);
    });

    button->AccessKeyPress(13);

    EXPECT_FALSE(transparentDuringClick);
    EXPECT_EQ(qAlpha(during.pixel(0, 0)), 255);
    EXPECT_TRUE(button->backgroundTransparent());
    EXPECT_EQ(qAlpha(rendered(button).pixel(0, 0)), 0);
}

} // namespace
