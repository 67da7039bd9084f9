// The XML document reached by name, as code that creates it by its
// programmatic identifier uses it.

#include "xml/XmlDomObject.h"

#include "com/Dispatch.h"
#include "testing/ErrorNumber.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

com::DispatchPtr newDocument()
{
    xml::registerFactories();
    return com::CreateObject(QStringLiteral("msxml.domdocument"));
}

} // namespace

TEST(XmlDomObject, TextGoesInAndComesBackByNameAndThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const com::DispatchPtr doc = newDocument();
    const QString path = dir.filePath(QStringLiteral("righe.xml"));

    const QString empty = com::getProperty(doc, QStringLiteral("xml")).toString();
    const bool parsed = com::callMethod(doc, QStringLiteral("loadXML"), {com::Variant(QStringLiteral("<righe n='2'/>"))}).toBool();
    const QString text = com::getProperty(doc, QStringLiteral("xml")).toString();
    com::callMethod(doc, QStringLiteral("save"), {com::Variant(path)});
    const com::DispatchPtr again = newDocument();
    const bool loaded = com::callMethod(again, QStringLiteral("load"), {com::Variant(path)}).toBool();

    EXPECT_TRUE(empty.isEmpty()) << "a new document has no text";
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(text.contains(QStringLiteral("<righe n=\"2\"/>"))) << text.toStdString();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(com::getProperty(again, QStringLiteral("xml")).toString(), text);
    EXPECT_EQ(again->typeName(), QStringLiteral("DOMDocument"));
}

TEST(XmlDomObject, BadTextAndAnUnwritableFileAreToldNotHidden)
{
    const com::DispatchPtr doc = newDocument();

    const bool parsed = com::callMethod(doc, QStringLiteral("loadXML"), {com::Variant(QStringLiteral("<righe>"))}).toBool();
    const QString why = com::getProperty(doc, QStringLiteral("parseError")).toString();
    const int32_t saveError = quorviktest::errorNumberOf([&] {
        com::callMethod(doc, QStringLiteral("save"), {com::Variant(QStringLiteral("/nessuna/cartella/righe.xml"))});
    });

    EXPECT_FALSE(parsed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(saveError, 75);
}
