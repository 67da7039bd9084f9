#pragma once

// Sending one electronic invoice: the current row of a sales-document data
// source becomes its FatturaPA file, stored with the document, and goes to
// the exchange system by certified mail over SMTP (automatic management),
// through the user's mail program, or by the agency's portal; a send
// records the state 1 and the day.
//
//     if (quorvik::modGlobal::SendElectronicEnvoice(invoice, /*quiet*/ false))
//         refresh();
//
// Questions and messages go through modXMLSDIUtility::MsgBox; errors
// through its error box ("FATTURAZIONE ELETTRONICA" or none, as each
// caller asks); the progress is the forms library's message window.

#include "xml/XmlDom.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class clsDataSource;

namespace kforms {
class frmMessage;
}

namespace quorvik::modGlobal {

/// True when the send was recorded (StatoInvio 1, DataInvio today).
bool SendElectronicEnvoice(std::shared_ptr<clsDataSource> &document, bool quiet);
/// The invoice's document, with the PDF copy asked for or taken (empty
/// when none), the progressive and the file's base name; none when the
/// build failed or the user declined to go on without the PDF.
std::optional<xml::DomDocument> BuildElectronicEnvoice(std::shared_ptr<clsDataSource> &document, QString &pdfPath,
                                                       QString &progressive, QString &baseName, bool automatic,
                                                       const QString &reportName, kforms::frmMessage *progress);
/// Records ProgressivoInvio, NumeroFattura and DataFattura (where the table
/// declares them) and FileXML, writes the row, and saves the document into
/// the file of FileXML (`xmlPath`), replacing it.
void SaveElectronicEnvoiceXML(std::shared_ptr<clsDataSource> &document, xml::DomDocument &xml, const QString &baseName,
                              const QString &progressive, int32_t numero, const QDate &data, QString &xmlPath);
/// The invoice built (its PDF copy asked for unless the automatic
/// management is on) and saved into the file of FileXML (`xmlPath`),
/// without sending it. False when the build failed or was declined.
bool WriteElectronicEnvoiceXML(std::shared_ptr<clsDataSource> &document, kforms::frmMessage *progress,
                               QString &xmlPath);
/// "N. " + Numero + " DEL " + Data as shown.
QString GetDocumentNumberText(clsDataSource &document);

} // namespace quorvik::modGlobal
