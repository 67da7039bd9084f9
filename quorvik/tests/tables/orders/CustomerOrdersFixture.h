#pragma once

// The customer orders' fixture: a shop whose customer C1 orders its
// articles, with the order's figures read back as texts. Shared by the
// tests of the order's rules and those of its rows and lookups.

#include "../delivery/CustomerShop.h"
#include "HandFulfilment.h"

#include "database/clsKestrel.h"

#include "com/TextValues.h"

#include <string>

namespace qvtest {

class CustomerOrders : public qvtest::CustomerShop {
protected:
    /// A customer order (or quote, pro-forma document) of C1, not yet confirmed.
    std::unique_ptr<qvtest::PurchaseSequence> order(int kind = 0)
    {
        auto order = std::make_unique<qvtest::PurchaseSequence>(cn, table(QStringLiteral("OrdiniClienti")));
        answers->answers.clear();
        order->document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        if (kind != 0) order->document().setColValue(QStringLiteral("Tipologia"), int32_t(kind));
        return order;
    }
    com::Variant confirmedOrder(double quantity, int kind = 0)
    {
        auto entry = order(kind);
        entry->add(articles[0], "QuantitàOrdine", quantity, 10);
        return entry->confirm();
    }
    /// The article's quantities: stock, on order from customers, final.
    std::string quantities(int i)
    {
        auto a = article(i);
        return (a->ColValueStr(QStringLiteral("Quantità")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàInOrdineClienti")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàFinale")))
            .toStdString();
    }
    /// The order's fulfilment: its row's evaded quantity, Evaso, DataEvasione ("-" when empty).
    std::string fulfilment(const com::Variant &orderOID)
    {
        auto o = stored("OrdiniClienti", orderOID);
        const QString date = o->ColValueIsNull(QStringLiteral("DataEvasione"))
            ? QStringLiteral("-")
            : com::toQDateTime(o->ColValue(QStringLiteral("DataEvasione")).toDate()).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return (str(o->GetReference(QStringLiteral("Dettagli")), "QuantitàScaricata") + QLatin1Char('/')
                + (o->ColValueBool(QStringLiteral("Evaso")) ? QStringLiteral("evaso") : QStringLiteral("aperto"))
                + QLatin1Char('/') + date)
            .toStdString();
    }
    com::Variant confirmedSale(double quantity)
    {
        auto s = receipt();
        s->add({articles[0], quantity});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    /// Links (or unlinks) a stored document to the stored order and writes the order.
    void link(const com::Variant &orderOID, const char *reference, const com::Variant &document, bool unlink = false)
    {
        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", orderOID);
        o->SetReference(QString::fromUtf8(reference), document, unlink);
        o->UpdateRow();
        cn->CommitTrans();
    }
    static QString str(const std::shared_ptr<clsDataSource> &ds, const char *column)
    {
        return ds->ColValueStr(QString::fromUtf8(column));
    }
    static QString referenced(clsDataSource &ds, const char *reference, const char *column)
    {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QStringLiteral("(none)")
                                       : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    }
};

} // namespace qvtest
