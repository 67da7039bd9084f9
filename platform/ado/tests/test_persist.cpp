// Persisted recordsets: the rowset XML format and our binary format, what
// they keep, and input that is not a persisted recordset.

#include "AdoTestSupport.h"

#include "ado/Stream.h"
#include "com/Dispatchable.h"
#include "com/TextValues.h"

#include <QFile>

#include <functional>
#include <limits>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Fixture for the persistence tests: a small recordset is saved to a file, its bytes are read back
// or altered, and a fresh recordset is opened from them. GoogleTest builds a new fixture for each
// test, so edits made to rs and the file counter do not carry over. Tests that need other rows
// assign a new recordset to rs before calling saved(), which writes whatever rs then holds.
class Persist : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The second row's Name is a null QString and becomes a Null field, which names() shows as
        // "<null>". Tests that compare names or cancel changes count on these three rows being the
        // original, unmodified state.
        rs = fabricated({{1, QStringLiteral("Alfa"), 10.5}, {2, QString(), 20}, {3, QStringLiteral("Gamma"), 30.25}});
        // Only the binary format test reads this property back, so it has to be set before any
        // save.
        rs->Properties()->Item(QStringLiteral("Unique Table"))->setValue(QStringLiteral("Articoli"));
    }
    // Saves rs in the given format and returns the raw bytes. It has a side effect on rs: Save
    // moves it to its first row and completes an edit in progress. EXPECT is used because
    // GoogleTest's fatal assertions cannot stand in a function that returns a value.
    QByteArray saved(int format)
    {
        // Save refuses a path that exists, so the counter goes up before each save. It has moved
        // on even when Save throws, and the next call still gets a new name.
        const QString path = dir.filePath(QStringLiteral("rs%1.dat").arg(++files));
        rs->Save(QStringLiteral("%1").arg(path), format);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Writes the bytes to a file of their own and opens a new recordset on it. A refusal leaves
    // here as a com::ComError, which readBothWays() and errorOf() depend on to tell bad input from
    // good.
    RecordsetPtr reopen(const QByteArray &data)
    {
        const QString path = dir.filePath(QStringLiteral("in%1.dat").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        // Closing flushes what QFile still buffers; otherwise Open could meet a shorter file than
        // the one meant.
        f.close();
        auto back = Recordset::create();
        back->Open(path);
        return back;
    }
    // The document read by the plain rows' reader and by the full reader (a
    // declaration in front leaves it to the latter): each way's rows, or refused.
    struct BothWays {
        QStringList rows[2];
        bool refused[2] = {false, false};
    };
    // Index 0 of the result is the text as given, index 1 the same text with the declaration in
    // front. An error raised while dumping the rows counts as a refusal too, and a refused way
    // keeps an empty row list, so two refusals also compare equal.
    BothWays readBothWays(const QByteArray &document)
    {
        BothWays read;
        int way = 0;
        for (const QByteArray &text : {document, QByteArray("<?xml version='1.0' encoding='UTF-8'?>") + document}) {
            try {
                read.rows[way] = dump(*reopen(text));
            } catch (const com::ComError &) {
                read.refused[way] = true;
            }
            ++way;
        }
        return read;
    }
    // Every field's value of every visible row, with the row's status.
    static QStringList dump(Recordset &r)
    {
        // One line a row: the status number, a space, then the fields joined by bars as type:text.
        // So "8 3:1|8:x" is an unmodified row (8) with a 32-bit integer 1 and a string x. Keeping
        // the type in the text makes a value that comes back as another type fail the comparison.
        // The walk ends with the recordset at EOF.
        QStringList out;
        // With no visible row there is none to move to, so the empty list is returned before
        // MoveFirst.
        if (r.RecordCount() == 0) return out;
        r.MoveFirst();
        while (!r.EOF_()) {
            QStringList row;
            for (int i = 0; i < r.Fields()->Count(); ++i) {
                const Variant v = r.Fields()->Item(i)->Value();
                row << (v.isNull() ? QStringLiteral("null") : QString::number(v.varType()) + QLatin1Char(':') + v.toString());
            }
            out << QString::number(r.Status()) + QLatin1Char(' ') + row.join(QLatin1Char('|'));
            r.MoveNext();
        }
        return out;
    }

    QTemporaryDir dir;
    RecordsetPtr rs;
    // Shared by saved() and reopen(), which use different prefixes, so neither overwrites a file
    // of the other.
    int files = 0;
};

} // namespace

// Makes one pending change of each kind and checks that both formats bring back the current values
// as well as the originals beneath them.
TEST_F(Persist, BothFormatsKeepFieldsValuesNullsAndPendingChanges)
{
    // Markup characters, quotes and a line break: written unescaped in an XML attribute they would
    // break the document, or in the case of the line break be read as a space.
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Alfa <&> \"2\"\n"));
    rs->Update();
    rs->MoveNext();
    rs->Fields()->Item(QStringLiteral("Price"))->setValue(Variant::null());
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(4);
    rs->Fields()->Item(QStringLiteral("Price"))->setValue(0.0001);
    rs->Update();
    // Taken before any save, as the state both formats are measured against. Save moves the
    // current row but must leave values and statuses as they are, since the same rs is saved
    // twice.
    const QStringList expected = dump(*rs);

    for (int format : {adPersistXML, adPersistADTG}) {
        auto back = reopen(saved(format));

        EXPECT_EQ(dump(*back), expected) << format;
        EXPECT_EQ(back->Fields()->Item(1)->DefinedSize(), 20);
        EXPECT_EQ(back->Fields()->Item(2)->Type(), adCurrency);
        EXPECT_EQ(back->Fields()->Item(0)->Attributes() & adFldIsNullable, 0) << format;
        back->setFilter(int32_t(adFilterPendingRecords));
        // Four pending rows: two modified, one deleted, one added. The deleted one is counted
        // here, so the deletion itself has to travel in the file.
        EXPECT_EQ(back->RecordCount(), 4) << format;
        // Cancelling drops the added row, restores the deleted one and puts "Alfa" back. That
        // works only if the original values were persisted along with the changed ones.
        back->CancelBatch();
        back->setFilter(int32_t(adFilterNone));
        EXPECT_EQ(names(*back), QStringList({"Alfa", "<null>", "Gamma"})) << format;
    }
}

TEST_F(Persist, TheBinaryFormatCarriesWhatXmlCannot)
{
    // The length is given because the text holds a NUL, where a terminated string would end. XML
    // 1.0 admits neither U+0000 nor U+0001, not even as character references, so the XML save must
    // fail and say which format can hold the text.
    const QString awkward = QString::fromUtf16(u"a\u0000b\u0001c", 5);
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(awkward);
    rs->Update();

    const com::ComError e = errorOf([&] { saved(adPersistXML); });
    EXPECT_EQ(e.number(), AdoErrors::kInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("binary format")));

    auto back = reopen(saved(adPersistADTG));
    EXPECT_EQ(back->Fields()->Item(QStringLiteral("Name"))->Value().toString(), awkward);
    EXPECT_EQ(back->Properties()->Item(QStringLiteral("Unique Table"))->Value().toString(), QStringLiteral("Articoli"));
}

TEST_F(Persist, SaveDoesNotReplaceAFileThatExists)
{
    // Saves by hand instead of through saved(), whose counter would give the second save another
    // path.
    const QString path = dir.filePath(QStringLiteral("twice.xml"));
    rs->Save(path, adPersistXML);

    const com::ComError e = errorOf([&] { rs->Save(path, adPersistXML); });

    EXPECT_EQ(hex(e.number()), hex(AdoErrors::kFileExists));
}

TEST_F(Persist, NamesThatAreNoXmlNamesTravelAsTheirOwnNames)
{
    auto odd = Recordset::create();
    // A space and a leading digit are not allowed in XML names, so these two columns cannot serve
    // as attribute names as they are. The third has a letter outside ASCII. All three must come
    // back under their own names, and be found by them.
    odd->Fields()->Append(QStringLiteral("Prezzo unitario"), adDouble, 8, adFldIsNullable);
    odd->Fields()->Append(QStringLiteral("1st"), adVarWChar, 10, adFldIsNullable);
    odd->Fields()->Append(QStringLiteral("Quantità"), adSmallInt, 2, adFldIsNullable);
    odd->Open();
    // The first array gives field ordinals, the second their values in the same order.
    odd->AddNew(Variant(com::SafeArray::fromList({Variant(int32_t(0)), Variant(int32_t(1)), Variant(int32_t(2))})),
                Variant(com::SafeArray::fromList({Variant(2.5), Variant("x"), Variant(int16_t(3))})));
    auto stream = Stream::create();
    stream->Open();

    odd->Save(Variant(stream), adPersistXML);
    auto back = Recordset::create();
    // Nothing rewinds the stream between Save and Open, so the pair must work on a stream just as
    // Save left it.
    back->Open(Variant(stream));

    EXPECT_EQ(back->Fields()->Item(0)->Name(), QStringLiteral("Prezzo unitario"));
    EXPECT_EQ(back->Fields()->Item(1)->Name(), QStringLiteral("1st"));
    EXPECT_EQ(back->Fields()->Item(2)->Name(), QStringLiteral("Quantità"));
    EXPECT_EQ(back->Fields()->Item(QStringLiteral("Prezzo unitario"))->Value(), Variant(2.5));
    EXPECT_EQ(back->Fields()->Item(QStringLiteral("Quantità"))->Value(), Variant(int16_t(3)));
}

TEST_F(Persist, DocumentsOfOtherWritersAreRead)
{
    // Types on the attribute itself, one rs:insert holding two rows, a row
    // that names its columns by their own names, and an update that sets
    // a value to Null.
    const QByteArray xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
        "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
        "<s:AttributeType name='c0' rs:name='Codice articolo' rs:number='1' dt:type='string' dt:maxLength='10'/>"
        "<s:AttributeType name='c1' rs:name='Prezzo' rs:number='2' rs:nullable='true'>"
        "<s:datatype dt:type='number' rs:dbtype='currency'/></s:AttributeType>"
        "<s:AttributeType name='Data' rs:number='3' rs:nullable='true'><s:datatype dt:type='dateTime'/></s:AttributeType>"
        "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>"
        "<rs:data><z:row c0='A' c1='1.2345' Data='2024-01-31T08:30:00'/>"
        "<rs:insert><z:row c0='B'/><z:row c0='C' Prezzo='-0.5'/></rs:insert>"
        "<rs:update><rs:original><z:row c0='D' c1='9'/></rs:original><z:row rs:forcenull='c1'/></rs:update>"
        "</rs:data></xml>";

    auto back = reopen(xml);

    EXPECT_EQ(back->Fields()->Item(0)->Name(), QStringLiteral("Codice articolo"));
    // One plain row, two from the single rs:insert and one from rs:update make four.
    EXPECT_EQ(back->RecordCount(), 4);
    // Currency counts ten-thousandths, so 1.2345 is 12345 scaled. The recordset stands on its
    // first row after Open, hence no move before these reads.
    EXPECT_EQ(back->Fields()->Item(1)->Value(), Variant(com::Currency::fromScaled(12345)));
    EXPECT_EQ(back->Fields()->Item(2)->Value(), Variant(com::makeDate(2024, 1, 31, 8, 30, 0)));
    back->MoveLast();
    // The rs:update row comes last in the document. Its current price is Null through
    // rs:forcenull, while the 9 inside rs:original remains as the original value.
    EXPECT_EQ(back->Status(), adRecModified);
    EXPECT_TRUE(back->Fields()->Item(1)->Value().isNull());
    EXPECT_EQ(back->Fields()->Item(1)->OriginalValue().toDouble(), 9);
}

TEST_F(Persist, RowsNameTheirFieldsInAnyOrderAndLeaveNullsOut)
{
    const QByteArray xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
        "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
        "<s:AttributeType name='A' rs:number='1' rs:nullable='true'><s:datatype dt:type='int'/></s:AttributeType>"
        "<s:AttributeType name='c1' rs:name='B b' rs:number='2' rs:nullable='true'><s:datatype dt:type='string'/></s:AttributeType>"
        "<s:AttributeType name='C' rs:number='3' rs:nullable='true'><s:datatype dt:type='float'/></s:AttributeType>"
        "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>"
        "<z:row A='1' c1='x' C='10'/>"
        "<z:row A='2' C='20'/>"
        "<z:row C='30' c1='z' A='3'/>"
        "<z:row c1='w'/>"
        "<z:row A='5' c1='v' C='50'/>"
        "</rs:data></xml>";

    auto back = reopen(xml);

    // Values must go by name, not by place: the third row lists C first, yet 30 lands in the third
    // field. An attribute left out reads as Null and must not keep the previous row's value, as
    // the second and fourth rows show.
    EXPECT_EQ(dump(*back), QStringList({"8 3:1|8:x|5:10", "8 3:2|null|5:20", "8 3:3|8:z|5:30", "8 null|8:w|null",
                                        "8 3:5|8:v|5:50"}));
}

// Plain rows are read from the bytes, every other shape by the full XML
// reader: a declaration in front sends a document to the full reader alone,
// so each text here is read both ways and must give the same rows or the
// same refusal.
TEST_F(Persist, RowsOfEveryShapeReadAlikeWithOrWithoutTheFullReader)
{
    // Everything up to the opened rs:data; the loop adds the rows and the closing tags. The second
    // field is known both as c1 and by its own name, so rows may use either.
    const QByteArray head =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
        "<s:AttributeType name='A' rs:number='1' rs:nullable='true'><s:datatype dt:type='int'/></s:AttributeType>"
        "<s:AttributeType name='c1' rs:name='Città' rs:number='2' rs:nullable='true'><s:datatype dt:type='string'/>"
        "</s:AttributeType><s:extends type='rs:rowbase'/></s:ElementType></s:Schema>\n<rs:data>\n";
    struct Case {
        QByteArray rows;
        QStringList expected;  // empty: only read alike
        bool refused = false;
    };
    // The refused texts fail at different levels. Some are not well formed: a repeated attribute,
    // a bare <, a missing space, an unclosed row, an undeclared entity, or the lead byte C3
    // followed by a bracket instead of a continuation byte. Others are good XML that does not fit
    // the schema: "uno" is no integer and B is no field.
    const Case cases[] = {
        {"<z:row A='1' c1='x'/>\n\t<z:row A=\"2\" c1 = \"y\" />", {"8 3:1|8:x", "8 3:2|8:y"}},
        {"<z:row c1='&lt;&amp;&gt;&apos;&quot;' A='3'/>", {"8 3:3|8:<&>'\""}},
        {"<z:row A='4' c1='&#65;&#x42;&#x1F600;'/>", {"8 3:4|8:AB\U0001F600"}},
        {"<z:row A='5' c1='citt\xC3\xA0 \xE2\x82\xAC'/>", {"8 3:5|8:città €"}},
        {"<z:row A='6' c1='a>b'></z:row><z:row/>", {"8 3:6|8:a>b", "8 null|null"}},
        {"<z:row A='7' xmlns:z='#RowsetSchema' c1=''/>", {"8 3:7|8:"}},
        {"<z:row Città='8'/>", {"8 null|8:8"}},
        // Left to the full reader: breaks and tabs in values, comments, text.
        {"<z:row A='9' c1='a\tb\r\nc\rd\ne'/>", {}},
        {"<!-- una nota --><z:row A='10'/>", {"8 3:10|null"}},
        {"<z:row A='11'/>testo<z:row A='12'/>", {"8 3:11|null", "8 3:12|null"}},
        {"<rs:insert><z:row A='13'/></rs:insert>", {"1 3:13|null"}},
        // Refused either way.
        {"<z:row A='1' A='2'/>", {}, true},
        {"<z:row A='1' c1='a<b'/>", {}, true},
        {"<z:row A='1' c1='\xC3('/>", {}, true},
        {"<z:row A='1' c1='&#0;'/>", {}, true},
        {"<z:row A='1' c1='&nbsp;'/>", {}, true},
        {"<z:row A='uno'/>", {}, true},
        {"<z:row B='1'/>", {}, true},
        {"<z:row A='1'c1='x'/>", {}, true},
        {"<z:row A='1'>", {}, true},
    };
    for (const Case &c : cases) {
        const QByteArray document = head + c.rows + "\n</rs:data>\n</xml>\n";
        const BothWays read = readBothWays(document);
        const QStringList *ways = read.rows;
        const bool *refused = read.refused;
        EXPECT_EQ(refused[0], c.refused) << c.rows.constData();
        EXPECT_EQ(refused[1], c.refused) << c.rows.constData();
        // Agreement is checked even where no expected rows are given, as for the value with tabs
        // and line breaks. Two refusals pass here because both lists stay empty.
        EXPECT_EQ(ways[0], ways[1]) << c.rows.constData();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(ways[0], c.expected) << c.rows.constData();
        }
    }
}

TEST_F(Persist, ValuesOfEveryTypeReadAlikeFromTheirBytesOrAsTexts)
{
    // One field a document, each value read by the plain rows' reader (from
    // its bytes) and by the full reader (a declaration in front): the same
    // value or the same refusal.
    struct Case {
        const char *type;  // the datatype's attributes
        const char *value;
        bool refused;
    };
    // No expected value is listed: the test asks for agreement between the readers, and for
    // refusal where marked. 99999999999 does not fit a 32-bit integer and 300 does not fit an
    // unsigned byte; 30 February is no date. Spaces around a boolean, a date or an amount are
    // accepted.
    const Case cases[] = {
        {"dt:type='boolean'", "True", false},    {"dt:type='boolean'", " -1 ", false},
        {"dt:type='boolean'", "false", false},   {"dt:type='boolean'", "0", false},
        {"dt:type='boolean'", "si", true},       {"dt:type='dateTime'", "2024-01-05T10:30:00", false},
        {"dt:type='dateTime'", "2024-01-05 10:30", false}, {"dt:type='dateTime'", " 2024-01-05 ", false},
        {"dt:type='dateTime'", "2024-02-30", true}, {"dt:type='date'", "2024-12-31", false},
        {"dt:type='time'", "10:30:15", false},   {"dt:type='number' rs:dbtype='currency'", " 7.25 ", false},
        {"dt:type='number' rs:dbtype='currency'", "1e2", false}, {"dt:type='number' rs:dbtype='currency'", "1.23456", false},
        {"dt:type='number' rs:dbtype='currency'", "sette", true}, {"dt:type='float'", "-12.5", false},
        {"dt:type='float'", "1.", false},        {"dt:type='float'", ".5", false},
        {"dt:type='float'", "1e3", false},       {"dt:type='float'", "1.2.3", true},
        {"dt:type='int'", "-7", false},          {"dt:type='int'", "99999999999", true},
        {"dt:type='ui1'", "300", true},          {"dt:type='string'", "ABC 12", false},
    };
    for (const Case &c : cases) {
        const QByteArray document =
            "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
            " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n<s:Schema id='RowsetSchema'>"
            "<s:ElementType name='row' content='eltOnly'><s:AttributeType name='V' rs:number='1' rs:nullable='true'>"
            "<s:datatype " + QByteArray(c.type) + "/></s:AttributeType><s:extends type='rs:rowbase'/></s:ElementType>"
            "</s:Schema>\n<rs:data>\n<z:row V='" + QByteArray(c.value) + "'/>\n</rs:data>\n</xml>\n";
        const BothWays read = readBothWays(document);
        const QStringList *ways = read.rows;
        const bool *refused = read.refused;
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        EXPECT_EQ(refused[0], c.refused);
        EXPECT_EQ(refused[1], c.refused);
        EXPECT_EQ(ways[0], ways[1]);
        // Without this, two readers that both lost the row would still agree.
        if (!c.refused) EXPECT_EQ(ways[0].size(), 1);
    }
}

TEST_F(Persist, AmountsAreReadToTheTenThousandthOrRefused)
{
    struct Case {
        const char *text;
        // The amount in ten-thousandths, as Currency keeps it: -0.5 is -5000.
        qint64 scaled;  // refused where the text is no amount
        bool refused = false;
    };
    // The fifth decimal rounds: 1.23456 is 12345.6 ten-thousandths and gives 12346. The limits are
    // those of a signed 64-bit integer, so ...5807 is the largest amount and ...5808 fits only
    // when negative. A double cannot tell these two apart at this size, so a reader that went
    // through one would fail here.
    const Case cases[] = {
        {"12", 120000},
        {"-0.5", -5000},
        {" 7.25 ", 72500},
        {"0.0001", 1},
        {"1.23456", 12346},
        {"1e2", 1000000},
        {"922337203685477.5807", 9223372036854775807LL},
        {"-922337203685477.5807", -9223372036854775807LL},
        {"922337203685478", 0, true},
        {"922337203685477.5808", 0, true},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()},
        {"-922337203685477.5809", 0, true},
        {"1.", 10000},
        {"dodici", 0, true},
        {"\xD9\xA3", 0, true},  // an Arabic-Indic three: a digit, yet no amount
    };
    for (const Case &c : cases) {
        const QByteArray xml =
            "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
            " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
            "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
            "<s:AttributeType name='Prezzo' rs:number='1'><s:datatype dt:type='number' rs:dbtype='currency'/>"
            "</s:AttributeType></s:ElementType></s:Schema><rs:data><z:row Prezzo='"
            + QByteArray(c.text) + "'/></rs:data></xml>";
        // Both outcomes are checked: a refused text that opens fails at the first EXPECT, and a
        // good one that throws fails in the handler. The loop then goes on to the next text.
        try {
            auto back = reopen(xml);
            EXPECT_FALSE(c.refused) << c.text;
            EXPECT_EQ(back->Fields()->Item(0)->Value(), Variant(com::Currency::fromScaled(c.scaled))) << c.text;
        } catch (const com::ComError &e) {
            EXPECT_TRUE(c.refused) << c.text << ": " << e.description().toStdString();
        }
    }
}

TEST_F(Persist, TextsThatBeginOrEndWithCharactersXmlEscapesComeBackAlike)
{
    // Escaped characters stand alone, at the start, at the end and in between, to catch a writer
    // that loses the plain text before, between or after them. Bare line breaks and tabs in an
    // attribute would be read back as spaces, so they too must be escaped.
    const QStringList texts = {QStringLiteral("&"), QStringLiteral("<a>"), QStringLiteral("'x'"), QStringLiteral("\"q\""),
                               QStringLiteral("\r\n\t"), QStringLiteral("a&b<c>d'e\"f"), QStringLiteral("plain"),
                               QString(QLatin1String(""))};
    Rows rows;
    for (int i = 0; i < texts.size(); ++i) rows.emplace_back(i + 1, texts[i], 1);
    rs = fabricated(rows);

    auto back = reopen(saved(adPersistXML));

    QStringList read;
    for (back->MoveFirst(); !back->EOF_(); back->MoveNext())
        read << back->Fields()->Item(QStringLiteral("Name"))->Value().toString();
    EXPECT_EQ(read, texts);
}

TEST_F(Persist, ValuesAreWrittenInUtf8AsTheFormatSpellsThem)
{
    struct Case {
        QString name;
        double price;
        // The bytes expected between the Id and Day attributes. U+1F600 is two UTF-16 units but
        // must come out as one four-byte sequence, not as two halves encoded apart.
        const char *written;
    } cases[] = {
        {QStringLiteral("caff\u00E8 \u20AC"), 10.5, " Name='caff\xC3\xA8 \xE2\x82\xAC' Price='10.5'"},
        {QString::fromUtf16(u"\U0001F600"), 0.0001, " Name='\xF0\x9F\x98\x80' Price='0.0001'"},
        {QStringLiteral("a<b>&'\""), -0.25, " Name='a&lt;b&gt;&amp;&apos;&quot;' Price='-0.25'"},
        {QStringLiteral("\r\n\t"), 20, " Name='&#13;&#10;&#9;' Price='20'"},
    };
    for (const Case &c : cases) {
        rs = fabricated({{7, c.name, c.price}});
        const QByteArray xml = saved(adPersistXML);
        // The match covers the whole line with its tab and line end, so a change in attribute
        // order or layout fails here too.
        EXPECT_TRUE(xml.contains("\t<z:row Id='7'" + QByteArray(c.written) + " Day='2024-01-01T00:00:00' Flag='True'/>\n"))
            << c.written << "\n" << xml.constData();
    }

    // The smallest amount, and control characters left out where the caller asks.
    rs = fabricated({{7, QString::fromUtf16(u"a\u0001b\uFFFEc"), 1}});
    // Set as a scaled integer on a row that already exists, which makes it a pending change and
    // has the row written as an update.
    rs->Fields()->Item(QStringLiteral("Price"))->setValue(Variant(com::Currency::fromScaled(std::numeric_limits<qint64>::min())));
    rs->Update();
    const QString path = dir.filePath(QStringLiteral("dropped.xml"));
    // U+0001 and U+FFFE are not XML characters. With Drop they are left out, "abc" remains and the
    // save goes through, where the default refuses such text.
    rs->Save(path, adPersistXML, XmlControlCharacters::Drop);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<z:row Id='7' Name='abc' Price='1' ")) << xml.constData();
    // The original row is written with its fields, the changed one with nothing but the field that
    // differs; hence Price stands alone here.
    EXPECT_TRUE(xml.contains("<z:row Price='-922337203685477.5808'/>")) << xml.constData();
}

TEST_F(Persist, InputThatIsNoPersistedRecordsetIsRefusedWithoutACrash)
{
    const QByteArray xml = saved(adPersistXML);
    const QByteArray bin = saved(adPersistADTG);
    // The edited copies depend on the writer's exact spelling: a replace that finds nothing leaves
    // a good document, which would open and fail the test. One changed byte in the middle of the
    // binary form must be noticed as well.
    std::vector<QByteArray> bad = {
        QByteArray(),
        QByteArray("not a recordset"),
        QByteArray(200, '\xff'),
        QByteArray("<xml><rs:data/></xml>"),
        QByteArray("<root/>"),
        QByteArray(xml).replace("Price='10.5'", "Price='dieci'"),
        QByteArray(xml).replace("Id='1'", "Idx='1'"),
        QByteArray(xml).replace("</rs:data>", ""),
        QByteArray(bin).replace(bin.size() / 2, 1, "\x7f"),
    };
    // Every cut of either format, so that no length read runs past the end.
    for (int n = 0; n < bin.size(); ++n) bad.push_back(bin.left(n));
    // Every seventh length keeps the number of XML documents down, while the cuts still fall in
    // tags, names and values.
    for (int n = 0; n < xml.size(); n += 7) bad.push_back(xml.left(n));

    int refused = 0;
    for (const QByteArray &data : bad) {
        const com::ComError e = errorOf([&] { reopen(data); });
        // Any other error number is a failure, not just a successful open. It is reported with the
        // input's size, and the loop carries on so that one run shows them all.
        if (e.number() == AdoErrors::kBadPersistedData) ++refused;
        else ADD_FAILURE() << "cut of " << data.size() << " bytes: " << e.description().toStdString();
    }
    EXPECT_EQ(refused, int(bad.size()));
}

namespace {

// An XML document object as the XML layer offers one: its text by "xml",
// new text by "loadXML".
class FakeDocument : public com::Dispatchable<FakeDocument> {
public:
    static const com::DispatchTable<FakeDocument> &dispatchTable()
    {
        // Built on first use and shared by all instances. The recordset receives the object inside
        // a Variant, so these registered names are what it has to reach it by.
        static const auto t = com::DispatchTable<FakeDocument>(QStringLiteral("DOMDocument"))
                                  .property(QStringLiteral("xml"), &FakeDocument::xml)
                                  .method(QStringLiteral("loadXML"), &FakeDocument::loadXML);
        return t;
    }
    QString xml() const { return m_text; }
    bool loadXML(const QString &text)
    {
        // Keeps the text unparsed and reports success, so the test sees exactly what Save handed
        // over.
        m_text = text;
        return true;
    }

private:
    QString m_text;
};

} // namespace

TEST_F(Persist, RecordsetsAreSavedIntoAndOpenedFromXmlDocumentObjects)
{
    auto doc = std::make_shared<FakeDocument>();

    rs->Save(Variant(doc), adPersistXML);
    auto back = Recordset::create();
    back->Open(Variant(doc));

    // The text begins with the root element, without a declaration in front.
    EXPECT_TRUE(doc->xml().startsWith(QStringLiteral("<xml xmlns:s")));
    EXPECT_EQ(names(*back), QStringList({"Alfa", "<null>", "Gamma"}));
    // No lock type was asked for; a recordset opened from persisted data comes up in batch mode,
    // where its changes stay pending.
    EXPECT_EQ(back->LockType(), adLockBatchOptimistic);
}

TEST_F(Persist, StreamsHoldTextInTheirCharacterSet)
{
    auto s = Stream::create();
    s->Open();
    s->setCharset(QStringLiteral("windows-1252"));
    s->WriteText(QStringLiteral("€ città"), adWriteLine);
    // Seven characters at one byte each in Windows-1252, plus the two bytes of the line end, make
    // 9. In UTF-8 the euro sign and the accented letter would take more.
    EXPECT_EQ(s->Size(), 9);
    // Writing leaves the position at the end, so reading needs the rewind.
    s->setPosition(0);
    EXPECT_EQ(s->ReadText(adReadLine), QStringLiteral("€ città"));

    const QString path = dir.filePath(QStringLiteral("text.txt"));
    s->SaveToFile(path);
    EXPECT_EQ(hex(errorOf([&] { s->SaveToFile(path); }).number()), hex(AdoErrors::kFileExists));
    auto t = Stream::create();
    t->Open();
    t->setCharset(QStringLiteral("utf-8"));
    t->LoadFromFile(path);
    t->setType(adTypeBinary);
    // The euro sign is the single byte 80 in Windows-1252. Finding it shows that the file was
    // saved in the first stream's character set, and that loading it into a stream set to utf-8
    // did not convert the bytes.
    EXPECT_EQ(t->Read(1).array().bytes(), QByteArray("\x80"));
}

TEST_F(Persist, BytesTheAnsiCodePageLeavesUndefinedComeBackFromItsText)
{
    // The five bytes Windows-1252 leaves undefined read as the C1 controls of
    // their number, as the runtime reads them, so that a file read and
    // written again as text keeps them.
    const QByteArray bytes("\x81\x8D\x8F\x90\x9D\x80", 6);
    const QString in = dir.filePath(QStringLiteral("in.txt")), out = dir.filePath(QStringLiteral("out.txt"));
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto reader = Stream::create();
    reader->Open();
    reader->setCharset(QStringLiteral("windows-1252"));
    reader->LoadFromFile(in);

    const QString text = reader->ReadText();
    auto writer = Stream::create();
    writer->Open();
    writer->setCharset(QStringLiteral("windows-1252"));
    writer->WriteText(text);
    writer->SaveToFile(out);

    // Five controls with the number of their byte, then the euro sign for byte 80, which the code
    // page does define.
    EXPECT_EQ(text, QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D\u20AC"));
    QFile back(out);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll().toHex(), bytes.toHex());
}

TEST_F(Persist, SaveLeavesTheRecordsetOnItsFirstRow)
{
    struct Case {
        const char *rule;
        std::function<void(Recordset &)> before;
        QString standsOn;  // the Name of the current row; empty: BOF and EOF
    };
    // Price > 15 hides Alfa, so Beta at 20 is the first visible row. Its AbsolutePosition is still
    // 1, because positions count the rows the filter shows.
    const std::vector<Case> cases = {
        {"from the last row Save returns to the first", [](Recordset &r) { r.MoveLast(); }, QStringLiteral("Alfa")},
        {"from EOF Save returns to the first row",
         [](Recordset &r) {
             r.MoveLast();
             r.MoveNext();
         },
         QStringLiteral("Alfa")},
        {"under a criteria filter the first row is the first the filter shows",
         [](Recordset &r) {
             r.setFilter(QStringLiteral("Price > 15"));
             r.MoveLast();
         },
         QStringLiteral("Beta")},
        {"with no row visible Save leaves BOF and EOF", [](Recordset &r) { r.setFilter(QStringLiteral("Price > 100")); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // Built anew for each case, so that the previous filter and position do not linger.
        rs = fabricated({{1, QStringLiteral("Alfa"), 10.5}, {2, QStringLiteral("Beta"), 20}, {3, QStringLiteral("Gamma"), 30.25}});
        c.before(*rs);
        auto stream = Stream::create();
        stream->Open();
        rs->Save(Variant(stream), adPersistXML);
        if (c.standsOn.isEmpty()) {
            EXPECT_TRUE(rs->BOF() && rs->EOF_());
            continue;
        }
        // Fatal, because the reads below need a current row.
        ASSERT_FALSE(rs->BOF() || rs->EOF_());
        EXPECT_EQ(rs->AbsolutePosition(), 1);
        EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Name"))->Value().toString(), c.standsOn);
    }
}

TEST_F(Persist, AnEditInProgressIsSavedAndCompletedByTheMoveToTheFirstRow)
{
    rs->MoveLast();
    // Update is left out on purpose: the edit is still open when Save begins.
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Gamma2"));

    // The saved copy must hold the edit too, so the new value has to reach the file and not only
    // rs.
    const RecordsetPtr back = reopen(saved(adPersistADTG));

    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Name"))->Value().toString(), QStringLiteral("Gamma2"));
    EXPECT_EQ(rs->Status(), adRecModified) << "the edit is now the row's pending change";
    back->MoveLast();
    EXPECT_EQ(back->Fields()->Item(QStringLiteral("Name"))->Value().toString(), QStringLiteral("Gamma2"));
    EXPECT_EQ(back->Status(), adRecModified);
}
