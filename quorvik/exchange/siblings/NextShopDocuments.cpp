// The document records of a Next Shop export: a "=MOV" header is a sale, or
// a supply when it is marked "\CU ACQ"; each "\CP " line after it is a row
// of that document, or its payment when it names one.

#include "quorvik/exchange/siblings/NextShopEngine_p.h"
#include "quorvik/exchange/siblings/SiblingFiles_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "table/clsTable.h"

#include "com/Runtime.h"


namespace quorvik::siblings::nextshop {

using namespace Qt::StringLiterals;

namespace {

/// Receipts, deposits and other sales hold prices with VAT in them.
bool pricesWithVat(clsDataSource &document)
{
    // A document without a type counts as priced without VAT. The type is read from the document,
    // so it must be set there before its rows are priced.
    if (document.ReferenceEmpty(u"TipoDocumento"_s)) return false;
    const QString type = document.GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s);
    return type.contains(u"VEND.SC") || type.contains(u"VEND.ALTRE");
}

} // namespace

bool Engine::isDocument() const { return m_kind == u"Vendite" || m_kind == u"Forniture"; }

bool Engine::isSupply() const { return m_kind == u"Forniture"; }

void Engine::startDocumentLine(const QString &line)
{
    if (!isDocument() || !m_main) return;
    // Decides where the fields of this line go, and later how lineField reads its code and amount.
    m_paymentLine = line.contains(u"CP PAGAMENTO") || line.contains(u"CP ACCONTO");
    if (m_paymentLine) {
        m_secondary = m_main->GetReference(u"Pagamento"_s);
    } else {
        // The rows read their article's columns too, which their rules set.
        if (!m_rows) m_rows = m_main->GetReference(u"Dettagli"_s, {}, com::Variant::missing(), vybDefault, {}, oqoComplete);
        m_secondary = m_rows;
    }
}

void Engine::documentType(const QString &value)
{
    const QString description = vb::RTrim(com::Variant(value)).toString();
    auto types = tableSource(u"TipiDocumento"_s);
    // An unknown type is added at once, so the document always gets a reference to an existing
    // row.
    if (!types->FindRow(types->ColQueryString(u"Descrizione"_s, true, description), true))
        types->AddRow({{u"Descrizione"_s, description}, {u"Contabilizza"_s, true}});
    append(u"TipoDocumento"_s, types->RowOID());
    const QString found = types->ColValueStr(u"Descrizione"_s);
    // The first match wins: a description with both "VEND.SC" and "ACCONTO" is a receipt. The kind
    // decides how headerField stores the number, so the type has to be read before it.
    if (found.contains(u"VEND.SC")) m_documentKind = DocumentKind::Receipt;
    else if (found.contains(u"ACCONTO")) m_documentKind = DocumentKind::Deposit;
    else if (found.contains(u"VEND.ALTRE")) m_documentKind = DocumentKind::OtherSale;
    else m_documentKind = DocumentKind::Plain;
}

void Engine::headerField(const QString &tag, const QString &value)
{
    if (tag == u"TD") {
        documentType(value);
    } else if (tag == u"NU") {
        if (isSupply()) {
            // A supply keeps its number as text, so "0012" stays "0012".
            append(u"Documento"_s, value.trimmed());
        } else {
            // Goes through a Long, which drops leading zeros and raises on text that is no number:
            // "0012" becomes "SCONTRINO N. 12" in the notes of a receipt, or Numero "12" on a
            // plain document.
            const QString number = QString::number(vb::CLng(com::Variant(value)).toLong());
            switch (m_documentKind) {
            case DocumentKind::Receipt: append(u"Note"_s, u"SCONTRINO N. "_s + number); break;
            case DocumentKind::Deposit: append(u"Note"_s, u"ACCONTO N. "_s + number); break;
            case DocumentKind::OtherSale: append(u"Note"_s, u"ALTRA VENDITA N. "_s + number); break;
            case DocumentKind::None:
            case DocumentKind::Plain: append(u"Numero"_s, number); break;
            }
        }
        append(u"Archiviato"_s, true);
    } else if (tag == u"DM") {
        // Raises on text that is no date; the reference year comes from the same value, so the two
        // cannot differ.
        const com::Variant date = vb::CDate(com::Variant(value));
        append(u"Data"_s, date);
        append(u"AnnoRiferimento"_s, vb::Year(date));
    } else if (tag == u"IE") {
        // Everything but an exact "NO" sets the exemption, an empty value too.
        append(u"IVAEsente"_s, value != u"NO");
    } else if (tag == u"CO") {
        usePlace();
    } else if (tag == u"CN") {
        append(isSupply() ? u"Fornitore"_s : u"Cliente"_s, value.trimmed());
    }
}

void Engine::lineField(const QString &tag, const QString &value)
{
    if (tag == u"CP") {
        const QString code = vb::RTrim(com::Variant(value)).toString();
        // A payment line names no article, so it is not looked up and takes the same way as an
        // unknown code: the code itself and an empty warehouse.
        const com::Variant article = m_paymentLine ? com::Variant() : articleOf(code);
        if (article.isEmpty()) {
            append(u"Codice"_s, code);
            append(u"Deposito"_s, QString());
        } else {
            // The row stands on its article as the sales form puts it there;
            // the code and the warehouse are the article's already.
            append(m_secondary->Table()->ParentReferenceName(), article);
            usePlace();
        }
    } else if (tag == u"CI") {
        // A rate that is not numeric leaves m_rate at the value it had.
        if (vb::IsNumeric(com::Variant(value))) m_rate = int16_t(vb::CInt(com::Variant(value)).toLong());
        usePlace();
    } else if (tag == u"QA") {
        // Val reads the number the text begins with and gives 0 where there is none, so this does
        // not raise on other text.
        m_quantity = float(vb::Val(com::Variant(value.trimmed())));
        append(isSupply() ? u"QuantitàCarico"_s : u"QuantitàScarico"_s, double(m_quantity));
    } else if (tag == u"VA") {
        // Amounts come in hundredths: "24400" is 244.00. Rate and quantity must have been read by
        // now, since rowPrices works with both.
        const double amount = vb::CDbl(vb::LTrim(com::Variant(value))).toDouble() / 100.0;
        // A zero amount marks the record to be skipped and adds neither prices nor payment.
        if (amount == 0) m_skip = true;
        else if (m_paymentLine) payment(amount);
        else rowPrices(amount);
    }
}

com::Variant Engine::articleOf(const QString &code)
{
    auto articles = tableSource(u"Articoli"_s);
    const QString key = articles->Table()->GetUniqueIndexesQueryCriteria(
        true, nullptr, false, omcMatchEqual, true, pairArray({{u"Codice"_s, code}, {u"Deposito"_s, QString()}}));
    // An empty criterion is not searched with; it answers Empty, as an article not found does, and
    // the caller then keeps the bare code.
    return !key.isEmpty() && articles->FindRow(key, true) ? articles->RowOID() : com::Variant();
}

void Engine::rowPrices(double amount)
{
    // With no quantity the whole amount stands as the unit price, which avoids dividing by zero.
    // An amount of 244 for 2 pieces gives 122, and at a rate of 22 with VAT included 122 / 1.22 =
    // 100.
    double unit = m_quantity != 0 ? amount / double(m_quantity) : amount;
    if (pricesWithVat(*m_main)) unit = unit / (1 + double(m_rate) / 100);
    append(u"PrezzoUnitario"_s, unit);
    if (isSupply()) append(u"PrezzoAcquisto"_s, unit);
}

void Engine::payment(double amount)
{
    // A further payment of the same document adds to the one already there: 50 stored and 30 read
    // give 80.
    if (!m_secondary->DataEmpty()) amount += m_secondary->ColValueNum(u"Importo"_s).toDouble();
    append(u"Importo"_s, amount);
    // Number, date, party and type are copied from the document, which must hold them before its
    // payment line is read.
    append(u"Documento"_s, m_main->ColValueStr(isSupply() ? u"Documento"_s : u"Numero"_s));
    append(u"DataDocumento"_s, m_main->ColValue(u"Data"_s));
    const QString party = isSupply() ? u"Fornitore"_s : u"Cliente"_s;
    append(party, m_main->ColReferenceOID(party));
    append(u"TipoDocumento"_s, m_main->ColReferenceOID(u"TipoDocumento"_s));
    append(u"Saldato"_s, true);
}

} // namespace quorvik::siblings::nextshop
