#include "DataTestSupport.h"

#include "ui/data/KeyCodes.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/MaskFormat.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::MaskEdBox;
using ui::MaskFormat;

struct AcceptCase {
    const char *mask;
    char typed;
    char stored;   // 0: refused
};
constexpr AcceptCase kAccept[] = {
    {"#", '5', '5'}, {"#", 'a', 0}, {"#", ' ', 0},              // digit, required
    {"9", '7', '7'}, {"9", ' ', ' '}, {"9", 'x', 0},           // digit or blank
    {"?", 'x', 'x'}, {"?", '1', 0}, {"?", ' ', 0},              // letter
    {"A", 'b', 'b'}, {"A", '2', '2'}, {"A", '-', 0},            // letter or digit
    {"a", ' ', ' '}, {"a", '.', 0},
    {"&", '-', '-'}, {"&", ' ', ' '}, {"C", '%', '%'},          // any character
    {">?", 'x', 'X'}, {"<A", 'Q', 'q'}, {"><?", 'Q', 'q'},      // case of what follows
};

TEST(MaskFormat, EachPlaceholderAcceptsItsCharacters)
{
    for (const AcceptCase &c : kAccept) {
        const MaskFormat mask{QString::fromLatin1(c.mask)};
        const QChar got = mask.accept(mask.nextPlaceholder(0), QLatin1Char(c.typed));
        EXPECT_EQ(got, c.stored ? QChar(QLatin1Char(c.stored)) : QChar()) << c.mask << " '" << c.typed << "'";
    }
}

TEST(MaskFormat, LiteralsEscapesAndWholeTexts)
{
    const MaskFormat mask(QStringLiteral("(###) \\#99-?"));

    EXPECT_EQ(mask.length(), 11);
    EXPECT_EQ(mask.blank(QLatin1Char('_')), QStringLiteral("(___) #__-_"));
    EXPECT_FALSE(mask.isPlaceholder(6)) << "an escaped # is a literal";
    EXPECT_EQ(mask.fit(QStringLiteral("(012) #3 -x"), QLatin1Char('_')), QStringLiteral("(012) #3 -x"));
    EXPECT_EQ(mask.fit(QString(), QLatin1Char('_')), mask.blank(QLatin1Char('_')));
    EXPECT_EQ(mask.fit(QStringLiteral("(012) 93 -x"), QLatin1Char('_')), std::nullopt) << "literal out of place";
    EXPECT_EQ(mask.fit(QStringLiteral("(0a2) #3 -x"), QLatin1Char('_')), std::nullopt) << "letter at a digit";
    EXPECT_EQ(mask.fit(QStringLiteral("(012) #3-x"), QLatin1Char('_')), std::nullopt) << "too short";
    EXPECT_EQ(mask.clipText(QStringLiteral("(012) #3_-x"), QLatin1Char('_')), QStringLiteral("0123x"));
    EXPECT_EQ(mask.firstMissing(QStringLiteral("(01_) #__-_"), QLatin1Char('_')), 3);
    EXPECT_EQ(mask.firstMissing(QStringLiteral("(012) #__-_"), QLatin1Char('_')), 10) << "9 places may stay empty";
    EXPECT_TRUE(mask.isBlank(mask.blank(QLatin1Char('_')), QLatin1Char('_')));
}

class MaskEdBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&box, &MaskEdBox::Change, [this] { ++changes; });
        QObject::connect(&box, &MaskEdBox::ValidationError, [this](const QString &text, int start) {
            errors.push_back({text, start});
        });
        other.move(0, 40);
        other.setParent(&form);
        box.setParent(&form);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QLineEdit *line() { return box.findChild<QLineEdit *>(); }
    void typeIn(const char *keys)
    {
        box.setFocus();
        QTest::keyClicks(line(), QString::fromLatin1(keys));
    }
    void leave()
    {
        other.setFocus();
        ui::testing::settle();
    }

    QWidget form;
    MaskEdBox box;
    QLineEdit other;
    int changes = 0;
    std::vector<std::pair<QString, int>> errors;
};

TEST_F(MaskEdBoxTest, TypingFillsThePlacesAndStepsOverLiterals)
{
    box.setMask(QStringLiteral("##.##.##"));
    changes = 0;
    EXPECT_EQ(box.Text(), QStringLiteral("__.__.__"));
    EXPECT_EQ(box.MaxLength(), 8);

    typeIn("12.3");
    EXPECT_EQ(box.Text(), QStringLiteral("12.3_.__")) << "the typed dot steps over the literal";
    typeIn("000");

    EXPECT_EQ(box.Text(), QStringLiteral("12.30.00"));
    EXPECT_EQ(box.ClipText(), QStringLiteral("123000"));
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MaskEdBoxTest, ARefusedCharacterRaisesValidationErrorAndChangesNothing)
{
    box.setMask(QStringLiteral(">?\?-##"));
    typeIn("ab");
    changes = 0;

    typeIn("x");

    EXPECT_EQ(box.Text(), QStringLiteral("AB-__"));
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, QStringLiteral("AB-x_"));
    EXPECT_EQ(errors[0].second, 3);
}

TEST_F(MaskEdBoxTest, BackspaceAndDeletePutThePromptBack)
{
    box.setMask(QStringLiteral("###-###"));
    box.setText(QStringLiteral("123-456"));
    box.setFocus();
    line()->setCursorPosition(4);

    QTest::keyClick(line(), Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), QStringLiteral("12_-456")) << "backspace skips the literal to the place before it";
    QTest::keyClick(line(), Qt::Key_Delete);
    EXPECT_EQ(box.Text(), QStringLiteral("12_-456")) << "the caret stands on the cleared place: delete clears it again";
    line()->setSelection(4, 2);
    QTest::keyClick(line(), Qt::Key_Delete);
    EXPECT_EQ(box.Text(), QStringLiteral("12_-__6"));
}

TEST_F(MaskEdBoxTest, TextMustFitTheMaskOrRaises380)
{
    box.setMask(QStringLiteral("##.##.##"));

    box.setText(QStringLiteral("08.15.00"));
    EXPECT_EQ(box.ClipText(), QStringLiteral("081500"));
    for (const char *bad : {"08:15:00", "8.15.00", "ab.cd.ef"}) {
        try {
            box.setText(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), ui::uiErrInvalidPropertyValue) << bad;
        }
    }
    EXPECT_EQ(box.Text(), QStringLiteral("08.15.00")) << "a refused text changes nothing";
    box.setText(QString());
    EXPECT_EQ(box.Text(), QStringLiteral("__.__.__"));

    box.setPromptChar(QStringLiteral("*"));
    EXPECT_EQ(box.Text(), QStringLiteral("**.**.**"));
    EXPECT_THROW(box.setPromptChar(QStringLiteral("ab")), com::ComError);
}

TEST_F(MaskEdBoxTest, LeavingAnIncompleteEntryRaisesValidationError)
{
    box.setMask(QStringLiteral("##.##.##"));
    box.setFocus();
    leave();
    EXPECT_TRUE(errors.empty()) << "an untouched entry is no error";

    typeIn("123");
    leave();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, QStringLiteral("12.3_.__"));
    EXPECT_EQ(errors[0].second, 4);
}

TEST_F(MaskEdBoxTest, FreeTextKeepsMaxLengthAndShowsItsFormatWithoutTheFocus)
{
    EXPECT_EQ(box.MaxLength(), 64);
    box.setMaxLength(6);
    box.setFormat(QStringLiteral("0000"));

    typeIn("12abcdef");
    EXPECT_EQ(box.Text(), QStringLiteral("12abcd"));
    box.setText(QStringLiteral("7"));
    leave();

    EXPECT_EQ(box.Text(), QStringLiteral("7"));
    EXPECT_EQ(box.FormattedText(), QStringLiteral("0007"));
    EXPECT_EQ(line()->text(), QStringLiteral("0007"));
    box.setFocus();
    ui::testing::settle();
    EXPECT_EQ(line()->text(), QStringLiteral("7")) << "the focused box shows what was typed";
}

TEST_F(MaskEdBoxTest, KeyHandlersMayDropOrChangeTypedCharacters)
{
    // The currency rule of the data forms: a dot becomes the decimal comma,
    // a second separator and letters are dropped.
    QObject::connect(&box, &MaskEdBox::KeyPress, [this](int &ascii) {
        if (ascii == '.' || ascii == ',') ascii = box.Text().contains(QLatin1Char(',')) ? 0 : ',';
        else if (QChar(ascii).isLetter()) ascii = 0;
    });
    int f2 = 0;
    QObject::connect(&box, &MaskEdBox::KeyDown, [&](int &code, int) {
        if (code == ui::vbKeyF2) {
            ++f2;
            code = 0;
        }
    });

    typeIn("12.5x.3");
    QTest::keyClick(line(), Qt::Key_F2);

    EXPECT_EQ(box.Text(), QStringLiteral("12,53"));
    EXPECT_EQ(f2, 1);
}

TEST_F(MaskEdBoxTest, SelectionMembersWorkOnTheShownText)
{
    box.setText(QStringLiteral("-1"));
    box.setFocus();

    box.setSelStart(0);
    box.setSelLength(int(box.Text().size()));

    EXPECT_EQ(box.SelText(), QStringLiteral("-1"));
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 2);
}

} // namespace
