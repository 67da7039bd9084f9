#pragma once

// A shop delivering to its customer on the program's archive (the sales
// shop: C1, the articles A1, A2, A3 at 10.00 with 100 in stock). Delivery
// notes are entered as the note form enters them: a transaction begun
// without forcing, the note, its rows through the owned references, the
// note written, then marked confirmed and written again, then commit.

#include "../sales/SalesFixture.h"

#include "../../support/PurchaseSequence.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <memory>

namespace qvtest {

class CustomerShop : public SalesShop {
protected:
    /// A note to the customer (C1) of the transport type and reason given, not yet confirmed.
    std::unique_ptr<PurchaseSequence> note(const char *type = "D.d.T.", const char *reason = "VENDITA",
                                           const char *customer = "C1")
    {
        auto note = std::make_unique<PurchaseSequence>(cn, table(QStringLiteral("TrasportiClienti")));
        answers->answers.clear();
        note->document().SetReference(QStringLiteral("Cliente"), QString::fromUtf8(customer));
        note->document().SetReference(QStringLiteral("TipoTrasporto"), QString::fromUtf8(type));
        note->document().SetReference(QStringLiteral("Causale"), QString::fromUtf8(reason));
        return note;
    }
    /// A warehouse row of the article i, its quantity typed (the price is the list's).
    std::shared_ptr<clsDataSource> addRow(PurchaseSequence &entry, int i, double quantity)
    {
        auto rows = entry.document().GetReference(QStringLiteral("Dettagli"));
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[size_t(i)]}});
        rows->setColValue(QStringLiteral("QuantitàTrasporto"), quantity);
        rows->UpdateRow();
        return rows;
    }
    /// A note of `quantity` of the article i at its list price, confirmed.
    com::Variant deliver(int i, double quantity, const char *type = "D.d.T.", const char *reason = "VENDITA",
                         QDate day = {})
    {
        auto entry = note(type, reason);
        if (day.isValid())
            entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(day, QTime())));
        addRow(*entry, i, quantity);
        return entry->confirm();
    }
    /// A confirmed invoice to C1 of `quantity` of the article i.
    com::Variant invoice(int i, double quantity)
    {
        auto s = sale("C1", "FATTURA");
        s->add({articles[size_t(i)], quantity});
        return s->confirm();
    }
    std::shared_ptr<clsDataSource> storedNote(const com::Variant &oid) { return stored("TrasportiClienti", oid); }
    /// The first warehouse row of a stored note.
    std::shared_ptr<clsDataSource> firstRow(const com::Variant &noteOID)
    {
        return storedNote(noteOID)->GetReference(QStringLiteral("Dettagli"));
    }
    /// Links (or, with `unlink`, unlinks) a stored document to a stored note and writes the note.
    void link(const com::Variant &noteOID, const com::Variant &other, bool unlink = false,
              const char *reference = "VenditeAssociate")
    {
        cn->BeginTrans(false);
        auto n = storedNote(noteOID);
        n->SetReference(QString::fromUtf8(reference), other, unlink);
        n->UpdateRow();
        cn->CommitTrans();
    }
};

} // namespace qvtest
