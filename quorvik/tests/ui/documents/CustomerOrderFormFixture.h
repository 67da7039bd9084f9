#pragma once

// The customer order form on the shop's archive, with the main window as
// its owner, on each engine: the customer C1, the articles A1, A2, A3 at
// 10.00 (VAT 22 %) with 100 in stock; "VENDITA" the causale remembered, so
// that a new document asks only the customer.

#include "CustomerDocumentFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"

namespace qvtest {

class CustomerOrderForm : public CustomerDocumentWindow<quorvik::frmOrdiniClienti> {
protected:
    CustomerOrderForm() : CustomerDocumentWindow("OrdiniClienti", "OrdiniClienti", "QuantitàOrdine") {}

    quorvik::frmOrdiniClienti &orderForm() { return documentForm(); }
    template <class T>
    T *orderControl(const char *name)
    {
        return documentControl<T>(name);
    }
    QString orderText(const char *label) { return documentText(label); }

    /// A new document of `kind` as the main window asks it: C1 chosen from
    /// the customer list, what the lists showed in `shown`.
    bool newOrder(int16_t kind = 0)
    {
        answerLists({{QStringLiteral("Codice"), QStringLiteral("C1")}}, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmOrdiniClienti::Add_Ordine(none, window, kind);
        ui::testing::settle();
        return opened;
    }
    /// The rows of a stored document: description and ordered quantity.
    QStringList orderRows(const com::Variant &order, const char *reference = "Dettagli")
    {
        return documentRows(order, reference);
    }
    std::shared_ptr<clsDataSource> storedOrder(const com::Variant &oid) { return storedDocument(oid); }
};

} // namespace qvtest
