// The form image print window, printing on printers that write PDF files.

#include "kestrel_forms/common/frmPrintForm.h"

#include "ui/controls/Printing.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where the print window was each time it moved or showed, and whether it
// had taken the other form's caption by then.
class PlaceLog : public QObject {
public:
    struct Seen {
        QRect frame;
        bool captionTaken;
    };
    PlaceLog(QWidget *window, QString caption) : m_window(window), m_caption(std::move(caption))
    {
        window->installEventFilter(this);
    }
    // A Qt event filter sees the event before the window does, and returning false lets the window
    // go on handling it. Moves made while the window is hidden are left out, since they put
    // nothing on the screen.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if ((e->type() == QEvent::Move || e->type() == QEvent::Show) && m_window->isVisible())
            seen.push_back({m_window->frameGeometry(), m_window->windowTitle() == m_caption});
        return false;
    }
    std::vector<Seen> seen;

private:
    QWidget *m_window;
    QString m_caption;
};

class PrintFormTest : public ::testing::Test {
protected:
    // The printer store, the catalog and the prompts are set for the whole process, so they are in
    // place before the form is shown. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ui::setDefaultPrinterStore(dir.filePath("settings.ini"));
        catalog = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{"Ufficio"});
        ui::setPrinterCatalog(catalog);
        ui::setPrompts(prompts);
        form.setWindowTitle(QStringLiteral("Articoli"));
        form.resize(320, 200);
        (new QLabel(QStringLiteral("Codice 001"), &form))->move(10, 10);
        form.move(200, 150);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Takes the process-wide settings back while the fixture's members still exist, so that the
    // next test does not meet this one's printers or prompts. gtest runs it after a failed
    // assertion too.
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        ui::setPrinterCatalog(nullptr);
        ui::setDefaultPrinterStore({});
    }

    QTemporaryDir dir;
    std::shared_ptr<ui::PdfFilePrinters> catalog;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    ui::Form form;
};

TEST_F(PrintFormTest, TheFormsPictureIsPrintedAndTheWindowShowsNowhereBeforeItHasIt)
{
    kforms::frmPrintForm printer;
    PlaceLog log(&printer, QStringLiteral("Articoli"));

    printer.PrintFormImage(&form);

    // A job is given as the path of the PDF file it wrote. The file can still be opened here
    // because the temporary directory lives as long as the fixture.
    ASSERT_EQ(catalog->jobs().size(), 1);
    QFile pdf(catalog->jobs().at(0));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("/Subtype /Image"));
    EXPECT_FALSE(printer.isVisible());
    EXPECT_TRUE(prompts->msgBoxes().empty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without a logged place the loop below would check nothing and still pass.
    ASSERT_FALSE(log.seen.empty());
    for (const PlaceLog::Seen &s : log.seen) {
        if (s.frame.intersects(screen)) {
            EXPECT_TRUE(s.captionTaken) << "on screen before the copy";
        }
    }
    EXPECT_EQ(log.seen.back().frame.topLeft(), form.frameGeometry().topLeft()) << "it ends over the form it prints";
}

TEST_F(PrintFormTest, WithoutAPrinterTheErrorIsShownAndTheWindowCloses)
{
    // An empty list of names makes a catalog with no printer. It replaces the one from SetUp, and
    // TearDown clears whichever is current.
    const auto none = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{});
    ui::setPrinterCatalog(none);
    kforms::frmPrintForm printer;

    printer.PrintFormImage(&form);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
    // The platform's printer error (482): no printer to print on.
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Errore della stampante"));
    EXPECT_TRUE(none->jobs().empty());
    EXPECT_FALSE(printer.isVisible());
}

} // namespace
