#pragma once

// The program's PDF output: a PDF generator prepared so that the next print
// job on the PDF printer is saved, unasked, as a file of the program's
// choice. Every caller takes one road:
//
//     modPDFPrint::StartPDFAutoSave(folder, u"FATTURA N. 12.PDF"_s);   // raises when the generator is missing
//     ... print the report on modPDFPrint::PrinterName() ...
//     modPDFPrint::PDF_AutoSaveNextPrintComplete(false, subject, recipients, progress);
//     modPDFPrint::ClosePDFGenerator();                                 // at the end of the batch
//
// Types 0 and 1 are generators reached by identifier through the object
// factory ("PDFCreator.clsPDFCreator"; "PDFCreator.JobQueue" and
// "PDFCreator.PDFCreatorObj", or the same under "PDFCreatorBeta"); types 2
// and 3 are printers that ask for the file in a save-as window, which the
// main window's print timer answers (AnswerPDFSaveAsDialog), type 3 also
// reading the file from the per-user registry values "OutputFile" and
// "BypassSaveAs". The settings are section "PDFPrinting" (PDFSettings.h).

#include "quorvik/reports/PDFSettings.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class itfProgress;

namespace quorvik::modPDFPrint {

/// The generator type, the PDF printer and the document folder in force
/// (the settings loaded last; a type 0 may be switched to 1 in memory).
int16_t &GeneratorType();
QString &PrinterName();
QString &DocumentFolder();

/// The module's state between the calls.
struct State {
    /// The save-as window still to be answered and the path to type in it;
    /// either empty: nothing pending.
    QString SaveAsWindowTitle;
    QString SaveAsOutputFile;
    /// Type 0: the generator; type 1: the print job held.
    com::DispatchPtr GeneratorObject;
    /// Type 1: the generator's job queue.
    com::DispatchPtr JobQueue;
    /// Types 0 and 1: the PDF being produced.
    QString OutputFilePath;
};
State &state();

void LoadPDFSettings();
void SavePDFSettings();

/// Checks that the generator of the type in force can be reached and, with
/// `checkPrinter`, that the printer belongs to it. True to go on; a failure
/// is asked about ("Continuare ?", True for Yes), shown, or raised (source
/// "PDF Generator") as the flags say; a No with `raiseOnFailure` raises too.
bool CheckPDFGenerator(bool raiseOnFailure, bool checkPrinter, bool askToContinue);
/// Type 0 with the newer generator reachable: the type becomes 1 in memory.
bool DetectNewerPDFCreator();
/// Prepares the generator so that the next job is saved as folder/file;
/// a generator that cannot be reached or started raises.
void StartPDFAutoSave(const QString &folder, const QString &fileName);
/// The print timer's tick: types a pending answer into the save-as window
/// once it shows.
void AnswerPDFSaveAsDialog();
/// Drops the pending answer and asks the printers to show their window again.
void ResetPDFSaveAs();
/// Completes what the generator holds without waiting, then releases it;
/// errors are ignored.
void ClosePDFGenerator();
/// Waits for the job printed since StartPDFAutoSave, writes the PDF and,
/// with recipients, has the generator mail it. `progress` may end the wait.
void PDF_AutoSaveNextPrintComplete(bool skipWait, const QString &subject, const QString &recipients,
                                   const std::shared_ptr<itfProgress> &progress);

QString GetPDFGeneratorName(int16_t type);
/// The download or help page of a type's generator (settings "DownloadPage<type>",
/// empty when not set).
QString GetPDFGeneratorDownloadPage(int16_t type);

/// How AnswerPDFSaveAsDialog reaches the save-as windows: the windows'
/// layer installs it. Without one nothing is ever answered.
class SaveAsWindows {
public:
    virtual ~SaveAsWindows();
    /// The top-level window of that exact caption; null when none shows.
    virtual void *find(const QString &title) = 0;
    /// Brings it to the front; false when it cannot.
    virtual bool bringToFront(void *window) = 0;
    /// Types a send-keys text into it.
    virtual void sendKeys(void *window, const QString &keys) = 0;
};
void setSaveAsWindows(std::shared_ptr<SaveAsWindows> windows);

/// The print output's message boxes (PDF output, scanned codes): the program's once the windows' layer
/// set them, else the library's.
int MsgBox(const QString &prompt, int buttons, const QString &title);
void SetMessageBox(std::function<int(const QString &prompt, int buttons, const QString &title)> box);

/// The module's pauses (the generator's closing, the save-as keys, the
/// mail hand-over), processing events; tests put a shorter one.
void wait(float seconds);
void setWaitForTests(std::function<void(float)> wait);

} // namespace quorvik::modPDFPrint
