// The report profile designer on each engine, opened on the articles as
// the entry object opens it: the source, the default profile, saving and
// loading again, export and import of the script file, the default script's
// blocks, refusals, and the preview of the first module.

#include "PdfText.h"
#include "FormsTestSupport.h"
#include "ReportArchive.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "printing/frmCustomReportPreview.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Desktop.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include "database/clsDatabase.h"
#include "testing/XlsxCells.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using kforms::frmCustomReportSetting;

class ReportDesigner : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<kftest::ReportDefinition>()));
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio"}));
    }
    void TearDown() override
    {
        if (designer) designer->Unload();
        delete designer;
        printing::frmCustomReportPreview::setShowHandler(nullptr);
        ui::setPrinterCatalog(nullptr);
        BrowserArchive::TearDown();
    }

    // The designer of the articles as the entry object opens it, its
    // source chosen.
    frmCustomReportSetting &open(bool notes = false, const QString &contexts = {}, const QString &tables = u"Articoli"_s)
    {
        auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=0"));
        kforms::clsKestrelForm::Implicit()->ReportEditSettings(profiles, nullptr, tables, true, notes, contexts);
        designer = &frmCustomReportSetting::instance();
        QCoreApplication::processEvents();
        return *designer;
    }
    void reopen(bool notes = false, const QString &contexts = {})
    {
        designer->Unload();
        delete designer;
        open(notes, contexts);
    }
    // The profiles stored, by name: their measure or column of that name.
    com::Variant stored(const QString &name, const char *column)
    {
        auto row = table("TabProspettiStampa")
                       ->GetDataSource(cn, QStringLiteral("NomeProspetto=") + clsDatabase::FormatStringForQuery(name));
        return row->DataEmpty() ? com::Variant() : row->ColValue(com::Variant(QString::fromLatin1(column)));
    }
    void nameAndPrinter(const QString &name)
    {
        the<ui::ComboBox>("cbReportName")->setText(name);
        the<ui::ComboBox>("cboPrinter")->setText(QStringLiteral("Ufficio"));
    }
    template <class T> T *the(const char *name) { return ui::control<T>(designer, name); }
    // Lets the operations the menus asked for run, one after the other.
    static void settle()
    {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }
    void click(const char *button) { emit the<vy::ctlVyCommand>(button)->Click(); }

    QPointer<frmCustomReportSetting> designer;
};

TEST_P(ReportDesigner, AProfileIsSavedAndComesBackWithItsMeasuresAndScript)
{
    frmCustomReportSetting &form = open();
    for (const auto &m : prompts->msgBoxes()) ADD_FAILURE() << m.prompt.toStdString();
    auto *source = the<ui::ComboBox>("cbTableSel");
    ASSERT_EQ(source->ListCount(), 1);
    EXPECT_EQ(source->List(0), QStringLiteral("Articoli di magazzino"));
    EXPECT_EQ(source->ListIndex(), 0) << "the only source is chosen when the window activates";
    EXPECT_EQ(form.GetSourceTableName(), QStringLiteral("Articoli"));
    EXPECT_TRUE(form.GetSourceReferenceName().isEmpty());
    // A new profile: the default values and script.
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportRowsBottom")->Text(), QStringLiteral("240"));
    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(), frmCustomReportSetting::DefaultScript(false));
    EXPECT_FALSE(the<ui::ComboBox>("cboReportGroup")->isEnabled()) << "no groups were given";

    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Listino"));
    the<ui::ComboBox>("cboPrinter")->setText(QStringLiteral("Ufficio"));
    the<ui::MaskEdBox>("txtReportRowsDim")->setText(QStringLiteral("5,5"));
    the<ui::MaskEdBox>("txtColumns")->setText(QStringLiteral(" 3"));
    const QString script = QStringLiteral("Function PrintReportRow(dsRow, prn, nRow)\r\n  prn.TxtOut 0, 0, "
                                          "dsRow.ColValue(\"Codice\")\r\n  PrintReportRow = True\r\nEnd Function\r\n");
    the<ui::MultiLineTextBox>("txtVBScript")->setText(script);
    EXPECT_TRUE(form.changed());

    click("cmdOK");

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("IMPOSTAZIONI SALVATE."));
    EXPECT_FALSE(form.changed());
    EXPECT_EQ(the<ui::ComboBox>("cbReportName")->ListCount(), 1);

    reopen();
    frmCustomReportSetting &again = *designer;
    EXPECT_EQ(the<ui::ComboBox>("cbReportName")->Text(), QStringLiteral("Listino")) << "the only profile is loaded";
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportRowsDim")->Text(), QStringLiteral("5,5"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtColumns")->Text().trimmed(), QStringLiteral("3"));
    EXPECT_EQ(the<ui::ComboBox>("cboPrinter")->Text(), QStringLiteral("Ufficio"));
    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(), script);
    EXPECT_FALSE(again.changed());
    for (const QString &fault : ui::testing::layoutFaults(&again)) ADD_FAILURE() << fault.toStdString();
    ui::testing::saveWindowArtifact(&again, QStringLiteral("report-designer-%1.png").arg(GetParam().name));
}

TEST_P(ReportDesigner, ExportAndImportKeepTheScriptAndMeasures)
{
    open();
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Fattura A4"));
    the<ui::MaskEdBox>("txtReportHeight")->setText(QStringLiteral("297"));
    const QString file = folder.filePath(QStringLiteral("profilo.vbs"));
    prompts->answerFileDialog({true, {file}, 1});

    click("cmdSave");

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines[0], QByteArray("'#ReportName=Fattura A4\r"));
    EXPECT_EQ(lines[5], QByteArray("'#ReportHeight=297\r"));
    EXPECT_EQ(lines[12], QByteArray("'#HorizontalOrientation=0\r"));
    EXPECT_TRUE(bytes.endsWith("End Function\r\n\r\n"));

    // Into another designer with another name: the name stays, the rest comes in.
    reopen();
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Ordine"));
    the<ui::MultiLineTextBox>("txtVBScript")->setText(QStringLiteral("x"));
    prompts->answerFileDialog({true, {file}, 1});
    click("cmdLoad");
    EXPECT_EQ(the<ui::ComboBox>("cbReportName")->Text(), QStringLiteral("Ordine"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportHeight")->Text(), QStringLiteral("297"));
    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(), frmCustomReportSetting::DefaultScript(false));

    // Exported again, the file is the same byte for byte.
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Fattura A4"));
    const QString second = folder.filePath(QStringLiteral("di nuovo.vbs"));
    prompts->answerFileDialog({true, {second}, 1});
    click("cmdSave");
    QFile again(second);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
}

TEST_P(ReportDesigner, RefusalsWriteNothing)
{
    frmCustomReportSetting &form = open();

    EXPECT_FALSE(form.SaveProfile());
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Devi specificare il nome del Report"));

    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Listino"));
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_FALSE(form.SaveProfile());
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              QStringLiteral("La stampante predefinita non \u00e8 stata selezionata, salvare ?"));

    // A measure holding text: the common error box, and no row.
    the<ui::ComboBox>("cboPrinter")->setText(QStringLiteral("Ufficio"));
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("cinque"));
    prompts->answerMsgBox(ui::vbNo);   // the error box's offer of details
    EXPECT_FALSE(form.SaveProfile());
    EXPECT_TRUE(table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=1"))->DataEmpty());

    // A syntax error on line 12 of the script tried in the preview: the
    // engine's message with the line, no preview, the script still editable.
    fillArticles(3);
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("5"));
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QString(11, QLatin1Char('\n')).replace(QStringLiteral("\n"), QStringLiteral("' riga\r\n")) +
                    QStringLiteral("x = 1 + * 2\r\n"));
    bool shown = false;
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &) {
        shown = true;
        return QString();
    });
    prompts->clear();

    click("cmdPreview");

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.startsWith(QStringLiteral("Errore di inizializzazione del codice di stampa: ")));
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.endsWith(QStringLiteral("\rLinea VB: 12")));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(script->isEnabled());
    EXPECT_FALSE(script->isReadOnly());
}

TEST_P(ReportDesigner, ThePreviewShowsTheFirstModuleWithItsAreasFramed)
{
    fillArticles(40);
    open();
    the<ui::MaskEdBox>("txtReportHeight")->setText(QStringLiteral("100"));
    the<ui::MaskEdBox>("txtReportWidth")->setText(QStringLiteral("190"));
    the<ui::MaskEdBox>("txtReportRowsTop")->setText(QStringLiteral("10"));
    the<ui::MaskEdBox>("txtReportRowsBottom")->setText(QStringLiteral("60"));
    the<ui::MaskEdBox>("txtReportRowsDim")->setText(QStringLiteral("5"));
    the<ui::MultiLineTextBox>("txtVBScript")
        ->setText(QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd "
                                 "Function\r\nFunction PrintReportRow(dsRow, prn, nRow)\r\n  prn.BoxOut 0, 0, 4, 20, "
                                 "True, False\r\n  PrintReportRow = True\r\nEnd Function\r\n"));
    int pages = -1;
    QImage first;
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        pages = w.PageCount();
        first = w.page(1);
        return QString();
    });

    click("cmdPreview");

    // The run stops once the first module is complete: the row that no
    // longer fitted is already on the second.
    EXPECT_EQ(pages, 2);
    ASSERT_FALSE(first.isNull());
    // The module's red frame at its left edge: 5 mm + 0.5 mm in, 96 dpi.
    const int x = int((5 + 0.5) / 25.4 * 96), y = int((5 + 80) / 25.4 * 96);   // below the rows area
    bool red = false;
    for (int dx = -1; dx <= 1; ++dx) red = red || first.pixelColor(x + dx, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ReportDesigner, AReferenceSourceIsTriedOnTheDocumentChosenFromItsList)
{
    fillArticles(2);
    auto document = table("Listini")->GetDataSource(cn, QStringLiteral("1=0"));
    document->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("L1"))}});
    document = table("Listini")->GetDataSource(cn, QStringLiteral("1=1"));
    document->SetReference(QStringLiteral("RigheArticoli"), openArticles());
    document->UpdateRow();
    open(false, {}, QStringLiteral("Listini.RigheArticoli"));
    the<ui::ComboBox>("cbTableSel")->setListIndex(0);
    the<ui::MultiLineTextBox>("txtVBScript")
        ->setText(QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd Function\r\n"
                                 "Function PrintReportRow(dsRow, prn, nRow)\r\n  prn.Nums(\"n\") = nRow\r\n"
                                 "  prn.BoxOut 0, 0, 4, 20, True, False\r\n  PrintReportRow = True\r\nEnd Function\r\n"));
    int pages = -1;
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        pages = w.PageCount();
        return QString();
    });
    auto choose = [](const QString &keys) {
        kftest::whenShown<kforms::frmDataGrid>([keys](kforms::frmDataGrid &) {
            ui::testing::settle();
            ui::SendKeys(keys);
            ui::testing::settle();
        });
    };

    // The list closed without a row runs nothing.
    choose(QStringLiteral("{ESC}"));
    click("cmdPreview");
    EXPECT_EQ(pages, -1);

    // The document chosen: its rows in the preview's one page.
    choose(QStringLiteral("{ENTER}"));
    click("cmdPreview");
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
}

TEST_P(ReportDesigner, TheBackgroundAndPrinterButtonsOpenTheirDialogs)
{
    open();
    auto *image = the<QLineEdit>("txtBackImage");
    image->setText(QStringLiteral("carta.png"));

    // Cancelled, the background stays; chosen, it takes the file's full name.
    emit the<ui::CommandButton>("cmdSelBackImage")->Click();   // no answer queued: cancelled
    EXPECT_EQ(image->text(), QStringLiteral("carta.png"));
    const QString chosen = folder.filePath(QStringLiteral("intestata.png"));
    prompts->answerFileDialog({true, {chosen}, 1});
    emit the<ui::CommandButton>("cmdSelBackImage")->Click();
    ASSERT_EQ(prompts->fileDialogs().size(), 2u);
    EXPECT_EQ(prompts->fileDialogs().back().fileName, QStringLiteral("carta.png"));
    EXPECT_EQ(prompts->fileDialogs().back().filter, QStringLiteral("Immagine|*.*"));
    EXPECT_EQ(image->text(), chosen);

    // The printer set-up, cancelled without a word.
    emit the<ui::CommandButton>("cmdPrnSetting")->Click();
    ASSERT_EQ(prompts->printerDialogs().size(), 1u);
    EXPECT_EQ(prompts->printerDialogs().front().title, QStringLiteral("Impostazione stampanti"));
    EXPECT_EQ(prompts->printerDialogs().front().flags, 68);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ReportDesigner, TheInsertionMenusTypeCallsOfThePageObjectAndTheData)
{
    open();
    // A source chosen enables every entry the menus hold, headings included.
    QAction *heading = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w))
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("Istruzioni (prn.):"))
                    heading = a;
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isEnabled());
    designer->EnableEditControls(false);
    EXPECT_FALSE(heading->isEnabled());
    EXPECT_FALSE(the<ui::MultiLineTextBox>("txtVBScript")->isEnabled());
    EXPECT_TRUE(the<ui::ComboBox>("cbTableSel")->isEnabled());
    designer->EnableEditControls(true);
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("Function PrintReportRow(dsRow, prn, nRow)\r\n  \r\nEnd Function\r\n"));
    script->setFocus();
    QTextCursor c = script->textCursor();
    c.setPosition(int(script->toPlainText().indexOf(QStringLiteral("\n  ")) + 3));
    script->setTextCursor(c);
    EXPECT_EQ(designer->GetDataObjectName(), QStringLiteral("dsRow"));

    // "prn." opens the page object's instructions.
    popups->choose(QStringLiteral(" - Stampa Testo"));
    QTest::keyClicks(script, QStringLiteral("prn."));
    settle();
    // The data object and a point open the data instructions; "ColValue("
    // then opens the columns.
    QTest::keyClicks(script, QStringLiteral(": x = "));
    popups->choose(QStringLiteral(" * Contenuto Campo ()"));
    popups->choose(QStringLiteral("* Codice"));
    QTest::keyClicks(script, QStringLiteral("dsRow."));
    settle();
    // A reference chosen among the columns' references chains GetReference
    // and opens its own columns.
    QTest::keyClicks(script, QStringLiteral(": y = "));
    popups->choose(QStringLiteral(" * Contenuto Campo ()"));
    popups->choose(QStringLiteral("> Categoria"));
    popups->choose(QStringLiteral("* Descrizione"));
    QTest::keyClicks(script, QStringLiteral("dsRow."));
    settle();

    EXPECT_EQ(script->toPlainText().section(QLatin1Char('\n'), 1, 1),
              QStringLiteral("  prn.TxtOut nY, nX, \"testo\", nWrapLen, bMantainOriginalWrap, nMaxWrapHeight, bCenter"
                             ": x = dsRow.ColValue(\"Codice\"): y = dsRow.GetReference(\"Categoria\").ColValue(\"Descrizione\")"));
    EXPECT_EQ(popups->calls().size(), 6u);
    EXPECT_TRUE(designer->changed());
    EXPECT_EQ(the<QLabel>("lblLine")->text(), QStringLiteral("2 / 4"));

    // Asked from elsewhere, a menu pops up at the height of the field button.
    the<ui::ComboBox>("cbReportName")->setFocus();
    click("cmdField");
    settle();
    ASSERT_EQ(popups->calls().size(), 7u);
    EXPECT_EQ(popups->calls().back().menu, QStringLiteral("mnuFields"));
    EXPECT_EQ(popups->calls().back().globalPos.y(), designer->mapToGlobal(the<QWidget>("cmdField")->pos()).y());
}

TEST_P(ReportDesigner, AFontOrAColourTypedAtALineEndAsksForItsValues)
{
    open();
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("x\r\ny"));
    script->setFocus();
    QTextCursor c = script->textCursor();
    c.setPosition(1);
    script->setTextCursor(c);
    prompts->answerFontDialog({true, QStringLiteral("Verdana"), 12, true, false, false});
    QTest::keyClicks(script, QStringLiteral(": prn.SetFont "));
    prompts->answerColorDialog({false, 0});   // cancelled: nothing typed
    QTest::keyClicks(script, QStringLiteral(": prn.Color "));
    prompts->answerColorDialog({true, 255});
    QTest::keyClicks(script, QStringLiteral(": prn.Color "));

    EXPECT_EQ(script->toPlainText(),
              QStringLiteral("x: prn.SetFont 12, True, False, \"Verdana\", False: prn.Color : prn.Color = &HFF\ny"));
}

TEST_P(ReportDesigner, ASourceOfAllReferencesAsksWhichReferenceAndOffersItsSections)
{
    open(false, {}, QStringLiteral("Listini"));
    auto *source = the<ui::ComboBox>("cbTableSel");
    // The table, its two references and all of them, sorted by their texts.
    ASSERT_EQ(source->ListCount(), 4);
    int all = -1;
    for (int i = 0; i < source->ListCount(); ++i)
        if (source->List(i).endsWith(QStringLiteral("[ tutti i riferimenti ]"))) all = i;
    ASSERT_GE(all, 0);
    source->setListIndex(all);
    EXPECT_EQ(designer->GetSourceTableName(), QStringLiteral("Listini"));
    EXPECT_EQ(designer->GetSourceReferenceName(), QStringLiteral("[ tutti i riferimenti ]"));
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("Function PrintReportRow(dsRow, prn, nRow)\r\n  \r\nEnd Function\r\n"));
    script->setFocus();
    QTextCursor c = script->textCursor();
    c.setPosition(int(script->toPlainText().indexOf(QStringLiteral("\n  ")) + 3));
    script->setTextCursor(c);

    // The section of a reference, from the instructions' "Sezione:" entries.
    click("cmdInstruction");
    ui::MenuItem *section = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            for (QAction *a : menu->actions()) {
                auto *item = qobject_cast<ui::MenuItem *>(a);
                if (item && item->Name() == QLatin1String("mnuRefIfSectionItem") &&
                    item->Tag() == QLatin1String("RigheArticoli"))
                    section = item;
            }
        }
    }
    ASSERT_NE(section, nullptr);
    emit section->Click();
    // The columns of the rows: the reference is asked first.
    popups->choose(QStringLiteral(" * Contenuto Campo ()"));
    popups->choose(section->Caption());
    popups->choose(QStringLiteral("* Codice"));
    QTest::keyClicks(script, QStringLiteral("x = dsRow."));
    settle();

    EXPECT_TRUE(script->toPlainText().contains(
        QStringLiteral("\nIf prn.DataReferenceName=\"RigheArticoli\" Then\n  \nEnd If\nx = dsRow.ColValue(\"Codice\")")))
        << script->toPlainText().toStdString();
    ASSERT_EQ(popups->calls().size(), 4u);
    EXPECT_EQ(popups->calls()[0].menu, QStringLiteral("mnuIntructionHelp"));
    EXPECT_EQ(popups->calls()[2].menu, QStringLiteral("mnuRefSelHelp"));
}

TEST_P(ReportDesigner, TheDefaultProfileAndDeletingOne)
{
    frmCustomReportSetting &form = open();
    click("cmdDelete");
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Devi selezionare il Report da eliminare"));
    nameAndPrinter(QStringLiteral("Listino"));
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("12"));
    the<ui::MaskEdBox>("txtReportLeft")->setText(QStringLiteral("8"));
    the<ui::MaskEdBox>("txtReportRowsDim")->setText(QStringLiteral("7"));
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("x"));

    // "Imposta Predefinito": No keeps everything, Yes the script and both margins.
    prompts->answerMsgBox(ui::vbNo);
    click("cmdDefault");
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Confermi l'impostazione del profilo predefinito ?"));
    EXPECT_EQ(script->Text(), QStringLiteral("x"));
    prompts->answerMsgBox(ui::vbYes);
    click("cmdDefault");
    EXPECT_EQ(script->Text(), frmCustomReportSetting::DefaultScript(false));
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportTop")->Text(), QStringLiteral("5"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportLeft")->Text(), QStringLiteral("5"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportRowsDim")->Text(), QStringLiteral("7"));
    click("cmdOK");
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Listino"), "AltezzaRigheDettaglio").toSingle(), 7);

    // Deleting: No keeps the row; Yes removes it and shows a new profile.
    prompts->answerMsgBox(ui::vbNo);
    click("cmdDelete");
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Eliminare il profilo del Report corrente ?"));
    EXPECT_FALSE(stored(QStringLiteral("Listino"), "NomeProspetto").isEmpty());
    prompts->answerMsgBox(ui::vbYes);
    click("cmdDelete");
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Profilo eliminato."));
    EXPECT_TRUE(stored(QStringLiteral("Listino"), "NomeProspetto").isEmpty());
    EXPECT_EQ(the<ui::ComboBox>("cbReportName")->ListCount(), 0);
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportRowsDim")->Text(), QStringLiteral("6"));
    EXPECT_FALSE(form.changed());
}

TEST_P(ReportDesigner, ASecondCallKeepsTheOpenWindowsListsAndTakesItsArguments)
{
    frmCustomReportSetting &form = open(false);

    auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=0"));
    kforms::clsKestrelForm::Implicit()->ReportEditSettings(profiles, nullptr, QStringLiteral("Listini"), true, true, {});

    EXPECT_EQ(&frmCustomReportSetting::instance(), &form) << "one window serves every call";
    auto *source = the<ui::ComboBox>("cbTableSel");
    ASSERT_EQ(source->ListCount(), 1);
    EXPECT_EQ(source->List(0), QStringLiteral("Articoli di magazzino"));
    prompts->answerMsgBox(ui::vbYes);
    click("cmdDefault");
    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(), frmCustomReportSetting::DefaultScript(true))
        << "the new call's notes flag";
}

TEST_P(ReportDesigner, AWindowMadeSmallerThanItsControlsGrowsBackAndALargerOneWidensTheScript)
{
    frmCustomReportSetting &form = open();
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");

    form.setWidth(6000);
    form.setHeight(4000);
    QCoreApplication::processEvents();

    EXPECT_NEAR(form.ScaleWidth(), 9720, 15);
    EXPECT_NEAR(form.ScaleHeight(), 5130, 15);

    form.setWidth(form.Width() + 1500);
    form.setHeight(form.Height() + 1500);
    QCoreApplication::processEvents();
    // The script box fills the room left: its margin on both sides, the
    // bottom panel under it.
    EXPECT_NEAR(ui::pixelsToTwipsX(script->width()), form.ScaleWidth() - 2 * 60, 15);
    EXPECT_NEAR(ui::pixelsToTwipsY(script->y() + script->height()), form.ScaleHeight() - 1095, 15);
}

TEST_P(ReportDesigner, ATypedStoredNameAsksBeforeOverwritingAndGroupsFollowTheirList)
{
    open(false, QStringLiteral("Fatture,Ordini"));
    auto *group = the<ui::ComboBox>("cboReportGroup");
    ASSERT_EQ(group->ListCount(), 3);
    EXPECT_TRUE(group->isEnabled()) << "groups were given";
    nameAndPrinter(QStringLiteral("Listino"));
    group->setListIndex(2);
    click("cmdOK");
    nameAndPrinter(QStringLiteral("Etichette"));
    click("cmdOK");
    ASSERT_EQ(the<ui::ComboBox>("cbReportName")->ListCount(), 2);
    EXPECT_EQ(stored(QStringLiteral("Listino"), "NomeGruppo").toString(), QStringLiteral("Ordini"));

    // Over the chosen Etichette the user types Listino: a name typed, asked.
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Listino"));
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("9"));
    prompts->answerMsgBox(ui::vbNo);
    click("cmdOK");
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              QStringLiteral("Un Report con stesso nome esiste gi\u00e0 in archivio...\r\rSovrascriverlo ?"));
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Listino"), "MargineSuperiore").toSingle(), 5);
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Etichette"), "MargineSuperiore").toSingle(), 5);

    // Without group names the list holds the profile's own group alone,
    // disabled, and saving keeps it.
    reopen();
    group = the<ui::ComboBox>("cboReportGroup");
    auto *names = the<ui::ComboBox>("cbReportName");
    for (int i = 0; i < names->ListCount(); ++i)
        if (names->List(i) == QLatin1String("Listino")) names->setListIndex(i);
    EXPECT_EQ(group->ListCount(), 1);
    EXPECT_EQ(group->Text(), QStringLiteral("Ordini"));
    EXPECT_FALSE(group->isEnabled());
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("9"));
    click("cmdOK");
    EXPECT_EQ(stored(QStringLiteral("Listino"), "NomeGruppo").toString(), QStringLiteral("Ordini"));
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Listino"), "MargineSuperiore").toSingle(), 9);
}

TEST_P(ReportDesigner, TheSearchIgnoresCaseGoesOnWithF3AndDoesNotWrap)
{
    open();
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("Uno due UNO tre uno"));
    prompts->answerInputBox(QStringLiteral("uno"));
    click("cmdSearch");
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes().back().prompt, QStringLiteral("TESTO DA CERCARE:"));
    EXPECT_EQ(prompts->inputBoxes().back().title, QStringLiteral("VB SCRIPT"));
    const auto selection = [&] { return std::pair{script->SelStart(), script->SelLength()}; };
    EXPECT_EQ(selection(), std::pair(0, 3));

    QTest::keyClick(script, Qt::Key_F3);
    EXPECT_EQ(selection(), std::pair(8, 3));
    QTest::keyClick(script, Qt::Key_F3);
    EXPECT_EQ(selection(), std::pair(16, 3));
    QTest::keyClick(script, Qt::Key_F3);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("non trovato"));
    EXPECT_EQ(prompts->msgBoxes().back().title, QStringLiteral("VB SCRIPT"));
    EXPECT_EQ(selection(), std::pair(16, 3)) << "no wrapping round";

    // Shift+F3 asks again; cancelled, the empty text leaves the caret at the start.
    prompts->answerInputBox(QString());
    QTest::keyClick(script, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(prompts->inputBoxes().size(), 2u);
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, QStringLiteral("uno"));
    EXPECT_EQ(selection(), std::pair(0, 0));

    // Ctrl+F in the script proposes the selected text.
    script->setSelStart(4);
    script->setSelLength(3);
    prompts->answerInputBox(QStringLiteral("due"));
    QTest::keyClick(script, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, QStringLiteral("due"));
    EXPECT_EQ(selection(), std::pair(4, 3));
}

TEST_P(ReportDesigner, ClosingAChangedProfileOffersToSaveIt)
{
    open();
    nameAndPrinter(QStringLiteral("Listino"));
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("7"));
    prompts->answerMsgBox(ui::vbYes);

    designer->Unload();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt,
              QStringLiteral("Il profilo \u00e8 stato modificato...\r\rVuoi salvare le modifiche ?"));
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Listino"), "MargineSuperiore").toSingle(), 7);

    // The copies box does not count as a change; a blank name is not asked about.
    delete designer;
    open();
    the<ui::MaskEdBox>("txtCopy")->setText(QStringLiteral(" 3"));
    EXPECT_FALSE(designer->changed());
    reopen();
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral(" "));
    the<ui::MaskEdBox>("txtReportTop")->setText(QStringLiteral("8"));
    EXPECT_TRUE(designer->changed());
    designer->Unload();
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
}

TEST_P(ReportDesigner, TheTestPagePrintsTheFirstModuleAndThePreviewAtMost200Rows)
{
    fillArticles(250);
    open();
    the<ui::MaskEdBox>("txtReportRowsTop")->setText(QStringLiteral("10"));
    the<ui::MaskEdBox>("txtReportRowsBottom")->setText(QStringLiteral("60"));
    the<ui::MaskEdBox>("txtReportRowsDim")->setText(QStringLiteral("5"));
    auto *script = the<ui::MultiLineTextBox>("txtVBScript");
    script->setText(QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n"
                                   "  If bTotal Then prn.TxtOut 2, 1, \"Righe \" & prn.Nums(\"n\")\r\n"
                                   "  PrintReportMask = True\r\nEnd Function\r\n"
                                   "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                                   "  prn.Nums(\"n\") = prn.Nums(\"n\") + 1\r\n"
                                   "  prn.TxtOut 0, 1, dsRow.ColValue(\"Codice\")\r\n"
                                   "  PrintReportRow = True\r\nEnd Function\r\n"));
    auto printers = std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio"});
    ui::setPrinterCatalog(printers);
    the<ui::ComboBox>("cboPrinter")->setText(QStringLiteral("Ufficio"));

    // The test page: the first module's ten rows and the one that no longer
    // fitted, on the printer of the profile.
    click("cmdTest");

    ASSERT_EQ(printers->jobs().size(), 1);
    const QStringList lines = kftest::printedLines(printers->jobs().front());
    EXPECT_EQ(lines.filter(QStringLiteral("ART")).size(), 11);
    EXPECT_TRUE(lines.contains(QStringLiteral("ART000011")));

    // Rows that never leave the first module, into the spreadsheet: the test
    // page takes every row, the preview the first 200.
    script->setText(QString(script->Text()).replace(QStringLiteral("  prn.Nums(\"n\") = "),
                                                    QStringLiteral("  prn.IgnoreNextNewRow = True\r\n  prn.Nums(\"n\") = ")));
    the<ui::ComboBox>("cboPrinter")->setText(QStringLiteral("\\ [ Microsoft Excel ]"));
    auto desktop = std::make_shared<ui::RecordingDesktop>();
    ui::setDesktop(desktop);
    click("cmdTest");
    click("cmdPreview");
    ui::setDesktop(nullptr);

    ASSERT_EQ(desktop->calls().size(), 2u);
    EXPECT_TRUE(kftest::xlsxCells(desktop->calls()[0].target).values().contains(QStringLiteral("s:Righe 250")));
    EXPECT_TRUE(kftest::xlsxCells(desktop->calls()[1].target).values().contains(QStringLiteral("s:Righe 200")));
    for (const auto &call : desktop->calls()) QFile::remove(call.target);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ReportDesigner, SourcesListTheTablesAndReferencesAsked)
{
    struct Case {
        const char *tables;
        QStringList sources;   // as the sorted list shows them
        const char *table, *reference;   // the first source's parts
    };
    const Case cases[] = {
        {"Listini.RigheArticoli", {"Listini di vendita.Righe Articoli"}, "Listini", "RigheArticoli"},
        {"ricambi,CATEGORIE", {"Categorie merceologiche", "Ricambi"}, "Categorie", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tables);
        open(false, {}, QString::fromLatin1(c.tables));
        auto *source = the<ui::ComboBox>("cbTableSel");
        QStringList shown;
        for (int i = 0; i < source->ListCount(); ++i) shown << source->List(i);
        source->setListIndex(0);

        EXPECT_EQ(shown, c.sources);
        EXPECT_EQ(designer->GetSourceTableName(), QString::fromLatin1(c.table));
        EXPECT_EQ(designer->GetSourceReferenceName(), QString::fromLatin1(c.reference));
        designer->Unload();
        delete designer;
    }
}

TEST_P(ReportDesigner, AnImportTakesItsHeaderLinesWhereverTheyStand)
{
    open(false, QStringLiteral("Fatture,Ordini"));
    the<ui::ComboBox>("cbReportName")->setText(QStringLiteral("Ordine"));
    the<QLineEdit>("txtBackImage")->setText(QStringLiteral("carta.png"));
    const QString file = folder.filePath(QStringLiteral("scritto.vbs"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("'#Columns=4\r\nx = 1\r\n'#Note=altro\r\n'#Columns\r\n'#BackImageFile=altra.png\r\n"
              "'#ReportGroup=2\r\n'#HorizontalOrientation=Vero\r\n'#ReportName=Fattura\r\ny = \"\xe8\"\r\n'#Columns=3");
    out.close();
    prompts->answerFileDialog({true, {file}, 1});

    click("cmdLoad");

    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(),
              QStringLiteral("x = 1\r\n'#Columns\r\ny = \"\u00e8\"\r\n"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtColumns")->Text().trimmed(), QStringLiteral("3")) << "the last value stays";
    EXPECT_EQ(the<ui::ComboBox>("cbReportName")->Text(), QStringLiteral("Ordine"));
    EXPECT_EQ(the<QLineEdit>("txtBackImage")->text(), QStringLiteral("carta.png"));
    EXPECT_EQ(the<ui::ComboBox>("cboReportGroup")->Text(), QStringLiteral("Ordini"));
    EXPECT_EQ(the<ui::CheckBox>("chkHorizontal")->Value(), ui::vbChecked);
    EXPECT_TRUE(designer->changed());

    // Three digits for the columns stop the import: the boxes set before
    // keep their values, the script its text.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("'#ReportTop=11\r\n'#Columns=123\r\nz = 2\r\n");
    out.close();
    prompts->answerFileDialog({true, {file}, 1});
    prompts->answerMsgBox(ui::vbNo);   // the error box's offer of details
    const size_t boxes = prompts->msgBoxes().size();

    click("cmdLoad");

    EXPECT_EQ(prompts->msgBoxes().size(), boxes + 1);
    EXPECT_EQ(the<ui::MaskEdBox>("txtReportTop")->Text(), QStringLiteral("11"));
    EXPECT_EQ(the<ui::MaskEdBox>("txtColumns")->Text().trimmed(), QStringLiteral("3"));
    EXPECT_EQ(the<ui::MultiLineTextBox>("txtVBScript")->Text(), QStringLiteral("x = 1\r\n'#Columns\r\ny = \"\u00e8\"\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportDesigner, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

TEST(ReportDesignerScript, TheDefaultScriptHasItsBlocksInOrder)
{
    const QString withNotes = frmCustomReportSetting::DefaultScript(true);
    const QString without = frmCustomReportSetting::DefaultScript(false);
    const QString separator = QStringLiteral("' ") + QString(71, QLatin1Char('=')) + QStringLiteral("\r\n");
    EXPECT_EQ(withNotes.count(separator), 6);
    EXPECT_EQ(without.count(separator), 5);
    EXPECT_FALSE(without.contains(QStringLiteral("PrintNoteRow")));
    const QStringList order = {"Function PrintReportMask(", "Function PrintReportRow(", "Function IgnoreReportRow(",
                               "Function PrintDataInit(", "Function PrintNoteRow(", "Function RunReportMask("};
    qsizetype at = -1;
    for (const QString &f : order) {
        const qsizetype next = withNotes.indexOf(f);
        EXPECT_GT(next, at) << f.toStdString();
        at = next;
    }
    // 22 + 27 + 6 + 17 + 18 + 13 lines, each ended by CR LF.
    EXPECT_EQ(withNotes.count(QStringLiteral("\r\n")), 22 + 27 + 6 + 17 + 18 + 13);
}

} // namespace
