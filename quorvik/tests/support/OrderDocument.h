#pragma once

// A document a workstation makes from an order of 10 A1 and 4 A2 (or any
// order), played with the library as the forms make it, step by step:
//
//     qvtest::OrderDocument d(qvtest::kOrderDocumentKinds[0], cn, tables);
//     d.begin();           // its transaction, and a new header written (or a confirmed one opened again)
//     d.read(orderOID);    // the order's open rows as the import walks them, each taken with what it had open
//     d.addRows();         // the rows taken written, the import ended: the order kept with what it took
//     d.confirm();         // the order held, the document archived, the order linked, committed
//     d.giveUp();          // a refused one given up as the forms cancel it
//
// A refusal at the confirmation is kept (refusal()); any other failure raises.

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qvtest {

/// A kind of document that fulfils an order.
struct OrderDocumentKind {
    const char *what;
    const char *order;        ///< the order's table
    const char *table;        ///< the document's table
    const char *association;  ///< the order's reference that lists it
    const char *quantity;     ///< the quantity column of its rows
    double stockSign;         ///< the document's rows move stock by it
};

inline constexpr OrderDocumentKind kOrderDocumentKinds[] = {
    {"a customer's delivery note", "OrdiniClienti", "TrasportiClienti", "TrasportiAssociati", "QuantitàTrasporto", -1},
    {"a sale", "OrdiniClienti", "Vendite", "VenditeAssociate", "QuantitàScarico", -1},
    {"a supplier's delivery note", "OrdiniFornitori", "TrasportiFornitori", "TrasportiAssociati", "QuantitàTrasporto",
     1},
    {"a supply", "OrdiniFornitori", "Forniture", "FornitureAssociate", "QuantitàCarico", 1},
};

class OrderDocument {
public:
    /// The archive's table of a name.
    using Tables = std::function<std::shared_ptr<clsTable>(const QString &)>;

    /// On the supplier's side `supplier` is the party, `number` the document's own number.
    OrderDocument(const OrderDocumentKind &kind, std::shared_ptr<clsConnection> cn, Tables tables,
                  com::Variant supplier = {}, QString number = {})
        : m_kind(&kind), m_cn(std::move(cn)), m_tables(std::move(tables)), m_supplier(std::move(supplier)),
          m_number(std::move(number))
    {
    }

    const OrderDocumentKind &kind() const { return *m_kind; }
    clsConnection &connection() const { return *m_cn; }
    const std::shared_ptr<clsDataSource> &document() const { return m_document; }
    /// The order last read, kept with what the document took once its rows are written.
    const std::shared_ptr<clsDataSource> &order() const { return m_order; }
    /// The document's, once begun (kept when a new one is deleted).
    const com::Variant &oid() const { return m_oid; }
    const QString &refusal() const { return m_refusal; }
    /// The order had nothing open as it was read.
    bool tookNothing() const { return m_tookNothing; }
    bool open() const { return m_open; }

    /// Its transaction begun and, new, its header written as the form
    /// writes it; else the confirmed document `edited` opened again.
    void begin(const com::Variant &edited = {})
    {
        m_cn->BeginTrans(false);
        m_open = true;
        m_edited = edited;
        const auto table = m_tables(QString::fromUtf8(m_kind->table));
        if (!edited.isEmpty()) {
            m_document = table->GetDataSource(m_cn, oqoComplete, false, QStringLiteral("OID=") + edited.toString());
            m_document->RowFirst();
            m_oid = edited;
            return;
        }
        m_document = table->GetDataSource(m_cn, oqoComplete, false, QStringLiteral("1=0"));
        m_document->NewRow();
        header();
        m_document->UpdateRow();
        m_oid = m_document->RowOID();
    }
    /// The order's rows still open read as the import walks them, each
    /// taken with what it had open in that reading, and the order kept.
    void read(const com::Variant &orderOID)
    {
        auto order = m_tables(QString::fromUtf8(m_kind->order))
                         ->GetDataSource(m_cn, oqoComplete, false, QStringLiteral("OID=") + orderOID.toString());
        order->RowFirst();
        auto rows = order->GetReference(QStringLiteral("Dettagli"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            const double open = rows->ColValueNum(QStringLiteral("QuantitàOrdine")).toDouble()
                                - rows->ColValueNum(fulfilledColumn()).toDouble();
            if (open <= 0) continue;
            m_toTake.emplace_back(rows->ParentRowOID(), open);
            m_taken.take(*rows);
        }
        m_tookNothing = m_toTake.empty();
        m_order = order->CloneCurrent();
    }
    /// A row of its own to write with the next addRows.
    void take(const com::Variant &article, double quantity) { m_toTake.emplace_back(article, quantity); }
    /// The rows read written at 10.00 (as late as a row's write waits for
    /// the other workstation's stock, or a question of the import for its
    /// person), then the import ends: the order kept with what was taken.
    void addRows()
    {
        auto rows = m_document->GetReference(QStringLiteral("Dettagli"));
        for (const auto &[article, quantity] : m_toTake) {
            rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
            rows->setColValue(QString::fromUtf8(m_kind->quantity), quantity);
            rows->setColValue(QStringLiteral("PrezzoUnitario"), 10.0);
            rows->UpdateRow();
            m_added.push_back(rows->RowOID());
        }
        if (m_order) m_taken.rememberOn(*m_order);
        m_toTake.clear();
        m_taken = {};
    }
    /// Archived and committed, linked to no order.
    void archive()
    {
        m_document->setColValue(QStringLiteral("Archiviato"), true);
        m_document->UpdateRow();
        m_cn->CommitTrans();
        m_open = false;
    }
    /// As the forms confirm: the order held, the document archived, the
    /// order linked, committed. A refusal is kept.
    void confirm()
    {
        try {
            const auto held = quorvik::modGlobal::HoldForLink({m_order}, QString::fromUtf8(m_kind->association),
                                                              *m_document, false);
            m_document->setColValue(QStringLiteral("Archiviato"), true);
            m_document->UpdateRow();
            m_order->setConfirmAllHierarchyModify(true);
            m_order->SetReference(QString::fromUtf8(m_kind->association), m_document->RowOID());
            m_order->UpdateRow();
            m_cn->CommitTrans();
            m_open = false;
        } catch (const com::ComError &e) {
            m_refusal = e.description();
        }
    }
    /// A refused document given up as the forms cancel it: rolled back,
    /// or, where each write stood alone, a new one deleted (a sale deleted
    /// asks its questions) and the rows an edit added taken away.
    void giveUp()
    {
        if (!m_open) return;
        if (m_cn->TransStarted()) {
            m_cn->RollbackTrans();
        } else if (m_edited.isEmpty()) {
            m_document->CancelRowIfNeeded();
            m_document->DeleteRow();
        } else {
            auto rows = m_document->GetReference(QStringLiteral("Dettagli"));
            for (const com::Variant &row : m_added) rows->DeleteRow(row);
        }
        m_open = false;
    }

private:
    QString fulfilledColumn() const
    {
        return customerSide() ? QStringLiteral("QuantitàScaricata") : QStringLiteral("QuantitàCaricata");
    }
    bool customerSide() const { return QString::fromUtf8(m_kind->order) == QStringLiteral("OrdiniClienti"); }
    void header()
    {
        clsDataSource &document = *m_document;
        const QString table = QString::fromUtf8(m_kind->table);
        const bool customer = customerSide();
        if (customer) document.SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        else document.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + m_supplier.toString());
        if (table == QStringLiteral("Vendite")) {
            document.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        } else if (table == QStringLiteral("Forniture")) {
            document.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
            document.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        } else {
            document.SetReference(QStringLiteral("TipoTrasporto"), customer ? QStringLiteral("D.d.T.") : QStringLiteral("Carico"));
            document.SetReference(QStringLiteral("Causale"), customer ? QStringLiteral("VENDITA") : QStringLiteral("ACQUISTO"));
        }
        if (!customer) document.setColValue(QStringLiteral("Documento"), m_number);
    }

    const OrderDocumentKind *m_kind;
    std::shared_ptr<clsConnection> m_cn;
    Tables m_tables;
    com::Variant m_supplier;
    QString m_number;
    std::shared_ptr<clsDataSource> m_document, m_order;
    std::vector<std::pair<com::Variant, double>> m_toTake;
    std::vector<com::Variant> m_added;
    quorvik::modGlobal::OpenQuantitiesTaken m_taken;
    com::Variant m_edited, m_oid;
    QString m_refusal;
    bool m_open = false;
    bool m_tookNothing = false;
};

} // namespace qvtest
