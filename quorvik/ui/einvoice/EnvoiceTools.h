#pragma once

// The e-invoice tools the data forms offer: the preview and the folder of a
// document's XML file, and a customer or supplier found or filled from the
// QR code of its e-invoicing data (the mail and e-invoice tools component's
// data object, reached through modEEnvoiceTools).
//
//     EEnvoiceQRCodePtr code = AcquireQRCode(dialogHost, owner);
//     if (code) FindOrFillSubjectFromQRCode(customers, code, owner);

#include "com/Dispatch.h"

#include <QString>

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

/// The QR data object: DatiAnagrafici (Denominazione, IdPaese,
/// CodiceFiscale, PartitaIva, DomicilioFiscale: Indirizzo, Comune, Cap,
/// Provincia, Nazione) and Sdi (CodiceSdI, IndirizzoPec).
using EEnvoiceQRCodePtr = com::DispatchPtr;

/// The parameter of the preview's style sheet and its default, a file of
/// the program's folder installed with it.
inline constexpr const char *kEnvoiceStyleParameter = "SYS_DefaultEnvoiceXLS";
inline constexpr const char *kEnvoiceStyleDefault = "ElectronicEnvoiceStyleDefault.xsl";

/// The row's FatturaPA file as an HTML page (the temporary folder's
/// "<program>_ElectronicEnvoice.html"), opened in the desktop's browser.
void ShowEnvoiceXMLPreview(std::shared_ptr<clsDataSource> &document, QWidget *owner = nullptr);
/// The file shown in the desktop's file manager (its folder when the file
/// manager cannot select it).
void ShowEnvoiceXMLFolder(const std::shared_ptr<clsDataSource> &document);
/// The same for a file named by its path.
void ShowEnvoiceXMLFolder(const QString &xmlPath);
/// A text member of the data object by its path ("DatiAnagrafici.Denominazione").
QString QRCodeText(const EEnvoiceQRCodePtr &code, const QString &path);
/// Where the image manager leaves a scanned code: the program's folder,
/// "<program>_AcquireQRCode.jpg".
QString ScannedQRCodeImagePath();
/// The QR code scanned through the image manager or read from an image file
/// the user picks; none when nothing was acquired (an error is shown).
EEnvoiceQRCodePtr AcquireQRCode(QWidget *&dialogHost, QWidget *owner = nullptr);
QString SerializeQRCodeJSonString(const EEnvoiceQRCodePtr &code, bool indented);
/// The subject of the code: chosen among the rows that share its name or
/// codes, or a new row filled from it (left unsaved for the caller); none
/// when the choice is cancelled.
std::shared_ptr<clsDataSource> FindOrFillSubjectFromQRCode(std::shared_ptr<clsDataSource> &subjects,
                                                           const EEnvoiceQRCodePtr &code, QWidget *owner);

/// The document's subject of `referenceName` ("Cliente", "Fornitore") from
/// a QR code: the code acquired and shown, the user asked, the subject found
/// among those the reference may point to or filled and completed in the
/// data form. The subjects' data source on that row, or none when nothing
/// was identified (errors shown).
std::shared_ptr<clsDataSource> ImportSubjectFromQRCode(std::shared_ptr<clsDataSource> &document,
                                                       const QString &referenceName, QWidget *&dialogHost, QWidget *owner);
/// The document form's command: ImportSubjectFromQRCode over `form`, then
/// the document's reference set to the subject. True when it was set (the
/// form then shows it again); errors are shown.
bool SetSubjectFromQRCode(std::shared_ptr<clsDataSource> &document, const QString &referenceName, QWidget *form);

} // namespace quorvik
