// The program's calculator: what its display shows after keys pressed on
// its buttons or typed on the keyboard, in the user's number format, and how
// the one window looks.

#include "ui/controls/Calculator.h"

#include "ui/testing/UiTestSupport.h"

#include "com/UserLocale.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    ~CalculatorTest() override
    {
        if (ui::Calculator *calc = ui::Calculator::current()) calc->close();
        ui::testing::settle();
    }
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

TEST_F(CalculatorTest, KeysPressedShowTheRunningResultInTheUsersNumberFormat)
{
    struct Case {
        const char *keys;
        const char *shown;
    };
    const Case cases[] = {
        {"12+3=", "15"},
        {"3*4,5=", "13,5"},
        {"3*4.5=", "13,5"},          // the point of the keypad is the decimal comma
        {"1+2*3=", "9"},             // operations run in the order typed
        {"10/4=", "2,5"},
        {"7-10=", "-3"},
        {",5", "0,5"},
        {"1,2,3", "1,23"},           // one comma only
        {"007", "7"},
        {"12+", "12"},               // the first number stays shown until the second is typed
        {"12+5", "5"},
        {"125<", "12"},              // backspace
        {"5~", "-5"},
        {"5~~", "5"},
        {"2+3=~", "-5"},             // the sign of a result
        {"2+3=4+1=", "5"},           // a new number after "=" starts afresh
        {"0,1+0,2=", "0,3"},
        {"5/0=", "Errore"},
        {"5/0=7+1", "Errore"},       // after an error only C is taken
        {"5/0=C7+1=", "8"},
        {"99999999999*=*=*=*=*=", "Errore"},  // past the largest number
        {"2x+y3=", "5"},             // other characters are ignored
    };
    ui::Calculator *calc = ui::Calculator::open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        calc->Press(QStringLiteral("C") + QString::fromLatin1(c.keys));
        EXPECT_EQ(calc->Display(), QString::fromLatin1(c.shown));
    }
}

TEST_F(CalculatorTest, TheKeyboardAndTheButtonsWorkAsTheKeysAndTheWindowIsOne)
{
    ui::Calculator *calc = ui::Calculator::open();
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("Calcolatrice"));
    EXPECT_EQ(ui::Calculator::open(), calc) << "opened again: the same window";
    QTest::keyClicks(calc, QStringLiteral("12*3"));
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_EQ(calc->Display(), QStringLiteral("36"));
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(calc->Display(), QStringLiteral("36")) << "a result is no number being typed";
    QTest::keyClicks(calc, QStringLiteral("45"));
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(calc->Display(), QStringLiteral("4"));
    QTest::keyClick(calc, Qt::Key_Escape);
    EXPECT_EQ(calc->Display(), QStringLiteral("0"));

    const auto button = [&](const QString &caption) {
        for (auto *b : calc->findChildren<QPushButton *>())
            if (b->text() == caption) return b;
        ADD_FAILURE() << caption.toStdString();
        return static_cast<QPushButton *>(nullptr);
    };
    for (const char *caption : {"7", ",", "5", "\xc2\xb1", "+", "1", "="})
        if (QPushButton *b = button(QString::fromUtf8(caption))) b->click();
    EXPECT_EQ(calc->Display(), QStringLiteral("-6,5"));

    calc->show();
    ui::testing::settle();
    EXPECT_EQ(ui::testing::layoutFaults(calc), QStringList());
    ui::testing::saveWindowArtifact(calc, QStringLiteral("calculator.png"));

    QPointer<ui::Calculator> gone = calc;
    calc->close();
    ui::testing::settle();
    EXPECT_TRUE(gone.isNull()) << "a closed calculator goes";
    EXPECT_EQ(ui::Calculator::current(), nullptr);
}

} // namespace
