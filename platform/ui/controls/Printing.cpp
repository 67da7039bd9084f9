/*
 * Keeps process-wide printing state (catalog, current printer, default-printer store and pending
 * file path) and prints a widget image or a text document with it. Both print functions ask
 * Printer() for the target, prepare a QPrinter through configurePrintJob and only then start
 * output. Printer() settles the current printer lazily and checks it against the installed ones on
 * each call. A pending file path overrides the catalog for one job and is used up by it.
 */
#include "Printing.h"

#include "CommonDialog.h"
#include "ControlErrors.h"

#include "ui/runtime/UiErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

const QString kSource = QStringLiteral("Printer");
constexpr int32_t kErrPrinter = 482;          // Printer error
constexpr int32_t kErrPrinterNotFound = 484;  // Printer driver not available

constexpr com::ErrorText kPrinterErrors[] = {
    {kErrPrinter, "Errore della stampante", "Printer error"},
    {kErrPrinterNotFound,
     "Impossibile ottenere dal sistema informazioni sulla stampante. Verificare che la stampante sia impostata correttamente.",
     "Problem getting printer information from the system. Make sure the printer is set up correctly."},
};

// The lookup result is dereferenced at once, so `number` must be one that kPrinterErrors lists.
[[noreturn]] void raisePrinterError(int32_t number)
{
    throw com::ComError(number, kSource, com::findErrorText(kPrinterErrors, number)->text());
}

// `current` counts only while currentChosen is true; otherwise Printer() has to choose again. An
// empty `store` selects the per-user settings, and an empty `toFile` means that no file job is
// pending.
struct PrintingState {
    std::shared_ptr<PrinterCatalog> catalog;
    PrinterInfo current;
    bool currentChosen = false;
    QString store;
    QString toFile;
};

PrintingState &state()
{
    static PrintingState s;
    return s;
}

QString upperTrimmed(const QString &s) { return s.trimmed().toUpper(); }

} // namespace

PrinterCatalog::~PrinterCatalog() = default;

// The reference to a catalog that was set lives only as long as state() or another owner holds it,
// so don't keep it across setPrinterCatalog.
PrinterCatalog &printerCatalog()
{
    static SystemPrinters system;
    return state().catalog ? *state().catalog : system;
}

void setPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog)
{
    state().catalog = std::move(catalog);
    // Without this, a printer of the same name in the new catalog would keep the driver and port
    // of the old one.
    state().currentChosen = false;
}

std::shared_ptr<PrinterCatalog> printerCatalogSet() { return state().catalog; }

// ---------------------------------------------------------------- catalogs

std::vector<PrinterInfo> SystemPrinters::printers()
{
    std::vector<PrinterInfo> out;
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        out.push_back({p.printerName(), p.makeAndModel(), p.location()});
    return out;
}

QString SystemPrinters::systemDefault() { return QPrinterInfo::defaultPrinterName(); }

void SystemPrinters::configure(QPrinter &printer, const PrinterInfo &info, const QString &jobName)
{
    printer.setPrinterName(info.DeviceName);
    printer.setDocName(jobName);
}

PdfFilePrinters::PdfFilePrinters(QString folder, QStringList names)
    : m_folder(std::move(folder)), m_names(std::move(names))
{
}

std::vector<PrinterInfo> PdfFilePrinters::printers()
{
    std::vector<PrinterInfo> out;
    for (const QString &n : m_names) out.push_back({n, QStringLiteral("PDF"), QStringLiteral("FILE:")});
    return out;
}

// value(0) gives an empty string when the list has no names.
QString PdfFilePrinters::systemDefault() { return m_names.value(0); }

void PdfFilePrinters::configure(QPrinter &printer, const PrinterInfo &info, const QString &jobName)
{
    // The number counts the jobs of the whole catalog, not of one printer: a job on "A" and then
    // one on "B" give "A 1.pdf" and "B 2.pdf".
    const QString file = QDir(m_folder).filePath(QStringLiteral("%1 %2.pdf").arg(info.DeviceName).arg(m_jobs.size() + 1));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(jobName);
    m_jobs << file;
}

// ---------------------------------------------------------------- Printers and Printer

std::vector<PrinterInfo> Printers() { return printerCatalog().printers(); }

// Names are compared without regard to case or outer blanks. The list is read afresh, so a current
// printer that has been removed is dropped and the choice starts over.
PrinterInfo Printer()
{
    PrintingState &s = state();
    const std::vector<PrinterInfo> all = Printers();
    auto named = [&](const QString &name) {
        return std::find_if(all.begin(), all.end(),
                            [&](const PrinterInfo &p) { return upperTrimmed(p.DeviceName) == upperTrimmed(name); });
    };
    if (s.currentChosen && named(s.current.DeviceName) != all.end()) return s.current;
    // The program's default first, then the system's, then any.
    const QString programDefault = defaultPrinterDevice().section(QLatin1Char(','), 0, 0);
    // Only the part before the first comma is the name: "Laser,drv,USB1" looks for "Laser". The
    // emptiness test below keeps an unset default from matching a printer with a blank name.
    auto it = named(programDefault);
    if (programDefault.isEmpty() || it == all.end()) it = named(printerCatalog().systemDefault());
    if (it == all.end()) it = all.begin();
    s.current = it == all.end() ? PrinterInfo() : *it;
    // With no printer installed nothing counts as chosen, so the next call looks again.
    s.currentChosen = !s.current.isNull();
    return s.current;
}

// The name must match exactly here, case and blanks included. The catalog's own entry is stored,
// so the caller's driver and port are ignored, and a failed call leaves the current printer as it
// was.
void setPrinter(const PrinterInfo &printer)
{
    const std::vector<PrinterInfo> all = Printers();
    auto it = std::find_if(all.begin(), all.end(), [&](const PrinterInfo &p) { return p.DeviceName == printer.DeviceName; });
    if (it == all.end()) raisePrinterError(kErrPrinterNotFound);
    state().current = *it;
    state().currentChosen = true;
}

void setPrintToFile(const QString &path) { state().toFile = path; }

bool printingToFile() { return !state().toFile.isEmpty(); }

void configurePrintJob(QPrinter &printer, const PrinterInfo &info, const QString &jobName)
{
    // Reading the path also clears it, so call this once per job: a second call would go to the
    // catalog.
    const QString file = std::exchange(state().toFile, QString());
    if (file.isEmpty()) {
        printerCatalog().configure(printer, info, jobName);
        return;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(jobName);
}

// ---------------------------------------------------------------- the program's default

namespace {

// Settings are opened anew for each access, so a changed store path takes effect at the next read
// or write.
std::unique_ptr<QSettings> openStore()
{
    if (!state().store.isEmpty()) return std::make_unique<QSettings>(state().store, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

const QString kDeviceKey = QStringLiteral("windows/device");

} // namespace

void setDefaultPrinterStore(const QString &iniFile) { state().store = iniFile; }

QString defaultPrinterDevice() { return openStore()->value(kDeviceKey).toString(); }

// A printer that is already current stays so: Printer() reads this text only when it has to choose
// again.
void setDefaultPrinterDevice(const QString &device)
{
    auto store = openStore();
    store->setValue(kDeviceKey, device);
    store->sync();
}

// ---------------------------------------------------------------- PrintForm

void PrintForm(QWidget *form)
{
    const PrinterInfo current = Printer();
    // A missing printer is accepted while a file job is pending, because that job needs none.
    if ((current.isNull() && !printingToFile()) || !form) raisePrinterError(kErrPrinter);
    const QPixmap image = form->grab();

    QPrinter printer(QPrinter::HighResolution);
    // The output format and file name must be set before the painter begins, as QPrinter does not
    // take them once a job is active.
    configurePrintJob(printer, current, form->windowTitle());
    QPainter painter;
    if (!painter.begin(&printer)) raisePrinterError(kErrPrinter);
    // The form keeps its size on the screen: its pixels are scaled from the
    // screen's resolution to the printer's.
    const double scale = double(printer.resolution()) / form->logicalDpiX();
    // At 96 dpi on screen and 1200 on the printer the scale is 12.5, so a form 400 pixels wide
    // covers 5000 printer dots. The horizontal ratio serves both axes.
    painter.scale(scale, scale);
    painter.drawPixmap(0, 0, image);
    painter.end();
}

// ---------------------------------------------------------------- PrintPage

bool PrintPage(const QTextDocument &page, const QString &jobName, bool prompt)
{
    const PrinterInfo before = Printer();
    // The guard runs on each way out: cancelled, failed or printed. It must catch the error
    // itself, since an exception leaving its destructor would end the program.
    const auto restore = qScopeGuard([&before] {
        try {
            if (!before.isNull() && Printer() != before) setPrinter(before);
        } catch (const com::ComError &) {
            // A printer gone meanwhile leaves the chosen one current.
        }
    });
    if (prompt) {
        CommonDialog dialog;
        dialog.setDialogTitle(QStringLiteral("Stampa"));
        // Makes a cancelled dialog raise uiErrCancel, which the handler below turns into a false
        // result.
        dialog.setCancelError(true);
        try {
            dialog.ShowPrinter();
        } catch (const com::ComError &e) {
            // Cancelled: nothing printed, nothing said. A dialog that
            // failed chose no printer: its caller says so.
            if (e.number() == uiErrCancel) return false;
            throw;
        }
    }
    // Asked again, because the dialog may have changed the current printer since `before` was
    // taken.
    const PrinterInfo printer = Printer();
    if (printer.isNull() && !printingToFile()) raisePrinterError(kErrPrinter);
    QPrinter out(QPrinter::HighResolution);
    configurePrintJob(out, printer, jobName);
    page.print(&out);
    return true;
}

} // namespace ui
