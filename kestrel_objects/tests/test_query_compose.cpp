// Composed queries run on SQLite and MariaDB: each information level, the
// parent levels, a data path three references deep, query expressions with
// IIF, dates, concatenation and the sub-query functions, the error of a
// path that names nothing, and what a field list or a text kept from an
// earlier composition serves.

#include "query_fixture.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/hearing_p.h"
#include "util/modGlobal_errors.h"

using namespace querytest;

namespace {

/// The rows of a query as "name=value" pairs of the columns asked for.
QStringList valuesOf(ado::engine::Connection &cn, const QString &sql, const QStringList &names)
{
    auto rs = cn.query(sql);
    std::vector<int> positions;
    for (const QString &name : names) {
        int found = -1;
        for (int i = 0; i < int(rs->columns().size()); ++i) {
            if (rs->columns()[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
        }
        positions.push_back(found);
    }
    QStringList rows;
    while (rs->next()) {
        QStringList row;
        for (size_t i = 0; i < positions.size(); ++i) {
            if (positions[i] < 0) {
                row << names[qsizetype(i)] + QStringLiteral("=<missing>");
                continue;
            }
            const com::Variant v = rs->value(positions[i]);
            row << names[qsizetype(i)] + QLatin1Char('=') + (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << row.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace

class ComposedQueries : public QueryArchive {
protected:
    /// The SELECT of a table in the archive's own dialect.
    QString compose(const QString &tableName, const QString &fields, Kestrel_QueryOptions level,
                    const QString &where = {}, const QString &orderBy = {}, int32_t parents = 0,
                    const QString &groupBy = {}, int32_t maxRows = 0)
    {
        return table(tableName)->ComposeQueryStringEx(fields, parents, level, vybDefault, vybDefault, false, false, {},
                                                      where, orderBy, groupBy, maxRows, {}, com::Variant::missing(),
                                                      false, false, false, false, kind, {}, false);
    }
    QStringList values(const QString &sql, const QStringList &names) { return valuesOf(*admin, sql, names); }
    /// What `compose` gives with nothing kept from an earlier composition.
    template <typename Compose> QString afresh(Compose &&compose)
    {
        kestrel::noteDefinitionsChanged();
        return compose();
    }
};

/// The join switch the tests turn, put back as it was.
struct ValidParentsRestored {
    const bool valid = clsKestrel::UseQueryValidParents();
    ~ValidParentsRestored() { clsKestrel::setUseQueryValidParents(valid); }
};

TEST_P(ComposedQueries, EachInformationLevelReturnsTheDocuments)
{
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

TEST_P(ComposedQueries, ParentLevelsBringTheParentsColumns)
{
    const QString own = compose(QStringLiteral("Clienti"), {}, oqoComplete, {}, QStringLiteral("Fido"), 1);
    const QString withParent = compose(QStringLiteral("Clienti"), {}, oqoComplete, {}, QStringLiteral("Fido"), 2);

    EXPECT_EQ(values(own, {QStringLiteral("Fido"), QStringLiteral("RagioneSociale")}),
              (QStringList{QStringLiteral("Fido=500 RagioneSociale=<missing>"),
                           QStringLiteral("Fido=1000 RagioneSociale=<missing>")}))
        << own.toStdString();
    EXPECT_EQ(values(withParent, {QStringLiteral("Fido"), QStringLiteral("RagioneSociale"), QStringLiteral("Citta")}),
              (QStringList{QStringLiteral("Fido=500 RagioneSociale=Dupont SA Citta=Parigi"),
                           QStringLiteral("Fido=1000 RagioneSociale=Rossi SpA Citta=Roma")}))
        << withParent.toStdString();
}

TEST_P(ComposedQueries, DataPathsThreeReferencesDeepAreJoined)
{
    const QString sql = compose(QStringLiteral("Documenti"),
                                QStringLiteral("Numero, Cliente.Citta.Nazione.Descrizione AS Paese"), oqoComplete,
                                QStringLiteral("Cliente.Citta.Nazione.Codice='IT'"), QStringLiteral("Numero"));

    EXPECT_EQ(values(sql, {QStringLiteral("Numero"), QStringLiteral("Paese")}),
              (QStringList{QStringLiteral("Numero=1 Paese=Italia"), QStringLiteral("Numero=3 Paese=Italia")}))
        << sql.toStdString();
}

TEST_P(ComposedQueries, ExpressionsWithIifDatesAndConcatenationRun)
{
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
    const com::ComError e = raisedError([&] {
        compose(QStringLiteral("Documenti"), {}, oqoSimple, QStringLiteral("Cliente.Citta.Provincia = 'RM'"));
    });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("[Cliente.Citta.Provincia]"))) << e.description().toStdString();
    EXPECT_TRUE(modGlobal::GetErrorTrail().startsWith(QStringLiteral("[Cliente.Citta.Provincia] in [Documenti], ")))
        << modGlobal::GetErrorTrail().toStdString();
}

// XOR as MariaDB reads it: below comparisons, LIKE, NOT and AND, above OR;
// a NULL operand gives NULL and any number but zero is true. Each engine
// selects the same articles.
TEST_P(ComposedQueries, ExclusiveOrSelectsTheSameRowsOnEveryEngine)
{
    admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES "
                                  "(3, 'C3', 'Vite XOR dado', NULL), (4, 'D4', 'Bullone', 2), (5, 'E5', 'Vite lunga', 1)"));
    struct Case {
        const char *where;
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
    for (const Case &c : cases) {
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
    const ValidParentsRestored restored;
    struct Case {
        const char *fields;
        const char *first;
        const char *second;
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
        const auto selection = [&](const char *where) {
            return table(QStringLiteral("Documenti"))
                ->ComposeQueryStringEx(QString::fromUtf8(c.fields), 0, oqoComplete, vybDefault, vybDefault, false, false,
                                       {}, QString::fromUtf8(where), QStringLiteral("Numero"), {}, 0, {},
                                       com::Variant::missing(), false, false, false, false, kind, {}, false);
        };
        clsKestrel::setUseQueryValidParents(true);
        const QString first = afresh([&] { return selection(c.first); });
        clsKestrel::setUseQueryValidParents(!c.outerParents);
        const QString second = selection(c.second);
        EXPECT_EQ(second, afresh([&] { return selection(c.second); }));
        if (c.outerParents) {
            EXPECT_NE(second, first) << "the switch changes the list";
        }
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
    const auto documents = table(QStringLiteral("Documenti"));
    const auto articles = documents->References()->Item(QStringLiteral("Articoli"));
    const auto complete = [&] { return compose(QStringLiteral("Documenti"), {}, oqoComplete, {}, QStringLiteral("Numero")); };
    const QStringList counts{QStringLiteral("Numero=1 N_Articoli=2"), QStringLiteral("Numero=2 N_Articoli=1"),
                             QStringLiteral("Numero=3 N_Articoli=0"), QStringLiteral("Numero=4 N_Articoli=0")};
    const QString first = complete();
    const uint64_t generation = kestrel::definitionsGeneration();

    const QString second = complete();
    auto ds = documents->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero = 1"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("N_Articoli")).toLong(), 2);
    ds->Refresh(false, true);
    EXPECT_EQ(kestrel::definitionsGeneration(), generation);
    EXPECT_EQ(second, first);
    EXPECT_EQ(articles->CountColumn(), articles->CountColumn());

    articles->setInfo(QStringLiteral("Articoli del documento"));
    documents->setUALevelForView(krulUserDownLevel1);
    EXPECT_EQ(articles->CountColumn()->UALevelForView(), krulUserDownLevel1);
    const QString changed = complete();
    EXPECT_EQ(values(changed, {QStringLiteral("Numero"), QStringLiteral("N_Articoli")}), counts) << changed.toStdString();
    ds->Refresh(false, true);
    EXPECT_EQ(ds->ColValue(QStringLiteral("N_Articoli")).toLong(), 2);
}

// A data source's kept query text follows the join switches too.
TEST_P(ComposedQueries, AKeptQueryTextFollowsTheJoinSwitches)
{
    const ValidParentsRestored restored;
    auto ds = table(QStringLiteral("Documenti"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("Numero > 2"));
    const QString inner = ds->GetQueryString();
    clsKestrel::setUseQueryValidParents(false);
    const QString outer = ds->GetQueryString();
    EXPECT_NE(outer, inner);
    EXPECT_EQ(outer, afresh([&] { return ds->GetQueryString(); }));
    clsKestrel::setUseQueryValidParents(true);
    EXPECT_EQ(ds->GetQueryString(), inner);
}

INSTANTIATE_TEST_SUITE_P(Engines, ComposedQueries, ::testing::ValuesIn(kEngines), engineName);
