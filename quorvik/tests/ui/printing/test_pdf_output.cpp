// The PDF output's road for each generator type, on the program's own
// generator and PDF printer: the file written where the program asked, its
// pages read back, the mail handed over, the save-as window answered by the
// print timer, and the checks' failure texts.

#include "PdfOutputFixture.h"

#include "ui/testing/UiTestSupport.h"

#include "quorvik/ui/printing/frmPDFParameters.h"
#include "quorvik/ui/printing/frmPDFSaveAs.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "database/itfProgress.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using qvtest::PdfOutput;
namespace pdf = quorvik::modPDFPrint;

TEST_F(PdfOutput, TypeZeroSavesTheJobUnderTheNameAskedAndMailsItInLowerCase)
{
    useType(0);
    pdf::StartPDFAutoSave(out(u"Vendite"_s), u"FATTURA N. 12.PDF"_s);
    EXPECT_TRUE(quorvik::pdfgen::ProgramRunning());
    qvtest::printPages(u"PDFCreator"_s, {u"FATTURA 12"_s, u"SEGUE"_s});
    pdf::PDF_AutoSaveNextPrintComplete(false, u"FATTURA N. 12"_s, u"Rossi@Example.IT"_s, nullptr);
    pdf::ClosePDFGenerator();

    const QString file = out(u"Vendite/FATTURA N. 12.PDF"_s);
    EXPECT_EQ(qvtest::pdfText(file), u"FATTURA 12 SEGUE"_s);
    EXPECT_EQ(mailed(), (QStringList{u"--utf8"_s, u"--subject"_s, u"FATTURA N. 12"_s, u"--attach"_s, file,
                                     u"rossi@example.it"_s}));
    EXPECT_FALSE(quorvik::pdfgen::ProgramRunning());
    EXPECT_TRUE(pdf::state().OutputFilePath.isEmpty());
}

TEST_F(PdfOutput, TypeZeroWithSkipWaitOnlyStopsThePrinterAndClearsTheQueue)
{
    useType(0);
    pdf::StartPDFAutoSave(out(u""_s), u"X.PDF"_s);
    qvtest::printPages(u"PDFCreator"_s, {u"NON SALVATA"_s});
    ASSERT_EQ(quorvik::pdfgen::QueuedJobs(), 1);
    pdf::PDF_AutoSaveNextPrintComplete(true, {}, {}, nullptr);
    EXPECT_EQ(quorvik::pdfgen::QueuedJobs(), 0);
    EXPECT_FALSE(QFile::exists(out(u"X.PDF"_s)));
    // The printer stopped: a later job is no more the generator's.
    EXPECT_TRUE(com::getProperty(pdf::state().GeneratorObject, u"cPrinterStop"_s).toBool());
}

TEST_F(PdfOutput, TypeOneConvertsTheJobWithTheFallbackProfileAndMailsThroughTheSecondSection)
{
    useType(1);
    pdf::StartPDFAutoSave(out(u"Vendite"_s), u"DOC.PDF"_s);
    qvtest::printPages(u"PDFCreator"_s, {u"DOCUMENTO 5"_s});
    pdf::PDF_AutoSaveNextPrintComplete(false, u"DOC 5"_s, u"Bianchi@Example.it"_s, nullptr);
    const QString file = out(u"Vendite/DOC.PDF"_s);
    EXPECT_EQ(qvtest::pdfText(file), u"DOCUMENTO 5"_s);
    EXPECT_EQ(mailed(),
              (QStringList{u"--utf8"_s, u"--subject"_s, u"DOC 5"_s, u"--attach"_s, file, u"bianchi@example.it"_s}));
    // The stored printer names no profile of the generator, and the first
    // mail section is not this generator's: neither is a message.
    EXPECT_TRUE(prompts->msgBoxes().empty());
    pdf::ClosePDFGenerator();
    EXPECT_FALSE(pdf::state().GeneratorObject);
}

TEST_F(PdfOutput, TypeOneWithoutAJobSaysTimeoutAndConvertsNothing)
{
    useType(1);
    quorvik::pdfgen::setJobWaitLimitForTests(50);
    pdf::StartPDFAutoSave(out(u""_s), u"NIENTE.PDF"_s);
    pdf::PDF_AutoSaveNextPrintComplete(false, {}, {}, nullptr);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Timeout durante l'inizializzazione PDFCreator (GNU) V.1.9.1 o succ, riprovare (o riavviare se necessario)..."_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"PDF Creator"_s);
    EXPECT_FALSE(QFile::exists(out(u"NIENTE.PDF"_s)));
}

// The user may keep waiting: asked after 15 seconds, again 15 seconds after a Yes.
class AdvancingProgress final : public itfProgress {
public:
    QDateTime at{QDate(2026, 12, 30), QTime(9, 0)};
    bool OnStopped() override
    {
        at = at.addSecs(4);
        quorvik::clock::fix(at);
        return false;
    }
};

TEST_F(PdfOutput, ALongWaitAsksEveryFifteenSecondsUntilNo)
{
    useType(0);
    auto progress = std::make_shared<AdvancingProgress>();
    quorvik::clock::fix(progress->at);
    pdf::StartPDFAutoSave(out(u""_s), u"ATTESA.PDF"_s);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    pdf::PDF_AutoSaveNextPrintComplete(false, {}, u"a@b.it"_s, progress);
    quorvik::clock::release();
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Il Completamento della stampa PDF impiega più tempo del previsto...\r\rAttendere ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    // Stopped by the No: nothing mailed.
    EXPECT_TRUE(mailed().isEmpty());
}

// The save-as printers: the print timer answers the window while the print
// call waits in it.
class SaveAsWindow : public PdfOutput {
protected:
    void SetUp() override
    {
        PdfOutput::SetUp();
        timer.setInterval(200);
        QObject::connect(&timer, &QTimer::timeout, [] { pdf::AnswerPDFSaveAsDialog(); });
        timer.start();
    }
    QTimer timer;
};

TEST_F(SaveAsWindow, TypeTwoTypesThePathLiterallyIntoTheWindow)
{
    useType(2);
    const QString folder = out(u"[a] (b)+c%d~e"_s);
    pdf::StartPDFAutoSave(folder, u"DOC 1.PDF"_s);
    EXPECT_EQ(pdf::state().SaveAsWindowTitle, u"Salva output di stampa con nome"_s);
    qvtest::printPages(u"PDFCreator"_s, {u"SALVATO"_s});
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(qvtest::pdfText(folder + u"/DOC 1.PDF"_s), u"SALVATO"_s);
    // Answered once: idle again, the bypass back to "0".
    EXPECT_TRUE(pdf::state().SaveAsOutputFile.isEmpty());
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(u"Software\\Custom PDF Printer"_s, u"BypassSaveAs"_s), u"0"_s);
}

TEST_F(SaveAsWindow, TypeThreeHonoursTheBypassAndAsksAgainOnceReset)
{
    useType(3);
    pdf::StartPDFAutoSave(out(u""_s), u"BYPASS.PDF"_s);
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(u"Software\\PDFCreator"_s, u"BypassSaveAs"_s), u"1"_s);
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(u"Software\\PDFCreator"_s, u"OutputFile"_s), out(u"BYPASS.PDF"_s));
    timer.stop(); // no window may come up
    guard.start(1000);
    qvtest::printPages(u"PDFCreator"_s, {u"SENZA FINESTRA"_s});
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(qvtest::pdfText(out(u"BYPASS.PDF"_s)), u"SENZA FINESTRA"_s);

    pdf::ResetPDFSaveAs();
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(u"Software\\PDFCreator"_s, u"BypassSaveAs"_s), u"0"_s);
    qvtest::printPages(u"PDFCreator"_s, {u"NESSUNO RISPONDE"_s});
    EXPECT_EQ(unanswered, 1);
}

TEST_F(PdfOutput, AStoredTypeZeroRunsAsTypeOneWhenTheNewerGeneratorIsThere)
{
    quorvik::modPDFPrint::GeneratorType() = 0;
    quorvik::modPDFPrint::SavePDFSettings();
    pdf::LoadPDFSettings();
    EXPECT_TRUE(pdf::CheckPDFGenerator(false, true, false));
    EXPECT_EQ(pdf::GeneratorType(), 1);
    pdf::LoadPDFSettings();
    EXPECT_EQ(pdf::GeneratorType(), 0);
}

TEST_F(PdfOutput, ATypeThatIsNoNumberLoadsAsZeroAndAnUnknownTypePreparesNothing)
{
    quorvik::SettingsSection(quorvik::kProductName, u"PDFPrinting"_s).write(u"GeneratorType"_s, u"abc"_s);
    pdf::LoadPDFSettings();
    EXPECT_EQ(pdf::GeneratorType(), 0);

    useType(4, u"NON DEFINITO"_s);
    pdf::StartPDFAutoSave(out(u""_s), u"Z.PDF"_s);
    EXPECT_FALSE(pdf::state().GeneratorObject);
    EXPECT_TRUE(pdf::state().SaveAsOutputFile.isEmpty());
    EXPECT_EQ(pdf::GetPDFGeneratorName(4), u"NON DEFINITO"_s);
}

// The checks, generator present or not, for each type.
struct CheckCase {
    int16_t type;
    const char16_t *printer;
    bool generatorInstalled;
    bool passes;
    const char16_t *failureStart;
    const char16_t *failureEnd = u"";
};

class PdfChecks : public PdfOutput, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PdfChecks, PassOrShowTheFailure)
{
    const CheckCase c = GetParam();
    useType(c.type, QString::fromUtf16(c.printer));
    if (!c.generatorInstalled) quorvik::pdfgen::Uninstall();
    EXPECT_EQ(pdf::CheckPDFGenerator(false, true, false), c.passes);
    if (c.passes) {
        EXPECT_TRUE(prompts->msgBoxes().empty());
        return;
    }
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const QString shown = prompts->msgBoxes()[0].prompt;
    EXPECT_TRUE(shown.startsWith(QString::fromUtf16(c.failureStart))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf16(c.failureEnd))) << shown.toStdString();
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"PDF Generator"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfChecks,
    ::testing::Values(
        CheckCase{0, u"PDFCreator", true, true, u""},  // the older generation, its printer listed
        CheckCase{1, u"PDFCreator", true, true, u""},
        CheckCase{1, u"Ufficio", true, false,
                  u"La stampante PDF selezionata [Ufficio] non risulta compatibile con il tipo di Generatore "
                  u"[PDFCreator (GNU) V.1.9.1 o succ]\r\rStampanti supportate:\rPDFCreator"},
        CheckCase{0, u"PDFCreator", false, false,
                  u"Accesso a PDF Creator non riuscito (",
                  u")\rVerificare la presenza del Software PDF Creator V.0.9.6 o succ. (free GNU license), sito di "
                  u"riferimento []"},
        CheckCase{1, u"PDFCreator", false, false, u"Accesso a PDF Creator non riuscito ("},
        CheckCase{2, u"Qualsiasi", false, true, u""},
        CheckCase{3, u"CutePDF Writer", false, true, u""},
        CheckCase{3, u"Custom PDF Writer", false, true, u""},
        CheckCase{3, u"", false, true, u""},
        CheckCase{3, u"cutepdf writer", false, false,
                  u"La stampante PDF selezionata [cutepdf writer] non risulta compatibile con il tipo di Generatore "
                  u"[CutePDF Writer o Custom PDF Writer]\r\rStampanti supportate:\rNESSUNA"},
        CheckCase{4, u"NON DEFINITO", false, true, u""},
        CheckCase{4, u"PDFCreator", false, false, u"La stampante PDF selezionata [PDFCreator]"}));

TEST_F(PdfOutput, AFailedCheckAskedToContinueGoesOnWithYesAndRaisesAfterNo)
{
    quorvik::pdfgen::Uninstall();
    useType(1);
    prompts->answerMsgBox(ui::vbYes);
    EXPECT_TRUE(pdf::CheckPDFGenerator(true, true, true));
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(u"\r\rContinuare ?"_s));
    prompts->answerMsgBox(ui::vbNo);
    try {
        pdf::CheckPDFGenerator(true, true, true);
        ADD_FAILURE() << "a No must raise";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(u"Accesso a PDF Creator non riuscito"_s));
    }
    // Preparing a document raises the same text: no PDF, the printing
    // routine shows it.
    EXPECT_THROW(pdf::StartPDFAutoSave(out(u""_s), u"A.PDF"_s), com::ComError);
}

} // namespace

namespace {

TEST_F(PdfOutput, TheSettingsDialogChoosesThePrinterOfTheGeneratorAndStoresOnOk)
{
    quorvik::modPDFPrint::GeneratorType() = 0;
    quorvik::modPDFPrint::PrinterName() = u"Ufficio"_s;
    {
        quorvik::frmPDFParameters dialog;
        dialog.Load();
        auto *processor = dialog.findChild<QComboBox *>(u"cboProcessor"_s);
        auto *printer = dialog.findChild<QComboBox *>(u"cboPrinter"_s);
        EXPECT_EQ(processor->currentIndex(), 0);
        EXPECT_EQ(printer->currentText(), u"PDFCreator"_s) << "the generator's printer over the stored one";
        processor->setCurrentIndex(2);
        dialog.cboProcessor_Click();
        EXPECT_FALSE(dialog.findChild<QWidget *>(u"cmdDownload"_s)->isVisibleTo(&dialog));
        EXPECT_EQ(printer->currentText(), u"PDFCreator"_s) << "no match: the selection stays";
        dialog.Show();
        ui::testing::saveWindowArtifact(&dialog, u"frmPDFParameters.png"_s);
        processor->setCurrentIndex(1);
        dialog.cmdOK_Click();
        EXPECT_FALSE(dialog.isVisible());
    }
    pdf::LoadPDFSettings();
    EXPECT_EQ(pdf::GeneratorType(), 1);
    EXPECT_EQ(pdf::PrinterName(), u"PDFCreator"_s);

    quorvik::modPDFPrint::PrinterName() = u"Sparita"_s;
    quorvik::modPDFPrint::GeneratorType() = 3;
    quorvik::frmPDFParameters dialog;
    dialog.Load();
    dialog.cmdOK_Click();
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Stampante non specificata"_s);
}

} // namespace
