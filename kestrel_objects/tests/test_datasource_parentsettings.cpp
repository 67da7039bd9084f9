// The settings a row's data source hands to its linked parent on each
// engine, at every ask of the parent: a setting changed anywhere after the
// parent was asked for reaches it at the next ask, whether it was changed on
// the row, on the parent itself, on the connection or on the row's
// container.

#include "datasource_container_fixture.h"

#include "datasource/clsDataSourceEvents.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"

#include <functional>

using com::Variant;
using EvI = clsDataSourceEventsInternal;

namespace {

// Each test starts from a pair that has already settled, changes a setting in one place, asks
// GetParent(true) again and reads the parent object it already had. The settings therefore have to
// arrive on an existing link, not through the making of a new one.
class DataSourceParentSettings : public kotest::ContainerArchive {
protected:
    /// Service 1 with its article linked, asked for twice: the second ask
    /// hands over settings the parent holds already.
    std::pair<std::shared_ptr<clsDataSource>, std::shared_ptr<clsDataSource>> serviceWithParent()
    {
        // The first ask links the article to the service; the second must return the same object,
        // because the tests go on checking the pointer kept here.
        auto service = onRow(servizi, 1);
        const auto parent = service->GetParent(true);
        EXPECT_EQ(service->GetParent(true), parent);
        return {service, parent};
    }
};

} // namespace

TEST_P(DataSourceParentSettings, ASettingChangedOnTheRowReachesTheParentAtItsNextAsk)
{
    // change is applied to the service row, held is asked of its parent, so a pass means that the
    // setting crossed the link.
    struct Case {
        const char *what;
        std::function<void(clsDataSource &)> change;
        std::function<bool(clsDataSource &)> held;
    };
    // Some checks read two getters to tell neighbouring switches apart: all events off must show
    // as container events off too, while container events off must leave the events themselves on.
    const Case cases[] = {
        {"events off", [](clsDataSource &ds) { ds.Events()->setDisableEvents(true); },
         [](clsDataSource &ds) { return ds.Events()->DisableEvents() && ds.Events()->DisableContainerEvents(); }},
        {"new row event off", [](clsDataSource &ds) { ds.Events()->setDisableNewRowEvent(true); },
         [](clsDataSource &ds) { return ds.Events()->DisableNewRowEvent(); }},
        {"validation event off", [](clsDataSource &ds) { ds.Events()->setDisableValidateRowEvent(true); },
         [](clsDataSource &ds) { return ds.Events()->DisableValidateRowEvent(); }},
        {"container events off", [](clsDataSource &ds) { ds.Events()->setDisableContainerEvents(true); },
         [](clsDataSource &ds) { return ds.Events()->DisableContainerEvents() && !ds.Events()->DisableEvents(); }},
        {"table events off", [](clsDataSource &ds) { EvI::setDisableDataTableEvents(*ds.Events(), true); },
         [](clsDataSource &ds) { return ds.Events()->DisableDataTableEvents(); }},
        {"hierarchy check off", [](clsDataSource &ds) { ds.setHierarchyIntegrityDisabled(true); },
         [](clsDataSource &ds) { return ds.HierarchyIntegrityDisabled(); }},
        {"embedded files not copied", [](clsDataSource &ds) { ds.setIgnoreEmbeddedFilesCopy(true); },
         [](clsDataSource &ds) { return ds.IgnoreEmbeddedFilesCopy(); }},
        {"hierarchy changes confirmed", [](clsDataSource &ds) { ds.setConfirmAllHierarchyModify(true); },
         [](clsDataSource &ds) { return EvI::ConfirmAllHierarchyModify(*ds.Events()); }},
        {"requests confirmed", [](clsDataSource &ds) { ds.setConfirmAllRequestMessage(true); },
         [](clsDataSource &ds) { return EvI::ConfirmAllRequestMessage(*ds.Events()); }},
        {"messages confirmed", [](clsDataSource &ds) { ds.setConfirmAllInformationMessage(true); },
         [](clsDataSource &ds) { return EvI::ConfirmAllInformationMessage(*ds.Events()); }},
        {"pessimistic access", [](clsDataSource &ds) { ds.setMultiUserPessimisticAccess(true); },
         [](clsDataSource &ds) { return ds.MultiUserPessimisticAccess(); }},
        {"other workstations ignored", [](clsDataSource &ds) { ds.setIgnoreMultiUserAccess(true); },
         [](clsDataSource &ds) { return ds.IgnoreMultiUserAccess() && ds.MultiUserDataLock() == oloLockNone; }},
        {"rows locked in edit",
         [this](clsDataSource &ds) {
             // The connection gets a different mode from the row, so oloLockReadRow found on the
             // parent can only have come from the row.
             cn->setMultiUserDataLock(oloLockEditRow);
             ds.setMultiUserDataLock(oloLockReadRow);
         },
         [](clsDataSource &ds) { return ds.MultiUserDataLock() == oloLockReadRow; }},
        // Neither locking nor ignoring other workstations, the row hands on
        // the connection's lock mode.
        {"the connection's lock mode", [this](clsDataSource &) { cn->setMultiUserDataLock(oloLockEditRow); },
         [](clsDataSource &ds) { return ds.MultiUserDataLock() == oloLockEditRow; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The connection is shared by all the cases. The row lock case leaves it on
        // oloLockEditRow, which is just what the last case looks for, so without this reset that
        // case would already be held before its change.
        cn->setMultiUserDataLock(oloLockNone);
        // A new pair for each case keeps the switches apart: the container events case, for one,
        // needs a parent whose events are still on.
        const auto [service, parent] = serviceWithParent();
        ASSERT_TRUE(parent);
        // A setting the parent held from the start would make the check after the change pass
        // without anything being handed over.
        ASSERT_FALSE(c.held(*parent)) << "not held before";
        c.change(*service);
        EXPECT_EQ(service->GetParent(true), parent) << "the same parent row";
        EXPECT_TRUE(c.held(*parent));
    }
    // The last case leaves the connection on oloLockEditRow.
    cn->setMultiUserDataLock(oloLockNone);
}

TEST_P(DataSourceParentSettings, TheParentTakesTheRowsSettingsBackAndLosesItsOwnChanges)
{
    const auto [service, parent] = serviceWithParent();
    // Both switches are turned on and handed over first, so that turning them off has something to
    // take back.
    service->setIgnoreEmbeddedFilesCopy(true);
    service->setMultiUserPessimisticAccess(true);
    service->GetParent(true);
    ASSERT_TRUE(parent->IgnoreEmbeddedFilesCopy());
    // The ask has to carry false as well as true: an ask that only added switches would leave the
    // parent with both on.
    service->setIgnoreEmbeddedFilesCopy(false);
    service->setMultiUserPessimisticAccess(false);
    service->GetParent(true);
    EXPECT_FALSE(parent->IgnoreEmbeddedFilesCopy()) << "taken back on the row";
    EXPECT_FALSE(parent->MultiUserPessimisticAccess()) << "taken back on the row";

    // Changed on the parent itself, between two asks that change nothing on the row.
    parent->Events()->setDisableEvents(true);
    parent->setIgnoreEmbeddedFilesCopy(true);
    // The row's values are the same as at the ask before, so comparing them with what was last
    // handed over would find nothing to do; the parent's own state has to be put right as well.
    service->GetParent(true);
    EXPECT_FALSE(parent->Events()->DisableEvents()) << "the row's switch again";
    EXPECT_FALSE(parent->IgnoreEmbeddedFilesCopy()) << "the row's switch again";

    // A confirmation is only handed on, never taken back.
    service->setConfirmAllRequestMessage(true);
    service->GetParent(true);
    ASSERT_TRUE(EvI::ConfirmAllRequestMessage(*parent->Events()));
    // The row now holds false and the parent true. Unlike the two switches above, the ask leaves
    // the parent's true in place.
    EvI::setConfirmAllRequestMessage(*service->Events(), false);
    service->GetParent(true);
    EXPECT_TRUE(EvI::ConfirmAllRequestMessage(*parent->Events()));
}

TEST_P(DataSourceParentSettings, AConfirmationTheContainerHoldsReachesTheRowAndThenItsParent)
{
    auto service = onRow(servizi, 1);
    // Asking with vylLink makes the contract the row's container, which the next line checks; the
    // row takes the confirmation from there.
    const auto contract = service->GetContainer(Variant(QStringLiteral("Contratti.Servizio")), vybDefault, oqoMissingParam, vylLink);
    ASSERT_EQ(service->ContainerDataSource(), contract);
    const auto parent = service->GetParent(true);
    ASSERT_EQ(service->GetParent(true), parent);

    contract->setConfirmAllHierarchyModify(true);
    ASSERT_FALSE(EvI::ConfirmAllHierarchyModify(*service->Events())) << "held by the container alone";
    // A confirmation moves one link at each ask. Before this one the contract holds true, the row
    // and the parent false; after it the row holds true and the parent still false; the second ask
    // brings the parent to true.
    service->GetParent(true);
    EXPECT_TRUE(EvI::ConfirmAllHierarchyModify(*service->Events())) << "the ask took it from the container";
    EXPECT_FALSE(EvI::ConfirmAllHierarchyModify(*parent->Events())) << "the row had not held it yet";
    service->GetParent(true);
    EXPECT_TRUE(EvI::ConfirmAllHierarchyModify(*parent->Events())) << "handed on from the row";

    // Held by the parent's parent: an intervention's ask of its service pulls it down.
    auto intervention = onRow(interventi, 1);
    const auto ofIntervention = intervention->GetParent(true);
    ASSERT_EQ(intervention->GetParent(true), ofIntervention);
    // The chain is intervention, service, article. The service needs its own parent linked, as the
    // confirmation set on the article comes down through it.
    const auto article = ofIntervention->GetParent(true);
    article->setConfirmAllInformationMessage(true);
    // The same single step, now downwards: this ask brings the confirmation from article to
    // service, the next from service to intervention.
    intervention->GetParent(true);
    EXPECT_TRUE(EvI::ConfirmAllInformationMessage(*ofIntervention->Events())) << "pulled from its own parent";
    EXPECT_FALSE(EvI::ConfirmAllInformationMessage(*intervention->Events()));
    intervention->GetParent(true);
    EXPECT_TRUE(EvI::ConfirmAllInformationMessage(*intervention->Events())) << "and from the service to the row";
}

TEST_P(DataSourceParentSettings, AnotherDataSourceLinkedOnTheSameParentRowIsHandedTheSettings)
{
    const auto [service, parent] = serviceWithParent();
    service->Events()->setDisableNewRowEvent(true);
    service->GetParent(true);
    ASSERT_TRUE(parent->Events()->DisableNewRowEvent());

    auto other = onRow(articoli, 10);
    // The row's switch does not change between the two links, so the new parent must be given it
    // because it is another object, not because the row changed.
    service->LinkParent(other);
    ASSERT_EQ(service->GetParent(true), other);
    EXPECT_TRUE(other->Events()->DisableNewRowEvent());
    service->LinkParent(parent);
    // The first parent still holds the switch from the earlier ask. Clearing it here means that
    // the true expected below can only come from the ask after the relink.
    parent->Events()->setDisableNewRowEvent(false);
    ASSERT_EQ(service->GetParent(true), parent);
    EXPECT_TRUE(parent->Events()->DisableNewRowEvent()) << "the first parent, linked again";
}

// A reader (a row copy) asking for the parent row read-only links that
// data source to the row: a write of a parent's column and a deletion of
// the row afterwards still go through, on a writable parent.
TEST_P(DataSourceParentSettings, AReadOnlyParentAReaderAskedForRefusesNoWriteOfTheRow)
{
    auto written = onRow(servizi, 4);
    // The last argument asks for a read-only parent, and that data source stays linked to the row
    // when the write below begins.
    ASSERT_TRUE(written->GetParent(true, vybDefault, oqoMissingParam, {}, true)->ReadOnly());
    // Descrizione is kept in the article's table, so writing it on the service needs a parent that
    // can be written.
    written->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Assistenza"));
    written->UpdateRow();
    EXPECT_FALSE(written->GetParent(true)->ReadOnly());
    // Read through a new data source on article 40, the parent of service 4, so the value checked
    // is the stored one and not the one held by the row.
    EXPECT_EQ(source(articoli, QStringLiteral("OID = 40"))->ColValue(QStringLiteral("Descrizione")).toString(),
              QStringLiteral("Assistenza"));

    // Another service is used, as the parent of the first is writable by now; the deletion has to
    // start from a read-only one.
    auto deleted = onRow(servizi, 5);
    ASSERT_TRUE(deleted->GetParent(true, vybDefault, oqoMissingParam, {}, true)->ReadOnly());
    EXPECT_TRUE(deleted->DeleteRow(Variant::missing(), true, nullptr, true, false, true, false, false));
    EXPECT_EQ(source(servizi, QStringLiteral("OID = 5"))->RowCount(true), 0);
    EXPECT_EQ(articlesWhere(QStringLiteral("OID = 50")), 0) << "the parent row goes with it";
}

// Every test above runs once for each value in kEngines, with engineName naming the runs.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceParentSettings, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
