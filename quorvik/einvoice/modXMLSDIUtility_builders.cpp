// The builders of the FatturaPA document: its root, the primitive that
// appends an element, the activity's identity, the transmitter and its
// contacts, the sending progressive, the payment data, the attachment, and
// the format's dates and numbers.

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/einvoice/einvoice_p.h"
#include "quorvik/einvoice/modBase64Encoder.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_sql.h"

#include "ado/Connection.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvik::modXMLSDIUtility {

using einvoice::parameterDetails;
using einvoice::isNumeric;
using einvoice::rtrim;
using einvoice::withoutPrefix;

namespace {


/// The next value of a hexadecimal counter: "1" after an empty or
/// non-hexadecimal text.
QString nextHexadecimal(const QString &current)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    bool ok = false;
    const qulonglong value = hex.match(current).hasMatch() ? current.toULongLong(&ok, 16) : 0;
    if (!ok) return QStringLiteral("1");
    return QString::number(value + 1, 16).toUpper();
}

/// Holds the database's write lock on the parameter's row (on its system
/// connection, where the parameters live) from the read to the store:
/// another workstation's draw waits for this one's commit and then reads
/// the value it stored. Before the parameter's first value its row is
/// missing, so the library's structure-version row, which every archive
/// has, is held too: two first draws wait for each other as well. A
/// transaction already open on that connection is joined: it holds the
/// locks until it ends.
class ParameterDraw {
public:
    ParameterDraw(clsConnection &cn, const QString &parameter) : m_sys(cn.ADOConnectionSys())
    {
        m_own = m_sys && !m_sys->InTransaction();
        if (m_own) m_sys->BeginTrans();
        if (m_sys)
            m_sys->Execute(QStringLiteral("UPDATE ") + cn.GetCompleteName(clsDatabase::GetSysTableName_Parameters())
                           + QStringLiteral(" SET Value=Value WHERE Name IN (")
                           + ::modGlobal::FormatValueForQuery(com::Variant(parameter), krxdText, cn.ProviderType())
                           + QStringLiteral(", 'DBStructVersion')"));
    }
    ~ParameterDraw()
    {
        try {
            if (m_own) m_sys->RollbackTrans();
        } catch (...) {
            // The draw failed already; its own error is the one to report.
        }
    }
    ParameterDraw(const ParameterDraw &) = delete;
    ParameterDraw &operator=(const ParameterDraw &) = delete;
    void commit()
    {
        if (m_own) m_sys->CommitTrans();
        m_own = false;
    }

private:
    ado::ConnectionPtr m_sys;
    bool m_own = false;
};

} // namespace

xml::DomNode CreateInvoiceRoot()
{
    // The XML declaration (version 1.0, UTF-8) is written by the document's
    // serialisation; libxml2 keeps it outside the tree.
    xml::DomDocument document;
    xml::DomNode root = document.createRoot(QStringLiteral("p:FatturaElettronica"));
    root.setAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));
    root.setAttribute(QStringLiteral("xmlns:ds"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#"));
    root.setAttribute(QStringLiteral("xmlns:p"), einvoice::fatturaPANamespace());
    return root;
}

QString SchemaText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(++i))
                               : text.at(i).unicode();
        if (c >= 0x20 && c <= 0xFF && (c < 0x7F || c > 0x9F)) {
            out += QChar(char16_t(c));
            continue;
        }
        switch (c) {
        case u'\t': case u'\n': case u'\r': out += QChar(char16_t(c)); continue;
        case 0x20AC: out += QStringLiteral("EUR"); continue;
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: out += u'\''; continue;
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: out += u'"'; continue;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: out += u'-'; continue;
        case 0x2026: out += QStringLiteral("..."); continue;
        case 0x2022: case 0x2219: out += u'*'; continue;
        case 0x2002: case 0x2003: case 0x2009: case 0x202F: out += u' '; continue;
        default: break;
        }
        // A letter with a mark outside Latin-1 keeps its letter (the Polish
        // ł has none to keep).
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        const QChar base = decomposed.isEmpty() ? QChar() : decomposed.front();
        out += base.unicode() >= 0x20 && base.unicode() < 0x7F ? base : QChar(u'?');
    }
    return out;
}

xml::DomNode AddElement(xml::DomNode &parent, const QString &name, const QString &value, bool always)
{
    if (value.isEmpty() && !always) return xml::DomNode();
    xml::DomNode element = parent.appendElement(name);
    // The format's texts are Basic Latin and Latin-1 only: what else a row
    // holds goes out in its plain form.
    if (!value.isEmpty()) element.setText(SchemaText(value));
    return element;
}

void LoadActivityData(clsDataSource &source, SDIInvoiceData &record)
{
    record.CedenteDenominazione = parameterDetails(source, "SYS_Name");
    record.CedenteRegimeFiscale = parameterDetails(source, "SYS_TaxRegime");
    record.CedenteIndirizzo = parameterDetails(source, "SYS_Address");
    record.CedenteCAP = parameterDetails(source, "SYS_CAP");
    record.CedenteComune = parameterDetails(source, "SYS_City");
    record.CedenteProvincia = parameterDetails(source, "SYS_Province");
    record.CedenteNazione = parameterDetails(source, "SYS_Country");
    if (record.CedenteNazione.isEmpty()) record.CedenteNazione = QStringLiteral("IT");
    record.CedentePartitaIVA = withoutPrefix(parameterDetails(source, "SYS_PIVA"), record.CedenteNazione);
    record.CedenteCodiceFiscale = parameterDetails(source, "SYS_CodFisc");
    record.CedenteCodiceSDI = parameterDetails(source, "SYS_SDI");
    record.CedentePEC = parameterDetails(source, "SYS_PEC");
}

QString GetTransmitterId(clsDataSource &source, SDIInvoiceData &record)
{
    record.IdPaese = parameterDetails(source, "SYS_SenderCountry");
    if (record.IdPaese.isEmpty()) record.IdPaese = record.CedenteNazione;
    record.IdCodice = parameterDetails(source, "SYS_Sender");
    if (record.IdCodice.isEmpty())
        record.IdCodice = rtrim(record.CedentePartitaIVA).isEmpty() ? parameterDetails(source, "SYS_PIVA")
                                                                     : record.CedentePartitaIVA;
    if (record.IdCodice.isEmpty())
        record.IdCodice = rtrim(record.CedenteCodiceFiscale).isEmpty() ? parameterDetails(source, "SYS_CodFisc")
                                                                        : record.CedenteCodiceFiscale;
    return record.IdPaese + record.IdCodice;
}

xml::DomNode AddIdTrasmittente(const SDIInvoiceData &record, xml::DomNode &parent)
{
    xml::DomNode id = AddElement(parent, QStringLiteral("IdTrasmittente"));
    AddElement(id, QStringLiteral("IdPaese"), record.IdPaese);
    AddElement(id, QStringLiteral("IdCodice"), record.IdCodice);
    return id;
}

QString GetProgressivoInvio(clsDataSource &invoice, const QString &column, const QString &parameter, int length)
{
    const QString own = einvoice::text(invoice, column).trimmed();
    if (!own.isEmpty()) return own;
    ParameterDraw draw(*invoice.Connection(), parameter);
    QString value = nextHexadecimal(rtrim(invoice.GetSysParam(parameter, QString(), false)).trimmed());
    while (value.size() < length) value.prepend(u'0');
    invoice.SetSysParam(parameter, value, QString());
    draw.commit();
    return value;
}

QString GetFormatoTrasmissione(clsDataSource &) { return QStringLiteral("FPR12"); }

QString GetCodiceDestinatario(clsDataSource &customer, const QString &column)
{
    const QString code = einvoice::text(customer, column);
    return code.isEmpty() ? QStringLiteral("0000000") : code;
}

xml::DomNode AddContattiTrasmittente(clsDataSource &source, xml::DomNode &parent)
{
    xml::DomNode contacts = AddElement(parent, QStringLiteral("ContattiTrasmittente"));
    QString phone = parameterDetails(source, "SYS_Tel").trimmed();
    phone.replace(u'-', u' ').replace(u'.', u' ');
    QString running;
    for (const QString &part : phone.split(u' ')) {
        running += part.trimmed();
        if (!isNumeric(running)) {
            running.clear();
        } else if (running.size() > 4) {
            AddElement(contacts, QStringLiteral("Telefono"), running);
            break;
        }
    }
    QString mail = parameterDetails(source, "SYS_Internet").trimmed();
    mail.replace(QStringLiteral(" - "), QStringLiteral(" ")).replace(u'/', u' ');
    for (const QString &part : mail.split(u' ')) {
        const QString address = part.trimmed();
        if (address.contains(u'@') && address.size() > 5) {
            AddElement(contacts, QStringLiteral("Email"), address);
            break;
        }
    }
    return contacts;
}

xml::DomNode AddDatiPagamento(SDIInvoiceData &record, const RiepilogoCollection &summary, xml::DomNode &parent,
                              const InstalmentList *instalments)
{
    xml::DomNode payment = AddElement(parent, QStringLiteral("DatiPagamento"));
    if (instalments && instalments->empty()) instalments = nullptr;
    if (record.ImportoPagamento == 0) {
        double total = 0;
        if (instalments) {
            for (const XMLSDI_DatiRate &rate : *instalments) total += rate.ImportoPagamento;
        } else {
            for (const auto &[key, entry] : summary.entries()) total += entry.ImponibileImporto + entry.Imposta;
        }
        record.ImportoPagamento = total;
    }
    AddElement(payment, QStringLiteral("CondizioniPagamento"), record.CondizioniPagamento);
    const auto detail = [&](const QDate *due, double amount) {
        xml::DomNode d = AddElement(payment, QStringLiteral("DettaglioPagamento"));
        AddElement(d, QStringLiteral("ModalitaPagamento"), record.ModalitaPagamento);
        if (due) AddElement(d, QStringLiteral("DataScadenzaPagamento"), FormatSDIDate(*due));
        AddElement(d, QStringLiteral("ImportoPagamento"), FormatSDINumber(amount));
        AddElement(d, QStringLiteral("IstitutoFinanziario"), record.IstitutoFinanziario, false);
        AddElement(d, QStringLiteral("IBAN"), record.IBAN, false);
    };
    if (!instalments) {
        detail(nullptr, record.ImportoPagamento);
    } else {
        for (const XMLSDI_DatiRate &rate : *instalments) detail(&rate.DataScadenzaPagamento, rate.ImportoPagamento);
    }
    return payment;
}

xml::DomNode AddAllegati(const QString &path, xml::DomNode &parent)
{
    const QByteArray bytes = modOSWinUtil::ReadFileBytes(path);
    xml::DomNode attachments = AddElement(parent, QStringLiteral("Allegati"));
    AddElement(attachments, QStringLiteral("NomeAttachment"), modOSWinUtil::ExtractFileName(path));
    AddElement(attachments, QStringLiteral("FormatoAttachment"), QStringLiteral("PDF"));
    AddElement(attachments, QStringLiteral("Attachment"), rtrim(modBase64Encoder::EncodeBase64(bytes)));
    return attachments;
}

QString FormatSDIDate(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString FormatSDINumber(double value)
{
    // Through millionths first, so that a value stored with four decimals
    // rounds on its decimal digits, not on its binary neighbour (2.675 is
    // 2.67499... as a double): half away from zero, as the format pattern.
    const long long millionths = std::llround(value * 1e6);
    const long long magnitude = std::llabs(millionths);
    const long long cents = (magnitude + 5000) / 10000;
    QString text = QStringLiteral("%1.%2").arg(cents / 100, 2, 10, QLatin1Char('0')).arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (millionths < 0 && cents != 0) text.prepend(u'-');
    return text;
}

QString FormatSDIPrice(double value)
{
    // Eight decimals at most, as the format allows, and never fewer than two.
    QString text = FormatSDINumber(value);
    const long long hundredMillionths = std::llround(std::abs(value) * 1e8);
    if (hundredMillionths % 1000000 == 0) return text;
    text = QString::number(hundredMillionths / 100000000).rightJustified(2, u'0') + u'.'
           + QString::number(hundredMillionths % 100000000).rightJustified(8, u'0');
    while (text.endsWith(u'0')) text.chop(1);
    return value < 0 ? u'-' + text : text;
}

QDate ParseSDIDate(const QString &text)
{
    const com::Variant value(text);
    if (!text.trimmed().isEmpty() && vb::IsDate(value)) return einvoice::dateOf(vb::CDate(value));
    return QDate(1899, 12, 30);
}

double ParseSDINumber(const QString &text)
{
    if (!isNumeric(text)) return 0;
    bool ok = false;
    const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? value : 0;
}

} // namespace quorvik::modXMLSDIUtility
