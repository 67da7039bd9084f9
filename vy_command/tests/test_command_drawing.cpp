#include "CommandTestSupport.h"

#include "vy_command/VyCommandBitmaps.h"

#include "ui/runtime/Colors.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>

#include <cmath>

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

// How far apart two colours read, as the ratio of their relative luminances
// (1 the same, 21 black on white; 3 is the least for large text to read).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of the picture's opaque pixels inside `r`: the bar under
// the caption.
QColor meanColour(const QImage &img, const QRect &r)
{
    double red = 0, green = 0, blue = 0;
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) < 128) continue;
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
            ++n;
        }
    return n ? QColor(int(red / n), int(green / n), int(blue / n)) : QColor();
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
        double restSize = 0;
        for (size_t col = 0; col < std::size(kStates); ++col) {
            const State s = kStates[col];
            enter(s);
            const QImage img = rendered(button);
            sheetPainter.drawImage(QPoint(int(col) * cell.width() + 8, int(row) * cell.height() + 8), img);
            const std::string where = std::to_string(look.type) + " " + kStateNames[col];

            // See-through: the rounded corner (or the custom look's magenta),
            // disabled or not.
            const bool squareLeft = look.type == ictBigCancel || look.type == ictBigComboRight ||
                                    look.type == ictSmallComboRight;
            EXPECT_EQ(qAlpha(img.pixel(squareLeft ? img.width() - 1 : 0, 0)), 0) << where;
            // No border without BorderOnFocus, focused or not.
            EXPECT_FALSE(button->borderVisible()) << where;
            // The caption is centred, inside the button, and drawn in the
            // state's colour.
            const QRect cap = button->captionRect();
            EXPECT_TRUE(button->captionVisible()) << where;
            EXPECT_TRUE(button->rect().contains(cap)) << where;
            EXPECT_LE(std::abs(cap.center().x() - button->rect().center().x()), 1) << where;
            EXPECT_LE(std::abs(cap.center().y() - button->rect().center().y()), 1) << where;
            const QColor expected = s == State::Focused   ? QColor(255, 255, 0)
                                    : s == State::Hovered ? QColor(255, 224, 192)
                                    : s == State::Pressed ? QColor(255, 224, 192)
                                    : s == State::Disabled ? button->captionColor()
                                                           : QColor(255, 255, 255);
            EXPECT_EQ(button->captionColor(), expected) << where;
            EXPECT_TRUE(hasColour(img, cap, expected)) << where;
            // The greyed caption reads on its greyed bar.
            if (s == State::Disabled) {
                EXPECT_GE(contrast(button->captionColor(), meanColour(button->surfaceImage(), cap)), 3.0) << where;
            }
            // Pressed: the On picture and a caption half a point smaller.
            const double size = button->captionFont().pointSizeF();
            if (s == State::Rest) restSize = size;
            if (s == State::Pressed) {
                EXPECT_LE(size, restSize - 0.5) << where;
                if (look.type != ictCustom) {
                    EXPECT_EQ(button->currentPicture()->image(),
                              commandResources().load(QLatin1String(presetBitmaps(look.type)->onName))->image())
                        << where;
                }
            } else {
                EXPECT_EQ(size, restSize) << where;
            }
            // The big looks hold the caption at its own size.
            EXPECT_TRUE(look.size.height() < 32 || restSize == 9.0) << where;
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

// The looks as they show on the panels of forms: white, grey and dark.
// Every look in its states, and a joined pair of combo bars, on each ground.
TEST_F(CommandDrawing, LooksSitOnWhiteGreyAndDarkPanelsWithoutRimOrBox)
{
    struct Ground {
        const char *name;
        QColor colour;
    };
    const Ground grounds[] = {{"white", QColor(255, 255, 255)}, {"grey", QColor(160, 160, 160)}, {"dark", QColor(40, 42, 54)}};
    const int32_t types[] = {ictBigConfirm, ictBigBase, ictBigBaseLong, ictSmallBase, ictSmallBaseShort,
                             ictSmallBaseLong, ictSmallComboLeft};
    const State states[] = {State::Rest, State::Focused, State::Pressed, State::Disabled};
    const QSize cell(160, 46);

    for (const Ground &g : grounds) {
        auto *panel = new QWidget(form.get());
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, g.colour);
        panel->setPalette(pal);
        panel->setGeometry(0, 0, cell.width() * int(std::size(states)), cell.height() * (int(std::size(types)) + 1));
        std::vector<ctlVyCommand *> buttons;
        for (size_t row = 0; row < std::size(types); ++row) {
            for (size_t col = 0; col < std::size(states); ++col) {
                auto *b = new ctlVyCommand(panel);
                b->move(int(col) * cell.width() + 8, int(row) * cell.height() + 6);
                b->setCaption(types[row] == ictSmallBaseShort ? QStringLiteral("&Ok") : QStringLiteral("&Conferma"));
                b->applyDesignLook(types[row]);
                b->SizeToPicture();
                if (states[col] == State::Disabled) b->setEnabled(false);
                buttons.push_back(b);
            }
        }
        // A joined pair: the confirm and cancel looks side by side.
        auto *left = new ctlVyCommand(panel);
        auto *right = new ctlVyCommand(panel);
        left->applyDesignLook(ictBigConfirm);
        right->applyDesignLook(ictBigCancel);
        left->SizeToPicture();
        right->SizeToPicture();
        const int pairTop = int(std::size(types)) * cell.height() + 6;
        left->move(8, pairTop);
        right->move(8 + left->width(), pairTop);
        panel->show();
        ui::testing::settle();
        // The panel as its window shows it, every button at rest or disabled
        // (on a real display server also the screen's own pixels).
        form->setFixedSize(panel->size());
        ui::testing::settle();
        ui::testing::saveWindowArtifact(form.get(),
                                        QStringLiteral("vy_command_looks_%1_window.png").arg(QLatin1String(g.name)));
        QImage sheet = panel->grab().toImage();
        QPainter sheetPainter(&sheet);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const State s = states[i % std::size(states)];
            if (s == State::Focused) buttons[i]->setFocus(Qt::TabFocusReason);
            if (s == State::Pressed) {
                buttons[i]->setFocus(Qt::TabFocusReason);
                QTest::keyPress(buttons[i], Qt::Key_Space);
            }
            const QImage shown = panel->grab(buttons[i]->geometry()).toImage();
            sheetPainter.drawImage(buttons[i]->pos(), shown);
            const QImage surface = buttons[i]->surfaceImage();
            const std::string where = std::string(g.name) + " " + std::to_string(types[i / std::size(states)]) + " " +
                                      kStateNames[int(s)];
            // The softened edge (bar pixels beside see-through ones) fades
            // into the ground: it is never lighter than both the ground and
            // the bar beside it on its row, as an edge faded into white is.
            const auto isRim = [&](int x, int y) {
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n(x + d.x(), y + d.y());
                    if (surface.rect().contains(n) && qAlpha(surface.pixel(n)) == 0) return true;
                }
                return false;
            };
            int worstRim = -255;
            for (int y = 0; y < surface.height(); ++y) {
                int barLightness = g.colour.lightness();
                std::vector<int> rims;
                for (int x = 0; x < surface.width(); ++x) {
                    if (qAlpha(surface.pixel(x, y)) == 0 || buttons[i]->captionRect().contains(x, y)) continue;
                    const int l = shown.pixelColor(x, y).lightness();
                    if (isRim(x, y)) rims.push_back(l);
                    else barLightness = std::max(barLightness, l);
                }
                for (int l : rims) worstRim = std::max(worstRim, l - barLightness);
            }
            EXPECT_LE(worstRim, 8) << where;
            // A rounded end leaves the ground showing in its corner, disabled or not.
            EXPECT_EQ(shown.pixelColor(0, 0), g.colour) << where;
            if (s == State::Pressed) QTest::keyRelease(buttons[i], Qt::Key_Space);
        }
        // The joint of the pair: the two bars' facing columns match row by row.
        const QImage pair = panel->grab(QRect(left->pos(), QSize(left->width() + right->width(), left->height()))).toImage();
        int worstStep = 0;
        for (int y = 0; y < pair.height(); ++y)
            worstStep = std::max(worstStep, std::abs(pair.pixelColor(left->width() - 1, y).lightness() -
                                                     pair.pixelColor(left->width(), y).lightness()));
        EXPECT_LE(worstStep, 3) << g.name << ": the pair meets at the joint";
        sheetPainter.end();
        const QString path =
            ui::testing::saveArtifact(sheet, QStringLiteral("vy_command_looks_%1.png").arg(QLatin1String(g.name)));
        EXPECT_TRUE(QFile::exists(path));
        delete panel;
    }
}

TEST_F(CommandDrawing, ACaptionTooLongForASmallLookIsFittedInsideItsEnds)
{
    struct FitCase {
        int32_t type;
        const char *caption;
        bool elided;
    };
    const FitCase cases[] = {
        {ictSmallBase, "&Conferma", false},                 // smaller
        {ictSmallBaseShort, "&Conferma", true},             // too long even small: cut
        {ictSmallBaseShort, "&Ok", false},                  // fits as it is
        {ictBigBase, "Precisazione", false},
    };
    for (const FitCase &c : cases) {
        button->applyDesignLook(c.type);
        button->SizeToPicture();
        button->setCaption(QString::fromLatin1(c.caption));
        const QRect cap = button->captionRect();
        const QImage surface = button->surfaceImage();
        const int mid = cap.center().y();

        EXPECT_TRUE(button->rect().contains(cap)) << c.caption << " " << c.type;
        // Both ends of the caption lie on the bar, not on its rounded ends' corners.
        EXPECT_GT(qAlpha(surface.pixel(cap.left(), mid)), 128) << c.caption << " " << c.type;
        EXPECT_GT(qAlpha(surface.pixel(cap.right(), mid)), 128) << c.caption << " " << c.type;
        EXPECT_EQ(button->captionText().endsWith(QChar(0x2026)), c.elided) << c.caption << " " << c.type;
        EXPECT_GE(button->captionFont().pointSizeF(), 6.0) << c.caption;
    }
}

TEST_F(CommandDrawing, AButtonDisabledAndEnabledAgainLooksAsOneDrawnFreshInThatState)
{
    struct Case { int32_t type; QSize first, then; };
    const Case cases[] = {
        {ictBigConfirm, {104, 33}, {104, 33}},   // the same size: the drawn looks are kept
        {ictSmallComboRight, {90, 25}, {60, 25}}, // resized in between: drawn again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        button->applyDesignLook(c.type);
        button->resize(c.first);
        button->setEnabled(false);
        button->setEnabled(true);
        button->resize(c.then);
        button->setEnabled(false);
        const QImage disabled = button->surfaceImage();
        const QRegion disabledShape = button->mask();
        button->setEnabled(true);

        vy::ctlVyCommand fresh(form.get());
        fresh.setCaption(button->Caption());
        fresh.applyDesignLook(c.type);
        fresh.resize(c.then);
        fresh.show();
        ui::testing::settle();
        ASSERT_EQ(fresh.size(), button->size());
        EXPECT_EQ(button->surfaceImage(), fresh.surfaceImage()) << "enabled again";
        EXPECT_EQ(button->mask(), fresh.mask());
        fresh.setEnabled(false);
        EXPECT_EQ(disabled, fresh.surfaceImage()) << "disabled";
        EXPECT_EQ(disabledShape, fresh.mask());
        EXPECT_NE(disabled, button->surfaceImage()) << "the two looks differ";
    }
}

// A button's caption after a change shows as on a button made in that state:
// a caption laid out once is not kept past a change of what it was fitted to.
TEST_F(CommandDrawing, ACaptionFittedOnceIsFittedAgainAfterAChangeOfWhatItFits)
{
    struct Change {
        const char *name;
        int32_t look = ictSmallBase;
        QSize size{90, 25};
        const char *caption = "&Conferma la scelta";
        double points = 9;
        bool enabled = true;
        int inset = 0; // the custom look's picture: its frame this far inside the edge
        ui::OleColor mask = ui::RGB(255, 0, 255);
    };
    const Change changes[] = {
        {"enabled and disabled again"},
        {"disabled", ictSmallBase, {90, 25}, "&Conferma la scelta", 9, false},
        {"another look of the same size", ictBigBase},
        {"another look disabled", ictSmallBaseShort, {90, 25}, "&Conferma la scelta", 9, false},
        {"narrower", ictSmallBase, {60, 25}},
        {"another caption", ictSmallBase, {90, 25}, "&Ok"},
        {"a larger font", ictSmallBase, {90, 25}, "&Conferma la scelta", 11},
        {"a picture of its own", ictCustom, {90, 25}, "&Conferma la scelta", 9, true, 4},
        {"another picture of the same size", ictCustom, {90, 25}, "&Conferma la scelta", 9, true, 20},
        {"the same picture with another colour seen through", ictCustom, {90, 25}, "&Conferma la scelta", 9, true, 20,
         ui::RGB(255, 255, 255)},
    };
    const auto shape = [](vy::ctlVyCommand &b, const Change &c) {
        b.applyDesignLook(c.look);
        if (c.look == ictCustom) {
            // Magenta around a dark frame: what is seen through leaves the caption its room.
            QImage picture(c.size, QImage::Format_RGB32);
            picture.fill(QColor(255, 0, 255));
            QPainter(&picture).fillRect(QRect(QPoint(c.inset, 2), QPoint(c.size.width() - 1 - c.inset, c.size.height() - 3)),
                                        QColor(160, 0, 0));
            b.setPicture(std::make_shared<ui::Picture>(picture));
            b.setMaskColor(c.mask);
            b.setCommandType(ictCustom);
        }
        b.resize(c.size);
        b.setFont(std::make_shared<ui::StdFont>(QStringLiteral("Times New Roman"), c.points, true));
        b.setCaption(QString::fromLatin1(c.caption));
        b.setEnabled(c.enabled);
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        shape(*button, Change{"first"});
        button->setEnabled(false);
        button->setEnabled(true);
        shape(*button, c);

        vy::ctlVyCommand fresh(form.get());
        fresh.show();
        shape(fresh, c);
        ui::testing::settle();
        EXPECT_EQ(button->captionText(), fresh.captionText());
        EXPECT_EQ(button->captionRect(), fresh.captionRect());
        EXPECT_EQ(button->captionFont().pointSizeF(), fresh.captionFont().pointSizeF());
        EXPECT_EQ(button->mask(), fresh.mask());
    }
}

} // namespace
