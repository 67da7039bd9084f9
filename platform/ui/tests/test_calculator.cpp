// The program's calculator: keys pressed as a person types them, the display
// in the user's number format, and the window a person sees.

#include "ui/controls/Calculator.h"

#include "ui/testing/UiTestSupport.h"

#include "com/UserLocale.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calc = ui::Calculator::open();
        calc->Press(QStringLiteral("C"));
    }
    void TearDown() override
    {
        calc->close();
        ui::testing::settle();
    }

    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    ui::Calculator *calc = nullptr;
};

TEST_F(CalculatorTest, KeysWorkAsOnAPocketCalculator)
{
    struct Case {
        const char *keys;
        const char *shown;
    };
    const Case cases[] = {
        {"12+3=", "15"},
        {"12+3*2=", "30"},            // each operation applies to the result so far
        {"7-9=", "-2"},
        {"3*4,5=", "13,5"},
        {"0,1+0,2=", "0,3"},          // no binary tail of the sum on show
        {"1.5+1=", "2,5"},            // a point types the decimal comma
        {"1,,5", "1,5"},              // a second comma is ignored
        {",5", "0,5"},
        {"007", "7"},
        {"25~", "-25"},
        {"4+6=~", "-10"},
        {"123<", "12"},
        {"10/4=", "2,5"},
        {"5/0=", "Errore"},
        {"5/0=+3=", "Errore"},        // only C leaves the error
        {"5/0=C2+2=", "4"},
        {"99999999999*=*=*=*=*=", "Errore"},  // squared past the largest number
        {"2+3=7+1=", "8"},            // a number typed after a result starts anew
        {"1/3*3=", "1"},
        {"x2a+1=", "3"},              // other characters are ignored
    };
    for (const Case &c : cases) {
        calc->Press(QStringLiteral("C") + QString::fromUtf8(c.keys));
        EXPECT_EQ(calc->Display(), QString::fromUtf8(c.shown)) << c.keys;
    }
}

TEST_F(CalculatorTest, KeyboardKeysWorkAsItsButtonsAndOneWindowServesTheProgram)
{
    QTest::keyClicks(calc, QStringLiteral("9*9"));
    QTest::keyClick(calc, Qt::Key_Return);
    const QString product = calc->Display();
    QTest::keyClicks(calc, QStringLiteral("12"));
    QTest::keyClick(calc, Qt::Key_Backspace);
    const QString afterBackspace = calc->Display();
    QTest::keyClick(calc, Qt::Key_Escape);

    EXPECT_EQ(product, QStringLiteral("81"));
    EXPECT_EQ(afterBackspace, QStringLiteral("1"));
    EXPECT_EQ(calc->Display(), QStringLiteral("0"));
    EXPECT_EQ(ui::Calculator::open(), calc);
    EXPECT_EQ(ui::Calculator::current(), calc);
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("Calcolatrice"));
}

TEST_F(CalculatorTest, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    calc->Press(QStringLiteral("1234,5*2="));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calc));
    const QString picture = ui::testing::saveWindowArtifact(calc, QStringLiteral("Calculator.png"));

    EXPECT_TRUE(ui::testing::layoutFaults(calc).isEmpty()) << ui::testing::layoutFaults(calc).join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The product on the display, above the nineteen keys; "=" takes two
    // columns of the last row.
    const auto *display = calc->findChild<QLineEdit *>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), QStringLiteral("2469"));  // 1234,5 x 2
    const QList<QPushButton *> keys = calc->findChildren<QPushButton *>();
    EXPECT_EQ(keys.size(), 19);
    const QPushButton *equals = nullptr, *plus = nullptr;
    for (const QPushButton *k : keys) {
        EXPECT_GT(k->y(), display->geometry().bottom()) << k->text().toStdString();
        if (k->text() == QStringLiteral("=")) equals = k;
        if (k->text() == QStringLiteral("+")) plus = k;
    }
    ASSERT_TRUE(equals && plus);
    EXPECT_GT(equals->width(), plus->width() * 3 / 2);
    EXPECT_EQ(equals->geometry().right(), plus->geometry().right()) << "the last column's edge";
}

} // namespace
