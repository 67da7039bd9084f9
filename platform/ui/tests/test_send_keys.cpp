// The send-keys service: texts of the old syntax read as keys, and the keys
// typed into the control that has the focus.

#include "ui/runtime/SendKeys.h"

#include "testing/ErrorNumber.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString describe(const std::vector<ui::SentKey> &keys)
{
    QStringList parts;
    for (const ui::SentKey &k : keys) {
        QString mods;
        if (k.modifiers & Qt::ShiftModifier) mods += QLatin1Char('+');
        if (k.modifiers & Qt::ControlModifier) mods += QLatin1Char('^');
        if (k.modifiers & Qt::AltModifier) mods += QLatin1Char('%');
        parts << mods + QKeySequence(k.qtKey).toString() + QLatin1Char('[') + k.text + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

TEST(SendKeys, TextsReadAsTheKeysTheyStandFor)
{
    struct Case {
        const char *keys;
        const char *expected;
    };
    const Case cases[] = {
        {"ab", "A[a] B[b]"},
        {"A", "+A[A]"},
        {"{HOME}x", "Home[] X[x]"},
        {"~", "Return[\r]"},
        {"{ENTER}{TAB}", "Return[\r] Tab[\t]"},
        {"{(}{)}{+}{^}{%}{~}", "([(] )[)] +[+] ^[^] %[%] ~[~]"},
        {"{{}{}}", "{[{] }[}]"},
        {"{LEFT 3}", "Left[] Left[] Left[]"},
        {"+{TAB}", "+Tab[]"},
        {"^c", "^C[]"},
        {"%(fx)", "%F[] %X[]"},
        {"{F2}{PGDN}{DEL}", "F2[] PgDown[] Del[]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(ui::ParseSendKeys(QString::fromUtf8(c.keys))), QString::fromUtf8(c.expected)) << c.keys;
}

TEST(SendKeys, ABadTextIsRefusedBeforeAnyKey)
{
    for (const char *bad : {"{HOME", "{NONSUCH}", "(ab", "ab)", "{LEFT x}"})
        EXPECT_EQ(quorviktest::errorNumberOf([&] { ui::ParseSendKeys(QString::fromLatin1(bad)); }),
                  com::vbErrInvalidCall)
            << bad;
}

TEST(SendKeys, TheKeysAreTypedIntoTheFocusedControl)
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    window.show();
    box->setFocus();
    QApplication::setActiveWindow(&window);
    box->setText(QStringLiteral("lo"));
    box->setCursorPosition(2);
    QTest::qWait(1);

    ui::SendKeys(QStringLiteral("{HOME}a{(}b{)}{+}{%}"));

    EXPECT_EQ(box->text(), "a(b)+%lo");
}

} // namespace
