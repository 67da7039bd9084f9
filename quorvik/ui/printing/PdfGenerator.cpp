#include "quorvik/ui/printing/PdfGenerator.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/printing/PdfMerge.h"
#include "quorvik/ui/printing/frmPDFSaveAs.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPrinter>

namespace quorvik::pdfgen {

using namespace Qt::StringLiterals;

namespace {

const QString kSource = u"PDFCreator"_s;

[[noreturn]] void fail(const QString &text) { com::raiseError(int32_t(0x80040000) + 1, kSource, text); }

/// A job waiting in the generator: the PDF its printing writes.
struct Job {
    QString file;
    bool complete() const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.size() < 8) return false;
        f.seek(f.size() - 8);
        return f.readAll().contains("%%EOF");
    }
};

/// The generator program: its queue, its running printer, its options.
struct Generator {
    QString spool;
    int serial = 0;
    std::vector<Job> queue;
    bool running = false;      // type 0: the program was started
    bool printerStop = true;   // type 0: the printer holds its jobs
    bool combined = false;     // type 0: the queue was combined and is to be saved
    bool queueOpen = false;    // type 1: a job queue takes the jobs
    QHash<QString, com::Variant> options;
    QString lastOutput;
    int waitLimitMs = 0;

    bool takesJobs() const { return (running && !printerStop) || queueOpen; }
    int completeJobs() const
    {
        return int(std::count_if(queue.begin(), queue.end(), [](const Job &j) { return j.complete(); }));
    }
    QString newSpoolFile() { return QDir(spool).filePath(u"job %1.pdf"_s.arg(++serial)); }
    void clear()
    {
        for (const Job &j : queue) QFile::remove(j.file);
        queue.clear();
        combined = false;
    }
    /// The complete jobs joined into one, first in the queue.
    void mergeQueue()
    {
        std::vector<Job> done, waiting;
        for (const Job &j : queue) (j.complete() ? done : waiting).push_back(j);
        if (done.size() < 2) return;
        QStringList files;
        for (const Job &j : done) files << j.file;
        const QString joined = newSpoolFile();
        QString error;
        if (!pdf::MergeFiles(files, joined, error)) fail(error);
        for (const Job &j : done) QFile::remove(j.file);
        queue = {Job{joined}};
        queue.insert(queue.end(), waiting.begin(), waiting.end());
    }
};

Generator &generator()
{
    static Generator g;
    return g;
}

/// Writes a job's file to `path`, its folders made.
void writeJob(const Job &job, const QString &path)
{
    QString error;
    if (!modOSWinUtil::CreateFileFolders(path, false, nullptr, &error)) fail(error);
    QFile::remove(path);
    if (!QFile::copy(job.file, path)) fail(u"Impossibile scrivere il file ["_s + path + u"]"_s);
}

/// The desktop's mail program with the file attached; a failure to open it
/// is the generator's error.
void mail(const QString &subject, const QString &file, const QString &recipients)
{
    QString failure;
    if (!modOSWinUtil::OpenMailMessage(recipients.split(u';', Qt::SkipEmptyParts), subject, {}, {file}, failure))
        fail(u"Il programma di posta non è stato avviato: "_s + failure);
}

/// Type 0 saves a combined queue as soon as events are served while its
/// printer runs.
void saveWhenRunning()
{
    Generator &g = generator();
    if (!g.running || g.printerStop || !g.combined || g.queue.empty()) return;
    const QString folder = g.options.value(u"autosavedirectory"_s).toString();
    const QString name = g.options.value(u"autosavefilename"_s).toString();
    const QString path = modOSWinUtil::BuildFilePath(folder, name);
    try {
        writeJob(g.queue.front(), path);
        g.lastOutput = path;
    } catch (const com::ComError &) {
        // The generator keeps the job: the program's wait sees it pending.
        return;
    }
    QFile::remove(g.queue.front().file);
    g.queue.erase(g.queue.begin());
    g.combined = false;
}

void scheduleSave()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { saveWhenRunning(); }, Qt::QueuedConnection);
}

class PrinterNames final : public com::Dispatchable<PrinterNames> {
public:
    static const com::DispatchTable<PrinterNames> &dispatchTable()
    {
        static const auto t = com::DispatchTable<PrinterNames>(u"Collection"_s)
                                  .property(u"Count"_s, &PrinterNames::count)
                                  .property(u"Item"_s, &PrinterNames::item)
                                  .method(u"GetPrinterByIndex"_s, &PrinterNames::byIndex)
                                  .defaultMember(u"Item"_s)
                                  .enumerator([](PrinterNames &) {
                                      return std::make_unique<com::VectorEnum>(
                                          std::vector<com::Variant>{com::Variant(QString::fromUtf16(kPrinterName))});
                                  });
        return t;
    }
    int32_t count() const { return 1; }
    QString item(int32_t index) const
    {
        if (index != 1) com::raiseError(com::vbErrSubscript);
        return QString::fromUtf16(kPrinterName);
    }
    QString byIndex(int32_t index) const { return item(index + 1); }
};

/// Type 0: the generator program's automation object.
class clsPDFCreator final : public com::Dispatchable<clsPDFCreator> {
public:
    static const com::DispatchTable<clsPDFCreator> &dispatchTable()
    {
        static const auto t =
            com::DispatchTable<clsPDFCreator>(u"clsPDFCreator"_s)
                .property(u"cProgramIsRunning"_s, &clsPDFCreator::isRunning)
                .method(u"cStart"_s, &clsPDFCreator::start)
                .property(u"cPrinterStop"_s, &clsPDFCreator::printerStop, &clsPDFCreator::setPrinterStop)
                .property(u"cOption"_s, &clsPDFCreator::option, &clsPDFCreator::setOption)
                .property(u"cVisible"_s, &clsPDFCreator::visible, &clsPDFCreator::setVisible)
                .method(u"cClearCache"_s, &clsPDFCreator::clearCache)
                .method(u"cClose"_s, &clsPDFCreator::close)
                .method(u"GetPDFCreatorPrinters"_s, &clsPDFCreator::printers)
                .property(u"cCountOfPrintjobs"_s, &clsPDFCreator::countOfJobs)
                .method(u"cCombineAll"_s, &clsPDFCreator::combineAll)
                .property(u"cOutputfilename"_s, &clsPDFCreator::outputFileName)
                .method(u"cSendMail"_s, &clsPDFCreator::sendMail);
        return t;
    }
    bool isRunning() const { return generator().running; }
    bool start(const QString &) const
    {
        generator().running = true;
        return true;
    }
    bool printerStop() const { return generator().printerStop; }
    void setPrinterStop(bool stop) const
    {
        generator().printerStop = stop;
        if (!stop) scheduleSave();
    }
    com::Variant option(const QString &name) const { return generator().options.value(name.toLower()); }
    void setOption(const QString &name, const com::Variant &value) const { generator().options.insert(name.toLower(), value); }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    void clearCache() const { generator().clear(); }
    void close() const
    {
        Generator &g = generator();
        g.clear();
        g.running = false;
        g.printerStop = true;
    }
    com::DispatchPtr printers() const { return std::make_shared<PrinterNames>(); }
    int32_t countOfJobs() const { return generator().completeJobs(); }
    void combineAll() const
    {
        Generator &g = generator();
        g.mergeQueue();
        g.combined = true;
        scheduleSave();
    }
    QString outputFileName() const { return generator().lastOutput; }
    void sendMail(const QString &file, const QString &recipients) const
    {
        mail(generator().options.value(u"standardsubject"_s).toString(), file, recipients);
    }

private:
    bool m_visible = false;
};

class PDFCreatorObj final : public com::Dispatchable<PDFCreatorObj> {
public:
    static const com::DispatchTable<PDFCreatorObj> &dispatchTable()
    {
        static const auto t = com::DispatchTable<PDFCreatorObj>(u"PDFCreatorObj"_s)
                                  .method(u"GetPDFCreatorPrinters"_s, &PDFCreatorObj::printers);
        return t;
    }
    com::DispatchPtr printers() const { return std::make_shared<PrinterNames>(); }
};

/// Type 1: a job taken from the queue.
class PrintJob final : public com::Dispatchable<PrintJob> {
public:
    explicit PrintJob(Job job) : m_job(std::move(job)) {}
    ~PrintJob() override { QFile::remove(m_job.file); }

    static const com::DispatchTable<PrintJob> &dispatchTable()
    {
        static const auto t = com::DispatchTable<PrintJob>(u"PrintJob"_s)
                                  .method(u"SetProfileByGuid"_s, &PrintJob::setProfile)
                                  .method(u"SetProfileSetting"_s, &PrintJob::setSetting)
                                  .method(u"ConvertTo"_s, &PrintJob::convertTo)
                                  .property(u"IsFinished"_s, &PrintJob::isFinished);
        return t;
    }
    void setProfile(const QString &guid)
    {
        static const QStringList known{u"DefaultGuid"_s, u"PDFCreatorGuid_Print"_s, u"PDFCreatorGuid_Email"_s};
        if (!known.contains(guid)) fail(u"Profilo sconosciuto: "_s + guid);
        m_profile = guid;
    }
    void setSetting(const QString &name, const QString &value)
    {
        // This generator's profiles name their mail section "EmailClientSettings".
        static const QStringList known{u"Enabled"_s, u"Subject"_s, u"Content"_s, u"Recipients"_s, u"Html"_s};
        const QString section = name.section(u'.', 0, 0), key = name.section(u'.', 1);
        if (section != u"EmailClientSettings"_s || !known.contains(key)) fail(u"Impostazione sconosciuta: "_s + name);
        m_settings.insert(key, value);
    }
    void convertTo(const QString &path)
    {
        m_finished = false;
        if (!m_job.complete()) fail(u"Stampa non completata"_s);
        writeJob(m_job, path);
        m_finished = true;
        // A job is mailed once: converting it again (as closing the
        // generator does) rewrites the file only.
        if (m_settings.value(u"Enabled"_s) == u"true"_s && !m_mailed) {
            m_mailed = true;
            mail(m_settings.value(u"Subject"_s), path, m_settings.value(u"Recipients"_s));
        }
    }
    bool isFinished() const { return m_finished; }

private:
    Job m_job;
    QString m_profile = u"DefaultGuid"_s;
    QHash<QString, QString> m_settings;
    bool m_finished = false;
    bool m_mailed = false;
};

class JobQueue final : public com::Dispatchable<JobQueue> {
public:
    static const com::DispatchTable<JobQueue> &dispatchTable()
    {
        static const auto t = com::DispatchTable<JobQueue>(u"Queue"_s)
                                  .method(u"Initialize"_s, &JobQueue::initialize)
                                  .property(u"Count"_s, &JobQueue::count)
                                  .method(u"WaitForJob"_s, &JobQueue::waitForJob)
                                  .method(u"NextJob"_s, &JobQueue::nextJob)
                                  .method(u"MergeAllJobs"_s, &JobQueue::mergeAll)
                                  .method(u"ReleaseCom"_s, &JobQueue::release);
        return t;
    }
    void initialize()
    {
        m_released = false;
        generator().clear();
        generator().queueOpen = true;
    }
    int32_t count() const
    {
        live();
        return generator().completeJobs();
    }
    bool waitForJob(int32_t seconds) const
    {
        live();
        const Generator &g = generator();
        const int limit = g.waitLimitMs > 0 ? g.waitLimitMs : seconds * 1000;
        QElapsedTimer t;
        t.start();
        while (g.completeJobs() == 0) {
            if (t.elapsed() >= limit) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    com::DispatchPtr nextJob() const
    {
        live();
        Generator &g = generator();
        auto it = std::find_if(g.queue.begin(), g.queue.end(), [](const Job &j) { return j.complete(); });
        if (it == g.queue.end()) fail(u"Nessuna stampa in coda"_s);
        Job job = *it;
        g.queue.erase(it);
        return std::make_shared<PrintJob>(job);
    }
    void mergeAll() const
    {
        live();
        generator().mergeQueue();
    }
    void release()
    {
        m_released = true;
        generator().queueOpen = false;
    }

private:
    /// A released queue answers nothing more.
    void live() const
    {
        if (m_released) fail(u"Coda di stampa rilasciata"_s);
    }
    bool m_released = false;
};

/// The printer catalog in use, with the PDF printer added.
class PdfPrinters final : public ui::PrinterCatalog {
public:
    explicit PdfPrinters(std::shared_ptr<ui::PrinterCatalog> base) : m_base(std::move(base)) {}

    std::vector<ui::PrinterInfo> printers() override
    {
        std::vector<ui::PrinterInfo> all = m_base->printers();
        all.push_back({QString::fromUtf16(kPrinterName), u"PDFCreator"_s, u"PDFCreator:"_s});
        return all;
    }
    QString systemDefault() override { return m_base->systemDefault(); }
    const std::shared_ptr<ui::PrinterCatalog> &base() const { return m_base; }
    void configure(QPrinter &printer, const ui::PrinterInfo &info, const QString &jobName) override
    {
        if (info.DeviceName != QString::fromUtf16(kPrinterName)) return m_base->configure(printer, info, jobName);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setDocName(jobName);
        printer.setCreator(kSource);
        printer.setOutputFileName(outputFor());
    }

private:
    QString outputFor()
    {
        Generator &g = generator();
        if (g.takesJobs()) {
            const QString file = g.newSpoolFile();
            g.queue.push_back(Job{file});
            return file;
        }
        const QString key = u"Software\\"_s + QString::fromUtf16(kPrinterName);
        if (modPDFPrint::GeneratorType() == 3 && modOSWinUtil::ReadRegistryString(key, u"BypassSaveAs"_s) == u"1"_s) {
            const QString file = modOSWinUtil::ReadRegistryString(key, u"OutputFile"_s);
            if (!file.isEmpty()) return file;
        }
        const QString chosen = frmPDFSaveAs::Ask();
        // A job whose window was cancelled is written nowhere the user sees.
        return chosen.isEmpty() ? g.newSpoolFile() + u".discarded"_s : chosen;
    }

    std::shared_ptr<ui::PrinterCatalog> m_base;
};

class SaveAsAnswer final : public modPDFPrint::SaveAsWindows {
public:
    void *find(const QString &title) override { return modOSWinUtil::FindWindowByTitle(title); }
    bool bringToFront(void *window) override { return modOSWinUtil::ForceForegroundWindow(static_cast<QWidget *>(window)); }
    void sendKeys(void *window, const QString &keys) override
    {
        if (auto *form = qobject_cast<frmPDFSaveAs *>(static_cast<QWidget *>(window))) form->typeKeys(keys);
    }
};

std::shared_ptr<PdfPrinters> &installed()
{
    static std::shared_ptr<PdfPrinters> catalog;
    return catalog;
}

const QStringList &progIds()
{
    static const QStringList ids{u"PDFCreator.clsPDFCreator"_s, u"PDFCreator.PDFCreatorObj"_s, u"PDFCreator.JobQueue"_s};
    return ids;
}

} // namespace

void Install(const QString &spoolFolder, std::shared_ptr<ui::PrinterCatalog> printers, bool newer)
{
    Generator &g = generator();
    g.spool = spoolFolder;
    QDir().mkpath(spoolFolder);
    com::registerFactory(progIds()[0], [] { return com::DispatchPtr(std::make_shared<clsPDFCreator>()); });
    if (newer) {
        com::registerFactory(progIds()[1], [] { return com::DispatchPtr(std::make_shared<PDFCreatorObj>()); });
        com::registerFactory(progIds()[2], [] { return com::DispatchPtr(std::make_shared<JobQueue>()); });
    } else {
        com::registerFactory(progIds()[1], {});
        com::registerFactory(progIds()[2], {});
    }
    if (!printers) {
        printers = ui::printerCatalogSet();
        if (installed() && printers == installed()) printers = installed()->base();
    }
    if (!printers) printers = std::make_shared<ui::SystemPrinters>();
    auto catalog = std::make_shared<PdfPrinters>(std::move(printers));
    ui::setPrinterCatalog(catalog);
    installed() = catalog;
    modPDFPrint::setSaveAsWindows(std::make_shared<SaveAsAnswer>());
    modPDFPrint::SetMessageBox([](const QString &prompt, int buttons, const QString &title) {
        return int(ui::MsgBox(prompt, buttons, title));
    });
}

void Uninstall()
{
    for (const QString &id : progIds()) com::registerFactory(id, {});
    Generator &g = generator();
    g.clear();
    g.running = false;
    g.printerStop = true;
    g.queueOpen = false;
    g.options.clear();
    g.lastOutput.clear();
    g.waitLimitMs = 0;
    if (installed() && &ui::printerCatalog() == installed().get()) ui::setPrinterCatalog(nullptr);
    installed().reset();
}

int QueuedJobs() { return int(generator().queue.size()); }

bool ProgramRunning() { return generator().running; }

void setJobWaitLimitForTests(int milliseconds) { generator().waitLimitMs = milliseconds; }

} // namespace quorvik::pdfgen
