#pragma once

// The FatturaPA writer: one sales invoice (a row of Vendite or of
// VenditeAccompagnatorie) as a FatturaPA 1.2 document (FPR12), checked
// first; what the check finds the user corrects (the activity data, the
// customer or the invoice) through the program's windows, and the check
// runs again.
//
//     QString progressive, fileName;
//     if (auto doc = modImportExport::ExportElectronicInvoiceXML(invoice, pdfPath, progressive, fileName))
//         doc->save(folder + u'/' + fileName + u".xml");
//
// The windows are the program's (itfInvoiceCorrection, set once by the
// program at start-up); questions go through modLibTools::MsgBox.

#include "xml/XmlDom.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class clsDataSource;
class itfProgress;
namespace com {
class ComError;
class Variant;
}

namespace quorvik {

/// The windows in which the user corrects what the check of an invoice
/// found, and the error box; the program's user interface implements it.
class itfInvoiceCorrection {
public:
    virtual ~itfInvoiceCorrection() = default;
    /// The activity data window in its correction mode, with the check's
    /// codes; returns when it closes.
    virtual void EditActivityData(const std::vector<int32_t> &codes) = 0;
    /// The data form on the row, put into editing with the field to bring
    /// forward set; returns when it closes.
    virtual void EditRow(const std::shared_ptr<clsDataSource> &row) = 0;
    /// The common error box: the message, with the error's details offered.
    virtual void ShowError(const QString &message, const com::ComError &error) = 0;
};

/// Sets the program's correction windows (null: none, and a correction
/// the user asks for says that it is not available).
void SetInvoiceCorrection(std::shared_ptr<itfInvoiceCorrection> correction);

/// The windows the import of a supplier's e-invoice asks through; the
/// program's user interface implements them.
class itfSupplierImportWindows {
public:
    virtual ~itfSupplierImportWindows() = default;
    /// The data form on the row (its failing column marked); true when the
    /// user confirmed it, false when closed without confirming.
    virtual bool EditRow(const std::shared_ptr<clsDataSource> &row) = 0;
    /// The rows' list for a choice (a row may be added there); true with
    /// the data source on the row chosen, false when none was.
    virtual bool ChooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &descriptionColumn,
                           const QString &codeColumn) = 0;
    /// The new-article question, with its check box "&Ripeti per tutti i
    /// successivi" (state in and out): 6 Yes, 7 No; Cancel raises the
    /// library's cancel (124).
    virtual int AskNewArticle(const QString &text, const QString &title, bool &repeatForAll) = 0;
    /// The common error box, without message or title of its own.
    virtual void ShowError(const com::ComError &error) = 0;
};

/// Sets them (null: none; a form or a list to show then stops the import as
/// cancelled, the question is a Yes/No/Cancel box, the error a box).
void SetSupplierImportWindows(std::shared_ptr<itfSupplierImportWindows> windows);

namespace modImportExport {

/// The invoice as a FatturaPA document, with the sending progressive (put
/// into `progressive` when drawn) and the base name of its file
/// (transmitter's country and code, "_", progressive). Nothing when the
/// user declines to correct the data or an error stops it ("Generazione
/// Fattura Elettronica non riuscita" with the error's details); then
/// `fileName` is not set.
std::optional<xml::DomDocument> ExportElectronicInvoiceXML(const std::shared_ptr<clsDataSource> &document,
                                                           const QString &attachmentPath, QString &progressive,
                                                           QString &fileName);

/// A supplier's FatturaPA invoice read into a new supply document: the
/// data source (on Forniture; opened when none is given) stands on the new
/// row, still being added, with supplier, rows, payment and attachment;
/// suppliers, towns, nations and articles it needed are written. False
/// when the file does not load ("FILE XML NON CARICATO:"), was imported
/// before (`silent`: without a message), or an error or a cancel stopped it
/// (the row then cancelled). A file of several invoices (bodies) is read
/// one body a run: `body` from 0 to CountInvoiceBodies - 1, each into a
/// document of its own, with the same header.
bool ImportElectronicInvoiceXML(std::shared_ptr<clsDataSource> &supplies, const QString &fileName,
                                const std::shared_ptr<itfProgress> &progress, bool silent, int body = 0);
/// The OID of the subject's town (reference Città) of that name, postal
/// code, province and nation code: the first stored, else a new one
/// written, with its nation added when the nations have none of the code.
com::Variant TownOf(clsDataSource &subjects, const QString &town, const QString &postalCode, const QString &province,
                    const QString &nation);
/// The invoices (FatturaElettronicaBody) of the file; 0 when it does not load.
int CountInvoiceBodies(const QString &fileName);

} // namespace modImportExport
} // namespace quorvik
