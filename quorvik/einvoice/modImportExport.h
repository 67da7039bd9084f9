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
namespace com {
class ComError;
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

} // namespace modImportExport
} // namespace quorvik
