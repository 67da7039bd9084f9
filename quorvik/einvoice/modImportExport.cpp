/*
 * Turns one sales invoice into a FatturaPA document, from the data source's row to the checked
 * XML. The export makes one InvoiceWriter, which first reads the row, its customer and its payment
 * into a record, and repeats that after each correction by the user. The writing pass then builds
 * the document from that record, the sign factor and the instalments the last reading left, so it
 * must follow a successful check. The file name needs the progressive that writing draws. An error
 * in any of these steps ends in a message box and an empty result.
 */
#include "quorvik/einvoice/modImportExport.h"

#include "quorvik/einvoice/einvoice_p.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"

#include "datasource/clsDataSource.h"
#include "util/modLibTools.h"

#include "com/CaughtError.h"
#include "com/ComError.h"

namespace quorvik {

namespace {

// Returned by reference so that SetInvoiceCorrection can assign through it. The pointer is null
// until then, and each user of it tests for that.
std::shared_ptr<itfInvoiceCorrection> &correctionWindows()
{
    static std::shared_ptr<itfInvoiceCorrection> windows;
    return windows;
}

const QString kTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
constexpr int kInformation = 64;
/// The error of a written document that its schema refuses.
constexpr int32_t kSchemaRefusal = 513;

using einvoice::dateOf;
using einvoice::text;
using einvoice::withoutPrefix;

/// A data source stands on a row it can read.
bool hasRow(const std::shared_ptr<clsDataSource> &ds) { return ds && !ds->DataEmpty() && !ds->RowInvalid(); }

/// One call of the writer: the reading pass (again after every
/// correction) and the writing pass.
class InvoiceWriter {
public:
    explicit InvoiceWriter(const std::shared_ptr<clsDataSource> &invoice) : m_invoice(invoice) {}

    /// False when the user declined to correct what the check found.
    bool readUntilValid()
    {
        // The user's corrections go into the data sources, not into the record, so each round
        // reads afresh before checking. The text of the problems decides whether the data is
        // valid; the codes merely steer the correction.
        for (;;) {
            read();
            QString problems;
            std::vector<int32_t> codes = modXMLSDIUtility::ValidateInvoiceData(m_record, problems);
            if (problems.isEmpty()) return true;
            if (modXMLSDIUtility::MsgBox(question(problems), modLibTools::vbYesNo | kInformation, kTitle) != modLibTools::vbYes)
                return false;
            correct(codes);
        }
    }

    /// The document, checked against the format's schema; the progressive
    /// is drawn only for a document that passed, so a refused one spends none.
    xml::DomDocument write(const QString &attachmentPath, QString &progressive)
    {
        namespace u = modXMLSDIUtility;
        xml::DomNode root = u::CreateInvoiceRoot();
        xml::DomNode header = u::AddElement(root, QStringLiteral("FatturaElettronicaHeader"));
        xml::DomNode transmission = u::AddElement(header, QStringLiteral("DatiTrasmissione"));
        u::AddIdTrasmittente(m_record, transmission);
        // Until the check, a stand-in of the drawn value's form.
        const QString own = text(*m_invoice, QStringLiteral("ProgressivoInvio"));
        xml::DomNode progressiveNode =
            u::AddElement(transmission, QStringLiteral("ProgressivoInvio"), own.isEmpty() ? QStringLiteral("00000") : own);
        u::AddElement(transmission, QStringLiteral("FormatoTrasmissione"), u::GetFormatoTrasmissione(*m_invoice));
        u::AddElement(transmission, QStringLiteral("CodiceDestinatario"), m_record.CodiceDestinatario);
        u::AddContattiTrasmittente(*m_invoice, transmission);
        // The false leaves the element out when its text is empty, as for the other optional
        // elements here.
        u::AddElement(transmission, QStringLiteral("PECDestinatario"), m_record.PECDestinatario, false);

        xml::DomNode seller = u::AddElement(header, QStringLiteral("CedentePrestatore"));
        // The seller is written under its company name even if that is blank, so no first name or
        // surname is passed.
        party(seller, m_record.CedenteNazione, m_record.CedentePartitaIVA, m_record.CedenteCodiceFiscale,
              m_record.CedenteDenominazione, {}, {}, true);
        // The tax regime belongs to the seller alone, so it is not part of party. It is appended
        // to the element party has just made, which puts it after Anagrafica.
        xml::DomNode sellerData = seller.firstChildElement(QStringLiteral("DatiAnagrafici"));
        u::AddElement(sellerData, QStringLiteral("RegimeFiscale"), m_record.CedenteRegimeFiscale, false);
        seat(seller, m_record.CedenteIndirizzo, m_record.CedenteCAP, m_record.CedenteComune, m_record.CedenteProvincia,
             m_record.CedenteNazione);

        xml::DomNode buyer = u::AddElement(header, QStringLiteral("CessionarioCommittente"));
        party(buyer, m_record.CessionarioNazione, m_record.CessionarioPartitaIVA, m_record.CessionarioCodiceFiscale,
              m_record.CessionarioDenominazione, m_record.CessionarioNome, m_record.CessionarioCognome, false);
        seat(buyer, m_record.CessionarioIndirizzo, m_record.CessionarioCAP, m_record.CessionarioComune,
             m_record.CessionarioProvincia, m_record.CessionarioNazione);

        xml::DomNode body = u::AddElement(root, QStringLiteral("FatturaElettronicaBody"));
        xml::DomNode general = u::AddElement(body, QStringLiteral("DatiGenerali"));
        xml::DomNode document = u::AddElement(general, QStringLiteral("DatiGeneraliDocumento"));
        u::AddElement(document, QStringLiteral("TipoDocumento"), m_record.TipoDocumento);
        u::AddElement(document, QStringLiteral("Divisa"), m_record.Divisa);
        u::AddElement(document, QStringLiteral("Data"), u::FormatSDIDate(m_record.Data));
        u::AddElement(document, QStringLiteral("Numero"), m_record.Numero);
        // A total of zero is left out of the file instead of being written as an amount.
        if (m_record.ImportoTotaleDocumento != 0)
            u::AddElement(document, QStringLiteral("ImportoTotaleDocumento"), u::FormatSDINumber(m_record.ImportoTotaleDocumento));
        u::AddElement(document, QStringLiteral("Causale"), m_record.Causale.trimmed(), false);

        xml::DomNode goods = u::AddElement(body, QStringLiteral("DatiBeniServizi"));
        RiepilogoCollection summary;
        // The summary carries the document's own taxable amounts and VAT,
        // and the total and the payment are the document's: the file tells
        // the amounts the invoice, its print and its payment tell.
        modXMLSDIUtility::LineReferences references;
        // Must run before the next two calls: it fills the references that AddDatiDDT reads and
        // the summary that AddDatiPagamento reads. The delivery note data still lands ahead of the
        // goods, because its parent, DatiGenerali, was added to the body first.
        u::AddDatiBeniServizi(*m_invoice, m_factor, goods, summary, &references);
        u::AddDatiDDT(*m_invoice, general, references);
        // A null pointer tells the payment writer that there is no instalment list, which is
        // different from a list without entries.
        u::AddDatiPagamento(m_record, summary, body, m_instalments ? &*m_instalments : nullptr);
        if (!attachmentPath.isEmpty()) u::AddAllegati(attachmentPath, body);

        xml::DomDocument result = root.ownerDocument();
        // Runs when the document is complete, attachment included, so that the schema sees
        // everything but the final progressive.
        const QStringList problems = u::SchemaProblems(result);
        if (!problems.isEmpty())
            throw com::ComError(kSchemaRefusal, QStringLiteral("modImportExport"),
                                QStringLiteral("Il file non rispetta lo schema della fattura elettronica:\r")
                                    + problems.join(u'\r'));
        progressive = u::GetProgressivoInvio(*m_invoice, QStringLiteral("ProgressivoInvio"),
                                             QStringLiteral("SYS_SDI_ProgressivoInvio"), 5);
        // Kept for fileName, which is asked for after the document is done.
        m_progressive = progressive;
        progressiveNode.setText(progressive);
        return result;
    }

    // Transmitter "IT123" with progressive "0000A" gives "IT123_0000A". Before write has drawn a
    // progressive, the part after the underscore is empty.
    QString fileName() const { return m_transmitter + u'_' + m_progressive; }

private:
    // Fills the record from the invoice row and its references. It runs once per check, so values
    // that depend on a condition are set or reset on each pass, or those of an earlier pass would
    // survive a correction.
    void read()
    {
        namespace u = modXMLSDIUtility;
        SDIInvoiceData &r = m_record;
        clsDataSource &invoice = *m_invoice;
        // Held in a member because correct opens the same customer row for editing.
        m_customer = invoice.GetReference(QStringLiteral("Cliente"));
        const bool customer = hasRow(m_customer);
        // Without a customer row each text is empty, so the missing data is left for the check to
        // judge instead of stopping the reading. Names are decoded as UTF-8 because some hold
        // accented letters, as in "Città".
        const auto of = [&](const char *column) {
            return customer ? text(*m_customer, QString::fromUtf8(column)) : QString();
        };
        r.CodiceDestinatario = customer ? u::GetCodiceDestinatario(*m_customer, QStringLiteral("CodiceSDI"))
                                        : QStringLiteral("0000000");
        r.PECDestinatario = of("PEC").toLower();
        // The activity data comes before the transmitter's identifier, which is worked out with
        // the record at hand.
        u::LoadActivityData(invoice, r);
        m_transmitter = u::GetTransmitterId(invoice, r);
        r.CessionarioNazione = of("Città.Nazione.Codice");
        // The default must be in place before the next line uses the country as prefix: with "IT",
        // a VAT number typed as "IT123" becomes "123". An empty prefix would leave it unchanged,
        // and the country would then be written twice, in IdPaese and in IdCodice.
        if (r.CessionarioNazione.isEmpty()) r.CessionarioNazione = QStringLiteral("IT");
        r.CessionarioPartitaIVA = withoutPrefix(of("PartitaIva"), r.CessionarioNazione);
        r.CessionarioCodiceFiscale = of("CodiceFiscale");
        r.CessionarioDenominazione = of("RagioneSociale");
        r.CessionarioCognome = of("Cognome");
        r.CessionarioNome = of("Nome");
        r.CessionarioIndirizzo = of("Indirizzo");
        r.CessionarioCAP = of("Città.CAP");
        r.CessionarioComune = of("Città.Descrizione");
        r.CessionarioProvincia = of("Città.Provincia");

        // The code set on the causale wins over that of the document type; with neither, the
        // document goes out as an ordinary invoice, TD01.
        r.TipoDocumento = text(invoice, QStringLiteral("Causale.CodiceSostitutivoSDI"));
        if (r.TipoDocumento.isEmpty()) r.TipoDocumento = text(invoice, QStringLiteral("TipoDocumento.CodiceSDI"));
        if (r.TipoDocumento.isEmpty()) r.TipoDocumento = QStringLiteral("TD01");
        // The sign applied to the amounts of the document, its lines and its payments. It turns
        // negative only for a TD04 whose causale matches the customer side: a stored total of -122
        // is then written as 122. It is reset here because a correction may have changed the type
        // or the causale.
        m_factor = 1;
        if (r.TipoDocumento.compare(u"TD04", Qt::CaseInsensitive) == 0 && !invoice.ReferenceEmpty(QStringLiteral("Causale"))) {
            auto reason = invoice.GetReference(QStringLiteral("Causale"));
            if (hasRow(reason) && modGlobal::MatchTipoOperazione(*reason, modGlobal::kCustomerSide)) m_factor = -1;
        }

        r.Divisa = QStringLiteral("EUR");
        r.Data = dateOf(invoice.ColValue(QStringLiteral("Data")));
        r.Numero = text(invoice, QStringLiteral("Numero"));
        r.Causale = text(invoice, QStringLiteral("Causale"));
        // Taxable total plus VAT: 100 and 22 give 122, before the sign is applied.
        r.ImportoTotaleDocumento = (invoice.ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                                    + invoice.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble())
                                   * m_factor;
        // Comes last because the payment amounts are multiplied by the factor settled above.
        readPayment();
    }

    void readPayment()
    {
        SDIInvoiceData &r = m_record;
        // Drops the list of an earlier pass; a payment corrected to have no instalments must not
        // keep the old ones.
        m_instalments.reset();
        auto payment = m_invoice->ReferenceEmpty(QStringLiteral("Pagamento"))
                           ? nullptr
                           : m_invoice->GetReference(QStringLiteral("Pagamento"));
        // Without a payment row the defaults below apply: MP05, TP02, an amount of zero and no
        // instalment list.
        const bool paid = hasRow(payment);
        r.ModalitaPagamento = paid ? text(*payment, QStringLiteral("TipoPagamento.ModalitaSDI")) : QString();
        if (r.ModalitaPagamento.isEmpty()) {
            const long kind = paid ? payment->ColValueNum(QStringLiteral("TipoPagamento.Modalità")).toLong() : 0;
            const QString name = paid ? text(*payment, QStringLiteral("TipoPagamento")).toUpper() : QString();
            // The kind decides when it is set, and the name counts only when it is 0. "Contanti"
            // with kind 0 gives MP01, but with kind 2 it gives MP05. The name was put in upper
            // case for this comparison.
            const bool cash = kind == 1 || (kind == 0 && (name.contains(u"CASH") || name.contains(u"CONTANT")));
            r.ModalitaPagamento = cash ? QStringLiteral("MP01") : QStringLiteral("MP05");
        }
        const long instalments = paid ? payment->ColValueNum(QStringLiteral("NumeroRate")).toLong() : 0;
        // One instalment counts as payment in full, TP02; two or more give TP01. A single
        // instalment still gets its list below, since the function returns early only for zero or
        // less.
        r.CondizioniPagamento = instalments > 1 ? QStringLiteral("TP01") : QStringLiteral("TP02");
        r.ImportoPagamento = paid ? payment->ColValueNum(QStringLiteral("Importo")).toDouble() * m_factor : 0;
        if (instalments <= 0) return;
        // From here the list exists even if the payment has no detail rows.
        m_instalments.emplace();
        auto rows = payment->GetReference(QStringLiteral("Dettagli"));
        for (bool more = hasRow(rows) && rows->RowFirst(); more; more = rows->RowNext()) {
            XMLSDI_DatiRate rate;
            rate.ImportoPagamento = rows->ColValueNum(QStringLiteral("Importo")).toDouble() * m_factor;
            // The first date present wins: due date, then operation date, then insertion date. If
            // all three are missing, the instalment keeps the date it was constructed with.
            for (const char *column : {"DataScadenza", "DataOperazione", "DataInserimento"}) {
                const com::Variant due = rows->ColValue(QString::fromUtf8(column));
                if (due.isNullish()) continue;
                rate.DataScadenzaPagamento = dateOf(due);
                break;
            }
            m_instalments->push_back(rate);
        }
    }

    QString question(const QString &problems) const
    {
        const SDIInvoiceData &r = m_record;
        // A blank company name means a person, shown here by surname and first name; party makes
        // the same choice for the file.
        const QString name = r.CessionarioDenominazione.trimmed().isEmpty()
                                 ? r.CessionarioCognome + u' ' + r.CessionarioNome
                                 : r.CessionarioDenominazione;
        return QStringLiteral("<TRASMISSIONE AGENZIA ENTRATE / PA>\rInvio del documento N. ") + r.Numero
               + QStringLiteral(" del ") + r.Data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" intestato a:\r")
               + name + QStringLiteral("\r\rCORREZIONI NECESSARIE:") + problems
               + QStringLiteral("\r\rVUOI CORREGGERE ?\r\r(oppure [No] per riprovare successivamente)");
    }

    // Opens the window for the first code only, so codes must not be empty. Whatever remains wrong
    // turns up in the next round of readUntilValid, after the window has closed.
    void correct(const std::vector<int32_t> &codes)
    {
        bool activity = false, customer = false, document = false;
        QString field;
        modXMLSDIUtility::GetInvoiceCheckTarget(codes.front(), activity, customer, document, field);
        const auto &windows = correctionWindows();
        // The export catches this error and shows it, so an attempt to correct without windows
        // ends the run with no document.
        if (!windows) throw com::ComError(500, QStringLiteral("modImportExport"),
                                          QStringLiteral("La correzione dei dati non è ancora disponibile"));
        if (activity) {
            // This window receives all the codes, while the two row forms get a single field to
            // bring forward.
            windows->EditActivityData(codes);
        } else if (customer) {
            // The invoice may have no customer, in which case there is no row to edit.
            if (!hasRow(m_customer)) throw com::ComError(500, QStringLiteral("modImportExport"),
                                                         QStringLiteral("Cliente del documento non trovato"));
            m_customer->setConfirmAllHierarchyModify(true);
            m_customer->EditRow();
            m_customer->setRemarkableFieldName(field);
            windows->EditRow(m_customer);
        } else {
            // The field is set before the window opens, because the form takes it from the row.
            m_invoice->setRemarkableFieldName(field);
            windows->EditRow(m_invoice);
        }
    }

    /// IdFiscaleIVA, CodiceFiscale and Anagrafica under DatiAnagrafici; the
    /// name, or (`nameAlways` false, the name blank) first name and surname.
    static void party(xml::DomNode &parent, const QString &country, const QString &vat, const QString &taxCode,
                      const QString &name, const QString &firstName, const QString &surname, bool nameAlways)
    {
        namespace u = modXMLSDIUtility;
        xml::DomNode data = u::AddElement(parent, QStringLiteral("DatiAnagrafici"));
        // Without a VAT number the whole group is omitted, country included.
        if (!vat.trimmed().isEmpty()) {
            xml::DomNode id = u::AddElement(data, QStringLiteral("IdFiscaleIVA"));
            u::AddElement(id, QStringLiteral("IdPaese"), country);
            u::AddElement(id, QStringLiteral("IdCodice"), vat);
        }
        // A tax code equal to the VAT number is not repeated: with "123" in both, the file carries
        // just IdCodice. A blank one is dropped by the false.
        if (taxCode != vat) u::AddElement(data, QStringLiteral("CodiceFiscale"), taxCode, false);
        xml::DomNode registry = u::AddElement(data, QStringLiteral("Anagrafica"));
        if (nameAlways || !name.trimmed().isEmpty()) {
            u::AddElement(registry, QStringLiteral("Denominazione"), name);
        } else {
            // The format's order: the first name before the surname.
            u::AddElement(registry, QStringLiteral("Nome"), firstName);
            u::AddElement(registry, QStringLiteral("Cognome"), surname);
        }
    }

    /// Sede; a province only when there is one (a foreign party has none,
    /// and the format refuses an empty one).
    static void seat(xml::DomNode &parent, const QString &address, const QString &postcode, const QString &town,
                     const QString &province, const QString &country)
    {
        namespace u = modXMLSDIUtility;
        // The schema fixes the order of these elements, so the calls must keep their sequence.
        xml::DomNode sede = u::AddElement(parent, QStringLiteral("Sede"));
        u::AddElement(sede, QStringLiteral("Indirizzo"), address);
        u::AddElement(sede, QStringLiteral("CAP"), postcode);
        u::AddElement(sede, QStringLiteral("Comune"), town);
        u::AddElement(sede, QStringLiteral("Provincia"), province, false);
        u::AddElement(sede, QStringLiteral("Nazione"), country);
    }

    std::shared_ptr<clsDataSource> m_invoice;
    // Null until the first reading, and null or without a row when the invoice has no customer.
    std::shared_ptr<clsDataSource> m_customer;
    SDIInvoiceData m_record;
    // Either 1 or -1, set by read and used again by write for the goods lines.
    double m_factor = 1;
    // Empty when the payment has no instalments; write then passes a null pointer.
    std::optional<InstalmentList> m_instalments;
    QString m_transmitter;
    QString m_progressive;
};

} // namespace

void SetInvoiceCorrection(std::shared_ptr<itfInvoiceCorrection> correction)
{
    // A later call replaces the earlier windows; passing null brings back the plain message box
    // for errors.
    correctionWindows() = std::move(correction);
}

namespace modImportExport {

std::optional<xml::DomDocument> ExportElectronicInvoiceXML(const std::shared_ptr<clsDataSource> &document,
                                                           const QString &attachmentPath, QString &progressive,
                                                           QString &fileName)
{
    try {
        InvoiceWriter writer(document);
        // The user's No ends the export without a message, with progressive and fileName
        // untouched.
        if (!writer.readUntilValid()) return std::nullopt;
        xml::DomDocument result = writer.write(attachmentPath, progressive);
        // Must follow write, which draws the progressive the name ends with.
        fileName = writer.fileName();
        return result;
    } catch (...) {
        // Whatever stopped the writer, no file comes out and no progressive
        // is spent; the box says why.
        const com::ComError e = com::caughtError(QStringLiteral("modImportExport"));
        const QString message = QStringLiteral("Generazione Fattura Elettronica non riuscita");
        if (const auto &windows = correctionWindows()) windows->ShowError(message, e);
        else modXMLSDIUtility::MsgBox(message + QStringLiteral("\r\r") + e.description(), modLibTools::vbCritical, kTitle);
        return std::nullopt;
    }
}

} // namespace modImportExport
} // namespace quorvik
