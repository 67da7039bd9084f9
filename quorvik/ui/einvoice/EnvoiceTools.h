#pragma once

// The e-invoice tools the data forms offer: the preview and the folder of a
// sales document's XML file, and the import of a customer or supplier from
// the QR code of an e-invoice. Not available yet: the preview and the folder
// say so, the QR acquisition says so and gives no data (so nothing is
// imported), the import says so too and the serialisation gives no text.

#include <QString>

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

/// What a decoded e-invoice QR code tells of its party.
struct EEnvoiceQRCode {
    struct {
        QString Denominazione;
    } DatiAnagrafici;
};
using EEnvoiceQRCodePtr = std::shared_ptr<EEnvoiceQRCode>;

void ShowEnvoiceXMLPreview(std::shared_ptr<clsDataSource> &sales, QWidget *owner = nullptr);
void ShowEnvoiceXMLFolder(const std::shared_ptr<clsDataSource> &sales);
/// The QR code scanned or read from an image file the user picks; none
/// when nothing was acquired.
EEnvoiceQRCodePtr AcquireQRCode(QWidget *&dialogHost, QWidget *owner = nullptr);
QString SerializeQRCodeJSonString(const EEnvoiceQRCodePtr &code, bool indented);
void FindOrFillSubjectFromQRCode(std::shared_ptr<clsDataSource> &subjects, const EEnvoiceQRCodePtr &code,
                                 QWidget *owner);

} // namespace quorvik
