/*
 * Saves archive profiles and reads them back through the in-out name and output strings of the two
 * calls, while a handler collects message box prompts in a list. The name decides which profile is
 * meant: a real name, the default's label, or empty for the one last selected. Saving also
 * selects, so the order of the saves matters to the reads after them.
 */
#include "quorvik/services/ArchiveProfiles.h"

#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"
#include "util/modLibTools.h"

#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("Quorvik");

class Profiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown must clear it before the fixture goes;
        // answering OK lets the caller go on without a window.
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
            messages << prompt;
            return int(modLibTools::vbOK);
        });
    }
    void TearDown() override { modLibTools::SetMessageBoxHandler({}); }
    quorviktest::ScopedUserFolders folders;
    QStringList messages;
};

} // namespace

TEST_F(Profiles, TheDefaultAndANamedProfileRoundTrip)
{
    QString name = QStringLiteral("< PREDEFINITO >");
    // The fifth argument is empty here, yet the values must be found by the read under kApp below.
    quorvik::SaveArchiveProfile(name, QStringLiteral("Provider=SQLite;Data Source=/a.sqlite"), QStringLiteral("/a"),
                                QStringLiteral("||Negozio"), QString(), QStringLiteral("/img"));
    EXPECT_EQ(name, QString()) << "the default profile is stored under the empty name";
    QString shop = QStringLiteral("Negozio");
    quorvik::SaveArchiveProfile(shop, QStringLiteral("DSN=x"), QStringLiteral("/b"), QStringLiteral("||Negozio"),
                                kApp, QString());

    QString read, connection, root, names, images;
    quorvik::ReadArchiveProfile(read, connection, root, names, kApp, images);
    EXPECT_EQ(read, QStringLiteral("Negozio")) << "the last saved profile is the selected one";
    EXPECT_EQ(connection, QStringLiteral("DSN=x"));
    EXPECT_EQ(root, QStringLiteral("/b"));
    EXPECT_EQ(names, QStringLiteral("||Negozio"));

    // An empty name would give "Negozio" again, as it is the selected one; the label reaches the
    // default despite that.
    read = QStringLiteral("< PREDEFINITO >");
    quorvik::ReadArchiveProfile(read, connection, root, names, kApp, images);
    EXPECT_EQ(read, QString());
    EXPECT_EQ(connection, QStringLiteral("Provider=SQLite;Data Source=/a.sqlite"));
    EXPECT_EQ(images, QStringLiteral("/img"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Profiles, AProfileStillBeingCreatedIsRefused)
{
    QString name = QStringLiteral("{ARCHIVE_NAME_NEW}");
    quorvik::SaveArchiveProfile(name, QStringLiteral("x"), QStringLiteral("/x"), QString(), kApp, QString());

    EXPECT_EQ(messages, QStringList{QStringLiteral("La Configurazione non è valida o incompleta.")});
    // The refusal must leave no selected name behind, not just show the message.
    EXPECT_FALSE(vb::HasSetting(kApp, QStringLiteral("Configuration"), QStringLiteral("ArchiveName")));
}

TEST_F(Profiles, ANamedProfileHasNoDefaultWorkFolder)
{
    QString name = QStringLiteral("Altro"), connection, root, names, images;
    quorvik::ReadArchiveProfile(name, connection, root, names, kApp, images);
    EXPECT_EQ(root, QString());
    // Nothing was saved in this test, so the empty name falls back to the default, which does get
    // a work folder.
    name.clear();
    quorvik::ReadArchiveProfile(name, connection, root, names, kApp, images);
    EXPECT_EQ(root, folders.dataFolder() + QStringLiteral("/Quorvik"));
}
