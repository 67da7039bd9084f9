// The source that declares a database's tables again. The classes under
// schema_source/ were written by the generator from the two declarations
// below and are compiled into this test: the generator must still write
// them exactly, and what they declare must be what the originals declare,
// down to the physical table they build. When the form of the source changes
// on purpose, the files are written anew from these declarations' database
// text, cut at its file marks.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "database/modGlobal_schemaSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefIndexesInternal_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/clsItemPresentation.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/UserLocale.h"

#include "TestSupport.h"
#include "declared_table.h"
#include "schema_source/tblCatalogo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

/// The registration function written with the two classes.
void DefineDatabase(clsDefTables &p_obj);

using com::Variant;

namespace {

// The directory comes from the build as a string literal. It holds the written registration
// function and the classes that the tests compare against, among them the header included above,
// so the text compared and the class compiled are the same file.
const QString kFixtures = QStringLiteral(KO_SCHEMA_SOURCE_DIR);

/// Price lists, kept in a schema of their own.
class ListiniDeclaration final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Listini"));
        identity.setObjectName(QStringLiteral("tblListini"));
        identity.setDescription(QStringLiteral("Listini di vendita"));
        identity.setVersion(3);
        // The trailing blanks are deliberate. The generator drops them when it writes the schema
        // line but keeps leading ones, as the schema test below shows.
        identity.setUserSchema(QStringLiteral("vendite  "));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 30);
        col.Add(QStringLiteral("Sconto"), krxdSingle);
        inx.Add(QStringLiteral("Nome"), true, QStringLiteral("Nome"));
        // This is a setting of the index collection as a whole, not of one index, so the written
        // class needs a statement of its own for it besides the Add calls.
        inx.setDisableDBIndexesIntegrity(true);
    }
};

/// The suppliers the articles' multiple reference leads to.
class FornitoriDeclaration final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fornitori"));
        identity.setObjectName(QStringLiteral("tblFornitori"));
        // No version is set, unlike in the other two declarations, so this table takes the
        // generator's path for a table without one, which writes 1.0.
        identity.setDescription(QStringLiteral("Fornitori"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        // RagioneSociale and Citta, like Codice, are named as plain text in the Fornitori
        // reference of CatalogoDeclaration. Rename them in both places.
        col.Add(QStringLiteral("RagioneSociale"), krxdText, 60);
        col.Add(QStringLiteral("Citta"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
    }
};

/// The articles on sale, with a declaration of every kind the generator writes.
class CatalogoDeclaration final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Catalogo"));
        // References lead to a table by this object name, such as tblListini, while the SQL texts
        // and the physical table use the table name, such as Listini.
        identity.setObjectName(QStringLiteral("tblCatalogo"));
        identity.setDescription(QStringLiteral("Catalogo \"articoli\" in vendita"));
        // A version with a fraction shows that the decimals survive the writing. 2.5 is exact in
        // binary, so a later test can compare it with plain equality.
        identity.setVersion(2.5);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        // The column is kept in a variable because two languages are attached to it. The columns
        // below chain their single AddLanguage call onto Add.
        const auto codice = col.Add(QStringLiteral("Codice"), krxdText, 20);
        codice->AddLanguage(ollItalian, QStringLiteral("Codice"), QStringLiteral("Il \"codice\" interno"));
        codice->AddLanguage(ollEnglish, QStringLiteral("Code"), QStringLiteral("Internal code"));
        col.Add(QStringLiteral("Descrizione"), krxdText, 60)->AddLanguage(ollItalian, QStringLiteral("Descrizione"));
        // Characters that a literal has to escape or to name.
        const QString notesInfo = QStringLiteral("Testo\tlibero\r\nsu \"due\" righe, \\ ") + QChar(0x01)
            + QStringLiteral("7 € ") + QString::fromUcs4(U"\U0001D11E") + QChar(0xDC00) + QStringLiteral("F");
        // In notesInfo, what follows each special character matters. The 7 after 0x01 would join
        // an octal escape shorter than three digits, and the F after the lone surrogate 0xDC00
        // would be read as one more hex digit, so the literal has to be split there.
        col.Add(QStringLiteral("Note"), krxdLargeText)->AddLanguage(ollEnglish, QStringLiteral("Notes"), notesInfo);
        col.Add(QStringLiteral("Quantità"), krxdDouble);
        col.Add(QStringLiteral("Prezzo"), krxdCurrency);
        col.Add(QStringLiteral("UltimoCarico"), krxdDateTime);
        col.Add(QStringLiteral("Attivo"), krxdBoolean);
        // The fifth argument makes this a computed column, with 0 given as its length. For Codice
        // "ABC123" and Descrizione "Vite" the expression yields "ABC-Vi".
        col.Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("MID(Codice,1,3) & '-' & MID(Descrizione,1,2)"));
        // The SQL text ends in a backslash followed by a quote, so the generator has to escape
        // both, one right after the other. The column shares its name with the table it counts.
        col.Add(QStringLiteral("Listini"), krxdInteger, 0,
                QStringLiteral("SELECT COUNT(*) FROM Listini WHERE Nome<>\"base\\\""));
        // This comes after the Add of Codice because the setter refuses a name that is not yet a
        // column of the table.
        col.setCustomOIDColumnName(QStringLiteral("Codice"));
        col.setDisableSignatureColumn(true);
        col.setDisableDBColumnsIntegrity(true);
        // The reference brings its own physical column, OID_Listino, which is not declared among
        // the columns above.
        ref.Add(QStringLiteral("Listino"), QStringLiteral("tblListini"));
        // The first true makes this a multiple reference. The columns to show travel as one
        // comma-separated text, not as separate arguments.
        ref.Add(QStringLiteral("Fornitori"), QStringLiteral("tblFornitori"), true, false, QStringLiteral("Codice"),
                QStringLiteral("RagioneSociale,Citta"));
        // This reference links through the existing column Codice instead of a new OID column. The
        // empty second name is filled in as OID, and vybTrue switches off the database's
        // referential integrity for the link.
        ref.Add(QStringLiteral("Reparto"), QStringLiteral("tblListini"), false, true, QStringLiteral("Nome"),
                QStringLiteral("Nome"))
            ->SetCustomDefinition(QStringLiteral("Codice"), {}, {}, vybTrue);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
        // Neither uniqueness nor a name is given, so the generator also meets an index that relies
        // on the defaults. The comma makes it one index over two columns.
        inx.Add(QStringLiteral("Descrizione,Prezzo"));
        // The index names the reference, not a column, and Listino resolves to the physical column
        // OID_Listino. AddCol then appends Attivo. A later test fetches this index by its
        // position, 3, so keep the order of the three Add calls.
        inx.Add(QStringLiteral("Listino"), false, QStringLiteral("PerListino"))->AddCol(QStringLiteral("Attivo"));
    }
};

// Opened without text mode, the file keeps its CR LF pairs, and Latin-1 turns each byte into one
// character, so positions in the result are byte offsets in the file. A missing file is reported
// as a failure and read as empty, and the test goes on.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromLatin1(file.readAll());
}

QString fixture(const QString &name) { return readFile(kFixtures + QLatin1Char('/') + name); }

/// The text of a whole database: its registration function, then each class
/// between the lines that mark it as a file.
QString databaseText()
{
    QString text = fixture(QStringLiteral("DefineDatabase.cpp"));
    // The order is that of ShopDefinition::Define and has to follow it. The marks and blank lines
    // are compared character by character, so they must match the generator's output exactly.
    for (const char *table : {"tblListini", "tblFornitori", "tblCatalogo"}) {
        const QString file = QString::fromLatin1(table) + QStringLiteral(".h");
        text += QStringLiteral("\r\n// ----------\r\n// START CASS: ") + file + QStringLiteral("\r\n\r\n") + fixture(file)
            + QStringLiteral("\r\n// END CLASS\r\n// ---------\r\n");
    }
    return text;
}

/// The program's definition made of the declarations above.
class ShopDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &p_obj) override
    {
        // The two tables that Catalogo refers to are registered before it. This order is also the
        // order of the classes in the written text.
        p_obj.Add(std::make_shared<ListiniDeclaration>());
        p_obj.Add(std::make_shared<FornitoriDeclaration>());
        p_obj.Add(std::make_shared<CatalogoDeclaration>());
    }
};

std::shared_ptr<clsDatabase> shop()
{
    // Both databases are built with the same name, so a difference between them can come only from
    // their declarations.
    return clsKestrel::DefineDatabase(std::make_shared<ShopDefinition>(), QStringLiteral("Negozio"));
}

/// The program's definition made of the written registration function.
class WrittenDefinition final : public itfDefDatabase {
public:
    // The call goes to the free function declared at the top, compiled from the written source, so
    // the tables come from the written classes and not from the declarations here.
    void Define(clsDefTables &p_obj) override { DefineDatabase(p_obj); }
};

std::shared_ptr<clsDatabase> generatedDatabase()
{
    return clsKestrel::DefineDatabase(std::make_shared<WrittenDefinition>(), QStringLiteral("Negozio"));
}

// The test framework builds a new object of this class for each test, so each one has its own
// temporary folder, removed with the object, and its own file count.
class SchemaSource : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }

    /// What `write` appends to a new file.
    QString written(const std::function<void(const Variant &)> &write)
    {
        // Serializing appends to an existing file, so each call needs a new name: out1.h, then
        // out2.h. With one shared name the second result would begin with the first text.
        const QString file = path(QStringLiteral("out%1.h").arg(++m_files));
        write(Variant(file));
        return readFile(file);
    }
    QString tableText(const clsTable &table)
    {
        return written([&table](const Variant &destination) { table.ObjectSerialize(destination); });
    }

    QTemporaryDir folder;

private:
    int m_files = 0;
};

} // namespace

// ---------------------------------------------------------------- the written classes

TEST_F(SchemaSource, EachTableIsWrittenAsTheClassThatDeclaresIt)
{
    const auto db = shop();

    for (const char *table : {"tblListini", "tblFornitori", "tblCatalogo"}) {
        const QString name = QString::fromLatin1(table);
        // The whole text is compared, blanks and line ends included. The streamed table name tells
        // which turn of the loop failed.
        EXPECT_EQ(tableText(*db->Tables()->Item(Variant(name))), fixture(name + QStringLiteral(".h"))) << table;
    }
}

TEST_F(SchemaSource, ADatabaseRegistersItsApplicationTablesThenWritesEachClassAsAFile)
{
    const auto db = shop();

    const QString text = written([&db](const Variant &destination) { db->ObjectSerialize(destination, true); });

    EXPECT_EQ(text, databaseText());
    // The database has system tables beside the three declared ones. Their names begin with vy_,
    // as does the signature column, so one search covers both.
    EXPECT_FALSE(text.contains(QLatin1String("vy_"))) << "system tables are the library's own";
}

TEST_F(SchemaSource, TheWrittenClassesDeclareTheSameTablesAgain)
{
    const auto original = shop();
    const auto generated = generatedDatabase();

    // Both sides pass through the generator, each into its own file, so this shows that declaring
    // from the written classes and writing again changes nothing.
    EXPECT_EQ(written([&generated](const Variant &d) { generated->ObjectSerialize(d); }),
              written([&original](const Variant &d) { original->ObjectSerialize(d); }));
    // The stored text is read from the column itself here, because two different texts that the
    // generator happened to write alike would go unnoticed in the comparison above.
    const auto notes = generated->Tables()->Item(Variant(QStringLiteral("tblCatalogo")))->Columns()->Item(
        QStringLiteral("Note"));
    EXPECT_EQ(notes->GetLanguage(ollEnglish)->Info(),
              original->Tables()->Item(Variant(QStringLiteral("tblCatalogo")))->Columns()->Item(QStringLiteral("Note"))
                  ->GetLanguage(ollEnglish)->Info())
        << "escaped characters come back as they were";
}

namespace {

/// A new SQLite archive with the database's structure checked in.
void buildArchive(clsDatabase &db, const QString &file)
{
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(kotest::newSqliteFile(file), {}, {}, {}, krxtSQLite);
    db.DB_CheckUpdate(*cn);
    // The connection is closed before the file is read, since physicalStructure opens the archive
    // on its own.
    cn->Disconnect();
}

/// The physical tables and indexes of the application tables, with their
/// rows in the table registry.
QStringList physicalStructure(const QString &file)
{
    // The archive is read through the engine and not through the library's definitions, so the
    // result is what the file really holds.
    ado::engine::OpenParams params;
    params.database = file;
    const auto archive = ado::engine::openSqlite(params);
    QStringList structure;
    // The fixed order lets two archives be compared as plain lists. Fornitori is not among the
    // tables read here; it shows up only through its registry row below.
    auto rs = archive->query(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                            "WHERE tbl_name IN ('Catalogo', 'Listini') ORDER BY type, name"));
    // SQLite stores no SQL text for the indexes it creates itself for a key or unique constraint.
    // Their entry ends after the colon.
    while (rs->next())
        structure << rs->value(0).toString() + QLatin1Char(' ') + rs->value(1).toString() + QStringLiteral(": ")
                         + (rs->value(2).isNullish() ? QString() : rs->value(2).toString());
    // The prefix keeps to the application tables, whose registry names join object and table name,
    // as in tblCatalogo:Catalogo.
    rs = archive->query(QStringLiteral("SELECT Name, Description, Version FROM vy_MainProperties "
                                       "WHERE Name LIKE 'tbl%' ORDER BY Name"));
    // QString::number ignores the locale and drops needless decimals, so version 2.5 gives "2.5"
    // and version 3 gives "3".
    while (rs->next())
        structure << rs->value(0).toString() + QLatin1Char('|') + rs->value(1).toString() + QLatin1Char('|')
                         + QString::number(rs->value(2).toDouble());
    return structure;
}

} // namespace

TEST_F(SchemaSource, TheWrittenClassesBuildTheSamePhysicalTables)
{
    auto original = shop();
    auto generated = generatedDatabase();

    buildArchive(*original, path(QStringLiteral("original.sqlite")));
    buildArchive(*generated, path(QStringLiteral("generated.sqlite")));

    const QStringList built = physicalStructure(path(QStringLiteral("generated.sqlite")));
    EXPECT_EQ(built, physicalStructure(path(QStringLiteral("original.sqlite"))));
    // Two tables, four declared indexes plus the key of the custom OID
    // column (its link to Reparto hides it from the unique index on Codice),
    // three registry rows.
    ASSERT_EQ(built.size(), 2 + 5 + 3) << built.join(QLatin1Char('\n')).toStdString();
    // The key's constraint appears in exactly one entry and covers Codice, the column named as
    // custom OID, instead of a generated OID column.
    EXPECT_TRUE(built.filter(QStringLiteral("CONSTRAINT \"ix_CatalogoCodice\" PRIMARY KEY (\"Codice\")")).size() == 1);
    // No index uses this column, so the single match is the statement that creates the Catalogo
    // table.
    EXPECT_TRUE(built.filter(QStringLiteral("Quantità")).size() == 1) << "the column keeps its accented name";
    // On a list, contains looks for a whole entry and not a part of one, so registry name,
    // description with its quotes, and version must all match.
    EXPECT_TRUE(built.contains(QStringLiteral("tblCatalogo:Catalogo|Catalogo \"articoli\" in vendita|2.5")))
        << built.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SchemaSource, TheCompiledClassIsTheTablesOwn)
{
    // The database is put together table by table, without a registration function, because
    // AddTable hands back the table under test. The tables it refers to go in first.
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, std::make_shared<ListiniDeclaration>());
    clsDatabaseInternal::AddTable(*db, std::make_shared<FornitoriDeclaration>());

    const auto table = clsDatabaseInternal::AddTable(*db, std::make_shared<tblCatalogo>());

    EXPECT_EQ(table->Name(), QStringLiteral("Catalogo"));
    EXPECT_EQ(table->Version(), 2.5);
    EXPECT_NE(table->DataNotificationObject(), nullptr) << "the class receives its table's data events";
    // Indexes count from 1, so Item(3) is PerListino. Its declared columns, Listino and Attivo,
    // become OID_Listino and Attivo: the reference is replaced by its column and the plain column
    // stays as it is.
    EXPECT_EQ(clsDefIndexInternal::PhysicalColumns(*table->Indexes()->Item(3)), QStringList({QStringLiteral("OID_Listino"),
                                                                          QStringLiteral("Attivo")}));
}

// ---------------------------------------------------------------- what is written for each declaration

namespace {

std::shared_ptr<clsTable> declare(const std::function<void(clsDefTableIdentity &)> &identity,
                                  const std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>
                                      &structure = {})
{
    // The database outlives the call: its tables point back at it weakly.
    static std::shared_ptr<clsDatabase> db;
    // Each call replaces the database of the call before. A table from an earlier call then loses
    // its database, so a test should finish with one table before it declares the next.
    db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    return clsDatabaseInternal::AddTable(*db, kotest::declaredTable(
                                                  [identity](clsDefTableIdentity &i) {
                                                      // The name is set before the caller's function runs,
                                                      // so a test need give only the property it is about
                                                      // and may still replace the name.
                                                      i.setTableName(QStringLiteral("Prova"));
                                                      // Some tests pass an empty function because they
                                                      // care only about the structure. Calling an empty
                                                      // std::function would throw.
                                                      if (identity) identity(i);
                                                  },
                                                  structure));
}

// The split is at CR LF, the line end the generator writes, so a line ended by LF alone would stay
// joined to the next one and match no expected line.
QStringList linesOf(const QString &text) { return text.split(QStringLiteral("\r\n")); }

} // namespace

TEST_F(SchemaSource, TheVersionIsACppNumberInEveryLocaleAndOneForATableWithout)
{
    // Italian writes 1.5 with a comma. In source, setVersion(1,5) would be a call with two
    // arguments, so the number must not follow the user's locale.
    const com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    struct Case {
        double version;
        const char *line;
    };
    // The three rows are the three forms: 0 counts as no version and becomes 1.0, a fraction keeps
    // its decimals, and a whole number is written without any.
    const Case cases[] = {
        {0, "\t\tp_objIdentity.setVersion(1.0);"},
        {1.5, "\t\tp_objIdentity.setVersion(1.5);"},
        {2, "\t\tp_objIdentity.setVersion(2);"},
    };
    for (const Case &c : cases) {
        const auto table = declare([&c](clsDefTableIdentity &i) { i.setVersion(c.version); });

        EXPECT_TRUE(linesOf(tableText(*table)).contains(QString::fromLatin1(c.line))) << c.version;
    }
}

TEST_F(SchemaSource, TheSchemaLineIsWrittenOnlyForASchemaWithMoreThanBlanks)
{
    struct Case {
        const char *schema;
        const char *line;  // none: no schema line
    };
    // Trailing blanks are cut and leading ones kept, so " vendite  " is written as " vendite". A
    // schema of three blanks is cut down to nothing and gets no line, like an empty one.
    const Case cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {" vendite  ", "\t\tp_objIdentity.setUserSchema(QStringLiteral(\" vendite\"));"},
    };
    for (const Case &c : cases) {
        const auto table = declare([&c](clsDefTableIdentity &i) { i.setUserSchema(QString::fromLatin1(c.schema)); });

        const QStringList lines = linesOf(tableText(*table));

        if (c.line) EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << '"' << c.schema << '"';
        else EXPECT_TRUE(lines.filter(QStringLiteral("setUserSchema")).isEmpty()) << '"' << c.schema << '"';
    }
}

TEST_F(SchemaSource, TextsBecomeLiteralsThatHoldThemExactly)
{
    struct Case {
        QString text;
        const char *literal;
    };
    // An octal escape ends after three digits, so 0x7F followed by 1 can be written \1771. A hex
    // escape takes in as many digits as follow, so after \xd800 the literal is closed and reopened
    // to keep the B apart. A surrogate cannot be given as a universal character name, which is why
    // it needs the hex form. An empty text becomes {}.
    const Case cases[] = {
        {QString(), "{}"},
        {QStringLiteral("Ordini \"aperti\" C:\\dati"), "QStringLiteral(\"Ordini \\\"aperti\\\" C:\\\\dati\")"},
        {QStringLiteral("a\tb\r\nc") + QChar(0x7F) + QStringLiteral("1"), "QStringLiteral(\"a\\tb\\r\\nc\\1771\")"},
        {QStringLiteral("Città € ") + QChar(0x9F), "QStringLiteral(\"Citt\\u00e0 \\u20ac \\237\")"},
        {QString::fromUcs4(U"\U0001D11E") + QChar(0xD800) + QStringLiteral("B"),
         "QStringLiteral(\"\\U0001d11e\\xd800\" \"B\")"},
    };
    for (const Case &c : cases) {
        // The description serves as the carrier, since it is written as a single literal on a line
        // of its own.
        const auto table = declare([&c](clsDefTableIdentity &i) { i.setDescription(c.text); });

        EXPECT_TRUE(linesOf(tableText(*table))
                        .contains(QStringLiteral("\t\tp_objIdentity.setDescription(") + QString::fromLatin1(c.literal)
                                  + QStringLiteral(");")))
            << c.literal;
    }
}

TEST_F(SchemaSource, SystemColumnsAreLeftOutUnlessTheTableDeclaredThem)
{
    const auto table = declare({}, [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        // The reference leads back to the table being declared, so no second table is needed to
        // get an OID_Listino column.
        ref.Add(QStringLiteral("Listino"), QStringLiteral("Prova"));
    });
    const auto key = table->Columns()->Item(QStringLiteral("OID"));
    // The mark makes the key count as declared by the table. It is the one difference between OID,
    // which is written, and the other system columns, which are left out.
    clsDefColumnInternal::SetSystemFieldCustom(*key, true);

    const QStringList columns = linesOf(tableText(*table)).filter(QStringLiteral("p_objCol.Add("));

    // The table adds its key after the columns its class declares.
    EXPECT_EQ(columns, QStringList({QStringLiteral("\t\tp_objCol.Add(QStringLiteral(\"Codice\"), "
                                                   "Kestrel_DataType::krxdText, 10, {});"),
                                    QStringLiteral("\t\tp_objCol.Add(QStringLiteral(\"OID\"), Kestrel_DataType::")
                                        + modGlobal::GetDataTypeMemberName(key->dataType()) + QStringLiteral(", 0, {});")}))
        << "vy_Signature and the reference's OID_Listino are the library's";
}

TEST_F(SchemaSource, ADataTypeOutsideTheEnumerationLeavesTheEnumeratorOut)
{
    const auto table = declare({}, [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        // The column is added with a valid type and changed afterwards. 42 lies past the last of
        // the 24 data types, so the name lookup gives an empty text and nothing follows the scope
        // operator in the written line.
        clsDefColumnInternal::SetDataType(*col.Add(QStringLiteral("Codice"), krxdText, 10), Kestrel_DataType(42));
    });

    EXPECT_TRUE(linesOf(tableText(*table))
                    .contains(QStringLiteral("\t\tp_objCol.Add(QStringLiteral(\"Codice\"), Kestrel_DataType::, 10, {});")));
}

TEST_F(SchemaSource, ASystemTableKeepsItsIndexesButNotItsReferences)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));

    // A new database already holds its system tables, so this one is found without adding
    // anything.
    const QString text = tableText(*db->Tables()->Item(Variant(clsDatabase::GetSysTableName_LockedRows())));

    EXPECT_FALSE(text.contains(QLatin1String("p_objRef."))) << text.toStdString();
    // The column that a reference brings along must be missing too, not just the statement that
    // adds the reference.
    EXPECT_FALSE(text.contains(QLatin1String("OID_LoggedUser")));
    EXPECT_TRUE(linesOf(text).contains(
        QStringLiteral("\t\tp_objInx.Add(QStringLiteral(\"DataTable,RowOID\"), true, QStringLiteral(\"LockedDataRow\"));")));
    EXPECT_TRUE(linesOf(text).contains(QStringLiteral("\t\tp_objIdentity.setVersion(3.1);")));
}

TEST(SchemaSourceNames, EveryDataTypeHasItsEnumeratorName)
{
    const char *const expected[] = {
        "krxdText",     "krxdUnicodeText", "krxdTextFilePath", "krxdImageFilePath", "krxdTextFileEmbedded",
        "krxdImageFileEmbedded", "krxdTextURL", "krxdUCaseText", "krxdLargeText", "krxdPassword",
        "krxdBigInt",   "krxdInteger",     "krxdSmallInt",     "krxdTinyInt",       "krxdBoolean",
        "krxdSingle",   "krxdDouble",      "krxdDate",         "krxdTime",          "krxdDateTime",
        "krxdCurrency", "krxdBlob",        "krxdGUID",         "krxdUserDefined",
    };
    // The position in the list is the enumerator's value. A data type added without its name here
    // stops the compilation instead of slipping past the loop.
    static_assert(std::size(expected) == kKestrelDataTypeCount);

    for (int i = 0; i < kKestrelDataTypeCount; ++i)
        EXPECT_EQ(modGlobal::GetDataTypeMemberName(i), QString::fromLatin1(expected[i]));
    // The values just below and just above the range give an empty text and raise no error.
    EXPECT_EQ(modGlobal::GetDataTypeMemberName(-1), QString());
    EXPECT_EQ(modGlobal::GetDataTypeMemberName(kKestrelDataTypeCount), QString());
}

// ---------------------------------------------------------------- destinations and failures

namespace {

/// An object as a destination.
class Sink final : public com::Dispatchable<Sink> {
public:
    static const com::DispatchTable<Sink> &dispatchTable()
    {
        // The table has no members: the object exists only to be carried in a Variant. It is built
        // once, on the first call, and a reference to it is returned.
        static const auto t = com::DispatchTable<Sink>("Sink");
        return t;
    }
};

} // namespace

TEST_F(SchemaSource, ADestinationThatIsNeitherPathNorFileNumberTakesNothing)
{
    const auto db = shop();
    // An object, a null object, a 32-bit number and an empty value. The type decides, not the
    // number: a 16-bit integer is taken as a file number, as the failure test below shows, while
    // this 1 is ignored without an error.
    const Variant destinations[] = {Variant(std::make_shared<Sink>()), Variant::nothing(), Variant(int32_t(1)),
                                    Variant()};

    for (const Variant &destination : destinations) {
        const Variant result = db->ObjectSerialize(destination);

        EXPECT_TRUE(result.isEmpty()) << destination.typeName().toStdString();
    }
    // The checks above show that no error is raised and nothing returned; this one shows that no
    // file was left in the folder either.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SchemaSource, AnExistingFileGetsTheTextAfterItsContent)
{
    const auto table = shop()->Tables()->Item(Variant(QStringLiteral("tblListini")));
    const QString file = path(QStringLiteral("classi.h"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("// prima\r\n");
    // Closing puts the content on disk before the table opens the same file by its path.
    existing.close();

    EXPECT_TRUE(table->ObjectSerialize(Variant(file)).isEmpty());
    // The second call shows that the file is extended again and not started anew, so the class
    // stands in it twice, after the first line.
    table->ObjectSerialize(Variant(file));

    const QString once = fixture(QStringLiteral("tblListini.h"));
    EXPECT_EQ(readFile(file), QStringLiteral("// prima\r\n") + once + once);
}

TEST_F(SchemaSource, AFailureNamesTheObjectsItPassedAndKeepsItsNumber)
{
    const auto table = shop()->Tables()->Item(Variant(QStringLiteral("tblListini")));
    struct Case {
        Variant destination;
        int32_t number;
    };
    // The first path lies in a folder that does not exist, and serializing does not create it.
    const Case cases[] = {
        {Variant(path(QStringLiteral("manca/classi.h"))), com::vbErrPathNotFound},
        {Variant(int16_t(77)), 52},  // Bad file name or number: no level has it open
    };
    for (const Case &c : cases) {
        const com::ComError e = raisedError([&] { table->ObjectSerialize(c.destination); });

        EXPECT_EQ(e.number(), c.number);
        // The description is the runtime's own text for the number, with the name of the object
        // the error passed through in front. Serializing a table directly passes one level, hence
        // one name.
        EXPECT_EQ(e.description(),
                  QStringLiteral("[clsTable], ") + com::ComError::runtime(c.number).description());
    }
}

using kotest::FileSizeLimit;

TEST_F(SchemaSource, AFailureInsideAColumnNamesEveryLevelFromTheDatabaseDown)
{
    const auto db = shop();
    const QString whole = databaseText();
    // The expected text gives the byte offset at which the Prezzo column starts. If the
    // generator's form changed and the search found nothing, the -1 would be stopped by the
    // assertion below.
    const qsizetype failing = whole.indexOf(QLatin1String("p_objCol.Add(QStringLiteral(\"Prezzo\")"));
    ASSERT_GT(failing, 0);
    const QString file = path(QStringLiteral("pieno.cpp"));

    // The error is declared outside the block because it is examined after the limit has ended.
    com::ComError e(0, {}, {});
    {
        // Ten bytes past the start of the call leaves "p_objCol.A" in the file, so the write fails
        // inside one column. The block ends the limit before the later checks, one of which writes
        // the whole database again.
        const FileSizeLimit limit(rlim_t(failing + 10));
        e = raisedError([&] { db->ObjectSerialize(Variant(file)); });
    }

    EXPECT_EQ(e.number(), 75);
    // Every level puts its name in front as the error climbs, so the outermost stands first and
    // the failing column last.
    EXPECT_EQ(e.description(), QStringLiteral("[clsDatabase], [clsTable], [clsDefColumns], [clsDefColumn], ")
                                   + com::ComError::runtime(75).description());
    EXPECT_EQ(readFile(file), whole.left(failing + 10)) << "what was written before stays";
    EXPECT_TRUE(db->ObjectSerialize(Variant(path(QStringLiteral("dopo.cpp")))).isEmpty())
        << "the failed walk left no file open";
}

// ---------------------------------------------------------------- declarations the written classes make

TEST(TableDeclarations, ALanguageIsPresentedOnce)
{
    const auto table = declare({}, [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10)->AddLanguage(ollItalian, QStringLiteral("Codice"));
    });
    const auto column = table->Columns()->Item(QStringLiteral("Codice"));

    // The default language stands for Italian here, so this counts as a second Italian
    // presentation. The checks below show that the refused call leaves the first name in place and
    // that a language without a presentation gives null.
    const com::ComError e = raisedError([&] { column->AddLanguage(ollDefault, QStringLiteral("Altro")); });

    EXPECT_EQ(e.number(), com::vbErrKeyExists);
    EXPECT_EQ(column->GetLanguage(ollItalian)->PresentationName(), QStringLiteral("Codice"));
    EXPECT_EQ(column->GetLanguage(ollEnglish), nullptr);
}

TEST(TableDeclarations, TheCustomKeyColumnMustBeADeclaredColumnWithAShortDefinition)
{
    // The 250 blanks bring the definition to 265 characters without changing what it computes, so
    // its length is the only reason to refuse it.
    const QString longDefinition = QStringLiteral("MID(Codice,1,3)") + QString(250, QLatin1Char(' '));
    const auto table = declare({}, [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Lungo"), krxdText, 3, longDefinition);
    });
    const auto columns = table->Columns();

    const com::ComError missing = raisedError([&] { columns->setCustomOIDColumnName(QStringLiteral("Manca")); });
    const com::ComError tooLong = raisedError([&] { columns->setCustomOIDColumnName(QStringLiteral("Lungo")); });
    // The lookup ignores case, so codice finds Codice, and the name is kept as it was given. It
    // also shows that the two refused calls before it do not block a later valid one.
    columns->setCustomOIDColumnName(QStringLiteral("codice"));

    EXPECT_EQ(missing.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    // Only the end is compared, so the test does not depend on what stands before the message.
    EXPECT_TRUE(missing.description().endsWith(
        QStringLiteral("Il Campo [Manca] da impostare come OID non è stato definito nella tabella [Prova]")));
    EXPECT_EQ(tooLong.number(), modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_EQ(columns->CustomOIDColumnName(), QStringLiteral("codice"));
}

TEST(TableDeclarations, ACustomLinkFillsWhatItLeavesOutAndChecksItsCrossReferenceTable)
{
    struct Case {
        const char *name;
        bool multiple;
        const char *container, *referenced, *crossRef;
        Kestrel_OptionBoolean disable;
        // Expected: the error code (0: none), else the stored names and switch.
        Kestrel_ErrorCode error;
        const char *storedContainer, *storedReferenced, *storedCrossRef;
        bool storedDisable;
    };
    // A single link fills empty names with OID and, by default, switches database integrity off; a
    // multiple one leaves it on. Without a cross-reference table the multiple link takes the
    // referenced table and fills the missing name with OID. When a table is named, it must be
    // registered and both link names must be given.
    const Case cases[] = {
        {"single, nothing given", false, "", "", "", vybDefault, krxrNone, "OID", "OID", "", true},
        {"single, names given", false, "CodLis", "Nome", "", vybTrue, krxrNone, "CodLis", "Nome", "", true},
        {"multiple without a table", true, "CodLis", "", "", vybFalse, krxrNone, "CodLis", "OID", "tblListini", false},
        {"multiple, table registered", true, "A", "B", "tblListini", vybDefault, krxrNone, "A", "B", "tblListini",
         false},
        {"multiple, table not registered", true, "A", "B", "tblManca", vybTrue, krxrMissingTable, "", "", "", false},
        {"multiple, a link missing", true, "A", "", "tblListini", vybTrue, krxrMissingColumnSpec, "", "", "", false},
    };
    for (const Case &c : cases) {
        auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
        // Registering this table is what lets the rows naming tblListini succeed, while tblManca
        // stays unknown.
        clsDatabaseInternal::AddTable(*db, std::make_shared<ListiniDeclaration>());
        auto definition =
            kotest::declaredTable([](clsDefTableIdentity &i) { i.setTableName(QStringLiteral("Prova")); });
        std::shared_ptr<clsDefReference> reference;
        // The structure is set after the definition is made, and it passes the new reference out
        // to the test. The custom link can then be set once registration is over, so an error
        // raised by it is not mixed up with one from AddTable.
        definition->structure = [&](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
            reference = ref.Add(QStringLiteral("Listino"), QStringLiteral("tblListini"), c.multiple, false, {}, {},
                                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        };
        clsDatabaseInternal::AddTable(*db, definition);

        // The same call serves both branches: run inside raisedError when a refusal is expected,
        // or directly when it must succeed.
        const auto set = [&] {
            reference->SetCustomDefinition(QString::fromLatin1(c.container), QString::fromLatin1(c.referenced),
                                           QString::fromLatin1(c.crossRef), c.disable);
        };
        if (c.error != krxrNone) {
            EXPECT_EQ(raisedError(set).number(), modGlobal::kErrorBase + c.error) << c.name;
        } else {
            set();
        }

        // These checks run after a refused call too. There the empty names show that nothing of
        // the given A and B was stored.
        EXPECT_EQ(reference->CustomContainerOIDName(), QString::fromLatin1(c.storedContainer)) << c.name;
        EXPECT_EQ(reference->CustomReferencedOIDName(), QString::fromLatin1(c.storedReferenced)) << c.name;
        EXPECT_EQ(reference->CustomCrossRefTableName(), QString::fromLatin1(c.storedCrossRef)) << c.name;
        EXPECT_EQ(reference->DisableDBReferentialIntegrity(), c.storedDisable) << c.name;
    }
}
