// XSD validation against the official FatturaPA schemas (compiled from the
// reference folder, no network), and XSL transforms.

#include "xml/XmlDom.h"
#include "xml/XmlSchema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString referenceFolder() { return QStringLiteral(QV_FATTURAPA_DIR); }

class FatturaPASchemas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(referenceFolder()).exists())
            << "the FatturaPA reference folder is missing: " << referenceFolder().toStdString();
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(schemas[i].load(referenceFolder() + QStringLiteral("/schema/") + QString::fromLatin1(kEntries[i])))
                << schemas[i].loadError().toStdString();
    }
    static constexpr const char *kEntries[] = {"FatturaPA_1.2.xsd", "FatturaPA_1.2.2.xsd"};
    xml::XmlSchema schemas[2];
};

TEST_F(FatturaPASchemas, TheOfficialExamplesAreValidAndABrokenOneNamesItsFaultWithItsLine)
{
    for (const char *name : {"IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml", "IT01234567890_FPR03.xml"}) {
        SCOPED_TRACE(name);
        xml::DomDocument example;
        ASSERT_TRUE(example.load(referenceFolder() + QStringLiteral("/examples/") + QString::fromLatin1(name)));
        EXPECT_EQ(schemas[0].validate(example).join(u'\n').toStdString(), "");

        // A date the format does not know, and a missing number.
        example.getElementsByTagName(QStringLiteral("Data"))[0].setText(QStringLiteral("14/03/2026"));
        xml::DomNode numero = example.getElementsByTagName(QStringLiteral("Numero"))[0];
        numero.setText(QString());
        const QStringList problems = schemas[0].validate(example);
        ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems[0].contains(u"Data") && problems[0].contains(u"(riga ")) << problems[0].toStdString();
        EXPECT_TRUE(problems[1].contains(u"Numero")) << problems[1].toStdString();
    }
    EXPECT_EQ(schemas[1].validateXML(QStringLiteral("<a>")).size(), 1);
}

TEST(XmlSchema, AnImportFromTheNetworkIsNotFetchedAndAMissingFileIsNamed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("remote.xsd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
               "<xs:import namespace='urn:x' schemaLocation='http://127.0.0.1:9/x.xsd'/>"
               "<xs:element name='a' xmlns:x='urn:x' type='x:T'/></xs:schema>");
    file.close();

    xml::XmlSchema remote;
    EXPECT_FALSE(remote.load(path));
    EXPECT_FALSE(remote.loadError().isEmpty());
    EXPECT_EQ(remote.validateXML(QStringLiteral("<a/>")).size(), 1);

    xml::XmlSchema missing;
    EXPECT_FALSE(missing.load(folder.filePath(QStringLiteral("none.xsd"))));
}

TEST(XmlTransform, AStylesheetTurnsTheDocumentIntoTextAndABrokenOneSaysWhy)
{
    xml::DomDocument invoice, style, broken;
    ASSERT_TRUE(invoice.loadXML(QStringLiteral("<f><n>12</n><n>&amp;7</n></f>")));
    ASSERT_TRUE(style.loadXML(QStringLiteral(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='text'/><xsl:template match='/f'>"
        "<xsl:for-each select='n'>[<xsl:value-of select='.'/>]</xsl:for-each></xsl:template></xsl:stylesheet>")));
    ASSERT_TRUE(broken.loadXML(QStringLiteral("<xsl:stylesheet version='1.0' "
                                              "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:nonsense/>"
                                              "</xsl:stylesheet>")));

    QString error;
    EXPECT_EQ(xml::transformNode(invoice, style, &error), QStringLiteral("[12][&7]"));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(xml::transformNode(invoice, broken, &error), QString());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
