// Data paths and the lookups that walk them: steps through references,
// parents, containers and other tables, renames and extensions, aliases of
// paths, the reference behind a query field, the table chain seen from a
// child and from a parent, and the virtual columns of reference fields.

#include "query_schema.h"

#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefReferencesInternal_p.h"
#include "table/clsTableInternal_p.h"

#include "TestSupport.h"
#include "util/modGlobal_errors.h"

#include <gtest/gtest.h>

using namespace querytest;

namespace {

// Resolves dotted data paths against the tables that queryDatabase() defines and checks which
// reference, container, table or column each segment names. The first tests walk a path by hand:
// `step` takes one segment off it, and the test hands the returned `next` to the table that the
// segment leads to. The later tests put whole paths and query field names to the lookups built on
// the same definitions, and compare the objects returned with those that `table` and `reference`
// fetch. Since a result is often compared by pointer, both sides must come from the same `db`.
class DataPaths : public ::testing::Test {
protected:
    // Names are decoded as UTF-8 because "Città" holds a letter outside ASCII.
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    // Callers name the table that declares the reference, so Citta is asked of Soggetti although
    // the paths below reach it from Clienti.
    std::shared_ptr<clsDefReference> reference(const char *tableName, const char *name) const
    {
        return table(tableName)->References()->Item(QString::fromUtf8(name));
    }

    /// One step of a path, its outputs kept.
    struct Step {
        Kestrel_DataPathNodeType type = dpntUnknown;
        DataPathObject object;
        QString next, real, base, inQuery, rename, extension, criteria;
    };
    // `start` tells the lookup that the path begins at this table, where the table's own name may
    // qualify it. `rename` is an input and is kept apart from Step::rename, which receives the
    // result.
    Step step(const clsTable &t, const QString &path, const QString &rename = {}, bool start = true) const
    {
        Step s;
        // The outputs are adjacent strings of one type, so two of them swapped would still
        // compile. Their order here has to follow the declaration of GetNextDataPathItem.
        s.type = t.GetNextDataPathItem(path, s.object, s.next, start, rename, s.real, s.base, s.inQuery, s.rename,
                                       s.extension, s.criteria, krxtMSJet, true);
        return s;
    }

    // gtest builds a new fixture object for each test, so queryDatabase() is called again each
    // time, before the test body runs.
    std::shared_ptr<clsDatabase> db = queryDatabase();
};

} // namespace

TEST_F(DataPaths, AWalkStepsThroughReferencesAndParentsToAColumn)
{
    // One call takes off a single segment: "Cliente" is resolved and "Citta.Nazione.Descrizione"
    // comes back in `next`, still unchecked. A wrong name further on would show up at a later
    // step.
    const Step first = step(*table("Documenti"), QStringLiteral("Cliente.Citta.Nazione.Descrizione"));
    ASSERT_EQ(first.type, dpntReference);
    EXPECT_EQ(first.object.reference, reference("Documenti", "Cliente"));
    EXPECT_EQ(first.next, QStringLiteral("Citta.Nazione.Descrizione"));

    // The reference Citta is declared by Soggetti, the parent of Clienti.
    const Step second = step(*table("Clienti"), first.next);
    ASSERT_EQ(second.type, dpntReference);
    EXPECT_EQ(second.object.reference, reference("Soggetti", "Citta"));
    EXPECT_EQ(second.next, QStringLiteral("Nazione.Descrizione"));

    // The walk goes on in the table that the reference leads to. That table is Città with an
    // accent, while the reference is named Citta without one.
    const Step third = step(*table("Città"), second.next);
    ASSERT_EQ(third.type, dpntReference);
    EXPECT_EQ(third.next, QStringLiteral("Descrizione"));

    const Step last = step(*table("Nazioni"), third.next);
    // ASSERT stops the test when the step is not a column, because the next line reads through
    // `object.column`.
    ASSERT_EQ(last.type, dpntColumn);
    EXPECT_EQ(last.object.column->CompleteObjectName(), QStringLiteral("Nazioni.Descrizione"));
    // An empty `next` marks the end of the walk, and this path carried no criteria for the step to
    // report.
    EXPECT_TRUE(last.next.isEmpty());
    EXPECT_TRUE(last.criteria.isEmpty());
}

TEST_F(DataPaths, QualifiersRenamesAndExtensions)
{
    const auto nazioni = table("Nazioni");
    // The alias qualifies at any step, the table's own name only at the start.
    const Step alias = step(*nazioni, nazioni->ProgressiveTableID() + QStringLiteral(".Descrizione"), {}, false);
    EXPECT_EQ(alias.type, dpntColumn);
    EXPECT_EQ(step(*nazioni, QStringLiteral("Nazioni.Codice")).type, dpntColumn);
    // One segment never qualifies: the table itself is another table of the database.
    const Step self = step(*nazioni, QStringLiteral("Nazioni"));
    EXPECT_EQ(self.type, dpntSwitchTable);
    EXPECT_EQ(self.object.table, nazioni);

    // The AS part is cut off before the lookup: the column is found as Descrizione and "Paese" is
    // reported on its own.
    const Step renamed = step(*nazioni, QStringLiteral("Descrizione AS Paese"));
    EXPECT_EQ(renamed.object.column->Name(), QStringLiteral("Descrizione"));
    EXPECT_EQ(renamed.rename, QStringLiteral("Paese"));
    // A rename given by the caller wins over the one in the text, so "X" comes back and not
    // "Paese".
    EXPECT_EQ(step(*nazioni, QStringLiteral("Descrizione AS Paese"), QStringLiteral("X")).rename, QStringLiteral("X"));
    // A word between the name and AS is handed out as the extension: "Codice DESC AS Tot" splits
    // into Codice, DESC and Tot.
    const Step extended = step(*nazioni, QStringLiteral("Codice DESC AS Tot"));
    EXPECT_EQ(extended.extension, QStringLiteral("DESC"));
    EXPECT_EQ(extended.rename, QStringLiteral("Tot"));

    // A reference at the end of a path continues with its column.
    const Step ending = step(*table("Città"), QStringLiteral("Nazione"));
    EXPECT_EQ(ending.type, dpntReference);
    // `next` is filled although the path had one segment. A loop that runs until `next` is empty
    // therefore takes one more step, into Nazioni, and ends on a column. The rename keeps the name
    // the path was written with, Nazione, for that column.
    EXPECT_EQ(ending.next, QStringLiteral("Descrizione"));
    EXPECT_EQ(ending.rename, QStringLiteral("Nazione"));
}

TEST_F(DataPaths, AColumnMustEndThePath)
{
    // The lambda drops the result of `step`, since the call has to raise. raisedError hands back
    // the error for the checks below.
    const com::ComError e = raisedError([&] { step(*table("Nazioni"), QStringLiteral("Descrizione.Altro")); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    // The end of the description is compared and not its beginning. The message names the whole
    // path, the segment at fault and the column it resolved to, which tells the reader that
    // Descrizione was found and that ".Altro" is the surplus.
    EXPECT_TRUE(e.description().endsWith(
        QStringLiteral("Percorso dati [Descrizione.Altro] non valido,il campo [Descrizione] che identifica una colonna "
                       "effettiva [Nazioni.Descrizione] deve essere l'ultimo elemento del percorso")))
        << e.description().toStdString();
}

TEST_F(DataPaths, ContainersAreReachedFromTheReferencedTable)
{
    const auto clienti = table("Clienti");
    const auto cliente = reference("Documenti", "Cliente");

    // Here the path runs against the reference: Documenti refers to Clienti, and from Clienti the
    // name of the referring table leads back to it. `base` returns the full form
    // "Documenti.Cliente" even though the path wrote just "Documenti".
    const Step container = step(*clienti, QStringLiteral("Documenti.Numero"));
    EXPECT_EQ(container.type, dpntContainer);
    EXPECT_EQ(container.object.reference, cliente);
    EXPECT_EQ(container.next, QStringLiteral("Numero"));
    EXPECT_EQ(container.base, QStringLiteral("Documenti.Cliente"));

    EXPECT_EQ(clienti->ContainerReferenced(com::Variant(QStringLiteral("Documenti.Cliente"))), cliente);
    // Both the container alone and the container with its reference are accepted. Letter case
    // counts, so the lower-case form is refused.
    EXPECT_TRUE(clienti->HaveContainer(QStringLiteral("Documenti")));
    EXPECT_TRUE(clienti->HaveContainer(QStringLiteral("Documenti.Cliente")));
    EXPECT_FALSE(clienti->HaveContainer(QStringLiteral("documenti.cliente")));
    // The reference's number and the container's alias name it too.
    QString rest;
    // The name is the reference's number directly followed by the alias of Documenti. `rest`
    // receives what is left of the text after the match, nothing in this case.
    EXPECT_EQ(clienti->ContainerReferencedEx(com::Variant(cliente->ProgressiveContainerID()
                                                          + table("Documenti")->AliasName({}, true)),
                                             false, rest),
              cliente);
    EXPECT_TRUE(rest.isEmpty());
    // The number without the container's alias is not enough and gives null.
    EXPECT_EQ(clienti->ContainerReferenced(com::Variant(cliente->ProgressiveContainerID())), nullptr);
}

TEST_F(DataPaths, AliasesOfPaths)
{
    const auto documenti = table("Documenti");
    DataPathObject object;
    Kestrel_DataPathNodeType type = dpntUnknown;
    QString objectPath;

    // The alias is made of one ID per reference on the path, glued together without dots, and then
    // the column's name. The expected text asks each ID of the table that declares the reference:
    // Documenti, then Soggetti, then Città.
    const QString alias = documenti->ConvertDataPathToAlias(QStringLiteral("Cliente.Citta.Nazione.Descrizione"),
                                                            object, type, objectPath);
    EXPECT_EQ(alias, reference("Documenti", "Cliente")->ProgressiveReferencedID()
                         + reference("Soggetti", "Citta")->ProgressiveReferencedID()
                         + reference("Città", "Nazione")->ProgressiveReferencedID() + QStringLiteral("Descrizione"));
    EXPECT_EQ(type, dpntColumn);
    // The path comes back without its last segment, which was the column.
    EXPECT_EQ(objectPath, QStringLiteral("Cliente.Citta.Nazione"));

    // A reference alone goes on with the column it stands for.
    EXPECT_EQ(documenti->ConvertDataPathToAlias(QStringLiteral("Cliente"), object, type, objectPath),
              reference("Documenti", "Cliente")->ProgressiveReferencedID() + QStringLiteral("RagioneSociale"));

    // With false, a field that has a path gets an AS with its alias, while a plain field such as
    // Numero stays as written.
    EXPECT_EQ(documenti->AdjustFieldsAliasForSelection(QStringLiteral("Cliente.RagioneSociale,Numero"), false),
              QStringLiteral("Cliente.RagioneSociale AS ") + reference("Documenti", "Cliente")->ProgressiveReferencedID()
                  + QStringLiteral("RagioneSociale,Numero"));
    // With true, the fields that have a path are left out. A dropped first field leaves its comma,
    // giving ",Numero", whereas "A,x.y,B" closes up to "A,B". A caller must expect a list that
    // begins with a comma.
    EXPECT_EQ(documenti->AdjustFieldsAliasForSelection(QStringLiteral("Cliente.RagioneSociale,Numero"), true),
              QStringLiteral(",Numero"));
    EXPECT_EQ(documenti->AdjustFieldsAliasForSelection(QStringLiteral("A,x.y,B"), true), QStringLiteral("A,B"));
}

TEST_F(DataPaths, SplittingQualifiedFieldNames)
{
    const auto t = table("Documenti");
    QString tableName, alias = QStringLiteral("kept"), next;

    // The text is split at the first dot: "T.A.B AS X" gives the table "T" and leaves "A.B AS X"
    // whole, AS part included. `alias` was filled beforehand to show that this call does not touch
    // it.
    EXPECT_EQ(t->SplitFieldName(QStringLiteral("T.A.B AS X"), tableName, alias), QStringLiteral("A.B AS X"));
    EXPECT_EQ(tableName, QStringLiteral("T"));
    EXPECT_EQ(alias, QStringLiteral("kept"));
    // The Ex form goes further than SplitFieldName: it strips the brackets and moves the text
    // after AS into `alias`.
    EXPECT_EQ(t->SplitFieldNameEx(QStringLiteral("[Cod] AS C"), tableName, alias, next), QStringLiteral("Cod"));
    EXPECT_EQ(alias, QStringLiteral("C"));
    // Filled again so that an alias left alone can be told from one that was cleared.
    alias = QStringLiteral("kept");
    EXPECT_EQ(t->SplitFieldNameEx(QStringLiteral("Numero"), tableName, alias, next), QStringLiteral("Numero"));
    EXPECT_EQ(alias, QStringLiteral("kept"));
    // `tableName` held "T" after the first split, so a name without a qualifier clears it, unlike
    // `alias`, which keeps its old value.
    EXPECT_TRUE(tableName.isEmpty());
}

TEST_F(DataPaths, TheChainFromAChildAndFromItsParent)
{
    const auto clienti = table("Clienti");
    const auto soggetti = table("Soggetti");

    // The count covers the parents without the table itself, while index 0 is the table itself. An
    // index past the end, such as 5 with one parent, yields the last table of the chain and does
    // not fail.
    EXPECT_EQ(clienti->GetParentTableCount(), 1);
    EXPECT_EQ(clienti->GetParentTable(0), clienti);
    EXPECT_EQ(clienti->GetParentTable(5), soggetti);
    EXPECT_EQ(clienti->GetParentTableNames(), QStringLiteral("Soggetti"));
    // Both names derive from the parent: "vyParent_" plus Soggetti names the reference, and "OID_"
    // in front of that names the column that holds the link.
    EXPECT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_Soggetti"));
    EXPECT_EQ(clienti->ParentOIDColumn()->Name(), QStringLiteral("OID_vyParent_Soggetti"));
    EXPECT_TRUE(clienti->ParentReference()->SystemReference());

    EXPECT_TRUE(soggetti->HaveChild());
    EXPECT_TRUE(soggetti->HaveChild(QStringLiteral("Clienti")));
    EXPECT_EQ(soggetti->SearchChild(QStringLiteral("Clienti")), clienti);
    EXPECT_EQ(soggetti->GetChildObjectNames(), QStringLiteral("Clienti"));
    // Registering the child again keeps one entry.
    clsTableInternal::AddChild(*soggetti, clienti);
    EXPECT_EQ(soggetti->ChildCount(), 1);
    // A child's path to a parent's column goes through the chain.
    EXPECT_EQ(clienti->SearchColInTableChain(QStringLiteral("RagioneSociale"), false), soggetti);
}

TEST_F(DataPaths, LookupsOfColumnsAndReferencesThroughPaths)
{
    const auto documenti = table("Documenti");
    std::shared_ptr<clsDefColumn> column;
    // The table the path reaches answers, though the column is its parent's.
    EXPECT_EQ(documenti->SearchColInTableChainEx(QStringLiteral("Cliente.RagioneSociale"), false, column),
              table("Clienti"));
    EXPECT_EQ(column, table("Soggetti")->Columns()->Item(QStringLiteral("RagioneSociale")));
    EXPECT_EQ(documenti->SearchColInTableChainEx(QStringLiteral("Cliente.Fido"), false, column), table("Clienti"));
    EXPECT_EQ(column->Name(), QStringLiteral("Fido"));

    QString path;
    // The last segment is the reference asked for, and `path` receives the steps that lead to it.
    // A path that ends on a column gives null.
    EXPECT_EQ(documenti->ColReferenceEx(QStringLiteral("Cliente.Citta"), path), reference("Soggetti", "Citta"));
    EXPECT_EQ(path, QStringLiteral("Cliente"));
    EXPECT_EQ(documenti->ColReferenceEx(QStringLiteral("Cliente.RagioneSociale"), path), nullptr);

    // The qualifier before the dot is kept and the "N_" prefix after it is removed.
    EXPECT_EQ(clsTableInternal::QueryFieldToReferenceName(*documenti, QStringLiteral("TBL_3.N_Righe")),
              QStringLiteral("TBL_3.Righe"));
    EXPECT_EQ(clsTableInternal::QueryFieldToReferenceName(*documenti, QStringLiteral("Cod_Cliente")),
              QStringLiteral("Cliente"));
    // Text after the reference's name does not prevent the match: vy_ClienteXYZ still gives
    // Cliente.
    EXPECT_EQ(clsTableInternal::QueryFieldToReferenceName(*documenti, QStringLiteral("vy_ClienteXYZ")),
              QStringLiteral("Cliente"));
    EXPECT_EQ(documenti->SearchRefNameFromQueryField(QStringLiteral("N_Articoli")), QStringLiteral("Articoli"));
    EXPECT_TRUE(documenti->SearchRefNameFromQueryField(QStringLiteral("Numero")).isEmpty());
    EXPECT_EQ(documenti->SearchRefNameFromOIDField(QStringLiteral("OID_Cliente")), QStringLiteral("Cliente"));

    // The first multiple reference on a path, with the steps before it.
    const auto found = clsTableInternal::FindReferenceInPath(*documenti, QStringLiteral("Articoli.Codice"), vybTrue,
                                                             vybDefault, path);
    EXPECT_EQ(found, reference("Documenti", "Articoli"));
    // Neither Cliente nor Citta is a multiple reference, so the search returns null and does not
    // fall back on a single one.
    EXPECT_EQ(clsTableInternal::FindReferenceInPath(*documenti, QStringLiteral("Cliente.Citta"), vybTrue, vybDefault,
                                                    path),
              nullptr);
}

TEST_F(DataPaths, TheReferenceOfALinkColumnFollowsTheDeclarationsAsTheyChange)
{
    // Each answer is kept: a change of what the references declare is seen
    // at the next question all the same.
    const auto documenti = table("Documenti");
    // The first pass works the answers out and the second asks for them again, the empty answers
    // included.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(documenti->SearchRefNameFromOIDField(QStringLiteral("OID_Cliente")), QStringLiteral("Cliente"));
        EXPECT_TRUE(documenti->SearchRefNameFromOIDField(QStringLiteral("Numero")).isEmpty());
        EXPECT_TRUE(documenti->SearchRefNameFromOIDField(QStringLiteral("oid_cliente")).isEmpty()) << "names as written";
    }
    // The change comes after both names were asked, so it tests the kept answers in both
    // directions: Numero had none and must now give Cliente, and OID_Cliente had one and must lose
    // it.
    clsDefReferenceInternal::SetCustomContainerOIDName(*reference("Documenti", "Cliente"), QStringLiteral("Numero"));
    EXPECT_EQ(documenti->SearchRefNameFromOIDField(QStringLiteral("Numero")), QStringLiteral("Cliente"));
    EXPECT_TRUE(documenti->SearchRefNameFromOIDField(QStringLiteral("OID_Cliente")).isEmpty());
}

TEST_F(DataPaths, TheReferenceBehindAQueryField)
{
    const auto citta = table("Città");
    QString column, inQuery;

    // "Cod_" stands for the code column of the referenced table, so `column` becomes Codice. A
    // count such as N_Articoli has no column of its own there, and the field's whole name comes
    // back instead.
    EXPECT_EQ(citta->SearchReferenceDefinition(QStringLiteral("Cod_Nazione"), column, inQuery),
              reference("Città", "Nazione"));
    EXPECT_EQ(column, QStringLiteral("Codice"));
    EXPECT_EQ(table("Documenti")->SearchReferenceDefinition(QStringLiteral("N_Articoli"), column, inQuery),
              reference("Documenti", "Articoli"));
    EXPECT_EQ(column, QStringLiteral("N_Articoli"));
    EXPECT_EQ(citta->SearchReferenceDefinition(QStringLiteral("Nome"), column, inQuery), nullptr);

    // Without a prefix the referenced table's own name qualifies the column.
    const QString alias = QStringLiteral("Nazioni");
    struct Case {
        Kestrel_DatabaseType dbType;
        QString text;
    };
    // The kinds differ in two points: SQL Server and Jet put names in brackets, and Oracle writes
    // the new name without AS.
    const Case cases[] = {
        {krxtMSSQL, alias + QStringLiteral(".[Descrizione] AS [Title]")},
        {krxtMSJet, alias + QStringLiteral(".[Descrizione] AS [Title]")},
        {krxtODBC, alias + QStringLiteral(".Descrizione AS Title")},
        {krxtOracle, alias + QStringLiteral(".Descrizione Title")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(citta->SearchReferenceDefinitionEx(QStringLiteral("Nazione.Descrizione AS Title"), column, inQuery,
                                                       false, c.dbType));
        EXPECT_EQ(inQuery, c.text) << c.dbType;
    }
    // The flag that was false above is true here, and the same field comes back without its AS
    // part.
    citta->SearchReferenceDefinitionEx(QStringLiteral("Nazione.Descrizione AS Title"), column, inQuery, true, krxtMSSQL);
    EXPECT_EQ(inQuery, alias + QStringLiteral(".[Descrizione]"));
}

TEST_F(DataPaths, VirtualColumnsOfReferenceFields)
{
    const auto citta = table("Città");
    const auto nazione = reference("Città", "Nazione");

    const auto code = citta->ColField(QStringLiteral("Cod_Nazione"));
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->QueryField());
    EXPECT_EQ(code->dataType(), krxdText);
    EXPECT_EQ(code->DataSize(), 3);
    // The expected captions are put together from the definitions, so the test checks how they are
    // combined and does not depend on the schema's wording.
    EXPECT_EQ(code->PresentationName(), QStringLiteral("Cod ") + nazione->PresentationName());
    EXPECT_EQ(code->Info(), nazione->CodeColumn()->PresentationName() + QStringLiteral(" di ") + nazione->PresentationName());
    // Made once per table and name.
    EXPECT_EQ(citta->ColField(QStringLiteral("Cod_Nazione")), code);

    const auto count = table("Documenti")->ColField(QStringLiteral("N_Articoli"));
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->Info().startsWith(QStringLiteral("Numero di ")));

    QString path;
    // ColFieldEx follows the reference to the real column behind it, Descrizione, and reports the
    // steps taken in `path`.
    const auto original = citta->ColFieldEx(QStringLiteral("Nazione"), path, true);
    ASSERT_TRUE(original);
    EXPECT_EQ(original->Name(), QStringLiteral("Descrizione"));
    EXPECT_EQ(path, QStringLiteral("Nazione"));
    // A real column is never a virtual one.
    EXPECT_FALSE(citta->ColField(QStringLiteral("Nome"))->QueryField());

    std::shared_ptr<clsDefColumn> column;
    EXPECT_TRUE(citta->ColExistEx(QStringLiteral("Cod_Nazione"), column));
    // The answer is the reference's default column, even though the name asked for carries the
    // "Cod_" prefix.
    EXPECT_EQ(column, nazione->DefaultColumn());
    EXPECT_EQ(citta->GetAllFieldNamesForQuery(), QStringLiteral("Nome,OID,Nazione"));
    // With true the list names the link column OID_Nazione where the list above names the
    // reference Nazione.
    EXPECT_EQ(citta->GetAllFieldNamesForQuery(true), QStringLiteral("Nome,OID,OID_Nazione"));
}

TEST_F(DataPaths, ANameStandsForAColumnOfTheChainAReferenceOrAPathEndingOnOne)
{
    struct Case {
        const char *table;
        const char *name;
        bool exists;
    };
    // The lookup climbs from a child to its parent but does not descend: Clienti finds
    // RagioneSociale, Soggetti does not find Fido. Letter case is ignored here, as "fido" shows,
    // unlike in SearchRefNameFromOIDField. A prefix does not help when the reference behind it is
    // unknown, as with N_Inesistente.
    const Case cases[] = {
        {"Clienti", "Fido", true},
        {"Clienti", "fido", true},
        {"Clienti", "RagioneSociale", true},  // the parent's column
        {"Clienti", "Citta", true},           // the parent's reference
        {"Clienti", "Cod_Citta", true},
        {"Clienti", "Citta.Nome", true},
        {"Clienti", "Citta.Nazione.Descrizione", true},
        {"Clienti", "Citta.Inesistente", false},
        {"Clienti", "Inesistente.Nome", false},
        {"Clienti", "Inesistente", false},
        {"Soggetti", "Fido", false},  // the child's column
        {"Documenti", "Articoli", true},
        {"Documenti", "N_Articoli", true},
        {"Documenti", "Cod_Articoli", true},
        {"Documenti", "Cliente.Citta", true},
        {"Documenti", "N_Inesistente", false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(table(c.table)->ColExist(name), c.exists) << c.table << " " << c.name;
        // Declared inside the loop so that a column found for one case cannot be carried into the
        // next. Both lookups have to agree on every row.
        std::shared_ptr<clsDefColumn> column;
        EXPECT_EQ(table(c.table)->ColExistEx(name, column), c.exists) << c.table << " " << c.name;
    }
}
