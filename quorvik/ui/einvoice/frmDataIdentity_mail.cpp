// The activity data window's tries of the certified mailbox with the values
// as typed (sending a test message over SMTP, logging in over IMAP, the
// exchange system's attachments since a day), the choice of the exchange
// system's destination address and the QR code of the activity's data.

#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "forms_common/modForm_exportFiles.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/einvoice/modEEnvoiceTools.h"
#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel_manager/frmDateSetting.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace quorvik {

namespace {

namespace mk = modMailKitTools;
using com::Variant;

int16_t portOf(const QLineEdit *box) { return int16_t(vb::Val(Variant(box->text()))); }

/// The progress window over the dialog and the busy pointer while a try
/// waits for the server, both gone however the try ends.
class ProgressNote {
public:
    ProgressNote(QWidget *owner, const QString &text) : m_window(kforms::frmMessage::Default())
    {
        m_window.ShowMsg(text, owner);
    }
    ~ProgressNote() { m_window.Unload(); }
    kforms::frmMessage &window() { return m_window; }

private:
    kforms::frmMessage &m_window;
    ui::BusyCursor m_busy;
};

/// The common error box: `message` with, for a failure of the mail
/// exchange, what it means in the user's words; the technical text stays
/// in the details.
void showError(const com::ComError &e, const QString &message)
{
    com::Err().set(e);
    // The mail layer's description says it first in words, then after a
    // blank line the technical text.
    const QString reason =
        e.source() == u"Mail" ? QStringLiteral("\r") + e.description().section(QStringLiteral("\r\r"), 0, 0) : QString();
    modZentoFormUtility::ShowError(message + reason, QString());
}

} // namespace

void frmDataIdentity::cmdTestSMTP_Click()
{
    if (!checkSmtpParameters()) return;
    const QString to = ui::InputBox(QStringLiteral("Specificare l'indirizzo email di destinazione per l'invio di un "
                                                   "messaggio di test via PEC"));
    if (!to.contains(u'@') || to.size() <= 2) {
        ui::MsgBox(QStringLiteral("Indirizzo email di destinazione non valido"), ui::vbOKOnly);
        return;
    }
    try {
        ProgressNote note(this, QStringLiteral("Invio messaggio di test via PEC..."));
        const bool sent = mk::SMTPSend(
            to, QStringLiteral("EMAIL TEST: ") + kProductName,
            QStringLiteral("MESSAGGIO DI TEST INVIATO DA ") + kProductName + QStringLiteral(" MEDIANTE LE IMPOSTAZIONI SMTP DELLA PEC"),
            // The shop's name as typed is the sender's name the message carries.
            txtPEC->text(), txtName->text(), txtPECSMTP->text(), txtPECUser->text(), txtPECPassword->text(), QString(),
            false, QString(), QString(), portOf(txtPECSMTPPort));
        if (sent)
            ui::MsgBox(QStringLiteral("Messaggio inviato, verificare la ricezione nella casella di posta:\r") + to,
                       ui::vbInformation);
        else
            ui::MsgBox(QStringLiteral("Messaggio non inviato, verificare i parametri SMTP..."), ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("Invio dell'email di test tramite SMTP fallito"));
    }
}

void frmDataIdentity::cmdTestIMAP_Click()
{
    if (!checkImapParameters()) return;
    try {
        ProgressNote note(this, QStringLiteral("Verifica impostazioni di accesso alla PEC..."));
        const Variant box = mk::IMAPOpen(txtPECIMAP->text(), txtPECUser->text(), txtPECPassword->text(), portOf(txtPECIMAPPort));
        if (!box.isObject() || !box.toObject()) {
            ui::MsgBox(QStringLiteral("Accesso fallito, verificare i parametri IMAP..."), ui::vbOKOnly);
            return;
        }
        mk::IMAPClose(box);
        ui::MsgBox(QStringLiteral("Accesso all'Account tramite IMAP effettuato con successo."), ui::vbInformation);
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("Accesso all'email tramite IMAP fallito"));
    }
}

void frmDataIdentity::cmtTestIMAPAttachs_Click()
{
    const Variant day = vy::frmDateSetting::SetDate(Variant(com::Date{clock::today().serial + 30}));
    if (day.isEmpty()) return;
    try {
        ProgressNote note(this, QStringLiteral("Identificazione dei messaggi..."));
        // The dialog's own IMAP port: a mailbox on another port than 993
        // could not be tried otherwise.
        const Variant messages = mk::IMAPSearchInbox(day, txtPECResultFrom->text(), QString(), QString(), txtPECIMAP->text(),
                                                     txtPECUser->text(), txtPECPassword->text(), portOf(txtPECIMAPPort));
        const int32_t count = mk::Count(messages);
        note.window().StartProgress(count, true);
        int16_t invoices = 0, rejections = 0;
        QString blocks;
        const QString crlf = QStringLiteral("\r\n");
        for (int32_t i = 0; i < count; ++i) {
            const Variant message = mk::Item(messages, i);
            if (!note.window().Progress())
                throw com::ComError(int32_t(0x80040000u) + 1, QStringLiteral("FATTURAZIONE ELETTRONICA"),
                                    QStringLiteral("OPERAZIONE INTERROTTA."));
            const QString from = mk::GetMessagePropertyValue(message, QStringLiteral("From")).toString();
            const QString date = mk::GetMessagePropertyValue(message, QStringLiteral("Date")).toString();
            const Variant files = mk::GetMessageAttachments(message, QStringLiteral(".xml"));
            for (int32_t f = 0; f < mk::Count(files); ++f) {
                const Variant nodes = mk::FindAttachDocNodes(mk::GetAttachmentDocument(mk::Item(files, f)), QString());
                if (mk::Count(nodes) == 0) continue;
                const QString kind = mk::GetAttachDocNodeName(mk::Item(nodes, 0)).toUpper();
                for (int32_t n = 0; n < mk::Count(nodes); ++n) {
                    const Variant node = mk::Item(nodes, n);
                    if (kind == u"RICEVUTASCARTO" || kind == u"NOTIFICASCARTO") {
                        QString file, code, description, suggestion;
                        if (!modZentoFormUtility::GetNotificationError(node, file, code, description, suggestion)) continue;
                        // The progressive of the rejected file is the end of its name.
                        const QString progressive = QString(file).section(u'.', 0, 0).section(u'_', 1, 1);
                        blocks += crlf + crlf + QStringLiteral("SCARTO: [") + code + u']' + crlf + QStringLiteral("EMail Da: ")
                                  + from + QStringLiteral(" del ") + date + crlf + QStringLiteral("File: ") + file
                                  + QStringLiteral(", Progressivo Invio [") + progressive + u']' + crlf
                                  + QStringLiteral("Errore: ") + description + crlf + QStringLiteral("Suggerimento: ") + suggestion;
                        ++rejections;
                    } else if (kind == u"FATTURAELETTRONICA") {
                        modXMLSDIUtility::EnvoiceHeader h;
                        if (!modXMLSDIUtility::ReadEnvoiceHeader(node, h)) continue;
                        blocks += crlf + crlf + QStringLiteral("RICEVUTA INVIO: [") + h.progressivo + QStringLiteral("], Fattura ")
                                  + h.numero + QStringLiteral(" del ") + h.data + QStringLiteral(" (") + h.total + u')' + crlf
                                  + QStringLiteral("Prestatore: [") + (h.sellerId.isEmpty() ? h.sellerCf : h.sellerId)
                                  + QStringLiteral("] ") + h.sellerName + crlf + QStringLiteral("Destinatario: [")
                                  + h.recipientCode + QStringLiteral("] ") + h.recipientPec + crlf
                                  + QStringLiteral("Cessionario: [") + (h.buyerId.isEmpty() ? h.buyerCf : h.buyerId)
                                  + QStringLiteral("] ") + h.buyerName + crlf + QStringLiteral("EMail Da: ") + from
                                  + QStringLiteral(" del ") + date;
                        ++invoices;
                    }
                }
            }
        }
        const QString counts = QString::number(count) + QStringLiteral(" messaggi con ") + QString::number(invoices)
                               + QStringLiteral(" fatture di esito o da caricare e ") + QString::number(rejections)
                               + QStringLiteral(" scarti");
        if (ui::MsgBox(QStringLiteral("Sono stati identificati ") + counts + QStringLiteral("\r\rVisualizzare i dettagli ?"),
                       ui::vbInformation | ui::vbYesNo | ui::vbDefaultButton2)
            == ui::vbYes) {
            QString report = QStringLiteral("Identificati ") + counts + u'\r' + blocks;
            kforms::clsKestrelForm::Implicit()->ShowTextEdit(report, QStringLiteral("ESITO ALLEGATI DA PEC (IMAP)"),
                                                              krxdLargeText, nullptr, -1, -1, true);
        }
    } catch (const com::ComError &e) {
        showError(e, QString());
    }
}

void frmDataIdentity::cmdInfoSendEmailSDI_Click()
{
    try {
        auto source = modZentoFormUtility::GetTable(Variant(QStringLiteral("Vendite")))
                          ->GetDataSource(program().connection, oqoComplete, false, QStringLiteral("1=0"));
        QString destination = txtDestEmailSDI->text();
        if (modXMLSDIUtility::ChooseDestEmailSDI(*source, true, destination)) txtDestEmailSDI->setText(destination);
    } catch (const com::ComError &e) {
        showError(e, QString());
    }
}

QString frmDataIdentity::QRCodeImagePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kExecutableName + QStringLiteral("_EEnvoiceSubjectQRCode.jpg"));
}

void frmDataIdentity::cmdGenerateQRCode_Click()
{
    try {
        const Variant data = modEEnvoiceTools::GetQRCodeData(QString());
        const com::DispatchPtr party = com::getProperty(data.toObject(), QStringLiteral("DatiAnagrafici")).toObject();
        const com::DispatchPtr seat = com::getProperty(party, QStringLiteral("DomicilioFiscale")).toObject();
        const com::DispatchPtr sdi = com::getProperty(data.toObject(), QStringLiteral("Sdi")).toObject();
        const std::pair<com::DispatchPtr, std::pair<const char *, QLineEdit *>> members[] = {
            {party, {"Denominazione", txtName}},  {party, {"IdPaese", txtSenderCountry}}, {party, {"CodiceFiscale", txtCodFisc}},
            {party, {"PartitaIva", txtPIVA}},     {seat, {"Indirizzo", txtAddress}},      {seat, {"Comune", txtCity}},
            {seat, {"Cap", txtCAP}},              {seat, {"Provincia", txtProvince}},     {seat, {"Nazione", txtSenderCountry}},
            {sdi, {"CodiceSdI", txtSDI}},         {sdi, {"IndirizzoPec", txtPEC}},
        };
        for (const auto &[object, member] : members)
            com::letProperty(object, QString::fromLatin1(member.first), Variant(member.second->text()));
        const QString path = QRCodeImagePath();
        modEEnvoiceTools::SaveDataToQRCode(data, path, 300, 300, 1);
        // The desktop shows the folder that holds the picture.
        modForm::OpenFolder(QFileInfo(path).absolutePath());
    } catch (const com::ComError &e) {
        showError(e, QString());
    }
}

} // namespace quorvik
