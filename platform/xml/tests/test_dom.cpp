#include "xml/XmlDom.h"

#include "ScarceXmlMemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The shape of a recordset saved as XML: prefixed elements and attributes.
const QString kPersisted = QStringLiteral(
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
    " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
    "<s:AttributeType name='Prezzo' rs:number='1'><s:datatype dt:type='number' rs:dbtype='varnumeric' dt:maxLength='19'/></s:AttributeType>"
    "<s:AttributeType name='Nome' rs:number='2'><s:datatype dt:type='string' dt:maxLength='50'/></s:AttributeType>"
    "</s:ElementType></s:Schema><rs:data><z:row Prezzo='1.5' Nome='a &amp; b'/></rs:data></xml>");

} // namespace

TEST(XmlDom, QualifiedNamesAttributesAndChanges)
{
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(kPersisted)) << doc.parseError().toStdString();

    const QList<xml::DomNode> types = doc.getElementsByTagName(QStringLiteral("s:AttributeType"));
    ASSERT_EQ(types.size(), 2);
    xml::DomNode datatype = types[0].firstChildElement(QStringLiteral("s:datatype"));
    EXPECT_EQ(datatype.getAttribute(QStringLiteral("rs:dbtype")), QStringLiteral("varnumeric"));
    EXPECT_FALSE(types[1].firstChildElement(QStringLiteral("s:datatype")).hasAttribute(QStringLiteral("rs:dbtype")));
    EXPECT_EQ(doc.getElementsByTagName(QStringLiteral("z:row"))[0].getAttribute(QStringLiteral("Nome")), QStringLiteral("a & b"));

    datatype.setAttribute(QStringLiteral("rs:dbtype"), QStringLiteral("currency"));
    types[1].firstChildElement(QStringLiteral("s:datatype")).setAttribute(QStringLiteral("rs:fixedlength"), QStringLiteral("true"));

    xml::DomDocument again;
    ASSERT_TRUE(again.loadXML(doc.xml()));
    const QList<xml::DomNode> reread = again.getElementsByTagName(QStringLiteral("s:datatype"));
    EXPECT_EQ(reread[0].getAttribute(QStringLiteral("rs:dbtype")), QStringLiteral("currency"));
    EXPECT_EQ(reread[1].getAttribute(QStringLiteral("rs:fixedlength")), QStringLiteral("true"));
    EXPECT_EQ(reread[1].baseName(), QStringLiteral("datatype"));
    // The namespace comes from the prefix's declaration; an unprefixed name
    // where no default namespace is declared has none.
    EXPECT_EQ(reread[1].namespaceURI(), QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"));
    EXPECT_EQ(again.documentElement().namespaceURI(), QString());
}

TEST(XmlDom, TextsOfElementsAndNewDocuments)
{
    xml::DomDocument doc;
    xml::DomNode root = doc.createRoot(QStringLiteral("NotificaScarto"));
    root.appendElement(QStringLiteral("NomeFile")).setText(QStringLiteral("IT01234567890_00001.xml"));
    xml::DomNode error = root.appendElement(QStringLiteral("ListaErrori")).appendElement(QStringLiteral("Errore"));
    error.appendElement(QStringLiteral("Descrizione")).setText(QStringLiteral("Campo < obbligatorio & mancante"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("n.xml"));
    ASSERT_TRUE(doc.save(file));
    xml::DomDocument loaded;
    ASSERT_TRUE(loaded.load(file));

    EXPECT_EQ(loaded.documentElement().firstChildElement(QStringLiteral("NomeFile")).text(),
              QStringLiteral("IT01234567890_00001.xml"));
    EXPECT_EQ(loaded.documentElement().getElementsByTagName(QStringLiteral("Descrizione"))[0].text(),
              QStringLiteral("Campo < obbligatorio & mancante"));
}

TEST(XmlDom, TextsThatAreNoXmlLeaveAnEmptyDocument)
{
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<a/>")));

    EXPECT_FALSE(doc.loadXML(QStringLiteral("<a><b></a>")));
    EXPECT_FALSE(doc.parseError().isEmpty());
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_TRUE(doc.getElementsByTagName(QStringLiteral("*")).isEmpty());
    EXPECT_FALSE(doc.load(QStringLiteral("/no/such/file.xml")));
    // External entities are not fetched.
    EXPECT_TRUE(doc.loadXML(QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><a>&x;</a>")));
    EXPECT_FALSE(doc.documentElement().text().contains(QStringLiteral("root:")));
}

// Entities are the text's own: a small one is read as its text, one that
// would swell the document thousands of times over is refused with the
// parser's reason, and one from outside is never read.
TEST(XmlDom, EntitiesAreSubstitutedWithinTheParsersBound)
{
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<!DOCTYPE a [<!ENTITY n 'Rossi'>]><a><b>&n;</b><c>&n; &amp; &n;</c></a>")))
        << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("c")).text(), QStringLiteral("Rossi & Rossi"));
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("RossiRossi & Rossi"));

    // 4,500 characters 20,000 times: 90 MB out of 64 KB.
    const QString swelling = QStringLiteral("<!DOCTYPE a [<!ENTITY e '") + QString(4500, u'X') + QStringLiteral("'>]><a>")
                             + QStringLiteral("&e;").repeated(20000) + QStringLiteral("</a>");
    EXPECT_FALSE(doc.loadXML(swelling));
    EXPECT_TRUE(doc.parseError().startsWith(
        QStringLiteral("Il documento, espandendo le sue entità (ripetute o annidate), supera il limite consentito (riga ")))
        << doc.parseError().toStdString();
    EXPECT_TRUE(doc.documentElement().isNull());

    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("segreto.txt"));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SEGRETO");
    f.close();
    for (const QString &text : {QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM '%1'>]><a>&x;</a>"),
                                QStringLiteral("<!DOCTYPE a [<!ENTITY % p SYSTEM '%1'> %p;]><a/>"),
                                QStringLiteral("<!DOCTYPE a SYSTEM '%1'><a/>")}) {
        SCOPED_TRACE(text.toStdString());
        if (doc.loadXML(text.arg(QUrl::fromLocalFile(secret).toString()))) {
            EXPECT_FALSE(doc.xml().contains(QStringLiteral("SEGRETO"))) << doc.xml().toStdString();
        }
    }
}

// A text the parser cannot hold (an element of 4 MB, where libxml2 may have
// 14.5 MB in all: the text itself, then the element's growing content) is
// stopped by libxml2 part way, which leaves what it read as a document that
// it calls well formed: that is no document, and the reason says the memory
// ran out. The same text reads whole once the memory is there. (With much
// less memory libxml2 2.9 fails inside its own input buffer.)
TEST(XmlDom, AParseStoppedForWantOfMemoryIsNoDocument)
{
    const QString text = QStringLiteral("<a><b>uno</b><c>") + QString(4 * 1024 * 1024, u'X') + QStringLiteral("</c><d>due</d></a>");
    xml::DomDocument doc;
    {
        const xmltest::ScarceXmlMemory scarce(14848 * 1024);
        EXPECT_FALSE(doc.loadXML(text));
    }
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_TRUE(doc.parseError().startsWith(
        QStringLiteral("Memoria insufficiente per leggere il documento: la lettura è stata interrotta (riga ")))
        << doc.parseError().toStdString();

    ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("d")).text(), QStringLiteral("due"));
}
