// The fixed list layouts of the main window's views: the layout a table and
// section take, the articles' list printed from the menu on the PDF printer
// with its page numbers and totals read back from the file, the free
// articles' list without its code column, the landscape list of parties in
// a maximised preview, the company header of the Ri.Ba. list, and a view
// without layout or profiles offered to the browser.

#include "MainWindowPdf.h"
#include "../../support/SharedChecks.h"

#include "kestrel_forms/common/frmDataSave.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "quorvik/ui/printing/FixedLayouts.h"
#include "quorvik/ui/rules/modGlobal_printDataView.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "com/Runtime.h"
#include "printing/BandedReport.h"
#include "printing/frmCustomReportPreview.h"
#include "ui/testing/UiTestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
namespace global = quorvik::modGlobal;

TEST(FixedLayoutChoice, ByTableAndSectionExactly)
{
    // codeRemoved tells whether the chosen layout is to be shown without its code column.
    struct Case {
        const char16_t *table, *key, *layout;
        bool codeRemoved;
    };
    // Table and section decide together: "Articoli Venduti Liberi" has a layout under
    // DettagliVenditeLib and none under DettagliVendite. An unknown section of Articoli falls back
    // to drArticoli, while one of PrimaNota gives an empty name, meaning no fixed layout. The code
    // column goes where free articles borrow a layout, but not in drArticoliLiberi.
    const Case cases[] = {
        {u"Clienti", u"Qualsiasi", u"drClientiFornitori", false},
        {u"Vettori", u"Vettori", u"drClientiFornitori", false},
        {u"ArticoliLiberi", u"Situazione Magazzino Liberi", u"drRiepilogoArticoli", true},
        {u"ArticoliLiberi", u"Inventario Articoli Liberi", u"drInventarioMagazzino", true},
        {u"ArticoliLiberi", u"Ricalcolo Imponibile Articoli Liberi", u"drImponibileMagazzino", true},
        {u"ArticoliLiberi", u"Articoli Liberi", u"drArticoliLiberi", false},
        {u"Articoli", u"Situazione Magazzino", u"drRiepilogoArticoli", false},
        {u"Articoli", u"Ricalcolo Inventario Magazzino", u"drInventarioMagazzino", false},
        {u"Articoli", u"Articoli Fornitore", u"drArticoliFornitore", false},
        {u"Articoli", u"situazione magazzino", u"drArticoli", false}, // exact, case included
        {u"Forniture", u"Forniture", u"drForniture", false},
        {u"PrimaNota", u"Lista Prima Nota", u"drPrimanota", false},
        {u"PrimaNota", u"Lista Mastrino (Cliente/Fornitore)", u"", false},
        {u"DettagliPagamentiCliente", u"Lista Ri.Ba. (Data Scadenza)", u"drListaRiBa", false},
        {u"DettagliPagamentiCliente", u"Pagamenti", u"", false},
        {u"VenditeAccompagnatorie", u"Lista Corrispettivi Vendite", u"drCorrispettivi", false},
        {u"Vendite", u"Fatture", u"drVendite", false},
        {u"DettagliVendite", u"Dettagli Corrispettivi Vendite", u"drCorrispettiviDettagli", false},
        {u"DettagliVendite", u"Articoli Venduti Liberi", u"", false},
        {u"DettagliVenditeLib", u"Dettagli Corrispettivi Liberi Vendite", u"drCorrispettiviDettagli", false},
        {u"DettagliVenditeLib", u"Articoli Venduti Liberi", u"drArticoliVenduti", true},
        {u"DettagliVenditeLib", u"Imponibile Vendite Liberi", u"drImponibileVendite", true},
        {u"Operatori", u"Operatori", u"", false},
    };
    for (const Case &c : cases) {
        const auto choice = quorvik::ChooseFixedLayout(QString::fromUtf16(c.table), QString::fromUtf16(c.key));
        EXPECT_EQ(choice.layout, QString::fromUtf16(c.layout)) << QString::fromUtf16(c.key).toStdString();
        EXPECT_EQ(choice.codeRemoved, c.codeRemoved) << QString::fromUtf16(c.key).toStdString();
    }
}

TEST(FixedLayoutInstances, TheFreeArticlesChangeDoesNotOutliveItsOpeningAndTheSelectionTextReplacesTheDesign)
{
    // FixedLayout hands out a reference to a kept instance, so what is changed through it lasts
    // until the layout is fetched again.
    printing::BandedReport &report = quorvik::FixedLayout(u"drArticoliVenduti"_s);
    quorvik::InitializeFixedLayout(report, {});
    quorvik::RemoveCodeColumn(report);
    auto &title = report.Section(u"SectionTitle"_s);
    auto &detail = report.Section(u"SectionDetail"_s);
    EXPECT_FALSE(title.control(u"lblCodice"_s).visible);
    // The description heading takes the place of the hidden code heading, so no gap is left at the
    // left edge.
    EXPECT_EQ(title.control(u"lblDescrizione"_s).left, title.control(u"lblCodice"_s).left);
    EXPECT_EQ(detail.control(u"txtDescrizione"_s).left, 0);
    // The description box starts at 0 and grows from its own 3300 by 1500 to 4800, which covers
    // the space given up by the code.
    EXPECT_EQ(detail.control(u"txtDescrizione"_s).width, 1500 + 3300);
    EXPECT_EQ(detail.control(u"txtCodice"_s).dataField, u"Descrizione"_s);

    // The second fetch returns the same object with its design restored. A caller must therefore
    // remove the code column after each fetch, and report sees the restored design too.
    printing::BandedReport &again = quorvik::FixedLayout(u"drArticoliVenduti"_s);
    EXPECT_EQ(&again, &report) << "one instance for the whole run";
    EXPECT_TRUE(again.Section(u"SectionTitle"_s).control(u"lblCodice"_s).visible);
    EXPECT_EQ(again.Section(u"SectionDetail"_s).control(u"txtDescrizione"_s).width, 3300);

    // Each case names the section and the label because the layouts keep their selection text
    // under different names.
    struct Case {
        const char16_t *layout, *section, *label;
        int orientation, windowState;
    };
    const Case cases[] = {
        {u"drInventarioMagazzino", u"SectionTitle", u"OptionalDetailInfo", 1, 0},
        {u"drRiepilogoArticoli", u"SectionTitle", u"OptionalDetailInfo", 2, 0},
        {u"drVendite", u"Title", u"lblData", 1, 0},
        {u"drCorrispettivi", u"Title", u"lblData", 1, 2},
        {u"drPrimanota", u"SectionTitle", u"lblPeriodo", 1, 0},
    };
    for (const Case &c : cases) {
        printing::BandedReport &r = quorvik::FixedLayout(QString::fromUtf16(c.layout));
        // The label is taken and checked before the layout is fetched again, since that fetch
        // restores the design behind it.
        auto &label = r.Section(QString::fromUtf16(c.section)).control(QString::fromUtf16(c.label));
        quorvik::InitializeFixedLayout(r, u"Da data: 01/01/2026  a Data: 31/12/2026"_s);
        EXPECT_EQ(label.caption, u"Da data: 01/01/2026  a Data: 31/12/2026"_s);
        // Fetched afresh and initialised with no text, the label must be blank. Neither the
        // caption of the previous opening nor the designed one may show.
        printing::BandedReport &reloaded = quorvik::FixedLayout(QString::fromUtf16(c.layout));
        quorvik::InitializeFixedLayout(reloaded, {});
        EXPECT_EQ(reloaded.Section(QString::fromUtf16(c.section)).control(QString::fromUtf16(c.label)).caption, QString())
            << "an empty selection leaves the label blank";
        // r and reloaded are one object, so these checks also hold for the layout after it was
        // restored.
        EXPECT_EQ(r.Orientation, c.orientation);
        EXPECT_EQ(r.WindowState, c.windowState);
    }
}

// Drives the printing commands of the main window, or PrintDataView directly, and reads the result
// back from a PDF, a text file or the preview.
class FixedLayouts : public qvtest::MainWindowPdf {
protected:
    // A handler set by a test refers to that test's local variables, so it is removed here, where
    // a failed assertion cannot skip it, and before the window goes.
    void TearDown() override
    {
        printing::frmCustomReportPreview::setShowHandler({});
        MainWindowPdf::TearDown();
    }
    /// The save-as window of the PDF printer, answered with `path` once it shows.
    void answerSaveAs(const QString &path)
    {
        // The guard has been ticking since SetUp. Without a restart its next tick could fall just
        // after the save-as window opens and reject it before the answer is typed.
        guard.start(5000); // the five seconds from now
        // The command that opens the window does not return until the window is closed, so the
        // answer has to come from a timer running inside the window's own event loop.
        auto *poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, path] {
            if (auto *w = qobject_cast<quorvik::frmPDFSaveAs *>(QApplication::activeModalWidget())) {
                // The timer is inside its own callback here, so it may only be deleted later.
                // Stopping it keeps it from firing again if the steps below let events run.
                poll->deleteLater();
                poll->stop();
                ui::testing::saveWindowArtifact(w, u"frmPDFSaveAs.png"_s);
                // In this key notation % is Alt and ~ is Enter: Alt+N, then the path, then Enter
                // to confirm.
                w->typeKeys(u"%n"_s + path + u"~"_s);
            }
        });
        poll->start();
    }
    QStringList boxes() const { return qvtest::promptTexts(*prompts); }
    /// F8 on the section shown, into `file` through the PDF printer.
    void printOnPdf(const QString &file)
    {
        // Both answers are prepared before the command, which blocks until the print is over.
        prompts->answerPrinterDialog({true, u"PDFCreator"_s, 1});
        answerSaveAs(file);
        // A failed assertion leaves only this helper, so the tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(window->frame().runCommand(u"mnuPrint"_s));
        // Checked before the file, so that a message shown to the user explains why the file is
        // absent.
        EXPECT_EQ(boxes(), QStringList()) << "no failure shown";
        ASSERT_TRUE(QFile::exists(file)) << unanswered << " save-as windows left unanswered";
    }
    /// A text file of the list exported in `mode` 2 from the view's data source.
    QString exported(std::shared_ptr<clsDataSource> ds, const QString &key)
    {
        const QString file = dir.filePath(u"lista.txt"_s);
        // A test may export twice under this name; without the removal a failed second export
        // would hand back the first one's text.
        QFile::remove(file);
        prompts->answerFileDialog({true, {file}, 2});
        global::PrintDataView(ds, global::kExport, key);
        QFile f(file);
        // An empty text stands for a file that was not made, so callers check for it before
        // reading the list.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_P(FixedLayouts, TheArticlesListPrintsOnThePdfPrinterWithItsPagesAndTotalsAsSqlCountsThem)
{
    // Copies of A1 written directly: the list reads rows, it does not care
    // how they came; the rules of a thousand article saves would only cost time.
    const QStringList own{u"OID"_s, u"Codice"_s, u"Descrizione"_s, u"Quantità"_s, u"PrezzoVendita"_s};
    QStringList copied;
    // The query returns no rows and serves only for its column names. The columns in own are left
    // out, as four of them get values of their own and the OID must not be copied from A1.
    auto shape = cn->ExecuteQueryDirect(u"SELECT * FROM Articoli WHERE 1=0"_s);
    for (int i = 0; i < shape->Fields()->Count(); ++i)
        if (!own.contains(shape->Fields()->Item(i)->Name())) copied << shape->Fields()->Item(i)->Name();
    const QString columns = copied.join(u", "_s);
    // For i = 500 this gives code K0500, quantity 500 mod 7 = 3 plus 0,5 and price 617,2500. The
    // padding to four digits keeps the codes in numeric order when they are sorted as text.
    for (int i = 1; i <= 1000; ++i)
        cn->ExecuteQueryDirect(u"INSERT INTO Articoli (%1, Codice, Descrizione, Quantità, PrezzoVendita) SELECT %1, "
                               "'K%2', 'Articolo %3', %4, %5 FROM Articoli WHERE Codice = 'A1'"_s.arg(columns)
                                   .arg(i, 4, 10, QLatin1Char('0'))
                                   .arg(i)
                                   .arg(double(i % 7) + 0.5)
                                   .arg(i * 1.2345, 0, 'f', 4));
    // The view is opened only after the rows are in the table.
    show(u"Articoli"_s);
    const QString file = dir.filePath(u"articoli.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(printOnPdf(file));
    // A4: 16838 twips less 567 above and below and the 360 of the footer,
    // the 720 of the header: 54 rows of 270 a page; 1003 rows take 19.
    const int pages = qvtest::pdfPages(file);
    // Eighteen full pages hold 972 rows and the last one the remaining 31. This is an assertion
    // because the loop below counts up to it.
    ASSERT_EQ(pages, 19);
    const QString text = qvtest::pdfText(file);
    // The blank and slash after the number keep page 1 from also matching pages 10 to 19.
    for (int n = 1; n <= pages; ++n)
        EXPECT_EQ(text.count(u"Pag. %1 / %2"_s.arg(n).arg(pages)), 2) << "header and footer of page " << n;
    // pdfText folds every run of blanks into one, so the headings can be matched with single
    // blanks whatever the column widths. One heading row is expected on each page.
    EXPECT_EQ(text.count(u"Codice Descrizione Giacenza Vendita Acquisto Acq. Medio"_s), pages);
    // Row 500: its code, description, stock 3,5 and price 500 × 1,2345.
    EXPECT_TRUE(text.contains(u"K0500 Articolo 500 3,5 617,25"_s)) << text.left(2000).toStdString();
    auto sum = cn->ExecuteQueryDirect(u"SELECT COUNT(*), SUM(Quantità) FROM Articoli"_s);
    // 1000 rows of (i mod 7) + 0,5: 143 runs of 1..6 and 0 but the last 0
    // give 3003, the halves 500; the shop's three articles hold 100 each.
    EXPECT_EQ(sum->Fields()->Item(0)->Value().toString(), u"1003"_s);
    // The expected figures are checked against the database first, so a wrong total in the PDF can
    // only come from the list.
    EXPECT_EQ(sum->Fields()->Item(1)->Value().toDouble(), 3803.0);
    EXPECT_EQ(text.count(u"Numero degli articoli: 1003"_s), 1);
    // The total is printed with a dot for the thousands. Asking for a blank or an end on both
    // sides keeps it from matching inside a longer number.
    EXPECT_EQ(text.count(QRegularExpression(u"(^| )3\\.803( |$)"_s)), 1) << "the stock's sum, once";
}

// The sales list on the PDF printer: the types' longest names whole in
// their column (the PDF's words read back), a long customer's name too.
TEST_P(FixedLayouts, TheSalesListPrintsEveryTypeAndCustomerNameWhole)
{
    add("Clienti", {{"RagioneSociale", "FERRAMENTA COLORIFICIO ROSSI MARIO"}, {"Codice", "C2"}});
    // One sale of each type, so each type's numbering gives 1, the number looked for after the
    // names below.
    for (const char *type : {"SCONTRINO FISCALE", "SCONTRINO NON FISCALE", "RICEVUTA NON FISCALE"}) {
        auto s = sale("C2", type);
        s->add({articles[0], 1});
        s->confirm();
    }
    show(u"Vendite"_s);
    const QString file = dir.filePath(u"vendite.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(printOnPdf(file));
    // A name cut short or wrapped inside its column would no longer appear as one run of words in
    // this text.
    const QString text = qvtest::pdfText(file);
    for (const char *type : {"SCONTRINO FISCALE 1", "SCONTRINO NON FISCALE 1", "RICEVUTA NON FISCALE 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(type))) << type << "\n" << text.toStdString();
    // One whole name for each of the three sales.
    EXPECT_EQ(text.count(u"FERRAMENTA COLORIFICIO ROSSI MARIO"_s), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Numero delle vendite conteggiate: 3"_s)) << text.toStdString();
}

// F8 with the system's print window, where a person picks its last printer,
// "print to file", types the file's name and clicks "Print": the list is
// that PDF file, written with no other question.
TEST_P(FixedLayouts, TheListPrintedToAFileFromThePrintWindowIsWrittenThere)
{
    show(u"Articoli"_s);
    const QString file = dir.filePath(u"lista articoli.pdf"_s);
    // The recording prompts would answer the print window themselves; these open the real Qt
    // dialog.
    ui::setPrompts(std::make_shared<ui::WidgetPrompts>());
    // Puts the recording prompts back on every way out, a failed assertion included, so the tear
    // down and later tests find them.
    const auto back = qScopeGuard([this] { ui::setPrompts(prompts); });
    QString printerChosen;
    QString titled;
    // The steps are registered before the command, because the command stays inside the dialog
    // until it is closed.
    kftest::whenShown<QPrintDialog>([&](QPrintDialog &dialog) {
        ui::testing::saveWindowArtifact(&dialog, u"PrintDialog.png"_s);
        titled = dialog.windowTitle();
        // The boxes are found by their object names inside Qt's own dialog, so the pointers are
        // checked before use.
        auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
        auto *name = dialog.findChild<QLineEdit *>(u"filename"_s);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_TRUE(printers && name && buttons);
        dialog.activateWindow();
        // Keys go to the active window, so typing must wait until the dialog is active.
        ASSERT_TRUE(ui::testing::waitUntilActive(&dialog));
        printers->setFocus(Qt::OtherFocusReason);
        // End moves the list to its last entry, which is the one that prints to a PDF file.
        ui::testing::personPresses(Qt::Key_End);
        printerChosen = printers->currentText();
        // The click at the left edge gives the box the focus, and Ctrl+A then selects the proposed
        // name so that typing replaces it instead of adding to it.
        ui::testing::personClicks(name, QPoint(4, name->height() / 2));
        ui::testing::personPresses(Qt::Key_A, Qt::ControlModifier);
        ui::testing::personTypes(file);
        QPushButton *print = buttons->button(QDialogButtonBox::Ok);
        ui::testing::personClicks(print, print->rect().center());
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuPrint"_s));
    ui::testing::settle();

    // Compared through Qt's own translation, so the check holds in whatever language the dialog is
    // shown.
    EXPECT_EQ(printerChosen, QPrintDialog::tr("Print to File (PDF)"));
    EXPECT_EQ(titled, QCoreApplication::translate("QPrintDialog", "Print")) << "the dialog's own title, not the program's name";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(qvtest::pdfText(file).contains(u"Codice Descrizione Giacenza Vendita Acquisto Acq. Medio"_s));
    EXPECT_EQ(unanswered, 0) << "no save-as window of a printer";
    EXPECT_EQ(boxes(), QStringList());
}

// F8 printed to a file of a folder of the shop's own, then F8 again: the
// second print window proposes its file in that folder, not in the user's
// home folder, and "Print" as it stands writes the list there.
TEST_P(FixedLayouts, TheListPrintedToAFileLeavesTheNextPrintWindowInItsFolder)
{
    show(u"Articoli"_s);
    // A folder made for this test, so that finding it proposed later can only come from the first
    // print.
    const QString folder = dir.filePath(u"listini"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ui::setPrompts(std::make_shared<ui::WidgetPrompts>());
    const auto back = qScopeGuard([this] { ui::setPrompts(prompts); });
    // The print window as a person works it: "Print to File (PDF)", the file
    // typed unless `typed` is empty, "Print"; what its file box proposed.
    const auto prints = [&](const QString &typed) {
        // Filled inside the dialog and returned after it has closed.
        QString proposed;
        kftest::whenShown<QPrintDialog>([&](QPrintDialog &dialog) {
            auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
            auto *name = dialog.findChild<QLineEdit *>(u"filename"_s);
            auto *buttons = dialog.findChild<QDialogButtonBox *>();
            ASSERT_TRUE(printers && name && buttons);
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Read before anything is touched, so it is the dialog's own proposal.
            proposed = name->text();
            printers->setFocus(Qt::OtherFocusReason);
            ui::testing::personPresses(Qt::Key_End);
            // With nothing to type the name box is left alone and the proposal itself becomes the
            // output file.
            if (!typed.isEmpty()) {
                ui::testing::personClicks(name, QPoint(4, name->height() / 2));
                ui::testing::personPresses(Qt::Key_A, Qt::ControlModifier);
                ui::testing::personTypes(typed);
            }
            QPushButton *print = buttons->button(QDialogButtonBox::Ok);
            ui::testing::personClicks(print, print->rect().center());
        });
        EXPECT_TRUE(window->frame().runCommand(u"mnuPrint"_s));
        ui::testing::settle();
        return proposed;
    };
    // The first proposal is not compared; this call only serves to leave its folder behind for the
    // next one.
    prints(QDir(folder).filePath(u"primo.pdf"_s));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(u"primo.pdf"_s)));
    // The expected proposal joins the folder of the first file with the default name print.pdf,
    // not with the name typed before.
    const QString second = QDir(folder).filePath(u"print.pdf"_s);
    EXPECT_EQ(prints({}), second);
    ASSERT_TRUE(QFile::exists(second)) << boxes().join(u" | "_s).toStdString();
    EXPECT_TRUE(qvtest::pdfText(second).contains(u"Codice Descrizione Giacenza Vendita Acquisto Acq. Medio"_s));
    EXPECT_EQ(boxes(), QStringList());
}

TEST_P(FixedLayouts, TheFreeSoldArticlesListHasNoCodeColumnAndTheCatalogueOneHasIt)
{
    // The view must be shown first, since the export takes its rows from the view's current data
    // source.
    show(u"Articoli Venduti Liberi"_s);
    const QString freeList = exported(view().m_objCurDataSource, u"Articoli Venduti Liberi"_s);
    ASSERT_FALSE(freeList.isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_FALSE(freeList.contains(u"Codice"_s));
    // The multiline option lets ^ match at the start of a line, and the blanks between headings
    // vary with the column widths. The description must be the first column.
    EXPECT_TRUE(freeList.contains(QRegularExpression(u"^Descrizione +Quantita'"_s, QRegularExpression::MultilineOption)))
        << freeList.toStdString();

    // Exporting the catalogue's list second also checks that the free list's missing column does
    // not carry over to it.
    show(u"Articoli Venduti"_s);
    const QString list = exported(view().m_objCurDataSource, u"Articoli Venduti"_s);
    EXPECT_TRUE(list.contains(QRegularExpression(u"^Codice +Descrizione"_s, QRegularExpression::MultilineOption)))
        << list.toStdString();
    EXPECT_EQ(boxes(), QStringList());
}

TEST_P(FixedLayouts, TheCashBookListCarriesThePaymentsHeadingAndTheSelectionText)
{
    show(u"PrimaNota"_s);
    // The selection text is shared by the whole program, so it is set just for this export and
    // cleared before the checks, where a failure could otherwise leave it to later tests.
    global::DetailViewInfo() = u"Da Data: 01/03/2026 a Data: 14/03/2026"_s;
    const QString list = exported(view().m_objCurDataSource, u"PrimaNota"_s);
    global::DetailViewInfo().clear();
    const QStringList lines = list.split(u'\n');
    // Three lines are read by index below. A failed export gives an empty text, which splits into
    // a single line, so the test stops here and prints the messages shown.
    ASSERT_GE(lines.size(), 3) << boxes().join(u'|').toStdString();
    EXPECT_EQ(lines[0], u"Lista Pagamenti Prima Nota"_s) << "the designed \"Prima Nota\" does not show";
    EXPECT_EQ(lines[1], u"Da Data: 01/03/2026 a Data: 14/03/2026"_s) << "the view's selection under it";
    EXPECT_TRUE(lines[2].startsWith(u"Data"_s)) << lines[2].toStdString();
}

TEST_P(FixedLayouts, ThePartiesListPreviewsLandscapeAndMaximised)
{
    bool maximised = false;
    QImage first;
    int pages = 0;
    // What the checks need is copied out while the preview is at hand. The empty text returned
    // reports no failure.
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &preview) {
        maximised = preview.shownMaximized();
        pages = preview.PageCount();
        first = preview.page(1);
        return QString();
    });
    show(u"Clienti"_s);

    ASSERT_TRUE(window->frame().runCommand(u"mnuPreview"_s));

    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(maximised);
    // A landscape page is wider than it is high, whatever the resolution of the picture.
    EXPECT_GT(first.width(), first.height()) << "landscape";
}

TEST_P(FixedLayouts, TheArticlesListPreviewIsKeptAsAPicture)
{
    show(u"Articoli"_s);
    QString picture;
    int pages = 0;
    // The preview opens as a real modal window here and the command waits for it, so a timer looks
    // for it, takes the picture and closes it.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QWidget *w = QApplication::activeModalWidget();
        // Another modal window may be in front or none yet; the timer then simply tries again at
        // its next tick.
        if (!w || w->objectName() != u"frmCustomReportPreview"_s) return;
        // Stopped before settle, which lets events run and could otherwise enter this callback a
        // second time.
        poll->stop();
        poll->deleteLater();
        ui::testing::settle();
        pages = printing::frmCustomReportPreview::instance()->PageCount();
        picture = ui::testing::saveWindowArtifact(w, u"drArticoliPreview.png"_s);
        // Closing comes last, as it lets the waiting command return to the test.
        w->close();
    });
    poll->start(20);

    ASSERT_TRUE(window->frame().runCommand(u"mnuPreview"_s));

    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(boxes(), QStringList());
}

TEST_P(FixedLayouts, TheBankReceiptsListTakesTheCompanyHeaderLineByLine)
{
    // The company's data are stored before the layout is initialised, which is when the header
    // reads them. No address is set, so its line must come out blank.
    database->DB_SetParam(*cn, u"SYS_Name"_s, QString(), com::Variant(u"Negozio Rossi"_s));
    database->DB_SetParam(*cn, u"SYS_City"_s, QString(), com::Variant(u"Brescia"_s));
    database->DB_SetParam(*cn, u"SYS_LogoImage"_s, QString(), com::Variant(QString()));
    printing::BandedReport &report = quorvik::FixedLayout(u"drListaRiBa"_s);

    quorvik::InitializeFixedLayout(report, {});

    auto &header = report.Section(u"PageTitle"_s);
    EXPECT_EQ(header.control(u"imgLogo"_s).picture, QString());
    EXPECT_EQ(header.control(u"lblName"_s).caption, u"Negozio Rossi"_s);
    EXPECT_EQ(header.control(u"lblAddress"_s).caption, QString());
    EXPECT_EQ(header.control(u"lblCity"_s).caption, u"Brescia"_s);
    EXPECT_EQ(header.control(u"lblCity"_s).top, 2 * 235) << "the lines keep their places";
}

TEST_P(FixedLayouts, TheRowsExportedFromTheMenuGoIntoTheChosenFileAndAHiddenGridBeeps)
{
    show(u"Clienti"_s);
    const QString file = dir.filePath(u"clienti.xml"_s);
    bool noticeShown = false;
    kftest::whenShown<kforms::frmDataSave>([&](kforms::frmDataSave &d) {
        // The notice has to be looked at from inside the save window, because it is gone again
        // once the command returns.
        noticeShown = kforms::frmMessage::Default().isVisible();
        // The answers are given before the key press that starts the saving and asks for them.
        prompts->answerFileDialog({true, {file}, 3});
        prompts->answerMsgBox(ui::vbNo);
        EXPECT_TRUE(ui::testing::waitUntilActive(&d));
        kftest::press(d, Qt::Key_Space); // "SALVA su FILE" has the focus
    });

    ASSERT_TRUE(window->frame().runCommand(u"mnuSave"_s));

    EXPECT_TRUE(noticeShown) << "\"Esportazione in corso...\" over the window meanwhile";
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(u"Rossi Mario"_s));

    // With the grid hidden the command still counts as handled, but the only thing expected of it
    // is a beep.
    view().dgView->hide();
    // Only the difference is compared, so beeps from the export above do not matter.
    const int beeps = prompts->beeps();
    ASSERT_TRUE(window->frame().runCommand(u"mnuSave"_s));
    EXPECT_EQ(prompts->beeps(), beeps + 1);
}

// An output that fails halfway (here the export's file cannot be made) is
// told, and leaves neither its rows in the layout kept for the next opening
// nor the view's events switched off.
TEST_P(FixedLayouts, AnOutputThatFailsIsToldAndLeavesNoRowsInTheLayoutNorTheEventsOff)
{
    show(u"Articoli"_s);
    auto &ds = view().m_objCurDataSource;
    // Without rows in the source, finding none in the layout afterwards would prove nothing. The
    // next check plays the same part for the events.
    ASSERT_GT(ds->RowCount(true), 0);
    ASSERT_FALSE(ds->Events()->DisableEvents());
    // The name comes from the same choice by table and section, so the instance inspected below is
    // the one this list uses.
    const QString layout = quorvik::ChooseFixedLayout(ds->Table()->Name(), u"Articoli"_s).layout;
    ASSERT_FALSE(layout.isEmpty());
    // The folder "manca" is never created, so the file cannot be opened for writing.
    const QString file = dir.filePath(u"manca/lista.txt"_s);
    prompts->answerFileDialog({true, {file}, 2});

    global::PrintDataView(ds, global::kExport, u"Articoli"_s);

    // Exactly one message is expected, naming the file that could not be written.
    EXPECT_EQ(boxes(), QStringList{u"Operazione fallita...\r\rImpossibile scrivere il file "_s + file});
    EXPECT_TRUE(quorvik::FixedLayout(layout).dataSource().rows.empty());
    EXPECT_FALSE(ds->Events()->DisableEvents());
}

TEST_P(FixedLayouts, AViewWithoutLayoutOrProfilesIsOfferedToTheBrowser)
{
    auto ds = table(u"Operatori"_s)->GetDataSource(cn, u"1=1"_s);
    // The answer is queued before the call, which asks its question and waits for it.
    prompts->answerMsgBox(ui::vbNo);

    global::PrintDataView(ds, global::kPrint, u"Operatori"_s);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Non ci sono Report personalizzati per questi dati\r\rVisualizzare/Stampare da Internet Browser ?"_s);
    // The second button is the default, so pressing Enter without reading means No.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // After No the page for the browser must not even have been written.
    EXPECT_FALSE(QFile::exists(modZentoFormUtility::BrowserDataFile()));
}

INSTANTIATE_TEST_SUITE_P(Engines, FixedLayouts, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
