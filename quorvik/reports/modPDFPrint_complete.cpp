// The completion of a PDF job: wait for the generator to take it, have it
// write (and on request mail) the file.

#include "quorvik/reports/modPDFPrint.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "database/itfProgress.h"
#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Dispatch.h"

#include <QCoreApplication>

namespace quorvik::modPDFPrint {

using namespace Qt::StringLiterals;

namespace {

const QString kCreatorTitle = u"PDF Creator"_s;
constexpr double kAskAfterSeconds = 15;

/// The waits of the completion: the user may stop them from the progress
/// window, and is asked every 15 seconds whether to keep waiting.
class Wait {
public:
    explicit Wait(const std::shared_ptr<itfProgress> &progress) : m_progress(progress) { restart(); }

    void restart() { m_started = clock::now(); }
    bool userStopped() const { return m_progress && m_progress->OnStopped(); }
    /// False when the user answered No to the question.
    bool keepWaiting()
    {
        const double elapsed = (clock::now().serial - m_started.serial) * 86400.0;
        if (elapsed <= kAskAfterSeconds) return true;
        if (modPDFPrint::MsgBox(u"Il Completamento della stampa PDF impiega più tempo del previsto...\r\rAttendere ?"_s,
                                modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2,
                                kCreatorTitle)
            != modLibTools::vbYes)
            return false;
        restart();
        return true;
    }

private:
    std::shared_ptr<itfProgress> m_progress;
    com::Date m_started;
};

void pumpEvents() { QCoreApplication::processEvents(); }

bool printerHalted(const com::DispatchPtr &g)
{
    return com::getProperty(g, u"cPrinterStop"_s).toBool() || !com::getProperty(g, u"cProgramIsRunning"_s).toBool();
}

int32_t jobCount(const com::DispatchPtr &g) { return com::getProperty(g, u"cCountOfPrintjobs"_s).toLong(); }

void completeType0(bool skipWait, const QString &subject, const QString &recipients,
                   const std::shared_ptr<itfProgress> &progress)
{
    const com::DispatchPtr g = state().GeneratorObject;
    if (!com::getProperty(g, u"cProgramIsRunning"_s).toBool()) return;
    Wait waiting(progress);
    bool stopped = false;
    // The generator's printer is stopped, its cache cleared, however it went.
    struct Finally {
        com::DispatchPtr g;
        ~Finally() noexcept(false)
        {
            if (std::uncaught_exceptions()) return;
            com::letProperty(g, u"cPrinterStop"_s, com::Variant(true));
            com::callMethod(g, u"cClearCache"_s);
        }
    } finally{g};
    if (!skipWait) {
        while (jobCount(g) <= 0) {
            if (waiting.userStopped() || printerHalted(g) || !waiting.keepWaiting()) {
                stopped = true;
                break;
            }
            pumpEvents();
        }
        if (!stopped) {
            com::callMethod(g, u"cCombineAll"_s);
            com::letProperty(g, u"cPrinterStop"_s, com::Variant(false));
            while (jobCount(g) != 0) {
                if (waiting.userStopped() || printerHalted(g)) {
                    stopped = true;
                    break;
                }
                pumpEvents();
            }
        }
    }
    if (!recipients.isEmpty() && !stopped) {
        com::letProperty(g, u"cOption"_s, com::Variant(subject), {com::Variant(u"StandardSubject"_s)});
        const QString file = com::getProperty(g, u"cOutputfilename"_s).toString();
        com::callMethod(g, u"cSendMail"_s, {com::Variant(file), com::Variant(recipients.toLower())});
        pumpEvents();
        wait(1);
        while (jobCount(g) != 0) {
            if (waiting.userStopped() || printerHalted(g)) break;
            pumpEvents();
        }
    }
}

bool trySetting(const com::DispatchPtr &job, const QString &name, const QString &value)
{
    try {
        com::callMethod(job, u"SetProfileSetting"_s, {com::Variant(name), com::Variant(value)});
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

void chooseProfile(const com::DispatchPtr &job, const QString &recipients)
{
    QString profile;
    try {
        const SettingsSection store(kProductName, u"PDFPrinting"_s);
        profile = store.text(u"Printer"_s, recipients.isEmpty() ? u"PDFCreatorGuid_Print"_s : u"PDFCreatorGuid_Email"_s);
    } catch (const com::ComError &) {
        profile.clear();
    }
    if (profile.trimmed().isEmpty()) profile = u"DefaultGuid"_s;
    try {
        com::callMethod(job, u"SetProfileByGuid"_s, {com::Variant(profile)});
    } catch (const com::ComError &) {
        com::callMethod(job, u"SetProfileByGuid"_s, {com::Variant(u"DefaultGuid"_s)});
    }
}

void askForMail(const com::DispatchPtr &job, const QString &subject, const QString &recipients)
{
    const QString to = recipients.toLower() + u";"_s;
    trySetting(job, u"EmailClient.Enabled"_s, u"true"_s);
    trySetting(job, u"EmailClient.Subject"_s, subject);
    trySetting(job, u"EmailClient.Content"_s, subject);
    trySetting(job, u"EmailClient.Recipients"_s, to);
    QString section = u"EmailClient"_s;
    try {
        com::callMethod(job, u"SetProfileSetting"_s, {com::Variant(section + u".Enabled"_s), com::Variant(u"true"_s)});
    } catch (const com::ComError &) {
        section = u"EmailClientSettings"_s;
        try {
            com::callMethod(job, u"SetProfileSetting"_s, {com::Variant(section + u".Enabled"_s), com::Variant(u"true"_s)});
        } catch (const com::ComError &e) {
            modPDFPrint::MsgBox(u"PDF_AutoSaveNextPrintComplete: Completamento PDF con invio email non riuscito, motivo:\r"_s
                                    + e.description(),
                                modLibTools::vbOKOnly, kProductName);
        }
    }
    trySetting(job, section + u".Subject"_s, subject);
    trySetting(job, section + u".Content"_s, subject);
    trySetting(job, section + u".Recipients"_s, to);
    trySetting(job, section + u".Html"_s, u"True"_s);
}

void completeType1(bool skipWait, const QString &subject, const QString &recipients,
                   const std::shared_ptr<itfProgress> &progress)
{
    State &s = state();
    if (!s.GeneratorObject) {
        try {
            if (!com::callMethod(s.JobQueue, u"WaitForJob"_s, {com::Variant(int32_t(10))}).toBool()) {
                if (!skipWait)
                    modPDFPrint::MsgBox(u"Timeout durante l'inizializzazione "_s + GetPDFGeneratorName(GeneratorType())
                                            + u", riprovare (o riavviare se necessario)..."_s,
                                        modLibTools::vbExclamation, kCreatorTitle);
            } else {
                try {
                    s.GeneratorObject = com::callMethod(s.JobQueue, u"NextJob"_s).toObject();
                } catch (const com::ComError &e) {
                    modPDFPrint::MsgBox(u"Impossibile inizializzare "_s + e.description(), modLibTools::vbExclamation,
                                        kCreatorTitle);
                }
                if (s.GeneratorObject) {
                    chooseProfile(s.GeneratorObject, recipients);
                    if (!recipients.isEmpty()) askForMail(s.GeneratorObject, subject, recipients);
                }
            }
        } catch (const com::ComError &) {
            // The queue failing before the job is taken: nothing to convert.
        }
    }
    const com::DispatchPtr job = s.GeneratorObject;
    if (!job) return;
    com::callMethod(job, u"ConvertTo"_s, {com::Variant(s.OutputFilePath)});
    if (com::getProperty(job, u"IsFinished"_s).toBool() || skipWait) return;
    Wait waiting(progress);
    bool stopped = false;
    while (!com::getProperty(job, u"IsFinished"_s).toBool()) {
        if (waiting.userStopped() || !waiting.keepWaiting()) {
            stopped = true;
            break;
        }
        pumpEvents();
    }
    if (stopped) return;
    com::callMethod(s.JobQueue, u"MergeAllJobs"_s);
    while (!com::getProperty(job, u"IsFinished"_s).toBool()) {
        if (waiting.userStopped()) break;
        pumpEvents();
    }
}

} // namespace

void PDF_AutoSaveNextPrintComplete(bool skipWait, const QString &subject, const QString &recipients,
                                   const std::shared_ptr<itfProgress> &progress)
{
    const State &s = state();
    if (!s.GeneratorObject && !s.JobQueue) return;
    switch (GeneratorType()) {
    case 0:
        if (s.GeneratorObject) completeType0(skipWait, subject, recipients, progress);
        break;
    case 1:
        if (s.JobQueue || s.GeneratorObject) completeType1(skipWait, subject, recipients, progress);
        break;
    default: break;
    }
}

} // namespace quorvik::modPDFPrint
