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
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmDataConnectionConfig.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_connstring.h"

#include "ui/controls/TreeView.h"
#include "ui/plain/ListControls.h"

#include "testing/MariaDbTestServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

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
        kftest::whenShown<quorvik::frmArchiveConfig>([caption, offered, confirm](quorvik::frmArchiveConfig &choice) {
            auto *combo = ui::control<QComboBox>(&choice, "cboArchiveSelection");
            QStringList names;
            for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
            EXPECT_EQ(names, offered);
            EXPECT_EQ(choice.windowTitle(), u"SELEZIONE"_s);
            EXPECT_TRUE(ui::testing::layoutFaults(&choice).isEmpty());
            if (confirm) combo->setCurrentIndex(int(names.indexOf(caption)));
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

    void SetUp() override
    {
        quorviktest::Session::SetUp();
        delete &quorvik::frmArchiveConfig::Instance();
    }
    void TearDown() override
    {
        quorviktest::Session::TearDown();
        delete &quorvik::frmArchiveConfig::Instance();
    }

    quorvik::testing::ScopedMariaDbDatabase server;
};

class ArchiveChoice : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        delete &quorvik::frmArchiveConfig::Instance();
    }
    void TearDown() override { delete &quorvik::frmArchiveConfig::Instance(); }
};

TEST_F(ArchiveChoice, TheStoredProfilesAreOfferedButTheLockedOneAndNoneLeftChoosesNothing)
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
        vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"ConfiguredArchiveNames"_s, QString::fromUtf8(c.configured));
        vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"ArchiveName"_s, QString());
        QStringList names;
        kftest::whenShown<quorvik::frmArchiveConfig>([&names](quorvik::frmArchiveConfig &choice) {
            auto *combo = ui::control<QComboBox>(&choice, "cboArchiveSelection");
            for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
            ui::control<vy::ctlVyCommand>(&choice, "cmdConfirm")->Click();
        });
        QString name = QString::fromUtf8(c.preselected), connection, root, configured, images;
        const bool chosen = quorvik::frmArchiveConfig::SelectConnection(
            nullptr, name, connection, root, configured, true, QString::fromUtf8(c.locked), QString(), nullptr, images);
        EXPECT_EQ(names, c.offered);
        EXPECT_EQ(chosen, c.chosen != nullptr);
        if (c.chosen) EXPECT_EQ(name, QString::fromUtf8(c.chosen));
        EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, u"ArchiveName"_s), QString()) << "nothing stored";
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

// The shop's second archive made the way a person makes it: in the profiles
// dialog a new name typed, the connection composed in the connection editor
// on the MariaDB server, the local archive confirmed back in use. At the
// start the operator's login is cancelled and "Negozio 2" chosen instead;
// "Cambia Archivio..." then goes back to the local archive.
TEST_F(ArchiveSwitch, NegozioDueMadeThroughTheConnectionEditorIsChosenAtStartAndInCambiaArchivio)
{
    QString images;
    QString name, connection, root, names;
    kftest::whenShown<quorvik::frmArchiveConfig>([this](quorvik::frmArchiveConfig &d) {
        QTest::qWaitForWindowActive(&d);
        auto *combo = ui::control<ui::ComboBox>(&d, "cboArchiveSelection");
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), u"Negozio 2"_s);
        kftest::whenShown<kforms::frmDataConnectionConfig>([this](kforms::frmDataConnectionConfig &editor) {
            QString base, user, password, schema, databasePassword, file;
            Kestrel_DatabaseType type = krxtUnknown;
            int16_t scrambled = 0;
            ::modGlobal::ParseConnectionString(server.adoConnectionString(), base, user, password, schema, type,
                                               databasePassword, scrambled, file);
            editor.SelectDatabaseType(krxtODBC);
            ui::control<QLineEdit>(&editor, "txtConnection")->setText(base);
            ui::control<QLineEdit>(&editor, "txtUser")->setText(user);
            ui::control<QLineEdit>(&editor, "txtPassword")->setText(password);
            ui::control<vy::ctlVyCommand>(&editor, "cmdConfirm")->Click();
        });
        QTest::mouseClick(ui::control<QWidget>(&d, "chkConnectionString"), Qt::LeftButton);
        combo->setListIndex(combo->findText(quorvik::kDefaultProfileCaption));
        ui::control<vy::ctlVyCommand>(&d, "cmdConfirm")->Click();
    });
    ASSERT_TRUE(quorvik::frmArchiveConfig::SelectConnection(nullptr, name, connection, root, names, false, {}, {},
                                                            nullptr, images));
    EXPECT_EQ(name, QString()) << "the local archive stays the one in use";
    EXPECT_EQ(names, u"||Negozio 2"_s);
    const QString stored = vb::GetSetting(u"Quorvik"_s, u"ConfigurationNegozio 2"_s, u"ConnectionString"_s);
    EXPECT_TRUE(stored.contains(server.name())) << stored.toStdString();

    // The start: a new local archive, the login cancelled, another archive.
    answerANewArchive();
    answerLogin(u"Amministratore"_s, false);
    prompts->answerMsgBox(ui::vbYes);  // "Selezionare un altro archivio ?"
    kftest::whenShown<quorvik::frmArchiveConfig>([this](quorvik::frmArchiveConfig &choice) {
        auto *combo = ui::control<ui::ComboBox>(&choice, "cboArchiveSelection");
        QStringList offered;
        for (int i = 0; i < combo->ListCount(); ++i) offered << combo->List(i);
        EXPECT_EQ(offered, (QStringList{u"< PREDEFINITO >"_s, u"Negozio 2"_s}));
        EXPECT_EQ(choice.Caption(), u"SELEZIONE"_s);
        combo->setListIndex(combo->findText(u"Negozio 2"_s));
        // Its first opening makes the archive: no activity data, the default rate.
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        answerLogin(u"Amministratore"_s);
        ui::control<vy::ctlVyCommand>(&choice, "cmdConfirm")->Click();
    });
    quorvik::frmMain *main = quorvik::Main();
    ui::testing::settle();

    ASSERT_TRUE(program().connection);
    EXPECT_EQ(program().connection->ProviderType(), krxtODBC);
    EXPECT_EQ(program().profile.ArchiveName, u"Negozio 2"_s);
    EXPECT_EQ(program().CurrentOperatorName, u"Amministratore"_s);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_TRUE(std::any_of(prompts->msgBoxes().begin(), prompts->msgBoxes().end(),
                            [](const auto &box) { return box.prompt == u"Selezionare un altro archivio ?"_s; }));

    // Back to the local archive: the one in use is not offered.
    answerArchive(u"< PREDEFINITO >"_s, {u"< PREDEFINITO >"_s});
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    main->mnuChangeArchive_Click();
    ui::testing::settle();
    ASSERT_TRUE(program().connection);
    EXPECT_EQ(program().connection->ProviderType(), krxtSQLite);

    EXPECT_EQ(program().profile.ArchiveName, QString());
    EXPECT_EQ(ends, 0);
}

} // namespace
