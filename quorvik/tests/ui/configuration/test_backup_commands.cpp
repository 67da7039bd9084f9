// The backup archive's commands of the main window's data menu, on the
// window of a selling shop on each engine: the copy and the move of the
// sales selected in the view (every road a person takes to them asking
// first), the automatic copy of an edited copied sale
// (its copy under the old number replaced; a sale saved through the data
// form copied again), the list shown again after a whole restore, and the
// work on the backup archive itself.

#include "../shell/dataview/DataViewFixture.h"
#include "../shell/ViewWindow.h"
#include "BackupWindow.h"
#include "../../support/SessionFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/ui/configuration/frmBackupRestore.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/rules/modGlobal_dataConflicts.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "../../support/PurchaseSequence.h"

#include "ado/engine/Engine.h"
#include "ui/controls/TreeView.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/testing/UiTestSupport.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "com/Runtime.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class BackupCommands : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        clsKestrel::setConfigINIFilePath(QString());
        DataViewWindow::SetUp();
        program().DatabaseType = GetParam().kind;
        program().profile.RootDir = folder.path();
        if (GetParam().kind != krxtSQLite) program().profile.ConnectionString = connectionString;
        backupFolder = folder.filePath(u"salvataggi"_s);
        QDir().mkpath(backupFolder);
        program().options.BackupDir = backupFolder;
        // The documents folder, as the program's opening sets it: the
        // archive's, and the program's, which the data form asks for.
        clsKestrel::RelativeBaseFilePathWrite(folder.filePath(u"documenti"_s), *database, cn.get());
        clsKestrel::setRelativeBaseFilePath(quorvik::kExecutableName, folder.filePath(u"documenti"_s));
        for (int day : {10, 11, 12}) saleOn(QDateTime(QDate(2026, 3, day), QTime(9, 0)));
    }
    void TearDown() override
    {
        backup.reset();
        quorvik::modGlobal::CloseBackupConnection();
        DataViewWindow::TearDown();
    }

    QString backupFile() const { return quorvik::BackupFilePath(backupFolder); }
    clsConnection &backupArchive()
    {
        if (!backup) backup = quorvik::OpenBackupArchive(backupFile(), kratSingleUser);
        return *backup;
    }
    void closeBackupArchive()
    {
        if (backup) backup->Disconnect(true);
        backup.reset();
    }
    static int count(clsConnection &on, const QString &table, const QString &where = u"1=1"_s)
    {
        return qvtest::countRows(on, table, where);
    }
    QStringList prompted() const { return qvtest::promptTexts(*prompts); }
    static std::string dump(clsConnection &on)
    {
        std::string out;
        auto rs = on.ExecuteQueryDirect(u"SELECT OID, Numero, OID_TipoDocumento, AnnoRiferimento, Archiviato FROM Vendite"_s);
        for (; !rs->EOF_(); rs->MoveNext()) {
            for (int i = 0; i < 5; ++i) out += rs->Fields()->Item(com::Variant(int32_t(i)))->Value().toString().toStdString() + ",";
            out += " | ";
        }
        return out;
    }
    ui::DataGrid *grid() { return view().dgView->grid(); }
    /// Selects the grid's rows at those places from the top.
    void select(std::initializer_list<int> places)
    {
        for (int place : places) grid()->selBookmarks().Add(grid()->RowBookmark(place));
    }

    QString backupFolder;
    std::shared_ptr<clsConnection> backup;
};

TEST_P(BackupCommands, TheSelectedSalesAreCopiedAfterOneQuestionAndOneRowAsksTheDocumentsOwn)
{
    show(u"Vendite"_s);
    ASSERT_EQ(shown("Numero").size(), 3);
    select({0, 2});
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);   // to a retry, were a copy to fail
    window->mnuCopyRow_Click();
    ASSERT_GE(prompted().size(), 1);
    EXPECT_EQ(prompted().front(), u"< ATTENZIONE >\r\rGli elementi selezionati (2) verranno copiati nell'archivio:\r"_s
                                      + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_EQ(prompted().size(), 1) << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2) << dump(backupArchive()) << " working: " << dump(*cn);
    EXPECT_EQ(count(*cn, u"Vendite"_s, u"CopiatoBackup"_s), 2);
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    EXPECT_EQ(quorvik::modGlobal::DataConflictState().Saving, true);
    EXPECT_EQ(quorvik::modGlobal::DataConflictState().Automatic, false);
    closeBackupArchive();
    quorvik::modGlobal::CloseBackupConnection();

    // One row, or none selected: the document's own question, here refused.
    grid()->selBookmarks().clear();
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    window->mnuCopyRow_Click();
    ASSERT_EQ(prompted().size(), 1);
    EXPECT_TRUE(prompted()[0].contains(u"L'elemento selezionato verrà copiato nell'archivio di backup:"_s))
        << prompted()[0].toStdString();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2);
}

// "Salva dati..." opened with its keys after a run that deleted what it
// copied, then "Ripristina dati...": each opens with "Elimina i dati dopo la
// copia" cleared, and "Avvia" pressed at once copies the three sales and
// leaves them in the working archive.
TEST_P(BackupCommands, EachOpeningStartsWithTheDeletionClearedAndAvviaAtOnceDeletesNothing)
{
    vb::SaveSetting(u"Quorvik"_s, u"BackupRestore"_s, u"DeleteData"_s, u"True"_s);
    program().options.BackupFuncRestoreEnabled = true;
    bool forced = true;
    window->StartSession(forced);  // the menus follow the options
    bool started = false;
    QStringList boxes;
    kftest::whenShown<quorvik::frmBackupRestore>([&](quorvik::frmBackupRestore &d) {
        ui::testing::saveWindowArtifact(&d, u"frmBackupRestore-save.png"_s);
        boxes << d.Caption() + (ui::control<ui::CheckBox>(&d, "chkRemoveData")->Value() ? u": elimina"_s : u": copia"_s);
        QWidget *avvia = ui::control<QWidget>(&d, "cmdExecute");
        ui::testing::personClicks(avvia, avvia->rect().center());
        started = !d.isVisible();
    });
    for (int i = 0; i < 4; ++i) prompts->answerMsgBox(ui::vbYes);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ui::testing::personPresses(Qt::Key_F6, Qt::ControlModifier);
    ui::testing::settle();

    EXPECT_TRUE(started);
    EXPECT_EQ(count(*cn, u"Vendite"_s), 3) << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 3) << prompted().join(u" | "_s).toStdString();
    closeBackupArchive();

    kftest::whenShown<quorvik::frmBackupRestore>([&](quorvik::frmBackupRestore &d) {
        boxes << d.Caption() + (ui::control<ui::CheckBox>(&d, "chkRemoveData")->Value() ? u": elimina"_s : u": copia"_s);
        d.Unload();
    });
    window->menuItem(u"mnuRestore"_s)->trigger();
    ui::testing::settle();
    EXPECT_EQ(boxes, (QStringList{u"Salva dati...: copia"_s, u"Ripristina dati...: copia"_s}));
}

// The whole archive saved with "Salva dati..." and restored with
// "Ripristina dati...", "Tutti i dati" chosen and "Avvia" clicked, the sales
// list open behind: after the restore the list shows its three sales and
// all its columns again, with no other section chosen.
TEST_P(BackupCommands, AfterAWholeRestoreTheOpenListShowsItsRowsAndColumnsAtOnce)
{
    program().options.BackupFuncRestoreEnabled = true;
    // An archive with its activity named: the reopening asks for nothing.
    database->DB_SetParam(*cn, u"SYS_Name"_s, QString(), com::Variant(u"Negozio Rossi"_s));
    bool forced = true;
    window->StartSession(forced);  // the menus follow the options
    show(u"Vendite"_s);
    const int columns = grid()->columns().Count();
    ASSERT_GT(columns, 1);
    for (const QString command : {u"mnuBackup"_s, u"mnuRestore"_s}) {
        bool started = false;
        kftest::whenShown<quorvik::frmBackupRestore>(
            [&](quorvik::frmBackupRestore &d) { started = qvtest::personRunsWholeArchive(d); });
        for (int i = 0; i < 6; ++i) prompts->answerMsgBox(ui::vbYes);
        window->menuItem(command)->trigger();
        ui::testing::settle();
        EXPECT_TRUE(started) << command.toStdString() << ": " << prompted().join(u" | "_s).toStdString();
        prompts->clear();
        closeBackupArchive();
    }
    ui::testing::saveWindowArtifact(window, u"AfterRestore.png"_s);

    EXPECT_EQ(shown("Numero").size(), 3) << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(grid()->columns().Count(), columns);
    EXPECT_EQ(grid()->ApproxCount(), 3);
}

// The whole archive saved and restored while the backup folder the options
// name is not made yet (no backup ran since it was set), beside the
// working archive's folder: the folder chooser of each run stands on the
// backup folder, not on the working one it would fall back to, and its OK
// takes it: the save writes its backup there, the restore reads it back.
TEST_P(BackupCommands, TheWholeArchivesFolderChooserStandsOnABackupFolderNotMadeYet)
{
    program().options.BackupFuncRestoreEnabled = true;
    // An archive with its activity named: the reopening asks for nothing.
    database->DB_SetParam(*cn, u"SYS_Name"_s, QString(), com::Variant(u"Negozio Rossi"_s));
    backupFolder = folder.filePath(u"Backup"_s);
    program().options.BackupDir = backupFolder;
    ASSERT_FALSE(QFileInfo::exists(backupFolder));
    bool forced = true;
    window->StartSession(forced);  // the menus follow the options
    show(u"Vendite"_s);
    for (const QString command : {u"mnuBackup"_s, u"mnuRestore"_s}) {
        SCOPED_TRACE(command.toStdString());
        bool started = false;
        QString stoodOn;
        kftest::whenShown<quorvik::frmBackupRestore>(
            [&](quorvik::frmBackupRestore &d) { started = qvtest::personRunsWholeArchive(d, &stoodOn); });
        for (int i = 0; i < 6; ++i) prompts->answerMsgBox(ui::vbYes);
        window->menuItem(command)->trigger();
        ui::testing::settle();
        EXPECT_TRUE(started);
        EXPECT_EQ(stoodOn, backupFolder);
        for (const QString &told : prompted())
            EXPECT_FALSE(told.contains(u"non puo' corrispondere"_s)) << told.toStdString();
        EXPECT_TRUE(QFileInfo::exists(backupFile())) << prompted().join(u" | "_s).toStdString();
        prompts->clear();
        closeBackupArchive();
    }
    EXPECT_EQ(shown("Numero").size(), 3) << "the restored sales";
}

TEST_P(BackupCommands, TheSelectedSalesAreMovedOneByOneUntilNoneIsSelected)
{
    show(u"Vendite"_s);
    select({0, 1, 2});
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    window->mnuMoveRow_Click();
    ASSERT_GE(prompted().size(), 1);
    EXPECT_EQ(prompted().front(), u"< ATTENZIONE >\r\rGli elementi selezionati (3) verranno spostati nell'archivio:\r"_s
                                      + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_EQ(prompted().size(), 1) << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(count(*cn, u"Vendite"_s), 0);
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"SpostatoBackup AND NOT CopiatoBackup"_s), 3);
    EXPECT_EQ(count(backupArchive(), u"DettagliVendite"_s), 3);
    EXPECT_EQ(grid()->selBookmarks().Count(), 0);
}

TEST_P(BackupCommands, ACopiedSaleWhoseNumberChangesInTheViewReplacesItsCopyAtTheNextCopy)
{
    show(u"Vendite"_s);
    auto &ds = view().m_objCurDataSource;
    ASSERT_TRUE(ds->RowFirst());
    const QString number = ds->ColValueStr(u"Numero"_s);
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(window, ds, true, false, nullptr, true, false));
    EXPECT_TRUE(ds->MemoStrs(com::Variant(u"PreviousIndexForBackup"_s)).toString().isEmpty())
        << "the copy's own flags leave no key behind";

    // Edited in the view (as its panel edits it): the first change keeps the
    // key the copy is filed under, a second leaves it as first kept.
    ds->setColValue(u"Numero"_s, int32_t(70));
    const QString kept = ds->MemoStrs(com::Variant(u"PreviousIndexForBackup"_s)).toString();
    EXPECT_TRUE(kept.contains(number)) << kept.toStdString();
    ds->setColValue(u"Numero"_s, int32_t(71));
    EXPECT_EQ(ds->MemoStrs(com::Variant(u"PreviousIndexForBackup"_s)).toString(), kept);
    ds->UpdateRow();

    // Another row copied meanwhile keeps the first row's copy.
    ASSERT_TRUE(ds->RowNext());
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(window, ds, true, false, nullptr, true, false));
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"Numero="_s + number), 1);
    closeBackupArchive();

    ASSERT_TRUE(ds->RowFirst());
    ASSERT_EQ(ds->ColValueStr(u"Numero"_s), u"71"_s);
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(window, ds, true, false, nullptr, true, false));
    quorvik::modGlobal::CloseBackupConnection();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"Numero=71"_s), 1);
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"Numero="_s + number), 0) << "the copy under the old number went";
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2);
    EXPECT_TRUE(ds->MemoStrs(com::Variant(u"PreviousIndexForBackup"_s)).toString().isEmpty()) << "the memo was used";
    EXPECT_TRUE(prompted().isEmpty()) << prompted().join(u" | "_s).toStdString();
}

TEST_P(BackupCommands, ASaleEditedInTheDataFormIsCopiedAgainWhenTheAutomaticCopyIsOn)
{
    show(u"Vendite"_s);
    auto &ds = view().m_objCurDataSource;
    ASSERT_EQ(shown("Numero").size(), 3);
    // The first sale is copied, the second is not.
    ASSERT_TRUE(ds->RowFirst());
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(window, ds, true, false, nullptr, true, false));
    quorvik::modGlobal::CloseBackupConnection();
    prompts->clear();
    window->mnuCopyRowAuto_Click();
    ASSERT_TRUE(program().options.BkpCopyRowAuto);
    EXPECT_TRUE(window->menuItem(u"mnuCopyRowAuto"_s)->isChecked());

    struct Case {
        const char *name;
        int row;            // the grid's row opened
        bool automatic;
        const char *typed;  // the sale's new reference
        int inBackup;       // the backup's sales of that reference afterwards
    };
    const Case cases[] = {
        {"a copied sale", 0, true, "consegna a domicilio", 1},
        {"a sale never copied", 1, true, "ritiro in negozio", 0},
        {"a copied sale, the automatic copy off", 0, false, "consegna al piano", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (program().options.BkpCopyRowAuto != c.automatic) window->mnuCopyRowAuto_Click();
        prompts->clear();
        grid()->setRow(c.row);
        const QString typed = QString::fromUtf8(c.typed);
        bool opened = false;
        qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
            opened = true;
            qvtest::retype(form, "Riferimento", typed);
            form.impl().cmdOK_Click();
        });

        emit view().dgView->DblClick();

        ASSERT_TRUE(opened);
        EXPECT_EQ(count(*cn, u"Vendite"_s, u"Riferimento='"_s + typed + u"'"_s), 1) << "the form saved the sale";
        quorvik::modGlobal::CloseBackupConnection();
        EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"Riferimento='"_s + typed + u"'"_s), c.inBackup)
            << dump(backupArchive());
        EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 1) << "the sale never copied stays out of the backup";
        EXPECT_EQ(count(*cn, u"Vendite"_s, u"CopiatoBackup"_s), 1);
        EXPECT_TRUE(prompted().isEmpty()) << prompted().join(u" | "_s).toStdString();
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
        closeBackupArchive();
    }
}

// The program's own start on an SQLite archive, its backup folder holding
// a copy of that archive made while the operator was logged in: opening it
// asks whether this is a restart after a crash, and the user says it is.
class BackupArchiveMode : public quorviktest::Session {
protected:
    class Restart final : public itfNotifyEvent {
    public:
        QStringList asked;
        void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &text, bool &cancel) override
        {
            asked << text;
            if (type == oqmtDataLocked) cancel = false;
        }
    };
    void SetUp() override
    {
        Session::SetUp();
        program().eventReceiver = restart;
    }
    std::shared_ptr<Restart> restart = std::make_shared<Restart>();
};

TEST_F(BackupArchiveMode, TheDataMenuOpensTheBackupArchiveAsksBeforeNewDocumentsAndCopiesBackIntoTheWorkingOne)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    const QString workFolder = program().profile.RootDir;
    const auto rows = [](const char *table, const QString &where) {
        return program().database->Tables()->Item(com::Variant(QString::fromUtf8(table)))
            ->GetDataSource(program().connection, where);
    };
    const com::Variant supplier = rows("Fornitori", u"1=0"_s)->AddRow(
        {{u"RagioneSociale"_s, u"Oleificio Sud"_s}, {u"Codice"_s, u"F1"_s}, {u"PEC"_s, u"o@pec.it"_s}});
    auto order = rows("OrdiniFornitori", u"1=0"_s);
    order->NewRow();
    order->SetReference(u"Fornitore"_s, com::Variant(u"OID:"_s + supplier.toString()));
    order->SetReference(u"Causale"_s, com::Variant(u"ACQUISTO"_s));
    order->setColValue(u"Riferimento"_s, u"di lavoro"_s);
    order->UpdateRow();

    const QString backupFolder = folders.path() + u"/salvataggi"_s;
    QDir().mkpath(backupFolder);
    program().options.BackupDir = backupFolder;
    quorvik::SaveConfiguration();
    const QString backupFile = quorvik::BackupFilePath(backupFolder);
    // A backup as the whole-file save makes it: the file copied, marked whole.
    ado::engine::copySqliteDatabase(program().connection->GetConnectionFile(), backupFile);
    quorvik::MarkBackupArchiveWhole(backupFile, true);
    {
        auto other = quorvik::OpenBackupArchive(backupFile, kratSingleUser);
        other->ExecuteQueryDirect(u"UPDATE OrdiniFornitori SET Riferimento='dal backup'"_s);
        other->Disconnect(true);
    }
    QAction *mode = main->menuItem(u"mnuBackupAppMode"_s);
    // The start routine opens the archive only for the active main window.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    mode->trigger();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"< ATTENZIONE >\r\rQuesta funzione attiva la gestione diretta dell'archivio di Backup...\r"_s
              u"Durante questa fase molte funzioni saranno disabilitate.\r\rContinuare ?"_s);
    EXPECT_FALSE(program().BackupMode);
    EXPECT_FALSE(mode->isChecked());

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    answerLogin(u"Amministratore"_s);
    mode->trigger();
    ASSERT_TRUE(program().BackupMode);
    EXPECT_TRUE(mode->isChecked());
    ASSERT_TRUE(program().connection);
    EXPECT_EQ(QFileInfo(program().connection->GetConnectionFile()).canonicalFilePath(),
              QFileInfo(backupFile).canonicalFilePath());
    EXPECT_TRUE(main->Caption().startsWith(u"BACKUP - "_s)) << main->Caption().toStdString();
    ASSERT_EQ(restart->asked.size(), 1);
    EXPECT_TRUE(restart->asked[0].startsWith(u"< UTENTE GIA' CONNESSO >"_s)) << restart->asked[0].toStdString();
    EXPECT_EQ(program().options.BackupDir, workFolder) << "the folders are swapped in memory";

    quorvik::MainFrame &frame = main->frame();
    frame.NodeClick(frame.tvTreeView()->Nodes().find(com::Variant(u"OrdiniFornitori"_s)));
    auto &shown = main->dataView().m_objCurDataSource;
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->DataEmpty());
    EXPECT_EQ(shown->ColValueStr(u"Riferimento"_s), u"dal backup"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    frame.runCommand(u"mnuFileNew"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"< ATTENZIONE >\r\rL'archivio correntemente gestito è quello di "_s
                                             u"backup...\r\rContinuare con l'inserimento ?"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);   // to a retry, were the copy to fail
    main->mnuCopyRow_Click();
    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    const auto &asked = prompts->msgBoxes()[0];
    EXPECT_TRUE(asked.title.startsWith(u"Copia elemento <"_s)) << asked.title.toStdString();
    EXPECT_TRUE(asked.title.endsWith(u"> da backup"_s)) << asked.title.toStdString();
    EXPECT_EQ(asked.prompt, u"< ATTENZIONE >\r\rL'elemento selezionato verrà copiato nell'archivio principale:\r"_s
                                + quorvik::BackupFilePath(workFolder) + u"\r\rConfermi ?"_s);
    EXPECT_EQ(prompts->msgBoxes().size(), 1u) << prompts->msgBoxes().back().prompt.toStdString();
    EXPECT_FALSE(quorvik::modGlobal::DataConflictState().Saving) << "a copy out of the backup restores";

    // Leaving asks nothing and gives both folders their stored values back;
    // the working archive opens as at every start, its activity data and
    // rate still unset asked again and left.
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    mode->trigger();
    EXPECT_FALSE(prompts->msgBoxes().empty());
    if (!prompts->msgBoxes().empty()) EXPECT_NE(prompts->msgBoxes()[0].prompt.left(14), u"< ATTENZIONE >"_s);
    EXPECT_FALSE(program().BackupMode);
    EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ(program().options.BackupDir, backupFolder);
    EXPECT_EQ(program().profile.RootDir, workFolder);
    EXPECT_FALSE(main->Caption().startsWith(u"BACKUP - "_s));
    auto back = rows("OrdiniFornitori", u"1=1"_s);
    ASSERT_TRUE(back->RowFirst());
    EXPECT_EQ(back->ColValueStr(u"Riferimento"_s), u"dal backup"_s);
    EXPECT_TRUE(back->ColValueBool(u"CopiatoBackup"_s));
    EXPECT_FALSE(back->ColValueBool(u"SpostatoBackup"_s));
}

// Every road a person takes to "Sposta Elemento/i Selezionato/i in Backup"
// and to its copy asks before a row leaves the working archive: in the
// sales, in a section of customer orders whose data menu lacks "Selezioni
// periodo" (one item less: its items stand a row higher) and in the
// articles, the menu item clicked where it shows, a click at the height
// where "Sposta..." stands in the sales' menu (there "Copia..."), F7 on one
// row and on two selected rows, and Shift+F7. Each road runs what its
// caption says and asks first; answered No, every document stays. F7
// answered Sì does move the sale.
TEST_P(BackupCommands, EveryRoadToTheMoveAsksBeforeADocumentLeavesTheArchive)
{
    for (int n : {1, 2}) {
        qvtest::PurchaseSequence order(cn, table(u"OrdiniClienti"_s));
        order.document().SetReference(u"Cliente"_s, u"C1"_s);
        auto reasons = rows(u"Causali"_s);
        ASSERT_TRUE(reasons->RowFirst());
        order.document().SetReference(u"Causale"_s, u"OID:"_s + reasons->RowOID().toString());
        order.document().setColValue(u"Numero"_s, com::Variant(int32_t(n)));
        order.confirm();
    }
    const auto documents = [&] {
        return QString::number(count(*cn, u"Vendite"_s)) + u" sales, "_s + QString::number(count(*cn, u"OrdiniClienti"_s))
               + u" orders"_s;
    };
    const QString before = documents();
    ASSERT_EQ(before, u"3 sales, 2 orders"_s);
    QAction *move = window->menuItem(u"mnuMoveRow"_s);
    QAction *copy = window->menuItem(u"mnuCopyRow"_s);
    QStringList ran;
    QObject::connect(move, &QAction::triggered, window, [&] { ran << u"move"_s; });
    QObject::connect(copy, &QAction::triggered, window, [&] { ran << u"copy"_s; });
    QMenu *dati = window->frame().menus().menu(u"mnuFile"_s);
    QMenuBar *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    const auto openDati = [&] {
        window->activateWindow();
        ui::testing::waitUntilActive(window);
        ui::testing::personClicks(bar, bar->actionGeometry(dati->menuAction()).center());
        return QTest::qWaitFor([&] { return dati->isVisible(); }, 3000);
    };
    const auto pressOnTheGrid = [&](Qt::KeyboardModifiers modifiers) {
        window->activateWindow();
        ui::testing::waitUntilActive(window);
        grid()->setFocus();
        ui::testing::personPresses(Qt::Key_F7, modifiers);
    };
    show(u"Vendite"_s);
    ASSERT_TRUE(openDati());
    const int salesMoveHeight = dati->actionGeometry(move).center().y();
    dati->hide();

    const QString moveOne = u"L'elemento selezionato verrà spostato nell'archivio di backup:"_s;
    const QString copyOne = u"L'elemento selezionato verrà copiato nell'archivio di backup:"_s;
    const QString moveTwo = u"Gli elementi selezionati (2) verranno spostati nell'archivio:"_s;
    struct Section {
        const char *key, *text;
        bool periodShown;
        const char *atSalesHeight; // what stands where the sales' menu has "Sposta..."
        QString one, copied;       // what one row's move and copy ask or answer
    };
    const QString articles = u"L'elemento <Articoli> non può essere spostato."_s;
    const Section sections[] = {
        {"Vendite", "Clienti", true, "move", moveOne, copyOne},
        {"Ordini non Evasi", "Non evasi", false, "copy", moveOne, copyOne},
        {"Articoli", "Articoli", false, "copy", articles, articles},
    };
    for (const Section &section : sections) {
        SCOPED_TRACE(section.key);
        show(QString::fromUtf8(section.key), QString::fromUtf8(section.text));
        ASSERT_GE(grid()->ApproxCount(), 2);
        EXPECT_EQ(window->menuItem(u"mnuSelection"_s)->isVisible(), section.periodShown);
        EXPECT_TRUE(window->menuItem(u"mnuBackupRestore"_s)->isVisible());
        struct Road {
            const char *name;
            std::function<void()> take;
            QString ran, asked;
        };
        const Road roads[] = {
            {"the menu item where it shows",
             [&] {
                 if (openDati()) ui::testing::personClicks(dati, dati->actionGeometry(move).center());
             },
             u"move"_s, section.one},
            {"the menu at the sales' height of Sposta",
             [&] {
                 if (openDati()) ui::testing::personClicks(dati, QPoint(dati->width() / 2, salesMoveHeight));
             },
             QString::fromUtf8(section.atSalesHeight),
             QString::fromUtf8(section.atSalesHeight) == u"move"_s ? section.one : section.copied},
            {"F7 on one row", [&] { pressOnTheGrid(Qt::NoModifier); }, u"move"_s, section.one},
            {"F7 on two selected rows",
             [&] {
                 select({0, 1});
                 pressOnTheGrid(Qt::NoModifier);
             },
             u"move"_s, moveTwo},
            {"Shift+F7", [&] { pressOnTheGrid(Qt::ShiftModifier); }, u"copy"_s, section.copied},
        };
        for (const Road &road : roads) {
            SCOPED_TRACE(road.name);
            prompts->clear();
            ran.clear();
            road.take();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 3000));
            ui::testing::settle();
            if (dati->isVisible()) dati->hide();
            grid()->selBookmarks().clear();
            EXPECT_EQ(ran, QStringList{road.ran});
            ASSERT_FALSE(prompted().isEmpty());
            EXPECT_TRUE(prompted().front().contains(road.asked)) << prompted().front().toStdString();
            EXPECT_EQ(documents(), before) << "answered No";
        }
    }

    // The question is what holds the sale: answered Sì, F7 moves it.
    show(u"Vendite"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    ran.clear();
    pressOnTheGrid(Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 3000));
    ui::testing::settle();
    EXPECT_EQ(documents(), u"2 sales, 2 orders"_s) << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s, u"SpostatoBackup"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupCommands, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
