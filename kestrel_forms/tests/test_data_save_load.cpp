// The data save and load dialogs, with the data import and the conflict
// window behind them, over real archives: the rows of a table saved to
// every file format and read back, copied into a second archive (SQLite and
// MariaDB) with a clash the user settles in the conflict window, and the
// bad input a person gives them.

#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/common/frmDataLoad.h"
#include "kestrel_forms/common/frmDataSave.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/DataCopySupport.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"
#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using kforms::frmConflictManager;
using kforms::frmDataConnectionConfig;
using kforms::frmDataLoad;
using kforms::frmDataSave;

ui::FileDialogResult chosenFile(const QString &path, int filterIndex = 1)
{
    return {true, {path}, filterIndex};
}

using kftest::press;
using kftest::typeText;

QByteArray head(const QString &path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

using DataSaveLoad = kftest::ShopTest;

TEST_F(DataSaveLoad, EveryFormatIsWrittenAndTheImportableOnesComeBackIntoAnEmptyTable)
{
    struct FormatCase {
        const char *file;
        int filterIndex;
        const char *starts;     // the first bytes the file must have; empty: the HTML or text check below
        const char *contains;   // a text the file must hold
        bool importable;
    };
    const FormatCase cases[] = {
        {"tabella.htm", 1, "", "<TABLE", false},
        {"tabella.txt", 2, "", "A0001\tArticolo 0001", false},
        {"righe.xml", 3, "<xml", "A0012", true},
        {"archivio.krx", 4, "SQLite format 3", "", true},
        {"tabella.mdb", 5, "SQLite format 3", "", true},
        {"schede.htm", 6, "", "A0007", false},
        {"schede.txt", 7, "", "A0003", false},
        {"righe.adtg", 8, "", "", true},
        // Upper case names none of the formats: the binary form.
        {"COPIA.XML", 3, "", "", true},
    };
    const QStringList expected = source->articles();
    for (const FormatCase &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        prompts->clear();
        prompts->answerFileDialog(chosenFile(path, c.filterIndex));
        prompts->answerMsgBox(ui::vbNo); // no field selection, where it is offered; then the folder stays closed
        prompts->answerMsgBox(ui::vbNo);

        frmDataSave dialog;
        dialog.ShowRecordsetExportEx(rowsOf(source->connection), nullptr, nullptr, false, true, true);

        ASSERT_TRUE(QFile::exists(path)) << c.file << messages().join(QLatin1Char('|')).toStdString();
        const QByteArray start = head(path, 4000);
        if (*c.starts) {
            EXPECT_TRUE(start.startsWith(c.starts)) << c.file << " " << start.left(20).toStdString();
        }
        if (*c.contains) {
            EXPECT_TRUE(start.contains(c.contains)) << c.file;
        }
        ASSERT_FALSE(messages().isEmpty()) << c.file;
        EXPECT_TRUE(messages().back().startsWith(QStringLiteral("OPERAZIONE COMPLETATA.\r\rFILE:") + path)) << c.file;
        if (QString::fromLatin1(c.file) == "COPIA.XML") {
            EXPECT_FALSE(start.startsWith("<xml")) << "written as ADTG";
        }
        if (!c.importable) continue;

        // Back into an empty table of a new archive.
        kftest::ShopArchive empty(krxtSQLite, dir, QStringLiteral("vuoto_%1.sqlite").arg(c.filterIndex), db);
        prompts->clear();
        prompts->answerFileDialog(chosenFile(path, 1));
        prompts->answerMsgBox(ui::vbNo);  // archives only: no filters,
        prompts->answerMsgBox(ui::vbNo);  // no look at the rows,
        prompts->answerMsgBox(ui::vbYes); // and the import confirmed
        frmDataLoad load;
        load.ShowRecordsetImport(rowsOf(empty.connection), nullptr, nullptr, true, true);

        EXPECT_EQ(empty.articles(), expected) << c.file << " " << messages().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(DataSaveLoad, AnExportIntoAMissingFolderIsToldLeavesNoFileAndTheDialogGoesOn)
{
    const QString missing = dir.filePath(QStringLiteral("mancante/righe.xml"));
    const QString good = dir.filePath(QStringLiteral("righe.xml"));
    prompts->answerFileDialog(chosenFile(missing, 3));
    bool againUsable = false;

    frmDataSave dialog;
    kftest::whenShown<frmDataSave>([&](frmDataSave &d) {
        // The dialog came back after the failure: the user saves elsewhere.
        againUsable = d.isVisible();
        prompts->answerFileDialog(chosenFile(good, 3));
        prompts->answerMsgBox(ui::vbNo);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        press(d, Qt::Key_Space); // "SALVA su FILE" has the focus
    });
    dialog.ShowRecordsetExportEx(rowsOf(source->connection), nullptr, nullptr, false, true, false);

    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    const QString failure = prompts->msgBoxes().front().prompt;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Impossibile Salvare / Esportare i dati <Articoli>")))
        << failure.toStdString();
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("mancante"))).exists()) << "nothing is made for a failed export";
    EXPECT_TRUE(againUsable);
    EXPECT_TRUE(QFile::exists(good));
}

TEST_F(DataSaveLoad, AFileThatIsNoPersistedRecordsetIsRefusedAndNothingIsAdded)
{
    const QString bad = dir.filePath(QStringLiteral("Articoli.xml"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Codice;Descrizione\nA1;non un recordset\n");
    }
    kftest::ShopArchive empty(krxtSQLite, dir, QStringLiteral("vuoto.sqlite"), db);
    prompts->answerFileDialog(chosenFile(bad));
    bool cameBack = false;

    frmDataLoad load;
    kftest::whenShown<frmDataLoad>([&](frmDataLoad &d) {
        cameBack = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        press(d, Qt::Key_Escape); // "&Chiudi"
    });
    load.ShowRecordsetImport(rowsOf(empty.connection), nullptr, nullptr, true, false);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const QString failure = prompts->msgBoxes().front().prompt;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Impossibile Caricare / Importare i dati <Articoli>")))
        << failure.toStdString();
    EXPECT_TRUE(cameBack) << "the dialog is there for another try";
    EXPECT_EQ(empty.count(), 0);
}

TEST_F(DataSaveLoad, AFileThatIsNotThereIsRefusedBeforeAnyImport)
{
    kftest::ShopArchive empty(krxtSQLite, dir, QStringLiteral("vuoto.sqlite"), db);
    prompts->answerFileDialog(chosenFile(dir.filePath(QStringLiteral("nessuno.xml"))));

    frmDataLoad load;
    load.ShowRecordsetImport(rowsOf(empty.connection), nullptr, nullptr, true, true);

    EXPECT_EQ(messages(), QStringList({"Il file non esiste!"}));
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbExclamation);
}

TEST_F(DataSaveLoad, AFileImportAddsRowByRowAndStopsAtTheFirstRefusedRow)
{
    // The destination already holds the bar code of the third row.
    const QString file = dir.filePath(QStringLiteral("righe.xml"));
    rowsOf(source->connection)->ExportData(krxxXml, file);
    kftest::ShopArchive target(krxtSQLite, dir, QStringLiteral("destinazione.sqlite"), db);
    target.connection->ExecuteQueryDirectSys(
        QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, EAN) VALUES (900, 'Z9', 'Z', 0, '8000003')"));
    auto progress = std::make_shared<kftest::RecordingProgress>();
    com::ComError failure(0, {}, {});

    try {
        modForm::LoadDataFromSource(file, rowsOf(target.connection), nullptr, nullptr, progress);
    } catch (const com::ComError &e) {
        failure = e;
    }

    EXPECT_NE(failure.number(), 0) << "the refused row is an error";
    EXPECT_TRUE(failure.description().startsWith(QStringLiteral("Caricamento dati da [") + file + "] non riuscito ("))
        << failure.description().toStdString();
    EXPECT_EQ(target.count(), 3) << "the first two rows stay, besides the one that was there";
    EXPECT_EQ(progress->calls, QStringList({"start 1019 12"}));
    EXPECT_EQ(progress->progressCalls, 3);
}

TEST_F(DataSaveLoad, AFileImportAnswersFalseAndReportsEachRow)
{
    const QString file = dir.filePath(QStringLiteral("righe.adtg"));
    rowsOf(source->connection)->ExportData(krxxADTG, file);
    kftest::ShopArchive target(krxtSQLite, dir, QStringLiteral("destinazione.sqlite"), db);
    auto progress = std::make_shared<kftest::RecordingProgress>();

    const bool answer = modForm::LoadDataFromSource(file, rowsOf(target.connection), nullptr, nullptr, progress);

    EXPECT_FALSE(answer) << "a file import is never a completed copy";
    EXPECT_EQ(target.articles(), source->articles());
    EXPECT_EQ(progress->calls, QStringList({"start 1019 12", "end 1019 12"}));
    EXPECT_EQ(progress->progressCalls, 12);
    EXPECT_EQ(progress->lastAction, krxeImportData);
}

TEST_F(DataSaveLoad, AnArchiveImportAsksAndCopiesOnlyWhatTheUserConfirms)
{
    struct ImportCase {
        const char *what;
        bool withTable;
        std::vector<ui::VbMsgBoxResult> answers;
        bool result;
        int rows;
        const char *lastQuestion;
    };
    const ImportCase cases[] = {
        {"confirmed", true, {ui::vbNo, ui::vbNo, ui::vbYes}, true, 12, "Confermi l'importazione ?"},
        {"declined at the end", true, {ui::vbNo, ui::vbNo, ui::vbNo}, false, 0, "Confermi l'importazione ?"},
        {"an archive without the table", false, {}, false, 0,
         "L'archivio selezionato non contiene dati < Articoli > da importare!"},
    };
    int n = 0;
    for (const ImportCase &c : cases) {
        const QString file = dir.filePath(QStringLiteral("altro%1.sqlite").arg(++n));
        if (c.withTable) {
            kftest::ShopArchive other(krxtSQLite, dir, QStringLiteral("altro%1.sqlite").arg(n), db);
            kftest::addArticles(*db, other.connection, 12);
        } else {
            ado::engine::OpenParams params;
            params.database = file;
            params.create = true;
            ado::engine::openSqlite(params)->execute(QStringLiteral("CREATE TABLE Clienti (Nome TEXT)"));
        }
        kftest::ShopArchive target(krxtSQLite, dir, QStringLiteral("destinazione%1.sqlite").arg(n), db);
        prompts->clear();
        for (auto a : c.answers) prompts->answerMsgBox(a);

        const bool result = modForm::LoadDataFromSource(QStringLiteral("Provider=SQLite;Data Source=") + file,
                                                        rowsOf(target.connection), nullptr, nullptr, nullptr);

        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(target.count(), c.rows) << c.what;
        ASSERT_FALSE(messages().isEmpty()) << c.what;
        EXPECT_EQ(messages().back().toStdString(), c.lastQuestion) << c.what;
        EXPECT_FALSE(target.connection->TransStarted()) << c.what;
    }
}

TEST_F(DataSaveLoad, TheConnectionOfAnArchiveImportIsProposedAgainInItsStoredForm)
{
    kftest::ShopArchive other(krxtSQLite, dir, QStringLiteral("altro.sqlite"), db);
    kftest::addArticles(*db, other.connection, 3);
    kftest::ShopArchive target(krxtSQLite, dir, QStringLiteral("destinazione.sqlite"), db);
    const QString chosen = QStringLiteral("Provider=SQLite;Data Source=") + other.file();
    QString proposed;

    for (int round = 0; round < 2; ++round) {
        kftest::whenShown<frmDataLoad>([&](frmDataLoad &d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &cfg) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&cfg));
                auto *box = ui::control<QLineEdit>(&cfg, "txtConnection");
                proposed = box->text();
                press(cfg, Qt::Key_C, Qt::AltModifier);
                if (round == 0) {
                    typeText(chosen);
                    press(cfg, Qt::Key_P, Qt::AltModifier); // a password typed in clear
                    typeText(QStringLiteral("segreta"));
                    press(cfg, Qt::Key_Return);
                } else {
                    press(cfg, Qt::Key_Escape);
                }
            });
            press(d, Qt::Key_Tab);   // "CARICA da DB"
            press(d, Qt::Key_Space);
            if (round == 1) press(d, Qt::Key_Escape);
        });
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbYes);
        frmDataLoad load;
        load.ShowRecordsetImport(rowsOf(target.connection), nullptr, nullptr, false, false);
    }

    EXPECT_EQ(proposed.toStdString(), chosen.toStdString()) << messages().join(QLatin1Char('|')).toStdString() << " the second time the dialog proposes the first one's archive";
    EXPECT_EQ(target.count(), 3);
    const QString stored = ::modOSWinUtil::ReadIniString(modForm::GetConfigINIFile(),
                                                         frmDataLoad::RememberedConnectionSection(),
                                                         QStringLiteral("DefaultConnectionString"), {});
    EXPECT_FALSE(stored.contains(QLatin1String("segreta"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QLatin1String("vyEncryptedPwd="))) << stored.toStdString();
}

/// The copy into a second archive, on each engine.
class DataSaveToDatabase : public kftest::ShopTest, public ::testing::WithParamInterface<kftest::EngineCase> {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        if (HasFatalFailure()) return;
        target = std::make_unique<kftest::ShopArchive>(GetParam().kind, dir, QStringLiteral("copia.sqlite"), db);
    }
    int articlesAtStart() const override { return 1000; }

    /// Types the target's connection into the connection dialog and confirms.
    void chooseTarget(frmDataConnectionConfig &cfg) const
    {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&cfg));
        if (target->kind() == krxtSQLite) {
            press(cfg, Qt::Key_C, Qt::AltModifier);
            typeText(QStringLiteral("Provider=SQLite;Data Source=") + target->file());
        } else {
            const auto &server = quorvik::testing::mariaDbServer();
            press(cfg, Qt::Key_D, Qt::AltModifier);
            press(cfg, Qt::Key_Up); // from SQLite to "Microsoft ODBC"
            press(cfg, Qt::Key_C, Qt::AltModifier);
            QString base = target->connectionString();
            base = base.left(base.indexOf(QLatin1String(";User ID=")));
            typeText(base);
            press(cfg, Qt::Key_U, Qt::AltModifier);
            typeText(server.user);
            press(cfg, Qt::Key_P, Qt::AltModifier);
            typeText(server.password);
        }
        press(cfg, Qt::Key_Return);
    }

    std::unique_ptr<kftest::ShopArchive> target;
};

TEST_P(DataSaveToDatabase, AThousandRowsGoIntoTheArchiveAndTheOneClashIsSettledByAssociation)
{
    // The bar code of A0500 belongs to P0001 there, and A0500 itself to a
    // row with another bar code: the copy's row clashes with two rows.
    target->connection->ExecuteQueryDirectSys(
        QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, EAN) VALUES (5001, 'P0001', 'Presente', "
                       "2, '8000500')"));
    target->connection->ExecuteQueryDirectSys(
        QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, EAN) VALUES (5002, 'A0500', 'Vecchio', 3, "
                       "'Q')"));
    QString heading, originShown;
    QStringList offered;
    int conflictWindows = 0;

    kftest::whenShown<frmDataSave>([&](frmDataSave &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &cfg) { chooseTarget(cfg); });
        kftest::whenShown<frmConflictManager>([&](frmConflictManager &w) {
            ++conflictWindows;
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            heading = ui::control<QLabel>(&w, "lblTableDescription")->text();
            auto *grid = ui::control<ui::DataGrid>(&w, "dgSelections");
            grid->setFocus();
            press(w, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 2; ++i) {
                const auto rs = grid->DataSource();
                offered << rs->Fields()->Item(com::Variant(QStringLiteral("Codice")))->Value().toString();
                if (offered.back() == "P0001") break;
                press(w, Qt::Key_Down);
            }
            originShown = ui::control<ui::DataGrid>(&w, "dgOrigin")
                              ->DataSource()
                              ->Fields()
                              ->Item(com::Variant(QStringLiteral("Codice")))
                              ->Value()
                              .toString();
            press(w, Qt::Key_R, Qt::AltModifier); // "&Risolvi": associate with P0001
        });
        press(d, Qt::Key_Tab);   // "SALVA su DB"
        press(d, Qt::Key_Space);
    });
    frmDataSave dialog;
    dialog.ShowRecordsetExportEx(rowsOf(source->connection), nullptr, nullptr, false, false, false);

    EXPECT_EQ(conflictWindows, 1);
    EXPECT_EQ(heading.toStdString(), "Conflitto in Articoli");
    EXPECT_EQ(originShown, "A0500");
    EXPECT_TRUE(offered.contains(QStringLiteral("P0001"))) << offered.join(QLatin1Char(',')).toStdString();
    const QStringList there = target->articles();
    EXPECT_EQ(there.size(), 1001) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(there.contains(QStringLiteral("P0001|Presente|2|8000500"))) << "the associated row is kept";
    EXPECT_TRUE(there.contains(QStringLiteral("A0500|Vecchio|3|Q"))) << "the clashing row is not overwritten";
    QStringList copied = source->articles();
    copied.removeAll(copied.value(499));
    for (const QString &row : copied) EXPECT_TRUE(there.contains(row)) << row.toStdString();
    EXPECT_FALSE(target->connection->TransStarted());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSaveToDatabase, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

TEST_F(DataSaveLoad, BothDialogsAreLaidOutWellAndKeptAsPictures)
{
    QStringList faults;
    QStringList pictures;

    kftest::whenShown<frmDataSave>([&](frmDataSave &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        faults << ui::testing::layoutFaults(&d);
        pictures << ui::testing::saveWindowArtifact(&d, QStringLiteral("frmDataSave.png"));
        press(d, Qt::Key_Escape);
    });
    frmDataSave save;
    save.ShowRecordsetExportEx(rowsOf(source->connection), nullptr, nullptr, false, false, false);
    kftest::whenShown<frmDataLoad>([&](frmDataLoad &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        faults << ui::testing::layoutFaults(&d);
        pictures << ui::testing::saveWindowArtifact(&d, QStringLiteral("frmDataLoad.png"));
        press(d, Qt::Key_Escape);
    });
    frmDataLoad load;
    load.ShowRecordsetImport(rowsOf(source->connection), nullptr, nullptr, false, false);

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(pictures.size(), 2);
    for (const QString &p : pictures) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
}

} // namespace
