// The main window's "Formato PDF" items on the sales section, on each
// engine: "Stampa / Anteprima..." writes the current sale under its title
// in the tables' folder, or the selected sales into one file named after
// the table once the count is confirmed; "Invia e-mail..." hands the file
// to the desktop's mail program for the customer's first address. A machine
// with no program for PDF files is told where the file is.

#include "MainWindowPdf.h"

#include "quorvik/ui/rules/modGlobal_printPDF.h"
#include "printing/frmCustomReportPreview.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/tests/DesktopOpens.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"

#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;
namespace global = quorvik::modGlobal;

// Each test gets a fresh fixture object, so the prompts and the opened files counted below belong
// to that test alone, though they add up over the commands it runs.
class MainPdf : public qvtest::MainWindowPdf {
protected:
    void SetUp() override
    {
        MainWindowPdf::SetUp();
        useType(1);
        qvtest::addSaleProfile(*table(u"TabProspettiStampa"_s), cn);
    }
    // Confirms one paid FATTURA for customer C1 and returns its number. The number is read back
    // from the stored row by the OID that confirm() gives, so the tests compare with what the
    // archive holds.
    QString invoice()
    {
        auto s = sale("C1", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(u"CONTANTI"_s);
        const com::Variant oid = s->confirm();
        return stored("Vendite", oid)->ColValueStr(u"Numero"_s);
    }
    ui::DataGrid *grid() { return view().dgView->grid(); }
    kftest::DesktopOpens viewer;
};

TEST_P(MainPdf, TheCurrentSaleGoesUnderItsTitleAndTheSelectedOnesIntoOneFileOfTheTable)
{
    QStringList numbers;
    for (int i = 0; i < 3; ++i) numbers << invoice();
    show(u"Vendite"_s);
    ASSERT_EQ(shown("Numero").size(), 3);
    auto &rows = view().m_objCurDataSource;
    ASSERT_TRUE(rows->RowFirst());
    // Only the current row is set and nothing is selected, which leads the command to the single
    // sale and its own file, without a question.
    grid()->setBookmark(rows->Bookmark());
    // Read from the row itself, so the test does not depend on the order in which the view sorts
    // the three sales.
    const QString current = rows->ColValueStr(u"Numero"_s);

    ASSERT_TRUE(window->frame().runCommand(u"mnuPDFPrint"_s));

    const QString one = out(u"Vendite/FATTURA N "_s + current + u" DEL 14-03-2026 (Rossi Mario).PDF"_s);
    EXPECT_EQ(qvtest::pdfText(one), u"VENDITA "_s + current);
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(viewer.opened, QStringList{one}) << "the one file is opened";

    std::vector<com::Variant> all;
    // Collects one bookmark per row, three here. The walk moves the view's own data source off the
    // row made current above.
    for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext()) all.push_back(rows->Bookmark());
    grid()->selBookmarks().assign(all);
    // The answer is queued first because the question comes up while the command runs.
    prompts->answerMsgBox(ui::vbYes);

    ASSERT_TRUE(window->frame().runCommand(u"mnuPDFPrint"_s));

    // The prompts were not cleared after the first print, so a count of one also shows that the
    // single sale asked nothing.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi la stampa dei 3 documenti ?"_s);
    const QString text = qvtest::pdfText(out(u"Vendite.PDF"_s));
    for (const QString &n : numbers) EXPECT_TRUE(text.contains(u"VENDITA "_s + n)) << text.toStdString();
    // One opening for each command: the three selected sales add a single file, not three.
    EXPECT_EQ(viewer.opened.size(), 2);
}

TEST_P(MainPdf, WithNoProgramForPdfTheSaleIsWrittenAndThePersonToldWhereAndShownItsFolder)
{
    const QString number = invoice();
    show(u"Vendite"_s);
    ASSERT_TRUE(view().m_objCurDataSource->RowFirst());
    grid()->setBookmark(view().m_objCurDataSource->Bookmark());
    viewer.typesWithoutProgram = {u"application/pdf"_s};

    ASSERT_TRUE(window->frame().runCommand(u"mnuPDFPrint"_s));

    const QString file = out(u"Vendite/FATTURA N "_s + number + u" DEL 14-03-2026 (Rossi Mario).PDF"_s);
    EXPECT_EQ(qvtest::pdfText(file), u"VENDITA "_s + number);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Apertura file PDF non riuscita:\r"_s + file);
    // The list must match whole, so a recorded opening of the PDF itself would fail here too.
    EXPECT_EQ(viewer.opened, QStringList{QFileInfo(file).absolutePath()}) << "its folder instead of the file";
}

TEST_P(MainPdf, TheMailGoesWithItsSubjectAndFileToTheCustomersFirstAddress)
{
    auto customer = table(u"Clienti"_s)->GetDataSource(cn, u"Codice='C1'"_s);
    customer->EditRow();
    // Two addresses, one per line. The exact argument list expected below leaves no room for the
    // second.
    customer->setColValue(u"EMail"_s, com::Variant(u"rossi@example.it\r\nmario@example.it"_s));
    customer->UpdateRow();
    const QString number = invoice();
    show(u"Vendite"_s);
    auto &rows = view().m_objCurDataSource;
    ASSERT_TRUE(rows->RowFirst());
    grid()->setBookmark(rows->Bookmark());
    const QString title = global::GetDocumentTitle(rows, false);

    ASSERT_TRUE(window->frame().runCommand(u"mnuPDFeMail"_s));

    const QString file = out(u"Vendite/FATTURA N "_s + number + u" DEL 14-03-2026 (Rossi Mario).PDF"_s);
    EXPECT_EQ(mailed(), (QStringList{u"--utf8"_s, u"--subject"_s, title, u"--attach"_s, file, u"rossi@example.it"_s}));
    EXPECT_EQ(qvtest::pdfText(file), u"VENDITA "_s + number);
    EXPECT_TRUE(viewer.opened.isEmpty()) << "a mailed file is not opened";
}

TEST_P(MainPdf, TheCustomPreviewRunsTheViewsProfileOverItsRowsAndWithoutAViewBeeps)
{
    invoice();
    invoice();
    int pages = 0;
    // The handler stands in for showing the preview and writes to a local variable by reference,
    // so it is removed right after the command, before that variable goes away. If it is never
    // called, pages stays 0 and the check fails.
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &preview) {
        pages = preview.PageCount();
        return QString();
    });
    show(u"Vendite"_s);

    ASSERT_TRUE(window->frame().runCommand(u"mnuCustomPrintPreview"_s));
    printing::frmCustomReportPreview::setShowHandler({});

    EXPECT_EQ(pages, 2) << "one module a sale, a module a page";
    EXPECT_TRUE(prompts->msgBoxes().empty());

    // With its data source gone the view has nothing to print: the command is still handled and
    // returns true, but answers with one beep more than before.
    view().m_objCurDataSource.reset();
    const int beeps = prompts->beeps();
    ASSERT_TRUE(window->frame().runCommand(u"mnuCustomPrint"_s));
    EXPECT_EQ(prompts->beeps(), beeps + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainPdf, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

#include "test_main_pdf.moc"
