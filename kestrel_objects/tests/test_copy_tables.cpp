// Copying a database's tables from an SQLite archive into an archive of
// each engine: which tables travel, how existing rows are treated, links
// between copied rows, progress and its stops.

#include "database_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDataConflict.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include <cmath>

using com::Variant;

namespace {

// The two indexes have separate roles in the tests: CategoriaCodice finds the matching row in the
// destination, while CategoriaNome makes a second row with the same name a duplicate.
class Categorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        // Differs from the table name on purpose: references and lookups use tblCategorie, whereas
        // one of the copy tests excludes the table by its physical name Categorie.
        identity.setObjectName(QStringLiteral("tblCategorie"));
        identity.setDescription(QStringLiteral("Categorie merceologiche"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("CategoriaCodice"));
        inx.Add(QStringLiteral("Nome"), true, QStringLiteral("CategoriaNome"));
    }
};

class Articoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Articoli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        // The target is given by object name. In the archive this link becomes the column
        // OID_Categoria.
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("tblCategorie"));
        // The last argument makes this a multiple reference, whose links lie in a cross-reference
        // table and not in a column of Articoli.
        ref.Add(QStringLiteral("Altre"), QStringLiteral("tblCategorie"), true);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ArticoloCodice"));
    }
};

/// A parent table and its child.
class Documenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Documenti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        inx.Add(QStringLiteral("Numero"), true, QStringLiteral("DocumentoNumero"));
    }
};

class Fatture final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fatture"));
        // Makes Documenti the parent, which gives Fatture the link column OID_vyParent_Documenti
        // read by the first copy test.
        identity.setParentObjectName(QStringLiteral("Documenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Imponibile"), krxdDouble);
    }
};

class Shop final : public itfDefDatabase {
public:
    // The order matters to the progress test, which expects Categorie and Articoli to be the ninth
    // and tenth tables copied.
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Categorie>());
        list.Add(std::make_shared<Articoli>());
        list.Add(std::make_shared<Documenti>());
        list.Add(std::make_shared<Fatture>());
    }
};

// Holds a filled SQLite source and a connection to an archive of the engine under test. One
// database definition serves both sides, so the tests work on the same tables through either
// connection.
class CopyTables : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        source = std::make_shared<clsConnection>();
        source->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<Shop>(), QStringLiteral("Negozio"));
        // Creates the tables in the source; the rows below need them.
        db->DB_CheckUpdate(*source);
        // AddRow returns the value that links to the new row, so ali and cas can be handed to the
        // articles as their Categoria.
        const auto categorie = table(QStringLiteral("tblCategorie"))->GetDataSource(source, DataSourceQuery{});
        const Variant ali = categorie->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("ALI"))},
                                               {QStringLiteral("Nome"), Variant(QStringLiteral("Alimentari"))}});
        const Variant cas = categorie->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("CAS"))},
                                               {QStringLiteral("Nome"), Variant(QStringLiteral("Casalinghi"))}});
        // No article points to VAR, which is how tests tell a copied table from categories that
        // merely came along with articles.
        categorie->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("VAR"))},
                           {QStringLiteral("Nome"), Variant(QStringLiteral("Varie"))}});
        const auto articoli = table(QStringLiteral("Articoli"))->GetDataSource(source, DataSourceQuery{});
        // The first article points to the second category and the second article to the first, so
        // links matched by mere position would come out wrong.
        articoli->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("PASTA"))},
                          {QStringLiteral("Prezzo"), Variant(1.5)}, {QStringLiteral("Categoria"), cas}});
        articoli->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("PENTOLA"))},
                          {QStringLiteral("Prezzo"), Variant(20.0)}, {QStringLiteral("Categoria"), ali}});
        const Variant documento = table(QStringLiteral("Documenti"))->GetDataSource(source, DataSourceQuery{})->AddRow(
            {{QStringLiteral("Numero"), Variant(int32_t(7))}});
        const auto fatture = table(QStringLiteral("Fatture"));
        // The link to the parent row is filled like a column, under the name that
        // ParentReferenceName gives.
        fatture->GetDataSource(source, DataSourceQuery{})->AddRow(
            {{QStringLiteral("Imponibile"), Variant(100.0)}, {fatture->ParentReferenceName(), documento}});
        // Gives the copy a parameter to carry, since parameters travel even though they lie in a
        // system table.
        db->DB_SetParam(*source, QStringLiteral("Colore"), QStringLiteral("rosso"));
        // The destination is connected but not structured. Tests that need rows there beforehand
        // call DB_CheckUpdate first; the others leave the creation of the tables to the copy.
        destination = connect();
    }

    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(Variant(name)); }

    /// Each article with the code of the category its link leads to.
    QStringList articlesWithCategory() const
    {
        // SQLite gets the || operator in place of CONCAT. The inner join drops an article whose
        // link leads nowhere, so a broken link shows as a missing line.
        return column(QStringLiteral("SELECT CONCAT(a.Codice, ' ', c.Codice) FROM Articoli a JOIN Categorie c ON "
                                     "c.OID=a.OID_Categoria ORDER BY a.Codice")
                          .replace(QStringLiteral("CONCAT(a.Codice, ' ', c.Codice)"),
                                   kind() == krxtSQLite ? QStringLiteral("a.Codice || ' ' || c.Codice")
                                                        : QStringLiteral("CONCAT(a.Codice, ' ', c.Codice)")));
    }
    QString categoryName(const QString &code) const
    {
        return scalar(QStringLiteral("SELECT Nome FROM Categorie WHERE Codice='%1'").arg(code)).toString();
    }

    std::shared_ptr<clsConnection> source;
    std::shared_ptr<clsConnection> destination;
    std::shared_ptr<clsDatabase> db;
};

} // namespace

TEST_P(CopyTables, TheProgramsTablesAndTheParametersTravelWithTheirLinksToTheCopies)
{
    db->DB_CheckUpdate(*destination);
    // The destination numbers its rows from elsewhere.
    admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Nome) VALUES ('ZZZ', 'Altro')"));
    // The rows placed here and just above take up numbers, so the copies get other OIDs than in
    // the source. Otherwise a link copied as a plain number could lead to the right row by chance.
    admin->execute(QStringLiteral("INSERT INTO Documenti (Numero) VALUES (1)"));

    db->DB_CopyTables(*source, *destination);

    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS", "VAR", "ZZZ"}));
    EXPECT_EQ(articlesWithCategory(), QStringList({"PASTA CAS", "PENTOLA ALI"}));
    EXPECT_EQ(column(QStringLiteral("SELECT d.Numero FROM Fatture f JOIN Documenti d ON d.OID=f.OID_vyParent_Documenti")),
              QStringList({"7"}))
        << "the child row links to the copy of its parent row";
    EXPECT_EQ(db->DB_GetParam(*destination, QStringLiteral("Colore")), QStringLiteral("rosso"));
    // Four rows, one for each table of Shop; registry rows copied from the source would raise the
    // count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_MainProperties")).toLong(), 4)
        << "the registry is the destination's own";
    // While it is open, the map leads from source rows to their copies; left open, it would reach
    // into later operations on this connection.
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination)) << "the copy map is closed again";
    EXPECT_FALSE(destination->TransStarted());
}

TEST_P(CopyTables, ExistingRowsAreKeptOverwrittenOrSparedByTheirSignatures)
{
    db->DB_CopyTables(*source, *destination);
    // Plain SQL changes the name but not vy_Signature, so source and destination still carry equal
    // signatures although their data differ.
    admin->execute(QStringLiteral("UPDATE Categorie SET Nome='Cambiato' WHERE Codice='ALI'"));

    db->DB_CopyTables(*source, *destination, vybDefault);
    EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Cambiato")) << "equal signatures: the row is copied already";

    // vybFalse keeps the existing row as well, here without telling whether the signatures were
    // looked at.
    db->DB_CopyTables(*source, *destination, vybFalse);
    EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Cambiato"));

    // vybTrue writes the row although the signatures are equal, which brings back the source's
    // name.
    db->DB_CopyTables(*source, *destination, vybTrue);
    EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Alimentari"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toLong(), 3) << "rows are matched, never doubled";
}

// Two stamps 66 ms apart, one of them ending at its sixth decimal as a
// stamp does once in 432 milliseconds: two writes, though a number read
// back short of its last decimals would agree with the other. The later
// one is no copy of the earlier, and the copy carries the source's own.
TEST_P(CopyTables, ARowKeepsNoStampOfItsOwnThatOnlyAgreesWithTheSourcesToSixDecimals)
{
    db->DB_CopyTables(*source, *destination);
    struct Case {
        const char *name, *sourceStamp, *destinationStamp;
    } const cases[] = {
        {"the destination's stamp ends at the sixth decimal", "0.68421576388", "0.684215"},
        {"the source's stamp ends at the sixth decimal", "0.684215", "0.68421576388"},
    };
    // Compared as text with eleven decimals, the precision of the longer stamp, so 0.684215 reads
    // as 0.68421500000 and differs visibly from 0.68421576388.
    const auto stamp = [&] {
        const Variant stored = scalar(QStringLiteral("SELECT vy_Signature FROM Categorie WHERE Codice='ALI'"));
        return QString::number(stored.toDouble(), 'f', 11);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::number(QString::fromLatin1(c.sourceStamp).toDouble(), 'f', 11);
        // The stamp is set explicitly along with the name, so the test does not depend on the
        // clock. As a fraction of a day, the difference of 0.00000076388 is about 66 milliseconds.
        source->ExecuteQueryDirectSys(
            QStringLiteral("UPDATE Categorie SET Nome='Nuovo', vy_Signature=%1 WHERE Codice='ALI'")
                .arg(QString::fromLatin1(c.sourceStamp)));
        // A lambda because each copy replaces the name and the stamp, so the older state has to be
        // restored before the second one.
        const auto older = [&] {
            admin->execute(QStringLiteral("UPDATE Categorie SET Nome='Vecchio', vy_Signature=%1 WHERE Codice='ALI'")
                               .arg(QString::fromLatin1(c.destinationStamp)));
        };
        older();
        db->DB_CopyTables(*source, *destination, vybDefault);
        EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Nuovo")) << "spared by the signature test";
        EXPECT_EQ(stamp(), expected);

        older();
        // Here the signatures do not decide whether the row is written, but the stamp itself must
        // still arrive: leaving it out because it looks equal to six decimals would keep the
        // destination's own.
        db->DB_CopyTables(*source, *destination, vybTrue);
        EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Nuovo"));
        EXPECT_EQ(stamp(), expected) << "overwritten outright";
    }

    // A row the copy adds under its parent holds a stamp of the copy's own
    // before its columns come: a source's stamp at the sixth decimal nearest
    // to the clock agrees with that one for the next few tens of milliseconds.
    admin->execute(QStringLiteral("DELETE FROM Fatture"));
    // Rounded to a millionth of a day, or 86.4 milliseconds, the stamp lies at most about 43
    // milliseconds from the clock. The copy should therefore follow at once, while its own
    // provisional stamp is still close to this one.
    const QString nearby = QString::number(std::round(destination->GetCurrentSignature() * 1e6) / 1e6, 'f', 6);
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Fatture SET vy_Signature=%1").arg(nearby));
    db->DB_CopyTables(*source, *destination);
    const Variant invoice = scalar(QStringLiteral("SELECT vy_Signature FROM Fatture"));
    // The five zeros bring the six decimals up to the eleven that are compared.
    EXPECT_EQ(QString::number(invoice.toDouble(), 'f', 11), nearby + QStringLiteral("00000")) << "added by the copy";
}

TEST_P(CopyTables, TheLinksOfAMultipleReferenceLeadToTheCopiesOfTheirElements)
{
    // The name of the cross-reference table is taken from the definition, so the test does not
    // repeat the naming rule.
    const QString cross = table(QStringLiteral("Articoli"))->References()->Item(QStringLiteral("Altre"))->CrossReferenceTable()->Name();
    // One article combined with two categories gives two links, PASTA with ALI and PASTA with VAR.
    source->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO %1 (OID_ContainerTable, OID_ReferencedTable) SELECT a.OID, c.OID "
                                                 "FROM Articoli a, Categorie c WHERE a.Codice='PASTA' AND c.Codice IN ('ALI', 'VAR')")
                                      .arg(cross));
    db->DB_CheckUpdate(*destination);
    // The destination numbers its rows from elsewhere.
    admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Nome) VALUES ('ZZZ', 'Altro')"));
    // Joins both ends of a link to their rows in the destination, so a link that kept the source's
    // numbers would show a wrong category or none.
    const QString links = QStringLiteral("SELECT %1 FROM %2 x JOIN Articoli a ON a.OID=x.OID_ContainerTable JOIN Categorie "
                                         "c ON c.OID=x.OID_ReferencedTable ORDER BY c.Codice")
                              .arg(kind() == krxtSQLite ? QStringLiteral("a.Codice || ' ' || c.Codice")
                                                        : QStringLiteral("CONCAT(a.Codice, ' ', c.Codice)"),
                                   cross);

    db->DB_CopyTables(*source, *destination, vybTrue);
    EXPECT_EQ(column(links), QStringList({"PASTA ALI", "PASTA VAR"}));

    db->DB_CopyTables(*source, *destination, vybTrue);
    EXPECT_EQ(column(links), QStringList({"PASTA ALI", "PASTA VAR"})) << "a link copied again is not doubled";

    // The links go first, then the articles and the categories they point to, so no row is removed
    // while another still refers to it.
    admin->execute(QStringLiteral("DELETE FROM %1").arg(cross));
    admin->execute(QStringLiteral("DELETE FROM Articoli"));
    admin->execute(QStringLiteral("DELETE FROM Categorie"));
    // Only Articoli is listed, yet three categories arrive: ALI and VAR through PASTA's multiple
    // links, CAS and again ALI through the Categoria links of the two articles.
    db->DB_CopyTables(*source, *destination, vybDefault, QStringLiteral("Articoli"));
    EXPECT_EQ(column(links), QStringList({"PASTA ALI", "PASTA VAR"})) << "the elements come along with their links";
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS", "VAR"}));
}

TEST_P(CopyTables, ABasicCopyTakesTheSystemTablesToo)
{
    const QString user = QStringLiteral("INSERT INTO vy_LoggedUsers (ComputerName, UserName, Logged, StartLogged, "
                                        "EndLoggedLast, TemporaryAccess) VALUES ('CASSA1', 'mario', 0, "
                                        "'2024-01-01 10:00:00', '2024-01-01 10:00:00', 0)");
    source->ExecuteQueryDirectSys(user);
    const QString users = QStringLiteral("SELECT UserName FROM vy_LoggedUsers ORDER BY UserName");

    db->DB_CopyTables(*source, *destination);
    EXPECT_TRUE(column(users).isEmpty()) << "only the parameters travel of the system tables";

    // The last argument asks for the system tables too. The destination already holds the rows of
    // the first copy, so this also shows that the categories are not doubled.
    db->DB_CopyTables(*source, *destination, vybDefault, {}, {}, Variant::missing(), true);
    EXPECT_EQ(column(users), QStringList({"mario"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS", "VAR"}));
}

TEST_P(CopyTables, TheTableListsChooseTablesByPhysicalOrObjectNameAndReferencedRowsComeAlong)
{
    // The list is written in lower case and still finds Articoli. VAR stays behind, since neither
    // article points to it.
    db->DB_CopyTables(*source, *destination, vybDefault, QStringLiteral("articoli"));

    EXPECT_EQ(articlesWithCategory(), QStringList({"PASTA CAS", "PENTOLA ALI"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS"}))
        << "the categories the articles point at, not the table";
    EXPECT_TRUE(db->DB_GetParam(*destination, QStringLiteral("Colore")).isEmpty()) << "the parameters were not listed";

    admin->execute(QStringLiteral("DELETE FROM Articoli"));
    admin->execute(QStringLiteral("DELETE FROM Categorie"));
    // The fifth argument is the list of exclusions. Excluding Categorie stops the copy of the
    // table, but not of the rows that the copied articles need.
    db->DB_CopyTables(*source, *destination, vybDefault, {}, QStringLiteral("Categorie"));

    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS"}))
        << "excluded by its physical name";
    EXPECT_EQ(articlesWithCategory(), QStringList({"PASTA CAS", "PENTOLA ALI"}));
    // With no list of tables to include, the parameters travel again.
    EXPECT_EQ(db->DB_GetParam(*destination, QStringLiteral("Colore")), QStringLiteral("rosso"));
}

TEST_P(CopyTables, AStopOfTheTableProgressCancelsAndOneOfTheRowProgressEndsItsTable)
{
    db->DB_CheckUpdate(*destination);
    // vy_Parameters, vy_MainProperties, ...: the program's tables come ninth and tenth.
    auto tablesStop = std::make_shared<kotest::ScriptedProgress>(10);

    const com::ComError e = raisedError([&] {
        db->DB_CopyTables(*source, *destination, vybDefault, {}, {}, Variant::missing(), false, tablesStop);
    });

    EXPECT_EQ(e.number(), int32_t(0x8004007C));
    // A stop is raised as an error, yet the tables finished before it stay in the destination; the
    // copy as a whole is not undone.
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS", "VAR"}));
    EXPECT_TRUE(column(QStringLiteral("SELECT Codice FROM Articoli")).isEmpty());
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination));
    EXPECT_FALSE(source->DefaultProgress()) << "the default progress set for the call is cleared";

    admin->execute(QStringLiteral("DELETE FROM Categorie"));
    // As row progress, a stop raises no error: it ends the table at hand and the copy goes on with
    // the next. Categorie gets as far as ALI, and Articoli as far as PASTA, whose link brings CAS
    // along.
    auto rowsStop = std::make_shared<kotest::ScriptedProgress>(2);
    db->DB_CopyTables(*source, *destination, vybDefault, {}, {}, Variant::missing(), false, nullptr, rowsStop);

    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli")), QStringList({"PASTA"})) << "stopped at its second row";
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS"}))
        << "ALI before the stop, CAS with its article; VAR neither";
    EXPECT_TRUE(rowsStop->calls.contains(QStringLiteral("start 1017 3")));
    // A table that was stopped reports its start but not its end, so a progress display cannot
    // count on the two coming in pairs.
    EXPECT_FALSE(rowsStop->calls.contains(QStringLiteral("end 1017 3")));
}

namespace {

/// Refuses every conflict, recording it.
class Refuse final : public itfDataConflict {
public:
    bool OnConflict(clsDataSource &, clsDataSource &destination, Kestrel_DataConflictType type) override
    {
        // Notes the code of the destination row with the number of the conflict type, as in "ALI
        // 0".
        asked << destination.ColValueStr(QStringLiteral("Codice")) + QLatin1Char(' ') + QString::number(type);
        // Returning false declines the conflict, which lets the original error reach the caller.
        return false;
    }
    QStringList asked;
};

} // namespace

TEST_P(CopyTables, DuplicateDataGoesToTheConflictManagerAndAFailureNamesTheDestination)
{
    db->DB_CheckUpdate(*destination);
    // ALI is matched by its code; its name is another row's already.
    admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Nome) VALUES ('XXX', 'Alimentari')"));
    // The source's ALI is called Alimentari. Matching by code finds this row, and changing its
    // name would then collide with XXX in the index CategoriaNome.
    admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Nome) VALUES ('ALI', 'Altro')"));
    const auto refuse = std::make_shared<Refuse>();
    const auto categorie = table(QStringLiteral("tblCategorie"));
    const auto from = categorie->GetDataSource(source, QStringLiteral("Codice='ALI'"));
    const auto to = categorie->GetDataSource(destination);
    // Names the index by which rows are matched; it is handed over by address, so the variable
    // must live until the call returns.
    QString index = QStringLiteral("CategoriaCodice");

    const com::ComError e = raisedError([&] {
        from->CopySelectedRows(*to, true, Variant::missing(), &index, false, nullptr, true, refuse);
    });

    // A list of one entry: the manager is asked once and not again after refusing.
    EXPECT_EQ(refuse->asked, QStringList({"ALI 0"}));
    EXPECT_EQ(e.number(), int32_t(0x80040078)) << e.description().toStdString();
    // Upper and lower case are ignored so that one check suits the wording of the different
    // engines.
    EXPECT_TRUE(e.description().contains(QStringLiteral("duplicate"), Qt::CaseInsensitive)) << e.description().toStdString();
    // The destination is added at the end of the message, with its object name shown as two words.
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\rDESTINAZIONE: [tbl Categorie]"))) << e.description().toStdString();
    EXPECT_EQ(categoryName(QStringLiteral("ALI")), QStringLiteral("Altro")) << "nothing of the row was written";
    EXPECT_FALSE(destination->TransStarted()) << "the copy's transaction is rolled back";
}

// Runs the whole suite once for each entry of kEngines, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, CopyTables, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
