// The page editor's pages: one written from scratch with keys and commands,
// saved, closed and opened again; one from elsewhere saved unchanged where it
// was not touched; the save and save as rules, the style sheet, find, the
// block formats and the data-control placeholders' numbering.

#include "HtmlEngineFixture.h"

#include <QRegularExpression>
#include <QTextBlock>

namespace {

using namespace Qt::StringLiterals;

// Drives the engine as a user would: keys go to the text view, numbered commands and format calls
// to the engine, and results are read from engine.HTML(), from the saved file or from the recorded
// prompts. An answer is queued before the command that asks for it, since the question is raised
// inside ExecuteCommand; an input box without one counts as cancelled. The records pile up until
// prompts->clear(), so loops clear them before counting again. The caret matters throughout, as
// inserts and formats act where the last key press left it.
class HtmlPages : public vytest::HtmlEngineFixture {};

TEST_F(HtmlPages, APageWrittenFromScratchIsSavedAndReopenedWithItsStructure)
{
    // A heading.
    type(u"Listino"_s);
    engine.ChangeFormat(u"Heading 1"_s);
    press(Qt::Key_Return);
    // Set explicitly, so that the next paragraph does not depend on the format Return carries over
    // from the heading.
    engine.ChangeFormat(u"Normal"_s);
    // A bold and coloured word.
    type(u"Prezzi "_s);
    type(u"nuovi"_s);
    press(Qt::Key_Left, Qt::ShiftModifier, 5);
    engine.ExecuteCommand(1, false);
    engine.ChangeForeColor(u"#C00000"_s);
    // End drops the selection first; Return on the selected word would replace it.
    press(Qt::Key_End);
    press(Qt::Key_Return);
    // A numbered list of two items.
    engine.ExecuteCommand(72, false);
    type(u"uno"_s);
    press(Qt::Key_Return);
    type(u"due"_s);
    press(Qt::Key_Return);
    // The Return before this opened an empty third item. The same command turns the list off
    // there, so only "uno" and "due" are saved as items.
    engine.ExecuteCommand(72, false);
    // A link, a table with two merged cells, a placeholder of each of two kinds.
    engine.ExecuteCommand(68, false, u"http://www.example.it/"_s);
    press(Qt::Key_Return);
    engine.ExecuteCommand(59, false);
    press(Qt::Key_Up);
    engine.ExecuteCommand(60, false);  // a third row under the caret's
    engine.ExecuteCommand(62, false);  // a third column
    type(u"A"_s);
    // The first step selects the A and the second crosses into the neighbouring cell, so two cells
    // are selected and the merge becomes available. It shows as colspan=2 in the saved page.
    press(Qt::Key_Left, Qt::ShiftModifier, 2);
    EXPECT_EQ(engine.QueryStatus(66), 3);
    engine.ExecuteCommand(66, false);
    press(Qt::Key_End, Qt::ControlModifier);
    engine.ExecuteCommand(89, false);
    engine.ExecuteCommand(94, false);
    // The style sheet.
    prompts->answerInputBox(u"/srv/pagine/stile.css"_s);
    engine.ExecuteCommand(97, false);
    EXPECT_EQ(engine.DefaultCSSFile(), u"file:///srv/pagine/stile.css"_s);
    EXPECT_EQ(engine.QueryStatus(97), 7);

    const QString target = path(u"listino"_s);
    prompts->answerInputBox(target);
    engine.ExecuteCommand(85, false);
    ASSERT_EQ(engine.CurrentFilePath(), target + u".htm"_s);
    const QString saved = read(target + u".htm"_s);
    EXPECT_EQ(saved, engine.HTML());
    EXPECT_TRUE(wellFormedHtml(saved)) << saved.toStdString();
    for (const QString &part : {u"<h1>Listino</h1>"_s, u"<b>"_s, u"color=\"#c00000\""_s,
                                u"<ol><li>uno</li><li>due</li></ol>"_s, u"<a href=\"http://www.example.it/\">"_s,
                                u"colspan=2"_s, u"id=\"VyDataGrid1\""_s, u"id=\"VyDBDataTree1\""_s,
                                u"<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///srv/pagine/stile.css\">"_s})
        EXPECT_TRUE(saved.contains(part)) << part.toStdString() << "\n" << saved.toStdString();
    EXPECT_EQ(saved.count(u"<tr>"_s), 3) << saved.toStdString();

    // Closed and opened again in a new editor: the same page.
    vytest::HtmlEngineFixture::TearDown();
    SetUp();
    engine.OpenPage(target + u".htm"_s, {});
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(engine.HTML(), saved);
    EXPECT_EQ(engine.DefaultCSSFile(), u"file:///srv/pagine/stile.css"_s);
    // The next placeholder of a kind on the page takes the next number.
    QString id;
    engine.InsertDataControl(u"VyDataGrid"_s, id, 150);
    EXPECT_EQ(id, u"VyDataGrid2"_s);
}

TEST_F(HtmlPages, APageFromElsewhereKeepsWhatTheEditorDidNotTouch)
{
    const QByteArray page =
        "<html><head><title>Negozio</title><meta name=\"author\" content=\"Rossi\">"
        "<script type=\"text/javascript\">var n = 1 < 2 && true;</script></head>"
        "<body bgcolor=\"#ffffff\"><p>Benvenuti</p>"
        "<iframe src=\"http://www.example.it/offerte.htm\" width=\"300\" height=\"100\"></iframe>"
        "<form action=\"/ordina\" method=\"post\"><input type=\"text\" name=\"qta\" data-x=\"7\">"
        "<select name=\"taglia\"><option>S</option><option selected>M</option></select></form>"
        "<!-- nota per il grafico --><script>document.title = 'x';</script></body></html>";
    write(path(u"negozio.htm"_s), page);
    engine.OpenPage(path(u"negozio.htm"_s), {});
    // Nothing of the page ran or was fetched: the title is the page's own.
    EXPECT_EQ(view->page().title(), u"Negozio"_s);
    press(Qt::Key_Home, Qt::ControlModifier);
    type(u"Ciao "_s);
    engine.ExecuteCommand(84, false);  // the page's own file, through its address
    // Neither opening the page nor saving it through its address sets CurrentFilePath.
    EXPECT_TRUE(engine.CurrentFilePath().isEmpty());
    const QString saved = read(path(u"negozio.htm"_s));
    // One edit is expected, "Ciao" in the first paragraph. The other fragments must come back
    // character for character, including the bare < and && in the script, the data-x attribute and
    // the comment.
    for (const QString &kept :
         {u"<meta name=\"author\" content=\"Rossi\">"_s, u"var n = 1 < 2 && true;"_s,
          u"<iframe src=\"http://www.example.it/offerte.htm\" width=\"300\" height=\"100\"></iframe>"_s,
          u"<input type=\"text\" name=\"qta\" data-x=\"7\">"_s, u"<option selected>M</option>"_s,
          u"<!-- nota per il grafico -->"_s, u"<script>document.title = 'x';</script>"_s,
          u"<body bgcolor=\"#ffffff\">"_s, u"<p>Ciao Benvenuti</p>"_s})
        EXPECT_TRUE(saved.contains(kept)) << kept.toStdString() << "\n" << saved.toStdString();
}

TEST_F(HtmlPages, SaveAsAsksForACompletePathAndBeforeReplacingAnotherFile)
{
    type(u"abc"_s);
    struct Case {
        QString answer;
        QString written;      ///< the file written, empty: none
        bool message;         ///< the invalid-name message
    };
    const QString dir = folder.path();
    // A full path gets .htm added, and an upper-case .HTM does not count as having it, so HOME.HTM
    // becomes HOME.HTM.htm. A bare name and a relative path are both refused with the message. An
    // empty answer is a cancel and raises no message.
    const Case cases[] = {
        {dir + u"/home"_s, dir + u"/home.htm"_s, false},
        {dir + u"/HOME.HTM"_s, dir + u"/HOME.HTM.htm"_s, false},
        {u"home.htm"_s, {}, true},
        {u"pagine/home.htm"_s, {}, true},
        {{}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        prompts->clear();
        prompts->answerInputBox(c.answer);
        engine.ExecuteCommand(85, false);
        ASSERT_EQ(prompts->inputBoxes().size(), 1u);
        EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"Save file as"_s);
        EXPECT_EQ(prompts->msgBoxes().size(), c.message ? 1u : 0u);
        if (c.message) EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Invalid file name, complete path is required..."_s);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(read(c.written), engine.HTML());
            EXPECT_EQ(engine.CurrentFilePath(), c.written);
        }
    }
    // Another existing file: No keeps it, Yes replaces it.
    write(path(u"altro.htm"_s), "vecchio");
    prompts->clear();
    prompts->answerInputBox(path(u"altro.htm"_s));
    // A second question arises only because altro.htm exists: the two new names in the table above
    // were written without a message box.
    prompts->answerMsgBox(ui::vbNo);
    engine.ExecuteCommand(85, false);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Replace file ?"_s);
    EXPECT_EQ(read(path(u"altro.htm"_s)), u"vecchio"_s);
    prompts->answerInputBox(path(u"altro.htm"_s));
    prompts->answerMsgBox(ui::vbYes);
    engine.ExecuteCommand(85, false);
    EXPECT_EQ(read(path(u"altro.htm"_s)), engine.HTML());
    // Save writes the known file again, without asking.
    EXPECT_EQ(engine.QueryStatus(84), 3);
    type(u"d"_s);
    prompts->clear();
    engine.ExecuteCommand(84, false);
    EXPECT_TRUE(prompts->inputBoxes().empty());
    EXPECT_TRUE(read(path(u"altro.htm"_s)).contains(u"abcd"_s));
}

TEST_F(HtmlPages, APageThatIsNotAnHtmlFileIsSavedThroughTheFileDialog)
{
    write(path(u"note.txt"_s), "<p>appunti</p>");
    engine.OpenPage(path(u"note.txt"_s), {});
    // The content is HTML, so it is the .txt name that brings up the file dialog in place of the
    // input box.
    engine.ExecuteCommand(85, false);
    EXPECT_TRUE(prompts->inputBoxes().empty());
    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].kind, ui::FileDialogRequest::Kind::Save);
}

TEST_F(HtmlPages, AMissingFileOrANetworkAddressLeavesThePageAsItWas)
{
    type(u"resta"_s);
    const QString before = engine.HTML();
    for (const QString &where : {path(u"manca.htm"_s), u"http://www.example.it/pagina.htm"_s}) {
        prompts->clear();
        engine.OpenPage(where, {});
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << where.toStdString();
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(where));
        // Compared after each failure, since a page emptied before the new one could be read would
        // have lost its text here.
        EXPECT_EQ(engine.HTML(), before);
    }
}

TEST_F(HtmlPages, FindStartsAtTheTopEveryTimeAndRemembersTheText)
{
    type(u"uno due uno"_s);
    prompts->answerInputBox(u"UNO"_s);
    engine.ExecuteCommand(21, false);
    // The caret stood after the last letter and the second "uno" starts at 8, so a hit at 0 shows
    // that the search began at the top. "UNO" finding "uno" shows that case is ignored.
    EXPECT_EQ(view->textCursor().selectionStart(), 0);
    EXPECT_EQ(view->textCursor().selectedText(), u"uno"_s);
    press(Qt::Key_End);
    prompts->answerInputBox(u"uno"_s);
    engine.ExecuteCommand(21, false);
    // The default is the text last asked for, "UNO" as typed, not the "uno" that was found.
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, u"UNO"_s);
    EXPECT_EQ(view->textCursor().selectionStart(), 0);
    // A cancelled prompt searches nothing and forgets the text.
    press(Qt::Key_End);
    // No answer is queued, which counts as a cancel, so the next prompt opens empty instead of
    // offering "uno".
    engine.ExecuteCommand(21, false);
    EXPECT_FALSE(view->textCursor().hasSelection());
    engine.ExecuteCommand(21, false);
    EXPECT_TRUE(prompts->inputBoxes().back().defaultText.isEmpty());
}

TEST_F(HtmlPages, TheBlockFormatFollowsTheCaretAndChangesByTagOrName)
{
    struct Case {
        QString format;
        QString shown;   ///< GetBlockFormat afterwards
    };
    // Each row starts from the block the previous one left, so their order matters: Quote changes
    // nothing and still shows Heading 2 from the row before. Tags such as h1 and names such as
    // Heading 2 both work, and "normal" leaves the numbered list again.
    const Case cases[] = {
        {u"h1"_s, u"Heading 1"_s}, {u"Heading 2"_s, u"Heading 2"_s}, {u"Quote"_s, u"Heading 2"_s},
        {u"pre"_s, u"Formatted"_s}, {u"Numbered List"_s, u"Numbered List"_s},
        {u"normal"_s, u"Normal"_s}, {u"address"_s, u"Address"_s},
    };
    type(u"riga"_s);
    EXPECT_EQ(engine.GetBlockFormat(), u"Normal"_s);
    for (const Case &c : cases) {
        engine.ChangeFormat(c.format);
        EXPECT_EQ(engine.GetBlockFormat(), c.shown) << c.format.toStdString();
    }
    EXPECT_EQ(body(), u"<address>riga</address>"_s);
}

TEST_F(HtmlPages, PlaceholdersAreNumberedAfterTheHighestOfTheirKind)
{
    write(path(u"segnaposto.htm"_s),
          "<html><body><div id=\"VyDataPanel1\" class=\"VyDataPanel\"></div>"
          "<div id=\"VyDataPanel3\" class=\"VyDataPanel\"></div>"
          "<div id=\"VyDataPanelTotale\" class=\"VyDataPanel\"></div>"
          "<div id=\"VyDataGrid7\" class=\"VyDataGrid\"></div></body></html>");
    engine.OpenPage(path(u"segnaposto.htm"_s), {});
    press(Qt::Key_End, Qt::ControlModifier);
    // The highest VyDataPanel number is 3, so the next is 4: the gap at 2 is not filled,
    // VyDataPanelTotale has no number to count, and the 7 belongs to another kind. No
    // VyDataSelection is on the page yet, so that one starts at 1.
    engine.ExecuteCommand(88, false);
    engine.ExecuteCommand(91, false);
    const QString html = engine.HTML();
    EXPECT_TRUE(html.contains(u"<div id=\"VyDataPanel4\" style=\"width:200;height:150;border: dotted 2px gray\""_s)) << html.toStdString();
    // The inner element builds its id on the placeholder's, so both must carry the same new
    // number.
    EXPECT_TRUE(html.contains(u"id=\"VyDataPanel4_Image\""_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"<div id=\"VyDataSelection1\" style=\"width:200;height:30;"_s)) << html.toStdString();
    // The placeholders read are written back as they were.
    EXPECT_TRUE(html.contains(u"<div id=\"VyDataPanelTotale\" class=\"VyDataPanel\"></div>"_s)) << html.toStdString();
}

TEST_F(HtmlPages, AStyleSheetIsChangedInPlaceAndNeverRemovedByTheCommand)
{
    write(path(u"stile.htm"_s),
          "<html><head><link rel=\"stylesheet\" href=\"vecchio.css\"></head><body><p>x</p></body></html>");
    engine.OpenPage(path(u"stile.htm"_s), {});
    EXPECT_EQ(engine.DefaultCSSFile(), u"vecchio.css"_s);
    // An empty answer to the command leaves the address alone, whereas the setter at the end of
    // the test does empty it.
    prompts->answerInputBox({});
    engine.ExecuteCommand(97, false);
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, u"vecchio.css"_s);
    EXPECT_EQ(engine.DefaultCSSFile(), u"vecchio.css"_s);
    prompts->answerInputBox(u"nuovo.css"_s);
    engine.ExecuteCommand(97, false);
    EXPECT_EQ(engine.HTML().count(u"<link"_s), 1);
    EXPECT_EQ(engine.DefaultCSSFile(), u"nuovo.css"_s);
    // Set in code, an empty address empties the link's.
    engine.setDefaultCSSFile({});
    EXPECT_TRUE(engine.HTML().contains(u"href=\"\""_s));
}

} // namespace
