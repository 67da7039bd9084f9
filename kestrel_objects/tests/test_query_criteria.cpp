// Criteria built by a table from field values: texts per match kind and
// empty values, a reference searched on its code, the OR of unique indexes,
// and the rows that point to a referenced row, run on SQLite and MariaDB
// with values that a literal must not let out.

#include "query_fixture.h"

#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "com/Variant.h"
#include "util/modGlobal_errors.h"

using namespace querytest;

namespace {

/// Name/value pairs as the criteria builders take them.
com::Variant pairs(std::initializer_list<com::Variant> items)
{
    // The whole list becomes one array Variant, with each name followed by its value. Since the
    // result is itself a Variant, one pairs() can be an item of another, which the last row of the
    // case table relies on.
    return com::Variant(com::SafeArray::fromList(std::vector<com::Variant>(items)));
}
// Gives a text Variant even for "", so value("") stands for a present but empty text, while
// pairs({}) supplies no value at all.
com::Variant value(const char *value) { return com::Variant(QString::fromUtf8(value)); }

} // namespace

TEST(TableFieldCriteria, TextsByMatchKindAndEmptyValues)
{
    auto db = queryDatabase();
    const auto articoli = db->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    struct Case {
        // Comma-separated names, and their order decides the order of the conditions:
        // "Codice,Prezzo" with Prezzo given first still yields Codice='X' AND Prezzo=2.5.
        const char *fields;
        com::Variant values;
        Kestrel_MatchCriteria match;
        // Drops a field whose value counts as empty, and what counts depends on the match: 0 in
        // Prezzo gives no criterion with omcStrMatchInitial, but Prezzo=0 with omcMatchEqual. An
        // empty text is dropped even with omcMatchEqual.
        bool excludeEmpty;
        // Changes how emptiness is written: a missing value becomes Codice=NULL instead of Codice
        // IS NULL, and an empty text loses its OR Codice IS NULL part.
        bool local;
        const char *expected;
    };
    const Case cases[] = {
        {"Codice", pairs({value("Codice"), value("ab")}), omcStrMatchInitial, false, false, "Codice Like 'ab%'"},
        {"Codice", pairs({value("Codice"), value("ab")}), omcStrMatchInternal, false, false, "Codice Like '%ab%'"},
        {"Codice", pairs({value("Codice"), value("ab")}), omcMatchEqual, false, false, "Codice='ab'"},
        {"Prezzo", pairs({value("Prezzo"), com::Variant(0)}), omcStrMatchInitial, true, false, ""},
        {"Prezzo", pairs({value("Prezzo"), com::Variant(0)}), omcMatchEqual, true, false, "Prezzo=0"},
        {"Codice", pairs({}), omcMatchEqual, false, true, "Codice=NULL"},
        {"Codice", pairs({}), omcMatchEqual, false, false, "Codice IS NULL"},
        // The empty text is a value: the row holding it, or Null, is the one.
        {"Codice", pairs({value("Codice"), value("")}), omcMatchEqual, false, false, "(Codice='' OR Codice IS NULL)"},
        {"Codice", pairs({value("Codice"), value("")}), omcMatchEqual, false, true, "Codice=''"},
        {"Codice", pairs({value("Codice"), value("")}), omcMatchEqual, true, false, ""},
        // An array inside the array stands for it.
        {"Codice,Prezzo", pairs({pairs({value("Prezzo"), com::Variant(2.5), value("Codice"), value("X")})}), omcMatchEqual,
         false, false, "Codice='X' AND Prezzo=2.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(articoli->GetFieldsQueryCriteria(QString::fromLatin1(c.fields), false, nullptr, c.excludeEmpty, false,
                                                   c.match, false, c.local, krxtMSSQL, c.values),
                  QString::fromLatin1(c.expected))
            << c.fields << " " << c.match;

    // A required field without value empties the whole criterion.
    EXPECT_EQ(articoli->GetFieldsQueryCriteria(QStringLiteral("Prezzo,Codice"), false, nullptr, false, true,
                                               omcMatchEqual, false, false, krxtMSSQL,
                                               pairs({value("Prezzo"), com::Variant(1)})),
              QString());
    // Names are split at the comma without trimming, so the blank stays in the second one and "
    // Prezzo" matches no field. Callers must pass the list without spaces.
    const com::ComError e = raisedError([&] {
        articoli->GetFieldsQueryCriteria(QStringLiteral("Codice, Prezzo"), false, nullptr, false, false, omcMatchEqual,
                                         false, false, krxtMSSQL, pairs({}));
    });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    // The brackets make the stray blank visible in the message, so the check covers it too.
    EXPECT_TRUE(e.description().contains(QStringLiteral("[ Prezzo]"))) << e.description().toStdString();
}

// Runs the built criteria in real queries, so a criterion is judged by the rows it selects and not
// only by its text.
class TableCriteriaOnEngine : public QueryArchive {
protected:
    // The criteria go in unchanged and must not be empty, or WHERE would be followed directly by
    // ORDER BY and the statement would fail. Sorting on the selected field makes the result
    // comparable with a fixed list on each engine. The field name is read as Latin-1, so an
    // accented one in UTF-8 would be garbled.
    QStringList select(const char *tableName, const QString &criteria, const char *field)
    {
        const auto t = table(tableName);
        return column(QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") + t->Name()
                      + QStringLiteral(" WHERE ") + criteria + QStringLiteral(" ORDER BY ") + QString::fromLatin1(field));
    }
};

TEST_P(TableCriteriaOnEngine, ValuesAreLiteralsThatMatchThemselvesOnly)
{
    // The code holds a quote and a backslash. MariaDB by default reads a backslash in a literal as
    // an escape and SQLite does not, so the literal has to be written for the engine in kind.
    admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES (%1, 'Strano')")
                       .arg(modGlobal::FormatValueForQuery(value("O'R\\x"), krxdText, kind)));
    const auto articoli = table("Articoli");

    const QString criteria = articoli->GetFieldsQueryCriteria(QStringLiteral("Codice"), false, nullptr, false, false,
                                                              omcMatchEqual, false, false, kind,
                                                              pairs({value("Codice"), value("O'R\\x")}));
    // If the quote in the value closed the literal, the condition would read Codice='x' OR '1'='1'
    // and select every article. Kept inside the literal, it is compared as a code that no row
    // holds.
    const QString injected = articoli->GetFieldsQueryCriteria(QStringLiteral("Codice"), false, nullptr, false, false,
                                                              omcMatchEqual, false, false, kind,
                                                              pairs({value("Codice"), value("x' OR '1'='1")}));

    EXPECT_EQ(select("Articoli", criteria, "Descrizione"), QStringList{QStringLiteral("Strano")});
    EXPECT_TRUE(select("Articoli", injected, "Descrizione").isEmpty()) << injected.toStdString();
}

// A key holding the empty text identifies its row: a copy looking it up
// finds it instead of adding a row the unique index refuses.
TEST_P(TableCriteriaOnEngine, AnEmptyTextKeyFindsItsRow)
{
    admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('V', '')"));
    const auto articoli = table("Articoli");
    const auto byEmptyText = [&] {
        // The fifth argument marks the field as required, the setting under which a missing value
        // empties the whole criterion.
        return articoli->GetFieldsQueryCriteria(QStringLiteral("Descrizione"), false, nullptr, false, true,
                                                omcMatchEqual, false, false, kind,
                                                pairs({value("Descrizione"), value("")}));
    };
    // Stops the test here, because select() cannot run with an empty criterion.
    ASSERT_FALSE(byEmptyText().isEmpty()) << "a value, not a missing one";
    // Expects V alone, so another article with an empty Descrizione in the fixture data would
    // break this check.
    EXPECT_EQ(select("Articoli", byEmptyText(), "Codice"), QStringList{QStringLiteral("V")});
}

TEST_P(TableCriteriaOnEngine, AReferenceIsSearchedOnItsCode)
{
    const auto citta = table("Città");

    // The CODE: prefix moves the condition from the reference field to the code of the referenced
    // table. Only the text is compared, since select() reads from a single table and Nazioni would
    // not be in its FROM.
    const QString byCode = citta->GetFieldsQueryCriteria(QStringLiteral("Nazione"), true, nullptr, false, false,
                                                         omcMatchEqual, false, false, kind,
                                                         pairs({value("Nazione"), value("CODE:FR")}));
    EXPECT_EQ(byCode, QStringLiteral("Nazioni.Codice='FR'"));

    // The rows that point to a nation, and the documents that hold an article.
    EXPECT_EQ(select("Città", citta->GetReferenceQueryCriteriaEx(QStringLiteral("Nazione"), false, com::Variant(1),
                                                                  omcMatchEqual, kind),
                     "Nome"),
              (QStringList{QStringLiteral("Milano"), QStringLiteral("Roma")}));
    // The second argument is true here, where a document holds several articles, and false above,
    // where a city points to one nation.
    const QString holding = table("Documenti")->GetReferenceQueryCriteriaEx(QStringLiteral("Articoli"), true,
                                                                            com::Variant(1), omcMatchEqual, kind);
    EXPECT_EQ(select("Documenti", holding, "Numero"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}))
        << holding.toStdString();
}

TEST_P(TableCriteriaOnEngine, UniqueIndexesIdentifyTheRow)
{
    const auto nazioni = table("Nazioni");

    // No field list is passed: the fields come from the unique indexes of the table, and the value
    // for Codice is enough to reach the row.
    const QString criteria = nazioni->GetUniqueIndexesQueryCriteriaEx1(
        false, nullptr, true, false, omcMatchEqual, false, false, kind, pairs({value("Codice"), value("IT")}));

    EXPECT_EQ(select("Nazioni", criteria, "Descrizione"), QStringList{QStringLiteral("Italia")}) << criteria.toStdString();
    const com::ComError e = raisedError([&] {
        // The index name is looked up in the table and its Parent tables, and an unknown one
        // raises an error instead of returning an empty criterion.
        nazioni->GetIndexQueryCriteriaEx1(QStringLiteral("Nessuno"), false, nullptr, false, false, omcMatchEqual, false,
                                          false, kind, pairs({}));
    });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    // Only the end of the description is compared, which leaves room for text in front of it, but
    // a change in the wording of the message itself fails here.
    EXPECT_TRUE(e.description().endsWith(
        QStringLiteral("L'indice [Nessuno] non e' stato trovato nella tabella [Nazioni] o nelle Parent")));
}

// Repeats each TEST_P above for every entry of kEngines, so an engine added there is covered
// without new tests. The plain TEST at the top is not part of this and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, TableCriteriaOnEngine, ::testing::ValuesIn(kEngines), engineName);
