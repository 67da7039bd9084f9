#pragma once

// Documents printed through the users' report profiles, on paper or into
// PDF files named after the document, optionally handed to the desktop's
// mail program; the party's e-mail address is asked and kept.
//
//     QString path;
//     if (modGlobal::PrintDocumentsToPDF(sales, nullptr, false, {}, true, path, false, {})) attach(path);
//     modPDFPrint::ClosePDFGenerator();
//
// A selection is a grid's selected bookmarks (an object with Count and
// Item, type name "SelBookmarks"); none: the current document.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QObject;
class clsDataSource;

namespace com {
class Variant;
}
namespace kforms {
class frmMessage;
}

namespace quorvik::modGlobal {

/// The selection object of a list of bookmarks, as a grid gives it.
com::Variant MakeBookmarkSelection(const std::vector<com::Variant> &bookmarks);

/// The current document, or the selected ones, through the report runner;
/// True when it printed. `printed` counts the documents printed.
bool PrintDocumentReport(std::shared_ptr<clsDataSource> &document, bool preview, bool &currentOnly,
                         QString &printerName, com::Variant *selection, QString &reportName, int16_t copies,
                         kforms::frmMessage *progress, int32_t &printed);

/// The document (or the selection) printed into a PDF file, whose path goes
/// to `pdfPath`; with `eMail` the file is mailed to the party's address
/// (asked first). True when a PDF was produced.
bool PrintDocumentsToPDF(std::shared_ptr<clsDataSource> &document, com::Variant *selection, bool eMail,
                         const QString &reportName, bool doNotOpen, QString &pdfPath, bool titleOnly,
                         const QString &blankReplacement);

/// The address the document is sent to (the party's first, confirmed or
/// asked); `description` receives the title with the party.
QString GetDocumentEMailAddress(std::shared_ptr<clsDataSource> &document, QString &description);
/// The party's display text ("CLIENTE ..." with the prefix) and its data
/// source, none when the document names no party.
QString GetDocumentSubject(std::shared_ptr<clsDataSource> &document, std::shared_ptr<clsDataSource> &party,
                           bool withPrefix);
/// "FATTURA N. 12 DEL 03-02-2020 (Rossi)": type, number, date, and the party
/// unless `titleOnly`.
QString GetDocumentTitle(std::shared_ptr<clsDataSource> &document, bool titleOnly);
/// A valid proposal as it is; otherwise asked until valid or empty.
QString AskEMailAddress(const QString &prompt, const QString &proposal);

} // namespace quorvik::modGlobal
