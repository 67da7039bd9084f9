#pragma once

// A shop buying on the program's archive: the supplier F1 and the article
// A1 with 10 in stock bought last at 5.00 (also its average), the
// administrator logged in, the clock fixed on 14 March 2026. Delivery
// notes and supplies are entered as their forms enter them: a transaction
// begun without forcing, the document, its rows through the owned
// references, Archiviato set and the document written, then commit.

#include "../articles/ShopFixture.h"

#include "../../support/PurchaseSequence.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include <QDateTime>

#include <memory>

namespace qvtest {

class SupplierShop : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        open();
        quorvik::program().CurrentOperatorOID =
            row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
        supplier = add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"},
                                     {"Indirizzo", "Via Roma 1"}});
        auto item = newArticle();
        item->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*item, {{"Codice", "A1"}, {"Descrizione", "Olio"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
        EXPECT_EQ(saveAsAForm(*item).toStdString(), "");
        article = item->RowOID();
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantità=10, PrezzoAcquisto=5, PrezzoAcquistoMedio=5, "
                                              "CostoOneriUnitario=0"));
    }
    void TearDown() override
    {
        quorvik::clock::release();
        Shop::TearDown();
    }
    /// A delivery note of F1 loading goods, not yet confirmed.
    std::unique_ptr<PurchaseSequence> note(const char *document = "B-1")
    {
        auto note = std::make_unique<PurchaseSequence>(cn, table(QStringLiteral("TrasportiFornitori")));
        answers->answers.clear();
        note->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        note->document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("Carico"));
        note->document().SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        note->document().setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        return note;
    }
    /// A supply (invoice) of F1, not yet confirmed.
    std::unique_ptr<PurchaseSequence> supply(const char *document = "F-1")
    {
        auto supply = std::make_unique<PurchaseSequence>(cn, table(QStringLiteral("Forniture")));
        answers->answers.clear();
        supply->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        supply->document().SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        supply->document().SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        supply->document().setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        return supply;
    }
    std::shared_ptr<clsDataSource> item() { return stored("Articoli", article); }
    /// The article's row of supplier data for F1; none is an empty data source.
    std::shared_ptr<clsDataSource> supplierData()
    {
        auto rows = item()->GetReference(QStringLiteral("DatiFornitori"));
        rows->FindRow(rows->ColRefQueryString(QStringLiteral("Fornitore"), false, supplier));
        return rows;
    }
    /// Links (or, with `unlink`, unlinks) a stored supply to a stored note and writes the note.
    void link(const com::Variant &noteOID, const com::Variant &supplyOID, bool unlink = false,
              const char *reference = "FornitureAssociate")
    {
        cn->BeginTrans(false);
        auto note = stored("TrasportiFornitori", noteOID);
        note->SetReference(QString::fromUtf8(reference), supplyOID, unlink);
        note->UpdateRow();
        cn->CommitTrans();
    }

    com::Variant supplier, article;
};

} // namespace qvtest
