// The export's configuration window as a person uses it: a new step of the
// chosen profile, its table filled from the tree's double click, the test
// of its first 5 rows, and "&Chiudi" storing the destination's string.

#include "ConfigWindowFixture.h"

#include "ui/controls/Clipboard.h"
#include "ui/controls/StatusBar.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <QFile>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Drives the export configuration window through its controls, once for each engine. open() shows
// the window and waits for it to settle, and the test then works on one configuration row, filling
// it from the tree and confirming it before the export test. Prompts are answered in advance and
// read back through asked(), so they are cleared before a new group of expectations. The steps
// build on each other and cannot be reordered: the export test needs the confirmed row, and
// closing comes last.
class ExportWindow : public qvtest::ConfigWindows {
protected:
    quorvik::frmDataExportConfig &open()
    {
        auto &w = quorvik::frmDataExportConfig::Instance();
        // Shown modeless so that the call returns and the test can go on clicking in the window.
        quorvik::frmDataExportConfig::Show(ui::vbModeless, nullptr);
        // A window manager activates the window a moment later; its first
        // activation lists the origin's tables.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        ui::testing::settle();
        return w;
    }
};

TEST_P(ExportWindow, APersonAddsAStepFromTheTreeAndTestsItOnItsFirstRows)
{
    // Seven customers, two more than the export test takes, so that E6 and E7 missing from the
    // file prove the limit.
    for (int i = 1; i <= 7; ++i)
        add("Clienti", {{"Codice", QString(u"E%1"_s.arg(i))}, {"RagioneSociale", QString(u"Cliente %1"_s.arg(i))},
                        {"PEC", "e@pec.it"}});
    setOrigin(origin);
    auto &w = open();
    EXPECT_EQ(w.windowTitle(), u"Configurazione Script di Esportazione Dati"_s);
    EXPECT_EQ(find<QLineEdit>(&w, "txtConnection")->text(), origin.connectionString());
    auto status = find<ui::StatusBar>(&w, "sbStatusBar")->Panels().Item(com::Variant(1));
    // Blanked first, so that the text read after the click can only come from the click.
    status->setText(QString());
    clickNode(&w, "odbtDBTree", u"Clienti.Codice"_s);
    EXPECT_EQ(status->Text(), u"Struttura del database"_s);
    doubleClickNode(&w, "odbtDBTree", u"Clienti.Codice"_s);
    EXPECT_EQ(asked(), QStringList{u"Posizionati sull'elemento da impostare"_s});

    find<ui::ComboBox>(&w, "cboSelGroup")->setListIndex(2);  // PROFILO 1
    ui::testing::settle();
    click(find<vy::ctlVyCommand>(&w, "cmdAdd"));
    const auto rows = w.ConfigurationRows();
    ASSERT_TRUE(rows->RowAdding());
    EXPECT_EQ(rows->ColValueStr(u"Profilo"_s), u"1"_s);
    EXPECT_TRUE(rows->ColValueStr(u"ScriptVB"_s).startsWith(u"' <dsRow> Elemento dati da esportare (DataSource)"_s));
    // The earlier prompt is dropped here, which lets the check after the second double click
    // expect the clipboard message alone.
    prompts->clear();
    doubleClickNode(&w, "odbtDBTree", u"Clienti.Città"_s);
    EXPECT_EQ(rows->ColValueStr(u"NomeTabella"_s), u"Soggetti"_s) << "the table holding the reference";
    EXPECT_EQ(ui::Clipboard::GetText(), QString()) << "a reference is no field";
    rows->setColValue(u"NomeTabella"_s, u"Clienti"_s);
    doubleClickNode(&w, "odbtDBTree", u"Comuni.CAP"_s);
    EXPECT_EQ(rows->ColValueStr(u"NomeTabella"_s), u"Clienti"_s) << "a table already named stays";
    EXPECT_EQ(ui::Clipboard::GetText(), u"CAP"_s);
    EXPECT_EQ(asked(), QStringList{u"Il campo <CAP> è stato copiato negli appunti"_s});
    const QString file = folder.filePath(u"clienti.txt"_s);
    rows->setColValue(u"FileDestinazione"_s, file);
    rows->setColValue(u"FiltroDati"_s, u"Codice LIKE 'E%'"_s);
    rows->setColValue(u"ScriptVB"_s, u"Function ExportRow()\r\n  objOut.WriteLine dsRow.ColValue(\"Codice\")\r\n"
                                     u"  ExportRow = True\r\nEnd Function\r\n"_s);
    click(find<vy::ctlVyCommand>(&w, "cmdConfirm"));
    ASSERT_FALSE(rows->RowChanging(false, false)) << asked().join(u'|').toStdString();
    EXPECT_EQ(ui::testing::layoutFaults(&w), QStringList());
    ui::testing::saveWindowArtifact(&w, u"frmDataExportConfig.png"_s);

    prompts->clear();
    // Answered No first: the file must not exist yet, so the one read further down can only come
    // from the run answered Yes.
    prompts->answerMsgBox(ui::vbNo);
    click(find<vy::ctlVyCommand>(&w, "cmdTest"));
    EXPECT_EQ(asked(), QStringList{u"Vuoi effettuare il test di esportazione per la tabella 'Clienti' ?"_s});
    EXPECT_FALSE(QFile::exists(file));
    prompts->answerMsgBox(ui::vbYes);
    click(find<vy::ctlVyCommand>(&w, "cmdTest"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The script writes one line per row and WriteLine ends each with CR LF, hence five codes with
    // a line end after the last too.
    EXPECT_EQ(QString::fromLatin1(written.readAll()), u"E1\r\nE2\r\nE3\r\nE4\r\nE5\r\n"_s);

    // The parameter is emptied while the window is open, so that finding the string again after
    // cmdOK proves that closing stored it.
    setParam(u"ConnessioneArchivioOrigine"_s, QString());
    click(find<vy::ctlVyCommand>(&w, "cmdOK"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param(u"ConnessioneArchivioOrigine"_s), origin.connectionString());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportWindow, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
