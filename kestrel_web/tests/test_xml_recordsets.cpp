// The pages' XML documents as recordsets and recordsets as XML: the generic
// row document typed by the shop's tables, the persisted XML with and
// without its schema (completed from an SQLite archive), the ADO.NET forms
// through the converter, and the texts of their failures.

#include "shop_archive.h"

#include "table/clsTable.h"
#include "definitions/clsDefColumn.h"
#include "database/clsTables.h"

#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/modWebXml_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Dispatchable.h"
#include "xml/XmlDom.h"
#include "xml/XmlDomObject.h"
#include "ui/testing/UiTestSupport.h"

#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

using namespace kweb;

namespace {

constexpr int32_t kCustom = int32_t(0x80040000) + 500;

com::ComError raised(const std::function<void()> &f)
{
    try {
        f();
    } catch (const com::ComError &e) {
        return e;
    }
    ADD_FAILURE() << "nothing raised";
    return com::ComError(0, {}, {});
}

// The rows of a recordset, each "Field=value;" in field order.
QStringList rowsOf(ado::Recordset &rs)
{
    QStringList out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        QString row;
        for (int i = 0; i < rs.Fields()->Count(); ++i) {
            const com::Variant v = rs.Fields()->Item(i)->Value();
            row += rs.Fields()->Item(i)->Name() + QLatin1Char('=') + (v.isNull() ? QStringLiteral("<Null>") : v.toString()) + QLatin1Char(';');
        }
        out << row;
    }
    return out;
}

ado::RecordsetPtr fabricated()
{
    auto rs = ado::Recordset::create();
    rs->Fields()->Append(QStringLiteral("Codice"), ado::adVarWChar, 20, ado::adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Descrizione"), ado::adVarWChar, 60, ado::adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Prezzo"), ado::adCurrency, 0, ado::adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Attivo"), ado::adBoolean, 0, ado::adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("OID"), ado::adInteger, 0, ado::adFldIsNullable);
    rs->Open();
    return rs;
}

void addRow(ado::Recordset &rs, const QString &code, const QString &text, int64_t priceCents, bool active, int oid)
{
    rs.AddNew();
    rs.Fields()->Item(QStringLiteral("Codice"))->setValue(com::Variant(code));
    rs.Fields()->Item(QStringLiteral("Descrizione"))->setValue(com::Variant(text));
    rs.Fields()->Item(QStringLiteral("Prezzo"))->setValue(com::Variant(com::Currency::fromScaled(priceCents * 100)));
    rs.Fields()->Item(QStringLiteral("Attivo"))->setValue(com::Variant(active));
    rs.Fields()->Item(QStringLiteral("OID"))->setValue(com::Variant(int32_t(oid)));
    rs.Update();
}

// The converter in the registry's place, keeping what it is handed.
class ConverterSpy final : public com::Dispatchable<ConverterSpy> {
public:
    static const com::DispatchTable<ConverterSpy> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ConverterSpy>("ADOtoNet")
                                  .method("GetADODBRstFromADONetXML", &ConverterSpy::convert)
                                  .method("GetADONetTableXML", &ConverterSpy::tableSchema);
        return t;
    }
    void convert(const QString &schema, const QString &data, com::Variant &rs)
    {
        schemas << schema;
        datas << data;
        auto made = ado::Recordset::create();
        made->Fields()->Append(QStringLiteral("X"), ado::adInteger);
        made->Open();
        rs = com::Variant(com::DispatchPtr(made));
    }
    QString tableSchema(const QString &connection, const QString &table, const QString &query, const com::Variant &,
                        const com::Variant &)
    {
        asked << table + QStringLiteral(" | ") + query;
        return QStringLiteral("<xs:schema>spia</xs:schema>");
    }
    QStringList schemas, datas, asked;
};

class XmlRecordsets : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = kwtest::shopDatabase();
        archive = kwtest::openShopArchive(krxtSQLite, folder.filePath(QStringLiteral("negozio.sqlite")), db);
        modWeb::SetDisableADOtoNet(false);
        modWeb::IsADOtoNetAvailable(true, false);
    }
    void TearDown() override
    {
        engines::registerADOtoNet();
        modWeb::SetDisableADOtoNet(false);
        modWeb::IsADOtoNetAvailable(true, false);
    }
    std::shared_ptr<ConverterSpy> spyOnConverter()
    {
        auto spy = std::make_shared<ConverterSpy>();
        com::registerFactory(QString::fromLatin1(engines::kADOtoNetProgId), [spy] { return com::DispatchPtr(spy); });
        modWeb::IsADOtoNetAvailable(true, false);
        return spy;
    }

    QTemporaryDir folder;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsConnection> archive;
};

class StopAtRow final : public itfProgress {
public:
    explicit StopAtRow(int row) : m_row(row) {}
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        log << QStringLiteral("%1 %2/%3").arg(action).arg(count).arg(total);
        return count != m_row;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override { log << QStringLiteral("start %1 %2").arg(action).arg(total); }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override { log << QStringLiteral("end %1 %2").arg(action).arg(total); }
    QStringList log;

private:
    int m_row;
};

} // namespace

TEST_F(XmlRecordsets, AGenericRowDocumentTakesItsTypesFromTheTable)
{
    auto empty = modWeb::WEB_GetRecordsetFromXML(QStringLiteral("<RESULT/>"), db, QStringLiteral("Articoli"), nullptr);
    ASSERT_EQ(empty->State(), ado::adStateOpen);
    EXPECT_EQ(empty->RecordCount(), 0);
    QStringList fields;
    for (int i = 0; i < empty->Fields()->Count(); ++i) {
        const auto &f = empty->Fields()->Item(i);
        fields << QStringLiteral("%1:%2:%3").arg(f->Name()).arg(f->Type()).arg(f->DefinedSize());
    }
    EXPECT_EQ(fields.mid(0, 6), (QStringList{QStringLiteral("Codice:202:20"), QStringLiteral("Descrizione:202:60"),
                                             QStringLiteral("Prezzo:6:0"), QStringLiteral("Giacenza:5:0"),
                                             QStringLiteral("DataCarico:7:0"), QStringLiteral("Attivo:11:0")}));
    EXPECT_TRUE(fields.value(6).startsWith(QLatin1String("Note:203:"))) << "a long text";

    auto progress = std::make_shared<StopAtRow>(0);
    auto rs = modWeb::WEB_GetRecordsetFromXML(
        QStringLiteral("<result><row><Codice>A1</Codice><Prezzo>12.5</Prezzo><Giacenza></Giacenza><Extra>x</Extra></row>"
                       "<row><Codice>A2</Codice><Prezzo>3</Prezzo><Giacenza>7</Giacenza><Extra>y</Extra></row></result>"),
        db, QStringLiteral("Articoli"), progress);
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Extra"))->Type(), ado::adVariant) << "a name the table does not know";
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Extra"))->DefinedSize(), 64);
    EXPECT_EQ(rowsOf(*rs), (QStringList{QStringLiteral("Codice=A1;Prezzo=12,5;Giacenza=<Null>;Extra=x;"),
                                       QStringLiteral("Codice=A2;Prezzo=3;Giacenza=7;Extra=y;")}));
    EXPECT_EQ(progress->log, (QStringList{QStringLiteral("start 1015 2"), QStringLiteral("1015 1/2"),
                                          QStringLiteral("1015 2/2"), QStringLiteral("end 1015 2")}));
}

TEST_F(XmlRecordsets, AGenericRowDocumentThatIsNoAnswerFailsWithItsReason)
{
    const QString prefix = QStringLiteral("[XML to Recordset Conversion] - ");
    struct Case {
        QString xml, description;
    };
    const Case cases[] = {
        {QString(), prefix + QStringLiteral("Dati (XML) vuoti, operazione interrotta.")},
        {QStringLiteral("<result><row>"), prefix + QStringLiteral("Errore nel caricamento dei dati XML:\r\r<result><row>")},
        {QStringLiteral("<response><error>tabella inesistente</error></response>"),
         prefix + QStringLiteral("Errore nei dati XML:\rtabella inesistente")},
        {QStringLiteral("<response>niente</response>"),
         prefix + QStringLiteral("Nessuna risultato (result) è presente nei dati (XML)\r\rTesto del risultato: niente")},
    };
    for (const Case &c : cases) {
        const com::ComError e = raised([&] { modWeb::WEB_GetRecordsetFromXML(c.xml, db, QStringLiteral("Articoli"), nullptr); });
        EXPECT_EQ(e.number(), kCustom) << c.xml.toStdString();
        EXPECT_EQ(e.description(), c.description);
    }
    const com::ComError unknownField = raised([&] {
        modWeb::WEB_GetRecordsetFromXML(QStringLiteral("<result><row><Codice>A1</Codice></row><row><Note>n</Note></row></result>"),
                                        db, QStringLiteral("Articoli"), nullptr);
    });
    EXPECT_TRUE(unknownField.description().startsWith(prefix)) << "a field the first row lacks";

    const com::ComError stopped = raised([&] {
        modWeb::WEB_GetRecordsetFromXML(QStringLiteral("<result><row><Codice>A1</Codice></row><row><Codice>A2</Codice></row></result>"),
                                        db, QStringLiteral("Articoli"), std::make_shared<StopAtRow>(2));
    });
    EXPECT_EQ(stopped.number(), kCancelledNumber);
    EXPECT_EQ(stopped.description(), prefix + QStringLiteral("[modWeb.WEB_GetRecordsetFromXML()] - Operazione annullata"));

    const com::ComError noSchema = raised([&] { modWeb::WEB_GetRecordsetFromXML(QStringLiteral("<a>b</a>"), nullptr, {}, nullptr); });
    EXPECT_TRUE(noSchema.description().startsWith(QStringLiteral("Errore nei dati XML:\rb\r\r"))) << "no prefix here";
}

TEST_F(XmlRecordsets, PersistedRepliesAreReadWithTheirSchemaOrWithTheTablesFromTheReferenceConnection)
{
    auto rs = fabricated();
    addRow(*rs, QStringLiteral("A1"), QStringLiteral("Caffè & tè"), 1250, true, 1);
    addRow(*rs, QStringLiteral("A2"), QStringLiteral("Vite <M4>"), 3, false, 2);
    rs->UpdateBatch();
    const QString withSchema = modWeb::xmlTextOf(modWeb::GetXMLFromRecordset(rs, false));
    const QString reply = withSchema.mid(withSchema.indexOf(QLatin1String("<xml ")));
    ASSERT_TRUE(reply.startsWith(QLatin1String("<xml xmlns:s")));

    auto read = modWeb::WEB_GetRecordsetFromADOXML(reply, QStringLiteral("Articoli"), nullptr);
    EXPECT_EQ(rowsOf(*read), rowsOf(*rs));
    EXPECT_FALSE(modWeb::SharedXMLDocument()) << "released after a conversion that went well";

    // Without schema: the rows of the table as the archive keeps it.
    const QString data = QStringLiteral("<xml><rs:data><z:row Codice='A9' Descrizione='Dado' OID='9'/></rs:data></xml>");
    auto completed = modWeb::WEB_GetRecordsetFromADOXML(data, QStringLiteral("Articoli"), archive);
    ASSERT_EQ(completed->RecordCount(), 1);
    EXPECT_EQ(completed->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(), QStringLiteral("Dado"));
    EXPECT_EQ(completed->Fields()->Item(QStringLiteral("Prezzo"))->Type(), ado::adCurrency) << "typed by the archive";
    const com::DispatchPtr kept = archive->Objs(QStringLiteral("XSLT_DOM_Articoli"));
    ASSERT_TRUE(kept);
    modWeb::WEB_GetRecordsetFromADOXML(data, QStringLiteral("Articoli"), archive);
    EXPECT_EQ(archive->Objs(QStringLiteral("XSLT_DOM_Articoli")), kept) << "the schema is built once per connection";

    const com::ComError noReference = raised([&] { modWeb::WEB_GetRecordsetFromADOXML(data, QStringLiteral("Articoli"), nullptr); });
    EXPECT_TRUE(noReference.description().startsWith(
        QStringLiteral("[ADO XML to Recordset Conversion] - Impossibile caricare i dati XML senza informazioni XSLt (ADODB) e "
                       "senza una connessione di riferimento, dati: \r\r<xml><rs:data>")));
}

TEST_F(XmlRecordsets, AdoNetRepliesGoThroughTheConverterInTheirParts)
{
    // The real converter, both ways.
    auto rs = fabricated();
    addRow(*rs, QStringLiteral("A1"), QStringLiteral("Caffè & tè"), 1250, true, 1);
    addRow(*rs, QStringLiteral("A2"), QString(), 3, false, 2);
    rs->Fields()->Item(QStringLiteral("Descrizione"));
    rs->UpdateBatch();
    std::vector<com::Variant> args{com::Variant(com::DispatchPtr(rs)), com::Variant(QStringLiteral("Articoli")), com::Variant(true)};
    const QString dataSet = com::invoke(modWeb::GetADOtoNet(), QStringLiteral("GetADONetRecordsetXML"), com::DispKind::Method, args).toString();
    ASSERT_TRUE(dataSet.startsWith(QLatin1String("<NewDataSet><xs:schema")));
    auto back = modWeb::WEB_GetRecordsetFromADOXML(dataSet, QStringLiteral("Articoli"), nullptr);
    EXPECT_EQ(rowsOf(*back), rowsOf(*rs));

    // What each form hands the converter.
    auto spy = spyOnConverter();
    modWeb::WEB_GetRecordsetFromADOXML(QStringLiteral("<NewDataSet><xs:schema id='s'></xs:schema><Articoli/></NewDataSet>"), {}, nullptr);
    modWeb::WEB_GetRecordsetFromADOXML(QStringLiteral("<?xml version=\"1.0\"?><xml><xs:schema/></xs:schema><Articoli/></xml>"), {}, nullptr);
    modWeb::WEB_GetRecordsetFromADOXML(QStringLiteral("<xml><DocumentElement><Articoli/></DocumentElement></xml>"),
                                       QStringLiteral("Articoli"), archive);
    modWeb::WEB_GetRecordsetFromADOXML(QStringLiteral("<DocumentElement><Articoli/></DocumentElement>"), QStringLiteral("Articoli"), archive);
    EXPECT_EQ(spy->schemas, (QStringList{QStringLiteral("<xs:schema id='s'></xs:schema>"),
                                         QStringLiteral("<?xml version=\"1.0\"?><xml><xs:schema/></xs:schema>"),
                                         QStringLiteral("<xs:schema>spia</xs:schema>"), QStringLiteral("<xs:schema>spia</xs:schema>")}));
    EXPECT_EQ(spy->datas, (QStringList{QStringLiteral("<DocumentElement><Articoli/></DocumentElement>"), QStringLiteral("<Articoli/>"),
                                       QStringLiteral("<DocumentElement><Articoli/></DocumentElement>"),
                                       QStringLiteral("<DocumentElement><Articoli/></DocumentElement>")}));
    EXPECT_EQ(spy->asked, QStringList{QStringLiteral("Articoli | SELECT * FROM Articoli WHERE OID IS NULL")})
        << "the table's schema is asked once, then kept by the connection";
    EXPECT_EQ(archive->Strs(QStringLiteral("XSLT_NET_DOM_Articoli")).toString(), QStringLiteral("<xs:schema>spia</xs:schema>"));
}

TEST_F(XmlRecordsets, RepliesOfNoKnownShapeOrWithoutTheirConverterFail)
{
    const QString prefix = QStringLiteral("[ADO XML to Recordset Conversion] - ");
    struct Case {
        QString reply, description;
        int32_t number = kCustom;
    };
    const Case cases[] = {
        {QString(), prefix + QStringLiteral("Dati (XML) vuoti.")},
        {QStringLiteral("<xml xmlns:s='x'><rs:data>"), prefix + QStringLiteral("Errore nel caricamento dei dati XML: \r\r<xml xmlns:s='x'><rs:data>")},
        // Well formed, yet no recordset: the data access objects' reason, on
        // the document as the document object writes it (its declaration first).
        {QStringLiteral("<xml xmlns:s='x'><a/></xml>"),
         prefix + QStringLiteral("The data are not a persisted recordset that can be read: there is no \"s:Schema\" (line 2)"),
         int32_t(0x80004005)},
        {QStringLiteral("<NewDataSet><Articoli/></NewDataSet>"),
         prefix + QStringLiteral("Schema Dati (XML in formato compatibile ADO.Net) non identificato.\r\r<NewDataSet><Articoli/></NewDataSet>")},
        {QStringLiteral("<altro>ben formato</altro>"), prefix + QStringLiteral("Dati (XML) non riconosciuti.\r\r<altro>ben formato</altro>")},
        {QStringLiteral("ERR:tabella inesistente"), prefix + QStringLiteral("Dati (XML) non supportati.\r\rERR:tabella inesistente")},
        {QStringLiteral("<DocumentElement/>"),
         prefix + QStringLiteral("Impossibile caricare i dati XML senza informazioni XSLT (ADO.NET) e senza una connessione di "
                                 "riferimento, dati: \r\r<DocumentElement/>")},
    };
    for (const Case &c : cases) {
        const com::ComError e = raised([&] { modWeb::WEB_GetRecordsetFromADOXML(c.reply, QStringLiteral("Articoli"), nullptr); });
        EXPECT_EQ(e.number(), c.number) << c.reply.toStdString();
        EXPECT_EQ(e.description(), c.description);
    }

    const QString dataSet = QStringLiteral("<NewDataSet><xs:schema></xs:schema></NewDataSet>");
    modWeb::SetDisableADOtoNet(true);
    const com::ComError disabled = raised([&] { modWeb::WEB_GetRecordsetFromADOXML(dataSet, {}, nullptr); });
    EXPECT_EQ(disabled.number(), int32_t(0x80040000) + 113);
    EXPECT_EQ(disabled.description(), prefix + QStringLiteral("[Marrowick.ADOtoNet] - ") + ::modGlobal::GetErrorDescription(113)
                                          + QStringLiteral("\r\rL'oggetto [Marrowick] risulta installato nel sistema ma il "
                                                           "supporto [ADOtoNet] è stato disabilitato"));
    modWeb::SetDisableADOtoNet(false);
    com::unregisterFactory(QString::fromLatin1(engines::kADOtoNetProgId));
    // A thread that never had the converter (one that had it keeps it).
    std::thread([&] {
        const com::ComError missing = raised([&] { modWeb::WEB_GetRecordsetFromADOXML(dataSet, {}, nullptr); });
        EXPECT_TRUE(missing.description().endsWith(QStringLiteral("\r\rL'oggetto [Marrowick] non risulta installato nel sistema")));
    }).join();
    EXPECT_TRUE(modWeb::IsADOtoNetAvailable(true, false)) << "the converter made before is kept";
}

TEST_F(XmlRecordsets, OneNewOrChangedRowTravelsAsAPlainRowAndSeveralKeepTheirWrappers)
{
    const auto rowsIn = [](const com::DispatchPtr &doc) {
        xml::DomDocument &dom = modWeb::DomOf(doc);
        const xml::DomNode data = dom.getElementsByTagName(QStringLiteral("rs:data")).value(0);
        QStringList out;
        for (const xml::DomNode &child : data.childElements()) {
            QString text = child.nodeName();
            for (const QString &name : child.attributeNames()) text += QLatin1Char(' ') + name + QLatin1Char('=') + child.getAttribute(name);
            out << text;
        }
        return out;
    };
    auto added = fabricated();
    addRow(*added, QStringLiteral("A1"), QStringLiteral("Nuovo"), 100, true, 0);
    EXPECT_EQ(rowsIn(modWeb::GetXMLFromRecordset(added, false)),
              QStringList{QStringLiteral("z:row Codice=A1 Descrizione=Nuovo Prezzo=1 Attivo=True OID=0")});

    auto changed = fabricated();
    addRow(*changed, QStringLiteral("A1"), QStringLiteral("Vecchio"), 100, true, 5);
    changed->UpdateBatch();
    changed->Fields()->Item(QStringLiteral("Descrizione"))->setValue(com::Variant(QStringLiteral("Cambiato")));
    changed->Update();
    EXPECT_EQ(rowsIn(modWeb::GetXMLFromRecordset(changed, false)),
              QStringList{QStringLiteral("z:row Codice=A1 Descrizione=Cambiato Prezzo=1 Attivo=True OID=5")});

    auto two = fabricated();
    addRow(*two, QStringLiteral("A1"), QStringLiteral("Uno"), 100, true, 0);
    addRow(*two, QStringLiteral("A2"), QStringLiteral("Due"), 200, true, 0);
    EXPECT_EQ(rowsIn(modWeb::GetXMLFromRecordset(two, false)), (QStringList{QStringLiteral("rs:insert"), QStringLiteral("rs:insert")}));
}

TEST_F(XmlRecordsets, ReshapingTakesTheColumnsOwnNamesAndCanLeaveTheSchemaOrTheDataOut)
{
    auto rs = ado::Recordset::create();
    rs->Fields()->Append(QStringLiteral("Prezzo netto"), ado::adDouble, 0, ado::adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Codice"), ado::adVarWChar, 10, ado::adFldIsNullable);
    rs->Open();
    rs->AddNew();
    rs->Fields()->Item(0)->setValue(com::Variant(2.5));
    rs->Fields()->Item(1)->setValue(com::Variant(QStringLiteral("A1")));
    rs->Update();
    rs->AddNew();
    rs->Fields()->Item(1)->setValue(com::Variant(QStringLiteral("A2")));
    rs->Update();
    rs->UpdateBatch();

    com::DispatchPtr doc = modWeb::PrepareADOXMLDocument(modWeb::GetXMLFromRecordset(rs, false), true, false);
    xml::DomDocument &dom = modWeb::DomOf(doc);
    EXPECT_TRUE(dom.documentElement().attributeNames().isEmpty()) << "no namespace declarations left";
    EXPECT_TRUE(dom.getElementsByTagName(QStringLiteral("s:Schema")).isEmpty());
    const QList<xml::DomNode> rows = dom.getElementsByTagName(QStringLiteral("z:row"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].getAttribute(QStringLiteral("Prezzo netto")), QStringLiteral("2.5")) << "found under its own name";
    QStringList children;
    for (const xml::DomNode &child : dom.documentElement().childElements()) children << child.nodeName();
    EXPECT_EQ(children, QStringList{QStringLiteral("rs:data")});

    com::DispatchPtr schemaOnly = modWeb::PrepareADOXMLDocument(modWeb::GetXMLFromRecordset(rs, false), false, true);
    xml::DomDocument &schema = modWeb::DomOf(schemaOnly);
    EXPECT_TRUE(schema.getElementsByTagName(QStringLiteral("rs:data")).isEmpty());
    EXPECT_FALSE(schema.documentElement().attributeNames().isEmpty());
    QStringList names;
    for (const xml::DomNode &def : schema.getElementsByTagName(QStringLiteral("s:AttributeType")))
        names << def.getAttribute(QStringLiteral("name")) + (def.hasAttribute(QStringLiteral("rs:name")) ? QStringLiteral("+rs:name") : QString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Prezzo netto"), QStringLiteral("Codice")}));
}
