#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "forms_common/modForm_exportFiles.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/einvoice/modEEnvoiceTools.h"
#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil_ui.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quorvik {

namespace {

using com::Variant;

QString rightTrimmed(QString text)
{
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

QString xmlFileOf(const clsDataSource &document) { return document.ColValueFileName(QStringLiteral("FileXML")); }

bool missingXml(const QString &path)
{
    if (QFileInfo::exists(path)) return false;
    ui::MsgBox(QStringLiteral("File XML non trovato oppure non generato\r\r") + path, ui::vbInformation);
    return true;
}

void showError()
{
    modZentoFormUtility::ShowError(QString(), QString());
}

/// The freedesktop file manager's ShowItems; false when no file manager answers.
bool showItem(const QString &path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    return answer.type() == QDBusMessage::ReplyMessage;
}

} // namespace

void ShowEnvoiceXMLPreview(std::shared_ptr<clsDataSource> &document, QWidget *)
{
    try {
        const QString xmlPath = xmlFileOf(*document);
        if (missingXml(xmlPath)) return;
        QString xsl = program().database->DB_GetParamDetails(*program().connection, QString::fromLatin1(kEnvoiceStyleParameter),
                                                             Variant(QString::fromLatin1(kEnvoiceStyleDefault)))
                          .toString();
        if (xsl.size() > 1 && !xsl.startsWith(u'\\') && !xsl.startsWith(u'/') && xsl.at(1) != u':')
            xsl = QDir(QCoreApplication::applicationDirPath()).filePath(xsl);
        if (!QFileInfo::exists(xsl)) {
            ui::MsgBox(QStringLiteral("File XLS non trovato oppure non configurato correttamente (vedi parametro di sistema "
                                      "'SYS_DefaultEnvoiceXLS')\r\r")
                           + xsl,
                       ui::vbInformation);
            return;
        }
        const QString page = QDir(QDir::tempPath()).filePath(kExecutableName + QStringLiteral("_ElectronicEnvoice.html"));
        if (!modEEnvoiceTools::TansformXML(xmlPath, xsl, page)) {
            ui::MsgBox(QStringLiteral("Trasformazione della fattura XML mediante l'XLS non riuscita per la presentazione in "
                                      "formato HTML"),
                       ui::vbExclamation);
            return;
        }
        modForm::OpenExportedFile(page);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void ShowEnvoiceXMLFolder(const std::shared_ptr<clsDataSource> &document)
{
    try {
        ShowEnvoiceXMLFolder(xmlFileOf(*document));
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void ShowEnvoiceXMLFolder(const QString &xmlPath)
{
    try {
        if (missingXml(xmlPath)) return;
        if (!showItem(xmlPath)) modForm::OpenFolder(QFileInfo(xmlPath).absolutePath());
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

QString QRCodeText(const EEnvoiceQRCodePtr &code, const QString &path)
{
    com::DispatchPtr o = code;
    const QStringList parts = path.split(u'.');
    for (qsizetype i = 0; o && i + 1 < parts.size(); ++i) o = com::getProperty(o, parts[i]).toObject();
    return o ? com::getProperty(o, parts.last()).toString() : QString();
}

QString ScannedQRCodeImagePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kExecutableName + QStringLiteral("_AcquireQRCode.jpg"));
}

EEnvoiceQRCodePtr AcquireQRCode(QWidget *&, QWidget *owner)
{
    try {
        QString path;
        if (ui::MsgBox(QStringLiteral("Vuoi scannerizzare il QRCode ?\r\r([No] per selezionare un file con l'immagine del QR Code)"),
                       ui::vbQuestion | ui::vbYesNo, QStringLiteral("FATTURAZIONE ELETTRONICA"))
            == ui::vbYes) {
            path = ScannedQRCodeImagePath();
            if (!kforms::clsKestrelForm::Implicit()->ShowImageManagerEx(owner, path, false)) return {};
        } else {
            ui::FileDialogRequest request;
            request.fileName = QStringLiteral("QRCode.gif");
            request.filter = QStringLiteral("Immagine|*.bmp;*.gif;*.jpg|Tutti|*.*");
            request.fileMustExist = true;
            const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
            if (!chosen.accepted || chosen.fileNames.isEmpty()) return {};
            path = chosen.fileNames.first();
        }
        return modEEnvoiceTools::GetQRCodeData(path).toObject();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
        return {};
    }
}

QString SerializeQRCodeJSonString(const EEnvoiceQRCodePtr &code, bool indented)
{
    return modEEnvoiceTools::SerializeQRCodeJSonString(Variant(code), indented);
}

std::shared_ptr<clsDataSource> FindOrFillSubjectFromQRCode(std::shared_ptr<clsDataSource> &subjects,
                                                           const EEnvoiceQRCodePtr &code, QWidget *owner)
{
    clsDataSource &s = *subjects;
    const QString name = rightTrimmed(QRCodeText(code, QStringLiteral("DatiAnagrafici.Denominazione")));
    const QString fiscal = rightTrimmed(QRCodeText(code, QStringLiteral("DatiAnagrafici.CodiceFiscale")));
    const QString vat = rightTrimmed(QRCodeText(code, QStringLiteral("DatiAnagrafici.PartitaIva")));
    const QString country = rightTrimmed(QRCodeText(code, QStringLiteral("DatiAnagrafici.IdPaese")));
    if (!s.RowAdding()) {
        auto contains = [&](const char *column, const QString &value) {
            return s.ColQueryString(QString::fromLatin1(column), true, Variant(value), omcStrMatchInternal, Variant::missing(),
                                    QStringLiteral("%"));
        };
        s.SelWhereOr(contains("RagioneSociale", name));
        if (!fiscal.isEmpty()) s.SelWhereOr(contains("CodiceFiscale", fiscal));
        if (!vat.isEmpty()) s.SelWhereOr(contains("PartitaIva", vat));
        s.Refresh();
        if (s.RowCount() > 0) {
            const Variant oid = kforms::clsKestrelForm::Implicit()
                                    ->GetDataForm(subjects, owner)
                                    ->ShowRows(-1, -1, true, QStringLiteral("RagioneSociale"), QStringLiteral("Codice"));
            if (oid.isEmpty() || !s.FindRowOID(oid)) return nullptr;
            return subjects;
        }
    }
    const QString vatId = vat.isEmpty() ? QString() : country + vat;
    const QString subjectCode = vat.isEmpty() ? fiscal : vatId;
    if (s.RowAdding()) s.setColValue(QStringLiteral("Codice"), subjectCode);
    else s.NewRow({{QStringLiteral("Codice"), subjectCode}});
    clsDataSource::FieldValues values{
        {QStringLiteral("RagioneSociale"), name.left(s.ColField(QStringLiteral("RagioneSociale"))->DataSize())},
        {QStringLiteral("Indirizzo"), QRCodeText(code, QStringLiteral("DatiAnagrafici.DomicilioFiscale.Indirizzo"))
                                          .left(s.ColField(QStringLiteral("Indirizzo"))->DataSize())},
        {QStringLiteral("PartitaIva"), vatId}};
    if (!fiscal.isEmpty()) values.emplace_back(QStringLiteral("CodiceFiscale"), fiscal);
    s.SetValues(values);
    const QString town = QRCodeText(code, QStringLiteral("DatiAnagrafici.DomicilioFiscale.Comune"));
    const QString cap = QRCodeText(code, QStringLiteral("DatiAnagrafici.DomicilioFiscale.Cap"));
    const QString province = QRCodeText(code, QStringLiteral("DatiAnagrafici.DomicilioFiscale.Provincia"));
    const QString nation = QRCodeText(code, QStringLiteral("DatiAnagrafici.DomicilioFiscale.Nazione"));
    s.SetReference(QStringLiteral("Città"), modImportExport::TownOf(s, town, cap, province, nation));
    const QString sdi = rightTrimmed(QRCodeText(code, QStringLiteral("Sdi.CodiceSdI")));
    const QString pec = rightTrimmed(QRCodeText(code, QStringLiteral("Sdi.IndirizzoPec")));
    clsDataSource::FieldValues contacts;
    if (!sdi.isEmpty()) contacts.emplace_back(QStringLiteral("CodiceSDI"), sdi);
    if (!pec.isEmpty()) contacts.emplace_back(QStringLiteral("PEC"), pec);
    if (!contacts.empty()) s.SetValues(contacts);
    return subjects;
}

std::shared_ptr<clsDataSource> ImportSubjectFromQRCode(std::shared_ptr<clsDataSource> &document,
                                                       const QString &referenceName, QWidget *&dialogHost, QWidget *owner)
{
    try {
        const EEnvoiceQRCodePtr code = AcquireQRCode(dialogHost, owner);
        if (!code) return nullptr;
        QString text = SerializeQRCodeJSonString(code, true);
        auto forms = kforms::clsKestrelForm::Implicit();
        forms->ShowTextEdit(text, QStringLiteral("FATTURAZIONE ELETTRONICA"), krxdLargeText, owner, -1, -1, true);
        if (ui::MsgBox(QStringLiteral("QR Code del ") + referenceName + QStringLiteral(" decodificato:\r\r")
                           + QRCodeText(code, QStringLiteral("DatiAnagrafici.Denominazione"))
                           + QStringLiteral("\r\rVuoi identificare/importare l'anagrafica ?"),
                       ui::vbInformation | ui::vbYesNo)
            != ui::vbYes)
            return nullptr;
        auto subjects = document->GetReferenceSelection(referenceName, {}, vybDefault, {}, 0, oqoComplete, false);
        if (!FindOrFillSubjectFromQRCode(subjects, code, owner)) return nullptr;
        // A new or changed subject is completed and stored by the user first.
        if (subjects->RowAdding()) return forms->GetDataForm(subjects, owner)->AddRow().isEmpty() ? nullptr : subjects;
        if (subjects->RowEditing()) return forms->GetDataForm(subjects, owner)->EditRow().isEmpty() ? nullptr : subjects;
        return subjects;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
        return nullptr;
    }
}

bool SetSubjectFromQRCode(std::shared_ptr<clsDataSource> &document, const QString &referenceName, QWidget *form)
{
    try {
        QWidget *dialogHost = form;
        const auto subject = ImportSubjectFromQRCode(document, referenceName, dialogHost, form);
        if (!subject) return false;
        document->SetValues({{referenceName, subject->ColValue(QStringLiteral("OID"))}});
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
        return false;
    }
}

} // namespace quorvik
