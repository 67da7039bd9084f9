/*
 * Checks the stored settings, the choice of driver and the text and amount helpers of the fiscal
 * printers, with no printer attached. The FiscalSettings tests share the program-wide settings
 * object, the prompt hooks and the stored user settings, so the fixture resets the object and the
 * hooks around each test. Those tests change the shared object or the stored texts, then load,
 * save or call the factory and look at what came out. The FiscalText tests need no fixture: their
 * input goes in as arguments, mostly from a table of cases.
 */
#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/clsRCHPrintf.h"
#include "serial/MSComm.h"
#include "quorvik/services/ProgramState.h"
#include "testing/SerialLink.h"

#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"
#include "database/clsDatabase.h"

#include <gtest/gtest.h>

using namespace quorvik;

namespace {

const QString kApp = QStringLiteral("Quorvik");
const QString kSection = QStringLiteral("FiscalPrinterParam");

class FiscalSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        fiscalPrinterParam() = FiscalPrinterParam();
        // Boxes are recorded and answered at once, so no test waits for a person. The hook
        // captures this fixture, so TearDown has to replace it before the fixture is destroyed.
        fiscalPromptsHooks().msgBox = [this](const QString &prompt, int32_t style, const QString &) {
            boxes.append(prompt);
            styles.append(style);
            return int32_t(1);
        };
    }
    void TearDown() override
    {
        // Called while the test's hook is still in place, so that a box shown here would still be
        // answered.
        CreateFiscalPrinter(true);
        fiscalPromptsHooks() = FiscalPrompts();
        fiscalPrinterParam() = FiscalPrinterParam();
    }
    // Built before SetUp runs: settings are read and written in folders of the test's own, and the
    // test of the defaults counts on finding no key stored.
    quorviktest::ScopedUserFolders folders;
    QStringList boxes;
    QList<int32_t> styles;
};

} // namespace

TEST_F(FiscalSettings, MissingKeysGiveTheDefaultsAndSavingWritesThemAllAsTexts)
{
    // Neither value is a default, so a load that skipped missing keys instead of resetting them
    // would leave 77 and false behind.
    fiscalPrinterParam().Type = 77;
    fiscalPrinterParam().SendDescription = false;

    LoadFiscalPrinterParam();
    const FiscalPrinterParam p = fiscalPrinterParam();
    EXPECT_EQ(p.Type, 0);
    EXPECT_EQ(p.COMPortNumber, 1);
    EXPECT_EQ(p.COMPortParam, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(p.CommandWait, 700);
    EXPECT_EQ(p.Timout, 5000);
    EXPECT_EQ(p.DescriptionLen, 20);
    EXPECT_EQ(p.DefaultDepartment, 4);
    EXPECT_FALSE(p.CurrencyConversion || p.DrawerButton || p.SendCopy2nd);
    EXPECT_TRUE(p.SendDescription && p.SendDisplay && p.SendDiscount);

    // Three settings are changed, yet all thirteen keys must be written; the two arrays below go
    // together by position. Booleans are stored as the words True and False.
    fiscalPrinterParam().Type = 13;
    fiscalPrinterParam().COMPortParam = QStringLiteral("19200,e,7,1");
    fiscalPrinterParam().SendDiscount = false;
    SaveFiscalPrinterParam();
    const QString keys[] = {"Type", "COMPortNumber", "COMPortParam", "CommandWait", "Timout", "DescriptionLen",
                            "DefaultDepartment", "CurrencyConversion", "SendDescription", "SendDisplay",
                            "SendDiscount", "DrawerButton", "SendCopy2nd"};
    const QString texts[] = {"13", "1", "19200,e,7,1", "700", "5000", "20", "4", "False", "True", "True",
                             "False", "False", "False"};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(vb::GetSetting(kApp, kSection, keys[i], QStringLiteral("<none>")), texts[i]) << keys[i].toStdString();
}

TEST_F(FiscalSettings, StoredTextsReadLeniently)
{
    struct Case { const char *key; const char *text; };
    // Numbers take what can be read at the front: 250ms after a blank gives 250. Booleans accept
    // the Italian falso, NO in capitals between blanks, and -1 for true; abc is neither, and
    // SendDisplay ends up true, its default.
    const Case stored[] = {{"Type", "abc"}, {"COMPortNumber", "3.6"}, {"Timout", " 250ms"},
                           {"SendDiscount", "falso"}, {"SendDisplay", "abc"}, {"CurrencyConversion", " NO "},
                           {"DrawerButton", "-1"}};
    for (const Case &c : stored) vb::SaveSetting(kApp, kSection, QString::fromUtf8(c.key), QString::fromUtf8(c.text));

    LoadFiscalPrinterParam();

    const FiscalPrinterParam p = fiscalPrinterParam();
    EXPECT_EQ(p.Type, 0);          // no leading number
    EXPECT_EQ(p.COMPortNumber, 4); // rounded
    EXPECT_EQ(p.Timout, 250);
    EXPECT_FALSE(p.SendDiscount);
    EXPECT_TRUE(p.SendDisplay);
    EXPECT_FALSE(p.CurrencyConversion);
    EXPECT_TRUE(p.DrawerButton);
}

TEST_F(FiscalSettings, TheFactoryMakesTheDriverOfTypeOrNone)
{
    struct Case { int32_t type; bool result; bool driver; };
    // Result and driver are checked apart: 99 succeeds and yet leaves no driver, while the other
    // types fail.
    constexpr Case cases[] = {{15, false, false}, {98, false, false}, {-1, false, false}, {99, true, false},
                              {100, false, false}};
    for (const Case &c : cases) {
        fiscalPrinterParam().Type = c.type;
        EXPECT_EQ(CreateFiscalPrinter(false), c.result) << c.type;
        EXPECT_EQ(CurrentFiscalPrinter() != nullptr, c.driver) << c.type;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FiscalSettings, RCHSpeedAndDataBitsCodes)
{
    struct Case { const char *param; int16_t speed; int16_t bits; };
    // The speed code is the speed divided by 1200, so 9600 gives 8 and 19200 gives 16; 115200
    // gives 0 instead, as a text with no number does. Data bits give 2 for 7 and 3 for the other
    // texts here, abc included. Blanks after the commas make no difference.
    constexpr Case cases[] = {{"1200,n,8,1", 1, 3}, {"2400,n,8,1", 2, 3}, {"4800,n,8,1", 4, 3},
                              {"9600,e,7,1", 8, 2},  {"19200,n,8,1", 16, 3}, {"9600, e, 7, 1", 8, 2},
                              {"115200,n,8,1", 0, 3}, {"abc", 0, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(RCHSpeedCode(QString::fromUtf8(c.param)), c.speed) << c.param;
        EXPECT_EQ(RCHDataBitsCode(QString::fromUtf8(c.param)), c.bits) << c.param;
    }
}

TEST(FiscalText, CleanPrinterTextKeepsTheLengthAndUnaccentsFiveLetters)
{
    struct Case { const char16_t *in; const char16_t *out; };
    // Lower-case è, é, à, ò and ù lose their accent; ì, ñ, accented capitals and punctuation
    // become blanks. Each character gives exactly one, so the seven of "È À Ù ñ" become seven
    // blanks.
    constexpr Case cases[] = {
        {u"Caffè-più", u"Caffe piu"},
        {u"perché ciò già", u"perche cio gia"},
        {u"lunedì", u"luned "},
        {u"È À Ù ñ", u"       "},
        {u"Art.12/b (x2)", u"Art 12 b  x2 "},
        {u"", u""},
    };
    for (const Case &c : cases) {
        const QString in = QString::fromUtf16(c.in);
        const QString out = CleanPrinterText(in);
        EXPECT_EQ(out, QString::fromUtf16(c.out)) << in.toStdString();
        EXPECT_EQ(out.size(), in.size());
    }
}

TEST(FiscalText, TheDriverErrorCarriesNumberSourceAndText)
{
    try {
        RaiseDriverError(QStringLiteral("Omega SAX"), 4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
        FAIL();
    } catch (const com::ComError &e) {
        // The number is 0x80040000 plus the code 4. The cast is needed because the value is too
        // large for a positive int32_t.
        EXPECT_EQ(e.number(), int32_t(0x80040004));
        EXPECT_EQ(e.source(), QStringLiteral("Omega SAX"));
        EXPECT_EQ(e.description(), QStringLiteral("Codice: 4\r\rErrore di comunicazione in annullamento dello scontrino"));
    }
    // Without a text the two line breaks go as well.
    EXPECT_EQ(fiscalDriverErrorText(3, {}), QStringLiteral("Codice: 3"));
}

TEST(FiscalText, MinorUnitAmountsInTheirThreeForms)
{
    struct Case { double amount; int16_t decimals; const char *plain; const char *eight; const char *ten; };
    // In a double, 0.29 times 100 is a little under 29, so cutting the decimals would give 28. For
    // -10.555 the half in -1055.5 goes up to -1055. The zeros fill the digits only and the minus
    // comes on top, so -00001055 has nine characters.
    constexpr Case cases[] = {
        {10.5, 2, "1050", "00001050", "0000001050"},
        {0.29, 2, "29", "00000029", "0000000029"},
        {2.675, 2, "268", "00000268", "0000000268"},   // half up
        {-10.555, 2, "-1055", "-00001055", "-0000001055"}, // halves towards plus infinity
        {1234.5, 0, "1235", "00001235", "0000001235"},
        {0, 2, "0", "00000000", "0000000000"},
        {1.005, 3, "1005", "00001005", "0000001005"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MinorUnitAmount(c.amount, c.decimals, MinorUnitForm::Plain), QString::fromLatin1(c.plain)) << c.amount;
        EXPECT_EQ(MinorUnitAmount(c.amount, c.decimals, MinorUnitForm::EightDigits), QString::fromLatin1(c.eight));
        EXPECT_EQ(MinorUnitAmount(c.amount, c.decimals, MinorUnitForm::TenDigits), QString::fromLatin1(c.ten));
    }
}

TEST(FiscalText, ReceiptLinesOfArticleAndFreeRows)
{
    // The receipt functions are handed their rounding, here to 2 decimals through Currency: 3.3333
    // comes back as 3.33.
    const ReceiptRounding cents = [](double a) {
        return clsDatabase::RoundCurrencyToDecimals(com::Currency::fromDouble(a), 2).toDouble();
    };
    struct Case {
        const char *name;
        bool free;
        bool conversion;
        bool discounts;
        double amount, quantity, discount, before;
        ReceiptLine line;
    };
    const QString pane = QStringLiteral("PANE");
    // An article's quantity is sent as the count when the rounded unit price gives the amount
    // back: 5.00 / 2 = 2.50, count 2. Otherwise the line carries the whole amount with count 1 and
    // the quantity before the description. 120 pieces go that way although 120 x 1.00 is exact.
    // Quantities of 0 and 0.5 also give count 1, but with no prefix. A return keeps a positive
    // price and takes a negative count.
    const Case cases[] = {
        // 10.00 / 3 = 3.33, and 3 x 3.33 = 9.99: the whole amount with its quantity.
        {"3 on 10.00", false, false, true, 10.00, 3, 0, 0, {10.00, 1, QStringLiteral("3x PANE"), 2, 0, 0}},
        {"2 on 5.00", false, false, true, 5.00, 2, 0, 0, {2.50, 2, pane, 2, 0, 0}},
        {"a weight", false, false, true, 5.00, 0.5, 0, 0, {5.00, 1, pane, 2, 0, 0}},
        {"120 pieces", false, false, true, 120.00, 120, 0, 0, {120.00, 1, QStringLiteral("120x PANE"), 2, 0, 0}},
        {"no quantity", false, false, true, 4.00, 0, 0, 0, {4.00, 1, pane, 2, 0, 0}},
        {"a return", false, false, true, -5.00, -2, 0, 0, {2.50, -2, pane, 2, 0, 0}},
        {"conversion on", false, true, true, 5.00, 2, 0, 0, {5.00, 1, QStringLiteral("2x PANE"), 2, 0, 0}},
        {"a discount", false, false, true, 9.00, 1, 10, 10.00, {9.00, 1, pane, 2, 10, 10.00}},
        {"discounts not sent", false, false, false, 9.00, 1, 10, 10.00, {9.00, 1, pane, 2, 0, 0}},
        // Free rows have no exact-product test and no quantity prefix.
        {"free 3 on 10.00", true, false, true, 10.00, 3, 0, 0, {3.33, 3, pane, 2, 0, 0}},
        {"free 120", true, false, true, 120.00, 120, 0, 0, {120.00, 1, pane, 2, 0, 0}},
        {"free conversion on", true, true, true, 5.00, 2, 0, 0, {5.00, 1, pane, 2, 0, 0}},
        {"free rounding", true, false, true, 10.005, 1, 0, 0, {10.01, 1, pane, 2, 0, 0}},
        // Importo 8.2016 + ImportoIVA 1.8044 = 10.0060 for 2: 5.003 gives 5.00
        // (rounded first, 10.01 / 2 = 5.005 would give 5.01).
        {"free 2 on 10.006", true, false, true, 8.2016 + 1.8044, 2, 0, 0, {5.00, 2, pane, 2, 0, 0}},
        // 10.006 for 120: a whole-amount line, rounded once to 10.01.
        {"free 120 on 10.006", true, false, true, 8.2016 + 1.8044, 120, 0, 0, {10.01, 1, pane, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        FiscalPrinterParam settings;
        settings.CurrencyConversion = c.conversion;
        settings.SendDiscount = c.discounts;
        const ReceiptLine line = c.free
            ? FreeReceiptLine({c.amount, c.quantity, pane, 2}, settings, cents)
            : ArticleReceiptLine({c.amount, c.quantity, pane, c.discount, c.before, 2}, settings, cents);
        // Compared exactly and not within a tolerance, so a price left unrounded, such as 3.3333
        // for 3.33, fails.
        EXPECT_EQ(line.price, c.line.price) << c.name;
        EXPECT_EQ(line.count, c.line.count) << c.name;
        EXPECT_EQ(line.description, c.line.description) << c.name;
        EXPECT_EQ(line.discount, c.line.discount) << c.name;
        EXPECT_EQ(line.originalPrice, c.line.originalPrice) << c.name;
    }
}
