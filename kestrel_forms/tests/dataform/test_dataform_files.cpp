// Long text fields as file fields in the classic data form (F2): files
// chosen are collected in the text and opened with the desktop's program,
// a new empty document is made for a name typed, and a text of several mail
// addresses offers them one by one or all at once.

#include "DataFormArchive.h"
#include "../DesktopOpens.h"
#include "../GuardedKeyboardState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/plain/ListControls.h"

#include <QFile>
#include <QUrl>

namespace {

using namespace dftest;

// Works the file functions of the Note field and checks both ends: the text left in the field and
// the targets recorded in desktop.opened. fileFunction sets the menu choice and presses F2; file
// dialogs and message boxes take their answers from prompts, queued beforehand. Each test leaves
// with {ESC} and a queued Yes, so the edited note is dropped and only the recorded openings, the
// messages and the files on disk remain to be compared.
class DataFormFiles : public DataFormArchive {
protected:
    // The choice has to be set before F2, because the menu takes it as it pops up. Clicking the
    // label puts the focus in Note, the field whose function F2 then opens.
    void fileFunction(kforms::frmDataForm &form, const char *item)
    {
        popups->choose(QString::fromUtf8(item));
        clickLabel(form, "Note");
        type(QStringLiteral("{F2}"));
    }
    // Opening for writing creates the file, empty, and it is closed when f goes out of scope.
    // Callers get the full path, as a file dialog would return it.
    QString chosenFile(const char *name) const
    {
        const QString path = QDir(files.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // The directory is removed with its contents when the fixture is destroyed, and each test gets
    // a fresh fixture, so no file carries over.
    QTemporaryDir files;
    kftest::DesktopOpens desktop;
};

TEST_P(DataFormFiles, FilesChosenAreCollectedInTheTextAndOpenedWithTheDesktop)
{
    const QString first = chosenFile("preventivo.txt"), second = chosenFile("foto.png");
    // The three answers serve the three mnuFileSelect calls in order; the last is a cancelled
    // dialog.
    prompts->answerFileDialog({true, {first}});
    prompts->answerFileDialog({true, {second}});
    prompts->answerFileDialog({false, {}});
    QString afterTwo, afterCancel, menu;
    editArticle([&](kforms::frmDataForm &form) {
        fileFunction(form, "mnuFileSelect");
        if (!popups->calls().empty()) menu = popups->calls().back().menu;
        fileFunction(form, "mnuFileSelect");
        afterTwo = shown(form, "Note");
        fileFunction(form, "mnuFileSelect");
        afterCancel = shown(form, "Note");
        clickLabel(form, "Note");
        // Clears the two collected paths first, so the field holds a single file when it is
        // opened.
        type(QStringLiteral("^a{DEL}") + first);
        fileFunction(form, "mnuFileEditView");
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(menu, QStringLiteral("mnuGeneralFunc"));
    EXPECT_EQ(afterTwo, first + QStringLiteral(" | ") + second);
    EXPECT_EQ(afterCancel, afterTwo) << "a cancelled choice changes nothing";
    // One entry only: choosing files collects them without opening them.
    EXPECT_EQ(desktop.opened, QStringList{first});
}

TEST_P(DataFormFiles, AFileNoProgramTakesIsNamedToThePersonAndNotTriedAsAnAddress)
{
    // The @ makes the name look like a mail address, and with no program for image/png the opening
    // must fail. A form that then tried the text as an address would leave an entry in
    // desktop.opened.
    const QString picture = chosenFile("foto@negozio.png");
    desktop.typesWithoutProgram = {QStringLiteral("image/png")};
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Note");
        type(picture);
        fileFunction(form, "mnuFileEditView");
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    QStringList shownMessages = messages(*prompts);
    // The question on leaving is recorded too; it is taken out so that only messages about the
    // file are compared.
    shownMessages.removeAll(QStringLiteral("Annullare le modifiche ?"));
    EXPECT_EQ(shownMessages, QStringList{QStringLiteral("Apertura documento fallita...\r") + picture});
    EXPECT_TRUE(desktop.opened.isEmpty()) << "its name with an @ is not handed over as a mail address";
}

TEST_P(DataFormFiles, ANewTextDocumentIsMadeForTheNameTypedAndAnIncompatibleNameIsRefused)
{
    // Typed without an extension: the function adds .txt itself, and the finished path is what
    // gets opened.
    const QString made = QDir(files.path()).filePath(QStringLiteral("nota"));
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Note");
        type(made);
        fileFunction(form, "mnuFileNewTxt");
        clickLabel(form, "Note");
        // The text now ends in .pdf, which does not fit the text document asked for, so the same
        // function must refuse and create nothing.
        type(QStringLiteral(".pdf"));
        fileFunction(form, "mnuFileNewTxt");
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(QFile::exists(made + QStringLiteral(".txt")));
    EXPECT_FALSE(QFile::exists(made + QStringLiteral(".pdf")));
    EXPECT_EQ(desktop.opened, QStringList{made + QStringLiteral(".txt")});
    QStringList shownMessages = messages(*prompts);
    shownMessages.removeAll(QStringLiteral("Annullare le modifiche ?"));
    EXPECT_EQ(shownMessages, QStringList{"Il nome non è compatibile con il tipo di file (txt)"});
}

TEST_P(DataFormFiles, SeveralMailAddressesAreOfferedOneByOneOrAllAtOnce)
{
    QStringList offered;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Note");
        type(QStringLiteral("mario@negozio.it; anna@negozio.it"));
        fileFunction(form, "mnuFileEditView");
        ui::ListBox *list = form.impl().lstSelectionFieldHelp;
        // If the list did not open, offered stays empty and the comparison below fails.
        for (int i = 0; list->isVisible() && i < list->ListCount(); ++i) offered << list->List(i);
        type(QStringLiteral("{DOWN}{DOWN}{ENTER}")); // to "[ tutti ]", and open it
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(offered, (QStringList{"mario@negozio.it", "anna@negozio.it", "[ tutti ]"}));
    // "[ tutti ]" gives one opening with the whole text behind a single mailto:, not one for each
    // address.
    EXPECT_EQ(desktop.opened, QStringList{"mailto:mario@negozio.it; anna@negozio.it"});
}

TEST_P(DataFormFiles, ADoubleClickedAddressOpensOnceTheButtonIsLetGo)
{
    // The five seconds limit how long the form may wait for the mouse button; expired() tells
    // afterwards whether they ran out.
    auto guard = std::make_shared<kftest::GuardedKeyboardState>(std::chrono::seconds(5));
    bool opened = false;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Note");
        type(QStringLiteral("mario@negozio.it; anna@negozio.it"));
        fileFunction(form, "mnuFileEditView");
        // Set only after the typing is done, and replaced by the usual source before the closing
        // {ESC}. The source is global, so it must not stay in place after the double click.
        ui::setKeyboardStateSource(guard);
        ui::ListBox *items = form.impl().lstSelectionFieldHelp;
        // Row 1 must exist before its item is used to find where to click.
        if (items->isVisible() && items->count() > 1) {
            items->setCurrentRow(1);
            kftest::doubleClick(items->viewport(), items->visualItemRect(items->item(1)).center());
        }
        // The opening may come only after the button is released, so events are processed for up
        // to two seconds, ending as soon as an address is recorded.
        opened = QTest::qWaitFor([&] { return !desktop.opened.isEmpty(); }, 2000);
        ui::setKeyboardStateSource(keyboard);
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_FALSE(guard->expired()) << "the form waited for the button and answered nothing";
    EXPECT_TRUE(opened);
    EXPECT_EQ(desktop.opened, QStringList{"mailto:anna@negozio.it"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormFiles, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
