// The migration's configuration window as a person uses it: the origin's
// tables under a prefix, the fields of one, its data, a new step filled by
// double clicks, a test of the step on a few records, and "&Chiudi"
// storing the parameters; the boxes and the closing questions.

#include "ConfigWindowFixture.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"

#include "ui/controls/Clipboard.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/controls/StatusBar.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_connstring.h"
#include "table/clsTable.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Drives the one instance of the configuration window through its own controls, once for each
// engine in the suite's list. A test stores the parameters it needs, then calls open(), because
// the tables are listed during the first activation. From there it works on controls found by
// object name and compares what they show, what the boxes said and what the parameters and tables
// hold afterwards. The recorded prompts are shared by all steps of a test, so it queues an answer
// before the click that needs it and clears the record before steps whose boxes it compares alone.
class MigrationWindow : public qvtest::ConfigWindows {
protected:
    // Parameters have to be set before this call: by the time it returns, the activation has
    // already read them and listed the tables. It hands out a reference to the shared instance, so
    // the caller does not own the window.
    quorvik::frmDataMigrationConfig &open()
    {
        auto &w = quorvik::frmDataMigrationConfig::Instance();
        quorvik::frmDataMigrationConfig::Show(ui::vbModeless, nullptr);
        // A window manager activates the window a moment later; its first
        // activation lists the origin's tables.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        ui::testing::settle();
        return w;
    }
    // A template because the combo box and the list box both offer ListCount() and List(i),
    // counted from 0. An empty list gives an empty result.
    template <class List>
    QStringList items(List *list)
    {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i) out << list->List(i);
        return out;
    }
    /// A person's double click on the item.
    void doubleClick(ui::ListBox *list, int item)
    {
        list->setListIndex(item);
        // visualItemRect() answers in the coordinates of the viewport, so the mouse events below
        // go to the viewport and not to the list itself.
        const QPoint at = list->visualItemRect(list->item(item)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        ui::testing::settle();
    }
    QString status(quorvik::frmDataMigrationConfig &w)
    {
        return find<ui::StatusBar>(&w, "sbStatusBar")->Panels().Item(com::Variant(1))->Text();
    }
    /// The log's lines without their time stamps.
    static QStringList logLines()
    {
        QFile f(quorvik::modLogManager::GetLogFilePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        // Section 1 onwards keeps everything after the first " - ", so later separators survive:
        // "<stamp> - INFO - Elaborazione dei primi 3 records" becomes "INFO - Elaborazione dei
        // primi 3 records". A file that cannot be opened gives an empty list.
        for (const QString &line : QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts))
            out << line.section(u" - "_s, 1);
        return out;
    }
};

TEST_P(MigrationWindow, WithoutStoredValuesItShowsTheDefaultsAndListsNothing)
{
    auto &w = open();
    EXPECT_EQ(w.windowTitle(), u"Configurazione Migrazione Dati"_s);
    EXPECT_EQ(find<QLineEdit>(&w, "txtConnection")->text(), QString());
    EXPECT_EQ(find<ui::MaskEdBox>(&w, "mskUltimaDataMigrazione")->Text(), u"01/01/2002"_s);
    EXPECT_EQ(find<ui::MaskEdBox>(&w, "mskVerUltimaMigrazione")->Text(), u"0"_s);
    EXPECT_EQ(find<ui::ComboBox>(&w, "cboSelGroup")->Text(), u"TUTTI"_s);
    EXPECT_EQ(find<ui::ComboBox>(&w, "cboOriginTables")->ListCount(), 0);
    // An empty connection string has to leave the table list empty without any box, or the first
    // opening on a new archive would greet the person with an error.
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();

    click(find<vy::ctlVyCommand>(&w, "cmdOK"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param(u"ConnessioneArchivioOrigine"_s), QString());
    // The box shows the year last, the parameter keeps it first: 01/01/2002 is stored as
    // 2002/01/01.
    EXPECT_EQ(param(u"UltimaDataMigrazione"_s), u"2002/01/01"_s);
}

// A person's way through the window: the origin's tables under a prefix,
// the fields of one, a new step of profile 2 filled by double clicks, its
// data viewed, a test on three records, and "&Chiudi".
TEST_P(MigrationWindow, APersonConfiguresAStepFromTheOriginsStructureAndTestsIt)
{
    setOrigin(origin);
    setParam(u"FiltroTabelleOrigine"_s, u"anag"_s);
    auto &w = open();
    auto *tables = find<ui::ComboBox>(&w, "cboOriginTables");
    auto *fields = find<ui::ListBox>(&w, "lstOriginFields");
    // The prefix is compared without regard to case: "anag" finds ANAG_FORNITORI too, while the
    // origin's third table, listino, is left out.
    EXPECT_EQ(items(tables), (QStringList{u"anag_clienti"_s, u"ANAG_FORNITORI"_s}));

    tables->setListIndex(0);
    ui::testing::settle();
    EXPECT_EQ(items(fields), (QStringList{u"codice"_s, u"nome"_s, u"citta"_s}));
    fields->setListIndex(1);
    EXPECT_EQ(status(w), u"TABELLA: anag_clienti  -  CAMPO: nome"_s);
    doubleClick(fields, 1);
    // No step is being edited yet, so the double click has nothing to fill and ends in this box.
    EXPECT_EQ(asked(), QStringList{u"Posizionati sull'elemento da impostare"_s});

    // The group chosen here decides the profile of the row that cmdAdd starts: with PROFILO 2
    // selected, Profilo is "2" without anybody typing it.
    find<ui::ComboBox>(&w, "cboSelGroup")->setListIndex(3);  // PROFILO 2
    ui::testing::settle();
    click(find<vy::ctlVyCommand>(&w, "cmdAdd"));
    const auto rows = w.ConfigurationRows();
    // Everything below fills this new row, so the test stops here if the row is not in its adding
    // state.
    ASSERT_TRUE(rows->RowAdding());
    EXPECT_EQ(rows->ColValueStr(u"Profilo"_s), u"2"_s);
    ui::testing::settle();
    QStringList shown;
    // The panel also owns combo boxes that may be hidden, and only visible ones count.
    // simplified() removes padding, so the comparison is on the words.
    for (QComboBox *c : find<QWidget>(&w, "dpConfig")->findChildren<QComboBox *>())
        if (c->isVisible()) shown << c->currentText().simplified();
    EXPECT_EQ(shown, QStringList{u"[2] PROFILO 2"_s}) << "the panel shows the profile the new row was given";
    // While the row is unconfirmed another step can be neither added, deleted nor tested;
    // cancelling the row is the command that stays open.
    for (const char *disabled : {"cmdAdd", "cmdDelete", "cmdTest"})
        EXPECT_FALSE(find<vy::ctlVyCommand>(&w, disabled)->isEnabled()) << disabled;
    EXPECT_TRUE(find<vy::ctlVyCommand>(&w, "cmdCancelRow")->isEnabled());

    // Drops the box of the earlier double click, so that asked() below holds just the two
    // clipboard messages.
    prompts->clear();
    // The same gesture that was refused before now does two things: it writes the selected table's
    // name into QueryOrigine and puts the field's name on the clipboard.
    doubleClick(fields, 0);
    EXPECT_EQ(rows->ColValueStr(u"QueryOrigine"_s), u"anag_clienti"_s);
    EXPECT_EQ(ui::Clipboard::GetText(), u"codice"_s);
    // The node's key is split at the dot: "Clienti" goes into the row, "Codice" to the clipboard,
    // where it replaces "codice".
    doubleClickNode(&w, "odbtDestinationTree", u"Clienti.Codice"_s);
    EXPECT_EQ(rows->ColValueStr(u"NomeDestinazione"_s), u"Clienti"_s);
    EXPECT_EQ(ui::Clipboard::GetText(), u"Codice"_s);
    EXPECT_EQ(asked(), (QStringList{u"Il campo di origine <codice> è stato copiato negli appunti"_s,
                                    u"Il campo di destinazione <Codice> è stato copiato negli appunti"_s}));
    // The double clicks do not set the update type, so it is given directly on the row before
    // confirming.
    rows->setColValue(u"TipoAggiornamento"_s, 0);
    click(find<vy::ctlVyCommand>(&w, "cmdConfirm"));
    ASSERT_FALSE(rows->RowChanging(false, false)) << asked().join(u'|').toStdString();
    EXPECT_EQ(texts(u"MigrazioneTabelle"_s, u"Profilo"_s), QStringList{u"2"_s});
    // The two pairs decide what the test run logs: codice feeds Codice and nome feeds
    // RagioneSociale, which gives "Codice=C1, RagioneSociale=Rossi, " further down.
    rows->GetReference(u"Campi"_s)->AddRow({{u"NomeDestinazione"_s, u"Codice"_s}, {u"NomeOrigine"_s, u"codice"_s}});
    rows->GetReference(u"Campi"_s)->AddRow({{u"NomeDestinazione"_s, u"RagioneSociale"_s}, {u"NomeOrigine"_s, u"nome"_s}});

    click(find<vy::ctlVyCommand>(&w, "cmdViewData"));
    auto *viewer = find<ui::DataGrid>(&w, "dbgOriginData");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Caption(), u"anag_clienti (2 rec.)"_s);
    EXPECT_EQ(ui::testing::layoutFaults(&w), QStringList());
    ui::testing::saveWindowArtifact(&w, u"frmDataMigrationConfig-viewer.png"_s);
    // The key goes to the grid, since it is the viewer that has to close; the window is still
    // needed for the test run.
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());

    prompts->clear();
    // The first answer is not a number: the command must refuse it with one box. Input boxes are
    // recorded apart from message boxes, so asked() does not contain the question itself.
    prompts->answerInputBox(u"abc"_s);
    click(find<vy::ctlVyCommand>(&w, "cmdTest"));
    EXPECT_EQ(asked(), QStringList{u"Devi specificare un numero valido"_s});
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].title, u"TEST MIGRAZIONE"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt,
              u"Test di migrazione tabella 'Clienti'\r\r(indicare il numero di records da provare)"_s);
    // Three records are asked for although the origin's table has two. The run must simply end
    // after the second one.
    prompts->answerInputBox(u"3"_s);
    click(find<vy::ctlVyCommand>(&w, "cmdTest"));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(u"INFO - Elaborazione dei primi 3 records"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"INFO - AGGIUNTA RECORD 1: Codice=C1, RagioneSociale=Rossi, "_s));
    EXPECT_EQ(lines.back(), u"INFO - (TEST) MIGRAZIONE COMPLETATA."_s);
    // A test run logs the records it would add but writes none, so the origin's customers must be
    // absent from the archive.
    EXPECT_TRUE(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s, u"Codice IN ('C1','C2')"_s).isEmpty());
    ui::testing::saveWindowArtifact(&w, u"frmDataMigrationConfig.png"_s);

    click(find<vy::ctlVyCommand>(&w, "cmdOK"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param(u"FiltroTabelleOrigine"_s), u"anag"_s);
    EXPECT_EQ(param(u"ConnessioneArchivioOrigine"_s), origin.connectionString());
}

// The connection's password is shown as asterisks and stored scrambled,
// and still opens the origin; an origin that refuses the login says so with
// the string, its password as asterisks.
TEST_P(MigrationWindow, ThePasswordIsShownAsAsterisksStoredScrambledAndNeverInTheErrorBox)
{
    qvtest::OriginDatabase server;
    server.execute(u"CREATE TABLE listino (articolo VARCHAR(20))"_s);
    const QString password = quorvik::testing::mariaDbServer().password;
    setParam(u"ConnessioneArchivioOrigine"_s, server.connectionString());
    auto &w = open();
    auto *box = find<QLineEdit>(&w, "txtConnection");
    EXPECT_TRUE(box->text().endsWith(u";Password=****"_s)) << box->text().toStdString();
    // The list proves that the window opened the origin with the real password and not with the
    // asterisks it displays.
    EXPECT_TRUE(items(find<ui::ComboBox>(&w, "cboOriginTables")).contains(u"listino"_s));
    click(find<vy::ctlVyCommand>(&w, "cmdOK"));
    const QString stored = param(u"ConnessioneArchivioOrigine"_s);
    EXPECT_FALSE(stored.contains(password)) << stored.toStdString();
    // Flattens the parsed entries to "key=value", so two strings are compared by their entries and
    // the order of these, not by their raw text.
    const auto entries = [](const QString &text) {
        QStringList out;
        for (const auto &e : modGlobal::ConnectionStringEntries(text)) out << e.key + u'=' + e.value;
        return out;
    };
    // The scrambled form must be reversible: turned back, it has the same entries as the string
    // first set.
    EXPECT_EQ(entries(quorvik::migration::OpenableConnectionString(stored)), entries(server.connectionString()));

    // The closed window still exists, so its box can be edited: the asterisks give way to a wrong
    // password, which the next login must use.
    box->setText(box->text().replace(u"Password=****"_s, u"Password=sbagliata"_s));
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    // Called directly, because the listing on activation has already happened. The answer to the
    // error box is queued beforehand.
    w.LoadOriginTables();
    ASSERT_FALSE(asked().isEmpty());
    EXPECT_TRUE(asked()[0].startsWith(u"Accesso ai dati (Provider=MSDASQL;"_s)) << asked()[0].toStdString();
    // The box quotes the string in parentheses, so the masked password, its last entry, is
    // followed directly by the closing one.
    EXPECT_TRUE(asked()[0].contains(u";Password=****)"_s)) << asked()[0].toStdString();
    EXPECT_FALSE(asked()[0].contains(u"sbagliata"_s));
}

TEST_P(MigrationWindow, TheOlderKeyIsReadAndTheNewOneStored)
{
    setParam(u"DBOriginConnectionString"_s, origin.connectionString());
    auto &w = open();
    EXPECT_EQ(find<QLineEdit>(&w, "txtConnection")->text(), origin.connectionString());
    // With no prefix stored, all three tables appear, sorted without regard to case.
    EXPECT_EQ(items(find<ui::ComboBox>(&w, "cboOriginTables")),
              (QStringList{u"anag_clienti"_s, u"ANAG_FORNITORI"_s, u"listino"_s}));
    prompts->clear();
    click(find<vy::ctlVyCommand>(&w, "cmdDBManager"));
    EXPECT_EQ(asked(), QStringList{u"Selezionare prima la tabella nell'archivio di origine..."_s});
    click(find<vy::ctlVyCommand>(&w, "cmdOK"));
    // The value was read from DBOriginConnectionString; closing writes it under the current key.
    EXPECT_EQ(param(u"ConnessioneArchivioOrigine"_s), origin.connectionString());
}

// Closing with a step changed asks first: No keeps the window and the
// change, Yes gives the change up and closes without storing anything.
TEST_P(MigrationWindow, ClosingWithUnsavedChangesAsksAndStoresNothing)
{
    auto &w = open();
    click(find<vy::ctlVyCommand>(&w, "cmdAdd"));
    // A changed parameter beside the new row: if giving up the changes still stored parameters,
    // "xyz" would turn up in the check at the end.
    find<QLineEdit>(&w, "txtOriginTableFilter")->setText(u"xyz"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(asked(), QStringList{u"Annullare le modifiche ?"_s});
    // After No the row must still be in its adding state, not merely the window visible.
    EXPECT_TRUE(w.ConfigurationRows()->RowAdding());
    prompts->answerMsgBox(ui::vbYes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param(u"FiltroTabelleOrigine"_s), QString());
    // The condition 1=1 selects the whole table, so any row left by the abandoned step would be
    // seen.
    EXPECT_TRUE(table(u"MigrazioneTabelle"_s)->GetDataSource(cn, u"1=1"_s)->DataEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrationWindow, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
