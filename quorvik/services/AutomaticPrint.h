#pragma once

// The sales documents of one month (of one customer, or of all) printed
// through their report profile or turned into PDF files handed to the
// mail program for their customers, by the kind of run and the customers'
// "InvioDocumenti" flag. The profile and the printer chosen for the first
// document serve the others. The window's layer gives the document output
// (the print output support's routines); the tests give recorded ones.
//
//     batch::AutomaticPrintParameters p{date, customer, 0, false};
//     batch::PrintAutomatically(p, host, output);

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class clsDataSource;

namespace quorvik {

class BatchHost;

namespace batch {

struct AutomaticPrintParameters {
    /// Its month and year select the documents.
    com::Variant date;
    /// A customer's OID, or Empty for all.
    com::Variant customer;
    /// 0 mail to the customers who want documents sent, 1 print for the
    /// others, 2 mail to all, 3 print for all.
    int16_t kind = 0;
    /// Every PDF made is opened as it is made.
    bool showDocument = false;
};

/// How one document goes out and what the PDF support offers.
struct DocumentOutput {
    /// Prints the current document; `printer` and `profile` in and out.
    std::function<bool(std::shared_ptr<clsDataSource> &document, QString &printer, QString &profile)> print;
    /// The current document into a PDF mailed to its customer; `profile` in
    /// and out, `pdfPath` out.
    std::function<bool(std::shared_ptr<clsDataSource> &document, QString &profile, bool doNotOpen, QString &pdfPath)> mail;
    /// The configured PDF generator's description.
    std::function<QString()> generatorName;
    /// The configured folder of the PDF documents.
    std::function<QString()> pdfFolder;
    std::function<void(const QString &folder)> openFolder;
    /// Completes the pending PDF jobs and releases the generator.
    std::function<void()> closeGenerator;
};

/// True when the run went through to its closing message; errors (a stop
/// included) are shown in the common error box. The PDF generator is
/// closed at the end of every run.
bool PrintAutomatically(const AutomaticPrintParameters &p, BatchHost &host, const DocumentOutput &output);

} // namespace batch
} // namespace quorvik
