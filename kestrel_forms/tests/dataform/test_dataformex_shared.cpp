// The extended data form on a MariaDB archive another program shares: the
// row open in the form deleted by the other program is told and the form
// closes, its own transaction ended.

#include "ExtendedFormFixture.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"

namespace {

using namespace dftest;

class ExtendedFormShared : public ExtendedForm {
protected:
    std::shared_ptr<clsConnection> otherProgram() const
    {
        auto other = std::make_shared<clsConnection>();
        other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
        return other;
    }
};

TEST_P(ExtendedFormShared, ARowDeletedByAnotherProgramIsToldAndTheFormCloses)
{
    bool closed = false;
    whenShown([&](kforms::frmDataFormEx &form) {
        otherProgram()->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A001'"));
        form.DataSource()->Refresh(false, true, false);
        ui::testing::settle();
        closed = !form.isVisible();
        if (!closed) type(QStringLiteral("{ESC}"));
    });
    const com::Variant oid = forms()->GetDataForm(rows("Articoli", QStringLiteral("Codice = 'A001'")))->EditRow(false);

    EXPECT_TRUE(closed) << "nothing is left to edit";
    EXPECT_TRUE(oid.isEmpty());
    EXPECT_EQ(messages(*prompts), QStringList{"I dati non sono più disponibili oppure sono stati eliminati"});
    EXPECT_EQ(cn->TransStartedCount(), 0) << "the form's own transaction ended";
}

// Another program on the same archive needs the shared server.
INSTANTIATE_TEST_SUITE_P(MariaDB, ExtendedFormShared, ::testing::Values(kEngines[1]), kftest::engineName);

} // namespace
