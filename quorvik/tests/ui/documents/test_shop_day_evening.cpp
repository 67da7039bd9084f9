// A shopkeeper's evening, worked as a person works it: the whole archive
// saved with "Salva dati...", a sale rung up after it, and the archive
// restored with "Ripristina dati...", "Tutto l'archivio" chosen and "Avvia"
// clicked in each; what the archive holds afterwards compared with the
// figures worked out by hand.

#include "ShopDayFixture.h"
#include "../configuration/BackupWindow.h"

#include "quorvik/ui/configuration/BackupRows.h"

#include "database/clsKestrel.h"

#include <QAction>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class ShopEvening : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        clsKestrel::setConfigINIFilePath(QString());
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        program().DatabaseType = GetParam().kind;
        program().profile.RootDir = folder.path();
        if (GetParam().kind != krxtSQLite) program().profile.ConnectionString = connectionString;
        const QString backups = folder.filePath(u"salvataggi"_s);
        QDir().mkpath(backups);
        program().options.BackupDir = backups;
        program().options.BackupFuncRestoreEnabled = true;
        // The documents folder, as the program's opening sets it.
        clsKestrel::RelativeBaseFilePathWrite(folder.filePath(u"documenti"_s), *database, cn.get());
        clsKestrel::setRelativeBaseFilePath(quorvik::kExecutableName, folder.filePath(u"documenti"_s));
        // An archive with its activity named: the reopening asks for nothing.
        database->DB_SetParam(*cn, u"SYS_Name"_s, QString(), com::Variant(u"Negozio Rossi"_s));
        bool forced = true;
        window->StartSession(forced);  // the menus follow the options
    }
    void TearDown() override
    {
        quorvik::modGlobal::CloseBackupConnection();
        ShopDayWindow::TearDown();
    }
    /// "Salva dati..." or "Ripristina dati..." of the whole archive, the
    /// questions answered Yes. Whether the window closed on its work.
    bool wholeArchive(const QString &command)
    {
        bool started = false;
        kftest::whenShown<quorvik::frmBackupRestore>([&](quorvik::frmBackupRestore &d) {
            ui::testing::saveWindowArtifact(&d, u"ShopDay-"_s + command + u".png"_s);
            started = qvtest::personRunsWholeArchive(d);
        });
        prompts->clear();
        for (int i = 0; i < 6; ++i) prompts->answerMsgBox(ui::vbYes);
        window->menuItem(command)->trigger();
        ui::testing::settle();
        quorvik::modGlobal::CloseBackupConnection();
        return started;
    }
};

// The receipt of A1 and A2 at 10,00: 20,00 + 4,40 = 24,40, saved with the
// archive; the invoice of A3 after it, 10,00 + 2,20 = 12,20. Restored into
// an archive file, the archive is the one saved: the receipt alone, its one
// payment of 24,40, A1 and A2 at 100 - 1 = 99 and A3 back at 100. A server's
// archive is not emptied, as the question says: the saved rows come back
// beside the invoice rung up after.
TEST_P(ShopEvening, TheArchiveSavedAndRestoredIsTheOneSavedWithoutTheSaleRungUpAfter)
{
    show(u"Vendite"_s);
    ui::testing::settle();
    EXPECT_EQ(sell(1, Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A1"_s, u"A2"_s}, {ui::vbYes, ui::vbYes}),
              u"24,40"_s);
    ASSERT_TRUE(wholeArchive(u"mnuBackup"_s)) << asked().join(u'|').toStdString();
    EXPECT_EQ(sell(2, Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s}, {ui::vbYes, ui::vbYes, ui::vbNo}, true),
              u"12,20"_s);
    ASSERT_EQ(stockOf(2), u"99"_s);

    ASSERT_TRUE(wholeArchive(u"mnuRestore"_s)) << asked().join(u'|').toStdString();
    const QStringList restoring = asked();
    // The restore opened the archive again: read through the program's connection.
    cn = program().connection;
    database = program().database;

    ASSERT_FALSE(restoring.isEmpty());
    if (GetParam().kind == krxtSQLite) {
        EXPECT_EQ(payments(), QStringList{u"SCONTRINO FISCALE 1 24,40"_s}) << restoring.join(u'|').toStdString();
        EXPECT_EQ(stockOf(0), u"99"_s);
        EXPECT_EQ(stockOf(1), u"99"_s);
        EXPECT_EQ(stockOf(2), u"100"_s);
        EXPECT_EQ(shown("ImportoTotale"), QStringList{u"20"_s}) << "the open list shows the archive restored";
    } else {
        EXPECT_TRUE(restoring[0].contains(u"I dati salvati verranno aggiunti a quelli presenti nell'archivio di lavoro"_s))
            << restoring[0].toStdString();
        EXPECT_EQ(payments(), (QStringList{u"FATTURA 1 12,20"_s, u"SCONTRINO FISCALE 1 24,40"_s}));
        QStringList rows = shown("ImportoTotale");
        rows.sort();
        EXPECT_EQ(rows, (QStringList{u"10"_s, u"20"_s}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopEvening, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
