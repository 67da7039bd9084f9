// The data panel on a MariaDB archive that another program shares: the
// row shown is deleted by the other program, and when the panel's rows are
// read again it has nothing to show: it empties itself and tells the host.

#include "PanelFixture.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"

namespace {

using namespace Qt::StringLiterals;

class PanelSharedArchive : public vytest::PanelFixture {};

TEST_P(PanelSharedArchive, ARowDeletedByAnotherProgramEmptiesThePanelWhenTheRowsAreReadAgain)
{
    auto one = table("Articoli")->GetDataSource(cn, u"Codice = 'ART000002'"_s);
    panel->ManageDataSource(one);
    ui::testing::settle();
    ASSERT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
    int invalid = 0;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnDataInvalid, panel, [&](std::shared_ptr<clsDataSource> &) { ++invalid; });
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);

    other->ExecuteQueryDirect(u"DELETE FROM Articoli WHERE Codice = 'ART000002'"_s);
    one->Refresh(false, true, false);
    ui::testing::settle();

    EXPECT_EQ(invalid, 1);
    EXPECT_FALSE(panel->ExistFieldControl(u"Descrizione"_s)) << "the panel is empty";
    EXPECT_TRUE(prompts->msgBoxes().empty());
    // Still usable: another row shows.
    auto rows = openArticles();
    panel->ManageDataSource(rows);
    ui::testing::settle();
    EXPECT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
}

TEST_P(PanelSharedArchive, WithItsConnectionGoneAnUpdateIsRefusedAndTheRowStaysBeingEdited)
{
    typeAndLeave(u"Descrizione"_s, u"Vite M6"_s, u"Codice"_s);
    ASSERT_TRUE(ds->RowChanging(false, false));
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    const QString id = cn->ExecuteQueryDirect(u"SELECT CONNECTION_ID()"_s)->Fields()->Item(0)->Value().toString();
    other->ExecuteQueryDirect(u"KILL CONNECTION "_s + id);

    com::Variant oid;
    EXPECT_FALSE(panel->Update(oid));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "the failure is shown";
    EXPECT_TRUE(ds->RowChanging(false, false)) << "the row is still being edited";
    EXPECT_EQ(ds->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Vite M6"_s) << "nothing typed is lost";
    const auto stored = other->ExecuteQueryDirect(u"SELECT Descrizione FROM Articoli WHERE Codice = 'ART000001'"_s);
    EXPECT_EQ(stored->Fields()->Item(0)->Value().toString(), u"Articolo 1"_s) << "nothing half-written";
    EXPECT_TRUE(panel->ExistFieldControl(u"Descrizione"_s)) << "the panel stays";
}

// Another program on the same archive needs the shared server.
INSTANTIATE_TEST_SUITE_P(MariaDB, PanelSharedArchive, ::testing::Values(kftest::kEngines[1]), kftest::engineName);

} // namespace
