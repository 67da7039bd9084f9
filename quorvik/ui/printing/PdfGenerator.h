#pragma once

// The program's own PDF generator and its PDF printer "PDFCreator", in
// place of the generator programs and printer drivers of other systems.
//
// The printer is one more printer of the printer catalog. A job printed on
// it goes, while the generator takes jobs (a type-0 generator started with
// its printer running, or a type-1 job queue initialised), into the
// generator's queue, recorded as it is drawn; the generator writes it when
// it combines and saves (type 0) or converts (type 1) it, and hands the
// file to the desktop's mail program (xdg-email) when asked to mail it.
// Otherwise the printer asks for the file in its save-as window "Salva
// output di stampa con nome", unless the generator type is 3 and the
// per-user registry's "Software\<printer>" values say "BypassSaveAs" = "1"
// with an "OutputFile".
//
//     quorvik::pdfgen::Install(spoolFolder);      // once, at start-up (tests: in their set-up)
//
// Identifiers: "PDFCreator.clsPDFCreator" (type 0), "PDFCreator.PDFCreatorObj"
// and "PDFCreator.JobQueue" (type 1), with exactly the members the PDF
// output calls.

#include <QString>

#include <memory>

namespace ui {
class PrinterCatalog;
}

namespace quorvik::pdfgen {

/// The printer's name.
inline constexpr const char16_t *kPrinterName = u"PDFCreator";

/// Registers the generator's identifiers, makes the printer catalog
/// `printers` (when none is given, the one in use: a catalog set before, or
/// the system's) with the PDF printer added the catalog in use, and answers the save-as windows for the PDF output.
/// Jobs are recorded in `spoolFolder`. Without `newer` only the type-0
/// generation is there (the identifiers of type 1 cannot be created), as
/// on a workstation with the older generator.
void Install(const QString &spoolFolder, std::shared_ptr<ui::PrinterCatalog> printers = nullptr, bool newer = true);
/// Drops the generator's identifiers and its printer again, as on a
/// workstation without them (tests); the windows stay answered.
void Uninstall();

/// The generator's state as a test sees it: jobs waiting in its queue, and
/// whether the generator program is running.
int QueuedJobs();
bool ProgramRunning();
/// Test support: how long the type-1 queue waits for a job at most, in
/// milliseconds (0: the seconds the caller asks).
void setJobWaitLimitForTests(int milliseconds);

} // namespace quorvik::pdfgen
