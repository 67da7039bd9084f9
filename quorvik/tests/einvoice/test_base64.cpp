// Base64 of e-invoice attachments: RFC 4648's vectors both ways, one line
// however long, every byte value back as it was, and the two refusals of
// bad text.

#include "quorvik/einvoice/modBase64Encoder.h"

#include "com/ComError.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvik::modBase64Encoder;

// Both sides are C strings and QByteArray(const char *) stops at the first NUL, so a vector
// holding a zero byte cannot go in this table; the test of every byte value covers that.
struct Vector {
    const char *bytes;
    const char *text;
};
constexpr Vector kRfc4648[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};

// Gives the error as "number description", or an empty string when the text decodes, so bad text
// that is accepted shows up as a mismatch with the expected message.
QString refusal(const QString &text)
{
    try {
        DecodeBase64(text);
    } catch (const com::ComError &e) {
        return QString::number(e.number()) + u' ' + e.description();
    }
    return {};
}

} // namespace

TEST(Base64, TheStandardVectorsEncodeAndDecodeBothWays)
{
    for (const Vector &v : kRfc4648) {
        SCOPED_TRACE(v.bytes);
        EXPECT_EQ(EncodeBase64(QByteArray(v.bytes)), QString::fromLatin1(v.text));
        EXPECT_EQ(DecodeBase64(QString::fromLatin1(v.text)), QByteArray(v.bytes));
    }
    // The second argument limits the bytes read: 4 of "foobar" encode as "foob", and 0 gives no
    // text though the array is not empty.
    EXPECT_EQ(EncodeBytes(QByteArray("foobar"), 4), QStringLiteral("Zm9vYg=="));
    EXPECT_EQ(EncodeBytes(QByteArray("foobar"), 0), QString());
    // Only padding left: no bytes.
    EXPECT_EQ(DecodeBase64(QStringLiteral("====")), QByteArray());
    // Any number of trailing "=" is padding, past the two of RFC 4648.
    EXPECT_EQ(DecodeBase64(QStringLiteral("Zg======")), QByteArray("f"));
    // Eight characters pass the length rule; without the five "=", "Zm8" is left, which makes two
    // bytes.
    EXPECT_EQ(DecodeBase64(QStringLiteral("Zm8=====")), QByteArray("fo"));
    EXPECT_EQ(DecodeBase64(QStringLiteral("Zm9v====")), QByteArray("foo"));
}

TEST(Base64, EveryByteValueComesBackInOneLineOfText)
{
    QByteArray bytes;
    // 256 is not a multiple of 3, so over three rounds each value falls on each position of a
    // three-byte group.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.append(char(b));

    const QString text = EncodeBase64(bytes);

    // Rounded up to whole groups: 768 bytes give 770 / 3 = 256 groups, so 1024 characters.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n'));
    EXPECT_EQ(DecodeBase64(text), bytes);
    EXPECT_EQ(EncodeBase64(bytes.left(57)).size(), 76);
    // U+00FF fits in one byte and survives, while the euro sign does not and becomes "?".
    EXPECT_EQ(BytesToText(TextToBytes(QStringLiteral("a\u00ff\u20ac"))), QStringLiteral("a\u00ff?"));
}

TEST(Base64, BadTextIsRefusedWithTheLengthOrTheIllegalCharacter)
{
    const QString length = QStringLiteral("-2147221504 Length of Base64 encoded input string is not a multiple of 4.");
    const QString illegal = QStringLiteral("-2147221504 Illegal character in Base64 encoded data.");
    // The length is judged on the whole text, "=" included. The illegal cases have 4 or 8
    // characters: "=" before other text is no padding, "-" and "_" belong to the URL alphabet, and
    // the lone "A" of "A===" carries 6 bits, too few for a byte.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Zm9"), length},
        {QStringLiteral("Zm9vY"), length},
        {QStringLiteral("Z 9v"), illegal},
        {QStringLiteral("Zm\r9"), illegal},
        {QStringLiteral("Z=9v"), illegal},
        {QStringLiteral("Zg==Zm8="), illegal},
        {QStringLiteral("Zm9-"), illegal},
        {QStringLiteral("Zm9_"), illegal},
        {QStringLiteral("Zm9\u20ac"), illegal},
        {QStringLiteral("Zm9\u00e9"), illegal},
        {QStringLiteral("A==="), illegal},
    };
    for (const auto &[text, expected] : cases) EXPECT_EQ(refusal(text), expected) << text.toStdString();
}
