#include "quorvik/reports/modPDFPrint.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modOSWinUtil.h"

#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "os/modOSWinUtil.h"

namespace quorvik::modPDFPrint {

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"PDFPrinting"_s;
const QString kCustomPrinterKey = u"Software\\Custom PDF Printer"_s;
const QString kSaveAsTitle = u"Salva output di stampa con nome"_s;
const QString kSaveAsTitleShort = u"Salva con nome"_s;
const QString kBoxTitle = u"PDF Generator"_s;

std::function<void(float)> &waitHook()
{
    static std::function<void(float)> hook;
    return hook;
}

std::function<int(const QString &, int, const QString &)> &messageBox()
{
    static std::function<int(const QString &, int, const QString &)> box;
    return box;
}

std::shared_ptr<SaveAsWindows> &saveAsWindows()
{
    static std::shared_ptr<SaveAsWindows> windows;
    return windows;
}

/// The object of the first identifier that can be created; the error of the
/// last one when none can.
com::DispatchPtr createFirst(std::initializer_list<QString> progIds, QString &error)
{
    for (const QString &id : progIds) {
        try {
            com::DispatchPtr obj = com::CreateObject(id);
            error.clear();
            return obj;
        } catch (const com::ComError &e) {
            error = e.description();
        }
    }
    return nullptr;
}

void writeBypass(const QString &outputFile, const QString &bypass)
{
    for (const QString &key : {kCustomPrinterKey, u"Software\\"_s + PrinterName()}) {
        if (!outputFile.isNull()) modOSWinUtil::WriteRegistryString(key, u"OutputFile"_s, outputFile);
        modOSWinUtil::WriteRegistryString(key, u"BypassSaveAs"_s, bypass);
    }
}

QString missingGeneratorText(const QString &error, const QString &version, int16_t type)
{
    return u"Accesso a PDF Creator non riuscito ("_s + error + u")\r"_s + u"Verificare la presenza del Software PDF Creator V."_s
           + version + u" o succ. (free GNU license)"_s + u", sito di riferimento ["_s + GetPDFGeneratorDownloadPage(type)
           + u"]"_s;
}

} // namespace

SaveAsWindows::~SaveAsWindows() = default;

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    if (messageBox()) return messageBox()(prompt, buttons, title);
    return modLibTools::MsgBox(prompt, buttons, title);
}

void SetMessageBox(std::function<int(const QString &prompt, int buttons, const QString &title)> box)
{
    messageBox() = std::move(box);
}

void wait(float seconds)
{
    if (waitHook()) waitHook()(seconds);
    else modOSWinUtil::WaitSeconds(seconds);
}

void setWaitForTests(std::function<void(float)> wait) { waitHook() = std::move(wait); }

void setSaveAsWindows(std::shared_ptr<SaveAsWindows> windows) { saveAsWindows() = std::move(windows); }

int16_t &GeneratorType() { return pdfSettings().GeneratorType; }
QString &PrinterName() { return pdfSettings().Printer; }
QString &DocumentFolder() { return pdfSettings().DocumentFolder; }

State &state()
{
    static State s;
    return s;
}

void LoadPDFSettings() { quorvik::LoadPDFSettings(); }

void SavePDFSettings()
{
    const SettingsSection store(kProductName, kSection);
    store.write(u"GeneratorType"_s, QString::number(GeneratorType()));
    store.write(u"Printer"_s, PrinterName());
    store.write(u"DocumentFolder"_s, DocumentFolder());
}

QString GetPDFGeneratorName(int16_t type)
{
    switch (type) {
    case 0: return u"PDFCreator (GNU) V.0.9.6 o succ"_s;
    case 1: return u"PDFCreator (GNU) V.1.9.1 o succ"_s;
    case 2: return u"Microsoft Print to PDF"_s;
    case 3: return u"CutePDF Writer o Custom PDF Writer"_s;
    default: return u"NON DEFINITO"_s;
    }
}

QString GetPDFGeneratorDownloadPage(int16_t type)
{
    // No address is built in: the installer or the user sets them.
    const SettingsSection store(kProductName, kSection);
    switch (type) {
    case 0:
    case 1: return store.text(u"PDFCreatorDownloadPage"_s);
    case 2: return store.text(u"SystemPDFPrinterHelpPage"_s);
    case 3: return store.text(u"CutePDFDownloadPage"_s);
    default: return store.text(u"MakerWebSite"_s);
    }
}

bool DetectNewerPDFCreator()
{
    if (GeneratorType() != 0) return false;
    QString error;
    if (!createFirst({u"PDFCreator.PDFCreatorObj"_s, u"PDFCreatorBeta.PDFCreatorObj"_s}, error)) return false;
    GeneratorType() = 1;
    return true;
}

bool CheckPDFGenerator(bool raiseOnFailure, bool checkPrinter, bool askToContinue)
{
    DetectNewerPDFCreator();
    const int16_t type = GeneratorType();
    const QString name = GetPDFGeneratorName(type);
    QString failure, supported;
    bool found = false;
    auto note = [&](const QString &printer) {
        supported += u"\r"_s + printer;
        if (printer == PrinterName()) found = true;
    };
    try {
        if (type == 0) {
            QString error;
            com::DispatchPtr creator = createFirst({u"PDFCreator.clsPDFCreator"_s}, error);
            if (!creator) {
                failure = missingGeneratorText(error, u"0.9.6"_s, type);
            } else if (checkPrinter) {
                const com::Variant printers = com::callMethod(creator, u"GetPDFCreatorPrinters"_s);
                const com::DispatchPtr list = printers.toObject();
                const int32_t count = com::getProperty(list, u"Count"_s).toLong();
                for (int32_t i = 1; i <= count; ++i) note(com::getProperty(list, u"Item"_s, {com::Variant(i)}).toString());
            }
        } else if (type == 1) {
            QString error;
            com::DispatchPtr creator =
                createFirst({u"PDFCreator.PDFCreatorObj"_s, u"PDFCreatorBeta.PDFCreatorObj"_s}, error);
            if (!creator) {
                failure = missingGeneratorText(error, u"1.9.1"_s, type);
            } else if (checkPrinter) {
                const com::DispatchPtr list = com::callMethod(creator, u"GetPDFCreatorPrinters"_s).toObject();
                const int32_t count = com::getProperty(list, u"Count"_s).toLong();
                for (int32_t i = 0; i < count; ++i)
                    note(com::callMethod(list, u"GetPrinterByIndex"_s, {com::Variant(i)}).toString());
            }
        } else if (type == 2) {
            found = true;
        } else {
            found = name.contains(PrinterName()) || PrinterName().contains(name);
        }
    } catch (const com::ComError &) {
        // A generator failing in the middle of the list: what was read stands.
        if (type >= 3) found = true;
    }
    if (failure.isEmpty() && checkPrinter && !found) {
        failure = u"La stampante PDF selezionata ["_s + PrinterName() + u"] non risulta"_s
                  + u" compatibile con il tipo di Generatore ["_s + name + u"]"_s + u"\r\rStampanti supportate:"_s
                  + (supported.isEmpty() ? u"\rNESSUNA"_s : supported);
    }
    if (failure.isEmpty()) return true;
    if (askToContinue) {
        if (modPDFPrint::MsgBox(failure + u"\r\rContinuare ?"_s,
                                modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2,
                                kBoxTitle)
            == modLibTools::vbYes)
            return true;
    } else if (!raiseOnFailure) {
        modPDFPrint::MsgBox(failure, modLibTools::vbExclamation, kBoxTitle);
        return false;
    }
    if (raiseOnFailure) RaiseErrorMsg(kBoxTitle, failure);
    return false;
}

void StartPDFAutoSave(const QString &folder, const QString &fileName)
{
    State &s = state();
    if (s.GeneratorObject) PDF_AutoSaveNextPrintComplete(true, {}, {}, nullptr);
    ResetPDFSaveAs();
    CheckPDFGenerator(true, false, false);

    const int16_t type = GeneratorType();
    const QString output = modOSWinUtil::BuildFilePath(folder, fileName);
    QString failure;
    try {
        if (type == 0) {
            if (s.GeneratorObject && !com::getProperty(s.GeneratorObject, u"cProgramIsRunning"_s).toBool())
                ClosePDFGenerator();
            if (!s.GeneratorObject) s.GeneratorObject = createFirst({u"PDFCreator.clsPDFCreator"_s}, failure);
            if (s.GeneratorObject && !com::getProperty(s.GeneratorObject, u"cProgramIsRunning"_s).toBool()) {
                bool started = false;
                try {
                    started = com::callMethod(s.GeneratorObject, u"cStart"_s, {com::Variant(u"/NoProcessingAtStartup"_s)})
                                  .toBool();
                } catch (const com::ComError &) {
                }
                if (!started) failure = u"Impossibile inizializzare "_s + GetPDFGeneratorName(type);
            }
            if (failure.isEmpty() && s.GeneratorObject
                && com::getProperty(s.GeneratorObject, u"cProgramIsRunning"_s).toBool()) {
                const com::DispatchPtr &g = s.GeneratorObject;
                com::letProperty(g, u"cPrinterStop"_s, com::Variant(false));
                com::letProperty(g, u"cOption"_s, com::Variant(int32_t(1)), {com::Variant(u"UseAutosave"_s)});
                com::letProperty(g, u"cOption"_s, com::Variant(int32_t(1)), {com::Variant(u"UseAutosaveDirectory"_s)});
                com::letProperty(g, u"cOption"_s, com::Variant(folder), {com::Variant(u"AutosaveDirectory"_s)});
                com::letProperty(g, u"cOption"_s, com::Variant(fileName), {com::Variant(u"AutosaveFilename"_s)});
                com::letProperty(g, u"cOption"_s, com::Variant(int32_t(0)), {com::Variant(u"AutosaveFormat"_s)});
                com::letProperty(g, u"cVisible"_s, com::Variant(true));
                com::callMethod(g, u"cClearCache"_s);
                s.OutputFilePath = output;
            }
        } else if (type == 1) {
            if (s.GeneratorObject || s.JobQueue) ClosePDFGenerator();
            if (!s.GeneratorObject) {
                s.JobQueue = createFirst({u"PDFCreator.JobQueue"_s, u"PDFCreatorBeta.JobQueue"_s}, failure);
                if (s.JobQueue) com::callMethod(s.JobQueue, u"Initialize"_s);
            }
            if (failure.isEmpty()) s.OutputFilePath = output;
        } else if (type == 2 || type == 3) {
            s.SaveAsWindowTitle = kSaveAsTitle;
            s.SaveAsOutputFile = output;
            QString failedFolder, error;
            if (!modOSWinUtil::CreateFileFolders(output, false, &failedFolder, &error))
                modPDFPrint::MsgBox(u"Impossibile creare la cartella ["_s + failedFolder + u"]\r\r"_s + error,
                                    modLibTools::vbExclamation, QString());
            writeBypass(output, u"1"_s);
        }
    } catch (const com::ComError &e) {
        failure = e.description();
    }
    if (!failure.isEmpty()) {
        s.GeneratorObject = nullptr;
        RaiseErrorMsg(GetPDFGeneratorName(type), failure);
    }
}

void AnswerPDFSaveAsDialog()
{
    State &s = state();
    if (s.SaveAsOutputFile.isEmpty() || s.SaveAsWindowTitle.isEmpty()) return;
    const std::shared_ptr<SaveAsWindows> windows = saveAsWindows();
    if (!windows) return;
    void *window = windows->find(s.SaveAsWindowTitle);
    if (!window) window = windows->find(kSaveAsTitleShort);
    if (!window || !windows->bringToFront(window)) return;
    s.SaveAsWindowTitle.clear();
    windows->sendKeys(window, u"%N"_s);
    wait(0.25f);
    windows->sendKeys(window, modOSWinUtil::EscapeSendKeys(s.SaveAsOutputFile) + u"~"_s);
    ResetPDFSaveAs();
}

void ResetPDFSaveAs()
{
    State &s = state();
    s.SaveAsWindowTitle.clear();
    s.SaveAsOutputFile.clear();
    writeBypass(QString(), u"0"_s);
}

void ClosePDFGenerator()
{
    State &s = state();
    try {
        PDF_AutoSaveNextPrintComplete(true, {}, {}, nullptr);
    } catch (const com::ComError &) {
    }
    const int16_t type = GeneratorType();
    if (type == 0 && s.GeneratorObject) {
        wait(2);
        try {
            com::callMethod(s.GeneratorObject, u"cClose"_s);
        } catch (const com::ComError &) {
        }
        s.GeneratorObject = nullptr;
    } else if (type == 1 && (s.GeneratorObject || s.JobQueue)) {
        try {
            if (s.JobQueue) {
                if (com::getProperty(s.JobQueue, u"Count"_s).toLong() > 0) com::callMethod(s.JobQueue, u"MergeAllJobs"_s);
                com::callMethod(s.JobQueue, u"ReleaseCom"_s);
            }
        } catch (const com::ComError &) {
        }
        s.GeneratorObject = nullptr;
    }
    s.OutputFilePath.clear();
}

} // namespace quorvik::modPDFPrint
