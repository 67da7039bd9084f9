// "S&tampa Etichette..." of the main window on the articles, on each
// engine, with the label profiles switched on: each selected article gets
// as many labels as its stock (one when it has none), after the question
// whether to confirm each one; with no row selected the current one is
// printed without the question; a view before its first row is refused.

#include "../../tables/articles/ShopFixture.h"

#include "quorvik/app/FormsTables.h"
#include "quorvik/app/frmMain.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "PdfOutputFixture.h"
#include "../../support/LabelLayouts.h"
#include "../../support/SharedChecks.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "kestrel_forms/labels/frmLabelPrintSetting.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/plain/ListControls.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QFileInfo>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class MainLabels : public qvtest::Shop {
protected:
    quorviktest::ScopedUserFolders folders;

    void SetUp() override
    {
        Shop::SetUp();
        options().EnableGenericLabel = true; // the label profiles' table is in the archive only then
        options().UseYearSelection = false;
        quorvik::LendTableClassesToForms();
        open();
        quorvik::program().CurrentOperatorOID =
            row(u"Operatori"_s, u"Nome"_s, u"Amministratore"_s)->RowOID();
        ui::setPrompts(prompts);
        printers = std::make_shared<ui::PdfFilePrinters>(folder.filePath(u"paper"_s), QStringList{"Ufficio"});
        QDir().mkpath(folder.filePath(u"paper"_s));
        ui::setPrinterCatalog(printers);
        modLabelPrint::setLabelProfilesEnabled(true);
        for (const auto &[code, stock] : {std::pair{"B1", 3.0}, std::pair{"B2", 0.0}, std::pair{"B3", 2.0}}) {
            auto article = newArticle();
            article->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
            type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0},
                            {"Quantità", stock}});
            ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << code;
        }
        table(u"TabStampaEtichette"_s)->GetDataSource(cn, u"1=0"_s)->AddRow(
            qvtest::articleLabelLayout(u"Scaffale"_s, u"Ufficio"_s, false));
        window = new quorvik::frmMain;
        window->Show();
        window->dataView().selectedNode = [](quorvik::SectionNode &node) {
            node = quorvik::SectionNode{u"Articoli"_s, u"Articoli"_s};
            return true;
        };
        window->RefreshDetailView();
    }
    void TearDown() override
    {
        delete window;
        modLabelPrint::EndSharedLabelPrint();
        kforms::frmMessage::Default().Unload();
        ui::setPrinterCatalog(nullptr);
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }
    ui::DataGrid *grid() { return window->dataView().dgView->grid(); }
    std::shared_ptr<clsDataSource> &rows() { return window->dataView().m_objCurDataSource; }
    com::Variant bookmarkOf(const char *code)
    {
        EXPECT_TRUE(rows()->FindRowColValue(u"Codice"_s, QString::fromUtf8(code)));
        return rows()->Bookmark();
    }
    /// The labels printed, in order.
    QStringList labels()
    {
        if (printers->jobs().isEmpty()) return {};
        return qvtest::pdfText(printers->jobs().back()).split(u' ', Qt::SkipEmptyParts).filter(QRegularExpression(u"^B\\d$"_s));
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::shared_ptr<ui::PdfFilePrinters> printers;
    quorvik::frmMain *window = nullptr;
};

TEST_P(MainLabels, EachSelectedArticleGetsAsManyLabelsAsItsStock)
{
    grid()->selBookmarks().assign({bookmarkOf("B1"), bookmarkOf("B2")});
    prompts->answerMsgBox(ui::vbNo);

    ASSERT_TRUE(window->frame().runCommand(u"mnuLabelPrint"_s));

    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi confermare ogni elemento ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // B1 holds 3, B2 none: one.
    EXPECT_EQ(labels(), (QStringList{u"B1"_s, u"B1"_s, u"B1"_s, u"B2"_s}));
    EXPECT_TRUE(prompts->inputBoxes().empty()) << "not confirmed one by one";
}

TEST_P(MainLabels, WithNoSelectionTheCurrentRowIsPrintedAndItsCountConfirmed)
{
    ASSERT_EQ(grid()->selBookmarks().Count(), 0);
    grid()->setBookmark(bookmarkOf("B3"));
    prompts->answerInputBox(u"1"_s);

    ASSERT_TRUE(window->frame().runCommand(u"mnuLabelPrint"_s));

    EXPECT_TRUE(prompts->msgBoxes().empty()) << "no question for one row";
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"B3\r\rImposta il numero di etichette:"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, u"2"_s) << "its stock proposed";
    EXPECT_EQ(labels(), QStringList{u"B3"_s});
}

// A profile that asks where the sheet starts: the print asks how many
// labels of the sheet are used before it prints; Annulla prints nothing
// and gives the printer no job.
TEST_P(MainLabels, AProfileAskingTheStartingPositionAsksItBeforePrinting)
{
    auto profile = table(u"TabStampaEtichette"_s)->GetDataSource(cn, u"NomeProspetto='Scaffale'"_s);
    ASSERT_TRUE(profile->RowFirst());
    profile->setColValue(u"AbilitaPosizionamento"_s, true);
    profile->UpdateRow();
    grid()->setBookmark(bookmarkOf("B3"));
    const struct {
        const char16_t *skip;
        QStringList printed;
    } cases[] = {{u"4", {u"B3"_s}}, {u"", {}}};
    for (const auto &c : cases) {
        prompts->clear();
        const auto jobs = printers->jobs().size();
        prompts->answerInputBox(QString::fromUtf16(c.skip));
        prompts->answerInputBox(u"1"_s); // Imposta il numero di etichette:

        ASSERT_TRUE(window->frame().runCommand(u"mnuLabelPrint"_s));

        ASSERT_FALSE(prompts->inputBoxes().empty());
        EXPECT_EQ(prompts->inputBoxes()[0].title, u"Conferma Stampa Etichette"_s);
        EXPECT_TRUE(prompts->inputBoxes()[0].prompt.startsWith(u"POSIZIONARE LA CARTA PER LA STAMPA...\r\r"_s))
            << prompts->inputBoxes()[0].prompt.toStdString();
        EXPECT_EQ(prompts->inputBoxes()[0].defaultText, u"0"_s);
        EXPECT_EQ(prompts->inputBoxes().size(), c.printed.isEmpty() ? 1u : 2u) << "Annulla asks no number of labels";
        // Annulla leaves the printer without a job, not even an empty one.
        ASSERT_EQ(printers->jobs().size(), jobs + (c.printed.isEmpty() ? 0 : 1))
            << QString::fromUtf16(c.skip).toStdString();
        EXPECT_EQ(c.printed.isEmpty() ? QStringList() : labels(), c.printed);
    }
}

// The starting position asked of a print the person sends to a file:
// Annulla ends the print there, with no file written and nothing more
// said; a position answered prints the label into the file.
TEST_P(MainLabels, AnnullaToTheStartingPositionOfAPrintToAFileLeavesNoFile)
{
    auto profile = table(u"TabStampaEtichette"_s)->GetDataSource(cn, u"NomeProspetto='Scaffale'"_s);
    ASSERT_TRUE(profile->RowFirst());
    profile->setColValue(u"AbilitaPosizionamento"_s, true);
    profile->setColValue(u"RichiediSelezioneStampante"_s, true);
    profile->UpdateRow();
    grid()->setBookmark(bookmarkOf("B3"));
    const struct {
        const char16_t *skip, *file;
        bool written;
    } cases[] = {{u"", u"paper/annullata.pdf", false}, {u"0", u"paper/etichette.pdf", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.file).toStdString());
        prompts->clear();
        const QString file = folder.filePath(QString::fromUtf16(c.file));
        const auto jobs = printers->jobs();
        prompts->answerPrinterDialog({true, {}, 1, file});
        prompts->answerInputBox(QString::fromUtf16(c.skip));
        prompts->answerInputBox(u"1"_s); // Imposta il numero di etichette:

        ASSERT_TRUE(window->frame().runCommand(u"mnuLabelPrint"_s));
        ui::testing::settle();

        ASSERT_FALSE(prompts->inputBoxes().empty());
        EXPECT_TRUE(prompts->inputBoxes()[0].prompt.startsWith(u"POSIZIONARE LA CARTA PER LA STAMPA...\r\r"_s));
        EXPECT_EQ(prompts->inputBoxes().size(), c.written ? 2u : 1u) << "Annulla asks no number of labels";
        EXPECT_TRUE(prompts->msgBoxes().empty()) << qvtest::promptTexts(*prompts).join(u'|').toStdString();
        EXPECT_EQ(QFileInfo::exists(file), c.written);
        if (c.written) EXPECT_TRUE(qvtest::pdfText(file).contains(u"ETICHETTA B3"_s));
        EXPECT_EQ(printers->jobs(), jobs) << "no job on a printer";
        EXPECT_FALSE(ui::printingToFile()) << "no file left waiting for the next print";
        EXPECT_EQ(QDir(folder.filePath(u"paper"_s)).entryList(QDir::Files).size(), c.written ? 1 : 0);
    }
}

/// The entries of a designer's list of tables.
QStringList tableChoices(ui::Form &designer)
{
    ui::testing::settle();
    QStringList out;
    auto *choice = ui::control<ui::ComboBox>(&designer, "cbTableSel");
    for (int i = 0; choice && i < choice->ListCount(); ++i) out << choice->List(i);
    return out;
}

// "Stampa &Etichette..." opens the label designer on the tables whose rows
// take labels, the stored profile offered for the articles; "&Stampe
// Personalizzate..." the report designer on every table; "Configura..." of
// the custom print the report designer on the section's table, once the
// deferred function runs.
TEST_P(MainLabels, TheDesignersOpenFromTheirMenus)
{
    const QString articles = table(u"Articoli"_s)->Description();
    const QString customers = table(u"Clienti"_s)->Description();

    ASSERT_TRUE(window->frame().runCommand(u"mnuLabelSetting"_s));
    kforms::frmLabelPrintSettingForm *labels = kforms::frmLabelPrintSettingForm::current();
    ASSERT_NE(labels, nullptr);
    const QStringList labelTables = tableChoices(*labels);
    EXPECT_TRUE(labelTables.contains(articles)) << labelTables.join(u'|').toStdString();
    EXPECT_TRUE(labelTables.contains(customers));
    EXPECT_FALSE(labelTables.contains(table(u"Vendite"_s)->Description())) << "documents take no labels";
    auto *tables = ui::control<ui::ComboBox>(labels, "cbTableSel");
    tables->setFocus();
    tables->setListIndex(tables->findText(articles));
    ui::testing::settle();
    EXPECT_EQ(ui::control<ui::ComboBox>(labels, "cbReportName")->currentText(), u"Scaffale"_s);
    labels->Unload();

    kforms::frmCustomReportSetting &reports = kforms::frmCustomReportSetting::instance();
    ASSERT_TRUE(window->frame().runCommand(u"mnuGenericPrintSetting"_s));
    const QStringList everyTable = tableChoices(reports);
    EXPECT_TRUE(everyTable.contains(articles)) << everyTable.join(u'|').toStdString();
    EXPECT_TRUE(everyTable.contains(customers)) << "not only the section's";
    reports.Unload();

    ASSERT_TRUE(window->frame().runCommand(u"mnuCustomPrintConfig"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.isVisible(); }, 2000));
    const QStringList sectionTables = tableChoices(reports);
    ASSERT_FALSE(sectionTables.isEmpty()) << "the deferred function opened no designer";
    EXPECT_EQ(sectionTables.first(), articles);
    EXPECT_GT(sectionTables.size(), 1) << "its multiple references too";
    EXPECT_FALSE(sectionTables.contains(customers)) << "only the section's table";
    reports.Unload();
}

// A label print the person sends to a file from the printer selection, as
// a profile that asks for the printer does: the labels are written without
// a word about a missing printer dialog, and afterwards the row forms of
// the articles and of the customers open to show a row and to add one.
TEST_P(MainLabels, AfterALabelPrintToAFileEveryRowFormOpens)
{
    auto profiles = table(u"TabStampaEtichette"_s)->GetDataSource(cn, u"1=1"_s);
    profiles->RowFirst();
    profiles->setColValue(u"RichiediSelezioneStampante"_s, com::Variant(true));
    profiles->UpdateRow(false);
    grid()->setBookmark(bookmarkOf("B3"));
    prompts->answerInputBox(u"1"_s);
    const QString file = folder.filePath(u"paper/etichette.pdf"_s);
    prompts->answerPrinterDialog({true, {}, 1, file});
    // The row forms the program opens: the extended ones, switched on once
    // as its session does, so that a run that switched them off shows.
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);

    ASSERT_TRUE(window->frame().runCommand(u"mnuLabelPrint"_s));

    EXPECT_TRUE(prompts->msgBoxes().empty()) << qvtest::promptTexts(*prompts).join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(qvtest::pdfText(file).contains(u"ETICHETTA B3"_s));

    for (const char *section : {"Articoli", "Clienti"}) {
        window->dataView().selectedNode = [section](quorvik::SectionNode &node) {
            node = quorvik::SectionNode{QString::fromUtf8(section), QString::fromUtf8(section)};
            return true;
        };
        window->RefreshDetailView();
        ui::testing::settle();
        for (const char *command : {"mnuFileProperties", "mnuFileNew"}) {
            SCOPED_TRACE(std::string(section) + " " + command);
            prompts->clear();
            bool opened = false;
            kftest::whenShown<kforms::frmDataFormEx>([&](kforms::frmDataFormEx &form) {
                opened = true;
                prompts->answerMsgBox(ui::vbYes);
                form.impl().cmdCancel_Click();
            });
            ASSERT_TRUE(window->frame().runCommand(QString::fromUtf8(command)));
            QTest::qWaitFor([&opened] { return opened; }, 3000);
            ui::testing::settle();

            EXPECT_TRUE(opened) << qvtest::promptTexts(*prompts).join(u'|').toStdString();
            for (const auto &box : prompts->msgBoxes())
                EXPECT_FALSE(box.prompt.startsWith(u"Errore"_s)) << box.prompt.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MainLabels, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
