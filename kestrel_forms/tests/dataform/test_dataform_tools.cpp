// The classic data form's tools menu (F10): the row exported to a file in
// the temporary folder and opened, the values of another row copied in,
// and the lock information of a row nobody else holds.

#include "DataFormArchive.h"
#include "../DesktopOpens.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "util/modGlobal_sql.h"

#include <QFile>
#include <QUrl>

namespace {

using namespace dftest;

// Chooses items of the F10 menu on article A001 and checks the files, messages and stored rows
// that result. TEMP points to a folder of the test's own, so the exported files can be found by
// name, and desktop lists the files the form asked to open. Questions raised by an item are
// answered from the queue in prompts, filled before the item is chosen.
class DataFormTools : public DataFormArchive {
protected:
    // With a subItem, that one is chosen instead of item; either way the choice is ready before
    // F10 opens the menu.
    void tool(const char *item, const char *subItem = nullptr)
    {
        popups->choose(QString::fromUtf8(subItem ? subItem : item));
        type(QStringLiteral("{F10}"));
    }
    // Must stay above tempFolder, whose initializer reads its path. Members are destroyed in
    // reverse order, so the folder also outlasts the setting that points to it.
    QTemporaryDir temp;
    quorviktest::ScopedEnv tempFolder{"TEMP", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
};

TEST_P(DataFormTools, ExportTextWritesTheRowInTheTemporaryFolderReplacingAnOlderFileAndOpensIt)
{
    const QString file = QDir(temp.path()).filePath(QStringLiteral("ArticoliRow.txt"));
    {
        // The inner block closes the old file before the form writes to the same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Repeated to make it long: if the export overwrote the start without emptying the file, a
        // "vecchio" would be left at the end.
        old.write("vecchio contenuto vecchio contenuto vecchio contenuto vecchio contenuto vecchio contenuto");
    }
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        tool("mnuExportText");
        tool("mnuExportWeb");
        type(QStringLiteral("{ESC}"));
    });

    // Both exports are opened, in the order chosen, under the table's name followed by "Row".
    EXPECT_EQ(desktop.opened, (QStringList{file, QDir(temp.path()).filePath(QStringLiteral("ArticoliRow.htm"))}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("Vite da legno 4x40")) << text.toStdString();
    EXPECT_FALSE(text.contains("vecchio"));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

TEST_P(DataFormTools, CopyFromAnotherRowTakesItsValuesButNotItsIdentity)
{
    prompts->answerMsgBox(ui::vbYes); // copy
    prompts->answerMsgBox(ui::vbNo);  // no fields excluded
    QString description, code;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Costo");
        // Positions count from 0, so this takes the second article, A002; it is prepared before
        // the menu item opens the list.
        chooseInList(1);
        tool("mnuCopyDataFrom");
        description = shown(form, "Descrizione");
        code = shown(form, "Codice");
        // Queued only now, after the two copy questions have used their replies, for the question
        // ESC may ask about the copied values.
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(description, QStringLiteral("Vite da ferro 5x50"));
    // Codice is copied into the form as well; the stored A001 is checked further down.
    EXPECT_EQ(code, QStringLiteral("A002"));
    const QStringList asked = messages(*prompts);
    // At least two, since a question about leaving with changes may follow the two of the copy.
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Verranno impostati i campi con gli stessi valori dell'elemento selezionato...\r\rConfermi ?"));
    EXPECT_EQ(asked[1], QStringLiteral("Vuoi escludere campi dalla copia ?"));
    EXPECT_FALSE(modGlobal::IsSameValue(oid, article)) << "abandoned: nothing written";
    EXPECT_EQ(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ColValue(com::Variant(QStringLiteral("Descrizione"))).toString(),
              QStringLiteral("Vite da legno 4x40"));
    // The copy has neither added an article nor replaced one.
    EXPECT_EQ(rows("Articoli")->RowCount(true), 2);
}

TEST_P(DataFormTools, TheLockInformationOfTheRowIsShown)
{
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        tool("mnuViewLockInfo");
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(messages(*prompts), QStringList{"I dati non risultano bloccati."}) << "what the data layer knows of the lock";
    // The whole style is compared here, not just the icon bits, so extra buttons would fail the
    // check too.
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbInformation);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormTools, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
