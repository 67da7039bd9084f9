#pragma once

// Printers as the old runtime's Printers collection and Printer object had
// them, form printing, and the program's own default printer.
//
// The system's default printer cannot be changed from a program here, so the
// program keeps a default of its own in its settings, as the text
// "name,driver,port" that the old platform kept under "device". The current
// printer (Printer) starts as that printer when it is installed, else as the
// system's default, else as the first printer.
//
// The printers come from a catalog: the system's (CUPS, through Qt) in the
// program; in tests a PdfFilePrinters catalog whose printers write each job
// as a PDF file (setPrinterCatalog).

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;
class QTextDocument;
class QWidget;

namespace ui {

struct PrinterInfo {
    QString DeviceName;
    QString DriverName;
    QString Port;
    bool isNull() const { return DeviceName.isEmpty(); }
    friend bool operator==(const PrinterInfo &, const PrinterInfo &) = default;
};

class PrinterCatalog {
public:
    virtual ~PrinterCatalog();
    /// The installed printers in the platform's order.
    virtual std::vector<PrinterInfo> printers() = 0;
    /// The system's default printer's name; empty when there is none.
    virtual QString systemDefault() = 0;
    /// Prepares `printer` to print a job named `jobName` on `info`.
    virtual void configure(QPrinter &printer, const PrinterInfo &info, const QString &jobName) = 0;
};

/// The catalog in use: the system's unless setPrinterCatalog put another.
/// Replacing it makes the current printer start over.
PrinterCatalog &printerCatalog();
void setPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog);
/// The catalog setPrinterCatalog put in place; null while the system's serves.
std::shared_ptr<PrinterCatalog> printerCatalogSet();

/// The system's printers, through Qt's print support.
class SystemPrinters final : public PrinterCatalog {
public:
    std::vector<PrinterInfo> printers() override;
    QString systemDefault() override;
    void configure(QPrinter &printer, const PrinterInfo &info, const QString &jobName) override;
};

/// Printers that write each job as a PDF file "<name> <n>.pdf" in a folder:
/// for tests, and wherever a printout is wanted as a file.
class PdfFilePrinters final : public PrinterCatalog {
public:
    /// `names`: the printers in order; the first is the system's default.
    PdfFilePrinters(QString folder, QStringList names);
    std::vector<PrinterInfo> printers() override;
    QString systemDefault() override;
    void configure(QPrinter &printer, const PrinterInfo &info, const QString &jobName) override;
    /// The files written so far, in order.
    const QStringList &jobs() const { return m_jobs; }

private:
    QString m_folder;
    QStringList m_names;
    QStringList m_jobs;
};

/// The installed printers (Printers).
std::vector<PrinterInfo> Printers();
/// The current printer (Printer); a null info when no printer is installed.
PrinterInfo Printer();
/// Set Printer = `printer`: a printer that is not installed raises 484.
void setPrinter(const PrinterInfo &printer);

/// The print dialog's "print to file": the next job prepared by
/// configurePrintJob is written as a PDF file at `path`, whatever the
/// current printer; an empty path prints again.
void setPrintToFile(const QString &path);
/// True while a job to a file is pending.
bool printingToFile();
/// Prepares `printer` for a job named `jobName` on `info` through the
/// catalog, or, once, for the file the print dialog chose.
void configurePrintJob(QPrinter &printer, const PrinterInfo &info, const QString &jobName);

/// The settings file of the program's default printer; empty (the default)
/// means the program's per-user settings.
void setDefaultPrinterStore(const QString &iniFile);
/// The program's default printer as "name,driver,port"; empty when never set.
QString defaultPrinterDevice();
void setDefaultPrinterDevice(const QString &device);

/// PrintForm: prints the image of `form` as it shows, at its size on the
/// screen, on the current printer. No printer raises 482, a printer that
/// cannot start the job 482 too.
void PrintForm(QWidget *form);

/// A page of text printed as a browser prints it: with `prompt`, the print
/// dialog on the current printer first (cancelled: nothing printed, false);
/// the printer chosen there prints this page alone, the current printer
/// stays. No printer raises 482.
bool PrintPage(const QTextDocument &page, const QString &jobName, bool prompt);

} // namespace ui
