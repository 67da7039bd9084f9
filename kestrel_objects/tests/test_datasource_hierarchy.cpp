// The hierarchy of data sources on each engine: linking to a parent data
// source, the parent chain, child and parent data sources, and data sources
// on other tables with the options they carry over.

#include "datasource_hierarchy_fixture.h"

#include "database/clsItemCount.h"
#include "util/modGlobal_errors.h"

#include "com/Operators.h"

using com::Variant;

namespace {

// Opens data sources over a scratch archive on each engine and checks how they find, link, reuse
// and drop one another along the chain Interventi, Servizi, Articoli. A child row holds its
// parent's OID; GetParent and ParentRowOID climb by it, GetChild goes down by it, and the link
// kept on the child lets later calls answer from the same parent object. A link made earlier can
// therefore change what a later call returns, so the order of calls inside a test matters. Edits
// are cancelled or written before a test moves on to rows at rest. The expected numbers rest on
// the fixture's rows: service n has Ore n and belongs to article 10 * n.
class DataSourceHierarchy : public kotest::HierarchyArchive {};

using kotest::failureOf;

} // namespace

// ------------------------------------------------------------------ the linked parent

TEST_P(DataSourceHierarchy, LinkingToAParentChecksItsTableItsStateAndItsRow)
{
    auto service = onRow(servizi, 2); // service 2 belongs to article 20
    auto article = onRow(articoli, 20);
    auto other = onRow(articoli, 30);
    auto category = onRow(categorie, 1);

    // Both parents here are at rest, so only the table or the row can be the ground for refusal:
    // categorie is not the parent table of servizi, and article 30 is in the right table but
    // service 2 points to article 20.
    struct Case {
        const char *what;
        std::shared_ptr<clsDataSource> parent;
        const char *detail;
    };
    const Case refused[] = {
        {"another table", category, "Collegamento al DataSource Parent [Categorie] non valido"},
        {"another row", other, "Collegamento al DataSource Parent non corrispondente allo stesso OID"},
    };
    for (const Case &c : refused) {
        const auto [number, text] = failureOf([&] { service->LinkParent(c.parent); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidOperation) << c.what;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail))) << c.what << ": " << text.toStdString();
        // A refused link must leave the service as it was; a link stored before the check failed
        // would send later parent reads to the wrong row.
        EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*service)) << c.what;
    }

    // Article 20 is the right table and the right row, so the edit in progress is the one ground
    // left for refusing it. The same article is accepted below once the edit is cancelled.
    article->EditRow();
    const auto [number, text] = failureOf([&] { service->LinkParent(article); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_TRUE(text.contains(QStringLiteral("non valido se è in corso una modifica"))) << text.toStdString();
    article->CancelRow();
    // The integrity check the edit started lets the service rows it collected go.
    article->EndDataHierarchyIntegrity(false);

    // With no parent linked the question answers true instead of raising, so callers can ask it
    // before any link exists.
    EXPECT_TRUE(service->ParentRowClosed()) << "no parent linked";
    service->LinkParent(article);
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*service), article);
    EXPECT_FALSE(service->ParentRowClosed());
    EXPECT_FALSE(service->ParentRowEditing());
    // Only the article is touched from here on. The service's answers change because they are
    // taken from the linked object at the time of asking. Changing covers an edit as well, while
    // Adding stays false because article 20 is a stored row.
    article->EditRow();
    EXPECT_TRUE(service->ParentRowEditing());
    EXPECT_TRUE(service->ParentRowChanging());
    EXPECT_FALSE(service->ParentRowAdding());
    article->CancelRow();
}

// Climbs from intervention 3 by OID, by name and by position. The checks on links come right after
// the OID reads because GetParentDataSource links further levels, after which the missing article
// link could no longer be seen.
TEST_P(DataSourceHierarchy, TheParentChainAnswersByAncestorName)
{
    auto intervention = onRow(interventi, 3); // intervention 3: service 2, article 20
    EXPECT_EQ(intervention->GetParentDataSourceCount(), 2) << "two ancestor tables, no data source needed";
    // Without a name the direct parent is meant, service 2; with a name the climb goes on to that
    // table, which gives article 20.
    EXPECT_EQ(intervention->ParentRowOID().toLong(), 2);
    EXPECT_EQ(intervention->ParentRowOID(QStringLiteral("Articoli")).toLong(), 20);
    EXPECT_FALSE(intervention->ParentRowOIDIsNull(QStringLiteral("Articoli")));

    // Climbing built and linked each level.
    const auto service = clsDataSourceInternal::GetLinkedParent(*intervention);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->Table()->ObjectName(), QStringLiteral("Servizi"));
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*service)) << "the service's row told the article's OID";

    // Position 0 is the data source itself, 1 its parent and 2 its grandparent. Asking for 2 opens
    // the article, which the OID reads above had not needed.
    EXPECT_EQ(intervention->GetParentDataSource(0), intervention);
    EXPECT_EQ(intervention->GetParentDataSource(1), service);
    EXPECT_EQ(intervention->GetParentDataSource(2)->RowOID().toLong(), 20);
    // The last argument asks for the links on the way to be verified against the child rows; here
    // they agree, so the ancestor is returned.
    const auto ancestor = clsDataSourceInternal::GetLinkedParent(*intervention, QStringLiteral("articoli"), true);
    ASSERT_TRUE(ancestor) << "an ancestor is found by its name in any case";
    EXPECT_EQ(ancestor->RowOID().toLong(), 20);
    // The chain ends at position 2, so 7 is answered with the last ancestor rather than with an
    // error or null. Callers can't use a null result to find the end; GetParentDataSourceCount
    // gives it.
    EXPECT_EQ(intervention->GetParentDataSource(7)->Table()->ObjectName(), QStringLiteral("Articoli"))
        << "past the chain: the topmost";

    // The form for queries yields text ready to stand in an SQL condition, here the bare digits of
    // service 2.
    const QString literal = intervention->ParentRowOIDForQuery().toString();
    EXPECT_EQ(literal, QStringLiteral("2"));

    // Articoli is the top of this chain, so reading and writing a parent OID must both raise,
    // instead of handing back a null that would look like a row without a parent.
    auto article = onRow(articoli, 20);
    const auto [number, text] = failureOf([&] { article->ParentRowOID(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_TRUE(text.contains(QStringLiteral("Impossibile leggere l'OID della tabella Parent per la Tabella [Articoli], "
                                             "nessuna Parent impostata")))
        << text.toStdString();
    EXPECT_EQ(failureOf([&] { article->setParentRowOID({}, Variant(int32_t(1))); }).first, modGlobal::kErrorBase + krxrInvalidOperation);

    // The array mixes a number, a null and a name. Elements that can't match are passed over but
    // still counted, so the answer is the index in the whole array, 2, and not the place among the
    // names. An absent name gives -1, and case is ignored.
    const std::vector<Variant> names{Variant(int32_t(3)), Variant::null(), Variant(QStringLiteral("CODICE"))};
    EXPECT_EQ(clsDataSourceInternal::FindNameInArray(names, QStringLiteral("codice")), 2);
    EXPECT_EQ(clsDataSourceInternal::FindNameInArray(names, QStringLiteral("Prezzo")), -1);
}

// The article object is shared: the service's link and the local variable point to the same data
// source. Moving it to another row leaves the link in place while the service's row still names
// article 20, and that disagreement is what verification has to find.
TEST_P(DataSourceHierarchy, AStaleLinkUpTheChainIsDroppedWhenVerified)
{
    auto intervention = onRow(interventi, 3);
    // Asking for position 2 builds both links, which the two lookups below then read.
    ASSERT_EQ(intervention->GetParentDataSource(2)->RowOID().toLong(), 20);
    const auto service = clsDataSourceInternal::GetLinkedParent(*intervention);
    const auto article = clsDataSourceInternal::GetLinkedParent(*service);
    ASSERT_TRUE(article);

    // The article's data source moves to another row behind the service's back.
    article->setSelWhere(articoli->OIDColumnName() + QStringLiteral(" = 30"));
    // The new WHERE takes effect only once the data are read again; without the refresh the
    // article would still stand on row 20 and nothing would be stale.
    article->Refresh(false, true);
    ASSERT_EQ(article->RowOID().toLong(), 30);

    // The unverified lookup has to come first, since the verified one after it removes the link
    // from the service and the article could no longer be found through the chain.
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*intervention, QStringLiteral("Articoli"), false), article)
        << "not verified: found as it is";
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*intervention, QStringLiteral("Articoli"), true));
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*service)) << "the stale link is dropped";
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*intervention), service) << "the own link is never verified";
    // With the stale link gone, the service's own parent OID decides again, so a data source on
    // article 20 is built instead of the moved one being reused.
    EXPECT_EQ(intervention->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"))->RowOID().toLong(),
              20)
        << "asking again builds the right ancestor";
}

// ------------------------------------------------------------------ child data sources

TEST_P(DataSourceHierarchy, ChildRowsOfTheCurrentRowAreOpenedForEachParentRow)
{
    // Ordering by OID makes RowFirst stand on article 10 and RowNext on article 20, whose services
    // have Ore 1 and Ore 2.
    auto articles = source(articoli, articoli->OIDColumnName() + QStringLiteral(" IN (10, 20)"),
                           articoli->OIDColumnName());
    ASSERT_TRUE(articles->RowFirst());
    // The fourth argument, vybTrue, asks for the child to be bound, so it holds a link back to
    // articles; with vybFalse below, the same method leaves it unlinked.
    auto services = articles->GetChild(Variant(QStringLiteral("Servizi")), vybDefault, oqoMissingParam, vybTrue);
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*services), articles) << "bound to this data source";
    EXPECT_EQ(values(services, QStringLiteral("Ore")), QStringList{QStringLiteral("1")});

    // Children are chosen by the row the parent stands on at the time of the call, so after the
    // move the same call must give service 2 and not the rows fetched for article 10.
    ASSERT_TRUE(articles->RowNext());
    EXPECT_EQ(values(articles->GetChild(Variant(QStringLiteral("Servizi"))), QStringLiteral("Ore")),
              QStringList{QStringLiteral("2")})
        << "the children of the row the parent moved to";

    // The parent still stands on article 20, whose one service has Ore 2. Joined with Ore > 100
    // this leaves no row; if the extra condition replaced the parent criterion or were dropped,
    // the data could differ.
    auto unbound = articles->GetChild(Variant(int32_t(1)), vybDefault, oqoMissingParam, vybFalse,
                                      QStringLiteral("Ore > 100"), QStringLiteral("Ore"));
    EXPECT_EQ(unbound->Table(), servizi) << "a child table by position";
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*unbound));
    EXPECT_EQ(unbound->SelFields(), QStringLiteral("*,Ore")) << "added fields come with all the others";
    EXPECT_TRUE(unbound->DataEmpty()) << "the extra WHERE joins the parent criterion";

    // A grandchild is reached through the child level.
    auto article10 = onRow(articoli, 10);
    // Interventi is two levels below Articoli: article 10 leads to service 1, and that to
    // interventions 1 and 2 with Minuti 11 and 12.
    auto interventions = article10->GetChild(Variant(QStringLiteral("Interventi")), vybDefault, oqoMissingParam,
                                             vybTrue, {}, {}, false, {}, 5);
    EXPECT_EQ(interventions->Table(), interventi);
    EXPECT_EQ(values(interventions, QStringLiteral("Minuti")), (QStringList{QStringLiteral("11"), QStringLiteral("12")}));

    // A data source on no row has the children of no parent.
    auto none = source(articoli, QStringLiteral("Prezzo < 0"));
    none->OpenData();
    // The result is an empty data source, not null and not an error, so a caller can go on to read
    // it without a special case for a parent that has no row.
    EXPECT_TRUE(none->GetChild(Variant(QStringLiteral("Servizi")))->DataEmpty());
}

// Leaving out the table makes GetChild probe the child tables for rows. One table with rows is
// taken, none gives an empty result, and more than one is refused, because picking either would
// hide the other's rows.
TEST_P(DataSourceHierarchy, WithoutAChildTableTheOneThatHasRowsIsTaken)
{
    EXPECT_EQ(values(onRow(articoli, 5)->GetChild(), QStringLiteral("Pezzo")),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(values(onRow(articoli, 10)->GetChild(), QStringLiteral("Ore")), QStringList{QStringLiteral("1")});

    // Article 7 has no child rows in any table. The caller still gets a usable object, but a
    // read-only and unlinked one, so it can't serve to add the first child.
    const auto probe = onRow(articoli, 7)->GetChild();
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->DataEmpty());
    EXPECT_TRUE(probe->ReadOnly()) << "the last probe itself";
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*probe));

    // Article 20 has children in more than one table, so the choice is ambiguous and the call
    // raises instead of returning the first match.
    auto both = onRow(articoli, 20);
    const auto [number, text] = failureOf([&] { both->GetChild(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text.contains(QStringLiteral("sono multipli e di tipo differente"))) << text.toStdString();

    // Naming a table settles the ambiguity only if it inherits from Articoli; Categorie does not,
    // and the error names both tables.
    const auto [number2, text2] = failureOf([&] { both->GetChild(Variant(QStringLiteral("Categorie"))); });
    EXPECT_EQ(number2, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text2.contains(
        QStringLiteral("La tabella Child [Categorie] non è stata identificata tra quelle che ereditano da [Articoli]")))
        << text2.toStdString();
}

// Binding has three settings: vybTrue insists, vybFalse declines, and vybDefault binds when it
// can. Only the first may fail because of an edit; the default gives way quietly, so a caller who
// needs the link must ask for it or check GetLinkedParent.
TEST_P(DataSourceHierarchy, BindingWhileTheParentRowChangesIsRefusedOnlyWhenAsked)
{
    auto service = onRow(servizi, 1);
    service->EditRow();
    const auto unbound = service->GetChild(Variant(QStringLiteral("Interventi")));
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*unbound)) << "the default does not bind a row in change";
    // Doing without the link doesn't change which rows are read: both interventions of service 1
    // are there.
    EXPECT_EQ(unbound->RowCount(true), 2);

    // The same call with vybTrue raises, since binding to a row in edit can't be granted and an
    // explicit request must not be silently ignored.
    const auto [number, text] = failureOf(
        [&] { service->GetChild(Variant(QStringLiteral("Interventi")), vybDefault, oqoMissingParam, vybTrue); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_TRUE(text.contains(QStringLiteral("Non puoi attivare la connessione (Parent/Child) con [")))
        << text.toStdString();
    service->CancelRow();
    // The integrity check the edit started lets the interventions it linked go.
    service->EndDataHierarchyIntegrity(false);

    // Once the row is at rest the default binds, since interventions keep indirect notices.
    auto bound = service->GetChild(Variant(QStringLiteral("Interventi")));
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*bound), service);
    // Its first row to come would answer for it below.
    bound.reset();

    // A linked child standing on a row answers for it.
    auto linked = source(interventi, interventi->ParentOIDColumnName() + QStringLiteral(" = 1"),
                         interventi->OIDColumnName());
    // A child answers in GetChildConnected for the row it stands on, so it is placed on its first
    // row before being linked.
    ASSERT_TRUE(linked->RowFirst());
    linked->LinkParent(service);
    std::shared_ptr<clsDataSource> found;
    // A null OID accepts whichever row a linked child stands on, and the child found comes back
    // through the last argument.
    EXPECT_TRUE(service->GetChildConnected(Variant(QStringLiteral("Interventi")), Variant(), found));
    EXPECT_EQ(found, linked);
    found.reset();
    // With an OID the child must stand on exactly that row: the linked child's own OID matches,
    // and 99, on which no linked child stands, gives false.
    EXPECT_TRUE(service->GetChildConnected(Variant(QStringLiteral("Interventi")), linked->RowOID(), found));
    found.reset();
    EXPECT_FALSE(service->GetChildConnected(Variant(QStringLiteral("Interventi")), Variant(int32_t(99)), found));
    // The fourth argument leaves one data source out of the search, so a child can ask whether
    // another one stands on a row without finding itself.
    EXPECT_FALSE(service->GetChildConnected(Variant(QStringLiteral("Interventi")), Variant(), found, linked))
        << "the only child standing there is ignored";
}

TEST_P(DataSourceHierarchy, TheChildrenOfASelectionAndTheRowsThatHaveChildren)
{
    // The children are those of the whole selection, not of one current row. Articles 10, 20 and
    // 30 have one service each and article 5 has none, which makes 3 rows from 4 parents.
    auto articles = source(articoli, articoli->OIDColumnName() + QStringLiteral(" IN (10, 20, 30, 5)"));
    auto services = articles->GetChildSelectedRows(Variant(QStringLiteral("Servizi")));
    EXPECT_EQ(services->RowCount(true), 3);
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*services));
    // The extra condition is put to the child rows: of Ore 1, 2 and 3 the last two pass.
    auto filtered = articles->GetChildSelectedRows(Variant(QStringLiteral("Servizi")), vybDefault, oqoMissingParam,
                                                   QStringLiteral("Ore >= 2"));
    EXPECT_EQ(filtered->RowCount(true), 2);

    // SetChildFilter works the other way round: it keeps the parents that have a child matching
    // the condition. Services with Ore 18, 19 and 20 leave the articles with Prezzo 180, 190 and
    // 200.
    auto withServices = source(articoli, {}, articoli->OIDColumnName());
    withServices->SetChildFilter(servizi, QStringLiteral("Ore > 17"));
    EXPECT_EQ(values(withServices, QStringLiteral("Prezzo")),
              (QStringList{QStringLiteral("180"), QStringLiteral("190"), QStringLiteral("200")}));
    // Passing no table clears the filter even when a condition comes with it; a condition kept
    // without its table would have nothing to apply to.
    withServices->SetChildFilter(nullptr, QStringLiteral("Ore > 17"));
    EXPECT_TRUE(withServices->ChildFilterWhere().isEmpty());
    EXPECT_EQ(values(withServices, QStringLiteral("Prezzo")).size(), kArticles) << "the next query reads them all";

    // Interventi descends from Articoli only through Servizi. The filter takes direct children
    // alone, so a grandchild table is refused.
    const auto [number, text] = failureOf([&] { withServices->SetChildFilter(interventi, {}); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text.contains(QStringLiteral("[SetChildFilter]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("non e' impostata come figlia della tabella [Articoli]")))
        << text.toStdString();
}

// ------------------------------------------------------------------ parent data sources

TEST_P(DataSourceHierarchy, TheParentRowIsOpenedLinkedAndReused)
{
    // Ordered by Ore, the selection holds service 1 and then service 2, so the parents expected
    // are article 10 and, after the move, article 20.
    auto services = source(servizi, QStringLiteral("Ore <= 2"), QStringLiteral("Ore"));
    ASSERT_TRUE(services->RowFirst());
    const auto parent = services->GetParent();
    EXPECT_EQ(parent->RowOID().toLong(), 10);
    EXPECT_EQ(parent->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A010"));
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*services), parent);
    // Comparing pointers, not OIDs, shows that the linked object is handed out again, with any
    // edit it holds.
    EXPECT_EQ(services->GetParent(), parent) << "asked again: the same data source";

    // vybFalse bypasses the linked object, and the new one takes its place as the link. Whoever
    // still holds the old pointer no longer has the parent this row answers from.
    const auto fresh = services->GetParent(true, vybFalse);
    EXPECT_NE(fresh, parent) << "no cache: built again";
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*services), fresh);

    ASSERT_TRUE(services->RowNext());
    // The link made for the first row doesn't suit the second, so reuse has to depend on the
    // parent OID of the current row and not merely on a link being there.
    EXPECT_EQ(services->GetParent()->RowOID().toLong(), 20) << "the parent of the new row";

    // The parents of the whole selection.
    auto all = source(servizi, QStringLiteral("Ore <= 3"));
    // False as the first argument asks for the parents of all selected rows. The result carries a
    // child filter on servizi, which narrows the articles to the 3 that have a service with Ore up
    // to 3.
    auto parents = all->GetParent(false);
    EXPECT_EQ(parents->RowCount(true), 3);
    EXPECT_EQ(parents->ChildFilterTable(), servizi);

    // A named ancestor builds each level of the chain.
    auto intervention = onRow(interventi, 5); // service 3, article 30
    // Reaching Articoli from an intervention passes through the service, and both links stay, so
    // the next climb finds each level open.
    const auto ancestor = intervention->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
    EXPECT_EQ(ancestor->RowOID().toLong(), 30);
    const auto service = clsDataSourceInternal::GetLinkedParent(*intervention);
    ASSERT_TRUE(service);
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*service), ancestor);
}

// While a row is in change, the columns of its ancestors must follow the parent it has at the
// moment, including a parent just assigned and values not yet written. Any value remembered
// between reads would show here as an old number.
TEST_P(DataSourceHierarchy, ARowInChangeReadsItsAncestorsColumnsFromTheParentRowsItHasNow)
{
    auto intervention = onRow(interventi, 1); // service 1 (Ore 1), article 10 (Prezzo 10)
    // Writing Nota, a column of its own, puts the intervention in change without touching any
    // ancestor. All reads up to the cancel depend on that state.
    intervention->setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("in corso")));
    ASSERT_TRUE(intervention->RowEditing(true));
    // One value comes from the service and two from the article, so a mistake at either level
    // shows. The defaulted comparison lets EXPECT_EQ check all three together.
    struct Read {
        double hours;
        QString code;
        double price;
        bool operator==(const Read &) const = default;
    };
    const auto read = [&] {
        // EXPECT is used because this lambda returns a value; a failing ASSERT does a plain
        // return, which would not compile here.
        EXPECT_FALSE(intervention->ColValueIsNull(QStringLiteral("Codice")));
        return Read{intervention->ColValue(QStringLiteral("Ore")).toDouble(),
                    intervention->ColValue(QStringLiteral("Codice")).toString(),
                    intervention->ColValue(QStringLiteral("Prezzo")).toDouble()};
    };
    EXPECT_EQ(read(), (Read{1, QStringLiteral("A010"), 10}));

    // Another parent row, then changes of the parent rows in memory: read again, not remembered.
    intervention->SetParent(Variant(int32_t(2))); // service 2, article 20
    EXPECT_EQ(read(), (Read{2, QStringLiteral("A020"), 20}));
    const auto service = intervention->GetParent(true);
    // Neither parent row is written. The new 7.5 and 12.25 exist only in the linked data sources,
    // so reading them through the intervention proves that it asks those objects and not the
    // database. Codice, left alone, stays A020.
    service->setColValue(QStringLiteral("Ore"), Variant(7.5));
    service->GetParent(true)->setColValue(QStringLiteral("Prezzo"), Variant(12.25));
    EXPECT_EQ(read(), (Read{7.5, QStringLiteral("A020"), 12.25}));
    intervention->CancelRow();

    // A name the chain declares only after the row asked for it is the parent's from then on.
    intervention = onRow(interventi, 1);
    intervention->setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("di nuovo")));
    // No table of the chain has declared this column yet, and the row in change answers null for
    // it rather than raising.
    EXPECT_TRUE(intervention->ColValueIsNull(QStringLiteral("Tariffa")));
    admin->execute(QStringLiteral("ALTER TABLE Servizi ADD Tariffa DOUBLE"));
    admin->execute(QStringLiteral("UPDATE Servizi SET Tariffa = 4.5"));
    // The column must exist both in the database and in the table's Columns before it can be read
    // through the chain; the statements above do the first and this line the second.
    servizi->Columns()->Add(QStringLiteral("Tariffa"), krxdDouble);
    intervention->CancelRow();
    intervention = onRow(interventi, 1);
    intervention->setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("ancora")));
    EXPECT_EQ(intervention->ColValue(QStringLiteral("Tariffa")).toDouble(), 4.5);
    intervention->CancelRow();
}

// A row not in change reads its ancestors' columns as its rows hold them;
// a parent row in change in memory, or the row written here since it was
// read, answers from the parent rows again.
TEST_P(DataSourceHierarchy, ARowNotInChangeReadsItsAncestorsColumnsAsItsRowsHoldThemTillItOrAParentChanges)
{
    // At the complete level the rows bring the ancestors' columns along.
    const auto complete = [&] {
        // The data source is defined by hand because the level matters: with oqoComplete the
        // record itself carries Ore, Codice and Prezzo, so there are two places that could answer,
        // the record and the parent rows.
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, interventi, cn, oqoComplete, false, false, {}, true, false, {}, false);
        ds->SetSelection(interventi->OIDColumnName() + QStringLiteral(" = 1"), {});
        ds->OpenData();
        return ds;
    };
    auto intervention = complete(); // service 1 (Ore 1), article 10 (Prezzo 10)
    struct Read {
        double hours;
        QString code;
        double price;
        bool codeNull;
        bool operator==(const Read &) const = default;
    };
    // Each value goes through a different getter, ColValue, ColValueStr, ColValueNum and
    // ColValueIsNull, so all four have to choose the same source.
    const auto read = [&] {
        return Read{intervention->ColValue(QStringLiteral("Ore")).toDouble(),
                    intervention->ColValueStr(QStringLiteral("Codice")),
                    intervention->ColValueNum(QStringLiteral("Prezzo")).toDouble(),
                    intervention->ColValueIsNull(QStringLiteral("Codice"))};
    };
    EXPECT_EQ(read(), (Read{1, QStringLiteral("A010"), 10, false}));
    ASSERT_FALSE(intervention->RowChanging());

    // The intervention itself stays out of change. Its record still says 1 and 10, yet the edits
    // in the linked parents must win: Ore reads 7.5 and Prezzo 12.25.
    const auto service = intervention->GetParent(true);
    service->setColValue(QStringLiteral("Ore"), Variant(7.5));
    service->GetParent(true)->setColValue(QStringLiteral("Prezzo"), Variant(12.25));
    EXPECT_EQ(read(), (Read{7.5, QStringLiteral("A010"), 12.25, false})) << "the parent rows in change";
    // The article is cancelled first, while it is still reached through the service in edit. After
    // both cancels the reads go back to 1 and 10.
    service->GetParent(true)->CancelRow();
    service->CancelRow();
    EXPECT_EQ(read(), (Read{1, QStringLiteral("A010"), 10, false})) << "the changes let go";

    // Ore belongs to Servizi, so this write through the intervention changes the service's row.
    // The intervention's record, read earlier, still holds 1, and answering from it after the
    // update would lose the 2.5 just written.
    intervention->setColValue(QStringLiteral("Ore"), Variant(2.5));
    intervention->UpdateRow();
    ASSERT_FALSE(intervention->RowChanging());
    EXPECT_EQ(read(), (Read{2.5, QStringLiteral("A010"), 10, false})) << "written here";
    // A new data source has no earlier record or link to lean on, so its 2.5 comes from what was
    // stored.
    EXPECT_EQ(complete()->ColValue(QStringLiteral("Ore")).toDouble(), 2.5) << "read again";
}

// On a multi-user archive another workstation may have written the parent
// rows since the row was read: an ancestor's column the row's record brought
// along is read from the parent rows there; a single user's row answers
// from its record.
TEST_P(DataSourceHierarchy, OnAMultiUserArchiveARowReadsItsAncestorsColumnsFromTheParentRows)
{
    // The two cases differ in the connection alone, and hours is what a read must give after the
    // service was changed from outside: 1 as the record holds it, or 9 as the table now does.
    struct Case {
        const char *what;
        std::shared_ptr<clsConnection> connection;
        double hours;
    };
    const Case cases[] = {{"single user", cn, 1}, {"multi-user", ScratchArchive::connect(kratMultiUser, vybFalse), 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, interventi, c.connection, oqoComplete, false, false, {}, true, false, {},
                                      false);
        ds->SetSelection(interventi->OIDColumnName() + QStringLiteral(" = 1"), {});
        ds->OpenData(); // service 1, Ore 1
        // The update goes through admin after the row was read, so the data source gets no sign of
        // it. Done before OpenData, it would make both cases read 9 and tell nothing.
        admin->execute(QStringLiteral("UPDATE Servizi SET Ore = 9 WHERE %1 = 1").arg(servizi->OIDColumnName()));
        EXPECT_EQ(ds->ColValue(QStringLiteral("Ore")).toDouble(), c.hours);
        // Puts the stored value back, so that the next case also reads a record with Ore 1.
        admin->execute(QStringLiteral("UPDATE Servizi SET Ore = 1 WHERE %1 = 1").arg(servizi->OIDColumnName()));
    }
}

// RowInvalid has to be right even while the data are closed. Callers ask it before reading, and a
// plain "closed means no row" would make them skip a row that is there.
TEST_P(DataSourceHierarchy, ClosedDataTellWhetherTheyHoldARowBeforeTheyAreRead)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only parent" : "parent");
        auto service = onRow(servizi, 3);
        // The parent comes back closed, in both the read-only and the ordinary form, and the OID
        // read at the end of the loop has to work from that state.
        const auto parent = service->GetParent(true, vybDefault, oqoSimple, {}, readOnly);
        ASSERT_TRUE(parent->DataClosed());
        EXPECT_FALSE(parent->RowInvalid()) << "its one row is to come";
        EXPECT_EQ(parent->RowOID().toLong(), 30);
    }

    // Closed after a move: the data open again on the first row of a new reading.
    auto articles = source(articoli, QStringLiteral("Quantita = 3"), QStringLiteral("Codice"));
    ASSERT_TRUE(articles->RowFirst());
    const long first = articles->RowOID().toLong();
    ASSERT_TRUE(articles->RowNext());
    // The data are closed on the second row. That position is not kept: the next read gives the
    // first row's OID again, so code that closes the data must find its row anew.
    articles->CloseData(false);
    EXPECT_FALSE(articles->RowInvalid());
    EXPECT_EQ(articles->RowOID().toLong(), first);

    // A selection without rows has none, closed or read.
    auto none = source(articoli, QStringLiteral("Prezzo < 0"));
    // The counterpart of the cases above: closed, but with a selection that matches nothing. The
    // answer must already be true before OpenData and stay true after it.
    EXPECT_TRUE(none->RowInvalid());
    none->OpenData();
    EXPECT_TRUE(none->RowInvalid());
}

// A child can be started before its parent exists. GetParent then offers a parent that is itself
// adding a row, linked to the child, instead of null or an error.
TEST_P(DataSourceHierarchy, ANewRowWithoutParentGetsAParentAddingARow)
{
    auto services = source(servizi, QStringLiteral("Ore = 1"));
    services->OpenData();
    services->NewRow();
    // Asked before any parent is linked, so the answer comes from the new row's lack of a parent
    // OID.
    EXPECT_TRUE(services->ParentRowAdding()) << "no parent OID yet";
    const auto parent = services->GetParent();
    EXPECT_TRUE(parent->RowAdding());
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*services), parent);
    services->CancelRow();
    // The parent's new row may already be gone once the child is cancelled, so its state is
    // checked before cancelling it too.
    if (parent->RowAdding()) parent->CancelRow();
}

// GetParentSelection offers rows of the parent table to choose from and is not tied to the current
// parent: service 1 belongs to article 10 with Prezzo 10, which the condition Prezzo <= 5 leaves
// out, and 5 other articles are returned.
TEST_P(DataSourceHierarchy, AParentSelectionIsShapedByItsListeners)
{
    auto services = onRow(servizi, 1);
    auto selection = services->GetParentSelection(vybDefault, oqoMissingParam, QStringLiteral("Prezzo <= 5"));
    EXPECT_EQ(selection->RowCount(true), 5);
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*services)) << "nothing is linked";
}

// ------------------------------------------------------------------ other tables

TEST_P(DataSourceHierarchy, DataSourcesOnOtherTablesCarryTheWorkingOptions)
{
    auto article = onRow(articoli, 10);
    // These options are switched on for the article and expected on the data source it hands out;
    // ConfirmAllInformationMessage is left untouched to show the other case.
    article->setConfirmAllRequestMessage(true);
    article->setDisableAutoReferesh(true);
    article->setIgnoreEmbeddedFilesCopy(true);
    article->setMultiUserPessimisticAccess(true);
    article->setIgnoreMultiUserAccess(true);

    auto categories = article->GetDataSource(QStringLiteral("Categorie"), oqoSimple, false, QStringLiteral("Codice = 'C2'"));
    EXPECT_TRUE(categories->DataClosed()) << "opened at its first use";
    EXPECT_TRUE(categories->ConfirmAllRequestMessage());
    EXPECT_FALSE(categories->ConfirmAllInformationMessage()) << "a False is not carried";
    EXPECT_TRUE(categories->DisableAutoReferesh());
    EXPECT_TRUE(categories->IgnoreEmbeddedFilesCopy());
    EXPECT_TRUE(categories->MultiUserPessimisticAccess());
    EXPECT_TRUE(categories->IgnoreMultiUserAccess());
    EXPECT_EQ(categories->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Categoria 2"));
    EXPECT_FALSE(clsDataSourceInternal::GetLinkedParent(*categories));
    // The options are carried over but the event object is not shared, so listeners on the article
    // don't hear the categories.
    EXPECT_NE(categories->Events(), article->Events());

    // An empty table name means the caller's own table. The article stands on row 10, yet Prezzo
    // <= 3 gives 3 rows, so its selection plays no part.
    auto same = article->GetDataSource({}, oqoSimple, false, QStringLiteral("Prezzo <= 3"));
    EXPECT_EQ(same->Table(), articoli);
    EXPECT_EQ(same->RowCount(true), 3) << "the caller's selection, not this one's";

    auto plain = onRow(articoli, 11);
    plain->setConfirmAllHierarchyModify(true);
    EXPECT_TRUE(plain->GetDataSource(QStringLiteral("Servizi"), oqoSimple)->ConfirmAllHierarchyModify());

    // An unknown table name must raise; only a number other than 0 is asked for, not a particular
    // one.
    EXPECT_NE(failureOf([&] { article->GetDataSource(QStringLiteral("Nessuna"), oqoSimple); }).first, 0);

    same->OpenData();
    // The mark is cleared first so that the checks below tell about setOnlyForAddingRecords alone:
    // false over false leaves it clear, and only the real change to true sets it.
    same->setSelParamChanged(false);
    same->setOnlyForAddingRecords(false);
    EXPECT_FALSE(same->SelParamChanged()) << "the same value changes nothing";
    same->setOnlyForAddingRecords(true);
    EXPECT_TRUE(same->SelParamChanged());
    clsDataSourceInternal::SetOnlyForAddingRecords(*same, false);
    EXPECT_FALSE(same->OnlyForAddingRecords());
}

// ------------------------------------------------------------------ integrity-collected data sources

TEST_P(DataSourceHierarchy, CollectedDataSourcesFollowTheRowAndAreReleased)
{
    using DSI = clsDataSourceInternal;
    auto service = onRow(servizi, 1);
    auto interventions = source(interventi, interventi->ParentOIDColumnName() + QStringLiteral(" = 1"),
                                interventi->OIDColumnName());
    ASSERT_TRUE(interventions->RowFirst());
    interventions->LinkParent(service);
    // The key is the table name, a colon, the OID and a closing comma, here "Interventi:1,".
    // Lookups compare the whole text, so code that stores and code that asks must build it alike.
    const QString key = QStringLiteral("Interventi:") + interventions->RowOID().toString() + QLatin1Char(',');
    DSI::SetManagedIntegrityObject(*service, key, interventions);
    EXPECT_EQ(DSI::GetManagedIntegrityObject(*service, key), interventions);
    EXPECT_FALSE(DSI::GetManagedIntegrityObject(*service, QStringLiteral("Interventi:99,")));

    // The collected row's change is written when the row it follows is.
    interventions->setColValue(QStringLiteral("Minuti"), Variant(int32_t(77)));
    // The first flag chooses between writing and cancelling, the second says whether to release
    // the collection. False and false writes the 77 and keeps the data source collected.
    DSI::UpdateManagedIntegrityObjects(*service, false, false);
    EXPECT_FALSE(interventions->RowEditing(true));
    // Counted through a separate data source, so the 77 is known to be in the table and not just
    // in the collected row.
    EXPECT_EQ(source(interventi, QStringLiteral("Minuti = 77"))->RowCount(true), 1);

    // A cancel puts the collected row back.
    interventions->setColValue(QStringLiteral("Minuti"), Variant(int32_t(78)));
    // Cancelling without releasing drops the 78 and returns to the last written value, 77. Both
    // the link and the entry remain for the next change of the service.
    DSI::UpdateManagedIntegrityObjects(*service, true, false);
    EXPECT_EQ(interventions->ColValue(QStringLiteral("Minuti")).toLong(), 77);
    EXPECT_EQ(DSI::GetLinkedParent(*interventions), service) << "kept until released";

    // Releasing writes nothing, unlinks and forgets the collection.
    interventions->setColValue(QStringLiteral("Minuti"), Variant(int32_t(79)));
    // With both flags set the entry and the parent link go together; the count for 79 below
    // confirms that the pending change wasn't stored on the way out.
    DSI::UpdateManagedIntegrityObjects(*service, true, true);
    EXPECT_FALSE(DSI::GetLinkedParent(*interventions));
    EXPECT_FALSE(DSI::GetManagedIntegrityObject(*service, key));
    EXPECT_EQ(source(interventi, QStringLiteral("Minuti = 79"))->RowCount(true), 0);
    interventions->CancelRow();

    DSI::SetManagedIntegrityObject(*service, key, interventions);
    // Storing null under a key takes the entry away, so a later lookup finds nothing instead of an
    // entry holding null.
    DSI::SetManagedIntegrityObject(*service, key, nullptr);
    EXPECT_FALSE(DSI::GetManagedIntegrityObject(*service, key)) << "nothing only removes";

    clsIntegrityInfo counts;
    // Counts add up per table: 2 + 3 = 5, then 5 - 4 leaves 1, which is still kept. Taking the
    // last one removes the entry, so Exists must be asked before Item is relied on.
    DSI::AddIntegrityInfoCount(counts, QStringLiteral("Interventi"), 2);
    DSI::AddIntegrityInfoCount(counts, QStringLiteral("Interventi"), 3);
    EXPECT_EQ(counts.Item(QStringLiteral("Interventi"))->Count(), 5);
    DSI::SubIntegrityInfoCount(counts, QStringLiteral("Interventi"), 4);
    EXPECT_EQ(counts.Item(QStringLiteral("Interventi"))->Count(), 1);
    DSI::SubIntegrityInfoCount(counts, QStringLiteral("Interventi"), 1);
    EXPECT_FALSE(counts.Exists(QStringLiteral("Interventi"))) << "below 2 the entry goes";
    // Subtracting from a table that was never counted has to pass without an error and needs no
    // check beforehand.
    DSI::SubIntegrityInfoCount(counts, QStringLiteral("Nessuna"), 1);
    // Taken down to nothing or past it, no table is left with zero or fewer elements.
    for (const int taken : {3, 5}) {
        DSI::AddIntegrityInfoCount(counts, QStringLiteral("Interventi"), 3);
        DSI::SubIntegrityInfoCount(counts, QStringLiteral("Interventi"), taken);
        EXPECT_FALSE(counts.Exists(QStringLiteral("Interventi"))) << taken;
    }
}

// ------------------------------------------------------------------ criteria of a child row

TEST_P(DataSourceHierarchy, AChildOfAParentRowNotYetWrittenIsMatchedThroughTheParentsUniqueFields)
{
    auto article = onRow(articoli, 20);
    auto service = source(servizi, servizi->ParentOIDColumnName() + QStringLiteral(" = 20"));
    service->OpenData();
    service->NewRow();
    // An empty list of field pairs, passed so that the criteria come from the service's own
    // columns alone.
    const com::Variant noPairs(com::SafeArray::fromList({}));
    const auto criteria = [&] {
        return servizi->GetFieldsQueryCriteria(servizi->ParentOIDColumnName(), true, service, true, false,
                                               omcMatchEqual, false, false, kind, noPairs);
    };
    // The new service has a null parent OID and no parent to ask, so the condition is left out and
    // the result is an empty string, not a comparison with null.
    EXPECT_EQ(criteria(), QString()) << "no parent row open: an empty link is left out";

    article->NewRow();
    article->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("NUOVO")));
    // SetParent accepts an article whose row is still being added, whereas LinkParent refuses a
    // parent in edit. The service gets its parent but no OID, since the article has none until it
    // is written.
    service->SetParent(article);
    ASSERT_FALSE(service->ParentRowClosed());
    ASSERT_TRUE(service->ColValue(servizi->ParentOIDColumnName()).isNull()) << "the parent has no OID yet";

    // With no OID to compare, the link is expressed by the parent's unique field and the value it
    // holds in memory. The comparison is on the whole text, including the leading space and the
    // parentheses.
    EXPECT_EQ(criteria(), QStringLiteral(" (Articoli.Codice='NUOVO')"));
    // The child goes first, while the parent row it refers to is still there.
    service->CancelRow();
    article->CancelRow();
}

// Makes one instance of every test in this suite for each engine, named by engineName. GoogleTest
// expands the suite when the program starts, so the TEST_P that follows this line is included too.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceHierarchy, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// ------------------------------------------------------------------ relative changes through the chain

TEST_P(DataSourceHierarchy, ARelativeChangeOfAnAncestorsColumnIsHeardAndStoredAsTheRowsOwnWriteOfIt)
{
    // The same changes of intervention 1 (service 1, article 10) made twice,
    // each time on a connection of its own from the same stored values: by
    // the relative setters, and by reading and writing each value through
    // the row. Everything the row hears, and what is stored, is the same.
    using Change = void (clsDataSource::*)(const Variant &, double);
    // Each step holds the same change twice: relative is the setter under test, and by computes
    // the new value from the old one, to be written with setColValue.
    struct Step {
        const char *column;
        Change relative;
        Variant (*by)(const Variant &, const Variant &);
        double operand;
    };
    // The leading plus turns each lambda into an ordinary function pointer, which is what Step::by
    // holds; it is possible because none of them captures anything.
    const auto add = +[](const Variant &a, const Variant &b) { return com::opAdd(a, b); };
    // Subtraction is done as adding the negated operand, so "Prezzo" minus 2 becomes 10 + (-2) =
    // 8.
    const auto sub = +[](const Variant &a, const Variant &b) { return com::opAdd(a, Variant(-b.toDouble())); };
    const auto mul = +[](const Variant &a, const Variant &b) { return com::opMul(b, a); };
    const auto div = +[](const Variant &a, const Variant &b) { return com::opDiv(a, b); };
    // The grandparent's columns first, while no parent row is open yet; the
    // own column goes the row's own way.
    const Step steps[] = {{"Quantita", &clsDataSource::setColValueAdd, add, 3},
                          {"Ore", &clsDataSource::setColValueAdd, add, 0.5},
                          {"Prezzo", &clsDataSource::setColValueSub, sub, 2},
                          {"Quantita", &clsDataSource::setColValueAdd, add, 5},
                          {"Minuti", &clsDataSource::setColValueMult, mul, 2},
                          {"Quantita", &clsDataSource::setColValueDiv, div, 2},
                          {"Prezzo", &clsDataSource::setColValueDiv, div, 0}};
    // One OID column name serves for all three tables in the statements below, so they rely on the
    // tables sharing it.
    const QString oid = articoli->OIDColumnName();
    // Starts at intervention 1 and follows the parent OIDs up to its service and article, so one
    // row shows every column the steps change.
    const QString stored = QStringLiteral("SELECT a.Quantita, a.Prezzo, s.Ore, i.Minuti FROM Interventi i, Servizi s, "
                                          "Articoli a WHERE i.%1 = 1 AND s.%1 = i.%2 AND a.%1 = s.%3")
                               .arg(oid, interventi->ParentOIDColumnName(), servizi->ParentOIDColumnName());
    const auto storedNow = [&] { return rows(stored).join(QLatin1Char(';')); };
    // Puts back all the columns the passes write. Without it the second pass would start from the
    // first one's results, and the two logs would differ for that reason alone.
    const auto restore = [&] {
        admin->execute(QStringLiteral("UPDATE Articoli SET Quantita = 3, Prezzo = 10 WHERE %1 = 10").arg(oid));
        admin->execute(QStringLiteral("UPDATE Servizi SET Ore = 1 WHERE %1 = 1").arg(oid));
        admin->execute(QStringLiteral("UPDATE Interventi SET Minuti = 11, Nota = 'N11' WHERE %1 = 1").arg(oid));
    };
    const auto pass = [&](bool relatively) {
        restore();
        const auto own = connect();
        auto intervention = interventi->GetDataSource(own, interventi->OIDColumnName() + QStringLiteral(" = 1"));
        QStringList heard;
        const auto owner = std::make_shared<int>();
        // The signatures the writes stamp tell the time: only the columns changed are noted.
        const auto note = [&](const char *when, clsDataSource &s, const QString &column) {
            if (column.startsWith(QStringLiteral("vy_"))) return;
            // Read inside the handler, the value is what the row answers at that very moment, so
            // the log compares not only which events come and in what order but also what a
            // listener can see.
            const Variant value = s.ColValue(column);
            heard << QString::fromLatin1(when) + QLatin1Char(' ') + s.ObjectName() + QLatin1Char('.') + column
                         + QLatin1Char('=') + (value.isNullish() ? QStringLiteral("<null>") : value.toString());
        };
        // Both handlers write to heard through note by reference, so what they record belongs to
        // this pass only.
        intervention->Events()->OnBeforeUpdateField.connect(owner, [&](clsDataSource &s, QString &c) { note("before", s, c); });
        intervention->Events()->OnUpdateField.connect(owner, [&](clsDataSource &s, QString &c) { note("after", s, c); });
        // This write puts the row in change before the first step, so all the steps run on a row
        // in change, and it is itself the first thing heard.
        intervention->setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("in corso")));
        for (const Step &s : steps) {
            const QString column = QString::fromLatin1(s.column);
            // Errors are caught and written to the log, so a step that raises doesn't end the
            // pass, and both ways must raise the same error or none.
            const auto [number, description] = kotest::failureOf([&] {
                if (relatively) {
                    (intervention.get()->*s.relative)(column, s.operand);
                } else {
                    // The detour through the row: read the present value, compute, write the
                    // result. Each step starts from what the steps before it left.
                    const Variant next = s.by(intervention->ColValueNum(column), Variant(s.operand));
                    intervention->setColValue(column, next);
                }
            });
            heard << column + QStringLiteral(" -> ") + QString::number(number) + QLatin1Char(' ') + description;
            // Read back after each step, so a difference is seen at the step that causes it and
            // not only in the final stored values.
            heard << column + QStringLiteral(" = ") + intervention->ColValue(column).toString();
        }
        intervention->UpdateRow();
        heard << QStringLiteral("stored ") + storedNow();

        // A row not in change reads and writes the ancestor's column its own way.
        if (relatively) intervention->setColValueAdd(QStringLiteral("Prezzo"), 1.25);
        else intervention->setColValue(QStringLiteral("Prezzo"), com::opAdd(intervention->ColValueNum(QStringLiteral("Prezzo")), Variant(1.25)));
        // Stores the change made outside the edit, so the log ends with a second line of stored
        // values.
        intervention->UpdateRow();
        heard << QStringLiteral("stored ") + storedNow();
        // The connection is closed before the pass ends, so the next restore and pass don't run
        // beside it.
        own->Disconnect(true);
        return heard;
    };
    const QStringList byRelativeSetters = pass(true);
    const QStringList throughTheRow = pass(false);
    EXPECT_EQ(byRelativeSetters, throughTheRow);
    // Reads straight from the tables, which now hold what the second pass left. The equality above
    // covers the first pass, as its log contains the stored values as well.
    const auto storedValue = [&](const char *column, const QString &table, int row) {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(QString::fromLatin1(column), table, oid).arg(row)).toDouble();
    };
    EXPECT_EQ(storedValue("Quantita", QStringLiteral("Articoli"), 10), 6) << "(3 + 3 + 5) / 2, rounded as the field rounds";
    EXPECT_EQ(storedValue("Prezzo", QStringLiteral("Articoli"), 10), 9.25) << "10 - 2, then 1.25 outside the change";
    // Ore has one step, 1 + 0.5, and Minuti one, 11 * 2 = 22.
    EXPECT_EQ(storedValue("Ore", QStringLiteral("Servizi"), 1), 1.5);
    EXPECT_EQ(storedValue("Minuti", QStringLiteral("Interventi"), 1), 22);
    // Three of the steps change Quantita, adding 3, adding 5 and dividing by 2, and each is heard
    // once under the name Interventi: the row announces the change as its own although the column
    // is stored in Articoli.
    EXPECT_EQ(byRelativeSetters.filter(QStringLiteral("after Interventi.Quantita=")).size(), 3)
        << byRelativeSetters.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(byRelativeSetters.contains(QStringLiteral("Prezzo = 8"))) << "a division by zero writes nothing";
}
