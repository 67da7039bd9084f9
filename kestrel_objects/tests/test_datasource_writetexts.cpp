// The INSERT and UPDATE statements a data source gives the direct-SQL write:
// run for real on each engine, and as text for the DBMS kinds that are not
// here (names in brackets, large values as command parameters, the key drawn
// from a sequence).

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"

#include "ado/Command.h"
#include "ado/Recordset.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// Checks the statement texts that GetQueryInsertString and GetQueryUpdateString build from the
// pending values of a data source row. Two cases send the text to the running engine through
// ExecuteQueryDirect and read the result back. The cases for other DBMS kinds change only the
// provider type of the open connection, so the text changes while the engine underneath stays the
// same; they judge the text and put the type back to kind before they end. Building a statement
// does not store the row, so each case that edits one drops it with CancelRow.
class DataSourceWriteTexts : public DataSourceArchive {
protected:
    QString categoryColumn() const { return articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")); }
    /// A name as the connection's DBMS writes it in a statement.
    QString named(const QString &name) const
    {
        // ODBC and Oracle take the bare name, Codice; any other kind takes [Codice]. Expected
        // texts go through here so that one assertion fits each engine of the suite.
        return cn->ProviderType() == krxtODBC || cn->ProviderType() == krxtOracle ? name
                                                                                 : QLatin1Char('[') + name + QLatin1Char(']');
    }
};

} // namespace

TEST_P(DataSourceWriteTexts, TheInsertOfANewRowWritesEveryOwnColumnAndRunsOnTheEngine)
{
    auto ds = onArticle(QStringLiteral("A001"));
    ds->NewRow();
    // The apostrophe is there to be escaped: the literal has to carry it doubled, or the statement
    // would break when it runs below.
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("N'01")));
    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Nuovo articolo")));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(12.5));
    ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(4)));
    // Stored as it is: set as a reference, its notifications would sign the row.
    ds->setColValueDB(categoryColumn(), Variant(int32_t(2)));

    QString columns = QStringLiteral("untouched"), values = QStringLiteral("untouched");
    ado::CommandPtr cmd;
    const QString insert = ds->GetQueryInsertString(&columns, &values, &cmd);
    EXPECT_FALSE(cmd) << "no value needs a parameter here";
    const QStringList listed = columns.split(QLatin1Char(','));
    for (const QString &name : {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo"),
                                QStringLiteral("Quantita"), categoryColumn()})
        EXPECT_TRUE(listed.contains(named(name))) << name.toStdString() << " in " << columns.toStdString();
    EXPECT_FALSE(listed.contains(named(articoli->OIDColumnName()))) << "the engine numbers the key itself";
    // Counting by commas works only because no value given above contains one; a text such as 'a,
    // b' would make the two lists differ in length.
    EXPECT_EQ(listed.size(), values.split(QLatin1Char(',')).size());
    EXPECT_EQ(insert, QStringLiteral("INSERT INTO Articoli (") + columns + QStringLiteral(") VALUES (") + values
                          + QLatin1Char(')'));
    // The row is given up before the statement runs, so the one insert that reaches the table is
    // the text itself. The strings are copies and outlive the row.
    ds->CancelRow();

    cn->ExecuteQueryDirect(insert);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'N''01'")).toDouble(), 12.5);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT vy_Signature FROM Articoli WHERE Codice = 'N''01'")).isNull())
        << "a value never set is written as the null literal";
}

// Covers first an edit that changes nothing, then two real changes whose statement is run on the
// engine.
TEST_P(DataSourceWriteTexts, TheUpdateWritesOnlyTheChangedColumnsOfTheRowByItsKey)
{
    auto ds = onArticle(QStringLiteral("A007"));
    const Variant oid = ds->RowOID();

    QString columns = QStringLiteral("untouched"), where = QStringLiteral("untouched");
    ds->setColValue(QStringLiteral("Prezzo"), Variant(7.0));
    // A007 already costs 7, so nothing is pending: the result is empty and neither output string
    // is assigned. A caller must look at the returned text, since columns and where may still hold
    // what they held before.
    EXPECT_EQ(ds->GetQueryUpdateString(&columns, &where), QString()) << "a value set back to itself is no change";
    EXPECT_EQ(columns, QStringLiteral("untouched"));
    EXPECT_EQ(where, QStringLiteral("untouched"));

    ds->setColValue(QStringLiteral("Prezzo"), Variant(70.25));
    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("L'articolo")));
    const QString update = ds->GetQueryUpdateString(&columns, &where);
    EXPECT_EQ(where, named(articoli->OIDColumnName()) + QLatin1Char('=') + oid.toString())
        << "the key without the table's name";
    // Two columns were really changed, so two assignments are expected; again neither new value
    // may contain a comma.
    EXPECT_EQ(columns.split(QLatin1Char(',')).size(), 2) << columns.toStdString();
    EXPECT_TRUE(columns.contains(named(QStringLiteral("Prezzo")) + QStringLiteral("=70.25")));
    EXPECT_EQ(update, QStringLiteral("UPDATE Articoli SET ") + columns + QStringLiteral(" WHERE ") + where);
    ds->CancelRow();

    cn->ExecuteQueryDirect(update);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A007'")).toDouble(), 70.25);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A007'")).toString(),
              QStringLiteral("L'articolo"));
    // Proves that the WHERE reached one row: without it every article would now cost 70.25.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Prezzo = 70.25")).toLong(), 1);
}

TEST_P(DataSourceWriteTexts, NamesAreDelimitedWhereTheDBMSWantsIt)
{
    auto ds = onArticle(QStringLiteral("A002"));
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("N02")));
    const struct {
        Kestrel_DatabaseType kind;
        QString codice;
    } cases[] = {{krxtMSSQL, QStringLiteral("[Codice]")}, {krxtMSJet, QStringLiteral("[Codice]")},
                 {krxtMSJet351, QStringLiteral("[Codice]")}, {krxtODBC, QStringLiteral("Codice")}};
    for (const auto &c : cases) {
        // Only text is built while the type is changed; nothing is executed, as the real engine
        // need not accept another kind's syntax.
        cn->setProviderType(c.kind);
        QString columns;
        ds->GetQueryInsertString(&columns);
        EXPECT_TRUE(columns.split(QLatin1Char(',')).contains(c.codice)) << int(c.kind) << ": " << columns.toStdString();
        EXPECT_FALSE(columns.split(QLatin1Char(',')).contains(articoli->OIDColumnName())) << int(c.kind);
    }
    cn->setProviderType(kind);
    ds->CancelRow();
}

TEST_P(DataSourceWriteTexts, LargeOracleValuesTravelAsCommandParameters)
{
    // Gives Note a stored value that is not Null, so that the Null set at the end of this case
    // counts as a change and appears in the statement.
    admin->execute(QStringLiteral("UPDATE Documenti SET Note = 'scritta' WHERE Numero = 3"));
    auto ds = source(documenti, QStringLiteral("Numero = 3"));
    ds->OpenData();
    const QString note(5000, QLatin1Char('n'));
    ds->setColValue(QStringLiteral("Note"), Variant(note));
    ds->setColValue(QStringLiteral("Cliente"), Variant(QStringLiteral("Cliente tre")));
    // Switched only after OpenData, which has to query the engine that is really there.
    cn->setProviderType(krxtOracle);

    ado::CommandPtr cmd;
    QString columns;
    const QString update = ds->GetQueryUpdateString(&columns, nullptr, &cmd);
    // Note was set first yet comes second: the list does not follow the order of the setColValue
    // calls. The 5000 characters leave only a question mark in the text.
    EXPECT_EQ(columns, QStringLiteral("Cliente='Cliente tre',Note=?"));
    EXPECT_TRUE(update.startsWith(QStringLiteral("UPDATE Documenti SET Cliente='Cliente tre',Note=? WHERE ")))
        << update.toStdString();
    ASSERT_TRUE(cmd);
    ASSERT_EQ(cmd->Parameters()->Count(), 1);
    const auto parameter = cmd->Parameters()->Item(Variant(int32_t(0)));
    EXPECT_EQ(parameter->Name(), QStringLiteral("@Note"));
    EXPECT_EQ(parameter->Type(), int(ado::adBSTR));
    EXPECT_EQ(parameter->Direction(), int(ado::adParamInput));
    EXPECT_EQ(parameter->Size(), 5000);
    EXPECT_EQ(parameter->Value().toString(), note);

    ds->setColValue(QStringLiteral("Note"), Variant::null());
    // A fresh pointer, because cmd still holds the command of the first build and could not show
    // that this one made none.
    ado::CommandPtr none;
    ds->GetQueryUpdateString(&columns, nullptr, &none);
    EXPECT_EQ(columns, QStringLiteral("Cliente='Cliente tre',Note=NULL")) << "a Null is a literal";
    EXPECT_FALSE(none);
    cn->setProviderType(kind);
    ds->CancelRow();
}

// Calls the check directly with type, length and DBMS as arguments, so no long text has to be made
// or stored. The limit is tried on both sides: 4000 passes, 4001 is refused; 9000 passes as large
// text or on another DBMS.
TEST_P(DataSourceWriteTexts, OnlyPlainOracleTextsOverFourThousandCharactersAreRefused)
{
    auto ds = onArticle(QStringLiteral("A003"));
    const struct {
        Kestrel_DatabaseType dbType;
        Kestrel_DataType dataType;
        int32_t length;
        bool refused;
    } cases[] = {{krxtOracle, krxdText, 4000, false},      {krxtOracle, krxdText, 4001, true},
                 {krxtOracle, krxdLargeText, 9000, false}, {krxtODBC, krxdText, 9000, false},
                 {krxtSQLite, krxdText, 9000, false}};
    for (const auto &c : cases) {
        QString name = QStringLiteral("Descrizione");
        const auto check = [&] {
            clsDataSourceInternal::CheckOracleTextLength(*ds, name, c.dataType, c.length, c.dbType);
        };
        if (!c.refused) {
            EXPECT_NO_THROW(check()) << c.length;
            continue;
        }
        const com::ComError e = raisedError(check);
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrCustomError);
        EXPECT_TRUE(e.description().contains(
            QStringLiteral("Non è possibile inserire dati di oltre 4000 caratteri nel campo [Descrizione]")))
            << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceWriteTexts, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// The key of a new Oracle row comes from its sequence, drawn through the
// connection. MariaDB answers the Oracle form of the query in its Oracle mode.
class DataSourceSequenceKey : public DataSourceArchive {};

TEST_P(DataSourceSequenceKey, TheFirstValueOfASequenceIsPassedOverAndAWrongOneIsRefused)
{
    const QString sequence = modGlobal::GetSequenceName(QStringLiteral("Articoli"), articoli->OIDColumnName());
    admin->execute(QStringLiteral("CREATE SEQUENCE ") + sequence);
    auto ds = source(articoli, QStringLiteral("Prezzo = 1"));
    ds->OpenData();
    cn->ExecuteQueryDirect(QStringLiteral("SET sql_mode = 'ORACLE'"));
    cn->setProviderType(krxtOracle);

    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("S01")));
    QString columns, values;
    // Building this insert has a side effect: it draws the key from the sequence and leaves it in
    // the row, where RowOID reads it.
    ds->GetQueryInsertString(&columns, &values);
    EXPECT_EQ(ds->RowOID().toLong(), 2) << "the 1 a new sequence starts with is drawn again";
    const QStringList names = columns.split(QLatin1Char(','));
    const QStringList literals = values.split(QLatin1Char(','));
    ASSERT_TRUE(names.contains(articoli->OIDColumnName())) << columns.toStdString();
    // Names and literals are paired by position: the literal at the index of the key column must
    // be the 2 just drawn.
    EXPECT_EQ(literals.value(names.indexOf(articoli->OIDColumnName())), QStringLiteral("2"));
    EXPECT_EQ(literals.value(names.indexOf(QStringLiteral("Codice"))), QStringLiteral("'S01'"));
    // The second build finds key 2 in the row, so it leaves the key column out and RowOID stays 2.
    // Building twice therefore does not change the key.
    ds->GetQueryInsertString(&columns);
    EXPECT_FALSE(columns.split(QLatin1Char(',')).contains(articoli->OIDColumnName()))
        << "a key the row holds already is not drawn again";
    EXPECT_EQ(ds->RowOID().toLong(), 2);
    ds->CancelRow();

    // The new sequence starts at 0 and counts down, 0, -1, -2, so no draw can give a positive key.
    admin->execute(QStringLiteral("DROP SEQUENCE ") + sequence);
    admin->execute(QStringLiteral("CREATE SEQUENCE ") + sequence
                   + QStringLiteral(" START WITH 0 MINVALUE -5 MAXVALUE 5 INCREMENT BY -1"));
    ds->NewRow();
    QString untouched = QStringLiteral("untouched");
    const com::ComError e = raisedError([&] { ds->GetQueryInsertString(&untouched); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrCustomError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Impossibile determinare il valore successivo per SEQUENCE [")
                                         + sequence + QStringLiteral("], verificare i permessi")))
        << e.description().toStdString();
    // The message closes with the query that failed, which ties the refusal to the draw from this
    // sequence and not to the insert.
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("il comando non riuscito è [SELECT ") + sequence
                                         + QStringLiteral(".nextval FROM DUAL]")));
    // The failure comes before the outputs are assigned, so the caller's string keeps its old
    // content.
    EXPECT_EQ(untouched, QStringLiteral("untouched"));
    ds->CancelRow();
    cn->setProviderType(kind);
}

// Runs on the second entry of kEngines alone, since the case needs CREATE SEQUENCE and the Oracle
// mode. The choice is by position: reordering that list would send the case to another engine.
INSTANTIATE_TEST_SUITE_P(Server, DataSourceSequenceKey, ::testing::Values(kotest::kEngines[1]), kotest::engineName);
