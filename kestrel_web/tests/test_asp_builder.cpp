// The data-entry page builder: the column lists every page carries, each
// kind of input field as the page receives it, the whole page of a table
// with two ancestors (parsed back with libxml2's HTML parser), and the
// destinations a page goes to.

#include "kestrel_web/clsASPBuilder.h"
#include "kestrel_web/clsKestrelWeb.h"
#include "kestrel_web/columnLists_p.h"

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/Runtime.h"

#include <QFile>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

namespace {

const auto Q = QStringLiteral("\"");

// The root of the chain Soggetti, Clienti, ClientiEsteri: its columns are expected in the lists of
// Clienti and on the page of ClientiEsteri.
class tblSoggetti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Soggetti"));
        identity.setDescription(QStringLiteral("Soggetti \"di tutti i tipi\""));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        // Declared ahead of Nome, yet expected after it on the page, because Nome belongs to the
        // unique index. The false in ninth place makes a column optional: Privato, declared the
        // same way, is listed as nullable "S", and Nome, with true, as "N".
        col.Add(QStringLiteral("Note"), krxdLargeText, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("Nome"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, true, QStringLiteral("Il nome \"come in fattura\""));
        // The list pairs values with labels, but the field test still expects a checkbox: here the
        // Boolean type decides, not the list.
        col.Add(QStringLiteral("Privato"), krxdBoolean, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false, {}, QStringLiteral("1|Sì|0|No"));
        inx.Add(QStringLiteral("Nome"), true);
    }
};

// The middle of the chain, child of Soggetti and parent of ClientiEsteri. Its columns supply many
// of the field kinds that the field test goes through.
class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Clienti"));
        identity.setDescription(QStringLiteral("Clienti"));
        identity.setParentTableName(QStringLiteral("Soggetti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // The seventh argument of Add is the view level; it keeps the missing-parameter value
        // unless a column passes its own, as Riservato does.
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size, const QString &list = {},
                                  Kestrel_UserAccessLevel view = krulUserMissingParam) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, view, krulUserMissingParam,
                    false, {}, list);
        };
        // The text sizes sit on both sides of two limits. A length of 70 gives a field size of 71,
        // while 71 is held to 70; a length of 127 still makes a one-line input, while 128 makes a
        // textarea. Changing a size here moves a case off its limit.
        optional("Citta", krxdText, 127);
        optional("Indirizzo", krxdText, 128);
        optional("Sigla", krxdText, 70);
        optional("Zona", krxdText, 71);
        optional("Foto", krxdImageFilePath, 0);  // a file path holds 255 characters
        optional("Scheda", krxdBlob, 0);
        // The value list turns a text column into a select with one option per pair: A with
        // Attivo, S with Sospeso. The quotes in the second label are expected doubled.
        optional("Stato", krxdText, 1, QStringLiteral("A|Attivo|S|Sospeso \"a tempo\""));
        // Nobody may view this column: the field writer makes a hidden input of it, while the
        // whole page leaves it out.
        optional("Riservato", krxdText, 10, {}, krulUserNone);
        // No size is declared, yet the column lists are expected to give a length of 11.
        optional("Fido", krxdDouble, 0);
    }
};

// The end of the chain, with a single declared column, so that nearly all the fields of its page
// come from the two ancestors.
class tblClientiEsteri final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("ClientiEsteri"));
        identity.setDescription(QStringLiteral("Clienti esteri"));
        identity.setParentTableName(QStringLiteral("Clienti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Paese"), krxdText, 2);
    }
};

class Sito final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblSoggetti>());
        tables.Add(std::make_shared<tblClienti>());
        tables.Add(std::make_shared<tblClientiEsteri>());
    }
};

// The ASP engine's Response and the scripting text stream, as the pages'
// callers hand them over: what they were asked to write.
class Response final : public com::Dispatchable<Response> {
public:
    // The table lets late-bound callers reach the method by the name "Write"; as a local static it
    // is built once, at the first call.
    static const com::DispatchTable<Response> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Response>("IResponse").method("Write", &Response::Write);
        return t;
    }
    // One list entry per call, so the tests can check how the output was divided into calls as
    // well as its text.
    void Write(const QString &text) { written << text; }
    QStringList written;
};

class TextStream final : public com::Dispatchable<TextStream> {
public:
    static const com::DispatchTable<TextStream> &dispatchTable()
    {
        static const auto t = com::DispatchTable<TextStream>("TextStream")
                                  .method("Write", &TextStream::Write)
                                  .method("WriteLine", &TextStream::WriteLine);
        return t;
    }
    // The method's name goes in front, since the compact and the friendly form differ here in the
    // method called and not in the text.
    void Write(const QString &text) { calls << QStringLiteral("Write ") + text; }
    void WriteLine(const QString &text) { calls << QStringLiteral("WriteLine ") + text; }
    QStringList calls;
};

// GoogleTest makes a new fixture for each test, so the database is defined anew and the temporary
// folder starts empty; the folder is removed with the fixture.
class AspBuilder : public ::testing::Test {
protected:
    std::shared_ptr<clsTable> table(const char *name) const { return db->Tables()->Item(com::Variant(name)); }
    // Looks a column up by name in the given table. OID is found this way too, although
    // DefineStructure does not declare it.
    std::shared_ptr<clsDefColumn> column(const char *tableName, const char *name) const
    {
        return table(tableName)->Columns()->Item(QString::fromLatin1(name));
    }
    /// What one writer call wrote, as a Response receives it.
    QStringList written(const std::function<void(kweb::clsASPBuilder &)> &write, bool friendly = false) const
    {
        // This function keeps its own reference, so the recorded calls can still be read once the
        // builder has written them.
        auto response = std::make_shared<Response>();
        auto builder = kweb::clsKestrelWeb::Default().GetAspBuilder(QStringLiteral("Negozio"), com::Variant(com::DispatchPtr(response)));
        // Must be set before the callback runs, because the flag decides the form of what is
        // written after it.
        builder->setUserFriendly(friendly);
        write(*builder);
        return response->written;
    }
    QString page(const char *tableName, bool invert) const
    {
        const QString path = folder.filePath(QStringLiteral("pagina.asp"));
        {
            // The block ends the builder's life before the file is opened for reading, so the
            // result does not depend on when the builder writes out or closes its file.
            auto builder = kweb::clsKestrelWeb::Default().GetAspBuilder(QStringLiteral("Negozio"), com::Variant(path));
            builder->setUserFriendly(true);
            builder->HTML_WriteTablePage(*table(tableName), false, false, false, invert);
        }
        QFile f(path);
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns a QString.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The page is in the ANSI code page, where è is a single byte, so it cannot be read back
        // as UTF-8.
        return vb::fromAnsi(f.readAll());
    }

    std::shared_ptr<clsDatabase> db = clsKestrel::DefineDatabase(std::make_shared<Sito>(), QStringLiteral("Sito"));
    QTemporaryDir folder;
};

/// The names the HTML parser finds on the page's fields, in order.
QStringList fieldNames(const QString &html)
{
    const QByteArray bytes = html.toUtf8();
    // Recovery mode is needed because the page mixes server script between <% and %> with its
    // HTML, which a strict parse would reject. The encoding is stated because the bytes were made
    // with toUtf8 just above.
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    QStringList names;
    if (!doc) return names;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    // One union expression yields the names in document order, whatever the element. Three
    // separate queries would group them by element, and the tests that compare positions would no
    // longer mean anything.
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST "//input/@name | //select/@name | //textarea/@name", context);
    if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar *value = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            names << QString::fromUtf8(reinterpret_cast<const char *>(value));
            // xmlNodeGetContent returns a newly allocated string that belongs to the caller;
            // QString has copied it by now.
            xmlFree(value);
        }
    }
    // The result and the context both point into the document, so the document is freed last.
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return names;
}

} // namespace

TEST_F(AspBuilder, TheColumnListsRunParallelFromTheTableUpItsAncestors)
{
    QString names, types, nullable, lengths, indexed, system;
    kweb::modWeb::GetTableColumnLists(*table("Clienti"), names, types, nullable, lengths, indexed, system);
    const QString sep = QStringLiteral("|,|");
    for (const QString *list : {&names, &types, &nullable, &lengths, &indexed, &system}) EXPECT_TRUE(list->endsWith(sep));
    const auto items = [&](const QString &list) {
        // The closing separator leaves an empty last piece: "a|,|b|,|" splits into "a", "b" and
        // "", and the last one is dropped.
        QStringList out = list.split(sep);
        out.removeLast();
        return out;
    };
    const QStringList n = items(names), t = items(types), nu = items(nullable), l = items(lengths), in = items(indexed),
                      sy = items(system);
    // The lists are parallel: position i in each of them speaks of the same column, so unequal
    // sizes would make the lookups below meaningless.
    for (const QStringList *list : {&t, &nu, &l, &in, &sy}) EXPECT_EQ(list->size(), n.size());

    // Expected entries for a sample of columns. Fido and OID show lengths that differ from a plain
    // declared size, and OID is the one marked as system, besides being indexed and not nullable.
    struct Item {
        const char *name, *type, *nullable, *length, *indexed, *system;
    } expected[] = {
        {"Clienti.Citta", "0", "S", "127", "N", "N"},  {"Clienti.Fido", "16", "S", "11", "N", "N"},
        {"Clienti.Scheda", "21", "S", "0", "N", "N"},  {"Soggetti.Nome", "0", "N", "40", "S", "N"},
        {"Soggetti.Privato", "14", "S", "0", "N", "N"}, {"Soggetti.OID", "11", "N", "15", "S", "S"},
    };
    for (const Item &e : expected) {
        SCOPED_TRACE(e.name);
        const qsizetype at = n.indexOf(QString::fromLatin1(e.name));
        // Stops the test when the name is absent, as the position -1 must not be used as an index
        // below.
        ASSERT_GE(at, 0) << names.toStdString();
        EXPECT_EQ(t[at], QLatin1String(e.type));
        EXPECT_EQ(nu[at], QLatin1String(e.nullable));
        EXPECT_EQ(l[at], QLatin1String(e.length));
        EXPECT_EQ(in[at], QLatin1String(e.indexed));
        EXPECT_EQ(sy[at], QLatin1String(e.system));
    }
    EXPECT_LT(n.indexOf(QStringLiteral("Clienti.Fido")), n.indexOf(QStringLiteral("Soggetti.Nome")))
        << "the table's own columns before its parent's";
    // The single-column function has to agree with the "11" found in the list of lengths.
    EXPECT_EQ(kweb::modWeb::GetColumnDataLength(*column("Clienti", "Fido")), 11);
}

TEST_F(AspBuilder, EachKindOfColumnGetsItsField)
{
    const QString focus = QStringLiteral(" onfocus=\"javascript:SetStatus(this)\"");
    // This piece also closes the tag, so it must come last in an expected text.
    const auto value = [&](const char *name) {
        return QStringLiteral(" value=\"<%=Request(\"") + QLatin1String(name) + QStringLiteral("\")%>\">");
    };
    const auto title = [&](const char *text) { return QStringLiteral(" title=\"") + QString::fromUtf8(text) + Q; };
    // Each entry of texts is one separate write, in order. Read-only shows as "disabled" on the
    // select and as "readonly" on the text input; the two hidden fields carry neither title nor
    // focus handler. The size is the length plus one up to a length of 70 (40 gives 41) and 70
    // beyond that.
    struct Case {
        const char *table, *column;
        bool readOnly;
        QStringList texts;
    } cases[] = {
        {"Clienti", "Riservato", false, {QStringLiteral("<input type=\"hidden\" name=\"Riservato\"") + value("Riservato")}},
        {"Soggetti", "OID", false, {QStringLiteral("<input type=\"hidden\" name=\"OID\"") + value("OID")}},
        {"Soggetti", "Privato", true,
         {QStringLiteral("<input type=\"checkbox\" name=\"Privato\" value=\"ON\" <%If Request(\"Privato\")=\"ON\" Then "
                         "Response.Write \"checked\"%>")
          + title("Privato") + focus + QLatin1Char('>')}},
        {"Clienti", "Stato", true,
         {QStringLiteral("<select size=\"1\" name=\"Stato\" disabled") + title("Stato") + focus + QLatin1Char('>'),
          QStringLiteral("<option <%If Request(\"Stato\")=\"A\" Then Response.Write \"selected\"%> value=\"A\">[A]  Attivo</option>"),
          QStringLiteral("<option <%If Request(\"Stato\")=\"S\" Then Response.Write \"selected\"%> value=\"S\">[S]  Sospeso "
                         "\"\"a tempo\"\"</option>"),
          QStringLiteral("</select>")}},
        {"Soggetti", "Nome", false,
         {QStringLiteral("<input type=\"text\" name=\"Nome\"") + title("Il nome \"\"come in fattura\"\"")
          + QStringLiteral(" maxlength=\"40\" size=\"41\"") + focus + value("Nome")}},
        {"Soggetti", "Note", true,
         {QStringLiteral("<input type=\"text\" name=\"Note\"") + title("Note") + QStringLiteral(" readonly") + focus + value("Note")}},
        {"Clienti", "Citta", false,
         {QStringLiteral("<input type=\"text\" name=\"Citta\"") + title("Citta") + QStringLiteral(" maxlength=\"127\" size=\"70\"")
          + focus + value("Citta")}},
        {"Clienti", "Sigla", false,
         {QStringLiteral("<input type=\"text\" name=\"Sigla\"") + title("Sigla") + QStringLiteral(" maxlength=\"70\" size=\"71\"")
          + focus + value("Sigla")}},
        {"Clienti", "Zona", false,
         {QStringLiteral("<input type=\"text\" name=\"Zona\"") + title("Zona") + QStringLiteral(" maxlength=\"71\" size=\"70\"")
          + focus + value("Zona")}},
        {"Clienti", "Indirizzo", false,
         {QStringLiteral("<textarea rows=\"2\" cols=\"55\" name=\"Indirizzo\"") + title("Indirizzo")
          + QStringLiteral(" maxlength=\"128\" size=\"70\"") + focus + QStringLiteral("><%=Request(\"Indirizzo\")%></textarea>")}},
        {"Clienti", "Scheda", false,
         {QStringLiteral("<textarea rows=\"4\" cols=\"55\" name=\"Scheda\"") + title("Scheda") + focus
          + QStringLiteral("><%=Request(\"Scheda\")%></textarea>")}},
        {"Clienti", "Foto", false,
         {QStringLiteral("<input type=\"file\" name=\"Foto\"") + title("Foto") + QStringLiteral(" maxlength=\"255\" size=\"70\"")
          + focus + value("Foto")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const auto col = column(c.table, c.column);
        // The whole list is compared, so an extra or a missing write fails as well. The builder is
        // in compact form here, which is why the expected texts have no line ends.
        EXPECT_EQ(written([&](kweb::clsASPBuilder &b) { b.HTML_WriteInputField(*col, c.readOnly); }), c.texts);
    }
}

TEST_F(AspBuilder, ThePageOfATableWithTwoAncestorsHandsTheRequestToTheServerModules)
{
    const QString html = page("ClientiEsteri", false);
    const QStringList lines = html.split(QStringLiteral("\r\n"));
    // The checks below use fixed positions from both ends, so a page that is too short must stop
    // the test here.
    ASSERT_GT(lines.size(), 20);
    // The start and the end of the first line are checked apart, which leaves the content of the
    // GENERATOR tag free.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<html><head><meta name=\"GENERATOR\" content=\"")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("<title>Clienti Esteri Page</title></head><body>"))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1, 3), (QStringList{QStringLiteral("<!-- #include file=\"modGlobal.asp\" -->"),
                                           QStringLiteral("<!-- #include file=\"modDatabase.asp\" -->"),
                                           QStringLiteral("<!-- #include file=\"modForm.asp\" -->")}));
    EXPECT_EQ(lines[4], QStringLiteral("<table id=\"Frame_ClientiEsteri\">"));
    EXPECT_TRUE(lines.contains(QStringLiteral("vySYS_AppName=\"Negozio\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("vySYS_TableName=\"ClientiEsteri\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("vySYS_sColLstDefaultValue=\"\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "If Not ExecuteDataFormAction( vySYS_AppName, vySYS_TableName, Request(\"vySYS_RequestAction\"), "
        "Request(\"vySYS_Confirmed\"), vySYS_IndexFields, Request(\"vySYS_IndexValues\"), vySYS_ColLstColumnName, "
        "vySYS_ColLstDataType, vySYS_ColLstNullable, vySYS_ColLstDataLength, vySYS_ColLstIndexed, vySYS_sColLstSystem, "
        "vySYS_sColLstDefaultValue) Then")));
    // Finds the refusal branch by its first line, then checks that the block is closed straight
    // after it.
    const qsizetype call = lines.indexOf(QStringLiteral("   Response.End"));
    ASSERT_GT(call, 0);
    EXPECT_EQ(lines.mid(call, 2), (QStringList{QStringLiteral("   Response.End"), QStringLiteral("End If")}));
    // The page ends with a line break, so the split gives an empty last piece and the closing tags
    // stand just before it.
    EXPECT_TRUE(lines.last().isEmpty() && lines[lines.size() - 2] == QStringLiteral("</body></html>"));

    // The fields: the topmost ancestor's first, its unique-index column
    // ahead of the others; the hidden key and both parent links last.
    QStringList names = fieldNames(html);
    // With n names, the last is at n-1, the key and the two parent links at n-4 to n-2, and Paese
    // at n-5. At least 8 names keep these positions valid and apart from the first three.
    ASSERT_GE(names.size(), 8);
    EXPECT_EQ(names.last(), QStringLiteral("vySYS_Confirmed")) << "the submit button ends the form";
    EXPECT_EQ(names.mid(names.size() - 4, 3),
              (QStringList{table("ClientiEsteri")->OIDColumnName(), table("ClientiEsteri")->ParentOIDColumnName(),
                           table("Clienti")->ParentOIDColumnName()}));
    EXPECT_EQ(names.mid(0, 3), (QStringList{QStringLiteral("Nome"), QStringLiteral("Note"), QStringLiteral("Privato")}));
    EXPECT_FALSE(names.contains(QStringLiteral("Riservato"))) << "a column nobody may view stays off the page";
    EXPECT_EQ(names.value(names.size() - 5), QStringLiteral("Paese"));
    EXPECT_LT(names.indexOf(QStringLiteral("Privato")), names.indexOf(QStringLiteral("Citta")));

    // The second page goes to the same path as the first, so the older file has to be replaced for
    // these checks to hold.
    names = fieldNames(page("ClientiEsteri", true));
    EXPECT_EQ(names.first(), QStringLiteral("Paese")) << "inverted: the table's own fields first";
    EXPECT_LT(names.indexOf(QStringLiteral("Citta")), names.indexOf(QStringLiteral("Nome")));
}

TEST_F(AspBuilder, EveryDestinationReceivesThePiecesAndAnyOtherIsRefused)
{
    // Red is the lowest byte of the number: 10, 11 and 12 come out in that order as 0A, 0B and 0C.
    EXPECT_EQ(kweb::clsASPBuilder::HTML_FormatRGBColor(10 + 11 * 256 + 12 * 65536), QStringLiteral("#0A0B0C"));

    // A page in compact form: one line, but for the server script's lines.
    const QStringList compact = written([&](kweb::clsASPBuilder &b) {
        // With false, no body tag is expected: the opening stops at </head> and the closing is
        // just </html>. With true the body is opened, and the colour 0x102030 comes out as
        // #302010, its lowest byte first.
        b.HTML_WritePageInitial(QStringLiteral("Prova"), false);
        b.HTML_WritePageFinal(false);
        b.HTML_WritePageInitial(QStringLiteral("Prova"), true, 0x102030, {}, QStringLiteral("stile.css"));
        b.HTML_WriteFormInitial(QStringLiteral("salva.asp"), QStringLiteral("f1"));
    });
    // Three page calls make one write each and the form makes two, its tag and the session fields.
    ASSERT_EQ(compact.size(), 5);
    EXPECT_TRUE(compact[0].endsWith(QStringLiteral("<title>Prova Page</title></head>")));
    EXPECT_EQ(compact[1], QStringLiteral("</html>"));
    EXPECT_TRUE(compact[2].endsWith(QStringLiteral("<LINK REL=stylesheet HREF=\"stile.css\" type=\"text/css\"></head>"
                                                   "<body bgcolor=\"#302010\">")));
    EXPECT_EQ(compact[3], QStringLiteral("<form method=\"POST\" ACTION=\"salva.asp\" id=\"f1\">"));
    EXPECT_EQ(compact[4], QStringLiteral("<%WriteSessionFields%>"));
    // Without arguments the form posts back to the page's own URL and has no id. For a Response
    // the friendly form puts the line end into the text itself.
    EXPECT_EQ(written([&](kweb::clsASPBuilder &b) { b.HTML_WriteFormInitial(); }, true).first(),
              QStringLiteral("<form method=\"POST\" ACTION=\"<%=Request.ServerVariables( \"URL\" )%>\">\r\n"));

    auto stream = std::make_shared<TextStream>();
    auto builder = kweb::clsKestrelWeb::Default().GetAspBuilder(QStringLiteral("Negozio"), com::Variant(com::DispatchPtr(stream)));
    // The flag can change between two calls on the same builder: "a" goes out through Write and
    // "b", after the switch, through WriteLine.
    builder->WriteLn(QStringLiteral("a"));
    builder->setUserFriendly(true);
    builder->WriteLn(QStringLiteral("b"));
    EXPECT_EQ(stream->calls, (QStringList{QStringLiteral("Write a"), QStringLiteral("WriteLine b")}));

    // A path: an older file is replaced.
    const QString path = folder.filePath(QStringLiteral("vecchia.asp"));
    {
        // The old content is longer than the new one, so a file that was overwritten without being
        // emptied would keep a tail and fail the comparison. The block closes it before the
        // builder takes the path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("una pagina vecchia, più lunga di quella nuova");
    }
    {
        auto toFile = kweb::clsKestrelWeb::Default().GetAspBuilder(QStringLiteral("Negozio"), com::Variant(path));
        toFile->WriteLn(QStringLiteral("<html>è"));
    }
    QFile made(path);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // The comparison is on raw bytes: è must be the single byte E8, and compact form adds no line
    // end.
    EXPECT_EQ(made.readAll(), QByteArray("<html>\xe8"));

    // Two wrong kinds are tried: a number, and an object that is neither a Response nor a text
    // stream.
    for (const com::Variant &wrong : {com::Variant(int32_t(3)), com::Variant(com::DispatchPtr(std::make_shared<kweb::clsASPBuilder>()))}) {
        try {
            kweb::clsKestrelWeb::Default().GetAspBuilder(QStringLiteral("Negozio"), wrong);
            // Reached only when no error was raised, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "a destination that is none was taken";
        } catch (const com::ComError &e) {
            // The expected number is the base 0x80040000 plus the library's own code; of the
            // description just the fixed opening words are checked.
            EXPECT_EQ(e.number(), int32_t(0x80040000) + krxrInvalidArgument);
            EXPECT_TRUE(e.description().contains(QStringLiteral("Destinazione non valida, specificare: "))) << e.description().toStdString();
        }
    }
}
