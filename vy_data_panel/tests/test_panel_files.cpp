// The panel's file fields on each engine: the base folder shown, changed
// by an entitled user after a confirmation, returned without a word when
// set and not asked for; what a value names opened with the desktop, a
// pattern's files listed, several addresses offered one by one, a file
// chosen into the field, a folder opened, a new empty file made, and the
// view button's selection and image manager.

#include "PanelFixture.h"

#include "kestrel_forms/tests/DesktopOpens.h"

#include "ui/controls/FileLists.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Form.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Adds nothing to the shared fixture; the separate type gives these tests a suite name of their
// own, which the instantiation below binds to the engines.
class PanelFiles : public vytest::PanelFixture {};

// The call under test runs its whole dialogue before it returns, so each answer is queued
// beforehand in the order it will be asked for: Yes to the change, the folder, Yes to the
// confirmation. The third box reports completion.
TEST_P(PanelFiles, TheBaseFolderIsShownAndChangedAfterAConfirmation)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // An empty setting can still read back as a folder, so the value read after the reset, not the
    // empty one, decides which texts are expected below.
    ds->setRelativeBaseFilePath({});
    // The embedded archive keeps its files beside itself unless told otherwise.
    const QString before = ds->RelativeBaseFilePath();
    // Answers the question whether to set a new folder; without a Yes here the folder dialog would
    // have no reason to appear.
    prompts->answerMsgBox(ui::vbYes);
    ui::FileDialogResult chosen;
    chosen.accepted = true;
    chosen.fileNames = QStringList{base.path()};
    prompts->answerFileDialog(chosen);
    prompts->answerMsgBox(ui::vbYes);
    Kestrel_OptionBoolean entitled = vybTrue;

    const QString result = panel->ValidateRelativeBaseFilePath(true, entitled);

    // The expected text has two endings, one for no folder yet and one naming the current folder
    // after a line break. The two spaces after the comma belong to the text and must stay.
    const QString shown = u"L'indirizzario di base usato per contenere i documenti, le immagini (o i files in genere),  "_s
                          + (before.isEmpty() ? u"non è stato ancora impostato."_s : u"è il seguente:\r"_s + before);
    // A fatal check, because the lines below index boxes 0 to 2 and would read past the end of a
    // shorter list.
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, shown + u"\r\rVuoi impostare il nuovo indirizzario?"_s);
    // With a folder already set the second button, No, is the default, so a plain Enter keeps that
    // folder; with none set the first button stays the default. The inner parentheses are needed
    // because | binds tighter than ?:.
    EXPECT_EQ(prompts->msgBoxes()[0].style,
              ui::vbInformation | ui::vbYesNo | (before.isEmpty() ? 0 : ui::vbDefaultButton2));
    // The reminder to move existing files by hand makes sense when there was a previous folder, so
    // it is expected empty otherwise.
    const QString moved = before.isEmpty() ? QString()
                                           : u"\r\rN.B.: Eventuali documenti, immagini (o files in genere) presenti "
                                             "nell'indirizzario precedente ("_s
                                                 + before + u") devono essere spostati manualmente..."_s;
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"L'indirizzario selezionato è:\r"_s + base.path() + moved + u"\r\rConfermi?"_s);
    EXPECT_EQ(prompts->msgBoxes()[2].prompt, u"Operazione completata.\r\rNuovo indirizzario:\r"_s + base.path());
    EXPECT_EQ(result, base.path());
    // The return value alone would not prove the change was stored, so the data source is asked as
    // well.
    EXPECT_EQ(ds->RelativeBaseFilePath(), base.path());

    // Drops the three boxes of the first call, so that the emptiness check below speaks for the
    // second call alone.
    prompts->clear();
    Kestrel_OptionBoolean byLevel = vybDefault;
    EXPECT_EQ(panel->ValidateRelativeBaseFilePath(false, byLevel), base.path());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a set folder not asked for shows nothing";
}

// The same request as above with the entitlement refused: one box with the bare location, no
// question added to it, and no folder dialog. No answer is queued because none is expected to be
// used.
TEST_P(PanelFiles, AUserNotEntitledOnlyReadsWhereTheFolderIs)
{
    // The path is just compared as text here; the test does not create it.
    ds->setRelativeBaseFilePath(u"/srv/negozio"_s);
    Kestrel_OptionBoolean notEntitled = vybFalse;

    EXPECT_EQ(panel->ValidateRelativeBaseFilePath(true, notEntitled), u"/srv/negozio"_s);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"L'indirizzario di base usato per contenere i documenti, le immagini (o i files in genere),  è il "
              "seguente:\r/srv/negozio"_s);
    EXPECT_TRUE(prompts->fileDialogs().empty());
}

// Runs every test of the suite once for each entry of kEngines, with engineName supplying the
// readable part of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PanelFiles, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

// ---- the functions of file, document and link fields -------------------------------------

namespace {

using namespace Qt::StringLiterals;

/// Documents: a picture and a document by path, an embedded picture, and a
/// long text of addresses; every field long enough for the general menu.
class tblDocumenti final : public itfDefTable {
public:
    // This name is repeated in the fixture's SQL and in the folder where the embedded files are
    // expected, so a change here must be made there too.
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Documenti"_s); }
    // The column types are what set the fields apart in these tests: a path kept relative, a list
    // of files that may or may not be deleted, or plain text read as addresses. The columns are
    // declared optional, which lets the fixture insert a row with nothing but its code.
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Codice", krxdText, 10);
        kftest::tblCategorie::optional(col, "Immagine", krxdImageFilePath, 200);
        kftest::tblCategorie::optional(col, "Documento", krxdTextFilePath, 200);
        // Embedded files are looked for under the base folder in Documenti/Allegato, that is the
        // table's name and then the column's, while the two path columns start from the base
        // folder itself.
        kftest::tblCategorie::optional(col, "Allegato", krxdImageFileEmbedded, 200);
        kftest::tblCategorie::optional(col, "Contatti", krxdText, 200);
        inx.Add(u"Codice"_s, true);
    }
};

class DocumentsDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblDocumenti>()); }
};

/// One document shown on the panel of a runtime form, its base folder a
/// temporary one; what the desktop is asked to open is recorded.
class PanelFileFields : public kftest::FormsArchive {
protected:
    // The order matters: the archive and its row come first, then the data source with its base
    // folder, and last the panel that shows it. The form is shown and settled before a test may
    // send focus or keys to an editor.
    void SetUp() override
    {
        // A fatal failure inside a called function leaves just that function, so the wrapper is
        // needed to stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<DocumentsDefinition>()));
        ASSERT_TRUE(base.isValid());
        // Starts without the settings file, so that nothing an earlier test left in it can change
        // how the panel behaves.
        QFile::remove(modForm::GetConfigINIFile());
        // The single row that the tests work on; store() updates the table without a condition and
        // relies on there being no other.
        cn->ExecuteQueryDirect(u"INSERT INTO Documenti (Codice) VALUES ('D1')"_s);
        // The condition 1=1 holds for every row, so the one just inserted is the current one.
        ds = table("Documenti")->GetDataSource(cn, u"1=1"_s, u"Codice"_s);
        ds->setRelativeBaseFilePath(base.path());
        form.setObjectName(u"frmDocumenti"_s);
        form.resize(900, 600);
        // The form is the parent and deletes the panel; the member is a plain pointer for access
        // and must not be deleted.
        panel = new vy::ctlVyDataPanel(&form);
        panel->setGeometry(0, 0, 880, 580);
        panel->ManageDataSource(ds);
        form.show();
        ui::testing::settle();
    }
    QWidget *editor(const QString &field) const { return panel->GetFieldControl(field); }
    // Reads the text from either kind of editor. A missing editor or one of another kind gives a
    // fixed text that matches no stored value, so the comparison fails with a readable message
    // instead of following a null pointer.
    QString shown(const QString &field) const
    {
        QWidget *w = editor(field);
        if (auto *line = qobject_cast<QLineEdit *>(w)) return line->text();
        if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(w)) return multi->Text();
        return u"<no text editor>"_s;
    }
    /// The value stored in the row and shown by its editor.
    void store(const QString &field, const QString &value)
    {
        // Writes to the database directly, not through the editor, so the value arrives as if it
        // had been there before and no typing rules come into play.
        cn->ExecuteQueryDirect(u"UPDATE Documenti SET "_s + field + u" = '"_s + value + u"'"_s);
        // The data source does not learn of the direct update by itself; the refresh reads the row
        // again, and settling lets the editor show it.
        ds->Refresh(false, true, false);
        ui::testing::settle();
        // Being fatal, this needs a void function, and callers wrap store() in
        // ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_EQ(shown(field), value);
    }
    /// A file of the base folder, made with its folders.
    QString file(const QString &relative) const
    {
        const QString path = base.filePath(relative);
        // Opening a file does not create its folders. For docs/lettera.txt this makes docs under
        // the base folder first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // Opening for writing is enough to create the file, which stays empty and is closed when f
        // goes out of scope.
        f.open(QIODevice::WriteOnly);
        return path;
    }
    /// F2 in the field's editor, the item of that name chosen from its menu.
    void runItem(const QString &field, const QString &item)
    {
        editor(field)->setFocus();
        ui::testing::settle();
        // The choice is queued before the key is sent, because the menu asks for it while F2 is
        // still being handled.
        popups->choose(item);
        QTest::keyClick(editor(field), Qt::Key_F2);
        ui::testing::settle();
    }
    /// The next file dialog chooses that file.
    void answerFile(const QString &path)
    {
        // Must be called before the action that opens the dialog. Calls add up: two of them answer
        // two dialogs in turn.
        ui::FileDialogResult answer;
        answer.accepted = true;
        answer.fileNames = QStringList{path};
        prompts->answerFileDialog(answer);
    }
    // Both lists are found by object name inside the panel at each call, so the tests depend on
    // these names.
    ui::ListBox *linkList() const { return panel->findChild<ui::ListBox *>(u"lstSelectionFieldHelp"_s); }
    ui::FileListBox *fileList() const { return panel->findChild<ui::FileListBox *>(u"flbFileSelection"_s); }
    static QStringList entries(const ui::ListBox *list)
    {
        QStringList all;
        for (int i = 0; i < list->ListCount(); ++i) all << list->List(i);
        return all;
    }

    // Declared first and therefore destroyed last, so the folder and its files outlast the form
    // and the panel that use them.
    QTemporaryDir base;
    kftest::DesktopOpens desktop;
    ui::Form form;
    vy::ctlVyDataPanel *panel = nullptr;
    std::shared_ptr<clsDataSource> ds;
};

// One value, the field it is stored in and what must reach the desktop, so that a new kind of
// value needs just one more row below.
struct OpenCase {
    const char *field;
    const char *value;       ///< the field's text; "@base/" stands for the base folder
    const char *opened;      ///< what the desktop gets ("" nothing), the same way
};

const OpenCase kOpenCases[] = {
    {"Documento", "docs/lettera.txt", "@base/docs/lettera.txt"},   // relative: under the base folder
    {"Documento", "@base/docs/lettera.txt", "@base/docs/lettera.txt"}, // absolute: as it stands
    {"Contatti", "www.esempio.it", "http://www.esempio.it"},        // refused as a file: the web address
    {"Contatti", "ftp.esempio.it", "ftp://ftp.esempio.it"},
    {"Contatti", "WWW.ESEMPIO.IT", ""},                             // the prefixes are compared as written
    {"Contatti", "mario@esempio.it", "mailto:mario@esempio.it"},    // one address: no list, the message
};

// Each case stores its value, runs the view item and compares all that the desktop was asked to
// open, so an extra opening fails as much as a missing one.
TEST_P(PanelFileFields, ViewAndStartOpensWhatTheValueNames)
{
    // The one file that exists. The other values name no file, which is what makes the panel go on
    // to try them as addresses.
    file(u"docs/lettera.txt"_s);
    // Swaps the marker for the real folder, known at run time only. The mail address also holds an
    // @ but not the text @base, so it passes unchanged.
    const auto expand = [&](const char *text) { return QString::fromUtf8(text).replace(u"@base"_s, base.path()); };
    for (const OpenCase &c : kOpenCases) {
        SCOPED_TRACE(c.value);
        desktop.opened.clear();
        ASSERT_NO_FATAL_FAILURE(store(QString::fromLatin1(c.field), expand(c.value)));

        runItem(QString::fromLatin1(c.field), u"mnuFileEditView"_s);

        // An empty expected text means an empty list, not a list holding one empty string; testing
        // the first character tells the two apart.
        EXPECT_EQ(desktop.opened, *c.opened ? QStringList{expand(c.opened)} : QStringList{});
        EXPECT_FALSE(linkList()->isVisible());
        EXPECT_TRUE(prompts->msgBoxes().empty()) << "a refused request is not reported";
    }
}

// Both items fail because the desktop has no program for the type, and each must say so in one
// box. Seeing no list of links proves that the name, though it holds an @, was recognised as a
// file.
TEST_P(PanelFileFields, AFileOrFolderNoProgramTakesIsNamedToThePerson)
{
    // A name with an @ would be tried as a mail address were it no file.
    file(u"docs/mario@negozio.txt"_s);
    // Covers the document's type and that of its folder, so the same setup makes both menu items
    // fail.
    desktop.typesWithoutProgram = {u"text/plain"_s, u"inode/directory"_s};
    const QString document = base.filePath(u"docs/mario@negozio.txt"_s);
    // The field holds a relative path but the messages name the full one; the second names the
    // folder the file is in, base folder plus docs, not the base folder itself.
    const struct {
        const char *item;
        QString told;
    } cases[] = {
        {"mnuFileEditView", u"Apertura documento fallita...\r"_s + document},
        {"mnuFileFolder", u"Impossibile aprire la cartella ["_s + base.filePath(u"docs"_s) + u"]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        prompts->clear();
        ASSERT_NO_FATAL_FAILURE(store(u"Documento"_s, u"docs/mario@negozio.txt"_s));

        runItem(u"Documento"_s, QString::fromLatin1(c.item));

        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, c.told);
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_FALSE(linkList()->isVisible()) << "a file that is there is not tried as an address";
    }
}

// Two addresses parted by a semicolon become three entries, the last standing for all of them. The
// capital MAILTO: prefix is removed from the entry and from the message but stays in the field.
TEST_P(PanelFileFields, SeveralAddressesAreOfferedOneByOneOrAllInOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(store(u"Contatti"_s, u"mario@esempio.it; MAILTO:anna@esempio.it"_s));

    runItem(u"Contatti"_s, u"mnuFileEditView"_s);

    ASSERT_TRUE(linkList()->isVisible());
    EXPECT_EQ(entries(linkList()), (QStringList{u"mario@esempio.it"_s, u"anna@esempio.it"_s, u"[ tutti ]"_s}));
    EXPECT_EQ(linkList()->ListIndex(), 0);
    EXPECT_TRUE(desktop.opened.isEmpty()) << "the user picks from the list first";

    // Index 2 is the entry for all, after the two addresses at 0 and 1.
    linkList()->setListIndex(2);
    // The key goes to the field's editor, not to the list: while the list is open, Return there
    // takes the selected entry.
    QTest::keyClick(editor(u"Contatti"_s), Qt::Key_Return);
    ui::testing::settle();

    // The address is checked through its parsed parts, so the comparison does not depend on how
    // the space between the two addresses is encoded.
    ASSERT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(desktop.urls[0].scheme(), u"mailto"_s);
    EXPECT_EQ(desktop.urls[0].path(), u"mario@esempio.it; anna@esempio.it"_s);
    EXPECT_FALSE(linkList()->isVisible());
    EXPECT_EQ(shown(u"Contatti"_s), u"mario@esempio.it; MAILTO:anna@esempio.it"_s) << "the list never writes";
}

// Three stages on one panel: an embedded column whose listed file can be deleted and opened, a
// path column that refuses the deletion, and a pattern that matches nothing.
TEST_P(PanelFileFields, APatternListsTheMatchingFilesAndOnlyEmbeddedOnesAreDeleted)
{
    const QString folder = base.filePath(u"Documenti/Allegato"_s);
    file(u"Documenti/Allegato/IMG_1.jpg"_s);
    file(u"Documenti/Allegato/IMG_2.jpg"_s);
    // Does not match IMG_*.*, so a list of two proves that the pattern was applied.
    file(u"Documenti/Allegato/nota.txt"_s);
    // Lies in the base folder itself, for the path column used in the second stage.
    file(u"foto.jpg"_s);
    ASSERT_NO_FATAL_FAILURE(store(u"Allegato"_s, u"IMG_*.*"_s));

    runItem(u"Allegato"_s, u"mnuFileEditView"_s);

    ASSERT_TRUE(fileList()->isVisible());
    EXPECT_EQ(fileList()->Path(), folder) << "an embedded file lives in its column's folder";
    ASSERT_EQ(fileList()->ListCount(), 2);
    EXPECT_EQ(fileList()->List(0), u"IMG_1.jpg"_s);
    EXPECT_EQ(fileList()->ListIndex(), 0);
    // Queued before Delete is pressed, since the confirmation is asked while the key is handled.
    prompts->answerMsgBox(ui::vbYes);
    QTest::keyClick(fileList(), Qt::Key_Delete);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Eliminazione del file:\rIMG_1.jpg\r\rConfermi ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_FALSE(QFile::exists(folder + u"/IMG_1.jpg"_s));
    // The list must drop the deleted file by itself. What remains is IMG_2.jpg at index 0, which
    // the next lines select and open.
    ASSERT_EQ(fileList()->ListCount(), 1);
    fileList()->setListIndex(0);
    QTest::keyClick(fileList(), Qt::Key_Return);
    EXPECT_EQ(desktop.opened, QStringList{folder + u"/IMG_2.jpg"_s});

    // A picture by path keeps its files: the list only shows them.
    prompts->clear();
    ASSERT_NO_FATAL_FAILURE(store(u"Immagine"_s, u"*.jpg"_s));
    runItem(u"Immagine"_s, u"mnuFileEditView"_s);
    ASSERT_TRUE(fileList()->isVisible());
    // Just foto.jpg: IMG_2.jpg still exists and also ends in .jpg, but it lies in a subfolder,
    // which the list does not enter.
    ASSERT_EQ(fileList()->ListCount(), 1);
    QTest::keyClick(fileList(), Qt::Key_Delete);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"L'eliminazione del file non è permessa per questo tipo di campo"_s));
    EXPECT_TRUE(QFile::exists(base.filePath(u"foto.jpg"_s)));

    // No match: the folder is offered instead.
    prompts->clear();
    // The picture opened in the first stage is still on record and would spoil the last
    // comparison.
    desktop.opened.clear();
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_NO_FATAL_FAILURE(store(u"Immagine"_s, u"*.png"_s));
    runItem(u"Immagine"_s, u"mnuFileEditView"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Non sono presenti files, vuoi aprire la cartella?"_s);
    // The pattern *.png has no folder part, so the folder offered is the base folder.
    EXPECT_EQ(desktop.opened, QStringList{base.path()});
}

// The same file is chosen twice to show the two ways of keeping it: a path field takes
// docs/offerta.pdf, without the base folder, while a text field keeps its content and gets the
// full path after a separator.
TEST_P(PanelFileFields, AChosenFileIsKeptRelativeToTheBaseFolderOrAddedToALongText)
{
    const QString chosen = file(u"docs/offerta.pdf"_s);
    // One answer for each of the two dialogs opened below.
    answerFile(chosen);
    answerFile(chosen);
    ASSERT_NO_FATAL_FAILURE(store(u"Contatti"_s, u"mario@esempio.it"_s));

    runItem(u"Documento"_s, u"mnuFileSelect"_s);
    runItem(u"Contatti"_s, u"mnuFileSelect"_s);

    ASSERT_EQ(prompts->fileDialogs().size(), 2u);
    // The field is still empty at this point, so the dialog starts in the base folder.
    EXPECT_EQ(prompts->fileDialogs()[0].initialDir, base.path());
    EXPECT_EQ(prompts->fileDialogs()[0].filter, u"File|*.*"_s);
    // Read from the data source, not from the editor, to show that the choice reached the row.
    EXPECT_EQ(ds->ColValue(com::Variant(u"Documento"_s)).toString(), u"docs/offerta.pdf"_s);
    EXPECT_EQ(ds->ColValue(com::Variant(u"Contatti"_s)).toString(), u"mario@esempio.it | "_s + chosen);

    // The folder of the value, and a new file beside the value's name.
    desktop.opened.clear();
    runItem(u"Documento"_s, u"mnuFileFolder"_s);
    EXPECT_EQ(desktop.opened, QStringList{base.filePath(u"docs"_s)});
}

struct NewFileCase {
    const char *value;
    const char *item;
    const char *made;       ///< the file made and opened, under the base folder ("" none)
    const char *message;    ///< the message shown ("" none)
};

// The three cases in turn: a bare name gets the extension, lettera giving lettera.doc; a wildcard
// extension is replaced, docs/note.* giving docs/note.txt; a different extension is refused and
// nothing is made.
const NewFileCase kNewFileCases[] = {
    {"lettera", "mnuFileNewDoc", "lettera.doc", ""},
    {"docs/note.*", "mnuFileNewTxt", "docs/note.txt", ""},
    {"lettera.txt", "mnuFileNewDoc", "", "Il nome non è compatibile con il tipo di file (doc)"},
};

TEST_P(PanelFileFields, ANewFileIsMadeEmptyAndOpenedAndTheFieldKeepsItsValue)
{
    // Made beforehand because the second case puts its file in this folder.
    QDir().mkpath(base.filePath(u"docs"_s));
    for (const NewFileCase &c : kNewFileCases) {
        SCOPED_TRACE(c.value);
        prompts->clear();
        desktop.opened.clear();
        ASSERT_NO_FATAL_FAILURE(store(u"Documento"_s, QString::fromLatin1(c.value)));

        runItem(u"Documento"_s, QString::fromLatin1(c.item));

        const QString made = *c.made ? base.filePath(QString::fromLatin1(c.made)) : QString();
        EXPECT_EQ(desktop.opened, made.isEmpty() ? QStringList{} : QStringList{made});
        if (!made.isEmpty()) EXPECT_EQ(QFileInfo(made).size(), 0);
        if (*c.message) {
            ASSERT_EQ(prompts->msgBoxes().size(), 1u);
            EXPECT_EQ(prompts->msgBoxes()[0].prompt, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(prompts->msgBoxes().empty());
        }
        // The extension added for the file is not written back: the field still says lettera, not
        // lettera.doc.
        EXPECT_EQ(shown(u"Documento"_s), QString::fromLatin1(c.value));
    }

    // An existing file is opened only when the user goes on.
    prompts->clear();
    desktop.opened.clear();
    // Uses lettera.doc as left by the first case of the loop, so this part depends on that case
    // having run.
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_NO_FATAL_FAILURE(store(u"Documento"_s, u"lettera"_s));
    runItem(u"Documento"_s, u"mnuFileNewDoc"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Il file ("_s + base.filePath(u"lettera.doc"_s) + u") esiste già...\r\rContinuare ?"_s);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// Checks the whole menu by its exact texts and order, so adding, renaming or moving an item fails
// here. The chosen item then shows the base folder with no question.
TEST_P(PanelFileFields, TheGeneralMenuOffersTheFileItemsAndShowsTheBaseFolder)
{
    runItem(u"Documento"_s, u"mnuRelativeBaseFilePath"_s);

    // Fatal, as the checks below read the first recorded menu.
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuGeneralFunc"_s);
    EXPECT_EQ(popups->calls()[0].items,
              (QStringList{u"&Visualizza / Avvia..."_s, u"&Seleziona file..."_s, u"&Presentazione / Acquisizione..."_s,
                           u"&Apri cartella..."_s, u"Crea &Nuovo file"_s,
                           u"Indirizzario di base per Immagini/Documenti..."_s,
                           u"Ricerca interattiva su dati esistenti"_s}));
    // The archive's user has no access level that entitles a change: told only.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"L'indirizzario di base usato per contenere i documenti, le immagini (o i files in genere),  è il "
              "seguente:\r"_s + base.path());
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
}

// Follows one press of the button through its chain: no file name yet, the offer to choose one,
// the chosen file stored, then the request for the image manager with that new value.
TEST_P(PanelFileFields, TheViewButtonOnAnEmptyPictureOffersTheSelectionThenTheImageManager)
{
    prompts->answerMsgBox(ui::vbYes);
    answerFile(file(u"foto.jpg"_s));
    QStringList asked;
    // The panel is also the context object, so the connection ends with it. The handler records
    // the request and leaves the last argument untouched.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataFieldManager, panel,
                     [&](std::shared_ptr<clsDataSource> &, const com::Variant &item, const com::Variant &value, int32_t,
                         int32_t, bool readOnly, bool &) {
                         asked << item.toString() + u"="_s + value.toString() + (readOnly ? u" locked"_s : QString());
                     });
    // The button is looked for after the focus has settled in the picture field, since it appears
    // beside the field being edited.
    editor(u"Immagine"_s)->setFocus();
    ui::testing::settle();
    auto *view = panel->findChild<QWidget *>(u"cmdViewImage"_s);
    ASSERT_TRUE(view && view->isVisible()) << "the view button stands beside a file field";

    // Calls Click by name through Qt's meta-object system, so the test needs no knowledge of the
    // button's own class.
    QMetaObject::invokeMethod(view, "Click");
    QTest::qWait(10);   // the image manager is asked from the function timer
    ui::testing::settle();

    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Devi specificare un nome di file valido...\r\rVuoi selezionarlo ?"_s);
    EXPECT_EQ(ds->ColValue(com::Variant(u"Immagine"_s)).toString(), u"foto.jpg"_s);
    // Exactly one request, carrying the value just chosen and not marked as locked.
    EXPECT_EQ(asked, QStringList{u"Immagine=foto.jpg"_s});

    // On a document the same button opens it.
    file(u"docs/lettera.txt"_s);
    ASSERT_NO_FATAL_FAILURE(store(u"Documento"_s, u"docs/lettera.txt"_s));
    editor(u"Documento"_s)->setFocus();
    ui::testing::settle();
    QMetaObject::invokeMethod(view, "Click");
    QTest::qWait(10);
    ui::testing::settle();
    EXPECT_EQ(desktop.opened, QStringList{base.filePath(u"docs/lettera.txt"_s)});
    // Still the one request from the picture: a document goes to the desktop and does not ask for
    // the image manager.
    EXPECT_EQ(asked.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelFileFields, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
