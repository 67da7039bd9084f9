/*
 * Pulls the identifying data out of an e-invoice's node tree: number, date, total, transmission
 * data and both parties. ReadEnvoiceHeader does the reading and uses PartyName to build the name
 * of seller and buyer alike; ReadInvoiceIdentity hands the same result out as separate texts.
 * Absent elements become empty texts rather than errors, so the returned flag tells whether the
 * essential ones were there.
 */
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/einvoice/modMailKitTools.h"

#include "com/Variant.h"

#include <QStringList>

namespace quorvik::modXMLSDIUtility {

namespace mk = modMailKitTools;

// A company name wins and is returned as it stands, outer blanks included. Otherwise title,
// surname and first name are trimmed and joined in that order; if all are blank the result is
// empty.
QString PartyName(const QString &denominazione, const QString &titolo, const QString &cognome, const QString &nome)
{
    if (!denominazione.trimmed().isEmpty()) return denominazione;
    QStringList parts;
    // Blank parts are skipped so that the join leaves no double or leading space.
    for (const QString &part : {titolo, cognome, nome})
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return parts.join(u' ');
}

// Fills h even when it returns false. True needs only a progressive number, a document number and
// a usable date; party names, codes and total may still be empty.
bool ReadEnvoiceHeader(const com::Variant &invoice, EnvoiceHeader &h)
{
    // A missing group gives empty texts, and so does a missing element.
    auto first = [](const com::Variant &node, const char *name) {
        // A variant can be of object type and still hold a null pointer, hence both tests.
        if (!node.isObject() || !node.toObject()) return com::Variant();
        const com::Variant found = mk::FindAttachDocNodes(node, QString::fromLatin1(name));
        return mk::Count(found) > 0 ? mk::Item(found, 0) : com::Variant();
    };
    auto value = [](const com::Variant &node, const char *name) {
        return node.isObject() && node.toObject() ? mk::GetAttachDocNodeValue(node, QString::fromLatin1(name)) : QString();
    };
    // The document's and the sending's texts lose their trailing blanks; the
    // parties' keep theirs.
    auto trimmed = [&](const com::Variant &node, const char *name) {
        QString text = value(node, name);
        while (text.endsWith(u' ')) text.chop(1);
        return text;
    };
    const com::Variant general = first(invoice, "DatiGeneraliDocumento");
    h.numero = trimmed(general, "Numero");
    h.data = trimmed(general, "Data");
    h.total = trimmed(general, "ImportoTotaleDocumento");
    const com::Variant transmission = first(invoice, "DatiTrasmissione");
    h.progressivo = trimmed(transmission, "ProgressivoInvio");
    h.recipientPec = trimmed(transmission, "PECDestinatario");
    h.recipientCode = trimmed(transmission, "CodiceDestinatario");
    const auto name = [&](const com::Variant &party) {
        const com::Variant registry = first(party, "Anagrafica");
        return PartyName(value(registry, "Denominazione"), value(registry, "Titolo"), value(registry, "Cognome"),
                         value(registry, "Nome"));
    };
    const com::Variant seller = first(invoice, "CedentePrestatore");
    // IdFiscaleIVA also carries the country in IdPaese; only the number is taken.
    h.sellerId = value(first(seller, "IdFiscaleIVA"), "IdCodice");
    h.sellerCf = value(seller, "CodiceFiscale");
    h.sellerName = name(seller);
    const com::Variant buyer = first(invoice, "CessionarioCommittente");
    h.buyerId = value(first(buyer, "IdFiscaleIVA"), "IdCodice");
    h.buyerCf = value(buyer, "CodiceFiscale");
    h.buyerName = name(buyer);
    // 30 December 1899 is day zero of OLE dates, what an empty date turns into. QDate holds it as
    // valid, so isValid alone would let it through.
    const QDate day = ParseSDIDate(h.data);
    return !h.progressivo.isEmpty() && !h.numero.isEmpty() && day.isValid() && day != QDate(1899, 12, 30);
}

bool ReadInvoiceIdentity(const com::Variant &invoice, QString &numero, QString &data, QString &progressivo,
                         QString &sellerId, QString &sellerCf, QString &sellerName, QString &recipientPec,
                         QString &recipientCode, QString &buyerId, QString &buyerCf, QString &buyerName, QString &total)
{
    EnvoiceHeader h;
    // The flag is kept until the end so that the caller gets whatever was read from an incomplete
    // invoice too.
    const bool complete = ReadEnvoiceHeader(invoice, h);
    numero = h.numero;
    data = h.data;
    progressivo = h.progressivo;
    sellerId = h.sellerId;
    sellerCf = h.sellerCf;
    sellerName = h.sellerName;
    recipientPec = h.recipientPec;
    recipientCode = h.recipientCode;
    buyerId = h.buyerId;
    buyerCf = h.buyerCf;
    buyerName = h.buyerName;
    total = h.total;
    return complete;
}

} // namespace quorvik::modXMLSDIUtility
