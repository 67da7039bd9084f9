// The dialect texts run on real engines: the column DDL of every data type
// creates and extends a table, the literals of every type store the values
// they stand for, escaped wildcards match literally and time columns compare
// as times of day.

#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

using com::Variant;

namespace {

using kotest::EngineCase;

/// A fresh database of one engine, its texts joined by the dialect's "||".
class DialectFixture : public ::testing::Test, public kotest::ScratchArchive {
protected:
    // Creates the empty database, then sets how texts are joined. The ASSERT leaves this method on
    // failure, so the second step never runs without a database, and a fatal failure during SetUp
    // also keeps the test body from running.
    void open(Kestrel_DatabaseType dbKind)
    {
        ASSERT_NO_FATAL_FAILURE(createEmpty(dbKind, QStringLiteral("prove.sqlite")));
        joinTextsWithPipes();
    }

    QString literal(const Variant &v, Kestrel_DataType type) const { return modGlobal::FormatValueForQuery(v, type, kind()); }
    QString column(Kestrel_DataType type, int16_t size, int32_t nullability, bool existing) const
    {
        // The last argument tells whether the column is being added to a table that already
        // exists, which matters for required columns because the rows present need a value.
        return modGlobal::GetADODataTypeNameForSQL(type, size, kind(), nullability, existing);
    }

    // Gives the values of the first row in column order and ignores further rows. No row yields an
    // empty vector, so callers check the size before they index.
    std::vector<Variant> row(const QString &sql) const
    {
        auto rs = admin->query(sql);
        std::vector<Variant> values;
        if (rs->next()) {
            for (size_t i = 0; i < rs->columns().size(); ++i) values.push_back(rs->value(int(i)));
        }
        return values;
    }

    // Typed texts are read by Italian rules while the fixture lives: "1234,5" is the number 1234.5
    // and "Vero" is true. Under another locale the values written by these tests would not convert
    // as expected.
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
};

class DialectOnEngine : public DialectFixture, public ::testing::WithParamInterface<EngineCase> {
protected:
    void SetUp() override { open(GetParam().kind); }
};

// For checks that hold on SQLite alone, where the declared column type decides how a value is read
// back.
class SqliteDialect : public DialectFixture {
protected:
    void SetUp() override { open(krxtSQLite); }
};

// Names a column after the number of its type, so type 0 gives c0. Statements, literals and checks
// find the same column through it.
QString columnName(int type) { return QStringLiteral("c%1").arg(type); }

} // namespace

TEST_P(DialectOnEngine, EveryTypeIsCreatedAddedAndFilledByLiterals)
{
    // The autoincrement OID comes first so that the rows can be told apart later: the first one
    // inserted is 1, the second 2.
    QStringList columns{QStringLiteral("OID ") + modGlobal::GetAutoincFieldTypeForSQL(kind())};
    // Walks the enumeration by number, so a new type is covered as soon as the count includes it.
    // The size of 40 is passed for every type, also for those without a length.
    for (int t = 0; t < kKestrelDataTypeCount; ++t)
        columns << columnName(t) + QLatin1Char(' ') + column(Kestrel_DataType(t), 40, modGlobal::kNullable, false);
    ASSERT_NO_THROW(admin->execute(QStringLiteral("CREATE TABLE Prove (%1)").arg(columns.join(QStringLiteral(", ")))));

    // Written and read differ where the literal converts: a localized text becomes a number or a
    // boolean, and a date column loses the time of day.
    struct Value { Kestrel_DataType type; Variant written; Variant read; };
    const com::Date when = com::makeDate(2024, 1, 31, 14, 5, 9);
    // Currency is scaled by ten thousand, so 123400 stands for 12.34. The texts carry a quote, a
    // backslash, a percent sign, an accent and a line break, which are the characters a literal
    // could spoil.
    const Value values[] = {
        {krxdText, Variant("O'Brien \\ 50%"), Variant("O'Brien \\ 50%")},
        {krxdUnicodeText, Variant("Città"), Variant("Città")},
        {krxdLargeText, Variant("a\nb"), Variant("a\nb")},
        {krxdInteger, Variant(int32_t(-42)), Variant(int32_t(-42))},
        {krxdDouble, Variant("1234,5"), Variant(1234.5)},
        {krxdCurrency, Variant(com::Currency::fromScaled(123400)), Variant(com::Currency::fromScaled(123400))},
        {krxdBoolean, Variant("Vero"), Variant(true)},
        {krxdDateTime, Variant(when), Variant(when)},
        {krxdDate, Variant(when), Variant(com::makeDate(2024, 1, 31))},
    };
    // The two lists grow in step with the values, so position i means the same type in the insert,
    // in the select and in the final comparison.
    QStringList names, literals;
    for (const Value &v : values) {
        names << columnName(v.type);
        literals << literal(v.written, v.type);
    }
    // This row fills one column and is there for the next step: it becomes OID 1, the existing row
    // that must receive the defaults. The row with all the literals becomes OID 2.
    ASSERT_NO_THROW(admin->execute(QStringLiteral("INSERT INTO Prove (c0) VALUES ('prima')")));
    ASSERT_NO_THROW(admin->execute(QStringLiteral("INSERT INTO Prove (%1) VALUES (%2)")
                                    .arg(names.join(QStringLiteral(", ")), literals.join(QStringLiteral(", ")))));

    // Required columns added to a table that holds rows take their defaults.
    for (int t = 0; t < kKestrelDataTypeCount; ++t) {
        // A required column can be added to a filled table only if it brings a default. SQLite,
        // for one, rejects NOT NULL without one, so the DDL for an existing table has to include
        // it.
        const QString sql = QStringLiteral("ALTER TABLE Prove ADD r%1 %2")
                                .arg(t)
                                .arg(column(Kestrel_DataType(t), 40, modGlobal::kNotNull, true));
        // A failure here does not stop the loop, so one run reports every type whose statement the
        // engine rejects.
        EXPECT_NO_THROW(admin->execute(sql)) << sql.toStdString();
    }
    // Three types stand for the rest: the old row must show an empty text, a zero and a zero
    // amount, not Null.
    const std::vector<Variant> defaults = row(QStringLiteral("SELECT r%1, r%2, r%3 FROM Prove WHERE OID = 1")
                                                  .arg(int(krxdText)).arg(int(krxdInteger)).arg(int(krxdCurrency)));
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults[0], Variant(""));
    EXPECT_TRUE(modGlobal::IsSameValue(defaults[1], Variant(int32_t(0))));
    EXPECT_TRUE(modGlobal::IsSameValue(defaults[2], Variant(com::Currency{})));

    const std::vector<Variant> stored = row(QStringLiteral("SELECT %1 FROM Prove WHERE OID = 2").arg(names.join(QStringLiteral(", "))));
    ASSERT_EQ(stored.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_TRUE(modGlobal::IsSameValue(stored[i], values[i].read))
            << values[i].type << ": " << ::testing::PrintToString(stored[i]) << " for " << literals[int(i)].toStdString();
    }
}

TEST_P(DialectOnEngine, LiteralsOfEveryOtherTypeAreOneValueThatKeepsItsBackslashes)
{
    // GUID, Blob and user-defined values are texts as well: a backslash must
    // neither end the literal early nor vanish from what is stored.
    const Kestrel_DataType types[] = {krxdGUID, krxdBlob, krxdUserDefined};
    QStringList columns;
    for (Kestrel_DataType t : types) columns << columnName(t) + QLatin1Char(' ') + column(t, 40, modGlobal::kNullable, false);
    admin->execute(QStringLiteral("CREATE TABLE Altri (%1)").arg(columns.join(QStringLiteral(", "))));
    // Holds two backslashes, one of them right before a brace, and an apostrophe, so both kinds of
    // escaping are exercised in one value.
    const Variant stored(QStringLiteral("{c:\\dati\\} l'uno"));
    // Suppose a literal doubled the quote but left the backslash alone, on an engine where the
    // backslash escapes. Then \' would be a quote character, the second quote would end the text,
    // and UNION SELECT would run as SQL.
    const Variant hostile(QStringLiteral("\\' UNION SELECT 12345 -- "));

    for (Kestrel_DataType t : types) {
        // Values reach a statement by two routes, as a literal and as a formatted query parameter,
        // and both must store the same bytes.
        const QString literals[] = {literal(stored, t), modGlobal::FormatQueryParameter(stored, t, kind(), false)};
        for (const QString &l : literals) {
            // Emptied before each insert, so the single row read back belongs to the literal being
            // tried.
            admin->execute(QStringLiteral("DELETE FROM Altri"));
            ASSERT_NO_THROW(admin->execute(QStringLiteral("INSERT INTO Altri (%1) VALUES (%2)").arg(columnName(t), l)))
                << l.toStdString();

            // The stored bytes, read whatever type the engine gives the column.
            const std::vector<Variant> read = row(QStringLiteral("SELECT HEX(%1) FROM Altri").arg(columnName(t)));
            ASSERT_EQ(read.size(), 1u);
            // HEX shows the stored bytes whatever type the column has. They are compared with the
            // UTF-8 bytes of the original, both in upper case, so a lost or doubled backslash
            // changes the text.
            EXPECT_EQ(read[0].toString().toUpper(), QString::fromLatin1(stored.toString().toUtf8().toHex().toUpper()))
                << t << " through " << l.toStdString();
        }

        QStringList found;
        // The table holds the other value, so a correct comparison finds nothing. Had the literal
        // ended early, the union would have added a row of its own and found would show it.
        auto rs = admin->query(QStringLiteral("SELECT HEX(%1) FROM Altri WHERE %1 = %2").arg(columnName(t), literal(hostile, t)));
        while (rs->next()) found << rs->value(0).toString();
        EXPECT_TRUE(found.isEmpty()) << t << ": " << found.join(QLatin1Char(',')).toStdString();
    }
}

TEST_P(DialectOnEngine, EscapedWildcardsMatchLiterally)
{
    admin->execute(QStringLiteral("CREATE TABLE Testi (t %1)").arg(column(krxdText, 20, modGlobal::kNullable, false)));
    // The texts come in pairs that only an escaped pattern tells apart: 50%x and 50x, a_b and axb.
    for (const char *t : {"50%x", "50x", "a_b", "axb", "c:\\d"})
        admin->execute(QStringLiteral("INSERT INTO Testi (t) VALUES (%1)").arg(literal(Variant(t), krxdText)));

    // The two flags put a real wildcard before or after the value, while wildcard characters
    // inside the value are escaped.
    auto matches = [&](const char *value, bool before, bool after) {
        const QString pattern = modGlobal::FormatValueForQuery(Variant(value), krxdText, kind(), before, after);
        // The escape clause belongs to the pattern: SQLite has no default escape character for
        // LIKE, so without the clause the escaped texts would not match. The ORDER BY keeps the
        // list comparable.
        auto rs = admin->query(QStringLiteral("SELECT t FROM Testi WHERE t LIKE %1%2 ORDER BY t")
                                .arg(pattern, modGlobal::GetLikeEscapeClause(kind())));
        QStringList found;
        while (rs->next()) found << rs->value(0).toString();
        return found;
    };

    EXPECT_EQ(matches("50%", false, true), QStringList{QStringLiteral("50%x")});
    // The pattern asks for an underscore anywhere. Unescaped it would mean any single character
    // and return all five rows.
    EXPECT_EQ(matches("_", true, true), QStringList{QStringLiteral("a_b")});
    EXPECT_EQ(matches("c:\\", false, true), QStringList{QStringLiteral("c:\\d")});

    // With neither wildcard flag set the underscore must stay as it is, since an equality would
    // compare an added escape character literally and find nothing.
    const std::vector<Variant> equal = row(QStringLiteral("SELECT t FROM Testi WHERE t = %1").arg(literal(Variant("A_B"), krxdText)));
    ASSERT_EQ(equal.size(), 1u);
    EXPECT_EQ(equal[0], Variant("a_b")) << "texts compare without regard to case";
}

TEST_P(DialectOnEngine, TimeColumnsCompareAsTimeOfDayAndTextsConcatenate)
{
    admin->execute(QStringLiteral("CREATE TABLE Orari (o %1, n %2)")
                    .arg(column(krxdTime, 0, modGlobal::kNullable, false), column(krxdText, 10, modGlobal::kNullable, false)));
    // 30 December 1899 is day zero of OLE Automation dates, so this value is a bare time of day,
    // 14:05:09.
    const Variant time(com::makeDate(1899, 12, 30, 14, 5, 9));
    admin->execute(QStringLiteral("INSERT INTO Orari (o, n) VALUES (%1, 'ab')").arg(literal(time, krxdTime)));

    // The day here is 6 May 2030, yet the row must be found. Both sides are reduced to the time of
    // day: the field by its expression and the value by its literal.
    const QString where = modGlobal::GetTimeFieldForQuery(QStringLiteral("o"), krxdTime, kind()) + QStringLiteral(" = ")
        + literal(Variant(com::makeDate(2030, 5, 6, 14, 5, 9)), krxdTime);
    // In MariaDB's default mode || is a logical OR, so the fixture's setting for joining texts is
    // what makes 'ab' and 'c' come out as abc.
    const std::vector<Variant> found = row(QStringLiteral("SELECT n %1 'c' FROM Orari WHERE %2")
                                               .arg(modGlobal::GetConcatOperator(kind()).trimmed(), where));

    ASSERT_EQ(found.size(), 1u) << where.toStdString();
    EXPECT_EQ(found[0], Variant("abc"));
}

TEST_P(DialectOnEngine, CurrencySumsComeOutToTheCent)
{
    admin->execute(QStringLiteral("CREATE TABLE Movimenti (i %1)").arg(column(krxdCurrency, 0, modGlobal::kNullable, false)));
    // Amounts such as 19.99 have no exact binary fraction, so adding them as floating point could
    // drift. These sum to 6430 cents.
    const int64_t cents[] = {10, 20, 1999, 1999, 1999, 70, 333};
    int64_t total = 0;
    for (int64_t c : cents) {
        total += c;
        // Cents times 100 give the scaled form: 1999 becomes 199900, which is 19.99.
        const Variant amount(com::Currency::fromScaled(c * 100));
        admin->execute(QStringLiteral("INSERT INTO Movimenti (i) VALUES (%1)").arg(literal(amount, krxdCurrency)));
    }

    const std::vector<Variant> sum = row(QStringLiteral("SELECT SUM(i), SUM(i * 3) FROM Movimenti"));
    // Three rows hold 19.99 and the helper returns the first. The size of 1 checked afterwards is
    // the number of columns, so it proves that the equality matched, not how often.
    const std::vector<Variant> one = row(QStringLiteral("SELECT i FROM Movimenti WHERE i = %1")
                                             .arg(literal(Variant(com::Currency::fromScaled(1999 * 100)), krxdCurrency)));

    ASSERT_EQ(sum.size(), 2u);
    EXPECT_EQ(sum[0].toCurrency(), com::Currency::fromScaled(total * 100));
    // The factor is 100 for the scale times 3 for the multiplication in the query: 6430 * 300 =
    // 1929000, that is 192.90.
    EXPECT_EQ(sum[1].toCurrency(), com::Currency::fromScaled(total * 300));
    ASSERT_EQ(one.size(), 1u);
    // The exact Variant comparison, type included, is made for SQLite alone; for the other engines
    // finding the row is enough.
    if (kind() == krxtSQLite) {
        EXPECT_EQ(one[0], Variant(com::Currency::fromScaled(199900))) << "read back as Currency";
    }
}

TEST_F(SqliteDialect, DeclaredTypesReadValuesBackTyped)
{    QStringList columns;
    // The order matters: the INSERT names no columns, so the literals must follow this list, and
    // so must the expected values.
    for (Kestrel_DataType t : {krxdBoolean, krxdDate, krxdTime, krxdDateTime, krxdCurrency, krxdSmallInt, krxdSingle})
        columns << columnName(t) + QLatin1Char(' ') + column(t, 0, modGlobal::kNullable, false);
    admin->execute(QStringLiteral("CREATE TABLE Tipi (%1)").arg(columns.join(QStringLiteral(", "))));
    const com::Date when = com::makeDate(2024, 1, 31, 14, 5, 9);
    admin->execute(QStringLiteral("INSERT INTO Tipi VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(literal(Variant(true), krxdBoolean), literal(Variant(when), krxdDate),
                         literal(Variant(when), krxdTime), literal(Variant(when), krxdDateTime),
                         literal(Variant("2,5"), krxdCurrency), literal(Variant(int32_t(7)), krxdSmallInt),
                         literal(Variant(0.5f), krxdSingle)));

    const std::vector<Variant> values = row(QStringLiteral("SELECT * FROM Tipi"));

    // The same moment is stored three ways: the date loses its time, the time falls on day zero,
    // and the full value keeps both. The 7 written as a 32-bit integer comes back as 16-bit, and
    // "2,5" as 25000 scaled.
    const Variant expected[] = {
        Variant(true), Variant(com::makeDate(2024, 1, 31)), Variant(com::makeDate(1899, 12, 30, 14, 5, 9)),
        Variant(when), Variant(com::Currency::fromScaled(25000)), Variant(int16_t(7)), Variant(0.5f),
    };
    ASSERT_EQ(values.size(), std::size(expected));
    // Compared with plain equality instead of IsSameValue, because the type read back is part of
    // what is checked.
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(values[i], expected[i]) << columns[int(i)].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DialectOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
