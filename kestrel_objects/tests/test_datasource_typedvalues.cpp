// Column values by type, converted and formatted, and the criteria a data
// source builds from them, over a real archive on each engine: a price list
// whose columns cover texts padded with the table's filler, numbers, money,
// dates, times, yes/no values and an embedded file kept beside the database.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/UserLocale.h"

#include <QDir>
#include <QTemporaryDir>

using com::Variant;

namespace {

// Defines the price list the tests read, with one column for each kind of value they convert.
// Codice is filled in all three rows, while the other columns may stay null, which is how L3 can
// exist with nothing but its code.
class tblListini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Listini"));
        identity.setDescription(QStringLiteral("Listini"));
        // The filler is a blank, so a code is stored at its full width of 8: L1 becomes the two
        // letters followed by six blanks. SQL written by hand in these tests has to spell out
        // those blanks to find a row.
        identity.setTextFillerChar(QStringLiteral(" "));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 8);
        // Shortens the declaration of columns that may be null: the settings in between are passed
        // as not given, and the closing false is what sets these columns apart from Codice. Size
        // matters for the text columns and stays 0 for the others.
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        optional("Nota", krxdText, 20);
        optional("Quantita", krxdDouble);
        optional("Prezzo", krxdCurrency);
        optional("Giorno", krxdDateTime);
        optional("Ora", krxdTime);
        optional("Attivo", krxdBoolean);
        optional("Allegato", krxdTextFileEmbedded, 60);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// Three price lists: L1 filled, L2 with words and numbers written as
/// text, L3 with nothing but its code.
class TypedValues : public kotest::DataSourceArchive {
protected:
    // Adds the table to the fixture's database definition and keeps the resulting object, from
    // which list() and the tests open their data sources.
    void addTables() override { listini = clsDatabaseInternal::AddTable(*db, std::make_shared<tblListini>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        // A fatal failure in the base set-up ends that function but not this one, so without the
        // check the inserts would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // SQLite has no boolean storage class, so True is written there as 1; the other engines
        // get the keyword.
        const QString yes = kind == krxtSQLite ? QStringLiteral("1") : QStringLiteral("TRUE");
        // Written by direct SQL, so the tests start from values the library did not convert. Ora
        // carries the date 1899-12-30, which is day 0 of the serial dates, so 08:30 is stored as a
        // bare time of day. The tests rely on these exact values, for instance 2.5 and 1234.5.
        admin->execute(QStringLiteral("INSERT INTO Listini (Codice, Nota, Quantita, Prezzo, Giorno, Ora, Attivo, "
                                      "Allegato) VALUES ('L1      ', 'l''ora   ', 2.5, 1234.5, "
                                      "'2026-03-01 14:05:09', '1899-12-30 08:30:00', %1, 'a.txt')")
                           .arg(yes));
        admin->execute(QStringLiteral("INSERT INTO Listini (Codice, Nota, Quantita) VALUES ('L2      ', ' si ', 10)"));
        admin->execute(QStringLiteral("INSERT INTO Listini (Codice) VALUES ('L3      ')"));
    }

    // Opens a data source on one price list and places it on its row. The six blanks complete a
    // two-letter code to the column's 8 characters, so a code of another length would find
    // nothing. A missing row is reported as a failure without stopping the test, and the data
    // source is returned all the same.
    std::shared_ptr<clsDataSource> list(const QString &code)
    {
        auto ds = source(listini, QStringLiteral("Codice = '") + code + QStringLiteral("      '"));
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    // Reads one column by a SELECT of its own instead of through the data source under test, so a
    // check sees what reached the database and not what the edited row holds in memory.
    Variant stored(const QString &column, const QString &code)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Listini WHERE Codice = '") + code
                      + QStringLiteral("      '"));
    }

    std::shared_ptr<clsTable> listini;
};

// Checks the kind as well as the value, so that Null, Empty or a floating-point 0 does not pass
// for the Integer 0 the readers fall back to.
bool isInteger0(const Variant &v) { return v.kind() == Variant::Kind::Integer && v.rawInteger() == 0; }

} // namespace

// Uses L3 for nulls and L1 for values of another type than the reader asks for. In both cases the
// number, date and time readers give the Integer 0 instead of failing, so a caller who has to tell
// a null from a real zero must ask ColValueIsNull.
TEST_P(TypedValues, ReadersSettleEmptyAndForeignValues)
{
    auto l3 = list(QStringLiteral("L3"));
    for (const char *name : {"Nota", "Quantita", "Prezzo", "Giorno", "Ora", "Attivo"}) {
        const Variant item(QString::fromLatin1(name));
        EXPECT_TRUE(isInteger0(l3->ColValueNum(item))) << name;
        EXPECT_EQ(l3->ColValueStr(item), QString()) << name;
        EXPECT_FALSE(l3->ColValueBool(item)) << name;
        EXPECT_TRUE(isInteger0(l3->ColValueDate(item))) << name;
        EXPECT_TRUE(isInteger0(l3->ColValueTime(item))) << name;
        EXPECT_TRUE(l3->ColValueIsNull(item)) << name;
        EXPECT_TRUE(l3->ColValueIsSame(item, Variant())) << name << ": Empty counts as Null";
        // The readers turn a null into 0, but the comparison does not: a null column is the same
        // as Empty and different from 0.
        EXPECT_FALSE(l3->ColValueIsSame(item, Variant(int16_t(0)))) << name;
    }

    auto l1 = list(QStringLiteral("L1"));
    EXPECT_TRUE(isInteger0(l1->ColValueNum(QStringLiteral("Nota")))) << "a word is no number";
    EXPECT_TRUE(isInteger0(l1->ColValueDate(QStringLiteral("Nota")))) << "nor a date";
    EXPECT_EQ(l1->ColValueNum(QStringLiteral("Quantita")).toDouble(), 2.5);
    EXPECT_EQ(l1->ColValueNum(QStringLiteral("Attivo")).toLong(), -1) << "True is -1";
    EXPECT_TRUE(l1->ColValueBool(QStringLiteral("Attivo")));

    // One stored moment is read three ways. A serial counts days in its whole part and the time of
    // day in its fraction, so the date reader must return the truncated serial and the time reader
    // the remainder.
    const Variant day = l1->ColValueDate(QStringLiteral("Giorno"));
    const Variant moment = l1->ColValueDateTime(QStringLiteral("Giorno"));
    const Variant time = l1->ColValueTime(QStringLiteral("Giorno"));
    ASSERT_EQ(day.kind(), Variant::Kind::Date);
    EXPECT_EQ(day.rawDate().serial, std::trunc(moment.rawDate().serial)) << "the date part only";
    // 14:05:09 is 50709 seconds, about 0.58691 of a day. Such fractions are not exact in binary,
    // hence the tolerance.
    EXPECT_NEAR(time.rawDate().serial, (14 * 3600 + 5 * 60 + 9) / 86400.0, 1e-9) << "the time of day only";
    EXPECT_NEAR(l1->ColValueTime(QStringLiteral("Ora")).rawDate().serial, 8.5 / 24, 1e-9);
}

// The texts are put into the row in memory and read back without UpdateRow, so the database keeps
// its values and one CancelRow at the end undoes them all.
TEST_P(TypedValues, TextsReadAsNumbersAndYesNoWords)
{
    // Numbers kept as text stay text (read in the user's locale when used);
    // yes/no words are read after trimming, in either language.
    struct Case {
        const char *text;
        bool yes;
        // True when ColValueNum hands the text back as it is; otherwise it gives the Integer 0 and
        // the value is no longer a string.
        bool numeric;
    };
    // Covers upper and lower case, surrounding blanks and the accented form. A word that is
    // neither yes nor no, such as forse, counts as no, as does the empty text; a number counts as
    // yes when it is not zero, so 2 is yes and 0 is no.
    const Case cases[] = {{"si", true, false},   {" Sì ", true, false}, {"VERO", true, false}, {"ok", true, false},
                          {"N", false, false},   {"off", false, false}, {"forse", false, false},
                          {"0", false, true},    {"2", true, true},     {"", false, false}};
    // Holds until the end of the test. The text 12,5 further down depends on it, since the comma
    // is the decimal separator in Italian.
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    auto l2 = list(QStringLiteral("L2"));
    for (const Case &c : cases) {
        // The accented word is stored in the source as UTF-8, so it is decoded as such; reading it
        // as Latin-1 would split the letter in two and the word would not be recognised.
        l2->setColValue(QStringLiteral("Nota"), Variant(QString::fromUtf8(c.text)));
        EXPECT_EQ(l2->ColValueBool(QStringLiteral("Nota")), c.yes) << c.text;
        const Variant number = l2->ColValueNum(QStringLiteral("Nota"));
        EXPECT_EQ(number.isString(), c.numeric) << c.text;
    }
    l2->setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("12,5")));
    const Variant number = l2->ColValueNum(QStringLiteral("Nota"));
    ASSERT_TRUE(number.isString()) << "the text itself";
    // The conversion happens here, when the number is used, and not in ColValueNum; the locale in
    // force at this point decides how the comma is read.
    EXPECT_EQ(number.toDouble(), 12.5);
    // Raises the 10 in the row to 10.5, so that the check after the cancel has a change to see
    // undone.
    l2->setColValueAdd(QStringLiteral("Quantita"), 0.5);
    l2->setColValue(QStringLiteral("Nota"), Variant(QString()));
    EXPECT_FALSE(l2->ColValueIsNull(QStringLiteral("Nota"))) << "the empty text is a value";
    l2->CancelRow();
    EXPECT_EQ(l2->ColValueNum(QStringLiteral("Quantita")).toDouble(), 10.0) << "the cancel restored it";
}

// The setters change the row in memory and UpdateRow writes it, after which stored() confirms the
// result from the database. The second half runs the arithmetic setters, then the inputs they must
// refuse.
TEST_P(TypedValues, WritersConvertAndReachTheDatabase)
{
    auto l3 = list(QStringLiteral("L3"));
    l3->setColValueAdd(QStringLiteral("Quantita"), 5);
    EXPECT_TRUE(l3->RowEditing()) << "the first write starts the edit";
    l3->setColValueTime(QStringLiteral("Ora"), Variant(com::Date{46082.75}));  // a day at 18:00
    l3->setColValueBool(QStringLiteral("Attivo"), true);
    l3->setColValueStr(QStringLiteral("Nota"), QStringLiteral("nuova"));
    l3->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Quantita"), QStringLiteral("L3")).toDouble(), 5.0);
    // ColValueDateTime does not cut off the day, so reading 0.75 (18 of 24 hours) shows that the
    // 46082 days were dropped when the value was written.
    EXPECT_NEAR(l3->ColValueDateTime(QStringLiteral("Ora")).toDate().serial, 0.75, 1e-9) << "only the time was kept";
    EXPECT_TRUE(stored(QStringLiteral("Attivo"), QStringLiteral("L3")).toBool());
    // Trimmed because the column may come back padded with the filler.
    EXPECT_EQ(stored(QStringLiteral("Nota"), QStringLiteral("L3")).toString().trimmed(), QStringLiteral("nuova"));

    struct Step {
        // The three arithmetic setters share one signature, so a member pointer lets a single loop
        // run them.
        void (clsDataSource::*write)(const Variant &, double);
        double start, operand, result;
    };
    const Step steps[] = {{&clsDataSource::setColValueSub, 10, 2, 8},
                          {&clsDataSource::setColValueMult, 4, 3, 12},
                          {&clsDataSource::setColValueDiv, 10, 4, 2.5}};
    for (const Step &s : steps) {
        // The start value is not saved first: the operation has to work on the row as edited. For
        // the first step 10 is set, 2 is subtracted in the same edit, and UpdateRow writes 8.
        l3->setColValue(QStringLiteral("Quantita"), Variant(s.start));
        (l3.get()->*s.write)(QStringLiteral("Quantita"), s.operand);
        l3->UpdateRow();
        EXPECT_EQ(stored(QStringLiteral("Quantita"), QStringLiteral("L3")).toDouble(), s.result) << s.result;
    }

    // The loop ended with UpdateRow, so no edit is open here. The division must fail before it
    // begins one, or RowEditing would be true below.
    const auto divided = kotest::failureOf([&] { l3->setColValueDiv(QStringLiteral("Quantita"), 0); });
    EXPECT_EQ(divided.first, com::vbErrDivByZero);
    EXPECT_FALSE(l3->RowEditing()) << "nothing was written";
    const auto noDate =
        kotest::failureOf([&] { l3->setColValueTime(QStringLiteral("Ora"), Variant(QStringLiteral("mai"))); });
    EXPECT_NE(noDate.first, 0);
    // 10 divided by 4, the last step of the loop, is still in the database after both refused
    // writes.
    EXPECT_EQ(stored(QStringLiteral("Quantita"), QStringLiteral("L3")).toDouble(), 2.5);
}

TEST_P(TypedValues, FilledValuesArePaddedWithTheTablesFiller)
{
    auto l1 = list(QStringLiteral("L1"));
    // The value passed in takes the place of the row's own: X is one character in a column of 8,
    // so seven blanks follow.
    EXPECT_EQ(l1->ColValueFilledEx(QStringLiteral("Codice"), false, Variant(QStringLiteral("X")), true).toString(),
              QStringLiteral("X       "));
    // With no value given, the code of the current row is filled.
    EXPECT_EQ(l1->ColValueFilled(QStringLiteral("Codice")).toString(), QStringLiteral("L1      "));
}

TEST_P(TypedValues, FormattedValuesAndLiteralsPerTypeAndLocale)
{
    // The literal does not depend on the locale; the display follows it.
    struct Case {
        const char *item;
        const char *italian;
        const char *english;
    };
    // Fragments to look for, not whole texts, which leaves room for whatever else a column's
    // format adds around the number.
    const Case cases[] = {{"Prezzo", "1.234,50", "1,234.50"}, {"Quantita", "2,5", "2.5"}, {"Nota", "l'ora", "l'ora"}};
    auto l1 = list(QStringLiteral("L1"));
    for (const bool italian : {true, false}) {
        // The guard lives for one pass of the loop, so the second locale does not build on the
        // first.
        com::ScopedUserLocale locale(italian ? QLocale(QLocale::Italian, QLocale::Italy)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const Case &c : cases) {
            const QString shown = l1->FormattedColValue(QString::fromLatin1(c.item));
            EXPECT_TRUE(shown.contains(QString::fromUtf8(italian ? c.italian : c.english)))
                << c.item << " " << shown.toStdString();
            // The filler is dropped for display, while the literal checked below keeps it.
            EXPECT_FALSE(shown.endsWith(QLatin1Char(' '))) << c.item;
        }
        // A decimal comma here would break the SQL or be taken as a list separator, so the point
        // is expected under the Italian locale too.
        EXPECT_EQ(l1->ColValueForQuery(QStringLiteral("Prezzo")), QStringLiteral("1234.5"));
        EXPECT_EQ(l1->ColValueForQuery(QStringLiteral("Quantita")), QStringLiteral("2.5"));
        // A value given by the caller is turned into a literal by the column's type, in place of
        // the row's 1234.5.
        EXPECT_EQ(l1->ColValueForQuery(QStringLiteral("Prezzo"), false, Variant(12.5)), QStringLiteral("12.5"));
        const QString text = l1->ColValueForQueryDB(QStringLiteral("Nota"));
        // The quote inside l'ora is doubled, as SQL requires, and the blanks up to the closing
        // quote remain part of the text.
        EXPECT_TRUE(text.startsWith(QStringLiteral("'l''ora ")) && text.endsWith(QStringLiteral(" '")))
            << "a literal keeps its blanks: " << text.toStdString();
        // Looks for the two parts separately, since the delimiters around them are not what is
        // tested. Year, month and day keep this order under both locales.
        const QString day = l1->ColValueForQuery(QStringLiteral("Giorno"));
        EXPECT_TRUE(day.contains(QStringLiteral("2026-03-01")) && day.contains(QStringLiteral("14:05:09")))
            << day.toStdString();
    }

    auto l3 = list(QStringLiteral("L3"));
    // A null becomes the bare word NULL in a query and an empty text on display, for the embedded
    // file as well.
    for (const char *name : {"Nota", "Quantita", "Prezzo", "Giorno", "Ora", "Attivo", "Allegato"}) {
        EXPECT_EQ(l3->ColValueForQuery(QString::fromLatin1(name)), QStringLiteral("NULL")) << name;
        EXPECT_EQ(l3->FormattedColValue(QString::fromLatin1(name)), QString()) << name;
    }
}

// A column can be named by its position, given as a number or as a numeric text. The loop compares
// both forms with the result obtained by name.
TEST_P(TypedValues, PositionsNameTheFieldAndConversionsKeepPlainValues)
{
    auto l1 = list(QStringLiteral("L1"));
    const auto fields = l1->Recordset()->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const QString name = fields->Item(i)->Name();
        // The recordset may carry fields that are no column of the table; they are passed over,
        // because the comparison is about table columns.
        if (!listini->ColField(name, false)) continue;
        // Positions count from 1 while the recordset's Item counts from 0, so field 0 is asked for
        // as 1.
        EXPECT_EQ(l1->FormattedColValue(Variant(QString::number(i + 1))), l1->FormattedColValue(name))
            << name.toStdString() << ": a numeric text is a position";
        // With the last argument true, the method returns the query literal instead of the display
        // text.
        EXPECT_EQ(l1->FormattedColValue(Variant(int32_t(i + 1)), false, true), l1->ColValueForQuery(name));
    }
    // With nothing to convert, the value comes back as stored.
    EXPECT_TRUE(modGlobal::IsSameValue(l1->ConvertedColValue(QStringLiteral("Quantita")), Variant(2.5)));
    EXPECT_EQ(l1->ConvertedColValue(QStringLiteral("Prezzo"), true).toDouble(), 1234.5)
        << "no conversion currency: unchanged";
    // An unknown name raises an error instead of returning an empty text, so a mistyped column is
    // noticed. Library errors carry their code added to kErrorBase.
    const auto unknown = kotest::failureOf([&] { l1->FormattedColValue(QStringLiteral("Inesistente")); });
    EXPECT_EQ(unknown.first, modGlobal::kErrorBase + krxrInvalidArgument);
}

TEST_P(TypedValues, AnExpressionOfTheSelectionIsFormattedAsItsRowsGiveIt)
{
    // The last argument replaces the list of columns read, so the row has a field Quattro that the
    // table's definition does not know.
    auto ds = listini->GetDataSource(cn, oqoSimple, false, QStringLiteral("Codice = 'L1      '"), {}, {}, 0,
                                     QStringLiteral("Codice,(Quantita * 4) AS Quattro"));
    ASSERT_TRUE(ds->RowFirst());

    // 2,5 four times: a field of the selection, no column of the table.
    EXPECT_EQ(ds->FormattedColValue(QStringLiteral("Quattro")), QStringLiteral("10"));
    EXPECT_EQ(ds->ConvertedColValue(QStringLiteral("Quattro")).toDouble(), 10.0);
    // Cinque is neither in the table nor in the selection. The fallback to the selection's fields
    // must not hide a wrong name.
    const auto unknown = kotest::failureOf([&] { ds->FormattedColValue(QStringLiteral("Cinque")); });
    EXPECT_EQ(unknown.first, modGlobal::kErrorBase + krxrInvalidArgument) << "a field of neither still fails";
}

TEST_P(TypedValues, AnEmbeddedFileShowsItsPathUnderTheBaseFolder)
{
    QTemporaryDir base;
    // The path shown is built below this folder from table, column and stored name: Listini,
    // Allegato, a.txt. No file is created in this test, so the path does not depend on the file
    // being there.
    cn->setForceRelativeBaseFilePath(base.path());
    auto l1 = list(QStringLiteral("L1"));
    const QString relative = QStringLiteral("Listini/Allegato/a.txt");
    EXPECT_EQ(l1->FormattedColValue(QStringLiteral("Allegato")), relative);
    EXPECT_EQ(l1->FormattedColValueDB(QStringLiteral("Allegato")), QStringLiteral("a.txt")) << "the stored value";
    // Cleaned before comparing, so that doubled or differing separators do not matter.
    EXPECT_EQ(QDir::cleanPath(l1->ColValueFileName(QStringLiteral("Allegato"))),
              base.path() + QLatin1Char('/') + relative);
    EXPECT_EQ(l1->ColValueFileNameRelative(QStringLiteral("Allegato")), relative);
}

// Builds criteria from a row and checks them by the number of rows they select, not by their text
// alone. The query strings are run as the WHERE of a new data source, whereas the filter strings
// are set on one that exists.
TEST_P(TypedValues, CriteriaSelectTheRowsTheyDescribe)
{
    auto l1 = list(QStringLiteral("L1"));
    // Opens a new data source for each criterion, so no earlier filter or position affects the
    // count.
    const auto count = [&](const std::shared_ptr<clsTable> &table, const QString &where) {
        auto ds = source(table, where);
        return ds->RowCount();
    };
    // Codes are stored padded: equality pads, a prefix search does not.
    const QString equal = l1->ColQueryString(QStringLiteral("Codice"), true, Variant(QStringLiteral("L2")));
    EXPECT_TRUE(equal.contains(QStringLiteral("'L2      '"))) << equal.toStdString();
    EXPECT_EQ(count(listini, equal), 1);
    // If the prefix were padded like a whole code, it would be L and seven blanks and match none
    // of the three codes.
    const QString initial =
        l1->ColQueryString(QStringLiteral("Codice"), true, Variant(QStringLiteral("L")), omcStrMatchInitial);
    EXPECT_FALSE(initial.contains(QStringLiteral("L "))) << initial.toStdString();
    EXPECT_EQ(count(listini, initial), 3);
    // No value is passed, so the criterion takes the 2.5 of L1, where the data source stands.
    EXPECT_EQ(count(listini, l1->ColQueryString(QStringLiteral("Quantita"), true)), 1) << "the current row's value";
    // From 2 to 20 takes in 2.5 and 10; the null of L3 lies in no range.
    EXPECT_EQ(count(listini, l1->ColQueryString(QStringLiteral("Quantita"), true, Variant(2.0), omcMatchFromTo,
                                                Variant(20.0))),
              2);

    auto all = source(listini);
    // L2 with 10 is the one row above 5; 2.5 is too small and a null is not greater than anything.
    all->setFilter(all->ColFilterString(QStringLiteral("Quantita"), Variant(5.0), omcMatchGreater));
    EXPECT_EQ(all->RowCount(), 1);
    // A filter string delimits dates with # whatever the engine, so it is not interchangeable with
    // the query strings above.
    const QString jet = all->ColFilterString(QStringLiteral("Giorno"), Variant(com::Date{46082.0}));
    EXPECT_TRUE(jet.contains(QLatin1Char('#'))) << "Jet texts on every DBMS: " << jet.toStdString();

    auto article = source(articoli, QStringLiteral("Codice = 'A001'"));
    ASSERT_TRUE(article->RowFirst());
    // Takes the category of article A001 and selects the articles that share it, a fifth of them
    // all.
    EXPECT_EQ(count(articoli, article->ColRefQueryString(QStringLiteral("Categoria"), true)), kArticles / 5);
    auto articles = source(articoli);
    // The same kind of criterion as a filter, with the category given by the caller instead of
    // read from the row.
    articles->setFilter(articles->ColRefFilterString(QStringLiteral("Categoria"), Variant(int32_t(2))));
    EXPECT_EQ(articles->RowCount(), kArticles / 5);

    auto service = source(servizi);
    ASSERT_TRUE(service->RowFirst());
    // The criterion is made from the current row's ParentRowOID, so the data source has to stand
    // on a row first.
    const QString parent = service->ColParentQueryString(QString(), true);
    EXPECT_TRUE(parent.contains(service->ParentRowOID().toString())) << parent.toStdString();
    EXPECT_EQ(count(servizi, parent), 1);
    // Set on the very data source it was built from; the string is complete before the filter
    // changes the rows.
    service->setFilter(service->ColParentFilterString(QString()));
    EXPECT_EQ(service->RowCount(), 1);
}

TEST_P(TypedValues, AYesNoCriterionFindsTheRowsHoweverTheirValueWasWritten)
{
    // L1's True was written by SQL, L2's and L3's values through the library.
    for (const auto &[code, value] : {std::pair{"L2", true}, std::pair{"L3", false}}) {
        // L2 gets True and L3 False, so that with L1 there are two yes rows and one no row, and no
        // null is left in the column.
        auto ds = list(QLatin1String(code));
        ds->setColValue(QStringLiteral("Attivo"), Variant(value));
        ds->UpdateRow();
    }
    auto l1 = list(QStringLiteral("L1"));

    // Without a value the criterion uses the True of L1; the next one is given False.
    const QString yes = l1->ColQueryString(QStringLiteral("Attivo"), true);
    const QString no = l1->ColQueryString(QStringLiteral("Attivo"), true, Variant(false));

    // The criterion compares with 1 on all engines, although ColValueNum reads a True as -1.
    EXPECT_TRUE(yes.endsWith(QStringLiteral("=1"))) << yes.toStdString();
    // Finds L1 and L2, whose True values were written by different ways; a difference in how they
    // are stored would lose one of them.
    EXPECT_EQ(source(listini, yes)->RowCount(), 2) << yes.toStdString();
    EXPECT_EQ(source(listini, no)->RowCount(), 1) << no.toStdString();
}

// Follows one row through a cancelled change, a written change, refused names and a removal. The
// rule checked throughout is that the file a row names stays on disk until UpdateRow has written
// the row without it.
TEST_P(TypedValues, EmbeddedFilesChangeOnlyWhenTheRowIsWritten)
{
    // One folder serves as the base of the embedded files, the other as the place the user picks a
    // file from. Both are deleted when the test ends.
    QTemporaryDir base, elsewhere;
    cn->setForceRelativeBaseFilePath(base.path());
    const QString folder = base.path() + QStringLiteral("/Listini/Allegato");
    // Returns nothing because ASSERT_TRUE can be used only in a function without a result; a
    // failure leaves this lambda and not the test. The file is closed as it goes out of scope, so
    // its content is on disk on return.
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
    };
    const auto there = [&](const char *name) {
        return QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name));
    };
    // Opening a file for writing does not create its folders, so they have to exist before a.txt
    // is written.
    ASSERT_TRUE(QDir().mkpath(folder));
    // L1 already names a.txt; putting a real file there lets the test see when it is deleted.
    write(folder + QStringLiteral("/a.txt"), "vecchio");
    const QString picked = elsewhere.path() + QStringLiteral("/b.txt");
    write(picked, "nuovo");

    auto l1 = list(QStringLiteral("L1"));
    l1->setColValue(QStringLiteral("Allegato"), Variant(picked));
    EXPECT_EQ(l1->ColValueStr(QStringLiteral("Allegato")).trimmed(), QStringLiteral("b.txt")) << "the name is stored";
    EXPECT_TRUE(there("b.txt")) << "the file is copied into the column's folder";
    EXPECT_TRUE(there("a.txt")) << "nothing is deleted before the row is written";
    // Drops the new copy along with the edit, leaving files and row as they were, so the same
    // change can be made again below.
    l1->CancelRow();
    EXPECT_FALSE(there("b.txt")) << "a cancel drops the copy";
    EXPECT_TRUE(there("a.txt"));
    EXPECT_EQ(stored(QStringLiteral("Allegato"), QStringLiteral("L1")).toString().trimmed(), QStringLiteral("a.txt"));

    l1->setColValue(QStringLiteral("Allegato"), Variant(picked));
    l1->UpdateRow();
    EXPECT_FALSE(there("a.txt")) << "the file the row no longer names goes once it is written";
    EXPECT_TRUE(there("b.txt"));
    EXPECT_TRUE(QFileInfo::exists(picked)) << "copied, not moved";
    EXPECT_EQ(stored(QStringLiteral("Allegato"), QStringLiteral("L1")).toString().trimmed(), QStringLiteral("b.txt"));

    // Three names that lead out of the column's folder: to the base folder itself, to a
    // neighbouring column's folder, and to the table's folder. The second is refused although it
    // stays below the base, so the limit is the column's folder.
    for (const char *outside : {"../../fuori.txt", "../Altro/b.txt", ".."}) {
        const auto [number, text] =
            kotest::failureOf([&] { l1->setColValue(QStringLiteral("Allegato"), Variant(QLatin1String(outside))); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << outside;
        // The message quotes the refused name, so the user can see which value it was about.
        EXPECT_TRUE(text.contains(QLatin1String(outside))) << text.toStdString();
        EXPECT_FALSE(l1->RowEditing()) << outside << ": the edit the write began is cancelled";
    }
    // The refused writes left the name from the last UpdateRow in place.
    EXPECT_EQ(l1->ColValueStr(QStringLiteral("Allegato")).trimmed(), QStringLiteral("b.txt"));

    // Null means no file: the name leaves the row at once, the file goes when the row is written.
    l1->setColValue(QStringLiteral("Allegato"), Variant::null());
    EXPECT_TRUE(there("b.txt")) << "a removal waits for the write too";
    l1->UpdateRow();
    EXPECT_FALSE(there("b.txt"));
    EXPECT_TRUE(stored(QStringLiteral("Allegato"), QStringLiteral("L1")).isNull());
}

// Runs all the tests above once per entry of kEngines, with engineName supplying the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, TypedValues, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
