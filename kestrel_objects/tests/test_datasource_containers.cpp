// Container rows on each engine: the data source of the container rows of
// the current row, reusing the bound container, and binding a data source to
// a container through a reference.

#include "datasource_container_fixture.h"

#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

// Empty subclass that gives the ContainerArchive fixture a suite name of its own. GetContainer is
// asked with a text "Table.Reference", naming the table that holds the rows and its reference back
// to the current row. Where only the request counts, a source's own state (open, closed, new row)
// is set up first, because it takes part in the outcome.
class DataSourceContainers : public kotest::ContainerArchive {};

using kotest::failureOf;
using DSI = clsDataSourceInternal;

} // namespace

// Article 21 has a single line of quantity 1, so the container's own criterion is checked by the
// exact list "1". The source is already open here, and with the default link mode an open source
// gets its container back without being bound to it.
TEST_P(DataSourceContainers, TheContainerRowsOfTheCurrentRowAreOpened)
{
    auto article = onRow(articoli, 21); // document 2, line 1
    const auto lines = article->GetContainer(Variant(QStringLiteral("Righe.Articolo")));
    EXPECT_EQ(lines->Table(), righe);
    EXPECT_EQ(values(lines, QStringLiteral("Quantita")), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(article->ContainerDataSource()) << "open and not owned: not bound";
    EXPECT_EQ(article->ContainerReferenced(Variant(QStringLiteral("Righe.Articolo"))),
              righe->References()->Item(QStringLiteral("Articolo")));

    // Article 21's quantity is 1, so joining "Quantita > 1" to the container's criterion leaves no
    // row. Were the extra criterion to replace the container's, article 20's line of quantity 9
    // would match and the result would not be empty.
    const QString extra = QStringLiteral("Quantita > 1");
    EXPECT_TRUE(article->GetContainer(Variant(QStringLiteral("Righe.Articolo")), vybDefault, oqoMissingParam,
                                      vylDefault, 0, false, extra)
                    ->DataEmpty())
        << "the extra criterion joins the container's";
    EXPECT_EQ(extra, QStringLiteral("Quantita > 1"));

    EXPECT_TRUE(onRow(articoli, 30)->GetContainer(Variant(QStringLiteral("Righe.Articolo")))->DataEmpty());

    // A reference that does not lead to Articoli or one of its parents raises an error rather than
    // giving an empty container. The empty one is kept for a valid request without rows, such as
    // article 30 above.
    const auto [number, text] = failureOf([&] { article->GetContainer(Variant(QStringLiteral("Righe.Documento"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text.contains(QStringLiteral("Container/Reference [Righe.Documento] non trovato nelle associazioni "
                                             "della tabella [Articoli] o nelle Parent")))
        << text.toStdString();
}

// Righe refers to articles, not to services, so the request made on service 2 is answered through
// its parent, article 20, whose line has quantity 9. GetLinkedParent is read after GetContainer
// because that call is what builds the parent's source.
TEST_P(DataSourceContainers, AReferenceToAnAncestorIsAskedOfTheParentRow)
{
    auto service = onRow(servizi, 2); // article 20
    const auto lines = service->GetContainer(Variant(QStringLiteral("Righe.Articolo")));
    EXPECT_EQ(values(lines, QStringLiteral("Quantita")), QStringList{QStringLiteral("9")});
    const auto parent = DSI::GetLinkedParent(*service);
    ASSERT_TRUE(parent) << "the parent row's data source was built on the way";
    EXPECT_EQ(parent->RowOID().toLong(), 20);
}

// A row being added has no stored key that a contract could point at, so the criterion must become
// IS NULL and match nothing. vylUnlink keeps the new service unbound, and CancelRow drops it
// unsaved.
TEST_P(DataSourceContainers, ANewRowHasNoContainersInTheDatabase)
{
    auto service = onRow(servizi, 1);
    service->NewRow();
    const auto contracts = service->GetContainer(Variant(QStringLiteral("Contratti.Servizio")), vybDefault,
                                                 oqoMissingParam, vylUnlink);
    EXPECT_TRUE(contracts->SelWhere().contains(QStringLiteral("IS NULL"))) << contracts->SelWhere().toStdString();
    EXPECT_TRUE(contracts->DataEmpty());
    service->CancelRow();
}

TEST_P(DataSourceContainers, TheLinkModeDecidesTheBinding)
{
    const Variant owner(QStringLiteral("Contratti.Servizio"));
    struct Case {
        const char *what;
        int service;
        bool open;
        Kestrel_OptionDataLink link;
        bool bound;
    };
    // With the default mode the state of the service's data decides: closed binds, open does not.
    // vylUnlink refuses even a closed source. vylLinkOnlyAvailableData looks at the container's
    // rows instead: service 2 has contract 200 and is bound although open, while service 3 has no
    // contract and stays free.
    const Case cases[] = {
        {"default, closed and owned", 1, false, vylDefault, true},
        {"default, open", 1, true, vylDefault, false},
        {"unlink", 1, false, vylUnlink, false},
        {"only available data, with a contract", 2, true, vylLinkOnlyAvailableData, true},
        {"only available data, without", 3, true, vylLinkOnlyAvailableData, false},
    };
    for (const Case &c : cases) {
        auto service = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = ") + QString::number(c.service));
        if (c.open) service->OpenData();
        else service->RefreshIfNeeded(), service->CloseData();
        const auto contracts = service->GetContainer(owner, vybDefault, oqoMissingParam, c.link);
        EXPECT_EQ(service->ContainerDataSource() == contracts, c.bound) << c.what;
        EXPECT_EQ(bool(service->ContainerReference()), c.bound) << c.what;
        if (c.bound) {
            EXPECT_FALSE(service->ContainerForSelection()) << c.what;
            // Contract numbers follow their service, so the bound container must stand on 100 for
            // service 1 and on 200 for service 2. A contract of another service would show here.
            EXPECT_EQ(contracts->ColValue(QStringLiteral("Numero")).toLong(), c.service * 100) << c.what;
        }
    }
}

// Reuse is judged by pointer: a repeated linked request must return the very object already bound,
// both before its first row is read and after RowFirst. Passing vybFalse in place of vybDefault is
// enough to get a new object.
TEST_P(DataSourceContainers, TheBoundContainerIsReusedForTheSameRequest)
{
    const Variant owner(QStringLiteral("Contratti.Servizio"));
    auto service = onRow(servizi, 1);
    const auto first = service->GetContainer(owner, vybDefault, oqoMissingParam, vylLink);
    ASSERT_EQ(service->ContainerDataSource(), first);
    EXPECT_EQ(service->GetContainer(owner, vybDefault, oqoMissingParam, vylLink), first)
        << "a container not yet read has its row to come";
    ASSERT_TRUE(first->RowFirst());
    EXPECT_EQ(service->GetContainer(owner, vybDefault, oqoMissingParam, vylLink), first);
    EXPECT_NE(service->GetContainer(owner, vybFalse, oqoMissingParam, vylLink), first) << "no cache, no reuse";

    // Both read-only: a new data source.
    auto reader = onRow(servizi, 2);
    const auto readOnly = reader->GetContainer(owner, vybDefault, oqoMissingParam, vylLink, 0, true);
    ASSERT_EQ(reader->ContainerDataSource(), readOnly);
    EXPECT_NE(reader->GetContainer(owner, vybDefault, oqoMissingParam, vylLink, 0, true), readOnly);
}

TEST_P(DataSourceContainers, BindingChecksTheTableAndClosesDataOfAnotherContainerRow)
{
    const auto reference = contratti->References()->Item(QStringLiteral("Servizio"));
    auto article = onRow(articoli, 20);
    auto contract2 = source(contratti, QStringLiteral("Numero = 200"));
    contract2->OpenData();

    // Article 20 is the parent row of service 2, which contract 200 belongs to, yet the binding is
    // refused: the reference must target the source's own table. The refusal comes before any
    // change, so no half-made binding is left.
    const auto [number, text] = failureOf([&] { article->SetContainerReference(reference, contract2); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text.contains(QStringLiteral("[ContainerReference]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La Reference [Servizio] della tabella [Contratti] non referenzia la "
                                             "tabella [Articoli] e non puo' essere impostata per il collegamento")))
        << text.toStdString();
    EXPECT_FALSE(article->ContainerDataSource()) << "nothing bound";

    // The service's row is not the contract's element: its data go, to be read for the new container.
    auto service = source(servizi, {}, servizi->OIDColumnName());
    // The order by OID puts the source on service 1, while contract 200 belongs to service 2. This
    // mismatch is what makes the binding close the data; on service 2 they would stay open, as the
    // matching source further down shows.
    ASSERT_TRUE(service->RowFirst());
    ASSERT_EQ(service->RowOID().toLong(), 1);
    service->SetContainerReference(reference, contract2);
    EXPECT_TRUE(service->DataClosed());
    service->OpenData();
    EXPECT_EQ(service->RowCount(true), 1) << "read again: the elements of contract 200";
    EXPECT_EQ(service->RowOID().toLong(), 2);

    // The same binding again changes nothing and keeps the data.
    service->SetContainerReference(reference, contract2);
    EXPECT_FALSE(service->DataClosed());

    auto matching = onRow(servizi, 2);
    matching->SetContainerReference(reference, contract2);
    EXPECT_FALSE(matching->DataClosed()) << "the row is the contract's element";

    // Unbinding keeps the for-selection switch and answers no container.
    auto forSelection = onRow(servizi, 3);
    // Service 3 is not an element of contract 200 either, but with the third argument true its
    // data stay open. The later unbinding passes false, and the switch must still read true:
    // without a container that argument is not taken over.
    forSelection->SetContainerReference(reference, contract2, true);
    EXPECT_TRUE(forSelection->ContainerForSelection());
    EXPECT_FALSE(forSelection->DataClosed()) << "bound for selection: the row is not compared";
    forSelection->SetContainerReference(nullptr, nullptr, false);
    EXPECT_FALSE(forSelection->ContainerDataSource());
    EXPECT_FALSE(forSelection->ContainerReference());
    EXPECT_TRUE(forSelection->ContainerForSelection());
}

// An element's data source follows its container's field changes while it
// lives; once let go, the container's changes are heard by nobody again, so
// its writes take the road of columns nobody hears of (a copy binds one
// such data source for each referenced row it copies).
TEST_P(DataSourceContainers, AnElementLetGoNoLongerHearsItsContainer)
{
    const auto reference = contratti->References()->Item(QStringLiteral("Servizio"));
    auto contract2 = source(contratti, QStringLiteral("Numero = 200"));
    contract2->OpenData();
    // Taken before the binding as a starting point: without it, the last check could not tell a
    // listener that went away from one that was never counted.
    ASSERT_TRUE(DSI::FieldEventsUnheard(*contract2));
    auto service = onRow(servizi, 2);
    service->SetContainerReference(reference, contract2);
    EXPECT_FALSE(DSI::FieldEventsUnheard(*contract2)) << "the bound element hears them";
    // The weak pointer proves that reset() destroyed the element. If the container kept a shared
    // pointer to it, the element would live on and still listen, and the failure would show at
    // this assertion with its cause.
    const std::weak_ptr<clsDataSource> watched = service;
    service.reset();
    ASSERT_TRUE(watched.expired());
    EXPECT_TRUE(DSI::FieldEventsUnheard(*contract2)) << "nobody hears them once the element is gone";
}

// Runs each test above once for each entry of kEngines, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceContainers, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
