// The cross table printed from its control on the tests' own archive, both
// engines: "Stampa" asks for the printer and prints the grid as shown with
// its totals, and the print settings dialog changes the four cell sizes
// only when confirmed, its preview drawn from the grid.
//
// The grid (quantities by zone and product, totals both ways): Bulloni -2 in
// Centro, Dadi 4 in Sud, Viti 15 in Nord and 7 in Sud; totals 22 for Viti,
// 24 in all.

#include "BidimArchive.h"

#include "vy_command/ctlVyCommand.h"

#include "testing/PdfWords.h"
#include "ui/controls/Printing.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

class BidimPrint : public BidimArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        ASSERT_TRUE(folder.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{u"Ufficio"_s, u"Magazzino"_s});
        ui::setPrinterCatalog(printers);
        form.show();
        ui::testing::settle();
        bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll, oxyAll);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        BidimArchive::TearDown();
    }
    /// Runs `drive` on the settings dialog once it is shown, then PrintSettings.
    void editSettings(const std::function<void(QWidget &)> &drive)
    {
        QTimer::singleShot(0, [&] {
            QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
            // The dialog is the control library's own copy of the class: known by its name.
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != u"frmBiDimPrintSettings"_s) {
                ADD_FAILURE() << "the settings dialog is not shown";
                if (QWidget *other = QApplication::activeModalWidget()) other->close();
                return;
            }
            drive(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->close();
            }
        });
        grid->PrintSettings();
    }
    static QSlider *slider(QWidget &d, const char *name)
    {
        return d.findChild<QSlider *>(QString::fromLatin1(name));
    }
    static void press(QWidget &d, const char *name)
    {
        auto *button = d.findChild<vy::ctlVyCommand *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        emit button->Click();
    }

    static QImage previewOf(QWidget &d)
    {
        auto *picture = d.findChild<QLabel *>(u"picPreview"_s);
        return picture && picture->isVisible() ? picture->pixmap().toImage() : QImage();
    }

    QTemporaryDir folder;
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

TEST_P(BidimPrint, PrintingAsksForThePrinterAndPrintsTheGridAsShownWithItsTotals)
{
    prompts->answerPrinterDialog({true, u"Magazzino"_s, 1});
    QString title;
    grid->PrintGrid(false, title);

    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_TRUE(printers->jobs()[0].contains(u"Magazzino"_s));
    const auto pages = quorviktest::pdfWords(printers->jobs()[0]);
    ASSERT_EQ(pages.size(), 1u);
    QStringList words;
    for (const auto &w : pages[0]) words << w.text;
    const ui::MSFlexGrid &g = *grid->InternalGrid();
    EXPECT_TRUE(words.contains(u"GRIGLIA:"_s)) << words.join(u' ').toStdString();
    // Every cell of the grid is printed, the totals row and column included.
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            for (const QString &part : g.TextMatrix(r, c).split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(words.contains(part)) << r << "," << c << " " << part.toStdString();
    EXPECT_TRUE(words.contains(u"24"_s)) << "the grand total";
}

TEST_P(BidimPrint, TheSettingsChangeOnlyWhenConfirmedAndPredefinitoRestoresTheDefaults)
{
    grid->setPrnRowsHeight(20);
    grid->setPrnTopMargin(12);
    QImage preview;
    editSettings([&](QWidget &d) {
        EXPECT_EQ(d.windowTitle(), u"Impostazioni Parametri di Stampa"_s);
        EXPECT_EQ(slider(d, "sldRowsHeight")->value(), 20);
        slider(d, "sldColumnsWidth")->setValue(45);   // the top of its range
        slider(d, "sldRowsHeaderWidth")->setValue(15);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !previewOf(d).isNull(); }, 5000));
        preview = previewOf(d);
        ui::testing::saveWindowArtifact(&d, u"frmBiDimPrintSettings.png"_s);
        press(d, "cmdOk");
    });
    EXPECT_EQ(grid->PrnRowsHeight(), 20.0f);
    EXPECT_EQ(grid->PrnColsWidth(), 45.0f);
    EXPECT_EQ(grid->PrnRowsHeaderWidth(), 15.0f);
    EXPECT_EQ(grid->PrnColsHeaderHeight(), 15.0f);
    EXPECT_EQ(grid->PrnTopMargin(), 12.0f) << "the other four come back as they were";
    ASSERT_FALSE(preview.isNull());
    // The first page drawn on white: something of the grid is on it.
    int inked = 0;
    for (int y = 0; y < preview.height(); y += 2)
        for (int x = 0; x < preview.width(); x += 2)
            if (preview.pixelColor(x, y).lightness() < 128) ++inked;
    EXPECT_GT(inked, 20);

    editSettings([&](QWidget &d) {
        press(d, "cmdDefault");
        EXPECT_EQ(slider(d, "sldRowsHeight")->value(), 11);
        EXPECT_EQ(slider(d, "sldColumnsWidth")->value(), 16);
        EXPECT_EQ(slider(d, "sldRowsHeaderWidth")->value(), 30);
        EXPECT_EQ(slider(d, "sldColsHeaderHeight")->value(), 15);
        d.close();   // closed without "&Conferma"
    });
    EXPECT_EQ(grid->PrnRowsHeight(), 20.0f);
    EXPECT_EQ(grid->PrnColsWidth(), 45.0f);

    // A size its slider cannot show leaves the slider at the design value.
    grid->setPrnRowsHeight(100);
    editSettings([&](QWidget &d) {
        EXPECT_EQ(slider(d, "sldRowsHeight")->value(), 11);
        press(d, "cmdOk");
    });
    EXPECT_EQ(grid->PrnRowsHeight(), 11.0f);
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimPrint, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
