// The page editor's menus and toolbars: the groups built on a toolbar and on
// a host's menu array (keys, tags, captions, separators, pictures read into
// the image list), the selectors as combo boxes, drop-downs and menu entries,
// the clicked item read back as its command, and the items' state following
// the command status, never while a command waits for the user.

#include "HtmlEngineFixture.h"

#include "com/ComError.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Toolbar.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Drives the editor engine through a real main window: SetUp hangs an empty toolbar, an empty
// image list and a one-element menu array on it, a Load call fills them, and the checks read keys,
// tags and captions back. Numeric tags tie the parts together, as they are the command numbers
// that GetItemCommandID returns and that ExecuteCommand and QueryStatus take. Toolbar collections
// count from 1, menu arrays from 0. Tests that fill a toolbar write the pictures first, because
// the groups read them into the image list while loading. Status tests type or select text,
// refresh, then look at the items.
class HtmlMenus : public vytest::HtmlEngineFixture {
protected:
    // The host comes first because the toolbar, the image list and the menu array are built on it.
    // The list is attached before any group is loaded, as the toolbar builders throw without one.
    // The array starts from a single template item, which becomes element 0 and takes the first
    // caption loaded.
    void SetUp() override
    {
        HtmlEngineFixture::SetUp();
        host = std::make_unique<QMainWindow>();
        toolbar = new ui::Toolbar(host.get());
        images = new ui::ImageList(host.get());
        toolbar->setImageList(images);
        top = ui::MenuItem::addTo(host->menuBar(), u"mnuFile"_s, u"File"_s);
        menu = new ui::MenuArray(top->addItem(u"mnuFileItems"_s, u"FileItems"_s), host.get());
    }

    /// A 16 x 16 picture under that file name in the images folder.
    void writePicture(const QString &name)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The format is passed explicitly because the names end in .gif and Qt has no GIF writer:
        // a save going by the extension would fail.
        ASSERT_TRUE(image.save(path(name), "PNG"));
    }
    /// Every picture a group names, in the images folder.
    void writeAllPictures()
    {
        for (const char *name : {"newdoc.gif", "open.gif", "save.gif", "Newproj.GIF", "project.GIF", "cut.gif",
                                 "copy.gif", "paste.gif", "undo.gif", "redo.gif", "find.gif", "print.gif",
                                 "paragraph.gif", "bold.gif", "italic.gif", "under.gif", "borders.gif", "details.gif",
                                 "abspos.gif", "lock.gif", "snapgrid.gif"})
            writePicture(QString::fromLatin1(name));
    }

    QStringList keys() const
    {
        QStringList out;
        for (int i = 1; i <= toolbar->Buttons().Count(); ++i) out << toolbar->Buttons().Item(i)->Key();
        return out;
    }
    // Elements count from 0 and UBound() is the last index, so with the File menu's nine elements
    // it is 8.
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i <= menu->UBound(); ++i) out << menu->Item(i)->Caption();
        return out;
    }

    std::unique_ptr<QMainWindow> host;
    ui::Toolbar *toolbar = nullptr;
    ui::ImageList *images = nullptr;
    ui::MenuItem *top = nullptr;
    ui::MenuArray *menu = nullptr;
};

TEST_F(HtmlMenus, ToolbarGroupsFollowOneAnotherWithKeyedButtonsAndSeparators)
{
    writeAllPictures();
    ASSERT_TRUE(engine.LoadToolBarFile(toolbar, folder.path()));
    // A separator's key is Bar followed by the number of buttons already there: Bar3 is the fourth
    // button here and Bar6, after these six, the seventh. That keeps the separators' keys apart
    // when groups follow one another.
    EXPECT_EQ(keys(), (QStringList{u"New"_s, u"Open"_s, u"Save"_s, u"Bar3"_s, u"EditMode"_s, u"CSSFile"_s}));
    const ui::ButtonPtr save = toolbar->Buttons().Item(u"Save"_s);
    EXPECT_EQ(save->ToolTipText(), u"Save File"_s);
    EXPECT_EQ(save->Tag(), u"84"_s);
    EXPECT_EQ(save->Style(), ui::tbrCheck);
    EXPECT_EQ(toolbar->Buttons().Item(u"Bar3"_s)->Style(), ui::tbrSeparator);
    // The picture named "\Newproj.GIF" is read once, under the key "newproj".
    EXPECT_EQ(toolbar->Buttons().Item(u"EditMode"_s)->Image().toString(), u"newproj"_s);
    EXPECT_TRUE(images->ListImages().find(u"newproj"_s));
    // The first picture of an empty list gave the buttons' size.
    EXPECT_EQ(images->ImageWidth(), 23);
    EXPECT_EQ(images->ImageHeight(), 22);

    // No folder is given, so the one from the first call is used. The toolbar already has six
    // buttons, which is why this group opens with a separator.
    ASSERT_TRUE(engine.LoadToolBarStandard(toolbar, {}));
    EXPECT_EQ(toolbar->Buttons().Item(7)->Key(), u"Bar6"_s);
    EXPECT_EQ(toolbar->Buttons().Item(8)->Key(), u"Cut"_s);
    // The first folder given became the default one.
    EXPECT_EQ(engine.DefaultImagesPath(), folder.path());
    EXPECT_EQ(engine.GetImagesPath({}, true), u"file:///"_s + folder.path());

    // A second pass on the same toolbar stops at the first repeated key.
    EXPECT_THROW(engine.LoadToolBarFile(toolbar, {}), com::ComError);
}

TEST_F(HtmlMenus, EveryToolbarBuilderRefusesAToolbarWithoutImageListBeforeAddingAnything)
{
    toolbar->setImageList(nullptr);
    const std::function<bool()> builders[] = {
        [&] { return engine.LoadToolBarFile(toolbar, folder.path()); },
        [&] { return engine.LoadToolBarFont(toolbar, nullptr, nullptr, nullptr, folder.path()); },
        [&] { return engine.LoadToolBarFormat(toolbar, folder.path()); },
        [&] { return engine.LoadToolBarStandard(toolbar, folder.path()); },
        [&] { return engine.LoadToolBarPositioning(toolbar, folder.path()); },
        [&] { return engine.LoadToolBarTable(toolbar, folder.path()); },
        [&] { return engine.LoadToolBarObjects(toolbar, folder.path()); },
        [&] { return engine.LoadMenuBarFile(toolbar, folder.path()); },
    };
    for (const auto &build : builders) {
        // A try block rather than EXPECT_THROW, because number, source and description are read
        // from the caught error, and the button count is still checked after a builder that did
        // not throw.
        try {
            build();
            ADD_FAILURE() << "a builder accepted a toolbar without image list";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), int32_t(0x80047FF3u));
            EXPECT_EQ(e.source(), u"clsHTMLEditor"_s);
            EXPECT_EQ(e.description(), u"Devi prima associare la ToolBar vuota ad un controllo ImageList vuoto"_s);
        }
        EXPECT_EQ(toolbar->Buttons().Count(), 0);
    }
}

TEST_F(HtmlMenus, MenuArraysTakeTheTemplateThenGrowWithCaptionsTagsAndSeparators)
{
    // The first caption replaces the template's in element 0 and each further row adds an element,
    // so nine rows give indexes 0 to 8. A separator takes an index too, but its tag is empty: it
    // has no command.
    ASSERT_TRUE(engine.LoadMenuBarFile(menu, {}));
    EXPECT_EQ(captions(), (QStringList{u"New..."_s, u"Open File..."_s, u"Save File"_s, u"Save File As..."_s, u"-"_s,
                                       u"Print..."_s, u"-"_s, u"Edit Mode..."_s, u"Style (CSS)..."_s}));
    EXPECT_EQ(menu->Item(0)->Tag(), u"81"_s);
    EXPECT_EQ(menu->Item(4)->Tag(), QString());
    EXPECT_TRUE(menu->Item(4)->isSeparator());
    EXPECT_EQ(menu->Item(8)->Tag(), u"97"_s);

    ASSERT_TRUE(engine.LoadMenuBarEdit(menu, {}));
    EXPECT_EQ(menu->Item(9)->Caption(), u"-"_s);
    EXPECT_EQ(menu->Item(10)->Caption(), u"Undo"_s);
    EXPECT_EQ(menu->Count(), 9 + 1 + 11);
    // The elements show in the host's menu in the array's order.
    QStringList shown;
    // The first eleven cover the File group, the separator joining the groups and Undo, so an
    // element put in the wrong place at the seam shows here. Separators become "-" to match their
    // caption.
    for (QAction *a : top->submenu()->actions()) shown << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(shown.mid(0, 11), captions().mid(0, 11));

    // The View menu: two items, with the toolbar switches only when asked.
    auto *viewTop = ui::MenuItem::addTo(host->menuBar(), u"mnuView"_s, u"View"_s);
    // This local hides the fixture's view for the rest of the test. Each count needs a fresh
    // array, since another load on the same one appends.
    ui::MenuArray view(viewTop->addItem(u"mnuViewItems"_s, u"ViewItems"_s));
    ASSERT_TRUE(engine.LoadMenuBarView(&view, {}, false));
    EXPECT_EQ(view.Count(), 2);
    ui::MenuArray toggles(viewTop->addItem(u"mnuToggles"_s, u"Toggles"_s));
    ASSERT_TRUE(engine.LoadMenuBarView(&toggles, {}, true));
    EXPECT_EQ(toggles.Count(), 2 + 1 + 5);
    EXPECT_EQ(toggles.Item(7)->Caption(), u"Table"_s);
    EXPECT_EQ(toggles.Item(7)->Tag(), u"26"_s);

    // The HTML menu's separators come only after items: the first row of its
    // second block follows a separator.
    auto *htmlTop = ui::MenuItem::addTo(host->menuBar(), u"mnuHTML"_s, u"HTML"_s);
    ui::MenuArray html(htmlTop->addItem(u"mnuHTMLItems"_s, u"HTMLItems"_s));
    ASSERT_TRUE(engine.LoadMenuBarHTML(&html, {}));
    EXPECT_EQ(html.Count(), 14 + 4);
    EXPECT_EQ(html.Item(3)->Caption(), u"-"_s);
    EXPECT_EQ(html.Item(17)->Caption(), u"Reset Button"_s);
}

TEST_F(HtmlMenus, TheFontGroupPlacesItsComboBoxesOrBuildsDropDownsAndMenuEntries)
{
    writeAllPictures();
    QComboBox paragraph, fontName, fontSize;
    ASSERT_TRUE(engine.LoadToolBarFont(toolbar, &paragraph, &fontName, &fontSize, folder.path()));
    ASSERT_EQ(paragraph.count(), 16);
    EXPECT_EQ(paragraph.itemText(0), u"Normal"_s);
    EXPECT_EQ(paragraph.itemText(1), u"Normal"_s);
    EXPECT_EQ(paragraph.itemText(2), u"Formatted"_s);
    EXPECT_EQ(paragraph.itemText(15), u"Definition"_s);
    ASSERT_EQ(fontSize.count(), 7);
    EXPECT_EQ(fontSize.itemText(0), u"1"_s);
    EXPECT_EQ(fontSize.itemText(6), u"7"_s);
    // The families depend on the machine, so later counts are compared with fontName.count()
    // instead of a fixed number.
    EXPECT_GT(fontName.count(), 0);
    EXPECT_EQ(keys(), (QStringList{u"FormatBlock"_s, u"Bar1"_s, u"FontName"_s, u"Bar3"_s, u"FontSize"_s, u"Bar5"_s,
                                   u"Bold"_s, u"Italic"_s, u"Underline"_s}));
    const ui::ButtonPtr holder = toolbar->Buttons().Item(u"FontName"_s);
    EXPECT_EQ(holder->Style(), ui::tbrPlaceholder);
    EXPECT_EQ(holder->Tag(), u"11"_s);
    EXPECT_EQ(holder->ToolTipText(), u"Paragraph Format"_s);
    // The combo boxes stand on the toolbar, and survive its clearing.
    EXPECT_TRUE(toolbar->isAncestorOf(&fontName));
    toolbar->Buttons().Clear();
    EXPECT_FALSE(fontName.isVisible());
    EXPECT_EQ(fontName.parentWidget(), toolbar);
    // The boxes lose their parent so that the second build starts from a toolbar with no combo box
    // on it; fontName keeps its entries for the counts below.
    fontName.setParent(nullptr);
    paragraph.setParent(nullptr);
    fontSize.setParent(nullptr);

    // Without combo boxes: drop-down buttons whose entries carry name:value.
    ASSERT_TRUE(engine.LoadToolBarFont(toolbar, nullptr, nullptr, nullptr, folder.path()));
    const ui::ButtonPtr block = toolbar->Buttons().Item(u"FormatBlock"_s);
    EXPECT_EQ(block->Style(), ui::tbrDropdown);
    ASSERT_EQ(block->ButtonMenus().Count(), 16);
    // Entries count from 1 here and from 0 in the menu array below, so Heading 1, fifth in the
    // same list, is Item(5) on the button and Item(4) in the menu.
    EXPECT_EQ(block->ButtonMenus().Item(5)->Key(), u"FormatBlock:H1"_s);
    EXPECT_EQ(block->ButtonMenus().Item(5)->Text(), u"Heading 1"_s);
    EXPECT_EQ(toolbar->Buttons().Item(u"FontSize"_s)->ButtonMenus().Item(3)->Tag(), u"FontSize:3"_s);
    EXPECT_EQ(toolbar->Buttons().Item(u"FontName"_s)->ButtonMenus().Count(), fontName.count());

    // On a menu array: entries tagged name:value, then the three commands.
    ASSERT_TRUE(engine.LoadToolBarFont(menu, nullptr, nullptr, nullptr, folder.path()));
    EXPECT_EQ(menu->Item(0)->Tag(), u"FormatBlock:BODY"_s);
    EXPECT_EQ(menu->Item(4)->Caption(), u"Heading 1"_s);
    // Index of the first size: the 16 formats and then the families come before it, with no
    // separator between. With 40 families it is 56, and size 3 is at 58.
    const int sizes = 16 + fontName.count();
    EXPECT_EQ(menu->Item(sizes + 2)->Tag(), u"FontSize:3"_s);
    EXPECT_EQ(menu->Item(menu->UBound())->Caption(), u"Underline"_s);
}

TEST_F(HtmlMenus, AClickedItemGivesBackItsCommandAndAnythingElseRaisesTypeMismatch)
{
    writeAllPictures();
    engine.LoadToolBarFile(toolbar, folder.path());
    engine.LoadToolBarFont(toolbar, nullptr, nullptr, nullptr, folder.path());
    engine.LoadMenuBarEdit(menu, {});
    EXPECT_EQ(vy::clsHTMLEditor::GetItemCommandID(toolbar->Buttons().Item(u"Bold"_s)), 1);
    // The array was empty, so the Edit group starts at element 0 with Undo; a separator comes
    // first only when items are already there.
    EXPECT_EQ(vy::clsHTMLEditor::GetItemCommandID(menu->Item(0)), 27);
    EXPECT_EQ(vy::clsHTMLEditor::GetItemCommandID(u"84"_s), 84);
    // True only for a ComError with the type mismatch number. No throw or another number gives
    // false, and an exception of another type goes through and fails the test.
    const auto mismatch = [](const std::function<void()> &lookup) {
        try {
            lookup();
            return false;
        } catch (const com::ComError &e) {
            return e.number() == com::vbErrTypeMismatch;
        }
    };
    EXPECT_TRUE(mismatch([&] { vy::clsHTMLEditor::GetItemCommandID(toolbar->Buttons().Item(u"Bar3"_s)); }));
    // The entry's tag is FontSize:3, a name and a value, so there is no command number in it.
    EXPECT_TRUE(mismatch([&] {
        vy::clsHTMLEditor::GetItemCommandID(toolbar->Buttons().Item(u"FontSize"_s)->ButtonMenus().Item(3));
    }));
    EXPECT_TRUE(mismatch([&] { vy::clsHTMLEditor::GetItemCommandID(menu->Item(2)); }));
}

TEST_F(HtmlMenus, ItemsFollowTheCommandStatus)
{
    writeAllPictures();
    engine.LoadToolBarFont(toolbar, nullptr, nullptr, nullptr, folder.path());
    engine.LoadToolBarPositioning(toolbar, folder.path());
    engine.LoadMenuBarFormat(menu, {});
    type(u"Hello world"_s);
    // Selects "world" from its end, so the anchor stays at position 11 while the caret goes to 6.
    // The Shift+Home further down relies on that anchor.
    press(Qt::Key_Left, Qt::ShiftModifier, 5);
    engine.ExecuteCommand(1, false);
    const ui::ButtonPtr bold = toolbar->Buttons().Item(u"Bold"_s);
    const ui::ButtonPtr italic = toolbar->Buttons().Item(u"Italic"_s);
    const ui::ButtonPtr lock = toolbar->Buttons().Item(u"LockElement"_s);
    ui::MenuItem *boldItem = menu->Item(2);
    ui::MenuItem *separator = menu->Item(1);
    ASSERT_EQ(boldItem->Caption(), u"Bold"_s);
    separator->setEnabled(false);

    ASSERT_EQ(engine.QueryStatus(1), 7);
    engine.RefreshToolBar(toolbar);
    engine.RefreshToolMenu(menu);
    EXPECT_EQ(bold->Value(), ui::tbrPressed);
    EXPECT_TRUE(bold->Enabled());
    EXPECT_EQ(italic->Value(), ui::tbrUnpressed);
    EXPECT_TRUE(italic->Enabled());
    EXPECT_FALSE(lock->Enabled());  // not supported by the page
    EXPECT_TRUE(boldItem->Checked());
    EXPECT_FALSE(separator->Enabled());  // never touched

    // Over "Hello " and the bold "world" the state is mixed: enabled, not pressed.
    press(Qt::Key_Home, Qt::ShiftModifier);
    // The anchor is still at 11, so Shift+Home stretched the selection over the whole text. A
    // status of 11 keeps the items enabled as 7 does, but takes away the pressed look and the
    // check mark.
    ASSERT_EQ(engine.QueryStatus(1), 11);
    engine.RefreshToolBar(toolbar);
    engine.RefreshToolMenu(menu);
    EXPECT_EQ(bold->Value(), ui::tbrUnpressed);
    EXPECT_TRUE(bold->Enabled());
    EXPECT_FALSE(boldItem->Checked());
    EXPECT_TRUE(boldItem->Enabled());
    // RefreshItem takes a tag and returns its status; a name:value tag is no command number and
    // gives 0.
    EXPECT_EQ(engine.RefreshItem(u"1"_s), 11);
    EXPECT_EQ(engine.RefreshItem(u"FontSize:3"_s), 0);

    // The selector drop-downs mark the caret's entries.
    press(Qt::Key_End);
    engine.ExecuteCommand(10, false, u"Heading 2"_s);
    // With no combo boxes passed, the marks go on the toolbar's own drop-downs. A mark changes an
    // entry's text but not its key, so the lookups by key keep working.
    engine.RefreshParagraphStatus(toolbar, nullptr, nullptr, nullptr);
    const ui::ButtonPtr block = toolbar->Buttons().Item(u"FormatBlock"_s);
    EXPECT_EQ(block->ButtonMenus().Item(u"FormatBlock:H2"_s)->Text(), u"(*) Heading 2"_s);
    EXPECT_EQ(block->ButtonMenus().Item(u"FormatBlock:H1"_s)->Text(), u"Heading 1"_s);
    engine.ExecuteCommand(10, false, u"Heading 1"_s);
    // This refresh must take the mark off Heading 2 as well as put it on Heading 1, or both would
    // look current.
    engine.RefreshParagraphStatus(toolbar, nullptr, nullptr, nullptr);
    EXPECT_EQ(block->ButtonMenus().Item(u"FormatBlock:H2"_s)->Text(), u"Heading 2"_s);
    EXPECT_EQ(block->ButtonMenus().Item(u"FormatBlock:H1"_s)->Text(), u"(*) Heading 1"_s);
}

TEST_F(HtmlMenus, AStatusIsReadAgainAfterWhateverCanChangeIt)
{
    // Asked twice at one caret, a status is remembered; each of these
    // changes must show at the next question.
    EXPECT_EQ(engine.QueryStatus(27), 1);  // nothing to undo
    EXPECT_EQ(engine.QueryStatus(17), 1);  // nothing to paste
    EXPECT_EQ(engine.QueryStatus(1), 3);
    type(u"ab"_s);
    EXPECT_EQ(engine.QueryStatus(27), 3);
    // The clipboard changes without an edit or a caret move, so the 1 remembered from above has to
    // be dropped for another reason.
    QApplication::clipboard()->setText(u"x"_s);
    EXPECT_EQ(engine.QueryStatus(17), 3);
    engine.ExecuteCommand(1, false);  // bold for what is typed next
    EXPECT_EQ(engine.QueryStatus(1), 7);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // Asked first so that there is a 3 to remember; the format is then merged straight into the
    // view, past the engine's commands.
    EXPECT_EQ(engine.QueryStatus(2), 3);
    view->mergeCurrentCharFormat(italic);
    EXPECT_EQ(engine.QueryStatus(2), 7);
    engine.setEditMode(false);
    EXPECT_EQ(engine.QueryStatus(1), 1);
    engine.setEditMode(true);
    EXPECT_EQ(engine.QueryStatus(97), 3);
    engine.setDefaultCSSFile(u"file:///tmp/negozio.css"_s);
    EXPECT_EQ(engine.QueryStatus(97), 7);
}

TEST_F(HtmlMenus, NoRefreshTouchesTheItemsWhileACommandWaitsForTheUser)
{
    writeAllPictures();
    engine.LoadToolBarStandard(toolbar, folder.path());
    type(u"Hello world"_s);
    const ui::ButtonPtr cut = toolbar->Buttons().Item(u"Cut"_s);
    cut->setEnabled(false);
    bool busy = false;
    // Replaces the fixture's prompts with ones that run the callback while the find prompt is
    // open, so Busy() and the refresh are tried in the middle of ExecuteCommand. The results are
    // checked once the command has returned.
    ui::setPrompts(std::make_shared<vytest::WhileAskedToFind>([&] {
        busy = engine.Busy();
        engine.RefreshToolBar(toolbar);
    }));
    engine.ExecuteCommand(21, true);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(cut->Enabled());
    // Afterwards the selection the find made enables Cut.
    engine.RefreshToolBar(toolbar);
    EXPECT_TRUE(cut->Enabled());
}

} // namespace
