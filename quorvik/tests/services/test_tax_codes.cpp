/*
 * Checks the Italian tax code and VAT number validators against fixed tables of accepted and
 * rejected texts. One further test alters a valid tax code one character at a time and expects
 * every variant to be refused.
 */
#include "quorvik/services/modZentoFormUtility.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t *text;
    bool valid;
};

} // namespace

TEST(TaxCode, FormPatternLengthAndCheckLetter)
{
    // The two BNCGVN70A01F205 rows differ only in the check letter. Lower case and outer spaces
    // are refused, so callers must normalise input first.
    constexpr Case cases[] = {
        {u"RSSMRA85T10A562S", true},   {u"BNCGVN70A01F205X", false}, {u"BNCGVN70A01F205K", true},
        {u"rssmra85t10a562s", false},  {u" RSSMRA85T10A562S", false}, {u"RSSMRA85T10A562S ", false},
        {u"RSSMRA85T10A562", false},   {u"RSSMRA85T10AL62S", false},  {u"RSSMRA85T1OA562S", false},
        {u"", false},                  {u"RSSMRA85T10A562SS", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modZentoFormUtility::IsValidCodiceFiscale(QString::fromUtf16(c.text)), c.valid)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(TaxCode, ChangingAnyOneCharacterOfAValidCodeMakesItInvalid)
{
    const QString valid = QStringLiteral("RSSMRA85T10A562S");
    for (qsizetype i = 0; i < valid.size(); ++i) {
        QString changed = valid;
        const QChar c = changed.at(i);
        // Digits stay digits and letters stay letters, wrapping 9 to 0 and Z to A, so no change
        // merely swaps one kind for the other.
        changed[i] = c.isDigit() ? QChar(u'0' + (c.unicode() - u'0' + 1) % 10) : QChar(u'A' + (c.unicode() - u'A' + 1) % 26);
        EXPECT_FALSE(modZentoFormUtility::IsValidCodiceFiscale(changed)) << changed.toStdString();
    }
}

TEST(VatNumber, DigitsCheckDigitAndPrefix)
{
    // For 12345678903 the odd places sum to 25 and the doubled even ones, digits added, to 22; 3
    // completes 47 to 50.
    constexpr Case cases[] = {
        {u"00000000000", true},   {u"12345678903", true},   {u"12345678901", false},  {u"01114601006", true},
        {u"IT12345678903", true}, {u"it12345678903", true}, {u"XY12345678903", true}, {u"I12345678903", false},
        {u"ITA12345678903", false}, {u"1212345678903", false}, {u"1234567890 ", false}, {u"-1234567890", false},
        {u"1234567890.", false},  {u"12345,67890", false},  {u"", false},             {u"123456789030", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modZentoFormUtility::IsValidPartitaIVA(QString::fromUtf16(c.text)), c.valid)
            << QString::fromUtf16(c.text).toStdString();
}
