/*
 * Checks which printer is current, how a form is printed and what the printer dialog changes,
 * using a catalog of printers that write PDF files. The catalog and the store of the default
 * printer are set through free functions and outlive a test, so the fixture points the store into
 * a temporary directory and undoes both settings afterwards. A test installs a list of printer
 * names, acts on it, then reads the result from the current printer, the stored device text or the
 * PDF itself. Failures are told by number: 484 for a printer that is not installed, 482 for
 * printing when there is none.
 */
#include "ui/controls/Printing.h"

#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"

#include "ControlsTestSupport.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

namespace {

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        ui::setDefaultPrinterStore(dir.filePath("settings.ini"));
    }
    void TearDown() override
    {
        // Done before dir is destroyed, so neither setting goes on pointing into a deleted
        // directory.
        ui::setPrinterCatalog(nullptr);
        ui::setDefaultPrinterStore({});
    }
    std::shared_ptr<ui::PdfFilePrinters> install(const QStringList &names)
    {
        auto catalog = std::make_shared<ui::PdfFilePrinters>(dir.path(), names);
        ui::setPrinterCatalog(catalog);
        return catalog;
    }

    QTemporaryDir dir;
};

TEST_F(PrintingTest, CurrentPrinterIsTheProgramsDefaultWhenInstalledElseTheSystems)
{
    install({"Ufficio", "Magazzino", "Cassa"});
    EXPECT_EQ(ui::Printer().DeviceName, "Ufficio") << "no program default yet: the system's";

    // The stored text starts with the device name. The list is installed again so that the choice
    // is made with this default in place.
    ui::setDefaultPrinterDevice("Magazzino,PDF,FILE:");
    install({"Ufficio", "Magazzino", "Cassa"});
    EXPECT_EQ(ui::Printer().DeviceName, "Magazzino");
    EXPECT_EQ(ui::defaultPrinterDevice(), "Magazzino,PDF,FILE:");

    ui::setDefaultPrinterDevice("Sparita,PDF,FILE:");
    install({"Ufficio", "Cassa"});
    EXPECT_EQ(ui::Printer().DeviceName, "Ufficio") << "a default that is gone falls back to the system's";

    ui::setPrinter(ui::Printers().at(1));
    EXPECT_EQ(ui::Printer().DeviceName, "Cassa");
    // The refused choice must leave the current printer alone, which the next line checks.
    EXPECT_EQ(errorNumberOf([] { ui::setPrinter({"Sparita", {}, {}}); }), 484);
    EXPECT_EQ(ui::Printer().DeviceName, "Cassa");

    install({});
    EXPECT_TRUE(ui::Printer().isNull());
}

TEST_F(PrintingTest, PrintFormSendsTheFormsImageToTheCurrentPrinter)
{
    auto catalog = install({"Ufficio", "Cassa"});
    // Takes the second printer, so the file name below shows that the current one was used and not
    // simply the first.
    ui::setPrinter(ui::Printers().at(1));
    QWidget form;
    form.setWindowTitle("Articoli");
    form.resize(300, 200);
    auto *label = new QLabel("Codice 001", &form);
    label->move(10, 10);
    form.show();
    ui::testing::settle();

    ui::PrintForm(&form);

    ASSERT_EQ(catalog->jobs().size(), 1);
    EXPECT_TRUE(catalog->jobs().at(0).endsWith("Cassa 1.pdf"));
    QFile pdf(catalog->jobs().at(0));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Searches the raw bytes, which relies on these PDF dictionaries being uncompressed; /Count is
    // the number of pages in the page tree.
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image")) << "the form goes to paper as its picture";
    EXPECT_TRUE(bytes.contains("/Count 1"));

    install({});
    EXPECT_EQ(errorNumberOf([&] { ui::PrintForm(&form); }), 482);
}

TEST_F(PrintingTest, ThePrinterDialogsChoiceIsTheCurrentPrinterAndOneNotInstalledFailsIt)
{
    install({"Ufficio", "Magazzino"});
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    ui::CommonDialog cdlg;
    cdlg.setCopies(1);
    prompts->answerPrinterDialog({true, "Magazzino", 2, {}});
    cdlg.ShowPrinter();
    const QString chosen = ui::Printer().DeviceName;
    const QString stored = ui::defaultPrinterDevice();
    // Gone from the system between the dialog's list and the choice.
    prompts->answerPrinterDialog({true, "Sparita", 3, {}});
    const int raised = errorNumberOf([&] { cdlg.ShowPrinter(); });
    // The recorder is removed before the checks, with the results already held in locals.
    ui::setPrompts(nullptr);

    EXPECT_EQ(chosen, "Magazzino");
    EXPECT_EQ(stored, "Magazzino,PDF,FILE:");
    EXPECT_EQ(raised, 484);
    EXPECT_EQ(ui::Printer().DeviceName, "Magazzino") << "the printer chosen before stays";
    EXPECT_EQ(ui::defaultPrinterDevice(), "Magazzino,PDF,FILE:");
    EXPECT_EQ(cdlg.Copies(), 2) << "a failed dialog changes nothing";
}

} // namespace
