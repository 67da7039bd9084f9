// The typing filters of the program's text boxes, driven by typed keys.

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"

#include <QLineEdit>
#include <QTest>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Keys and texts are sent through the typing filters, and the tests compare what comes out. The
// numeric filter rewrites a key code passed by reference, while the date filter rewrites the text
// of the box itself and is driven by real key events through DateBox. The three constants select
// the date, time or combined format. The date filter compares with the text it saw last, which is
// state shared between boxes, so a test builds a new DateBox before it types.
constexpr int16_t kDate = 17, kTime = 18, kDateTime = 19;

/// A date box as the forms wire one: every change goes through the filter.
class DateBox {
public:
    explicit DateBox(int16_t type)
    {
        // The filter's previous text is shared by all boxes: start afresh.
        modZentoFormUtility::AutoFormatDateText(&box, type);
        // Connected after the first call, which only resets the shared text. textChanged fires for
        // setText as well as for typed keys, so texts set by a test pass the filter too.
        QObject::connect(&box, &QLineEdit::textChanged, [this, type] { modZentoFormUtility::AutoFormatDateText(&box, type); });
    }
    QLineEdit box;
};

} // namespace

TEST(NumericKeys, DigitsSignTheDecimalKeysAndWhatIsNotPrintable)
{
    struct Case { const char *text; int16_t key; bool enabled; int16_t expected; };
    // With "12" in the box a point becomes a comma, but once the text holds a comma, as in "1,2",
    // the key comes back as typed. A refused key becomes 0. Control codes such as 13 and 27 pass,
    // and with the filter disabled everything does.
    constexpr Case cases[] = {
        {"", '5', true, '5'},   {"", '-', true, '-'},   {"12", '.', true, ','},  {"12", ',', true, ','},
        {"1,2", '.', true, '.'}, {"1,2", ',', true, ','},  {"", 'a', true, 0},      {"", ' ', true, 0},
        {"", '+', true, 0},     {"", 13, true, 13},     {"", 27, true, 27},      {"", 8, true, 8},
        {"", 127, true, 127},   {"", 'a', false, 'a'},  {"1,2", '.', false, '.'},
    };
    QLineEdit box;
    for (const Case &c : cases) {
        box.setText(QString::fromLatin1(c.text));
        // A copy, because the filter writes its answer into the variable it is given.
        int16_t key = c.key;
        modZentoFormUtility::FilterNumericKey(&box, key, c.enabled);
        EXPECT_EQ(key, c.expected) << "text '" << c.text << "' key " << c.key << (c.enabled ? "" : " disabled");
    }
}

TEST(NumericKeys, PrintableCharactersAreBackspaceAndTheVisibleOnes)
{
    // Code 127 is not printable although 126 is, and 8 counts as printable although it is a
    // control code.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(modZentoFormUtility::IsPrintableKeyAscii(int16_t(code)), code == 8 || (code >= 32 && code <= 126)) << code;
}

TEST(KeyCodes, TranslatedAsTheirSendKeysText)
{
    auto keys = std::make_shared<ui::FakeKeyboardState>();
    ui::setKeyboardStateSource(keys);
    QString text = QStringLiteral("kept");

    // No Shift is set on the fake keyboard, so key 65 gives the lower-case letter.
    EXPECT_TRUE(modZentoFormUtility::TranslateKeyCode(65, text));
    EXPECT_EQ(text, QStringLiteral("a"));
    // For Enter the answer is false and the text keeps its last value, here the "a" from the call
    // before.
    EXPECT_FALSE(modZentoFormUtility::TranslateKeyCode(13, text));
    EXPECT_EQ(text, QStringLiteral("a"));
    // The keyboard source is global, so the fake has to be taken out again or later tests would
    // read it.
    ui::setKeyboardStateSource(nullptr);
}

TEST(DateTyping, SeparatorsComeAsTheUserTypesAtTheEnd)
{
    struct Case { int16_t type; const char *typed; const char *expected; };
    // Typing 1205 shows "1", "12/", "12/0" and "12/05/" in turn. A space follows the year and a
    // point the hours and minutes, while the seconds end the text. A separator typed by hand right
    // after an inserted one is swallowed, whichever character it is.
    constexpr Case cases[] = {
        {kDate, "1", "1"},
        {kDate, "12", "12/"},
        {kDate, "12/", "12/"},                         // a separator typed twice
        {kDate, "12-", "12/"},
        {kDate, "1205", "12/05/"},
        {kDate, "12052019", "12/05/2019 "},
        {kDate, "1205201910", "12/05/2019 10."},
        {kDateTime, "120520191030", "12/05/2019 10.30."},
        {kDateTime, "12052019103045", "12/05/2019 10.30.45"},
        {kDateTime, "1205201910.", "12/05/2019 10."},
        {kDateTime, "1205201910:", "12/05/2019 10."},
        {kTime, "10", "10."},
        {kTime, "1030", "10.30."},
        {kTime, "10.", "10."},
        {kTime, "103045", "10.30.45"},
    };
    for (const Case &c : cases) {
        DateBox date(c.type);
        // The keys arrive one by one, so an inserted separator is already in the box when the next
        // digit comes.
        QTest::keyClicks(&date.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(date.box.text(), QString::fromLatin1(c.expected)) << "type " << c.type << " typed " << c.typed;
        EXPECT_EQ(date.box.cursorPosition(), date.box.text().size()) << "the caret stays at the end";
    }
}

TEST(DateTyping, DeletingOrTypingInsideTheTextInsertsNothing)
{
    DateBox date(kDate);
    QTest::keyClicks(&date.box, QStringLiteral("12"));
    ASSERT_EQ(date.box.text(), QStringLiteral("12/"));

    // Removing the slash leaves "12", the same text that gets a slash when typed. If the filter
    // didn't tell shrinking from growing, the slash could never be deleted.
    QTest::keyClick(&date.box, Qt::Key_Backspace);
    EXPECT_EQ(date.box.text(), QStringLiteral("12"));
    QTest::keyClicks(&date.box, QStringLiteral("3"));
    EXPECT_EQ(date.box.text(), QStringLiteral("123")) << "the text began with what was there: completed from here on";

    // A character typed before the end leaves the text as typed.
    date.box.setCursorPosition(1);
    QTest::keyClicks(&date.box, QStringLiteral("0"));
    EXPECT_EQ(date.box.text(), QStringLiteral("1023"));
    date.box.setText(QStringLiteral("01/0"));
    // The "9" lands after "01", which makes five characters, the length at which "12/05" gets its
    // second slash.
    date.box.setCursorPosition(2);
    QTest::keyClicks(&date.box, QStringLiteral("9"));
    EXPECT_EQ(date.box.text(), QStringLiteral("019/0")) << "length 5, but the caret is not at the end";
}
