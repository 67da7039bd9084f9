#include "quorvik/ui/shell/einvoice/EnvoiceMailbox.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/einvoice/ElectronicInvoiceStartDate.h"

#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace quorvik::envoice {

namespace {

using com::Variant;
namespace mk = modMailKitTools;

const QString kTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");

QString rtrim(QString text)
{
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

/// The activity's identity and mailbox, as both readers take them.
struct Mailbox {
    QString fiscalCode, vatNumber, server, user, password, sender;
    int16_t port = 0;

    explicit Mailbox(clsDataSource &ds)
    {
        fiscalCode = rtrim(ds.GetSysParamDetails(QStringLiteral("SYS_CodFisc"), QString()));
        vatNumber = rtrim(ds.GetSysParamDetails(QStringLiteral("SYS_PIVA"), QString()));
        server = ds.GetSysParamDetails(QStringLiteral("SYS_PEC_IMAP"), QString());
        port = vb::CInt(Variant(ds.GetSysParamDetails(QStringLiteral("SYS_PEC_IMAP_Port"), QStringLiteral("993")))).toInteger();
        user = ds.GetSysParamDetails(QStringLiteral("SYS_PEC_User"), QString());
        password = ::modGlobal::ScramblePassword(ds.GetSysParamDetails(QStringLiteral("SYS_PEC_Password"), QString()), true);
        sender = rtrim(ds.GetSysParamDetails(QStringLiteral("SYS_PEC_PA_Result_From"), QString()));
        if (sender.isEmpty())
            sender = SettingsSection(kProductName, QStringLiteral("Configuration")).text(QString::fromLatin1(kResultSenderSetting)).trimmed();
        // The program knows no address of the exchange system of its own:
        // without one the search would take every message of the box.
        if (sender.isEmpty())
            throw com::ComError(int32_t(0x80040000u) + 1, QStringLiteral("FATTURAZIONE ELETTRONICA"),
                                // Named as the person finds it: the menu, the tab and the field's label.
                                QStringLiteral("Indirizzo PEC del Sistema di Interscambio non impostato: specificarlo in "
                                               "\"Dati Attività e Fatturazione Elettronica...\", scheda \"Fatturazione "
                                               "Elettronica\", campo \"Indirizzo Esiti (PA):\"."));
    }
    Variant search(const QDate &since) const
    {
        return mk::IMAPSearchInbox(Variant(com::fromQDateTime(since.startOfDay())), sender, QString(), QString(), server,
                                   user, password, port);
    }
    /// An invoice addressed to the activity (an empty code of the buyer's
    /// counts as no match: it names nobody).
    bool addressedTo(const QString &cf, const QString &id) const { return matches(cf, id); }
    bool matches(const QString &cf, const QString &id) const
    {
        return (!fiscalCode.isEmpty() && fiscalCode.compare(cf, Qt::CaseInsensitive) == 0)
               || (!vatNumber.isEmpty() && !id.isEmpty() && vatNumber.contains(id));
    }
};

using Header = modXMLSDIUtility::EnvoiceHeader;

QDate dayOf(const Variant &v) { return v.isNullish() || v.isEmpty() ? QDate() : com::toQDateTime(vb::CDate(v).toDate()).date(); }

void report(itfProgress *progress, int32_t total, int32_t at, const std::shared_ptr<clsDataSource> &ds)
{
    if (progress && !progress->OnProgress(krxeImportData, total, at, ds, nullptr)) ds->RaiseCancel();
}

/// What a receipt of the exchange system says of the invoice it names.
struct Outcome {
    QString file;
    /// The exchange system's identifier of the invoice, when the receipt says it.
    QString sdiId;
    int16_t state = 0;
    QString details;
    Variant suggestion = Variant::null();
};

QString value(const Variant &node, const char *name)
{
    return rtrim(mk::GetAttachDocNodeValue(node, QString::fromLatin1(name)).trimmed());
}

/// A date and time of a receipt as the program shows one.
QString shownWhen(const QString &isoText)
{
    QDateTime when = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(isoText, Qt::ISODate);
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : isoText;
}

const QString kReachTheBuyer = QStringLiteral(
    "Comunicare al cliente che l'originale della fattura è a sua disposizione nell'area riservata del sito "
    "dell'Agenzia delle Entrate");

/// A receipt's reading: false when the node says nothing of an invoice.
using ReceiptReader = bool (*)(const Variant &node, Outcome &o);

bool rejection(const Variant &node, Outcome &o)
{
    QString code, description, suggestion;
    if (!modZentoFormUtility::GetNotificationError(node, o.file, code, description, suggestion)) return false;
    o.state = 3;
    o.details = code + QStringLiteral(": ") + description;
    o.suggestion = suggestion.left(255);
    return true;
}

bool delivery(const Variant &node, Outcome &o)
{
    o.state = 2;
    o.details = QStringLiteral("Ricevuta di consegna: fattura consegnata al destinatario il ")
                + shownWhen(value(node, "DataOraConsegna"));
    return true;
}

bool failedDelivery(const Variant &node, Outcome &o)
{
    // The exchange system has accepted the invoice, which counts as issued:
    // sending it again would be refused as a duplicate. The customer is
    // told where to find it.
    o.state = 2;
    const QString why = value(node, "Descrizione");
    o.details = QStringLiteral("Impossibilità di recapito: fattura emessa ma non consegnata")
                + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')');
    o.suggestion = kReachTheBuyer;
    return true;
}

bool buyersOutcome(const Variant &node, Outcome &o)
{
    const QString outcome = value(node, "Esito").toUpper();
    const QString why = value(node, "Descrizione");
    if (outcome == u"EC01") {
        o.state = 2;
        o.details = QStringLiteral("Esito del committente EC01: fattura accettata");
    } else if (outcome == u"EC02") {
        o.state = 3;
        o.details = QStringLiteral("Esito del committente EC02: fattura rifiutata")
                    + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    } else {
        return false;
    }
    return true;
}

bool termsLapsed(const Variant &, Outcome &o)
{
    o.state = 2;
    o.details = QStringLiteral("Decorrenza termini: nessun esito del committente nei termini previsti");
    return true;
}

bool transmissionCertified(const Variant &, Outcome &o)
{
    o.state = 2;
    o.details = QStringLiteral("Attestazione di avvenuta trasmissione della fattura con impossibilità di recapito");
    o.suggestion = kReachTheBuyer;
    return true;
}

/// The receipts the exchange system sends about an invoice, by the name of
/// their root (each with the name of both versions of its messages).
ReceiptReader receiptReader(const QString &kind)
{
    static const struct {
        const char *name;
        ReceiptReader read;
    } kReceipts[] = {
        {"RicevutaScarto", rejection},
        {"NotificaScarto", rejection},
        {"RicevutaConsegna", delivery},
        {"RicevutaImpossibilitaRecapito", failedDelivery},
        {"NotificaMancataConsegna", failedDelivery},
        {"NotificaEsito", buyersOutcome},
        {"NotificaDecorrenzaTermini", termsLapsed},
        {"AttestazioneTrasmissioneFattura", transmissionCertified},
    };
    for (const auto &r : kReceipts)
        if (kind.compare(QString::fromLatin1(r.name), Qt::CaseInsensitive) == 0) return r.read;
    return nullptr;
}

/// The invoice's send state as the receipt or the copy says, unless it
/// already holds it (a delivery told twice counts once).
bool setOutcome(clsDataSource &ds, const Variant &message, const Outcome &o, int16_t &rejected, int16_t &delivered)
{
    // A receipt read again (the mailbox is searched from the oldest sending
    // on) counts once: a delivery or a rejection already held.
    const long held = ds.ColValueNum(QStringLiteral("StatoInvio")).toLong();
    if ((o.state == 2 || o.state == 3) && held == o.state) return false;
    // The send state touches nothing the delivery notes or orders of the
    // invoice hold: asking whether to go on (from the automatic cycle too)
    // would only let a No lose the receipt, as the send writing it never asks.
    ds.setConfirmAllHierarchyModify(true);
    clsDataSource::FieldValues values{
        {QStringLiteral("StatoInvio"), Variant(o.state)},
        {QStringLiteral("DataEsitoInvio"), mk::GetMessagePropertyValue(message, QStringLiteral("Date"))},
        {QStringLiteral("DettagliEsitoInvio"), o.details.left(255)},
        {QStringLiteral("SuggerimentoEsitoInvio"), o.suggestion}};
    if (!o.sdiId.isEmpty()) values.emplace_back(QStringLiteral("IdentificativoSDI"), Variant(o.sdiId.left(64)));
    ds.SetValues(values);
    ds.UpdateRow();
    ++(o.state == 3 ? rejected : delivered);
    return true;
}

/// The invoice whose file is the one the receipt names, compared whole and
/// without regard to case (a stored name may carry a folder): the current
/// row once found.
bool findInvoiceOfFile(clsDataSource &ds, const QString &named)
{
    const auto fileName = [](QString stored) {
        stored = stored.trimmed();
        return stored.mid(std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1);
    };
    for (bool more = ds.RowFirst(); more; more = ds.RowNext())
        if (fileName(ds.ColValueStr(QStringLiteral("FileXML"))).compare(named, Qt::CaseInsensitive) == 0) return true;
    return false;
}

/// The attachments passed over for not being documents, told once a run
/// each: the mailbox is read again and again from the same date.
QStringList &toldUnreadable()
{
    static QStringList told;
    return told;
}

/// The top nodes of an attachment's document; none, once told, for an
/// attachment that is no document the program can read (a receipt cut
/// short): the other attachments and messages are read all the same.
Variant documentNodes(const Mailbox &box, const Variant &message, const Variant &file)
{
    try {
        return mk::FindAttachDocNodes(mk::GetAttachmentDocument(file), QString());
    } catch (const com::ComError &e) {
        const QString key = box.user + u'@' + box.server + u':' + QString::number(box.port) + u'|'
                            + mk::GetMessagePropertyValue(message, QStringLiteral("Date")).toString() + u'|'
                            + mk::GetAttachmentDocumentFileName(file);
        if (!toldUnreadable().contains(key)) {
            toldUnreadable() << key;
            modZentoFormUtility::ShowError(e.description() + QStringLiteral("\r\rL'allegato del messaggio del ")
                                               + mk::GetMessagePropertyValue(message, QStringLiteral("Date")).toString()
                                               + QStringLiteral(" è stato ignorato: gli altri messaggi sono stati letti."),
                                           kTitle);
        }
        return Variant();
    }
}

} // namespace

std::shared_ptr<clsDataSource> OpenPendingEnvoices(bool onlyToSend, bool quietStartDate)
{
    const QDate start = quietStartDate ? StoredElectronicEnvoiceStartDate() : GetElectronicEnvoiceStartDate();
    auto ds = modZentoFormUtility::GetTable(Variant(QStringLiteral("Vendite")))->GetDataSource(program().connection, oqoComplete);
    ds->SelWhereFixedAnd(ds->ColQueryString(QStringLiteral("Numero"), true, Variant::null(), omcMatchNotEqual));
    ds->SelWhereFixedAnd(ds->ColQueryString(QStringLiteral("Data"), true,
                                            Variant(com::fromQDateTime(start.startOfDay())),
                                            omcMatchGreaterOrEqual));
    // The invoices the e-invoice sections list: confirmed, of a type that is
    // accounted and not a receipt. A receipt, or a sale still being entered,
    // is no invoice to send, nor one to count in the alert.
    ds->SelWhereFixedAnd(ds->ColQueryString(QStringLiteral("TipoDocumento.Ambito"), true, Variant(int32_t(3)),
                                            omcMatchNotEqual));
    ds->SelWhereFixedAnd(ds->ColQueryString(QStringLiteral("Archiviato"), true, Variant(true), omcMatchEqual));
    ds->SelWhereFixedAnd(ds->ColQueryString(QStringLiteral("TipoDocumento.Contabilizza"), true, Variant(true),
                                            omcMatchEqual));
    ds->setSelWhere(onlyToSend ? QStringLiteral("StatoInvio IS NULL OR StatoInvio=0")
                               : QStringLiteral("StatoInvio IS NULL OR (StatoInvio<>2 AND StatoInvio<>9)"));
    return ds;
}

std::optional<QDateTime> StoredPECImportDate(clsDataSource &source)
{
    const QString stored = source.GetSysParam(QStringLiteral("SYS_PEC_LAST_IMPORT"), QString());
    if (stored.trimmed().isEmpty() || !vb::IsDate(Variant(stored))) return std::nullopt;
    return com::toQDateTime(vb::CDate(Variant(stored)).toDate());
}

QDateTime FirstPECImportDate() { return com::toQDateTime(clock::today()).addMonths(-1); }

QDateTime GetLastPECImportDate(clsDataSource &source)
{
    return StoredPECImportDate(source).value_or(FirstPECImportDate());
}

bool ReadEnvoiceSendResults(itfProgress *progress, std::shared_ptr<clsDataSource> invoices, int16_t &rejected,
                            int16_t &delivered, int16_t &toImport)
{
    rejected = delivered = toImport = 0;
    const bool one = invoices != nullptr;
    try {
        if (!invoices) {
            invoices = OpenPendingEnvoices(false);
            invoices->setSortOrder(QStringLiteral("DataInvio"));
            invoices->setFilter(invoices->ColFilterString(QStringLiteral("DataInvio"), Variant::null(), omcMatchNotEqual));
            invoices->Refresh();
        }
        clsDataSource &ds = *invoices;
        const QDateTime lastImport = GetLastPECImportDate(ds);
        const Mailbox box(ds);
        QDate since = lastImport.date();
        if (!ds.RowInvalid()) {
            const QDate sent = dayOf(ds.ColValue(QStringLiteral("DataInvio")));
            if (sent.isValid() && sent < since) since = sent;
        }
        const bool empty = ds.RowCount() == 0;
        const Variant messages = box.search(since);
        const int32_t count = mk::Count(messages);
        if (progress) progress->OnStart(krxeImportData, count);
        for (int32_t i = 0; i < count; ++i) {
            report(progress, count, i + 1, invoices);
            const Variant message = mk::Item(messages, i);
            const Variant files = mk::GetMessageAttachments(message, QStringLiteral(".xml"));
            for (int32_t f = 0; f < mk::Count(files); ++f) {
                const Variant nodes = documentNodes(box, message, mk::Item(files, f));
                if (nodes.isEmpty() || mk::Count(nodes) == 0) continue;
                const QString kind = mk::GetAttachDocNodeName(mk::Item(nodes, 0));
                if (const ReceiptReader read = receiptReader(kind)) {
                    if (empty) continue;
                    // Every receipt names the invoice by the name of its file.
                    for (int32_t n = 0; n < mk::Count(nodes); ++n) {
                        const Variant node = mk::Item(nodes, n);
                        Outcome o;
                        o.file = value(node, "NomeFile");
                        o.sdiId = value(node, "IdentificativoSdI");
                        if (!read(node, o) || o.file.isEmpty()) continue;
                        if (!findInvoiceOfFile(ds, o.file)) continue;
                        if (setOutcome(ds, message, o, rejected, delivered) && one) return true;
                    }
                } else if (kind.compare(u"FatturaElettronica", Qt::CaseInsensitive) == 0) {
                    for (int32_t n = 0; n < mk::Count(nodes); ++n) {
                        Header h;
                        if (!modXMLSDIUtility::ReadEnvoiceHeader(mk::Item(nodes, n), h)) continue;
                        if (box.addressedTo(h.buyerCf, h.buyerId)) {
                            const Variant when = mk::GetMessagePropertyValue(message, QStringLiteral("Date"));
                            if (!when.isEmpty() && com::toQDateTime(vb::CDate(when).toDate()) > lastImport) ++toImport;
                            continue;
                        }
                        if (empty || !box.matches(h.sellerCf, h.sellerId)) continue;
                        if (!ds.FindRow(ds.ColFilterString(QStringLiteral("ProgressivoInvio"), Variant(h.progressivo)))) continue;
                        if (dayOf(ds.ColValue(QStringLiteral("Data"))) != modXMLSDIUtility::ParseSDIDate(h.data)
                            || ds.ColValueStr(QStringLiteral("Numero")) != h.numero)
                            continue;
                        Outcome o;
                        o.state = 2;
                        o.details = mk::GetMessagePropertyValue(message, QStringLiteral("Subject")).toString();
                        if (setOutcome(ds, message, o, rejected, delivered) && one) return true;
                    }
                }
            }
        }
        return true;
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(QString(), kTitle);
        return false;
    }
}

bool ImportReceivedEnvoices(QDate &since, itfProgress *progress, int16_t &imported, std::shared_ptr<clsDataSource> &current,
                            QWidget *parent)
{
    imported = 0;
    try {
        auto supplies = modZentoFormUtility::GetTable(Variant(QStringLiteral("Forniture")))->GetDataSource(program().connection, oqoComplete);
        const Mailbox box(*supplies);
        const Variant messages = box.search(since);
        const int32_t count = mk::Count(messages);
        if (progress) progress->OnStart(krxeImportData, count);
        for (int32_t i = 0; i < count; ++i) {
            report(progress, count, i + 1, supplies);
            const Variant message = mk::Item(messages, i);
            const Variant when = mk::GetMessagePropertyValue(message, QStringLiteral("Date"));
            const QString whenText = when.toString();
            const Variant files = mk::GetMessageAttachments(message, QStringLiteral(".xml"));
            for (int32_t f = 0; f < mk::Count(files); ++f) {
                const Variant file = mk::Item(files, f);
                // The sender's name of the file, without any path it came with.
                const QString fileName = modOSWinUtil::ReceivedFileName(mk::GetAttachmentDocumentFileName(file));
                if (fileName.isEmpty()) continue;
                const Variant nodes = documentNodes(box, message, file);
                if (nodes.isEmpty() || mk::Count(nodes) == 0
                    || mk::GetAttachDocNodeName(mk::Item(nodes, 0)).compare(u"FatturaElettronica", Qt::CaseInsensitive) != 0)
                    continue;
                for (int32_t n = 0; n < mk::Count(nodes); ++n) {
                    Header h;
                    if (!modXMLSDIUtility::ReadEnvoiceHeader(mk::Item(nodes, n), h) || !box.addressedTo(h.buyerCf, h.buyerId)) continue;
                    QString criteria = supplies->ColQueryString(QStringLiteral("ProgressivoInvio"), true, Variant(h.progressivo));
                    if (!h.sellerId.isEmpty())
                        criteria += QStringLiteral(" AND ")
                                    + supplies->ColQueryString(QStringLiteral("Fornitore.PartitaIva"), true, Variant(h.sellerId),
                                                               omcStrMatchInternal, Variant::missing(), QStringLiteral("%"));
                    else if (!h.sellerCf.isEmpty())
                        criteria += QStringLiteral(" AND ")
                                    + supplies->ColQueryString(QStringLiteral("Fornitore.CodiceFiscale"), true, Variant(h.sellerCf));
                    if (supplies->FindQuery(criteria) > 0) continue;
                    QString question = QStringLiteral("Trovato fattura da importare nel messaggio del ") + whenText
                                       + QStringLiteral("...\rDOC.N.: ") + h.numero + QStringLiteral(" DEL ") + h.data
                                       + QStringLiteral("\rDA: ") + h.sellerName;
                    if (!h.total.isEmpty()) question += QStringLiteral("\rTOTALE: ") + h.total;
                    question += QStringLiteral("\r\rVuoi importarla ?\r\r([No] per ignorarla, [Annulla] per interrompere)");
                    const int answer = modXMLSDIUtility::MsgBox(question, 3 | 32, kTitle);
                    if (answer == 2) return false;
                    if (answer != 6) continue;
                    static const QRegularExpression signedSuffix(QStringLiteral("\\.p7m"), QRegularExpression::CaseInsensitiveOption);
                    const QString path = QDir(QDir::tempPath()).filePath(kExecutableName + u'_' + QString(fileName).remove(signedSuffix));
                    mk::SaveAttachmentDocument(file, path);
                    // One supply document a body; the form opens on the
                    // main window's supplies, or on a data source of its own.
                    const int bodies = qMax(1, modImportExport::CountInvoiceBodies(path));
                    for (int b = 0; b < bodies; ++b) {
                        std::shared_ptr<clsDataSource> target =
                            current && current->Table()->Name() == u"Forniture" ? current : nullptr;
                        if (modImportExport::ImportElectronicInvoiceXML(target, path, nullptr, true, b)) {
                            frmForniture::Edit_Fornitura(parent, target, true, true);
                            if (target && !target->RowInvalid()) ++imported;
                        } else if (b == 0) {
                            modXMLSDIUtility::MsgBox(
                                QStringLiteral("La fattura presente nel messaggio del ") + whenText
                                    + QStringLiteral(" ricevuto tramite PEC non è stato importato.\r\rSe il problema persiste "
                                                     "salvare l'allegato in una cartella ed estrarre l'XML (mediante apposito "
                                                     "software, es. DIKE) dopodichè effettuare il caricamento manuale...\r\r"
                                                     "DATA MESSAGGIO:")
                                    + whenText + QStringLiteral("\r\rFILE ALLEGATO:\r") + fileName,
                                64, kTitle);
                        }
                    }
                }
            }
            const QDate day = dayOf(when);
            if (day.isValid()) since = day;
        }
        if (count == 0) since = com::toQDateTime(clock::today()).date();
        return true;
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(QString(), kTitle);
        return false;
    }
}

} // namespace quorvik::envoice
