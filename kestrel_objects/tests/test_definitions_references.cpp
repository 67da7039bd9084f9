// References: their declaration and defaults, their completion (code and
// description columns, link columns, cross-reference tables with their
// names), the query selections and fields they add to their container, the
// search by referenced table, access rights, captions and custom links.

#include "definitions_support.h"

#include "database/clsTablesInternal_p.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefReferencesInternal_p.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

/// Towns, customers (code, name, town, notes) and sales with a single and a
/// multiple reference to customers.
std::shared_ptr<clsDatabase> salesDatabase()
{
    // Declaration order matters: a reference needs its table to be declared already, so towns come
    // before customers and customers before sales. Each call builds a new database, so
    // declarations added by one test or one loop pass do not reach another.
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, tableClass("Citta", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Nome"), krxdText, 40);
    }));
    clsDatabaseInternal::AddTable(*db, tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        col.Add(QStringLiteral("Cognome"), krxdText, 40);
        col.Add(QStringLiteral("Note"), krxdText, 60);
        // Only a description is declared here. That is enough to stop the search for a code in the
        // indexes, so this reference has an empty code column name.
        ref.Add(QStringLiteral("Citta"), QStringLiteral("tblCitta"), false, false, {}, QStringLiteral("Nome"));
        // This unique text index supplies the code column of references that declare neither code
        // nor description. Agenti below gets Codice this way, and so does the last case of the
        // column test, so removing the index changes what those tests expect.
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
    }));
    clsDatabaseInternal::AddTable(*db, tableClass("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        // Code and description are both declared, so the query fields of this reference are
        // Cod_Cliente for the code and Cliente for the description.
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Nome"));
        // The third argument makes the reference multiple: it is served by a cross-reference table
        // and a count field, N_Agenti, instead of a link to one customer.
        ref.Add(QStringLiteral("Agenti"), QStringLiteral("tblClienti"), true);
    }));
    return db;
}

std::shared_ptr<clsDefReference> referenceOf(const clsDatabase &db, const char *table, const char *name)
{
    // The lookup ignores case, and the name must exist in the table, because callers use the
    // result without a null test.
    return tableOf(db, table)->References()->Item(QString::fromUtf8(name));
}

} // namespace

TEST(ReferenceDeclarations, DefaultsAndRefusedNames)
{
    const auto db = salesDatabase();
    // The errors are caught inside the definition callback and checked after it. A refused name
    // therefore does not end the declaration of the table, and the valid reference that follows is
    // still added.
    std::vector<com::ComError> errors;
    std::shared_ptr<clsDefReference> plain;
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Resi", [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Motivo"), krxdText, 40);
        errors.push_back(raisedError([&] { ref.Add(QStringLiteral("Cliente Finale"), QStringLiteral("tblClienti")); }));
        // The column is Motivo and the reference motivo: columns and references of a table share
        // one set of names, compared without case.
        errors.push_back(raisedError([&] { ref.Add(QStringLiteral("motivo"), QStringLiteral("tblClienti")); }));
        plain = ref.Add(QStringLiteral("Vendita"), QStringLiteral("tblVendite"));
    }));

    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].number(), libraryError(krxrInvalidArgument));
    // Only the end of the description is compared, since the library puts its own prefix before
    // the message.
    EXPECT_TRUE(errors[0].description().endsWith(
        QStringLiteral("Il nome della Reference [Cliente Finale] della Tabella [tblResi] non può contenere spazi")));
    EXPECT_TRUE(errors[1].description().endsWith(
        QStringLiteral("Reference [motivo] gia' definita come campo nella tabella tblResi")));
    EXPECT_EQ(table->References()->Count(), 1);
    EXPECT_EQ(table->References()->Item(QStringLiteral("VENDITA")), plain) << "names compare without case";
    EXPECT_FALSE(plain->MultipleElements());
    EXPECT_FALSE(plain->ReferencedOwner());
    EXPECT_FALSE(plain->MantainIndirectChangesNotification()) << "follows the owner flag";
    EXPECT_EQ(plain->MinRequired(), 1);
    EXPECT_EQ(plain->UALevelForEdit(), krulUserDefault);
    EXPECT_EQ(plain->UALevelForView(), krulUserGuest);
    // The default minimum depends on the kind of reference: 1 for a single one such as Vendita, 0
    // for a multiple one such as Agenti.
    EXPECT_EQ(referenceOf(*db, "tblVendite", "Agenti")->MinRequired(), 0);
    // Declaring a single reference also adds its link column, named OID_ plus the reference name,
    // so Vendita gives OID_Vendita. The column is required because the minimum is 1, and it shares
    // its relation with the reference.
    const auto link = table->Columns()->Item(QStringLiteral("OID_Vendita"));
    EXPECT_EQ(link->dataType(), krxdInteger);
    EXPECT_TRUE(link->Required()) << "a single reference needs an element";
    EXPECT_TRUE(link->SystemField());
    EXPECT_EQ(link->Relation(), plain->UniqueContainerRefRelation());
}

TEST(ReferenceDeclarations, ASecondReferenceOfTheSameNameIsDeclaredUnderAnotherOnlyWhenAsked)
{
    const auto db = salesDatabase();
    const auto table = tableOf(*db, "tblVendite");
    const auto references = table->References();

    // While this object is in scope, the library's questions are answered Yes and their texts are
    // kept in prompts. It has to exist before the first Add, which asks whether to use another
    // name.
    kotest::ScopedAnswers yes(true);
    const auto renamed = references->Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
    // Only one other name is tried. The question is asked and answered Yes again, but cliente_1
    // equals the Cliente_1 just added, so the call ends in a duplicate key error instead of moving
    // on to a _2.
    const com::ComError third = raisedError([&] { references->Add(QStringLiteral("cliente"), QStringLiteral("tblClienti")); });

    EXPECT_EQ(renamed->Name(), QStringLiteral("Cliente_1"));
    // Two prompts show that the failing call also asked first, and did not stop at the name
    // already in use.
    ASSERT_EQ(yes.prompts.size(), 2u);
    EXPECT_TRUE(yes.prompts[0].endsWith(QStringLiteral(
        "Reference [Cliente] gia' definita nella tabella tblVendite, aggiungere con nome [Cliente_1] ?")));
    EXPECT_EQ(third.number(), com::vbErrKeyExists) << "cliente_1 is there already";
}

TEST(ReferenceDeclarations, DeferredCompletionWaitsForTheSwitchAndForTheTablesAnUnenforcedLinkNeeds)
{
    const auto db = salesDatabase();
    const auto tables = db->Tables();
    // Declared as the definition pass declares application tables: nothing completed yet.
    const auto orders = clsTablesInternal::AddTableDefinition(
        *tables,
        tableClass("Ordini",
                   [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                       col.Add(QStringLiteral("Numero"), krxdInteger);
                       ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
                       // Turning integrity off is what lets this reference name a table not
                       // declared yet: completion passes over it and leaves it waiting. With
                       // integrity on, the same situation is an error, as the Agente reference
                       // shows further down.
                       ref.Add(QStringLiteral("Fornitore"), QStringLiteral("tblFornitori"))
                           ->setDisableDBReferentialIntegrity(true);
                   }),
        Variant::missing(), Variant::missing(), false, false);
    const auto references = orders->References();
    const auto customer = references->Item(QStringLiteral("Cliente"));
    const auto supplier = references->Item(QStringLiteral("Fornitore"));
    ASSERT_FALSE(references->AutoCompleteDefinitions());
    // Zero marks a reference that has not been completed; completion assigns a positive number.
    EXPECT_EQ(customer->ProgressiveID(), 0);

    // Switching completion on also completes the references already in the list, not just those
    // added later.
    references->setAutoCompleteDefinitions(true);
    const int16_t completed = customer->ProgressiveID();
    // Setting the switch a second time runs over the same references, and must not give the
    // customer a new number, because aliases are built from it.
    references->setAutoCompleteDefinitions(true);

    EXPECT_GT(completed, 0);
    EXPECT_EQ(customer->ProgressiveID(), completed) << "completed once";
    EXPECT_EQ(supplier->ProgressiveID(), 0) << "an unenforced link to a table not declared yet waits";
    // With the switch on, Add completes the new reference at once. Its table is unknown and its
    // integrity is enforced, so Add raises the error and takes the reference out again, leaving
    // the count at 2.
    const com::ComError missing = raisedError([&] { references->Add(QStringLiteral("Agente"), QStringLiteral("tblAgenti")); });
    EXPECT_EQ(missing.number(), libraryError(krxrMissingTable));
    EXPECT_TRUE(missing.description().endsWith(QStringLiteral(
        "Reference [Agente], aggiungere la Tabella [tblAgenti] prima della Tabella [tblOrdini] nella definizione del database")))
        << missing.description().toStdString();
    EXPECT_EQ(references->Count(), 2) << "a reference that cannot complete is not kept";

    clsDatabaseInternal::AddTable(*db, tableClass("Fornitori", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Nome"), krxdText, 40);
    }));
    // This goes through the references again once the suppliers table exists. The customer keeps
    // its number, and the supplier, completed later, receives a higher one.
    references->ApplyCompleteDefinitions();

    EXPECT_GT(supplier->ProgressiveID(), completed);
    EXPECT_EQ(supplier->ReferencedTable(), tableOf(*db, "tblFornitori"));
}

TEST(ReferenceCompletion, CodeAndDescriptionColumnsFromTheDeclarationOrTheIndexes)
{
    // The first two members are what is declared; the other three are the names expected after
    // completion.
    struct Case {
        const char *code;
        const char *description;
        const char *wantCode;
        const char *wantDescription;
        const char *wantMultiple;
    };
    // The first name in the list becomes the description column, and an empty first name leaves it
    // empty. A star stands for the remaining fields, references first and then columns in declared
    // order. It skips the code, the names before it and the names after it, which serve as
    // exclusions: with code Codice, "Nome,*,Note" gives Nome, then Citta and Cognome, without
    // Codice or Note.
    const Case cases[] = {
        {"Codice", "Nome, Cognome", "Codice", "Nome", "Nome,Cognome"},
        {"", ",*", "", "", "Citta,Codice,Nome,Cognome,Note"},
        {"Codice", "Nome,*,Note", "Codice", "Nome", "Nome,Citta,Cognome"},
        // Neither declared: the unique index's text code of the customers.
        {"", "", "Codice", "", ""},
    };
    // A new database for each case lets all of them declare the same table name, Fatture.
    for (const Case &c : cases) {
        const auto db = salesDatabase();
        std::shared_ptr<clsDefReference> reference;
        clsDatabaseInternal::AddTable(*db, tableClass("Fatture", [&](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
            // The reference is kept from inside the callback but examined only after AddTable has
            // returned, when its columns have been resolved.
            reference = ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false,
                                QString::fromUtf8(c.code), QString::fromUtf8(c.description));
        }));

        EXPECT_EQ(reference->CodeColumnName(), QString::fromUtf8(c.wantCode)) << c.description;
        EXPECT_EQ(reference->DescriptionColumnName(), QString::fromUtf8(c.wantDescription)) << c.description;
        EXPECT_EQ(reference->DescriptionMultipleColumnNames(), QString::fromUtf8(c.wantMultiple)) << c.description;
    }

    const auto db = salesDatabase();
    const auto both = referenceOf(*db, "tblVendite", "Cliente");
    // The container side has its own names, built from the reference name: Cod_ plus the name for
    // the code, and the bare name for the description. On the customers' side the search column
    // here is the code and the default column is the description.
    EXPECT_EQ(both->ContainerCodeColumnName(), QStringLiteral("Cod_Cliente"));
    EXPECT_EQ(both->ContainerDescriptionColumnName(), QStringLiteral("Cliente"));
    EXPECT_EQ(both->SearchColumnName(), QStringLiteral("Codice"));
    EXPECT_EQ(both->DefaultColumnName(), QStringLiteral("Nome"));
    EXPECT_EQ(both->DefaultColumn()->CompleteObjectName(), QStringLiteral("tblClienti.Nome"));
    // Citta declares a description and so keeps an empty code, while Agenti declares neither and
    // takes Codice from the unique index.
    EXPECT_EQ(referenceOf(*db, "tblClienti", "Citta")->CodeColumnName(), QString());
    EXPECT_EQ(referenceOf(*db, "tblVendite", "Agenti")->CodeColumnName(), QStringLiteral("Codice"));
}

TEST(ReferenceCompletion, DeclarationsNamingWhatTheTableLacksAreRefused)
{
    struct Case {
        const char *code;
        const char *description;
        // The reply given if the library asks whether to go on without a declared column that does
        // not exist.
        bool answer;
        int32_t number;  // 0: completed
        const char *detail;
    };
    // The same missing code, Manca, is tried with both replies: No turns it into an error, Yes
    // drops the code and completes the reference. A star in first position is an error of its own.
    // In the last case "Nome," ends in an empty name, which is looked up like the others and fails
    // even though the reply would be Yes.
    const Case cases[] = {
        {"", "*", false, libraryError(krxrInvalidArgument), "può essere impostato solo dopo il primo campo (Es. 'Nome,*' oppure ',*')"},
        {"Manca", "", false, libraryError(krxrMissingColumnSpec),
         "La definizione del Codice per la Reference [Cliente] impostata nella Tabella [tblFatture] fa riferimento "
         "alla Colonna (o Reference) [Manca] che non esiste nella tabella [tblClienti]"},
        {"Manca", "", true, 0, ""},
        // Outside a loading pass a missing description is refused without a question.
        {"", "Nome,", true, libraryError(krxrMissingColumnSpec), "fa riferimento alla Colonna (o Reference) [] che "
                                                                 "non esiste nella tabella [tblClienti]"},
    };
    for (const Case &c : cases) {
        const auto db = salesDatabase();
        kotest::ScopedAnswers answers(c.answer);
        // The declaration is wrapped so that it can run directly when it should succeed, or under
        // raisedError when it should fail.
        const auto declare = [&] {
            clsDatabaseInternal::AddTable(*db, tableClass("Fatture", [&](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
                ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false,
                        QString::fromUtf8(c.code), QString::fromUtf8(c.description));
            }));
        };
        if (c.number == 0) {
            declare();
            EXPECT_EQ(referenceOf(*db, "tblFatture", "Cliente")->CodeColumnName(), QString()) << "Yes drops the code";
            continue;
        }
        const com::ComError error = raisedError(declare);
        EXPECT_EQ(error.number(), c.number) << c.code << c.description;
        EXPECT_TRUE(error.description().contains(QStringLiteral("[clsDefReference] - ")));
        EXPECT_TRUE(error.description().endsWith(QString::fromUtf8(c.detail))) << error.description().toStdString();
        EXPECT_FALSE(db->Tables()->Exist(QStringLiteral("tblFatture"))) << "nothing is registered";
    }

    // This database has no tables, so the reference cannot be completed when its own table is
    // added. The message names both tables and the order they must be declared in.
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const com::ComError early = raisedError([&] {
        clsDatabaseInternal::AddTable(*db, tableClass("Vendite", [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
            ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
        }));
    });
    EXPECT_EQ(early.number(), libraryError(krxrMissingTable));
    EXPECT_TRUE(early.description().endsWith(QStringLiteral(
        "Reference [Cliente], aggiungere la Tabella [tblClienti] prima della Tabella [tblVendite] nella definizione del "
        "database")));
}

TEST(ReferenceCompletion, ProgressiveNumbersSelfReferencesAndCrossReferenceTables)
{
    const auto db = salesDatabase();
    const auto customer = referenceOf(*db, "tblVendite", "Cliente");
    const auto agents = referenceOf(*db, "tblVendite", "Agenti");
    // The number is read before the definition is applied a second time, so that the comparison
    // below can show that applying it again changes nothing.
    const int16_t number = customer->ProgressiveID();

    clsDefReferenceInternal::ApplyDefinition(*customer);
    const auto tree = clsDatabaseInternal::AddTable(*db, tableClass("Categorie", [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
        // A table may refer to itself: it must already be found by name while its own references
        // are being completed.
        ref.Add(QStringLiteral("Madre"), QStringLiteral("tblCategorie"));
    }));

    EXPECT_GT(number, 0);
    EXPECT_EQ(customer->ProgressiveID(), number) << "completed once";
    // One number serves both sides of the reference, told apart by a letter. Number 4, for
    // example, gives C4 for the container and R4 for the referenced table.
    EXPECT_EQ(customer->ProgressiveContainerID(), QStringLiteral("C%1").arg(number));
    EXPECT_EQ(customer->ProgressiveReferencedID(), QStringLiteral("R%1").arg(number));
    EXPECT_EQ(tree->References()->Item(QStringLiteral("Madre"))->ReferencedTable(), tree);
    // A single reference has no cross-reference table, and asking for its name raises an error
    // instead of returning an empty string.
    EXPECT_EQ(raisedError([&] { customer->CrossReferenceTableName(); }).number(),
              libraryError(krxrRefWithoutCrossReferenceTable));

    // The name is vy_xr_, the container's name without its tbl prefix, and the reference name: 19
    // characters here, short enough to stay as it is.
    EXPECT_EQ(agents->CrossReferenceTableName(), QStringLiteral("vy_xr_VenditeAgenti"));
    const auto cross = agents->CrossReferenceTable();
    EXPECT_TRUE(cross->SystemTable());
    EXPECT_TRUE(cross->CrossReferenceTable());
    // The cross-reference table is made of two references of its own, one back to the container
    // and one on to the referenced table. Their link columns have the same fixed names whatever
    // tables are joined: OID_ContainerTable and OID_ReferencedTable.
    EXPECT_TRUE(cross->ContainerTableReference()->SystemReference());
    EXPECT_EQ(cross->ContainerTableReference()->ReferencedTable(), tableOf(*db, "tblVendite"));
    EXPECT_EQ(cross->ReferencedTableReference()->ReferencedTable(), tableOf(*db, "tblClienti"));
    EXPECT_EQ(agents->CrossContainerOID()->Name(), QStringLiteral("OID_ContainerTable"));
    EXPECT_EQ(agents->CountColumn()->Name(), QStringLiteral("N_Agenti"));
    EXPECT_TRUE(agents->CountColumn()->QueryField());

    // Past 30 characters the physical name is compressed; the object name is not.
    const auto notes = clsDatabaseInternal::AddTable(*db, tableClass("CustomerDeliveryNotes", [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
        // Uncompressed, the name would have 6 + 21 + 16 = 43 characters. Compression shortens the
        // table part, CustomerDeliveryNotes to CsoeDlvrNts, and leaves the reference name whole.
        // The object name keeps the full text, with the tbl prefix.
        ref.Add(QStringLiteral("RelatedDocuments"), QStringLiteral("tblClienti"), true);
    }));
    const auto related = notes->References()->Item(QStringLiteral("RelatedDocuments"));
    EXPECT_EQ(related->CrossReferenceTableName(), QStringLiteral("vy_xr_CsoeDlvrNtsRelatedDocuments"));
    EXPECT_EQ(related->CrossReferenceObjectName(), QStringLiteral("vy_xr_tblCustomerDeliveryNotesRelatedDocuments"));
}

TEST(ReferenceQueries, SelectionsFieldsAndAliases)
{
    const auto db = salesDatabase();
    const auto customer = referenceOf(*db, "tblVendite", "Cliente");
    const auto agents = referenceOf(*db, "tblVendite", "Agenti");
    const auto town = referenceOf(*db, "tblClienti", "Citta");

    // With a value the selection compares the link column to it; without one it becomes the join
    // condition against the referenced table's key.
    EXPECT_EQ(customer->GetContainerQuerySelection(Variant(int32_t(7))), QStringLiteral("Vendite.[OID_Cliente]=7"));
    EXPECT_EQ(customer->GetContainerQuerySelection(), QStringLiteral("Vendite.[OID_Cliente]=Clienti.[OID]"));
    // A text value holding a query is placed inside IN (...) instead of after an equals sign. It
    // is applied twice, to the link column and to the container's key.
    const QString sub = QStringLiteral("SELECT OID_Cliente FROM Vendite");
    // The container's key is qualified by the reference's container alias.
    EXPECT_EQ(customer->GetReferencedQuerySelectionEx(Variant(sub), {}, {}, krxtODBC),
              QStringLiteral("Vendite.OID_Cliente IN (") + sub + QStringLiteral(") AND ")
                  + customer->ProgressiveContainerID() + tableOf(*db, "tblVendite")->ProgressiveTableID()
                  + QStringLiteral(".OID IN (") + sub + QLatin1Char(')'));
    // Each side of the cross-reference table adds a condition only if it is given a value: none
    // gives an empty string, and 3 for the referenced side alone gives one comparison.
    EXPECT_EQ(agents->GetCrossReferenceQuerySelection(Variant(), Variant()), QString());
    EXPECT_EQ(agents->GetCrossReferenceQuerySelectionEx(Variant(), Variant(int32_t(3)), krxtODBC, {}, {}),
              QStringLiteral("TBL_%1.OID_ReferencedTable=3").arg(agents->CrossReferenceTable()->ProgressiveID()));

    // The field is recognised bare, qualified by the container's alias in another case, and in
    // brackets. The plain name Cliente is refused because it is the description field, not the
    // code.
    for (const char *name : {"Cod_Cliente", "Vendite.cod_cliente", "[Cod_Cliente]"})
        EXPECT_TRUE(customer->IsCodeQueryField(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(customer->IsCodeQueryField(QStringLiteral("Cliente")));
    EXPECT_TRUE(customer->IsDescriptionQueryField(QStringLiteral("Vendite.CLIENTE")));
    EXPECT_TRUE(agents->IsCountQueryField(QStringLiteral("N_Agenti")));
    std::shared_ptr<clsDefColumn> field;
    // The starting text shows whether a call writes to its output argument: an empty result below
    // means the path was really cleared.
    QString path = QStringLiteral("untouched");
    // After the prefix, the name is read as the reference name followed by a field: vy_ClienteNome
    // is Cliente, then Nome. The field belongs directly to the customers, so the path is empty.
    EXPECT_TRUE(customer->IsExtendRelateField(QStringLiteral("vy_ClienteNome"), field, path));
    EXPECT_EQ(field->CompleteObjectName(), QStringLiteral("tblClienti.Nome"));
    EXPECT_EQ(path, QString());
    // Here the name goes one table further: Cliente, then the reference Citta, then Nome in the
    // towns table. The path returns the reference crossed on the way, Citta. The different prefix
    // makes no difference.
    EXPECT_TRUE(customer->IsExtendRelateField(QStringLiteral("xx_ClienteCittaNome"), field, path));
    EXPECT_EQ(field->CompleteObjectName(), QStringLiteral("tblCitta.Nome"));
    EXPECT_EQ(path, QStringLiteral("Citta"));
    // The name of a query field on the container leads to the column behind it in the referenced
    // table, so Cod_Cliente gives Codice.
    EXPECT_EQ(customer->GetQueryField(QStringLiteral("Cod_Cliente"))->Name(), QStringLiteral("Codice"));
    EXPECT_TRUE(customer->IsQueryField(QStringLiteral("Cod_Cliente")));
    EXPECT_EQ(town->ColField(QStringLiteral("Citta"))->Name(), QStringLiteral("Nome"));

    const auto name = QStringLiteral("Nome");
    // Only the part of the alias after the dot is used. SQL Server output has brackets and AS; the
    // Oracle form below has neither. An alias equal to the field name is left out altogether.
    EXPECT_EQ(customer->ComposeReferencedFieldForQueryEx1(name, QStringLiteral("Cliente.DescrCliente"), {}, krxtMSSQL),
              QStringLiteral("Clienti.[Nome] AS [DescrCliente]"));
    EXPECT_EQ(customer->ComposeReferencedFieldForQueryEx1(name, QStringLiteral("Cliente.DescrCliente"), {}, krxtOracle),
              QStringLiteral("Clienti.Nome DescrCliente"));
    EXPECT_EQ(customer->ComposeReferencedFieldForQueryEx1(name, name, {}, krxtMSSQL), QStringLiteral("Clienti.[Nome]"));
    const com::ComError missing = raisedError([&] { customer->ComposeReferencedFieldForQuery(QStringLiteral("Manca"), {}); });
    EXPECT_EQ(missing.number(), libraryError(krxrInvalidArgument));
    EXPECT_TRUE(missing.description().endsWith(
        QStringLiteral("Campo [Manca] non trovato nella tabella [Cliente] o nelle tabelle Parent")));
    EXPECT_EQ(customer->CompleteAliasName(), QStringLiteral("Vendite.[Cliente]"));
}

TEST(ReferenceQueries, TheReferenceThatLeadsToATable)
{
    const auto db = salesDatabase();
    const auto sales = tableOf(*db, "tblVendite")->References();
    const auto customer = sales->Item(QStringLiteral("Cliente"));
    const auto customers = tableOf(*db, "tblClienti");
    QString path = QStringLiteral("untouched");

    // A search by table name ignores case and leaves the path alone even when it succeeds. The
    // search by alias below does write it, and empties it when the reference is found directly.
    EXPECT_EQ(sales->SearchByReferencedTableEx(QStringLiteral("TBLCLIENTI"), false, krxtMSJet, path), customer);
    EXPECT_EQ(path, QStringLiteral("untouched"));
    // The alias is composed from the reference's own number, since two references to the same
    // table differ only in that part.
    const QString alias = customer->ProgressiveReferencedID() + customers->AliasName({}, true);
    EXPECT_EQ(sales->SearchByReferencedTableEx(alias, true, krxtMSJet, path), customer);
    EXPECT_EQ(path, QString());
    // If the number is 4, the text searched is R41x, which must be read as number 41 and not as a
    // match for 4.
    EXPECT_EQ(sales->SearchByReferencedTable(customer->ProgressiveReferencedID() + QStringLiteral("1x")), nullptr)
        << "a number followed by a digit is another number";
    // A reference described by a reference of its table leads on to that one's table.
    sales->Add(QStringLiteral("Consegna"), QStringLiteral("tblClienti"), false, false, {}, QStringLiteral("Citta"));
    // The result is the reference declared in the customers table, the last step of the way, and
    // not Consegna, which led there.
    EXPECT_EQ(sales->SearchByReferencedTable(QStringLiteral("tblCitta")),
              customers->References()->Item(QStringLiteral("Citta")));

    const auto child = clsDatabaseInternal::AddTable(*db, tableClass("VenditeEstere", {}, [](clsDefTableIdentity &identity) {
        identity.setParentObjectName(QStringLiteral("tblVendite"));
    }));
    path = QStringLiteral("untouched");
    // The child table declares no reference to customers itself, so the search goes on to its
    // parent and returns the very same object the parent holds.
    EXPECT_EQ(child->References()->SearchByReferencedTableEx(QStringLiteral("tblClienti"), false, krxtMSJet, path),
              customer);
    EXPECT_EQ(path, QStringLiteral("untouched"));
}

TEST(ReferenceAccess, RightsMessagesCaptionsAndCustomLinks)
{
    const auto db = salesDatabase();
    // Both references are multiple and differ in the owner flag, the fourth argument. The table's
    // level for adding is 5, which the default user set below does not reach.
    const auto owned = clsDatabaseInternal::AddTable(*db, tableClass(
        "Ordini",
        [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
            ref.Add(QStringLiteral("Righe"), QStringLiteral("tblClienti"), true, true);
            ref.Add(QStringLiteral("Libero"), QStringLiteral("tblClienti"), true, false);
        },
        [](clsDefTableIdentity &identity) { identity.setUALevelForAdd(Kestrel_UserAccessLevel(5)); }));
    const auto lines = owned->References()->Item(QStringLiteral("Righe"));
    const auto free = owned->References()->Item(QStringLiteral("Libero"));
    db->setUALevel(krulUserDefault);

    EXPECT_FALSE(lines->CanUserAdd()) << "an owner reference asks the table";
    // Until it is given a level of its own, a reference that is not an owner takes the table's
    // level for adding. Setting one then replaces it for this reference alone.
    EXPECT_EQ(free->UALevelForAdd(), Kestrel_UserAccessLevel(5));
    free->setUALevelForAdd(krulUserDefault);
    EXPECT_TRUE(free->CanUserAdd()) << "another answers from its own level";

    lines->setUALevelForEdit(krulUserAdmin);
    QString message;
    EXPECT_FALSE(lines->ValidateUALevelForEdit(false, &message));
    // The refusal texts of the two checks differ in case, so they are compared exactly.
    EXPECT_EQ(message, QStringLiteral("OPERAZIONE NON PERMESSA"));
    free->setUALevelForAdd(krulUserSystem);
    EXPECT_FALSE(free->ValidateUALevelForAdd(false, &message));
    EXPECT_EQ(message, QStringLiteral("Operazione non permessa"));

    const auto child = clsDatabaseInternal::AddTable(*db, tableClass("VenditeEstere", {}, [](clsDefTableIdentity &identity) {
        identity.setParentObjectName(QStringLiteral("tblVendite"));
    }));
    // Giving a table a parent adds this reference automatically, named vyParent_ plus the parent's
    // name. Its link column follows the usual OID_ rule and is also what ParentOIDColumnName
    // returns.
    const auto parentLink = child->References()->Item(QStringLiteral("vyParent_Vendite"));
    EXPECT_TRUE(parentLink->SystemReference());
    EXPECT_TRUE(parentLink->InheritanceReference());
    EXPECT_EQ(parentLink->PresentationName(), QStringLiteral("Vendite <Parent>"));
    EXPECT_EQ(child->ParentOIDColumnName(), QStringLiteral("OID_vyParent_Vendite"));

    struct CustomCase {
        bool multiple;
        int16_t minRequired;
        const char *container;
        Kestrel_OptionBoolean disable;
        const char *wantContainer;
        const char *wantCrossTable;
        bool wantDisabled;
    };
    // An empty container column becomes OID, and a multiple reference without a cross table name
    // takes the referenced table. With vybDefault, integrity is disabled only for the single
    // reference with minimum 0; a minimum of 1 or a multiple reference keeps it. An explicit
    // vybTrue disables it even with minimum 1.
    const CustomCase cases[] = {
        {false, 0, "", vybDefault, "OID", "", true},
        {false, 1, "", vybDefault, "OID", "", false},
        {true, 0, "Numero", vybDefault, "Numero", "tblClienti", false},
        {false, 1, "", vybTrue, "OID", "", true},
    };
    // The loop variable must stay a reference: its address minus the start of the array is the
    // case index. That index makes the names Custom0 to Custom3 distinct, which matters because
    // all cases add to the same table.
    for (const CustomCase &c : cases) {
        const auto reference = tableOf(*db, "tblVendite")->References()->Add(
            QStringLiteral("Custom%1").arg(&c - cases), QStringLiteral("tblClienti"), c.multiple, false, {}, {},
            krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, c.minRequired);
        reference->SetCustomDefinition(QString::fromUtf8(c.container), {}, {}, c.disable);
        EXPECT_EQ(reference->CustomContainerOIDName(), QString::fromUtf8(c.wantContainer));
        EXPECT_EQ(reference->CustomCrossRefTableName(), QString::fromUtf8(c.wantCrossTable));
        EXPECT_EQ(reference->DisableDBReferentialIntegrity(), c.wantDisabled) << (&c - cases);
    }
    const com::ComError later = raisedError([&] {
        // A custom cross-reference table is looked up when the definition is set, so it must be
        // declared before the table that uses it.
        free->SetCustomDefinition(QStringLiteral("OID"), QStringLiteral("OID"), QStringLiteral("tblDopo"));
    });
    EXPECT_EQ(later.number(), libraryError(krxrMissingTable));
    EXPECT_TRUE(later.description().endsWith(QStringLiteral(
        "Aggiungere la Tabella di raccordo [tblDopo] prima della Tabella [tblOrdini] nella definizione del database")));
}

TEST(ReferenceAccess, ALinkOnTheContainersOwnKeyLeavesTheKeyASystemColumn)
{
    struct Case {
        const char *container;
        const char *linkColumn;
        bool linkMarkedCustom;
    };
    // In the first case the empty container name makes the table's own key the link column, and
    // the key must not be marked as custom for that. In the second the link is an ordinary column,
    // and that column does get the mark.
    for (const Case &c : {Case{"", "OID", false}, Case{"CodCliente", "CodCliente", true}}) {
        SCOPED_TRACE(c.container);
        const auto db = salesDatabase();
        const QString container = QString::fromUtf8(c.container);
        const auto cards = clsDatabaseInternal::AddTable(
            *db, tableClass("Schede", [container](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                col.Add(QStringLiteral("CodCliente"), krxdText, 10);
                // The custom definition is set inside the callback, before the link is first read;
                // the next test covers the opposite order.
                ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"))
                    ->SetCustomDefinition(container, QStringLiteral("Codice"));
            }));
        const auto relation = cards->Relations()->Item(QStringLiteral("Cliente"));
        ASSERT_TRUE(relation);
        EXPECT_EQ(relation->ColumnName(), QString::fromUtf8(c.linkColumn));
        const auto key = cards->OIDColumn();
        EXPECT_TRUE(key->SystemField());
        EXPECT_FALSE(key->SystemFieldCustom()) << "the table's key stays the library's own";
        EXPECT_EQ(cards->Columns()->Item(QString::fromUtf8(c.linkColumn))->SystemFieldCustom(), c.linkMarkedCustom);
    }
}

// A reference's link column is asked at every read of the link and kept: a
// custom definition set once it was read makes the custom column the link.
TEST(ReferenceAccess, ACustomDefinitionSetAfterTheLinkWasReadMakesItsColumnTheLink)
{
    const auto db = salesDatabase();
    const auto cards = clsDatabaseInternal::AddTable(
        *db, tableClass("Schede", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("CodCliente"), krxdText, 10);
            ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
        }));
    const auto reference = cards->References()->Item(QStringLiteral("Cliente"));
    // This read is essential to the test: it makes the reference fetch and keep the declared link
    // column, so the custom definition has a kept value to replace. Without it, only the simple
    // case of a definition set before any read would be tested.
    const auto declared = reference->UniqueContainerRefOIDColumn();
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared, cards->Relations()->Item(QStringLiteral("Cliente"))->Column());

    reference->SetCustomDefinition(QStringLiteral("CodCliente"), QStringLiteral("Codice"));
    // The kept column must give way to the custom one, and the column name must change with it, or
    // queries would go on joining through the old link.
    EXPECT_EQ(reference->UniqueContainerRefOIDColumn(), cards->Columns()->Item(QStringLiteral("CodCliente")));
    EXPECT_EQ(reference->UniqueContainerRefOIDColName(false), QStringLiteral("CodCliente"));
}
