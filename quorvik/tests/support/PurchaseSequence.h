#pragma once

// How the forms enter a delivery note (a supplier's or a customer's) or a
// supply, played with the library alone: a transaction begun without
// forcing, the document, its warehouse rows through the owned reference,
// the payment through its owned reference, the document written, then
// marked confirmed and written again, then commit. Rolled back unless
// confirmed.

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

namespace qvtest {

class PurchaseSequence {
public:
    PurchaseSequence(std::shared_ptr<clsConnection> cn, const std::shared_ptr<clsTable> &table) : m_cn(std::move(cn))
    {
        m_cn->BeginTrans(false);
        m_document = table->GetDataSource(m_cn, oqoComplete, false, QStringLiteral("1=0"));
        m_document->NewRow();
    }
    ~PurchaseSequence()
    {
        // A destructor lets nothing out: a rollback that ended the
        // transaction but could not release its locks says so to nobody here.
        try {
            if (m_open) m_cn->RollbackTrans();
        } catch (...) {
        }
    }
    clsDataSource &document() { return *m_document; }
    /// A warehouse row of the article, its quantity and unit price typed.
    std::shared_ptr<clsDataSource> add(const com::Variant &article, const char *quantityColumn, double quantity,
                                       double unitPrice)
    {
        auto rows = m_document->GetReference(QStringLiteral("Dettagli"));
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
        rows->setColValue(QString::fromUtf8(quantityColumn), quantity);
        rows->setColValue(QStringLiteral("PrezzoUnitario"), unitPrice);
        rows->UpdateRow();
        return rows;
    }
    /// The payment of the whole supply in two instalments, of the payment type given.
    std::shared_ptr<clsDataSource> pay(const char *paymentType)
    {
        clsDataSource &supply = *m_document;
        auto payment = supply.GetReference(QStringLiteral("Pagamento"));
        payment->NewRow();
        payment->SetReference(QStringLiteral("Fornitore"), supply.ColReferenceOID(QStringLiteral("Fornitore")));
        payment->SetReference(QStringLiteral("TipoDocumento"), supply.ColReferenceOID(QStringLiteral("TipoDocumento")));
        payment->setColValue(QStringLiteral("DataDocumento"), supply.ColValue(QStringLiteral("Data")));
        payment->setColValue(QStringLiteral("Documento"), supply.ColValueStr(QStringLiteral("Documento")));
        payment->SetReference(QStringLiteral("TipoPagamento"), QString::fromUtf8(paymentType));
        payment->setColValue(QStringLiteral("NumeroRate"), int16_t(2));
        payment->setColValue(QStringLiteral("Importo"),
                             (supply.ColValueNum(QStringLiteral("ImportoTotale")).toCurrency()
                              + supply.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toCurrency())
                                 .toDouble());
        payment->UpdateRow();
        supply.SetReference(QStringLiteral("Pagamento"), payment->RowOID());
        return payment;
    }
    /// The document written, then marked confirmed and written again, as
    /// the forms confirm it; committed.
    com::Variant confirm()
    {
        const com::Variant oid = m_document->UpdateRow();
        m_document->setColValue(QStringLiteral("Archiviato"), true);
        m_document->UpdateRow();
        m_cn->CommitTrans();
        m_open = false;
        return oid;
    }

private:
    std::shared_ptr<clsConnection> m_cn;
    std::shared_ptr<clsDataSource> m_document;
    bool m_open = true;
};

} // namespace qvtest
