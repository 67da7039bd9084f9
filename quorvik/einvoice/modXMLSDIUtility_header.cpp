#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/einvoice/modMailKitTools.h"

#include "com/Variant.h"

namespace quorvik::modXMLSDIUtility {

namespace mk = modMailKitTools;

bool ReadEnvoiceHeader(const com::Variant &invoice, EnvoiceHeader &h)
{
    auto first = [](const com::Variant &node, const char *name) {
        const com::Variant found = mk::FindAttachDocNodes(node, QString::fromLatin1(name));
        return mk::Count(found) > 0 ? mk::Item(found, 0) : com::Variant();
    };
    auto value = [](const com::Variant &node, const char *name) {
        return node.isObject() && node.toObject() ? mk::GetAttachDocNodeValue(node, QString::fromLatin1(name)) : QString();
    };
    const com::Variant general = first(invoice, "DatiGeneraliDocumento");
    h.numero = value(general, "Numero");
    h.data = value(general, "Data");
    h.total = value(general, "ImportoTotaleDocumento");
    const com::Variant transmission = first(invoice, "DatiTrasmissione");
    h.progressivo = value(transmission, "ProgressivoInvio");
    h.recipientPec = value(transmission, "PECDestinatario");
    h.recipientCode = value(transmission, "CodiceDestinatario");
    const com::Variant seller = first(invoice, "CedentePrestatore");
    h.sellerId = value(first(seller, "IdFiscaleIVA"), "IdCodice");
    h.sellerCf = value(seller, "CodiceFiscale");
    h.sellerName = value(seller, "Denominazione");
    const com::Variant buyer = first(invoice, "CessionarioCommittente");
    h.buyerId = value(first(buyer, "IdFiscaleIVA"), "IdCodice");
    h.buyerCf = value(buyer, "CodiceFiscale");
    h.buyerName = value(buyer, "Denominazione");
    const QDate day = ParseSDIDate(h.data);
    return !h.progressivo.isEmpty() && !h.numero.isEmpty() && day.isValid() && day != QDate(1899, 12, 30);
}

} // namespace quorvik::modXMLSDIUtility
