// Messages read as a certified-mail box receives them.

#include "net/MimeMessage.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A certified-mail envelope, signed as the certified-mail providers sign
// it (multipart/signed): its own text in two forms, its certificate data,
// and the original message carried inside, whose attachment is an invoice
// file; then the signature.
const QByteArray kEnvelope =
    "From: \"Per conto di: sdi01@pec.test\" <posta-certificata@pec.test>\r\n"
    "Subject: =?ISO-8859-1?Q?POSTA_CERTIFICATA:_Invio_File_0001_-_consegna_=E8?=\r\n"
    " =?UTF-8?B?IGF2dmVudXRhIOKAkyBvaw==?=\r\n"
    "Date: Tue, 01 Dec 2026 09:30:00 +0100 (CET)\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/signed; protocol=\"application/pkcs7-signature\"; micalg=sha-256;\r\n"
    " boundary=\"signed\"\r\n"
    "\r\n"
    "--signed\r\n"
    "Content-Type: multipart/mixed;\r\n boundary=\"outer\"\r\n"
    "\r\n"
    "--outer\r\n"
    "Content-Type: multipart/alternative; boundary=\"alt\"\r\n"
    "\r\n"
    "--alt\r\n"
    "Content-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Il messaggio =E8 stato consegnato, con una riga lunga che va a =\r\n"
    "capo.\r\n"
    "--alt\r\n"
    "Content-Type: text/html; charset=iso-8859-1\r\n"
    "\r\n"
    "<p>Il messaggio</p>\r\n"
    "--alt--\r\n"
    "--outer\r\n"
    "Content-Type: application/xml; name=\"daticert.xml\"\r\n"
    "Content-Disposition: attachment; filename=\"daticert.xml\"\r\n"
    "\r\n"
    "<postacert tipo=\"posta-certificata\"/>\r\n"
    "--outer\r\n"
    "Content-Type: message/rfc822; name=\"postacert.eml\"\r\n"
    "Content-Disposition: inline; filename=\"postacert.eml\"\r\n"
    "\r\n"
    "From: sdi01@pec.test\r\n"
    "Subject: Invio File 0001\r\n"
    "Content-Type: multipart/mixed; boundary=inner\r\n"
    "\r\n"
    "--inner\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "Fattura allegata\r\n"
    "--inner\r\n"
    "Content-Type: application/pkcs7-mime\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    // The two bytes of "è" fall in two pieces of the continued name.
    "Content-Disposition: attachment;\r\n filename*0*=UTF-8''IT0123456789%C3;\r\n filename*1*=%A8_00001.xml.p7m\r\n"
    "\r\n"
    "PGE+w6g8L2E+\r\n"
    "--inner--\r\n"
    "\r\n"
    "--outer--\r\n"
    "\r\n"
    "--signed\r\n"
    "Content-Type: application/pkcs7-signature; name=\"smime.p7s\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"smime.p7s\"\r\n"
    "\r\n"
    "MIAGCSqGSIb3\r\n"
    "--signed--\r\n";

TEST(MimeReading, ASignedEnvelopeGivesItsHeadersTextAndTheFilesOfTheMessageItCarries)
{
    const net::MimeMessage m = net::MimeMessage::parse(kEnvelope);

    // Latin-1 then UTF-8 (the dash is not in Latin-1); the blank between the
    // two words is not text.
    EXPECT_EQ(m.header(u"subject"_s), u"POSTA CERTIFICATA: Invio File 0001 - consegna è avvenuta – ok");
    // The offset +0100 is 3600 seconds, and the "(CET)" after it is a comment that must not spoil
    // the reading. The result is expected in local time.
    EXPECT_EQ(m.date(), QDateTime(QDate(2026, 12, 1), QTime(9, 30), QTimeZone(3600)).toLocalTime());
    EXPECT_EQ(m.contentType(), u"multipart/signed");
    // The quotes around the value are not part of it.
    EXPECT_EQ(m.parameter(u"Content-Type"_s, u"protocol"_s), u"application/pkcs7-signature");
    // The size checks are fatal because the parts are indexed right after.
    ASSERT_EQ(m.parts().size(), 2u);
    const net::MimeMessage &signedPart = m.parts()[0];
    ASSERT_EQ(signedPart.parts().size(), 3u);
    ASSERT_EQ(signedPart.parts()[0].parts().size(), 2u);
    // body() undoes the transfer encoding but not the charset: "=E8" becomes the single Latin-1
    // byte E8. The "=" at the line end joins "va a " and "capo.", and the line break before the
    // boundary belongs to the boundary.
    EXPECT_EQ(signedPart.parts()[0].parts()[0].body(),
              "Il messaggio \xe8 stato consegnato, con una riga lunga che va a capo.");
    EXPECT_EQ(signedPart.parts()[2].contentType(), u"message/rfc822");
    // The carried message is the only child of its message/rfc822 part, with headers of its own.
    // at() throws if it is absent, which fails the test.
    EXPECT_EQ(signedPart.parts()[2].parts().at(0).header(u"Subject"_s), u"Invio File 0001");

    const auto files = m.attachments();
    // The carried message is not listed itself, although it has a file name. It is entered, and
    // the invoice inside it takes its place between the other two files.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].fileName, u"daticert.xml");
    EXPECT_EQ(files[0].contentType, u"application/xml");
    EXPECT_EQ(files[0].data, "<postacert tipo=\"posta-certificata\"/>");
    // The pieces end in %C3 and begin with %A8, so they must be joined as bytes before UTF-8 is
    // decoded. Decoded one by one, neither half would give the è.
    EXPECT_EQ(files[1].fileName, u"IT0123456789è_00001.xml.p7m");
    EXPECT_EQ(files[1].contentType, u"application/pkcs7-mime");
    EXPECT_EQ(files[1].data, "<a>\xc3\xa8</a>");
    EXPECT_EQ(files[2].fileName, u"smime.p7s");
    // Twelve base64 characters give these nine bytes.
    EXPECT_EQ(files[2].data, QByteArray::fromHex("308006092a864886f7"));
}

TEST(MimeReading, EncodedHeaderWordsDecode)
{
    // raw is bytes, since a header may mix charsets or carry none at all.
    struct Case { const char *raw; const char16_t *text; };
    // In the Q form "_" is a blank, so "=80_10" gives "€ 10". Text outside the words keeps its
    // blanks, as after "Re:". For 8-bit text UTF-8 is tried first: C3 A0 is a valid pair, while a
    // final E8 lacks the bytes that should follow it and falls back to Latin-1.
    const Case cases[] = {
        {"plain text", u"plain text"},
        {"=?utf-8?B?w6ggdW5v?=", u"è uno"},
        {"=?ISO-8859-1?Q?caff=E8?= =?ISO-8859-1?Q?_nero?=", u"caffè nero"}, // blanks between words dropped
        {"Re: =?UTF-8?Q?Citt=C3=A0?= di Roma", u"Re: Città di Roma"},
        {"=?windows-1252?Q?=80_10?= =?UTF-8?B?4oKsIDIw?=", u"€ 10€ 20"},            // two charsets, one sign
        {"citt\xc3\xa0", u"città"},                                               // 8-bit text in UTF-8
        {"caff\xe8", u"caffè"},                                                   // or else Latin-1
    };
    for (const Case &c : cases) EXPECT_EQ(net::decodeHeaderText(c.raw), QString::fromUtf16(c.text)) << c.raw;
}

TEST(MimeReading, AMessageWithoutPartsOrDateStillReads)
{
    // The lines end in a bare line feed here, and the empty line must still part the headers from
    // the body.
    const net::MimeMessage m = net::MimeMessage::parse("Subject: x\n\nbody only\n");

    // The last line break stays, as no boundary follows to claim it.
    EXPECT_EQ(m.body(), "body only\n");
    // A missing Date gives an invalid date, not an error, so callers have to test isValid().
    EXPECT_FALSE(m.date().isValid());
    // A body that is plain text is not offered as a file.
    EXPECT_TRUE(m.attachments().empty());
}

} // namespace
