// The e-invoice tools object reached by name: QR codes and the HTML page.

#include "wrappertools/WrapperTools.h"

#include "com/Dispatch.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

// Each test runs with a new tools object and its own temporary directory, which is removed with
// its files afterwards.
class EnvoiceTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before CreateObject, which looks the name up; repeating it for every test does
        // no harm.
        wrappertools::registerFactories();
        tools = com::CreateObject(u"ZentoCOMWrapperTools.ElectronicEnvoiceTools"_s);
    }
    Variant call(const char *member, std::vector<Variant> args)
    {
        return com::callMethod(tools, QString::fromLatin1(member), std::move(args));
    }
    static com::DispatchPtr member(const Variant &o, const char *name)
    {
        return com::getProperty(o.toObject(), QString::fromLatin1(name)).toObject();
    }

    com::DispatchPtr tools;
    QTemporaryDir dir;
};

// The path ends at the first null pointer. Four slots hold at most three names, and the slots a
// row leaves out are null.
struct Member { const char *path[4]; const char16_t *value; };
// The values are chosen to break a careless round trip: an accent needs UTF-8, the quotes need
// JSON escapes, and "00179" would lose its zeros as a number.
constexpr Member kMembers[] = {
    {{"DatiAnagrafici", "Denominazione"}, u"CAFFÈ \"ROMA\" S.R.L."},
    {{"DatiAnagrafici", "IdPaese"}, u"IT"},
    {{"DatiAnagrafici", "CodiceFiscale"}, u"01234567897"},
    {{"DatiAnagrafici", "PartitaIva"}, u"01234567897"},
    {{"DatiAnagrafici", "DomicilioFiscale", "Indirizzo"}, u"Via Appia, 10"},
    {{"DatiAnagrafici", "DomicilioFiscale", "Comune"}, u"Roma"},
    {{"DatiAnagrafici", "DomicilioFiscale", "Cap"}, u"00179"},
    {{"DatiAnagrafici", "DomicilioFiscale", "Provincia"}, u"RM"},
    {{"DatiAnagrafici", "DomicilioFiscale", "Nazione"}, u"IT"},
    {{"Sdi", "CodiceSdI"}, u"ABC1234"},
    {{"Sdi", "IndirizzoPec"}, u"caffe@pec.test"},
};
// Four of DatiAnagrafici, five of DomicilioFiscale and two of Sdi. The 11 is written by hand, so a
// text added to the data object needs a row and a new count here.
static_assert(std::size(kMembers) == 11); // every text member of the data object

TEST_F(EnvoiceTools, AQRImageGivesBackEveryMemberWritten)
{
    const Variant data = call("GetQRCodeData", {QString()});
    // Gives the object that holds the member, and the member's name. For DatiAnagrafici,
    // DomicilioFiscale, Cap it takes two steps and returns the DomicilioFiscale object with "Cap".
    auto owner = [&](const Member &m) {
        com::DispatchPtr o = data.toObject();
        int i = 0;
        for (; m.path[i + 1]; ++i) o = com::getProperty(o, QString::fromLatin1(m.path[i])).toObject();
        return std::pair(o, QString::fromLatin1(m.path[i]));
    };
    for (const Member &m : kMembers) {
        auto [o, name] = owner(m);
        // A new data object starts with every text empty, so what is read later can only come from
        // the writes here.
        EXPECT_EQ(com::getProperty(o, name).toString(), u"") << name.toStdString();
        com::letProperty(o, name, Variant(QString::fromUtf16(m.value)));
    }
    const QString png = dir.filePath(u"qr.png"_s);

    EXPECT_TRUE(call("SaveDataToQRCode", {data, png, int16_t(300), int16_t(300), int16_t(1)}).toBool());
    // A second, separate object, filled from the picture alone.
    const Variant read = call("GetQRCodeData", {png});

    com::DispatchPtr back = read.toObject();
    for (const Member &m : kMembers) {
        com::DispatchPtr o = back;
        int i = 0;
        for (; m.path[i + 1]; ++i) o = com::getProperty(o, QString::fromLatin1(m.path[i])).toObject();
        EXPECT_EQ(com::getProperty(o, QString::fromLatin1(m.path[i])).toString(), QString::fromUtf16(m.value));
    }
    const QString json = call("SerializeQRCodeJSonString", {read, true}).toString();
    // Only the indented form has line breaks, as one inside a value would be escaped. The space
    // after the colon below is likewise absent from the compact form.
    EXPECT_TRUE(json.contains(u"\n"_s));
    EXPECT_TRUE(json.contains(u"\"IndirizzoPec\": \"caffe@pec.test\""_s)) << json.toStdString();
}

TEST_F(EnvoiceTools, AnImageWithoutCodeRaisesAndAMissingStylesheetAnswersFalse)
{
    // A readable picture, so the error raised below comes from finding no code and not from
    // loading the file.
    const QString blank = dir.filePath(u"blank.png"_s);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(blank);
    const QString invoice = dir.filePath(u"f.xml"_s), sheet = dir.filePath(u"s.xsl"_s), page = dir.filePath(u"f.html"_s);
    QFile f(invoice);
    f.open(QIODevice::WriteOnly);
    f.write("<FatturaElettronica><Numero>7</Numero></FatturaElettronica>");
    // Closing flushes the text to disk before the tool opens the file.
    f.close();
    QFile s(sheet);
    s.open(QIODevice::WriteOnly);
    s.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><html><body>N. <xsl:value-of select=\"//Numero\"/></body></html></xsl:template>"
            "</xsl:stylesheet>");
    s.close();

    EXPECT_THROW(call("GetQRCodeData", {blank}), com::ComError);
    // Runs before the successful transform, so that the next line can show that a failed call
    // leaves no page behind.
    EXPECT_FALSE(call("TansformXML", {invoice, dir.filePath(u"missing.xsl"_s), page}).toBool());
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_TRUE(call("TansformXML", {invoice, sheet, page}).toBool());
    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // "N. " is the template's own text and 7 the invoice's Numero, so both inputs reached the
    // page.
    EXPECT_TRUE(html.readAll().contains("N. 7"));
}

} // namespace
