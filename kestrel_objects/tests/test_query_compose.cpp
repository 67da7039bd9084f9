// Composed queries run on SQLite and MariaDB: each information level, the
// parent levels, a data path three references deep, query expressions with
// IIF, dates, concatenation and the sub-query functions, the error of a
// path that names nothing, and what a field list or a text kept from an
// earlier composition serves.

#include "query_fixture.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

using namespace querytest;

namespace {

/// The rows of a query as "name=value" pairs of the columns asked for.
QStringList valuesOf(ado::engine::Connection &cn, const QString &sql, const QStringList &names)
{
    // Reads the query in two passes: the names asked for are first turned into column positions,
    // then each row is read through those positions. The rows come back in the order the query
    // gives them, so a test that compares the list needs an ORDER BY in its text or a sort of its
    // own.
    auto rs = cn.query(sql);
    std::vector<int> positions;
    for (const QString &name : names) {
        // Stays at -1 when no column has the name, which the row loop below turns into a marker
        // instead of a read.
        int found = -1;
        for (int i = 0; i < int(rs->columns().size()); ++i) {
            // Letter case is ignored, so a name is found however the engine spells its columns.
            // The search does not stop at a match: when two columns share a name, the last one is
            // read.
            if (rs->columns()[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
        }
        positions.push_back(found);
    }
    QStringList rows;
    while (rs->next()) {
        QStringList row;
        for (size_t i = 0; i < positions.size(); ++i) {
            // A column that isn't there is reported as text, "RagioneSociale=<missing>", and the
            // negative position never reaches the recordset. ParentLevelsBringTheParentsColumns
            // relies on this to prove that a column was left out, which is a different thing from
            // its being null.
            if (positions[i] < 0) {
                row << names[qsizetype(i)] + QStringLiteral("=<missing>");
                continue;
            }
            const com::Variant v = rs->value(positions[i]);
            // Null has a mark of its own, so that it can't be taken for an empty string in the
            // comparison.
            row << names[qsizetype(i)] + QLatin1Char('=') + (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        // Pairs are joined by one blank and values are not quoted: "Numero=1 Cliente=Rossi SpA" is
        // two pairs. The lines are meant to be compared whole, not split again.
        rows << row.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace

// Fixture of every test here, run once for each engine. It adds to the archive a short way to
// compose a SELECT, a way to read its rows as text, a form of the text that doesn't depend on
// alias numbers, and a way to compose with nothing kept. The usual path is compose(), then
// values() on the result for the rows or aliasesNamed() for the wording.
class ComposedQueries : public QueryArchive {
protected:
    /// The SELECT of a table in the archive's own dialect.
    QString compose(const QString &tableName, const QString &fields, Kestrel_QueryOptions level,
                    const QString &where = {}, const QString &orderBy = {}, int32_t parents = 0,
                    const QString &groupBy = {}, int32_t maxRows = 0)
    {
        // The arguments change places on the way: compose() takes the level before the parents,
        // the call takes the parents before the level. Passing kind makes the text come out in the
        // dialect of the engine under test, and the arguments a test can't set are fixed here, so
        // that two calls differ only in what the test passes.
        return table(tableName)->ComposeQueryStringEx(fields, parents, level, vybDefault, vybDefault, false, false, {},
                                                      where, orderBy, groupBy, maxRows, {}, com::Variant::missing(),
                                                      false, false, false, false, kind, {}, false);
    }
    // Runs the text on the admin connection, the same one that inserts the extra articles of the
    // XOR test.
    QStringList values(const QString &sql, const QStringList &names) { return valuesOf(*admin, sql, names); }
    /// The text with the numbers of its aliases written as the names of their
    /// tables and references: "R{Documenti.Cliente}TBL_{Clienti}".
    QString aliasesNamed(const QString &text) const
    {
        // Maps the identifiers used inside aliases to readable names. It is built from the
        // definitions at each call, because the numbers belong to the definitions as they are now
        // and an expected text can't contain them.
        QHash<QString, QString> names;
        const auto tables = db->Tables();
        // Tables and references are both counted from 1, so the loops run up to and including
        // Count().
        for (int i = 1; i <= tables->Count(); ++i) {
            const auto t = tables->Item(com::Variant(int32_t(i)));
            names.insert(t->ProgressiveTableID(), QStringLiteral("TBL_{") + t->Name() + QLatin1Char('}'));
            const auto references = t->References();
            for (int r = 1; r <= references->Count(); ++r) {
                const auto reference = references->Item(r);
                const QString name = t->Name() + QLatin1Char('.') + reference->Name();
                // A reference has two identifiers, one for each direction in which an alias can
                // cross it, and both need an entry. The count of the articles uses the two
                // together: R{Documenti.Articoli} followed by
                // C{vy_xr_DocumentiArticoli.ReferencedTable}.
                names.insert(reference->ProgressiveReferencedID(), QStringLiteral("R{") + name + QLatin1Char('}'));
                names.insert(reference->ProgressiveContainerID(), QStringLiteral("C{") + name + QLatin1Char('}'));
            }
        }
        // Group 1 is the run of reference identifiers, possibly empty, and group 2 the table's. In
        // "sq_R3TBL_5" they are "R3" and "TBL_5". The "sq_" of the sub-query functions is matched
        // but not captured, so it stays in the text as it is. The star sits inside group 1, so
        // that group always takes part in the match and has a start even when it is empty.
        static const QRegularExpression alias(QStringLiteral("\\b(?:sq_)?((?:[RC]\\d+)*)(TBL_\\d+)\\b"));
        static const QRegularExpression part(QStringLiteral("[RC]\\d+"));
        QString named;
        qsizetype last = 0;
        for (auto m = alias.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            // Copies what lies between the previous alias and this one. It stops at the start of
            // group 1, not of the whole match, which is how a leading "sq_" is carried over.
            named += QStringView(text).mid(last, match.capturedStart(1) - last);
            // An alias several references deep holds one identifier for each step, and each is
            // named separately: R{Documenti.Cliente}R{Soggetti.Citta} comes from two.
            for (auto p = part.globalMatch(match.captured(1)); p.hasNext();) {
                const QString id = p.next().captured();
                // An identifier the definitions don't know is left with its number, so it shows up
                // in the failed comparison instead of disappearing.
                named += names.value(id, id);
            }
            named += names.value(match.captured(2), match.captured(2));
            // The next copy starts right after the table's identifier, so a column name such as
            // ".[OID]" that follows the alias is kept.
            last = match.capturedEnd(2);
        }
        // Adds the rest after the last alias. With no alias in the text, last is still 0 and the
        // whole text comes back unchanged.
        return named += QStringView(text).mid(last);
    }
    /// What `compose` gives with nothing kept from an earlier composition.
    template <typename Compose> QString afresh(Compose &&compose)
    {
        // Moves the definitions' generation, after which texts kept under the earlier one no
        // longer serve, and only then composes. Since it moves the generation, it can't be called
        // between two readings that a test expects to be equal, as in the test of the count
        // column.
        kestrel::noteDefinitionsChanged();
        return compose();
    }
};

/// The join switch the tests turn, put back as it was.
struct ValidParentsRestored {
    // Read when the object is built, so the object has to be declared before the test's first call
    // to setUseQueryValidParents().
    const bool valid = clsKestrel::UseQueryValidParents();
    // The switch is static and would stay turned for the tests that follow. Doing this in the
    // destructor puts it back also when an exception leaves the test early.
    ~ValidParentsRestored() { clsKestrel::setUseQueryValidParents(valid); }
};

// Runs the same table at two levels. The simple text is checked for the document's own columns,
// OID_Cliente included; the complete one for what it adds, the customer's name and the number of
// articles.
TEST_P(ComposedQueries, EachInformationLevelReturnsTheDocuments)
{
    // The order is asked for here because a simple selection without one has no ORDER BY at all,
    // as the expected texts further down show. The complete selection below is given none on
    // purpose, to check that it brings its own.
    const QString simple = compose(QStringLiteral("Documenti"), {}, oqoSimple, {}, QStringLiteral("Numero"));
    const QString complete = compose(QStringLiteral("Documenti"), {}, oqoComplete);

    EXPECT_EQ(values(simple, {QStringLiteral("Numero"), QStringLiteral("Totale"), QStringLiteral("OID_Cliente")}),
              (QStringList{QStringLiteral("Numero=1 Totale=100 OID_Cliente=1"), QStringLiteral("Numero=2 Totale=250 OID_Cliente=2"),
                           QStringLiteral("Numero=3 Totale=40 OID_Cliente=1"), QStringLiteral("Numero=4 Totale=10 OID_Cliente=2")}))
        << simple.toStdString();
    // The reference's description and the count of the multiple reference,
    // in the order of the table's own index.
    EXPECT_EQ(values(complete, {QStringLiteral("Numero"), QStringLiteral("Cliente"), QStringLiteral("N_Articoli")}),
              (QStringList{QStringLiteral("Numero=1 Cliente=Rossi SpA N_Articoli=2"),
                           QStringLiteral("Numero=2 Cliente=Dupont SA N_Articoli=1"),
                           QStringLiteral("Numero=3 Cliente=Rossi SpA N_Articoli=0"),
                           QStringLiteral("Numero=4 Cliente=Dupont SA N_Articoli=0")}))
        << complete.toStdString();
}

// The number of parents counts the table itself: with 1 only the columns of Clienti come out, with
// 2 also those of Soggetti, the table it descends from.
TEST_P(ComposedQueries, ParentLevelsBringTheParentsColumns)
{
    // Ordered by Fido, a column of Clienti itself, so the same order is valid for both texts, with
    // or without the parent.
    const QString own = compose(QStringLiteral("Clienti"), {}, oqoComplete, {}, QStringLiteral("Fido"), 1);
    const QString withParent = compose(QStringLiteral("Clienti"), {}, oqoComplete, {}, QStringLiteral("Fido"), 2);

    EXPECT_EQ(values(own, {QStringLiteral("Fido"), QStringLiteral("RagioneSociale")}),
              (QStringList{QStringLiteral("Fido=500 RagioneSociale=<missing>"),
                           QStringLiteral("Fido=1000 RagioneSociale=<missing>")}))
        << own.toStdString();
    // Citta is two steps away: it is a reference of the parent table Soggetti, so its name appears
    // only once the parent's own fields, references included, are in the list.
    EXPECT_EQ(values(withParent, {QStringLiteral("Fido"), QStringLiteral("RagioneSociale"), QStringLiteral("Citta")}),
              (QStringList{QStringLiteral("Fido=500 RagioneSociale=Dupont SA Citta=Parigi"),
                           QStringLiteral("Fido=1000 RagioneSociale=Rossi SpA Citta=Roma")}))
        << withParent.toStdString();
}

// The path names three references but crosses four tables after Documenti: Clienti, its parent
// Soggetti where the city is held, Citta and Nazioni. The step to the parent isn't written in the
// path; the composer has to add it.
TEST_P(ComposedQueries, DataPathsThreeReferencesDeepAreJoined)
{
    // The criterion and the field share the path up to Nazione, so one chain of joins serves both.
    // Of the four documents, 1 and 3 belong to Rossi SpA in Roma and are kept; 2 and 4 belong to
    // Dupont SA in Parigi and drop out.
    const QString sql = compose(QStringLiteral("Documenti"),
                                QStringLiteral("Numero, Cliente.Citta.Nazione.Descrizione AS Paese"), oqoComplete,
                                QStringLiteral("Cliente.Citta.Nazione.Codice='IT'"), QStringLiteral("Numero"));

    EXPECT_EQ(values(sql, {QStringLiteral("Numero"), QStringLiteral("Paese")}),
              (QStringList{QStringLiteral("Numero=1 Paese=Italia"), QStringLiteral("Numero=3 Paese=Italia")}))
        << sql.toStdString();
}

TEST_P(ComposedQueries, ExpressionsWithIifDatesAndConcatenationRun)
{
    // Only document 3 passes the criterion. Its total of 40 is not above 50, so IIF gives 'Basso',
    // and the concatenation turns the number into text, "Rossi SpA n.3". Day and month of the date
    // literal are both 01, so the result doesn't depend on which is read first. Cliente.Attivo
    // stands alone as a condition, and the composer has to add the comparison with zero.
    const QString sql = compose(
        QStringLiteral("Documenti"),
        QStringLiteral("Numero, IIF(Totale > 50, 'Alto', 'Basso') AS Fascia, Cliente.RagioneSociale & ' n.' & Numero AS Titolo"),
        oqoComplete, QStringLiteral("Data >= #01/01/2021# AND Cliente.Attivo"), QStringLiteral("Numero"));

    EXPECT_EQ(values(sql, {QStringLiteral("Numero"), QStringLiteral("Fascia"), QStringLiteral("Titolo")}),
              (QStringList{QStringLiteral("Numero=3 Fascia=Basso Titolo=Rossi SpA n.3")}))
        << sql.toStdString();
}

TEST_P(ComposedQueries, SubQueryFunctionsRun)
{
    // Document 4, with 10 for a French customer, fails both halves of the OR. Documents 1, 2 and 3
    // remain, with 100, 250 and 40. Doppio is worked out on each row: 200, 500, 80. Grandi adds
    // the totals above 50 among the selected rows, 100 + 250 = 350, and repeats on every row.
    // Righe counts the selection, 3.
    const QString sql = compose(QStringLiteral("Documenti"),
                                QStringLiteral("Numero, _QueryValueCur(Totale * 2) AS Doppio, "
                                               "_QueryValue(SUM(Totale), Totale > 50) AS Grandi, _GroupCount() AS Righe"),
                                oqoComplete, QStringLiteral("Cliente.Citta.Nazione.Codice='IT' OR Totale > 200"),
                                QStringLiteral("Numero"));

    EXPECT_EQ(values(sql, {QStringLiteral("Numero"), QStringLiteral("Doppio"), QStringLiteral("Grandi"),
                           QStringLiteral("Righe")}),
              (QStringList{QStringLiteral("Numero=1 Doppio=200 Grandi=350 Righe=3"),
                           QStringLiteral("Numero=2 Doppio=500 Grandi=350 Righe=3"),
                           QStringLiteral("Numero=3 Doppio=80 Grandi=350 Righe=3")}))
        << sql.toStdString();
}

TEST_P(ComposedQueries, APathThatNamesNothingIsRefusedWithThePath)
{
    // Nothing is run here: the error must come from the composition itself, before any text
    // reaches the engine. The first two references exist and only the last name, Provincia,
    // doesn't.
    const com::ComError e = raisedError([&] {
        compose(QStringLiteral("Documenti"), {}, oqoSimple, QStringLiteral("Cliente.Citta.Provincia = 'RM'"));
    });

    // Raised errors carry the library's base added to their code, so the bare krxrInvalidArgument
    // would not match.
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    // The message must quote the whole path as the caller wrote it, not just the name that failed,
    // and the trail must begin with that path and the table it was looked up from.
    EXPECT_TRUE(e.description().contains(QStringLiteral("[Cliente.Citta.Provincia]"))) << e.description().toStdString();
    EXPECT_TRUE(modGlobal::GetErrorTrail().startsWith(QStringLiteral("[Cliente.Citta.Provincia] in [Documenti], ")))
        << modGlobal::GetErrorTrail().toStdString();
}

// XOR as MariaDB reads it: below comparisons, LIKE, NOT and AND, above OR;
// a NULL operand gives NULL and any number but zero is true. Each engine
// selects the same articles.
TEST_P(ComposedQueries, ExclusiveOrSelectsTheSameRowsOnEveryEngine)
{
    // Adds three articles to A1 and B2 of the archive. C3 has no price, to test a null operand,
    // and its description contains the word XOR, to test that quoted text is left alone. D4 at 2
    // and E5 at exactly 1 lie on either side of the edge between "< 1", ">= 1" and BETWEEN 0 AND
    // 1.
    admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES "
                                  "(3, 'C3', 'Vite XOR dado', NULL), (4, 'D4', 'Bullone', 2), (5, 'E5', 'Vite lunga', 1)"));
    // One criterion and the articles it must select. Take "Prezzo < 1 XOR Codice = 'A1'": for A1
    // both sides are true, so it is out; for B2 only the first is, so it is in; C3 has no price,
    // the result is null and it is out; for D4 and E5 both sides are false.
    struct Case {
        const char *where;
        // Codes parted by one blank and in rising order, since the test orders its text by Codice
        // and compares the lists in order.
        const char *codes; // as listed by code
    };
    // Prices: A1 0.5, B2 0.25, C3 none, D4 2, E5 1.
    const Case cases[] = {
        {"1 = 1 XOR 2 = 3", "A1 B2 C3 D4 E5"},
        {"Prezzo < 1 XOR Codice = 'A1'", "B2"},
        {"Descrizione LIKE 'Vite%' XOR Prezzo >= 1", "A1 D4"},
        {"Prezzo * 4 XOR Codice = 'B2'", "A1 D4 E5"},
        {"(Prezzo < 1 XOR Prezzo IS NULL) AND Codice <> 'A1'", "B2"},
        {"Codice = 'A1' XOR Prezzo < 1 XOR Descrizione LIKE 'V%'", "A1 B2 E5"},
        {"Codice = 'D4' OR Prezzo < 1 XOR Codice = 'B2' AND Prezzo > 0", "A1 D4"},
        {"NOT Prezzo < 1 XOR Codice = 'E5'", "D4"},
        {"Prezzo BETWEEN 0 AND 1 XOR Codice = 'A1'", "B2 E5"},
        {"IIF(Prezzo < 1 XOR Codice = 'A1', 1, 0) = 1", "B2"},
        {"Descrizione = 'Vite XOR dado' XOR Codice = 'A1'", "A1 C3"},
    };
    // Precedence is what most of these cases hinge on. In "Codice = 'D4' OR Prezzo < 1 XOR Codice
    // = 'B2' AND Prezzo > 0" the AND is taken first and is true for B2 alone; XOR then removes B2
    // from the articles under 1 and leaves A1; OR adds D4. The result is A1 and D4.
    for (const Case &c : cases) {
        // For SQLite the composer writes XOR as a comparison of two truth values, ((a) <> 0) <>
        // ((b) <> 0). Bringing each side to true or false first is what lets a plain number such
        // as Prezzo * 4 be an operand.
        const QString sql = compose(QStringLiteral("Articoli"), QStringLiteral("Codice"), oqoSimple,
                                    QString::fromUtf8(c.where), QStringLiteral("Codice"));
        QStringList expected;
        for (const QString &code : QString::fromLatin1(c.codes).split(QLatin1Char(' ')))
            expected << QStringLiteral("Codice=") + code;
        EXPECT_EQ(values(sql, {QStringLiteral("Codice")}), expected) << c.where << "\n" << sql.toStdString();
    }
}

// A field list composed for one selection serves the next selection of the
// table only where it would come out the same: the WHERE's joins, which the
// list's reference fields use instead of their own sub-queries; the
// original criteria, which its sub-query functions repeat; and the join
// switches, which choose the kind of its joins. Each second selection must
// read as it reads composed from nothing, and select its own rows.
TEST_P(ComposedQueries, AFieldListServesAnotherSelectionOnlyWhereItWouldComeOutTheSame)
{
    // Has to come before the loop, which turns the switch in both directions.
    const ValidParentsRestored restored;
    struct Case {
        const char *fields;
        // The first selection is composed only to leave a field list behind; its rows are never
        // read. The second is the one under test.
        const char *first;
        // The pairs are chosen so that a list wrongly reused gives wrong values. _GroupCount()
        // over "Totale > 0" would count 4 documents, while "Totale > 50" has 2. The sum of totals
        // under 200 is 100 + 40 + 10 = 150 over all the documents, but 40 + 10 = 50 over "Numero >
        // 2".
        const char *second;
        // True only in the last case, where both criteria are the same and the switch is the one
        // thing that differs between the two compositions.
        bool outerParents; // the second selection composed with parents joined as outer joins
        QStringList names;
        QStringList rows;
    };
    const Case cases[] = {
        {"", "Numero > 1", "Numero < 3", false, {"Numero", "Cliente"}, {"Numero=1 Cliente=Rossi SpA", "Numero=2 Cliente=Dupont SA"}},
        {"", "Numero > 0", "Cliente.RagioneSociale LIKE 'R%'", false, {"Numero", "Cliente"},
         {"Numero=1 Cliente=Rossi SpA", "Numero=3 Cliente=Rossi SpA"}},
        {"Numero, _GroupCount() AS Righe", "Totale > 0", "Totale > 50", false, {"Numero", "Righe"},
         {"Numero=1 Righe=2", "Numero=2 Righe=2"}},
        {"Numero, _QueryValue(SUM(Totale), Totale < 200) AS Piccoli", "Numero > 0", "Numero > 2", false,
         {"Numero", "Piccoli"}, {"Numero=3 Piccoli=50", "Numero=4 Piccoli=50"}},
        {"", "Numero > 2", "Numero > 2", true, {"Numero", "Cliente"}, {"Numero=3 Cliente=Rossi SpA", "Numero=4 Cliente=Dupont SA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fields << " | " << c.first << " | " << c.second);
        // Always complete and always ordered by Numero, so the two texts of a case differ only in
        // the criterion and in the state of the switch.
        const auto selection = [&](const char *where) {
            return table(QStringLiteral("Documenti"))
                ->ComposeQueryStringEx(QString::fromUtf8(c.fields), 0, oqoComplete, vybDefault, vybDefault, false, false,
                                       {}, QString::fromUtf8(where), QStringLiteral("Numero"), {}, 0, {},
                                       com::Variant::missing(), false, false, false, false, kind, {}, false);
        };
        // Set again for each case, because the one before may have left it off. The first text is
        // composed afresh, so the list left for the second one comes from this case and from this
        // state of the switch.
        clsKestrel::setUseQueryValidParents(true);
        const QString first = afresh([&] { return selection(c.first); });
        // The switch is turned between the two compositions, with no notice that the definitions
        // changed. The composer has to notice it without help.
        clsKestrel::setUseQueryValidParents(!c.outerParents);
        // Must be composed before the call to afresh() in the next line, which would throw away
        // the very list whose reuse is being tested.
        const QString second = selection(c.second);
        EXPECT_EQ(second, afresh([&] { return selection(c.second); }));
        if (c.outerParents) {
            // Proves that the case tests something: if the switch left the text as it was,
            // equality with the fresh text would hold even for a list reused by mistake.
            EXPECT_NE(second, first) << "the switch changes the list";
        }
        // Equal texts are not enough, since both could be wrong in the same way, so the rows are
        // checked as well.
        EXPECT_EQ(values(second, c.names), c.rows) << second.toStdString();
    }
}

// Every complete field list of a table with a multiple reference names the
// reference's count. Naming it must leave the declarations as they are, or
// no text or field list kept for the table would ever serve it again; its
// column is made anew only when what it is made from (the table's levels)
// moves, and it still counts after a declaration changes.
TEST_P(ComposedQueries, TheCountOfAMultipleReferenceLeavesTheDeclarationsAsTheyAre)
{
    // The table and its reference are held for the whole test, so the changes of declaration below
    // are made on the same objects the compositions read.
    const auto documents = table(QStringLiteral("Documenti"));
    const auto articles = documents->References()->Item(QStringLiteral("Articoli"));
    const auto complete = [&] { return compose(QStringLiteral("Documenti"), {}, oqoComplete, {}, QStringLiteral("Numero")); };
    // Document 1 has two articles, document 2 has one, the others none. A document without
    // articles gives 0, not null, because the column is a COUNT in a sub-query.
    const QStringList counts{QStringLiteral("Numero=1 N_Articoli=2"), QStringLiteral("Numero=2 N_Articoli=1"),
                             QStringLiteral("Numero=3 N_Articoli=0"), QStringLiteral("Numero=4 N_Articoli=0")};
    const QString first = complete();
    // Read after the first composition, so whatever that one had to make is already there. From
    // here to the comparison nothing may move the generation: not a second composition, not
    // opening a data source, not refreshing it.
    const uint64_t generation = kestrel::definitionsGeneration();

    const QString second = complete();
    // A data source follows another path to the same column, through its own query and its reading
    // of the row, and is checked for leaving the generation alone too.
    auto ds = documents->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero = 1"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("N_Articoli")).toLong(), 2);
    ds->Refresh(false, true);
    EXPECT_EQ(kestrel::definitionsGeneration(), generation);
    EXPECT_EQ(second, first);
    // Two calls in a row must hand out the same column, not two equal ones: a column built at each
    // call would be a new object each time.
    EXPECT_EQ(articles->CountColumn(), articles->CountColumn());

    // From here on the declarations do change. The reference's Info is not among the things the
    // column is made from; the table's level for viewing, set next, is.
    articles->setInfo(QStringLiteral("Articoli del documento"));
    documents->setUALevelForView(krulUserDownLevel1);
    // The column must follow the table's new level as soon as it is asked for, without a
    // composition in between.
    EXPECT_EQ(articles->CountColumn()->UALevelForView(), krulUserDownLevel1);
    const QString changed = complete();
    EXPECT_EQ(values(changed, {QStringLiteral("Numero"), QStringLiteral("N_Articoli")}), counts) << changed.toStdString();
    // The data source was opened before the changes, and a refresh must still find the count
    // through it.
    ds->Refresh(false, true);
    EXPECT_EQ(ds->ColValue(QStringLiteral("N_Articoli")).toLong(), 2);
}

// The composed texts of selections of many shapes, as they are written: the
// reference fields' sub-queries, the count of the multiple reference, the
// parents' joins, paths three references deep in the fields, criteria and
// order, the caller's items in front of every field, expressions the
// translator rewrites (IIF, concatenation, XOR, BETWEEN, LIKE, IN, IS NULL),
// the sub-query functions, GROUP BY and the row limit, DISTINCT. Aliases
// name their tables and references, whatever numbers the definitions gave
// them. Each text also runs.
TEST_P(ComposedQueries, SelectionsOfEveryShapeComposeTheirTextsAsWritten)
{
    // One selection and the exact text expected for each engine. The comparison is character by
    // character, blanks included, such as the two after DISTINCT, so a change in how the composer
    // spaces its output has to be carried over to these texts.
    struct Shape {
        // The table is looked up by the name given here, which may differ from the one in the SQL:
        // "Città" is found and written as Citta. The accent is why the names are read as UTF-8. An
        // empty field list asks for the level's own fields, and items put beside "*" come first in
        // the SELECT.
        const char *table, *fields;
        // The complete level adds sub-queries for the reference's description and for the count of
        // the articles; the simple one keeps only OID_Cliente for the customer. With a plain field
        // list both add OID and vy_Signature, while a DISTINCT or grouped list gets neither, since
        // extra columns would change which rows count as equal.
        Kestrel_QueryOptions level;
        // The criterion is written inside one pair of parentheses. With no order given, the
        // complete level uses one of its own, as in ORDER BY Citta.[Nome], and the simple level
        // writes none.
        const char *where, *orderBy;
        // Matters for Clienti: with 2 the columns of Soggetti are joined in under the plain alias
        // Soggetti, because a parent is part of the row and not reached through a reference.
        int32_t parents;
        const char *groupBy;
        // 0 means no limit. Any other number here ends the text with LIMIT, in the same form for
        // both engines.
        int32_t maxRows;
        // The dialects differ in more than the square brackets. IIF stays as it is for SQLite and
        // becomes CASE WHEN for MariaDB, the date is '2021-01-01 00:00:00' in one and {d
        // '2021-01-01'} in the other, and XOR is rewritten only for SQLite.
        const char *sqlite, *mariadb;
    };
    // Each text is a run of adjacent literals that the compiler joins, broken at a fixed width and
    // often in the middle of a name. Only the comma parts the SQLite text from the MariaDB one:
    // without it the two would become one string and the last member would be left null.
    const Shape shapes[] = {
        {"Documenti", "", oqoComplete, "", "Numero", 0, "", 0,
         "SELECT Documenti.[Numero],Documenti.[Data],Documenti.[Totale],(SELECT R{Documenti.Cliente}TBL_{Soggetti}"
         ".[RagioneSociale] FROM Clienti AS [R{Documenti.Cliente}TBL_{Clienti}] INNER JOIN Soggetti AS [R{Document"
         "i.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.Clie"
         "nte}TBL_{Soggetti}.[OID]) WHERE Documenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) AS [Cli"
         "ente],Documenti.[OID_Cliente] AS [OID_Cliente],(SELECT COUNT(R{Documenti.Articoli}TBL_{Articoli}.[OID]) "
         "FROM vy_xr_DocumentiArticoli AS [R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_"
         "xr_DocumentiArticoli}] INNER JOIN Articoli AS [R{Documenti.Articoli}TBL_{Articoli}] ON (R{Documenti.Arti"
         "coli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.[OID_ReferencedTable]=R{Doc"
         "umenti.Articoli}TBL_{Articoli}.[OID]) WHERE R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTab"
         "le}TBL_{vy_xr_DocumentiArticoli}.[OID_ContainerTable]=Documenti.[OID]) AS [N_Articoli],Documenti.[OID] A"
         "S [OID],Documenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] ORDER BY Documenti.[Num"
         "ero]",
         "SELECT Documenti.Numero,Documenti.Data,Documenti.Totale,(SELECT R{Documenti.Cliente}TBL_{Soggetti}.Ragio"
         "neSociale FROM Clienti AS R{Documenti.Cliente}TBL_{Clienti} INNER JOIN Soggetti AS R{Documenti.Cliente}T"
         "BL_{Soggetti} ON (R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Sogge"
         "tti}.OID) WHERE Documenti.OID_Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) AS Cliente,Documenti.OID_Cl"
         "iente AS OID_Cliente,(SELECT COUNT(R{Documenti.Articoli}TBL_{Articoli}.OID) FROM vy_xr_DocumentiArticoli"
         " AS R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli} INNER J"
         "OIN Articoli AS R{Documenti.Articoli}TBL_{Articoli} ON (R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.R"
         "eferencedTable}TBL_{vy_xr_DocumentiArticoli}.OID_ReferencedTable=R{Documenti.Articoli}TBL_{Articoli}.OID"
         ") WHERE R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.OID"
         "_ContainerTable=Documenti.OID) AS N_Articoli,Documenti.OID AS OID,Documenti.vy_Signature AS vy_Signature"
         " FROM Documenti AS Documenti ORDER BY Documenti.Numero"},
        {"Documenti", "Numero, Cliente.Citta.Nazione.Descrizione AS Paese", oqoComplete, "Cliente.Citta.Nazione.Codice='IT'", "Numero", 0, "", 0,
         "SELECT Documenti.[Numero], R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[Descrizio"
         "ne] AS [Paese],Documenti.[OID_Cliente] AS [OID_Cliente],Documenti.[OID] AS [OID],Documenti.[vy_Signature"
         "] AS [vy_Signature] FROM Documenti AS [Documenti] INNER JOIN Clienti AS [R{Documenti.Cliente}TBL_{Client"
         "i}] ON (Documenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) INNER JOIN Soggetti AS [R{Docum"
         "enti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.C"
         "liente}TBL_{Soggetti}.[OID]) INNER JOIN Citta AS [R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}] ON ("
         "R{Documenti.Cliente}TBL_{Soggetti}.[OID_Citta]=R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID]) I"
         "NNER JOIN Nazioni AS [R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}] ON (R{Document"
         "i.Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID_Nazione]=R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazion"
         "e}TBL_{Nazioni}.[OID]) WHERE (R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[Codice"
         "]='IT') ORDER BY Documenti.[Numero]",
         "SELECT Documenti.Numero, R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.Descrizione "
         "AS Paese,Documenti.OID_Cliente AS OID_Cliente,Documenti.OID AS OID,Documenti.vy_Signature AS vy_Signatur"
         "e FROM Documenti AS Documenti INNER JOIN Clienti AS R{Documenti.Cliente}TBL_{Clienti} ON (Documenti.OID_"
         "Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) INNER JOIN Soggetti AS R{Documenti.Cliente}TBL_{Soggetti}"
         " ON (R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) INN"
         "ER JOIN Citta AS R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta} ON (R{Documenti.Cliente}TBL_{Soggetti}"
         ".OID_Citta=R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.OID) INNER JOIN Nazioni AS R{Documenti.Clien"
         "te}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni} ON (R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.O"
         "ID_Nazione=R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.OID) WHERE (R{Documenti.Cl"
         "iente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.Codice='IT') ORDER BY Documenti.Numero"},
        {"Clienti", "", oqoComplete, "", "Fido", 2, "", 0,
         "SELECT Clienti.[Fido],Clienti.[Attivo],Clienti.[OID_vyParent_Soggetti] AS [OID_vyParent_Soggetti],Sogget"
         "ti.[RagioneSociale],(SELECT R{Soggetti.Citta}TBL_{Citta}.[Nome] FROM Citta AS [R{Soggetti.Citta}TBL_{Cit"
         "ta}] WHERE Soggetti.[OID_Citta]=R{Soggetti.Citta}TBL_{Citta}.[OID]) AS [Citta],Soggetti.[OID_Citta] AS ["
         "OID_Citta],Clienti.[OID] AS [OID],Clienti.[vy_Signature] AS [vy_Signature] FROM Clienti AS [Clienti] INN"
         "ER JOIN Soggetti AS [Soggetti] ON (Clienti.[OID_vyParent_Soggetti]=Soggetti.[OID]) ORDER BY Clienti.[Fid"
         "o]",
         "SELECT Clienti.Fido,Clienti.Attivo,Clienti.OID_vyParent_Soggetti AS OID_vyParent_Soggetti,Soggetti.Ragio"
         "neSociale,(SELECT R{Soggetti.Citta}TBL_{Citta}.Nome FROM Citta AS R{Soggetti.Citta}TBL_{Citta} WHERE Sog"
         "getti.OID_Citta=R{Soggetti.Citta}TBL_{Citta}.OID) AS Citta,Soggetti.OID_Citta AS OID_Citta,Clienti.OID A"
         "S OID,Clienti.vy_Signature AS vy_Signature FROM Clienti AS Clienti INNER JOIN Soggetti AS Soggetti ON (C"
         "lienti.OID_vyParent_Soggetti=Soggetti.OID) ORDER BY Clienti.Fido"},
        {"Documenti", "Numero, IIF(Totale > 50, 'Alto', 'Basso') AS Fascia, Cliente.RagioneSociale & ' n.' & Numero AS Titolo", oqoComplete, "Data >= #01/01/2021# AND Cliente.Attivo", "Numero", 0, "", 0,
         "SELECT Documenti.[Numero], IIF(Documenti.[Totale] > 50, 'Alto', 'Basso') AS Fascia, (SELECT R{Documenti."
         "Cliente}TBL_{Soggetti}.[RagioneSociale] FROM Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] WHERE R{Do"
         "cumenti.Cliente}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) || ' n.'"
         " || Documenti.[Numero] AS [Titolo],Documenti.[OID_Cliente] AS [OID_Cliente],Documenti.[OID] AS [OID],Doc"
         "umenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] INNER JOIN Clienti AS [R{Documenti"
         ".Cliente}TBL_{Clienti}] ON (Documenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) WHERE (Docu"
         "menti.[Data] >= '2021-01-01 00:00:00' AND (R{Documenti.Cliente}TBL_{Clienti}.[Attivo]<>0)<>0) ORDER BY D"
         "ocumenti.[Numero]",
         "SELECT Documenti.Numero, CASE WHEN Documenti.Totale > 50 THEN  'Alto' ELSE  'Basso' END  AS Fascia, (SEL"
         "ECT R{Documenti.Cliente}TBL_{Soggetti}.RagioneSociale FROM Soggetti AS R{Documenti.Cliente}TBL_{Soggetti"
         "} WHERE R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) "
         "|| ' n.' || Documenti.Numero AS Titolo,Documenti.OID_Cliente AS OID_Cliente,Documenti.OID AS OID,Documen"
         "ti.vy_Signature AS vy_Signature FROM Documenti AS Documenti INNER JOIN Clienti AS R{Documenti.Cliente}TB"
         "L_{Clienti} ON (Documenti.OID_Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) WHERE (Documenti.Data >= {d"
         " '2021-01-01'} AND R{Documenti.Cliente}TBL_{Clienti}.Attivo<>0) ORDER BY Documenti.Numero"},
        {"Articoli", "Codice", oqoSimple, "Prezzo < 1 XOR Codice = 'A1' OR Descrizione LIKE 'V%' AND NOT Prezzo IS NULL", "Codice", 0, "", 0,
         "SELECT Articoli.[Codice],Articoli.[OID] AS [OID],Articoli.[vy_Signature] AS [vy_Signature] FROM Articoli"
         " AS [Articoli] WHERE ((((Articoli.[Prezzo] < 1) <> 0) <> ((Articoli.[Codice] = 'A1') <> 0)) OR Articoli."
         "[Descrizione] LIKE 'V%' AND NOT Articoli.[Prezzo] IS NULL) ORDER BY Articoli.[Codice]",
         "SELECT Articoli.Codice,Articoli.OID AS OID,Articoli.vy_Signature AS vy_Signature FROM Articoli AS Artico"
         "li WHERE (Articoli.Prezzo < 1 XOR Articoli.Codice = 'A1' OR Articoli.Descrizione LIKE 'V%' AND NOT Artic"
         "oli.Prezzo IS NULL) ORDER BY Articoli.Codice"},
        {"Documenti", "OID_Cliente, SUM(Totale) AS Somma", oqoComplete, "Totale > 0", "OID_Cliente", 0, "OID_Cliente", 2,
         "SELECT Documenti.[OID_Cliente], SUM(Documenti.[Totale]) AS Somma FROM Documenti AS [Documenti] WHERE (Do"
         "cumenti.[Totale] > 0) GROUP BY Documenti.[OID_Cliente] ORDER BY Documenti.[OID_Cliente] LIMIT 2",
         "SELECT Documenti.OID_Cliente, SUM(Documenti.Totale) AS Somma FROM Documenti AS Documenti WHERE (Document"
         "i.Totale > 0) GROUP BY Documenti.OID_Cliente ORDER BY Documenti.OID_Cliente LIMIT 2"},
        {"Documenti", "*, Cliente.Citta.Nome", oqoComplete, "Numero BETWEEN 1 AND 3", "Cliente.RagioneSociale, Numero DESC", 0, "", 0,
         "SELECT (SELECT (SELECT R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.[Nome] FROM Citta AS [R{Document"
         "i.Cliente}R{Soggetti.Citta}TBL_{Citta}] WHERE R{Documenti.Cliente}TBL_{Soggetti}.[OID_Citta]=R{Documenti"
         ".Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID]) FROM Clienti AS [R{Documenti.Cliente}TBL_{Clienti}] INNER J"
         "OIN Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent"
         "_Soggetti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) WHERE Documenti.[OID_Cliente]=R{Documenti.Cliente}T"
         "BL_{Clienti}.[OID]) AS [Nome],Documenti.[Numero],Documenti.[Data],Documenti.[Totale],(SELECT R{Documenti"
         ".Cliente}TBL_{Soggetti}.[RagioneSociale] FROM Clienti AS [R{Documenti.Cliente}TBL_{Clienti}] INNER JOIN "
         "Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Sog"
         "getti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) WHERE Documenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{"
         "Clienti}.[OID]) AS [Cliente],Documenti.[OID_Cliente] AS [OID_Cliente],(SELECT COUNT(R{Documenti.Articoli"
         "}TBL_{Articoli}.[OID]) FROM vy_xr_DocumentiArticoli AS [R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.R"
         "eferencedTable}TBL_{vy_xr_DocumentiArticoli}] INNER JOIN Articoli AS [R{Documenti.Articoli}TBL_{Articoli"
         "}] ON (R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.[OID"
         "_ReferencedTable]=R{Documenti.Articoli}TBL_{Articoli}.[OID]) WHERE R{Documenti.Articoli}C{vy_xr_Document"
         "iArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.[OID_ContainerTable]=Documenti.[OID]) AS [N_Arti"
         "coli],Documenti.[OID] AS [OID],Documenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] "
         "INNER JOIN Clienti AS [R{Documenti.Cliente}TBL_{Clienti}] ON (Documenti.[OID_Cliente]=R{Documenti.Client"
         "e}TBL_{Clienti}.[OID]) INNER JOIN Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Clien"
         "te}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) WHERE (Documenti.[Num"
         "ero] BETWEEN 1 AND 3) ORDER BY R{Documenti.Cliente}TBL_{Soggetti}.[RagioneSociale],Documenti.[Numero] DE"
         "SC",
         "SELECT (SELECT (SELECT R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.Nome FROM Citta AS R{Documenti.C"
         "liente}R{Soggetti.Citta}TBL_{Citta} WHERE R{Documenti.Cliente}TBL_{Soggetti}.OID_Citta=R{Documenti.Clien"
         "te}R{Soggetti.Citta}TBL_{Citta}.OID) FROM Clienti AS R{Documenti.Cliente}TBL_{Clienti} INNER JOIN Sogget"
         "ti AS R{Documenti.Cliente}TBL_{Soggetti} ON (R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{D"
         "ocumenti.Cliente}TBL_{Soggetti}.OID) WHERE Documenti.OID_Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) "
         "AS Nome,Documenti.Numero,Documenti.Data,Documenti.Totale,(SELECT R{Documenti.Cliente}TBL_{Soggetti}.Ragi"
         "oneSociale FROM Clienti AS R{Documenti.Cliente}TBL_{Clienti} INNER JOIN Soggetti AS R{Documenti.Cliente}"
         "TBL_{Soggetti} ON (R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Sogg"
         "etti}.OID) WHERE Documenti.OID_Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) AS Cliente,Documenti.OID_C"
         "liente AS OID_Cliente,(SELECT COUNT(R{Documenti.Articoli}TBL_{Articoli}.OID) FROM vy_xr_DocumentiArticol"
         "i AS R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli} INNER "
         "JOIN Articoli AS R{Documenti.Articoli}TBL_{Articoli} ON (R{Documenti.Articoli}C{vy_xr_DocumentiArticoli."
         "ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.OID_ReferencedTable=R{Documenti.Articoli}TBL_{Articoli}.OI"
         "D) WHERE R{Documenti.Articoli}C{vy_xr_DocumentiArticoli.ReferencedTable}TBL_{vy_xr_DocumentiArticoli}.OI"
         "D_ContainerTable=Documenti.OID) AS N_Articoli,Documenti.OID AS OID,Documenti.vy_Signature AS vy_Signatur"
         "e FROM Documenti AS Documenti INNER JOIN Clienti AS R{Documenti.Cliente}TBL_{Clienti} ON (Documenti.OID_"
         "Cliente=R{Documenti.Cliente}TBL_{Clienti}.OID) INNER JOIN Soggetti AS R{Documenti.Cliente}TBL_{Soggetti}"
         " ON (R{Documenti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) WHE"
         "RE (Documenti.Numero BETWEEN 1 AND 3) ORDER BY R{Documenti.Cliente}TBL_{Soggetti}.RagioneSociale,Documen"
         "ti.Numero DESC"},
        {"Documenti", "Numero, _QueryValue(SUM(Totale), Totale > 50) AS Grandi, _GroupCount() AS Righe", oqoComplete, "Cliente.Citta.Nazione.Codice='IT' OR Totale > 200", "Numero", 0, "", 0,
         "SELECT Documenti.[Numero], (SELECT SUM(sq_TBL_{Documenti}.[Totale]) FROM Documenti AS [sq_TBL_{Documenti"
         "}] INNER JOIN Clienti AS [sq_R{Documenti.Cliente}TBL_{Clienti}] ON (sq_TBL_{Documenti}.[OID_Cliente]=sq_"
         "R{Documenti.Cliente}TBL_{Clienti}.[OID]) INNER JOIN Soggetti AS [sq_R{Documenti.Cliente}TBL_{Soggetti}] "
         "ON (sq_R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Soggetti]=sq_R{Documenti.Cliente}TBL_{Soggetti}.["
         "OID]) INNER JOIN Citta AS [sq_R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}] ON (sq_R{Documenti.Clien"
         "te}TBL_{Soggetti}.[OID_Citta]=sq_R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID]) INNER JOIN Nazi"
         "oni AS [sq_R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}] ON (sq_R{Documenti.Client"
         "e}R{Soggetti.Citta}TBL_{Citta}.[OID_Nazione]=sq_R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL"
         "_{Nazioni}.[OID]) WHERE ((sq_R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[Codice]"
         "='IT' OR sq_TBL_{Documenti}.[Totale] > 200) AND (sq_TBL_{Documenti}.[Totale] > 50))) AS Grandi, (SELECT "
         "COUNT(*) FROM Documenti AS [Documenti] INNER JOIN Clienti AS [R{Documenti.Cliente}TBL_{Clienti}] ON (Doc"
         "umenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) INNER JOIN Soggetti AS [R{Documenti.Client"
         "e}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.Cliente}TBL_"
         "{Soggetti}.[OID]) INNER JOIN Citta AS [R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}] ON (R{Documenti"
         ".Cliente}TBL_{Soggetti}.[OID_Citta]=R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID]) INNER JOIN N"
         "azioni AS [R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}] ON (R{Documenti.Cliente}R"
         "{Soggetti.Citta}TBL_{Citta}.[OID_Nazione]=R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazi"
         "oni}.[OID]) WHERE (R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[Codice]='IT' OR D"
         "ocumenti.[Totale] > 200)) AS Righe,Documenti.[OID_Cliente] AS [OID_Cliente],Documenti.[OID] AS [OID],Doc"
         "umenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] INNER JOIN Clienti AS [R{Documenti"
         ".Cliente}TBL_{Clienti}] ON (Documenti.[OID_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) INNER JOIN "
         "Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cliente}TBL_{Clienti}.[OID_vyParent_Sog"
         "getti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) INNER JOIN Citta AS [R{Documenti.Cliente}R{Soggetti.Cit"
         "ta}TBL_{Citta}] ON (R{Documenti.Cliente}TBL_{Soggetti}.[OID_Citta]=R{Documenti.Cliente}R{Soggetti.Citta}"
         "TBL_{Citta}.[OID]) INNER JOIN Nazioni AS [R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazi"
         "oni}] ON (R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.[OID_Nazione]=R{Documenti.Cliente}R{Soggetti."
         "Citta}R{Citta.Nazione}TBL_{Nazioni}.[OID]) WHERE (R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}T"
         "BL_{Nazioni}.[Codice]='IT' OR Documenti.[Totale] > 200) ORDER BY Documenti.[Numero]",
         "SELECT Documenti.Numero, (SELECT SUM(sq_TBL_{Documenti}.Totale) FROM Documenti AS sq_TBL_{Documenti} INN"
         "ER JOIN Clienti AS sq_R{Documenti.Cliente}TBL_{Clienti} ON (sq_TBL_{Documenti}.OID_Cliente=sq_R{Document"
         "i.Cliente}TBL_{Clienti}.OID) INNER JOIN Soggetti AS sq_R{Documenti.Cliente}TBL_{Soggetti} ON (sq_R{Docum"
         "enti.Cliente}TBL_{Clienti}.OID_vyParent_Soggetti=sq_R{Documenti.Cliente}TBL_{Soggetti}.OID) INNER JOIN C"
         "itta AS sq_R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta} ON (sq_R{Documenti.Cliente}TBL_{Soggetti}.OI"
         "D_Citta=sq_R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.OID) INNER JOIN Nazioni AS sq_R{Documenti.Cl"
         "iente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni} ON (sq_R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Ci"
         "tta}.OID_Nazione=sq_R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.OID) WHERE ((sq_R"
         "{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.Codice='IT' OR sq_TBL_{Documenti}.Tota"
         "le > 200) AND (sq_TBL_{Documenti}.Totale > 50))) AS Grandi, (SELECT COUNT(*) FROM Documenti AS Documenti"
         " INNER JOIN Clienti AS R{Documenti.Cliente}TBL_{Clienti} ON (Documenti.OID_Cliente=R{Documenti.Cliente}T"
         "BL_{Clienti}.OID) INNER JOIN Soggetti AS R{Documenti.Cliente}TBL_{Soggetti} ON (R{Documenti.Cliente}TBL_"
         "{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) INNER JOIN Citta AS R{Documenti."
         "Cliente}R{Soggetti.Citta}TBL_{Citta} ON (R{Documenti.Cliente}TBL_{Soggetti}.OID_Citta=R{Documenti.Client"
         "e}R{Soggetti.Citta}TBL_{Citta}.OID) INNER JOIN Nazioni AS R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.N"
         "azione}TBL_{Nazioni} ON (R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.OID_Nazione=R{Documenti.Client"
         "e}R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.OID) WHERE (R{Documenti.Cliente}R{Soggetti.Citta}R{Citt"
         "a.Nazione}TBL_{Nazioni}.Codice='IT' OR Documenti.Totale > 200)) AS Righe,Documenti.OID_Cliente AS OID_Cl"
         "iente,Documenti.OID AS OID,Documenti.vy_Signature AS vy_Signature FROM Documenti AS Documenti INNER JOIN"
         " Clienti AS R{Documenti.Cliente}TBL_{Clienti} ON (Documenti.OID_Cliente=R{Documenti.Cliente}TBL_{Clienti"
         "}.OID) INNER JOIN Soggetti AS R{Documenti.Cliente}TBL_{Soggetti} ON (R{Documenti.Cliente}TBL_{Clienti}.O"
         "ID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) INNER JOIN Citta AS R{Documenti.Cliente}R{S"
         "oggetti.Citta}TBL_{Citta} ON (R{Documenti.Cliente}TBL_{Soggetti}.OID_Citta=R{Documenti.Cliente}R{Soggett"
         "i.Citta}TBL_{Citta}.OID) INNER JOIN Nazioni AS R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}TBL_"
         "{Nazioni} ON (R{Documenti.Cliente}R{Soggetti.Citta}TBL_{Citta}.OID_Nazione=R{Documenti.Cliente}R{Soggett"
         "i.Citta}R{Citta.Nazione}TBL_{Nazioni}.OID) WHERE (R{Documenti.Cliente}R{Soggetti.Citta}R{Citta.Nazione}T"
         "BL_{Nazioni}.Codice='IT' OR Documenti.Totale > 200) ORDER BY Documenti.Numero"},
        {"Documenti", "DISTINCT Cliente", oqoSimple, "", "", 0, "", 0,
         "SELECT DISTINCT  (SELECT R{Documenti.Cliente}TBL_{Soggetti}.[RagioneSociale] FROM Clienti AS [R{Document"
         "i.Cliente}TBL_{Clienti}] INNER JOIN Soggetti AS [R{Documenti.Cliente}TBL_{Soggetti}] ON (R{Documenti.Cli"
         "ente}TBL_{Clienti}.[OID_vyParent_Soggetti]=R{Documenti.Cliente}TBL_{Soggetti}.[OID]) WHERE Documenti.[OI"
         "D_Cliente]=R{Documenti.Cliente}TBL_{Clienti}.[OID]) AS [Cliente] FROM Documenti AS [Documenti]",
         "SELECT DISTINCT  (SELECT R{Documenti.Cliente}TBL_{Soggetti}.RagioneSociale FROM Clienti AS R{Documenti.C"
         "liente}TBL_{Clienti} INNER JOIN Soggetti AS R{Documenti.Cliente}TBL_{Soggetti} ON (R{Documenti.Cliente}T"
         "BL_{Clienti}.OID_vyParent_Soggetti=R{Documenti.Cliente}TBL_{Soggetti}.OID) WHERE Documenti.OID_Cliente=R"
         "{Documenti.Cliente}TBL_{Clienti}.OID) AS Cliente FROM Documenti AS Documenti"},
        {"Città", "", oqoComplete, "Nazione.Codice IN ('IT', 'FR') AND Nome <> 'X'", "", 0, "", 3,
         "SELECT Citta.[Nome],R{Citta.Nazione}TBL_{Nazioni}.[Descrizione] AS [Nazione],R{Citta.Nazione}TBL_{Nazion"
         "i}.[Codice] AS [Cod_Nazione],Citta.[OID_Nazione] AS [OID_Nazione],Citta.[OID] AS [OID],Citta.[vy_Signatu"
         "re] AS [vy_Signature] FROM Citta AS [Citta] INNER JOIN Nazioni AS [R{Citta.Nazione}TBL_{Nazioni}] ON (Ci"
         "tta.[OID_Nazione]=R{Citta.Nazione}TBL_{Nazioni}.[OID]) WHERE (R{Citta.Nazione}TBL_{Nazioni}.[Codice] IN "
         "('IT', 'FR') AND Citta.[Nome] <> 'X') ORDER BY Citta.[Nome] LIMIT 3",
         "SELECT Citta.Nome,R{Citta.Nazione}TBL_{Nazioni}.Descrizione AS Nazione,R{Citta.Nazione}TBL_{Nazioni}.Cod"
         "ice AS Cod_Nazione,Citta.OID_Nazione AS OID_Nazione,Citta.OID AS OID,Citta.vy_Signature AS vy_Signature "
         "FROM Citta AS Citta INNER JOIN Nazioni AS R{Citta.Nazione}TBL_{Nazioni} ON (Citta.OID_Nazione=R{Citta.Na"
         "zione}TBL_{Nazioni}.OID) WHERE (R{Citta.Nazione}TBL_{Nazioni}.Codice IN ('IT', 'FR') AND Citta.Nome <> '"
         "X') ORDER BY Citta.Nome LIMIT 3"},
        {"Documenti", "*", oqoSimple, "OID IN (1,2) AND (Totale > 0 OR Data IS NULL)", "", 1, "", 0,
         "SELECT Documenti.[Numero],Documenti.[Data],Documenti.[Totale],Documenti.[OID_Cliente] AS [OID_Cliente],D"
         "ocumenti.[OID] AS [OID],Documenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] WHERE ("
         "Documenti.[OID] IN (1,2) AND (Documenti.[Totale] > 0 OR Documenti.[Data] IS NULL))",
         "SELECT Documenti.Numero,Documenti.Data,Documenti.Totale,Documenti.OID_Cliente AS OID_Cliente,Documenti.O"
         "ID AS OID,Documenti.vy_Signature AS vy_Signature FROM Documenti AS Documenti WHERE (Documenti.OID IN (1,"
         "2) AND (Documenti.Totale > 0 OR Documenti.Data IS NULL))"},
        {"Clienti", "RagioneSociale, Citta.Nazione", oqoComplete, "Fido > 0", "RagioneSociale", 2, "", 0,
         "SELECT Soggetti.[RagioneSociale], (SELECT (SELECT R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[Descri"
         "zione] FROM Nazioni AS [R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}] WHERE R{Soggetti.Citta}TBL_{Citt"
         "a}.[OID_Nazione]=R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.[OID]) FROM Citta AS [R{Soggetti.Citta}T"
         "BL_{Citta}] WHERE Soggetti.[OID_Citta]=R{Soggetti.Citta}TBL_{Citta}.[OID]) AS [Nazione],Clienti.[OID_vyP"
         "arent_Soggetti] AS [OID_vyParent_Soggetti],Soggetti.[OID_Citta] AS [OID_Citta],Clienti.[OID] AS [OID],Cl"
         "ienti.[vy_Signature] AS [vy_Signature] FROM Clienti AS [Clienti] INNER JOIN Soggetti AS [Soggetti] ON (C"
         "lienti.[OID_vyParent_Soggetti]=Soggetti.[OID]) WHERE (Clienti.[Fido] > 0) ORDER BY Soggetti.[RagioneSoci"
         "ale]",
         "SELECT Soggetti.RagioneSociale, (SELECT (SELECT R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.Descrizio"
         "ne FROM Nazioni AS R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni} WHERE R{Soggetti.Citta}TBL_{Citta}.OID"
         "_Nazione=R{Soggetti.Citta}R{Citta.Nazione}TBL_{Nazioni}.OID) FROM Citta AS R{Soggetti.Citta}TBL_{Citta} "
         "WHERE Soggetti.OID_Citta=R{Soggetti.Citta}TBL_{Citta}.OID) AS Nazione,Clienti.OID_vyParent_Soggetti AS O"
         "ID_vyParent_Soggetti,Soggetti.OID_Citta AS OID_Citta,Clienti.OID AS OID,Clienti.vy_Signature AS vy_Signa"
         "ture FROM Clienti AS Clienti INNER JOIN Soggetti AS Soggetti ON (Clienti.OID_vyParent_Soggetti=Soggetti."
         "OID) WHERE (Clienti.Fido > 0) ORDER BY Soggetti.RagioneSociale"},
    };
    for (const Shape &c : shapes) {
        SCOPED_TRACE(::testing::Message() << c.table << " | " << c.fields << " | " << c.where);
        const QString text = compose(QString::fromUtf8(c.table), QString::fromUtf8(c.fields), c.level,
                                     QString::fromUtf8(c.where), QString::fromUtf8(c.orderBy), c.parents,
                                     QString::fromUtf8(c.groupBy), c.maxRows);
        // The numbers are replaced by names only for the comparison. Any engine but SQLite is held
        // to the MariaDB text.
        EXPECT_EQ(aliasesNamed(text), QString::fromUtf8(kind == krxtSQLite ? c.sqlite : c.mariadb));
        // Runs the text as composed, with its real aliases, so that a text that matches but isn't
        // valid SQL for the engine still fails. The rows aren't looked at here.
        EXPECT_NO_THROW(admin->query(text)) << text.toStdString();
    }
}

// A container's rows are read by their own selection and the container's
// criterion, which is not repeated where the selection already is that
// criterion, however its blanks and letter case are written.
TEST_P(ComposedQueries, AContainersCriterionIsNotRepeatedInASelectionThatIsIt)
{
    // Selects one document, so the articles' data source has a container row to take its criterion
    // from. It is tied to that row through GetReference, not opened on the table Articoli
    // directly.
    auto documents = table(QStringLiteral("Documenti"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero = 1"));
    auto rows = documents->GetReference(QStringLiteral("Articoli"));
    const QString container = rows->GetQueryWhereContainer(kind);
    // Stops the test at once when there is no criterion, because every expected text below is
    // built from it and would mean nothing if it were empty.
    ASSERT_FALSE(container.isEmpty());
    // The same criterion in lower case, with blanks around the equals signs and at both ends. It
    // has to be recognised as the same, and the caller's spelling is what must come back.
    const QString respelled = QLatin1Char(' ') + container.toLower().replace(QLatin1Char('='), QStringLiteral(" = ")) + QLatin1Char(' ');
    // The selection passed in and the whole WHERE expected. When the two are equal, the
    // container's criterion was recognised and not added again.
    struct Case {
        QString selection;
        QString where;
    };
    // The fourth case adds a 0 to the criterion: it starts with the same characters but is another
    // condition, so comparing only the beginning would wrongly drop the container's part.
    // Selections that differ are joined to it by AND, each side in its own parentheses, so that an
    // OR inside the selection could not escape the container.
    const Case cases[] = {
        {container, container},
        {respelled, respelled},
        {QStringLiteral("Codice = 'A1'"), QStringLiteral("(Codice = 'A1') AND (") + container + QLatin1Char(')')},
        {container + QStringLiteral("0"), QLatin1Char('(') + container + QStringLiteral("0) AND (") + container + QLatin1Char(')')},
        {QStringLiteral("Descrizione = 'Città'"), QStringLiteral("(Descrizione = 'Città') AND (") + container + QLatin1Char(')')},
    };
    // The selection is passed for this call alone, so one data source serves all the cases.
    for (const Case &c : cases)
        EXPECT_EQ(rows->GetQueryWhereEx(false, com::Variant(c.selection), kind, {}), c.where) << c.selection.toStdString();
    QStringList read = values(rows->GetQueryString(), {QStringLiteral("Codice")});
    // Sorted here because this test is about which articles are read, not about their order.
    // Document 1 has A1 and B2.
    read.sort();
    EXPECT_EQ(read, (QStringList{QStringLiteral("Codice=A1"), QStringLiteral("Codice=B2")}));
}

// A container's criterion is kept from one composition to the next (a walk
// over the elements asks for it at every move) while what it is made of
// stays. Each step changes one of those: the container's row, a value in that
// row, a row being added and the elements it is given; the kept criterion
// must then be the one composed afresh and select that row's elements.
TEST_P(ComposedQueries, AKeptContainersCriterionFollowsTheContainersRow)
{
    // Documents 1 and 2, so there is a second row to move to. The sources of the articles and of
    // the customer are taken once, before any step, and the same two objects must follow the
    // container through all of them.
    auto documents = table(QStringLiteral("Documenti"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero <= 2"));
    auto articles = documents->GetReference(QStringLiteral("Articoli"));
    auto customer = documents->GetReference(QStringLiteral("Cliente"));
    // Composes the source's query anew at each call and gives the values sorted and joined by
    // commas, or an empty string when no row is selected. That empty string is what the steps on a
    // new document expect.
    const auto read = [&](clsDataSource &rows, const QString &column) {
        QStringList found = values(rows.GetQueryString(), {column});
        found.sort();
        return found.join(QLatin1Char(','));
    };
    // A change and what both sources must read after it. The steps are not independent: each
    // starts from the state the previous one left, so their order can't be changed.
    struct Step {
        const char *what;
        std::function<void()> act;
        // Two expectations for each step, because a change often touches one source only. Giving
        // the document another customer changes the customer read and leaves the articles alone.
        const char *articles, *customer;
    };
    // The path of the values: document 1 has A1 and B2 and customer Rossi; document 2 has A1 and
    // Dupont. Setting Cliente to "OID:1" and then "OID:2" picks the customer by its identifier.
    // The new document starts with neither articles nor customer, takes articles 2 and 1 (B2, then
    // A1), and cancelling it brings back document 2 with A1 and Dupont.
    const Step steps[] = {
        {"first document", [&] { documents->RowFirst(); }, "Codice=A1,Codice=B2", "RagioneSociale=Rossi SpA"},
        {"second document", [&] { documents->RowNext(); }, "Codice=A1", "RagioneSociale=Dupont SA"},
        {"its customer changed", [&] { documents->setColValue(QStringLiteral("Cliente"), QStringLiteral("OID:1")); },
         "Codice=A1", "RagioneSociale=Rossi SpA"},
        {"and back", [&] { documents->setColValue(QStringLiteral("Cliente"), QStringLiteral("OID:2")); }, "Codice=A1",
         "RagioneSociale=Dupont SA"},
        {"a new document", [&] { documents->NewRow(); }, "", ""},
        {"given an article", [&] { documents->SetReferenceByRowOID(QStringLiteral("Articoli"), 2); }, "Codice=B2", ""},
        {"and another", [&] { documents->SetReferenceByRowOID(QStringLiteral("Articoli"), 1); },
         "Codice=A1,Codice=B2", ""},
        {"dropped", [&] { documents->CancelRow(); }, "Codice=A1", "RagioneSociale=Dupont SA"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);

        // The change goes through the documents' source alone; the two dependent sources are never
        // told to refresh.
        step.act();

        for (clsDataSource *rows : {articles.get(), customer.get()}) {
            // Asked for before afresh() is called on the same source, since that call makes what
            // was kept useless.
            const QString kept = rows->GetQueryWhereContainer(kind);
            EXPECT_EQ(kept, afresh([&] { return rows->GetQueryWhereContainer(kind); }));
        }
        // The criterion may equal the fresh one and still select the wrong rows, so the elements
        // are read from the engine at every step.
        EXPECT_EQ(read(*articles, QStringLiteral("Codice")), QString::fromUtf8(step.articles));
        EXPECT_EQ(read(*customer, QStringLiteral("RagioneSociale")), QString::fromUtf8(step.customer));
    }
}

// A data source's kept query text follows the join switches too.
TEST_P(ComposedQueries, AKeptQueryTextFollowsTheJoinSwitches)
{
    const ValidParentsRestored restored;
    auto ds = table(QStringLiteral("Documenti"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero > 2"));
    // Composed with the switch as the test finds it. The test expects it to be on: the last
    // comparison sets it to true and wants this same text back.
    const QString inner = ds->GetQueryString();
    clsKestrel::setUseQueryValidParents(false);
    // The same data source, with nothing changed on it, must give another text only because the
    // switch was turned.
    const QString outer = ds->GetQueryString();
    EXPECT_NE(outer, inner);
    EXPECT_EQ(outer, afresh([&] { return ds->GetQueryString(); }));
    clsKestrel::setUseQueryValidParents(true);
    // Turning the switch back must bring back the first text, so a text kept while it was off
    // can't be served now that it is on.
    EXPECT_EQ(ds->GetQueryString(), inner);
}

// Makes one copy of every test above for each engine in kEngines, with engineName giving the
// suffix of its name. A TEST_P without an instantiation never runs, so an engine is added to these
// tests by adding it to that list.
INSTANTIATE_TEST_SUITE_P(Engines, ComposedQueries, ::testing::ValuesIn(kEngines), engineName);
