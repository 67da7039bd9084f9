#pragma once

// The e-invoice module: the send state of a document's electronic invoice
// (its columns and indexes, the dates its changes stamp, the question
// before an accepted invoice changes, whether it may be sent now), the
// builders and formats of the FatturaPA document, its lines and VAT
// summary, and the check of the invoice's data with the place of each
// correction. Files by topic: modXMLSDIUtility.cpp (send state),
// _builders.cpp, _lines.cpp, _checks.cpp.
//
// Elements are appended through AddElement; numbers are written "00.00"
// with a point, dates "yyyy-mm-dd". Errors of the database, of the DOM or
// of a file go up to the writer (modImportExport).

#include "quorvik/einvoice/SDIInvoiceData.h"

#include "xml/XmlDom.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class clsDataSource;
class clsDefColumns;
namespace com {
class ComError;
class Variant;
}
class clsDefIndexes;

namespace quorvik::modXMLSDIUtility {

// ---- the boxes of electronic invoicing

/// Shows a message box of electronic invoicing and answers its button (Yes
/// 6, No 7, OK 1): the program's message box once the program has set it
/// (SetMessageBox), else the library's (modLibTools::MsgBox, which tests
/// answer).
int MsgBox(const QString &prompt, int buttons, const QString &title);
void SetMessageBox(std::function<int(const QString &prompt, int buttons, const QString &title)> box);

// ---- send state

/// Declares ProgressivoInvio, (StatoInvio), DataInvio, (DataEsitoInvio,
/// DettagliEsitoInvio, SuggerimentoEsitoInvio), FileXML and
/// IdentificativoSDI at the current group; the bracketed ones `withState`.
void DefineSendStateColumns(clsDefColumns &columns, bool withState);
/// Indexes on ProgressivoInvio, DataInvio and, `withState`, StatoInvio.
void DefineSendStateIndexes(clsDefIndexes &indexes, bool withState);
/// A changing StatoInvio stamps the send date (1) or the outcome's date
/// (2, 3); the state 3 without its details is refused.
void UpdateSendStateDates(clsDataSource &document);
/// Before NumeroFattura, StatoInvio or DataFattura of an invoice sent with
/// a positive outcome change, the user confirms; a refusal aborts.
void ConfirmSentEnvoiceChange(clsDataSource &document, const QString &column);
/// Whether the document is one of the e-invoices (not a receipt, a type
/// booked in the accounts), as the e-invoicing sections list them.
bool IsEnvoiceDocument(clsDataSource &document);
/// Whether the invoice may be generated and sent now: False silently
/// without a valid row; a document that is no e-invoice (a receipt) is
/// refused with a box that says so; by state, a box ("FATTURAZIONE
/// ELETTRONICA") that says why not, or asks to send again an invoice sent
/// with errors (3), or offers the agency's portal (1).
bool CanSendEnvoice(clsDataSource &document);
/// The setting (key of section "Configuration" of the program's settings)
/// of the agency's portal address, used when the database parameter
/// SYS_PortalSDI is empty; empty by default.
inline constexpr const char *kPortalSetting = "EnvoicePortalURL";
/// Opens an address with the desktop's program for it (true when it was
/// accepted); the program sets it at start-up. Without one, nothing opens.
void SetAddressOpener(std::function<bool(const QString &)> opener);
/// Opens the agency's portal: the parameter SYS_PortalSDI, else the
/// setting kPortalSetting; neither set, a box names the setting.
void OpenEnvoicePortal(clsDataSource &document);
/// The ways to send and check e-invoices, naming the menu path of the
/// sending; with `offerNext`, "Procedere con la prossima ?" and Yes/No.
/// The box's answer (Yes 6, No 7, OK 1).
int ShowEnvoiceProcedureInfo(const QString &menuPath, bool offerNext);
/// The reminder to check the invoices left and the outcomes in the PEC box.
void ShowEnvoiceReminder();
inline int ShowSendInstructions(const QString &menuPath, bool ask) { return ShowEnvoiceProcedureInfo(menuPath, ask); }
inline void ShowCheckReminder() { ShowEnvoiceReminder(); }

// ---- sending by certified mail (modXMLSDIUtility_pec.cpp)

/// The settings (section "Configuration" of the program's settings) of the
/// exchange system's addresses that the program has no value of its own
/// for: the address of a sender's first invoice and the list of predefined
/// addresses (";" between them); the database parameters
/// eEnvoiceSendFirstEmail and eEnvoiceSendEmails win over them. Empty by
/// default.
inline constexpr const char *kFirstSendAddressSetting = "EnvoiceFirstSendAddress";
inline constexpr const char *kSendAddressesSetting = "EnvoiceSendAddresses";

/// The windows the sending asks through, which the program sets at start:
/// the read-only text preview (true when confirmed), the input box (the
/// text typed; empty when cancelled) and the common error box. Without
/// them the preview is not confirmed, the input box answers empty and an
/// error is a message box with its text.
struct SendWindows {
    std::function<bool(const QString &text, const QString &title)> showText;
    std::function<QString(const QString &prompt, const QString &title, const QString &proposal)> inputBox;
    std::function<void(const QString &message, const QString &title, const com::ComError &error)> showError;
};
/// The common error box through the program's window (see SendWindows).
void ShowSendError(const QString &message, const QString &title, const com::ComError &error);
void SetSendWindows(SendWindows windows);
/// Hands a message to the user's mail program (recipient, subject, body,
/// attachment); the program sets it at start (xdg-email). Without one,
/// nothing opens and the answer is False.
void SetMailProgram(std::function<bool(const QString &to, const QString &subject, const QString &body,
                                       const QString &attachment)> program);
/// The user's mail program through xdg-email; true when it opened the
/// message, else false after a box that says why.
bool OpenMailProgram(const QString &to, const QString &subject, const QString &body, const QString &attachment);

/// The destination: the stored SYS_DestEmailSDI, or (empty, or `firstSend`)
/// the first-send address; the element `index` of its ";" list, untrimmed.
QString GetSDIDestinationEmail(clsDataSource &source, int16_t index, bool firstSend);
/// Asks the user for the destination and stores it in SYS_DestEmailSDI;
/// False when declined or cancelled. Without `force`, a stored one is
/// handed back at once.
bool ChangeSDIDestinationEmail(clsDataSource &source, bool force, QString &destination);
/// The preview of the message, then the user's mail program with it; False
/// when the user leaves or the program does not start, which
/// `programFailed` tells apart.
bool SendEnvoicePECManual(clsDataSource &source, const QString &sender, QString &destination, const QString &xmlPath,
                          const QString &subject, bool *programFailed = nullptr);
/// The message with the file over SMTP with the activity's parameters, to
/// the stored destination; every error is shown and answers False.
bool SendEnvoicePECAutomatic(clsDataSource &source, const QString &sender, const QString &destination,
                             const QString &xmlPath, const QString &subject);
QString GetEnvoiceStartNotice(const QDate &startDate);
/// True when `code` is one of the list's codes (exactly), with its text.
bool FindCodeDescription(const QString &list, const QString &code, QString &description);

inline QString GetSDIDestinationAddress(clsDataSource &source, int16_t index, bool firstSend)
{
    return GetSDIDestinationEmail(source, index, firstSend);
}
inline bool ChooseDestEmailSDI(clsDataSource &source, bool force, QString &destination)
{
    return ChangeSDIDestinationEmail(source, force, destination);
}
inline QString GetStartDateNotice(const QDate &startDate) { return GetEnvoiceStartNotice(startDate); }
/// The sending of the invoice command: the subject is the XML file's base name.
inline bool SendEnvoiceBySMTP(clsDataSource &document, const QString &sender, const QString &destination,
                              const QString &xmlPath, const QString &baseName)
{
    return SendEnvoicePECAutomatic(document, sender, destination, xmlPath, baseName);
}
inline bool SendEnvoiceByMailProgram(clsDataSource &document, const QString &sender, QString &destination,
                                     const QString &xmlPath, const QString &baseName, bool *programFailed = nullptr)
{
    return SendEnvoicePECManual(document, sender, destination, xmlPath, baseName, programFailed);
}

// ---- reading a received invoice (modXMLSDIUtility_header.cpp)

/// The name of a party of an invoice (its Anagrafica): the Denominazione as
/// written; for a person without one, "Titolo Cognome Nome", each part
/// without its blanks and the missing ones left out, as the program names
/// its own subjects who are persons.
QString PartyName(const QString &denominazione, const QString &titolo, const QString &cognome, const QString &nome);

/// The texts of an invoice's header as written in the XML (the parties'
/// names as PartyName gives them).
struct EnvoiceHeader {
    QString numero, data, progressivo, sellerId, sellerCf, sellerName, recipientPec, recipientCode, buyerId, buyerCf,
        buyerName, total;
};
/// Reads them from an invoice node the mail component gave; True when
/// ProgressivoInvio and Numero are not empty and Data is a date.
bool ReadEnvoiceHeader(const com::Variant &invoice, EnvoiceHeader &header);
/// The same into twelve texts, in the header's order of the exchange rules.
bool ReadInvoiceIdentity(const com::Variant &invoice, QString &numero, QString &data, QString &progressivo,
                         QString &sellerId, QString &sellerCf, QString &sellerName, QString &recipientPec,
                         QString &recipientCode, QString &buyerId, QString &buyerCf, QString &buyerName, QString &total);

// ---- builders and formats

/// A new document with its XML declaration and the root
/// p:FatturaElettronica (versione FPR12, xmlns:ds, xmlns:p in this order).
xml::DomNode CreateInvoiceRoot();
/// A new last child of `parent` with `value` as its text (in the format's
/// alphabet, SchemaText); none (a null node) when the value is empty and
/// not `always`.
xml::DomNode AddElement(xml::DomNode &parent, const QString &name, const QString &value = {}, bool always = true);
/// The text in the format's alphabet, Basic Latin and Latin-1: the euro
/// sign as "EUR", typographic quotes, dashes and ellipsis as their plain
/// forms, a letter with a mark as its letter, anything else as "?".
QString SchemaText(const QString &text);
/// The problems the official schema of the document's version finds in it,
/// one a line; empty when it is valid. Offline: the schema is the program's.
QStringList SchemaProblems(const xml::DomDocument &document);
/// The seller's fields of the record from the activity parameters.
void LoadActivityData(clsDataSource &source, SDIInvoiceData &record);
/// IdPaese and IdCodice of the transmitter; their joined text.
QString GetTransmitterId(clsDataSource &source, SDIInvoiceData &record);
xml::DomNode AddIdTrasmittente(const SDIInvoiceData &record, xml::DomNode &parent);
/// The invoice's own progressive, else the next of the parameter (at least
/// `length` hexadecimal digits), stored in the parameter at once. The read
/// and the store are one transaction that holds the parameter's row, so
/// that two workstations never draw the same value.
QString GetProgressivoInvio(clsDataSource &invoice, const QString &column, const QString &parameter, int length);
QString GetFormatoTrasmissione(clsDataSource &source);
/// The customer's code of the column; "0000000" when empty.
QString GetCodiceDestinatario(clsDataSource &customer, const QString &column);
/// ContattiTrasmittente with Telefono and Email when the parameters hold them.
xml::DomNode AddContattiTrasmittente(clsDataSource &source, xml::DomNode &parent);
/// DatiPagamento: one detail, or one per instalment (`instalments` null or
/// empty: none); an ImportoPagamento of 0 becomes the summary's total or
/// the instalments' sum.
xml::DomNode AddDatiPagamento(SDIInvoiceData &record, const RiepilogoCollection &summary, xml::DomNode &parent,
                              const InstalmentList *instalments);
/// Allegati with the PDF file in Base64; a file that cannot be read raises.
xml::DomNode AddAllegati(const QString &path, xml::DomNode &parent);
QString FormatSDIDate(const QDate &date);
/// At least two digits before the point, two after, rounded half away
/// from zero: 5 gives 05.00, -3.5 gives -03.50, 123.456 gives 123.46.
QString FormatSDINumber(double value);
/// A price with its decimals, eight at most and at least two: 0.125 gives
/// 00.125, 5 gives 05.00.
QString FormatSDIPrice(double value);
/// The date of a date text ("yyyy-mm-dd", or the Italian short forms);
/// else the date value 0 (30 December 1899).
QDate ParseSDIDate(const QString &text);
/// The number of a numeric text ("." or "," as the decimal sign); else 0.
double ParseSDINumber(const QString &text);

// ---- lines and VAT summary

/// The number of each line written for a row, and the row's Riferimento
/// (the text that names the document the row came from).
using LineReferences = std::vector<std::pair<int, QString>>;
/// The warehouse rows, the free rows and the charges of the invoice as
/// DettaglioLinee under DatiBeniServizi, then its DatiRiepilogo; every
/// amount multiplied by `factor`. The VAT summary goes to `summary`, the
/// rows' references to `references` when given.
void AddDatiBeniServizi(clsDataSource &invoice, double factor, xml::DomNode &datiBeniServizi,
                        RiepilogoCollection &summary, LineReferences *references = nullptr);
/// One DatiDDT under DatiGenerali per delivery note the invoice was made
/// from (the notes linked to it), by date and number: the note's number,
/// its date and the lines whose rows name it.
void AddDatiDDT(clsDataSource &invoice, xml::DomNode &datiGenerali, const LineReferences &lines);
/// The key of an entry: the rate as the default number text ("22", "0",
/// "10,5") followed by the nature ("0N2").
QString RiepilogoKey(const XMLSDI_DatiRiepilogo &entry);
/// Adds the entry, or adds its amounts to the entry of the same key.
void AddRiepilogoItem(RiepilogoCollection &summary, const XMLSDI_DatiRiepilogo &entry);
/// One DatiRiepilogo per entry; the last one (null for none).
xml::DomNode AddDatiRiepilogo(const RiepilogoCollection &summary, xml::DomNode &parent);

// ---- the check of the invoice's data

/// The code lists of the exchange system, code and text alternating.
extern const QString SDI_REGIME_FISCALE;
extern const QString SDI_TIPO_DOCUMENTO;
extern const QString SDI_MODALITA_PAGAMENTO;
extern const QString SDI_CONDIZIONI_PAGAMENTO;
/// True when `code` is one of the list's codes, exactly.
bool IsInCodeList(const QString &list, const QString &code);

/// Every failed check of the record, in check order (one element 0 when
/// none failed), with `message` the list of corrections (each line CR,
/// " - " and its text; empty when none). A PECDestinatario of "@" becomes
/// empty.
std::vector<int32_t> ValidateInvoiceData(SDIInvoiceData &record, QString &message);
void AddInvoiceCheckMessage(int32_t code, const QString &text, std::vector<int32_t> &codes, QString &message);
/// Where the datum of the code is corrected: exactly one flag, and the
/// field to bring forward.
void GetInvoiceCheckTarget(int32_t code, bool &activity, bool &customer, bool &document, QString &fieldName);
/// "@" and "." present, more than 4 characters.
bool IsValidEmailAddress(const QString &text);

} // namespace quorvik::modXMLSDIUtility
