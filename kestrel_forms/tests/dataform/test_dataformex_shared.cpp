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

TEST_P(ExtendedFormShared, WithTheServerGoneConfirmingFailsAndTheFormStaysWithWhatWasTyped)
{
    bool openAfter = false;
    QString shownAfter;
    size_t toldAfterConfirm = 0;
    edit([&](kforms::frmDataFormEx &form) {
        typeInto(form, "Descrizione", QStringLiteral("Vite perduta{TAB}"));
        const QString id = cn->ExecuteQueryDirect(QStringLiteral("SELECT CONNECTION_ID()"))->Fields()->Item(0)->Value().toString();
        otherProgram()->ExecuteQueryDirect(QStringLiteral("KILL CONNECTION ") + id);
        click(form.impl().cmdOk);
        openAfter = form.isVisible();
        shownAfter = shownIn(form, "Descrizione");
        toldAfterConfirm = prompts->msgBoxes().size();
        prompts->answerMsgBox(ui::vbYes); // drop the changes
        prompts->answerMsgBox(ui::vbNo);  // no details of the failed cancel
        prompts->answerMsgBox(ui::vbYes); // and leave anyway
        form.Unload();
    });

    EXPECT_TRUE(openAfter) << "the form stays open";
    EXPECT_EQ(shownAfter, QStringLiteral("Vite perduta")) << "nothing typed is lost";
    EXPECT_GE(toldAfterConfirm, 1u) << "the failure is shown";
    const auto stored = otherProgram()->ExecuteQueryDirect(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A001'"));
    EXPECT_EQ(stored->Fields()->Item(0)->Value().toString(), QStringLiteral("Vite da legno 4x40")) << "nothing written";
}

// Another program on the same archive needs the shared server.
INSTANTIATE_TEST_SUITE_P(MariaDB, ExtendedFormShared, ::testing::Values(kEngines[1]), kftest::engineName);

} // namespace
