// The hierarchy-integrity check on each engine: the interventions of a
// service (a child table keeping indirect change notices) and the contract
// that owns the service are collected before the service changes, confirmed
// once, written or cancelled with it and let go when it is left.

#include "datasource_container_fixture.h"

#include "database/clsItemCount.h"
#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

// Added to the krxr codes so that a raised error number can be compared whole.
constexpr int32_t kErr = modGlobal::kErrorBase;

// Adds nothing to the container fixture but its own suite name, which the TEST_P cases and the
// instantiation further down share, so these cases run once for each engine in kEngines.
class DataSourceIntegrity : public kotest::ContainerArchive {};

using kotest::failureOf;
using DSI = clsDataSourceInternal;

// Compared as a whole, so the \r separators and the count matter. The question names only the
// child rows: the contract above the service starts its own check too, yet has no line here. The 2
// stands for the interventions of service 1, so a change of the fixture's rows changes this text.
const QString kSummary = QStringLiteral("La modifica di [Servizi] può coinvolgere altri dati correlati...\r\r"
                                        "CONTINUARE ?\r\rElementi identificati:\r2 elementi in Interventi\r");

} // namespace

// Follows one check through its life: the first setColValue starts it, UpdateRow and CancelRow act
// on the collected rows as well but leave the check running, and only the move to another row ends
// it.
TEST_P(DataSourceIntegrity, TheFirstChangeCollectsTheCorrelatedRowsAndAsksOnce)
{
    auto service = onRow(servizi, 1);
    service->setColValue(QStringLiteral("Ore"), Variant(5.0));
    // Comparing the complete list proves both the wording and that the question was put exactly
    // once.
    ASSERT_EQ(notifications->questions, QStringList{kSummary});
    EXPECT_TRUE(service->HierarchyIntegrityStarted());
    // Two different counts: the object count is of rows (2), the info count below is of tables (1,
    // with the two rows inside it).
    EXPECT_EQ(service->DataIntegrityObjectManagedCount(), 2) << "the two interventions";
    ASSERT_EQ(service->DataIntegrityInfoManagedCount(), 1);
    EXPECT_EQ(service->DataIntegrityInfoManaged(Variant(QStringLiteral("Interventi")))->Count(), 2);
    // An info entry is found by name or by position counted from 1. A name without an entry raises
    // an error instead of giving back an empty entry, which is what the next check relies on.
    EXPECT_EQ(service->DataIntegrityInfoManaged(Variant(int32_t(1)))->Name(), QStringLiteral("Interventi"));
    EXPECT_NE(failureOf([&] { service->DataIntegrityInfoManaged(Variant(QStringLiteral("Contratti"))); }).first, 0);
    const auto intervention = service->DataIntegrityObjectManaged(1);
    EXPECT_EQ(DSI::GetLinkedParent(*intervention), service) << "collected children follow the row";
    const auto contract = service->ContainerDataSource();
    ASSERT_TRUE(contract) << "bound to its owner on the way";
    EXPECT_TRUE(contract->HierarchyIntegrityStarted());

    // A second change of the row asks nothing again.
    service->setColValue(QStringLiteral("Ore"), Variant(6.0));
    EXPECT_EQ(notifications->questions.size(), 1);

    // The collected rows are written with the row, and cancelled with it.
    intervention->setColValue(QStringLiteral("Minuti"), Variant(int32_t(99)));
    // Only the service is told to write. The intervention changed above must leave its edit state
    // as a result, and a separate data source must find the 99 in the table.
    service->UpdateRow();
    EXPECT_FALSE(intervention->RowEditing(true));
    EXPECT_EQ(source(interventi, QStringLiteral("Minuti = 99"))->RowCount(true), 1);
    // A second edit under the same check. The cancel has to bring the intervention back from 98 to
    // 99, the value the previous UpdateRow stored, not to the one it had when it was collected.
    service->setColValue(QStringLiteral("Ore"), Variant(7.0));
    intervention->setColValue(QStringLiteral("Minuti"), Variant(int32_t(98)));
    service->CancelRow();
    EXPECT_EQ(intervention->ColValue(QStringLiteral("Minuti")).toLong(), 99);
    EXPECT_TRUE(service->HierarchyIntegrityStarted()) << "kept while the row stays current";

    // Leaving the row lets everything go.
    auto services = source(servizi, servizi->OIDColumnName() + QStringLiteral(" IN (1, 4)"), servizi->OIDColumnName());
    // The selection holds two services so that RowNext has a row to go to.
    ASSERT_TRUE(services->RowFirst());
    services->setColValue(QStringLiteral("Ore"), Variant(8.0));
    EXPECT_EQ(services->DataIntegrityObjectManagedCount(), 2);
    // The cancel alone does not end the check, as shown above with the first service, so the zero
    // counts below are the effect of the move.
    services->CancelRow();
    ASSERT_TRUE(services->RowNext());
    EXPECT_FALSE(services->HierarchyIntegrityStarted());
    EXPECT_EQ(services->DataIntegrityObjectManagedCount(), 0);
    EXPECT_EQ(services->DataIntegrityInfoManagedCount(), 0);
}

// The refusal arrives as an error out of setColValue itself. By then the rows have been collected,
// since the question counts them, so the refusal has to undo the collection as well as the change.
TEST_P(DataSourceIntegrity, ARefusedSummaryLeavesNothingCollectedNorChanged)
{
    auto service = onRow(servizi, 1);
    // A queued true means cancel here, not consent. With no answer queued, as in the test above,
    // the change goes ahead.
    notifications->answers.push_back(true);
    const auto [number, text] = failureOf([&] { service->setColValue(QStringLiteral("Ore"), Variant(5.0)); });
    EXPECT_EQ(number, kErr + krxrInternalCancelException);
    EXPECT_TRUE(text.contains(QStringLiteral("Operazione annullata in seguito alla seguente richiesta:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 elementi in Interventi"))) << text.toStdString();
    EXPECT_FALSE(service->HierarchyIntegrityStarted());
    EXPECT_EQ(service->DataIntegrityObjectManagedCount(), 0);
    EXPECT_FALSE(service->RowEditing(true));
    // 1.0 is the stored value: the 5.0 never reached the row.
    EXPECT_EQ(service->ColValue(QStringLiteral("Ore")).toDouble(), 1.0);
    EXPECT_TRUE(notifications->messages.isEmpty()) << "a refusal is an answer, not a failure to show";
}

TEST_P(DataSourceIntegrity, SwitchesAndRowsAlreadyHeldShapeTheCheck)
{
    // Confirmed in advance: collected without asking.
    auto confirmed = onRow(servizi, 2);
    confirmed->setConfirmAllHierarchyModify(true);
    confirmed->setColValue(QStringLiteral("Ore"), Variant(5.0));
    EXPECT_TRUE(notifications->questions.isEmpty());
    EXPECT_EQ(confirmed->DataIntegrityObjectManagedCount(), 2);
    EXPECT_TRUE(confirmed->HierarchyIntegrityInfoNotifyed()) << "counts as shown";
    // Cancels the edit but stays on the row, so the two collected rows are still held. The
    // switching off of a running check further down depends on that.
    confirmed->CancelRow();

    // Switched off: nothing at all; switching off a running check lets it go.
    auto disabled = onRow(servizi, 3);
    disabled->setHierarchyIntegrityDisabled(true);
    disabled->setColValue(QStringLiteral("Ore"), Variant(5.0));
    EXPECT_FALSE(disabled->HierarchyIntegrityStarted());
    disabled->CancelRow();
    // Set while the check is running, unlike the case above where the switch came before the
    // change. The setter itself must end the check and drop both rows, with no move or write to
    // help it.
    confirmed->setHierarchyIntegrityDisabled(true);
    EXPECT_FALSE(confirmed->HierarchyIntegrityStarted());
    EXPECT_EQ(confirmed->DataIntegrityObjectManagedCount(), 0);

    // A new row has nothing to collect.
    auto adding = onRow(servizi, 1);
    adding->NewRow();
    adding->setColValue(QStringLiteral("Ore"), Variant(5.0));
    EXPECT_FALSE(adding->HierarchyIntegrityStarted());
    adding->CancelRow();

    // The intervention a linked child stands on is its own: only the other is collected.
    auto service = onRow(servizi, 1);
    auto child = source(interventi, interventi->ParentOIDColumnName() + QStringLiteral(" = 1"),
                        interventi->OIDColumnName());
    // Of the two interventions in OID order the child stands on the last. It is placed and linked
    // before the service changes, because the check looks at the linked children at the moment it
    // collects.
    ASSERT_TRUE(child->RowLast());
    child->LinkParent(service);
    const Variant held = child->RowOID();
    service->setColValue(QStringLiteral("Ore"), Variant(5.0));
    ASSERT_EQ(service->DataIntegrityObjectManagedCount(), 1);
    // One of two rows is left, and it must be the one the child does not hold. Otherwise two data
    // sources under the same parent would stand on the same row.
    EXPECT_NE(service->DataIntegrityObjectManaged(1)->RowOID().toLong(), held.toLong());
    EXPECT_EQ(child->RowOID().toLong(), held.toLong()) << "the linked child stays on its row";

    // Ending without writing never writes a collected row; closing releases.
    service->DataIntegrityObjectManaged(1)->setColValue(QStringLiteral("Minuti"), Variant(int32_t(55)));
    // Passing false drops the pending 55 together with the collected row. The search that follows
    // uses a new data source, so it sees what the table holds and not what was in memory.
    service->EndDataHierarchyIntegrity(false);
    EXPECT_EQ(source(interventi, QStringLiteral("Minuti = 55"))->RowCount(true), 0);
    EXPECT_EQ(service->DataIntegrityObjectManagedCount(), 0);
    service->CancelRow();
}

// The reverse order of the linked child case above: here the check has already collected both
// interventions when the child is opened on one of them. The later changes of the service must not
// take the child's parent away in favour of the collected row.
TEST_P(DataSourceIntegrity, ALinkedChildOnARowAnEarlierCheckCollectedKeepsItsLink)
{
    auto service = onRow(servizi, 1);
    service->setConfirmAllHierarchyModify(true);
    service->setColValue(QStringLiteral("Ore"), Variant(5.0));
    ASSERT_EQ(service->DataIntegrityObjectManagedCount(), 2);
    service->UpdateRow();
    ASSERT_TRUE(service->HierarchyIntegrityStarted()) << "the check goes on while the row stays current";

    auto child = service->GetChild(Variant(QStringLiteral("Interventi")), vybDefault, oqoMissingParam, vybTrue);
    ASSERT_TRUE(child->RowFirst());
    ASSERT_EQ(DSI::GetLinkedParent(*child), service) << "bound before its first reading";
    // Two rounds under the same running check, so the link is tested after a write as well as
    // before it. Minuti goes to 60 and then to 70, each time written through the service's
    // UpdateRow alone; the final search therefore looks for 70.
    for (const double hours : {6.0, 7.0}) {
        service->setColValue(QStringLiteral("Ore"), Variant(hours));
        EXPECT_EQ(DSI::GetLinkedParent(*child), service) << hours;
        child->setColValue(QStringLiteral("Minuti"), Variant(int32_t(hours * 10)));
        service->UpdateRow();
        EXPECT_EQ(DSI::GetLinkedParent(*child), service) << hours;
        EXPECT_FALSE(child->RowChanging(true, false)) << "written with its parent";
    }
    EXPECT_EQ(source(interventi, QStringLiteral("Minuti = 70"))->RowCount(true), 1);
}

TEST_P(DataSourceIntegrity, TheTimeQuestionTellsSecondsOrMinutes)
{
    struct Case {
        double seconds;
        const char *time;
    };
    // Up to 120 the text stays in seconds, and 150 is already told in minutes. Halves go to the
    // even number: 150 / 60 = 2.5 gives 2, while 210 / 60 = 3.5 gives 4. Ordinary rounding up of
    // halves would turn the first into 3.
    const Case cases[] = {{45.5, "45.5 secondi"}, {120, "120 secondi"}, {600, "10 minuti"}, {150, "2 minuti"},
                          {210, "4 minuti"}};
    for (const Case &c : cases)
        EXPECT_EQ(DSI::HierarchyIntegrityTimeQuestion(c.seconds, QStringLiteral("Interventi")),
                  QStringLiteral("Sono necessari ulteriori ") + QString::fromUtf8(c.time)
                      + QStringLiteral(" per completare la verifica dei dati correlati [Interventi] prima della "
                                       "modifica, continuare ?"))
            << c.seconds;
}

// Guards against ownership cycles. Service, collected intervention, contract and connection refer
// to one another, and a cycle of shared pointers among them would keep them alive after the block
// ends.
TEST_P(DataSourceIntegrity, AServiceLetGoDuringItsCheckGoesWithWhatItCollectedAndItsConnection)
{
    std::weak_ptr<clsConnection> connectionGone;
    std::weak_ptr<clsDataSource> serviceGone, interventionGone, contractGone;
    {
        // The test opens a connection of its own so that its end can be observed; one held by the
        // fixture would outlive the block whatever the service did.
        const auto own = connect();
        auto service = DSI::New();
        DSI::Define(*service, servizi, own, oqoSimple, false, false, {}, true, false, {}, false);
        service->setDataCacheable(true);
        service->SetSelection(servizi->OIDColumnName() + QStringLiteral(" = 1"), {});
        service->setConfirmAllHierarchyModify(true);
        service->setColValue(QStringLiteral("Ore"), Variant(5.0));
        ASSERT_EQ(service->DataIntegrityObjectManagedCount(), 2);
        const auto intervention = service->DataIntegrityObjectManaged(1);
        ASSERT_EQ(DSI::GetLinkedParent(*intervention), service) << "a collected row still reaches its parent";
        // An empty weak_ptr also counts as expired, so without this assertion the contract's check
        // at the end would pass even if no contract had been bound.
        ASSERT_TRUE(service->ContainerDataSource());
        serviceGone = service;
        interventionGone = intervention;
        contractGone = service->ContainerDataSource();
        connectionGone = own;
    }
    EXPECT_TRUE(serviceGone.expired());
    EXPECT_TRUE(interventionGone.expired());
    EXPECT_TRUE(contractGone.expired());
    EXPECT_TRUE(connectionGone.expired());
}

TEST_P(DataSourceIntegrity, ACollectedChildOutlivingItsParentLetsGoOfIt)
{
    std::weak_ptr<clsDataSource> serviceGone;
    // Declared outside the block so that the collected child survives the service.
    std::shared_ptr<clsDataSource> intervention;
    {
        auto service = onRow(servizi, 2);
        service->setConfirmAllHierarchyModify(true);
        service->setColValue(QStringLiteral("Ore"), Variant(5.0));
        intervention = service->DataIntegrityObjectManaged(1);
        serviceGone = service;
    }
    EXPECT_TRUE(serviceGone.expired()) << "the child the program kept does not own its parent";
    // The link must read as empty once the parent is gone, not lead to a destroyed object.
    EXPECT_FALSE(DSI::GetLinkedParent(*intervention));
    EXPECT_EQ(intervention->ColValue(QStringLiteral("Minuti")).toLong(), 21) << "still usable on its own";
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceIntegrity, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

namespace {

/// A second child table of the services whose name ends with the first's.
class tblXInterventi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("XInterventi"));
        identity.setDescription(QStringLiteral("Altri interventi"));
        identity.setParentTableName(QStringLiteral("Servizi"));
        // Makes this table's rows ones the check would collect, so that the absence of its row in
        // the test below comes from the linked child and not from the table's declaration.
        identity.setMantainIndirectChangesNotification(true);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Minuti"), krxdInteger);
    }
};

class DataSourceIntegrityNames : public kotest::ContainerArchive {
protected:
    void addTables() override
    {
        // The base tables are added first, then the extra child table that only this suite needs.
        ContainerArchive::addTables();
        xinterventi = clsDatabaseInternal::AddTable(*db, std::make_shared<tblXInterventi>());
    }
    std::shared_ptr<clsTable> xinterventi;
};

} // namespace

// Rows held by linked children are left out by table and OID together. With equal OIDs, a
// comparison that accepted the tail of a name would take the held row of XInterventi for the one
// of Interventi and collect one row too few.
TEST_P(DataSourceIntegrityNames, ARowHeldByALinkedChildOfATableNamedLikeAnotherKeepsTheOthersRowsCollected)
{
    admin->execute(QStringLiteral("INSERT INTO XInterventi (%1, Minuti) VALUES (1, 7)").arg(xinterventi->ParentOIDColumnName()));
    auto service = onRow(servizi, 1);
    service->setConfirmAllHierarchyModify(true);
    auto other = source(xinterventi, xinterventi->ParentOIDColumnName() + QStringLiteral(" = 1"));
    ASSERT_TRUE(other->RowFirst());
    auto interventions = source(interventi, interventi->ParentOIDColumnName() + QStringLiteral(" = 1"));
    ASSERT_TRUE(interventions->RowFirst());
    // The test means something only if the OIDs coincide, so this is asserted rather than assumed.
    ASSERT_EQ(other->RowOID().toLong(), interventions->RowOID().toLong()) << "the same OID in both tables";
    // Only this data source is linked. The one on Interventi stands on a row as well, but without
    // a link it keeps nothing out of the collection.
    other->LinkParent(service);

    service->setColValue(QStringLiteral("Ore"), Variant(5.0));
    QStringList collected;
    for (int i = 1; i <= service->DataIntegrityObjectManagedCount(); ++i) {
        const auto item = service->DataIntegrityObjectManaged(i);
        collected << item->ObjectName() + QLatin1Char(':') + item->RowOID().toString();
    }
    // Sorted because the order of collection is not what is being tested.
    collected.sort();
    const QString first = interventions->RowOID().toString();
    // Moves to the second intervention to build the expected list; the first OID was copied just
    // before, as the move replaces it.
    interventions->RowNext();
    EXPECT_EQ(collected, (QStringList{QStringLiteral("Interventi:") + first,
                                      QStringLiteral("Interventi:") + interventions->RowOID().toString()}))
        << "only the linked child's own row is left out";
    service->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceIntegrityNames, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
