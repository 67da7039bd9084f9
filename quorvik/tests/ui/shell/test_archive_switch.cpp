// The change of archive without a restart, and a second connection on the
// shared MariaDB archive: the program starts on its local archive, "Cambia
// Archivio..." takes it to the shop's MariaDB archive (the session released
// and started again there, the operator logging in anew), a second
// workstation's connection logs in to the same archive, and the administrator's
// "Connessioni" lists both operators. Cancelling the choice leaves the
// session as it was; the archive in use is not offered.

#include "../../support/SessionFixture.h"
#include "../../support/ShownUsers.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/ui/configuration/frmArchiveSelect.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/TreeView.h"

#include "testing/MariaDbTestServer.h"

#include <QComboBox>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class ArchiveSwitch : public quorviktest::Session {
protected:
    /// A second profile "Negozio" on the MariaDB database, the local
    /// archive still the selected one.
    void configureShopArchive()
    {
        QString shop = u"Negozio"_s;
        QString image;
        quorvik::SaveArchiveProfile(shop, server.adoConnectionString(), folders.path() + u"/negozio"_s, u"||Negozio"_s,
                                    QString(), image);
        vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"ArchiveName"_s, QString());
    }
    /// The profile chosen in "Cambia Archivio..." (or the choice cancelled),
    /// after checking the profiles offered: every one but the archive in
    /// use, the first proposed.
    void answerArchive(const QString &caption, const QStringList &offered, bool confirm = true)
    {
        kftest::whenShown<quorvik::frmArchiveSelect>([caption, offered, confirm](quorvik::frmArchiveSelect &choice) {
            auto *combo = ui::control<QComboBox>(&choice, "cmbArchivio");
            QStringList names;
            for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
            EXPECT_EQ(names, offered);
            EXPECT_EQ(combo->currentText(), offered.value(0));
            EXPECT_EQ(choice.windowTitle(), u"SELEZIONE"_s);
            EXPECT_TRUE(ui::testing::layoutFaults(&choice).isEmpty());
            ui::testing::saveWindowArtifact(&choice, u"frmArchiveSelect.png"_s);
            combo->setCurrentIndex(int(names.indexOf(caption)));
            ui::control<vy::ctlVyCommand>(&choice, confirm ? "cmdConfirm" : "cmdCancel")->Click();
        });
    }
    /// The logged-in users the section "Connessioni" of the tree shows.
    QStringList shownUsers(quorvik::frmMain &main)
    {
        EXPECT_EQ(main.frame().tvTreeView()->Nodes().Item(clsDatabase::GetSysTableName_LoggedUsers())->Text(),
                  u"Connessioni"_s);
        return quorviktest::ShownUsers(main);
    }

    quorvik::testing::ScopedMariaDbDatabase server;
};

TEST(ArchiveChoice, TheStoredProfilesAreOfferedButTheLockedOneAndNoneLeftChoosesNothing)
{
    const struct {
        const char *configured, *preselected, *locked;
        QStringList offered;
        const char *chosen;  ///< confirmed at once; nullptr: nothing chosen
    } cases[] = {
        {"", "", "", {u"< PREDEFINITO >"_s}, ""},
        {"||Negozio", "Negozio", "", {u"< PREDEFINITO >"_s, u"Negozio"_s}, "Negozio"},
        {"||Negozio||Prove", "Negozio", "Negozio", {u"< PREDEFINITO >"_s, u"Prove"_s}, ""},
        // The default profile deleted: it is not offered again.
        {"Negozio||Prove", "", "", {u"Negozio"_s, u"Prove"_s}, "Negozio"},
        {"Negozio", "Negozio", "Negozio", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured + std::string(" locking ") + c.locked);
        quorvik::frmArchiveSelect choice;
        choice.m_strConfiguredNames = QString::fromUtf8(c.configured);
        choice.m_strArchiveName = QString::fromUtf8(c.preselected);
        choice.m_strLockedProfile = QString::fromUtf8(c.locked);
        choice.Load();
        auto *combo = ui::control<QComboBox>(&choice, "cmbArchivio");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
        EXPECT_EQ(names, c.offered);
        ui::control<vy::ctlVyCommand>(&choice, "cmdConfirm")->Click();
        EXPECT_EQ(choice.m_blnConfirmed, c.chosen != nullptr);
        if (c.chosen) EXPECT_EQ(choice.m_strArchiveName, QString::fromUtf8(c.chosen));
    }
}

TEST_F(ArchiveSwitch, TheChangeOfArchiveReachesTheSharedArchiveWhereConnessioniListsBothOperators)
{
    configureShopArchive();
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    ASSERT_EQ(program().connection->ProviderType(), krxtSQLite);

    // Cancelling the choice keeps the session. The default profile has no
    // name, so it locks nothing out of the list.
    const QStringList both{u"< PREDEFINITO >"_s, u"Negozio"_s};
    const auto before = program().connection;
    answerArchive(u"Negozio"_s, both, false);
    main->mnuChangeArchive_Click();
    EXPECT_EQ(program().connection, before);

    // The shop's archive: made on its first opening (no activity data, the
    // default rate), then the operator logs in there.
    answerArchive(u"Negozio"_s, both);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    main->mnuChangeArchive_Click();
    ui::testing::settle();

    ASSERT_TRUE(program().connection) << "the session started again without a restart";
    EXPECT_EQ(program().connection->ProviderType(), krxtODBC);
    EXPECT_EQ(program().profile.ArchiveName, u"Negozio"_s);
    EXPECT_TRUE(main->isLoaded());
    EXPECT_EQ(program().CurrentOperatorName, u"Amministratore"_s);
    EXPECT_EQ(ends, 0);

    // Now in use, the shop's archive is not offered again.
    const auto shop = program().connection;
    answerArchive(u"< PREDEFINITO >"_s, {u"< PREDEFINITO >"_s}, false);
    main->mnuChangeArchive_Click();
    EXPECT_EQ(program().connection, shop);

    // A second workstation on the same archive.
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
    auto database = program().database;
    other->ChangeUser(u"Operatore"_s, database, false);

    EXPECT_EQ(shownUsers(*main), (QStringList{u"Amministratore"_s, u"Operatore"_s}));
    ui::testing::saveWindowArtifact(main, u"frmMain-Connessioni.png"_s);

    other->UserLogout(false);
    other->Disconnect(true);
    EXPECT_EQ(shownUsers(*main), QStringList{u"Amministratore"_s}) << "the other logged out";
}

} // namespace
