// Join criteria: relations between a container column and its referenced
// rows, and custom segmented columns matched piece by piece against a value
// or another column; as texts per DBMS kind and as joins run on real SQLite
// and MariaDB databases.

#include "definitions/modGlobal_joins.h"
#include "table/clsTableInternal_p.h"

#include "util/modGlobal_errors.h"

#include "com/ComError.h"

#include "criteria_support.h"

using com::Variant;
using namespace criteria_test;

namespace {

// Stands for an argument that was left out. The matcher treats it like a null value, but a
// relation given it with no reference column raises an error, and a relation between two columns
// passes it on purpose.
const Variant kMissing = Variant::missing();

/// Clienti: a customer code made of a zone and a number, and a code made of
/// the zone and a progressive number.
std::shared_ptr<clsTable> makeClienti()
{
    auto table = clsTableInternal::Create();
    table->SetName(QStringLiteral("Clienti"));
    clsTableInternal::SetObjectName(*table, QStringLiteral("Clienti"));
    // The 5 comes back in the alias RTBL_5, which the expected texts contain and the join on real
    // databases spells out in its FROM clause, so the number cannot change on its own.
    clsTableInternal::SetProgressiveID(*table, 5);
    const auto cols = table->Columns();
    // The declared sizes decide where a combined code is cut: 2 for Zona and 3 for Numero split
    // AB123 into AB and 123.
    cols->Add(QStringLiteral("Zona"), krxdText, 2);
    cols->Add(QStringLiteral("Numero"), krxdText, 3);
    cols->Add(QStringLiteral("Progressivo"), krxdInteger, 3);
    cols->Add(QStringLiteral("Nome"), krxdText, 20, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    // The fourth argument makes this a segmented column: it has no size of its own, and criteria
    // on it are written on the columns its expression names.
    cols->Add(QStringLiteral("CodiceCliente"), krxdText, 0, QStringLiteral("Zona & Numero"));
    cols->Add(QStringLiteral("CodiceProgressivo"), krxdText, 0, QStringLiteral("Zona & Progressivo"));
    cols->Add(QStringLiteral("CodiceItalia"), krxdText, 0, QStringLiteral("'IT' & Numero"));
    // The constant takes up one position of the code, so AB-123 splits into AB, the dash and 123,
    // while AB023 puts its 0 opposite the dash and leaves 23 for Numero.
    cols->Add(QStringLiteral("CodiceZona"), krxdText, 0, QStringLiteral("Zona & '-' & Numero"));
    return table;
}

/// Ordini: the customer's code as one text column.
std::shared_ptr<clsTable> makeOrdini()
{
    auto table = clsTableInternal::Create();
    table->SetName(QStringLiteral("Ordini"));
    clsTableInternal::SetObjectName(*table, QStringLiteral("Ordini"));
    clsTableInternal::SetProgressiveID(*table, 7);
    // Five characters, exactly Zona plus Numero, so the pieces of this column line up with the
    // segments of CodiceCliente.
    table->Columns()->Add(QStringLiteral("CodCli"), krxdText, 5);
    table->Columns()->Add(QStringLiteral("Importo"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    return table;
}

// GoogleTest builds a new fixture for each test, so a test may add columns, set a filler or switch
// off definitions on these tables without touching the others.
class Joins : public ::testing::Test {
protected:
    std::shared_ptr<clsDefColumn> articoli(const char *name) const
    {
        return art->Columns()->Item(QString::fromUtf8(name));
    }
    std::shared_ptr<clsDefColumn> clienti(const char *name) const
    {
        return cli->Columns()->Item(QString::fromUtf8(name));
    }

    /// The matcher against a value.
    QString match(const clsDefColumn &cont, const Variant &value, Kestrel_DatabaseType db, bool completeName,
                  bool matchInitial)
    {
        return modGlobal::GetFieldJoinCriteria(cont, nullptr, value, {}, {}, joinFrom, joinWhere, db, {}, completeName,
                                               matchInitial, kMissing);
    }

    // Works in two ways: with a reference column and kMissing it relates two columns, and with a
    // null reference it compares the container with the value.
    QString relation(const clsDefColumn &cont, const clsDefColumn *ref, const Variant &value, Kestrel_DatabaseType db,
                     bool completeName = false, const QString &refPrefix = {})
    {
        return modGlobal::GetRelationJoinCriteria(cont, ref, value, completeName, db, {}, refPrefix, joinFrom, joinWhere, {});
    }

    // Declared ahead of the tables, so the locale object exists while they are built and outlives
    // them.
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<clsTable> art = makeArticoli();
    std::shared_ptr<clsTable> cli = makeClienti();
    std::shared_ptr<clsTable> ord = makeOrdini();
    // Handed to every match and relation call of a test and not cleared in between; the assertions
    // look only at the returned text.
    QString joinFrom, joinWhere;
};

} // namespace

TEST_F(Joins, SegmentedColumnAgainstAValuePerDbms)
{
    // Entries pair with kDialects by index. The value AB123 is cut into AB, compared as a prefix
    // of the longer Codice, and 123, compared with the three characters from position 3. SQLite
    // alone adds ESCAPE, because its LIKE has no default escape character.
    const char *expected[] = {
        "Codice LIKE 'AB%' AND SUBSTRING(Codice,3,3)='123'",              // SQL Server
        "Codice LIKE 'AB%' AND MID(Codice,3,3)='123'",                    // Jet 3.51
        "Codice LIKE 'AB%' AND MID(Codice,3,3)='123'",                    // Jet 4
        "Codice LIKE 'AB%' AND SUBSTR(Codice,3,3)='123'",                 // MySQL dialect
        "Codice LIKE 'AB%' AND SUBSTR(Codice,3,3)='123'",                 // Oracle
        "Codice LIKE 'AB%' ESCAPE '\\' AND SUBSTR(Codice,3,3)='123'",    // SQLite
    };
    // Catches a dialect added on one side only; a changed order still compiles and shows up as
    // failing comparisons.
    static_assert(std::size(expected) == std::size(kDialects));
    for (size_t i = 0; i < std::size(kDialects); ++i) {
        EXPECT_EQ(match(*articoli("CodiceSeg"), Variant("AB123"), kDialects[i], false, false), QString::fromUtf8(expected[i]))
            << "kind " << kDialects[i];
    }
}

TEST_F(Joins, AConstantTheValueDoesNotRepeatIsComparedAsTextByTheDbms)
{
    // A digit of the value facing a text literal: compared as a number,
    // '-'=0 would hold on MySQL, which reads the text as 0.
    for (const Kestrel_DatabaseType db : {krxtODBC, krxtSQLite}) {
        const QString criterion = match(*clienti("CodiceZona"), Variant("AB023"), db, true, false);
        EXPECT_TRUE(criterion.contains(QStringLiteral("'-'='0'"))) << criterion.toStdString();
        // Here the value repeats the constant, so the constant yields no clause and the text holds
        // no dash at all.
        EXPECT_EQ(match(*clienti("CodiceZona"), Variant("AB-123"), db, true, false).count(QLatin1Char('-')), 0);
    }
}

TEST_F(Joins, ValueCases)
{
    struct Case {
        const char *column;
        Variant value;
        // The two flags stand here in the opposite order to the parameters of match, so a new row
        // must follow this struct and not the helper.
        bool matchInitial;
        bool completeName;
        const char *expected;
    };
    // Each value is consumed from left to right. AB1 gives AB to the first segment and leaves one
    // character for a segment of three, hence LIKE '1%' under initial matching; plain AB never
    // reaches the second segment, which gets no clause. A null value gives constants no clause, so
    // CodiceZona yields two criteria for its three parts.
    const Case cases[] = {
        // One null criterion per segment; with initial matching only the first.
        {"CodiceSeg", Variant::null(), false, false, "Codice='' AND Codice=''"},
        {"CodiceSeg", Variant(), true, false, "Codice=''"},
        {"CodiceSeg", kMissing, false, false, "Codice='' AND Codice=''"},
        // A shorter value constrains only the segments it reaches.
        {"CodiceSeg", Variant("AB"), true, false, "Codice LIKE 'AB%'"},
        {"CodiceSeg", Variant("AB1"), true, false, "Codice LIKE 'AB%' AND MID(Codice,3,3) LIKE '1%'"},
        // Equal constants face each other: no criterion for them.
        {"CodiceItalia", Variant("IT123"), false, false, "Numero='123'"},
        // A constant the value does not repeat matches no row; the local
        // filter takes only field clauses, so a field says it.
        {"CodiceItalia", Variant("FR123"), false, false, "Numero='123' AND (Numero='' AND Numero<>'')"},
        {"CodiceZona", Variant::null(), false, false, "Zona='' AND Numero=''"},
        // Numbers are never cut and compare with "=".
        {"CodiceProgressivo", Variant("AB7"), false, true, "Clienti.[Zona]='AB' AND Clienti.[Progressivo]=7"},
        // Complete names qualify every piece.
        {"CodiceCliente", Variant("AB123"), false, true, "Clienti.[Zona]='AB' AND Clienti.[Numero]='123'"},
    };
    for (const Case &c : cases) {
        // Articoli is asked first, so a column name present in both tables would be taken from
        // there.
        const auto column = art->Columns()->Exist(QString::fromUtf8(c.column)) ? articoli(c.column) : clienti(c.column);
        EXPECT_EQ(match(*column, c.value, krxtMSJet, c.completeName, c.matchInitial), QString::fromUtf8(c.expected))
            << c.column << " " << ::testing::PrintToString(c.value);
    }
}

TEST_F(Joins, UnsplittableExpressionsCompareWhole)
{
    // The expression picks a different column from row to row, so there are no fixed positions at
    // which a value could be cut.
    cli->Columns()->Add(QStringLiteral("Scelta"), krxdText, 10, QStringLiteral("IIF(Zona = 'AB', Numero, Nome)"));
    const auto scelta = clienti("Scelta");

    EXPECT_TRUE(scelta->CustomQuerySelectionField());
    EXPECT_EQ(relation(*scelta, nullptr, Variant("123"), krxtMSSQL), QStringLiteral("IIF(Zona = 'AB', Numero, Nome)='123'"));
}

TEST_F(Joins, SegmentedColumnAgainstAnotherColumn)
{
    const auto codCli = ord->Columns()->Item(QStringLiteral("CodCli"));
    const auto codice = clienti("CodiceCliente");

    // The reference is segmented and the container is not, so the container is cut to the
    // reference's widths: positions 1 to 2 for Zona, 3 to 5 for Numero.
    EXPECT_EQ(relation(*codCli, codice.get(), kMissing, krxtMSSQL),
              QStringLiteral("SUBSTRING(CodCli,1,2)=Zona AND SUBSTRING(CodCli,3,3)=Numero"));
    // With complete names the container keeps its table name, while the reference goes by an alias
    // in which the prefix R and the table's progressive number 5 appear.
    EXPECT_EQ(relation(*codCli, codice.get(), kMissing, krxtODBC, true, QStringLiteral("R")),
              QStringLiteral("SUBSTR(Ordini.CodCli,1,2)=RTBL_5.Zona AND SUBSTR(Ordini.CodCli,3,3)=RTBL_5.Numero"));
    // With the roles swapped nothing is cut: the container's whole concatenation is compared with
    // the plain column.
    EXPECT_EQ(relation(*codice, codCli.get(), kMissing, krxtMSJet),
              QStringLiteral("Zona & Numero=CodCli"));
}

TEST_F(Joins, RelationsOfPlainColumns)
{
    const auto codCli = ord->Columns()->Item(QStringLiteral("CodCli"));
    const auto num = articoli("Num");
    const auto codice = articoli("Codice");
    // From here on single text values are padded to the column size, which is why 12 becomes five
    // characters wide below. Values inside a list stay unpadded.
    art->SetTextFillerChar(QStringLiteral(" "));

    EXPECT_EQ(relation(*codCli, codice.get(), kMissing, krxtMSJet), QStringLiteral("[CodCli]=[Codice]"));
    EXPECT_EQ(relation(*codCli, codice.get(), kMissing, krxtODBC, true, QStringLiteral("R")),
              QStringLiteral("Ordini.CodCli=RTBL_3.Codice"));
    // A text that starts as a SELECT goes into the IN clause as a subquery instead of being read
    // as a list.
    EXPECT_EQ(relation(*num, nullptr, Variant("SELECT OID FROM Altri"), krxtODBC), QStringLiteral("Num IN (SELECT OID FROM Altri)"));
    EXPECT_EQ(relation(*num, nullptr, Variant("1,2,3"), krxtODBC), QStringLiteral("Num IN (1,2,3)"));
    EXPECT_EQ(relation(*codice, nullptr, Variant("'a','b'"), krxtODBC), QStringLiteral("Codice IN ('a','b')"));
    // A blank text on a numeric column means no value and is tested with IS NULL.
    EXPECT_EQ(relation(*num, nullptr, Variant("  "), krxtODBC), QStringLiteral("Num IS NULL"));
    EXPECT_EQ(relation(*num, nullptr, Variant(int32_t(5)), krxtODBC), QStringLiteral("Num=5"));
    EXPECT_EQ(relation(*codice, nullptr, Variant("12"), krxtODBC), QStringLiteral("Codice='12   '"));
    // On a text column a comma alone does not make a list: without quotes the whole text is one
    // value, padded like any other.
    EXPECT_EQ(relation(*codice, nullptr, Variant("1,2"), krxtODBC), QStringLiteral("Codice='1,2  '"));
}

TEST_F(Joins, AListIsReadValueByValueAndNothingElseReachesTheCriterion)
{
    const auto num = articoli("Num");
    const auto codice = articoli("Codice");
    struct Case {
        bool numeric;
        const char *list;
        const char *odbc;  // the criterion on MariaDB; null: refused
    };
    // Elements are read one at a time and written out again, so blanks around commas vanish and a
    // quoted number loses its quotes. In the accepted text list the doubled quote is read as one
    // and doubled again, and the backslash is doubled for MariaDB. An empty element, a non-number,
    // an unclosed quote or anything but a comma after an element refuses the whole list; no part
    // of it is kept.
    const Case cases[] = {
        {true, "1, 2 ,3", "Num IN (1,2,3)"},
        {true, "1,2);DROP TABLE Articoli;--", nullptr},
        {true, "1,'2'", "Num IN (1,2)"},
        {true, "1,,2", nullptr},
        {true, "1,2,x", nullptr},
        {false, "'l''uno', 'b\\'", "Codice IN ('l''uno','b\\\\')"},
        {false, "'a');DROP TABLE Articoli;--','b'", nullptr},
        {false, "'a','b", nullptr},
        {false, "'a' 'b','c'", nullptr},
    };

    for (const Case &c : cases) {
        const clsDefColumn &column = c.numeric ? *num : *codice;
        const Variant list{QString::fromLatin1(c.list)};
        if (c.odbc) {
            EXPECT_EQ(relation(column, nullptr, list, krxtODBC), QString::fromLatin1(c.odbc)) << c.list;
            continue;
        }
        // The list is refused by raising an error, so no partial criterion is returned.
        const com::ComError refused = raisedError([&] { relation(column, nullptr, list, krxtODBC); });
        EXPECT_EQ(refused.number(), modGlobal::kErrorBase + krxrInvalidArgument) << c.list;
        EXPECT_TRUE(refused.description().contains(QStringLiteral("per il campo [") + column.Name() + QLatin1Char(']')))
            << c.list;
    }
}

TEST_F(Joins, FailuresNameTheColumnOrTheRoutine)
{
    const auto num = articoli("Num");
    // Neither a reference column nor a value is given, so there is nothing to compare with.
    const com::ComError missing = raisedError([&] { relation(*num, nullptr, kMissing, krxtMSJet); });
    EXPECT_EQ(missing.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(missing.description().startsWith(QStringLiteral("[GetRelationJoinCriteria] - ")));
    EXPECT_TRUE(missing.description().endsWith(QStringLiteral("specificare [p_colRef] oppure [p_vntReferencedOID]")));

    // A definition stored but never applied can name what the table lacks.
    art->Columns()->setAutoApplyDefinitions(false);
    // Adding the column succeeds although Nope is not a column of Articoli, because definitions
    // are no longer applied on adding. The error comes later, when match has to split the
    // expression.
    const auto broken = art->Columns()->Add(QStringLiteral("Rotto"), krxdText, 5, QStringLiteral("Nope & Code"));
    const com::ComError segment = raisedError([&] { match(*broken, Variant("x"), krxtMSJet, false, false); });
    EXPECT_EQ(segment.number(), modGlobal::kMessageErrorNumber);
    // The whole text is compared, including the lone carriage return between the column's name and
    // the message.
    EXPECT_EQ(segment.description(),
              QStringLiteral("[Articoli.Rotto] \rIdentificazione segmento fallita nella definizione (custom) del campo "
                             "[Nope & Code], Nome del Campo [Nope] non identificato"));
}

TEST(JoinPieces, PieceExpressionsAndComparisons)
{
    const auto art = makeArticoli();
    const auto codice = art->Columns()->Item(QStringLiteral("Codice"));
    const auto num = art->Columns()->Item(QStringLiteral("Num"));

    // The piece covers all five characters of Codice, so no substring is taken, and with no
    // expression supplied the name qualified by its table is used.
    EXPECT_EQ(modGlobal::GetSegmentPieceExpression(*codice, 1, 5, {}, krxtMSJet), QStringLiteral("Articoli.Codice"));
    EXPECT_EQ(modGlobal::GetSegmentPieceExpression(*codice, 3, 3, QStringLiteral("C"), krxtOracle), QStringLiteral("SUBSTR(C,3,3)"));
    EXPECT_EQ(modGlobal::GetSegmentPieceExpression(*codice, 1, 2, QStringLiteral("C"), krxtMSSQL), QStringLiteral("SUBSTRING(C,1,2)"));
    // A length of 0 also means no cut.
    EXPECT_EQ(modGlobal::GetSegmentPieceExpression(*codice, 1, 0, QStringLiteral("C"), krxtMSJet), QStringLiteral("C"));
    // A numeric column is never cut, whatever position and length are asked for.
    EXPECT_EQ(modGlobal::GetSegmentPieceExpression(*num, 2, 3, QStringLiteral("N"), krxtMSJet), QStringLiteral("N"));

    struct Case {
        const char *cont;
        const char *ref;
        int contPosition;
        int refPosition;
        Kestrel_DatabaseType db;
        const char *expected;
    };
    // Equal lengths compare with an equals sign. Otherwise the longer side goes left of LIKE,
    // whichever argument it came in, and the shorter becomes the prefix; a length of 0 counts as
    // the longer side. Wildcards inside literals are escaped the way each DBMS needs, and the
    // closing percent sign is added last: '5%' on SQLite becomes '5\%%', where the first percent
    // is data and the second the wildcard.
    const Case cases[] = {
        {"A", "B", 3, 3, krxtMSJet, "A=B"},
        {"Codice", "'AB'", 5, 2, krxtMSJet, "Codice LIKE 'AB%'"},
        {"'AB'", "Codice", 2, 5, krxtMSJet, "Codice LIKE 'AB%'"},
        {"MID(x,1,2)", "Y", 0, 3, krxtMSJet, "MID(x,1,2) LIKE Y & '%'"},
        {"Codice", "'5%' & 'x_'", 5, 2, krxtODBC, "Codice LIKE '5\\%' & 'x\\_%'"},
        {"Codice", "'5%'", 5, 2, krxtSQLite, "Codice LIKE '5\\%%' ESCAPE '\\'"},
        {"Codice", "'[a]'", 5, 2, krxtMSSQL, "Codice LIKE '[[]a]%'"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetSegmentCompareCriteria(QString::fromUtf8(c.cont), QString::fromUtf8(c.ref), c.contPosition,
                                                       c.refPosition, c.db),
                  QString::fromUtf8(c.expected));
    }
}

namespace {

// Runs the generated criteria on a database of each engine, so that a text which looks right but
// selects the wrong rows is noticed.
class JoinsOnEngine : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        db = std::make_unique<EngineDatabase>(GetParam().kind);
        // Literals are written in the form the engine under test expects, which the apostrophe in
        // O'Neill depends on.
        const auto text = [this](const char *t) { return modGlobal::FormatValueForQuery(Variant(t), krxdText, kind()); };
        // Only the base columns exist in the database. The combined codes live in the definitions
        // alone, so a criterion has to be broken down to these columns to run.
        db->admin->execute(QStringLiteral("CREATE TABLE Clienti (Zona %1, Numero %2, Progressivo %3, Nome %4)")
                            .arg(type(krxdText, 2), type(krxdText, 3), type(krxdInteger, 0), type(krxdText, 20)));
        db->admin->execute(QStringLiteral("CREATE TABLE Ordini (CodCli %1, Importo %2)").arg(type(krxdText, 5), type(krxdInteger, 0)));
        // The rows are close neighbours: two zones share number 123, and one number contains a
        // real percent sign, which tells an escaped wildcard from an active one.
        const struct { const char *zona, *numero; int progressivo; const char *nome; } clienti[] = {
            {"AB", "123", 7, "Rossi"}, {"AB", "124", 8, "Bianchi"}, {"CD", "123", 9, "Verdi"}, {"AB", "12%", 10, "O'Neill"}};
        for (const auto &c : clienti) {
            db->admin->execute(QStringLiteral("INSERT INTO Clienti VALUES (%1, %2, %3, %4)")
                                .arg(text(c.zona), text(c.numero), QString::number(c.progressivo), text(c.nome)));
        }
        // ZZ999 belongs to no customer and must drop out of the join; the rising amounts fix the
        // order of the result.
        const struct { const char *cod; int importo; } ordini[] = {{"AB123", 100}, {"CD123", 200}, {"AB124", 300}, {"ZZ999", 400}};
        for (const auto &o : ordini)
            db->admin->execute(QStringLiteral("INSERT INTO Ordini VALUES (%1, %2)").arg(text(o.cod), QString::number(o.importo)));
    }

    Kestrel_DatabaseType kind() const { return GetParam().kind; }
    QString type(Kestrel_DataType t, int16_t size) const
    {
        return modGlobal::GetADODataTypeNameForSQL(t, size, kind(), modGlobal::kNullable, false);
    }
    QStringList names(const Variant &value, const char *column = "CodiceCliente", bool matchInitial = false)
    {
        QString joinFrom, joinWhere;
        // Complete names are requested, so the pieces are qualified with Clienti, the name under
        // which the query below selects the table.
        const QString where = modGlobal::GetFieldJoinCriteria(*cli->Columns()->Item(QString::fromUtf8(column)), nullptr,
                                                              value, {}, {}, joinFrom, joinWhere, kind(), {}, true,
                                                              matchInitial, kMissing);
        // Kept for the failure messages, which are built after the call and so show the statement
        // that was run.
        last = QStringLiteral("SELECT Nome FROM Clienti WHERE %1 ORDER BY Nome").arg(where);
        return db->column(last);
    }

    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<clsTable> cli = makeClienti();
    std::shared_ptr<clsTable> ord = makeOrdini();
    std::unique_ptr<EngineDatabase> db;
    QString last;
};

} // namespace

TEST_P(JoinsOnEngine, SegmentedKeyJoinsTheRightRows)
{
    QString joinFrom, joinWhere;
    // kMissing as the value makes this a relation between the two columns, as in the text tests.
    const QString on = modGlobal::GetRelationJoinCriteria(*ord->Columns()->Item(QStringLiteral("CodCli")),
                                                          cli->Columns()->Item(QStringLiteral("CodiceCliente")).get(),
                                                          kMissing, true, kind(), {}, QStringLiteral("R"), joinFrom,
                                                          joinWhere, {});
    // The alias has to match the one the criterion generates from the prefix R and the progressive
    // number 5 of Clienti.
    const QString sql =
        QStringLiteral("SELECT RTBL_5.Nome FROM Ordini, Clienti RTBL_5 WHERE %1 ORDER BY Ordini.Importo").arg(on);

    // Sorted by amount: 100 is AB123, Rossi; 200 is CD123, Verdi; 300 is AB124, Bianchi. Comparing
    // the number without the zone would mix up Rossi and Verdi.
    EXPECT_EQ(db->column(sql), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Verdi"), QStringLiteral("Bianchi")}))
        << sql.toStdString();
}

TEST_P(JoinsOnEngine, SegmentedColumnsSelectByValue)
{
    EXPECT_EQ(names(Variant("AB123")), QStringList{QStringLiteral("Rossi")}) << last.toStdString();
    EXPECT_EQ(names(Variant("AB7"), "CodiceProgressivo"), QStringList{QStringLiteral("Rossi")}) << last.toStdString();
    // The value reaches only Zona, so each customer of that zone is found, and the lower case must
    // not matter on either engine.
    EXPECT_EQ(names(Variant("ab"), "CodiceCliente", true),
              (QStringList{QStringLiteral("Bianchi"), QStringLiteral("O'Neill"), QStringLiteral("Rossi")}))
        << last.toStdString();
    // Only 12 is left for the three characters of Numero, so it acts as a prefix and finds 123,
    // 124 and 12%.
    EXPECT_EQ(names(Variant("AB12"), "CodiceCliente", true),
              (QStringList{QStringLiteral("Bianchi"), QStringLiteral("O'Neill"), QStringLiteral("Rossi")}))
        << last.toStdString();
    // Now Numero is filled completely and the percent sign is data; taken as a wildcard it would
    // bring back Rossi and Bianchi too.
    EXPECT_EQ(names(Variant("AB12%"), "CodiceCliente", true), QStringList{QStringLiteral("O'Neill")}) << last.toStdString();
    // Quotes in the value must stay data after the cut, so the condition that is true for all rows
    // selects none.
    EXPECT_EQ(names(Variant("A'1' OR 1=1 --"), "CodiceCliente"), QStringList{}) << last.toStdString();
    // The cut leaves a backslash right before a quote. MariaDB by default reads an undoubled
    // backslash as escaping the character after it, which would shift the end of the literal.
    EXPECT_EQ(names(Variant("\\'1' OR 1=1 --"), "CodiceCliente", true), QStringList{}) << last.toStdString();
}

// Each TEST_P runs once per entry of kEngines, and engineName supplies the suffix that tells the
// runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, JoinsOnEngine, ::testing::ValuesIn(kEngines), engineName);
