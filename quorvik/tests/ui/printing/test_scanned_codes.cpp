// Codes typed by a barcode scanner: cut at the first line break, then
// through the user's filter script, which may rewrite or cancel them.

#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/reports/modPDFPrint.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
namespace reader = quorvik::modBarcodeReader;

class ScannedCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        quorvik::modPDFPrint::SetMessageBox([this](const QString &prompt, int buttons, const QString &) {
            shown << prompt;
            EXPECT_EQ(buttons, 16); // the critical icon
            return 1;
        });
    }
    void TearDown() override
    {
        quorvik::modPDFPrint::SetMessageBox({});
        reader::StoredFilterScript().clear();
        reader::ResetFilterEngine();
    }
    QStringList shown;
};

TEST_F(ScannedCodes, TheCodeEndsAtTheFirstLineBreak)
{
    const struct {
        const char16_t *typed, *code;
    } cases[] = {
        {u"8001234567890", u""},               // still typing
        {u"8001234567890\r\n", u"8001234567890"},
        {u"8001234567890\n", u"8001234567890"},
        {u"\r\n8001234567890\r\n", u"8001234567890"}, // leading breaks dropped one by one
        {u"\r", u""},
        {u"A1\r\nB2\r\n", u"A1"},              // the second code is dropped
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reader::FilterScannedCode(QString::fromUtf16(c.typed)), QString::fromUtf16(c.code))
            << QString::fromUtf16(c.typed).toStdString();
    // No script anywhere: no engine is made.
    EXPECT_FALSE(reader::HasFilterEngine());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ScannedCodes, TheFilterRewritesOrCancelsAndAFailingOneIsShownWithItsLine)
{
    EXPECT_EQ(reader::RunBarCodeFilter(u"123"_s, {}), u"123"_s);
    EXPECT_EQ(reader::RunBarCodeFilter(
                  u"123"_s, u"Function BarCodeFilter(sCode)\r\n  BarCodeFilter = \"X\" & sCode\r\nEnd Function\r\n"_s),
              u"X123"_s);
    EXPECT_EQ(reader::RunBarCodeFilter(u"123"_s, u"Function BarCodeFilter(sCode)\r\n  BarCodeFilter = \"\"\r\nEnd Function\r\n"_s),
              u""_s);
    EXPECT_TRUE(shown.isEmpty()); // a cancel says nothing
    EXPECT_FALSE(reader::HasFilterEngine()); // a given script's engine is let go

    EXPECT_EQ(reader::RunBarCodeFilter(u"123"_s, u"Function BarCodeFilter(sCode)\r\n  BarCodeFilter = (\r\nEnd Function\r\n"_s),
              u""_s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Errore in esecuzione del filtro codici a barre: \r\r"_s)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(u"\r\rLinea VB: 2"_s)) << shown[0].toStdString();

    // The stored script keeps its engine between scans; a failing run is shown each time.
    reader::StoredFilterScript() = u"Function BarCodeFilter(sCode)\r\n  BarCodeFilter = Mid(sCode, 2)\r\nEnd Function\r\n"_s;
    EXPECT_EQ(reader::FilterScannedCode(u"*42\r"_s), u"42"_s);
    EXPECT_TRUE(reader::HasFilterEngine());
    reader::ResetFilterEngine();
    reader::StoredFilterScript() = u"Function BarCodeFilter(sCode)\r\n  BarCodeFilter = 1 / 0\r\nEnd Function\r\n"_s;
    EXPECT_EQ(reader::FilterScannedCode(u"42\r"_s), u""_s);
    EXPECT_EQ(reader::FilterScannedCode(u"42\r"_s), u""_s);
    EXPECT_EQ(shown.size(), 3);
}

} // namespace
