// The lines of a FatturaPA invoice (one DettaglioLinee per warehouse row,
// free row and charge) and its VAT summary by rate and nature.

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/einvoice/einvoice_p.h"

#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/modGlobal_vatByRate.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quorvik {

XMLSDI_DatiRiepilogo *RiepilogoCollection::find(const QString &key)
{
    for (auto &[k, entry] : m_entries)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

namespace modXMLSDIUtility {

using einvoice::text;

namespace {

/// The document's VAT mode, decided once before the first line.
struct DocumentVat {
    double rate = 0;
    bool perRow = false;
    QString nature;
    QString legalReference;
    /// The nature and legal reference of the rows at 0 % among taxed rows
    /// that their VAT code does not give: the document's exemption, else
    /// the document's own fallback.
    QString zeroNature, zeroLegalReference;
    /// The document names an exemption of its own.
    bool namedExemption = false;
};

/// The error of a VAT code of 0 % that names no exemption.
constexpr int32_t kCodeWithoutNature = 514;

/// The nature that the VAT code reached through `code` (a reference to
/// CodiciIva) gives its operations; empty when it gives none.
QString codeNature(const clsDataSource &ds, const QString &code)
{
    return text(ds, code + QStringLiteral(".NaturaSDI"));
}

/// A row at a code of 0 % goes out with a nature, or not at all: the
/// exchange system refuses it without one. Refused before anything is
/// written, naming the code to complete.
[[noreturn]] void refuseCodeWithoutNature(const clsDataSource &ds, const QString &code)
{
    throw com::ComError(kCodeWithoutNature, QStringLiteral("modXMLSDIUtility"),
                        QStringLiteral("Il codice IVA [") + text(ds, code + QStringLiteral(".Codice"))
                            + QStringLiteral("] è allo 0% ma non indica la natura (SDI) delle sue operazioni: "
                                             "impostarla nel codice IVA prima di generare la fattura elettronica"));
}

/// An amount as the file writes it, to the cent (half away from zero).
double cents(double value) { return FormatSDINumber(value).toDouble(); }

QString natureDescription(clsDataSource &invoice, const QString &nature)
{
    com::Variant code(nature);
    return invoice.Database()
        ->Tables()
        ->Item(com::Variant(QStringLiteral("EsenzioniIva")))
        ->ColField(QStringLiteral("NaturaSDI"))
        ->GetMatchedConstSelectionDescription(code);
}

double number(const clsDataSource &ds, const char *column) { return ds.ColValueNum(QString::fromUtf8(column)).toDouble(); }

DocumentVat documentVat(clsDataSource &invoice)
{
    DocumentVat vat;
    QString exemptionNature, exemptionReference;
    for (const char *exemption : {"EsenzioneIVACliente", "EsenzioneIVAPropria"}) {
        const QString reference = QString::fromLatin1(exemption);
        if (invoice.ReferenceEmpty(reference)) continue;
        exemptionNature = text(invoice, reference + QStringLiteral(".NaturaSDI"));
        exemptionReference = text(invoice, reference + QStringLiteral(".Dettagli"));
        break;
    }
    vat.namedExemption = !exemptionNature.isEmpty();
    if (invoice.ColValueBool(QStringLiteral("IVAEsente"))) {
        vat.nature = exemptionNature;
        vat.legalReference = exemptionReference;
    } else if (!invoice.ReferenceEmpty(QStringLiteral("IVAPredefinita"))) {
        vat.rate = number(invoice, "IVAPredefinita.Percentuale");
        // Every row at the document's code of 0 %: the code's nature, else
        // the one of the exemption the document names.
        if (vat.rate == 0) {
            vat.nature = codeNature(invoice, QStringLiteral("IVAPredefinita"));
            if (vat.nature.isEmpty() && !vat.namedExemption)
                refuseCodeWithoutNature(invoice, QStringLiteral("IVAPredefinita"));
            if (vat.nature.isEmpty()) {
                vat.nature = exemptionNature;
                vat.legalReference = exemptionReference;
            }
        }
    } else {
        vat.perRow = true;
        const auto standard = modGlobal::GetDefaultCodiceIVA();
        if (standard && !standard->RowInvalid()) vat.rate = number(*standard, "Percentuale");
    }
    if (vat.rate == 0) {
        if (vat.nature.isEmpty()) vat.nature = QStringLiteral("N2");
        if (vat.legalReference.isEmpty()) vat.legalReference = natureDescription(invoice, vat.nature);
    }
    // A row at 0 % among taxed rows is exempt for the reason the document
    // names: the exchange system refuses a rate of 0 without its nature.
    if (vat.nature.isEmpty()) {
        vat.zeroNature = exemptionNature.isEmpty() ? QStringLiteral("N2") : exemptionNature;
        vat.zeroLegalReference = exemptionNature.isEmpty() || exemptionReference.isEmpty()
                                     ? natureDescription(invoice, vat.zeroNature)
                                     : exemptionReference;
    } else {
        vat.zeroNature = vat.nature;
        vat.zeroLegalReference = vat.legalReference;
    }
    return vat;
}

class LinesWriter {
public:
    LinesWriter(clsDataSource &invoice, double factor, xml::DomNode &parent, RiepilogoCollection &summary,
                LineReferences *references)
        : m_invoice(invoice), m_factor(factor), m_parent(parent), m_summary(summary), m_references(references),
          m_vat(documentVat(invoice))
    {
    }

    void rows(bool free)
    {
        auto rows = m_invoice.GetReference(free ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"),
                                           QStringLiteral("Posizione"));
        if (!rows || rows->DataEmpty()) return;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) row(*rows, free);
    }

    void charges()
    {
        const double total = number(m_invoice, "ImportoTotaleOneri");
        if (total == 0) return;
        double budget = 0;
        if (m_vat.rate != 0) {
            const com::Currency held = com::Currency::fromDouble(m_vat.rate / 100 * total);
            budget = m_invoice.Database()->RoundCurrencyValue(held, false, 0.001f).toDouble() * m_factor;
        }
        static constexpr std::pair<const char *, const char *> kCharges[] = {
            {"ImportoSpeseTrasporto", "SPESE DI TRASPORTO"},   {"ImportoSpeseImballaggio", "SPESE DI IMBALLO"},
            {"ImportoSpeseBancarie", "SPESE BANCARIE"},         {"ImportoSpeseAssicurative", "SPESE ASSICURATIVE"},
            {"ImportoSpeseBolli", "SPESE BOLLI"}};
        for (const auto &[column, description] : kCharges) {
            const double amount = number(m_invoice, column);
            if (amount == 0) continue;
            xml::DomNode line = AddElement(m_parent, QStringLiteral("DettaglioLinee"));
            AddElement(line, QStringLiteral("NumeroLinea"), QString::number(m_line));
            AddElement(line, QStringLiteral("TipoCessionePrestazione"), QStringLiteral("AC"));
            AddElement(line, QStringLiteral("Descrizione"), QString::fromUtf8(description));
            XMLSDI_DatiRiepilogo entry;
            entry.AliquotaIVA = m_vat.rate;
            entry.ImponibileImporto = amount * m_factor;
            if (entry.AliquotaIVA > 0) {
                entry.Imposta = m_vat.rate / 100 * entry.ImponibileImporto;
                if (entry.Imposta > budget) entry.Imposta = budget;
            }
            budget -= entry.Imposta;
            entry.Natura = m_vat.nature;
            entry.RiferimentoNormativo = m_vat.legalReference;
            AddElement(line, QStringLiteral("PrezzoUnitario"), FormatSDINumber(entry.ImponibileImporto));
            AddElement(line, QStringLiteral("PrezzoTotale"), FormatSDINumber(entry.ImponibileImporto));
            AddElement(line, QStringLiteral("AliquotaIVA"), FormatSDINumber(entry.AliquotaIVA));
            AddElement(line, QStringLiteral("Natura"), m_vat.nature, false);
            ++m_line;
            add(entry);
        }
    }

    /// Each rate's taxable amount and VAT as the invoice books them (the
    /// archive's figures of the rate, when its rows are the file's), and
    /// its rounding: the taxable amount less what its lines say.
    void settle()
    {
        const std::vector<modGlobal::VatRateGroup> booked = modGlobal::VatByRate(m_invoice);
        for (const Written &written : m_written) {
            XMLSDI_DatiRiepilogo *entry = m_summary.find(written.key);
            if (!entry) continue;
            modGlobal::RateRows rows = written.priced;
            rows.net = modGlobal::asCurrency(entry->ImponibileImporto * m_factor);
            rows.vat = modGlobal::asCurrency(entry->Imposta * m_factor);
            modGlobal::RateFigures figures = modGlobal::rateFigures(rows, entry->AliquotaIVA);
            for (const modGlobal::VatRateGroup &group : booked)
                if (group.rate == entry->AliquotaIVA && group.rows.net == rows.net) figures = group.figures;
            entry->ImponibileImporto = figures.taxable.toDouble() * m_factor;
            entry->Imposta = figures.vat.toDouble() * m_factor;
            entry->Arrotondamento = cents(entry->ImponibileImporto - written.lines);
        }
    }

private:
    double rowRate(const clsDataSource &row) const
    {
        if (!m_vat.perRow) return m_vat.rate;
        return row.ColValueBool(QStringLiteral("IVAEsente")) ? 0 : number(row, "IVA.Percentuale");
    }

    /// The nature and legal reference of a row at 0 %: among taxed rows, a
    /// row at a code of 0 % takes its code's nature, else that of the
    /// exemption the document names; an exempt row, or one without a code,
    /// the document's.
    std::pair<QString, QString> zeroRateNature(clsDataSource &row) const
    {
        const QString code = QStringLiteral("IVA");
        if (!m_vat.perRow || row.ColValueBool(QStringLiteral("IVAEsente")) || row.ReferenceEmpty(code))
            return {m_vat.zeroNature, m_vat.zeroLegalReference};
        const QString own = codeNature(row, code);
        if (!own.isEmpty()) return {own, natureDescription(m_invoice, own)};
        if (!m_vat.namedExemption) refuseCodeWithoutNature(row, code);
        return {m_vat.zeroNature, m_vat.zeroLegalReference};
    }

    /// The exchange system checks a line's PrezzoTotale against its Quantita
    /// at its PrezzoUnitario less its discount, within a cent. A row whose
    /// amount is not the quantity at the unit price the archive keeps (sold
    /// at a price with VAT, its net amount worked out from the gross; a
    /// rounding rule's net amount) says the unit price its own amount gives,
    /// to the format's decimals; nothing for a row that checks out, or
    /// whose line writes no quantity.
    static std::optional<double> unitPriceOfAmount(const clsDataSource &row, double writtenQuantity, double price,
                                                   double discount)
    {
        if (writtenQuantity <= 0 || discount >= 100) return std::nullopt;
        const double share = 1 - discount / 100;
        const double total = std::abs(number(row, "Importo"));
        if (std::abs(cents(total) - writtenQuantity * price * share) < 0.005) return std::nullopt;
        return total / (writtenQuantity * share);
    }

    void row(clsDataSource &row, bool free)
    {
        xml::DomNode line = AddElement(m_parent, QStringLiteral("DettaglioLinee"));
        AddElement(line, QStringLiteral("NumeroLinea"), QString::number(m_line));
        XMLSDI_DatiRiepilogo entry;
        entry.AliquotaIVA = rowRate(row);
        const auto [nature, legalReference] =
            entry.AliquotaIVA == 0 ? zeroRateNature(row) : std::pair{m_vat.nature, m_vat.legalReference};
        const QString description = text(row, QStringLiteral("Descrizione"));
        if (free) {
            if (row.ColValueNum(QStringLiteral("Tipologia")).toLong() == 2)
                AddElement(line, QStringLiteral("TipoCessionePrestazione"), QStringLiteral("AC"));
            entry.RiferimentoNormativo = legalReference;
        } else {
            xml::DomNode code = AddElement(line, QStringLiteral("CodiceArticolo"));
            AddElement(code, QStringLiteral("CodiceTipo"), QStringLiteral("ArtCode"));
            AddElement(code, QStringLiteral("CodiceValore"), text(row, QStringLiteral("Codice")));
            entry.Descrizione = description;
        }
        // The summary adds the rows' own amounts, settled by rate once the
        // lines are written; the line says its amount to the cent.
        entry.ImponibileImporto = number(row, "Importo") * m_factor;
        entry.Imposta = number(row, "ImportoIVA") * m_factor;
        entry.Natura = nature;
        AddElement(line, QStringLiteral("Descrizione"), description);
        const double quantity = number(row, "QuantitàScarico");
        if (quantity * m_factor > 0) AddElement(line, QStringLiteral("Quantita"), FormatSDINumber(quantity * m_factor));
        const double discount = number(row, "PercentualeSconto");
        double listAmount = number(row, "ImportoListino");
        double price = std::abs(number(row, "PrezzoUnitario"));
        if (const auto own = unitPriceOfAmount(row, quantity * m_factor, price, discount)) {
            price = *own;
            listAmount = price * quantity;
        }
        AddElement(line, QStringLiteral("PrezzoUnitario"), FormatSDIPrice(entry.ImponibileImporto >= 0 ? price : -price));
        if (discount > 0 && number(row, "Importo") != listAmount) {
            if (quantity == 0) throw com::ComError(11, QStringLiteral("modXMLSDIUtility"), QStringLiteral("Division by zero"));
            xml::DomNode sconto = AddElement(line, QStringLiteral("ScontoMaggiorazione"));
            AddElement(sconto, QStringLiteral("Tipo"), QStringLiteral("SC"));
            AddElement(sconto, QStringLiteral("Percentuale"), FormatSDINumber(discount));
            AddElement(sconto, QStringLiteral("Importo"), FormatSDINumber((listAmount - number(row, "Importo")) / quantity));
        }
        AddElement(line, QStringLiteral("PrezzoTotale"), FormatSDINumber(entry.ImponibileImporto));
        AddElement(line, QStringLiteral("AliquotaIVA"), FormatSDINumber(entry.AliquotaIVA));
        AddElement(line, QStringLiteral("Natura"), nature, false);
        if (m_references) m_references->emplace_back(m_line, row.ColValueStr(QStringLiteral("Riferimento")));
        ++m_line;
        Written &written = add(entry);
        if (modGlobal::soldAtPriceWithVat(row)) {
            written.priced.pricedNet = written.priced.pricedNet + modGlobal::asCurrency(number(row, "Importo"));
            written.priced.pricedVat = written.priced.pricedVat + modGlobal::asCurrency(number(row, "ImportoIVA"));
        }
    }

    /// Per summary key, the lines' PrezzoTotale as written, and what its
    /// rows sold at a price with VAT add up to (pricedNet, pricedVat).
    struct Written {
        QString key;
        double lines = 0;
        modGlobal::RateRows priced;
    };

    /// The entry into the summary, and its line's total as written beside it.
    Written &add(const XMLSDI_DatiRiepilogo &entry)
    {
        AddRiepilogoItem(m_summary, entry);
        const QString key = RiepilogoKey(entry);
        const auto same = [&](const Written &written) { return written.key.compare(key, Qt::CaseInsensitive) == 0; };
        auto it = std::find_if(m_written.begin(), m_written.end(), same);
        if (it == m_written.end()) it = m_written.insert(m_written.end(), {key, 0.0, {}});
        it->lines += cents(entry.ImponibileImporto);
        return *it;
    }

    clsDataSource &m_invoice;
    double m_factor;
    xml::DomNode &m_parent;
    RiepilogoCollection &m_summary;
    LineReferences *m_references;
    DocumentVat m_vat;
    int m_line = 1;
    std::vector<Written> m_written;
};

} // namespace

void AddDatiBeniServizi(clsDataSource &invoice, double factor, xml::DomNode &datiBeniServizi, RiepilogoCollection &summary,
                        LineReferences *references)
{
    LinesWriter lines(invoice, factor, datiBeniServizi, summary, references);
    lines.rows(false);
    lines.rows(true);
    lines.charges();
    lines.settle();
    AddDatiRiepilogo(summary, datiBeniServizi);
}

namespace {

// A reference text without its blanks: the rows made from a note name it
// with its number padded one way or the other.
QString withoutBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

} // namespace

void AddDatiDDT(clsDataSource &invoice, xml::DomNode &datiGenerali, const LineReferences &lines)
{
    auto notes = invoice.GetContainer(QStringLiteral("TrasportiClienti.VenditeAssociate"));
    if (!notes || notes->DataEmpty()) return;
    struct Note {
        QDate date;
        QString number, named;
    };
    std::vector<Note> found;
    for (bool more = notes->RowFirst(); more; more = notes->RowNext()) {
        Note n{einvoice::dateOf(notes->ColValue(QStringLiteral("Data"))), text(*notes, QStringLiteral("Numero")), {}};
        n.named = withoutBlanks(text(*notes, QStringLiteral("TipoTrasporto.Abbreviazione")) + QStringLiteral("N.") + n.number
                                + QStringLiteral("Del:") + notes->FormattedColValue(QStringLiteral("Data")));
        found.push_back(n);
    }
    std::stable_sort(found.begin(), found.end(), [](const Note &a, const Note &b) {
        if (a.date != b.date) return a.date < b.date;
        return a.number.rightJustified(20, u'0') < b.number.rightJustified(20, u'0');
    });
    for (const Note &n : found) {
        xml::DomNode ddt = AddElement(datiGenerali, QStringLiteral("DatiDDT"));
        AddElement(ddt, QStringLiteral("NumeroDDT"), n.number);
        AddElement(ddt, QStringLiteral("DataDDT"), FormatSDIDate(n.date));
        for (const auto &[line, reference] : lines)
            if (withoutBlanks(reference) == n.named) AddElement(ddt, QStringLiteral("RiferimentoNumeroLinea"), QString::number(line));
    }
}

QString RiepilogoKey(const XMLSDI_DatiRiepilogo &entry)
{
    // The rate as the program's locale writes a number: no trailing zeros,
    // a comma before decimals.
    return QString::number(entry.AliquotaIVA, 'g', 15).replace(u'.', u',') + entry.Natura;
}

void AddRiepilogoItem(RiepilogoCollection &summary, const XMLSDI_DatiRiepilogo &entry)
{
    const QString key = RiepilogoKey(entry);
    if (XMLSDI_DatiRiepilogo *first = summary.find(key)) {
        first->ImponibileImporto += entry.ImponibileImporto;
        first->Imposta += entry.Imposta;
        return;
    }
    summary.add(key, entry);
}

xml::DomNode AddDatiRiepilogo(const RiepilogoCollection &summary, xml::DomNode &parent)
{
    xml::DomNode last;
    for (const auto &[key, entry] : summary.entries()) {
        last = AddElement(parent, QStringLiteral("DatiRiepilogo"));
        AddElement(last, QStringLiteral("AliquotaIVA"), FormatSDINumber(entry.AliquotaIVA));
        AddElement(last, QStringLiteral("Natura"), entry.Natura, false);
        // The taxable amount is the document's, to the cent; the cents its
        // lines say more or less than it are the rate's rounding.
        if (cents(entry.Arrotondamento) != 0)
            AddElement(last, QStringLiteral("Arrotondamento"), FormatSDINumber(entry.Arrotondamento));
        AddElement(last, QStringLiteral("ImponibileImporto"), FormatSDINumber(entry.ImponibileImporto));
        AddElement(last, QStringLiteral("Imposta"), FormatSDINumber(entry.Imposta));
        if (!entry.Natura.isEmpty()) {
            AddElement(last, QStringLiteral("EsigibilitaIVA"), entry.EsigibilitaIVA, false);
            AddElement(last, QStringLiteral("RiferimentoNormativo"), entry.RiferimentoNormativo, false);
        }
    }
    return last;
}

} // namespace modXMLSDIUtility
} // namespace quorvik
