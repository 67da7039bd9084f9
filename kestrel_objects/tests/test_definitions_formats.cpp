// A column's definition: its names and sizes, its storage format ("DB:")
// with the physical type and size it implies and the two conversions of a
// value, and the application of custom definitions (expansion of other
// custom columns, data paths, the size check).

#include "definitions_support.h"

#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumnsInternal_p.h"

#include "com/Runtime.h"
#include "com/UserLocale.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

/// A currency of the tests' own with a fixed rate against the default one.
class TestCurrency final : public itfDefCurrency {
public:
    TestCurrency(QString name, QString symbol, double rate) : m_name(std::move(name)), m_symbol(std::move(symbol)), m_rate(rate) {}
    QString OnGetSymbol(bool) override { return m_symbol; }
    QString OnGetName(bool) override { return m_name; }
    QString OnGetDescription() override { return m_name; }
    QString OnGetFormat() override { return QStringLiteral("#,##0.00"); }
    // The argument is ignored, so the rate is the same whichever currency is asked about. It is
    // used as a divisor: with 0.5 a stored 10 comes out as 20.
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &) override { return m_rate; }
    int16_t OnGetDecimal() override { return 2; }

private:
    QString m_name;
    QString m_symbol;
    double m_rate;
};

/// A table "Prove" whose class declares what the test needs.
std::shared_ptr<clsTable> declare(clsDatabase &db, const kotest::InlineTable::Structure &structure)
{
    // The structure has run by the time AddTable returns, so columns and errors that a lambda
    // captures by reference are filled in when declare comes back. An empty structure declares no
    // column; the test then adds them through Columns()->Add.
    return clsDatabaseInternal::AddTable(db, tableClass("Prove", structure));
}

// Builds a date serial: whole days counted from 30 December 1899 plus the time as a fraction of a
// day. dateOf(1899, 12, 30, 14, 30) is day 0 plus 14.5/24, about 0.604, and so a pure time. Adding
// the two parts holds from day 0 onwards, which covers the dates used here; in serials below 0 the
// fraction counts the other way.
Variant dateOf(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return Variant(com::Date{vb::DateSerial(Variant(y), Variant(m), Variant(d)).toDate().serial
                             + vb::TimeSerial(Variant(h), Variant(n), Variant(s)).toDate().serial});
}

} // namespace

TEST(ColumnDefinition, NamesSizesAndTypesAsDeclared)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    std::vector<com::ComError> refused;
    // Refusals are caught inside the lambda, so the declaration goes on and the valid columns
    // after them still reach the table.
    const auto table = declare(*db, [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        // One name has a blank and the other a dot; both break the same rule. The dot is what
        // separates table from column in a complete name such as Prove.PrezzoNetto.
        for (const char *name : {"Prezzo Netto", "Cliente.Nome"})
            refused.push_back(raisedError([&] { col.Add(QString::fromUtf8(name), krxdCurrency); }));
        col.Add(QStringLiteral("PrezzoNetto"), krxdCurrency);
        col.Add(QStringLiteral("Scheda"), krxdTextFilePath);
        col.Add(QStringLiteral("Libero"), krxdUserDefined);
        // The prefix is accepted in lower case and cut off; what follows it is the storage
        // pattern. Its eight characters make the stored value a text of size 8, while the column
        // remains a date for the program.
        col.Add(QStringLiteral("Scadenza"), krxdDate, 0, {}, QStringLiteral("db:YYYYMMDD"));
        // Without the prefix the format concerns display only, so it lands in CustomDataFormat and
        // the column is stored as the double it was declared.
        col.Add(QStringLiteral("Sconto"), krxdDouble, 0, {}, QStringLiteral("0.00"));
    });
    const auto columns = table->Columns();
    // AddInternal is called directly with 40000, more than a signed 16-bit size can hold. Wrapped
    // into 16 bits it would be -25536; the column must end up with 0 instead.
    const auto big = clsDefColumnsInternal::AddInternal(*columns, QStringLiteral("Grande"), krxdText, 40000, {}, {},
                                                        krulUserMissingParam, krulUserMissingParam,
                                                        krulUserMissingParam, false, {}, {}, {});

    // An assertion and not an expectation, because the lines after it index the vector and would
    // read past its end.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].number(), libraryError(krxrInvalidArgument));
    EXPECT_TRUE(refused[0].description().endsWith(
        QStringLiteral("Il nome della colonna [Prezzo Netto] della Tabella [tblProve] non può contenere spazi oppure punti")));
    EXPECT_EQ(refused[1].number(), libraryError(krxrInvalidArgument));
    EXPECT_FALSE(columns->Exist(QStringLiteral("Cliente.Nome")));
    EXPECT_EQ(big->DataSize(), 0) << "a size past 32767 is no size";
    const auto path = columns->Item(QStringLiteral("Scheda"));
    // A file path declared without a size gets a logical size of 255 while its database size stays
    // 0, so neither of the two can stand in for the other.
    EXPECT_EQ(path->DataSize(), 255);
    EXPECT_EQ(path->DataSizeDB(), 0);
    const auto free = columns->Item(QStringLiteral("Libero"));
    // A user-defined type without a definition is handled as text, but DataTypeDB still tells that
    // it was user defined.
    EXPECT_EQ(free->dataType(), krxdText);
    EXPECT_EQ(free->DataTypeDB(), krxdUserDefined);
    const auto due = columns->Item(QStringLiteral("Scadenza"));
    EXPECT_EQ(due->CustomDataFormatDB(), QStringLiteral("YYYYMMDD"));
    // The storage pattern must not show up as a display format too: this column declared none, so
    // the property stays empty.
    EXPECT_EQ(due->CustomDataFormat(), QString());
    EXPECT_EQ(due->DataTypeDB(), krxdText);
    EXPECT_EQ(due->DataSizeDB(), 8);
    EXPECT_EQ(due->dataType(), krxdDate);
    const auto discount = columns->Item(QStringLiteral("Sconto"));
    EXPECT_EQ(discount->CustomDataFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(discount->DataTypeDB(), krxdDouble) << "a display format leaves the physical type alone";
    EXPECT_EQ(discount->DataFormat(), QStringLiteral("0.00"));
    // CompleteName carries the bare table name, CompleteObjectName the one with the tbl prefix,
    // which is also the form quoted in conversion errors.
    EXPECT_EQ(columns->Item(QStringLiteral("PrezzoNetto"))->CompleteName(), QStringLiteral("Prove.PrezzoNetto"));
    EXPECT_EQ(columns->Item(QStringLiteral("PrezzoNetto"))->CompleteObjectName(), QStringLiteral("tblProve.PrezzoNetto"));
}

TEST(ColumnDefinition, ASynonymTakesTheColumnsPlaceAndItsPresentations)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    // Declared outside the lambda and captured by reference, so that both columns can still be
    // examined once the table is registered.
    std::shared_ptr<clsDefColumn> code, synonym;
    declare(*db, [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        code = col.Add(QStringLiteral("Codice"), krxdText, 10, {}, QStringLiteral("DB:000000"), krulUserMissingParam,
                       krulUserDefault);
        code->AddLanguage(ollEnglish, QStringLiteral("Code"));
        // The synonym is a custom column whose definition is just the name of the column it stands
        // for. It takes over the storage format 000000 and the view level, and the original drops
        // to krulUserNone, so only one of the two is shown.
        synonym = code->AddSynonymous(QStringLiteral("CodiceArticolo"), true, QStringLiteral("Dati"));
    });

    EXPECT_EQ(code->UALevelForView(), krulUserNone) << "the column is hidden";
    EXPECT_EQ(synonym->UALevelForView(), krulUserDefault) << "the synonym shows at the column's former level";
    EXPECT_EQ(synonym->CustomDefinition(), QStringLiteral("Codice"));
    EXPECT_TRUE(synonym->CustomDirectRedefinitionField());
    EXPECT_EQ(synonym->CustomDataFormatDB(), QStringLiteral("000000"));
    EXPECT_EQ(synonym->GroupName(), QStringLiteral("Dati"));
    EXPECT_EQ(synonym->PresentationNameByLanguage(ollEnglish), QStringLiteral("Code")) << "presentations are shared";
}

TEST(ColumnDefinition, ACurrencyColumnIsNamedAndConvertedInTheConversionCurrency)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = declare(*db, [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Prezzo"), krxdCurrency);
        // The double is the counterpart: a conversion currency must leave its name and its query
        // text alone.
        col.Add(QStringLiteral("Quantita"), krxdDouble);
    });
    const auto price = table->Columns()->Item(QStringLiteral("Prezzo"));
    const auto quantity = table->Columns()->Item(QStringLiteral("Quantita"));

    EXPECT_EQ(price->Name(true), QStringLiteral("Prezzo")) << "no conversion currency";
    // The converted name is known to the table only while a conversion currency is set; the same
    // lookup succeeds further down.
    EXPECT_FALSE(table->ColExist(QStringLiteral("Prezzo_Euro")));
    EXPECT_EQ(price->GetFieldConversionForQuery(), QString());

    // The currency is set after the columns were declared. Their converted names must follow at
    // once, so they cannot be fixed when a column is added.
    db->setCurrencyConversion(std::make_shared<TestCurrency>(QStringLiteral("Euro"), QStringLiteral("€"), 0.5));
    EXPECT_EQ(price->Name(true), QStringLiteral("Prezzo_Euro"));
    EXPECT_EQ(quantity->Name(true), QStringLiteral("Quantita"));
    // With false the expression comes in parentheses with the converted name as its alias; with
    // true, in the next call, it is bare. The brackets around the names belong to the SQL Server
    // form and are absent for ODBC.
    EXPECT_EQ(price->GetFieldConversionForQueryEx(false, krxtMSSQL),
              QStringLiteral("(Prove.[Prezzo]/0.5) AS [Prezzo_Euro]"));
    EXPECT_EQ(price->GetFieldConversionForQueryEx(true, krxtODBC), QStringLiteral("Prove.Prezzo/0.5"));
    EXPECT_EQ(quantity->GetFieldConversionForQuery(), QString());
    // The way back from a converted name ignores case and yields the very same column object, not
    // a copy.
    EXPECT_EQ(table->Columns()->ItemFromConvertedName(QStringLiteral("prezzo_euro")), price);
    EXPECT_TRUE(table->ColExist(QStringLiteral("prezzo_euro")));

    // The rate is the divisor in the query text, so a 0 would make the database divide by zero.
    // The expression is left empty instead.
    db->setCurrencyConversion(std::make_shared<TestCurrency>(QStringLiteral("Lire"), QStringLiteral("£"), 0));
    EXPECT_EQ(price->GetFieldConversionForQuery(), QString()) << "a rate of 0 converts nothing";
}

// ---------------------------------------------------------------- storage formats

namespace {

// One row of the table below, filled by position, so the order of the members matters. The value
// read back is kept apart from the logical one because a format may lose something on the way:
// under 000000/100 the value 12.34 is stored as 001234 and comes back as the whole number 12.
struct FormatCase {
    // Written without the DB: prefix, which the test puts in front when it declares the column. A
    // leading (N) asks for a numeric physical type for the same digits: integer for the 8 of a
    // date, double for the 14 of a date with time, which are too many for a 32-bit integer.
    const char *format;
    Kestrel_DataType logicalType;
    Kestrel_DataType typeDB;
    // The size follows the pattern: 8 for YYYYMMDD with or without (N), 6 for a Julian date, 5 for
    // 000(00), 1 for a pair of codes. A bare /100 gives 0, and 000000/100 gives 10, the length of
    // the whole pattern and not of the six digits stored.
    int sizeDB;
    // The value as the program sees it. For 000(00) the digits in parentheses are decimals without
    // a separator, so 12.5 becomes 012 and 50, stored as 01250. With /100 the value is multiplied
    // on writing, 12.34 to 1234, and divided on reading.
    Variant logical;
    // The value as the database holds it. A Julian date is the years since 1900 followed by the
    // day of the year: 7 March 2024 is 124 and 31 + 29 + 7 = 67, hence 124067, and the last day of
    // 1999 is 099 and 365. In a pair of codes the first stands for true and the second for false.
    Variant stored;
    Variant readBack;  // the logical value read from `stored`
};

/// The worked forms: dates as digits, Julian dates, scaled amounts, padded
/// numbers and pairs of codes.
const FormatCase kFormats[] = {
    {"YYYYMMDD", krxdDate, krxdText, 8, dateOf(2024, 3, 7), Variant("20240307"), dateOf(2024, 3, 7)},
    {"(N)YYYYMMDD", krxdDate, krxdInteger, 8, dateOf(2024, 3, 7), Variant("20240307"), dateOf(2024, 3, 7)},
    {"(N)YYYYMMDDHHmmSS", krxdDateTime, krxdDouble, 14, dateOf(2024, 3, 7, 14, 30, 5), Variant("20240307143005"),
     dateOf(2024, 3, 7, 14, 30, 5)},
    {"HHmm", krxdTime, krxdText, 4, dateOf(1899, 12, 30, 14, 30), Variant("1430"),
     Variant(vb::TimeSerial(Variant(14), Variant(30), Variant(0)))},
    {"DD/MM/YY", krxdDate, krxdText, 8, dateOf(2024, 3, 7), Variant("07/03/24"), dateOf(2024, 3, 7)},
    {"JULIANDATE", krxdDate, krxdText, 6, dateOf(2024, 3, 7), Variant("124067"), dateOf(2024, 3, 7)},
    {"JULIANDATE", krxdDate, krxdText, 6, dateOf(1999, 12, 31), Variant("099365"), dateOf(1999, 12, 31)},
    {"/100", krxdDouble, krxdInteger, 0, Variant(12.34), Variant(int32_t(1234)), Variant(12.34)},
    {"000(00)", krxdDouble, krxdText, 5, Variant(12.5), Variant("01250"), Variant(12.5)},
    {"000000/100", krxdDouble, krxdText, 10, Variant(12.34), Variant("001234"), Variant(int32_t(12))},
    {"S|N", krxdBoolean, krxdText, 1, Variant(true), Variant("S"), Variant(true)},
    {"S|N", krxdBoolean, krxdText, 1, Variant(false), Variant("N"), Variant(false)},
    {"1|2", krxdBoolean, krxdInteger, 1, Variant(false), Variant("2"), Variant(false)},
};

} // namespace

TEST(StorageFormats, EachFormImpliesItsPhysicalTypeAndConvertsBothWays)
{
    // The decimal separator of the user's settings never reaches a stored value.
    const com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    // Names the columns C1, C2 and so on, because some rows repeat a format and each row needs a
    // column of its own.
    int n = 0;
    const auto table = declare(*db, [&n](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        for (const FormatCase &c : kFormats)
            col.Add(QStringLiteral("C%1").arg(++n), c.logicalType, 0, {}, QStringLiteral("DB:") + QString::fromUtf8(c.format));
    });
    // Both loops must number the rows alike; without the reset the second would ask for C14, which
    // was not declared.
    n = 0;
    for (const FormatCase &c : kFormats) {
        const auto column = table->Columns()->Item(QStringLiteral("C%1").arg(++n));

        EXPECT_EQ(column->DataTypeDB(), c.typeDB) << c.format;
        EXPECT_EQ(column->CustomFormatType(), c.typeDB) << c.format;
        EXPECT_EQ(column->DataSizeDB(), c.sizeDB) << c.format;
        // Decode leads from the logical value to the stored one and Encode back again, which the
        // names may not suggest. Compared as text, the number 1234 and the text 1234 are equal, so
        // this line does not check the kind of the result.
        EXPECT_EQ(column->CustomFormatDecode(c.logical).toString(), c.stored.toString()) << c.format;
        // Encode starts from the row's stored value and not from what Decode just returned, so
        // each direction is checked on its own.
        const Variant back = column->CustomFormatEncode(c.stored);
        // Times are binary fractions of a day, so dates are compared as serials within the slight
        // rounding that EXPECT_DOUBLE_EQ allows. Other values are compared as text.
        if (c.readBack.kind() == Variant::Kind::Date)
            EXPECT_DOUBLE_EQ(back.toDate().serial, c.readBack.toDate().serial) << c.format;
        else
            EXPECT_EQ(back.toString(), c.readBack.toString()) << c.format;
    }
}

TEST(StorageFormats, EmptyDatesNullsAndUnknownForms)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    std::vector<com::ComError> refused;
    const auto table = declare(*db, [&refused](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Data"), krxdDate, 0, {}, QStringLiteral("DB:YYYYMMDD"));
        // Lower case on purpose, prefix and pattern alike: type and size are recognised regardless
        // of case, while the reading of a value is not.
        col.Add(QStringLiteral("Minuscolo"), krxdDate, 0, {}, QStringLiteral("db:yyyymmdd"));
        col.Add(QStringLiteral("Prefisso"), krxdText, 0, {}, QStringLiteral("DB:(T)000"));
        col.Add(QStringLiteral("Numero"), krxdInteger, 0, {}, QStringLiteral("DB:0000"));
        refused.push_back(raisedError([&] { col.Add(QStringLiteral("Strano"), krxdText, 0, {}, QStringLiteral("DB:ABC")); }));
    });
    const auto columns = table->Columns();
    const auto date = columns->Item(QStringLiteral("Data"));

    // Eight zeros stand for a missing date in such a column; reading them must give null and not
    // an error.
    EXPECT_TRUE(date->CustomFormatEncode(Variant("00000000")).isNull());
    // In the writing direction the number 0 and a text of blanks count as no date and become null,
    // not a date on day 0.
    EXPECT_TRUE(date->CustomFormatDecode(Variant(int16_t(0))).isNull());
    EXPECT_TRUE(date->CustomFormatDecode(Variant("  ")).isNull());
    const auto lower = columns->Item(QStringLiteral("Minuscolo"));
    EXPECT_EQ(lower->DataTypeDB(), krxdText);
    EXPECT_EQ(lower->DataSizeDB(), 8);
    // Read in its own case the pattern has minutes, and no date.
    const Variant minutes = lower->CustomFormatEncode(Variant("20240307"));
    // The pattern yyyymmdd takes the fifth and sixth digits, 03, as minutes, as HHmm does with its
    // mm. The result is three minutes past midnight, 3/1440 or about 0.002, well below the 1.0 of
    // a whole day.
    EXPECT_LT(minutes.toDate().serial, 1.0);
    EXPECT_EQ(vb::Minute(minutes).toLong(), 3);
    const auto prefixed = columns->Item(QStringLiteral("Prefisso"));
    EXPECT_EQ(prefixed->DataTypeDB(), krxdText);
    EXPECT_EQ(prefixed->DataSizeDB(), 4);
    ASSERT_EQ(refused.size(), 1u);
    // An unknown pattern is an invalid property, while a bad column name is an invalid argument.
    // It is refused when the column is added, and the message quotes the pattern without its
    // prefix.
    EXPECT_EQ(refused[0].number(), libraryError(krxrInvalidProperty));
    EXPECT_TRUE(refused[0].description().endsWith(QStringLiteral("Formato del campo DB non riconosciuto: ABC")));
    EXPECT_FALSE(columns->Exist(QStringLiteral("Strano")));
    // The format itself is valid, so the error comes only when a value is converted. The message
    // names table and column in front; what follows the final comma of the compared text is left
    // open.
    const com::ComError failed =
        raisedError([&] { columns->Item(QStringLiteral("Numero"))->CustomFormatEncode(Variant("xy")); });
    EXPECT_EQ(failed.number(), libraryError(krxrInvalidOperation));
    EXPECT_TRUE(failed.description().startsWith(QStringLiteral("[tblProve.Numero] - ")));
    EXPECT_TRUE(failed.description().contains(QStringLiteral("Conversione del valore [xy] dal formato [0000] non riuscita, ")));
}

TEST(StorageFormats, ANullTakesTheTablesInitialValue)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    // Spelled out instead of using declare, which has no place for the second lambda, where the
    // table's identity receives its initial values.
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Prove",
                                               [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                                                   col.Add(QStringLiteral("Quanti"), krxdInteger, 0, {},
                                                           QStringLiteral("DB:0000"));
                                                   col.Add(QStringLiteral("Sigla"), krxdText, 3, {},
                                                           QStringLiteral("DB:S|N"));
                                               },
                                               [](clsDefTableIdentity &identity) {
                                                   // Only numbers get an initial value. A null written
                                                   // to Quanti therefore becomes 0, while one written
                                                   // to Sigla stays null.
                                                   identity.setInitialNumericFieldsValue(Variant(int16_t(0)));
                                               }));

    // Read with toLong, so that a plain 0 and the padded text 0000 would both pass.
    EXPECT_EQ(table->Columns()->Item(QStringLiteral("Quanti"))->CustomFormatDecode(Variant::null()).toLong(), 0);
    EXPECT_TRUE(table->Columns()->Item(QStringLiteral("Sigla"))->CustomFormatDecode(Variant::null()).isNull())
        << "no initial text value";
}

// ---------------------------------------------------------------- custom definitions

TEST(CustomDefinitions, ApplyingClassifiesExpandsAndSizes)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    // Columns added to a registered table apply their definitions at once.
    const auto columns = declare(*db, {})->Columns();
    std::map<QString, std::shared_ptr<clsDefColumn>> c;
    {
        // A size of 0 leaves the size to be derived from the definition. The order of the calls
        // below is part of the test, because a definition is applied as its column is added and
        // finds only what is already there.
        const auto add = [&](const char *name, Kestrel_DataType type, int16_t size, const char *definition) {
            c[QString::fromUtf8(name)] =
                columns->Add(QString::fromUtf8(name), type, size, QString::fromUtf8(definition));
        };
        add("Nome", krxdText, 30, "");
        add("Cognome", krxdText, 30, "");
        add("C1", krxdText, 2, "");
        add("C2", krxdText, 3, "");
        add("X", krxdText, 1, "");
        add("Stesso", krxdText, 10, "Stesso");
        add("Intestazione", krxdText, 0, "Nome & ' ' & Cognome");
        add("AncoraNome", krxdText, 0, "Nome");
        // B has to come before A and AStretto, which refer to it and are followed through it down
        // to C1 and C2.
        add("B", krxdText, 0, "C1 & C2");
        add("A", krxdText, 0, "X & B");
        add("AStretto", krxdText, 0, "X&B");
        // Added before Seguente on purpose, so that one of its two names is still unknown when the
        // definition is applied.
        add("Dopo", krxdText, 10, "Nome & Seguente");
        add("Seguente", krxdText, 5, "");
    }

    EXPECT_FALSE(c["Stesso"]->CustomField()) << "a definition naming the column itself is none";
    const auto heading = c["Intestazione"];
    // The quoted blank is no column and so is missing from the segments, although it counts in the
    // size.
    EXPECT_EQ(heading->CustomSegmNames(), QStringLiteral("Nome,Cognome"));
    // Only the first entry is compared, since later definitions such as AncoraNome name this
    // column as well.
    EXPECT_EQ(c["Nome"]->CustomLinkedFieldNames().split(QLatin1Char(',')).first(), QStringLiteral("Intestazione"));
    EXPECT_FALSE(heading->CustomDirectRedefinitionField());
    // The sum of the parts: 30 for Nome, 1 for the blank and 30 for Cognome.
    EXPECT_EQ(heading->DataSizeDB(), 61);
    EXPECT_EQ(heading->DataSize(), 61);
    // A definition that is nothing but another column's name is a direct redefinition; one that
    // joins several parts, like the heading, is not.
    EXPECT_TRUE(c["AncoraNome"]->CustomDirectRedefinitionField());
    EXPECT_EQ(c["A"]->CustomDefinition(), QStringLiteral("X & C1 & C2"));
    EXPECT_EQ(c["A"]->CustomSegmNames(), QStringLiteral("X,C1,C2"));
    EXPECT_EQ(c["AStretto"]->CustomDefinition(), QStringLiteral("X&B")) << "without blanks the text is not expanded";
    // The segments reach C1 and C2 all the same, so they tell the real columns behind a definition
    // even where its text does not.
    EXPECT_EQ(c["AStretto"]->CustomSegmNames(), QStringLiteral("X,C1,C2"));
    // Again the sum of the expanded parts: 1 for X, 2 for C1 and 3 for C2.
    EXPECT_EQ(c["A"]->DataSizeDB(), 6);
    // The unknown name raises no error: the column is classed as a query field, and adding
    // Seguente afterwards does not change that.
    EXPECT_TRUE(c["Dopo"]->QueryField()) << "a column declared later is not found";
}

TEST(CustomDefinitions, APartOfACustomColumnIsRefused)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = declare(*db, {});
    const auto columns = table->Columns();
    columns->Add(QStringLiteral("C1"), krxdText, 2);
    // B is the same two characters twice, so characters 2 to 4 of it would run from one part into
    // the next. A definition may use the whole of a custom column, as A does in the test before,
    // but not a piece of it.
    columns->Add(QStringLiteral("B"), krxdText, 0, QStringLiteral("C1 & C1"));

    const com::ComError error =
        raisedError([&] { columns->Add(QStringLiteral("Parte"), krxdText, 0, QStringLiteral("MID(B,2,3)")); });

    EXPECT_EQ(error.number(), libraryError(krxrInvalidArgument));
    // Start and end are compared separately, which leaves open whatever the library puts between
    // them.
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("[tblProve] - ")));
    EXPECT_TRUE(error.description().endsWith(
        QStringLiteral("Campo [Parte], la definizione personalizzata [MID(B,2,3)] non può fare riferimento a parte di "
                       "un campo già personalizzato [B]")));
    // The refusal must leave no half-defined column in the collection.
    EXPECT_FALSE(table->Columns()->Exist(QStringLiteral("Parte")));
}

TEST(CustomDefinitions, ADataPathTakesTheTypeAndSizeItReachesOrAsksAboutAnotherSize)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    clsDatabaseInternal::AddTable(*db, tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Nome"), krxdText, 40);
    }));
    const auto orders = clsDatabaseInternal::AddTable(*db, tableClass("Ordini", [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
    }))->Columns();

    // With no type and no size given, both come from the end of the path: the reference Cliente
    // leads to tblClienti, whose Nome is a text of 40.
    const auto resolved = orders->Add(QStringLiteral("NomeCliente"), krxdUserDefined, 0, QStringLiteral("Cliente.Nome"));
    // A placeholder, declared outside the block so that the error can still be examined after the
    // answers of that block have ended.
    com::ComError refused(0, {}, {});
    {
        // Answers No within this block only. The block closes before the Yes answers are set up,
        // so the two never overlap.
        kotest::ScopedAnswers no(false);
        refused = raisedError([&] { orders->Add(QStringLiteral("Corto"), krxdText, 30, QStringLiteral("Cliente.Nome")); });
        // One question is expected, no more; the assertion also guards the index in the next line.
        ASSERT_EQ(no.prompts.size(), 1u);
        EXPECT_TRUE(no.prompts[0].endsWith(QStringLiteral("Continuare ?")));
    }
    kotest::ScopedAnswers yes(true);
    // The same declaration under another name: 30 against 40 again, and this time the answer lets
    // it through.
    const auto kept = orders->Add(QStringLiteral("Corto2"), krxdText, 30, QStringLiteral("Cliente.Nome"));

    EXPECT_TRUE(resolved->CustomDataPathField());
    EXPECT_EQ(resolved->dataType(), krxdText);
    EXPECT_EQ(resolved->DataTypeDB(), krxdText);
    EXPECT_EQ(resolved->DataSizeDB(), 40);
    EXPECT_EQ(resolved->DataSize(), 40);
    EXPECT_EQ(refused.number(), libraryError(krxrInvalidArgument));
    EXPECT_TRUE(refused.description().contains(QStringLiteral(
        "La dimensione (30) del campo [tblOrdini.Corto] non corrisponde a quella (40) relativa al percorso specificato "
        "[Cliente.Nome], ommettere la lunghezza oppure impostare quella corretta (40)")))
        << refused.description().toStdString();
    EXPECT_EQ(kept->DataSizeDB(), 30) << "Yes keeps the declared size";
}
