// What the SQLite engine has read of the schema, asked by name, across the
// tables and indexes its own connection makes, a rollback of them, and
// another connection's changes: every ask gives what the whole rowset of
// that kind gives under the name.

#include "AdoTestSupport.h"
#include "SqliteFileTest.h"
#include "testing/FileSizeLimit.h"

#include <QFileInfo>
#include <QStringList>

#include <functional>

using namespace ado::engine;
using namespace adotest;
using com::Variant;

namespace {

class SqliteOwnChanges : public SqliteFileTest {
protected:
    static QString text(const SchemaRow &row)
    {
        QStringList cells;
        for (const Variant &v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return cells.join(QLatin1Char('|'));
    }
    /// The rows of `kind` asked for under `name` at restriction `at`.
    QStringList asked(SchemaKind kind, size_t at, const QString &name)
    {
        std::vector<Variant> restrictions(at + 1);
        restrictions[at] = Variant(name);
        QStringList out;
        for (const auto &row : cn->schema(kind, restrictions)) out << text(row);
        return out;
    }
    /// The rows of the whole rowset of `kind` whose cell `column` is `name`.
    QStringList whole(SchemaKind kind, size_t column, const QString &name)
    {
        QStringList out;
        for (const auto &row : cn->schema(kind, {}))
            if (row[column].toString().compare(name, Qt::CaseInsensitive) == 0) out << text(row);
        return out;
    }
    /// Tables, their columns and indexes, and indexes of a name, each asked
    /// by name, against the whole rowsets.
    void expectAsWhole(const std::vector<const char *> &tables, const std::vector<const char *> &indexes, const char *what)
    {
        for (const char *t : tables) {
            const QString name = QString::fromUtf8(t);
            EXPECT_EQ(asked(SchemaKind::Tables, 2, name), whole(SchemaKind::Tables, 2, name)) << what << ": table " << t;
            EXPECT_EQ(asked(SchemaKind::Columns, 2, name), whole(SchemaKind::Columns, 2, name)) << what << ": columns " << t;
            EXPECT_EQ(asked(SchemaKind::Indexes, 4, name), whole(SchemaKind::Indexes, 2, name)) << what << ": indexes of " << t;
        }
        for (const char *i : indexes) {
            const QString name = QString::fromUtf8(i);
            EXPECT_EQ(asked(SchemaKind::Indexes, 2, name), whole(SchemaKind::Indexes, 5, name)) << what << ": index " << i;
        }
    }
    /// Whether the table is listed when asked for by name.
    bool listed(const char *table) { return !asked(SchemaKind::Tables, 2, QString::fromUtf8(table)).isEmpty(); }
    /// The tables reporting an index of that name, comma-separated.
    QString reporting(const char *index)
    {
        QStringList out;
        const Variant restrictions[] = {Variant(), Variant(), Variant(QString::fromUtf8(index))};
        for (const auto &row : cn->schema(SchemaKind::Indexes, restrictions)) out << row[2].toString();
        out.removeDuplicates();
        return out.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(SqliteOwnChanges, InATransactionEveryTableAndIndexMadeHereIsSeenAtTheNextAsk)
{
    cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT, CONSTRAINT UnicoCodice UNIQUE (Codice))"));
    const std::vector<const char *> tables = {"Articoli", "Clienti", "CLIENTI", "Righe", "Contatori", "sqlite_sequence",
                                              "Provvisoria", "Vista", "Città", "Scorte", "SCORTE", "\u017Fcorte",
                                              "Agenti", "Zone"};
    const std::vector<const char *> indexes = {"UnicoCodice", "UnicoNome", "ix_Nome", "IX_NOME", "ix_Riga", "ChiaveRighe",
                                               "PrimaryKey", "Provvisoria", "ix_Città", "ix_Agenti", "ux_Zona"};
    // Everything asked once before: what is kept must follow.
    expectAsWhole(tables, indexes, "before");
    cn->beginTransaction();
    struct Step {
        const char *what;
        const char *sql;
    };
    const Step steps[] = {
        {"a table with a named key", "CREATE TABLE Clienti (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT UnicoNome UNIQUE (Nome))"},
        {"an index", "CREATE INDEX ix_Nome ON Clienti (Nome, OID)"},
        {"a unique index", "CREATE UNIQUE INDEX \"ix_Città\" ON Articoli (Codice, OID)"},
        {"a table whose key has a name", "CREATE TABLE Righe (OID INTEGER, Riga INTEGER, CONSTRAINT ChiaveRighe PRIMARY KEY (OID, Riga))"},
        {"an index in lower case", "create index ix_Riga on Righe (Riga)"},
        {"a table made again if it is not there", "CREATE TABLE IF NOT EXISTS Clienti (OID INTEGER PRIMARY KEY)"},
        {"a numbering table, which makes SQLite's own", "CREATE TABLE Contatori (OID INTEGER PRIMARY KEY AUTOINCREMENT, N INT)"},
        {"a temporary table", "CREATE TEMP TABLE Provvisoria (OID INTEGER PRIMARY KEY, Provvisoria TEXT)"},
        {"a view naming an index name", "CREATE VIEW Vista AS SELECT Nome AS ix_Riga FROM Clienti"},
        {"a column added", "ALTER TABLE Righe ADD COLUMN UnicoCodice TEXT"},
        {"a table of a non-ASCII name", "CREATE TABLE \"CITTÀ\" (OID INTEGER PRIMARY KEY, Nome TEXT)"},
        // Beyond ASCII only U+017F and U+212A fold into it ("s" and "k").
        {"a table whose name folds into an ASCII one", "CREATE TABLE \"\u017Fcorte\" (OID INTEGER PRIMARY KEY)"},
        {"the ASCII one", "CREATE TABLE Scorte (OID INTEGER PRIMARY KEY, Nota TEXT)"},
        {"a table and its indexes made one after the other",
         "CREATE TABLE Agenti (OID INTEGER PRIMARY KEY, Nome TEXT, Zona TEXT); CREATE INDEX ix_Agenti ON Agenti (Nome); "
         "CREATE UNIQUE INDEX ux_Zona ON Agenti (Zona, OID); CREATE TABLE Zone (OID INTEGER PRIMARY KEY, ux_Zona TEXT)"},
        {"an index dropped", "DROP INDEX ix_Nome"},
        {"a table dropped", "DROP TABLE Contatori"},
        {"a table made after a drop", "CREATE TABLE Contatori (OID INTEGER PRIMARY KEY, PrimaryKey TEXT)"},
    };
    for (const Step &step : steps) {
        for (const QString &statement : QString::fromUtf8(step.sql).split(QStringLiteral("; "))) cn->execute(statement);
        expectAsWhole(tables, indexes, step.what);
    }
    cn->commit();
    expectAsWhole(tables, indexes, "committed");
    EXPECT_EQ(reporting("UnicoNome"), QStringLiteral("Clienti"));
    EXPECT_EQ(reporting("ix_Riga"), QStringLiteral("Righe"));
    EXPECT_EQ(reporting("ix_Nome"), QString());
    EXPECT_TRUE(listed("città"));
    EXPECT_EQ(reporting("ux_Zona"), QStringLiteral("Agenti"));
    EXPECT_EQ(asked(SchemaKind::Tables, 2, QStringLiteral("SCORTE")).size(), 2);
}

// What a table or an index made here adds is worked out from its text
// where SQLite keeps that as given, and read where it does not: either way
// each ask gives what the whole rowsets give, inside the transaction and
// on another connection once it is committed.
TEST_F(SqliteOwnChanges, EveryTableAndIndexMadeHereIsAskedAsTheSchemaHoldsItHoweverItsTextIsWritten)
{
    cn->execute(QStringLiteral("CREATE TABLE Ombra (N INTEGER PRIMARY KEY, Nota TEXT)"));
    cn->execute(QStringLiteral("CREATE TEMP TABLE Ombra (N INTEGER PRIMARY KEY)"));
    const std::vector<const char *> tables = {"Ordini \"Speciali\"", "Righe", "RIGHE", "Codici", "Numeri", "Città",
                                              "Contatori", "sqlite_sequence", "Listini", "Altro", "Ultima", "Ombra",
                                              "Unici", "Pagamenti", "Grande", "Note", "Nul"};
    const std::vector<const char *> indexes = {"ix_Righe", "ix Codici", "PrimaryKey", "sqlite_autoindex_Righe_1",
                                               "sqlite_autoindex_Codici_1", "ix_Ultima", "ux_Listini",
                                               "sqlite_autoindex_Unici_1", "ix_Numeri", "PK_Pagamenti", "ix_Grande"};
    expectAsWhole(tables, indexes, "before");
    cn->beginTransaction();
    // Read in the transaction: its own changes can be followed from the first.
    expectAsWhole(tables, indexes, "begun");
    struct Step {
        const char *what;
        const char *sql;
        /// An index no table of sqlite_master reports after the step.
        const char *unreported = nullptr;
    };
    const Step steps[] = {
        {"a quoted name with quotes in it, a column whose name holds a keyword",
         "CREATE TABLE \"Ordini \"\"Speciali\"\"\" (OID INTEGER PRIMARY KEY, Descrizione TEXT COLLATE NOCASE DEFAULT 'a, b')"},
        {"a key of two columns", "CREATE TABLE Righe (Documento TEXT NOT NULL, Riga INTEGER, PRIMARY KEY (Documento, Riga))"},
        {"a key of text", "CREATE TABLE Codici (Codice VARCHAR(10) PRIMARY KEY, Nota TEXT)"},
        {"the row id declared in lower case", "CREATE TABLE Numeri (N integer PRIMARY KEY, Testo TEXT)"},
        {"a name beyond ASCII", "CREATE TABLE Città (OID INTEGER PRIMARY KEY, Nome TEXT)"},
        {"an index on its table named in other letters", "CREATE INDEX ix_Righe ON righe (Riga)"},
        {"a quoted index name", "CREATE UNIQUE INDEX \"ix Codici\" ON \"Codici\" (Nota, Codice)"},
        {"an index on a table a temporary one hides", "CREATE INDEX ix_Ombra ON Ombra (N)", "ix_Ombra"},
        {"the first numbering table, which makes SQLite's own", "CREATE TABLE Contatori (OID INTEGER PRIMARY KEY AUTOINCREMENT)"},
        {"a numbering table", "CREATE TABLE Listini (OID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT)"},
        {"a unique index after it", "CREATE UNIQUE INDEX ux_Listini ON Listini (Codice)"},
        {"a table with a unique constraint", "CREATE TABLE Unici (OID INTEGER PRIMARY KEY, Codice TEXT UNIQUE)"},
        {"a key in descending order", "CREATE TABLE Altro (N INTEGER PRIMARY KEY DESC)"},
        {"a table with a comment", "CREATE TABLE Ultima (OID INTEGER PRIMARY KEY /* PRIMARY KEY (Nota) */, Nota TEXT)"},
        {"an index with a space before its columns", "CREATE INDEX ix_Ultima ON Ultima  (Nota)"},
        {"an index on a row id", "CREATE INDEX ix_Numeri ON NUMERI (N, Testo)"},
        {"a numbering key named in its column's clause, as the catalog writes it",
         "CREATE TABLE \"Pagamenti\" (\"OID\" INTEGER CONSTRAINT \"PK_Pagamenti\" PRIMARY KEY AUTOINCREMENT, "
         "\"Descrizione\" VARCHAR(50) COLLATE NOCASE DEFAULT 'Contanti')"},
        {"a key's words in a text only", "CREATE TABLE Note (Testo TEXT DEFAULT '(a INTEGER PRIMARY KEY')"},
        {"a key of a type that ends in INTEGER", "CREATE TABLE Grande (N BIG INTEGER PRIMARY KEY, T TEXT)"},
        {"an index on it", "CREATE INDEX \"ix_Grande\" ON \"GRANDE\" (T)"},
    };
    for (const Step &step : steps) {
        cn->execute(QString::fromUtf8(step.sql));
        expectAsWhole(tables, indexes, step.what);
        // Only the temporary table has it: sqlite_master holds no row of it
        // (the whole rowset reads the temporary table under the name).
        if (step.unreported) EXPECT_EQ(reporting(step.unreported), QString()) << step.what;
    }
    // SQLite reads a statement up to a NUL and leaves the rest unread: the
    // table is what it read, with no key.
    cn->execute(QStringLiteral("CREATE TABLE Nul (a TEXT)") + QChar(0) + QStringLiteral(", PRIMARY KEY (a))"));
    expectAsWhole(tables, indexes, "a text with a NUL in it");
    EXPECT_EQ(reporting("ix_Ombra"), QString());
    EXPECT_EQ(reporting("ix Codici"), QStringLiteral("Codici"));
    EXPECT_EQ(reporting("ix_Righe"), QStringLiteral("Righe"));
    cn->commit();
    const auto other = open();
    for (const char *t : tables) {
        const QString name = QString::fromUtf8(t);
        const Variant restrictions[] = {Variant(), Variant(), Variant(name)};
        const Variant byTable[] = {Variant(), Variant(), Variant(), Variant(), Variant(name)};
        for (const auto &[kind, asked] : {std::pair{SchemaKind::Tables, std::span<const Variant>(restrictions)},
                                          std::pair{SchemaKind::Columns, std::span<const Variant>(restrictions)},
                                          std::pair{SchemaKind::Indexes, std::span<const Variant>(byTable)}}) {
            QStringList here, there;
            for (const auto &row : cn->schema(kind, asked)) here << text(row);
            for (const auto &row : other->schema(kind, asked)) there << text(row);
            // The temporary table is this connection's alone.
            if (name == QLatin1String("Ombra")) continue;
            EXPECT_EQ(here, there) << t << " " << int(kind);
        }
    }
    for (const char *i : indexes) {
        const Variant restrictions[] = {Variant(), Variant(), Variant(QString::fromUtf8(i))};
        QStringList here, there;
        for (const auto &row : cn->schema(SchemaKind::Indexes, restrictions)) here << text(row);
        for (const auto &row : other->schema(SchemaKind::Indexes, restrictions)) there << text(row);
        EXPECT_EQ(here, there) << i;
    }
}

TEST_F(SqliteOwnChanges, ATableMadeHereAndTakenBackIsNotSeenWhenAnotherConnectionBringsTheVersionBack)
{
    // A rollback puts the schema's version back; another connection's as
    // many changes then reach the version the table was seen under.
    struct Case {
        const char *what;
        std::vector<const char *> begin, end;
    };
    const Case cases[] = {
        {"the transaction rolled back", {}, {}},
        {"a savepoint rolled back, then the transaction committed", {"SAVEPOINT bozza"},
         {"ROLLBACK TO bozza", "RELEASE bozza"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString draft = QStringLiteral("Bozze%1").arg(n), key = QStringLiteral("NomeBozza%1").arg(n);
        const QString other = QStringLiteral("Clienti%1").arg(n++);
        const QByteArray draftName = draft.toUtf8(), keyName = key.toUtf8(), otherName = other.toUtf8();
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), QString()) << c.what;
        cn->beginTransaction();
        for (const char *sql : c.begin) cn->execute(QString::fromUtf8(sql));
        cn->execute(QStringLiteral("CREATE TABLE %1 (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT %2 UNIQUE (Nome))").arg(draft, key));
        cn->execute(QStringLiteral("CREATE INDEX ix_%1 ON %1 (Nome)").arg(draft));
        EXPECT_TRUE(listed(draftName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), draft) << c.what;
        if (c.end.empty()) {
            cn->rollback();
        } else {
            for (const char *sql : c.end) cn->execute(QString::fromUtf8(sql));
            cn->commit();
        }
        auto elsewhere = open();
        elsewhere->execute(QStringLiteral("CREATE TABLE %1 (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT %2 UNIQUE (Nome))").arg(other, key));
        elsewhere->execute(QStringLiteral("CREATE INDEX ix_%1 ON %1 (Nome)").arg(other));
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        EXPECT_TRUE(listed(otherName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), other) << c.what;
        expectAsWhole({draftName.constData(), otherName.constData()}, {keyName.constData()}, c.what);
    }
}

TEST_F(SqliteOwnChanges, ATableMadeHereAndTakenBackByAnyTextIsNotSeenWhenAnotherConnectionDropsOneMeanwhile)
{
    // Taken back by texts the statement road does not tell from others, or
    // by the engine itself: what this connection read of the schema after
    // its own change is read again once its transaction has ended, whatever
    // another connection then changes.
    struct Case {
        const char *what;
        const char *back; // nullptr: the engine rolls the transaction back itself
        bool askBetween;
    };
    const Case cases[] = {
        {"a savepoint taken back in a text of two statements", "ROLLBACK TO bozza; RELEASE bozza", false},
        {"a savepoint taken back by a text beginning with a comment", "/* indietro */ ROLLBACK TO bozza", true},
        {"a savepoint taken back, the draft asked between", "ROLLBACK TO bozza; RELEASE bozza", true},
        {"the transaction rolled back by the engine on a statement's failure", nullptr, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString old = QStringLiteral("Vecchia%1").arg(n), draft = QStringLiteral("Bozze%1").arg(n++);
        const QByteArray oldName = old.toUtf8(), draftName = draft.toUtf8();
        cn->execute(QStringLiteral("CREATE TABLE %1 (a, CONSTRAINT ux_%1 UNIQUE (a))").arg(old));
        EXPECT_TRUE(listed(oldName.constData())) << c.what;
        cn->beginTransaction();
        cn->execute(QStringLiteral("SAVEPOINT bozza"));
        cn->execute(QStringLiteral("CREATE TABLE %1 (a)").arg(draft));
        if (c.askBetween) EXPECT_TRUE(listed(draftName.constData())) << c.what;
        if (c.back) {
            cn->execute(QString::fromUtf8(c.back));
            cn->commit();
        } else {
            // A full disk rolls the whole transaction back: a write past the
            // page limit the file is held to stands for it.
            cn->execute(QStringLiteral("CREATE TABLE Pieno%1 (t)").arg(n));
            cn->execute(QStringLiteral("PRAGMA max_page_count = 1"));
            EXPECT_THROW(cn->execute(QStringLiteral("INSERT INTO Pieno%1 VALUES (randomblob(100000))").arg(n)), com::ComError);
            cn->execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            if (cn->inTransaction()) cn->rollback();
        }
        open()->execute(QStringLiteral("DROP TABLE %1").arg(old));
        EXPECT_FALSE(listed(oldName.constData())) << c.what;
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        const QByteArray key = ("ux_" + old).toUtf8();
        expectAsWhole({oldName.constData(), draftName.constData()}, {key.constData()}, c.what);
    }
}

TEST_F(SqliteOwnChanges, InsideTheTransactionATakingBackAndAChangeInAnyTextAreHeardAtOnce)
{
    // A savepoint taken back puts the version back, a change of this
    // connection brings it forward again: neither may go unheard, whatever
    // text it stands in, or the older readings would pass for current.
    struct Case {
        const char *what, *back, *change;
        bool backFails;
    };
    const Case cases[] = {
        {"in texts of several statements, the first failing after the taking back",
         "ROLLBACK TO bozza; INSERT INTO Manca VALUES (1)", "INSERT INTO Righe%1 VALUES (1); DROP TABLE %2", true},
        {"each after a comment", "/* indietro */ ROLLBACK TO bozza", "-- via Righe%1\n DROP TABLE %2", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString old = QStringLiteral("Vecchia%1").arg(n), draft = QStringLiteral("Bozze%1").arg(n);
        const QByteArray oldName = old.toUtf8(), draftName = draft.toUtf8();
        cn->execute(QStringLiteral("CREATE TABLE %1 (a, CONSTRAINT ux_%1 UNIQUE (a))").arg(old));
        cn->execute(QStringLiteral("CREATE TABLE Righe%1 (a)").arg(n));
        cn->beginTransaction();
        cn->execute(QStringLiteral("SAVEPOINT bozza"));
        const QByteArray key = ("ux_" + old).toUtf8();
        EXPECT_TRUE(listed(oldName.constData())) << c.what;
        EXPECT_EQ(reporting(key.constData()), old) << c.what;
        cn->execute(QStringLiteral("CREATE TABLE %1 (a)").arg(draft));
        if (c.backFails) EXPECT_THROW(cn->execute(QString::fromUtf8(c.back)), com::ComError) << c.what;
        else cn->execute(QString::fromUtf8(c.back));
        cn->execute(QString::fromUtf8(c.change).arg(n).arg(old));
        EXPECT_FALSE(listed(oldName.constData())) << c.what;
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        expectAsWhole({oldName.constData(), draftName.constData()}, {key.constData()}, c.what);
        cn->rollback();
        ++n;
    }
}

TEST_F(SqliteOwnChanges, InATransactionThatWritesAChangeByAnyRoadIsHeardAtTheNextAsk)
{
    // While the transaction writes, the schema's version is read again only
    // after a statement has stepped: a change by any road, and its taking
    // back, is seen at the next ask of the table and its indexes.
    struct Road {
        const char *what;
        std::function<void(const QString &)> run;
    };
    const Road roads[] = {
        {"a statement", [&](const QString &sql) { cn->execute(sql); }},
        {"a text of several statements", [&](const QString &sql) { cn->execute(QStringLiteral("SELECT 1; ") + sql); }},
        {"a query", [&](const QString &sql) { (void)cn->query(sql); }},
    };
    cn->execute(QStringLiteral("CREATE TABLE Misure (a, b)"));
    cn->execute(QStringLiteral("CREATE INDEX ix_Misure ON Misure (a)"));
    cn->execute(QStringLiteral("INSERT INTO Misure VALUES (1, 2), (3, 4)"));
    int n = 0;
    for (const Road &road : roads) {
        const QByteArray table = QStringLiteral("Bozze%1").arg(n).toUtf8(), index = QStringLiteral("ix_Bozze%1").arg(n).toUtf8();
        cn->beginTransaction();
        EXPECT_FALSE(listed(table.constData())) << road.what;
        cn->execute(QStringLiteral("SAVEPOINT bozza"));
        road.run(QStringLiteral("CREATE TABLE %1 (a, b)").arg(QString::fromUtf8(table)));
        EXPECT_TRUE(listed(table.constData())) << road.what;
        road.run(QStringLiteral("CREATE INDEX %1 ON %2 (b)").arg(QString::fromUtf8(index), QString::fromUtf8(table)));
        EXPECT_EQ(reporting(index.constData()), QString::fromUtf8(table)) << road.what;
        expectAsWhole({table.constData()}, {index.constData()}, road.what);
        road.run(QStringLiteral("ROLLBACK TO bozza"));
        EXPECT_FALSE(listed(table.constData())) << road.what << ": taken back";
        EXPECT_EQ(reporting(index.constData()), QString()) << road.what << ": taken back";
        // A table no text names, which SQLite makes for statistics: only
        // the version tells it.
        EXPECT_FALSE(listed("sqlite_stat1")) << road.what;
        road.run(QStringLiteral("ANALYZE"));
        EXPECT_TRUE(listed("sqlite_stat1")) << road.what << ": statistics gathered";
        cn->rollback();
        EXPECT_FALSE(listed("sqlite_stat1")) << road.what << ": rolled back";
        ++n;
    }
}

TEST_F(SqliteOwnChanges, ATableMadeHereBesideAnOlderOneOfANameAlikeIsAskedWithIt)
{
    // "\u017Fcorte" and "Scorte" are one name to the handle's comparison
    // without regard to case: asked by name, both are listed.
    cn->execute(QString::fromUtf8("CREATE TABLE \"\u017Fcorte\" (a)"));
    EXPECT_EQ(reporting("zz"), QString()) << "the tables' texts read for the index names";
    cn->beginTransaction();
    cn->execute(QStringLiteral("CREATE TABLE Scorte (a)"));
    EXPECT_EQ(asked(SchemaKind::Tables, 2, QStringLiteral("Scorte")).size(), 2);
    expectAsWhole({"Scorte"}, {}, "made beside a name alike");
    cn->commit();
}

TEST_F(SqliteOwnChanges, AnotherConnectionsTableMadeBetweenTwoOfOursIsSeen)
{
    // Outside a transaction another connection may change the schema
    // between any two statements of this one.
    auto other = open();
    cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT)"));
    EXPECT_EQ(reporting("UnicoNome"), QString());
    EXPECT_FALSE(listed("Clienti"));
    other->execute(QStringLiteral("CREATE TABLE Clienti (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT UnicoNome UNIQUE (Nome))"));
    cn->execute(QStringLiteral("CREATE TABLE Fornitori (OID INTEGER PRIMARY KEY, Nome TEXT)"));
    cn->execute(QStringLiteral("CREATE INDEX ix_Fornitori ON Fornitori (Nome)"));
    EXPECT_EQ(reporting("UnicoNome"), QStringLiteral("Clienti"));
    EXPECT_TRUE(listed("Clienti"));
    EXPECT_TRUE(listed("Fornitori"));

    // Inside this one's transaction, once it has read the schema, another
    // connection's change makes this one's next change fail: what was read
    // never goes on past a change made elsewhere. A transaction the
    // connection begins holds the file from its start; one a statement
    // begins (deferred) lets the other write first.
    cn->execute(QStringLiteral("BEGIN"));
    EXPECT_EQ(reporting("ix_Zone"), QString());
    EXPECT_FALSE(listed("Zone"));
    other->execute(QStringLiteral("CREATE TABLE Zone (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT ix_Zone UNIQUE (Nome))"));
    EXPECT_ANY_THROW(cn->execute(QStringLiteral("CREATE TABLE Agenti (OID INTEGER PRIMARY KEY, Zona TEXT)")));
    cn->rollback();
    EXPECT_EQ(reporting("ix_Zone"), QStringLiteral("Zone"));
    EXPECT_TRUE(listed("Zone"));
    EXPECT_FALSE(listed("Agenti"));
    expectAsWhole({"Articoli", "Clienti", "Fornitori", "Agenti", "Zone"}, {"UnicoNome", "ix_Fornitori", "ix_Zone"}, "at the end");
}

TEST_F(SqliteOwnChanges, AnIndexNamedInATableTextIsFoundHoweverTheNameIsWritten)
{
    cn->execute(QStringLiteral("CREATE TABLE Listini (OID INTEGER PRIMARY KEY, Codice TEXT, Nome TEXT, Nota TEXT, Riga INT, "
                               "CONSTRAINT [Chiave Doppia] UNIQUE (Codice, Nome), CONSTRAINT `Unico_Codice` UNIQUE (Codice), "
                               "CONSTRAINT \"UnicoNome2\" UNIQUE (Nome), CONSTRAINT UnicoNota UNIQUE(Nota), "
                               "CONSTRAINT\"UnicoRiga\"UNIQUE(Riga))"));
    cn->execute(QStringLiteral("CREATE INDEX UnicoNome ON Listini (Nome, OID)"));
    expectAsWhole({"Listini"}, {"Chiave Doppia", "CHIAVE DOPPIA", "Chiave", "Doppia", "Unico_Codice", "UNICO_CODICE", "Unico",
                                "UnicoNome", "UnicoNome2", "unicoNOTA", "UnicoRiga", "UNIQUE", "Codice", "Nota"},
                  "the names as written");
    EXPECT_EQ(reporting("unico_codice"), QStringLiteral("Listini"));
    EXPECT_EQ(reporting("UnicoRiga"), QStringLiteral("Listini"));
    EXPECT_EQ(reporting("Chiave Doppia"), QStringLiteral("Listini"));
    EXPECT_EQ(reporting("Unico"), QString());
}

namespace {

/// The schema's version a connection sees.
int64_t versionOf(ado::engine::Connection &c)
{
    auto rs = c.query(QStringLiteral("PRAGMA schema_version"), {});
    return rs->next() ? rs->value(0).toLong() : -1;
}

/// Another connection's changes, padded with tables of its own until the
/// schema's version is `version`: what was read at that version under the
/// taken-back schema would then pass for current.
void changeElsewhereUpTo(ado::engine::Connection &other, const QString &change, int64_t version, const QString &pad)
{
    if (!change.isEmpty()) other.execute(change);
    for (int k = 0; versionOf(other) < version; ++k) other.execute(QStringLiteral("CREATE TABLE %1_%2 (a)").arg(pad).arg(k));
}

} // namespace

TEST_F(SqliteOwnChanges, WhatIsReadAfterAnyChangeOfTheSchemaInATransactionIsReadAgainOnceItIsRolledBack)
{
    // Changes inside texts of several statements, and one SQLite makes of
    // its own that no text names: the readings taken after them stand at a
    // version the rollback takes back and another connection then reaches.
    struct Case {
        const char *what, *change; // naming <old>, the older table, and <draft>
        bool changeFails;
        const char *elsewhere;     // another connection's change afterwards
    };
    const Case cases[] = {
        {"a table made by a text of several statements that then fails", "CREATE TABLE <draft> (a); SELECT * FROM Manca", true,
         "DROP TABLE <old>"},
        {"a table dropped, not at the head of a text", "SELECT 1; DROP TABLE <old>", false, "CREATE TABLE <zeta> (a)"},
        {"statistics gathered, which makes SQLite's own table", "ANALYZE", false, "DROP TABLE <old>"},
    };
    auto other = open();
    int n = 0;
    for (const Case &c : cases) {
        const QString old = QStringLiteral("Vecchia%1").arg(n), draft = QStringLiteral("Bozze%1").arg(n);
        const QByteArray oldName = old.toUtf8(), draftName = draft.toUtf8(), key = ("ux_" + old).toUtf8();
        const QString zeta = QStringLiteral("Zeta%1").arg(n);
        const QByteArray zetaName = zeta.toUtf8();
        const auto named = [&](const char *sql) {
            return QString::fromUtf8(sql).replace(QLatin1String("<old>"), old).replace(QLatin1String("<draft>"), draft)
                .replace(QLatin1String("<zeta>"), zeta);
        };
        cn->execute(QStringLiteral("CREATE TABLE %1 (a, CONSTRAINT ux_%1 UNIQUE (a))").arg(old));
        EXPECT_TRUE(listed(oldName.constData())) << c.what;
        cn->beginTransaction();
        const QString change = named(c.change);
        if (c.changeFails) {
            EXPECT_THROW(cn->execute(change), com::ComError) << c.what;
        } else {
            cn->execute(change);
        }
        // Its own reading of the version first: a text prepared again after
        // a change makes the connection forget what it read.
        const int64_t inside = versionOf(*cn);
        expectAsWhole({oldName.constData(), draftName.constData(), "sqlite_stat1"}, {key.constData()}, c.what);
        cn->rollback();
        changeElsewhereUpTo(*other, named(c.elsewhere), inside, QStringLiteral("Altra%1").arg(n));
        EXPECT_EQ(versionOf(*other), inside) << c.what << ": the version read inside is reached";
        expectAsWhole({oldName.constData(), draftName.constData(), zetaName.constData(), "sqlite_stat1"}, {key.constData()},
                      c.what);
        ++n;
    }
}

TEST_F(SqliteOwnChanges, ATableOfATransactionWhoseEndingTextTheEngineRefusedIsNotSeenAfterwards)
{
    // A full disk refuses the text that ends the transaction and rolls it
    // back, the table this connection made and followed with it.
    struct Case {
        const char *what, *begin, *end;
        bool leftOpen;   // the transaction stays open in name only
    };
    const Case cases[] = {
        {"COMMIT", "BEGIN", "COMMIT", false},
        {"END", "BEGIN", "END", false},
        {"RELEASE of the savepoint that began it", "SAVEPOINT bozza", "RELEASE bozza", true},
    };
    auto other = open();
    int n = 0;
    for (const Case &c : cases) {
        const QString draft = QStringLiteral("Bozze%1").arg(n), key = QStringLiteral("ux_Bozze%1").arg(n);
        const QString load = QStringLiteral("Carico%1").arg(n), elsewhere = QStringLiteral("Altro%1").arg(n);
        const QByteArray draftName = draft.toUtf8(), keyName = key.toUtf8(), elsewhereName = elsewhere.toUtf8();
        cn->execute(QStringLiteral("CREATE TABLE %1 (t)").arg(load));
        cn->execute(QString::fromUtf8(c.begin));
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), QString()) << c.what;
        cn->execute(QStringLiteral("CREATE TABLE %1 (a, CONSTRAINT %2 UNIQUE (a))").arg(draft, key));
        const int64_t inside = versionOf(*cn);
        EXPECT_TRUE(listed(draftName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), draft) << c.what;
        cn->execute(QStringLiteral("INSERT INTO %1 WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 1000) SELECT randomblob(1000) FROM n").arg(load));
        {
            const quorviktest::FileSizeLimit full(rlim_t(QFileInfo(dir.filePath(QStringLiteral("engine.sqlite"))).size() + 65536));
            EXPECT_THROW(cn->execute(QString::fromUtf8(c.end)), com::ComError) << c.what;
        }
        if (c.leftOpen) EXPECT_TRUE(cn->inTransaction()) << c.what;
        // The engine ends the transaction, or leaves it open in name only
        // (a refused RELEASE) till the caller rolls it back.
        changeElsewhereUpTo(*other, QStringLiteral("CREATE TABLE %1 (a, CONSTRAINT %2 UNIQUE (a))").arg(elsewhere, key),
                            inside, QStringLiteral("Altra%1").arg(n));
        EXPECT_EQ(versionOf(*other), inside) << c.what << ": the version read inside is reached";
        EXPECT_FALSE(listed(draftName.constData())) << c.what;
        EXPECT_EQ(reporting(keyName.constData()), elsewhere) << c.what;
        expectAsWhole({draftName.constData(), elsewhereName.constData()}, {keyName.constData()}, c.what);
        if (cn->inTransaction()) {
            cn->rollback();
            expectAsWhole({draftName.constData(), elsewhereName.constData()}, {keyName.constData()}, c.what);
        }
        ++n;
    }
}

TEST_F(SqliteOwnChanges, AKeyColumnAnotherConnectionMadeAgainIsDescribedAsItStandsNow)
{
    // Whether a key column is the row id (numbered by the engine, not written)
    // follows the table as it stands, whoever made it again meanwhile.
    struct Case {
        const char *before, *after;
        bool rowIdBefore, rowIdAfter;
    };
    const Case cases[] = {
        {"CREATE TABLE Zone (id INTEGER PRIMARY KEY, Nome TEXT)", "CREATE TABLE Zone (id TEXT PRIMARY KEY, Nome TEXT)",
         true, false},
        {"CREATE TABLE Zone (id TEXT PRIMARY KEY, Nome TEXT)", "CREATE TABLE Zone (id INTEGER PRIMARY KEY, Nome TEXT)",
         false, true},
    };
    auto other = open();
    int n = 0;
    for (const Case &c : cases) {
        cn->execute(QString::fromUtf8(c.before));
        auto first = cn->query(QStringLiteral("SELECT id, Nome FROM Zone"));
        EXPECT_EQ(first->columns()[0].autoIncrement, c.rowIdBefore) << c.before;
        first.reset();
        other->execute(QStringLiteral("DROP TABLE Zone"));
        other->execute(QString::fromUtf8(c.after));
        // A text this connection has not run before.
        auto later = cn->query(QStringLiteral("SELECT id, Nome, %1 FROM Zone").arg(++n));
        EXPECT_EQ(later->columns()[0].autoIncrement, c.rowIdAfter) << c.after;
        EXPECT_EQ(later->columns()[0].writable, !c.rowIdAfter) << c.after;
        later.reset();
        cn->execute(QStringLiteral("DROP TABLE Zone"));
    }
}
