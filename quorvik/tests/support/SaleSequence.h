#pragma once

// How the sales form confirms a receipt, played with the library alone,
// so that the form's own tests can compare with it: a transaction begun
// without forcing, the document by AddRow-like steps (a new row, then its
// values), its warehouse and free rows through the owned references, the
// payment through its owned reference, Archiviato set and the document
// written, then commit. Cancelling rolls the transaction back.

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace qvtest {

struct SaleRow {
    com::Variant article;  ///< the OID of a warehouse article, or Empty for a free row
    double quantity;
    double unitPrice = -1; ///< -1: the price the rules give
    double discount = 0;
    const char *description = nullptr; ///< of a free row
    bool priceWithVat = false;         ///< a free row's price typed with its VAT (kept net)
};

class SaleSequence {
public:
    SaleSequence(std::shared_ptr<clsConnection> cn, std::shared_ptr<clsTable> sales) : m_cn(std::move(cn))
    {
        m_cn->BeginTrans(false);
        m_document = sales->GetDataSource(m_cn, oqoComplete, false, QStringLiteral("1=0"));
        m_document->NewRow();
    }
    clsDataSource &document() { return *m_document; }

    void header(const QString &customer, const QString &documentType)
    {
        m_document->SetReference(QStringLiteral("Cliente"), customer);
        m_document->SetReference(QStringLiteral("TipoDocumento"), documentType);
    }
    /// Adds the row through the document's reference, typed as the form types it.
    std::shared_ptr<clsDataSource> add(const SaleRow &r)
    {
        const bool free = r.article.isEmpty();
        auto rows = m_document->GetReference(free ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"));
        if (free) {
            // As the form's free-article panel adds it: the description, the
            // discount, the price and the quantity in one list, so that a
            // free article already stored under the description is the row's.
            std::vector<std::pair<QString, com::Variant>> values{
                {QStringLiteral("Descrizione"), QString::fromUtf8(r.description)},
                {QStringLiteral("PercentualeSconto"), r.discount}};
            if (r.unitPrice >= 0) values.emplace_back(QStringLiteral("PrezzoVendita"), r.unitPrice);
            values.emplace_back(QStringLiteral("QuantitàScarico"), r.quantity);
            if (r.priceWithVat) values.emplace_back(QStringLiteral("PrezzoUnitarioIvaCompresa"), true);
            rows->NewRow(values);
            rows->UpdateRow();
            return rows;
        }
        // A warehouse row is made on its article, as the form picks it first.
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), r.article}});
        rows->setColValue(QStringLiteral("QuantitàScarico"), r.quantity);
        if (r.unitPrice >= 0) rows->setColValue(QStringLiteral("PrezzoUnitario"), r.unitPrice);
        if (r.discount != 0) rows->setColValue(QStringLiteral("PercentualeSconto"), r.discount);
        rows->UpdateRow();
        return rows;
    }
    /// The payment of the whole document, of the payment type given.
    std::shared_ptr<clsDataSource> pay(const QString &paymentType)
    {
        auto payment = m_document->GetReference(QStringLiteral("Pagamento"));
        payment->NewRow();
        payment->SetReference(QStringLiteral("Cliente"), m_document->ColReferenceOID(QStringLiteral("Cliente")));
        payment->SetReference(QStringLiteral("TipoDocumento"),
                              m_document->ColReferenceOID(QStringLiteral("TipoDocumento")));
        payment->setColValue(QStringLiteral("DataDocumento"), m_document->ColValue(QStringLiteral("Data")));
        payment->setColValue(QStringLiteral("Documento"), m_document->ColValueStr(QStringLiteral("Numero")));
        payment->setColValue(QStringLiteral("Importo"),
                             m_document->ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                                 + m_document->ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble());
        payment->SetReference(QStringLiteral("TipoPagamento"), paymentType);
        payment->UpdateRow();
        m_document->SetReference(QStringLiteral("Pagamento"), payment->RowOID());
        return payment;
    }
    /// Archiviato set, the document written, the transaction committed.
    com::Variant confirm()
    {
        m_document->setColValue(QStringLiteral("Archiviato"), true);
        const com::Variant oid = m_document->UpdateRow();
        m_cn->CommitTrans();
        m_open = false;
        return oid;
    }
    void cancel()
    {
        m_document->CancelRowIfNeeded();
        m_cn->RollbackTrans();
        m_open = false;
    }
    ~SaleSequence()
    {
        // A destructor lets nothing out: a rollback that ended the
        // transaction but could not release its locks says so to nobody here.
        try {
            if (m_open) m_cn->RollbackTrans();
        } catch (...) {
        }
    }

private:
    std::shared_ptr<clsConnection> m_cn;
    std::shared_ptr<clsDataSource> m_document;
    bool m_open = true;
};

} // namespace qvtest
