// The label print run on each engine, printed by the test printers as PDF
// files and read back: every label at its place on the sheet, the skipped
// places empty, pages where the next row would not fit, the bars decoded;
// runs that fill one document, stops, and the refusals.

#include "LabelArchive.h"
#include "PdfText.h"

#include "kestrel_forms/labels/clsLabelPrint.h"
#include "kestrel_forms/labels/frmLabelPreview.h"

#include "script/ScriptControl.h"
#include "ui/testing/UiTestSupport.h"

#include <QTest>

#include "database/itfProgress.h"

#include "os/modOSWinUtil_ui.h"

#include <QFileInfo>
#include <QScopeGuard>

#include "ui/runtime/Prompts.h"

namespace {

using kftest::LabelSheet;

// Code, copy, an EAN-13 made of 800000 and the code's digits (its check
// digit worked out here) and the code as Code 128.
const QString kShelfScript = QStringLiteral(
    "Function Ean(s)\r\n"
    "  Dim i, t\r\n"
    "  t = 0\r\n"
    "  For i = 1 To 12\r\n"
    "    If i Mod 2 = 0 Then\r\n"
    "      t = t + 3 * CInt(Mid(s, i, 1))\r\n"
    "    Else\r\n"
    "      t = t + CInt(Mid(s, i, 1))\r\n"
    "    End If\r\n"
    "  Next\r\n"
    "  Ean = s & ((10 - (t Mod 10)) Mod 10)\r\n"
    "End Function\r\n"
    "Function PrintLabel(ds, prn)\r\n"
    "  prn.SetFont 8\r\n"
    "  prn.TxtOut 2, 2, ds.ColValue(\"Codice\") & \"-\" & prn.CopyCount\r\n"
    "  prn.BarcodeEANOut 8, 2, 12, 0.33, Ean(\"800000\" & Right(ds.ColValue(\"Codice\"), 6))\r\n"
    "  prn.Barcode128bOut 23, 2, 10, 0.25, ds.ColValue(\"Codice\")\r\n"
    "  PrintLabel = True\r\n"
    "End Function\r\n");

// Works out the check digit apart from the script's own Ean function, so that the two check each
// other. The script counts digits from 1 and triples the even ones; here the index starts at 0, so
// the odd ones are tripled. For 800000000001 the sum is 8 + 3 x 1 = 11 and the digit 10 - 1 = 9.
// The outer remainder turns a 10 into 0 when the sum is a multiple of ten. The text must hold at
// least twelve digits.
QString ean13(const QString &twelve)
{
    int t = 0;
    for (int i = 0; i < 12; ++i) t += (i % 2 ? 3 : 1) * twelve.at(i).digitValue();
    return twelve + QString::number((10 - t % 10) % 10);
}

// Gives nine characters, ART000007 for 7. The tests rely on that width when they take the first
// nine characters of a label's text as its code and the last six of the code as digits of the EAN.
QString code(int n) { return QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0')); }

// Runs each test once per script or database engine listed at the end, on an archive with articles
// and label profiles. A test fills the articles, stores a profile with its script, calls print and
// then reads the PDF files that the test printers wrote.
class LabelRun : public kftest::LabelArchive {
protected:
    // Shortens LabelPrintEx to the arguments these tests vary. The skip is the number of places
    // left empty at the start, base the labels per row when the quantity field gives none, and
    // name the profile to use. The answer counts rows of the data set, not labels.
    int16_t print(std::shared_ptr<clsDataSource> ds, int16_t skip, bool endDocument, int32_t base = 1,
                  const QString &quantityField = {}, std::shared_ptr<itfProgress> progress = nullptr,
                  const QString &name = {})
    {
        QString printer;
        return forms->LabelPrintEx(ds, nullptr, nullptr, false, {}, skip, endDocument, nullptr, base, quantityField,
                                   false, {}, &printer, std::move(progress), name);
    }
};

TEST_P(LabelRun, EveryLabelLandsInItsPlaceOnTheSheetAndItsBarsReadBack)
{
    // 25 articles; labels per row from Quantita (n mod 3; 0 takes the base
    // quantity 1), two copies, five places skipped: 5 + 2 x 33 = 71 places,
    // 24 to an A4 page (rows of 37 mm from 10 mm: 259 + 37 = 296 fits).
    fillArticles(25);
    LabelSheet sheet;
    sheet.copies = 2;
    addProfile(kShelfScript, sheet);

    // The answer is the 25 rows, although 66 labels are printed. Quantities of 1, 2 and 0 occur 9,
    // 8 and 8 times, which gives 9 + 16 + 8 = 33 labels per copy.
    EXPECT_EQ(print(articles(), 5, true, 1, QStringLiteral("Quantita")), 25);
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    ASSERT_EQ(printers->jobs().size(), 1u);

    struct Label {
        QString text;
        int place;
    };
    std::vector<Label> expected;
    int place = 5;
    for (int n = 1; n <= 25; ++n) {
        const int labels = n % 3 > 0 ? n % 3 : 1;
        // The copy is the outer loop: a row prints all its labels of the first copy before those
        // of the second. Article 2 gives ART000002-1 twice and then ART000002-2 twice, on four
        // places in a row.
        for (int copy = 1; copy <= 2; ++copy)
            for (int i = 0; i < labels; ++i) expected.push_back({code(n) + QStringLiteral("-%1").arg(copy), place++});
    }
    // Guards the expectation itself: if the loop above and the sum worked out by hand disagree,
    // the comparison with the sheet would mean little.
    ASSERT_EQ(place, 71);

    const auto words = kftest::pdfWords(printers->jobs().front());
    ASSERT_EQ(words.size(), expected.size()) << "one text per label, nothing in the skipped places";
    for (size_t i = 0; i < expected.size(); ++i) {
        const int p = expected[i].place;
        const kftest::PdfWord &w = words[i];
        EXPECT_EQ(w.text, expected[i].text);
        // Places count from 0 across all pages. Place 5 is on page 1, column 2, row 1, so its text
        // is at 10 + 140 + 2 = 152 and 10 + 37 + 2 = 49. Place 70, the last, is on page 3, column
        // 1, row 7. The column needs no remainder by 24 first, because 24 is a multiple of 3.
        EXPECT_EQ(w.page, p / 24 + 1) << w.text.toStdString();
        EXPECT_NEAR(w.x, 10 + (p % 3) * 70 + 2, 0.3) << w.text.toStdString();
        EXPECT_NEAR(w.y, 10 + (p % 24 / 3) * 37 + 2, 0.6) << w.text.toStdString();
    }

    // The first page's bars: places 5 to 23 (the reader names a code once).
    QStringList bars;
    for (const Label &l : expected) {
        // Places rise along the list, so the first one on the second page ends the search.
        if (l.place >= 24) break;
        const QString c = l.text.left(9);
        // The first nine characters drop the copy number, which is in the text but not in the
        // bars.
        bars << QStringLiteral("CODE-128:") + c << QStringLiteral("EAN-13:") + ean13(QStringLiteral("800000") + c.right(6));
    }
    bars.removeDuplicates();
    // The comparison is of whole lists, so the expected names are put in sorted order instead of
    // the order in which they stand on the sheet.
    bars.sort();
    EXPECT_EQ(kftest::decodeBars(kftest::pdfPage(printers->jobs().front(), 1, folder.path())), bars);
}

// Each run sets the sheet up again from its first place: the caller skips
// the places the runs before it used.
TEST_P(LabelRun, RunsThatDoNotEndTheDocumentFillOneDocument)
{
    fillArticles(3);
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                              "  PrintLabel = True\r\n"
                              "End Function\r\n"));
    // The first run takes places 0 and 1 and leaves the document open, so no second PDF is begun
    // by the run that follows.
    EXPECT_EQ(print(articles(QStringLiteral("Scaffale<=2")), 0, false), 2);
    EXPECT_NE(modLabelPrint::SharedLabelPrint(), nullptr) << "the page object, and its document, stay";
    // The skip of 2 steps over the two places already used. With 0 the third article would be
    // printed on top of the first, since the run starts again from the sheet's first place.
    EXPECT_EQ(print(articles(QStringLiteral("Scaffale=3")), 2, true), 1);
    ASSERT_EQ(printers->jobs().size(), 1u);
    const auto words = kftest::pdfWords(printers->jobs().front());
    ASSERT_EQ(words.size(), 3u);
    const kftest::PdfWord *third = kftest::findWord(words, code(3));
    ASSERT_NE(third, nullptr);
    EXPECT_NEAR(third->x, 10 + 2 * 70 + 1, 0.3) << "the third place of the first row";
    EXPECT_EQ(third->page, 1);
    EXPECT_EQ(modLabelPrint::SharedLabelPrint(), nullptr) << "the run that ends the document releases it";
}

// A progress listener that agrees twice and refuses at the third call. The call is recorded before
// the size is tested, so counts holds the refused row as well: 0, 1, 2. The start and the end are
// kept too, to show that a stopped run still reports its end.
class StopAtThirdLabel final : public itfProgress {
public:
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        counts.push_back(count);
        return counts.size() < 3;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override { started = {action, total}; }
    void OnEnd(Kestrel_ActionEvents, int32_t) override { ended = true; }
    std::vector<int32_t> counts;
    std::pair<int32_t, int32_t> started{};
    bool ended = false;
};

TEST_P(LabelRun, AStopEndsAtTheNextLabelAndAnEmptyAnswerAfterTheFirst)
{
    fillArticles(4);
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                              "  PrintLabel = True\r\n"
                              "End Function\r\n"));
    auto progress = std::make_shared<StopAtThirdLabel>();
    // The run asks the listener before it draws the row's label. The third row is therefore
    // counted in the answer but not printed, and the sheet holds the first two codes.
    EXPECT_EQ(print(articles(), 0, true, 1, {}, progress), 3) << "the row of the stop counts";
    EXPECT_EQ(progress->started, (std::pair<int32_t, int32_t>{1018, 4}));
    EXPECT_EQ(progress->counts, (std::vector<int32_t>{0, 1, 2})) << "the row index";
    EXPECT_TRUE(progress->ended);
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(kftest::printedLines(printers->jobs().back()), (QStringList{code(1), code(2)}));

    // Drops the shared page object, so that nothing from the stopped run can reach the next one.
    modLabelPrint::EndSharedLabelPrint();
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                              "End Function\r\n"),
               LabelSheet{.name = QStringLiteral("Muto")});
    // This script does not set PrintLabel's result, so it answers Empty. The label is drawn first
    // and the answer looked at afterwards, which is why one code is on the sheet and the count is
    // 1. The profile is called by name because the first one is still stored.
    EXPECT_EQ(print(articles(), 0, true, 1, {}, nullptr, QStringLiteral("Muto")), 1);
    EXPECT_EQ(kftest::printedLines(printers->jobs().back()), QStringList{code(1)});
}

TEST_P(LabelRun, RefusalsAndScriptErrorsSayWhyAndPrintNothing)
{
    fillArticles(2);
    // No profile has been stored yet, so the run answers 0 and tells the user through a message
    // box instead of raising an error.
    EXPECT_EQ(print(articles(), 0, true), 0);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              "Nessuna Stampa Etichette \u00e8 stata configurata per [Articoli]");

    // The dangling & on the second line keeps the script from being compiled. The next run asks
    // for a profile name that does not exist and so reports the missing name; the run after it
    // reaches the script and reports the line.
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  prn.TxtOut 1, 1, \"x\" &\r\n"
                              "End Function\r\n"));
    EXPECT_EQ(print(articles(), 0, true, 1, {}, nullptr, QStringLiteral("Altro")), 0);
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              "Nessuna Stampa Etichette [Altro] \u00e8 stata configurata per [Articoli]");

    EXPECT_EQ(print(articles(), 0, true), 0);
    const QString shown = prompts->msgBoxes().back().prompt;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Errore di inizializzazione del codice di stampa: \r\r")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\r\rLinea VB: 2"))) << shown.toStdString();

    modLabelPrint::EndSharedLabelPrint();
    // A refused run may have left a job file or none at all. Both are accepted, as long as no file
    // holds a word.
    for (const QString &job : printers->jobs()) EXPECT_TRUE(kftest::pdfWords(job).empty()) << "nothing printed";

    // A bad code stops the run at its label, naming the line.
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                              "  prn.BarcodeEANOut 5, 1, 10, 0.3, \"12345\"\r\n"
                              "  PrintLabel = True\r\n"
                              "End Function\r\n"),
               LabelSheet{.name = QStringLiteral("Codici")});
    // Here the script compiles and fails while it draws the first label, at the five-digit code on
    // its third line. The failing label counts, so the answer is 1 where a script that cannot
    // start gives 0, and the message has a different heading.
    EXPECT_EQ(print(articles(), 0, true, 1, {}, nullptr, QStringLiteral("Codici")), 1);
    const QString failure = prompts->msgBoxes().back().prompt;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Errore nel codice di stampa etichetta: \r\r")));
    EXPECT_TRUE(failure.contains(QStringLiteral("Codice EAN non valido, deve essere di 8 o 13 caratteri")));
    EXPECT_TRUE(failure.endsWith(QStringLiteral("Linea VB: 3"))) << failure.toStdString();

    // A printer no longer installed: the labels go to the default printer.
    modLabelPrint::EndSharedLabelPrint();
    LabelSheet gone;
    gone.name = QStringLiteral("Sparita");
    gone.printer = QStringLiteral("Stampante sparita");
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                              "  PrintLabel = True\r\nEnd Function\r\n"),
               gone);
    // The default is the second printer, so the file name below shows that the run took the
    // default and not simply the first in the list. The run goes on as usual and answers both
    // rows.
    modOSWinUtil::SetDefaultPrinterName(QStringLiteral("Magazzino"), {}, {});
    EXPECT_EQ(print(articles(), 0, true, 1, {}, nullptr, QStringLiteral("Sparita")), 2);
    EXPECT_TRUE(QFileInfo(printers->jobs().back()).fileName().startsWith(QLatin1String("Magazzino")))
        << printers->jobs().back().toStdString();
}

// A script that never ends, in its top-level statements or in PrintLabel,
// is stopped at the time limit (shortened here) and told with its line.
TEST_P(LabelRun, AScriptThatNeverEndsStopsAtTheLimitNamingItsLine)
{
    fillArticles(2);
    script::setUserScriptTimeout(150);
    // Runs on every way out of the test, including the early return of a failed ASSERT, so the
    // short limit does not stay in force for the tests that follow.
    const auto limit = qScopeGuard([] { script::setUserScriptTimeout(0); });
    struct Case {
        const char *name;
        QString script;
        QString heading;
        int line;
        int labels;   // what the run answers: the label of the stop counts
    };
    const Case cases[] = {
        {"top level",
         QStringLiteral("Dim n\r\nDo: Loop\r\nFunction PrintLabel(ds, prn)\r\n  PrintLabel = True\r\nEnd Function\r\n"),
         QStringLiteral("Errore di inizializzazione del codice di stampa: \r\r"), 2, 0},
        {"PrintLabel",
         QStringLiteral("Function PrintLabel(ds, prn)\r\n  prn.TxtOut 1, 1, ds.ColValue(\"Codice\")\r\n"
                        "  Do: Loop\r\n  PrintLabel = True\r\nEnd Function\r\n"),
         QStringLiteral("Errore nel codice di stampa etichetta: \r\r"), 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modLabelPrint::EndSharedLabelPrint();
        // The case's name also names its profile. Both profiles end up in the same archive, and
        // the name makes each run take its own script.
        const QString name = QString::fromLatin1(c.name);
        addProfile(c.script, LabelSheet{.name = name});
        // Leaves just this case's messages in the list, so that exactly one box can be demanded
        // below.
        prompts->clear();
        // An endless loop at the top level stops the run before any label is begun, which gives 0.
        // One inside PrintLabel stops it in the first label, which already counts, so the run does
        // not go on to the second article.
        EXPECT_EQ(print(articles(), 0, true, 1, {}, nullptr, name), c.labels);
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        const QString shown = prompts->msgBoxes().back().prompt;
        EXPECT_TRUE(shown.startsWith(c.heading)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Esecuzione dello script interrotta: tempo limite superato")))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\rLinea VB: %1").arg(c.line))) << shown.toStdString();
    }
    modLabelPrint::EndSharedLabelPrint();
}

TEST_P(LabelRun, ThePreviewDrawsTheCurrentRowOncePerColumnAndShowsItUntilEsc)
{
    fillArticles(2);
    addProfile(QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                              "  If prn.Nums(\"n\") = 1 Then prn.Vars(\"x\") = 1 / 0\r\n"
                              "  prn.Nums(\"n\") = prn.Nums(\"n\") + 1\r\n"
                              "  prn.SetFont 9, True\r\n"
                              "  prn.TxtOut 3, 3, ds.ColValue(\"Descrizione\")\r\n"
                              "  prn.BoxOut 10, 3, 20, 60\r\n"
                              "  prn.BarcodeEANOut 12, 6, 14, 0.33, \"8001234567897\"\r\n"
                              "  PrintLabel = True\r\n"
                              "End Function\r\n"));
    auto rows = articles();
    // The preview draws the current row and does not look for one, so the data set has to stand on
    // a row first.
    rows->RowFirst();

    // Three columns: the second label's script fails; the first stays drawn.
    QImage shown;
    // Has to be set up before LabelPreview is called, because that call does not return until the
    // window is closed. The image is taken first and Esc pressed last, which lets the call return.
    kftest::whenShown<kforms::frmLabelPreview>([&](kforms::frmLabelPreview &w) {
        QTest::qWaitForWindowExposed(&w);
        shown = w.image();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("labels-frmLabelPreview.png"));
        kftest::press(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(forms->LabelPreview(rows));
    // Also proves that the window appeared: the image is filled in by the callback alone.
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.endsWith(QStringLiteral(" (Linea VB: 2)")))
        << prompts->msgBoxes().back().prompt.toStdString();

    // The window is the sheet's margins and one row, 10 + 3 x 70 wide and
    // 10 + 37 tall: the first label has its text and bars, red outline,
    // the others are blank.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 220.0 / 47, 0.02);
    // Counts dark pixels over the full height between two positions in mm. The positions are
    // divided by 221 because the preview's scale is one unit wider than its page of 220. Pure red
    // has a grey value of 87 and so counts as dark, which is why the ranges used below stay clear
    // of the label edges at 80 and 150.
    auto darkIn = [&](double x0, double x1) {
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = int(x0 / 221 * shown.width()); x < int(x1 / 221 * shown.width()); ++x)
                dark += qGray(shown.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(darkIn(11, 79), 200);
    // The second label runs from 80 to 150. Its script failed, so it has neither drawing nor
    // outline, and not one dark pixel is allowed.
    EXPECT_EQ(darkIn(82, 149), 0);
    // Looks at the middle of the first label's bottom edge: 45 lies halfway between 10 and 80, and
    // the edge is at 10 + 37 = 47 on a scale of 48.
    const QColor outline = shown.pixelColor(int(45.0 / 221 * shown.width()), int(47.0 / 48 * shown.height()));
    EXPECT_GT(outline.red(), 200);
    EXPECT_LT(outline.green(), 80);
}

// Every TEST_P above runs once for each entry of kEngines, and engineName makes the suffix that
// tells which engine failed.
INSTANTIATE_TEST_SUITE_P(Engines, LabelRun, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
