#include "ui/plain/ListControls.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/DeferredCall.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

using namespace ui;

using ui::testing::errorNumberOf;

// --- layout arithmetic ---------------------------------------------------------

struct TwipsRectCase { TwipsRect twips; QRect pixels; };
const TwipsRectCase kRects[] = {
    {{0, 0, 1560, 495}, {0, 0, 104, 33}},
    {{7.5, 22.5, 37.5, 52.5}, {0, 2, 2, 4}},   // each value rounded on its own, halves to even
    {{120, 240, 1200, 2400}, {8, 16, 80, 160}},
    {{-22.5, -7.4, 0, 14.9}, {-2, 0, 0, 1}},
};

TEST(LayoutArithmetic, TwipsRectanglesBecomeWholePixels)
{
    for (const auto &c : kRects) {
        EXPECT_EQ(pixelsFromTwips(c.twips, 96), c.pixels);
        EXPECT_EQ(pixelsFromTwips(twipsFromPixels(c.pixels, 96), 96), c.pixels);
    }
}

struct FrameCase { QSize outer; QMargins frame; QSize inner; };
const FrameCase kFrames[] = {
    {{400, 300}, {4, 30, 4, 4}, {392, 266}},
    {{400, 300}, {0, 0, 0, 0}, {400, 300}},
    {{6, 20}, {4, 30, 4, 4}, {0, 0}},      // smaller than its frame: nothing inside
};

TEST(LayoutArithmetic, InnerAndOuterSizesDifferByTheFrame)
{
    for (const auto &c : kFrames) {
        EXPECT_EQ(innerSize(c.outer, c.frame), c.inner);
        if (!c.inner.isEmpty()) {
            EXPECT_EQ(outerSize(c.inner, c.frame), c.outer);
        }
    }
}

TEST(LayoutArithmetic, CentringAndKeepingInsideAnArea)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case { QRect in; QRect kept; };
    const Case cases[] = {
        {{100, 100, 200, 100}, {100, 100, 200, 100}},
        {{900, 700, 200, 100}, {824, 668, 200, 100}},   // past the right and bottom edges
        {{-50, -20, 200, 100}, {0, 0, 200, 100}},
        {{-50, 0, 2000, 100}, {0, 0, 2000, 100}},       // too wide: the left edge stays visible
    };
    for (const auto &c : cases) EXPECT_EQ(keptInside(c.in, screen), c.kept);
    EXPECT_EQ(centredIn(screen, QSize(201, 101)), QPoint(411, 333));
    EXPECT_EQ(centredIn(QRect(100, 50, 300, 200), QSize(100, 100)), QPoint(200, 100));
}

TEST(ControlGeometry, ControlsArePlacedInTwips)
{
    QWidget parent;
    QLineEdit edit(&parent);

    moveTwips(&edit, 150, 300, 1500, 315);
    const TwipsRect r = twipsGeometry(&edit);
    moveTwips(&edit, 15, 30); // width and height kept

    EXPECT_EQ(edit.geometry(), QRect(1, 2, 100, 21));
    EXPECT_EQ(r, (TwipsRect{150, 300, 1500, 315}));
}

// --- control arrays --------------------------------------------------------------

class ControlArrays : public ::testing::Test {
protected:
    void SetUp() override
    {
        templ = new QLineEdit(&form);
        templ->setGeometry(10, 20, 120, 22);
        templ->setReadOnly(true);
        templ->setMaxLength(12);
        templ->setToolTip(QStringLiteral("[F2] Funzioni"));
        templ->setProperty("Tag", QStringLiteral("3"));
        setTabIndex(templ, 0);
        other = new QLineEdit(&form);
        setTabIndex(other, 1);
        array = std::make_unique<ControlArray<QLineEdit>>(QStringLiteral("atxtString"), templ);
    }

    Form form;
    QLineEdit *templ = nullptr;
    QLineEdit *other = nullptr;
    std::unique_ptr<ControlArray<QLineEdit>> array;
};

TEST_F(ControlArrays, LoadedElementsAreMadeLikeTheTemplateAndStartHidden)
{
    QLineEdit *e = array->Load(1);

    EXPECT_FALSE(templ->isVisibleTo(&form)); // the template stays hidden
    EXPECT_EQ(e->parentWidget(), &form);
    EXPECT_EQ(e->objectName(), QStringLiteral("atxtString"));
    EXPECT_EQ(controlIndex(e), 1);
    EXPECT_EQ(controlIndex(templ), 0);
    EXPECT_EQ(controlIndex(other), -1);
    EXPECT_EQ(e->geometry(), QRect(10, 20, 120, 22));
    EXPECT_TRUE(e->isReadOnly());
    EXPECT_EQ(e->maxLength(), 12);
    EXPECT_EQ(e->toolTip(), QStringLiteral("[F2] Funzioni"));
    EXPECT_EQ(e->property("Tag").toString(), QStringLiteral("3"));
    EXPECT_FALSE(e->isVisibleTo(&form));
    EXPECT_EQ(TabIndex(e), 2); // last in the tab order
    EXPECT_EQ((*array)(1), e);
}

// An element loaded while the form is disabled for a moment takes the
// template's own Enabled, not the form's passing state; a disabled
// template still makes disabled elements.
TEST_F(ControlArrays, ElementsTakeTheTemplatesOwnEnabledNotTheirFormsPassingState)
{
    form.setEnabled(false);
    QLineEdit *loadedWhileDisabled = array->Load(1);
    form.setEnabled(true);
    EXPECT_TRUE(loadedWhileDisabled->isEnabled());

    templ->setEnabled(false);
    EXPECT_FALSE(array->Load(2)->isEnabled());
}

// A combo box element is of its template's style and meets its handlers as
// one made plain and given the template's properties: a drop-down list takes
// only its items' texts and has no text box, a drop-down takes any text.
TEST(ControlArrayOfComboBoxes, ALoadedBoxIsOfItsTemplatesStyle)
{
    // What a box does and tells through a few uses, one line a step.
    const auto use = [](ui::ComboBox *box) {
        QStringList seen;
        QObject::connect(box, &ui::ComboBox::Click, box, [&seen, box] { seen << u"Click "_s + box->Text(); });
        QObject::connect(box, &ui::ComboBox::Change, box, [&seen, box] { seen << u"Change "_s + box->Text(); });
        box->addItem(u"Pezzi"_s);
        box->addItem(u"Litri"_s);
        box->setText(u"Litri"_s);
        try {
            box->setText(u"Metri"_s);
        } catch (const com::ComError &e) {
            seen << u"error "_s + QString::number(e.number());
        }
        seen << u"shown "_s + box->Text() << u"editable "_s + QString::number(box->isEditable())
             << u"text box "_s + QString::number(box->lineEdit() != nullptr);
        QObject::disconnect(box, nullptr, box, nullptr);
        return seen;
    };
    for (const int16_t style : {ui::vbComboDropdown, ui::vbComboDropdownList}) {
        SCOPED_TRACE(style);
        Form form;
        auto *templ = new ui::ComboBox(&form);
        templ->setStyle(style);
        ControlArray<ui::ComboBox> boxes(QStringLiteral("acboSelection"), templ);
        ui::ComboBox *loaded = boxes.Load(1);
        auto *plain = new ui::ComboBox(&form);
        copyElementProperties(templ, plain);

        const QStringList seen = use(loaded);
        EXPECT_EQ(seen, use(plain));
        EXPECT_EQ(loaded->Style(), style);
        const bool list = style == ui::vbComboDropdownList;
        EXPECT_EQ(seen.contains(u"error 380"_s), list);
        EXPECT_EQ(seen.contains(u"text box 0"_s), list);
    }
}

// The copy takes each property from where the template's own class holds
// it, whatever templates of other classes were copied before into elements
// of the same class, and a label's empty picture stays out of it per template.
TEST(ElementPropertyCopy, EachTemplateGivesItsOwnValuesWhateverWasCopiedBefore)
{
    Form form;
    auto *labelTemplate = new QLabel(&form);
    labelTemplate->setText(u"Descrizione"_s);
    labelTemplate->setWordWrap(true);
    auto *pictured = new QLabel(&form);
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    pictured->setPixmap(picture);
    auto *boxTemplate = new QLineEdit(&form);
    boxTemplate->setText(u"Prezzo"_s);
    boxTemplate->setMaxLength(12);
    boxTemplate->setReadOnly(true);
    auto *checkTemplate = new QCheckBox(&form);
    checkTemplate->setText(u"Attivo"_s);
    checkTemplate->setChecked(true);
    auto *wholeTemplate = new QSpinBox(&form);
    wholeTemplate->setSuffix(u" pz"_s);
    wholeTemplate->setRange(0, 500);
    wholeTemplate->setValue(250);
    auto *decimalTemplate = new QDoubleSpinBox(&form);
    decimalTemplate->setSuffix(u" kg"_s);
    decimalTemplate->setDecimals(3);
    decimalTemplate->setRange(0.0, 10.0);
    decimalTemplate->setValue(2.5);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto *label = new QLabel(&form);
        copyElementProperties(labelTemplate, label);
        EXPECT_EQ(label->text(), u"Descrizione"_s);
        EXPECT_TRUE(label->wordWrap());

        // A template of another class into the same class of element.
        auto *fromBox = new QLabel(&form);
        copyElementProperties(boxTemplate, fromBox);
        EXPECT_EQ(fromBox->text(), u"Prezzo"_s);
        EXPECT_FALSE(fromBox->wordWrap());

        auto *fromCheck = new QLabel(&form);
        copyElementProperties(checkTemplate, fromCheck);
        EXPECT_EQ(fromCheck->text(), u"Attivo"_s);

        // The same template class, now with a picture: it is copied.
        auto *withPicture = new QLabel(&form);
        withPicture->setText(u"Codice"_s);
        copyElementProperties(pictured, withPicture);
        EXPECT_FALSE(withPicture->pixmap().isNull());

        auto *box = new QLineEdit(&form);
        copyElementProperties(boxTemplate, box);
        EXPECT_EQ(box->text(), u"Prezzo"_s);
        EXPECT_EQ(box->maxLength(), 12);
        EXPECT_TRUE(box->isReadOnly());

        auto *boxFromCheck = new QLineEdit(&form);
        copyElementProperties(checkTemplate, boxFromCheck);
        EXPECT_EQ(boxFromCheck->text(), u"Attivo"_s);
        EXPECT_EQ(boxFromCheck->maxLength(), 32767);
        EXPECT_FALSE(boxFromCheck->isReadOnly());

        // Templates change between loads: the values are those of the moment.
        labelTemplate->setText(u"Note"_s);
        labelTemplate->setWordWrap(false);
        auto *later = new QLabel(&form);
        copyElementProperties(labelTemplate, later);
        EXPECT_EQ(later->text(), u"Note"_s);
        EXPECT_FALSE(later->wordWrap());
        labelTemplate->setText(u"Descrizione"_s);
        labelTemplate->setWordWrap(true);

        // Two template classes of as many properties, each laid out its own
        // way, into elements of one class: each gives its own values.
        auto *fromWhole = new QDoubleSpinBox(&form);
        copyElementProperties(wholeTemplate, fromWhole);
        EXPECT_EQ(fromWhole->suffix(), u" pz"_s);
        EXPECT_EQ(fromWhole->decimals(), 2);
        auto *fromDecimal = new QDoubleSpinBox(&form);
        copyElementProperties(decimalTemplate, fromDecimal);
        EXPECT_EQ(fromDecimal->suffix(), u" kg"_s);
        EXPECT_EQ(fromDecimal->decimals(), 3);
        EXPECT_EQ(fromDecimal->maximum(), 10.0);
        EXPECT_EQ(fromDecimal->value(), 2.5);
    }
}

TEST(ControlArrayOfLabels, ALoadedLabelKeepsNoMarginsWhenResized)
{
    Form form;
    auto *templ = new QLabel(&form);
    templ->setGeometry(0, 0, 59, 17);
    ControlArray<QLabel> labels(QStringLiteral("alblCtrl"), templ);

    QLabel *label = labels.Load(1);
    label->setText(QStringLiteral("Descrizione"));
    label->setGeometry(0, 0, 90, 17);

    EXPECT_EQ(label->contentsMargins(), QMargins());
    EXPECT_EQ(label->contentsRect(), QRect(0, 0, 90, 17));
}

TEST_F(ControlArrays, IndexesMayHaveGapsAndUnloadingFreesTheIndex)
{
    array->Load(3);
    array->Load(1);
    QPointer<QLineEdit> three = (*array)(3);

    EXPECT_EQ(array->indexes(), std::vector<int>({0, 1, 3}));
    EXPECT_EQ(array->LBound(), 0);
    EXPECT_EQ(array->UBound(), 3);
    EXPECT_EQ(array->Count(), 3);
    array->Unload(3);
    ui::testing::settle();
    EXPECT_EQ(three, nullptr);
    EXPECT_EQ(array->UBound(), 1);
    EXPECT_NE(array->Load(3), nullptr); // the index can be loaded again
}

TEST_F(ControlArrays, WrongIndexesRaiseTheRuntimesErrors)
{
    array->Load(1);

    EXPECT_EQ(errorNumberOf([&] { array->Load(1); }), uiErrAlreadyLoaded);
    EXPECT_EQ(errorNumberOf([&] { array->Load(-1); }), uiErrNoSuchElement);
    EXPECT_EQ(errorNumberOf([&] { (*array)(2); }), uiErrNoSuchElement);
    EXPECT_EQ(errorNumberOf([&] { array->Unload(2); }), uiErrNoSuchElement);
    EXPECT_EQ(errorNumberOf([&] { array->Unload(0); }), uiErrDesignTimeControl);
}

TEST_F(ControlArrays, EventsCarryTheIndexOfTheirElement)
{
    std::vector<std::pair<int, QString>> changes;
    array->setWiring([&](QLineEdit *e, int index) {
        QObject::connect(e, &QLineEdit::textChanged, [&changes, index](const QString &t) { changes.emplace_back(index, t); });
    });

    array->Load(2)->setText(QStringLiteral("b"));
    templ->setText(QStringLiteral("a"));
    array->Load(5)->setText(QStringLiteral("c"));

    EXPECT_EQ(changes, (std::vector<std::pair<int, QString>>{{2, "b"}, {0, "a"}, {5, "c"}}));
}

TEST(ControlArrayOfActions, NonWidgetElementsUseTheirMaker)
{
    QObject owner;
    auto *first = new QObject(&owner);
    first->setProperty("Tag", 7);
    ControlArray<QObject> arr(QStringLiteral("mnuItem"), first, [&](QObject *) { return new QObject(&owner); });

    QObject *second = arr.Load(1);

    EXPECT_EQ(second->parent(), &owner);
    EXPECT_EQ(second->property("Tag").toInt(), 7);
    EXPECT_EQ(controlIndex(second), 1);
}

// --- deferred calls ----------------------------------------------------------------

TEST(DeferredCalls, RunOnceTheLoopIsFreeOneNameAtATime)
{
    QStringList ran;
    DeferredCall call([&](const QString &name) { ran << name; });

    call.queue(QStringLiteral("First"));
    call.queue(QStringLiteral("Second")); // replaces the pending name
    const bool ranAtOnce = !ran.isEmpty();
    // A busy machine may take longer than any fixed wait: wait for the run,
    // then a little more so that a second run would show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 5000));
    QTest::qWait(20);

    EXPECT_FALSE(ranAtOnce);
    EXPECT_EQ(ran, QStringList({"Second"}));
    EXPECT_TRUE(call.pending().isEmpty());
    EXPECT_FALSE(call.isArmed());
}

TEST(DeferredCalls, ANameQueuedDuringARunWaitsForItsEnd)
{
    QStringList ran;
    int steps = 0;
    DeferredCall *self = nullptr;
    DeferredCall call([&](const QString &name) {
        ran << (name + (self->isRunning() ? QStringLiteral("+") : QString()));
        if (name == QLatin1String("Step") && ++steps < 3) {
            self->queue(QStringLiteral("Step"));
            QTest::qWait(5); // a loop inside the run must not start the next one
        }
    });
    self = &call;

    call.queue(QStringLiteral("Step"));
    // A busy machine may take longer than any fixed wait: wait for the third
    // run, then a little more so that a fourth would show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 3; }, 5000));
    QTest::qWait(20);

    EXPECT_EQ(ran, QStringList({"Step+", "Step+", "Step+"}));
}

// --- screen, pointer and busy cursor ------------------------------------------------

TEST(BusyCursorService, TheHourglassShowsWhileAnyHolderRemains)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        {
            BusyCursor inner;
            EXPECT_EQ(BusyCursor::depth(), 2);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        Screen::setMousePointer(vbDefault); // old code resetting the pointer does not end busy work
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(BusyCursor::depth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ScreenObject, MousePointerAndTwips)
{
    Screen::setMousePointer(vbArrowHourglass);
    const Qt::CursorShape shown = QApplication::overrideCursor()->shape();
    Screen::setMousePointer(vbDefault);
    QWidget w;
    setMousePointer(&w, vbIbeam);

    EXPECT_EQ(shown, Qt::BusyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w.cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(MousePointer(&w), vbIbeam);
    EXPECT_DOUBLE_EQ(Screen::TwipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(Screen::Width(), 15360.0);
    EXPECT_DOUBLE_EQ(Screen::Height(), 11520.0);
}

TEST(DoEventsService, ProcessesWhatIsPending)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });

    const int forms = DoEvents();

    EXPECT_TRUE(ran);
    EXPECT_EQ(forms, Forms::Count());
}

} // namespace
