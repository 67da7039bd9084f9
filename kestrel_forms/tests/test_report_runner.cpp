// The report runner on each engine: articles printed through a profile
// into a PDF file of the test printers, read back with poppler's pdftotext
// and pdftoppm; labels, copies, row limits, printers, selections, documents
// and the preview's limit.

#include "PdfText.h"
#include "ReportRunFixture.h"

#include "kestrel_forms/reports/modCustomReport.h"

#include "printing/frmCustomReportPreview.h"

#include "ui/controls/Printing.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <zbar.h>

namespace {

using kftest::decodeBars;
using kftest::pdfPage;

using kftest::kListScript;
using kftest::kRowsScript;
using Word = kftest::PdfWord;
using kftest::pdfWords;
using kftest::printedLines;

// The result is null when no such word was printed, so the tests assert on it before they read its
// place.
const Word *find(const std::vector<Word> &words, const QString &text) { return kftest::findWord(words, text); }

// Adds nothing to the shared fixture. It gives these tests a suite name of their own, which the
// instantiation at the end ties to the engines.
class ReportRunner : public kftest::ReportRunFixture {};

TEST_P(ReportRunner, ArticlesPrintAtTheirPlacesWithPageBreaksAndTheTotalOnce)
{
    fillArticles(30);
    addProfile(QStringLiteral("Listino"), kListScript);

    EXPECT_TRUE(print(openArticles()));

    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    ASSERT_EQ(printers->jobs().size(), 1);
    const auto words = pdfWords(printers->jobs().front());
    struct Expected {
        const char *text;
        double x, y;
        int page;
    };
    // Places are millimetres from the page's top left corner: 10 of margin, then 20 down to the
    // first row. Ten rows of 5 mm fill a module and two modules fill a page, so article 21 opens
    // page 2 at the same height as article 1 on page 1. The total is printed in cents, which keeps
    // the decimal separator out of the comparison.
    const Expected expected[] = {
        {"ART000001", 10, 10 + 20, 1},       // the first row: no advance
        {"ART000010", 10, 10 + 20 + 45, 1},  // the tenth: nine rows of 5 mm down
        {"ART000011", 10, 150 + 20, 1},      // the second module, 140 mm lower
        {"ART000021", 10, 10 + 20, 2},       // the third module on a new page
        {"ART000030", 10, 10 + 20 + 45, 2},
        {"Modulo0-C1", 10, 10 + 5, 1},
        {"Modulo2-C1", 10, 10 + 5, 2},
        {"11625", 0, 10 + 80, 2},            // 0,25 + 0,50 + ... + 7,50 = 116,25
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.text);
        const Word *w = find(words, QString::fromLatin1(e.text));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->page, e.page);
        // An x of 0 marks a word whose horizontal place is not checked, as for the total.
        if (e.x > 0) {
            EXPECT_NEAR(w->x, e.x, 0.3);
        }
        EXPECT_NEAR(w->y, e.y, 0.3);
    }
    // Thirty rows make three modules, each with its own mask. A total printed with every mask
    // would be counted three times here.
    int totals = 0;
    for (const Word &w : words) totals += w.text == QLatin1String("Totale");
    EXPECT_EQ(totals, 1);
    // A text that ends at column 100 has to start left of 110 mm on the page, margin included. One
    // wrongly set from its left edge would start at 110.
    const Word *rightAligned = find(words, QStringLiteral("R1"));
    ASSERT_NE(rightAligned, nullptr);
    EXPECT_LT(rightAligned->x, 10 + 100);
}

// 50 rows of 5 mm per module, one module per A4 page; the mask draws a
// grey band, a line, a vertical text and, on the first page, the barcodes.
const QString kThousandScript = QStringLiteral(
    "Function PrintReportMask(ds, prn, bTotal)\r\n"
    "  prn.Color = &HC8C8C8\r\n"
    "  prn.BoxOut 0, 0, 8, 190, True, False\r\n"
    "  prn.Color = 0\r\n"
    "  prn.LineOut 18, 0, 18, 190\r\n"
    "  prn.TxtOutV 150, 180, \"VERTICALE\", True, False\r\n"
    "  If prn.ReportModuleCount = 0 Then\r\n"
    "    prn.BarcodeEANOut 1, 40, 6, 0.33, \"4006381333931\"\r\n"
    "    prn.Barcode128bOut 1, 100, 6, 0.33, \"ART-0042\"\r\n"
    "  End If\r\n"
    "  If bTotal Then prn.TxtOut 262, 0, \"Totale \" & CLng(prn.Nums(\"tot\") * 100)\r\n"
    "  PrintReportMask = True\r\n"
    "End Function\r\n"
    "Function PrintReportRow(dsRow, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, dsRow.ColValue(\"Codice\")\r\n"
    "  prn.TxtOutR 0, 100, CStr(CLng(dsRow.ColValue(\"Prezzo\") * 100))\r\n"
    "  prn.Nums(\"tot\") = prn.Nums(\"tot\") + dsRow.ColValue(\"Prezzo\")\r\n"
    "  PrintReportRow = True\r\n"
    "End Function\r\n");

TEST_P(ReportRunner, AThousandArticlesPrintAtTheirPlacesWithTheMaskAndBarcodes)
{
    fillArticles(1000);
    addProfile(QStringLiteral("Listino"), kThousandScript);
    // The filter 1=1 takes every profile and the changes go to the current row, so this relies on
    // the profile just added being that row. The module becomes 277 mm high with rows down to 270:
    // from 20 to 270 there is room for 250 / 5 = 50 rows.
    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"));
    profiles->setColValue(com::Variant(QStringLiteral("AltezzaModulo")), com::Variant(277.0f));
    profiles->setColValue(com::Variant(QStringLiteral("MargineInferioreRighe")), com::Variant(270.0f));
    // The runner is given only the profile's name, so the new measures must be stored before it
    // prints.
    profiles->UpdateRow();

    EXPECT_TRUE(print(openArticles()));

    ASSERT_EQ(printers->jobs().size(), 1);
    const auto words = pdfWords(printers->jobs().front());
    // 1000 rows at 50 a page need exactly 20 pages. A total pushed to a page of its own, or a
    // blank page with a mask, would show up as page 21.
    int lastPage = 0, totals = 0;
    for (const Word &w : words) {
        lastPage = std::max(lastPage, w.page);
        if (w.text == QLatin1String("Totale")) {
            ++totals;
            EXPECT_EQ(w.page, 20) << "the total closes the last page";
        }
    }
    EXPECT_EQ(lastPage, 20);
    EXPECT_EQ(totals, 1);
    // Prices (n mod 1000) / 4: 0,25 .. 249,75, then 0; their sum 499500 / 4
    // = 124.875,00, in cents.
    EXPECT_NE(find(words, QStringLiteral("12487500")), nullptr);
    // The samples sit on the edges: the first row, the last of page 1, the first of page 2, one in
    // the middle and the last of all. Article 777 has 776 rows before it, so it is on page 776 /
    // 50 + 1 = 16, 26 rows down, at 10 + 20 + 130 = 160 mm.
    for (int n : {1, 50, 51, 777, 1000}) {
        SCOPED_TRACE(n);
        const Word *code = find(words, QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0')));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->page, (n - 1) / 50 + 1);
        EXPECT_NEAR(code->x, 10, 0.3);
        EXPECT_NEAR(code->y, 10 + 20 + 5 * ((n - 1) % 50), 0.3);
        // The cents end at 100 mm, on the same line.
        const QString cents = QString::number((n % 1000) * 25);
        // The price is looked for on the article's own page and line, so a right amount printed
        // beside another code does not pass. Its right edge is compared because the left one moves
        // with the number of digits: 19425 for article 777, a single 0 for article 1000.
        bool found = false;
        for (const Word &w : words) {
            if (w.text == cents && w.page == code->page && std::abs(w.y - code->y) < 0.3) {
                EXPECT_NEAR(w.xMax, 10 + 100, 0.3);
                found = true;
            }
        }
        EXPECT_TRUE(found) << cents.toStdString();
    }
    const Word *vertical = find(words, QStringLiteral("VERTICALE"));
    ASSERT_NE(vertical, nullptr);
    // Nine letters set horizontally give a box much wider than it is high. A box over four times
    // as high as it is wide can only be the turned text.
    EXPECT_GT(vertical->yMax - vertical->y, 4 * (vertical->xMax - vertical->x)) << "turned a quarter";

    // Bars, colours and lines are not words, so they are checked on a picture of the page instead
    // of in the extracted text.
    const QImage first = pdfPage(printers->jobs().front(), 1, folder.path());
    ASSERT_FALSE(first.isNull());
    // The list is compared in order, Code 128 first. The last digit of the EAN is its check digit:
    // the first twelve, weighted 1 and 3 in turn, add up to 89, and 1 brings that to 90.
    EXPECT_EQ(decodeBars(first), (QStringList{"CODE-128:ART-0042", "EAN-13:4006381333931"}));
    // Turns millimetres into pixels at 300 dots an inch, which must be the resolution pdfPage
    // renders at. For example 14 mm is 14 / 25.4 * 300 = 165, rounded down.
    const auto px = [](double mm) { return int(mm / 25.4 * 300); };
    // The script gives the vertical measure first. The box from 0 to 8 down and 0 to 190 across
    // covers 10 to 18 mm and 10 to 200 mm of the page, so 170 across and 14 down lies well inside
    // it. Each byte of &HC8C8C8 is 200, whatever the order of the colours.
    EXPECT_EQ(first.pixelColor(px(170), px(14)), QColor(200, 200, 200)) << "the grey band";
    // The line drawn at 18 mm is at 28 on the page. A thin line may be smoothed into grey when
    // rendered, so it only has to be dark, not pure black.
    EXPECT_EQ(first.pixelColor(px(50), px(28)).lightness() < 100, true) << "the line under the band";
}

TEST_P(ReportRunner, LabelsFillThreeColumnsAndEachCopyStartsAgain)
{
    fillArticles(7);
    // The script asks for the next module after each row, so every article gets a label to itself.
    // The last argument stores two copies in the profile.
    addProfile(QStringLiteral("Etichette"),
               QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd Function\r\n"
                              "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                              "  prn.Nums(\"n\") = prn.Nums(\"n\") + 1\r\n"
                              "  prn.TxtOut 2, 3, dsRow.ColValue(\"Codice\") & \"-\" & prn.Nums(\"n\") & \"-\" & "
                              "prn.ReportModuleCount\r\n"
                              "  prn.NextReportModule\r\n"
                              "  PrintReportRow = True\r\n"
                              "End Function\r\n"),
               2);
    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"));
    // Three columns of 70 mm fill the 210 mm of an A4 sheet, and eight labels of 37 mm take 296 of
    // its 297 mm. With all margins at 0, a label's place is simply its column times 70 and its row
    // times 37.
    const std::pair<const char *, float> layout[] = {{"NumeroColonne", 3}, {"AltezzaModulo", 37}, {"LarghezzaModulo", 70},
                                                     {"MargineSuperiore", 0}, {"MargineSinistro", 0},
                                                     {"MargineSuperioreRighe", 0}, {"MargineInferioreRighe", 37}};
    for (const auto &[column, value] : layout)
        profiles->setColValue(com::Variant(QString::fromLatin1(column)), com::Variant(value));
    profiles->UpdateRow();

    EXPECT_TRUE(print(openArticles(), QStringLiteral("Etichette")));

    const auto words = pdfWords(printers->jobs().front());
    // Copy 1 then copy 2 on the same sheet: the second goes on from the next
    // place, its variables reset and its modules counted from 0 again.
    struct Label {
        const char *text;
        double x1, y1, x2, y2;   // the first copy's place, the second's
    };
    // Each text holds the code, the script's own counter and the module count, which starts at 0.
    // Copy 1 takes places 0 to 6, so copy 2 starts at place 7: column 1, row 2, which gives 70 + 3
    // = 73 across and 2 * 37 + 2 = 76 down. Its seventh label is at place 13, column 1 and row 4:
    // 73 and 150.
    const Label labels[] = {{"ART000001-1-0", 3, 2, 73, 76},    {"ART000002-2-1", 73, 2, 143, 76},
                            {"ART000003-3-2", 143, 2, 3, 113},  {"ART000004-4-3", 3, 39, 73, 113},
                            {"ART000007-7-6", 3, 76, 73, 150}};
    for (const Label &l : labels) {
        // Both copies print the same texts, so the only thing that tells them apart is their order
        // in the word list: the first found must belong to copy 1.
        std::vector<const Word *> seen;
        for (const Word &w : words)
            if (w.text == QLatin1String(l.text)) seen.push_back(&w);
        // Stops the test here when a label is missing, since the next lines index both entries.
        ASSERT_EQ(seen.size(), 2u) << l.text << ": once per copy";
        EXPECT_NEAR(seen[0]->x, l.x1, 0.3) << l.text;
        EXPECT_NEAR(seen[0]->y, l.y1, 0.3) << l.text;
        EXPECT_NEAR(seen[1]->x, l.x2, 0.3) << l.text;
        EXPECT_NEAR(seen[1]->y, l.y2, 0.3) << l.text;
    }
}

TEST_P(ReportRunner, CopiesAndRowLimits)
{
    fillArticles(12);
    struct Case {
        const char *name;
        int16_t profileCopies, copies;
        int32_t maxRow;
        bool result;
        int rows;   // rows printed over all copies
        int copiesPrinted;
    };
    // A negative number of copies is exact and overrides the profile: -3 gives three although the
    // profile says five. A positive one gives way to a larger number in the profile, and 0 on both
    // sides still prints one. A row limit cuts the run short and the result is then false, even
    // though the pages were printed.
    const Case cases[] = {
        {"exactly three", 5, -3, 0, true, 36, 3},
        {"the profile's five over two", 5, 2, 0, true, 60, 5},
        {"one", 0, 0, 0, true, 12, 1},
        {"five rows", 1, 0, 5, false, 5, 1},
        {"the first module", 1, 0, -1, false, 11, 1},   // the row that did not fit is in the second
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("P%1").arg(++n);
        addProfile(name, kListScript, c.profileCopies);
        // The job count must grow by exactly one, however many copies are asked for: they all go
        // into the same PDF file.
        const qsizetype jobsBefore = printers->jobs().size();

        const bool result = print(openArticles(), name, c.maxRow, c.copies);

        EXPECT_EQ(result, c.result);
        ASSERT_EQ(printers->jobs().size(), jobsBefore + 1);
        const auto words = pdfWords(printers->jobs().back());
        int rows = 0;
        QSet<QString> copies;
        for (const Word &w : words) {
            if (w.text.startsWith(QLatin1String("ART"))) ++rows;
            // The mask prints words such as Modulo0-C1. Only the part after the dash is kept, so
            // the modules of one copy count once and the set's size is the number of copies.
            if (w.text.startsWith(QLatin1String("Modulo"))) copies.insert(w.text.section(QLatin1Char('-'), 1));
        }
        EXPECT_EQ(rows, c.rows);
        if (c.maxRow == 0) {
            EXPECT_EQ(copies.size(), c.copiesPrinted);
        }
    }
}

TEST_P(ReportRunner, ThePrinterIsTheCallersOrTheProfilesAndAnUnknownNameKeepsTheCurrentOne)
{
    fillArticles(2);
    struct Case {
        const char *profilePrinter, *callerPrinter, *printedOn;
    };
    // The caller's printer comes before the profile's, as the last case shows. A profile naming a
    // printer that does not exist neither fails nor asks anything.
    const Case cases[] = {
        {"Magazzino", "", "Magazzino"},
        {"Stampante sparita", "", "Magazzino"},   // the current printer stays
        {"Ufficio", "Magazzino", "Magazzino"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profilePrinter);
        QString name = QStringLiteral("P%1").arg(++n), printer = QString::fromLatin1(c.callerPrinter);
        addProfile(name, kListScript, 1, QString::fromLatin1(c.profilePrinter));
        auto rows = openArticles();

        EXPECT_TRUE(modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, false, 0, {}, nullptr, {},
                                                       {}, nullptr, false, printer, false));

        // A job's file name starts with the name of its printer, which is how the test sees where
        // the pages went.
        EXPECT_TRUE(QFileInfo(printers->jobs().back()).fileName().startsWith(QString::fromLatin1(c.printedOn)))
            << printers->jobs().back().toStdString();
        EXPECT_EQ(printedLines(printers->jobs().back()).filter(QStringLiteral("ART")).size(), 2);
    }
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ReportRunner, ThePrintDialogAndTheCopiesPrompt)
{
    fillArticles(3);
    addProfile(QStringLiteral("Scelta"), kListScript, 1, QString());
    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"));
    // This flag makes the run open the print dialog and then ask for the number of copies.
    profiles->setColValue(com::Variant(QStringLiteral("RichiediSelezioneStampante")), com::Variant(true));
    profiles->UpdateRow();
    struct Case {
        QStringList answers;
        int32_t maxRow;
        bool printed;
        int copies;   // 0: not counted
    };
    // Each refused answer brings the same question back, so the number of input boxes must equal
    // the number of answers. In the first case 0 and 10000 are out of range, 3a is not a number
    // and 2 is taken: four boxes, two copies.
    const Case cases[] = {
        {{"0", "10000", "3a", "2"}, 0, true, 2},   // asked again until a number of 1 to 9999
        {{"1"}, 0, true, 1},
        {{"9999"}, 1, true, 0},                    // the first row is enough to see it taken
        {{""}, 0, false, 0},                       // an empty answer prints nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.join(QLatin1Char(',')).toStdString());
        prompts->clear();
        // The answers are queued before the run because the dialogs come up inside the print call.
        prompts->answerPrinterDialog({true, QStringLiteral("Ufficio"), 1});
        for (const QString &a : c.answers) prompts->answerInputBox(a);
        const qsizetype jobs = printers->jobs().size();

        const bool result = print(openArticles(), QStringLiteral("Scelta"), c.maxRow);

        ASSERT_EQ(prompts->printerDialogs().size(), 1u);
        EXPECT_EQ(prompts->printerDialogs().front().title, QStringLiteral("Selezione stampante"));
        EXPECT_EQ(prompts->printerDialogs().front().flags, 262209);
        ASSERT_EQ(prompts->inputBoxes().size(), size_t(c.answers.size()));
        EXPECT_EQ(prompts->inputBoxes().front().prompt, QStringLiteral("IMPOSTARE IL NUMERO DI COPIE:\r\r(min 1, max 9999)"));
        // The copies question is headed with the printer chosen in the dialog, so the choice must
        // be made before the question is asked.
        EXPECT_EQ(prompts->inputBoxes().front().title, QStringLiteral("Ufficio"));
        // The case with a row limit does print, yet its result is false because the run stopped at
        // the limit.
        EXPECT_EQ(result, c.printed && c.maxRow == 0);
        EXPECT_EQ(printers->jobs().size() > jobs, c.printed);
        if (c.copies > 0) {
            QSet<QString> copies;
            // Three articles fit in one module, so each copy prints a single Modulo word and the
            // whole words can be counted.
            for (const Word &w : pdfWords(printers->jobs().back()))
                if (w.text.startsWith(QLatin1String("Modulo"))) copies.insert(w.text);
            EXPECT_EQ(copies.size(), c.copies);
        }
    }

    // Cancelling the print dialog prints nothing.
    prompts->clear();
    const qsizetype jobs = printers->jobs().size();
    EXPECT_FALSE(print(openArticles(), QStringLiteral("Scelta")));
    EXPECT_EQ(printers->jobs().size(), jobs);
}

// A selection as the runner takes it: a grid's selected bookmarks
// ("SelBookmarks", items from 0) or row identifiers (items from 1).
class Selection final : public com::Dispatchable<Selection> {
public:
    // The table is built on the first call and shared by all instances. It publishes Count and
    // Item by name, for callers that reach the object through its dispatch interface.
    static const com::DispatchTable<Selection> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Selection>(QStringLiteral("Collection"))
                                  .property(QStringLiteral("Count"), &Selection::Count)
                                  .property(QStringLiteral("Item"), &Selection::Item);
        return t;
    }
    Selection(QString type, std::vector<com::Variant> items, int base)
        : m_type(std::move(type)), m_items(std::move(items)), m_base(base)
    {
    }
    // Reports the name given to the constructor instead of the table's fixed one, so the same
    // class can pose as either kind of selection.
    QString typeName() const override { return m_type; }
    int32_t Count() const { return int32_t(m_items.size()); }
    // The base is taken off before the lookup: with base 1, Item(1) is the first element. An index
    // below the base wraps to a huge size_t, and at() throws for it as it does for one past the
    // end.
    com::Variant Item(int32_t index) const { return m_items.at(size_t(index - m_base)); }

private:
    QString m_type;
    std::vector<com::Variant> m_items;
    int m_base;
};


TEST_P(ReportRunner, SelectionsPrintTheirRowsInTheirOrder)
{
    fillArticles(6);
    addProfile(QStringLiteral("Righe"), kRowsScript);
    auto rows = openArticles();
    std::vector<com::Variant> bookmarks, oids;
    for (int n : {2, 5}) {
        rows->MoveToRowOID(rows->RowOID());
        rows->RowFirst();
        for (int i = 1; i < n; ++i) rows->RowNext();
        bookmarks.push_back(rows->Bookmark());
    }
    // The identifiers are collected as 3 then 1, against the order of the table, so the printed
    // lines show that the selection's order is the one followed.
    for (int n : {3, 1}) {
        rows->RowFirst();
        for (int i = 1; i < n; ++i) rows->RowNext();
        oids.push_back(rows->RowOID());
    }
    struct Case {
        const char *type;
        std::vector<com::Variant> items;
        int base;
        QStringList lines;
    };
    const Case cases[] = {
        {"SelBookmarks", bookmarks, 0, {"1::ART000002", "2::ART000005"}},
        {"Collection", oids, 1, {"1::ART000003", "2::ART000001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        com::Variant selection(com::DispatchPtr(std::make_shared<Selection>(QString::fromLatin1(c.type), c.items, c.base)));
        QString name = QStringLiteral("Righe"), printer;
        // The bookmarks were taken from this same data source, so it is passed on as it is and not
        // opened anew.
        EXPECT_TRUE(modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, false, 0, {}, &selection,
                                                       {}, {}, nullptr, false, printer, false));
        EXPECT_EQ(printedLines(printers->jobs().back()), c.lines);
    }
}

TEST_P(ReportRunner, ARowOrNoteLineAskedForAgainComesBackWithTheNextNumber)
{
    fillArticles(3);
    auto first = openArticles();
    first->setColValue(com::Variant(QStringLiteral("Note")), com::Variant(QStringLiteral("uno\rdue")));
    first->UpdateRow();
    // Builds a variant of the row script by putting a condition just before each function sets its
    // result. The replacement needs those lines to match to the letter: if the shared script
    // changes, nothing is inserted and the expected lines no longer come out.
    const auto script = [](const char *again) {
        return QString(kRowsScript)
            .replace(QStringLiteral("  PrintReportRow = True\r\n"),
                     QStringLiteral("  If %1 Then prn.IgnoreNextDataRow = True\r\n  PrintReportRow = True\r\n")
                         .arg(QString::fromLatin1(again)))
            .replace(QStringLiteral("  PrintNoteRow = True\r\n"),
                     QStringLiteral("  If nRow = 5 Then prn.IgnoreNextDataRow = True\r\n  PrintNoteRow = True\r\n"));
    };
    struct Case {
        const char *again;
        int32_t maxRow;
        bool result;
        QStringList lines;
    };
    const Case cases[] = {
        {"nRow = 2", 0, true,
         {"1::ART000001", "2::ART000002", "3::ART000002", "4::ART000003", "5:N:uno", "6:N:uno", "7:N:due"}},
        // A script that always asks again still ends at the row limit.
        {"True", 3, false, {"1::ART000001", "2::ART000001", "3::ART000001"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.again);
        QString name = QStringLiteral("P%1").arg(++n), printer;
        addProfile(name, script(c.again));
        auto rows = openArticles();

        EXPECT_EQ(modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, c.maxRow, false, 0,
                                                     QStringLiteral("Note"), nullptr, {}, {}, nullptr, false, printer,
                                                     false),
                  c.result);

        EXPECT_EQ(printedLines(printers->jobs().back()), c.lines);
    }
}

TEST_P(ReportRunner, ADocumentPrintsEveryReferenceItsNotesAndAsksWhetherItWasPrinted)
{
    fillArticles(2);
    addProfile(QStringLiteral("Documento"), kRowsScript);
    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"));
    // The profile is tied to the document's table and to all its references at once, so the
    // articles and the categories are both printed, one after the other.
    profiles->setColValue(com::Variant(QStringLiteral("NomeTabellaOrigine")), com::Variant(QStringLiteral("Listini")));
    profiles->setColValue(com::Variant(QStringLiteral("NomeReference")), com::Variant(QStringLiteral("[ tutti i riferimenti ]")));
    profiles->UpdateRow();
    // The filter 1=0 opens the table without rows, just to add one. The document is then opened
    // again so that the references are set on the stored row.
    auto document = table("Listini")->GetDataSource(cn, QStringLiteral("1=0"));
    document->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("L1"))},
                      {QStringLiteral("Note"), com::Variant(QStringLiteral("uno\r\ndue"))},
                      {QStringLiteral("Stampato"), com::Variant(false)}});
    document = table("Listini")->GetDataSource(cn, QStringLiteral("1=1"));
    document->SetReference(QStringLiteral("RigheArticoli"), openArticles());
    document->SetReference(QStringLiteral("RigheCategorie"), table("Categorie")->GetDataSource(cn, QStringLiteral("1=1")));
    document->UpdateRow();
    document = table("Listini")->GetDataSource(cn, QStringLiteral("1=1"));
    // The document is captured by reference, so the second call prints the one assigned further
    // down. The name is left empty: the runner has to find the profile by itself.
    auto printDocument = [&] {
        QString name, printer;
        return modCustomReport::PrintCustomReport(nullptr, document, nullptr, {}, name, 0, false, 0,
                                                  QStringLiteral("Note"), nullptr, {}, QStringLiteral("Stampato"),
                                                  nullptr, false, printer, false);
    };
    // The answer must be waiting before the run starts, since the question comes up within it.
    prompts->answerMsgBox(ui::vbYes);

    EXPECT_TRUE(printDocument());

    EXPECT_EQ(printedLines(printers->jobs().back()),
              (QStringList{"1:RigheArticoli:ART000001", "2:RigheArticoli:ART000002", "3:RigheCategorie:GEN",
                           "4:N:uno", "5:N:due"}));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              QStringLiteral("STAMPATO CORRETTAMENTE ?\r\rNOTA: confermare solo se si considera completata la fase di stampa."));
    // Read through a new data source, so it shows that the Yes was stored and not just set on the
    // object in memory.
    EXPECT_TRUE(table("Listini")->GetDataSource(cn, QStringLiteral("1=1"))->ColValueBool(com::Variant(QStringLiteral("Stampato"))));

    // Printed already: the question, and No prints nothing.
    document = table("Listini")->GetDataSource(cn, QStringLiteral("1=1"));
    // Remembers where the new jobs start, so the file of the first run, which does exist, stays
    // out of the check below.
    const qsizetype jobs = printers->jobs().size();
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_FALSE(printDocument());
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("LA STAMPA RISULTA GIA' COMPLETATA...\r\rCONTINUARE ?"));
    // The printer was prepared before the question; no page reached it.
    for (qsizetype i = jobs; i < printers->jobs().size(); ++i) EXPECT_FALSE(QFileInfo::exists(printers->jobs()[i]));
}

TEST_P(ReportRunner, APreviewStopsItsNoteLinesAtSixteenModules)
{
    fillArticles(1);
    addProfile(QStringLiteral("Note"), kRowsScript);
    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"));
    // Rows run from 20 to 30 mm, which is 10 / 5 = 2 in each module. One article and 40 note lines
    // make 41 rows and would need 21 modules, well over the limit of 16.
    profiles->setColValue(com::Variant(QStringLiteral("MargineInferioreRighe")), com::Variant(30.0f));   // two rows a module
    profiles->UpdateRow();
    QStringList lines;
    for (int i = 1; i <= 40; ++i) lines << QString::number(i);
    auto rows = openArticles();
    rows->setColValue(com::Variant(QStringLiteral("Note")), com::Variant(lines.join(QLatin1Char('\r'))));
    rows->UpdateRow();
    rows = openArticles();
    int pages = 0;
    // The handler stands in for showing the window and records its page count. It holds a
    // reference to the local variable, so it must be removed before the test returns.
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        pages = w.PageCount();
        return QString();
    });

    QString name, printer;
    // The true after the row limit asks for the preview; the other tests pass false there and
    // print.
    const bool result = modCustomReport::PrintCustomReport(nullptr, rows, nullptr, {}, name, 0, true, 0,
                                                           QStringLiteral("Note"), nullptr, {}, {}, nullptr, false,
                                                           printer, false);
    // Removed before the assertions, because a failed ASSERT leaves the test at once and would
    // keep a handler pointing at a dead variable.
    printing::frmCustomReportPreview::setShowHandler(nullptr);

    // An interrupted preview counts as not completed, although its window was shown.
    EXPECT_FALSE(result);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt,
              QStringLiteral("Il numero massimo di pagine per l'anteprima \u00e8 16\r\rAnteprima di stampa interrotta..."));
    EXPECT_EQ(pages, 16) << "the modules produced are shown";
}

// Runs every test above once for each engine in the list, with the engine's name in the test's
// name. Without this line the suite would have no parameters and none of its tests would run.
INSTANTIATE_TEST_SUITE_P(Engines, ReportRunner, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
