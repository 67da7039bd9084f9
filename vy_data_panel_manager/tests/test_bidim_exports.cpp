// The cross table's exports on the tests' own archive, both engines: the
// web page written cell by cell and opened in the browser, the spreadsheet
// file with numbers as numbers, an export stopped by Escape that still ends
// its page, and a temporary folder that is not there.

#include "BidimArchive.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "testing/ScopedEnvironment.h"
#include "testing/XlsxCells.h"

#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"

#include "com/Runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using kftest::cellRef;
using vytest::BidimArchive;

// Exports a small filtered cross table through the format prompt or the export menu, then checks
// the file written and what the desktop fixture was asked to open. The temporary folder is
// redirected to a directory owned by the fixture, which is how a test knows the page's path and
// can read it back. Prompt answers and menu choices are set up before the call that uses them. The
// expected page is put together from shared head, row and end strings, so a stopped export is
// described by leaving a row out.
class BidimExports : public BidimArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the macro makes this
        // one return too instead of binding on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        ASSERT_TRUE(temp.isValid());
        form.show();
        ui::testing::settle();
        // The purchases (department A): Dadi 4 in 2025, Viti 7 in 2024, empty elements hidden.
        bind(sales(u"Reparto='A'"_s), u"Qta"_s, u"Anno"_s, u"Prodotto"_s, oxyNone, oxyAll);
    }
    QString page() const { return QDir(temp.path()).filePath(u"BiDimData.htm"_s); }
    QString pageText() const
    {
        // A page that cannot be opened reads as an empty string, so the comparison with the
        // expected text fails.
        QFile f(page());
        return f.open(QIODevice::ReadOnly) ? vb::fromAnsi(f.readAll()) : QString();
    }

    // Must stay declared before tmpDir, whose initializer takes this directory's path. Members are
    // destroyed in reverse order, so the override ends before the directory is removed.
    QTemporaryDir temp;
    quorviktest::ScopedEnv noTemp{"TEMP", QByteArray()};
    quorviktest::ScopedEnv noTmp{"TMP", QByteArray()};
    quorviktest::ScopedEnv tmpDir{"TMPDIR", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
};

const QString kPageHead = u"<HTML><HEAD>\r\n"
                          "<LINK href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                          "</HEAD><BODY>\r\n"
                          "<TABLE ID=\"Movimenti_BiDim\" BORDER=1>\r\n"_s;
const QString kPageEnd = u"</TABLE><BR>\r\n</BODY></HTML>\r\n"_s;
// Three columns: the classes alternate over the whole table, not per row.
const QString kRow0 = u"<TR CLASS=\"DataRow\">\r\n<TD CLASS=\"DataCol\" >PRODOTTO / ANNO</TD>"
                      "<TD CLASS=\"AltDataCol\" ALIGN=CENTER>2025</TD><TD CLASS=\"DataCol\" ALIGN=CENTER>2024</TD>"
                      "</TR>\r\n"_s;
// Cells count on through the table: row 1 starts at cell 3, which is odd and so AltDataCol, and
// row 2 at cell 6, even and so DataCol. An empty cell is written as &nbsp;.
const QString kRow1 = u"<TR CLASS=\"AltDataRow\">\r\n<TD CLASS=\"AltDataCol\" >Dadi</TD>"
                      "<TD CLASS=\"DataCol\" ALIGN=CENTER>4</TD><TD CLASS=\"AltDataCol\" ALIGN=CENTER>&nbsp;</TD>"
                      "</TR>\r\n"_s;
const QString kRow2 = u"<TR CLASS=\"DataRow\">\r\n<TD CLASS=\"DataCol\" >Viti</TD>"
                      "<TD CLASS=\"AltDataCol\" ALIGN=CENTER>&nbsp;</TD><TD CLASS=\"DataCol\" ALIGN=CENTER>7</TD>"
                      "</TR>\r\n"_s;

TEST_P(BidimExports, TheWebPageHoldsEveryCellAsShownAndOpensInTheBrowser)
{
    // Pins the bound table first, so a later mismatch in the page points at the export and not at
    // the data.
    ASSERT_EQ(texts(), "PRODOTTO / ANNO|2025|2024\nDadi|4|\nViti||7");
    prompts->answerMsgBox(ui::vbNo);

    grid->ExportGrid();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Vuoi esportare i dati in Microsoft Excel ?\r\r(premi [No] per esportare nel browser predefinito)"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(pageText(), kPageHead + kRow0 + kRow1 + kRow2 + kPageEnd);
    EXPECT_EQ(desktop.opened, QStringList{page()});
    EXPECT_TRUE(grid->InternalGrid()->isEnabled()) << "the busy state is over";

    // The second export asks again; the count of opened files staying at 1 shows that Cancel ends
    // it.
    prompts->answerMsgBox(ui::vbCancel);
    grid->ExportGrid();
    EXPECT_EQ(desktop.opened.size(), 1) << "Cancel exports nothing";
}

TEST_P(BidimExports, WithNoProgramForWebPagesThePageIsWrittenAndThePersonToldWhere)
{
    desktop.typesWithoutProgram = {u"text/html"_s};
    prompts->answerMsgBox(ui::vbNo);

    grid->ExportGrid();

    // The text is complete even though nothing could open it: the file stays on disk for the path
    // named in the second message.
    EXPECT_EQ(pageText(), kPageHead + kRow0 + kRow1 + kRow2 + kPageEnd);
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt,
              u"Nessun programma del sistema ha potuto aprire il file esportato, che si trova in:\r\r"_s + page());
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_P(BidimExports, EscapeStopsThePageAfterTheRowsWrittenAndTheRestOfItIsWritten)
{
    // Escape is already down when the export starts. Two refusals to stop are followed by a Yes,
    // and the page then holds rows 0 and 1 but not row 2.
    keyboard->press(ui::vbKeyEscape);
    for (ui::VbMsgBoxResult a : {ui::vbNo, ui::vbNo, ui::vbYes}) prompts->answerMsgBox(a);

    popups->choose(u"mnuExportGrid_HTML"_s);
    grid->ShowExportMenu();
    // The menu's export may still be pending when ShowExportMenu returns, so the events are run
    // until the page has been opened.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.opened.isEmpty(); }));

    // Row 2 is missing but the closing tags are there, so a stopped page is still a whole
    // document.
    EXPECT_EQ(pageText(), kPageHead + kRow0 + kRow1 + kPageEnd);
    EXPECT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi interrompere ?"_s);
}

TEST_P(BidimExports, TheSheetTakesNumbersAsNumbersAndTheRestAsTexts)
{
    prompts->answerMsgBox(ui::vbYes);

    grid->ExportGrid();

    ASSERT_EQ(desktop.opened.size(), 1);
    // Reads back the very file handed to the desktop. Cell references are zero-based row and
    // column; the prefix tells a number (n:) from a text (s:).
    const auto cells = kftest::xlsxCells(desktop.opened[0]);
    EXPECT_EQ(cells.value(cellRef(0, 0)), "s:PRODOTTO / ANNO");
    EXPECT_EQ(cells.value(cellRef(0, 1)), "n:2025") << "a header that reads as a number is one";
    EXPECT_EQ(cells.value(cellRef(1, 0)), "s:Dadi");
    EXPECT_EQ(cells.value(cellRef(1, 1)), "n:4");
    EXPECT_EQ(cells.value(cellRef(2, 2)), "n:7");
    EXPECT_FALSE(cells.value(cellRef(1, 2)).startsWith(QLatin1String("n:"))) << "an empty cell stays a text";
}

TEST_P(BidimExports, NoTemporaryFolderEndsTheExportWithItsMessage)
{
    // Overrides the fixture's TMPDIR for this test body only, with a path under the valid
    // directory that nobody creates.
    const quorviktest::ScopedEnv gone{"TMPDIR", QDir(temp.path()).filePath(u"missing"_s).toLocal8Bit()};

    popups->choose(u"mnuExportGrid_EXCEL"_s);
    grid->ShowExportMenu();
    // Waits for the first failure to be reported before starting the second export, which keeps
    // the two messages in the order compared below.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !forms->calls.isEmpty(); }));
    prompts->answerMsgBox(ui::vbNo);
    grid->ExportGrid();

    EXPECT_EQ(vytest::lines(forms->calls), "ShowException Esportazione in MS Excel non riuscita...\n"
                                           "ShowException Esportazione in HTML non riuscita...");
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(grid->InternalGrid()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimExports, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
