/*
 * Turns the current row of a sales document into an electronic invoice file, records it on that
 * row and guides its delivery. BuildElectronicEnvoice comes first, because
 * SaveElectronicEnvoiceXML needs the document, progressive and base name it yields.
 * SendElectronicEnvoice runs both and then goes through SMTP, the mail program or the portal,
 * while WriteElectronicEnvoiceXML stops once the file is saved. The steps share the data source's
 * current row, so it must stay on the same invoice throughout.
 */
#include "quorvik/ui/rules/modGlobal_eEnvoiceSend.h"

#include "quorvik/ui/rules/modGlobal_printPDF.h"

#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"

#include "kestrel_forms/common/frmMessage.h"

#include "datasource/clsDataSource.h"
#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QFileInfo>

namespace quorvik::modGlobal {

namespace {

using modXMLSDIUtility::MsgBox;

const QString kTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
// These are combined with a bitwise or: 4 | 48 | 256 = 308 is a Yes/No warning whose default
// button is No.
constexpr int kYesNo = 4, kQuestion = 32, kExclamation = 48, kInformation = 64, kDefaultSecond = 256;
// Questions are tested against this value, so an answer other than Yes counts as a refusal.
constexpr int kYes = 6;

// Gives the text a user reads. Comparisons and stored values take the raw column instead.
QString shown(clsDataSource &ds, const char *column)
{
    return ds.FormattedColValue(QString::fromLatin1(column), false, false, com::Variant::missing(), false, false);
}

/// The columns that name the invoice, where the table declares them.
clsDataSource::FieldValues identity(clsDataSource &ds, const QString &progressive, int32_t numero, const QDate &data)
{
    // The progressive is set without a check, so the table must have that column. The other two
    // are optional.
    clsDataSource::FieldValues values{{QStringLiteral("ProgressivoInvio"), com::Variant(progressive)}};
    if (ds.ColExist(QStringLiteral("NumeroFattura"))) values.emplace_back(QStringLiteral("NumeroFattura"), com::Variant(numero));
    if (ds.ColExist(QStringLiteral("DataFattura")))
        values.emplace_back(QStringLiteral("DataFattura"), com::Variant(com::fromQDateTime(data.startOfDay())));
    return values;
}

// Accepts null, so the error path can call it whether or not the window is still up.
void unload(kforms::frmMessage *progress)
{
    if (progress) progress->Unload();
}

} // namespace

// Numero 12 gives "N. 12 DEL " followed by the formatted date.
QString GetDocumentNumberText(clsDataSource &document)
{
    return QStringLiteral("N. ") + document.ColValueStr(QStringLiteral("Numero")) + QStringLiteral(" DEL ")
           + shown(document, "Data");
}

// The output arguments are filled along the way, so a caller can find a progressive even when no
// document comes back. The progress window may be null.
std::optional<xml::DomDocument> BuildElectronicEnvoice(std::shared_ptr<clsDataSource> &document, QString &pdfPath,
                                                       QString &progressive, QString &baseName, bool automatic,
                                                       const QString &reportName, kforms::frmMessage *progress)
{
    // Starts from the number already on the row, so an invoice built before enters the export with
    // its earlier progressive.
    progressive = document->ColValueStr(QStringLiteral("ProgressivoInvio"));
    pdfPath.clear();
    // Automatic management attaches the PDF without asking.
    bool wantPdf = automatic;
    QString report = reportName;
    if (automatic) {
        // The configured report is a fallback for automatic management; WriteElectronicEnvoiceXML
        // relies on it by passing an empty name.
        if (report.isEmpty()) report = document->GetSysParamDetails(QStringLiteral("SYS_EnvoiceReport"), QString());
    } else {
        wantPdf = MsgBox(QStringLiteral("<ALLEGATO PDF>\rFattura ") + GetDocumentNumberText(*document)
                             + QStringLiteral("\r\rAllegare il doc. PDF nella fattura elettronica da inviare ?\r\rN.B.: Si "
                                              "consiglia di allegare sempre il PDF perchè permette la consultazione (e "
                                              "stampa) da parte del cliente."),
                         kYesNo | kQuestion, kTitle)
                  == kYes;
    }
    if (wantPdf) {
        if (progress) progress->ShowMsg(QStringLiteral("Generazione PDF..."));
        QString printed;
        const bool ok = PrintDocumentsToPDF(document, nullptr, false, report, false, printed, false, QStringLiteral("_"));
        if (progress) progress->ShowMsg(QStringLiteral("Chiusura PDF..."));
        // The generator is closed before the file is looked for, and also when printing failed.
        modPDFPrint::ClosePDFGenerator();
        // Success needs the print result, a returned name and a file on disk. Otherwise pdfPath
        // stays empty, and the export goes on without a PDF if the user agrees.
        if (ok && !printed.isEmpty() && QFileInfo::exists(printed)) {
            pdfPath = printed;
        } else if (MsgBox(QStringLiteral("Il documento PDF da allegare non è stato generato (oppure non è "
                                         "valido/accessibile)\r\rContinuare senza ?"),
                          kYesNo | kExclamation | kDefaultSecond, QString())
                   != kYes) {
            // Reached before the export, so baseName is untouched and progressive still holds the
            // row's own value.
            return std::nullopt;
        }
    }
    if (progress) progress->ShowMsg(QStringLiteral("Generazione Fattura Elettronica..."));
    return modImportExport::ExportElectronicInvoiceXML(document, pdfPath, progressive, baseName);
}

// Takes the number and date from the caller, so the row records the values the caller read.
// Failure is raised as an error, not returned.
void SaveElectronicEnvoiceXML(std::shared_ptr<clsDataSource> &document, xml::DomDocument &xml, const QString &baseName,
                              const QString &progressive, int32_t numero, const QDate &data, QString &xmlPath)
{
    // Set before the values are changed and the row is updated.
    document->setConfirmAllHierarchyModify(true);
    clsDataSource::FieldValues values = identity(*document, progressive, numero, data);
    values.emplace_back(QStringLiteral("FileXML"), com::Variant(baseName + QStringLiteral(".xml")));
    document->SetValues(values);
    document->UpdateRow();
    // The full path is derived from FileXML, so the column must be filled first. Base name "X" is
    // stored as "X.xml".
    xmlPath = document->ColValueFileName(QStringLiteral("FileXML"));
    // The folders must exist before the save, which writes into them.
    modOSWinUtil::CreateFileFolders(xmlPath, true);
    if (!xml.save(xmlPath)) com::raiseError(75); // path/file access error
}

// The caller keeps ownership of the progress window: it is updated here but not unloaded.
bool WriteElectronicEnvoiceXML(std::shared_ptr<clsDataSource> &document, kforms::frmMessage *progress,
                               QString &xmlPath)
{
    // The parameter is stored as text and counts as "False" when not set.
    const bool automatic =
        SettingToBoolean(document->GetSysParamDetails(QStringLiteral("SYS_AutoEnvoice"), QStringLiteral("False")));
    QString pdf, progressive, baseName;
    std::optional<xml::DomDocument> xml =
        BuildElectronicEnvoice(document, pdf, progressive, baseName, automatic, {}, progress);
    // Nothing has been written to the row at this point, unlike the failed build in
    // SendElectronicEnvoice, which stores the progressive.
    if (!xml) return false;
    SaveElectronicEnvoiceXML(document, *xml, baseName, progressive, document->ColValue(QStringLiteral("Numero")).toLong(),
                             com::toQDateTime(document->ColValue(QStringLiteral("Data")).toDate()).date(), xmlPath);
    return true;
}

// With quiet set, the questions before the SMTP send and before the mail program are taken as Yes.
// The other questions, among them the final confirmation, still appear.
bool SendElectronicEnvoice(std::shared_ptr<clsDataSource> &document, bool quiet)
{
    // Declared outside the try, like xmlPath, because the handler needs both.
    kforms::frmMessage *progress = nullptr;
    QString xmlPath;
    try {
        const bool automatic =
            SettingToBoolean(document->GetSysParamDetails(QStringLiteral("SYS_AutoEnvoice"), QStringLiteral("False")));
        const QString reportName = document->GetSysParamDetails(QStringLiteral("SYS_EnvoiceReport"), QString());
        const int32_t numero = document->ColValue(QStringLiteral("Numero")).toLong();
        const QDate data = com::toQDateTime(document->ColValue(QStringLiteral("Data")).toDate()).date();
        const QDate today = com::toQDateTime(clock::today()).date();
        const QString shownData = shown(*document, "Data");
        // Times are dropped, so a document dated today passes and one dated tomorrow is refused.
        // This happens before anything is built or stored.
        if (data > today) {
            MsgBox(QStringLiteral("La data (") + shownData + QStringLiteral(") del documento (") + QString::number(numero)
                       + QStringLiteral(") non può essere successiva alla data di invio (")
                       + today.toString(QStringLiteral("dd/MM/yyyy"))
                       + QStringLiteral("), impostare la data del documento inferiore o uguale alla data di invio e "
                                        "riprovare..."),
                   kInformation, QString());
            return false;
        }

        progress = &kforms::frmMessage::Default();
        QString pdfPath, progressive, baseName;
        std::optional<xml::DomDocument> xml =
            BuildElectronicEnvoice(document, pdfPath, progressive, baseName, automatic, reportName, progress);
        // The window goes before the questions that follow, and the pointer is cleared so that a
        // later error does not unload it again.
        unload(progress);
        progress = nullptr;
        if (!xml) {
            // A progressive assigned before the build stopped is kept on the row, where the next
            // attempt picks it up.
            if (!progressive.isEmpty()) {
                document->setConfirmAllHierarchyModify(true);
                document->SetValues(identity(*document, progressive, numero, data));
                document->UpdateRow();
            }
            return false;
        }

        // Found before the save, so an error raised here leaves the row and the file as they were.
        QString dest = modXMLSDIUtility::GetSDIDestinationAddress(*document, 0, false);
        const QString sender = document->GetSysParamDetails(QStringLiteral("SYS_PEC"), QString());
        SaveElectronicEnvoiceXML(document, *xml, baseName, progressive, numero, data, xmlPath);

        // sent means delivered or confirmed, manual asks for the mail or portal route, and unsent
        // means it is known that nothing went out.
        bool sent = false, manual = false, unsent = false;
        if (automatic) {
            // Declining the automatic send does not end the procedure; it leads to the manual
            // route.
            const bool go = quiet
                            || MsgBox(QStringLiteral("Procedere con l'invio automatico via PEC ?\r\rFATTURA ")
                                          + QString::number(numero) + QStringLiteral(" DEL ") + shownData + u'\r'
                                          + document->ColValueStr(QStringLiteral("Cliente")),
                                      kYesNo | kQuestion, kTitle)
                                   == kYes;
            if (go) {
                sent = modXMLSDIUtility::SendEnvoiceBySMTP(*document, sender, dest, xmlPath, baseName);
                // A failed SMTP send offers the manual route with No as default. After a No, the
                // final question is still asked.
                if (!sent)
                    manual = MsgBox(QStringLiteral("<INVIO AUTOMATICO TRAMITE SMTP FALLITO>\r\rVuoi effettuare l'invio "
                                                   "manuale ?"),
                                    kYesNo | kExclamation | kDefaultSecond, kTitle)
                             == kYes;
            } else {
                manual = true;
            }
        } else {
            manual = true;
        }

        if (manual) {
            const bool byMail =
                quiet
                || MsgBox(QStringLiteral("<INVIO MANUALE DELL'XML GENERATO>\rLa fattura elettronica per l'invio "
                                         "all'Agenzia delle Entrate è stata generata.\r\rFILE XML:\r")
                              + xmlPath
                              + QStringLiteral("\r\rProcedere con l'invio mediante PEC email ?\r\r(oppure [No] per usare "
                                               "il portale)"),
                          kYesNo | kInformation, kTitle)
                       == kYes;
            bool programFailed = false;
            // The mail program is tried when chosen, and programFailed keeps its false value
            // otherwise.
            const bool mailFailed = byMail && !modXMLSDIUtility::SendEnvoiceByMailProgram(*document, sender, dest, xmlPath,
                                                                                          baseName, &programFailed);
            // The portal is offered when mail was declined or failed. If it is declined too, the
            // final question is skipped just when programFailed is set.
            if (!byMail || mailFailed) {
                if (MsgBox(QStringLiteral("Puoi inviare il file dal portale dell'Agenzia delle Entrate...\r\rFILE XML:\r")
                               + xmlPath + QStringLiteral("\r\rVuoi accedere adesso ?"),
                           kYesNo | kQuestion, kTitle)
                    == kYes)
                    modXMLSDIUtility::OpenEnvoicePortal(*document);
                else if (programFailed)
                    // No mail program took the message and the portal was
                    // not wanted: nothing went out, so nothing is asked.
                    unsent = true;
            }
        }

        // Neither the mail program nor the portal confirms delivery to this code, so the user is
        // asked. A successful SMTP send needs no question.
        if (!sent && !unsent)
            sent = MsgBox(QStringLiteral("La fattura [") + baseName + QStringLiteral("] è stata inviata ?\r\rFILE XML:\r")
                              + xmlPath,
                          kYesNo | kQuestion, kTitle)
                   == kYes;
        // A refused confirmation leaves the state and day alone, though the saved file and its
        // name stay on the row.
        if (sent) {
            document->SetValues({{QStringLiteral("StatoInvio"), com::Variant(int16_t(1))},
                                 {QStringLiteral("DataInvio"), com::Variant(clock::today())}});
            document->UpdateRow();
        }
        // Shown after a manual procedure whether or not the send was confirmed.
        if (!automatic) modXMLSDIUtility::ShowCheckReminder();
        return sent;
    } catch (const com::ComError &e) {
        // The path in the message is empty when the error came before the save had worked it out.
        modXMLSDIUtility::ShowSendError(
            QStringLiteral("Generazione / Invio del file XML non completato, verificare che il file non sia in uso:\r")
                + xmlPath,
            kTitle, e);
        unload(progress);
        return false;
    }
}

} // namespace quorvik::modGlobal
